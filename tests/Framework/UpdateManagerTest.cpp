/*
 * Tests the delivery of messages from subjects to observers through the one TUpdateManager that
 * the whole program shares. A test subscribes recording observers to a subject, sends a message,
 * and compares the log of names and codes with the expected order; hooks run from inside Update
 * cover nested sends, destruction and exceptions during a delivery. Because the manager outlives
 * the single test, the fixture notes its counts in SetUp and expects the same ones in TearDown.
 * Smaller tests cover messages, reference queues, locks and the string stack on their own. The
 * tests that destroy singletons run in child processes, since the manager does not come back once
 * destroyed.
 */
#include "Framework/UpdateManager.h"
#include "Framework/UpdateLocks.h"

#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace sy;

namespace
{

using TUpdateManagerLog = std::vector<std::string>;

// The singletons go at the end of the test program, as at program end.
class TSingletons : public ::testing::Environment
{
public:
    // googletest calls this once after the last test, so tests share the singletons until then.
    void TearDown() override
    {
        TUpdateManager::DestroySingleton();
        TUpdateLocks::DestroySingleton();
        TLockedFocus::DestroySingleton();
    }
};
// Registered during static initialization, before the tests run. googletest takes ownership of the
// environment, so nothing here deletes it.
[[maybe_unused]] auto* const gSingletons = ::testing::AddGlobalTestEnvironment(new TSingletons);

// Dereferences without a null test: Instance returns null once the manager is destroyed, so call
// this only while it lives. SetUp asserts that.
TUpdateManager& Manager()
{
    return *TUpdateManager::Instance();
}

// A model object: forgets itself at the manager when it dies.
class TSubject : public TObject
{
    SY_CLASS(TSubject, TObject)
    TSubject() = default;
    // The manager knows a subject by its address, and a copy would be another subject without any
    // observers.
    TSubject(const TSubject&) = delete;
    ~TSubject() override
    {
        // Null after the manager was destroyed; a subject that dies later then has nothing to
        // forget.
        if (auto* manager = TUpdateManager::Instance())
            manager->RemoveObject(this);
    }
};

// Writes "<name>:<code>" for every message and can run a hook from Update.
class TRecordingObserver : public UpdateManager::TObserver
{
    SY_CLASS(TRecordingObserver, UpdateManager::TObserver)

    TRecordingObserver(std::string name, TUpdateManagerLog& log, std::int32_t priority = 0)
        : TObserver(priority), fName(std::move(name)), fLog(log)
    {
    }

    // Logs before it runs the hook, so an outer message stands ahead of the messages the hook
    // sends: "a:1" comes before "b:3". Nothing touches a member or the message after the hook,
    // which may have destroyed either.
    void Update(TMessage* message) override
    {
        fLog.push_back(fName + ":" + std::to_string(message->Code));
        // a copy: the hook may destroy this observer
        if (auto hook = OnUpdate)
            hook(message);
    }

    // May be empty. A hook may also clear or replace this member while it runs, because Update
    // calls a copy.
    std::function<void(TMessage*)> OnUpdate;

private:
    std::string fName;
    TUpdateManagerLog& fLog;
};

// A plain object that offers neither observer interface.
class TNotAnObserver : public TObject
{
    SY_CLASS(TNotAnObserver, TObject)
};

// A message that reports its destruction.
class TTracedMessage : public TMessage
{
    SY_CLASS(TTracedMessage, TMessage)
    TTracedMessage(TObject* subject, std::uint32_t code, std::uint8_t flags, bool& destroyed)
        : TMessage(subject, code, flags), fDestroyed(destroyed)
    {
    }
    // Writes through a reference, so the flag must be declared before the message and outlive it.
    ~TTracedMessage() override { fDestroyed = true; }

private:
    bool& fDestroyed;
};

// Returns the text of the assertion that the action raises, or a fixed marker if it raises none.
// Other exceptions pass through to the test.
std::string UpdateManagerAssertionText(const std::function<void()>& action)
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

class UpdateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so the body can use
        // Manager() freely.
        ASSERT_NE(TUpdateManager::Instance(), nullptr);
        fSubjects = Manager().SubjectCount();
        fNodes = Manager().ObserverNodeCount();
    }
    void TearDown() override
    {
        // Observers and subject go before the counts are compared: their destruction takes their
        // nodes and queues out of the manager. Objects local to a test body are gone by now.
        fObservers.clear();
        fSubject.reset();
        // every test leaves the shared manager as it found it
        EXPECT_FALSE(Manager().IsSuspended());
        EXPECT_EQ(Manager().CurrentMessage(), nullptr);
        // Fails if a test leaves a subject's queue behind, for example one whose subject does not
        // remove itself on destruction.
        EXPECT_EQ(Manager().SubjectCount(), fSubjects);
        EXPECT_EQ(Manager().ObserverNodeCount(), fNodes);
    }

    // Creates an observer that the fixture owns and subscribes it with a lock of its own, to
    // fSubject unless another subject is given. The returned reference stays valid when fObservers
    // grows, because the vector holds pointers, but not after that entry is reset.
    TRecordingObserver& Observe(const std::string& name, std::int32_t priority = 0,
                                TObject* subject = nullptr)
    {
        fObservers.push_back(std::make_unique<TRecordingObserver>(name, fLog, priority));
        Manager().Subscribe(subject ? subject : fSubject.get(), fObservers.back().get(), true);
        return *fObservers.back();
    }

    // Sends with the guard on, to the observers of fSubject only.
    void Notify(std::uint32_t code) { Manager().Notify(fSubject.get(), code, mfSubjectObservers, true); }

    // Declared before the observers, which keep a reference to it, and so destroyed after them.
    TUpdateManagerLog fLog;
    std::unique_ptr<TSubject> fSubject = std::make_unique<TSubject>();
    std::vector<std::unique_ptr<TRecordingObserver>> fObservers;
    int fSubjects = 0;
    int fNodes = 0;
};

} // namespace

TEST_F(UpdateManagerTest, DeliversInAscendingPriorityEqualOnesInSubscriptionOrder)
{
    Observe("doc", 400);
    Observe("a", 0);
    Observe("shell", 200);
    Observe("b", 0);
    Notify(7);
    // Priorities 0, 0, 200 and 400 in ascending order; a comes before b because it subscribed
    // first.
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:7", "b:7", "shell:7", "doc:7"}));
    auto observers = Manager().GetObservers(fSubject.get());
    ASSERT_EQ(observers.size(), 4u);
    EXPECT_EQ(observers[0], fObservers[1].get());
    EXPECT_EQ(observers[3], fObservers[0].get());
    // An observer that nobody subscribed to has no queue, which gives an empty list and no
    // failure.
    EXPECT_TRUE(Manager().GetObservers(fObservers[0].get()).empty());
}

TEST_F(UpdateManagerTest, AppendedObserversFollowTheListInDeliveryOrderWithoutTheDead)
{
    // a caller keeps its list from ask to ask: what it holds stays in front,
    // a destroyed observer is left out, and a subject without a queue adds
    // nothing
    TNotAnObserver kept;
    Observe("a", 100);
    Observe("b", 0);
    Observe("c", 0);
    // Destroys b, which would otherwise come first in the appended part, as b and c have priority
    // 0 and a has 100.
    fObservers[1].reset();
    std::vector<TObject*> list{&kept};
    Manager().AppendObservers(fSubject.get(), list);
    EXPECT_EQ(list, (std::vector<TObject*>{&kept, fObservers[2].get(), fObservers[0].get()}));
    Manager().AppendObservers(&kept, list);
    Manager().AppendObservers(nullptr, list);
    EXPECT_EQ(list.size(), 3u);
    // GetObservers gives the same sequence as the appended part, which starts after kept.
    EXPECT_EQ(Manager().GetObservers(fSubject.get()), (std::vector<TObject*>{list.begin() + 1, list.end()}));
}

TEST_F(UpdateManagerTest, SubscribingTwiceKeepsOneEntry)
{
    auto& a = Observe("a");
    // The second subscription finds the existing entry; with two entries the log would hold "a:1"
    // twice.
    Manager().Subscribe(fSubject.get(), &a, true);
    Notify(1);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1"}));
}

TEST_F(UpdateManagerTest, MessagesWhileSuspendedAreDroppedNotReplayed)
{
    Observe("a");
    bool destroyed = false;
    Manager().Suspend();
    Manager().Suspend();
    EXPECT_TRUE(Manager().IsSuspended());
    Manager().Dispatch(std::make_unique<TTracedMessage>(fSubject.get(), 1, mfSubjectObservers, destroyed),
                       true);
    // The manager took ownership with the call, so a message it drops must be destroyed as well.
    EXPECT_TRUE(destroyed);
    Manager().Resume();
    // Still dropped: two Suspend calls and one Resume leave a count of 1.
    Notify(2);
    Manager().Resume();
    EXPECT_FALSE(Manager().IsSuspended());
    EXPECT_TRUE(fLog.empty());
    Notify(3);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:3"}));
}

TEST_F(UpdateManagerTest, UnbalancedResumeFailsTheInvariantAndStillDecrements)
{
    // The count is lowered before the invariant is tested, so it stays at -1 after the exception
    // and the Suspend below is needed to bring it back to 0.
    EXPECT_EQ(UpdateManagerAssertionText([] { Manager().Resume(); }),
              "TUpdateManager invariant: fLockCount >= 0");
    // the count went to -1: one Suspend brings it back to 0, not suspended
    Manager().Suspend();
    EXPECT_FALSE(Manager().IsSuspended());
}

TEST_F(UpdateManagerTest, DispatchedMessageIsDestroyedUnlessKept)
{
    Observe("a");
    bool destroyed = false;
    {
        TTracedMessage kept(fSubject.get(), 1, mfSubjectObservers, destroyed);
        // Required for a message on the stack: without Keep, Dispatch would delete it.
        kept.Keep = true;
        Manager().Dispatch(&kept, true);
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1"}));
    }
    // The flag became true when kept left its block, so it is cleared for the second message.
    destroyed = false;
    Manager().Dispatch(std::make_unique<TTracedMessage>(fSubject.get(), 2, mfSubjectObservers, destroyed),
                       true);
    EXPECT_TRUE(destroyed);
}

// An observer that sends two messages about the same subject from within its
// Update: the outer delivery's guard decides which of them go through.
struct TNestedCase
{
    // Passed as the last argument of the first nested Notify; SecondGuarded does the same for the
    // second.
    bool FirstGuarded;
    bool SecondGuarded;
    TUpdateManagerLog Expected;
};

// googletest finds this overload by argument lookup and prints the case with it instead of raw
// bytes.
void PrintTo(const TNestedCase& c, std::ostream* os)
{
    *os << "first " << (c.FirstGuarded ? "guarded" : "unguarded") << ", second "
        << (c.SecondGuarded ? "guarded" : "unguarded");
}

class NestedNotifyTest : public UpdateManagerTest, public ::testing::WithParamInterface<TNestedCase>
{
};

TEST_P(NestedNotifyTest, GuardDecidesWhichNestedMessagesGoThrough)
{
    const auto& c = GetParam();
    auto& a = Observe("a");
    Observe("b");
    Observe("c");
    a.OnUpdate = [&](TMessage* message)
    {
        // Answers the outer message alone. The hook also runs for message 4 below, which must
        // reach the observers without further sends.
        if (message->Code != 1)
            return;
        Manager().Notify(fSubject.get(), 2, mfSubjectObservers, c.FirstGuarded);
        Manager().Notify(fSubject.get(), 3, mfSubjectObservers, c.SecondGuarded);
    };
    Notify(1);
    // The first nested call decides the result. If it is guarded, message 2 is dropped but takes
    // the guard with it, so message 3 reaches b and c ahead of their "1". If it is not, the guard
    // stays and both are dropped. The observer a gets neither, as its own lock is held.
    EXPECT_EQ(fLog, c.Expected);
    // afterwards the queue has no guard left: everything goes through again
    fLog.clear();
    Notify(4);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:4", "b:4", "c:4"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NestedNotifyTest,
                         ::testing::Values(
                             // the first nested message is dropped for the whole queue; the second
                             // reaches the others but not the observer that is still busy
                             TNestedCase{true, true, {"a:1", "b:3", "c:3", "b:1", "c:1"}},
                             // an unguarded nested delivery leaves the guard in place
                             TNestedCase{false, false, {"a:1", "b:1", "c:1"}},
                             TNestedCase{false, true, {"a:1", "b:1", "c:1"}},
                             TNestedCase{true, false, {"a:1", "b:3", "c:3", "b:1", "c:1"}}));

TEST_F(UpdateManagerTest, NestedNotifyOnAnotherSubjectReachesItsObservers)
{
    // Destroyed at the end of the test body, before TearDown. Its destructor removes its queue,
    // while its observer x lives on in fObservers.
    TSubject other;
    auto& a = Observe("a");
    Observe("x", 0, &other);
    a.OnUpdate = [&](TMessage* message)
    {
        if (message->Code == 1)
            Manager().Notify(&other, 2, mfSubjectObservers, true);
    };
    Notify(1);
    // The guard belongs to the queue of one subject, so a message about another subject passes in
    // the middle of the first delivery.
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1", "x:2"}));
}

TEST_F(UpdateManagerTest, ObserverDestroyedDuringDeliveryIsNotCalled)
{
    auto& a = Observe("a");
    Observe("b");
    auto& c = Observe("c");
    // Index 1 is b, which is next in line and must be skipped although the delivery has already
    // begun.
    a.OnUpdate = [&](TMessage*) { fObservers[1].reset(); };
    // an observer that destroys itself: the later ones are still served
    c.OnUpdate = [&](TMessage*) { fObservers[2].reset(); };
    Observe("d");
    Notify(1);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1", "c:1", "d:1"}));
    fLog.clear();
    // The hook of a runs again and resets a pointer that is already empty, which does nothing.
    Notify(2);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:2", "d:2"}));
    EXPECT_EQ(Manager().GetObservers(fSubject.get()).size(), 2u);
}

TEST_F(UpdateManagerTest, ObserverSubscribedDuringDeliveryWaitsForTheNextMessage)
{
    auto& a = Observe("a", 10);
    a.OnUpdate = [&](TMessage*)
    {
        // Cleared so that message 2 does not subscribe another observer.
        a.OnUpdate = nullptr;
        Observe("early", 0);
    };
    Notify(1);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1"}));
    Notify(2);
    // Priority 0 puts early ahead of a, which has 10, from the next message on. During message 1
    // it was left out, since a delivery works on the observers present at its start.
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1", "early:2", "a:2"}));
}

TEST_F(UpdateManagerTest, SubjectDestroyedDuringDeliveryFinishesTheSnapshot)
{
    auto& a = Observe("a");
    Observe("b");
    // The subject's queue goes while its message is under way; b is still served from the
    // snapshot. The message's Subject is stale by then, and the recorder reads nothing but Code.
    a.OnUpdate = [&](TMessage*) { fSubject.reset(); };
    Manager().Notify(fSubject.get(), 1, mfSubjectObservers, true);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1", "b:1"}));
}

TEST_F(UpdateManagerTest, ExceptionFromAnObserverLeavesTheManagerConsistent)
{
    auto& a = Observe("a");
    Observe("b");
    bool destroyed = false;
    a.OnUpdate = [&](TMessage* message)
    {
        if (message->Code == 1)
            throw std::runtime_error("observer failed");
    };
    EXPECT_THROW(
        Manager().Dispatch(std::make_unique<TTracedMessage>(fSubject.get(), 1, mfSubjectObservers, destroyed),
                           true),
        std::runtime_error);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1"})); // the rest of that delivery is not served
    EXPECT_TRUE(destroyed);
    // The message must leave the stack on the exception path too, or the manager would keep a
    // pointer to a destroyed message.
    EXPECT_EQ(Manager().CurrentMessage(), nullptr);
    // node lock and queue guard were given back
    Notify(2);
    // A queue guard left behind would stop message 2 altogether, and a node lock left behind would
    // keep it from a.
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1", "a:2", "b:2"}));
}

TEST_F(UpdateManagerTest, MessageStackShowsTheMessagesBeingDispatched)
{
    TSubject other;
    auto& a = Observe("a");
    auto& x = Observe("x", 0, &other);
    std::vector<std::uint32_t> seen;
    a.OnUpdate = [&](TMessage* message)
    {
        // Records 0 if the current message is not the one being delivered, so the values before
        // and after the nested send show that the stack was restored.
        seen.push_back(Manager().CurrentMessage() == message ? message->Code : 0);
        Manager().Notify(&other, 2, mfSubjectObservers, true);
        seen.push_back(Manager().CurrentMessage() == message ? message->Code : 0);
    };
    x.OnUpdate = [&](TMessage* message)
    { seen.push_back(Manager().CurrentMessage()->Code + 100 * message->Code); };
    Notify(1);
    // 202 is code 2 of the current message plus 100 times code 2 of the delivered one: inside the
    // nested delivery both are the inner message. The 1 on each side belongs to the outer one.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 202, 1}));
    EXPECT_EQ(Manager().CurrentMessage(), nullptr);
}

TEST_F(UpdateManagerTest, KeptMessageDestroyedByItsOwnerDuringDispatchIsForgotten)
{
    auto& a = Observe("a");
    bool destroyed = false;
    auto owned = std::make_unique<TTracedMessage>(fSubject.get(), 1, mfSubjectObservers, destroyed);
    owned->Keep = true;
    // Starts as a non-null value, so the null expected at the end can only come from the hook.
    TMessage* afterwards = owned.get();
    a.OnUpdate = [&](TMessage*)
    {
        // The manager still has this message on its stack. The destruction must take it off there,
        // or CurrentMessage would return a dangling pointer.
        owned.reset();
        afterwards = Manager().CurrentMessage();
    };
    Manager().Dispatch(owned.get(), true);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(afterwards, nullptr);
}

TEST_F(UpdateManagerTest, ObserverRedispatchingItsMessageDoesNotDestroyItUnderTheDelivery)
{
    auto& a = Observe("a");
    Observe("b");
    bool destroyed = false;
    a.OnUpdate = [&](TMessage* message)
    {
        // The inner call drops the message, and dropping destroys a message that is not kept. Here
        // it must not, since the outer delivery still has b to serve and destroys it afterwards.
        if (message->Code == 1)
            Manager().Dispatch(message, false); // dropped by the guard
        EXPECT_FALSE(destroyed);
    };
    Manager().Dispatch(std::make_unique<TTracedMessage>(fSubject.get(), 1, mfSubjectObservers, destroyed),
                       true);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1", "b:1"}));
    EXPECT_TRUE(destroyed);
}

TEST_F(UpdateManagerTest, RemoveObjectForgetsBothRoles)
{
    TSubject other;
    Observe("a");
    auto both = std::make_unique<TRecordingObserver>("both", fLog);
    Manager().Subscribe(fSubject.get(), both.get(), true);
    Manager().Subscribe(both.get(), fObservers[0].get(), true); // `both` is a subject too
    Observe("x", 0, &other);
    // Three queues were added: for fSubject, for both and for other.
    EXPECT_EQ(Manager().SubjectCount(), fSubjects + 3);

    // Removes the queue of both as a subject and its entry as an observer, so the count falls by
    // one while a and x stay subscribed elsewhere.
    Manager().RemoveObject(both.get());
    EXPECT_EQ(Manager().SubjectCount(), fSubjects + 2);
    EXPECT_TRUE(Manager().GetObservers(both.get()).empty());
    Manager().Notify(both.get(), 5, mfSubjectObservers, true);
    Notify(6);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:6"}));
    // Its destruction after RemoveObject finds nothing more to forget; TearDown compares the
    // counts after that.
    both.reset();
}

TEST_F(UpdateManagerTest, UnsubscribeKeepsTheQueueAndTheNode)
{
    auto& a = Observe("a");
    Observe("b");
    auto subjects = Manager().SubjectCount();
    auto nodes = Manager().ObserverNodeCount();
    Manager().Unsubscribe(fSubject.get(), &a);
    Manager().Unsubscribe(fSubject.get(), &a); // nothing left to remove
    Notify(1);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"b:1"}));
    // An empty place does not shrink the counts: queue and node remain until the subject or the
    // observer itself goes.
    EXPECT_EQ(Manager().SubjectCount(), subjects);
    EXPECT_EQ(Manager().ObserverNodeCount(), nodes);
}

TEST_F(UpdateManagerTest, SubscribeIgnoresMissingPartiesAndNonObserversAndRejectsSelf)
{
    TNotAnObserver plain;
    auto& a = Observe("a");
    auto nodes = Manager().ObserverNodeCount();
    // Silently ignored, like the null subject and the null observer below; only subscribing an
    // object to itself raises an assertion.
    Manager().Subscribe(fSubject.get(), &plain, true);
    Manager().Subscribe(nullptr, &a, true);
    Manager().Subscribe(fSubject.get(), nullptr, true);
    EXPECT_FALSE(TUpdateManager::SupportsObserver(&plain));
    EXPECT_TRUE(TUpdateManager::SupportsObserver(&a));
    EXPECT_EQ(Manager().ObserverNodeCount(), nodes);
    EXPECT_EQ(Manager().GetObservers(fSubject.get()).size(), 1u);
    EXPECT_THROW(Manager().Subscribe(&a, &a, true), EAssertionFailed);
}

TEST_F(UpdateManagerTest, RoutingFlagsChooseTheReceivers)
{
    TSubject other;
    Observe("a", 5);
    Observe("x", 1, &other);
    Manager().Notify(fSubject.get(), 1, mfBroadcast, true);
    EXPECT_TRUE(fLog.empty()); // nobody listens to the broadcast queue
    // every registered observer, in ascending priority, whatever the subject
    Manager().Notify(fSubject.get(), 2, static_cast<TMessageFlag>(mfAllObservers | mfSubjectObservers), true);
    // The message is about fSubject, yet x receives it although it observes other. Priority 1 puts
    // it before a with 5, and a is served once although both flags apply to it.
    EXPECT_EQ(fLog, (TUpdateManagerLog{"x:2", "a:2"}));
    Manager().Dispatch(nullptr, true);
}

TEST_F(UpdateManagerTest, NotifySubjectObserversIgnoresFlagsAndLeavesTheMessageToTheCaller)
{
    Observe("a");
    bool destroyed = false;
    // On the stack and without Keep: NotifySubjectObservers leaves the message to its caller. The
    // broadcast flag would reach nobody through Dispatch, so a:3 shows that the flags are not
    // used.
    TTracedMessage message(fSubject.get(), 3, mfBroadcast, destroyed);
    TMessage* current = nullptr;
    fObservers[0]->OnUpdate = [&](TMessage*) { current = Manager().CurrentMessage(); };
    Manager().NotifySubjectObservers(fSubject.get(), &message, true);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:3"}));
    EXPECT_EQ(current, &message);
    EXPECT_FALSE(destroyed);
    Manager().Suspend();
    Manager().NotifySubjectObservers(fSubject.get(), &message, true);
    Manager().Resume();
    EXPECT_EQ(fLog.size(), 1u);
}

TEST_F(UpdateManagerTest, SendToObserverReachesOneRegisteredIdleObserver)
{
    TSubject other;
    auto& a = Observe("a");
    Observe("b");
    // Not subscribed to any subject, so the manager has no node for it and drops what is sent to
    // it.
    TRecordingObserver stranger("stranger", fLog);
    Manager().NotifyObserver(&other, &a, 4);        // a observes another subject: still delivered
    Manager().NotifyObserver(&other, &stranger, 5); // not registered
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:4"}));

    // not while a is busy, nor while the manager is suspended
    a.OnUpdate = [&](TMessage* message)
    {
        // While a handles message 6 its lock is held, so message 7 is dropped and not queued for
        // later.
        if (message->Code == 6)
            Manager().NotifyObserver(fSubject.get(), &a, 7);
    };
    Manager().NotifyObserver(fSubject.get(), &a, 6);
    Manager().Suspend();
    Manager().NotifyObserver(fSubject.get(), &a, 8);
    Manager().Resume();
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:4", "a:6"}));

    bool destroyed = false;
    // Ownership of the message passes with the call, and it is destroyed after the delivery.
    Manager().SendToObserver(
        &a, std::make_unique<TTracedMessage>(fSubject.get(), 9, mfSubjectObservers, destroyed));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(fLog.back(), "a:9");
}

TEST_F(UpdateManagerTest, ObserverWithoutOwnLockReceivesNestedMessages)
{
    // subscriptions without lock: a busy observer is not protected
    TSubject other;
    // Created by hand because Observe always asks for a lock.
    auto a = std::make_unique<TRecordingObserver>("a", fLog);
    Manager().Subscribe(fSubject.get(), a.get(), false);
    Manager().Subscribe(&other, a.get(), false);
    a->OnUpdate = [&](TMessage* message)
    {
        if (message->Code == 1)
            Manager().Notify(&other, 2, mfSubjectObservers, true);
    };
    Notify(1);
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1", "a:2"}));
    // a later subscription asking for the lock gives the node one
    fLog.clear();
    Manager().Subscribe(fSubject.get(), a.get(), true);
    Notify(1);
    // The lock belongs to the observer's node, not to one subscription: message 2 comes through
    // other, which was subscribed without a lock, and is held back all the same.
    EXPECT_EQ(fLog, (TUpdateManagerLog{"a:1"}));
}

TEST_F(UpdateManagerTest, StatusTextsStackAndReachNoObserver)
{
    auto& a = Observe("a");
    auto* managerAsSubject = TUpdateManager::Instance();
    // Makes the manager itself a subject with a listener, so a status text sent out as a message
    // about the manager would show up in the log.
    Manager().Subscribe(managerAsSubject, &a, true);
    Manager().PushStatusText("Lade Datei...");
    Manager().PushStatusText("Lese Wände");
    EXPECT_EQ(Manager().StatusText(), "Lese Wände");
    Manager().PopStatusText();
    EXPECT_EQ(Manager().StatusText(), "Lade Datei...");
    Manager().PopStatusText();
    EXPECT_EQ(Manager().StatusTextCount(), 0);
    EXPECT_EQ(Manager().StatusText(), "");
    Manager().PopStatusText(); // nothing left: still fine
    EXPECT_TRUE(fLog.empty());
    // The manager outlives the test, so no destructor removes its queue. Without this line
    // TearDown would count one subject too many.
    Manager().RemoveObject(managerAsSubject);
}

// Many observers of one subject, subscribed, unsubscribed and freed in random
// order, a freed one's place taken by a new one (often at its address): every
// message reaches exactly the live subscribed observers, once each and in the
// order of their subscription, whether the subject's queue is short or long
// enough to keep an index of its observers.
TEST_F(UpdateManagerTest, ManyObserversOfOneSubjectComeAndGoInRandomOrder)
{
    // A fixed seed makes a failure repeatable. The standard fixes the sequence of mt19937, and the
    // remainder is used instead of a library distribution, whose results may differ.
    std::mt19937 random(11);
    for (const std::size_t population : {std::size_t{8}, std::size_t{300}})
    {
        std::vector<std::unique_ptr<TRecordingObserver>> alive(population);
        std::vector<std::string> names(population);
        // The model the manager is compared with: a slot is added at its first subscription and
        // erased when it unsubscribes or dies, so subscribing again afterwards puts it at the end.
        std::vector<std::size_t> order; // subscribed slots, in subscription order
        auto leave = [&](std::size_t slot) { std::erase(order, slot); };
        for (int step = 0; step < 6000; ++step)
        {
            const std::size_t slot = random() % population;
            TRecordingObserver* observer = alive[slot].get();
            switch (random() % 4)
            {
            case 0:
                if (observer)
                    leave(slot);
                // Destroyed before the new one is allocated, so that the allocator can hand out
                // the same address. An entry left over from the old observer would then be taken
                // for the new one.
                alive[slot].reset();
                // Slot and step make the name unique within a population, so the log tells a new
                // observer from the one that had its place.
                names[slot] = std::to_string(slot) + "." + std::to_string(step);
                alive[slot] = std::make_unique<TRecordingObserver>(names[slot], fLog);
                break;
            case 1:
                if (observer)
                {
                    Manager().Subscribe(fSubject.get(), observer, true);
                    // Subscribing again keeps the old place, so the model adds a slot only if it
                    // is not there yet.
                    if (std::find(order.begin(), order.end(), slot) == order.end())
                        order.push_back(slot);
                }
                break;
            case 2:
                if (observer)
                {
                    Manager().Unsubscribe(fSubject.get(), observer);
                    leave(slot);
                }
                break;
            default:
                // Delivers on one in five of these steps, or about 300 of the 6000, to limit the
                // time spent on comparing whole logs.
                if (step % 5 != 0)
                    break;
                fLog.clear();
                Notify(static_cast<std::uint32_t>(step));
                TUpdateManagerLog expected;
                for (std::size_t s : order)
                    expected.push_back(names[s] + ":" + std::to_string(step));
                ASSERT_EQ(fLog, expected) << "step " << step << ", " << population << " observers";
            }
        }
        std::vector<TObject*> expected;
        for (std::size_t s : order)
            expected.push_back(alive[s].get());
        // Compares addresses as well: equal names would not show a pointer left from a destroyed
        // observer.
        EXPECT_EQ(Manager().GetObservers(fSubject.get()), expected);
        // Destroys the observers without unsubscribing them. The subject stays for the next
        // population, so its queue must be empty of live entries, which the last message shows.
        alive.clear();
        fLog.clear();
        Notify(1);
        EXPECT_TRUE(fLog.empty());
    }
}

TEST(Message, CloneAndAssignCopyEverythingButTheKeepFlag)
{
    TSubject subject;
    TMessage message(&subject, 0x20000002u, mfSubjectObservers);
    message.Keep = true;
    auto clone = message.Clone();
    EXPECT_EQ(clone->Subject, &subject);
    EXPECT_EQ(clone->Code, 0x20000002u);
    EXPECT_EQ(clone->Flags, mfSubjectObservers);
    // Keep describes who owns one particular message, so the clone starts without it and is
    // destroyed after a dispatch like any new message.
    EXPECT_FALSE(clone->Keep);

    TStringMessage status(nullptr, "Bereit");
    EXPECT_EQ(status.Code, 0x80000001u);
    EXPECT_EQ(status.Flags, mfBroadcast);
    auto statusClone = status.Clone();
    // Clone must give the derived type, not a plain TMessage, or the text would be lost; the cast
    // below relies on this.
    ASSERT_NE(dynamic_cast<TStringMessage*>(statusClone.get()), nullptr);
    EXPECT_EQ(static_cast<TStringMessage*>(statusClone.get())->Text, "Bereit");

    TMessageList list;
    // The list takes over the clones, so both pointers are empty from here on and the messages are
    // reached through Get.
    list.Add(std::move(clone));
    list.Add(std::move(statusClone));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->Code, 0x80000001u);
    EXPECT_EQ(list.Get(2), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(SuspensionLock, UnlockBelowZeroFailsWithTheClassName)
{
    TSuspensionLock lock;
    lock.Lock();
    EXPECT_TRUE(lock.IsLocked());
    lock.Unlock();
    EXPECT_EQ(UpdateManagerAssertionText([&] { lock.Unlock(); }),
              "TSuspensionLock invariant: fLockCount >= 0");
    // Brings the count from -1 to 0, which is not locked yet.
    lock.Lock();
    EXPECT_FALSE(lock.IsLocked()); // the count had gone to -1
}

TEST(ReferenceQueue, KeepsPriorityOrderAndCountsItsReferences)
{
    TUpdateManagerLog log;
    TRecordingObserver o400("o400", log, 400), o0a("o0a", log, 0), o0b("o0b", log, 0), o200("o200", log, 200);
    std::vector<TReference*> refs;
    // A new TReference has a count of 0, so AddRef gives the test its own. The indexes used below
    // are 0 for o400, 1 for o0a, 2 for o200 and 3 for o0b.
    for (TObject* o : std::vector<TObject*>{&o400, &o0a, &o200, &o0b})
        refs.push_back((new TReference(o))->AddRef()); // the test holds one count on each
    {
        TReferenceQueue queue;
        for (auto* r : refs)
            queue.Add(r);
        ASSERT_EQ(queue.Count(), 4);
        std::vector<TObject*> order;
        for (int i = 0; i < queue.Count(); ++i)
            order.push_back(queue.GetItem(i)->Referent());
        EXPECT_EQ(order, (std::vector<TObject*>{&o0a, &o0b, &o200, &o400}));
        // One count from the test and one from the queue.
        EXPECT_EQ(refs[0]->RefCount(), 2);
        EXPECT_EQ(queue.GetItem(2)->GetPriority(), 200);

        // Cuts the link to the object but leaves the reference in the queue until Purge, so the
        // queue still counts 4 here.
        refs[1]->Clear(); // o0a removed
        auto snapshot = queue.Snapshot();
        EXPECT_EQ(snapshot.Count(), 3);
        // Test, queue and snapshot hold one count each. The cleared reference was left out of the
        // snapshot and so stays at 2.
        EXPECT_EQ(refs[0]->RefCount(), 3);
        EXPECT_EQ(refs[1]->RefCount(), 2);
        EXPECT_EQ(refs[1]->GetPriority(), 0);
        queue.Purge();
        EXPECT_EQ(queue.Count(), 3);
        // Purge gave back the count of the queue; the test holds the remaining one.
        EXPECT_EQ(refs[1]->RefCount(), 1);
        EXPECT_FALSE(queue.Contains(refs[1]));
        queue.RemoveObject(&o200);
        EXPECT_EQ(queue.Count(), 2);
        // The snapshot has its own entries and counts, so a removal from the queue during a
        // delivery does not pull a reference out from under it.
        EXPECT_TRUE(snapshot.Contains(refs[2]));
    }
    // Queue and snapshot have given back their counts at the end of the block. A higher value
    // would mean a leaked reference, a lower one a release too many.
    for (auto* r : refs)
        EXPECT_EQ(r->RefCount(), 1);
    for (auto* r : refs)
        r->Release(); // destroys them; ASan reports a leak otherwise
}

TEST(SentStringStack, TopFirst)
{
    TSentStringStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    stack.Push("a");
    stack.Push("b");
    EXPECT_EQ(stack.Top(), "b");
    EXPECT_EQ(stack.Count(), 2);
    stack.Pop();
    EXPECT_EQ(stack.Top(), "a");
    stack.Pop();
    // One Pop more than there were pushes; an empty stack stays empty.
    stack.Pop();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.Top(), "");
}

// Runs in a fresh process (the manager is never recreated once destroyed).
TEST(UpdateManagerDeathTest, DestroyedSingletonIsGoneForGood)
{
    // This style starts the test program again for the child process, so destroying the manager
    // there leaves the one in this process alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Instance is asked twice to show that the first call did not create a new manager. std::exit
    // does not destroy locals, so the observer is reset by hand to run its destructor after the
    // manager is gone.
    EXPECT_EXIT(
        {
            TUpdateManagerLog log;
            TSubject subject;
            auto observer = std::make_unique<TRecordingObserver>("a", log);
            TUpdateManager::Instance()->Subscribe(&subject, observer.get(), true);
            TUpdateManager::DestroySingleton();
            bool gone = TUpdateManager::Instance() == nullptr && TUpdateManager::Instance() == nullptr;
            observer.reset(); // must not touch the destroyed manager
            std::exit(gone ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Destroying a singleton behind its release's back is reported; run in a
// fresh process, which ends without static destructors afterwards.
TEST(SingletonDeathTest, DestroyingASingletonOutsideItsReleaseIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each unique_ptr deletes a singleton directly, which should give one report each, 3 in all;
    // the temporary TUpdateLocks must add none. std::_Exit skips static destructors, which would
    // otherwise meet the deleted singletons.
    EXPECT_EXIT(
        {
            int reports = 0;
            SetAssertionReportHandler([&](const EAssertionFailed&) { ++reports; });
            std::unique_ptr<TUpdateManager>(TUpdateManager::Instance()).reset();
            std::unique_ptr<TUpdateLocks>(TUpdateLocks::Instance()).reset();
            std::unique_ptr<TLockedFocus>(TLockedFocus::Instance()).reset();
            // a lock that is not the singleton goes quietly
            TUpdateLocks().Count();
            std::_Exit(reports == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
