/*
 * Implements the two joints between walls, one where both meet at a common corner and one where an
 * end meets a face or the walls cross, with the finders that create them and the readers and
 * writers that store them. A finder tests the contact and fixes the order of the walls and the
 * ends involved; ResetDefaults picks a code from options, thickness and age; Check tells whether
 * the joint still holds. JointCode is the shared state: the recipe is built from it and from the
 * order of the walls, so code that changes either one frees the recipe.
 */
#include "Relations/WallJoints/relWallJointKinds.h"

#include "Framework/UpdateLocks.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modShellObjects.h"
#include "Model/modShells2D.h"
#include "Model/modWall.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relConnectedWalls.h"
#include "Relations/Connectors/relConnectionMementoes.h"
#include "Relations/WallJoints/relWallJointCodes.h"
#include "Relations/WallJoints/relWallJointRecipes.h"
#include "Relations/relOptions.h"

#include <cmath>

namespace sy
{

namespace
{
// While this is true both Check methods skip the geometry and ask just for two distinct shells and
// a code that is not blocked.
bool GlobalLocksTaken()
{
    TUpdateLocks* locks = TUpdateLocks::Instance();
    return locks && (locks->IsLocked() || locks->IsSuspended());
}

// Strictly newer: with equal times or a missing object the answer is false both ways round, and
// the caller's default stands.
bool IsNewer(TwObject* a, TwObject* b)
{
    return a && b && a->GetTimeStamp().ModificationTime() > b->GetTimeStamp().ModificationTime();
}

std::string EndRuleText()
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    return o ? o->GetDefaultEndRuleText() : std::string(relText::TorpidClear);
}

// Restores what a memento of the joint's wall names holds; false when none
// matches the present connection.
template <class J, class F> bool RestoreFrom(J& joint, F&& applyKind)
{
    std::string first, second;
    joint.GetFirstWallName(first);
    joint.GetSecondWallName(second);
    std::unique_ptr<TrelConnectionMemento> memento = TrelConnectionMementoTable::Instance().Find(first, second);
    // The table is searched by the two wall names alone, so the memento found must also fit the
    // connection as it is now.
    if (!memento || !joint.MatchesMemento(*memento))
        return false;
    joint.BeginChange(0);
    try
    {
        joint.InterlockFlag = memento->InterlockFlag != 0;
        joint.Gap0 = memento->FirstOffset;
        joint.Gap1 = memento->SecondOffset;
        applyKind(*memento);
    }
    catch (...)
    {
        // A change left open by an exception would never be closed, so it is ended here before the
        // exception goes on.
        joint.EndChange();
        throw;
    }
    joint.EndChange();
    // Evaluated after the change has ended, when gaps, flag and code have all been restored.
    TrelRule::Evaluate(&joint, &joint);
    return true;
}
} // namespace

// --- TrelWallEndJoint ---------------------------------------------------------------------

void TrelWallEndJoint::Initialize()
{
    TrelWallJoint::Initialize();
    // The same priority the end joint finders are registered with; the cross joint uses 30 in both
    // places.
    DeliveryPriority = 20;
    EndIndex0 = EndIndex1 = 0;
    Side = 0;
}

void TrelWallEndJoint::AssignFrom(TwObject* source)
{
    // A source of another joint class still hands over what the base copies; the ends and the side
    // then keep their values.
    TrelWallJoint::AssignFrom(source);
    if (auto* joint = dynamic_cast<TrelWallEndJoint*>(source))
    {
        EndIndex0 = joint->EndIndex0;
        EndIndex1 = joint->EndIndex1;
        Side = joint->Side;
    }
}

std::vector<int> TrelWallEndJoint::GetJointCodes()
{
    // Below the mitre angle the mid axis is the sole choice offered.
    if (IsBelowMitreAngle())
        return {1};
    return {9, 10, 1, 11, 12, 17, 18};
}

// The end handed back is the one of the given shell, not of its partner. It is -1 whenever the
// result is null.
TObject* TrelWallEndJoint::GetEndPartner(TObject* shell, int& end)
{
    end = -1;
    TObject *a = GetShellObject(0), *b = GetShellObject(1);
    if (!shell || !a || !b)
        return nullptr;
    if (shell == a)
    {
        end = EndIndex0;
        return b;
    }
    if (shell == b)
    {
        end = EndIndex1;
        return a;
    }
    return nullptr;
}

void TrelWallEndJoint::FillJointTexts(int, std::vector<std::string>& items)
{
    // These texts must equal the ones JointCodeFromText compares with, or a choice from the list
    // would turn into -1.
    for (const char* t : {"Stumpf licht", "Stumpf durchgehend", "Mittenhalbierende", "1. Lage verzahnt",
                          "2. Lage verzahnt", "Kein Anschluß"})
        items.push_back(t);
}

void TrelWallEndJoint::AfterApply()
{
    TmodShellObject *a = GetShellObject(0), *b = GetShellObject(1);
    if (!a || !b || !a->GetShell() || !b->GetShell())
        return;
    int p = -1, q = -1;
    // Moves each wall's base point to the corner they share. If no corner lies within the approach
    // distance, the base points stay where they are.
    if (a->GetShell()->FindCommonCorner(*b->GetShell(), p, q, JointApproachDistance()))
    {
        a->SelectBasePoint(p);
        b->SelectBasePoint(q);
    }
}

// The base sees the walls before the corner is looked for. When no common corner is found the
// result is false and both end indices keep their former values.
bool TrelWallEndJoint::SetShells(TwObject* a, TwObject* b)
{
    const bool distinct = TrelWallJoint::SetShells(a, b);
    TgeoShell2D *sa = ShellOf(a), *sb = ShellOf(b);
    int p = -1, q = -1;
    if (!sa || !sb || !sa->FindCommonCorner(*sb, p, q, 0.0005))
        return false;
    // A corner number becomes an end here: 0 is the start and 1 the end, as JoinsAtStart and
    // JoinsAtEnd read it.
    EndIndex0 = GetTrapezoidPointSide(p);
    EndIndex1 = GetTrapezoidPointSide(q);
    return distinct;
}

bool TrelWallEndJoint::JoinsAtStart(TObject* shell)
{
    // The null test matters, since a null shell would otherwise equal a missing wall of the joint.
    if (shell && shell == GetShellObject(0))
        return EndIndex0 == 0;
    if (shell && shell == GetShellObject(1))
        return EndIndex1 == 0;
    return false;
}

bool TrelWallEndJoint::JoinsAtEnd(TObject* shell)
{
    if (shell && shell == GetShellObject(0))
        return EndIndex0 == 1;
    if (shell && shell == GetShellObject(1))
        return EndIndex1 == 1;
    return false;
}

// A code that implies a side wins over the stored field: 9 gives 0 and 12 gives 1 whatever Side
// holds. With codes such as 0, 1 and 2 the field decides.
int TrelWallEndJoint::GetSide() const
{
    switch (JointCode)
    {
    case 9:
    case 11:
    case 17:
        return 0;
    case 10:
    case 12:
    case 18:
        return 1;
    default:
        return Side;
    }
}

// Switches to the mirrored code along with the side, 9 with 10 and 11 with 12, because GetSide
// goes by the code for these. A joint with code 11 set to true becomes 12.
void TrelWallEndJoint::SetSide(bool flag)
{
    if (flag)
    {
        if (JointCode == 9)
            SetJointCode(10);
        else if (JointCode == 11)
            SetJointCode(12);
        Side = 1;
    }
    else
    {
        if (JointCode == 10)
            SetJointCode(9);
        else if (JointCode == 12)
            SetJointCode(11);
        Side = 0;
    }
}

// The end indices travel with their walls, but code, side and gaps stay as they are and are up to
// the caller. The recipe was built for the old order and has to go.
void TrelWallEndJoint::SwapShells()
{
    ExchangeObjects(0, 1);
    std::swap(EndIndex0, EndIndex1);
    FreeRecipe();
}

void TrelWallEndJoint::CopyGapsFrom(const TrelWallJoint& other, bool swapped)
{
    Changing(
        [&]
        {
            // Swapped is meant for a joint that lists the same walls in reverse, so that each gap
            // stays with its wall.
            Gap0 = swapped ? other.Gap1 : other.Gap0;
            Gap1 = swapped ? other.Gap0 : other.Gap1;
        });
}

// Carries a cross joint's butt over as code 0 plus a side: 5 and 7, where wall 0 is cut back, give
// side 1, while 6 and 8 give side 0. Code 0 names no side itself, so GetSide reads the field.
// Interlock codes 13 to 16 change nothing.
void TrelWallEndJoint::AdoptCrossCode(TrelWallCrossJoint& joint)
{
    const int c = joint.JointCode;
    if (c == 5 || c == 7)
    {
        Side = 1;
        SetJointCode(0);
    }
    else if (c == 6 || c == 8)
    {
        Side = 0;
        SetJointCode(0);
    }
    else if (c == 3 || c == 4)
    {
        Side = joint.Side;
        SetJointCode(2);
    }
}

void TrelWallEndJoint::AdoptFrom(TrelRule* rule)
{
    auto* joint = dynamic_cast<TrelWallJoint*>(rule);
    if (!joint || joint == this)
        return;
    TObject *a = AdjacentObject(0), *b = AdjacentObject(1);
    TObject *c = joint->AdjacentObject(0), *d = joint->AdjacentObject(1);
    if (!a || !b || !c || !d)
        return;
    // Just a rule between the same two walls is adopted, in either order.
    const bool same = a == c && b == d;
    const bool crossed = a == d && b == c;
    if (!same && !crossed)
        return;
    if (auto* end = dynamic_cast<TrelWallEndJoint*>(joint))
    {
        // Putting the own walls into the other joint's order first lets its side and code be taken
        // over unmirrored.
        if (crossed)
            SwapShells();
        Side = end->GetSide();
        SetJointCode(end->JointCode);
    }
    else if (auto* cross = dynamic_cast<TrelWallCrossJoint*>(joint))
    {
        if (crossed)
            SwapShells();
        AdoptCrossCode(*cross);
    }
}

void TrelWallEndJoint::RestoreMemento()
{
    RestoreFrom(*this,
                [this](const TrelConnectionMemento& m)
                {
                    // Indexed by connector kind, the inverse of JointCodeConnectorKind for end
                    // joints: kind 2 gives code 1, the mid axis, and kind 4 gives 12. Kinds above
                    // 4 leave the code alone.
                    static constexpr int kCodes[] = {9, 10, 1, 11, 12};
                    if (m.Kind <= 4)
                        SetJointCode(kCodes[m.Kind]);
                });
}

void TrelWallEndJoint::ResetDefaults(TwObject* context)
{
    TrelWallJoint::ResetDefaults(context);
    // A code that is already set stands, such as the 11 given by TrelShellEndJointFinder.
    if (JointCode != -1)
        return;
    TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    if (!w0 || !w1 || !w0->GetShell() || !w1->GetShell())
        return;
    const double t0 = w0->GetShell()->GetThickness(), t1 = w1->GetShell()->GetThickness();
    const std::string text = EndRuleText();
    int code = 9;
    // Code 9 cuts wall 0 back and 10 cuts wall 1 back. With thicknesses 0.24 and 0.365 the thicker
    // wall 1 runs through under 9. Equal thicknesses give 10 under this rule and 9 under the next.
    if (text == relText::ThickerThrough)
        code = t1 > t0 ? 9 : 10;
    else if (text == relText::ThickerButts)
        code = t1 > t0 ? 10 : 9;
    else
    {
        code = JointCodeFromEndRule(text);
        // For a plain butt the offsets detected at the walls come first. Without a result of 1
        // there, a newer wall 1 is the one cut back, and equal ages leave wall 0 cut back.
        if (code == 9)
        {
            TrelConnectedWalls walls(w0, w1, JointApproachDistance());
            double d1 = 0, d2 = 0;
            if (walls.DetectEndOffsets(d1, d2) == 1)
                code = 10;
            else if (IsNewer(w1, w0))
                code = 10;
        }
        else if (code == 11 && IsNewer(w0, w1))
            code = 12;
    }
    SetJointCode(code);
}

bool TrelWallEndJoint::Check()
{
    if (!GlobalLocksTaken())
    {
        TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
        if (!w0 || !w1 || w0 == w1 || !w0->GetShell() || !w1->GetShell())
            return false;
        // the corners, the pair's key and copies read both shells
        PrefetchShells(*w0->GetShell(), *w1->GetShell());
        if (LevelsApart(w0, w1))
            return false;
        // A fixed joint is kept even if its walls no longer share a corner.
        if (!Fixed)
        {
            int p = -1, q = -1;
            if (!w0->GetShell()->FindCommonCorner(*w1->GetShell(), p, q, JointApproachDistance()))
                return false;
            // The corner must lie at the very ends the joint was made for. With EndIndex0 at 1, a
            // wall that now touches with its start fails the check.
            if (!IsTrapezoidPointAtEnd(EndIndex0 == 1, p) || !IsTrapezoidPointAtEnd(EndIndex1 == 1, q))
                return false;
        }
    }
    else if (!HasBothShells() || GetShellObject(0) == GetShellObject(1))
        return false;
    return !IsBlocked(JointCode);
}

// --- TrelWallCrossJoint ---------------------------------------------------------------

void TrelWallCrossJoint::Initialize()
{
    TrelWallJoint::Initialize();
    // Stays false unless the reader finds both TX gaps; Loaded then copies the ordinary gaps
    // instead.
    TXGapsRead = false;
    DeliveryPriority = 30;
    Side = 0;
    InterlockFlag = true;
    AbutEndIndex = 0;
    TXGap0 = TXGap1 = 0;
}

void TrelWallCrossJoint::AssignFrom(TwObject* source)
{
    TrelWallJoint::AssignFrom(source);
    if (auto* joint = dynamic_cast<TrelWallCrossJoint*>(source))
    {
        AbutEndIndex = joint->AbutEndIndex;
        InterlockFlag = joint->InterlockFlag;
        Side = joint->Side;
        TXGap0 = joint->TXGap0;
        TXGap1 = joint->TXGap1;
    }
}

bool TrelWallCrossJoint::IsTShaped() const
{
    return IsTShapedCode(JointCode);
}

bool TrelWallCrossJoint::IsXShaped() const
{
    return IsXShapedCode(JointCode);
}

std::vector<int> TrelWallCrossJoint::GetJointCodes()
{
    // A code that is not X shaped, an undetermined one included, is offered the T codes.
    if (IsXShaped())
        return {7, 8, 15, 16};
    return {5, 6, 13, 14};
}

TObject* TrelWallCrossJoint::GetEndPartner(TObject* shell, int& end)
{
    end = -1;
    // In a T, wall 1 is the stem and wall 0 the bar, so wall 1 alone has a partner at one of its
    // ends. At a crossing no end is involved.
    if (IsTShaped() && shell && shell == GetShellObject(1) && GetShellObject(0))
    {
        end = AbutEndIndex;
        return GetShellObject(0);
    }
    return nullptr;
}

// The counterpart of GetEndPartner: wall 0 is met along its length in a T and in an X, wall 1 in
// an X alone.
TObject* TrelWallCrossJoint::GetPassingPartner(TObject* shell)
{
    TObject *a = GetShellObject(0), *b = GetShellObject(1);
    if (shell && shell == a)
        return b;
    if (shell && shell == b && IsXShaped())
        return a;
    return nullptr;
}

int TrelWallCrossJoint::GetCrossingRole(TObject* a, TObject* b)
{
    TObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    if ((a == w0 && b == w1) || a == w1 || b == w0)
    {
        if (!IsTShaped())
            return 3;
        if (a == w0)
            return 1;
        if (b == w0)
            return 2;
    }
    return 0;
}

int TrelWallCrossJoint::ClassifyContact()
{
    TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    // 9 lies outside the contacts 4 to 8 that the callers test for, so it reads as none of them.
    if (!w0 || !w1 || !w0->GetShell() || !w1->GetShell())
        return 9;
    return w0->GetShell()->ClassifyConnection(*w1->GetShell(), JointApproachDistance());
}

// Brings walls and code into line with the present contact: 8 is a crossing, 4 and 5 mean that an
// end of wall 0 meets wall 1, 6 and 7 that an end of wall 1 meets wall 0. Afterwards a T has its
// stem as wall 1, which GetEndPartner and the recipe rely on. It may exchange the walls, so shell
// pointers fetched earlier can be in the wrong order.
void TrelWallCrossJoint::NormalizeRoles()
{
    if (!HasBothShells())
        return;
    const int c = ClassifyContact();
    int code = JointCode;
    if (c == 8)
    {
        static constexpr std::pair<int, int> kToX[] = {{5, 7}, {6, 8}, {13, 15}, {14, 16}};
        for (auto [t, x] : kToX)
            if (code == t)
                code = x;
    }
    else if (c == 4 || c == 5)
    {
        // Exchanging the walls mirrors the code, and an X code becomes a T code on the way. Code 7
        // cuts wall 0 back; that wall is wall 1 afterwards, so the code becomes 6. The gaps are
        // swapped so that they stay with their walls.
        if (code == 5 || code == 7)
            code = 6;
        else if (code == 6 || code == 8)
            code = 5;
        else if (code == 13 || code == 15)
            code = 14;
        else if (code == 14 || code == 16)
            code = 13;
        std::swap(Gap0, Gap1);
        std::swap(TXGap0, TXGap1);
        ExchangeObjects(0, 1);
        // the end of wall 0 that met the other's face is the abutting end
        // of wall 1 now
        AbutEndIndex = c - 4;
    }
    else
    {
        static constexpr std::pair<int, int> kToT[] = {{7, 5}, {8, 6}, {15, 13}, {16, 14}};
        for (auto [x, t] : kToT)
            if (code == x)
                code = t;
        // The end of wall 1 that abuts as the walls stand now: a stem drawn
        // the other way round, or one that crossed the bar before, abuts
        // with another end than it was found with, and the recipe checks
        // and joins that end.
        if (c == 6 || c == 7)
            AbutEndIndex = c - 6;
    }
    // Written directly, because SetJointCode could refuse a blocked code or put default gaps over
    // the swapped ones.
    JointCode = code;
    FreeRecipe();
}

TrelWallJointRecipe* TrelWallCrossJoint::GetRecipe()
{
    const bool had = fRecipe != nullptr;
    // NormalizeRoles frees the recipe, so it runs just when there is none. Calling it each time
    // would throw away the recipe built before.
    if (!had)
        NormalizeRoles();
    TrelWallJointRecipe* recipe = TrelWallJoint::GetRecipe();
    // Handed over on each call, as the TX gaps may have changed since the recipe was built.
    if (auto* cross = dynamic_cast<TrelWallCrossJointRecipe*>(recipe))
        cross->SetTXGaps(TXGap0, TXGap1);
    return recipe;
}

TrelWallCrossJointRecipe* TrelWallCrossJoint::GetCrossRecipe()
{
    return dynamic_cast<TrelWallCrossJointRecipe*>(GetRecipe());
}

void TrelWallCrossJoint::SetJointCode(int code)
{
    // A blocked code is refused without notice, so the old code can still be in place after the
    // call.
    if (IsBlocked(code))
        return;
    Changing(
        [&]
        {
            JointCode = code;
            // the sided T codes carry their side: kept with the code, as a
            // stored joint reads it back
            if (code >= 13 && code <= 16)
            {
                int side = Side;
                JointCodeToStored(code, side);
                Side = side;
            }
            FreeRecipe();
            TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
            // Unless the options keep the gaps, both pairs take the defaults of the new code.
            // Without an options instance the gaps stay.
            if (o && !o->KeepsGapOnKindChange())
            {
                double g0 = 0, g1 = 0;
                GetDefaultGaps(code, g0, g1);
                Gap0 = TXGap0 = g0;
                Gap1 = TXGap1 = g1;
            }
        });
}

void TrelWallCrossJoint::ResetDefaults(TwObject* context)
{
    TrelWallJoint::ResetDefaults(context);
    TXGap0 = TXGap1 = Gap0;
    TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    if (!w0 || !w1 || !w0->GetShell() || !w1->GetShell())
        return;
    const int c = ClassifyContact();
    // a stands for a stem that is wall 0, b for a stem that is wall 1 and x for a crossing. If
    // none holds, plain yields -2, which leaves the code untouched at the end.
    const bool a = c == 4 || c == 5, b = c == 6 || c == 7, x = c == 8;
    const double t0 = w0->GetShell()->GetThickness(), t1 = w1->GetShell()->GetThickness();
    const bool newer0 = IsNewer(w0, w1);
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    const int item = o ? o->GetDefaultCrossRuleIndex() : 0;
    int code = -2;
    // The stem butts against the bar: 5 cuts wall 0 back, 6 cuts wall 1 back.
    auto plain = [&] { code = a ? 5 : b ? 6 : x ? 7 : -2; };
    switch (item)
    {
    case 0:
        // At a crossing the newer wall is cut back, 7 for wall 0 and 8 for wall 1. Equal ages give
        // 8.
        code = a ? 5 : b ? 6 : x ? (newer0 ? 7 : 8) : -2;
        break;
    case 1:
        // The thinner wall is cut back. With t0 at 0.365 and t1 at 0.24 that is wall 1, code 6 at
        // a T and 8 at a crossing. Differences within 0.0001 count as equal and go by the contact.
        if (t1 + 0.0001 < t0)
            code = x ? 8 : 6;
        else if (t1 - 0.0001 > t0)
            code = x ? 7 : 5;
        else
            plain();
        break;
    case 2:
        // The reverse of the case above: here 0.365 against 0.24 cuts the thicker wall 0 back,
        // with code 5 or 7.
        if (t0 + 0.0001 < t1)
            code = x ? 8 : 6;
        else if (t0 - 0.0001 > t1)
            code = x ? 7 : 5;
        else
            plain();
        break;
    default:
        // Interlocked: the bar gets the first layer in a T whichever wall it is. NormalizeRoles
        // turns the 14 of a stem that is wall 0 into 13 when it exchanges the walls. At a crossing
        // the newer wall takes the second layer.
        code = a ? 14 : b ? 13 : x ? (newer0 ? 16 : 15) : -2;
        break;
    }
    if (code != -2)
        SetJointCode(code);
}

bool TrelWallCrossJoint::Check()
{
    if (!GlobalLocksTaken())
    {
        TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
        if (!w0 || !w1 || w0 == w1 || !w0->GetShell() || !w1->GetShell())
            return false;
        // the corners, the pair's key and copies read both shells
        PrefetchShells(*w0->GetShell(), *w1->GetShell());
        if (LevelsApart(w0, w1))
            return false;
        // The order of the walls has to be settled before the recipe is asked about the contact.
        NormalizeRoles();
        if (!Fixed)
        {
            int p = -1, q = -1;
            // The walls are fetched anew, since w0 and w1 may have changed places in
            // NormalizeRoles. A common corner makes the pair a case for the end joint, so this one
            // no longer holds.
            if (GetShellObject(0)->GetShell()->FindCommonCorner(*GetShellObject(1)->GetShell(), p, q,
                                                                JointApproachDistance()))
                return false;
        }
        TrelWallCrossJointRecipe* recipe = GetCrossRecipe();
        if (!recipe)
            return false;
        if (!Fixed && !recipe->CheckContact())
            return false;
    }
    else if (!HasBothShells() || GetShellObject(0) == GetShellObject(1))
        return false;
    return !IsBlocked(JointCode);
}

void TrelWallCrossJoint::AdoptFrom(TrelRule* rule)
{
    auto* joint = dynamic_cast<TrelWallJoint*>(rule);
    if (!joint || joint == this)
        return;
    TObject *a = AdjacentObject(0), *b = AdjacentObject(1);
    TObject *c = joint->AdjacentObject(0), *d = joint->AdjacentObject(1);
    if (!a || !b || !c || !d)
        return;
    const bool same = a == c && b == d;
    const bool crossed = a == d && b == c;
    const int own = JointCode;
    // Unlike IsTShapedCode and IsXShapedCode, these two leave out the interlocks, so a joint with
    // a code from 13 to 16 keeps it whatever it adopts.
    const bool ownT = own == 3 || own == 5 || own == 6;
    const bool ownX = own == 4 || own == 7 || own == 8;
    if (auto* end = dynamic_cast<TrelWallEndJoint*>(joint))
    {
        if (!same && !crossed)
            return;
        // An end joint passes on code 0, a butt whose cut wall is told by Side, and code 2. These
        // are the forms AdoptCrossCode leaves behind; other end codes are ignored.
        const int e = end->JointCode;
        if (e == 0)
        {
            const bool first = same ? end->Side != 0 : end->Side == 1;
            if (ownT)
                SetJointCode(first ? 5 : 6);
            else if (ownX)
                SetJointCode(same ? (first ? 7 : 8) : (first ? 8 : 7));
        }
        else if (e == 2)
        {
            // With the walls in reverse order the side is mirrored, 0 to 1 and anything else to 0.
            Side = same ? end->Side : (end->Side == 0 ? 1 : 0);
            if (ownT)
                SetJointCode(3);
            else if (ownX)
                SetJointCode(4);
        }
    }
    else if (auto* cross = dynamic_cast<TrelWallCrossJoint*>(joint))
    {
        if (!crossed)
            return;
        const int k = cross->JointCode;
        // Interlock codes are not taken over from another cross joint.
        if (k < 3 || k > 8)
            return;
        const bool firstButt = k == 5 || k == 7, secondButt = k == 6 || k == 8;
        if (ownT)
            SetJointCode(firstButt ? 5 : secondButt ? 6 : 3);
        else if (ownX)
            SetJointCode(firstButt ? 7 : secondButt ? 8 : 4);
        Side = cross->Side;
    }
}

void TrelWallCrossJoint::RestoreMemento()
{
    RestoreFrom(*this,
                [this](const TrelConnectionMemento& m)
                {
                    TXGap0 = m.FirstOffset;
                    TXGap1 = m.SecondOffset;
                    // A memento's kind does not tell a T from an X, so the present code decides:
                    // kind 1 becomes 8 at a crossing and 6 otherwise. Kind 2, the mitre, has no
                    // case here and leaves the code as it is.
                    const bool x = IsXShaped();
                    switch (m.Kind)
                    {
                    case 0:
                        SetJointCode(x ? 7 : 5);
                        break;
                    case 1:
                        SetJointCode(x ? 8 : 6);
                        break;
                    case 3:
                        SetJointCode(x ? 15 : 13);
                        break;
                    case 4:
                        SetJointCode(x ? 16 : 14);
                        break;
                    default:
                        break;
                    }
                });
}

bool TrelWallCrossJoint::JoinsAtStart(TObject* shell)
{
    // Wall 1 alone can abut, and its recipe knows at which end. Asking may build the recipe first.
    if (shell && shell == GetShellObject(1))
        if (TrelWallCrossJointRecipe* recipe = GetCrossRecipe())
            return recipe->JoinsAbuttingAtStart();
    return false;
}

bool TrelWallCrossJoint::JoinsAtEnd(TObject* shell)
{
    if (shell && shell == GetShellObject(1))
        if (TrelWallCrossJointRecipe* recipe = GetCrossRecipe())
            return recipe->JoinsAbuttingAtEnd();
    return false;
}

// --- finders ----------------------------------------------------------------------------

std::unique_ptr<TrelRule> TrelWallEndJointFinder::Find(TObject* first, TObject* second)
{
    if (!dynamic_cast<TmodShellObject*>(first) || !dynamic_cast<TmodShellObject*>(second) || first == second)
        return nullptr;
    return CreateRuleFor(first, second);
}

std::unique_ptr<TrelRule> TrelWallEndJointFinder::CreateRuleFor(TObject* a, TObject* b)
{
    if (TrelWallConnector::LevelsApart(a, b))
        return nullptr;
    TgeoShell2D *sa = ShellOf(a), *sb = ShellOf(b);
    if (!sa || !sb || !IsJoinable(*sa, *sb))
        return nullptr;
    int p = -1, q = -1;
    if (!sa->FindCommonCorner(*sb, p, q, JointApproachDistance()))
        return nullptr;
    auto joint = wCreate<TrelWallEndJoint>();
    // SetShells looks for the corner again with its own tolerance of 0.0005. If it finds none
    // there, the new joint is dropped and no rule results.
    if (!joint->SetShells(static_cast<TwObject*>(dynamic_cast<TmodShellObject*>(a)),
                          static_cast<TwObject*>(dynamic_cast<TmodShellObject*>(b))))
        return nullptr;
    return joint;
}

std::unique_ptr<TrelRule> TrelShellEndJointFinder::CreateRuleFor(TObject* a, TObject* b)
{
    std::unique_ptr<TrelRule> rule = TrelWallEndJointFinder::CreateRuleFor(a, b);
    // Sets the interlock straight away, so ResetDefaults finds a code and does not apply the end
    // rule of the options.
    if (auto* joint = dynamic_cast<TrelWallEndJoint*>(rule.get()))
        joint->JointCode = 11;
    return rule;
}

std::unique_ptr<TrelRule> TrelWallCrossJointFinder::Find(TObject* first, TObject* second)
{
    if (!dynamic_cast<TmodShellObject*>(first) || !dynamic_cast<TmodShellObject*>(second) || first == second)
        return nullptr;
    return CreateRuleFor(first, second);
}

std::unique_ptr<TrelRule> TrelWallCrossJointFinder::CreateRuleFor(TObject* a, TObject* b)
{
    if (TrelWallConnector::LevelsApart(a, b))
        return nullptr;
    auto* oa = dynamic_cast<TmodShellObject*>(a);
    auto* ob = dynamic_cast<TmodShellObject*>(b);
    TgeoShell2D *sa = ShellOf(a), *sb = ShellOf(b);
    if (!oa || !ob || !sa || !sb || !IsJoinable(*sa, *sb))
        return nullptr;
    const double tol = JointApproachDistance();
    int p = -1;
    bool farFaces = false;
    auto joint = wCreate<TrelWallCrossJoint>();
    // A corner of a on the faces of b makes a the stem, so b is passed as wall 0. The second test
    // covers the opposite case, where the order stays.
    if (sa->FindCornerOnFaces(*sb, p, tol, farFaces))
        joint->SetShells(ob, oa);
    else if (sb->FindCornerOnFaces(*sa, p, tol, farFaces))
        joint->SetShells(oa, ob);
    else if (sa->FacesCross(*sb, 0.0005))
    {
        joint->SetShells(oa, ob);
        joint->JointCode = 15;
        // No end abuts at a crossing, hence -1, which the reader accepts as well.
        joint->AbutEndIndex = -1;
        return joint;
    }
    else
        return nullptr;
    joint->JointCode = TeeCode(farFaces);
    // p is a corner of the stem, now wall 1, so its side gives the abutting end.
    joint->AbutEndIndex = GetTrapezoidPointSide(p);
    return joint;
}

// --- records ----------------------------------------------------------------------------

TrelWallEndJointReader::TrelWallEndJointReader()
    : TrelWallJointReader(TrelWallEndJoint::StaticClass(), "REL_WALL_END_JOINT", 1, 0)
{
}

bool TrelWallEndJointReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joint = static_cast<TrelWallEndJoint*>(object);
    switch (block.GetTag())
    {
    case kJointCodeTag:
        return block.ReadInteger(joint->Side);
    // At this level the tag carries the two end indices, first that of wall 0, in the order the
    // writer puts them.
    case kJointGapTag:
    {
        int32_t e0 = 0, e1 = 0;
        if (!block.ReadInteger(e0))
            return false;
        // end indices name an end: anything else reads as the start
        joint->EndIndex0 = e0 == 1 ? 1 : 0;
        if (!block.ReadInteger(e1))
            return false;
        joint->EndIndex1 = e1 == 1 ? 1 : 0;
        return true;
    }
    default:
        return false;
    }
}

void TrelWallEndJointReader::Loaded(TObject* object)
{
    TrelWallJointReader::Loaded(object);
    auto* joint = static_cast<TrelWallEndJoint*>(object);
    // Until here JointCode holds the stored kind. Kind and side are joined once both have been
    // read: kind 2 with side 1 becomes code 12.
    joint->JointCode = JointCodeFromStored(joint->JointCode, joint->Side);
    joint->FreeRecipe();
}

TrelWallEndJointWriter::TrelWallEndJointWriter()
    : TrelWallJointWriter(TrelWallEndJoint::StaticClass(), "REL_WALL_END_JOINT", 1, 0)
{
}

void TrelWallEndJointWriter::Write(TObject* object)
{
    auto* joint = static_cast<TrelWallEndJoint*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // A copy, so that saving leaves the joint unchanged. Code 10 writes side 1, while code 1
    // writes the joint's own Side. The returned kind is not written at this level.
    int side = joint->Side;
    JointCodeToStored(joint->JointCode, side);
    w.WriteInteger(kJointCodeTag, side, x);
    w.WriteInteger(kJointGapTag, joint->EndIndex0, x);
    w.WriteInteger(kJointGapTag, joint->EndIndex1, x);
}

// Used by the cross joint's reader and writer alike; a changed value would no longer match plan
// files already stored.
constexpr uint32_t kCrossFlagTag = 0x10000012;
constexpr uint32_t kCrossGapTag = 0x10000001;

TrelWallCrossJointReader::TrelWallCrossJointReader()
    : TrelWallJointReader(TrelWallCrossJoint::StaticClass(), "REL_WALL_CROSS_JOINT", 1, 0)
{
}

bool TrelWallCrossJointReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joint = static_cast<TrelWallCrossJoint*>(object);
    switch (block.GetTag())
    {
    case kJointCodeTag:
    {
        int32_t side = 0, abut = 0;
        if (!block.ReadInteger(side))
            return false;
        joint->Side = side;
        if (!block.ReadInteger(abut))
            return false;
        // the end of wall 1 that abuts: start, end, or -1 for a crossing
        joint->AbutEndIndex = abut == 1 ? 1 : abut == -1 ? -1 : 0;
        return true;
    }
    case kCrossFlagTag:
        return block.ReadBoolean(joint->InterlockFlag);
    case kCrossGapTag:
    {
        // Read into locals, so the joint's TX gaps are touched only when both numbers were there.
        double g0 = 0, g1 = 0;
        joint->TXGapsRead = block.ReadDouble(g0) && block.ReadDouble(g1);
        if (joint->TXGapsRead)
        {
            // as the joint gaps: no number, or wider than any joint's, reads as none
            joint->TXGap0 = IsSaneGap(g0) ? g0 : 0;
            joint->TXGap1 = IsSaneGap(g1) ? g1 : 0;
        }
        return joint->TXGapsRead;
    }
    default:
        return false;
    }
}

void TrelWallCrossJointReader::Loaded(TObject* object)
{
    TrelWallJointReader::Loaded(object);
    auto* joint = static_cast<TrelWallCrossJoint*>(object);
    joint->JointCode = JointCodeFromStored(joint->JointCode, joint->Side);
    // Without TX gaps in the record, the ordinary gaps serve for them as well.
    if (!joint->TXGapsRead)
    {
        joint->TXGap0 = joint->Gap0;
        joint->TXGap1 = joint->Gap1;
    }
    joint->FreeRecipe();
}

TrelWallCrossJointWriter::TrelWallCrossJointWriter()
    : TrelWallJointWriter(TrelWallCrossJoint::StaticClass(), "REL_WALL_CROSS_JOINT", 1, 0)
{
}

void TrelWallCrossJointWriter::Write(TObject* object)
{
    auto* joint = static_cast<TrelWallCrossJoint*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    int side = joint->Side;
    // The T and X interlocks take their side from the code, 15 giving 0 and 16 giving 1. Other
    // codes write Side as it stands.
    if (joint->JointCode >= 13 && joint->JointCode <= 16)
        JointCodeToStored(joint->JointCode, side);
    w.WriteInteger(kJointCodeTag, side, x);
    w.WriteInteger(kJointCodeTag, joint->AbutEndIndex, x);
    w.WriteBoolean(kCrossFlagTag, joint->InterlockFlag, x);
    w.WriteDouble(kCrossGapTag, joint->TXGap0, x);
    w.WriteDouble(kCrossGapTag, joint->TXGap1, x);
}

void RegisterWallJoints(TspFilerHierarchy& hierarchy)
{
    TwClassFactories::Register<TrelWallEndJoint>();
    TwClassFactories::Register<TrelWallCrossJoint>();
    TrelRuleFinders& finders = TrelRuleFinders::Instance();
    const TClassInfo& wall = TWall::StaticClass();
    const TClassInfo& shell = TmodShell2D::StaticClass();
    // Pairs of walls and mixed pairs share the same finders. Two plain shells get finders of their
    // own, whose end joints begin interlocked.
    finders.Register(std::make_unique<TrelWallEndJointFinder>(wall, wall, 20));
    finders.Register(std::make_unique<TrelWallCrossJointFinder>(wall, wall, 30));
    finders.Register(std::make_unique<TrelWallEndJointFinder>(wall, shell, 20));
    finders.Register(std::make_unique<TrelWallCrossJointFinder>(wall, shell, 30));
    finders.Register(std::make_unique<TrelShellEndJointFinder>(shell, shell, 20));
    finders.Register(std::make_unique<TrelShellCrossJointFinder>(shell, shell, 30));
    hierarchy.RegisterReader(std::make_unique<TrelWallJointReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelWallJointWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelWallEndJointReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelWallEndJointWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelWallCrossJointReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelWallCrossJointWriter>());
}

} // namespace sy
