#pragma once
// The toothed sample: a small house whose walls all meet in interlocked
// joints, as a planner's program toothes them. Each corner gives its two
// walls a start and an end interlock, each T an inner interlock in the wall
// that runs through and an end interlock in the one that abuts, the cross
// inner interlocks in both. The floor plan measures the toothing along two
// outer walls; every wall's elevation is dimensioned as the house's are.

namespace sy
{

class TSite;

struct TToothedFacts
{
    static constexpr const char* FloorIdent = "EG";
    // four outer walls round 10 m x 8 m, two inner walls crossing
    static constexpr int Walls = 6;
    static constexpr int Corners = 4;
    static constexpr int Tees = 4;
    static constexpr int Crosses = 1;
    static constexpr int Openings = 6;
    // chains over the toothing: along the front and along the west side
    static constexpr int ToothingChains = 2;
    static constexpr double Height = 2.5;
};

void AddToothedFloor(TSite& site);

} // namespace sy
