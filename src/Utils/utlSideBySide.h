#pragma once
// Two independent pieces of work at the same time: the second on a helper
// thread kept for the purpose, the first on the calling thread. Meant for
// the large halves of one computation that share nothing they change (the
// two classifications of a Boolean operation).

#include <functional>

namespace sy
{

// Runs First here and Second on the helper thread and returns when both are
// done. When the helper is already serving another thread, or cannot be
// started, both run here, First before Second. An exception of either is
// passed on after both have finished (First's when both throw).
void RunSideBySide(const std::function<void()>& First, const std::function<void()>& Second);

} // namespace sy
