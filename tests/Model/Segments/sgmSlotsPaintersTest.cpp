/*
 * Checks what the slot painters draw in the elevation and in the floor plan, and the options they
 * read. Each test builds a wall scene with one slot, paints it into a cleared view manager and
 * inspects the group found under the slot's segment, where the order of the objects is the drawing
 * order. Crayons, text position and variants come from shared depictions, so a test that changes
 * an option sets it back for the others.
 */
#include "Model/Segments/sgmSlotsPainters.h"
#include "Model/modFloor.h"
#include "Views/visCrayons.h"
#include "sgmPaintTestSupport.h"
#include "sgmTestSupport.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

// The screen is opened last and closed first, so the registered slots and crayons are there as
// long as anything can be painted.
class SlotPainterTest : public SegmentTest, protected TRecordingScreen
{
protected:

    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterV2d();
        RegisterSlots(Hierarchy);
        RegisterSlotCrayons();
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        UnregisterSlots();
        SegmentTest::TearDown();
    }

    // A slot segment in a 0.3 m wall on a floor whose plan section is at 1 m.
    struct TScene : TWallSegmentScene
    {
        // Borrowed: the segment owns the role, so this is valid as long as the segment keeps it.
        TsgmSlot* Slot = nullptr;
        // The default rotation 3 is the automatic one, and an empty label draws no text.
        TScene(double y, double h, double depth, const std::string& label = "", uint8_t rotation = 3)
        {
            Segment->SetRole(TsgmSlot::CreateRole(Segment));
            Slot = static_cast<TsgmSlot*>(Segment->GetRole());
            // The x range 1 to 1.2 is fixed for all tests; the expected corners and the text
            // anchor 1.1 follow from it.
            Slot->SetBounds(1, y, 1.2, y + h);
            Slot->SetDepth(depth);
            Slot->Label = label;
            Slot->TextRotation = rotation;
        }
    };

    // Clearing first means the group holds the objects of this painting alone. The result is null
    // if nothing was drawn, and it must not be used after the next call, which clears again.
    Tv2dGroup* Paint(TvisPainter& painter, TsgmSlot& slot)
    {
        vm->Clear();
        painter.PaintObject(&slot, *vm, slot.GetSegment(), list);
        return vm->Groups.Find(slot.GetSegment());
    }
};

// The sign of the depth picks the crayon: a slot in the front face or right through the wall has
// visible edges, one in the back face is drawn with the hidden-edge crayon.
TEST_F(SlotPainterTest, ElevationContourByFace)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    struct Case
    {
        double Depth;
        const char* Crayon;
    } cases[] = {{0.05, "Standard"}, {0.0, "Standard"}, {-0.05, "Verdeckte Kanten"}};
    TsgmSlotPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Depth);
        TScene scene(0.5, 1.0, c.Depth);
        Tv2dGroup* group = Paint(painter, *scene.Slot);
        ASSERT_TRUE(group);
        // Just the contour, as the scene has no label.
        ASSERT_EQ(group->Objects.size(), 1u);
        auto* line = dynamic_cast<Tv2dPolyline*>(group->Objects[0]->GetObject());
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->Closed);
        EXPECT_EQ(line->Level, 79);
        ASSERT_EQ(line->Points->GetCount(), 4);
        EXPECT_DOUBLE_EQ(line->Points->GetMinX(), 1.0);
        // Lower edge 0.5 plus height 1.0.
        EXPECT_DOUBLE_EQ(line->Points->GetMaxY(), 1.5);
        EXPECT_EQ(line->AttribNode, Tv2dCrayons::Instance().Find(lines.ResolveCrayonName(c.Crayon)));
    }
}

// Label placement by the text position of the cluster and the slot's own
// rotation; a new slot turns a label wider than the tall slot.
TEST_F(SlotPainterTest, ElevationLabel)
{
    TsgmSlotDepictions& d = TsgmSlotDepictions::Instance();
    // The text position belongs to the shared depictions, while the rotation belongs to the single
    // slot.
    auto* position = dynamic_cast<ToptCustomComboEntry*>(d.SelectDepiction("Standard").FindEntry("TextPosition"));
    ASSERT_TRUE(position);
    // The slot reaches from 0.5 to 1.5, so position 0 anchors at the top, 1 in the middle and 2 at
    // the bottom. A horizontal label follows the position with its vertical alignment (3, 2, 0); a
    // turned one keeps 2 there and follows with the horizontal alignment (2, 1, 0).
    struct Case
    {
        int Position;
        uint8_t Rotation;
        double Y;
        bool Vertical;
        int Vert, Horz;
    } cases[] = {
        {1, 0, 1.0, false, 2, 1}, {0, 0, 1.5, false, 3, 1}, {2, 0, 0.5, false, 0, 1},
        {1, 1, 1.0, true, 2, 1},  {0, 1, 1.5, true, 2, 2},  {2, 1, 0.5, true, 2, 0},
        {2, 3, 0.5, true, 2, 0}, // automatic: the long label does not fit across
    };
    TsgmSlotPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Position << "/" << int(c.Rotation));
        position->SetItemIndex(c.Position);
        TScene scene(0.5, 1.0, 0.05, "Elektroleitung Keller", c.Rotation);
        Tv2dGroup* group = Paint(painter, *scene.Slot);
        ASSERT_TRUE(group);
        // The contour comes first and the label second, which the index below relies on.
        ASSERT_EQ(group->Objects.size(), 2u);
        auto* text = dynamic_cast<Tv2dNewText*>(group->Objects[1]->GetObject());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetText(), "Elektroleitung Keller");
        EXPECT_EQ(text->Level, 75);
        // The middle of the slot's width, (1 + 1.2) / 2, whatever the position.
        EXPECT_DOUBLE_EQ(text->Anchor.X, 1.1);
        EXPECT_DOUBLE_EQ(text->Anchor.Y, c.Y);
        // A turned label stands at a quarter turn.
        EXPECT_NEAR(text->Angle, c.Vertical ? 3.14159265358979 / 2 : 0, 1e-9);
        EXPECT_EQ(text->VertAlign, c.Vert);
        EXPECT_EQ(text->HorzAlign, c.Horz);
    }
    // Back to 2, the value ClusterEntriesAndPage expects as default. The short label below is
    // painted with it as well.
    position->SetItemIndex(2);
    // a short label fits across the slot and stays horizontal
    TScene scene(0.5, 1.0, 0.05, "E", 3);
    Tv2dGroup* group = Paint(painter, *scene.Slot);
    ASSERT_TRUE(group && group->Objects.size() == 2u);
    EXPECT_EQ(dynamic_cast<Tv2dNewText*>(group->Objects[1]->GetObject())->Angle, 0.0);
}

// The floor plan shows every slot's outline; a slot cut by the plan
// section is filled as well. A back slot lies against the back face.
TEST_F(SlotPainterTest, FloorPlan)
{
    // The section lies at 1 m. A slot from 0.5 to 1.5 is cut; one that ends or begins exactly at
    // 1.0 merely touches the section and is not filled.
    struct Case
    {
        const char* What;
        double Y, H, Depth;
        bool Filled;
        // Extent across the wall, the front face being 0 and the back face -0.3. A back slot 0.05
        // deep therefore reaches from -0.3 to -0.25, and a slot of depth 0 collapses to a line.
        double Low, High;
    } cases[] = {
        {"cut by the section", 0.5, 1.0, 0.05, true, -0.05, 0.0},
        {"below the section", 0.0, 1.0, 0.05, false, -0.05, 0.0},
        {"above the section", 1.0, 1.0, 0.05, false, -0.05, 0.0},
        {"back face", 0.5, 1.0, -0.05, true, -0.3, -0.25},
        {"through", 0.5, 1.0, 0.0, true, 0.0, 0.0},
    };
    TsgmFloorSlotPainter painter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        TScene scene(c.Y, c.H, c.Depth);
        Tv2dGroup* group = Paint(painter, *scene.Slot);
        ASSERT_TRUE(group);
        // The fill goes first, so that the outline is drawn over it.
        ASSERT_EQ(group->Objects.size(), c.Filled ? 2u : 1u);
        if (c.Filled)
        {
            auto* fill = dynamic_cast<Tv2dPolygon*>(group->Objects[0]->GetObject());
            ASSERT_TRUE(fill);
            EXPECT_FALSE(fill->Outlined);
            // The fill has no crayon of its own, unlike the outline.
            EXPECT_EQ(fill->AttribNode, nullptr);
        }
        // The last object is the outline with or without a fill before it.
        auto* outline = dynamic_cast<Tv2dPolyline*>(group->Objects.back()->GetObject());
        ASSERT_TRUE(outline);
        EXPECT_TRUE(outline->Closed);
        EXPECT_NEAR(outline->Points->GetMinY(), c.Low, 1e-12);
        EXPECT_NEAR(outline->Points->GetMaxY(), c.High, 1e-12);
        EXPECT_EQ(outline->AttribNode, Tv2dCrayons::Instance().Find(
                                           TvisLineCrayonList::Instance().ResolveCrayonName("Umrandung")));
    }
    // a slot without wall draws nothing
    auto role = TsgmSlot::CreateRole(nullptr);
    // Cleared so that a group of the last case cannot be mistaken for a result of this painting.
    vm->Clear();
    // With no segment at hand, the role itself serves as the key for the group.
    painter.PaintObject(role.get(), *vm, role.get(), list);
    EXPECT_EQ(vm->Groups.Find(role.get()), nullptr);
}

// Pins down the default option values and the order of the entries on the options page.
TEST_F(SlotPainterTest, ClusterEntriesAndPage)
{
    TsgmSlotDepictions& d = TsgmSlotDepictions::Instance();
    const std::pair<const char*, const char*> strings[] = {{"HiddenSlotContour", "Verdeckte Kanten"},
                                                           {"SlotContour", "Standard"},
                                                           {"FloorLineCrayon", "Umrandung"},
                                                           {"SlotLabelCrayon", "Schlitze"}};
    for (const auto& [key, value] : strings)
    {
        std::string text;
        d.GetString(key, text);
        EXPECT_EQ(text, value) << key;
    }
    EXPECT_EQ(d.GetTextPosition("Standard"), 2);
    // A variant that does not exist gives the same position as "Standard" instead of failing.
    EXPECT_EQ(d.GetTextPosition("nicht da"), 2);
    ToptPageDescription page;
    d.FillDepictionPage(page);
    std::vector<std::string> entries;
    for (const auto& o : page.Options)
        entries.push_back(o.Entry);
    EXPECT_EQ(entries, (std::vector<std::string>{"SlotContour", "HiddenSlotContour", "SlotLabelCrayon",
                                                 "TextPosition", "TextRotation", "FloorLineCrayon"}));
    // The last entry, FloorLineCrayon, belongs to the floor plan and sits on that sheet.
    EXPECT_EQ(page.Options.back().Sheet, "Grundri\xC3\x9F");
    // the label crayon "Schlitze" is a known text crayon
    TvisTextCrayonList& texts = TvisTextCrayonList::Instance();
    // An unknown name resolves to the default handle name, so a different result proves that the
    // crayon is known.
    EXPECT_NE(texts.ResolveCrayonName("Schlitze"), texts.DefaultHandleName());
}

// A changeable slot shows its two base grips at the corners of its box while
// selected; a locked one shows none.
TEST_F(SlotPainterTest, GripsOnlyWhileChangeable)
{
    TsgmSlotPainter painter;
    for (bool locked : {false, true})
    {
        SCOPED_TRACE(locked);
        TScene scene(0.5, 1.0, 0.05);
        // The scene starts changeable, so only the second round needs another state.
        if (locked)
            scene.Segment->SetSegmentState(std::make_unique<TsgmLockedState>());
        // Lower left and upper right corner of the slot's box, 0.5 + 1.0 giving the upper 1.5.
        const double corners[2][2] = {{1, 0.5}, {1.2, 1.5}};
        ExpectBaseGrips(Paint(painter, *scene.Slot), locked, corners, 1e-12, 1000);
    }
}

} // namespace
} // namespace sy::test
