#pragma once
// The dimension objects' start and end: their filers, class factory,
// painter, crayons and the extent part views leave room for.

namespace sy
{

class TspFilerHierarchy;

void RegisterDimensions(TspFilerHierarchy& hierarchy);
void UnregisterDimensions();
// The dimension kinds of wall elevations (gable, gap, level and head joint
// dimensions); RegisterDimensions registers them too.
void RegisterWallDimensionKinds(TspFilerHierarchy& hierarchy);

} // namespace sy
