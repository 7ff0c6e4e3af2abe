/*
 * Maps integer keys to object pointers through an array of chains, each created when first needed
 * and dropped once it is empty. Adding does not look for an existing key, so one key can have
 * several entries: finding, removing and tagging act on the first in its chain, marking on all of
 * them. Bulk removal works by marks: clear them, mark what stays, sweep the rest. Values are freed
 * only where the caller asks for it or through an owning iterator.
 */
#include "Utils/utlHashTable.h"

#include "Utils/utlObjects.h"

namespace sy::utlHashTable
{

uint32_t HashModulo(uint32_t bucketCount, uintptr_t key)
{
    // Only the low 32 bits of the key count. Keys that differ above them share a bucket, which
    // does no harm as the chains compare whole keys. bucketCount must not be 0.
    return static_cast<uint32_t>(key) % bucketCount;
}

uint32_t HashPointer(uint32_t bucketCount, uintptr_t key)
{
    // Neighbouring keys fall together: 1030 to 1132 all divide to 10, which is bucket 3 of 7.
    return (static_cast<uint32_t>(key) / 103u) % bucketCount;
}

uint32_t HashPointerKey(uint32_t bucketCount, uintptr_t key)
{
    return HashPointer(bucketCount, key);
}

// --- TutlChain ---------------------------------------------------------------

TutlBucket* TutlChain::FindFirst(uintptr_t key) const noexcept
{
    for (TutlBucket* e = First(); e != nullptr; e = NextOf(e))
        if (e->Key == key)
            return e;
    return nullptr;
}

// --- TutlHashIterator --------------------------------------------------------

void TutlHashIterator::FreeValues() noexcept
{
    if (!fOwning)
        return;
    // The list is emptied before the first object is freed, so a destructor that comes back to
    // this iterator finds nothing, and a second call frees nothing twice.
    auto pairs = std::move(fPairs);
    fPairs.clear();
    fCursor = 0;
    for (auto& p : pairs)
        FreeObject(p.second);
}

// --- TutlHashTable -----------------------------------------------------------

TutlHashTable::TutlHashTable(THashFunction hash, uint32_t bucketCount)
    : fHash(hash ? hash : &HashPointer), fChains(bucketCount == 0 ? 1 : bucketCount)
{
}

std::unique_ptr<TutlHashTable> TutlHashTable::CreateForPointers()
{
    return std::make_unique<TutlHashTable>(&HashPointer, DefaultBucketCount);
}

TutlHashTable::~TutlHashTable()
{
    // Values still in the table are left to their owners.
    Clear(false);
}

uint32_t TutlHashTable::BucketOf(uintptr_t key) const noexcept
{
    // A hash function answering out of range must not reach past the array.
    return fHash(BucketCount(), key) % BucketCount();
}

TutlBucket* TutlHashTable::FindEntry(uintptr_t key) const noexcept
{
    const auto& chain = fChains[BucketOf(key)];
    return chain ? chain->FindFirst(key) : nullptr;
}

void TutlHashTable::DropChainIfEmpty(uint32_t bucket) noexcept
{
    if (fChains[bucket] && fChains[bucket]->IsEmpty())
        fChains[bucket].reset();
}

template <class F> void TutlHashTable::ForEachEntry(F&& f) const
{
    // The link to the next entry is read after f returns, so f must not unlink entries.
    for (const auto& chain : fChains)
        if (chain)
            for (TutlBucket* e = chain->First(); e != nullptr; e = chain->NextOf(e))
                f(*e);
}

void TutlHashTable::Add(uintptr_t key, TObject* value)
{
    auto& chain = fChains[BucketOf(key)];
    if (!chain)
        chain = std::make_unique<TutlChain>();
    chain->PushFront(std::make_unique<TutlBucket>(key, value));
    ++fCount;
}

TObject* TutlHashTable::Find(uintptr_t key) const noexcept
{
    TutlBucket* e = FindEntry(key);
    // Null can mean a key that is absent or one stored with a null value.
    return e ? e->Value : nullptr;
}

TObject* TutlHashTable::Remove(uintptr_t key) noexcept
{
    uint32_t bucket = BucketOf(key);
    auto& chain = fChains[bucket];
    if (!chain)
        return nullptr;
    TutlBucket* e = chain->FindFirst(key);
    if (e == nullptr)
        return nullptr;
    // Read before the entry is unlinked, since the result of Unlink is dropped. The object is
    // handed back and not freed.
    TObject* value = e->Value;
    chain->Unlink(e);
    --fCount;
    DropChainIfEmpty(bucket);
    return value;
}

void TutlHashTable::Clear(bool freeValues) noexcept
{
    for (auto& chain : fChains)
    {
        if (!chain)
            continue;
        while (TutlBucket* e = chain->First())
        {
            // The entry leaves its chain before its value is freed, so a destructor that looks
            // into the table no longer meets it.
            auto entry = chain->Unlink(e);
            if (freeValues)
                FreeObject(entry->Value);
        }
        chain.reset();
    }
    fCount = 0;
}

std::unique_ptr<TutlHashIterator> TutlHashTable::CreateIterator() const
{
    auto it = std::make_unique<TutlHashIterator>(false);
    ForEachEntry([&](const TutlBucket& e) { it->Add(e.Key, e.Value); });
    return it;
}

std::unique_ptr<TutlHashIterator> TutlHashTable::ExtractAll()
{
    // The iterator is created as owning, and the table then forgets the values without freeing
    // them, so they have one owner.
    auto it = std::make_unique<TutlHashIterator>(true);
    ForEachEntry([&](const TutlBucket& e) { it->Add(e.Key, e.Value); });
    Clear(false);
    return it;
}

void TutlHashTable::Mark(uintptr_t key) noexcept
{
    const auto& chain = fChains[BucketOf(key)];
    if (!chain)
        return;
    for (TutlBucket* e = chain->First(); e != nullptr; e = chain->NextOf(e))
        if (e->Key == key)
            e->Marked = true;
}

bool TutlHashTable::IsMarked(uintptr_t key) const noexcept
{
    TutlBucket* e = FindEntry(key);
    return e != nullptr && e->Marked;
}

void TutlHashTable::ClearMarks() noexcept
{
    for (const auto& chain : fChains)
        if (chain)
            for (TutlBucket* e = chain->First(); e != nullptr; e = chain->NextOf(e))
                e->Marked = false;
}

void TutlHashTable::Sweep(bool freeValues) noexcept
{
    for (uint32_t bucket = 0; bucket < BucketCount(); ++bucket)
    {
        auto& chain = fChains[bucket];
        if (!chain)
            continue;
        TutlBucket* e = chain->First();
        while (e != nullptr)
        {
            // Fetched first, because e may be unlinked below.
            TutlBucket* next = chain->NextOf(e);
            if (!e->Marked)
            {
                auto entry = chain->Unlink(e);
                --fCount;
                if (freeValues && entry->Value != nullptr)
                    FreeObject(entry->Value);
            }
            e = next;
        }
        DropChainIfEmpty(bucket);
    }
}

void TutlHashTable::MarkWhere(const TPredicate& predicate)
{
    // Walking a copy lets the predicate change the table: Mark looks the key up again and skips
    // one that has gone. With duplicate keys, one accepted entry marks them all. Marks set earlier
    // stay.
    auto snapshot = CreateIterator();
    for (snapshot->First(); !snapshot->Eof(); snapshot->Next())
        if (predicate(snapshot->CurrentKey(), snapshot->CurrentValue()))
            Mark(snapshot->CurrentKey());
}

void TutlHashTable::RetainWhere(const TPredicate& predicate, bool freeValues)
{
    // Marks left from earlier use would otherwise save entries the predicate rejects. The
    // survivors are still marked afterwards.
    ClearMarks();
    MarkWhere(predicate);
    Sweep(freeValues);
}

void TutlHashTable::SetTag(uintptr_t key, int32_t tag) noexcept
{
    if (TutlBucket* e = FindEntry(key))
        e->Tag = tag;
}

void TutlHashTable::Assign(const TutlHashTable& other)
{
    if (&other == this)
        return;
    // Only keys and values are copied, not tags or marks, and both tables then point to the same
    // objects. The values held before are dropped without being freed.
    auto pairs = other.CreateIterator();
    Clear(false);
    // Hash function and chain array must both be in place before the first Add, which uses them to
    // choose the bucket.
    fHash = other.fHash;
    fChains = std::vector<std::unique_ptr<TutlChain>>(other.BucketCount());
    for (pairs->First(); !pairs->Eof(); pairs->Next())
        Add(pairs->CurrentKey(), pairs->CurrentValue());
}

} // namespace sy::utlHashTable
