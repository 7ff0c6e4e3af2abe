#pragma once
// What every sample builds its walls with: the plan of a wall, an opening
// and a part, the wall laid out as the house lays it out (its layer bands,
// material system and base brick), and the segments set into it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TFloor;
class TSite;
class TsgmRole;
class TsgmSegment;
class TWall;

namespace smp
{

struct TWallPlan
{
    const char* Ident;
    double X0, Y0, X1, Y1;
    double Thickness;
};

// A window or door in the wall with that index of the floor's plan, from x0
// along the wall.
struct TOpeningPlan
{
    int Wall;
    double X0, Width;
    bool Door;
    const char* Label;
};

// A precast part or a bricked area in the wall with that index.
struct TPartPlan
{
    int Wall;
    double X0, Y0, X1, Y1;
    bool Bricked;
    const char* Label;
};

// Where no brick is laid: an opening with what sits above it, in wall
// coordinates.
struct THole
{
    double X0, Y0, X1, Y1;
};

// The brick of a wall of that thickness, and its levelling brick.
const char* BrickKey(double thickness);
const char* LevellingKey(double thickness);

// A new floor of the site.
TFloor* AddFloor(TSite& site, const std::string& ident);
// The planned wall on the floor, of that height, laid out as the house lays
// out its walls: its layer bands, material system and base brick.
TWall* AddWall(TFloor& floor, const TWallPlan& plan, double height);
// A new segment of the wall holding role.
TsgmSegment* AddSegment(TWall& wall, std::unique_ptr<TsgmRole> role);
// A slot; a negative depth cuts it into the back face.
void AddSlot(TWall& wall, double x0, double y0, double x1, double y1, double depth, const char* label);
// A window or door through the whole wall with its lintel (or a roller
// shutter) one course high above it; answers both holes.
std::vector<THole> AddOpening(TWall& wall, const TOpeningPlan& plan, double thickness, bool shutter);
// A precast part or a bricked area.
THole AddPart(TWall& wall, const TPartPlan& plan, double thickness);

} // namespace smp
} // namespace sy
