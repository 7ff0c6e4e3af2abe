// Leaving the zoom and pan tools: Escape, and a tool started from another
// button.

#include "tlTestSupport.h"

#include "Tools/tlToolActions.h"
#include "Tools/tlZoomTools.h"

#include <gtest/gtest.h>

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
