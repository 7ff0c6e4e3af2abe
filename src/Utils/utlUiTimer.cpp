/*
 * Keeps one process-wide timer factory and hands out manual timers when none is installed or it
 * returns null.
 */
#include "Utils/utlUiTimer.h"

namespace sy
{

namespace
{

TUiTimerFactory& Factory()
{
    // Built on first use, so static initialisers elsewhere can already install a factory.
    static TUiTimerFactory factory;
    return factory;
}

} // namespace

void TManualTimer::Start(int milliseconds)
{
    fInterval = milliseconds;
    fActive = true;
    ++fStarts;
}

bool TManualTimer::Fire()
{
    // An active timer without a handler also answers false.
    if (!fActive || !fHandler)
        return false;
    // a copy: the handler may replace itself
    std::function<void()> handler = fHandler;
    handler();
    return true;
}

TUiTimerFactory SetUiTimerFactory(TUiTimerFactory factory)
{
    TUiTimerFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

std::unique_ptr<IUiTimer> CreateUiTimer()
{
    if (Factory())
        if (std::unique_ptr<IUiTimer> timer = Factory()())
            return timer;
    return std::make_unique<TManualTimer>();
}

} // namespace sy
