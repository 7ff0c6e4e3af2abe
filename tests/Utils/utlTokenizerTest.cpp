#include "Utils/utlTokenizer.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

using namespace sy;

TEST(utlTokenizer, VersionComparisonTable)
{
    struct Case
    {
        const char* Local;
        const char* Remote;
        int Expected;
    };
    const Case cases[] = {
        {"4.10", "4.9", 1},
        {"4.9", "4.10", -1},
        {"4.9", "4.9.0", -1},
        {"4.9", "4.9", 0},
        {"2.1.0.12", "2.1.0.5", 1},
        {"2.1.0.5", "2.1.0.5", 0},
        {"4.9a", "4.9", 0}, // stops at the letter
        {"4..9", "4.9", 1}, // ".." is one text token, greater than "."
        {"", "", 0},
        {"", "1", -1},
        {"2147483647", "2147483646", 1}, // the largest 32-bit value still converts
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(c.Local, c.Remote), c.Expected) << c.Local << " vs " << c.Remote;
}

TEST(utlTokenizer, TokensOfAVersionText)
{
    auto list = CreateVersionTokenizer()->Tokenize("4.10.2");
    ASSERT_EQ(list->Count(), 5);
    const char* texts[] = {"4", ".", "10", ".", "2"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetItem(i).GetText(), texts[i]);
    EXPECT_NE(dynamic_cast<const TIntegerToken*>(&list->GetItem(2)), nullptr);
    EXPECT_EQ(dynamic_cast<const TIntegerToken&>(list->GetItem(2)).Value, 10);
    EXPECT_THROW(list->GetItem(5), EListError);
}

TEST(utlTokenizer, SkipUnmatchedDropsCharactersInsteadOfStopping)
{
    TTokenizer skipping(true);
    skipping.AddSubTokenizer(std::make_unique<TMutableSubTokenizer>('.'));
    skipping.AddSubTokenizer(std::make_unique<TIntegerSubTokenizer>());
    auto a = skipping.Tokenize("V4.9");
    auto b = CreateVersionTokenizer()->Tokenize("4.9");
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(a->Compare(*b), 0);
    EXPECT_EQ(CreateVersionTokenizer()->Tokenize("V4.9")->Count(), 0);
}

TEST(utlTokenizer, LongestMatchWinsAndTheFirstOnATie)
{
    TTokenizer t(false);
    auto ab = std::make_unique<TMutableSubTokenizer>('a');
    ab->Include('b');
    t.AddSubTokenizer(std::make_unique<TMutableSubTokenizer>('a'));
    t.AddSubTokenizer(std::move(ab));
    auto list = t.Tokenize("abba");
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetItem(0).GetText(), "abba");
    auto tie = t.Tokenize("a");
    ASSERT_EQ(tie->Count(), 1);
}

TEST(utlTokenizer, MixedAndTextComparisons)
{
    // text tokens compare upper-cased by unsigned code; an integer against a
    // text compares its decimal text
    EXPECT_EQ(TStringToken("abc").Compare(TStringToken("ABC")), 0);
    EXPECT_EQ(TStringToken("ab").Compare(TStringToken("abc")), -1);
    EXPECT_EQ(TStringToken("\xC4").Compare(TStringToken("Z")), 1);
    EXPECT_EQ(TIntegerToken(10).Compare(TStringToken("9")), -1);
    EXPECT_EQ(TIntegerToken(-5).Compare(TIntegerToken(3)), -1);
}

TEST(utlTokenizer, DigitRunBeyond32BitsRaisesAConversionError)
{
    EXPECT_THROW(CreateVersionTokenizer()->Tokenize("1.2147483648"), EConvertError);
    EXPECT_THROW(CompareVersions("1.0", "99999999999999999999999"), EConvertError);
}

// A version text of a web reply was cut token by token from the front of a
// string, moving the rest each time: a reply of a few megabytes froze the
// update check for minutes.
TEST(utlTokenizer, LongTextsTakeTimeInProportionToTheirLength)
{
    std::string version;
    for (int i = 0; i < 300000; ++i)
        version += "1.";
    TTokenizer skipping(true);
    skipping.AddSubTokenizer(std::make_unique<TIntegerSubTokenizer>());
    // processor time, so that a busy machine does not count
    const std::clock_t start = std::clock();
    EXPECT_EQ(CreateVersionTokenizer()->Tokenize(version)->Count(), 600000);
    // every letter is dropped one at a time
    EXPECT_EQ(skipping.Tokenize(std::string(1000000, 'x') + "7")->Count(), 1);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 15.0);
}
