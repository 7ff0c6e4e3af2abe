/*
 * Tests the undo history layer by layer: the command stack with its undo and redo stacks, the
 * transactions in them, and the generations of linked steps that record insertions, moves and
 * deletions. In these tests brackets on the command stack only count, so histories are filled by
 * pushing ready transactions directly. Steps refer to live objects, and much of what is checked is
 * how each layer shrinks when such an object disappears or when a limit from the settings changes.
 * Tests that attach a model release it at the end, after the objects they pushed are no longer
 * needed.
 */
#include "CmdStacks/cmdStacks.h"
#include "Framework/UpdateManager.h"
#include "Options/optEntries.h"
#include "Persistence/spRefManager.h"
#include "Utils/utlAssert.h"
#include "cmdTestSupport.h"

#include <gmock/gmock.h>

using namespace sy;
using namespace sy::test;
using ::testing::HasSubstr;

namespace
{
// Writes the value straight into the entry and tells nobody, so a test has to call NotifyClients
// before the stacks see it. The name must belong to an existing integer entry, because the cast is
// unchecked.
void SetInteger(const std::string& name, int32_t value)
{
    static_cast<ToptIntegerEntry*>(TcmdSettings::Instance().FindEntry(name))->Value = value;
}

// A transaction that recorded the insertion of a live object.
std::unique_ptr<TcmdTransaction> TransactionOn(TwObject* object, const std::string& name = "t")
{
    auto t = std::make_unique<TcmdTransaction>(name);
    // One step on a living object keeps the transaction from being empty. Pruning would otherwise
    // drop it along with everything older.
    t->RecordInsertion(object);
    return t;
}

// Index 0 is the oldest entry, so the names come out in the order of pushing and the last one is
// the newest.
std::vector<std::string> Names(TcmdTransactionStack& stack)
{
    std::vector<std::string> names;
    for (int i = 0; i < stack.Count(); ++i)
        names.push_back(stack.GetItem(i)->Name());
    return names;
}
} // namespace

using CmdStack = CmdFixture;

TEST_F(CmdStack, SettingsDefineTheUndoEntriesWithTheirDefaults)
{
    TcmdSettings& s = TcmdSettings::Instance();
    EXPECT_EQ(s.Path(), "Tools.UndoRedo");
    EXPECT_FALSE(s.GetLimitSize());
    EXPECT_EQ(s.GetInteger("UpperMemBound"), 10);
    // The entry counts in units of 1048576 while the getter returns the product: 10 becomes
    // 10485760.
    EXPECT_EQ(s.GetUpperMemBound(), 10 * 1048576);
    EXPECT_EQ(s.GetUndoSteps(), 100);
    EXPECT_EQ(s.GetRedoSteps(), 100);
    EXPECT_FALSE(s.GetBoolean("MultiUndoRedo"));
    EXPECT_TRUE(s.GetBoolean("UndoParquetry"));
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("UndoRedo"), "Rückgängig/Wiederholen");
}

TEST_F(CmdStack, NestedBracketsOnlyCountAndAnExtraEndFailsTheInvariant)
{
    TcmdStack stack;
    stack.BeginTransaction("a");
    stack.BeginTransaction("b");
    EXPECT_TRUE(stack.IsLocked());
    EXPECT_FALSE(stack.InTransaction()); // recording is off
    // The result tells whether an outer bracket is still open: true when the count falls from 2 to
    // 1, false when it falls to 0.
    EXPECT_TRUE(stack.EndTransaction());
    EXPECT_FALSE(stack.EndTransaction());
    EXPECT_EQ(stack.LockCount(), 0);
    try
    {
        // This End has no Begin. It raises the assertion, and the count checked afterwards is 0
        // and not -1, so the stack stays usable after the failure.
        stack.EndTransaction();
        FAIL() << "an unbalanced end must fail";
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_THAT(e.what(), HasSubstr("TcmdStack.INV: fLockCount >= 0"));
    }
    EXPECT_EQ(stack.LockCount(), 0);
    EXPECT_EQ(stack.UndoStack().Count(), 0);
}

TEST_F(CmdStack, ObjectDeletedInsideABracketIsFreedAtOnce)
{
    TModel& model = AttachedModel();
    TPlainObject* child = AddChild(model);
    // Fetched before the deletion, because the reference outlives its object and is the one thing
    // that may be asked afterwards. It has to be given back with ReleaseObjectReference.
    TwReference* ref = child->GetReference();
    model.BeginTransaction("Löschen");
    child->Delete();
    // The reference is already empty inside the bracket. With recording off no deletion step takes
    // the object over, so nothing delays its end.
    EXPECT_EQ(ReferencedObject(ref), nullptr);
    EXPECT_EQ(model.GetChildCount(), 0);
    EXPECT_FALSE(model.EndTransaction());
    ReleaseObjectReference(ref);
    ReleaseModel();
}

TEST_F(CmdStack, ClearStacksWaitsForTheOutermostBracket)
{
    TcmdStack stack;
    TModel& model = AttachedModel();
    TPlainObject* child = AddChild(model);
    // Both stacks are filled by hand, since a bracket leaves no transaction behind while recording
    // is off.
    stack.UndoStack().Push(TransactionOn(child, "u"));
    stack.RedoStack().Push(TransactionOn(child, "r"));
    stack.BeginTransaction("x");
    stack.ClearStacks();
    EXPECT_EQ(stack.UndoStack().Count(), 1);
    EXPECT_EQ(stack.RedoStack().Count(), 1);
    stack.EndTransaction();
    // The same call that did nothing at lock count 1 empties both stacks at lock count 0.
    stack.ClearStacks();
    EXPECT_EQ(stack.UndoStack().Count(), 0);
    EXPECT_EQ(stack.RedoStack().Count(), 0);
    ReleaseModel();
}

TEST_F(CmdStack, ChangedStepLimitsReachEveryStackOnEachNotification)
{
    TcmdStack stack;
    TModel& model = AttachedModel();
    TPlainObject* child = AddChild(model);
    for (int i = 0; i < 4; ++i)
        stack.UndoStack().Push(TransactionOn(child, std::to_string(i)));
    SetInteger("UndoSteps", 2);
    TcmdSettings::Instance().NotifyClients();
    // The limit drops from the old end: of 0, 1, 2, 3 the entries 2 and 3 remain.
    EXPECT_EQ(stack.UndoStack().Limit(), 2);
    EXPECT_EQ(Names(stack.UndoStack()), (std::vector<std::string>{"2", "3"}));
    // a second notification without another change still reaches the stack
    stack.UndoStack().Push(TransactionOn(child, "4"));
    // Zero is a special case. It empties the stack on notification but is not taken over as the
    // limit, which would make every later Push pointless.
    SetInteger("UndoSteps", 0);
    TcmdSettings::Instance().NotifyClients();
    EXPECT_EQ(stack.UndoStack().Count(), 0);
    EXPECT_EQ(stack.UndoStack().Limit(), 2); // zero clears, the limit stays
    SetInteger("RedoSteps", 5);
    TcmdSettings::Instance().NotifyClients();
    EXPECT_EQ(stack.RedoStack().Limit(), 5);
    ReleaseModel();
}

TEST_F(CmdStack, AFreedStackLeavesTheSettingsClients)
{
    // Counts relative to the state before, since other clients may already be registered with the
    // shared settings.
    const int before = TcmdSettings::Instance().ClientCount();
    {
        TcmdStack stack;
        EXPECT_EQ(TcmdSettings::Instance().ClientCount(), before + 1);
    }
    EXPECT_EQ(TcmdSettings::Instance().ClientCount(), before);
    TcmdSettings::Instance().NotifyClients(); // nothing dangling is reached
}

// A freed stack stayed in the update manager as a subject: each document
// closed left its stack's observer list behind, keyed by a freed address.
TEST_F(CmdStack, AFreedStackLeavesTheUpdateManager)
{
    TUpdateManager& um = *TUpdateManager::Instance();
    // Declared before the stack and outside its scope, so the observer is still alive while the
    // stack's destructor takes itself out of the update manager.
    UpdateManager::TObserver observer;
    const int subjects = um.SubjectCount();
    {
        TcmdStack stack;
        // The subscription is what turns the stack into a subject. Without it the count would stay
        // level even if the destructor did nothing.
        um.Subscribe(&stack, &observer, false);
        ASSERT_EQ(um.GetObservers(&stack).size(), 1u);
    }
    EXPECT_EQ(um.SubjectCount(), subjects);
}

TEST_F(CmdStack, ClearStackTriggerClearsTheDocumentsHistoryAfterATransition)
{
    TModel& model = AttachedModel();
    TPlainObject* child = AddChild(model);
    Document->Stack.UndoStack().Push(TransactionOn(child));
    TGenericTransition transition("2", child, 1, 46000, "");
    TcmdClearStackTrigger trigger;
    EXPECT_EQ(trigger.Phase(), 1);
    EXPECT_EQ(trigger.Priority(), 1);
    EXPECT_TRUE(trigger.Matches(transition, child));
    // Goes through the shared trigger list and not through the local trigger, so it also proves
    // that RegisterCmdStacks, called in SetUp, has entered one there.
    TModelTransitionTriggers::Instance().Fire(transition, child); // registered at start
    EXPECT_EQ(Document->Stack.UndoStack().Count(), 0);

    // objects outside a document and other objects do not match
    auto loose = wCreate<TPlainObject>();
    EXPECT_FALSE(trigger.Matches(transition, loose.get()));
    EXPECT_FALSE(trigger.Matches(transition, &transition));
    EXPECT_FALSE(trigger.Matches(transition, nullptr));
    ReleaseModel();
}

// Needs no fixture, because the function works on a plain vector of flags in which index 0 is the
// newest entry.
TEST(CmdStackList, AClickSelectsTheRunFromTheNewestEntryDownToIt)
{
    struct Case
    {
        int Count;
        int Index;
        std::vector<bool> Expected;
    };
    const Case cases[] = {
        {5, 2, {true, true, true, false, false}},
        {3, 0, {true, false, false}},
        {3, 2, {true, true, true}},
        {3, 3, {false, true, false}}, // outside: unchanged
        {3, -1, {false, true, false}},
    };
    for (const Case& c : cases)
    {
        std::vector<bool> selected(static_cast<size_t>(c.Count), false);
        // Preselects the middle entry so that an ignored click can be told from one that clears.
        // It also shows that entries past the clicked one are reset: index 0 turns false, true,
        // false into true, false, false.
        if (c.Count == 3)
            selected[1] = true;
        cmdStackListClick(selected, c.Index);
        EXPECT_EQ(selected, c.Expected) << "count " << c.Count << " index " << c.Index;
    }
}

// --- transaction stacks

TEST_F(CmdStack, TransactionStackKeepsTheNewestWithinItsLimit)
{
    TModel& model = AttachedModel();
    TPlainObject* child = AddChild(model);
    TcmdTransactionStack stack(3);
    for (int i = 0; i < 5; ++i)
        stack.Push(TransactionOn(child, std::to_string(i)));
    EXPECT_EQ(Names(stack), (std::vector<std::string>{"2", "3", "4"}));

    TcmdTransactionStack five(100);
    for (int i = 0; i < 5; ++i)
        five.Push(TransactionOn(child, std::to_string(i)));
    // Raising the limit drops nothing. Lowering it to 2 afterwards cuts at once, without waiting
    // for the next Push.
    five.SetLimit(200);
    EXPECT_EQ(five.Count(), 5);
    five.SetLimit(2);
    EXPECT_EQ(Names(five), (std::vector<std::string>{"3", "4"}));

    // A limit of 0 is allowed when the stack is constructed. Push still takes the transaction over
    // and discards it right away.
    TcmdTransactionStack none(0);
    none.Push(TransactionOn(child));
    EXPECT_EQ(none.Count(), 0);
    ReleaseModel();
}

TEST_F(CmdStack, PruningDropsTheFirstEmptyTransactionAndAllOlderOnes)
{
    TModel& model = AttachedModel();
    TPlainObject* a = AddChild(model);
    TPlainObject* gone = AddChild(model);
    TcmdTransactionStack stack(10);
    stack.Push(TransactionOn(a, "oldest"));
    stack.Push(TransactionOn(gone, "middle"));
    stack.Push(TransactionOn(a, "newest"));
    gone->Delete(); // the middle transaction now refers to nothing alive
    // The search runs from the newest entry down and meets the emptied middle one first. The
    // oldest goes too although its object lives, because undo could reach it only by passing over
    // the gap.
    stack.Prune();
    EXPECT_EQ(Names(stack), (std::vector<std::string>{"newest"}));
    ReleaseModel();
}

TEST_F(CmdStack, TrimmingBelowTheNewestTransactionsSizeEmptiesTheStack)
{
    TModel& model = AttachedModel();
    TPlainObject* a = AddChild(model);
    TcmdTransactionStack stack(10);
    stack.Push(TransactionOn(a, "1"));
    stack.Push(TransactionOn(a, "2"));
    // Index 1 is the newer of two transactions built alike, so its size serves as the unit for
    // both limits below.
    const size_t one = stack.GetItem(1)->GetMemorySize();
    stack.TrimToSize(one + 1); // the newest fits, the sum with the older does not
    EXPECT_EQ(Names(stack), (std::vector<std::string>{"2"}));
    // One byte too few for the newest transaction alone. It gets no exception for being the
    // latest, so the stack ends up empty.
    stack.TrimToSize(one - 1);
    EXPECT_EQ(stack.Count(), 0);
    ReleaseModel();
}

// --- generations

TEST_F(CmdStack, InsertedThenMovedObjectLeavesOnlyTheMigrationStep)
{
    TModel& model = AttachedModel();
    TPlainObject* a = AddChild(model);
    TPlainObject* b = AddChild(model);
    TcmdGeneration g;
    g.BeginRecording();
    g.RecordInsertion(a);
    g.RecordInsertion(b);
    // Called while the object still hangs on its old owner, because the step has to note that
    // owner for the way back.
    g.BeginMigration(a);
    g.RecordInsertion(a); // the insertion that belongs to the move
    g.EndMigration(a);
    g.EndRecording();
    // Four records shrink to two steps. The insertion inside the migration belongs to the move,
    // and the earlier insertion of a gives way to the migration step, so the insertion of b and
    // the move of a remain.
    ASSERT_EQ(g.StepCount(), 2);
    auto* migration = dynamic_cast<TcmdMigrationStep*>(g.Top());
    ASSERT_NE(migration, nullptr);
    EXPECT_EQ(migration->GetSubject(), a);
    EXPECT_EQ(migration->GetOldOwner(), &model);
    // Steps are linked from the newest to the oldest: Top is the last one recorded, and Older
    // leads back from there.
    EXPECT_EQ(g.Top()->Older()->GetSubject(), b);
    EXPECT_TRUE(g.AllValid());
    // outside the recording bracket moves are not recorded
    g.BeginMigration(b);
    EXPECT_EQ(g.StepCount(), 2);
    ReleaseModel();
}

TEST_F(CmdStack, GenerationRecordingBracketMustBalance)
{
    TcmdGeneration g;
    // The failed End must leave the generation as it was, which the check for emptiness confirms.
    EXPECT_THROW(g.EndRecording(), EAssertionFailed);
    EXPECT_TRUE(g.IsEmpty());
}

TEST_F(CmdStack, CompactingDropsStepsOfVanishedObjectsAndClearingPurgesDeletions)
{
    TModel& model = AttachedModel();
    TPlainObject* a = AddChild(model);
    TPlainObject* b = AddChild(model);
    // a deleted object kept by its step (as recording would keep it)
    auto kept = wCreate<TPlainObject>();
    TwObject* keptRaw = kept.get();
    // A deletion step is valid only as long as the owner of its object lives, so the object needs
    // one before it is recorded.
    keptRaw->SetOwner(&model);
    TwReference* keptRef = keptRaw->GetReference();
    TcmdGeneration g;
    g.RecordInsertion(a);
    g.RecordInsertion(b);
    // The step takes ownership of the deleted object here. From now on keptRaw is valid only until
    // the generation is cleared.
    g.RecordDeletion(kept.release());
    b->Delete();
    EXPECT_FALSE(g.AllValid());
    g.Compact();
    // Three steps were recorded and the one for the vanished b is gone. The neighbours on either
    // side of it in the chain survive.
    EXPECT_EQ(g.StepCount(), 2);
    EXPECT_TRUE(g.AllValid());
    EXPECT_GT(g.GetMemorySize(), keptRaw->GetMemorySize()); // the kept object counts
    g.Clear();
    EXPECT_TRUE(g.IsEmpty());
    EXPECT_EQ(ReferencedObject(keptRef), nullptr); // purged: freed for good
    ReleaseObjectReference(keptRef);
    ReleaseModel();
}

TEST_F(CmdStack, MarkingDeletedTagsOnlyTheObjectsOfValidDeletionStepsUntilTheyLeaveTheRegistry)
{
    TModel& model = AttachedModel();
    TPlainObject* inserted = AddChild(model);
    auto kept = wCreate<TPlainObject>();
    TwObject* keptRaw = kept.get();
    keptRaw->SetOwner(&model);
    // a deletion step whose owner is gone is not valid: no tag
    auto orphan = wCreate<TPlainObject>();
    TwObject* orphanRaw = orphan.get();
    TcmdGeneration g;
    g.RecordInsertion(inserted);
    g.RecordDeletion(kept.release());
    g.RecordDeletion(orphan.release());
    TspRefManager& registry = TspRefManager::Instance();
    ASSERT_EQ(registry.GetObjectTag(keptRaw), 0);
    // The call starts at the top, which is the step of the orphan, and works its way down the
    // chain. That is how it reaches the step of keptRaw underneath.
    g.Top()->MarkDeleted();
    EXPECT_EQ(registry.GetObjectTag(keptRaw), kDeletedTag);
    EXPECT_EQ(registry.GetObjectTag(inserted), 0);
    EXPECT_EQ(registry.GetObjectTag(orphanRaw), 0);
    // the tag goes with the entry: a later object under the same id starts untagged
    const TspId id = registry.GetId(keptRaw);
    g.Clear();
    // freed ids are handed out again oldest first: create until it comes back
    auto next = wCreate<TPlainObject>();
    // Each round creates the new object before the assignment frees the previous one, so the id
    // changes from round to round. The bound ends the loop if the id should not come back, and the
    // assertion after it reports that.
    for (int i = 0; i < 1000000 && registry.GetId(next.get()) != id; ++i)
        next = wCreate<TPlainObject>();
    ASSERT_EQ(registry.GetId(next.get()), id);
    EXPECT_EQ(registry.GetObjectTag(next.get()), 0);
    next.reset();
    ReleaseModel();
}

TEST_F(CmdStack, TransactionCompactsToNothingWhenAnObjectOfItsChangesIsGone)
{
    TModel& model = AttachedModel();
    TPlainObject* a = AddChild(model);
    TPlainObject* b = AddChild(model);
    TcmdTransaction t("x");
    EXPECT_TRUE(t.IsEmpty());
    t.RecordChange(a, 1);
    t.RecordChange(b, 1);
    t.Compact();
    EXPECT_EQ(t.Caretakers().Count(), 2);
    b->Delete();
    t.Compact();
    // One missing object empties the whole transaction, including the change to a that is still
    // intact. A generation, by contrast, loses only the step concerned.
    EXPECT_TRUE(t.IsEmpty());
    ReleaseModel();
}

// Regression: copying a stamp assigns to the copy, which reported itself to
// the recorder again and recursed without end.
TEST_F(CmdStack, TransactionCollectsStampCopiesWhileItRecords)
{
    TModel& model = AttachedModel();
    TPlainObject* a = AddChild(model);
    a->GetTimeStamp().SetModified(1000);
    // Read after the stamp was set and before Begin, so it is the revision that the kept copy must
    // carry.
    const int32_t revision = a->GetTimeStamp().Revision();
    TcmdTransaction t("x");
    // Begin also locks the shared stamp recorder, and End has to unlock it and fetch the set. A
    // lock left over would make the singleton go on collecting for whoever uses it next.
    t.Begin();
    a->GetTimeStamp().Touch();
    a->GetTimeStamp().SetModified(2000);
    t.End();
    ASSERT_NE(t.TimeStamps(), nullptr);
    ASSERT_EQ(t.TimeStamps()->Count(), 1);
    EXPECT_EQ(t.TimeStamps()->GetItem(0)->GetObject(), a);
    EXPECT_EQ(t.TimeStamps()->GetItem(0)->Stamp().Revision(), revision); // the state before the edit
    EXPECT_DOUBLE_EQ(t.StartTime(), Clock);
    EXPECT_EQ(TcmdTimeStampTransaction::Instance().LockCount(), 0);
    ReleaseModel();
}
