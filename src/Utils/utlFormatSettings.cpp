#include "Utils/utlFormatSettings.h"

namespace sy
{

TFormatSettings TFormatSettings::German()
{
    return TFormatSettings{};
}

TFormatSettings TFormatSettings::English()
{
    TFormatSettings s;
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    s.DateSeparator = '/';
    s.ShortDateFormat = "mm/dd/yyyy";
    s.LongDateFormat = "dddd, mmmm d, yyyy";
    s.ShortTimeFormat = "hh:nn";
    s.LongTimeFormat = "hh:nn:ss";
    return s;
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

TFormatSettingsScope::TFormatSettingsScope(const TFormatSettings& settings) : fSaved(FormatSettings())
{
    FormatSettings() = settings;
}

TFormatSettingsScope::~TFormatSettingsScope()
{
    FormatSettings() = fSaved;
}

} // namespace sy
