/*
 * Checks how a property provider turns the selected objects into one tree of categories, groups
 * and nodes for a view. Most tests fill a selection list with fake objects described by rows, hand
 * the list to the provider and compare the tree, flattened to text, with an expected string.
 * Others watch the notifications, the holders behind the tree, or what a merged proxy reads and
 * writes. Setting a list builds the tree at once, and later changes of that list rebuild it unless
 * the provider is locked. The fake holder's counters are static, so tests compare them with a
 * value taken just before.
 */
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"

#include "propFakes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sy;
using namespace sy::test;

namespace
{

// "Std:G1=a,b;G2=c|Prototype:" - categories, their groups and node keys.
std::string Dump(const TCategoryList* categories)
{
    // Keeps a missing tree apart from an empty one, which gives an empty string.
    if (!categories)
        return "<none>";
    std::string text;
    for (int c = 0; c < categories->Count(); ++c)
    {
        auto* category = categories->GetCategory(c);
        // The separator goes before each entry but the first, and the colon is written even
        // without groups. A category that lost its groups therefore still shows, as in
        // "Std:Wall=a|Prototype:".
        text += (c ? "|" : "") + category->Key() + ":";
        for (int g = 0; g < category->Groups().Count(); ++g)
        {
            auto* group = category->Groups().GetGroup(g);
            text += (g ? ";" : "") + group->Key() + "=";
            for (int n = 0; n < group->Nodes().Count(); ++n)
                text += (n ? "," : "") + group->Nodes().GetNode(n)->Property()->Key();
        }
    }
    return text;
}

// The default flag 2 is shown for one object and also for several that share the key, so tests
// about other matters need not name a flag.
TFakeRow Row(const char* group, const char* key, std::uint8_t visibility = 2, const char* category = "Std")
{
    return {category, group, key, visibility, false};
}

// Tests that add a local object rely on the list dropping it when it dies, because locals end
// before the fixture's members do.
class ProviderTest : public ::testing::Test
{
protected:
    // Only this exact class gets a holder here. Objects of other classes can be selected but add
    // nothing to the tree.
    ProviderTest()
    {
        fProvider.RegisterHolderClass(TFakeObject::StaticClass(), PropertyHolderClass<TFakeHolder>());
    }

    // The name is taken from the count before the object is added, so the first is "o0" and the
    // second "o1". The returned pointer stays valid when the vector grows, since the vector moves
    // the owning pointers and not the objects.
    TFakeObject* Object(std::vector<TFakeRow> rows)
    {
        fObjects.push_back(
            std::make_unique<TFakeObject>("o" + std::to_string(fObjects.size()), std::move(rows)));
        return fObjects.back().get();
    }

    // Members die in reverse order: the provider first, then the list, then the objects. Keep this
    // order, so that neither the provider nor the list outlives what it observes.
    std::vector<std::unique_ptr<TFakeObject>> fObjects;
    TSelectionList fList;
    TPropertyProvider fProvider;
};

} // namespace

// The cases share one provider and one list, so each also shows that nothing of the case before it
// is left in the tree.
TEST_F(ProviderTest, MergesBySelectionAndFlags)
{
    struct Case
    {
        const char* Name;
        std::vector<std::vector<TFakeRow>> Objects;
        std::string Expected;
    };
    // Read together, the cases give the flag rules. One object shows 1, 2 and 4. Two objects show
    // 2, 3 and 4, provided both have the key. Flag 0 is not shown.
    const std::vector<Case> cases = {
        {"one object: flags 1, 2 and 4 shown, 0 and 3 not",
         {{Row("G", "f0", 0), Row("G", "f1", 1), Row("G", "f2", 2), Row("G", "f3", 3), Row("G", "f4", 4)}},
         "Std:G=f1,f2,f4"},
        {"two objects: flag 1 goes, common flag 2 and 3 merged once",
         {{Row("G", "id", 1), Row("G", "a", 2), Row("G", "b", 3)},
          {Row("G", "id", 1), Row("G", "a", 2), Row("G", "b", 3)}},
         "Std:G=a,b"},
        {"a group only one object has is removed; its category stays, empty",
         {{Row("Wall", "a"), Row("Only", "x", 2, "Prototype")}, {Row("Wall", "a"), Row("Seg", "s")}},
         "Std:Wall=a|Prototype:"},
        {"the second lacks a key the first and third have",
         {{Row("G", "a"), Row("G", "k")}, {Row("G", "a")}, {Row("G", "a"), Row("G", "k")}},
         "Std:G=a"},
        {"a flag 4 key of only one of two objects",
         {{Row("G", "a"), Row("G", "v", 4)}, {Row("G", "a")}},
         "Std:G=a"},
        {"flag 4 of both objects", {{Row("G", "v", 4)}, {Row("G", "v", 4)}}, "Std:G=v"},
        {"a key twice in one object's group is not common",
         {{Row("G", "a"), Row("G", "a")}, {Row("G", "a")}},
         "Std:"},
        {"keys compare without case", {{Row("G", "Thickness")}, {Row("g", "THICKNESS")}}, "Std:G=Thickness"},
        {"order of first occurrence",
         {{Row("G2", "b"), Row("G1", "a")}, {Row("G1", "a"), Row("G2", "b")}},
         "Std:G2=b;G1=a"},
        {"no objects", {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        fList.Clear();
        // Also restarts the numbering of object names at "o0".
        fObjects.clear();
        for (const auto& rows : c.Objects)
            fList.Add(Object(rows));
        // From the second case on this is the list already set, which changes nothing, so the
        // explicit rebuild is what the check relies on. In the first case the tree is then built
        // twice and must come out the same, not doubled.
        fProvider.SetSelectionList(&fList);
        fProvider.Rebuild();
        EXPECT_EQ(Dump(fProvider.GetCategories()), c.Expected);
        // An object keeps its holder even when none of its keys survive the merge.
        EXPECT_EQ(fProvider.Holders().size(), c.Objects.size());
        // Deselects the objects while they still exist; the next case destroys them.
        fList.Clear();
    }
}

TEST_F(ProviderTest, RemovedKeyMovesToTheEndAndStaysRemoved)
{
    // A flag 0 property removes "a" while it is merged; the remove sentinel
    // must then be at the end of the group and swallow later contributions.
    fList.Add(Object({Row("G", "a"), Row("G", "b"), Row("G", "c")}));
    fList.Add(Object({Row("G", "a", 0), Row("G", "b"), Row("G", "c")}));
    // Offers "a" once more after its removal, so an "a" in the result would mean the removal was
    // forgotten.
    fList.Add(Object({Row("G", "a"), Row("G", "b"), Row("G", "c")}));
    fProvider.SetSelectionList(&fList);
    EXPECT_EQ(Dump(fProvider.GetCategories()), "Std:G=b,c");
}

TEST_F(ProviderTest, MergedProxyReadsAndWritesEveryObject)
{
    std::vector<std::string> log;
    auto* a = Object({Row("G", "k")});
    auto* b = Object({Row("G", "k")});
    // Its class has no registered holder. Placed between the two others, it must neither get a
    // holder nor break the merge of its neighbours.
    TOtherObject unregistered;
    a->Values["k"] = "1";
    b->Values["k"] = "1";
    // One log for both objects, so that the order of writes across them can be checked.
    a->Log = b->Log = &log;
    fList.Add(a);
    fList.Add(&unregistered);
    fList.Add(b);
    fProvider.SetSelectionList(&fList);
    ASSERT_EQ(fProvider.Holders().size(), 2u);
    // The merged node's property is the proxy a view would edit. The cast gives null for another
    // kind of property, and the assertion below then ends the test before it is used.
    auto* proxy = dynamic_cast<TStdPropertyProxy*>(
        fProvider.GetCategories()->GetCategory(0)->Groups().GetGroup(0)->Nodes().GetNode(0)->Property());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetText(), "1");
    EXPECT_EQ(proxy->Caption(), "k caption");
    proxy->SetText("7");
    // One SetText reaches both objects, in the order they were selected.
    EXPECT_EQ(log, (std::vector<std::string>{"o0.k=7", "o1.k=7"}));
}

TEST_F(ProviderTest, HolderClassByExactClassFirstRegistrationWins)
{
    struct TSecondHolder : TFakeHolder
    {
        using TFakeHolder::TFakeHolder;
    };
    // A second registration for the same class is ignored, not an error, and the first one stays.
    fProvider.RegisterHolderClass(TFakeObject::StaticClass(), PropertyHolderClass<TSecondHolder>());
    EXPECT_EQ(fProvider.HolderMap().FindHolderClass(TFakeObject::StaticClass()),
              PropertyHolderClass<TFakeHolder>());
    // The lookup does not climb to base classes, so a derived object gets no holder until its own
    // class is registered.
    EXPECT_EQ(fProvider.HolderMap().FindHolderClass(TFakeDerived::StaticClass()), nullptr);

    TFakeDerived derived("d", {Row("G", "a")});
    fList.Add(&derived);
    fProvider.SetSelectionList(&fList);
    EXPECT_TRUE(fProvider.Holders().empty());
    EXPECT_EQ(Dump(fProvider.GetCategories()), "");
}

TEST_F(ProviderTest, UnsupportedVisibilityFlagFails)
{
    fList.Add(Object({Row("G", "a", 5)}));
    try
    {
        fProvider.SetSelectionList(&fList);
        // FAIL leaves the test by returning, so by default the handler below sees just the
        // provider's own exception.
        FAIL() << "no assertion";
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "Unsupported Visibility-Flag");
    }
    // only the low seven bits count
    fList.Clear();
    // 0x82 is 130; without the top bit, 128, it is 2, and the key shows as with the default flag.
    // The result also proves that the provider kept its list although setting it had failed.
    fList.Add(Object({Row("G", "a", 0x82)}));
    fProvider.Rebuild();
    EXPECT_EQ(Dump(fProvider.GetCategories()), "Std:G=a");
}

TEST_F(ProviderTest, NotifiesObserversOfSelectionChanges)
{
    TNotificationRecorder recorder(fProvider.GetObservedSubject());
    // Even an empty list counts as a change when it replaces no list.
    fProvider.SetSelectionList(&fList);
    EXPECT_EQ(recorder.Names, std::vector<std::string>{"TObservedSubjectChanged"});
    recorder.Names.clear();
    fProvider.SetSelectionList(&fList);
    EXPECT_TRUE(recorder.Names.empty()) << "the same list again";

    // the list's Changing reaches the view as a Changed without a rebuild
    const int builds = TFakeHolder::Builds;
    fList.Add(Object({Row("G", "a")}));
    // One Add is bracketed by a Changing and a Changed of the list, hence two names but a single
    // build for the one object.
    EXPECT_EQ(recorder.Names,
              (std::vector<std::string>{"TObservedSubjectChanged", "TObservedSubjectChanged"}));
    EXPECT_EQ(TFakeHolder::Builds, builds + 1);
    EXPECT_EQ(Dump(fProvider.GetCategories()), "Std:G=a");

    recorder.Names.clear();
    // Asks the view to read its values again and sends no Changed, so the tree is left as it is.
    fProvider.UpdateValues();
    EXPECT_EQ(recorder.Names, std::vector<std::string>{"TObservedSubjectUpdateValues"});
}

TEST_F(ProviderTest, DyingSelectionListEmptiesTheTree)
{
    auto list = std::make_unique<TSelectionList>();
    list->Add(Object({Row("G", "a")}));
    fProvider.SetSelectionList(list.get());
    EXPECT_EQ(Dump(fProvider.GetCategories()), "Std:G=a");
    // The object is still alive in the fixture, so it is the end of the list that must empty the
    // tree. The provider also has to drop its pointer, or it would go on using a freed list.
    list.reset();
    EXPECT_EQ(fProvider.GetSelectionList(), nullptr);
    EXPECT_EQ(Dump(fProvider.GetCategories()), "");
    EXPECT_TRUE(fProvider.Holders().empty());
}

// Regression: a rebuild skipped while the provider was locked (during a
// commit) was lost, so the view kept showing objects no longer selected.
TEST_F(ProviderTest, SelectionChangeWhileLockedRebuildsAtUnlock)
{
    auto* a = Object({Row("G", "a")});
    auto* b = Object({Row("G", "a"), Row("G", "b")});
    fList.Add(a);
    fList.Add(b);
    fProvider.SetSelectionList(&fList);
    // "b" belongs to the second object alone and is hidden while both are selected.
    EXPECT_EQ(Dump(fProvider.GetCategories()), "Std:G=a");

    TNotificationRecorder recorder(fProvider.GetObservedSubject());
    fProvider.BeginUpdate();
    // The list changes at once, but the provider only notes that an update is due. Until the
    // unlock its holders still describe the old selection.
    fList.Remove(a);
    EXPECT_EQ(fProvider.Holders().size(), 2u) << "no rebuild while locked";
    EXPECT_TRUE(fProvider.UpdatePending());
    // Drops what arrived during the lock, so the last check sees just what the unlock sends.
    recorder.Names.clear();
    fProvider.EndUpdate();
    EXPECT_FALSE(fProvider.UpdatePending());
    EXPECT_EQ(fProvider.Holders().size(), 1u);
    // With the first object gone there is nothing left to intersect with, so "b" appears.
    EXPECT_EQ(Dump(fProvider.GetCategories()), "Std:G=a,b");
    EXPECT_EQ(recorder.Names, std::vector<std::string>{"TObservedSubjectChanged"});
}

TEST_F(ProviderTest, RequestUpdateWhileLockedRunsAtTheLastUnlock)
{
    fList.Add(Object({Row("G", "a")}));
    fProvider.SetSelectionList(&fList);
    // One object is selected, so each rebuild creates exactly one holder and the counter tells the
    // number of rebuilds.
    const int created = TFakeHolder::Created;
    fProvider.BeginUpdate();
    fProvider.BeginUpdate();
    fProvider.RequestUpdate();
    // Closes the inner lock only. The request must wait for the outer one, or a nested bracket
    // could rebuild in the middle of its caller's work.
    fProvider.EndUpdate();
    EXPECT_EQ(TFakeHolder::Created, created);
    fProvider.EndUpdate();
    EXPECT_EQ(TFakeHolder::Created, created + 1);

    fProvider.BeginUpdate();
    // Rebuilds although no update was requested during the lock.
    fProvider.EndUpdateAndRefresh();
    EXPECT_EQ(TFakeHolder::Created, created + 2);
    // Locks must be balanced: an end without a begin raises an assertion.
    EXPECT_THROW(fProvider.EndUpdate(), EAssertionFailed);
}

// Regression: a removal message made the holder take its object out of the
// selection first, which rebuilt the provider and freed the holder, and only
// then cleared the holder's object (a write into freed memory).
TEST_F(ProviderTest, RemovalMessageTakesTheObjectOutOfTheSelection)
{
    auto* a = Object({Row("G", "a"), Row("G", "b")});
    auto* b = Object({Row("G", "a")});
    fList.Add(a);
    fList.Add(b);
    fProvider.SetSelectionList(&fList);
    EXPECT_EQ(Dump(fProvider.GetCategories()), "Std:G=a");
    const int destroyed = TFakeHolder::Destroyed;

    // The object is still alive, so it is the message that takes it out of the selection and not
    // its destructor.
    TUpdateManager::Instance()->Notify(a, TCustomPropertyHolder::ObjectRemovedCode, mfSubjectObservers,
                                       false);
    EXPECT_FALSE(fList.Contains(a));
    EXPECT_EQ(TFakeHolder::Destroyed, destroyed + 2) << "both old holders replaced";
    EXPECT_EQ(Dump(fProvider.GetCategories()), "Std:G=a");
    // Stops here if the count is wrong, because the next line indexes the vector.
    ASSERT_EQ(fProvider.Holders().size(), 1u);
    EXPECT_EQ(fProvider.Holders()[0]->Object(), b);
}

// The open bracket on the list holds back its Changed, so the provider is not rebuilt between the
// message and EndUpdate. In that time the tree still has its old holder and proxy, and both must
// cope with having no object.
TEST_F(ProviderTest, RemovalInsideAnUpdateBracketLeavesADetachedHolder)
{
    auto* a = Object({Row("G", "k")});
    a->Values["k"] = "5";
    fList.Add(a);
    fProvider.SetSelectionList(&fList);
    auto* proxy = dynamic_cast<TStdPropertyProxy*>(
        fProvider.GetCategories()->GetCategory(0)->Groups().GetGroup(0)->Nodes().GetNode(0)->Property());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetText(), "5");

    fList.BeginUpdate();
    TUpdateManager::Instance()->Notify(a, TCustomPropertyHolder::ObjectRemovingCode, mfSubjectObservers,
                                       false);
    ASSERT_EQ(fProvider.Holders().size(), 1u);
    EXPECT_EQ(fProvider.Holders()[0]->Object(), nullptr);
    // The proxy still has "5" cached from the read above; without this it would answer that.
    proxy->InvalidateValue();
    EXPECT_EQ(proxy->GetText(), "") << "a holder without object answers empty";
    proxy->SetText("9");
    EXPECT_EQ(a->Values["k"], "5") << "and writes nothing";
    // Now the rebuild runs and replaces the tree. The plain proxy pointer must not be used after
    // this line.
    fList.EndUpdate();
    EXPECT_TRUE(fProvider.Holders().empty());
}

// A change of the object's values leaves the structure alone: the unchanged counter shows that the
// holder, and so the tree built on it, is kept.
TEST_F(ProviderTest, ChangeMessageRefreshesValuesWithoutRebuild)
{
    auto* a = Object({Row("G", "a")});
    fList.Add(a);
    fProvider.SetSelectionList(&fList);
    TNotificationRecorder recorder(fProvider.GetObservedSubject());
    const int created = TFakeHolder::Created;
    TUpdateManager::Instance()->Notify(a, 0x10000001u, mfSubjectObservers, false);
    EXPECT_EQ(recorder.Names, std::vector<std::string>{"TObservedSubjectUpdateValues"});
    EXPECT_EQ(TFakeHolder::Created, created);
}

TEST(PropertyProviderSingleton, OneProviderUntilReleased)
{
    TPropertyProvider* provider = TPropertyProvider::Instance();
    EXPECT_EQ(TPropertyProvider::Instance(), provider);
    EXPECT_EQ(&TPropertyProviders::Instance().Provider(), provider);
    // Ends the shared provider, so the pointer taken above must not be followed any more. The next
    // check asks just for a non-null result, since a new provider may get the same address.
    TPropertyProviders::ReleaseInstance();
    EXPECT_NE(TPropertyProvider::Instance(), nullptr);
    // Releases the provider made by the line before, so that later tests do not inherit it.
    TPropertyProviders::ReleaseInstance();
}

namespace
{

// Counts in a static because the extensions are created during a build, where the test cannot get
// at the single objects.
struct TCountingExtension : TPropertyHolderExtension
{
    using TPropertyHolderExtension::TPropertyHolderExtension;
    void Apply(TCustomPropertyHolder*) override { ++Applied; }
    static inline int Applied = 0;
};

} // namespace

TEST_F(ProviderTest, ExtensionsOfTheHolderClassAndItsAncestorsApply)
{
    auto& registry = TPropertyHolderExtensionRegistry::Instance();
    registry.Register(TExtensiblePropertyHolder::StaticClass(),
                      [](TCustomPropertyHolder* h) -> std::unique_ptr<TPropertyHolderExtension>
                      { return std::make_unique<TCountingExtension>(h); });
    // This class is no ancestor of the fake holder, so its extension must stay out. The count is
    // therefore 1 and not 2.
    registry.Register(TOtherObject::StaticClass(),
                      [](TCustomPropertyHolder* h) -> std::unique_ptr<TPropertyHolderExtension>
                      { return std::make_unique<TCountingExtension>(h); });
    TCountingExtension::Applied = 0;
    fList.Add(Object({Row("G", "a")}));
    fProvider.SetSelectionList(&fList);
    EXPECT_EQ(TCountingExtension::Applied, 1);
    // The registry is global. Left filled, it would apply the counting extension to holders of
    // later tests.
    TPropertyHolderExtensionRegistry::ReleaseInstance();
}

TEST_F(ProviderTest, NoSelectionListEmptiesTheTree)
{
    fList.Add(Object({Row("G", "a")}));
    fProvider.SetSelectionList(&fList);
    ASSERT_EQ(fProvider.Holders().size(), 1u);
    TNotificationRecorder recorder(fProvider.GetObservedSubject());
    // Null is a valid argument and means no selection. It is announced like any other change.
    fProvider.SetSelectionList(nullptr);
    EXPECT_EQ(recorder.Names, std::vector<std::string>{"TObservedSubjectChanged"});
    EXPECT_TRUE(fProvider.Holders().empty());
    EXPECT_EQ(Dump(fProvider.GetCategories()), "");
    // the old list no longer reaches the provider
    recorder.Names.clear();
    fList.Add(Object({Row("G", "b")}));
    EXPECT_TRUE(recorder.Names.empty());
}

TEST_F(ProviderTest, ProxyKeptBeyondARebuildNoLongerReachesFreedHolders)
{
    auto* a = Object({Row("G", "k")});
    a->Values["k"] = "5";
    fList.Add(a);
    fProvider.SetSelectionList(&fList);
    // Holds a reference of its own, so the proxy outlives the tree it came from.
    TRefPtr<TStdPropertyProxy> kept(dynamic_cast<TStdPropertyProxy*>(
        fProvider.GetCategories()->GetCategory(0)->Groups().GetGroup(0)->Nodes().GetNode(0)->Property()));
    ASSERT_TRUE(kept);
    // Rebuilds the provider and frees the holder the proxy was reading through.
    fList.Remove(a);
    ASSERT_TRUE(fProvider.Holders().empty());
    // Forces a fresh read, so the empty answer cannot come from a cached value.
    kept->InvalidateValue();
    EXPECT_EQ(kept->GetText(), "");
    kept->SetText("9");
    EXPECT_EQ(a->Values["k"], "5");
}
