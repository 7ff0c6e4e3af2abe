/*
 * Exercises dimension chains from the object model down to their stored bytes. A chain gathers the
 * corners of the polygons it refers to together with its own extra points, drops repeated ones,
 * drops feet onto its line and yields a measured segment and a builder for drawing. Small
 * rectangle sources stand in for walls, so a test can move an outline and ask the chain again.
 * Other tests compose current and legacy records byte by byte, or write a chain and read it back,
 * through the hierarchy that the fixture fills before each test and clears after it.
 */
#include "Dimensions/dimAssociations.h"
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimModule.h"
#include "Dimensions/dimPolygons.h"

#include "../Model/modTestSupport.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Views/dimDepictions.h"
#include "Views/visModule.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dModule.h"

#include <cmath>
#include <limits>

namespace sy::test
{
namespace
{

// A model object that hands out one polygon, as walls and segments do.
class TSource : public TwVisual, public IPolygonProvider
{
    SY_CLASS(TSource, TwVisual)
public:
    std::unique_ptr<TgeoPolygon2D> GetProvidedPolygon(uint32_t) override
    {
        // A source without an outline answers null, so a user of the interface has to expect that.
        // Otherwise each call makes a fresh copy that the caller owns, which is why later changes
        // to Outline show up only when the polygon is asked for again.
        return Outline.GetCount() ? Outline.CreateCopy() : nullptr;
    }
    TgeoPolygon2D Outline;
};

// Sources are written and read as bare visuals: the chain refers to them.
class TSourceReader : public TwVisualReader
{
    SY_CLASS(TSourceReader, TwVisualReader)
public:
    TSourceReader() : TwVisualReader(TSource::StaticClass(), "TestSource", 1, 0) {}
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

// Name and version numbers have to match those of the reader, or a written source would not find
// its way back. Nothing of the outline is written, so a source that was read back has an empty
// one.
class TSourceWriter : public TwVisualWriter
{
    SY_CLASS(TSourceWriter, TwVisualWriter)
public:
    TSourceWriter() : TwVisualWriter(TSource::StaticClass(), "TestSource", 1, 0) {}
    void Write(TObject*) override {}
};

class DimensionTest : public ModelTest
{
protected:
    // The base fixture comes first, because the registrations below work on Hierarchy. The test's
    // own reader and writer are added last and serve the test that writes a source beside its
    // chain.
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterDimDepictions();
        RegisterRelationPolygons(Hierarchy);
        RegisterDimensions(Hierarchy);
        Hierarchy.RegisterReader(std::make_unique<TSourceReader>());
        Hierarchy.RegisterWriter(std::make_unique<TSourceWriter>());
        TwClassFactories::Register<TSource>();
    }
    // Takes the registrations back in the reverse order of SetUp: dimensions before the depictions
    // and views they were registered on top of, and the base fixture at the very end.
    void TearDown() override
    {
        UnregisterDimensions();
        UnregisterDimDepictions();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    // Chains are given the bare pointer of a source, so the caller must hold the returned object
    // for as long as a chain measures it.
    static std::unique_ptr<TSource> Rect(double x1, double y1, double x2, double y2)
    {
        auto s = wCreate<TSource>();
        s->Outline.SetRect(x1, y1, x2, y2);
        return s;
    }
    // The X values are enough where the chain's line is horizontal, since all feet then share one
    // Y. The order of the list is kept, so comparing with a literal vector also checks the
    // sorting.
    static std::vector<double> Xs(TgeoPointList2D& list)
    {
        std::vector<double> xs;
        for (int i = 0; i < list.GetCount(); ++i)
            xs.push_back(list.GetPoint(i)->X);
        return xs;
    }
};

// Kinds 0 to 3 are stored as 1 to 4, and everything else as 0. A stored value outside 1 to 4 is
// read as kind 4, so 3 goes out as 4 and returns as 3, while 4 goes out as 0 and returns as 4.
TEST_F(DimensionTest, KindsAreStoredOneUpAndLegacyCodesGiveKindAndRank)
{
    struct Code
    {
        uint32_t Legacy;
        uint8_t Kind;
        int32_t Rank;
    };
    // Kind and rank are independent: 0x10000001 and 0x10000003 are both kind 3 but rank 4003 and
    // 4001. The last two rows are codes without an entry, which fall back to kind 4 and rank 0.
    const Code codes[] = {
        {0x10000001, 3, 4003}, {0x10000002, 1, 4003}, {0x10000003, 3, 4001}, {0x10000004, 1, 4002},
        {0x10000005, 3, 4001}, {0x10000006, 1, 1000}, {0x10000007, 2, 2000}, {0x10000008, 2, 1000},
        {0x10000009, 1, 4002}, {0x20000001, 3, 2000}, {0x20000002, 1, 2000}, {0x20000003, 2, 2000},
        {0x20000004, 0, 2000}, {0x30000001, 2, 3000}, {0x30000002, 2, 3000}, {0x1000000A, 4, 0},
        {0, 4, 0},
    };
    for (const Code& c : codes)
    {
        EXPECT_EQ(LegacyDimensionKind(c.Legacy), c.Kind) << std::hex << c.Legacy;
        EXPECT_EQ(LegacyDimensionRank(c.Legacy), c.Rank) << std::hex << c.Legacy;
    }
    // Kind 5 is out of range and is stored as 0, just like kind 4.
    for (uint8_t kind = 0; kind <= 5; ++kind)
        EXPECT_EQ(StoredDimensionKind(kind), kind <= 3 ? kind + 1 : 0);
    for (int32_t stored : {-1, 0, 1, 2, 3, 4, 5})
        EXPECT_EQ(DimensionKindFromStored(stored), stored >= 1 && stored <= 4 ? stored - 1 : 4);
}

TEST_F(DimensionTest, ANewChainIsAlignedWithTheStandardDepiction)
{
    auto d = wCreate<TDimLine>();
    EXPECT_EQ(d->Kind, 4);
    EXPECT_EQ(d->Depiction, "Standard");
    EXPECT_EQ(d->GetMinPointCount(), 2);
    EXPECT_TRUE(d->IsAssociative());
    EXPECT_TRUE(d->IsVoid());
    std::string text;
    d->GetDescription(text);
    EXPECT_EQ(text, "Maßlinie");
    EXPECT_EQ(d->Clone(nullptr), nullptr) << "an associative chain is not copied";
}

// Rectangle a gives four corners. Rectangle b shares (2,0) and (2,1) with it and adds two, and the
// extra point makes seven. On the horizontal line these fall together to the feet 0, 2, 3 and 5.
TEST_F(DimensionTest, MeasuredPointsComeFromMeasuredPolygonsAndExtraPoints)
{
    auto a = Rect(0, 0, 2, 1);
    auto b = Rect(2, 0, 3, 1);
    auto ignored = Rect(10, 0, 11, 1);
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, -1, 1, -1);
    d->GetPolygons().Add(std::make_unique<TrelPolygon2D>(a.get(), 0, nullptr, 1, 0));
    d->GetPolygons().Add(std::make_unique<TrelPolygon2D>(b.get(), 0, nullptr, 1, 0));
    d->GetPolygons().Add(std::make_unique<TrelPolygon2D>(ignored.get(), 0, nullptr, 2, 0));
    d->AddPointXY(5, 0);
    auto points = d->CreatePointList();
    // a shared corner is measured once; bit 1 missing: not measured
    EXPECT_EQ(points->GetCount(), 4 + 2 + 1);
    auto projected = d->CreateProjectedPoints();
    EXPECT_EQ(Xs(*projected), (std::vector<double>{0, 2, 3, 5}));
    // The segment runs against the line's direction: P1 is the foot with the largest parameter, P2
    // the one with the smallest.
    auto segment = d->GetMeasuredSegment();
    ASSERT_NE(segment, nullptr);
    EXPECT_DOUBLE_EQ(segment->P1.X, 5);
    EXPECT_DOUBLE_EQ(segment->P2.X, 0);
    // This counts the points the chain itself holds, not the seven it measures.
    EXPECT_EQ(d->GetPointCount(), 2) << "one in Points, one extra point";

    // the dimension follows its sources
    b->Outline.SetRect(2, 0, 4, 1);
    EXPECT_EQ(Xs(*d->CreateProjectedPoints()), (std::vector<double>{0, 2, 4, 5}));
}

// With the line on the x axis, (1,0) and (1,5) both have their foot at 1, which leaves no length
// to measure. Only (2,5) brings a second foot, and callers must expect null until then.
TEST_F(DimensionTest, MeasuredSegmentNeedsTwoDistinctParameters)
{
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, 0, 1, 0);
    d->AddPointXY(1, 0);
    EXPECT_EQ(d->GetMeasuredSegment(), nullptr);
    d->AddPointXY(1, 5);
    EXPECT_EQ(d->GetMeasuredSegment(), nullptr) << "both project to one point";
    d->AddPointXY(2, 5);
    EXPECT_NE(d->GetMeasuredSegment(), nullptr);
}

TEST_F(DimensionTest, OrientationPositionAndKindsFollowTheLine)
{
    auto d = wCreate<TDimLine>();
    struct Case
    {
        double X1, Y1, X2, Y2;
        int Orientation;
    };
    // Orientation 1 is vertical, 0 horizontal and 3 neither. A difference of 0.00005 counts as
    // none, and the vertical check wins: the second case is tiny both ways and still gives 1.
    const Case cases[] = {
        {0, 0, 0.00005, 1, 1}, {0, 0, 0.00005, 0.00005, 1}, {0, 0, 1, 0.00005, 0}, {0, 0, 1, 1, 3}};
    for (const Case& c : cases)
    {
        d->SetDirection(c.X1, c.Y1, c.X2, c.Y2);
        EXPECT_EQ(d->GetOrientation(), c.Orientation) << c.X2 << "," << c.Y2;
    }
    d->SetDirection(2, 3, 5, 7);
    double v = 0;
    // An aligned chain has no single coordinate to report, so the call returns false and the
    // caller must not use v.
    d->Kind = 4;
    EXPECT_FALSE(d->GetPosition(v));
    // For the line from (2,3) to (5,7), kinds 0 and 1 answer with an x, 2 and 5, and kinds 2 and 3
    // with a y, 7 and 3. The values are taken over unchanged, so an exact comparison holds.
    const std::pair<uint8_t, double> positions[] = {{0, 2}, {1, 5}, {2, 7}, {3, 3}};
    for (auto [kind, expected] : positions)
    {
        d->Kind = kind;
        ASSERT_TRUE(d->GetPosition(v));
        EXPECT_EQ(v, expected) << int(kind);
    }
    // The line was slanted until here. SetKind, unlike an assignment to Kind, is expected to leave
    // it vertical for kind 0 and horizontal for kind 3.
    d->SetKind(0);
    EXPECT_EQ(d->GetOrientation(), 1);
    d->SetKind(3);
    EXPECT_EQ(d->GetOrientation(), 0);
}

// Going free puts the rectangle's four corners into Points and leaves the extra point at 7 alone.
// The later move of the source to 9 therefore does not reach the chain.
TEST_F(DimensionTest, FreePointsCopyThePolygonsAndSwitchingBackLosesExtraPoints)
{
    auto a = Rect(0, 0, 2, 1);
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, -1, 1, -1);
    d->GetPolygons().Add(std::make_unique<TrelPolygon2D>(a.get(), 0, nullptr, 1, 0));
    d->AddPointXY(7, 0);
    d->SetFreePoints(true);
    EXPECT_TRUE(d->FreePoints);
    EXPECT_TRUE(d->Editable);
    EXPECT_EQ(d->GetPoints().GetCount(), 4);
    a->Outline.SetRect(0, 0, 9, 1);
    EXPECT_EQ(Xs(*d->CreateProjectedPoints()), (std::vector<double>{0, 2, 7})) << "no longer follows";
    // Both point lists are emptied, but the link to the polygon has survived the free phase. The
    // chain measures the current outline again, now from 0 to 9, and the foot at 7 is lost.
    d->SetFreePoints(false);
    EXPECT_EQ(d->GetExtraPoints().GetCount(), 0);
    EXPECT_EQ(d->GetPoints().GetCount(), 0);
    EXPECT_EQ(Xs(*d->CreateProjectedPoints()), (std::vector<double>{0, 9}));
}

// Setting free points to the value a chain already has (as a property page
// applying all its values does) dropped the extra points of an associative
// chain.
TEST_F(DimensionTest, OnlyBecomingAssociativeDropsTheExtraPoints)
{
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, 0, 1, 0);
    d->AddPointXY(0, 0);
    d->AddPointXY(2, 0);
    // The chain is associative already, so this call changes nothing and both extra points stay.
    d->SetFreePoints(false);
    EXPECT_EQ(d->GetExtraPoints().GetCount(), 2);
    EXPECT_EQ(Xs(*d->CreateProjectedPoints()), (std::vector<double>{0, 2}));
    d->SetFreePoints(true);
    // Repeating the current value has to be harmless in the free state as well.
    d->SetFreePoints(true);
    EXPECT_EQ(d->GetExtraPoints().GetCount(), 2);
    d->SetFreePoints(false);
    EXPECT_EQ(d->GetExtraPoints().GetCount(), 0) << "switching back still drops them";
}

// Two extra points at one foot were both removed from a free chain of three
// points, which then had a single point left.
TEST_F(DimensionTest, RemovingExtraPointsStopsAtTwo)
{
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, 0, 1, 0);
    // The feet are 1, 1 and 2, so the removal at (1,0) matches two of the three points.
    const std::pair<double, double> points[] = {{1, 0}, {1, 1}, {2, 0}};
    for (auto [x, y] : points)
        d->AddPointXY(x, y);
    // without polygons a free chain has its extra points only
    d->SetFreePoints(true);
    ASSERT_EQ(d->GetPointCount(), 3);
    // The first match is removed, leaving two points. The second match has to stay, as a chain
    // needs at least two. The remaining feet, 1 and 2, still differ, so a segment can be measured.
    d->RemovePointAt(TgeoPoint2D(1, 0));
    EXPECT_EQ(d->GetPointCount(), 2);
    EXPECT_EQ(d->GetExtraPoints().GetCount(), 2);
    EXPECT_NE(d->GetMeasuredSegment(), nullptr);
}

TEST_F(DimensionTest, RemovingPointsAndSources)
{
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, 0, 1, 0);
    d->SetFreePoints(true);
    d->GetPoints().AddPoint(0, 1, -1);
    d->GetPoints().AddPoint(2, 1, -1);
    d->RemovePointAt(TgeoPoint2D(2, 0));
    EXPECT_EQ(d->GetPoints().GetCount(), 2) << "a free chain keeps its two points";

    auto floor = wCreate<TFloor>();
    auto a = Rect(0, 0, 2, 1);
    // The pointer is released because the chain goes into the floor's child list and later deletes
    // itself. A unique_ptr kept here would free it a second time.
    auto* dim = wCreate<TDimLine>().release();
    floor->GetChildren().Add(dim);
    dim->SetDirection(0, -1, 1, -1);
    dim->GetPolygons().Add(std::make_unique<TrelPolygon2D>(a.get(), 0, nullptr, 1, 0));
    // The chain's sole polygon belongs to this source. Once the call returns, dim points to a
    // deleted object, so the check that follows asks only the floor.
    EXPECT_EQ(dim->RemoveReferencesTo(a.get()), nullptr);
    EXPECT_EQ(floor->GetChildCount(), 0) << "a chain with nothing to measure deletes itself";
}

TEST_F(DimensionTest, BuilderTakesTheDepictionAndTheMillimetreSwitch)
{
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, 0, 1, 0);
    d->AddPointXY(0, 0);
    d->AddPointXY(1.2345, 0);
    // a variant of plain metres beside the standard one of millimetres
    {
        ToptGroup metres("Meter");
        metres.AddEntry(std::make_unique<ToptBooleanEntry>("DimensionInMM", false));
        // The node needs its own copy, since metres is gone at the end of the block. The group
        // must also be in place before Reload, which makes the depictions take it up.
        TDimDepictions::Instance().Node()->FindOrAddGroup("Meter")->CopyFrom(metres);
    }
    TDimDepictions::Instance().Reload(false);
    struct Case
    {
        const char* Depiction;
        bool ShowMillimetres;
        uint8_t TextStyle;
        int Decimals;
    };
    // Either side can ask for millimetres, the depiction or the chain's own switch. Only when both
    // say no does the builder get text style 0 with three decimals; otherwise it is style 1
    // without decimals.
    const Case cases[] = {
        {"Meter", false, 0, 3},
        {"Meter", true, 1, 0},
        {"Standard", false, 1, 0},
    };
    for (const Case& c : cases)
    {
        d->Depiction = c.Depiction;
        d->ShowMillimetres = c.ShowMillimetres;
        auto builder = d->CreateBuilder();
        EXPECT_EQ(builder->ValueFactor, 1000.0);
        EXPECT_EQ(builder->TextStyle, c.TextStyle) << c.Depiction << c.ShowMillimetres;
        EXPECT_EQ(builder->Decimals, c.Decimals) << c.Depiction << c.ShowMillimetres;
        EXPECT_EQ(builder->SlashedByDefault, 0);
        EXPECT_EQ(builder->GetPointCount(), 2);
    }
}

// A chain record with its "DIM_LINEARDIMENSION" level (3) and its own
// level (4), as the format lays them out.
Bytes ChainRecord(uint32_t id, int32_t linearMinor, uint32_t legacy, int32_t storedKind, bool withKindBlock)
{
    Bytes b;
    b.ClassBlock(id, 4, 2, 0, "DIM_CHAINDIMENSION");
    Bytes main;
    main.U32(legacy);
    // A negative linearMinor stands for the oldest layout: the block holds just the legacy code
    // and is marked minor 0. From minor 1 on, the depiction name and two bytes follow.
    if (linearMinor >= 0)
        main.Str("Fein").U8(0).U8(0);
    b.DataBlock(id, 0x10000000, 3, 2, linearMinor < 0 ? 0 : 1, main);
    // The second number is the rank, so a record with this block is read with rank 77. Without the
    // block, kind and rank have to come from the legacy code.
    if (withKindBlock)
        b.DataBlock(id, 0x10000002, 3, 2, 1, Bytes().I32(storedKind).I32(77));
    b.DataBlock(id, 0x10000003, 3, 2, 1, Bytes().I32(1).F64(0.5).F64(0.25));
    b.DataBlock(id, 0x10000000, 4, 2, 0, Bytes().U8(1));
    // The first four numbers are the line from (0,1) to (1,1). Then come a count of two and the
    // extra points (0,0) and (3,0).
    b.DataBlock(id, 0x10000003, 4, 2, 0, Bytes().F64(0).F64(1).F64(1).F64(1).I32(2).F64(0).F64(0).F64(3).F64(0));
    return b;
}

TEST_F(DimensionTest, ReadsChainRecordsBuiltByHand)
{
    struct Case
    {
        const char* Name;
        Bytes Stream;
        uint8_t Kind;
        int32_t Rank;
    };
    // The first two cases carry a kind block, which decides although the legacy code is 0. The
    // others lack it: 0x10000004 gives kind 1 and rank 4002 in both layouts, and an unknown code
    // gives kind 4 and rank 0.
    Case cases[] = {
        {"kind 3 stored as 4", ChainRecord(7, 1, 0, 4, true), 3, 77},
        {"kind 0 stored: aligned", ChainRecord(7, 1, 0, 0, true), 4, 77},
        {"legacy type, no kind block", ChainRecord(7, 1, 0x10000004, 0, false), 1, 4002},
        {"legacy type at minor 0", ChainRecord(7, -1, 0x10000004, 0, false), 1, 4002},
        {"unknown legacy type", ChainRecord(7, 1, 0x12345678, 0, false), 4, 0},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TModelRead read = Read(c.Stream);
        auto* d = read.First<TDimLine>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Kind, c.Kind);
        EXPECT_EQ(d->Rank, c.Rank);
        EXPECT_TRUE(d->ShowMillimetres);
        EXPECT_DOUBLE_EQ(d->GetOwnLine().P1.Y, 1);
        EXPECT_EQ(d->GetExtraPoints().GetCount(), 2);
        EXPECT_EQ(d->GetPoints().GetCount(), 1);
    }
}

// The legacy chain "wDimLine" 1.1 directly below "wVis".
Bytes LegacyRecord(int32_t minor, int32_t x1, int32_t y1, long double angle, std::vector<std::pair<int32_t, int32_t>> points)
{
    Bytes b;
    const uint32_t id = 9;
    b.ClassBlock(id, 3, 1, minor, "wDimLine");
    Bytes main;
    main.U32(0x20000004);
    // Minor 1 adds two bytes, both set here. The test expects them back as FreePoints and
    // Editable, which stay false for a minor 0 record.
    if (minor > 0)
        main.U8(1).U8(1);
    b.DataBlock(id, 0x10000000, 3, 1, minor, main);
    Bytes line;
    // The line is stored as a point and an angle instead of two points. The angle is a ten-byte
    // extended number, so it is converted explicitly rather than copied from the long double,
    // whose size differs between platforms.
    line.Str("").I32(x1).I32(y1);
    uint8_t ext[10];
    ExtendedToBytes(angle, ext);
    line.Raw(ext, 10);
    b.DataBlock(id, 0x10000002, 3, 1, minor, line);
    b.DataBlock(id, 0x10000013, 3, 1, minor, Bytes().Str("Alt"));
    Bytes pts;
    // The count precedes the points and includes repeated ones; it is the reader that drops those.
    pts.I32(static_cast<int32_t>(points.size()));
    for (auto [x, y] : points)
        pts.I32(x).I32(y).Str("").I32(0).I32(0);
    b.DataBlock(id, 0x10000006, 3, 1, minor, pts);
    return b;
}

TEST_F(DimensionTest, ReadsLegacyChainsInTenthsOfAMillimetre)
{
    for (int32_t minor : {0, 1})
    {
        SCOPED_TRACE(minor);
        const long double halfPi = std::acos(0.0L);
        // 12500 tenths of a millimetre are 1.25 m. The second point of the line lies one metre
        // along the angle, here straight up, at (1.25, 1). Of the three points the last repeats
        // the second, so two remain, the second at 2.5 and 0.0005.
        TModelRead read = Read(LegacyRecord(minor, 12500, 0, halfPi, {{0, 0}, {25000, 5}, {25000, 5}}));
        auto* d = read.First<TDimLine>();
        ASSERT_NE(d, nullptr);
        EXPECT_NEAR(d->GetOwnLine().P1.X, 1.25, 1e-12);
        EXPECT_NEAR(d->GetOwnLine().P2.X, 1.25, 1e-12);
        EXPECT_NEAR(d->GetOwnLine().P2.Y, 1.0, 1e-12);
        EXPECT_EQ(d->GetOrientation(), 1);
        EXPECT_EQ(d->FreePoints, minor > 0);
        EXPECT_EQ(d->Editable, minor > 0);
        EXPECT_EQ(d->Kind, 0);
        EXPECT_EQ(d->Rank, 2000);
        EXPECT_EQ(d->Depiction, "Alt");
        ASSERT_EQ(d->GetExtraPoints().GetCount(), 2) << "a repeated point is taken once";
        EXPECT_NEAR(d->GetExtraPoints().GetPoint(1)->X, 2.5, 1e-12);
        EXPECT_NEAR(d->GetExtraPoints().GetPoint(1)->Y, 0.0005, 1e-12);
    }
    // The values are 0.5, 2.5, 3.5 and -2.5 tenths, which go to 0, 2, 4 and -2. Rounding halves
    // away from zero would give 1, 3, 4 and -3 instead.
    EXPECT_EQ(DimLengthToStored(0.00005), 0) << "half to even";
    EXPECT_EQ(DimLengthToStored(0.00025), 2);
    EXPECT_EQ(DimLengthToStored(0.00035), 4);
    EXPECT_EQ(DimLengthToStored(-0.00025), -2);
}

TEST_F(DimensionTest, ChainsSurviveWritingAndReading)
{
    auto wall = Rect(0, 0, 3, 2);
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, -1, 1, -1);
    d->Kind = 3;
    d->Rank = 12;
    d->Depiction = "Fein";
    // One polygon of a derived class without a source and one plain polygon with a source go into
    // the same list, so the test covers both the class and the reference of an entry.
    d->GetPolygons().Add(std::make_unique<TdimWallLayer>(nullptr, true, true, 5));
    d->GetPolygons().Add(std::make_unique<TrelPolygon2D>(wall.get(), -1, nullptr, 1, 0));
    d->AddPointXY(4, 0);
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy);
        // The source goes into the stream with the chain, because the chain stores only a
        // reference to it. With the source left out, the reference would have nothing to resolve
        // to on reading.
        writer.WriteObject(wall.get());
        d->WriteTree(writer);
        writer.Flush();
    }
    Bytes b;
    b.v = out.Memory()->Bytes();
    TModelRead read = Read(b);
    auto* copy = read.First<TDimLine>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Kind, 3);
    EXPECT_EQ(copy->Rank, 12);
    EXPECT_EQ(copy->Depiction, "Fein");
    ASSERT_EQ(copy->GetPolygons().Count(), 2);
    // The cast fails if the entry comes back as a plain polygon, so this checks the stored class
    // and the order of the list before the layer's own values.
    auto* layer = dynamic_cast<TdimWallLayer*>(copy->GetPolygons().GetItem(0));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IncludeSpecial);
    EXPECT_TRUE(layer->IncludeBase);
    EXPECT_EQ(layer->Flags, 5);
    EXPECT_EQ(copy->GetPolygons().GetItem(1)->Direction, -1);
    EXPECT_NE(copy->GetPolygons().GetItem(1)->GetSource(), nullptr);
    EXPECT_EQ(copy->GetExtraPoints().GetCount(), 1);
}

// Both chains name object 20, and each does so twice. A polygon list owns its entries, so a second
// owner, or a second entry in one list, would destroy the same object twice.
TEST_F(DimensionTest, AHostileFileCannotGiveOnePolygonToTwoDimensions)
{
    Bytes b;
    for (uint32_t id : {7u, 8u})
    {
        b.ClassBlock(id, 4, 2, 0, "DIM_CHAINDIMENSION");
        b.RefBlock(id, 0x10000003, 3, 2, 1, 0x20000001, {20, 20, 7});
    }
    b.ClassBlock(20, 1, 1, 1, "REL_POLYGON2D");
    TModelRead read = Read(b);
    auto dims = read.All<TDimLine>();
    ASSERT_EQ(dims.size(), 2u);
    // Only the sum is checked: it does not matter which chain gets the polygon, as long as exactly
    // one entry exists.
    EXPECT_EQ(dims[0]->GetPolygons().Count() + dims[1]->GetPolygons().Count(), 1);
}


// A chain of a few thousand points (a small plan file holds them) was laid
// out anew for every point it took, and every point was compared with all
// before it: a chain of 2,000 points took minutes to open and to paint.
TEST_F(DimensionTest, AChainOfManyPointsIsMeasuredAndLaidOutInOneGo)
{
    constexpr int kCount = 20000;
    auto d = wCreate<TDimLine>();
    d->SetDirection(0, 0, 1, 0);
    for (int i = 0; i < kCount; ++i)
        d->GetExtraPoints().AddPoint(i * 0.01, (i % 7) * 0.1, 0);
    // each once more within the tolerance: measured once
    for (int i = 0; i < kCount; ++i)
        d->GetExtraPoints().AddPoint(i * 0.01 + 5e-7, (i % 7) * 0.1, 0);
    // Each repeat lies 5e-7 beside its original, and the originals are 0.01 apart, so exactly half
    // of the 40000 points remain.
    EXPECT_EQ(d->CreatePointList()->GetCount(), kCount);
    EXPECT_EQ(d->CreateProjectedPoints()->GetCount(), kCount);
    std::unique_ptr<TgeoLine2D> segment = d->GetMeasuredSegment();
    ASSERT_NE(segment, nullptr);
    // The far end is 19999 * 0.01 = 199.99. Its repeat at 199.9900005 would miss the tolerance of
    // 1e-9, so this also shows that of two close points the one taken first is kept.
    EXPECT_NEAR(segment->P1.X, (kCount - 1) * 0.01, 1e-9);
    EXPECT_NEAR(segment->P2.X, 0, 1e-9);
    std::unique_ptr<Tv2dDimLine> builder = d->CreateBuilder();
    ASSERT_EQ(builder->GetPointCount(), kCount);
    EXPECT_NEAR(builder->GetSegmentLength(kCount / 2), 0.01, 1e-9);
}

// The sieve that keeps measured points apart answers as comparing with every
// point taken before does, also across its cells' borders, for huge and for
// undefined coordinates.
TEST_F(DimensionTest, ThePointSieveAnswersAsComparingWithEveryPoint)
{
    const double tol = 1e-6;
    uint64_t seed = 12345;
    // A fixed seed gives the same points on every run. The unsigned multiplication wraps by
    // definition. Dropping 11 of 64 bits leaves 53, and dividing by 2 to the 53rd gives a double
    // from 0 up to, but not including, 1.
    auto next = [&seed]
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    std::vector<std::pair<double, double>> points;
    // The x values spread over 8e-6, eight times the tolerance. The y values are one of four rows
    // 0.9e-6 apart, so points in neighbouring rows can still be close to each other.
    for (int i = 0; i < 3000; ++i)
        // a few cells wide, on both sides of 0 and of a cell's border
        points.emplace_back((next() - 0.5) * 8e-6, std::floor(next() * 4) * 0.9e-6 - 1e-6);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A difference with an undefined coordinate, or between equal infinities, is itself undefined
    // and never within a distance, so by distance even an exact repeat counts as new. Near 5e10
    // neighbouring doubles are about 7.6e-6 apart, so the last three entries are really the same
    // point and one is taken.
    for (auto p : std::vector<std::pair<double, double>>{
             {nan, 0}, {nan, 0}, {inf, 0}, {inf, 0}, {-inf, 1}, {0, nan}, {1e30, 1}, {1e30, 1}, {1e30, 1 + 1e-7},
             {-4e12, 0}, {-4e12 - 0.5e-6, 0}, {5e10, 2}, {5e10 + 1e-6, 2}, {5e10 + 3e-6, 2}})
        points.push_back(p);
    // The two modes disagree at corners: points 0.8e-6 apart in x and 0.9e-6 in y are near per
    // coordinate, but about 1.2e-6 apart by distance, beyond the tolerance.
    for (bool byDistance : {false, true})
    {
        SCOPED_TRACE(byDistance ? "by distance" : "per coordinate");
        TdimPointSieve sieve(tol, byDistance);
        std::vector<TgeoPoint2D> taken;
        int agreed = 0, kept = 0;
        for (auto [x, y] : points)
        {
            // The plain comparison looks at kept points only. With x at 0, 0.8e-6 and 1.6e-6 in
            // one row, the second is dropped and the third is kept, because a dropped point does
            // not hold back later ones.
            bool near = false;
            for (const TgeoPoint2D& q : taken)
                near = near || (byDistance ? q.DistanceToXY(x, y) <= tol : q.IsEqualXY(x, y, tol));
            // Take both answers and remembers the point, so it must be called exactly once for
            // each point and in the same order as the plain comparison.
            const bool took = sieve.Take(x, y);
            agreed += took == !near;
            if (!near)
            {
                // The list follows the plain comparison and not the sieve's answer, so the
                // reference stays right even after a disagreement.
                taken.emplace_back(x, y);
                ++kept;
            }
        }
        EXPECT_EQ(agreed, static_cast<int>(points.size()));
        // These bounds guard the data: of 3014 points, some must be kept and many dropped, or
        // agreement would say little about the sieve.
        EXPECT_GT(kept, 20);
        EXPECT_LT(kept, 1000);
    }
}

} // namespace
} // namespace sy::test
