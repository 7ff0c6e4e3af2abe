/*
 * Turns designations into sortable values in two independent ways: a text key delegated to
 * NumberSortKey, and a number packing leading letters, digits and trailing letters into separate
 * ranges of one double.
 */
#include "Utils/utlSortKeys.h"

#include "Utils/utlTokens.h"

#include <cstdint>

namespace sy
{

namespace
{

bool IsSortKeyDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// 1 for "A" or "a" to 26 for "Z"; 0 for any other character.
int LetterValue(char c) noexcept
{
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 1;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 1;
    return 0;
}

} // namespace

void MakeSortKey(const std::string& label, std::string& key)
{
    key = NumberSortKey(label);
}

std::string MakeSortKey(const std::string& label)
{
    std::string key;
    MakeSortKey(label, key);
    return key;
}

double DesignationToSortNumber(const std::string& text)
{
    // Fifteen digits fit both long long and the exact integer range of a double; longer digit
    // texts take the capped path below.
    if (!text.empty() && text.size() <= 15 && text.find_first_not_of("0123456789") == std::string::npos)
        return static_cast<double>(std::stoll(text));
    // leading letters (two count), the first digit run (capped), then up to
    // three letters after it as a fraction
    size_t i = 0;
    double prefix = 0;
    int prefixLetters = 0;
    while (i < text.size() && !IsSortKeyDigit(text[i]))
    {
        if (const int v = LetterValue(text[i]); v && prefixLetters < 2)
        {
            prefix = prefix * 27 + v;
            ++prefixLetters;
        }
        ++i;
    }
    // Pads a single letter to two places, so A (27) and AB (29) both stay below B (54).
    while (prefixLetters > 0 && prefixLetters < 2)
    {
        prefix *= 27;
        ++prefixLetters;
    }
    double number = 0;
    while (i < text.size() && IsSortKeyDigit(text[i]))
    {
        // Further digits are skipped once nine are significant, keeping the number below 1e9 and
        // out of the prefix's range.
        if (number < 1e8)
            number = number * 10 + (text[i] - '0');
        ++i;
    }
    double fraction = 0;
    double scale = 1.0 / 27;
    int letters = 0;
    for (; i < text.size() && letters < 3; ++i)
        if (const int v = LetterValue(text[i]))
        {
            fraction += v * scale;
            scale /= 27;
            ++letters;
        }
    // "W10a" gives 23 * 27 = 621, hence 621e9 + 10 + 1/27, just after "W10".
    return prefix * 1e9 + number + fraction;
}

} // namespace sy
