#pragma once
// Small containers of object ids: the id list with a cursor that every
// reference block carries, the ordered id set, the bucketed id set of the
// block writer, and a hashed object list with an integer-chain index.

#include "Persistence/spRefManager.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace sy
{

class TspStream;

// Ids in order with a cursor; the cursor is at the end after creation.
class TspRefList
{
public:
    void Append(TspId id) { fIds.push_back(id); }
    void AppendAll(const TspRefList& other);
    void Assign(const TspRefList& other);

    void First() noexcept { fCursor = 0; }
    bool Eof() const noexcept { return fCursor >= fIds.size(); }
    TspId Current() const noexcept { return Eof() ? 0 : fIds[fCursor]; }
    void Next() noexcept
    {
        if (!Eof())
            ++fCursor;
    }
    void SetCurrent(TspId id) noexcept
    {
        if (!Eof())
            fIds[fCursor] = id;
    }
    // Removes the id under the cursor; the cursor moves to the following one.
    void DeleteCurrent();

    int Count() const noexcept { return static_cast<int>(fIds.size()); }
    bool IsEmpty() const noexcept { return fIds.empty(); }
    void Clear() noexcept
    {
        fIds.clear();
        fCursor = 0;
    }
    bool Contains(TspId id);
    void RemoveDuplicates();
    // Deletes every id that is 0 or not registered; true when none was.
    bool DropUnresolved();
    int SerializedSize() const noexcept { return 4 + 4 * Count(); }
    // Raises EspOutOfBlock when the count runs past the current bound.
    void ReadFrom(TspStream& stream);
    void WriteTo(TspStream& stream) const;

    const std::vector<TspId>& Ids() const noexcept { return fIds; }

private:
    std::vector<TspId> fIds;
    size_t fCursor = 0;
};

// An ordered id set (unsigned order, no duplicates).
class TspRefTree
{
public:
    void Add(TspId id) { fIds.insert(id); }
    bool Contains(TspId id) const { return fIds.count(id) != 0; }
    void Remove(TspId id) { fIds.erase(id); }
    bool IsEmpty() const noexcept { return fIds.empty(); }
    // Appends all ids in ascending order.
    void ToList(TspRefList& list) const;

private:
    std::set<TspId> fIds;
};

// Pointer hash of the system's tables: (id div 103) mod n.
int HashPointerKey(int bucketCount, TspId id);

// An id set in N buckets, each an ordered tree; lists bucket by bucket.
class TspRefCollation
{
public:
    using TBucketFunction = int (*)(int bucketCount, TspId id);
    TspRefCollation(TBucketFunction bucketOf, int bucketCount);

    void Clear();
    void Add(TspId id);
    bool Contains(TspId id) const;
    void Remove(TspId id);
    std::unique_ptr<TspRefList> ToList() const;
    void RemoveAll(const TspRefCollation& other);
    bool IsEmpty() const noexcept { return fCount == 0; }

private:
    int Bucket(TspId id) const;
    TBucketFunction fBucketOf;
    std::vector<std::unique_ptr<TspRefTree>> fBuckets;
    size_t fCount = 0;
};

// N buckets of integer chains; new cells go in front.
class THashTable
{
public:
    struct Cell
    {
        int Value;
        std::unique_ptr<Cell> NextCell;
        const Cell* Next() const noexcept { return NextCell.get(); }
    };

    explicit THashTable(int bucketCount);
    ~THashTable();
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;

    void Insert(int bucket, int value);
    void RemoveValue(int bucket, int value);
    void DecrementAbove(int position);
    void Clear();
    const Cell* Chain(int bucket) const;
    int BucketCount() const noexcept { return static_cast<int>(fBuckets.size()); }

private:
    std::vector<std::unique_ptr<Cell>> fBuckets;
};

// String hash of the property lists: h = (h shr 21) xor (h shl 3) xor c.
int HashString(const std::string& text, int bucketCount);

// An object list with an index from bucket to positions; the bucket of an
// object comes from HashOf. Registers itself with the object registry.
class THashedObjectList : public TObject
{
    SY_CLASS(THashedObjectList, TObject)
public:
    THashedObjectList(int bucketCount, bool ownsObjects);
    ~THashedObjectList() override;
    THashedObjectList(const THashedObjectList&) = delete;
    THashedObjectList& operator=(const THashedObjectList&) = delete;

    virtual int HashOf(TObject* object) const = 0;

    // Takes ownership when the list owns its objects.
    int Add(TObject* object);
    void Delete(int position);
    void SetItem(int position, TObject* object);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TObject* GetItem(int position) const;
    const THashTable::Cell* Chain(TObject* object) const;
    const THashTable::Cell* ChainOf(int bucket) const { return fIndex.Chain(bucket); }
    int IndexOf(TObject* object) const;

private:
    void CheckIndex(int position) const;
    void Free(TObject* object);
    THashTable fIndex;
    std::vector<TObject*> fItems;
    bool fOwnsObjects;
};

} // namespace sy
