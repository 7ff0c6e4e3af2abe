/*
 * Brings the Velto printing parts into the program by calling the register functions of its four
 * units one after another.
 */
#include "Velto/Printing/prtVeltoModule.h"

#include "Velto/Printing/prtMultiCutLists.h"
#include "Velto/Printing/prtVeltoFloorPlans.h"
#include "Velto/Printing/prtVeltoOverview.h"
#include "Velto/Printing/prtVeltoProject.h"

namespace sy
{

void RegisterVeltoPrinting()
{
    RegisterVeltoProject();
    RegisterVeltoOverview();
    RegisterVeltoFloorPlans();
    RegisterMultiCutLists();
}

void UnregisterVeltoPrinting() {}

} // namespace sy
