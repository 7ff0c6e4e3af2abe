#pragma once
// An integer pixel frame: origin and a rotation in hundredths, for symbols
// drawn in device pixels at an angle.

#include "v2d/Render/v2dDevice.h"

namespace sy
{

class Tv2dVCSSet
{
public:
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    int32_t M11 = 0;
    int32_t M12 = 0;
    int32_t M21 = 0;
    int32_t M22 = 0;

    // The frame at the origin with its first axis along (dx, dy); a zero
    // direction leaves the matrix 0.
    Tv2dVCSSet(int32_t originX, int32_t originY, int32_t dx, int32_t dy);
    // (a*M11 + b*M12) div 100 + OriginX, (a*M21 + b*M22) div 100 + OriginY.
    Tv2dDevicePoint Map(int32_t a, int32_t b) const;
};

} // namespace sy
