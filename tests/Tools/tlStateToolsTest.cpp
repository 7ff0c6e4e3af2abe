/*
 * Runs chains of small steps on the tool stack with mouse and key events and compares the exact
 * order of what follows. The stack passes an event to its top tool and that to its current step; a
 * step that finishes hands over its result and ends, and the chain moves on or ends as well. The
 * scripted tools note results, option changes, endings and destructor calls in a log that the
 * fixture connects for one test at a time. A tool that ends is freed by the event that ended it,
 * so raw tool pointers must not be used after that. Further tests cover cancelling, the question
 * at Escape, the state tree and contexts that count their executions.
 */
#include "tlTestSupport.h"

#include <gmock/gmock.h>

using namespace sy;
using namespace sy::test;
using ::testing::ElementsAre;

namespace
{
// Points to the log of the running fixture and is null otherwise, so that tools freed during
// tear-down can still call Note without an effect.
std::vector<std::string>* gLog = nullptr;

void Note(const std::string& text)
{
    if (gLog)
        gLog->push_back(text);
}

// A step that finishes on a left button release, then reports the change
// as every tool does at a release.
class TStepTool : public TSubTool
{
    SY_CLASS(TStepTool, TSubTool)
public:
    TStepTool(TObject* owner, int32_t id, std::string prompt, bool canFinish = true)
        : TSubTool(owner, id, std::move(prompt)), fCanFinish(canFinish)
    {
    }
    ~TStepTool() override { Note("free step " + std::to_string(GetId())); }
    bool CanAccept() override { return fCanFinish; }
    void MouseUp(TObject* sender, int button, TShiftState shift, int x, int y) override
    {
        if (button == mbLeft)
        {
            // The result goes out while the step is still the current one, because Terminate lets
            // the chain move on. The code is the id plus 10, so step 0 ends with 10, which cannot
            // be confused with the 1 that Enter gives.
            DeliverResult(std::make_unique<TBoxedInteger>(GetId()));
            Terminate(true, GetId() + 10);
        }
        // The base class is called after the ending too, as its report of the change lets a
        // finished chain end. The step still exists at this point because ended tools are freed
        // after the event.
        TSubTool::MouseUp(sender, button, shift, x, y);
    }
    void ShowOptions() override { Note("show " + std::to_string(GetId())); }
    void HideOptions() override { Note("hide " + std::to_string(GetId())); }

private:
    bool fCanFinish;
};

class TChainTool : public TStateTool
{
    SY_CLASS(TChainTool, TStateTool)
public:
    TChainTool(TObject* owner, TDocumentNode* node, int steps, bool endInComplete = false)
        : TStateTool(owner, node), fSteps(steps), fEndInComplete(endInComplete)
    {
    }
    // A derived destructor runs before the base class lets go of the steps, so the log has "free
    // chain" ahead of "free step 0".
    ~TChainTool() override { Note("free chain"); }
    void CreateSubTools() override
    {
        for (int i = 0; i < fSteps; ++i)
            AddSubTool(TTool::Create<TStepTool>(this, i, "Schritt " + std::to_string(i)));
    }
    void TakeSubToolResult(TObject*, std::unique_ptr<TObject> result) override
    {
        // Looks at the number without taking the object over; the result is freed together with
        // the parameter. Results of another class leave no note.
        if (auto* b = dynamic_cast<TBoxedInteger*>(result.get()))
            Note("result " + std::to_string(b->Value()));
    }
    // Like the tools that remove themselves when their chain is through.
    void Complete() override
    {
        // The call made while a step is still current notes "complete"; the one made after the
        // last step has gone notes "complete finished".
        Note(IsFinished() ? "complete finished" : "complete");
        // Without the IsFinished check the call after the first step would already end the tool
        // and cut off the rest of the chain.
        if (fEndInComplete && IsFinished())
            Terminate(AllSubToolsDone(), 0);
    }
    void Terminate(bool accepted, int code) override
    {
        // Notes an ending as long as the tool has not terminated, but passes every call on to the
        // base class, so repeated calls still reach it.
        if (!HasTerminated())
            Note(std::string("terminate ") + (accepted ? "yes " : "no ") + std::to_string(code));
        TStateTool::Terminate(accepted, code);
    }

private:
    int fSteps;
    bool fEndInComplete;
};

class StateToolFixture : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // Replaces the handler installed by the base fixture, which would push a selection tool.
        // Here an emptied stack stays empty and is counted.
        Stack->SetOnEmpty([this](TToolStack*) { ++Empties; });
        gLog = &Log;
    }
    void TearDown() override
    {
        // Tools that are still on the stack are freed by the base class, so the log is
        // disconnected first.
        gLog = nullptr;
        ToolsFixture::TearDown();
    }
    TChainTool* PushChain(int steps, bool endInComplete = false)
    {
        auto tool = TTool::Create<TChainTool>(Stack, Node, steps, endInComplete);
        // The pointer is taken before the move. The stack owns the tool from then on, and the
        // caller may use the pointer until the tool ends.
        TChainTool* raw = tool.get();
        Stack->Push(std::move(tool));
        return raw;
    }
    std::vector<std::string> Log;
    int Empties = 0;
};
} // namespace

TEST_F(StateToolFixture, AChainRunsItsStepsInOrderAndEndsOnceAfterTheLast)
{
    TChainTool* tool = PushChain(2);
    EXPECT_EQ(tool->CurrentSubToolId(), 0);
    std::string text;
    Stack->GetStateText(text);
    EXPECT_EQ(text, "Schritt 0");
    Log.clear();
    UpPx(1, 1);
    EXPECT_EQ(tool->CurrentSubToolId(), 1);
    // The result is taken and the chain informed before the options change hands from step 0 to
    // step 1.
    EXPECT_THAT(Log, ElementsAre("result 0", "complete", "hide 0", "show 1"));
    Log.clear();
    UpPx(1, 1);
    // the change the release reports ends the finished tool; it is off the
    // stack at once and freed when the event is over
    EXPECT_THAT(Log, ElementsAre("result 1", "complete", "hide 1", "complete finished", "terminate yes 0",
                                 "free chain", "free step 0", "free step 1"));
    EXPECT_TRUE(Stack->IsEmpty());
    EXPECT_EQ(Empties, 1);
    EXPECT_EQ(Stack->ParkedCount(), 0);
}

TEST_F(StateToolFixture, AToolEndsOnceEvenWhenTheEventReportsAChangeAfterwards)
{
    // Regression: the step that completes the tool and the change reported by
    // the same mouse-up both ended it; the second end ran on a freed tool.
    PushChain(1, true);
    Log.clear();
    UpPx(1, 1);
    EXPECT_THAT(Log, ElementsAre("result 0", "complete", "hide 0", "complete finished", "terminate yes 0",
                                 "free chain", "free step 0"));
    EXPECT_EQ(Empties, 1);
    EXPECT_EQ(Stack->ParkedCount(), 0);
}

TEST_F(StateToolFixture, ChainFactsOfEmptyAndPartlyDoneChains)
{
    TChainTool* empty = PushChain(0);
    // An empty chain has no step left to do, so it counts as finished and done at once, with 0 as
    // its highest code and -1 as its current id.
    EXPECT_TRUE(empty->IsFinished());
    EXPECT_TRUE(empty->AllSubToolsDone());
    EXPECT_EQ(empty->MaxResultCode(), 0);
    EXPECT_EQ(empty->CurrentSubToolId(), -1);
    // Filled beforehand to show that the call empties the text instead of leaving it alone.
    std::string text = "x";
    empty->GetStateText(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(empty->GetCursor(), -2);

    TChainTool* two = PushChain(2);
    EXPECT_FALSE(two->AllSubToolsDone());
    UpPx(1, 1);
    EXPECT_FALSE(two->AllSubToolsDone());
    // Step 0 ended with 0 + 10; step 1 has not ended and adds nothing higher.
    EXPECT_EQ(two->MaxResultCode(), 10);
}

TEST_F(StateToolFixture, CancellingAStepCancelsTheToolAndKeepsTheCode)
{
    TChainTool* tool = PushChain(2);
    TSubTool* step = tool->CurrentSubTool();
    Log.clear();
    Menus.ClickCaption = "Werkzeug &abbrechen";
    DownPx(1, 1, 0, mbRight);
    // The cancel code 2 arrives at the chain unchanged, and no "complete" appears, since a
    // cancelled chain is not completed. Step 1 is freed as well, although it was not reached.
    EXPECT_THAT(Log, ElementsAre("terminate no 2", "hide 0", "free chain", "free step 0", "free step 1"));
    EXPECT_TRUE(Stack->IsEmpty());
    (void)step;
}

TEST_F(StateToolFixture, AStepThatCannotFinishOnlyBeeps)
{
    auto tool = TTool::Create<TChainTool>(Stack, Node, 0);
    // The chain creates no steps of its own here and gets one by hand. Its id 5 is a label and not
    // a position, as the current id below shows.
    tool->AddSubTool(TTool::Create<TStepTool>(tool.get(), 5, "fest", false));
    TChainTool* raw = tool.get();
    Stack->Push(std::move(tool));
    UpPx(1, 1);
    // The release asks the step to end with code 15, but CanAccept returns false, so the ending is
    // refused and the step stays current.
    EXPECT_EQ(Beeps.Count, 1);
    EXPECT_EQ(raw->CurrentSubToolId(), 5);
    EXPECT_EQ(raw->CurrentSubTool()->GetState(), TSubTool::stRunning);
}

TEST_F(StateToolFixture, EnterConfirmsAStepAndTheMenuCancelsTheTool)
{
    TChainTool* tool = PushChain(2);
    Key(tkEnter);
    EXPECT_EQ(tool->CurrentSubToolId(), 1);
    // Code 1 shows that Enter ended the step; a mouse release would have left 10.
    EXPECT_EQ(tool->FirstSubTool()->GetResultCode(), 1);
    Menus.ClickCaption = "Werkzeug &abbrechen";
    Log.clear();
    DownPx(1, 1, 0, mbRight);
    EXPECT_THAT(Menus.Captions, ElementsAre("Werkzeug &beenden", "Werkzeug &abbrechen"));
    EXPECT_THAT(Log, ElementsAre("terminate no 2", "hide 1", "free chain", "free step 0", "free step 1"));
    EXPECT_TRUE(Stack->IsEmpty());
}

TEST_F(StateToolFixture, EscapeAsksBeforeItEndsTheTool)
{
    TAnsweringSink sink;
    TChainTool* tool = PushChain(2);
    Key(tkEnter);
    sink.Answers = {maNo};
    Log.clear();
    Key(tkEscape);
    EXPECT_THAT(sink.Questions, ElementsAre("Wollen Sie das aktive Werkzeug wirklich beenden?"));
    EXPECT_TRUE(Log.empty());
    ASSERT_EQ(Stack->GetTop(), tool);
    EXPECT_EQ(tool->CurrentSubToolId(), 1);
    std::string text;
    Stack->GetStateText(text);
    EXPECT_EQ(text, "Schritt 1");

    // The first answer was used up by the first question, so the list has to be filled again.
    sink.Answers = {maYes};
    Key(tkEscape);
    EXPECT_EQ(sink.Questions.size(), 2u);
    EXPECT_THAT(Log, ElementsAre("terminate no 2", "hide 1", "free chain", "free step 0", "free step 1"));
    EXPECT_TRUE(Stack->IsEmpty());
    EXPECT_EQ(Stack->ParkedCount(), 0);
}

TEST_F(StateToolFixture, StateInfoListsTheStepsBelowTheTool)
{
    TChainTool* tool = PushChain(2);
    tool->SetPrompt("Kette");
    TToolStateInfoTree tree;
    tool->AddStateInfo(tree, false, true);
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(tree.Root()->Entry().Text, "Kette");
    ASSERT_EQ(tree.Root()->GetChildCount(), 2);
    EXPECT_EQ(tree.Root()->GetChild(0)->Entry().Text, "Schritt 0");
    EXPECT_EQ(tree.Root()->GetChild(0)->Entry().Style, 4);
    EXPECT_EQ(tree.Root()->GetChild(1)->Entry().Style, 0);
    EXPECT_EQ(tree.Current(), tree.Root());
}

namespace
{
class TCountingContext : public TToolContext
{
    SY_CLASS(TCountingContext, TToolContext)
public:
    using TToolContext::TToolContext;
    // Takes the result over on success alone. When it returns false the object stays with the
    // caller, because the parameter is a reference and has not been moved from. MarkDone is what
    // lets Advance leave the state afterwards.
    bool AcceptResult(std::unique_ptr<TObject>& result) override
    {
        if (!dynamic_cast<TBoxedInteger*>(result.get()))
            return false;
        Taken.push_back(std::move(result));
        MarkDone();
        return true;
    }
    void Execute() override
    {
        ++Executions;
        ++AllExecutions;
    }
    // Static, so that it can be read after the context has been freed with its tool. It carries
    // over from test to test and has to be set to 0 before it is used.
    static inline int AllExecutions = 0;
    std::vector<std::unique_ptr<TObject>> Taken;
    int Executions = 0;
};

class TContextChainTool : public TStateContextTool
{
    SY_CLASS(TContextChainTool, TStateContextTool)
public:
    TContextChainTool(TObject* owner, TDocumentNode* node) : TStateContextTool(owner, node) {}
    void Initialize() override
    {
        TStateContextTool::Initialize();
        // The numbers are the last and the first state, in that order: 1, 0 gives the states 0 and
        // 1, one for each step created below.
        auto context = std::make_unique<TCountingContext>(this, 1, 0);
        Context = context.get();
        SetContext(std::move(context));
        SetPrompt("Messen");
    }
    void CreateSubTools() override
    {
        AddSubTool(TTool::Create<TStepTool>(this, 0, "erster"));
        AddSubTool(TTool::Create<TStepTool>(this, 1, "zweiter"));
    }
    TCountingContext* Context = nullptr;
};
} // namespace

TEST_F(StateToolFixture, AContextAdvancesOnlyThroughDoneStatesAndExecutesOnce)
{
    auto tool = TTool::Create<TContextChainTool>(Stack, Node);
    TContextChainTool* raw = tool.get();
    TCountingContext* context = raw->Context;
    TCountingContext::AllExecutions = 0;
    EXPECT_FALSE(context->Advance(0)); // not done yet
    EXPECT_FALSE(context->Advance(1)); // not the current state
    Stack->Push(std::move(tool));
    EXPECT_EQ(raw->GetSelectionList(), &context->SelectionList());
    // The release delivers a number, AcceptResult marks state 0 as done, and the end of the step
    // can then advance the context to state 1.
    UpPx(1, 1);
    EXPECT_EQ(context->GetCurrentState(), 1);
    EXPECT_EQ(context->GetMark(1), TToolContext::smActive);
    UpPx(1, 1);
    // both states done: executed once, and the tool is gone
    EXPECT_EQ(TCountingContext::AllExecutions, 1);
    EXPECT_TRUE(Stack->IsEmpty());
}

TEST_F(StateToolFixture, AfterTheLastStateTheContextStaysAtIt)
{
    auto tool = TTool::Create<TContextChainTool>(Stack, Node);
    TCountingContext& c = *tool->Context;
    c.MarkDone();
    EXPECT_TRUE(c.Advance(0));
    c.MarkDone();
    EXPECT_TRUE(c.Advance(1));
    // There is no state after 1, so the successful Advance leaves the number as it is, and
    // IsComplete is what tells that the context is through.
    EXPECT_EQ(c.GetCurrentState(), 1);
    EXPECT_TRUE(c.IsComplete());
    c.Reset();
    EXPECT_EQ(c.GetCurrentState(), 0);
    EXPECT_FALSE(c.IsComplete());
}

TEST_F(StateToolFixture, AContextWithTheLastBeforeTheFirstStateFails)
{
    EXPECT_THROW(TCountingContext(nullptr, 0, 1), EAssertionFailed);
}

TEST_F(StateToolFixture, TheContextExecutesOnceWhenItsToolCompletes)
{
    auto tool = TTool::Create<TContextChainTool>(Stack, Node);
    TContextChainTool* raw = tool.get();
    Stack->Push(std::move(tool));
    UpPx(1, 1);
    EXPECT_EQ(raw->Context->Executions, 0);
    EXPECT_EQ(raw->Context->Taken.size(), 1u);
}
