#pragma once
// The clearance of two polygons: whether they keep apart, allowing a small
// overlap (an intrusion) and asking a minimum distance when they do not
// overlap at all. Joint collision checks judge built joints by it.

namespace sy
{

class TgeoPolygon2D;

// The area the two polygons have in common (0 when either is degenerate).
double OverlapArea(const TgeoPolygon2D& a, const TgeoPolygon2D& b, double tol);
// The smallest distance between the edges of the two polygons (0 when an
// edge of one crosses an edge of the other; 1e10 when either is empty).
double EdgeDistance(const TgeoPolygon2D& a, const TgeoPolygon2D& b);
// True when the polygons neither overlap by an area of at least
// allowedOverlap nor, not overlapping at all, come closer than minDistance.
bool PolygonsKeepClear(const TgeoPolygon2D& a, const TgeoPolygon2D& b, double tol, double allowedOverlap,
                       double minDistance);

} // namespace sy
