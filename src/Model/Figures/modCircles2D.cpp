/*
 * Makes circles and arcs usable as figures. The shape lives in the inherited Geometry, which
 * Initialize creates and GetCircle or GetArc hand out in its real type, so Initialize must run
 * before the shape is used. Drawing has two paths: the painters put a figure into its own layer
 * and add grips, while PaintFigure, which a holding block calls, adds the bare shape to the layer
 * already set. Spatial entries are filed under the top figure, not under the circle or arc itself.
 */
#include "Model/Figures/modCircles2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/visCrayonChoices.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr double kCircles2DOneDegree = 0.017453292519943295;

std::unique_ptr<TvisSingleCrayon> LineCrayonOf(TmodFigure2D* figure)
{
    // The crayon refers to the figure that owns it, and reports a change by calling CrayonChanged
    // on it.
    return std::make_unique<TvisSingleCrayon>(figure, ckLine,
                                              [](TObject* owner)
                                              {
                                                  if (auto* f = dynamic_cast<TmodFigure2D*>(owner))
                                                      f->CrayonChanged();
                                              });
}

std::string HandleOf(const TvisCrayon* crayon)
{
    // A null crayon and one of another kind both give an empty name.
    auto* single = dynamic_cast<const TvisSingleCrayon*>(crayon);
    return single ? single->GetHandleName() : std::string();
}

std::unique_ptr<Tv2dArc> DisplayArc(const TgeoArc2D& arc)
{
    auto shown = std::make_unique<Tv2dArc>(true);
    shown->Arc.AssignArc(arc);
    return shown;
}

void Circles2DAddGrip(Tv2dViewManager& viewManager, TObject* owner, int32_t id, double x, double y)
{
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(id, x, y), owner, "GRIP_CRAYON", -1, -1, 1000);
}

// The painters add the figure in its layer, which is cleared also when
// adding fails.
template <class F>
void InLayer(Tv2dViewManager& viewManager, TvisPainterList& list, const std::string& layer, F&& add)
{
    viewManager.SetCurrentLayer(list.QualifyLayerName(layer));
    try
    {
        add();
    }
    catch (...)
    {
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ClearCurrentLayer();
}
} // namespace

// ---------------------------------------------------------------- circle

void TmodCircle2D::Initialize()
{
    TmodGeometry2D::Initialize();
    SetCrayon(LineCrayonOf(this));
    // A circle of radius 0 at the origin holds the place until real values are set, so that
    // GetCircle finds its type from the start.
    Geometry = std::make_unique<TgeoCircle2D>(0, 0, 0);
}

TgeoCircle2D& TmodCircle2D::GetCircle() const
{
    // Geometry may only ever be replaced by another circle; a different shape fails here at the
    // next access.
    auto* circle = dynamic_cast<TgeoCircle2D*>(Geometry.get());
    SY_ASSERT(circle != nullptr, "INV: a circle figure holds a circle");
    return *circle;
}

TvisSingleCrayon* TmodCircle2D::GetLineCrayon() const
{
    return dynamic_cast<TvisSingleCrayon*>(GetCrayon());
}

bool TmodCircle2D::LiesInBox(const TgeoBoundingBox2D& box)
{
    const TgeoCircle2D& c = GetCircle();
    // Two opposite corners of the square around the circle suffice, as the box is parallel to the
    // axes: centre (5, 5) and radius 2 test (3, 3) and (7, 7). The tolerance lets a circle that
    // touches the edge count as inside in spite of rounding.
    return box.ContainsXY(c.Center.X - c.Radius, c.Center.Y - c.Radius, 1e-6) &&
           box.ContainsXY(c.Center.X + c.Radius, c.Center.Y + c.Radius, 1e-6);
}

void TmodCircle2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    auto shown = std::make_unique<Tv2dCircle>(GetCircle(), true);
    shown->Filled = false;
    // The owner may be a block that holds this circle, so Subject records which figure the shape
    // stands for.
    shown->Subject = this;
    viewManager.AddObject(std::move(shown), owner, HandleOf(GetCrayon()), 3, -1);
}

void TmodCircle2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    // Asked for any other owner the circle adds nothing, which keeps it from being entered by a
    // container it does not belong to.
    if (owner == GetOwner())
        AddSpatialCircle(location, GetTopFigure(), GetCircle());
}

void TmodCircle2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                      TvisPainterList& list)
{
    auto* figure = dynamic_cast<TmodCircle2D*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TmodCircle2D (Model\\modCircles2D)");
    const TgeoCircle2D& circle = figure->GetCircle();
    auto shown = std::make_unique<Tv2dCircle>(circle, true);
    shown->Filled = false;
    InLayer(viewManager, list, figure->Layer,
            [&] { viewManager.AddObject(std::move(shown), owner, HandleOf(figure->GetCrayon()), 3, -1); });
    // both grips only pick and snap: no controller drags them
    Circles2DAddGrip(viewManager, owner, 0, circle.Center.X, circle.Center.Y);
    // The second grip sits on the rightmost point of the circle: centre (5, 5) and radius 2 put it
    // at (7, 5).
    Circles2DAddGrip(viewManager, owner, 0, circle.Center.X + circle.Radius, circle.Center.Y);
}

// ---------------------------------------------------------------- arc

void TmodArc2D::Initialize()
{
    TmodGeometry2D::Initialize();
    SetCrayon(LineCrayonOf(this));
    Geometry = std::make_unique<TgeoArc2D>();
}

TgeoArc2D& TmodArc2D::GetArc() const
{
    auto* arc = dynamic_cast<TgeoArc2D*>(Geometry.get());
    SY_ASSERT(arc != nullptr, "INV: an arc figure holds an arc");
    return *arc;
}

TvisSingleCrayon* TmodArc2D::GetLineCrayon() const
{
    return dynamic_cast<TvisSingleCrayon*>(GetCrayon());
}

bool TmodArc2D::LiesInBox(const TgeoBoundingBox2D& box)
{
    return box.ContainsArc(GetArc());
}

void TmodArc2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    auto shown = DisplayArc(GetArc());
    shown->Subject = this;
    viewManager.AddObject(std::move(shown), owner, HandleOf(GetCrayon()), 3, -1);
}

void TmodArc2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    if (owner != GetOwner())
        return;
    const TgeoArc2D& arc = GetArc();
    // angles and radius come from files: only a finite arc is cut into chords
    if (!std::isfinite(arc.GetStartAngle()) || !std::isfinite(arc.GetEndAngle()) ||
        !std::isfinite(arc.GetRadius()) || !std::isfinite(arc.GetCenterX()) ||
        !std::isfinite(arc.GetCenterY()))
        return;
    // Steps of one degree cut a quarter arc into about 90 chords. At a radius of 10 they stray
    // from the arc by no more than about 0.0004.
    std::unique_ptr<TgeoEdgeList2D> edges = arc.ToEdgeList(false, kCircles2DOneDegree);
    if (!edges)
        return;
    TwVisual* entry = GetTopFigure();
    for (int i = 0; i < edges->GetCount(); ++i)
        AddSpatialLine(location, entry, *edges->GetEdge(i));
}

void TmodArc2D::GeometryRead()
{
    // The angles are reduced on the stored arc itself, so painting and spatial entries work with
    // the reduced values.
    ReduceArcAngles(GetArc());
}

void ReduceArcAngles(TgeoArc2D& arc)
{
    const double start = arc.GetStartAngle(), end = arc.GetEndAngle();
    // An infinite angle has no remainder and would turn into NaN, so such an arc is left exactly
    // as it was read.
    if (!std::isfinite(start) || !std::isfinite(end))
        return;
    constexpr double turn = 2 * 3.14159265358979323846;
    // fmod keeps the sign, so the results lie strictly between minus one turn and one turn: 7.0
    // becomes about 0.717 and -7.0 about -0.717. Centre and radius are passed through unchanged.
    arc.Set(arc.GetCenterX(), arc.GetCenterY(), arc.GetRadius(), std::fmod(start, turn),
            std::fmod(end, turn));
}

void TmodArc2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                   TvisPainterList& list)
{
    auto* figure = dynamic_cast<TmodArc2D*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TmodArc2D (Model\\modCircles2D)");
    const TgeoArc2D& arc = figure->GetArc();
    auto shown = DisplayArc(arc);
    InLayer(viewManager, list, figure->Layer,
            [&] { viewManager.AddObject(std::move(shown), owner, HandleOf(figure->GetCrayon()), 3, -1); });
    // The grips are added after InLayer has cleared the layer, so they do not belong to the
    // figure's layer. Their ids tell centre, start and end apart, whereas the circle gives both of
    // its grips the id 0.
    Circles2DAddGrip(viewManager, owner, 0, arc.GetCenterX(), arc.GetCenterY());
    const TgeoPoint2D& start = arc.GetStartPoint();
    Circles2DAddGrip(viewManager, owner, 1, start.X, start.Y);
    const TgeoPoint2D& end = arc.GetEndPoint();
    Circles2DAddGrip(viewManager, owner, 2, end.X, end.Y);
}

} // namespace sy
