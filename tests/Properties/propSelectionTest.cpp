/*
 * Checks the list of selected objects: its order, its refusal of duplicates and the Changing and
 * Changed pair it sends around a change. A recorder attached to the list collects the notification
 * names, and tests clear it after their setup so that only the step under test is compared.
 * Brackets on the list or on the global lock fold several changes into one pair. The last tests
 * cover lifetimes, where either the object or the list dies first.
 */
#include "Properties/propSelection.h"

#include "propFakes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sy;
using namespace sy::test;

namespace
{

// The members are public because the case lambdas reach them through a reference to this class,
// which protected access from a derived test class would not allow. The list must be declared
// before the recorder, which is initialised from it.
class SelectionListTest : public ::testing::Test
{
public:
    TSelectionList fList;
    TNotificationRecorder fRecorder{fList.GetObservedSubject()};
    TObject fA, fB, fC;

    using Names = std::vector<std::string>;
    static Names Bracket() { return {"TObservedSubjectChanging", "TObservedSubjectChanged"}; }
};

} // namespace

TEST_F(SelectionListTest, AddRemoveAndClearNotifyOncePerChange)
{
    // Prepare sets up the state unrecorded and Act is the step that is judged. Expected and Count
    // describe the list after Act.
    struct Case
    {
        const char* Name;
        std::function<void(SelectionListTest&)> Prepare;
        std::function<void(SelectionListTest&)> Act;
        Names Expected;
        int Count;
    };
    // A refused add and the removal of an unselected object stay silent, while clearing an empty
    // list still sends the pair.
    const std::vector<Case> cases = {
        {"add", [](auto&) {}, [](auto& t) { EXPECT_EQ(t.fList.Add(&t.fA), 0); }, Bracket(), 1},
        {"add twice answers -1 silently",
         [](auto& t) { t.fList.Add(&t.fA); },
         [](auto& t) { EXPECT_EQ(t.fList.Add(&t.fA), -1); },
         {},
         1},
        {"remove", [](auto& t) { t.fList.Add(&t.fA); }, [](auto& t) { t.fList.Remove(&t.fA); }, Bracket(), 0},
        {"remove of an unselected object",
         [](auto& t) { t.fList.Add(&t.fA); },
         [](auto& t) { t.fList.Remove(&t.fB); },
         {},
         1},
        {"clear of an empty list", [](auto&) {}, [](auto& t) { t.fList.Clear(); }, Bracket(), 0},
        {"three adds in a bracket", [](auto&) {},
         [](auto& t)
         {
             t.fList.BeginUpdate();
             t.fList.Add(&t.fA);
             t.fList.Add(&t.fB);
             t.fList.Add(&t.fC);
             EXPECT_TRUE(t.fList.IsUpdating());
             t.fList.EndUpdate();
         },
         Bracket(), 3},
        {"global update lock", [](auto&) {},
         [](auto& t)
         {
             // Locks through the global object and not the list itself. Two adds and one remove
             // end as one pair and one object.
             TUpdateLocks::Instance()->BeginUpdate();
             t.fList.Add(&t.fA);
             t.fList.Add(&t.fB);
             t.fList.Remove(&t.fA);
             TUpdateLocks::Instance()->EndUpdate();
         },
         Bracket(), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        fList.Clear();
        c.Prepare(*this);
        // Drops the names caused by Clear and Prepare.
        fRecorder.Names.clear();
        c.Act(*this);
        EXPECT_EQ(fRecorder.Names, c.Expected);
        EXPECT_EQ(fList.GetCount(), c.Count);
        EXPECT_FALSE(fList.IsUpdating());
    }
}

TEST_F(SelectionListTest, KeepsOrderAndAnswersSingle)
{
    // Null stands for an empty list as well as for several objects, so a caller that must tell
    // them apart needs the count.
    EXPECT_EQ(fList.GetSingle(), nullptr);
    fList.Add(&fB);
    EXPECT_EQ(fList.GetSingle(), &fB);
    fList.Add(&fA);
    fList.Add(&fC);
    EXPECT_EQ(fList.GetSingle(), nullptr);
    // Takes out the middle one of three; the others close up and keep their order.
    fList.Remove(&fA);
    ASSERT_EQ(fList.GetCount(), 2);
    EXPECT_EQ(fList.GetItem(0), &fB);
    EXPECT_EQ(fList.GetItem(1), &fC);
    EXPECT_TRUE(fList.Contains(&fC));
    EXPECT_FALSE(fList.Contains(&fA));
    EXPECT_THROW(fList.GetItem(2), EListError);
}

TEST_F(SelectionListTest, RegistersWithTheGlobalLockAtPriority1000)
{
    auto* locks = TUpdateLocks::Instance();
    // Without this flag the test would pass silently if the list were not registered.
    bool found = false;
    for (int i = 0; i < locks->Count(); ++i)
        if (locks->GetLock(i)->Lockable() == static_cast<IUpdateLockable*>(&fList))
        {
            found = true;
            EXPECT_EQ(locks->GetLock(i)->Priority(), 1000);
        }
    EXPECT_TRUE(found);
}

TEST_F(SelectionListTest, DyingObjectLeavesTheSelection)
{
    auto dying = std::make_unique<TFakeObject>("a", std::vector<TFakeRow>{});
    fList.Add(dying.get());
    fList.Add(&fA);
    fRecorder.Names.clear();
    // Destroys the object while it is selected. The list must drop it by itself, with the same
    // pair as an ordinary removal.
    dying.reset();
    EXPECT_EQ(fRecorder.Names, Bracket());
    ASSERT_EQ(fList.GetCount(), 1);
    EXPECT_EQ(fList.GetItem(0), &fA);
}

TEST_F(SelectionListTest, RemovedObjectIsNoLongerObserved)
{
    auto object = std::make_unique<TFakeObject>("a", std::vector<TFakeRow>{});
    fList.Add(object.get());
    fList.Remove(object.get());
    fRecorder.Names.clear();
    // A registration left behind by Remove would show up here as a notification.
    object.reset();
    EXPECT_TRUE(fRecorder.Names.empty());
}

// Works without the fixture because the recorder has to outlive the list. The list still contains
// an object when it ends, yet it sends no Changed for it.
TEST(SelectionListLifetime, AnnouncesItsEndAndDetachesFromObjects)
{
    auto object = std::make_unique<TFakeObject>("a", std::vector<TFakeRow>{});
    auto list = std::make_unique<TSelectionList>();
    list->Add(object.get());
    TNotificationRecorder recorder(list->GetObservedSubject());
    list.reset();
    EXPECT_EQ(recorder.Names, std::vector<std::string>{"TObservedSubjectDestroying"});
    // the object's end must not reach the freed list
    object.reset();
}
