/*
 * Records the structural changes of an edit and undoes them. Insertions, deletions and moves
 * become steps at the head of a chain that runs from newest to oldest and ends in a sentinel. An
 * operation does its work for one step and passes on to the older one, so undo runs in the reverse
 * order of recording. Steps reach their objects through references and check them against the
 * reference manager before undoing. A transaction joins the chain with mementoes and time stamps
 * between Begin and End, and a stack keeps a limited number of transactions, dropping the oldest
 * first.
 */
#include "CmdStacks/cmdGenerations.h"

#include "Persistence/spRefManager.h"
#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

namespace
{
bool Registered(const TObject* object)
{
    return object && TspRefManager::Instance().IsRegistered(object);
}

// Unlinks the chain into its steps, newest first, sentinel last.
std::vector<std::unique_ptr<TcmdGenerationStep>> Unlink(std::unique_ptr<TcmdGenerationStep> head)
{
    std::vector<std::unique_ptr<TcmdGenerationStep>> steps;
    while (head)
    {
        // The older part is detached before the step moves into the vector, so each step ends up
        // there without a tail.
        std::unique_ptr<TcmdGenerationStep> older = head->TakeOlder();
        steps.push_back(std::move(head));
        head = std::move(older);
    }
    return steps;
}

std::unique_ptr<TcmdGenerationStep> Link(std::vector<std::unique_ptr<TcmdGenerationStep>> steps)
{
    std::unique_ptr<TcmdGenerationStep> head;
    // Works from the oldest step up, so each step receives a finished tail. For steps C, B and
    // sentinel S the head is first S, then B with S behind it, then C with both behind it.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    {
        (*it)->SetOlder(std::move(head));
        head = std::move(*it);
    }
    return head;
}
} // namespace

// --- steps

TcmdGenerationStep::TcmdGenerationStep(TwObject* subject) : fSubject(TwObject::GetReferenceOrNil(subject)) {}

TcmdGenerationStep::~TcmdGenerationStep()
{
    ReleaseObjectReference(fSubject);
    // a long chain goes step by step, not by recursion
    std::unique_ptr<TcmdGenerationStep> older = std::move(fOlder);
    // TakeOlder empties the step's own link before the assignment frees that step, so its
    // destructor finds nothing further to free.
    while (older)
        older = older->TakeOlder();
}

void TcmdGenerationStep::BeforeUndo()
{
    if (fOlder)
        fOlder->BeforeUndo();
}

void TcmdGenerationStep::AfterUndo()
{
    if (fOlder)
        fOlder->AfterUndo();
}

void TcmdGenerationStep::Undo()
{
    if (fOlder)
        fOlder->Undo();
}

void TcmdGenerationStep::CollectDeleted(TwReferenceList& list)
{
    if (fOlder)
        fOlder->CollectDeleted(list);
}

void TcmdGenerationStep::MarkDeleted()
{
    if (fOlder)
        fOlder->MarkDeleted();
}

bool TcmdGenerationStep::IsValid() const
{
    return GetSubject() != nullptr;
}

TwObject* TcmdGenerationStep::FirstAffected()
{
    return fOlder ? fOlder->FirstAffected() : nullptr;
}

bool TcmdGenerationStep::AllValid() const
{
    for (const TcmdGenerationStep* s = this; s; s = s->Older())
        if (!s->IsValid())
            return false;
    return true;
}

std::unique_ptr<TcmdGenerationStep> TcmdGenerationStep::Compact(std::unique_ptr<TcmdGenerationStep> head)
{
    std::vector<std::unique_ptr<TcmdGenerationStep>> kept;
    for (auto& step : Unlink(std::move(head)))
    {
        // HasSubject looks at the reference, not the object: a step whose object is gone still
        // counts as having a subject and is dropped. The sentinel has none and is kept.
        if (step->HasSubject() && !step->IsValid())
            step->Purge();
        else
            kept.push_back(std::move(step));
    }
    return Link(std::move(kept));
}

std::unique_ptr<TcmdGenerationStep> TcmdGenerationStep::ClearChain(std::unique_ptr<TcmdGenerationStep> head)
{
    std::unique_ptr<TcmdGenerationStep> sentinel;
    for (auto& step : Unlink(std::move(head)))
    {
        if (step->IsSentinel())
            sentinel = std::move(step);
        else
            step->Purge();
    }
    // A chain without a sentinel gets a new one, so the result is never null; TcmdGeneration
    // relies on this when it reads fTop unchecked.
    return sentinel ? std::move(sentinel) : std::make_unique<TcmdSentinelStep>();
}

std::unique_ptr<TcmdGenerationStep> TcmdGenerationStep::ReleaseChain(std::unique_ptr<TcmdGenerationStep> head)
{
    std::unique_ptr<TcmdGenerationStep> sentinel;
    for (auto& step : Unlink(std::move(head)))
        if (step->IsSentinel())
            sentinel = std::move(step);
    return sentinel ? std::move(sentinel) : std::make_unique<TcmdSentinelStep>();
}

std::unique_ptr<TcmdGenerationStep>
TcmdGenerationStep::RemoveStepsOf(std::unique_ptr<TcmdGenerationStep> head, const TwObject* object)
{
    std::vector<std::unique_ptr<TcmdGenerationStep>> kept;
    // The sentinel stays in any case, and a null object removes nothing.
    for (auto& step : Unlink(std::move(head)))
        if (step->IsSentinel() || !object || step->GetSubject() != object)
            kept.push_back(std::move(step));
    return Link(std::move(kept));
}

bool TcmdGenerationStep::Contains(const TwObject* object) const
{
    for (const TcmdGenerationStep* s = this; s; s = s->Older())
        if (!s->IsSentinel() && object && s->GetSubject() == object)
            return true;
    return false;
}

size_t TcmdGenerationStep::GetMemorySize() const
{
    size_t size = 0;
    for (const TcmdGenerationStep* s = this; s; s = s->Older())
        size += s->GetOwnSize();
    return size;
}

bool TcmdInsertionStep::IsValid() const
{
    return Registered(GetSubject());
}

void TcmdInsertionStep::Undo()
{
    // An object that is already in the deleted state is left alone, so undo does not delete it a
    // second time.
    if (IsValid())
        if (TwObject* object = GetSubject(); object->GetState() != osDeleted)
        {
            // the command stack frees it; the step forgets it first
            ReleaseObjectReference(fSubject);
            object->Delete();
        }
    TcmdGenerationStep::Undo();
}

void TcmdDeletionStep::Purge()
{
    if (TwObject* object = GetSubject())
    {
        // The reference is released before the object is freed, so the step no longer refers to it
        // and a second Purge finds no subject.
        ReleaseObjectReference(fSubject);
        TManagedObject::SafeFree(object);
    }
}

bool TcmdDeletionStep::IsValid() const
{
    TwObject* object = GetSubject();
    // The deleted object still names its former owner. Undo puts it back there, so both must still
    // be registered.
    return Registered(object) && object->GetOwner() && Registered(object->GetOwner());
}

void TcmdDeletionStep::BeforeUndo()
{
    if (IsValid())
        GetSubject()->BeforeUndoStep();
    TcmdGenerationStep::BeforeUndo();
}

void TcmdDeletionStep::AfterUndo()
{
    if (IsValid())
        GetSubject()->AfterUndoStep();
    TcmdGenerationStep::AfterUndo();
}

void TcmdDeletionStep::Undo()
{
    if (IsValid())
    {
        TwObject* object = GetSubject();
        object->GetOwner()->GetChildren().Add(object);
    }
    else
        Purge();
    // Reached on both paths: a step that cannot be restored frees its object, and the older steps
    // are still undone.
    TcmdGenerationStep::Undo();
}

void TcmdDeletionStep::CollectDeleted(TwReferenceList& list)
{
    if (TwObject* object = GetSubject())
        list.Add(object);
    TcmdGenerationStep::CollectDeleted(list);
}

void TcmdDeletionStep::MarkDeleted()
{
    if (IsValid())
        TspRefManager::Instance().SetObjectTag(GetSubject(), kDeletedTag);
    TcmdGenerationStep::MarkDeleted();
}

TwObject* TcmdDeletionStep::FirstAffected()
{
    // The newest step with an answer wins. Insertion steps give none themselves and pass the
    // question on to older steps.
    if (TwObject* object = GetSubject())
        return object;
    return TcmdGenerationStep::FirstAffected();
}

size_t TcmdDeletionStep::GetOwnSize() const
{
    size_t size = sizeof(*this);
    // The step keeps the deleted object alive, so the object's memory counts towards the
    // transaction and thereby towards TrimToSize.
    if (IsValid())
        size += GetSubject()->GetMemorySize();
    return size;
}

TcmdMigrationStep::TcmdMigrationStep(TwObject* subject, TwObject* oldOwner)
    : TcmdGenerationStep(subject), fOldOwner(TwObject::GetReferenceOrNil(oldOwner))
{
}

TcmdMigrationStep::~TcmdMigrationStep()
{
    ReleaseObjectReference(fOldOwner);
}

bool TcmdMigrationStep::IsValid() const
{
    return Registered(GetSubject()) && Registered(GetOldOwner());
}

void TcmdMigrationStep::BeforeUndo()
{
    if (IsValid())
        GetSubject()->BeforeUndoStep();
    TcmdGenerationStep::BeforeUndo();
}

void TcmdMigrationStep::AfterUndo()
{
    if (IsValid())
        GetSubject()->AfterUndoStep();
    TcmdGenerationStep::AfterUndo();
}

void TcmdMigrationStep::Undo()
{
    // If either the object or its old owner is gone, the move is skipped and the older steps still
    // run.
    if (IsValid())
        GetSubject()->MoveTo(GetOldOwner());
    TcmdGenerationStep::Undo();
}

TwObject* TcmdMigrationStep::FirstAffected()
{
    if (TwObject* owner = GetOldOwner())
        return owner;
    return TcmdGenerationStep::FirstAffected();
}

// --- TcmdGeneration

TcmdGeneration::TcmdGeneration() : fTop(std::make_unique<TcmdSentinelStep>()) {}

TcmdGeneration::~TcmdGeneration()
{
    // Destroying a step only releases its reference. Clearing the chain first purges the deletion
    // steps, which frees the objects they still hold.
    Clear();
}

void TcmdGeneration::PushStep(std::unique_ptr<TcmdGenerationStep> step)
{
    // The step must not be null. The old head moves behind it first, so the chain stays whole when
    // fTop is replaced.
    step->SetOlder(std::move(fTop));
    fTop = std::move(step);
}

void TcmdGeneration::BeginRecording()
{
    // Only the outermost level creates the list of moving objects; nested levels share it, and
    // EndRecording drops it when the level is back at 0.
    if (fRecordLevel == 0)
        fMoving = std::make_unique<TwReferenceList>();
    ++fRecordLevel;
}

void TcmdGeneration::EndRecording()
{
    SY_ASSERT(fRecordLevel > 0, "Assertion fehlgeschlagen");
    --fRecordLevel;
    if (fRecordLevel == 0)
        fMoving.reset();
}

void TcmdGeneration::RecordInsertion(TwObject* object)
{
    // While an object is being moved, its arrival at the new owner is not an insertion; the
    // migration step already covers it.
    if (IsMoving(object))
        return;
    PushStep(std::make_unique<TcmdInsertionStep>(object));
}

void TcmdGeneration::RecordDeletion(TwObject* object)
{
    PushStep(std::make_unique<TcmdDeletionStep>(object));
}

void TcmdGeneration::BeginMigration(TwObject* object)
{
    if (!fMoving || !object)
        return;
    fMoving->Add(object);
    fTop = TcmdGenerationStep::RemoveStepsOf(std::move(fTop), object);
    // The current owner is stored as the old one, so this has to be called before the object
    // actually moves. Outside a recording there is no moving list and the call does nothing.
    PushStep(std::make_unique<TcmdMigrationStep>(object, object->GetOwner()));
}

void TcmdGeneration::EndMigration(TwObject* object)
{
    if (fMoving)
        fMoving->Remove(object);
}

void TcmdGeneration::Compact()
{
    fTop = TcmdGenerationStep::Compact(std::move(fTop));
}

void TcmdGeneration::Clear()
{
    fTop = TcmdGenerationStep::ClearChain(std::move(fTop));
}

int TcmdGeneration::StepCount() const
{
    int n = 0;
    for (const TcmdGenerationStep* s = fTop.get(); s && !s->IsSentinel(); s = s->Older())
        ++n;
    return n;
}

// --- TcmdTransaction

TcmdTransaction::TcmdTransaction(std::string name) : fName(std::move(name)) {}

TcmdTransaction::~TcmdTransaction() = default;

void TcmdTransaction::Begin()
{
    TcmdTimeStampTransaction::Instance().Begin();
    fGeneration.BeginRecording();
    fStartTime = wRoot::Now();
}

void TcmdTransaction::End()
{
    fGeneration.EndRecording();
    TcmdTimeStampTransaction& stamps = TcmdTimeStampTransaction::Instance();
    stamps.End();
    // The stamp copies are taken only after the stamp transaction has ended, and belong to this
    // transaction from then on.
    fTimeStamps = stamps.Take();
}

void TcmdTransaction::RecordChange(TwObject* object, int32_t kind)
{
    TcmdObtainer::Instance().RecordMemento(object, kind, fCaretakers);
}

void TcmdTransaction::Compact()
{
    // Structural steps decide when there are any; the mementoes are asked only if the generation
    // is empty. One invalid step therefore clears the whole transaction, mementoes included.
    const bool valid = fGeneration.IsEmpty() ? fCaretakers.AllValid() : fGeneration.AllValid();
    if (valid)
    {
        fGeneration.Compact();
        fCaretakers.Compact();
    }
    else
    {
        fGeneration.Clear();
        fCaretakers.Clear();
    }
}

size_t TcmdTransaction::GetMemorySize() const
{
    return sizeof(*this) + fGeneration.GetMemorySize() + fCaretakers.GetMemorySize();
}

// --- TcmdTransactionStack

void TcmdTransactionStack::Push(std::unique_ptr<TcmdTransaction> transaction)
{
    if (!transaction || fLimit <= 0)
        return;
    // Makes room before adding: with a limit of 3 and 3 items, the oldest goes and the new one
    // becomes the third. With a limit of 0 or less the new transaction is freed at once.
    while (static_cast<int64_t>(fItems.size()) >= fLimit)
        fItems.erase(fItems.begin());
    fItems.push_back(std::move(transaction));
}

void TcmdTransactionStack::SetLimit(int32_t limit)
{
    if (limit < fLimit)
    {
        const size_t keep = static_cast<size_t>(std::max(limit, 0));
        // Keeps the newest items: lowering the limit to 2 with 5 items erases the first 3. A
        // negative limit empties the stack.
        if (fItems.size() > keep)
            fItems.erase(fItems.begin(), fItems.end() - static_cast<std::ptrdiff_t>(keep));
    }
    fLimit = limit;
}

void TcmdTransactionStack::TrimToSize(size_t bytes)
{
    size_t sum = 0;
    for (size_t i = fItems.size(); i-- > 0;)
    {
        sum += fItems[i]->GetMemorySize();
        // Sums from the newest back and drops the item that reaches the bound along with
        // everything older. With sizes 50, 40 and 70, oldest first, and a bound of 100, the sums
        // are 70 and 110, so only the 70 stays. A newest item that reaches the bound alone empties
        // the stack.
        if (sum >= bytes)
        {
            fItems.erase(fItems.begin(), fItems.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return;
        }
    }
}

void TcmdTransactionStack::Prune()
{
    for (size_t i = fItems.size(); i-- > 0;)
        fItems[i]->Compact();
    // Looks for the newest transaction left empty and erases it with all older ones, so an
    // unbroken run of non-empty ones remains. With items 0 to 4 and empty ones at 1 and 3, only
    // item 4 stays.
    for (size_t i = fItems.size(); i-- > 0;)
        if (fItems[i]->IsEmpty())
        {
            fItems.erase(fItems.begin(), fItems.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return;
        }
}

} // namespace sy
