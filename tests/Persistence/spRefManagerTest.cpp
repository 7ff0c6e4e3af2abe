/*
 * Checks the registry that gives objects numeric ids, the tables that translate old ids into new
 * ones, and the containers that hold ids or hashed objects. The tests share one registry through
 * TspRefManager::Instance(), so ids taken or freed in one test influence what the next one gets;
 * stack objects that a test registers are therefore unregistered before it ends. Id 0 stands for
 * no object. Relocation tables and id lists are local to their test, but resolving a relocated id
 * or dropping dead ids goes through that same registry.
 */
#include "Persistence/spRefManager.h"
#include "Persistence/spRefLists.h"
#include "Persistence/spStreams.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace sy;
using sy::test::Bytes;

namespace
{
class TPlain : public TObject
{
    SY_CLASS(TPlain, TObject)
};

// Construction alone puts a recorder into the observer chain and destruction takes it out; no test
// makes a separate call for either. The log is held by reference and has to outlive the recorder.
struct TRecorder : TspDeletionObserver
{
    explicit TRecorder(std::vector<std::string>& log, std::string name) : fLog(log), fName(std::move(name)) {}
    void ObjectDeleted(TObject*) override { fLog.push_back(fName); }
    std::vector<std::string>& fLog;
    std::string fName;
};
} // namespace

TEST(spRefManager, IdsAreHandlesNotAddresses)
{
    TspRefManager& rm = TspRefManager::Instance();
    TPlain a, b;
    // An object that was never registered has id 0, so 0 can't be handed out as a real id.
    EXPECT_EQ(rm.GetId(&a), 0u);
    rm.Register(&a);
    rm.Register(&a); // idempotent
    rm.Register(&b);
    const TspId ia = rm.GetId(&a), ib = rm.GetId(&b);
    EXPECT_NE(ia, 0u);
    EXPECT_NE(ia, ib);
    EXPECT_EQ(rm.Lookup(ia), &a);
    EXPECT_TRUE(rm.Contains(ib));
    EXPECT_EQ(rm.Register(nullptr), nullptr);
    EXPECT_EQ(rm.Lookup(0), nullptr);
    // Unregister returns the object it removed, and null when there was nothing to remove. From
    // then on the old id resolves to null as well.
    EXPECT_EQ(rm.Unregister(&a), &a);
    EXPECT_EQ(rm.Unregister(&a), nullptr);
    EXPECT_FALSE(rm.IsRegistered(&a));
    EXPECT_EQ(rm.Lookup(ia), nullptr);
    rm.Unregister(&b);
}

// Freed ids come back oldest first, also while the free list wraps round
// its room and grows with ids still waiting in it.
TEST(spRefManager, FreedIdsComeBackOldestFirst)
{
    TspRefManager& rm = TspRefManager::Instance();
    // the registry keeps the last 4,096 freed ids back: 13,000 freed, so
    // that a's ids and then b's come out again
    std::vector<TPlain> a(5000), b(8000), c(20000);
    // An id freed with a, reused by b and freed again appears here twice, once for each time it
    // was freed.
    std::vector<TspId> freed; // a's and b's ids in the order they were freed
    std::set<TspId> ours;
    std::vector<TspId> reused;
    for (TPlain& o : a)
        ours.insert(rm.RegisterId(&o));
    for (size_t i = 0; i < a.size(); ++i) // every other one, then the rest backwards
    {
        // The first 2,500 steps free a[0], a[2] to a[4998], the others a[4999], a[4997] down to
        // a[1]. Freeing out of index order shows that reuse follows the time of freeing, not the
        // id's value.
        TPlain& o = i < a.size() / 2 ? a[2 * i] : a[a.size() - 1 - 2 * (i - a.size() / 2)];
        // The id has to be read before Unregister, which ends the link between object and id.
        freed.push_back(rm.GetId(&o));
        rm.Unregister(&o);
    }
    std::vector<TspId> bIds;
    for (TPlain& o : b)
    {
        bIds.push_back(rm.RegisterId(&o));
        // Ids left free by earlier tests, and brand-new ones, may turn up as well; just those from
        // this test's own objects are compared.
        if (ours.count(bIds.back()) != 0)
            reused.push_back(bIds.back());
    }
    // Added only after the loop above, so that b's new ids don't count as reused there.
    ours.insert(bIds.begin(), bIds.end());
    for (size_t i = 0; i < b.size(); ++i)
    {
        TPlain& o = b[(i * 7) % b.size()]; // 7 and 8,000 share no factor: each once
        freed.push_back(rm.GetId(&o));
        rm.Unregister(&o);
    }
    for (TPlain& o : c)
        if (const TspId id = rm.RegisterId(&o); ours.count(id) != 0)
            reused.push_back(id);
    // At least 1,000 ids beyond a's 5,000 ensure that the comparison reaches into the ids b freed.
    // With 4,096 held back, b takes 904 of a's ids, then c takes the other 4,096 and 3,904 of b's:
    // 8,904 in all.
    ASSERT_GE(reused.size(), a.size() + 1000);
    for (size_t i = 0; i < reused.size(); ++i)
        ASSERT_EQ(reused[i], freed[i]) << i;
    for (TPlain& o : c)
        rm.Unregister(&o);
}

TEST(spRefManager, DeletionObserversNewestFirstAndOnlyOnce)
{
    std::vector<std::string> log;
    // Declared outside the block so that x is still there to be registered again once both
    // recorders are gone.
    TPlain x;
    {
        TRecorder a(log, "A");
        TRecorder b(log, "B");
        TspRefManager::Instance().Register(&x);
        TspRefManager::Instance().Unregister(&x);
        TspRefManager::Instance().Unregister(&x); // not registered: nobody hears
        EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
    }
    // destroyed observers left the chain
    log.clear();
    TspRefManager::Instance().Register(&x);
    TspRefManager::Instance().Unregister(&x);
    EXPECT_TRUE(log.empty());
}

TEST(spRefManager, RelocationStrictAndLoose)
{
    TspRefManager& rm = TspRefManager::Instance();
    TPlain fresh, other;
    // A new table is strict: an unmapped id gives 0 and an unmapped object null, as the checks up
    // to SetStrict(false) expect.
    TspRelocationTable t(16384);
    EXPECT_EQ(t.RegisterRelocated(77, &fresh), &fresh);
    EXPECT_TRUE(rm.IsRegistered(&fresh));
    EXPECT_EQ(t.GetNewId(77), rm.GetId(&fresh));
    EXPECT_EQ(t.ResolveId(77), &fresh);
    EXPECT_EQ(t.ResolveId(78), nullptr);
    EXPECT_EQ(t.RelocateId(78), 0u);
    // registering an already registered object only adds the mapping
    const TspId id = rm.GetId(&fresh);
    // Two old ids, 77 and 79, may lead to the same object; it keeps the id it got first.
    t.RegisterRelocated(79, &fresh);
    EXPECT_EQ(rm.GetId(&fresh), id);
    EXPECT_EQ(t.GetNewId(79), id);

    rm.Register(&other);
    EXPECT_EQ(t.Relocate(&other), nullptr); // unmapped, strict
    EXPECT_FALSE(t.IsMapped(&other));
    t.SetStrict(false);
    // In loose mode whatever has no mapping passes through unchanged, so 78 stays 78 and IsMapped
    // is true for an object that was never added to the table.
    EXPECT_EQ(t.Relocate(&other), &other);
    EXPECT_EQ(t.RelocateId(78), 78u);
    EXPECT_TRUE(t.IsMapped(&other));
    rm.Unregister(&fresh);
    rm.Unregister(&other);
}

TEST(spRefLists, ListCursorOperations)
{
    TspRefList l;
    EXPECT_TRUE(l.Eof());
    EXPECT_EQ(l.Current(), 0u);
    for (TspId id : {5, 3, 5, 1, 3})
        l.Append(id);
    l.RemoveDuplicates();
    // The first occurrence of each id survives, in the order of appending: 5, 3, 5, 1, 3 becomes
    // 5, 3, 1.
    EXPECT_EQ(l.Ids(), (std::vector<TspId>{5, 3, 1}));
    l.First();
    l.Next();
    // Deletes 3 and leaves the cursor on its successor 1, so a loop that deletes must not call
    // Next as well.
    l.DeleteCurrent();
    EXPECT_EQ(l.Current(), 1u);
    EXPECT_EQ(l.Ids(), (std::vector<TspId>{5, 1}));
    EXPECT_TRUE(l.Contains(5));
    EXPECT_FALSE(l.Contains(3));
    // Four bytes for the count and four for each of the two ids.
    EXPECT_EQ(l.SerializedSize(), 12);
}

TEST(spRefLists, DropUnresolvedKeepsLiveIds)
{
    TPlain live;
    TspRefManager::Instance().Register(&live);
    TspRefList l;
    l.Append(0);
    // The result is true only if nothing had to be dropped. The null id counts as unresolved, like
    // an id without a live object.
    EXPECT_FALSE(l.DropUnresolved());
    EXPECT_TRUE(l.IsEmpty());
    l.Append(TspRefManager::Instance().GetId(&live));
    l.Append(0xFFFFFFF0u);
    EXPECT_FALSE(l.DropUnresolved());
    EXPECT_EQ(l.Count(), 1);
    EXPECT_TRUE(l.DropUnresolved());
    TspRefManager::Instance().Unregister(&live);
}

TEST(spRefLists, ListStreamForm)
{
    TspMemoryStream s(0);
    TspRefList empty;
    empty.WriteTo(s);
    EXPECT_EQ(s.Memory()->Bytes(), Bytes().I32(0).v);
    s.Reset();
    TspRefList back;
    back.ReadFrom(s);
    EXPECT_TRUE(back.IsEmpty());

    TspMemoryStream t(Bytes().I32(2).U32(9).U32(8).v);
    back.ReadFrom(t);
    EXPECT_EQ(back.Ids(), (std::vector<TspId>{9, 8}));
    // A negative count reads as an empty list and doesn't throw.
    TspMemoryStream neg(Bytes().I32(-3).v);
    TspRefList n;
    n.ReadFrom(neg);
    EXPECT_TRUE(n.IsEmpty());
}

TEST(spRefLists, CollationListsBucketByBucket)
{
    TspRefCollation c(HashPointerKey, 16384);
    for (TspId id : {1000, 250, 104, 206, 2})
        c.Add(id);
    EXPECT_EQ(c.ToList()->Ids(), (std::vector<TspId>{2, 104, 206, 250, 1000}));
    c.Remove(206);
    EXPECT_FALSE(c.Contains(206));
    TspRefCollation other(HashPointerKey, 16384);
    other.Add(2);
    other.Add(999999);
    // 999999 is in the other collation only; removing an id that isn't there has no effect.
    c.RemoveAll(other);
    EXPECT_EQ(c.ToList()->Ids(), (std::vector<TspId>{104, 250, 1000}));

    TspRefTree tree;
    // The second 3 is not stored again, and ToList gives the ids in ascending order, not in the
    // order of adding.
    for (TspId id : {7, 3, 9, 3})
        tree.Add(id);
    tree.Remove(7);
    TspRefList l;
    tree.ToList(l);
    EXPECT_EQ(l.Ids(), (std::vector<TspId>{3, 9}));
}

namespace
{
class TNamed : public TObject
{
    SY_CLASS(TNamed, TObject)
public:
    explicit TNamed(std::string n) : Name(std::move(n)) {}
    std::string Name;
};

class TNamedList : public THashedObjectList
{
    SY_CLASS(TNamedList, THashedObjectList)
public:
    TNamedList() : THashedObjectList(200, true) {}
    // The bucket count has to match the 200 passed to the constructor. The cast is unchecked, so
    // this list may hold nothing but TNamed objects.
    int HashOf(TObject* o) const override { return HashString(static_cast<TNamed*>(o)->Name, 200); }
};
} // namespace

TEST(spRefLists, HashedListStaysConsistentAfterDelete)
{
    TNamedList list;
    EXPECT_TRUE(TspRefManager::Instance().IsRegistered(&list));
    std::vector<TNamed*> items;
    for (const char* n : {"A", "B", "C", "D", "E"})
    {
        auto item = std::make_unique<TNamed>(n);
        items.push_back(item.get());
        list.Add(item.release()); // the list owns its objects
    }
    // Removes C, so D moves from index 3 to 2 and E from 4 to 3; the hash lookup behind IndexOf
    // has to follow that shift. items[2] is not used afterwards, as the list owned that object.
    list.Delete(2);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf(items[3]), 2);
    EXPECT_EQ(list.IndexOf(items[4]), 3);
    EXPECT_EQ(list.IndexOf(items[0]), 0);
    EXPECT_THROW(list.GetItem(4), EListError);
}

TEST(spRefLists, StringHash)
{
    // h = (h shr 21) xor (h shl 3) xor c
    uint32_t h = 0;
    // Unsigned characters keep bytes above 127 from being sign-extended into the upper bits. For
    // WALL, h runs through 87, 761, 6020 and 48236, which gives bucket 36 of 200.
    for (unsigned char c : std::string("WALL"))
        h = (h >> 21) ^ (h << 3) ^ c;
    EXPECT_EQ(HashString("WALL", 200), static_cast<int>(h % 200));
    EXPECT_EQ(HashString("", 200), 0);
}

TEST(spRefManager, RelocationIndexAnswersAsTheTable)
{
    // dense old ids (a counter) get the direct index; sparse ones stay hashed
    for (const bool dense : {true, false})
    {
        TspRelocationTable t(16384);
        for (TspId i = 0; i < 300; ++i)
            t.AddMapping(dense ? 1000 + i : 1000 + i * 100000, 5000 + i);
        t.AddMapping(dense ? 1300 : 99999999, 0); // a mapping to nothing
        // Both answers are needed to tell two cases apart: GetNewId gives 0 for an unmapped id and
        // for one mapped to 0, while the loose RelocateId returns the unmapped id itself but 0 for
        // the mapped one.
        auto probe = [&](TspId id) { return std::tuple(t.GetNewId(id), t.RelocateId(id)); };
        std::vector<TspId> probes = {0, 999, 1000, 1001, 1299, 1300, 1301, 99999999, 1000 + 5 * 100000};
        std::vector<std::tuple<TspId, TspId>> before;
        t.SetStrict(false);
        for (TspId id : probes)
            before.push_back(probe(id));
        t.Compact();
        for (size_t i = 0; i < probes.size(); ++i)
            EXPECT_EQ(probe(probes[i]), before[i]) << dense << " " << probes[i];
        // The 300 regular mappings and the one to 0, which counts too.
        EXPECT_EQ(t.Count(), 301u);
        // later mappings are seen, inside and outside the index range
        t.AddMapping(dense ? 1005 : 1000 + 5 * 100000, 42);
        t.AddMapping(7, 43);
        EXPECT_EQ(t.GetNewId(dense ? 1005 : 1000 + 5 * 100000), 42u);
        EXPECT_EQ(t.GetNewId(7), 43u);
        EXPECT_EQ(t.RelocateId(dense ? 1300 : 99999999), 0u); // mapped to nothing
        // Only 7 is new; the other call replaced the target of an existing old id.
        EXPECT_EQ(t.Count(), 302u);
        t.Clear();
        EXPECT_EQ(t.GetNewId(7), 0u);
    }
}
