/*
 * Pins down how segments, rays and straight lines, then a normal-form line and an edge list,
 * behave in small cases that can be worked out by hand. Pieces come back as owned pointers, null
 * where there is nothing to return, and many go through one helper that compares end points in
 * order, so direction counts as well as position. Some calls change the line they are called on,
 * so the checks after them depend on the order of the statements.
 */
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{
// Compares P1 with P1 and P2 with P2, so the same segment running the other way fails. The tests
// rely on this to pin the direction of a result.
void ExpectLine(const TgeoLine2D* l, double x1, double y1, double x2, double y2)
{
    // Leaves only this helper when the pointer is null, which keeps the reads below from
    // dereferencing it; the calling test carries on.
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->P1.X, x1, 1e-12);
    EXPECT_NEAR(l->P1.Y, y1, 1e-12);
    EXPECT_NEAR(l->P2.X, x2, 1e-12);
    EXPECT_NEAR(l->P2.Y, y2, 1e-12);
}
} // namespace

TEST(geoLine2D, ContainsUsesEndPointBoxAndOwnRange)
{
    TgeoLine2D seg(-1, 0, 0, 10, 0);
    // The point lies 5e-7 beyond the end, within the tolerance of 1e-6, while x = 11 is a whole
    // unit beyond it.
    EXPECT_TRUE(seg.ContainsXY(10.0000005, 0, 1e-6));
    EXPECT_FALSE(seg.ContainsXY(11, 0, 1e-6));
    EXPECT_TRUE(seg.ContainsXY(5, 0, 1e-6));
    EXPECT_FALSE(seg.ContainsXY(5, 0.1, 1e-6));
    // Same two points as the segment, but the second one only gives the direction: x = 11 is now
    // inside, and x = -1 lies behind the start.
    TgeoRay2D ray(-1, 0, 0, 10, 0);
    EXPECT_TRUE(ray.ContainsXY(11, 0, 1e-6));
    EXPECT_FALSE(ray.ContainsXY(-1, 0, 1e-6));
    TgeoStraightLine2D line(-1, 0, 0, 10, 0);
    EXPECT_TRUE(line.ContainsXY(-100, 0, 1e-6));
}

TEST(geoLine2D, IntersectionParams)
{
    TgeoLine2D a(-1, 0, 0, 1, 0), b(-1, 0.5, -1, 0.5, 1);
    double t1 = -7, t2 = -7;
    // Parameters are shares of each segment's own length: the crossing (0.5, 0) is halfway along
    // a, and halfway along b, which runs from y = -1 to 1.
    EXPECT_TRUE(a.GetIntersectionParams(b, t1, 1e-6, t2));
    EXPECT_DOUBLE_EQ(t1, 0.5);
    EXPECT_DOUBLE_EQ(t2, 0.5);
    TgeoLine2D c(-1, 0, 1, 1, 1);
    // The value -7 serves as a marker: parallel lines must return false and leave both outputs as
    // they were.
    t1 = t2 = -7;
    EXPECT_FALSE(a.GetIntersectionParams(c, t1, 1e-6, t2));
    EXPECT_EQ(t1, -7);
    EXPECT_EQ(t2, -7);
    TgeoLine2D d(-1, 3, -1, 3, 1); // crosses the carrier beyond the segment
    EXPECT_FALSE(a.GetIntersectionParams(d, t1, 1e-6, t2));
    EXPECT_DOUBLE_EQ(t1, 3); // outputs set though out of range
    EXPECT_TRUE(a.IntersectsLineOf(d, 1e-6) == false);
    // This call has no range test, so it returns 3 where the one above reported false; the
    // parallel line c gives geoInfinite.
    EXPECT_DOUBLE_EQ(a.GetIntersectionParamWith(d, 1e-6), 3);
    EXPECT_EQ(a.GetIntersectionParamWith(c, 1e-6), geoInfinite);
}

TEST(geoLine2D, OverlapsOfTheThreeKinds)
{
    TgeoLine2D a(-1, 0, 0, 4, 0), b(-1, 2, 0, 6, 0);
    auto o = a.GetOverlap(b, 1e-6);
    ExpectLine(o.get(), 2, 0, 4, 0);
    EXPECT_EQ(o->Tag, -1);
    TgeoRay2D r(-1, 0, 0, 1, 0);
    TgeoLine2D s(-1, 2, 0, 3, 0);
    ExpectLine(r.GetOverlap(s, 1e-6).get(), 2, 0, 3, 0);
    TgeoRay2D facing(-1, 5, 0, 4, 0);
    // The rays run towards each other, so they share the stretch between their starts. The result
    // runs from 5 to 0, in the direction of the argument.
    ExpectLine(r.GetOverlap(facing, 1e-6).get(), 5, 0, 0, 0);
    TgeoLine2D off(-1, 0, 1, 4, 1);
    EXPECT_EQ(a.GetOverlap(off, 1e-6), nullptr);
    // Shared end points count once: identical segments overlap whole, and a
    // segment sharing an end with a longer one overlaps in the shorter.
    ExpectLine(a.GetOverlap(a, 1e-6).get(), 0, 0, 4, 0);
    // The argument is a reversed, and the result follows the argument's direction, from 4 to 0.
    ExpectLine(a.GetOverlap(TgeoLine2D(-1, 4, 0, 0, 0), 1e-6).get(), 4, 0, 0, 0);
    ExpectLine(a.GetOverlap(TgeoLine2D(-1, 0, 0, 2, 0), 1e-6).get(), 0, 0, 2, 0);
    ExpectLine(TgeoLine2D(-1, 0, 0, 2, 0).GetOverlap(a, 1e-6).get(), 0, 0, 2, 0);
}

TEST(geoLine2D, SplitAtAndExtendToLine)
{
    TgeoLine2D seg(-1, 0, 0, 4, 0);
    seg.Tag = 3;
    // The cutting segment ends at y = -4 and never touches seg, so the split has to use its
    // infinite carrier.
    TgeoLine2D cut(-1, 1, -5, 1, -4); // carrier x = 1
    // The segment keeps the part from its start to the cut and returns the rest; the returned
    // piece does not take over Tag 3.
    auto far = seg.SplitAt(cut, 1e-6);
    ExpectLine(far.get(), 1, 0, 4, 0);
    EXPECT_EQ(far->Tag, -1);
    ExpectLine(&seg, 0, 0, 1, 0);

    TgeoRay2D ray(-1, 0, 0, 1, 0);
    // For a ray the roles swap: the bounded piece before the cut is returned, and the ray itself
    // restarts at x = 2 with its direction kept, hence the second point at x = 3.
    auto before = ray.SplitAt(TgeoLine2D(-1, 2, 0, 2, 1), 1e-6);
    ExpectLine(before.get(), 0, 0, 2, 0);
    EXPECT_FALSE(before->IsRay());
    ExpectLine(&ray, 2, 0, 3, 0);

    TgeoLine2D e(-1, 0, 0, 1, 0);
    // The end nearer to the target line moves: x = 3 lies past P2 and moves P2, while x = -2 below
    // lies before P1 and moves P1.
    e.ExtendToLine(TgeoLine2D(-1, 3, 0, 3, 1));
    ExpectLine(&e, 0, 0, 3, 0);
    TgeoLine2D f(-1, 0, 0, 1, 0);
    f.ExtendToLine(TgeoLine2D(-1, -2, 0, -2, 1));
    ExpectLine(&f, -2, 0, 1, 0);
}

TEST(geoLine2D, OrientByQuadrant)
{
    TgeoLine2D east(-1, 0, 0, 1, 0), west(-1, 1, 0, 0, 0);
    // The signs (-1, 1) ask for a line running west, so east is reversed and west stays as it is.
    // With (1, 1) the vertical line below is turned to run upwards.
    east.OrientByQuadrant(-1, 1, 1e-6);
    west.OrientByQuadrant(-1, 1, 1e-6);
    ExpectLine(&east, 1, 0, 0, 0);
    ExpectLine(&west, 1, 0, 0, 0);
    TgeoLine2D down(-1, 0, 1, 0, 0);
    down.OrientByQuadrant(1, 1, 1e-6);
    ExpectLine(&down, 0, 0, 0, 1);
}

TEST(geoLine2D, TagsOfClonesAndCopies)
{
    TgeoLine2D seg(5, 0, 0, 1, 0);
    EXPECT_EQ(seg.CloneWithTag(-1)->Tag, -1);
    EXPECT_EQ(TgeoLine2D::CreateCopy(seg)->Tag, 0);
    TgeoRay2D ray(5, 0, 0, 1, 0);
    // A ray ignores the tag passed in and gets 0, unlike the segment above.
    EXPECT_EQ(ray.CloneWithTag(-1)->Tag, 0);
    EXPECT_TRUE(ray.CloneWithTag(-1)->IsRay());
    EXPECT_TRUE(seg.CreateStraightLine()->IsStraightLine());
    EXPECT_EQ(seg.CreateRay()->GetLength(), geoInfinite);
}

TEST(geoLine2D, SameLineNeedsTheSameClass)
{
    TgeoLine2D seg(-1, 0, 0, 1, 0);
    TgeoRay2D ray(-1, 0, 0, 1, 0);
    // Both have the same coordinates, so only the class can make them differ; IsEqual is asked
    // from both sides to show that it is symmetric here.
    EXPECT_FALSE(seg.IsSameLine(ray, 1e-6));
    EXPECT_FALSE(seg.IsEqual(ray, 1e-6));
    EXPECT_FALSE(ray.IsEqual(seg, 1e-6));
    TgeoLine2D rev(-1, 1, 0, 0, 0);
    EXPECT_TRUE(seg.IsSameLine(rev, 1e-6));
    // Straight lines compare by carrier: the defining points differ, but both pairs lie on y = 0.
    TgeoStraightLine2D s1(-1, 0, 0, 1, 0), s2(-1, 5, 0, 7, 0);
    EXPECT_TRUE(s1.IsSameLine(s2, 1e-6));
}

TEST(geoLine2D, DistancesAndProjection)
{
    TgeoLine2D seg(-1, 0, 0, 4, 0);
    EXPECT_DOUBLE_EQ(seg.GetPerpendicularDistance(2, 3), 3);
    // The foot (6, 0) lies beyond the end at x = 4, so there is no perpendicular distance.
    // GetDistanceTo falls back to the nearest end instead: from (7, 4) to (4, 0) is 5.
    EXPECT_EQ(seg.GetPerpendicularDistance(6, 3), geoInfinite);
    EXPECT_DOUBLE_EQ(seg.GetDistanceTo(7, 4), 5);
    TgeoRay2D ray(-1, 0, 0, 4, 0);
    EXPECT_DOUBLE_EQ(ray.GetDistanceTo(10, 3), 3);
    EXPECT_DOUBLE_EQ(ray.GetDistanceTo(-3, 4), 5);
    // Coinciding end points give no direction to project on, so the distance is infinite and the
    // outputs keep their 9.
    TgeoLine2D null(-1, 1, 1, 1, 1);
    EXPECT_EQ(null.GetPerpendicularDistance(0, 0), geoInfinite);
    double fx = 9, fy = 9;
    EXPECT_FALSE(null.ProjectXY(fx, fy, 0, 0, 1e-6));
    EXPECT_EQ(fx, 9);
    EXPECT_FALSE(seg.ProjectXY(fx, fy, 6, 1, 1e-6));
    EXPECT_DOUBLE_EQ(fx, 6); // the foot is still written
    EXPECT_EQ(seg.CreateFootPointXY(6, 1, 1e-6), nullptr);
    seg.Offset(1); // to the right of the direction
    ExpectLine(&seg, 0, -1, 4, -1);
}

TEST(geoLine2D, CommonPartAndOverlapTest)
{
    TgeoLine2D a(-1, 0, 0, 4, 0), b(-1, 6, 0, 2, 0);
    EXPECT_EQ(a.GetCommonPart(b, true, 1e-6), nullptr);
    // The common part runs along a, although b runs the other way. With true, opposite directions
    // give null.
    ExpectLine(a.GetCommonPart(b, false, 1e-6).get(), 2, 0, 4, 0);
    // The gap of 0.5 exceeds both tolerances, yet 0.2 accepts it. Measured as a share of a's
    // length it is 0.5 / 4 = 0.125, which lies between 0.1 and 0.2.
    EXPECT_TRUE(a.OverlapsSegment(TgeoPoint2D(4.5, 0), TgeoPoint2D(9, 0), 0.2));
    EXPECT_FALSE(a.OverlapsSegment(TgeoPoint2D(4.5, 0), TgeoPoint2D(9, 0), 0.1));
}

TEST(geoHNFLine2D, SidesSplitsAndDegenerateInput)
{
    TgeoHNFLine2D h;
    h.SetFromCoords(0, 0, 1, 0);
    EXPECT_EQ(h.SideXY(0, 1, 1e-6), 1);
    EXPECT_EQ(h.SideXY(0, -1, 1e-6), -1);
    h.SetFromCoords(0, 0, 1e-14, 0); // too short: unchanged
    EXPECT_DOUBLE_EQ(h.Normal.Y, 1);
    EXPECT_EQ(h.IntersectSegment(TgeoPoint2D(0, 1), TgeoPoint2D(5, 1)), nullptr);
    TgeoEdgeList2D edges;
    // The segment crosses y = 0 halfway, and the pieces are added in its own direction: first the
    // one below with Kind -1, then the one above with Kind 1.
    h.SplitLine(TgeoLine2D(-1, 0, -1, 0, 1), edges, 1e-6);
    ASSERT_EQ(edges.GetCount(), 2);
    EXPECT_EQ(edges.GetEdge(0)->Kind, -1);
    EXPECT_EQ(edges.GetEdge(1)->Kind, 1);
    EXPECT_DOUBLE_EQ(edges.GetEdge(0)->P2.Y, 0);
    // SplitLine appends to the list without clearing it, so the new piece is found at index 2.
    h.SplitLine(TgeoLine2D(-1, 0, 0, 1, 1), edges, 1e-6);
    EXPECT_EQ(edges.GetEdge(2)->Kind, 1); // starts on the line: the other end decides
}

TEST(geoEdgeList2D, MergeCollinearJoinsOnlyTouchingSameDirection)
{
    TgeoEdgeList2D l;
    l.AddEdgeXY(0, 0, 0, 1, 0);
    l.AddEdgeXY(0, 1, 0, 2, 0);
    l.AddEdgeXY(0, 5, 5, 6, 6);
    // The first two edges meet at (1, 0) and become one from 0 to 2; the diagonal touches neither
    // and stays.
    l.MergeCollinear(1e-6);
    ASSERT_EQ(l.GetCount(), 2);
    ExpectLine(l.GetEdge(0), 0, 0, 2, 0);
    TgeoEdgeList2D m;
    m.AddEdgeXY(0, 0, 0, 1, 0);
    m.AddEdgeXY(0, 2, 0, 1, 0);
    m.MergeCollinear(1e-6);
    EXPECT_EQ(m.GetCount(), 2);
    // Short edges are refused by AddEdge, and the distance of an empty list is infinite.
    TgeoEdgeList2D e;
    e.AddEdge(std::make_unique<TgeoLine2D>(-1, 0, 0, 1e-7, 0), 0, 1e-6);
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(e.GetMinDistance(0, 0), geoInfinite);
    // Uses the merged list: the nearest point is the end (2, 0), one unit away.
    EXPECT_DOUBLE_EQ(l.GetMinDistance(3, 0), 1);
}
