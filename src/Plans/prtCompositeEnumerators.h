#pragma once
// Report scripts walk a drawing folder's item tree like the model: the
// children of a node are its child nodes, those of a node list its nodes.

namespace sy
{

void RegisterCompositeChildrenEnumerators();

} // namespace sy
