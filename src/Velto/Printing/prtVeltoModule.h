#pragma once
// Start code of the Velto printing module: the floor plan template, the
// calculatory wall plan, the multi-wall cut lists and the drawing folder.

namespace sy
{

void RegisterVeltoPrinting();
void UnregisterVeltoPrinting();

} // namespace sy
