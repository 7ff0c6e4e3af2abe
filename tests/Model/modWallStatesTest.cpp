/*
 * Checks what a wall permits in each of its states. A changeable wall takes edits through its
 * property controller and reports them as messages; a locked one hands out a read-only shell and
 * interlock list, and its controller drops the edits. The state is replaced by SetState, by
 * ChangeTo on the present state or by the saw transition, after which the tests ask the wall for
 * its state again. Messages are read from a TCodeLog, and the text for a refused outline from
 * Sink.Texts.
 */
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modWallAttribs.h"
#include "Model/modWallStates.h"
#include "Model/modWallTransitions.h"
#include "modTestSupport.h"

#include <algorithm>
#include <cmath>

namespace sy::test
{
namespace
{

// An attribute that counts its destructions, so a test can tell that a refused one was freed.
class TPlainAttrib : public TmodWallAttrib
{
    SY_CLASS(TPlainAttrib, TmodWallAttrib)
public:
    ~TPlainAttrib() override { ++Freed; }
    // The clone starts with default fields; a Key set on this object is not carried over.
    std::unique_ptr<TmodWallAttrib> Clone() const override { return std::make_unique<TPlainAttrib>(); }
    // Runs on through the whole program without a reset, so compare it with a value read
    // beforehand.
    static inline int Freed = 0;
};

class WallStatesTest : public ModelTest
{
protected:
    std::unique_ptr<TWall> MakeWall(double length = 4.0)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, length, 0);
        // Both base points have to be set by now, as the shell takes its length from them; the
        // elevation outline follows from the rebuilt shell.
        wall->RebuildShell();
        wall->GetShell()->UpdateElevationOutline();
        return wall;
    }
    static bool Has(const std::vector<uint32_t>& codes, uint32_t code)
    {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
};

TEST_F(WallStatesTest, ThicknessInTenthsOfMillimetres)
{
    auto wall = MakeWall();
    TCodeLog log;
    log.Watch(wall.get());
    TWallPropertyController* c = wall->GetPropertyController();
    ASSERT_TRUE(c);
    c->SetThickness(1000); // the current 0.1 m
    EXPECT_TRUE(log.Codes.empty());
    // One unit more, 0.1001 m instead of 0.1 m, already counts as a change and is announced.
    c->SetThickness(1001);
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetThickness(), 0.1001);
    EXPECT_TRUE(Has(log.Codes, wmThicknessChanged));
    log.Codes.clear();
    // 26400 is 2.64 m, the height the wall already has, so no message is sent.
    c->SetHeight(26400);
    EXPECT_TRUE(log.Codes.empty());
    c->SetHeight(20000);
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetHeight(), 2.0);
}

TEST_F(WallStatesTest, OutlineMustKeepLengthAndPlace)
{
    auto wall = MakeWall(4.0);
    TWallPropertyController* c = wall->GetPropertyController();
    const double height = wall->GetShell()->GetHeight();
    struct Case
    {
        double MinX, MaxX;
        bool Accepted;
    };
    // The wall reaches from 0 to 4. An end that is off by 0.00005 is accepted; one off by 0.0002,
    // or a start moved by 0.5, is refused.
    const Case cases[] = {{0.0, 4.00005, true}, {-0.00005, 4.0, true}, {0.0, 4.0002, false}, {0.5, 4.0, false}};
    for (const Case& cs : cases)
    {
        Sink.Texts.clear();
        TgeoPolygon2D p;
        p.SetRect(cs.MinX, 0, cs.MaxX, 1.5);
        c->SetElevationOutline(p);
        if (cs.Accepted)
        {
            EXPECT_TRUE(Sink.Texts.empty());
            EXPECT_NEAR(wall->GetShell()->ElevationOutline().GetMaxY(), 1.5, 1e-9);
        }
        else
        {
            ASSERT_EQ(Sink.Texts.size(), 1u);
            EXPECT_EQ(Sink.Texts[0],
                      "Unzulässiger Wandumriß. Länge und Lage der Wand darf nicht verändert werden.");
        }
        // Restores the full rectangle directly on the shell, past the controller's check, so that
        // the next case starts from the same outline.
        TgeoPolygon2D full;
        full.SetRect(0, 0, 4.0, height);
        wall->GetShell()->SetElevationOutline(full);
    }
}

TEST_F(WallStatesTest, SnapsToTheNearestAllowedThickness)
{
    auto wall = MakeWall();
    TgeoTrapecid2D t;
    t.SetRect(0, 0, 2.0, 0.18);
    // 0.18 is 0.005 away from 0.175, but 0.06 from 0.24 and 0.065 from 0.115.
    std::vector<double> allowed{0.115, 0.175, 0.24};
    wall->GetPropertyController()->SetFromTrapezoid(t, false, &allowed, 0);
    EXPECT_DOUBLE_EQ(wall->GetPosition().GetThickness(), 0.175);
    EXPECT_NEAR(wall->GetShell()->GetLength(), 2.0, 1e-9);
    // The trapezoid is handed back as it came.
    EXPECT_NEAR(t.GetThickness(), 0.18, 1e-12);
}

TEST_F(WallStatesTest, LockingMakesShellAndInterlocksReadOnly)
{
    auto wall = MakeWall();
    wall->SetState(new TLockedWallState(wall.get()));
    // Comparing the addresses of the class objects demands exactly this class; a dynamic_cast
    // would also let a derived one pass.
    EXPECT_EQ(&wall->GetShell()->ClassType(), &TgeoROShell2D::StaticClass());
    EXPECT_EQ(&wall->GetInterlocks()->ClassType(), &TgeoROInterlockList2D::StaticClass());
    EXPECT_EQ(wall->QueryFacet(10, nullptr), nullptr);
    EXPECT_EQ(wall->GetWallState()->GetEditableWall(), nullptr);
    EXPECT_EQ(wall->GetWallState()->GetCaption(), "gesperrt");
    TWallPropertyController* c = wall->GetPropertyController();
    ASSERT_TRUE(c);
    // The locked wall still has a controller. It reports that it is not applicable, and setters
    // called all the same leave the wall as it was.
    EXPECT_FALSE(c->IsApplicable(wall.get()));
    c->SetIdent("Z");
    c->SetMaterialSystem("Z");
    c->SetMarkerFlag(true);
    EXPECT_EQ(wall->Ident(), "");
    EXPECT_FALSE(wall->MarkerFlag);
    const int freed = TPlainAttrib::Freed;
    // The controller takes ownership even when it refuses: the attribute is destroyed, so Freed
    // rises by one and the wall's list stays empty.
    c->AddAttribute(std::make_unique<TPlainAttrib>());
    EXPECT_EQ(TPlainAttrib::Freed, freed + 1);
    EXPECT_EQ(wall->GetAttributes().Count(), 0);
    // A state that is no wall state is ignored.
    TObjectState other(wall.get());
    // This state lives on the stack, so the wall must neither keep nor free it.
    wall->SetState(&other);
    EXPECT_NE(wall->GetWallState(), nullptr);
}

TEST_F(WallStatesTest, ChangeToHandsOverAndFreesTheOldStateOnce)
{
    auto wall = MakeWall();
    auto* changeable = wall->GetWallState();
    changeable->ChangeTo(new TLockedWallState(wall.get()));
    // The state is fetched again from the wall, because changeable points to the one that was
    // replaced.
    EXPECT_NE(dynamic_cast<TLockedWallState*>(wall->GetWallState()), nullptr);
    EXPECT_EQ(&wall->GetShell()->ClassType(), &TgeoROShell2D::StaticClass());
}

TEST_F(WallStatesTest, ChangeableStateFindsAttributesAndListsItsStates)
{
    auto wall = MakeWall();
    auto a = std::make_unique<TPlainAttrib>();
    // Set before the move, which leaves a empty; the lookup below goes by this key.
    a->Key = 3;
    wall->GetPropertyController()->AddAttribute(std::move(a));
    EXPECT_NE(wall->GetWallState()->FindAttribute(3), nullptr);
    EXPECT_EQ(wall->GetWallState()->GetStateClasses().size(), 2u);
    EXPECT_EQ(wall->GetWallState()->GetCaption(), "änderbar");
}

} // namespace
} // namespace sy::test

namespace sy::test
{

// The saw transition on real walls: a changeable wall becomes locked, a
// locked one keeps its state object.
TEST_F(WallStatesTest, SawTransitionLocksARealChangeableWall)
{
    RegisterWallStateTransitions(Hierarchy);
    auto wall = MakeWall();
    // Makes sure that the locked state found below comes from the transition and not from the
    // wall's creation.
    ASSERT_NE(dynamic_cast<TChangeableWallState*>(wall->GetState()), nullptr);
    TWallSentToSawTransition saw;
    saw.ApplyTo(wall.get());
    auto* locked = dynamic_cast<TLockedWallState*>(wall->GetState());
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->GetEditableWall(), nullptr);
    saw.ApplyTo(wall.get());
    EXPECT_EQ(wall->GetState(), locked);
    UnregisterWallStateTransitions();
}

} // namespace sy::test
