#pragma once
// Start and end code of the 3D view: the painters, material attributes and
// children enumerators in the modules' order, released in reverse.

namespace sy
{

void RegisterV3d();
void UnregisterV3d();

} // namespace sy
