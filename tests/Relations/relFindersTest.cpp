/*
 * Tests how a rule is found for a pair of objects and how rules already on a floor are queried and
 * purged. The finder tests register probes that write to a shared log, so the order of questions
 * can be checked along with the rule returned. The relation tests place walls on a floor, insert
 * rules between them and set FailureCount to turn a satisfied rule into a failed one. Two plain
 * tests cover the check of a remembered registry id and the table from joint codes to connection
 * kinds.
 */
#include "Model/modShells2D.h"
#include "Persistence/spRefManager.h"
#include "Relations/relFinders.h"
#include "relTestSupport.h"

#include <string>
#include <vector>

namespace sy::test
{
namespace
{

// Records that it was asked (with which order of objects) and answers a rule
// when told to.
class TProbeFinder : public TrelRuleFinder
{
public:
    TProbeFinder(const TClassInfo& first, const TClassInfo& second, int32_t priority, std::string name,
                 bool answers, std::vector<std::string>& log)
        : TrelRuleFinder(first, second, priority), fName(std::move(name)), fAnswers(answers), fLog(log)
    {
    }
    std::unique_ptr<TrelRule> Find(TObject* first, TObject*) override
    {
        // The entry is written before the decision to answer, so a finder that declines shows up
        // in the log too. The suffix tells whether the first object passed is a wall, which
        // reveals an exchange of the two objects.
        fLog.push_back(fName + (dynamic_cast<TWall*>(first) ? ":wall" : ":other"));
        if (!fAnswers)
            return nullptr;
        auto rule = wCreate<TTestRule>();
        // The rule carries the priority its finder was registered with.
        rule->Priority = Priority();
        return rule;
    }

private:
    std::string fName;
    bool fAnswers;
    // Refers to the fixture's log, which all probes of a test share; the sequence across finders
    // can be read from it only because of that.
    std::vector<std::string>& fLog;
};

class FinderTest : public RelationsTest
{
protected:
    TrelRuleFinders Finders;
    std::vector<std::string> Log;
    // The second class is TWall for every probe, so tests vary the first class alone.
    void Add(const TClassInfo& first, int32_t priority, const char* name, bool answers)
    {
        Finders.Register(std::make_unique<TProbeFinder>(first, TWall::StaticClass(), priority, name, answers, Log));
    }
};

TEST_F(FinderTest, LaterFinderOfEqualPriorityIsAskedFirst)
{
    Add(TWall::StaticClass(), 20, "end-wall", false);
    Add(TWall::StaticClass(), 30, "cross-wall", false);
    Add(TWall::StaticClass(), 20, "end-shell", false);
    Add(TWall::StaticClass(), 30, "cross-shell", false);
    auto a = wCreate<TWall>();
    auto b = wCreate<TWall>();
    EXPECT_EQ(Finders.FindRule(a.get(), b.get()), nullptr);
    // the wall list is asked, then (nobody answered) the list of the second
    // object's class, which is the same list again with the objects exchanged
    const std::vector<std::string> once = {"end-shell:wall", "end-wall:wall", "cross-shell:wall",
                                           "cross-wall:wall"};
    // Four finders asked in two passes give eight entries. Within a pass the lower priority number
    // comes first: both finders of 20 before those of 30, and in each group the one added last
    // leads.
    ASSERT_EQ(Log.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(Log.begin(), Log.begin() + 4), once);
    // Finders registered for the same first class share one list.
    EXPECT_EQ(Finders.ListCount(), 1);
}

TEST_F(FinderTest, FirstAnswerWinsAndTheSecondClassIsAskedWithExchangedObjects)
{
    Add(TmodShell2D::StaticClass(), 20, "shell", true);
    Add(TWall::StaticClass(), 20, "wall", false);
    auto wall = wCreate<TWall>();
    auto shell = wCreate<TmodShell2D>();
    std::unique_ptr<TrelRule> rule = Finders.FindRule(wall.get(), shell.get());
    ASSERT_TRUE(rule);
    // The wall's list is asked first and declines, then the shell's list is asked with the shell
    // in first place, hence "other". The wall probe is asked although the second object is no
    // wall, so its registered second class does not keep it from being asked.
    EXPECT_EQ(Log, (std::vector<std::string>{"wall:wall", "shell:other"}));
}

// Has class info of its own, so a lookup by exact class does not find the finders of TWall,
// although a dynamic_cast to TWall succeeds.
class TSubWall : public TWall
{
    SY_CLASS(TSubWall, TWall)
};

TEST_F(FinderTest, ClassesMatchExactly)
{
    Add(TWall::StaticClass(), 20, "wall", true);
    auto sub = wCreate<TSubWall>();
    auto shell = wCreate<TmodShell2D>();
    EXPECT_EQ(Finders.FindRule(sub.get(), shell.get()), nullptr);
    EXPECT_TRUE(Log.empty());
    auto wall = wCreate<TWall>();
    // The subclass still gets a rule here, through the plain wall's list with the objects
    // exchanged. The single log entry shows that no list was asked for the subclass itself.
    EXPECT_NE(Finders.FindRule(sub.get(), wall.get()), nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"wall:wall"}));
    EXPECT_EQ(Finders.FindRule(nullptr, wall.get()), nullptr);
}

TEST_F(FinderTest, FindRulesCollectsOneRulePerPair)
{
    Add(TWall::StaticClass(), 20, "wall", true);
    TFloor* floor = MakeFloor();
    TWall* a = AddWall(*floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*floor, "B", 4, 0, 4, 4, 0.24);
    TWall* far = AddWall(*floor, "C", 20, 20, 24, 20, 0.24);
    TrelDisjointPairs pairs;
    pairs.AddPair(a, b);
    pairs.AddPair(b, a);
    pairs.AddPair(a, far); // boxes apart
    // The order within a pair does not count, so (b, a) repeats (a, b), and the pair with the
    // distant wall is not taken in. An index past the end yields null.
    ASSERT_EQ(pairs.GetCount(), 1);
    EXPECT_TRUE(pairs.Contains(b, a));
    EXPECT_FALSE(pairs.Contains(a, far));
    EXPECT_EQ(pairs.GetItem(1), nullptr);
    TrelNewRules rules = Finders.FindRules(pairs);
    EXPECT_EQ(rules.size(), 1u);
    TmodShellObjectList shells;
    pairs.CollectObjects(shells);
    EXPECT_EQ(shells.Count(), 2);
}

TEST_F(FinderTest, RelatedOnlyThroughSatisfiedRules)
{
    TFloor* floor = MakeFloor();
    // apart, so that no joint of their own comes between them
    TWall* a = AddWall(*floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*floor, "B", 10, 0, 10, 4, 0.24);
    TWall* c = AddWall(*floor, "C", 20, 0, 20, 4, 0.24);
    // An object cannot be related to itself, and two objects already related cannot be related
    // again.
    EXPECT_FALSE(TrelRelations::CanRelate(a, a));
    EXPECT_TRUE(TrelRelations::CanRelate(a, b));
    TTestRule* rule = InsertRule(*floor, {a, b});
    ASSERT_TRUE(rule);
    EXPECT_TRUE(TrelRelations::AreRelated(b, a));
    EXPECT_FALSE(TrelRelations::CanRelate(a, b));
    EXPECT_FALSE(TrelRelations::AreRelated(a, c));
    rule->FailureCount = 1;
    EXPECT_FALSE(TrelRelations::AreRelated(a, b));
    // the container purges the failed rule
    TrelRelations relations(floor, 100, "TEST");
    // Building the container does not drop the failed rule; that takes the call to PurgeRules. The
    // three children left afterwards are the walls.
    EXPECT_EQ(relations.GetRules()->GetCount(), 1);
    relations.PurgeRules();
    EXPECT_EQ(relations.GetRules()->GetCount(), 0);
    EXPECT_EQ(floor->GetChildCount(), 3);
}

// Purging deletes the failed rules; a deletion may take a later rule along,
// which is then not asked again.
TEST_F(FinderTest, PurgingSkipsARuleAnEarlierDeletionTookAlong)
{
    TFloor* floor = MakeFloor();
    TWall* a = AddWall(*floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*floor, "B", 10, 0, 10, 4, 0.24);
    TTestRule* failed = InsertRule(*floor, {a, b});
    ASSERT_TRUE(failed);
    // observes the failed rule and leaves with it
    TTestRule* follower = InsertRule(*floor, {failed});
    TTestRule* kept = InsertRule(*floor, {a, b});
    ASSERT_TRUE(follower && kept);
    follower->RemoveOn = 0x10000002;
    failed->FailureCount = 1;
    // The follower has failed as well, so purging would have to handle it on its own account had
    // it not already gone with the first rule.
    follower->FailureCount = 1;
    const int children = floor->GetChildCount();
    TrelRelations relations(floor, 100, "TEST");
    relations.PurgeRules();
    std::unique_ptr<TrelRuleList> left = relations.GetRules();
    ASSERT_EQ(left->GetCount(), 1);
    EXPECT_EQ(left->GetItem(0), kept);
    // Two children fewer: the failed rule and its follower. The kept rule joins the same walls but
    // has no failure.
    EXPECT_EQ(floor->GetChildCount(), children - 2);
}

// An id taken of an object names it as long as the registry's table says
// so: the answer that skips the table while nothing left the registry is the
// table's, whatever happened since the id was taken.
TEST(StillRegisteredAs, AnswersAsTheTable)
{
    enum TSince
    {
        Nothing,
        OtherLeft,
        ItLeft,
        ItLeftAndCameBack,
        NeverListed
    };
    const struct
    {
        const char* Name;
        TSince Since;
        bool Expected;
    } cases[] = {
        {"nothing left the registry", Nothing, true},
        {"another object left it", OtherLeft, true},
        {"the object left it", ItLeft, false},
        {"the object left it and was listed again under a new id", ItLeftAndCameBack, false},
        {"the object was not listed when its id was asked", NeverListed, false},
    };
    TspRefManager& registry = TspRefManager::Instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto object = std::make_unique<TManagedObject>();
        auto other = std::make_unique<TManagedObject>();
        // Done before the removal count is read, so nothing leaves the registry between that
        // reading and the check. An unchanged count alone must therefore not lead to a yes.
        if (c.Since == NeverListed)
            registry.Unregister(object.get());
        const TspId id = registry.GetId(object.get());
        // Has to be read before the switch below, since a later difference in this count is what
        // tells that something left.
        const uint64_t removals = TspRefManager::RemovalCount();
        switch (c.Since)
        {
        case OtherLeft:
            other.reset();
            break;
        case ItLeft:
            registry.Unregister(object.get());
            break;
        case ItLeftAndCameBack:
            registry.Unregister(object.get());
            registry.Register(object.get());
            // The same object at the same address is listed again, yet the old id no longer names
            // it.
            ASSERT_NE(registry.GetId(object.get()), id);
            break;
        default:
            break;
        }
        const bool byTable = id != 0 && registry.Lookup(id) == object.get();
        EXPECT_EQ(byTable, c.Expected);
        EXPECT_EQ(StillRegisteredAs(id, object.get(), removals), c.Expected);
    }
}

// A rule that forbids every other rule.
class TJealousRule : public TTestRule
{
    SY_CLASS(TJealousRule, TTestRule)
public:
    // Ignores its argument, so the outcome depends on whether this rule is consulted at all.
    bool ConflictsWith(TrelRule*) override { return true; }
};

TEST_F(FinderTest, ConflictsOnlyWithSatisfiedNeighbours)
{
    TFloor* floor = MakeFloor();
    // apart, so that no joint of their own comes between them
    TWall* a = AddWall(*floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*floor, "B", 10, 0, 10, 4, 0.24);
    TWall* c = AddWall(*floor, "C", 20, 0, 20, 4, 0.24);
    auto jealous = wCreate<TJealousRule>();
    jealous->AddObject(a);
    jealous->AddObject(b);
    // The raw pointer is kept because the release below empties the unique_ptr, and the test still
    // needs the rule to compare it and make it fail.
    TJealousRule* j = jealous.get();
    jealous.release()->InsertInto(floor);
    // a candidate is judged by the rules of its objects before it is inserted
    auto candidate = wCreate<TTestRule>();
    candidate->AddObject(c);
    // With c alone the candidate shares no object with the jealous rule; adding b makes them
    // neighbours.
    EXPECT_FALSE(TrelRelations::IsConflicting(candidate.get()));
    candidate->AddObject(b);
    EXPECT_TRUE(TrelRelations::IsConflicting(candidate.get()));
    TTestRule* inserted = InsertRule(*floor, {b, c});
    // Insertion succeeds despite the conflict, so a caller who wants to avoid one has to ask
    // IsConflicting beforehand.
    ASSERT_TRUE(inserted);
    EXPECT_TRUE(TrelRelations::IsConflicting(inserted));
    std::unique_ptr<TrelRuleList> neighbours = TrelRelations::GetNeighbourRules(inserted);
    // Neither the rule itself nor the candidate, which was never inserted, counts as a neighbour.
    ASSERT_EQ(neighbours->GetCount(), 1);
    EXPECT_EQ(neighbours->GetItem(0), j);
    j->FailureCount = 1;
    EXPECT_FALSE(TrelRelations::IsConflicting(inserted));
}

TEST(JointCodes, ConnectionKindByCode)
{
    struct TCase
    {
        int Code;
        // Expected kinds with the second argument false and true. The flag matters for codes 0, 2,
        // 3 and 4 alone: code 2 gives 3 without it and 4 with it, while code 12 gives 4 either
        // way. Codes 17 and 18 and the values outside the range, -1 and 99, give 19.
        int Plain, Flagged;
    };
    const TCase cases[] = {{0, 0, 1},    {1, 2, 2},   {2, 3, 4},   {3, 3, 4},   {4, 3, 4},   {5, 0, 0},
                           {6, 1, 1},    {7, 0, 0},   {8, 1, 1},   {9, 0, 0},   {10, 1, 1},  {11, 3, 3},
                           {12, 4, 4},   {13, 3, 3},  {14, 4, 4},  {15, 3, 3},  {16, 4, 4},  {17, 19, 19},
                           {18, 19, 19}, {-1, 19, 19}, {99, 19, 19}};
    for (const TCase& c : cases)
    {
        EXPECT_EQ(JointCodeToConnectionKind(c.Code, false), c.Plain) << c.Code;
        EXPECT_EQ(JointCodeToConnectionKind(c.Code, true), c.Flagged) << c.Code;
    }
}

} // namespace
} // namespace sy::test
