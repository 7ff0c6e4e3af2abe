/*
 * Implements the Pi, Abs, Round and Perc functions and the shared object that holds one of each.
 * Each function pops its own arguments from the program's stack, and the shared list can be given
 * to TExpression::AddFunctions, which clones its entries.
 */
#include "Utils/utlExpressionCommonFunctions.h"

#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

#include <cmath>

namespace sy
{

namespace
{

TSingletonSlot<TCommonExpressionFunctions>& Slot()
{
    static TSingletonSlot<TCommonExpressionFunctions> slot;
    return slot;
}

} // namespace

double RoundHalfEven(double x) noexcept
{
    if (!std::isfinite(x))
        return x;
    // Halving finds the even neighbour: 2.5 / 2 = 1.25 rounds to 1 and gives 2, while 3.5 / 2 =
    // 1.75 rounds to 2 and gives 4.
    const double r = std::round(x);
    // std::round takes halves away from zero; a half goes to the even one
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

double TPiFunction::Evaluate(TExpressionStack&)
{
    return 3.141592653589793;
}

double TAbsFunction::Evaluate(TExpressionStack& program)
{
    return std::fabs(program.Pop());
}

double TRoundFunction::Evaluate(TExpressionStack& program)
{
    return RoundHalfEven(program.Pop());
}

double TPercentageFunction::Evaluate(TExpressionStack& program)
{
    // The last argument comes off first: Perc(200; 50) reads value 50, then base 200, and gives
    // 25.
    const double value = program.Pop();
    const double base = program.Pop();
    return base > 0 ? value / base * 100.0 : 0.0;
}

TCommonExpressionFunctions::TCommonExpressionFunctions()
{
    fFunctions.Add(std::make_unique<TPiFunction>());
    fFunctions.Add(std::make_unique<TAbsFunction>());
    fFunctions.Add(std::make_unique<TRoundFunction>());
    fFunctions.Add(std::make_unique<TPercentageFunction>());
}

TCommonExpressionFunctions::~TCommonExpressionFunctions()
{
    // The shared object may be destroyed only through Release; separately made objects are exempt.
    SY_ASSERT_NOTHROW(this != Slot().Get() || Slot().Releasing(), "TCommonExpressionFunctions is singleton");
}

TCommonExpressionFunctions& TCommonExpressionFunctions::Instance()
{
    if (!Slot())
        return Slot().Set(std::make_unique<TCommonExpressionFunctions>());
    return *Slot().Get();
}

void TCommonExpressionFunctions::Release()
{
    Slot().Release();
}

} // namespace sy
