#pragma once
// Start and end of the views module: the painter registry and the registry of
// open views are registered as the model root's seams; the end code forgets
// them again and releases the module's singletons.

namespace sy
{

void RegisterViews();
// Views still open lose their painter lists first, so that no list is left
// pointing at the released painters.
void UnregisterViews();

} // namespace sy
