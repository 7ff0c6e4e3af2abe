/*
 * Checks gable, gap, level and head joint dimensions from their stored records to what their
 * painters draw. Records are put together block by block and read through the registered
 * hierarchy; painted objects are collected from the view model and split into objects, grips and
 * texts. Write tests read their own output back, so reader and writer have to agree. The gable
 * loader, the level merge and the chain positions are compared with simpler reference results on
 * random input, with fixed seeds so that a failing round can be repeated.
 */
#include "Dimensions/dimGableDimensions.h"
#include "Dimensions/dimGapDimensions.h"
#include "Dimensions/dimLevelDimensions.h"
#include "Dimensions/dimModule.h"
#include "Dimensions/dimShellGapDimensions.h"

#include "../Model/Segments/sgmPaintTestSupport.h"
#include "../Model/modTestSupport.h"
#include "syDisplayObjects.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Views/dimDepictions.h"
#include "Views/visModule.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dGapDimensions.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLevelDimensions.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace sy::test
{
namespace
{

class WallKindsTest : public ModelTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterDimDepictions();
        RegisterRelationPolygons(Hierarchy);
        RegisterDimensions(Hierarchy);
        OpenScreen();
    }
    void TearDown() override
    {
        // The screen was opened after all registrations, so it closes before any of them is
        // undone.
        CloseScreen();
        UnregisterDimensions();
        UnregisterDimDepictions();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }

    std::unique_ptr<TWall> MakeWall(double length = 4.0, double height = 2.5)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, length, 0);
        wall->RebuildShell();
        // Set after RebuildShell, so that the wall ends up with exactly this rectangle as its
        // outline; the gable painter test relies on its length when it expects no gable line at x
        // = 6.
        wall->GetShell()->SetElevationOutline(*TgeoPolygon2D::CreateRect(0, 0, length, height));
        return wall;
    }

    // The pointers are borrowed from the view model. Paint clears that model first, so use one
    // result before painting again.
    struct TDrawn
    {
        std::vector<Tv2dObject*> Objects;
        std::vector<Tv2dGrip*> Grips;
        std::vector<std::string> Texts;
        template <class T> std::vector<T*> Of() const { return OfKind<T>(Objects); }
    };
    TDrawn Paint(TvisPainter& painter, TObject* object)
    {
        // Without this, objects from an earlier Paint in the same test would be counted again.
        vm->Clear();
        painter.PaintObject(object, *vm, object, list);
        TDrawn drawn;
        for (Tv2dObject* o : DisplayObjectsOf(*vm, object, TDisplayPart::Shown))
        {
            if (auto* grip = dynamic_cast<Tv2dGrip*>(o))
                drawn.Grips.push_back(grip);
            else
                drawn.Objects.push_back(o);
            // A text is listed twice on purpose, as an object and by its string; a grip never goes
            // into Objects.
            if (auto* text = dynamic_cast<Tv2dNewText*>(o))
                drawn.Texts.push_back(text->GetText());
        }
        // Grips can sit among the shown parts or among the handles. Both are gathered, shown ones
        // first, so indexes into Grips depend on this order.
        for (Tv2dGrip* grip : DisplayObjectsOf<Tv2dGrip>(*vm, object, TDisplayPart::Handles))
            drawn.Grips.push_back(grip);
        return drawn;
    }
    // Flattens the rows to side, base and positions, so that whole lists can be compared with ==
    // in one assertion.
    static std::vector<std::tuple<int, double, std::vector<double>>> RowsOf(const Tv2dGableDimPointList& rows)
    {
        std::vector<std::tuple<int, double, std::vector<double>>> out;
        for (int r = 0; r < rows.Count(); ++r)
            out.emplace_back(rows.GetItem(r).Direction, rows.GetItem(r).Base, rows.GetItem(r).Positions);
        return out;
    }
};

using TRows = std::vector<std::tuple<int, double, std::vector<double>>>;

// A gable record: "DIM_LINEARDIMENSION" at level 3 (minor 1), the gable
// level at 4 with the given minor and items.
Bytes GableRecord(int32_t minor, const std::vector<std::pair<uint32_t, Bytes>>& items)
{
    const uint32_t id = 7;
    Bytes b;
    b.ClassBlock(id, 4, 1, minor, "DIM_GABLEDIMENSION");
    // This level keeps minor 1 whatever gable minor is asked for. That is why FreePoints is true
    // in every case, even for the gable minor 4 that the reader does not understand.
    b.DataBlock(id, 0x10000000, 3, 1, 1, Bytes().U32(0).Str("Standard").U8(1).U8(1));
    for (const auto& [tag, data] : items)
        b.DataBlock(id, tag, 4, 1, minor, data);
    return b;
}

TEST_F(WallKindsTest, GableRecordsOfEveryMinorReadByTheirLayout)
{
    Bytes entries2;
    // Two counted entries of position, base and side. Both have base 0.5 and side 1, so they must
    // land in one row holding 1.0 and 2.0.
    entries2.I32(2).F64(1.0).F64(0.5).I32(1).F64(2.0).F64(0.5).I32(1);
    struct Case
    {
        const char* Name;
        Bytes Stream;
        // Minor 0 keeps the height as the third double, so 2.25 is read and the two 9s are passed
        // over. Minors 1 and 2 store a single double under the same tag. Minor 3 reads 3.0 from
        // tag 0x10000000 and must not pick up the 99 under the old one.
        double Height;
        std::vector<double> Tops;
        // Minor 0 has no bases: its first list becomes side 1 and its second side -1, both at base
        // 0. Minor 1 has no count, so the payload size decides: an entry takes 8 + 8 + 4 = 20
        // bytes, and 41 bytes give two entries with one byte left over. Where the count says
        // 1000000 but one entry follows, that entry is kept and reading ends without an error.
        TRows Rows;
    } cases[] = {
        {"1.0: two lists by side",
         GableRecord(0, {{0x10000003, Bytes().F64(9).F64(9).F64(2.25)},
                         {0x10000006, Bytes().I32(2).F64(1.0).F64(2.0).I32(1).F64(3.0)}}),
         2.25,
         {},
         {{1, 0.0, {1.0, 2.0}}, {-1, 0.0, {3.0}}}},
        {"1.1: entries by payload size, a partial entry left over",
         GableRecord(1, {{0x10000003, Bytes().F64(1.5)},
                         {0x10000001, Bytes().I32(1).F64(0.75)},
                         {0x10000006, Bytes().F64(1.0).F64(0.5).I32(-1).F64(4.0).F64(0.5).I32(-1).U8(7)}}),
         1.5,
         {0.75},
         {{-1, 0.5, {1.0, 4.0}}}},
        {"1.2: counted entries",
         GableRecord(2, {{0x10000003, Bytes().F64(1.0)}, {0x10000006, entries2}}),
         1.0,
         {},
         {{1, 0.5, {1.0, 2.0}}}},
        {"1.3: own tags; the first version's items are ignored",
         GableRecord(3, {{0x10000000, Bytes().F64(3.0)},
                         {0x1000000D, Bytes().I32(2).F64(1.0).F64(0).I32(0).F64(5.0).F64(2).I32(1)},
                         {0x10000003, Bytes().F64(0).F64(0).F64(99)},
                         {0x10000006, Bytes().I32(1).F64(8.0).I32(0)}}),
         3.0,
         {},
         {{0, 0.0, {1.0}}, {1, 2.0, {5.0}}}},
        {"1.4 is not understood", GableRecord(4, {{0x10000000, Bytes().F64(3.0)}}), 0.0, {}, {}},
        {"a count beyond the data keeps what was read",
         GableRecord(3, {{0x1000000D, Bytes().I32(1000000).F64(1.0).F64(0).I32(1)}}),
         0.0,
         {},
         {{1, 0.0, {1.0}}}},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TModelRead read = Read(c.Stream);
        auto* d = read.First<TdimGableDimension>();
        ASSERT_NE(d, nullptr);
        EXPECT_DOUBLE_EQ(d->Height, c.Height);
        EXPECT_EQ(d->GableTops, c.Tops);
        EXPECT_EQ(RowsOf(d->Rows), c.Rows);
        EXPECT_TRUE(d->FreePoints);
    }
}

TEST_F(WallKindsTest, GableValuesMoveBetweenRowsAndTheLoaderAgreesWithOneByOne)
{
    auto d = wCreate<TdimGableDimension>();
    d->AddValue(1.0, 1, 0);
    d->AddValue(2.0, 1, 0);
    // The value differs from 1.0 by about 0.0005 and counts as the same one. It leaves the row of
    // side 1, and the new number 1.0005 is what gets stored.
    d->AddValue(1.0005, -1, 0.5); // present in another row: it moves
    EXPECT_EQ(RowsOf(d->Rows), (TRows{{1, 0.0, {2.0}}, {-1, 0.5, {1.0005}}}));
    // Base 0.5005 is close enough to join the row at 0.5, which keeps its own base. The row of
    // side 1 loses its last value and disappears.
    d->AddValue(2.0, -1, 0.5005); // the old row empties and goes
    EXPECT_EQ(RowsOf(d->Rows), (TRows{{-1, 0.5, {1.0005, 2.0}}}));

    // the loader that reads files gives what adding one by one gives
    std::mt19937 random(11);
    // The grids are chosen around the tolerance: neighbouring values lie 0.0004 apart, less than
    // the 0.0005 accepted above, and neighbouring bases 0.0006, a little more. With 200 draws from
    // 401 values, collisions and moves between rows are frequent.
    std::uniform_int_distribution<int> value(0, 400), side(-1, 1), reference(0, 6);
    for (int round = 0; round < 20; ++round)
    {
        Tv2dGableDimPointList expected;
        TdimGableRowLoader loader(expected);
        for (int i = 0; i < 200; ++i)
        {
            const double v = value(random) * 0.0004, r = reference(random) * 0.0006;
            const int s = side(random);
            // Mind the argument order: AddPosition takes side, base, value, while the loader takes
            // value, side, base.
            expected.AddPosition(s, r, v);
            loader.Add(v, s, r);
        }
        Tv2dGableDimPointList loaded;
        loader.StoreInto(loaded);
        ASSERT_EQ(RowsOf(loaded), RowsOf(expected)) << "round " << round;
    }
}

TEST_F(WallKindsTest, GableConversionFollowsTheSystemAndTurnsSidesWhenMirrored)
{
    auto d = wCreate<TdimGableDimension>();
    d->Height = 2;
    d->GableTops = {1.0};
    d->AddValue(1.5, 1, 1.0);
    TgeoTransform2D mirror;
    // Together with the shift below, x becomes 10 - x and y becomes y + 0.5. The top goes from 1
    // to 9, the value from 1.5 to 8.5 and the base from 1 to 9, so tops, values and bases are x
    // positions while Height is a y. Mirroring swaps left and right, which turns side 1 into -1.
    mirror.MirrorAtLine(0, 0, 0, 1); // x -> -x
    mirror.Translate(10, 0.5);
    d->ToLocal(mirror);
    EXPECT_DOUBLE_EQ(d->Height, 2.5);
    EXPECT_EQ(d->GableTops, std::vector<double>{9.0});
    EXPECT_EQ(RowsOf(d->Rows), (TRows{{-1, 9.0, {8.5}}}));
    TgeoTransform2D shift;
    shift.Translate(1, 0);
    d->ToLocal(shift);
    EXPECT_EQ(RowsOf(d->Rows), (TRows{{-1, 10.0, {9.5}}})) << "a plain move keeps the sides";
}

TEST_F(WallKindsTest, GablePainterMarksTopsAndClipsGableLinesToTheWall)
{
    auto wall = MakeWall(4.0, 2.0);
    // Released because the dimension is handed to the wall's child list; the wall is also what the
    // painter clips against.
    auto* d = wCreate<TdimGableDimension>().release();
    wall->GetChildren().Add(d);
    // neither free points nor polygons, as plans store gables: the rows
    // alone decide whether there is something to draw
    d->Height = 1.0;
    d->GableTops = {2.0};
    TdimGableDimensionPainter painter;
    EXPECT_TRUE(Paint(painter, d).Objects.empty()) << "no row values: nothing, tops or not";

    d->AddValue(1.0, 1, 0.0);
    d->AddValue(6.0, 1, 0.0); // beyond the wall: no gable line
    d->AddValue(3.0, 0, 0.0); // side 0: never a gable line
    d->Editable = true;
    TDrawn drawn = Paint(painter, d);
    std::vector<Tv2dLine*> gableLines;
    // Gable lines are told from the other lines by their level, 49. Of the three values just 1.0
    // qualifies: 6.0 lies past the 4 m wall and 3.0 has side 0.
    for (Tv2dLine* l : drawn.Of<Tv2dLine>())
        if (l->Level == 49)
            gableLines.push_back(l);
    ASSERT_EQ(gableLines.size(), 1u);
    const double bounds = TDimDepictions::Instance().GetGableBoundsLength("Standard");
    // The line's ends may come in either order, hence min and max. The upper end passes Height by
    // half the bounds length.
    EXPECT_NEAR(std::min(gableLines[0]->Line->P1.Y, gableLines[0]->Line->P2.Y), 0.1, 1e-9);
    EXPECT_NEAR(std::max(gableLines[0]->Line->P1.Y, gableLines[0]->Line->P2.Y), 1.0 + bounds / 2, 1e-9);
    EXPECT_NEAR(gableLines[0]->Line->P1.X, 1.0, 1e-9);
    // a top: its symbol (first stroke at level 51, five more) and its line at 51
    int atTop = 0;
    for (Tv2dObject* o : drawn.Objects)
        atTop += o->Level == 51;
    EXPECT_EQ(atTop, 2);
    EXPECT_EQ(drawn.Of<Tv2dArc>().size(), 2u);
    std::vector<std::string> texts = drawn.Texts;
    std::sort(texts.begin(), texts.end());
    // Each text is the distance from the base 0 in millimetres, not from the neighbouring value:
    // 6.0 gives 6000 and not 5000. The value beyond the wall loses its gable line but keeps its
    // text.
    EXPECT_EQ(texts, (std::vector<std::string>{"1000", "3000", "6000"}));
    // The grips belong to the two values of side 1; the value on side 0 gets none.
    ASSERT_EQ(drawn.Grips.size(), 2u);
    EXPECT_DOUBLE_EQ(drawn.Grips[0]->Point.X, 1.0);
    EXPECT_DOUBLE_EQ(drawn.Grips[1]->Point.X, 6.0);
}

TEST_F(WallKindsTest, GableDimensionsSurviveWriting)
{
    auto d = wCreate<TdimGableDimension>();
    d->SetFreePoints(true);
    d->Height = 1.25;
    d->GableTops = {0.5, 2.5};
    // The bases 0.25 and 3.0 are not 0 on purpose. The first version's lists carry no base, so
    // rows taken from them would come back at base 0 and fail the comparison.
    d->AddValue(1.0, 1, 0.25);
    d->AddValue(2.0, -1, 3.0);
    Bytes written;
    written.v = Written({d.get()});
    TModelRead read = Read(written);
    auto* copy = read.First<TdimGableDimension>();
    ASSERT_NE(copy, nullptr);
    EXPECT_DOUBLE_EQ(copy->Height, 1.25);
    EXPECT_EQ(copy->GableTops, d->GableTops);
    EXPECT_EQ(RowsOf(copy->Rows), RowsOf(d->Rows)) << "the first version's lists must not be read again";
}

// ---------------------------------------------------------------- gap

TEST_F(WallKindsTest, GapDimensionNarrowOrWideByTheSmallestLength)
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    // The widths below are picked around this length, so the cases mean nothing if it differs.
    ASSERT_NEAR(depictions.GetMinLength("Standard"), 0.01, 1e-12);
    struct Case
    {
        double Width;
        bool Dashed;
        size_t Bounds, Slashes;
        const char* Text;
    } cases[] = {
        {0.01, true, 1, 1, "10"},
        {0.0101, true, 2, 2, "10"},
        {0.02, false, 2, 0, "20"},
        {0.005, false, 1, 0, "5"},
    };
    // A width up to and including 0.01 gets one bound, a larger one gets two: 0.01 gives 1 and
    // 0.0101 gives 2. With DashedBounds each bound has one slash, otherwise there are none. The
    // text is rounded to whole millimetres, so 0.0101 also reads 10.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Width);
        // This changes the shared depiction, not the dimension, so every case has to set it or it
        // would inherit the value of the case before.
        depictions.SelectDepiction("Standard").SetBoolean("DashedBounds", c.Dashed);
        auto gap = wCreate<TdimGapDimension>();
        gap->Position = TgeoPoint2D(2, 1);
        gap->Width = c.Width;
        TdimGapDimensionPainter painter;
        TDrawn drawn = Paint(painter, gap.get());
        size_t bounds = 0, slashes = 0;
        for (Tv2dLine* l : drawn.Of<Tv2dLine>())
        {
            const TgeoLine2D& g = *l->Line;
            // Lines are sorted by slope: vertical ones are bounds, slanted ones are slashes, and
            // horizontal ones are left uncounted.
            if (std::abs(g.P1.X - g.P2.X) < 1e-12)
                ++bounds;
            else if (std::abs(g.P1.Y - g.P2.Y) > 1e-12)
            {
                ++slashes;
                EXPECT_FALSE(l->Pickable);
            }
        }
        EXPECT_EQ(bounds, c.Bounds);
        EXPECT_EQ(slashes, c.Slashes);
        EXPECT_EQ(drawn.Texts, std::vector<std::string>{c.Text});
        ASSERT_EQ(drawn.Grips.size(), 1u);
        EXPECT_DOUBLE_EQ(drawn.Grips[0]->Point.X, 2);
    }
}

TEST_F(WallKindsTest, AnImmovableGapDimensionStaysAndIsNotCopied)
{
    auto gap = wCreate<TdimGapDimension>();
    gap->Position = TgeoPoint2D(1, 1);
    gap->Movable = false;
    gap->MoveBy(1, 1);
    EXPECT_DOUBLE_EQ(gap->Position.X, 1);
    // Clone answers null for an immovable gap, so a caller that copies objects has to expect that.
    EXPECT_EQ(gap->Clone(nullptr), nullptr);
    TdimGapDimensionPainter painter;
    EXPECT_TRUE(Paint(painter, gap.get()).Grips.empty());
    gap->Movable = true;
    gap->MoveBy(1, 0.5);
    EXPECT_DOUBLE_EQ(gap->Position.X, 2);
    EXPECT_DOUBLE_EQ(gap->Position.Y, 1.5);
    EXPECT_NE(gap->Clone(nullptr), nullptr);
}

TEST_F(WallKindsTest, GapRecordHasNoVisualLevel)
{
    const uint32_t id = 5;
    Bytes b;
    b.ClassBlock(id, 2, 1, 0, "DIM_GAPDIMENSION");
    // The order is x, y, width. All data blocks of this record are at level 2, the class's own
    // level, with none for a level below it.
    b.DataBlock(id, 0x10000003, 2, 1, 0, Bytes().F64(1.5).F64(0.25).F64(0.012));
    b.DataBlock(id, 0x10000013, 2, 1, 0, Bytes().Str("Fein"));
    b.DataBlock(id, 0x10000000, 2, 1, 0, Bytes().U8(0));
    TModelRead read = Read(b);
    auto* gap = read.First<TdimGapDimension>();
    ASSERT_NE(gap, nullptr);
    EXPECT_DOUBLE_EQ(gap->Position.X, 1.5);
    EXPECT_DOUBLE_EQ(gap->Position.Y, 0.25);
    EXPECT_DOUBLE_EQ(gap->Width, 0.012);
    EXPECT_EQ(gap->DepictionName, "Fein");
    EXPECT_FALSE(gap->Movable);
    // and written so that it reads back the same
    Bytes written;
    written.v = Written({gap});
    TModelRead back = Read(written);
    auto* copy = back.First<TdimGapDimension>();
    ASSERT_NE(copy, nullptr);
    EXPECT_DOUBLE_EQ(copy->Width, 0.012);
    EXPECT_DOUBLE_EQ(copy->Position.Y, 0.25);
    EXPECT_EQ(copy->DepictionName, "Fein");
    EXPECT_FALSE(copy->Movable);
}

// ---------------------------------------------------------------- level

// A level dimension 2.0: linear level 3 (minor 1), own level 4, and its
// reference to a level object.
Bytes Level20Record(uint32_t id, uint32_t levelId, std::vector<double> heights)
{
    Bytes b;
    b.ClassBlock(id, 4, 2, 0, "DIM_LEVELDIMENSION");
    b.DataBlock(id, 0x10000000, 3, 2, 1, Bytes().U32(0).Str("Standard").U8(0).U8(1));
    b.DataBlock(id, 0x10000000, 4, 2, 0, Bytes().U8(1));
    Bytes points;
    // Here x comes before the count and the points. The 1.x records in the test further down store
    // it after the level points.
    points.F64(0.5).I32(static_cast<int32_t>(heights.size()));
    for (double h : heights)
        points.F64(0).F64(h);
    b.DataBlock(id, 0x10000003, 4, 2, 0, points);
    // With levelId 0 the record gets no reference at all.
    if (levelId)
        b.RefBlock(id, 0x10000003, 4, 2, 0, 0x20000001, {levelId});
    return b;
}

Bytes LevelObject(uint32_t id, double offset)
{
    Bytes b;
    b.ClassBlock(id, 1, 1, 0, "GEO_LEVEL");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().F64(offset));
    return b;
}

TEST_F(WallKindsTest, LevelRecordsAtTwoDepthsReadByTheRightReader)
{
    // 2.0 below the linear dimension
    Bytes v2 = Level20Record(7, 20, {0.0, 2.75});
    // The level object comes after the dimension that refers to it, so the reference can be
    // resolved only once the later block has been read.
    v2.Append(LevelObject(20, 0.5));
    TModelRead read2 = Read(v2);
    auto* d2 = read2.First<TdimLevelDimension>();
    ASSERT_NE(d2, nullptr);
    EXPECT_TRUE(d2->TextsOnLeft);
    EXPECT_DOUBLE_EQ(d2->X, 0.5);
    EXPECT_EQ(d2->GetLevelPoints().GetCount(), 2);
    EXPECT_TRUE(d2->Editable);
    EXPECT_DOUBLE_EQ(d2->GetLevel().GetOffset(), 0.5);

    // 1.x directly below the visual, carrying the linear data itself
    for (int32_t minor : {0, 1})
    {
        SCOPED_TRACE(minor);
        const uint32_t id = 9;
        Bytes b;
        b.ClassBlock(id, 3, 1, minor, "DIM_LEVELDIMENSION");
        Bytes main;
        main.Str("Fein").U8(0).U32(0x10000007);
        if (minor > 0)
            main.U8(1).U8(1);
        b.DataBlock(id, 0x10000000, 3, 1, minor, main);
        Bytes points;
        // One level point (0, 1.25), then x = 3.0. Minor 1 goes on with a second counted list, the
        // ordinary points, which minor 0 lacks; this is why GetPoints is expected to be empty
        // there.
        points.I32(1).F64(0).F64(1.25).F64(3.0);
        if (minor > 0)
            points.I32(1).F64(3.0).F64(0.5);
        b.DataBlock(id, 0x10000003, 3, 1, minor, points);
        TModelRead read = Read(b);
        auto* d = read.First<TdimLevelDimension>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Depiction, "Fein");
        EXPECT_DOUBLE_EQ(d->X, 3.0);
        // Holds for minor 0 as well, where FreePoints is false. SetFreePoints(false) clears stored
        // heights, so a reader must not call it after it has filled them.
        EXPECT_EQ(d->GetLevelPoints().GetCount(), 1);
        EXPECT_EQ(d->Kind, 2);
        EXPECT_EQ(d->Rank, 2000);
        EXPECT_EQ(d->FreePoints, minor > 0);
        EXPECT_EQ(d->GetPoints().GetCount(), minor > 0 ? 1 : 0);
    }

    // what is written is 2.0
    auto fresh = wCreate<TdimLevelDimension>();
    fresh->AddPointXY(0, 1.0);
    Bytes written;
    written.v = Written({fresh.get()});
    TModelRead back = Read(written);
    auto* copy = back.First<TdimLevelDimension>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLevelPoints().GetCount(), 1);
    EXPECT_EQ(Hierarchy.FindWriterFor(fresh.get())->Major(), 2);
}

TEST_F(WallKindsTest, AHostileFileCannotGiveOneLevelToTwoDimensions)
{
    // the level freed by one owner must not be freed again by the other
    Bytes b = Level20Record(7, 20, {1.0});
    b.Append(Level20Record(8, 20, {2.0}));
    b.Append(LevelObject(20, 0.25));
    TModelRead read = Read(b);
    auto dims = read.All<TdimLevelDimension>();
    ASSERT_EQ(dims.size(), 2u);
    // Exactly one dimension may end up with the 0.25 level. Which of the two gets it is left open
    // on purpose.
    const int holding = (dims[0]->GetLevel().GetOffset() == 0.25) + (dims[1]->GetLevel().GetOffset() == 0.25);
    EXPECT_EQ(holding, 1);
    // and a reference to something that is no level is refused
    Bytes wrong = Level20Record(7, 8, {1.0});
    wrong.Append(GableRecord(3, {}));
    TModelRead readWrong = Read(wrong);
    auto* d = readWrong.First<TdimLevelDimension>();
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->GetLevel().GetOffset(), 0);
}

TEST_F(WallKindsTest, LevelTextsAddTheOwnersLevel)
{
    auto wall = MakeWall();
    auto* d = wCreate<TdimLevelDimension>().release();
    wall->GetChildren().Add(d);
    d->SetFreePoints(true);
    d->AddPointXY(0, 0.0);
    d->AddPointXY(0, 2.75);
    TdimLevelDimensionPainter painter;
    auto texts = [&]
    {
        std::vector<std::string> t = Paint(painter, d).Texts;
        std::sort(t.begin(), t.end());
        return t;
    };
    // Signed texts are levels and the plain 2750 is the distance between them; a level of zero has
    // no sign. With the owner raised by 1.0, 0 becomes +1000 and 2.75 becomes +3750. The texts are
    // sorted, so the drawing order does not matter.
    EXPECT_EQ(texts(), (std::vector<std::string>{"+2750", "0", "2750"}));
    wall->GetLevel()->SetOffset(1.0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"+1000", "+3750", "2750"}))
        << "the owner's level moves the levels, not the distance";
    d->SetFreePoints(false);
    EXPECT_EQ(d->GetLevelPoints().GetCount(), 0) << "associated points clear the stored heights";
}

TEST_F(WallKindsTest, LevelMergeAgreesWithThePlainScan)
{
    // the merge of many heights must give what comparing every pair gives
    std::mt19937 random(5);
    // All 300 points fall into an area of 0.012 by 0.018, on a grid finer than the 0.0005
    // tolerance, so many of them have to merge.
    std::uniform_int_distribution<int> coord(0, 60);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<TgeoPoint2D> points;
        for (int i = 0; i < 300; ++i)
            points.emplace_back(coord(random) * 0.0002, coord(random) * 0.0003);
        std::vector<TgeoPoint2D> expected;
        // The first point of a cluster wins and later ones within the tolerance are dropped, so
        // the outcome depends on the input order. A faster merge must keep that order.
        for (const TgeoPoint2D& p : points)
            if (std::none_of(expected.begin(), expected.end(),
                             [&](const TgeoPoint2D& q) { return q.DistanceTo(p) <= 0.0005; }))
                expected.push_back(p);
        Tv2dLevelDimension builder;
        builder.SetPoints(TgeoPoint2D(0, 0), points, 0.0005);
        ASSERT_EQ(builder.Measured.size(), expected.size());
        // Tolerance 0 demands the original points themselves; an average of merged points would
        // fail.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(builder.Measured[i].IsEqualPoint(expected[i], 0));
    }
}

// ---------------------------------------------------------------- head joints

TEST_F(WallKindsTest, HeadJointsReadSortedAndDrawnByWidth)
{
    const uint32_t id = 7;
    Bytes b;
    b.ClassBlock(id, 4, 1, 0, "DIM_SHELLGAPDIMENSION");
    b.DataBlock(id, 0x10000000, 3, 1, 1, Bytes().U32(0).Str("Standard").U8(1).U8(1));
    b.DataBlock(id, 0x10000000, 4, 1, 0, Bytes().U8(0));
    b.DataBlock(id, 0x10000003, 4, 1, 0, Bytes().F64(0.5));
    // The joint starting at 3.0 is stored ahead of the one at 1.0, so the ascending order checked
    // below must come from reading.
    b.DataBlock(id, 0x10000006, 4, 1, 0,
                Bytes().I32(1).I32(2).I32(1).F64(3.0).F64(3.009).I32(1).F64(1.0).F64(1.01));
    TModelRead read = Read(b);
    auto* d = read.First<TdimShellGapDimension>();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->GetGaps().Count(), 2);
    EXPECT_DOUBLE_EQ(d->GetGaps().GetItem(0)->Min, 1.0) << "kept sorted by start";
    EXPECT_DOUBLE_EQ(d->Height, 0.5);

    TdimShellGapDimensionPainter painter;
    TDrawn drawn = Paint(painter, d);
    std::vector<std::string> texts = drawn.Texts;
    std::sort(texts.begin(), texts.end());
    // The widths are 3.009 - 3.0 = 9 mm and 1.01 - 1.0 = 10 mm. Sorting is by character, which
    // puts 10 before 9.
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "9"}));
    ASSERT_EQ(drawn.Grips.size(), 2u);
    // Grips mark the two ends of the whole chain, the start of the first joint and the end of the
    // last, not each joint.
    EXPECT_DOUBLE_EQ(drawn.Grips[0]->Point.X, 1.0);
    EXPECT_DOUBLE_EQ(drawn.Grips[1]->Point.X, 3.009);
    for (Tv2dObject* o : drawn.Objects)
        EXPECT_EQ(o->Level, 50);

    // AddPoint and conversions leave the joints alone
    d->AddPointXY(2, 2);
    TgeoTransform2D shift;
    shift.Translate(5, 5);
    d->ToLocal(shift);
    EXPECT_DOUBLE_EQ(d->GetGaps().GetItem(0)->Min, 1.0);
    EXPECT_DOUBLE_EQ(d->Height, 0.5);
    EXPECT_EQ(d->GetPointCount(), 2);

    d->GetGaps().Clear();
    drawn = Paint(painter, d);
    EXPECT_TRUE(drawn.Objects.empty());
    EXPECT_TRUE(drawn.Grips.empty()) << "no joints: no grips, editable or not";
}

TEST_F(WallKindsTest, ChainPositionsAgreeWithThePlainScan)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coord(0, 500);
    for (int round = 0; round < 20; ++round)
    {
        Tv2dGapDimension builder;
        builder.SetChained(1);
        for (int i = 0; i < 100; ++i)
        {
            const double a = coord(random) * 0.0004;
            builder.Gaps.emplace_back(a, a + coord(random) * 0.00005);
            builder.Points.emplace_back(coord(random) * 0.0004, 0);
        }
        std::vector<double> expected;
        auto add = [&](double v)
        {
            // The value that came first stays and a later one within 0.001 is dropped, so gaps
            // have to be added before points, as below.
            for (double p : expected)
                if (std::abs(p - v) <= 0.001)
                    return;
            expected.insert(std::lower_bound(expected.begin(), expected.end(), v), v);
        };
        for (const auto& [a, b] : builder.Gaps)
        {
            // A gap at least MinGapWidth wide contributes both edges, a narrower one just its
            // middle.
            if (std::abs(b - a) >= builder.MinGapWidth)
                add(a), add(b);
            else
                add((a + b) / 2);
        }
        for (const TgeoPoint2D& p : builder.Points)
            add(p.X);
        // Compares doubles exactly. Even computing the middle in another way, such as a + (b - a)
        // / 2, could differ in the last bit and fail here.
        ASSERT_EQ(builder.ChainParameters(), expected) << "round " << round;
    }
}

} // namespace
} // namespace sy::test
