/*
 * Turns scale texts into factors, numerator over denominator, where 0 stands for a fitted scale as
 * well as for a text that is no scale. The free function and the option entry have to agree on
 * each text, and the offered list and the copying of an entry are checked too.
 */
#include "Printing/prtScales.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

TEST(prtScales, FactorsOfScaleTexts)
{
    // Signs, spaces, a zero, a second colon and a different case are all refused, as is a
    // denominator beyond 32 bits.
    const struct
    {
        const char* text;
        double factor;
    } cases[] = {
        {"1:50", 0.02},  {"1:200", 0.005}, {"1:10", 0.1},  {"2:1", 2.0},    {"Angepasst", 0}, {"auto", 0},
        {"1:0", 0},      {"50", 0},        {":50", 0},     {"1:x", 0},      {"", 0},          {"1:50:2", 0},
        {"-1:50", 0},    {"1:-50", 0},     {"1: 50", 0},   {"+1:50", 0},    {"0:50", 0},      {"angepasst", 0},
        {"1:99999999999", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(prtScaleFactor(c.text), c.factor) << c.text;
        EXPECT_DOUBLE_EQ(TprtScaleEntry(c.text).GetFactor(), c.factor) << c.text;
    }
    TprtScale s;
    s.Parse("1:50:2");
    EXPECT_TRUE(s.IsFitted());
    // The object is reused, so each Parse has to replace the earlier state.
    s.Parse("1:75");
    EXPECT_EQ(s.Numerator, 1);
    EXPECT_EQ(s.Denominator, 75);
    s.Parse("Angepasst");
    EXPECT_TRUE(s.IsFitted());
}

TEST(prtScales, OfferedScalesAndTheEntry)
{
    EXPECT_EQ(prtOfferedScales(false),
              (std::vector<std::string>{"1:10", "1:20", "1:25", "1:50", "1:75", "1:100", "1:200"}));
    auto withFitted = prtOfferedScales(true);
    ASSERT_EQ(withFitted.size(), 8u);
    EXPECT_EQ(withFitted.back(), "Angepasst");

    TprtScaleEntry e("auto");
    EXPECT_EQ(e.Name(), "Scale");
    EXPECT_EQ(e.GetDisplayText(), "Angepasst");
    EXPECT_EQ(e.GetValueType(), ovtString);
    auto copy = e.Clone();
    auto* scale = dynamic_cast<TprtScaleEntry*>(copy.get());
    ASSERT_NE(scale, nullptr);
    // The raw text is kept; only its display turns "auto" into "Angepasst".
    EXPECT_EQ(scale->Value, "auto");
    TprtScaleEntry other("1:30");
    scale->Assign(other);
    EXPECT_EQ(scale->GetDisplayText(), "1:30");
    EXPECT_NEAR(scale->GetFactor(), 1.0 / 30, 1e-15);
}

} // namespace
} // namespace sy
