/*
 * Tests the selection tool under clicks, drags, modifier keys, the context menu and double clicks.
 * The fixture draws three parallel lines and starts the tool; the tests then drive it in world
 * coordinates or in device pixels and read back what is selected. A finished click ends its tool
 * and the window pushes a new one, so the tool has to be fetched again rather than kept.
 * Controller calls are collected in a log reached through a global pointer.
 */
#include "tlTestSupport.h"

#include "Controllers/ctrlModelControllers.h"
#include "Framework/UpdateManager.h"
#include "Tools/tlRangeSelectTool.h"

#include <gmock/gmock.h>

using namespace sy;
using namespace sy::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace
{
// Set only while the double-click test runs. The logging controller writes through it unchecked,
// so it has to be set before a double click is sent.
std::vector<std::string>* gControllerLog = nullptr;

// Writes down what the selection tool asks of a selected object's
// controller.
class TLoggingModelController : public TModelController
{
    SY_CLASS(TLoggingModelController, TModelController)
public:
    TLoggingModelController(TObject* object, TObject* context) : TModelController(object, context) {}
    void Execute(TTool*) override { gControllerLog->push_back("execute"); }
    void DoubleClick(TTool* tool) override
    {
        // The cast tells whether the controller was handed the selection tool or some other tool,
        // and the log text keeps the two apart.
        gControllerLog->push_back(dynamic_cast<TSelectionTool*>(tool) ? "double click by the selection tool"
                                                                      : "double click");
    }
};

class SelectionFixture : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // The memory for Alt-clicks belongs to the class, not to one tool, so without this a test
        // could go on cycling where another left off.
        TGeoRangeSelectTool::ResetCyclingMemory();
        // three separate lines and a stack of three at the point (5, 5)
        A = AddLine(0, 0, 2, 0);
        B = AddLine(0, 1, 2, 1);
        C = AddLine(0, 2, 2, 2);
        StartSelection();
    }
    TwVisual* A = nullptr;
    TwVisual* B = nullptr;
    TwVisual* C = nullptr;
};
} // namespace

TEST_F(SelectionFixture, ClicksSelectControlTogglesAndAnEmptyClickClears)
{
    struct TCase
    {
        const char* Name;
        std::vector<TwVisual*> Before;
        double X, Y;
        TShiftState Shift;
        std::vector<TwVisual*> After;
    };
    // The lines lie at y = 0, 1 and 2, which makes y = 5 an empty place to click.
    const std::vector<TCase> cases = {
        {"plain click selects", {}, 1, 0, 0, {A}},
        {"plain click on another leaves only it", {A, B}, 1, 2, 0, {C}},
        {"the single selected object clicked again stays", {A}, 1, 0, 0, {A}},
        {"one of several clicked stays alone", {A, B}, 1, 0, 0, {A}},
        {"control adds", {A}, 1, 1, tsCtrl, {A, B}},
        {"control on a selected one removes only it", {A, B}, 1, 1, tsCtrl, {A}},
        {"empty click clears", {A, B}, 1, 5, 0, {}},
        {"empty click with control keeps", {A, B}, 1, 5, tsCtrl, {A, B}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The cases share one fixture, so what the last one selected has to go first.
        Node->DeselectAll();
        for (TwVisual* v : c.Before)
            v->Select();
        Click(c.X, c.Y, c.Shift);
        std::vector<TwVisual*> selected;
        // Collected in the fixed order A, B, C; After must be listed in that order too, whichever
        // object was selected first.
        for (TwVisual* v : {A, B, C})
            if (v->IsSelected())
                selected.push_back(v);
        EXPECT_EQ(selected, c.After);
    }
}

TEST_F(SelectionFixture, EachGestureEndsItsToolAndTheWindowPushesAFreshOne)
{
    TSelectionTool* first = Top();
    ASSERT_NE(first, nullptr);
    std::string text;
    Stack->GetStateText(text);
    EXPECT_EQ(text, "Objekt oder Griff wählen");
    Click(1, 0);
    // One click, one push: the stack is back at a single tool and nothing is left parked.
    EXPECT_EQ(DefaultPushes, 1);
    EXPECT_EQ(Stack->Depth(), 1);
    EXPECT_NE(Top(), nullptr);
    EXPECT_EQ(Stack->ParkedCount(), 0);
    EXPECT_THAT(Selection(), ElementsAre(A));
}

TEST_F(SelectionFixture, ADragSelectsWhatItCrossesAndEightPixelsAreStillAClick)
{
    const Tv2dDevicePoint from = Px(-0.5, -0.5);
    // A and B run on to x = 2, past the rectangle's edge at x = 1, so being crossed is enough and
    // they need not lie wholly inside.
    const Tv2dDevicePoint to = Px(1, 1.5); // crosses A and B, not C
    MovePx(to.X, to.Y);
    DownPx(to.X, to.Y);
    MovePx(from.X, from.Y);
    UpPx(from.X, from.Y); // dragged from bottom right to top left
    EXPECT_THAT(Selection(), UnorderedElementsAre(A, B));

    // 8 pixels along one axis: a click on the object under the cursor
    const Tv2dDevicePoint on = Px(1, 2);
    MovePx(on.X, on.Y);
    DownPx(on.X, on.Y);
    // At 100 pixels a metre this is 0.08 m along the line C. The result is a plain click, which
    // also drops A and B.
    MovePx(on.X + 8, on.Y);
    UpPx(on.X + 8, on.Y);
    EXPECT_THAT(Selection(), ElementsAre(C));
}

TEST(RangeResult, IsNormalised)
{
    // The corners come in reverse order; the smaller x and y must end up as Left and Top.
    const TRangeResult r(30, 40, 10, 5);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 5);
    EXPECT_EQ(r.Right, 30);
    EXPECT_EQ(r.Bottom, 40);
}

TEST_F(SelectionFixture, NinePixelsMakeARectangle)
{
    A->Select();
    const Tv2dDevicePoint p = Px(1, 5); // nothing there
    MovePx(p.X, p.Y);
    DownPx(p.X, p.Y);
    // One pixel more than the drag that still counts as a click.
    MovePx(p.X + 9, p.Y);
    UpPx(p.X + 9, p.Y);
    // an empty rectangle: everything deselected, the shown object selected
    EXPECT_FALSE(A->IsSelected());
    EXPECT_THAT(Selection(), ElementsAre(Root));
}

TEST_F(SelectionFixture, AltClicksCycleThroughStackedObjects)
{
    // A level, an upright and a slanting line that meet only in (5, 5), so a click there finds all
    // three.
    TwVisual* d = AddLine(4, 5, 6, 5);
    TwVisual* e = AddLine(5, 4, 5, 6);
    TwVisual* f = AddLine(4, 4, 6, 6);
    const Tv2dDevicePoint p = Px(5, 5);
    MovePx(p.X, p.Y); // without Alt: remembers the stack with index 0
    std::vector<TwVisual*> picked;
    // One click more than there are objects, to see the cycle close.
    for (int i = 0; i < 4; ++i)
    {
        DownPx(p.X, p.Y, tsAlt);
        UpPx(p.X, p.Y, tsAlt);
        for (TwVisual* v : {d, e, f})
            if (v->IsSelected())
                picked.push_back(v);
    }
    // Each click must leave just one of the three selected; a click that left two would add an
    // entry too many.
    ASSERT_EQ(picked.size(), 4u);
    // the first Alt-click gives the object after the one a click picks
    Node->DeselectAll();
    Click(5, 5);
    TwVisual* first = nullptr;
    for (TwVisual* v : {d, e, f})
        if (v->IsSelected())
            first = v;
    ASSERT_NE(first, nullptr);
    // If a plain click picks index 0, the Alt-clicks give 1, 2, 0, 1. So the third pick equals the
    // plain one and the fourth equals the first.
    EXPECT_NE(picked[0], first);
    EXPECT_NE(picked[1], first);
    EXPECT_EQ(picked[2], first);
    EXPECT_EQ(picked[3], picked[0]);
    EXPECT_NE(picked[0], picked[1]);
}

TEST_F(SelectionFixture, AltClicksOnEmptySpaceChangeNothing)
{
    A->Select();
    const Tv2dDevicePoint p = Px(8, 8);
    MovePx(p.X, p.Y);
    for (int i = 0; i < 2; ++i)
    {
        DownPx(p.X, p.Y, tsAlt);
        UpPx(p.X, p.Y, tsAlt);
    }
    // A plain click on empty space would have cleared the selection; with Alt it stays.
    EXPECT_THAT(Selection(), ElementsAre(A));
}

TEST_F(SelectionFixture, HoveringLeavesTheStatusTextsOfOthersAlone)
{
    // Regression: every hover popped the shared status-text stack, which it
    // had never pushed, taking away the texts of other tools.
    TUpdateManager* um = TUpdateManager::Instance();
    ASSERT_NE(um, nullptr);
    // A text of the test's own, so that a surplus pop shows in both the count and the text.
    um->PushStatusText("Datei geladen");
    const int depth = um->StatusTextCount();
    // The line A ends at x = 2: the cursor is on it, then off it, then on it again.
    for (double x : {1.0, 5.0, 1.5})
        Move(x, 0);
    EXPECT_EQ(um->StatusTextCount(), depth);
    EXPECT_EQ(um->StatusText(), "Datei geladen");
    // The update manager is shared, so the test takes its own text away again.
    um->PopStatusText();
}

TEST_F(SelectionFixture, EscapeEndsTheToolAtOnceAndEnterIsIgnored)
{
    TSelectionTool* tool = Top();
    Key(tkEnter);
    EXPECT_EQ(Top(), tool);
    Key(tkEscape);
    EXPECT_EQ(DefaultPushes, 1); // ended at once; the window's next tool came
}

TEST_F(SelectionFixture, ShiftDragPansOnlyWithPanOnShift)
{
    A->Select();
    double x0 = 0, y0 = 0;
    // The world point under one fixed pixel, taken before and after the drag, gives the distance
    // panned. Dragging 100 pixels to the right brings a point 1 m further left under that pixel,
    // hence x0 - x1 = 1.
    Canvas.DeviceToWorld(100, 100, x0, y0);
    DownPx(100, 100, tsShift);
    EXPECT_EQ(Top()->GetCursor(), 7);
    MovePx(150, 100, tsShift);
    UpPx(200, 100, tsShift);
    double x1 = 0, y1 = 0;
    Canvas.DeviceToWorld(100, 100, x1, y1);
    EXPECT_NEAR(x0 - x1, 1.0, 1e-9); // 100 pixels at 100 pixels a metre
    EXPECT_TRUE(A->IsSelected());

    // With the setting off, a click with Shift held acts like a plain one: B is selected and A is
    // dropped.
    static_cast<ToptBooleanEntry*>(TZoomToolSettings::Instance().FindEntry("PanOnShift"))->Value = false;
    const Tv2dDevicePoint p = Px(1, 1);
    MovePx(p.X, p.Y, tsShift);
    DownPx(p.X, p.Y, tsShift);
    UpPx(p.X, p.Y, tsShift);
    EXPECT_THAT(Selection(), ElementsAre(B));
}

TEST_F(SelectionFixture, TheContextMenuEndsWithCancelOnly)
{
    Menus.ClickCaption.clear();
    const Tv2dDevicePoint p = Px(8, 8);
    // A right click on empty space; the match allows this one entry and no other.
    DownPx(p.X, p.Y, 0, mbRight);
    EXPECT_THAT(Menus.Captions, ElementsAre("Werkzeug &abbrechen"));
}

TEST_F(SelectionFixture, ADoubleClickGoesToTheControllerOfTheOneSelectedObject)
{
    std::vector<std::string> log;
    // The log is local to this test, so the pointer is reset at the end, before the log goes out
    // of scope.
    gControllerLog = &log;
    TModelControllers::Instance().Register<TTestVisual, TLoggingModelController>("~");
    struct TCase
    {
        const char* Name;
        std::vector<TwVisual*> Selected;
        std::vector<std::string> Log;
    };
    const std::vector<TCase> cases = {
        {"one object", {A}, {"double click by the selection tool"}},
        {"two objects", {A, B}, {}},
        {"nothing but the shown object", {Root}, {}},
        {"nothing", {}, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        log.clear();
        Node->DeselectAll();
        for (TwVisual* v : c.Selected)
            v->Select();
        // Kept to see whether the double click reported a state change; that is asked only of the
        // case in which a controller was called.
        const int changes = StateChanges;
        Stack->DblClick(Node);
        EXPECT_EQ(log, c.Log);
        if (!c.Log.empty())
        {
            EXPECT_GT(StateChanges, changes);
        }
    }
    gControllerLog = nullptr;
}
