/*
 * Checks natural and token-wise comparison, sort keys, number search and the counting up of names.
 * TTokenizedString splits a text by character class and keeps separators as tokens, so token
 * indexes in these tests count them too. Token indexes start at 0, while character positions in a
 * text start at 1, and ranges include their end. The sign conventions differ: CompareNatural gives
 * -1 when the first text is lower, CompareTokens and CompareTokenized give 1.
 */
#include "Utils/utlTokens.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

using namespace sy;

TEST(Tokens, CompareNatural)
{
    const struct
    {
        const char *A, *B;
        int Expected;
    } cases[] = {
        {"Wall 10", "wall 9", 1},
        {"a", "a1", -1},
        {"x07", "x7", 0},
        {"W2", "W10", -1},
        {"", "", 0},
        {"b", "A", 1},
        {"a10b", "a10c", -1},
        {"a", "", 1},
        {"1a", "1", 1},
        {"W 2", "W2", -1},
        // digit runs longer than any integer still compare as numbers
        {"x99999999999999999999", "x100000000000000000000", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.A << " / " << c.B);
        EXPECT_EQ(CompareNatural(c.A, c.B), c.Expected);
        EXPECT_EQ(CompareNatural(c.B, c.A), -c.Expected);
    }
}

TEST(Tokens, NumberSortKey)
{
    const struct
    {
        const char *Text, *Key;
    } cases[] = {
        {"12", "zz120"}, {"3r", "zzz31"},     {"A", "   A0"},  {"", "    0"},    {"  ", "    0"},
        {"Ar", "   A1"}, {"12345", "123450"}, {"-5", "zz-50"}, {"1.5", " 1.50"}, {"ABCDE", "ABCDE0"},
    };
    // The key is the text padded on the left to four characters, with "z" if it is an integer and
    // blanks if not, followed by 1 if a final "r" was cut off and 0 otherwise. So "3r" becomes
    // "zzz3" plus "1", and "12345", already longer, just gains "0".
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(NumberSortKey(c.Text), c.Key);
    }
}

TEST(Tokens, TextToSortNumberReadsWithTheDecimalSeparator)
{
    // The number text is built with a decimal comma and converted with the
    // settings' separator: under a decimal point it converts only without a
    // comma in it, otherwise the name sorts as 0.
    const struct
    {
        const char* Text;
        double German, English;
    } cases[] = {
        {"12", 12, 12},         {"12.3", 12.003, 0}, {"12a", 12.097, 0}, {"", 0, 0},
        {"W1", 871, 871}, // a letter first: its code, then the first digit token unchanged
        {"1-2-3", 1.002003, 0}, {"12.", 12, 12},     {"a.b", 97.98, 0},  {"12ab", 12.09798, 0},
    };
    // For "12ab" the part after the comma is 097 followed by 98, the codes of a and b, giving
    // 12.09798; "1-2-3" puts 002 and 003 there. "W1" is code 87 followed by 1, with no comma, so
    // both settings read 871.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        {
            TFormatSettingsScope german(TFormatSettings::German());
            EXPECT_DOUBLE_EQ(TextToSortNumber(c.Text), c.German);
        }
        TFormatSettingsScope english(TFormatSettings::English());
        EXPECT_DOUBLE_EQ(TextToSortNumber(c.Text), c.English);
    }
}

TEST(Tokens, CompareTokensAndTokenized)
{
    // Results run backwards: a lower first argument gives 1. With true the two compare as numbers,
    // 2 below 10; with false they compare as text, where "2" is above "10".
    EXPECT_EQ(CompareTokens("2", "10", true), 1);
    EXPECT_EQ(CompareTokens("2", "10", false), -1);
    EXPECT_EQ(CompareTokens("007", "7", true), 0);
    EXPECT_EQ(CompareTokens("x", "5", true), 1); // not an integer: 0
    // a digit run beyond 32 bits counts as 0
    EXPECT_EQ(CompareTokens("99999999999", "5", true), 1);
    EXPECT_EQ(CompareTokens("b", "a", false), -1);

    EXPECT_EQ(CompareTokenized("Block 2", "Block 10", false), 1);
    EXPECT_EQ(CompareTokenized("Block 10", "Block 2", false), -1);
    EXPECT_EQ(CompareTokenized("Block-2", "Block 2", false), 0);
    // With true the number of tokens decides first, three against two here; with false the first
    // differing token does, 1 against 2. Tokens without a counterpart are then ignored, so "B2"
    // equals "B2x".
    EXPECT_EQ(CompareTokenized("B 1 1", "B 2", true), -1);
    EXPECT_EQ(CompareTokenized("B 1 1", "B 2", false), 1);
    EXPECT_EQ(CompareTokenized("B2", "B2x", false), 0);
    // a numeric token against a letter token compares by codes
    EXPECT_EQ(CompareTokenized("B 2", "B a", false), 1);

    EXPECT_TRUE(StartsWith("Wall", "Wa"));
    EXPECT_FALSE(StartsWith("Wall", "wa"));
    EXPECT_TRUE(StartsWith("Wall", ""));
    EXPECT_FALSE(StartsWith("W", "Wa"));
}

TEST(Tokens, FindNumbersAndReplaceRanges)
{
    int s = -1, e = -1;
    std::string d = "x";
    FindFirstNumber("A-007/12", s, e, d);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 5);
    EXPECT_EQ(d, "007");
    FindLastNumber("A-007/12", s, e, d);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(e, 8);
    EXPECT_EQ(d, "12");
    // Without digits the two searches report opposite ends: length + 1, here 4, from the front and
    // 0 from the back. ReplaceRange accepts that 4 as a range and appends.
    FindFirstNumber("abc", s, e, d);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(d, "");
    FindLastNumber("abc", s, e, d);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(ReplaceRange("A-007/12", "8", 3, 5), "A-8/12");
    EXPECT_EQ(ReplaceRange("abc", "X", 4, 4), "abcX");
    EXPECT_EQ(IntToStrZeroPadded(7, 3), "007");
    EXPECT_EQ(IntToStrZeroPadded(1234, 3), "1234");
    EXPECT_EQ(IntToStrZeroPadded(7, 0), "7");
}

TEST(Tokens, IncrementNumber)
{
    const struct
    {
        const char* Text;
        int Width;
        bool FromRight;
        const char* Expected;
        bool Changed;
    } cases[] = {
        {"W9", 0, false, "W10", true},
        {"A-007", 3, false, "A-008", true},
        {"A-007", 0, false, "A-8", true},
        {"12/3", 0, true, "12/4", true},
        {"12/3", 0, false, "13/3", true},
        {"Block C", 0, false, "Block C", false},
        // counted on beyond the 32-bit range instead of wrapping to a negative number
        {"W2147483647", 0, false, "W2147483648", true},
    };
    // The width alone sets the zero padding of the result, whatever the old digits had: "A-007"
    // gives "A-008" with 3 and "A-8" with 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        // Starts as the opposite of the expected value, so the test fails if IncrementNumber
        // leaves the flag unwritten.
        bool changed = !c.Changed;
        EXPECT_EQ(IncrementNumber(c.Text, changed, c.Width, c.FromRight), c.Expected);
        EXPECT_EQ(changed, c.Changed);
    }
}

TEST(Tokens, IncrementTextAndTokens)
{
    const struct
    {
        const char *Text, *Text1, *Token1;
    } cases[] = {
        {"B", "C", "C"},       {"AZ", "BA", "BA"}, {"Z", "AA", "AA"},     {"zz", "aaa", "aaa"},
        {"A-Z", "A-A", "A-A"}, {"9", "00", "10"},  {"009", "010", "010"}, {"0Z", "1A", "1A"},
        {"99", "000", "100"},  {"", "", ""},       {"-", "-", "-"},       {"a9", "b0", "b0"},
    };
    // A letter or digit that wraps carries to the left, as in "0Z" to "1A", but not across a
    // separator: "A-Z" becomes "A-A". The two functions part when a text of digits overflows: for
    // "99" IncrementText puts a "0" in front, IncrementToken a "1".
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(IncrementText(c.Text), c.Text1);
        EXPECT_EQ(IncrementToken(c.Text), c.Token1);
    }
    EXPECT_EQ(IncrementAfterFirstBlank("Block C"), "Block D");
    EXPECT_EQ(IncrementAfterFirstBlank("Block   Z"), "Block AA");
    EXPECT_EQ(IncrementAfterFirstBlank("Block"), "Block ");
}

TEST(Tokens, TokenizedStringSplitsByCharacterClass)
{
    const struct
    {
        const char* Text;
        std::vector<std::string> Tokens;
        std::vector<TTokenKind> Kinds;
    } cases[] = {
        {"W-01a", {"W", "-", "01", "a"}, {tkLetters, tkSeparator, tkDigits, tkLetters}},
        {"a//b", {"a", "/", "/", "b"}, {tkLetters, tkOther, tkOther, tkLetters}},
        {"EG 1. - 12",
         {"EG", " ", "1", ". - ", "12"},
         {tkLetters, tkSeparator, tkDigits, tkSeparator, tkDigits}},
        {"", {}, {}},
    };
    // Letters, digits and separators join into runs, while other characters make one token each:
    // "//" is two tokens but ". - " is one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        TTokenizedString t(c.Text);
        ASSERT_EQ(t.Count(), static_cast<int>(c.Tokens.size()));
        for (int i = 0; i < t.Count(); ++i)
        {
            EXPECT_EQ(t.Items(i).Text(), c.Tokens[static_cast<size_t>(i)]);
            EXPECT_EQ(t.Items(i).Kind(), c.Kinds[static_cast<size_t>(i)]);
            EXPECT_EQ(t.Items(i).Owner(), &t);
        }
        EXPECT_EQ(t.ToText(), c.Text);
    }
    TTokenizedString t("W-01a");
    EXPECT_EQ(t.First()->Text(), "W");
    EXPECT_EQ(t.Last()->Text(), "a");
    EXPECT_EQ(t.Items(2).ToInt(), 1);
    EXPECT_EQ(t.Items(0).ToInt(), -1);
    EXPECT_EQ(t.Items(2).CharAt(1), '0');
    EXPECT_EQ(t.Items(2).CharAt(3), '\0');
    EXPECT_TRUE(t.Items(3).IsAlphanumeric());
    EXPECT_FALSE(t.Items(1).IsAlphanumeric());
    // Counting up keeps the width of the token, so "01" becomes "02".
    t.Items(2).Increment();
    EXPECT_EQ(t.ToText(), "W-02a");
    t.DeleteRange(1, 2);
    EXPECT_EQ(t.ToText(), "Wa");
    t.DeleteRange(5, 9);
    EXPECT_EQ(t.Count(), 2);
    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.First(), nullptr);
    EXPECT_THROW(t.Items(0), EListError);
}

TEST(Tokens, SubStringCompareAndMatchKind)
{
    TTokenizedString t("10 9 ab abc");
    const TSubString &n10 = t.Items(0), &n9 = t.Items(2), &ab = t.Items(4), &abc = t.Items(6);
    EXPECT_EQ(n10.Compare(n9, false), 1);
    EXPECT_EQ(ab.Compare(abc, false), -1);
    EXPECT_EQ(abc.Compare(ab, true), 1);
    TTokenizedString u("b");
    EXPECT_EQ(u.Items(0).Compare(abc, false), 1);
    EXPECT_EQ(u.Items(0).Compare(abc, true), -1); // shorter first
    // digit tokens compare as 32-bit integers; a longer run counts as 0
    TTokenizedString big("99999999999 0 1");
    EXPECT_EQ(big.Items(0).Compare(big.Items(4), false), -1);
    EXPECT_EQ(big.Items(0).Compare(big.Items(2), false), 0);
    // Lower is better: 0 for the same class and length, 1 for the same class only, 2 for the same
    // length only, 3 for neither.
    EXPECT_EQ(n10.MatchKind(t.Items(0)), 0);
    EXPECT_EQ(n10.MatchKind(n9), 1);
    EXPECT_EQ(n10.MatchKind(ab), 2);
    EXPECT_EQ(n10.MatchKind(abc), 3);
}

TEST(Tokens, FindMatchPrefersBetterKindThenLongerTokens)
{
    // The counting part of "EG-W001" for the pattern "001" is the token 001.
    TTokenizedString name("EG-W001");
    // The second argument is the worst kind still accepted: "01" finds the three-digit token only
    // once 1 is allowed.
    EXPECT_EQ(name.FindPatternToken("001", 0), 3);
    EXPECT_EQ(name.FindPatternToken("01", 0), -1);
    EXPECT_EQ(name.FindPatternToken("01", 1), 3);
    EXPECT_EQ(name.FindPatternToken("", 3), -1);

    // among pairs of the same kind the longer one wins
    TTokenizedString a("A1B22");
    TTokenizedString b("333");
    int own = -2, other = -2;
    ASSERT_TRUE(a.FindMatch(b, own, 1, other));
    EXPECT_EQ(own, 3);
    EXPECT_EQ(other, 0);
    // a better kind beats length
    TTokenizedString c("7");
    // The digit "1" has kind 0 against "7" and wins over the longer "22", which only has kind 1.
    ASSERT_TRUE(TTokenizedString("A22B1").FindMatch(c, own, 1, other));
    EXPECT_EQ(own, 3);
    // the first own token is paired only with the other's first token
    TTokenizedString d("12ab");
    TTokenizedString e("x12");
    // Token 0, "12", meets only "x", which is kind 3; "ab" against "x" is kind 1, so the search
    // succeeds with the limit 1 and fails with 0.
    ASSERT_TRUE(d.FindMatch(e, own, 1, other));
    EXPECT_EQ(own, 1);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(d.FindMatch(e, own, 0, other));

    TTokenizedString empty("");
    EXPECT_FALSE(a.FindMatch(empty, own, 3, other));
    EXPECT_EQ(own, -1);
    EXPECT_EQ(other, -1);
}

TEST(Tokens, StringTokenizerDropsSeparators)
{
    // The "/" is dropped as well, although TTokenizedString gives it the kind tkOther rather than
    // tkSeparator.
    TutlStringTokenizer t("W-01a/ 7");
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.Token(0), "W");
    EXPECT_EQ(t.Token(1), "01");
    EXPECT_EQ(t.Token(2), "a");
    EXPECT_EQ(t.Token(3), "7");
    EXPECT_FALSE(t.IsNumeric(0));
    EXPECT_TRUE(t.IsNumeric(1));
    EXPECT_TRUE(t.IsNumeric(3));
}
