#pragma once
// The functions every report expression may call besides its table's own:
// "Pi", "Abs", "Round" (halves to the even neighbour) and "Perc" (a value as
// a percentage of a base). A missing argument reads 0.

#include "Utils/utlExpression.h"

namespace sy
{

class TPiFunction : public TExpressionFunction
{
public:
    std::unique_ptr<TExpressionFunction> NewInstance() const override
    {
        return std::make_unique<TPiFunction>();
    }
    void GetName(std::string& name) const override { name = "Pi"; }
    double Evaluate(TExpressionStack& program) override;
};

class TAbsFunction : public TExpressionFunction
{
public:
    std::unique_ptr<TExpressionFunction> NewInstance() const override
    {
        return std::make_unique<TAbsFunction>();
    }
    void GetName(std::string& name) const override { name = "Abs"; }
    double Evaluate(TExpressionStack& program) override;
};

class TRoundFunction : public TExpressionFunction
{
public:
    std::unique_ptr<TExpressionFunction> NewInstance() const override
    {
        return std::make_unique<TRoundFunction>();
    }
    void GetName(std::string& name) const override { name = "Round"; }
    double Evaluate(TExpressionStack& program) override;
};

// Perc(base; value): value / base * 100 for a positive base, else 0.
class TPercentageFunction : public TExpressionFunction
{
public:
    std::unique_ptr<TExpressionFunction> NewInstance() const override
    {
        return std::make_unique<TPercentageFunction>();
    }
    void GetName(std::string& name) const override { name = "Perc"; }
    double Evaluate(TExpressionStack& program) override;
};

// The integer nearest to x, halves to the even neighbour.
double RoundHalfEven(double x) noexcept;

class TCommonExpressionFunctions
{
public:
    // Made on first use with the four functions in the order Pi, Abs,
    // Round, Perc.
    static TCommonExpressionFunctions& Instance();
    static void Release();

    TCommonExpressionFunctions();
    ~TCommonExpressionFunctions();
    TCommonExpressionFunctions(const TCommonExpressionFunctions&) = delete;
    TCommonExpressionFunctions& operator=(const TCommonExpressionFunctions&) = delete;

    const TExpressionFunctionList& Functions() const noexcept { return fFunctions; }

private:
    TExpressionFunctionList fFunctions;
};

} // namespace sy
