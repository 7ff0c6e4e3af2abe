/*
 * Checks the float comparisons, the position-based SortList and ReverseList. The sort tests go
 * through Sorted, which hands SortList a comparator that knows only indices, so the list and the
 * comparator must look at the same storage while elements move. Short fixed lists cover the edges,
 * and random ones are held against std::sort.
 */
#include "Utils/utlSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace sy;

namespace
{
// Sorts a copy of `values` through positions, as boxed arrays do.
std::vector<int> Sorted(std::vector<int> values, bool ascending)
{
    // The comparator reads `values` by reference, so it sees the exchanges SortList makes; a
    // captured copy would answer for the old order. The difference cannot overflow with the small
    // numbers used here.
    SortList(values, ascending, [&](size_t i, size_t j) { return values[i] - values[j]; });
    return values;
}
} // namespace

TEST(Sort, CompareFloatsAndArrays)
{
    EXPECT_EQ(CompareFloats(1, 2), -1);
    EXPECT_EQ(CompareFloats(2, 1), 1);
    EXPECT_EQ(CompareFloats(2, 2), 0);
    std::vector<double> a{1, 2}, b{1, 2, 3}, c{1, 2.01}, d{1, 1.99, 9};
    EXPECT_EQ(CompareFloatArrays(a, b, 0.001), 0); // lengths are not compared
    EXPECT_EQ(CompareFloatArrays(a, c, 0.001), -1);
    EXPECT_EQ(CompareFloatArrays(c, a, 0.001), 1);
    EXPECT_EQ(CompareFloatArrays(a, c, 0.1), 0);
    EXPECT_EQ(CompareFloatArrays(d, a, 0.001), -1);
}

TEST(Sort, AscendingAndDescending)
{
    EXPECT_EQ(Sorted({3, 1, 2}, false), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Sorted({3, 1, 2}, true), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Sorted({}, true), (std::vector<int>{}));
    EXPECT_EQ(Sorted({4}, true), (std::vector<int>{4}));
    EXPECT_EQ(Sorted({2, 1}, true), (std::vector<int>{1, 2}));
}

TEST(Sort, HeapSortAgreesWithStdSortOnRandomLists)
{
    std::mt19937 rng(42);
    for (int n = 0; n < 40; ++n)
    {
        std::vector<int> v(n);
        for (auto& x : v)
            x = static_cast<int>(rng() % 10); // many duplicates
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Sorted(v, true), expected) << n;
    }
}

TEST(Sort, ReverseList)
{
    std::vector<int> v{1, 2, 3, 4};
    ReverseList(v);
    EXPECT_EQ(v, (std::vector<int>{4, 3, 2, 1}));
    std::vector<int> odd{1, 2, 3};
    ReverseList(odd);
    EXPECT_EQ(odd, (std::vector<int>{3, 2, 1}));
}
