#pragma once
// Start and end of the document and tool layer.

namespace sy
{

// The model controllers' registry.
void RegisterControllers();
// Releases the registry, the tools' singletons and the open-documents list,
// and forgets the registered seams.
void UnregisterControllers();

} // namespace sy
