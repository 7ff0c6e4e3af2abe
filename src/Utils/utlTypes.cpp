/*
 * Converts logicals and literal texts to values and back to stored numbers. The number parsers
 * check the shape of the text first, then let std::from_chars convert it and insist that it
 * consumes everything. They write the output only on success, so a caller's default survives a
 * failure; TryParseQuotedString instead empties its output at the start.
 */
#include "Utils/utlTypes.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sy
{

bool LogicalIsTrue(TLogical value) noexcept
{
    return value == TLogical::True;
}

int LogicalToInt(TLogical value) noexcept
{
    // A plain cast would not do, as True is 0 in the enum but 1 here. Byte values outside the enum
    // count as undefined.
    switch (value)
    {
    case TLogical::True:
        return 1;
    case TLogical::False:
        return -1;
    default:
        return 0;
    }
}

TLogical IntToLogical(int value) noexcept
{
    if (value > 0)
        return TLogical::True;
    if (value < 0)
        return TLogical::False;
    return TLogical::Undefined;
}

bool IsDigitChar(char c) noexcept
{
    return c >= '0' && c <= '9';
}

namespace
{

bool IsSign(char c) noexcept
{
    return c == '+' || c == '-';
}

// Returns i unchanged when no digit stands there, which TryParseFloat uses to notice a missing
// exponent.
size_t SkipDigits(std::string_view text, size_t i) noexcept
{
    while (i < text.size() && IsDigitChar(text[i]))
        ++i;
    return i;
}

} // namespace

bool IsIntegerLiteral(std::string_view text) noexcept
{
    if (text.empty())
        return false;
    // Keeps out a lone sign, which the scan below would accept because no digits are left to
    // check.
    if (text.size() == 1)
        return IsDigitChar(text[0]);
    size_t i = IsSign(text[0]) ? 1 : 0;
    return SkipDigits(text, i) == text.size();
}

bool IsFloatLiteral(std::string_view text) noexcept
{
    if (text.empty())
        return false;
    if (text.size() == 1)
        return IsDigitChar(text[0]);
    size_t i = IsSign(text[0]) ? 1 : 0;
    i = SkipDigits(text, i);
    if (i < text.size() && text[i] == '.')
        i = SkipDigits(text, i + 1);
    // Beyond this test i lies inside the text, so text[i] may be read.
    if (i == text.size())
        return true;
    if (text[i] != 'e' && text[i] != 'E')
        return false;
    ++i;
    if (i < text.size() && IsSign(text[i]))
        ++i;
    return SkipDigits(text, i) == text.size();
}

bool TryParseInteger(std::string_view text, int32_t& value) noexcept
{
    if (!IsIntegerLiteral(text))
        return false;
    // std::from_chars takes a leading minus but no plus.
    if (text[0] == '+')
        text.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Catches literals that are well-formed but too large, such as 2147483648.
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    value = v;
    return true;
}

bool TryParseFloat(std::string_view text, double& value) noexcept
{
    if (!IsFloatLiteral(text))
        return false;
    // The conversion below never looks at the process's format settings, so
    // the decimal separator needs no switching.
    size_t i = IsSign(text[0]) ? 1 : 0;
    size_t intEnd = SkipDigits(text, i);
    // For "-.5e3" the integer part has 0 digits and the fraction 1, so it passes; "-." counts 0
    // and fails.
    size_t mantissaDigits = intEnd - i;
    size_t pos = intEnd;
    if (pos < text.size() && text[pos] == '.')
    {
        size_t fracEnd = SkipDigits(text, pos + 1);
        mantissaDigits += fracEnd - (pos + 1);
        pos = fracEnd;
    }
    if (mantissaDigits == 0)
        return false;
    if (pos < text.size())
    {
        // exponent: needs at least one digit
        size_t e = pos + 1;
        if (e < text.size() && IsSign(text[e]))
            ++e;
        // In "1e+" e ends up at 3, the end of the text, and no digit follows, so it fails.
        if (SkipDigits(text, e) == e)
            return false;
    }
    std::string_view body = text[0] == '+' ? text.substr(1) : text;
    double v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TryParseBoolean(std::string_view text, std::string_view trueWord, std::string_view falseWord,
                     bool& value) noexcept
{
    // Tested first, so true wins if both words are equal.
    if (text == trueWord)
    {
        value = true;
        return true;
    }
    if (text == falseWord)
    {
        value = false;
        return true;
    }
    return false;
}

bool TryParseChar(std::string_view text, char& value) noexcept
{
    if (text.size() != 1)
        return false;
    value = text[0];
    return true;
}

bool TryParseQuotedString(std::string_view text, std::string& value)
{
    value.clear();
    // The size test stops a single quote from serving as both ends; two quotes alone give an empty
    // value and true.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    value.assign(text.substr(1, text.size() - 2));
    return true;
}

} // namespace sy
