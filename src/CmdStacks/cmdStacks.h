#pragma once
// The command stack of a document. Model objects report what they do to it
// inside named transactions; a transaction could be kept on an undo stack.
// Recording is switched off in this program: transactions only count their
// nesting, deleted objects are freed at once and the undo and redo stacks
// stay empty, but their limits ("Tools.UndoRedo") and their clearing run.

#include "CmdStacks/cmdGenerations.h"
#include "Options/optClusters.h"
#include "ProjectData/modTransitions.h"
#include "Root/wRootSeams.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TcmdStack : public TObject, public IwCommandStack
{
    SY_CLASS(TcmdStack, TObject)
public:
    TcmdStack();
    ~TcmdStack() override;
    TcmdStack(const TcmdStack&) = delete;
    TcmdStack& operator=(const TcmdStack&) = delete;

    void BeginTransaction(const std::string& name) override;
    // True while an outer level is still open.
    bool EndTransaction() override;
    bool IsLocked() const noexcept { return fLockCount > 0; }
    bool InTransaction() const noexcept { return fTransaction != nullptr; }

    void RecordDeletion(TwObject* object) override;
    void RecordInsertion(TwObject* object) override;
    void RecordChange(TwObject* object, uint32_t kind) override;
    void BeginMigration(TwObject* object) override;
    void EndMigration(TwObject* object) override;

    void ClearRedo();
    void ClearStacks();
    void PruneStacks();
    void ApplyLimits();

    int32_t LockCount() const noexcept { return fLockCount; }
    bool Replaying() const noexcept { return fReplaying; }
    TcmdTransactionStack& UndoStack() noexcept { return *fUndoStack; }
    TcmdTransactionStack& RedoStack() noexcept { return *fRedoStack; }
    TcmdTransactionStack& CurrentStack() noexcept { return *fCurrentStack; }

    // Recording is off for good in this program.
    static constexpr bool RecordingEnabled = false;

private:
    void Commit();

    bool fReplaying = false;
    int32_t fLockCount = 0;
    std::unique_ptr<TcmdTransactionStack> fUndoStack;
    std::unique_ptr<TcmdTransactionStack> fRedoStack;
    TcmdTransactionStack* fCurrentStack;
    std::unique_ptr<TcmdTransaction> fTransaction;
};

// The option cluster "Tools.UndoRedo".
class TcmdSettings : public ToptSYNotificationCluster
{
    SY_CLASS(TcmdSettings, ToptSYNotificationCluster)
public:
    explicit TcmdSettings(TAccessControl* control = nullptr);
    ~TcmdSettings() override;

    static TcmdSettings& Instance();
    static TcmdSettings* InstanceIfAny() noexcept;

    void DefineEntries() override;
    // Every call notifies, not only the first after a change.
    void NotifyClients() override;
    void NotifyClient(TObject* client) override;
    // The cluster has no page of its own.
    void BuildPages(ToptPageDescriptions&) override {}

    void RemoveClient(TObject* client);
    int32_t GetUndoSteps() const { return GetInteger("UndoSteps"); }
    int32_t GetRedoSteps() const { return GetInteger("RedoSteps"); }
    // In bytes.
    int64_t GetUpperMemBound() const { return static_cast<int64_t>(GetInteger("UpperMemBound")) << 20; }
    bool GetLimitSize() const { return GetBoolean("LimitSize"); }
};

// Clears the undo history of a document after a transition of one of its
// objects has been applied.
class TcmdClearStackTrigger : public TModelTransitionTrigger
{
    SY_CLASS(TcmdClearStackTrigger, TModelTransitionTrigger)
public:
    TcmdClearStackTrigger() : TModelTransitionTrigger(nullptr, "", 1, 1) {}
    bool Matches(const TModelTransition& transition, const TObject* owner) const override;
    void Execute(TModelTransition& transition, TObject* owner) override;
    // The command stack of the document the object's model belongs to.
    static TcmdStack* StackOf(const TObject* object);
};

// The selection rule of the undo list: clicking entry i selects the run from
// the newest entry (0) down to i and deselects the rest; a click outside the
// list changes nothing.
void cmdStackListClick(std::vector<bool>& selected, int index);

// Start code: captions, the settings cluster, the stamp recorder, the
// obtainer and the clear-stack trigger. End code releases them.
void RegisterCmdStacks();
void UnregisterCmdStacks();

} // namespace sy
