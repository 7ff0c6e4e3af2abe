/*
 * Checks arrow tips and the section that carries one at each end, by comparing world coordinates
 * and by counting calls on a recording device. A tip is built from its position, direction and
 * either pixel or world sizes; pixel sizes turn into world lengths only through a canvas scale, so
 * several tests set the scale first or pass a null canvas. The section tests follow the tips
 * through coordinate changes, transforms, drawing, box tests and cloning.
 */
#include "v2d/v2dArrows.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dQueries.h"
#include "v2d/v2dViewManager.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include "v2dTestSupport.h"

#include <cmath>

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dArrows : V2dFixture
{
    v2dArrows() { canvas.SetAxisDirections(1, 1); }
};

TEST_F(v2dArrows, TipPointsAlongItsDirection)
{
    canvas.SetScale(10);
    Tv2dArrow a(true);
    a.SetArrow(0, 0, 0, 1);
    auto p = a.CreatePolygon(&canvas);
    ASSERT_TRUE(p);
    const TgeoPolygon2D& poly = *p->Polygon;
    ASSERT_EQ(poly.GetCount(), 3);
    // Ten pixels of length at scale 10 make 1 unit, and the half width comes out as 0.3. The
    // direction (0, 1) points up, so both wings lie below the tip, left one first.
    const double expected[3][2] = {{0, 0}, {-0.3, -1}, {0.3, -1}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(poly.Vertex(i).X, expected[i][0], 1e-12) << i;
        EXPECT_NEAR(poly.Vertex(i).Y, expected[i][1], 1e-12) << i;
    }
}

TEST_F(v2dArrows, WorldSizesScalePixelSizesDoNot)
{
    Tv2dArrow world(true), pixels(true);
    world.SetWorldSize(2, 0.5);
    TgeoTransform2D twice;
    twice.Scale(2, 2);
    world.Transform(twice);
    pixels.Transform(twice);
    EXPECT_EQ(world.WorldLength, 4);
    EXPECT_EQ(world.WorldHalfWidth, 1);
    EXPECT_EQ(pixels.Length, 10);
    canvas.SetScale(100);
    auto p = world.CreatePolygon(&canvas);
    EXPECT_NEAR(p->Polygon->Vertex(1).X, -4, 1e-12); // the world length at any zoom
}

TEST_F(v2dArrows, PixelArrowsWithoutACanvasAnswerEmpty)
{
    Tv2dArrow a(true);
    a.SetArrow(5, 5, 1, 0);
    TgeoBoundingBox2D box;
    a.AddBounds(box, nullptr);
    // Without a canvas there is no scale to size the arrow, so the box stays untouched and both
    // box tests answer false, even for a box that holds the tip.
    EXPECT_FALSE(box.IsValid());
    const TgeoBoundingBox2D all(-100, -100, 100, 100);
    EXPECT_FALSE(a.IsInsideBox(all, nullptr));
    EXPECT_FALSE(a.CrossesBox(all, nullptr));
    EXPECT_TRUE(a.IsInsideBox(all, &canvas));
}

TEST_F(v2dArrows, QueriesNeverReturnArrows)
{
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    TOwner o;
    auto a = std::make_unique<Tv2dArrow>(true);
    a->SetArrow(100, 100, 1, 0);
    vm->AddObject(std::move(a), &o, "", 3, 0);
    Tv2dMultiQuery q(0xFFFF, &canvas);
    // The point lies 2 units behind the tip, on the arrow's axis, so the empty result comes from
    // the object being an arrow and not from distance.
    q.SetWorldPoint(98, 100, 20);
    vm->RunQuery(q);
    EXPECT_EQ(q.Candidates.Count(), 0);
}

TEST_F(v2dArrows, SectionKeepsItsTipsOnItsEnds)
{
    Tv2dArrowedSection s(true);
    s.SetCoords(0, 0, 100, 0);
    EXPECT_EQ(s.StartArrow->Tip.X, 0);
    EXPECT_NEAR(std::fabs(s.StartArrow->Angle), geoPi, 1e-12); // pointing away from the other end
    EXPECT_EQ(s.EndArrow->Tip.X, 100);
    EXPECT_EQ(s.EndArrow->Angle, 0);
    // An arrowed section has two ends to keep, so asking for a straight line leaves it a segment.
    s.SetKind(lkStraight);
    EXPECT_EQ(s.Kind, lkSegment);
    TgeoTransform2D shift;
    shift.Translate(0, 50);
    s.Transform(shift);
    EXPECT_EQ(s.EndArrow->Tip.Y, 50);
    s.Draw(canvas);
    EXPECT_EQ(device.CallsOf("Polygon").size(), 2u);
    // (50, 50) is the middle of the shifted section, yet the answer is the huge distance that
    // stands for no hit.
    EXPECT_EQ(s.GetDistance(&canvas, 50, 50), 1e10);
    EXPECT_FALSE(s.MatchesKind(0xFFFF));
}

TEST_F(v2dArrows, HiddenArrowIsNotTested)
{
    Tv2dArrowedSection s(true);
    s.SetCoords(10, 0, 50, 0);
    // the start tip's wing runs from (10, 0) to (20, 3); this box meets only it
    const TgeoBoundingBox2D wing(14, 1, 16, 2);
    s.SetArrowEnds(false, true);
    EXPECT_FALSE(s.CrossesBox(wing, &canvas));
    s.SetArrowEnds(true, true);
    EXPECT_TRUE(s.CrossesBox(wing, &canvas));
    EXPECT_TRUE(s.IsInsideBox(TgeoBoundingBox2D(5, -5, 55, 5), &canvas));
    EXPECT_FALSE(s.IsInsideBox(TgeoBoundingBox2D(5, -2, 55, 2), &canvas)); // the wings stick out
    auto clone = s.Clone();
    auto& c = static_cast<Tv2dArrowedSection&>(*clone);
    EXPECT_EQ(c.EndArrow->Tip.X, 50);
    EXPECT_TRUE(c.ArrowAtStart); // the flags are not copied
}

} // namespace
} // namespace sy
