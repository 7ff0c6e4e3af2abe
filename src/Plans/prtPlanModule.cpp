#include "Plans/prtPlanModule.h"

#include "Plans/prtBlockPlans.h"
#include "Plans/prtCompositeEnumerators.h"
#include "Plans/prtWallPlans.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Printing/prtPlanOptions.h"
#include "Printing/prtTemplates.h"

namespace sy
{

void RegisterPlans()
{
    RegisterPlanOptions();
    RegisterWallPlans();
    RegisterBlockPlans();
    RegisterCompositeChildrenEnumerators();
}

void UnregisterPlans()
{
    // the document templates go with their registry when printing ends;
    // the composite templates' registry goes here
    if (TprtCompositeTemplates::Exists())
        TprtCompositeTemplates::Release();
}

} // namespace sy
