/*
 * Paints a brick with one slot and checks the shadow hatches that end up in the brick's group. The
 * fixture builds a recording device, a canvas on it and a view manager on the canvas, and
 * registers the crayons the painter looks up. The test switches shading through the shared
 * depictions, so the option has to be set before painting and is switched off again at the end.
 */
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmBrickPainters.h"
#include "Options/optWorkList.h"
#include "Views/visCrayons.h"
#include "sgmBrickTestSupport.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy::test
{
namespace
{

class SlotShadowTest : public BrickTest
{
protected:
    // The declaration order counts: the canvas is constructed on the device.
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;

    void SetUp() override
    {
        BrickTest::SetUp();
        RegisterV2d();
        RegisterBrickCrayons();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    void TearDown() override
    {
        // The view manager goes first, while the canvas it was created for and the base fixture's
        // setup still exist.
        vm.reset();
        BrickTest::TearDown();
    }
};

// A slot in a brick casts its shadow only where the brick depiction shades:
// the band below the slot's upper and left edges, as deep as the slot, at
// level 59 on the slotted fill, lit for a slot from the front and darkened
// for one from the back.
TEST_F(SlotShadowTest, BrickSlotsCastShadowsWhenShaded)
{
    // For depth 0.05 the lit part is 0.15 by 0.15 = 0.0225, leaving 0.04 - 0.0225 = 0.0175 in
    // shadow. A depth of 0.3 exceeds the slot's 0.2, so the shadow covers all of its 0.04.
    struct Case
    {
        const char* Name;
        bool Shaded;
        double Depth;
        double Area; // of the shadows; 0: none
        // The sign follows the face: positive from the front, negative from the back, with the
        // same area.
        int32_t Shift;
    } cases[] = {
        // slot 0.2 by 0.2; lit part (0.2 - d) squared
        {"front", true, 0.05, 0.04 - 0.15 * 0.15, 7},
        {"back", true, -0.05, 0.04 - 0.15 * 0.15, -7},
        {"deeper than wide", true, 0.3, 0.04, 7},
        {"not shaded", false, 0.05, 0, 0},
    };
    TsgmBrickPainter painter;
    TsgmBrickDepictions& depictions = TsgmBrickDepictions::Instance();
    const Tv2dAttribNode* slotted =
        Tv2dCrayons::Instance().Find(TvisFillCrayonList::Instance().ResolveCrayonName(
            "Elementf\xC3\xBCllung geschlitzte Steine"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = BrickSegment(0, 0, 1, 0.5);
        TsgmBrick& brick = BrickOf(*segment);
        auto slot = std::make_unique<TgeoSlot2D>();
        slot->SetSize(0.2, 0.2, c.Depth);
        // The slot spans 0.4 to 0.6 in x and 0.1 to 0.3 in y; the limits checked below are its
        // left and upper edges.
        slot->SetPosition(0.4, 0.1);
        brick.Slots().Add(std::move(slot));
        brick.CutFlags = 0x10;
        depictions.SelectDepiction("Standard").SetBoolean("DepictShadows", c.Shaded);
        vm->Clear();
        painter.PaintObject(&brick, *vm, segment.get(), list);
        Tv2dGroup* group = vm->Groups.Find(segment.get());
        ASSERT_TRUE(group);
        // Summed over all hatches of the level, so the test does not depend on how many pieces the
        // shadow is split into.
        double area = 0;
        for (auto& node : group->Objects)
        {
            auto* hatch = dynamic_cast<Tv2dPolyHatch*>(node->GetObject());
            if (!hatch || hatch->Level != 59)
                continue;
            const TgeoPolygon2D& p = hatch->GetOuterPolygon();
            // The absolute value makes the sum independent of each outline's direction.
            area += std::abs(p.GetArea());
            EXPECT_FALSE(hatch->Outlined);
            EXPECT_GE(p.GetMinX(), 0.4 - 1e-9);
            EXPECT_LE(p.GetMaxY(), 0.3 + 1e-9);
            EXPECT_EQ(hatch->FillCrayon.Get(), slotted);
            ASSERT_TRUE(hatch->Blend);
            EXPECT_EQ(hatch->Blend->ValueShift, c.Shift);
        }
        // For the unshaded case this is the real check: the sum stays 0 only if no shadow hatch
        // was found.
        EXPECT_NEAR(area, c.Area, 1e-9);
    }
    depictions.SelectDepiction("Standard").SetBoolean("DepictShadows", false);
}

} // namespace
} // namespace sy::test
