#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Material/matDatabase.h"
#include "Model/modGeometryValues.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "sgmBrickTestSupport.h"

namespace sy::test
{
namespace
{

class PrefabPartTest : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterSolids(Hierarchy);
        RegisterPrefabParts(Hierarchy);
        RegisterSpecialParts(Hierarchy);
    }
    void TearDown() override
    {
        UnregisterSpecialParts();
        UnregisterPrefabParts();
        SegmentTest::TearDown();
    }

    // A part record of the given kind: levels 1 to 4, then the given blocks.
    struct TKindBytes : TPartBytes
    {
        std::string Signature;
        int32_t ClassLevel = 6;
        int32_t Major = 1, Minor = 0;
        std::vector<std::pair<int32_t, std::pair<uint32_t, Bytes>>> Blocks; // level, tag, data
        void Emit(Bytes& b) const
        {
            b.ClassBlock(Id, ClassLevel, Major, Minor, Signature);
            EmitLevels(b);
            for (const auto& [level, block] : Blocks)
                b.DataBlock(Id, block.first, level, level == ClassLevel ? Major : 1,
                            level == ClassLevel ? Minor : 0, block.second);
        }
    };

    static std::unique_ptr<TWall> MakeWall(double length)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(0.3);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, length, 0);
        wall->RebuildShell();
        return wall;
    }

    template <class T> static T* AddRole(TWall& wall)
    {
        TsgmSegment* segment = wCreate<TsgmSegment>().release();
        wall.GetChildren().Insert(wall.GetChildCount(), segment);
        segment->SetRole(T::CreateRole(segment));
        return static_cast<T*>(segment->GetRole());
    }
};

TEST_F(PrefabPartTest, LintelRecordByHand)
{
    TKindBytes k;
    k.Signature = "SGM_LINTEL";
    k.Minor = 2;
    k.Blocks = {{6, {0x10000001, DimensionBytes(3, false)}},
                {6, {0x10000025, Bytes().I32(0x1F)}},
                {6, {0x10000012, Bytes().Str("Sturztext")}}};
    Bytes b;
    k.Emit(b);
    auto read = Read(b);
    auto* lintel = read.First<TsgmLintel>();
    ASSERT_TRUE(lintel);
    EXPECT_EQ(lintel->FlagSet, 0x0F);
    EXPECT_EQ(lintel->Text, "Sturztext");
    EXPECT_EQ(lintel->Label, "P1");
    EXPECT_EQ(lintel->TsgmPart::Text, "frei");
    EXPECT_EQ(lintel->MaterialKey, "KS-20");
    EXPECT_DOUBLE_EQ(lintel->GetWidth(), 1.0);
    // the role level said "not dimensioned": a lintel keeps its dimensioning
    // and its own level reads into it
    ASSERT_TRUE(lintel->GetDimensioning());
    EXPECT_EQ(lintel->GetDimensioning()->VertGroup, "V1");
    EXPECT_EQ(lintel->GetDimensioning()->HorzPosition, 1);
    EXPECT_TRUE(lintel->GetDimensioning()->HorzSuppressed);
    EXPECT_TRUE(lintel->IsLintel());
    std::string name;
    lintel->GetTypeName(name);
    EXPECT_EQ(name, "lintel");
}

// Older files switch both directions with one Boolean; True also clears the
// suppressions, False changes nothing.
TEST_F(PrefabPartTest, LintelWithTheOlderBoolean)
{
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on);
        TKindBytes k;
        k.Signature = "SGM_LINTEL";
        k.Minor = 2;
        Bytes dims;
        dims.I32(3).Str("A").Str("B").I32(1).I32(-1).U8(0).U8(0).U8(1).U8(1);
        k.Blocks = {{6, {0x10000001, dims}}, {6, {0x10000000, Bytes().U8(on ? 1 : 0)}}};
        Bytes b;
        k.Emit(b);
        auto read = Read(b);
        auto* lintel = read.First<TsgmLintel>();
        ASSERT_TRUE(lintel && lintel->GetDimensioning());
        const TsgmDimensioning& d = *lintel->GetDimensioning();
        EXPECT_EQ(d.HorzDimensioned, on);
        EXPECT_EQ(d.VertDimensioned, on);
        EXPECT_EQ(d.HorzSuppressed, !on);
        EXPECT_EQ(d.VertSuppressed, !on);
    }
}

TEST_F(PrefabPartTest, NewLintelIsDimensionedWithTheLintelDefaults)
{
    auto role = TsgmLintel::CreateRole(nullptr);
    auto* lintel = static_cast<TsgmLintel*>(role.get());
    ASSERT_TRUE(lintel->GetDimensioning());
    const TsgmDimensioning& d = *lintel->GetDimensioning();
    EXPECT_TRUE(d.HorzDimensioned);
    EXPECT_TRUE(d.VertDimensioned);
    EXPECT_EQ(d.HorzGroup, "St\xC3\xBCrze");
    EXPECT_EQ(d.VertGroup, "St\xC3\xBCrze");
    EXPECT_EQ(d.VertPosition, -1);
    EXPECT_EQ(d.HorzPosition, 1);
    EXPECT_EQ(lintel->FlagSet, 0x0F);
    lintel->SetDimensioned(false);
    EXPECT_TRUE(lintel->HasDimensioning());
    EXPECT_TRUE(lintel->IsDimensioned());
}

TEST_F(PrefabPartTest, KindsAndTheirNumbers)
{
    struct Case
    {
        std::unique_ptr<TsgmRole> Role;
        const char* Caption;
        int Code, Segment, Part;
    };
    Case cases[] = {{TsgmLintel::CreateRole(nullptr), "Sturz", 2, 1, 1},
                    {TsgmRollerShutter::CreateRole(nullptr), "Rollladen", 6, 2, 2},
                    {TsgmBrickedArea::CreateRole(nullptr), "Gemauert", 8, 3, 3},
                    {TsgmBrickedLayer::CreateRole(nullptr), "Schicht", 8, 4, 8},
                    {TsgmSpecialPart::CreateRole(nullptr), "Sonder", 7, 4, 4}};
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.Caption);
        std::string caption;
        c.Role->GetTypeCaption(caption);
        EXPECT_EQ(caption, c.Caption);
        EXPECT_EQ(c.Role->GetTypeCode(), c.Code);
        auto* part = dynamic_cast<TsgmPrefabPart*>(c.Role.get());
        ASSERT_TRUE(part);
        EXPECT_EQ(part->GetPartTypeCode(), c.Segment);
        EXPECT_EQ(part->GetPartSubTypeCode(), c.Part);
        EXPECT_TRUE(part->HasZPosition());
        // a clone is of the same kind with the same box
        c.Role->SetBounds(0.5, 0, 1.5, 0.25);
        auto segment = wCreate<TsgmSegment>();
        auto copy = c.Role->Clone(segment.get());
        EXPECT_EQ(&copy->ClassType(), &c.Role->ClassType());
        EXPECT_DOUBLE_EQ(copy->GetX(), 0.5);
        EXPECT_DOUBLE_EQ(copy->GetWidth(), 1.0);
    }
    // the factory lists the kinds by type code, equal codes in the order of
    // registration
    std::vector<std::string> captions;
    for (const auto& e : TsgmRoleFactory::Instance().Entries())
        captions.push_back(e.TypeCaption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Sturz", "Rollladen", "Sonder", "Gemauert", "Schicht"}));
}

TEST_F(PrefabPartTest, RollerShutterAndSpecialPartRecords)
{
    TKindBytes shutter;
    shutter.Signature = "SGM_ROLLERSHUTTER";
    shutter.ClassLevel = 7;
    shutter.Blocks = {{6, {0x10000025, Bytes().I32(3)}}, {7, {0x10000025, Bytes().I32(5)}}};
    TKindBytes special;
    special.Id = 12;
    special.Signature = "SGM_SPECIALPART";
    special.Minor = 1;
    special.Blocks = {{6, {0x10000012, Bytes().I32(0x101)}}};
    Bytes b;
    shutter.Emit(b);
    special.Emit(b);
    auto read = Read(b);
    auto* s = read.First<TsgmRollerShutter>();
    ASSERT_TRUE(s);
    // the lintel level is read, the empty shutter level refuses its block
    EXPECT_EQ(s->FlagSet, 3);
    auto* p = read.First<TsgmSpecialPart>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Kind, 0x01);
    EXPECT_EQ(p->Label, "P1");
    ASSERT_TRUE(p->GetDimensioning());
    EXPECT_EQ(p->GetDimensioning()->HorzGroup, "Sonderbauteile");
}

TEST_F(PrefabPartTest, BrickedLayerRecordInAnyOrder)
{
    struct Case
    {
        std::vector<std::pair<uint32_t, bool>> Items;
        bool Dimensioned, Passive;
    } cases[] = {{{{0x10000001, true}, {0x10000000, false}}, true, false},
                 {{{0x10000000, false}, {0x10000001, true}}, true, false},
                 {{{0x10000000, true}}, false, true},
                 {{{0x10000005, false}}, false, true}};
    for (const Case& c : cases)
    {
        TKindBytes k;
        k.Signature = "SGM_BRICKEDLAYER";
        k.ClassLevel = 7;
        for (const auto& [tag, value] : c.Items)
            k.Blocks.push_back({7, {tag, Bytes().U8(value ? 1 : 0)}});
        Bytes b;
        k.Emit(b);
        auto read = Read(b);
        auto* layer = read.First<TsgmBrickedLayer>();
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->Dimensioned, c.Dimensioned);
        EXPECT_EQ(layer->IsDimensioned(), c.Dimensioned);
        EXPECT_EQ(layer->Passive, c.Passive);
        EXPECT_EQ(layer->IsPassive(), c.Passive);
        EXPECT_EQ(layer->IsDisplacing(), !c.Passive);
    }
}

// A new bricked layer is not dimensioned although its cluster switches both
// directions on; resetting takes the bricked area's defaults (kept as the
// layers have always done it).
TEST_F(PrefabPartTest, BrickedLayerDimensioning)
{
    auto role = TsgmBrickedLayer::CreateRole(nullptr);
    auto* layer = static_cast<TsgmBrickedLayer*>(role.get());
    EXPECT_FALSE(layer->Dimensioned);
    EXPECT_FALSE(layer->IsDimensioned());
    EXPECT_TRUE(layer->Passive);
    ASSERT_TRUE(layer->GetDimensioning());
    EXPECT_TRUE(layer->GetDimensioning()->HorzDimensioned);
    EXPECT_EQ(layer->GetDimensioning()->HorzGroup, "Schichten (Ringanker)");
    layer->ResetHorzDimensioning();
    EXPECT_FALSE(layer->GetDimensioning()->HorzDimensioned);
    EXPECT_EQ(layer->GetDimensioning()->HorzGroup, "Gemauert");
    EXPECT_TRUE(layer->GetDimensioning()->VertDimensioned);
}

// A bricked layer answered whether it owns a dimensioning, which it always
// does, so every bricked layer counted as dimensioned, whatever its flag.
TEST_F(PrefabPartTest, ABrickedLayerIsDimensionedByItsFlag)
{
    struct Case
    {
        const char* What;
        std::unique_ptr<TsgmRole> (*Create)(TsgmSegment*);
        bool Flag; // a bricked layer's Dimensioned
        bool Dimensioned;
    };
    const Case cases[] = {
        {"bricked layer", &TsgmBrickedLayer::CreateRole, false, false},
        {"dimensioned bricked layer", &TsgmBrickedLayer::CreateRole, true, true},
        {"bricked area", &TsgmBrickedArea::CreateRole, false, true},
        {"special part", &TsgmSpecialPart::CreateRole, false, true},
        {"lintel", &TsgmLintel::CreateRole, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TsgmRole> made = c.Create(nullptr);
        if (auto* layer = dynamic_cast<TsgmBrickedLayer*>(made.get()))
            layer->Dimensioned = c.Flag;
        const TsgmRole& role = *made;
        EXPECT_EQ(role.HasDimensioning(), c.Dimensioned);
        EXPECT_EQ(role.IsDimensioned(), c.Dimensioned);
        // each keeps its dimensioning either way
        EXPECT_TRUE(role.GetDimensioning());
    }

    // and writes it: an undimensioned layer keeps its settings through a save
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TsgmBrickedLayer::CreateRole(nullptr));
    auto* layer = static_cast<TsgmBrickedLayer*>(segment->GetRole());
    layer->GetDimensioning()->HorzGroup = "Ringanker 1";
    Bytes copy;
    copy.v = Written({segment.get(), segment->SegmentState(), layer});
    auto read = Read(copy);
    auto* readSegment = read.First<TsgmSegment>();
    ASSERT_TRUE(readSegment);
    auto* back = dynamic_cast<TsgmBrickedLayer*>(readSegment->GetRole());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->HasDimensioning());
    ASSERT_TRUE(back->GetDimensioning());
    EXPECT_EQ(back->GetDimensioning()->HorzGroup, "Ringanker 1");
}

TEST_F(PrefabPartTest, PieceCounts)
{
    const double face = 0.5 * 0.25;
    struct Case
    {
        double Value, Divisor;
        int32_t Area, Along;
    } cases[] = {
        {2.0, face, 16, 16},
        {2.0001, face, 17, 17},
        {16 * face + 1e-5, face, 16, 16},
        {1.2, 0.25, 5, 5},
        {1.25, 0.25, 5, 5},
        {1.26, 0.25, 6, 6},
        // a stock without face or length counts one piece instead of
        // dividing by zero
        {1.0, 0.0, 1, 1},
        {1.0, -0.5, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Value << " / " << c.Divisor);
        EXPECT_EQ(PiecesForArea(c.Value, c.Divisor), c.Area);
        EXPECT_EQ(PiecesAlong(c.Value, c.Divisor), c.Along);
    }
    // without material every kind is one piece
    std::unique_ptr<TsgmRole> roles[] = {TsgmBrickedArea::CreateRole(nullptr), TsgmBrickedLayer::CreateRole(nullptr)};
    for (auto& role : roles)
    {
        role->SetBounds(0, 0, 3, 1);
        EXPECT_EQ(static_cast<TsgmPart*>(role.get())->GetQuantity(), 1.0);
    }
}

// A bricked area spanning the wall works on one copy of its dimensioning
// with the horizontal direction suppressed, however often it is updated;
// shortening it gives the original back.
TEST_F(PrefabPartTest, WallSpanningBrickedArea)
{
    auto wall = MakeWall(5.0);
    auto* area = AddRole<TsgmBrickedArea>(*wall);
    area->SetBounds(0, 0, 5, 1);
    TsgmDimensioning* original = area->GetDimensioning();
    ASSERT_TRUE(original);
    EXPECT_TRUE(area->SpansWall());
    for (int run = 0; run < 3; ++run)
        area->UpdateDependents();
    ASSERT_NE(area->GetDimensioning(), original);
    EXPECT_EQ(area->GetDimensioning()->Source(), original);
    EXPECT_TRUE(area->GetDimensioning()->HorzSuppressed);
    EXPECT_FALSE(original->HorzSuppressed);

    area->SetBounds(0, 0, 4, 1);
    EXPECT_FALSE(area->SpansWall());
    area->UpdateDependents();
    EXPECT_EQ(area->GetDimensioning(), original);
    EXPECT_EQ(area->GetDimensioning()->Source(), nullptr);

    // a bricked layer takes part only when dimensioned
    auto* layer = AddRole<TsgmBrickedLayer>(*wall);
    layer->SetBounds(0, 1, 5, 1.25);
    TsgmDimensioning* own = layer->GetDimensioning();
    layer->UpdateDependents();
    EXPECT_EQ(layer->GetDimensioning(), own);
    layer->Dimensioned = true;
    layer->UpdateDependents();
    EXPECT_EQ(layer->GetDimensioning()->Source(), own);
    // freed while holding a copy: the copy takes its source along (the
    // sanitizer build reports a leak otherwise)
}

TEST_F(PrefabPartTest, RoundTripThroughTheWriters)
{
    auto lintelSegment = wCreate<TsgmSegment>();
    lintelSegment->SetRole(TsgmLintel::CreateRole(nullptr));
    auto* lintel = static_cast<TsgmLintel*>(lintelSegment->GetRole());
    lintel->SetBounds(1, 2, 2.5, 2.25);
    lintel->FlagSet = 0x05;
    lintel->Text = "T";
    lintel->Label = "L1";
    lintel->GetDimensioning()->HorzGroup = "G";

    auto layerSegment = wCreate<TsgmSegment>();
    layerSegment->SetRole(TsgmBrickedLayer::CreateRole(nullptr));
    auto* layer = static_cast<TsgmBrickedLayer*>(layerSegment->GetRole());
    layer->SetBounds(0, 0, 3, 0.25);
    layer->Dimensioned = true;
    layer->Passive = false;

    auto specialSegment = wCreate<TsgmSegment>();
    specialSegment->SetRole(TsgmSpecialPart::CreateRole(nullptr));
    auto* special = static_cast<TsgmSpecialPart*>(specialSegment->GetRole());
    special->Kind = 2;

    Bytes copy;
    copy.v = Written({lintelSegment.get(), lintelSegment->SegmentState(), lintel, layerSegment.get(),
                      layerSegment->SegmentState(), layer, specialSegment.get(), specialSegment->SegmentState(),
                      special});
    auto read = Read(copy);
    auto* l = read.First<TsgmSegment>() ? read.All<TsgmSegment>()[0] : nullptr;
    ASSERT_TRUE(l);
    auto* backLintel = dynamic_cast<TsgmLintel*>(l->GetRole());
    ASSERT_TRUE(backLintel);
    EXPECT_EQ(backLintel->FlagSet, 0x05);
    EXPECT_EQ(backLintel->Text, "T");
    EXPECT_EQ(backLintel->Label, "L1");
    EXPECT_DOUBLE_EQ(backLintel->GetX(), 1.0);
    EXPECT_DOUBLE_EQ(backLintel->GetWidth(), 1.5);
    EXPECT_EQ(backLintel->GetDimensioning()->HorzGroup, "G");
    auto segments = read.All<TsgmSegment>();
    ASSERT_EQ(segments.size(), 3u);
    auto* backLayer = dynamic_cast<TsgmBrickedLayer*>(segments[1]->GetRole());
    ASSERT_TRUE(backLayer);
    EXPECT_TRUE(backLayer->Dimensioned);
    EXPECT_FALSE(backLayer->Passive);
    auto* backSpecial = dynamic_cast<TsgmSpecialPart*>(segments[2]->GetRole());
    ASSERT_TRUE(backSpecial);
    EXPECT_EQ(backSpecial->Kind, 2);
}

TEST_F(PrefabPartTest, TheAbstractLevelCreatesNothing)
{
    Bytes b;
    b.ClassBlock(11, 5, 1, 0, "SGM_PREFABPART");
    b.DataBlock(11, 0x10000000, 5, 1, 0, Bytes().U8(1));
    auto read = Read(b);
    EXPECT_TRUE(read.Objects.empty());
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// Parts with materials of a database of the test's own.
class PartQuantityTest : public PrefabPartTest
{
protected:
    void SetUp() override
    {
        PrefabPartTest::SetUp();
        Add("NF", 0.5, 0.25, 0, 0);
        Add("RA", 0.24, 0.24, 0.01, 0.01); // gross 0.25 by 0.25
        Add("FLAT", 0.0, 0.25, 0, 0);      // a stock without face
        Previous = wRoot::SetMaterialDatabaseSource([this] { return static_cast<TObject*>(&Db); });
        modCalc::SetCalcValueSource(nullptr);
    }
    void TearDown() override
    {
        modCalc::SetCalcValueSource(nullptr);
        wRoot::SetMaterialDatabaseSource(Previous);
        PrefabPartTest::TearDown();
    }
    void Add(const char* id, double length, double height, double vertGap, double horzGap)
    {
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = id;
        m->Extents.Set(length, 0.24, height);
        m->VertGap = vertGap;
        m->HorzGap = horzGap;
        Db.Materials().List().Add(std::move(m));
    }
    template <class T> T& Part(std::unique_ptr<TsgmSegment>& holder, double w, double h, const char* material)
    {
        holder = wCreate<TsgmSegment>();
        holder->SetRole(T::CreateRole(holder.get()));
        auto& part = *static_cast<T*>(holder->GetRole());
        part.SetBounds(0, 0, w, h);
        part.MaterialKey = material;
        return part;
    }
    TMaterialDatabase Db;
    wRoot::TMaterialDatabaseSource Previous;
};

TEST_F(PartQuantityTest, BrickedAreaCountsStockFaces)
{
    struct Case
    {
        double W, H;
        const char* Material;
        double Pieces;
    } cases[] = {{4.0, 0.5, "NF", 16}, {4.0002, 0.5, "NF", 17}, {4.0, 0.5, "", 1}, {4.0, 0.5, "FLAT", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.W << " " << c.Material);
        std::unique_ptr<TsgmSegment> holder;
        auto& area = Part<TsgmBrickedArea>(holder, c.W, c.H, c.Material);
        EXPECT_EQ(area.GetQuantity(), c.Pieces);
    }
}

TEST_F(PartQuantityTest, BrickedLayerCountsAlongTheLayer)
{
    struct Case
    {
        double W, H;
        double Pieces;
    } cases[] = {{1.2, 0.25, 5}, {1.25, 0.25, 5}, {1.26, 0.25, 6},
                 // standing on end: as wide as the stock's gross height
                 {0.25, 1.01, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
        std::unique_ptr<TsgmSegment> holder;
        auto& layer = Part<TsgmBrickedLayer>(holder, c.W, c.H, "RA");
        EXPECT_EQ(layer.GetQuantity(), c.Pieces);
        EXPECT_FALSE(layer.InQuantity);
    }
}

// The calculation value wins; a rule that asks for the quantity while the
// value is computed gets the plain count instead of recursing.
TEST_F(PartQuantityTest, BrickedLayerTakesTheCalculationValue)
{
    std::unique_ptr<TsgmSegment> holder;
    auto& layer = Part<TsgmBrickedLayer>(holder, 1.26, 0.25, "RA");
    double nested = -1;
    modCalc::SetCalcValueSource(
        [&](TObject& object, const std::string& name, TCalcValue& value)
        {
            if (&object != holder.get() || name != "part.quantity")
                return false;
            nested = layer.GetQuantity();
            value = int32_t{42};
            return true;
        });
    EXPECT_EQ(layer.GetQuantity(), 42.0);
    EXPECT_EQ(nested, 6.0);
    EXPECT_FALSE(layer.InQuantity);
}

TEST_F(PartQuantityTest, LintelCutType)
{
    struct Case
    {
        double W, H;
        const char* Material;
        int32_t Type;
    } cases[] = {{0.4999995, 0.25, "NF", 0}, {0.499, 0.25, "NF", 1}, {0.5, 0.24, "NF", 2},
                 {0.49, 0.2, "NF", 3},       {0.1, 0.1, "", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
        std::unique_ptr<TsgmSegment> holder;
        auto& lintel = Part<TsgmLintel>(holder, c.W, c.H, c.Material);
        EXPECT_EQ(GetLintelCutType(lintel), c.Type);
    }
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(PrefabPartTest, CrayonsOfTheModule)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    const std::string overhang = lines.ResolveCrayonName("Bauteil\xC3\xBC" "berstand");
    ASSERT_NE(overhang, lines.DefaultHandleName());
    auto* line = dynamic_cast<Tv2dLineAttrib*>(Tv2dCrayons::Instance().Find(overhang)->Attrib.get());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Color->GetColor(0), ColorRef(105, 125, 68));
    EXPECT_EQ(line->Color->GetColor(1), kvisDefaultSelectionColor);
    struct Case
    {
        const char* Name;
        uint8_t Style;
    } cases[] = {{"Bauteilf\xC3\xBCllung", hsSolid}, {"Bauteilschnittfacetten", hsHatch}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string handle = fills.ResolveCrayonName(c.Name);
        ASSERT_NE(handle, fills.DefaultHandleName());
        auto* hatch = dynamic_cast<Tv2dPrintHatchAttrib*>(Tv2dCrayons::Instance().Find(handle)->Attrib.get());
        ASSERT_TRUE(hatch);
        EXPECT_EQ(hatch->HatchStyle->GetStyle(0), c.Style);
        EXPECT_EQ(hatch->PrintHatchStyle->GetStyle(0), c.Style);
        EXPECT_EQ(hatch->Color->GetColor(0), ColorRef(192, 255, 192));
    }
    EXPECT_EQ(fills.GetHatchLineHandles("Bauteilschnittfacetten"),
              std::vector<std::string>{lines.ResolveCrayonName("Standard")});
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(PrefabPartTest, CoveredOpenings)
{
    struct Case
    {
        const char* What;
        double X1, Y1, X2, Y2;
        int Covered;
    } cases[] = {
        {"lying on the opening", 0.8, 2.0, 2.2, 2.25, 1},
        {"0.5 mm above", 0.8, 2.0005, 2.2, 2.25, 1},
        {"2 mm above", 0.8, 2.002, 2.2, 2.25, 0},
        {"overlapping", 0.8, 1.9, 2.2, 2.15, 1},
        {"ending at the opening's edge", 0.0, 2.0, 1.0, 2.25, 1},
        {"beside it", 3.0, 2.0, 4.0, 2.25, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        auto wall = MakeWall(5.0);
        TsgmSegment* openingSegment = wCreate<TsgmSegment>().release();
        wall->GetChildren().Insert(0, openingSegment);
        openingSegment->SetRole(TsgmOpening::CreateRole(openingSegment));
        openingSegment->GetRole()->SetBounds(1, 0, 2, 2);
        auto* lintel = AddRole<TsgmLintel>(*wall);
        lintel->SetBounds(c.X1, c.Y1, c.X2, c.Y2);
        auto covered = lintel->GetCoveredOpenings();
        ASSERT_EQ(covered->GetCount(), c.Covered);
        if (c.Covered)
        {
            EXPECT_EQ(covered->GetItem(0), openingSegment);
        }
    }
    auto loose = TsgmLintel::CreateRole(nullptr);
    EXPECT_EQ(static_cast<TsgmLintel*>(loose.get())->GetCoveredOpenings()->GetCount(), 0);
}

} // namespace
} // namespace sy::test
