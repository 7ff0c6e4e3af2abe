#pragma once
// What a sample says about its walls beside the masonry: chain dimensions,
// the dimensioned and annotated elevations, the floor plan's texts, and the
// house's sheets in paper space with their title block.

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TDimLine;
class TFloor;
class TrelPolygon2D;
class TSite;
class TWall;
class TwObject;

namespace smp
{

// A chain dimension under the owner over the polygons, its line through
// (x1, y1) and (x2, y2).
TDimLine* AddChain(TwObject& owner, uint8_t kind, double x1, double y1, double x2, double y2,
                   std::vector<std::unique_ptr<TrelPolygon2D>> polygons);

// The elevation of a wall dimensioned: its heights with the layer bands on
// the left, its length below.
void DimensionElevation(TWall& wall);

// The annotations of a wall's elevation that the planner places by hand or
// that the planning program computes: a gable dimension over stepped
// positions with its tops, the heights of the wall at its end, its head
// joints, a single joint's width and an expansion joint with a support.
void AnnotateElevation(TWall& wall);

// The texts of a floor plan: the floor's name, a note of two lines and a
// text box pointing at the corner of the house.
void AnnotateFloor(TFloor& floor);

// Paper space: a paper plan of the ground floor on an A3 sheet (its walls at
// 1:100, the east wing's block in a block view of the same place, a frame and
// the title block in the frame's lower right corner) and a model plan of the
// site, which shows the ground floor's walls where they stand. (Site axes
// have no record of their own yet, so the sample cannot carry a site-axis
// view.)
void AddHousePlans(TSite& site, TFloor& ground);

} // namespace smp
} // namespace sy
