#pragma once
// The model asks the rule language for properties of its objects (a brick
// whether it is rotated, ...) before it works them out itself. The query
// names the object by its registry handle.

namespace sy
{

// Installs the rule language behind the model's rule query; the release
// removes it again.
void RegisterRuleQueries();
void UnregisterRuleQueries();

} // namespace sy
