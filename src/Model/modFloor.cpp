/*
 * Builds a floor with its owned parts, keeps them in step with the owner, saves and loads them,
 * and paints the floor. Initialize makes the level, the joint shells and the additional
 * properties; outside modules join in through three shared callbacks run at creation, insertion
 * and destruction. Loading fills plain values from data blocks and then adopts the level and the
 * properties from reference blocks, so reader and writer must agree on tags and field order.
 */
#include "Model/modFloor.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Model/modJointShells.h"
#include "Model/modNumbers.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProperties.h"
#include "ViewContexts/syViewContexts.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
// One set of callbacks serves all floors. Being a local static, it is built on first use, whatever
// the start-up order, and begins with empty functions, which is why callers test each one before
// the call.
TFloorSeams& FloorSeams()
{
    static TFloorSeams seams;
    return seams;
}
} // namespace

// Replaces all three callbacks at once. A floor initialized before this call has missed Create,
// and floors already alive will be released through the new set.
void SetFloorSeams(const TFloorSeams& seams)
{
    FloorSeams() = seams;
}

TFloor::TFloor() = default;

// The joint shells were built with a pointer to this floor, so they go first. Release then still
// finds the level and the properties in place, but GetJointShells already returns null.
TFloor::~TFloor()
{
    fJointShells.reset();
    if (FloorSeams().Release)
        FloorSeams().Release(*this);
    if (fLevel)
        FreePart(std::move(fLevel));
    if (fAdditionalProperties)
        FreePart(std::move(fAdditionalProperties));
}

// Create runs once the level is wired but before the joint shells and the properties are made, so
// on a new floor the callback must not count on those two.
void TFloor::Initialize()
{
    TwStructuralElement::Initialize();
    SectionHeight = 10.0;
    Size = TgeoPoint2D(10, 7);
    Origin = TgeoPoint2D(0, 0);
    fLevel = std::make_unique<TgeoLevel>(nullptr);
    WireLevel();
    if (FloorSeams().Create)
        FloorSeams().Create(*this);
    fJointShells = std::make_unique<TmodJointShells>(this);
    fAdditionalProperties = std::make_unique<TAdditionalPropertiesList>();
}

// Needed whenever another level object enters the slot, since OnChange belongs to the object and
// not to the slot. The callback holds a bare pointer to this floor.
void TFloor::WireLevel()
{
    if (!fLevel)
        return;
    // The level refers to the floor's owner, not to the floor, and so has to follow each change of
    // owner; SetOwner sees to that.
    fLevel->SetReference(GetOwner());
    fLevel->OnChange = [this] { Changed(); };
}

// Counts all children of the owner, whatever their type: behind two other objects a floor gets 2,
// even if neither is a floor. Without an owner, or when not in its list, the result is -1.
int TFloor::GetIndex()
{
    TwObject* owner = GetOwner();
    TwObjectList* children = owner ? owner->ChildrenIfAny() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (children->GetItem(i) == this)
            return i;
    return -1;
}

TWall* TFloor::GetFirstSelectedWall()
{
    TwObjectList* children = ChildrenIfAny();
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (auto* wall = dynamic_cast<TWall*>(children->GetItem(i)); wall && wall->IsSelected())
            return wall;
    return nullptr;
}

// With duplicate idents the first wall in child order wins. Only walls lose their selection; other
// selected children keep theirs.
void TFloor::SelectWallByIdent(const std::string& ident)
{
    TwObjectList* children = ChildrenIfAny();
    TWall* found = nullptr;
    for (int i = 0; children && i < children->GetCount() && !found; ++i)
        if (auto* wall = dynamic_cast<TWall*>(children->GetItem(i)); wall && wall->Ident() == ident)
            found = wall;
    // Leaving before the deselect loop keeps the present selection when the ident is unknown.
    if (!found)
        return;
    for (int i = 0; i < children->GetCount(); ++i)
        if (auto* wall = dynamic_cast<TWall*>(children->GetItem(i)))
            wall->Deselect();
    found->Select();
}

void TFloor::SetOwner(TwObject* owner)
{
    TwStructuralElement::SetOwner(owner);
    if (fLevel)
        fLevel->SetReference(owner);
}

void TFloor::Relocate(const TspRelocationTable& table)
{
    TwStructuralElement::Relocate(table);
    if (fLevel)
        fLevel->Relocate(table);
}

// Both floors must have been through Initialize, because their levels are used without a test.
// Joint shells and additional properties are not copied here, and the level takes over the
// source's reference, which stays until SetOwner or WireLevel sets it again.
void TFloor::AssignFrom(TwObject* source)
{
    TwStructuralElement::AssignFrom(source);
    auto* other = dynamic_cast<TFloor*>(source);
    if (!other || other == this)
        return;
    Origin.Assign(other->Origin);
    Size.Assign(other->Size);
    PlanID = other->PlanID;
    PlanDate = other->PlanDate;
    fLevel->LoadOffset(other->fLevel->GetOffset());
    fLevel->SetReference(other->fLevel->GetReference());
    SectionHeight = other->SectionHeight;
}

// The base call comes first so that the callback and the joint shells rebuild with the floor
// already inserted.
void TFloor::InsertInto(TwObject* owner)
{
    TwStructuralElement::InsertInto(owner);
    if (FloorSeams().Rebuild)
        FloorSeams().Rebuild(*this);
    if (fJointShells)
        fJointShells->Rebuild(true);
}

// The keeper added is that of the object passed in, which need not be this floor; null or another
// type adds nothing here.
void TFloor::AddToVisibility(IwVisibility& visibility, TwVisual* object, const std::string& defaultFoil)
{
    TwStructuralElement::AddToVisibility(visibility, object, defaultFoil);
    if (auto* floor = dynamic_cast<TFloor*>(object); floor && floor->fJointShells)
        visibility.AddPart(floor->fJointShells.get(), "Standard");
}

void TFloor::AttachToModel()
{
    TwStructuralElement::AttachToModel();
    // the views built for the floor go when it leaves the model
    TsyNotificationProxy::WatchIfExists(this);
}

// The floor's record holds mere references to the level and the properties, so the objects
// themselves have to be written here as well.
void TFloor::WriteTree(TspWriter& writer)
{
    TwStructuralElement::WriteTree(writer);
    if (fLevel)
        writer.WriteObject(fLevel.get());
    if (fAdditionalProperties)
        fAdditionalProperties->WriteObjects(writer);
}

// Origin (0, 0) and Size (10, 7) give (0,0), (10,0), (10,7), (0,7). The first corner is not
// repeated, so closing the outline is left to the user of the polygon.
std::unique_ptr<TgeoPolygon2D> TFloor::GetBoundary() const
{
    auto p = std::make_unique<TgeoPolygon2D>();
    p->AddPoint(Origin.X, Origin.Y, -1);
    p->AddPoint(Origin.X + Size.X, Origin.Y, -1);
    p->AddPoint(Origin.X + Size.X, Origin.Y + Size.Y, -1);
    p->AddPoint(Origin.X, Origin.Y + Size.Y, -1);
    return p;
}

// --- record ---------------------------------------------------------------------------

TFloorReader::TFloorReader() : TwVisualReader(TFloor::StaticClass(), "wFloor", 1, 1) {}

// Size arrives twice, as a point under 0x10000003 and as whole ten-thousandths under 0x10000001;
// the block read last wins. An unknown tag returns false.
bool TFloorReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* floor = static_cast<TFloor*>(object);
    switch (block.GetTag())
    {
    case 0x10000003:
        return floor->Origin.ReadData(block) && floor->Size.ReadData(block);
    case 0x10000001:
    {
        int32_t x = 0, y = 0;
        std::string ident;
        // The fields go into locals first, so a block that breaks off leaves the floor's ident and
        // size untouched.
        if (!block.ReadInteger(x) || !block.ReadInteger(y) || !block.ReadString(ident))
            return false;
        // Passing the floor's own description back in means that only the ident is new.
        floor->LoadAttributes(ident, floor->Description());
        floor->Size.X = x / 10000.0;
        floor->Size.Y = y / 10000.0;
        return true;
    }
    case 0x1000000F:
        return block.ReadString(floor->PlanID) && block.ReadString(floor->PlanDate);
    default:
        return false;
    }
}

bool TFloorReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* floor = static_cast<TFloor*>(object);
    block.First();
    TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
    if (block.Tag == 0x10000003 && block.Kind == 0x20000001)
    {
        if (!AdoptPart(candidate, floor, floor->LevelSlot()))
            return false;
        // The adopted level is not the one Initialize wired, so without this call its changes
        // would not reach the floor.
        floor->WireLevel();
        return true;
    }
    if (block.Tag == 0x10000000 && block.Kind == 0x2000001F)
        return AdoptPart(candidate, floor, floor->AdditionalPropertiesSlot());
    return false;
}

TFloorWriter::TFloorWriter() : TwVisualWriter(TFloor::StaticClass(), "wFloor", 1, 1) {}

// Calls sharing a tag must keep their order, as the reader takes the fields by position: width,
// height, then ident under 0x10000001.
void TFloorWriter::Write(TObject* object)
{
    auto* floor = static_cast<TFloor*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    floor->Origin.WriteData(0x10000003, w);
    floor->Size.WriteData(0x10000003, w);
    // Stored as ten-thousandths: 7.25 becomes 72500, and the reader divides by 10000.0 to get 7.25
    // back. A 32-bit integer holds sizes up to about 214748.
    w.WriteInteger(0x10000001, RoundToInt32(floor->Size.X * 10000), x);
    w.WriteInteger(0x10000001, RoundToInt32(floor->Size.Y * 10000), x);
    w.WriteString(0x10000001, floor->Ident(), x);
    w.WriteString(0x1000000F, floor->PlanID, x);
    w.WriteString(0x1000000F, floor->PlanDate, x);
    WriteObjectReference(w, 0x10000003, 0x20000001, floor->GetLevel());
    WriteObjectReference(w, 0x10000000, 0x2000001F, floor->GetAdditionalProperties());
}

void RegisterFloorFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TFloorReader>());
    hierarchy.RegisterWriter(std::make_unique<TFloorWriter>());
}

// --- painter ------------------------------------------------------------------------

void RegisterFloorBoundaryCrayon()
{
    for (int variant = 0; variant < 3; ++variant)
        Tv2dCrayons::Instance().DefineLineCrayon(TFloorBoundaryCrayon::Name, TFloorBoundaryCrayon::Color,
                                                 TFloorBoundaryCrayon::Width, variant,
                                                 static_cast<uint8_t>(TFloorBoundaryCrayon::PenStyle));
}

TFloorPainter::TFloorPainter() : TwElementPainter(TFloor::StaticClass(), true) {}

void TFloorPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                TvisPainterList& list)
{
    auto* floor = dynamic_cast<TFloor*>(object);
    if (!floor)
        return;
    PaintRepresentations(floor, viewManager, owner);
    auto boundary = floor->GetBoundary();
    auto line = std::make_unique<Tv2dPolyline>(*boundary, true, true);
    line->SetLevel(TFloorBoundaryCrayon::DrawLevel);
    // The bare pointer is taken before the move empties the unique_ptr. It may be used only after
    // AddObject reports success, hence the early return.
    Tv2dObject* added = line.get();
    if (!viewManager.AddObject(std::move(line), owner, TFloorBoundaryCrayon::Name, 3, -1))
        return;
    if (TFloorBoundaryCrayon::HiddenWhenPrinting && list.Definition().Printing)
        added->Hide();
}

} // namespace sy
