/*
 * Checks the two ways of ordering labels: MakeSortKey builds a text to compare,
 * DesignationToSortNumber a number. Both are tested from tables of labels.
 */
#include "Utils/utlSortKeys.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

namespace sy
{
namespace
{

TEST(SortKeys, LabelsPaddedByKindWithTheirVariantSuffix)
{
    // The label is padded on the left to four characters, with z for numbers and blanks for other
    // texts, and longer ones are not cut. One final r is taken off and turns the closing 0 into 1:
    // "3r" becomes "zzz3" plus "1", and "rr" keeps its first r.
    const std::pair<const char*, const char*> keys[] = {{"12", "zz120"},
                                                        {"A", "   A0"},
                                                        {"3r", "zzz31"},
                                                        {"", "    0"},
                                                        {"  ", "    0"},
                                                        {"-5", "zz-50"},
                                                        {"12345", "123450"},
                                                        {"Ar", "   A1"},
                                                        {"AB12", "AB120"},
                                                        {"rr", "   r1"},
                                                        {"2147483648", "21474836480"},
                                                        // a number after blanks is read as a number,
                                                        // as the conversion of integer texts reads it
                                                        {" 7", "zz 70"}};
    for (const auto& [label, key] : keys)
        EXPECT_EQ(MakeSortKey(label), key) << label;
}

TEST(SortKeys, DesignationNumbersOrderWallNumbers)
{
    EXPECT_EQ(DesignationToSortNumber("12"), 12);
    EXPECT_EQ(DesignationToSortNumber(""), 0);
    EXPECT_EQ(DesignationToSortNumber("-"), 0);
    // Each label must sort strictly below its right neighbour. Digits count by value, so W2 comes
    // before W10, and a letter after the number sorts behind the bare number.
    const char* ordered[] = {"2", "10", "W1", "W2", "W10", "W10a", "W10b", "X1"};
    for (size_t i = 1; i < std::size(ordered); ++i)
        EXPECT_LT(DesignationToSortNumber(ordered[i - 1]), DesignationToSortNumber(ordered[i])) << ordered[i];
}

} // namespace
} // namespace sy
