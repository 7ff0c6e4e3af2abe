/*
 * Checks the polygons that dimensions measure along: wall elevations with extra heights, wall
 * layer edges, and polygons borrowed from other visuals. The fixture registers what models, views
 * and dimension records need and undoes it in TearDown, dimensions first and the model last. Tests
 * then build small walls by hand, ask a polygon object for its points and compare them as rounded
 * pairs. The record tests go through the reader instead, either from bytes put together by hand or
 * from what the writer has just produced.
 */
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimModule.h"
#include "Dimensions/dimPolygons.h"

#include "../Model/modTestSupport.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Views/dimDepictions.h"
#include "Views/visModule.h"
#include "v2d/v2dModule.h"

#include <cmath>

namespace sy::test
{
namespace
{

// One point, and a system shifted by 1 along x.
class TPointSource : public TwVisual, public IPolygonProvider, public ISystemProvider
{
    SY_CLASS(TPointSource, TwVisual)
public:
    // Each call hands over a new polygon holding just (2, 1), whatever index is asked for, so a
    // changed x in a result can come only from the system's shift.
    std::unique_ptr<TgeoPolygon2D> GetProvidedPolygon(uint32_t) override
    {
        auto p = std::make_unique<TgeoPolygon2D>();
        p->AppendXY(2, 1);
        return p;
    }
    std::unique_ptr<TgeoSystem2D> GetProvidedSystem() override { return TgeoSystem2D::CreateAt(1, 0, 1, 0); }
};

class SpecialPolygonTest : public ModelTest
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
    }
    void TearDown() override
    {
        UnregisterDimensions();
        UnregisterDimDepictions();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    // A 4 m wall, 2.5 m high, with the given layers (height, kind, gap,
    // second selector) stacked from the bottom.
    static std::unique_ptr<TWall> Wall(std::vector<std::tuple<double, uint8_t, bool, bool>> layers)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(0.24);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 4, 0);
        // The shell is rebuilt once both base points are set, and the outline is updated after the
        // height, so that it reaches the corner (4, 2.5) the elevation test looks for.
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        wall->GetShell()->UpdateElevationOutline();
        for (auto [height, kind, gap, second] : layers)
        {
            TWallLayer& l = wall->GetLayers().AddLayer();
            l.Height = height;
            l.Kind = kind;
            l.Gap = gap;
            l.SecondFlag = second;
        }
        // Set by hand to the wall's height, whatever the layers add up to; it holds for a wall
        // without layers too.
        wall->GetLayers().TotalHeight = 2.5;
        return wall;
    }
    // Rounding to six decimals lets the tests compare with ==: a sum such as 0.1 + 0.2 is not
    // exactly 0.3 in binary, but both round to the same double.
    static std::vector<std::pair<double, double>> Vertices(const TgeoPolygon2D& p)
    {
        std::vector<std::pair<double, double>> v;
        for (int i = 0; i < p.GetCount(); ++i)
            v.emplace_back(std::round(p.Vertex(i).X * 1e6) / 1e6, std::round(p.Vertex(i).Y * 1e6) / 1e6);
        return v;
    }
};

TEST_F(SpecialPolygonTest, WallElevationAddsHeightsByMode)
{
    auto wall = Wall({{0.1, 0, true, false}, {0.2, 0, false, false}, {2.2, 1, false, false}});
    struct Case
    {
        uint8_t Mode;
        std::vector<std::pair<double, double>> Extra;
    };
    // The layers end at 0.1, 0.3 and 2.5. Mode 0 appends the first two heights, mode 1 just 0.1,
    // mode 2 just 0.3 and mode 3 none. They come after the four corners of the outline, at x = 0.
    const Case cases[] = {
        {0, {{0, 0.1}, {0, 0.3}}}, {1, {{0, 0.1}}}, {2, {{0, 0.3}}}, {3, {}},
    };
    for (const Case& c : cases)
    {
        TdimWallElevation p(wall.get(), true, c.Mode);
        auto v = Vertices(p.GetPolygon());
        // Must stop the test on a mismatch, because v.begin() + 4 below would be out of range for
        // a shorter list.
        ASSERT_EQ(v.size(), 4 + c.Extra.size()) << int(c.Mode);
        EXPECT_EQ(v[2], (std::pair<double, double>{4, 2.5}));
        const std::vector<std::pair<double, double>> extra(v.begin() + 4, v.end());
        EXPECT_EQ(extra, c.Extra) << int(c.Mode);
    }
    // With no layers, mode 0 still appends its two points, both at the origin, so the count stays
    // 6.
    auto bare = Wall({});
    TdimWallElevation p(bare.get(), true, 0);
    auto v = Vertices(p.GetPolygon());
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[4], (std::pair<double, double>{0, 0}));
    EXPECT_EQ(v[5], (std::pair<double, double>{0, 0}));
}

TEST_F(SpecialPolygonTest, WallLayersFilterBySelectorsAndSpecialFlag)
{
    // a gap, a kind-1 course on selector 0, a kind-1 course on selector 1,
    // a kind-2 course
    auto wall = Wall({{0.1, 0, true, false}, {1.0, 1, false, false}, {1.0, 1, false, true}, {0.4, 2, false, false}});
    struct Case
    {
        bool Special, Base;
        std::array<bool, 2> A;
        std::array<bool, 3> B;
        std::vector<double> Ys;
    };
    // The courses meet at 0.1, 1.1, 2.1 and 2.5. The first case admits the kind-1 course on
    // selector 0 and gets its two edges, 0.1 and 1.1. Special adds the gap's lower edge 0. In the
    // third case Base puts its 0 at the end, so the result is not sorted by height and the order
    // is part of the check.
    const Case cases[] = {
        {false, false, {true, false}, {false, true, false}, {0.1, 1.1}},
        {true, false, {true, false}, {false, true, false}, {0, 0.1, 1.1}},
        {false, true, {true, true}, {false, true, true}, {0.1, 1.1, 2.1, 2.5, 0}},
        {false, false, {false, false}, {false, false, false}, {}},
    };
    for (const Case& c : cases)
    {
        TdimWallLayer p(wall.get(), c.Special, c.Base);
        p.EnabledA = c.A;
        p.EnabledB = c.B;
        std::vector<double> ys;
        for (auto [x, y] : Vertices(p.GetPolygon()))
        {
            EXPECT_EQ(x, 0);
            ys.push_back(y);
        }
        EXPECT_EQ(ys, c.Ys);
    }
}

// Regression: measuring the layers set the wall's layer list's total height.
TEST_F(SpecialPolygonTest, MeasuringLayersLeavesTheWallAsItWas)
{
    auto wall = Wall({{1.0, 1, false, false}});
    // 7 matches neither the layer sum of 1.0 nor the wall height of 2.5, so storing either of them
    // while measuring would show.
    wall->GetLayers().TotalHeight = 7;
    TdimWallLayer p(wall.get(), false, false);
    p.GetPolygon();
    EXPECT_EQ(wall->GetLayers().TotalHeight, 7);
}

TEST_F(SpecialPolygonTest, AnEmptyLayerPolygonMakesItsDimensionVoid)
{
    auto wall = Wall({{1.0, 1, false, false}});
    auto d = wCreate<TDimLine>();
    auto layers = std::make_unique<TdimWallLayer>(wall.get(), false, false, 1);
    // Switching off both values of the second selector filters out the only layer, which leaves a
    // polygon without points.
    layers->EnabledA = {false, false};
    d->GetPolygons().Add(std::move(layers));
    EXPECT_TRUE(d->IsVoid());
}

TEST_F(SpecialPolygonTest, ReadsTheFourRecordsWithTheirDefaults)
{
    Bytes b;
    // The block arguments are id, level, major and minor, with the tag after the id in data
    // blocks. The id ties data to its class block.
    b.ClassBlock(1, 2, 1, 0, "DIM_WALLELEVATION");
    b.DataBlock(1, 0x10000000, 2, 1, 0, Bytes().U8(0).U8(0));
    b.ClassBlock(2, 2, 1, 1, "DIM_WALLELEVATION");
    b.DataBlock(2, 0x10000000, 2, 1, 1, Bytes().U8(1).U8(1));
    b.DataBlock(2, 0x10000001, 2, 1, 1, Bytes().I32(2));
    b.ClassBlock(3, 2, 1, 0, "DIM_WALLLAYER");
    // Five bytes fill the switches in order: 0, 1 go to EnabledA and 1, 0, 1 to EnabledB.
    b.DataBlock(3, 0x10000001, 2, 1, 0, Bytes().U8(0).U8(1).U8(1).U8(0).U8(1));
    // No data block follows for this id, so the lintel values checked below are the object's
    // defaults.
    b.ClassBlock(4, 2, 1, 0, "DIM_LINTELCONTOUR");
    b.ClassBlock(5, 2, 1, 0, "DIM_WALLGAPS");
    b.DataBlock(5, 0x10000000, 2, 1, 0, Bytes().U8(1));
    // the relation polygon level of the gaps: a 1.0 geometry block holds the polygon only
    b.DataBlock(5, 0x10000003, 1, 1, 0, Bytes().I32(0).I32(1).F64(1).F64(2));
    b.DataBlock(5, 0x10000001, 1, 1, 0, Bytes().I32(6));
    TModelRead read = Read(b);
    auto elevations = read.All<TdimWallElevation>();
    ASSERT_EQ(elevations.size(), 2u);
    EXPECT_EQ(elevations[0]->HeightMode, 3) << "minor 0, first Boolean false";
    EXPECT_FALSE(elevations[0]->UseBoundingBox);
    EXPECT_EQ(elevations[1]->HeightMode, 1) << "stored 2";
    EXPECT_EQ(elevations[1]->Flags, 3);
    auto* layer = read.First<TdimWallLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->EnabledA, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(layer->EnabledB, (std::array<bool, 3>{true, false, true}));
    EXPECT_FALSE(layer->IncludeSpecial) << "minor 0 has no special flag";
    auto* lintel = read.First<TdimLintelContour>();
    ASSERT_NE(lintel, nullptr);
    EXPECT_TRUE(lintel->IncludeOpenings);
    EXPECT_EQ(lintel->Kind, 0x40000001u);
    auto* gaps = read.First<TdimWallGaps>();
    ASSERT_NE(gaps, nullptr);
    EXPECT_TRUE(gaps->IncludeOutline);
    EXPECT_EQ(gaps->Flags, 6);
    EXPECT_EQ(gaps->CurrentPolygon().GetCount(), 1);
    EXPECT_EQ(gaps->SystemSlot().Origin.X, 0) << "a 1.0 block leaves the system";
}

TEST_F(SpecialPolygonTest, StoredHeightModesRoundTrip)
{
    // A stored 2 reads as mode 1, so the stored number is not the mode itself. Writing has to
    // reverse that conversion for all four modes.
    for (uint8_t mode : {0, 1, 2, 3})
    {
        TdimWallElevation p(nullptr, false, mode);
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &Hierarchy);
            writer.WriteObject(&p);
            writer.Flush();
        }
        Bytes b;
        b.v = out.Memory()->Bytes();
        TModelRead read = Read(b);
        auto* copy = read.First<TdimWallElevation>();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->HeightMode, mode);
        EXPECT_FALSE(copy->UseBoundingBox);
    }
}

TEST_F(SpecialPolygonTest, RelationPolygonsDirectionsAndLostSources)
{
    auto source = wCreate<TPointSource>();
    // The point's x is 2 and the system is shifted by 1: direction -1 gives 2 - 1 = 1, direction 0
    // leaves 2, and direction 1 gives 2 + 1 = 3.
    for (auto [direction, x] : {std::pair{-1, 1.0}, std::pair{0, 2.0}, std::pair{1, 3.0}})
    {
        TrelPolygon2D p(source.get(), direction, source.get(), 1, 0);
        EXPECT_DOUBLE_EQ(p.GetPolygon().Vertex(0).X, x) << direction;
    }
    TrelPolygon2D kept(source.get(), 0, nullptr, 1, 0);
    // GetPolygon is first called after the source is gone, so the point must have been fetched
    // while the source was still alive.
    source.reset();
    EXPECT_EQ(kept.GetSource(), nullptr);
    ASSERT_EQ(kept.GetPolygon().GetCount(), 1) << "the last polygon stays";
    EXPECT_DOUBLE_EQ(kept.GetPolygon().Vertex(0).X, 2);
}

TEST_F(SpecialPolygonTest, RemoveSourceFreesAlsoFromAListThatDoesNotOwn)
{
    auto a = wCreate<TwVisual>();
    auto b = wCreate<TwVisual>();
    TrelPolygon2DList list(false);
    // A raw pointer on purpose: RemoveSource deletes this object, and a smart pointer here would
    // delete it a second time. The other polygon stays with its unique_ptr.
    auto* pa = new TrelPolygon2D(a.get(), 0, nullptr, 1, 0);
    auto pb = std::make_unique<TrelPolygon2D>(b.get(), 0, nullptr, 1, 0);
    list.Add(pa);
    list.Add(pb.get());
    list.RemoveSource(a.get()); // frees pa: the sanitizer would see a leak otherwise
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0), pb.get());
    EXPECT_TRUE(list.AllEmpty()) << "TwVisual offers no polygon";
    TrelPolygon2DList none(true);
    EXPECT_TRUE(none.AllEmpty());
}

} // namespace
} // namespace sy::test
