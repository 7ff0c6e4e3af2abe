/*
 * Tests circles, arcs, axis-parallel boxes and oriented boxes, above all what their hit and clip
 * methods return at the limits: tangents, touching sides, zero radius, points without extent.
 * Intersection methods return the number of hits and write the points to output arguments, so the
 * tests check both and use one set of variables for several calls. Methods that create an object
 * return null when there is nothing to create, and the tests assert this before reading the
 * result. Arcs run counter-clockwise from start to end angle, in radians, and several expected
 * values rest on how Set brings the two angles into order.
 */
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace sy;

TEST(geoCircle2D, LineHits)
{
    TgeoCircle2D c(0, 0, 1);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The first argument of a line is its tag and takes no part in the geometry. Hits come in the
    // direction of the line: from x = -2 to 2 it meets -1 first, then 1.
    EXPECT_EQ(c.IntersectLine(TgeoLine2D(-1, -2, 0, 2, 0), x1, y1, x2, y2), 2);
    EXPECT_DOUBLE_EQ(x1, -1);
    EXPECT_DOUBLE_EQ(x2, 1);
    EXPECT_EQ(c.IntersectLine(TgeoLine2D(-1, 0, 0, 2, 0), x1, y1, x2, y2), 1);
    EXPECT_DOUBLE_EQ(x1, 1); // the second hit moved to the first output
    // The segment lies wholly inside the circle and reaches it nowhere. The straight line through
    // the same two points has no ends and therefore hits twice.
    EXPECT_EQ(c.IntersectLine(TgeoLine2D(-1, 0.5, 0, 0.6, 0), x1, y1, x2, y2), 0);
    EXPECT_EQ(c.IntersectLine(TgeoStraightLine2D(-1, 0.5, 0, 0.6, 0), x1, y1, x2, y2), 2);
    // A tangent counts as one hit, but both outputs receive the point, so a caller that reads the
    // second one does not find an old value.
    EXPECT_EQ(c.IntersectLine(TgeoLine2D(-1, -1, 1, 1, 1), x1, y1, x2, y2), 1);
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(y1, 1);
    EXPECT_DOUBLE_EQ(x2, 0);
    EXPECT_DOUBLE_EQ(y2, 1);
    // A straight line through two equal points has no direction: no hit.
    EXPECT_EQ(c.IntersectLine(TgeoStraightLine2D(-1, 0, 0, 0, 0), x1, y1, x2, y2), 0);
    EXPECT_EQ(TgeoCircle2D(0, 0, 0).IntersectLine(TgeoLine2D(-1, -2, 0, 2, 0), x1, y1, x2, y2), 0);
}

TEST(geoCircle2D, CircleHitsTangentChordAndScaling)
{
    TgeoCircle2D a(0, 0, 1);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The centres are 3 apart and the radii add up to 2, so the circles do not meet. The call
    // still returns 1, with both outputs at x = 1, the side facing the other circle.
    EXPECT_EQ(a.IntersectCircle(TgeoCircle2D(3, 0, 1), x1, y1, x2, y2), 1);
    EXPECT_DOUBLE_EQ(x1, 1);
    EXPECT_DOUBLE_EQ(x2, 1);
    // With equal radii the common points lie halfway between the centres, at x = 0.5 and y =
    // +-sqrt(3)/2, so they are sqrt(3) apart.
    EXPECT_EQ(a.IntersectCircle(TgeoCircle2D(1, 0, 1), x1, y1, x2, y2), 2);
    EXPECT_NEAR(x1, 0.5, 1e-12);
    EXPECT_NEAR(x2, 0.5, 1e-12);
    EXPECT_NEAR(std::abs(y1 - y2), std::sqrt(3), 1e-12);
    // Circles with one centre and different radii have no common point and no direction between
    // the centres to work with.
    EXPECT_EQ(a.IntersectCircle(TgeoCircle2D(0, 0, 2), x1, y1, x2, y2), 0);
    // The chord joins the points where the tangents from (2, 0) touch. It crosses the axis at r *
    // r / d = 1/2. From the centre no tangent exists, so the result is null.
    auto chord = a.CreateTangentChord(2, 0);
    ASSERT_NE(chord, nullptr);
    EXPECT_NEAR(chord->P1.X, 0.5, 1e-12);
    EXPECT_EQ(a.CreateTangentChord(0, 0), nullptr);
    // These are input and output at once: they go in as the reference point (5, 5) and come back
    // as the hit nearest to it, (1, 0) rather than (-1, 0).
    double nx = 5, ny = 5;
    EXPECT_TRUE(a.IntersectLineNearest(TgeoLine2D(-1, -2, 0, 2, 0), nx, ny));
    EXPECT_DOUBLE_EQ(nx, 1);
    TgeoCircle2D s(0, 0, 1);
    // A circle cannot become an ellipse, so unequal factors are averaged: (2 + 4) / 2 = 3.
    s.ScaleXY(2, 4);
    EXPECT_DOUBLE_EQ(s.Radius, 3);
    EXPECT_TRUE(a.IntersectsSegmentXY(-2, 0.5, 2, 0.5, 1e-6));
    EXPECT_FALSE(a.IntersectsSegmentXY(-2, 1.5, 2, 1.5, 1e-6));
}

TEST(geoCircle2D, PolygonApproximations)
{
    TgeoCircle2D c(0, 0, 1);
    auto in = c.ToPolygon(4, true);
    ASSERT_NE(in, nullptr);
    EXPECT_GE(in->GetCount(), 4);
    // An inscribed square has the diameter 2 as its diagonal and so the area 2; the circumscribed
    // one below has it as its side and so the area 4. The absolute value leaves the winding open.
    EXPECT_NEAR(std::abs(in->GetArea()), 2, 1e-9);
    auto out = c.ToPolygon(4, false);
    // The circumscribed polygon encloses the circle: its area is the square's.
    EXPECT_NEAR(std::abs(out->GetArea()), 4, 1e-9);
    EXPECT_EQ(TgeoCircle2D(0, 0, 0).ToPolygon(4, true), nullptr);
    EXPECT_EQ(c.CreateBoundingSquare()->GetCount(), 4);
}

TEST(geoArc2D, AngleNormalisationAndSweep)
{
    TgeoArc2D a;
    // The start may not be larger than the end, so it is lowered by a full turn: 3/2 pi becomes
    // -pi/2, and the end stays as given.
    a.Set(0, 0, 1, 3 * geoHalfPi, geoHalfPi);
    EXPECT_NEAR(a.GetStartAngle(), -geoHalfPi, 1e-12);
    EXPECT_NEAR(a.GetEndAngle(), geoHalfPi, 1e-12);
    // A full turn collapses to start and end 0, so these two angles alone cannot tell it from an
    // arc without length.
    a.Set(0, 0, 1, 0, geoTwoPi);
    EXPECT_EQ(a.GetStartAngle(), 0);
    EXPECT_EQ(a.GetEndAngle(), 0);
    a.Set(0, 0, 1, -geoPi / 4, geoPi / 4);
    EXPECT_NEAR(a.GetSweepAngle(), 3 * geoHalfPi, 1e-12);
    a.Set(0, 0, 1, 0, geoHalfPi);
    EXPECT_NEAR(a.GetSweepAngle(), geoHalfPi, 1e-12);
    // The point is only about 0.71 from the centre, so it need not lie on the curve to be
    // contained. Its mirror image below the x axis is outside the quarter turn.
    EXPECT_TRUE(a.ContainsXY(0.5, 0.5, 1e-6));
    EXPECT_FALSE(a.ContainsXY(0.5, -0.5, 1e-6));
}

TEST(geoArc2D, BoundsEndPointsAndDistance)
{
    TgeoArc2D a;
    a.Set(0, 0, 1, -geoHalfPi, geoHalfPi);
    double x0, y0, x1, y1;
    // The end points alone would give a box without width at x = 0. The 1 in MaxX comes from angle
    // 0, which the arc passes between them.
    a.GetBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, 0, 1e-12);
    EXPECT_NEAR(y0, -1, 1e-12);
    EXPECT_NEAR(x1, 1, 1e-12);
    EXPECT_NEAR(y1, 1, 1e-12);
    // The start, 135 degrees, is larger than the end, 45, and becomes -225. The arc then passes
    // 180, 270 and 360 degrees, reaching -1, -1 and 1, but not the top. MaxY is therefore the
    // height of the end points, sin 45 = 0.707.
    a.Set(0, 0, 1, 3 * geoPi / 4, geoPi / 4);
    EXPECT_NEAR(a.GetStartAngle(), -5 * geoPi / 4, 1e-12);
    a.GetBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, -1, 1e-12);
    EXPECT_NEAR(y0, -1, 1e-12);
    EXPECT_NEAR(x1, 1, 1e-12);
    EXPECT_NEAR(y1, std::sqrt(2) / 2, 1e-12);

    a.Set(0, 0, 1, 0, geoHalfPi);
    const TgeoPoint2D& s = a.GetStartPoint();
    EXPECT_NEAR(s.X, 1, 1e-12);
    // The nearest point of the full circle to (2, 0) lies on the arc, at distance 1. For (0, -2)
    // it does not, so the end (1, 0) counts: sqrt(1 + 4).
    EXPECT_NEAR(a.DistanceToXY(2, 0), 1, 1e-12);
    EXPECT_NEAR(a.DistanceToXY(0, -2), std::sqrt(5), 1e-12); // nearest end point
    double px, py;
    a.PointAtAngle(px, py, -1); // clamped to the start
    EXPECT_NEAR(px, 1, 1e-12);
    double tx, ty;
    a.EndTangent(tx, ty);
    EXPECT_NEAR(tx, -1, 1e-12);
}

TEST(geoArc2D, MirroringReversesTheSense)
{
    TgeoArc2D a;
    a.Set(0, 0, 1, 0, geoHalfPi);
    // Mirroring sends angle 0 to pi and leaves pi/2 in place. To stay counter-clockwise the arc
    // has to swap its ends, otherwise it would describe the other three quarters.
    a.MirrorAtLine(0, 0, 0, 1); // at the y axis: the arc now runs from pi/2 to pi
    EXPECT_NEAR(a.GetStartAngle(), geoHalfPi, 1e-12);
    EXPECT_NEAR(a.GetEndAngle(), geoPi, 1e-12);
    a.Rotate(geoHalfPi, 0, 0);
    EXPECT_NEAR(a.GetStartAngle(), geoPi, 1e-12);
    // The end passes pi and is kept as 3/2 pi. Bringing it back to -pi/2 would put it below the
    // start.
    EXPECT_NEAR(a.GetEndAngle(), 3 * geoHalfPi, 1e-12);
}

TEST(geoArc2D, HitsAreFilteredByTheArc)
{
    TgeoArc2D a;
    a.Set(0, 0, 1, 0, geoPi);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The line x = 0 meets the circle at (0, 1) and (0, -1), but only the upper point is on the
    // arc. As with a tangent, the one remaining hit fills both outputs.
    EXPECT_EQ(a.IntersectLine(TgeoStraightLine2D(-1, 0, -2, 0, 2), x1, y1, x2, y2, 1e-6), 1);
    EXPECT_NEAR(y1, 1, 1e-12);
    EXPECT_NEAR(y2, 1, 1e-12);
    EXPECT_EQ(a.IntersectLine(TgeoStraightLine2D(-1, -2, 0.5, 2, 0.5), x1, y1, x2, y2, 1e-6), 2);
}

TEST(geoArc2D, SegmentRegionLiesOnTheArcSide)
{
    // The segment of a quarter arc lies between its chord and the arc, away
    // from the centre.
    TgeoArc2D a;
    a.Set(0, 0, 1, 0, geoHalfPi);
    auto r = a.CreateSegmentRegion(1e-6);
    ASSERT_NE(r, nullptr);
    // (0.8, 0.8) is about 1.13 from the centre and still counts, so the region reaches a little
    // beyond the arc. (0.2, 0.2) lies on the centre's side of the chord x + y = 1 and is left out.
    EXPECT_TRUE(r->ContainsXY(0.8, 0.8, 1e-9));
    EXPECT_FALSE(r->ContainsXY(0.2, 0.2, 1e-9));
    TgeoBoundingBox2D box(0, 0, 1.1, 1.1);
    EXPECT_TRUE(box.ContainsArc(a));
}

TEST(geoBoundingBox2D, IncludeContainOverlap)
{
    TgeoBoundingBox2D b;
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.GetArea(), 0);
    // The first point sets all four bounds; starting from zeros instead would wrongly pull the
    // origin into the box.
    b.IncludeXY(3, 4);
    EXPECT_TRUE(b.Valid);
    EXPECT_EQ(b.MinX, 3);
    EXPECT_EQ(b.MaxY, 4);
    b.IncludeXY(1, 6);
    EXPECT_TRUE(b.SameBounds(1, 4, 3, 6, 1e-12));
    EXPECT_FALSE(b.ContainsXY(1, 5, 0)); // strict
    EXPECT_TRUE(b.ContainsXY(1, 5, 1e-9));
    // The gap of 5e-7 is below the tolerance, so these boxes overlap. CreateIntersection is
    // stricter: boxes that share just a side give null.
    TgeoBoundingBox2D u(0, 0, 1, 1), v(1.0000005, 0, 2, 1);
    EXPECT_TRUE(u.Overlaps(v, 1e-6));
    auto i = TgeoBoundingBox2D(0, 0, 2, 2).CreateIntersection(TgeoBoundingBox2D(1, 1, 3, 3), 1e-6);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->SameBounds(1, 1, 2, 2, 1e-12));
    EXPECT_EQ(TgeoBoundingBox2D(0, 0, 1, 1).CreateIntersection(TgeoBoundingBox2D(1, 0, 2, 1), 1e-6), nullptr);
    TgeoArc2D arc;
    arc.Set(0, 0, 1, 0, geoPi);
    TgeoBoundingBox2D ab;
    ab.IncludeArc(arc);
    EXPECT_TRUE(ab.SameBounds(-1, 0, 1, 1, 1e-12));
    // Corners are numbered 0 to 3; any index past that gives geoInfinite instead of reading
    // something else.
    EXPECT_EQ(TgeoBoundingBox2D(0, 0, 1, 1).GetCornerX(4), geoInfinite);
    EXPECT_EQ(TgeoBoundingBox2D(0, 0, 1, 1).FindTouchingSide(TgeoBoundingBox2D(1, 0, 2, 1), 1e-6), 1);
}

TEST(geoBoundingBox2D, SegmentsMeetingTheBox)
{
    TgeoBoundingBox2D b(0, 0, 10, 10);
    EXPECT_TRUE(b.IntersectsSegmentXY(10, -5, 10, 5, 1e-9)); // on MaxX
    EXPECT_TRUE(b.IntersectsSegmentXY(0, -5, 0, 5, 1e-9));   // on MinX
    // A steep segment crossing only the bottom and the top side.
    EXPECT_TRUE(b.IntersectsSegmentXY(4, -1, 6, 11, 1e-6));
    EXPECT_FALSE(b.IntersectsSegmentXY(11, -1, 20, 5, 1e-6));
    // Sloped, passing the corner outside.
    EXPECT_FALSE(b.IntersectsSegmentXY(9, 12, 12, 9, 1e-6));
    TgeoPolygon2D far;
    far.SetRect(20, 20, 30, 30);
    EXPECT_FALSE(b.IntersectsPolygonEdges(far, 1e-6));
    EXPECT_TRUE(b.IntersectsLine(TgeoStraightLine2D(-1, -5, 5, -4, 5), 1e-6));
    // A ray that starts inside must leave through a side. The next one starts at x = 20 and points
    // away, although its straight line would cross the box.
    EXPECT_TRUE(b.IntersectsLine(TgeoRay2D(-1, 5, 5, 6, 6), 1e-6));
    EXPECT_FALSE(b.IntersectsLine(TgeoRay2D(-1, 20, 5, 21, 5), 1e-6));
    EXPECT_FALSE(b.IntersectsCircle(TgeoCircle2D(5, 5, 1), 1e-6)); // inside, touching no side
    EXPECT_TRUE(b.IntersectsCircle(TgeoCircle2D(10, 5, 1), 1e-6));
}

TEST(geoBoundingBox2D, ClippingStraightLinesAndRays)
{
    // The line y = x enters at (0, 0) and leaves through the top at (1, 1), before the right side
    // is reached. The clipped segment keeps the tag 4.
    auto c = TgeoBoundingBox2D(0, 0, 2, 1).ClipStraightLine(TgeoStraightLine2D(4, 0, 0, 1, 1), 1e-6);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->P1.X, 0, 1e-12);
    EXPECT_NEAR(c->P2.X, 1, 1e-12);
    EXPECT_NEAR(c->P2.Y, 1, 1e-12);
    EXPECT_EQ(c->Tag, 4);
    EXPECT_EQ(TgeoBoundingBox2D(0, 0, 2, 1).ClipStraightLine(TgeoStraightLine2D(-1, 0, 5, 1, 5), 1e-6),
              nullptr);
    // Oblique lines that pass beside the box have no part inside it; one
    // through a corner keeps its single point there.
    EXPECT_EQ(TgeoBoundingBox2D(0, 0, 2, 1).ClipStraightLine(TgeoStraightLine2D(-1, 0, 3, 1, 4), 1e-6), nullptr);
    EXPECT_EQ(TgeoBoundingBox2D(0, 0, 2, 1).ClipStraightLine(TgeoStraightLine2D(-1, 3, 0, 4, 1), 1e-6), nullptr);
    // The line x + y = 3 touches the box only in the corner (2, 1), so both ends of the result
    // fall on that point and its length is 0.
    auto corner = TgeoBoundingBox2D(0, 0, 2, 1).ClipStraightLine(TgeoStraightLine2D(-1, 3, 0, 4, -1), 1e-6);
    ASSERT_NE(corner, nullptr);
    EXPECT_NEAR(corner->P1.X, 2, 1e-12);
    EXPECT_NEAR(corner->P1.Y, 1, 1e-12);
    EXPECT_NEAR(corner->GetLength(), 0, 1e-12);
    // The origin (1, 1) is inside the box and stays the first end; only the far end is cut, at the
    // right side.
    auto r = TgeoBoundingBox2D(0, 0, 3, 3).ClipRay(TgeoRay2D(-1, 1, 1, 2, 1), 1e-6);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->P1.X, 1, 1e-12);
    EXPECT_NEAR(r->P1.Y, 1, 1e-12);
    EXPECT_NEAR(r->P2.X, 3, 1e-12);
    EXPECT_NEAR(r->P2.Y, 1, 1e-12);
}

TEST(geoBoundingBox2D, ARayFromOutsideKeepsOnlyItsOwnHalf)
{
    // A ray starting beside the visible box and pointing away from it was clipped as its whole
    // straight line, so the part behind its origin was drawn across the view.
    const TgeoBoundingBox2D box(0, 0, 3, 3);
    struct Case
    {
        const char* What;
        double X1, Y1, X2, Y2;
        bool Visible;
        double EX1, EY1, EX2, EY2;
    } cases[] = {
        {"towards the box", -5, 1, -4, 1, true, 0, 1, 3, 1},
        {"away from the box", 5, 1, 6, 1, false, 0, 0, 0, 0},
        {"up, from below", 1, -5, 1, -4, true, 1, 0, 1, 3},
        {"down, from below", 1, -5, 1, -6, false, 0, 0, 0, 0},
        {"oblique, towards", 5, 5, 4, 4, true, 0, 0, 3, 3},
        {"oblique, away", 5, 5, 6, 6, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        auto r = box.ClipRay(TgeoRay2D(7, c.X1, c.Y1, c.X2, c.Y2), 1e-6);
        // Checks null against the expected visibility first; cases without a result have no ends
        // to compare, and their expected coordinates are just filler.
        ASSERT_EQ(r != nullptr, c.Visible) << c.What;
        if (!r)
            continue;
        // The ends are compared as ranges, so the test does not depend on which end comes first.
        // The oblique ray, for instance, runs from (3, 3) down to (0, 0).
        const double lo = std::min(r->P1.X, r->P2.X), hi = std::max(r->P1.X, r->P2.X);
        const double bottom = std::min(r->P1.Y, r->P2.Y), top = std::max(r->P1.Y, r->P2.Y);
        EXPECT_NEAR(lo, std::min(c.EX1, c.EX2), 1e-12) << c.What;
        EXPECT_NEAR(hi, std::max(c.EX1, c.EX2), 1e-12) << c.What;
        EXPECT_NEAR(bottom, std::min(c.EY1, c.EY2), 1e-12) << c.What;
        EXPECT_NEAR(top, std::max(c.EY1, c.EY2), 1e-12) << c.What;
    }
}

TEST(geoBoundingBox2D, TransformsResortTheBounds)
{
    TgeoBoundingBox2D b(0, 0, 2, 1);
    // A negative factor turns the range 0 to 2 into 0 to -2. Without sorting, the minimum would
    // exceed the maximum.
    b.ScaleXY(-1, 1);
    EXPECT_TRUE(b.SameBounds(-2, 0, 0, 1, 1e-12));
    TgeoBoundingBox2D r(0, 0, 4, 2);
    // Turned about the origin, the box covers x -2 to 0 and y 0 to 4. Turned about its centre (2,
    // 1) first and then about the origin, it covers x -3 to 1 and y 1 to 3. Together that is x -3
    // to 1, y 0 to 4.
    r.Rotate(geoHalfPi, 0, 0);
    // Corners turned about the origin, and turned about the own centre first:
    // the box grows to hold both.
    EXPECT_NEAR(r.MinX, -3, 1e-12);
    EXPECT_NEAR(r.MaxX, 1, 1e-12);
    EXPECT_NEAR(r.MinY, 0, 1e-12);
    EXPECT_NEAR(r.MaxY, 4, 1e-12);
}

TEST(geoRelBBox2D, LocalExtentsAndCorners)
{
    TgeoRelBBox2D b;
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.GetCornerX(0), 0);
    // Sets the origin (1, 1) and the axis direction (1, 1). Seen from there, (2, 2) lies sqrt(2)
    // along the axis, and (1, 3) lies sqrt(2) along and sqrt(2) across, which gives width and
    // height.
    b.Reset(1, 1, 1, 1);
    b.AddXY(1, 1);
    b.AddXY(2, 2);
    b.AddXY(1, 3);
    EXPECT_NEAR(b.GetWidth(), std::sqrt(2), 1e-12);
    EXPECT_NEAR(b.GetHeight(), std::sqrt(2), 1e-12);
    EXPECT_NEAR(b.GetAngle(), geoPi / 4, 1e-12);
    EXPECT_NEAR(b.GetCornerX(2), 1, 1e-12);
    EXPECT_NEAR(b.GetCornerY(2), 3, 1e-12);
}

TEST(geoOBB2D, FitAndSeparatingAxes)
{
    auto rect = TgeoPolygon2D::CreateRect(0, 0, 4, 1);
    TgeoOBB2D a;
    a.Fit(*rect);
    EXPECT_NEAR(a.Box.GetArea(), 4, 1e-9);
    TgeoOBB2D touching;
    TgeoPoint2D dir(1, 0);
    auto other = TgeoPolygon2D::CreateRect(4, 0, 5, 1);
    // The optional direction fixes the axes of the box instead of leaving them to the fit.
    touching.Fit(*other, &dir);
    EXPECT_TRUE(a.Intersects(touching)); // projections share one end
    auto apart = TgeoPolygon2D::CreateRect(4.5, 0, 5, 1);
    TgeoOBB2D b;
    b.Fit(*apart, &dir);
    // A gap of 0.5 between the projections on the x axis separates the boxes, and one such axis is
    // enough.
    EXPECT_FALSE(a.Intersects(b));
    TgeoOBB2D empty;
    // A box that was never fitted meets nothing, whatever its default values are.
    EXPECT_FALSE(a.Intersects(empty));
    EXPECT_TRUE(a.IntersectsLine(TgeoLine2D(-1, 2, -1, 2, 2)));
    EXPECT_FALSE(a.IntersectsLine(TgeoLine2D(-1, 5, -1, 6, 2)));
    EXPECT_TRUE(a.ContainsPoint(TgeoPoint2D(2, 0.5), 1e-6));
    // (2, 1) lies on the upper side and is rejected, so the tolerance does not widen this box as
    // it does for TgeoBoundingBox2D.
    EXPECT_FALSE(a.ContainsPoint(TgeoPoint2D(2, 1), 1e-6));
    EXPECT_EQ(a.GetPolygon().GetCount(), 4);
    auto bb = a.GetBoundingBox();
    EXPECT_TRUE(bb->SameBounds(0, 0, 4, 1, 1e-9));
}

TEST(geoCircle2D, StepsThatDoNotAdvanceGiveNothing)
{
    // A step of 0 would never reach the end of the turn.
    TgeoCircle2D c(0, 0, 1);
    EXPECT_EQ(c.ToPolygonStep(true, 0), nullptr);
    EXPECT_EQ(c.ToPolygon(0, true), nullptr);
    TgeoArc2D a;
    a.Set(0, 0, 1, 0, geoHalfPi);
    EXPECT_EQ(a.ToEdgeList(true, 0), nullptr);
    auto edges = a.ToEdgeList(true, geoPi / 4);
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->GetCount(), 3); // 0, pi/4 and pi/2 each start a chord
}
