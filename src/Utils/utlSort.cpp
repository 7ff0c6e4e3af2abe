/*
 * Three-way comparisons of doubles, single or element by element, in which NaN ties with
 * everything because neither < nor > holds for it.
 */
#include "Utils/utlSort.h"

namespace sy
{

int CompareFloats(double X, double Y) noexcept
{
    if (X < Y)
        return -1;
    if (X > Y)
        return 1;
    return 0;
}

int CompareFloatArrays(std::span<const double> A, std::span<const double> B, double tolerance) noexcept
{
    const size_t n = A.size() < B.size() ? A.size() : B.size();
    for (size_t i = 0; i < n; ++i)
    {
        // With tolerance 0.5, 1.0 against 1.5 ties, while 1.0 against 1.6 gives -1.
        if (A[i] < B[i] - tolerance)
            return -1;
        if (A[i] > B[i] + tolerance)
            return 1;
    }
    return 0;
}

} // namespace sy
