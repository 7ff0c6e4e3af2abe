#include "Tools/tlRegistration.h"

#include "Options/optTranslation.h"
#include "Tools/tlRangeSelectTool.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlToolSettings.h"

namespace sy
{

void RegisterTools()
{
    RegisterOptionTranslation("Tools", "Werkzeuge");
    RegisterOptionTranslation("Settings", "Einstellungen");
    TtlToolSettings::Get();
}

void UnregisterTools()
{
    TGeoRangeSelectTool::ResetCyclingMemory();
    TtlToolSettings::SetInstance(nullptr);
    tl::ResetSeams();
}

} // namespace sy
