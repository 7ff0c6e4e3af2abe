/*
 * Runs the core's UI timers on QTimer, through a factory that can be installed and cleared.
 */
#include "Platform/pltUiTimer.h"

namespace sy
{

TpltUiTimer::TpltUiTimer()
{
    QObject::connect(&fTimer, &QTimer::timeout, [this] {
        if (fHandler)
        {
            // The copy stays alive when the handler calls SetHandler during its own run.
            std::function<void()> handler = fHandler;
            handler();
        }
    });
}

void TpltUiTimer::Start(int milliseconds)
{
    fTimer.start(milliseconds < 0 ? 0 : milliseconds);
}

void RegisterUiTimers()
{
    SetUiTimerFactory([] { return std::make_unique<TpltUiTimer>(); });
}

void UnregisterUiTimers()
{
    SetUiTimerFactory({});
}

} // namespace sy
