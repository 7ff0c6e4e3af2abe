/*
 * Tests a chained hash table from integer keys to TObject pointers. New entries go to the front of
 * their bucket's chain, so for equal keys the newest is found and removed first. The table does
 * not own its values: they are destroyed on request, by Clear or Sweep with true or by FreeValues
 * on the owning iterator from ExtractAll. Iterators work on a snapshot of the pairs. Mark and
 * Sweep work by key and drop the entries whose key was not marked.
 */
#include "Utils/utlHashTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace sy;

namespace
{
// Counts its destruction in a counter of the test, which shows whether the table deleted a value
// or left it alone.
class TValue : public TObject
{
    SY_CLASS(TValue, TObject)

public:
    explicit TValue(int id, int* destroyed = nullptr) : Id(id), fDestroyed(destroyed) {}
    ~TValue() override
    {
        if (fDestroyed)
            ++*fDestroyed;
    }
    int Id;

private:
    int* fDestroyed;
};

// Pairs of a snapshot, in its order.
std::vector<std::pair<uintptr_t, TObject*>> Pairs(TutlHashIterator& it)
{
    // Rewinds first and leaves the iterator at its end, a state the snapshot test goes on to
    // check.
    std::vector<std::pair<uintptr_t, TObject*>> out;
    for (it.First(); !it.Eof(); it.Next())
        out.emplace_back(it.CurrentKey(), it.CurrentValue());
    return out;
}

using P = std::pair<uintptr_t, TObject*>;
} // namespace

TEST(HashFunctions, PointerBlocksOf103ShareABucket)
{
    // HashPointer divides the key by 103 before taking the remainder by the table size: 102 gives
    // 0, 103 gives 1, and 103 * 5 + 7 = 522 gives 5.
    for (uintptr_t k = 0; k <= 102; ++k)
        EXPECT_EQ(HashPointer(16384, k), 0u) << k;
    EXPECT_EQ(HashPointer(16384, 103), 1u);
    EXPECT_EQ(HashPointer(16384, 103 * 16384), 0u); // wraps around the table
    EXPECT_EQ(HashPointerKey(16384, 103 * 5 + 7), 5u);
    EXPECT_EQ(HashModulo(16384, 16385), 1u);
    // only the low 32 bits of a key take part
    EXPECT_EQ(HashModulo(10, uintptr_t(0x100000000ull) + 7), 7u);
}

TEST(HashTable, NewestEntryShadowsOlderOnes)
{
    TValue a(1), b(2);
    auto t = TutlHashTable::CreateForPointers();
    EXPECT_EQ(t->BucketCount(), 16384u);
    t->Add(500, &a);
    // Put does not replace the entry of an existing key; both remain and are counted.
    t->Put(500, &b);
    EXPECT_EQ(t->Find(500), &b);
    EXPECT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Remove(500), &b);
    EXPECT_EQ(t->Find(500), &a);
    EXPECT_EQ(t->Remove(500), &a);
    EXPECT_EQ(t->Remove(500), nullptr);
    EXPECT_TRUE(t->IsEmpty());
}

TEST(HashTable, KeysInOneBucketStayApart)
{
    // 0..102 all hash to bucket 0 with HashPointer: the chain walk must
    // compare keys, not buckets
    TValue v[4] = {TValue(0), TValue(1), TValue(2), TValue(3)};
    TutlHashTable t(&HashPointer, 16384);
    for (int i = 0; i < 4; ++i)
        t.Add(uintptr_t(i * 30), &v[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.Find(uintptr_t(i * 30)), &v[i]);
    EXPECT_EQ(t.Find(31), nullptr);
    // Key 30 sits inside the chain 90, 60, 30, 0, so its removal has to link 60 to 0.
    EXPECT_EQ(t.Remove(30), &v[1]);
    EXPECT_EQ(t.Find(0), &v[0]);
    EXPECT_EQ(t.Find(60), &v[2]);
    EXPECT_EQ(t.Count(), 3);
}

TEST(HashTable, MissingValueIsCountedButNotContained)
{
    TutlHashTable t(&HashModulo, 16);
    t.Add(3, nullptr);
    // Find returns null both for an absent key and for a stored null; Count tells them apart,
    // Contains does not.
    EXPECT_EQ(t.Find(3), nullptr);
    EXPECT_FALSE(t.Contains(3));
    EXPECT_EQ(t.Count(), 1);
    TValue v(1);
    t.Add(4, &v);
    EXPECT_TRUE(t.Contains(4));
}

TEST(HashTable, IteratorIsASnapshotInBucketThenChainOrder)
{
    TValue a(1), b(2), c(3), d(4);
    TutlHashTable t(&HashModulo, 4);
    t.Add(5, &a); // bucket 1
    t.Add(2, &b); // bucket 2
    t.Add(1, &c); // bucket 1, in front of 5
    t.Add(4, &d); // bucket 0
    auto it = t.CreateIterator();
    EXPECT_FALSE(it->Owning());
    // an iterator made before Remove still lists the removed pair
    t.Remove(2);
    EXPECT_EQ(Pairs(*it), (std::vector<P>{{4, &d}, {1, &c}, {5, &a}, {2, &b}}));
    // Past the end the iterator answers with key 0 and null instead of failing.
    EXPECT_EQ(it->CurrentKey(), 0u);
    EXPECT_EQ(it->CurrentValue(), nullptr);
    // FreeValues of a non-owning iterator destroys nothing (ASan would tell)
    it->FreeValues();
    EXPECT_EQ(it->Count(), 4u);
}

TEST(HashTable, ExtractAllEmptiesTheTableIntoAnOwningIterator)
{
    int destroyed = 0;
    TutlHashTable t(&HashModulo, 8);
    t.Add(1, new TValue(1, &destroyed));
    t.Add(9, new TValue(2, &destroyed));
    auto it = t.ExtractAll();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.Find(1), nullptr);
    EXPECT_TRUE(it->Owning());
    std::vector<int> ids;
    for (it->First(); !it->Eof(); it->Next())
        ids.push_back(static_cast<TValue*>(it->CurrentValue())->Id);
    // Keys 1 and 9 share bucket 1 of 8, and the newer one comes first.
    EXPECT_EQ(ids, (std::vector<int>{2, 1}));
    EXPECT_EQ(destroyed, 0);
    it->FreeValues();
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(it->Eof());
}

TEST(HashTable, ClearDestroysValuesOnlyWhenAsked)
{
    int destroyed = 0;
    // Declared after the counter and so destroyed before it, since its destructor still writes
    // there.
    TValue kept(0, &destroyed);
    {
        TutlHashTable t(&HashModulo, 8);
        t.Add(1, &kept);
        t.Clear(false);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(t.Count(), 0);
        t.Add(1, new TValue(1, &destroyed));
        t.Add(2, new TValue(2, &destroyed));
        t.Add(3, nullptr);
        t.Clear(true);
        EXPECT_EQ(destroyed, 2);
        t.Add(4, &kept); // the destructor must not destroy it
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(HashTable, MarkAndSweep)
{
    int destroyed = 0;
    TutlHashTable t(&HashModulo, 4);
    auto* k1a = new TValue(1, &destroyed);
    auto* k1b = new TValue(2, &destroyed);
    t.Add(1, k1a);
    t.Add(1, k1b);
    t.Add(5, new TValue(3, &destroyed)); // same bucket as 1
    t.Add(2, new TValue(4, &destroyed));
    t.Add(6, nullptr);
    t.Mark(1);
    EXPECT_TRUE(t.IsMarked(1));
    EXPECT_FALSE(t.IsMarked(5));
    EXPECT_FALSE(t.IsMarked(77));
    t.Sweep(true);
    // both entries of key 1 survive and stay marked; the rest is gone
    EXPECT_EQ(t.Count(), 2);
    // These are the values of keys 5 and 2. Key 6 held null, so its entry goes without a
    // destruction.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(t.IsMarked(1));
    // Remove hands the value back undestroyed, and the mark stays because the older entry of key 1
    // is still there.
    EXPECT_EQ(t.Remove(1), k1b);
    EXPECT_TRUE(t.IsMarked(1));
    t.ClearMarks();
    EXPECT_FALSE(t.IsMarked(1));
    // With no marks left everything goes, but false spares the values; the test still holds k1a
    // and k1b and deletes them itself.
    t.Sweep(false);
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(destroyed, 2);
    delete k1a;
    delete k1b;
}

TEST(HashTable, RetainWhereKeepsEveryEntryOfAnAcceptedKey)
{
    TValue a(1), b(2), c(3);
    TutlHashTable t(&HashModulo, 16);
    t.Add(7, &a);
    t.Add(7, &b);
    t.Add(8, &c);
    t.Mark(8); // stale marks are cleared first
    // accepting only the older entry of key 7 still keeps both of them
    t.RetainWhere([&](uintptr_t, TObject* v) { return v == &a; });
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Find(7), &b);
    EXPECT_EQ(t.Find(8), nullptr);
}

TEST(HashTable, AssignTakesShapeAndReversesSharedBuckets)
{
    TValue a(1), b(2), c(3), x(9);
    TutlHashTable src(&HashModulo, 4);
    src.Add(1, &a);
    src.Add(5, &b); // chain of bucket 1: 5, 1
    src.Add(2, &c);
    TutlHashTable dst(&HashPointer, 16384);
    dst.Add(3, &x);
    // Takes over bucket count and hash function along with the entries, and drops the old content.
    // The values are shared with src, not copied: the pairs below hold the same pointers.
    dst.Assign(src);
    EXPECT_EQ(dst.BucketCount(), 4u);
    EXPECT_EQ(dst.HashFunction(), &HashModulo);
    EXPECT_EQ(dst.Find(3), nullptr);
    EXPECT_EQ(dst.Count(), 3);
    auto it = dst.CreateIterator();
    EXPECT_EQ(Pairs(*it), (std::vector<P>{{1, &a}, {5, &b}, {2, &c}}));
    dst.Assign(dst); // self-assignment keeps the content
    EXPECT_EQ(dst.Count(), 3);
}

TEST(HashTable, SetTagOnlyTouchesAnExistingEntry)
{
    TutlHashTable t(&HashModulo, 4);
    // A tag needs an entry to sit on, so this must not create one.
    t.SetTag(1, 5); // absent: nothing happens
    EXPECT_TRUE(t.IsEmpty());
    TValue a(1);
    t.Add(1, &a);
    t.SetTag(1, 5);
    EXPECT_EQ(t.Find(1), &a);
}
