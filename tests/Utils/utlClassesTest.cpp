/*
 * Checks the linked list, the hash table and the iterators that walk them or a graph of nodes. The
 * fixtures count destructions and caught reports, so ownership is tested by numbers. An iterator
 * registers with its collection for as long as it lives, and during that time structural changes
 * must fail. Elements derived from TutlObject may die while still held and then read as null,
 * whereas plain objects are freed by an owning collection or not at all.
 */
#include "Utils/utlClasses.h"
#include "Utils/utlAssert.h"
#include "Utils/utlObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace sy;

namespace
{
// Derives from TObject directly, so nothing tells a holder when it dies. Its destructor raises the
// caller's counter, which must outlive the object; a null pointer turns counting off.
class TClassesPlain : public TObject
{
    SY_CLASS(TClassesPlain, TObject)

public:
    explicit TClassesPlain(int* destroyed = nullptr) : fDestroyed(destroyed) {}
    ~TClassesPlain() override
    {
        if (fDestroyed)
            ++*fDestroyed;
    }

private:
    int* fDestroyed;
};

class TClassesCounted : public TutlRefCountedObject
{
    SY_CLASS(TClassesCounted, TutlRefCountedObject)
};

// Captures reports of checks that cannot throw.
class TReportCatcher
{
public:
    TReportCatcher()
    {
        // The handler captures this, so the destructor has to put the previous one back before the
        // catcher goes away. A test declares the catcher ahead of the collections it watches.
        fPrevious = SetAssertionReportHandler([this](const EAssertionFailed&) { ++Reports; });
    }
    ~TReportCatcher() { SetAssertionReportHandler(fPrevious); }
    int Reports = 0;

private:
    TAssertionReportHandler fPrevious;
};

// A named node of a test graph.
class TClassesNode : public TObject
{
    SY_CLASS(TClassesNode, TObject)

public:
    explicit TClassesNode(std::string name) : Name(std::move(name)) {}
    std::string Name;
    // The links are not owned. Nodes live in the test function, which lets a graph share a child
    // or lead back to its root.
    std::vector<TClassesNode*> Children;
};

class TGraphIterator : public TutlTreeIterator
{
    SY_CLASS(TGraphIterator, TutlTreeIterator)

public:
    using TutlTreeIterator::TutlTreeIterator;

protected:
    // Supplies just the direct children, in stored order; visiting order and repeated nodes are
    // left to the base class. The unchecked cast requires that each node of the graph is a
    // TClassesNode.
    void EnumerateChildren(TObject* node, const TAddChildProc& addChild) override
    {
        for (TClassesNode* child : static_cast<TClassesNode*>(node)->Children)
            addChild(child);
    }
};

// Writes each name followed by its depth, such as "R0,A1". It begins with First, so the same
// iterator can be walked again.
std::string Walk(TutlIterator& it)
{
    std::string out;
    for (it.First(); !it.Eof(); it.Next())
    {
        if (!out.empty())
            out += ",";
        out += static_cast<TClassesNode*>(it.Current())->Name + std::to_string(it.GetDepth());
    }
    return out;
}

std::vector<TObject*> Collect(TutlCollection& c)
{
    std::vector<TObject*> out;
    // FirstOrFree and NextOrFree take the iterator over and return null at the end, so the loop
    // needs no Eof test. The finished iterator is freed, which leaves the collection open to
    // changes again.
    auto it = TutlIterator::FirstOrFree(c.CreateIterator());
    while (it)
    {
        out.push_back(it->Current());
        it = TutlIterator::NextOrFree(std::move(it));
    }
    return out;
}
} // namespace

TEST(ObjectNode, HoldsEachKindOfElement)
{
    TutlObject obj;
    {
        // The node takes a reference on the TutlObject and drops it with the end of the block.
        TutlObjectNode node(&obj);
        EXPECT_EQ(node.Value(), &obj);
        EXPECT_TRUE(obj.HasReferences());
    }
    EXPECT_FALSE(obj.HasReferences());

    auto* counted = new TClassesCounted;
    // The test takes a reference of its own first, so the count does not fall to zero when the
    // node goes away.
    counted->AddRef();
    {
        TutlObjectNode node(counted);
        EXPECT_EQ(counted->RefCount(), 2);
    }
    EXPECT_EQ(counted->RefCount(), 1);
    counted->Release();

    int destroyed = 0;
    // Declared after the counter, so it is destroyed first and its destructor still finds the
    // counter alive.
    TClassesPlain plain(&destroyed);
    {
        TutlObjectNode node(&plain);
        EXPECT_EQ(node.Value(), &plain);
    }
    EXPECT_EQ(destroyed, 0); // a node alone never frees plain objects
}

TEST(LinkedList, PrependAppendAndRemoveByKey)
{
    TClassesPlain a, b, c, d;
    TObject k1, k2;
    TutlLinkedList list(false);
    EXPECT_TRUE(list.IsEmpty());
    // The order grows as a, then a b, then c a b, then c a b d. Keys need not be unique: k1 stands
    // for a, c and d.
    list.Append(&a, &k1);
    list.Append(&b, &k2);
    list.Prepend(&c, &k1);
    list.Append(&d, &k1);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.ToObjectList(), (std::vector<TObject*>{&c, &a, &b, &d}));
    EXPECT_EQ(Collect(list), (std::vector<TObject*>{&c, &a, &b, &d}));
    list.RemoveByKey(&k1); // all three nodes of the key
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ToObjectList(), (std::vector<TObject*>{&b}));
    // Removing an absent key leaves the list as it is.
    list.RemoveByKey(&k1);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
}

TEST(LinkedList, OwningListFreesPlainObjectsOnly)
{
    int destroyed = 0;
    auto obj = std::make_unique<TutlObject>();
    {
        TutlLinkedList list(true);
        list.Append(new TClassesPlain(&destroyed), nullptr);
        list.Append(new TClassesPlain(&destroyed), nullptr);
        list.Append(obj.get(), obj.get());
        EXPECT_TRUE(obj->HasReferences());
        // A null key is matched like any other. It removes the two plain objects, which the list
        // frees, and leaves the entry stored under its own key.
        list.RemoveByKey(nullptr);
        EXPECT_EQ(destroyed, 2);
        list.Append(new TClassesPlain(&destroyed), nullptr);
        // a TutlObject that died stays in the list and reads as nothing
        obj.reset();
        // The list now holds the dead entry first and the third plain object second. Dropping the
        // dead one silently would shift the later positions.
        EXPECT_EQ(list.ToObjectList()[0], nullptr);
        EXPECT_EQ(list.Count(), 2);
    }
    // Leaving the block destroyed the list and with it the last plain object it owned.
    EXPECT_EQ(destroyed, 3);
}

TEST(LinkedList, AssignSwitchesOwningOffForGood)
{
    // Regression: switching owning off before the clear leaked the objects
    // the list owned.
    int destroyed = 0;
    TClassesPlain a(&destroyed), b(&destroyed);
    TutlLinkedList list(true);
    list.Append(new TClassesPlain(&destroyed), nullptr);
    // The old element must be freed while the list still owns it; a and b come after that and
    // belong to the test.
    list.Assign({&a, &b});
    EXPECT_EQ(destroyed, 1); // the owned one went with the clear
    EXPECT_FALSE(list.OwnsObjects());
    EXPECT_EQ(list.ToObjectList(), (std::vector<TObject*>{&a, &b}));
    list.RemoveByKey(&a); // the object itself is the key
    EXPECT_EQ(list.ToObjectList(), (std::vector<TObject*>{&b}));
    list.Clear();
    EXPECT_EQ(destroyed, 1); // no longer owning
}

TEST(LinkedList, IteratorPositions)
{
    TClassesPlain a, b;
    TutlLinkedList list;
    list.Append(&a, nullptr);
    list.Append(&b, nullptr);
    auto it = list.CreateIterator();
    EXPECT_FALSE(it->Eof()); // already on the first node
    EXPECT_EQ(it->Current(), &a);
    EXPECT_EQ(it->GetDepth(), 0);
    it->Next();
    EXPECT_EQ(it->Current(), &b);
    // In a list the depth is the position counted from 0.
    EXPECT_EQ(it->GetDepth(), 1);
    it->Next();
    EXPECT_TRUE(it->Eof());
    EXPECT_EQ(it->Current(), nullptr);
    it->Next(); // nothing at the end
    EXPECT_TRUE(it->Eof());
    it->First();
    EXPECT_EQ(it->Current(), &a);

    TutlLinkedList empty;
    EXPECT_EQ(TutlIterator::FirstOrFree(empty.CreateIterator()), nullptr);
    EXPECT_FALSE(empty.HasIterators()); // the finished iterator freed itself
}

TEST(Collections, StructuralChangesWhileAnIteratorLivesFail)
{
    TClassesPlain a;
    TObject key;
    TutlLinkedList list;
    list.Append(&a, &key);
    TutlTable table(false);
    table.Add(BoxInteger(1), &a);
    {
        // Both iterators live to the end of this block, and their destruction is what lifts the
        // lock.
        auto li = list.CreateIterator();
        auto ti = table.CreateIterator();
        EXPECT_TRUE(list.HasIterators());
        EXPECT_THROW(list.Append(&a, &key), EAssertionFailed);
        EXPECT_THROW(list.Prepend(&a, &key), EAssertionFailed);
        EXPECT_THROW(list.RemoveByKey(&key), EAssertionFailed);
        EXPECT_THROW(list.Clear(), EAssertionFailed);
        EXPECT_THROW(list.Assign({}), EAssertionFailed);
        EXPECT_THROW(table.Add(BoxInteger(2), &a), EAssertionFailed);
        EXPECT_THROW(table.Remove(*BoxInteger(1)), EAssertionFailed);
        EXPECT_THROW(table.Clear(), EAssertionFailed);
        // reading is fine
        EXPECT_EQ(table.Find(*BoxInteger(1)), &a);
        // The counts are unchanged, so the refused calls failed before altering anything.
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(table.Count(), 1);
    }
    EXPECT_FALSE(list.HasIterators());
    // The same object may be in the list twice, under the same key.
    list.Append(&a, &key);
    EXPECT_EQ(list.Count(), 2);
}

TEST(Collections, DestroyedUnderALiveIteratorReportsAndCutsItLoose)
{
    TReportCatcher catcher;
    TClassesPlain a;
    // Declared outside the block so that the iterators outlive the collections they came from.
    std::unique_ptr<TutlIterator> li, ti;
    {
        TutlLinkedList list;
        list.Append(&a, nullptr);
        li = list.CreateIterator();
        TutlTable table(false);
        table.Add(BoxInteger(1), &a);
        ti = table.CreateIterator();
    }
    // One report for each collection. Throwing out of a destructor would normally end the program,
    // so these checks go to the report handler.
    EXPECT_EQ(catcher.Reports, 2);
    // the iterators outlive their collections without touching them
    EXPECT_EQ(li->Collection(), nullptr);
    EXPECT_TRUE(li->Eof());
    EXPECT_EQ(li->Current(), nullptr);
    li->Next();
    EXPECT_TRUE(ti->Eof());
    // Restarting does not help a detached iterator; it stays at the end.
    ti->First();
    EXPECT_TRUE(ti->Eof());
}

TEST(HashBoxedKey, BucketsPerKind)
{
    // Cardinals are divided by 103 before the remainder is taken, so 102 falls into bucket 0 and
    // 103 into bucket 1.
    EXPECT_EQ(HashBoxedKey(TBoxedCardinal(102), 2048), 0u);
    EXPECT_EQ(HashBoxedKey(TBoxedCardinal(103), 2048), 1u);
    EXPECT_EQ(HashBoxedKey(TBoxedCardinal(0xFFFFFFFF), 2048), (0xFFFFFFFFu / 103u) % 2048u);
    // Integers use the plain remainder: 2050 - 2048 is 2. A negative key must still give a bucket
    // inside the range.
    EXPECT_EQ(HashBoxedKey(TBoxedInteger(2050), 2048), 2u);
    EXPECT_LT(HashBoxedKey(TBoxedInteger(-5), 2048), 2048u);
    // A double is not placed by its value: 5 goes to bucket 0, not 5.
    EXPECT_EQ(HashBoxedKey(TBoxedDouble(5), 2048), 0u);
    // "ab": h = ((0 << 3) ^ 'a') = 97, then (97 << 3) ^ (97 >> 21) ^ 'b' = 776 ^ 98 = 874
    EXPECT_EQ(HashBoxedKey(TBoxedString("ab"), 2048), 874u);
    // Same hash, other table size: 874 % 100 is 74.
    EXPECT_EQ(HashBoxedKey(TBoxedString("ab"), 100), 74u);
    // a long text drives h negative as a signed value: the bucket is the
    // absolute value of the signed remainder
    std::string longText(40, '\xff');
    // Repeats the string hash by hand. The bytes must be read as unsigned, because a signed 0xff
    // would extend to 32 one bits and spoil the exclusive or.
    uint32_t h = 0;
    for (unsigned char ch : longText)
        h = (h << 3) ^ (h >> 21) ^ ch;
    // Stops the test if the text does not reach the negative case, since the next check would then
    // prove nothing.
    ASSERT_LT(static_cast<int32_t>(h), 0);
    // In C++ the remainder takes the sign of the dividend, so a negative h gives one of at most 0,
    // and the minus makes it a valid bucket.
    EXPECT_EQ(HashBoxedKey(TBoxedString(longText), 2048),
              static_cast<uint32_t>(-(static_cast<int32_t>(h) % 2048)));
}

TEST(Table, NewestKeyShadowsAndKindsMustMatch)
{
    TClassesPlain a, b, c;
    TutlTable table(false);
    table.Add(BoxString("k"), &a);
    table.Add(BoxString("k"), &b);
    table.Add(std::make_unique<TBoxedCardinal>(7), &c);
    EXPECT_EQ(table.Find(*BoxString("k")), &b);
    EXPECT_EQ(table.Count(), 3);
    // Removes just the newest entry of the key, which uncovers the older one. The linked list
    // differs here: its RemoveByKey takes out each match.
    table.Remove(*BoxString("k"));
    EXPECT_EQ(table.Find(*BoxString("k")), &a);
    EXPECT_EQ(table.Find(*BoxString("K")), nullptr);
    // an integer key never finds the cardinal of the same number
    EXPECT_EQ(table.Find(*BoxInteger(7)), nullptr);
    EXPECT_EQ(table.Find(TBoxedCardinal(7)), &c);
    table.Remove(*BoxInteger(7)); // absent: nothing happens
    EXPECT_EQ(table.Count(), 2);
    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
}

TEST(Table, ValuesIteratorAndOwnership)
{
    int destroyed = 0;
    auto obj = std::make_unique<TutlObject>();
    // Four buckets make the order predictable: keys 1 and 5 both leave remainder 1, and key 2
    // leaves 2.
    TutlTable table(true, nullptr, 4);
    auto* p1 = new TClassesPlain(&destroyed);
    auto* p2 = new TClassesPlain(&destroyed);
    table.Add(BoxInteger(1), p1);
    table.Add(BoxInteger(5), p2); // same bucket as 1, in front
    table.Add(BoxInteger(2), obj.get());
    // Values come bucket by bucket, and within a bucket the newest is first: p2 and p1, then the
    // object of key 2.
    EXPECT_EQ(table.GetValues(), (std::vector<TObject*>{p2, p1, obj.get()}));
    EXPECT_EQ(Collect(table), (std::vector<TObject*>{p2, p1, obj.get()}));
    EXPECT_EQ(table.ToObjectList(), (std::vector<TObject*>{p2, p1, obj.get()}));

    // a dead TutlObject's entry stays and reads as nothing
    obj.reset();
    EXPECT_EQ(table.Count(), 3);
    // Find returns null both for a dead object and for a missing key; here the count shows that
    // the entry is still there.
    EXPECT_EQ(table.Find(*BoxInteger(2)), nullptr);

    table.Remove(*BoxInteger(5));
    EXPECT_EQ(destroyed, 1);
    // Frees p1, the remaining plain object. p2 already went with its removal.
    table.Clear();
    EXPECT_EQ(destroyed, 2);

    TutlTable empty(false);
    EXPECT_EQ(TutlIterator::FirstOrFree(empty.CreateIterator()), nullptr);
    EXPECT_TRUE(empty.ToObjectList().empty());
}

TEST(TreeIterator, DepthAndBreadthFirstOrder)
{
    TClassesNode root("R"), a("A"), b("B"), c("C");
    root.Children = {&a, &b};
    a.Children = {&c};
    // Depth first works like a stack: A and B are pushed in that order, so B comes out before A.
    // Breadth first keeps the stored order and finishes one depth before the next.
    TGraphIterator dfs(&root, nullptr, true);
    EXPECT_EQ(Walk(dfs), "R0,B1,A1,C2");
    TGraphIterator bfs(&root, nullptr, false);
    EXPECT_EQ(Walk(bfs), "R0,A1,B1,C2");
    // a second walk starts over
    EXPECT_EQ(Walk(bfs), "R0,A1,B1,C2");
}

TEST(TreeIterator, SharedChildOnceRootAgainAsChild)
{
    TClassesNode root("R"), a("A"), b("B"), shared("S");
    root.Children = {&a, &b};
    a.Children = {&shared};
    b.Children = {&shared, &root}; // back to the root
    // R queues A and B, and A queues S. When B is visited, S is already known and is not queued
    // twice, so it appears once with the depth it got through A.
    TGraphIterator bfs(&root, nullptr, false);
    // the root is never entered as visited: it comes once more as a child,
    // and its children are then already visited
    EXPECT_EQ(Walk(bfs), "R0,A1,B1,S2,R2");
}

TEST(TreeIterator, RegistersWithItsCollection)
{
    TClassesNode root("R");
    TutlLinkedList list;
    {
        // The tree does not belong to the list. Passing the list registers the iterator there,
        // which is enough to block Clear even on an empty list.
        TGraphIterator it(&root, &list, false);
        EXPECT_TRUE(list.HasIterators());
        EXPECT_THROW(list.Clear(), EAssertionFailed);
        // A tree iterator has no position until First is called, while a list iterator starts on
        // its first node.
        EXPECT_TRUE(it.Eof()); // not started
        it.First();
        EXPECT_EQ(it.Current(), &root);
        it.Next();
        EXPECT_TRUE(it.Eof());
    }
    EXPECT_FALSE(list.HasIterators());
}

TEST(TreeIterator, DeadObjectInTheQueueReadsAsNothing)
{
    // children held as TutlObjects are queued through their proxies
    class TObjNode : public TutlObject
    {
        SY_CLASS(TObjNode, TutlObject)
    };
    class TIt : public TutlTreeIterator
    {
        SY_CLASS(TIt, TutlTreeIterator)

    public:
        // Keeps a pointer to the caller's vector, so a kid destroyed by the test during the walk
        // is seen here as well.
        TIt(TObject* root, std::vector<std::unique_ptr<TObjNode>>* kids)
            : TutlTreeIterator(root, nullptr, false), fKids(kids)
        {
        }

    protected:
        void EnumerateChildren(TObject* node, const TAddChildProc& add) override
        {
            // Just the root has children, so the kids are never cast or expanded.
            if (node == Root())
                for (auto& k : *fKids)
                    add(k.get());
        }

    private:
        std::vector<std::unique_ptr<TObjNode>>* fKids;
    };
    TObject root;
    std::vector<std::unique_ptr<TObjNode>> kids;
    kids.push_back(std::make_unique<TObjNode>());
    kids.push_back(std::make_unique<TObjNode>());
    TIt it(&root, &kids);
    it.First();
    // Visiting the root already queued both kids, and the queue holds references to them.
    EXPECT_TRUE(kids[0]->HasReferences());
    kids[0].reset();
    it.Next();
    // The dead entry keeps its turn, so a null Current() does not mean the end. A loop has to ask
    // Eof().
    EXPECT_FALSE(it.Eof());
    EXPECT_EQ(it.Current(), nullptr);
    it.Next();
    // The walk goes on to the second kid after the empty step.
    EXPECT_EQ(it.Current(), kids[1].get());
}
