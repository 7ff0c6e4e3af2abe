#pragma once
// Triangles of a planar polygon with holes: each hole is joined to the
// outline by a bridge to a vertex it can see, then ears are clipped. The
// triangulation always ends: when no ear is left on a damaged polygon
// (self-crossing, collinear remains) the rest is dropped, never looped on.

#include <cstdint>
#include <vector>

namespace sy
{

struct Tv3dPoint2
{
    double X = 0, Y = 0;
};

// Contour 0 is the outline, the others are holes; any orientation. The
// answer holds three indices per triangle into the contours' points counted
// in order (contour 0's points first), each triangle counter-clockwise.
std::vector<uint32_t> TriangulatePolygon(const std::vector<std::vector<Tv3dPoint2>>& contours);

// Twice the signed area (counter-clockwise positive).
double SignedArea2(const std::vector<Tv3dPoint2>& ring);

} // namespace sy
