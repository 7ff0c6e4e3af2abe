#pragma once
// Start and end of the property module: the shared value units, the
// provider singleton and the holder extension registry.

namespace sy
{

// Creates the shared units.
void RegisterProperties();
// Frees the provider (with its holders and merged tree), the extension
// registry and the shared units; the program calls it after every module
// above has unregistered.
void UnregisterProperties();

} // namespace sy
