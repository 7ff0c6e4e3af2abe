/*
 * Sets up the floor plan's own wall label for a wall or a wall reference and asks that label for
 * its leader.
 */
#include "Model/modWallNumbers.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/WallPainters.h"
#include "Model/modWall.h"
#include "Model/modWallProvider.h"
#include "v2d/v2dViewManager.h"

namespace sy::modWallNumbers
{

std::unique_ptr<TgeoLine2D> WallNumberLeader(TObject* wallObject, Tv2dViewManager& viewManager)
{
    // A reference gives the referenced wall but its own shell, so the label stands where the
    // reference does; a null object ends in no leader.
    auto* provider = dynamic_cast<IsyWallProvider*>(wallObject);
    TWall* wall = provider ? provider->GetWall() : nullptr;
    TgeoShell2D* shell = provider ? provider->GetShell() : nullptr;
    if (!wall || !shell)
        return nullptr;
    // the label the floor plan's wall painter draws, measured as it draws it
    sy::TFloorWallNumber label;
    if (!label.Setup(*wall, *shell, provider->GetNumberPosition()))
        return nullptr;
    return label.CreateLeader(viewManager);
}

} // namespace sy::modWallNumbers
