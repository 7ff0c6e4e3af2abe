#include "Persistence/spRefManager.h"

#include "Persistence/spNoDestroy.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <cstdint>

namespace sy
{

namespace
{
uint64_t RefKeyOf(const TObject* object) noexcept
{
    // objects are at least one pointer apart
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)) >> 3;
}

// Room for `needed` elements; growing at least twofold, so that many small
// reads into a large registry do not copy it each time.
template <class T> void GrowFor(std::vector<T>& v, size_t needed)
{
    if (needed > v.capacity())
        v.reserve(std::max(needed, v.capacity() * 2));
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
    const TspId* id = fByObject.Find(RefKeyOf(object));
    return id ? *id : 0;
}

TObject* TspRefManager::Register(TObject* object)
{
    RegisterId(object);
    return object;
}

TspId TspRefManager::RegisterId(TObject* object)
{
    if (!object)
        return 0;
    auto [slot, inserted] = fByObject.FindOrPut(RefKeyOf(object), 0);
    if (!inserted)
        return *slot;
    TspId id;
    if (!fFree.empty() && (fTable.size() >= 0xFFFFFFFFu || fFree.size() > 4096))
    {
        // reuse only once enough ids were freed, so that a freed id is not
        // handed out again at once
        id = fFree.front();
        fFree.pop_front();
    }
    else
    {
        if (fTable.size() >= 0xFFFFFFFFu)
        {
            fByObject.Remove(RefKeyOf(object));
            ++sRemovals;
            SY_ASSERT(false, "TspRefManager: no free ids left");
        }
        if (fTable.empty())
            fTable.push_back(nullptr); // id 0 stands for no object
        id = static_cast<TspId>(fTable.size());
        fTable.push_back(nullptr);
    }
    fTable[id] = object;
    *slot = id;
    ++fCount;
    return id;
}

TObject* TspRefManager::Unregister(TObject* object)
{
    if (!object)
        return nullptr;
    TspId id = 0;
    if (!fByObject.Remove(RefKeyOf(object), &id))
        return nullptr;
    ++sRemovals;
    fTable[id] = nullptr;
    fFree.push_back(id);
    if (!fTags.IsEmpty())
        fTags.Remove(id);
    --fCount;
    NotifyDeletionObservers(object);
    return object;
}

void TspRefManager::Reserve(size_t more)
{
    fByObject.Reserve(fCount + more);
    // ids reused from the free list need no new entries
    const size_t fresh = more > fFree.size() ? more - fFree.size() : 0;
    GrowFor(fTable, fTable.size() + fresh + 1);
}

void TspRefManager::SetObjectTag(const TObject* object, int32_t tag)
{
    const TspId id = GetId(object);
    if (id == 0)
        return;
    if (tag == 0)
        fTags.Remove(id);
    else
        fTags.Put(id, tag);
}

int32_t TspRefManager::GetObjectTag(const TObject* object) const noexcept
{
    if (fTags.IsEmpty())
        return 0;
    const TspId id = GetId(object);
    const int32_t* tag = id ? fTags.Find(id) : nullptr;
    return tag ? *tag : 0;
}

bool TspRefManager::IsRegistered(const TObject* object) const noexcept
{
    return object && fByObject.Contains(RefKeyOf(object));
}

bool TspRefManager::Contains(TspId id) const noexcept
{
    return Lookup(id) != nullptr;
}

TObject* TspRefManager::Lookup(TspId id) const noexcept
{
    return id < fTable.size() ? fTable[id] : nullptr;
}

// ---------------------------------------------------------------------------

// The bucket count of the original table is only a sizing hint here: the
// table grows with its mappings, and a small read stays small.
TspRelocationTable::TspRelocationTable(int) {}

void TspRelocationTable::Clear()
{
    fMap.Clear();
    fPending.clear();
    fDense.clear();
}

size_t TspRelocationTable::Count() const
{
    Flush();
    size_t n = fMap.Count();
    for (TspId v : fDense)
        if (v != 0)
            ++n;
    return n;
}

void TspRelocationTable::Flush() const
{
    if (fPending.empty())
        return;
    fMap.Reserve(fMap.Count() + fPending.size());
    for (const auto& [o, n] : fPending)
        fMap.Put(o, n);
    fPending.clear();
}

void TspRelocationTable::Reserve(size_t more)
{
    if (fDense.empty())
        GrowFor(fPending, fPending.size() + more);
}

void TspRelocationTable::AddMapping(TspId oldId, TspId newId)
{
    if (fDense.empty())
    {
        fPending.emplace_back(oldId, newId);
        return;
    }
    if (oldId - fDenseBase < fDense.size())
    {
        fDense[oldId - fDenseBase] = newId;
        if (newId != 0)
        {
            fMap.Remove(oldId);
            return;
        }
    }
    fMap.Put(oldId, newId);
}

void TspRelocationTable::Compact()
{
    fDense.clear();
    if (fMap.IsEmpty() && fPending.empty())
        return;
    TspId lo = 0xFFFFFFFFu, hi = 0;
    size_t count = fPending.size() + fMap.Count();
    fMap.ForEach(
        [&](uint64_t k, TspId)
        {
            lo = std::min(lo, static_cast<TspId>(k));
            hi = std::max(hi, static_cast<TspId>(k));
        });
    for (const auto& m : fPending)
    {
        lo = std::min(lo, m.first);
        hi = std::max(hi, m.first);
    }
    // memory stays proportional to the mappings, whatever a file's ids are
    const uint64_t range = uint64_t{hi} - lo + 1;
    if (range > count * 4 + 4096)
    {
        Flush();
        return;
    }
    fDenseBase = lo;
    fDense.assign(range, 0);
    // invariant from here: an old id in the index range with a non-zero new
    // id is held by the index only, every other mapping by the hash table
    TspIdMap<TspId> zeros;
    fMap.ForEach(
        [&](uint64_t k, TspId v)
        {
            fDense[static_cast<TspId>(k) - lo] = v;
            if (v == 0)
                zeros.Put(k, v);
        });
    fMap = std::move(zeros);
    // pending mappings live in the index only; a mapping to nothing (0)
    // also goes to the hash table, which tells it from no mapping
    std::vector<std::pair<TspId, TspId>> pending;
    pending.swap(fPending);
    for (const auto& [o, n] : pending)
    {
        fDense[o - lo] = n;
        if (n == 0)
            fMap.Put(o, n);
    }
}

TObject* TspRelocationTable::RegisterRelocated(TspId oldId, TObject* object)
{
    AddMapping(oldId, TspRefManager::Instance().RegisterId(object));
    return object;
}

void TspRelocationTable::AddObjectMapping(const TObject* oldObject, const TObject* newObject)
{
    const TspRefManager& rm = TspRefManager::Instance();
    AddMapping(rm.GetId(oldObject), rm.GetId(newObject));
}

bool TspRelocationTable::HasMapping(TspId oldId) const
{
    if (!fDense.empty() && oldId - fDenseBase < fDense.size() && fDense[oldId - fDenseBase] != 0)
        return true;
    Flush();
    return fMap.Contains(oldId);
}

TspId TspRelocationTable::GetNewId(TspId oldId) const noexcept
{
    if (!fDense.empty() && oldId - fDenseBase < fDense.size())
        return fDense[oldId - fDenseBase];
    Flush();
    const TspId* n = fMap.Find(oldId);
    return n ? *n : 0;
}

TspId TspRelocationTable::RelocateId(TspId oldId) const noexcept
{
    const TspId n = GetNewId(oldId);
    if (n != 0 || HasMapping(oldId))
        return n;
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
    return HasMapping(TspRefManager::Instance().GetId(object));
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
    for (TspDeletionObserver* o = c.Head; o;)
    {
        // an observer may unregister itself while being told
        TspDeletionObserver* next = o->fNext;
        o->ObjectDeleted(object);
        o = next;
    }
}

} // namespace sy
