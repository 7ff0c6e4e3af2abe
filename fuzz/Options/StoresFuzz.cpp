// Reads any bytes as an ini file and as a hive file and loads an option tree
// from each: damaged or hostile files give defaults, never a crash. The hive
// text the reader accepted must read back to the same hive. The ini text is
// also imported as a settings file the user picked: its feature list, its new
// variants and the pages that take them in.
#include "Options/optClusters.h"
#include "Options/optConfigFile.h"
#include "Options/optHive.h"
#include "Options/optPages.h"
#include "Options/optTranslation.h"
#include "Utils/utlCodePage.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

class TFuzzCluster : public sy::ToptCluster
{
    SY_CLASS(TFuzzCluster, sy::ToptCluster)

public:
    TFuzzCluster() : sy::ToptCluster("Common.Path", true, nullptr) {}
    void DefineEntries() override
    {
        AddString("Text", "default");
        AddInteger("Int", 1);
        AddDouble("Dbl", 0.5);
        AddBoolean("Bool", true);
        AddDateTime("When", 0);
    }
    void AddVariantPage(const std::string& name, sy::ToptPageDescriptions& pages, sy::ToptWorkgroup*) override
    {
        sy::ToptPageDescription page;
        page.Caption = name;
        page.ClusterPath = fPath;
        page.Variant = name;
        page.Deletable = true;
        for (auto kind : {sy::ToptEditorKind::Text, sy::ToptEditorKind::Integer})
        {
            sy::ToptOptionDescription o;
            o.Editor = kind;
            o.Entry = kind == sy::ToptEditorKind::Text ? "Text" : "Int";
            page.Options.push_back(std::move(o));
        }
        pages.push_back(std::move(page));
    }
};

// What the options dialog does with a file the user chose to import.
void ImportSettings(sy::ToptIniFile& store)
{
    sy::ToptFeatureList features;
    features.ReadFrom(store);
    std::vector<std::string> captions;
    features.GetCaptions(captions);

    sy::ToptBase base;
    auto* cluster = base.CreateCluster<TFuzzCluster>();
    std::unique_ptr<sy::ToptWorkgroupList> fresh = cluster->Node()->ReadNewWorkgroups(store);
    for (int i = 0; fresh && i < fresh->Count(); ++i)
        (void)fresh->Items(i)->Count();

    sy::ToptPageTree tree;
    tree.FillFrom(base);
    sy::ToptPage* root = tree.Count() > 0 ? tree.Get(0) : nullptr;
    if (!root)
        __builtin_trap();
    sy::ToptPage* variants = root->AddPage("Varianten", nullptr, cluster);
    variants->AcceptsVariants = true;
    sy::ToptFeatureList all;
    all.Add("Common");
    tree.Import(store, all);
    tree.Import(store, features);
    tree.Commit(true);
    sy::ToptIniFile out("");
    base.SaveAll(out);
    (void)out.GetText();
}

void LoadTree(sy::ToptConfigFile& store)
{
    sy::ToptBase base;
    base.CreateCluster<TFuzzCluster>();
    base.GetNode("Common.Path.Deeper");
    base.LoadAll(store);
    auto* cluster = base.FindCluster("Common.Path");
    std::string s;
    cluster->GetString("Text", s);
    (void)cluster->GetDouble("Dbl");
    sy::ToptIniFile out("");
    base.SaveAll(out);
    (void)out.GetText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    sy::THiveLocations::SetUserHive("/nonexistent/sy-fuzz/user.reg");
    sy::THiveLocations::SetMachineHive("/nonexistent/sy-fuzz/machine.reg");

    sy::ToptIniFile ini("");
    ini.SetText(sy::AnsiToUtf8(bytes));
    LoadTree(ini);
    sy::RegisterOptionTranslation("Common", "Allgemein");
    ImportSettings(ini);
    sy::ToptTranslation::ReleaseInstance();

    {
        sy::ToptRegistry reg(sy::TRegistryRoot::CurrentUser, "\\software\\Korventis\\Stavoryn\\Viewer/Velto");
        reg.Hive().LoadFromText(bytes);
        LoadTree(reg);
        const std::string text = reg.Hive().SaveToText();
        sy::TRegistryHive again;
        again.LoadFromText(text);
        if (again.SaveToText() != text)
            __builtin_trap();
        reg.Hive().Clear(); // nothing to write back
    }
    return 0;
}
