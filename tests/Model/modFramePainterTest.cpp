/*
 * Paints a frame through a screen view manager into a recording canvas and checks the group that
 * results: outline, grips, text placement and crayons. SetUp registers the v2d classes before the
 * manager is created, and Paint runs the painter and hands back the group filed under the frame's
 * address. Text positions and crayon names live in the TFrameDepictions singleton, so they outlast
 * a test and have to be put back. The last three tests turn from the drawing to the settings page,
 * the singleton's client list and the painter registration.
 */
#include "Model/modFloor.h"
#include "Model/modFramePainter.h"
#include "Model/modFrames.h"
#include "modTestSupport.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sy;

namespace
{

class FramePainterTest : public ::testing::Test
{
protected:
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    // Created on canvas, so it must go first; TearDown resets it while canvas and device still
    // exist.
    std::unique_ptr<Tv2dViewManager> vm;
    TFramePainter painter;
    TvisPainterList list;

    void SetUp() override
    {
        RegisterV2d();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    void TearDown() override
    {
        vm.reset();
        // The singleton keeps the last selection, and other tests count on item 0 in both combos.
        SetPositions(0, 0);
    }
    // Sets the item indexes directly in the shared settings. Both entries must exist and be custom
    // combo entries, because the cast results are used without a check.
    static void SetPositions(int horz, int vert)
    {
        TFrameDepictions& d = TFrameDepictions::Instance();
        dynamic_cast<ToptCustomComboEntry*>(d.FindEntry("HorzTextPosition"))->SetItemIndex(horz);
        dynamic_cast<ToptCustomComboEntry*>(d.FindEntry("VertTextPosition"))->SetItemIndex(vert);
    }
    // The frame is passed both as the object to draw and as the key of its group. The group
    // belongs to vm, so callers finish with the reference before they call vm->Clear().
    Tv2dGroup& Paint(TFrame& frame)
    {
        painter.PaintObject(&frame, *vm, &frame, list);
        Tv2dGroup* group = vm->Groups.Find(&frame);
        EXPECT_NE(group, nullptr);
        return *group;
    }
};

TEST_F(FramePainterTest, FrameWithoutTextDrawsItsClosedLineAndTwoGrips)
{
    TFrame frame;
    frame.SetRect(1, 2, 5, 4);
    Tv2dGroup& group = Paint(frame);
    // Without text the outline is the group's sole object; a text would follow it at index 1.
    ASSERT_EQ(group.Objects.size(), 1u);
    auto* line = dynamic_cast<Tv2dPolyline*>(group.Objects[0]->GetObject());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->Closed);
    EXPECT_EQ(line->Level, 90);
    ASSERT_EQ(line->Points->GetCount(), 4);
    // The corners start at the minimum (1, 2) and go along the lower y first. Closed supplies the
    // side from (1, 4) back to the start, so no fifth point is stored.
    const double expected[4][2] = {{1, 2}, {5, 2}, {5, 4}, {1, 4}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ(line->Points->GetPoint(i)->X, expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(line->Points->GetPoint(i)->Y, expected[i][1]) << i;
    }
    ASSERT_EQ(group.Handles.size(), 2u);
    // Two opposite corners carry the grips: id 0 the minimum corner, id 1 the maximum one.
    const double grips[2][2] = {{1, 2}, {5, 4}};
    for (int i = 0; i < 2; ++i)
    {
        auto* grip = dynamic_cast<Tv2dGrip*>(group.Handles[static_cast<size_t>(i)]->GetObject());
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->GripId, i);
        EXPECT_EQ(grip->PickPriority, 1000);
        EXPECT_DOUBLE_EQ(grip->Point.X, grips[i][0]);
        EXPECT_DOUBLE_EQ(grip->Point.Y, grips[i][1]);
    }
}

TEST_F(FramePainterTest, TextGoesWhereThePositionsAndTheOwnerSay)
{
    // For the box 0..40 by 0..10, horizontal items 0, 1 and 2 put the anchor at x = 0, 20 and 40
    // with the same number as alignment. The vertical items 0, 1 and 2 map to alignments 3, 2 and
    // 0 instead. Being owned by a floor swaps the y of top and bottom but leaves the alignment
    // alone: item 0 anchors at 10 without a floor and at 0 with one.
    struct Case
    {
        int Horz, Vert;
        bool OnFloor;
        double X, Y;
        int HorzAlign, VertAlign;
    } cases[] = {
        {0, 0, false, 0, 10, 0, 3}, // left, top of an elevation: y max
        {0, 0, true, 0, 0, 0, 3},   // left, top of a floor plan: y min
        {1, 1, false, 20, 5, 1, 2}, // centred both ways
        {2, 2, false, 40, 0, 2, 0}, // right, bottom of an elevation: y min
        {2, 2, true, 40, 10, 2, 0}, // right, bottom of a floor plan: y max
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Horz) + "/" + std::to_string(c.Vert) + (c.OnFloor ? " floor" : ""));
        SetPositions(c.Horz, c.Vert);
        // Declared before the frame so that the frame is destroyed first and does not outlive its
        // owner.
        TFloor floor;
        TFrame frame;
        frame.SetRect(0, 0, 40, 10);
        frame.SetText("Bereich A");
        if (c.OnFloor)
            frame.SetOwner(&floor);
        // Groups are found by address, and the frame of the next pass may get the same stack
        // address as the last one, so an old group must not be left to be found.
        vm->Clear();
        Tv2dGroup& group = Paint(frame);
        ASSERT_EQ(group.Objects.size(), 2u);
        auto* text = dynamic_cast<Tv2dNewText*>(group.Objects[1]->GetObject());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), "Bereich A");
        EXPECT_EQ(text->Level, 91);
        EXPECT_DOUBLE_EQ(text->Anchor.X, c.X);
        EXPECT_DOUBLE_EQ(text->Anchor.Y, c.Y);
        EXPECT_EQ(text->HorzAlign, c.HorzAlign);
        EXPECT_EQ(text->VertAlign, c.VertAlign);
        // The group is dropped while its frame is still alive, and the owner is detached before
        // both objects go out of scope.
        vm->Clear();
        if (c.OnFloor)
            frame.SetOwner(nullptr);
    }
}

TEST_F(FramePainterTest, PositionsAreTheSelectedIndexMinusOne)
{
    // Item 0 gives -1, item 1 gives 0 and item 2 gives 1. The first check needs item 0 to be
    // selected on entry, which TearDown leaves behind after each test.
    TFrameDepictions& d = TFrameDepictions::Instance();
    EXPECT_EQ(d.GetHorzPosition("Standard"), -1);
    SetPositions(2, 1);
    EXPECT_EQ(d.GetHorzPosition("Standard"), 1);
    EXPECT_EQ(d.GetVertPosition("Standard"), 0);
}

TEST_F(FramePainterTest, LineCrayonIsResolvedAndItsNameWrittenBack)
{
    RegisterFrameCrayons();
    TFrameDepictions& d = TFrameDepictions::Instance();
    auto* entry = dynamic_cast<ToptStringEntry*>(d.FindEntry("FrameLine"));
    ASSERT_NE(entry, nullptr);
    // Painting rewrites this shared entry, so the value found here is restored at the end.
    const std::string before = entry->Value;
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    struct Case
    {
        // A stored name that no line crayon has is replaced in the entry: "Gibt es nicht" comes
        // back as "Standard", while "Rahmenlinie" stays as it is.
        const char* Stored;
        const char* WrittenBack;
    } cases[] = {{"Rahmenlinie", "Rahmenlinie"}, {"Gibt es nicht", "Standard"}, {"", "Standard"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        entry->Value = c.Stored;
        // No rectangle is set, yet the painter still has to produce the line object at index 0,
        // because the crayon is checked on it.
        TFrame frame;
        Tv2dGroup& group = Paint(frame);
        EXPECT_EQ(entry->Value, c.WrittenBack);
        Tv2dObject* line = group.Objects.at(0)->GetObject();
        // The node must belong to the name written back, so the fallback has to reach the drawing
        // as well as the setting.
        EXPECT_EQ(line->AttribNode, Tv2dCrayons::Instance().Find(lines.ResolveCrayonName(c.WrittenBack)));
        vm->Clear();
    }
    // The loop resolves its expected names through the same list, so it would also pass if
    // "Rahmenlinie" itself fell back to the default. The dash-dot pen and the comparison with the
    // default handle rule that out.
    auto* frameLine = dynamic_cast<Tv2dLineAttrib*>(
        Tv2dCrayons::Instance().Find(lines.ResolveCrayonName("Rahmenlinie"))->Attrib.get());
    ASSERT_NE(frameLine, nullptr);
    EXPECT_EQ(frameLine->Pen.Style[0], psDashDot);
    EXPECT_NE(lines.ResolveCrayonName("Rahmenlinie"), lines.DefaultHandleName());
    entry->Value = before;
}

TEST_F(FramePainterTest, DepictionPageOffersCrayonsAndPositionsOnOneSheet)
{
    RegisterFrameCrayons();
    ToptPageDescription page;
    TFrameDepictions::Instance().FillDepictionPage(page);
    struct Row
    {
        const char* Entry;
        const char* Group;
        const char* Caption;
        const char* SomeItem;
        ToptEditorKind Editor;
    } rows[] = {
        // the crayons are String entries: a crayon chooser edits them, not a combo of item indexes
        {"FrameLine", "Rahmenlinie", "", "Rahmenlinie", ToptEditorKind::LineCrayon},
        {"FloorText", "Text im Grundriss", "", "Rahmentext Grundriss", ToptEditorKind::TextCrayon},
        {"ElevationText", "Text in der Ansicht", "", "Rahmentext Ansicht", ToptEditorKind::TextCrayon},
        {"HorzTextPosition", "Textposition", "Horizontale Textposition", "Rechts", ToptEditorKind::Enumeration},
        {"VertTextPosition", "Textposition", "Vertikale Textposition", "Unten", ToptEditorKind::Enumeration},
    };
    ASSERT_EQ(page.Options.size(), std::size(rows));
    // Rows and options are compared by index, so the order on the page is part of what is checked.
    // Of each item list one member is looked up.
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const ToptOptionDescription& o = page.Options[i];
        SCOPED_TRACE(o.Entry);
        EXPECT_EQ(o.Entry, rows[i].Entry);
        EXPECT_EQ(o.Group, rows[i].Group);
        EXPECT_EQ(o.Caption, rows[i].Caption);
        EXPECT_EQ(o.Sheet, "Darstellung");
        EXPECT_EQ(o.Editor, rows[i].Editor);
        EXPECT_NE(std::find(o.Items.begin(), o.Items.end(), rows[i].SomeItem), o.Items.end());
    }
    // the line crayons are not offered for texts
    EXPECT_EQ(std::find(page.Options[1].Items.begin(), page.Options[1].Items.end(), "Rahmenlinie"),
              page.Options[1].Items.end());
}

TEST_F(FramePainterTest, FreedFrameLeavesTheClusterClients)
{
    TFrameDepictions& d = TFrameDepictions::Instance();
    // The client list is shared by the whole process, so the counts are compared with the number
    // found here instead of with fixed values.
    const int before = d.ClientCount();
    {
        // Construction alone enters the frame as a client and destruction takes it out; neither
        // needs a call from the owner of the frame.
        TFrame frame;
        EXPECT_TRUE(d.FindClient(&frame));
        EXPECT_EQ(d.ClientCount(), before + 1);
    }
    EXPECT_EQ(d.ClientCount(), before);
    // a live frame is told to redraw when the settings are reloaded; the
    // freed one's address is no longer reached
    TFrame frame;
    test::TCodeLog log;
    log.Watch(&frame);
    d.Reload(true);
    EXPECT_NE(std::find(log.Codes.begin(), log.Codes.end(), uint32_t(wmRedraw)), log.Codes.end());
}

TEST_F(FramePainterTest, RegisteredUnderTheRootKeyForFrames)
{
    RegisterFramePainters();
    // The list is created after the registration so that it can pick up the new painter. The check
    // accepts a class derived from TFramePainter too.
    auto frames = TvisPainterManager::Instance().CreateClassPainterList(TFrame::StaticClass(), "~.Floor");
    ASSERT_NE(frames->FindClass(TFrame::StaticClass()), nullptr);
    EXPECT_TRUE(frames->FindClass(TFrame::StaticClass())->Painters()[0]->InheritsFrom(TFramePainter::StaticClass()));
}

} // namespace
