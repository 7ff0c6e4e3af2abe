/*
 * Checks the drawable shapes on two levels: the geometry they hold, and what they send to a
 * logging device when drawn. A typical test builds a shape, changes its kind, clip box or
 * coordinates, and compares bounds, distances, snaps, copies or exploded parts with values worked
 * out by hand; drawing tests compare the device points in the call log instead. The log belongs to
 * the fixture and grows with each draw, so a test that draws more than once takes its calls or
 * clears the log in between.
 */
#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"

#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include "v2dTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dShapes : V2dFixture
{
    // Gives the end point of each LineTo in drawing order, in device pixels and not scaled back,
    // so expected values must be in pixels too. The start point set by MoveTo is left out.
    std::vector<std::pair<double, double>> WorldCorners() const
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& c : device.Calls())
            if (c.Op == "LineTo")
                out.push_back({double(c.Points[1].X), double(c.Points[1].Y)});
        return out;
    }
};

TEST_F(v2dShapes, ZigzagCorners)
{
    canvas.SetScale(10); // so that 0.5 is a whole pixel count
    Tv2dLine l(lkSegment, 0, 0, 4, 0, true);
    // A step of 1 puts corners at 0, 1, 2 and 3 along the line, offset by 0, 0.5, 0 and -0.5.
    // Times 10 this gives the pixels below; the first LineTo ends on the start point itself.
    l.SetZigzag(1, 0.5);
    l.Draw(canvas);
    // device y is world y times 10 (y down)
    const std::vector<std::pair<double, double>> expected{{0, 0}, {10, 5}, {20, 0}, {30, -5}};
    EXPECT_EQ(WorldCorners(), expected);
    EXPECT_EQ(device.Calls()[0].Op, "MoveTo");
    EXPECT_EQ(device.Calls()[0].Points[0], (Tv2dDevicePoint{0, 0}));
}

TEST_F(v2dShapes, ZigzagWithoutAPositiveStepDrawsAPlainLine)
{
    // Regression: a step of 0 or less never ended the drawing loop.
    for (double step : {0.0, -1.0})
    {
        device.ClearLog();
        Tv2dLine l(lkSegment, 0, 0, 4, 0, true);
        // A step that is not positive leaves the zigzag switched off, so the 0.5 has no effect and
        // the whole line goes out as one LineTo.
        l.SetZigzag(step, 0.5);
        EXPECT_FALSE(l.Zigzag);
        l.Draw(canvas);
        EXPECT_EQ(device.CallsOf("LineTo").size(), 1u);
    }
}

TEST_F(v2dShapes, LineKindsBoundsAndExtent)
{
    Tv2dLine straight(lkStraight, 0, 10, 1, 10, true);
    EXPECT_TRUE(straight.IsInfinite());
    EXPECT_FALSE(straight.HasExtent());
    TgeoBoundingBox2D box;
    // An unclipped infinite line has no bounds to give. The box stays invalid, so the later call
    // with a clip box still starts from an empty one.
    straight.AddBounds(box, nullptr);
    EXPECT_FALSE(box.IsValid());
    straight.Draw(canvas);
    const auto lt = device.CallsOf("LineTo");
    ASSERT_EQ(lt.size(), 1u);
    EXPECT_EQ(lt[0].Points[0].X, 0);
    EXPECT_EQ(lt[0].Points[1].X, 1000); // across the visible rectangle
    const TgeoBoundingBox2D clip(2, 0, 5, 20);
    // Clipping makes the line finite: the part of y = 10 inside the box runs from x = 2 to 5, and
    // that is what the bounds report.
    straight.SetClipBox(&clip);
    EXPECT_TRUE(straight.HasExtent());
    straight.AddBounds(box, nullptr);
    EXPECT_DOUBLE_EQ(box.MinX, 2);
    EXPECT_DOUBLE_EQ(box.MaxX, 5);
    Tv2dLine ray(lkRay, 3, 4, 5, 4, true);
    TgeoBoundingBox2D rb;
    ray.AddBounds(rb, nullptr);
    EXPECT_TRUE(rb.IsValid());
    // The second point, at x = 5, only gives the direction and must not widen the box beyond the
    // start at x = 3.
    EXPECT_DOUBLE_EQ(rb.MaxX, 3);
    Tv2dLine seg(lkSegment, 0, 0, 1, 0, true);
    // An unknown kind is ignored and the old one kept.
    seg.SetKind(9); // no such kind
    EXPECT_EQ(seg.Kind, lkSegment);
}

// A line of a class of its own, as a copy of a derived line brings it.
struct TTaggedClassLine : TgeoLine2D
{
    using TgeoLine2D::TgeoLine2D;
    // Returns the same derived class, so a copy made through a TgeoLine2D reference keeps its
    // type, which the casts in the next test look for. The copy takes the tag passed in, not the
    // one of its source.
    std::unique_ptr<TgeoLine2D> CloneWithTag(int ATag) const override
    {
        auto l = std::make_unique<TTaggedClassLine>(ATag, P1.X, P1.Y, P2.X, P2.Y);
        return l;
    }
};

// A line taking the line it already holds read it after freeing it. The
// geometry of a line display object follows its kind through making,
// changing the kind, taking another line and copying: the class (and so
// the parameter range) must be the kind's, the points kept, and a line of
// another class kept as that class.
TEST_F(v2dShapes, LineGeometryFollowsKindLineAndCopies)
{
    struct TCase
    {
        uint8_t Kind;
        bool Straight, Ray;
    };
    const TCase cases[] = {{lkSegment, false, false}, {lkStraight, true, false}, {lkRay, false, true}};
    // ASSERT_TRUE leaves only this lambda and not the calling test; it guards the dereferences
    // after it. The text in what tells which step failed.
    auto expectKind = [](const Tv2dLine& l, const TCase& c, const char* what)
    {
        ASSERT_TRUE(l.Line) << what;
        EXPECT_EQ(l.Kind, c.Kind) << what;
        EXPECT_EQ(l.Line->IsStraightLine(), c.Straight) << what;
        EXPECT_EQ(l.Line->IsRay(), c.Ray) << what;
        EXPECT_EQ(l.Line->IsSegment(), !c.Straight && !c.Ray) << what;
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(int(c.Kind));
        Tv2dLine l(c.Kind, 1, 2, 3, 5, true);
        expectKind(l, c, "made");
        EXPECT_EQ(l.Line->Tag, -1);
        EXPECT_DOUBLE_EQ(l.Line->P1.X, 1);
        EXPECT_DOUBLE_EQ(l.Line->P2.Y, 5);
        // Runs through each pair of kinds, a change to the same kind included, on a fresh line so
        // that one change cannot affect the next.
        for (const TCase& to : cases)
        {
            Tv2dLine k(c.Kind, 1, 2, 3, 5, true);
            k.SetKind(to.Kind);
            expectKind(k, to, "kind changed");
            EXPECT_DOUBLE_EQ(k.Line->P1.Y, 2);
            EXPECT_DOUBLE_EQ(k.Line->P2.X, 3);
        }
        auto copy = l.Clone();
        auto* cl = dynamic_cast<Tv2dLine*>(copy.get());
        ASSERT_NE(cl, nullptr);
        expectKind(*cl, c, "cloned");
        EXPECT_NE(cl->Line.get(), l.Line.get());
        // Moving the original after cloning shows whether the two share geometry: the copy must
        // still start at x = 1.
        l.SetCoords(7, 7, 8, 8);
        EXPECT_DOUBLE_EQ(cl->Line->P1.X, 1) << "a copy has a line of its own";
    }
    // another class of line keeps its class, also when it is taken from the
    // line it replaces, and a kind set after it makes a plain line again
    const TTaggedClassLine own(4, 0, 0, 2, 0);
    Tv2dLine l(lkRay, 9, 9, 9, 10, true);
    // The kind follows the line taken: own is a segment, so the ray becomes lkSegment and gets the
    // points of own.
    l.SetLine(own);
    EXPECT_NE(dynamic_cast<TTaggedClassLine*>(l.Line.get()), nullptr);
    EXPECT_EQ(l.Kind, lkSegment);
    EXPECT_DOUBLE_EQ(l.Line->P2.X, 2);
    // The argument refers to the very line this call replaces, so it has to be copied before the
    // held one is released.
    l.SetLine(*l.Line);
    EXPECT_NE(dynamic_cast<TTaggedClassLine*>(l.Line.get()), nullptr);
    EXPECT_DOUBLE_EQ(l.Line->P2.X, 2);
    Tv2dLine from(own, true);
    EXPECT_NE(dynamic_cast<TTaggedClassLine*>(from.Line.get()), nullptr);
    auto copy = from.Clone();
    EXPECT_NE(dynamic_cast<TTaggedClassLine*>(dynamic_cast<Tv2dLine&>(*copy).Line.get()), nullptr);
    // SetKind builds a plain line of the asked kind from the current points: the derived class
    // goes, the end at x = 2 stays.
    l.SetKind(lkStraight);
    EXPECT_EQ(dynamic_cast<TTaggedClassLine*>(l.Line.get()), nullptr);
    expectKind(l, cases[1], "kind after another class");
    EXPECT_DOUBLE_EQ(l.Line->P2.X, 2);
    // a plain line taken from a plain line of the same object
    Tv2dLine self(lkRay, 1, 1, 2, 1, true);
    self.SetLine(*self.Line);
    // Row 2 is the ray: here the kind has to survive the replacement as well as the points.
    expectKind(self, cases[2], "taken from itself");
    EXPECT_DOUBLE_EQ(self.Line->P2.X, 2);
}

// A line transformed by the view ends where its geometry transformed alone
// ends, to the bit (signed zeros and non-finite values included), for every
// kind, with and without a clip box.
TEST_F(v2dShapes, LineTransformIsTheGeometrysToTheBit)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct TLineCase
    {
        const char* Name;
        uint8_t Kind;
        double X1, Y1, X2, Y2;
        bool Clipped;
    } lines[] = {
        {"segment", lkSegment, 1.25, -2.5, 7, 3.75, false},
        {"signed zeros", lkSegment, -0.0, -0.0, 0.0, -3, false},
        {"straight", lkStraight, -0.0, 1, 2, -0.0, false},
        {"ray", lkRay, 3, 3, -4, 0.1, false},
        {"clipped", lkSegment, -0.0, 2, 5, 5, true},
        {"infinite end", lkSegment, inf, 1, 2, -0.0, false},
        {"not a number", lkSegment, std::nan(""), 1, 2, 3, false},
    };
    TgeoTransform2D identity, moved, turned, mirrored, scaled, back;
    // The sign of a zero shift matters: -0.0 + 0.0 is 0.0, while -0.0 + -0.0 stays -0.0. A
    // different number or order of additions can therefore show up in the rows with signed zeros.
    moved.Translate(-0.0, 3.5);
    turned.Rotate(0.7);
    mirrored.MirrorAtLine(0, 0, 1, 2);
    scaled.Scale(2.5, -0.5);
    back.Translate(-0.0, -0.0);
    const std::pair<const char*, const TgeoTransform2D*> transforms[] = {
        {"identity", &identity}, {"moved", &moved},   {"turned", &turned},
        {"mirrored", &mirrored}, {"scaled", &scaled}, {"negative zero shift", &back}};
    // Compares the bytes, because == takes -0.0 and 0.0 as equal and a NaN as different from
    // itself.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Seven lines times six transformations, each on a new line object because Transform changes
    // it in place.
    for (const TLineCase& l : lines)
        for (const auto& [name, t] : transforms)
        {
            SCOPED_TRACE(std::string(l.Name) + ", " + name);
            Tv2dLine shown(l.Kind, l.X1, l.Y1, l.X2, l.Y2, true);
            if (l.Clipped)
            {
                const TgeoBoundingBox2D clip(-10, -10, 10, 10);
                shown.SetClipBox(&clip);
            }
            // The reference copy must be taken before shown is transformed, or it would be moved
            // twice.
            std::unique_ptr<TgeoLine2D> alone = shown.Line->CloneWithTag(-1);
            shown.Transform(*t);
            alone->Transform(*t);
            EXPECT_TRUE(same(shown.Line->P1.X, alone->P1.X)) << shown.Line->P1.X << " " << alone->P1.X;
            EXPECT_TRUE(same(shown.Line->P1.Y, alone->P1.Y)) << shown.Line->P1.Y << " " << alone->P1.Y;
            EXPECT_TRUE(same(shown.Line->P2.X, alone->P2.X)) << shown.Line->P2.X << " " << alone->P2.X;
            EXPECT_TRUE(same(shown.Line->P2.Y, alone->P2.Y)) << shown.Line->P2.Y << " " << alone->P2.Y;
            // The transformation must not change the kind, nor drop or create a clip box.
            EXPECT_EQ(shown.Kind, l.Kind);
            EXPECT_EQ(shown.IsClipped(), l.Clipped);
        }
}

TEST_F(v2dShapes, LineSnaps)
{
    Tv2dLine l(lkSegment, 0, 0, 10, 0, true);
    double x = 12, y = 3;
    // 12 lies beyond the end at 10, so there is no nearest point. Only x is set anew for the next
    // call, which projects 5, 3 onto the line.
    EXPECT_FALSE(l.SnapNearest(x, y));
    x = 5;
    EXPECT_TRUE(l.SnapNearest(x, y));
    EXPECT_EQ(y, 0);
    x = 99, y = 99;
    // The foot of the perpendicular from 3, 5 is 3, 0. The two 99s are there to show that both
    // results are written.
    EXPECT_TRUE(l.SnapPerpendicular(3, 5, x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 0);
    const TgeoBoundingBox2D clip(0, -1, 4, 1);
    // From here on only 0 to 4 is visible: the centre is 2 and not 5, and the point 8, 0 is 4 away
    // from the visible end although it lies on the full line.
    l.SetClipBox(&clip);
    x = 100, y = 100;
    EXPECT_TRUE(l.SnapCenter(x, y));
    EXPECT_NEAR(x, 2, 1e-9);
    Tv2dLine ray(lkRay, 0, 0, 1, 0, true);
    // A ray has one end only and so no centre.
    EXPECT_FALSE(ray.SnapCenter(x, y));
    EXPECT_NEAR(l.GetDistance(nullptr, 8, 0), 4, 1e-9); // to the visible piece
}

// A view measures an object once for its dirty area and its range entry
// where the object has fixed bounds: they must be what AddBounds and
// AddDirtyBounds give on any canvas, on an object with extent; every other
// object says it has none and leaves the box alone.
TEST_F(v2dShapes, FixedBoundsAreTheBoundsOnEveryCanvas)
{
    // The clipped case captures this box by reference, so it must outlive the loop that calls the
    // factories.
    const TgeoBoundingBox2D clip(0, -1, 4, 1);
    struct TCase
    {
        const char* Name;
        // A factory instead of an object, so that each one is made inside the loop, under its own
        // trace.
        std::function<std::unique_ptr<Tv2dObject>()> Make;
        bool Fixed;
    };
    // Of these rows, Fixed is true only for segments set up by kind and coordinates without a clip
    // box. A segment taken over from a geometry line is finite too, but still answers false.
    const TCase cases[] = {
        {"a segment", [] { return std::make_unique<Tv2dLine>(lkSegment, 3, 7, -2, 1, true); }, true},
        {"a segment set anew",
         []
         {
             // Starts as a ray, so the answer must come from the present kind and not from the one
             // it was made with. The final box is 5 to 9 in x and -1 to 5 in y.
             auto l = std::make_unique<Tv2dLine>(lkRay, 0, 0, 1, 0, true);
             l->SetKind(lkSegment);
             l->SetCoords(5, 5, 9, -1);
             return l;
         },
         true},
        {"a segment of a line given",
         [] { return std::make_unique<Tv2dLine>(TgeoLine2D(-1, 0, 0, 4, 2), true); }, false},
        {"a ray", [] { return std::make_unique<Tv2dLine>(lkRay, 0, 0, 1, 0, true); }, false},
        {"a straight line", [] { return std::make_unique<Tv2dLine>(lkStraight, 0, 0, 1, 1, true); }, false},
        {"a clipped segment",
         [&]
         {
             auto l = std::make_unique<Tv2dLine>(lkSegment, -5, 0, 9, 0, true);
             l->SetClipBox(&clip);
             return l;
         },
         false},
        {"an arrowed section",
         []
         {
             auto a = std::make_unique<Tv2dArrowedSection>(true);
             a->SetCoords(0, 0, 10, 0);
             return a;
         },
         false},
        {"a text",
         []
         {
             auto t = std::make_unique<Tv2dNewText>(true);
             t->SetText("T", 1, 2, 0, 1);
             return t;
         },
         false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<Tv2dObject> obj = c.Make();
        TgeoBoundingBox2D fixed;
        // The return value tells the caller whether the box was filled; the rest of the loop
        // depends on it, so a mismatch ends the test.
        ASSERT_EQ(obj->AddFixedBounds(fixed), c.Fixed);
        if (!c.Fixed)
        {
            EXPECT_FALSE(fixed.Valid); // left alone
            continue;
        }
        EXPECT_TRUE(obj->HasExtent());
        TgeoBoundingBox2D bounds, dirty, onCanvas;
        obj->AddBounds(bounds, nullptr);
        obj->AddDirtyBounds(dirty, &canvas);
        obj->AddBounds(onCanvas, &canvas);
        // The values must agree exactly, with a canvas or without. The first case runs from 3, 7
        // to -2, 1, so its box is -2 to 3 in x and 1 to 7 in y.
        for (const TgeoBoundingBox2D* other : {&bounds, &dirty, &onCanvas})
        {
            EXPECT_TRUE(other->Valid);
            EXPECT_EQ(fixed.MinX, other->MinX);
            EXPECT_EQ(fixed.MinY, other->MinY);
            EXPECT_EQ(fixed.MaxX, other->MaxX);
            EXPECT_EQ(fixed.MaxY, other->MaxY);
        }
    }
}

TEST_F(v2dShapes, LineExplodeAndClipBands)
{
    Tv2dList parts;
    Tv2dLine seg(lkSegment, 0, 0, 10, 0, true);
    // With 0 nothing is added. With 1 a segment gives two parts and a ray one, as many as they
    // have ends.
    seg.Explode(parts, 0);
    EXPECT_EQ(parts.Count(), 0);
    seg.Explode(parts, 1);
    EXPECT_EQ(parts.Count(), 2);
    Tv2dLine ray(lkRay, 0, 0, 10, 0, true);
    // The list is emptied first so that the count covers the ray alone.
    parts.Clear();
    ray.Explode(parts, 1);
    EXPECT_EQ(parts.Count(), 1);
    Tv2dClipRegion region;
    seg.AddToClipRegion(region, canvas);
    // A segment adds exactly one outline, and it can be collected without calling Begin on the
    // region first.
    EXPECT_EQ(region.Path.Count(), 1);
}

TEST_F(v2dShapes, PolygonPointsDistanceAndClipLoops)
{
    Tv2dPolygon p(true);
    p.AddPoint(0, 0);
    // The repeated point is dropped, so four calls leave three corners.
    p.AddPoint(0, 0);
    p.AddPoint(1, 0);
    p.AddPoint(1, 1);
    EXPECT_EQ(p.Polygon->GetCount(), 3);
    Tv2dPolygon square(*TgeoPolygon2D::CreateRect(0, 0, 10, 10), true);
    // Inside the square the distance is 0. Outside it is 1e10 however near the point lies, 0.5
    // away or 990, so a caller cannot use it to measure the gap to an edge.
    EXPECT_EQ(square.GetDistance(nullptr, 5, 5), 0);
    EXPECT_EQ(square.GetDistance(nullptr, 10.5, 5), 1e10);
    EXPECT_EQ(square.GetDistance(nullptr, 1000, 5), 1e10);
    // a U cut across both arms gives two loops
    auto u = TgeoPolygon2D::Create();
    // Two arms, at x 0 to 10 and 20 to 30, are joined by a bar from y = 0 to 10. The clip box
    // starts at y = 20, clear of the bar, so only the arm ends from 20 to 30 remain.
    for (auto [x, y] : {std::pair{0.0, 0.0},
                        {30.0, 0.0},
                        {30.0, 30.0},
                        {20.0, 30.0},
                        {20.0, 10.0},
                        {10.0, 10.0},
                        {10.0, 30.0},
                        {0.0, 30.0}})
        u->AddPoint(x, y, 1e-6);
    Tv2dPolygon shape(*u, true);
    const TgeoBoundingBox2D clip(-5, 20, 35, 40);
    shape.SetClipBox(&clip);
    EXPECT_EQ(shape.Loops().GetCount(), 2);
    shape.Draw(canvas);
    // Each loop goes out as a polygon of its own.
    EXPECT_EQ(device.CallsOf("Polygon").size(), 2u);
    const TgeoBoundingBox2D away(100, 100, 200, 200);
    shape.SetClipBox(&away);
    EXPECT_EQ(shape.Loops().GetCount(), 0);
    // With nothing left after clipping, the shape does not count as inside even a box that would
    // hold it whole.
    EXPECT_FALSE(shape.IsInsideBox(TgeoBoundingBox2D(-1000, -1000, 1000, 1000), nullptr));
}

TEST_F(v2dShapes, PolylineDistanceAreaAndExplode)
{
    Tv2dPolyline open(true);
    open.AddPoint(0, 0);
    open.AddPoint(10, 0);
    // Without this call the polyline stays closed, as the triangle below does.
    open.Open();
    EXPECT_DOUBLE_EQ(open.GetDistance(nullptr, 5, 2), 2);
    // Past the end the result is 1e10 and not the 2 units to the last point: only places beside
    // the line get a real distance.
    EXPECT_EQ(open.GetDistance(nullptr, 12, 0), 1e10);
    // An area needs a closed outline, so setting it closes the polyline, and opening the polyline
    // clears it again.
    open.SetArea(true);
    EXPECT_TRUE(open.Closed);
    open.Open();
    EXPECT_FALSE(open.Area);
    Tv2dPolyline tri(true);
    tri.AddPoint(0, 0);
    tri.AddPoint(10, 0);
    tri.AddPoint(0, 10);
    Tv2dList parts;
    // The triangle was not opened, so the side from the last point back to the first counts too:
    // three corners give three lines.
    tri.Explode(parts, 3);
    int points = 0, lines = 0;
    // The list keeps its own position, so it is walked with First, Eof and Next.
    for (parts.First(); !parts.Eof(); parts.Next())
    {
        if (dynamic_cast<Tv2dLine*>(parts.Current()))
            ++lines;
        else if (dynamic_cast<Tv2DPoint*>(parts.Current()))
            ++points;
    }
    EXPECT_EQ(points, 6);
    EXPECT_EQ(lines, 3);
}

TEST_F(v2dShapes, PaperSheetShadow)
{
    Tv2dPaperPoly sheet(true);
    sheet.SetSheet(0, 0, 100, 50);
    sheet.Draw(canvas);
    // The shadow is drawn first so that the sheet covers it. By default it is black and moved by 3
    // pixels both ways.
    const auto polys = device.CallsOf("Polygon");
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].Brush.Color, clBlack);
    EXPECT_EQ(polys[0].Points[0], (Tv2dDevicePoint{3, 3})); // to the lower right on the device
    // a copied sheet keeps its shadow (copies used to fall back to the default)
    sheet.SetShadowOffset(5);
    sheet.SetShadowColor(0x0000FF);
    auto copy = sheet.Clone();
    EXPECT_EQ(static_cast<Tv2dPaperPoly&>(*copy).ShadowOffset, 5);
    EXPECT_EQ(static_cast<Tv2dPaperPoly&>(*copy).ShadowColor, TColorRef(0x0000FF));
    device.ClearLog();
    // An offset of 0 means no shadow at all, so only the polygon of the sheet is left.
    sheet.SetShadowOffset(0);
    sheet.Draw(canvas);
    EXPECT_EQ(device.CallsOf("Polygon").size(), 1u);
}

TEST_F(v2dShapes, PointsAndGrips)
{
    Tv2DPoint p(true, 100, 200);
    p.Draw(canvas);
    // The mark runs from 3 pixels before the point to 4 after it, 97 to 104 around x = 100, which
    // makes it 7 wide.
    EXPECT_EQ(device.Lines()[0], "Rectangle (97,197) (104,204)");
    p.SetShape(1);
    device.ClearLog();
    p.Draw(canvas);
    // Shape 1 is a smaller mark, one pixel either way around 100, 200.
    EXPECT_EQ(device.Lines()[0], "Ellipse (99,199) (101,201)");
    for (uint8_t flags : {0x02, 0x04, 0x08, 0x10})
        EXPECT_FALSE(p.CanSnap(flags));
    EXPECT_TRUE(p.CanSnap(0x01));
    // 0x02 alone is refused above, so it is the 0x20 in this mask that lets the point take part.
    EXPECT_TRUE(p.CanSnap(0x22));
    Tv2dSnapPoint sp(2, true, 1, 1);
    double x = 0, y = 0;
    // A snap point offers neither a centre nor an end to snap to.
    EXPECT_FALSE(sp.SnapCenter(x, y));
    EXPECT_FALSE(sp.SnapEndpoint(x, y));
    // Made with 2, it answers to 0x02 and also to 0x08, but not to 0x04.
    EXPECT_TRUE(sp.MatchesKind(0x08));
    EXPECT_TRUE(sp.MatchesKind(0x02));
    EXPECT_FALSE(sp.MatchesKind(0x04));
    Tv2dGrip g(1, 0, 0);
    EXPECT_FALSE(g.MatchesKind(okPoints));
    EXPECT_TRUE(g.MatchesKind(okGrips));
    // A paled grip no longer matches okGrips, so a search by that kind passes it over. Its id is
    // kept and goes into the copy.
    g.SetPale();
    EXPECT_FALSE(g.MatchesKind(okGrips));
    EXPECT_TRUE(g.Paled);
    auto clone = g.Clone();
    EXPECT_EQ(static_cast<Tv2dGrip&>(*clone).GripId, 1);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

using namespace sy::test;

// The fixture from above is in reach because the unnamed namespaces inside sy are one and the same
// within a source file.
TEST_F(v2dShapes, ClipBandsFollowTheGlobalFactors)
{
    // Bands around what an object draws: 3.5 line widths for lines, 3.0 for
    // polygons, 1.0 for points plus their pixel size.
    struct Case
    {
        std::unique_ptr<Tv2dObject> object;
        Tv2dDeviceRect expected;
    };
    Case cases[3];
    // The band is rounded outwards to whole pixels: at width 1 the line reaches from 100 - 3.5 =
    // 96.5 to 203.5, which gives 96 and 204. The 3.0 of the polygon falls on whole pixels, 97 and
    // 203.
    cases[0] = {std::make_unique<Tv2dLine>(lkSegment, 100, 100, 200, 100, true), {96, 96, 204, 104}};
    cases[1] = {std::make_unique<Tv2dPolygon>(*TgeoPolygon2D::CreateRect(100, 100, 200, 150), true),
                {97, 97, 203, 153}};
    cases[2] = {std::make_unique<Tv2DPoint>(true, 100, 100), {95, 95, 105, 105}};
    for (Case& c : cases)
    {
        Tv2dClipRegion region;
        // The order counts: Begin, add the object, Apply, and End last. The clip box is read
        // between Apply and End, while the region is in force.
        region.Begin(canvas);
        c.object->AddToClipRegion(region, canvas);
        region.Apply();
        EXPECT_TRUE(region.Valid);
        EXPECT_EQ(device.GetClipBox(), c.expected) << c.object->ClassName();
        region.End();
    }
}

} // namespace
} // namespace sy
