#include "Framework/UpdateLocks.h"

#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace sy;

namespace
{

using TUpdateLocksLog = std::vector<std::string>;

// A lockable that writes "B<name>" / "E<name>" into a shared log and can run
// a hook from inside its calls.
class TRecordingLockable : public TUpdateLockable
{
    SY_CLASS(TRecordingLockable, TUpdateLockable)

    TRecordingLockable(std::string name, TUpdateLocksLog& log) : fName(std::move(name)), fLog(log) {}

    void BeginUpdate() override
    {
        Lock();
        fLog.push_back("B" + fName);
        // a copy: the hook may destroy this lockable
        if (auto hook = OnBegin)
            hook();
    }
    void EndUpdate() override
    {
        fLog.push_back("E" + fName);
        Unlock();
        if (auto hook = OnEnd)
            hook();
    }

    std::function<void()> OnBegin;
    std::function<void()> OnEnd;

protected:
    std::string fName;
    TUpdateLocksLog& fLog;
};

class TSuspendableLockable : public TRecordingLockable, public IUpdateSuspendable
{
    SY_CLASS(TSuspendableLockable, TRecordingLockable)

    using TRecordingLockable::TRecordingLockable;
    void Suspend() override { fLog.push_back("S" + fName); }
    void Resume() override { fLog.push_back("R" + fName); }
};

class UpdateLocksTest : public ::testing::Test
{
protected:
    void SetUp() override { TUpdateLocks::DestroySingleton(); }
    void TearDown() override { TUpdateLocks::DestroySingleton(); }

    TUpdateLocks& Locks() { return *TUpdateLocks::Instance(); }

    TRecordingLockable& Make(const std::string& name, int priority)
    {
        fOwned.push_back(std::make_unique<TRecordingLockable>(name, fLog));
        Locks().Register(fOwned.back().get(), priority);
        return *fOwned.back();
    }

    std::vector<int> Priorities()
    {
        std::vector<int> result;
        for (int i = 0; i < Locks().Count(); ++i)
            result.push_back(Locks().GetLock(i)->Priority());
        return result;
    }

    TUpdateLocksLog fLog;
    std::vector<std::unique_ptr<TRecordingLockable>> fOwned;
};

std::string UpdateLocksAssertionText(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const EAssertionFailed& e)
    {
        return e.Text();
    }
    return "<no assertion>";
}

} // namespace

TEST_F(UpdateLocksTest, FirstLevelCallsHighestPriorityFirstAndReleaseLowestFirst)
{
    Make("1000", 1000);
    Make("10", 10);
    Make("500", 500);
    Make("500b", 500); // equal priority: after the earlier one
    EXPECT_EQ(Priorities(), (std::vector<int>{10, 500, 500, 1000}));
    EXPECT_EQ(Locks().GetLock(-1), nullptr);
    EXPECT_EQ(Locks().GetLock(4), nullptr);

    Locks().BeginUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"B1000", "B500b", "B500", "B10"}));
    EXPECT_TRUE(Locks().IsLocked());
    fLog.clear();
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"E10", "E500", "E500b", "E1000"}));
    EXPECT_FALSE(Locks().IsLocked());
    EXPECT_FALSE(Locks().IsDeferred());
}

TEST_F(UpdateLocksTest, NestedLevelsCallEachLockableOnce)
{
    auto& a = Make("a", 1);
    Locks().BeginUpdate();
    Locks().BeginUpdate();
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ba"}));
    EXPECT_TRUE(a.IsLocked());
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ba", "Ea"}));
    EXPECT_FALSE(a.IsLocked());
}

TEST_F(UpdateLocksTest, LockableRegisteredWhileLockedIsLockedAtOnceAndReleasedOnce)
{
    Make("a", 1);
    Locks().BeginUpdate();
    Locks().BeginUpdate();
    auto& late = Make("late", 5);
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ba", "Blate"}));
    EXPECT_TRUE(late.IsLocked());
    Locks().EndUpdate();
    EXPECT_EQ(fLog.size(), 2u);
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ba", "Blate", "Ea", "Elate"}));
    EXPECT_FALSE(late.IsLocked());
}

TEST_F(UpdateLocksTest, LockableRegisteredDuringFirstBeginUpdateIsLockedLikeTheOthers)
{
    // registered from another lockable's BeginUpdate while the first level is
    // being taken: it must see one BeginUpdate and one EndUpdate, not an
    // unmatched EndUpdate
    auto& a = Make("a", 1);
    a.OnBegin = [&]
    {
        a.OnBegin = nullptr;
        Make("new", 7);
    };
    Locks().BeginUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ba", "Bnew"}));
    EXPECT_NO_THROW(Locks().EndUpdate());
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ba", "Bnew", "Ea", "Enew"}));
}

TEST_F(UpdateLocksTest, UnbalancedEndUpdateFailsTheInvariantAfterDecrementing)
{
    Make("a", 1);
    EXPECT_EQ(UpdateLocksAssertionText([&] { Locks().EndUpdate(); }),
              "TUpdateLocks invariant: fLockCount >= 0");
    EXPECT_TRUE(fLog.empty());
    // the count went to -1: the next BeginUpdate only brings it back to 0
    Locks().BeginUpdate();
    EXPECT_TRUE(fLog.empty());
    EXPECT_FALSE(Locks().IsLocked());
    Locks().BeginUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ba"}));
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ba", "Ea"}));
}

TEST_F(UpdateLocksTest, LockableDestroyingItselfDuringReleaseIsMarkedDeadAndPurged)
{
    Make("a", 1);
    Make("b", 2);
    auto& c = Make("c", 3);
    auto& b = *fOwned[1];
    bool sawDead = false;
    b.OnEnd = [&]
    {
        fOwned[1].reset(); // b destroys itself; its destructor unregisters
        sawDead = Locks().Count() == 3 && Locks().GetLock(1)->IsDead();
    };
    Locks().BeginUpdate();
    Locks().EndUpdate();
    EXPECT_TRUE(sawDead);
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Bc", "Bb", "Ba", "Ea", "Eb", "Ec"}));
    EXPECT_FALSE(c.IsLocked());
    EXPECT_EQ(Priorities(), (std::vector<int>{1, 3}));
    (void)b;
}

TEST_F(UpdateLocksTest, LockableRegisteredDuringReleaseIsNotCalledAndTakesItsSortedPlace)
{
    auto& a = Make("a", 10);
    Make("z", 1000);
    a.OnEnd = [&]
    {
        a.OnEnd = nullptr;
        Make("mid", 500);
    };
    Locks().BeginUpdate();
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Bz", "Ba", "Ea", "Ez"}));
    EXPECT_EQ(Priorities(), (std::vector<int>{10, 500, 1000}));
    fLog.clear();
    Locks().BeginUpdate();
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Bz", "Bmid", "Ba", "Ea", "Emid", "Ez"}));
}

TEST_F(UpdateLocksTest, RegisteredAndUnregisteredDuringReleaseLeavesNothing)
{
    auto& a = Make("a", 10);
    a.OnEnd = [&]
    {
        a.OnEnd = nullptr;
        auto& temp = Make("temp", 5);
        Locks().Unregister(&temp);
    };
    Locks().BeginUpdate();
    Locks().EndUpdate();
    EXPECT_EQ(Priorities(), (std::vector<int>{10}));
}

TEST_F(UpdateLocksTest, NestedReleaseKeepsRegistrationsOfTheOuterRelease)
{
    // a lockable that takes and releases the lock again from its EndUpdate;
    // a registration made earlier in the same outer release must survive
    auto& a = Make("a", 1);
    auto& b = Make("b", 2);
    a.OnEnd = [&]
    {
        a.OnEnd = nullptr;
        Make("new", 3);
    };
    b.OnEnd = [&]
    {
        b.OnEnd = nullptr;
        Locks().BeginUpdate();
        Locks().EndUpdate();
    };
    Locks().BeginUpdate();
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Bb", "Ba", "Ea", "Eb", "Bb", "Ba", "Ea", "Eb"}));
    EXPECT_EQ(Priorities(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(Locks().IsLocked());
}

TEST_F(UpdateLocksTest, UnregisterDeletesWhenFreeAndMarksDeadWhileLocked)
{
    auto& a = Make("a", 1);
    auto& b = Make("b", 2);
    Locks().Unregister(&a);
    EXPECT_EQ(Priorities(), (std::vector<int>{2}));

    Locks().BeginUpdate();
    Locks().Unregister(&b);
    ASSERT_EQ(Locks().Count(), 1);
    EXPECT_TRUE(Locks().GetLock(0)->IsDead());
    Locks().EndUpdate();
    EXPECT_EQ(Locks().Count(), 0);
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Bb"})); // a dead registration is not released
    // only one registration per call: the newest of a lockable
    Locks().Register(&a, 1);
    Locks().Register(&a, 9);
    Locks().Unregister(&a);
    EXPECT_EQ(Priorities(), (std::vector<int>{1}));
}

TEST_F(UpdateLocksTest, DestroyedLockableUnregistersItself)
{
    Make("a", 1);
    Make("b", 2);
    fOwned[0].reset();
    EXPECT_EQ(Priorities(), (std::vector<int>{2}));
    // after the lock is gone, destroying a lockable neither crashes nor
    // recreates the lock
    TUpdateLocks::DestroySingleton();
    fOwned.clear();
    EXPECT_EQ(TUpdateLocks::Instance()->Count(), 0);
}

TEST_F(UpdateLocksTest, ExceptionDuringReleaseLeavesTheLockConsistent)
{
    auto& a = Make("a", 1);
    Make("b", 2);
    a.OnEnd = [&]
    {
        a.OnEnd = nullptr;
        Make("new", 5);
        Locks().Unregister(fOwned[1].get());
        throw std::runtime_error("boom");
    };
    Locks().BeginUpdate();
    EXPECT_THROW(Locks().EndUpdate(), std::runtime_error);
    EXPECT_FALSE(Locks().IsLocked());
    // the dead registration is purged and the new one is filed
    EXPECT_EQ(Priorities(), (std::vector<int>{1, 5}));
    fLog.clear();
    Locks().BeginUpdate();
    Locks().EndUpdate();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Bnew", "Ba", "Ea", "Enew"}));
}

TEST_F(UpdateLocksTest, SuspensionSuspendsFirstAndResumesLastWithOneLockPair)
{
    TSuspendableLockable s1("s1", fLog);
    TSuspendableLockable s2("s2", fLog);
    Make("p", 5);
    Locks().Register(&s1, 1);
    Locks().Register(&s2, 10);

    Locks().BeginSuspend();
    EXPECT_TRUE(Locks().IsSuspended());
    EXPECT_TRUE(Locks().IsLocked());
    Locks().BeginUpdate();
    Locks().BeginSuspend();
    Locks().EndSuspend();
    Locks().EndUpdate();
    EXPECT_TRUE(Locks().IsLocked()); // suspension holds a level of its own
    Locks().EndSuspend();
    EXPECT_FALSE(Locks().IsSuspended());
    EXPECT_FALSE(Locks().IsLocked());
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ss2", "Ss1", "Bs2", "Bp", "Bs1", "Es1", "Ep", "Es2", "Rs1", "Rs2"}));
    TUpdateLocks::DestroySingleton(); // before the stack lockables go
}

TEST_F(UpdateLocksTest, LockableRegisteredWhileSuspendedIsSuspendedAndLocked)
{
    Locks().BeginSuspend();
    TSuspendableLockable s("s", fLog);
    Locks().Register(&s, 1);
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ss", "Bs"}));
    Locks().EndSuspend();
    EXPECT_EQ(fLog, (TUpdateLocksLog{"Ss", "Bs", "Es", "Rs"}));
    Locks().Unregister(&s);
}

TEST_F(UpdateLocksTest, EndSuspendWithoutSuspensionFails)
{
    Make("a", 1);
    EXPECT_THROW(Locks().EndSuspend(), EAssertionFailed);
    EXPECT_TRUE(fLog.empty());
    EXPECT_FALSE(Locks().IsSuspended());
}

TEST(UpdateLockable, UnlockBelowZeroFailsWithTheClassNameAndStillDecrements)
{
    class TWallNumberer : public TUpdateLockable
    {
        SY_CLASS(TWallNumberer, TUpdateLockable)
    };
    TWallNumberer lockable;
    EXPECT_EQ(lockable.GetId(), 0);
    lockable.Lock();
    EXPECT_TRUE(lockable.IsLocked());
    lockable.Unlock();
    EXPECT_FALSE(lockable.IsLocked());
    EXPECT_EQ(UpdateLocksAssertionText([&] { lockable.Unlock(); }),
              "TWallNumberer invariant: fLockCount >= 0");
    EXPECT_EQ(lockable.LockCount(), -1);
    EXPECT_EQ(TUpdateLockable(7).GetId(), 7);
}

// Registrations are filed by priority and looked up by lockable (freeing
// thousands of floors searched the whole list for each): whatever leaves, and
// whether it leaves during a walk, during a release or outside both, the
// others keep their order, equal priorities their registration order, and a
// lockable registered twice loses the registration filed last in order.
TEST_F(UpdateLocksTest, ThousandsOfRegistrationsKeepTheirOrderWhateverLeaves)
{
    constexpr int n = 3000;
    const int priorities[] = {150, 100, 700, 150, 500};
    for (int i = 0; i < n; ++i)
        Make(std::to_string(i), priorities[i % 5]);
    auto expectedOrder = [&](const std::vector<bool>& gone)
    {
        TUpdateLocksLog order;
        for (int p : {100, 150, 500, 700})
            for (int i = 0; i < n; ++i)
                if (!gone[static_cast<size_t>(i)] && priorities[i % 5] == p)
                    order.push_back("E" + std::to_string(i));
        return order;
    };
    std::vector<bool> gone(n, false);
    // every third leaves outside any walk
    for (int i = 0; i < n; i += 3)
    {
        Locks().Unregister(fOwned[static_cast<size_t>(i)].get());
        gone[static_cast<size_t>(i)] = true;
    }
    // every third of the rest leaves while the lock is held: marked dead,
    // not called at the release, purged after it
    Locks().BeginUpdate();
    for (int i = 1; i < n; i += 3)
    {
        Locks().Unregister(fOwned[static_cast<size_t>(i)].get());
        gone[static_cast<size_t>(i)] = true;
    }
    fLog.clear();
    Locks().EndUpdate();
    EXPECT_EQ(fLog, expectedOrder(gone));
    EXPECT_EQ(Locks().Count(), n / 3);

    // one registers twice: the registration filed last in order leaves
    TRecordingLockable& twice = *fOwned[2]; // at 700
    Locks().Register(&twice, 50);
    Locks().Unregister(&twice);
    EXPECT_EQ(Locks().Count(), n / 3);
    EXPECT_EQ(Priorities().front(), 50) << "the one at 700 went";
    Locks().Register(&twice, 900);
    Locks().Unregister(&twice);
    EXPECT_EQ(Priorities().back(), 700);
    EXPECT_EQ(Priorities().front(), 50);

    // a lockable registered from a release and unregistered in it never runs
    TRecordingLockable late("late", fLog);
    fOwned[5]->OnEnd = [&]
    {
        Locks().Register(&late, 10);
        Locks().Unregister(&late);
        fOwned[5]->OnEnd = nullptr;
    };
    Locks().BeginUpdate();
    Locks().EndUpdate();
    EXPECT_EQ(std::count(fLog.begin(), fLog.end(), std::string("Elate")), 0);
    EXPECT_NE(Priorities().front(), 10);
}

// The order of release survives every way a registration leaves: a band of
// one priority emptied and filled again, closed up once most of it left (at
// once or after the lock was released), and a lockable registered more than
// once losing exactly its registration last in order.
TEST_F(UpdateLocksTest, OrderOfReleaseSurvivesRemovals)
{
    struct TCase
    {
        const char* Steps; // "+a5": register a at 5; "-a": unregister a; "[" / "]": lock / release
        const char* Order; // the releases that follow, lowest priority first
    };
    const TCase cases[] = {
        {"+a5 +b5 -a -b +c5 +d5", "c d"},
        {"+x0:5 +x1:5 +x2:5 +x3:5 +x4:5 +x5:5 +x6:5 +x7:5 +x8:5 +x9:5 -x0 -x1 -x2 -x3 -x4 -x5 -x6 +y:5",
         "x7 x8 x9 y"},
        {"+x0:5 +x1:5 +x2:5 +x3:5 +x4:5 +x5:5 +x6:5 +x7:5 +x8:5 +x9:5 -x2 -x4 -x6 -x8 -x0 -x1 +y:5 -x9 +z:5",
         "x3 x5 x7 y z"},
        {"+a5 +b5 [ -a -b +c5 ] +d5", "c d"},
        {"+x0:5 +x1:5 +x2:5 +x3:5 +x4:5 +x5:5 [ -x0 -x1 -x2 -x4 ] +y:5", "x3 x5 y"},
        {"+a5 +b5 +a5 -a", "a b"},
        {"+a9 +b5 +a1 -a", "a b"},
        {"+a1 +b5 +a9 -a -a", "b"},
        {"+a1 +a9 +b5 +a5 -a -a", "a b"},
        {"+a5 +b5 +a5 +c5 -a +a5", "a b c a"},
        {"+a1 +b2 +c3 [ -b +b2 ] -c", "a b"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Steps);
        TUpdateLocks::DestroySingleton();
        fLog.clear();
        std::map<std::string, std::unique_ptr<TRecordingLockable>> byName;
        std::istringstream steps(c.Steps);
        for (std::string step; steps >> step;)
        {
            if (step == "[")
                Locks().BeginUpdate();
            else if (step == "]")
                Locks().EndUpdate();
            else if (step[0] == '-')
                Locks().Unregister(byName.at(step.substr(1)).get());
            else
            {
                // "+a5", or "+x10:5" where the name ends in digits
                const auto colon = step.find(':');
                const auto split = colon != std::string::npos ? colon : step.find_first_of("0123456789");
                const std::string name = step.substr(1, split - 1);
                const int priority = std::stoi(step.substr(colon != std::string::npos ? split + 1 : split));
                auto& lockable = byName[name];
                if (!lockable)
                    lockable = std::make_unique<TRecordingLockable>(name, fLog);
                Locks().Register(lockable.get(), priority);
            }
        }
        fLog.clear();
        Locks().BeginUpdate();
        fLog.clear();
        Locks().EndUpdate();
        std::string order;
        for (const std::string& entry : fLog)
            order += (order.empty() ? "" : " ") + entry.substr(1);
        EXPECT_EQ(order, c.Order);
        EXPECT_EQ(static_cast<std::size_t>(Locks().Count()), fLog.size());
        TUpdateLocks::DestroySingleton(); // before the lockables go
    }
}

TEST(LockedFocus, CountsInPairsAndAssertsOnUnderflow)
{
    auto* focus = TLockedFocus::Instance();
    EXPECT_EQ(TLockedFocus::Instance(), focus);
    EXPECT_FALSE(focus->IsLocked());
    focus->Lock();
    focus->Lock();
    focus->Unlock();
    EXPECT_TRUE(focus->IsLocked());
    focus->Unlock();
    EXPECT_FALSE(focus->IsLocked());
    EXPECT_THROW(focus->Unlock(), EAssertionFailed);
    TLockedFocus::DestroySingleton();
    EXPECT_FALSE(TLockedFocus::Instance()->IsLocked());
    TLockedFocus::DestroySingleton();
}
