#pragma once
// The property holder of walls: number, material system, base brick,
// thickness, heights, view side, lengths, angle and levels of the selected
// wall. The viewer shows wall data but never changes it: every row is
// read-only. "System" is the wall's material system name; "Stein" the ID of
// the material the wall answers from the model's material database, empty
// without one.

#include "ModelProperties/wVisualPropHolder.h"

#include <cstdint>
#include <string>

namespace sy
{

class TWall;

class TWallPropertyHolder : public TVisualPropHolder
{
    SY_CLASS(TWallPropertyHolder, TVisualPropHolder)

    using TVisualPropHolder::TVisualPropHolder;

    // The categories "Std" and "Prototype", each with the groups "WALL" and
    // "LEVEL".
    void BuildCategories() override;

    // nullptr once the wall left the model.
    TWall* Wall() const;

    // The text of a view side: "Kante 0-1", "Kante 2-3"; empty for any other
    // byte a file may hold.
    static std::string ViewSideText(std::uint8_t side);
    // The axis direction in degrees, in [0, 360) also after rounding to the
    // two decimals the view shows.
    static double AxisAngleDegrees(double radians);
};

// Registers the holder for the exact class TWall with the program's provider.
void RegisterWallPropertyHolder();

} // namespace sy
