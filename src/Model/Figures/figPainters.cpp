/*
 * Turns circles, rectangles and polygons into display objects for the view manager. Each
 * PaintObject casts the figure, decodes its layer code into a level and a view list, and asks the
 * depiction table of that figure type, by depiction name, for the crayons and whether to fill.
 * Grips and selection follow when the figure is painted for itself, that is when owner is the
 * figure; painted for another owner it gives just its shapes. The painters keep no state of their
 * own between calls.
 */
#include "Model/Figures/figPainters.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Figures/figCircles.h"
#include "Model/Figures/figPolygons.h"
#include "Model/Figures/figRectangles.h"
#include "Utils/utlAssert.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{
// A view manager without a canvas counts as not on screen.
bool PaintersOnScreen(const Tv2dViewManager& viewManager)
{
    return viewManager.Canvas && viewManager.Canvas->GetDeviceKind() == dkScreen;
}

// The id tells the grips of one figure apart, and id 0 gets the base crayon, so callers must give
// 0 to the figure's reference point.
void PaintersAddGrip(Tv2dViewManager& viewManager, TObject* owner, int32_t id, double x, double y)
{
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(id, x, y), owner,
                                   id == 0 ? "BASEGRIP_CRAYON" : "GRIP_CRAYON", 100, 3, 1000);
}
} // namespace

// ---------------------------------------------------------------- circle

TfigCirclePainter::TfigCirclePainter() : TfigPainter(figCircles::TfigCircle::StaticClass(), true) {}

void TfigCirclePainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                    TvisPainterList&)
{
    auto* circle = dynamic_cast<figCircles::TfigCircle*>(object);
    SY_ASSERT(circle != nullptr, "PRE: object is TfigCircle");
    TfigCircleDepictions& depictions = TfigCircleDepictions::Instance();
    const std::string& v = circle->DepictionName;
    int32_t level = 0, viewList = 0;
    DecodeLayerCode(circle->LayerCode, level, viewList);
    const TgeoCircle2D& geometry = circle->GetCircle();
    // Outline and fill are two objects because Filled is one switch per circle; they share the
    // geometry and the level.
    auto outline = std::make_unique<Tv2dCircle>(geometry, true);
    outline->Filled = false;
    outline->Level = level;
    viewManager.AddObject(std::move(outline), owner, depictions.GetLineCrayon(v), 0, viewList);
    if (depictions.GetDepictFill(v))
    {
        auto fill = std::make_unique<Tv2dCircle>(geometry, true);
        fill->Filled = true;
        fill->Level = level;
        fill->PickPriority = level;
        depictions.ApplyCrayons(v, *fill);
        // Set after ApplyCrayons, so that this fill crayon is the one that stays.
        fill->SetFillCrayon(depictions.GetFillCrayon(v));
        viewManager.AddObject(std::move(fill), owner, "", 0, viewList);
    }
    // Other devices stop here: the centre point, the grips and the selection are made for the
    // screen.
    if (!PaintersOnScreen(viewManager))
        return;
    auto centre = std::make_unique<Tv2DPoint>(true, geometry.Center.X, geometry.Center.Y);
    centre->Level = level + 1;
    viewManager.AddObject(std::move(centre), owner, "", 0, viewList);
    if (owner != circle)
        return;
    PaintersAddGrip(viewManager, owner, 0, geometry.Center.X, geometry.Center.Y);
    // Grip 1 lies on the circle, one radius along x: with centre (3, 2) and radius 1.5 it is at
    // (4.5, 2).
    PaintersAddGrip(viewManager, owner, 1, geometry.Center.X + geometry.Radius, geometry.Center.Y);
    if (circle->IsSelected())
        viewManager.SelectOwner(circle);
}

// ---------------------------------------------------------------- rectangle

TfigRectanglePainter::TfigRectanglePainter() : TfigPainter(TfigRectangle::StaticClass(), true) {}

void TfigRectanglePainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                       TvisPainterList&)
{
    auto* rectangle = dynamic_cast<TfigRectangle*>(object);
    SY_ASSERT(rectangle != nullptr, "PRE: object is TfigRectangle");
    // An invalid box gives no usable outline, so nothing is drawn, and grips and selection are
    // left out as well.
    if (!rectangle->GetBox().IsValid())
        return;
    TfigRectangleDepictions& depictions = TfigRectangleDepictions::Instance();
    const std::string& v = rectangle->DepictionName;
    int32_t level = 0, viewList = 0;
    DecodeLayerCode(rectangle->LayerCode, level, viewList);
    std::unique_ptr<TgeoPolygon2D> outline = rectangle->GetOutline();
    auto shown = std::make_unique<Tv2dPolyline>(*outline, true, true);
    shown->Level = level;
    viewManager.AddObject(std::move(shown), owner, depictions.GetLineCrayon(v), 3, viewList);
    if (depictions.GetDepictFill(v))
    {
        auto hatch = std::make_unique<Tv2dPolyHatch>(*outline, true);
        hatch->Level = level;
        depictions.ApplyCrayons(v, *hatch);
        viewManager.AddObject(std::move(hatch), owner, "", 0, viewList);
    }
    if (owner != rectangle)
        return;
    // Corners 0 to 2 get a grip each, with the corner index as its id; the fourth corner gets
    // none.
    for (int i = 0; i < 3; ++i)
        PaintersAddGrip(viewManager, owner, i, rectangle->GetCornerX(i), rectangle->GetCornerY(i));
    if (rectangle->IsSelected())
        viewManager.SelectOwner(rectangle);
}

// ---------------------------------------------------------------- polygon

TfigPolygonPainter::TfigPolygonPainter() : TfigPainter(TfigPolygon::StaticClass(), true) {}

void TfigPolygonPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                     TvisPainterList&)
{
    auto* figure = dynamic_cast<TfigPolygon*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TfigPolygon");
    TfigPolygonDepictions& depictions = TfigPolygonDepictions::Instance();
    const std::string& v = figure->DepictionName;
    int32_t level = 0, viewList = 0;
    DecodeLayerCode(figure->LayerCode, level, viewList);
    const TgeoPolygon2D& polygon = figure->GetPolygon();
    auto shown = std::make_unique<Tv2dPolyline>(polygon, figure->Closed, true);
    shown->Level = level + 1;
    viewManager.AddObject(std::move(shown), owner, depictions.GetLineCrayon(v), 3, viewList);
    // An open polyline encloses no area, so it stays unfilled even when its depiction asks for a
    // fill.
    if (figure->Closed && depictions.GetDepictFill(v))
    {
        auto hatch = std::make_unique<Tv2dPolyHatch>(polygon, true);
        hatch->Level = level;
        depictions.ApplyCrayons(v, *hatch);
        viewManager.AddObject(std::move(hatch), owner, "", 0, viewList);
    }
    std::vector<std::pair<int, int>> edges;
    figure->CollectArrowEdges(edges);
    for (const auto& [from, to] : edges)
    {
        const TgeoPoint2D& a = polygon.Vertex(from);
        const TgeoPoint2D& b = polygon.Vertex(to);
        auto arrow = std::make_unique<Tv2dArrow>(false);
        // The arrow is set at the second vertex of the pair, in the direction coming from the
        // first: for (1, 1) and (4, 5) the point is (4, 5) and the direction (3, 4).
        arrow->SetArrow(b.X, b.Y, b.X - a.X, b.Y - a.Y);
        depictions.ApplyArrowDepiction(v, *arrow);
        arrow->Level = level + 2;
        viewManager.AddObject(std::move(arrow), owner, "", 0, viewList);
    }
    if (owner != figure)
        return;
    // The grip id is the vertex index, so vertex 0 carries the base grip. The selection below does
    // not depend on the screen.
    if (PaintersOnScreen(viewManager))
        for (int i = 0; i < polygon.GetCount(); ++i)
            PaintersAddGrip(viewManager, owner, i, polygon.Vertex(i).X, polygon.Vertex(i).Y);
    if (figure->IsSelected())
        viewManager.SelectOwner(figure);
}

} // namespace sy
