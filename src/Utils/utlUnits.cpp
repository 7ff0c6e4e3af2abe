/*
 * Converts lengths, angles and decimal places, and turns number texts into values. The text
 * functions rest on two parsers, one for floating point and one for 32-bit integers, that report
 * failure through their result and write the output argument on success only. The throwing and the
 * range-checking functions call these parsers and add their own answer to a failure. The decimal
 * separator comes from the shared format settings unless the caller passes one.
 */
#include "Utils/utlUnits.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace sy
{

int32_t MetersToTenthMillimeters(double x)
{
    // Lengths come from files: a value beyond the 32-bit range saturates and
    // NaN gives 0 instead of an undefined conversion.
    const double tenths = x * 10000;
    if (std::isnan(tenths))
        return 0;
    // The comparison is made in double, before the cast: 300000 m gives 3e9 tenths and returns
    // 2147483647.
    if (tenths >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (tenths <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(DelphiRound(tenths));
}

double RadToDeg(double x)
{
    return x / (std::numbers::pi / 180);
}

double DegToRad(double x)
{
    return x * (std::numbers::pi / 180);
}

void CartesianToPolar(double x, double y, double& angle, double& length)
{
    angle = std::atan2(y, x);
    length = std::sqrt(x * x + y * y);
}

namespace
{

// The integer part is taken in 64 bits; a value beyond that range (or not
// finite) has no fractional digits to round and is returned as it is.
bool Fits64(double scaled)
{
    // The limit lies just under 2^63, about 9.223e18, so a passing value fits a signed 64-bit
    // integer.
    return std::isfinite(scaled) && std::fabs(scaled) < 9.2e18;
}

} // namespace

double RoundToDigits(int decimals, double x)
{
    const double f = std::pow(10.0, decimals);
    // Half a unit is added away from zero and the rest cut off: -1.125 with 2 decimals gives
    // -112.5 - 0.5 = -113, then -1.13.
    const double scaled = x > 0 ? f * x + 0.5 : f * x - 0.5;
    if (!Fits64(scaled))
        return x;
    return static_cast<double>(Trunc(scaled)) / f;
}

double TruncToDigits(int decimals, double x)
{
    const double f = std::pow(10.0, decimals);
    if (!Fits64(f * x))
        return x;
    return static_cast<double>(Trunc(f * x)) / f;
}

bool TryStrToFloat(const std::string& text, double& value, char decimalSeparator)
{
    if (decimalSeparator == 0)
        decimalSeparator = FormatSettings().DecimalSeparator;
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    std::string s; // normalised to '.' for from_chars
    size_t i = b;
    // The sign is kept apart and applied at the end, because from_chars rejects a leading plus.
    bool negative = false;
    if (i < e && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int digits = 0;
    while (i < e && text[i] >= '0' && text[i] <= '9')
        s += text[i++], ++digits;
    if (i < e && text[i] == decimalSeparator)
    {
        s += '.';
        ++i;
        while (i < e && text[i] >= '0' && text[i] <= '9')
            s += text[i++], ++digits;
    }
    // Digits on both sides of the separator count together: with a comma, "5," and ",5" pass this
    // test, a lone "," does not.
    if (digits == 0)
        return false;
    if (i < e && (text[i] == 'e' || text[i] == 'E'))
    {
        s += 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-'))
            s += text[i++];
        int expDigits = 0;
        while (i < e && text[i] >= '0' && text[i] <= '9')
            s += text[i++], ++expDigits;
        if (expDigits == 0)
            return false;
    }
    if (i != e)
        return false;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // An exponent too large for a double, as in "1e999", fails here and leaves value untouched.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

double StrToFloat(const std::string& text, char decimalSeparator)
{
    double v = 0;
    if (!TryStrToFloat(text, v, decimalSeparator))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}

bool TryStrToInt(const std::string& text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        // The limit is INT32_MAX + 1 so that "-2147483648" gets through; the same digits without
        // the minus fail the range test below. Stopping early also keeps v from overflowing on
        // long digit strings.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool IsFloatTextInRange(const std::string& text, double minimum, double maximum)
{
    double v = 0;
    return TryStrToFloat(text, v) && minimum <= v && v <= maximum;
}

bool IsIntegerTextInRange(const std::string& text, int64_t minimum, int64_t maximum)
{
    int32_t v = 0;
    // The text must fit 32 bits whatever the bounds are: "3000000000" is refused even with a
    // larger maximum.
    return TryStrToInt(text, v) && minimum <= v && v <= maximum;
}

double StrToFloatDot(const std::string& text)
{
    const char sep = FormatSettings().DecimalSeparator;
    std::string s = text;
    if (sep != '.')
    {
        // With a comma as separator "1.5" becomes "1,5". A second '.' stays in the text and makes
        // the conversion throw.
        size_t p = s.find('.');
        if (p != std::string::npos)
            s[p] = sep;
    }
    return StrToFloat(s, sep);
}

} // namespace sy
