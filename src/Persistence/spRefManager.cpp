#include "Persistence/spRefManager.h"

#include "Persistence/spNoDestroy.h"
#include "Utils/utlAssert.h"

#include <cstdint>

namespace sy
{

namespace
{
uint64_t KeyOf(const TObject* object) noexcept
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
}

// The observer chain: a head and a tail that ignore notifications.
struct TspObserverSentinel final : TspDeletionObserver
{
    void ObjectDeleted(TObject*) override {}
};
} // namespace

TspRefManager::TspRefManager() = default;

TspRefManager& TspRefManager::Instance()
{
    // Lives to program end; objects still registered at exit are not ours to
    // free, so the registry is never destroyed by an ordinary destructor.
    static TspNoDestroy<TspRefManager> instance;
    return instance.Value;
}

TspId TspRefManager::GetId(const TObject* object) const noexcept
{
    if (!object)
        return 0;
    const TspId* id = fByObject.Find(KeyOf(object));
    return id ? *id : 0;
}

TObject* TspRefManager::Register(TObject* object)
{
    if (!object || fByObject.Contains(KeyOf(object)))
        return object;
    // The counter wraps after 2^32 registrations; skip 0 and ids in use.
    while (fNextId == 0 || fById.Contains(fNextId))
        ++fNextId;
    const TspId id = fNextId++;
    fById.Put(id, object);
    fByObject.Put(KeyOf(object), id);
    return object;
}

TObject* TspRefManager::Unregister(TObject* object)
{
    if (!object)
        return nullptr;
    TspId id = 0;
    if (!fByObject.Remove(KeyOf(object), &id))
        return nullptr;
    fById.Remove(id);
    NotifyDeletionObservers(object);
    return object;
}

bool TspRefManager::IsRegistered(const TObject* object) const noexcept
{
    return object && fByObject.Contains(KeyOf(object));
}

bool TspRefManager::Contains(TspId id) const noexcept
{
    return id != 0 && fById.Contains(id);
}

TObject* TspRefManager::Lookup(TspId id) const noexcept
{
    if (id == 0)
        return nullptr;
    TObject* const* o = fById.Find(id);
    return o ? *o : nullptr;
}

// ---------------------------------------------------------------------------

TspRelocationTable::TspRelocationTable(int bucketCount)
{
    fMap.Reserve(bucketCount > 0 ? static_cast<size_t>(bucketCount) : 16);
}

void TspRelocationTable::Clear()
{
    fMap.Clear();
}

void TspRelocationTable::AddMapping(TspId oldId, TspId newId)
{
    fMap.Put(oldId, newId);
}

TObject* TspRelocationTable::RegisterRelocated(TspId oldId, TObject* object)
{
    TspRefManager& rm = TspRefManager::Instance();
    rm.Register(object);
    AddMapping(oldId, rm.GetId(object));
    return object;
}

void TspRelocationTable::AddObjectMapping(const TObject* oldObject, const TObject* newObject)
{
    const TspRefManager& rm = TspRefManager::Instance();
    AddMapping(rm.GetId(oldObject), rm.GetId(newObject));
}

TspId TspRelocationTable::GetNewId(TspId oldId) const noexcept
{
    const TspId* n = fMap.Find(oldId);
    return n ? *n : 0;
}

TspId TspRelocationTable::RelocateId(TspId oldId) const noexcept
{
    const TspId* n = fMap.Find(oldId);
    if (n)
        return *n;
    return fStrict ? 0 : oldId;
}

TObject* TspRelocationTable::ResolveId(TspId oldId) const noexcept
{
    return TspRefManager::Instance().Lookup(GetNewId(oldId));
}

TObject* TspRelocationTable::Relocate(TObject* reference) const noexcept
{
    const TspRefManager& rm = TspRefManager::Instance();
    TObject* o = rm.Lookup(RelocateId(rm.GetId(reference)));
    if (!o && !fStrict)
        return reference;
    return o;
}

bool TspRelocationTable::IsMapped(const TObject* object) const noexcept
{
    if (!fStrict)
        return true;
    return fMap.Contains(TspRefManager::Instance().GetId(object));
}

// ---------------------------------------------------------------------------

namespace
{
struct TspObserverChain
{
    TspObserverSentinel* Head = nullptr;
    TspObserverSentinel* Tail = nullptr;
    bool Building = false;
};

TspObserverChain& Chain()
{
    static TspObserverChain chain;
    return chain;
}

// The sentinels live to program end together with the chain.
TspObserverSentinel* NewSentinel(int which)
{
    static TspNoDestroy<TspObserverSentinel> head;
    static TspNoDestroy<TspObserverSentinel> tail;
    return which == 0 ? &head.Value : &tail.Value;
}
} // namespace

TspDeletionObserver::TspDeletionObserver()
{
    Register();
}

void TspDeletionObserver::Register()
{
    TspObserverChain& c = Chain();
    if (c.Building)
        return; // the sentinels themselves
    if (!c.Head)
    {
        c.Building = true;
        c.Head = NewSentinel(0);
        c.Tail = NewSentinel(1);
        c.Building = false;
        c.Head->fNext = c.Tail;
        c.Tail->fPrev = c.Head;
    }
    fPrev = c.Head;
    fNext = c.Head->fNext;
    c.Head->fNext->fPrev = this;
    c.Head->fNext = this;
}

TspDeletionObserver::~TspDeletionObserver()
{
    if (fPrev)
        fPrev->fNext = fNext;
    if (fNext)
        fNext->fPrev = fPrev;
}

void NotifyDeletionObservers(TObject* object)
{
    TspObserverChain& c = Chain();
    if (!c.Head)
        return;
    for (TspDeletionObserver* o = c.Head; o; )
    {
        // an observer may unregister itself while being told
        TspDeletionObserver* next = o->fNext;
        o->ObjectDeleted(object);
        o = next;
    }
}

} // namespace sy
