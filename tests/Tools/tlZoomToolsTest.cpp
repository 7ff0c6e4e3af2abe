// Leaving the zoom and pan tools: Escape, and a tool started from another
// button; what a pan and a pan-zoom drag draw while they run.

#include "tlTestSupport.h"

#include "Tools/tlToolActions.h"
#include "Tools/tlZoomTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace sy;
using namespace sy::test;

namespace
{

// Starts a tool of one class and counts its starts, as a button's action
// that keeps its tool running does.
template <class T> class TCountingAction : public TToolActionBase
{
public:
    TCountingAction(TToolStack& stack, TDocumentNode& node) : fStack(stack), fNode(node) {}
    std::string GetText() override { return "counting"; }
    bool IsEnabled() override { return true; }
    void Execute() override
    {
        ++Starts;
        fStack.Push(TTool::Create<T>(&fStack, &fNode));
        fStack.GetTop()->Arm(this);
    }
    int Starts = 0;

private:
    TToolStack& fStack;
    TDocumentNode& fNode;
};

std::vector<double> Place(const Tv2dCanvas& canvas)
{
    double x = 0, y = 0;
    canvas.DeviceToWorld(0, 0, x, y);
    return {canvas.GetScale(), x, y};
}

} // namespace

// Escape did nothing to a zoom or pan tool: it ran on, and a tool kept
// running by its button started again after every gesture.
TEST_F(ToolsFixture, EscapeEndsAZoomOrPanToolAndItsGestureWithoutARestart)
{
    StartSelection();
    TSelectionTool* waiting = Top();
    struct TCase
    {
        const char* Name;
        bool Pan;
        // Escape pressed with the mouse button down, midway through the drag
        bool MidGesture;
    } cases[] = {
        {"window zoom, waiting", false, false},
        {"window zoom, a frame drawn", false, true},
        {"pan, waiting", true, false},
        {"pan, dragging", true, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TCountingAction<TWindowZoomTool> zoom(*Stack, *Node);
        TCountingAction<TPanTool> pan(*Stack, *Node);
        TToolActionBase& action = c.Pan ? static_cast<TToolActionBase&>(pan) : zoom;
        action.Run();
        ASSERT_EQ(Stack->Depth(), 2);
        const std::vector<double> before = Place(Canvas);
        if (c.MidGesture)
        {
            DownPx(100, 100);
            MovePx(300, 250);
        }
        const std::vector<double> during = Place(Canvas);
        Key(tkEscape);
        EXPECT_EQ(Stack->GetTop(), waiting);
        EXPECT_EQ(zoom.Starts + pan.Starts, 1) << "started again";
        // a frame drawn is not zoomed to; a drag stays where it went
        EXPECT_EQ(Place(Canvas), c.Pan ? during : before);
        if (c.Pan && c.MidGesture)
        {
            EXPECT_NE(during, before);
        }
    }
}

// A tool started from another button lay above a zoom kept running by its
// button, which came back after that tool's one gesture.
TEST_F(ToolsFixture, AStartedToolTakesThePlaceOfAWaitingZoomButNotOfAMeasurement)
{
    StartSelection();
    TSelectionTool* waiting = Top();
    TCountingAction<TWindowZoomTool> zoom(*Stack, *Node);
    zoom.Run();
    PushStartedTool(*Stack, TTool::Create<TPanZoomTool>(Stack, Node));
    EXPECT_EQ(zoom.Starts, 1) << "the zoom started again";
    ASSERT_NE(dynamic_cast<TPanZoomTool*>(Stack->GetTop()), nullptr);
    EXPECT_EQ(Stack->GetTop()->GetBelow(), waiting);

    // a measurement beneath a zoom stays
    Stack->PopAndRelease();
    ASSERT_EQ(Stack->GetTop(), waiting);
    auto measuring = TTool::Create<TSnapChain>(Stack, Node);
    TTool* measurement = measuring.get();
    Stack->Push(std::move(measuring));
    zoom.Run();
    PushStartedTool(*Stack, TTool::Create<TSelectionTool>(Stack, nullptr, Node));
    EXPECT_EQ(zoom.Starts, 2);
    ASSERT_NE(dynamic_cast<TSelectionTool*>(Stack->GetTop()), nullptr);
    EXPECT_EQ(Stack->GetTop()->GetBelow(), measurement);
}

// A pan drag drew the whole scene again at every move (some 70 ms a move
// on a large floor), the Shift-drag of the selection tool alike. The scene
// is drawn once, at the press, and each move shows that picture shifted.
TEST_F(ToolsFixture, APanDragDrawsTheSceneOnceAndShiftsItsPicture)
{
    AddLine(1, 1, 4, 3);
    struct TCase
    {
        const char* Name;
        TShiftState Shift;
    } cases[] = {
        {"the pan tool", 0},
        {"Shift held over the selection tool", tsShift},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        if (c.Shift)
            StartSelection();
        else
            Stack->Push(TTool::Create<TPanTool>(Stack, Node));
        const std::vector<double> before = Place(Canvas);
        DownPx(500, 400, c.Shift);
        const int pictures = Device.BitmapsCreated();
        Device.ClearLog();
        const std::vector<std::pair<int, int>> moves = {{540, 390}, {580, 380}, {560, 420}};
        for (const auto& [x, y] : moves)
            MovePx(x, y, c.Shift);
        EXPECT_EQ(Device.BitmapsCreated(), pictures) << "the scene was drawn again";
        // the picture reaches a window's size beyond its left and top edges
        // and follows the mouse
        const std::vector<Tv2dRecordedCall> shown = Device.CallsOf("Draw");
        ASSERT_EQ(shown.size(), moves.size());
        for (size_t i = 0; i < moves.size(); ++i)
        {
            EXPECT_EQ(shown[i].Points[0].X, moves[i].first - 500 - 1000) << i;
            EXPECT_EQ(shown[i].Points[0].Y, moves[i].second - 400 - 1000) << i;
        }
        EXPECT_TRUE(Device.CallsOf("LineTo").empty());
        // the release draws the view anew where the drag left it
        UpPx(560, 420, c.Shift);
        EXPECT_GT(Device.BitmapsCreated(), pictures);
        const std::vector<double> after = Place(Canvas);
        EXPECT_NEAR((after[1] - before[1]) * Canvas.GetScale(), -60, 1e-6);
        EXPECT_NEAR(std::fabs(after[2] - before[2]) * Canvas.GetScale(), 20, 1e-6);
        Stack->PopAll();
    }
}

// The pan-zoom drag zoomed without a sign of how far: no line from the
// press to the mouse was drawn.
TEST_F(ToolsFixture, APanZoomDragDrawsALineFromThePressToTheMouse)
{
    AddLine(1, 1, 4, 3);
    Stack->Push(TTool::Create<TPanZoomTool>(Stack, Node));
    DownPx(300, 300);
    for (const Tv2dDevicePoint to : {Tv2dDevicePoint{320, 360}, Tv2dDevicePoint{280, 250}})
    {
        Device.ClearLog();
        MovePx(to.X, to.Y);
        const std::vector<Tv2dRecordedCall> lines = Device.CallsOf("LineTo");
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const Tv2dRecordedCall& l) {
                                    return l.Points[0].X == 300 && l.Points[0].Y == 300 &&
                                           l.Points[1].X == to.X && l.Points[1].Y == to.Y;
                                }))
            << to.X << ", " << to.Y;
    }
    // the release leaves the view without it
    Device.ClearLog();
    UpPx(280, 250);
    for (const Tv2dRecordedCall& l : Device.CallsOf("LineTo"))
        EXPECT_FALSE(l.Points[0].X == 300 && l.Points[0].Y == 300);
}
