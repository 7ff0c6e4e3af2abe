/*
 * Checks how a text's alignments, height, angle and canvas determine its twelve layout points, and
 * how drawing, picking and bounds follow from them. The extent comes from font metrics, so a
 * canvas is needed: without one, distance reports a miss and bounds stay invalid. The last test
 * carries this into the view manager, where a text is found by a query though it has no entry in
 * the tree.
 */
#include "v2d/v2dTexts.h"
#include "v2d/v2dQueries.h"
#include "v2d/v2dViewManager.h"

#include "v2d/Attribs/v2dCrayons.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"

#include "v2dTestSupport.h"

#include <cmath>

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dTexts : V2dFixture
{
    // The base constructor has already set y pointing down, so this later call wins.
    v2dTexts() { canvas.SetAxisDirections(1, 1); } // y up
};

TEST_F(v2dTexts, AnchorsFromAlignments)
{
    Tv2dText t(true);
    // Anchor 7 is the pair (0, 3) in the table below, the top left corner.
    EXPECT_EQ(t.Anchor, 7);
    struct Case
    {
        uint8_t h, v;
        // Anchors 0 to 9 run counter-clockwise round the box from the bottom left, and 10 and 11
        // lie on its vertical middle line. Vertical value 1 is the baseline, not the bottom.
        int32_t anchor;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {2, 1, 3}, {2, 2, 4},  {2, 3, 5},
                 {1, 3, 6}, {0, 3, 7}, {0, 2, 8}, {0, 1, 9}, {1, 2, 10}, {1, 1, 11}};
    for (const Case& c : cases)
    {
        t.SetHorzAlign(c.h);
        t.SetVertAlign(c.v);
        EXPECT_EQ(t.Anchor, c.anchor) << int(c.h) << int(c.v);
    }
    t.SetHorzAlign(7); // out of range: anchor unchanged
    EXPECT_EQ(t.Anchor, 11);
}

TEST_F(v2dTexts, NewTextHangsBelowAndRightOfItsPosition)
{
    Tv2dText t(true);
    t.SetText("abcd", 100, 100, 0);
    t.SetHeight(20); // world 20 = 20 px; fake metric: W 48, H 24, descent 5
    const auto p = t.Layout(canvas);
    EXPECT_DOUBLE_EQ(p[7].X, 100);
    EXPECT_DOUBLE_EQ(p[7].Y, 100);
    // From the top left (100, 100) the box reaches 100 + 48 = 148 and down to 100 - 24 = 76; the
    // baseline is at 76 + 5 = 81.
    EXPECT_DOUBLE_EQ(p[2].X, 148);
    EXPECT_DOUBLE_EQ(p[2].Y, 76);
    EXPECT_DOUBLE_EQ(p[9].Y, 81); // baseline at the descent above the bottom
    EXPECT_EQ(t.GetDistance(&canvas, 120, 90), 0);
    // One unit past the right edge at 148 is already a miss.
    EXPECT_EQ(t.GetDistance(&canvas, 149, 90), 1e10);
    EXPECT_EQ(t.GetDistance(nullptr, 120, 90), 1e10);
    TgeoBoundingBox2D box;
    t.AddBounds(box, nullptr);
    EXPECT_FALSE(box.IsValid());
    t.AddBounds(box, &canvas);
    EXPECT_DOUBLE_EQ(box.MaxX, 148);
    t.Draw(canvas);
    const auto out = device.CallsOf("TextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].TextAlign, 24u);
    // Output starts at the left end of the baseline, point 9, rather than at the anchor the text
    // was positioned by.
    EXPECT_EQ(out[0].Points[0], canvas.WorldToDevicePoint(100, 81));
}

TEST_F(v2dTexts, RotatedAndMirroredLayouts)
{
    Tv2dText t(true);
    t.SetText("ab", 0, 0, geoHalfPi);
    t.SetHeight(20);
    t.SetHorzAlign(0);
    t.SetVertAlign(0); // anchor 0
    auto p = t.Layout(canvas);
    EXPECT_NEAR(p[2].X, 0, 1e-9);
    EXPECT_GT(p[2].Y, 0);            // along the baseline: +y
    EXPECT_LT(p[7].X, 0);            // across it: -x
    canvas.SetAxisDirections(-1, 1); // mirrored x: left and right exchange
    t.SetAngle(0);
    p = t.Layout(canvas);
    // World x now runs leftwards on the device, so the right end of the text needs the smaller x
    // to stay on the right of the screen.
    EXPECT_LT(p[2].X, p[0].X);
}

TEST_F(v2dTexts, CrayonHeightIsFrozenByATransformation)
{
    Tv2dCrayons::Instance().DefineTextCrayon("T", 0, 5, 0, "Arial", 0);
    Tv2dText t(true);
    t.SetCrayon("T");
    EXPECT_EQ(t.GetHeightValue(), 5);
    TgeoTransform2D scale;
    scale.Scale(2, 2);
    // The crayon's height 5 is doubled and stored in the text itself, so changing the crayon to 50
    // afterwards no longer reaches it.
    t.Transform(scale);
    EXPECT_TRUE(t.FixedHeight);
    EXPECT_EQ(t.GetHeightValue(), 10);
    Tv2dCrayons::Instance().FindTextCrayon("T")->GetHeight(0).SetWorldHeight(50);
    EXPECT_EQ(t.GetHeightValue(), 10);
    TgeoTransform2D turn;
    turn.Rotate(geoHalfPi);
    t.Transform(turn);
    EXPECT_NEAR(t.Angle, geoHalfPi, 1e-12);
    TgeoTransform2D mirror;
    mirror.Scale(-1, 1);
    t.Transform(mirror);
    EXPECT_NEAR(t.Angle, geoHalfPi, 1e-12); // mirroring leaves the angle
}

TEST_F(v2dTexts, TextsAreNeverInTheTreeAndPickedInsideTheirBox)
{
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    TOwner o;
    auto text = std::make_unique<Tv2dText>(true);
    text->SetText("abcd", 100, 100, 0);
    text->SetHeight(20);
    vm->AddObject(std::move(text), &o, "", 0, 0);
    EXPECT_EQ(vm->Range.TreeEntryCount(), 0);
    Tv2dSingleQuery inside(okTexts, &canvas);
    inside.SetWorldPoint(110, 90, 1);
    vm->RunQuery(inside);
    EXPECT_EQ(inside.Candidates.Count(), 1);
    Tv2dSingleQuery outside(okTexts, &canvas);
    // The box spans x 100 to 148, so 160 misses it by 12, far more than the tolerance of 1.
    outside.SetWorldPoint(160, 90, 1);
    vm->RunQuery(outside);
    EXPECT_EQ(outside.Candidates.Count(), 0);
    // Asked without a canvas, the view cannot measure its single text and so has no extent.
    EXPECT_FALSE(vm->GetBounds(nullptr, true)->IsValid());
}

} // namespace
} // namespace sy
