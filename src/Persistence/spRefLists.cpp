/*
 * Holds ids and objects in small containers: a cursor list that reads and writes itself as a count
 * followed by ids, a bucketed id set, and an object list indexed by hash. The id set creates a
 * tree per bucket on demand and flattens itself into the cursor list. The object list keeps
 * positions, not pointers, in its hash chains, so a change to the order of its items must be
 * matched in the index. Ids are checked against the object registry only when unresolved ones are
 * dropped.
 */
#include "Persistence/spRefLists.h"

#include "Persistence/spStreams.h"
#include "Utils/utlAssert.h"

#include <unordered_set>

namespace sy
{

void TspRefList::AppendAll(const TspRefList& other)
{
    // Inserting a vector's own range into itself would read through iterators that the growth
    // invalidates, hence the copy.
    const std::vector<TspId> copy = other.fIds; // other may be this list
    fIds.insert(fIds.end(), copy.begin(), copy.end());
}

void TspRefList::Assign(const TspRefList& other)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&other == this)
        return;
    Clear();
    AppendAll(other);
    fCursor = fIds.size();
}

void TspRefList::DeleteCurrent()
{
    if (Eof())
        return;
    fIds.erase(fIds.begin() + static_cast<std::ptrdiff_t>(fCursor));
}

// The search runs on the list's own cursor: it ends on the id found, or at the end, so a caller in
// the middle of a walk loses its place.
bool TspRefList::Contains(TspId id)
{
    for (First(); !Eof(); Next())
        if (Current() == id)
            return true;
    return false;
}

// Keeps the first occurrence of an id and the order, so 5, 3, 5 becomes 5, 3; the cursor goes to
// the end.
void TspRefList::RemoveDuplicates()
{
    std::unordered_set<TspId> seen;
    std::vector<TspId> kept;
    kept.reserve(fIds.size());
    for (TspId id : fIds)
        if (seen.insert(id).second)
            kept.push_back(id);
    fIds.swap(kept);
    fCursor = fIds.size();
}

bool TspRefList::DropUnresolved()
{
    const TspRefManager& rm = TspRefManager::Instance();
    bool none = true;
    First();
    while (!Eof())
    {
        if (Current() == 0 || !rm.Lookup(Current()))
        {
            // The cursor now stands on the following id, so calling Next here would skip one
            // unchecked.
            DeleteCurrent();
            none = false;
        }
        else
            Next();
    }
    return none;
}

// Appends to what the list holds; a count of zero or less adds nothing.
void TspRefList::ReadFrom(TspStream& stream)
{
    const int32_t n = stream.ReadInteger();
    if (n <= 0)
        return;
    // The count is checked against the bytes left before anything is reserved.
    if (!stream.CurrentBound().Contains(stream.GetPosition(), int64_t{n} * 4))
        throw EspOutOfBlock();
    fIds.reserve(fIds.size() + static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        fIds.push_back(stream.ReadCardinal());
}

void TspRefList::WriteTo(TspStream& stream) const
{
    stream.WriteInteger(Count());
    for (TspId id : fIds)
        stream.WriteCardinal(id);
}

void TspRefTree::ToList(TspRefList& list) const
{
    for (TspId id : fIds)
        list.Append(id);
}

// With 7 buckets, id 1030 gives 1030 / 103 = 10 and 10 mod 7 = 3. Without buckets the answer is
// -1, which Bucket treats as no place.
int HashPointerKey(int bucketCount, TspId id)
{
    return bucketCount > 0 ? static_cast<int>((id / 103u) % static_cast<uint32_t>(bucketCount)) : -1;
}

TspRefCollation::TspRefCollation(TBucketFunction bucketOf, int bucketCount)
    : fBucketOf(bucketOf), fBuckets(static_cast<size_t>(bucketCount > 0 ? bucketCount : 0))
{
}

// Turns whatever the bucket function answers into a valid index or -1; Add and Remove then do
// nothing and Contains answers false.
int TspRefCollation::Bucket(TspId id) const
{
    const int b = fBucketOf(static_cast<int>(fBuckets.size()), id);
    return b >= 0 && b < static_cast<int>(fBuckets.size()) ? b : -1;
}

void TspRefCollation::Clear()
{
    for (auto& b : fBuckets)
        b.reset();
    fCount = 0;
}

void TspRefCollation::Add(TspId id)
{
    const int b = Bucket(id);
    if (b < 0)
        return;
    auto& tree = fBuckets[static_cast<size_t>(b)];
    if (!tree)
        tree = std::make_unique<TspRefTree>();
    if (!tree->Contains(id))
    {
        tree->Add(id);
        ++fCount;
    }
}

bool TspRefCollation::Contains(TspId id) const
{
    const int b = Bucket(id);
    return b >= 0 && fBuckets[static_cast<size_t>(b)] && fBuckets[static_cast<size_t>(b)]->Contains(id);
}

void TspRefCollation::Remove(TspId id)
{
    const int b = Bucket(id);
    if (b < 0)
        return;
    auto& tree = fBuckets[static_cast<size_t>(b)];
    if (!tree || !tree->Contains(id))
        return;
    tree->Remove(id);
    --fCount;
    // An emptied tree is given up; Add makes a new one when needed.
    if (tree->IsEmpty())
        tree.reset();
}

// Ids ascend only within a bucket, so the whole list is generally unsorted.
std::unique_ptr<TspRefList> TspRefCollation::ToList() const
{
    auto list = std::make_unique<TspRefList>();
    for (const auto& b : fBuckets)
        if (b)
            b->ToList(*list);
    return list;
}

void TspRefCollation::RemoveAll(const TspRefCollation& other)
{
    // Works from a snapshot, so `other` may be this collation.
    auto ids = other.ToList();
    for (TspId id : ids->Ids())
        Remove(id);
}

// ---------------------------------------------------------------------------

THashTable::THashTable(int bucketCount) : fBuckets(static_cast<size_t>(bucketCount > 0 ? bucketCount : 1)) {}

THashTable::~THashTable()
{
    Clear();
}

void THashTable::Insert(int bucket, int value)
{
    if (bucket < 0 || bucket >= BucketCount())
        return;
    auto cell = std::make_unique<Cell>();
    cell->Value = value;
    cell->NextCell = std::move(fBuckets[static_cast<size_t>(bucket)]);
    fBuckets[static_cast<size_t>(bucket)] = std::move(cell);
}

void THashTable::RemoveValue(int bucket, int value)
{
    if (bucket < 0 || bucket >= BucketCount())
        return;
    // `link` points at the owning pointer, be it the bucket head or a cell's NextCell, so
    // unlinking is the same for both. Only the first match goes.
    std::unique_ptr<Cell>* link = &fBuckets[static_cast<size_t>(bucket)];
    while (*link)
    {
        if ((*link)->Value == value)
        {
            *link = std::move((*link)->NextCell);
            return;
        }
        link = &(*link)->NextCell;
    }
}

// Closes the gap a deleted position leaves: after 2 is removed, 3 and 4 become 2 and 3. It walks
// all chains, since later positions may sit in any bucket.
void THashTable::DecrementAbove(int position)
{
    for (auto& head : fBuckets)
        for (Cell* c = head.get(); c; c = c->NextCell.get())
            if (c->Value > position)
                --c->Value;
}

void THashTable::Clear()
{
    for (auto& head : fBuckets)
    {
        // unlink iteratively: long chains must not recurse
        while (head)
            head = std::move(head->NextCell);
    }
}

const THashTable::Cell* THashTable::Chain(int bucket) const
{
    if (bucket < 0 || bucket >= BucketCount())
        return nullptr;
    return fBuckets[static_cast<size_t>(bucket)].get();
}

int HashString(const std::string& text, int bucketCount)
{
    uint32_t h = 0;
    // Unsigned bytes keep characters above 127 from being sign-extended. "ab" gives 97, then 776
    // xor 98 = 874, which is bucket 74 of 100.
    for (unsigned char c : text)
        h = (h >> 21) ^ (h << 3) ^ c;
    return bucketCount > 0 ? static_cast<int>(h % static_cast<uint32_t>(bucketCount)) : 0;
}

// ---------------------------------------------------------------------------

THashedObjectList::THashedObjectList(int bucketCount, bool ownsObjects)
    : fIndex(bucketCount), fOwnsObjects(ownsObjects)
{
    TspRefManager::Instance().Register(this);
}

THashedObjectList::~THashedObjectList()
{
    TspRefManager::Instance().Unregister(this);
    for (TObject* o : fItems)
        Free(o);
}

void THashedObjectList::Free(TObject* object)
{
    if (fOwnsObjects)
        std::unique_ptr<TObject> owned(object);
}

void THashedObjectList::CheckIndex(int position) const
{
    if (position < 0 || position >= Count())
        throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(position) + ")");
}

// HashOf must keep giving the same bucket while the object is listed, or Delete and SetItem miss
// its cell. An object hashed out of range is stored but not indexed, so IndexOf answers -1.
int THashedObjectList::Add(TObject* object)
{
    fItems.push_back(object);
    const int position = Count() - 1;
    fIndex.Insert(HashOf(object), position);
    return position;
}

void THashedObjectList::Delete(int position)
{
    CheckIndex(position);
    TObject* o = fItems[static_cast<size_t>(position)];
    // Must precede DecrementAbove, which could lower the next position to this same value in the
    // same chain. The object is freed last, as HashOf still needs it.
    fIndex.RemoveValue(HashOf(o), position);
    fIndex.DecrementAbove(position);
    fItems.erase(fItems.begin() + position);
    Free(o);
}

void THashedObjectList::SetItem(int position, TObject* object)
{
    CheckIndex(position);
    TObject* old = fItems[static_cast<size_t>(position)];
    fIndex.RemoveValue(HashOf(old), position);
    fItems[static_cast<size_t>(position)] = object;
    fIndex.Insert(HashOf(object), position);
    // Setting the same object again must not free it.
    if (old != object)
        Free(old);
}

TObject* THashedObjectList::GetItem(int position) const
{
    CheckIndex(position);
    return fItems[static_cast<size_t>(position)];
}

const THashTable::Cell* THashedObjectList::Chain(TObject* object) const
{
    return fIndex.Chain(HashOf(object));
}

int THashedObjectList::IndexOf(TObject* object) const
{
    // A chain may mix objects that share a bucket, so the pointer itself decides.
    for (const THashTable::Cell* c = Chain(object); c; c = c->Next())
        if (c->Value >= 0 && c->Value < Count() && fItems[static_cast<size_t>(c->Value)] == object)
            return c->Value;
    return -1;
}

} // namespace sy
