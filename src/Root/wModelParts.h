#pragma once
// The model-wide parts that the project data and material modules define,
// joined to the model root: project information, additional properties and
// transitions as the model's parts, the current material database, and the
// contacts of plants. Called from the program's start list (and by tools and
// tests that read whole plan files).

namespace sy
{

void RegisterModelParts();
void UnregisterModelParts();

} // namespace sy
