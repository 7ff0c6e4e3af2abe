/*
 * Keeps the children of a wall-like object at their place in the plan when the object's shell
 * changes its length. BeginUpdate records the outline, both end frames and the anchor end;
 * EndUpdate measures how far that end has moved and shifts the movable children by the opposite
 * amount. The calls nest and must be paired, with the outermost pair doing the work. TranslateBy,
 * RotateBy and MirrorAt adjust the record in between, so that a move of the whole object is not
 * mistaken for a change of length. The settings switch and the update manager can turn all this
 * off.
 */
#include "Relations/relAbsPositioning.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Relations/relOptions.h"
#include "Root/wCapabilities.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sy
{

namespace
{
// Created by the first Instance call and owned here until ReleaseInstance; a later Instance call
// makes a new object.
TrelAbsPosSettings* gSettings = nullptr;
constexpr double kTol = 1e-6;

// Where a point lies along a line, in length units from its first point.
double Along(const TgeoLine2D& line, const TgeoPoint2D& p)
{
    // Projects the point on the line's unit direction. For a line from (1,0) to (5,0) the point
    // (3,2) gives 2; points before the start give negative values.
    double dx = 0, dy = 0;
    line.GetDirection(dx, dy, true);
    return (p.X - line.P1.X) * dx + (p.Y - line.P1.Y) * dy;
}

// The current side lies on the recorded side's line, runs the same way and
// covers part of it.
bool SideStillHolds(const TgeoLine2D& recorded, const TgeoLine2D& current)
{
    if (!recorded.IsCollinear(current, kTol) || !recorded.HasSameDirection(current, kTol))
        return false;
    const double r0 = Along(recorded, recorded.P1), r1 = Along(recorded, recorded.P2);
    const double c0 = Along(recorded, current.P1), c1 = Along(recorded, current.P2);
    // Length shared by both sides, measured along the recorded one. Recorded 0 to 5 and current 3
    // to 8 give 5 - 3 = 2, which holds; current 6 to 8 gives 5 - 6 = -1, and sides that merely
    // touch give 0, so both fail.
    const double overlap = std::min(std::max(r0, r1), std::max(c0, c1)) - std::max(std::min(r0, r1), std::min(c0, c1));
    return overlap > kTol;
}
} // namespace

// --- switch ---------------------------------------------------------------------------

TrelAbsPosSettings& TrelAbsPosSettings::Instance()
{
    if (!gSettings)
        gSettings = new TrelAbsPosSettings();
    return *gSettings;
}

void TrelAbsPosSettings::ReleaseInstance()
{
    TrelAbsPosSettings* settings = gSettings;
    gSettings = nullptr;
    delete settings;
}

// A suspended update manager overrides everything; otherwise either the local switch or the common
// option is enough.
bool TrelAbsPosSettings::IsEnabled() const
{
    if (TUpdateManager* um = TUpdateManager::Instance(); um && um->IsSuspended())
        return false;
    return Enabled || TrelCommonOptions::Instance().GetAbsPosChildren();
}

// --- memento --------------------------------------------------------------------------

TrelAbsPositionMemento::TrelAbsPositionMemento(TObject* subject)
{
    fSubject.Set(subject);
}

TrelAbsPositionMemento::~TrelAbsPositionMemento() = default;

TgeoShell2D* TrelAbsPositionMemento::GetShell() const
{
    auto* bearer = dynamic_cast<IgeoShellBearing2D*>(fSubject.Get());
    return bearer ? bearer->GetShell() : nullptr;
}

// Builds the local-to-plan frame of one end. End 1 is turned by half a circle, so local x points
// from that end back along the axis: with axis angle 0 and last point (5,0), local (1,0) turns to
// (-1,0) and lands at (4,0). Without an end point the frame is rotated but stays at the origin.
std::unique_ptr<TgeoTransform2D> TrelAbsPositionMemento::EndFrame(const TgeoShell2D& shell, int end)
{
    auto frame = std::make_unique<TgeoTransform2D>();
    const double angle = shell.GetAxis().GetAngle() - (end == 1 ? std::numbers::pi : 0.0);
    frame->Rotate(angle);
    auto point = end == 1 ? shell.GetLastPoint() : shell.GetFirstPoint();
    if (point)
        frame->Translate(point->X, point->Y);
    return frame;
}

void TrelAbsPositionMemento::BeginUpdate()
{
    // the switch first: it is off while the floor rebuilds, and the shell's
    // look-up costs more than the switch
    TgeoShell2D* shell = fDepth == 0 && TrelAbsPosSettings::Instance().IsEnabled() ? GetShell() : nullptr;
    if (shell)
    {
        fOutline = shell->GetFaces().GetTrapezoid().CreateCopy();
        for (int i = 0; i < 2; ++i)
        {
            fEndFrames[i] = EndFrame(*shell, i);
            fInverseFrames[i] = std::make_unique<TgeoTransform2D>();
            fInverseFrames[i]->Assign(*fEndFrames[i]);
            fInverseFrames[i]->Invert();
            // The frame's origin carried into the plan is the end point itself.
            double x = 0, y = 0;
            fEndFrames[i]->TransformPoint(x, y);
            fEndPoints[i] = std::make_unique<TgeoPoint2D>(x, y);
        }
        fSide = shell->GetSideFlag() ? 0 : 1;
    }
    // Counted even when nothing was recorded, since EndUpdate counts down in every case.
    ++fDepth;
}

bool TrelAbsPositionMemento::OutlineStillHolds(const TgeoTrapecid2D& current) const
{
    // Both sides must still lie on their old lines. A shell that was shifted sideways or turned
    // fails here, and its children then move along with it.
    for (int side : {0, 2})
    {
        auto recorded = fOutline->GetSideLine(side, false);
        auto now = current.GetSideLine(side, false);
        if (!recorded || !now || !SideStillHolds(*recorded, *now))
            return false;
    }
    return true;
}

// Expresses the recorded anchor point in the anchor's present frame, which gives the children's
// shift directly. If the start moves from (0,0) to (1,0) on an axis of angle 0, the old point
// becomes (-1,0): a child at local x = 3 goes to 2 and stays at plan x = 3.
void TrelAbsPositionMemento::EndUpdate()
{
    SY_ASSERT(fDepth > 0, "relAbsPositioning");
    if (--fDepth > 0)
        return;
    if (!TrelAbsPosSettings::Instance().IsEnabled() || !fOutline || fSide < 0 || !fEndPoints[fSide])
        return;
    TgeoShell2D* shell = GetShell();
    if (!shell)
        return;
    auto frame = EndFrame(*shell, fSide);
    if (!frame->Invert())
        return;
    double dx = fEndPoints[fSide]->X, dy = fEndPoints[fSide]->Y;
    frame->TransformPoint(dx, dy);
    // Shifts of up to 0.001 in both directions are treated as no movement, so the children are not
    // disturbed by rounding.
    if (!OutlineStillHolds(shell->GetFaces().GetTrapezoid()) || !(std::fabs(dx) > 0.001 || std::fabs(dy) > 0.001))
        return;
    auto* subject = dynamic_cast<TwObject*>(fSubject.Get());
    if (!subject)
        return;
    std::vector<TwObject*> children;
    // The loop runs over its own vector, so changes a move makes to the child list do not upset
    // the iteration.
    if (TwObjectList* list = subject->ChildrenIfAny())
        children = list->Items();
    for (TwObject* child : children)
        if (auto* movable = dynamic_cast<IMovable*>(child))
        {
            child->BeginChange(0);
            movable->MoveBy(dx, dy);
            child->EndChange();
        }
    subject->Notify(0x20000002);
}

// Closes one bracket and tells whether outer ones are still open.
bool TrelAbsPositionMemento::Finish()
{
    EndUpdate();
    return fDepth > 0;
}

// Moves the record along with the object. A recorded start at (0,0) translated by (2,0) matches a
// shell that now starts at (2,0), so EndUpdate finds no shift. The end frames keep their state
// from BeginUpdate.
void TrelAbsPositionMemento::TranslateBy(double dx, double dy)
{
    if (!fOutline || !fEndPoints[0] || !fEndPoints[1])
        return;
    for (auto& p : fEndPoints)
        p->Translate(dx, dy);
    fOutline->Translate(dx, dy);
}

void TrelAbsPositionMemento::RotateBy(const TgeoPoint2D* centre, double angle)
{
    if (!fOutline || !fEndPoints[0] || !fEndPoints[1])
        return;
    // A null centre means rotation about the plan's origin.
    const double cx = centre ? centre->X : 0.0, cy = centre ? centre->Y : 0.0;
    for (auto& p : fEndPoints)
        p->Rotate(angle, cx, cy);
    fOutline->Rotate(angle, cx, cy);
}

void TrelAbsPositionMemento::MirrorAt(const TgeoLine2D& line)
{
    if (!fOutline || !fEndPoints[0] || !fEndPoints[1])
        return;
    for (auto& p : fEndPoints)
        p->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    fOutline->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    fOutline->SwapSides();
    // The anchor changes ends together with the swapped outline sides, so later measuring uses the
    // other recorded point.
    if (fSide == 0 || fSide == 1)
        fSide = 1 - fSide;
}

// The memento keeps ownership, and the next recording replaces the frame. GetLocalToPlan and
// GetPlanToLocal hand out copies that the caller owns.
const TgeoTransform2D* TrelAbsPositionMemento::GetAnchorFrame() const
{
    return fSide == 0 || fSide == 1 ? fEndFrames[fSide].get() : nullptr;
}

const TgeoTransform2D* TrelAbsPositionMemento::GetAnchorInverse() const
{
    return fSide == 0 || fSide == 1 ? fInverseFrames[fSide].get() : nullptr;
}

std::unique_ptr<TgeoTransform2D> TrelAbsPositionMemento::GetLocalToPlan() const
{
    const TgeoTransform2D* frame = GetAnchorFrame();
    if (!frame)
        return nullptr;
    auto copy = std::make_unique<TgeoTransform2D>();
    copy->Assign(*frame);
    return copy;
}

std::unique_ptr<TgeoTransform2D> TrelAbsPositionMemento::GetPlanToLocal() const
{
    const TgeoTransform2D* inverse = GetAnchorInverse();
    if (!inverse)
        return nullptr;
    auto copy = std::make_unique<TgeoTransform2D>();
    copy->Assign(*inverse);
    return copy;
}

void RegisterAbsPositioning()
{
    // The seams are read, changed in one entry and written back, so the other entries survive.
    TmodRelationSeams seams = modSeams::RelationSeams();
    seams.CreateMemento = [](TObject& owner) -> std::unique_ptr<IrelAbsPositionMemento>
    {
        // Positioning is off while the update manager is held (a floor
        // rebuilding its joints selects every wall's base points): a memento
        // made then would record nothing and answer no frames, and the
        // position takes its brackets as closed once it has none.
        if (TUpdateManager* um = TUpdateManager::Instance(); um && um->IsSuspended())
            return nullptr;
        return std::make_unique<TrelAbsPositionMemento>(&owner);
    };
    modSeams::SetRelationSeams(seams);
}

void UnregisterAbsPositioning()
{
    TmodRelationSeams seams = modSeams::RelationSeams();
    seams.CreateMemento = nullptr;
    modSeams::SetRelationSeams(seams);
    TrelAbsPosSettings::ReleaseInstance();
}

} // namespace sy
