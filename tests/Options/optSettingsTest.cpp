// Work lists, captions and features, path settings and presets.

#include "Options/optObjects.h"
#include "Options/optPathSettings.h"
#include "Options/optPresetOptions.h"
#include "Options/optWorkList.h"

#include "optTestSupport.h"

#include <map>

using namespace sy;
using namespace sy::test;

namespace
{

// Has one entry of each numeric kind and a boolean. The defaults 10, 1.5 and false are the values
// the work list tests expect wherever no variant overrides them.
class TDepiction : public ToptSYCluster
{
    SY_CLASS(TDepiction, ToptSYCluster)

public:
    TDepiction() : ToptSYCluster("Depiction.Walls", true, nullptr) {}
    void DefineEntries() override
    {
        AddInteger("Width", 10);
        AddDouble("Scale", 1.5);
        AddBoolean("Fill", false);
    }
};

// Counts how often it is told to reset its shell connections. It registers itself for as long as
// it lives, so the registry holds no pointer to a destroyed wall.
class TWall : public TObject, public IWallShellReset
{
public:
    TWall() { RegisterOptionObject(this); }
    ~TWall() override { UnregisterOptionObject(this); }
    void ResetShellConnections() override { ++Resets; }
    int Resets = 0;
};

// Registered like a wall but without IWallShellReset, so a notification has to find out what a
// client supports before calling it.
class TNotAWall : public TObject
{
public:
    TNotAWall() { RegisterOptionObject(this); }
    ~TNotAWall() override { UnregisterOptionObject(this); }
};

using optWorkList = OptionsTest;
using optTranslation = OptionsTest;
// The per-user folders go into the test's own folder.
class optPathSettings : public OptionsTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it creates Dir, which both paths are built from.
        OptionsTest::SetUp();
        Keep("XDG_DATA_HOME", Dir + "/data");
        Keep("XDG_DOCUMENTS_DIR", Dir + "/documents");
    }
    // The environment belongs to the whole process, so every changed variable is put back before
    // the next test. A variable that was not set before is removed, not left behind as an empty
    // one.
    void TearDown() override
    {
        for (const auto& [name, value] : fSaved)
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
        OptionsTest::TearDown();
    }
    // Call it once per name and test: a second call would save the test's own value as the old
    // one. The old text is copied before setenv, which may invalidate the pointer from getenv.
    void Keep(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        fSaved[name] = {old ? old : "", old != nullptr};
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Maps a variable's name to its old text and to whether it was set at all; the flag tells an
    // empty variable from an absent one.
    std::map<std::string, std::pair<std::string, bool>> fSaved;
};
using optPresets = OptionsTest;

} // namespace

TEST_F(optWorkList, SelectsVariantsByNameAndFallsBackToDefault)
{
    auto cluster = CreatePrivateCluster<TDepiction>();
    ToptWorkList list(*cluster);
    list.Select("Print"); // not loaded: the default variant answers
    EXPECT_EQ(list.GetInteger("Width"), 10);
    EXPECT_FALSE(list.TrySelect("Print"));

    // The variant is created in the node after the work list was built, so the list learns of it
    // only through Load. Until then TrySelect reports false and Select falls back to the default.
    cluster->Node()->FindOrAddGroup("Print");
    static_cast<ToptIntegerEntry*>(cluster->Node()->FindGroup("Print")->FindEntry("Width"))->Value = 20;
    list.Load();
    EXPECT_TRUE(list.TrySelect("Print"));
    EXPECT_EQ(list.GetInteger("Width"), 20);
    // Getters do not convert between kinds: Width holds 20 as an integer, so asking for a double
    // gives 0.
    EXPECT_EQ(list.GetDouble("Width"), 0.0); // an integer entry is no double
    // Scale was not changed in the Print variant and still has its defined value.
    EXPECT_EQ(list.GetDouble("Scale"), 1.5);
    list.SelectDefault();
    EXPECT_EQ(list.GetInteger("Width"), 10);
}

TEST_F(optWorkList, AddWorkgroupKeepsNameOrderAndCommitCreatesTheGroup)
{
    auto cluster = CreatePrivateCluster<TDepiction>();
    ToptWorkList list(*cluster);
    list.AddWorkgroup("A");
    list.AddWorkgroup("C");
    ToptWorkgroup* b = list.AddWorkgroup("B");
    // Adding a name that is already there returns the existing workgroup, so earlier pointers stay
    // usable and no duplicate appears.
    EXPECT_EQ(list.AddWorkgroup("B"), b);
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetWorkgroup(i)->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    list.Select("B");
    list.SetDouble("Scale", 3);
    // Until the commit the change lives in the work list alone. Committing creates group B in the
    // node with Scale 3, while the default group keeps 1.5.
    list.Commit();
    ASSERT_TRUE(cluster->Node()->HasGroup("B"));
    EXPECT_EQ(static_cast<ToptDoubleEntry*>(cluster->Node()->FindGroup("B")->FindEntry("Scale"))->Value, 3);
    EXPECT_EQ(cluster->GetDouble("Scale"), 1.5);
}

TEST_F(optWorkList, SettersLeaveTheEntryWithTheNodesControl)
{
    auto cluster = CreatePrivateCluster<TDepiction>();
    ToptWorkList list(*cluster);
    list.SetBoolean("Fill", true);
    // Name is not among the entries TDepiction defines, so the setter has to create it.
    list.SetString("Name", "new");
    ToptEntry* fill = list.FindEntry("Fill");
    EXPECT_TRUE(list.GetBoolean("Fill"));
    // Compares pointers: the entry must share the node's control, not merely have one of the same
    // name.
    EXPECT_EQ(fill->GetAccessControl(), cluster->Node()->GetAccessControl());
    EXPECT_EQ(fill->GetAccessControl()->Name, "ACDefaultOptAdminPublish");
    EXPECT_TRUE(list.Selected().Modified());
    std::string s;
    list.GetString("Name", s);
    EXPECT_EQ(s, "new");
}

TEST_F(optTranslation, CaptionsOfRegisteredKeys)
{
    RegisterProgramOptionTranslations();
    auto& t = ToptTranslation::Instance();
    EXPECT_EQ(t.GetCaption("Common"), "Allgemein");
    EXPECT_EQ(t.GetCaption("Depiction.ShellViews"), "Teilansichten");
    // Keys are case-sensitive, and an unknown key gives an empty caption instead of an error.
    EXPECT_EQ(t.GetCaption("common"), "");
    EXPECT_EQ(t.GetCaption("Unknown"), "");
    t.Replace("Common", "Gemeinsam");
    EXPECT_EQ(t.GetCaption("Common"), "Gemeinsam");
    t.Remove("Common");
    EXPECT_EQ(t.GetCaption("Common"), "");
}

TEST_F(optTranslation, ExportWritesTheSelectedFeatures)
{
    RegisterProgramOptionTranslations();
    ToptBase base;
    // The path is a parameter, so one class can stand for clusters of several features. A feature
    // is the first part of the path: Tools.Levels belongs to Tools.
    class TTool : public ToptSYCluster
    {
    public:
        explicit TTool(const std::string& path) : ToptSYCluster(path, false, nullptr) {}
        void DefineEntries() override
        {
            AddInteger("Size", 4, TAccessControls::Instance().FindControl("ACAnonymous"));
        }
    };
    base.CreateCluster<TTool>("Common.Sample");
    base.CreateCluster<TTool>("Tools.Levels");
    base.CreateCluster<TTool>("Depiction.Walls");
    auto features = base.CreateFeatureList();
    ASSERT_EQ(features->Count(), 3);
    EXPECT_EQ(features->Get(0)->Caption, "Allgemein");
    // Index 2 is Depiction, the third feature. It must vanish from the header and from the
    // sections, which leaves Count=2.
    features->Deselect(2);
    features->Deselect(7); // ignored
    base.ExportFeatures(*features, Dir + "/export.ini");
    std::string text = ReadFileText(Dir + "/export.ini");
    // The first 62 characters are the whole header, the blank line and the bracket that opens the
    // next section, with CRLF line ends.
    EXPECT_EQ(text.substr(0, 62), "[Import-Export]\r\nCount=2\r\nFeature1=Common\r\nFeature2=Tools\r\n\r\n[");
    EXPECT_NE(text.find("[Tools.Levels.Default]\r\nVersion=1.0\r\nSize=4\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Depiction"), std::string::npos);

    ToptFeatureList read;
    ToptIniFile ini(Dir + "/r.ini");
    // Feature2 is left out on purpose: Count says 3, but the gap is skipped and two features are
    // read.
    ini.SetText("[Import-Export]\nCount=3\nFeature1=Common\nFeature3=Private\n");
    read.ReadFrom(ini);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_TRUE(read.IsSelectedByName("Common"));
    EXPECT_TRUE(read.IsSelectedByCaption("Allgemein"));
    EXPECT_FALSE(read.IsSelectedByName("Private")); // no caption: unselected
    std::vector<std::string> captions;
    read.GetCaptions(captions);
    EXPECT_EQ(captions, std::vector<std::string>{"Allgemein"});
    // Indexes start at 0, the keys in the file at 1.
    EXPECT_EQ(ToptFeatureList::FeatureName(0), "Feature1");
}

TEST_F(optPathSettings, DefaultsAndTheTemplateFolderFallback)
{
    // Takes the path of the program file, which need not exist; the program folder is what remains
    // up to the last slash.
    RegisterPathSettings(Dir + "/bin/viewer");
    TPathSettings* settings = TPathSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(PathFolders().ProgramFolder, Dir + "/bin/");
    EXPECT_EQ(PathFolders().AutosaveFolder, PathFolders().AppDataFolder + "Autosave/");
    EXPECT_EQ(PathFolders().AppDataFolder, Dir + "/data/Korventis/Stavoryn-Viewer/");
    EXPECT_EQ(PathFolders().DocumentsFolder, Dir + "/documents/Stavoryn-Viewer/");
    // The documents folder is created during registration, since the test starts with an empty
    // directory and does not make it itself.
    EXPECT_TRUE(std::filesystem::is_directory(PathFolders().DocumentsFolder));
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("Path"), "Pfade");
    std::string s;
    settings->GetString("ExcelFilenameTemplate", s);
    EXPECT_EQ(s, "%ProjectNo%.xls");
    EXPECT_TRUE(settings->GetBoolean("AutoSave"));
    EXPECT_EQ(settings->GetInteger("AutoSaveTime"), 30);
    EXPECT_TRUE(settings->GetBoolean("ShowStartUp"));
    settings->GetRepositoryPath(s);
    EXPECT_EQ(s, "/"); // not configured

    // the default template folder does not exist: the default is answered anyway
    settings->GetTemplatePath(s);
    EXPECT_EQ(s, Dir + "/bin/Templates/");
    // a configured folder that does not exist falls back as well
    static_cast<ToptStringEntry*>(settings->FindEntry("TemplatePath"))->Value = Dir + "/missing";
    settings->GetTemplatePath(s);
    EXPECT_EQ(s, Dir + "/bin/Templates/");
    std::filesystem::create_directory(Dir + "/mine");
    static_cast<ToptStringEntry*>(settings->FindEntry("TemplatePath"))->Value = Dir + "/mine";
    settings->GetTemplatePath(s);
    // The folder was configured without a trailing slash and is answered with one, so callers can
    // append a file name directly.
    EXPECT_EQ(s, Dir + "/mine/");

    ToptPageDescriptions pages;
    settings->BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Options.size(), 7u);
    EXPECT_EQ(pages[0].Options[5].Entry, "AutoSaveTime");
    EXPECT_EQ(pages[0].Options[5].Min, 5);
    EXPECT_EQ(pages[0].Options[5].Max, 120);
    EXPECT_EQ(pages[0].Sheets(),
              (std::vector<std::string>{"Pfade", "Automatisches Speichern", "Programmstart"}));
    // Unregistering also clears the folders, so nothing of this test's directory stays in the
    // global state.
    UnregisterPathSettings();
    EXPECT_EQ(PathFolders().ProgramFolder, "");
}

TEST_F(optPresets, DefaultsPagesAndWallNotification)
{
    RegisterPresetOptions();
    TPresetOptions& presets = TPresetOptions::Instance();
    EXPECT_EQ(presets.GetWallHeight(), 2640);
    EXPECT_EQ(presets.GetWallThickness(), 100);
    EXPECT_TRUE(presets.GetBaseAsSegment());
    EXPECT_FALSE(presets.GetUseShellMidAxes());
    EXPECT_EQ(presets.GetInteger("LintelBearingLengthLimit"), 1260);
    EXPECT_EQ(presets.GetDouble("BaseHeight"), 140);
    EXPECT_FALSE(TLevelOptions::Instance().GetAbsoluteLevels());
    // The application base must find the very object that Instance returns; a second one would let
    // stored and used values drift apart.
    EXPECT_EQ(ToptAppBase::Instance().FindCluster("Tools.Levels"), &TLevelOptions::Instance());

    ToptPageDescriptions pages;
    presets.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Sheets(),
              (std::vector<std::string>{"Material", "Geometrie", "Darstellung", "Öffnungen", "Stürze"}));
    EXPECT_EQ(pages[0].Options.size(), 19u);

    TWall wall;
    TNotAWall other;
    presets.AddClient(&wall);
    presets.AddClient(&other);
    // Both clients are registered, but only the wall can be reset. The count of 1 also shows that
    // adding a client does not trigger a reset by itself.
    presets.Reload(true);
    EXPECT_EQ(wall.Resets, 1);
}
