#include "Samples/smpToothed.h"
#include "Samples/smpSamples.h"

#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relPolygons.h"
#include "Root/wVisuals.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

namespace
{

struct TToothedWall
{
    const char* Ident;
    double X0, Y0, X1, Y1;
    double Thickness;
};

// The outer walls counter-clockwise, their thickness outside; the inner
// wall W5 runs from the front to the back, W6 from the west to the east
// side and crosses W5.
constexpr TToothedWall kWalls[] = {
    {"W1", 0, 0, 10, 0, 0.365}, {"W2", 10, 0, 10, 8, 0.365}, {"W3", 10, 8, 0, 8, 0.365},
    {"W4", 0, 8, 0, 0, 0.365},  {"W5", 4, 0, 4, 8, 0.175},   {"W6", 0, 4.5, 10, 4.5, 0.175},
};

// Clear of the toothing at the walls' ends and where the inner walls meet,
// on the bond's half-brick grid.
struct TToothedOpening
{
    int Wall;
    TSampleOpening Opening;
};
const TToothedOpening kOpenings[] = {
    {0, {1.25, 1.25, false, "F1"}}, {0, {6.5, 1.5, false, "F2"}},   {1, {5.25, 1.0, false, "F3"}},
    {2, {1.75, 1.25, false, "F4"}}, {4, {1.5, 1.0, true, "T1"}},   {5, {6.0, 1.0, true, "T2"}},
};

// The joints the floor made, toothed: the corners alternately in the first
// and the second wall's layer, the T's in the layer of the wall that runs
// through, so that its levelling course, the first layer, runs on unbroken
// under the wall toothed into it; the cross in the first.
void ToothJoints(TFloor& floor)
{
    int corners = 0;
    CodeSampleJoints(
        floor,
        [&](TSampleJointKind kind) -> std::optional<int>
        {
            if (kind == TSampleJointKind::Corner)
                return corners++ % 2 ? 12 : 11;
            if (kind == TSampleJointKind::Tee)
                return 13;
            return 15;
        },
        false);
}

// A chain over the walls' outlines with their toothing on the side each is
// seen from, as dimension polygons of the walls.
void MeasureToothing(TFloor& floor, const std::vector<TWall*>& walls, uint8_t kind, double x1, double y1,
                     double x2, double y2)
{
    std::vector<std::unique_ptr<TrelPolygon2D>> polygons;
    for (TWall* wall : walls)
        polygons.push_back(std::make_unique<TrelPolygon2D>(wall, 0, nullptr, relPolyMeasured, 0x70000000));
    AddSampleChain(floor, kind, x1, y1, x2, y2, std::move(polygons));
}

} // namespace

void AddToothedFloor(TSite& site)
{
    auto made = wCreate<TFloor>();
    made->SetIdent(TToothedFacts::FloorIdent);
    TFloor& floor = *made;
    site.GetChildren().Add(made.release());
    // all walls first: the floor joins them where they meet, and the courses
    // are laid on the toothed walls
    std::vector<TWall*> walls;
    for (const TToothedWall& w : kWalls)
        walls.push_back(
            AddSampleWall(floor, w.Ident, w.X0, w.Y0, w.X1, w.Y1, w.Thickness, TToothedFacts::Height));
    ToothJoints(floor);
    for (size_t i = 0; i < walls.size(); ++i)
    {
        std::vector<TSampleOpening> openings;
        for (const TToothedOpening& o : kOpenings)
            if (o.Wall == static_cast<int>(i))
                openings.push_back(o.Opening);
        FillSampleWall(*walls[i], openings, TToothedFacts::Height);
        DimensionSampleElevation(*walls[i]);
    }
    // the front with the inner wall toothed into it, below the house; the
    // west side with the inner wall toothed into it, left of the house
    MeasureToothing(floor, {walls[0], walls[4]}, 3, 0, -1.5, 1, -1.5);
    MeasureToothing(floor, {walls[3], walls[5]}, 0, -1.5, 0, -1.5, 1);
}

} // namespace sy
