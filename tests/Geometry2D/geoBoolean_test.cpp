/*
 * Tests the boolean operations on polygons (intersect, unite, subtract, split) and then the loop
 * lists, hole handling and hatching that go with them. The shapes are small enough that areas,
 * vertex counts and orientations can be worked out by hand, and two helpers build them. Each test
 * makes its own objects, so no state passes between tests. Loop counts are checked with ASSERT
 * where a loop is read next, because GetLoop gives null past the end and a failed ASSERT leaves
 * the test. Some tests feed edges straight into TgeoPolyEdges2D to exercise vertex merging and
 * loop tracing, and the last one compares ExchangeSortOrder with a plain version of the same sort.
 */
#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoHatch2D.h"
#include "Geometry2D/geoPolyEdges2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolyUnion2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>

using namespace sy;

namespace
{
// Takes the vertices in the order given and does not close the list: the first point must not be
// repeated at the end.
std::unique_ptr<TgeoPolygon2D> BooleanPoly(std::initializer_list<std::pair<double, double>> pts)
{
    auto p = TgeoPolygon2D::Create();
    for (auto& v : pts)
        p->AppendXY(v.first, v.second);
    return p;
}

std::unique_ptr<TgeoPolygon2D> Square(double x0, double y0, double x1, double y1)
{
    return TgeoPolygon2D::CreateRect(x0, y0, x1, y1);
}
} // namespace

TEST(geoBoolean, SquareWithItself)
{
    // Every edge of one operand coincides with an edge of the other, so the result depends wholly
    // on how coincident edges are shared out. Kept twice, they would double the outline; dropped
    // twice, they would leave nothing to intersect.
    auto a = Square(0, 0, 1, 1);
    auto i = a->Intersect(*a, 1e-6, 1e-6);
    ASSERT_EQ(i->GetCount(), 1);
    EXPECT_DOUBLE_EQ(i->GetLoop(0)->GetArea(), 1);
    EXPECT_TRUE(a->Subtract(*a, 1e-6, 1e-6)->IsEmpty());
    auto u = a->Unite(*a, 1e-6, 1e-6);
    ASSERT_EQ(u->GetCount(), 1);
    EXPECT_EQ(u->GetLoop(0)->GetCount(), 4);
}

TEST(geoBoolean, SharedEdge)
{
    auto a = Square(0, 0, 1, 1), b = Square(1, 0, 2, 1);
    auto u = a->Unite(*b, 1e-6, 1e-6);
    ASSERT_EQ(u->GetCount(), 1);
    // The shared side from (1, 0) to (1, 1) disappears, and its two ends must go too, as they now
    // lie in the middle of straight sides. That leaves the four corners of a 2 by 1 rectangle.
    EXPECT_EQ(u->GetLoop(0)->GetCount(), 4);
    EXPECT_DOUBLE_EQ(u->GetLoop(0)->GetArea(), 2);
    // Touching along a side encloses no area, so the intersection has no loop at all rather than a
    // flat one.
    EXPECT_TRUE(a->Intersect(*b, 1e-6, 1e-6)->IsEmpty());
}

TEST(geoBoolean, DisjointSquares)
{
    auto a = Square(0, 0, 1, 1), b = Square(3, 3, 4, 4);
    EXPECT_TRUE(a->Intersect(*b, 1e-6, 1e-6)->IsEmpty());
    EXPECT_EQ(a->Unite(*b, 1e-6, 1e-6)->GetCount(), 2);
    auto d = a->Subtract(*b, 1e-6, 1e-6);
    ASSERT_EQ(d->GetCount(), 1);
    EXPECT_TRUE(d->GetLoop(0)->IsEqualPolygon(*a, 1e-9));
}

TEST(geoBoolean, HoleComesSecondAndMarked)
{
    auto a = Square(0, 0, 10, 10), b = Square(2, 2, 4, 4);
    auto d = a->Subtract(*b, 1e-6, 1e-6);
    ASSERT_EQ(d->GetCount(), 2);
    EXPECT_EQ(d->GetLoop(0)->Orientation, 1);
    EXPECT_EQ(d->GetLoop(0)->GetMinY(), 0);
    // A hole is told apart by its Orientation mark, not by its winding: its area is positive like
    // that of the outer loop. Whoever adds up areas has to subtract it, here 100 - 4 = 96.
    EXPECT_EQ(d->GetLoop(1)->Orientation, -1);
    EXPECT_GT(d->GetLoop(1)->GetArea(), 0); // normalised: counter-clockwise
    EXPECT_DOUBLE_EQ(d->GetLoop(0)->GetArea() - d->GetLoop(1)->GetArea(), 96);
}

TEST(geoBoolean, EmptyOperands)
{
    auto a = Square(0, 0, 1, 1);
    TgeoPolygon2D empty;
    // An empty operand means "no restriction" here, not the empty set: intersecting with it gives
    // the square back instead of nothing.
    auto i = a->Intersect(empty, 1e-6, 1e-6);
    ASSERT_EQ(i->GetCount(), 1);
    EXPECT_DOUBLE_EQ(i->GetLoop(0)->GetArea(), 1);
    EXPECT_EQ(a->Unite(empty, 1e-6, 1e-6)->GetCount(), 1);
    EXPECT_EQ(a->Subtract(empty, 1e-6, 1e-6)->GetCount(), 1);
    // With nothing to subtract from, the subtracted square still comes out, marked -1 as a hole. A
    // caller that expects an empty result has to look at the mark.
    auto s = empty.Subtract(*a, 1e-6, 1e-6);
    ASSERT_EQ(s->GetCount(), 1);
    EXPECT_EQ(s->GetLoop(0)->Orientation, -1);
}

TEST(geoBoolean, IntersectWithKeepsSelfWhenResultIsNotOneLoop)
{
    // A U with prongs from x 0 to 1 and from x 2 to 3. The bar at height 2 to 2.5 cuts both of
    // them, so the intersection has two pieces, which a single polygon cannot hold.
    auto u = BooleanPoly({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    auto bar = Square(-1, 2, 4, 2.5);
    auto before = u->CreateCopy();
    EXPECT_FALSE(u->IntersectWith(*bar, 1e-6));
    // Compared with tolerance 0: after a refusal the vertices must be exactly the old ones, so the
    // result has to be known before the polygon is overwritten.
    EXPECT_TRUE(u->IsEqualPolygon(*before, 0));
    auto sq = Square(0, 0, 2, 2);
    EXPECT_TRUE(sq->IntersectWith(*Square(1, 1, 3, 3), 1e-6));
    EXPECT_DOUBLE_EQ(sq->GetArea(), 1);
}

TEST(geoBoolean, SplitAtLineLeftHalfFirst)
{
    auto sq = Square(0, 0, 2, 2);
    // The line runs upwards at x = 1, so its left side is x < 1. That half comes first with Mark
    // 1, the right half second with Mark -1, and each has area 2.
    auto r = sq->SplitAtLine(TgeoLine2D(-1, 1, 0, 1, 2), 1e-6);
    ASSERT_EQ(r->GetCount(), 2);
    EXPECT_EQ(r->GetLoop(0)->Mark, 1);
    EXPECT_NEAR(r->GetLoop(0)->GetMaxX(), 1, 1e-9);
    EXPECT_NEAR(r->GetLoop(0)->GetArea(), 2, 1e-9);
    EXPECT_EQ(r->GetLoop(1)->Mark, -1);
    EXPECT_NEAR(r->GetLoop(1)->GetMinX(), 1, 1e-9);
    auto keep = Square(0, 0, 2, 2);
    // This line runs towards larger X at y = 1, so left means above it and the lower half is
    // dropped. Swapping the two points of the line would keep the other half.
    EXPECT_TRUE(keep->KeepLeftOfLine(TgeoStraightLine2D(-1, 0, 1, 1, 1), 1e-6));
    EXPECT_NEAR(keep->GetMinY(), 1, 1e-9);
}

TEST(geoBoolean, GraphMergesVerticesAndTracesLeftTurns)
{
    // Two triangles sharing one vertex: the trace makes two loops, not a figure eight.
    TgeoEdgeList2D edges;
    // The first argument classes the piece: 1 and 0 enter the graph, -1 does not. The first
    // triangle is (0, 0), (1, 0), (1, 1), the second (1, 1), (2, 1), (2, 2). At the shared vertex
    // two edges arrive and two leave, so the trace has to choose.
    edges.AddEdgeXY(1, 0, 0, 1, 0);
    edges.AddEdgeXY(1, 1, 0, 1, 1);
    edges.AddEdgeXY(1, 1, 1, 0, 0);
    edges.AddEdgeXY(1, 1, 1, 2, 1);
    edges.AddEdgeXY(1, 2, 1, 2, 2);
    edges.AddEdgeXY(1, 2, 2, 1, 1 + 1e-8); // merged with (1, 1)
    edges.AddEdgeXY(-1, 5, 5, 6, 6);       // outside pieces do not enter
    TgeoPolyEdges2D graph(1e-6);
    auto loops = graph.LoopsFromEdges(edges, 1e-6);
    ASSERT_EQ(loops->GetCount(), 2);
    EXPECT_EQ(loops->GetLoop(0)->GetCount(), 3);
    EXPECT_EQ(loops->GetLoop(1)->GetCount(), 3);
    // Dangling chains and zero-width spikes are cleaned away.
    TgeoEdgeList2D spike;
    spike.AddEdgeXY(0, 0, 0, 1, 0);
    spike.AddEdgeXY(0, 1, 0, 1, 1);
    // This edge and the next run from (1, 1) to (2, 2) and straight back, a spike without area.
    // The last edge, from (7, 7) to (8, 8), has nothing to continue with. Only the triangle
    // remains.
    spike.AddEdgeXY(0, 1, 1, 2, 2);
    spike.AddEdgeXY(0, 2, 2, 1, 1);
    spike.AddEdgeXY(0, 1, 1, 0, 0);
    spike.AddEdgeXY(0, 7, 7, 8, 8);
    // The same graph object is used a second time; a single loop here also shows that nothing of
    // the two triangles before is left in it.
    auto one = graph.LoopsFromEdges(spike, 1e-6);
    ASSERT_EQ(one->GetCount(), 1);
    EXPECT_EQ(one->GetLoop(0)->GetCount(), 3);
}

// Star outlines with pseudo-random radii snapped to a coarse grid: they cross
// themselves and each other everywhere and share many vertices. The edge
// graph of such a pair sends the loop trace into dead ends again and again;
// an unbounded search over all detours runs for hours on the first of these.
TEST(geoBoolean, TangledOutlinesFinish)
{
    auto tangled = [](int n, double cx, double cy, std::uint32_t seed, double grid)
    {
        auto p = TgeoPolygon2D::Create();
        std::uint32_t s = seed;
        for (int i = 0; i < n; ++i)
        {
            // Unsigned arithmetic wraps at 2^32 by definition, so a seed gives the same outline on
            // every platform.
            s = s * 1664525u + 1013904223u;
            // The shift leaves 24 bits, and dividing by 2^24 gives a fraction from 0 to just below
            // 1, so the radius lies in [70, 100). The product with 30 is still an integer but
            // stays below 2^29 and cannot wrap.
            double r = 70 + 30 * (s >> 8) / 16777216.0;
            double t = (i + 0.5) * geoTwoPi / n;
            // Rounding to multiples of the grid makes neighbouring points fall together or share
            // rows and columns. That is where the repeated vertices and overlapping edges come
            // from.
            p->AppendXY(std::round((cx + r * std::cos(t)) / grid) * grid,
                        std::round((cy + r * std::sin(t)) / grid) * grid);
        }
        return p;
    };
    struct Case
    {
        int N;
        std::uint32_t Seed;
        double Grid;
    };
    for (Case c : {Case{600, 5, 8}, Case{2514, 3, 4}, Case{400, 6, 8}})
    {
        auto a = tangled(c.N, 0, 0, c.Seed, c.Grid);
        // The shift by (20, 10) is small against radii of at least 70, so the outlines overlap
        // widely and cross all the way round.
        auto b = tangled(c.N, 20, 10, c.Seed + 1, c.Grid);
        for (char op : {'&', '+', '-'})
        {
            // Names the case in a failure message, since the checks below are shared by nine runs:
            // three outlines times three operations.
            SCOPED_TRACE(testing::Message() << c.N << " " << c.Seed << " " << op);
            auto r = op == '&' ? a->Intersect(*b, 1e-6, 1e-6)
                               : (op == '+' ? a->Unite(*b, 1e-6, 1e-6) : a->Subtract(*b, 1e-6, 1e-6));
            for (int i = 0; i < r->GetCount(); ++i)
            {
                // Loops that normalise to nothing stay in the list as empty.
                const TgeoPolygon2D& l = *r->GetLoop(i);
                // An emptied loop has no meaningful vertex count or mark, so it is passed over;
                // the other loops need at least three vertices and a definite orientation.
                if (l.GetCount() == 0)
                    continue;
                EXPECT_GE(l.GetCount(), 3);
                EXPECT_TRUE(l.Orientation == 1 || l.Orientation == -1);
            }
            // Only the union is sure to have a loop, as it covers both outlines; for the other two
            // operations no count is asserted.
            if (op == '+')
            {
                EXPECT_GE(r->GetCount(), 1);
            }
        }
    }
}

TEST(geoBoolean, GraphJoinsTheEndsOfACrossingLeftApart)
{
    // A square whose last edge ends 5e-6 short of where the first begins, as
    // when two operands split one crossing at slightly different points: the
    // two ends are joined at the older vertex. Ends farther apart than a
    // thousand times the tolerances stay open and the loop is not closed.
    struct Case
    {
        double Gap;
        int Loops;
    };
    // With tolerances of 1e-6 the limit is 1e-3: gaps of 5e-6 and 5e-4 are below it and get
    // closed, 2e-3 is above it and gives no loop.
    for (Case c : {Case{5e-6, 1}, Case{5e-4, 1}, Case{2e-3, 0}})
    {
        TgeoEdgeList2D edges;
        edges.AddEdgeXY(1, 0, 0, 1, 0);
        edges.AddEdgeXY(1, 1, 0, 1, 1);
        edges.AddEdgeXY(1, 1, 1, 0, 1);
        edges.AddEdgeXY(1, 0, 1, 0, c.Gap);
        TgeoPolyEdges2D graph(1e-6);
        auto loops = graph.LoopsFromEdges(edges, 1e-6);
        ASSERT_EQ(loops->GetCount(), c.Loops) << c.Gap;
        if (c.Loops == 1)
        {
            const TgeoPolygon2D& l = *loops->GetLoop(0);
            ASSERT_EQ(l.GetCount(), 4);
            // Y is compared exactly. Joining at the older vertex keeps (0, 0); had the later end
            // won, or a midpoint been taken, one vertex would show the gap as its Y.
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(l.Vertex(i).Y == 0 || l.Vertex(i).Y == 1) << "vertex " << i;
        }
    }
}

// Outlines from a damaged file can lie anywhere: a loop far beyond the integer
// range of the duplicate index (and one beside it) still comes out, once each.
TEST(geoBoolean, FarOutLoopsAreTraced)
{
    for (double far : {8.8e71, -8.8e71, 1e300})
    {
        TgeoEdgeList2D edges;
        // The turn is to the left for either sign of far, because both legs change direction
        // together. At 1e300 the corners are still finite but a product of two of them overflows,
        // so only counts are checked, not areas.
        edges.AddEdgeXY(1, far, far, far * 1.5, far);
        edges.AddEdgeXY(1, far * 1.5, far, far * 1.5, far * 1.5);
        edges.AddEdgeXY(1, far * 1.5, far * 1.5, far, far);
        TgeoPolyEdges2D graph(1e-6);
        auto loops = graph.LoopsFromEdges(edges, 1e-6);
        ASSERT_EQ(loops->GetCount(), 1) << far;
        EXPECT_EQ(loops->GetLoop(0)->GetCount(), 3) << far;
    }
}

TEST(geoPolyLoops2D, AddLoopNeedsTheSameStart)
{
    TgeoPolyLoops2D l;
    l.AddLoop(BooleanPoly({{0, 0}, {1, 0}, {1, 1}}), 1e-6);
    // The same triangle, listed from its second vertex. It counts as a new loop, because
    // duplicates are recognised only when the vertices agree from the first one on; the third call
    // does agree and adds nothing.
    l.AddLoop(BooleanPoly({{1, 0}, {1, 1}, {0, 0}}), 1e-6);
    EXPECT_EQ(l.GetCount(), 2);
    l.AddLoop(BooleanPoly({{0, 0}, {1, 0}, {1, 1}}), 1e-6);
    EXPECT_EQ(l.GetCount(), 2);
    EXPECT_EQ(l.GetLoop(2), nullptr);
}

TEST(geoPolyLoops2D, SubtractLoopsAndUnitePolygon)
{
    TgeoPolyLoops2D outer;
    outer.AddLoop(Square(0, 0, 10, 10), 1e-6);
    TgeoPolyLoops2D none;
    // Subtracting an empty list gives the loops unchanged, while the larger square below covers
    // everything and leaves no loop.
    auto copy = outer.SubtractLoops(none, 1e-6);
    ASSERT_EQ(copy->GetCount(), 1);
    TgeoPolyLoops2D all;
    all.AddLoop(Square(-1, -1, 11, 11), 1e-6);
    EXPECT_TRUE(outer.SubtractLoops(all, 1e-6)->IsEmpty());
    TgeoPolyLoops2D holes;
    holes.AddLoop(Square(2, 2, 4, 4), 1e-6);
    holes.AddLoop(Square(6, 6, 8, 8), 1e-6);
    auto holed = outer.SubtractLoops(holes, 1e-6);
    ASSERT_EQ(holed->GetCount(), 3);
    // Here the holes are stored clockwise, so their areas are negative and the plain sum is
    // already right: 100 - 4 - 4 = 92. The polygon's own Subtract, tested above, returns them
    // counter-clockwise instead.
    EXPECT_DOUBLE_EQ(holed->GetArea(), 92); // holes clockwise subtract
    int marked = 0;
    for (int i = 0; i < holed->GetCount(); ++i)
        marked += holed->GetLoop(i)->Orientation == -1;
    EXPECT_EQ(marked, 2);

    TgeoPolyLoops2D empty;
    auto cw = Square(0, 0, 1, 1)->CreateReversedCopy();
    // A clockwise polygon united with nothing must come out as an outer loop; its winding must not
    // turn it into a hole.
    auto u = empty.UnitePolygon(*cw, 1e-6, 1e-6);
    ASSERT_EQ(u->GetCount(), 1);
    EXPECT_EQ(u->GetLoop(0)->Orientation, 1);
}

TEST(geoPolyLoops2D, SortLoopsBySmallestX)
{
    TgeoPolyLoops2D l;
    l.AddLoop(Square(5, 0, 6, 1), 1e-6);
    l.AddLoop(Square(1, 0, 2, 1), 1e-6);
    l.AddLoop(Square(3, 0, 4, 1), 1e-6);
    l.SortLoops(true);
    EXPECT_EQ(l.GetLoop(0)->GetMinX(), 1);
    EXPECT_EQ(l.GetLoop(1)->GetMinX(), 3);
    EXPECT_EQ(l.GetLoop(2)->GetMinX(), 5);
    l.SortLoops(false);
    EXPECT_EQ(l.GetLoop(0)->GetMinX(), 5);
    EXPECT_EQ(l.GetLoop(2)->GetMinX(), 1);
}

TEST(geoPolyUnion2D, MergesOverlappingAndKeepsFarOnes)
{
    TgeoPolyUnion2D u;
    EXPECT_TRUE(u.Unite(1e-6)->IsEmpty());
    u.AddPolygon(*Square(0, 0, 2, 2));
    u.AddPolygon(*Square(1, 1, 3, 3));
    u.AddPolygon(*Square(10, 10, 11, 11));
    auto r = u.Unite(1e-6);
    // The first two squares overlap in a unit square, so their union has area 4 + 4 - 1 = 7. The
    // far square, added last, comes out first: results do not follow the order of adding.
    ASSERT_EQ(r->GetCount(), 2);
    EXPECT_DOUBLE_EQ(r->GetLoop(0)->GetMinX(), 10);
    EXPECT_DOUBLE_EQ(r->GetLoop(1)->GetArea(), 7);
    // Unite uses up the collected polygons, so they have to be added again before another call.
    EXPECT_EQ(u.GetCount(), 0);
}

TEST(geoPolyHoles2D, AreaContainmentAndKeyhole)
{
    TgeoPolyHoles2D h;
    h.Outer.SetRect(0, 0, 10, 10);
    h.Holes.AddLoop(Square(4, 4, 6, 6), 1e-6);
    EXPECT_DOUBLE_EQ(h.GetArea(), 96);
    // Edges belong to the boundary they lie on: a point on the outer edge is inside, a point on
    // the hole's edge is already in the hole.
    EXPECT_FALSE(h.ContainsXY(5, 4, 1e-6)); // on the hole's edge
    EXPECT_TRUE(h.ContainsXY(10, 5, 1e-6)); // on the outer edge
    EXPECT_FALSE(h.ContainsXY(5, 5, 1e-6));
    auto outline = h.CreateOutline();
    // The two squares have eight corners; the other three vertices come from the bridge that joins
    // them into one loop.
    EXPECT_EQ(outline->GetCount(), 11);
    // The hole goes in as stored (counter-clockwise here), so the bridged loop
    // counts it positively: it is meant for an even-odd fill.
    EXPECT_NEAR(outline->GetArea(), 104, 1e-9);
    TgeoBSPTree2D tree;
    h.InsertIntoTree(tree);
    EXPECT_EQ(tree.ClassifyPoint(TgeoPoint2D(1, 1), 1e-6), 1);
    EXPECT_EQ(tree.ClassifyPoint(TgeoPoint2D(5, 5), 1e-6), -1);
}

TEST(geoPolyHolesMesh2D, HoleSharingAnEdgeBecomesANotch)
{
    TgeoPolyLoops2D loops, holes;
    loops.AddLoop(Square(0, 0, 10, 10), 1e-6);
    // The hole's left side lies on the outer edge x = 0. Cutting it out opens the outline there,
    // so the result has no hole but 4 + 4 = 8 outer corners, and 100 - 4 = 96 of area.
    holes.AddLoop(Square(0, 4, 2, 6), 1e-6);
    TgeoPolyHolesMesh2D mesh;
    mesh.Build(loops, holes, 1e-6);
    ASSERT_EQ(mesh.GetCount(), 1);
    EXPECT_EQ(mesh.GetItem(0)->GetHoleCount(), 0);
    EXPECT_EQ(mesh.GetItem(0)->Outer.GetCount(), 8);
    EXPECT_DOUBLE_EQ(mesh.GetArea(), 96);

    TgeoPolyLoops2D loops2, holes2;
    loops2.AddLoop(Square(0, 0, 10, 10), 1e-6);
    holes2.AddLoop(Square(4, 4, 6, 6), 1e-6);
    // Building again replaces the earlier item instead of adding to it, so the count stays 1.
    mesh.Build(loops2, holes2, 1e-6);
    ASSERT_EQ(mesh.GetCount(), 1);
    EXPECT_EQ(mesh.GetItem(0)->GetHoleCount(), 1);
    EXPECT_DOUBLE_EQ(mesh.GetArea(), 96);
}

TEST(geoHatch2D, HorizontalFamiliesOfASquare)
{
    TgeoHatch2D h;
    h.Boundary.SetRect(-5, -5, 5, 5);
    h.BuildHatch(false, 1, true, 1, 0);
    ASSERT_TRUE(h.HasHatch);
    ASSERT_EQ(h.GetFamilyCount(), 1);
    const TgeoEdgeList2D& f = *h.GetFamily(0);
    std::map<long, int> atY;
    for (int i = 0; i < f.GetCount(); ++i)
    {
        const TgeoLine2D* e = f.GetEdge(i);
        EXPECT_NEAR(e->GetLength(), 10, 1e-9);
        EXPECT_NEAR(e->P1.Y, e->P2.Y, 1e-9);
        ++atY[std::lround(e->P1.Y)];
    }
    // The size must be read before the lookups below: operator[] on a map adds a missing key. For
    // the same reason the absent line at 5 is looked up with count.
    EXPECT_EQ(atY.size(), 10u); // -5 .. 4: the top edge runs against the line
    // The line at Y 0 is in the list twice, so the number of edges is not the number of distinct
    // lines.
    EXPECT_EQ(atY[0], 2);
    EXPECT_EQ(atY[-5], 1);
    EXPECT_EQ(atY.count(5), 0u);

    h.BuildHatch(false, 2, true, 1, 0);
    ASSERT_EQ(h.GetFamilyCount(), 2);
    for (int i = 0; i < h.GetFamily(0)->GetCount(); ++i)
        EXPECT_EQ(std::lround(h.GetFamily(0)->GetEdge(i)->P1.Y) % 2, 0);

    // With the first flag set, the crossing lines go into the same family, so one vertical edge
    // anywhere in family 0 is enough.
    h.BuildHatch(true, 1, true, 1, 0);
    bool vertical = false;
    for (int i = 0; i < h.GetFamily(0)->GetCount(); ++i)
        vertical =
            vertical || std::abs(h.GetFamily(0)->GetEdge(i)->P1.X - h.GetFamily(0)->GetEdge(i)->P2.X) < 1e-9;
    EXPECT_TRUE(vertical);

    h.BuildHatch(false, 0, true, 1, 0);
    EXPECT_FALSE(h.HasHatch);
    EXPECT_EQ(h.GetFamilyCount(), 0);
}

TEST(geoHatch2D, HolesCutLinesAndRelativeAngleFollowsLongestEdge)
{
    TgeoHatch2D h;
    h.Boundary.SetRect(-5, -5, 5, 5);
    h.Holes.AddLoop(Square(-1, -1, 1, 1), 1e-6);
    h.BuildHatch(false, 1, true, 1, 0);
    int cutAtHalf = 0;
    for (int i = 0; i < h.GetFamily(0)->GetCount(); ++i)
    {
        const TgeoLine2D* e = h.GetFamily(0)->GetEdge(i);
        if (std::abs(e->P1.Y - 0.5) < 1e-9)
            ++cutAtHalf;
    }
    EXPECT_EQ(cutAtHalf, 0); // lines at integer Y only
    int atZero = 0;
    for (int i = 0; i < h.GetFamily(0)->GetCount(); ++i)
        if (std::abs(h.GetFamily(0)->GetEdge(i)->P1.Y) < 1e-9)
            ++atZero;
    EXPECT_GE(atZero, 2); // the line through the hole is cut in two

    TgeoHatch2D r;
    r.Boundary.SetRect(0, 0, 8, 2);
    // The 8 long sides now run at 30 degrees. With the third argument false, the angle 0 is
    // measured from the longest edge, so the hatch lines run at 30 degrees too.
    r.Boundary.Rotate(geoPi / 6, 0, 0);
    r.BuildHatch(false, 1, false, 0.5, 0);
    ASSERT_GT(r.GetFamily(0)->GetCount(), 0);
    EXPECT_NEAR(r.GetFamily(0)->GetEdge(0)->GetAngle(), geoPi / 6, 1e-9);
}

TEST(geoHatch2D, BoundaryWithoutExtentGivesNoLines)
{
    // All vertices in one point: the sweep would divide by a zero diagonal.
    TgeoHatch2D h;
    h.Boundary.AppendXY(1, 1);
    h.Boundary.AppendXY(1, 1);
    h.BuildHatch(false, 1, true, 1, 0);
    // The family is still created, just without edges, so a caller may read family 0 without a
    // special case.
    ASSERT_EQ(h.GetFamilyCount(), 1);
    EXPECT_TRUE(h.GetFamily(0)->IsEmpty());
}

TEST(geoPolyEdges2D, ExchangeSortOrderIsThatOfTheExchangeSort)
{
    // The loops start at the vertices this order puts first, so it must be
    // exactly the exchange sort's, ties and all. Few distinct keys give many
    // ties; long runs of one key take the path for large groups.
    auto brute = [](std::vector<std::pair<int, double>> keys)
    {
        std::vector<int> order(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            order[i] = static_cast<int>(i);
        // Written as k + 1 < size because size - 1 would wrap round for an empty list, and the
        // rounds below do produce lists of length 0.
        for (size_t k = 0; k + 1 < keys.size(); ++k)
        {
            size_t m = k;
            // The strict comparison keeps the first of equal keys, but the swap then moves the
            // displaced key behind its equals. Keys 1, 1, 0 give the order 2, 1, 0, where a stable
            // sort would give 2, 0, 1; a library sort is therefore no substitute.
            for (size_t j = k + 1; j < keys.size(); ++j)
                if (keys[j] < keys[m])
                    m = j;
            std::swap(keys[k], keys[m]);
            std::swap(order[k], order[m]);
        }
        return order;
    };
    std::uint32_t s = 12345;
    auto next = [&s](std::uint32_t range)
    {
        // The low bits of such a generator repeat after short periods, so the value is taken from
        // the upper 24.
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % range;
    };
    for (int round = 0; round < 3000; ++round)
    {
        // The first 2500 rounds use 0 to 59 keys, the rest 100 to 399. In the later ones at most 3
        // * 3 = 9 distinct keys exist, so some key occurs at least 12 times.
        size_t n = round < 2500 ? next(60) : 100 + next(300);
        std::uint32_t kinds = 1 + next(round < 2500 ? 8 : 3);
        std::vector<std::pair<int, double>> keys(n);
        for (auto& k : keys)
            k = {static_cast<int>(next(3)) - 1, 0.5 * next(kinds)};
        ASSERT_EQ(ExchangeSortOrder(keys), brute(keys)) << "round " << round;
    }
    // A NaN leaves no smallest key; every position still comes out once.
    std::vector<std::pair<int, double>> withNaN = {{0, 1}, {0, 0}, {0, std::nan("")}, {0, -1}, {0, 0}};
    std::vector<int> order = ExchangeSortOrder(withNaN);
    // Comparisons with NaN are false both ways, so no particular order can be expected. Sorting
    // the positions checks only that none is lost or doubled.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}
