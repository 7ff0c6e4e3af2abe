// Reads any bytes as an ini file and as a hive file and loads an option tree
// from each: damaged or hostile files give defaults, never a crash. The hive
// text the reader accepted must read back to the same hive.
#include "Options/optClusters.h"
#include "Options/optConfigFile.h"
#include "Options/optHive.h"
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
    TFuzzCluster() : sy::ToptCluster("Common.Path", false, nullptr) {}
    void DefineEntries() override
    {
        AddString("Text", "default");
        AddInteger("Int", 1);
        AddDouble("Dbl", 0.5);
        AddBoolean("Bool", true);
        AddDateTime("When", 0);
    }
};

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
