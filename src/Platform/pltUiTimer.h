#pragma once
// UI timers on Qt's event loop.

#include "Utils/utlUiTimer.h"

#include <QTimer>

namespace sy
{

class TpltUiTimer : public IUiTimer
{
public:
    TpltUiTimer();
    void Start(int milliseconds) override;
    void Stop() override { fTimer.stop(); }
    bool IsActive() const override { return fTimer.isActive(); }
    int Interval() const override { return fTimer.interval(); }
    void SetHandler(std::function<void()> handler) override { fHandler = std::move(handler); }

private:
    QTimer fTimer;
    std::function<void()> fHandler;
};

// The start entry: core timers become Qt timers.
void RegisterUiTimers();
void UnregisterUiTimers();

} // namespace sy
