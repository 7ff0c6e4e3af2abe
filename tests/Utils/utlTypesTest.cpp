/*
 * Pins down a three-valued logical type and the recognition and parsing of literals. The Is
 * functions judge only the shape of a text, while the TryParse functions also need a value that
 * can be converted, and report failure through their result. What happens to the output variable
 * on failure differs: numbers keep their old value, a quoted string is emptied.
 */
#include "Utils/utlTypes.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <climits>

using namespace sy;

TEST(Logical, ConversionsFollowTheStoredForm)
{
    // True is stored as 0, so a plain cast to int or bool gives the wrong sense. LogicalIsTrue and
    // LogicalToInt must be used instead.
    EXPECT_EQ(static_cast<int>(TLogical::True), 0);
    EXPECT_EQ(static_cast<int>(TLogical::False), 1);
    EXPECT_EQ(static_cast<int>(TLogical::Undefined), 2);
    EXPECT_TRUE(LogicalIsTrue(TLogical::True));
    EXPECT_FALSE(LogicalIsTrue(TLogical::False));
    EXPECT_FALSE(LogicalIsTrue(TLogical::Undefined));
    EXPECT_EQ(LogicalToInt(TLogical::True), 1);
    EXPECT_EQ(LogicalToInt(TLogical::False), -1);
    EXPECT_EQ(LogicalToInt(TLogical::Undefined), 0);
    // Only the sign counts: 7 becomes True just as 1 would, and -3 becomes False.
    EXPECT_EQ(IntToLogical(7), TLogical::True);
    EXPECT_EQ(IntToLogical(-3), TLogical::False);
    EXPECT_EQ(IntToLogical(0), TLogical::Undefined);
}

TEST(Literals, IntegerAndFloatTests)
{
    // Shape alone is tested, so "1e" and "-." pass as floats here although TryParseFloat rejects
    // both.
    struct Case
    {
        const char* Text;
        bool Int, Float;
    } cases[] = {
        {"+5", true, true},      {"007", true, true},     {"5", true, true},        {"-12", true, true},
        {"+", false, false},     {"5+", false, false},    {"1.0", false, true},     {"", false, false},
        {".5", false, true},     {"5.", false, true},     {"-1.5e-3", false, true}, {"2E7", false, true},
        {"1.2.3", false, false}, {"e", false, false},     {"1e", false, true},      {"-.", false, true},
        {"1e+", false, true},    {"1,5", false, false},   {" 1", false, false},     {"1x", false, false},
        {"--1", false, false},   {"1e5.0", false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(IsIntegerLiteral(c.Text), c.Int) << '"' << c.Text << '"';
        EXPECT_EQ(IsFloatLiteral(c.Text), c.Float) << '"' << c.Text << '"';
    }
    EXPECT_TRUE(IsDigitChar('0'));
    EXPECT_TRUE(IsDigitChar('9'));
    EXPECT_FALSE(IsDigitChar('a'));
}

TEST(Literals, TryParseInteger)
{
    int32_t v = 99;
    EXPECT_TRUE(TryParseInteger("+5", v));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(TryParseInteger("-2147483648", v));
    EXPECT_EQ(v, INT32_MIN);
    EXPECT_TRUE(TryParseInteger("007", v));
    EXPECT_EQ(v, 7);
    // A marker that the three failing calls must leave alone. 2147483648 is one more than a 32-bit
    // integer can hold.
    v = 99;
    EXPECT_FALSE(TryParseInteger("2147483648", v));
    EXPECT_FALSE(TryParseInteger("1.0", v));
    EXPECT_FALSE(TryParseInteger("", v));
    EXPECT_EQ(v, 99);
}

TEST(Literals, TryParseFloatIgnoresTheLocaleAndLeavesItAlone)
{
    // With a comma as the current decimal separator, "1.5" must still parse and "1,5" must still
    // fail.
    TFormatSettingsScope german(TFormatSettings::German());
    struct Case
    {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {"1.5", true, 1.5}, {".5", true, 0.5}, {"5.", true, 5.0}, {"-1.5e-3", true, -1.5e-3},
        {"2E7", true, 2e7}, {"+3", true, 3.0}, {"1e", false, 0},  {"-.", false, 0},
        {"1e+", false, 0},  {"e5", false, 0},  {"1,5", false, 0}, {"1e999", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases)
    {
        // Set anew for each case, so a failed parse that wrote to the output would show. "1e999"
        // is well formed but too large for a double.
        double v = -77;
        EXPECT_EQ(TryParseFloat(c.Text, v), c.Ok) << c.Text;
        EXPECT_DOUBLE_EQ(v, c.Ok ? c.Value : -77) << c.Text;
    }
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
}

TEST(Literals, BooleanCharAndQuotedString)
{
    bool b = false;
    EXPECT_TRUE(TryParseBoolean("#t", "#t", "#f", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(TryParseBoolean("#f", "#t", "#f", b));
    EXPECT_FALSE(b);
    // The comparison is case-sensitive, so "#T" matches neither word.
    EXPECT_FALSE(TryParseBoolean("#T", "#t", "#f", b));

    char c = 0;
    EXPECT_TRUE(TryParseChar("x", c));
    EXPECT_EQ(c, 'x');
    EXPECT_FALSE(TryParseChar("", c));
    EXPECT_FALSE(TryParseChar("xy", c));

    std::string s = "old";
    EXPECT_TRUE(TryParseQuotedString("\"\"", s));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(TryParseQuotedString("\"a \\\"b\"", s));
    EXPECT_EQ(s, "a \\\"b"); // no escapes: taken as they are
    s = "old";
    // A single quote can't serve as both the opening and the closing one.
    EXPECT_FALSE(TryParseQuotedString("\"", s));
    EXPECT_EQ(s, ""); // emptied even on failure
    EXPECT_FALSE(TryParseQuotedString("\"abc", s));
    EXPECT_FALSE(TryParseQuotedString("abc\"", s));
}
