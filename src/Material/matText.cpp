/*
 * Folds ASCII letters to upper case for building and comparing names; other bytes, such as those
 * of umlauts, pass unchanged, so they have to match exactly.
 */
#include "Material/matText.h"

namespace sy
{

namespace
{
char Up(char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

std::string MatUpper(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        c = Up(c);
    return s;
}

bool MatSameText(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Up(a[i]) != Up(b[i]))
            return false;
    return true;
}

} // namespace sy
