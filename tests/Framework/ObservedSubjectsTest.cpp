/*
 * Tests how a subject calls, removes and outlives its observers, and how a list of subjects lets
 * go of them when it is destroyed. The fixture's recorder turns a notification into a TCall in
 * fCalls, so a test compares the whole sequence of calls with an expected value. A subject from
 * TObservedSubject::Create starts with a count of zero, so tests take a counted reference right
 * after creating it, and the last release destroys it. The list tests use a stand-alone subject
 * that logs removals, then a real one.
 */
#include "Framework/ObservedSubjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{

class TNamed : public TObject
{
    SY_CLASS(TNamed, TObject)
    explicit TNamed(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

// An owner in the usual form: an uncounted link to its subject, and a counted
// reference that keeps the subject alive while the owner lives.
class TOwner : public TObject
{
    SY_CLASS(TOwner, TObject)

    TOwner()
    {
        // The subject gets the address of fSubject as well as being stored in it, so that it can
        // empty the variable when its last reference goes.
        fSubject = TObservedSubject::Create(&fSubject);
        fRef = TInterfaceRef<IObservedSubject>(fSubject);
    }
    ~TOwner() override
    {
        // Must come before the release: it tells the observers and makes the subject forget
        // &fSubject. Otherwise a subject that others still hold would write into this freed owner
        // at its own end.
        if (fSubject)
            fSubject->NotifyDestroying(this);
        fRef.reset();
    }
    IObservedSubject* fSubject = nullptr;
    TInterfaceRef<IObservedSubject> fRef;
};

struct TCall
{
    std::string UserData;
    std::string Kind;
    TObject* Object;
    // Compares member by member, Object by address alone, so a TCall may name an object that is
    // already destroyed.
    bool operator==(const TCall&) const = default;
};

class ObservedSubjectTest : public ::testing::Test
{
protected:
    // The callback captures the fixture and casts the user data unchecked, so register it with a
    // TNamed and let no subject call it after the fixture is gone.
    TObservedSubjectCallback Recorder()
    {
        return [this](TObject* userData, TObservedSubjectNotification& n) {
            fCalls.push_back({static_cast<TNamed*>(userData)->Name, n.ClassName(), n.Object()});
        };
    }

    std::vector<TCall> fCalls;
    TNamed fA{"A"}, fB{"B"}, fC{"C"};
};

// A subject that only records what is asked of it.
class TRecordingSubject : public IObservedSubject
{
public:
    TRecordingSubject(std::string name, std::vector<std::string>& log) : fName(std::move(name)), fLog(log) {}
    // Counts without deleting at zero, so these subjects can live on the stack and their count can
    // still be read after the last release.
    std::int32_t AddRef() override { return ++Count; }
    std::int32_t Release() override { return --Count; }
    int AddObserver(TObservedSubjectCallback, TObject*) override { return 0; }
    void RemoveObserver(TObject* userData) override
    {
        fLog.push_back(fName + ":" + static_cast<TNamed*>(userData)->Name);
    }
    void NotifyDestroying(TObject*) override {}
    void Notify(TObservedSubjectNotification&) override {}
    int Count = 0;

private:
    std::string fName;
    std::vector<std::string>& fLog;
};

} // namespace

TEST_F(ObservedSubjectTest, NotifiesNewestRegistrationFirst)
{
    TInterfaceRef<IObservedSubject> subject(TObservedSubject::Create(nullptr));
    // AddObserver returns the index of the new registration, counted from 0.
    EXPECT_EQ(subject->AddObserver(Recorder(), &fA), 0);
    EXPECT_EQ(subject->AddObserver(Recorder(), &fB), 1);
    TNamed about("about");
    TObservedSubjectChanged changed(&about);
    subject->Notify(changed);
    EXPECT_EQ(fCalls, (std::vector<TCall>{{"B", "TObservedSubjectChanged", &about},
                                          {"A", "TObservedSubjectChanged", &about}}));
}

TEST_F(ObservedSubjectTest, DuplicateUserDataIsCalledTwiceAndRemovedAtOnce)
{
    TInterfaceRef<IObservedSubject> subject(TObservedSubject::Create(nullptr));
    subject->AddObserver(Recorder(), &fA);
    subject->AddObserver(Recorder(), &fB);
    subject->AddObserver(Recorder(), &fA);
    TObservedSubjectChanging changing(nullptr);
    subject->Notify(changing);
    EXPECT_EQ(fCalls.size(), 3u);
    fCalls.clear();
    subject->RemoveObserver(&fA);
    subject->Notify(changing);
    EXPECT_EQ(fCalls, (std::vector<TCall>{{"B", "TObservedSubjectChanging", nullptr}}));
    // One RemoveObserver call dropped both registrations of fA, so only fB is left at index 0 and
    // fC gets index 1.
    EXPECT_EQ(subject->AddObserver(Recorder(), &fC), 1);
}

TEST_F(ObservedSubjectTest, LastReleaseDestroysAndEmptiesTheOwnersVariable)
{
    IObservedSubject* variable = nullptr;
    variable = TObservedSubject::Create(&variable);
    {
        TInterfaceRef<IObservedSubject> first(variable);
        TInterfaceRef<IObservedSubject> second = first;
        // One count each for first and second. Dropping first leaves 1, so the subject stays until
        // second goes at the end of the block.
        EXPECT_EQ(static_cast<TObservedSubject*>(variable)->RefCount(), 2);
        first.reset();
        EXPECT_NE(variable, nullptr);
    }
    EXPECT_EQ(variable, nullptr);
}

TEST_F(ObservedSubjectTest, VariableLinkingToANewerSubjectIsLeftAlone)
{
    // Declared before both references and so destroyed after them: newer still has this address
    // when it is released at the end of the test.
    IObservedSubject* variable = nullptr;
    TInterfaceRef<IObservedSubject> old(TObservedSubject::Create(&variable));
    variable = old.get();
    TInterfaceRef<IObservedSubject> newer(TObservedSubject::Create(&variable));
    variable = newer.get();
    // Destroys the old subject. It knows &variable too, but the variable holds newer by now, so it
    // must not be emptied.
    old.reset();
    EXPECT_EQ(variable, newer.get());
}

TEST_F(ObservedSubjectTest, NotifyDestroyingForgetsTheVariableAndAnnouncesTheObject)
{
    // The owner dies while an observer still holds the subject: the subject
    // must not write into the dead owner later (ASan would see it).
    auto owner = std::make_unique<TOwner>();
    TInterfaceRef<IObservedSubject> held(owner->fSubject);
    held->AddObserver(Recorder(), &fA);
    // built while the owner lives: after the reset its address is stale
    const std::vector<TCall> announced{{"A", "TObservedSubjectDestroying", owner.get()}};
    // Runs the TOwner destructor, whose announcement reaches fA through the subject that held
    // keeps alive.
    owner.reset();
    EXPECT_EQ(fCalls, announced);
    held.reset();

    // without the announcement the variable is emptied
    IObservedSubject* variable = nullptr;
    variable = TObservedSubject::Create(&variable);
    TInterfaceRef<IObservedSubject> ref(variable);
    // The object announced need not be the owner of the variable: fB has no link to it, yet the
    // subject forgets the variable.
    ref->NotifyDestroying(&fB);
    ref.reset();
    // the variable was forgotten, so it keeps its (now stale) value
    EXPECT_NE(variable, nullptr);
}

TEST_F(ObservedSubjectTest, CallbacksMayUnregisterAndDropTheSubjectWhileNotified)
{
    // An uncounted pointer for the callback to use; the count is held by holder alone, on the heap
    // so that the callback can drop it.
    auto* raw = TObservedSubject::Create(nullptr);
    auto holder = std::make_unique<TInterfaceRef<IObservedSubject>>(raw);
    raw->AddObserver(Recorder(), &fA);
    raw->AddObserver(Recorder(), &fB);
    // Registered last, so called first. It removes itself and fB, which would be next, then drops
    // the last reference; the subject must last until Notify returns, and fA is still called.
    raw->AddObserver(
        [&](TObject*, TObservedSubjectNotification&)
        {
            raw->RemoveObserver(&fC);
            raw->RemoveObserver(&fB);
            holder.reset(); // the last counted reference
        },
        &fC);
    TObservedSubjectChanged changed(nullptr);
    raw->Notify(changed);
    EXPECT_EQ(fCalls, (std::vector<TCall>{{"A", "TObservedSubjectChanged", nullptr}}));
}

TEST(ObservedSubjectsList, DestructionUnregistersTheOwnerFromListedSubjectsLastFirst)
{
    std::vector<std::string> log;
    TRecordingSubject s1("s1", log), s2("s2", log), s3("s3", log);
    TNamed owner("owner");
    {
        TObservedSubjectsList list(&owner);
        EXPECT_EQ(list.Add(&s1), 0);
        list.Add(&s2);
        list.Add(&s3);
        EXPECT_EQ(s2.Count, 1);
        // Returns the index the subject had, here 1, and gives back its count. s3 moves down to
        // index 1.
        EXPECT_EQ(list.Remove(&s2), 1);
        EXPECT_EQ(s2.Count, 0);
        EXPECT_EQ(list.Remove(&s2), -1);
        EXPECT_EQ(list.IndexOf(&s3), 1);
        EXPECT_EQ(list.Get(2), nullptr);
        EXPECT_EQ(list.Owner(), &owner);
    }
    // s2 is absent: Remove released it without calling RemoveObserver. Only subjects still listed
    // when the list is destroyed have the owner unregistered.
    EXPECT_EQ(log, (std::vector<std::string>{"s3:owner", "s1:owner"}));
    EXPECT_EQ(s1.Count, 0);
    EXPECT_EQ(s3.Count, 0);
}

TEST(ObservedSubjectsList, KeepsRealSubjectsAliveAndDetachesFromThem)
{
    int calls = 0;
    TNamed owner("owner");
    IObservedSubject* variable = nullptr;
    variable = TObservedSubject::Create(&variable);
    variable->AddRef(); // the owner's counted reference
    {
        TObservedSubjectsList list(&owner);
        list.Add(variable);
        variable->AddObserver([&](TObject*, TObservedSubjectNotification&) { ++calls; }, &owner);
        // The count went 1 for the owner, 2 with the list, and is 1 again after this release.
        EXPECT_EQ(variable->Release(), 1); // the owner lets go; the list keeps it
        ASSERT_NE(variable, nullptr);
        TObservedSubjectChanged changed(nullptr);
        variable->Notify(changed);
        EXPECT_EQ(calls, 1);
    }
    // The list's destructor gave back the last count, so the subject was destroyed and emptied its
    // variable.
    EXPECT_EQ(variable, nullptr);
}

TEST(NotificationList, RemovesWrappersMatchingCodeAndObject)
{
    // different bodies, so that no optimiser folds them into one
    auto handlerA = [](TObject* object, TObject*) { static_cast<TNamed*>(object)->Name += "a"; };
    auto handlerB = [](TObject* object, TObject*) { static_cast<TNamed*>(object)->Name += "b"; };
    TNotificationCode a = handlerA, b = handlerB;
    TNamed x("x"), y("y");
    TNotificationList list;
    list.Add(a, &x);
    list.Add(b, &x);
    list.Add(a, &y);
    list.Add(a, &x);
    // Both parts must match: the entries at 0 and 3 go, while b with x and a with y stay and close
    // up to indexes 0 and 1.
    list.Remove(a, &x);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0)->Code, b);
    EXPECT_EQ(list.Get(1)->Object, &y);
    EXPECT_EQ(list.Get(2), nullptr);
}
