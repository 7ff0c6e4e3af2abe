/*
 * Exercises option clusters from their defaults through loading and saving to their life inside
 * option bases. Load fills the clusters registered at the application root from an ini file, the
 * machine hive and the user hive, and the tests settle which store wins and what the command line
 * changes. Further tests cover typed access, replacing and moving clusters, copying groups,
 * notifying clients and exporting access controls. The application root is a singleton with a raw
 * pointer to the command line, so a test that needs a second root releases the first one before it
 * builds new parameters.
 */
#include "Options/optClusters.h"
#include "Options/optObjects.h"
#include "Utils/utlCommandLine.h"

#include "optTestSupport.h"

using namespace sy;
using namespace sy::test;

namespace
{

// Has one entry of each of the four value types open to everybody, plus one that follows the
// cluster's own control. Tests can thus compare a personal entry with a protected one inside the
// same cluster.
class TSample : public ToptSYCluster
{
    SY_CLASS(TSample, ToptSYCluster)

public:
    explicit TSample(const std::string& path = "Common.Sample") : ToptSYCluster(path, false, nullptr) {}
    void DefineEntries() override
    {
        AddString("Text", "default", Control("ACAnonymous"));
        AddInteger("Int", 1, Control("ACAnonymous"));
        AddDouble("Dbl", 0.5, Control("ACAnonymous"));
        AddBoolean("Bool", false, Control("ACAnonymous"));
        AddString("Guarded", "default"); // delegated to the cluster: ACDefaultOptAdminPublish
    }
    // Looks the control up when the entries are defined, so the program's access controls must be
    // registered before a sample is created.
    static TAccessControl* Control(const char* name) { return TAccessControls::Instance().FindControl(name); }
};

class TNotifying : public ToptSYNotificationCluster
{
    SY_CLASS(TNotifying, ToptSYNotificationCluster)

public:
    TNotifying() : ToptSYNotificationCluster("Tools.Notifying", false, nullptr) {}
    void DefineEntries() override { AddBoolean("On", true); }
    void NotifyClient(TObject* client) override { Calls.push_back(client); }
    // Records the notified addresses in call order, with repeats. The tests compare them as
    // pointers and do not dereference them.
    std::vector<TObject*> Calls;
};

// Registered as an option object from construction to destruction, so its address is taken off
// that register when the client goes.
class TClient : public TObject
{
public:
    TClient() { RegisterOptionObject(this); }
    ~TClient() override { UnregisterOptionObject(this); }
};

class optClusters : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        Program = Dir + "/viewer";
    }
    // The application root over a command line.
    ToptAppBase& Root(std::vector<std::string> arguments)
    {
        Params = std::make_unique<TCommandLineParams>(std::move(arguments));
        ToptAppBase& root = ToptAppBase::Instance();
        root.CommandLine = Params.get();
        root.ProgramFileName = Program;
        return root;
    }
    void WriteUserHive(const std::string& text) { WriteFileText(Dir + "/user.reg", "SYHIVE 1\n" + text); }
    void WriteMachineHive(const std::string& text)
    {
        WriteFileText(Dir + "/machine.reg", "SYHIVE 1\n" + text);
    }

    std::string Program;
    std::unique_ptr<TCommandLineParams> Params;
};

// The key is made of the application key "Viewer/Velto", the cluster path Common.Sample and the
// group name Default, with slashes and dots turned into key levels.
const char* const SampleKey = "[software\\Korventis\\Stavoryn\\Viewer\\Velto\\Common\\Sample\\Default]\n";

std::string SampleText(TSample* c)
{
    std::string s;
    c->GetString("Text", s);
    return s;
}

} // namespace

TEST_F(optClusters, WithoutStoresEveryClusterHoldsItsDefaults)
{
    ToptAppBase& root = Root({});
    auto* sample = root.CreateCluster<TSample>();
    root.Load("Viewer/Velto");
    EXPECT_EQ(SampleText(sample), "default");
    EXPECT_EQ(sample->GetInteger("Int"), 1);
    EXPECT_FALSE(root.Configured);
    EXPECT_FALSE(root.WriteBack);
    // The ini name is derived from the program file name even though no such file exists here. The
    // sixteen custom colours are preset as well, from ColorA at index 0 to ColorP at index 15.
    EXPECT_EQ(root.IniFileName, Program + ".ini");
    EXPECT_EQ(root.CustomColors[0], "ColorA=CF8A00");
    EXPECT_EQ(root.CustomColors[15], "ColorP=000000");
}

TEST_F(optClusters, TheUserHiveWinsUnlessOptloadIsGiven)
{
    // The stores overlap on purpose: Text is in all three, Int only in the ini file and Dbl only
    // in the machine hive. A value missing from a stronger store must survive from a weaker one.
    WriteFileText(Program + ".ini", "[Common.Sample.Default]\r\nText=ini\r\nInt=3\r\n");
    // The binary value is the eight bytes of a double, lowest first: 00 00 00 00 00 00 04 40 reads
    // as 0x4004000000000000, which is 2.5.
    WriteMachineHive(std::string(SampleKey) + "Text=sz:machine\nDbl=binary:0000000000000440\n");
    WriteUserHive(
        std::string(SampleKey) +
        "Text=sz:user\n"
        "[software\\Korventis\\Stavoryn\\Viewer\\Velto\\Application\\ConfigInfo]\nConfigured=dword:1\n"
        "[software\\Korventis\\Stavoryn\\Viewer\\Velto\\Application\\LRUFiles]\nLRU2=sz:/plans/b.plan\n");
    {
        ToptAppBase& root = Root({});
        auto* sample = root.CreateCluster<TSample>();
        root.Load("Viewer/Velto");
        EXPECT_EQ(SampleText(sample), "user");
        EXPECT_EQ(sample->GetInteger("Int"), 3);  // only in the ini file
        EXPECT_EQ(sample->GetDouble("Dbl"), 2.5); // only in the machine hive
        EXPECT_TRUE(root.Configured);
        // Value names count from 1 and the array from 0, so LRU2 lands at index 1 and the missing
        // LRU1 leaves index 0 empty.
        EXPECT_EQ(root.LRUFiles[1], "/plans/b.plan");
        EXPECT_EQ(root.LRUFiles[0], "");
        EXPECT_FALSE(root.WriteBack);
        // The next part needs a fresh root: the clusters of this one already hold loaded values,
        // and its command line is about to be replaced.
        ToptAppBase::ReleaseInstance();
    }
    ToptAppBase& root = Root({"-optload"});
    auto* sample = root.CreateCluster<TSample>();
    root.Load("Viewer/Velto");
    EXPECT_EQ(SampleText(sample), "ini");
    // With -optload the ini file beats the user hive. WriteBack is set as well, so the loaded
    // values go into the user's store at the end of the program.
    EXPECT_TRUE(root.WriteBack);
}

TEST_F(optClusters, GuardedEntriesIgnoreTheUserHive)
{
    WriteMachineHive(std::string(SampleKey) + "Guarded=sz:machine\n");
    WriteUserHive(std::string(SampleKey) + "Guarded=sz:user\n");
    ToptAppBase& root = Root({});
    auto* sample = root.CreateCluster<TSample>();
    root.Load("Viewer/Velto");
    std::string s;
    sample->GetString("Guarded", s);
    // The entry follows the cluster's control, ACDefaultOptAdminPublish, which refuses personal
    // settings here. The value in the user hive is skipped and the one from the machine hive
    // stays.
    EXPECT_EQ(s, "machine");
    EXPECT_EQ(sample->GetAccessControl()->Name, "ACDefaultOptAdminPublish");
    EXPECT_EQ(sample->FindEntry("Guarded")->GetAccessControl()->Name, "ACDelegated.TSample");
}

TEST_F(optClusters, OptsaveAndOptloadNameTheIniFiles)
{
    const std::string x = Dir + "/x.ini";
    const std::string y = Dir + "/y.ini";
    WriteFileText(y, "[Common.Sample.Default]\r\nText=from y\r\n");
    WriteUserHive(std::string(SampleKey) + "Text=sz:user\n");
    {
        ToptAppBase& root = Root({"-optsave:" + x});
        root.CreateCluster<TSample>();
        root.Load("Viewer/Velto");
        // Read before the root is released, so the file must have been written during Load. It
        // holds the merged result: Text comes from the user hive.
        std::string saved = ReadFileText(x);
        EXPECT_NE(saved.find("[Common.Sample.Default]\r\nVersion=1.0\r\nText=user\r\n"), std::string::npos);
        // The parent node Common gets a section too, although no cluster is registered at that
        // path.
        EXPECT_NE(saved.find("[Common]\r\nCount=0\r\n"), std::string::npos);
        ToptAppBase::ReleaseInstance();
    }
    {
        ToptAppBase& root = Root({"-optload:" + y});
        auto* sample = root.CreateCluster<TSample>();
        root.Load("Viewer/Velto");
        EXPECT_EQ(root.IniFileName, y);
        // The user hive still holds Text=user from above, so "from y" shows that the named file
        // beats it.
        EXPECT_EQ(SampleText(sample), "from y"); // loaded first and last
        ToptAppBase::ReleaseInstance();
    }
    // A bare -optsave names no file of its own. The values loaded from y go to the program's
    // default ini file, and y keeps its exact content.
    ToptAppBase& root = Root({"-optload:" + y, "-optsave"});
    root.CreateCluster<TSample>();
    root.Load("Viewer/Velto");
    EXPECT_EQ(root.IniFileName, Program + ".ini"); // not into the optload file
    EXPECT_NE(ReadFileText(Program + ".ini").find("Text=from y"), std::string::npos);
    EXPECT_EQ(ReadFileText(y), "[Common.Sample.Default]\r\nText=from y\r\n");
}

TEST_F(optClusters, SaveUserWritesTheApplicationKeys)
{
    ToptAppBase& root = Root({});
    auto* sample = root.CreateCluster<TSample>();
    // The application key comes from Load, so before that there is no place to save to and no file
    // may appear.
    root.SaveUser(); // nothing without an application key
    EXPECT_FALSE(std::filesystem::exists(Dir + "/user.reg"));
    root.Load("Viewer/Velto");
    root.LRUFiles[0] = "/a.plan";
    // Edits the cluster's own working entries, which are separate objects from those in its node.
    // Commit has to follow the edits to carry them over to the node.
    static_cast<ToptStringEntry*>(sample->FindEntry("Text"))->Value = "edited";
    static_cast<ToptStringEntry*>(sample->FindEntry("Guarded"))->Value = "edited";
    sample->WorkingGroup().SetModified(true); // as an editor does
    sample->Commit();
    // A plain load leaves WriteBack false, and then the release would not save the edits.
    root.WriteBack = true;
    // Destroys the root together with its clusters, so neither root nor sample may be used from
    // here on. The checks read the file instead.
    ToptAppBase::ReleaseInstance(); // program end saves

    TRegistryHive hive;
    hive.LoadFromFile(Dir + "/user.reg");
    const std::string base = "software\\Korventis\\Stavoryn\\Viewer\\Velto\\";
    ASSERT_NE(hive.FindValue(base + "Application\\LRUFiles", "LRU1"), nullptr);
    EXPECT_EQ(hive.FindValue(base + "Application\\LRUFiles", "LRU1")->Data, "/a.plan");
    // Colour names also count from 1, so Color16 is the last of the sixteen, at index 15.
    EXPECT_NE(hive.FindValue(base + "Application\\CustomColors", "Color16"), nullptr);
    EXPECT_NE(hive.FindValue(base + "Application\\ConfigInfo", "Configured"), nullptr);
    EXPECT_NE(hive.FindValue(base + "Common\\Sample", "Count"), nullptr);
    ASSERT_NE(hive.FindValue(base + "Common\\Sample\\Default", "Text"), nullptr);
    EXPECT_EQ(hive.FindValue(base + "Common\\Sample\\Default", "Text")->Data, "edited");
    // Both entries were edited and committed, but Guarded follows a control that refuses personal
    // settings and is left out of the user hive.
    EXPECT_EQ(hive.FindValue(base + "Common\\Sample\\Default", "Guarded"), nullptr); // not personal
    EXPECT_NE(hive.FindValue(base + "Common\\Sample\\Default", "Version"), nullptr);
}

TEST_F(optClusters, TypedGettersAnswerOnlyForTheirExactClass)
{
    auto sample = CreatePrivateCluster<TSample>();
    // A getter for another type gives the zero value and does not convert: Int holds 1, yet
    // GetDouble answers 0.0 and not 1.0.
    EXPECT_EQ(sample->GetInteger("Dbl"), 0);
    EXPECT_EQ(sample->GetDouble("Int"), 0.0);
    EXPECT_FALSE(sample->GetBoolean("Text"));
    // Starts with a filler so the check can tell an emptied string from an untouched one:
    // GetString clears its output when the type does not match.
    std::string s = "x";
    sample->GetString("Int", s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(sample->GetDouble("Dbl"), 0.5);
    // the node's Default group holds clones of the defaults after creation
    EXPECT_EQ(sample->Node()->DefaultGroup().Count(), 5);
    EXPECT_NE(sample->Node()->DefaultGroup().FindEntry("Int"), sample->FindEntry("Int"));
}

TEST_F(optClusters, RegistrationReplacesAndFindsClusters)
{
    ToptBase base;
    auto* first = base.CreateCluster<TSample>("Depiction.Walls");
    EXPECT_EQ(base.FindCluster("Depiction.Walls"), first);
    // Depiction exists as a node on the way to Walls but has no cluster. Neither a shorter nor a
    // longer path falls back to the nearest cluster.
    EXPECT_EQ(base.FindCluster("Depiction"), nullptr);
    EXPECT_EQ(base.FindCluster("Depiction.Walls.More"), nullptr);
    EXPECT_EQ(first->Node(), base.GetNode("Depiction/Walls"));
    // The proxy outlives its cluster while this reference is held, which is why it can be asked
    // after the cluster is gone. The reference has to be given back with Release.
    ToptClusterProxy* proxy = first->GetProxy();
    // Registering at an occupied path destroys the cluster that was there, so the pointer first is
    // dangling after this line. The node tree is reused, and there is still one root node.
    auto* second = base.CreateCluster<TSample>("Depiction.Walls");
    EXPECT_EQ(base.FindCluster("Depiction.Walls"), second);
    EXPECT_FALSE(proxy->IsAlive()); // the first one was destroyed
    proxy->Release();
    EXPECT_EQ(base.RootNodeCount(), 1);
}

TEST_F(optClusters, CustomColorsGoByTheirLetter)
{
    ToptAppBase& root = Root({});
    // An entry needs the exact prefix and a letter from A to P. "ColorB" goes to index 1, while
    // "Colour", the empty string, "ColorZ" and the bare "Color" change nothing.
    root.SetCustomColors({"Colour=FF0000", "ColorB=123456", "", "ColorZ=000001", "Color"});
    EXPECT_EQ(root.CustomColors[0], "ColorA=CF8A00");
    EXPECT_EQ(root.CustomColors[1], "ColorB=123456");
    std::vector<std::string> list;
    root.GetCustomColors(list);
    // The list is complete at any time: colours that were not set come out with their presets.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[2], "ColorC=E0E0E0");
}

TEST_F(optClusters, NotificationDropsClientsThatAreGone)
{
    auto cluster = CreatePrivateCluster<TNotifying>();
    auto alive = std::make_unique<TClient>();
    auto gone = std::make_unique<TClient>();
    cluster->AddClient(alive.get());
    cluster->AddClient(gone.get());
    // Adding the same client twice has no effect, so the count is 2 and the client is called once
    // per notification.
    cluster->AddClient(alive.get());
    EXPECT_EQ(cluster->ClientCount(), 2);
    // The address is saved before the object is destroyed and afterwards only looked up as a
    // value.
    TObject* goneAddress = gone.get();
    gone.reset();
    cluster->Reload(true);
    EXPECT_EQ(cluster->Calls, std::vector<TObject*>{alive.get()});
    EXPECT_FALSE(cluster->FindClient(goneAddress));
    EXPECT_TRUE(cluster->Notified());
    // Reload with false reloads without telling the clients and clears the Notified flag. The
    // explicit call after it adds the second entry to Calls.
    cluster->Reload(false);
    EXPECT_FALSE(cluster->Notified());
    cluster->NotifyClients();
    EXPECT_EQ(cluster->Calls.size(), 2u);
}

TEST_F(optClusters, ClientsAreToldInTheOrderTheyCameAcrossManyLeaving)
{
    // the clients filed by address keep the order of a list, also once most
    // have left and the list closed up, and one that comes again comes last
    auto cluster = CreatePrivateCluster<TNotifying>();
    std::vector<std::unique_ptr<TClient>> clients(100);
    for (auto& c : clients)
    {
        c = std::make_unique<TClient>();
        cluster->AddClient(c.get());
    }
    std::vector<TObject*> expected;
    // Keeps the clients at 3, 13 and so on up to 93, which makes ten, and removes the other
    // ninety. With client 0 added again the count is 11, and that client comes last in the order.
    for (size_t i = 0; i < clients.size(); ++i)
        if (i % 10 == 3)
            expected.push_back(clients[i].get());
        else
            cluster->RemoveClient(clients[i].get());
    cluster->RemoveClient(clients[0].get()); // gone already: nothing happens
    cluster->AddClient(clients[3].get());    // there already: stays where it was
    cluster->AddClient(clients[0].get());
    expected.push_back(clients[0].get());
    EXPECT_EQ(cluster->ClientCount(), 11);
    EXPECT_TRUE(cluster->FindClient(clients[93].get()));
    EXPECT_FALSE(cluster->FindClient(clients[94].get()));
    cluster->Reload(true);
    EXPECT_EQ(cluster->Calls, expected);
}

TEST_F(optClusters, AssignCopiesTheOtherClustersGroups)
{
    // Both clusters have the same path but are private, so each has its own node. A change in b
    // can reach a only through Assign.
    auto a = CreatePrivateCluster<TSample>();
    auto b = CreatePrivateCluster<TSample>();
    b->Node()->FindOrAddGroup("Variant");
    static_cast<ToptIntegerEntry*>(b->Node()->DefaultGroup().FindEntry("Int"))->Value = 9;
    a->Assign(*b);
    EXPECT_EQ(a->GetInteger("Int"), 9);
    EXPECT_TRUE(a->Node()->HasGroup("Variant"));
}

TEST_F(optClusters, ClustersMoveBetweenBases)
{
    ToptBase first;
    ToptBase second;
    auto* c = first.CreateCluster<TSample>();
    static_cast<ToptIntegerEntry*>(c->Node()->DefaultGroup().FindEntry("Int"))->Value = 4;
    // The result is empty when another base takes the cluster, since that base then owns it. The
    // cluster, its values and its address stay the same; only its node changes.
    EXPECT_EQ(c->SetOptionBase(&second), nullptr);
    EXPECT_EQ(first.FindCluster("Common.Sample"), nullptr);
    EXPECT_EQ(second.FindCluster("Common.Sample"), c);
    EXPECT_EQ(c->OptionBase(), &second);
    EXPECT_EQ(c->Node(), second.GetNode("Common.Sample"));
    EXPECT_EQ(c->GetInteger("Int"), 4);

    // out of every base: the caller owns it, with a private node of its own
    std::unique_ptr<ToptCluster> own = c->SetOptionBase(nullptr);
    ASSERT_EQ(own.get(), c);
    EXPECT_EQ(second.FindCluster("Common.Sample"), nullptr);
    EXPECT_EQ(c->OptionBase(), nullptr);
    EXPECT_EQ(c->GetInteger("Int"), 4);
    // Once the caller owns the cluster, SetOptionBase refuses to put it into a base, as the base
    // and the caller would both own it. AdoptCluster takes the owning pointer instead and ends the
    // caller's ownership.
    EXPECT_THROW((void)c->SetOptionBase(&first), EAssertionFailed);
    // and back in
    EXPECT_EQ(first.AdoptCluster(std::move(own)), c);
    EXPECT_EQ(first.FindCluster("Common.Sample"), c);
    EXPECT_EQ(c->Node(), first.GetNode("Common.Sample"));
    EXPECT_EQ(c->GetInteger("Int"), 4);
}

TEST_F(optClusters, ExportOfAccessControlsNamesEachClustersControls)
{
    ToptAppBase& root = Root({});
    root.CreateCluster<TSample>();
    root.ExportAccessControls();
    TRegistryHive hive;
    hive.LoadFromFile(Dir + "/machine.reg");
    const std::string key = "software\\Korventis\\Stavoryn\\Config\\AccessControls\\Common\\Sample";
    // The value with the empty name holds the control of the cluster, and the other values are
    // named after its entries. This is the same layout that the configured lookup reads.
    ASSERT_NE(hive.FindValue(key, ""), nullptr);
    EXPECT_EQ(hive.FindValue(key, "")->Data, "ACDefaultOptAdminPublish");
    EXPECT_EQ(hive.FindValue(key, "Text")->Data, "ACAnonymous");
    EXPECT_EQ(hive.FindValue(key, "Guarded")->Data, "ACDelegated.TSample");

    // the exported assignment is what the next start resolves
    ToptAppBase::ReleaseInstance();
    // Replaces the export with different assignments, so the names found below can only come from
    // the hive and not from the cluster's defaults.
    WriteMachineHive(std::string("[") + key + "]\n=sz:ACAnonymous\nGuarded=sz:ACHidden\n");
    auto sample = CreatePrivateCluster<TSample>();
    EXPECT_EQ(sample->GetAccessControl()->Name, "ACAnonymous");
    EXPECT_EQ(sample->FindEntry("Guarded")->GetAccessControl()->Name, "ACHidden");
}

TEST_F(optClusters, ReleasingTheRootCountsAsItsProperEnd)
{
    std::vector<std::string> texts;
    // The handler refers to the local vector, so the previous one must be put back before the test
    // ends. An empty list means that ReleaseInstance destroyed the root without the report that a
    // direct destruction causes.
    auto old = SetAssertionReportHandler([&](const EAssertionFailed& e) { texts.push_back(e.Text()); });
    ToptAppBase::Instance();
    ToptAppBase::ReleaseInstance();
    SetAssertionReportHandler(old);
    EXPECT_TRUE(texts.empty());
}
