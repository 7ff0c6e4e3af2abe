/*
 * Feeds wall records of versions 3.2, 3.0 and 2.1 to the readers and checks the resulting walls,
 * then writes live walls and reads them back. A test fills a record struct, Emit turns it into
 * blocks, and levels, layers, states or polygons follow under ids of their own. Read resolves the
 * references, and a part that a wall adopts leaves the read result. One test calls the reader
 * directly with single blocks to see its answer. Walls built by hand get their base points first
 * and RebuildShell afterwards, because the shell is derived from them.
 */
#include "Deprecated/wPolygons.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modWallFilers.h"
#include "Model/modWallLayers.h"
#include "Model/modWallStates.h"
#include "ProjectData/modTransitions.h"
#include "modTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace sy::test
{
namespace
{

// Adds nothing to ModelTest; it just gives these tests a suite of their own.
class WallRecordTest : public ModelTest
{
};

// A level record "geoLevel" as the geometry module reads it.
void EmitLevel(Bytes& b, uint32_t id, double offset)
{
    b.ClassBlock(id, 1, 1, 0, "GEO_LEVEL");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().F64(offset));
}

// Writes a layer list in the layout of the given minor version. Each layer grows with the minor:
// from 2 on an integer follows it, from 3 on two bytes, and at 4 two more integers. With the
// default of 4 that is 4 + 2 + 8 = 14 bytes after the layer's own data, and a reader that expects
// another minor would lose its place at the second layer.
void EmitLayers(Bytes& b, uint32_t id, const std::vector<TLayerBytes>& layers, int minor = 4, double total = 3.0)
{
    b.ClassBlock(id, 1, 1, minor, "WallLayerList");
    b.DataBlock(id, kLayerNumberTag, 1, 1, minor, Bytes().U32(7));
    Bytes items;
    // The count leads the items in the same block, so they are gathered in a buffer of their own
    // before the block is emitted.
    items.I32(static_cast<int32_t>(layers.size()));
    for (const auto& l : layers)
    {
        l.Emit(items, minor >= 1);
        if (minor >= 2)
            items.I32(0);
        if (minor >= 3)
            items.U8(0).U8(0);
        if (minor == 4)
            items.I32(2).I32(3);
    }
    b.DataBlock(id, kLayerItemsTag, 1, 1, minor, items);
    b.DataBlock(id, kLayerTotalHeightTag, 1, 1, minor, Bytes().F64(total));
}

TEST_F(WallRecordTest, Version32FieldByField)
{
    // The record is emitted unchanged, so the expected values below are the defaults of
    // TWall32Record; a new default there has to be followed here.
    TWall32Record r;
    Bytes b;
    r.Emit(b);
    auto read = Read(b);
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->FoilName(), "Wände");
    EXPECT_EQ(wall->DepictionName(), "Rohbau");
    EXPECT_EQ(wall->Ident(), "W1");
    EXPECT_EQ(wall->GetViewSide(), 1);
    EXPECT_EQ(wall->FloorNumberPosition, 0.25);
    EXPECT_EQ(wall->ElevationNumberPosition, 0.75);
    EXPECT_EQ(wall->BaseBrick(), "KS 2DF");
    EXPECT_EQ(wall->MaterialSystemName(), "KS");
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetThickness(), 0.175);
    // The thickness is held twice, in the shell and in the position it is built from, and both
    // must agree.
    EXPECT_DOUBLE_EQ(wall->GetPosition().GetThickness(), 0.175);
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetHeight(), 2.5);
    EXPECT_EQ(wall->GetPosition().GetBasePoint(1).X, 4.0);
    EXPECT_NEAR(wall->GetShell()->GetLength(), 4.0, 1e-9);
    // The wall is 4.0 m long and 2.5 m high, which gives 10.0 square metres.
    EXPECT_NEAR(wall->GetShell()->ElevationOutline().GetArea(), 10.0, 1e-9);
    EXPECT_EQ(wall->GetEndKindOverride(0), 1);
    EXPECT_EQ(wall->GetEndKindOverride(1), 2);
    EXPECT_TRUE(wall->MarkerFlag);
    EXPECT_EQ(wall->Parquetry().ParquetryTime, 46000.0);
    EXPECT_TRUE(wall->Parquetry().Valid);
    EXPECT_EQ(wall->Parquetry().ChangeTime, 45999.0);
    // The parquetry time 46000 is later than the change time 45999 and the Valid flag is set, and
    // the wall then reports its parquetry as valid.
    EXPECT_TRUE(wall->IsParquetryValid());
    EXPECT_EQ(wall->MinMitreDeviation, 0.1);
    EXPECT_EQ(wall->MaxMitreDeviation, 0.9);
    EXPECT_EQ(wall->GetEndConnection(0), nullptr);
}

TEST_F(WallRecordTest, Version30KeepsTheElevationNumberPosition)
{
    TWall32Record r;
    // Minor 0 makes this a 3.0 record, whose main block ends after the floor number position.
    r.Minor = 0;
    Bytes b;
    r.Emit(b);
    auto read = Read(b);
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->FloorNumberPosition, 0.25);
    // With no stored value the wall keeps the 0.5 it was made with, not the 0.75 of a 3.2 record.
    EXPECT_EQ(wall->ElevationNumberPosition, 0.5);
}

TEST_F(WallRecordTest, OwnedPartsAreAdoptedWithTheirClassChecked)
{
    TWall32Record r;
    // The three ids refer forward: the parts are emitted after the wall that names them.
    r.Level = 30;
    r.Layers = 31;
    r.State = 32;
    Bytes b;
    r.Emit(b);
    EmitLevel(b, 30, 1.25);
    TLayerBytes l;
    EmitLayers(b, 31, {l, l});
    b.ClassBlock(32, 2, 1, 0, "LWState");
    // The state points back at its wall, and that is where Subject gets its object.
    b.RefBlock(32, 0x10000000, 1, 1, 0, 0x20000000, {r.Id});
    auto read = Read(b);
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->GetLevel()->GetOffset(), 1.25);
    EXPECT_EQ(wall->GetLayers().Count(), 2);
    EXPECT_EQ(wall->GetLayers().GetOwner(), wall);
    auto* state = dynamic_cast<TLockedWallState*>(wall->GetWallState());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->Subject(), wall);
    // Read unchanged: the shell stays writable, the wall refuses edits anyway.
    EXPECT_EQ(&wall->GetShell()->ClassType(), &TgeoShell2D::StaticClass());
    EXPECT_EQ(wall->QueryFacet(10, nullptr), nullptr);
    const double thickness = wall->GetShell()->GetThickness();
    // The locked state is what stops this edit, so the thickness noted one line above must come
    // back unchanged.
    wall->GetPropertyController()->SetThickness(3000);
    EXPECT_EQ(wall->GetShell()->GetThickness(), thickness);
    // Only the wall is left to the caller.
    EXPECT_EQ(read.All<TObject>().size(), 1u);
}

TEST_F(WallRecordTest, ReferencesOfTheWrongClassAreRefused)
{
    // Level and state slots name a layer list, the layer slot a level.
    TWall32Record r;
    r.Level = 31;
    r.State = 31;
    r.Layers = 30;
    Bytes b;
    r.Emit(b);
    EmitLevel(b, 30, 2.0);
    EmitLayers(b, 31, {TLayerBytes{}});
    auto read = Read(b);
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(wall);
    // The refused level leaves the wall with the one it was made with, at offset 0.0 instead of
    // 2.0. Likewise the layer list stays empty and the state stays the changeable one, so callers
    // still find all three parts.
    EXPECT_EQ(wall->GetLevel()->GetOffset(), 0.0);
    EXPECT_EQ(wall->GetLayers().Count(), 0);
    EXPECT_NE(dynamic_cast<TChangeableWallState*>(wall->GetWallState()), nullptr);
}

TEST_F(WallRecordTest, APartNamedByTwoWallsIsOwnedOnce)
{
    // Regression: both walls freed the shared level and layer list.
    TWall32Record a, c;
    c.Id = 11;
    c.Ident = "W2";
    // Both walls name the same two parts, though an object can have just one owner.
    a.Level = c.Level = 30;
    a.Layers = c.Layers = 31;
    Bytes b;
    a.Emit(b);
    c.Emit(b);
    EmitLevel(b, 30, 0.5);
    EmitLayers(b, 31, {TLayerBytes{}});
    auto read = Read(b);
    auto walls = read.All<TWall>();
    ASSERT_EQ(walls.size(), 2u);
    // The offset 0.5 marks the level from the stream. The wall that came second keeps its own
    // level with another offset, so the sum is 1.
    const int levels = (walls[0]->GetLevel()->GetOffset() == 0.5) + (walls[1]->GetLevel()->GetOffset() == 0.5);
    EXPECT_EQ(levels, 1);
    EXPECT_NE(walls[0]->GetLevel(), walls[1]->GetLevel());
    // The shared list holds one layer, so the counts are 1 and 0 in either order.
    EXPECT_EQ(walls[0]->GetLayers().Count() + walls[1]->GetLayers().Count(), 1);
}

TEST_F(WallRecordTest, TheSameLevelNamedTwiceByOneWallIsKept)
{
    TWall32Record r;
    r.Level = 30;
    Bytes b;
    r.Emit(b);
    // Repeats the level reference under the same kind. Adopting a part normally replaces the one
    // before it; here both are the same object, and freeing the old one would destroy the new one
    // too.
    b.RefBlock(r.Id, 0x10000003, 3, 3, 2, 0x20000001, {30});
    EmitLevel(b, 30, 0.8);
    auto read = Read(b);
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->GetLevel()->GetOffset(), 0.8);
}

TEST_F(WallRecordTest, EndConnectionsResolveThroughTheReadsRelocationTable)
{
    // Regression: the ids stayed unresolved, since nothing relocates a read's
    // walls; resolved by the raw id they would name objects of this session.
    auto decoy = wCreate<TWall>();
    // The decoy is a live wall of this session, and its id goes into the record as an end
    // connection. A lookup by raw id would find it, while the read's table knows nothing of it.
    const uint32_t decoyId = IdOf(decoy.get());
    // If the decoy had one of the ids used in the record, the test could not tell the two lookups
    // apart.
    ASSERT_NE(decoyId, 10u);
    ASSERT_NE(decoyId, 11u);
    TWall32Record a, c;
    c.Id = 11;
    c.Ident = "W2";
    a.ConnStart = 11;     // the other wall of this file
    a.ConnEnd = decoyId;  // nothing of this file
    Bytes b;
    a.Emit(b);
    c.Emit(b);
    auto read = Read(b);
    auto walls = read.All<TWall>();
    ASSERT_EQ(walls.size(), 2u);
    // The order of the walls in the read result is not relied on; the ident tells which one holds
    // the connections.
    TWall* first = walls[0]->Ident() == "W1" ? walls[0] : walls[1];
    TWall* other = first == walls[0] ? walls[1] : walls[0];
    EXPECT_EQ(first->GetEndConnection(0), other);
    EXPECT_EQ(first->GetEndConnection(1), nullptr);
    // A connection that names nothing is reset to 0, so a later write does not carry the foreign
    // id on.
    EXPECT_EQ(first->EndConnectionRef(1).StoredId(), 0u);
    EXPECT_EQ(first->EndConnectionRef(1).GetWriteId(), 0u);
    // Outside a read nothing resolves.
    EXPECT_EQ(TspReader::ActiveRelocation(), nullptr);

    // A paste relocates the live connection to the copy of its object.
    auto copy = wCreate<TWall>();
    TspRelocationTable table;
    table.AddObjectMapping(other, copy.get());
    // The table maps the connected wall to its copy, and Relocate moves the pointer over.
    // Connection 1 is empty and has nothing to move.
    first->Relocate(table);
    EXPECT_EQ(first->GetEndConnection(0), copy.get());
}

TEST_F(WallRecordTest, DamagedBlocksAnswerFalseWithoutRaising)
{
    // One wall serves all cases in turn. Just the reader's answer is checked, not what a block
    // left behind in the wall.
    auto wall = wCreate<TWall>();
    TWallReader32 reader;
    struct Case
    {
        uint32_t Tag;
        int32_t Minor;
        Bytes Data;
        bool Expected;
    };
    // The first three rows share a tag and show how the minor decides the length: text, text,
    // integer and one double are complete for minor 0, but minor 1 needs a second double. The two
    // rows for 0x10000023 do the same with a trailing byte: a double alone is too short, a double
    // and a byte are enough.
    const std::vector<Case> cases{
        {0x10000000, 1, Bytes().Str("D").Str("I").I32(0), false},
        {0x10000000, 0, Bytes().Str("D").Str("I").I32(0).F64(0.5), true},
        {0x10000000, 1, Bytes().Str("D").Str("I").I32(0).F64(0.5), false},
        {0x10000003, 2, Bytes().F64(0.2).F64(2.0).I32(0), false},
        {0x10000002, 2, Bytes().I32(1).I32(1).U32(0), false},
        {0x10000023, 2, Bytes().F64(1), false},
        {0x10000023, 2, Bytes().F64(1).U8(1), true},
        {0x1000000E, 2, Bytes().F64(1), false},
        {0x10000055, 2, Bytes().I32(1), false},
    };
    for (const Case& c : cases)
    {
        auto block = std::make_unique<TspDataBlock>(1, c.Tag, 3);
        block->SetVersion(3, c.Minor);
        block->WritableData().WriteBuffer(c.Data.v.data(), static_cast<int64_t>(c.Data.v.size()));
        // Writing leaves the position at the end of the data. Without the rewind the reader would
        // find nothing left and the complete blocks would fail as well.
        block->Rewind();
        EXPECT_EQ(reader.ReadData(*block, wall.get()), c.Expected) << std::hex << c.Tag;
    }
}

// A wall's stored thickness, height and offset were taken as they stood: a
// thickness of 1e6 made the wall and the floor's extent a thousand kilometres
// wide, no number put NaN into its body.
TEST_F(WallRecordTest, SizesNoPlanComesNearAreNotTaken)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // what a wall has when its record sets nothing
    auto made = wCreate<TWall>();
    // A refused size leaves these values in place, so they are what the cases below expect.
    const double madeThickness = made->GetShell()->GetThickness(), madeHeight = made->GetShell()->GetHeight();
    enum Field
    {
        Thickness,
        Height,
        Offset
    };
    // The rows sit on both sides of each limit: thickness and offset are taken up to 100 m in
    // either direction and height up to 1000 m. The limit itself still counts, so 100.0 is taken
    // and 100.001 is not. NaN and the infinities are refused for all three fields.
    struct Case
    {
        Field Of;
        double Stored;
        bool Taken;
    } cases[] = {
        {Thickness, nan, false},   {Thickness, inf, false},  {Thickness, -1e300, false},
        {Thickness, 1e6, false},   {Thickness, 100.0, true}, {Thickness, 100.001, false},
        {Thickness, -100.0, true}, {Height, nan, false},     {Height, -inf, false},
        {Height, 1e6, false},      {Height, 1000.0, true},   {Height, 1000.001, false},
        {Offset, nan, false},      {Offset, inf, false},     {Offset, -1e300, false},
        {Offset, 1e6, false},      {Offset, -100.0, true},   {Offset, 100.001, false},
    };
    for (const Case& c : cases)
    {
        // The trace prints the field as its enum number, 0 for thickness, 1 for height and 2 for
        // offset.
        SCOPED_TRACE(std::to_string(c.Of) + " " + std::to_string(c.Stored));
        TWall32Record r;
        r.WithOutline = false; // the shell's height comes from the record, not an outline
        (c.Of == Thickness ? r.Thickness : c.Of == Height ? r.Height : r.Offset) = c.Stored;
        Bytes b;
        r.Emit(b);
        auto read = Read(b);
        auto* wall = read.First<TWall>();
        ASSERT_TRUE(wall);
        // When another field is under test the thickness must be the record's own 0.175, which
        // shows that one refused size does not disturb the others.
        const double thickness = c.Of == Thickness ? (c.Taken ? c.Stored : madeThickness) : 0.175;
        // the shell is rebuilt from the position: a negative thickness lies on the other side
        EXPECT_EQ(wall->GetShell()->GetThickness(), std::fabs(thickness));
        // The position keeps the sign: a stored -100.0 stays -100.0 here, while the shell above
        // reports 100.0.
        EXPECT_EQ(wall->GetPosition().GetThickness(), thickness);
        EXPECT_EQ(wall->GetShell()->GetHeight(), c.Of == Height ? (c.Taken ? c.Stored : madeHeight) : 2.5);
        EXPECT_EQ(wall->GetPosition().GetOffset(), c.Of == Offset && c.Taken ? c.Stored : 0.0);
        // the rest of the record reads on
        EXPECT_EQ(wall->GetPosition().GetBasePoint(1).X, 4.0);
        EXPECT_EQ(wall->MaxMitreDeviation, 0.9);
    }
    // 2.1 records store tenths of a millimetre: the widest integer is 214 km
    struct OldCase
    {
        // The same limits in integer form: 1000000 / 10000 is exactly 100 m and is taken, 1000001
        // is 100.0001 m and is not. The int32 minimum stands for a value whose absolute value does
        // not fit its own type.
        Field Of;
        int32_t Stored;
        bool Taken;
    } oldCases[] = {{Thickness, std::numeric_limits<int32_t>::max(), false},
                    {Thickness, std::numeric_limits<int32_t>::min(), false},
                    {Thickness, 1000001, false},
                    {Thickness, 1000000, true},
                    {Height, std::numeric_limits<int32_t>::max(), false},
                    {Height, 10000001, false},
                    {Height, 10000000, true}};
    for (const OldCase& c : oldCases)
    {
        SCOPED_TRACE("2.1 " + std::to_string(c.Of) + " " + std::to_string(c.Stored));
        TWall21Record r;
        (c.Of == Thickness ? r.Thickness : r.Height) = c.Stored;
        Bytes b;
        r.Emit(b);
        auto read = Read(b);
        auto* wall = read.First<TWall>();
        ASSERT_TRUE(wall);
        // The divisor 10000 turns tenths of a millimetre into metres. A case that tests the height
        // expects the record's own thickness of 0.24 here.
        EXPECT_EQ(wall->GetShell()->GetThickness(),
                  c.Of == Thickness ? (c.Taken ? c.Stored / 10000.0 : madeThickness) : 0.24);
        EXPECT_EQ(wall->GetShell()->GetHeight(),
                  c.Of == Height ? (c.Taken ? c.Stored / 10000.0 : madeHeight) : 2.5);
        EXPECT_DOUBLE_EQ(wall->GetPosition().GetBasePoint(1).X, 5.0);
    }
}

TEST_F(WallRecordTest, Version21InTenthsOfMillimetresAndKindTexts)
{
    TWall21Record r;
    // The kinds of a 2.1 record are texts, and the leading space must not keep " 3" from being
    // read as 3.
    r.StartKind = " 3";
    r.EndKind = "2";
    r.ConnStart = 20;
    Bytes b;
    r.Emit(b);
    auto read = Read(b);
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->DepictionName(), "Alt");
    EXPECT_EQ(wall->Ident(), "A7");
    EXPECT_EQ(wall->BaseBrick(), "HLz");
    EXPECT_EQ(wall->GetViewSide(), 1);
    EXPECT_EQ(wall->FloorNumberPosition, 0.4);
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetThickness(), 0.24);
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetHeight(), 2.5);
    EXPECT_EQ(wall->MaterialSystemName(), "Poroton");
    EXPECT_EQ(wall->GetPosition().GetKind(0), 3);
    EXPECT_EQ(wall->GetPosition().GetKind(1), 2);
    EXPECT_DOUBLE_EQ(wall->GetPosition().GetBasePoint(1).X, 5.0);
    EXPECT_NEAR(wall->GetShell()->GetLength(), 5.0, 1e-9);
    // The overrides are stored apart from the kind texts: end 0 has kind 3 but override 2, end 1
    // has kind 2 but override 1.
    EXPECT_EQ(wall->GetEndKindOverride(0), 2);
    EXPECT_EQ(wall->GetEndKindOverride(1), 1);
    // the record names itself: resolved through the read
    EXPECT_EQ(wall->GetEndConnection(0), wall);
    EXPECT_EQ(wall->GetEndConnection(1), nullptr);
}

// Walls of 2.1 files carry their elevation outline (gables, slopes) as an
// old polygon object in tenths of a millimetre: the wall takes its shape,
// vertices 0.1 mm apart included, and frees the object. A 14 m gable wall of
// 46.48 m2 opened as its 36.96 m2 rectangle when the object was not taken.
TEST_F(WallRecordTest, Version21TakesItsOutlineFromTheOldPolygonObject)
{
    // The old polygon class is not among the readers the fixture sets up, so it has to be
    // registered before "wPoly" can be read.
    RegisterDeprecated(Hierarchy);
    // The gable is a rectangle of 14 x 2.64 = 36.96 plus a triangle of 14 x 1.36 / 2 = 9.52,
    // together 46.48. The slope gives the same through 14 x (4.00 + 2.64) / 2. The flat top adds
    // less than 0.0001, which the tolerance below absorbs.
    struct Case
    {
        const char* Name;
        std::vector<std::pair<int32_t, int32_t>> Points;
        double Area;
        int Vertices;
    } cases[] = {
        {"gable", {{0, 0}, {140000, 0}, {140000, 26400}, {70000, 40000}, {0, 26400}}, 46.48, 5},
        {"flat top of 0.1 mm", {{0, 0}, {140000, 0}, {140000, 26400}, {70001, 40000}, {70000, 40000}, {0, 26400}},
         46.48, 6},
        {"slope", {{0, 0}, {140000, 0}, {140000, 40000}, {0, 26400}}, 46.48, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TWall21Record r;
        r.EX = 140000;
        // The record's height is the 2.64 m of the eaves, so a wall that ignored the polygon would
        // stop there instead of at 4.0 m.
        r.Height = 26400;
        constexpr uint32_t kPolygonId = 40;
        Bytes b;
        r.Emit(b);
        // The polygon hangs on the wall by reference. The block carries level 3 and major 2, as
        // the wall record around it is a 2.1 one.
        b.RefBlock(r.Id, 0x10000003, 3, 2, r.Minor, 0x20000003, {kPolygonId});
        b.ClassBlock(kPolygonId, 3, 1, 0, "wPoly");
        Bytes points;
        points.I32(static_cast<int32_t>(c.Points.size()));
        for (const auto& [x, y] : c.Points)
            points.I32(x).I32(y);
        b.DataBlock(kPolygonId, 0x10000004, 3, 1, 0, points);
        auto read = Read(b);
        auto* wall = read.First<TWall>();
        ASSERT_TRUE(wall);
        const TgeoPolygon2D& outline = wall->GetShell()->ElevationOutline();
        // The sign of the area depends on the direction in which the points run, so just its size
        // is compared.
        EXPECT_NEAR(std::abs(outline.GetArea()), c.Area, 1e-3);
        // Six vertices in the second case show that the two points 0.1 mm apart were not merged
        // into one.
        EXPECT_EQ(outline.GetCount(), c.Vertices);
        EXPECT_NEAR(outline.GetMaxY(), 4.0, 1e-9);
        EXPECT_EQ(read.First<TwPolygon>(), nullptr) << "the old polygon object is freed";
    }
}

TEST_F(WallRecordTest, Version21EndsOfMinorZeroCarryNoConnections)
{
    TWall21Record r;
    r.Minor = 0;
    Bytes b;
    r.Emit(b);
    auto read = Read(b);
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->GetEndConnection(0), nullptr);
    EXPECT_EQ(wall->GetEndConnection(1), nullptr);
    // The stored id is 0 too, so no connection is waiting to be resolved later.
    EXPECT_EQ(wall->EndConnectionRef(0).StoredId(), 0u);
    // The end kinds are still read from the shorter block; it is the connections that it lacks.
    EXPECT_EQ(wall->GetEndKindOverride(1), 1);
}

TEST_F(WallRecordTest, Version21KindThatIsNoNumberFailsOnlyItsBlock)
{
    // Regression: the conversion error ended the whole read.
    TWall21Record bad, good;
    bad.StartKind = "x1";
    good.Id = 21;
    good.Ident = "A8";
    Bytes b;
    bad.Emit(b);
    good.Emit(b);
    TModelRead read;
    EXPECT_NO_THROW(read = Read(b));
    auto walls = read.All<TWall>();
    ASSERT_EQ(walls.size(), 2u);
    // The good wall must have its full 5 m. The bad one loses just the block with the kind text;
    // its material name comes in another block and still arrives.
    for (TWall* w : walls)
        if (w->Ident() == "A8")
            EXPECT_NEAR(w->GetShell()->GetLength(), 5.0, 1e-9);
        else
            EXPECT_EQ(w->MaterialSystemName(), "Poroton");
}

TEST_F(WallRecordTest, WriterEmitsWhatTheReaderAccepts)
{
    auto wall = wCreate<TWall>();
    wall->SetIdent("W9");
    wall->SetDepiction("Bestand");
    // The arguments are the kind and the coordinates, and the first call sets the start, the
    // second the end. From x = 1 to x = 4 the wall is 3.0 m long, as checked after the read.
    wall->GetPosition().SetBasePoint(3, 1, 1);
    wall->GetPosition().SetBasePoint(2, 4, 1);
    // The shell is derived from the position, so it is rebuilt after the points are set, and the
    // outline is updated from the finished shell.
    wall->RebuildShell();
    wall->GetShell()->UpdateElevationOutline();
    wall->LoadViewSide(1);
    wall->LoadBaseBrick("B");
    wall->LoadMaterialSystem("S");
    wall->LoadEndKindOverride(0, 2);
    wall->FloorNumberPosition = 0.1;
    wall->ElevationNumberPosition = 0.9;
    wall->MinMitreDeviation = 0.2;
    wall->MarkerFlag = true;
    wall->Parquetry().MarkFresh();
    wall->GetLevel()->LoadOffset(0.33);
    auto& l = wall->GetLayers().AddLayer();
    l.Height = 0.4;
    l.SetMaterialState(0, 1);
    wall->GetLayers().TotalHeight = 2.2;
    // Level, layers and state are written as objects of their own beside the wall, whose record
    // refers to them by id.
    std::vector<TObject*> objects{wall.get(), wall->GetLevel(), &wall->GetLayers(), wall->GetWallState()};
    Bytes copy;
    copy.v = Written(objects);
    auto read = Read(copy);
    auto* back = read.First<TWall>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ident(), "W9");
    EXPECT_EQ(back->DepictionName(), "Bestand");
    EXPECT_EQ(back->GetViewSide(), 1);
    EXPECT_EQ(back->BaseBrick(), "B");
    EXPECT_EQ(back->MaterialSystemName(), "S");
    EXPECT_EQ(back->GetEndKindOverride(0), 2);
    EXPECT_EQ(back->FloorNumberPosition, 0.1);
    EXPECT_EQ(back->ElevationNumberPosition, 0.9);
    EXPECT_EQ(back->MinMitreDeviation, 0.2);
    EXPECT_TRUE(back->MarkerFlag);
    EXPECT_TRUE(back->Parquetry().Valid);
    EXPECT_EQ(back->GetPosition().GetKind(0), 3);
    EXPECT_NEAR(back->GetShell()->GetLength(), 3.0, 1e-9);
    EXPECT_EQ(back->GetLevel()->GetOffset(), 0.33);
    ASSERT_EQ(back->GetLayers().Count(), 1);
    EXPECT_EQ(back->GetLayers().GetItem(0)->GetMaterialState(0), 1);
    EXPECT_EQ(back->GetLayers().TotalHeight, 2.2);
    EXPECT_NE(dynamic_cast<TChangeableWallState*>(back->GetWallState()), nullptr);
    // The subject must be the wall just read, not the one that was written and is still alive
    // here.
    EXPECT_EQ(back->GetWallState()->Subject(), back);
}

TEST_F(WallRecordTest, WrittenBytesMatchTheLayout)
{
    // The main block of the writer, compared field by field with the layout.
    auto wall = wCreate<TWall>();
    wall->SetIdent("X");
    wall->SetDepiction("D");
    wall->LoadViewSide(1);
    wall->FloorNumberPosition = 0.125;
    wall->ElevationNumberPosition = 0.625;
    Bytes copy;
    copy.v = Written({wall.get()});
    Bytes main;
    // The expected run has the same order as the 0x10000000 block in the damaged-block cases:
    // depiction, ident, view side and the two number positions.
    main.Str("D").Str("X").I32(1).F64(0.125).F64(0.625);
    // The search accepts the run anywhere in the stream, so it pins the order and width of the
    // fields but not the place of the block.
    auto it = std::search(copy.v.begin(), copy.v.end(), main.v.begin(), main.v.end());
    EXPECT_NE(it, copy.v.end());
}

// A 3.2 wall is written as the levels "wObj" 1.0, "wVis" 1.0 and "wWall" 3.2:
// every block carries the wall's major and the minor of its own level's
// filer. Streams that stamped the wall's minor on every level read the same.
TEST_F(WallRecordTest, EachLevelCarriesItsFilersMinorAndOldStampsStillRead)
{
    auto wall = wCreate<TWall>();
    wall->SetIdent("W3");
    wall->SetDepiction("Neu");
    wall->FloorNumberPosition = 0.75;
    wall->GetPosition().SetBasePoint(3, 0, 0);
    wall->GetPosition().SetBasePoint(2, 5, 0);
    wall->RebuildShell();
    Bytes written;
    written.v = Written({wall.get()});
    const uint32_t id = IdOf(wall.get());
    // level -> minor, by hand from the three filers
    const std::map<int32_t, int32_t> minorOfLevel{{1, 0}, {2, 0}, {3, 2}};
    int blocks = 0;
    std::set<int32_t> levels;
    for (const TBlockHeader& h : BlockHeaders(written.v))
    {
        // The stream may hold blocks of other objects, and their versions are not under test.
        if (h.Id != id)
            continue;
        ++blocks;
        levels.insert(h.Level);
        EXPECT_EQ(h.Major, 3) << "type " << h.Type << " level " << h.Level;
        // Checked first because at() in the next line throws on an unknown level.
        ASSERT_TRUE(minorOfLevel.count(h.Level)) << h.Level;
        EXPECT_EQ(h.Minor, minorOfLevel.at(h.Level)) << "type " << h.Type << " level " << h.Level;
    }
    // Without this a stream in which no block matched the id would pass the loop unnoticed.
    EXPECT_GE(blocks, 4);
    EXPECT_EQ(levels, (std::set<int32_t>{1, 2, 3}));
    // The first pass, -1, reads the stream as written; the second stamps minor 2 on the wall's
    // blocks at each level, as the old streams did.
    for (int32_t stamp : {-1, 2})
    {
        // A fresh copy for each pass, since StampMinor changes the bytes in place.
        Bytes copy = written;
        if (stamp >= 0)
            StampMinor(copy.v, id, stamp);
        auto read = Read(copy);
        auto* back = read.First<TWall>();
        ASSERT_TRUE(back) << stamp;
        EXPECT_EQ(back->Ident(), "W3");
        EXPECT_EQ(back->DepictionName(), "Neu");
        EXPECT_EQ(back->FloorNumberPosition, 0.75);
        EXPECT_NEAR(back->GetShell()->GetLength(), 5.0, 1e-9);
    }
}

} // namespace
} // namespace sy::test
