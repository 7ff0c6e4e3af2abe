#include "v2d/v2dAngleDims.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dDimObjects.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlFormatSettings.h"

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
