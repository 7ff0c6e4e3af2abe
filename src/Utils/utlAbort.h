#pragma once
// The silent abort: an operation stops without an error for the user (the
// user cancelled, or the message was shown already). The event loop ignores
// it; whoever must tell a particular abort apart derives from it (EprtAbort).

#include "Utils/utlAssert.h"

namespace sy
{

class EAbort : public Exception
{
public:
    EAbort() : Exception("Operation abgebrochen") {}
    using Exception::Exception;
};

// Stops the current operation silently.
[[noreturn]] void Abort();

} // namespace sy
