#include "Relations/relAbsPositioning.h"
#include "Root/wCapabilities.h"
#include "Utils/utlAssert.h"
#include "relTestSupport.h"

#include <cmath>

namespace sy::test
{
namespace
{

// A child of a wall that records how it was moved.
class TMovedProbe : public TwObject, public IMovable
{
    SY_CLASS(TMovedProbe, TwObject)
public:
    void MoveBy(double dx, double dy) override
    {
        DX += dx;
        DY += dy;
        ++Moves;
    }
    double DX = 0, DY = 0;
    int Moves = 0;
};

class AbsPositionTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
        Wall = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
        TwClassFactories::Register<TMovedProbe>();
        auto probe = wCreate<TMovedProbe>();
        Probe = probe.get();
        Wall->GetChildren().Add(probe.release());
    }
    void TearDown() override
    {
        TrelAbsPosSettings::Instance().Enabled = false;
        RelationsTest::TearDown();
    }
    TFloor* Floor = nullptr;
    TWall* Wall = nullptr;
    TMovedProbe* Probe = nullptr;
};

TEST_F(AbsPositionTest, SwitchedOffItOnlyCountsBrackets)
{
    auto memento = modSeams::CreateMemento(*Wall);
    ASSERT_TRUE(memento);
    auto* m = static_cast<TrelAbsPositionMemento*>(memento.get());
    m->Start();
    m->Start();
    Wall->GetShell()->Translate(1, 0);
    EXPECT_TRUE(m->Finish());
    EXPECT_FALSE(m->GetAnchorFrame());
    EXPECT_FALSE(m->GetLocalToPlan());
    EXPECT_FALSE(m->Finish());
    EXPECT_EQ(Probe->Moves, 0);
    // one end too many
    EXPECT_THROW(m->EndUpdate(), EAssertionFailed);
}

TEST_F(AbsPositionTest, SwitchedOnChildrenKeepTheirPlaceWhenTheWallSlides)
{
    TrelAbsPosSettings::Instance().Enabled = true;
    struct Case
    {
        double DX, DY;
        bool Moves;
    };
    // sliding along its own lines moves the children back; a shift below
    // 0.001 or a move off the lines does not
    const Case cases[] = {{0.5, 0, true}, {0.0005, 0, false}, {0, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.DX + 10 * c.DY);
        Probe->Moves = 0;
        Probe->DX = Probe->DY = 0;
        TrelAbsPositionMemento m(Wall);
        m.BeginUpdate();
        ASSERT_TRUE(m.GetAnchorFrame());
        ASSERT_TRUE(m.GetAnchorInverse());
        EXPECT_TRUE(m.GetSide() == 0 || m.GetSide() == 1);
        Wall->GetShell()->Translate(c.DX, c.DY);
        m.EndUpdate();
        EXPECT_EQ(Probe->Moves, c.Moves ? 1 : 0);
        if (c.Moves)
        {
            EXPECT_NEAR(std::fabs(Probe->DX), 0.5, 1e-9);
            EXPECT_NEAR(Probe->DY, 0, 1e-9);
        }
        Wall->GetShell()->Translate(-c.DX, -c.DY);
    }
}

TEST_F(AbsPositionTest, PositionChangesRecordOutsideAHeldUpdateOnly)
{
    // a floor's rebuild holds the update manager and moves base points: no
    // memento is made there, while a change outside still keeps the children
    TrelAbsPosSettings::Instance().Enabled = true;
    TUpdateManager* um = TUpdateManager::Instance();
    ASSERT_TRUE(um);
    struct Case
    {
        bool Held;
        int Moves;
    };
    const Case cases[] = {{false, 1}, {true, 0}, {false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Held);
        Probe->Moves = 0;
        if (c.Held)
            um->Suspend();
        TmodShellPosition& position = Wall->GetPosition();
        position.BeginPositionChange();
        EXPECT_EQ(position.HasMemento(), !c.Held);
        Wall->GetShell()->Translate(0.5, 0);
        position.EndPositionChange();
        EXPECT_FALSE(position.HasMemento());
        if (c.Held)
            um->Resume();
        EXPECT_EQ(Probe->Moves, c.Moves);
        Wall->GetShell()->Translate(-0.5, 0);
    }
    // a bracket opened outside keeps recording through a held inner one
    Probe->Moves = 0;
    TmodShellPosition& position = Wall->GetPosition();
    position.BeginPositionChange();
    um->Suspend();
    position.BeginPositionChange();
    position.EndPositionChange();
    um->Resume();
    EXPECT_TRUE(position.HasMemento());
    Wall->GetShell()->Translate(0.5, 0);
    position.EndPositionChange();
    EXPECT_FALSE(position.HasMemento());
    EXPECT_EQ(Probe->Moves, 1);
    Wall->GetShell()->Translate(-0.5, 0);
}

TEST_F(AbsPositionTest, RecordedStateFollowsExplicitOperations)
{
    TrelAbsPosSettings::Instance().Enabled = true;
    TrelAbsPositionMemento m(Wall);
    m.BeginUpdate();
    const int side = m.GetSide();
    // the wall and its record moved alike: no slide, no child moved
    m.TranslateBy(0, 3);
    Wall->GetShell()->Translate(0, 3);
    m.EndUpdate();
    EXPECT_EQ(Probe->Moves, 0);
    // mirroring turns the anchoring end
    m.BeginUpdate();
    m.MirrorAt(TgeoLine2D(0, 0, 10, 1, 10));
    EXPECT_EQ(m.GetSide(), 1 - side);
}

} // namespace
} // namespace sy::test
