/*
 * Turns a direction into an integer rotation in hundredths, then maps frame coordinates to device
 * pixels with integer arithmetic.
 */
#include "v2d/Render/v2dVCSSet.h"

#include "v2d/Render/v2dTransform.h"

#include <cmath>

namespace sy
{

Tv2dVCSSet::Tv2dVCSSet(int32_t originX, int32_t originY, int32_t dx, int32_t dy)
    : OriginX(originX), OriginY(originY)
{
    const double lenExact = std::sqrt(double(dx) * dx + double(dy) * dy);
    // Direction (3, 4) has length 5 and gives M11 60, M21 80, M12 -80, so Map(10, 0) lands at the
    // origin plus (6, 8).
    const int64_t len = v2dRoundToDevice(lenExact);
    if (len > 0)
    {
        M11 = M22 = v2dRoundToDevice(double(dx) * 100 / double(len));
        M21 = v2dRoundToDevice(double(dy) * 100 / double(len));
        M12 = -M21;
    }
}

Tv2dDevicePoint Tv2dVCSSet::Map(int32_t a, int32_t b) const
{
    const int64_t x = (int64_t(a) * M11 + int64_t(b) * M12) / 100 + OriginX;
    const int64_t y = (int64_t(a) * M21 + int64_t(b) * M22) / 100 + OriginY;
    return {int32_t(x), int32_t(y)};
}

} // namespace sy
