/*
 * Tests how numbers become text. FloatToStrFixed rounds to a number of significant digits and then
 * half up at the decimals, unlike DelphiRound, which takes halves to the even neighbour. Format
 * fills directives from a list of typed arguments and throws EConvertError when the two do not
 * fit. Separators come from settings shared by the whole program, so tests that need particular
 * ones open a TFormatSettingsScope, which puts the former ones back when it ends.
 * FixedByDefinition recomputes fixed texts from digit strings, as a reference for a large sample
 * of values.
 */
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

using namespace sy;

TEST(DelphiRound, HalfwayValuesGoToEven)
{
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The values just beside a tie,
    // 2.4999 and 2.5001, must go to the nearer integer instead.
    struct Case
    {
        double In;
        int64_t Out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                 {2.5001, 3}, {-2.6, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(DelphiRound(c.In), c.Out) << c.In;
    // Trunc cuts towards zero, so -2.9 becomes -2 where rounding down would give -3.
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(2.9), 2);
}

TEST(FloatToStrFixed, RoundsToFifteenSignificantDigitsFirst)
{
    // binary noise beyond 15 digits never reaches the text
    EXPECT_EQ(FloatToStrFixed(0.1 + 0.2, 15, 15, '.'), "0.300000000000000");
    EXPECT_EQ(FloatToStrFixed(123.456, 15, 15, '.'), "123.456000000000000");
    EXPECT_EQ(FloatToStrFixed(2.5, 0, 15, '.'), "3"); // decimal rounding is half up
    EXPECT_EQ(FloatToStrFixed(0.996, 2, 15, '.'), "1.00");
    EXPECT_EQ(FloatToStrFixed(999.96, 1, 15, '.'), "1000.0");
    // A value that rounds to zero loses its minus sign; "-0.00" must not appear.
    EXPECT_EQ(FloatToStrFixed(-0.001, 2, 15, '.'), "0.00");
    EXPECT_EQ(FloatToStrFixed(-1.25, 1, 15, ','), "-1,3");
    EXPECT_EQ(FloatToStrFixed(0.0, 3, 15, '.'), "0.000");
    EXPECT_EQ(FloatToStrFixed(1e-20, 3, 15, '.'), "0.000");
    EXPECT_EQ(FloatToStrFixed(1234567.0, 0, 15, '.'), "1234567");
}

TEST(FloatToStrGeneral, ShortestOfFixedAndScientific)
{
    // Small values turn scientific between 0.00001 and 0.000001. Large ones do so once their
    // integer part needs more than the 15 digits asked for: 123456789012345 stays fixed, one digit
    // more does not.
    struct Case
    {
        double In;
        const char* Out;
    } cases[] = {{1.5, "1.5"},   {3.0, "3"},       {0.1 + 0.2, "0.3"}, {0.00001, "0.00001"},
                 {0.000001, "1E-6"}, {1e20, "1E20"}, {-2.25, "-2.25"},   {123456789012345.0, "123456789012345"},
                 {1234567890123456.0, "1.23456789012346E15"}, {0.0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrGeneral(c.In, 15, '.'), c.Out) << c.In;
}

TEST(FormatSettings, GermanByDefaultAndScoped)
{
    // Relies on the default settings, so a test that left others behind would make this one fail.
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    {
        TFormatSettingsScope scope(TFormatSettings::English());
        EXPECT_EQ(FloatToStr(1.5), "1.5");
    }
    EXPECT_EQ(FloatToStr(1.5), "1,5");
}

TEST(Format, Directives)
{
    TFormatSettingsScope scope(TFormatSettings::German());
    // The halves in this list are not exact in binary: 1.005 is stored slightly below its decimal
    // text and gives "1,00", 0.05 slightly above and gives "-0,1" with its sign. For %e the
    // precision counts the significant digits, not the decimals, so %.3e prints "1,20". A negative
    // integer under %x shows as 32 bits.
    struct Case
    {
        std::string Got;
        const char* Want;
    } cases[] = {
        {Format("%d ms", {125}), "125 ms"},
        {Format("%5d|%-5d|%.3d", {42, 42, 7}), "   42|42   |007"},
        {Format("%d", {-12}), "-12"},
        {Format("%x %.4x", {255, 10}), "FF 000A"},
        {Format("%x", {-1}), "FFFFFFFF"},
        {Format("%u", {4000000000u}), "4000000000"},
        {Format("%s - %s", {"a", std::string("b")}), "a - b"},
        {Format("%.2s", {"abcdef"}), "ab"},
        {Format("%.2f", {1.005}), "1,00"},
        {Format("%f", {2.0}), "2,00"},
        {Format("%.1f", {-0.05}), "-0,1"},
        {Format("%n", {1234567.891}), "1.234.567,89"},
        {Format("%e", {1234.5}), "1,23450000000000E+003"},
        {Format("%.3e", {-0.00012}), "-1,20E-004"},
        {Format("%g", {0.25}), "0,25"},
        {Format("%1:s %0:s", {"x", "y"}), "y x"},
        {Format("%*d", {4, 7}), "   7"},
        {Format("100%%", {}), "100%"},
        {Format("Datei %s wird gelesen...", {"a.SYM"}), "Datei a.SYM wird gelesen..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Got, c.Want);
}

TEST(Format, MismatchRaisesConvertError)
{
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    // An integer is not converted for a floating-point directive; callers have to pass 1.0.
    EXPECT_THROW(Format("%f", {1}), EConvertError);
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("abc%", {}), EConvertError);
}

// A width or precision from a report script's format drove the text's length
// without bound: "%100000.100000f" made 200 KB for every cell of a table.
TEST(Format, WidthAndPrecisionAreBounded)
{
    TFormatSettingsScope scope(TFormatSettings::German());
    // decimals past what a double can show are not printed
    struct Case
    {
        std::string Got;
        const char* Want;
    } cases[] = {
        {Format("%.30f", {1.5}), "1,500000000000000000"},
        {Format("%.255n", {1234.5}), "1.234,500000000000000000"},
        {Format("%.18f", {-2.25}), "-2,250000000000000000"},
        {Format("%.2f", {1.005}), "1,00"},
        {Format("%.255s", {"ab"}), "ab"},
        {Format("%.255d", {7}).substr(250), "00007"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Got, c.Want);
    // 255 is the widest field allowed, and 256 below already throws.
    EXPECT_EQ(Format("%255d", {1}).size(), 255u);
    EXPECT_EQ(Format("%-255s|", {"x"}).size(), 256u);
    // a field wider than that is a broken format
    for (const char* f : {"%256d", "%-1000s", "%.256d", "%.100000s", "%100000.100000f", "%99999999999f"})
        EXPECT_THROW(Format(f, {1.0}), EConvertError) << f;
    // A width or precision taken from the arguments by '*' has the same bounds as one written in
    // the format.
    EXPECT_THROW(Format("%*d", {256, 7}), EConvertError);
    EXPECT_THROW(Format("%.*f", {100000, 1.5}), EConvertError);
}

// The separators the program takes from the user's locale: one ASCII
// character or the German default. A decimal point of more than one byte
// (ps_AF: U+066B) gave garbled numbers ("1\xAB" "37").
TEST(FormatSettings, SeparatorsOfALocale)
{
    // The two separators must differ. Where the thousands mark is unusable, it becomes '.' beside
    // a decimal comma and ',' beside a decimal point, as "no grouping" shows.
    struct Case
    {
        const char* Name;
        const char* Decimal;
        const char* Thousands;
        char ExpectedDecimal, ExpectedThousands;
    } cases[] = {
        {"en_US", ".", ",", '.', ','},
        {"de_DE", ",", ".", ',', '.'},
        {"de_CH", ".", "'", '.', '\''},
        {"ps_AF", "\xD9\xAB", "\xD9\xAC", ',', '.'},
        {"fr_FR", ",", "\xE2\x80\xAF", ',', '.'},
        {"no grouping", ".", "", '.', ','},
        {"nothing", "", "", ',', '.'},
        {"null", nullptr, nullptr, ',', '.'},
        {"grouping equal to the decimal point", ",", ",", ',', '.'},
        {"a digit", "1", "2", ',', '.'},
    };
    for (const Case& c : cases)
    {
        const TFormatSettings s = FormatSettingsOfLocale(c.Decimal, c.Thousands);
        EXPECT_EQ(s.DecimalSeparator, c.ExpectedDecimal) << c.Name;
        EXPECT_EQ(s.ThousandSeparator, c.ExpectedThousands) << c.Name;
        EXPECT_EQ(s.ShortDateFormat, TFormatSettings::German().ShortDateFormat) << c.Name;
    }
}

// Taking the locale leaves the C library's own number texts in "C", which
// the core's formatting and every file reader rely on.
// The fixed text by its definition, from the C library's digits: the value
// to `precision` significant digits (correctly rounded), those digits then
// rounded half up at the decimals.
std::string FixedByDefinition(double value, int decimals, int precision)
{
    char buf[64];
    // %e prints one digit before the point, hence precision - 1. The sign is left out here and set
    // at the end, once it is known whether the result is zero.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    std::string digits;
    const char* p = buf;
    // Stops at the 'e', so that p + 1 is where the exponent is read below. The extra 1 there moves
    // the point in front of the first digit: 2.675 is 0.2675 x 10^1.
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    // value = 0.digits x 10^exponent
    const int exponent = value == 0 ? 0 : std::atoi(p + 1) + 1;
    // Zero has no leading digit to place, so its text is made of filled-in zeros alone.
    if (value == 0)
        digits.clear();
    // the digits of value x 10^decimals up to its units, rounded half up
    const int keep = exponent + decimals;
    // For 2.675 with 2 decimals keep is 3. At 15 digits the value reads 2.67500000000000, so "267"
    // is followed by a 5 and becomes 2.68; at 17 digits it reads 2.6749999999999998, is followed
    // by a 4 and stays 2.67.
    std::string units;
    // keep = 0 must pass: 0.5 without decimals has no digit to keep, but its first digit 5 rounds
    // up to 1. Below 0 the value is under a tenth of the last place and gives zero.
    if (keep >= 0)
    {
        units = digits.substr(0, std::min<size_t>(digits.size(), size_t(keep)));
        // Fills up with zeros when more places are wanted than there are digits.
        units.resize(size_t(keep), '0');
        if (size_t(keep) < digits.size() && digits[size_t(keep)] >= '5')
        {
            int i = keep - 1;
            // Carries through trailing nines. 999.96 with one decimal keeps "9999", which turns to
            // "0000" and gets a 1 in front: 1000.0.
            for (; i >= 0 && units[size_t(i)] == '9'; --i)
                units[size_t(i)] = '0';
            if (i < 0)
                units.insert(units.begin(), '1');
            else
                ++units[size_t(i)];
        }
    }
    // Leaves at least one digit before the point: 0.045 at 15 digits and 2 decimals gives "5",
    // padded to "005" and printed as 0.05.
    units.insert(0, size_t(std::max(0, decimals + 1 - int(units.size()))), '0');
    const bool zero = units.find_first_not_of('0') == std::string::npos;
    std::string text = std::signbit(value) && !zero ? "-" : "";
    text += units.substr(0, units.size() - size_t(decimals));
    if (decimals > 0)
        text += "." + units.substr(units.size() - size_t(decimals));
    return text;
}

TEST(FloatToStrFixed, AgreesWithItsDefinitionNearHalvesAndAcrossMagnitudes)
{
    std::vector<double> values = {0.125, 2.675, 1.005, 0.5, 1.5, 2.5, 0.045, 1.45, 999999999.5, 99999999.95,
                                  999999999.4, 1e9, 1e9 - 1, 0.000001, 123456.7895, 5e-10, 0.05, 4.35,
                                  1.0000049999999999, 1.0000050000000001, 12.3449999999999993};
    // halves and their binary neighbours at every number of decimals
    for (int d = 0; d <= 9; ++d)
        for (int k : {0, 1, 7, 12, 99, 1234, 98765})
        {
            const double half = (k + 0.5) / std::pow(10.0, d);
            // The closest doubles on either side of a half show whether the rounding sees the
            // stored value or a blurred one.
            values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)});
        }
    // A fixed seed, so that a failure can be repeated.
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 5000; ++i)
    {
        const double magnitude = std::pow(10.0, std::uniform_int_distribution<int>(-12, 12)(random));
        values.push_back(std::uniform_real_distribution<double>(0, 10)(random) * magnitude);
        // millimetre values as plans hold them
        values.push_back(std::uniform_int_distribution<int>(0, 100000000)(random) * 0.001);
    }
    // Both signs, 0 to 10 decimals and two precisions for each value; the first mismatch ends the
    // test and prints the value with 17 digits, enough to identify the double.
    for (double v : values)
        for (double value : {v, -v})
            for (int decimals = 0; decimals <= 10; ++decimals)
                for (int precision : {15, 17})
                    ASSERT_EQ(FloatToStrFixed(value, decimals, precision, '.'),
                              FixedByDefinition(value, decimals, precision))
                        << std::setprecision(17) << value << " decimals " << decimals << " precision "
                        << precision;
}

TEST(FormatSettings, TakingTheUserLocaleKeepsTheCLibraryInC)
{
    // Puts the former settings back at the end, so the separators of the machine's locale do not
    // reach later tests.
    TFormatSettingsScope pinned(TFormatSettings::German());
    TakeUserLocale();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    // 1.375 is exact in binary and so a true half, rounded up. The comma is passed in, which keeps
    // the result independent of the locale just taken.
    EXPECT_EQ(FloatToStrFixed(1.375, 2, 15, ','), "1,38");
}

