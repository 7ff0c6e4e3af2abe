#pragma once
// Tolerance-based comparisons of floating-point values. "Equal", "unequal",
// "greater" and "less" are strict: a difference of exactly the tolerance is
// neither equal nor unequal, nor greater nor less. "Greater or equal" and
// "less or equal" include the band's edge, so at a difference of exactly the
// tolerance both hold, whichever value is the larger.

namespace sy
{

// Operation codes of CompareFloatOp.
enum : int
{
    cfoEqual = 0,
    cfoGreaterOrEqual = 1,
    cfoGreater = 2,
    cfoLessOrEqual = 3,
    cfoLess = 4,
    cfoUnequal = 5
};

// -1 when X < Y - T, 1 when X > Y + T, otherwise 0.
int CompareWithTolerance(double X, double Y, double T);

// Applies the comparison `op` (cfoEqual .. cfoUnequal) with tolerance T.
// An unknown code fails an assertion.
bool CompareFloatOp(int op, double X, double Y, double T);

bool FloatEqual(double X, double Y, double T);
bool FloatLessOrEqual(double X, double Y, double T);
bool FloatGreater(double X, double Y, double T);

} // namespace sy
