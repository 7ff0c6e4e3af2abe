/*
 * Compares doubles with a tolerance T, either as a three-way result or through an operation code,
 * which the Float helpers pass on to CompareFloatOp.
 */
#include "Utils/utlComparison.h"

#include "Utils/utlAssert.h"

#include <cmath>

namespace sy
{

int CompareWithTolerance(double X, double Y, double T)
{
    // A NaN fails both tests and gives 0, whereas CompareFloatOp answers false for it under each
    // code.
    if (X < Y - T)
        return -1;
    if (X > Y + T)
        return 1;
    return 0;
}

bool CompareFloatOp(int op, double X, double Y, double T)
{
    switch (op)
    {
    case cfoEqual:
        // Needs T above 0: with T = 0 even identical values do not count as equal.
        return std::fabs(X - Y) < T;
    case cfoGreaterOrEqual:
        return X - Y >= -T;
    case cfoGreater:
        return X - Y > T;
    case cfoLessOrEqual:
        return Y - X >= -T;
    case cfoLess:
        return Y - X > T;
    case cfoUnequal:
        return std::fabs(X - Y) > T;
    default:
        SY_ASSERT(false, "");
        return false;
    }
}

bool FloatEqual(double X, double Y, double T)
{
    return CompareFloatOp(cfoEqual, X, Y, T);
}

bool FloatLessOrEqual(double X, double Y, double T)
{
    return CompareFloatOp(cfoLessOrEqual, X, Y, T);
}

bool FloatGreater(double X, double Y, double T)
{
    return CompareFloatOp(cfoGreater, X, Y, T);
}

} // namespace sy
