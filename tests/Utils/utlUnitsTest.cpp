/*
 * Covers unit conversions, decimal rounding and the checking of number texts. Conversions to whole
 * tenths of a millimetre saturate at the 32-bit limits, and rounding there follows another rule
 * than RoundToDigits. The text checks depend on the current format settings, which the tests
 * switch through scope objects, whereas StrToFloatDot takes a dot under either setting.
 */
#include "Utils/utlUnits.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace sy;

TEST(Units, Conversions)
{
    EXPECT_DOUBLE_EQ(MetersToMillimeters(1.25), 1250);
    EXPECT_DOUBLE_EQ(MillimetersToMeters(1250), 1.25);
    EXPECT_DOUBLE_EQ(MetersToCentimeters(0.5), 50);
    EXPECT_DOUBLE_EQ(CentimetersToMeters(50), 0.5);
    EXPECT_DOUBLE_EQ(TenthMillimetersToMillimeters(5), 0.5);
    EXPECT_EQ(MetersToTenthMillimeters(0.25), 2500);
    // halves go to the even neighbour
    EXPECT_EQ(MetersToTenthMillimeters(0.00005), 0);
    // 0.00025 m is 2.5 tenths and goes down to 2, while 0.00035 m is 3.5 tenths and goes up to 4.
    EXPECT_EQ(MetersToTenthMillimeters(0.00025), 2);
    EXPECT_EQ(MetersToTenthMillimeters(0.00035), 4);
    EXPECT_EQ(MetersToTenthMillimeters(-0.25), -2500);
    // Regression: file values beyond the 32-bit range (or NaN) were cast
    // without a check, which is undefined behaviour.
    EXPECT_EQ(MetersToTenthMillimeters(1e300), INT32_MAX);
    EXPECT_EQ(MetersToTenthMillimeters(-1e300), INT32_MIN);
    EXPECT_EQ(MetersToTenthMillimeters(std::numeric_limits<double>::infinity()), INT32_MAX);
    EXPECT_EQ(MetersToTenthMillimeters(std::numeric_limits<double>::quiet_NaN()), 0);
    // The limits themselves are still exact: 214748.3647 m times 10000 is 2147483647, and one
    // tenth less must not be clamped.
    EXPECT_EQ(MetersToTenthMillimeters(214748.3647), INT32_MAX);
    EXPECT_EQ(MetersToTenthMillimeters(214748.3646), INT32_MAX - 1);
    EXPECT_EQ(MetersToTenthMillimeters(-214748.3648), INT32_MIN);
    EXPECT_DOUBLE_EQ(TenthMillimetersToMeters(2500), 0.25);
    EXPECT_DOUBLE_EQ(RadToDeg(std::numbers::pi / 2), 90);
    EXPECT_DOUBLE_EQ(DegToRad(180), std::numbers::pi);
    EXPECT_DOUBLE_EQ(ScaleVolumeForOverview(3), 2500);
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInt(false), 0);

    // Both start at 1 to prove that the zero vector, which has no direction, really writes 0 to
    // each output.
    double angle = 1, length = 1;
    CartesianToPolar(0, 0, angle, length);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(length, 0);
    // The point lies left of the origin, where the quotient y/x alone would give an angle in the
    // wrong quadrant.
    CartesianToPolar(-3, 4, angle, length);
    EXPECT_DOUBLE_EQ(length, 5);
    EXPECT_DOUBLE_EQ(angle, std::atan2(4.0, -3.0));
    CartesianToPolar(0, -2, angle, length);
    EXPECT_DOUBLE_EQ(angle, -std::numbers::pi / 2);
}

TEST(Units, RoundAndTruncToDigits)
{
    const struct
    {
        // Places kept after the decimal point. A negative count works to the left of it: with -1,
        // 15 rounds to 20 and truncates to 10.
        int Decimals;
        double X, Rounded, Truncated;
    } cases[] = {
        {0, -2.5, -3, -2},     {0, 2.5, 3, 2},  {2, 0.125, 0.13, 0.12},
        {1, -1.99, -2, -1.9},  {0, 0.0, 0, 0},  {-1, 15, 20, 10},
        {3, 1.0005, 1.001, 1}, {0, -0.4, 0, 0}, {2, 1e300, 1e300, 1e300}, // beyond 64 bits: nothing to round
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Decimals << " " << c.X);
        // Halves move away from zero, so -2.5 gives -3 and 2.5 gives 3. Truncation moves towards
        // zero, giving -2 and 2.
        EXPECT_DOUBLE_EQ(RoundToDigits(c.Decimals, c.X), c.Rounded);
        EXPECT_DOUBLE_EQ(TruncToDigits(c.Decimals, c.X), c.Truncated);
    }
}

TEST(Units, NumberTextsFollowTheDecimalSeparator)
{
    TFormatSettingsScope german(TFormatSettings::German());
    EXPECT_TRUE(IsFloatTextInRange("1,5", -1.7e308, 1.7e308));
    EXPECT_FALSE(IsFloatTextInRange("1.5", -1.7e308, 1.7e308));
    EXPECT_FALSE(IsFloatTextInRange("", -1.7e308, 1.7e308));
    EXPECT_FALSE(IsFloatTextInRange("1,5x", -1.7e308, 1.7e308));
    EXPECT_FALSE(IsFloatTextInRange("2+3", -1.7e308, 1.7e308));
    // Surrounding blanks are accepted and both bounds are inclusive: the text means -250, which
    // equals the lower and the upper limit.
    EXPECT_TRUE(IsFloatTextInRange(" -2,5E2 ", -250, -250));
    EXPECT_FALSE(IsFloatTextInRange("3", 0, 2.5));
    EXPECT_TRUE(IsFloatTextInRange(",5", 0.5, 0.5));
    EXPECT_FALSE(IsFloatTextInRange("1e", -10, 10));
    EXPECT_FALSE(IsFloatTextInRange("inf", -1.7e308, 1.7e308));

    EXPECT_TRUE(IsIntegerTextInRange("42", 0, 100));
    EXPECT_TRUE(IsIntegerTextInRange("-7", -7, 0));
    EXPECT_FALSE(IsIntegerTextInRange("42", 0, 41));
    EXPECT_FALSE(IsIntegerTextInRange("4 2", 0, 100));
    EXPECT_FALSE(IsIntegerTextInRange("1,0", 0, 100));
    EXPECT_FALSE(IsIntegerTextInRange("", -100, 100));
    EXPECT_FALSE(IsIntegerTextInRange("-", -100, 100));
    // The limit of 2 to the power of 40 would admit this value, but it doesn't fit 32 bits. The
    // next line shows the lowest value that does.
    EXPECT_FALSE(IsIntegerTextInRange("2147483648", 0, 1LL << 40));
    EXPECT_TRUE(IsIntegerTextInRange("-2147483648", -(1LL << 40), 0));

    EXPECT_DOUBLE_EQ(StrToFloatDot("1.25"), 1.25);
    EXPECT_DOUBLE_EQ(StrToFloatDot("3"), 3);
    // only the first dot is replaced
    EXPECT_THROW(StrToFloatDot("1.2.3"), EConvertError);
    EXPECT_THROW(StrToFloatDot("abc"), EConvertError);

    // Takes over from the German settings for the rest of the test. The two scope objects are
    // destroyed in reverse order.
    TFormatSettingsScope english(TFormatSettings::English());
    EXPECT_TRUE(IsFloatTextInRange("1.5", 1.5, 1.5));
    EXPECT_FALSE(IsFloatTextInRange("1,5", -1.7e308, 1.7e308));
    EXPECT_DOUBLE_EQ(StrToFloatDot("1.25"), 1.25);
    EXPECT_THROW(StrToFloatDot("1.2.3"), EConvertError);
}
