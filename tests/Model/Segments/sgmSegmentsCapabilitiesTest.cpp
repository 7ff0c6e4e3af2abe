/*
 * Tests what a segment passes on to its role and state, how a wall reaches its segments, how
 * dimensioning is saved and restored, and how a segment is painted. TCapableRole records the
 * arguments and the change depth it sees, so a test can tell whether a call arrived and whether it
 * ran inside the segment's change bracket. The painter test works in a similar way:
 * TTestRolePainter leaves its findings in two globals, which the test resets before each case. The
 * seams, the painter manager and the role factory are shared by the whole process, so changes to
 * them outlast the test body.
 */
#include "CmdStacks/cmdMementoes.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmSegmentsPainter.h"
#include "Model/Segments/sgmSegmentsSeams.h"
#include "Model/Segments/sgmSegmentsUndo.h"
#include "Model/modWallTransitions.h"
#include "sgmTestSupport.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>

namespace sy::test
{
namespace
{

// A role that is a section part, an outline and a cross section.
class TCapableRole : public TTestRole,
                     public IsgmSectionPart,
                     public IPolygonShape,
                     public IsgmCrossSection
{
    SY_CLASS(TCapableRole, TTestRole)
public:
    // Answer given by IsWallRelevantPart, kept as a field so that it can be switched.
    bool Relevant = true;
    // Last arguments of TransformCrossSection; the tests compare them with what the caller passed.
    double A = 0, B = 0;
    // Stays at -1 until SetEditOutline or TransformCrossSection runs, so a call that never arrived
    // differs from one made outside a bracket, which would leave 0.
    int Brackets = -1; // the segment's change depth seen by the cross section
    TObject* GetSectionObject() override { return this; }
    bool IsWallRelevantPart() override { return Relevant; }
    std::unique_ptr<TgeoPolygon2D> GetEditOutline() override { return GetPolygon(1); }
    // Keeps the outline's count in W instead of its shape. A rectangle leaves 4 there, which is
    // easy to check. The role must already belong to a segment, as GetSegment() is used without a
    // null check.
    void SetEditOutline(const TgeoPolygon2D& outline) override
    {
        W = outline.GetCount();
        Brackets = GetSegment()->ChangeLockCount();
    }
    // Accepts walls only, so the test can show both answers: true for a wall and false for a
    // segment.
    bool AcceptsOutlineOwner(TObject* object) override { return dynamic_cast<TWall*>(object) != nullptr; }
    void TransformCrossSection(double a, double b) override
    {
        A = a, B = b;
        Brackets = GetSegment()->ChangeLockCount();
    }
    // The tests pass null here. SetRole then supplies the segment that the recording methods need.
    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment)
    {
        auto r = std::make_unique<TCapableRole>();
        r->Create(segment);
        return r;
    }
};

// Runs the same questions through three stages: no role, a role without the extra interfaces, and
// a role with them. The locked state comes last and must hold back outline editing although the
// role still offers it.
TEST_F(SegmentTest, CapabilitiesForwardToRoleAndState)
{
    auto segment = wCreate<TsgmSegment>();
    // without role: none and false everywhere
    EXPECT_EQ(segment->GetSectionObject(), nullptr);
    EXPECT_FALSE(segment->IsWallRelevantPart());
    EXPECT_EQ(segment->GetEditOutline(), nullptr);
    EXPECT_EQ(segment->GetViewOutline("~.Elevation", true), nullptr);
    segment->MoveBy(1, 1); // nothing to move
    auto wall = wCreate<TWall>();
    // a role without the capabilities
    segment->SetRole(TTestRole::CreateRole(nullptr));
    EXPECT_EQ(segment->GetSectionObject(), nullptr);
    EXPECT_EQ(segment->GetEditOutline(), nullptr);
    EXPECT_FALSE(segment->AcceptsOutlineOwner(wall.get()));
    // one with them
    segment->SetRole(TCapableRole::CreateRole(nullptr));
    auto* role = static_cast<TCapableRole*>(segment->GetRole());
    role->SetBounds(1, 2, 3, 5);
    EXPECT_EQ(segment->GetSectionObject(), role);
    EXPECT_TRUE(segment->IsWallRelevantPart());
    ASSERT_TRUE(segment->GetEditOutline());
    EXPECT_TRUE(segment->AcceptsOutlineOwner(wall.get()));
    EXPECT_FALSE(segment->AcceptsOutlineOwner(segment.get()));
    auto square = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    segment->SetEditOutline(*square);
    EXPECT_EQ(role->W, 4.0);
    EXPECT_EQ(role->Brackets, 1); // inside the segment's change bracket
    // The bracket must be closed again after the call; a count left above 0 would mean that the
    // segment is still held in a change.
    EXPECT_EQ(segment->ChangeLockCount(), 0);
    segment->TransformCrossSection(0.3, 4.5);
    EXPECT_EQ(role->A, 0.3);
    EXPECT_EQ(role->B, 4.5);
    EXPECT_EQ(role->Brackets, 1);
    // locked: no outline editing
    segment->SetStateByCaption("Gesperrt");
    EXPECT_EQ(segment->GetEditOutline(), nullptr);
    EXPECT_FALSE(segment->AcceptsOutlineOwner(wall.get()));
    // Clears the earlier 4, so a call that slipped past the lock would show up as a new 4.
    role->W = 0;
    segment->SetEditOutline(*square);
    EXPECT_EQ(role->W, 0.0);
    // moving is no edit of the state: the role and the box move
    segment->MoveBy(0.5, -1);
    // The role started at (1, 2), so a move by (0.5, -1) must leave it at (1.5, 1).
    EXPECT_EQ(role->X, 1.5);
    EXPECT_EQ(role->Y, 1.0);
}

TEST_F(SegmentTest, ViewOutlineOnlyInTheElevation)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TTestRole::CreateRole(nullptr));
    segment->GetRole()->SetBounds(0, 0, 2, 1);
    EXPECT_EQ(segment->GetViewOutline("~.Floor", true), nullptr);
    auto grown = segment->GetViewOutline("~.Elevation", true);
    auto shrunk = segment->GetViewOutline("~.Elevation", false);
    ASSERT_TRUE(grown && shrunk);
    auto plain = segment->GetRole()->GetPolygon(0);
    // The plain polygon is the yardstick: true must give a larger outline and false a smaller one.
    // Absolute values keep the direction of the points out of the comparison.
    EXPECT_GT(std::abs(grown->GetArea()), std::abs(plain->GetArea()));
    EXPECT_LT(std::abs(shrunk->GetArea()), std::abs(plain->GetArea()));
    // The text is filled beforehand to prove that the call clears it for a segment without an
    // owner, rather than leaving it alone.
    std::string ident = "x";
    segment->GetOwnerCaption(ident);
    EXPECT_EQ(ident, "");
}

// The wall reaches its segments through the seams the module fills.
TEST_F(SegmentTest, WallSeamsReachTheSegments)
{
    auto wall = wCreate<TWall>();
    auto owned = wCreate<TsgmSegment>();
    TsgmSegment* segment = owned.get();
    // Ownership passes to the wall's child list here, which is why the raw pointer was taken
    // first.
    wall->GetChildren().Add(owned.release());
    segment->SetOwner(wall.get());
    segment->SetRole(TCapableRole::CreateRole(nullptr));
    auto* role = static_cast<TCapableRole*>(segment->GetRole());
    ASSERT_TRUE(wall->GetShell());
    // Picks whichever side is not set, so the view side really changes. That change must reach the
    // role as a cross section transform with the shell's thickness and length.
    wall->SetViewSide(wall->GetViewSide() == 0 ? 1 : 0);
    EXPECT_EQ(role->A, wall->GetShell()->GetThickness());
    EXPECT_EQ(role->B, wall->GetShell()->GetLength());
    EXPECT_EQ(role->Brackets, 1);
    // the saw transition locks the wall's segments
    const TWallStateSeams& states = modWall::StateSeams();
    // The seams are slots that can be empty, so they are tested before they are called.
    ASSERT_TRUE(states.IsSegment && states.SetSegmentState);
    EXPECT_TRUE(states.IsSegment(*segment));
    EXPECT_FALSE(states.IsSegment(*wall));
    // An unknown caption is refused with false; the return value is how the caller learns that no
    // state was set.
    EXPECT_FALSE(states.SetSegmentState(*segment, "Unbekannt"));
    EXPECT_TRUE(states.SetSegmentState(*segment, "Gesperrt"));
    EXPECT_TRUE(dynamic_cast<TsgmLockedState*>(segment->SegmentState()));
    // segment messages the wall handles for itself: only segment subjects
    const TWallSegmentSeams& seams = WallSegmentSeams();
    ASSERT_TRUE(seams.ReceiveSegmentMessage);
    TMessage selected(segment, 0x10000000, mfSubjectObservers);
    EXPECT_TRUE(seams.ReceiveSegmentMessage(*wall, &selected));
    TMessage other(wall.get(), 0x10000000, mfSubjectObservers);
    EXPECT_FALSE(seams.ReceiveSegmentMessage(*wall, &other));
    // A segment as subject is not enough: this message code is left to others, while 0x10000000
    // from the same segment was handled above.
    TMessage levelChanged(segment, 0x30000002, mfSubjectObservers);
    EXPECT_FALSE(seams.ReceiveSegmentMessage(*wall, &levelChanged));
    // Empties the seams for the whole process, those of the wall state included, so it has to
    // follow the calls through them.
    UnregisterWallSegmentSeams();
    EXPECT_FALSE(WallSegmentSeams().ReceiveSegmentMessage);
    EXPECT_FALSE(modWall::StateSeams().IsSegment);
}

TEST_F(SegmentTest, DimensioningMementoRestoresTheValues)
{
    auto segment = wCreate<TsgmSegment>();
    TsgmSegmentOriginator originator;
    EXPECT_EQ(originator.CreateMemento(segment.get(), kSgmDimensioningChange), nullptr); // no role
    segment->SetRole(TTestRole::CreateRole(nullptr));
    TsgmDimensioning* d = segment->GetRole()->GetDimensioning();
    d->HorzGroup = "A";
    d->VertPosition = -1;
    auto memento = originator.CreateMemento(segment.get(), kSgmDimensioningChange);
    ASSERT_TRUE(dynamic_cast<TsgmDimensioningMemento*>(memento.get()));
    EXPECT_EQ(memento->GetKind(), kSgmDimensioningChange);
    // The saved copy must not point at a role, so it does not depend on the role it was taken
    // from.
    EXPECT_EQ(static_cast<TsgmDimensioningMemento*>(memento.get())->Copy().Role, nullptr);
    d->HorzGroup = "B";
    d->VertPosition = 1;
    originator.RestoreMemento(segment.get(), memento.get());
    EXPECT_EQ(d->HorzGroup, "A");
    EXPECT_EQ(d->VertPosition, -1);
    // a role without dimensioning takes nothing back
    segment->GetRole()->SetDimensioned(false);
    // The memento still holds "A" and -1, but restoring must not create a dimensioning that the
    // role no longer has.
    originator.RestoreMemento(segment.get(), memento.get());
    EXPECT_FALSE(segment->GetRole()->HasDimensioning());
    EXPECT_TRUE(originator.Handles(segment.get()));
}

// --- painter --------------------------------------------------------------------------

class TBlendCluster : public IsgmDepictionCluster
{
public:
    std::vector<std::string> GetVariantNames() const override { return {}; }
    // Gives the same blend for any key. Its shifts are not zero, so the blender counts as filled
    // while a locked segment is painted.
    std::unique_ptr<Tv2dColorBlend> CreateLockedColorBlend(const std::string&) const override
    {
        auto blend = std::make_unique<Tv2dColorBlend>();
        blend->SetShifts(50, -50);
        return blend;
    }
};

// The painter belongs to the manager once it is registered, so it reports to the test through
// these two variables.
bool gBlended = false;
int gPainted = 0;

class TTestRolePainter : public TvisPainter
{
    SY_CLASS(TTestRolePainter, TvisPainter)
public:
    TTestRolePainter() : TvisPainter(TTestRole::StaticClass(), true) {}
    void PaintObject(TObject*, Tv2dViewManager& vm, TObject* owner, TvisPainterList&) override
    {
        ++gPainted;
        // Has to be read during painting, because the blend is taken off again before Paint
        // returns to the test.
        gBlended = vm.Blender && !vm.Blender->IsEmpty();
        // Adds exactly one line under the owner it was given. The test later looks for the group
        // under the segment, so the segment must be passed on as the owner.
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 1, 1, true), owner, "", 3, -1);
    }
};

TEST_F(SegmentTest, SegmentPainterPaintsTheRoleUnderItsKey)
{
    RegisterV2d();
    // Keeps a repeated run in the same process from registering the painters twice, which could
    // upset the paint counts.
    static bool registered = false;
    if (!registered)
    {
        TvisPainterManager::Instance().RegisterPainter("~.Elevation", std::make_unique<TTestRolePainter>());
        TvisPainterManager::Instance().RegisterPainter("~.Floor", std::make_unique<TTestRolePainter>());
        registered = true;
    }
    TBlendCluster cluster;
    TsgmRoleFactory::Instance().Register<TTestRole>(&cluster, 0);
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    // The rows vary one thing at a time. A locked segment is blended on the screen but not on the
    // printer, a width of 0.001 is too small to be painted in either view, and a selection shows
    // only in the group's state. A GroupState of -1 means that nothing may have been drawn.
    struct Case
    {
        const char* Key;
        int Kind;
        double Width;
        bool Locked, Selected;
        int Painted;
        bool Blended;
        int GroupState;
    } cases[] = {
        {"~.Elevation", dkScreen, 1.0, false, false, 1, false, dsNormal},
        {"~.Elevation", dkScreen, 1.0, true, false, 1, true, dsNormal},
        {"~.Elevation", dkPrinter, 1.0, true, false, 1, false, dsNormal},
        {"~.Floor", dkScreen, 1.0, true, false, 1, true, dsNormal},
        {"~.Elevation", dkScreen, 0.001, false, false, 0, false, -1},
        {"~.Floor", dkScreen, 0.001, false, false, 0, false, -1},
        {"~.Elevation", dkScreen, 1.0, false, true, 1, false, dsSelected},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Key) + " " + std::to_string(c.Kind) + " " + std::to_string(c.Width) +
                     (c.Locked ? " locked" : "") + (c.Selected ? " selected" : ""));
        gPainted = 0;
        gBlended = false;
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TTestRole::CreateRole(nullptr));
        segment->GetRole()->SetBounds(0, 0, c.Width, 1);
        if (c.Locked)
            segment->SetStateByCaption("Gesperrt");
        if (c.Selected)
            segment->Select();
        Tv2dCanvas canvas{device, c.Kind};
        canvas.SetViewport({0, 0, 1000, 1000});
        auto vm = c.Kind == dkScreen ? Tv2dViewManager::CreateForScreen(canvas)
                                     : Tv2dViewManager::CreateForPrint(canvas);
        std::unique_ptr<TvisPainterList> list = TvisPainterManager::Instance().CreatePainterList(c.Key);
        list->Paint(segment.get(), *vm);
        EXPECT_EQ(gPainted, c.Painted);
        EXPECT_EQ(gBlended, c.Blended);
        EXPECT_TRUE(!vm->Blender || vm->Blender->IsEmpty()); // popped again
        Tv2dGroup* group = vm->Groups.Find(segment.get());
        // A skipped segment may have no group at all or an empty one; both count as nothing drawn.
        if (c.GroupState < 0)
            EXPECT_TRUE(group == nullptr || group->Objects.empty());
        else
        {
            ASSERT_TRUE(group);
            EXPECT_EQ(group->Objects.size(), 1u);
            EXPECT_EQ(int(group->State), c.GroupState);
        }
        // Releases the view manager while the segment, the canvas and the painter list still
        // exist; the group pointer found above must not be used after this.
        vm.reset();
    }
}

} // namespace
} // namespace sy::test
