/*
 * Checks the conversion between the single-byte ANSI page and UTF-8 both ways: byte samples with
 * known characters, a round trip over the 256 byte values, and '?' for input the page cannot hold.
 */
#include "Utils/utlCodePage.h"

#include <gtest/gtest.h>

using namespace sy;

TEST(CodePage, AnsiToUtf8MapsTheWholePage)
{
    EXPECT_EQ(AnsiToUtf8("Mauer"), "Mauer");
    EXPECT_EQ(AnsiToUtf8("\xC4\xD6\xDC\xE4\xF6\xFC\xDF"), "ÄÖÜäöüß");
    EXPECT_EQ(AnsiToUtf8("\x80"), "€");
    EXPECT_EQ(AnsiToUtf8("\x96\x84\x93"), "–„“");
    EXPECT_EQ(AnsiToUtf8("\xB0"), "°");
    EXPECT_EQ(AnsiToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
    // every byte survives the way in and out
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodePage, Utf8ToAnsiReplacesWhatThePageLacks)
{
    // A well-formed character the page lacks costs one '?' whatever its length; malformed input
    // costs one per byte, so C0 AF gives two.
    struct Case
    {
        std::string In;
        std::string Out;
    } cases[] = {
        {"Wandplan ÄÖÜ ß", "Wandplan \xC4\xD6\xDC \xDF"},
        {"€ 5", "\x80 5"},
        {"Ω", "?"},          // Greek omega: not on the page
        {"😀", "?"},         // four-byte sequence
        {"\xC3", "?"},       // truncated sequence
        {"\xC0\xAF", "??"},  // overlong form
        {"\xED\xA0\x80", "???"}, // surrogate
        {"a\xFF" "b", "a?b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToAnsi(c.In), c.Out) << c.In;
}
