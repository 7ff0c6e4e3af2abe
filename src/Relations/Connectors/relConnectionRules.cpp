/*
 * Turns the meeting of two walls into joints. A context takes the shells and interlocks of both
 * objects, classifies how they meet, and holds the meeting type, axis parameters and offsets that
 * the rules read. A rule, picked by meeting type and joint kind, changes the shells or interlocks
 * of such a context by joining ends, cutting inside or adding interlocks. Previews run the same
 * rule on a clone whose connections were cleared first, so the objects' own shells stay as they
 * are.
 */
#include "Relations/Connectors/relConnectionRules.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relConnectedWalls.h"
#include "Relations/Connectors/relConnectors.h"
#include "Relations/Connectors/relShellJoins.h"
#include "Relations/relOptions.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// Renumbers the shell's end pairings into the order used here: 0 start/start, 1 end/end, 2
// start/end, 3 end/start. Shell type 1 (start/end) thus becomes 2, and types from 4 on keep their
// number. The end tables below expect the renumbered value.
uint8_t ContextMeetingType(uint8_t shellType)
{
    switch (shellType)
    {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 1;
    default:
        return shellType;
    }
}

TrelConnectionContext::TrelConnectionContext(TObject* firstObject, double firstOffset, TObject* secondObject,
                                             double secondOffset, uint8_t interlockFlag, TrelWallConnector* connector)
    : Connector(connector), FirstOffset(firstOffset), SecondOffset(secondOffset), InterlockFlag(interlockFlag)
{
    if (firstObject && secondObject)
    {
        fFirst.Set(firstObject);
        fSecond.Set(secondObject);
        Classify();
    }
}

// An empty context owns its four parts from the start; Clone() passes it straight to Assign(),
// which frees and replaces them.
TrelConnectionContext::TrelConnectionContext() : OwnsShells(true)
{
    FirstShell = new TgeoShell2D(nullptr, true);
    SecondShell = new TgeoShell2D(nullptr, true);
    FirstInterlocks = new TgeoInterlockList2D();
    SecondInterlocks = new TgeoInterlockList2D();
}

TrelConnectionContext::~TrelConnectionContext()
{
    FreeCopies();
}

void TrelConnectionContext::FreeCopies()
{
    // Shells and lists fetched by Classify() belong to the objects. Only copies made by a context
    // itself, marked by OwnsShells, may be deleted here.
    if (!OwnsShells)
        return;
    delete FirstShell;
    delete SecondShell;
    delete FirstInterlocks;
    delete SecondInterlocks;
    FirstShell = SecondShell = nullptr;
    FirstInterlocks = SecondInterlocks = nullptr;
}

void TrelConnectionContext::Classify()
{
    // Type 9 stands until both shells are found, so each early return leaves a context that
    // IsValid() rejects.
    MeetingType = 9;
    ImodShellObject* a = GetFirstShellObject();
    ImodShellObject* b = GetSecondShellObject();
    if (!a || !b)
        return;
    FirstShell = a->GetShell();
    SecondShell = b->GetShell();
    if (!FirstShell || !SecondShell)
    {
        FirstShell = SecondShell = nullptr;
        return;
    }
    FirstInterlocks = a->GetInterlocks();
    SecondInterlocks = b->GetInterlocks();
    double tol = 0.0005;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        tol = o->GetApproachDistance();
    MeetingType = ContextMeetingType(FirstShell->ClassifyConnection(*SecondShell, tol));
    auto m0 = FirstShell->GetAxis().GetAxisLine();
    auto m1 = SecondShell->GetAxis().GetAxisLine();
    double t0 = 0, t1 = 0;
    // t0 runs on the first axis and t1 on the second; a memento compares both to recognise the
    // same meeting. Parallel axes have no crossing: the meeting type still holds, but the point
    // and parameters keep their earlier values.
    if (m0->GetIntersectionParams(*m1, t0, 1e-6, t1) && std::isfinite(t0) && std::isfinite(t1))
    {
        double x = 0, y = 0;
        m0->GetPointAt(x, y, true, t0);
        MeetingPoint.SetXY(x, y);
        FirstParam = t0;
        SecondParam = t1;
    }
}

// Copies the shells and lists themselves, while the object references and the connector still
// point to the same objects. A missing shell or list becomes an empty one, so afterwards the four
// pointers are not null and can be dereferenced, as CreatePair() does.
void TrelConnectionContext::Assign(const TrelConnectionContext& source)
{
    FreeCopies();
    Connector = source.Connector;
    InterlockFlag = source.InterlockFlag;
    MeetingType = source.MeetingType;
    MeetingPoint.SetXY(source.MeetingPoint.X, source.MeetingPoint.Y);
    FirstParam = source.FirstParam;
    SecondParam = source.SecondParam;
    FirstOffset = source.FirstOffset;
    SecondOffset = source.SecondOffset;
    fFirst.Set(source.GetFirstObject());
    fSecond.Set(source.GetSecondObject());
    OwnsShells = true;
    FirstShell = source.FirstShell ? source.FirstShell->Clone(source.FirstShell->GetOwner()).release()
                                   : new TgeoShell2D(nullptr, true);
    SecondShell = source.SecondShell ? source.SecondShell->Clone(source.SecondShell->GetOwner()).release()
                                     : new TgeoShell2D(nullptr, true);
    FirstInterlocks = source.FirstInterlocks ? source.FirstInterlocks->Clone().release() : new TgeoInterlockList2D();
    SecondInterlocks =
        source.SecondInterlocks ? source.SecondInterlocks->Clone().release() : new TgeoInterlockList2D();
}

std::unique_ptr<TrelConnectionContext> TrelConnectionContext::Clone() const
{
    auto copy = std::make_unique<TrelConnectionContext>();
    copy->Assign(*this);
    return copy;
}

// Acts on whatever the context points to. After Classify() that is the objects' own shells and
// lists, so the previews below call it on a clone.
void TrelConnectionContext::ClearConnections()
{
    if (FirstShell)
        FirstShell->ResetConnections();
    if (SecondShell)
        SecondShell->ResetConnections();
    if (FirstInterlocks)
        FirstInterlocks->Clear();
    if (SecondInterlocks)
        SecondInterlocks->Clear();
}

TObject* TrelConnectionContext::GetFirstObject() const
{
    return fFirst.Get();
}

TObject* TrelConnectionContext::GetSecondObject() const
{
    return fSecond.Get();
}

// Tells which end of the first wall meets: 0 its start, 1 its end, -1 neither, because the other
// wall ends on its face, the walls cross or they do not meet. Type 2 gives 0 here and 1 from
// GetSecondEnd(); type 6 gives -1 here and 0 there.
int TrelConnectionContext::GetFirstEnd() const
{
    static constexpr int kEnds[] = {0, 1, 0, 1, 0, 1, -1, -1, -1, -1};
    return MeetingType <= 9 ? kEnds[MeetingType] : -1;
}

int TrelConnectionContext::GetSecondEnd() const
{
    static constexpr int kEnds[] = {0, 1, 1, 0, -1, -1, 0, 1, -1, -1};
    return MeetingType <= 9 ? kEnds[MeetingType] : -1;
}

ImodShellObject* TrelConnectionContext::GetFirstShellObject() const
{
    return dynamic_cast<ImodShellObject*>(GetFirstObject());
}

ImodShellObject* TrelConnectionContext::GetSecondShellObject() const
{
    return dynamic_cast<ImodShellObject*>(GetSecondObject());
}

bool TrelConnectionContext::IsValid() const
{
    return MeetingType != 9 && FirstShell && SecondShell && FirstInterlocks && SecondInterlocks;
}

// The rules ask this for each side separately: an object that is not an original keeps its shell
// and interlocks, while the other side may still be changed.
bool TrelConnectionContext::AppliesTo(int side) const
{
    if (!IsValid())
        return false;
    ImodShellObject* o = side == 0 ? GetFirstShellObject() : GetSecondShellObject();
    return o && o->IsOriginal();
}

uint8_t TrelConnectionContext::DetectJoint() const
{
    double minAngle = 0, approach = 0.0005;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
    {
        minAngle = o->GetMinimumEnclosedAngle();
        approach = o->GetApproachDistance();
    }
    if (!FirstShell || !SecondShell)
        return 19;
    // The negated comparison also sends an angle that is not a number to 19. With a minimum of
    // 0.5, angles above 0.4828 go on to the detection.
    if (!(FirstShell->GetAxis().GetAngleToAxis(SecondShell->GetAxis()) > minAngle - 0.0172))
        return 19;
    // The detection classifies the two objects afresh from their present shells, not from the
    // shells held by this context, which may be copies.
    TrelConnectedWalls walls(GetFirstObject(), GetSecondObject(), approach);
    return walls.DetectJoint();
}

// --- connection rules -----------------------------------------------------------------

namespace
{
constexpr double kConnectionRulesTol = 1e-6;

// Connection lines and interlocks belong to the connector.
TObject* OwnerOf(TrelWallConnector* connector)
{
    return connector;
}

// Adds nothing when the lines have no finite crossing, so callers get fewer points instead of an
// unusable one.
void ConnectionRulesAddCrossing(std::vector<TgeoPoint2D>& points, const TgeoLine2D& a, const TgeoLine2D& b)
{
    auto p = a.CreateIntersectionPoint(b, kConnectionRulesTol);
    if (p && std::isfinite(p->X) && std::isfinite(p->Y))
        points.emplace_back(p->X, p->Y);
}

// The shell's mid line crossed with its effective start (end = 0) or end
// line, without offsets.
std::vector<TgeoPoint2D> ConnectionMidLineAtEnd(const TgeoShell2D* shell, int end)
{
    std::vector<TgeoPoint2D> points;
    if (shell)
        ConnectionRulesAddCrossing(points, *shell->GetMidLine(true), *shell->GetEndLineOf(end != 0, false));
    return points;
}

// The mid line of shell a crossed with the left, then the right face of b.
std::vector<TgeoPoint2D> MidLineOnFaces(const TgeoShell2D* a, const TgeoShell2D* b)
{
    std::vector<TgeoPoint2D> points;
    if (!a || !b)
        return points;
    auto mid = a->GetMidLine(true);
    ConnectionRulesAddCrossing(points, *mid, *b->GetLeftFaceLine(true));
    ConnectionRulesAddCrossing(points, *mid, *b->GetRightFaceLine(true));
    return points;
}

// An end of -1, as for a wall that passes through, makes this do nothing, so callers may hand over
// GetFirstEnd() or GetSecondEnd() unchecked.
void ConnectionRulesJoin(TgeoShell2D* shell, const TgeoShell2D* other, int end, double offset, bool farFace,
                         TrelWallConnector* owner)
{
    if (shell && other && end >= 0)
        shell->JoinWith(*other, end == 1, farFace, offset, OwnerOf(owner), kConnectionRulesTol);
}

void AddInnerCut(TgeoInterlockList2D* list, TgeoShell2D* shell, const TgeoShell2D* other, double offset,
                 const TrelConnectionContext& c)
{
    if (list && shell && other)
        list->AddInnerInterlockEven(*shell, *other, -1, offset, OwnerOf(c.Connector), c.InterlockFlag != 0,
                                    kConnectionRulesTol);
}

// An interlock of one side: at its start or end with the end parity, or
// inside with the inner parity.
void AddInterlock(TgeoInterlockList2D* list, TgeoShell2D* shell, const TgeoShell2D* other, int end, double offset,
                  int endParity, int innerParity, const TrelConnectionContext& c)
{
    if (!list || !shell || !other)
        return;
    TObject* owner = OwnerOf(c.Connector);
    const bool flag = c.InterlockFlag != 0;
    if (end == 0 || end == 1)
        AddEndInterlockAt(*list, *shell, *other, end == 1, endParity == 0, offset, owner, flag,
                          kConnectionRulesTol);
    else
        list->AddInnerInterlockEven(*shell, *other, innerParity, offset, owner, flag, kConnectionRulesTol);
}

// Spreads one parity over both walls. With firstEndParity 1, a corner gets 1 at the first wall's
// end and 0 at the second's, and a crossing gets 0 inside the first and 1 inside the second. At a
// tee both sides carry the same number: if the first wall ends there, its end takes 1 and the
// inside of the second also takes 1.
void ApplyInterlocks(TrelConnectionContext& c, int firstEndParity)
{
    if (c.AppliesTo(0))
        AddInterlock(c.FirstInterlocks, c.FirstShell, c.SecondShell, c.GetFirstEnd(), c.FirstOffset,
                     firstEndParity, 1 - firstEndParity, c);
    if (c.AppliesTo(1))
        AddInterlock(c.SecondInterlocks, c.SecondShell, c.FirstShell, c.GetSecondEnd(), c.SecondOffset,
                     1 - firstEndParity, firstEndParity, c);
}
} // namespace

bool TrelConnectionRule::IsAngleSufficient(const TrelConnectionContext& context) const
{
    if (!context.FirstShell || !context.SecondShell)
        return false;
    double minAngle = 0;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        minAngle = o->GetMinimumEnclosedAngle();
    // Angles up to 0.0107 below the minimum still pass: a minimum of 0.5 gives a limit of 0.4893.
    // Without options the limit is negative, so even an angle of 0 passes.
    return context.FirstShell->GetAxis().GetAngleToAxis(context.SecondShell->GetAxis()) > minAngle - 0.0107;
}

// Crosses the mid lines, not the axis lines used by Classify(), so the result need not equal the
// context's MeetingPoint. Parallel mid lines give null.
std::unique_ptr<TgeoPoint2D> TrelConnectionRule::GetMeetingPoint(const TrelConnectionContext& context) const
{
    if (!context.FirstShell || !context.SecondShell)
        return nullptr;
    auto p = context.FirstShell->GetMidLine(true)->CreateIntersectionPoint(
        *context.SecondShell->GetMidLine(true), kConnectionRulesTol);
    if (p && !(std::isfinite(p->X) && std::isfinite(p->Y)))
        return nullptr;
    return p;
}

std::unique_ptr<TgeoPolygon2D> TrelConnectionRule::GetConnectionArea(const TrelConnectionContext& context) const
{
    auto p = GetMeetingPoint(context);
    if (!p)
        return nullptr;
    // Half the side of the square around the point: thicknesses 0.24 and 0.365 give 1.5 * 0.365 =
    // 0.5475, a square 1.095 wide. A point exists only if both shells do, so they need no further
    // check.
    const double h = 1.5 * std::max(context.FirstShell->GetThickness(), context.SecondShell->GetThickness());
    return TgeoPolygon2D::CreateRect(p->X - h, p->Y - h, p->X + h, p->Y + h);
}

std::vector<TgeoPoint2D> TrelConnectionRule::GetGripPoints(const TrelConnectionContext& context) const
{
    std::vector<TgeoPoint2D> points;
    if (auto p = GetMeetingPoint(context))
        points.emplace_back(p->X, p->Y);
    return points;
}

// Runs the rule on a clone and packs the result. The order matters: the area and the crossing are
// taken while the shells still have their present connections, then these are cleared, and only
// then does Apply() run, so that the old joint does not mix with the new one.
std::unique_ptr<TrelConnectedPair> TrelConnectionRule::CreatePair(const TrelConnectionContext& context) const
{
    auto c = context.Clone();
    std::unique_ptr<TgeoPolygon2D> area = GetConnectionArea(*c);
    std::unique_ptr<TgeoPolygon2D> crossing;
    if (c->FirstShell && c->SecondShell)
        crossing = c->FirstShell->GetCrossingArea(*c->SecondShell, kConnectionRulesTol);
    c->ClearConnections();
    Apply(*c);
    return std::make_unique<TrelConnectedPair>(c->GetFirstObject(), context.Connector, crossing.get(), area.get(),
                                               *c->FirstShell, !c->FirstInterlocks->IsEmpty(), *c->SecondShell,
                                               c->GetSecondObject(), !c->SecondInterlocks->IsEmpty());
}

// The result is not null even without both shells; the tie then comes back unassigned.
std::unique_ptr<TrelConnectionTie> TrelConnectionRule::CreateTie(const TrelConnectionContext& context) const
{
    auto tie = std::make_unique<TrelConnectionTie>();
    if (context.FirstShell && context.SecondShell)
        tie->Assign(context.GetFirstObject(), *context.FirstShell, GetTieKind(), GetGripPoints(context),
                    *context.SecondShell, context.GetSecondObject());
    return tie;
}

void PaintJointGrips(const std::vector<TgeoPoint2D>& points, Tv2dViewManager& manager, TObject* owner)
{
    TrelWallJointOptions* options = TrelWallJointOptions::InstanceIfAny();
    const std::string crayon = options ? options->GripCrayonName() : std::string();
    const int size = options ? options->GetGripSize() : 11;
    const bool round = options ? options->IsGripRound() : true;
    for (const TgeoPoint2D& p : points)
    {
        auto point = std::make_unique<Tv2DPoint>(true, p.X, p.Y);
        point->SetSize(size);
        point->SetShape(round ? 1 : 0);
        point->SetPickPriority(1000);
        // The manager takes ownership in the next step, so the plain pointer is fetched first and
        // used only if the point was accepted.
        Tv2dObject* added = point.get();
        if (manager.AddObjectOnTop(std::move(point), owner, crayon, 0, 1))
            added->SetLevel(100);
    }
}

void PaintConnectionOutline(const TgeoShell2D& shell, TgeoInterlockList2D& interlocks,
                            const TgeoPolygon2D& area, Tv2dViewManager& manager, TObject* owner)
{
    TrelWallJointOptions* options = TrelWallJointOptions::InstanceIfAny();
    const std::string crayon = options ? options->GetConnectionAreaCrayon() : std::string();
    auto outline = interlocks.GetInterlockedOutline(shell, true, false, kConnectionRulesTol);
    if (!outline)
        return;
    for (int i = 0; i < outline->GetCount(); ++i)
    {
        // Each loop is clipped to the area, so only the part of the outline near the joint is
        // drawn.
        auto pieces = outline->GetLoop(i)->Intersect(area, kConnectionRulesTol, kConnectionRulesTol);
        if (!pieces)
            continue;
        for (int k = 0; k < pieces->GetCount(); ++k)
            manager.AddObjectOnTop(std::make_unique<Tv2dPolyline>(*pieces->GetLoop(k), true, false), owner,
                                   crayon, 3, manager.DefaultViewList);
    }
}

void TrelConnectionRule::PaintGrips(const TrelConnectionContext& context, Tv2dViewManager& manager,
                                    TObject* owner) const
{
    PaintJointGrips(GetGripPoints(context), manager, owner);
}

void TrelConnectionRule::PaintConnectionArea(const TrelConnectionContext& context, Tv2dViewManager& manager,
                                             TObject* owner) const
{
    // The area comes from the unchanged context, the outlines from a clone with the rule applied.
    // Without a meeting point there is no area and nothing is painted.
    auto area = GetConnectionArea(context);
    if (!area)
        return;
    auto c = context.Clone();
    c->ClearConnections();
    Apply(*c);
    for (int side = 0; side < 2; ++side)
    {
        TgeoShell2D* shell = side == 0 ? c->FirstShell : c->SecondShell;
        TgeoInterlockList2D* list = side == 0 ? c->FirstInterlocks : c->SecondInterlocks;
        if (shell && list)
            PaintConnectionOutline(*shell, *list, *area, manager, owner);
    }
}

// Corner where the second wall runs through: the first wall's end goes to the second's near face,
// moved by FirstOffset, and the second's end goes to the first's far face without an offset.
// SecondOffset has no effect here.
void TrelETorpid0Rule::Apply(TrelConnectionContext& c) const
{
    if (c.AppliesTo(0))
        ConnectionRulesJoin(c.FirstShell, c.SecondShell, c.GetFirstEnd(), c.FirstOffset, false, c.Connector);
    if (c.AppliesTo(1))
        ConnectionRulesJoin(c.SecondShell, c.FirstShell, c.GetSecondEnd(), 0, true, c.Connector);
}

std::vector<TgeoPoint2D> TrelETorpid0Rule::GetGripPoints(const TrelConnectionContext& c) const
{
    return ConnectionMidLineAtEnd(c.FirstShell, c.GetFirstEnd() == 0 ? 0 : 1);
}

// The same corner with the sides exchanged: the first wall runs through and only SecondOffset
// counts.
void TrelETorpid1Rule::Apply(TrelConnectionContext& c) const
{
    if (c.AppliesTo(0))
        ConnectionRulesJoin(c.FirstShell, c.SecondShell, c.GetFirstEnd(), 0, true, c.Connector);
    if (c.AppliesTo(1))
        ConnectionRulesJoin(c.SecondShell, c.FirstShell, c.GetSecondEnd(), c.SecondOffset, false,
                            c.Connector);
}

std::vector<TgeoPoint2D> TrelETorpid1Rule::GetGripPoints(const TrelConnectionContext& c) const
{
    return ConnectionMidLineAtEnd(c.SecondShell, c.GetSecondEnd() == 0 ? 0 : 1);
}

// At a tee the second wall again has priority. Type 4 (e0 = 0, e1 = -1) butts the first wall's
// start against the second's near face and leaves the second alone. Type 6 (e0 = -1, e1 = 0) cuts
// the first wall inside and takes the second's start through to the first's far face.
void TrelTTorpid0Rule::Apply(TrelConnectionContext& c) const
{
    const int e0 = c.GetFirstEnd(), e1 = c.GetSecondEnd();
    if (c.AppliesTo(0))
    {
        if (e0 == -1)
            AddInnerCut(c.FirstInterlocks, c.FirstShell, c.SecondShell, c.FirstOffset, c);
        else
            ConnectionRulesJoin(c.FirstShell, c.SecondShell, e0, c.FirstOffset, false, c.Connector);
    }
    if (c.AppliesTo(1) && e1 != -1)
        ConnectionRulesJoin(c.SecondShell, c.FirstShell, e1, 0, true, c.Connector);
}

// A wall that is cut through gets up to two grips, one for each face of the other wall; a butting
// wall gets one at its end.
std::vector<TgeoPoint2D> TrelTTorpid0Rule::GetGripPoints(const TrelConnectionContext& c) const
{
    if (c.GetFirstEnd() == -1)
        return MidLineOnFaces(c.FirstShell, c.SecondShell);
    return ConnectionMidLineAtEnd(c.FirstShell, c.GetFirstEnd() == 0 ? 0 : 1);
}

// Here the first wall has priority: type 4 cuts the second wall inside and takes the first's start
// to its far face, while type 6 butts the second's start against the first's near face.
void TrelTTorpid1Rule::Apply(TrelConnectionContext& c) const
{
    const int e0 = c.GetFirstEnd(), e1 = c.GetSecondEnd();
    if (c.AppliesTo(1))
    {
        if (e1 == -1)
            AddInnerCut(c.SecondInterlocks, c.SecondShell, c.FirstShell, c.SecondOffset, c);
        else
            ConnectionRulesJoin(c.SecondShell, c.FirstShell, e1, c.SecondOffset, false, c.Connector);
    }
    if (c.AppliesTo(0) && e0 != -1)
        ConnectionRulesJoin(c.FirstShell, c.SecondShell, e0, 0, true, c.Connector);
}

std::vector<TgeoPoint2D> TrelTTorpid1Rule::GetGripPoints(const TrelConnectionContext& c) const
{
    if (c.GetSecondEnd() == -1)
        return MidLineOnFaces(c.SecondShell, c.FirstShell);
    return ConnectionMidLineAtEnd(c.SecondShell, c.GetSecondEnd() == 0 ? 0 : 1);
}

// No end takes part in a crossing, so the first wall is cut inside and the second, which runs
// through, stays unchanged.
void TrelXTorpid0Rule::Apply(TrelConnectionContext& c) const
{
    if (c.AppliesTo(0))
        AddInnerCut(c.FirstInterlocks, c.FirstShell, c.SecondShell, c.FirstOffset, c);
}

std::vector<TgeoPoint2D> TrelXTorpid0Rule::GetGripPoints(const TrelConnectionContext& c) const
{
    return MidLineOnFaces(c.FirstShell, c.SecondShell);
}

void TrelXTorpid1Rule::Apply(TrelConnectionContext& c) const
{
    if (c.AppliesTo(1))
        AddInnerCut(c.SecondInterlocks, c.SecondShell, c.FirstShell, c.SecondOffset, c);
}

std::vector<TgeoPoint2D> TrelXTorpid1Rule::GetGripPoints(const TrelConnectionContext& c) const
{
    return MidLineOnFaces(c.SecondShell, c.FirstShell);
}

// Mitre joint: both walls are connected to one line through the crossing of their mid lines, each
// with its own offset.
void TrelMidAxisRule::Apply(TrelConnectionContext& c) const
{
    if (!c.FirstShell || !c.SecondShell)
        return;
    auto m0 = c.FirstShell->GetMidLine(true);
    auto m1 = c.SecondShell->GetMidLine(true);
    auto p = m0->CreateIntersectionPoint(*m1, kConnectionRulesTol);
    if (!p || !std::isfinite(p->X) || !std::isfinite(p->Y))
        return;
    double d0x = 0, d0y = 0, d1x = 0, d1y = 0;
    m0->GetDirection(d0x, d0y, true);
    m1->GetDirection(d1x, d1y, true);
    const int e0 = c.GetFirstEnd(), e1 = c.GetSecondEnd();
    // The sum of the directions halves the corner when both walls start or both end there. With
    // one of each, one direction must be turned round first. Starts along (1, 0) and (0, 1) give
    // (1, 1); if the first wall ends there instead, the result is (-1, 1), halfway between the
    // ways the two walls leave the corner.
    double dx = d0x + d1x, dy = d0y + d1y;
    if (e0 != 0 && e1 == 0)
        dx = d1x - d0x, dy = d1y - d0y;
    else if (e0 == 0 && e1 != 0)
        dx = d0x - d1x, dy = d0y - d1y;
    // Directions that cancel out leave no line to connect to, so both walls stay unchanged.
    if (std::hypot(dx, dy) < kConnectionRulesTol)
        return;
    TgeoStraightLine2D line(-1, p->X, p->Y, p->X + dx, p->Y + dy);
    auto* owner = OwnerOf(c.Connector);
    const int ends[2] = {e0, e1};
    TgeoShell2D* shells[2] = {c.FirstShell, c.SecondShell};
    const double offsets[2] = {c.FirstOffset, c.SecondOffset};
    for (int side = 0; side < 2; ++side)
    {
        if (c.AppliesTo(side))
            ConnectEndTo(*shells[side], ends[side] != 0, &line, owner, offsets[side]);
    }
}

// Kind 3 gives the first wall's end parity 1 and the second's 0; kind 4 exchanges them, which is
// why swapping a memento turns 3 into 4.
void TrelInterlock0Rule::Apply(TrelConnectionContext& c) const
{
    ApplyInterlocks(c, 1);
}

void TrelInterlock1Rule::Apply(TrelConnectionContext& c) const
{
    ApplyInterlocks(c, 0);
}

// Expects the meeting type in the context's numbering, not the shell's. For kinds 0 and 1 it
// chooses the corner, tee or crossing form, and type 9 gives null. Kinds 2 to 4 ignore the meeting
// type. Other kinds, such as a memento's default 5, give null, so callers must test the result.
std::unique_ptr<TrelConnectionRule> CreateConnectionRule(uint8_t meetingType, uint8_t kind)
{
    const bool end = meetingType <= 3, tee = meetingType >= 4 && meetingType <= 7, cross = meetingType == 8;
    switch (kind)
    {
    case 0:
        if (end)
            return std::make_unique<TrelETorpid0Rule>();
        if (tee)
            return std::make_unique<TrelTTorpid0Rule>();
        if (cross)
            return std::make_unique<TrelXTorpid0Rule>();
        return nullptr;
    case 1:
        if (end)
            return std::make_unique<TrelETorpid1Rule>();
        if (tee)
            return std::make_unique<TrelTTorpid1Rule>();
        if (cross)
            return std::make_unique<TrelXTorpid1Rule>();
        return nullptr;
    case 2:
        return std::make_unique<TrelMidAxisRule>();
    case 3:
        return std::make_unique<TrelInterlock0Rule>();
    case 4:
        return std::make_unique<TrelInterlock1Rule>();
    default:
        return nullptr;
    }
}

} // namespace sy
