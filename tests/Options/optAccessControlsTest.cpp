/*
 * Asks access controls for their four rights under changing conditions and follows them through
 * their lifetime. The tests work on one shared registry, TAccessControls, which hands out controls
 * by name and keeps a fallback for holders whose control is gone. Rights depend on state set up
 * beforehand: MainWindowCreated and GrantImplicitly change the answers of controls already
 * registered. Later tests bind delegated controls to clusters, look up configured names in the
 * machine hive file and export the registry into it. The last test destroys singletons in a child
 * process and checks what is reported.
 */
#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optTranslation.h"

#include "optTestSupport.h"

#include <cstdlib>

using namespace sy;
using namespace sy::test;

namespace
{

using optAccessControls = OptionsTest;

// The answers of one control at one moment. The member order is also the order of the brace lists
// below, so {true, true, false, true} means everything but publishing. The defaulted comparison
// lets a test check all four at once.
struct TAnswers
{
    bool Read, Write, Publish, Personal;
    bool operator==(const TAnswers&) const = default;
};

// Dereferences the control without a check, while a lookup by name can yield nullptr, as for
// "ACFallback" below. A misspelled name in a test therefore crashes here instead of failing an
// expectation.
TAnswers Ask(TAccessControl* c)
{
    return {c->CanRead(), c->CanWrite(), c->CanPublish(), c->CanSetPersonally()};
}

// Lets a failed expectation print the answers as four digits, for example 1101 for a control that
// refuses only publishing. It has to stay in the namespace of TAnswers, where argument-dependent
// lookup finds it.
std::ostream& operator<<(std::ostream& os, const TAnswers& a)
{
    return os << a.Read << a.Write << a.Publish << a.Personal;
}

class TDelegatingCluster : public ToptCluster
{
    SY_CLASS(TDelegatingCluster, ToptCluster)

public:
    TDelegatingCluster(const std::string& path, TAccessControl* control) : ToptCluster(path, false, control)
    {
    }
    // No control is passed for the entry, so it gets a delegated one that answers with the control
    // given to the cluster's constructor.
    void DefineEntries() override { AddBoolean("Flag", true); }
};

} // namespace

TEST_F(optAccessControls, AnswersWithOnlyTheImplicitRights)
{
    struct
    {
        const char* Control;
        TAnswers BeforeMainWindow;
        TAnswers AfterMainWindow;
    } cases[] = {
        {"ACAnonymous", {true, true, true, true}, {true, true, true, true}},
        {"ACViewerDefault", {false, false, false, false}, {true, true, false, true}},
        {"ACDefaultOptAdminPublish", {false, false, false, false}, {false, false, false, false}},
        {"ACOptAdmin", {false, false, false, false}, {false, false, false, false}},
        {"ACOptAdminAdminPublish", {false, false, false, false}, {false, false, false, false}},
        {"ACAdmin", {false, false, false, false}, {false, false, false, false}},
        {"ACHidden", {false, false, false, false}, {false, false, false, false}},
    };
    // This pass must come before MainWindowCreated, which changes the answers. In the table
    // ACViewerDefault is the one control that differs between the columns: 0000 before, 1101
    // after.
    for (const auto& c : cases)
        EXPECT_EQ(Ask(Control(c.Control)), c.BeforeMainWindow) << c.Control;
    MainWindowCreated();
    for (const auto& c : cases)
        EXPECT_EQ(Ask(Control(c.Control)), c.AfterMainWindow) << c.Control;
    // the installed fallback allows nothing; it is not in the list
    EXPECT_EQ(Control("ACFallback"), nullptr);
    EXPECT_EQ(Ask(TAccessControls::Instance().GetFallback()), (TAnswers{false, false, false, false}));
}

TEST_F(optAccessControls, HiddenRefusesEvenAnAdministrator)
{
    GrantImplicitly("Administrator");
    GrantImplicitly("Options-Administrator");
    // Shows that the two grants took effect. Without this line the refusal of ACHidden could also
    // come from rights that were never granted.
    EXPECT_EQ(Ask(Control("ACAdmin")), (TAnswers{true, true, true, true}));
    EXPECT_EQ(Ask(Control("ACHidden")), (TAnswers{false, false, false, false}));
}

TEST_F(optAccessControls, ControlNamesMatchExactly)
{
    auto& controls = TAccessControls::Instance();
    EXPECT_NE(controls.FindControl("ACAdmin"), nullptr);
    EXPECT_EQ(controls.FindControl("acadmin"), nullptr);
    // registration order: the prototype first, then the program's controls
    std::vector<std::string> names;
    // The order is part of what is checked: the export test below expects ACViewerDefault at index
    // 2 of the written values, which is its place in this list.
    for (int i = 0; i < controls.Count(); ++i)
        names.push_back(controls.Items(i)->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"ACDelegated", "ACAnonymous", "ACViewerDefault",
                                               "ACDefaultOptAdminPublish", "ACOptAdmin",
                                               "ACOptAdminAdminPublish", "ACAdmin", "ACHidden"}));
}

TEST_F(optAccessControls, AddingARegisteredNameMovesTheHoldersToTheRegisteredControl)
{
    // The copy shares its name with a registered control but lists a reader whom that one does not
    // admit here. CanRead thus tells which of the two a holder is looking at: true for the copy,
    // false for the registered control.
    auto fresh = std::make_unique<TUserAccessControl>(
        "ACAdmin", "copy", std::vector<std::string>{"Anonymer Benutzer"}, std::vector<std::string>{},
        std::vector<std::string>{}, std::vector<std::string>{});
    TAccessControlRef holder(fresh.get());
    EXPECT_TRUE(holder.Get()->CanRead());
    // Add takes ownership but returns the control already registered under the name, not the one
    // passed in. Callers must go on with the returned pointer, because the passed object does not
    // survive the call.
    TAccessControl* registered = TAccessControls::Instance().Add(std::move(fresh));
    EXPECT_EQ(registered, Control("ACAdmin"));
    EXPECT_EQ(holder.Get(), registered); // the copy is gone, its holder sees the registered one
    EXPECT_FALSE(holder.Get()->CanRead());
}

TEST_F(optAccessControls, HoldersOfADestroyedControlGetTheFallback)
{
    auto temporary =
        std::make_unique<TUserAccessControl>("ACTemp", "", std::vector<std::string>{"Anonymer Benutzer"},
                                             std::vector<std::string>{"Anonymer Benutzer"},
                                             std::vector<std::string>{}, std::vector<std::string>{});
    TAccessControlRef a(temporary.get());
    // Copying a holder adds a reference to the existing proxy instead of making a second one,
    // hence the count of 2. That is how both holders learn of the control's end through one
    // object.
    TAccessControlRef b(a);
    EXPECT_EQ(a.Proxy(), b.Proxy()); // one shared proxy
    EXPECT_EQ(a.Proxy()->RefCount(), 2);
    temporary.reset();
    EXPECT_EQ(a.Get(), TAccessControls::Instance().GetFallback());
    EXPECT_EQ(b.Get(), TAccessControls::Instance().GetFallback());
}

TEST_F(optAccessControls, SentinelHoldersSeeTheInstalledFallback)
{
    // Starts again with a registry that has no program controls yet. The holder has to be created
    // before RegisterProgramAccessControls, since the test is about a holder that began with the
    // built-in sentinel and must follow to ACFallback.
    TAccessControls::ReleaseInstance();
    UnregisterUserRights();
    RegisterUserRights();
    RegisterProgramUserRights();
    TAccessControlRef holder(TAccessControls::Instance().GetFallback());
    EXPECT_EQ(Ask(holder.Get()), (TAnswers{true, true, true, true})); // the sentinel allows everything
    RegisterProgramAccessControls();
    EXPECT_EQ(holder.Get()->Name, "ACFallback");
    EXPECT_EQ(Ask(holder.Get()), (TAnswers{false, false, false, false}));
    // the fallback can be replaced only once
    EXPECT_THROW(
        TAccessControls::Instance().SetFallback(std::make_unique<TFallbackAccessControlSentinel>("x", "")),
        EAssertionFailed);
}

TEST_F(optAccessControls, ClustersOfOneClassShareTheirDelegatedControl)
{
    // Needed so that ACViewerDefault answers 1101 rather than 0000; otherwise its answers would
    // equal those of the fallback and the last two checks could not be told apart.
    MainWindowCreated();
    auto first = CreatePrivateCluster<TDelegatingCluster>("Test.First", Control("ACViewerDefault"));
    auto second = CreatePrivateCluster<TDelegatingCluster>("Test.Second", Control("ACAnonymous"));
    TAccessControl* a = first->FindEntry("Flag")->GetAccessControl();
    TAccessControl* b = second->FindEntry("Flag")->GetAccessControl();
    EXPECT_EQ(a->Name, "ACDelegated.TDelegatingCluster");
    EXPECT_EQ(a, b);
    // The pointer was fetched through the second cluster, whose own control ACAnonymous would give
    // 1111. The answer 1101 shows that the shared control stayed with the cluster that created it.
    EXPECT_EQ(Ask(b), (TAnswers{true, true, false, true})); // bound to the first cluster
    // The delegated control outlives the cluster it is bound to, so the pointer stays usable. It
    // does not rebind to the second cluster, although that one is still alive.
    first.reset();
    EXPECT_EQ(Ask(b), (TAnswers{false, false, false, false})); // now the fallback answers
}

TEST_F(optAccessControls, DelegationNeedsAnOptionCluster)
{
    // An object of the wrong class yields the fallback and not nullptr, so the result of
    // CreateDelegated can be asked at once. Instantiate on the prototype is stricter and throws.
    TObject notACluster;
    EXPECT_EQ(TAccessControls::Instance().CreateDelegated(&notACluster),
              TAccessControls::Instance().GetFallback());
    auto* prototype = dynamic_cast<TDelegatedAccessControl*>(Control("ACDelegated"));
    ASSERT_NE(prototype, nullptr);
    // Caught by hand because the text of the assertion is compared, not just its type. FAIL leaves
    // the test when nothing is thrown.
    try
    {
        prototype->Instantiate(nullptr);
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "TDelegatedAccessControl.Instantiate: OwnerCluster missing or wrong type!");
    }
}

TEST_F(optAccessControls, ConfiguredControlsComeFromTheMachineHive)
{
    // The dots of a cluster path become key levels, so Common.Path is looked up under Common\Path.
    // The value with the empty name holds the cluster's own control, and the named values hold
    // those of single entries.
    WriteFileText(Dir + "/machine.reg",
                  "SYHIVE 1\n[software\\Korventis\\Stavoryn\\Config\\AccessControls\\Common\\Path]\n"
                  "=sz:ACAdmin\nTemplatePath=sz:ACHidden\nLower=sz:acadmin\nFallback=sz:ACFallback\n"
                  "Proto=sz:ACDelegated\nNumber=dword:1\n");
    auto& controls = TAccessControls::Instance();
    const std::string base = "\\software\\Korventis\\Stavoryn\\Config\\AccessControls";
    EXPECT_EQ(controls.FindConfiguredClusterControl("Common.Path", base), Control("ACAdmin"));
    EXPECT_EQ(controls.FindConfiguredControl("Common.Path", "TemplatePath", base), Control("ACHidden"));
    // Value names are matched without regard to case, but the control name stored in the value is
    // not: "Lower" holds acadmin and finds nothing.
    EXPECT_EQ(controls.FindConfiguredControl("Common.Path", "templatepath", base), Control("ACHidden"));
    EXPECT_EQ(controls.FindConfiguredControl("Common.Path", "Lower", base), nullptr);
    // ACFallback exists but is not in the list of registered controls, so configuration cannot
    // select it. A value that is not a string and a missing value also give nullptr.
    EXPECT_EQ(controls.FindConfiguredControl("Common.Path", "Fallback", base), nullptr);
    EXPECT_EQ(controls.FindConfiguredControl("Common.Path", "Number", base), nullptr);
    EXPECT_EQ(controls.FindConfiguredControl("Common.Path", "Missing", base), nullptr);
    EXPECT_EQ(controls.FindConfiguredClusterControl("Common.Other", base), nullptr);
    TAccessControl* proto = controls.FindConfiguredControl("Common.Path", "Proto", base);
    ASSERT_EQ(proto, Control("ACDelegated"));
    EXPECT_EQ(Ask(proto), Ask(controls.GetFallback())); // unbound: answers as the fallback
    // a root name in front selects that hive
    EXPECT_EQ(controls.FindConfiguredClusterControl("Common.Path", "HKEY_CURRENT_USER" + base), nullptr);
    EXPECT_EQ(controls.FindConfiguredClusterControl("Common.Path", "HKEY_LOCAL_MACHINE" + base),
              Control("ACAdmin"));
}

TEST_F(optAccessControls, ExportWritesThePoolAndKeepsTheOldKeyWhenTheHiveCannotBeWritten)
{
    auto& controls = TAccessControls::Instance();
    const std::string key = "\\software\\Korventis\\Stavoryn\\Config\\AccessControlPool";
    ASSERT_TRUE(controls.ExportToRegistry(key));
    TRegistryHive hive;
    hive.LoadFromFile(Dir + "/machine.reg");
    auto values = hive.Values(key);
    // The key holds one value per registered control, in registration order, with the control's
    // name as value name and its description as data.
    ASSERT_EQ(values.size(), static_cast<size_t>(controls.Count()));
    EXPECT_EQ(values[2].Name, "ACViewerDefault");
    EXPECT_EQ(values[2].Data, "Viewer Zugriffsrecht");
    const std::string before = ReadFileText(Dir + "/machine.reg");

    // Regression: the old key was deleted before it was known that the new
    // one could be written.
    std::filesystem::create_directory(Dir + "/machine.reg.new");
    // Adds a control so that a successful export would change the file. With an unchanged registry
    // the comparison with the old text would prove nothing.
    controls.Add(std::make_unique<TFallbackAccessControlSentinel>("ACExtra", "extra"));
    EXPECT_FALSE(controls.ExportToRegistry(key));
    EXPECT_EQ(ReadFileText(Dir + "/machine.reg"), before);
    THiveLocations::SetMachineHiveWritable(0);
    EXPECT_FALSE(controls.ExportToRegistry(key));
    EXPECT_EQ(ReadFileText(Dir + "/machine.reg"), before);
}

// Destroying a singleton behind its release's back is reported: with the class
// name, except the access-control registry's plain report. Run in a fresh
// process, which ends without static destructors afterwards.
TEST(OptionsSingletonDeathTest, DestroyingOutsideTheReleaseIsReported)
{
    // In this style the child process runs the test binary anew up to the death statement, so it
    // starts with singletons of its own and the parent's stay untouched.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto destroyOutsideTheRelease = []
    {
        std::vector<std::string> texts;
        SetAssertionReportHandler([&](const EAssertionFailed& e) { texts.push_back(e.Text()); });
        // Wrapping the address in a unique_ptr and resetting it runs the destructor without going
        // through ReleaseInstance, which is what triggers the report.
        std::unique_ptr<ToptTranslation>(&ToptTranslation::Instance()).reset();
        std::unique_ptr<TAccessControls>(&TAccessControls::Instance()).reset();
        const std::vector<std::string> expected = {"ToptTranslation is singleton", "Assertion failed"};
        return texts == expected;
    };
    // The lambda runs in the child, whose exit code carries the result back: 0 when exactly the
    // two expected texts were reported in that order.
    EXPECT_EXIT(std::_Exit(destroyOutsideTheRelease() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
