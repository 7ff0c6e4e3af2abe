/*
 * Checks how a floor's boundary is drawn: the crayon it uses and the closed rectangle the painter
 * makes from origin and size. Each test runs on a recording canvas with a view manager on top. The
 * painter files its polyline under the floor as owner, and the tests fetch it from that group.
 */
#include "Model/modFloor.h"
#include "modTestSupport.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

class FloorPainterTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The crayon table has to exist before the boundary crayon is added, and the canvas gets
        // its viewport before the view manager is created on it.
        RegisterV2d();
        RegisterFloorBoundaryCrayon();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    void TearDown() override
    {
        vm.reset();
        ModelTest::TearDown();
    }

    // The order of these members matters: the canvas refers to the device, so the device must be
    // constructed first and destroyed last.
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TFloorPainter painter;
    TvisPainterList list;
};

TEST_F(FloorPainterTest, BoundaryCrayonIsGreyDottedInEveryVariant)
{
    auto* crayon = Tv2dCrayons::Instance().FindLineCrayon("FLOOR_BOUNDARY_CRYN");
    ASSERT_NE(crayon, nullptr);
    for (int v = 0; v < 3; ++v)
    {
        // 8421504 is 0x808080, equal parts of red, green and blue.
        EXPECT_EQ(crayon->Color->Colors[static_cast<size_t>(v)], 8421504u) << v;
        EXPECT_EQ(crayon->Pen.PixelWidth[static_cast<size_t>(v)], 1) << v;
        EXPECT_EQ(crayon->Pen.Style[static_cast<size_t>(v)], 2) << v;
    }
}

TEST_F(FloorPainterTest, BoundaryRectangleShownOnScreenHiddenWhenPrinting)
{
    struct Case
    {
        bool Printing;
        bool Visible;
    };
    const Case cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases)
    {
        auto floor = wCreate<TFloor>();
        floor->Origin = TgeoPoint2D(1, 2);
        floor->Size = TgeoPoint2D(10, 7);
        // Printing hides the polyline but doesn't suppress it: the object is created in both cases
        // and differs in IsVisible.
        list.Definition().Printing = c.Printing;
        painter.PaintObject(floor.get(), *vm, floor.get(), list);
        Tv2dGroup* group = vm->Groups.Find(floor.get());
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->Objects.size(), 1u);
        auto* line = dynamic_cast<Tv2dPolyline*>(group->Objects[0]->GetObject());
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->Closed);
        EXPECT_TRUE(line->Pickable);
        EXPECT_EQ(line->Level, 20);
        EXPECT_EQ(line->AttribNode, Tv2dCrayons::Instance().Find("FLOOR_BOUNDARY_CRYN"));
        EXPECT_EQ(line->IsVisible(), c.Visible);
        ASSERT_EQ(line->Points->GetCount(), 4);
        // Origin (1, 2) plus size (10, 7) gives the far corner (11, 9). The corners run round the
        // rectangle from the origin, and Closed supplies the last edge.
        const double corners[4][2] = {{1, 2}, {11, 2}, {11, 9}, {1, 9}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_DOUBLE_EQ(line->Points->GetPoint(i)->X, corners[i][0]) << i;
            EXPECT_DOUBLE_EQ(line->Points->GetPoint(i)->Y, corners[i][1]) << i;
        }
        // The group is keyed by the floor's address, so it must go before the floor is destroyed
        // at the end of this pass.
        vm->DeleteOwner(floor.get());
    }
    // anything but a floor draws nothing
    auto wall = wCreate<TWall>();
    painter.PaintObject(wall.get(), *vm, wall.get(), list);
    EXPECT_EQ(vm->Groups.Find(wall.get()), nullptr);
}

} // namespace
} // namespace sy::test
