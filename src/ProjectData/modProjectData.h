#pragma once
// Start and end code of the project data module: the filers of project
// information, properties and transitions, the caption of the special
// parameters, and the transition registries.

#include "Persistence/spFilers.h"

namespace sy
{

void RegisterProjectData(TspFilerHierarchy& hierarchy = TspFilerHierarchy::Instance());
// Releases the transition registries and withdraws the caption.
void ReleaseProjectData();

} // namespace sy
