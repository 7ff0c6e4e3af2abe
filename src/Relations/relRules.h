#pragma once
// Relation rules: model elements that tie two or more adjacent objects
// together (two walls in a joint, a wall and its reference, ...) and keep
// them conforming. A rule observes its adjacent objects and is evaluated
// synchronously on their messages; while the rule lock is held (file reading,
// bulk changes) evaluation and removal are only recorded and run when the
// lock is released. A rule that can no longer hold removes itself.
//
// Freeing: a rule may decide to leave the model while a message is being
// delivered to it. It then stays allocated until that delivery has returned,
// so that nothing of the delivery touches freed memory.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modShellObjects.h"
#include "Root/wElements.h"
#include "Root/wRelations.h"
#include "Utils/utlStoredLengths.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TutlTraceLogProperty;

// Messages of the rule lock about itself.
enum : uint32_t
{
    rmRulesLocked = 0x40000000,
    rmRulesUnlocked = 0x40000001
};

// Deferred actions of a locked rule.
enum : uint8_t
{
    raNone = 0,
    raEvaluate = 1,
    raRemove = 2
};

class TrelRule : public TwElement, public IObserverPriority
{
    SY_CLASS(TrelRule, TwElement)
public:
    TrelRule();
    ~TrelRule() override;

    // --- operations of every rule ---
    virtual bool IsSatisfied();
    virtual void Release(TObject* cause, bool stillComplete) = 0;
    virtual void Apply(TObject* cause) = 0;
    virtual bool IsOfSameKind(TrelRule*) { return false; }
    virtual void ConnectObjects();
    virtual void DisconnectObjects();
    virtual std::string GetConnectorLinkName() { return "CONNECTOR"; }
    virtual std::string GetConnectedLinkName() { return "CONNECTED"; }
    virtual int GetRequiredObjectCount() { return 0; }
    virtual void StoreMemento() {}
    virtual void RestoreMemento() {}
    // The order of evaluation in a rule list sorted by priority (the
    // observer priority below is the delivery priority).
    virtual int GetRulePriority() { return 0; }
    virtual void AdoptFrom(TrelRule*) {}
    virtual bool ConflictsWith(TrelRule*) { return false; }
    virtual bool Check() = 0;
    virtual void Recheck();
    virtual bool IsComplete();
    virtual bool IsInEffect() { return true; }
    virtual bool IsCopiedWithObjects() { return true; }

    // --- inherited operations ---
    void Relocate(const TspRelocationTable& table) override;
    void DeleteObject() override;
    bool IsValid() override;
    void InsertInto(TwObject* owner) override;
    void RemoveFromModel(bool takeOutOfOwnerList) override;
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* newOwner) override;
    void Delete() override;
    int GetInsertPriority() override { return 100; }
    void AddSpatialEntries(TwSpatialObjectLocation&, TwVisual*) override {}
    void Select() override;
    void Deselect() override;
    void Initialize() override;
    void ReceiveMessage(TMessage* message) override;
    // IObserver: the delivery entry; a rule that leaves the model while a
    // message is delivered to it is freed when the delivery returns.
    void Update(TMessage* message) override;
    // IObserverPriority: the delivery priority.
    int32_t GetPriority() override { return DeliveryPriority; }

    // --- entry points ---
    static void Evaluate(TrelRule* rule, TObject* cause);
    static void Remove(TrelRule* rule, TObject* cause);

    void AddObject(TwObject* object);
    bool HasObject(const TObject* object) const;
    void ExchangeObjects(int i, int j);
    bool SharesObjectWith(const TrelRule* rule) const;
    bool AreAllObjectsIn(const TwReferenceList& list) const;
    bool IsPendingRemoval() const noexcept { return PendingAction == raRemove; }
    bool IsLocked() const noexcept { return LockCount > 0; }
    // References in the adjacency list, dead ones included.
    int Count() const noexcept { return AdjacentObjects ? AdjacentObjects->GetCount() : 0; }
    // None when the object is gone or the index is out of range.
    TwObject* AdjacentObject(int index) const
    {
        return AdjacentObjects ? AdjacentObjects->GetObject(index) : nullptr;
    }
    TwReferenceList& GetAdjacentObjects() { return *AdjacentObjects; }
    // Reading: adds the object and subscribes the rule to it.
    void LoadAdjacentObject(TwObject* object);
    // Whether a message or an evaluation is running on the rule right now.
    bool IsBusy() const noexcept { return fDeliveryDepth > 0; }
    // Whether the rule has left the model and waits to be freed.
    bool IsLeaving() const noexcept { return fFreeAfterDelivery; }

    int32_t DeliveryPriority = 0;
    int32_t LockCount = 0;
    int32_t FailureCount = 0;
    uint8_t PendingAction = raNone;
    TmodWeakRef PendingCause;

protected:
    // Takes the rule out of the model and frees it (after the delivery that
    // is running to it, when there is one).
    void FreeFromModel();
    void SubscribeToObjects();

    std::unique_ptr<TwReferenceList> AdjacentObjects;

private:
    void LockRule();
    void UnlockRule();
    void InverseEntries(bool add);

    int fDeliveryDepth = 0;
    bool fFreeAfterDelivery = false;
    bool fEvaluating = false;
    bool fConnected = false;
};

// Weak references to rules, in order; owns none.
class TrelRuleList
{
public:
    void Add(TrelRule* rule);
    // Appends a rule the list does not hold, without asking (see
    // TwReferenceList::AddUnlisted).
    void AddUnlisted(TrelRule* rule) { fRules.AddUnlisted(rule); }
    int GetCount() const noexcept { return fRules.GetCount(); }
    // None when out of range or the rule is gone.
    TrelRule* GetItem(int index) const;
    void EvaluateAll();
    void AssignRules(const TwReferenceList& list);
    bool AnySatisfiedRuleHas(const TObject* object);
    void MoveToEnd(const TObject* object);
    // Ascending by rule priority in the order of a selection sort that takes
    // the earliest of equal priorities (not stable), in n log n.
    void SortByPriority();
    void Clear() { fRules.Clear(); }
    TwReferenceList& References() noexcept { return fRules; }

private:
    TwReferenceList fRules;
};

// The one rule lock: every inserted rule observes it and defers its work
// between the first global lock and its final release.
class TrelRuleLocks : public TUpdateLockable
{
    SY_CLASS(TrelRuleLocks, TUpdateLockable)
public:
    static TrelRuleLocks& Instance();
    static TrelRuleLocks* InstanceIfAny() noexcept;
    // The module end's path; freeing the singleton any other way fails.
    static void ReleaseInstance();
    ~TrelRuleLocks() override;

    void BeginUpdate() override;
    void EndUpdate() override;
    // A rule that observed the lock is being freed; its observer node is
    // gone already.
    void RuleLeft() noexcept;

    TrelRuleLocks();

private:
    bool fReleasing = false;
    // rules freed since the listings were last purged
    int fLeft = 0;
};

// Checks rules for consistency: owner present, every adjacent object present
// and owned by the rule's owner, the required number of objects.
class TrelRuleCheckRule : public TwObjectRule
{
public:
    TrelRuleCheckRule();
    void Apply(TwObject* object) override;
    bool AppliesTo(const TwObject* object) const override;
    // Reports the last failure through the property.
    static bool Check(TwObject* object, TutlTraceLogProperty& property);
};

constexpr uint32_t kRelRuleDataTag = 0x10000001;
constexpr uint32_t kRelRuleRefTag = 0x10000000;
constexpr uint32_t kRelRuleRefKind = 0x20000014;

// The widest joint or mitre gap a plan file is taken to hold, either way, in
// metres. Gaps shorten or lengthen the walls they join; the option pages offer
// 0 to 100 mm, and a planner sets joints in millimetres, so anything beyond a
// metre is damage that would turn a wall inside out or stretch it for
// kilometres.
constexpr double RuleGapLimit = 1.0;

// Whether a gap read from a file is a number within RuleGapLimit.
inline bool IsSaneGap(double gap) noexcept
{
    return IsStoredLengthWithin(gap, RuleGapLimit);
}

class TrelRuleReader : public TwElementReader
{
    SY_CLASS(TrelRuleReader, TwElementReader)
public:
    TrelRuleReader();
    using TwElementReader::TwElementReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TrelRuleWriter : public TwElementWriter
{
    SY_CLASS(TrelRuleWriter, TwElementWriter)
public:
    TrelRuleWriter();
    using TwElementWriter::TwElementWriter;
    void Write(TObject* object) override;
};

} // namespace sy
