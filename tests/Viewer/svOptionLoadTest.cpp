// Two option clusters ("Depiction.ShellViews", "ExpansionJoints.Settings")
// were made on first use, after the program had loaded its options: their
// values from the ini file, "-optload" or the hives were never read and
// "-optsave" left them out. The program's start makes every cluster of its
// modules, and the options loaded right after the start reach each one.

#include "svProgramFixture.h"

#include "Viewer/svStartList.h"

#include "Options/optClusters.h"
#include "Options/optConfigFile.h"
#include "Options/optEntries.h"
#include "Persistence/spFilers.h"
#include "Platform/pltApplication.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Utils/utlBoxed.h"
#include "Utils/utlCommandLine.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace sy;

namespace
{

namespace fs = std::filesystem;

struct OptionLoadFixture : ::testing::Test
{
    void SetUp() override
    {
        // stores of their own: values other tests left in the hives would
        // override the ini file's
        fDir = fs::temp_directory_path() / ("sy-option-load-" + std::to_string(::getpid()));
        fs::remove_all(fDir);
        fs::create_directories(fDir);
        Set("XDG_CONFIG_HOME", fDir.string());
        Set("XDG_DATA_HOME", (fDir / "data").string());
        Set("SYVIEWER_MACHINE_HIVE", (fDir / "machine.reg").string());
    }
    // the next test finds the environment as this one did
    void TearDown() override
    {
        for (const auto& [name, value] : fPrevious)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        fs::remove_all(fDir);
    }
    void Set(const std::string& name, const std::string& value)
    {
        const char* previous = std::getenv(name.c_str());
        fPrevious[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
        setenv(name.c_str(), value.c_str(), 1);
    }
    fs::path fDir;
    std::map<std::string, std::optional<std::string>> fPrevious;
};

// A value other than the entry's own for the plain entries; nothing for the
// others.
bool Perturb(ToptEntry& entry)
{
    if (auto* e = dynamic_cast<ToptBooleanEntry*>(&entry))
        e->Value = !e->Value;
    else if (auto* e = dynamic_cast<ToptIntegerEntry*>(&entry))
        e->Value += 1;
    else if (auto* e = dynamic_cast<ToptDoubleEntry*>(&entry))
        e->Value += 0.25;
    else
        return false;
    return true;
}

// Every value a save writes, by section and name, as text: what the
// program holds, whatever the ini file makes of it. Doubles to the 15
// significant digits the ini file keeps.
class TRecordingStore : public ToptConfigFile
{
public:
    TRecordingStore() : ToptConfigFile(ckIniFile) {}
    std::map<std::string, std::string> Values;

    void WriteString(const std::string& name, const std::string& text) override { Put(name, "s:" + text); }
    void WriteInteger(const std::string& name, int32_t value) override
    {
        Put(name, "i:" + std::to_string(value));
    }
    void WriteFloat(const std::string& name, double value) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "d:%.15g", value);
        Put(name, text);
    }
    void WriteBool(const std::string& name, bool value) override { Put(name, value ? "b:1" : "b:0"); }
    void WriteCurrency(const std::string& name, int64_t value) override
    {
        Put(name, "c:" + std::to_string(value));
    }
    bool ReadString(const std::string&, std::string&) override { return false; }
    bool ReadInteger(const std::string&, int32_t&) override { return false; }
    bool ReadFloat(const std::string&, double&) override { return false; }
    bool ReadBool(const std::string&, bool&) override { return false; }
    bool ReadCurrency(const std::string&, int64_t&) override { return false; }
    bool OpenSection(const std::string& path) override
    {
        fSection = ToptIniFile::SectionName(path);
        return false;
    }
    bool EraseSection(const std::string& path) override { return OpenSection(path); }
    bool DeleteValue(const std::string&) override { return false; }
    bool ResetSection(const std::string& path) override { return OpenSection(path); }
    bool SectionExists(const std::string&) override { return false; }

private:
    void Put(const std::string& name, const std::string& value) { Values[fSection + "|" + name] = value; }
    std::string fSection;
};

// The program's options saved as the running program holds them.
std::map<std::string, std::string> SavedValues()
{
    TRecordingStore store;
    ToptAppBase::Instance().SaveAll(store);
    return store.Values;
}

// Text values that an ini line would change unless the file keeps them
// whole, in turn: blanks at both ends, quotes around, a blank at the end.
void PerturbEveryValue(ToptCluster& cluster, int& counter)
{
    ToptGroup& group = cluster.Node()->DefaultGroup();
    for (int i = 0; i < group.Count(); ++i)
    {
        ToptEntry* entry = group.GetEntry(i);
        if (auto* e = dynamic_cast<ToptStringEntry*>(entry))
        {
            switch (counter++ % 3)
            {
            case 0:
                e->Value = " " + e->Value + " ";
                break;
            case 1:
                e->Value = "\"" + e->Value + "\"";
                break;
            default:
                e->Value += " ";
                break;
            }
        }
        else if (auto* d = dynamic_cast<ToptDateTimeEntry*>(entry))
            d->Value += 1.5;
        else
            Perturb(*entry);
    }
}

std::string ValueText(const ToptEntry* entry)
{
    auto* basic = dynamic_cast<const ToptBasicEntry*>(entry);
    return basic ? basic->CreateBoxedValue()->ToString() : "(no value)";
}

} // namespace

// The clusters the program's modules register in the option root, each made
// by the start. ("Printing.VeltoTemplate", the drawing folder's dates, is
// made when its dialog first asks for it.)
TEST_F(OptionLoadFixture, TheStartMakesEveryClusterOfTheModules)
{
    const char* const paths[] = {
        "BlockPolygons.Defaults",
        "BlockPolygons.Selection",
        "Colors",
        "Common",
        "Common.AutoDimensioning.BrickedArea",
        "Common.AutoDimensioning.BrickedLayers",
        "Common.AutoDimensioning.Lintels",
        "Common.AutoDimensioning.NLayers",
        "Common.AutoDimensioning.NOpenings",
        "Common.AutoDimensioning.NSlots",
        "Common.AutoDimensioning.SpecialParts",
        "Common.Path",
        "Common.Preset",
        "Common.WallNumbering.Default",
        "Crayons.FillCrayons",
        "Crayons.LineCrayons",
        "Crayons.TextCrayons",
        "Depiction.Annotations",
        "Depiction.Arrows",
        "Depiction.BlockFloorPlans",
        "Depiction.BlockPolygons",
        "Depiction.DimLines",
        "Depiction.Entities.OverlayOptions",
        "Depiction.Frames",
        "Depiction.HeightIndications",
        "Depiction.Segments.NBricks",
        "Depiction.Segments.NLayers",
        "Depiction.Segments.NOpenings",
        "Depiction.Segments.NParts",
        "Depiction.Segments.NSlots",
        "Depiction.Segments.Profiles",
        "Depiction.ShellViews",
        "Depiction.Shells",
        "Depiction.SiteAxes",
        "Depiction.WallCombinations",
        "Depiction.Walls",
        "ExpansionJoints.Settings",
        "Printing.BlockPlans",
        "Printing.Cutplan",
        "Printing.Floorplan",
        "Printing.Page",
        "Printing.StdPlans",
        "Printing.Wallplan",
        "Rules.Common",
        "Rules.References",
        "Segments.Bricks",
        "Tools.BuilderTools",
        "Tools.Constraints",
        "Tools.Depiction",
        "Tools.HelpLines",
        "Tools.Levels",
        "Tools.Settings",
        "Tools.StandardTools",
        "Tools.UndoRedo",
        "Tools.ZoomTools",
        "WallCombinations.CraneTypes",
    };
    TspFilerHierarchy filers;
    TStartList list;
    BuildStartList(list, &filers);
    list.Register();
    for (const char* path : paths)
        EXPECT_NE(ToptAppBase::Instance().FindCluster(path), nullptr) << path;
    list.Release();
}

// One session stores a value other than the default for an entry of every
// cluster in the ini file; the next start loads the options as the main
// window does and every cluster holds the stored value.
TEST_F(OptionLoadFixture, EveryClusterReadsItsStoredValueFromTheIniFile)
{
    const std::string ini = (fDir / "syviewer.ini").string();
    std::map<std::string, std::pair<std::string, std::string>> stored; // path -> entry, value
    {
        TspFilerHierarchy filers;
        TStartList list;
        BuildStartList(list, &filers);
        list.Register();
        ToptIniFile probe(ini);
        ToptAppBase::Instance().ForEachCluster(
            [&](ToptCluster& cluster)
            {
                ToptGroup& group = cluster.Node()->DefaultGroup();
                for (int i = 0; i < group.Count(); ++i)
                {
                    ToptEntry* entry = group.GetEntry(i);
                    if (entry->CanSaveTo(probe) && entry->CanLoadFrom(probe) && Perturb(*entry))
                    {
                        stored[cluster.Path()] = {entry->Name(), ValueText(entry)};
                        return;
                    }
                }
            });
        ToptAppBase::Instance().IniFileName = ini;
        ToptAppBase::Instance().SaveToIni();
        list.Release();
    }
    ASSERT_GE(stored.size(), 50u);
    ASSERT_TRUE(stored.count("Depiction.ShellViews"));
    ASSERT_TRUE(stored.count("ExpansionJoints.Settings"));

    TspFilerHierarchy filers;
    TStartList list;
    BuildStartList(list, &filers);
    list.Register();
    ToptAppBase::Instance().IniFileName = ini;
    ToptAppBase::Instance().Load("Viewer/Velto");
    for (const auto& [path, value] : stored)
    {
        SCOPED_TRACE(path + " " + value.first);
        ToptCluster* cluster = ToptAppBase::Instance().FindCluster(path);
        ASSERT_NE(cluster, nullptr);
        EXPECT_EQ(ValueText(cluster->FindEntry(value.first)), value.second);
    }
    list.Release();
    // the load asked for the program's switches, as a run does
    TCommandLineParams::ReleaseInstance();
}

namespace
{

std::string FileText(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// A string value lost the blanks at its ends on its way through an ini
// file: "-optsave", then "-optload" of that file and "-optsave" again
// turned the frame line's dash pattern "- . " into "- ." and the profile's
// ". " into ".", and a dash pattern without its last gap draws the line
// solid. Every value the program saves comes back from its file as it was,
// the defaults and every value changed, and the second file is the first.
TEST_F(OptionLoadFixture, EveryValueTheProgramSavesComesBackFromItsIniFile)
{
    const struct
    {
        const char* What;
        bool Changed;
    } cases[] = {{"the defaults", false}, {"every value changed", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.What);
        const std::string first = (fDir / "first.ini").string();
        const std::string second = (fDir / "second.ini").string();
        // one run of the program with its switches, after `before`
        const auto run = [](const std::vector<std::string>& arguments, const std::function<void()>& before)
        {
            TspFilerHierarchy filers;
            TStartList list;
            BuildStartList(list, &filers);
            list.Register();
            if (before)
                before();
            TCommandLineParams params(arguments);
            ToptAppBase& root = ToptAppBase::Instance();
            root.CommandLine = &params;
            root.Load("Viewer/Velto");
            root.CommandLine = nullptr;
            // nothing goes to the hives: the next run reads the ini file alone
            root.WriteBack = false;
            std::map<std::string, std::string> values = SavedValues();
            list.Release();
            return values;
        };
        int counter = 0;
        const std::map<std::string, std::string> saved =
            run({"-optsave:" + first},
                [&]
                {
                    if (c.Changed)
                        ToptAppBase::Instance().ForEachCluster([&](ToptCluster& cluster)
                                                               { PerturbEveryValue(cluster, counter); });
                });
        ASSERT_GT(saved.size(), 500u);
        if (c.Changed)
        {
            ASSERT_GT(counter, 50);
        }
        const std::map<std::string, std::string> loaded =
            run({"-optload:" + first, "-optsave:" + second}, {});

        for (const auto& [key, value] : saved)
        {
            const auto it = loaded.find(key);
            ASSERT_NE(it, loaded.end()) << key;
            EXPECT_EQ(it->second, value) << key;
        }
        EXPECT_EQ(loaded.size(), saved.size());
        const std::string text = FileText(first);
        EXPECT_EQ(FileText(second), text);
        // the dash patterns whose last character is a gap, by name
        if (!c.Changed)
        {
            const struct
            {
                const char* Crayon;
                const char* Pattern;
            } patterns[] = {{"Rahmenlinie", "- . "}, {"Profile", ". "}};
            for (const auto& p : patterns)
                for (const char* state : {"Normal", "Select", "Pale"})
                {
                    const std::string key =
                        std::string("Crayons.LineCrayons.") + p.Crayon + "|" + state + "StylePattern";
                    ASSERT_TRUE(loaded.count(key)) << key;
                    EXPECT_EQ(loaded.at(key), std::string("s:") + p.Pattern) << key;
                }
        }
        std::filesystem::remove(first);
        std::filesystem::remove(second);
    }
    TCommandLineParams::ReleaseInstance();
}

// "-optsave" into a folder that does not exist told so with the information
// icon, and the plan file named beside it never opened: the failure left the
// main window's start halfway. It is an error, and the file opens after it.
TEST_F(OptionLoadFixture, AnOptionFileThatCannotBeSavedIsAnErrorAndThePlanStillOpens)
{
    const std::string plan = (fDir / "plan" / "house.SYM").string();
    test::WriteSampleHouse(plan);
    Set("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "syviewer";
    char* argv[] = {name, nullptr};
    // the program's application: what escapes an event is shown to the user
    TpltApplication app(argc, argv);
    test::TNotingDialogs dialogs;
    IpltDialogs* previous = SetPlatformDialogs(&dialogs);
    TspFilerHierarchy filers;
    TStartList list;
    BuildStartList(list, &filers);
    list.Register();
    const std::vector<std::string> arguments = {"-optsave=/no/such/folder/x.ini", plan};
    TCommandLineParams params(arguments);
    ToptAppBase::Instance().CommandLine = &params;
    {
        TMainFormSettings settings;
        settings.LoadOptions = true;
        settings.StartUpdateCheck = false;
        settings.Arguments = arguments;
        TsvMainForm main(settings);
        main.show();
        EXPECT_TRUE(
            QTest::qWaitFor([&main] { return main.ActiveViewerForm() != nullptr; }, test::kJourneyWaitMs));
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        const std::string message = dialogs.Messages[0].first.toStdString();
        EXPECT_NE(message.find("/no/such/folder/x.ini"), std::string::npos) << message;
        EXPECT_TRUE(dialogs.Messages[0].second);
    }
    ToptAppBase::Instance().CommandLine = nullptr;
    ToptAppBase::Instance().WriteBack = false;
    list.Release();
    SetPlatformDialogs(previous);
    TCommandLineParams::ReleaseInstance();
}
