/*
 * Keeps one settings object for the process, which callers read and change through a reference. At
 * program start only the two number separators are taken from the user's locale; the date and time
 * formats stay as they were. A scope object copies the settings and puts them back when it ends,
 * so nested scopes must end in reverse order.
 */
#include "Utils/utlFormatSettings.h"

#include <clocale>
#include <cstring>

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

namespace
{
bool IsSingleAscii(const char* text)
{
    // Digits and signs are refused because they could not be told from the number itself.
    return text != nullptr && text[0] != 0 && text[1] == 0 && static_cast<unsigned char>(text[0]) < 0x80 &&
           !(text[0] >= '0' && text[0] <= '9') && text[0] != '-' && text[0] != '+';
}
} // namespace

TFormatSettings FormatSettingsOfLocale(const char* decimalPoint, const char* thousandsSeparator)
{
    TFormatSettings s = TFormatSettings::German();
    s.DecimalSeparator = IsSingleAscii(decimalPoint) ? decimalPoint[0] : ',';
    // An empty or multi-byte separator, such as a UTF-8 no-break space, fails the test and is
    // replaced by the fallback.
    if (IsSingleAscii(thousandsSeparator) && thousandsSeparator[0] != s.DecimalSeparator)
        s.ThousandSeparator = thousandsSeparator[0];
    else
        s.ThousandSeparator = s.DecimalSeparator == '.' ? ',' : '.';
    return s;
}

void TakeUserLocale()
{
    // Null means the locale could not be set; the settings then stay unchanged.
    const char* name = std::setlocale(LC_NUMERIC, "");
    if (name != nullptr && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0 &&
        std::strncmp(name, "C.", 2) != 0)
    {
        // These strings may be overwritten by a later setlocale, so they are used before the reset
        // below.
        const std::lconv* conventions = std::localeconv();
        const TFormatSettings taken = FormatSettingsOfLocale(conventions->decimal_point, conventions->thousands_sep);
        FormatSettings().DecimalSeparator = taken.DecimalSeparator;
        FormatSettings().ThousandSeparator = taken.ThousandSeparator;
    }
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace sy
