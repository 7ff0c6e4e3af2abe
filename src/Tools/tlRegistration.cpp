#include "Tools/tlRegistration.h"

#include "Options/optTranslation.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlMeasureTools.h"
#include "Tools/tlRangeSelectTool.h"
#include "Tools/tlToolActions.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlToolSettings.h"
#include "Tools/tlZoomTools.h"

namespace sy
{

void RegisterTools()
{
    RegisterOptionTranslation("Tools", "Werkzeuge");
    RegisterOptionTranslation("Settings", "Einstellungen");
    RegisterOptionTranslation("StandardTools", "Standardwerkzeuge");
    TtlToolSettings::Get();
    TStdToolSettings::Get();
    TtlConstraintSettings::Get();
    TtlToolDepiction::Get().Apply();
    RegisterToolActions();
    RegisterMeasureTools();
}

void UnregisterTools()
{
    TGeoRangeSelectTool::ResetCyclingMemory();
    // the actions go with the module whose code they run
    TToolActions::ReleaseInstance();
    TtlToolSettings::SetInstance(nullptr);
    TStdToolSettings::SetInstance(nullptr);
    TtlConstraintSettings::SetInstance(nullptr);
    TtlToolDepiction::SetInstance(nullptr);
    tl::ResetSeams();
    tl::SetWallTest(nullptr);
}

} // namespace sy
