#pragma once
// Start and end of the block module: filers, factories, the floors' block
// relation, selectors, option clusters, crayons and painters.

namespace sy
{

class TspFilerHierarchy;

void RegisterBlocks(TspFilerHierarchy& hierarchy);
// Painters, crayons and depictions (needs the drawing engine and the views).
void RegisterBlockPainters();
void UnregisterBlocks();

} // namespace sy
