/*
 * Builds the two controller registries when the layer starts, and at the end releases them along
 * with the pop-up images, tool actions and documents before resetting the seams.
 */
#include "Controllers/ctrlRegistration.h"

#include "Controllers/ctrlDocuments.h"
#include "Controllers/ctrlGripControllers.h"
#include "Controllers/ctrlModelControllers.h"
#include "Controllers/ctrlSeams.h"
#include "Controllers/ctrlTools.h"

namespace sy
{

void RegisterControllers()
{
    TModelControllers::Instance();
    TGripControllers::Instance();
}

void UnregisterControllers()
{
    TModelControllers::ReleaseInstance();
    TGripControllers::ReleaseInstance();
    TToolPopupImages::ReleaseInstance();
    TToolActions::ReleaseInstance();
    TDocuments::ReleaseInstance();
    ctrl::ResetSeams();
}

} // namespace sy
