#include "v2d/v2dAngleDims.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dDimObjects.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlFormatSettings.h"
#include "v2d/Render/v2dTextMetric.h"

#include "v2dTestSupport.h"

#include <cmath>

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dAngles : V2dFixture
{
    TFormatSettingsScope german{TFormatSettings::German()};
    v2dAngles() { canvas.SetAxisDirections(1, 1); }
};

TEST_F(v2dAngles, AngleArcTextAndArrows)
{
    Tv2dAngleArc a;
    a.SetFromPoints(0, 0, 1, 0, 0, 1, 1);
    a.UpdateArrows(&canvas);
    EXPECT_EQ(a.Text->GetText(), " 90,00\xC2\xB0 ");
    EXPECT_NEAR(a.Text->Anchor.X, std::cos(M_PI / 4), 1e-12);
    EXPECT_EQ(a.Text->HorzAlign, 0); // outside, right half
    EXPECT_NEAR(a.Text->Angle, M_PI / 4, 1e-12);
    // the heads point away from the arc along its tangents
    EXPECT_NEAR(a.Arrows[0]->Angle, -M_PI / 2, 1e-12);
    EXPECT_NEAR(a.Arrows[1]->Angle, M_PI, 1e-12);
    EXPECT_FALSE(a.Pickable);

    Tv2dAngleArc left;
    left.SetArc(0, 0, 1, 150 * M_PI / 180, 210 * M_PI / 180);
    left.UpdateArrows(&canvas);
    EXPECT_EQ(left.Text->HorzAlign, 2); // turned by 180 degrees, alignment swapped
    EXPECT_NEAR(left.Text->Angle, 2 * M_PI, 1e-9);

    canvas.SetScale(100);
    a.Draw(canvas);
    EXPECT_EQ(device.CallsOf("Polygon").size(), 2u); // the two heads
    ASSERT_EQ(device.CallsOf("TextOut").size(), 1u);
    EXPECT_EQ(device.CallsOf("TextOut")[0].Font.Height, -11);

    Tv2dArrowedArc arrowed(true);
    arrowed.SetArrowEnds(false, true);
    auto clone = arrowed.Clone();
    EXPECT_EQ(static_cast<Tv2dArrowedArc&>(*clone).ArrowOn[0], 0);
}

// The text of an angle arc in the lower right quarter was taken for one in
// the left half: turned on its head and aligned to the wrong end.
TEST_F(v2dAngles, AngleArcTextStaysReadableInEveryQuarter)
{
    const double deg = M_PI / 180;
    struct Case
    {
        double start, end; // degrees
        const char* text;
        int align;    // with the text outside the arc
        double angle; // degrees, modulo a turn
    } cases[] = {{300, 330, " 30,00\xC2\xB0 ", 0, -45}, {350, 10, " 20,00\xC2\xB0 ", 0, 0},
                 {20, 70, " 50,00\xC2\xB0 ", 0, 45},    {150, 210, " 60,00\xC2\xB0 ", 2, 0},
                 {200, 250, " 50,00\xC2\xB0 ", 2, 45},  {260, 280, " 20,00\xC2\xB0 ", 2, 90}};
    for (const Case& c : cases)
    {
        Tv2dAngleArc a;
        a.SetArc(0, 0, 1, c.start * deg, c.end * deg);
        a.UpdateArrows(&canvas);
        EXPECT_EQ(a.Text->GetText(), c.text) << c.start;
        EXPECT_EQ(a.Text->HorzAlign, c.align) << c.start;
        EXPECT_NEAR(std::cos(a.Text->Angle), std::cos(c.angle * deg), 1e-9) << c.start;
        EXPECT_NEAR(std::sin(a.Text->Angle), std::sin(c.angle * deg), 1e-9) << c.start;
    }
}

TEST_F(v2dAngles, DistanceLineWritesItsLength)
{
    Tv2dDistanceLine d(true);
    d.SetCoords(2, 1, 0, 0); // drawn right to left: reoriented
    d.SetNumberFormat(0, 10, 1000);
    d.UpdateText(&canvas);
    EXPECT_EQ(d.Text->GetText(), "2236");
    const double a = std::atan2(1, 2);
    EXPECT_NEAR(d.Text->Angle, a, 1e-12);
    EXPECT_EQ(d.Text->VertAlign, 0);
    canvas.SetAxisDirections(1, -1); // one mirrored axis
    EXPECT_NEAR(d.GetTextAngle(&canvas), 2 * M_PI - a, 1e-12);
    // with a canvas the text counts: a box around the line and its tips
    // but not the text does not hold the distance line; a box touching only
    // the text crosses it
    canvas.SetScale(10);
    canvas.SetAxisDirections(1, 1);
    TgeoBoundingBox2D lineOnly(-0.5, -0.5, 2.5, 1.4);
    EXPECT_TRUE(static_cast<Tv2dArrowedSection&>(d).Tv2dArrowedSection::IsInsideBox(lineOnly, &canvas));
    EXPECT_FALSE(d.IsInsideBox(lineOnly, &canvas));
    d.UpdateText(&canvas);
    const TgeoPoint2D top = d.Text->GetTextMetric(&canvas)->At(1, 0);
    TgeoBoundingBox2D textOnly(top.X - 0.05, top.Y - 0.05, top.X + 0.05, top.Y + 0.05);
    EXPECT_FALSE(static_cast<Tv2dArrowedSection&>(d).Tv2dArrowedSection::CrossesBox(textOnly, &canvas));
    EXPECT_TRUE(d.CrossesBox(textOnly, &canvas));
    auto clone = d.Clone();
    EXPECT_EQ(static_cast<Tv2dDistanceLine&>(*clone).ValueFactor, 1000);
}

TEST_F(v2dAngles, AngleDimensionTextAndLegs)
{
    Tv2dAngleDim d;
    d.SetRadius(0.5);
    d.SetPoints(TgeoPoint2D(0, 0), TgeoPoint2D(2, 0), TgeoPoint2D(0, 3));
    EXPECT_EQ(d.FormatAngle(), "90,0\xC2\xB0 ");
    auto arc = d.CreateArc(true);
    EXPECT_NEAR(arc->Arc.GetStartAngle(), -0.1, 1e-12);
    auto leg = d.CreateStartLeg(true);
    EXPECT_NEAR(leg->Line->P2.X, 0.55, 1e-12);
    auto text = d.CreateText(true, 1);
    EXPECT_EQ(text->VertAlign, 3); // hangs below the east leg
    EXPECT_EQ(text->Angle, 0);
    EXPECT_NEAR(text->Anchor.X, 0.25, 1e-12);
    auto other = d.CreateText(true, -1);
    EXPECT_EQ(other->VertAlign, 0);

    Tv2dAngleDim nw;
    nw.SetPoints(TgeoPoint2D(0, 0), TgeoPoint2D(-1, 1), TgeoPoint2D(-1, -1));
    auto t = nw.CreateText(true, 1);
    EXPECT_NEAR(t->Angle, -M_PI / 4, 1e-12); // turned to read left to right
    EXPECT_EQ(t->VertAlign, 0);

    Tv2dList list;
    d.BuildObjects(list, "", "", 1, true);
    EXPECT_EQ(list.Count(), 4);
    Tv2dAngleDim flat;
    flat.SetRadius(0);
    Tv2dList none;
    flat.BuildObjects(none, "", "", 1, true);
    EXPECT_EQ(none.Count(), 0);
}

} // namespace
} // namespace sy
