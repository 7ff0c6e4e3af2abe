/*
 * Checks how 2D intervals, their sorted list and the interval tree handle tolerances, order,
 * reversed bounds and stored bytes. The list tests fill a list, run one operation and compare its
 * bounds as plain pairs, with exact double equality, so a tolerance matters just inside the call
 * under test. The tree tests pass a leaf factory to Build and let the leaves write what reached
 * them into a Bounds handed over as an untyped pointer.
 */
#include "Geometry2D/geoIntervalls2D.h"

#include "Utils/utlBoxed.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sy
{
namespace
{

using Bounds = std::vector<std::pair<double, double>>;

// Keeps the list's index order, so comparing the result checks the sorting as well as the values.
Bounds BoundsOf(const TgeoIntervallList2D& list)
{
    Bounds r;
    for (int i = 0; i < list.Count(); ++i)
        r.emplace_back(list.GetItem(i)->Min, list.GetItem(i)->Max);
    return r;
}

// Goes through Add, so pairs land at their sorted place whatever order they are written in, and a
// pair within 1e-6 of a held one adds nothing.
void Fill(TgeoIntervallList2D& list, const Bounds& bounds)
{
    for (auto [a, b] : bounds)
        list.Add(a, b, 1e-6);
}

TEST(Intervall2D, BoundsAreOrderedAndMeasured)
{
    TgeoIntervall2D i(3, 1);
    EXPECT_EQ(i.Min, 1);
    EXPECT_EQ(i.Max, 3);
    EXPECT_EQ(i.GetLength(), 2);
    EXPECT_EQ(i.GetCenter(), 2);
    i.SetMin(5); // no reordering
    // Min is now 5 and Max 3, yet the length is 2: it is the absolute difference.
    EXPECT_EQ(i.GetLength(), 2);
    i.Shift(-1);
    EXPECT_EQ(i.Min, 4);
    EXPECT_EQ(i.Max, 2);
}

TEST(Intervall2D, OverlapSeparationAndIntersection)
{
    TgeoIntervall2D a(0, 3);
    // The larger Min (2) and the smaller Max (3) bound the common part; without one the result
    // tests as false.
    auto i = a.Intersection(2, 5, 1e-6);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->Min, 2);
    EXPECT_EQ(i->Max, 3);
    // Touching intervals do not overlap and have no intersection.
    TgeoIntervall2D b(5, 7), c(0, 5);
    EXPECT_FALSE(b.IntersectionWith(c, 1e-6));
    EXPECT_FALSE(b.Overlaps(c, 1e-6));
    // Touching at 5 is neither overlap nor separation. A gap of 0.1 (4.9 to 5) exceeds the
    // tolerance and separates, and reaching 0.1 inside (5.1) overlaps.
    EXPECT_FALSE(b.IsSeparatedFrom(c, 1e-6));
    EXPECT_TRUE(b.IsSeparatedFrom(0, 4.9, 1e-6));
    EXPECT_TRUE(b.Overlaps(4, 5.1, 1e-6));
    // The bounds may be given in either order: 3 and 1e-7 match 0 to 3 within 1e-6.
    EXPECT_TRUE(a.IsSame(3, 1e-7, 1e-6));
    EXPECT_FALSE(a.IsSame(0, 3.1, 1e-6));
}

TEST(Intervall2D, SubtractKeepsThePartsOutside)
{
    TgeoIntervall2D a(0, 10);
    auto parts = a.Subtract(TgeoIntervall2D(4, 6), 1e-6);
    EXPECT_EQ(BoundsOf(*parts), (Bounds{{0, 4}, {6, 10}}));
    // A cut that passes one end leaves a single piece; nothing reversed such as 0 to -1 is
    // returned for the other side.
    parts = a.Subtract(TgeoIntervall2D(-1, 6), 1e-6);
    EXPECT_EQ(BoundsOf(*parts), (Bounds{{6, 10}}));
    parts = a.Subtract(TgeoIntervall2D(-1, 11), 1e-6);
    EXPECT_TRUE(parts->IsEmpty());
}

TEST(IntervallList2D, AddIsSortedTolerantAndStable)
{
    TgeoIntervallList2D list;
    TgeoIntervall2D* first = list.Add(3, 1, 1e-6);
    EXPECT_EQ(BoundsOf(list), (Bounds{{1, 3}}));
    // 1.0000001 is 1e-7 away from the held Min, so Add returns the interval already there and the
    // count stays 1.
    EXPECT_EQ(list.Add(1.0000001, 3, 1e-6), first);
    EXPECT_EQ(list.Count(), 1);
    list.Add(0, 5, 1e-6);
    EXPECT_EQ(list.First()->Min, 0);
    // Equal Min goes after the intervals already held.
    TgeoIntervall2D* same = list.Add(1, 2, 1e-6);
    // The order is now 0 to 5, 1 to 3, 1 to 2, which puts the new interval at index 2.
    EXPECT_EQ(list.GetItem(2), same);
    EXPECT_TRUE(list.Contains(2, 1, 1e-6));
    EXPECT_EQ(list.GetMin(), 0);
    EXPECT_EQ(list.GetMax(), 2); // the last interval's Max, not the largest
    list.Clear();
    // An empty list answers with a Min above its Max, so callers must check for emptiness before
    // using these as a range.
    EXPECT_EQ(list.GetMin(), 1e10);
    EXPECT_EQ(list.GetMax(), -1e10);
    EXPECT_EQ(list.First(), nullptr);
}

TEST(IntervallList2D, InvertAndCompact)
{
    struct Case
    {
        Bounds input;
        Bounds expected;
    };
    // Invert replaces the content with the gaps between 0 and 10; an empty list therefore becomes
    // the whole range.
    const Case inverts[] = {
        {{{2, 3}, {5, 6}}, {{0, 2}, {3, 5}, {6, 10}}},
        {{}, {{0, 10}}},
        {{{0, 4}}, {{0, 0}, {4, 10}}}, // zero-length pieces appear too
    };
    for (const Case& c : inverts)
    {
        TgeoIntervallList2D list;
        Fill(list, c.input);
        list.Invert(0, 10);
        EXPECT_EQ(BoundsOf(list), c.expected);
    }

    // With tolerance 0.1, 0 to 1 swallows 0.2 to 0.5 and joins 1.05 to 2 across a gap of 0.05,
    // while 3 to 3.05 is too short and goes. A gap of 0.2 stays open.
    const Case compacts[] = {
        {{{0, 1}, {0.2, 0.5}, {1.05, 2}, {3, 3.05}}, {{0, 2}}},
        {{{0, 1}, {1.2, 2}}, {{0, 1}, {1.2, 2}}},
        {{{0, 0.05}, {1, 2}}, {{1, 2}}},
    };
    for (const Case& c : compacts)
    {
        TgeoIntervallList2D list;
        Fill(list, c.input);
        list.Compact(0.1);
        EXPECT_EQ(BoundsOf(list), c.expected);
    }
}

TEST(IntervallList2D, SortAndAssign)
{
    TgeoIntervallList2D list;
    Fill(list, {{5, 6}, {1, 2}, {3, 4}});
    // Fill has already sorted ascending, so descending comes first to make Sort do real work.
    list.Sort(false);
    EXPECT_EQ(BoundsOf(list), (Bounds{{5, 6}, {3, 4}, {1, 2}}));
    list.Sort(true);
    EXPECT_EQ(BoundsOf(list), (Bounds{{1, 2}, {3, 4}, {5, 6}}));
    TgeoIntervallList2D copy;
    copy.Assign(list);
    EXPECT_EQ(BoundsOf(copy), BoundsOf(list));
    // Assign makes new interval objects instead of sharing pointers with the source.
    EXPECT_NE(copy.First(), list.First());
}

TEST(IntervallList2D, StoredForms)
{
    TgeoIntervallList2D list;
    Fill(list, {{1, 2}, {3.5, 4}});
    // Layout: list version, count, then a version, Min and Max per interval.
    const std::string expected =
        test::TBytes().Int(1).Int(2).Int(1).Dbl(1).Dbl(2).Int(1).Dbl(3.5).Dbl(4).Data;
    test::TRecordingWriter writer;
    list.WriteData(0x10000001, writer);
    EXPECT_EQ(writer.Data, expected);

    // Bounds are taken as stored, even reversed; the versions are ignored.
    auto block = test::MakeBlock(test::TBytes().Int(3).Int(2).Int(9).Dbl(7).Dbl(6).Int(1).Dbl(8).Dbl(9).Data);
    TgeoIntervallList2D read;
    // This interval must be gone after reading, since ReadData replaces the content.
    Fill(read, {{100, 200}});
    ASSERT_TRUE(read.ReadData(*block));
    EXPECT_EQ(BoundsOf(read), (Bounds{{7, 6}, {8, 9}}));

    // A count larger than the data: the intervals read stay, the result is false.
    auto truncated = test::MakeBlock(test::TBytes().Int(1).Int(3).Int(1).Dbl(1).Dbl(2).Int(1).Dbl(5).Data);
    EXPECT_FALSE(read.ReadData(*truncated));
    EXPECT_EQ(BoundsOf(read), (Bounds{{1, 2}}));
}

// Both overrides cast the untyped pointer back without a check, so Query and VisitAll must be
// given the address of a Bounds.
class TRecordingLeaf : public TgeoIntervalLeaf
{
public:
    using TgeoIntervalLeaf::TgeoIntervalLeaf;
    void Hit(void* data) override { static_cast<Bounds*>(data)->emplace_back(Interval.Min, Interval.Max); }
    void Visit(void* data) override { static_cast<Bounds*>(data)->emplace_back(Interval.Min, Interval.Max); }
};

// Build calls this with two neighbouring breaks and takes over the returned leaf.
std::unique_ptr<TgeoIntervalLeaf> MakeRecordingLeaf(double low, double high)
{
    return std::make_unique<TRecordingLeaf>(low, high);
}

TEST(IntervalTree, QueryHitsOverlappingLeavesInOrder)
{
    TBoxedDoubleArray breaks;
    // Five unsorted breaks give four leaves, one between each pair of neighbours after sorting.
    for (double b : {3.0, 0.0, 4.0, 1.0, 2.0})
        breaks.AddDouble(b);
    TgeoIntervalTree tree;
    tree.Build(breaks, &MakeRecordingLeaf);
    ASSERT_EQ(tree.Leaves().size(), 4u);
    EXPECT_EQ(breaks.GetDouble(0), 0); // sorted in place
    EXPECT_EQ(tree.Root()->GetLow(), 0);
    EXPECT_EQ(tree.Root()->GetHigh(), 4);

    Bounds hits;
    tree.Query(TgeoIntervall2D(1.5, 2.5), &hits, 1e-6);
    EXPECT_EQ(hits, (Bounds{{1, 2}, {2, 3}}));

    Bounds visited;
    tree.VisitAll(&visited);
    EXPECT_EQ(visited, (Bounds{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
}

TEST(IntervalTree, OddLeafCountAndDegenerateBreaks)
{
    TBoxedDoubleArray breaks;
    for (double b : {0.0, 1.0, 2.0, 3.0})
        breaks.AddDouble(b);
    TgeoIntervalTree tree;
    tree.Build(breaks, &MakeRecordingLeaf);
    Bounds hits;
    // The query may reach past the last break; it then hits just the leaf from 2 to 3.
    tree.Query(TgeoIntervall2D(2.5, 10), &hits, 1e-6);
    EXPECT_EQ(hits, (Bounds{{2, 3}}));

    TBoxedDoubleArray single;
    single.AddDouble(1);
    // One break bounds no leaf. Building again drops the three earlier leaves, and a query on the
    // empty tree returns without hits.
    tree.Build(single, &MakeRecordingLeaf);
    EXPECT_EQ(tree.Root(), nullptr);
    EXPECT_TRUE(tree.Leaves().empty());
    hits.clear();
    tree.Query(TgeoIntervall2D(0, 10), &hits, 1e-6);
    EXPECT_TRUE(hits.empty());
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

TEST(IntervallList2D, AliasesOfOtherModules)
{
    TgeoIntervallList2D list;
    EXPECT_EQ(list.GetLowest(), 1e10);
    EXPECT_EQ(list.GetHighest(), -1e10);
    list.Add(4, 2, 1e-6);
    list.Add(5, 9, 1e-6);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetLowest(), 2);
    EXPECT_EQ(list.GetHighest(), 9);
    // The tolerance comes first here, whereas Contains takes it last; the bounds may again be
    // reversed.
    EXPECT_TRUE(list.ContainsSame(1e-6, 9, 5));
    EXPECT_FALSE(list.ContainsSame(1e-6, 9, 6));
    EXPECT_EQ(list.GetItem(0)->GetWidth(), 2);
    EXPECT_EQ(list.GetItem(1)->GetMiddle(), 7);
}

} // namespace
} // namespace sy
