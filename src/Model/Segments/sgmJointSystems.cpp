/*
 * Works out which joints the ends of a brick may carry and keeps the systems that decide it.
 * Outlines are first reduced to a class of free ends. The system's GetCandidates then turns that
 * class, the rotation, the material length and the depth into a list of pairs, most preferred
 * first. Pair searches and diagnostic entries start from that list and hand out clones, while
 * joints asked for by caption or type code are built directly. Systems keep no state per brick;
 * what is shared is the registry, which has to be filled before a lookup can find anything.
 */
#include "Model/Segments/sgmJointSystems.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Material/matMaterials.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// Compares lengths and coordinates, and also the sine in CanTurn. Differences below it count as
// equal, so an edge leaning by less than this is still vertical.
constexpr double kJointSystemsTol = 1e-4;
constexpr double kNormTol = 1e-6;

TSingletonSlot<TsgmJointSystems>& JointSystemsSlot()
{
    // Built on the first call, so the slot is ready whichever registry function runs first.
    static TSingletonSlot<TsgmJointSystems> slot;
    return slot;
}

using JointPtr = std::unique_ptr<TsgmJoint>;

JointPtr Flat()
{
    return std::make_unique<TsgmFlatSide>(false);
}
// Same class as Flat, told apart by the flag that IsMilled reports. GetVisibility of groove and
// tongue depends on that difference.
JointPtr Milled()
{
    return std::make_unique<TsgmFlatSide>(true);
}
JointPtr Groove(double depth)
{
    return std::make_unique<TsgmGroove>(depth);
}
JointPtr Tongue(double depth)
{
    return std::make_unique<TsgmTongue>(depth);
}

// Takes over both joints; a null joint stands for an end that is not free. The pair records the
// system that made it through a mutable pointer, while the candidate queries are const, hence the
// cast.
void Add(TsgmJointList& list, const TsgmJointSystem* system, JointPtr left, JointPtr right)
{
    list.Add(std::make_unique<TsgmJoints>(const_cast<TsgmJointSystem*>(system), std::move(left), std::move(right)));
}

// The width of the box around both outlines.
double CommonWidth(const TgeoPolygon2D& a, const TgeoPolygon2D& b)
{
    double minX = 0, maxX = 0;
    // Marks whether a box has been taken yet. Starting from the zeros instead would pull the
    // origin into the result: a single outline from 100 to 400 is 300 wide, not 400. Outlines from
    // 0 to 300 and from 100 to 500 give 500.
    bool any = false;
    for (const TgeoPolygon2D* p : {&a, &b})
    {
        if (p->IsEmpty())
            continue;
        minX = any ? std::min(minX, p->GetMinX()) : p->GetMinX();
        maxX = any ? std::max(maxX, p->GetMaxX()) : p->GetMaxX();
        any = true;
    }
    return any ? maxX - minX : 0.0;
}

bool IsMilledJoint(const TsgmJoint* joint)
{
    return joint && joint->IsMilled();
}

// Vertical edges up the right side (right) or down the left side (left) of
// the outline's box.
void FindFreeEnds(const TgeoPolygon2D& outline, bool& left, bool& right)
{
    // The direction test relies on the outline running counter-clockwise: up its right side and
    // down its left. For a box of 500 by 240, the edge from (500,0) to (500,240) has dy 240 at the
    // largest X and frees the right end; the edge from (0,240) to (0,0) has dy -240 at the
    // smallest X and frees the left. Both flags are cleared first, so an outline with fewer than
    // three vertices reports no free end.
    left = right = false;
    auto copy = outline.CreateNormalizedCopy(kNormTol);
    const int n = copy->GetCount();
    if (n < 3)
        return;
    const double minX = copy->GetMinX(), maxX = copy->GetMaxX();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = copy->Vertex(i);
        const TgeoPoint2D& b = copy->Vertex(copy->NextIndex(i));
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        if (std::fabs(dx) >= kJointSystemsTol)
            continue;
        // Testing one end point is enough, because the edge is already known to be vertical. A
        // vertical edge set back from the box, as in a step or notch, does not count, but a short
        // piece on the box side does.
        if (dy < -kJointSystemsTol && std::fabs(a.X - minX) < kJointSystemsTol)
            left = true;
        if (dy > kJointSystemsTol && std::fabs(a.X - maxX) < kJointSystemsTol)
            right = true;
    }
}
} // namespace

// --- brick arguments ------------------------------------------------------------------

TsgmJointBrickArgs::TsgmJointBrickArgs() = default;
// The special members are defined here because the header only forward declares TgeoPolygon2D, and
// destroying the owned outlines needs the complete type.
TsgmJointBrickArgs::~TsgmJointBrickArgs() = default;
TsgmJointBrickArgs::TsgmJointBrickArgs(TsgmJointBrickArgs&&) noexcept = default;
TsgmJointBrickArgs& TsgmJointBrickArgs::operator=(TsgmJointBrickArgs&&) noexcept = default;

// Copies the values and keeps no pointer, so a later change to the material needs another call.
// Null resets all four fields; HasMaterial then tells a missing material from one whose values are
// zero.
void TsgmJointBrickArgs::SetMaterial(const TMaterial* material)
{
    HasMaterial = material != nullptr;
    MaterialLength = material ? material->GetLength() : 0.0;
    Depth = material ? material->ProfileDepth : 0.0;
    JointKind = material ? material->ProfileKind : 0;
}

// --- entries --------------------------------------------------------------------------

TsgmJointEntry* TsgmJointEntryList::Adopt(std::unique_ptr<TsgmJointEntry> entry)
{
    if (!fOwning || !entry)
        return nullptr;
    // The raw pointer has to be stored before the move, which leaves entry empty. Both vectors
    // grow together in an owning list: fOwned frees the entries, fItems serves the access by
    // index.
    fItems.push_back(entry.get());
    fOwned.push_back(std::move(entry));
    return fItems.back();
}

// --- base system ----------------------------------------------------------------------

int TsgmJointSystem::ClassifySides(const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan)
{
    // A slanted edge in the plan spoils the end it belongs to, even when the elevation shows a
    // straight vertical side there. Take the plan (0,0), (500,0), (400,115), (0,115): the edge
    // from (500,0) to (400,115) has dx -100 and dy 115, so it rises and marks the right end. With
    // a rectangular elevation the result is 1, only the left end free.
    bool leftSlanted = false, rightSlanted = false;
    {
        auto copy = plan.CreateNormalizedCopy(kNormTol);
        const int n = copy->GetCount();
        for (int i = 0; n >= 2 && i < n; ++i)
        {
            const TgeoPoint2D& a = copy->Vertex(i);
            const TgeoPoint2D& b = copy->Vertex(copy->NextIndex(i));
            const double dx = b.X - a.X, dy = b.Y - a.Y;
            // Vertical edges are square ends and spoil nothing. Edges along the brick pass this
            // test but have almost no dy, so they set neither flag below.
            if (std::fabs(dx) <= kJointSystemsTol)
                continue;
            if (dy < -kJointSystemsTol)
                leftSlanted = true;
            if (dy > kJointSystemsTol)
                rightSlanted = true;
        }
    }
    bool left = false, right = false;
    FindFreeEnds(elevation, left, right);
    left = left && !leftSlanted;
    right = right && !rightSlanted;
    return left && right ? 3 : left ? 1 : right ? 2 : 0;
}

// The numbering differs from ClassifySides: a free left end is 1 there but 3 here, and no free end
// is 0 there but 4 here. Do not pass one result where the other is expected. Missing outlines give
// 5, just like a missing material.
int TsgmJointSystem::ClassifyBrick(const TsgmJointBrickArgs& brick)
{
    if (!brick.HasMaterial || !brick.Elevation || !brick.Plan)
        return 5;
    switch (ClassifySides(*brick.Elevation, *brick.Plan))
    {
    case 0:
        return 4;
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        // Both ends are free, so the length decides: with a material length of 500, a width of 300
        // gives 1 and a width of 500 gives 0.
        return brick.MaterialLength - brick.Width > kJointSystemsTol ? 1 : 0;
    }
}

// Systems that do not override this offer no joint for any code, so CreateJointsForCodes returns
// none for them.
std::unique_ptr<TsgmJoint> TsgmJointSystem::CreateJointForCode(int32_t, int, const TsgmJointBrickArgs&) const
{
    return nullptr;
}

std::unique_ptr<TsgmJointList> TsgmJointSystem::GetCandidates(const TsgmJointBrickArgs& brick) const
{
    // Without both outlines the list is empty. That differs from a brick without free ends, for
    // which the groove and tongue and the profile system list one pair of two null joints.
    if (!brick.Elevation || !brick.Plan)
        return std::make_unique<TsgmJointList>();
    return GetCandidates(*brick.Elevation, *brick.Plan, brick.Rotated, brick.MaterialLength, brick.Depth);
}

// Stores clones of the candidates with weights falling by one: four candidates get 4, 3, 2, 1. If
// the list does not own its entries, Adopt refuses, the new entry is freed with its clones, and
// the result is null.
TsgmJointEntry* TsgmJointSystem::CreateEntry(TsgmJointEntryList& entries, int32_t first, int32_t second,
                                             const TgeoPolygon2D& elevation, const TgeoPolygon2D& plan,
                                             bool rotated, double materialLength, double depth) const
{
    auto entry = std::make_unique<TsgmJointEntry>(first, second);
    auto candidates = GetCandidates(elevation, plan, rotated, materialLength, depth);
    const int n = candidates->Count();
    for (int i = 0; i < n; ++i)
    {
        entry->Candidates.Add(candidates->GetItem(i)->Clone());
        entry->Weights.push_back(static_cast<double>(n - i));
    }
    return entries.Adopt(std::move(entry));
}

int TsgmJointSystem::GetVisibility(const TsgmJointBrickArgs&, const TsgmJoints&) const
{
    return 3;
}

// Captions are compared byte by byte as UTF-8, so case and spelling must match exactly; an unknown
// caption gives none. Without a material the joint is built with depth 0.
std::unique_ptr<TsgmJoint> TsgmJointSystem::CreateJointByCaption(const std::string& caption,
                                                                 const TMaterial* material, int side) const
{
    const double depth = material ? material->ProfileDepth : 0.0;
    if (caption == "Flach")
        return Flat();
    if (caption == "Feder")
        return Tongue(depth);
    if (caption == "Nut")
        return Groove(depth);
    if (caption == "Profil" || caption == "Labyrinth")
        return std::make_unique<TsgmProfile>(side, depth);
    if (caption == "Twinprofil")
        return std::make_unique<TsgmTwin>(side, depth);
    if (caption == "Gefr\xC3\xA4ste Feder")
        return Milled();
    if (caption == "Umgedrehtes Profil")
    {
        auto profile = std::make_unique<TsgmProfile>(side, depth);
        // An inverted profile is an ordinary one with its halves swapped, not a class of its own.
        profile->SwapHalves();
        return profile;
    }
    return nullptr;
}

// Takes over both joints as given and does not check the pair against the candidates.
std::unique_ptr<TsgmJoints> TsgmJointSystem::CreateJoints(std::unique_ptr<TsgmJoint> left,
                                                          std::unique_ptr<TsgmJoint> right)
{
    return std::make_unique<TsgmJoints>(this, std::move(left), std::move(right));
}

std::unique_ptr<TsgmJoints> TsgmJointSystem::CreateJointsForCodes(int32_t leftCode, int32_t rightCode,
                                                                  const TsgmJointBrickArgs& brick) const
{
    // Stays 0 when an outline is missing, so neither joint is created and the result is none.
    // Otherwise a code is looked up only for a free end: with class 1 the right code is ignored.
    int c = 0;
    if (brick.Elevation && brick.Plan)
        c = ClassifySides(*brick.Elevation, *brick.Plan);
    JointPtr left = c == 1 || c == 3 ? CreateJointForCode(leftCode, 0, brick) : nullptr;
    JointPtr right = c == 2 || c == 3 ? CreateJointForCode(rightCode, 1, brick) : nullptr;
    if (!left && !right)
        return nullptr;
    return std::make_unique<TsgmJoints>(const_cast<TsgmJointSystem*>(this), std::move(left), std::move(right));
}

bool TsgmJointSystem::CanMirrorAt(const TgeoLine2D& line) const
{
    return std::fabs(line.P2.X - line.P1.X) < kJointSystemsTol;
}

// The sine is near zero at every multiple of a half turn, so the sign of the cosine is needed to
// refuse 0 and full turns. An angle of pi has cosine -1 and passes; 2 pi has cosine 1 and fails.
bool TsgmJointSystem::CanTurn(double angle) const
{
    return std::fabs(std::sin(angle)) < kJointSystemsTol && std::cos(angle) < 0;
}

// Looks at the one outline alone and ignores slants in the plan, so it can answer true where
// ClassifySides finds no free end.
bool TsgmJointSystem::HasFreeEnd(const TgeoPolygon2D& outline) const
{
    bool left = false, right = false;
    FindFreeEnds(outline, left, right);
    return left || right;
}

std::unique_ptr<TsgmJoints> TsgmJointSystem::Turned(const TsgmJoints& joints, double angle) const
{
    if (!CanTurn(angle))
        return nullptr;
    // Works on a clone, so the caller's pair stays as it was, also when the angle is refused.
    auto clone = joints.Clone();
    clone->Turn();
    return clone;
}

std::unique_ptr<TsgmJoints> TsgmJointSystem::Mirrored(const TgeoLine2D& line, const TsgmJoints& joints) const
{
    if (!CanMirrorAt(line))
        return nullptr;
    auto clone = joints.Clone();
    clone->Mirror();
    return clone;
}

std::unique_ptr<TsgmJoints> TsgmJointSystem::FindPairForRight(const TgeoPolygon2D& elevation,
                                                              const TgeoPolygon2D& plan, bool rotated,
                                                              double materialLength, double depth,
                                                              const TsgmJoint* left,
                                                              const TsgmJoint* right) const
{
    // The exact match needs a full pass of its own; in a single loop an earlier candidate sharing
    // just the right joint would win over a later exact one. If a full groove and tongue brick
    // without milled ends asks for groove on both sides, no candidate matches fully, and the
    // fallback gives tongue left and groove right: the requested right joint is kept and the left
    // one gives way.
    auto candidates = GetCandidates(elevation, plan, rotated, materialLength, depth);
    for (int i = 0; i < candidates->Count(); ++i)
        if (candidates->GetItem(i)->Matches(left, right))
            return candidates->GetItem(i)->Clone();
    for (int i = 0; i < candidates->Count(); ++i)
        if (JointsEqual(candidates->GetItem(i)->Right.get(), right))
            return candidates->GetItem(i)->Clone();
    return nullptr;
}

// The counterpart of FindPairForRight: the fallback keeps the left joint and lets the right one
// change.
std::unique_ptr<TsgmJoints> TsgmJointSystem::FindPairForLeft(const TgeoPolygon2D& elevation,
                                                             const TgeoPolygon2D& plan, bool rotated,
                                                             double materialLength, double depth,
                                                             const TsgmJoint* left,
                                                             const TsgmJoint* right) const
{
    auto candidates = GetCandidates(elevation, plan, rotated, materialLength, depth);
    for (int i = 0; i < candidates->Count(); ++i)
        if (candidates->GetItem(i)->Matches(left, right))
            return candidates->GetItem(i)->Clone();
    for (int i = 0; i < candidates->Count(); ++i)
        if (JointsEqual(candidates->GetItem(i)->Left.get(), left))
            return candidates->GetItem(i)->Clone();
    return nullptr;
}

// --- flat -----------------------------------------------------------------------------

std::unique_ptr<TsgmJointList> TsgmFlatJointSystem::GetCandidates(const TgeoPolygon2D&, const TgeoPolygon2D&,
                                                                  bool, double, double) const
{
    // Does not look at the outlines, so both ends get a flat joint even where an end is not free.
    auto list = std::make_unique<TsgmJointList>();
    Add(*list, this, Flat(), Flat());
    return list;
}

// --- groove and tongue ----------------------------------------------------------------

std::unique_ptr<TsgmJoint> TsgmGrooveAndTongueSystem::CreateJointForCode(int32_t typeCode, int,
                                                                         const TsgmJointBrickArgs& brick) const
{
    switch (typeCode)
    {
    case kJointGroove:
    case 0x10000016:
        return Groove(brick.Depth);
    case kJointMilledGroove:
        return Milled();
    case kJointTongue:
        return Tongue(brick.Depth);
    default:
        // An unlisted code still gives a joint: a groove on a full brick, and a flat side on cut
        // bricks, bricks with fewer than two free ends, or bricks without material or outlines.
        return ClassifyBrick(brick) == 0 ? Groove(brick.Depth) : Flat();
    }
}

std::unique_ptr<TsgmJointList> TsgmGrooveAndTongueSystem::GetCandidates(const TgeoPolygon2D& elevation,
                                                                        const TgeoPolygon2D& plan, bool rotated,
                                                                        double materialLength,
                                                                        double depth) const
{
    auto list = std::make_unique<TsgmJointList>();
    // A rotated brick gets flat ends whatever its outlines are, so this must come before the
    // classification.
    if (rotated)
    {
        Add(*list, this, Flat(), Flat());
        return list;
    }
    const double w = CommonWidth(elevation, plan);
    switch (ClassifySides(elevation, plan))
    {
    case 0:
        // One pair without joints keeps the list from being empty, so callers can still take a
        // first candidate.
        Add(*list, this, nullptr, nullptr);
        break;
    case 1:
        Add(*list, this, Flat(), nullptr);
        Add(*list, this, Groove(depth), nullptr);
        Add(*list, this, Tongue(depth), nullptr);
        break;
    case 2:
        Add(*list, this, nullptr, Flat());
        Add(*list, this, nullptr, Groove(depth));
        Add(*list, this, nullptr, Tongue(depth));
        break;
    default:
        // A width equal to the material length means an uncut brick. Its ends complement each
        // other, so in a row of equal pairs the tongue of one brick meets the groove of the next.
        // Where milled ends are allowed, those pairs come first and are preferred.
        if (std::fabs(materialLength - w) < kJointSystemsTol)
        {
            if (AllowMilled)
            {
                Add(*list, this, Milled(), Groove(depth));
                Add(*list, this, Groove(depth), Milled());
            }
            Add(*list, this, Groove(depth), Tongue(depth));
            Add(*list, this, Tongue(depth), Groove(depth));
        }
        else
        {
            // At least one end of a cut brick is flat, and the other may keep a groove or tongue.
            // For length 500 and width 300 the first choice is flat left and groove right.
            Add(*list, this, Flat(), Groove(depth));
            Add(*list, this, Groove(depth), Flat());
            Add(*list, this, Flat(), Flat());
            Add(*list, this, Tongue(depth), Flat());
            Add(*list, this, Flat(), Tongue(depth));
        }
        break;
    }
    return list;
}

int TsgmGrooveAndTongueSystem::GetVisibility(const TsgmJointBrickArgs& brick, const TsgmJoints& joints) const
{
    switch (ClassifyBrick(brick))
    {
    case 0:
        // A full brick shows a mark just at a milled end, and the left end is asked first. A
        // groove and tongue pair therefore shows none.
        if (IsMilledJoint(joints.Left.get()))
            return 1;
        if (IsMilledJoint(joints.Right.get()))
            return 2;
        return 0;
    case 1:
        return 3;
    case 2:
        return 2;
    case 3:
        return 1;
    default:
        return 0;
    }
}

std::unique_ptr<TsgmJoint> TsgmGrooveAndTongueSystem::CreateJointByCaption(const std::string& caption,
                                                                           const TMaterial* material,
                                                                           int side) const
{
    // Narrows the base's captions to the joints this system has. Any profile caption gives none
    // instead of a joint foreign to the system.
    if (caption == "Flach" || caption == "Feder" || caption == "Nut" || caption == "Gefr\xC3\xA4ste Feder")
        return TsgmJointSystem::CreateJointByCaption(caption, material, side);
    return nullptr;
}

// --- profile --------------------------------------------------------------------------

std::unique_ptr<TsgmJoint> TsgmProfileSystem::CreateInvertedProfile(int side, double depth) const
{
    auto profile = std::make_unique<TsgmProfile>(side, depth);
    profile->SwapHalves();
    return profile;
}

// Gives the same milled flat side as CreateMilled; side and depth do not matter, since a milled
// end has no profile left to invert.
std::unique_ptr<TsgmJoint> TsgmProfileSystem::CreateMilledInverted(int, double) const
{
    return Milled();
}

std::unique_ptr<TsgmJoint> TsgmProfileSystem::CreateMilled(int, double) const
{
    return Milled();
}

std::unique_ptr<TsgmJoint> TsgmProfileSystem::CreateProfile(int side, double depth) const
{
    return std::make_unique<TsgmProfile>(side, depth);
}

std::unique_ptr<TsgmJointList> TsgmProfileSystem::GetCandidates(const TgeoPolygon2D& elevation,
                                                                const TgeoPolygon2D& plan, bool rotated,
                                                                double materialLength, double depth) const
{
    auto list = std::make_unique<TsgmJointList>();
    if (rotated)
    {
        Add(*list, this, Flat(), Flat());
        return list;
    }
    const double w = CommonWidth(elevation, plan);
    const bool shorter = materialLength - w > kJointSystemsTol;
    const int c = ClassifySides(elevation, plan);
    if (c == 0)
    {
        Add(*list, this, nullptr, nullptr);
        return list;
    }
    if (c == 1 || c == 2)
    {
        // One end is free: class 1 is the left end, side 0, and class 2 the right end, side 1. The
        // helper puts each joint on that side and leaves the other null, so one sequence serves
        // both cases.
        const int side = c == 1 ? 0 : 1;
        auto add = [&](JointPtr joint)
        {
            if (side == 0)
                Add(*list, this, std::move(joint), nullptr);
            else
                Add(*list, this, nullptr, std::move(joint));
        };
        add(CreateProfile(side, depth));
        if (AllowInverted)
            add(CreateInvertedProfile(side, depth));
        // A cut brick is offered a flat end, an uncut one a milled end if the system allows it.
        // For length 500, width 300 gives profile, then inverted profile if allowed, then flat.
        if (shorter)
            add(Flat());
        else if (AllowMilled)
        {
            add(CreateMilled(side, depth));
            if (AllowInverted)
                add(CreateMilledInverted(side, depth));
        }
        return list;
    }
    if (std::fabs(materialLength - w) < kJointSystemsTol)
    {
        // Upright and inverted profiles are never mixed within one pair, and a milled end always
        // faces a profile. With both options on, the list holds six pairs; with both off, just the
        // profile on both ends.
        Add(*list, this, CreateProfile(0, depth), CreateProfile(1, depth));
        if (AllowMilled)
        {
            Add(*list, this, CreateMilled(0, depth), CreateProfile(1, depth));
            Add(*list, this, CreateProfile(0, depth), CreateMilled(1, depth));
        }
        if (AllowInverted)
        {
            Add(*list, this, CreateInvertedProfile(0, depth), CreateInvertedProfile(1, depth));
            if (AllowMilled)
            {
                Add(*list, this, CreateMilledInverted(0, depth), CreateInvertedProfile(1, depth));
                Add(*list, this, CreateInvertedProfile(0, depth), CreateMilledInverted(1, depth));
            }
        }
        return list;
    }
    // A cut brick keeps a profile on one end at most. The inverted pairs come last, so they are
    // preferred even less than two flat ends.
    Add(*list, this, CreateProfile(0, depth), Flat());
    Add(*list, this, Flat(), CreateProfile(1, depth));
    Add(*list, this, Flat(), Flat());
    if (AllowInverted)
    {
        Add(*list, this, CreateInvertedProfile(0, depth), Flat());
        Add(*list, this, Flat(), CreateInvertedProfile(1, depth));
    }
    return list;
}

std::unique_ptr<TsgmJoint> TsgmProfileSystem::CreateJointByCaption(const std::string& caption,
                                                                   const TMaterial* material, int side) const
{
    const double depth = material ? material->ProfileDepth : 0.0;
    if (caption == "Flach")
        return Flat();
    // The twin caption gives the ordinary profile here, unlike in the base, which builds a
    // TsgmTwin. Tongue and groove captions give none, while the milled inverted profile is a
    // caption the base does not know.
    if (caption == "Profil" || caption == "Labyrinth" || caption == "Twinprofil")
        return CreateProfile(side, depth);
    if (caption == "Gefr\xC3\xA4ste Feder")
        return CreateMilled(side, depth);
    if (caption == "Umgedrehtes Profil")
        return CreateInvertedProfile(side, depth);
    if (caption == "Umgedrehtes abgefr\xC3\xA4stes Profil")
        return CreateMilledInverted(side, depth);
    return nullptr;
}

// --- registry -------------------------------------------------------------------------

TsgmJointSystems& TsgmJointSystems::Instance()
{
    auto& slot = JointSystemsSlot();
    // Creates an empty registry on first use. Exists can be asked beforehand where creating one is
    // not wanted.
    if (!slot)
        slot.Set(std::make_unique<TsgmJointSystems>());
    return *slot.Get();
}

bool TsgmJointSystems::Exists() noexcept
{
    return static_cast<bool>(JointSystemsSlot());
}

void TsgmJointSystems::ReleaseInstance()
{
    JointSystemsSlot().Release();
}

TsgmJointSystems::~TsgmJointSystems()
{
    // The registry held in the slot may be destroyed only through the slot's release; an instance
    // outside the slot passes the check.
    SY_ASSERT_NOTHROW(JointSystemsSlot().Get() != this || JointSystemsSlot().Releasing(),
                      "TsgmJointSystems is singleton");
}

void TsgmJointSystems::Register(std::unique_ptr<TsgmJointSystem> system)
{
    if (!system)
        return;
    // The ID is copied first because system is moved from below. Erasing frees the old system, so
    // pointers to it obtained earlier must no longer be used. A replacement also moves to the end:
    // registering 1, 2 and then 1 again leaves the order 2, 1.
    const int32_t id = system->ID;
    std::erase_if(fItems, [id](const std::unique_ptr<TsgmJointSystem>& s) { return s->ID == id; });
    fItems.push_back(std::move(system));
}

// The registry keeps ownership; the pointer holds until that ID is registered again or the
// registry is released.
TsgmJointSystem* TsgmJointSystems::FindByID(int32_t id) const
{
    for (const auto& s : fItems)
        if (s->ID == id)
            return s.get();
    return nullptr;
}

TsgmJointSystem* TsgmJointSystems::FindForKind(int32_t jointKind) const
{
    // The first match in registration order wins, so with two profile systems the earlier one
    // serves kind 2, and replacing it by ID hands that role to the other.
    for (const auto& s : fItems)
    {
        const bool match = (jointKind == 0 && s->IsFlatSystem()) || (jointKind == 1 && s->IsGrooveAndTongueSystem()) ||
                           (jointKind == 2 && s->IsProfileSystem()) || (jointKind == 3 && s->IsKind3System());
        if (match)
            return s.get();
    }
    return nullptr;
}

} // namespace sy
