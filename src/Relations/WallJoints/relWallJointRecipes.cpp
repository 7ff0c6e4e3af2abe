/*
 * Turns a joint code into geometry: each recipe shortens, extends or interlocks the shells of two
 * walls. CreateJointRecipe picks the class, SetUp binds it to a joint and its gaps, and then Apply
 * changes the real walls while CreatePair runs the same Join on unjoined copies. Marker and tie
 * points are computed from the current shells. Recipes hold a plain pointer to the joint and read
 * ends and side from it on demand, so SetUp must succeed first and the joint must outlive the
 * recipe.
 */
#include "Relations/WallJoints/relWallJointRecipes.h"
#include "Relations/relCasts.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modShellObjects.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relShellJoins.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relOptions.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// One tolerance for all line crossings and joins in these recipes, so that they agree on when
// lines count as parallel.
constexpr double kWallJointRecipesTol = 1e-6;

// Gives null when the lines have no crossing, for instance when they are parallel; callers pass
// the result to AddPoint or test it.
std::unique_ptr<TgeoPoint2D> LinesCrossing(const TgeoLine2D& a, const TgeoLine2D& b)
{
    return a.CreateIntersectionPoint(b, kWallJointRecipesTol);
}

// Drops a missing or non-finite point silently. A point list can therefore be shorter than the
// number of crossings asked for, which is why the tie code checks its size.
void AddPoint(std::vector<TgeoPoint2D>& points, std::unique_ptr<TgeoPoint2D> p)
{
    if (p && std::isfinite(p->X) && std::isfinite(p->Y))
        points.emplace_back(p->X, p->Y);
}

// Where the shell's mid line crosses its effective line at the end (without
// the end offset).
std::unique_ptr<TgeoPoint2D> MidLineAtEnd(const TgeoShell2D& shell, int end)
{
    TgeoStraightLine2D mid(-1);
    shell.PlaceMidLine(mid);
    auto line = shell.GetEndLineOf(end == 1, false);
    return LinesCrossing(mid, *line);
}

// Subscribes in both directions, because each wall's teeth are worked out from the other wall's
// shell. A missing wall, or the same wall given twice, is ignored so that no wall observes itself.
void ObserveEachOther(TmodShellObject* a, TmodShellObject* b, bool observe)
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um || !a || !b || a == b)
        return;
    if (observe)
    {
        um->Subscribe(a, b, true);
        um->Subscribe(b, a, true);
    }
    else
    {
        um->Unsubscribe(a, b);
        um->Unsubscribe(b, a);
    }
}

// Holds the refits of elevation outlines while it lives.
class TShellUpdatePause
{
public:
    TShellUpdatePause() { SuspendShellUpdates(); }
    ~TShellUpdatePause() { ResumeShellUpdates(); }
    TShellUpdatePause(const TShellUpdatePause&) = delete;
    TShellUpdatePause& operator=(const TShellUpdatePause&) = delete;
};

// --- the end family -----------------------------------------------------------------

class TrelWallEndJointRecipe : public TrelWallJointRecipe
{
public:
    // The cast comes first: GetEndIndex and GetSide below use an unchecked static_cast, which is
    // valid just because a joint of another kind is refused here.
    bool SetUp(TrelWallJoint* joint, double gap0, double gap1) override
    {
        return CastExpecting<TrelWallEndJoint, TrelWallEndJoint>(joint) &&
               TrelWallJointRecipe::SetUp(joint, gap0, gap1);
    }
    int GetEndIndex(int i) const { return static_cast<TrelWallEndJoint*>(fJoint)->GetEndIndex(i); }
    int GetSide() const { return static_cast<TrelWallEndJoint*>(fJoint)->GetSide(); }
    // Records on the wall that this joint holds its end, with kind passed on as 1 or 0. A wall
    // that is gone is skipped.
    void MarkEnd(int wall, bool kind)
    {
        if (TmodShellObject* o = GetShellObject(wall))
            o->SetEndConnection(GetEndIndex(wall), kind ? 1 : 0, fJoint);
    }
};

// Butt joints: the butting wall ends short of the other's near face by its
// gap; the other runs through to the far face.
class TrelWallTorpidJointRecipe : public TrelWallEndJointRecipe
{
public:
    // 0 or 1: the wall that butts; -1 only for code 0 with another side.
    virtual int Butting() { return GetSide() == 0 ? 0 : GetSide() == 1 ? 1 : -1; }
    // False in the single variants, where the butting wall is fitted and the other wall's end
    // stays as it is, both in shape and in its end connection.
    virtual bool JoinsRunner() { return true; }
    void Join(TgeoShell2D& s0, TgeoShell2D& s1, TgeoInterlockList2D&, TgeoInterlockList2D&) override
    {
        // Example with side 1: wall 0 is the runner and is extended to the far face with gap 0,
        // then wall 1 is stopped at the near face with its own gap. Wall 0 is handled first in
        // either case. With a side other than 0 or 1, neither wall changes.
        const int b = Butting();
        if (b == 0)
        {
            s0.JoinWith(s1, GetEndIndex(0) == 1, false, GetGap(0), fJoint, kWallJointRecipesTol);
            if (JoinsRunner())
                s1.JoinWith(s0, GetEndIndex(1) == 1, true, 0, fJoint, kWallJointRecipesTol);
        }
        else if (b == 1)
        {
            if (JoinsRunner())
                s0.JoinWith(s1, GetEndIndex(0) == 1, true, 0, fJoint, kWallJointRecipesTol);
            s1.JoinWith(s0, GetEndIndex(1) == 1, false, GetGap(1), fJoint, kWallJointRecipesTol);
        }
    }
    void SetEndConnections() override
    {
        // Must choose the same walls as Join, or a wall would be marked as connected at an end
        // that was not fitted. The interlock flag goes to the butting wall; the runner gets 0.
        const int b = Butting();
        if (b < 0)
            return;
        MarkEnd(b, GetInterlockFlag());
        if (JoinsRunner())
            MarkEnd(1 - b, false);
    }
    std::vector<TgeoPoint2D> GetMarkerPoints() override
    {
        std::vector<TgeoPoint2D> points;
        // The marker sits on the butting wall at its fitted end, so it follows the wall after a
        // join. Without a butting wall the list is empty, and CreateTie then leaves its tie
        // unassigned.
        const int b = Butting();
        if (b >= 0 && GetShell(b))
            AddPoint(points, MidLineAtEnd(*GetShell(b), GetEndIndex(b)));
        return points;
    }
    // 2 when wall 1 butts, otherwise 1. The value for no butting wall has no effect, as there are
    // no tie points then.
    int GetTieKind() override { return Butting() == 1 ? 2 : 1; }
    std::vector<TgeoPoint2D> GetTiePoints() override { return GetMarkerPoints(); }
};

class TrelWallTorpid0JointRecipe : public TrelWallTorpidJointRecipe
{
public:
    // Overriding Butting is enough: Join, end connections, markers and ties all ask it, so they
    // stay in step whatever the joint's side says.
    int Butting() override { return 0; }
};

class TrelWallTorpid1JointRecipe : public TrelWallTorpidJointRecipe
{
public:
    int Butting() override { return 1; }
};

class TrelWallSingleTorpid0Recipe : public TrelWallTorpid0JointRecipe
{
public:
    bool JoinsRunner() override { return false; }
};

class TrelWallSingleTorpid1Recipe : public TrelWallTorpid1JointRecipe
{
public:
    bool JoinsRunner() override { return false; }
};

class TrelWallMidAxisJointRecipe : public TrelWallEndJointRecipe
{
public:
    // The diagonal of the crossing area that the contact of the two shells
    // chooses; none without one.
    void Join(TgeoShell2D& s0, TgeoShell2D& s1, TgeoInterlockList2D&, TgeoInterlockList2D&) override
    {
        // Found once from both shells before either is changed, so that both ends are cut along
        // the same line. Computing it again after the first cut would start from an altered shell.
        auto d = MidAxisDiagonal(s0, s1, JointApproachDistance(), kWallJointRecipesTol);
        if (!d)
            return;
        TgeoShell2D* shells[2] = {&s0, &s1};
        for (int i = 0; i < 2; ++i)
            ConnectEndTo(*shells[i], GetEndIndex(i) == 1, d.get(), fJoint, GetGap(i));
    }
    void SetEndConnections() override
    {
        // Neither wall runs through here, so both ends carry the interlock flag, unlike a butt
        // joint where the runner gets 0.
        MarkEnd(0, GetInterlockFlag());
        MarkEnd(1, GetInterlockFlag());
    }
    // The bisector of the two walls from their corner, between its extreme
    // crossings with the four face lines.
    std::unique_ptr<TgeoLine2D> GetBisector(const TgeoShell2D& s0, const TgeoShell2D& s1)
    {
        TgeoStraightLine2D m0(-1), m1(-1);
        s0.PlaceMidLine(m0);
        s1.PlaceMidLine(m1);
        auto p = LinesCrossing(m0, m1);
        double u0x = 0, u0y = 0, u1x = 0, u1y = 0;
        // Parallel mid lines have no corner, and an axis without length has no direction; either
        // way there is no bisector and the callers fall back to the base class.
        if (!p || !s0.GetAxis().GetUnitDirection(u0x, u0y) || !s1.GetAxis().GetUnitDirection(u1x, u1y))
            return nullptr;
        // An axis points from start to end. A wall joined at its end is turned round so that both
        // directions lead away from the corner into the walls; otherwise the sum would bisect the
        // wrong angle.
        if (GetEndIndex(0) == 1)
            u0x = -u0x, u0y = -u0y;
        if (GetEndIndex(1) == 1)
            u1x = -u1x, u1y = -u1y;
        // The sum of two unit vectors halves the angle between them: (1, 0) and (0, 1) give (1,
        // 1). Opposite vectors cancel out, and a direction that short is refused.
        const double dx = u0x + u1x, dy = u0y + u1y;
        if (std::hypot(dx, dy) < kWallJointRecipesTol)
            return nullptr;
        TgeoStraightLine2D bisector(-1, p->X, p->Y, p->X + dx, p->Y + dy);
        // Starts inverted so that the first crossing sets both limits. With mid lines on the x and
        // y axes and faces 1 to either side, the segment runs from (-1, -1) to (1, 1).
        double lo = 1e10, hi = -1e10;
        for (const TgeoShell2D* s : {&s0, &s1})
            for (bool right : {false, true})
            {
                double t = 0, u = 0;
                auto face = s->GetFaceLine(right, true);
                if (bisector.GetIntersectionParams(*face, t, kWallJointRecipesTol, u))
                {
                    lo = std::min(lo, t);
                    hi = std::max(hi, t);
                }
            }
        // Also catches the case where no face was crossed, since lo is still 1e10 and hi -1e10,
        // and the case where all crossings fall on one point.
        if (!(lo < hi))
            return nullptr;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bisector.GetPointAt(x0, y0, true, lo);
        bisector.GetPointAt(x1, y1, true, hi);
        return std::make_unique<TgeoLine2D>(-1, x0, y0, x1, y1);
    }
    // Makes CreatePair ask GetAreaPolygon for the band along the bisector instead of using the
    // square around the crossing.
    bool HasRectArea() const override { return false; }
    std::unique_ptr<TgeoPolygon2D> GetAreaPolygon(const TgeoShell2D& s0, const TgeoShell2D& s1) override
    {
        if (auto segment = GetBisector(s0, s1))
        {
            auto area = TgeoPolygon2D::Create();
            // The size grows with both gaps: gaps of 1 and 2 give 6.
            area->SetAroundLine(*segment, 2 * (GetGap(0) + GetGap(1)));
            return area;
        }
        return TrelWallJointRecipe::GetAreaPolygon(s0, s1);
    }
    std::unique_ptr<TgeoPolygon2D> GetCrossingArea(const TgeoShell2D& s0, const TgeoShell2D& s1) override
    {
        auto segment = GetBisector(s0, s1);
        if (!segment)
            return TrelWallJointRecipe::GetCrossingArea(s0, s1);
        auto area = TgeoPolygon2D::Create();
        area->SetAroundLine(*segment, 2 * (GetGap(0) + GetGap(1)));
        // Cuts the band down to the region the two shells share. If they share none, the band is
        // returned uncut.
        if (auto crossing = s0.GetCrossingArea(s1, kWallJointRecipesTol))
            area->IntersectWith(*crossing, kWallJointRecipesTol);
        return area;
    }
};

// Interlocked corners: each wall toothed into the other in alternating
// layers; FirstLayer says which of them carries the first layer.
class TrelWallEndInterlockRecipe : public TrelWallEndJointRecipe
{
public:
    // Side 0 gives the first layer to wall 0 and side 1 to wall 1, so the two walls differ. With
    // another side neither wall gets it.
    virtual bool FirstLayer(int wall) { return wall == 0 ? GetSide() == 0 : GetSide() == 1; }
    void Join(TgeoShell2D& s0, TgeoShell2D& s1, TgeoInterlockList2D& i1, TgeoInterlockList2D& i0) override
    {
        // Each wall's teeth go into its own list, with its own end, gap and layer. Mind the
        // parameter order of Join: wall 1's list comes before wall 0's, and swapping them would
        // put the teeth on the wrong wall without a compile error.
        auto add = [this](TgeoInterlockList2D& list, TgeoShell2D& a, const TgeoShell2D& b, int wall)
        {
            AddEndInterlockAt(list, a, b, GetEndIndex(wall) == 1, FirstLayer(wall), GetGap(wall), fJoint,
                              true, kWallJointRecipesTol);
        };
        add(i0, s0, s1, 0);
        add(i1, s1, s0, 1);
    }
    void SetEndConnections() override
    {
        // Both ends are marked with 0 whatever the interlock flag says, because the teeth are held
        // in the interlock lists.
        MarkEnd(0, false);
        MarkEnd(1, false);
    }
    void Apply() override
    {
        TrelWallJointRecipe::Apply();
        // After the join, each wall has to follow changes of the other, since its teeth depend on
        // the other's position and thickness.
        ObserveEachOther(GetShellObject(0), GetShellObject(1), true);
    }
};

class TrelWallEndInterlock0Recipe : public TrelWallEndInterlockRecipe
{
public:
    // Exactly one wall gets the first layer here, independent of the joint's side.
    bool FirstLayer(int wall) override { return wall == 0; }
};

class TrelWallEndInterlock1Recipe : public TrelWallEndInterlockRecipe
{
public:
    bool FirstLayer(int wall) override { return wall == 1; }
};

// --- the cross family ---------------------------------------------------------------

class TrelWallXInterlockRecipe : public TrelWallCrossJointRecipe
{
public:
    // Layers of the inner interlocks of wall 0 and wall 1; -2 for none.
    virtual int Layer(int wall) { return wall == 0 ? (GetSide() != 0 ? 1 : 0) : (GetSide() == 0 ? 1 : 0); }
    void Join(TgeoShell2D& s0, TgeoShell2D& s1, TgeoInterlockList2D& i1, TgeoInterlockList2D& i0) override
    {
        // The -2 test lets the butt variants reuse this Join: they give one wall -1, which is
        // passed on as its layer, and the other -2, so that its list stays empty.
        if (Layer(0) != -2)
            i0.AddInnerInterlock(s0, s1, Layer(0), GetGap(0), GetTXGap(0), fJoint, GetInterlockFlag(),
                                 kWallJointRecipesTol);
        if (Layer(1) != -2)
            i1.AddInnerInterlock(s1, s0, Layer(1), GetGap(1), GetTXGap(1), fJoint, GetInterlockFlag(),
                                 kWallJointRecipesTol);
    }
    void Apply() override
    {
        TrelWallJointRecipe::Apply();
        ObserveEachOther(GetShellObject(0), GetShellObject(1), true);
    }
    bool CheckContact() override
    {
        TgeoShell2D *s0 = GetShell(0), *s1 = GetShell(1);
        if (!s0 || !s1)
            return false;
        const double tol = JointApproachDistance();
        int index = -1;
        bool flag = false;
        // A true crossing has the faces crossing and no corner of either wall on the other's
        // faces. Such a corner means that one wall ends there, which is a T or an end joint, not
        // an X.
        return s0->FacesCross(*s1, tol) && !s0->FindCornerOnFaces(*s1, index, tol, flag) &&
               !s1->FindCornerOnFaces(*s0, index, tol, flag);
    }
};

class TrelWallXInterlock0Recipe : public TrelWallXInterlockRecipe
{
public:
    // Fixes the layers that the base class would choose for side 0.
    int Layer(int wall) override { return wall == 0 ? 0 : 1; }
};

class TrelWallXInterlock1Recipe : public TrelWallXInterlockRecipe
{
public:
    // The reverse of the variant above, the same as side 1 in the base class.
    int Layer(int wall) override { return wall == 0 ? 1 : 0; }
};

// Where the faces of shell a cross the mid line of shell b.
std::vector<TgeoPoint2D> FacesOnMidLine(const TgeoShell2D* a, const TgeoShell2D* b)
{
    std::vector<TgeoPoint2D> points;
    if (!a || !b)
        return points;
    auto mid = b->GetMidLine(true);
    AddPoint(points, LinesCrossing(*a->GetLeftFaceLine(true), *mid));
    AddPoint(points, LinesCrossing(*a->GetRightFaceLine(true), *mid));
    return points;
}

class TrelWallXTorpid0Recipe : public TrelWallXInterlockRecipe
{
public:
    // Wall 0 is the one interrupted: it gets the inner interlock, and wall 1 passes through
    // without an entry. The points therefore lie on wall 0's mid line, where wall 1's faces cut
    // it.
    int Layer(int wall) override { return wall == 0 ? -1 : -2; }
    std::vector<TgeoPoint2D> GetMarkerPoints() override { return FacesOnMidLine(GetShell(1), GetShell(0)); }
    int GetTieKind() override { return 1; }
    std::vector<TgeoPoint2D> GetTiePoints() override { return GetMarkerPoints(); }
    // Wall 0 goes on at both sides of wall 1, so a single point would describe half of the
    // contact; CreateTie then leaves the tie unassigned.
    bool NeedsTwoTiePoints() override { return true; }
};

class TrelWallXTorpid1Recipe : public TrelWallXInterlockRecipe
{
public:
    // The mirror image: wall 1 is interrupted and wall 0 passes. Layer, marker points and tie kind
    // have to change together, or the tie would sit on the wrong wall.
    int Layer(int wall) override { return wall == 0 ? -2 : -1; }
    std::vector<TgeoPoint2D> GetMarkerPoints() override { return FacesOnMidLine(GetShell(0), GetShell(1)); }
    int GetTieKind() override { return 2; }
    std::vector<TgeoPoint2D> GetTiePoints() override { return GetMarkerPoints(); }
    bool NeedsTwoTiePoints() override { return true; }
};

class TrelWallTRecipe : public TrelWallCrossJointRecipe
{
public:
    // Wall 1 is the abutting wall in every T recipe. One of its corners must lie on a face of wall
    // 0, and that corner must belong to the end the joint has stored; contact at wall 1's other
    // end does not satisfy the joint.
    bool CheckContact() override
    {
        TgeoShell2D *s0 = GetShell(0), *s1 = GetShell(1);
        if (!s0 || !s1)
            return false;
        int index = -1;
        bool flag = false;
        // FindCornerOnFaces must run first because it fills index; the && keeps the side test from
        // reading the initial -1.
        return s1->FindCornerOnFaces(*s0, index, JointApproachDistance(), flag) &&
               GetTrapezoidPointSide(index) == (GetAbutEndIndex() != 0 ? 1 : 0);
    }
    bool JoinsAbuttingAtStart() override { return GetAbutEndIndex() == 0; }
    bool JoinsAbuttingAtEnd() override { return GetAbutEndIndex() == 1; }
};

class TrelWallTInterlockRecipe : public TrelWallTRecipe
{
public:
    // Works as a pair with FirstLayer1: side 0 gives layer 0 and false, side 1 gives layer 1 and
    // true. An override of one needs the matching override of the other.
    virtual int Layer0() { return GetSide() != 0 ? 1 : 0; }
    virtual bool FirstLayer1() { return GetSide() == 1; }
    void Join(TgeoShell2D& s0, TgeoShell2D& s1, TgeoInterlockList2D& i1, TgeoInterlockList2D& i0) override
    {
        // Wall 0 continues past the joint and so gets an inner interlock, while wall 1 stops there
        // and gets an end interlock. The joint's interlock flag reaches wall 1's teeth; wall 0's
        // entry is given a constant true.
        i0.AddInnerInterlock(s0, s1, Layer0(), GetGap(0), GetTXGap(0), fJoint, true, kWallJointRecipesTol);
        AddEndInterlockAt(i1, s1, s0, GetAbutEndIndex() != 0, FirstLayer1(), GetGap(1), fJoint,
                          GetInterlockFlag(), kWallJointRecipesTol);
    }
    void Apply() override
    {
        TrelWallJointRecipe::Apply();
        ObserveEachOther(GetShellObject(0), GetShellObject(1), true);
    }
};

class TrelWallTInterlock0Recipe : public TrelWallTInterlockRecipe
{
public:
    // Layer 0 goes with false, the pair that side 0 would give.
    int Layer0() override { return 0; }
    bool FirstLayer1() override { return false; }
};

class TrelWallTInterlock1Recipe : public TrelWallTInterlockRecipe
{
public:
    // Layer 1 goes with true, the pair that side 1 would give.
    int Layer0() override { return 1; }
    bool FirstLayer1() override { return true; }
};

// Here the abutting wall runs through and the continuous wall is broken. It derives from the
// interlock recipe for its Apply, which makes the walls observe each other; the layer methods are
// not asked.
class TrelWallTTorpid0Recipe : public TrelWallTInterlockRecipe
{
public:
    void Join(TgeoShell2D& s0, TgeoShell2D& s1, TgeoInterlockList2D&, TgeoInterlockList2D& i0) override
    {
        // Wall 1 is extended to the far face of wall 0 with gap 0, and the gaps of wall 0 then
        // apply on either side of it. Gap 1 has no part in this joint.
        s1.JoinWith(s0, GetAbutEndIndex() == 1, true, 0, fJoint, kWallJointRecipesTol);
        i0.AddInnerInterlock(s0, s1, -1, GetGap(0), GetTXGap(0), fJoint, GetInterlockFlag(),
                             kWallJointRecipesTol);
    }
    std::vector<TgeoPoint2D> GetMarkerPoints() override { return FacesOnMidLine(GetShell(1), GetShell(0)); }
    int GetTieKind() override { return 1; }
    std::vector<TgeoPoint2D> GetTiePoints() override { return GetMarkerPoints(); }
    bool NeedsTwoTiePoints() override { return true; }
};

class TrelWallTTorpid1Recipe : public TrelWallTRecipe
{
public:
    void Join(TgeoShell2D& s0, TgeoShell2D& s1, TgeoInterlockList2D&, TgeoInterlockList2D&) override
    {
        // Wall 1 stops at the near face of wall 0, short of it by gap 1. Wall 0 and both interlock
        // lists stay untouched, so no mutual observing is set up.
        s1.JoinWith(s0, GetAbutEndIndex() == 1, false, GetGap(1), fJoint, kWallJointRecipesTol);
    }
    void Apply() override
    {
        TrelWallJointRecipe::Apply();
        // Wall 1 alone has an end in this joint, so it alone is marked. The wall is looked up
        // again because the base Apply returns nothing and may have stopped early.
        if (TmodShellObject* wall1 = GetShellObject(1))
            wall1->SetEndConnection(GetAbutEndIndex(), GetInterlockFlag() ? 1 : 0, fJoint);
    }
    std::vector<TgeoPoint2D> GetMarkerPoints() override
    {
        std::vector<TgeoPoint2D> points;
        TgeoShell2D *s0 = GetShell(0), *s1 = GetShell(1);
        if (!s0 || !s1)
            return points;
        auto mid = s1->GetMidLine(true);
        auto left = s0->GetLeftFaceLine(true), right = s0->GetRightFaceLine(true);
        // The mid line of wall 1 runs towards wall 0 when its end abuts and away from it when its
        // start does, so the choice between the two faces has to switch with the end.
        const TgeoLine2D* face = GetAbutEndIndex() == 1
                                     ? ChooseNearerLine(*mid, *left, *right, kWallJointRecipesTol)
                                     : ChooseFartherLine(*mid, *left, *right, kWallJointRecipesTol);
        // No face may have been chosen; the list then stays empty, and so does the tie.
        if (face)
            AddPoint(points, LinesCrossing(*mid, *face));
        return points;
    }
    int GetTieKind() override { return 2; }
    std::vector<TgeoPoint2D> GetTiePoints() override { return GetMarkerPoints(); }
};
} // namespace

// --- base -----------------------------------------------------------------------------

bool TrelWallJointRecipe::SetUp(TrelWallJoint* joint, double gap0, double gap1)
{
    if (!joint)
        return false;
    fJoint = joint;
    // A gap that is NaN or infinite becomes 0, since it would otherwise spread into every
    // coordinate computed from it.
    fGap[0] = std::isfinite(gap0) ? gap0 : 0;
    fGap[1] = std::isfinite(gap1) ? gap1 : 0;
    return true;
}

// Checks everything before the first change, so a missing wall, shell or list leaves both walls as
// they were. The end connections follow the join because they record its result.
void TrelWallJointRecipe::Apply()
{
    // each wall looked up once (a look-up asks the registry whether it lives)
    TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    if (!w0 || !w1)
        return;
    TgeoShell2D *s0 = w0->GetShell(), *s1 = w1->GetShell();
    TgeoInterlockList2D *i0 = w0->GetInterlocks(), *i1 = w1->GetInterlocks();
    if (!s0 || !s1 || !i0 || !i1)
        return;
    // Wall 1's list goes before wall 0's, as the overrides of Join expect.
    Join(*s0, *s1, *i1, *i0);
    SetEndConnections();
}

TmodShellObject* TrelWallJointRecipe::GetShellObject(int index) const
{
    return fJoint ? fJoint->GetShellObject(index) : nullptr;
}

TgeoShell2D* TrelWallJointRecipe::GetShell(int index) const
{
    TmodShellObject* o = GetShellObject(index);
    return o ? o->GetShell() : nullptr;
}

TgeoInterlockList2D* TrelWallJointRecipe::GetInterlocks(int index) const
{
    TmodShellObject* o = GetShellObject(index);
    return o ? o->GetInterlocks() : nullptr;
}

bool TrelWallJointRecipe::GetInterlockFlag() const
{
    return fJoint && fJoint->InterlockFlag;
}

// Null when a shell is missing or the mid lines do not cross; AddPoint accepts that.
std::unique_ptr<TgeoPoint2D> TrelWallJointRecipe::GetMidLinesCrossing() const
{
    TgeoShell2D *s0 = GetShell(0), *s1 = GetShell(1);
    if (!s0 || !s1)
        return nullptr;
    return LinesCrossing(*s0->GetMidLine(true), *s1->GetMidLine(true));
}

std::unique_ptr<TgeoPolygon2D> TrelWallJointRecipe::GetAreaPolygon(const TgeoShell2D& s0,
                                                                   const TgeoShell2D& s1)
{
    double rect[4] = {0, 0, 0, 0};
    // Parallel walls have no rectangle, and null tells the caller that there is no area.
    if (!GetAreaRect(s0, s1, rect))
        return nullptr;
    return TgeoPolygon2D::CreateRect(rect[0], rect[1], rect[2], rect[3]);
}

bool TrelWallJointRecipe::GetAreaRect(const TgeoShell2D& s0, const TgeoShell2D& s1, double (&rect)[4]) const
{
    // asked for every pair a rebuild makes: the mid lines and their
    // crossing on the stack
    TgeoStraightLine2D m0(-1), m1(-1);
    s0.PlaceMidLine(m0);
    s1.PlaceMidLine(m1);
    double t0 = 0, t1 = 0, x = 0, y = 0;
    if (!m0.GetIntersectionParams(m1, t0, kWallJointRecipesTol, t1))
        return false;
    m0.GetPointAt(x, y, true, t0);
    // The square reaches 1.5 times the thicker wall from the crossing to each side. With
    // thicknesses 10 and 20 and a crossing at (100, 50), h is 30 and the corners are (70, 20) and
    // (130, 80).
    const double h = 1.5 * std::max(s0.GetThickness(), s1.GetThickness());
    rect[0] = x - h, rect[1] = y - h, rect[2] = x + h, rect[3] = y + h;
    return true;
}

std::unique_ptr<TgeoPolygon2D> TrelWallJointRecipe::GetCrossingArea(const TgeoShell2D& shell0,
                                                                    const TgeoShell2D& shell1)
{
    return shell0.GetCrossingArea(shell1, kWallJointRecipesTol);
}

// One point by default, the crossing of the mid lines; recipes with a butting or interrupted wall
// replace it with the points where that wall meets the other.
std::vector<TgeoPoint2D> TrelWallJointRecipe::GetTiePoints()
{
    std::vector<TgeoPoint2D> points;
    AddPoint(points, GetMidLinesCrossing());
    return points;
}

// The result is never null. A tie that could not be worked out comes back unassigned, so callers
// have to ask the tie itself.
std::unique_ptr<TrelConnectionTie> TrelWallJointRecipe::CreateTie()
{
    auto tie = std::make_unique<TrelConnectionTie>();
    TgeoShell2D *s0 = GetShell(0), *s1 = GetShell(1);
    if (!s0 || !s1)
        return tie;
    std::vector<TgeoPoint2D> points = GetTiePoints();
    // One point is enough for an ordinary tie, but an interrupted wall needs both of its contact
    // points.
    if (points.empty() || (NeedsTwoTiePoints() && points.size() < 2))
        return tie;
    tie->Assign(GetShellObject(0), *s0, GetTieKind(), points, *s1, GetShellObject(1));
    return tie;
}

void TrelWallJointRecipe::PaintMarker(Tv2dViewManager& manager, TObject* owner)
{
    // Asks for the options without creating them, because painting must not bring new objects to
    // life. Without options the marker is round, of size 11, with no crayon name.
    TrelWallJointOptions* options = TrelWallJointOptions::InstanceIfAny();
    const std::string crayon = options ? options->GripCrayonName() : std::string();
    const int size = options ? options->GetGripSize() : 11;
    const bool round = options ? options->IsGripRound() : true;
    for (const TgeoPoint2D& p : GetMarkerPoints())
    {
        auto point = std::make_unique<Tv2DPoint>(true, p.X, p.Y);
        point->SetSize(size);
        point->SetShape(round ? 1 : 0);
        point->SetPickPriority(1000);
        // The plain pointer is kept because the move below gives the point away. It is used just
        // when the manager reports that it added the point.
        Tv2dObject* added = point.get();
        if (manager.AddObjectOnTop(std::move(point), owner, crayon, 0, 1))
            added->SetLevel(100);
    }
}

// Builds the pair from copies, so the real walls are not changed. Gives null when a wall or its
// shell is missing.
std::unique_ptr<TrelConnectedPair> TrelWallJointRecipe::CreatePair()
{
    TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    TgeoShell2D *s0 = w0 ? w0->GetShell() : nullptr, *s1 = w1 ? w1->GetShell() : nullptr;
    if (!s0 || !s1)
        return nullptr;
    // The pair looks at the copies' plan only: their elevation outlines are
    // not refitted at every step of the join.
    TShellUpdatePause pause;
    std::unique_ptr<TgeoShell2D> c0 = UnjoinedCopy(*s0, w0);
    std::unique_ptr<TgeoShell2D> c1 = UnjoinedCopy(*s1, w1);
    TgeoInterlockList2D l0, l1;
    // from the unjoined copies: the pair does not depend on how the walls are
    // joined elsewhere at the moment. A rectangle area is made only when the
    // pair first looks at its outlines (most pairs never do).
    double rect[4] = {0, 0, 0, 0};
    const bool rectArea = HasRectArea();
    // When the mid lines are parallel, the pair gets neither a rectangle nor a polygon, since the
    // polygon is asked for just by recipes without a rectangle area.
    const bool hasRect = rectArea && GetAreaRect(*c0, *c1, rect);
    std::unique_ptr<TgeoPolygon2D> area = rectArea ? nullptr : GetAreaPolygon(*c0, *c1);
    // Has to be taken before Join, which moves the ends of the copies and would change the region
    // they share.
    std::unique_ptr<TgeoPolygon2D> crossing = GetCrossingArea(*c0, *c1);
    // the areas left the copies as they were: joined as they stand
    Join(*c0, *c1, l1, l0);
    // Whether a list is empty is all the pair needs to know; the lists themselves end with this
    // method.
    const bool interlocks0 = !l0.IsEmpty(), interlocks1 = !l1.IsEmpty();
    // the connection area is the area within the crossing area
    auto pair = std::make_unique<TrelConnectedPair>(w0, fJoint, std::move(crossing), std::move(area), std::move(c0),
                                                    interlocks0, std::move(c1), w1, interlocks1, true);
    if (hasRect)
        pair->SetConnectionRect(rect[0], rect[1], rect[2], rect[3], true);
    return pair;
}

// --- the cross family's base ------------------------------------------------------------

bool TrelWallCrossJointRecipe::SetUp(TrelWallJoint* joint, double gap0, double gap1)
{
    // Refuses a joint of another kind, so that the static_casts in GetAbutEndIndex and GetSide
    // below are valid.
    return CastExpecting<TrelWallCrossJoint, TrelWallCrossJoint>(joint) &&
           TrelWallJointRecipe::SetUp(joint, gap0, gap1);
}

int TrelWallCrossJointRecipe::GetAbutEndIndex() const
{
    return static_cast<TrelWallCrossJoint*>(fJoint)->AbutEndIndex;
}

int TrelWallCrossJointRecipe::GetSide() const
{
    return static_cast<TrelWallCrossJoint*>(fJoint)->Side;
}

namespace
{
// room for every recipe above; a larger one made elsewhere passes through
constexpr size_t kRecipeBlock = 64;
// Adding fields to a recipe until it exceeds the block stops the build here. The recipes not
// listed add no fields to those they derive from.
static_assert(sizeof(TrelWallTTorpid0Recipe) <= kRecipeBlock && sizeof(TrelWallXTorpid1Recipe) <= kRecipeBlock &&
              sizeof(TrelWallSingleTorpid1Recipe) <= kRecipeBlock && sizeof(TrelWallMidAxisJointRecipe) <= kRecipeBlock &&
              sizeof(TrelWallEndInterlock1Recipe) <= kRecipeBlock && sizeof(TrelWallTTorpid1Recipe) <= kRecipeBlock &&
              sizeof(TrelWallTInterlock1Recipe) <= kRecipeBlock && sizeof(TrelWallXInterlock1Recipe) <= kRecipeBlock);
// one recipe at a time is usual: a few blocks suffice
constinit thread_local TrelBlockShelf gRecipeBlocks(kRecipeBlock, 16);
} // namespace

void* TrelWallJointRecipe::operator new(size_t size)
{
    // Small sizes are rounded up to one block size so that any recipe can reuse any shelved block:
    // 40 asks for 64, while 80 asks for 80.
    return gRecipeBlocks.Take(size <= kRecipeBlock ? kRecipeBlock : size);
}

void TrelWallJointRecipe::operator delete(void* block, size_t size)
{
    // Must round exactly as operator new does, or a block would be returned under a size it was
    // not taken with.
    gRecipeBlocks.Put(block, size <= kRecipeBlock ? kRecipeBlock : size);
}

// Codes 0, 2, 3 and 4 let the joint's side decide; 9 to 16 fix the choice in the class, and 17 and
// 18 fit the butting wall alone. The recipe returned is not bound yet: SetUp must succeed before
// any other call, and it fails when the code belongs to the other family of joints.
std::unique_ptr<TrelWallJointRecipe> CreateJointRecipe(int code)
{
    switch (code)
    {
    case 0:
        return std::make_unique<TrelWallTorpidJointRecipe>();
    case 1:
        return std::make_unique<TrelWallMidAxisJointRecipe>();
    case 2:
        return std::make_unique<TrelWallEndInterlockRecipe>();
    case 3:
        return std::make_unique<TrelWallTInterlockRecipe>();
    case 4:
        return std::make_unique<TrelWallXInterlockRecipe>();
    case 5:
        return std::make_unique<TrelWallTTorpid0Recipe>();
    case 6:
        return std::make_unique<TrelWallTTorpid1Recipe>();
    case 7:
        return std::make_unique<TrelWallXTorpid0Recipe>();
    case 8:
        return std::make_unique<TrelWallXTorpid1Recipe>();
    case 9:
        return std::make_unique<TrelWallTorpid0JointRecipe>();
    case 10:
        return std::make_unique<TrelWallTorpid1JointRecipe>();
    case 11:
        return std::make_unique<TrelWallEndInterlock0Recipe>();
    case 12:
        return std::make_unique<TrelWallEndInterlock1Recipe>();
    case 13:
        return std::make_unique<TrelWallTInterlock0Recipe>();
    case 14:
        return std::make_unique<TrelWallTInterlock1Recipe>();
    case 15:
        return std::make_unique<TrelWallXInterlock0Recipe>();
    case 16:
        return std::make_unique<TrelWallXInterlock1Recipe>();
    case 17:
        return std::make_unique<TrelWallSingleTorpid0Recipe>();
    case 18:
        return std::make_unique<TrelWallSingleTorpid1Recipe>();
    // An unknown code gives null instead of a default recipe, so callers must test the result.
    default:
        return nullptr;
    }
}

} // namespace sy
