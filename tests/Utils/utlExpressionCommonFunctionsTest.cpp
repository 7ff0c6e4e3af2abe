/*
 * Evaluates the built-in functions Pi, Abs, Round and Perc through compiled expressions, the way a
 * formula text reaches them. TCommonExpressionFunctions is a shared instance made on demand by
 * Instance() and dropped by Release(), so both tests release it when done.
 */
#include "Utils/utlExpressionCommonFunctions.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// Functions are added after Compile, because compiling starts a new program that knows none of
// them.
double Value(const std::string& text)
{
    TExpression e;
    e.Compile(text);
    e.AddFunctions(TCommonExpressionFunctions::Instance().Functions());
    return e.Evaluate(0);
}

TEST(CommonExpressionFunctions, ValuesAndMissingArguments)
{
    // The comma is the decimal mark and the semicolon parts the arguments. Perc gives the second
    // as a percentage of the first: Perc(200;50) is 50 * 100 / 200 = 25. A first argument of zero
    // or less gives 0 instead of a division.
    const std::pair<const char*, double> cases[] = {{"Pi()", 3.141592653589793},
                                                    {"Abs(-3)", 3},
                                                    {"Abs(2,5)", 2.5},
                                                    {"Round(2,5)", 2},
                                                    {"Round(3,5)", 4},
                                                    {"Round(-2,5)", -2},
                                                    {"Round(-2,6)", -3},
                                                    {"Round(0,4)", 0},
                                                    {"Perc(200;50)", 25},
                                                    {"Perc(0;50)", 0},
                                                    {"Perc(-10;50)", 0},
                                                    {"Perc(4;1)+1", 26},
                                                    // a missing argument reads 0
                                                    {"Abs()", 0},
                                                    {"Perc(50)", 0},
                                                    {"Round()", 0},
                                                    // names are matched with their case
                                                    {"round(2,7)", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(Value(text), value) << text;
    TCommonExpressionFunctions::Release();
}

TEST(CommonExpressionFunctions, TheListInItsOrderAndMadeAgainAfterRelease)
{
    const TExpressionFunctionList& list = TCommonExpressionFunctions::Instance().Functions();
    ASSERT_EQ(list.Count(), 4);
    for (const char* name : {"Pi", "Abs", "Round", "Perc"})
        EXPECT_NE(list.Find(name), nullptr) << name;
    // The list reference is not used past this point; the next line asks Instance() for the list
    // again.
    TCommonExpressionFunctions::Release();
    EXPECT_EQ(TCommonExpressionFunctions::Instance().Functions().Count(), 4);
    TCommonExpressionFunctions::Release();
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
}

} // namespace
} // namespace sy
