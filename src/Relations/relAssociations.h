#pragma once
// The model's object link: a persistent table of associations between model
// objects and 32-bit keys. A linked entry gives an object a key and knows
// the linking entries that link to that key; a linking entry belongs to an
// object and holds the keys it links to. Tables follow object deletion
// through the registry's deletion observers, so entries of deleted objects
// disappear. The program reads and writes the table with the model and
// creates no associations of its own.
//
// Entries are found by their object (its identity, checked against its
// registry handle, since handles are reused after a free). A linked entry
// lists only linking entries of its own table: a table drops a linking from
// every linked entry before it frees it, and what a file names from
// elsewhere is left out when the table takes its entries.

#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sy
{

class TspBlockWriter;
class TspWriter;
class TrelAssociationTable;
class TrelLinking;

struct TrelKeyEntry
{
    uint32_t Key = 0;
};

class TrelKeyList
{
public:
    // Ignored when the key is present.
    void Add(uint32_t key);
    void Clear()
    {
        fItems.clear();
        fKeys.clear();
    }
    bool Contains(uint32_t key) const noexcept;
    void Delete(int index);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    uint32_t GetKey(int index) const;
    // int32 count, then up to count keys; false when a read fails (the keys
    // read so far stay).
    bool ReadKeys(TspDataBlock& block);
    void WriteKeys(uint32_t tag, TspBlockWriter& writer) const;
    // Drops every key the predicate holds for, keeping the others in order.
    template <class TPredicate> void RemoveKeysWhere(TPredicate&& predicate)
    {
        std::vector<TrelKeyEntry> kept;
        for (const TrelKeyEntry& e : fItems)
            if (predicate(e.Key))
                fKeys.erase(e.Key);
            else
                kept.push_back(e);
        fItems = std::move(kept);
    }

private:
    std::vector<TrelKeyEntry> fItems;
    // the keys of fItems: a list read from a file may hold very many
    std::unordered_set<uint32_t> fKeys;
};

class TrelAssociated : public TObject
{
    SY_CLASS(TrelAssociated, TObject)
public:
    // Registered with the object registry for its whole life.
    explicit TrelAssociated(TObject* object = nullptr);
    ~TrelAssociated() override;
    TrelAssociated(const TrelAssociated&) = delete;
    TrelAssociated& operator=(const TrelAssociated&) = delete;

    // Clears the object when it is no longer registered.
    virtual void Validate();

    TObject* GetObject() const noexcept { return fObject; }
    void SetObject(TObject* object);
    // The object's registry handle (0 without object).
    TspId GetObjectId() const noexcept { return fObjectId; }
    // The object is registered under the handle it had when it was set.
    bool IsObjectAlive() const noexcept;
    void ClearModified() noexcept { Modified = false; }

    uint32_t Stamp = 1;
    bool Modified = false;

private:
    TObject* fObject = nullptr;
    TspId fObjectId = 0;
};

class TrelLinked : public TrelAssociated
{
    SY_CLASS(TrelLinked, TrelAssociated)
public:
    using TrelAssociated::TrelAssociated;
    // Drops, last to first, every linking whose object is no longer alive.
    void Validate() override;

    int GetLinkingCount() const noexcept { return static_cast<int>(fLinkings.size()); }
    TrelLinking* GetLinking(int index) const;
    void AddLinking(TrelLinking* linking);
    void RemoveLinking(const TrelLinking* linking);
    void ClearLinkings();

    uint32_t Key = 0;

private:
    friend class TrelAssociationTable;
    std::vector<TrelLinking*> fLinkings; // not owned
    // the table holding the entry, which keeps who lists each linking
    TrelAssociationTable* fTable = nullptr;
};

class TrelLinking : public TrelAssociated
{
    SY_CLASS(TrelLinking, TrelAssociated)
public:
    using TrelAssociated::TrelAssociated;
    // Drops, last to first, every key for which the table has no linked entry.
    void Validate() override;
    // The table's linked entry for the key at index; none when there is none.
    TrelLinked* GetLinked(int index) const;

    TrelAssociationTable* GetTable() const noexcept { return fTable; }
    void SetTable(TrelAssociationTable* table) noexcept { fTable = table; }

    TrelKeyList Keys;

private:
    TrelAssociationTable* fTable = nullptr; // weak
};

class TrelAssociationTable : public TObject
{
    SY_CLASS(TrelAssociationTable, TObject)
public:
    explicit TrelAssociationTable(uint32_t userData = 0);
    ~TrelAssociationTable() override;
    TrelAssociationTable(const TrelAssociationTable&) = delete;
    TrelAssociationTable& operator=(const TrelAssociationTable&) = delete;

    // A linked entry goes in under its key and its object, a linking entry
    // under its object; the table owns it from then on. False (the caller
    // keeps it) for anything else, for an entry without live object and for
    // an object that has an entry of that kind already.
    bool AddEntry(std::unique_ptr<TrelAssociated>& entry);
    // The validated linked entry of the object, or none.
    TrelLinked* GetLinkedOf(const TObject* object);
    TrelLinking* GetLinkingOf(const TObject* object) const;
    TrelLinked* GetLinkedByKey(uint32_t key) const;
    // All linked entries, then all linking entries.
    std::vector<TrelAssociated*> GetEntries() const;
    void ForgetObject(const TObject* object);
    void Clear();
    void ClearModified();
    int GetLinkedCount() const noexcept { return static_cast<int>(fLinkedByObject.Items.size()); }
    int GetLinkingCount() const noexcept { return static_cast<int>(fLinkingByObject.Items.size()); }

    // Reading: entries named by the table's record wait here until the
    // reference pass is over.
    void AddPending(std::unique_ptr<TrelAssociated> entry);
    // Adds every pending entry (what is refused is freed), then keeps only
    // the linkings of this table in the linked entries.
    void AddPendingEntries();

    uint32_t UserData = 0;
    uint32_t Revision = 1;

private:
    friend class TrelLinked;
    void FreeLinking(std::unique_ptr<TrelLinking> linking);
    void NoteListed(TrelLinked* linked, const TrelLinking* linking);
    void NoteUnlisted(TrelLinked* linked, const TrelLinking* linking);
    // Lists the linked entry under each of its linkings, or takes it out.
    void IndexLinked(TrelLinked* linked, bool add);

    template <class T> struct TOwnedEntries
    {
        using TItems = std::list<std::unique_ptr<T>>;
        struct TPlace
        {
            typename TItems::iterator At;
            uint64_t Order;
        };
        // in the order they were added, so that files are written alike;
        // an entry leaves in constant time (a closing model frees its
        // objects one by one, and a file may hold very many entries)
        TItems Items;
        std::unordered_map<const TObject*, TPlace> ByObject;
        uint64_t NextOrder = 0;
        T* Find(const TObject* object) const;
        void Add(T* entry, const TObject* object);
        // The entry with the order it was added in.
        std::unique_ptr<T> Take(const TObject* object, uint64_t& order);
    };

    // The linked entries under each key in the order they were added: the
    // first holds the key, the next takes it when the first leaves.
    std::unordered_map<uint32_t, std::map<uint64_t, TrelLinked*>> fLinkedByKey;
    TOwnedEntries<TrelLinked> fLinkedByObject;
    TOwnedEntries<TrelLinking> fLinkingByObject;
    std::vector<std::unique_ptr<TrelAssociated>> fPending;
    // the linked entries of this table that list each linking (how often):
    // a freed linking leaves only those, not every linked entry
    std::unordered_map<const TrelLinking*, std::unordered_map<TrelLinked*, int>> fListers;
};

// Tells the live association tables about every object that leaves the
// registry.
class TrelDeletionObserver : public TspDeletionObserver
{
public:
    static TrelDeletionObserver& Instance();
    static bool Exists() noexcept;
    static void Release();

    void ObjectDeleted(TObject* object) override;
    void AddTable(TrelAssociationTable* table);
    void RemoveTable(const TrelAssociationTable* table);
    int Busy() const noexcept { return fBusy; }

    // Raises the busy count for its life.
    class TBusy
    {
    public:
        explicit TBusy(TrelDeletionObserver* observer) : fObserver(observer)
        {
            if (fObserver)
                ++fObserver->fBusy;
        }
        ~TBusy()
        {
            if (fObserver)
                --fObserver->fBusy;
        }
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;

    private:
        TrelDeletionObserver* fObserver;
    };

private:
    TrelDeletionObserver() = default;
    int fBusy = 0;
    std::vector<TrelAssociationTable*> fTables;
};

class TrelObjectLink : public TObject
{
    SY_CLASS(TrelObjectLink, TObject)
public:
    TrelObjectLink(uint32_t userData = 0, bool active = true);
    ~TrelObjectLink() override;
    TrelObjectLink(const TrelObjectLink&) = delete;
    TrelObjectLink& operator=(const TrelObjectLink&) = delete;

    TrelAssociationTable& GetTable() const noexcept { return *fTable; }
    std::unique_ptr<TrelAssociationTable>& TableSlot() noexcept { return fTable; }
    void ClearModified() { fTable->ClearModified(); }
    // The link, then its table with every entry.
    void WriteTree(TspWriter& writer);

    bool Active = true;

private:
    std::unique_ptr<TrelAssociationTable> fTable;
};

// Filers of "REL_ASSOCIATED", "REL_LINKED", "REL_LINKING",
// "REL_ASSOCIATIONTABLE" and "REL_OBJECTLINK".
void RegisterAssociationFilers(TspFilerHierarchy& hierarchy);
// The deletion observer and the model's object link.
void RegisterAssociations(TspFilerHierarchy& hierarchy);
void UnregisterAssociations();

} // namespace sy
