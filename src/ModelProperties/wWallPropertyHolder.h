#pragma once
// The property holder of walls: number, material system, base brick,
// thickness, heights, view side, lengths, angle and levels of the selected
// wall. The viewer shows wall data but never changes it: every row is
// read-only.
//
// The material system and the material of a wall are looked up in the
// material database, which the wall module does not reach; a module that
// does registers the two answers. While nothing is registered "System" and
// "Stein" show empty, as for a model without material database.

#include "ModelProperties/wVisualPropHolder.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sy
{

class TWall;

struct TWallMaterialSeams
{
    // The name of the wall's material system in the database; empty when
    // there is none.
    std::function<std::string(TWall& wall)> MaterialSystemName;
    // The ID of the wall's material; empty when the wall has no material.
    std::function<std::string(TWall& wall)> MaterialID;
};

// Replaces the registration; an empty struct restores the unregistered state.
void SetWallMaterialSeams(TWallMaterialSeams seams);
const TWallMaterialSeams& WallMaterialSeams();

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
