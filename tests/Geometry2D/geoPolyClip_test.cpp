/*
 * Exercises polygon clipping, distance, offsetting, shape tests, outline comparison, hulls and
 * bridging a hole, on outlines small enough to check by hand, and one large star that guards the
 * running time. Corners keep the order in which they are appended, so the winding is part of the
 * input; several cases repeat an operation on a clockwise outline. Rectangles start at the lower
 * left corner and run counterclockwise, which is what the expected edge and vertex indices rest
 * on. Results arrive either in lists passed in by the caller or as newly owned polygons and edge
 * lists.
 */
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace sy;

namespace
{
// Appends the corners as given, without closing or reorienting them, so the caller decides the
// winding and the vertex indices.
std::unique_ptr<TgeoPolygon2D> PolyClipPoly(std::initializer_list<std::pair<double, double>> pts)
{
    auto p = TgeoPolygon2D::Create();
    for (auto& v : pts)
        p->AppendXY(v.first, v.second);
    return p;
}
// A 3 by 3 block with a notch from x = 1 to 2 that is open at the top and ends at y = 1. A
// horizontal line above y = 1 meets two arms, one below it a single solid strip.
std::unique_ptr<TgeoPolygon2D> UShape()
{
    return PolyClipPoly({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
}
} // namespace

TEST(geoPolyClip, PartsInsideAndOutside)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 2, 2);
    TgeoEdgeList2D in;
    // The line is infinite, so the piece is bounded by the square alone and has its width, 2.
    sq->GetPartsInside(TgeoStraightLine2D(-1, -5, 1, 5, 1), in, 1e-6);
    ASSERT_EQ(in.GetCount(), 1);
    EXPECT_NEAR(in.GetEdge(0)->GetLength(), 2, 1e-9);
    TgeoEdgeList2D out;
    // The segment reaches one unit past the square on both sides, which leaves two outside pieces,
    // from -1 to 0 and from 2 to 3.
    sq->GetPartsOutside(TgeoLine2D(-1, -1, 1, 3, 1), out, 1e-6);
    EXPECT_EQ(out.GetCount(), 2);
    // A clockwise polygon clips the same way.
    auto cw = sq->CreateReversedCopy();
    TgeoEdgeList2D in2;
    cw->GetPartsInside(TgeoLine2D(-1, -1, 1, 3, 1), in2, 1e-6);
    ASSERT_EQ(in2.GetCount(), 1);
    // The piece starts at x = 0, so it keeps the direction of the segment although the polygon
    // runs clockwise.
    EXPECT_NEAR(in2.GetEdge(0)->P1.X, 0, 1e-9);
    EXPECT_FALSE(cw->IsEmpty() || !cw->IsClockwise()); // reversed back afterwards
}

TEST(geoPolyClip, ClipToLineNeedsExactlyOnePiece)
{
    auto u = UShape();
    TgeoLine2D across(-1, -1, 2, 4, 2);
    // At y = 2 the line is inside both arms. Two pieces cannot be stored in one line, so the call
    // returns false and the line stays unchanged.
    EXPECT_FALSE(u->ClipToLine(across, 1e-6));
    EXPECT_EQ(across.P1.X, -1);
    TgeoLine2D low(-1, -1, 0.5, 4, 0.5);
    EXPECT_TRUE(u->ClipToLine(low, 1e-6));
    EXPECT_NEAR(low.P1.X, 0, 1e-9);
    EXPECT_NEAR(low.P2.X, 3, 1e-9);
}

TEST(geoPolyClip, ContainsPolygonIsStrict)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 4, 4);
    EXPECT_TRUE(sq->ContainsPolygon(*TgeoPolygon2D::CreateRect(1, 1, 2, 2), 1e-6));
    // This rectangle lies within the square but touches its left side at x = 0, which is enough to
    // fail. The empty polygon below counts as contained.
    EXPECT_FALSE(sq->ContainsPolygon(*TgeoPolygon2D::CreateRect(0, 1, 2, 2), 1e-6));
    EXPECT_TRUE(sq->ContainsPolygon(TgeoPolygon2D(), 1e-6));
}

TEST(geoPolyClip, DistanceAndApartness)
{
    auto a = TgeoPolygon2D::CreateRect(0, 0, 1, 1), b = TgeoPolygon2D::CreateRect(3, 0, 4, 1);
    EXPECT_NEAR(a->GetDistanceTo(*b, 1e-6), 2, 1e-9);
    // The gap is 3 - 1 = 2, so a required distance of 1.5 is met and 2.5 is not.
    EXPECT_TRUE(a->IsApart(*b, 1.5, 0.01, 1e-6));
    EXPECT_FALSE(a->IsApart(*b, 2.5, 0.01, 1e-6));
    // Overlaps a by 0.5 * 1 = 0.5. That is more than the allowed 0.01, so they are not apart, but
    // less than 1 in the second check.
    auto c = TgeoPolygon2D::CreateRect(0.5, 0, 1.5, 1);
    EXPECT_FALSE(a->IsApart(*c, 0, 0.01, 1e-6));
    EXPECT_TRUE(a->IsApart(*c, 0, 1, 1e-6)); // overlap 0.5 below MinArea
}

TEST(geoPolyClip, OffsetsMoveEveryEdge)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    // Each side moves out by 1, so the side length grows from 1 to 3 and the area to 9.
    sq->Offset(false, 1);
    EXPECT_NEAR(sq->GetMinX(), -1, 1e-12);
    EXPECT_NEAR(sq->GetMinY(), -1, 1e-12);
    EXPECT_NEAR(sq->GetMaxX(), 2, 1e-12);
    EXPECT_NEAR(sq->GetMaxY(), 2, 1e-12);
    EXPECT_NEAR(sq->GetArea(), 9, 1e-12);
    auto cw = TgeoPolygon2D::CreateRect(0, 0, 1, 1)->CreateReversedCopy();
    // Offsetting goes outward for a clockwise outline too; the area is signed and becomes -9.
    cw->Offset(false, 1);
    EXPECT_TRUE(cw->IsClockwise());
    EXPECT_NEAR(cw->GetArea(), -9, 1e-12);
    auto in = TgeoPolygon2D::CreateRect(0, 0, 4, 4);
    in->Inset(false, 1);
    EXPECT_NEAR(in->GetArea(), 4, 1e-12);
    // A replacement running against the edge is refused when the direction is kept.
    auto keep = TgeoPolygon2D::CreateRect(0, 0, 4, 1);
    // Edge 0 is the bottom edge and runs east, while this line runs west. With true nothing
    // changes; with false both ends of the edge move to y = 0.5.
    TgeoLine2D against(-1, 4, 0.5, 0, 0.5);
    keep->ReplaceEdge(0, against, true);
    EXPECT_EQ(keep->Vertex(0).Y, 0);
    keep->ReplaceEdge(0, against, false);
    EXPECT_DOUBLE_EQ(keep->Vertex(0).Y, 0.5);
    EXPECT_DOUBLE_EQ(keep->Vertex(1).Y, 0.5);
}

TEST(geoPolyClip, ShapeTests)
{
    // An L shape whose one inward corner is (1, 1) at index 3. It has right angles throughout, but
    // six corners, so it is no axis-parallel quad.
    auto l = PolyClipPoly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_EQ(l->CountReflexRightCorners(1e-6), 1);
    EXPECT_FALSE(l->IsConvex(1e-6));
    TBoxedIntegerArray reflex;
    l->GetReflexVertices(reflex, 1e-6);
    ASSERT_EQ(reflex.Count(), 1);
    EXPECT_EQ(reflex.GetInteger(0), 3);
    EXPECT_TRUE(TgeoPolygon2D::CreateRect(0, 0, 1, 1)->IsConvex(1e-6));
    EXPECT_TRUE(l->HasRightAngles(1e-6));
    EXPECT_FALSE(l->IsAxisParallelQuad(1e-6));
    EXPECT_TRUE(TgeoPolygon2D::CreateRect(0, 0, 3, 1)->IsAxisParallelQuad(1e-6));
    EXPECT_TRUE(l->HasNoDuplicateVertices(1e-6));
    // The point (0, 0) returns at index 2, so the test must find repeats that are not neighbours.
    EXPECT_FALSE(PolyClipPoly({{0, 0}, {1, 0}, {0, 0}, {0, 1}})->HasNoDuplicateVertices(1e-6));
    EXPECT_FALSE(l->IsSelfIntersecting(1e-6));
    // The edges from (0, 0) to (2, 2) and from (2, 0) to (0, 2) cross at (1, 1).
    EXPECT_TRUE(PolyClipPoly({{0, 0}, {2, 2}, {2, 0}, {0, 2}})->IsSelfIntersecting(1e-6));
}

TEST(geoPolyClip, SameOutlineFromAnyStartAndDirection)
{
    auto a = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    // Runs counterclockwise like a but starts at the opposite corner, while c below runs
    // clockwise.
    auto b = PolyClipPoly({{1, 1}, {0, 1}, {0, 0}, {1, 0}});
    auto c = PolyClipPoly({{1, 0}, {0, 0}, {0, 1}, {1, 1}});
    EXPECT_TRUE(a->IsSameOutline(*b, 1e-6));
    EXPECT_TRUE(a->IsSameOutline(*c, 1e-6));
    EXPECT_FALSE(a->IsSameOutline(*TgeoPolygon2D::CreateRect(0, 0, 1, 2), 1e-6));
}

TEST(geoPolyClip, TouchingSidesAndCommonEdges)
{
    // The right side of a, edge 1, covers y = 0 to 2 at x = 2 and the left side of b covers y = 1
    // to 4, so they share a length of 1.
    auto a = TgeoPolygon2D::CreateRect(0, 0, 2, 2), b = TgeoPolygon2D::CreateRect(2, 1, 3, 4);
    TBoxedIntegerArray sides;
    a->GetTouchingSides(*b, sides, 1e-6);
    ASSERT_EQ(sides.Count(), 1);
    EXPECT_EQ(sides.GetInteger(0), 1);
    auto common = a->GetCommonEdges(*b, false, 1e-6);
    ASSERT_EQ(common->GetCount(), 1);
    EXPECT_NEAR(common->GetEdge(0)->GetLength(), 1, 1e-9);
    // Two counterclockwise neighbours run along their shared side in opposite directions, so
    // asking for the same direction finds nothing.
    EXPECT_EQ(a->GetCommonEdges(*b, true, 1e-6)->GetCount(), 0);
    TgeoPolyProperties2D props(*a);
    EXPECT_TRUE(props.TouchesPolygon(*b, 1e-6));
    EXPECT_FALSE(props.TouchesPolygon(*TgeoPolygon2D::CreateRect(5, 5, 6, 6), 1e-6));
}

TEST(geoPolyClip, ReflexCornersOfALargeOutlineAreFoundInOnePass)
{
    // Regression: every corner asked the whole outline for its winding, so an
    // outline of tens of thousands of corners, as a damaged plan file may
    // carry, took minutes to be classified.
    constexpr int kCount = 60000;
    for (const bool reversed : {false, true})
    {
        auto star = TgeoPolygon2D::Create();
        for (int i = 0; i < kCount; ++i)
        {
            // A negative angle step lists the same corners clockwise, which covers both windings.
            const double a = (reversed ? -i : i) * 2 * 3.14159265358979 / kCount;
            const double r = i % 2 ? 1.0 : 1.3; // every inner point is a reflex corner
            star->AppendXY(r * std::cos(a), r * std::sin(a));
        }
        // The clock starts after the star is built, so the limit applies to the three classifying
        // calls together.
        const auto start = std::chrono::steady_clock::now();
        TBoxedIntegerArray reflex;
        star->GetReflexVertices(reflex, 1e-12);
        const bool convex = star->IsConvex(1e-12);
        const int rightCorners = star->CountReflexRightCorners(1e-12);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(reflex.Count(), kCount / 2) << reversed;
        // Inner points have odd indices, so an even index would mean that the outer tips were
        // taken as reflex.
        EXPECT_EQ(reflex.GetInteger(0) % 2, 1) << reversed;
        EXPECT_FALSE(convex) << reversed;
        EXPECT_EQ(rightCorners, 0) << reversed;
        EXPECT_LT(seconds, 2.0) << reversed;
    }
}

TEST(geoPolyClip, LongestEdgeBoxAndConvexHull)
{
    auto p = PolyClipPoly({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
    // The bottom and top edges are both 4 long; the angle 0 shows that the first one found,
    // running east, is used.
    auto box = p->GetLongestEdgeBox(false, 1e-6);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->GetAngle(), 0, 1e-12);
    EXPECT_NEAR(box->GetArea(), 4, 1e-12);
    auto west = PolyClipPoly({{5, 1}, {0, 1}, {0, 0}, {1, 0}});
    // The longest edge runs west from x = 5 to 0, which gives an angle of pi; passing true turns
    // the box by half a turn to 0.
    EXPECT_NEAR(west->GetLongestEdgeBox(false, 1e-6)->GetAngle(), geoPi, 1e-12);
    EXPECT_NEAR(west->GetLongestEdgeBox(true, 1e-6)->GetAngle(), 0, 1e-12);
    EXPECT_EQ(TgeoPolygon2D().GetLongestEdgeBox(false, 1e-6), nullptr);

    TgeoPointList2D pts;
    pts.AddPoint(1, 1, 0);
    pts.AddPoint(0, 1, 0);
    pts.AddPoint(0.5, 0.5, 0);
    pts.AddPoint(0, 0, 0);
    pts.AddPoint(1, 0, 0);
    TgeoPolygon2D hull;
    // Drops the inner point (0.5, 0.5) and starts at (0, 0); the positive area shows that the hull
    // runs counterclockwise.
    hull.SetConvexHull(pts, 1e-6);
    ASSERT_EQ(hull.GetCount(), 4);
    EXPECT_EQ(hull.Vertex(0).X, 0);
    EXPECT_EQ(hull.Vertex(0).Y, 0);
    EXPECT_DOUBLE_EQ(hull.GetArea(), 1);
    // The dent at (1, 0.5) disappears, leaving the full 2 by 2 square.
    auto h2 = PolyClipPoly({{0, 0}, {2, 0}, {1, 0.5}, {2, 2}, {0, 2}})->CreateConvexHull();
    EXPECT_DOUBLE_EQ(h2->GetArea(), 4);
}

TEST(geoPolyClip, InsertLoopBridgesAHole)
{
    auto outer = TgeoPolygon2D::CreateRect(0, 0, 10, 10);
    auto hole = TgeoPolygon2D::CreateRect(4, 4, 6, 6);
    auto noBridge = outer->CreateCopy();
    // Works on a copy because the searches below need the outer outline unchanged. The result has
    // two corners more than both outlines together.
    noBridge->InsertLoop(1, nullptr, 2, *hole);
    EXPECT_EQ(noBridge->GetCount(), 4 + 4 + 2);
    int e = -1, v = -1;
    ASSERT_TRUE(outer->FindNearestEdgeVertex(*hole, e, v));
    // The bottom and left edges are both 4 away from (4, 4), so the expected index also fixes that
    // the first of equal distances wins. The same holds for the vertex pairs below, where the four
    // matching corners are equally far apart.
    EXPECT_EQ(e, 0); // the bottom edge and the hole's first vertex (4, 4)
    EXPECT_EQ(v, 0);
    int i = -1, j = -1;
    ASSERT_TRUE(outer->FindNearestVertices(*hole, i, j));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 0);
}
