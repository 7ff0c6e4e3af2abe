/*
 * Walks the Parent chain of class descriptors by address, not by name; TObject's null parent ends
 * every search that fails.
 */
#include "Utils/utlRtti.h"

namespace sy
{

int TClassInfo::DistanceTo(const TClassInfo& ancestor) const noexcept
{
    int steps = 0;
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent, ++steps)
        if (c == &ancestor)
            return steps;
    return -1;
}

const TClassInfo& TObject::StaticClass() noexcept
{
    static const TClassInfo info{"TObject", nullptr};
    return info;
}

} // namespace sy
