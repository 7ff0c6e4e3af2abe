#pragma once
// The two routes to the outline of a wall body between two end lines that
// TgeoShellAxis2D::PlaceOutline takes: the general one gathers the crossings
// of the end and face lines in a polygon and normalises it; the direct one
// finds the four corners on plain coordinates, with the arithmetic of the
// line operations, and writes them as normalising would leave them. Both
// give the same polygon, bit for bit, wherever the direct one answers.

namespace sy
{

class TgeoLine2D;
class TgeoPolygon2D;
class TgeoShellAxis2D;

void PlaceNormalisedOutline(TgeoPolygon2D& outline, const TgeoShellAxis2D& axis, const TgeoLine2D& startLine,
                            const TgeoLine2D& endLine, double extra, double thickness);

// False, leaving the polygon as it was, where a corner is missing or
// normalising would drop one (walls of no length, parallel end lines).
bool PlaceQuadOutline(TgeoPolygon2D& outline, const TgeoShellAxis2D& axis, const TgeoLine2D& startLine,
                      const TgeoLine2D& endLine, double extra, double thickness);

} // namespace sy
