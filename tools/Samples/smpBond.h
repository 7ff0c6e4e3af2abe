#pragma once
// The brick fill of a wall and its bond: the levelling course, the courses
// of bricks in a running bond around the wall's holes and the crossings it
// leaves to the walls toothed into it, the top band.

#include "Samples/smpSamples.h"
#include "Samples/smpWalls.h"

#include <string>
#include <vector>

namespace sy
{

class TsgmBrick;
class TWall;

namespace smp
{

// A wall's end in its own plane (x along the wall, y across it from the
// reference face at 0 to the other face at -thickness): where the joint
// cut it on a slant (a mitre, a mid-axis joint), the line of the cut and
// the stretch along the wall it spans; a square end has none.
struct TSlantedEnd
{
    bool Slanted = false;
    double X0 = 0, X1 = 0;
    double Ax = 0, Ay = 0, Bx = 0, By = 0;
};

// The courses of a wall's brick fill: courses of one height from a bottom
// up, bricks of one module length, holes left free. The holes are the
// openings and parts and, course by course, the crossings the wall leaves
// to the walls toothed into it.
struct TBrickFill
{
    double Length = 0;
    double Bottom = 0;
    int Courses = 0;
    double CourseHeight = TSampleFacts::CourseHeight;
    double Module = 0.25;
    double Thickness = 0.365;
    std::string MaterialKey;
    std::vector<THole> Holes;
    // the holes among them that are crossings left to a toothed wall, whose
    // course goes on through them
    std::vector<THole> Crossings;
    // the holes among them that are parts (precast or bricked) standing in
    // the wall: bricks abut them, so their edges are joints
    std::vector<THole> Parts;
    TSlantedEnd Start, End;
    // where the bond's grid starts along the wall
    double Origin = 0;
};

// The pieces of the fill's running bond, course by course in laying order.
std::vector<THole> BondPieces(const TBrickFill& fill);

// Where the wall's bond grid starts along it, from the crossings it leaves
// to toothed walls; the same for the wall as joined.
double BondOrigin(const std::vector<THole>& crossings, double length, double module);
double BondOrigin(TWall& wall, double module);

// The fill of a wall as joined, and the wall filled: its layer segments and
// bricks, the bricks answered in laying order.
TBrickFill FillOf(TWall& wall, double thickness, double height, double module,
                  const std::vector<THole>& holes);
std::vector<TsgmBrick*> FillWall(TWall& wall, const TBrickFill& fill, double height);

// The length of a brick along its wall, as the house lays it: 36,5 cm
// bricks with their short side along the wall.
double ModuleOf(double thickness);

// A wall of that thickness filled as the house fills its walls, in the
// module of its bricks.
std::vector<TsgmBrick*> FillHouseWall(TWall& wall, double thickness, double height,
                                      const std::vector<THole>& holes);

// The bricks beside the opening in the course below its lintel carry it.
void MarkBearingBricks(const std::vector<TsgmBrick*>& bricks, const THole& opening);

} // namespace smp
} // namespace sy
