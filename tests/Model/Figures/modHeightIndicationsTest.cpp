/*
 * Tests height marks: their label text, the place of label and triangle, the absolute height taken
 * through the owning wall's level, and the stored record. The fixture registers everything the
 * painter and the reader need before it opens the screen, and TearDown takes it away again
 * together with the depiction options, which live in a singleton that the tests change through
 * Set. Label leads from a mark to its drawn objects: it empties the view, runs the painter and
 * picks the text out of what is shown.
 */
#include "Model/Figures/modHeightIndications.h"

#include "../Segments/sgmPaintTestSupport.h"
#include "../modTestSupport.h"
#include "syDisplayObjects.h"

#include "Geometry2D/geoLevels.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Utils/utlFormatSettings.h"
#include "Views/visModule.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"

#include <cmath>

namespace sy::test
{
namespace
{

class HeightIndicationsTest : public ModelTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterDepictions();
        RegisterHeightIndications(Hierarchy);
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        THeightIndicationDepictions& d = THeightIndicationDepictions::Instance();
        d.Node()->ClearGroups();
        // SetOptionBase hands back the old base, which is destroyed at once, while the depictions
        // are still registered. Without this step flags written by Set would reach the next test.
        std::unique_ptr<ToptCluster> doomed = d.SetOptionBase(nullptr);
        doomed.reset();
        UnregisterDepictions();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    static std::string Dec(std::string text)
    {
        // Expected texts are written with a point and adapted here, so the tests hold whichever
        // separator the format settings carry.
        for (char& c : text)
            if (c == '.')
                c = FormatSettings().DecimalSeparator;
        return text;
    }
    static void Set(const char* key, bool value)
    {
        THeightIndicationDepictions::Instance().SelectDepiction("Standard").SetBoolean(key, value);
    }
    Tv2dNewText* Label(THeightIndication& mark, std::vector<Tv2dObject*>* all = nullptr)
    {
        // Emptying the view first ensures that the objects found below come from this one paint
        // call.
        vm->Clear();
        THeightIndicationPainter painter;
        painter.PaintObject(&mark, *vm, &mark, list);
        const std::vector<Tv2dObject*> shown = DisplayObjectsOf(*vm, &mark, TDisplayPart::Shown);
        if (all)
            all->insert(all->end(), shown.begin(), shown.end());
        const std::vector<Tv2dNewText*> texts = OfKind<Tv2dNewText>(shown);
        // Null when the painter drew no text, so callers have to check before they use the label.
        return texts.empty() ? nullptr : texts.back();
    }
};

TEST_F(HeightIndicationsTest, LabelsBySignInMetresOrMillimetres)
{
    // Close to zero the sign is dropped: 0.00005 reads "0.0" or "0", while 0.0002 keeps its plus
    // although its digits round to "+0.000". NaN is shown like zero.
    struct Case
    {
        double Height;
        const char* Metres;
        const char* Millimetres;
    } cases[] = {
        {0.00005, "0.0", "0"},     {0.0002, "+0.000", "+0"}, {-1.25, "-1.250", "-1250"},
        {1.25, "+1.250", "+1250"}, {-0.00005, "0.0", "0"},   {std::nan(""), "0.0", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Height);
        // Only "0.0" has its point at index 1; it is compared as it stands because it keeps the
        // point under any separator. Signed texts such as "-1.250" have a digit there and go
        // through Dec.
        EXPECT_EQ(HeightIndicationText(c.Height, false),
                  c.Metres[1] == '.' ? std::string(c.Metres) : Dec(c.Metres));
        EXPECT_EQ(HeightIndicationText(c.Height, true), c.Millimetres);
    }
}

TEST_F(HeightIndicationsTest, LabelSitsByTheTriangleOrTheLine)
{
    auto mark = wCreate<THeightIndication>();
    mark->Point = TgeoPoint2D(1, 2);
    const double h = THeightIndicationDepictions::Instance().GetHeight("Standard");
    // With the text at the arrow the label moves away from the point's Y of 2 by the triangle's
    // height h, upwards or, when flipped, downwards. Otherwise it stays at 2. Flipping swaps the
    // vertical alignment between 0 and 3 in both modes, and for the same flip the two modes use
    // opposite values.
    struct Case
    {
        bool AtArrow, Flipped;
        double Y;
        int Vert;
    } cases[] = {
        {true, false, 2 + h, 0},
        {true, true, 2 - h, 3},
        {false, false, 2, 3},
        {false, true, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.AtArrow) + std::to_string(c.Flipped));
        Set("TextAtArrow", c.AtArrow);
        mark->Flipped = c.Flipped;
        std::vector<Tv2dObject*> all;
        Tv2dNewText* label = Label(*mark, &all);
        ASSERT_NE(label, nullptr);
        // The label starts 0.07 to the right of the point's X of 1, whatever the flags.
        EXPECT_NEAR(label->Anchor.X, 1.07, 1e-12);
        EXPECT_NEAR(label->Anchor.Y, c.Y, 1e-12);
        EXPECT_EQ(label->VertAlign, c.Vert);
        EXPECT_EQ(label->HorzAlign, 0);
        ASSERT_EQ(all.size(), 4u) << "fill, outline, level line, label";
        for (Tv2dObject* o : all)
            EXPECT_EQ(o->Level, 70);
        // The paint order counts here: the fill is the first object, and it carries no outline
        // because that is an object of its own.
        auto* fill = dynamic_cast<Tv2dPolygon*>(all[0]);
        ASSERT_NE(fill, nullptr);
        EXPECT_FALSE(fill->Outlined);
        // the triangle's tip touches the point, its base lies on the far side
        std::unique_ptr<TgeoPolygon2D> symbol = mark->CreateSymbol(h);
        ASSERT_EQ(symbol->GetCount(), 3);
        // Corner 1 is one of the base corners, so it shows on which side of the point the triangle
        // stands.
        EXPECT_NEAR(symbol->GetPoint(1)->Y, c.Flipped ? 2 - h : 2 + h, 1e-12);
    }
}

TEST_F(HeightIndicationsTest, HeightsAreAbsoluteThroughTheWallsLevel)
{
    auto wall = wCreate<TWall>();
    auto* mark = wCreate<THeightIndication>().release();
    wall->GetChildren().Add(mark);
    mark->Point = TgeoPoint2D(0, 1.2);
    wall->GetLevel()->SetAbsoluteHeight(3.0);
    // The mark's own Y counts from the wall's level: 1.2 + 3.0 = 4.2. After the move by -0.2
    // further down it is 1.0 + 3.0 = 4.0.
    EXPECT_NEAR(mark->GetHeight(), 4.2, 1e-12);
    // Both flags are set explicitly, since the expected text is in metres and must not depend on
    // defaults.
    Set("DimensionsInMM", false);
    Set("TextAtArrow", true);
    EXPECT_EQ(Label(*mark)->GetText(), Dec("+4.200"));
    auto floor = wCreate<TFloor>();
    EXPECT_FALSE(mark->CanMoveTo(floor.get())) << "marks live in elevations";
    EXPECT_TRUE(mark->CanMoveTo(wall.get()));
    mark->MoveBy(0.5, -0.2);
    EXPECT_NEAR(mark->Point.X, 0.5, 1e-12);
    EXPECT_NEAR(mark->GetHeight(), 4.0, 1e-12);
}

TEST_F(HeightIndicationsTest, RecordReadFromItsBytesAndOnlyWhole)
{
    const uint32_t id = 5;
    auto record = [&](const Bytes& geometry)
    {
        Bytes b;
        b.ClassBlock(id, 3, 1, 0, "wHeightIndication");
        b.DataBlock(id, 0x10000000, 3, 1, 0, Bytes().Str("Fein"));
        b.DataBlock(id, 0x10000003, 3, 1, 0, geometry);
        return b;
    };
    // The coordinates are integers in tenths of a millimetre, so 12500 is 1.25 m and -3000 is -0.3
    // m. The closing byte is the flip flag.
    TModelRead read = Read(record(Bytes().I32(12500).I32(-3000).I32(1600).I32(800).I32(800).U8(1)));
    auto* mark = read.First<THeightIndication>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->DepictionName, "Fein");
    EXPECT_DOUBLE_EQ(mark->Point.X, 1.25);
    EXPECT_DOUBLE_EQ(mark->Point.Y, -0.3);
    EXPECT_TRUE(mark->Flipped);
    // a block cut short sets nothing
    TModelRead cut = Read(record(Bytes().I32(12500).I32(-3000).I32(1600).I32(800)));
    mark = cut.First<THeightIndication>();
    ASSERT_NE(mark, nullptr);
    EXPECT_DOUBLE_EQ(mark->Point.X, 0);
    EXPECT_FALSE(mark->Flipped);
    // written in tenths of a millimetre, read back the same
    auto fresh = wCreate<THeightIndication>();
    // 0.12345 m is 1234.5 tenths of a millimetre, so storing it loses half a tenth, 0.00005 m,
    // whichever way it is rounded. That is why the tolerance below is 0.00006.
    fresh->Point = TgeoPoint2D(0.12345, std::nan(""));
    Bytes written;
    written.v = Written({fresh.get()});
    TModelRead back = Read(written);
    auto* copy = back.First<THeightIndication>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->Point.X, 0.12345, 0.00006) << "to the tenth of a millimetre";
    EXPECT_DOUBLE_EQ(copy->Point.Y, 0) << "no number is written as 0";
}

} // namespace
} // namespace sy::test
