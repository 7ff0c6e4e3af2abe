#pragma once
// What the building model asks of segments: the wall's reactions to its
// segments' messages, their cross sections on a change of the view side,
// and the segment states that the wall transitions set.

namespace sy
{

void RegisterWallSegmentSeams();
void UnregisterWallSegmentSeams();

} // namespace sy
