#pragma once
// The sample house: its plan (the walls of either floor, their openings and
// parts) and the house built from it on a site.

#include "Samples/smpWalls.h"

namespace sy
{

class TModel;
class TSite;

namespace smp
{

// On the bond's grid along the wall, as a planner coordinates openings with
// the bricks: beside each jamb the courses take a whole and a half brick in
// turn, so their joints lap, the whole one under the lintel, which it
// carries (off the grid, a stretch of one course would end with a piece its
// neighbours cannot lap). Clear, with their lintels, of the places where
// other walls meet the wall: a wall that ends against another meets masonry
// in every course, never a window. F1 (and F11 over it) stands a whole brick
// further from the corner than its neighbours' spacing would ask: between
// the corner's tooth and the jamb, 1,46 m close beside the window, under its
// sill and at its roller shutter with at most two cut pieces in a row, where
// 1,21 m left three in the courses beside the window.
inline constexpr TOpeningPlan kGroundOpenings[] = {
    {0, 1.75, 1.0, false, "F1"},   {0, 3.75, 1.0, true, "T1"},   {0, 7.0, 1.5, false, "F2"},
    {0, 10.75, 1.25, false, "F3"}, {1, 2.25, 1.25, false, "F4"}, {2, 1.75, 1.0, false, "F5"},
    {3, 2.5, 1.0, false, "F6"},    {4, 0.875, 2.0, false, "F7"}, {4, 5.25, 1.0, false, "F8"},
    {5, 1.5, 1.25, false, "F9"},   {5, 8.5, 1.0, true, "T2"},    {6, 2.5, 1.0, true, "T3"},
    {7, 1.0, 1.0, true, "T4"},     {8, 4.0, 1.0, true, "T5"},    {9, 1.25, 1.0, true, "T6"},
};
inline constexpr TOpeningPlan kUpperOpenings[] = {
    {0, 1.75, 1.25, false, "F11"}, {0, 7.0, 1.25, false, "F12"}, {0, 10.75, 1.0, false, "F13"},
    {1, 2.25, 1.0, false, "F14"},  {3, 2.5, 1.0, false, "F15"},  {4, 1.75, 1.25, false, "F16"},
    {5, 1.75, 1.0, false, "F17"},  {6, 2.5, 1.0, true, "T11"},   {7, 1.0, 1.0, true, "T12"},
    {9, 1.25, 1.0, true, "T13"},
};

// Two precast pillars and a bricked area per floor, clear of the openings
// and their lintels, on the bond's grid like them.
inline constexpr TPartPlan kGroundParts[] = {
    {5, 5.5, 0.125, 5.75, 2.375, false, "St1"},
    {4, 4.0, 0.125, 4.25, 2.375, false, "St2"},
    {1, 4.0, 0.125, 5.0, 1.125, true, "M1"},
};
inline constexpr TPartPlan kUpperParts[] = {
    {5, 5.5, 0.125, 5.75, 2.125, false, "St11"},
    {4, 4.0, 0.125, 4.25, 2.125, false, "St12"},
    {1, 4.0, 0.125, 5.0, 1.125, true, "M11"},
};

// An L-shaped house of 14 m x 12 m: the outline in outer walls of 36.5 cm,
// laid counter-clockwise so that their thickness lies outside, the rooms
// parted by inner walls of 17.5 cm. The upper floor lacks the last inner
// wall of the ground floor. The inner wall between the wings (W8, W28)
// lines up with the inner face of W3 and meets W4 at the inner corner of
// the L, where W4 begins on the line of W8's north face: W8 runs on to W4's
// outer face, since stopping at its inner face would leave the square
// before W4's foot open, a notch in the room's wall.
inline constexpr TWallPlan kGroundFloor[] = {
    {"W1", 0, 0, 14, 0, 0.365},  {"W2", 14, 0, 14, 6, 0.365},   {"W3", 14, 6, 8, 6, 0.365},
    {"W4", 8, 6, 8, 12, 0.365},  {"W5", 8, 12, 0, 12, 0.365},   {"W6", 0, 12, 0, 0, 0.365},
    {"W7", 5, 0, 5, 6, 0.175},   {"W8", 0, 6, 8.365, 6, 0.175}, {"W9", 10, 0, 10, 6, 0.175},
    {"W10", 5, 6, 5, 12, 0.175}, {"W11", 0, 9, 5, 9, 0.175},    {"W12", 9, 2, 14, 2, 0.175},
};
inline constexpr TWallPlan kUpperFloor[] = {
    {"W21", 0, 0, 14, 0, 0.365}, {"W22", 14, 0, 14, 6, 0.365},   {"W23", 14, 6, 8, 6, 0.365},
    {"W24", 8, 6, 8, 12, 0.365}, {"W25", 8, 12, 0, 12, 0.365},   {"W26", 0, 12, 0, 0, 0.365},
    {"W27", 5, 0, 5, 6, 0.175},  {"W28", 0, 6, 8.365, 6, 0.175}, {"W29", 10, 0, 10, 6, 0.175},
    {"W30", 5, 6, 5, 12, 0.175}, {"W31", 0, 9, 5, 9, 0.175},
};

// The house on the site: its two floors with their walls, openings, parts,
// bricks, joints, references, annotations, groups, blocks and sheets.
void AddHouse(TModel& model, TSite& site);

} // namespace smp
} // namespace sy
