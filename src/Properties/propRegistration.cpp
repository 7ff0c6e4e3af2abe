#include "Properties/propRegistration.h"

#include "Properties/propHolders.h"
#include "Properties/propProviders.h"
#include "Properties/propUnits.h"
#include "Utils/utlTraceLog.h"

namespace sy
{

void RegisterProperties()
{
    LogDebug("init Properties");
    CreatePropertyUnits();
}

void UnregisterProperties()
{
    // the provider's merged tree still refers to the units
    TPropertyProviders::ReleaseInstance();
    TPropertyHolderExtensionRegistry::ReleaseInstance();
    FreePropertyUnits();
}

} // namespace sy
