/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, and counts UTF-8
 * characters. Both directions share one table for the bytes 0x80 to 0x9F, indexed going in and
 * searched going out; the other bytes equal their code points. Nothing here reports an error: what
 * cannot be converted becomes '?'.
 */
#include "Utils/utlCodePage.h"

#include <cstdint>

namespace sy
{

namespace
{

// Code points of the bytes 0x80..0x9F; the rest of the page is Latin-1.
constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Stops at three bytes, which is enough because every code point passed in comes from a single
// byte or the table. The euro sign 0x20AC becomes E2 82 AC.
void CodePageAppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out.push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

char ToAnsi(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // The five undefined bytes are in the table as themselves, so 0x81 survives a round trip,
    // while a code point such as 0x80 that is not listed falls through to '?'.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 8);
    for (unsigned char c : ansi)
    {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0xA0)
            CodePageAppendUtf8(out, kHigh[c - 0x80]);
        else
            CodePageAppendUtf8(out, c);
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    // Every step consumes at least one byte and writes exactly one, so the output never outgrows
    // this.
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n)
    {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80)
        {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        // Catches stray continuation bytes, the lead bytes 0xC0 and 0xC1, and sequences cut off by
        // the end of the text.
        if (len == 0 || i + len > n)
        {
            out.push_back('?');
            ++i;
            continue;
        }
        uint32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        bool ok = true;
        for (int k = 1; k < len; ++k)
        {
            const auto cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80)
            {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // reject overlong forms and surrogates
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && cp < 0x10000)))
            ok = false;
        if (!ok)
        {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(ToAnsi(cp));
        i += len;
    }
    return out;
}

// Does not validate: the three bytes E2 82 AC count as one, and a stray continuation byte counts
// as none.
size_t Utf8CharCount(std::string_view utf8) noexcept
{
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace sy
