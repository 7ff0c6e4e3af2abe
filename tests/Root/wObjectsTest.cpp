/*
 * Checks model objects through their whole life: change brackets, serials, states, child and
 * reference lists, deletion, cloning, time stamps and the "wObj" records they are stored in. Most
 * tests build a small tree with AddChild under a model attached to the fake document, then compare
 * what its command stack and message log recorded. The record tests build a stream from blocks,
 * read it, and let Take pull out the model and free whatever no owner holds. The message sink and
 * the stamp recorder are global, so a test that swaps one puts the earlier one back.
 */
#include "wTestSupport.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wProjectsDispatcher.h"
#include "Utils/utlAssert.h"

#include <functional>
#include <map>

namespace sy::test
{

namespace
{
// The fields of a stored time stamp with known values. A test changes what it needs and calls
// Build for the bytes; the defaults give a complete version 3 record.
struct TStampBytes
{
    int32_t Version = 3;
    uint32_t Revision = 7;
    std::string Creator = "anna";
    double Created = 45000.25;
    std::string Modifier = "bert";
    double Modified = 45100.75;
    bool Flag = true;
    bool HasPrint = true;
    double Printed = 45200.5;

    // Version 1 ends after the modification time, version 2 adds the flag byte, and version 3 adds
    // nine bytes for the print flag and print time. The cut is taken off the end and must not
    // exceed the record's length: a cut of 4 in version 3 leaves half of the print time.
    Bytes Build(size_t cut = 0) const
    {
        Bytes b;
        b.I32(Version).U32(Revision).Str(Creator).F64(Created).Str(Modifier).F64(Modified);
        if (Version >= 2)
            b.U8(Flag ? 1 : 0);
        if (Version >= 3)
            b.U8(HasPrint ? 1 : 0).F64(Printed);
        b.v.resize(b.v.size() - cut);
        return b;
    }
};

// Eight raw bytes, the form in which the record tests store a serial.
Bytes I64(int64_t v)
{
    Bytes b;
    b.Raw(&v, 8);
    return b;
}

// Answers every question with a fixed answer and keeps the question.
class TAnswer : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    TMsgAnswer Ask(const std::string& text, TMsgButtons buttons) override
    {
        Text = text;
        Buttons = buttons;
        return Answer;
    }
    // Set by the test before each question, also to values that are no regular answer.
    TwConfirmAnswer Answer = caYes;
    std::string Text;
    TMsgButtons Buttons = TMsgButtons::YesNo;
    std::vector<std::string> Messages;
};
} // namespace

// Provides a fake document and short ways to build trees. Pointers from AddChild are borrowed: the
// owner's list owns the child until it is taken out.
class ObjectTest : public TRootFixture
{
protected:
    // A model attached to the fake document.
    std::unique_ptr<TModel> LiveModel()
    {
        auto model = wCreate<TModel>();
        model->SetDocument(&Document);
        return model;
    }
    TTestObject* AddChild(TwObject& owner, int priority = 50)
    {
        auto child = wCreate<TTestObject>();
        // Set before Add, because a live owner inserts the child at once and the priority decides
        // the order of insertion.
        child->Priority = priority;
        TTestObject* raw = child.get();
        owner.GetChildren().Add(child.release());
        return raw;
    }

    // A fixture member, so it outlives the models that the tests hold in local variables.
    TFakeDocument Document;
};

TEST_F(ObjectTest, NestedChangeBracketRecordsOnceAndAnnouncesOnceAfterTheOuterEnd)
{
    auto model = LiveModel();
    TTestObject* o = AddChild(*model);
    // Adding the child was announced too. Cleared so that only the bracket's own messages are left
    // to compare.
    Document.Log.Entries.clear();
    o->BeginChange(0x40000002);
    o->BeginChange(0x40000001);
    o->EndChange();
    EXPECT_TRUE(Document.Log.CodesOf(o).empty());
    o->EndChange();
    EXPECT_EQ(Document.Log.CodesOf(o), std::vector<uint32_t>{wmChanged});
    ASSERT_EQ(Document.Stack.Changes.size(), 1u);
    // The outer BeginChange supplies the recorded code. The inner one, 0x40000001, only deepens
    // the bracket and leaves no record.
    EXPECT_EQ(Document.Stack.Changes[0].second, 0x40000002u);
}

TEST_F(ObjectTest, UnbalancedEndChangeFailsTheInvariantAndLeavesTheCountAtZero)
{
    auto o = wCreate<TTestObject>();
    try
    {
        // Without a BeginChange the count would drop to -1. The check throws, and the count must
        // read 0 afterwards so that the next bracket starts level.
        o->EndChange();
        FAIL() << "no assertion";
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "TTestObject.invariant: fLockCount >= 0");
    }
    EXPECT_EQ(o->ChangeLockCount(), 0);
}

TEST_F(ObjectTest, SerialsComeFromTheModelAndLeaveWithTheObject)
{
    auto model = LiveModel();
    TTestObject* a = AddChild(*model);
    TTestObject* b = AddChild(*model);
    // the model took the first serial itself
    EXPECT_EQ(model->GetSerial(), 1000);
    EXPECT_EQ(a->GetSerial(), 1001);
    EXPECT_EQ(b->GetSerial(), 1002);
    EXPECT_EQ(a->GetState(), osInModel);
    b->RemoveFromModel(true);
    EXPECT_EQ(b->GetSerial(), 0);
    EXPECT_EQ(b->GetState(), osDetached);
    EXPECT_FALSE(model->GetChildren().Contains(b));
    // RemoveFromModel took b out of the child list, so nothing else frees it now.
    std::unique_ptr<TwObject> owned(b);
    // a stored serial is kept on insertion
    auto stored = wCreate<TTestObject>();
    // The model, a and b took 1000 to 1002. Were the stored 77 not respected, the object would get
    // a serial from the counter instead.
    stored->SetSerial(77);
    TTestObject* s = stored.get();
    model->GetChildren().Add(stored.release());
    EXPECT_EQ(s->GetSerial(), 77);
}

TEST_F(ObjectTest, ChildrenAreInsertedInAscendingInsertPriority)
{
    auto model = wCreate<TModel>();
    auto parent = wCreate<TTestObject>();
    // Added in the reverse of the expected order: going by list position would insert late before
    // early, going by priority puts 50 before 100.
    TTestObject* late = AddChild(*parent, 100);
    TTestObject* early = AddChild(*parent, 50);
    TTestObject* p = parent.get();
    model->GetChildren().Add(parent.release());
    // Only what attaching records is compared below.
    Document.Stack.Inserted.clear();
    model->SetDocument(&Document);
    // each object is recorded once its subtree is in
    const std::vector<TwObject*> expected{early, late, p, model.get()};
    EXPECT_EQ(Document.Stack.Inserted, expected);
}

TEST_F(ObjectTest, PendingStateSurvivesSetStateUntilCleared)
{
    auto o = wCreate<TTestObject>();
    o->MarkPending();
    for (uint8_t s : {osInModel, osDetached, osDeleted})
    {
        o->SetState(s);
        EXPECT_EQ(o->GetState(), osPending);
    }
    // The last SetState asked for osDeleted, yet the state after clearing is osInModel: a state
    // asked for while pending does not come back.
    o->ClearPending();
    EXPECT_EQ(o->GetState(), osInModel);
}

TEST_F(ObjectTest, TouchStopsAtAnOwnerWhoseStampIsTouchedAlready)
{
    auto model = LiveModel();
    TTestObject* site = AddChild(*model);
    TTestObject* floor = AddChild(*site);
    TTestObject* wall = AddChild(*floor);
    // stamp everything, then touch the floor alone
    model->SetTimeStamp(46001);
    // Touches the stamp directly, which does not climb to the owners, as the next check on the
    // site confirms.
    floor->GetTimeStamp().Touch();
    ASSERT_FALSE(site->GetTimeStamp().IsTouched());
    // Climbs from the wall to the floor and ends there. A touch made through an object has already
    // gone up from it, so a touched owner normally means that those above are touched too.
    wall->Touch();
    EXPECT_TRUE(wall->GetTimeStamp().IsTouched());
    EXPECT_TRUE(floor->GetTimeStamp().IsTouched());
    EXPECT_FALSE(site->GetTimeStamp().IsTouched());
    EXPECT_FALSE(model->GetTimeStamp().IsTouched());
}

// An object's touch skips its stamp where the touch would change and record
// nothing: the stamp must end as one touched every time, and be recorded as
// often, whatever was done to it between the touches.
TEST_F(ObjectTest, ATouchOfTheObjectLeavesItsStampAsATouchOfTheStampItself)
{
    struct TCountingRecorder : IwTimeStampRecorder
    {
        TCountingRecorder() = default;
        TCountingRecorder(const TCountingRecorder&) = delete;
        TCountingRecorder& operator=(const TCountingRecorder&) = delete;
        virtual ~TCountingRecorder() = default;
        std::map<const TwTimeStamp*, int> Counts;
        // Counts by the address of the stamp. The index operator starts a stamp not seen before at
        // 0, so stamps never recorded compare as equal.
        void Record(TwTimeStamp& stamp) override { ++Counts[&stamp]; }
    } recorder;
    auto model = LiveModel();
    TTestObject* site = AddChild(*model);
    // touched through the object, and its twin through the stamp alone
    TTestObject* object = AddChild(*site);
    TTestObject* twin = AddChild(*site);
    const auto touch = [&]
    {
        object->Touch();
        // Outside the model a touch of the object is expected to leave its stamp alone, so the
        // twin's stamp must be left alone as well.
        if (twin->IsInModel())
            twin->GetTimeStamp().Touch();
    };
    TStampBytes bytes;
    struct TStep
    {
        const char* Name;
        std::function<void(TwTimeStamp&)> Write;
        bool Recording;
    };
    const auto none = [](TwTimeStamp&) {};
    // The steps build on each other and their order matters. "touched already" means something
    // only because the step before touched the stamps, and "unlocked" needs the lock set two steps
    // earlier. Each Write alters both stamps the same way, and Recording says whether the recorder
    // listens to the touches that follow.
    const TStep steps[] = {
        {"as made", none, false},
        {"touched already", none, false},
        {"touched, recorded", none, true},
        {"stamped", [](TwTimeStamp& s) { s.SetModified(47000); }, false},
        {"stamped, recorded", [](TwTimeStamp& s) { s.SetModified(47100); }, true},
        {"made anew", [](TwTimeStamp& s) { s.ResetAsCreated(); }, false},
        {"new, recorded", none, true},
        {"new, stamped", [](TwTimeStamp& s) { s.SetModified(47200); }, false},
        {"locked", [](TwTimeStamp& s) { s.Lock(); }, false},
        {"locked, recorded", none, true},
        {"unlocked", [](TwTimeStamp& s) { s.Unlock(); }, false},
        {"put back as a stamped copy",
         [](TwTimeStamp& s)
         {
             TwTimeStamp stamped(nullptr);
             stamped.SetModified(47300);
             // Puts a stamped state over a stamp that was touched. If the object still took its
             // stamp for touched, it would skip the next touch and fall behind its twin.
             s.Assign(stamped);
         },
         false},
        {"put back as a new copy",
         [](TwTimeStamp& s)
         {
             TwTimeStamp made(nullptr);
             made.ResetAsCreated();
             s.Assign(made);
         },
         false},
        {"read",
         [&bytes](TwTimeStamp& s)
         {
             const Bytes b = bytes.Build();
             auto block = std::make_unique<TspDataBlock>(1, kwObjStampTag, 1);
             block->WritableData().WriteBuffer(b.v.data(), static_cast<int64_t>(b.v.size()));
             // Read starts at the block's current position, so the block has to go back to its
             // beginning after being filled.
             block->Rewind();
             s.Read(*block);
         },
         false},
        {"read, recorded", none, true},
        {"owned anew by its object", [](TwTimeStamp& s) { s.SetOwner(s.Owner(), nullptr); }, false},
        {"taken out of the model",
         [&](TwTimeStamp& s)
         {
             TwObject* o = s.Owner();
             // Must stay the last step, because nothing puts the objects back. From here on they
             // belong to the test.
             o->GetOwner()->GetChildren().Extract(o);
         },
         false},
    };
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.Name);
        // Written before the recorder is installed, so the counts come from the touches alone.
        step.Write(object->GetTimeStamp());
        step.Write(twin->GetTimeStamp());
        IwTimeStampRecorder* before = wRoot::SetTimeStampRecorder(step.Recording ? &recorder : nullptr);
        // twice: the second touch is the one the object may skip
        touch();
        touch();
        // Put back before the comparisons, so the local recorder is never left installed between
        // steps.
        wRoot::SetTimeStampRecorder(before);
        const TwTimeStamp& a = object->GetTimeStamp();
        const TwTimeStamp& b = twin->GetTimeStamp();
        EXPECT_EQ(a.State(), b.State());
        EXPECT_EQ(a.IsLocked(), b.IsLocked());
        EXPECT_EQ(a.Revision(), b.Revision());
        EXPECT_EQ(a.ModificationTime(), b.ModificationTime());
        EXPECT_EQ(recorder.Counts[&a], recorder.Counts[&b]);
    }
    // the steps reached every state a touch tells apart
    EXPECT_GT(recorder.Counts[&object->GetTimeStamp()], 2);
    // The last step extracted both objects from the site, so the test has to free them.
    std::unique_ptr<TwObject> extracted(object);
    std::unique_ptr<TwObject> extractedTwin(twin);
}

// Regression: Delete outside the model freed the object but left it in its
// owner's child list.
TEST_F(ObjectTest, DeleteOutsideTheModelFreesAtOnceAndLeavesTheOwnersList)
{
    auto parent = wCreate<TTestObject>();
    TTestObject* child = AddChild(*parent);
    // Taken before the delete: the handle outlives its object and can still be asked whether the
    // object is alive.
    TwReference* ref = child->GetReference();
    child->Delete();
    EXPECT_FALSE(ref->IsAlive());
    EXPECT_EQ(parent->GetChildCount(), 0);
    ReleaseObjectReference(ref);
}

TEST_F(ObjectTest, DeleteInTheModelHandsTheObjectAndItsChildrenToTheCommandStack)
{
    auto model = LiveModel();
    TTestObject* a = AddChild(*model);
    TTestObject* b = AddChild(*a);
    Document.Log.Entries.clear();
    a->Delete();
    EXPECT_EQ(model->GetChildCount(), 0);
    // The child is handed over before its parent.
    const std::vector<TwObject*> expected{b, a};
    EXPECT_EQ(Document.Stack.Deleted, expected);
    // Reading a is still possible because inside a model Delete gives the object to the command
    // stack and does not free it.
    EXPECT_EQ(a->GetState(), osDeleted);
    EXPECT_EQ(Document.Log.CodesOf(a), (std::vector<uint32_t>{wmBeforeRemoval, wmRemoved}));
}

// Regression: Insert into a live owner announced the object as inserted
// without making it live.
TEST_F(ObjectTest, InsertIntoALiveOwnerMakesTheObjectLive)
{
    auto model = LiveModel();
    // Occupies place 0, so Insert has to put the new object in front of it and cannot pass by
    // merely appending.
    AddChild(*model);
    auto o = wCreate<TTestObject>();
    TTestObject* raw = o.get();
    Document.Log.Entries.clear();
    model->GetChildren().Insert(0, o.release());
    EXPECT_EQ(model->GetChildren().GetItem(0), raw);
    EXPECT_EQ(raw->GetState(), osInModel);
    EXPECT_NE(raw->GetSerial(), 0);
    EXPECT_EQ(Document.Log.CodesOf(raw), std::vector<uint32_t>{wmInserted});
}

TEST_F(ObjectTest, AddingTwiceListsOnceAndAnnouncesOnce)
{
    auto model = LiveModel();
    auto o = wCreate<TTestObject>();
    TTestObject* raw = o.get();
    // For a moment the list and o hold the same pointer. The release in the next call leaves the
    // list as the only owner, even though that Add changes nothing.
    model->GetChildren().Add(raw);
    model->GetChildren().Add(o.release());
    EXPECT_EQ(model->GetChildCount(), 1);
    EXPECT_EQ(Document.Log.CodesOf(raw), std::vector<uint32_t>{wmInserted});
}

TEST_F(ObjectTest, AddingToADetachedOwnerOrALoadedChildDoesNotInsert)
{
    auto parent = wCreate<TTestObject>();
    TTestObject* c = AddChild(*parent);
    EXPECT_EQ(c->GetState(), osDetached);
    auto model = LiveModel();
    auto loaded = wCreate<TTestObject>();
    // Marks the object as read from a stream. Add then only lists it: no serial, no message and no
    // change of state. Such objects become live when the model is attached to a document.
    loaded->SetState(osLoaded);
    TTestObject* l = loaded.get();
    Document.Log.Entries.clear();
    model->GetChildren().Add(loaded.release());
    EXPECT_EQ(l->GetState(), osLoaded);
    EXPECT_EQ(l->GetSerial(), 0);
    EXPECT_TRUE(Document.Log.Entries.empty());
}

TEST_F(ObjectTest, ABatchIsInsertedAtTheEndOfTheBracketLowerPriorityFirst)
{
    auto model = LiveModel();
    Document.Stack.Inserted.clear();
    // Until EndUpdate the children are listed but stay detached, and nothing reaches the command
    // stack. The insertion at the end then goes by priority, 50 before 100, and not by the order
    // of the Add calls.
    model->GetChildren().BeginUpdate();
    TTestObject* late = AddChild(*model, 100);
    TTestObject* early = AddChild(*model, 50);
    EXPECT_TRUE(Document.Stack.Inserted.empty());
    EXPECT_EQ(late->GetState(), osDetached);
    model->GetChildren().EndUpdate();
    EXPECT_EQ(Document.Stack.Inserted, (std::vector<TwObject*>{early, late}));
    EXPECT_EQ(early->GetState(), osInModel);
    EXPECT_EQ(late->GetState(), osInModel);
}

TEST_F(ObjectTest, ReferenceListKeepsDeadHandlesUntilPackedAndSortsBothWays)
{
    TwReferenceList list;
    auto a = wCreate<TTestObject>();
    auto b = wCreate<TTestObject>();
    auto c = wCreate<TTestObject>();
    a->Priority = 3;
    b->Priority = 1;
    c->Priority = 2;
    list.Add(a.get());
    list.Add(b.get());
    list.Add(c.get());
    // Already held, so the count stays at 3.
    list.Add(a.get());
    EXPECT_EQ(list.GetCount(), 3);
    auto byPriority = [](TwObject* x, TwObject* y)
    { return static_cast<TTestObject*>(x)->Priority - static_cast<TTestObject*>(y)->Priority; };
    // False sorts in descending order and gives a (3), c (2), b (1); true below gives b, c, a.
    list.Sort(byPriority, false);
    EXPECT_EQ(list.GetObject(0), a.get());
    EXPECT_EQ(list.GetObject(2), b.get());
    list.Sort(byPriority, true);
    EXPECT_EQ(list.GetObject(0), b.get());
    // The place of the freed object remains and answers null. Only Pack closes the gap, which
    // moves c from index 1 to 0.
    b.reset();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_FALSE(list.AllAlive());
    EXPECT_EQ(list.GetObject(0), nullptr);
    list.Pack();
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.IndexOf(c.get()), 0);
}

// A list answers its objects through handles that remember finding them
// registered. Each step is asked after the list answered before it, so a
// remembered answer that outlives a change shows: objects leaving and
// coming back to the registry, an object freed, an index outside the list.
TEST_F(ObjectTest, ReferenceListAnswersEachObjectOnlyWhileItIsRegistered)
{
    TspRefManager& rm = TspRefManager::Instance();
    TwReferenceList list;
    auto a = wCreate<TTestObject>();
    auto b = wCreate<TTestObject>();
    list.Add(a.get());
    list.Add(b.get());
    struct TStep
    {
        const char* What;
        std::function<void()> Do;
        bool A, B;
    };
    // Unregistering does not free: after "b leaves" the object still exists, yet the list must
    // answer null for it. Both come back before a is freed, so the last step starts from two
    // objects that are found.
    const TStep steps[] = {
        {"both found", [] {}, true, true},
        {"asked again", [] {}, true, true},
        {"b leaves", [&] { rm.Unregister(b.get()); }, true, false},
        {"a leaves too", [&] { rm.Unregister(a.get()); }, false, false},
        {"b comes back", [&] { rm.Register(b.get()); }, false, true},
        {"a comes back", [&] { rm.Register(a.get()); }, true, true},
        {"a is freed", [&] { a.reset(); }, false, true},
    };
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.What);
        step.Do();
        EXPECT_EQ(list.GetObject(0), step.A ? a.get() : nullptr);
        EXPECT_EQ(list.GetObject(1), step.B ? b.get() : nullptr);
        EXPECT_EQ(list.AllAlive(), step.A && step.B);
        // An index before the first or behind the last place gives null and no error.
        EXPECT_EQ(list.GetObject(-1), nullptr);
        EXPECT_EQ(list.GetObject(2), nullptr);
    }
}

// A list filled without asking whether it holds an object keeps no index by
// handle until an Add needs one. Held step by step against a list filled
// only through Add: after each step both hold the same objects in the same
// order and answer the same positions, also for objects they do not hold.
TEST_F(ObjectTest, AListFilledWithoutAskingAnswersAsOneFilledThroughAdd)
{
    std::vector<std::unique_ptr<TTestObject>> objects;
    for (int i = 0; i < 6; ++i)
        objects.push_back(wCreate<TTestObject>());
    // Looks the object up when the step runs, so a step sees the objects as they are by then.
    auto at = [&](int i) -> TwObject* { return objects[static_cast<size_t>(i)].get(); };
    TwReferenceList plain, quick;
    struct TStep
    {
        const char* What;
        // the step on the list filled through Add, and on the other
        std::function<void()> OnPlain, OnQuick;
    };
    // the same step on both lists
    auto step = [&plain, &quick](const char* what, std::function<void(TwReferenceList&)> f)
    { return TStep{what, [&plain, f] { f(plain); }, [&quick, f] { f(quick); }}; };
    // The filled lists hold 0 to 3, in quick without an index by handle, so the Add that follows
    // has to build it. Object 5 arrives unasked after that, which tests whether the index is kept
    // up. Removing 1 and adding it again puts it behind 5, and deleting the first place takes 0
    // away; both shift the positions the index has to answer. After Clear the lists start over
    // with 4 and 0.
    const TStep steps[] = {
        {"filled", [&] { for (int i = 0; i < 4; ++i) plain.Add(at(i)); },
         [&] { for (int i = 0; i < 4; ++i) quick.AddUnlisted(at(i)); }},
        step("an object held is added again", [&](TwReferenceList& l) { l.Add(at(2)); }),
        step("a new object is added", [&](TwReferenceList& l) { l.Add(at(4)); }),
        {"one more comes unasked", [&] { plain.Add(at(5)); }, [&] { quick.AddUnlisted(at(5)); }},
        step("none is added", [&](TwReferenceList& l) { l.Add(nullptr); }),
        step("the first is added again", [&](TwReferenceList& l) { l.Add(at(0)); }),
        step("one leaves", [&](TwReferenceList& l) { l.Remove(at(1)); }),
        step("it comes back at the end", [&](TwReferenceList& l) { l.Add(at(1)); }),
        step("the first place is deleted", [&](TwReferenceList& l) { l.Delete(0); }),
        step("the last comes again", [&](TwReferenceList& l) { l.Add(at(1)); }),
        {"an object is freed and the lists packed",
         [&]
         {
             // Done in the plain step, which runs before the quick one, so the object is gone by
             // the time either list is packed.
             objects[3].reset();
             plain.Pack();
         },
         [&] { quick.Pack(); }},
        step("cleared", [&](TwReferenceList& l) { l.Clear(); }),
        {"filled again unasked", [&] { plain.Add(at(4)); plain.Add(at(0)); },
         [&] { quick.AddUnlisted(at(4)); quick.AddUnlisted(at(0)); }},
        step("both added again", [&](TwReferenceList& l) { l.Add(at(0)), l.Add(at(4)); }),
    };
    for (const TStep& s : steps)
    {
        SCOPED_TRACE(s.What);
        s.OnPlain();
        s.OnQuick();
        ASSERT_EQ(quick.GetCount(), plain.GetCount());
        for (int i = 0; i < plain.GetCount(); ++i)
            EXPECT_EQ(quick.GetObject(i), plain.GetObject(i)) << i;
        // Asks about all objects still alive, not just the listed ones, so the answer for an
        // object that is not held is compared too.
        for (const auto& o : objects)
            if (o)
            {
                EXPECT_EQ(quick.IndexOf(o.get()), plain.IndexOf(o.get()));
                EXPECT_EQ(quick.Contains(o.get()), plain.Contains(o.get()));
            }
    }
    // An anchor beside the comparisons, which would also pass if both lists went wrong alike: 4
    // and 0 were each added twice and must be listed once.
    EXPECT_EQ(plain.GetCount(), 2);
}

TEST_F(ObjectTest, AChildListNeverTakesAnAncestorOrAChildOfAnotherOwner)
{
    auto root = wCreate<TTestObject>();
    TTestObject* mid = AddChild(*root);
    TTestObject* leaf = AddChild(*mid);
    // Passes get and not release: the Add is refused, so root keeps owning the object. Taken in,
    // it would close a ring of owners, and so would mid as its own child.
    EXPECT_THROW(leaf->GetChildren().Add(root.get()), EAssertionFailed);
    EXPECT_THROW(mid->GetChildren().Add(mid), EAssertionFailed);
    auto other = wCreate<TTestObject>();
    EXPECT_THROW(other->GetChildren().Add(leaf), EAssertionFailed);
    EXPECT_EQ(other->GetChildCount(), 0);
    // The refused Add also left the leaf with the list that held it before.
    EXPECT_EQ(leaf->Holder(), &mid->GetChildren());
}

TEST_F(ObjectTest, ConfirmDeleteMapsTheAnswers)
{
    auto o = wCreate<TTestObject>();
    {
        IMessageSink* previous = SetMessageSink(nullptr);
        EXPECT_EQ(o->ConfirmDelete(), caCancel) << "without a user nothing is deleted";
        SetMessageSink(previous);
    }
    TAnswer answer;
    IMessageSink* previous = SetMessageSink(&answer);
    // The last pair gives a value that is none of the known answers. It must count as a cancel, so
    // that an unexpected answer never deletes anything.
    const std::pair<TwConfirmAnswer, TwConfirmAnswer> cases[] = {
        {caYes, caYes}, {caNo, caNo}, {caAll, caAll}, {caCancel, caCancel}, {TwConfirmAnswer(7), caCancel}};
    for (auto [given, expected] : cases)
    {
        answer.Answer = given;
        EXPECT_EQ(o->ConfirmDelete(), expected);
    }
    EXPECT_EQ(answer.Text, "Wollen Sie  wirklich löschen?");
    EXPECT_EQ(answer.Buttons, TMsgButtons::YesNoCancelAll);
    EXPECT_TRUE(answer.Messages.empty());
    // The sink is a local object, so the earlier one has to be back before the test returns. The
    // checks above do not stop the test on failure, so this line is reached.
    SetMessageSink(previous);
}

TEST_F(ObjectTest, CloneIsDetachedWithoutSerialAndClonesTheChildren)
{
    auto model = LiveModel();
    TTestObject* a = AddChild(*model, 70);
    AddChild(*a, 80);
    TspRelocationTable map;
    // The original is live and has a serial; the copy must carry over neither. The table notes
    // that a was copied.
    std::unique_ptr<TwObject> copy = a->Clone(&map);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetState(), osDetached);
    EXPECT_EQ(copy->GetSerial(), 0);
    EXPECT_EQ(static_cast<TTestObject*>(copy.get())->Priority, 70);
    ASSERT_EQ(copy->GetChildCount(), 1);
    EXPECT_EQ(static_cast<TTestObject*>(copy->GetChildren().GetItem(0))->Priority, 80);
    EXPECT_TRUE(map.IsMapped(a));
}

TEST_F(ObjectTest, ProjectKeyIsAskedOnceAndAStoredKeyIsKept)
{
    auto o = wCreate<TTestObject>();
    // Starts non-empty, so the empty result shows that the call really overwrites the text.
    std::string key = "x";
    o->GetProjectKey(key);
    EXPECT_EQ(key, "");
    o->SetProjectKey("P-1");
    o->GetProjectKey(key);
    EXPECT_EQ(key, "P-1");
}

TEST_F(ObjectTest, InverseRelationsForgetDeadAndRemovedReferrers)
{
    auto model = LiveModel();
    TTestObject* target = AddChild(*model);
    TTestObject* a = AddChild(*model);
    TTestObject* b = AddChild(*model);
    target->AddInverseRelation(a, "rule");
    target->AddInverseRelation(b, "rule");
    // A referrer stands under one name at a time. Naming a under "link" takes it out of "rule", so
    // "rule" is left with b alone and its count is 1.
    target->AddInverseRelation(a, "link");
    EXPECT_EQ(target->GetInverseObjects("rule")->GetCount(), 1);
    EXPECT_TRUE(target->HasInverseRelation("link"));
    // Leaving the model is enough to end the relation, although b has not been freed yet.
    b->RemoveFromModel(true);
    EXPECT_EQ(target->GetInverseObjects("rule")->GetCount(), 0);
    std::unique_ptr<TwObject> freed(b);
    freed.reset();
    // Takes no name: the referrer is removed wherever it stands. With the last one gone the target
    // no longer has a relation object at all.
    target->RemoveInverseRelation(a);
    EXPECT_FALSE(target->HasInverseRelation("link"));
    EXPECT_FALSE(target->HasInverseRelation("rule"));
    EXPECT_EQ(target->InverseRelationIfAny(), nullptr);
    // a detached object records nothing
    auto detached = wCreate<TTestObject>();
    detached->AddInverseRelation(a, "rule");
    EXPECT_FALSE(detached->HasInverseRelation("rule"));
}

// --- time stamps --------------------------------------------------------------------

TEST_F(ObjectTest, StampingFollowsTheStampState)
{
    TwTimeStamp s(nullptr);
    s.ResetAsCreated();
    EXPECT_EQ(s.State(), TwTimeStamp::tsNew);
    EXPECT_EQ(s.Revision(), 0);
    // The first stamping only completes the creation: the time passed in is ignored in favour of
    // the creation time, and the revision goes from 0 to 1.
    s.SetModified(47000);
    EXPECT_EQ(s.ModificationTime(), Clock) << "a new stamp takes its creation time";
    EXPECT_EQ(s.Revision(), 1);
    EXPECT_FALSE(s.IsModified());
    s.Touch();
    s.SetModified(47000);
    EXPECT_EQ(s.ModificationTime(), 47000);
    EXPECT_EQ(s.Revision(), 2);
    EXPECT_EQ(s.State(), TwTimeStamp::tsStamped);
    // Nothing was touched since the last stamping, so 48000 is ignored and the time stays at
    // 47000. IsModified is still true, because it tells of a change since creation and not of one
    // waiting to be stamped.
    s.SetModified(48000);
    EXPECT_EQ(s.ModificationTime(), 47000);
    EXPECT_TRUE(s.IsModified());
    s.Lock();
    s.Touch();
    EXPECT_EQ(s.State(), TwTimeStamp::tsStamped);
    s.Unlock();
    // The lock was already given back, and unlocking below zero is an error.
    EXPECT_THROW(s.Unlock(), EAssertionFailed);
}

TEST_F(ObjectTest, StampTellsItsOwnerOnlyWhenStampingCommitsSomething)
{
    int commits = 0;
    TwTimeStamp s(nullptr);
    auto owner = wCreate<TTestObject>();
    s.SetOwner(owner.get(), [&commits] { ++commits; });
    EXPECT_EQ(s.Owner(), owner.get());
    s.SetModified(47000); // clean: nothing to commit
    EXPECT_EQ(commits, 0);
    s.Touch();
    EXPECT_EQ(commits, 0) << "a touched stamp is not committed yet";
    s.SetModified(47000);
    EXPECT_EQ(commits, 1);
    s.SetModified(47500); // stamped already
    EXPECT_EQ(commits, 1);

    // an undone change: the stamp is put back as it was before it
    const auto before = TwTimeStamp::CloneStamp(s);
    s.Touch();
    // Brings back the stamped state, so the next SetModified finds nothing to commit. Owner and
    // callback of s stay in place although the copy has none: the stamping at 49000 below is
    // counted again.
    s.Assign(*before);
    s.SetModified(48000);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(s.ModificationTime(), 47000);

    // copies tell nobody
    s.Touch();
    const auto copy = TwTimeStamp::CloneStamp(s);
    EXPECT_EQ(copy->Owner(), nullptr);
    copy->SetModified(49000);
    EXPECT_EQ(commits, 1);

    // frozen while read: a touch is ignored, so is the stamping
    s.SetModified(49000);
    EXPECT_EQ(commits, 2);
    s.Lock();
    s.Touch();
    s.SetModified(50000);
    s.Unlock();
    EXPECT_EQ(commits, 2);

    // a new object's stamp commits its creation
    s.ResetAsCreated();
    s.SetModified(51000);
    EXPECT_EQ(commits, 3);
}

TEST_F(ObjectTest, StampSubRecordsOfEveryVersionAndDamagedOnes)
{
    struct Case
    {
        int32_t Version;
        size_t Cut;
        bool Ok;
    };
    // Each cut hits a field that its version needs: 4 bytes off version 3 halve the print time, 9
    // off version 1 remove the modification time and reach into the modifier, and 1 off version 2
    // takes the flag byte.
    const Case cases[] = {{1, 0, true},  {2, 0, true},  {3, 0, true},
                          {3, 4, false}, {1, 9, false}, {2, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.Version) + " cut " + std::to_string(c.Cut));
        TStampBytes in;
        in.Version = c.Version;
        Bytes bytes = in.Build(c.Cut);
        auto block = std::make_unique<TspDataBlock>(1, kwObjStampTag, 1);
        block->WritableData().WriteBuffer(bytes.v.data(), static_cast<int64_t>(bytes.v.size()));
        block->Rewind();
        TwTimeStamp s(nullptr);
        EXPECT_EQ(s.Read(*block), c.Ok);
        // The stamp ends up as stamped whether or not the read succeeded.
        EXPECT_EQ(s.State(), TwTimeStamp::tsStamped);
        if (c.Ok)
        {
            EXPECT_EQ(s.Revision(), 7);
            EXPECT_EQ(s.Creator(), "anna");
            EXPECT_EQ(s.CreationTime(), in.Created);
            EXPECT_EQ(s.Modifier(), "bert");
            EXPECT_EQ(s.ModificationTime(), in.Modified);
            // A field that the version does not have yet is left at false or zero.
            EXPECT_EQ(s.Flag(), c.Version >= 2);
            EXPECT_EQ(s.HasPrintTime(), c.Version >= 3);
            EXPECT_EQ(s.PrintTime(), c.Version >= 3 ? in.Printed : 0.0);
        }
        else
        {
            // A damaged record is dropped whole. Creator and revision were complete in each of
            // these cuts, yet the stamp gets the defaults, with the current user and time as the
            // modification.
            EXPECT_EQ(s.CreationTime(), 0);
            EXPECT_EQ(s.Revision(), 1);
            EXPECT_EQ(s.Creator(), "Unbekannt");
            EXPECT_EQ(s.Modifier(), User);
            EXPECT_EQ(s.ModificationTime(), Clock);
        }
    }
}

// --- "wObj" -------------------------------------------------------------------------

class ObjectRecordTest : public ObjectTest
{
protected:
    // A model (id 1) and test objects (ids 2, 3, ...), with "wObj" blocks.
    static Bytes Header(int objects)
    {
        Bytes b;
        b.ClassBlock(1, 2, 1, 0, "SYModel");
        for (int i = 0; i < objects; ++i)
            b.ClassBlock(static_cast<uint32_t>(2 + i), 2, 1, 0, "TestObj");
        return b;
    }
    // The model's five fields in stored order. Only the counter for the next serial varies.
    static Bytes ModelData(int64_t next)
    {
        Bytes d;
        d.I32(4).Raw(&next, 8).Str("a").F64(1.5).Str("b");
        return d;
    }
    // The first model in the reader's list, borrowed, or null if the stream made none.
    TModel* ModelOf(TspReader& reader)
    {
        for (TObject* o : reader.CreatedObjects())
            if (auto* m = dynamic_cast<TModel*>(o))
                return m;
        return nullptr;
    }
    // The model; every other object the read made that no owner took is
    // freed, as the opener does.
    std::unique_ptr<TModel> Take(TspReader& reader)
    {
        std::unique_ptr<TModel> model(ModelOf(reader));
        for (TObject* o : reader.CreatedObjects())
        {
            // Asked before the dynamic_cast: deleting an object earlier in the loop also frees its
            // children, and those may still follow in the list as dangling pointers.
            if (o == model.get() || !TspRefManager::Instance().IsRegistered(o))
                continue;
            if (auto* w = dynamic_cast<TwObject*>(o))
            {
                // An object held by a child list is freed by its holder, so only those without one
                // are deleted here.
                if (!w->Holder())
                    delete w;
            }
            else if (!IsPartClaimed(o) && TspRefManager::Instance().IsRegistered(o))
            {
                TspRefManager::Instance().Unregister(o);
                delete o;
            }
        }
        return model;
    }
};

TEST_F(ObjectRecordTest, ReadsSerialProjectKeyStampOwnerAndChildren)
{
    Bytes b = Header(2);
    b.DataBlock(1, kModelDataTag, 2, 1, 0, ModelData(5000));
    b.DataBlock(1, kwObjTag, 1, 1, 0, I64(1));
    b.DataBlock(2, kwObjTag, 1, 1, 0, I64(1234));
    b.DataBlock(2, kwObjProjectKeyTag, 1, 1, 0, Bytes().Str("K7"));
    b.DataBlock(2, kwObjStampTag, 1, 1, 0, TStampBytes().Build());
    b.RefBlock(1, kwObjTag, 1, 1, 0, kwChildrenKind, {2, 3});
    b.RefBlock(2, kwObjTag, 1, 1, 0, kwOwnerKind, {1});
    auto reader = Read(b);
    std::unique_ptr<TModel> model = Take(*reader);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetChildCount(), 2);
    auto* first = model->GetChildren().GetItem(0);
    EXPECT_EQ(first->GetSerial(), 1234);
    EXPECT_EQ(first->StoredProjectKey(), "K7");
    EXPECT_EQ(first->GetOwner(), model.get());
    EXPECT_EQ(first->GetState(), osLoaded);
    EXPECT_EQ(first->GetFileId(), 2u);
    // Stamps that were read stay locked until UnlockAll, which lets the attach below pass without
    // overwriting them.
    EXPECT_TRUE(first->GetTimeStamp().IsLocked());
    EXPECT_EQ(model->PeekNextSerial(), 5000);
    EXPECT_EQ(model->StoredText2, "b");

    // attaching keeps stored serials and history; a new object continues the
    // stored sequence; thawing afterwards leaves the stored values
    model->SetDocument(&Document);
    EXPECT_EQ(first->GetSerial(), 1234);
    // Id 3 has no serial record and takes 5000 from the stored counter. The model's own stored
    // serial 1 is kept and uses up no number, so the child added later gets 5001.
    EXPECT_EQ(model->GetChildren().GetItem(1)->GetSerial(), 5000);
    EXPECT_EQ(first->GetTimeStamp().Creator(), "anna");
    TwLockedTimeStamps::Instance().UnlockAll();
    EXPECT_EQ(first->GetTimeStamp().Creator(), "anna");
    EXPECT_EQ(first->GetTimeStamp().Revision(), 7);
    EXPECT_FALSE(first->GetTimeStamp().IsLocked());
    AddChild(*model);
    EXPECT_EQ(model->GetChildren().GetItem(2)->GetSerial(), 5001);
    model->SetDocument(nullptr);
}

// Thawing before attaching (the older opening order) would overwrite every
// stored creator and revision: the opener attaches first.
TEST_F(ObjectRecordTest, ThawingBeforeAttachingWouldLoseTheStoredHistory)
{
    Bytes b = Header(1);
    b.DataBlock(2, kwObjStampTag, 1, 1, 0, TStampBytes().Build());
    b.RefBlock(1, kwObjTag, 1, 1, 0, kwChildrenKind, {2});
    auto reader = Read(b);
    std::unique_ptr<TModel> model = Take(*reader);
    TwLockedTimeStamps::Instance().UnlockAll();
    model->SetDocument(&Document);
    EXPECT_EQ(model->GetChildren().GetItem(0)->GetTimeStamp().Creator(), User);
    // The revision of a newly created stamp, in place of the stored 7.
    EXPECT_EQ(model->GetChildren().GetItem(0)->GetTimeStamp().Revision(), 0);
    model->SetDocument(nullptr);
}

TEST_F(ObjectRecordTest, UnknownBlocksAndAForeignChildAreRefusedWithoutDroppingSiblings)
{
    // id 4 is a level: not a model object
    Bytes b = Header(2);
    b.ClassBlock(4, 1, 1, 0, "GEO_LEVEL");
    b.RefBlock(1, kwObjTag, 1, 1, 0, kwChildrenKind, {2, 4, 3});
    // No known tag. The block must be passed over without costing id 2 its place in the tree.
    b.DataBlock(2, 0x10000099, 1, 1, 0, Bytes().I32(1));
    auto reader = Read(b);
    std::unique_ptr<TModel> model = Take(*reader);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetChildCount(), 2) << "the child after the foreign id is kept";
}

TEST_F(ObjectRecordTest, LoopsAndSharedChildrenAreCut)
{
    // 3 holds 2; 2 names 3 (a loop); the model holds 3; 4 names 2 as well
    Bytes b = Header(3);
    b.RefBlock(3, kwObjTag, 1, 1, 0, kwChildrenKind, {2});
    b.RefBlock(2, kwObjTag, 1, 1, 0, kwChildrenKind, {3, 2});
    b.RefBlock(1, kwObjTag, 1, 1, 0, kwChildrenKind, {3});
    b.RefBlock(4, kwObjTag, 1, 1, 0, kwChildrenKind, {2});
    b.RefBlock(2, kwObjTag, 1, 1, 0, kwOwnerKind, {3});
    b.RefBlock(3, kwObjTag, 1, 1, 0, kwOwnerKind, {2});
    auto reader = Read(b);
    std::unique_ptr<TModel> model = Take(*reader);
    ASSERT_TRUE(model);
    // The four refusals are 3 and 2 itself as children of 2, 2 as a child of 4 while 3 holds it,
    // and 2 as the owner of 3. The owner record of 2 agrees with the child lists and is accepted.
    EXPECT_EQ(wRoot::ErrorCount(), 4);
    ASSERT_EQ(model->GetChildCount(), 1);
    TwObject* three = model->GetChildren().GetItem(0);
    ASSERT_EQ(three->GetChildCount(), 1);
    TwObject* two = three->GetChildren().GetItem(0);
    EXPECT_EQ(two->GetChildCount(), 0);
    EXPECT_EQ(two->GetOwner(), three);
    // the child list decides the owner, not the refused owner record
    EXPECT_EQ(three->GetOwner(), model.get());
    // the tree can be attached, written and freed without looping
    model->SetDocument(&Document);
    EXPECT_EQ(two->GetState(), osInModel);
    EXPECT_EQ(three->GetOwner(), model.get());
    model->SetDocument(nullptr);
}

TEST_F(ObjectRecordTest, ACutStreamLeavesNothingBehind)
{
    Bytes b = Header(2);
    b.DataBlock(1, kModelDataTag, 2, 1, 0, ModelData(5000));
    b.DataBlock(2, kwObjStampTag, 1, 1, 0, TStampBytes().Build());
    b.RefBlock(1, kwObjTag, 1, 1, 0, kwChildrenKind, {2, 3});
    b.RefBlock(2, kwObjTag, 1, 1, 0, kwOwnerKind, {1});
    // The registry count stands for what is alive: an object left over from a broken read would
    // keep it higher.
    const size_t before = TspRefManager::Instance().Count();
    // Breaks the stream at 1, 6, 11 and so on, so that the ends fall in headers as well as in data
    // and references.
    for (size_t cut = 1; cut < b.v.size(); cut += 5)
    {
        Bytes part;
        part.v.assign(b.v.begin(), b.v.begin() + static_cast<std::ptrdiff_t>(cut));
        try
        {
            auto reader = Read(part);
            // The returned model is not kept and is freed at once, along with its children.
            Take(*reader);
        }
        catch (const Exception&)
        {
        }
        // Locked stamps are listed globally, so the list is emptied before the next round.
        TwLockedTimeStamps::Instance().UnlockAll();
        EXPECT_EQ(TspRefManager::Instance().Count(), before) << cut;
    }
}

TEST_F(ObjectRecordTest, AnOwnerThatDoesNotHoldTheObjectIsNone)
{
    // 2 is the model's child; 3 names 2 as its owner, which lists nothing:
    // 2 dies with the model, and 3, freed on its own, must not reach it
    Bytes b = Header(2);
    b.RefBlock(1, kwObjTag, 1, 1, 0, kwChildrenKind, {2});
    b.RefBlock(2, kwObjTag, 1, 1, 0, kwOwnerKind, {1});
    b.RefBlock(3, kwObjTag, 1, 1, 0, kwOwnerKind, {2});
    auto reader = Read(b);
    TwObject* three = nullptr;
    // Finds id 3 as the only object that is neither the model nor held by a list. This has to
    // happen before Take, which deletes such objects.
    for (TObject* o : reader->CreatedObjects())
        if (auto* w = dynamic_cast<TwObject*>(o); w && !w->AsModel() && !w->Holder())
            three = w;
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetOwner(), nullptr);
    std::unique_ptr<TModel> model = Take(*reader);
    ASSERT_EQ(model->GetChildCount(), 1);
    EXPECT_EQ(model->GetChildren().GetItem(0)->GetOwner(), model.get()) << "a held child keeps its owner";
}

TEST_F(ObjectRecordTest, LoadedDropsInvalidChildren)
{
    Bytes b = Header(2);
    b.RefBlock(1, kwObjTag, 1, 1, 0, kwChildrenKind, {2, 3});
    // the test reader's own level has no blocks; validity is set after the read
    auto reader = Read(b);
    std::unique_ptr<TModel> model = Take(*reader);
    ASSERT_EQ(model->GetChildCount(), 2);
    static_cast<TTestObject*>(model->GetChildren().GetItem(0))->Valid = false;
    // Called by hand, since both children still counted as valid during the read. This pass drops
    // the one made invalid above.
    TwObjectReader().Loaded(model.get());
    EXPECT_EQ(model->GetChildCount(), 1);
}

TEST_F(ObjectRecordTest, WriterAndReaderAgree)
{
    auto model = wCreate<TModel>();
    AddChild(*model);
    AddChild(*model);
    model->SetDocument(&Document);
    model->GetChildren().GetItem(0)->SetProjectKey("Q");
    TspMemoryStream out;
    {
        TspStreamWriter writer(out, &Hierarchy);
        model->WriteTree(writer);
        writer.AddRoot(model.get());
        writer.Flush();
    }
    // Detached only after writing, because detaching clears the serials that the stream is meant
    // to carry.
    model->SetDocument(nullptr);
    Bytes copy;
    copy.v.resize(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    out.ReadBuffer(copy.v.data(), static_cast<int64_t>(copy.v.size()));
    auto reader = Read(copy);
    std::unique_ptr<TModel> back = Take(*reader);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetChildCount(), 2);
    EXPECT_EQ(back->GetChildren().GetItem(0)->StoredProjectKey(), "Q");
    // children added to a model are live at once (a model is always in the
    // model), so they took 1000 and 1001 before the model took 1002
    EXPECT_EQ(back->GetSerial(), 1002);
    EXPECT_EQ(back->GetChildren().GetItem(1)->GetSerial(), 1001);
    EXPECT_EQ(back->PeekNextSerial(), 1003);
    EXPECT_EQ(back->GetChildren().GetItem(0)->GetTimeStamp().Creator(), User);
}

// Regression: Add outside a model placed the child without its owner (Insert
// set it), so a wall added to a floor not yet in a model knew no floor.
TEST_F(ObjectTest, AddAndInsertOutsideAModelBothSetTheOwner)
{
    auto owner = wCreate<TTestObject>();
    TTestObject* added = AddChild(*owner);
    auto inserted = wCreate<TTestObject>();
    TTestObject* raw = inserted.get();
    owner->GetChildren().Insert(0, inserted.release());
    for (TTestObject* child : {added, raw})
    {
        EXPECT_EQ(child->GetOwner(), owner.get());
        // Having an owner does not make a child live: as long as the owner is outside a model, the
        // child stays detached.
        EXPECT_EQ(child->GetState(), osDetached);
        EXPECT_FALSE(child->IsInModel());
    }
    // a locked list leaves the owner to the end of its update
    owner->GetChildren().BeginUpdate();
    // Listed but without an owner until EndUpdate, so code running inside the bracket cannot rely
    // on GetOwner.
    TTestObject* pending = AddChild(*owner);
    EXPECT_EQ(pending->GetOwner(), nullptr);
    owner->GetChildren().EndUpdate();
    EXPECT_EQ(pending->GetOwner(), owner.get());
}

} // namespace sy::test
