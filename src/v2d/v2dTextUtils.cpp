/*
 * Holds one process-wide pointer to the layout service; setting it replaces the previous one.
 */
#include "v2d/v2dTextUtils.h"

namespace sy
{

namespace
{
Iv2dTextLayout* gTextLayout = nullptr;
}

Iv2dTextLayout* v2dGetTextLayout() noexcept
{
    return gTextLayout;
}

void v2dSetTextLayout(Iv2dTextLayout* service) noexcept
{
    gTextLayout = service;
}

} // namespace sy
