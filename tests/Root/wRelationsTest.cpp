/*
 * Exercises relations attached to an object: their order by priority, the replacement of a
 * relation of the same class, builders that equip new objects, and loading from stored blocks.
 * TRel yields a distinct relation class per number, which lets the tests separate replacement by
 * class from sorting by priority. Relations arrive along three paths: added by hand, made by a
 * registered builder during creation or cloning, or read from a block stream.
 */
#include "wTestSupport.h"

#include "Persistence/spBlocks.h"

namespace sy::test
{

namespace
{
// Shared by all TRel instantiations, so a test must reset it right before the step it measures.
int gFreed = 0;

template <int N> class TRel : public TwRelation
{
    SY_CLASS(TRel, TwRelation)
public:
    explicit TRel(TwObject* owner = nullptr, int32_t priority = 0, std::string name = {})
        : TwRelation(owner, priority, std::move(name))
    {
    }
    ~TRel() override { ++gFreed; }
    void Notify(TMessage*) override {}
};

template <int N> class TRelBuilder : public TwRelationBuilder
{
public:
    TRelBuilder(int32_t priority) : TwRelationBuilder(TTestObject::StaticClass()), fPriority(priority) {}
    std::unique_ptr<TwRelation> CreateRelation(TwObject* object) override
    {
        return std::make_unique<TRel<N>>(object, fPriority, "built");
    }

private:
    int32_t fPriority;
};

class TRelReader : public TwRelationReader
{
    SY_CLASS(TRelReader, TwRelationReader)
public:
    TRelReader() : TwRelationReader(TRel<1>::StaticClass(), "TestRel", 1, 0)
    {
        // The relation starts without owner, with priority 0 and an empty name; the stored data
        // and owner reference fill these in afterwards.
        SetFactory([] { return std::make_unique<TRel<1>>(); });
    }
};
} // namespace

class RelationTest : public TRootFixture
{
};

TEST_F(RelationTest, RelationsStayInPriorityOrderEqualOnesInArrivalOrder)
{
    auto o = wCreate<TTestObject>();
    auto* a = new TRel<1>(o.get(), 20, "a");
    auto* b = new TRel<2>(o.get(), 10, "b");
    auto* c = new TRel<3>(o.get(), 20, "c");
    for (TwRelation* r : std::vector<TwRelation*>{a, b, c})
        o->GetRelations().Add(r);
    ASSERT_EQ(o->GetRelationCount(), 3);
    EXPECT_EQ(o->GetRelations().GetItem(0), b);
    EXPECT_EQ(o->GetRelations().GetItem(1), a);
    EXPECT_EQ(o->GetRelations().GetItem(2), c);
    EXPECT_EQ(o->GetRelations().FindByName("c"), c);
    // The Add below displaces the relation a, which has the same class TRel<1>, so the pointer a
    // dangles from then on. c shares a's old priority of 20 but is of another class and stays.
    gFreed = 0;
    o->GetRelations().Add(new TRel<1>(o.get(), 5, "a2"));
    EXPECT_EQ(gFreed, 1) << "the relation of the same class is freed";
    EXPECT_EQ(o->GetRelations().GetItem(0)->GetName(), "a2");
    EXPECT_EQ(o->GetRelationCount(), 3);
}

TEST_F(RelationTest, BuildersOfTheExactClassEquipEveryNewObject)
{
    TwRelationBuilders::Instance().Add(std::make_unique<TRelBuilder<1>>(30));
    TwRelationBuilders::Instance().Add(std::make_unique<TRelBuilder<2>>(10));
    auto o = wCreate<TTestObject>();
    ASSERT_EQ(o->GetRelationCount(), 2);
    // Priority 10 sorts before 30, so the second builder's relation comes first although it was
    // registered last.
    EXPECT_EQ(&o->GetRelations().GetItem(0)->ClassType(), &TRel<2>::StaticClass());
    // a clone is made through the same factory
    std::unique_ptr<TwObject> copy = o->Clone(nullptr);
    EXPECT_EQ(copy->GetRelationCount(), 2);
    // other classes get nothing
    auto model = wCreate<TModel>();
    EXPECT_EQ(model->GetRelationCount(), 0);
}

TEST_F(RelationTest, StoredRelationReplacesTheBuiltOne)
{
    TwRelationBuilders::Instance().Add(std::make_unique<TRelBuilder<1>>(30));
    Hierarchy.RegisterReader(std::make_unique<TRelReader>());
    Bytes b;
    b.ClassBlock(1, 2, 1, 0, "SYModel");
    b.ClassBlock(2, 2, 1, 0, "TestObj");
    b.ClassBlock(3, 2, 1, 0, "TestRel");
    b.RefBlock(1, kwObjTag, 1, 1, 0, kwChildrenKind, {2});
    b.DataBlock(3, kwRelationTag, 1, 1, 0, Bytes().Str("stored").I32(12));
    // The link runs from the relation to its owner: 3 names object 2, while no block of object 2
    // lists the relation.
    b.RefBlock(3, kwRelationTag, 1, 1, 0, kwRelationOwnerKind, {2});
    auto reader = Read(b);
    TModel* model = nullptr;
    for (TObject* x : reader->CreatedObjects())
        if (auto* m = dynamic_cast<TModel*>(x))
            model = m;
    std::unique_ptr<TModel> owned(model);
    ASSERT_TRUE(model);
    TwObject* o = model->GetChildren().GetItem(0);
    // The builder's relation and the stored one are both TRel<1>, so one of them has to go; name
    // "stored" and priority 12 instead of 30 show which one stayed.
    ASSERT_EQ(o->GetRelationCount(), 1);
    EXPECT_EQ(o->GetRelations().GetItem(0)->GetName(), "stored");
    EXPECT_EQ(o->GetRelations().GetItem(0)->GetPriority(), 12);
}

TEST_F(RelationTest, RelationReaderRefusesOtherBlocks)
{
    TRel<1> relation;
    TwRelationReader reader;
    auto wrongTag = std::make_unique<TspDataBlock>(1, 0x10000001, 1);
    EXPECT_FALSE(reader.ReadData(*wrongTag, &relation));
    auto truncated = std::make_unique<TspDataBlock>(1, kwRelationTag, 1);
    Bytes name = Bytes().Str("n");
    truncated->WritableData().WriteBuffer(name.v.data(), static_cast<int64_t>(name.v.size()));
    // Moves back to the start, so that the reader finds the name and then runs out of data where
    // the priority should follow.
    truncated->Rewind();
    EXPECT_FALSE(reader.ReadData(*truncated, &relation)) << "the priority is missing";
    TspRefBlock wrongKind(1, kwRelationTag, 1);
    wrongKind.Kind = 0x20000000;
    EXPECT_FALSE(reader.ReadReferences(wrongKind, &relation));
}

} // namespace sy::test
