/*
 * Turns SQL text holding numbered value markers into SQL with bound parameters.
 * ResolveSqlValueMarkers walks the text once as a small state machine that knows whether it stands
 * in code, a literal, a quoted name or a comment, and treats a marker by that place. The small
 * functions come in pairs that must stay in step: SqlValueMarker writes what the resolver parses,
 * and SqlValueName writes what SqlValueIndex reads back. Text from elsewhere has to pass
 * StripSqlValueMarkers before markers are put in, since the resolver takes any well-formed marker
 * for its own.
 */
#include "Reports/rptSqlTexts.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace sy
{

namespace
{

constexpr char kSqlMarkerOpen = '\x01';
constexpr char kSqlMarkerClose = '\x02';
constexpr char kSqlValuePrefix[] = ":sy_value_";

bool IsSqlDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where a marker can stand in an SQL text.
enum class TSqlPlace : unsigned char
{
    Code,
    Literal,     // '...'
    Quoted,      // "..."
    Backquoted,  // `...`
    Bracketed,   // [...]
    LineComment, // -- ... end of line
    BlockComment // /* ... */
};

// The value as it may stand inside the quotes of that place: the closing
// character doubled (or, in brackets, which know no doubling, left out);
// a NUL, which ends an SQL text, left out.
void AppendQuotedSqlValue(std::string& out, const std::string& value, TSqlPlace place)
{
    // Code and the two comment places would also end up with ']' here; the resolver handles those
    // three itself and calls this for the four quoted places.
    const char closing = place == TSqlPlace::Literal      ? '\''
                         : place == TSqlPlace::Quoted     ? '"'
                         : place == TSqlPlace::Backquoted ? '`'
                                                          : ']';
    for (char c : value)
    {
        if (c == '\0')
            continue;
        if (c == closing)
        {
            if (place == TSqlPlace::Bracketed)
                continue;
            // First half of the doubling; the line below the if adds the second. In a '...'
            // literal O'Neil becomes O''Neil, while in "..." it stays as it is.
            out += c;
        }
        out += c;
    }
}

} // namespace

// The index is zero-based and written in decimal: value 12 becomes \x01, the digits 12, then \x02.
std::string SqlValueMarker(size_t index)
{
    return kSqlMarkerOpen + std::to_string(index) + kSqlMarkerClose;
}

std::string StripSqlValueMarkers(std::string text)
{
    std::erase_if(text, [](char c) { return c == kSqlMarkerOpen || c == kSqlMarkerClose; });
    return text;
}

bool HasSqlValueMarker(const std::string& text) noexcept
{
    // Looks for the opening character alone, so a stray one counts as a marker too.
    return text.find(kSqlMarkerOpen) != std::string::npos;
}

std::string SqlValueName(size_t index)
{
    return kSqlValuePrefix + std::to_string(index + 1);
}

bool SqlValueIndex(const char* name, size_t& index) noexcept
{
    // sizeof counts the terminating NUL of the array, which is not part of the prefix.
    const size_t prefix = sizeof(kSqlValuePrefix) - 1;
    if (!name || std::strncmp(name, kSqlValuePrefix, prefix) != 0)
        return false;
    const char* digits = name + prefix;
    const char* end = digits + std::strlen(digits);
    size_t n = 0;
    const auto [p, ec] = std::from_chars(digits, end, n);
    // Accepts exactly the names SqlValueName can make, so that name and index map one to one:
    // ":sy_value_3" gives index 2, while "0", "03", "3x", no digits and a number too large for
    // size_t are refused. index is left untouched on failure.
    if (ec != std::errc() || p != end || n == 0 || *digits == '0')
        return false;
    index = n - 1;
    return true;
}

TrptValue SqlBoundValue(const std::string& text)
{
    // A lone "-" is not skipped as a sign; it then has no digits and stays text.
    size_t i = text.size() > 1 && text[0] == '-' ? 1 : 0;
    const size_t intStart = i;
    while (i < text.size() && IsSqlDigit(text[i]))
        ++i;
    const size_t intDigits = i - intStart;
    // "0", "12", "-3"; not "012" (a text such as a project number)
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0'))
        return text;
    // Digits to the end of the text: an integer if it fits. "9223372036854775808" is one too large
    // for int64_t, from_chars reports it, and the value is bound as text.
    if (i == text.size())
    {
        int64_t v = 0;
        const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && p == text.data() + text.size())
            return v;
        return text;
    }
    // Something follows the digits. "12a" and "12." stay text; "12.5" goes on.
    if (text[i] != '.' || i + 1 == text.size())
        return text;
    // Checked before from_chars because that would also take an exponent: "1.5e3" must stay text.
    for (size_t k = i + 1; k < text.size(); ++k)
        if (!IsSqlDigit(text[k]))
            return text;
    double d = 0;
    // from_chars reads '.' as the decimal point whatever the locale is.
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec == std::errc() && p == text.data() + text.size())
        return d;
    return text;
}

// With values {"5", "O'Neil"}, marker 0 after "a=" and marker 1 between single quotes, the result
// reads "a= :sy_value_1 " and 'O''Neil'. Values then holds the integer 5 at index 0 and null at
// index 1, because the second value went into the text. When false is returned, result holds a
// partly built text.
bool ResolveSqlValueMarkers(const std::string& marked, const std::vector<std::string>& values,
                            size_t maxLength, TrptSqlText& result)
{
    result.Sql.clear();
    // One slot per value, used or not, so that the index from a parameter name fits Values
    // directly.
    result.Values.assign(values.size(), TrptNull{});
    std::string& out = result.Sql;
    TSqlPlace place = TSqlPlace::Code;
    const size_t n = marked.size();
    for (size_t i = 0; i < n; ++i)
    {
        const char c = marked[i];
        const char next = i + 1 < n ? marked[i + 1] : '\0';
        if (c == kSqlMarkerOpen)
        {
            size_t k = i + 1;
            size_t index = 0;
            // Reads at most 18 digits, which keeps the sum within a 64-bit index.
            while (k < n && k < i + 19 && IsSqlDigit(marked[k]))
                index = index * 10 + static_cast<size_t>(marked[k++] - '0');
            if (k == i + 1 || k >= n || marked[k] != kSqlMarkerClose || index >= values.size())
                continue; // a stray marker character: dropped
            // Moves to the closing character; the loop's own ++i then steps past it.
            i = k;
            switch (place)
            {
            case TSqlPlace::Code:
                // The blanks keep the name from running into a neighbouring word or digit, which
                // would change the parameter's name.
                out += ' ';
                out += SqlValueName(index);
                out += ' ';
                result.Values[index] = SqlBoundValue(values[index]);
                break;
            case TSqlPlace::LineComment:
            case TSqlPlace::BlockComment:
                break;
            default:
                AppendQuotedSqlValue(out, values[index], place);
                break;
            }
            // Checked after each insertion, since one short marker can bring in a long value. A
            // length of exactly maxLength is accepted.
            if (out.size() > maxLength)
                return false;
            continue;
        }
        if (c == kSqlMarkerClose)
            continue;
        // Copied before the state changes, so opening and closing characters reach the output as
        // well.
        out += c;
        switch (place)
        {
        case TSqlPlace::Code:
            if (c == '\'')
                place = TSqlPlace::Literal;
            else if (c == '"')
                place = TSqlPlace::Quoted;
            else if (c == '`')
                place = TSqlPlace::Backquoted;
            else if (c == '[')
                place = TSqlPlace::Bracketed;
            else if (c == '-' && next == '-')
            {
                out += next;
                ++i;
                place = TSqlPlace::LineComment;
            }
            else if (c == '/' && next == '*')
            {
                out += next;
                ++i;
                place = TSqlPlace::BlockComment;
            }
            break;
        case TSqlPlace::Literal:
        case TSqlPlace::Quoted:
        case TSqlPlace::Backquoted:
        {
            const char closing = place == TSqlPlace::Literal ? '\'' : place == TSqlPlace::Quoted ? '"' : '`';
            if (c != closing)
                break;
            // A doubled closing character is an escaped one: both are copied and the place stays
            // the same. Reading them singly would leave the literal and enter a new one.
            if (next == closing)
            {
                out += next;
                ++i;
            }
            else
                place = TSqlPlace::Code;
            break;
        }
        // The first ']' closes, matching AppendQuotedSqlValue, which leaves that character out of
        // values instead of doubling it.
        case TSqlPlace::Bracketed:
            if (c == ']')
                place = TSqlPlace::Code;
            break;
        case TSqlPlace::LineComment:
            if (c == '\n')
                place = TSqlPlace::Code;
            break;
        case TSqlPlace::BlockComment:
            if (c == '*' && next == '/')
            {
                out += next;
                ++i;
                place = TSqlPlace::Code;
            }
            break;
        }
    }
    return out.size() <= maxLength;
}

} // namespace sy
