#pragma once
// Multi-step tools. A state tool runs a chain of sub tools one after the
// other (pick an object, pick a target point ...); each sub tool reports
// its result to the state tool, and a finished or cancelled step moves the
// chain on. A context tool hands the results to a context object with
// numbered states, which runs the tool's effect once every state is done.
//
// The tool stack's operations keep their names; the steps of a tool
// described in terms of its life map onto them as follows:
//
//   | step of a tool                   | operation on the stack's tools |
//   |----------------------------------|--------------------------------|
//   | state changed (Changed)          | Finish                         |
//   | may finish (CanFinish)           | CanAccept                      |
//   | done or cancelled (Done)         | Terminate                      |
//   | confirmed (Confirm)              | Accept                         |
//   | key offered first (HandleKey)    | HandleOption                   |
//   | preview of a result              | AcceptResult                   |
//   | final result (TakeResult)        | AcceptPick                     |
//   | action run and attached          | TToolActionBase::Run           |
//   | attach to the running tool       | TToolActionBase::AfterExecute  |

#include "Controllers/ctrlTools.h"
#include "Persistence/spManagedObjects.h"
#include "Properties/propSelection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TStateTool;

class TSubTool : public TTool
{
    SY_CLASS(TSubTool, TTool)
public:
    enum TState : uint8_t
    {
        stRunning = 0,
        stDone = 1,
        stCancelled = 2
    };

    ~TSubTool() override;

    int32_t GetId() const noexcept { return fId; }
    uint8_t GetState() const noexcept { return fState; }
    int32_t GetResultCode() const noexcept { return fResultCode; }
    TSubTool* GetNext() const noexcept { return fNext.get(); }
    const std::string& GetPrompt() const noexcept { return fPrompt; }
    void SetPrompt(std::string prompt) { fPrompt = std::move(prompt); }

    // A sub tool's change goes to the tool that owns it.
    void Finish() override;
    void Terminate(bool accepted, int code) override;
    void GetStateText(std::string& text) override { text = fPrompt; }
    void KeyDown(TObject* sender, int& key, TShiftState shift) override;
    void FillPopupMenu(TToolPopupMenu& menu) override;
    void ShowPopupMenu() override;

    // Hands the final result to the owning tool (AcceptPick).
    virtual void DeliverResult(std::unique_ptr<TObject> result);
    // Runs the owning state tool's step.
    virtual void StepOwner();
    // Hands a preview (the candidate under the cursor) to the owning tool.
    void ReportPreview(std::unique_ptr<TObject> result);
    TTool* OwnerTool() const;

protected:
    TSubTool(TObject* owner, int32_t id, std::string prompt);

private:
    friend class TStateTool;
    int32_t fId;
    std::unique_ptr<TSubTool> fNext;
    uint8_t fState = stRunning;
    std::string fPrompt;
    int32_t fResultCode = 0;
};

class TStateTool : public TSubTool
{
    SY_CLASS(TStateTool, TSubTool)
public:
    ~TStateTool() override;

    void Finish() override;
    void Terminate(bool accepted, int code) override;
    void StepOwner() override;
    void ShowOptions() override;
    void HideOptions() override;
    void HandleOption(TObject* sender, int& key, bool isDown, bool& handled, TShiftState shift) override;
    void DblClick(TObject* sender) override;
    void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void MouseMove(TObject* sender, TShiftState shift, int x, int y) override;
    void MouseUp(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void KeyDown(TObject* sender, int& key, TShiftState shift) override;
    void KeyUp(TObject* sender, int& key, TShiftState shift) override;
    void FillPopupMenu(TToolPopupMenu& menu) override;
    void GetStateText(std::string& text) override;
    int GetCursor() override;
    void Paint(Tv2dViewManager& viewManager) override;
    TDocumentNode* GetDocumentNode() override;
    void AcceptPick(TObject* sender, std::unique_ptr<TObject> result) override;
    void AddStateInfo(TToolStateInfoTree& tree, bool asChild, bool current) override;

    virtual void NextState();
    virtual bool IsFinished() { return fCurrent == nullptr; }
    virtual void CreateSubTools() = 0;
    virtual void BeforeFinish() {}
    virtual void Complete() {}
    virtual void TakeSubToolResult(TObject* sender, std::unique_ptr<TObject> result) = 0;
    virtual void AddOwnStateInfo(TToolStateInfoTree& tree, bool asChild);
    // The tool's own feedback while another tool runs above it on the
    // stack: it goes when the tool is covered and comes back when the tool
    // is on top again, so that a paused tool never looks live.
    virtual void HideFeedback() {}
    virtual void ShowFeedback() {}
    bool IsFeedbackHidden() const noexcept { return fFeedbackHidden; }

    // Appends to the chain; the first added becomes current.
    TSubTool* AddSubTool(std::unique_ptr<TSubTool> tool);
    bool AllSubToolsDone() const;
    int32_t MaxResultCode() const;
    int32_t CurrentSubToolId() const { return fCurrent ? fCurrent->GetId() : -1; }
    TSubTool* CurrentSubTool() const noexcept { return fCurrent; }
    TSubTool* FirstSubTool() const noexcept { return fFirst.get(); }
    // The view manager of the tool's node; none without a view.
    Tv2dViewManager* ViewManager();
    // Whether the tool has already ended; it ends once.
    bool HasTerminated() const noexcept { return fTerminated; }

    // Creates the chain once the tool is complete (after Initialize);
    // derived tools that override it call it first.
    void AfterCreate() override;

    // Runs after the current sub tool finished or was cancelled.
    void Step();

protected:
    TStateTool(TObject* owner, TDocumentNode* node);

private:
    std::unique_ptr<TSubTool> fFirst;
    TSubTool* fCurrent = nullptr;
    TDocumentNode* fNode;
    bool fTerminated = false;
    bool fFeedbackHidden = false;
};

class TStateContextTool;

// Collects the results of a context tool's sub tools in numbered states.
class TToolContext : public TObjectContext
{
    SY_CLASS(TToolContext, TObjectContext)
public:
    enum TMark : uint8_t
    {
        smOpen = 0,
        smActive = 1,
        smDone = 2
    };

    TToolContext(TStateContextTool* tool, int32_t lastState, int32_t firstState);
    ~TToolContext() override;

    virtual void Reset();
    // True when the context took the result out of the pointer; otherwise
    // the tool frees it.
    virtual bool AcceptResult(std::unique_ptr<TObject>&) { return false; }
    virtual void Execute() {}
    virtual bool Advance(int32_t subToolId);
    virtual void Refresh();
    virtual void Paint();
    virtual void DrawFeedback() {}
    virtual bool IsComplete() const;

    void MarkDone();
    uint8_t GetMark(int32_t state) const;
    int32_t GetCurrentState() const noexcept { return fCurrent; }
    int32_t GetFirstState() const noexcept { return fFirst; }
    int32_t GetLastState() const noexcept { return fLast; }
    TStateContextTool* Tool() const noexcept { return fTool; }
    TSelectionList& SelectionList() noexcept { return fSelection; }
    Tv2dViewManager* ViewManager() const;

private:
    TStateContextTool* fTool;
    int32_t fFirst;
    int32_t fLast;
    int32_t fCurrent;
    std::vector<uint8_t> fMarks;
    TSelectionList fSelection;
};

class TStateContextTool : public TStateTool
{
    SY_CLASS(TStateContextTool, TStateTool)
public:
    ~TStateContextTool() override;
    void TakeSubToolResult(TObject* sender, std::unique_ptr<TObject> result) override;
    void AcceptResult(TObject* sender, std::unique_ptr<TObject> result) override;
    void NextState() override;
    void Complete() override;
    void Paint(Tv2dViewManager& viewManager) override;
    TSelectionList* GetSelectionList() override;
    void HideFeedback() override;
    void ShowFeedback() override;

    // Replaces the context (asserted non-null).
    void SetContext(std::unique_ptr<TToolContext> context);
    TToolContext* GetContext() const noexcept { return fContext.get(); }

protected:
    TStateContextTool(TObject* owner, TDocumentNode* node) : TStateTool(owner, node) {}

private:
    std::unique_ptr<TToolContext> fContext;
};

// The system beep of a step that cannot finish yet; the platform installs
// its own (none by default). Counting in tests.
class ItlBeep
{
public:
    virtual void Beep() = 0;

protected:
    ~ItlBeep() = default;
};
ItlBeep* SetToolBeep(ItlBeep* beep);
void ToolBeep();

} // namespace sy
