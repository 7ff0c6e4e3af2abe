#pragma once
// The program's pacer of long work on the UI thread (see utlLongWork.h).
// Every Period seconds of a work it lets the loop run once: the windows paint,
// timers run, and no user input is delivered (the window system keeps it
// until the work is over; input that reaches the loop by other ways is
// dropped). Once the work has run ShowAfter seconds, the progress window
// "Fortschritt" shows its busy animation until the work ends; the windows
// under it are painted again when it goes.

#include "Utils/utlLongWork.h"

#include <QPointer>

#include <functional>

namespace sy
{

class TwProgressForm;

// Lets the loop run once as the work's pumps do: the windows paint and timers
// run; the user's input waits (what reaches the loop other than through the
// window system is dropped). A step of a work that comes while the loop runs
// (a window painting) does not run the loop again.
void PumpWithoutInput();

class TpltWorkPacer : public IutlWorkPacer
{
public:
    // The progress window is the program's; none: the work shows no window.
    explicit TpltWorkPacer(TwProgressForm* progress = nullptr);
    virtual ~TpltWorkPacer();

    void Install();
    void Uninstall();

    void BeginWork() override;
    void Step() override;
    void EndWork() noexcept override;

    // Seconds of a steady clock (tests install their own). Read at every
    // StepsPerLook-th step only: a step comes per object drawn, and a large
    // floor has hundreds of thousands.
    std::function<double()> Clock;
    int StepsPerLook = 32;
    double Period = 0.1;
    double ShowAfter = 0.25;
    // Called after each time the loop ran during a work (tests).
    std::function<void()> OnPump;
    int Pumps() const noexcept { return fPumps; }

private:
    void Pump();

    QPointer<TwProgressForm> fProgress;
    double fBegan = 0;
    double fLastPump = 0;
    int fPumps = 0;
    int fStepsSinceLook = 0;
};

} // namespace sy
