/*
 * Works the joint between two walls into their shells and interlock lists. Connect on a
 * TrelShellConnection fetches both sides, finds where the mid lines cross and classifies the
 * meeting; the resulting type then steers each connector, telling it whether a side ends there, is
 * passed or crosses. Apply takes a side selection, 1 for the first, 2 for the second and 3 for
 * both, and offsets whose flags ResolveOffsets sets. A connection may work on private copies,
 * which lets painting try a joint without touching the walls. The registry holds the connectors
 * sorted by priority.
 */
#include "Relations/Connectors/relShellConnectors.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modWall.h"
#include "Relations/Connectors/relConnectedWalls.h"
#include "Relations/Connectors/relConnectionRules.h"
#include "Relations/Connectors/relShellJoins.h"
#include "Relations/relOptions.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
constexpr double kShellConnectorsTol = 1e-6;

// Any side other than 0 reads as the second, which keeps the index inside the two-element arrays.
int Idx(int side)
{
    return side == 0 ? 0 : 1;
}

double OptionApproachDistance()
{
    if (TrelWallJointOptions* options = TrelWallJointOptions::InstanceIfAny())
        return options->GetApproachDistance();
    // Used while no joint options exist.
    return 0.0005;
}

bool Finite(const TgeoPoint2D& p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// The axis-parallel square of half side 1.5 x the thicker shell around the
// point, cut to the crossing area of the two shells (kept whole when the
// cut is not one loop).
std::unique_ptr<TgeoPolygon2D> SquareAt(const TrelShellConnection& c, const TgeoPoint2D& centre)
{
    TgeoShell2D *a = c.GetShell(0), *b = c.GetShell(1);
    if (!a || !b || !Finite(centre))
        return nullptr;
    // Shells 0.3 and 0.2 thick give h = 0.45, a square 0.9 wide.
    const double h = 1.5 * std::max(a->GetThickness(), b->GetThickness());
    auto square = TgeoPolygon2D::CreateRect(centre.X - h, centre.Y - h, centre.X + h, centre.Y + h);
    auto crossing = a->GetCrossingArea(*b, kShellConnectorsTol);
    // Fewer than three corners enclose no area to cut with, so the whole square is returned.
    if (!crossing || crossing->GetCount() < 3)
        return square;
    auto cut = square->Intersect(*crossing, kShellConnectorsTol, kShellConnectorsTol);
    if (!cut || cut->GetCount() != 1)
        return square;
    // Handed out as a copy because cut itself ends with this function.
    return cut->GetLoop(0)->CreateCopy();
}

std::unique_ptr<TgeoPolygon2D> CrossingArea(const TrelShellConnection& c)
{
    TgeoShell2D *a = c.GetShell(0), *b = c.GetShell(1);
    if (!a || !b)
        return nullptr;
    auto area = a->GetCrossingArea(*b, kShellConnectorsTol);
    if (!area || area->GetCount() < 3)
        return nullptr;
    return area;
}

// The butt-joint area of the side that stops: the square on the crossing of
// its mid line with the other shell's face nearer to its body, cut to the
// crossing area; the whole crossing area when the side does not end there.
std::unique_ptr<TgeoPolygon2D> ButtArea(const TrelShellConnection& c, int side)
{
    // A passed or crossing side has no end whose body could lie on one side of the other shell, so
    // no nearer face can be chosen.
    if (!c.EndsAtMeeting(side))
        return CrossingArea(c);
    TgeoShell2D *own = c.GetShell(side), *other = c.GetShell(1 - side);
    if (!own || !other)
        return nullptr;
    auto mid = own->GetMidLine(true);
    auto q = mid->CreateIntersectionPoint(*other->GetLeftFaceLine(true), kShellConnectorsTol);
    auto p = mid->CreateIntersectionPoint(*other->GetRightFaceLine(true), kShellConnectorsTol);
    if (!q || !p || !Finite(*q) || !Finite(*p))
        return nullptr;
    // Both crossings are turned into positions along the side's own mid line, which makes them
    // comparable whatever direction the wall runs.
    const double tq = mid->GetParameterOfXY(true, q->X, q->Y);
    const double tp = mid->GetParameterOfXY(true, p->X, p->Y);
    const TgeoPoint2D* centre = nullptr;
    // A side that meets with its start has its body towards larger parameters, one that meets with
    // its end towards smaller ones. With faces at 4 and 5 the start takes 5 and the end takes 4.
    if (c.GetEndIndex(side) == 0)
        centre = tq > tp ? q.get() : p.get();
    else
        centre = tq >= tp ? p.get() : q.get();
    return SquareAt(c, *centre);
}

// The area minus the other shell's outline without offsets (kept when the
// difference is not one loop).
std::unique_ptr<TgeoPolygon2D> WithoutOtherShell(std::unique_ptr<TgeoPolygon2D> area,
                                                 const TgeoShell2D* other)
{
    if (!area || !other)
        return area;
    auto rest = area->Subtract(other->GetFaces().GetBaseOutline(), kShellConnectorsTol, kShellConnectorsTol);
    // Only a single remaining loop can be returned as one polygon. When the other shell splits the
    // area or covers it whole, the area stays uncut.
    if (!rest || rest->GetCount() != 1)
        return area;
    return rest->GetLoop(0)->CreateCopy();
}

// Lines without a finite crossing add nothing, so callers may get fewer points than they asked
// for.
void ShellConnectorsAddCrossing(std::vector<TgeoPoint2D>& points, const TgeoLine2D& a, const TgeoLine2D& b)
{
    auto p = a.CreateIntersectionPoint(b, kShellConnectorsTol);
    if (p && Finite(*p))
        points.emplace_back(p->X, p->Y);
}

// Where the butt-joint grips of the side are: its mid line on its meeting
// end line, or on the other shell's two faces when it is passed.
std::vector<TgeoPoint2D> ButtGrips(const TrelShellConnection& c, int side)
{
    std::vector<TgeoPoint2D> points;
    TgeoShell2D *own = c.GetShell(side), *other = c.GetShell(1 - side);
    if (!own || !other)
        return points;
    auto mid = own->GetMidLine(true);
    // An ending side gives at most one grip and a passed or crossing side at most two, one for
    // each face of the other shell.
    if (c.EndsAtMeeting(side))
        ShellConnectorsAddCrossing(points, *mid, *own->GetEndLineOf(c.GetEndIndex(side) != 0, false));
    else if (c.IsPassed(side) || c.IsCrossing())
    {
        ShellConnectorsAddCrossing(points, *mid, *other->GetLeftFaceLine(true));
        ShellConnectorsAddCrossing(points, *mid, *other->GetRightFaceLine(true));
    }
    return points;
}

// Does nothing unless the side meets with its start (0) or end (1). Callers rely on this when they
// ask for one side without testing EndsAtMeeting, as for a passed side, whose index is 2.
void ShellConnectorsJoin(TrelShellConnection& c, int side, double offset, bool farFace)
{
    TgeoShell2D *own = c.GetShell(side), *other = c.GetShell(1 - side);
    const int end = c.GetEndIndex(side);
    if (own && other && (end == 0 || end == 1))
        own->JoinWith(*other, end == 1, farFace, offset, c.GetOwner(), kShellConnectorsTol);
}

// Hands over both offsets of the side, because a passed or crossing side has one for each of its
// two slots. The butt joints call it with parity -1, the interlocks with 0 or 1.
void InnerInterlock(TrelShellConnection& c, int side, const TrelConnectionOffsets& offsets, int parity)
{
    TgeoShell2D *own = c.GetShell(side), *other = c.GetShell(1 - side);
    TgeoInterlockList2D* list = c.GetInterlocks(side);
    if (own && other && list)
        list->AddInnerInterlock(*own, *other, parity, offsets.SideValue(side, 0), offsets.SideValue(side, 1),
                                c.GetOwner(), c.EndConnectionKind != 0, kShellConnectorsTol);
}

// A start or end interlock by the side's meeting end; parity 0 marks the
// piece of the first layer.
void EndInterlock(TrelShellConnection& c, int side, const TrelConnectionOffsets& offsets, int parity)
{
    TgeoShell2D *own = c.GetShell(side), *other = c.GetShell(1 - side);
    TgeoInterlockList2D* list = c.GetInterlocks(side);
    const int end = c.GetEndIndex(side);
    if (!own || !other || !list)
        return;
    // The meeting end also picks the offset slot, so a side meeting with its end uses its second
    // value.
    if (end == 0 || end == 1)
        AddEndInterlockAt(*list, *own, *other, end == 1, parity == 0, offsets.SideValue(side, end),
                          c.GetOwner(), c.EndConnectionKind != 0, kShellConnectorsTol);
}

// The end index of a side for a meeting type: 0 start, 1 end, 2 passed or
// crossed, -1 no meeting.
int EndIndexOf(int side, uint8_t t)
{
    // Type 9 and anything above it count as no meeting.
    if (t >= 9)
        return -1;
    // Expects the shell numbering, where 1 is start/end, 2 end/start and 3 end/end, not the
    // context numbering of the connection rules. Type 5, for example, gives 1 for the first side
    // and 2 for the second: the first wall's end runs into the second wall.
    if (side == 0)
        return (t == 2 || t == 3 || t == 5) ? 1 : (t == 6 || t == 7 || t == 8) ? 2 : 0;
    return (t == 1 || t == 3 || t == 7) ? 1 : (t == 4 || t == 5 || t == 8) ? 2 : 0;
}

// Created by the first call of Instance and freed by ReleaseInstance; null before and after.
TrelShellConnectors* gShellConnectors = nullptr;
} // namespace

// --- connection -------------------------------------------------------------------------

TrelShellConnection::TrelShellConnection(bool ownsCopies)
    : ApproachDistance(OptionApproachDistance()), fOwnsCopies(ownsCopies)
{
}

TrelShellConnection::~TrelShellConnection() = default;

// Drops the former connection, then reads both objects anew. When a shell is missing the type
// stays 9. A type can be found although the mid lines have no crossing, so callers need IsValid
// and not just the returned value.
uint8_t TrelShellConnection::Connect(TObject* owner, TObject* first, TObject* second)
{
    Clear();
    // Set after Clear, which empties the owner.
    fOwner.Set(owner);
    fFirst = std::make_unique<TrelWall>(first);
    fSecond = std::make_unique<TrelWall>(second);
    fShells = {fFirst->GetShell(), fSecond->GetShell()};
    fInterlocks = {fFirst->GetInterlocks(), fSecond->GetInterlocks()};
    // From here on the shell and interlock pointers lead to the copies, so the meeting is
    // classified on the same shells that a connector will later change.
    if (fOwnsCopies)
        TakeCopies();
    if (!fShells[0] || !fShells[1])
        return fMeetingType;
    auto m0 = fShells[0]->GetMidLine(true), m1 = fShells[1]->GetMidLine(true);
    auto p = m0->CreateIntersectionPoint(*m1, kShellConnectorsTol);
    if (p && Finite(*p))
        fMeetingPoint = std::move(p);
    fMeetingType = fShells[0]->ClassifyConnection(*fShells[1], ApproachDistance);
    return fMeetingType;
}

void TrelShellConnection::TakeCopies()
{
    for (int side = 0; side < 2; ++side)
    {
        const size_t i = static_cast<size_t>(side);
        // A pointer that already leads to the held copy is left alone. Cloning again would replace
        // that copy and lose nothing but work already done on it, while a missing shell simply
        // stays null.
        if (fShells[i] && fShells[i] != fShellCopies[i].get())
        {
            fShellCopies[i] = fShells[i]->Clone(fShells[i]->GetOwner());
            fShells[i] = fShellCopies[i].get();
        }
        if (fInterlocks[i] && fInterlocks[i] != fInterlockCopies[i].get())
        {
            fInterlockCopies[i] = fInterlocks[i]->Clone();
            fInterlocks[i] = fInterlockCopies[i].get();
        }
    }
}

// Forgets objects, copies and meeting, but keeps ApproachDistance, EndConnectionKind and the
// choice of working on copies, so that Connect can start with Clear and still use these settings.
void TrelShellConnection::Clear()
{
    fShells = {nullptr, nullptr};
    fInterlocks = {nullptr, nullptr};
    for (auto& copy : fShellCopies)
        copy.reset();
    for (auto& copy : fInterlockCopies)
        copy.reset();
    fFirst.reset();
    fSecond.reset();
    fMeetingType = 9;
    fOwner.Set(nullptr);
    fMeetingPoint.reset();
}

void TrelShellConnection::Assign(const TrelShellConnection& source)
{
    // Clear would otherwise wipe the very source that is about to be read.
    if (&source == this)
        return;
    Clear();
    // The settings must be in place before Connect, which reads the approach distance and the
    // choice of copies.
    ApproachDistance = source.ApproachDistance;
    fOwnsCopies = source.fOwnsCopies;
    EndConnectionKind = source.EndConnectionKind;
    // The connection is built again from the objects, so changes worked into the source's private
    // copies are not carried over. An invalid source leaves this connection empty, with only the
    // settings taken.
    if (source.IsValid())
        Connect(source.GetOwner(), source.GetWall(0), source.GetWall(1));
}

std::unique_ptr<TrelShellConnection> TrelShellConnection::Clone() const
{
    auto copy = std::make_unique<TrelShellConnection>(fOwnsCopies);
    copy->Assign(*this);
    return copy;
}

// Switches between copies and the objects' own shells. The meeting point and type are kept as they
// are, and going back to the own shells discards whatever was worked into the copies.
void TrelShellConnection::SetOwnsCopies(bool value)
{
    if (value == fOwnsCopies)
        return;
    fOwnsCopies = value;
    if (value)
        TakeCopies();
    else
    {
        // back to the objects' own
        fShells = {fFirst ? fFirst->GetShell() : nullptr, fSecond ? fSecond->GetShell() : nullptr};
        fInterlocks = {fFirst ? fFirst->GetInterlocks() : nullptr,
                       fSecond ? fSecond->GetInterlocks() : nullptr};
        // Freed only now that the pointers above lead to the objects' own again, so none is left
        // on a deleted copy.
        for (auto& copy : fShellCopies)
            copy.reset();
        for (auto& copy : fInterlockCopies)
            copy.reset();
    }
}

TgeoShell2D* TrelShellConnection::GetShell(int side) const
{
    return fShells[static_cast<size_t>(Idx(side))];
}

TgeoInterlockList2D* TrelShellConnection::GetInterlocks(int side) const
{
    return fInterlocks[static_cast<size_t>(Idx(side))];
}

TObject* TrelShellConnection::GetWall(int side) const
{
    const std::unique_ptr<TrelWall>& wall = side == 0 ? fFirst : fSecond;
    return wall ? wall->GetObject() : nullptr;
}

int TrelShellConnection::GetEndIndex(int side) const
{
    return EndIndexOf(side, fMeetingType);
}

bool TrelShellConnection::EndsAtMeeting(int side) const
{
    const uint8_t t = fMeetingType;
    // Types 0 to 3 end both sides here; in the tees 4 and 5 the first side ends and the second is
    // passed, in 6 and 7 it is the other way round.
    if (side == 0)
        return t < 6;
    return t < 4 || t == 6 || t == 7;
}

bool TrelShellConnection::IsPassed(int side) const
{
    const uint8_t t = fMeetingType;
    return side == 0 ? t == 6 || t == 7 : t == 4 || t == 5;
}

bool TrelShellConnection::IsValid() const
{
    // The meeting point is tested apart from the type because Connect finds the two independently.
    return fShells[0] && fShells[1] && fInterlocks[0] && fInterlocks[1] && fMeetingPoint && fMeetingType != 9;
}

void TrelShellConnection::SetEndConnectionOf(int side, uint8_t kind)
{
    // copies are for looking: the walls keep what they have
    if (fOwnsCopies)
        return;
    auto* wall = dynamic_cast<TWall*>(GetWall(side));
    // Only a start or end can carry an end connection, so a passed or crossing side is left alone,
    // and so is an object that is not a TWall.
    const int end = GetEndIndex(side);
    if (wall && (end == 0 || end == 1))
        wall->SetEndConnection(end, kind, GetOwner());
}

void TrelShellConnection::MarkEndConnection(int side)
{
    SetEndConnectionOf(side, EndConnectionKind);
}

// Used for the side that runs through a butt joint: kind 0 replaces what its end had before.
void TrelShellConnection::ClearEndConnection(int side)
{
    SetEndConnectionOf(side, 0);
}

// --- offsets ----------------------------------------------------------------------------

void TrelConnectionOffsets::Clear()
{
    Offset.fill(0);
    Apply.fill(false);
}

// The four slots are first start, first end, second start and second end. A slot whose flag is not
// set reads as 0 even when it holds an offset.
double TrelConnectionOffsets::Value(int index) const
{
    if (index < 0 || index > 3)
        return 0;
    const size_t i = static_cast<size_t>(index);
    return Apply[i] ? Offset[i] : 0;
}

double TrelConnectionOffsets::SideValue(int side, int end) const
{
    const int base = side == 0 ? 0 : 2;
    if (end == 0)
        return Value(base);
    if (end == 1)
        return Value(base + 1);
    // For any other end index the larger value counts. With 0.02 and 0.05 stored but only the
    // first slot applied, this gives max(0.02, 0) = 0.02.
    return std::max(Value(base), Value(base + 1));
}

// --- connector --------------------------------------------------------------------------

bool TrelShellConnector::IsApplicable(uint8_t kind, uint8_t meetingType) const
{
    return GetKind() == kind && meetingType != 9;
}

// Decides which offset slots a joint uses by setting their flags. The offsets themselves are
// zeroed, so the caller has to fill them in after this call, not before.
void TrelShellConnector::ResolveOffsets(TrelConnectionOffsets& offsets, uint8_t meetingType, int which) const
{
    offsets.Clear();
    if (which < 1 || which > 3 || meetingType >= 9)
        return;
    const uint8_t kind = GetKind();
    const bool endOnly = kind == 2 || kind == 17 || kind == 18;
    const bool anyMeeting = kind == 0 || kind == 1 || kind == 3 || kind == 4;
    // Kinds 2, 17 and 18 take offsets in end meetings only, kinds 0, 1, 3 and 4 in every meeting,
    // and other kinds take none.
    if (endOnly ? meetingType > 3 : !anyMeeting)
        return;
    // Kinds 0 and 17 give offsets to the first side only, kinds 1 and 18 to the second only.
    const bool sideAllowed[2] = {kind != 1 && kind != 18, kind != 0 && kind != 17};
    for (int side = 0; side < 2; ++side)
    {
        if (!(which & (side == 0 ? 1 : 2)) || !sideAllowed[side])
            continue;
        // A passed or crossing side (2) uses both its slots. Kind 3 in a type 5 tee with which = 3
        // sets slot 1 for the ending first side and slots 2 and 3 for the passed second.
        const int end = EndIndexOf(side, meetingType);
        const size_t base = side == 0 ? 0 : 2;
        if (end == 0 || end == 2)
            offsets.Apply[base] = true;
        if (end == 1 || end == 2)
            offsets.Apply[base + 1] = true;
    }
}

bool TrelShellConnector::CanConnect(const TrelShellConnection& connection) const
{
    return connection.IsValid();
}

std::unique_ptr<TgeoPoint2D> TrelShellConnector::GetMeetingPoint(const TrelShellConnection& connection) const
{
    const TgeoPoint2D* p = connection.GetMeetingPoint();
    // The caller gets a point of its own, which stays valid when the connection is cleared.
    return p ? std::make_unique<TgeoPoint2D>(p->X, p->Y) : nullptr;
}

std::unique_ptr<TgeoPolygon2D>
TrelShellConnector::GetConnectionArea(const TrelShellConnection& connection) const
{
    auto p = GetMeetingPoint(connection);
    return p ? SquareAt(connection, *p) : nullptr;
}

std::vector<TgeoPoint2D> TrelShellConnector::GetGripPoints(const TrelShellConnection& connection) const
{
    std::vector<TgeoPoint2D> points;
    if (auto p = GetMeetingPoint(connection))
        points.emplace_back(p->X, p->Y);
    return points;
}

void TrelShellConnector::PaintConnectionArea(const TrelShellConnection& connection,
                                             const TrelConnectionOffsets& offsets, TObject* owner,
                                             Tv2dViewManager& manager) const
{
    // The area is taken from the connection as it stands, before the joints are reset on the copy.
    auto area = GetConnectionArea(connection);
    if (!area)
        return;
    // the joint alone, worked into copies: what the shells had before goes
    auto copy = connection.Clone();
    // Must come before the reset below. A clone of a connection on the objects' own shells shares
    // those shells, and resetting them would strip the real walls of their joints.
    copy->SetOwnsCopies(true);
    for (int side = 0; side < 2; ++side)
    {
        if (TgeoShell2D* shell = copy->GetShell(side))
            shell->ResetConnections();
        if (TgeoInterlockList2D* list = copy->GetInterlocks(side))
            list->Clear();
    }
    // Applied to both sides. As the connection holds copies, marking or clearing end connections
    // has no effect on the walls during this call.
    Apply(*copy, 3, offsets);
    for (int side = 0; side < 2; ++side)
    {
        TgeoShell2D* shell = copy->GetShell(side);
        TgeoInterlockList2D* list = copy->GetInterlocks(side);
        if (shell && list)
            PaintConnectionOutline(*shell, *list, *area, manager, owner);
    }
}

void TrelShellConnector::PaintGrips(const TrelShellConnection& connection, Tv2dViewManager& manager,
                                    TObject* owner) const
{
    PaintJointGrips(GetGripPoints(connection), manager, owner);
}

// --- butt joints ------------------------------------------------------------------------

void TrelTorpid01Connector::Apply(TrelShellConnection& c, int which,
                                  const TrelConnectionOffsets& offsets) const
{
    if (which == 1 || which == 3)
    {
        if (c.EndsAtMeeting(0))
        {
            // The first side stops at the near face with its own offset.
            ShellConnectorsJoin(c, 0, offsets.SideValue(0, c.GetEndIndex(0)), false);
            c.MarkEndConnection(0);
        }
        else if (c.IsPassed(0) || c.IsCrossing())
            InnerInterlock(c, 0, offsets, -1);
    }
    // Asked for alone, the second side goes in without an end test, as the join and the clearing
    // both skip a side that does not end here.
    if (which == 2 || (which == 3 && c.EndsAtMeeting(1)))
    {
        // The second side runs through to the far face of the first, with no offset, which fills
        // the corner that the first side leaves open.
        ShellConnectorsJoin(c, 1, 0, true);
        c.ClearEndConnection(1);
    }
}

std::unique_ptr<TgeoPolygon2D> TrelTorpid01Connector::GetConnectionArea(const TrelShellConnection& c) const
{
    return ButtArea(c, 0);
}

std::vector<TgeoPoint2D> TrelTorpid01Connector::GetGripPoints(const TrelShellConnection& c) const
{
    return ButtGrips(c, 0);
}

// The mirrored butt joint: the first side runs through to the far face and the second is cut back
// with its offset, or gets an inner interlock where it is passed or crossing.
void TrelTorpid10Connector::Apply(TrelShellConnection& c, int which,
                                  const TrelConnectionOffsets& offsets) const
{
    if (which == 1 || (which == 3 && c.EndsAtMeeting(0)))
    {
        ShellConnectorsJoin(c, 0, 0, true);
        c.ClearEndConnection(0);
    }
    if (which == 2 || which == 3)
    {
        if (c.EndsAtMeeting(1))
        {
            ShellConnectorsJoin(c, 1, offsets.SideValue(1, c.GetEndIndex(1)), false);
            c.MarkEndConnection(1);
        }
        else if (c.IsPassed(1) || c.IsCrossing())
            InnerInterlock(c, 1, offsets, -1);
    }
}

std::unique_ptr<TgeoPolygon2D> TrelTorpid10Connector::GetConnectionArea(const TrelShellConnection& c) const
{
    return ButtArea(c, 1);
}

std::vector<TgeoPoint2D> TrelTorpid10Connector::GetGripPoints(const TrelShellConnection& c) const
{
    return ButtGrips(c, 1);
}

bool TrelTorpid0Connector::CanConnect(const TrelShellConnection& c) const
{
    return c.IsEndMeeting();
}

// Cuts back the first side alone. Unlike the full butt joint it neither extends the second side
// nor clears its end connection, so which = 2 changes nothing.
void TrelTorpid0Connector::Apply(TrelShellConnection& c, int which,
                                 const TrelConnectionOffsets& offsets) const
{
    if (which == 1 || (which == 3 && c.EndsAtMeeting(0)))
    {
        ShellConnectorsJoin(c, 0, offsets.SideValue(0, c.GetEndIndex(0)), false);
        c.MarkEndConnection(0);
    }
}

std::unique_ptr<TgeoPolygon2D> TrelTorpid0Connector::GetConnectionArea(const TrelShellConnection& c) const
{
    // Since the second shell keeps its shape, its outline is taken out of the butt area.
    return WithoutOtherShell(TrelTorpid01Connector::GetConnectionArea(c), c.GetShell(1));
}

bool TrelTorpid1Connector::CanConnect(const TrelShellConnection& c) const
{
    return c.IsEndMeeting();
}

// The same for the second side: the first shell is left as it is, and which = 1 changes nothing.
void TrelTorpid1Connector::Apply(TrelShellConnection& c, int which,
                                 const TrelConnectionOffsets& offsets) const
{
    if (which == 2 || (which == 3 && c.EndsAtMeeting(1)))
    {
        ShellConnectorsJoin(c, 1, offsets.SideValue(1, c.GetEndIndex(1)), false);
        c.MarkEndConnection(1);
    }
}

std::unique_ptr<TgeoPolygon2D> TrelTorpid1Connector::GetConnectionArea(const TrelShellConnection& c) const
{
    return WithoutOtherShell(TrelTorpid10Connector::GetConnectionArea(c), c.GetShell(0));
}

// --- interlocks -------------------------------------------------------------------------

void TrelInterlock01Connector::ApplyParities(TrelShellConnection& c, int which,
                                             const TrelConnectionOffsets& offsets, int firstEndParity) const
{
    // With firstEndParity 1 two meeting ends get 1 and 0, and two crossing sides get 0 and 1. In a
    // tee both sides carry the same number: an ending first side gets 1 and the passed second side
    // 1 - 0 = 1. A change to one formula must keep these combinations.
    const int firstInner = 1 - firstEndParity;
    if (which == 1 || which == 3)
    {
        if (c.EndsAtMeeting(0))
            EndInterlock(c, 0, offsets, firstEndParity);
        else if (c.IsPassed(0) || c.IsCrossing())
            InnerInterlock(c, 0, offsets, firstInner);
    }
    if (which == 2 || which == 3)
    {
        if (c.EndsAtMeeting(1))
            EndInterlock(c, 1, offsets, 1 - firstEndParity);
        else if (c.IsPassed(1) || c.IsCrossing())
            InnerInterlock(c, 1, offsets, 1 - firstInner);
    }
}

void TrelInterlock01Connector::Apply(TrelShellConnection& c, int which,
                                     const TrelConnectionOffsets& offsets) const
{
    // Parity 1 keeps the first side's end out of the first layer; in an end meeting the second
    // side's end then gets the piece there.
    ApplyParities(c, which, offsets, 1);
}

std::unique_ptr<TgeoPolygon2D> TrelInterlock01Connector::GetConnectionArea(const TrelShellConnection& c) const
{
    return CrossingArea(c);
}

void TrelInterlock10Connector::Apply(TrelShellConnection& c, int which,
                                     const TrelConnectionOffsets& offsets) const
{
    // Parity 0 swaps the layers, so here the first side's end has the piece of the first layer.
    ApplyParities(c, which, offsets, 0);
}

// --- mid axis ---------------------------------------------------------------------------

bool TrelMidAxisConnector::IsApplicable(uint8_t kind, uint8_t meetingType) const
{
    // Narrower than the base test, which accepts tees and crossings as well: a mitre needs both
    // sides to end at the meeting.
    return kind == 2 && meetingType < 4;
}

bool TrelMidAxisConnector::CanConnect(const TrelShellConnection& c) const
{
    return c.IsValid() && c.GetMeetingType() < 4;
}

std::unique_ptr<TgeoStraightLine2D> TrelMidAxisConnector::GetMitreLine(const TrelShellConnection& c)
{
    TgeoShell2D *a = c.GetShell(0), *b = c.GetShell(1);
    if (!a || !b)
        return nullptr;
    // Gets the same approach distance that Connect uses to classify the meeting.
    return MidAxisDiagonal(*a, *b, c.ApproachDistance, kShellConnectorsTol);
}

// Cuts the selected sides on one common line. It expects an end meeting, as CanConnect demands,
// because each end index other than 0 is treated as the wall's end.
void TrelMidAxisConnector::Apply(TrelShellConnection& c, int which,
                                 const TrelConnectionOffsets& offsets) const
{
    // Worked out once before either shell is changed, so both sides are cut on the same line.
    auto line = GetMitreLine(c);
    if (!line)
        return;
    for (int side = 0; side < 2; ++side)
    {
        if (side == 0 ? !(which == 1 || which == 3) : !(which == 2 || which == 3))
            continue;
        TgeoShell2D* shell = c.GetShell(side);
        const int end = c.GetEndIndex(side);
        if (!shell || end < 0)
            continue;
        ConnectEndTo(*shell, end != 0, line.get(), c.GetOwner(), offsets.SideValue(side, end != 0 ? 1 : 0));
    }
}

// --- registry ---------------------------------------------------------------------------

TrelShellConnectors& TrelShellConnectors::Instance()
{
    // The new registry is empty until RegisterShellConnectors fills it.
    if (!gShellConnectors)
        gShellConnectors = new TrelShellConnectors();
    return *gShellConnectors;
}

TrelShellConnectors* TrelShellConnectors::InstanceIfAny() noexcept
{
    return gShellConnectors;
}

void TrelShellConnectors::ReleaseInstance()
{
    TrelShellConnectors* connectors = gShellConnectors;
    // Cleared before the delete, because the destructor asserts that the registry being freed is
    // no longer the current one.
    gShellConnectors = nullptr;
    delete connectors;
}

TrelShellConnectors::~TrelShellConnectors()
{
    SY_ASSERT_NOTHROW(gShellConnectors != this, "relConnectedWalls: the shell connectors freed while in use");
}

void TrelShellConnectors::Register(std::unique_ptr<TrelShellConnector> connector)
{
    if (!connector)
        return;
    // Read first, since the connector is moved into the list below.
    const int priority = connector->GetPriority();
    // after every connector of a lower or equal priority
    auto at = std::find_if(fConnectors.begin(), fConnectors.end(),
                           [priority](const auto& c) { return c->GetPriority() > priority; });
    // With priorities 10, 20, 20 in the list, a new 20 goes to the end and a new 15 between 10 and
    // the first 20. Connectors of equal priority thus keep the order in which they were
    // registered.
    fConnectors.insert(at, std::move(connector));
}

const TrelShellConnector* TrelShellConnectors::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    // The registry keeps ownership, so the pointer must not be used after ReleaseInstance.
    return fConnectors[static_cast<size_t>(index)].get();
}

void RegisterShellConnectors()
{
    TrelShellConnectors& connectors = TrelShellConnectors::Instance();
    // Makes repeated calls harmless, but it looks only at the count: a connector registered by
    // someone else beforehand keeps this whole set out.
    if (connectors.Count() > 0)
        return;
    // The order matters among connectors of equal priority, because Register puts a later one
    // behind.
    connectors.Register(std::make_unique<TrelTorpid01Connector>());
    connectors.Register(std::make_unique<TrelTorpid0Connector>());
    connectors.Register(std::make_unique<TrelTorpid10Connector>());
    connectors.Register(std::make_unique<TrelTorpid1Connector>());
    connectors.Register(std::make_unique<TrelInterlock01Connector>());
    connectors.Register(std::make_unique<TrelInterlock10Connector>());
    connectors.Register(std::make_unique<TrelMidAxisConnector>());
}

} // namespace sy
