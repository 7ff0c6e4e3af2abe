#pragma once
// The segments' side of the seams through which the views and the wall
// painters of the building model reach wall segments: what a segment's role
// is and which children of a wall are segments.

namespace sy
{

void RegisterWallPainterSegmentSeams();
void UnregisterWallPainterSegmentSeams();

} // namespace sy
