// The calculatory wall plan: the wall's height cut as a dimension along its
// top edge, and the segments it shows.

#include "syDisplayObjects.h"
#include "veltoTestSupport.h"

#include "Calculation/clcWallCutValues.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Velto/Printing/prtVeltoFloorPlans.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <vector>

namespace sy
{
namespace
{

using test::DisplayObjectsOf;
using test::TDisplayPart;
using veltoTest::TSmallModel;

// Fixture for the wall plan tests: a 5.0 by 2.5 wall on one floor, painted into a recording
// device. Painters put their objects into groups of the view manager, keyed by the model object,
// and the tests look them up there.
class Calculatory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
        fFloor = &fModel.AddFloor("EG");
        fWall = &TSmallModel::AddWall(*fFloor, "W1", 5.0);
        TgeoPolygon2D rect;
        rect.SetRect(0, 0, 5.0, 2.5);
        // The expected values rest on this outline: its top edge at 2.5 decides where the
        // dimension may lie and which layers reach out.
        fWall->GetShell()->SetElevationOutline(rect);
    }
    // Members are destroyed in reverse order, so the model would go before the view manager; the
    // reset drops the groups while the objects they are keyed by still exist.
    void TearDown() override { vm.reset(); }
    TsgmSegment& AddSegment(std::unique_ptr<TsgmRole> role, double x1, double y1, double x2, double y2)
    {
        // The wall's child list takes the released pointer. Inserting at the child count appends,
        // so children keep the order of the calls.
        TsgmSegment* segment = wCreate<TsgmSegment>().release();
        fWall->GetChildren().Insert(fWall->GetChildCount(), segment);
        segment->SetRole(std::move(role));
        // The bounds go through the segment because the move has left the parameter empty.
        segment->GetRole()->SetBounds(x1, y1, x2, y2);
        return *segment;
    }
    // The dimension lines of the wall's group that run horizontally.
    std::vector<Tv2dLine*> HorizontalLines()
    {
        std::vector<Tv2dLine*> lines = DisplayObjectsOf<Tv2dLine>(*vm, fWall, TDisplayPart::Shown);
        // A line stays only if its ends share Y within 1e-9 and differ in X, so one shrunk to a
        // point is dropped too.
        std::erase_if(lines,
                      [](const Tv2dLine* line)
                      {
                          const bool horizontal = std::abs(line->Line->P1.Y - line->Line->P2.Y) < 1e-9 &&
                                                  std::abs(line->Line->P1.X - line->Line->P2.X) > 1e-9;
                          return !horizontal;
                      });
        return lines;
    }

    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TSmallModel fModel;
    TFloor* fFloor = nullptr;
    TWall* fWall = nullptr;
};

TEST_F(Calculatory, TheHeightCutIsDimensionedFromTheUpperLeftCornerOnly)
{
    TprtVeltoCalculatoryWallPainter painter;
    TclcWallCutValues* values = FindWallCutValues(*fWall);
    ASSERT_NE(values, nullptr);
    // without a height cut: no dimension
    painter.PaintExtras(fWall, *vm, fWall);
    // No group exists yet, so the lines found below can only come from the second call.
    EXPECT_EQ(vm->Groups.Find(fWall), nullptr);

    values->SetIsHeightCut(true);
    values->SetHeightCutLength(1.25);
    painter.PaintExtras(fWall, *vm, fWall);
    // a dimension of 1.25 from the left end, above the top edge
    bool found = false;
    // The midpoint 0.625 is half of 1.25 and ties the dimension to the left end; measured from the
    // right end it would be 4.375. The length may exceed 1.25 by less than 0.25 for both overhangs
    // together.
    for (Tv2dLine* line : HorizontalLines())
    {
        const double x1 = std::min(line->Line->P1.X, line->Line->P2.X);
        const double x2 = std::max(line->Line->P1.X, line->Line->P2.X);
        EXPECT_GE(line->Line->P1.Y, 2.5 - 1e-9);
        // the dimension line over [0, 1.25], with its overhang on both sides
        if (std::abs((x1 + x2) / 2 - 0.625) < 1e-9 && x2 - x1 >= 1.25 - 1e-9 && x2 - x1 < 1.5)
            found = true;
    }
    EXPECT_TRUE(found);
    // other objects than walls draw nothing
    auto other = wCreate<TFloor>();
    painter.PaintExtras(other.get(), *vm, other.get());
    EXPECT_EQ(vm->Groups.Find(other.get()), nullptr);
}

TEST_F(Calculatory, OpeningsLintelsAndLayersReachingOutAreShownNeverBricks)
{
    TsgmSegment& opening = AddSegment(TsgmOpening::CreateRole(nullptr), 1, 0, 2, 2);
    TsgmSegment& lintel = AddSegment(TsgmLintel::CreateRole(nullptr), 0.8, 2, 2.2, 2.25);
    AddSegment(TsgmBrick::CreateRole(nullptr), 3, 0, 3.5, 0.25);
    // one layer inside the wall's elevation, one reaching above it
    TsgmSegment& inside = AddSegment(TsgmLayer::CreateRole(nullptr), 0, 0, 5, 0.25);
    TsgmSegment& above = AddSegment(TsgmLayer::CreateRole(nullptr), 0, 2.25, 5, 3.0);
    ASSERT_FALSE(static_cast<TsgmLayer&>(*inside.GetRole()).OverlapsWallShell());
    ASSERT_TRUE(static_cast<TsgmLayer&>(*above.GetRole()).OverlapsWallShell());
    // The comparison includes the order: the segments left over appear as they were added, without
    // the brick and the inner layer.
    EXPECT_EQ(TprtVeltoCalculatoryWallPlanLayouter::CollectSegments(*fWall),
              (std::vector<TsgmSegment*>{&opening, &lintel, &above}));
}

TEST_F(Calculatory, ALayerIsDrawnWithTheWallsElevationCrayonsAtItsLevels)
{
    // The layer spans 2.25 to 3.0 and so passes the wall's top edge by 0.5.
    TsgmSegment& layer = AddSegment(TsgmLayer::CreateRole(nullptr), 0, 2.25, 5, 3.0);
    TprtVeltoCalculatorySegmentPainter painter;
    TvisPainterList list;
    // The role is what gets drawn, while the segment is the key its group is found under.
    painter.PaintObject(layer.GetRole(), *vm, &layer, list);
    Tv2dGroup* group = vm->Groups.Find(&layer);
    ASSERT_NE(group, nullptr);
    std::vector<int> levels;
    for (auto& node : group->Objects)
    {
        Tv2dObject* o = node->GetObject();
        if (dynamic_cast<Tv2dPolyHatch*>(o))
            levels.push_back(o->Level);
        else if (dynamic_cast<Tv2dPolyline*>(o))
            levels.push_back(o->Level);
        // Checked for every object of the group, also those whose level is not collected.
        EXPECT_NE(o->AttribNode, nullptr);
    }
    std::sort(levels.begin(), levels.end());
    // Stops the test before front() and back() would read an empty vector.
    ASSERT_GE(levels.size(), 2u);
    // After sorting these are the lowest and highest level; levels in between are left open.
    EXPECT_EQ(levels.front(), 58);
    EXPECT_EQ(levels.back(), 71);
}

} // namespace
} // namespace sy
