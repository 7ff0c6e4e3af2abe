// Two option clusters ("Depiction.ShellViews", "ExpansionJoints.Settings")
// were made on first use, after the program had loaded its options: their
// values from the ini file, "-optload" or the hives were never read and
// "-optsave" left them out. The program's start makes every cluster of its
// modules, and the options loaded right after the start reach each one.

#include "Viewer/svStartList.h"

#include "Options/optClusters.h"
#include "Options/optConfigFile.h"
#include "Options/optEntries.h"
#include "Persistence/spFilers.h"
#include "Utils/utlBoxed.h"
#include "Utils/utlCommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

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
