#pragma once
// Rounding of values read from plan files into integers: a file may carry
// any double, and converting one outside the integer range is undefined.

#include <cmath>
#include <cstdint>
#include <limits>

namespace sy
{

// Banker's rounding into int32, clamped to its range; NaN gives 0.
inline int32_t RoundToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

} // namespace sy
