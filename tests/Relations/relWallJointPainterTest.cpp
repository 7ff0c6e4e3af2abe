/*
 * Checks what a wall joint's painter draws for a T of two walls, and when. Inserting the stem
 * makes the floor create the cross joint, which the set-up then looks up among the floor's
 * children. Each test paints that joint on a canvas of a given device kind and inspects the
 * display objects handed back. Whether the stem is selected is state of the model, so the order of
 * selecting and painting matters within a test.
 */
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallJointPainter.h"
#include "Relations/relOptions.h"
#include "relPaintSupport.h"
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

class JointPainterTest : public RelationsTest, protected TRecordedPainting
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        RegisterV2d();
        Floor = MakeFloor();
        AddWall(*Floor, "Bar", 0, 0, 6, 0, 0.365);
        Stem = AddWall(*Floor, "Stem", 3, 0, 3, 4, 0.175);
        // The joint is a child of the floor beside the walls; if none was made, Joint stays null,
        // which is why each test asserts it first.
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* j = dynamic_cast<TrelWallCrossJoint*>(child))
                Joint = j;
    }
    // The display objects the painter adds for the joint on a canvas of the kind.
    std::vector<Tv2dObject*> Paint(int32_t deviceKind)
    {
        TrelWallJointPainter painter(TrelWallCrossJoint::StaticClass());
        return PaintWith(painter, Joint, deviceKind);
    }
    void TearDown() override
    {
        // Must come before the base's TearDown, which destroys the model holding the painted joint
        // and its walls.
        ReleasePainting();
        RelationsTest::TearDown();
    }

    TFloor* Floor = nullptr;
    TWall* Stem = nullptr;
    TrelWallCrossJoint* Joint = nullptr;
};

TEST_F(JointPainterTest, NothingUnlessAWallIsSelectedAndNeverOnPaper)
{
    ASSERT_TRUE(Joint);
    EXPECT_TRUE(Paint(dkScreen).empty());
    Stem->Select();
    EXPECT_TRUE(Paint(dkPrinter).empty());
    EXPECT_TRUE(Paint(dkPreview).empty());
    // Painted last with the selection unchanged, this shows that the empty results above come from
    // the device kind.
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
    // Taken after selecting, so that only the painting lies between these values and the
    // comparison.
    const int code = Joint->JointCode;
    TObject* wall0 = Joint->AdjacentObject(0);
    Paint(dkScreen);
    EXPECT_EQ(Joint->JointCode, code);
    EXPECT_EQ(Joint->AdjacentObject(0), wall0);
}

} // namespace
} // namespace sy::test
