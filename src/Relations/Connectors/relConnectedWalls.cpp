/*
 * Works out how two walls meet and names the joint by a small number, 26 standing for none found.
 * The constructor classifies the meeting of the two shells once and keeps it in fMeetingType, from
 * which the choice of interlock and the tests of ends against faces then start. Joint detection
 * asks for interlocks first, then a shared end, then the face tests that fit the meeting type. The
 * end offsets are found separately, from corners and faces of the shells and not from the meeting
 * type. Objects are reached through interface casts, so a side lacking a shell, level or interlock
 * list yields null and the tests treat it as no match.
 */
#include "Relations/Connectors/relConnectedWalls.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoClearance2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Model/modWallProvider.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relOptions.h"
#include "Utils/Rules/utlFunctions.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
constexpr double kConnectedWallsTol = 1e-6;

// The signed distance of a point from a line in normal form.
double SignedDistance(const TgeoLine2D& line, const TgeoPoint2D& p)
{
    // The sign tells on which side of the line the point lies, seen along the line's own normal,
    // so swapping line and point source can change it.
    double nx = 0, ny = 0, d = 0;
    line.GetNormalForm(nx, ny, d);
    return nx * p.X + ny * p.Y - d;
}
} // namespace

TgeoLevel* TrelWall::GetLevel() const
{
    auto* bearer = dynamic_cast<IgeoLevelBearing*>(GetObject());
    return bearer ? bearer->GetLevel() : nullptr;
}

ImodShellObject* TrelWall::GetShellObject() const
{
    return dynamic_cast<ImodShellObject*>(GetObject());
}

TgeoShell2D* TrelWall::GetShell() const
{
    ImodShellObject* o = GetShellObject();
    return o ? o->GetShell() : nullptr;
}

TgeoInterlockList2D* TrelWall::GetInterlocks() const
{
    ImodShellObject* o = GetShellObject();
    return o ? o->GetInterlocks() : nullptr;
}

TWall* TrelWall::GetWall() const
{
    auto* provider = dynamic_cast<IsyWallProvider*>(GetObject());
    return provider ? provider->GetWall() : nullptr;
}

namespace
{
// Whether a segment's courses take part in an interlock: the rule query
// decides when it answers a boolean; else layers do, and every role that
// displaces material and is a material body.
bool IsInterlockVoiding(TsgmSegment& segment)
{
    bool value = false;
    if (GetRuleBoolean(EvaluateRuleProperty(segment, "is-interlock-voiding"), value))
        return value;
    TsgmRole* role = segment.GetRole();
    if (!role)
        return false;
    return dynamic_cast<TsgmLayer*>(role) || (role->IsDisplacing() && role->IsMaterialBody());
}
} // namespace

// Returns absolute height bands: the level's height plus each segment's or layer's own. Segments
// that void interlocks come first, and the wall's layer list is asked when no segment gave a band.
// Without a wall or shell the list is empty, not null, so callers may use it unchecked.
std::unique_ptr<TgeoIntervallList2D> TrelWall::GetInterlockHeights(TgeoInterlock2D* interlock) const
{
    auto heights = std::make_unique<TgeoIntervallList2D>();
    TWall* wall = GetWall();
    TgeoShell2D* shell = GetShell();
    if (!wall || !shell)
        return heights;
    // This wide span stays in force when there is no interlock or its face extents cannot be read;
    // a segment must then reach past both ends to count, which in practice leaves the choice to
    // the layers.
    double from = -10000, to = 10000;
    if (interlock)
    {
        double a = 0, b = 0, c = 0, d = 0;
        if (interlock->GetFaceExtents(a, b, c, d))
        {
            from = std::min({a, b, c, d});
            to = std::max({a, b, c, d});
        }
    }
    TgeoLevel* level = GetLevel();
    const double base = level ? level->GetAbsoluteHeight() : 0.0;
    auto* reference = dynamic_cast<TrelWallReference*>(GetObject());
    if (TwObjectList* children = wall->ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
        {
            auto* segment = dynamic_cast<TsgmSegment*>(children->GetItem(i));
            if (!segment || !segment->GetRole() || !IsInterlockVoiding(*segment))
                continue;
            auto box = segment->GetRole()->GetBoundingBox();
            // a reference carries the wall's elevation over to its own place
            if (box && reference)
                box = reference->MapElevationBox(*box);
            if (!box || !std::isfinite(box->MinX) || !std::isfinite(box->MaxX) || !std::isfinite(box->MinY) ||
                !std::isfinite(box->MaxY))
                continue;
            // The segment must cover the interlock's whole extent, give or take 0.005. For an
            // extent of 0 to 0.3, a box from 0.004 to 0.297 still counts (-0.001 < 0 and 0.302 >
            // 0.3), while one starting at 0.01 does not.
            if (box->MinX - 0.005 < from && box->MaxX + 0.005 > to)
                heights->Add(base + box->MinY, base + box->MaxY, 1e-6);
        }
    if (!heights->IsEmpty())
        return heights;
    TWallLayerList& layers = wall->GetLayers();
    if (!interlock)
        return layers.GetLayerIntervals(base);
    // Modes 0 and 1 take the two alternating sets of layers; with another mode the list goes back
    // empty.
    if (interlock->Mode == 0 || interlock->Mode == 1)
        return layers.GetAlternateIntervals(interlock->Mode == 0, base);
    return heights;
}

TrelConnectedWalls::TrelConnectedWalls(TObject* first, TObject* second, double approachDistance)
    : fApproachDistance(approachDistance), fFirst(first), fSecond(second)
{
    TgeoShell2D *a = GetShell(0), *b = GetShell(1);
    double b0 = 0, t0 = 0, b1 = 0, t1 = 0;
    if (!a || !b || !HeightRange(0, b0, t0) || !HeightRange(1, b1, t1))
        return;
    // Ranges that merely touch are still classified: walls from 0 to 2.5 and from 2.5 to 5 leave a
    // gap of 0, but a second wall starting at 2.6 returns here and fMeetingType keeps its initial
    // value.
    if (b1 - t0 > 0.0001 || b0 - t1 > 0.0001)
        return;
    fMeetingType = a->ClassifyConnection(*b, approachDistance);
}

bool TrelConnectedWalls::HeightRange(int side, double& bottom, double& top) const
{
    TgeoLevel* level = GetLevel(side);
    TgeoShell2D* shell = GetShell(side);
    if (!level || !shell)
        return false;
    bottom = level->GetAbsoluteHeight();
    top = bottom + shell->GetHeight();
    return true;
}

// A side without a height range counts as apart, so callers need no test of their own for it. An
// overlap smaller than the approach distance counts as apart too: 0 to 2.5 against 2.4 to 5
// overlaps by 0.1, which is apart for a distance of 0.2.
bool TrelConnectedWalls::IsVerticallyApart() const
{
    double b0 = 0, t0 = 0, b1 = 0, t1 = 0;
    if (!HeightRange(0, b0, t0) || !HeightRange(1, b1, t1))
        return true;
    const double overlap = std::max(std::min(t0, t1) - std::max(b0, b1), 0.0);
    return overlap < fApproachDistance;
}

bool TrelConnectedWalls::IsCrossingClear() const
{
    TgeoShell2D *a = GetShell(0), *b = GetShell(1);
    if (!a || !b || IsVerticallyApart())
        return true;
    double minDistance = 0;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        minDistance = o->GetMinCollisionDistance();
    return PolygonsKeepClear(a->GetFaces().GetOutline(), b->GetFaces().GetOutline(), kConnectedWallsTol, 0.0,
                             minDistance);
}

// The code packs two choices: its remainder by 2 is the side, its half picks start, end, left face
// or right face. Code 5 is thus the left face of side 1, and code 2 the end line of side 0. The
// callers below build their codes by the same scheme, so both must change together.
std::unique_ptr<TgeoLine2D> TrelConnectedWalls::GetLine(int code) const
{
    TgeoShell2D* shell = GetShell(code % 2);
    if (!shell)
        return nullptr;
    switch (code)
    {
    case 0:
    case 1:
        return shell->GetStartLine(true);
    case 2:
    case 3:
        return shell->GetEndLine(true);
    case 4:
    case 5:
        return shell->GetLeftFaceLine(true);
    case 6:
    case 7:
        return shell->GetRightFaceLine(true);
    default:
        return nullptr;
    }
}

bool TrelConnectedWalls::GetParallelDistance(int a, int b, double& distance) const
{
    auto la = GetLine(a), lb = GetLine(b);
    if (!la || !lb || !la->IsParallel(*lb, kConnectedWallsTol))
        return false;
    // Since the lines are parallel, one point of the second stands for all of it. The sign follows
    // the normal of line a, so the order of the codes matters; on false the distance is left as it
    // was.
    distance = SignedDistance(*la, lb->P1);
    return true;
}

TgeoInterlock2D* TrelConnectedWalls::GetMeetingInterlock(int side) const
{
    // the meeting end per shell meeting type: 0 start, 1 end, -1 passed
    static constexpr int kFirst[] = {0, 0, 1, 1, 0, 1, -1, -1, -1};
    // Read together, the tables give the end of each side for one type: type 1 is the first's
    // start at the second's end, type 4 the first's start against a second wall that passes by.
    // The check below keeps the index within their nine entries.
    static constexpr int kSecond[] = {0, 1, 0, 1, -1, -1, 0, 1, -1};
    if (fMeetingType > 8)
        return nullptr;
    TgeoInterlockList2D* list = GetInterlocks(side);
    TgeoShell2D* other = GetShell(1 - side);
    if (!list || !other)
        return nullptr;
    const int end = side == 0 ? kFirst[fMeetingType] : kSecond[fMeetingType];
    if (end == 0)
        return list->GetStartInterlock();
    if (end == 1)
        return list->GetEndInterlock();
    // A wall that is passed has no meeting end, so the interlock is looked up by the stretch the
    // other shell covers.
    return list->FindCovering(*other, 0.005);
}

// 26 lets DetectJoint go on to its geometric tests, whereas 16, given when an interlock does not
// match the bands of the other side, ends the detection there.
uint8_t TrelConnectedWalls::DetectInterlockJoint() const
{
    TgeoInterlock2D* i0 = GetMeetingInterlock(0);
    TgeoInterlock2D* i1 = GetMeetingInterlock(1);
    TgeoShell2D *s0 = GetShell(0), *s1 = GetShell(1);
    // (neither side interlocked: the heights are not asked)
    if (!s0 || !s1 || (!i0 && !i1))
        return 26;
    // A side without a meeting interlock offers all its layers: a toothing
    // of the other side must fit its courses. Those are kept apart: merged
    // into one band, as the heights of an interlock are, they would leave
    // no course for any toothing to fit.
    auto h0 = GetInterlockHeights(0, i0);
    auto h1 = GetInterlockHeights(1, i1);
    if (i0)
        h0->Compact(1e-6);
    if (i1)
        h1->Compact(1e-6);
    // Both lambdas dereference their interlock, so each may be called only after that side's
    // interlock is known to exist.
    auto fits0 = [&] { return i0->MatchesBands(*s1, *h0, 0.005, *h1); };
    auto fits1 = [&] { return i1->MatchesBands(*s0, *h1, 0.005, *h0); };
    // an inner interlock reads as parity -1
    auto parity = [](const TgeoInterlock2D* i) { return i->IsInner() ? -1 : i->Mode; };
    auto byParity = [](int p, uint8_t zero, uint8_t one, uint8_t other) -> uint8_t
    { return p == 0 ? zero : p == 1 ? one : other; };
    if (i0)
    {
        if (!fits0())
            return 16;
        // An inner interlock on the first side gives 0 when the second has none; otherwise the
        // second decides: 7 for mode 0, 8 for mode 1, 9 for an inner one or another mode.
        if (i0->IsInner())
        {
            if (!i1)
                return 0;
            return byParity(parity(i1), 7, 8, 9);
        }
        if (i1 && !fits1())
            return 16;
        // Two outer interlocks give 3 or 4 by the first's mode; with the second inner or absent it
        // is 5 or 6.
        if (i1 && !i1->IsInner())
            return parity(i0) == 0 ? 3 : 4;
        return parity(i0) == 0 ? 5 : 6;
    }
    if (i1)
    {
        if (!fits1())
            return 16;
        return byParity(parity(i1), 7, 8, 1);
    }
    return 26;
}

uint8_t TrelConnectedWalls::DetectJoint() const
{
    if (fMeetingType == 9)
        return 26;
    const uint8_t interlocked = DetectInterlockJoint();
    if (interlocked != 26)
        return interlocked;
    TgeoShell2D *a = GetShell(0), *b = GetShell(1);
    const double tol = fApproachDistance;
    int e0 = 0, e1 = 0;
    // A shared end outranks the face tests below. The end numbers it fills in are not used here.
    if (a->SharesEndWith(*b, e0, e1, tol))
        return 2;
    // In the cases below 0 means that the first wall's end lies on a face of the second, and 1 the
    // reverse. For types 0 to 3 both walls meet with an end, so the first is tried before the
    // second, and 0 wins where both would hold.
    switch (fMeetingType)
    {
    case 0:
        if (a->StartMeetsFace(*b, tol))
            return 0;
        return b->StartMeetsFace(*a, tol) ? 1 : 26;
    case 1:
        if (a->StartMeetsFace(*b, tol))
            return 0;
        return b->EndMeetsFace(*a, tol) ? 1 : 26;
    case 2:
        if (a->EndMeetsFace(*b, tol))
            return 0;
        return b->StartMeetsFace(*a, tol) ? 1 : 26;
    case 3:
        if (a->EndMeetsFace(*b, tol))
            return 0;
        return b->EndMeetsFace(*a, tol) ? 1 : 26;
    case 4:
    case 5:
        // Types 4 and 5 differ in the first wall's end, start or end, which the flag passes on; 6
        // and 7 do the same for the second wall.
        return b->FaceLiesOnEndOf(*a, fMeetingType == 5, tol) ? 0 : 26;
    case 6:
    case 7:
        return a->FaceLiesOnEndOf(*b, fMeetingType == 7, tol) ? 1 : 26;
    case 8:
        return IsCrossingClear() ? 26 : 24;
    default:
        return 26;
    }
}

int TrelConnectedWalls::GetCornerPairing(int p, int q)
{
    // The step from p to q, counted modulo 4, sets the result: one step gives 9, three give 3, and
    // none or two give 0 or 1 depending on p. Swapping p and q therefore exchanges 3 and 9 and
    // leaves 0 and 1 alone.
    static constexpr int kTable[4][4] = {{0, 9, 1, 3}, {3, 1, 9, 0}, {1, 3, 0, 9}, {9, 0, 3, 1}};
    if (p < 0 || p > 3 || q < 0 || q > 3)
        return 26;
    return kTable[p][q];
}

// Read d1 and d2 only when the result is not 26, as a failed attempt may already have written to
// them. A shared corner is tried first, then a corner of one shell on the other's faces, and last
// crossing faces, which give 3 with both offsets 0.
uint8_t TrelConnectedWalls::DetectEndOffsets(double& d1, double& d2) const
{
    d1 = d2 = 0;
    if (IsVerticallyApart())
        return 26;
    TgeoShell2D *a = GetShell(0), *b = GetShell(1);
    if (!a || !b)
        return 26;
    // end-line and face codes of a side for a trapezoid point
    auto endLine = [](int side, int point) { return (GetTrapezoidPointSide(point) == 0 ? 0 : 2) + side; };
    // Points 2 and 3 belong to the right face, the others to the left: point 2 of side 1 gives 7,
    // a code for GetLine.
    auto face = [](int side, int point) { return (point == 2 || point == 3 ? 6 : 4) + side; };
    int p = -1, q = -1;
    if (a->FindCommonCorner(*b, p, q, fApproachDistance))
    {
        double d = 0, dummy = 0;
        // Parallel end lines count only while the faces are not parallel, and the distance is
        // shared equally: 0.04 gives 0.02 for each side. The bound of -1e-4 lets a slightly
        // negative distance through as rounding.
        if (GetParallelDistance(endLine(0, p), endLine(1, q), d) && d > -1e-4 &&
            !GetParallelDistance(face(0, p), face(1, q), dummy))
        {
            d1 = d2 = d / 2;
            return 2;
        }
        // Each offset runs from one wall's end line to the other's face, so both pairs have to be
        // parallel for the corner to be accepted.
        const bool has1 = GetParallelDistance(endLine(0, p), face(1, q), d1);
        const bool has2 = GetParallelDistance(endLine(1, q), face(0, p), d2);
        if (has1 && has2 && d1 > -1e-4 && d2 > -1e-4)
        {
            int code = GetCornerPairing(p, q);
            if (code == 26)
                return 26;
            // The table holds for one turning sense of the two axes; for the other the code is
            // mirrored, 0 with 1 and 3 with 9. Points 0 and 1 give 9 from the table and 3 after
            // this step.
            if (a->GetAxis().GetSideComponent(b->GetAxis()) < 1e-6)
            {
                if (code == 0 || code == 1)
                    code = 1 - code;
                else if (code == 3 || code == 9)
                    code = code == 3 ? 9 : 3;
            }
            return static_cast<uint8_t>(code);
        }
        return 26;
    }
    int point = -1, touched = -1, which = 0;
    bool farCross = false;
    if (a->FindCornerOnFacesEx(*b, point, fApproachDistance, farCross, touched))
        which = 0;
    else if (b->FindCornerOnFacesEx(*a, point, fApproachDistance, farCross, touched))
        which = 1;
    else
        return a->FacesCross(*b, fApproachDistance) ? 3 : 26;
    const int other = 1 - which;
    const int lineCode = endLine(which, point);
    // The face belongs to the wall that does not own the corner. With the first wall's corner on
    // the second's face 1, this is 6 + 1 = 7, the right face of side 1.
    const int faceCode = (touched == 1 ? 6 : 4) + other;
    double d = 0;
    if (GetParallelDistance(lineCode, faceCode, d) && d > -1e-4)
    {
        d1 = d2 = d;
        return static_cast<uint8_t>(farCross ? 3 : which);
    }
    return 26;
}

} // namespace sy
