#pragma once
// Timers of the UI thread (the delayed help lines of the constraint tools, the
// auto-scroll of a drop-down list). The core asks for a timer through the
// factory here; the platform installs one that runs on its event loop. Until
// then, and in tests, timers are manual: they fire only when told to, so that
// a test decides when the time is up.

#include <functional>
#include <memory>

namespace sy
{

class IUiTimer
{
public:
    virtual ~IUiTimer() = default;
    // (Re)starts the timer: the handler runs every `milliseconds` on the UI
    // thread until Stop. A running timer starts counting anew.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int Interval() const = 0;
    // The handler runs with the timer still active; it may stop or restart
    // the timer, or free the object that owns it only after it returns.
    virtual void SetHandler(std::function<void()> handler) = 0;
};

// Fires only through Fire; for tests and programs without an event loop.
class TManualTimer : public IUiTimer
{
public:
    void Start(int milliseconds) override;
    void Stop() override { fActive = false; }
    bool IsActive() const override { return fActive; }
    int Interval() const override { return fInterval; }
    void SetHandler(std::function<void()> handler) override { fHandler = std::move(handler); }
    // Runs the handler once when the timer is active; true when it ran.
    bool Fire();
    // How often Start was called.
    int StartCount() const { return fStarts; }

private:
    std::function<void()> fHandler;
    int fInterval = 0;
    int fStarts = 0;
    bool fActive = false;
};

using TUiTimerFactory = std::function<std::unique_ptr<IUiTimer>()>;
// Installs the factory (empty: manual timers) and answers the previous one.
TUiTimerFactory SetUiTimerFactory(TUiTimerFactory factory);
// A new, stopped timer of the installed kind.
std::unique_ptr<IUiTimer> CreateUiTimer();

} // namespace sy
