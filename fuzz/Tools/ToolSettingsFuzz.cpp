// Reads any bytes as the ini sections of the tools' option clusters and as
// the texts typed into their value edits. Settings from a damaged or hostile
// file stay inside the ranges their editors allow; a typed text gives a
// finite length or no value at all, never a crash.
#include "Options/optClusters.h"
#include "Options/optConfigFile.h"
#include "Options/optHive.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlToolSettings.h"
#include "Tools/tlValueEdits.h"
#include "Tools/tlZoomTools.h"
#include "Utils/utlCodePage.h"
#include "Utils/utlMessageSink.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{

// Puts each input through the tools' option code in two ways. First it is ini text loaded into a
// fresh set of clusters, whose numeric getters have to answer within fixed ranges and which are
// then saved to a second ini store. After that it is cut into lines that are typed into the value
// edits. A failed check traps, which the fuzzer sees as a crash. The sink drops messages and stays
// installed for both passes.
class TSilentSink : public sy::IMessageSink
{
public:
    void ShowMessage(const std::string&) override {}
};

void Check(bool ok)
{
    // A trap ends the process at once: no catch block can swallow it, and unlike assert it does
    // not depend on NDEBUG.
    if (!ok)
        __builtin_trap();
}

void InRange(int value, int low, int high)
{
    Check(value >= low && value <= high);
}

void LoadClusters(sy::ToptConfigFile& store)
{
    sy::ToptBase base;
    auto* settings = base.CreateCluster<sy::TtlToolSettings>();
    auto* constraints = base.CreateCluster<sy::TtlConstraintSettings>();
    auto* depiction = base.CreateCluster<sy::TtlToolDepiction>();
    // No getter of this cluster is checked; it is created so that it is loaded and saved with the
    // others.
    base.CreateCluster<sy::TStdToolSettings>();
    base.LoadAll(store);
    InRange(settings->GetGripSize(), 1, 200);
    InRange(settings->GetSnapRadius(), 1, 100);
    InRange(settings->GetFreeSnapRadius(), 0, 100);
    InRange(settings->GetPickRadius(), 0, 100);
    InRange(settings->GetSnapArea(), 0, 2);
    InRange(settings->GetCrossHair(), 0, 2);
    (void)settings->GetSnapColor();
    InRange(constraints->GetDelayTime(), 1, 5000);
    InRange(constraints->GetExtendRadius(), 1, 100);
    InRange(constraints->GetOrthoApplicationMode(), 0, 2);
    InRange(depiction->GetDimTextHeight(), 1, 500);
    InRange(depiction->GetWidth("DimLineWidth"), 0, 100);
    InRange(depiction->GetStyle("AutoLineStyle"), 0, 5);
    (void)depiction->GetColor(sy::TtlToolDepiction::ciDimText);
    // Saving follows the load, so the writers meet whatever values the input left in the clusters.
    sy::ToptIniFile out("");
    base.SaveAll(out);
    (void)out.GetText();
}

void TypeLines(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line) && ++count <= 64)
    {
        // The cut counts bytes, so a UTF-8 character may be split and the edits may get its first
        // bytes alone.
        if (line.size() > 256)
            line.resize(256);
        for (int unit = 0; unit < sy::TMetricEditValue::UnitCount; ++unit)
        {
            sy::TMetricEditValue value(unit, unit == 5 ? 1 : 0);
            value.SetText(line);
            // The number is asked for only when there is one, as IsEmpty is tested first.
            Check(value.IsEmpty() || std::isfinite(value.Metres()));
            (void)value.GetText();
        }
        sy::TCalculatingEditValue plain;
        plain.SetText(line);
        Check(plain.IsEmpty() || std::isfinite(plain.GetValue()));
        (void)plain.GetText();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TSilentSink sink;
    sy::SetMessageSink(&sink);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    sy::THiveLocations::SetUserHive("/nonexistent/sy-fuzz/user.reg");
    sy::THiveLocations::SetMachineHive("/nonexistent/sy-fuzz/machine.reg");
    sy::ToptIniFile ini("");
    ini.SetText(sy::AnsiToUtf8(bytes));
    LoadClusters(ini);
    TypeLines(sy::AnsiToUtf8(bytes));
    sy::SetMessageSink(nullptr);
    return 0;
}
