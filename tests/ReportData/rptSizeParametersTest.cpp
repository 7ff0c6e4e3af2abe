/*
 * Checks the parsing of size texts such as "100%-1cm+2.5MM" and their evaluation. Parse keeps the
 * percentage apart from the fixed part, and GetValue applies it to the context's height or width
 * at the time of the call. One parameter can therefore be read against several contexts without
 * being parsed again. Number parsing follows the format settings in force, which the tests set
 * through a scope object.
 */
#include "ReportData/rptScriptErrors.h"
#include "ReportData/rptSizeParameters.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy
{
namespace
{

struct TSizeCase
{
    const char* Text;
    bool Vertical;
    double Expected; // against a context 20 high and 18 wide
    bool Empty;
};

TEST(SizeParameter, ParsesTermsUnitsAndPercentages)
{
    TFormatSettingsScope german(TFormatSettings::German());
    // The first text reads 18 - 1 + 0.25 = 17.25 across and 20 - 1 + 0.25 = 19.25 down: plain
    // numbers count as centimetres, and MM divides by ten.
    const TSizeCase cases[] = {
        {"100%-1cm+2.5MM", false, 17.25, false},
        {"100%-1cm+2.5MM", true, 19.25, false},
        {"5", false, 5.0, false},
        {"50%", false, 9.0, false},
        {"50%", true, 10.0, false},
        {"10MM", false, 1.0, false},
        // the blank ends the first term; the unit then applies to an empty number
        {"10 MM", false, 10.0, false},
        {"2cm2", false, 4.0, false},
        {"-2", false, -2.0, false},
        {"3*2", false, 6.0, false},
        {"3/2", false, 1.5, false},
        {"1,5", false, 1.5, false},
        {"2CM", false, 2.0, false},
        {"", false, 0.0, true},
        {"   ", false, 0.0, true},
    };
    TrptSizeContext ctx;
    // Height comes first, then width.
    ctx.SetExtent(20.0, 18.0);
    for (const auto& c : cases)
    {
        TrptSizeParameter p(c.Vertical, &ctx);
        p.Parse(c.Text);
        EXPECT_EQ(p.IsEmpty(), c.Empty) << c.Text;
        EXPECT_NEAR(p.GetValue(), c.Expected, 1e-12) << c.Text;
    }
}

TEST(SizeParameter, PercentWithoutContextCountsNothing)
{
    TrptSizeParameter p(false, nullptr);
    p.Parse("50%+1");
    EXPECT_DOUBLE_EQ(p.GetValue(), 1.0);
    // The percentage is kept even though it adds nothing yet, so a context set later can still use
    // it.
    EXPECT_DOUBLE_EQ(p.GetPercent(), 50.0);
}

TEST(SizeParameter, CommaIsADecimalSeparatorOnlyWhereTheSettingsSaySo)
{
    TFormatSettingsScope english(TFormatSettings::English());
    TrptSizeParameter p(false, nullptr);
    EXPECT_THROW(p.Parse("1,5"), EConvertError);
    TrptSizeParameter q(false, nullptr);
    q.Parse("1.5");
    EXPECT_DOUBLE_EQ(q.GetValue(), 1.5);
}

TEST(SizeParameter, RejectsBadUnitsNumbersAndNonFiniteResults)
{
    struct TBad
    {
        const char* Text;
        const char* Message; // nullptr: a conversion error
    };
    // Units depend on letter case: "10MM" parses in the test above, while "10mm" is refused.
    const TBad cases[] = {
        {"10mm", "Ungültige Einheitsangabe \"mm\""},
        {"3pt", "Ungültige Einheitsangabe \"pt\""},
        {"- 2", nullptr},
        {"1.2.3", nullptr},
        // division by zero and overflow would leave infinities in the layout
        {"3/0", "Gleitkommadivision durch Null"},
    };
    for (const auto& c : cases)
    {
        TrptSizeParameter p(false, nullptr);
        if (c.Message)
        {
            try
            {
                p.Parse(c.Text);
                // Reached only if Parse accepts the text; without it a missing exception would
                // pass unnoticed.
                ADD_FAILURE() << c.Text;
            }
            catch (const EXMLScriptError& e)
            {
                EXPECT_EQ(e.Message(), c.Message) << c.Text;
            }
        }
        else
            EXPECT_THROW(p.Parse(c.Text), EConvertError) << c.Text;
    }
    TrptSizeParameter huge(false, nullptr);
    // 1e400 is beyond the range of a double, and the test leaves the kind of exception open.
    EXPECT_ANY_THROW(huge.Parse("1" + std::string(400, '0')));
    TrptSizeParameter product(false, nullptr);
    const std::string big = "1" + std::string(300, '0');
    // Each factor, 1e300, fits a double by itself; only the product overflows, so the result must
    // be checked as well as the operands.
    EXPECT_THROW(product.Parse(big + "*" + big), EXMLScriptError);
}

TEST(SizeParameter, AssignCopiesValuesButNotTheContext)
{
    TrptSizeContext a;
    a.SetExtent(10, 10);
    TrptSizeParameter src(true, &a);
    src.Parse("10%+1");
    TrptSizeParameter dst(false, nullptr);
    dst.Assign(src);
    EXPECT_TRUE(dst.IsVertical());
    EXPECT_EQ(dst.GetContext(), nullptr);
    EXPECT_DOUBLE_EQ(dst.GetValue(), 1.0);
    dst.SetContext(&a);
    // 10% of the height 10, plus 1.
    EXPECT_DOUBLE_EQ(dst.GetValue(), 2.0);
    // an empty text keeps the values but marks the parameter empty
    dst.Parse(" ");
    EXPECT_TRUE(dst.IsEmpty());
    EXPECT_DOUBLE_EQ(dst.GetValue(), 0.0);
    // Only the fixed part is replaced and the parameter counts as filled again: 4 plus the 10%
    // kept from before gives 5.
    dst.SetValue(4);
    EXPECT_DOUBLE_EQ(dst.GetValue(), 5.0);
}

TEST(SizeParameter, ValueInAnotherContextLeavesItsOwnAlone)
{
    TrptSizeContext own;
    own.SetExtent(10, 20);
    TrptSizeContext other;
    other.SetExtent(100, 200);
    TrptSizeParameter width(false, &own);
    width.Parse("50%+1");
    TrptSizeParameter height(true, &own);
    height.Parse("50%+1");
    // Half the other width of 200 plus 1; the vertical parameter below takes half of the height
    // 100.
    EXPECT_DOUBLE_EQ(width.GetValueIn(&other), 101.0);
    EXPECT_DOUBLE_EQ(height.GetValueIn(&other), 51.0);
    EXPECT_DOUBLE_EQ(width.GetValueIn(nullptr), 1.0);
    // Still its own context: half of 20 plus 1.
    EXPECT_DOUBLE_EQ(width.GetValue(), 11.0);
    EXPECT_EQ(width.GetContext(), &own);
    TrptSizeParameter empty(false, nullptr);
    // A parameter that was never parsed is worth 0 in whatever context it is read.
    EXPECT_DOUBLE_EQ(empty.GetValueIn(&other), 0.0);
}

} // namespace
} // namespace sy
