/*
 * Turns numbers into text and fills format strings. A double is either scaled to a whole number
 * and split into integer part and decimals, or taken apart into decimal digits and an exponent,
 * which are then rounded and laid out as fixed, scientific or general text. Format walks its
 * format string once, with one cursor into the arguments that directives and "*" both advance.
 * Separators are read from the process-wide settings at each call unless the caller passes one.
 */
#include "Utils/utlFormat.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sy
{

// Half to even comes from the default floating-point rounding mode, which nearbyint follows;
// another mode would change the results. The rounded value must fit int64_t, as the cast is
// undefined for NaN, infinities and larger magnitudes.
int64_t DelphiRound(double value)
{
    return static_cast<int64_t>(std::nearbyint(value));
}

int64_t Trunc(double value)
{
    return static_cast<int64_t>(std::trunc(value));
}

namespace
{

// value = 0.Digits x 10^Exponent; Digits has no leading or trailing zeros and
// is empty for zero.
struct TDecimal
{
    // Taken from the sign bit, so it is also set for -0.0; the text functions ignore it when
    // Digits is empty.
    bool Negative = false;
    std::string Digits;
    // Counts from a point before the first digit: 1234.5 is "12345" with 4, and 0.00125 is "125"
    // with -2.
    int Exponent = 0;
};

// Zero and non-finite values both come back with empty Digits, so callers have to sort out NaN and
// infinities first. Precision is clamped to 1..17; 17 significant digits are enough to tell any
// two doubles apart.
TDecimal ToDecimal(double value, int precision)
{
    TDecimal d;
    d.Negative = std::signbit(value);
    if (value == 0 || !std::isfinite(value))
        return d;
    if (precision < 1)
        precision = 1;
    if (precision > 17)
        precision = 17;
    // to_chars writes what "%.*e" writes, many times faster (every number a
    // report table shows comes through here)
    char buf[64];
    // Scientific form has one digit before the point, hence precision - 1 after it. One byte of
    // the buffer is held back for the terminator that atoi needs.
    const auto written = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value),
                                       std::chars_format::scientific, precision - 1);
    *written.ptr = '\0';
    const char* e = buf;
    while (*e != 'e')
        ++e;
    // digits only: the C library's decimal point may be any text
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits.push_back(*p);
    // The added 1 moves the point in front of the first digit: 1234.5 is written as 1.2345e+03 and
    // gets the exponent 4.
    d.Exponent = std::atoi(e + 1) + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

// Rounds half up so that at most `keep` digits remain.
void RoundDigits(TDecimal& d, int keep)
{
    // The first digit lies at least two places beyond the last one kept, so the value rounds to
    // zero: 0.004 at one decimal has Exponent -2 and keep -1. With keep 0 the first digit still
    // decides, and "6" with Exponent -1 becomes 0.1.
    if (keep < 0)
    {
        d.Digits.clear();
        return;
    }
    if (static_cast<int>(d.Digits.size()) <= keep)
        return;
    // Has to be read before resize cuts this digit off.
    bool up = d.Digits[keep] >= '5';
    d.Digits.resize(keep);
    if (up)
    {
        int i = keep - 1;
        while (i >= 0 && d.Digits[i] == '9')
            d.Digits[i--] = '0';
        if (i < 0)
        {
            // The carry ran through every kept digit. 9.99 to one decimal keeps "99", turns it
            // into "00", and the new leading 1 with Exponent 2 makes it 10.
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
        else
            ++d.Digits[i];
    }
    // Restores the rule that Digits has no trailing zeros; FixedText also recognises a value
    // rounded to zero by its empty Digits.
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
}

// Places outside the stored digits read as zero. This brings back trimmed trailing zeros and
// supplies those after the point: for 0.05, with Exponent -1, the decimals are read at places -1
// and 0, giving "05".
char DigitAt(const TDecimal& d, int position)
{
    return position >= 0 && position < static_cast<int>(d.Digits.size()) ? d.Digits[position] : '0';
}

std::string NonFinite(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// The fixed text's integer digits and decimals of a value whose scaled
// magnitude |value| x 10^decimals is below 10^9 and not near a half: the
// decimal expansion to `precision` (at least 15) significant digits then
// lies so close to the scaled value (within 10^-5) that rounding it half up
// at the decimals rounds the scaled value to its nearest integer. Answers
// false where the digits must be made the long way.
bool QuickFixedDigits(double value, int decimals, int precision, bool& negative, std::string& intPart,
                      std::string& decimalDigits)
{
    constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (precision < 15 || decimals < 0 || decimals > 9)
        return false;
    const double scaled = std::fabs(value) * kPowers[decimals];
    if (!(scaled < 1e9))
        return false;
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // Close to a half, the error of the multiplication could tip the result, so the decimal digits
    // decide. 2.675 at two decimals scales to about 267.5 and goes the long way, where 15 digits
    // give 2.68 but 17 digits (2.6749999999999998) give 2.67.
    if (std::fabs(fraction - 0.5) <= 1e-5)
        return false;
    const auto n = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    const auto unit = static_cast<uint64_t>(kPowers[decimals]);
    // A negative value that rounds to zero loses its sign: -0.001 at two decimals is 0.00.
    negative = std::signbit(value) && n != 0;
    intPart = std::to_string(n / unit);
    decimalDigits.clear();
    if (decimals > 0)
    {
        decimalDigits = std::to_string(n % unit);
        // The remainder has lost its leading zeros. For 2.05 at two decimals n is 205, the
        // remainder 5, and one zero in front makes it "05".
        decimalDigits.insert(0, static_cast<size_t>(decimals) - decimalDigits.size(), '0');
    }
    return true;
}

std::string FixedText(double value, int decimals, int precision, char decSep, char thousandSep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    bool negative = false;
    std::string intPart;
    std::string decimalDigits;
    // every number a report table shows as "%.nf" comes through here: most
    // take the short way
    if (!QuickFixedDigits(value, decimals, precision, negative, intPart, decimalDigits))
    {
        TDecimal d = ToDecimal(value, precision);
        // The digits to keep are those before the point plus the decimals: 1234.5678 has Exponent
        // 4, so two decimals keep six digits.
        RoundDigits(d, d.Exponent + decimals);
        if (d.Digits.empty() || d.Exponent <= 0)
            intPart.assign(1, '0');
        else
            for (int i = 0; i < d.Exponent; ++i)
                intPart.push_back(DigitAt(d, i));
        for (int i = 0; i < decimals; ++i)
            decimalDigits.push_back(d.Digits.empty() ? '0' : DigitAt(d, d.Exponent + i));
        // Evaluated after rounding, so that here too a value rounded to zero shows no minus sign.
        negative = d.Negative && !d.Digits.empty();
    }
    if (thousandSep != 0)
    {
        std::string grouped;
        int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i)
        {
            // Counts from the right end: in 1234567 the separator goes in where six and three
            // digits remain, giving 1.234.567 with the German settings.
            if (i > 0 && (n - i) % 3 == 0)
                grouped.push_back(thousandSep);
            grouped.push_back(intPart[i]);
        }
        intPart = std::move(grouped);
    }
    std::string text;
    text.reserve(intPart.size() + decimalDigits.size() + 2);
    if (negative)
        text.push_back('-');
    text += intPart;
    if (decimals > 0)
    {
        text.push_back(decSep);
        text += decimalDigits;
    }
    return text;
}

// The sign stands outside the padding, so 5 with three digits and a plus sign is E+005 and -5 is
// E-005. With minDigits 0 nothing is padded.
std::string ExponentText(int exponent, int minDigits, bool plusSign)
{
    std::string text = "E";
    if (exponent < 0)
        text.push_back('-');
    else if (plusSign)
        text.push_back('+');
    std::string digits = std::to_string(std::abs(exponent));
    while (static_cast<int>(digits.size()) < minDigits)
        digits.insert(digits.begin(), '0');
    return text + digits;
}

std::string ScientificText(double value, int precision, int expDigits, char decSep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    // Rounding to the digits shown is done by ToDecimal; DigitAt then fills trimmed places with
    // zeros. 1234.5 with precision 3 and a comma gives 1,23E+003.
    TDecimal d = ToDecimal(value, precision);
    std::string text;
    if (d.Negative && !d.Digits.empty())
        text.push_back('-');
    text.push_back(DigitAt(d, 0));
    if (precision > 1)
    {
        text.push_back(decSep);
        for (int i = 1; i < precision; ++i)
            text.push_back(DigitAt(d, i));
    }
    // The point now stands after the first digit, so the exponent is one less than in TDecimal;
    // zero has no digits and gets exponent 0.
    return text + ExponentText(d.Digits.empty() ? 0 : d.Exponent - 1, expDigits, true);
}

std::string GeneralText(double value, int precision, int expDigits, char decSep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    // A precision out of range means 15 here, whereas ToDecimal would clamp it to the nearest
    // limit.
    if (precision < 1 || precision > 17)
        precision = 15;
    TDecimal d = ToDecimal(value, precision);
    if (d.Digits.empty())
        return "0";
    std::string text;
    if (d.Negative)
        text.push_back('-');
    const int n = static_cast<int>(d.Digits.size());
    // Fixed form is used while the integer digits fit the precision and the value is not too
    // small. At precision 15, 1E14 has Exponent 15 and is written out, while 1E15 has 16 and goes
    // scientific.
    if (d.Exponent <= precision && std::fabs(value) >= 0.00001)
    {
        if (d.Exponent <= 0)
        {
            text += "0";
            text.push_back(decSep);
            // A negative Exponent is the number of zeros between the separator and the first
            // digit: 0.00125 has -2 and gets two.
            text.append(-d.Exponent, '0');
            text += d.Digits;
        }
        else
        {
            for (int i = 0; i < d.Exponent; ++i)
                text.push_back(DigitAt(d, i));
            if (n > d.Exponent)
            {
                text.push_back(decSep);
                text += d.Digits.substr(d.Exponent);
            }
        }
        return text;
    }
    text.push_back(d.Digits[0]);
    if (n > 1)
    {
        text.push_back(decSep);
        text += d.Digits.substr(1);
    }
    return text + ExponentText(d.Exponent - 1, expDigits, false);
}

// The widest field and the longest precision a directive may ask for: more
// than a printed line holds is a broken format, not a wish (a report
// script's format would otherwise make texts of any length per cell).
constexpr int kMaxFormatField = 255;
// Fixed-point decimals beyond these are digits a double does not have.
constexpr int kMaxFixedDecimals = 18;

[[noreturn]] void BadFormat(std::string_view format)
{
    throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// A text wider than the field is never cut. A width of -1, meaning none was given, makes fill
// negative and adds nothing.
void Pad(std::string& out, const std::string& text, int width, bool left)
{
    int fill = width - static_cast<int>(text.size());
    if (fill > 0 && !left)
        out.append(fill, ' ');
    out += text;
    if (fill > 0 && left)
        out.append(fill, ' ');
}

} // namespace

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}

std::string IntToHex(uint64_t value, int digits)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value));
    std::string text(buf);
    while (static_cast<int>(text.size()) < digits)
        text.insert(text.begin(), '0');
    return text;
}

std::string FloatToStrFixed(double value, int decimals, int precision, char decimalSeparator)
{
    // A separator of 0 stands for the one in the current settings.
    char sep = decimalSeparator ? decimalSeparator : FormatSettings().DecimalSeparator;
    return FixedText(value, decimals < 0 ? 0 : decimals, precision, sep, 0);
}

std::string FloatToStrGeneral(double value, int precision, char decimalSeparator)
{
    char sep = decimalSeparator ? decimalSeparator : FormatSettings().DecimalSeparator;
    // The 0 leaves the exponent unpadded, so 1E20 stays as it is here, while the g directive of
    // Format writes 1E020.
    return GeneralText(value, precision, 0, sep);
}

std::string FloatToStr(double value)
{
    return FloatToStrGeneral(value, 15, 0);
}

std::string TrimFractionZeros(std::string text, char decimalSeparator)
{
    // Without this test "100" would shrink to "1". With a separator present the loop stops there
    // at the latest, so the zeros of "100,00" before it survive.
    if (text.find(decimalSeparator) == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == decimalSeparator)
        text.pop_back();
    return text;
}

std::string Format(std::string_view format, std::initializer_list<FormatArg> args)
{
    const FormatArg* argv = args.begin();
    const size_t argc = args.size();
    // The argument the next directive or "*" will take; an explicit index moves it.
    size_t next = 0;
    std::string out;
    const TFormatSettings& fs = FormatSettings();

    // Serves "*" only. An argument that is absent or not an integer raises EConvertError.
    auto takeInt = [&](size_t index) -> int64_t {
        if (index >= argc)
            BadFormat(format);
        if (auto* i = std::get_if<int64_t>(&argv[index].Value))
            return *i;
        if (auto* u = std::get_if<uint64_t>(&argv[index].Value))
            return static_cast<int64_t>(*u);
        BadFormat(format);
    };

    for (size_t i = 0; i < format.size(); ++i)
    {
        char c = format[i];
        if (c != '%')
        {
            out.push_back(c);
            continue;
        }
        if (++i >= format.size())
            BadFormat(format);
        if (format[i] == '%')
        {
            out.push_back('%');
            continue;
        }
        // optional "index:"
        size_t j = i;
        // A first number can be an index or a width, and only the colon after it tells: "%2:8d"
        // selects argument 2 with width 8, while "%8d" is just a width.
        int number = -1;
        auto readNumber = [&]() -> int {
            if (j < format.size() && format[j] == '*')
            {
                ++j;
                const int64_t v = takeInt(next++);
                if (v > kMaxFormatField)
                    BadFormat(format);
                return static_cast<int>(v);
            }
            if (j >= format.size() || format[j] < '0' || format[j] > '9')
                return -1;
            int v = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            {
                v = v * 10 + (format[j++] - '0');
                // Checked after every digit, so v is at most 255 before the next multiplication
                // and cannot overflow, however long the number is.
                if (v > kMaxFormatField)
                    BadFormat(format);
            }
            return v;
        };
        number = readNumber();
        if (j < format.size() && format[j] == ':')
        {
            if (number < 0)
                number = 0;
            // Later directives carry on from here: "%1:s %s" prints arguments 1 and 2, counted
            // from 0. "%:s" selects argument 0.
            next = static_cast<size_t>(number);
            ++j;
            number = -1;
        }
        bool left = false;
        int width = number;
        // When the first number was already the width, neither a minus sign nor a second number is
        // looked for.
        if (width < 0)
        {
            if (j < format.size() && format[j] == '-')
            {
                left = true;
                ++j;
            }
            width = readNumber();
        }
        int precision = -1;
        if (j < format.size() && format[j] == '.')
        {
            ++j;
            precision = readNumber();
            // A point without a number counts as precision 0, not as the default.
            if (precision < 0)
                precision = 0;
        }
        if (j >= format.size())
            BadFormat(format);
        // Setting this bit folds upper-case letters to lower case, so "%D" works as "%d".
        char type = static_cast<char>(format[j] | 0x20);
        // Leaves the outer loop on the type letter, which its own ++i then steps over.
        i = j;
        // Comes after width and precision, since each "*" there has used up an argument.
        if (next >= argc)
            BadFormat(format);
        const TFormatArg& arg = argv[next++].Value;
        std::string text;
        switch (type)
        {
        case 'd':
        case 'u':
        case 'x':
        {
            // For u and x a signed argument counts with its low 32 bits: -1 gives 4294967295 and
            // FFFFFFFF. Unsigned arguments keep all 64 bits.
            uint64_t magnitude;
            bool negative = false;
            if (auto* v = std::get_if<int64_t>(&arg))
            {
                if (type == 'd' && *v < 0)
                {
                    negative = true;
                    // Negating in unsigned arithmetic also works for the smallest int64_t, whose
                    // positive counterpart the signed type cannot hold.
                    magnitude = 0 - static_cast<uint64_t>(*v);
                }
                else
                    magnitude = type == 'd' ? static_cast<uint64_t>(*v)
                                            : static_cast<uint64_t>(static_cast<uint32_t>(*v));
            }
            else if (auto* u = std::get_if<uint64_t>(&arg))
                magnitude = *u;
            else
                BadFormat(format);
            std::string digits = type == 'x' ? IntToHex(magnitude, 0) : std::to_string(magnitude);
            // The zeros go in before the sign is added, so "%.5d" of -42 gives -00042.
            while (precision > static_cast<int>(digits.size()))
                digits.insert(digits.begin(), '0');
            text = negative ? "-" + digits : digits;
            break;
        }
        case 's':
        {
            auto* s = std::get_if<std::string>(&arg);
            if (!s)
                BadFormat(format);
            text = precision >= 0 && precision < static_cast<int>(s->size()) ? s->substr(0, precision) : *s;
            break;
        }
        case 'f':
        case 'n':
        case 'e':
        case 'g':
        {
            // Integers are not converted: "%f" with an int argument raises EConvertError.
            double v;
            if (auto* d = std::get_if<double>(&arg))
                v = *d;
            else
                BadFormat(format);
            // no more decimals than a double can show
            const int decimals = precision < 0 ? 2 : std::min(precision, kMaxFixedDecimals);
            // Fixed texts are made from 17 digits here, against the default of 15 in
            // FloatToStrFixed, so values near a half can differ: 2.675 is 2.67 with "%.2f" and
            // 2.68 there.
            if (type == 'f')
                text = FixedText(v, decimals, 17, fs.DecimalSeparator, 0);
            else if (type == 'n')
                text = FixedText(v, decimals, 17, fs.DecimalSeparator, fs.ThousandSeparator);
            else if (type == 'e')
                text = ScientificText(v, precision < 0 || precision > 17 ? 15 : std::max(precision, 1), 3,
                                      fs.DecimalSeparator);
            else
                text = GeneralText(v, precision < 0 ? 15 : precision, 3, fs.DecimalSeparator);
            break;
        }
        case 'p':
        {
            auto* p = std::get_if<const void*>(&arg);
            if (!p)
                BadFormat(format);
            text = IntToHex(reinterpret_cast<uintptr_t>(*p), 8);
            break;
        }
        default:
            BadFormat(format);
        }
        Pad(out, text, width, left);
    }
    return out;
}

} // namespace sy
