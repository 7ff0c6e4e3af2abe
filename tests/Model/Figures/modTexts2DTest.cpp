/*
 * Checks single and multi-line drawing texts: how angle, alignment and height follow turns,
 * mirrors and scales, how records are read and written, and what the painters draw. The fixture
 * registers the drawing, view and figure modules before it opens the screen, since the painters
 * work on its vm and list. A painter stores its result in a group found by the painted object,
 * with the lines of text under Objects and the grips under Handles. What the text hangs under, a
 * wall, a floor or a block, shows in the reading direction, the view list and the layer of the
 * drawn lines.
 */
#include "Model/Figures/modTexts2D.h"

#include "../Segments/sgmPaintTestSupport.h"
#include "../modTestSupport.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modBlocks2D.h"
#include "Model/Figures/modTextUtils.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Root/wSpatial.h"
#include "Views/visCrayonChoices.h"
#include "Views/visModule.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"

#include <cmath>
#include <numbers>

namespace sy::test
{
namespace
{

class Texts2DTest : public ModelTest, protected TRecordingScreen
{
protected:
    // The order matters: the class hierarchy comes from the base set-up, the figures and texts are
    // registered into it, and the screen is opened last, when everything it may draw is known.
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterFigures(Hierarchy);
        RegisterTexts2D(Hierarchy);
        RegisterTextUtils();
        OpenScreen();
    }
    // Undoes the set-up from the end, so the screen is closed while the modules are still
    // registered and the base fixture goes last.
    void TearDown() override
    {
        CloseScreen();
        UnregisterTextUtils();
        UnregisterFigures();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    // The figure level of a record: main item (flag, layer) at level 3.
    static void FigureLevel(Bytes& b, uint32_t id, int32_t major, const std::string& layer)
    {
        b.DataBlock(id, 0x10000000, 3, major, 1, Bytes().U8(1).Str(layer));
    }
};

TEST_F(Texts2DTest, ReadableAnglesByOctant)
{
    const double a = std::atan2(1.0, 2.0);
    struct Case
    {
        // A direction pointing left is turned by half a turn so that the text is not upside down:
        // (-2, 1) lies at pi - a and becomes -a. Straight down gives pi / 2 just like straight up,
        // and a zero vector gives 0.
        double Dx, Dy, Angle;
    } cases[] = {
        {1, 0, 0},
        {-1, 0, 0},
        {0, 1, std::numbers::pi / 2},
        {0, -1, std::numbers::pi / 2},
        {2, 1, a},
        {-2, -1, a},
        {-2, 1, -a},
        {2, -1, -a},
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ReadableTextAngle(c.Dx, c.Dy), c.Angle, 1e-12) << c.Dx << "," << c.Dy;
}

TEST_F(Texts2DTest, ConversionsMirrorsAndScalesKeepTextsReadable)
{
    auto text = wCreate<TmodText2D>();
    // turned by half a turn: west gives 0, not pi
    TgeoTransform2D turn;
    turn.Rotate(std::numbers::pi);
    // The text keeps its alignment of 0 here although its direction was reversed; only the
    // mirroring system below changes it.
    text->ToLocal(turn);
    EXPECT_NEAR(text->Angle, 0, 1e-12);
    EXPECT_EQ(text->HorzAlign, 0);
    // a mirroring system swaps left and right
    TgeoTransform2D mirror;
    mirror.MirrorAtLine(0, 0, 0, 1);
    text->ToLocal(mirror);
    EXPECT_EQ(text->HorzAlign, 2);

    // mirrored at a vertical line, a left, bottom text running east keeps
    // angle 0 and swaps both alignments
    auto m = wCreate<TmodText2D>();
    m->MirrorAtLine(TgeoLine2D(-1, 5, 0, 5, 1));
    EXPECT_NEAR(m->Angle, 0, 1e-12);
    EXPECT_EQ(m->HorzAlign, 2);
    EXPECT_EQ(m->VertAlign, 3);
    // The mirror line stands at X = 5, so an anchor at X = 0 lands at 10.
    EXPECT_NEAR(m->Anchor.X, 10, 1e-12);

    for (uint8_t v : {0, 1, 2, 3})
    {
        auto s = wCreate<TmodText2D>();
        s->VertAlign = v;
        s->TextHeight = 0.2;
        s->ScaleXY(1, -1);
        // Turning the Y axis over exchanges 0 and 3, the two outer alignments, while 1 and 2 stay.
        // The height is multiplied by the size of the factor and not by its sign.
        EXPECT_EQ(s->VertAlign, v == 0 ? 3 : v == 3 ? 0 : v);
        EXPECT_NEAR(s->TextHeight, 0.2, 1e-12);
    }
}

// A text scaled by a negative factor took that factor into its height: a
// mirrored multi-line text shrank to a sliver (a negative height) instead of
// keeping its size.
TEST_F(Texts2DTest, ScalingByANegativeFactorKeepsTheHeightPositive)
{
    struct Case
    {
        double Fx, Fy, Height;
        // A new text is 0.25 high, and the height follows the Y factor without its sign: 0.25 * 2
        // = 0.5 for -2 and 0.25 * 3 = 0.75 for 3. The vertical alignment goes from 0 to 3 only
        // where Fy is negative; a negative Fx alone leaves it.
        uint8_t Vert;
    } cases[] = {{1, -1, 0.25, 3}, {-1, -2, 0.5, 3}, {2, 3, 0.75, 0}, {-1, 1, 0.25, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Fx) + "," + std::to_string(c.Fy));
        auto multi = wCreate<TmodMultiLineText>();
        multi->SetLines({"eins", "zwei"});
        // With the anchor at (1, 1) the scaled anchor equals the two factors, so the checks below
        // show that the position, unlike the height, does keep the sign.
        multi->Anchor.SetXY(1, 1);
        multi->ScaleXY(c.Fx, c.Fy);
        EXPECT_DOUBLE_EQ(multi->TextHeight, c.Height);
        EXPECT_EQ(multi->VertAlign, c.Vert);
        EXPECT_DOUBLE_EQ(multi->Anchor.X, c.Fx);
        EXPECT_DOUBLE_EQ(multi->Anchor.Y, c.Fy);
    }
}

TEST_F(Texts2DTest, TextsAndLinesOfBothKinds)
{
    auto multi = wCreate<TmodMultiLineText>();
    EXPECT_EQ(multi->Lines, std::vector<std::string>{"Text"});
    EXPECT_EQ(multi->GetCrayonName().empty(), false);
    multi->SetLines({"a", "b"});
    // Each line is followed by a blank, the last one too, so joining two lines leaves a trailing
    // blank.
    EXPECT_EQ(multi->GetText(), "a b ");
    multi->SetText("c");
    EXPECT_EQ(multi->GetLines(), std::vector<std::string>{"c"});
    auto single = wCreate<TmodText2D>();
    single->SetLines({"a", "b"});
    EXPECT_EQ(single->Text, "a b ");
    // The flag tells a height set on the text itself from one it merely has; setting a height
    // raises it.
    EXPECT_FALSE(single->HasOwnHeight);
    single->SetTextHeight(0.5);
    EXPECT_TRUE(single->HasOwnHeight);
    EXPECT_EQ(single->GetLineSpacing(), 0);
    // A single-line text accepts the call but keeps no spacing, so code working on both kinds need
    // not tell them apart.
    single->SetLineSpacing(3);
    EXPECT_EQ(single->GetLineSpacing(), 0);
}

// A multi-line text takes the world height of the crayon it is given: a new
// one that of "Freitext" (0.25), not that of the list's default crayon.
TEST_F(Texts2DTest, MultiLineTextsTakeTheHeightOfTheirCrayon)
{
    auto multi = wCreate<TmodMultiLineText>();
    EXPECT_DOUBLE_EQ(multi->TextHeight, 0.25);
    struct Case
    {
        const char* Crayon;
        double Height;
    } cases[] = {{"Standard", 0.1}, {TmodMultiLineText::FreeTextCrayon, 0.25}, {"Zeichenstift-3", 0.1}};
    for (const Case& c : cases)
    {
        multi->SetCrayonName(c.Crayon);
        EXPECT_DOUBLE_EQ(multi->TextHeight, c.Height) << c.Crayon;
    }
    // a height set by hand stays until another crayon is chosen
    multi->SetTextHeight(0.6);
    EXPECT_DOUBLE_EQ(multi->TextHeight, 0.6);
}

TEST_F(Texts2DTest, EmptyTextsHaveNoOutlineAndNoSpatialEntry)
{
    auto floor = wCreate<TFloor>();
    auto* single = wCreate<TmodText2D>().release();
    auto* multi = wCreate<TmodMultiLineText>().release();
    floor->GetChildren().Add(single);
    floor->GetChildren().Add(multi);
    TwSpatialObjectList entries;
    single->AddSpatialEntries(entries, floor.get());
    multi->AddSpatialEntries(entries, floor.get());
    EXPECT_EQ(entries.GetCount(), 2) << "both have text";
    // The assertion comes first because the next line uses the outline, and a text without content
    // has none. With content the outline has four corners.
    ASSERT_NE(single->GetOutline(2000), nullptr);
    EXPECT_EQ(single->GetOutline(2000)->GetCount(), 4);
    single->Text.clear();
    multi->Lines.clear();
    EXPECT_EQ(single->GetOutline(2000), nullptr);
    // A fresh list is needed, as the first one already holds the two entries from before the texts
    // were emptied.
    TwSpatialObjectList none;
    single->AddSpatialEntries(none, floor.get());
    multi->AddSpatialEntries(none, floor.get());
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(Texts2DTest, RecordsReadByHandWithTheirAlignments)
{
    struct Case
    {
        int32_t Horz, StoredVert;
        uint8_t ExpectHorz, ExpectVert;
    } cases[] = {{0, 3, 0, 0}, {1, 0, 1, 3}, {7, 2, 2, 1}, {-1, 9, 2, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Horz) + "/" + std::to_string(c.StoredVert));
        const uint32_t id = 9;
        Bytes b;
        b.ClassBlock(id, 4, 1, 1, "modText2D");
        FigureLevel(b, id, 1, "Beschriftung");
        b.DataBlock(id, 0x10000003, 4, 1, 1, Bytes().F64(1.5).F64(2.5));
        b.DataBlock(id, 0x10000002, 4, 1, 1, Bytes().F64(0.3).F64(0.5).I32(0).I32(100));
        b.DataBlock(id, 0x10000000, 4, 1, 1, Bytes().Str("Hallo").U8(1).I32(0).I32(c.Horz).I32(c.StoredVert));
        TModelRead read = Read(b);
        auto* t = read.First<TmodText2D>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Text, "Hallo");
        EXPECT_EQ(t->Layer, "Beschriftung");
        EXPECT_TRUE(t->HasOwnHeight);
        EXPECT_DOUBLE_EQ(t->Anchor.X, 1.5);
        EXPECT_DOUBLE_EQ(t->TextHeight, 0.3);
        EXPECT_DOUBLE_EQ(t->Angle, 0.5);
        EXPECT_EQ(t->HorzAlign, c.ExpectHorz);
        EXPECT_EQ(t->VertAlign, c.ExpectVert);
    }

    const uint32_t id = 11;
    Bytes b;
    b.ClassBlock(id, 4, 1, 0, "MOD_MULTILINE_TEXT");
    FigureLevel(b, id, 1, "Texte");
    // Horizontal 1, vertical 0 and the line count stand before the lines. The count claims five
    // although two follow, and the stored 0 is read as vertical alignment 3, as in the single-line
    // record.
    b.DataBlock(id, 0x10000000, 4, 1, 0, Bytes().I32(1).I32(0).I32(5).Str("eins").Str("zwei"));
    b.DataBlock(id, 0x10000012, 4, 1, 0, Bytes().F64(0.7));
    TModelRead read = Read(b);
    auto* m = read.First<TmodMultiLineText>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Lines, (std::vector<std::string>{"eins", "zwei"}))
        << "a count beyond the lines keeps what read";
    EXPECT_EQ(m->HorzAlign, 1);
    EXPECT_EQ(m->VertAlign, 3);
    EXPECT_DOUBLE_EQ(m->LineSpacing, 0.7) << "the spacing written is read back";

    // written and read back
    m->LineSpacing = 0.7;
    Bytes written;
    written.v = Written({m});
    TModelRead back = Read(written);
    auto* copy = back.First<TmodMultiLineText>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Lines, m->Lines);
    // Reading turns the vertical alignment round, so writing has to do the same. If the 3 were
    // stored as it is, it would come back as 0.
    EXPECT_EQ(copy->VertAlign, 3);
    EXPECT_DOUBLE_EQ(copy->LineSpacing, 0.7);
}

// The reader skipped the line spacing the writer stores, so a note drawn with
// spacing came back without it; a spacing that is no number is taken as none,
// and a block too short to hold one fails as any short block does.
TEST_F(Texts2DTest, TheMultiLineReaderTakesTheLineSpacingBack)
{
    struct Case
    {
        const char* Name;
        Bytes Spacing;
        double Expect;
    } cases[] = {{"stored", Bytes().F64(0.05), 0.05},
                 {"not a number", Bytes().F64(std::nan("")), 0},
                 {"infinite", Bytes().F64(INFINITY), 0},
                 {"short", Bytes().I32(1), 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const uint32_t id = 12;
        Bytes b;
        b.ClassBlock(id, 4, 1, 0, "MOD_MULTILINE_TEXT");
        FigureLevel(b, id, 1, "Texte");
        b.DataBlock(id, 0x10000000, 4, 1, 0,
                    Bytes().I32(0).I32(3).I32(2).Str("Mauerwerk").Str("Fugen 10 mm"));
        b.DataBlock(id, 0x10000012, 4, 1, 0, c.Spacing);
        TModelRead read = Read(b);
        auto* m = read.First<TmodMultiLineText>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->LineSpacing, c.Expect);
        // The lines come from the block before, so a spacing that cannot be used must not cost the
        // text its content.
        EXPECT_EQ(m->Lines.size(), 2u);
    }
}

TEST_F(Texts2DTest, PaintersDrawOnTheLayerWithTwoGrips)
{
    auto wall = wCreate<TWall>();
    auto* t = wCreate<TmodText2D>().release();
    wall->GetChildren().Add(t);
    t->Text = "Ansicht";
    t->Anchor.SetXY(1, 2);
    vm->Clear();
    TmodText2DPainter painter;
    painter.PaintObject(t, *vm, t, list);
    Tv2dGroup* g = vm->Groups.Find(t);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Objects.size(), 1u);
    auto* drawn = dynamic_cast<Tv2dNewText*>(g->Objects.front()->GetObject());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetText(), "Ansicht");
    EXPECT_EQ(drawn->Direction, 1) << "a wall's elevation runs upwards";
    // The wall's text goes to view list 1, whereas texts on a floor are expected in list 2 further
    // down. The check that DefaultViewList is 0 after painting shows that this choice does not
    // leak to the next object.
    EXPECT_EQ(g->Objects.front()->Node->ViewList, 1);
    ASSERT_EQ(g->Handles.size(), 2u);
    auto* base = dynamic_cast<Tv2dGrip*>(g->Handles[0]->GetObject());
    auto* end = dynamic_cast<Tv2dGrip*>(g->Handles[1]->GetObject());
    ASSERT_TRUE(base && end);
    EXPECT_EQ(base->GripId, 0);
    EXPECT_DOUBLE_EQ(base->Point.X, 1);
    EXPECT_EQ(end->GripId, 1);
    // Only a lower bound is checked, because the end grip depends on the measured width of the
    // text.
    EXPECT_GT(end->Point.X, 1) << "at the end of the text";
    EXPECT_EQ(vm->DefaultViewList, 0);

    auto floor = wCreate<TFloor>();
    auto* multi = wCreate<TmodMultiLineText>().release();
    floor->GetChildren().Add(multi);
    multi->SetLines({"a", "b", "c"});
    vm->Clear();
    TmodMultiLineTextPainter multiPainter;
    multiPainter.PaintObject(multi, *vm, multi, list);
    // The group is looked up anew, since the view was cleared and the wall's text is no longer
    // what is painted.
    g = vm->Groups.Find(multi);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Objects.size(), 3u);
    for (const auto& node : g->Objects)
        EXPECT_EQ(dynamic_cast<Tv2dNewText*>(node->GetObject())->Direction, -1)
            << "a floor plan runs downwards";
}

// A multi-line text inside a block drew its lines without the grips its
// painter gives it, so nothing of it could be snapped to; the block's layer
// and view list must hold for what the block draws after it.
TEST_F(Texts2DTest, AMultiLineTextInABlockDrawsItsGripsOnTheBlocksLayer)
{
    auto floor = wCreate<TFloor>();
    auto* block = wCreate<TmodBlock2D>().release();
    floor->GetChildren().Add(block);
    block->Name = "Beschriftung";
    auto* multi = wCreate<TmodMultiLineText>().release();
    multi->SetLines({"Mauerwerk", "Fugen 10 mm"});
    multi->Anchor.SetXY(2, 3);
    block->AddFigure(multi);
    auto* single = wCreate<TmodText2D>().release();
    single->Anchor.SetXY(5, 3);
    block->AddFigure(single);
    // The bounds are computed after both figures have been added, so that they cover both before
    // the block is painted.
    block->RecalcBounds();
    vm->Clear();
    TmodBlock2DPainter painter;
    painter.PaintObject(block, *vm, block, list);
    // The figures are drawn in the name of the block: their texts and grips are found in the
    // block's group, not in groups of their own.
    Tv2dGroup* g = vm->Groups.Find(block);
    ASSERT_NE(g, nullptr);
    size_t texts = 0;
    for (const auto& node : g->Objects)
        if (dynamic_cast<Tv2dNewText*>(node->GetObject()))
        {
            ++texts;
            EXPECT_EQ(node->Node->ViewList, 2);
            // Stops the test before the next line follows the layer node, which would otherwise be
            // a null pointer.
            ASSERT_NE(node->LayerNode, nullptr);
            EXPECT_EQ(node->LayerNode->Layer->Name, list.QualifyLayerName("Beschriftung"));
        }
    EXPECT_EQ(texts, 3u) << "two lines and the single text";
    std::vector<int32_t> ids;
    for (const auto& node : g->Handles)
        if (auto* grip = dynamic_cast<Tv2dGrip*>(node->GetObject()))
        {
            ids.push_back(grip->GripId);
            // Grip 0 sits on the anchor of the multi-line text at X = 2; the other grip has to lie
            // to its right.
            if (grip->GripId == 0)
                EXPECT_EQ(grip->Point.X, 2);
            else
                EXPECT_GT(grip->Point.X, 2) << "at the end of the longest line";
        }
    // The comparison covers number and order. The single text at X = 5 adds no grips inside a
    // block; if it did, its ids would follow and the list would be longer than two.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1})) << "the multi-line text's grips only";
    EXPECT_EQ(vm->DefaultViewList, 0);
}

} // namespace
} // namespace sy::test
