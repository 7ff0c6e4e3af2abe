#include "wTestSupport.h"

#include "Persistence/spBlocks.h"
#include "Utils/utlAssert.h"

namespace sy::test
{

class TreeTest : public TRootFixture
{
protected:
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
    ASSERT_EQ(list.GetCount(), 2);
    list.GetObject(1)->Notify(wmChanged);
    EXPECT_EQ(observer.CodesOf(list.GetObject(1)), std::vector<uint32_t>{wmChanged});
    // the level is no managed object; it leaves the registry before it goes
    TspRefManager::Instance().Unregister(created[1]);
}

} // namespace sy::test
