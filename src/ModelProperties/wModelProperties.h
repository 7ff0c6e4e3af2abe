#pragma once
// Start and end of the model property module: the registry of
// representation holders and the holder of walls. Runs after
// RegisterProperties and RegisterRoot, ends before them.

namespace sy
{

void RegisterModelProperties();
// Frees the representation-holder factories and forgets the visual and wall
// material seams.
void UnregisterModelProperties();

} // namespace sy
