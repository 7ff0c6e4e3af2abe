/*
 * Keeps associations between model objects and 32-bit keys, and reads and writes them with the
 * model. A link owns one table; the table owns linked entries, found by object and by key, and
 * linking entries, found by object, plus a reverse index telling which linked entries list a given
 * linking. When an object leaves the registry, the deletion observer has its tables drop the
 * entries of that object. Reading runs in two stages: the filers fill bare entries and park them
 * as pending, and the table's Loaded step then files them and rebuilds the reverse index. The
 * registration functions at the end connect filers, observer and link to the model.
 */
#include "Relations/relAssociations.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wRootSeams.h"
#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

namespace
{
// The readers compare against the same constants the writers put out, so changing a value makes
// files already written unreadable. kKindItems serves two records: the table's entries and the
// link's table.
constexpr uint32_t kTagMain = 0x10000000;
constexpr uint32_t kKindObject = 0x2000001D;
constexpr uint32_t kKindTable = 0x20000011;
constexpr uint32_t kKindLinkings = 0x20000014;
constexpr uint32_t kKindItems = 0x20000001;

// The slot is handed out by reference so that Instance can fill it, Release can empty it and
// Exists can look at it without creating an observer.
TrelDeletionObserver*& ObserverSlot()
{
    static TrelDeletionObserver* observer = nullptr;
    return observer;
}

template <class T> T* CheckedAssociation(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "Relations\\relAssociations: object of the wrong class");
    return typed;
}
} // namespace

// ---------------------------------------------------------------- key list

void TrelKeyList::Add(uint32_t key)
{
    // The set decides whether the key is new, so list and set hold the same keys while the list
    // keeps the order of arrival: adding 5, 7, 5 leaves 5, 7.
    if (fKeys.insert(key).second)
        fItems.push_back(TrelKeyEntry{key});
}

bool TrelKeyList::Contains(uint32_t key) const noexcept
{
    return fKeys.count(key) != 0;
}

void TrelKeyList::Delete(int index)
{
    SY_ASSERT(index >= 0 && index < GetCount(), "TrelKeyList.Delete: index out of range");
    // The set goes first because the key is read out of the item that the next line removes.
    fKeys.erase(fItems[static_cast<size_t>(index)].Key);
    fItems.erase(fItems.begin() + index);
}

uint32_t TrelKeyList::GetKey(int index) const
{
    SY_ASSERT(index >= 0 && index < GetCount(), "TrelKeyList.GetKey: index out of range");
    return fItems[static_cast<size_t>(index)].Key;
}

bool TrelKeyList::ReadKeys(TspDataBlock& block)
{
    // Reading replaces what the list held. A negative count reads no keys and still succeeds.
    Clear();
    int32_t count = 0;
    if (!block.ReadInteger(count))
        return false;
    // the count is the file's word only: keys are taken as they read
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t key = 0;
        if (!block.ReadCardinal(key))
            return false;
        // Repeated keys collapse: a count of 3 followed by 4, 4, 9 leaves two keys, and WriteKeys
        // would then write a count of 2.
        Add(key);
    }
    return true;
}

void TrelKeyList::WriteKeys(uint32_t tag, TspBlockWriter& writer) const
{
    // The count comes before the keys, and the keys go out in list order, which is the layout
    // ReadKeys expects.
    writer.WriteInteger(tag, GetCount(), kFieldX);
    for (const TrelKeyEntry& e : fItems)
        writer.WriteCardinal(tag, e.Key, kFieldX);
}

// ---------------------------------------------------------------- entries

TrelAssociated::TrelAssociated(TObject* object)
{
    TspRefManager::Instance().Register(this);
    SetObject(object);
}

TrelAssociated::~TrelAssociated()
{
    TspRefManager::Instance().Unregister(this);
}

// Pointer and handle are set or cleared together: an object for which the registry answers handle
// 0 is not kept, and the entry then counts as having no object.
void TrelAssociated::SetObject(TObject* object)
{
    fObject = object;
    fObjectId = TspRefManager::Instance().GetId(object);
    if (fObjectId == 0)
        fObject = nullptr;
}

bool TrelAssociated::IsObjectAlive() const noexcept
{
    // The stored pointer is compared and not dereferenced, so this may be asked after the object
    // is gone. A handle given to another object leads to a different address, and the comparison
    // fails.
    return fObjectId != 0 && TspRefManager::Instance().Lookup(fObjectId) == fObject;
}

void TrelAssociated::Validate()
{
    if (!IsObjectAlive())
    {
        fObject = nullptr;
        fObjectId = 0;
    }
}

TrelLinking* TrelLinked::GetLinking(int index) const
{
    return index >= 0 && index < GetLinkingCount() ? fLinkings[static_cast<size_t>(index)] : nullptr;
}

void TrelLinked::AddLinking(TrelLinking* linking)
{
    if (!linking)
        return;
    // The same linking may be added twice and is then listed twice. While a file is read the entry
    // has no table yet, so nothing is indexed here; AddPendingEntries does that later.
    fLinkings.push_back(linking);
    if (fTable)
        fTable->NoteListed(this, linking);
}

void TrelLinked::RemoveLinking(const TrelLinking* linking)
{
    // This takes out every occurrence of the linking, which is why a single NoteUnlisted is enough
    // afterwards.
    const auto end = std::remove(fLinkings.begin(), fLinkings.end(), linking);
    if (end == fLinkings.end())
        return;
    fLinkings.erase(end, fLinkings.end());
    if (fTable)
        fTable->NoteUnlisted(this, linking);
}

void TrelLinked::ClearLinkings()
{
    // The index must be updated before the list is emptied, because IndexLinked walks that list to
    // learn which linkings to take out.
    if (fTable)
        fTable->IndexLinked(this, false);
    fLinkings.clear();
}

void TrelLinked::Validate()
{
    TrelAssociated::Validate();
    std::vector<TrelLinking*> kept;
    // Survivors keep their order. A linking listed twice passes or fails the test both times, so
    // list and reverse index stay in step; the second NoteUnlisted for it changes nothing.
    for (TrelLinking* l : fLinkings)
        if (l->IsObjectAlive())
            kept.push_back(l);
        else if (fTable)
            fTable->NoteUnlisted(this, l);
    fLinkings = std::move(kept);
}

void TrelLinking::Validate()
{
    TrelAssociated::Validate();
    // Without a table no key can be resolved, so the list ends up empty.
    Keys.RemoveKeysWhere([this](uint32_t key) { return !fTable || !fTable->GetLinkedByKey(key); });
}

TrelLinked* TrelLinking::GetLinked(int index) const
{
    if (!fTable || index < 0 || index >= Keys.GetCount())
        return nullptr;
    return fTable->GetLinkedByKey(Keys.GetKey(index));
}

// ---------------------------------------------------------------- table

template <class T> T* TrelAssociationTable::TOwnedEntries<T>::Find(const TObject* object) const
{
    // The map holds list iterators, which stay valid while other entries come and go; a vector
    // would not allow that.
    auto it = ByObject.find(object);
    return it == ByObject.end() ? nullptr : it->second.At->get();
}

// Takes ownership of the raw pointer. The caller must have checked that the object has no entry
// yet, since a second one would take over the map place and leave the first in Items, out of reach
// of Find and Take.
template <class T> void TrelAssociationTable::TOwnedEntries<T>::Add(T* entry, const TObject* object)
{
    Items.emplace_back(entry);
    ByObject[object] = TPlace{std::prev(Items.end()), NextOrder++};
}

template <class T>
std::unique_ptr<T> TrelAssociationTable::TOwnedEntries<T>::Take(const TObject* object, uint64_t& order)
{
    auto it = ByObject.find(object);
    if (it == ByObject.end())
        return nullptr;
    // The entry is moved out before its list node is erased, as erasing the node would otherwise
    // free it. The order is set only when an entry is found.
    std::unique_ptr<T> taken = std::move(*it->second.At);
    order = it->second.Order;
    Items.erase(it->second.At);
    ByObject.erase(it);
    return taken;
}

TrelAssociationTable::TrelAssociationTable(uint32_t userData) : UserData(userData)
{
    TspRefManager::Instance().Register(this);
    TrelDeletionObserver::Instance().AddTable(this);
}

TrelAssociationTable::~TrelAssociationTable()
{
    // out of the observer's list before anyone hears of this table's end
    if (TrelDeletionObserver::Exists())
        TrelDeletionObserver::Instance().RemoveTable(this);
    {
        // Freed entries leave the registry, which reports them to the observer. The raised count
        // makes ObjectDeleted return at once, so no table is searched for entries that are
        // themselves being torn down.
        TrelDeletionObserver::TBusy busy(TrelDeletionObserver::Exists() ? &TrelDeletionObserver::Instance() : nullptr);
        Clear();
        // Entries are still pending here when a read ended before the table's Loaded step; Clear
        // does not touch them.
        for (auto& entry : fPending)
            FreePart(std::move(entry));
        fPending.clear();
    }
    // This stands outside the busy scope so that other tables can still hear that this object is
    // gone, in case they hold an entry for it.
    TspRefManager::Instance().Unregister(this);
}

// Linked and linking entries are filed apart, so one object may have one of each. Refusals come
// before the pointer is released, which leaves a refused entry with the caller.
bool TrelAssociationTable::AddEntry(std::unique_ptr<TrelAssociated>& entry)
{
    if (!entry || !entry->IsObjectAlive())
        return false;
    const TObject* object = entry->GetObject();
    if (auto* linked = dynamic_cast<TrelLinked*>(entry.get()))
    {
        if (fLinkedByObject.Find(object))
            return false;
        (void)entry.release();
        // Add gives out NextOrder and then raises it, so NextOrder - 1 below is this entry's own
        // number. With entries 0 and 3 both under key 7, GetLinkedByKey(7) answers entry 0. The
        // key must be set before this point and stay unchanged while the table holds the entry,
        // because ForgetObject finds the key's map through it.
        fLinkedByObject.Add(linked, object);
        linked->fTable = this;
        IndexLinked(linked, true);
        // a second entry under a key does not take the key from the first
        fLinkedByKey[linked->Key].emplace(fLinkedByObject.NextOrder - 1, linked);
        return true;
    }
    if (auto* linking = dynamic_cast<TrelLinking*>(entry.get()))
    {
        if (fLinkingByObject.Find(object))
            return false;
        (void)entry.release();
        // From here on the linking resolves its keys in this table, even if a file named another
        // one.
        linking->SetTable(this);
        fLinkingByObject.Add(linking, object);
        return true;
    }
    return false;
}

// The lookup goes by address, and a new object may sit at the address of a freed one, so the
// handle has to match as well. Validating may shorten the entry's list of linkings, which is why
// this method is not const, unlike GetLinkingOf, which does not validate.
TrelLinked* TrelAssociationTable::GetLinkedOf(const TObject* object)
{
    TrelLinked* linked = fLinkedByObject.Find(object);
    if (!linked || linked->GetObjectId() != TspRefManager::Instance().GetId(object))
        return nullptr;
    linked->Validate();
    return linked;
}

TrelLinking* TrelAssociationTable::GetLinkingOf(const TObject* object) const
{
    TrelLinking* linking = fLinkingByObject.Find(object);
    if (!linking || linking->GetObjectId() != TspRefManager::Instance().GetId(object))
        return nullptr;
    return linking;
}

TrelLinked* TrelAssociationTable::GetLinkedByKey(uint32_t key) const
{
    auto it = fLinkedByKey.find(key);
    // The inner map is sorted by order number, so its first element is the oldest entry under the
    // key.
    return it == fLinkedByKey.end() || it->second.empty() ? nullptr : it->second.begin()->second;
}

// The table writer follows this sequence, so it also settles the order in which entries come back
// from a file. The pointers remain the table's and last only as long as the entries do.
std::vector<TrelAssociated*> TrelAssociationTable::GetEntries() const
{
    std::vector<TrelAssociated*> result;
    for (const auto& e : fLinkedByObject.Items)
        result.push_back(e.get());
    for (const auto& e : fLinkingByObject.Items)
        result.push_back(e.get());
    return result;
}

void TrelAssociationTable::NoteListed(TrelLinked* linked, const TrelLinking* linking)
{
    // The count goes up once per listing, so a linking listed twice by one entry has the count 2.
    ++fListers[linking][linked];
}

void TrelAssociationTable::NoteUnlisted(TrelLinked* linked, const TrelLinking* linking)
{
    auto it = fListers.find(linking);
    if (it == fListers.end())
        return;
    // The lister is dropped whatever its count, because callers report a linking only when they
    // take out all its occurrences. An emptied inner map goes too, so a linking that nobody lists
    // has no record.
    it->second.erase(linked);
    if (it->second.empty())
        fListers.erase(it);
}

void TrelAssociationTable::IndexLinked(TrelLinked* linked, bool add)
{
    for (TrelLinking* l : linked->fLinkings)
        if (add)
            NoteListed(linked, l);
        else
            NoteUnlisted(linked, l);
}

void TrelAssociationTable::FreeLinking(std::unique_ptr<TrelLinking> linking)
{
    // no linked entry may keep listing what is freed here
    auto it = fListers.find(linking.get());
    if (it != fListers.end())
    {
        // The listers are moved to a local map and the index record is removed first. The lists
        // are then cleaned directly, without NoteUnlisted, since nothing is left in the index to
        // update.
        std::unordered_map<TrelLinked*, int> listers;
        listers.swap(it->second);
        fListers.erase(it);
        for (const auto& [linked, count] : listers)
        {
            std::vector<TrelLinking*>& list = linked->fLinkings;
            list.erase(std::remove(list.begin(), list.end(), linking.get()), list.end());
        }
    }
    FreePart(std::move(linking));
}

// Uses the object only as an address to look up, so the object may already be on its way out. Keys
// naming the forgotten entry stay in their linkings: GetLinked then answers the next entry under
// the key or none, and TrelLinking::Validate drops the keys that lead nowhere.
void TrelAssociationTable::ForgetObject(const TObject* object)
{
    TrelDeletionObserver::TBusy busy(TrelDeletionObserver::Exists() ? &TrelDeletionObserver::Instance() : nullptr);
    uint64_t order = 0;
    if (std::unique_ptr<TrelLinked> linked = fLinkedByObject.Take(object, order))
    {
        // the next entry under the same key, if any, takes its place
        auto it = fLinkedByKey.find(linked->Key);
        if (it != fLinkedByKey.end())
        {
            // Erases by order number, not by position: with entries 0 and 3 under one key,
            // forgetting 0 makes 3 the holder.
            it->second.erase(order);
            if (it->second.empty())
                fLinkedByKey.erase(it);
        }
        // The entry must leave the reverse index before it is freed, or FreeLinking would later
        // reach into a dead entry.
        IndexLinked(linked.get(), false);
        linked->fTable = nullptr;
        FreePart(std::move(linked));
    }
    // The linked entry went first, so when the object had both kinds, FreeLinking no longer finds
    // that linked entry among the listers.
    if (std::unique_ptr<TrelLinking> linking = fLinkingByObject.Take(object, order))
        FreeLinking(std::move(linking));
}

// Empties indexes and lists before the first entry is freed, so a deletion notice arriving
// meanwhile finds nothing to forget. Pending entries stay, and order numbers go on counting.
void TrelAssociationTable::Clear()
{
    fLinkedByKey.clear();
    fListers.clear();
    for (auto& linked : fLinkedByObject.Items)
    {
        // The table pointer is cleared first so that ClearLinkings does not go back to a reverse
        // index that is already empty.
        linked->fTable = nullptr;
        linked->ClearLinkings();
    }
    // These maps hold iterators into the lists and must be empty before the lists give up their
    // nodes.
    fLinkedByObject.ByObject.clear();
    fLinkingByObject.ByObject.clear();
    TOwnedEntries<TrelLinked>::TItems linked;
    linked.swap(fLinkedByObject.Items);
    TOwnedEntries<TrelLinking>::TItems linking;
    linking.swap(fLinkingByObject.Items);
    for (auto& e : linked)
        FreePart(std::move(e));
    for (auto& e : linking)
        FreePart(std::move(e));
}

void TrelAssociationTable::ClearModified()
{
    for (TrelAssociated* e : GetEntries())
        e->ClearModified();
}

void TrelAssociationTable::AddPending(std::unique_ptr<TrelAssociated> entry)
{
    if (entry)
        fPending.push_back(std::move(entry));
}

void TrelAssociationTable::AddPendingEntries()
{
    std::vector<std::unique_ptr<TrelAssociated>> pending;
    // The swap leaves fPending empty before entries are filed or freed, so no entry can be taken
    // twice.
    pending.swap(fPending);
    for (auto& entry : pending)
        if (!AddEntry(entry))
            FreePart(std::move(entry));
    // a linked entry lists only linkings this table holds (not one of another
    // table, not one refused above)
    std::unordered_set<const TrelLinking*> own;
    // Linkings are compared by address and not dereferenced, because a linked entry may still name
    // one that was refused and freed just above.
    own.reserve(fLinkingByObject.Items.size());
    for (const auto& linking : fLinkingByObject.Items)
        own.insert(linking.get());
    // AddEntry has indexed the lists as they were read, including linkings that do not belong
    // here. The index is therefore rebuilt from the filtered lists, with repeated listings counted
    // again.
    fListers.clear();
    for (const auto& linked : fLinkedByObject.Items)
    {
        std::vector<TrelLinking*> kept;
        for (int i = 0; i < linked->GetLinkingCount(); ++i)
            if (TrelLinking* l = linked->GetLinking(i); own.count(l) != 0)
                kept.push_back(l);
        linked->fLinkings = std::move(kept);
        IndexLinked(linked.get(), true);
    }
}

// ---------------------------------------------------------------- deletion observer

TrelDeletionObserver& TrelDeletionObserver::Instance()
{
    TrelDeletionObserver*& slot = ObserverSlot();
    // Created on first use, which may be the constructor of a table. The constructor is private,
    // so make_unique could not call it.
    if (!slot)
        slot = new TrelDeletionObserver();
    return *slot;
}

// Table destructors ask this first, so that a table outliving the observer does not bring a new
// one into being.
bool TrelDeletionObserver::Exists() noexcept
{
    return ObserverSlot() != nullptr;
}

void TrelDeletionObserver::Release()
{
    TrelDeletionObserver*& slot = ObserverSlot();
    // The old observer is destroyed at the end of the function, after the slot is empty, so Exists
    // already answers false during its destruction. An observer created later starts with an empty
    // list of tables.
    std::unique_ptr<TrelDeletionObserver> old(slot);
    slot = nullptr;
}

void TrelDeletionObserver::AddTable(TrelAssociationTable* table)
{
    if (table && std::find(fTables.begin(), fTables.end(), table) == fTables.end())
        fTables.push_back(table);
}

void TrelDeletionObserver::RemoveTable(const TrelAssociationTable* table)
{
    fTables.erase(std::remove(fTables.begin(), fTables.end(), table), fTables.end());
}

void TrelDeletionObserver::ObjectDeleted(TObject* object)
{
    // While a table frees its own entries, or an earlier notice is being handled, further notices
    // are ignored.
    if (fBusy > 0 || !object)
        return;
    TBusy busy(this);
    // a table leaves the list in its destructor; one that only leaves the
    // registry (a part settled after a read) stays and is not told about itself
    std::vector<TrelAssociationTable*> tables = fTables;
    // Forgetting can free parts, and a table destroyed by that takes itself off fTables. The loop
    // runs over a copy to keep its iterators valid, and the fresh search before each call skips a
    // table that has gone.
    for (TrelAssociationTable* table : tables)
        if (table != object && std::find(fTables.begin(), fTables.end(), table) != fTables.end())
            table->ForgetObject(object);
}

// ---------------------------------------------------------------- object link

TrelObjectLink::TrelObjectLink(uint32_t userData, bool active)
    : Active(active), fTable(std::make_unique<TrelAssociationTable>(userData))
{
    TspRefManager::Instance().Register(this);
}

TrelObjectLink::~TrelObjectLink()
{
    // TableSlot lets a reader change the slot, hence the test. GetTable, ClearModified and
    // WriteTree need it filled.
    if (fTable)
        FreePart(std::move(fTable));
    TspRefManager::Instance().Unregister(this);
}

void TrelObjectLink::WriteTree(TspWriter& writer)
{
    // parts adopted by a read left the registry when the read ended
    TspRefManager& rm = TspRefManager::Instance();
    // Everything is registered before the first record is written, because records point ahead:
    // the link names its table, and the table names its entries.
    rm.Register(this);
    rm.Register(fTable.get());
    std::vector<TrelAssociated*> entries = fTable->GetEntries();
    for (TrelAssociated* e : entries)
        rm.Register(e);
    writer.WriteObject(this);
    writer.WriteObject(fTable.get());
    for (TrelAssociated* e : entries)
        writer.WriteObject(e);
}

// ---------------------------------------------------------------- filers

namespace
{
// Handles just the fields that TrelAssociated itself declares. The readers and writers of the
// derived classes treat their own fields and do not call up to these methods.
class TrelAssociatedReader : public TspObjectReader
{
    SY_CLASS(TrelAssociatedReader, TspObjectReader)
public:
    TrelAssociatedReader() : TspObjectReader(TrelAssociated::StaticClass(), "REL_ASSOCIATED", 1, 0) {}
    using TspObjectReader::TspObjectReader;
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* e = CheckedAssociation<TrelAssociated>(object);
        // The tag is tested first, so a block with another tag is refused without taking a value
        // from it.
        return block.GetTag() == kTagMain && block.ReadCardinal(e->Stamp);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* e = CheckedAssociation<TrelAssociated>(object);
        if (block.Tag != kTagMain || block.Kind != kKindObject)
            return false;
        block.First();
        // An empty block stands for no object. The entry is still read, but AddEntry will refuse
        // it because it has no live object.
        TObject* target = block.Eof() ? nullptr : block.ReadObject();
        // An entry cannot be its own object.
        if (target == e)
            return false;
        e->SetObject(target);
        return true;
    }
};

class TrelAssociatedWriter : public TspObjectWriter
{
    SY_CLASS(TrelAssociatedWriter, TspObjectWriter)
public:
    TrelAssociatedWriter() : TspObjectWriter(TrelAssociated::StaticClass(), "REL_ASSOCIATED", 1, 0) {}
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override
    {
        auto* e = CheckedAssociation<TrelAssociated>(object);
        // Modified is not cleared here but by ClearModified through the model's reset call. Two
        // writes without a reset between them raise a stamp of 4 to 5 and then to 6.
        if (e->Modified)
            ++e->Stamp;
        BlockWriter->WriteCardinal(kTagMain, e->Stamp, kFieldX);
        // A dead object is written as an empty reference, so its stale pointer is not passed on.
        WriteObjectReference(*BlockWriter, kTagMain, kKindObject, e->IsObjectAlive() ? e->GetObject() : nullptr);
    }
};

class TrelLinkedReader : public TrelAssociatedReader
{
    SY_CLASS(TrelLinkedReader, TrelAssociatedReader)
public:
    TrelLinkedReader() : TrelAssociatedReader(TrelLinked::StaticClass(), "REL_LINKED", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TrelLinked>();
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* e = CheckedAssociation<TrelLinked>(object);
        return block.GetTag() == kTagMain && block.ReadCardinal(e->Key);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* e = CheckedAssociation<TrelLinked>(object);
        if (block.Tag != kTagMain || block.Kind != kKindLinkings)
            return false;
        // The block replaces the list. If a later reference is not a linking, reading fails and
        // the linkings added so far stay.
        e->ClearLinkings();
        for (block.First(); !block.Eof(); block.Next())
        {
            auto* linking = dynamic_cast<TrelLinking*>(block.ReadObject());
            if (!linking)
                return false;
            // Only the pointer is stored; whether the linking belongs to the same table is settled
            // in AddPendingEntries.
            e->AddLinking(linking);
        }
        return true;
    }
};

class TrelLinkedWriter : public TrelAssociatedWriter
{
    SY_CLASS(TrelLinkedWriter, TrelAssociatedWriter)
public:
    TrelLinkedWriter() : TrelAssociatedWriter(TrelLinked::StaticClass(), "REL_LINKED", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* e = CheckedAssociation<TrelLinked>(object);
        BlockWriter->WriteCardinal(kTagMain, e->Key, kFieldX);
        for (int i = 0; i < e->GetLinkingCount(); ++i)
            WriteObjectReference(*BlockWriter, kTagMain, kKindLinkings, e->GetLinking(i));
    }
};

class TrelLinkingReader : public TrelAssociatedReader
{
    SY_CLASS(TrelLinkingReader, TrelAssociatedReader)
public:
    TrelLinkingReader() : TrelAssociatedReader(TrelLinking::StaticClass(), "REL_LINKING", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TrelLinking>();
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* e = CheckedAssociation<TrelLinking>(object);
        return block.GetTag() == kTagMain && e->Keys.ReadKeys(block);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* e = CheckedAssociation<TrelLinking>(object);
        if (block.Tag != kTagMain || block.Kind != kKindTable)
            return false;
        block.First();
        // The reference is required: an empty block or an object of another class fails the read.
        // The pointer does not own the table.
        auto* table = block.Eof() ? nullptr : dynamic_cast<TrelAssociationTable*>(block.ReadObject());
        if (!table)
            return false;
        e->SetTable(table);
        return true;
    }
};

class TrelLinkingWriter : public TrelAssociatedWriter
{
    SY_CLASS(TrelLinkingWriter, TrelAssociatedWriter)
public:
    TrelLinkingWriter() : TrelAssociatedWriter(TrelLinking::StaticClass(), "REL_LINKING", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* e = CheckedAssociation<TrelLinking>(object);
        e->Keys.WriteKeys(kTagMain, *BlockWriter);
        WriteObjectReference(*BlockWriter, kTagMain, kKindTable, e->GetTable());
    }
};

class TrelAssociationTableReader : public TspObjectReader
{
    SY_CLASS(TrelAssociationTableReader, TspObjectReader)
public:
    TrelAssociationTableReader()
        : TspObjectReader(TrelAssociationTable::StaticClass(), "REL_ASSOCIATIONTABLE", 1, 0)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        // The 0 is a placeholder until ReadData fills in the stored value.
        return std::make_unique<TrelAssociationTable>(0);
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* t = CheckedAssociation<TrelAssociationTable>(object);
        return block.GetTag() == kTagMain && block.ReadCardinal(t->UserData) && block.ReadCardinal(t->Revision);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* t = CheckedAssociation<TrelAssociationTable>(object);
        if (block.Tag != kTagMain || block.Kind != kKindItems)
            return false;
        for (block.First(); !block.Eof(); block.Next())
        {
            // Entries wait as pending because AddEntry files them by object and key, which an
            // entry may not have received yet at this point.
            auto* entry = ClaimPartAs<TrelAssociated>(block.ReadObject(), t);
            if (!entry)
                return false;
            t->AddPending(std::unique_ptr<TrelAssociated>(entry));
        }
        return true;
    }
    void Loaded(TObject* object) override
    {
        CheckedAssociation<TrelAssociationTable>(object)->AddPendingEntries();
    }
};

class TrelAssociationTableWriter : public TspObjectWriter
{
    SY_CLASS(TrelAssociationTableWriter, TspObjectWriter)
public:
    TrelAssociationTableWriter()
        : TspObjectWriter(TrelAssociationTable::StaticClass(), "REL_ASSOCIATIONTABLE", 1, 0)
    {
    }
    void Write(TObject* object) override
    {
        auto* t = CheckedAssociation<TrelAssociationTable>(object);
        BlockWriter->WriteCardinal(kTagMain, t->UserData, kFieldX);
        BlockWriter->WriteCardinal(kTagMain, t->Revision, kFieldX);
        for (TrelAssociated* e : t->GetEntries())
            WriteObjectReference(*BlockWriter, kTagMain, kKindItems, e);
    }
};

class TrelObjectLinkReader : public TspObjectReader
{
    SY_CLASS(TrelObjectLinkReader, TspObjectReader)
public:
    TrelObjectLinkReader() : TspObjectReader(TrelObjectLink::StaticClass(), "REL_OBJECTLINK", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        // The link starts inactive, with an empty table of its own, and becomes active in Loaded.
        return std::make_unique<TrelObjectLink>(0, false);
    }
    // The link has no data fields, and its writer puts out just the reference to the table, so a
    // data block here is an error.
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* link = CheckedAssociation<TrelObjectLink>(object);
        if (block.Tag != kTagMain || block.Kind != kKindItems)
            return false;
        block.First();
        TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
        // The table already in the slot must not be adopted into that same slot.
        if (candidate == link->TableSlot().get())
            return false;
        return AdoptPart(candidate, link, link->TableSlot());
    }
    void Loaded(TObject* object) override { CheckedAssociation<TrelObjectLink>(object)->Active = true; }
};

class TrelObjectLinkWriter : public TspObjectWriter
{
    SY_CLASS(TrelObjectLinkWriter, TspObjectWriter)
public:
    TrelObjectLinkWriter() : TspObjectWriter(TrelObjectLink::StaticClass(), "REL_OBJECTLINK", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* link = CheckedAssociation<TrelObjectLink>(object);
        WriteObjectReference(*BlockWriter, kTagMain, kKindItems, &link->GetTable());
    }
};
} // namespace

void RegisterAssociationFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TrelAssociatedReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelAssociatedWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelLinkedReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelLinkedWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelLinkingReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelLinkingWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelAssociationTableReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelAssociationTableWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelObjectLinkReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelObjectLinkWriter>());
}

void RegisterAssociations(TspFilerHierarchy& hierarchy)
{
    TrelDeletionObserver::Instance();
    RegisterAssociationFilers(hierarchy);
    // The current parts are fetched, changed and set back, so entries other than the three for the
    // object link keep their values.
    TwModelParts parts = wRoot::ModelParts();
    // A link made for a new model object is active from the start, unlike one created by the
    // reader.
    parts.ObjectLink = {&TrelObjectLink::StaticClass(), [](TwObject&) { return std::make_unique<TrelObjectLink>(0, true); }};
    parts.WriteObjectLink = [](TObject& link, TspWriter& writer)
    {
        // A link of another class has no tree known here and is written as a single object.
        if (auto* l = dynamic_cast<TrelObjectLink*>(&link))
            l->WriteTree(writer);
        else
            writer.WriteObject(&link);
    };
    parts.ResetObjectLink = [](TObject& link)
    {
        if (auto* l = dynamic_cast<TrelObjectLink*>(&link))
            l->ClearModified();
    };
    wRoot::SetModelParts(parts);
}

void UnregisterAssociations()
{
    // The link's hooks are removed before the observer is released, because a link created through
    // them afterwards would build a table, and the table's constructor would create a new
    // observer.
    TwModelParts parts = wRoot::ModelParts();
    parts.ObjectLink = {};
    parts.ResetObjectLink = {};
    parts.WriteObjectLink = {};
    wRoot::SetModelParts(parts);
    // tables still alive keep working without an observer
    TrelDeletionObserver::Release();
}

} // namespace sy
