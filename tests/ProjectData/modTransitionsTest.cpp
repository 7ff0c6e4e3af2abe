/*
 * Checks how a transition list orders its items, fires triggers and acts on its owner, and how the
 * provider finds classes. A single list.Add carries the whole flow: the phase 0 triggers run, then
 * the transition's ApplyTo if there is an owner, then the phase 1 triggers. The logging classes
 * write their steps into gLog, whose order the tests compare. The trigger and provider registries
 * are singletons, so the fixture releases them after each test.
 */
#include "ProjectData/modTransitions.h"
#include "ProjectData/modProjectData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sy;

namespace
{

std::vector<std::string> gLog;

class TOwnerStub : public TutlObject
{
    SY_CLASS(TOwnerStub, TutlObject)
};

// Differs from its base in class alone, to show that look-ups do not fall back to the base class.
class TDerivedOwnerStub : public TOwnerStub
{
    SY_CLASS(TDerivedOwnerStub, TOwnerStub)
};

// A transition that logs what it does to its owner.
class TLoggingTransition : public TGenericTransition
{
    SY_CLASS(TLoggingTransition, TGenericTransition)
public:
    using TGenericTransition::TGenericTransition;
    // Needs an owner: the list makes this call just when it has one.
    void ApplyTo(TObject* owner) override { gLog.push_back(std::string("apply ") + owner->ClassName()); }
};

class TLoggingTrigger : public TModelTransitionTrigger
{
    SY_CLASS(TLoggingTrigger, TModelTransitionTrigger)
public:
    // A null cls matches any owner, and also none. Phase 0 runs before the transition acts and
    // phase 1 after it; within a phase the lower priority runs first.
    TLoggingTrigger(std::string name, const TClassInfo* cls, const std::string& kind, uint8_t phase,
                    int32_t priority)
        : TModelTransitionTrigger(cls, kind, phase, priority), fName(std::move(name))
    {
    }
    void Execute(TModelTransition&, TObject* owner) override
    {
        // The owner can be null here, unlike in ApplyTo.
        gLog.push_back(fName + (owner ? " with owner" : " without owner"));
    }

private:
    std::string fName;
};

std::unique_ptr<TModelTransition> At(double time, const std::string& kind = "2")
{
    return std::make_unique<TGenericTransition>(kind, nullptr, 0, time, "");
}

class ModelTransitions : public ::testing::Test
{
protected:
    void SetUp() override { gLog.clear(); }
    // A trigger left behind would write into the next test's log.
    void TearDown() override
    {
        // the registries start empty in every test
        TModelTransitionTriggers::ReleaseInstance();
        TModelTransitionProvider::ReleaseInstance();
        TModelTransitionDescriptorProvider::ReleaseInstance();
    }
};

std::vector<double> Times(const TModelTransitionList& list)
{
    std::vector<double> r;
    for (int i = 0; i < list.Count(); ++i)
        r.push_back(list.GetItem(i)->TimeStamp);
    return r;
}

} // namespace

TEST_F(ModelTransitions, ListSortsByTimeAndLinksEachToThePrevious)
{
    TModelTransitionList list;
    // Each value after the first lands before an item already there. When 2.5 goes between 2.0 and
    // 3.0, the link of 3.0 must move from 2.0 to 2.5.
    for (double t : {3.0, 1.0, 2.0, 0.5, 2.5})
        list.Add(At(t));
    EXPECT_EQ(Times(list), (std::vector<double>{0.5, 1.0, 2.0, 2.5, 3.0}));
    EXPECT_EQ(list.GetItem(0)->Previous(), nullptr);
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_EQ(list.GetItem(i)->Previous(), list.GetItem(i - 1)) << i;
}

TEST_F(ModelTransitions, TimesWithinAMicroDayCountAsSimultaneous)
{
    // 2.0 and 2.0000005 compare equal, so the heap sort may put them either
    // way; everything else keeps its time order
    TModelTransitionList list;
    // The close pair lies 0.0000005 days apart, half the tolerance.
    for (double t : {2.0000005, 3.0, 2.0, 1.0})
        list.Add(At(t));
    // With the order of the pair open, just the outer times are compared exactly.
    const auto times = Times(list);
    EXPECT_EQ(times.front(), 1.0);
    EXPECT_EQ(times.back(), 3.0);
    EXPECT_NEAR(times[1], 2.0, 1e-6);
    EXPECT_NEAR(times[2], 2.0, 1e-6);
}

TEST_F(ModelTransitions, FindByKindFromEitherEnd)
{
    TModelTransitionList list;
    list.Add(At(3.0, "2"));
    list.Add(At(1.0, "2"));
    list.Add(At(2.0, "5"));
    // By time the kinds are 2, 5, 2: true searches from the latest, false from the earliest.
    EXPECT_EQ(list.FindByKind("2", true)->TimeStamp, 3.0);
    EXPECT_EQ(list.FindByKind("2", false)->TimeStamp, 1.0);
    EXPECT_EQ(list.FindByKind("5", true)->TimeStamp, 2.0);
    EXPECT_EQ(list.FindByKind("8", true), nullptr);
    EXPECT_EQ(list.FindByKind("2 ", false), nullptr); // exact kinds only
}

TEST_F(ModelTransitions, TriggersFireBeforeAndAfterTheTransitionActsOnTheOwner)
{
    auto& triggers = TModelTransitionTriggers::Instance();
    triggers.Add(std::make_unique<TLoggingTrigger>("after", nullptr, "2", 1, 0));
    triggers.Add(std::make_unique<TLoggingTrigger>("late", nullptr, "2", 0, 20));
    triggers.Add(std::make_unique<TLoggingTrigger>("early", nullptr, "2", 0, 10));
    // Registration order decides between equal priorities: this one follows "early" because both
    // have 10.
    triggers.Add(std::make_unique<TLoggingTrigger>("early too", nullptr, "2", 0, 10));
    triggers.Add(std::make_unique<TLoggingTrigger>("never", nullptr, "2", 2, 0));
    triggers.Add(std::make_unique<TLoggingTrigger>("other kind", nullptr, "5", 0, 0));
    TOwnerStub owner;
    TModelTransitionList list(&owner);
    // Add runs the triggers and ApplyTo before it returns, so the log is complete on the next
    // line.
    list.Add(std::make_unique<TLoggingTransition>("2", nullptr, 0, 1.0, ""));
    EXPECT_EQ(gLog, (std::vector<std::string>{"early with owner", "early too with owner", "late with owner",
                                              "apply TOwnerStub", "after with owner"}));
    // the phase 2 trigger stays registered
    EXPECT_EQ(triggers.Count(), 6);
}

TEST_F(ModelTransitions, WithoutAnOwnerNothingIsAppliedAndClassTriggersStayQuiet)
{
    auto& triggers = TModelTransitionTriggers::Instance();
    triggers.Add(std::make_unique<TLoggingTrigger>("any", nullptr, "2", 0, 0));
    triggers.Add(std::make_unique<TLoggingTrigger>("owner class", &TOwnerStub::StaticClass(), "2", 0, 0));
    TModelTransitionList list;
    list.Add(std::make_unique<TLoggingTransition>("2", nullptr, 0, 1.0, ""));
    // Without an owner there is no class to compare, so the class trigger stays out.
    EXPECT_EQ(gLog, (std::vector<std::string>{"any without owner"}));

    // the class must be the owner's exact class
    gLog.clear();
    // This owner is declared after the list and ends before it, which the weakly held owner
    // allows.
    TDerivedOwnerStub derived;
    // The new owner counts for later additions; the transition already in the list is not applied
    // to it.
    list.SetOwner(&derived);
    list.Add(std::make_unique<TLoggingTransition>("2", nullptr, 0, 2.0, ""));
    EXPECT_EQ(gLog, (std::vector<std::string>{"any with owner", "apply TDerivedOwnerStub"}));
    gLog.clear();
    TOwnerStub exact;
    list.SetOwner(&exact);
    list.Add(std::make_unique<TLoggingTransition>("2", nullptr, 0, 3.0, ""));
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"any with owner", "owner class with owner", "apply TOwnerStub"}));
}

// The subject used to be a plain pointer that went on pointing at a freed
// object; the owner of a list is held the same way.
TEST_F(ModelTransitions, SubjectAndOwnerReadAsNoneOnceTheyAreGone)
{
    auto owner = std::make_unique<TOwnerStub>();
    auto subject = std::make_unique<TOwnerStub>();
    TModelTransitionList list(owner.get());
    // The list owns the transition and hands back a plain pointer, which stays valid as long as
    // the list keeps the transition.
    TModelTransition* t = list.Add(std::make_unique<TGenericTransition>("5", subject.get(), 7, 1.5, "text"));
    EXPECT_EQ(t->Subject(), subject.get());
    EXPECT_EQ(list.Owner(), owner.get());
    EXPECT_EQ(t->GetKind(), "5");
    EXPECT_EQ(t->Number, 7);
    EXPECT_EQ(t->Text, "text");
    subject.reset();
    owner.reset();
    EXPECT_EQ(t->Subject(), nullptr);
    EXPECT_EQ(list.Owner(), nullptr);
    // later additions fire with no owner
    TModelTransitionTriggers::Instance().Add(std::make_unique<TLoggingTrigger>("t", nullptr, "5", 1, 0));
    list.Add(std::make_unique<TLoggingTransition>("5", nullptr, 0, 2.0, ""));
    EXPECT_EQ(gLog, (std::vector<std::string>{"t without owner"}));
}

TEST_F(ModelTransitions, ProviderFindsTheNewestClassByKindAndOwnerClass)
{
    auto& provider = TModelTransitionProvider::Instance();
    // The key puts the kind first, then a bar and the class name.
    EXPECT_EQ(TModelTransitionProvider::KeyOf(TOwnerStub::StaticClass(), "2"), "2|TOwnerStub");
    auto generic = [] { return std::make_unique<TGenericTransition>(); };
    auto logging = [] { return std::make_unique<TLoggingTransition>(); };
    provider.Register(TOwnerStub::StaticClass(), "2", TGenericTransition::StaticClass(), generic);
    // The same key again: for look-ups the later registration replaces the earlier one, class and
    // factory alike.
    provider.Register(TOwnerStub::StaticClass(), "2", TLoggingTransition::StaticClass(), logging);
    const TModelTransitionClassWrapper* w = provider.Find(TOwnerStub::StaticClass(), "2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(&w->TransitionClass(), &TLoggingTransition::StaticClass());
    EXPECT_EQ(w->CreateTransition()->ClassName(), "TLoggingTransition");
    EXPECT_EQ(provider.Find(TDerivedOwnerStub::StaticClass(), "2"), nullptr);
    EXPECT_EQ(provider.Find(TOwnerStub::StaticClass(), "5"), nullptr);
}
