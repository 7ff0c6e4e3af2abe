#pragma once
// The process-wide registry of live persistent objects, the relocation of
// ids read from a stream to the objects created while reading, and the
// observers told about every object that leaves the registry.
//
// Ids are non-zero 32-bit handles handed out by a counter when an object is
// registered; 0 stands for no object. They are never addresses: a 64-bit
// address does not fit the format, and a freed address is reused.

#include "Persistence/spIdMap.h"
#include "Persistence/spNoDestroy.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <vector>

namespace sy
{

using TspId = uint32_t;

class TspRefManager
{
public:
    // The single registry, created on first use and kept to program end.
    static TspRefManager& Instance();

    TspRefManager(const TspRefManager&) = delete;
    TspRefManager& operator=(const TspRefManager&) = delete;

    // The object's id; 0 for null or an unregistered object.
    TspId GetId(const TObject* object) const noexcept;
    // Adds the object under a new id unless it is null or registered.
    TObject* Register(TObject* object);
    // Register, answering the object's id (0 for null).
    TspId RegisterId(TObject* object);
    TObject* AddObject(TObject* object) { return Register(object); }
    // Removes the object; when it was registered every deletion observer
    // hears of it. Answers the object, or null when it was not registered.
    TObject* Unregister(TObject* object);
    bool IsRegistered(const TObject* object) const noexcept;
    // How many times an object left the registry so far: an object found
    // registered is still registered while this count stays the same (a
    // reference remembers it instead of asking the table again).
    static uint64_t RemovalCount() noexcept { return sRemovals; }
    bool Contains(TspId id) const noexcept;
    TObject* Lookup(TspId id) const noexcept;
    size_t Count() const noexcept { return fCount; }
    // Room for `more` objects registered next, taken at once (a read knows
    // how many objects its stream holds before it creates them).
    void Reserve(size_t more);
    // An integer tag on the object's entry (nothing for an unregistered
    // object); it leaves the registry with the object. 0 when untagged.
    void SetObjectTag(const TObject* object, int32_t tag);
    int32_t GetObjectTag(const TObject* object) const noexcept;

private:
    TspRefManager();
    ~TspRefManager() = default;
    template <class T> friend union TspNoDestroy;

    // id -> object: a handle table. Ids come from a counter; freed ids are
    // handed out again oldest first, so the table stays as large as the most
    // objects alive at once, and a read's ids are mostly neighbours.
    std::vector<TObject*> fTable;
    // The freed ids, oldest first, in a ring that keeps its room: a program
    // that opens and closes files frees and reuses thousands of ids each
    // time, and a list that allocated and freed its blocks as it went would
    // leave every file's opening with more allocations than frees.
    class TFreeIds
    {
    public:
        bool empty() const noexcept { return fSize == 0; }
        size_t size() const noexcept { return fSize; }
        TspId front() const noexcept { return fRing[fHead]; }
        void pop_front() noexcept
        {
            fHead = fHead + 1 == fRing.size() ? 0 : fHead + 1;
            --fSize;
        }
        void push_back(TspId id)
        {
            if (fSize == fRing.size())
                Grow();
            const size_t at = fHead + fSize;
            fRing[at < fRing.size() ? at : at - fRing.size()] = id;
            ++fSize;
        }

    private:
        void Grow()
        {
            std::vector<TspId> ring(fRing.empty() ? 1024 : fRing.size() * 2);
            for (size_t i = 0; i < fSize; ++i)
                ring[i] = fRing[(fHead + i) % fRing.size()];
            fRing = std::move(ring);
            fHead = 0;
        }
        std::vector<TspId> fRing;
        size_t fHead = 0;
        size_t fSize = 0;
    };
    TFreeIds fFree;
    TspIdMap<TspId> fByObject;
    // few objects carry a tag: kept apart from the entries, by id
    TspIdMap<int32_t> fTags;
    size_t fCount = 0;
    static inline uint64_t sRemovals = 0;
};

// Old id (as read) -> new id (of the object created while reading).
class TspRelocationTable
{
public:
    explicit TspRelocationTable(int bucketCount = 16384);

    void Clear();
    void AddMapping(TspId oldId, TspId newId);
    // Room for `more` mappings added next.
    void Reserve(size_t more);
    // Registers the object and maps the old id to its id.
    TObject* RegisterRelocated(TspId oldId, TObject* object);
    void AddObjectMapping(const TObject* oldObject, const TObject* newObject);
    // The mapped id, or 0.
    TspId GetNewId(TspId oldId) const noexcept;
    // Without a mapping: 0 in strict mode, the old id otherwise.
    TspId RelocateId(TspId oldId) const noexcept;
    TObject* ResolveId(TspId oldId) const noexcept;
    // The live object for an object reference as read (its id); when that
    // yields nothing and the table is not strict, the reference itself.
    TObject* Relocate(TObject* reference) const noexcept;
    bool IsMapped(const TObject* object) const noexcept;
    void SetStrict(bool strict) noexcept { fStrict = strict; }
    bool Strict() const noexcept { return fStrict; }
    // The number of mappings.
    size_t Count() const;
    // Adds a direct index over the old ids when they are dense (ids from a
    // counter), so that the look-ups of a read stay in cache. Later
    // mappings are kept in both.
    void Compact();

private:
    // Mappings are collected and hashed on the first look-up, so that pass 1
    // of a read adds them without touching the table.
    void Flush() const;
    bool HasMapping(TspId oldId) const;
    mutable TspIdMap<TspId> fMap;
    mutable std::vector<std::pair<TspId, TspId>> fPending;
    std::vector<TspId> fDense;
    TspId fDenseBase = 0;
    bool fStrict = true;
};

// Told about every object that leaves the registry. Observers form a chain,
// the most recently registered first.
class TspDeletionObserver
{
public:
    TspDeletionObserver();
    virtual ~TspDeletionObserver();
    TspDeletionObserver(const TspDeletionObserver&) = delete;
    TspDeletionObserver& operator=(const TspDeletionObserver&) = delete;

    // Only the object's identity may be used: its own destructors have run.
    virtual void ObjectDeleted(TObject* object) = 0;

private:
    friend void NotifyDeletionObservers(TObject* object);
    void Register();
    TspDeletionObserver* fPrev = nullptr;
    TspDeletionObserver* fNext = nullptr;
};

void NotifyDeletionObservers(TObject* object);

} // namespace sy
