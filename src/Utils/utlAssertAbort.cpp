#include "Utils/utlAssertAbort.h"

#include <atomic>

namespace sy
{

namespace
{
std::atomic<bool> gAbortOnAssertion{false};
} // namespace

void SetAbortOnAssertion(bool abort) noexcept
{
    gAbortOnAssertion.store(abort, std::memory_order_relaxed);
}

bool AbortsOnAssertion() noexcept
{
    return gAbortOnAssertion.load(std::memory_order_relaxed);
}

} // namespace sy
