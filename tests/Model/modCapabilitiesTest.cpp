// The capabilities that walls, floors and 2D shells answer, asked the way
// other modules ask them: through the interface, never the class.
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modFloor.h"
#include "Model/modShells2D.h"
#include "Model/modWall.h"
#include "Model/modWallProvider.h"
#include "Model/modWallStates.h"
#include "Root/wCapabilities.h"
#include "modTestSupport.h"

#include <cmath>
#include <numbers>

namespace sy::test
{
namespace
{

// Fixture for objects built on a shell; its helper returns one ready to be asked about its view,
// outline and position.
class CapabilitiesTest : public ModelTest
{
protected:
    // Gives back a T lying on the x axis from (0, 0) to (length, 0), 0.2 thick, owned by the
    // caller. Thickness and both base points are set before RebuildShell so that the shell is
    // built from them, and the elevation outline is brought up to date on that shell afterwards.
    template <class T> std::unique_ptr<T> MakeShellObject(double length = 4.0)
    {
        auto o = wCreate<T>();
        o->GetPosition().SetThickness(0.2);
        o->GetPosition().SetBasePoint(0, 0, 0);
        o->GetPosition().SetBasePoint(1, length, 0);
        o->RebuildShell();
        o->GetShell()->UpdateElevationOutline();
        return o;
    }
};

// Each view owner answers all eight questions; a wrong axis sign flips every
// text drawn under the object, a wrong order shuffles the tabs.
TEST_F(CapabilitiesTest, VisibleObjectsAnswerEveryQuestion)
{
    auto floor = wCreate<TFloor>();
    floor->SetIdent("EG");
    auto wall = MakeShellObject<TWall>();
    wall->SetIdent("W7");
    // This shell gets no ident, so its row expects the caption "Wandschale", whereas floor and
    // wall answer with the ident set above.
    auto shell = MakeShellObject<TmodShell2D>();
    const struct
    {
        TObject* Object;
        bool Shown;
        std::string Caption;
        double X, Y;
        int Order;
        bool Elevation, Paper, FloorPlan;
    } cases[] = {
        {floor.get(), false, "EG", 1, -1, 100, false, false, true},
        {wall.get(), true, "W7", 1, 1, 1000, true, false, false},
        {shell.get(), true, "Wandschale", 1, 1, 1, true, false, false},
    };
    for (const auto& c : cases)
    {
        // A null here ends the whole test, not just this row, because the calls below dereference
        // the pointer.
        IsyVisibleObject* v = wCapabilities::VisibleObjectOf(c.Object);
        ASSERT_NE(v, nullptr) << c.Caption;
        EXPECT_EQ(v->IsShownInParentView(), c.Shown) << c.Caption;
        EXPECT_EQ(v->GetViewCaption(), c.Caption);
        // Both start at 0, a factor no row expects, so a call that left them unwritten would fail.
        double x = 0, y = 0;
        v->GetAxisFactors(x, y);
        EXPECT_EQ(x, c.X) << c.Caption;
        EXPECT_EQ(y, c.Y) << c.Caption;
        EXPECT_EQ(v->GetViewOrder(), c.Order) << c.Caption;
        EXPECT_EQ(v->GetViewDepictionName(), "") << c.Caption;
        EXPECT_EQ(v->IsElevation(), c.Elevation) << c.Caption;
        EXPECT_EQ(v->IsPaperView(), c.Paper) << c.Caption;
        EXPECT_EQ(v->IsFloorPlan(), c.FloorPlan) << c.Caption;
        // The sign is the product of both factors: 1 * -1 = -1 for the floor, 1 * 1 = 1 for wall
        // and shell.
        EXPECT_EQ(wCapabilities::AxisSignOf(c.Object), c.X * c.Y) << c.Caption;
        EXPECT_EQ(wCapabilities::IsElevationOwner(c.Object), c.Elevation) << c.Caption;
    }
}

TEST_F(CapabilitiesTest, WallIsItsOwnWallProviderAndOutlinedInTheFloorPlan)
{
    auto floor = wCreate<TFloor>();
    floor->SetIdent("OG 1");
    auto wallOwned = MakeShellObject<TWall>(5.0);
    // The raw pointer is kept because the unique_ptr gives the wall up when it is added to the
    // floor's children below.
    TWall* wall = wallOwned.get();
    wall->FloorNumberPosition = 0.25;
    floor->GetChildren().Add(wallOwned.release());
    // The wall now runs from (1, 2) to (1, 7). It keeps its length of 5 but stands upright in the
    // plan, so the transforms have to turn as well as shift. The shell must be rebuilt after the
    // points change.
    wall->GetPosition().SetBasePoint(0, 1, 2);
    wall->GetPosition().SetBasePoint(1, 1, 7);
    wall->RebuildShell();

    // Casting to TObject first makes this a runtime query from the base class, as a caller that
    // knows no TWall would have to do it.
    auto* provider = dynamic_cast<IsyWallProvider*>(static_cast<TObject*>(wall));
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->GetWall(), wall);
    EXPECT_EQ(provider->GetShell(), wall->GetShell());
    EXPECT_FALSE(provider->IsReference());
    EXPECT_EQ(provider->GetLevel(), wall->GetLevel());
    EXPECT_EQ(provider->GetNumberPosition(), 0.25);
    // the two transforms are inverse and put the wall's start at the origin
    auto toLocal = provider->GetPlanToLocal();
    auto toPlan = provider->GetLocalToPlan();
    ASSERT_TRUE(toLocal && toPlan);
    // The wall's end point in plan coordinates. It is turned into local ones in place, and u and v
    // are kept for the length check while the copies px and py travel back.
    double u = 1, v = 7;
    toLocal->TransformPoint(u, v);
    double px = u, py = v;
    toPlan->TransformPoint(px, py);
    EXPECT_NEAR(px, 1, 1e-9);
    EXPECT_NEAR(py, 7, 1e-9);
    EXPECT_NEAR(std::hypot(u, v), 5, 1e-9) << "the end lies a wall length from the local origin";

    auto* outlined = dynamic_cast<IsyOutlinedObject*>(static_cast<TObject*>(wall));
    ASSERT_NE(outlined, nullptr);
    // The caption expected is that of the floor holding the wall; the wall itself has no ident
    // here.
    std::string caption;
    outlined->GetOwnerCaption(caption);
    EXPECT_EQ(caption, "OG 1");
    EXPECT_TRUE(outlined->HasOutline());
    // The wall gives an outline for the floor category only and answers null for the elevation.
    EXPECT_EQ(outlined->GetViewOutline("~.Elevation", false), nullptr);
    auto plain = outlined->GetViewOutline("~.Floor", false);
    auto grown = outlined->GetViewOutline("~.Floor", true);
    ASSERT_TRUE(plain && grown);
    // Absolute values keep the comparison independent of the sign of the areas; the flag true has
    // to yield the larger outline.
    EXPECT_GT(std::fabs(grown->GetArea()), std::fabs(plain->GetArea()));

    auto* polygons = dynamic_cast<IPolygonProvider*>(static_cast<TObject*>(wall));
    ASSERT_NE(polygons, nullptr);
    // An unknown polygon id yields null, not an empty polygon.
    EXPECT_EQ(polygons->GetProvidedPolygon(0x7777), nullptr);
    auto box = polygons->GetProvidedPolygon(0x10000000);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetCount(), 4);

    auto* systems = dynamic_cast<ISystemProvider*>(static_cast<TObject*>(wall));
    ASSERT_NE(systems, nullptr);
    auto system = systems->GetProvidedSystem();
    ASSERT_TRUE(system);
    // Origins are compared by value, so the provided system may be a separate object from the
    // shell's own.
    EXPECT_NEAR(system->Origin.X, wall->GetShell()->GetLocalSystem()->Origin.X, 1e-12);
    EXPECT_NEAR(system->Origin.Y, wall->GetShell()->GetLocalSystem()->Origin.Y, 1e-12);
}

TEST_F(CapabilitiesTest, WallOutlineEditingFollowsItsState)
{
    auto wall = MakeShellObject<TWall>(4.0);
    auto other = MakeShellObject<TWall>(4.0);
    auto shell = MakeShellObject<TmodShell2D>(4.0);
    auto* shape = dynamic_cast<IPolygonShape*>(static_cast<TObject*>(wall.get()));
    ASSERT_NE(shape, nullptr);
    auto outline = shape->GetEditOutline();
    ASSERT_TRUE(outline);
    // The class of the other owner decides: wall and shell are built with the same measures, yet
    // only the wall is accepted.
    EXPECT_TRUE(shape->AcceptsOutlineOwner(other.get()));
    EXPECT_FALSE(shape->AcceptsOutlineOwner(shell.get()));
    // a lower outline of the same length is taken while the wall can change
    TgeoPolygon2D lower;
    // Only the upper edge moves, to half its height; both x limits stay, so the length is
    // unchanged. The checks below count on outline still holding the first height after the edit.
    lower.SetRect(outline->GetMinX(), outline->GetMinY(), outline->GetMaxX(), outline->GetMaxY() / 2);
    shape->SetEditOutline(lower);
    EXPECT_NEAR(shape->GetEditOutline()->GetMaxY(), outline->GetMaxY() / 2, 1e-9);
    // a locked wall keeps its outline and accepts no editor
    wall->SetState(new TLockedWallState(wall.get()));
    EXPECT_FALSE(shape->AcceptsOutlineOwner(other.get()));
    // Offers the full height again. Since the wall was halved before it was locked, a refused edit
    // shows as the upper edge staying at half.
    shape->SetEditOutline(*outline);
    EXPECT_NEAR(shape->GetEditOutline()->GetMaxY(), outline->GetMaxY() / 2, 1e-9);
}

TEST_F(CapabilitiesTest, ShellMovesRotatesAndMirrorsThroughItsCapabilities)
{
    auto shell = MakeShellObject<TmodShell2D>(3.0);
    TObject* object = shell.get();
    auto* movable = dynamic_cast<IMovable*>(object);
    auto* rotatable = dynamic_cast<IRotatable*>(object);
    auto* mirrorable = dynamic_cast<IMirrorable*>(object);
    ASSERT_TRUE(movable && rotatable && mirrorable);
    // The shell goes from (0, 0)-(3, 0) to (1, 2)-(4, 2).
    movable->MoveBy(1, 2);
    EXPECT_NEAR(shell->GetPosition().GetBasePoint(0).X, 1, 1e-9);
    EXPECT_NEAR(shell->GetPosition().GetBasePoint(0).Y, 2, 1e-9);
    EXPECT_NEAR(shell->GetPosition().GetBasePoint(1).X, 4, 1e-9);
    TgeoPoint2D centre(1, 2);
    // A positive angle turns counter-clockwise. Around the start (1, 2) the end's offset (3, 0)
    // becomes (0, 3), which puts the end at (1, 5).
    rotatable->Rotate(&centre, std::numbers::pi / 2);
    EXPECT_NEAR(shell->GetPosition().GetBasePoint(1).X, 1, 1e-9);
    EXPECT_NEAR(shell->GetPosition().GetBasePoint(1).Y, 5, 1e-9);
    // mirrored at the vertical x = 0
    TgeoLine2D axis(0, 0, 0, 0, 1);
    mirrorable->MirrorAtLine(axis);
    // Both ends lay at x = 1 before mirroring, so smallest and largest must both be -1, whichever
    // end comes first.
    const double xs[] = {shell->GetPosition().GetBasePoint(0).X, shell->GetPosition().GetBasePoint(1).X};
    EXPECT_NEAR(std::min(xs[0], xs[1]), -1, 1e-9);
    EXPECT_NEAR(std::max(xs[0], xs[1]), -1, 1e-9);

    auto* shape = dynamic_cast<IPolygonShape*>(object);
    ASSERT_NE(shape, nullptr);
    auto wall = MakeShellObject<TWall>();
    auto other = MakeShellObject<TmodShell2D>();
    // The counterpart of the wall's rule: a shell takes another shell as outline owner and turns a
    // wall away.
    EXPECT_TRUE(shape->AcceptsOutlineOwner(other.get()));
    EXPECT_FALSE(shape->AcceptsOutlineOwner(wall.get()));
    EXPECT_TRUE(shape->GetEditOutline());
}

// The wall is freed by DeleteObject at the end, so the unique_ptr has to release it afterwards;
// its destructor would otherwise delete the object a second time.
TEST_F(CapabilitiesTest, WallDeletionAsksThroughTheMessageSink)
{
    auto wall = MakeShellObject<TWall>();
    wall->SetIdent("W1");
    auto* deletable = dynamic_cast<IDeletable*>(static_cast<TObject*>(wall.get()));
    ASSERT_NE(deletable, nullptr);
    // Records the question and answers no, so the test runs without a dialog and can check the
    // wording.
    struct TAsking : IMessageSink
    {
        std::string Question;
        void ShowMessage(const std::string&) override {}
        TMsgAnswer Ask(const std::string& text, TMsgButtons) override
        {
            Question = text;
            return maNo;
        }
    } sink;
    // The sink is a local object, so the previous one is put back before it goes out of scope. The
    // check in between is an EXPECT, which lets the test carry on to that line even when it fails.
    IMessageSink* previous = SetMessageSink(&sink);
    EXPECT_EQ(deletable->ConfirmDelete(), caNo);
    SetMessageSink(previous);
    EXPECT_EQ(sink.Question, "Wollen Sie Wand W1 wirklich löschen?");
    // outside a model the object is freed at once
    deletable->DeleteObject();
    (void)wall.release();
}

} // namespace
} // namespace sy::test
