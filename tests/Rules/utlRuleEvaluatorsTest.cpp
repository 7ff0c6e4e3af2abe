/*
 * Checks the rule operators from the outside, by calling them by name through the shared
 * TutlRuleOperators instance. Each test runs between registering and releasing the operators, so
 * the instance is filled anew for it. Numbers go in as a boxed argument list, and a failed
 * evaluation comes back as NaN, which lets a single table hold both results and failures. The
 * remaining cases cover map pairs without a usable abscissa and the order of the operator groups.
 */
#include "Utils/Rules/utlRuleEvaluators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace sy;

namespace
{

class RuleOperators : public ::testing::Test
{
protected:
    void SetUp() override { RegisterRuleOperators(); }
    void TearDown() override { ReleaseRuleOperators(); }

    // The result, or NaN when the operator fails.
    static double Eval(std::string_view name, std::vector<double> values, double* partial = nullptr)
    {
        TBoxedArray args;
        for (double v : values)
            args.AddDouble(v);
        // A start value that none of the expected results uses, so a result that was never written
        // stands out when read through partial.
        double r = -999;
        const bool ok = TutlRuleOperators::Instance().Evaluate(name, args, r);
        if (partial)
            *partial = r;
        // Failure and a genuine NaN result look the same to the caller; a test that must tell them
        // apart needs the raw value from partial.
        return ok ? r : std::numeric_limits<double>::quiet_NaN();
    }
};

} // namespace

TEST_F(RuleOperators, ResultsByGroup)
{
    struct TCase
    {
        const char* Name;
        std::vector<double> Args;
        double Result; // NaN: fails
    };
    const double fails = std::numeric_limits<double>::quiet_NaN();
    // Truth values are 1 and -1, and an input of 0 counts as false. "rnd" sends halves to the even
    // neighbour, angles are in degrees, and "poly" takes the variable last: 2*100 + 3*10 + 4 =
    // 234. "map-sel" takes the pair at or below the first argument and clamps at both ends, while
    // "map-sel-int" interpolates: 20 + 0.5*10 = 25.
    const TCase cases[] = {
        {"+", {1, 2, 3}, 6},
        {"-", {4}, -4},
        {"-", {10, 3, 2}, 5},
        {"*", {4}, fails},
        {"*", {2, 3}, 6},
        {"/", {4}, fails},
        {"+", {}, fails},
        {"sgn", {0}, 1},
        {"sgn", {-0.5}, -1},
        {"rnd", {2.5}, 2},
        {"rnd", {3.5}, 4},
        {"min", {3}, 3},
        {"max", {1, 7, 3}, 7},
        {"frac", {-1.25}, -0.25},
        {"ceil", {1.1}, 2},
        {"sin", {90}, 1},
        {"arctan", {1}, 45},
        {"hdToChr", {1400}, 1980},
        {"chrToHd", {1980}, 1400},
        {"mToMM", {1.5}, 1500},
        {"<", {1, 2}, 1},
        {"=", {1, 2}, -1},
        {"#", {1, 2}, 1},
        {"&", {1, 0.5}, 1},
        {"and", {1, 0}, -1},
        {"&", {1}, fails},
        {"or", {-1, 0.1}, 1},
        {"not", {0}, 1},
        {"xor", {1, 1}, -1},
        {"map-sel", {2.5, 1, 10, 2, 20, 3, 30}, 20},
        {"map-sel-int", {2.5, 1, 10, 2, 20, 3, 30}, 25},
        {"map-sel", {0, 1, 10, 2, 20, 3, 30}, 10},
        {"map-sel", {4, 1, 10, 2, 20, 3, 30}, 30},
        {"map-sel", {2, 3, 30, 1, 10, 2, 20}, 20},
        {"map-sel", {2, 1, 10}, 10},
        {"map-sel", {2, 1}, fails},
        {"map-sel-lin", {5, 0, 0, 10, 20}, 10},
        {"map-sel-pro", {5, 0, 0, 10, 20}, 5},
        {"map-sel-deg", {5, 0, 0, 10, 20}, 15},
        {"map-sel-lin", {5, 1, 0, 1, 20}, fails},
        {"poly", {2, 3, 4, 10}, 234},
        {"poly", {7}, 7},
        {"when", {0, 5, 1, 7, 9}, 7},
        {"when", {0, 5, 9}, 9},
        {"when", {0, 5}, 5},
        {"when", {3}, fails},
        {"nosuch", {1}, fails},
    };
    for (const auto& c : cases)
    {
        const double r = Eval(c.Name, c.Args);
        // NaN compares unequal even to itself, so expected failures need their own branch.
        if (std::isnan(c.Result))
            EXPECT_TRUE(std::isnan(r)) << c.Name;
        else
            EXPECT_NEAR(r, c.Result, 1e-9) << c.Name;
    }
    double partial = 0;
    // 6/3 gives 2 before the zero divisor makes the call fail, and that intermediate value stays
    // in the result.
    EXPECT_TRUE(std::isnan(Eval("/", {6, 3, 0}, &partial)));
    EXPECT_EQ(partial, 2);
}

// Pairs with a NaN abscissa broke the sort order the selection relies on.
TEST_F(RuleOperators, MapSelectionIgnoresPairsWithoutAnAbscissa)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Eval("map-sel", {2.5, nan, 99, 1, 10, 2, 20, nan, 77, 3, 30}), 20);
    // The remaining pairs are out of order as well, so they must be sorted after the NaN pair is
    // dropped.
    EXPECT_EQ(Eval("map-sel-int", {2.5, 3, 30, nan, 5, 1, 10, 2, 20}), 25);
    EXPECT_TRUE(std::isnan(Eval("map-sel", {2.5, nan, 1})));
}

TEST_F(RuleOperators, GroupsInOrderWithTheirNames)
{
    const auto& ops = TutlRuleOperators::Instance().Operators();
    const std::vector<std::string> captions = {"Standardoperatoren",          "Arithmetische Operatoren",
                                               "Trigonometrische Operatoren", "Umrechnungsoperatoren",
                                               "Vergleichsoperatoren",        "Auswahloperatoren",
                                               "Polynomoperatoren",           "Bedingungsoperatoren"};
    // Stops the test on a mismatch, because the loop and the fixed indexes below would otherwise
    // read past the end.
    ASSERT_EQ(ops.size(), captions.size());
    for (size_t i = 0; i < ops.size(); ++i)
        EXPECT_EQ(ops[i]->Caption(), captions[i]);
    EXPECT_EQ(ops[4]->Names().size(), 11u);
    EXPECT_EQ(ops[5]->Names().size(), 5u);
    EXPECT_EQ(TutlRuleOperators::Instance().Find("when"), ops[7].get());
    TutlRuleSynopsis s;
    ops[7]->Describe(s);
    EXPECT_EQ(s.Notes.size(), 2u);
}
