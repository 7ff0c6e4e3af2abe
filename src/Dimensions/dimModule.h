#pragma once
// The dimension objects' start and end: their filers, class factory,
// painter, crayons and the extent part views leave room for.

namespace sy
{

class TspFilerHierarchy;

void RegisterDimensions(TspFilerHierarchy& hierarchy);
void UnregisterDimensions();

} // namespace sy
