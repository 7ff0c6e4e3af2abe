/*
 * Keeps a wall brick consistent while its shape, material, thickness or partners change. Edits
 * arrive through the property setter, which lets the part setter do its work and then runs
 * ShapeChanged; that takes the brick out of its shared combination, refits the attributes and
 * drops the stored cut flags. Registered updaters hear of new bounds and of materials set through
 * the setter. A brick that follows the wall's thickness subscribes its segment to the wall and
 * adapts when the thickness message comes. The reader and writer carry the same state through a
 * stream, where shared combinations and older joints need claiming before use.
 */
#include "Model/Segments/sgmBricks.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/modWall.h"
#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"

#include <cmath>

namespace sy
{

namespace
{
// Both are set together by SetLegacyJointConverter. While the class is null the reader refuses
// older joints; with a class but no converter it takes the joint and frees it unconverted.
TsgmLegacyJointConverter gLegacyConverter = nullptr;
const TClassInfo* gLegacyJointClass = nullptr;

constexpr uint32_t kWallThicknessChanged = 0x3000000f;
constexpr int32_t kElementJointsId = 10001;
constexpr int32_t kBrickJointsId = 10000;
constexpr int32_t kNoJointKind = 0x10000003;

// Begin and end of the segment's change bracket around one step.
template <class F> void InSegmentBracket(TsgmSegment* segment, F step)
{
    // The bracket is a scoped object, so it closes when the step returns and also when the step
    // throws.
    TsgmChangeBracket bracket(segment);
    step();
}

// Gives the system whose origin and axes are the images of (0,0), (1,0) and (0,1) under the
// inverse transform. Subtracting the mapped origin leaves pure directions: for a shift by (5,0)
// the inverse maps the origin to (-5,0) and (1,0) to (-4,0), so Axis1 is (1,0). A transform that
// cannot be inverted yields a default system.
TgeoSystem2D SystemOfTransform(const TgeoTransform2D& transform)
{
    TgeoTransform2D inverse(transform);
    TgeoSystem2D system;
    if (!inverse.Invert())
        return system;
    double ox = 0, oy = 0, ax = 1, ay = 0, bx = 0, by = 1;
    inverse.TransformPoint(ox, oy);
    inverse.TransformPoint(ax, ay);
    inverse.TransformPoint(bx, by);
    system.Origin.SetXY(ox, oy);
    system.Axis1.SetXY(ax - ox, ay - oy);
    system.Axis2.SetXY(bx - ox, by - oy);
    return system;
}
} // namespace

void SetLegacyJointConverter(TsgmLegacyJointConverter converter, const TClassInfo* oldJointClass)
{
    gLegacyConverter = converter;
    gLegacyJointClass = oldJointClass;
}

// --- brick ---------------------------------------------------------------------------

TsgmBrick::TsgmBrick() = default;

TsgmBrick::~TsgmBrick()
{
    // Remove may clear this brick's link on its way, so the field is tested again afterwards
    // instead of being kept in a local.
    if (fCombination)
        fCombination->Remove(this);
    if (fCombination) // a combination that kept itself still must not point here
        SetCombinationLink(nullptr);
    if (fPair)
        FreePart(std::move(fPair));
    fAttributes.Clear();
}

std::unique_ptr<TsgmRole> TsgmBrick::CreateRole(TsgmSegment* segment)
{
    auto brick = std::make_unique<TsgmBrick>();
    brick->Create(segment);
    return brick;
}

// The one place that changes fCombination, so that each link is matched by one AttachPointer and
// one DetachPointer. Setting the same combination again returns early and is not counted twice.
// The member list is not touched here; that is the job of Add and Remove.
void TsgmBrick::SetCombinationLink(TsgmBrickCombination* combination)
{
    if (combination == fCombination)
        return;
    if (fCombination)
        fCombination->DetachPointer(this);
    fCombination = combination;
    if (fCombination)
        fCombination->AttachPointer(this);
}

void TsgmBrick::Relocate(const TspRelocationTable& table)
{
    TsgmPart::Relocate(table);
    if (fCombination && fCombination->HasStrayMember())
    {
        TsgmBrickCombination* old = fCombination;
        // the copy takes over: the old one frees itself and clears its links
        TsgmBrickCombination* copy = old->RelocateCopy(*this, table);
        SetCombinationLink(copy);
    }
    // A relocated partner that is not a TwObject becomes null, because the cast fails.
    if (fPair && fPair->Partner)
        fPair->Partner = dynamic_cast<TwObject*>(table.Relocate(fPair->Partner));
}

void TsgmBrick::Initialize()
{
    TsgmPart::Initialize();
    AutoThickness = false;
    SetCombinationLink(nullptr);
    fAttributes.Clear();
    if (fPair)
        FreePart(std::move(fPair));
    Automatic = false;
    CutFlags = 0;
}

void TsgmBrick::SetBounds(double x1, double y1, double x2, double y2)
{
    // The part takes the new bounds first, so that ShapeChanged refits the attributes to them. The
    // updaters come last and see a finished brick; asking Exists first avoids creating an empty
    // list just to notify nobody.
    TsgmPart::SetBounds(x1, y1, x2, y2);
    ShapeChanged();
    if (TsgmBrickUpdaterList::Exists())
        TsgmBrickUpdaterList::Instance().NotifyAll(*this);
}

void TsgmBrick::SetX(double value)
{
    // The attributes are shifted by the difference to the old position, so this must precede the
    // base call. Going from 2 to 5 shifts them by 3; after the base call the difference would be
    // 0. SetY and SetZ work the same way. A change of position does not run ShapeChanged, so the
    // combination and the cut flags stay.
    fAttributes.Move(value - GetX(), 0, 0);
    TsgmPart::SetX(value);
}

void TsgmBrick::SetY(double value)
{
    fAttributes.Move(0, value - GetY(), 0);
    TsgmPart::SetY(value);
}

void TsgmBrick::SetZ(double value)
{
    fAttributes.Move(0, 0, value - GetZ());
    TsgmPart::SetZ(value);
}

// Unlike a change of position, a change of size goes through ShapeChanged, so the brick leaves its
// combination.
void TsgmBrick::SetWidth(double value)
{
    TsgmPart::SetWidth(value);
    ShapeChanged();
}

void TsgmBrick::SetHeight(double value)
{
    TsgmPart::SetHeight(value);
    ShapeChanged();
}

// The subscriber is the segment, not the brick. Without a segment, a wall or an update manager the
// call does nothing, so a brick that has no wall yet depends on UpdateLinks to subscribe it later.
void TsgmBrick::SubscribeToWall(bool on)
{
    TsgmSegment* segment = GetSegment();
    TWall* wall = GetWall();
    TUpdateManager* um = TUpdateManager::Instance();
    if (!segment || !wall || !um)
        return;
    if (on)
        um->Subscribe(wall, segment, false);
    else
        um->Unsubscribe(wall, segment);
}

void TsgmBrick::UpdateLinks()
{
    if (fCombination && fCombination->HasStrayMember())
        LeaveCombination();
    if (UsesWallThickness())
        SubscribeToWall(true);
}

// Unsubscribing needs the wall, which is reached through the segment, so it happens before the
// base class takes its step.
TsgmRole* TsgmBrick::BeforeRemove()
{
    SubscribeToWall(false);
    return TsgmPart::BeforeRemove();
}

void TsgmBrick::Notify(TMessage* message)
{
    // The thickness message is used up here; the base class sees the other messages and a null
    // one.
    if (message && message->Code == kWallThicknessChanged)
        AdaptToWallThickness();
    else
        TsgmPart::Notify(message);
}

std::unique_ptr<TsgmRole> TsgmBrick::Clone(TsgmSegment* segment)
{
    std::unique_ptr<TsgmRole> copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

// The part data is taken over from any role, the brick data only from another brick. Attributes
// and pair are copied, so the two bricks share neither.
void TsgmBrick::Assign(TsgmRole& source)
{
    TsgmPart::Assign(source);
    auto* brick = dynamic_cast<TsgmBrick*>(&source);
    if (!brick || brick == this)
        return;
    Automatic = brick->Automatic;
    AutoThickness = brick->AutoThickness;
    fAttributes.Assign(brick->fAttributes);
    // The old combination is left before CopyFor runs, so that this brick does not belong to two
    // at once.
    if (fCombination)
        fCombination->Remove(this);
    SetCombinationLink(nullptr);
    if (brick->fCombination)
        TsgmBrickCombination::CopyFor(*brick, *this);
    // The copied attributes must belong to this brick and not to the source.
    fAttributes.SetOwner(this);
    std::unique_ptr<TSegmentPair> pair;
    if (brick->fPair)
    {
        pair = std::make_unique<TSegmentPair>();
        pair->Assign(*brick->fPair);
    }
    // A source without a pair passes null here, which frees the pair this brick had before.
    SetPair(std::move(pair));
}

// The record itself holds only references to the attributes, the pair and the combination; the
// objects are handed to the writer here.
void TsgmBrick::WriteOwnedObjects(TspWriter& writer)
{
    TsgmPart::WriteOwnedObjects(writer);
    for (int i = 0; i < fAttributes.Count(); ++i)
        writer.WriteObject(fAttributes.GetItem(i));
    // A written stream holds every object it names.
    if (fPair)
        writer.WriteObject(fPair.get());
    if (fCombination)
        writer.WriteObject(fCombination);
}

std::unique_ptr<TsgmPropertySetter> TsgmBrick::CreatePropertySetter(TsgmState& state)
{
    return std::make_unique<TsgmBrickPropSetter>(state.GetSegment());
}

std::unique_ptr<TsgmModelController> TsgmBrick::CreateModelController(TWall* wall)
{
    if (!wall)
        return nullptr;
    return std::make_unique<TsgmBrickModelController>(GetSegment());
}

void TsgmBrick::Transform(const TgeoTransform2D& system)
{
    // The attributes take a coordinate system built from the inverse, while the part takes the
    // transform itself.
    fAttributes.Transform(SystemOfTransform(system));
    TsgmPart::Transform(system);
}

size_t TsgmBrick::GetMemorySize() const
{
    // Adds only the bytes of the fields a brick has beyond a part; what the attributes and the
    // pair hold on the heap is not counted.
    return TsgmPart::GetMemorySize() + (sizeof(TsgmBrick) - sizeof(TsgmPart));
}

// A brick that follows the wall reads the thickness from the wall's shell at each call, so the
// value stored in the part can differ. That stored value is the answer when there is no wall or no
// shell.
double TsgmBrick::GetThickness() const
{
    if (UsesWallThickness())
        if (TWall* wall = GetWall())
            if (TgeoShell2D* shell = wall->GetShell())
                return shell->GetThickness();
    return TsgmPart::GetThickness();
}

void TsgmBrick::Move(double dx, double dy)
{
    fAttributes.Move(dx, dy, 0);
    TsgmPart::Move(dx, dy);
}

void TsgmBrick::Rotate(const TgeoPoint2D* centre, double angle)
{
    // Turns of up to 1e-6 do not reach the attributes, though the part still gets them. A null
    // centre means the origin for the attributes.
    if (std::fabs(angle) > 1e-6)
        fAttributes.Rotate(centre ? centre->X : 0.0, centre ? centre->Y : 0.0, angle);
    TsgmPart::Rotate(centre, angle);
}

void TsgmBrick::MirrorAt(const TgeoLine2D& line)
{
    fAttributes.MirrorAt(line);
    TsgmPart::MirrorAt(line);
}

bool TsgmBrick::SetOutline(const TgeoPolygon2D& polygon)
{
    TsgmPart::SetOutline(polygon);
    ShapeChanged();
    // The result is the attributes' answer; the base call's is not used. They see the polygon only
    // after ShapeChanged has refitted them.
    return fAttributes.OutlineChanged(polygon);
}

void TsgmBrick::SetMaterial(const std::string& key)
{
    // An unchanged key opens no change bracket and leaves the attributes alone.
    if (key == MaterialKey)
        return;
    InSegmentBracket(GetSegment(),
                     [&]
                     {
                         TsgmPart::SetMaterial(key);
                         // Comes after the base call so that the attributes find the new material
                         // already set.
                         fAttributes.MaterialChanged();
                     });
}

void TsgmBrick::SetMaterialSystem(const std::string& key)
{
    if (key == MaterialSystemKey)
        return;
    InSegmentBracket(GetSegment(),
                     [&]
                     {
                         TsgmPart::SetMaterialSystem(key);
                         fAttributes.MaterialChanged();
                     });
}

// Joins two bricks of which at most one is combined already. If A is combined with B, then A and a
// free C give one combination of three, whichever of them is asked. If C is combined as well the
// call returns false, even when both share the same combination; two combinations are not merged.
bool TsgmBrick::AddToCombination(TsgmBrick* other)
{
    if (!other || other == this || (fCombination && other->fCombination))
        return false;
    if (fCombination)
        fCombination->Add(*other);
    else if (other->fCombination)
        other->fCombination->Add(*this);
    else
    {
        TsgmBrickCombination* combination = TsgmBrickCombination::CreateShared();
        combination->Add(*this);
        combination->Add(*other);
    }
    return true;
}

// The pair goes together with the combination. A brick without a combination returns at once and
// keeps its pair.
void TsgmBrick::LeaveCombination()
{
    if (!fCombination)
        return;
    fCombination->Remove(this);
    // Has no effect if Remove has already cleared the link; otherwise it detaches the pointer.
    SetCombinationLink(nullptr);
    if (fPair)
        FreePart(std::move(fPair));
}

// To be called after the new shape is stored, because Refit reads it from the brick. The cut flags
// are only reset; GetCutFlags determines them anew when asked.
void TsgmBrick::ShapeChanged()
{
    LeaveCombination();
    fAttributes.Refit(*this);
    CutFlags = 0;
}

uint8_t TsgmBrick::GetCutFlags()
{
    UpdateCutFlags();
    return CutFlags;
}

void TsgmBrick::UpdateCutFlags()
{
    // Without a material the flags stay as they are, so after ShapeChanged GetCutFlags answers 0
    // until a material is found.
    if (GetMaterial())
        CutFlags = TsgmBrickCutDetermination::Instance().Determine(*this);
}

// A rule that answers "is-rotated" has the last word. Otherwise the brick counts as rotated when
// its bounding box is as wide as the material is high and also lower than that. With a material
// height of 0.238, a box 0.238 wide and 0.115 high is rotated; one of 0.238 by 0.238 is not, since
// the second difference is 0.
bool TsgmBrick::IsRotated()
{
    bool answer = false;
    if (IsgmRuleQuery* query = GetRuleQuery(); query && query->AskBoolean(*this, "is-rotated", answer))
        return answer;
    TMaterial* material = GetMaterial();
    if (!material)
        return false;
    const double width = GetFaces(false).GetBoundingBox().GetWidth();
    const double height = GetFaces(false).GetBoundingBox().GetHeight();
    return std::fabs(material->GetHeight() - width) < 1e-4 && material->GetHeight() - height > 1e-4;
}

// Element joints take precedence: the brick joints are asked only if there are no element joints
// or these do not implement IsgmJointKinds. Whatever the first suitable attribute returns is
// final.
int32_t TsgmBrick::GetJointKind(int side) const
{
    if (TsgmBrickAttrib* joints = fAttributes.Find(kElementJointsId))
        if (auto* kinds = dynamic_cast<IsgmJointKinds*>(joints))
            return kinds->GetJointKind(side);
    if (TsgmBrickAttrib* joints = fAttributes.Find(kBrickJointsId))
        if (auto* kinds = dynamic_cast<IsgmJointKinds*>(joints))
            return kinds->GetJointKind(side);
    return kNoJointKind;
}

bool TsgmBrick::HasSpecialEndJoint() const
{
    // Only sides 0 and 1 are looked at, and one match is enough.
    for (int side = 0; side < 2; ++side)
    {
        const int32_t kind = GetJointKind(side);
        if (kind == 0x10000002 || kind == 0x10000013)
            return true;
    }
    return false;
}

// An automatic brick cannot be made to follow the wall: whatever is asked for, its present
// thickness is fixed in the solid and the flag ends up false. For other bricks the flag follows
// the argument.
void TsgmBrick::SetAutoThickness(bool on)
{
    if (Automatic)
    {
        Solid().SetThickness(GetThickness());
        AutoThickness = false;
        SubscribeToWall(false);
        ShapeChanged();
        return;
    }
    AutoThickness = on;
    // The flag may be on without a wall; UpdateLinks makes up for the missing subscription.
    SubscribeToWall(on && GetWall() != nullptr);
    ShapeChanged();
}

// Sets the solid to the wall's thickness and then looks in the material system for the same brick
// in that thickness. The first match wins; without one the material stays and only the solid
// changes.
void TsgmBrick::AdaptToWallThickness()
{
    if (!UsesWallThickness())
        return;
    const double thickness = GetThickness();
    Solid().SetThickness(thickness);
    TMaterialRef* current = GetSystemMaterialRef();
    TMaterialSystem* system = GetMaterialSystem();
    if (!current || !system)
        return;
    InSegmentBracket(GetSegment(),
                     [&]
                     {
                         for (int i = 0; i < system->Count(); ++i)
                         {
                             TMaterialRef* candidate = system->GetRef(i);
                             if (candidate && MatchesMaterialRef(*current, *candidate, thickness))
                             {
                                 // Calls the brick's own SetMaterial, not the property setter, so
                                 // ShapeChanged and the updaters are not run from here. A
                                 // candidate with the present key changes nothing.
                                 SetMaterial(candidate->GetMaterialID());
                                 break;
                             }
                         }
                     });
}

TWall* TsgmBrick::GetWall() const
{
    return GetSegment() ? GetSegment()->GetWall() : nullptr;
}

void TsgmBrick::ClearPair()
{
    if (fPair)
        fPair->Clear();
}

void TsgmBrick::SetPair(std::unique_ptr<TSegmentPair> pair)
{
    // Handing in the pair already held would leave two owners for one object. The argument gives
    // up its claim here, or the pair would be deleted when the call returns.
    if (pair.get() == fPair.get())
    {
        (void)pair.release();
        return;
    }
    // The new pair is in place before the old one is freed, so the brick does not point at a dying
    // pair meanwhile.
    std::unique_ptr<TSegmentPair> old = std::move(fPair);
    fPair = std::move(pair);
    if (old)
        FreePart(std::move(old));
}

bool IsBrickSegment(const TObject* object)
{
    auto* segment = dynamic_cast<const TsgmSegment*>(object);
    return segment && dynamic_cast<TsgmBrick*>(segment->GetRole()) != nullptr;
}

TsgmBrick* BrickOfSegment(TObject* object)
{
    auto* segment = TsgmSegment::AsSegment(object);
    return segment ? dynamic_cast<TsgmBrick*>(segment->GetRole()) : nullptr;
}

// Tells whether the candidate is the same material in the wanted thickness. Format key, attribute
// texts, height and length must agree with the current material, but the thickness is compared
// with the argument: from a 0.24 brick with 0.30 wanted, a 0.30 candidate matches and a 0.24 one
// fails.
bool MatchesMaterialRef(const TMaterialRef& current, const TMaterialRef& candidate, double thickness)
{
    const TMaterial* a = current.GetMaterial();
    const TMaterial* b = candidate.GetMaterial();
    // the material's category number is its format key
    if (!a || !b || a->FormatKey != b->FormatKey)
        return false;
    for (int32_t category = 0; category < matCategoryCount; ++category)
        if (a->Attribs.GetText(category) != b->Attribs.GetText(category))
            return false;
    return std::fabs(a->GetHeight() - b->GetHeight()) < 1e-4 &&
           std::fabs(a->GetLength() - b->GetLength()) < 1e-4 &&
           std::fabs(b->GetThickness() - thickness) < 1e-4;
}

// --- property setter -----------------------------------------------------------------

TsgmBrick* TsgmBrickPropSetter::GetBrick() const
{
    // Null when the segment has another role or none; the setters below then skip the brick's part
    // of the work.
    return GetSegment() ? dynamic_cast<TsgmBrick*>(GetSegment()->GetRole()) : nullptr;
}

// A value below 1e-4 means "follow the wall": 0 switches the automatic thickness on, 0.24 switches
// it off and sets 0.24. For an automatic brick even a small value is passed on as a thickness.
void TsgmBrickPropSetter::SetThickness(double value)
{
    TsgmBrick* brick = GetBrick();
    if (!brick)
        return;
    InSegmentBracket(GetSegment(),
                     [&]
                     {
                         if (!brick->Automatic && value < 1e-4)
                             brick->SetAutoThickness(true);
                         else
                         {
                             // Must come before the base setter: for an automatic brick it writes
                             // the present thickness into the solid, which would overwrite the new
                             // value if the order were reversed.
                             brick->SetAutoThickness(false);
                             TsgmPartSetter::SetThickness(value);
                         }
                         // SetAutoThickness ran this before the explicit value was set, so the
                         // attributes need refitting to the final thickness.
                         brick->ShapeChanged();
                     });
}

void TsgmBrickPropSetter::SetStartCut(const TgeoLine2D* line)
{
    // Here and in the cut methods that follow, the part setter changes the cut first, so that the
    // attributes are refitted to the cut shape.
    TsgmPartSetter::SetStartCut(line);
    if (TsgmBrick* brick = GetBrick())
        brick->ShapeChanged();
}

void TsgmBrickPropSetter::SetEndCut(const TgeoLine2D* line)
{
    TsgmPartSetter::SetEndCut(line);
    if (TsgmBrick* brick = GetBrick())
        brick->ShapeChanged();
}

void TsgmBrickPropSetter::RemoveCutLines()
{
    TsgmPartSetter::RemoveCutLines();
    if (TsgmBrick* brick = GetBrick())
        brick->ShapeChanged();
}

void TsgmBrickPropSetter::CutWithMitre()
{
    TsgmPartSetter::CutWithMitre();
    if (TsgmBrick* brick = GetBrick())
        brick->ShapeChanged();
}

void TsgmBrickPropSetter::CutWithGable()
{
    TsgmPartSetter::CutWithGable();
    if (TsgmBrick* brick = GetBrick())
        brick->ShapeChanged();
}

namespace
{
// Follow-up of the three key setters. It runs even if the key did not change, so setting the same
// key still takes the brick out of its combination and notifies the updaters.
void MaterialSet(TsgmBrick* brick)
{
    if (!brick)
        return;
    brick->ShapeChanged();
    if (TsgmBrickUpdaterList::Exists())
        TsgmBrickUpdaterList::Instance().NotifyAll(*brick);
}
} // namespace

void TsgmBrickPropSetter::SetMaterialKey(const std::string& key)
{
    TsgmPartSetter::SetMaterialKey(key);
    MaterialSet(GetBrick());
}

void TsgmBrickPropSetter::SetSecondMaterialKey(const std::string& key)
{
    TsgmPartSetter::SetSecondMaterialKey(key);
    MaterialSet(GetBrick());
}

void TsgmBrickPropSetter::SetMaterialSystemKey(const std::string& key)
{
    TsgmPartSetter::SetMaterialSystemKey(key);
    MaterialSet(GetBrick());
}

void TsgmBrickPropSetter::AdaptToWall(TWall& wall)
{
    TsgmPartSetter::AdaptToWall(wall);
    // Goes through this class's own SetMaterialKey, so the updaters hear of the wall's material
    // too. If the wall's reference is not a TMaterialRef, the brick's material is not changed
    // here.
    if (auto* ref = dynamic_cast<TMaterialRef*>(wall.GetMaterialRef()))
        SetMaterialKey(ref->GetMaterialID());
}

void TsgmBrickPropSetter::SetPair(std::unique_ptr<TSegmentPair> pair)
{
    // The pair is taken over in either case; without a brick it is destroyed when the call
    // returns.
    if (TsgmBrick* brick = GetBrick())
        InSegmentBracket(GetSegment(), [&] { brick->SetPair(std::move(pair)); });
}

void TsgmBrickPropSetter::AddAttribute(std::unique_ptr<TsgmBrickAttrib> attribute)
{
    if (TsgmBrick* brick = GetBrick(); brick && attribute)
        InSegmentBracket(GetSegment(),
                         [&]
                         {
                             // The owner is set before the attribute joins the list, so it already
                             // knows its brick when it is added.
                             attribute->SetOwner(brick);
                             brick->Attributes().Add(std::move(attribute));
                         });
}

bool TsgmBrickPropSetter::Combine(TsgmBrick* other)
{
    bool done = false;
    if (TsgmBrick* brick = GetBrick())
        InSegmentBracket(GetSegment(), [&] { done = brick->AddToCombination(other); });
    return done;
}

void TsgmBrickPropSetter::LeaveCombination()
{
    if (TsgmBrick* brick = GetBrick())
        InSegmentBracket(GetSegment(), [&] { brick->LeaveCombination(); });
}

// --- updaters ------------------------------------------------------------------------

namespace
{
std::unique_ptr<TsgmBrickUpdaterList>& UpdatersSlot()
{
    // Built on first use, so the order of static initialisation does not matter. The slot is
    // separate from the list so that Exists can look without creating one.
    static std::unique_ptr<TsgmBrickUpdaterList> list;
    return list;
}
} // namespace

TsgmBrickUpdaterList& TsgmBrickUpdaterList::Instance()
{
    auto& slot = UpdatersSlot();
    if (!slot)
        slot = std::make_unique<TsgmBrickUpdaterList>();
    return *slot;
}

bool TsgmBrickUpdaterList::Exists()
{
    return UpdatersSlot() != nullptr;
}

void TsgmBrickUpdaterList::ReleaseInstance()
{
    // The registered updaters go with the list; a later Instance starts with an empty one.
    UpdatersSlot().reset();
}

void TsgmBrickUpdaterList::Register(std::unique_ptr<TsgmBrickUpdater> updater)
{
    if (!updater)
        return;
    fUpdaters.push_back(std::move(updater));
    // Moves the new updater forward past those of higher priority value, which keeps the list in
    // ascending order. The comparison is strict, so equal priorities stay in order of
    // registration: adding 10 to 10, 20, 20 swaps twice and stops behind the first 10.
    for (size_t i = fUpdaters.size() - 1; i > 0 && fUpdaters[i]->Priority < fUpdaters[i - 1]->Priority; --i)
        std::swap(fUpdaters[i], fUpdaters[i - 1]);
}

// Reaches the updaters only if the segment's property setter is a brick setter. An updater that
// sets a material key through this setter comes back here, so it must stop by itself once nothing
// is left to change. It must not register updaters or release the list either, as that would
// invalidate the running loop.
void TsgmBrickUpdaterList::NotifyAll(TsgmBrick& brick)
{
    TsgmSegment* segment = brick.GetSegment();
    auto* setter = segment ? dynamic_cast<TsgmBrickPropSetter*>(segment->GetPropertySetter()) : nullptr;
    if (!setter)
        return;
    for (const auto& updater : fUpdaters)
        updater->BrickChanged(brick, *setter);
}

// --- options -------------------------------------------------------------------------

TsgmBrickOptions::TsgmBrickOptions(TAccessControl* control) : ToptSYCluster("Segments.Bricks", false, control)
{
}

TsgmBrickOptions::~TsgmBrickOptions()
{
    ToptClusterInstance<TsgmBrickOptions>::Forget(this);
}

TsgmBrickOptions& TsgmBrickOptions::Instance()
{
    return ToptClusterInstance<TsgmBrickOptions>::Instance();
}

bool TsgmBrickOptions::Exists()
{
    return ToptClusterInstance<TsgmBrickOptions>::Exists();
}

void TsgmBrickOptions::DefineEntries()
{
    AddBoolean("AutoThickness", false);
}

void TsgmBrickOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    ToptOptionDescription o;
    o.Editor = ToptEditorKind::CheckBox;
    // Must be the same name as in DefineEntries, which ties the check box to the stored value.
    o.Entry = "AutoThickness";
    o.Caption = "Dicke automatisch";
    o.Group = "Manuelle Elemente";
    o.Sheet = "Allgemein";
    page.Options.push_back(std::move(o));
    pages.push_back(std::move(page));
}

// --- record --------------------------------------------------------------------------

TsgmBrickReader::TsgmBrickReader()
    : TsgmPartReader(TsgmBrick::StaticClass(), "SGM_BRICK", 1, 0,
                     []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmBrick>(); })
{
}

// Returns false for a tag that is not one of the brick's two flags.
bool TsgmBrickReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* brick = static_cast<TsgmBrick*>(object);
    switch (block.GetTag())
    {
    case kSgmBrickAutoThicknessTag:
        return block.ReadBoolean(brick->AutoThickness);
    case kSgmBrickAutomaticTag:
        return block.ReadBoolean(brick->Automatic);
    default:
        return false;
    }
}

bool TsgmBrickReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* brick = static_cast<TsgmBrick*>(object);
    block.First();
    // An empty block leaves the candidate null. It is read before the tag is known; the attributes
    // get the whole block and do not use it.
    TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
    if (block.Tag == kSgmBrickAttribsTag && block.Kind == kSgmBrickAttribsKind)
        return brick->Attributes().ReadReferences(block, brick);
    if (block.Tag == kSgmBrickPairTag && block.Kind == kSgmBrickPairKind)
    {
        return AdoptPart(candidate, brick, brick->PairSlot());
    }
    if (block.Tag == kSgmBrickCombinationTag && block.Kind == kSgmBrickCombinationKind)
    {
        // A later brick naming the same combination is accepted only if the one that claimed it is
        // a brick as well.
        auto* combination = dynamic_cast<TsgmBrickCombination*>(candidate);
        if (!combination)
            return false;
        // The combination is nobody's part: the first brick that names it
        // keeps it from being freed with the read; it frees itself when it
        // dissolves.
        if (!IsPartClaimed(combination))
            ClaimPart(combination, brick);
        else if (!dynamic_cast<const TsgmBrick*>(PartOwner(combination)))
            return false;
        brick->SetCombinationLink(combination);
        return true;
    }
    if (block.Tag == kSgmBrickOldJointTag)
    {
        // SetLegacyJointConverter must have run before such a stream is read, otherwise the joint
        // is refused.
        if (!candidate || !gLegacyJointClass || !candidate->InheritsFrom(*gLegacyJointClass))
            return false;
        // The older joint is converted once and freed: a second brick naming
        // it reads none.
        if (!ClaimPart(candidate, brick))
            return false;
        // From here the joint has an owner, so it is also freed if the converter throws.
        std::unique_ptr<TObject> old(candidate);
        if (gLegacyConverter)
            gLegacyConverter(*brick, *old);
        FreePart(std::move(old));
        return true;
    }
    return false;
}

void TsgmBrickReader::Loaded(TObject* object)
{
    TsgmPartReader::Loaded(object);
    auto* brick = static_cast<TsgmBrick*>(object);
    brick->Attributes().SetOwner(brick);
    // A brick its combination does not list leaves it.
    if (TsgmBrickCombination* combination = brick->GetCombination())
    {
        TsgmSegment* segment = brick->GetSegment();
        // Members lists segments, so the brick is looked up by its segment; one without a segment
        // counts as not listed.
        if (!segment || !combination->Members.Contains(segment))
        {
            // The link goes first so that the count covers only the remaining bricks. If A still
            // points to the combination the count is 1 and it stays; if this was the last pointer
            // the count is 0 and a claimed combination frees itself.
            brick->SetCombinationLink(nullptr);
            if (combination->PointerCount() == 0 && IsPartClaimed(combination))
                combination->FreeSelf();
        }
    }
}

TsgmBrickWriter::TsgmBrickWriter() : TsgmPartWriter(TsgmBrick::StaticClass(), "SGM_BRICK", 1, 0) {}

// Tags and kinds here must match those in ReadData and ReadReferences. The tag of the older joint
// is only read, so a converted brick is written in the present form.
void TsgmBrickWriter::Write(TObject* object)
{
    auto* brick = static_cast<TsgmBrick*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    brick->Attributes().WriteReferences(kSgmBrickAttribsTag, kSgmBrickAttribsKind, w);
    w.WriteBoolean(kSgmBrickAutoThicknessTag, brick->AutoThickness, x);
    w.WriteBoolean(kSgmBrickAutomaticTag, brick->Automatic, x);
    if (brick->GetPair())
        WriteObjectReference(w, kSgmBrickPairTag, kSgmBrickPairKind, brick->GetPair());
    WriteObjectReference(w, kSgmBrickCombinationTag, kSgmBrickCombinationKind, brick->GetCombination());
}

} // namespace sy

namespace sy
{

void RegisterBricks(TspFilerHierarchy& hierarchy)
{
    // Called for its effect: it creates the options cluster, and the returned reference is not
    // needed.
    TsgmBrickOptions::Instance();
    RegisterOptionTranslation("NBricks", "Elemente");
    RegisterOptionTranslation("Bricks", "Elemente");
    RegisterSolids(hierarchy);
    RegisterBrickAttribFilers(hierarchy);
    hierarchy.RegisterReader(std::make_unique<TsgmBrickReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmBrickWriter>());
    hierarchy.RegisterReader(std::make_unique<TsgmBrickCombinationReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmBrickCombinationWriter>());
    TsgmRoleFactory::Instance().Register<TsgmBrick>(nullptr, 0);
}

// Drops the cut determination and the updater list only; the options, the filers and the role's
// registration are not touched here.
void UnregisterBricks()
{
    TsgmBrickCutDetermination::ReleaseInstance();
    TsgmBrickUpdaterList::ReleaseInstance();
}

} // namespace sy
