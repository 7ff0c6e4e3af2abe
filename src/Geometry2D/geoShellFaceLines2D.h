#pragma once
// Both face lines of a wall body at once, on plain coordinates: asked for
// every join and every pair a floor's rebuild makes.

#include "Geometry2D/geoShellOutline2D.h"

namespace sy
{

// Both face lines of PlaceFaceLineXY, the axis line's direction normalised
// once for the two (it is the same line).
void PlaceFaceLinesXY(const TgeoShellAxis2D& axis, double extra, double thickness, TgeoLineXY& left,
                      TgeoLineXY& right);

} // namespace sy
