#pragma once
// The two routes to the outline of a wall body between two end lines that
// TgeoShellAxis2D::PlaceOutline takes: the general one gathers the crossings
// of the end and face lines in a polygon and normalises it; the direct one
// finds the four corners on plain coordinates, with the arithmetic of the
// line operations, and writes them as normalising would leave them. Both
// give the same polygon, bit for bit, wherever the direct one answers.

#include "Geometry2D/geoPolygonCorners2D.h"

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

// An end line by its two points, for callers that place it without a line
// object.
struct TgeoLineXY
{
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

bool PlaceQuadOutline(TgeoPolygon2D& outline, const TgeoShellAxis2D& axis, const TgeoLineXY& startLine,
                      const TgeoLineXY& endLine, double extra, double thickness);

// The direct route in two steps: the corners, in the order the polygon
// takes them, with the orientation it records (false where the route does
// not answer); then the polygon written from them as PlaceQuadOutline
// leaves it.
struct TgeoQuadOutline
{
    TgeoCornerXY Corners[4];
    int Orientation = 1;
};

bool FindQuadOutline(TgeoQuadOutline& quad, const TgeoShellAxis2D& axis, const TgeoLineXY& startLine,
                     const TgeoLineXY& endLine, double extra, double thickness);
void WriteQuadOutline(TgeoPolygon2D& outline, const TgeoQuadOutline& quad);

// The face line TgeoShellAxis2D::PlaceFaceLine places, on plain coordinates.
TgeoLineXY PlaceFaceLineXY(const TgeoShellAxis2D& axis, bool right, double extra, double thickness);

} // namespace sy
