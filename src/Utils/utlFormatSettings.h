#pragma once
// The one set of number and date format settings of the process. German by
// default (decimal comma); the program takes the user's locale at start and
// tests pin what they need with TFormatSettingsScope.

#include <string>

namespace sy
{

struct TFormatSettings
{
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '.';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd.mm.yyyy";
    std::string LongDateFormat = "dddd, d. mmmm yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";

    static TFormatSettings German();
    static TFormatSettings English();
};

// The process-wide settings (UI thread only).
TFormatSettings& FormatSettings();

// The German settings with the separators of a locale's numeric conventions
// (as localeconv gives them): its decimal separator when that is a single
// ASCII character, else ','; its thousand separator when that is a single
// ASCII character other than the decimal separator, else whichever of '.'
// and ',' the decimal separator is not.
TFormatSettings FormatSettingsOfLocale(const char* decimalPoint, const char* thousandsSeparator);

// Program start: takes the separators of the user's locale (LC_NUMERIC,
// LC_ALL, LANG) into the process-wide settings; the "C" and "POSIX" locales
// name no choice and keep the German ones. The C library's own numeric
// conventions are set back to "C" afterwards, so that number texts of
// files and of the C library never depend on the user's locale.
void TakeUserLocale();

// Replaces the process-wide settings for the lifetime of the scope.
class TFormatSettingsScope
{
public:
    explicit TFormatSettingsScope(const TFormatSettings& settings);
    ~TFormatSettingsScope();
    TFormatSettingsScope(const TFormatSettingsScope&) = delete;
    TFormatSettingsScope& operator=(const TFormatSettingsScope&) = delete;

private:
    TFormatSettings fSaved;
};

} // namespace sy
