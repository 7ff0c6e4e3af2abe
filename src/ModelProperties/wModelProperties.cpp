#include "ModelProperties/wModelProperties.h"

#include "ModelProperties/wElementPropHolder.h"
#include "ModelProperties/wVisualPropHolder.h"

namespace sy
{

void RegisterModelProperties()
{
    TwRepresentationPropHolderFactories::Instance();
}

void UnregisterModelProperties()
{
    TwRepresentationPropHolderFactories::ReleaseInstance();
    SetVisualPropSeams({});
}

} // namespace sy
