#include "Groups/grpNameTokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace sy
{
namespace
{

// The tokens of a name as "class:text", class n (number), a (letters) or
// l (literal).
std::vector<std::string> Tokens(const std::string& name)
{
    std::vector<std::string> result;
    const auto tokenized = TgrpNameTokenizer::Standard().Tokenize(name);
    for (const auto& t : tokenized->Tokens)
    {
        const char* kind = dynamic_cast<TgrpNameNumericalToken*>(t.get()) ? "n"
                           : dynamic_cast<TgrpNameAlphaToken*>(t.get())   ? "a"
                           : dynamic_cast<TgrpNameLiteralToken*>(t.get()) ? "l"
                                                                          : "?";
        result.push_back(std::string(kind) + ":" + t->Text);
    }
    return result;
}

TEST(grpNameTokenizer, SplitsNamesIntoTokens)
{
    struct Case
    {
        std::string Name;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"A1", {"a:A", "n:1"}},
        {"A10", {"a:A", "n:10"}},
        {"A100", {"a:A", "l:100"}},
        {"B-12", {"l:B-12"}},
        {"EG 2", {"a:EG", "n:2"}},
        {"EG2", {"a:EG", "n:2"}},
        {"AB1C", {"a:AB", "n:1", "a:C"}},
        {"Haus 12", {"l:Haus", "n:12"}},
        {"   ", {}},
        {"", {}},
        // backspace separates, a tab does not
        {"A\b1", {"a:A", "n:1"}},
        {"A\t1", {"l:A\t1"}},
        // characters after the last match make no token
        {"-a", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.Name), c.Expected) << c.Name;
}

TEST(grpNameTokenizer, ComparesNamesNaturally)
{
    struct Case
    {
        const char* A;
        const char* B;
        int Expected;
    };
    const Case cases[] = {
        {"A2", "A10", -1},  {"A10", "B1", -1}, {"B1", "AB1", -1}, {"A", "A1", -1},
        {"A1", "a1", -1},   {"EG 2", "EG2", 0}, {"A02", "A2", 0},  {"   ", "A", -1},
        {"A20", "A30", -1}, {"X", "X", 0},     {"B-12", "B-13", -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CompareGroupNames(c.A, c.B), c.Expected) << c.A << " vs " << c.B;
        EXPECT_EQ(CompareGroupNames(c.B, c.A), -c.Expected) << c.B << " vs " << c.A;
    }
}

// Regression: tokens of two classes compared equal, so A100 = A20 < A30 =
// A100 and sorting with that order was undefined. Numbers now go before
// letter runs and those before literals.
TEST(grpNameTokenizer, OrderIsTransitiveAcrossTokenClasses)
{
    EXPECT_EQ(CompareGroupNames("A20", "A100"), -1);
    EXPECT_EQ(CompareGroupNames("A30", "A100"), -1);
    EXPECT_EQ(CompareGroupNames("1", "A"), -1);
    EXPECT_EQ(CompareGroupNames("AB", "ABC"), -1);

    // every triple of a mixed sample is ordered consistently
    const std::vector<std::string> names = {"A100", "A20", "A30", "A", "A1", "B", "ABC", "12", "1",
                                            "EG 2", "EG2", "a1", "B-12", "", "Z 9", "AB1", "A2B"};
    for (const auto& a : names)
        for (const auto& b : names)
            for (const auto& c : names)
            {
                const int ab = CompareGroupNames(a, b), bc = CompareGroupNames(b, c), ac = CompareGroupNames(a, c);
                if (ab <= 0 && bc <= 0)
                {
                    EXPECT_LE(ac, 0) << a << " " << b << " " << c;
                }
                if (ab == 0 && bc == 0)
                {
                    EXPECT_EQ(ac, 0) << a << " " << b << " " << c;
                }
            }
}

TEST(grpNameTokenizer, SortsAListInPlace)
{
    std::vector<std::string> names = {"B1", "A10", "AB1", "A2", "A", "   ", "a1", "A1", "A100", "A20"};
    SortGroupNames(names);
    const std::vector<std::string> expected = {"   ", "A", "A1", "A2", "A10", "A20", "A100", "B1", "a1", "AB1"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(CompareGroupNameItems(names, 3, 4), -1);
    EXPECT_EQ(CompareGroupNameItems(names, 4, 3), 1);
}

TEST(grpNameTokenizer, SortingManyShuffledNamesAgreesWithTheComparison)
{
    std::vector<std::string> names;
    const char* prefixes[] = {"A", "B", "AB", "EG ", "OG", "Haus", "x-"};
    for (const char* p : prefixes)
        for (int i = 0; i < 150; ++i)
            names.push_back(std::string(p) + std::to_string(i));
    std::mt19937 rng(7);
    std::shuffle(names.begin(), names.end(), rng);
    SortGroupNames(names);
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(CompareGroupNames(names[i - 1], names[i]), 0) << names[i - 1] << " " << names[i];
}

// The sort compares prepared keys instead of the tokens: it must give
// exactly the order a sort by the tokens' own comparison gives, equal names
// ("EG 2", "EG2", "A02", "A2") included. Names are put together from
// fragments that make every token class, long numbers, separators, bytes
// above 127 and texts that are prefixes of each other.
TEST(grpNameTokenizer, SortingGivesTheOrderOfSortingByTheComparison)
{
    const std::vector<std::string> fragments = {
        "A",  "a",   "B",        "AB",   "ab",         "EG",   "EG ",   "OG",    "1", "2",
        "02", "10",  "100",      "007",  "2147483648", "Haus", "Hausa", "Hau",   " ", "\b",
        "-",  "x-1", "\xC3\x84", "\xFF", "Z",          "zz",   "Nord",  " Nord", ""};
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> names;
        for (int i = 0; i < 300; ++i)
        {
            std::string name;
            const int parts = static_cast<int>(rng() % 4);
            for (int k = 0; k <= parts; ++k)
                name += fragments[rng() % fragments.size()];
            names.push_back(name);
        }
        std::vector<std::string> expected = names;
        std::sort(expected.begin(), expected.end(),
                  [](const std::string& a, const std::string& b) { return CompareGroupNames(a, b) < 0; });
        SortGroupNames(names);
        ASSERT_EQ(names, expected) << "round " << round;
    }
}

} // namespace
} // namespace sy
