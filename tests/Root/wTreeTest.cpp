/*
 * Checks the object tree of the model core: walking order, load brackets, time stamps, moves,
 * reference lists, the depth bound and cached roots. Trees built directly come from Child(), which
 * leaves ownership with the owner's child list, so the raw pointers are good only while their tree
 * lives. Objects read from bytes come from Read(), and the test itself must take them over. A test
 * that attaches Document to a model detaches it again before the model is destroyed.
 */
#include "wTestSupport.h"

#include "Persistence/spBlocks.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace sy::test
{

class TreeTest : public TRootFixture
{
protected:
    // Priority is set before Add(), so GetInsertPriority() already answers correctly while the
    // list takes the object in. Children of equal priority are expected in the order of the calls.
    TTestObject* Child(TwObject& owner, int priority = 50)
    {
        auto c = wCreate<TTestObject>();
        c->Priority = priority;
        TTestObject* raw = c.get();
        owner.GetChildren().Add(c.release());
        return raw;
    }
    TFakeDocument Document;
};

TEST_F(TreeTest, IteratorsWalkTheSubtreeInTheAskedOrder)
{
    auto root = wCreate<TTestObject>();
    TTestObject* a = Child(*root);
    TTestObject* a1 = Child(*a);
    TTestObject* b = Child(*root);
    auto ids = [&](int mode)
    {
        std::vector<TwObject*> order;
        // Mode 1 goes down each branch before the next sibling, mode 0 level by level. Mode 3
        // takes siblings from last to first; in this tree that gives b, a, a1 whether it goes by
        // branch or by level.
        auto list = root->CollectObjects(mode);
        for (int i = 0; i < list->GetCount(); ++i)
            order.push_back(list->GetObject(i));
        return order;
    };
    EXPECT_EQ(ids(1), (std::vector<TwObject*>{root.get(), a, a1, b}));
    EXPECT_EQ(ids(0), (std::vector<TwObject*>{root.get(), a, b, a1}));
    EXPECT_EQ(ids(3), (std::vector<TwObject*>{root.get(), b, a, a1}));
    EXPECT_TRUE(root->ContainsObject(a1));
    EXPECT_FALSE(a->ContainsObject(b));
    // Direct children alone count: a and b, not a1.
    EXPECT_EQ(root->CollectChildReferences()->GetCount(), 2);
}

TEST_F(TreeTest, LoadBracketsAndStampLocksKeepTheirInvariants)
{
    TwObjectTable::Instance().BeginLoad();
    EXPECT_TRUE(TwObjectTable::Instance().IsLoading());
    TwObjectTable::Instance().EndLoad();
    EXPECT_THROW(TwObjectTable::Instance().EndLoad(), EAssertionFailed);
    TwTimeStamp stamp(nullptr);
    try
    {
        stamp.Unlock();
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "TwTimeStamp invariant: fLockCount >= 0");
    }
    stamp.Lock();
    stamp.Lock();
    // Counts locked stamps, not locks: two Lock() calls on one stamp give 1.
    EXPECT_EQ(TwLockedTimeStamps::Instance().Count(), 1);
    TwLockedTimeStamps::Instance().UnlockAll();
    EXPECT_EQ(TwLockedTimeStamps::Instance().Count(), 0);
}

TEST_F(TreeTest, StampingASubtreeMergesTheNewestModificationUpwards)
{
    auto model = wCreate<TModel>();
    model->SetDocument(&Document);
    TTestObject* parent = Child(*model);
    TTestObject* child = Child(*parent);
    model->SetTimeStamp(46100);
    EXPECT_EQ(parent->GetTimeStamp().State(), TwTimeStamp::tsStamped);
    child->Touch();
    EXPECT_TRUE(parent->GetTimeStamp().IsTouched());
    Clock = 46200;
    // The clock and the argument differ, so the 46300 expected below shows that the given time is
    // used and not the clock's 46200.
    model->SetTimeStamp(46300);
    EXPECT_EQ(child->GetTimeStamp().ModificationTime(), 46300);
    EXPECT_EQ(parent->GetTimeStamp().ModificationTime(), 46300);
    model->SetDocument(nullptr);
}

TEST_F(TreeTest, MovingNeedsACommandStackAndNeverGoesBelowItself)
{
    auto model = wCreate<TModel>();
    model->SetDocument(&Document);
    TTestObject* a = Child(*model);
    TTestObject* b = Child(*model);
    TTestObject* a1 = Child(*a);
    a1->MoveTo(b);
    EXPECT_EQ(a1->Holder(), &b->GetChildren());
    EXPECT_EQ(a1->GetOwner(), b);
    EXPECT_EQ(a1->GetState(), osInModel);
    EXPECT_EQ(Document.Stack.Migrations, 1);
    EXPECT_EQ(Document.Stack.MigrationsEnded, 1);
    // a1 now hangs below b, so a may go under it. The next call would put b under its own child a1
    // and is refused, which is the one error counted.
    a->MoveTo(a1);
    b->MoveTo(a1);
    EXPECT_EQ(b->GetOwner(), model.get()) << "an object never moves below itself";
    EXPECT_EQ(wRoot::ErrorCount(), 1);
    Document.WithStack = false;
    a1->MoveTo(a);
    EXPECT_EQ(a1->GetOwner(), b) << "without a command stack nothing moves";
    model->SetDocument(nullptr);
}

TEST_F(TreeTest, ReferenceListReadSkipsForeignIdsAndSubscribesTheObserver)
{
    Bytes b;
    b.ClassBlock(1, 2, 1, 0, "TestObj");
    b.ClassBlock(2, 1, 1, 0, "GEO_LEVEL");
    b.ClassBlock(3, 2, 1, 0, "TestObj");
    auto reader = Read(b);
    // Declared before the list and the observer, so the objects are destroyed after both.
    std::vector<std::unique_ptr<TObject>> owned;
    std::vector<TObject*> created = reader->CreatedObjects();
    for (TObject* o : created)
        owned.emplace_back(o);
    TspRefBlock block(9, 0x10000000, 1);
    for (TObject* o : created)
        block.Ids.Append(TspRefManager::Instance().GetId(o));
    TwReferenceList list;
    TMessageLog observer;
    EXPECT_FALSE(list.ReadFromBlock(block, &observer));
    // Three ids went in and the level is left out. The count is asserted because GetObject(1)
    // below needs a second entry.
    ASSERT_EQ(list.GetCount(), 2);
    list.GetObject(1)->Notify(wmChanged);
    EXPECT_EQ(observer.CodesOf(list.GetObject(1)), std::vector<uint32_t>{wmChanged});
    // the level is no managed object; it leaves the registry before it goes
    TspRefManager::Instance().Unregister(created[1]);
}

// The levels below an object, walked without recursion.
int TreeHeight(const TwObject* root)
{
    int height = 0;
    std::vector<std::pair<const TwObject*, int>> open{{root, 0}};
    while (!open.empty())
    {
        // Copies the pair: a reference into the vector would dangle after pop_back().
        auto [o, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        if (const TwObjectList* children = o->ChildrenIfAny())
            for (const TwObject* c : children->Items())
                open.emplace_back(c, level + 1);
    }
    return height;
}

// A hostile file nests 30,000 objects, each in the child list of the one
// before: reading it must neither hang (every adoption walked the chain) nor
// overflow the stack (freeing and walking recursed along it). The chain is
// cut at the depth bound, whatever order the file lists the links in.
TEST_F(TreeTest, ThirtyThousandDeepChainIsCutAtTheDepthBound)
{
    constexpr uint32_t n = 30000;
    for (bool topDown : {true, false})
    {
        wRoot::ResetErrors();
        Bytes b;
        for (uint32_t id = 1; id <= n; ++id)
            b.ClassBlock(id, 2, 1, 0, "TestObj");
        for (uint32_t i = 0; i + 1 < n; ++i)
        {
            // Parents run from 1 up to 29999 or from 29999 down to 1, so the chain grows at its
            // lower end or at its top.
            const uint32_t parent = topDown ? 1 + i : n - 1 - i;
            b.RefBlock(parent, kwObjTag, 1, 1, 0, kwChildrenKind, {parent + 1});
        }
        b.RootList({1});
        auto reader = Read(b);
        std::vector<std::unique_ptr<TObject>> roots;
        int deepest = 0;
        size_t objects = 0;
        for (TObject* o : reader->CreatedObjects())
        {
            auto* w = dynamic_cast<TwObject*>(o);
            ASSERT_NE(w, nullptr);
            ++objects;
            // An object with a holder is freed by the tree it hangs in; owning it here too would
            // free it twice.
            if (w->Holder())
                continue;
            deepest = std::max(deepest, TreeHeight(w));
            // every object of a tree finds its root, and the root is the tree's
            EXPECT_EQ(w->GetRoot(), w);
            roots.emplace_back(o);
        }
        EXPECT_EQ(objects, n);
        EXPECT_EQ(deepest, kwMaxTreeDepth) << "cut at the bound, not dropped: " << topDown;
        EXPECT_GT(wRoot::ErrorCount(), 0);
        EXPECT_NE(wRoot::LastError().find("deeper than"), std::string::npos) << wRoot::LastError();
        while (!roots.empty())
            roots.pop_back();
    }
}

// Asking every object of a tree for its root costs one walk in all; moving a
// branch makes every object ask again.
TEST_F(TreeTest, RootsAreCachedUntilAnOwnerChanges)
{
    auto model = wCreate<TModel>();
    auto loose = wCreate<TTestObject>();
    TTestObject* a = Child(*model);
    TTestObject* a1 = Child(*a);
    TTestObject* a11 = Child(*a1);
    EXPECT_EQ(a11->GetRoot(), model.get());
    EXPECT_EQ(a1->GetRoot(), model.get());
    a->GetChildren().Extract(a1);
    // Only the owner is set; a1 enters no child list of loose, so loose will not free it. a11
    // keeps its own owner, yet its cached root has to follow the change above it.
    a1->SetOwner(loose.get());
    EXPECT_EQ(a11->GetRoot(), loose.get()) << "a stale root after the owner changed";
    EXPECT_EQ(a->GetRoot(), model.get());
    a1->SetOwner(nullptr);
    EXPECT_EQ(a11->GetRoot(), a1);
    // a1 has been in no child list since Extract(), so the test has to free it.
    std::unique_ptr<TwObject> extracted(a1);
}

} // namespace sy::test
