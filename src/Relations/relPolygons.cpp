#include "Relations/relPolygons.h"

#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wCapabilities.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

namespace
{
constexpr uint32_t kTagKind = 0x10000000;
constexpr uint32_t kTagFlags = 0x10000001;
constexpr uint32_t kTagDirection = 0x10000002;
constexpr uint32_t kTagGeometry = 0x10000003;
constexpr uint32_t kTagRefs = 0x10000000;
constexpr uint32_t kKindSource = 0x2000001D;
constexpr uint32_t kKindSystemSource = 0x2000001E;

TwReference* TakeReference(TObject* object)
{
    auto* w = dynamic_cast<TwObject*>(object);
    return w && w->IsAlive() ? w->GetReference() : nullptr;
}

TwObject* LiveObject(const TwReference* reference)
{
    return reference && reference->IsAlive() ? reference->GetObject() : nullptr;
}

TrelPolygon2D* CheckedPolygon(TObject* object)
{
    auto* p = dynamic_cast<TrelPolygon2D*>(object);
    SY_ASSERT(p != nullptr, "Relations\\relPolygons: object of the wrong class");
    return p;
}
} // namespace

// ---------------------------------------------------------------- polygon

TrelPolygon2D::TrelPolygon2D(TObject* source, int32_t direction, TObject* systemSource, int32_t flags,
                             uint32_t kind)
    : Kind(kind), Direction(direction), Flags(flags), fSystem(std::make_unique<TgeoSystem2D>()),
      fPolygon(std::make_unique<TgeoPolygon2D>())
{
    TspRefManager::Instance().Register(this);
    fSource = TakeReference(source);
    fSystemSource = TakeReference(systemSource);
    UpdatePolygon();
}

TrelPolygon2D::~TrelPolygon2D()
{
    ReleaseObjectReference(fSource);
    ReleaseObjectReference(fSystemSource);
    TspRefManager::Instance().Unregister(this);
}

TwObject* TrelPolygon2D::GetSource() const
{
    return LiveObject(fSource);
}

TwObject* TrelPolygon2D::GetSystemSource() const
{
    return LiveObject(fSystemSource);
}

void TrelPolygon2D::SetSource(TObject* source)
{
    ReleaseObjectReference(fSource);
    fSource = TakeReference(source);
}

void TrelPolygon2D::SetSystemSource(TObject* source)
{
    ReleaseObjectReference(fSystemSource);
    fSystemSource = TakeReference(source);
}

void TrelPolygon2D::ReplacePolygon(std::unique_ptr<TgeoPolygon2D> polygon)
{
    fPolygon = polygon ? std::move(polygon) : std::make_unique<TgeoPolygon2D>();
}

void TrelPolygon2D::UpdatePolygon()
{
    auto* provider = Supports<IPolygonProvider>(GetSource());
    if (!provider)
        return;
    std::unique_ptr<TgeoPolygon2D> polygon = provider->GetProvidedPolygon(Kind);
    if (!polygon)
        return;
    fPolygon = std::move(polygon);
    if (Direction == -1)
        fPolygon->GlobalToLocal(GetSystem());
    else if (Direction == 1)
        fPolygon->LocalToGlobal(GetSystem());
}

void TrelPolygon2D::UpdateSystem()
{
    if (auto* provider = Supports<ISystemProvider>(GetSystemSource()))
        if (std::unique_ptr<TgeoSystem2D> system = provider->GetProvidedSystem())
        {
            fSystem = std::move(system);
            return;
        }
    fSystem->Reset();
}

const TgeoSystem2D& TrelPolygon2D::GetSystem()
{
    UpdateSystem();
    return *fSystem;
}

const TgeoPolygon2D& TrelPolygon2D::GetPolygon()
{
    UpdatePolygon();
    return *fPolygon;
}

bool TrelPolygon2D::IsEmpty()
{
    return GetPolygon().IsEmpty();
}

bool TrelPolygon2D::AddVerticesTo(TgeoPointList2D& list)
{
    const TgeoPolygon2D& polygon = GetPolygon();
    for (int i = 0; i < polygon.GetCount(); ++i)
        list.AddUnique(polygon.Vertex(i), 1e-6);
    return true;
}

std::unique_ptr<TrelPolygon2D> TrelPolygon2D::Clone() const
{
    auto copy = std::make_unique<TrelPolygon2D>(nullptr, 0, nullptr, Flags, 0);
    copy->Assign(*this);
    return copy;
}

void TrelPolygon2D::Assign(const TrelPolygon2D& source)
{
    if (&source == this)
        return;
    ReleaseObjectReference(fSource);
    ReleaseObjectReference(fSystemSource);
    Flags = source.Flags;
    fSource = TakeReference(source.GetSource());
    fSystemSource = TakeReference(source.GetSystemSource());
    fSystem->Assign(*source.fSystem);
    fPolygon->AssignPolygon(*source.fPolygon);
    Kind = source.Kind;
    Direction = source.Direction;
}

void TrelPolygon2D::Relocate(const TspRelocationTable& table)
{
    if (TwObject* s = GetSource())
        SetSource(table.Relocate(s));
    if (TwObject* s = GetSystemSource())
        SetSystemSource(table.Relocate(s));
}

// ---------------------------------------------------------------- list

TrelPolygon2DList::~TrelPolygon2DList()
{
    Clear();
}

void TrelPolygon2DList::Free(TrelPolygon2D* polygon)
{
    if (polygon)
        FreePart(std::unique_ptr<TrelPolygon2D>(polygon));
}

void TrelPolygon2DList::Add(TrelPolygon2D* polygon)
{
    if (polygon)
        fItems.push_back(polygon);
}

void TrelPolygon2DList::Clear()
{
    std::vector<TrelPolygon2D*> items;
    items.swap(fItems);
    if (fOwnsItems)
        for (TrelPolygon2D* p : items)
            Free(p);
}

void TrelPolygon2DList::Assign(const TrelPolygon2DList& other)
{
    if (&other == this)
        return;
    Clear();
    // a list that owns nothing holds the other's polygons themselves
    for (TrelPolygon2D* p : other.fItems)
        Add(fOwnsItems ? p->Clone().release() : p);
}

TrelPolygon2D* TrelPolygon2DList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)] : nullptr;
}

bool TrelPolygon2DList::AllEmpty() const
{
    return std::all_of(fItems.begin(), fItems.end(), [](TrelPolygon2D* p) { return p->IsEmpty(); });
}

bool TrelPolygon2DList::Contains(const TrelPolygon2D* polygon) const
{
    return std::find(fItems.begin(), fItems.end(), polygon) != fItems.end();
}

bool TrelPolygon2DList::ReadReferences(TspRefBlock& block, const TObject* owner)
{
    bool ok = true;
    for (block.First(); !block.Eof(); block.Next())
    {
        TObject* candidate = block.ReadObject();
        TrelPolygon2D* polygon = fOwnsItems ? ClaimPartAs<TrelPolygon2D>(candidate, owner)
                                            : dynamic_cast<TrelPolygon2D*>(candidate);
        if (!polygon)
        {
            ok = false;
            continue;
        }
        Add(polygon);
    }
    return ok;
}

void TrelPolygon2DList::Relocate(const TspRelocationTable& table)
{
    for (TrelPolygon2D* p : fItems)
        p->Relocate(table);
}

void TrelPolygon2DList::RemoveSource(const TObject* object)
{
    std::vector<TrelPolygon2D*> kept;
    std::vector<TrelPolygon2D*> removed;
    for (TrelPolygon2D* p : fItems)
        (p->GetSource() == object ? removed : kept).push_back(p);
    fItems = std::move(kept);
    // the removed polygons are freed also from a list that does not own
    // them: nothing else refers to a polygon without its source
    for (TrelPolygon2D* p : removed)
        Free(p);
}

void TrelPolygon2DList::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    for (TrelPolygon2D* p : fItems)
        WriteObjectReference(writer, tag, kind, p);
}

void TrelPolygon2DList::WriteObjects(TspWriter& writer) const
{
    TspRefManager& rm = TspRefManager::Instance();
    for (TrelPolygon2D* p : fItems)
    {
        // parts adopted by a read left the registry when the read ended
        rm.Register(p);
        writer.WriteObject(p);
    }
}

// ---------------------------------------------------------------- filer

std::unique_ptr<TObject> TrelPolygon2DReader::CreateInstance(const TspClassBlock&)
{
    return std::make_unique<TrelPolygon2D>(nullptr, 0, nullptr, 3, 0);
}

bool TrelPolygon2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TrelPolygon2D* p = CheckedPolygon(object);
    switch (block.GetTag())
    {
    case kTagKind:
        return block.ReadCardinal(p->Kind);
    case kTagGeometry:
    {
        if (!p->PolygonSlot().ReadData(block))
            return false;
        if (block.Minor < 1)
            return true;
        TgeoSystem2D system;
        if (!system.ReadData(block))
            return false;
        p->SystemSlot().Assign(system);
        return true;
    }
    case kTagFlags:
        return block.ReadInteger(p->Flags);
    case kTagDirection:
    {
        int32_t direction = 0;
        if (!block.ReadInteger(direction))
            return false;
        p->Direction = direction;
        return true;
    }
    default:
        return false;
    }
}

bool TrelPolygon2DReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TrelPolygon2D* p = CheckedPolygon(object);
    if (block.Tag != kTagRefs || (block.Kind != kKindSource && block.Kind != kKindSystemSource))
        return false;
    block.First();
    TObject* target = block.Eof() ? nullptr : block.ReadObject();
    if (target && !dynamic_cast<TwObject*>(target))
        return false;
    if (block.Kind == kKindSource)
        p->SetSource(target);
    else
        p->SetSystemSource(target);
    return true;
}

void TrelPolygon2DWriter::Write(TObject* object)
{
    TrelPolygon2D* p = CheckedPolygon(object);
    BlockWriter->WriteCardinal(kTagKind, p->Kind, kFieldX);
    p->CurrentPolygon().WriteData(static_cast<int32_t>(kTagGeometry), *BlockWriter);
    p->SystemSlot().WriteData(static_cast<int32_t>(kTagGeometry), *BlockWriter);
    BlockWriter->WriteInteger(kTagFlags, p->Flags, kFieldX);
    BlockWriter->WriteInteger(kTagDirection, p->Direction, kFieldX);
    WriteObjectReference(*BlockWriter, kTagRefs, kKindSource, p->GetSource());
    WriteObjectReference(*BlockWriter, kTagRefs, kKindSystemSource, p->GetSystemSource());
}

void RegisterRelationPolygons(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TrelPolygon2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelPolygon2DWriter>());
}

} // namespace sy
