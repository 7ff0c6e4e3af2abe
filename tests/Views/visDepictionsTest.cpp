/*
 * Checks how a depiction cluster picks a stored variant, offers variants as option pages, and
 * passes changes on to its clients. The fixture registers the modules and creates one test
 * cluster; most tests then register TClient objects and reload the cluster. A redraw travels from
 * the cluster or the client registry through the update manager to the client's watcher, which
 * writes a line into the shared log. The expected logs therefore prove order, number and lock
 * state of the notifications together. The remaining tests look at the registry of clusters, the
 * settings defined by code and two small conversions.
 */
#include "Views/visDepictions.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Options/optEntries.h"
#include "Options/optTranslation.h"
#include "Persistence/spRefManager.h"
#include "Root/wObjects.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/v2dModule.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sy
{
namespace
{

// A depiction cluster with one entry of each kind.
class TTestDepictions : public TDepictions
{
public:
    // This path must come back as the ClusterPath of the option pages.
    TTestDepictions() : TDepictions("Depiction.Test") {}
    void DefineEntries() override
    {
        // The three values are the defaults that a selection falls back to, so 1.5 and "Umrandung"
        // recur as expected results in the variant test.
        AddDouble("Width", 1.5);
        AddString("Crayon", "Umrandung");
        AddBoolean("Shown", true);
        TDepictions::DefineEntries();
    }
    // Adds exactly one option, which is why the page tests expect Options.size() to be 1: it shows
    // that the subclass hook ran once for a page.
    void FillDepictionPage(ToptPageDescription& page) override
    {
        ToptOptionDescription o;
        o.Entry = "Width";
        page.Options.push_back(o);
    }
};

// Everything a notification leaves behind, in order.
std::vector<std::string>& Log()
{
    // Created at the first call and shared by all watchers. It outlives a single test, so the
    // fixture clears it before the next one starts.
    static std::vector<std::string> log;
    return log;
}

// Logs the redraws of its subject with whether the global update lock was
// held, and throws on demand.
class TWatcher : public TObject, public IObserver
{
public:
    explicit TWatcher(std::string name) : Name(std::move(name)) {}
    // Takes the observer out of the update manager before its memory goes. The null check covers a
    // manager that is already gone.
    ~TWatcher() override
    {
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    void Update(TMessage* message) override
    {
        // Other messages are dropped here, so the log counts redraws only.
        if (message->Code != wmRedraw)
            return;
        // The lock state is part of the text: "a" means the redraw came while the lock was held,
        // "a unlocked" that it did not. Comparing with plain names thus checks the lock as well.
        // The entry is written before the throw, so a throwing watcher still leaves its name.
        Log().push_back(Name + (TUpdateLocks::Instance()->IsLocked() ? "" : " unlocked"));
        if (Throws)
            throw std::runtime_error("kaputt");
    }
    std::string Name;
    bool Throws = false;
};

// A registered object (as model objects are) whose redraws are logged.
class TClient : public TObject
{
public:
    explicit TClient(std::string name) : Watcher(std::move(name))
    {
        // Puts the object into the reference manager, by which the tests decide whether a client
        // counts as alive. The subscription then routes its redraws to the watcher.
        TspRefManager::Instance().Register(this);
        TUpdateManager::Instance()->Subscribe(this, &Watcher, false);
    }
    // The body runs before the member Watcher is destroyed, so the subject is unregistered while
    // its observer still exists. The client is not taken off the cluster's or the registry's list
    // here; the test of dead clients relies on that.
    ~TClient() override
    {
        TspRefManager::Instance().Unregister(this);
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    TWatcher Watcher;
    // Bound to the watcher's flag, so a test can write a.Throws. Watcher must stay declared above
    // this member, because members are initialised in the order of their declaration.
    bool& Throws = Watcher.Throws;
};

// Builds a fresh cluster for each test and takes the modules down again in the reverse order of
// their registration.
struct visDepictions : ::testing::Test
{
    TTestDepictions* cluster = nullptr;
    visDepictions()
    {
        RegisterV2d();
        RegisterViews();
        RegisterDepictions();
        cluster = ToptAppBase::Instance().CreateCluster<TTestDepictions>();
        // Cleared last, so that nothing logged during the setup counts in the test.
        Log().clear();
    }
    ~visDepictions() override
    {
        // the option node stays with the base: its variants must not reach the next test
        cluster->Node()->ClearGroups();
        // Detaching from the option base hands over the ownership. The cluster is then freed at
        // once, while the modules are still registered; left to the end of the scope, it would die
        // after they were unregistered.
        std::unique_ptr<ToptCluster> doomed = cluster->SetOptionBase(nullptr);
        doomed.reset();
        UnregisterDepictions();
        UnregisterViews();
        UnregisterV2d();
    }
    // A stored variant with the given entries, then a reload as the option
    // loading does it.
    void AddVariant(const std::string& name, double width, const std::string& crayon)
    {
        ToptGroup* group = cluster->Node()->FindOrAddGroup(name);
        // Only these two entries are stored. "Shown" is left out on purpose of the group, so a
        // selected variant has to take it from the defaults.
        group->AddEntry(std::make_unique<ToptDoubleEntry>("Width", width));
        group->AddEntry(std::make_unique<ToptStringEntry>("Crayon", crayon));
        cluster->Reload(false);
    }
    // Turns the out parameter into a return value, so the text can stand directly in an
    // expectation.
    static std::string Crayon(ToptWorkList& list)
    {
        std::string text;
        list.GetString("Crayon", text);
        return text;
    }
};

TEST_F(visDepictions, VariantNamesSelectTheirGroupElseTheDefaults)
{
    AddVariant("Fein", 0.25, "Verdeckte Kanten");
    AddVariant("Grob", 3.0, "");
    // A name that matches no group is no error but selects the defaults: "Unbekannt" gives 1.5,
    // and so does "fein", although "Fein" is stored with 0.25.
    struct Case
    {
        const char* Variant;
        double Width;
        const char* Crayon;
    } cases[] = {
        {"Standard", 1.5, "Umrandung"}, {"", 1.5, "Umrandung"},
        {"Unbekannt", 1.5, "Umrandung"}, {"fein", 1.5, "Umrandung"}, // names are case-sensitive
        {"Fein", 0.25, "Verdeckte Kanten"}, {"Grob", 3.0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Variant);
        ToptWorkList& list = cluster->SelectDepiction(c.Variant);
        EXPECT_DOUBLE_EQ(list.GetDouble("Width"), c.Width);
        EXPECT_EQ(Crayon(list), c.Crayon);
        EXPECT_TRUE(list.GetBoolean("Shown"));
        // Asking for an entry that does not exist yields 0 instead of failing.
        EXPECT_EQ(list.GetInteger("Missing"), 0);
    }
    std::vector<std::string> names;
    cluster->GetDepictionNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Fein", "Grob"}));
}

TEST_F(visDepictions, WithoutVariantsOnlyStandardIsOffered)
{
    std::vector<std::string> names;
    cluster->GetDepictionNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard"}));
    ToptPageDescriptions pages;
    cluster->BuildPages(pages);
    // An ASSERT, since the lines below read pages[0] and must not run on an empty list.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Caption, "Standard");
    EXPECT_FALSE(pages[0].Deletable);
    EXPECT_EQ(pages[0].Options.size(), 1u); // filled by the subclass
}

TEST_F(visDepictions, EveryStoredVariantGetsADeletablePage)
{
    AddVariant("Fein", 0.25, "");
    // "Alt" sorts before "Standard", so a purely alphabetical list of pages would fail the check
    // of captions[0] below.
    AddVariant("Alt", 2, "");
    ToptPageDescriptions pages;
    cluster->BuildPages(pages);
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::string> captions;
    for (const auto& p : pages)
    {
        captions.push_back(p.Caption);
        EXPECT_EQ(p.Deletable, p.Caption != "Standard") << p.Caption;
        // The standard page is captioned "Standard" but carries the variant name "Default"; for
        // stored variants the caption and the variant name are the same.
        EXPECT_EQ(p.Variant, p.Caption == "Standard" ? "Default" : p.Caption);
        EXPECT_EQ(p.ClusterPath, "Depiction.Test");
        EXPECT_EQ(p.Options.size(), 1u);
    }
    // Only the first place is fixed here; the order of "Fein" and "Alt" is left open.
    EXPECT_EQ(captions[0], "Standard");
    EXPECT_EQ(captions.size(), 3u);
}

TEST_F(visDepictions, NotifyRedrawsLiveClientsOnceThenTheRegistryInsideOneBracket)
{
    TClient a("a"), b("b"), global("global");
    TModelDepictions& registry = TModelDepictions::Instance();
    // A client registered with a cluster is kept by that cluster, one registered with nullptr by
    // the registry itself. Three calls for the cluster leave two clients, because the second one
    // for a is ignored.
    registry.RegisterClient(&a, cluster);
    registry.RegisterClient(&b, cluster);
    registry.RegisterClient(&a, cluster); // once only
    registry.RegisterClient(&global, nullptr);
    EXPECT_EQ(cluster->ClientCount(), 2);
    EXPECT_TRUE(registry.HasClient(&global));

    cluster->Reload(true);
    // Cluster clients come in the order of their registration, then those of the registry. No name
    // ends in " unlocked", so one lock covers both groups, and the next line checks that it is
    // released.
    EXPECT_EQ(Log(), (std::vector<std::string>{"a", "b", "global"}));
    EXPECT_FALSE(TUpdateLocks::Instance()->IsLocked());

    // already notified: the clients hear nothing new, the registry does
    Log().clear();
    cluster->NotifyClients();
    EXPECT_EQ(Log(), (std::vector<std::string>{"global"}));
}

TEST_F(visDepictions, AThrowingClientReleasesTheBracket)
{
    TClient a("a"), b("b");
    TModelDepictions::Instance().RegisterClient(&a, cluster);
    TModelDepictions::Instance().RegisterClient(&b, cluster);
    a.Throws = true;
    // The exception must reach the caller and still release the update lock on its way. The second
    // reload, with the throw switched off, has to reach both clients, so the failure leaves
    // nothing blocked.
    EXPECT_THROW(cluster->Reload(true), std::runtime_error);
    EXPECT_FALSE(TUpdateLocks::Instance()->IsLocked());
    EXPECT_TRUE(cluster->Notified()); // the next change notifies again
    a.Throws = false;
    Log().clear();
    cluster->Reload(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(visDepictions, DeadClientsAreSkippedAndDropped)
{
    TClient live("live"), global("global");
    TModelDepictions& registry = TModelDepictions::Instance();
    registry.RegisterClient(&live, cluster);
    {
        // Both objects die at the closing brace while still on the lists of the cluster and the
        // registry.
        TClient gone("gone"), goneGlobal("goneGlobal");
        registry.RegisterClient(&gone, cluster);
        registry.RegisterClient(&goneGlobal, nullptr);
    }
    registry.RegisterClient(&global, nullptr);
    // Taken as a relative count, since the registry may hold other clients. It still includes
    // goneGlobal: dead clients are dropped during the notification, not when they die, so the
    // reload lowers it by one.
    const int globals = registry.ClientCount();
    cluster->Reload(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"live", "global"}));
    EXPECT_EQ(cluster->ClientCount(), 1);
    EXPECT_EQ(registry.ClientCount(), globals - 1);
}

TEST_F(visDepictions, AnAddressTakenOverByAnotherObjectInheritsNoNotification)
{
    // regression: liveness was asked by address, so whatever object lived at
    // a freed client's address was redrawn in its place
    TClient reused("reused"), reusedGlobal("reusedGlobal");
    TModelDepictions& registry = TModelDepictions::Instance();
    registry.RegisterClient(&reused, cluster);
    registry.RegisterClient(&reusedGlobal, nullptr);
    // the client dies and a new object is registered at the same address
    for (TClient* c : {&reused, &reusedGlobal})
    {
        // Imitates death and reuse without freeing memory: the address stays, but the registration
        // is a new one. The watcher stays subscribed, so a redraw sent to the old client by
        // mistake would show up in the log.
        TspRefManager::Instance().Unregister(c);
        TspRefManager::Instance().Register(c);
    }
    cluster->Reload(true);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(cluster->ClientCount(), 0);
    EXPECT_FALSE(registry.HasClient(&reusedGlobal));
    // registering again takes the new object
    registry.RegisterClient(&reused, cluster);
    cluster->Reload(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"reused"}));
}

TEST_F(visDepictions, ACrayonListChangeRedrawsTheClusterClients)
{
    TClient a("a");
    TModelDepictions::Instance().RegisterClient(&a, cluster);
    // The cluster is itself a client of the crayon list, so the change passes from the list
    // through the cluster to a. The plain "a" shows that the lock is held on this way too.
    TvisTextCrayonList::Instance().Reload(true);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a"}));
}

TEST_F(visDepictions, ClustersAreListedOnceAndLeaveTheRegistryWhenFreed)
{
    TModelDepictions& registry = TModelDepictions::Instance();
    const int count = registry.DepictionsCount();
    registry.AddDepictions(cluster);
    EXPECT_EQ(registry.DepictionsCount(), count);
    // This cluster belongs to the test and not to the option base, so resetting the pointer really
    // frees it. Its creation alone enters it in the registry and in the line crayon list.
    auto second = CreatePrivateCluster<TTestDepictions>();
    EXPECT_EQ(registry.DepictionsCount(), count + 1);
    EXPECT_TRUE(TvisLineCrayonList::Instance().FindClient(second.get()));
    // Kept only to compare addresses after the cluster is freed; it must not be dereferenced then.
    TDepictions* raw = second.get();
    second.reset();
    EXPECT_EQ(registry.DepictionsCount(), count);
    for (int i = 0; i < registry.DepictionsCount(); ++i)
        EXPECT_NE(registry.GetDepictions(i), raw);
    EXPECT_FALSE(TvisLineCrayonList::Instance().FindClient(raw));
    // the lists notify without reaching the freed cluster
    TvisLineCrayonList::Instance().Reload(true);
}

TEST_F(visDepictions, StartCodeDefinesOutlinesAnd3DSettings)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    struct Case
    {
        const char* Name;
        uint8_t Style;
    } cases[] = {{"Umrandung", psSolid}, {"Verdeckte Kanten", psDash}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(lines.IsCodedCrayon(c.Name));
        const std::string handle = lines.ResolveCrayonName(c.Name);
        // The name needs a handle of its own, otherwise the styles checked below would be those of
        // the default crayon.
        ASSERT_NE(handle, lines.DefaultHandleName());
        // kept apart on screen and on paper: 1 pixel, 0.35 mm black
        auto* attrib = dynamic_cast<Tv2dPrintLineAttrib*>(Tv2dCrayons::Instance().Find(handle)->Attrib.get());
        ASSERT_NE(attrib, nullptr);
        for (int v = 0; v < 3; ++v)
        {
            SCOPED_TRACE(v);
            EXPECT_EQ(attrib->ScreenStyle->Style[size_t(v)], c.Style);
            EXPECT_EQ(attrib->ScreenStyle->Width[size_t(v)], 1);
            EXPECT_EQ(attrib->PrintStyle->Style[size_t(v)], c.Style);
            EXPECT_DOUBLE_EQ(attrib->PrintStyle->PrintWidth[size_t(v)], 0.35);
            EXPECT_EQ(attrib->Color->GetColor(v), 0x000000u); // selected and pale stay black
            EXPECT_EQ(attrib->PrintColor->GetColor(v), 0x000000u);
        }
    }
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("Depiction"), "Darstellung");
    TDepiction3D& d3 = TDepiction3D::Instance();
    EXPECT_EQ(d3.Path(), "Depiction.Depiction3D");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("Depiction3D"), "3D-Darstellung");
    EXPECT_DOUBLE_EQ(d3.GetDepthOfView(), 500.0);
    EXPECT_EQ(d3.GetInteger("SnapshotImageHeight"), 1800);
    auto* projection = dynamic_cast<TProjectionEntry*>(d3.FindEntry("Projection"));
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->GetItemIndex(), 0);
    // Moves away from the initial index 0, so that a clone which merely starts at its default
    // would be noticed.
    projection->SetItemIndex(1);
    auto copy = projection->Clone();
    EXPECT_EQ(dynamic_cast<TProjectionEntry&>(*copy).GetItemIndex(), 1);
    EXPECT_EQ(&TDepiction3D::Instance(), &d3);
    ToptPageDescriptions pages;
    d3.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    // Guards the access to Options[2] below.
    ASSERT_EQ(pages[0].Options.size(), 3u);
    EXPECT_EQ(pages[0].Options[0].Items, (std::vector<std::string>{"Perspektivisch", "Orthogonal"}));
    EXPECT_EQ(pages[0].Options[2].Group, "Abbild speichern");
    EXPECT_EQ(pages[0].Options[2].Caption, "Bildhöhe");
}

TEST(visDepictionHelpers, TriStatesAndSelectionColour)
{
    struct Case
    {
        int32_t Code;
        // 257 is the telling case: cut down to eight bits it would become 1, so the range has to
        // be checked on the full integer before narrowing. -1 and 3 likewise fall back to 0.
        uint8_t State;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {256 + 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CodeToTriState(c.Code), c.State) << c.Code;
    for (int s : {0, 1, 2, 3, 255})
        EXPECT_EQ(TriStateToCode(static_cast<uint8_t>(s)), s == 1 || s == 2 ? s : 0) << s;
    // Red sits in the lowest byte: 207 is 0xCF, 138 is 0x8A and red is 0, which gives 0x00CF8A00.
    EXPECT_EQ(DefaultSelectionColor(), 0x00CF8A00u); // RGB(0, 138, 207)
}

} // namespace
} // namespace sy
