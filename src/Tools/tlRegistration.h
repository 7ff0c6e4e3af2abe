#pragma once
// Start and end code of the tools: the settings cluster and its captions.

namespace sy
{

void RegisterTools();
void UnregisterTools();

} // namespace sy
