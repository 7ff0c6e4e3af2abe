/*
 * Tests area objects, namely circles, arcs, polygon hatches and generated hatch lines, from two
 * sides. Geometry queries such as distance, snapping and exploding run without drawing, and the
 * distance calls pass a null canvas. Drawing goes through the fixture's canvas to a device that
 * logs its calls, and the tests then count or inspect the entries by call name. The log
 * accumulates, so it is cleared between drawings that are compared. Crayons are looked up by name,
 * so the fixture registers them before any test body runs.
 */
#include "v2d/v2dCircles.h"
#include "v2d/v2dHatch.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Render/v2dRenders.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include "v2dTestSupport.h"

#include <cmath>

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dAreas : V2dFixture
{
    v2dAreas()
    {
        canvas.SetAxisDirections(1, 1);
        canvas.SetScale(100);
        // Style 0 applies in the normal state and style 2 in the pale one, so a pale object with
        // this crayon shows no fill. The red value 9 differs from the 1 of line crayon "A", which
        // lets a test tell from a logged colour which crayon drew it.
        auto hatch = std::make_unique<Tv2dScreenHatchAttrib>("H");
        hatch->Color->SetColors(ColorRef(9, 9, 9), ColorRef(9, 9, 9), ColorRef(9, 9, 9));
        hatch->HatchStyle->SetHatch(false, true, 0, 0.1);
        hatch->HatchStyle->SetStyle(0, hsSolidCross);
        hatch->HatchStyle->SetStyle(2, hsClear);
        Tv2dCrayons::Instance().AddCrayon(std::move(hatch));
        Tv2dCrayons::Instance().DefineLineCrayon("A", ColorRef(1, 0, 0), 1, 0, psSolid);
    }
};

TEST_F(v2dAreas, CircleDistancesSnapsAndClones)
{
    Tv2dCircle filled(true);
    filled.SetCircle(0, 0, 1);
    Tv2dCircle outline(TgeoCircle2D(0, 0, 1), true);
    // A filled circle is hit anywhere inside, with distance 0, and reports 1e10 as a miss outside.
    // An outline gives the distance to its curve from either side: 1 - 0.5 = 0.5 and 3 - 1 = 2.
    EXPECT_EQ(filled.GetDistance(nullptr, 0.5, 0), 0);
    EXPECT_EQ(filled.GetDistance(nullptr, 3, 0), 1e10);
    EXPECT_DOUBLE_EQ(outline.GetDistance(nullptr, 0.5, 0), 0.5);
    EXPECT_DOUBLE_EQ(outline.GetDistance(nullptr, 3, 0), 2);

    Tv2dCircle two(TgeoCircle2D(0, 0, 2), true);
    double x = 0, y = 5;
    two.SnapNearest(x, y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    // From the centre all points of the circle are equally near, so the result is fixed by
    // convention at angle 0, the point (2, 0).
    x = 0, y = 0;
    two.SnapNearest(x, y);
    EXPECT_EQ(x, 2);

    // Seen from (2, 0), the unit circle has tangent points at x = 1/2, y = ±sqrt(0.75), and the
    // line to the centre meets it at (1, 0). The incoming x and y choose the nearer candidate:
    // (0.5, 0.9) picks a tangent point, while (1.5, 0) picks (1, 0).
    x = 0.5, y = 0.9;
    ASSERT_TRUE(outline.SnapPerpendicular(2, 0, x, y));
    EXPECT_NEAR(x, 0.5, 1e-9);
    EXPECT_NEAR(y, std::sqrt(0.75), 1e-9);
    x = 1.5, y = 0;
    ASSERT_TRUE(outline.SnapPerpendicular(2, 0, x, y));
    EXPECT_NEAR(x, 1, 1e-12);
    // Starting from the centre there is no single direction to the circle, so the snap must
    // refuse.
    x = 0.3, y = 0.3;
    EXPECT_FALSE(outline.SnapPerpendicular(0, 0, x, y));

    // clones keep the fill and hatch crayons (query results are clones)
    filled.SetFillCrayon("H");
    filled.AddHatchCrayon("A");
    auto clone = filled.Clone();
    auto& c = static_cast<Tv2dCircle&>(*clone);
    EXPECT_EQ(c.GetFillAttrib(), filled.GetFillAttrib());
    EXPECT_EQ(c.HatchCrayons.Count(), 1);
    // An unknown name clears the fill instead of leaving the previous crayon in place.
    filled.SetFillCrayon("unknown");
    EXPECT_EQ(filled.GetFillAttrib(), nullptr);

    Tv2dArc arc(true);
    arc.SetArc(0, 0, 1, 0, M_PI / 2);
    // The nearest point of the full circle, (-1, 0), is outside the quarter sweep, so the ends
    // count: (0, 1) at sqrt(5) beats (1, 0) at 3.
    EXPECT_NEAR(arc.GetDistance(nullptr, -2, 0), std::sqrt(5.0), 1e-9);
    Tv2dList list;
    arc.Explode(list, 1);
    ASSERT_EQ(list.Count(), 3);
    list.First();
    EXPECT_EQ(static_cast<Tv2dSnapPoint*>(list.Current())->SnapKind, 1);
}

TEST_F(v2dAreas, FilledCircleHatchAndDisc)
{
    Tv2dCircle c(true);
    c.SetCircle(0, 0, 0.5);
    c.Draw(canvas); // no fill crayon: the outline only
    EXPECT_TRUE(device.CallsOf("Pie").empty());
    c.SetFillCrayon("H");
    c.AddHatchCrayon("A");
    device.ClearLog();
    c.Draw(canvas);
    const auto pies = device.CallsOf("Pie");
    ASSERT_EQ(pies.size(), 1u); // solidCross: the disc
    EXPECT_EQ(pies[0].Brush.Color, ColorRef(9, 9, 9));
    // Without this check the loop below would pass on an empty log.
    EXPECT_FALSE(device.CallsOf("LineTo").empty());
    for (const auto& l : device.CallsOf("LineTo"))
        EXPECT_EQ(ColorRed(l.Pen.Color), 1);
    device.ClearLog();
    // The crayons stay assigned; the filled flag alone must suppress both the disc and the hatch
    // lines.
    c.SetFilled(false);
    c.Draw(canvas);
    EXPECT_TRUE(device.CallsOf("Pie").empty());
    EXPECT_TRUE(device.CallsOf("LineTo").empty());
}

TEST_F(v2dAreas, PolyHatchRingsPiecesAndStates)
{
    auto ring = std::make_unique<Tv2dPolyHatch>(*TgeoPolygon2D::CreateRect(0, 0, 4, 4), true);
    ring->AreaShape.Holes.AppendLoop(TgeoPolygon2D::CreateRect(1, 1, 3, 3));
    EXPECT_EQ(ring->GetDistance(nullptr, 0.5, 0.5), 0);
    EXPECT_EQ(ring->GetDistance(nullptr, 2, 2), 1e10);
    // The hole's boundary belongs to the hole, so a point exactly on it misses the area.
    EXPECT_EQ(ring->GetDistance(nullptr, 1, 2), 1e10); // on the hole's boundary
    EXPECT_EQ(ring->GetDistance(nullptr, 5, 2), 1e10);
    Tv2dList edges;
    ring->Explode(edges, 2);
    // Four edges come from the outer square and four from the hole.
    EXPECT_EQ(edges.Count(), 8);

    ring->SetFillCrayonNode(Tv2dCrayons::Instance().Find("H"));
    ring->AddHatchCrayon("A");
    ring->Draw(canvas);
    EXPECT_EQ(device.CallsOf("Polygon").size(), 1u); // solid background
    const size_t hatched = device.CallsOf("LineTo").size();
    // Eight lines are the boundary edges, so anything above that is hatching.
    EXPECT_GT(hatched, 8u);
    device.ClearLog();
    ring->SetPale();
    ring->Draw(canvas); // pale: clear style, only the boundary
    EXPECT_TRUE(device.CallsOf("Polygon").empty());
    EXPECT_EQ(device.CallsOf("LineTo").size(), 8u);

    device.ClearLog();
    ring->SetNormal();
    ring->SetOutlined(false);
    auto clone = ring->Clone();
    EXPECT_FALSE(static_cast<Tv2dPolyHatch&>(*clone).Outlined);
    // The clone refers to the same attribute object as the original, not to a copy of it.
    EXPECT_EQ(static_cast<Tv2dPolyHatch&>(*clone).GetHatchAttrib(), ring->GetHatchAttrib());

    // a U cut across both arms gives two pieces
    TgeoPolygon2D u;
    // Only the first entry names std::pair. It fixes the element type for the bare braces that
    // follow, so it cannot be shortened like them.
    for (auto [x, y] : {std::pair{0.0, 0.0},
                        {3.0, 0.0},
                        {3.0, 3.0},
                        {2.0, 3.0},
                        {2.0, 1.0},
                        {1.0, 1.0},
                        {1.0, 3.0},
                        {0.0, 3.0}})
        u.AddPoint(x, y, 1e-9);
    Tv2dPolyHatch cut(u, true);
    // The clip starts at y = 2, above the bar joining the arms, which ends at y = 1. What remains
    // is two unit squares, x 0 to 1 and x 2 to 3.
    TgeoBoundingBox2D clip(-1, 2, 4, 4);
    cut.SetClipBox(&clip);
    EXPECT_EQ(cut.Pieces().GetCount(), 2);
}

TEST_F(v2dAreas, HatchLinesAsObjects)
{
    Tv2dHatch h(*TgeoPolygon2D::CreateRect(0, 0, 1, 0.5));
    Tv2dList list;
    h.AddLines(list, "A", 60);
    EXPECT_EQ(list.Count(), 0); // before SetHatch
    h.SetHatch(M_PI / 4, 0.05);
    h.AddLines(list, "A", 60);
    ASSERT_GT(list.Count(), 5);
    list.First();
    auto* l = dynamic_cast<Tv2dLine*>(list.Current());
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->Pickable);
    EXPECT_EQ(l->Level, 60);
    // The tangent is the same for a line run in either direction, and abs also accepts the
    // mirrored slope, so this checks for 45 degrees without fixing the sense.
    EXPECT_NEAR(std::abs(std::tan(l->Line->GetAngle())), 1, 1e-9);
}

// An arc across angle 0 sweeping more than a half turn lost the part of it
// that lies in the turn below -pi: no snap there, and the distance of an end.
TEST_F(v2dAreas, ArcAcrossZeroHoldsEveryAngleOfItsSweep)
{
    const double deg = M_PI / 180;
    Tv2dArc a(true);
    a.SetArc(0, 0, 1, 100 * deg, 90 * deg); // 350 degrees, open only between 90 and 100
    // The points lie at 180, -90, 0 and 135 degrees. The sweep runs from 100 to 450, so -90 and 0
    // are only found in it after adding a full turn, as 270 and 360.
    struct Case
    {
        double x, y;   // the query point
        double nx, ny; // where it snaps to
    } cases[] = {{-2, 0, -1, 0}, {0, -2, 0, -1}, {2, 0, 1, 0}, {-2, 2, -M_SQRT1_2, M_SQRT1_2}};
    for (const Case& c : cases)
    {
        double x = c.x, y = c.y;
        EXPECT_TRUE(a.SnapNearest(x, y)) << c.x << " " << c.y;
        EXPECT_NEAR(x, c.nx, 1e-9) << c.x << " " << c.y;
        EXPECT_NEAR(y, c.ny, 1e-9) << c.x << " " << c.y;
        // Each foot lies on the arc, so the distance is the one to the centre less the radius. For
        // (-2, 0) that is 1; falling back to the nearer end, at 100 degrees, would give about
        // 2.07.
        EXPECT_NEAR(a.GetDistance(nullptr, c.x, c.y), std::hypot(c.x, c.y) - 1, 1e-9) << c.x << " " << c.y;
    }
    // the gap between the ends stays open
    double x = std::cos(95 * deg) * 2, y = std::sin(95 * deg) * 2;
    EXPECT_FALSE(a.SnapNearest(x, y));
}

} // namespace
} // namespace sy
