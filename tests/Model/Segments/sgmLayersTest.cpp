#include "Model/Segments/sgmLayers.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoMiterLines2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmSegmentsSeams.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Model/modWallLayers.h"
#include "Root/wRootSeams.h"
#include "Views/visCrayons.h"
#include "sgmBrickTestSupport.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy::test
{
namespace
{

class LayerTest : public BrickTest
{
protected:
    void SetUp() override
    {
        BrickTest::SetUp();
        RegisterLayers(Hierarchy);
    }
    // A straight wall 2 m long and 2.5 m high.
    std::unique_ptr<TWall> MakeWall()
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 2.0, 0);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        TgeoPolygon2D rect;
        rect.SetRect(0, 0, 2.0, 2.5);
        wall->GetShell()->SetElevationOutline(rect);
        return wall;
    }
    TsgmSegment* AddSegment(TWall& wall, std::unique_ptr<TsgmRole> role, double x1, double y1, double x2,
                            double y2)
    {
        auto segment = wCreate<TsgmSegment>();
        role->SetBounds(x1, y1, x2, y2);
        segment->SetRole(std::move(role));
        TsgmSegment* s = segment.get();
        wall.GetChildren().Add(segment.release());
        s->SetOwner(&wall); // a wall outside a model does not set it
        return s;
    }
};

// The layer level of each minor: the first item of minor 0 and 1 carries no
// ExtraFlag, even when more follows; minor 2 reads it; a missing LayerMode
// does not fail the item.
TEST_F(LayerTest, LayerRecordMinors)
{
    struct Case
    {
        int32_t Minor;
        Bytes Item;
        bool Extra;
        int Mode;
    } cases[] = {
        {0, Bytes().U8(1).Str("L1"), false, 1},
        {1, Bytes().U8(1).Str("L1").I32(0x203).U8(1), false, 3},
        {2, Bytes().U8(1).Str("L1").I32(0).U8(1), true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Minor);
        TPartBytes part;
        Bytes b;
        b.ClassBlock(11, 4, 1, c.Minor, "SGM_LAYER");
        part.EmitLevels(b, false);
        b.DataBlock(11, 0x10000000, 4, 1, c.Minor, c.Item);
        auto read = Read(b);
        auto* layer = read.First<TsgmLayer>();
        ASSERT_TRUE(layer);
        EXPECT_TRUE(layer->Automatic);
        EXPECT_EQ(layer->Label, "L1");
        EXPECT_EQ(layer->ExtraFlag, c.Extra);
        EXPECT_EQ(layer->LayerMode, c.Mode);
        EXPECT_EQ(layer->MaterialKey, "KS-20");
    }
}

TEST_F(LayerTest, KindOverrideAndSettingCodes)
{
    struct Case
    {
        int32_t Kind, Setting;
        int ExpectedKind, ExpectedSetting;
    } cases[] = {{7, 2, 1, 3}, {0, 3, 0, 2}, {4, 5, 4, 5}, {-1, 0, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        Bytes b;
        b.ClassBlock(11, 4, 1, 2, "SGM_LAYER");
        b.DataBlock(11, 0x10000001, 4, 1, 2, Bytes().I32(c.Setting));
        b.DataBlock(11, 0x10000002, 4, 1, 2, Bytes().I32(c.Kind));
        auto read = Read(b);
        auto* layer = read.First<TsgmLayer>();
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->GetKind(), c.ExpectedKind); // without segment: computed 0
        EXPECT_EQ(layer->LayerSetting, c.ExpectedSetting);
        EXPECT_FALSE(layer->IsDimensioned());
    }
}

// The setting came back with 2 and 3 exchanged after each save and load:
// every value must survive the round trip.
TEST_F(LayerTest, LayerSettingSurvivesSaveAndLoad)
{
    for (uint8_t setting = 0; setting <= 5; ++setting)
    {
        SCOPED_TRACE(setting);
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TsgmLayer::CreateRole(nullptr));
        auto* layer = static_cast<TsgmLayer*>(segment->GetRole());
        layer->SetBounds(0, 0, 1, 0.25);
        layer->LayerSetting = setting;
        layer->Label = "S";
        layer->ExtraFlag = true;
        layer->KindOverride = 3;
        Bytes copy;
        copy.v = Written({segment.get(), segment->SegmentState(), layer});
        auto read = Read(copy);
        auto* back = read.First<TsgmSegment>();
        ASSERT_TRUE(back);
        auto* l = dynamic_cast<TsgmLayer*>(back->GetRole());
        ASSERT_TRUE(l);
        EXPECT_EQ(l->LayerSetting, setting);
        EXPECT_EQ(l->Label, "S");
        EXPECT_TRUE(l->ExtraFlag);
        EXPECT_EQ(l->KindOverride, 3);
        EXPECT_DOUBLE_EQ(l->GetWidth(), 1.0);
    }
}

// A layer under an opening: its top edge must share more than 0.1 mm with
// the opening's bottom edge.
TEST_F(LayerTest, KindFromTheNeighbours)
{
    struct Case
    {
        double OpeningLeft;
        int Kind;
    } cases[] = {{0.9995, 2}, {0.99995, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.OpeningLeft);
        auto wall = MakeWall();
        TsgmSegment* s = AddSegment(*wall, TsgmLayer::CreateRole(nullptr), 0, 0, 1.0, 1.0);
        AddSegment(*wall, TTestRole::CreateRole(nullptr), c.OpeningLeft, 1.0, 1.5, 2.0); // type code 1
        auto* layer = static_cast<TsgmLayer*>(s->GetRole());
        EXPECT_EQ(layer->GetKind(), c.Kind);
    }
    // wholly above the wall's lower top of a stair wall: a staircase part
    auto wall = MakeWall();
    TgeoPolygon2D step;
    for (auto [x, y] :
         std::vector<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 2.5}, {1.6, 2.5}, {1.6, 2.0}, {0, 2.0}})
        step.AddPoint(x, y, 1e-9);
    wall->GetShell()->SetElevationOutline(step);
    TsgmSegment* s = AddSegment(*wall, TsgmLayer::CreateRole(nullptr), 1.6, 2.0, 2.0, 2.5);
    auto* layer = static_cast<TsgmLayer*>(s->GetRole());
    EXPECT_EQ(layer->GetKind(), 5);
    EXPECT_TRUE(layer->IsDimensioned());
}

// A roller shutter is a lintel, but only the plain lintel's type code was
// asked for: the course under a roller shutter counted as an ordinary layer.
TEST_F(LayerTest, KindUnderAndOnLintelsAndRollerShutters)
{
    struct Case
    {
        const char* Name;
        std::unique_ptr<TsgmRole> (*Create)(TsgmSegment*);
        double Bottom, Top; // of the part; the layer spans 0.0 to 1.0
        int Kind;
    } cases[] = {
        {"lintel on the layer", &TsgmLintel::CreateRole, 1.0, 1.25, 3},
        {"roller shutter on the layer", &TsgmRollerShutter::CreateRole, 1.0, 1.25, 3},
        {"layer on a lintel", &TsgmLintel::CreateRole, -0.25, 0.0, 4},
        {"layer on a roller shutter", &TsgmRollerShutter::CreateRole, -0.25, 0.0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto wall = MakeWall();
        TsgmSegment* s = AddSegment(*wall, TsgmLayer::CreateRole(nullptr), 0, 0, 1.0, 1.0);
        AddSegment(*wall, c.Create(nullptr), 0.2, c.Bottom, 0.8, c.Top);
        EXPECT_EQ(static_cast<TsgmLayer*>(s->GetRole())->GetKind(), c.Kind);
    }
}

// The wall's material never came from its layer segments: the usage of the
// ordinary ones was not counted, and the layer list always decided.
TEST_F(LayerTest, OrdinaryLayerSegmentsGiveTheWallItsMaterial)
{
    TMaterialDatabase db;
    auto owned = std::make_unique<TMaterialSystem>();
    owned->Name = "KS";
    TMaterialSystem* system = owned.get();
    db.Systems().List().Add(std::move(owned));
    for (const char* id : {"listed", "laid", "above"})
    {
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = id;
        m->Extents.Set(0.5, 0.175, 0.25);
        m->Attribs.SetText(matcatEngine, "BASE");
        m->UpdateEngineAttribs();
        db.Materials().List().Add(std::move(m));
        auto r = std::make_unique<TMaterialRef>();
        r->MaterialIDText = id;
        r->Availability = 2;
        system->Refs().List().Add(std::move(r));
    }
    db.Systems().ResolveAll(&db.Materials());
    TMaterialDatabase* source = &db;
    auto previous = wRoot::SetMaterialDatabaseSource([source] { return static_cast<TObject*>(source); });
    RegisterWallSegmentSeams();

    auto wall = MakeWall();
    wall->LoadMaterialSystem("KS");
    TWallLayer& listed = wall->GetLayers().AddLayer();
    listed.Height = 2.5;
    listed.SetMaterialSystem("KS");
    listed.SetMaterialID(0, "listed");
    // without layer segments the layer list decides
    EXPECT_EQ(wall->GetMaterialID(), "listed");
    auto addLayer = [&](double y0, double y1, const char* material, uint8_t kind)
    {
        TsgmSegment* s = AddSegment(*wall, TsgmLayer::CreateRole(nullptr), 0, y0, 2.0, y1);
        auto* layer = static_cast<TsgmLayer*>(s->GetRole());
        layer->MaterialSystemKey = "KS";
        layer->MaterialKey = material;
        layer->KindOverride = kind;
        return layer;
    };
    // only ordinary layer segments count: two of "laid" outweigh three
    // that stand on a lintel
    addLayer(0, 0.5, "laid", 0);
    addLayer(0.5, 1.0, "laid", 0);
    for (double y : {1.0, 1.5, 2.0})
        addLayer(y, y + 0.5, "above", 4);
    EXPECT_EQ(wall->GetMaterialID(), "laid");

    UnregisterWallSegmentSeams();
    wRoot::SetMaterialDatabaseSource(previous);
}

TEST_F(LayerTest, MaterialChangeSetsTheSetting)
{
    auto layer = TsgmLayer::CreateRole(nullptr);
    auto* l = static_cast<TsgmLayer*>(layer.get());
    EXPECT_EQ(l->LayerSetting, 2);
    l->SetMaterial("KS");
    EXPECT_EQ(l->LayerSetting, 1);
    auto copy = l->Clone(nullptr);
    EXPECT_EQ(static_cast<TsgmLayer*>(copy.get())->LayerSetting, 1);
}

// --- setters -------------------------------------------------------------------------

// The end cut is the second cut line; it used to replace the first.
TEST_F(LayerTest, StartAndEndCutSetTheirOwnLines)
{
    auto segment = BrickSegment(0, 0, 1, 0.25);
    BrickOf(*segment).Solid().SetThickness(0.24);
    auto* setter = dynamic_cast<TsgmSolidSetter*>(segment->GetPropertySetter());
    ASSERT_TRUE(setter);
    TgeoLine2D start(-1, 0.1, 0, 0.2, -0.24), end(-1, 0.9, -0.24, 0.8, 0);
    setter->SetStartCut(&start);
    setter->SetEndCut(&end);
    const TgeoSolid2D& solid = BrickOf(*segment).Solid();
    ASSERT_TRUE(solid.GetCutLine(0) && solid.GetCutLine(1));
    EXPECT_NEAR(std::min(solid.GetCutLine(0)->P1.X, solid.GetCutLine(0)->P2.X), 0.1, 1e-9);
    EXPECT_NEAR(std::max(solid.GetCutLine(1)->P1.X, solid.GetCutLine(1)->P2.X), 0.9, 1e-9);
    setter->RemoveMitreCuts();
    EXPECT_FALSE(solid.GetCutLine(0) || solid.GetCutLine(1));
}

TEST_F(LayerTest, SettersChangeOnlyOnADifference)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TTestPart::CreateRole(nullptr));
    segment->GetRole()->SetBounds(0, 0, 1, 0.5);
    auto* setter = dynamic_cast<TsgmPartSetter*>(segment->GetPropertySetter());
    ASSERT_TRUE(setter);
    TCodeLog log;
    log.Watch(segment.get());
    setter->SetLabel("");
    setter->SetText("");
    setter->SetPartFlag(0);
    setter->RemoveGableCuts(); // a rectangle has no gable cut
    setter->RemoveSlots();     // a part that takes no slots
    EXPECT_TRUE(log.Codes.empty());
    setter->SetLabel("T1");
    EXPECT_EQ(static_cast<TsgmPart*>(segment->GetRole())->Label, "T1");
    EXPECT_FALSE(log.Codes.empty());
}

TEST_F(LayerTest, SlotsAreFittedToBricksOnly)
{
    TgeoSlot2D slot;
    slot.SetSize(0.1, 0.1, 0.5);
    slot.SetPosition(0.2, 0.05);
    auto brick = BrickSegment(0, 0, 1, 0.25);
    BrickOf(*brick).Solid().SetThickness(0.24);
    auto* setter = dynamic_cast<TsgmRigidSolidSetter*>(brick->GetPropertySetter());
    ASSERT_TRUE(setter);
    setter->AddSlot(slot);
    ASSERT_EQ(BrickOf(*brick).Slots().Count(), 1);
    TgeoSlot2D outside;
    outside.SetSize(0.1, 0.1, 0.05);
    outside.SetPosition(3, 3);
    setter->AddSlot(outside);
    EXPECT_EQ(BrickOf(*brick).Slots().Count(), 1);
    setter->RemoveSlots();
    EXPECT_EQ(BrickOf(*brick).Slots().Count(), 0);
    auto part = wCreate<TsgmSegment>();
    part->SetRole(TTestPart::CreateRole(nullptr));
    part->GetRole()->SetBounds(0, 0, 1, 0.25);
    dynamic_cast<TsgmRigidSolidSetter*>(part->GetPropertySetter())->AddSlot(slot);
    EXPECT_EQ(static_cast<TsgmRigidSolid*>(part->GetRole())->Slots().Count(), 0);
}

// A manual element set to a thickness below 0.1 mm follows the wall.
TEST_F(LayerTest, ManualElementThicknessFollowsTheWall)
{
    auto wall = MakeWall();
    TsgmSegment* s = AddSegment(*wall, TsgmBrick::CreateRole(nullptr), 0, 0, 0.5, 0.25);
    auto& brick = BrickOf(*s);
    brick.Solid().SetThickness(0.1);
    auto* setter = dynamic_cast<TsgmBrickPropSetter*>(s->GetPropertySetter());
    ASSERT_TRUE(setter);
    setter->SetThickness(0);
    EXPECT_TRUE(brick.AutoThickness);
    EXPECT_DOUBLE_EQ(brick.GetThickness(), wall->GetShell()->GetThickness());
    brick.Automatic = true; // an automatic brick never takes the wall's
    EXPECT_DOUBLE_EQ(brick.GetThickness(), 0.1);
    brick.Automatic = false;
    setter->SetThickness(0.2);
    EXPECT_FALSE(brick.AutoThickness);
    EXPECT_DOUBLE_EQ(brick.GetThickness(), 0.2);
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// The gable cut keeps a body inside the wall's outline and out of the
// manual segments beside it; a body wholly outside stays as it is.
TEST_F(LayerTest, GableCutAgainstWallAndNeighbours)
{
    auto wall = MakeWall();
    TgeoPolygon2D gable;
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 1.5}, {0, 2.5}})
        gable.AddPoint(x, y, 1e-9);
    wall->GetShell()->SetElevationOutline(gable);
    TsgmSegment* s = AddSegment(*wall, TsgmLayer::CreateRole(nullptr), 0, 2.0, 1.0, 2.5);
    AddSegment(*wall, TTestRole::CreateRole(nullptr), 0, 2.2, 0.2, 2.5); // a manual neighbour
    auto* setter = dynamic_cast<TsgmSolidSetter*>(s->GetPropertySetter());
    ASSERT_TRUE(setter);
    setter->CutWithGable();
    auto* layer = static_cast<TsgmLayer*>(s->GetRole());
    EXPECT_TRUE(layer->Solid().HasSlantedEdge(1e-6));
    // under the gable a triangle of 0.25 m², less the neighbour's 0.05 m²
    EXPECT_NEAR(layer->GetHeight(), 0.4, 1e-9);
    EXPECT_NEAR(std::fabs(layer->GetPolygon(0)->GetArea()), 0.20, 1e-9);
    setter->RemoveGableCuts();
    EXPECT_FALSE(layer->Solid().HasSlantedEdge(1e-6));

    TsgmSegment* outside = AddSegment(*wall, TsgmLayer::CreateRole(nullptr), 3, 0, 4, 1);
    dynamic_cast<TsgmSolidSetter*>(outside->GetPropertySetter())->CutWithGable();
    EXPECT_DOUBLE_EQ(outside->GetRole()->GetWidth(), 1.0);
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// The mitre cut takes the wall's slanted start line as the first cut of a
// body at the wall's start; a body away from the start gets none, and its
// previous cut lines go anyway.
TEST_F(LayerTest, MitreCutAtTheWallStart)
{
    auto wall = MakeWall();
    // mitre lines in the wall's local plan system (x along the wall, the
    // body's band from -0.24 to 0)
    TsgmIntersection intersection;
    intersection.CutLines[0] = TgeoLine2D::CreateFromCoords(-1, 0.0, 0.0, 0.24, -0.24);
    intersection.CutLines[1] = TgeoLine2D::CreateFromCoords(-1, 2.0, 0.0, 1.76, -0.24);
    TsgmSegment* atStart = AddSegment(*wall, TsgmBrick::CreateRole(nullptr), 0, 0, 0.5, 0.25);
    TsgmSegment* away = AddSegment(*wall, TsgmBrick::CreateRole(nullptr), 1.0, 0, 1.5, 0.25);
    TsgmSegment* atEnd = AddSegment(*wall, TsgmBrick::CreateRole(nullptr), 1.5, 0, 2.0, 0.25);
    for (TsgmSegment* s : {atStart, away, atEnd})
    {
        BrickOf(*s).Solid().SetThickness(0.24);
        TgeoLine2D old(-1, 1.2, 0, 1.25, -0.24);
        BrickOf(*s).Solid().SetEndCutLineRaw(&old);
        intersection.CutWithMitre(*s);
    }
    EXPECT_TRUE(BrickOf(*atStart).Solid().GetCutLine(0));
    EXPECT_FALSE(BrickOf(*atStart).Solid().GetCutLine(1));
    EXPECT_FALSE(BrickOf(*away).Solid().GetCutLine(0));
    EXPECT_FALSE(BrickOf(*away).Solid().GetCutLine(1)); // the old one went
    EXPECT_FALSE(BrickOf(*atEnd).Solid().GetCutLine(0));
    EXPECT_TRUE(BrickOf(*atEnd).Solid().GetCutLine(1));

    // interlock lines: a slanted one through a start corner over the body's
    // height cuts the start; one whose height range misses the body, and one
    // along the wall, cut nothing
    auto line = [](double x1, double y1, double x2, double y2, double lower, double upper)
    {
        auto l = std::make_unique<TgeoMiterLine2D>(-1, x1, y1, x2, y2);
        l->SetRange(lower, upper);
        return l;
    };
    intersection.InterlockLines->AddEdge(line(0.6, 0, 0.7, -0.24, 0.0, 0.25), 0, 1e-6);
    intersection.InterlockLines->AddEdge(line(0.9, -0.24, 0.95, 0, 1.0, 2.0), 0, 1e-6);
    intersection.InterlockLines->AddEdge(line(0, -0.24, 2, -0.24, 0.0, 0.25), 0, 1e-6);
    TsgmSegment* interlocked = AddSegment(*wall, TsgmBrick::CreateRole(nullptr), 0.6, 0, 0.9, 0.25);
    BrickOf(*interlocked).Solid().SetThickness(0.24);
    intersection.CutWithMitre(*interlocked);
    ASSERT_TRUE(BrickOf(*interlocked).Solid().GetCutLine(0));
    EXPECT_FALSE(BrickOf(*interlocked).Solid().GetCutLine(1));
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(LayerTest, OverlapsWallShell)
{
    struct Case
    {
        const char* Name;
        double X1, Y1, X2, Y2;
        bool Overlaps;
    } cases[] = {
        {"inside, edges on the outline", 0, 0, 1, 1, false},
        {"wholly inside", 0.5, 0.5, 1, 1, false},
        {"reaching over the top", 0.5, 2.0, 1.0, 3.0, true},
        {"reaching past the end", 1.5, 0.0, 2.5, 1.0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto wall = MakeWall();
        TsgmSegment* s = AddSegment(*wall, TsgmLayer::CreateRole(nullptr), c.X1, c.Y1, c.X2, c.Y2);
        EXPECT_EQ(static_cast<TsgmLayer*>(s->GetRole())->OverlapsWallShell(), c.Overlaps);
    }
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// A new layer takes the layer defaults (both directions in "Segmente"); the
// staircase limits come in millimetres and are used in metres; resetting a
// direction takes its defaults again and tells the wall.
TEST_F(LayerTest, LayerDimensionDefaults)
{
    TsgmLayerDimensionOptions& options = TsgmLayerDimensionOptions::Instance();
    EXPECT_DOUBLE_EQ(options.GetMaxStaircaseLength(), 0.75);
    EXPECT_DOUBLE_EQ(options.GetMinStaircaseHeight(), 0.0);
    EXPECT_DOUBLE_EQ(options.GetMaxStaircaseHeight(), 1.0);
    EXPECT_FALSE(options.GetCopyDimensioning());
    ToptPageDescriptions pages;
    options.BuildPages(pages);
    ASSERT_FALSE(pages.empty());
    int staircase = 0;
    for (const auto& o : pages[0].Options)
        staircase += o.Sheet == "Treppensegmente" ? 1 : 0;
    EXPECT_EQ(staircase, 3);

    auto wall = MakeWall();
    TsgmSegment* s = AddSegment(*wall, TsgmLayer::CreateRole(nullptr), 0, 0, 1, 0.5);
    auto* layer = static_cast<TsgmLayer*>(s->GetRole());
    TsgmDimensioning* d = layer->GetDimensioning();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->HorzDimensioned && d->VertDimensioned);
    EXPECT_EQ(d->HorzGroup, "Segmente");
    d->HorzGroup = "X";
    d->VertGroup = "Y";
    TCodeLog log;
    log.Watch(wall.get());
    layer->ResetHorzDimensioning();
    EXPECT_EQ(d->HorzGroup, "Segmente");
    EXPECT_EQ(d->VertGroup, "Y");
    EXPECT_NE(std::find(log.Codes.begin(), log.Codes.end(), 0x30000005u), log.Codes.end());
    layer->ResetVertDimensioning();
    EXPECT_EQ(d->VertGroup, "Segmente");
}

// The layer painter: the layer fill under the outline ("ManualCrayon" for a
// manual layer), and the designation at the lowest bottom edge, turned on a
// narrow layer only from three characters on.
TEST_F(LayerTest, LayerPainter)
{
    RegisterV2d();
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    canvas.SetViewport({0, 0, 1000, 1000});
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    TvisPainterList list;
    TsgmLayerPainter painter;
    auto crayon = [](TvisCrayonList& crayons, const std::string& name)
    { return Tv2dCrayons::Instance().Find(crayons.ResolveCrayonName(name)); };
    Tv2dAttribNode* fill = crayon(TvisFillCrayonList::Instance(), "Segmentf\xC3\xBCllung");
    Tv2dAttribNode* manual = crayon(TvisLineCrayonList::Instance(), "Manuelle Segmente");
    Tv2dAttribNode* standard = crayon(TvisLineCrayonList::Instance(), "Standard");
    Tv2dAttribNode* idText = crayon(TvisTextCrayonList::Instance(), "Segmentbezeichnung");
    ASSERT_NE(manual, standard);
    struct Case
    {
        const char* Name;
        bool Automatic;
        const char* Label;
        double Width, Height;
        bool Turned;
        double TextHeight; // the crayon's 0.2, or what the layer leaves
    } cases[] = {
        {"manual, no label", false, "", 1.0, 0.25, false, 0.2},
        {"automatic", true, "S1", 1.0, 0.25, false, 0.2},
        {"two characters on a narrow layer", true, "S1", 0.2, 1.0, false, 0.2},
        {"three characters on a narrow layer", false, "S12", 0.2, 1.0, true, 0.16},
        {"three characters on a square layer", false, "S12", 0.5, 0.5, false, 0.2},
        // a label higher than its layer covered the labels of the course
        // above it
        {"a levelling course lower than its label", true, "Ausgleich", 6.0, 0.125, false, 0.1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TsgmLayer::CreateRole(nullptr));
        auto& layer = static_cast<TsgmLayer&>(*segment->GetRole());
        layer.SetBounds(1, 0.5, 1 + c.Width, 0.5 + c.Height);
        layer.Automatic = c.Automatic;
        layer.Label = c.Label;
        vm->Clear();
        painter.PaintObject(&layer, *vm, segment.get(), list);
        Tv2dGroup* group = vm->Groups.Find(segment.get());
        ASSERT_TRUE(group);
        std::vector<Tv2dPolyHatch*> hatches;
        std::vector<Tv2dPolyline*> lines;
        std::vector<Tv2dNewText*> texts;
        for (auto& node : group->Objects)
        {
            Tv2dObject* o = node->GetObject();
            if (auto* h = dynamic_cast<Tv2dPolyHatch*>(o))
                hatches.push_back(h);
            else if (auto* l = dynamic_cast<Tv2dPolyline*>(o))
                lines.push_back(l);
            else if (auto* t = dynamic_cast<Tv2dNewText*>(o))
                texts.push_back(t);
        }
        ASSERT_EQ(hatches.size(), 1u);
        EXPECT_EQ(hatches[0]->FillCrayon.Get(), fill);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->Level, 71);
        EXPECT_EQ(lines[0]->AttribNode, c.Automatic ? standard : manual);
        if (!*c.Label)
        {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        Tv2dNewText& text = *texts[0];
        EXPECT_EQ(text.GetText(), c.Label);
        EXPECT_EQ(text.Level, 80);
        EXPECT_EQ(text.AttribNode, idText);
        EXPECT_NEAR(text.Anchor.X, 1 + c.Width / 2, 1e-9);
        EXPECT_NEAR(text.Anchor.Y, 0.5, 1e-9);
        EXPECT_NEAR(text.Angle, c.Turned ? 1.5707963267948966 : 0.0, 1e-12);
        EXPECT_EQ(text.HorzAlign, c.Turned ? 0 : 1);
        EXPECT_EQ(text.VertAlign, c.Turned ? 2 : 0);
        auto* height = dynamic_cast<Tv2dVectorFontHeight*>(text.FontHeight.get());
        ASSERT_NE(height, nullptr);
        for (double h : height->ScreenHeight)
            EXPECT_NEAR(h, c.TextHeight, 1e-9);
    }
}

// The layer kind draws with the layer cluster.
TEST_F(LayerTest, LayerKindDrawnWithTheLayerCluster)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TsgmLayer::CreateRole(nullptr));
    EXPECT_EQ(segment->GetRole()->GetDepictions(),
              static_cast<IsgmDepictionCluster*>(&TsgmLayerDepictions::Instance()));
    std::string name;
    TsgmLayerDepictions::Instance().SelectDepiction("Standard").GetString("FillCrayon", name);
    EXPECT_EQ(name, "Segmentf\xC3\xBCllung");
}

} // namespace
} // namespace sy::test
