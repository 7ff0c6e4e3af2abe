#include "clcTestSupport.h"

#include "Calculation/cmbRelations.h"
#include "Calculation/cmbWallCombinations.h"
#include "Model/modFloor.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{

constexpr uint32_t kRelation = 0x7F000050;

class CombinationRelations : public SystemCalculationTest
{
protected:
    static TcmbRelation* RelationOf(TwObject& object)
    {
        TwRelationList& list = object.GetRelations();
        for (int i = 0; i < list.GetCount(); ++i)
            if (auto* r = dynamic_cast<TcmbRelation*>(list.GetItem(i)))
                return r;
        return nullptr;
    }
    // The relation record: its base level (name, priority) and its own.
    static Bytes Record(uint32_t id, const Bytes& own)
    {
        Bytes b;
        b.ClassBlock(id, 2, 1, 0, "CMB_RELATION");
        b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().Str("CMB_RELATION").I32(100));
        b.DataBlock(id, 0x10000000, 2, 1, 0, own);
        return b;
    }
};

} // namespace

// Every floor gets its relation; rebuilding lists the valid combinations
// once, whatever the number of rebuilds, and drops the dead references of
// the others.
TEST_F(CombinationRelations, FloorsCollectTheirValidCombinations)
{
    auto floor = wCreate<TFloor>();
    TcmbRelation* relation = RelationOf(*floor);
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->GetName(), "CMB_RELATION");
    EXPECT_EQ(relation->GetPriority(), 100);
    EXPECT_TRUE(relation->IsPersistent());
    EXPECT_FALSE(relation->HasValue);
    relation->Rebuild();
    EXPECT_EQ(relation->Combinations().GetCount(), 0);

    auto w1 = wCreate<TWall>();
    auto w2 = wCreate<TWall>();
    auto gone = wCreate<TWall>();
    auto valid = wCreate<TcmbWallCombination>();
    valid->Walls().Add(w1.get());
    valid->Walls().Add(w2.get());
    auto dead = wCreate<TcmbWallCombination>();
    dead->Walls().Add(gone.get());
    gone.reset();
    TcmbWallCombination* v = valid.get();
    TcmbWallCombination* d = dead.get();
    floor->GetChildren().Add(valid.release());
    floor->GetChildren().Add(dead.release());
    relation->Rebuild();
    relation->Rebuild();
    ASSERT_EQ(relation->Combinations().GetCount(), 1);
    EXPECT_EQ(relation->Combinations().GetObject(0), v);
    EXPECT_EQ(d->GetCount(), 0);
}

// "CMB_RELATION" from bytes made by hand: a flag that is off leaves the
// value at 0 although a double follows; the writer writes both always.
TEST_F(CombinationRelations, Record)
{
    struct Case
    {
        const char* What;
        Bytes Own;
        bool HasValue;
        double Value;
    } cases[] = {
        {"off", Bytes().U8(0).F64(7), false, 0},
        {"on", Bytes().U8(1).F64(2.5), true, 2.5},
        {"on without value", Bytes().U8(1), true, 0},
        {"on, not a number", Bytes().U8(1).F64(std::numeric_limits<double>::quiet_NaN()), true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        Bytes b = Record(kRelation, c.Own);
        b.RootList({kRelation});
        auto read = Read(b);
        auto* relation = read.First<TcmbRelation>();
        ASSERT_TRUE(relation);
        EXPECT_EQ(relation->HasValue, c.HasValue);
        EXPECT_EQ(relation->Value, c.Value);
        EXPECT_EQ(relation->Combinations().GetCount(), 0);
    }

    TcmbRelation relation(nullptr);
    relation.Value = 4.25;
    const std::vector<uint8_t> written = Written({&relation});
    Bytes expected = Record(IdOf(&relation), Bytes().U8(0).F64(4.25));
    EXPECT_TRUE(std::search(written.begin(), written.end(), expected.v.begin(), expected.v.end()) != written.end());
}

// A relation read with its owner replaces the one the floor was made with
// and belongs to the floor alone: the read leaves it to the floor's list
// (freeing it as well was a double free).
TEST_F(CombinationRelations, ARelationReadWithItsFloor)
{
    auto original = wCreate<TFloor>();
    Bytes b;
    b.v = Written({original.get()});
    const uint32_t floorId = IdOf(original.get());
    b.Append(Record(kRelation, Bytes().U8(1).F64(1.5)));
    b.RefBlock(kRelation, 0x10000000, 1, 1, 0, 0x20000011, {floorId});
    b.RootList({floorId});
    auto read = Read(b);
    auto* floor = read.First<TFloor>();
    ASSERT_TRUE(floor);
    EXPECT_EQ(read.First<TcmbRelation>(), nullptr); // not among what the caller frees
    TcmbRelation* relation = RelationOf(*floor);
    ASSERT_TRUE(relation);
    EXPECT_TRUE(relation->HasValue);
    EXPECT_EQ(relation->Value, 1.5);
    int count = 0;
    for (int i = 0; i < floor->GetRelations().GetCount(); ++i)
        count += dynamic_cast<TcmbRelation*>(floor->GetRelations().GetItem(i)) != nullptr ? 1 : 0;
    EXPECT_EQ(count, 1);
}
