#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallJointPainter.h"
#include "Relations/relOptions.h"
#include "relTestSupport.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

class JointPainterTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        RegisterV2d();
        Floor = MakeFloor();
        AddWall(*Floor, "Bar", 0, 0, 6, 0, 0.365);
        Stem = AddWall(*Floor, "Stem", 3, 0, 3, 4, 0.175);
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* j = dynamic_cast<TrelWallCrossJoint*>(child))
                Joint = j;
    }
    // The display objects the painter adds for the joint on a canvas of the kind.
    std::vector<Tv2dObject*> Paint(int32_t deviceKind)
    {
        Device = std::make_unique<Tv2dRecordingCanvas>(deviceKind, 1000, 1000);
        Canvas = std::make_unique<Tv2dCanvas>(*Device, deviceKind);
        Canvas->SetViewport({0, 0, 1000, 1000});
        Manager = deviceKind == dkScreen ? Tv2dViewManager::CreateForScreen(*Canvas)
                                         : Tv2dViewManager::CreateForPrint(*Canvas);
        TrelWallJointPainter painter(TrelWallCrossJoint::StaticClass());
        TvisPainterList list;
        painter.PaintObject(Joint, *Manager, Joint, list);
        std::vector<Tv2dObject*> objects;
        // the shown objects and the selection decorations
        if (Tv2dGroup* group = Manager->Groups.Find(Joint))
        {
            for (auto& node : group->Objects)
                objects.push_back(node->GetObject());
            for (auto& node : group->Handles)
                objects.push_back(node->GetObject());
        }
        return objects;
    }
    void TearDown() override
    {
        Manager.reset();
        Canvas.reset();
        Device.reset();
        RelationsTest::TearDown();
    }

    TFloor* Floor = nullptr;
    TWall* Stem = nullptr;
    TrelWallCrossJoint* Joint = nullptr;
    std::unique_ptr<Tv2dRecordingCanvas> Device;
    std::unique_ptr<Tv2dCanvas> Canvas;
    std::unique_ptr<Tv2dViewManager> Manager;
};

TEST_F(JointPainterTest, NothingUnlessAWallIsSelectedAndNeverOnPaper)
{
    ASSERT_TRUE(Joint);
    EXPECT_TRUE(Paint(dkScreen).empty());
    Stem->Select();
    EXPECT_TRUE(Paint(dkPrinter).empty());
    EXPECT_TRUE(Paint(dkPreview).empty());
    EXPECT_FALSE(Paint(dkScreen).empty());
}

TEST_F(JointPainterTest, SelectedWallShowsAxesAndTheMarkers)
{
    ASSERT_TRUE(Joint);
    Stem->Select();
    int axes = 0, markers = 0;
    for (Tv2dObject* o : Paint(dkScreen))
    {
        if (dynamic_cast<Tv2dArrowedSection*>(o))
            ++axes;
        if (auto* p = dynamic_cast<Tv2DPoint*>(o))
        {
            ++markers;
            EXPECT_EQ(p->PixelSize, 11);
            EXPECT_EQ(p->Shape, 1);
            EXPECT_EQ(p->Level, 100);
            EXPECT_EQ(p->PickPriority, 1000);
            EXPECT_EQ(p->AttribNode, Tv2dCrayons::Instance().Find(TrelWallJointOptions::Instance().GripCrayonName()));
        }
    }
    EXPECT_EQ(axes, 2);
    // code 6: one marker where the stem's axis meets the bar's near face
    EXPECT_EQ(Joint->JointCode, 6);
    EXPECT_EQ(markers, 1);
}

TEST_F(JointPainterTest, PaintingChangesNothingOfTheJoint)
{
    ASSERT_TRUE(Joint);
    Stem->Select();
    const int code = Joint->JointCode;
    TObject* wall0 = Joint->AdjacentObject(0);
    Paint(dkScreen);
    EXPECT_EQ(Joint->JointCode, code);
    EXPECT_EQ(Joint->AdjacentObject(0), wall0);
}

} // namespace
} // namespace sy::test
