/*
 * Keeps the attributes of a brick in priority order, passes the brick's changes on to them and
 * stores them in the file. Each change operation goes through Filter, which asks every attribute
 * in list order, keeps those that answer true and frees the rest. On reading, the record restores
 * the ID and an owner, while ReadReferences of the list claims each attribute for the brick and
 * adds it. The list owns its items, so a pointer from Find or GetItem is valid only until the item
 * is removed, replaced or filtered out.
 */
#include "Model/Segments/sgmBrickAttribs.h"

#include "Model/Segments/sgmSolids.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"

#include <algorithm>

namespace sy
{

bool TsgmBrickAttrib::IsEqual(const TsgmBrickAttrib& other, double) const
{
    return ID == other.ID;
}

// --- list ----------------------------------------------------------------------------

TsgmBrickAttribList::~TsgmBrickAttribList()
{
    Clear();
}

void TsgmBrickAttribList::Insert(std::unique_ptr<TsgmBrickAttrib> attribute)
{
    fItems.push_back(std::move(attribute));
    // The new item moves forward from the end past higher priorities only; the strict comparison
    // leaves equal ones in the order added. With priorities 0, 2, 2 a new 1 is swapped twice and
    // the list becomes 0, 1, 2, 2.
    for (size_t i = fItems.size() - 1; i > 0 && fItems[i]->GetPriority() < fItems[i - 1]->GetPriority(); --i)
        std::swap(fItems[i], fItems[i - 1]);
}

void TsgmBrickAttribList::Add(std::unique_ptr<TsgmBrickAttrib> attribute)
{
    if (!attribute)
        return;
    // An attribute named a second time must not be freed as its own
    // predecessor and then listed again.
    for (const auto& item : fItems)
        if (item.get() == attribute.get())
        {
            (void)attribute.release();
            return;
        }
    // Removing the old holder of the ID first keeps IDs unique, which Find and Remove rely on
    // because they stop at the first match.
    Remove(attribute->ID);
    Insert(std::move(attribute));
}

TsgmBrickAttrib* TsgmBrickAttribList::Find(int32_t id) const
{
    for (const auto& item : fItems)
        if (item->ID == id)
            return item.get();
    return nullptr;
}

void TsgmBrickAttribList::Remove(int32_t id)
{
    auto it = std::find_if(fItems.begin(), fItems.end(), [id](const auto& item) { return item->ID == id; });
    if (it == fItems.end())
        return;
    // The item leaves fItems before it is freed, so the list never holds an entry that is being
    // destroyed.
    std::unique_ptr<TsgmBrickAttrib> item = std::move(*it);
    fItems.erase(it);
    FreePart(std::move(item));
}

void TsgmBrickAttribList::Clear()
{
    std::vector<std::unique_ptr<TsgmBrickAttrib>> items;
    items.swap(fItems);
    for (auto& item : items)
        FreePart(std::move(item));
}

void TsgmBrickAttribList::Assign(const TsgmBrickAttribList& source)
{
    // Without this test Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    // The source is sorted already, so appending the clones keeps the order without Insert.
    for (const auto& item : source.fItems)
        fItems.push_back(item->Clone());
}

void TsgmBrickAttribList::SetOwner(TsgmRigidSolid* owner)
{
    for (const auto& item : fItems)
        item->SetOwner(owner);
}

void TsgmBrickAttribList::Move(double dx, double dy, double dz)
{
    Filter([&](TsgmBrickAttrib& a) { return a.Move(dx, dy, dz); });
}

void TsgmBrickAttribList::Rotate(double cx, double cy, double angle)
{
    Filter([&](TsgmBrickAttrib& a) { return a.Rotate(cx, cy, angle); });
}

void TsgmBrickAttribList::Transform(const TgeoSystem2D& system)
{
    Filter([&](TsgmBrickAttrib& a) { return a.Transform(system); });
}

void TsgmBrickAttribList::MirrorAt(const TgeoLine2D& line)
{
    Filter([&](TsgmBrickAttrib& a) { return a.MirrorAt(line); });
}

void TsgmBrickAttribList::Refit(TsgmRigidSolid& brick)
{
    Filter([&](TsgmBrickAttrib& a) { return a.Refit(brick); });
}

bool TsgmBrickAttribList::OutlineChanged(const TgeoPolygon2D& outline)
{
    Filter([&](TsgmBrickAttrib& a) { return a.OutlineChanged(outline); });
    // Evaluated after the filter, so an attribute that has just been dropped no longer counts.
    return !fItems.empty();
}

void TsgmBrickAttribList::MaterialChanged()
{
    Filter([&](TsgmBrickAttrib& a) { return a.MaterialChanged(); });
}

bool TsgmBrickAttribList::ReadReferences(TspRefBlock& block, TsgmRigidSolid* owner)
{
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* attribute = ClaimPartAs<TsgmBrickAttrib>(block.ReadObject(), owner);
        // A refused object ends the read at once; attributes added before it stay in the list.
        if (!attribute)
            return false;
        attribute->SetOwner(owner);
        Add(std::unique_ptr<TsgmBrickAttrib>(attribute));
    }
    return true;
}

void TsgmBrickAttribList::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    for (const auto& item : fItems)
        WriteObjectReference(writer, tag, kind, item.get());
}

// --- record --------------------------------------------------------------------------

TsgmBrickAttribReader::TsgmBrickAttribReader()
    : TspObjectReader(TsgmBrickAttrib::StaticClass(), "SGM_BRICKATTRIB", 1, 0)
{
}

bool TsgmBrickAttribReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kSgmAttribIdTag)
        return false;
    uint32_t id = 0;
    if (!block.ReadCardinal(id))
        return false;
    // The ID travels as an unsigned number and is cast back here: -1 is written as 4294967295 and
    // read as -1 again.
    static_cast<TsgmBrickAttrib*>(object)->ID = static_cast<int32_t>(id);
    return true;
}

bool TsgmBrickAttribReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kSgmAttribOwnerTag || block.Kind != kSgmAttribOwnerKind)
        return false;
    block.First();
    auto* owner = block.Eof() ? nullptr : dynamic_cast<TsgmRigidSolid*>(block.ReadObject());
    if (!owner)
        return false;
    // The list that adopts the attribute makes its brick the owner; an
    // attribute no brick takes is freed with the read.
    auto* attribute = static_cast<TsgmBrickAttrib*>(object);
    // An owner that is set already wins, so the order in which the brick and the attribute resolve
    // their references does not matter.
    if (!attribute->GetOwner())
        attribute->SetOwner(owner);
    return true;
}

TsgmBrickAttribWriter::TsgmBrickAttribWriter()
    : TspObjectWriter(TsgmBrickAttrib::StaticClass(), "SGM_BRICKATTRIB", 1, 0)
{
}

void TsgmBrickAttribWriter::Write(TObject* object)
{
    auto* attribute = static_cast<TsgmBrickAttrib*>(object);
    BlockWriter->WriteCardinal(kSgmAttribIdTag, static_cast<uint32_t>(attribute->ID),
                               IspFieldWriter::DefaultX);
    WriteObjectReference(*BlockWriter, kSgmAttribOwnerTag, kSgmAttribOwnerKind, attribute->GetOwner());
}

void RegisterBrickAttribFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TsgmBrickAttribReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmBrickAttribWriter>());
}

} // namespace sy
