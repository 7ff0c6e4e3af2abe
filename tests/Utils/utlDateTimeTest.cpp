/*
 * Pins down date values held as a double: the whole part counts days from 30 December 1899, the
 * fraction is the time of day. EncodeDate and EncodeTime make the two parts, which the tests add
 * up; DecodeDateTime takes the sum apart and FormatDateTime prints it by a pattern. Encoding
 * throws EConvertError for impossible parts, while decoding has to cope with any double.
 * Separators come from the format settings in force, so the pattern test sets them first.
 */
#include "Utils/utlAssert.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sy;

TEST(utlDateTime, DatesCountDaysFromTheEndOf1899)
{
    // The step around February 1900 shows the leap rule: 1 January is day 2, and 31 + 28 days
    // later 1 March is day 61, not 62.
    const struct
    {
        int Y, M, D;
        double Days;
    } cases[] = {
        {1899, 12, 30, 0},  {1899, 12, 31, 1},   {1900, 1, 1, 2},     {1900, 3, 1, 61}, // 1900 is no leap year
        {1970, 1, 1, 25569}, {2000, 2, 29, 36585}, {2026, 12, 12, 46368}, {1899, 12, 29, -1},
        {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Days) << c.Y << "-" << c.M << "-" << c.D;
        const TDateTimeParts p = DecodeDateTime(c.Days);
        EXPECT_EQ(p.Year, c.Y);
        EXPECT_EQ(p.Month, c.M);
        EXPECT_EQ(p.Day, c.D);
    }
    // Weekdays run from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(DecodeDateTime(EncodeDate(2026, 12, 12)).DayOfWeek, 7) << "a Saturday";
    EXPECT_EQ(DecodeDateTime(EncodeDate(1899, 12, 31)).DayOfWeek, 1) << "a Sunday";
}

TEST(utlDateTime, ImpossibleDatesAndTimesAreRefused)
{
    const int dates[][3] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {0, 1, 1}, {10000, 1, 1}};
    for (const auto& d : dates)
        EXPECT_THROW(EncodeDate(d[0], d[1], d[2]), EConvertError) << d[0] << "-" << d[1] << "-" << d[2];
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
}

// Stored stamps may hold anything; decoding never leaves the calendar.
TEST(utlDateTime, DamagedValuesDecodeInsideTheCalendar)
{
    // The last two lie just outside the calendar, whose ends are day -693593 and day 2958465.
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300, 3e6, -7e5};
    for (double v : values)
    {
        const TDateTimeParts p = DecodeDateTime(v);
        EXPECT_GE(p.Year, 1) << v;
        EXPECT_LE(p.Year, 9999) << v;
        EXPECT_FALSE(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", v).empty());
    }
    // before 1899 the day counts back, the time of day forwards
    const TDateTimeParts p = DecodeDateTime(-1.25);
    // The whole part -1 is 29 December 1899, and the fraction 0.25 is added to that day as 6
    // hours, not taken off it.
    EXPECT_EQ(p.Day, 29);
    EXPECT_EQ(p.Hour, 6);
}

TEST(utlDateTime, PatternsOfPrintedTextsAndFileNames)
{
    TFormatSettingsScope german(TFormatSettings::German());
    // Day, month, hour, minute and second have one digit, so "dd" and "d" must give different
    // texts.
    const double t = EncodeDate(2026, 3, 7) + EncodeTime(9, 5, 4, 30);
    const struct
    {
        const char* Pattern;
        const char* Text;
    } cases[] = {
        {"dd.mm.yy - hh:nn:ss", "07.03.26 - 09:05:04"},
        {"dd-mm-yyyy", "07-03-2026"},
        {"yy-mm-dd", "26-03-07"},
        {"d.m.yyyy h:n:s", "7.3.2026 9:5:4"},
        {"hh:mm", "09:05"}, // m after h is the minute
        {"ddd, dddd", "Sa, Samstag"},
        {"mmm mmmm", "Mrz März"},
        {"zzz z", "030 30"},
        {"dd/mm/yyyy", "07.03.2026"},
        {"'Stand:' dd.mm.yyyy", "Stand: 07.03.2026"},
        {"\"hh\" hh", "hh 09"},
        {"yyyy-mm-dd hh:nn:ss", "2026-03-07 09:05:04"},
        {"DD.MM.YYYY", "07.03.2026"},
        {"x", "x"},
        {"'open", "open"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.Pattern, t), c.Text) << c.Pattern;
    // This scope lies inside the German one, which is still open, and ends before it.
    TFormatSettingsScope english(TFormatSettings::English());
    EXPECT_EQ(FormatDateTime("dd/mm/yy hh:nn", t), "07/03/26 09:05") << "separators follow the settings";
}
