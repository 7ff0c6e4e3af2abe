/*
 * Turns the joint codes of a wall reference joint into changes of the wall's shell and interlock
 * list. SetUp takes the wall, the reference and the gaps from the joint and must succeed first,
 * since the other methods work on these pointers. Apply runs the recipe's Join on the wall's own
 * shell and list, then AfterJoin; CreatePair runs the same Join on a clone with a list of its own,
 * so collision tests see the joined shape without changing the wall. Marker and tie points come
 * from crossings of mid, end and face lines. Derived recipes mostly replace Join, AfterJoin and
 * the points, and inherit the rest.
 */
#include "Relations/WallReferences/relWallRefJointRecipes.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modWall.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/WallReferences/relWallRefJoints.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relOptions.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace sy
{

namespace
{
// Used for line crossings, joins and interlocks; the contact tests take the wider tolerance below.
constexpr double kWallRefJointRecipesTol = 1e-6;
// 500 times the tolerance above: the IsApplicable tests look for corners and faces that touch, and
// two shells placed separately seldom agree to 1e-6.
constexpr double kWallRefJointRecipesTouch = 0.0005;

using TLine = std::unique_ptr<TgeoLine2D>;

// The result may be null, for a missing line as well as for lines without a crossing, so it goes
// through Push or is tested before use.
std::unique_ptr<TgeoPoint2D> RefLinesCrossing(const TgeoLine2D* a, const TgeoLine2D* b)
{
    if (!a || !b)
        return nullptr;
    return a->CreateIntersectionPoint(*b, kWallRefJointRecipesTol);
}

TLine Mid(const TgeoShell2D& s)
{
    return s.GetMidLine(true);
}

TLine EndLine(const TgeoShell2D& s, int end, bool withOffset = false)
{
    // Only 1 selects the end line, any other value the start line; the joins below read their end
    // numbers the same way.
    return s.GetEndLineOf(end == 1, withOffset);
}

void Push(std::vector<TgeoPoint2D>& points, const std::unique_ptr<TgeoPoint2D>& p)
{
    // A missing crossing is skipped, so a point list can be shorter than its recipe expects, or
    // empty; CreateTie relies on that to see that there is nothing to tie.
    if (p)
        points.push_back(*p);
}

// Where the shell's mid line crosses its line at the end (without offset).
void MidOnEnd(std::vector<TgeoPoint2D>& points, const TgeoShell2D& s, int end)
{
    TLine m = Mid(s), e = EndLine(s, end);
    Push(points, RefLinesCrossing(m.get(), e.get()));
}

// Where the line crosses the left, then the right face of the shell: taken
// on the line (onLine) or on the faces.
void FaceCrossings(std::vector<TgeoPoint2D>& points, const TgeoLine2D& line, const TgeoShell2D& s,
                   bool onLine)
{
    TLine left = s.GetLeftFaceLine(true), right = s.GetRightFaceLine(true);
    // The references wrapped by cref are needed because an initializer list copies its elements
    // and a unique_ptr cannot be copied. The left face comes first, which fixes the order of the
    // points.
    for (const TLine& face : {std::cref(left), std::cref(right)})
        Push(points, onLine ? RefLinesCrossing(&line, face.get()) : RefLinesCrossing(face.get(), &line));
}

// The side of a trapezoid point: 0 for the start points 0, 3, 4, 1 for the
// end points 1, 2, 5.
int SideOf(int point)
{
    return GetTrapezoidPointSide(point);
}
} // namespace

// --- the base ---------------------------------------------------------------------------------

bool TrelWallRefJointRecipe::SetUp(TrelWallRefJoint* joint, double gap, double gap2)
{
    // A refused joint leaves all fields as they were, so a recipe that was set up before still
    // holds its earlier joint and IsSetUp stays true.
    if (!joint)
        return false;
    fJoint = joint;
    // Wall and reference are borrowed and read once here; if the joint gets another wall or
    // reference, the recipe keeps the old ones until the next SetUp.
    fWall = joint->GetWall();
    fReference = joint->GetReference();
    Gap = gap;
    Gap2 = gap2;
    return true;
}

// Null before SetUp and for a joint without a wall; callers test the result instead of fWall.
TgeoShell2D* TrelWallRefJointRecipe::WallShell() const
{
    return fWall ? fWall->GetShell() : nullptr;
}

TgeoShell2D* TrelWallRefJointRecipe::ReferenceShell() const
{
    return fReference ? fReference->GetShell() : nullptr;
}

TgeoInterlockList2D* TrelWallRefJointRecipe::WallInterlocks() const
{
    return fWall ? fWall->GetInterlocks() : nullptr;
}

// False at end joints whatever the joint's InterlockFlag says, so it only carries information for
// tees and crossings. The end interlocks therefore pass true instead of asking here.
bool TrelWallRefJointRecipe::Flag() const
{
    return fJoint && !fJoint->IsEndJoint() && fJoint->InterlockFlag;
}

void TrelWallRefJointRecipe::ObserveReference()
{
    // Without an update manager the subscription is silently left out; the interlocks made by Join
    // stay.
    if (fWall && fReference)
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(fReference, fWall, false);
}

// Ends other than 0 and 1 are ignored. Only the connection mark at that end is written here, with
// 1 or 0 for the flag.
void TrelWallRefJointRecipe::MarkWallEnd(int end, bool flag)
{
    if (fWall && (end == 0 || end == 1))
        fWall->SetEndConnection(end, flag ? 1 : 0, fJoint);
}

// Works on the wall's own shell and list, where CreatePair hands copies to the same Join. A recipe
// that must leave the wall wholly alone has to silence AfterJoin too, or override this method as
// TrelWallRefXNoJoint does.
void TrelWallRefJointRecipe::Apply()
{
    TgeoShell2D* shell = WallShell();
    TgeoInterlockList2D* interlocks = WallInterlocks();
    if (shell && interlocks && ReferenceShell())
        Join(*shell, *interlocks);
    AfterJoin();
}

std::unique_ptr<TgeoPoint2D> TrelWallRefJointRecipe::GetMidLinesCrossing() const
{
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return nullptr;
    TLine a = Mid(*w), b = Mid(*r);
    return RefLinesCrossing(a.get(), b.get());
}

// A square around the crossing of the mid lines, reaching 1.5 times the greater thickness to each
// side. With thicknesses 0.24 and 0.365, h is 0.5475 and the square is 1.095 wide. Without a
// crossing there is no area.
std::unique_ptr<TgeoPolygon2D> TrelWallRefJointRecipe::GetAreaPolygon() const
{
    std::unique_ptr<TgeoPoint2D> c = GetMidLinesCrossing();
    if (!c)
        return nullptr;
    // Both shells exist here, because the crossing could not have been found without them.
    const double h = 1.5 * std::max(WallShell()->GetThickness(), ReferenceShell()->GetThickness());
    auto square = TgeoPolygon2D::Create();
    square->SetRect(c->X - h, c->Y - h, c->X + h, c->Y + h);
    return square;
}

std::unique_ptr<TrelConnectedPair> TrelWallRefJointRecipe::CreatePair()
{
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    TgeoInterlockList2D* own = fReference ? fReference->GetInterlocks() : nullptr;
    if (!w || !r || !fWall || !fReference)
        return nullptr;
    // Join is tried on a clone without the wall's present connections, so that the pair shows this
    // recipe's joint alone and the real shell keeps its state.
    std::unique_ptr<TgeoShell2D> copy = w->Clone(fWall);
    copy->ResetConnections();
    TgeoInterlockList2D interlocks;
    // Taken before Join, which may move the clone's end and so change the overlap with the
    // reference.
    std::unique_ptr<TgeoPolygon2D> crossing = copy->GetCrossingArea(*r, kWallRefJointRecipesTol);
    std::unique_ptr<TgeoPolygon2D> area = GetAreaPolygon();
    // Shells with an outline area of 0.01 or less give no pair, for instance 0.1 by 0.09. The
    // absolute value keeps the test independent of the sign of the area.
    if (std::fabs(copy->GetFaces().GetOutline().GetArea()) <= 0.01 ||
        std::fabs(r->GetFaces().GetOutline().GetArea()) <= 0.01)
        return nullptr;
    // The local list starts empty, so whether it is still empty afterwards tells if this recipe
    // interlocks the wall. AfterJoin is left out on purpose of the trial: it would mark the real
    // wall or subscribe it to the reference.
    Join(*copy, interlocks);
    return std::make_unique<TrelConnectedPair>(fWall, fJoint, crossing.get(), area.get(), *copy, !interlocks.IsEmpty(),
                                               *r, fReference, own && !own->IsEmpty());
}

// The result is never null: without both shells or without points the tie comes back unassigned.
// The points are those of GetTiePoints, which some interlocks let differ from the painted markers.
std::unique_ptr<TrelConnectionTie> TrelWallRefJointRecipe::CreateTie()
{
    auto tie = std::make_unique<TrelConnectionTie>();
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return tie;
    int kind = 0;
    std::vector<TgeoPoint2D> points = GetTiePoints(kind);
    if (points.empty())
        return tie;
    tie->Assign(fReference, *r, kind, points, *w, fWall);
    return tie;
}

void TrelWallRefJointRecipe::PaintMarker(Tv2dViewManager& manager, TObject* owner)
{
    // The options may not exist; then the markers are round and of size 11.
    TrelWallJointOptions* options = TrelWallJointOptions::InstanceIfAny();
    const std::string crayon = options ? options->GripCrayonName() : std::string();
    const int size = options ? options->GetGripSize() : 11;
    const bool round = options ? options->IsGripRound() : true;
    // The points below name their crayon only by its name, so the crayons are defined before the
    // points are added.
    if (options)
        options->DefineCrayons();
    int kind = 0;
    for (const TgeoPoint2D& p : GetMarkerPoints(kind))
    {
        // Each marker is a new point whose ownership passes to the view manager. The tie kind
        // plays no part in painting.
        auto point = std::make_unique<Tv2DPoint>(true, p.X, p.Y);
        point->SetSize(size);
        point->SetShape(round ? 1 : 0);
        point->SetPickPriority(1000);
        manager.AddObjectOnTop(std::move(point), owner, crayon, 0, 1);
    }
}

// --- end joints -------------------------------------------------------------------------------

bool TrelWallRefEndJointRecipe::SetUp(TrelWallRefJoint* joint, double gap, double gap2)
{
    // The cast comes before the base SetUp, so a joint of another family is refused before
    // anything is stored.
    auto* end = dynamic_cast<TrelWallRefEndJoint*>(joint);
    if (!end || !TrelWallRefJointRecipe::SetUp(joint, gap, gap2))
        return false;
    // Copied values: a later change of the joint's ends reaches the recipe only through another
    // SetUp.
    Ends[0] = end->Ends[0];
    Ends[1] = end->Ends[1];
    return true;
}

// It is not enough that the shells share a corner; it must lie at the ends the joint names. With
// Ends {1, 0} the reference's corner j has to be 1, 2 or 5 and the wall's corner i 0, 3 or 4. The
// reference must also accept a join at its end.
bool TrelWallRefEndJointRecipe::HasEndContact() const
{
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r || !fReference)
        return false;
    int i = -1, j = -1;
    if (!w->FindCommonCorner(*r, i, j, kWallRefJointRecipesTouch))
        return false;
    return fReference->CanJoinAtEnd(Ends[0]) && SideOf(j) == Ends[0] && SideOf(i) == Ends[1];
}

bool TrelWallRefEndJointRecipe::IsEndLineParallel() const
{
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return false;
    TLine end = EndLine(*r, Ends[0], true);
    TLine left = w->GetLeftFaceLine(true), right = w->GetRightFaceLine(true);
    // One parallel face is enough, as the two faces of a wall need not be parallel to each other.
    // A missing line counts as not parallel.
    return end && ((left && end->IsParallel(*left, 0.0172)) || (right && end->IsParallel(*right, 0.0172)));
}

// Ends the wall at the reference with the gap of the joint; TrelWallRefNoJoint makes the same call
// with the opposite flag and no gap. The interlock list stays untouched.
void TrelWallRefEndJointRecipe::Join(TgeoShell2D& shell, TgeoInterlockList2D&)
{
    if (TgeoShell2D* r = ReferenceShell())
        shell.JoinWith(*r, Ends[1] == 1, false, Gap, fJoint, kWallRefJointRecipesTol);
}

// Runs after the join so that the end is marked even when Join had no shell to work on; the
// interlock recipes below replace this step.
void TrelWallRefEndJointRecipe::AfterJoin()
{
    MarkWallEnd(Ends[1], true);
}

bool TrelWallRefEndJointRecipe::IsApplicable()
{
    return HasEndContact();
}

std::vector<TgeoPoint2D> TrelWallRefEndJointRecipe::GetMarkerPoints(int& tieKind) const
{
    std::vector<TgeoPoint2D> points;
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    tieKind = 0;
    if (!w || !r)
        return points;
    // If the reference's mid line runs across the wall's faces, the marker sits on the wall's end
    // line and the kind is 2; otherwise it sits on the reference's end line with kind 1. The kind
    // thus follows the shell that carries the point.
    if (r->MidLineCrossesFaces(*w, -kWallRefJointRecipesTol))
    {
        MidOnEnd(points, *w, Ends[1]);
        tieKind = 2;
    }
    else
    {
        MidOnEnd(points, *r, Ends[0]);
        tieKind = 1;
    }
    return points;
}

// The gap given to SetUp plays no part here: the join is made with 0.0.
void TrelWallRefNoJoint::Join(TgeoShell2D& shell, TgeoInterlockList2D&)
{
    if (TgeoShell2D* r = ReferenceShell())
        shell.JoinWith(*r, Ends[1] == 1, true, 0.0, fJoint, kWallRefJointRecipesTol);
}

// Keeps the inherited step from marking the wall's end. TrelWallRefNeutralJoint inherits this
// beside its empty Join, so applying that recipe changes nothing.
void TrelWallRefNoJoint::AfterJoin() {}

// Stricter than the plain butt joint: contact alone does not do, the reference's end line must
// also run along a face of the wall. Code 13 inherits the same condition.
bool TrelWallRefNoJoint::IsApplicable()
{
    return HasEndContact() && IsEndLineParallel();
}

std::vector<TgeoPoint2D> TrelWallRefNoJoint::GetMarkerPoints(int& tieKind) const
{
    std::vector<TgeoPoint2D> points;
    // Fixed at 1, since the point is taken on the reference's end in every case.
    tieKind = 1;
    if (TgeoShell2D* r = ReferenceShell())
        MidOnEnd(points, *r, Ends[0]);
    return points;
}

void TrelWallRefEndInterlockRecipe::Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks)
{
    TgeoShell2D* r = ReferenceShell();
    if (!r)
        return;
    // Adds to the interlock list instead of calling JoinWith. The codes 1 and 2 share this method
    // and differ only in the layer that IsFirstLayer reports.
    if (Ends[1] == 1)
        interlocks.AddEndInterlock(shell, *r, IsFirstLayer(), Gap, fJoint, true, kWallRefJointRecipesTol);
    else
        interlocks.AddStartInterlock(shell, *r, IsFirstLayer(), Gap, fJoint, true, kWallRefJointRecipesTol);
}

// Replaces the end mark of the butt joint by a subscription, because the interlocks depend on the
// reference's shell and have to follow it.
void TrelWallRefEndInterlockRecipe::AfterJoin()
{
    ObserveReference();
}

std::vector<TgeoPoint2D> TrelWallRefEndInterlockRecipe::GetMarkerPoints(int& tieKind) const
{
    tieKind = 0;
    std::vector<TgeoPoint2D> points;
    Push(points, GetMidLinesCrossing());
    return points;
}

// the tie as the butt joint's
std::vector<TgeoPoint2D> TrelWallRefEndInterlockRecipe::GetTiePoints(int& tieKind) const
{
    // The qualified call passes over this class's own markers: the painted marker is the crossing
    // of the mid lines, while the tie gets a point on an end line and kind 1 or 2.
    return TrelWallRefEndJointRecipe::GetMarkerPoints(tieKind);
}

void TrelWallRefMidAxisJoint::Join(TgeoShell2D& shell, TgeoInterlockList2D&)
{
    TgeoShell2D* r = ReferenceShell();
    if (!r)
        return;
    // the reference's end line as segment against the wall's unbounded axis
    TLine end = EndLine(*r, Ends[0]);
    // The corners 1 and 2 bound the end line at end 1, the corners 0 and 3 the one at end 0.
    auto segment = r->GetTrapezoidPoint(Ends[0] == 1 ? 1 : 0);
    auto other = r->GetTrapezoidPoint(Ends[0] == 1 ? 2 : 3);
    TLine axis = Mid(shell);
    if (!end || !segment || !other || !axis)
        return;
    TgeoLine2D bounded(-1, segment->X, segment->Y, other->X, other->Y);
    double t1 = 0, t2 = 0;
    // The axis has to hit the end line between the two corners, not on its extension. With corners
    // at (0, 0) and (0, 0.24), a level axis at height 0.12 joins, while one at height 0.5 returns
    // here and leaves the shell as it was.
    if (!bounded.GetIntersectionParams(*axis, t1, kWallRefJointRecipesTol, t2) ||
        !bounded.ContainsParam(t1, kWallRefJointRecipesTol))
        return;
    // The wall is cut at the reference's end line taken without offset, so the gap is set
    // separately as the offset of the wall's end.
    if (Ends[1] == 1)
    {
        shell.SetEndConnection(end.get(), fJoint, 0);
        shell.SetEndOffset(Gap);
    }
    else
    {
        shell.SetStartConnection(end.get(), fJoint, 0);
        shell.SetStartOffset(Gap);
    }
}

std::vector<TgeoPoint2D> TrelWallRefMidAxisJoint::GetMarkerPoints(int& tieKind) const
{
    tieKind = 0;
    std::vector<TgeoPoint2D> points;
    Push(points, GetMidLinesCrossing());
    return points;
}

std::vector<TgeoPoint2D> TrelWallRefMidAxisJoint::GetTiePoints(int& tieKind) const
{
    // As with the end interlocks, the tie takes the butt joint's point on an end line, not the
    // crossing that is painted.
    return TrelWallRefEndJointRecipe::GetMarkerPoints(tieKind);
}

// --- tees -------------------------------------------------------------------------------------

bool TrelWallRefTJointRecipe::SetUp(TrelWallRefJoint* joint, double gap, double gap2)
{
    // Tees and crossings share this joint class, so the cast refuses end joints but cannot tell a
    // tee from a crossing.
    auto* cross = dynamic_cast<TrelWallRefCrossJoint*>(joint);
    if (!cross || !TrelWallRefJointRecipe::SetUp(joint, gap, gap2))
        return false;
    StemIsReference = cross->StemIsReference;
    StemEnd = cross->StemEnd;
    return true;
}

// Which wall gives way depends on the stem. If the reference is the stem, the wall runs through
// and gets an inner interlock, with -1 where the layer codes pass 0 or 1; if the wall is the stem,
// its end is joined to the reference and the list stays as it is.
void TrelWallRefTJointRecipe::Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks)
{
    TgeoShell2D* r = ReferenceShell();
    if (!r)
        return;
    if (StemIsReference)
        interlocks.AddInnerInterlock(shell, *r, -1, Gap, Gap2, fJoint, Flag(), kWallRefJointRecipesTol);
    else
        shell.JoinWith(*r, StemEnd == 1, false, Gap, fJoint, kWallRefJointRecipesTol);
}

void TrelWallRefTJointRecipe::AfterJoin()
{
    MarkWallEnd(StemEnd, Flag());
}

bool TrelWallRefTJointRecipe::IsApplicable()
{
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return false;
    // The roles are swapped by StemIsReference, so one test serves both: a corner of the stem must
    // lie on the bar's faces and belong to the stem's meeting end. For StemEnd 1, corner 2 fits
    // and corner 3 does not.
    const TgeoShell2D& stem = StemIsReference ? *r : *w;
    const TgeoShell2D& bar = StemIsReference ? *w : *r;
    int index = -1;
    bool far = false;
    return stem.FindCornerOnFaces(bar, index, kWallRefJointRecipesTouch, far) && SideOf(index) == StemEnd;
}

std::vector<TgeoPoint2D> TrelWallRefTJointRecipe::GetMarkerPoints(int& tieKind) const
{
    std::vector<TgeoPoint2D> points;
    tieKind = 2;
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return points;
    // Both branches take points that belong to the wall's side of the tee, hence the fixed kind 2:
    // its mid line against the reference's faces, or its own end.
    if (StemIsReference)
        FaceCrossings(points, *Mid(*w), *r, false);
    else
        MidOnEnd(points, *w, StemEnd);
    return points;
}

// Only a wall that is the stem is changed; a reference ending on the wall leaves it whole.
void TrelWallRefTNoJoint::Join(TgeoShell2D& shell, TgeoInterlockList2D&)
{
    TgeoShell2D* r = ReferenceShell();
    if (StemIsReference || !r)
        return;
    int index = -1;
    bool far = false;
    // The contact is tested again on the shell passed in, which may be CreatePair's clone, so
    // without a touching corner no end is moved.
    if (shell.FindCornerOnFaces(*r, index, kWallRefJointRecipesTouch, far))
        shell.JoinWith(*r, StemEnd == 1, true, 0.0, fJoint, kWallRefJointRecipesTol);
}

// Neither marks an end nor subscribes the wall, unlike the other tee recipes.
void TrelWallRefTNoJoint::AfterJoin() {}

std::vector<TgeoPoint2D> TrelWallRefTNoJoint::GetMarkerPoints(int& tieKind) const
{
    std::vector<TgeoPoint2D> points;
    tieKind = 1;
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return points;
    // The mirror image of the butt tee: the points come from the reference's end, or from its mid
    // line at the wall's faces, and the kind is 1.
    if (StemIsReference)
        MidOnEnd(points, *r, StemEnd);
    else
        FaceCrossings(points, *Mid(*r), *w, false);
    return points;
}

void TrelWallRefTInterlockRecipe::Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks)
{
    TgeoShell2D* r = ReferenceShell();
    if (!r)
        return;
    // Three cases: a wall running through is interlocked along its length, a stem wall at its end
    // or at its start. The layer is a number, 0 or 1, for the inner interlock and a flag for the
    // other two; Gap2 is used only by the inner one.
    if (StemIsReference)
        interlocks.AddInnerInterlock(shell, *r, IsFirstLayer() ? 0 : 1, Gap, Gap2, fJoint, Flag(),
                                     kWallRefJointRecipesTol);
    else if (StemEnd == 1)
        interlocks.AddEndInterlock(shell, *r, IsFirstLayer(), Gap, fJoint, Flag(), kWallRefJointRecipesTol);
    else
        interlocks.AddStartInterlock(shell, *r, IsFirstLayer(), Gap, fJoint, Flag(), kWallRefJointRecipesTol);
}

// Subscribes for both stem cases, since each of them derives the interlocks from the reference's
// shell.
void TrelWallRefTInterlockRecipe::AfterJoin()
{
    ObserveReference();
}

std::vector<TgeoPoint2D> TrelWallRefTInterlockRecipe::GetMarkerPoints(int& tieKind) const
{
    std::vector<TgeoPoint2D> points;
    tieKind = 2;
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return points;
    // Taken on the wall's mid line whichever of the two is the stem, so the butt tee's distinction
    // is not needed here.
    FaceCrossings(points, *Mid(*w), *r, true);
    return points;
}

// --- crossings --------------------------------------------------------------------------------

bool TrelWallRefXJointRecipe::SetUp(TrelWallRefJoint* joint, double gap, double gap2)
{
    // The cast guards against an end joint, and no stem is read, as neither wall ends at a
    // crossing.
    return dynamic_cast<TrelWallRefCrossJoint*>(joint) && TrelWallRefJointRecipe::SetUp(joint, gap, gap2);
}

// Neither shell is cut at its ends; the layer -1 is the one the butt tee uses for a wall running
// through.
void TrelWallRefXJointRecipe::Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks)
{
    if (TgeoShell2D* r = ReferenceShell())
        interlocks.AddInnerInterlock(shell, *r, -1, Gap, Gap2, fJoint, Flag(), kWallRefJointRecipesTol);
}

void TrelWallRefXJointRecipe::AfterJoin()
{
    // The inner interlock was worked out from the reference's shell, so the wall has to follow its
    // changes.
    ObserveReference();
}

// The faces themselves must cross; a corner of one wall resting on the other is a matter for the
// tee recipes.
bool TrelWallRefXJointRecipe::IsApplicable()
{
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    return w && r && w->FacesCross(*r, kWallRefJointRecipesTouch);
}

std::vector<TgeoPoint2D> TrelWallRefXJointRecipe::GetMarkerPoints(int& tieKind) const
{
    std::vector<TgeoPoint2D> points;
    tieKind = 2;
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return points;
    FaceCrossings(points, *Mid(*w), *r, true);
    return points;
}

std::vector<TgeoPoint2D> TrelWallRefXNoJoint::GetMarkerPoints(int& tieKind) const
{
    std::vector<TgeoPoint2D> points;
    tieKind = 1;
    TgeoShell2D *w = WallShell(), *r = ReferenceShell();
    if (!w || !r)
        return points;
    // Roles reversed against the butt crossing: the reference's mid line against the wall's faces,
    // with the points taken on those faces and kind 1.
    FaceCrossings(points, *Mid(*r), *w, false);
    return points;
}

std::vector<TgeoPoint2D> TrelWallRefXInterlockRecipe::GetMarkerPoints(int& tieKind) const
{
    tieKind = 2;
    std::vector<TgeoPoint2D> marker;
    // A single marker in the middle sets the interlocked crossing apart from the butt one, which
    // shows two points at the faces.
    Push(marker, GetMidLinesCrossing());
    return marker;
}

// the tie over the two face points, as the butt crossing's
std::vector<TgeoPoint2D> TrelWallRefXInterlockRecipe::GetTiePoints(int& tieKind) const
{
    return TrelWallRefXJointRecipe::GetMarkerPoints(tieKind);
}

void TrelWallRefXFrstLayerInterlockRecipe::Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks)
{
    if (TgeoShell2D* r = ReferenceShell())
        interlocks.AddInnerInterlock(shell, *r, 0, Gap, Gap2, fJoint, Flag(), kWallRefJointRecipesTol);
}

// Uses the even variant for layer 1, which takes only one gap, so Gap2 has no effect with this
// code.
void TrelWallRefXScndLayerInterlockRecipe::Join(TgeoShell2D& shell, TgeoInterlockList2D& interlocks)
{
    if (TgeoShell2D* r = ReferenceShell())
        interlocks.AddInnerInterlockEven(shell, *r, 1, Gap, fJoint, Flag(), kWallRefJointRecipesTol);
}

// --- captions and clones ----------------------------------------------------------------------

namespace
{
// Captions in German, shared by the three families, so a change of wording here shows in each of
// them.
const char* kWallRefJointRecipesTorpid = "Stumpf licht";
const char* kWallRefJointRecipesThrough = "Durchgehend";
const char* kWallRefJointRecipesButtThrough = "Stumpf durchgehend";
const char* kWallRefJointRecipesUndetermined = "Unbestimmt";
const char* kWallRefJointRecipesFirstLayer = "1. Lage verzahnt";
const char* kWallRefJointRecipesSecondLayer = "2. Lage verzahnt";
const char* kWallRefJointRecipesMidAxis = "Mittenhalbierende";
// The two escapes are the UTF-8 bytes of the sharp s. They end the literal; a following letter
// from a to f or a digit would be read as part of the second escape.
const char* kWallRefJointRecipesNoJoint = "Kein Anschlu\xC3\x9F";
} // namespace

// Clone gives a fresh recipe of the same class with default gaps, ends and stem and without a
// joint, so it needs its own SetUp. A class with a code of its own needs a line below; if it
// merely inherited Clone, it would be copied as its parent's code.
#define SY_REF_RECIPE_CLONE(Class)                                                                                     \
    std::unique_ptr<TrelWallRefJointRecipe> Class::Clone() const { return std::make_unique<Class>(); }

SY_REF_RECIPE_CLONE(TrelWallRefEndJointRecipe)
SY_REF_RECIPE_CLONE(TrelWallRefNoJoint)
SY_REF_RECIPE_CLONE(TrelWallRefNeutralJoint)
SY_REF_RECIPE_CLONE(TrelWallRefFrstLayerInterlockRecipe)
SY_REF_RECIPE_CLONE(TrelWallRefScndLayerInterlockRecipe)
SY_REF_RECIPE_CLONE(TrelWallRefMidAxisJoint)
SY_REF_RECIPE_CLONE(TrelWallRefTJointRecipe)
SY_REF_RECIPE_CLONE(TrelWallRefTNoJoint)
SY_REF_RECIPE_CLONE(TrelWallRefTFrstLayerInterlockRecipe)
SY_REF_RECIPE_CLONE(TrelWallRefTScndLayerInterlockRecipe)
SY_REF_RECIPE_CLONE(TrelWallRefXJointRecipe)
SY_REF_RECIPE_CLONE(TrelWallRefXNoJoint)
SY_REF_RECIPE_CLONE(TrelWallRefXFrstLayerInterlockRecipe)
SY_REF_RECIPE_CLONE(TrelWallRefXScndLayerInterlockRecipe)
#undef SY_REF_RECIPE_CLONE

std::string TrelWallRefEndJointRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesTorpid;
}
std::string TrelWallRefEndJointRecipe::GetOtherCaption() const
{
    return kWallRefJointRecipesThrough;
}
std::string TrelWallRefNoJoint::GetKindCaption() const
{
    return kWallRefJointRecipesButtThrough;
}
std::string TrelWallRefNoJoint::GetOtherCaption() const
{
    return kWallRefJointRecipesUndetermined;
}
std::string TrelWallRefNeutralJoint::GetKindCaption() const
{
    // Only this caption is replaced; the other one is inherited from the butt through joint.
    return kWallRefJointRecipesNoJoint;
}
std::string TrelWallRefEndInterlockRecipe::GetOtherCaption() const
{
    return kWallRefJointRecipesUndetermined;
}
std::string TrelWallRefFrstLayerInterlockRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesFirstLayer;
}
std::string TrelWallRefScndLayerInterlockRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesSecondLayer;
}
std::string TrelWallRefMidAxisJoint::GetKindCaption() const
{
    return kWallRefJointRecipesMidAxis;
}
std::string TrelWallRefMidAxisJoint::GetOtherCaption() const
{
    // Same text as the kind caption, as both walls are treated alike in the wording.
    return kWallRefJointRecipesMidAxis;
}
std::string TrelWallRefTJointRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesTorpid;
}
std::string TrelWallRefTJointRecipe::GetOtherCaption() const
{
    return kWallRefJointRecipesThrough;
}
std::string TrelWallRefTNoJoint::GetKindCaption() const
{
    return kWallRefJointRecipesButtThrough;
}
std::string TrelWallRefTNoJoint::GetOtherCaption() const
{
    return kWallRefJointRecipesUndetermined;
}
std::string TrelWallRefTInterlockRecipe::GetOtherCaption() const
{
    return kWallRefJointRecipesUndetermined;
}
std::string TrelWallRefTFrstLayerInterlockRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesFirstLayer;
}
std::string TrelWallRefTScndLayerInterlockRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesSecondLayer;
}
std::string TrelWallRefXJointRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesTorpid;
}
std::string TrelWallRefXJointRecipe::GetOtherCaption() const
{
    return kWallRefJointRecipesThrough;
}
std::string TrelWallRefXNoJoint::GetKindCaption() const
{
    return kWallRefJointRecipesButtThrough;
}
std::string TrelWallRefXNoJoint::GetOtherCaption() const
{
    return kWallRefJointRecipesUndetermined;
}
std::string TrelWallRefXInterlockRecipe::GetOtherCaption() const
{
    return kWallRefJointRecipesUndetermined;
}
std::string TrelWallRefXFrstLayerInterlockRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesFirstLayer;
}
std::string TrelWallRefXScndLayerInterlockRecipe::GetKindCaption() const
{
    return kWallRefJointRecipesSecondLayer;
}

// Each number must agree with the GetCode of the class it creates: 5 gives the second layer tee,
// whose GetCode returns 5. Mind that 10 is the crossing and 11 the tee, the reverse of the order
// in 3 to 8. The new recipe still needs SetUp, and callers must expect null for other codes.
std::unique_ptr<TrelWallRefJointRecipe> CreateWallRefJointRecipe(int code)
{
    switch (code)
    {
    case 0:
        return std::make_unique<TrelWallRefEndJointRecipe>();
    case 1:
        return std::make_unique<TrelWallRefFrstLayerInterlockRecipe>();
    case 2:
        return std::make_unique<TrelWallRefScndLayerInterlockRecipe>();
    case 3:
        return std::make_unique<TrelWallRefTJointRecipe>();
    case 4:
        return std::make_unique<TrelWallRefTFrstLayerInterlockRecipe>();
    case 5:
        return std::make_unique<TrelWallRefTScndLayerInterlockRecipe>();
    case 6:
        return std::make_unique<TrelWallRefXJointRecipe>();
    case 7:
        return std::make_unique<TrelWallRefXFrstLayerInterlockRecipe>();
    case 8:
        return std::make_unique<TrelWallRefXScndLayerInterlockRecipe>();
    case 9:
        return std::make_unique<TrelWallRefNoJoint>();
    case 10:
        return std::make_unique<TrelWallRefXNoJoint>();
    case 11:
        return std::make_unique<TrelWallRefTNoJoint>();
    case 12:
        return std::make_unique<TrelWallRefMidAxisJoint>();
    case 13:
        return std::make_unique<TrelWallRefNeutralJoint>();
    default:
        return nullptr;
    }
}

} // namespace sy
