/*
 * Gives wall roles a body and stores it in records. A solid passes its geometry calls to the
 * TgeoSolid2D it owns, and its position and size setters run inside the segment's change bracket
 * before telling GeometryChanged. A rigid solid also keeps slots and three material keys: its
 * geometry overrides first carry along, convert or drop the slots and then call the solid's
 * version, while materials are looked up by key on demand. Key changes go through ChangeKey, which
 * brings features and depiction up to date. The readers and writers at the end work per class
 * level and must agree on tags and field order.
 */
#include "Model/Segments/sgmSolids.h"

#include "Model/Segments/sgmSolidCuts.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Material/matDatabase.h"
#include "Material/matFeatures.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Model/modViewBuilders.h"
#include "Model/modWall.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Utils/utlTraceLog.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dDevice.h"

#include <cmath>

namespace sy
{

namespace
{
// The coordinate system whose global-to-local conversion the transform is.
TgeoSystem2D SystemOf(const TgeoTransform2D& transform)
{
    // The inverse leads from local back to global, so the images of (0, 0), (1, 0) and (0, 1) give
    // the origin and the two axis tips. A transform that shifts by (-5, -2) yields origin (5, 2)
    // with axes (1, 0) and (0, 1). A transform without inverse yields the default system.
    TgeoTransform2D inverse(transform);
    TgeoSystem2D system;
    if (!inverse.Invert())
        return system;
    double ox = 0, oy = 0, ax = 1, ay = 0, bx = 0, by = 1;
    inverse.TransformPoint(ox, oy);
    inverse.TransformPoint(ax, ay);
    inverse.TransformPoint(bx, by);
    // The axes are differences to the mapped origin, which takes the shift out again; they are not
    // normalized, so a scale in the transform stays in their length.
    system.Origin.SetXY(ox, oy);
    system.Axis1.SetXY(ax - ox, ay - oy);
    system.Axis2.SetXY(bx - ox, by - oy);
    return system;
}
} // namespace

// --- solid ---------------------------------------------------------------------------

TsgmSolid::TsgmSolid() : fSolid(std::make_unique<TgeoSolid2D>()) {}

// Defined here because the header only forward-declares TgeoSolid2D, and unique_ptr needs the
// complete type to delete it.
TsgmSolid::~TsgmSolid() = default;

void TsgmSolid::Initialize()
{
    TsgmRole::Initialize();
    // The constructor made the solid; a role is initialized once, right
    // after construction (a wall holds thousands of bricks: no second one).
    if (!fSolid)
        fSolid = std::make_unique<TgeoSolid2D>();
}

// Hands out a changeable reference although the method is const; changes made through it open no
// change bracket of their own.
TgeoSolidFaces2D& TsgmSolid::GetFaces(bool gapMode) const
{
    return fSolid->GetFaces(gapMode);
}

TgeoSolidGapList2D& TsgmSolid::GetGaps() const
{
    return fSolid->GetGaps();
}

// Tests the outline with gaps, while the position and size getters read the solid's own values.
// They ask here first so that a body without extent reports 0.
bool TsgmSolid::IsValid() const
{
    return fSolid->GetFaces(true).GetBoundingBox().IsValid();
}

double TsgmSolid::GetX() const
{
    return IsValid() ? fSolid->GetMinX() : 0.0;
}

double TsgmSolid::GetY() const
{
    return IsValid() ? fSolid->GetMinY() : 0.0;
}

double TsgmSolid::GetZ() const
{
    return IsValid() ? fSolid->GetPlanOffset() : 0.0;
}

double TsgmSolid::GetWidth() const
{
    return IsValid() ? fSolid->GetWidth() : 0.0;
}

double TsgmSolid::GetHeight() const
{
    return IsValid() ? fSolid->GetHeight() : 0.0;
}

double TsgmSolid::GetThickness() const
{
    return IsValid() ? fSolid->GetThickness() : 0.0;
}

double TsgmSolid::GetGap(int index) const
{
    double width = 0;
    // The gap sides are the edge directions of the counter-clockwise outline:
    // +x the bottom, +y the right, -x the top, -y the left edge.
    if (index < 0 || index > 3 || !fSolid->GetGaps().GetSideWidth(index, width))
        return 0.0;
    return width;
}

// Neither opens a bracket nor calls GeometryChanged, unlike the single setters below; a caller
// that needs either must do it itself.
void TsgmSolid::SetBounds(double x1, double y1, double x2, double y2)
{
    fSolid->SetRect(x1, y1, x2, y2);
}

// Moves by the difference to the present position: with GetX() at 2, a value of 5 translates by 3.
// An invalid solid counts as being at 0, so it is translated by the full value.
void TsgmSolid::SetX(double value)
{
    Changing(
        [&]
        {
            fSolid->Translate(value - GetX(), 0, 0);
            // Called inside the bracket, so whatever an override adjusts here belongs to the same
            // change of the segment.
            GeometryChanged();
        });
}

void TsgmSolid::SetY(double value)
{
    Changing(
        [&]
        {
            fSolid->Translate(0, value - GetY(), 0);
            GeometryChanged();
        });
}

void TsgmSolid::SetZ(double value)
{
    Changing(
        [&]
        {
            fSolid->SetPlanOffset(value);
            GeometryChanged();
        });
}

void TsgmSolid::SetWidth(double value)
{
    Changing(
        [&]
        {
            fSolid->SetWidth(value);
            GeometryChanged();
        });
}

void TsgmSolid::SetHeight(double value)
{
    Changing(
        [&]
        {
            fSolid->SetHeight(value);
            GeometryChanged();
        });
}

size_t TsgmSolid::GetMemorySize() const
{
    return sizeof(*this) + fSolid->GetMemorySize();
}

// The empty outline is tested first, since the box is built from its points. The second test
// catches an outline that has points but no bounded box. The report may be null; the result is the
// same without it.
bool TsgmSolid::CheckConsistency(TutlTraceLog* report)
{
    if (fSolid->GetOutlinePolygon().GetCount() == 0)
    {
        if (report)
            report->AddProperty(".Solid.Lateral", ".IsEmpty", 5);
        return false;
    }
    TgeoBoundingBox2D box;
    box.IncludePolygon(fSolid->GetOutlinePolygon());
    if (!box.IsBounded())
    {
        if (report)
            report->AddProperty(".Solid.BoundingBox", "not .Valid", 5);
        return false;
    }
    return true;
}

// Copies the contents into the body this role already owns, so the two roles never share one. A
// source that is no solid passes on only the base role's data.
void TsgmSolid::Assign(TsgmRole& source)
{
    TsgmRole::Assign(source);
    if (auto* solid = dynamic_cast<TsgmSolid*>(&source))
        fSolid->Assign(*solid->fSolid);
}

void TsgmSolid::Mirror()
{
    TsgmRole::Mirror();
    // Seen from the other face, the plan cut lines swap their ends.
    fSolid->FlipCutLines();
}

void TsgmSolid::Transform(const TgeoTransform2D& system)
{
    Changing(
        [&]
        {
            // Only the gaps are converted here. Both face sets, without and with gaps, are
            // invalidated afterwards so that neither keeps results from before the conversion.
            fSolid->GapsToLocal(SystemOf(system));
            fSolid->GetFaces(false).Invalidate();
            fSolid->GetFaces(true).Invalidate();
        });
}

std::unique_ptr<TgeoPolygon2D> TsgmSolid::GetPolygon(int kind) const
{
    // Kind 1 selects the outline with gaps, every other value the one without. The caller owns the
    // copy and can change it without touching the body.
    return fSolid->GetFaces(kind == 1).GetOutline().CreateCopy();
}

std::unique_ptr<TsgmModelController> TsgmSolid::CreateModelController(TWall* wall)
{
    if (!wall)
        return nullptr;
    return std::make_unique<TsgmSolidController>(GetSegment());
}

std::unique_ptr<TsgmModelController> TsgmRigidSolid::CreateModelController(TWall*)
{
    return std::make_unique<TsgmRigidSolidController>(GetSegment());
}

std::unique_ptr<TgeoPolygon2D> TsgmSolid::GetOutline() const
{
    return GetPolygon(0);
}

double TsgmSolid::GetMeasure() const
{
    return fSolid->GetVolume();
}

void TsgmSolid::Move(double dx, double dy)
{
    // GeometryChanged is not called for this or the other whole-body operations below; a derived
    // kind that must react to them overrides the method itself.
    Changing([&] { fSolid->Translate(dx, dy, 0); });
}

void TsgmSolid::Rotate(const TgeoPoint2D* centre, double angle)
{
    // The solid takes the angle first and then the centre, the reverse of this method's order.
    Changing([&] { fSolid->Rotate(angle, centre ? centre->X : 0.0, centre ? centre->Y : 0.0); });
}

void TsgmSolid::MirrorAt(const TgeoLine2D& line)
{
    Changing([&] { fSolid->MirrorAtLine(line); });
}

bool TsgmSolid::SetOutline(const TgeoPolygon2D& polygon)
{
    Changing([&] { fSolid->SetOutlineAndFitGaps(polygon); });
    return true;
}

void TsgmSolid::FlipSide(double thickness, double length)
{
    // TurnAround expects the length before the thickness. Both are doubles, so the compiler would
    // not notice a swap.
    Changing([&] { fSolid->TurnAround(length, thickness); });
}

bool TsgmSolid::AcceptsOwner(const TObject* owner)
{
    // A null owner is refused too, because the cast of null gives null.
    return dynamic_cast<const TWall*>(owner) != nullptr;
}

// --- rigid solid ---------------------------------------------------------------------

TsgmRigidSolid::TsgmRigidSolid() : fSlots(std::make_unique<TgeoSlotList2D>()) {}

TsgmRigidSolid::~TsgmRigidSolid() = default;

void TsgmRigidSolid::Initialize()
{
    TsgmSolid::Initialize();
    if (!fSlots)
        fSlots = std::make_unique<TgeoSlotList2D>();
    // A freshly initialized body has no material. The keys are cleared directly, without
    // ChangeKey, so no features or depiction are applied.
    MaterialSystemKey.clear();
    MaterialKey.clear();
    SecondMaterialKey.clear();
}

size_t TsgmRigidSolid::GetMemorySize() const
{
    size_t size = TsgmSolid::GetMemorySize() + sizeof(TgeoSlotList2D);
    size += static_cast<size_t>(fSlots->Count()) * sizeof(TgeoSlot2D);
    return size;
}

void TsgmRigidSolid::Assign(TsgmRole& source)
{
    TsgmSolid::Assign(source);
    if (auto* rigid = dynamic_cast<TsgmRigidSolid*>(&source))
    {
        fSlots->Assign(*rigid->fSlots);
        MaterialSystemKey = rigid->MaterialSystemKey;
        MaterialKey = rigid->MaterialKey;
        SecondMaterialKey = rigid->SecondMaterialKey;
    }
}

void TsgmRigidSolid::Mirror()
{
    // The sign of a slot's depth is turned because the body is now seen from its other face: 30
    // becomes -30, and a second Mirror restores 30.
    for (int i = 0; i < fSlots->Count(); ++i)
        fSlots->GetItem(i)->SetDepth(-fSlots->GetItem(i)->GetDepth());
    TsgmSolid::Mirror();
}

void TsgmRigidSolid::Transform(const TgeoTransform2D& system)
{
    // Slots have coordinates of their own, so they need the same conversion as the gaps, or they
    // would no longer lie where the body is.
    fSlots->GlobalToLocal(SystemOf(system));
    TsgmSolid::Transform(system);
}

void TsgmRigidSolid::Move(double dx, double dy)
{
    // Each slot gets the same offset as the body, which keeps its place relative to the outline.
    for (int i = 0; i < fSlots->Count(); ++i)
        fSlots->GetItem(i)->Translate(dx, dy);
    TsgmSolid::Move(dx, dy);
}

void TsgmRigidSolid::Rotate(const TgeoPoint2D* centre, double angle)
{
    // The slots are dropped for every angle, even 0; a caller that wants to keep them must save
    // them beforehand.
    fSlots->Clear();
    TsgmSolid::Rotate(centre, angle);
}

void TsgmRigidSolid::MirrorAt(const TgeoLine2D& line)
{
    double dx = 0, dy = 0;
    line.GetDirection(dx, dy, false);
    // Slots survive only a line parallel to an axis, where one direction component is practically
    // zero. Direction (0, 1) mirrors them; (0.7, 0.7) drops them all.
    if (std::fabs(dx) < 1e-6 || std::fabs(dy) < 1e-6)
    {
        for (int i = 0; i < fSlots->Count(); ++i)
            fSlots->GetItem(i)->MirrorAtLine(line);
    }
    else
        fSlots->Clear();
    TsgmSolid::MirrorAt(line);
}

bool TsgmRigidSolid::SetOutline(const TgeoPolygon2D& polygon)
{
    // Slots were placed for the old outline, so they are not carried over to the new one.
    fSlots->Clear();
    return TsgmSolid::SetOutline(polygon);
}

TMaterialDatabase* TsgmRigidSolid::GetMaterialDatabase() const
{
    TsgmSegment* segment = GetSegment();
    // Null without a segment or when the segment's database is of another type. The lookups below
    // pass this null on, so their callers must test the result.
    return segment ? dynamic_cast<TMaterialDatabase*>(segment->GetMaterialDatabase()) : nullptr;
}

TMaterial* TsgmRigidSolid::GetMaterial() const
{
    TMaterialDatabase* db = GetMaterialDatabase();
    return db ? db->FindMaterial(MaterialKey) : nullptr;
}

TMaterialSystem* TsgmRigidSolid::GetMaterialSystem() const
{
    TMaterialDatabase* db = GetMaterialDatabase();
    return db ? db->FindSystem(MaterialSystemKey) : nullptr;
}

TMaterialRef* TsgmRigidSolid::GetSystemMaterialRef() const
{
    TMaterialSystem* system = GetMaterialSystem();
    // Finds the material's entry within the chosen system, which can carry its own depiction; null
    // when the system itself is not found.
    return system ? system->FindReference(MaterialKey) : nullptr;
}

TMaterial* TsgmRigidSolid::GetSecondMaterial() const
{
    TMaterialDatabase* db = GetMaterialDatabase();
    return db ? db->FindMaterial(SecondMaterialKey) : nullptr;
}

TMaterialRef* TsgmRigidSolid::GetSystemSecondMaterialRef() const
{
    TMaterialSystem* system = GetMaterialSystem();
    return system ? system->FindReference(SecondMaterialKey) : nullptr;
}

void TsgmRigidSolid::ChangeKey(std::string& field, const std::string& key, int which)
{
    // Setting the same key again does nothing: no bracket, no features, no MaterialChanged.
    if (field == key)
        return;
    Changing(
        [&]
        {
            // The field refers to one of the three public keys and must be set first, since the
            // feature table, GetMaterialSystem and the depiction all read the keys again. Features
            // are looked up with the first material's key even if the second one changed.
            // MaterialChanged comes last and sees the finished state.
            field = key;
            Solid().SetReferenceToOutline();
            TmatFeatureTable::Instance().Apply(*this, MaterialKey, GetMaterialSystem());
            ApplyMaterialDepiction();
            MaterialChanged(which);
        });
}

void TsgmRigidSolid::SetMaterial(const std::string& key)
{
    ChangeKey(MaterialKey, key, 1);
}

void TsgmRigidSolid::SetSecondMaterial(const std::string& key)
{
    ChangeKey(SecondMaterialKey, key, 2);
}

void TsgmRigidSolid::SetMaterialSystem(const std::string& key)
{
    ChangeKey(MaterialSystemKey, key, 0);
}

double TsgmRigidSolid::GetWeight() const
{
    TMaterial* material = GetMaterial();
    // Weight per volume times volume: 2 and a volume of 3 give 6. The second material does not
    // count, and an unknown material weighs 0.
    return material ? material->Weight * GetMeasure() : 0.0;
}

void TsgmRigidSolid::ApplyMaterialDepiction()
{
    // The first resolved depiction wins, in the order system entry of the material, material,
    // system entry of the second material, second material. If only the last two are resolved, the
    // second material's system entry is taken.
    const TmatDepiction* depiction = nullptr;
    if (TMaterialRef* ref = GetSystemMaterialRef(); ref && ref->Depiction.IsResolved())
        depiction = &ref->Depiction;
    else if (TMaterial* m = GetMaterial(); m && m->Depiction.IsResolved())
        depiction = &m->Depiction;
    else if (TMaterialRef* second = GetSystemSecondMaterialRef(); second && second->Depiction.IsResolved())
        depiction = &second->Depiction;
    else if (TMaterial* sm = GetSecondMaterial(); sm && sm->Depiction.IsResolved())
        depiction = &sm->Depiction;
    if (!depiction || !TsgmRoleFactory::Exists())
        return;
    const std::string list = depiction->GetListName(), variant = depiction->GetVariantName();
    // If this class does not know the chosen depiction, the present one stays; the search does not
    // go on to the next candidate.
    if (!TsgmRoleFactory::Instance().KnowsDepiction(&ClassType(), list, variant))
        return;
    TsgmSegment* segment = GetSegment();
    if (!segment || !segment->GetPropertySetter())
        return;
    std::string current;
    segment->GetDepiction(current);
    // Setting only a differing variant avoids a needless change of the segment.
    if (current != variant)
        segment->SetDepiction(variant);
}

// --- part ----------------------------------------------------------------------------

void TsgmPart::GetCaption(std::string& text)
{
    // With a type caption of "Block" and the label "A7" the text becomes "Block A7"; without a
    // label the inherited caption is used.
    if (Label.empty())
    {
        TsgmRigidSolid::GetCaption(text);
        return;
    }
    GetTypeCaption(text);
    text.append(" ").append(Label);
}

void TsgmPart::Assign(TsgmRole& source)
{
    TsgmRigidSolid::Assign(source);
    if (auto* part = dynamic_cast<TsgmPart*>(&source))
    {
        Label = part->Label;
        Text = part->Text;
        // Taken from the virtual getter, not from the source's field, so a derived kind decides
        // what is copied; the result is 0 or 1.
        PartFlag = part->GetPartFlag() ? 1 : 0;
    }
}

std::unique_ptr<TsgmPropertySetter> TsgmPart::CreatePropertySetter(TsgmState& state)
{
    return std::make_unique<TsgmPartSetter>(state.GetSegment());
}

// --- role list -----------------------------------------------------------------------

void TsgmRoleList::CollectRoles(TwObject& wall, const TClassInfo& roleClass)
{
    // Earlier entries are dropped first. Comparing the addresses of the class infos excludes
    // derived classes, which a cast would let through. The list holds bare pointers, so it must
    // not outlive the segments.
    Clear();
    TwObjectList& children = wall.GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        if (TsgmSegment* segment = TsgmSegment::AsSegment(children.GetItem(i)))
            if (TsgmRole* role = segment->GetRole(); role && &role->ClassType() == &roleClass)
                Add(role);
}

// --- records -------------------------------------------------------------------------

TsgmSolidReader::TsgmSolidReader() : TsgmRoleReader(TsgmSolid::StaticClass(), "SGM_SOLID", 1, 1, nullptr) {}

bool TsgmSolidReader::ReadData(TspDataBlock& block, TObject* object)
{
    // The cast is unchecked: the object must be a TsgmSolid or derived from it.
    auto* solid = static_cast<TsgmSolid*>(object);
    switch (block.GetTag())
    {
    case kSgmGapsTag:
        return solid->GetGaps().ReadData(block);
    case kSgmSolidTag:
        if (!solid->Solid().ReadData(block))
            return false;
        // Files of minor 0 kept cut lines that need not reach across the
        // body's lateral extent.
        if (block.Minor == 0)
            solid->Solid().Refit(1e-6);
        return true;
    default:
        return false;
    }
}

TsgmSolidWriter::TsgmSolidWriter() : TsgmRoleWriter(TsgmSolid::StaticClass(), "SGM_SOLID", 1, 1) {}

void TsgmSolidWriter::Write(TObject* object)
{
    auto* solid = static_cast<TsgmSolid*>(object);
    // The blocks carry their own tags, and the reader selects by tag.
    solid->Solid().WriteData(kSgmSolidTag, *BlockWriter);
    solid->GetGaps().WriteData(kSgmGapsTag, *BlockWriter);
}

TsgmRigidSolidReader::TsgmRigidSolidReader()
    : TsgmSolidReader(TsgmRigidSolid::StaticClass(), "SGM_RIGIDSOLID", 1, 0, nullptr)
{
}

bool TsgmRigidSolidReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* rigid = static_cast<TsgmRigidSolid*>(object);
    // Does not fall back to the solid's ReadData: the slots tag has the same value as the solid
    // tag, so the two can only be told apart by the record they belong to.
    switch (block.GetTag())
    {
    case kSgmSlotsTag:
        return rigid->Slots().ReadData(block);
    case kSgmMaterialsTag:
    {
        // Read into locals first, so a block that ends early leaves all three keys as they were.
        std::string system, material, second;
        if (!block.ReadString(system) || !block.ReadString(material) || !block.ReadString(second))
            return false;
        rigid->MaterialSystemKey = std::move(system);
        rigid->MaterialKey = std::move(material);
        rigid->SecondMaterialKey = std::move(second);
        return true;
    }
    default:
        return false;
    }
}

TsgmRigidSolidWriter::TsgmRigidSolidWriter()
    : TsgmSolidWriter(TsgmRigidSolid::StaticClass(), "SGM_RIGIDSOLID", 1, 0)
{
}

void TsgmRigidSolidWriter::Write(TObject* object)
{
    auto* rigid = static_cast<TsgmRigidSolid*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    rigid->Slots().WriteData(kSgmSlotsTag, w);
    // Three strings in a row under one tag, which the reader takes from a single block in just
    // this order: system, material, second material.
    w.WriteString(kSgmMaterialsTag, rigid->MaterialSystemKey, x);
    w.WriteString(kSgmMaterialsTag, rigid->MaterialKey, x);
    w.WriteString(kSgmMaterialsTag, rigid->SecondMaterialKey, x);
}

TsgmPartReader::TsgmPartReader() : TsgmRigidSolidReader(TsgmPart::StaticClass(), "SGM_PART", 1, 0, nullptr) {}

bool TsgmPartReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* part = static_cast<TsgmPart*>(object);
    if (block.GetTag() != kSgmPartTag)
        return false;
    int32_t flag = 0;
    // The order label, flag, text must match the writer. The label is read straight into the part,
    // so it may already be replaced when a later field fails.
    if (!block.ReadString(part->Label) || !block.ReadInteger(flag))
        return false;
    // Only the low byte is kept: 257 becomes 1.
    part->PartFlag = static_cast<uint8_t>(flag & 0xFF);
    return block.ReadString(part->Text);
}

TsgmPartWriter::TsgmPartWriter() : TsgmRigidSolidWriter(TsgmPart::StaticClass(), "SGM_PART", 1, 0) {}

void TsgmPartWriter::Write(TObject* object)
{
    auto* part = static_cast<TsgmPart*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteString(kSgmPartTag, part->Label, x);
    // Writes the stored field, not the result of GetPartFlag.
    w.WriteInteger(kSgmPartTag, part->PartFlag, x);
    w.WriteString(kSgmPartTag, part->Text, x);
}

void RegisterSolids(TspFilerHierarchy& hierarchy)
{
    // The pictures of the solid menus' commands; without the strip the
    // items go without pictures (index -1).
    SetSolidToolImageBase(AddImageStrip("SGM_SOLIDTOOLS", 10));
    // Defines the same crayon under one name for the variants 0, 1 and 2.
    for (int variant = 0; variant < 3; ++variant)
        Tv2dCrayons::Instance().DefineLineCrayon("FissureCrayon", 0xC0C0C0, 1, variant, psSolid);
    // The hierarchy takes over ownership of each reader and writer; a new level needs both, with
    // the same record name.
    hierarchy.RegisterReader(std::make_unique<TsgmSolidReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmSolidWriter>());
    hierarchy.RegisterReader(std::make_unique<TsgmRigidSolidReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmRigidSolidWriter>());
    hierarchy.RegisterReader(std::make_unique<TsgmPartReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmPartWriter>());
}

} // namespace sy
