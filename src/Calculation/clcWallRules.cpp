/*
 * Turns a wall's shell and its segments into single numbers, which the rules hand on through
 * SetDouble. Area and volume come straight from the wall's area, and the cut length is summed from
 * the shell, its outline and the segment roles. Both gap rules share one path: bottom edges of
 * layers are collected, reduced to the lowest one per band, extended downwards, clipped to the
 * elevation outline and meshed with the solids as holes. The two rules then only measure that
 * mesh. Nothing is kept between calls, so each rule works from the wall as it stands.
 */
#include "Calculation/clcWallRules.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolyUnion2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modWall.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
// Looks at direct children only. Children that are no segments, and segments without a role, are
// skipped, so a visitor may use the role reference without a check.
template <class F> void ForEachSegment(TWall& wall, F visit)
{
    TwObjectList* children = wall.ChildrenIfAny();
    if (!children)
        return;
    for (int i = 0; i < children->GetCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(children->GetItem(i)))
            if (segment->GetRole())
                visit(*segment, *segment->GetRole());
}

double ShellThickness(TWall& wall)
{
    // A wall without a shell counts as 0 thick, which makes its volumes 0.
    return wall.GetShell() ? wall.GetShell()->GetThickness() : 0.0;
}
} // namespace

void TclcWallArea::ComputeWall(TWall& wall)
{
    SetDouble(wall.GetArea(true));
}

void TclcWallVolume::ComputeWall(TWall& wall)
{
    // 10 m2 of wall 0.24 m thick gives 2.4 m3.
    SetDouble(wall.GetArea(true) * ShellThickness(wall));
}

void TclcWallCutLength::ComputeWall(TWall& wall)
{
    TgeoShell2D* shell = wall.GetShell();
    // Returns before SetDouble, so without a shell this rule sets no value, while area and volume
    // do set one.
    if (!shell)
        return;
    // Starts at 1 for the wall's own height. A wall 2.5 m high with both ends joined has n = 3 and
    // begins with 7.5 m.
    int n = 1;
    for (int end = 0; end < 2; ++end)
        if (shell->GetConnectionLine(end))
            ++n;
    double length = shell->GetHeight() * n;
    // sloped edges of the elevation (gables)
    const TgeoPolygon2D& outline = shell->ElevationOutline();
    for (int i = 0; i < outline.GetCount(); ++i)
    {
        const TgeoPoint2D& a = *outline.GetPoint(i);
        const TgeoPoint2D& b = *outline.GetPoint(outline.NextIndex(i));
        // The absolute value folds upward and downward edges together, leaving 0, pi/2 and pi as
        // the straight directions. An edge from (0, 2) to (3, 6) has the angle 0.93 and adds 5. An
        // edge of zero length yields 0 and counts as straight.
        const double angle = std::fabs(std::atan2(b.Y - a.Y, b.X - a.X));
        const bool straight = std::fabs(angle) <= 1e-6 || std::fabs(angle - std::numbers::pi / 2) <= 1e-6 ||
                              std::fabs(angle - std::numbers::pi) <= 1e-6;
        if (!straight)
            length += std::hypot(b.X - a.X, b.Y - a.Y);
    }
    ForEachSegment(wall,
                   [&length](TsgmSegment&, TsgmRole& role)
                   {
                       // The opening is tested first and wins if a role is both. An opening 1 wide
                       // and 2 high adds 3; a lintel 1.5 wide and 0.2 high adds 1.9.
                       if (dynamic_cast<TsgmOpening*>(&role))
                           length += role.GetHeight() + role.GetWidth();
                       else if (dynamic_cast<TsgmLintel*>(&role))
                           length += 2 * role.GetHeight() + role.GetWidth();
                   });
    SetDouble(length);
}

// ---------------------------------------------------------------- low-level gap

bool IsGapLayerSegment(TObject* segment, int kind)
{
    auto* s = dynamic_cast<TsgmSegment*>(segment);
    TsgmRole* role = s ? s->GetRole() : nullptr;
    if (!role)
        return false;
    auto* bricked = dynamic_cast<TsgmBrickedLayer*>(role);
    // Each kind accepts everything the one before it accepts, which lets GetLowestLayerEdges widen
    // its search step by step.
    switch (kind)
    {
    case 0:
        return bricked && !bricked->Passive;
    case 1:
        return bricked != nullptr;
    case 2:
        return bricked || dynamic_cast<TsgmLayer*>(role);
    default:
        return false;
    }
}

namespace
{
// Appends to both vectors; the breaks come in segment order and still need sorting.
bool CollectLayerBottomEdges(TWall& wall, int kind, std::vector<TgeoLine2D>& edges, std::vector<double>& breaks)
{
    auto addBreak = [&breaks](double x)
    {
        // An x within 1e-4 of a known break is dropped, so that rounding differences do not create
        // sliver bands.
        for (double b : breaks)
            if (std::fabs(b - x) <= 1e-4)
                return;
        breaks.push_back(x);
    };
    bool found = false;
    ForEachSegment(wall,
                   [&](TsgmSegment& segment, TsgmRole& role)
                   {
                       if (!IsGapLayerSegment(&segment, kind))
                           return;
                       auto polygon = role.GetPolygon(1);
                       if (!polygon)
                           return;
                       auto outline = polygon->CreateNormalizedCopy(1e-6);
                       if (!outline)
                           return;
                       for (int i = 0; i < outline->GetCount(); ++i)
                       {
                           const TgeoPoint2D& a = *outline->GetPoint(i);
                           const TgeoPoint2D& b = *outline->GetPoint(outline->NextIndex(i));
                           // In a counter-clockwise outline only bottom edges run towards +X. Of
                           // the rectangle (0,0), (2,0), (2,1), (0,1) just the first edge stays.
                           // The test also guarantees P1.X < P2.X, on which YAt's division and the
                           // overlap test rely.
                           if (b.X - a.X <= 1e-4)
                               continue;
                           addBreak(a.X);
                           addBreak(b.X);
                           edges.emplace_back(-1, a.X, a.Y, b.X, b.Y);
                           found = true;
                       }
                   });
    return found;
}

// The height a band's edge keeps while no layer lies over it.
constexpr double clcNoLayerY = 1000;

double YAt(const TgeoLine2D& edge, double x)
{
    // For the edge (0,0) to (2,1) and x = 0.5, t is 0.25 and the result 0.25.
    const double t = (x - edge.P1.X) / (edge.P2.X - edge.P1.X);
    return edge.P1.Y + t * (edge.P2.Y - edge.P1.Y);
}
} // namespace

std::vector<std::unique_ptr<TgeoLine2D>> GetLowestLayerEdges(TWall& wall)
{
    std::vector<TgeoLine2D> edges;
    std::vector<double> breaks;
    // Goes from the strictest kind to the widest and stops at the first that yields edges, so
    // passive bricked layers count only where no active one gives an edge.
    for (int kind = 0; kind < 3 && edges.empty(); ++kind)
    {
        breaks.clear();
        CollectLayerBottomEdges(wall, kind, edges, breaks);
    }
    std::vector<std::unique_ptr<TgeoLine2D>> result;
    if (edges.empty())
        return result;
    // Neighbouring breaks form the bands, so they must be in ascending order; n breaks give n - 1
    // bands.
    std::sort(breaks.begin(), breaks.end());
    for (size_t i = 0; i + 1 < breaks.size(); ++i)
    {
        const double lo = breaks[i];
        const double hi = breaks[i + 1];
        // Placeholder that a real edge below that height replaces; if it survives,
        // BuildLowLevelGapMesh recognises the band by its height.
        TgeoLine2D lowest(-1, lo, clcNoLayerY, hi, clcNoLayerY);
        for (const TgeoLine2D& e : edges)
        {
            // only edges that really cover part of the band
            const double from = std::max(lo, e.P1.X);
            const double to = std::min(hi, e.P2.X);
            if (to - from <= 1e-4)
                continue;
            TgeoLine2D piece(-1, from, YAt(e, from), to, YAt(e, to));
            // Pieces are ranked by their higher end, and on a tie the earlier one stays.
            if (std::max(lowest.P1.Y, lowest.P2.Y) > std::max(piece.P1.Y, piece.P2.Y))
                lowest = piece;
        }
        if (lowest.GetLength() <= 1e-6)
            continue;
        // collinear pieces that touch become one edge
        if (!result.empty())
        {
            TgeoLine2D& last = *result.back();
            // The cross product is 0 for parallel pieces, and its tolerance grows with both
            // lengths, so it limits the angle rather than the distance. (0,0)-(1,0) followed by
            // (1,0)-(3,0) gives 0 and becomes (0,0)-(3,0).
            const double cross =
                (last.P2.X - last.P1.X) * (lowest.P2.Y - lowest.P1.Y) - (last.P2.Y - last.P1.Y) * (lowest.P2.X - lowest.P1.X);
            // Keeps a step apart: two level pieces at different heights are parallel but do not
            // meet.
            const bool touches = std::hypot(last.P2.X - lowest.P1.X, last.P2.Y - lowest.P1.Y) <= 1e-6;
            if (touches && std::fabs(cross) <= 1e-6 * last.GetLength() * lowest.GetLength() + 1e-12)
            {
                last.P2 = lowest.P2;
                continue;
            }
        }
        result.push_back(std::make_unique<TgeoLine2D>(-1, lowest.P1.X, lowest.P1.Y, lowest.P2.X, lowest.P2.Y));
    }
    return result;
}

std::unique_ptr<TgeoPolyHolesMesh2D> BuildLowLevelGapMesh(TWall& wall)
{
    // The result is never null, only an unbuilt mesh when there is no shell or no gap, so both gap
    // rules use it unchecked.
    auto mesh = std::make_unique<TgeoPolyHolesMesh2D>();
    TgeoShell2D* shell = wall.GetShell();
    if (!shell)
        return mesh;
    const TgeoPolygon2D& outline = shell->ElevationOutline();
    TgeoPolyLoops2D loops;
    double top = 0;
    for (const auto& e : GetLowestLayerEdges(wall))
    {
        // Where the wall lays no levelling course (another wall runs
        // through a crossing at the foot, a door stands on the floor) there
        // is no gap: the band reaching up to no layer would take in every
        // course that gives the crossing up, and join the gaps on either
        // side into one.
        if (std::min(e->P1.Y, e->P2.Y) >= clcNoLayerY - 1e-6)
            continue;
        // A strip from far below the wall up to the layer edge; the intersection cuts it off at
        // the wall's foot. With the foot at 0 and an edge at 0.02 from x = 0 to 5, a piece of 5 by
        // 0.02 remains.
        TgeoPolygon2D quad;
        quad.AddPoint(e->P1.X, -1000, 1e-6);
        quad.AddPoint(e->P2.X, -1000, 1e-6);
        quad.AddPoint(e->P2.X, e->P2.Y, 1e-6);
        quad.AddPoint(e->P1.X, e->P1.Y, 1e-6);
        if (auto pieces = quad.Intersect(outline, 1e-6, 1e-6))
            for (int i = 0; i < pieces->GetCount(); ++i)
                loops.AppendLoop(pieces->GetLoop(i)->CreateCopy());
        top = std::max({top, e->P1.Y, e->P2.Y});
    }
    if (loops.GetCount() == 0)
        return mesh;
    TgeoPolyLoops2D holes;
    ForEachSegment(wall,
                   [&holes, top](TsgmSegment&, TsgmRole& role)
                   {
                       if (!dynamic_cast<TsgmSolid*>(&role))
                           return;
                       auto polygon = role.GetPolygon(1);
                       // A solid that starts at or above the highest gap edge cannot reach into
                       // the gap. With top = 0.02, a solid starting at 0 becomes a hole and one
                       // starting at 0.02 does not.
                       if (polygon && polygon->GetCount() >= 3 && polygon->GetMinY() < top - 1e-4)
                           holes.AppendLoop(std::move(polygon));
                   });
    mesh->Build(loops, holes, 1e-6);
    return mesh;
}

void TclcWallLoLevGapVol::ComputeWall(TWall& wall)
{
    SetDouble(BuildLowLevelGapMesh(wall)->GetArea() * ShellThickness(wall));
}

void TclcWallLoLevGapLen::ComputeWall(TWall& wall)
{
    auto mesh = BuildLowLevelGapMesh(wall);
    double length = 0;
    for (int i = 0; i < mesh->GetCount(); ++i)
    {
        // Measures the horizontal extent of each outer contour, so a hole inside a piece does not
        // shorten it. Pieces spanning 0 to 2 and 3 to 5 give 4.
        const TgeoPolygon2D& outer = mesh->GetItem(i)->Outer;
        if (outer.GetCount() > 0)
            length += outer.GetMaxX() - outer.GetMinX();
    }
    SetDouble(length);
}

void RegisterWallRules()
{
    TclcClasses& classes = TclcClasses::Instance();
    classes.Register<TclcWallArea>();
    classes.Register<TclcWallVolume>();
    classes.Register<TclcWallLoLevGapVol>();
    classes.Register<TclcWallLoLevGapLen>();
    classes.Register<TclcWallCutLength>();
}

} // namespace sy
