/*
 * Gives a brick a pair of end joints, kept as a brick attribute together with the end edges they
 * are drawn along and a visibility value. When a brick changes, the updater refreshes the
 * attribute it finds, or makes one from the joint system that matches the material's profile kind.
 * Refresh is the centre: it rebuilds the edges from the brick's outline, checks the pair against
 * the system's candidates and derives the visibility. It needs an owner, so SetOwner must come
 * first; that call also subscribes the attribute to messages of the owner's segment. User edits go
 * through Changing, which brackets the segment change and then tells the wall. The painters draw
 * only the sides that Visibility admits, and the reader and writer store pair, visibility and
 * edges.
 */
#include "Model/Segments/sgmElementJoints.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modWall.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace sy
{

namespace
{
// Bounds how far an edge may lean and still count as vertical, how far it may lie from the side of
// the box, and how short it may be.
constexpr double kElementJointsTol = 1e-4;

// The vertical edges running down the left side (into left) and up the
// right side (into right) of the outline's box, in outline order.
void CollectEndEdges(const TgeoPolygon2D& outline, TgeoEdgeList2D& left, TgeoEdgeList2D& right, int leftKind,
                     int rightKind)
{
    // The direction tells the sides apart, so the outline must run counterclockwise. For (0,0),
    // (2,0), (2,1), (0,1) the edge from (2,0) to (2,1) has dy = 1 at the maximum X and goes right;
    // the one from (0,1) to (0,0) has dy = -1 at the minimum X and goes left. The same rectangle
    // listed clockwise yields no edges.
    const int n = outline.GetCount();
    if (n < 2)
        return;
    const double minX = outline.GetMinX(), maxX = outline.GetMaxX();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = outline.Vertex(i);
        const TgeoPoint2D& b = outline.Vertex(outline.NextIndex(i));
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        if (std::fabs(dx) >= kElementJointsTol)
            continue;
        // Vertical edges inside the box, such as the flank of a notch, match neither side and are
        // left out.
        if (dy < -kElementJointsTol && std::fabs(a.X - minX) < kElementJointsTol)
            left.AddEdgeXY(leftKind, a.X, a.Y, b.X, b.Y);
        else if (dy > kElementJointsTol && std::fabs(a.X - maxX) < kElementJointsTol)
            right.AddEdgeXY(rightKind, a.X, a.Y, b.X, b.Y);
    }
}

// The action gets the stored edge itself, not a copy, so callers can move or reverse edges in
// place.
void ForEachEdge(TgeoEdgeList2D& edges, const std::function<void(TgeoLine2D&)>& action)
{
    for (int i = 0; i < edges.GetCount(); ++i)
        if (TgeoLine2D* e = edges.GetEdge(i))
            action(*e);
}

// Deep copy: the target gets lines of its own. Source and target must be different lists, because
// the target is emptied first.
void CopyEdges(const TgeoEdgeList2D& source, TgeoEdgeList2D& target)
{
    target.Clear();
    for (int i = 0; i < source.GetCount(); ++i)
        if (const TgeoLine2D* e = source.GetEdge(i))
            target.Append(TgeoLine2D::CreateCopy(*e));
}

// The text for a missing joint also appears in the lists GetJointCaptions returns, so a side
// without a joint has an entry there too.
std::string CaptionOrNone(const TsgmJoint* joint)
{
    return joint ? joint->Caption() : std::string("(keine Angabe)");
}
} // namespace

// Collects what a joint system needs to know of the brick. Outline and plan are copies owned by
// the result, so it does not point into the brick's faces.
TsgmJointBrickArgs BrickJointArgs(TsgmBrick& brick)
{
    TsgmJointBrickArgs args;
    TgeoSolidFaces2D& faces = brick.GetFaces(false);
    args.Elevation = faces.GetOutline().CreateCopy();
    args.Plan = faces.GetPlanPolygon().CreateCopy();
    args.Rotated = brick.IsRotated();
    args.Width = brick.GetWidth();
    args.SetMaterial(brick.GetMaterial());
    return args;
}

// --- attribute ------------------------------------------------------------------------

TsgmElementJoints::TsgmElementJoints(int32_t systemID) : TsgmBrickAttrib(kElementJointsID)
{
    // Instance() is reached only when the registry exists. With no registry the pair is still
    // created, without system or joints, so that Clone and the reader have an object to fill.
    TsgmJointSystem* system = TsgmJointSystems::Exists() ? TsgmJointSystems::Instance().FindByID(systemID) : nullptr;
    Joints = std::make_unique<TsgmJoints>(system, nullptr, nullptr);
}

TsgmElementJoints::~TsgmElementJoints()
{
    // The observer is a member of this object, so the update manager must drop its pointer before
    // the member goes.
    Unsubscribe();
}

void TsgmElementJointsObserver::Update(TMessage* message)
{
    fJoints.Update(message);
}

void TsgmElementJoints::Unsubscribe()
{
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(&fObserver);
}

// Does nothing while there is no owner, or the owner has no segment; a later SetOwner tries again.
void TsgmElementJoints::Subscribe()
{
    TsgmRigidSolid* owner = GetOwner();
    TsgmSegment* segment = owner ? owner->GetSegment() : nullptr;
    if (segment)
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(segment, &fObserver, false);
}

// The order matters: the old subscription ends first, and the base must have stored the new owner
// before Subscribe asks it for the segment.
void TsgmElementJoints::SetOwner(TsgmRigidSolid* owner)
{
    Unsubscribe();
    TsgmBrickAttrib::SetOwner(owner);
    Subscribe();
}

TsgmBrick* TsgmElementJoints::GetBrick() const
{
    return dynamic_cast<TsgmBrick*>(GetOwner());
}

// Compares the joint pairs only; edges, visibility and the tolerance argument play no part.
// Without an owning brick the answer is false, even for identical pairs.
bool TsgmElementJoints::IsEqual(const TsgmBrickAttrib& other, double) const
{
    auto* o = dynamic_cast<const TsgmElementJoints*>(&other);
    TsgmBrick* brick = GetBrick();
    if (!brick || !o || !o->Joints || !Joints)
        return false;
    // Works on a clone because Mirror changes the pair in place, and the other attribute must stay
    // as it is.
    auto clone = o->Joints->Clone();
    if (clone->SameAs(*Joints))
        return true;
    // a symmetric brick may be compared with its mirror image
    const TgeoSolid2D& solid = brick->Solid();
    // A slanted edge, a slanted cut line or a slot rules out the mirrored comparison, so only the
    // direct match above counts for such bricks.
    if (solid.HasSlantedEdge(1e-6) || solid.HasSlantedCutLine(1e-6) || !brick->Slots().IsEmpty())
        return false;
    clone->Mirror();
    return clone->SameAs(*Joints);
}

// The copy is not subscribed to a segment; that happens when it is given an owner through
// SetOwner.
std::unique_ptr<TsgmBrickAttrib> TsgmElementJoints::Clone() const
{
    auto clone = std::make_unique<TsgmElementJoints>(0);
    if (Joints)
        clone->Joints->Assign(*Joints);
    CopyEdges(LeftEdges, clone->LeftEdges);
    CopyEdges(RightEdges, clone->RightEdges);
    clone->Visibility = Visibility;
    return clone;
}

bool TsgmElementJoints::Move(double dx, double dy, double)
{
    ForEachEdge(LeftEdges, [&](TgeoLine2D& e) { e.Translate(dx, dy); });
    ForEachEdge(RightEdges, [&](TgeoLine2D& e) { e.Translate(dx, dy); });
    return true;
}

// The turned pair is built before Joints is replaced, so a system that cannot turn by this angle
// leaves the attribute untouched. Once replaced, the new pair stays even when Refresh then fails.
bool TsgmElementJoints::Rotate(double centreX, double centreY, double angle)
{
    TsgmJointSystem* system = GetSystem();
    if (!system || !system->CanTurn(angle))
        return false;
    auto turned = system->Turned(*Joints, angle);
    if (!turned)
        return false;
    Joints = std::move(turned);
    if (!Refresh())
        return false;
    // Must follow Refresh, which clears the lists and refills them from the brick's outline; edges
    // turned earlier would be lost.
    ForEachEdge(LeftEdges, [&](TgeoLine2D& e) { e.Rotate(angle, centreX, centreY); });
    ForEachEdge(RightEdges, [&](TgeoLine2D& e) { e.Rotate(angle, centreX, centreY); });
    return true;
}

bool TsgmElementJoints::Transform(const TgeoSystem2D& system)
{
    auto convert = [&](TgeoLine2D& e)
    {
        // Mirroring flips the sense in which an edge runs. Reversing it, together with the swap of
        // the lists below, keeps left edges running down and right edges running up.
        e.GlobalToLocal(system);
        if (system.IsMirrored())
            e.Reverse();
    };
    ForEachEdge(LeftEdges, convert);
    ForEachEdge(RightEdges, convert);
    if (system.IsMirrored())
    {
        // Swaps the two lists through a temporary one, since the left end is now the right one;
        // the pair is mirrored to match.
        TgeoEdgeList2D left;
        left.TakeEdges(LeftEdges);
        LeftEdges.TakeEdges(RightEdges);
        RightEdges.TakeEdges(left);
        if (Joints)
            Joints->Mirror();
    }
    return true;
}

bool TsgmElementJoints::MirrorAt(const TgeoLine2D& line)
{
    TsgmJointSystem* system = GetSystem();
    if (!system || !system->CanMirrorAt(line))
        return false;
    // As in Rotate, the old pair survives when no mirrored one is found, and the edges are
    // mirrored only after Refresh has rebuilt them.
    auto mirrored = system->Mirrored(line, *Joints);
    if (!mirrored)
        return false;
    Joints = std::move(mirrored);
    if (!Refresh())
        return false;
    auto mirror = [&](TgeoLine2D& e)
    {
        e.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
        e.Reverse();
    };
    ForEachEdge(LeftEdges, mirror);
    ForEachEdge(RightEdges, mirror);
    return true;
}

bool TsgmElementJoints::Refit(TsgmRigidSolid&)
{
    return Refresh();
}

// Only a system that reports a free end for the new outline is refreshed; otherwise the result is
// false and pair and edges stay unchanged.
bool TsgmElementJoints::OutlineChanged(const TgeoPolygon2D& outline)
{
    TsgmJointSystem* system = GetSystem();
    if (!system || !system->HasFreeEnd(outline))
        return false;
    return Refresh();
}

bool TsgmElementJoints::MaterialChanged()
{
    TsgmBrick* brick = GetBrick();
    const TMaterial* material = brick ? brick->GetMaterial() : nullptr;
    if (!material || !TsgmJointSystems::Exists())
        return false;
    TsgmJointSystem* system = TsgmJointSystems::Instance().FindForKind(material->ProfileKind);
    if (!system)
        return false;
    // The new material uses the same system, so the present pair is kept without a new search.
    if (system == GetSystem())
        return true;
    return SetSystem(system);
}

void TsgmElementJoints::ShapePlanOutline(TgeoPolygon2D& outline)
{
    if (Joints)
        Joints->CutInto(outline);
}

void TsgmElementJoints::Update(TMessage* message)
{
    TsgmRigidSolid* owner = GetOwner();
    // Only this one code, sent by the owner's own segment, leads to a refresh; the result of the
    // refresh is dropped here.
    if (message && owner && message->Subject == owner->GetSegment() && message->Code == 0x30000000)
        Refresh();
}

// Side 0 is left, every other value right. A missing joint counts as flat.
int32_t TsgmElementJoints::GetJointKind(int side) const
{
    const TsgmJoint* joint = !Joints ? nullptr : side == 0 ? Joints->Left.get() : Joints->Right.get();
    return joint ? joint->GetTypeCode() : kJointFlat;
}

// True when at least one side has an edge. Both lists are emptied first, so without a brick they
// end up empty.
bool TsgmElementJoints::RebuildEdges()
{
    LeftEdges.Clear();
    RightEdges.Clear();
    TsgmBrick* brick = GetBrick();
    if (!brick)
        return false;
    CollectEndEdges(brick->GetFaces(false).GetOutline(), LeftEdges, RightEdges, 0, 0);
    return !LeftEdges.IsEmpty() || !RightEdges.IsEmpty();
}

// Brings edges, pair and visibility in line with the brick. False does not mean unchanged: the
// edges may already be rebuilt and the pair replaced. The updater takes false as the sign to
// remove the attribute or not to add it.
bool TsgmElementJoints::Refresh()
{
    TsgmBrick* brick = GetBrick();
    TsgmJointSystem* system = GetSystem();
    if (!system || !brick || !brick->GetMaterial())
        return false;
    const bool edges = RebuildEdges();
    TsgmJointBrickArgs args = BrickJointArgs(*brick);
    auto candidates = system->GetCandidates(args);
    // The present pair is kept as long as it is still among the candidates, so a user's choice
    // survives changes that allow it. Otherwise the first candidate replaces it, which makes the
    // candidates' order significant.
    bool valid = false;
    for (int i = 0; i < candidates->Count() && !valid; ++i)
        valid = candidates->GetItem(i)->SameAs(*Joints);
    if (!valid)
    {
        if (candidates->Count() == 0)
            return false;
        Joints = candidates->GetItem(0)->Clone();
    }
    if (!edges)
        return false;
    // Overwrites the earlier value, including one set through SetVisibility.
    Visibility = system->GetVisibility(args, *Joints);
    return true;
}

// Takes the first candidate of the new system. Edges and visibility are not touched; that is left
// to Refresh. False can also come with a changed pair, see below.
bool TsgmElementJoints::SetSystem(TsgmJointSystem* system)
{
    TsgmBrick* brick = GetBrick();
    if (!system || system == GetSystem() || !brick)
        return false;
    auto candidates = system->GetCandidates(BrickJointArgs(*brick));
    if (candidates->Count() == 0)
    {
        // the pair stays without joints under the new system
        Joints = std::make_unique<TsgmJoints>(system, nullptr, nullptr);
        return false;
    }
    Joints = candidates->GetItem(0)->Clone();
    return true;
}

// Runs the change inside the segment's bracket. The inner block ends the bracket before the wall
// gets its message, so the wall hears of a finished change. Without a segment no wall is told.
template <class F> void TsgmElementJoints::Changing(F change)
{
    TsgmRigidSolid* owner = GetOwner();
    TsgmSegment* segment = owner ? owner->GetSegment() : nullptr;
    {
        TsgmChangeBracket bracket(segment);
        change();
    }
    if (TWall* wall = segment ? segment->GetWall() : nullptr)
    {
        TMessage message(this, 0x50000007, 1);
        message.Keep = true;
        wall->ReceiveMessage(&message);
    }
}

void TsgmElementJoints::SetLeftByCaption(const std::string& caption)
{
    TsgmBrick* brick = GetBrick();
    TsgmJointSystem* system = GetSystem();
    const TMaterial* material = brick ? brick->GetMaterial() : nullptr;
    if (!system || !material)
        return;
    // The new left joint is matched with the present right one, and the system decides on the
    // whole pair. If it finds none, nothing changes and no message goes out.
    std::unique_ptr<TsgmJoint> left = system->CreateJointByCaption(caption, material, 0);
    TsgmJointBrickArgs a = BrickJointArgs(*brick);
    auto pair = system->FindPairForLeft(*a.Elevation, *a.Plan, a.Rotated, a.MaterialLength, a.Depth, left.get(),
                                        Joints->Right.get());
    if (pair)
        Changing([&] { Joints = std::move(pair); });
}

void TsgmElementJoints::SetRightByCaption(const std::string& caption)
{
    TsgmBrick* brick = GetBrick();
    TsgmJointSystem* system = GetSystem();
    const TMaterial* material = brick ? brick->GetMaterial() : nullptr;
    if (!system || !material)
        return;
    // Mirror case of SetLeftByCaption: side 1 is created anew and the present left joint is handed
    // in as its partner.
    std::unique_ptr<TsgmJoint> right = system->CreateJointByCaption(caption, material, 1);
    TsgmJointBrickArgs a = BrickJointArgs(*brick);
    auto pair = system->FindPairForRight(*a.Elevation, *a.Plan, a.Rotated, a.MaterialLength, a.Depth,
                                         Joints->Left.get(), right.get());
    if (pair)
        Changing([&] { Joints = std::move(pair); });
}

void TsgmElementJoints::SetVisibility(int32_t value)
{
    Changing([&] { Visibility = value; });
}

std::string TsgmElementJoints::GetSystemCaption() const
{
    return GetSystem() ? GetSystem()->Caption : std::string();
}

std::string TsgmElementJoints::GetLeftCaption() const
{
    return CaptionOrNone(Joints ? Joints->Left.get() : nullptr);
}

std::string TsgmElementJoints::GetRightCaption() const
{
    return CaptionOrNone(Joints ? Joints->Right.get() : nullptr);
}

// The captions that the candidate pairs offer for one side, each listed once in candidate order.
// Several pairs can share a joint on one side, hence the check for duplicates.
std::vector<std::string> TsgmElementJoints::GetJointCaptions(int side) const
{
    std::vector<std::string> captions;
    TsgmBrick* brick = GetBrick();
    TsgmJointSystem* system = GetSystem();
    if (!system || !brick || !brick->GetMaterial())
        return captions;
    auto candidates = system->GetCandidates(BrickJointArgs(*brick));
    for (int i = 0; i < candidates->Count(); ++i)
    {
        const TsgmJoints* c = candidates->GetItem(i);
        std::string text = CaptionOrNone(side == 0 ? c->Left.get() : c->Right.get());
        if (std::find(captions.begin(), captions.end(), text) == captions.end())
            captions.push_back(text);
    }
    return captions;
}

// The painters treat 1 as left, 2 as right and 3 as both. Any value other than 0, 1 and 2 reads
// "Ja", so 7 becomes "Ja" and comes back from VisibilityFromCaption as 3.
std::string TsgmElementJoints::VisibilityCaption(int32_t visibility)
{
    switch (visibility)
    {
    case 0:
        return "Nein";
    case 1:
        return "Links";
    case 2:
        return "Rechts";
    default:
        return "Ja";
    }
}

// Unknown text gives 0, the same as "Nein".
int32_t TsgmElementJoints::VisibilityFromCaption(const std::string& caption)
{
    if (caption == "Ja")
        return 3;
    if (caption == "Links")
        return 1;
    if (caption == "Rechts")
        return 2;
    return 0;
}

// The greatest depth of the pair in ten-thousandths, rounded to a whole number: 0.0125 gives 125.
// Without a pair it is 0.
int32_t TsgmElementJoints::GetDepthValue() const
{
    return Joints ? static_cast<int32_t>(std::nearbyint(Joints->GetMaxDepth() * 10000)) : 0;
}

// --- updater --------------------------------------------------------------------------

void TsgmElementJointsUpdater::BrickChanged(TsgmBrick& brick, TsgmBrickPropSetter& setter)
{
    TsgmBrickAttribList& list = brick.Attributes();
    // A brick that carries the other joint attribute is left alone, so this updater neither adds
    // nor refreshes element joints there.
    if (list.Contains(kBrickJointsID))
        return;
    if (auto* joints = dynamic_cast<TsgmElementJoints*>(list.Find(kElementJointsID)))
    {
        if (!joints->Refresh())
            list.Remove(kElementJointsID);
        return;
    }
    const TMaterial* material = brick.GetMaterial();
    if (!material || !TsgmJointSystems::Exists())
        return;
    TsgmJointSystem* system = TsgmJointSystems::Instance().FindForKind(material->ProfileKind);
    if (!system)
        return;
    auto joints = std::make_unique<TsgmElementJoints>(system->ID);
    // Refresh finds the brick through the owner, so the owner is set before the attribute is in
    // the list. If Refresh fails, the attribute is destroyed here and its destructor ends the
    // subscription.
    joints->SetOwner(&brick);
    if (joints->Refresh())
        setter.AddAttribute(std::move(joints));
}

// --- painters -------------------------------------------------------------------------

TsgmElementJointsPainter::TsgmElementJointsPainter() : TvisPainter(TsgmElementJoints::StaticClass(), true) {}

void TsgmElementJointsPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                           TvisPainterList&)
{
    auto* joints = static_cast<TsgmElementJoints*>(object);
    // Fills the edges on demand when both lists are empty, for instance for an attribute that has
    // not been refreshed yet.
    if (joints->LeftEdges.IsEmpty() && joints->RightEdges.IsEmpty())
        joints->RebuildEdges();
    if (!joints->Joints)
        return;
    TObject* brick = joints->GetOwner();
    const int32_t v = joints->Visibility;
    if (const TsgmJoint* left = joints->Joints->Left.get(); left && (v == 1 || v == 3))
        ForEachEdge(joints->LeftEdges, [&](TgeoLine2D& e) { left->DrawElevationMark(brick, e, viewManager, owner); });
    if (const TsgmJoint* right = joints->Joints->Right.get(); right && (v == 2 || v == 3))
        ForEachEdge(joints->RightEdges,
                    [&](TgeoLine2D& e) { right->DrawElevationMark(brick, e, viewManager, owner); });
}

TsgmElementJointsTopViewPainter::TsgmElementJointsTopViewPainter()
    : TvisPainter(TsgmElementJoints::StaticClass(), true)
{
}

void TsgmElementJointsTopViewPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                                  TvisPainterList&)
{
    auto* joints = static_cast<TsgmElementJoints*>(object);
    TsgmBrick* brick = joints->GetBrick();
    if (!brick || !joints->Joints)
        return;
    // The marks in top view follow the plan polygon, not the stored elevation edges, so the end
    // edges are collected afresh at each painting and not kept.
    auto plan = brick->GetFaces(false).GetPlanPolygon().CreateNormalizedCopy(1e-6);
    TgeoEdgeList2D left, right;
    CollectEndEdges(*plan, left, right, 0, 1);
    const int32_t v = joints->Visibility;
    if (const TsgmJoint* l = joints->Joints->Left.get(); l && (v == 1 || v == 3))
        ForEachEdge(left, [&](TgeoLine2D& e) { l->DrawTopViewMark(brick, e, viewManager, owner); });
    if (const TsgmJoint* r = joints->Joints->Right.get(); r && (v == 2 || v == 3))
        ForEachEdge(right, [&](TgeoLine2D& e) { r->DrawTopViewMark(brick, e, viewManager, owner); });
}

// --- record ---------------------------------------------------------------------------

TsgmElementJointsReader::TsgmElementJointsReader()
    : TsgmBrickAttribReader(TsgmElementJoints::StaticClass(), "SGM_ELEMENTJOINTS", 1, 0)
{
}

std::unique_ptr<TObject> TsgmElementJointsReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    // Starts with system ID 0 and an empty pair, which ReadData then fills.
    return std::make_unique<TsgmElementJoints>(0);
}

namespace
{
// A count, then that many line records; lines of 1e-6 or less are dropped.
// The count only bounds the loop: each line must be present in the block.
bool ReadEdges(TspDataBlock& block, TgeoEdgeList2D& edges)
{
    int32_t count = 0;
    if (!block.ReadInteger(count))
        return false;
    edges.Clear();
    for (int32_t i = 0; i < count; ++i)
    {
        auto line = TgeoLine2D::Create();
        if (!line->ReadData(block))
            return false;
        if (line->GetLength() > 1e-6)
        {
            // The same kind that RebuildEdges gives its edges, so loaded and rebuilt edges agree.
            line->Kind = 0;
            edges.Append(std::move(line));
        }
    }
    return true;
}
} // namespace

bool TsgmElementJointsReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joints = static_cast<TsgmElementJoints*>(object);
    switch (block.GetTag())
    {
    case kElementJointsPairTag:
        return joints->Joints->ReadData(block);
    case kElementJointsVisibilityTag:
        return block.ReadInteger(joints->Visibility);
    case kElementJointsEdgesTag:
        // Left before right, in the order the writer puts them out; if the left list fails, the
        // right one is not read.
        return ReadEdges(block, joints->LeftEdges) && ReadEdges(block, joints->RightEdges);
    default:
        return false;
    }
}

TsgmElementJointsWriter::TsgmElementJointsWriter()
    : TsgmBrickAttribWriter(TsgmElementJoints::StaticClass(), "SGM_ELEMENTJOINTS", 1, 0)
{
}

void TsgmElementJointsWriter::Write(TObject* object)
{
    auto* joints = static_cast<TsgmElementJoints*>(object);
    TspBlockWriter& w = *BlockWriter;
    joints->Joints->WriteData(kElementJointsPairTag, w);
    w.WriteInteger(kElementJointsVisibilityTag, joints->Visibility, kFieldX);
    // Each list is written as its count followed by that many lines, all under one tag. Only the
    // order tells left from right, so it must match ReadData.
    for (const TgeoEdgeList2D* edges : {&joints->LeftEdges, &joints->RightEdges})
    {
        w.WriteInteger(kElementJointsEdgesTag, edges->GetCount(), kFieldX);
        for (int i = 0; i < edges->GetCount(); ++i)
            edges->GetEdge(i)->WriteData(static_cast<int32_t>(kElementJointsEdgesTag), w);
    }
}

// --- start code -----------------------------------------------------------------------

void RegisterElementJoints(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TsgmElementJointsReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmElementJointsWriter>());
    TvisPainterManager::Instance().RegisterPainter("~.Elevation", std::make_unique<TsgmElementJointsPainter>());
    TvisPainterManager::Instance().RegisterPainter("~.ShellSection",
                                                   std::make_unique<TsgmElementJointsTopViewPainter>());
    // From here on changed bricks can get the attribute, provided a registered joint system, such
    // as the one added next, fits their profile kind.
    TsgmBrickUpdaterList::Instance().Register(std::make_unique<TsgmElementJointsUpdater>());
    TsgmJointSystems::Instance().Register(std::make_unique<TsgmProfileSystem>(1, "Labyrinth", false, false));
}

void UnregisterElementJoints()
{
    TsgmJointSystems::ReleaseInstance();
}

} // namespace sy
