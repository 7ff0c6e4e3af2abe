// Loads any text as the options of the colours, the crayon lists and the
// depiction clusters, resolves and applies every crayon name and reads every
// dimension setting of every variant; the bytes after the first NUL are read
// as crayon-choice items. Hostile settings give defaults and bounded
// geometry, never a crash.
#include "Views/dimDepictions.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Options/optConfigFile.h"
#include "Options/optHive.h"
#include "Persistence/spBlocks.h"
#include "Utils/utlCodePage.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"
#include "Views/visDepictions.h"
#include "Views/visModule.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"

#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace sy;

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // made before the exit handler is registered, so that their statics outlive it
    TUpdateLocks::Instance();
    TUpdateManager::Instance();
    THiveLocations::SetUserHive("/nonexistent/sy-fuzz/user.reg");
    THiveLocations::SetMachineHive("/nonexistent/sy-fuzz/machine.reg");
    RegisterV2d();
    RegisterViews();
    RegisterDepictions();
    RegisterDimDepictions();
    // the end code in reverse, and the framework's singletons before the statics go
    std::atexit(
        []
        {
            UnregisterDimDepictions();
            UnregisterDepictions();
            UnregisterViews();
            UnregisterV2d();
            TUpdateLocks::DestroySingleton();
            TUpdateManager::DestroySingleton();
        });
}

// Every stored variant and crayon of the last input goes, so that inputs do
// not build on each other.
void Forget()
{
    ToptAppBase::Instance().ForEachCluster([](ToptCluster& c) { c.Node()->ClearGroups(); });
    ToptAppBase::Instance().ForEachCluster([](ToptCluster& c) { c.Reload(true); });
}

void ApplyAll(TvisCrayonList& list)
{
    std::vector<std::string> names;
    list.AddCrayonNames(names);
    names.push_back("");
    names.push_back("Unbekannt");
    for (const std::string& name : names)
    {
        (void)list.ResolveCrayonName(name);
        Tv2dLine line(lkSegment, 0, 0, 1, 1, true);
        list.ApplyCrayon(name, line);
        Tv2dPolyHatch hatch(true);
        list.ApplyCrayon(name, hatch);
        Tv2dCircle circle(true);
        list.ApplyCrayon(name, circle);
    }
}

void ReadDimensions()
{
    TDimDepictions& dims = TDimDepictions::Instance();
    std::vector<std::string> variants;
    dims.GetDepictionNames(variants);
    for (const std::string& v : variants)
        for (bool floor : {true, false})
        {
            (void)dims.GetMinLength(v);
            (void)dims.GetGableTopLineCrayon(v);
            (void)dims.GetRelLevelTextCrayon(v);
            (void)dims.GetAngleExtension(v, floor);
            (void)dims.GetArcExtension(v, floor);
            (void)dims.GetGableBoundsLength(v);
            (void)dims.GetGableTopSymbolSize(v);
            std::unique_ptr<Tv2dDimLine> chain = dims.CreateDimLine(v, floor);
            chain->SetDirection(0, 0, 1, 0);
            chain->AddPointXY(0, 0);
            chain->AddPointXY(1.5, 0);
            std::unique_ptr<Tv2dList> list = dims.BuildDimLine(*chain, v, floor, nullptr);
            if (!std::isfinite(chain->Overhang) || !std::isfinite(chain->MarkSize) || std::fabs(chain->Overhang) > 10 ||
                std::fabs(chain->MarkSize) > 10)
                __builtin_trap(); // the settings stretched the geometry
        }
    (void)TDepiction3D::Instance().GetDepthOfView();
}

void ReadChoices(const std::string& tail)
{
    auto block = std::make_unique<TspDataBlock>(1, 0x10000000, 1);
    block->WritableData().WriteBuffer(tail.data(), static_cast<int64_t>(tail.size()));
    block->Rewind();
    TObject owner;
    TvisSingleCrayon single(&owner, ckLine);
    TvisMultiCrayon multi(&owner);
    for (int i = 0; i < 64; ++i)
    {
        const bool a = single.Read(*block);
        const bool b = multi.Read(*block);
        if (!a && !b)
            break;
        single.SetKind(static_cast<uint8_t>(i % 5));
        (void)single.GetHandleName();
        (void)multi.GetLineHandleName();
        (void)multi.GetTextHandleName();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\0');
    const std::string text = bytes.substr(0, split);
    const std::string tail = split == std::string::npos ? std::string() : bytes.substr(split + 1);

    ToptIniFile ini("");
    ini.SetText(AnsiToUtf8(text));
    ToptAppBase::Instance().LoadAll(ini);
    ApplyAll(TvisLineCrayonList::Instance());
    ApplyAll(TvisFillCrayonList::Instance());
    ApplyAll(TvisTextCrayonList::Instance());
    ReadDimensions();
    // reloading builds every crayon anew from the same groups
    TvisLineCrayonList::Instance().Reload(true);
    ApplyAll(TvisFillCrayonList::Instance());
    ReadChoices(tail);
    Forget();
    return 0;
}
