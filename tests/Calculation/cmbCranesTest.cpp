/*
 * Checks crane types, cranes and combination pallets in memory, through the settings and as binary
 * records. The record tests build blocks byte by byte, close them with a root list, load them with
 * Read and compare the fields. Two of them then write the loaded object again and search the
 * output for the same hand-made blocks, so one helper serves as both input and expected output.
 * The settings tests work on the shared TcmbCraneTypes instance, whose groups are cleared after
 * each test.
 */
#include "clcTestSupport.h"

#include "Calculation/cmbCombiPallets.h"
#include "Calculation/cmbCranes.h"
#include "Options/optEntries.h"
#include "Options/optWorkList.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sy;
using namespace sy::test;

namespace
{

// Ids for the hand-made records. No block ever defines kWall: it is there to be a reference that
// leads nowhere.
constexpr uint32_t kCrane = 0x7F000030, kPallet = 0x7F000031, kWall = 0x7F000032;

// The crane-type record: version, designator, reaches, capacities, stand,
// swivel radius, hook height.
Bytes CraneType(const std::string& designator, std::initializer_list<double> values)
{
    Bytes b;
    b.I32(1).Str(designator);
    // The values go out in the order in which ExpectType compares them, so the same list can be
    // used for the record and for the check.
    for (double v : values)
        b.F64(v);
    return b;
}

// One loop of a loop list: count 1, mark 0, the points.
Bytes OneLoop(std::initializer_list<std::pair<double, double>> points)
{
    Bytes b;
    b.I32(1).I32(0).I32(static_cast<int32_t>(points.size()));
    for (auto [x, y] : points)
        b.F64(x).F64(y);
    return b;
}

// The three data blocks stand in the order type, areas, boom, which is not the order of their
// tags. The writer's output is searched for this record as one unbroken run, so reordering the
// blocks here breaks that comparison.
Bytes CraneRecord(uint32_t id)
{
    Bytes b;
    b.ClassBlock(id, 1, 1, 0, "CMB_CRANE");
    b.DataBlock(id, 0x10000000, 1, 1, 0, CraneType("LTM 1030", {4, 6, 250, 500, 2, 2.5, 1.5, 7.5}));
    b.DataBlock(id, 0x10000003, 1, 1, 0, OneLoop({{0, 0}, {1, 0}, {1, 1}}));
    b.DataBlock(id, 0x10000002, 1, 1, 0, Bytes().F64(2).F64(3).F64(6).F64(3));
    return b;
}

// The size block and the reference block carry the same tag, 0x10000000, and differ only in the
// kind of block. With no references the reference block is left out altogether, not written empty.
Bytes PalletRecord(uint32_t id, double a, double b2, int32_t capacity, const std::vector<uint32_t>& refs)
{
    Bytes b;
    b.ClassBlock(id, 1, 1, 0, "CMB_COMBIPALLET");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().F64(a).F64(b2));
    b.DataBlock(id, 0x10000001, 1, 1, 0, Bytes().I32(capacity));
    if (!refs.empty())
        b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000000, refs);
    return b;
}

// Looks for the part as one contiguous run of bytes, so whatever else the stream holds before or
// after it does not matter, but a foreign block in between does.
bool CranesContains(const std::vector<uint8_t>& written, const Bytes& part)
{
    return std::search(written.begin(), written.end(), part.v.begin(), part.v.end()) != written.end();
}

class Cranes : public SystemCalculationTest
{
protected:
    void TearDown() override
    {
        // Removes the groups a test has added, such as "Kran 2", before the base class tears down
        // its own things.
        if (TcmbCraneTypes::Exists())
            TcmbCraneTypes::Instance().Node()->ClearGroups();
        SystemCalculationTest::TearDown();
    }
    // The minimum reach is a parameter of its own because the crane record has no place for it.
    // The list must hold no more than the eight values compared here; a shorter list leaves the
    // last fields unchecked.
    static void ExpectType(const TcmbCraneType& t, const std::string& designator, double minReach,
                           std::initializer_list<double> values)
    {
        EXPECT_EQ(t.Designator, designator);
        EXPECT_EQ(t.MinReach, minReach);
        const double got[] = {t.Reach[0],    t.Reach[1], t.Capacity[0], t.Capacity[1],
                              t.Stand[0],    t.Stand[1], t.SwivelRadius, t.MaxHeight};
        size_t i = 0;
        for (double v : values)
        {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(got[i++], v);
        }
    }
};

} // namespace

// A crane made in memory: "NK-375B", 6.8 m hook height, no minimum reach;
// the settings' "Standard" differs in name and minimum reach.
TEST_F(Cranes, DefaultsInMemoryAndInTheSettings)
{
    TcmbCrane crane;
    ExpectType(crane.Type(), "NK-375B", 0, {3.7, 5.65, 200, 400, 1.98, 2.25, 1.7, 6.8});
    EXPECT_TRUE(crane.LocationAreas().IsEmpty());

    TcmbCraneTypes& types = TcmbCraneTypes::Instance();
    EXPECT_EQ(types.Path(), "WallCombinations.CraneTypes");
    EXPECT_EQ(types.GetInteger("MinReach"), 2000);
    EXPECT_EQ(types.GetInteger("MaxHeight"), 6800);
    std::string designator;
    types.GetString("Designator", designator);
    EXPECT_EQ(designator, "Standard");
    // the settings' default group as a crane type
    TcmbCraneType fromSettings(&types.WorkingGroup());
    // The integer 2000 read above for MinReach arrives here as 2.0, and 6800 as 6.8, while the
    // capacities 200 and 400 keep their numbers.
    ExpectType(fromSettings, "Standard", 2.0, {3.7, 5.65, 200, 400, 1.98, 2.25, 1.7, 6.8});
}

// Lengths in millimetres become metres, capacities stay; an entry of
// another type or a missing one leaves the field.
TEST_F(Cranes, LoadFromGroup)
{
    ToptGroup group("Kran");
    group.AddEntry(std::make_unique<ToptIntegerEntry>("MaxHeight", 6800));
    group.AddEntry(std::make_unique<ToptIntegerEntry>("LoCapacity", 200));
    group.AddEntry(std::make_unique<ToptIntegerEntry>("HiReach", 12500));
    group.AddEntry(std::make_unique<ToptDoubleEntry>("LoReach", 9.0)); // not an integer: ignored
    group.AddEntry(std::make_unique<ToptIntegerEntry>("Designator", 5)); // not a string: ignored
    TcmbCraneType type;
    // The group's height and lower capacity equal the defaults of a new type. Setting both fields
    // to 1 first proves that 6.8 and 200 really come from the group.
    type.MaxHeight = 1;
    type.Capacity[0] = 1;
    type.LoadFromGroup(group);
    // HiReach 12500 gives 12.5 in Reach[1]. Reach[0] keeps 3.7 because LoReach is a double entry,
    // and the minimum reach stays 0 because the group has no entry for it.
    ExpectType(type, "NK-375B", 0, {3.7, 12.5, 200, 400, 1.98, 2.25, 1.7, 6.8});
}

TEST_F(Cranes, PagesOfTheCraneTypes)
{
    TcmbCraneTypes& types = TcmbCraneTypes::Instance();
    ToptPageDescriptions pages;
    types.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Caption, "Standard");
    EXPECT_FALSE(pages[0].Deletable);
    std::vector<std::string> entries, captions;
    for (const auto& o : pages[0].Options)
    {
        entries.push_back(o.Entry);
        captions.push_back(o.Caption);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Designator", "MaxHeight", "MinReach", "LoReach", "HiCapacity",
                                                 "HiReach", "LoCapacity", "SwivelRadius", "LoStand", "HiStand"}));
    // Captions match the entries above by position. "Ausladung" and "Tragkraft" each occur twice,
    // so the caption alone does not tell the options apart; the group does.
    EXPECT_EQ(captions, (std::vector<std::string>{"Typenbezeichnung", "Hakenhöhe", "Minimale Ausladung",
                                                  "Ausladung", "Tragkraft", "Ausladung", "Tragkraft", "Drehradius",
                                                  "Radstand", "Spurbreite"}));
    EXPECT_EQ(pages[0].Options[4].Group, "Untere Ausladung"); // HiCapacity beside the lower reach
    EXPECT_EQ(pages[0].Options[4].Unit, "kg");

    ToptGroup* group = types.Node()->FindOrAddGroup("Kran 2");
    group->AddEntry(std::make_unique<ToptIntegerEntry>("MaxHeight", 9000));
    // The new group is put directly on the settings node, and the reload follows before the pages
    // are built and the variant is selected.
    types.Reload(false);
    // Emptied so that the count of two comes from the second build alone.
    pages.clear();
    types.BuildPages(pages);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].Caption, "Kran 2");
    EXPECT_EQ(pages[1].Variant, "Kran 2");
    EXPECT_TRUE(pages[1].Deletable);
    ASSERT_TRUE(types.WorkList().TrySelect("Kran 2"));
    EXPECT_EQ(types.WorkList().GetInteger("MaxHeight"), 9000);
}

// Assign copies boom, type and areas (copies, not shared); a quarter turn
// about the standing point keeps it and turns hook and areas.
TEST_F(Cranes, AssignCloneAndMove)
{
    TcmbCrane crane;
    crane.Type().Designator = "X";
    crane.Type().SwivelRadius = 2.5;
    crane.BoomLine().SetCoords(1, 1, 4, 1);
    auto area = std::make_unique<TgeoPolygon2D>();
    area->SetRect(0, 0, 2, 2);
    crane.LocationAreas().AppendLoop(std::move(area));

    std::unique_ptr<TcmbCrane> copy = crane.Clone();
    EXPECT_EQ(copy->Type().Designator, "X");
    EXPECT_EQ(copy->Type().SwivelRadius, 2.5);
    ASSERT_EQ(copy->LocationAreas().GetCount(), 1);
    // Different addresses show that the clone has a loop of its own.
    EXPECT_NE(copy->LocationAreas().GetLoop(0), crane.LocationAreas().GetLoop(0));

    // The hook at (4, 1) lies 3 m to the right of the standing point (1, 1), so the quarter turn
    // brings it 3 m above, to (1, 4).
    copy->Rotate(M_PI / 2, 1, 1);
    EXPECT_NEAR(copy->BoomLine().P1.X, 1, 1e-12);
    EXPECT_NEAR(copy->BoomLine().P1.Y, 1, 1e-12);
    EXPECT_NEAR(copy->BoomLine().P2.X, 1, 1e-12);
    EXPECT_NEAR(copy->BoomLine().P2.Y, 4, 1e-12);
    // Had the clone shared its area, the corner (2, 2) would have turned about (1, 1) to (0, 2)
    // and X would be 0 here.
    EXPECT_NEAR(crane.LocationAreas().GetLoop(0)->Vertex(2).X, 2, 1e-12); // the original stays
    copy->Translate(1, 0);
    EXPECT_NEAR(copy->BoomLine().P1.X, 2, 1e-12);
    // The mirror line is the Y axis, so the X of 2 left by the translation becomes -2.
    copy->MirrorAtLine(0, 0, 0, 1);
    EXPECT_NEAR(copy->BoomLine().P1.X, -2, 1e-12);
}

// "CMB_CRANE" from bytes made by hand; the minimum reach is not stored.
TEST_F(Cranes, CraneRecord)
{
    Bytes b = CraneRecord(kCrane);
    b.RootList({kCrane});
    auto read = Read(b);
    auto* crane = read.First<TcmbCrane>();
    ASSERT_TRUE(crane);
    ExpectType(crane->Type(), "LTM 1030", 0, {4, 6, 250, 500, 2, 2.5, 1.5, 7.5});
    EXPECT_EQ(crane->BoomLine().P1.X, 2);
    EXPECT_EQ(crane->BoomLine().P2.X, 6);
    ASSERT_EQ(crane->LocationAreas().GetCount(), 1);
    EXPECT_EQ(crane->LocationAreas().GetLoop(0)->GetCount(), 3);

    // the writer gives the same blocks in the same order
    crane->Type().MinReach = 3; // not stored
    const std::vector<uint8_t> written = Written({crane});
    // Built with the id the crane has after writing, since the id is part of every block compared.
    Bytes expected = CraneRecord(IdOf(crane));
    EXPECT_TRUE(CranesContains(written, expected));
}

TEST_F(Cranes, DamagedCraneRecords)
{
    // Each case gives one data block and what must be left after it. Fields read before a cut are
    // kept: "B" and 9 arrive, the second reach stays at its default. A designator that claims 50
    // characters but brings one changes nothing.
    struct Case
    {
        const char* What;
        Bytes Data;
        uint32_t Tag;
        std::string Designator;
        double Reach0;
    } cases[] = {
        {"unknown tag", CraneType("A", {9, 9, 9, 9, 9, 9, 9, 9}), 0x10000001, "NK-375B", 3.7},
        {"cut after the first reach", Bytes().I32(1).Str("B").F64(9), 0x10000000, "B", 9},
        {"designator cut short", Bytes().I32(1).I32(50).U8('C'), 0x10000000, "NK-375B", 3.7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        Bytes b;
        b.ClassBlock(kCrane, 1, 1, 0, "CMB_CRANE");
        b.DataBlock(kCrane, c.Tag, 1, 1, 0, c.Data);
        b.RootList({kCrane});
        auto read = Read(b);
        auto* crane = read.First<TcmbCrane>();
        // A damaged data block does not cost the crane itself: the object is still made and
        // returned.
        ASSERT_TRUE(crane);
        EXPECT_EQ(crane->Type().Designator, c.Designator);
        EXPECT_EQ(crane->Type().Reach[0], c.Reach0);
        EXPECT_EQ(crane->Type().Reach[1], 5.65); // never reached
    }
}

// Load states in their order: empty 3, no capacity 0, within 1, over 2;
// references to deleted walls still count.
TEST_F(Cranes, PalletLoadStates)
{
    std::vector<std::unique_ptr<TWall>> walls;
    for (int i = 0; i < 3; ++i)
        walls.push_back(wCreate<TWall>());
    // Emptiness is decided before capacity, so 0/0 gives 3 and not 0. A negative capacity is not
    // treated as none: with -5, one reference is already over and gives 2.
    struct Case
    {
        int32_t Capacity;
        int References;
        int State;
    } cases[] = {{2, 0, 3}, {0, 0, 3}, {0, 1, 0}, {2, 1, 1}, {2, 2, 1}, {2, 3, 2}, {-5, 1, 2}};
    TcmbCombiPalletList list(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Capacity << "/" << c.References);
        auto pallet = TcmbCombiPallet::CreateWithCapacity(c.Capacity);
        EXPECT_EQ(pallet->Dimensions[0], 1.2);
        EXPECT_EQ(pallet->Dimensions[1], 1.2);
        for (int i = 0; i < c.References; ++i)
            pallet->References.Add(walls[static_cast<size_t>(i)].get());
        EXPECT_EQ(pallet->GetLoadState(), c.State);
        list.Add(std::move(pallet));
    }
    EXPECT_EQ(list.CountValidPallets(), 2);
    EXPECT_EQ(TcmbCombiPalletList(true).CountValidPallets(), 0);

    // Assign: clones, owned, in order
    TcmbCombiPalletList copy(false);
    // The target starts as a list that does not own its items. Assign must switch that, as the
    // clones it makes have no other owner.
    copy.Assign(list);
    EXPECT_TRUE(copy.OwnsItems());
    ASSERT_EQ(copy.GetCount(), list.GetCount());
    EXPECT_NE(copy.GetItem(5), list.GetItem(5));
    EXPECT_EQ(copy.GetItem(5)->GetCount(), 3);
    EXPECT_EQ(copy.CountValidPallets(), 2);

    // a deleted wall still loads its pallet
    TcmbCombiPallet* full = list.GetItem(4);
    // This wall is referenced by items 4 and 5. If its reference were dropped, item 4 would count
    // 1 instead of 2, and item 5 would fall from three references to two and so from state 2 to 1.
    walls[1].reset();
    EXPECT_EQ(full->GetCount(), 2);
    EXPECT_EQ(full->GetLoadState(), 1);
    EXPECT_EQ(list.GetItem(5)->GetLoadState(), 2);
}

// "CMB_COMBIPALLET" from bytes made by hand, and back by the writer.
TEST_F(Cranes, PalletRecord)
{
    auto original = wCreate<TWall>();
    Bytes b;
    // Assigning replaces the whole buffer, so this has to come before the pallet record is
    // appended.
    b.v = Written({original.get()}); // a wall of the stream to load
    b.Append(PalletRecord(kPallet, 0.8, 1.2, 4, {IdOf(original.get())}));
    b.RootList({IdOf(original.get()), kPallet});
    auto read = Read(b);
    auto* pallet = read.First<TcmbCombiPallet>();
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(pallet && wall);
    EXPECT_EQ(pallet->Dimensions[0], 0.8);
    EXPECT_EQ(pallet->Dimensions[1], 1.2);
    EXPECT_EQ(pallet->Capacity, 4);
    ASSERT_EQ(pallet->GetCount(), 1);
    // The reference must lead to the wall loaded from this stream, not to the original that is
    // still alive beside it.
    EXPECT_EQ(pallet->References.GetObject(0), wall);
    EXPECT_EQ(pallet->GetLoadState(), 1);

    const std::vector<uint8_t> written = Written({pallet});
    // The wall is not passed to the writer, yet the pallet's reference block must still name its
    // id.
    EXPECT_TRUE(CranesContains(written, PalletRecord(IdOf(pallet), 0.8, 1.2, 4, {IdOf(wall)})));

    // a size cut short, an unknown tag
    Bytes damaged;
    // The size block holds one double where two belong, and the 7 sits under a tag that the pallet
    // does not know, so it must not end up in Capacity.
    damaged.ClassBlock(kPallet, 1, 1, 0, "CMB_COMBIPALLET");
    damaged.DataBlock(kPallet, 0x10000000, 1, 1, 0, Bytes().F64(0.5));
    damaged.DataBlock(kPallet, 0x10000005, 1, 1, 0, Bytes().I32(7));
    damaged.RefBlock(kPallet, 0x10000000, 1, 1, 0, 0x20000000, {kWall});
    damaged.RootList({kPallet});
    auto again = Read(damaged);
    auto* cut = again.First<TcmbCombiPallet>();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Capacity, 0);
    // The missing second size reads as 0, not as the 1.2 that CreateWithCapacity gives.
    EXPECT_EQ(cut->Dimensions[1], 0);
    EXPECT_EQ(cut->GetCount(), 0); // the id names nothing
}
