/*
 * Runs point, snap and range queries against a screen view and checks what they find and in which
 * order. Objects are added to the view under an owner, a query is given a world point with a reach
 * or a box, and RunQuery fills its Candidates or Found, from which the result is read. A query
 * object can be changed and run again, and the later run replaces what the earlier one found. The
 * last tests compare the range index with a scan of all objects and follow its tree as it splits
 * and merges.
 */
#include "v2d/v2dQueries.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include "v2dTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoQuadTrees2D.h"

#include <memory>
#include <set>
#include <vector>

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dQueries : V2dFixture
{
    // Built after the base class has set up the canvas and destroyed before it, as a member of the
    // derived fixture.
    std::unique_ptr<Tv2dViewManager> vm = Tv2dViewManager::CreateForScreen(canvas);
    // viewList comes before snapFlags here but after them in AddObject: AddLine(&a, 0, 0, 10, 0,
    // 0, 1) means view list 0 with flags 1.
    Tv2dObjectNode* AddLine(TObject* owner, double x1, double y1, double x2, double y2, int viewList = 0,
                            uint8_t snapFlags = 0)
    {
        return vm->AddObject(std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, true), owner, "",
                             snapFlags, viewList);
    }
};

TEST_F(v2dQueries, SameOwnerCandidatesShareTheirHits)
{
    TOwner a, b;
    AddLine(&a, 0, 0, 10, 0);
    AddLine(&a, 5, -5, 5, 5);
    AddLine(&b, 0, 1, 10, 1);
    Tv2dSingleQuery q(okLines, &canvas);
    // The three lines lie within 3 of (5, 0), at distances 0, 0 and 1. Those of a are counted
    // together, so both show 2 hits, while b's shows 1.
    q.SetWorldPoint(5, 0, 3);
    vm->RunQuery(q);
    ASSERT_EQ(q.Candidates.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q.Candidates.Get(i)->OwnerHits, q.Candidates.Get(i)->GetOwner() == &a ? 2 : 1);
    auto result = q.GetResult();
    ASSERT_TRUE(result);
    // The node comes with a reference that the caller must release.
    Tv2dObjectNode* node = q.GetResultNode();
    ASSERT_TRUE(node);
    node->Release();
}

// The range index's entries are freed with their owner's objects; what a
// search handed out holds the object by references of its own.
TEST_F(v2dQueries, ResultsOutliveTheEntriesTheyCameFrom)
{
    TOwner a;
    AddLine(&a, 0, 0, 10, 0);
    Tv2dSingleQuery q(okLines, &canvas);
    q.SetWorldPoint(5, 0, 3);
    vm->RunQuery(q);
    ASSERT_TRUE(q.Result);
    ASSERT_EQ(q.Candidates.Count(), 1);
    vm->DeleteOwner(&a);
    EXPECT_EQ(q.Result->Object->Owner, &a);
    EXPECT_EQ(q.Candidates.Get(0)->GetOwner(), &a);
    auto kept = q.GetResult();
    ASSERT_TRUE(kept);
    EXPECT_DOUBLE_EQ(kept->GetDistance(&canvas, 5, 0), 0);

    Tv2dSingleQuery again(okLines, &canvas);
    again.SetWorldPoint(5, 0, 3);
    vm->RunQuery(again);
    EXPECT_FALSE(again.Result);
    EXPECT_EQ(again.Candidates.Count(), 0);
    // Filed again under the same owner, found again.
    AddLine(&a, 0, 0, 10, 0);
    vm->RunQuery(again);
    EXPECT_TRUE(again.Result);
}

TEST_F(v2dQueries, HandlesOutrankEveryViewList)
{
    TOwner a, b;
    AddLine(&a, 0, 0, 10, 0, 4); // level 50 in view list 4: rank 450
    vm->AddSelectionObject(std::make_unique<Tv2dGrip>(1, 5, 1), &b, "", 0, 0, 1000);
    vm->SelectOwner(&b);
    Tv2dSingleQuery q(okLines | okGrips, &canvas);
    q.SetWorldPoint(5, 0, 3);
    vm->RunQuery(q);
    ASSERT_EQ(q.Candidates.Count(), 2);
    // 1000 is the priority the grip was added with. It goes ahead of the line although the line
    // runs through the query point: rank is compared before distance.
    EXPECT_EQ(q.Candidates.Get(0)->GetRank(), 1000);
    EXPECT_EQ(q.Candidates.Get(1)->GetRank(), 450);
    EXPECT_EQ(q.Result->Object->Owner, &b);
}

TEST_F(v2dQueries, EqualRanksAreOrderedByDistanceDimensionAndHits)
{
    // Regression: unstable sorts left the order among equal ranks to chance.
    TOwner a, b, c;
    // Added farthest first, at distances 2, 1 and 0.5 from (5, 0), so the order of adding cannot
    // pass for the expected order.
    AddLine(&c, 0, 2, 10, 2);
    AddLine(&b, 0, 1, 10, 1);
    AddLine(&a, 0, 0.5, 10, 0.5);
    for (int run = 0; run < 3; ++run)
    {
        Tv2dSingleQuery q(okLines, &canvas);
        q.SetWorldPoint(5, 0, 3);
        vm->RunQuery(q);
        ASSERT_EQ(q.Candidates.Count(), 3);
        EXPECT_EQ(q.Candidates.Get(0)->GetOwner(), &a);
        EXPECT_EQ(q.Candidates.Get(1)->GetOwner(), &b);
        EXPECT_EQ(q.Candidates.Get(2)->GetOwner(), &c);
    }
    Tv2dPickedObjectList list;
    auto* n1 = new Tv2dObjectNode(new Tv2DPoint(true), 0);
    auto* n2 = new Tv2dObjectNode(new Tv2dPolygon(true), 0);
    // These references are the test's own: they keep both nodes valid through list.Clear() and are
    // given back by the two Release calls after it.
    n1->AddRef();
    n2->AddRef();
    list.Add(n2, 1);
    list.Add(n1, 1);
    list.SortBy([](const Tv2dPickedObject& x, const Tv2dPickedObject& y)
                { return x.GetDimension() < y.GetDimension(); });
    EXPECT_EQ(list.Get(0)->GetDimension(), 0);
    list.Clear();
    n1->Release();
    n2->Release();
}

TEST_F(v2dQueries, PaleAndHiddenObjectsAreNoCandidatesHighlightedAreAndExclusionHoldsForParts)
{
    TOwner pale, hidden, lit, edited;
    AddLine(&pale, 0, 0, 10, 0);
    AddLine(&hidden, 0, 0, 10, 0);
    AddLine(&lit, 0, 0, 10, 0);
    AddLine(&edited, 0, 0, 10, 0, 0, 1);
    vm->PaleOwner(&pale);
    vm->HideOwner(&hidden);
    vm->HighlightOwner(&lit);
    Tv2dMultiQuery q(okLines | okPoints, &canvas);
    // The point is the end shared by the four lines. Points are asked for as well, and edited was
    // added with snap flags, so its parts must be kept out along with the line itself.
    q.SetWorldPoint(10, 0, 3);
    q.ExcludeOwner(&edited);
    vm->RunQuery(q);
    int count = 0;
    q.Candidates.ForEachNode(
        [&](Tv2dObjectNode& n)
        {
            ++count;
            EXPECT_EQ(n.Object->Owner, &lit);
        });
    EXPECT_EQ(count, 1);
    // marks are gone after the run, and a second run gives the same
    vm->RunQuery(q);
    EXPECT_EQ(q.Candidates.Count(), 1);
}

TEST_F(v2dQueries, RangeQueryInsideAndCrossing)
{
    TOwner a, b;
    AddLine(&a, 10, 10, 20, 10);
    AddLine(&b, 15, 10, 80, 10);
    Tv2dRangeQuery q(okLines, &canvas);
    // With false a line must lie wholly inside: a's line ends at x = 20, while b's runs on to 80,
    // past the edge at 30.
    q.SetRect({0, 0, 30, 30}, false); // y down: device and world agree
    vm->RunQuery(q);
    int n = 0;
    for (q.First(); !q.Eof(); q.Next())
    {
        ++n;
        EXPECT_EQ(q.CurrentOwner(), &a);
    }
    EXPECT_EQ(n, 1);
    // The corners come in reverse and must mean the same box. With true a line crossing the edge
    // counts too, and the earlier find is not kept: 2, not 3.
    q.SetRect({30, 30, 0, 0}, true);
    vm->RunQuery(q);
    EXPECT_EQ(q.Found.Count(), 2);
}

TEST_F(v2dQueries, SnapKindsAndFreePoint)
{
    Tv2dSnapQuery q(0xFFFF, &canvas);
    struct Case
    {
        int kind;
        uint8_t bit;
    } kinds[] = {{0, 0x01}, {6, 0x02}, {1, 0x04}, {2, 0x08}, {5, 0x10}, {4, 0x20}, {3, 0x40}};
    // The bits do not follow the order of the kinds: kind 6 sets 0x02 and kind 1 sets 0x04.
    for (const Case& c : kinds)
    {
        q.SnapFlags = 0;
        q.SetSnapKind(c.kind, true);
        EXPECT_EQ(q.SnapFlags, c.bit) << c.kind;
        EXPECT_TRUE(q.IsSnapKindOn(c.kind));
    }
    // An unknown kind changes nothing: the 0x40 is left from the table's last row, kind 3.
    q.SetSnapKind(9, true);
    EXPECT_EQ(q.SnapFlags, 0x40);
    EXPECT_FALSE(q.IsSnapKindOn(9));
    // 0x21 is 0x01 and 0x20, the bits of kinds 0 and 4. The view is empty, so there is nothing to
    // snap to and kind 4 supplies a point without an owner. With 0x01 alone there is no result.
    q.SnapFlags = 0x21;
    q.SetWorldPoint(500, 500, 5);
    vm->RunQuery(q);
    auto free = q.GetResult();
    ASSERT_TRUE(free);
    auto* sp = dynamic_cast<Tv2dSnapPoint*>(free.get());
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->SnapKind, 4);
    EXPECT_EQ(sp->Owner, nullptr);
    q.SnapFlags = 0x01;
    vm->RunQuery(q);
    EXPECT_EQ(q.GetResult(), nullptr);
}

TEST_F(v2dQueries, SnapPassesEndPointsIntersectionsPerpendiculars)
{
    TOwner a, b;
    AddLine(&a, 0, 0, 10, 0, 0, 1);
    AddLine(&b, 5, -5, 5, 5, 0, 1);
    Tv2dSnapQuery q(0xFFFF, &canvas);
    q.SnapFlags = 0x01 | 0x04;
    // The end at (10, 0) is about 1.41 away and within reach; the crossing at (5, 0) is about 4.12
    // away and is not.
    q.SetWorldPoint(9, 1, 3);
    vm->RunQuery(q);
    auto end = q.GetResult();
    ASSERT_TRUE(end);
    auto* sp = static_cast<Tv2dSnapPoint*>(end.get());
    EXPECT_EQ(sp->SnapKind, 0);
    EXPECT_EQ(sp->Point.X, 10);
    q.SnapFlags = 0x04;
    q.SetWorldPoint(5.5, 0.5, 3);
    vm->RunQuery(q);
    auto cross = q.GetResult();
    ASSERT_TRUE(cross);
    sp = static_cast<Tv2dSnapPoint*>(cross.get());
    // The kind on a result is not always the number SetSnapKind takes: bit 0x04 is switched by 1
    // but reported as 2, and bit 0x10 is switched by 5 but reported as 7.
    EXPECT_EQ(sp->SnapKind, 2);
    EXPECT_NEAR(sp->Point.X, 5, 1e-9);
    EXPECT_NEAR(sp->Point.Y, 0, 1e-9);
    q.SnapFlags = 0x10; // no base: the pass is skipped
    q.SetWorldPoint(7, 1, 3);
    vm->RunQuery(q);
    EXPECT_EQ(q.GetResult(), nullptr);
    // The perpendicular from (7, 10) meets a's line at (7, 0), which is 1 away from the query
    // point.
    TgeoPoint2D base(7, 10);
    q.SetPerpendicularBase(&base);
    vm->RunQuery(q);
    auto foot = q.GetResult();
    ASSERT_TRUE(foot);
    EXPECT_EQ(static_cast<Tv2dSnapPoint*>(foot.get())->SnapKind, 7);
    EXPECT_EQ(static_cast<Tv2dSnapPoint*>(foot.get())->Point.X, 7);
}

TEST_F(v2dQueries, PickSnapSwitches)
{
    TOwner a;
    Tv2dObjectNode* line = AddLine(&a, 0, 0, 10, 0);
    Tv2dPickSnapQuery q(0xFFFF, &canvas);
    // With the five switches off even a line at distance 1 gives no result. Switch 4 alone then
    // returns the line's own object instead of a snap point.
    for (int i = 0; i < 5; ++i)
        q.SetSwitch(i, false);
    q.SetWorldPoint(5, 1, 3);
    vm->RunQuery(q);
    EXPECT_EQ(q.GetResult(), nullptr);
    q.SetSwitch(4, true);
    vm->RunQuery(q);
    Tv2dObjectNode* r = q.GetResultNode();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Object, line->Object); // the line itself
    r->Release();
    EXPECT_FALSE(q.GetSwitch(7));
}

TEST_F(v2dQueries, ExplodedPolylinePartsArePickedOneByOne)
{
    TOwner a;
    auto poly = std::make_unique<Tv2dPolyline>(true);
    poly->AddPoint(0, 0);
    poly->AddPoint(10, 0);
    poly->AddPoint(10, 10);
    vm->AddObject(std::move(poly), &a, "", 3, 0);
    Tv2dSingleQuery q(okPoints | okPolylines | okLines, &canvas);
    // The corner (10, 0) is about 0.28 away. Rank and distance leave the point and the edges
    // equal, so the lower dimension decides, and the part still carries the polyline's owner.
    q.SetWorldPoint(10.2, -0.2, 2); // beside the corner: no foot on an edge of the polyline
    vm->RunQuery(q);
    ASSERT_GT(q.Candidates.Count(), 0);
    // the corner point and the exploded edges are equally near: the point wins
    EXPECT_EQ(q.Candidates.Get(0)->GetDimension(), 0);
    EXPECT_EQ(q.Result->Object->Owner, &a);
    EXPECT_NE(q.Result->Object->Exploded, 0);
}

TEST_F(v2dQueries, DroppedIndexCallsNoBrackets)
{
    struct TCounting : Tv2dSingleQuery
    {
        using Tv2dSingleQuery::Tv2dSingleQuery;
        int begins = 0;
        void BeginQuery() override
        {
            ++begins;
            Tv2dSingleQuery::BeginQuery();
        }
    } q(0xFFFF, &canvas);
    // Drops the range index. RunQuery then returns without calling BeginQuery, so a derived query
    // must not count on its override running.
    vm->SuspendRange(false);
    vm->RunQuery(q);
    EXPECT_EQ(q.begins, 0);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

using namespace sy::test;

TEST_F(v2dQueries, IndexFindsWhatTheFullScanFinds)
{
    // 3000 lines of many sizes so that the tree splits; each query's
    // candidates through the index equal those of a scan of all objects.
    std::vector<std::unique_ptr<TOwner>> owners;
    // The fixed seed gives the same lines and queries in each run, so a failure can be repeated.
    // The unsigned product wraps by definition, and the shift drops the low bits, which vary
    // least.
    uint32_t seed = 12345;
    auto next = [&]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 3000; ++i)
    {
        owners.push_back(std::make_unique<TOwner>());
        const double x = next() % 1000, y = next() % 1000;
        // About one line in three may be up to 399 long; the others are 1 to 10 long.
        const double len = (next() % 3 == 0) ? next() % 400 : next() % 10 + 1;
        AddLine(owners.back().get(), x, y, x + len, y + double(next() % 7), 0, 0);
    }
    for (int q = 0; q < 40; ++q)
    {
        const double x = next() % 1000, y = next() % 1000;
        Tv2dMultiQuery indexed(okLines, &canvas), scanned(okLines, &canvas);
        indexed.SetWorldPoint(x, y, 8);
        scanned.SetWorldPoint(x, y, 8);
        vm->RunQuery(indexed);
        vm->RunQueryBruteForce(scanned);
        // Sets of object addresses are compared because the two ways may visit the objects in
        // different orders.
        std::set<Tv2dObject*> a, b;
        indexed.Candidates.ForEachNode([&](Tv2dObjectNode& n) { a.insert(n.Object); });
        scanned.Candidates.ForEachNode([&](Tv2dObjectNode& n) { b.insert(n.Object); });
        EXPECT_EQ(a, b) << x << "," << y;
        Tv2dRangeQuery ri(okLines, &canvas), rs(okLines, &canvas);
        const TgeoBoundingBox2D box(x, y, x + 150, y + 90);
        ri.SetWorldBox(box, true);
        rs.SetWorldBox(box, true);
        vm->RunQuery(ri);
        vm->RunQueryBruteForce(rs);
        EXPECT_EQ(ri.Found.Count(), rs.Found.Count());
    }
}

TEST_F(v2dQueries, InfiniteLinesAreSnappableWithoutTheTree)
{
    TOwner a;
    // A line without ends has no box to file in the tree, so it is kept in the Snappable list. It
    // is found at x = 700, far from its two defining points, because y = 51 is 1 away from it.
    vm->AddObject(std::make_unique<Tv2dLine>(lkStraight, 0, 50, 1, 50, true), &a, "", 0, 0);
    EXPECT_EQ(vm->Range.TreeEntryCount(), 0);
    EXPECT_EQ(vm->Range.Snappable->Count(), 1);
    Tv2dSingleQuery q(okLines, &canvas);
    q.SetWorldPoint(700, 51, 3);
    vm->RunQuery(q);
    EXPECT_EQ(q.Candidates.Count(), 1);
    vm->DeleteOwner(&a);
    EXPECT_EQ(vm->Range.Snappable->Count(), 0);
    vm->RunQuery(q);
    EXPECT_EQ(q.Candidates.Count(), 0);
}

// A view near the split size of its range index must not split and merge
// again on every object added and removed: each flip moved every entry.
TEST_F(v2dQueries, RangeIndexDoesNotFlipAroundItsSplitSize)
{
    std::vector<std::unique_ptr<TOwner>> owners;
    auto add = [&]
    {
        owners.push_back(std::make_unique<TOwner>());
        // Lays the lines on a grid 97 columns wide with a pitch of 10: the first goes to (10, 0),
        // the 97th to (0, 10). At 5 by 5 they do not overlap.
        const double x = double(owners.size() % 97) * 10, y = double(owners.size() / 97) * 10;
        vm->AddObject(std::make_unique<Tv2dLine>(lkSegment, x, y, x + 5, y + 5, true), owners.back().get(), "", 0,
                      0);
    };
    auto remove = [&]
    {
        // The view must drop the objects while their owner still exists, so this comes before
        // pop_back.
        vm->DeleteOwner(owners.back().get());
        owners.pop_back();
    };
    ASSERT_TRUE(vm->Range.Tree);
    const int split = vm->Range.Tree->GetSplitThreshold();
    EXPECT_LT(vm->Range.Tree->GetMergeThreshold(), split);
    // Stops at split + 1 lines, the first count at which the root must have children.
    while (static_cast<int>(owners.size()) <= split)
        add();
    ASSERT_FALSE(vm->Range.Tree->GetRoot()->IsLeaf()) << "split above the split size";
    const TgeoQuadNode2D* root = vm->Range.Tree->GetRoot();
    for (int i = 0; i < 10; ++i)
    {
        // Each round goes from split + 1 down to split - 1 and back, so it passes the split size
        // both ways. The root's address stays the same as long as the tree is not rebuilt.
        remove();
        remove();
        add();
        add();
        EXPECT_EQ(vm->Range.Tree->GetRoot(), root) << "the root was rebuilt in round " << i;
    }
    // well below the split size the nodes merge again, and queries stay right
    while (!owners.empty() && !vm->Range.Tree->GetRoot()->IsLeaf())
        remove();
    EXPECT_LT(static_cast<int>(owners.size()), vm->Range.Tree->GetMergeThreshold());
    EXPECT_FALSE(owners.empty()) << "the nodes merged back before the view was empty";
    Tv2dRangeQuery all(okLines, &canvas);
    all.SetWorldBox(TgeoBoundingBox2D(-100, -100, 2000, 2000), true);
    vm->RunQuery(all);
    EXPECT_EQ(all.Found.Count(), static_cast<int>(owners.size()));
}

} // namespace
} // namespace sy
