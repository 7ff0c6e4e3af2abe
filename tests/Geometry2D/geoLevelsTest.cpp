/*
 * Checks levels whose height is their own offset plus the height of the level they refer to, up a
 * chain of objects. References go through TspRefManager, where the test objects register on
 * construction and unregister on destruction, so that a level can tell a live reference from a
 * freed one. The first tests cover the direct walk up the chain and changes to a level, the next
 * ones its stored record, written and read through filers. The last test runs TgeoLevelHeights
 * beside the direct walk and demands equal heights after every change.
 */
#include "Geometry2D/geoLevels.h"

#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <map>
#include <new>
#include <tuple>

namespace sy
{
namespace
{

// A model object that carries a level, registered like the model's objects.
class TBearer : public TObject, public IgeoLevelBearing
{
    SY_CLASS(TBearer, TObject)
public:
    // The reference goes straight to the level; a null one makes this object the top of its chain.
    explicit TBearer(TObject* reference = nullptr) : Level(reference)
    {
        TspRefManager::Instance().Register(this);
    }
    // The destructor body runs before the members are destroyed, so the object is unregistered
    // while its Level still exists.
    ~TBearer() override { TspRefManager::Instance().Unregister(this); }
    TgeoLevel* GetLevel() override { return &Level; }
    TgeoLevel Level;
};

// A plain registered object without a level.
class TPlain : public TObject
{
    SY_CLASS(TPlain, TObject)
public:
    TPlain() { TspRefManager::Instance().Register(this); }
    ~TPlain() override { TspRefManager::Instance().Unregister(this); }
};

// A wall on a floor on a site: 100 + 3 + 0.5.
struct TBearerChain
{
    TBearerChain()
    {
        site.Level.SetOffset(100);
        floor.Level.SetOffset(3.0);
        wall.Level.SetOffset(0.5);
    }
    // The declaration order matters: each later member takes the address of the one before it.
    // Destruction runs in reverse, so the wall goes before the floor and the floor before the
    // site.
    TBearer site;
    TBearer floor{&site};
    TBearer wall{&floor};
};

TEST(geoLevel, HeightsSumAlongTheChain)
{
    TBearerChain chain;
    TBearer &floor = chain.floor, &wall = chain.wall;
    EXPECT_DOUBLE_EQ(wall.Level.GetAbsoluteHeight(), 103.5);
    // Both conversions measure from the wall's own height, its offset included: 104 - 103.5 = 0.5
    // and 1 + 103.5 = 104.5.
    EXPECT_DOUBLE_EQ(wall.Level.ToRelative(104), 0.5);
    EXPECT_DOUBLE_EQ(wall.Level.ToAbsolute(1), 104.5);
    EXPECT_EQ(wall.Level.GetReferenceLevel(), &floor.Level);

    // Just the wall's offset absorbs the change: 110 less the floor's 103 gives 7.
    wall.Level.SetAbsoluteHeight(110);
    EXPECT_DOUBLE_EQ(wall.Level.GetOffset(), 7);

    TgeoLevel alone;
    alone.SetAbsoluteHeight(2.5);
    EXPECT_DOUBLE_EQ(alone.GetOffset(), 2.5);
    EXPECT_EQ(alone.GetReferenceLevel(), nullptr);
}

TEST(geoLevel, UnsuitableOrDeadReferencesCountAsNone)
{
    TPlain plain;
    // The object is registered and alive but does not implement IgeoLevelBearing, so it adds no
    // height.
    TgeoLevel onPlain(&plain);
    onPlain.SetOffset(4);
    EXPECT_EQ(onPlain.GetReferenceLevel(), nullptr);
    EXPECT_DOUBLE_EQ(onPlain.GetAbsoluteHeight(), 4);

    TgeoLevel level;
    level.SetOffset(1);
    {
        // The inner scope ends the life of the base while the level still refers to it.
        TBearer base;
        base.Level.SetOffset(10);
        level.SetReference(&base);
        EXPECT_DOUBLE_EQ(level.GetAbsoluteHeight(), 11);
    }
    // The reference was freed (and unregistered): the offset counts alone.
    EXPECT_DOUBLE_EQ(level.GetAbsoluteHeight(), 1);
    // A new object in the freed place is not taken for the old reference.
    TBearer successor;
    // If the successor lies at the old address, a comparison by address alone would yield 51 here
    // instead of 1.
    successor.Level.SetOffset(50);
    EXPECT_DOUBLE_EQ(level.GetAbsoluteHeight(), 1);
}

TEST(geoLevel, ChangeHandlerOnlyBeyondTolerance)
{
    TgeoLevel level;
    int calls = 0;
    level.OnChange = [&] { ++calls; };
    // A change within tolerance is dropped altogether: the handler stays silent and the old offset
    // of 0 remains.
    level.SetOffset(1e-7);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(level.GetOffset(), 0);
    level.SetOffset(1e-3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(level.GetOffset(), 1e-3);
}

TEST(geoLevel, SetReferenceKeepsHeightOnlyWhenAsked)
{
    TBearer a, b;
    a.Level.SetOffset(10);
    b.Level.SetOffset(4);
    TgeoLevel level(&a);
    level.SetOffset(1);

    // The flag works for one call. The height 10 + 1 = 11 is kept over the new base of 4, so the
    // offset becomes 7, and SetReference then clears the flag.
    level.KeepHeight = true;
    level.SetReference(&b);
    EXPECT_FALSE(level.KeepHeight);
    EXPECT_DOUBLE_EQ(level.GetAbsoluteHeight(), 11);
    EXPECT_DOUBLE_EQ(level.GetOffset(), 7);

    level.SetReference(&a); // flag cleared: the offset stays
    EXPECT_DOUBLE_EQ(level.GetOffset(), 7);
    EXPECT_DOUBLE_EQ(level.GetAbsoluteHeight(), 17);
}

TEST(geoLevel, AssignEqualityAndRelocation)
{
    TBearer a, b;
    TgeoLevel l1(&a), l2;
    l1.SetOffset(2);
    // Assign takes over the reference as well as the offset, which the relocation below depends
    // on.
    l2.Assign(l1);
    EXPECT_TRUE(l2.IsEqual(l1, 1e-6));
    l2.SetOffset(2.1);
    EXPECT_FALSE(l2.IsEqual(l1, 1e-3));

    TspRelocationTable table;
    // Relocate swaps a reference that has an entry in the table, here a for b. One without an
    // entry stays as it is.
    table.AddObjectMapping(&a, &b);
    l2.Relocate(table);
    EXPECT_EQ(l2.GetReference(), &b);
    TgeoLevel unmapped(&b);
    unmapped.Relocate(table);
    EXPECT_EQ(unmapped.GetReference(), &b);
}

// Records what the writer of a level emits.
class TLevelBlockWriter : public TspBlockWriter
{
public:
    // References and doubles are collected apart, because the record uses the same tag for both.
    std::vector<std::tuple<uint32_t, uint32_t, TspId>> References;
    test::TRecordingWriter Fields;
    void WriteReference(uint32_t tag, uint32_t kind, TspId id) override
    {
        References.emplace_back(tag, kind, id);
    }
    void WriteDouble(uint32_t tag, double value, int32_t x) override { Fields.WriteDouble(tag, value, x); }
};

TEST(geoLevel, RecordGeoLevel)
{
    TspFilerHierarchy hierarchy;
    RegisterGeoLevelFilers(hierarchy);

    TBearer floor;
    TgeoLevel level(&floor);
    level.SetOffset(0.75);

    // Writers are looked up by the object, readers further down by the signature and version of a
    // class block. Both need the filers to be registered in the hierarchy first.
    TspObjectWriter* writer = hierarchy.FindWriterFor(&level);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->Signature(), "GEO_LEVEL");
    EXPECT_EQ(writer->Major(), 1);
    EXPECT_EQ(writer->Minor(), 0);
    TLevelBlockWriter out;
    // The output must be set before Write, which sends its fields and references there.
    writer->BlockWriter = &out;
    writer->Write(&level);
    EXPECT_EQ(out.Fields.Data, test::TBytes().Dbl(0.75).Data);
    EXPECT_EQ(out.Fields.Tags, (std::vector<uint32_t>{0x10000000}));
    EXPECT_EQ(out.Fields.Xs, (std::vector<int32_t>{15}));
    ASSERT_EQ(out.References.size(), 1u);
    // The reference is stored as the id that TspRefManager gave the floor, not as an address.
    EXPECT_EQ(out.References[0],
              std::make_tuple(0x10000000u, 0x20000014u, TspRefManager::Instance().GetId(&floor)));

    TspClassBlock classBlock(1, 0, 1);
    classBlock.Signature = "GEO_LEVEL";
    classBlock.SetVersion(1, 0);
    TspObjectReader* reader = hierarchy.FindReaderForClassBlock(classBlock);
    ASSERT_NE(reader, nullptr);
    // The returned pointer owns the instance; read is just a typed view of it and must not outlive
    // it.
    std::unique_ptr<TObject> created = reader->CreateInstance(classBlock);
    auto* read = dynamic_cast<TgeoLevel*>(created.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(TspRefManager::Instance().IsRegistered(read));

    // Data pass: one double under tag 0x10000000, taken as stored.
    auto data = test::MakeBlock(test::TBytes().Dbl(3e-7).Data, 0x10000000);
    // Reading bypasses the change tolerance of SetOffset, so even a tiny stored value arrives
    // exactly.
    EXPECT_TRUE(reader->ReadData(*data, read));
    EXPECT_EQ(read->GetOffset(), 3e-7);
    auto wrongTag = test::MakeBlock(test::TBytes().Dbl(9).Data, 0x10000001);
    // A foreign tag or a block without data makes ReadData return false.
    EXPECT_FALSE(reader->ReadData(*wrongTag, read));
    auto empty = test::MakeBlock("", 0x10000000);
    EXPECT_FALSE(reader->ReadData(*empty, read));

    // Reference pass.
    TspRefBlock refs(1, 0x10000000, 1);
    // The kind must match the one written above. The id is then resolved through TspRefManager,
    // which works here because the floor is still alive and registered.
    refs.Kind = 0x20000014;
    refs.Ids.Append(TspRefManager::Instance().GetId(&floor));
    EXPECT_TRUE(reader->ReadReferences(refs, read));
    EXPECT_EQ(read->GetReference(), &floor);

    TspRefBlock otherKind(1, 0x10000000, 1);
    // A kind that is off by one is refused although its id would resolve.
    otherKind.Kind = 0x20000015;
    otherKind.Ids.Append(TspRefManager::Instance().GetId(&floor));
    EXPECT_FALSE(reader->ReadReferences(otherKind, read));
    TspRefBlock unresolved(1, 0x10000000, 1);
    unresolved.Kind = 0x20000014;
    // No registered object has this id, so the right kind alone is not enough.
    unresolved.Ids.Append(0x7ffffff0);
    EXPECT_FALSE(reader->ReadReferences(unresolved, read));
}

// A stored level offset was taken as it stood: 1e6 lifted every wall and
// floor on the level a thousand kilometres, no number made their heights no
// number.
TEST(geoLevel, StoredOffsetsBeyondTenKilometresReadAsNone)
{
    TspFilerHierarchy hierarchy;
    RegisterGeoLevelFilers(hierarchy);
    TspClassBlock classBlock(1, 0, 1);
    classBlock.Signature = "GEO_LEVEL";
    classBlock.SetVersion(1, 0);
    TspObjectReader* reader = hierarchy.FindReaderForClassBlock(classBlock);
    ASSERT_NE(reader, nullptr);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        // The limit is inclusive on both sides: 10000 is kept, 10000.01 becomes 0. NaN and the
        // infinities become 0 too.
        double Stored, Read;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                 {inf, 0},
                 {-inf, 0},
                 {-1e300, 0},
                 {1e6, 0},
                 {10000.01, 0},
                 {-10000.01, 0},
                 {10000.0, 10000.0},
                 {-10000.0, -10000.0},
                 {2.75, 2.75}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        // A new instance per case keeps the offset of one case from reaching the next.
        std::unique_ptr<TObject> created = reader->CreateInstance(classBlock);
        auto* read = dynamic_cast<TgeoLevel*>(created.get());
        ASSERT_NE(read, nullptr);
        auto data = test::MakeBlock(test::TBytes().Dbl(c.Stored).Data, 0x10000000);
        // A refused offset still counts as read, so one bad value does not fail the record.
        EXPECT_TRUE(reader->ReadData(*data, read));
        EXPECT_EQ(read->GetOffset(), c.Read);
        EXPECT_EQ(read->GetAbsoluteHeight(), c.Read);
    }
}

// A bearer that hands out one of two levels: which one may change without
// any level being made or freed.
class TSwitchingBearer : public TObject, public IgeoLevelBearing
{
    SY_CLASS(TSwitchingBearer, TObject)
public:
    TSwitchingBearer() { TspRefManager::Instance().Register(this); }
    ~TSwitchingBearer() override { TspRefManager::Instance().Unregister(this); }
    // The choice is made at call time. A helper may keep the cast to IgeoLevelBearing, but it has
    // to ask for the level again on each query.
    TgeoLevel* GetLevel() override { return Second ? &B : &A; }
    bool Second = false;
    TgeoLevel A, B;
};

// The kept casts of one pass must never give another height than the walk
// up the live references: after every kind of change the two agree.
TEST(geoLevelHeights, FollowEveryChangeOfTheChain)
{
    TBearerChain chain;
    TBearer &site = chain.site, &floor = chain.floor, &wall = chain.wall;
    TBearer other;
    other.Level.SetOffset(40);
    TSwitchingBearer switching;
    switching.A.SetOffset(7);
    switching.B.SetOffset(9);
    TgeoLevel copy;

    // One instance serves the whole test, so whatever it kept in an earlier step is put to the
    // test by each later change.
    TgeoLevelHeights heights;
    // Compares the kept and the direct way for four levels with exact equality; the step name
    // shows which change broke it. Call it after every change, as it also refills what the helper
    // keeps.
    auto agree = [&](const char* step)
    {
        for (const TgeoLevel* level : {&wall.Level, &floor.Level, &site.Level, &copy})
            EXPECT_EQ(heights.GetAbsoluteHeight(level), level->GetAbsoluteHeight()) << step;
    };
    agree("start");
    EXPECT_DOUBLE_EQ(heights.GetAbsoluteHeight(&wall.Level), 103.5);

    // The wall itself is untouched, so its height must not be kept as a finished sum.
    floor.Level.SetOffset(4.0);
    agree("offset of a level further up");
    wall.Level.SetReference(&other);
    agree("another reference");
    EXPECT_DOUBLE_EQ(heights.GetAbsoluteHeight(&wall.Level), 40.5);
    // The copy now refers to the site as well, at 100 + 4, without SetReference having been called
    // on it.
    copy.Assign(floor.Level);
    agree("a copied reference");
    wall.Level.SetReference(&switching);
    agree("a bearer handing out its first level");
    switching.Second = true;
    agree("the same bearer handing out another level");
    // Level B at 9 plus the wall's 0.5; a kept pointer to level A would still give 7.5.
    EXPECT_DOUBLE_EQ(heights.GetAbsoluteHeight(&wall.Level), 9.5);
    {
        TBearer base;
        base.Level.SetOffset(10);
        // The base is new to the helper, which must take it up in mid-pass: 10 + 4 = 14. It dies
        // at the closing brace while the floor still refers to it.
        floor.Level.SetReference(&base);
        agree("a reference made during the pass");
        EXPECT_DOUBLE_EQ(heights.GetAbsoluteHeight(&floor.Level), 14);
    }
    agree("the reference freed");
    EXPECT_DOUBLE_EQ(heights.GetAbsoluteHeight(&floor.Level), 4);
    // a new object in the freed place is not taken for the old reference
    TPlain successor;
    agree("a plain object in the freed place");
    TBearer bearerSuccessor;
    bearerSuccessor.Level.SetOffset(50);
    agree("a bearer in the freed place");
    EXPECT_DOUBLE_EQ(heights.GetAbsoluteHeight(&floor.Level), 4);
    // A null level is allowed and has height 0.
    EXPECT_EQ(heights.GetAbsoluteHeight(nullptr), 0);

    // An object of another class made in the very place of a bearer whose
    // cast was kept, then taken as a reference: the kept cast must go.
    alignas(std::max_align_t) unsigned char place[sizeof(TBearer) + sizeof(TPlain)];
    // Placement new fixes the address, so the reuse does not depend on where the compiler puts
    // locals. The buffer is aligned for either class and large enough for both.
    auto* bearer = new (place) TBearer;
    bearer->Level.SetOffset(1000);
    floor.Level.SetReference(bearer);
    agree("a bearer in a buffer");
    EXPECT_DOUBLE_EQ(heights.GetAbsoluteHeight(&floor.Level), 1004);
    // The explicit destructor call unregisters the bearer and ends its life but leaves the buffer
    // usable for the next object.
    bearer->~TBearer();
    auto* plain = new (place) TPlain;
    // Without the same address the kept cast would not be challenged, so the test stops here if
    // the two differ.
    ASSERT_EQ(static_cast<void*>(plain), static_cast<void*>(place));
    // The address equals that of the earlier reference, but the object is a new one without a
    // level. The height must fall from 1004 to the floor's own offset of 4.
    floor.Level.SetReference(plain);
    agree("a plain object made where the bearer was");
    EXPECT_DOUBLE_EQ(heights.GetAbsoluteHeight(&floor.Level), 4);
    // Detach the floor first: the object is destroyed by hand next, and the buffer goes out of
    // scope before the chain does.
    floor.Level.SetReference(nullptr);
    plain->~TPlain();
}

} // namespace
} // namespace sy
