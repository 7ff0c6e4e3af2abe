/*
 * Shows a wall at a second place by copying its shell and interlocks and moving them through the
 * shell's trapezoid transform and then the placement. Messages from the wall and changes of the
 * placement mark the copies stale, and the next GetShell or GetInterlocks rebuilds them. The
 * outline, the spatial entry and the elevation mapping start from those getters and so follow the
 * wall without state of their own. The reference also owns a height level, which needs wiring
 * again whenever another one is put in its slot. The filers store the number position, the extras
 * and the level, and attach an unowned reference to its wall's floor after loading.
 */
#include "Relations/WallReferences/relWallReferences.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relFloorRelations.h"
#include "Root/wSpatial.h"

#include <cmath>
#include <typeinfo>

namespace sy
{

namespace
{
// Tolerance for adding points to a mapped elevation polygon and for normalizing it.
constexpr double kWallReferencesTol = 1e-6;
} // namespace

TrelWallReference::TrelWallReference() = default;

TrelWallReference::~TrelWallReference()
{
    // The level goes through FreePart instead of being left to the unique_ptr's own deletion.
    if (fLevel)
        FreePart(std::move(fLevel));
}

void TrelWallReference::Initialize()
{
    TrelReference::Initialize();
    DeliveryPriority = 60;
    FirstExtra = 0;
    SecondExtra = 1;
    NumberPosition = 0.5;
    ResetLine = std::make_unique<TgeoLine2D>(-1, 0, 0, 0, 0);
    // Created without a reference object; WireLevel supplies the owner and the change callback.
    fLevel = std::make_unique<TgeoLevel>(nullptr);
    WireLevel();
}

// Ties the current level to this reference. The callback belongs to the level object, not to the
// slot, so this must run again after a level read from a file has replaced the one made by
// Initialize.
void TrelWallReference::WireLevel()
{
    if (!fLevel)
        return;
    fLevel->SetReference(GetOwner());
    // The lambda holds a bare this, which stays valid as long as the level does not outlive the
    // reference that owns it.
    fLevel->OnChange = [this] { LevelChanged(); };
}

void TrelWallReference::LevelChanged()
{
    Notify(wmLevelChanged);
}

// The wall is the adjacent object in slot 0. An empty slot or an object of another class gives
// null, so callers have to test the result.
TWall* TrelWallReference::GetReferencedWall() const
{
    return dynamic_cast<TWall*>(AdjacentObject(0));
}

TWall* TrelWallReference::GetWall()
{
    return GetReferencedWall();
}

void TrelWallReference::SetResetLine(const TgeoLine2D& line)
{
    ResetLine->AssignPoints(line);
}

// --- the moved copies ------------------------------------------------------------------

void TrelWallReference::DropCaches()
{
    // Renewed in place at the next ask, as a wall's own shell and interlocks
    // change in place: a caller may hold the copies across any number of
    // changes of the wall.
    fShellStale = true;
    // Each copy has its own flag because the two getters renew independently: asking for the shell
    // leaves the interlocks stale until they are asked for themselves.
    fInterlocksStale = true;
}

std::unique_ptr<TgeoTransform2D> TrelWallReference::GetWallToReferenceTransform() const
{
    TWall* wall = GetReferencedWall();
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!shell)
        return nullptr;
    // Order matters: the shell's own frame is applied first and the placement is appended, so the
    // placement acts on coordinates already relative to the wall. Swapped, the wall's plan
    // position would be mixed into the placement.
    auto t = shell->GetTrapezoidTransform();
    t->Append(PlacementTransform.get());
    return t;
}

// Returns the cached copy while it is fresh, otherwise refills it from the wall. Without a wall or
// shell the result is null, and the old copy and its stale flag stay as they are, so a later call
// tries again.
TgeoShell2D* TrelWallReference::GetShell()
{
    if (fShell && !fShellStale)
        return fShell.get();
    TWall* wall = GetReferencedWall();
    TgeoShell2D* source = wall ? wall->GetShell() : nullptr;
    if (!source)
        return nullptr;
    auto t = GetWallToReferenceTransform();
    const TgeoShell2D* held = fShell.get();
    // Assigning in place keeps the address that callers may hold. That works between shells of
    // exactly the same class, hence the typeid comparison instead of a dynamic_cast, which would
    // also accept derived classes.
    if (held && typeid(*held) == typeid(*source))
        fShell->Assign(*source);
    else
    {
        // (a shell of another class: the old copy stays until the next one)
        fRetiredShell = std::move(fShell);
        fShell = source->Clone(this);
    }
    // The transform is not null here, since it depends on the same wall and shell that were just
    // found. It must follow the fresh assignment: applied to an already moved copy it would add
    // the placement a second time.
    fShell->Transform(*t);
    fShellStale = false;
    return fShell.get();
}

// Works like GetShell, but also needs the wall's shell, because the transform is derived from it
// and is dereferenced below.
TgeoInterlockList2D* TrelWallReference::GetInterlocks()
{
    if (fInterlocks && !fInterlocksStale)
        return fInterlocks.get();
    TWall* wall = GetReferencedWall();
    TgeoInterlockList2D* source = wall ? wall->GetInterlocks() : nullptr;
    if (!source || !wall->GetShell())
        return nullptr;
    auto t = GetWallToReferenceTransform();
    // (a read-only list ignores the clearing that a copy onto it begins with)
    const TgeoInterlockList2D* heldList = fInterlocks.get();
    // In-place renewal needs both lists to be exactly the plain list class; any other pairing
    // takes the clone path.
    if (heldList && typeid(*heldList) == typeid(TgeoInterlockList2D) &&
        typeid(*source) == typeid(TgeoInterlockList2D))
        fInterlocks->AssignFrom(*source);
    else
    {
        // The replaced list is parked instead of freed, so pointers to it stay valid until the
        // next replacement overwrites this slot.
        fRetiredInterlocks = std::move(fInterlocks);
        fInterlocks = source->Clone();
    }
    fInterlocks->Transform(*t);
    // Repeated at each renewal, because the content has just been taken over from the wall's list,
    // while these interlocks belong to the reference.
    fInterlocks->SetFirstBearer(this);
    fInterlocksStale = false;
    return fInterlocks.get();
}

std::unique_ptr<TgeoPolygon2D> TrelWallReference::GetOutline(const std::string& viewKey, bool grow)
{
    if (viewKey != "~.Floor")
        return nullptr;
    TgeoShell2D* shell = GetShell();
    if (!shell)
        return nullptr;
    // The outline is copied before it is grown; offsetting the shell's own outline would alter the
    // cached shell for its other users.
    auto outline = shell->GetFaces().GetOutline().CreateCopy();
    if (grow)
        outline->Offset(true, 0.05);
    return outline;
}

void TrelWallReference::GetOwnerCaption(std::string& text)
{
    text.clear();
    if (auto* floor = dynamic_cast<TFloor*>(GetOwner()))
        text = floor->Ident();
}

std::unique_ptr<TgeoTransform2D> TrelWallReference::GetPlanToLocal()
{
    TgeoShell2D* shell = GetShell();
    return shell ? shell->GetPlanToLocalTransform() : nullptr;
}

std::unique_ptr<TgeoTransform2D> TrelWallReference::GetLocalToPlan()
{
    TgeoShell2D* shell = GetShell();
    return shell ? shell->GetLocalToPlanTransform() : nullptr;
}

// Carries each vertex through four frames: its X is taken as a point on the wall's local axis (y =
// 0), sent to the plan, through the placement, and back into the reference's local frame. The
// resulting y is dropped and the vertex keeps its height. Null when either shell is not available.
std::unique_ptr<TgeoPolygon2D> TrelWallReference::MapElevationPolygon(const TgeoPolygon2D& polygon)
{
    TWall* wall = GetReferencedWall();
    TgeoShell2D* wallShell = wall ? wall->GetShell() : nullptr;
    TgeoShell2D* own = GetShell();
    if (!wallShell || !own)
        return nullptr;
    // wall local -> wall plan -> reference plan -> reference local
    auto chain = wallShell->GetLocalToPlanTransform();
    auto place = GetWallToReferenceTransform();
    chain->Append(place.get());
    auto back = own->GetPlanToLocalTransform();
    chain->Append(back.get());
    auto result = TgeoPolygon2D::Create();
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        // Reset for each vertex, because TransformPoint overwrites both coordinates.
        double x = polygon.Vertex(i).X, y = 0;
        chain->TransformPoint(x, y);
        result->AddPoint(x, polygon.Vertex(i).Y, kWallReferencesTol);
    }
    result->Normalize(kWallReferencesTol);
    return result;
}

// Maps the four corners as a polygon and boxes the result, so minimum and maximum come out in
// order even if the mapping reverses the direction. If x = 1 went to 3 and x = 3 to 1, the box
// would still run from 1 to 3.
std::unique_ptr<TgeoBoundingBox2D> TrelWallReference::MapElevationBox(const TgeoBoundingBox2D& box)
{
    auto rect = TgeoPolygon2D::Create();
    rect->AppendXY(box.MinX, box.MinY);
    rect->AppendXY(box.MaxX, box.MinY);
    rect->AppendXY(box.MaxX, box.MaxY);
    rect->AppendXY(box.MinX, box.MaxY);
    auto mapped = MapElevationPolygon(*rect);
    if (!mapped)
        return nullptr;
    auto result = TgeoBoundingBox2D::Create();
    result->IncludePolygon(*mapped);
    return result;
}

// Answers true whenever nothing speaks against it: owner not a floor, no wall, no relations, or a
// connection of neither joint class. An end value other than 0 is treated as the end of the wall.
bool TrelWallReference::CanJoinAtEnd(int end)
{
    TWall* wall = GetReferencedWall();
    if (!dynamic_cast<TFloor*>(GetOwner()))
        return true;
    TrelFloorRelations* relations = TrelFloorRelations::Of(GetOwner());
    if (!wall || !relations)
        return true;
    TrelRule* rule = end == 0 ? relations->GetStartConnection(wall) : relations->GetEndConnection(wall);
    // An end joint blocks the end for code 2 alone, whereas a cross joint below blocks it for
    // every code except 5 and 6.
    if (auto* joint = dynamic_cast<TrelWallEndJoint*>(rule))
        return joint->GetJointCode() != 2;
    if (auto* joint = dynamic_cast<TrelWallCrossJoint*>(rule))
        return joint->GetJointCode() == 5 || joint->GetJointCode() == 6;
    return true;
}

// --- life cycle ------------------------------------------------------------------------

void TrelWallReference::Relocate(const TspRelocationTable& table)
{
    TwElement::Relocate(table);
    // a copied reference whose wall was not copied keeps the same wall
    AdjacentObjects->Relocate(table, true);
    // The level is an owned part with pointers of its own, so it has to be relocated along with
    // the reference.
    if (fLevel)
        fLevel->Relocate(table);
}

void TrelWallReference::SetOwner(TwObject* owner)
{
    TrelReference::SetOwner(owner);
    // The level is measured relative to the owner, so it has to follow each change of owner.
    if (fLevel)
        fLevel->SetReference(owner);
}

void TrelWallReference::InsertInto(TwObject* owner)
{
    // set first: the insertion evaluates the rule, which may free it
    if (fLevel)
        fLevel->SetReference(owner);
    TrelReference::InsertInto(owner);
}

// Without a referenced wall there is nothing to copy and the result is null. The mapping is
// entered so that pointers to this reference can later be redirected to the copy.
std::unique_ptr<TwObject> TrelWallReference::Clone(TspRelocationTable* map)
{
    std::unique_ptr<TrelWallReference> copy = CreateCopy();
    if (copy && map)
        map->AddObjectMapping(this, copy.get());
    return copy;
}

std::unique_ptr<TrelWallReference> TrelWallReference::CreateCopy()
{
    if (!GetReferencedWall())
        return nullptr;
    auto copy = wCreate<TrelWallReference>();
    copy->SetState(osDetached);
    copy->AssignFrom(this);
    // Overrides the reset line that AssignFrom has just copied: resetting the copy returns it to
    // where this reference stands now, not to this reference's own reset position. It must
    // therefore come after AssignFrom.
    copy->SetResetLine(*PlacementLine);
    copy->UpdateTransform();
    // AssignFrom leaves the level out, so offset and reference object are carried over here. Both
    // levels must exist at this point.
    copy->fLevel->LoadOffset(fLevel->GetOffset());
    copy->fLevel->SetReference(fLevel->GetReference());
    return copy;
}

// Takes over the fields of another wall reference, skipping self-assignment. The transform is
// updated for any source, since the base class may have changed the placement.
void TrelWallReference::AssignFrom(TwObject* source)
{
    TrelReference::AssignFrom(source);
    if (auto* other = dynamic_cast<TrelWallReference*>(source); other && other != this)
    {
        ResetLine->AssignPoints(*other->ResetLine);
        FirstExtra = other->FirstExtra;
        SecondExtra = other->SecondExtra;
        NumberPosition = other->NumberPosition;
    }
    UpdateTransform();
}

bool TrelWallReference::CanMoveTo(TwObject* newOwner)
{
    if (!dynamic_cast<TFloor*>(newOwner))
        return false;
    // while a file is read the floor's list may come before the reference's
    // wall is resolved: the check after the read decides
    if (TspReader::ActiveRelocation() != nullptr)
        return true;
    // A wall without an owner is accepted; one that already has an owner must belong to the same
    // floor the reference moves to.
    TWall* wall = GetReferencedWall();
    return wall && (!wall->GetOwner() || wall->GetOwner() == newOwner);
}

void TrelWallReference::GetDescription(std::string& text)
{
    TWall* wall = GetReferencedWall();
    text = "Referenz auf Wand " + (wall ? wall->Ident() : std::string("?"));
}

// Writes the level as an object of its own after the reference, while the record itself stores
// just a link to it.
void TrelWallReference::WriteTree(TspWriter& writer)
{
    TrelReference::WriteTree(writer);
    if (fLevel)
        writer.WriteObject(fLevel.get());
}

void TrelWallReference::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root)
{
    // The shell lies in the owner's plan coordinates, so an entry is made for that root and no
    // other.
    if (root != GetOwner())
        return;
    if (TgeoShell2D* shell = GetShell())
        location.AddEntry(new TwSpatialPolygonEntry(this, shell->GetFaces().GetOutline()));
}

// The redraw follows the mark: a document that repaints inside the redraw
// must already see the new state, or the frames show a step late.
void TrelWallReference::Select()
{
    if (IsSelected())
        return;
    TwElement::Select();
    // Asked again because the base call may leave the object unselected, in which case no redraw
    // is needed.
    if (IsSelected())
        Notify(wmRedraw);
}

void TrelWallReference::Deselect()
{
    if (!IsSelected())
        return;
    TwElement::Deselect();
    Notify(wmRedraw);
}

// Drops the copies before the base class handles the message, so anything evaluated there already
// gets the wall's new geometry. Messages from the rule locks or from the reference itself end
// after the base call, as does handling while the reference is leaving.
void TrelWallReference::ReceiveMessage(TMessage* message)
{
    if (!message)
        return;
    // the copies follow the wall at once, whether the rule is evaluated now
    // or after the lock
    if (message->Subject != this && message->Subject == AdjacentObject(0))
        switch (message->Code)
        {
        case 0x30000000:
        case 0x30000001:
        case 0x30000003:
            DropCaches();
            break;
        default:
            break;
        }
    TrelReference::ReceiveMessage(message);
    // Ignoring its own messages matters because UpdateTransform sends wmChanged with this
    // reference as the sender; answering that below would produce a further notification for each
    // one.
    if (message->Subject == TrelRuleLocks::InstanceIfAny() || message->Subject == this || IsLeaving())
        return;
    switch (message->Code)
    {
    case wmChanged:
        GetTimeStamp().Touch();
        Notify(0x10000007);
        break;
    case 0x60000013:
        DropCaches();
        break;
    default:
        break;
    }
}

void TrelWallReference::Apply(TObject* cause)
{
    DropCaches();
    TrelReference::Apply(cause);
}

// Beyond the base check, the reference is valid while it shares its wall's owner. Two null owners
// also compare equal, so a detached pair passes.
bool TrelWallReference::Check()
{
    if (!TrelReference::Check())
        return false;
    TWall* wall = GetReferencedWall();
    return wall && wall->GetOwner() == GetOwner();
}

void TrelWallReference::UpdateTransform()
{
    TrelReference::UpdateTransform();
    // The copies contain the placement, so they are stale before the notifications go out; a
    // receiver that asks for the shell at once gets it at the new place.
    DropCaches();
    Notify(wmChanged);
    Notify(0x30000000);
}

// Mirrors the placement line, then shifts it sideways by the wall's thickness. For a mirrored line
// from (0,0) to (4,0) and thickness 0.2, dx is 4, dy is 0 and length is 4, so the shift is (0,
// 0.2), to the left of the line's direction. Without a wall or shell the thickness is 0 and the
// line is just mirrored.
void TrelWallReference::MirrorAtLine(const TgeoLine2D& mirror)
{
    // A copy, so the axis stays fixed even if the argument refers to a line that ChangeLine
    // alters.
    const TgeoLine2D at = mirror;
    TWall* wall = GetReferencedWall();
    const double thickness = wall && wall->GetShell() ? wall->GetShell()->GetThickness() : 0.0;
    ChangeLine(
        [&at, thickness](TgeoLine2D& line)
        {
            line.MirrorAt(at);
            // the unmirrored wall covers the mirror image of its area when its
            // line moves to the left by its thickness
            const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
            const double length = std::hypot(dx, dy);
            // A line of zero length has no direction, and the test avoids dividing by zero.
            if (length > 0)
                line.Translate(-dy / length * thickness, dx / length * thickness);
        });
}

void TrelWallReference::Reset()
{
    PlacementLine->AssignPoints(*ResetLine);
    UpdateTransform();
}

// --- record "REL_WALL_REFERENCE" ------------------------------------------------------

TrelWallReferenceReader::TrelWallReferenceReader()
    : TrelReferenceReader(TrelWallReference::StaticClass(), "REL_WALL_REFERENCE", 1, 0)
{
}

bool TrelWallReferenceReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* reference = static_cast<TrelWallReference*>(object);
    switch (block.GetTag())
    {
    case kWallRefNumberTag:
    {
        double position = 0;
        // Infinite and NaN positions are refused, leaving the field unchanged.
        if (!block.ReadDouble(position) || !std::isfinite(position))
            return false;
        reference->NumberPosition = position;
        return true;
    }
    case kWallRefExtraTag:
    {
        int32_t first = 0, second = 0;
        // Both numbers are read before either is stored, so a block that ends early leaves the
        // pair untouched.
        if (!block.ReadInteger(first) || !block.ReadInteger(second))
            return false;
        reference->FirstExtra = first;
        reference->SecondExtra = second;
        return true;
    }
    default:
        return false;
    }
}

bool TrelWallReferenceReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* reference = static_cast<TrelWallReference*>(object);
    // The level tag has the same value as the extras tag; those come in a data block, and here the
    // kind must match as well.
    if (block.Tag != kWallRefLevelTag || block.Kind != kWallRefLevelKind)
        return false;
    block.First();
    TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
    if (!AdoptPart(candidate, reference, reference->LevelSlot()))
        return false;
    // The adopted level has not been wired to this reference yet, so it would report no changes
    // and have no owner to measure from.
    reference->WireLevel();
    return true;
}

void TrelWallReferenceReader::Loaded(TObject* object)
{
    TrelReferenceReader::Loaded(object);
    auto* reference = static_cast<TrelWallReference*>(object);
    if (reference->GetOwner())
        return;
    // A reference stored without owner joins its wall's floor, entered in
    // the floor's children like every child read there. Without one it stays
    // where the read put it, unowned: freeing it here would free an object
    // the read still lists.
    TWall* wall = reference->GetReferencedWall();
    TwObject* owner = wall ? wall->GetOwner() : nullptr;
    // Joins the floor when nothing else holds the reference and the floor is allowed as its
    // parent; in any other case it is left alone.
    if (owner && dynamic_cast<TFloor*>(owner) && !reference->Holder() && reference->CanBeChildOf(owner))
    {
        owner->GetChildren().Add(reference);
        reference->WireLevel();
    }
}

TrelWallReferenceWriter::TrelWallReferenceWriter()
    : TrelReferenceWriter(TrelWallReference::StaticClass(), "REL_WALL_REFERENCE", 1, 0)
{
}

void TrelWallReferenceWriter::Write(TObject* object)
{
    auto* reference = static_cast<TrelWallReference*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteDouble(kWallRefNumberTag, reference->NumberPosition, x);
    // Two integers under one tag; the order must match ReadData, which takes the first extra
    // before the second.
    w.WriteInteger(kWallRefExtraTag, reference->FirstExtra, x);
    w.WriteInteger(kWallRefExtraTag, reference->SecondExtra, x);
    WriteObjectReference(w, kWallRefLevelTag, kWallRefLevelKind, reference->GetLevel());
}

// Looks at the floor's direct children and compares walls by identity. A floor without a child
// list gives 0.
int CountWallReferences(TwObject& floor, TObject& wall)
{
    int count = 0;
    if (TwObjectList* children = floor.ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
            if (auto* reference = dynamic_cast<TrelWallReference*>(children->GetItem(i)))
                if (reference->GetReferencedWall() == &wall)
                    ++count;
    return count;
}

void RegisterWallReferences(TspFilerHierarchy& hierarchy)
{
    TwClassFactories::Register<TrelWallReference>();
    hierarchy.RegisterReader(std::make_unique<TrelWallReferenceReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelWallReferenceWriter>());
}

void UnregisterWallReferences() {}

} // namespace sy
