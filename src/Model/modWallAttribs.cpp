/*
 * Keeps the keyed attributes of a wall in one owning list, carries them through saving and
 * loading, and runs registered updaters over a wall. On loading, ReadReferences fills the list
 * from the wall's reference block, while the attribute's own record supplies its key and its
 * pointer back to the wall. Data blocks handed to the list are offered to its attributes first and
 * then to the updater registry. That registry is a singleton made on first use, and its global
 * pointer has to be cleared before it is destroyed. The painter at the end hands a wall's
 * attributes on to the painter list.
 */
#include "Model/modWallAttribs.h"
#include "Model/modWallAttribPainters.h"

#include "Model/modShellObjects.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

TmodWallAttribList::~TmodWallAttribList()
{
    Clear();
}

// Takes ownership and keeps keys unique: an attribute already held under the same key is freed
// first, so the newest one wins. Null is ignored.
void TmodWallAttribList::Add(std::unique_ptr<TmodWallAttrib> attribute)
{
    if (!attribute)
        return;
    RemoveKey(attribute->Key);
    attribute->SetWall(fWall);
    fItems.push_back(std::move(attribute));
}

void TmodWallAttribList::Clear()
{
    // The items move to a local vector first, so the list is already empty while the parts are
    // being freed.
    std::vector<std::unique_ptr<TmodWallAttrib>> items = std::move(fItems);
    fItems.clear();
    for (auto& a : items)
        FreePart(std::move(a));
}

// An index outside the list gives null: with two items, 0 and 1 are valid, -1 and 2 are not.
TmodWallAttrib* TmodWallAttribList::GetItem(int i) const
{
    return i >= 0 && i < Count() ? fItems[static_cast<size_t>(i)].get() : nullptr;
}

TmodWallAttrib* TmodWallAttribList::Find(uint32_t key) const
{
    for (const auto& a : fItems)
        if (a->Key == key)
            return a.get();
    return nullptr;
}

bool TmodWallAttribList::Contains(const TmodWallAttrib* attribute) const
{
    for (const auto& a : fItems)
        if (a.get() == attribute)
            return true;
    return false;
}

void TmodWallAttribList::RemoveKey(uint32_t key)
{
    // Running from the back keeps the indexes still to be visited valid after an erase. With keys
    // 5, 7, 5 and key 5 to remove, index 2 goes, 1 stays, 0 goes, and 7 is left.
    for (size_t i = fItems.size(); i-- > 0;)
        if (fItems[i]->Key == key)
        {
            // Taken out of the vector before it is freed, so the list never holds an entry whose
            // object is gone.
            std::unique_ptr<TmodWallAttrib> old = std::move(fItems[i]);
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
            FreePart(std::move(old));
        }
}

void TmodWallAttribList::Assign(const TmodWallAttribList& other)
{
    // Without this test, assigning a list to itself would clear the source before it is copied.
    if (&other == this)
        return;
    Clear();
    // Deep copy through Clone; an attribute whose Clone returns null is left out.
    for (const auto& a : other.fItems)
        if (auto copy = a->Clone())
            fItems.push_back(std::move(copy));
}

void TmodWallAttribList::SetWall(TmodShellObject* wall)
{
    fWall = wall;
    for (auto& a : fItems)
        a->SetWall(wall);
}

// Frees the attributes whose IsValid is false, by default those without a wall. It goes backwards
// for the same reason as RemoveKey.
void TmodWallAttribList::Purge()
{
    for (size_t i = fItems.size(); i-- > 0;)
        if (!fItems[i]->IsValid())
        {
            std::unique_ptr<TmodWallAttrib> old = std::move(fItems[i]);
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
            FreePart(std::move(old));
        }
}

void TmodWallAttribList::WriteTree(TspWriter& writer) const
{
    for (const auto& a : fItems)
        writer.WriteObject(a.get());
}

void TmodWallAttribList::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    for (const auto& a : fItems)
        WriteObjectReference(writer, tag, kind, a.get());
}

// False stops at the first reference that is no attribute or can't be claimed; attributes taken
// before that stay in the list.
bool TmodWallAttribList::ReadReferences(TspRefBlock& block)
{
    for (block.First(); !block.Eof(); block.Next())
    {
        TObject* candidate = block.ReadObject();
        auto* attribute = dynamic_cast<TmodWallAttrib*>(candidate);
        if (!attribute)
            return false;
        // A repeated reference to an attribute already held is skipped before the claim, which
        // would otherwise be tried twice for one object.
        if (Contains(attribute))
            continue;
        // Another wall (or a second slot of this one) may not take it too.
        if (!fWall || !ClaimPartAs<TmodWallAttrib>(candidate, fWall))
            return false;
        // Only after the claim has succeeded does an older attribute with this key give way, so a
        // refused one displaces nothing.
        RemoveKey(attribute->Key);
        attribute->SetWall(fWall);
        // From here the vector owns the claimed object.
        fItems.emplace_back(attribute);
    }
    return true;
}

// The first taker ends the search, so an attribute of this wall goes before the registered
// updaters. False means nobody wanted the block.
bool TmodWallAttribList::ReadItem(TmodShellObject& wall, uint32_t tag, IspDataBlockReader& reader)
{
    for (auto& a : fItems)
        if (a->ReadItem(tag, reader))
            return true;
    return TmodWallAttribUpdaterList::Instance().ReadItem(wall, tag, reader);
}

// --- updaters -------------------------------------------------------------------------

namespace
{
TmodWallAttribUpdaterList* gUpdaters = nullptr;
// Program end without the module's end code still clears the singleton
// reference before the registry goes.
struct TUpdatersHolder
{
    std::unique_ptr<TmodWallAttribUpdaterList> Registry;
    ~TUpdatersHolder()
    {
        gUpdaters = nullptr;
        Registry.reset();
    }
};
std::unique_ptr<TmodWallAttribUpdaterList>& Holder()
{
    static TUpdatersHolder holder;
    return holder.Registry;
}
} // namespace

TmodWallAttribUpdaterList& TmodWallAttribUpdaterList::Instance()
{
    // Also true after ReleaseInstance: a later call makes a new registry, without the updaters
    // added to the old one.
    if (!gUpdaters)
    {
        Holder() = std::make_unique<TmodWallAttribUpdaterList>();
        gUpdaters = Holder().get();
    }
    return *gUpdaters;
}

void TmodWallAttribUpdaterList::ReleaseInstance()
{
    gUpdaters = nullptr;
    Holder().reset();
}

TmodWallAttribUpdaterList::~TmodWallAttribUpdaterList()
{
    // The global pointer must no longer name this registry, which is why both ReleaseInstance and
    // the holder set it to null before the reset.
    SY_ASSERT_NOTHROW(gUpdaters != this, "TmodWallAttribUpdaterList is singleton");
}

TmodWallAttribUpdater* TmodWallAttribUpdaterList::GetItem(int i) const
{
    return i >= 0 && i < Count() ? fItems[static_cast<size_t>(i)].get() : nullptr;
}

void TmodWallAttribUpdaterList::EndUpdate()
{
    SY_ASSERT(fRuns > 0, "PRE: IsUpdating");
    --fRuns;
}

void TmodWallAttribUpdaterList::UpdateWall(TmodShellObject& wall)
{
    // An updater whose change leads back here ends at once instead of recursing. The skipped call
    // is not made up for later, as EndUpdate only lowers the counter.
    if (IsUpdating())
        return;
    BeginUpdate();
    try
    {
        for (auto& u : fItems)
            u->Update(wall);
    }
    catch (...)
    {
        // The counter has to come down on an exception too, or IsUpdating would stay true and
        // later calls would do nothing.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TmodWallAttribUpdaterList::ReadItem(TmodShellObject& wall, uint32_t tag, IspDataBlockReader& reader)
{
    for (auto& u : fItems)
        if (u->ReadItem(wall, tag, reader))
            return true;
    return false;
}

// --- record ---------------------------------------------------------------------------

TmodWallAttribReader::TmodWallAttribReader()
    : TspObjectReader(TmodWallAttrib::StaticClass(), "MOD_WALLATTRIB", 1, 0)
{
}

bool TmodWallAttribReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kWallAttribTag)
        return false;
    return block.ReadCardinal(static_cast<TmodWallAttrib*>(object)->Key);
}

// Sets only the attribute's pointer to its wall, from the first object of the block. An empty
// block or an object that is no shell object fails. Ownership comes from the wall's side, in
// TmodWallAttribList::ReadReferences.
bool TmodWallAttribReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kWallAttribTag || block.Kind != kWallAttribWallKind)
        return false;
    block.First();
    auto* wall = block.Eof() ? nullptr : dynamic_cast<TmodShellObject*>(block.ReadObject());
    if (!wall)
        return false;
    static_cast<TmodWallAttrib*>(object)->SetWall(wall);
    return true;
}

TmodWallAttribWriter::TmodWallAttribWriter()
    : TspObjectWriter(TmodWallAttrib::StaticClass(), "MOD_WALLATTRIB", 1, 0)
{
}

// Tags and kind must match what TmodWallAttribReader tests for, otherwise its methods refuse the
// blocks.
void TmodWallAttribWriter::Write(TObject* object)
{
    auto* attribute = static_cast<TmodWallAttrib*>(object);
    WriteObjectReference(*BlockWriter, kWallAttribTag, kWallAttribWallKind, attribute->GetWall());
    BlockWriter->WriteCardinal(kWallAttribTag, attribute->Key, IspFieldWriter::DefaultX);
}

void RegisterWallAttribFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TmodWallAttribReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodWallAttribWriter>());
}

TmodWallAttribsPainter::TmodWallAttribsPainter(std::string subCategory)
    : TvisCompositePainter(TWall::StaticClass(), false), fSubCategory(std::move(subCategory))
{
}

// An object that is no wall, or a wall without an attribute list, paints nothing. The attribute is
// passed to this painter's own list with the same view and owner.
void TmodWallAttribsPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                         TvisPainterList&)
{
    auto* wall = dynamic_cast<TWall*>(object);
    const TmodWallAttribList* attributes = wall != nullptr ? wall->AttributesIfAny() : nullptr;
    if (attributes == nullptr)
        return;
    for (int i = 0; i < attributes->Count(); ++i)
        if (TmodWallAttrib* attribute = attributes->GetItem(i))
            GetPainterList().PaintObject(attribute, viewManager, owner);
}

void RegisterWallAttribPainters()
{
    TvisPainterManager& painters = TvisPainterManager::Instance();
    // The same text serves as the registration key and as the painter's sub category, so the two
    // stay equal.
    for (const char* key : {"~.Floor", "~.Elevation"})
        painters.RegisterPainter(key, std::make_unique<TmodWallAttribsPainter>(key));
}

} // namespace sy
