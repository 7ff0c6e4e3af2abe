#pragma once

#include <functional>
#include <vector>

namespace sy
{

// An axis-parallel box: in model metres for a drawing's parts, in paper
// centimetres (from the model frame's top-left corner, y down) for the
// views that stand on the model's frame.
struct TprtBox
{
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// A drawing placed in the model frame: the window's scale (paper cm per
// model metre) and origin (model metres).
struct TprtPlacement
{
    double Scale = 0;
    double OriginX = 0;
    double OriginY = 0;
};

// Where the drawing made of the boxes stands in a frame of width x height
// at the scale, clear of the islands (the title block in the frame's
// corner, a table along its edge): the extent grown by the factor grow
// about its middle fits the frame, and no box touches an island. Of the
// places that do, the frame's middle, else the middle of the largest room
// the islands leave (beside, above, below them) that holds it, else against
// the frame's edges and corners. False when there is none.
bool prtPlaceClear(const std::vector<TprtBox>& boxes, const std::vector<TprtBox>& islands, double width,
                   double height, double scale, double grow, TprtPlacement& placement);

// The largest scale, up to the one at which the grown extent fills the
// frame, at which the drawing stands clear of the islands; boxesAt gives
// the drawing's boxes at a scale (its texts keep their size on paper, so
// they take less of the model the larger the scale). False when it stands
// clear at no scale.
bool prtFitClear(const std::function<std::vector<TprtBox>(double)>& boxesAt, const std::vector<TprtBox>& islands,
                 double width, double height, double grow, TprtPlacement& placement);

} // namespace sy
