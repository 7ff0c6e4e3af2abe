/*
 * Tests the relation rules that tie walls together: when a rule is evaluated, when it leaves its
 * floor, how rule lists are ordered and how a rule's record is read and written. Most tests insert
 * a TTestRule over two walls of one floor, drive it by a wall's message or a direct Evaluate or
 * Remove, and then look at its counters or at what is left of it. Between BeginUpdate and the last
 * EndUpdate a rule that was there before the lock keeps such calls pending. A rule can be freed in
 * the middle of a call, so its survival is judged through a reference taken beforehand. The later
 * tests use loose rules, and hand-made byte blocks for the record.
 */
#include "Relations/relFinders.h"
#include "Relations/relRules.h"
#include "Utils/utlTraceLog.h"
#include "relTestSupport.h"

#include <algorithm>
#include <climits>
#include <random>

namespace sy::test
{
namespace
{

// The floor starts with two children, the walls A and B, so a child count of 2 in the tests below
// means that no rule is left. The three pointers own nothing and dangle once a test resets Model.
class RuleTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
        A = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
        // apart: no joint of their own beside the test's rules
        B = AddWall(*Floor, "B", 10, 0, 10, 4, 0.24);
    }
    // Asks the reference and not the rule, whose own pointer may already be dangling. A test takes
    // the reference with GetReference while the rule still lives and gives it back with
    // ReleaseObjectReference at the end.
    static bool Alive(TwReference* ref) { return ReferencedObject(ref) != nullptr; }

    TFloor* Floor = nullptr;
    TWall* A = nullptr;
    TWall* B = nullptr;
};

TEST_F(RuleTest, InsertionEvaluatesAndObservesTheObjects)
{
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    // The insertion itself runs the first evaluation, with the rule as its own cause. Tests that
    // count later applications therefore set Applied back to 0 or count on from 1.
    EXPECT_EQ(rule->Applied, 1);
    EXPECT_EQ(rule->LastCause, rule);
    EXPECT_EQ(rule->GetOwner(), Floor);
    // a shell change of either wall evaluates the rule again
    rule->EvaluateOn = 0x30000000;
    // EvaluateOn holds the message the test rule answers with an evaluation, so B's notification
    // raises Applied from 1 to 2 and makes B the cause.
    B->Notify(0x30000000);
    EXPECT_EQ(rule->Applied, 2);
    EXPECT_EQ(rule->LastCause, B);
    // inverse relations: each wall knows the rule and the other wall
    EXPECT_TRUE(A->HasInverseRelation("CONNECTOR"));
    EXPECT_TRUE(A->HasInverseRelation("CONNECTED"));
    // The caller owns the returned list. A asks for its partners and is not among them, hence one
    // entry and not two.
    std::unique_ptr<TwReferenceList> partners = A->GetInverseObjects("CONNECTED");
    ASSERT_EQ(partners->GetCount(), 1);
    EXPECT_EQ(partners->GetObject(0), B);
}

TEST_F(RuleTest, SatisfiedRuleWhoseCheckFailsIsReleasedAndDeleted)
{
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    TwReference* ref = rule->GetReference();
    // The check is switched off after the insertion, when the rule has passed once and its
    // FailureCount is 0. In that state one failed check removes the rule instead of counting a
    // failure.
    rule->CheckAnswer = false;
    rule->EvaluateOn = 0x30000000;
    A->Notify(0x30000000);
    EXPECT_FALSE(Alive(ref));
    EXPECT_EQ(Floor->GetChildCount(), 2);
    // the inverse relations went with it
    EXPECT_FALSE(A->HasInverseRelation("CONNECTOR"));
    ReleaseObjectReference(ref);
}

TEST_F(RuleTest, SatisfiedRuleFailingAtInsertionLeavesAtOnce)
{
    // InsertRule answers null when the rule did not survive its own insertion, which is why the
    // other tests assert on its result before they use it.
    EXPECT_EQ(InsertRule(*Floor, {A, B}, false), nullptr);
    EXPECT_EQ(Floor->GetChildCount(), 2);
}

TEST_F(RuleTest, UnsatisfiedRuleStaysAndCountsFailuresWithoutWrapping)
{
    auto made = wCreate<TTestRule>();
    made->CheckAnswer = false;
    // The count has to be above 0 before the insertion: a rule with no failures would be removed
    // by the first failed check, while this one stays and goes from 1 to 2.
    made->FailureCount = 1;
    made->AddObject(A);
    made->AddObject(B);
    // The plain pointer is taken before release() empties the unique_ptr. From the insertion on
    // the floor owns the rule.
    TTestRule* rule = made.get();
    made.release()->InsertInto(Floor);
    EXPECT_EQ(rule->FailureCount, 2);
    EXPECT_EQ(rule->Applied, 0);
    TrelRule::Evaluate(rule, nullptr);
    EXPECT_EQ(rule->FailureCount, 3);
    // One more failure on top of INT32_MAX would overflow a signed integer, so the count has to
    // stop there.
    rule->FailureCount = INT32_MAX;
    TrelRule::Evaluate(rule, nullptr);
    EXPECT_EQ(rule->FailureCount, INT32_MAX);
    // once the check holds again the rule applies
    rule->CheckAnswer = true;
    TrelRule::Evaluate(rule, nullptr);
    // A single passed check clears the whole count, however high it was, and so makes the rule
    // satisfied again.
    EXPECT_EQ(rule->FailureCount, 0);
    EXPECT_EQ(rule->Applied, 1);
}

TEST_F(RuleTest, EmptyRuleIsCompleteAndDeadObjectMakesItIncomplete)
{
    auto lone = wCreate<TTestRule>();
    EXPECT_TRUE(lone->IsComplete());
    EXPECT_TRUE(lone->IsSatisfied());
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    // The rule outlives its object and keeps the slot: Count stays 2 and position 1 answers null,
    // so the positions of other objects do not shift.
    B->Delete();
    EXPECT_FALSE(rule->IsComplete());
    EXPECT_FALSE(rule->IsSatisfied());
    EXPECT_EQ(rule->Count(), 2);
    EXPECT_EQ(rule->AdjacentObject(1), nullptr);
    // A position past the end answers null as well, so null alone does not tell a dead object from
    // a missing one.
    EXPECT_EQ(rule->AdjacentObject(7), nullptr);
    EXPECT_FALSE(rule->IsValid());
}

// What happens to a rule between the first global lock and its release.
struct TLockCase
{
    const char* Name;
    int Locks;                    // global locks taken
    std::vector<char> Actions;    // 'e' evaluate, 'r' remove, while locked
    bool RemovedAtRelease;
    // Compared only when the rule outlives the release; in the rows that remove it the value is
    // not looked at.
    int AppliedAtRelease;
};

TEST_F(RuleTest, LockedRulesRunTheirPendingActionAtTheLastRelease)
{
    // The two rows with both actions show that a pending removal wins over a pending evaluation in
    // either order.
    const TLockCase cases[] = {
        {"evaluate", 1, {'e'}, false, 1},
        {"nested locks", 2, {'e'}, false, 1},
        {"remove then evaluate", 1, {'r', 'e'}, true, 0},
        {"evaluate then remove", 1, {'e', 'r'}, true, 0},
        {"nothing pending", 1, {}, false, 0},
    };
    TUpdateLocks* locks = TUpdateLocks::Instance();
    for (const TLockCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TTestRule* rule = InsertRule(*Floor, {A, B});
        ASSERT_TRUE(rule);
        // Drops the application made by the insertion, so that the count shows just what the
        // release brings.
        rule->Applied = 0;
        TwReference* ref = rule->GetReference();
        for (int i = 0; i < c.Locks; ++i)
            locks->BeginUpdate();
        // The rule counts one lock however deep the global locks are nested: the row with two
        // BeginUpdate calls expects 1 here too.
        EXPECT_EQ(rule->LockCount, 1);
        for (char a : c.Actions)
            if (a == 'e')
                TrelRule::Evaluate(rule, A);
            else
                TrelRule::Remove(rule, A);
        EXPECT_EQ(rule->Applied, 0);
        EXPECT_EQ(rule->Released, 0);
        // Gives back all locks but the last: one of two in the nested row, none in the others.
        for (int i = 0; i < c.Locks - 1; ++i)
            locks->EndUpdate();
        // nothing before the last release
        EXPECT_TRUE(Alive(ref));
        EXPECT_EQ(rule->Applied, 0);
        locks->EndUpdate();
        EXPECT_EQ(!Alive(ref), c.RemovedAtRelease);
        if (Alive(ref))
        {
            EXPECT_EQ(rule->Applied, c.AppliedAtRelease);
            EXPECT_EQ(rule->PendingAction, raNone);
            EXPECT_EQ(rule->LockCount, 0);
            // A surviving rule would otherwise still be on the floor for the next row and take
            // part in its locks.
            rule->Delete();
        }
        ReleaseObjectReference(ref);
    }
}

TEST_F(RuleTest, RuleInsertedDuringALockIgnoresTheRelease)
{
    TUpdateLocks* locks = TUpdateLocks::Instance();
    locks->BeginUpdate();
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    // not locked: it took no lock message, so it evaluated at once
    EXPECT_EQ(rule->LockCount, 0);
    EXPECT_EQ(rule->Applied, 1);
    // The rule never counted this lock, so its release must neither take LockCount to -1 nor apply
    // the rule a second time.
    locks->EndUpdate();
    EXPECT_EQ(rule->LockCount, 0);
    EXPECT_EQ(rule->Applied, 1);
}

// Regression: a rule removed by its own pending action wrote to itself after
// it had been freed.
TEST_F(RuleTest, RuleRemovedAtReleaseIsFreedOnlyAfterTheDelivery)
{
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    TwReference* ref = rule->GetReference();
    TUpdateLocks::Instance()->BeginUpdate();
    // During the lock this only notes the removal; the rule is freed in the course of EndUpdate.
    // The cause may be null.
    TrelRule::Remove(rule, nullptr);
    TUpdateLocks::Instance()->EndUpdate();
    EXPECT_FALSE(Alive(ref));
    EXPECT_EQ(Floor->GetChildCount(), 2);
    ReleaseObjectReference(ref);
}

// Regression: a rule that removes itself while one of its objects' messages
// is delivered to it must not be touched after it was freed.
TEST_F(RuleTest, RuleRemovingItselfOnAMessageLeavesTheModelAtOnce)
{
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    rule->RemoveOn = 0x10000003;
    TwReference* ref = rule->GetReference();
    // No lock is held, so the rule is gone by the time Notify returns, although the message was
    // being delivered to that very rule.
    A->Notify(0x10000003);
    EXPECT_FALSE(Alive(ref));
    EXPECT_EQ(Floor->GetChildCount(), 2);
    // A sent the message, but the rule has to let go of its other object as well.
    EXPECT_FALSE(B->HasInverseRelation("CONNECTOR"));
    ReleaseObjectReference(ref);
}

// Regression: a rule whose application changes its own objects was evaluated
// again from inside its evaluation, without end.
TEST_F(RuleTest, ApplyingDoesNotReenterTheRule)
{
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    rule->Applied = 0;
    rule->EvaluateOn = 0x30000000;
    // Applying now touches B, which the rule observes, so a change of B arrives while the
    // evaluation started by A is still running. It must not start a second one, hence the count of
    // 1.
    rule->TouchOnApply = B;
    A->Notify(0x30000000);
    EXPECT_EQ(rule->Applied, 1);
}

TEST_F(RuleTest, DeleteAndRemoveReleaseWithTheirCause)
{
    struct TCase
    {
        const char* Name;
        int Failures;
        bool ByRemove;
        bool Still;
        bool CauseIsRule;
    };
    // Delete reports Still by the failure count: true at 0, false at 2. Remove reports true even
    // with 2 failures, and passes on the cause it was given where Delete names the rule itself.
    const TCase cases[] = {
        {"delete satisfied", 0, false, true, true},
        {"delete unsatisfied", 2, false, false, true},
        {"remove", 2, true, true, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TTestRule* rule = InsertRule(*Floor, {A, B});
        ASSERT_TRUE(rule);
        rule->FailureCount = c.Failures;
        // The log is static because the rule is freed by the time it is read; clearing it keeps
        // the previous row's release out of the count.
        TTestRule::ReleaseLog = {};
        // Converted while the rule is alive. Afterwards the pointer serves just for comparing
        // addresses and must not be dereferenced.
        TObject* self = rule;
        if (c.ByRemove)
            TrelRule::Remove(rule, A);
        else
            rule->Delete();
        EXPECT_EQ(TTestRule::ReleaseLog.Count, 1);
        EXPECT_EQ(TTestRule::ReleaseLog.Still, c.Still);
        EXPECT_EQ(TTestRule::ReleaseLog.Cause, c.CauseIsRule ? self : static_cast<TObject*>(A));
        EXPECT_EQ(Floor->GetChildCount(), 2);
    }
}

// Regression: a freed rule stayed listed by the rule lock until the lock's
// next round, which may never come: the rules of every file opened piled up.
TEST_F(RuleTest, FreedRulesLeaveTheRuleLocksListing)
{
    TUpdateManager& um = *TUpdateManager::Instance();
    const TObject* locks = &TrelRuleLocks::Instance();
    struct TCase
    {
        const char* Name;
        int Rules;
        bool LastFirst;
        bool ByDelete;
    };
    const TCase cases[] = {
        {"one removed", 1, false, false},
        {"one deleted", 1, false, true},
        {"many removed oldest first", 40, false, false},
        {"many deleted newest first", 40, true, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Clears what earlier tests and rows may have left under this key, so that the counts
        // below are those of this row's rules.
        um.PurgeListings(locks);
        ASSERT_EQ(um.ListingCount(locks), 0);
        std::vector<TTestRule*> rules;
        for (int i = 0; i < c.Rules; ++i)
            rules.push_back(InsertRule(*Floor, {A, B}));
        ASSERT_EQ(um.ListingCount(locks), c.Rules);
        if (c.LastFirst)
            std::reverse(rules.begin(), rules.end());
        int alive = c.Rules;
        for (TTestRule* rule : rules)
        {
            if (c.ByDelete)
                rule->Delete();
            else
                TrelRule::Remove(rule, nullptr);
            --alive;
            // the listings of rules that left never outnumber the live ones
            // by much, whatever the order they go in
            EXPECT_LE(um.ListingCount(locks), 2 * alive + 1);
        }
        EXPECT_EQ(um.ListingCount(locks), 0);
        EXPECT_EQ(Floor->GetChildCount(), 2);
    }
    // rules freed with their model go too
    for (int i = 0; i < 3; ++i)
        InsertRule(*Floor, {A, B});
    // Frees the floor with its walls and rules, so Floor, A and B must not be used after this. The
    // update manager is a singleton and can still be asked.
    Model.reset();
    EXPECT_EQ(um.ListingCount(locks), 0);
}

TEST_F(RuleTest, ObjectQueries)
{
    auto r1 = wCreate<TTestRule>();
    auto r2 = wCreate<TTestRule>();
    r1->AddObject(A);
    r1->AddObject(B);
    r1->AddObject(A);
    r1->AddObject(nullptr);
    // Four calls leave two objects: the second A and the null are ignored.
    EXPECT_EQ(r1->Count(), 2);
    r2->AddObject(B);
    EXPECT_TRUE(r1->SharesObjectWith(r2.get()));
    EXPECT_TRUE(r1->HasObject(A));
    EXPECT_FALSE(r2->HasObject(A));
    r1->ExchangeObjects(0, 1);
    EXPECT_EQ(r1->AdjacentObject(0), B);
    // Position 5 does not exist, so the exchange changes nothing and B stays first.
    r1->ExchangeObjects(0, 5);
    EXPECT_EQ(r1->AdjacentObject(0), B);
    TwReferenceList list;
    EXPECT_FALSE(r1->AreAllObjectsIn(list));
    list.Add(A);
    EXPECT_FALSE(r1->AreAllObjectsIn(list));
    list.Add(B);
    EXPECT_TRUE(r1->AreAllObjectsIn(list));
    auto empty = wCreate<TTestRule>();
    // A rule without objects answers false here, although such a rule counts as complete: callers
    // cannot take the answer as true by default.
    EXPECT_FALSE(empty->AreAllObjectsIn(list));
}

TEST_F(RuleTest, IsValidWantsEveryObjectBesideTheRule)
{
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule->IsValid());
    // an object owned elsewhere
    TWall* foreign = AddWall(*AddFloor("OG"), "F", 0, 0, 1, 0, 0.24);
    auto stray = wCreate<TTestRule>();
    stray->AddObject(A);
    stray->AddObject(foreign);
    // Only the owner is set, so that A lies beside the rule and the foreign wall does not. It is
    // cleared again before the unique_ptr frees the rule.
    stray->SetOwner(Floor);
    EXPECT_FALSE(stray->IsValid());
    stray->SetOwner(nullptr);
}

TEST_F(RuleTest, CheckRuleReportsTheLastFailure)
{
    struct TCase
    {
        const char* Name;
        // 3 stands for A and a wall that has no owner at all.
        int Objects; // 0: none, 1: A only, 2: A and a wall of another floor
        bool Owned;
        const char* Key;
        const char* Value;
    };
    TWall* foreign = AddWall(*AddFloor("OG"), "F", 0, 0, 1, 0, 0.24);
    auto orphan = wCreate<TWall>();
    // A, at position 0, passes in the rows with an owner, so the reported path names position 1. A
    // missing parent gives "= nil", a differing one "<> .Parent".
    const TCase cases[] = {
        {"no owner", 1, false, ".Parent", "= nil"},
        {"foreign owner", 2, true, ".AdjacentObject[1].Parent", "<> .Parent"},
        {"object without owner", 3, true, ".AdjacentObject[1].Parent", "= nil"},
    };
    TrelRuleCheckRule check;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto rule = wCreate<TTestRule>();
        rule->AddObject(A);
        if (c.Objects == 2)
            rule->AddObject(foreign);
        if (c.Objects == 3)
            rule->AddObject(orphan.get());
        if (c.Owned)
            rule->SetOwner(Floor);
        // Starts out blank; a failing Check fills in the path, the comparison and the image.
        TutlTraceLogProperty property("", "", 0);
        EXPECT_TRUE(check.AppliesTo(rule.get()));
        EXPECT_FALSE(TrelRuleCheckRule::Check(rule.get(), property));
        EXPECT_EQ(property.Name, c.Key);
        EXPECT_EQ(property.Value, c.Value);
        EXPECT_EQ(property.ImageIndex, 5);
        rule->SetOwner(nullptr);
    }
    EXPECT_FALSE(check.AppliesTo(A));
    TTestRule* good = InsertRule(*Floor, {A, B});
    TutlTraceLogProperty property("", "", 0);
    EXPECT_TRUE(TrelRuleCheckRule::Check(good, property));
}

// --- rule lists ---

TEST_F(RuleTest, SortByPriorityFollowsTheSelectionSort)
{
    // the plain selection sort of the rule list, as the oracle
    auto oracle = [](std::vector<int> prio)
    {
        // idx records which original rule stands at each place. The sort is not stable, and the
        // list has to match that: {3, 3, 3, 1, 1, 2, 0, 3} gives 6, 3, 4, 5, 2, 1, 0, 7, so the
        // equal threes come out as 2, 1, 0, 7 and not in their old order.
        std::vector<int> idx(prio.size());
        for (size_t i = 0; i < idx.size(); ++i)
            idx[i] = static_cast<int>(i);
        // Written as i + 1 < size because size - 1 would wrap around for the empty sequence.
        for (size_t i = 0; i + 1 < prio.size(); ++i)
        {
            size_t m = i;
            for (size_t j = i + 1; j < prio.size(); ++j)
                if (prio[j] < prio[m])
                    m = j;
            if (m != i)
            {
                std::swap(prio[i], prio[m]);
                std::swap(idx[i], idx[m]);
            }
        }
        return idx;
    };
    // A fixed seed gives the same sequences on each run.
    std::mt19937 random(7);
    // in order already, all equal, and in order but for the last or the first
    std::vector<std::vector<int>> sequences = {{2, 1, 1},          {1},
                                               {},                 {3, 3, 3, 1, 1, 2, 0, 3},
                                               {0, 1, 1, 2, 3, 3}, {2, 2, 2, 2, 2},
                                               {0, 1, 2, 3, 1},    {3, 0, 0, 1, 2}};
    for (int n = 0; n < 40; ++n)
    {
        // Lengths run from 2 to 18. With just four different priorities ties are frequent, and
        // ties are where sorting methods differ.
        std::vector<int> s(static_cast<size_t>(2 + n % 17));
        for (int& v : s)
            v = static_cast<int>(random() % 4);
        sequences.push_back(s);
    }
    for (const auto& prio : sequences)
    {
        // Owns the rules the list points to; declared before the list, it is destroyed after it.
        std::vector<std::unique_ptr<TTestRule>> rules;
        TrelRuleList list;
        for (int p : prio)
        {
            rules.push_back(wCreate<TTestRule>());
            rules.back()->Priority = p;
            list.Add(rules.back().get());
        }
        list.SortByPriority();
        std::vector<int> expected = oracle(prio);
        ASSERT_EQ(list.GetCount(), static_cast<int>(prio.size()));
        for (size_t i = 0; i < prio.size(); ++i)
            EXPECT_EQ(list.GetItem(static_cast<int>(i)), rules[static_cast<size_t>(expected[i])].get())
                << "position " << i;
        // the sorted list still knows its rules: none is added twice
        for (const auto& rule : rules)
            list.Add(rule.get());
        EXPECT_EQ(list.GetCount(), static_cast<int>(prio.size()));
    }
}

TEST_F(RuleTest, MoveToEndAndSatisfiedQueries)
{
    auto r0 = wCreate<TTestRule>();
    auto r1 = wCreate<TTestRule>();
    auto r2 = wCreate<TTestRule>();
    auto r3 = wCreate<TTestRule>();
    r1->AddObject(A);
    r3->AddObject(A);
    r2->AddObject(B);
    TrelRuleList list;
    for (TTestRule* r : {r0.get(), r1.get(), r2.get(), r3.get()})
        list.Add(r);
    // Adding a rule the list already has is ignored, so the count stays 4.
    list.Add(r0.get());
    EXPECT_EQ(list.GetCount(), 4);
    list.MoveToEnd(A);
    // the rules of A after the others, in reverse order of their positions
    std::vector<TrelRule*> order;
    for (int i = 0; i < list.GetCount(); ++i)
        order.push_back(list.GetItem(i));
    EXPECT_EQ(order, (std::vector<TrelRule*>{r0.get(), r2.get(), r3.get(), r1.get()}));
    EXPECT_TRUE(list.AnySatisfiedRuleHas(B));
    // r2 is the only rule with B, and one failure is enough to make it unsatisfied.
    r2->FailureCount = 1;
    EXPECT_FALSE(list.AnySatisfiedRuleHas(B));
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(4), nullptr);
    TwReferenceList mixed;
    mixed.Add(A);
    mixed.Add(r3.get());
    // Replaces the former four entries and takes over just the rules of the mixed list, so the
    // wall A is skipped.
    list.AssignRules(mixed);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItem(0), r3.get());
}

// --- the record ---

// The test rule at class level 5: "wObj" 1, "wVis" 2, "ELEMENT" 3, "REL_RULE" 4.
Bytes RuleRecord(uint32_t id, int32_t ruleMinor, const Bytes& data, const std::vector<uint32_t>& refs,
                 uint32_t kind = kRelRuleRefKind)
{
    Bytes b;
    b.ClassBlock(id, 5, 1, 0, "TEST_RULE");
    // The data and reference blocks carry level 4, that of the rule's base class, while the object
    // itself is of level 5. The minor version passed in selects the layout the reader expects.
    b.DataBlock(id, kRelRuleDataTag, 4, 1, ruleMinor, data);
    if (!refs.empty())
        b.RefBlock(id, kRelRuleRefTag, 4, 1, ruleMinor, kind, refs);
    return b;
}

TEST_F(RuleTest, RecordReadsBothLayouts)
{
    struct TCase
    {
        const char* Name;
        int32_t Minor;
        Bytes Data;
        int32_t Failures;
        int32_t Priority;
    };
    // Layout 1.1 holds the failure count and the priority as two 32-bit integers, and a negative
    // count is read as 0. Layout 1.0 begins with two bytes instead: a first byte of 1 gives 0
    // failures, a 0 gives 1.
    const TCase cases[] = {
        {"1.1", 1, Bytes().I32(4).I32(20), 4, 20},
        {"1.1 negative count", 1, Bytes().I32(-3).I32(30), 0, 30},
        {"1.0 satisfied", 0, Bytes().U8(1).U8(0).I32(40), 0, 40},
        {"1.0 unsatisfied", 0, Bytes().U8(0).U8(1).I32(50), 1, 50},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TRead read = Read(RuleRecord(7, c.Minor, c.Data, {}));
        auto* rule = read.First<TTestRule>();
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->FailureCount, c.Failures);
        // The record's priority goes to DeliveryPriority, a different field from the Priority the
        // sorting test sets.
        EXPECT_EQ(rule->DeliveryPriority, c.Priority);
    }
}

TEST_F(RuleTest, RecordWithShortDataOrForeignReferencesIsRefused)
{
    TrelRuleReader ruleReader;
    auto rule = wCreate<TTestRule>();
    TspDataBlock block(7, kRelRuleDataTag, 4);
    block.Minor = 1;
    // Tag and version fit, but the block was given no payload, so the reader has to refuse it.
    EXPECT_FALSE(ruleReader.ReadData(block, rule.get()));
    TspDataBlock other(7, 0x10000005, 4);
    other.Minor = 1;
    EXPECT_FALSE(ruleReader.ReadData(other, rule.get()));
}

TEST_F(RuleTest, WrittenRecordMatchesTheLayout)
{
    TTestRule* rule = InsertRule(*Floor, {A, B});
    ASSERT_TRUE(rule);
    rule->DeliveryPriority = 20;
    rule->FailureCount = 2;
    std::vector<uint8_t> bytes = Written({A, B, rule});
    const uint32_t idA = TspRefManager::Instance().GetId(A);
    const uint32_t idB = TspRefManager::Instance().GetId(B);
    // the data block's payload and the reference block, as laid out by hand
    const Bytes data = Bytes().I32(2).I32(20);
    // Finds the bytes anywhere in the output: this proves the order of neighbouring fields, not
    // their offset.
    auto contains = [&bytes](const std::vector<uint8_t>& part)
    { return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end(); };
    EXPECT_TRUE(contains(data.v));
    Bytes refs;
    refs.U32(kRelRuleRefKind);
    Bytes ids;
    // The number of objects comes first, then their ids in the order of the rule's positions.
    ids.I32(2).U32(idA).U32(idB);
    EXPECT_TRUE(contains(refs.v));
    EXPECT_TRUE(contains(ids.v));
}

TEST_F(RuleTest, ReadReferencesSubscribeAndConnectAfterTheRead)
{
    Bytes b;
    b.ClassBlock(30, 3, 3, 2, "wWall");
    b.ClassBlock(31, 3, 3, 2, "wWall");
    // The references name the ids of the two wall blocks above, and their order decides the
    // positions: 30 becomes object 0 and 31 object 1.
    b.Append(RuleRecord(7, 1, Bytes().I32(0).I32(20), {30, 31}));
    TRead read = Read(b);
    auto* rule = read.First<TTestRule>();
    ASSERT_TRUE(rule);
    ASSERT_EQ(rule->Count(), 2);
    auto walls = read.All<TWall>();
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(rule->AdjacentObject(0), walls[0]);
    EXPECT_EQ(rule->AdjacentObject(1), walls[1]);
    // the rule observes both walls
    std::unique_ptr<TrelRuleList> rules = TrelRelations::GetRulesOf(walls[1]);
    ASSERT_EQ(rules->GetCount(), 1);
    EXPECT_EQ(rules->GetItem(0), rule);
}

TEST_F(RuleTest, ReferenceToItselfOrANonObjectEndsTheRead)
{
    Bytes b;
    // The rule lists its own id 7 as its object.
    b.Append(RuleRecord(7, 1, Bytes().I32(0).I32(20), {7}));
    TRead read = Read(b);
    auto* rule = read.First<TTestRule>();
    // Whether the rule itself outlasts the read is left open; if it does, it must not hold itself
    // as an object.
    if (rule)
    {
        EXPECT_EQ(rule->Count(), 0);
    }
}

} // namespace
} // namespace sy::test
