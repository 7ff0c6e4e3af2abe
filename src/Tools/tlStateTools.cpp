/*
 * Runs a tool as a linked chain of steps. Mouse and key events go down to the current step; the
 * step hands its result up through DeliverResult and ends through Terminate, which records its
 * state and calls StepOwner, and the owner's Step then moves the chain on or cancels the whole
 * tool. When the chain has run out, Complete is called, and a context tool then runs its context's
 * Execute in a transaction and terminates. A context must have its current state marked done
 * before the step ends, or it refuses to advance.
 */
#include "Tools/tlStateTools.h"

#include "Tools/tlToolSeams.h"
#include "Utils/utlAssert.h"
#include "Utils/utlMessageSink.h"

#include <algorithm>

namespace sy
{

namespace
{
// Not owned: whoever installs a beep keeps it alive until another one or null replaces it.
ItlBeep* gBeep = nullptr;

} // namespace

ItlBeep* SetToolBeep(ItlBeep* beep)
{
    ItlBeep* old = gBeep;
    gBeep = beep;
    return old;
}

void ToolBeep()
{
    if (gBeep)
        gBeep->Beep();
}

// --- TSubTool

TSubTool::TSubTool(TObject* owner, int32_t id, std::string prompt)
    : TTool(owner), fId(id), fPrompt(std::move(prompt))
{
}

TSubTool::~TSubTool()
{
    // a long chain goes step by step, not by recursion
    std::unique_ptr<TSubTool> next = std::move(fNext);
    // Each link is taken out before its tool is freed. For A, B, C, freeing A leaves B in next and
    // C in after; the assignment then frees B, whose own fNext is already empty, so no destructor
    // recurses down the chain.
    while (next)
    {
        std::unique_ptr<TSubTool> after = std::move(next->fNext);
        next = std::move(after);
    }
}

// Climbs through the parents: a state tool above runs its own Finish, which comes back here for
// its parent in turn, until a tool without a parent reaches TTool::Finish.
void TSubTool::Finish()
{
    if (TTool* owner = GetParentTool())
        owner->Finish();
    else
        TTool::Finish();
}

TTool* TSubTool::OwnerTool() const
{
    return GetParentTool();
}

void TSubTool::Terminate(bool accepted, int code)
{
    if (!accepted)
    {
        // the result code is written before the step: the step may end the
        // owner, and the code must be readable by whoever looks afterwards
        fState = stCancelled;
        fResultCode = code;
        StepOwner();
    }
    else if (CanAccept())
    {
        fResultCode = code;
        fState = stDone;
        StepOwner();
    }
    else
        ToolBeep();
}

void TSubTool::KeyDown(TObject* sender, int& key, TShiftState shift)
{
    TTool::KeyDown(sender, key, shift);
    if (key == tkEnter)
        Accept();
    else if (key == tkEscape)
    {
        // the question can be answered long after the key: the tool may have
        // been parked meanwhile, but it is freed only when this event returns
        if (AskYesNo("Wollen Sie das aktive Werkzeug wirklich beenden?"))
            Deactivate();
    }
}

void TSubTool::FillPopupMenu(TToolPopupMenu& menu)
{
    TTool::FillPopupMenu(menu);
    TToolPopupMenu::TItem finish{"Werkzeug &beenden", -1, [this] { Accept(); }};
    finish.ShortCut = tkEnter;
    menu.AddItem(std::move(finish));
    TToolPopupMenu::TItem cancel{"Werkzeug &abbrechen", -1, [this] { Cancel(); }};
    cancel.ShortCut = tkEscape;
    menu.AddItem(std::move(cancel));
}

void TSubTool::ShowPopupMenu()
{
    if (auto* owner = dynamic_cast<TStateTool*>(Owner()))
        owner->ShowPopupMenu();
    else
        TTool::ShowPopupMenu();
}

void TSubTool::DeliverResult(std::unique_ptr<TObject> result)
{
    TTool* owner = OwnerTool();
    SY_ASSERT(owner != nullptr, "Assertion fehlgeschlagen");
    owner->AcceptPick(this, std::move(result));
}

void TSubTool::StepOwner()
{
    if (auto* owner = dynamic_cast<TStateTool*>(Owner()))
        owner->Step();
}

void TSubTool::ReportPreview(std::unique_ptr<TObject> result)
{
    TTool* owner = OwnerTool();
    SY_ASSERT(owner != nullptr, "Assertion fehlgeschlagen");
    owner->AcceptResult(this, std::move(result));
}

// --- TStateTool

TStateTool::TStateTool(TObject* owner, TDocumentNode* node) : TSubTool(owner, 0, std::string()), fNode(node) {}

TStateTool::~TStateTool()
{
    // the steps go while the tool and its node are still whole: they remove
    // their feedback from the node's view
    fCurrent = nullptr;
    fFirst.reset();
}

void TStateTool::AfterCreate()
{
    TSubTool::AfterCreate();
    CreateSubTools();
}

TSubTool* TStateTool::AddSubTool(std::unique_ptr<TSubTool> tool)
{
    if (!tool)
        return nullptr;
    // Cuts off whatever already hangs behind the tool, so exactly one link is appended.
    tool->fNext.reset();
    TSubTool* raw = tool.get();
    if (!fFirst)
    {
        fFirst = std::move(tool);
        fCurrent = raw;
        return raw;
    }
    TSubTool* last = fFirst.get();
    while (last->fNext)
        last = last->fNext.get();
    last->fNext = std::move(tool);
    return raw;
}

bool TStateTool::AllSubToolsDone() const
{
    for (TSubTool* t = fFirst.get(); t; t = t->GetNext())
        if (t->GetState() != stDone)
            return false;
    return true;
}

int32_t TStateTool::MaxResultCode() const
{
    if (!fFirst)
        return 0;
    // Starts from the first code and not from 0, so negative codes count: -3 and -1 give -1.
    int32_t best = fFirst->GetResultCode();
    for (TSubTool* t = fFirst.get(); t; t = t->GetNext())
        best = std::max(best, t->GetResultCode());
    return best;
}

Tv2dViewManager* TStateTool::ViewManager()
{
    TDocumentNode* node = GetDocumentNode();
    return node && node->View() ? node->View()->GetViewManager() : nullptr;
}

void TStateTool::NextState()
{
    if (!fCurrent)
        return;
    // The old step is hidden while fCurrent still names it. After the last step fCurrent becomes
    // null, which is what IsFinished tests.
    fCurrent->HideOptions();
    fCurrent = fCurrent->GetNext();
    if (fCurrent)
        fCurrent->ShowOptions();
}

// Called by a step that has just set its state. NextState is virtual and may leave the step
// current, so the end of the chain is tested afresh before Complete.
void TStateTool::Step()
{
    if (!fCurrent)
        return;
    if (fCurrent->GetState() == stCancelled)
        Terminate(false, 2);
    else if (fCurrent->GetState() == stDone)
    {
        NextState();
        if (IsFinished())
            Complete();
    }
}

void TStateTool::Finish()
{
    BeforeFinish();
    TSubTool::Finish();
    if (IsFinished())
        Terminate(AllSubToolsDone(), 0);
}

void TStateTool::Terminate(bool accepted, int code)
{
    // A gesture can end the tool twice (the last step completes it and the
    // event that caused the step reports a change afterwards): it ends once.
    if (fTerminated)
        return;
    // Tested before fTerminated is set, so a refused accept leaves the tool able to end later.
    if (accepted && !CanAccept())
    {
        ToolBeep();
        return;
    }
    // Set before the base call, which steps the owner and removes the tool and may lead back here.
    fTerminated = true;
    TSubTool::Terminate(accepted, code);
}

void TStateTool::StepOwner()
{
    // The parent goes first: its Step has to read this tool's state before Remove.
    TSubTool::StepOwner();
    Remove();
}

// Each part brackets the option bar itself when it has something to show,
// so that a tool without options never reaches the main window (which may
// be gone when the tools of a closing document go).
void TStateTool::ShowOptions()
{
    TTool::ShowOptions();
    if (fCurrent)
        fCurrent->ShowOptions();
    // Redraws only what an earlier HideOptions took away, so the first showing draws no feedback
    // here.
    if (fFeedbackHidden)
    {
        fFeedbackHidden = false;
        if (!IsFinished())
            ShowFeedback();
    }
}

// A state tool is hidden when another tool is pushed above it and when it
// leaves the stack: either way what it drew must not stay on the drawing.
void TStateTool::HideOptions()
{
    if (fCurrent)
        fCurrent->HideOptions();
    // Uses fNode and not GetDocumentNode: a nested tool without its own node releases no locks
    // here.
    if (fNode)
        fNode->ReleaseToolLocks(this);
    TTool::HideOptions();
    if (!fFeedbackHidden)
    {
        fFeedbackHidden = true;
        HideFeedback();
    }
}

void TStateTool::HandleOption(TObject* sender, int& key, bool isDown, bool& handled, TShiftState shift)
{
    TTool::HandleOption(sender, key, isDown, handled, shift);
    if (fCurrent && !handled)
        fCurrent->HandleOption(sender, key, isDown, handled, shift);
    if (!handled && !IsFinished())
    {
        // the one-letter actions of the context menu answer their key also
        // while the menu is closed
        TToolPopupMenu menu(nullptr);
        FillPopupMenu(menu);
        menu.DispatchKey(key, isDown, handled);
    }
}

// Here and in the handlers below fCurrent is used without a test of its own: an override of
// IsFinished must return true whenever fCurrent is null.
void TStateTool::DblClick(TObject* sender)
{
    if (!IsFinished())
        fCurrent->DblClick(sender);
}

void TStateTool::MouseDown(TObject* sender, int button, TShiftState shift, int x, int y)
{
    if (!IsFinished())
        fCurrent->MouseDown(sender, button, shift, x, y);
}

void TStateTool::MouseMove(TObject* sender, TShiftState shift, int x, int y)
{
    if (!IsFinished())
        fCurrent->MouseMove(sender, shift, x, y);
}

void TStateTool::MouseUp(TObject* sender, int button, TShiftState shift, int x, int y)
{
    if (!IsFinished())
        fCurrent->MouseUp(sender, button, shift, x, y);
}

void TStateTool::KeyDown(TObject* sender, int& key, TShiftState shift)
{
    if (!IsFinished())
        fCurrent->KeyDown(sender, key, shift);
}

void TStateTool::KeyUp(TObject* sender, int& key, TShiftState shift)
{
    if (!IsFinished())
        fCurrent->KeyUp(sender, key, shift);
}

void TStateTool::FillPopupMenu(TToolPopupMenu& menu)
{
    if (!IsFinished())
        fCurrent->FillPopupMenu(menu);
}

void TStateTool::GetStateText(std::string& text)
{
    text.clear();
    if (!IsFinished())
        fCurrent->GetStateText(text);
}

int TStateTool::GetCursor()
{
    return IsFinished() ? -2 : fCurrent->GetCursor();
}

void TStateTool::Paint(Tv2dViewManager& viewManager)
{
    TSubTool::Paint(viewManager);
    for (TSubTool* t = fFirst.get(); t; t = t->GetNext())
        if (t != fCurrent)
            t->Paint(viewManager);
    if (fCurrent)
        fCurrent->Paint(viewManager);
}

// A nested state tool may be built with a null node and then works on that of the nearest state
// tool above that has one.
TDocumentNode* TStateTool::GetDocumentNode()
{
    if (fNode)
        return fNode;
    if (auto* owner = dynamic_cast<TStateTool*>(Owner()))
        return owner->GetDocumentNode();
    return nullptr;
}

void TStateTool::AcceptPick(TObject* sender, std::unique_ptr<TObject> result)
{
    TakeSubToolResult(sender, std::move(result));
    Complete();
}

void TStateTool::AddOwnStateInfo(TToolStateInfoTree& tree, bool asChild)
{
    auto node = std::make_unique<TToolStateInfoNode>(std::make_unique<TToolStateInfo>(GetPrompt(), 0));
    if (asChild)
        tree.AddChild(std::move(node));
    else
        tree.AddSibling(std::move(node));
}

void TStateTool::AddStateInfo(TToolStateInfoTree& tree, bool asChild, bool current)
{
    AddOwnStateInfo(tree, asChild);
    TToolStateInfoNode* own = tree.Current();
    for (TSubTool* t = fFirst.get(); t; t = t->GetNext())
    {
        t->AddStateInfo(tree, true, t == fCurrent && current);
        // Adding a step may move the tree's position; going back to the own node keeps the next
        // step from landing below this one.
        tree.SetCurrent(own);
    }
}

// --- TToolContext

TToolContext::TToolContext(TStateContextTool* tool, int32_t lastState, int32_t firstState)
    : fTool(tool), fFirst(firstState), fLast(lastState), fCurrent(firstState)
{
    SY_ASSERT(lastState >= firstState, "Assertion fehlgeschlagen");
    // Widened before subtracting, since the span can exceed 32 bits. States 1 to 3 give three
    // marks, and state 2 is at index 2 - 1 = 1.
    fMarks.assign(static_cast<size_t>(int64_t(lastState) - firstState + 1), smOpen);
}

TToolContext::~TToolContext()
{
    // a removal outside an update waits for a repaint that the next update drops
    tl::EraseFeedback(ViewManager(), this);
}

void TToolContext::Reset()
{
    std::fill(fMarks.begin(), fMarks.end(), smOpen);
    fCurrent = fFirst;
}

uint8_t TToolContext::GetMark(int32_t state) const
{
    if (state < fFirst || state > fLast)
        return smOpen;
    return fMarks[static_cast<size_t>(int64_t(state) - fFirst)];
}

void TToolContext::MarkDone()
{
    fMarks[static_cast<size_t>(int64_t(fCurrent) - fFirst)] = smDone;
}

// Sub tool ids must equal the state numbers. With states 1 and 2, Advance(1) succeeds once state 1
// is marked done and makes 2 active; Advance(2) then fails until 2 is done and afterwards returns
// true without moving on.
bool TToolContext::Advance(int32_t subToolId)
{
    if (subToolId != fCurrent || GetMark(fCurrent) != smDone)
        return false;
    if (fCurrent < fLast)
    {
        ++fCurrent;
        fMarks[static_cast<size_t>(int64_t(fCurrent) - fFirst)] = smActive;
    }
    return true;
}

// The last mark is enough: MarkDone marks only the current state, and Advance does not leave a
// state that is not done.
bool TToolContext::IsComplete() const
{
    return GetMark(fLast) == smDone;
}

Tv2dViewManager* TToolContext::ViewManager() const
{
    return fTool ? fTool->ViewManager() : nullptr;
}

void TToolContext::Refresh()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    // The outer update holds erasing and drawing together; Paint opens its own inside it. An
    // override of DrawFeedback may throw, so the catch block restores the list and closes the
    // update too.
    vm->BeginUpdate();
    try
    {
        vm->DefaultViewList = 4;
        Paint();
        DrawFeedback();
    }
    catch (...)
    {
        vm->ResetDefaultViewList();
        vm->EndUpdate();
        throw;
    }
    vm->ResetDefaultViewList();
    vm->EndUpdate();
}

// Only removes what the context owns; new feedback comes from DrawFeedback in Refresh.
void TToolContext::Paint()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    vm->BeginUpdate();
    vm->DeleteOwner(this);
    vm->EndUpdate();
}

// --- TStateContextTool

TStateContextTool::~TStateContextTool()
{
    // the stack frees tools through their destructors
    fContext.reset();
}

void TStateContextTool::SetContext(std::unique_ptr<TToolContext> context)
{
    SY_ASSERT(context != nullptr, "Assertion fehlgeschlagen");
    fContext = std::move(context);
}

void TStateContextTool::TakeSubToolResult(TObject*, std::unique_ptr<TObject> result)
{
    if (fContext && result)
        fContext->AcceptResult(result); // what it leaves is freed here
}

// Previews and final results reach the same context method; only the final ones are followed by
// Complete.
void TStateContextTool::AcceptResult(TObject*, std::unique_ptr<TObject> result)
{
    if (fContext && result)
        fContext->AcceptResult(result);
}

// When the context refuses, the base is not called and the step stays current, so chain and states
// stay together.
void TStateContextTool::NextState()
{
    TSubTool* current = CurrentSubTool();
    if (!current || !fContext || !fContext->Advance(current->GetId()))
        return;
    TStateTool::NextState();
}

void TStateContextTool::Complete()
{
    // AcceptPick calls this after each pick; while a step is left there is nothing to complete.
    if (CurrentSubTool())
        return;
    if (fContext && fContext->IsComplete())
    {
        TDocumentNode* node = GetDocumentNode();
        if (node)
            node->BeginTransaction(GetPrompt());
        try
        {
            if (Tv2dViewManager* vm = ViewManager())
                vm->ResetDefaultViewList();
            fContext->Execute();
        }
        catch (...)
        {
            // Closed on failure too, so it does not stay open; the exception then skips Terminate
            // and the tool has not ended.
            if (node)
                node->EndTransaction();
            throw;
        }
        if (node)
            node->EndTransaction();
    }
    // Reached also with an incomplete or missing context: the tool then ends without an Execute.
    Terminate(AllSubToolsDone(), MaxResultCode());
}

void TStateContextTool::Paint(Tv2dViewManager& viewManager)
{
    TStateTool::Paint(viewManager);
    if (fContext)
        fContext->Paint();
}

void TStateContextTool::HideFeedback()
{
    if (fContext)
        tl::EraseFeedback(ViewManager(), fContext.get());
}

void TStateContextTool::ShowFeedback()
{
    if (fContext)
        fContext->Refresh();
}

TSelectionList* TStateContextTool::GetSelectionList()
{
    return fContext ? &fContext->SelectionList() : nullptr;
}

} // namespace sy
