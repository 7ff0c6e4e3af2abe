#include "Samples/smpScaled.h"
#include "Samples/smpBlocks.h"
#include "Samples/smpBond.h"
#include "Samples/smpSamples.h"
#include "Samples/smpWalls.h"

#include "Blocks/blkPolygons.h"
#include "Groups/grpGroups.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"
#include "Root/wVisuals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace sy::smp
{

namespace
{
// The scaled sample's walls: a wall along the row (36,5 cm) with one turned
// up from its end (17,5 cm) in a corner, and the last wall of an odd count
// alone. Each is as long as the bond of whole bricks, in the house's module
// for its thickness, holds the bricks asked of it.
enum TScaledRole
{
    srAlong,
    srUp,
    srAlone
};

// A wall of the scaled sample as a probe of it lays it: its fill as joined
// (with the window and its lintel, and without), and what its joint adds to
// its length.
struct TScaledProbe
{
    TBrickFill Windowed, Plain;
    double Joined = 0;
    double LintelEnd = 0;
};

// The window of the scaled sample's walls, where the wall is long enough.
TOpeningPlan ScaledWindow()
{
    return TOpeningPlan{0, TSampleFacts::ScaledWindowAt, TSampleFacts::ScaledWindowWidth, false, "F1"};
}

// The probe walls' ends and the window where the sample puts them, on a
// floor of a model of their own that joins them as the sample's floor does.
std::vector<TScaledProbe> ProbeScaledWalls()
{
    auto model = wCreate<TModel>();
    auto site = wCreate<TSite>();
    TSite& s = *site;
    model->GetChildren().Add(site.release());
    TFloor* floor = AddFloor(s, "EG");
    const double length = TSampleFacts::ScaledWallLength, far = 2 * length;
    const TWallPlan plans[] = {
        {"W1", 0, 0, length, 0, 0.365},
        {"W2", length, 0, length, length, 0.175},
        {"W3", 0, far, length, far, 0.365},
    };
    std::vector<TWall*> walls;
    for (const TWallPlan& plan : plans)
        walls.push_back(AddWall(*floor, plan, TSampleFacts::ScaledWallHeight));
    std::vector<TScaledProbe> probes;
    for (size_t i = 0; i < walls.size(); ++i)
    {
        TWall& wall = *walls[i];
        const double thickness = plans[i].Thickness, module = ModuleOf(thickness);
        const std::vector<THole> holes = AddOpening(wall, ScaledWindow(), thickness, false);
        TScaledProbe probe;
        for (const THole& h : holes)
            probe.LintelEnd = std::max(probe.LintelEnd, h.X1);
        probe.Windowed = FillOf(wall, thickness, TSampleFacts::ScaledWallHeight, module, holes);
        probe.Plain = FillOf(wall, thickness, TSampleFacts::ScaledWallHeight, module, {});
        probe.Joined = probe.Plain.Length - length;
        probes.push_back(std::move(probe));
    }
    return probes;
}

// The fill of the wall as long as that once joined: its end, and what
// reaches it, moves along.
TBrickFill Stretched(TBrickFill fill, double length)
{
    constexpr double eps = 1e-6;
    const double by = length - fill.Length;
    for (THole& h : fill.Holes)
        if (h.X1 > fill.Length - eps)
        {
            h.X1 += by;
            if (h.X0 > 0)
                h.X0 += by;
        }
    if (fill.End.Slanted)
    {
        fill.End.X0 += by;
        fill.End.X1 += by;
        fill.End.Ax += by;
        fill.End.Bx += by;
    }
    fill.Length = length;
    return fill;
}

// The joined length, no shorter than shortest, at which the fill's bond
// holds count bricks; where no length holds that many, the next count a
// length holds (the bond grows a brick in every other course at each half
// module, up to one brick a course). Of the lengths that hold as many, the
// longest. Lengths in steps of half a brick, so that the courses end on a
// whole or a half brick, found by halving: a long wall is counted some
// forty times, not once a step.
double JoinedLengthFor(const TBrickFill& fill, int count, double shortest)
{
    const double step = fill.Module / 2;
    auto bricksAt = [&](long k) { return static_cast<int>(BondPieces(Stretched(fill, k * step)).size()); };
    // the first step at which the bricks reach at least, and the first at
    // which they pass, the count: between two steps that do not and do
    auto firstAbove = [&](long lo, int bricks)
    {
        if (bricksAt(lo) > bricks)
            return lo;
        long hi = lo + 1;
        for (long span = 1; bricksAt(hi) <= bricks; span *= 2)
            lo = hi, hi += span;
        while (hi - lo > 1)
        {
            const long mid = lo + (hi - lo) / 2;
            (bricksAt(mid) > bricks ? hi : lo) = mid;
        }
        return hi;
    };
    const long first = std::max(1L, std::lround(std::ceil(shortest / step - 1e-9)));
    const long reaches = firstAbove(first, count - 1);
    return (firstAbove(reaches, bricksAt(reaches)) - 1) * step;
}

// The scaled sample's wall in its role: its length along the floor and
// whether it keeps its window. Without bricks, the walls keep their length
// and window.
struct TScaledWall
{
    double Length = TSampleFacts::ScaledWallLength;
    double Thickness = 0;
    bool Window = true;
};

TScaledWall ScaledWall(const TScaledProbe& probe, int bricks)
{
    TScaledWall wall;
    wall.Thickness = probe.Plain.Thickness;
    if (bricks <= 0)
        return wall;
    // the window needs the lintel to bear on the wall at both ends and half
    // a brick of the course beside the lintel beyond it
    const double shortest = probe.LintelEnd + probe.Windowed.Module / 2;
    wall.Window = bricks >= static_cast<int>(BondPieces(Stretched(probe.Windowed, shortest)).size());
    const TBrickFill& shape = wall.Window ? probe.Windowed : probe.Plain;
    const double joined = JoinedLengthFor(shape, bricks, wall.Window ? shortest : 0.0);
    wall.Length = joined - probe.Joined;
    return wall;
}

// The corners of the scaled sample in rows, a metre apart either way, as
// many to a row as make the floor about as wide as it is deep: rows and
// columns grow with the square root of the corners, so that a large floor
// fills the view it opens in instead of running off as a strip.
struct TScaledGrid
{
    int Columns = 1;
    double PitchX = 0, PitchY = 0;
    double X(int corner) const { return (corner % Columns) * PitchX; }
    double Y(int corner) const { return (corner / Columns) * PitchY; }
};

TScaledGrid ScaledGrid(int corners, double pitchX, double pitchY)
{
    TScaledGrid grid{1, pitchX, pitchY};
    if (corners > 1)
        grid.Columns =
            std::clamp(static_cast<int>(std::lround(std::sqrt(corners * pitchY / pitchX))), 1, corners);
    return grid;
}

// Blocks over the scaled sample's rows, each over a stretch of five corners
// of a row (what is left of the row at its end), stretch by stretch and row
// by row, and every fourth with a block nested over the stretch's walls
// along the row.
void AddScaledBlocks(TgrpGroupTable& table, TFloor& floor, int count, const TScaledGrid& grid)
{
    constexpr int kStretch = 5;
    const int stretches = (grid.Columns + kStretch - 1) / kStretch;
    int made = 0;
    std::vector<std::pair<TblockPolygon*, TblockPolygon*>> pairs;
    for (int i = 0; made < count; ++i)
    {
        const int first = (i % stretches) * kStretch, last = std::min(first + kStretch, grid.Columns);
        // half a metre before the stretch's first corner, up to half a
        // metre before the next stretch's: the blocks of a row touch
        const double x0 = first * grid.PitchX - 0.5, x1 = last * grid.PitchX - 0.5;
        const double y0 = (i / stretches) * grid.PitchY - 1.0;
        TblockPolygon* outer = AddBlock(floor, x0, y0, x1, y0 + grid.PitchY,
                                        BlockGroup(table, "Block " + std::to_string(++made)), bgAutomatic);
        TblockPolygon* inner = nullptr;
        if (made < count && i % 4 == 0)
            inner = AddBlock(floor, x0 + 0.25, y0 + 0.5, x1 - 0.25, y0 + 2.5,
                             BlockGroup(table, "Block " + std::to_string(++made)), bgAutomatic);
        pairs.emplace_back(outer, inner);
    }
    std::vector<TblockPolygon*> order;
    for (auto [outer, inner] : pairs)
    {
        if (inner)
            order.push_back(inner);
        order.push_back(outer);
    }
    CollectIntoBlocks(floor, order);
}
} // namespace

void AddScaledFloor(TModel& model, TSite& site, const TSampleOptions& options)
{
    TFloor* floor = AddFloor(site, "EG");
    // corners of a wall along the row and one turned up from its end, each
    // as long as its bricks need, in rows about as long as the floor is
    // deep; all walls first, so that the floor joins each corner before the
    // courses are laid on the joined walls
    TScaledWall scaled[3];
    if (options.Walls > 0)
    {
        const std::vector<TScaledProbe> probes = ProbeScaledWalls();
        for (int r : {srAlong, srUp, srAlone})
            scaled[r] = ScaledWall(probes[static_cast<size_t>(r)], options.BricksPerWall);
    }
    const TScaledGrid grid =
        ScaledGrid((options.Walls + 1) / 2, std::max(scaled[srAlong].Length, scaled[srAlone].Length) + 1.0,
                   scaled[srUp].Length + 1.0);
    std::vector<TWall*> walls;
    std::vector<const TScaledWall*> roles;
    for (int i = 0; i < options.Walls; ++i)
    {
        const std::string ident = std::string("W").append(std::to_string(i + 1));
        const double x = grid.X(i / 2), y = grid.Y(i / 2);
        const TScaledWall& wall = scaled[i % 2 ? srUp : i + 1 < options.Walls ? srAlong : srAlone];
        const double along = i % 2 ? scaled[srAlong].Length : wall.Length;
        const TWallPlan plan =
            i % 2 ? TWallPlan{ident.c_str(), x + along, y, x + along, y + wall.Length, wall.Thickness}
                  : TWallPlan{ident.c_str(), x, y, x + wall.Length, y, wall.Thickness};
        walls.push_back(AddWall(*floor, plan, TSampleFacts::ScaledWallHeight));
        roles.push_back(&wall);
    }
    for (size_t i = 0; i < walls.size(); ++i)
    {
        TWall& wall = *walls[i];
        const double thickness = roles[i]->Thickness;
        const std::vector<THole> holes =
            roles[i]->Window ? AddOpening(wall, ScaledWindow(), thickness, false) : std::vector<THole>{};
        if (options.BricksPerWall <= 0)
            continue;
        FillWall(wall, FillOf(wall, thickness, TSampleFacts::ScaledWallHeight, ModuleOf(thickness), holes),
                 TSampleFacts::ScaledWallHeight);
    }
    if (auto* groups = dynamic_cast<TgrpGroupTable*>(model.GetGroupTable()); groups && options.Blocks > 0)
        AddScaledBlocks(*groups, *floor, options.Blocks, grid);
}

} // namespace sy::smp
