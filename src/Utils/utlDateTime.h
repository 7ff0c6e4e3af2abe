#pragma once
// Date-times as the plan files, time stamps and printed texts keep them: a
// double counting days from 30 Dec 1899, the fraction being the time of day.
// FormatDateTime writes them with the pattern letters the printed texts and
// file names use ("dd.mm.yy - hh:nn:ss", "dd-mm-yyyy", "yy-mm-dd").

#include <array>
#include <string>
#include <string_view>

namespace sy
{

struct TDateTimeParts
{
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    // 1 Sunday ... 7 Saturday
    int DayOfWeek = 7;
};

// The names FormatDateTime writes: German, as the program's texts are.
struct TDateTimeNames
{
    std::array<std::string, 12> ShortMonths{"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                            "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
    std::array<std::string, 12> LongMonths{"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                           "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    // Sunday first
    std::array<std::string, 7> ShortDays{"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    std::array<std::string, 7> LongDays{"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                        "Donnerstag", "Freitag", "Samstag"};
};
TDateTimeNames& DateTimeNames();

// Days since 30 Dec 1899 of a proleptic Gregorian date; EConvertError for a
// date that does not exist (month 13, 30 February, year 0 ...).
double EncodeDate(int year, int month, int day);
// The fraction of a day; EConvertError outside 0:00:00.000 to 23:59:59.999.
double EncodeTime(int hour, int minute, int second, int millisecond);
// The parts of a date-time (times before 1899 count backwards in days, the
// time of day forwards, as the stored values do). Values outside the years
// 1 to 9999 are clamped to those years' ends.
TDateTimeParts DecodeDateTime(double dateTime);

// Pattern letters (case-insensitive): d, dd (day), ddd, dddd (day name), m,
// mm (month; after h or hh the minute), mmm, mmmm (month name), yy, yyyy
// (year), h, hh (hour), n, nn (minute), s, ss (second), z, zzz
// (milliseconds), "/" (the date separator), ":" (the time separator); text in single or double quotes
// is copied without the quotes; everything else is copied as it stands.
// Names come from DateTimeNames(), separators from FormatSettings().
std::string FormatDateTime(std::string_view pattern, double dateTime);

} // namespace sy
