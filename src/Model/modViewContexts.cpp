/*
 * Registers a view context provider each for walls, floors and 2D shells, and only where the
 * lookup finds none for that class, so a provider installed earlier stays in place and is not
 * joined by a second.
 */
#include "Model/modViewContexts.h"

#include "Model/modFloor.h"
#include "Model/modShells2D.h"
#include "Model/modWall.h"
#include "ViewContexts/syViewContexts.h"

namespace sy
{

void RegisterModelViewContexts()
{
    TsyViewContextProviders& providers = TsyViewContextProviders::Instance();
    if (!providers.FindProvider(TWall::StaticClass()))
        providers.Add(std::make_unique<TsyViewContextProvider>(TWall::StaticClass()));
    if (!providers.FindProvider(TFloor::StaticClass()))
        providers.Add(std::make_unique<TsyViewContextProvider>(TFloor::StaticClass()));
    if (!providers.FindProvider(TmodShell2D::StaticClass()))
        providers.Add(std::make_unique<TsyViewContextProvider>(TmodShell2D::StaticClass()));
}

} // namespace sy
