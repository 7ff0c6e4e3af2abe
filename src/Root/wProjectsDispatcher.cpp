/*
 * Makes the dispatcher proxy and the sentinel's progress display on first request and keeps one of
 * each until it is released.
 */
#include "Root/wProjectsDispatcher.h"

namespace sy
{

namespace
{
std::unique_ptr<TProjectsDispatcherProxy>& Slot()
{
    static std::unique_ptr<TProjectsDispatcherProxy> slot;
    return slot;
}
} // namespace

TpmProgressDisplay* TProjectsDispatcherSentinel::GetProgressDisplay(int)
{
    if (!fProgress)
        fProgress = std::make_unique<TpmProgressDisplay>();
    return fProgress.get();
}

TProjectsDispatcherProxy::TProjectsDispatcherProxy() : fImpl(std::make_unique<TProjectsDispatcherSentinel>())
{
}

TProjectsDispatcherProxy& TProjectsDispatcherProxy::Instance()
{
    if (!Slot())
        Slot() = std::make_unique<TProjectsDispatcherProxy>();
    return *Slot();
}

// References obtained from Instance() dangle afterwards; the next Instance() call builds a new
// proxy with a new sentinel.
void TProjectsDispatcherProxy::ReleaseInstance()
{
    Slot().reset();
}

} // namespace sy
