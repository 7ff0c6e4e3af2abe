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
    TObject* AddObject(TObject* object) { return Register(object); }
    // Removes the object; when it was registered every deletion observer
    // hears of it. Answers the object, or null when it was not registered.
    TObject* Unregister(TObject* object);
    bool IsRegistered(const TObject* object) const noexcept;
    bool Contains(TspId id) const noexcept;
    TObject* Lookup(TspId id) const noexcept;
    size_t Count() const noexcept { return fById.Count(); }

private:
    TspRefManager();
    ~TspRefManager() = default;
    template <class T> friend union TspNoDestroy;

    TspIdMap<TObject*> fById;
    TspIdMap<TspId> fByObject;
    TspId fNextId = 1;
};

// Old id (as read) -> new id (of the object created while reading).
class TspRelocationTable
{
public:
    explicit TspRelocationTable(int bucketCount = 16384);

    void Clear();
    void AddMapping(TspId oldId, TspId newId);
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
    size_t Count() const noexcept { return fMap.Count(); }

private:
    TspIdMap<TspId> fMap;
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
