#pragma once
// The structural history of one edit (a generation: objects inserted,
// deleted and moved, newest step first), the transaction that bundles it
// with the mementoes and stamp copies of the edit, and the bounded stacks of
// committed transactions.

#include "CmdStacks/cmdMementoes.h"
#include "CmdStacks/cmdTimeStamps.h"
#include "Root/wObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// The registry tag of an object a deletion step holds.
constexpr int32_t kDeletedTag = -2;

// One step of a generation; steps form a chain from the newest to the
// oldest, closed by a sentinel.
class TcmdGenerationStep
{
public:
    explicit TcmdGenerationStep(TwObject* subject);
    virtual ~TcmdGenerationStep();
    TcmdGenerationStep(const TcmdGenerationStep&) = delete;
    TcmdGenerationStep& operator=(const TcmdGenerationStep&) = delete;

    // Deletion steps free their object for good.
    virtual void Purge() {}
    virtual void BeforeUndo();
    virtual void AfterUndo();
    virtual void Undo();
    virtual bool IsSentinel() const { return false; }
    virtual void CollectDeleted(TwReferenceList& list);
    // Tags the objects of valid deletion steps in the registry (-2).
    virtual void MarkDeleted();
    virtual bool IsValid() const;
    virtual TwObject* FirstAffected();
    // This step's own share of the memory size.
    virtual size_t GetOwnSize() const { return sizeof(*this); }

    // Chain operations, from this step down to the sentinel.
    bool AllValid() const;
    // The new head: invalid steps with a subject are purged and dropped.
    static std::unique_ptr<TcmdGenerationStep> Compact(std::unique_ptr<TcmdGenerationStep> head);
    // Frees every step (deletion steps purged first); answers the sentinel.
    static std::unique_ptr<TcmdGenerationStep> ClearChain(std::unique_ptr<TcmdGenerationStep> head);
    // Frees every step without purging; answers the sentinel.
    static std::unique_ptr<TcmdGenerationStep> ReleaseChain(std::unique_ptr<TcmdGenerationStep> head);
    static std::unique_ptr<TcmdGenerationStep> RemoveStepsOf(std::unique_ptr<TcmdGenerationStep> head,
                                                             const TwObject* object);
    bool Contains(const TwObject* object) const;
    size_t GetMemorySize() const;

    TwObject* GetSubject() const { return ReferencedObject(fSubject); }
    bool HasSubject() const noexcept { return fSubject != nullptr; }
    TcmdGenerationStep* Older() const noexcept { return fOlder.get(); }
    void SetOlder(std::unique_ptr<TcmdGenerationStep> older) { fOlder = std::move(older); }
    std::unique_ptr<TcmdGenerationStep> TakeOlder() { return std::move(fOlder); }

protected:
    TwReference* fSubject;

private:
    std::unique_ptr<TcmdGenerationStep> fOlder;
};

class TcmdInsertionStep : public TcmdGenerationStep
{
public:
    using TcmdGenerationStep::TcmdGenerationStep;
    bool IsValid() const override;
    void Undo() override;
};

// Keeps its (deleted, detached) object alive until purged.
class TcmdDeletionStep : public TcmdGenerationStep
{
public:
    using TcmdGenerationStep::TcmdGenerationStep;
    void Purge() override;
    bool IsValid() const override;
    void BeforeUndo() override;
    void AfterUndo() override;
    void Undo() override;
    void CollectDeleted(TwReferenceList& list) override;
    void MarkDeleted() override;
    TwObject* FirstAffected() override;
    size_t GetOwnSize() const override;
};

class TcmdMigrationStep : public TcmdGenerationStep
{
public:
    TcmdMigrationStep(TwObject* subject, TwObject* oldOwner);
    ~TcmdMigrationStep() override;
    bool IsValid() const override;
    void BeforeUndo() override;
    void AfterUndo() override;
    void Undo() override;
    TwObject* FirstAffected() override;
    size_t GetOwnSize() const override { return sizeof(*this) + sizeof(TwReference); }
    TwObject* GetOldOwner() const { return ReferencedObject(fOldOwner); }

private:
    TwReference* fOldOwner;
};

class TcmdSentinelStep : public TcmdGenerationStep
{
public:
    TcmdSentinelStep() : TcmdGenerationStep(nullptr) {}
    bool IsSentinel() const override { return true; }
    bool IsValid() const override { return true; }
    void BeforeUndo() override {}
    void AfterUndo() override {}
    void Undo() override {}
    void CollectDeleted(TwReferenceList&) override {}
    TwObject* FirstAffected() override { return nullptr; }
};

class TcmdGeneration
{
public:
    TcmdGeneration();
    ~TcmdGeneration();
    TcmdGeneration(const TcmdGeneration&) = delete;
    TcmdGeneration& operator=(const TcmdGeneration&) = delete;

    void BeginRecording();
    void EndRecording();
    void RecordInsertion(TwObject* object);
    void RecordDeletion(TwObject* object);
    void BeginMigration(TwObject* object);
    void EndMigration(TwObject* object);
    bool IsEmpty() const { return fTop->IsSentinel(); }
    bool AllValid() const { return fTop->AllValid(); }
    void Compact();
    void Clear();
    size_t GetMemorySize() const { return fTop->GetMemorySize(); }

    TcmdGenerationStep* Top() const noexcept { return fTop.get(); }
    int32_t RecordLevel() const noexcept { return fRecordLevel; }
    bool IsMoving(const TwObject* object) const { return fMoving && fMoving->Contains(object); }
    int StepCount() const;

private:
    void PushStep(std::unique_ptr<TcmdGenerationStep> step);
    std::unique_ptr<TcmdGenerationStep> fTop;
    std::unique_ptr<TwReferenceList> fMoving;
    int32_t fRecordLevel = 0;
};

class TcmdTransaction
{
public:
    explicit TcmdTransaction(std::string name);
    ~TcmdTransaction();
    TcmdTransaction(const TcmdTransaction&) = delete;
    TcmdTransaction& operator=(const TcmdTransaction&) = delete;

    void Begin();
    void End();
    bool IsEmpty() const { return fCaretakers.IsEmpty() && fGeneration.IsEmpty(); }
    void RecordDeletion(TwObject* object) { fGeneration.RecordDeletion(object); }
    void RecordInsertion(TwObject* object) { fGeneration.RecordInsertion(object); }
    void BeginMigration(TwObject* object) { fGeneration.BeginMigration(object); }
    void EndMigration(TwObject* object) { fGeneration.EndMigration(object); }
    void RecordChange(TwObject* object, int32_t kind);
    void Compact();
    size_t GetMemorySize() const;

    const std::string& Name() const noexcept { return fName; }
    double StartTime() const noexcept { return fStartTime; }
    TcmdCaretakerList& Caretakers() noexcept { return fCaretakers; }
    TcmdGeneration& Generation() noexcept { return fGeneration; }
    TcmdTimeStampMementoes* TimeStamps() const noexcept { return fTimeStamps.get(); }

private:
    double fStartTime = 0;
    std::unique_ptr<TcmdTimeStampMementoes> fTimeStamps;
    TcmdCaretakerList fCaretakers;
    TcmdGeneration fGeneration;
    std::string fName;
};

// Committed transactions, oldest first; frees what it drops.
class TcmdTransactionStack
{
public:
    explicit TcmdTransactionStack(int32_t limit) : fLimit(limit) {}
    void Clear() { fItems.clear(); }
    void Push(std::unique_ptr<TcmdTransaction> transaction);
    void SetLimit(int32_t limit);
    void TrimToSize(size_t bytes);
    void Prune();

    int32_t Limit() const noexcept { return fLimit; }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TcmdTransaction* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TcmdTransaction>> fItems;
    int32_t fLimit;
};

} // namespace sy
