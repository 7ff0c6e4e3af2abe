/*
 * Counts nested transactions on a command stack and applies the step limits and the clearing of
 * its undo and redo stacks. Each stack signs up with the shared settings when built, gets their
 * notifications through ApplyLimits and signs off when destroyed. The Record calls reach a
 * transaction only while fTransaction is set, which BeginTransaction does solely with
 * RecordingEnabled true. The clear-stack trigger goes from a model object up to its document's
 * stack and empties it.
 */
#include "CmdStacks/cmdStacks.h"

#include "Framework/UpdateManager.h"
#include "Options/optTranslation.h"
#include "Persistence/spRefManager.h"
#include "Root/wModel.h"
#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

namespace
{
// Does not own the cluster: Instance() sets it, and the destructor of the cluster it points to
// resets it.
TcmdSettings* gSettings = nullptr;
} // namespace

// --- TcmdStack

TcmdStack::TcmdStack()
{
    TspRefManager::Instance().Register(this);
    TcmdSettings& settings = TcmdSettings::Instance();
    settings.AddClient(this);
    fUndoStack = std::make_unique<TcmdTransactionStack>(settings.GetUndoSteps());
    fRedoStack = std::make_unique<TcmdTransactionStack>(settings.GetRedoSteps());
    fCurrentStack = fUndoStack.get();
}

TcmdStack::~TcmdStack()
{
    // InstanceIfAny is used so that a stack destroyed after the settings does not create them
    // again. Signing off first also keeps a notification from reaching ApplyLimits once the stacks
    // below are gone.
    if (TcmdSettings* settings = TcmdSettings::InstanceIfAny())
        settings->RemoveClient(this);
    // the relations that watch the stack for undo and redo leave with it, and
    // the next object at this address must not inherit them
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
    TspRefManager::Instance().Unregister(this);
    fTransaction.reset();
    fUndoStack.reset();
    fRedoStack.reset();
}

void TcmdStack::BeginTransaction(const std::string& name)
{
    // Only the outermost level can create a transaction, so the names given to nested levels are
    // not used.
    if (!IsLocked() && RecordingEnabled)
    {
        TcmdSettings& settings = TcmdSettings::Instance();
        const int32_t steps =
            fCurrentStack == fRedoStack.get() ? settings.GetRedoSteps() : settings.GetUndoSteps();
        if (steps >= 1)
        {
            fTransaction = std::make_unique<TcmdTransaction>(name);
            fTransaction->Begin();
        }
    }
    // Counts even when no transaction was made, so every call needs its EndTransaction.
    ++fLockCount;
}

bool TcmdStack::EndTransaction()
{
    SY_ASSERT(fLockCount > 0, ClassName() + ".INV: fLockCount >= 0");
    --fLockCount;
    if (!IsLocked() && RecordingEnabled)
    {
        Commit();
        return false;
    }
    // After two Begin calls the first End answers true, with one level still open, and the second
    // answers false.
    return IsLocked();
}

void TcmdStack::Commit()
{
    // Moved out first, so InTransaction() is already false while the stacks change. An empty
    // transaction is not pushed, but it still clears redo and the trimming and pruning still run.
    std::unique_ptr<TcmdTransaction> transaction = std::move(fTransaction);
    if (!transaction)
        return;
    transaction->End();
    if (transaction->IsEmpty())
        transaction.reset();
    ClearRedo();
    if (transaction)
        fCurrentStack->Push(std::move(transaction));
    TcmdSettings& settings = TcmdSettings::Instance();
    if (settings.GetLimitSize())
        fCurrentStack->TrimToSize(static_cast<size_t>(settings.GetUpperMemBound()));
    PruneStacks();
}

void TcmdStack::RecordDeletion(TwObject* object)
{
    if (!fTransaction)
    {
        // Without a transaction nobody keeps the object for undo, so it is freed here and the
        // caller must not use the pointer afterwards.
        TManagedObject::SafeFree(object);
        return;
    }
    ClearRedo();
    fTransaction->RecordDeletion(object);
}

void TcmdStack::RecordInsertion(TwObject* object)
{
    if (!fTransaction)
        return;
    fTransaction->RecordInsertion(object);
    ClearRedo();
}

void TcmdStack::RecordChange(TwObject* object, uint32_t kind)
{
    if (!fTransaction)
        return;
    fTransaction->RecordChange(object, static_cast<int32_t>(kind));
    ClearRedo();
}

void TcmdStack::BeginMigration(TwObject* object)
{
    if (!fTransaction)
        return;
    fTransaction->BeginMigration(object);
    ClearRedo();
}

void TcmdStack::EndMigration(TwObject* object)
{
    if (!fTransaction)
        return;
    fTransaction->EndMigration(object);
    ClearRedo();
}

void TcmdStack::ClearRedo()
{
    if (!fReplaying)
        fRedoStack->Clear();
}

void TcmdStack::ClearStacks()
{
    // A request made while a level is open is dropped, not postponed: the stacks keep their
    // entries after the last EndTransaction.
    if (IsLocked() || InTransaction())
        return;
    fUndoStack->Clear();
    fRedoStack->Clear();
}

void TcmdStack::PruneStacks()
{
    if (IsLocked())
        return;
    fUndoStack->Prune();
    fRedoStack->Prune();
}

void TcmdStack::ApplyLimits()
{
    TcmdSettings& settings = TcmdSettings::Instance();
    // Zero steps empties the stack instead of setting a limit of 0; BeginTransaction in turn makes
    // no transaction below one step.
    if (const int32_t undo = settings.GetUndoSteps(); undo != 0)
        fUndoStack->SetLimit(undo);
    else
        fUndoStack->Clear();
    if (const int32_t redo = settings.GetRedoSteps(); redo != 0)
        fRedoStack->SetLimit(redo);
    else
        fRedoStack->Clear();
}

// --- TcmdSettings

TcmdSettings::TcmdSettings(TAccessControl* control)
    : ToptSYNotificationCluster("Tools.UndoRedo", false, control)
{
}

TcmdSettings::~TcmdSettings()
{
    if (gSettings == this)
        gSettings = nullptr;
}

TcmdSettings& TcmdSettings::Instance()
{
    if (!gSettings)
        gSettings = ToptAppBase::Instance().CreateCluster<TcmdSettings>();
    return *gSettings;
}

TcmdSettings* TcmdSettings::InstanceIfAny() noexcept
{
    return gSettings;
}

void TcmdSettings::DefineEntries()
{
    // The getters in the header ask for these entries by name, so both spellings must agree.
    // UpperMemBound counts units of 1,048,576 bytes: GetUpperMemBound shifts the default 10 left
    // by 20 bits and returns 10,485,760.
    AddBoolean("LimitSize", false);
    AddInteger("UpperMemBound", 10);
    AddInteger("UndoSteps", 100);
    AddInteger("RedoSteps", 100);
    AddBoolean("MultiUndoRedo", false);
    AddBoolean("UndoParquetry", true);
}

void TcmdSettings::NotifyClients()
{
    fNotified = false;
    ToptSYNotificationCluster::NotifyClients();
}

void TcmdSettings::NotifyClient(TObject* client)
{
    if (auto* stack = dynamic_cast<TcmdStack*>(client))
        stack->ApplyLimits();
}

void TcmdSettings::RemoveClient(TObject* client)
{
    fClients.Remove(client);
}

// --- TcmdClearStackTrigger

TcmdStack* TcmdClearStackTrigger::StackOf(const TObject* object)
{
    // dynamic_cast cannot remove const, hence the const_cast. Every later step may come up empty,
    // for an unregistered object, a missing root, a root that is no model or a model without a
    // document, and the answer is then null.
    auto* model = dynamic_cast<TwObject*>(const_cast<TObject*>(object));
    if (!model || !TspRefManager::Instance().IsRegistered(model))
        return nullptr;
    TwObject* root = model->GetRoot();
    TModel* m = root ? root->AsModel() : nullptr;
    IwDocument* document = m ? m->GetModelDocument() : nullptr;
    return document ? dynamic_cast<TcmdStack*>(document->GetCommandStack()) : nullptr;
}

bool TcmdClearStackTrigger::Matches(const TModelTransition&, const TObject* owner) const
{
    return StackOf(owner) != nullptr;
}

void TcmdClearStackTrigger::Execute(TModelTransition&, TObject* owner)
{
    if (TcmdStack* stack = StackOf(owner))
        stack->ClearStacks();
}

// --- the undo list's selection rule

void cmdStackListClick(std::vector<bool>& selected, int index)
{
    if (index < 0 || index >= static_cast<int>(selected.size()))
        return;
    // In a list of five, a click on index 2 gives true, true, true, false, false, whatever was
    // selected before.
    for (size_t i = 0; i < selected.size(); ++i)
        selected[i] = static_cast<int>(i) <= index;
}

// --- start and end

void RegisterCmdStacks()
{
    RegisterOptionTranslation("Tools", "Werkzeuge");
    RegisterOptionTranslation("UndoRedo", "Rückgängig/Wiederholen");
    TcmdSettings::Instance();
    TcmdObtainer::Instance();
    wRoot::SetTimeStampRecorder(&TcmdTimeStampTransaction::Instance());
    TModelTransitionTriggers::Instance().Add(std::make_unique<TcmdClearStackTrigger>());
}

void UnregisterCmdStacks()
{
    // Only our own recorder is withdrawn, so one installed by other code stays. This comes before
    // ReleaseInstance, or wRoot would keep a pointer to a destroyed transaction.
    if (wRoot::TimeStampRecorder() == TcmdTimeStampTransaction::InstanceIfAny())
        wRoot::SetTimeStampRecorder(nullptr);
    TcmdTimeStampTransaction::ReleaseInstance();
    TcmdObtainer::ReleaseInstance();
}

} // namespace sy
