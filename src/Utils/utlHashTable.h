#pragma once
// A chained hash table from pointer-sized keys (object addresses or object
// ids) to objects, with a fixed number of buckets (no rehashing), a
// mark-and-sweep pass and snapshot iterators that stay valid while the table
// changes.
//
// Duplicate keys are allowed: new entries go to the front of their chain, so
// the newest entry of a key shadows the older ones until it is removed.
// Values are not owned by the table unless an operation says so (Clear, Sweep
// and RetainWhere with `freeValues`).

#include "Utils/utlChain.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sy
{
namespace utlHashTable
{

// Answers the bucket (0 .. bucketCount - 1) of a key.
using THashFunction = uint32_t (*)(uint32_t bucketCount, uintptr_t key);

// key mod n, on unsigned 32-bit values.
uint32_t HashModulo(uint32_t bucketCount, uintptr_t key);
// (key div 103) mod n, on unsigned 32-bit values: neighbouring heap addresses
// share a bucket, the blocks of 103 spread over the table.
uint32_t HashPointer(uint32_t bucketCount, uintptr_t key);
// The same function under the name the persistence layer passes.
uint32_t HashPointerKey(uint32_t bucketCount, uintptr_t key);

// One entry of a chain.
class TutlBucket : public TObject, public TutlChainLink
{
    SY_CLASS(TutlBucket, TObject)

public:
    TutlBucket(uintptr_t key, TObject* value) : Key(key), Value(value) {}
    TutlBucket(const TutlBucket&) = delete;
    TutlBucket& operator=(const TutlBucket&) = delete;

    uintptr_t Key = 0;
    TObject* Value = nullptr;
    bool Marked = false;
    int32_t Tag = 0;
};

// A doubly linked list of entries between a head and a tail sentinel; it
// owns its entries. Runs from the newest to the oldest entry.
class TutlChain : public TObject, public TutlOwningChain<TutlBucket>
{
    SY_CLASS(TutlChain, TObject)

public:
    // The first entry with the key, or nullptr.
    TutlBucket* FindFirst(uintptr_t key) const noexcept;
};

// A snapshot of (key, value) pairs with a cursor. An owning iterator may
// destroy its values on request (FreeValues); destroying an iterator never
// destroys values.
class TutlHashIterator : public TObject
{
    SY_CLASS(TutlHashIterator, TObject)

public:
    explicit TutlHashIterator(bool owning = false) : fOwning(owning) {}

    // Appends a pair.
    void Add(uintptr_t key, TObject* value) { fPairs.emplace_back(key, value); }

    void First() noexcept { fCursor = 0; }
    void Next() noexcept
    {
        if (fCursor < fPairs.size())
            ++fCursor;
    }
    bool Eof() const noexcept { return fCursor >= fPairs.size(); }
    // Both answer 0 / nullptr at the end.
    uintptr_t CurrentKey() const noexcept { return Eof() ? 0 : fPairs[fCursor].first; }
    TObject* CurrentValue() const noexcept { return Eof() ? nullptr : fPairs[fCursor].second; }

    // Only when owning: removes all pairs and destroys their values.
    void FreeValues() noexcept;

    bool Owning() const noexcept { return fOwning; }
    size_t Count() const noexcept { return fPairs.size(); }

private:
    std::vector<std::pair<uintptr_t, TObject*>> fPairs;
    size_t fCursor = 0;
    bool fOwning;
};

class TutlHashTable : public TObject
{
    SY_CLASS(TutlHashTable, TObject)

public:
    using TPredicate = std::function<bool(uintptr_t key, TObject* value)>;

    static constexpr uint32_t DefaultBucketCount = 16384;

    // All chains absent. A bucket count of 0 is taken as 1.
    TutlHashTable(THashFunction hash, uint32_t bucketCount);
    // HashPointer with 16384 buckets.
    static std::unique_ptr<TutlHashTable> CreateForPointers();

    TutlHashTable(const TutlHashTable&) = delete;
    TutlHashTable& operator=(const TutlHashTable&) = delete;
    // Clears without destroying values.
    ~TutlHashTable() override;

    // Puts a new entry at the front of the key's chain.
    void Add(uintptr_t key, TObject* value);
    void Put(uintptr_t key, TObject* value) { Add(key, value); }

    // The value of the newest entry with the key, or nullptr.
    TObject* Find(uintptr_t key) const noexcept;
    // True when an entry with the key exists and its value is set.
    bool Contains(uintptr_t key) const noexcept { return Find(key) != nullptr; }
    // Removes the newest entry with the key and answers its value (not
    // destroyed); nullptr when absent.
    TObject* Remove(uintptr_t key) noexcept;

    int Count() const noexcept { return fCount; }
    bool IsEmpty() const noexcept { return fCount == 0; }

    // Removes every entry, destroying the values when asked.
    void Clear(bool freeValues = false) noexcept;

    // A non-owning snapshot of all pairs: buckets in index order, each chain
    // from newest to oldest.
    std::unique_ptr<TutlHashIterator> CreateIterator() const;
    // An owning snapshot of all pairs in the same order; the table is left
    // empty, the values untouched.
    std::unique_ptr<TutlHashIterator> ExtractAll();

    // Sets the mark of every entry with the key.
    void Mark(uintptr_t key) noexcept;
    // The mark of the newest entry with the key (false when absent).
    bool IsMarked(uintptr_t key) const noexcept;
    void ClearMarks() noexcept;
    // Removes every unmarked entry (destroying its value when asked); marked
    // entries stay and stay marked.
    void Sweep(bool freeValues = false) noexcept;
    // Marks the key of every pair the predicate accepts (all entries sharing
    // that key get marked). The predicate sees a snapshot.
    void MarkWhere(const TPredicate& predicate);
    // ClearMarks, MarkWhere, Sweep.
    void RetainWhere(const TPredicate& predicate, bool freeValues = false);

    // Stores the tag in the newest entry with the key; nothing when absent.
    void SetTag(uintptr_t key, int32_t tag) noexcept;

    // Drops its own entries (values untouched), takes the other's bucket
    // count and hash function and adds the other's pairs in the other's
    // iteration order (so entries sharing a bucket end up reversed).
    void Assign(const TutlHashTable& other);

    uint32_t BucketCount() const noexcept { return static_cast<uint32_t>(fChains.size()); }
    THashFunction HashFunction() const noexcept { return fHash; }

private:
    uint32_t BucketOf(uintptr_t key) const noexcept;
    TutlBucket* FindEntry(uintptr_t key) const noexcept;
    void DropChainIfEmpty(uint32_t bucket) noexcept;
    template <class F> void ForEachEntry(F&& f) const;

    THashFunction fHash;
    std::vector<std::unique_ptr<TutlChain>> fChains;
    int fCount = 0;
};

} // namespace utlHashTable

using utlHashTable::HashModulo;
using utlHashTable::HashPointer;
using utlHashTable::HashPointerKey;
using utlHashTable::THashFunction;
using utlHashTable::TutlHashIterator;
using utlHashTable::TutlHashTable;

} // namespace sy
