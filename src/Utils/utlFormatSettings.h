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
