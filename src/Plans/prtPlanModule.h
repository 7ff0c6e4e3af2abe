#pragma once
// Start code of the plans laid out by report scripts: wall plans for walls
// and floors.

namespace sy
{

void RegisterPlans();
void UnregisterPlans();

} // namespace sy
