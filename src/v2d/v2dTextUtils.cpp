#include "v2d/v2dTextUtils.h"

namespace sy
{

namespace
{
TmodTextUtils* gTextUtils = nullptr;
}

TmodTextUtils* v2dGetTextUtils() noexcept
{
    return gTextUtils;
}

void v2dSetTextUtils(TmodTextUtils* service) noexcept
{
    gTextUtils = service;
}

} // namespace sy
