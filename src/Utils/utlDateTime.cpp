/*
 * Converts calendar dates and times to and from a double that counts days, and writes such a
 * double as text. Both directions go through a whole day number counted from 1 Jan 0001: encoding
 * subtracts kDayZero from it, decoding adds it back and splits the sum into year, month and day.
 * FormatDateTime decodes its value once and then walks the pattern from left to right, taking
 * names from the shared DateTimeNames() object and separators from FormatSettings().
 */
#include "Utils/utlDateTime.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormatSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace sy
{

namespace
{

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, as it indexes the table unchecked.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1 Jan 0001 (day 0) of a Gregorian date.
int64_t DayNumber(int year, int month, int day)
{
    const int64_t y = year - 1;
    // The divisions count the leap days of the full years before this one; the current year's own
    // leap day comes in through DaysInMonth.
    int64_t n = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        n += DaysInMonth(year, m);
    return n + day - 1;
}

// Days of 30 Dec 1899 counted from 1 Jan 0001.
const int64_t kDayZero = DayNumber(1899, 12, 30);
// The first and last day that a date-time can name.
const double kFirstDay = double(DayNumber(1, 1, 1) - kDayZero);
// Must stay below kDayZero, because constants of one source file are initialised in the order they
// are written. The range runs from -693593 to 2958465.
const double kLastDay = double(DayNumber(9999, 12, 31) - kDayZero);

// Inverse of DayNumber for n >= 0.
void DateOfDayNumber(int64_t n, int& year, int& month, int& day)
{
    // 400-year cycles of 146097 days, then centuries, 4-year cycles, years
    int64_t y400 = n / 146097;
    n %= 146097;
    // The last day of a 400-year cycle, n = 146096, divides to 4; the cap keeps it as 31 December
    // of the cycle's last year.
    int64_t y100 = std::min<int64_t>(n / 36524, 3);
    n -= y100 * 36524;
    int64_t y4 = n / 1461;
    n %= 1461;
    // Same cap for the last day of a leap year: 1460 / 365 is 4, yet the day still belongs to the
    // fourth year.
    int64_t y1 = std::min<int64_t>(n / 365, 3);
    n -= y1 * 365;
    year = int(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    month = 1;
    while (n >= DaysInMonth(year, month))
        n -= DaysInMonth(year, month++);
    day = int(n + 1);
}

// Widens only, never cuts: Padded(7, 2) is "07", Padded(2024, 2) stays "2024".
std::string Padded(int value, int width)
{
    std::string digits = std::to_string(value);
    if (int(digits.size()) < width)
        digits.insert(0, size_t(width) - digits.size(), '0');
    return digits;
}

// The length of the run of letter c (either case) starting at i.
size_t RunLength(std::string_view pattern, size_t i)
{
    // The cast matters: tolower is undefined for negative char values, which bytes of UTF-8
    // umlauts can be.
    const char c = char(std::tolower(static_cast<unsigned char>(pattern[i])));
    size_t n = 0;
    while (i + n < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + n])) == c)
        ++n;
    return n;
}

} // namespace

// The returned object is shared and can be changed; a change shows in every later FormatDateTime
// call.
TDateTimeNames& DateTimeNames()
{
    static TDateTimeNames names;
    return names;
}

double EncodeDate(int year, int month, int day)
{
    // The month is tested before DaysInMonth runs, so its table is not read out of range.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw EConvertError("Ungültiges Argument für Datumskodierung");
    return double(DayNumber(year, month, day) - kDayZero);
}

double EncodeTime(int hour, int minute, int second, int millisecond)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw EConvertError("Ungültiges Argument für Zeitkodierung");
    // Milliseconds since midnight over those of a day: 18:00 gives 64800000 / 86400000 = 0.75.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / 86400000.0;
}

TDateTimeParts DecodeDateTime(double dateTime)
{
    TDateTimeParts parts;
    // Comes before the range tests because a NaN would pass both and reach the integer conversion.
    // Infinities also become 0, which is 30 Dec 1899, instead of being clamped.
    if (!std::isfinite(dateTime))
        dateTime = 0;
    if (dateTime < kFirstDay)
        dateTime = kFirstDay;
    // The limit is one day past kLastDay so that times during 31 Dec 9999 are kept.
    if (dateTime >= kLastDay + 1)
        dateTime = kLastDay + 86399999.0 / 86400000.0;
    // the day counts towards zero, the time of day is the fraction's size
    double whole = std::trunc(dateTime);
    // Taking the size of the fraction makes -1.25 day -1 plus 21600000 ms, hence 29 Dec 1899
    // 06:00.
    int64_t ms = std::llround(std::fabs(dateTime - whole) * 86400000.0);
    if (ms >= 86400000)
    {
        // rounded up to the next midnight
        ms = 0;
        whole += dateTime < 0 ? -1 : 1;
    }
    // Not negative after the clamping, as DateOfDayNumber and the weekday remainder require. Day
    // 0.0 gives 693593, and (693593 + 1) % 7 + 1 = 7, a Saturday.
    const int64_t day = int64_t(whole) + kDayZero;
    DateOfDayNumber(day, parts.Year, parts.Month, parts.Day);
    // 1 Jan 0001 was a Monday
    parts.DayOfWeek = int((day + 1) % 7) + 1;
    parts.Hour = int(ms / 3600000);
    parts.Minute = int(ms / 60000 % 60);
    parts.Second = int(ms / 1000 % 60);
    parts.Millisecond = int(ms % 1000);
    return parts;
}

std::string FormatDateTime(std::string_view pattern, double dateTime)
{
    const TDateTimeParts t = DecodeDateTime(dateTime);
    const TFormatSettings& settings = FormatSettings();
    const TDateTimeNames& names = DateTimeNames();
    std::string out;
    // Set by an hour field so that the next m or mm means minutes. An m run or a minute field
    // clears it; separators, quoted text and seconds do not, so "hh:mm dd.mm" writes the minute
    // first and the month second.
    bool afterHour = false;
    size_t i = 0;
    while (i < pattern.size())
    {
        const char c = pattern[i];
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\'' || c == '"')
        {
            const size_t end = pattern.find(c, i + 1);
            // A quote without a partner takes the rest of the pattern as text. The other kind of
            // quote may stand inside and is copied.
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop == pattern.size() ? stop : stop + 1;
            continue;
        }
        const size_t run = std::isalpha(static_cast<unsigned char>(c)) ? RunLength(pattern, i) : 1;
        switch (lower)
        {
        case 'd':
        {
            // Only four letters are used at a time; a fifth d starts a new field and writes the
            // day number.
            const size_t n = std::min<size_t>(run, 4);
            if (n == 1)
                out += std::to_string(t.Day);
            else if (n == 2)
                out += Padded(t.Day, 2);
            else if (n == 3)
                out += names.ShortDays[size_t(t.DayOfWeek - 1)];
            else
                out += names.LongDays[size_t(t.DayOfWeek - 1)];
            i += n;
            continue;
        }
        case 'm':
        {
            const size_t n = std::min<size_t>(run, 4);
            if (afterHour && n <= 2)
                out += n == 1 ? std::to_string(t.Minute) : Padded(t.Minute, 2);
            else if (n == 1)
                out += std::to_string(t.Month);
            else if (n == 2)
                out += Padded(t.Month, 2);
            else if (n == 3)
                out += names.ShortMonths[size_t(t.Month - 1)];
            else
                out += names.LongMonths[size_t(t.Month - 1)];
            afterHour = false;
            i += n;
            continue;
        }
        case 'y':
            // Takes the whole run, unlike the other fields: y and yy give two digits (1905 as
            // "05"), three or more letters give four.
            out += run <= 2 ? Padded(t.Year % 100, 2) : Padded(t.Year, 4);
            i += run;
            continue;
        case 'h':
        {
            const size_t n = std::min<size_t>(run, 2);
            out += n == 1 ? std::to_string(t.Hour) : Padded(t.Hour, 2);
            afterHour = true;
            i += n;
            continue;
        }
        case 'n':
        {
            const size_t n = std::min<size_t>(run, 2);
            out += n == 1 ? std::to_string(t.Minute) : Padded(t.Minute, 2);
            afterHour = false;
            i += n;
            continue;
        }
        case 's':
        {
            const size_t n = std::min<size_t>(run, 2);
            out += n == 1 ? std::to_string(t.Second) : Padded(t.Second, 2);
            i += n;
            continue;
        }
        case 'z':
        {
            // There is no two-letter form: "zz" is read as two single z fields, so 7 ms comes out
            // as "77".
            const size_t n = run >= 3 ? 3 : 1;
            out += n == 1 ? std::to_string(t.Millisecond) : Padded(t.Millisecond, 3);
            i += n;
            continue;
        }
        case '/':
            out += settings.DateSeparator;
            break;
        case ':':
            out += settings.TimeSeparator;
            break;
        default:
            // Other letters are copied run by run, but a field letter inside a word still counts:
            // unquoted "Uhr" at ten o'clock gives "U10r". Words therefore belong in quotes.
            out.append(pattern.substr(i, run));
            i += run;
            continue;
        }
        // Only the two separators arrive here; the other branches have already moved i themselves.
        ++i;
    }
    return out;
}

} // namespace sy
