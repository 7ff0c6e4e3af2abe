/*
 * Start creates the factory registry and registers the wall holder; end releases the registry and
 * empties the shared seams.
 */
#include "ModelProperties/wModelProperties.h"

#include "ModelProperties/wElementPropHolder.h"
#include "ModelProperties/wVisualPropHolder.h"
#include "ModelProperties/wWallPropertyHolder.h"

namespace sy
{

void RegisterModelProperties()
{
    TwRepresentationPropHolderFactories::Instance();
    RegisterWallPropertyHolder();
}

void UnregisterModelProperties()
{
    TwRepresentationPropHolderFactories::ReleaseInstance();
    SetVisualPropSeams({});
}

} // namespace sy
