/*
 * Tests the formula evaluator from text to number. Compile turns a text into a program,
 * AddFunctions then supplies the functions it calls, and Evaluate runs it for a value of x. A
 * syntax error leaves the expression invalid and evaluating to 0, whereas a failure while
 * evaluating, such as a division by zero, concerns that one run. TMax2 and TConst are small
 * functions for these tests, one without state and one whose state has to survive cloning.
 */
#include "Utils/utlExpression.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sy;

namespace
{

// The check does not stop the test, so a text wrongly refused also shows up as a wrong value in
// the caller.
double Eval(const std::string& text, double x = 0)
{
    TExpression e;
    e.Compile(text);
    EXPECT_FALSE(e.IsInvalid()) << text;
    return e.Evaluate(x);
}

// sum(a; b; ...) would need the argument count; these take fixed counts.
class TMax2 : public TExpressionFunction
{
public:
    std::unique_ptr<TExpressionFunction> NewInstance() const override { return std::make_unique<TMax2>(); }
    void GetName(std::string& name) const override { name = "max"; }
    double Evaluate(TExpressionStack& program) override
    {
        // Takes exactly two values, since the function is not told how many arguments were
        // written; popping more would eat operands of the surrounding expression.
        const double b = program.Pop();
        const double a = program.Pop();
        return a > b ? a : b;
    }
};

class TConst : public TExpressionFunction
{
public:
    TConst() = default;
    TConst(std::string name, double value) : fName(std::move(name)), fValue(value) {}
    std::unique_ptr<TExpressionFunction> NewInstance() const override { return std::make_unique<TConst>(); }
    // NewInstance returns an empty TConst, so a clone gets its name and value here. Without this
    // override it would have no name and could not be found as "k". A source of another type
    // changes nothing.
    void Assign(const TExpressionFunction& source) override
    {
        if (auto* c = dynamic_cast<const TConst*>(&source))
        {
            fName = c->fName;
            fValue = c->fValue;
        }
    }
    void GetName(std::string& name) const override { name = fName; }
    double Evaluate(TExpressionStack&) override { return fValue; }

private:
    std::string fName;
    double fValue = 0;
};

} // namespace

TEST(Expression, ArithmeticPrecedenceAndAssociativity)
{
    TFormatSettingsScope german(TFormatSettings::German());
    // The list also holds odd texts that count as valid: "()" and a lone "-" both give 0. With x =
    // 1.5, "2*(x+1,5)/3" is 2 * 3 / 3 = 2.
    const struct
    {
        const char* Text;
        double X, Value;
    } cases[] = {
        {"2+3*4", 0, 14}, {"(2+3)*4", 0, 20}, {"10-4-3", 0, 3},        {"8/4/2", 0, 1},
        {"-x*2", 3, -6},  {"+5", 0, 5},       {"-2*3", 0, -6},         {"2*(-3)", 0, -6},
        {"1,5", 0, 1.5},  {"1.5", 0, 1.5},    {"2*(x+1,5)/3", 1.5, 2}, {"()", 0, 0},
        {" 7 \t", 0, 7},  {"X+x", 2, 4},      {"-(1-3)", 0, 2},        {"((1))", 0, 1},
        {"-", 0, 0},      {"1-2+3", 0, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_DOUBLE_EQ(Eval(c.Text, c.X), c.Value);
        EXPECT_TRUE(IsValidExpression(c.Text));
    }
    // the decimal mark of numbers does not depend on the settings
    TFormatSettingsScope english(TFormatSettings::English());
    EXPECT_DOUBLE_EQ(Eval("1,5+1.5"), 3);
}

TEST(Expression, SyntaxErrorsLeaveNoProgram)
{
    // A sign is accepted at the start of a text or a bracket but not after an operator, so "2*-3"
    // fails here while "2*(-3)" passes above. A space between a function name and its bracket is
    // an error too.
    for (const char* text : {"", "2 3", "2*-3", "1.2.3", "f (1)", "f(1;)", "sin(1", "(1", "1)", "2+", "*2",
                             "2**3", "y", "1;2", "x x", "1e5"})
    {
        SCOPED_TRACE(text);
        TExpression e;
        e.Compile(text);
        EXPECT_TRUE(e.IsInvalid());
        EXPECT_EQ(e.Evaluate(5), 0);
        EXPECT_FALSE(IsValidExpression(text));
    }
    TExpression e;
    EXPECT_FALSE(e.IsInvalid());
    EXPECT_EQ(e.Evaluate(1), 0);
}

TEST(Expression, DivisionByZeroFailsTheEvaluationNotTheText)
{
    // 1/x is valid although its trial value at x = 0 fails
    EXPECT_TRUE(IsValidExpression("1/0"));
    EXPECT_TRUE(IsValidExpression("1/(2-2)"));
    EXPECT_TRUE(IsValidExpression("1/x"));
    // 36 factors of 1e9 make 1e324, beyond the range of a double. Overflow counts as a matter of
    // the value, not of the syntax.
    EXPECT_TRUE(IsValidExpression("1000000000*1000000000*1000000000*1000000000*1000000000*1000000000*"
                                  "1000000000*1000000000*1000000000*1000000000*1000000000*1000000000*"
                                  "1000000000*1000000000*1000000000*1000000000*1000000000*1000000000*"
                                  "1000000000*1000000000*1000000000*1000000000*1000000000*1000000000*"
                                  "1000000000*1000000000*1000000000*1000000000*1000000000*1000000000*"
                                  "1000000000*1000000000*1000000000*1000000000*1000000000*1000000000"));
    TExpression e;
    e.Compile("1/x");
    // The failure flag belongs to the latest run: it is set here together with the result 0, and
    // the next good run clears it.
    EXPECT_EQ(e.Evaluate(0), 0);
    EXPECT_TRUE(e.EvaluationFailed());
    EXPECT_DOUBLE_EQ(e.Evaluate(4), 0.25);
    EXPECT_FALSE(e.EvaluationFailed());
}

TEST(Expression, FunctionsAreCalledByExactNameWithTheirArguments)
{
    TExpressionFunctionList functions;
    functions.Add(std::make_unique<TMax2>());
    functions.Add(std::make_unique<TConst>("pi_", 3.5));
    functions.Add(std::make_unique<TConst>("pi_", 99)); // the first of a name wins
    ASSERT_NE(functions.Find("max"), nullptr);
    EXPECT_EQ(functions.Find("Max"), nullptr);

    TExpression e;
    e.Compile("max(x;2*3)+pi_()");
    ASSERT_FALSE(e.IsInvalid());
    // without the functions: unknown calls give 0 and leave their arguments
    EXPECT_DOUBLE_EQ(e.Evaluate(10), 0);
    e.AddFunctions(functions);
    // max(10;6) + 3.5 is 13.5, and at x = 1 max(1;6) + 3.5 is 9.5. Had the second "pi_" won, the
    // first sum would be 109.
    EXPECT_DOUBLE_EQ(e.Evaluate(10), 13.5);
    EXPECT_DOUBLE_EQ(e.Evaluate(1), 9.5);

    e.Compile("Max(1;2)");
    e.AddFunctions(functions);
    EXPECT_DOUBLE_EQ(e.Evaluate(0), 0); // names are case-sensitive

    // Nested calls must leave one result each on the stack: the inner ones give 5 and 4, the outer
    // one 5.
    e.Compile("max(max(1;5);max(4;-(3)))");
    e.AddFunctions(functions);
    EXPECT_DOUBLE_EQ(e.Evaluate(0), 5);

    // functions added before compiling are gone with the old program
    e.Compile("pi_()");
    EXPECT_DOUBLE_EQ(e.Evaluate(0), 0);
}

TEST(Expression, ClonesKeepTheirState)
{
    TExpressionFunctionList a, b;
    a.Add(std::make_unique<TConst>("k", 7));
    b.AddClones(a);
    // Adding a list to itself must stop at the entries it had before the call; a loop up to the
    // growing count would never end.
    b.AddClones(b);
    ASSERT_EQ(b.Count(), 2);
    TExpressionStack program;
    EXPECT_DOUBLE_EQ(b.Find("k")->Evaluate(program), 7);
    EXPECT_EQ(program.Pop(), 0); // empty stack
}

TEST(Expression, DeepNestingIsRefusedNotOverflowingTheStack)
{
    // One text lies far beyond the permitted nesting, the other well within it; the exact limit is
    // left open.
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_FALSE(IsValidExpression(deep));
    const std::string fine = std::string(100, '(') + "1" + std::string(100, ')');
    EXPECT_TRUE(IsValidExpression(fine));
}
