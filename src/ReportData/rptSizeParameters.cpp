/*
 * Turns the size texts of report scripts into numbers and works out their length for a given area.
 * Parse cuts the text into terms with ReadTerm, whose numbers go through ScriptTextToFloat, and
 * folds each term into either the absolute or the percentage part. GetValueIn later joins both
 * parts with the height or width of a context, so one parsed value can be asked again for other
 * areas.
 */
#include "ReportData/rptSizeParameters.h"

#include "ReportData/rptScriptErrors.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"

#include <charconv>
#include <cmath>

namespace sy
{

namespace
{

// The unsigned cast keeps bytes from 0x80 up, such as those of UTF-8 letters, from comparing as
// negative and passing for blanks.
bool IsBlank(char c) noexcept
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string TrimBlanks(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void ConversionFailed(const std::string& text)
{
    throw EConvertError(Format("'%s' ist kein gültiger Gleitkommawert", {text}));
}

} // namespace

double ScriptTextToFloat(const std::string& text)
{
    // from_chars ignores the locale and wants a point, so a comma is changed first where the
    // settings use it: "1,5" gives 1.5, while "1.234,5" becomes "1.234.5" and fails because text
    // is left over.
    std::string t = TrimBlanks(text);
    const char localSep = FormatSettings().DecimalSeparator;
    for (char& c : t)
        if (c == ',' && localSep == ',')
            c = '.';
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars takes a minus but no leading plus.
    if (first < last && *first == '+')
        ++first;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (first == last || ec != std::errc() || ptr != last || !std::isfinite(value))
        ConversionFailed(text);
    return value;
}

double TrptSizeParameter::GetValue() const
{
    return GetValueIn(fContext);
}

// Without a context the percentage is left out. With -1 cm and 100 % on a width of 20 the result
// is -1 + 100 / 100 * 20 = 19.
double TrptSizeParameter::GetValueIn(const TrptSizeContext* context) const noexcept
{
    if (fEmpty)
        return 0.0;
    if (!context)
        return fAbsolute;
    return fAbsolute + fPercent / 100.0 * (fVertical ? context->Height : context->Width);
}

void TrptSizeParameter::SetValue(double value)
{
    fEmpty = false;
    fAbsolute = value;
}

void TrptSizeParameter::Assign(const TrptSizeParameter& source)
{
    fEmpty = source.fEmpty;
    fVertical = source.fVertical;
    fAbsolute = source.fAbsolute;
    fPercent = source.fPercent;
}

TrptSizeParameter::TTerm TrptSizeParameter::ReadTerm(const std::string& text, std::string& rest)
{
    TTerm term;
    const std::string t = TrimBlanks(text);
    size_t p = 0;
    std::string number;
    if (p < t.size())
    {
        const char c = t[p];
        if (c == '+' || c == '-')
        {
            // The sign stays with the number and the operator becomes '+', so "-1cm" adds -1 and
            // no subtraction is needed.
            term.Operator = '+';
            number += c;
            ++p;
        }
        else if (c == '*' || c == '/')
        {
            term.Operator = c;
            ++p;
        }
    }
    while (p < t.size() && (IsDigit(t[p]) || t[p] == ',' || t[p] == '.'))
        number += t[p++];
    while (p < t.size())
    {
        const char c = t[p];
        if (c == ' ' || c == '*' || c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || IsDigit(c))
            break;
        term.Unit += c;
        ++p;
    }
    // No number at all counts 0; a sign alone is a malformed number.
    if (!number.empty())
        term.Number = ScriptTextToFloat(number);
    rest = t.substr(p);
    return term;
}

void TrptSizeParameter::Parse(const std::string& text)
{
    if (TrimBlanks(text).empty())
    {
        fEmpty = true;
        return;
    }
    fEmpty = false;
    // Terms work from left to right without precedence, each on the part its unit selects: on a
    // fresh object "2+3*2" gives 2, 5, then 10.
    auto combine = [&](char op, double number, double old) -> double
    {
        double r;
        if (op == '*')
            r = old * number;
        else if (op == '/')
        {
            if (number == 0.0)
                throw EXMLScriptError("Gleitkommadivision durch Null");
            r = old / number;
        }
        else
            r = old + number;
        // Values beyond the doubles would give infinities that no layout can use.
        if (!std::isfinite(r))
            throw EXMLScriptError(Format("Ungültige Größenangabe \"%s\"", {text}));
        return r;
    };
    std::string rest = text;
    // ReadTerm takes at least one character off a text that is not blank, so the loop ends.
    while (!TrimBlanks(rest).empty())
    {
        std::string next;
        const TTerm term = ReadTerm(rest, next);
        // On a fresh object "100%-1cm+2.5MM" ends as 100 percent and -1 + 0.25 = -0.75 cm.
        if (term.Unit == "%")
            fPercent = combine(term.Operator, term.Number, fPercent);
        else if (term.Unit.empty() || (term.Unit.size() == 2 && (term.Unit[0] == 'c' || term.Unit[0] == 'C') &&
                                       (term.Unit[1] == 'm' || term.Unit[1] == 'M')))
            fAbsolute = combine(term.Operator, term.Number, fAbsolute);
        else if (term.Unit == "MM")
            fAbsolute = combine(term.Operator, term.Number / 10.0, fAbsolute);
        else
            throw EXMLScriptError(Format("Ungültige Einheitsangabe \"%s\"", {term.Unit}));
        rest = std::move(next);
    }
}

} // namespace sy
