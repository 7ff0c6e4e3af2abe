/*
 * Touches each singleton in a set order, the engine globals first. The release calls mirror that
 * order, so the globals are still there while the others are released.
 */
#include "v2d/v2dModule.h"

#include "v2d/v2dReferences.h"

#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dClipRegions.h"
#include "v2d/Render/v2dRenders.h"

namespace sy
{

void RegisterV2d()
{
    Tv2dGlobals::Create();
    Tv2dRasterizerSettings::Instance();
    Tv2dColorSchema::Instance();
    Tv2dCrayons::Instance();
    Tv2dClipping::Instance();
}

void UnregisterV2d()
{
    Tv2dClipping::ReleaseInstance();
    Tv2dCrayons::ReleaseInstance();
    Tv2dColorSchema::ReleaseInstance();
    Tv2dRasterizerSettings::ReleaseInstance();
    Tv2dGlobals::ReleaseInstance();
}

} // namespace sy
