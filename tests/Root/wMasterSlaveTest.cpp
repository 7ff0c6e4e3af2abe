/*
 * Tests how slaves share a master, using an axis class whose destructor counts every freed axis. A
 * new slave starts with a private master of its own, so giving it a shared one frees an axis and
 * raises the count. The tests read that count to tell owned from shared masters, first for slaves
 * made in memory, then for slaves read from blocks. The last test checks that a registered handler
 * takes the place of insertion and deletion.
 */
#include "wTestSupport.h"

#include "Root/wMasterSlave.h"

namespace sy::test
{

namespace
{
// Shared by all tests here, so SetUp sets it back to 0. Private masters count too, even where a
// test never names them.
int gAxesFreed = 0;

class TAxisRef;

class TAxis : public TwMasterObject
{
    SY_CLASS(TAxis, TwMasterObject)
public:
    ~TAxis() override { ++gAxesFreed; }
    std::unique_ptr<TwObject> CreateSlave() override;
    // Takes the name from another axis and ignores a source of any other class, null included.
    void AssignFrom(TwObject* source) override
    {
        if (auto* a = dynamic_cast<TAxis*>(source))
            Name = a->Name;
    }
    std::string Name;
};

class TAxisRef : public TwVisualSlaveObject
{
    SY_CLASS(TAxisRef, TwVisualSlaveObject)
public:
    // Supplies the private master a new slave owns until SetMaster gives it another.
    std::unique_ptr<TwMasterObject> CreateMaster() override { return wCreate<TAxis>(); }
};

// The slave kind without a visual level. Its reader sits one level lower than that of the visual
// slave, as the blocks below show.
class TPlainSlave : public TwSlaveObject
{
    SY_CLASS(TPlainSlave, TwSlaveObject)
public:
    std::unique_ptr<TwMasterObject> CreateMaster() override { return wCreate<TAxis>(); }
};

// Defined down here because it needs the complete slave class. SetMaster frees the new slave's
// private axis, so each call adds 1 to gAxesFreed.
std::unique_ptr<TwObject> TAxis::CreateSlave()
{
    auto ref = wCreate<TAxisRef>();
    ref->SetMaster(this);
    return ref;
}

class TAxisReader : public TwMasterObjectReader
{
    SY_CLASS(TAxisReader, TwMasterObjectReader)
public:
    TAxisReader() : TwMasterObjectReader(TAxis::StaticClass(), "TestAxis", 1, 0) {}
};
class TAxisRefReader : public TwVisualSlaveReader
{
    SY_CLASS(TAxisRefReader, TwVisualSlaveReader)
public:
    TAxisRefReader() : TwVisualSlaveReader(TAxisRef::StaticClass(), "TestAxisRef", 1, 0) {}
};
class TPlainSlaveReader : public TwSlaveObjectReader
{
    SY_CLASS(TPlainSlaveReader, TwSlaveObjectReader)
public:
    TPlainSlaveReader() : TwSlaveObjectReader(TPlainSlave::StaticClass(), "TestSlave", 1, 0) {}
};
} // namespace

class MasterSlaveTest : public TRootFixture
{
protected:
    void SetUp() override
    {
        TRootFixture::SetUp();
        TwClassFactories::Register<TAxis>();
        TwClassFactories::Register<TAxisRef>();
        TwClassFactories::Register<TPlainSlave>();
        Hierarchy.RegisterReader(std::make_unique<TAxisReader>());
        Hierarchy.RegisterReader(std::make_unique<TAxisRefReader>());
        Hierarchy.RegisterReader(std::make_unique<TPlainSlaveReader>());
        gAxesFreed = 0;
    }
    TFakeDocument Document;
};

TEST_F(MasterSlaveTest, ABracketOnOneSlaveBracketsTheMasterAndEverySlave)
{
    auto model = wCreate<TModel>();
    model->SetDocument(&Document);
    auto axis = wCreate<TAxis>();
    TAxis* a = axis.get();
    model->GetChildren().Add(axis.release());
    auto r1 = a->CreateSlave();
    auto r2 = a->CreateSlave();
    // Borrowed pointers, taken before the model becomes the owner of both references.
    TwObject* one = r1.get();
    TwObject* two = r2.get();
    model->GetChildren().Add(r1.release());
    model->GetChildren().Add(r2.release());
    EXPECT_EQ(gAxesFreed, 2) << "the private masters of the two references";
    ASSERT_EQ(a->GetSlaveCount(), 2);
    Document.Log.Entries.clear();
    // The call on one slave climbs to the master and from there reaches the other slave, so each
    // holds exactly one lock.
    one->BeginChange(0);
    EXPECT_EQ(a->ChangeLockCount(), 1);
    EXPECT_EQ(two->ChangeLockCount(), 1);
    one->EndChange();
    EXPECT_EQ(Document.Log.CodesOf(a), std::vector<uint32_t>{wmChanged});
    EXPECT_EQ(Document.Log.CodesOf(two), (std::vector<uint32_t>{wmChanged, wmChanged, wmRedraw}));
    EXPECT_FALSE(static_cast<TAxisRef*>(one)->OwnsMaster());
    model->SetDocument(nullptr);
}

TEST_F(MasterSlaveTest, ASlaveFreesOnlyTheMasterItOwns)
{
    {
        auto ref = wCreate<TAxisRef>();
        EXPECT_TRUE(ref->OwnsMaster());
        EXPECT_TRUE(ref->HasMaster());
    }
    EXPECT_EQ(gAxesFreed, 1);
    {
        auto ref = wCreate<TAxisRef>();
        // The unique_ptr must afterwards let go without touching the object, or it would be freed
        // a second time.
        ref->Delete(); // outside the model: freed at once, with its master
        ref.release();
    }
    EXPECT_EQ(gAxesFreed, 2);
    auto shared = wCreate<TAxis>();
    {
        // Here the private axis goes as soon as the shared one is set. Freeing the slave then
        // leaves the shared axis alone, so the count rises by one, from 2 to 3.
        auto ref = wCreate<TAxisRef>();
        ref->SetMaster(shared.get());
    }
    EXPECT_EQ(gAxesFreed, 3) << "only the private one";
    EXPECT_EQ(shared->GetSlaveCount(), 0) << "a freed slave leaves its master's list";
}

// Regression: the visual slave's reader freed the current master even when it
// was shared, and the plain slave's reader leaked its private master.
TEST_F(MasterSlaveTest, ReadMastersReplaceOnlyPrivateOnes)
{
    Bytes b;
    // levels: "wObj" 1, "wVis" 2, masters and plain slaves 2, visual slaves 3
    b.ClassBlock(1, 3, 1, 0, "TestAxis");
    // No block refers to this second axis; it serves as the other master further down.
    b.ClassBlock(2, 3, 1, 0, "TestAxis");
    b.ClassBlock(3, 4, 1, 0, "TestAxisRef");
    b.ClassBlock(4, 3, 1, 0, "TestSlave");
    b.ClassBlock(5, 2, 1, 0, "TestObj");
    // The master reference stands at the slave's own base level: 3 for the visual slave, 2 for the
    // plain one in the next block.
    b.RefBlock(3, kwObjTag, 3, 1, 0, kMasterKind, {1});
    b.RefBlock(4, kwObjTag, 2, 1, 0, kMasterKind, {1});
    // Id 5 is a plain object placed between the two slaves, so the reader must skip it and still
    // go on to 4.
    b.RefBlock(1, kwObjTag, 2, 1, 0, kSlavesKind, {3, 5, 4});
    auto reader = Read(b);
    EXPECT_EQ(gAxesFreed, 2) << "both private masters";
    std::vector<std::unique_ptr<TwObject>> objects;
    TAxis* first = nullptr;
    TAxisRef* ref = nullptr;
    TPlainSlave* plain = nullptr;
    for (TObject* o : reader->CreatedObjects())
    {
        // Both axes match this cast; the check on first keeps the one with id 1.
        if (auto* a = dynamic_cast<TAxis*>(o); a && !first)
            first = a;
        if (auto* r = dynamic_cast<TAxisRef*>(o))
            ref = r;
        if (auto* p = dynamic_cast<TPlainSlave*>(o))
            plain = p;
        // Takes over every object in creation order. The indices used below rely on it: 1 is the
        // second axis, 2 the visual slave, 3 the plain one.
        objects.emplace_back(static_cast<TwObject*>(o));
    }
    ASSERT_TRUE(first && ref && plain);
    EXPECT_EQ(ref->GetMaster(), first);
    EXPECT_EQ(plain->GetMaster(), first);
    EXPECT_FALSE(ref->OwnsMaster());
    EXPECT_FALSE(plain->OwnsMaster());
    EXPECT_EQ(first->GetSlaveCount(), 2) << "the id that is no slave is skipped";

    // a second master for the visual slave leaves the shared first one alone
    TAxis* second = dynamic_cast<TAxis*>(objects[1].get());
    ASSERT_TRUE(second);
    // Moves the slave from one list to the other: the first axis goes from 2 slaves to 1, the
    // second from 0 to 1, and no axis is freed.
    ref->SetMaster(second);
    EXPECT_EQ(gAxesFreed, 2);
    EXPECT_EQ(first->GetSlaveCount(), 1);
    EXPECT_EQ(second->GetSlaveCount(), 1);
    // free the slaves before the masters
    objects[2].reset();
    // Both lists are empty now, so the vector can free the axes in whatever order it likes.
    objects[3].reset();
}

TEST_F(MasterSlaveTest, HandlersTakeOverInsertionAndDeletion)
{
    // Registered for the visual slave's class. It just counts the calls and does nothing to the
    // objects.
    class THandler : public TwObjectTransaction
    {
    public:
        THandler(int& inserts, int& deletes)
            : TwObjectTransaction(TAxisRef::StaticClass()), fInserts(inserts), fDeletes(deletes)
        {
        }
        void Insert(TwObject*, TwObject*) override { ++fInserts; }
        void Delete(TwObject*) override { ++fDeletes; }

    private:
        int& fInserts;
        int& fDeletes;
    };
    int inserts = 0, deletes = 0;
    TwMasterSlaveTransaction::Instance().AddObjectHandler(std::make_unique<THandler>(inserts, deletes));
    auto ref = wCreate<TAxisRef>();
    ref->InsertInto(nullptr);
    // The handler does not free anything, so the slave is still alive and can be asked for its
    // master below.
    ref->Delete();
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(ref->OwnsMaster());
}

} // namespace sy::test
