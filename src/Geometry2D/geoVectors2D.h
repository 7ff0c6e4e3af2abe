#pragma once
// The length of a plane vector and its normalisation, inline for the wall
// body's outlines, face lines and joins, which take them hundreds of
// thousands of times in a floor's rebuild. VectorLength and
// NormalizeVector2 are these.

#include <cmath>

namespace sy
{

inline double VectorLengthXY(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// False, the vector untouched, where it has no length (or is not finite).
inline bool NormalizeXY(double& x, double& y)
{
    const double l = VectorLengthXY(x, y);
    if (!(l > 0))
        return false;
    x /= l;
    y /= l;
    return true;
}

} // namespace sy
