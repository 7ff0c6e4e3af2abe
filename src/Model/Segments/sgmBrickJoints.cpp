/*
 * Keeps the profiled joints at the ends of a brick in step with its geometry, material and joint
 * system. A joint's side is not stored but read from its line: on a counterclockwise outline the
 * left edge runs down and the right edge runs up. Everything that mirrors or rebuilds joints must
 * keep that direction. The updater creates or refreshes the attribute when a brick changes, the
 * caption setters change single sides, and Rebuild is where new joint lines are taken from the
 * outline. Systems belong to one registry, and the attributes merely point to them.
 */
#include "Model/Segments/sgmBrickJoints.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmElementJoints.h"
#include "Model/Segments/sgmProfileDepictions.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlStoredLengths.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
constexpr double kBrickJointsTol = 1e-4;
// Serves both as the distance within which a joint counts as lying on an edge and as the permitted
// difference between two direction components.
constexpr double kFitTol = 0.0172;

TSingletonSlot<TsgmBrickJointSystems>& BrickJointsSlot()
{
    static TSingletonSlot<TsgmBrickJointSystems> slot;
    return slot;
}

// Both are set by RegisterBrickJoints and cleared by UnregisterBrickJoints; without an access
// function no older joint is converted.
const TClassInfo* gLegacyClass = nullptr;
TsgmLegacyJointAccess gLegacyAccess = nullptr;

TsgmBrickJointSystem* FindSystem(int32_t id)
{
    // Exists is asked first because Instance would create an empty registry. An unknown ID gives
    // null, which the attribute treats as having no system.
    return TsgmBrickJointSystems::Exists() ? TsgmBrickJointSystems::Instance().FindByID(id) : nullptr;
}

bool IsCut(TsgmRigidSolid* owner)
{
    auto* brick = dynamic_cast<TsgmBrick*>(owner);
    // Bit 0x01 is the length cut flag; notches, slots and slants do not make a brick cut in the
    // sense of the joint systems.
    return brick && (brick->GetCutFlags() & 0x01) != 0;
}

// The older joint object a brick names becomes its brick joints, added when
// the conversion succeeds.
bool ConvertLegacyJoint(TsgmBrick& brick, TObject& old)
{
    TsgmLegacyJointValues values;
    if (!gLegacyAccess || !gLegacyAccess(old, values))
        return false;
    auto joints = std::make_unique<TsgmBrickJoints>();
    // The owner must be set before converting, because the joint lines are taken from the owner's
    // outline. If the conversion fails, the new attribute is discarded and the brick keeps its
    // attributes unchanged.
    joints->SetOwner(&brick);
    if (!joints->ConvertLegacy(values, brick.GetMaterial()))
        return false;
    brick.Attributes().Add(std::move(joints));
    return true;
}
} // namespace

// --- joints ---------------------------------------------------------------------------

TsgmBrickJoint::TsgmBrickJoint(TsgmBrickJoints* owner, const TgeoPoint2D* from, const TgeoPoint2D* to,
                               int32_t typeCode)
    : Owner(owner), Line(0), TypeCode(typeCode)
{
    // The reader passes no points and fills the line afterwards.
    if (from && to)
        Line.SetPoints(*from, *to);
}

// Vertical and running downwards, as from (0, 0.1) to (0, 0). The same line reversed would be a
// right joint.
bool TsgmBrickJoint::IsLeft() const
{
    return std::fabs(Line.P2.X - Line.P1.X) < kBrickJointsTol && Line.P2.Y - Line.P1.Y < -kBrickJointsTol;
}

bool TsgmBrickJoint::IsRight() const
{
    return std::fabs(Line.P2.X - Line.P1.X) < kBrickJointsTol && Line.P2.Y - Line.P1.Y > kBrickJointsTol;
}

// A joint is of no more use once it is flat or its line is slanted. Horizontal lines remain, so a
// brick turned by a quarter can keep its joints.
bool TsgmBrickJoint::IsObsolete() const
{
    const double dx = Line.P2.X - Line.P1.X, dy = Line.P2.Y - Line.P1.Y;
    return TypeCode == kJointFlat || (std::fabs(dx) > kBrickJointsTol && std::fabs(dy) > kBrickJointsTol);
}

// --- systems --------------------------------------------------------------------------

void TsgmBrickJointSystem::ApplyLegacyFlag(int32_t& left, int32_t& right) const
{
    // Both plain profile codes become the inverted one; other codes, flat among them, pass
    // through.
    for (int32_t* code : {&left, &right})
        if (*code == kJointProfile || *code == kJointProfiled)
            *code = kJointInvertedProfile;
}

std::vector<std::string> TsgmBrickJointSystem::AddCaptions(bool cut) const
{
    std::vector<std::string> captions;
    for (const auto& d : Descriptions)
        if (d.Admits(cut))
            captions.push_back(d.Caption);
    return captions;
}

// Looks only among the descriptions admitted for this cut state and takes the first match. On
// failure the code stays as the caller set it.
bool TsgmBrickJointSystem::FindCodeByCaption(bool cut, const std::string& caption, int32_t& code) const
{
    for (const auto& d : Descriptions)
        if (d.Admits(cut) && d.Caption == caption)
        {
            code = d.TypeCode;
            return true;
        }
    return false;
}

// Searches regardless of the cut state, so a joint keeps its caption even where its code could not
// be chosen now.
std::string TsgmBrickJointSystem::CaptionOfCode(int32_t code) const
{
    for (const auto& d : Descriptions)
        if (d.TypeCode == code)
            return d.Caption;
    return "Flach";
}

// The left side gets the first default meant for uncut bricks. An uncut brick gets the same on the
// right; a cut one gets the first default admitted for cut bricks there, so the right end is
// treated as the cut one. A side without a default gets 0.
void TsgmBrickJointSystem::DefaultCodes(bool cut, int32_t& left, int32_t& right) const
{
    left = 0;
    for (const auto& d : Descriptions)
        if (d.IsDefault && d.Admits(false))
        {
            left = d.TypeCode;
            break;
        }
    if (!cut)
    {
        right = left;
        return;
    }
    right = 0;
    for (const auto& d : Descriptions)
        if (d.IsDefault && d.Admits(true))
        {
            right = d.TypeCode;
            break;
        }
}

TsgmBrickJointSystems& TsgmBrickJointSystems::Instance()
{
    if (!BrickJointsSlot())
        BrickJointsSlot().Set(std::make_unique<TsgmBrickJointSystems>());
    return *BrickJointsSlot().Get();
}

bool TsgmBrickJointSystems::Exists() noexcept
{
    return static_cast<bool>(BrickJointsSlot());
}

void TsgmBrickJointSystems::ReleaseInstance()
{
    BrickJointsSlot().Release();
}

TsgmBrickJointSystems::~TsgmBrickJointSystems()
{
    // Fires if the registered instance is destroyed by any way other than the slot's own release.
    SY_ASSERT_NOTHROW(BrickJointsSlot().Get() != this || BrickJointsSlot().Releasing(),
                      "TsgmBrickJointSystems is singleton");
}

TsgmBrickJointSystem* TsgmBrickJointSystems::FindByID(int32_t id) const
{
    for (const auto& s : fItems)
        if (s->ID == id)
            return s.get();
    return nullptr;
}

// Where several systems match a kind, the one that comes first in the list is used.
TsgmBrickJointSystem* TsgmBrickJointSystems::FindForKind(int32_t jointKind) const
{
    for (const auto& s : fItems)
        if (s->MatchesKind(jointKind))
            return s.get();
    return nullptr;
}

// --- attribute ------------------------------------------------------------------------

TsgmBrickJoints::TsgmBrickJoints() : TsgmBrickAttrib(kBrickJointsID) {}

// Joints may be in a different order: the counts must agree and each joint needs a partner with
// the same code and line. Systems are compared by pointer. The tolerance has to be positive, as
// equal depths already fail at 0.
bool TsgmBrickJoints::IsEqual(const TsgmBrickAttrib& other, double tolerance) const
{
    auto* o = dynamic_cast<const TsgmBrickJoints*>(&other);
    if (!o || o->ID != ID || o->Joints.size() != Joints.size() || o->System != System ||
        std::fabs(o->Depth - Depth) >= tolerance || o->Mode != Mode)
        return false;
    for (const auto& j : Joints)
    {
        const bool found = std::any_of(
            o->Joints.begin(), o->Joints.end(),
            [&](const auto& k) { return k->TypeCode == j->TypeCode && k->Line.IsEqual(j->Line, tolerance); });
        if (!found)
            return false;
    }
    return true;
}

std::unique_ptr<TsgmBrickAttrib> TsgmBrickJoints::Clone() const
{
    auto clone = std::make_unique<TsgmBrickJoints>();
    clone->System = System;
    clone->Depth = Depth;
    clone->Mode = Mode;
    // Joints are created anew rather than shared, because each one points back to the attribute
    // that holds it.
    for (const auto& j : Joints)
        clone->Joints.push_back(
            std::make_unique<TsgmBrickJoint>(clone.get(), &j->Line.P1, &j->Line.P2, j->TypeCode));
    return clone;
}

void TsgmBrickJoints::RemoveObsolete()
{
    std::erase_if(Joints, [](const auto& j) { return j->IsObsolete(); });
}

bool TsgmBrickJoints::Move(double dx, double dy, double)
{
    for (auto& j : Joints)
        j->Line.Translate(dx, dy);
    RemoveObsolete();
    return true;
}

// If the system supports the angle, the lines turn and the codes are translated to match.
// Otherwise the joints are dropped for angles over 0.017, and for smaller ones they stay exactly
// where they are.
bool TsgmBrickJoints::Rotate(double centreX, double centreY, double angle)
{
    if (System && System->CanRotate(angle))
    {
        for (auto& j : Joints)
        {
            j->Line.Rotate(angle, centreX, centreY);
            j->TypeCode = System->RotatedCode(j->TypeCode, angle);
        }
        RemoveObsolete();
    }
    else if (std::fabs(angle) > 0.017)
        Joints.clear();
    return true;
}

bool TsgmBrickJoints::Transform(const TgeoSystem2D& system)
{
    for (auto& j : Joints)
    {
        j->Line.GlobalToLocal(system);
        // Mirroring a left line at a vertical axis puts it on the right while it still runs down.
        // Reversing makes it run up again, so IsRight recognises it. The type codes stay as they
        // are here.
        if (system.IsMirrored())
            j->Line.Reverse();
    }
    RemoveObsolete();
    return true;
}

bool TsgmBrickJoints::MirrorAt(const TgeoLine2D& line)
{
    // Needs a system that can mirror at this axis, since the codes may have to change as well;
    // without one the joints are dropped.
    if (System && System->CanMirrorAt(line))
    {
        for (auto& j : Joints)
        {
            j->Line.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
            j->Line.Reverse();
            j->TypeCode = System->MirroredCode(line, j->TypeCode);
        }
        RemoveObsolete();
    }
    else
        Joints.clear();
    return true;
}

bool TsgmBrickJoints::Refit(TsgmRigidSolid& brick)
{
    // A copy is used because FitToOutline normalizes the polygon it is given.
    auto outline = brick.Solid().GetOutlinePolygon().CreateCopy();
    FitToOutline(*outline);
    return true;
}

bool TsgmBrickJoints::OutlineChanged(const TgeoPolygon2D& outline)
{
    // Returning false leaves the joints untouched and tells the caller that the new outline was
    // not taken over.
    if (!System || !System->AcceptsOutline())
        return false;
    auto copy = outline.CreateCopy();
    FitToOutline(*copy);
    return true;
}

// A side can hold several joints, for example above and below a notch; the first one speaks for
// all. A side without a joint gives 0.
int32_t TsgmBrickJoints::GetLeftCode() const
{
    for (const auto& j : Joints)
        if (j->IsLeft())
            return j->TypeCode;
    return 0;
}

int32_t TsgmBrickJoints::GetRightCode() const
{
    for (const auto& j : Joints)
        if (j->IsRight())
            return j->TypeCode;
    return 0;
}

// Keeps the joints that still lie on an edge, moves others onto a nearby parallel edge if the
// system allows snapping, and removes the rest. The outline must run in the same sense as the
// joints, or snapping finds no matching direction.
void TsgmBrickJoints::FitToOutline(TgeoPolygon2D& outline)
{
    outline.Normalize(1e-6);
    const int n = outline.GetCount();
    // Runs backwards so that erasing one joint does not shift those still to be visited.
    for (int index = static_cast<int>(Joints.size()) - 1; index >= 0; --index)
    {
        TsgmBrickJoint& joint = *Joints[static_cast<size_t>(index)];
        bool keep = false;
        if (!joint.IsObsolete() && joint.TypeCode != 0)
            for (int i = 0; i < n && !keep; ++i)
            {
                const TgeoPoint2D& a = outline.Vertex(i);
                const TgeoPoint2D& b = outline.Vertex(outline.NextIndex(i));
                if (joint.Line.OverlapsSegment(a, b, kFitTol))
                    keep = true;
                else if (System && System->CanSnap())
                {
                    TgeoLine2D edge(0, a.X, a.Y, b.X, b.Y);
                    double ex = 0, ey = 0, jx = 0, jy = 0;
                    edge.GetDirection(ex, ey, true);
                    joint.Line.GetDirection(jx, jy, true);
                    const double t1 = joint.Line.GetParameterOfXY(true, a.X, a.Y);
                    const double t2 = joint.Line.GetParameterOfXY(true, b.X, b.Y);
                    // Parameters 0 and 1 are the ends of the joint's line, so the edge must reach
                    // at least part of that stretch.
                    const bool overlaps = std::min(t1, t2) <= 1 && std::max(t1, t2) >= 0;
                    // Directions are compared with their sign, which keeps a left joint from
                    // snapping to a right edge although the two are parallel.
                    if (std::fabs(ex - jx) < kFitTol && std::fabs(ey - jy) < kFitTol && overlaps)
                    {
                        const double mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
                        double fx = mx, fy = my;
                        // The edge's midpoint is projected onto the joint's line, and the joint
                        // moves by the gap between the two. A joint at x = 0 and an edge at x =
                        // 0.02 give a foot at 0 and a shift of (0.02, 0). The joint keeps its
                        // length.
                        joint.Line.ProjectXY(fx, fy, mx, my, 1e-9);
                        joint.Line.Translate(mx - fx, my - fy);
                        keep = true;
                    }
                }
            }
        if (!keep)
            Joints.erase(Joints.begin() + index);
    }
}

// Replaces the joints of one side, 0 for left and 1 for right. A flat code, or an owner that is no
// brick, leaves that side without joints; joints on the other side stay unless they are obsolete.
void TsgmBrickJoints::Rebuild(int side, int32_t code)
{
    RemoveObsolete();
    std::erase_if(Joints, [side](const auto& j) { return side == 0 ? j->IsLeft() : j->IsRight(); });
    auto* brick = dynamic_cast<TsgmBrick*>(GetOwner());
    if (code == kJointFlat || !brick)
        return;
    const TgeoPolygon2D& outline = brick->Solid().GetOutlinePolygon();
    const int n = outline.GetCount();
    if (n < 2)
        return;
    const double minX = outline.GetMinX(), maxX = outline.GetMaxX();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = outline.Vertex(i);
        const TgeoPoint2D& b = outline.Vertex(outline.NextIndex(i));
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        if (std::fabs(dx) >= kBrickJointsTol)
            continue;
        // Takes only edges at the outermost X that run the right way. For a brick from 0 to 0.24,
        // the edge (0, 0.1) to (0, 0) serves the left side; an edge set back in a notch is left
        // out.
        const bool match = side == 0 ? dy < -kBrickJointsTol && std::fabs(a.X - minX) < kBrickJointsTol
                                     : dy > kBrickJointsTol && std::fabs(a.X - maxX) < kBrickJointsTol;
        if (match)
            Joints.push_back(std::make_unique<TsgmBrickJoint>(this, &a, &b, code));
    }
}

void TsgmBrickJoints::RebuildLeft(int32_t code)
{
    Rebuild(0, code);
}

void TsgmBrickJoints::RebuildRight(int32_t code)
{
    Rebuild(1, code);
}

// Derives system, depth and joints from the brick's current material. Returns false when there is
// no material or no system for its profile kind, and then no joints remain. The owner must already
// be set, because Rebuild takes the outline from it and not from this argument.
bool TsgmBrickJoints::UpdateFromBrick(TsgmBrick& brick)
{
    // The codes must be read before the joints are cleared, as they exist nowhere else.
    int32_t left = GetLeftCode(), right = GetRightCode();
    Joints.clear();
    const TMaterial* material = brick.GetMaterial();
    if (!material)
    {
        System = nullptr;
        return false;
    }
    bool result = false;
    TsgmBrickJointSystem* system = TsgmBrickJointSystems::Exists()
                                       ? TsgmBrickJointSystems::Instance().FindForKind(material->ProfileKind)
                                       : nullptr;
    if (system)
    {
        Mode = system->AcceptsBrick(brick) ? 1 : 0;
        // Defaults apply only if both sides are empty, so a brick with one profiled and one flat
        // side keeps that choice.
        if (left == 0 && right == 0)
            system->DefaultCodes((brick.GetCutFlags() & 0x01) != 0, left, right);
        System = system;
        RebuildLeft(left);
        RebuildRight(right);
        result = true;
    }
    else
        System = nullptr;
    Depth = material->ProfileDepth;
    return result;
}

// Requires the owner to be set, like UpdateFromBrick. If the system does not suit the material's
// profile kind, the joints are still built but the result is false, and the converter then
// discards them.
bool TsgmBrickJoints::ConvertLegacy(const TsgmLegacyJointValues& legacy, const TMaterial* material)
{
    Joints.clear();
    System = FindSystem(legacy.SystemCode);
    if (!System || !material)
        return false;
    const bool result = System->MatchesKind(material->ProfileKind);
    Depth = material->ProfileDepth;
    int32_t left = legacy.LeftType, right = legacy.RightType;
    if (legacy.Flag != 0)
        System->ApplyLegacyFlag(left, right);
    RebuildLeft(left);
    RebuildRight(right);
    return result;
}

void TsgmBrickJoints::SetLeftByCaption(const std::string& caption)
{
    auto* brick = dynamic_cast<TsgmBrick*>(GetOwner());
    if (!System || !brick)
        return;
    const bool cut = IsCut(brick);
    int32_t code = 0;
    // An unknown caption or an unchanged code returns before the bracket opens, so the segment
    // sees no change.
    if (!System->FindCodeByCaption(cut, caption, code) || code == GetLeftCode())
        return;
    // the bracket also closes when rebuilding a side throws
    TsgmChangeBracket bracket(brick->GetSegment());
    // The system may tie the two sides together, so it decides which right code goes with the new
    // left one. Both sides are then rebuilt, even if the right code stays the same.
    const int32_t right = System->RightForLeft(cut, code, GetRightCode());
    RebuildLeft(code);
    RebuildRight(right);
}

void TsgmBrickJoints::SetRightByCaption(const std::string& caption)
{
    auto* brick = dynamic_cast<TsgmBrick*>(GetOwner());
    if (!System || !brick)
        return;
    const bool cut = IsCut(brick);
    int32_t code = 0;
    if (!System->FindCodeByCaption(cut, caption, code) || code == GetRightCode())
        return;
    // the bracket also closes when rebuilding a side throws
    TsgmChangeBracket bracket(brick->GetSegment());
    // The mirror case of SetLeftByCaption: here the new right code is fixed and the left one
    // follows.
    const int32_t left = System->LeftForRight(cut, GetLeftCode(), code);
    RebuildLeft(left);
    RebuildRight(code);
}

std::string TsgmBrickJoints::GetSystemCaption() const
{
    // This text stands if there is no system or if the system leaves it unchanged.
    std::string text = "Unbekannt";
    if (System)
        System->GetCaption(text);
    return text;
}

std::string TsgmBrickJoints::GetLeftCaption() const
{
    return System ? System->CaptionOfCode(GetLeftCode()) : std::string("Flach");
}

std::string TsgmBrickJoints::GetRightCaption() const
{
    return System ? System->CaptionOfCode(GetRightCode()) : std::string("Flach");
}

int32_t TsgmBrickJoints::GetDepthValue() const
{
    // Metres to tenths of a millimetre, so a depth of 0.0125 becomes 125.
    return static_cast<int32_t>(std::nearbyint(Depth * 10000));
}

int32_t TsgmBrickJoints::StoredMode(uint8_t mode)
{
    // Modes 0, 1 and 2 are stored as -1, 0 and 1.
    return mode == 0 ? -1 : mode == 2 ? 1 : 0;
}

uint8_t TsgmBrickJoints::ModeFromStored(int32_t stored)
{
    // The inverse of StoredMode. Any other stored number, such as 7, reads as mode 1.
    return stored == -1 ? 0 : stored == 1 ? 2 : 1;
}

// --- updater and painter --------------------------------------------------------------

void TsgmBrickJointUpdater::BrickChanged(TsgmBrick& brick, TsgmBrickPropSetter& setter)
{
    TsgmBrickAttribList& list = brick.Attributes();
    // Element joints take precedence: a brick that has them gets no brick joints and no update of
    // existing ones.
    if (list.Contains(kElementJointsID))
        return;
    if (auto* joints = dynamic_cast<TsgmBrickJoints*>(list.Find(kBrickJointsID)))
    {
        // An existing attribute is updated in place and removed once the material no longer has a
        // system. The pointer must not be used after the removal.
        if (!joints->UpdateFromBrick(brick))
            list.Remove(kBrickJointsID);
        return;
    }
    auto joints = std::make_unique<TsgmBrickJoints>();
    // UpdateFromBrick needs the owner to find the outline, so this comes first. Only a successful
    // result is handed to the setter.
    joints->SetOwner(&brick);
    if (joints->UpdateFromBrick(brick))
        setter.AddAttribute(std::move(joints));
}

TsgmBrickJointPainter::TsgmBrickJointPainter() : TvisPainter(TsgmBrickJoints::StaticClass(), true) {}

void TsgmBrickJointPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                        TvisPainterList&)
{
    auto* joints = static_cast<TsgmBrickJoints*>(object);
    if (!joints->System)
        return;
    for (const auto& j : joints->Joints)
        joints->System->PaintJoint(*j, viewManager, owner);
}

// --- record ---------------------------------------------------------------------------

TsgmBrickJointsReader::TsgmBrickJointsReader()
    : TsgmBrickAttribReader(TsgmBrickJoints::StaticClass(), "SGM_BRICKJOINTS", 1, 0)
{
}

std::unique_ptr<TObject> TsgmBrickJointsReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    return std::make_unique<TsgmBrickJoints>();
}

bool TsgmBrickJointsReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joints = static_cast<TsgmBrickJoints*>(object);
    switch (block.GetTag())
    {
    case kBrickJointsSystemTag:
    {
        int32_t id = 0;
        if (!block.ReadInteger(id))
            return false;
        // An ID with no registered system leaves System null, and reading goes on; such joints are
        // kept but not drawn.
        joints->System = FindSystem(id);
        double depth = 0;
        if (!block.ReadDouble(depth))
            return false;
        // out of range it reads as the depth of a flat joint
        joints->Depth = StoredLengthOrNone(depth, kMaxProfileDepth);
        return true;
    }
    case kBrickJointsModeTag:
    {
        int32_t stored = 0;
        if (!block.ReadInteger(stored))
            return false;
        joints->Mode = TsgmBrickJoints::ModeFromStored(stored);
        return true;
    }
    case kBrickJointsListTag:
    {
        int32_t count = 0;
        if (!block.ReadInteger(count))
            return false;
        // the count only bounds the loop: each joint must be in the block
        for (int32_t i = 0; i < count; ++i)
        {
            auto joint = std::make_unique<TsgmBrickJoint>(joints, nullptr, nullptr, kJointFlat);
            int32_t leading = 0;
            // Each entry begins with a number that is read to advance in the block and is not used
            // further. If an entry is incomplete, reading fails, with the earlier joints already
            // added.
            if (!block.ReadInteger(leading) || !joint->Line.ReadData(block) ||
                !block.ReadInteger(joint->TypeCode))
                return false;
            joints->Joints.push_back(std::move(joint));
        }
        return true;
    }
    default:
        return false;
    }
}

TsgmBrickJointsWriter::TsgmBrickJointsWriter()
    : TsgmBrickAttribWriter(TsgmBrickJoints::StaticClass(), "SGM_BRICKJOINTS", 1, 0)
{
}

// Values under the same tag must come in the order ReadData expects: system before depth, and the
// count before the joints, each as a leading number, its line and its code.
void TsgmBrickJointsWriter::Write(TObject* object)
{
    auto* joints = static_cast<TsgmBrickJoints*>(object);
    TspBlockWriter& w = *BlockWriter;
    // Without a system this number stands in for the ID. On reading it is looked up like any other
    // and gives null unless a system carries it.
    w.WriteInteger(kBrickJointsSystemTag, joints->System ? joints->System->ID : 0x20000000, kFieldX);
    w.WriteDouble(kBrickJointsSystemTag, joints->Depth, kFieldX);
    w.WriteInteger(kBrickJointsListTag, static_cast<int32_t>(joints->Joints.size()), kFieldX);
    w.WriteInteger(kBrickJointsModeTag, TsgmBrickJoints::StoredMode(joints->Mode), kFieldX);
    for (const auto& j : joints->Joints)
    {
        w.WriteInteger(kBrickJointsListTag, 1, kFieldX);
        j->Line.WriteData(static_cast<int32_t>(kBrickJointsListTag), w);
        w.WriteCardinal(kBrickJointsListTag, static_cast<uint32_t>(j->TypeCode), kFieldX);
    }
}

// --- start code -----------------------------------------------------------------------

void RegisterBrickJoints(TspFilerHierarchy& hierarchy, const TClassInfo* legacyClass,
                         TsgmLegacyJointAccess access)
{
    RegisterProfileDepictions();
    hierarchy.RegisterReader(std::make_unique<TsgmBrickJointsReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmBrickJointsWriter>());
    TvisPainterManager::Instance().RegisterPainter("~.Elevation", std::make_unique<TsgmBrickJointPainter>());
    TsgmBrickUpdaterList::Instance().Register(std::make_unique<TsgmBrickJointUpdater>());
    gLegacyClass = legacyClass;
    gLegacyAccess = access;
    // The access function is stored before the converter is installed, because the converter needs
    // it. Without both arguments older joints stay unconverted.
    if (legacyClass && access)
        SetLegacyJointConverter(&ConvertLegacyJoint, legacyClass);
}

void UnregisterBrickJoints()
{
    // The converter is detached before the data it depends on is cleared. Attributes hold plain
    // pointers to their systems, so none may be used once the registry is released.
    SetLegacyJointConverter(nullptr, nullptr);
    gLegacyClass = nullptr;
    gLegacyAccess = nullptr;
    TsgmBrickJointSystems::ReleaseInstance();
}

} // namespace sy
