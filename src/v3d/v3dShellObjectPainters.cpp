/*
 * Paints objects that have a wall shell and opens the frame in which their segments are placed.
 * Paint draws the body through the virtual PaintShell in plan coordinates, widens the view's
 * bounds, then adds a group for the elevation frame and hands it back as the new parent. BuildMesh
 * takes its transformation from the same SetElevationFrame, so a change there moves both. The
 * static helpers for levels, depictions and bricks also serve the derived shell painter and the
 * segment painter.
 */
#include "v3d/v3dShellObjectPainters.h"

#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoShellAxis2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modShellObjects.h"
#include "Model/modWall.h"
#include "Root/wElements.h"
#include "v3d/v3dMeshBuilders.h"

#include <cmath>

namespace sy
{

// A height that is not finite counts as 0, so that it cannot spread into the bounds and the frame.
double Tv3dShellObjectPainter::LevelHeight(TObject* object)
{
    auto* bearing = dynamic_cast<IgeoLevelBearing*>(object);
    TgeoLevel* level = bearing ? bearing->GetLevel() : nullptr;
    if (!level)
        return 0;
    const double h = level->GetAbsoluteHeight();
    return std::isfinite(h) ? h : 0;
}

std::string Tv3dShellObjectPainter::DepictionOf(TObject* object)
{
    std::string name;
    if (auto* element = dynamic_cast<TwElement*>(object))
        element->GetDepiction(name);
    return name;
}

// Only a null element gives "Default"; any other gets the name DepictionOf returns, even an empty
// one.
std::string Tv3dShellObjectPainter::VariantMaterial(const std::string& kind, TObject* element)
{
    return element ? kind + ":" + DepictionOf(element) : kind + ":Default";
}

void v3dDefineVariantMaterials(Tv3dMaterialLibrary& library, Tv3dShader shader, const std::string& kind,
                               const std::vector<std::string>& variants,
                               const std::function<uint32_t(const std::string& variant)>& colour)
{
    // For the variants "A" and "B" this defines "Default" in the colour of "A", then "A", then
    // "B". An empty list defines nothing, not even the default.
    for (size_t n = 0; n < variants.size(); ++n)
    {
        if (n == 0)
            library.Define(kind + ":Default", colour(variants[n]), shader);
        library.Define(kind + ":" + variants[n], colour(variants[n]), shader);
    }
}

void Tv3dShellObjectPainter::SetElevationFrame(Tv3dScene::TGroup& group, const TgeoShell2D& shell, double h)
{
    const auto toPlan = shell.GetLocalToPlanTransform();
    // TransformPoint overwrites its arguments, so each pair starts as a local point and ends as
    // its place in the plan.
    double ox = 0, oy = 0, xx = 1, xy = 0, zx = 0, zy = 1;
    toPlan->TransformPoint(ox, oy);
    toPlan->TransformPoint(xx, xy);
    toPlan->TransformPoint(zx, zy);
    // plan (x, y) at height h is scene (x, h, y); the elevation's lateral
    // axis is the scene group's direction
    group.Position = {ox, h, oy};
    // Subtracting the origin leaves the pure direction: if (0, 0) lands at (5, 2) and (0, 1) at
    // (5, 3), the direction is (0, 0, 1).
    group.Direction = {zx - ox, 0, zy - oy};
    group.Up = {0, 1, 0};
    group.TurnAngle = 0;
}

void Tv3dShellObjectPainter::Paint(Tv3dView& view, TObject* object, Tv3dScene::TObjectId& newParent)
{
    // Without a shell the parent stays as it was.
    newParent = view.CurrentParent;
    auto* shellObject = dynamic_cast<ImodShellObject*>(object);
    TgeoShell2D* shell = shellObject ? shellObject->GetShell() : nullptr;
    if (!shell)
        return;
    const double h = LevelHeight(object);
    // Painted before the group is added, as the body is in plan coordinates and not in those of
    // the elevation.
    PaintShell(view, *shell, object);

    const TgeoPolygon2D& outline = shell->GetFaces().GetOutline();
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < outline.GetCount(); ++i)
    {
        const TgeoPoint2D& p = outline.Vertex(i);
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            continue;
        // The first finite point sets all four limits, so the zeros they start with do not count:
        // points at x 4 and 7 give 4 to 7, not 0 to 7.
        minX = any ? std::min(minX, p.X) : p.X;
        maxX = any ? std::max(maxX, p.X) : p.X;
        minY = any ? std::min(minY, p.Y) : p.Y;
        maxY = any ? std::max(maxY, p.Y) : p.Y;
        any = true;
    }
    if (any)
    {
        // The plan's y goes in as the scene's z, and the height as y.
        view.ExtendBounds(minX, h, minY);
        view.ExtendBounds(maxX, h + shell->GetHeight(), maxY);
    }

    // The view's current parent is left alone; the caller gets the group through newParent.
    const Tv3dScene::TObjectId group = view.Scene().AddGroup(view.CurrentParent);
    SetElevationFrame(view.Scene().Group(group), *shell, h);
    newParent = group;
}

void Tv3dShellObjectPainter::PaintShell(Tv3dView&, TgeoShell2D&, TObject*) {}

// The caller owns the result, which is empty for a wall without children. Openings that are not
// valid or have fewer than three corners are left out.
std::unique_ptr<TgeoPolyLoops2D> Tv3dShellObjectPainter::GetOpeningLoops(TWall& wall)
{
    auto loops = TgeoPolyLoops2D::Create();
    TwObjectList* children = wall.ChildrenIfAny();
    if (!children)
        return loops;
    for (TwObject* child : children->Items())
    {
        auto* segment = dynamic_cast<TsgmSegment*>(child);
        auto* opening = segment ? dynamic_cast<TsgmOpening*>(segment->GetRole()) : nullptr;
        if (!opening || !opening->IsValid())
            continue;
        auto outline = opening->GetOutline();
        if (!outline || outline->GetCount() < 3)
            continue;
        bool held = false;
        // Compares with every loop held so far, so of equal outlines the first one stays.
        for (int i = 0; i < loops->GetCount() && !held; ++i)
            held = loops->GetLoop(i)->IsEqualPolygon(*outline, 1e-6);
        if (!held)
            loops->AppendLoop(std::move(outline));
    }
    return loops;
}

// Walks the children anew on each call, up to the first hit. Tv3dSegmentPainter::AcceptsRole
// relies on it to decide whether a layer is drawn as a body.
bool Tv3dShellObjectPainter::HasBricks(TWall& wall)
{
    TwObjectList* children = wall.ChildrenIfAny();
    if (!children)
        return false;
    for (TwObject* child : children->Items())
        if (auto* segment = dynamic_cast<TsgmSegment*>(child))
            if (dynamic_cast<TsgmBrick*>(segment->GetRole()) || dynamic_cast<TsgmBrickedLayer*>(segment->GetRole()))
                return true;
    return false;
}

// Sets only the target's transformation and adds no faces.
void Tv3dShellObjectPainter::BuildMesh(Tv3dMeshTarget& target, TObject* object)
{
    auto* shellObject = dynamic_cast<ImodShellObject*>(object);
    TgeoShell2D* shell = shellObject ? shellObject->GetShell() : nullptr;
    if (!shell)
        return;
    const double h = LevelHeight(object);
    // turned first, then moved: the elevation coordinates of the segments
    // land where the scene's wall group puts them
    Tv3dScene::TGroup g;
    // This group never enters the scene; it only carries the frame to LocalFrame.
    SetElevationFrame(g, *shell, h);
    const Tv3dFrame f = Tv3dScene::LocalFrame(g);
    // the rotation about Y that takes the local x axis onto the frame's
    const double t = std::atan2(f.AxisX.Z, f.AxisX.X);
    target.Transformation.AddRotationY(t);
    target.Transformation.AddTranslation(-f.Origin.X, -f.Origin.Y, -f.Origin.Z);
}

} // namespace sy
