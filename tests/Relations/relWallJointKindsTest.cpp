#include "Relations/WallJoints/relWallJointKinds.h"
#include "relTestSupport.h"

#include <functional>

namespace sy::test
{
namespace
{

class CrossJointTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
    }
    std::vector<TrelWallJoint*> JointsBetween(TObject* a, TObject* b) const
    {
        std::vector<TrelWallJoint*> joints;
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* j = dynamic_cast<TrelWallJoint*>(child))
                if (j->HasObject(a) && j->HasObject(b))
                    joints.push_back(j);
        return joints;
    }
    static void Move(TWall* wall, double x0, double y0, double x1, double y1)
    {
        wall->GetPosition().SetBasePoint(0, x0, y0);
        wall->GetPosition().SetBasePoint(1, x1, y1);
        wall->Regenerate();
    }

    TFloor* Floor = nullptr;
};

// Regression: a T whose stem came to abut with its other end (the stem
// drawn the other way round, or the bar shortened to a stem) kept the end
// it abutted with before, failed its contact check and left the two walls
// unjoined.
TEST_F(CrossJointTest, ATeeFollowsTheEndItsStemAbutsWith)
{
    struct Case
    {
        const char* Name;
        int Code;
        // the changes, in order
        std::function<void(TWall* bar, TWall* stem, double y)> Change;
        bool Exchanged;
        int AbutEnd;
        int CodeAfter;
    };
    const Case cases[] = {
        {"stem drawn the other way", 14, [](TWall*, TWall* stem, double y) { Move(stem, 3, y + 4, 3, y); }, false, 1, 14},
        {"stem drawn the other way, butt", 6, [](TWall*, TWall* stem, double y) { Move(stem, 3, y + 4, 3, y); }, false, 1, 6},
        // through a crossing: the stem runs on through the bar, then the bar
        // is shortened to end on the stem's face
        {"bar shortened to a stem", 6,
         [](TWall* bar, TWall* stem, double y)
         {
             Move(stem, 3, y - 4, 3, y + 4);
             Move(bar, 0, y, 3, y);
         },
         true, 1, 5},
    };
    double y = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        y += 20;
        TWall* bar = AddWall(*Floor, "Bar", 0, y, 6, y, 0.365);
        TWall* stem = AddWall(*Floor, "Stem", 3, y, 3, y + 4, 0.175);
        std::vector<TrelWallJoint*> joints = JointsBetween(bar, stem);
        ASSERT_EQ(joints.size(), 1u);
        auto* joint = dynamic_cast<TrelWallCrossJoint*>(joints[0]);
        ASSERT_TRUE(joint);
        joint->SetJointCode(c.Code);
        joint->Gap0 = 0.001;
        joint->Gap1 = 0.002;
        joint->TXGap0 = 0.003;
        joint->TXGap1 = 0.004;
        TrelRule::Evaluate(joint, joint);
        ASSERT_EQ(joint->GetShellObject(1), stem);
        ASSERT_EQ(joint->AbutEndIndex, 0);

        c.Change(bar, stem, y);

        joints = JointsBetween(bar, stem);
        ASSERT_EQ(joints.size(), 1u);
        EXPECT_EQ(joints[0], joint) << "the joint turns, no new joint is made";
        EXPECT_TRUE(joint->IsSatisfied());
        EXPECT_EQ(joint->JointCode, c.CodeAfter);
        TWall* abutting = c.Exchanged ? bar : stem;
        EXPECT_EQ(joint->GetShellObject(1), abutting);
        EXPECT_EQ(joint->AbutEndIndex, c.AbutEnd);
        EXPECT_TRUE(joint->JoinsAtEnd(abutting));
        int end = -1;
        EXPECT_EQ(joint->GetEndPartner(abutting, end), c.Exchanged ? stem : bar);
        EXPECT_EQ(end, c.AbutEnd);
        EXPECT_DOUBLE_EQ(joint->Gap0, c.Exchanged ? 0.002 : 0.001);
        EXPECT_DOUBLE_EQ(joint->TXGap1, c.Exchanged ? 0.003 : 0.004);
        EXPECT_TRUE(abutting->IsConnectedTo(joint));
    }
}

} // namespace
} // namespace sy::test
