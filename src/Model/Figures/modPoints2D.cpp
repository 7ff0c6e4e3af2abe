/*
 * Implements a figure made of a single point, drawn as a symbol in its fill crayon. Painting, box
 * test and spatial entry all read the position through GetPoint, which relies on Initialize having
 * created the geometry. The record needs no fields of its own, so the general geometry filers
 * serve it under a separate name.
 */
#include "Model/Figures/modPoints2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/visCrayonChoices.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

void TmodPoint2D::Initialize()
{
    TmodGeometry2D::Initialize();
    SetCrayon(std::make_unique<TvisSingleCrayon>(this, ckFill,
                                                 [](TObject* owner)
                                                 {
                                                     if (auto* point = dynamic_cast<TmodPoint2D*>(owner))
                                                         point->CrayonChanged();
                                                 }));
    // Starts at the origin, so GetPoint has a point to return before a position is read or set.
    Geometry = std::make_unique<TgeoPoint2D>(0, 0);
}

TgeoPoint2D& TmodPoint2D::GetPoint() const
{
    auto* point = dynamic_cast<TgeoPoint2D*>(Geometry.get());
    SY_ASSERT(point != nullptr, "INV: a point figure holds a point");
    return *point;
}

TvisSingleCrayon* TmodPoint2D::GetFillCrayon() const
{
    return dynamic_cast<TvisSingleCrayon*>(GetCrayon());
}

// The tolerance of 1e-6 keeps a point on the border of the box inside despite rounding.
bool TmodPoint2D::LiesInBox(const TgeoBoundingBox2D& box)
{
    return box.ContainsPoint(GetPoint(), 1e-6);
}

void TmodPoint2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    const TgeoPoint2D& p = GetPoint();
    auto symbol = std::make_unique<Tv2DPoint>(true, p.X, p.Y);
    // Ties the symbol to this figure, whatever owner it is added under.
    symbol->Subject = this;
    const TvisSingleCrayon* crayon = GetFillCrayon();
    viewManager.AddObject(std::move(symbol), owner, crayon ? crayon->GetHandleName() : std::string(), 3, -1);
}

// Adds nothing when asked on behalf of another owner. The entry names the top figure, so a search
// leads to the whole.
void TmodPoint2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    if (owner == GetOwner())
        AddSpatialPoint(location, GetTopFigure(), GetPoint());
}

void TmodPoint2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                     TvisPainterList& list)
{
    auto* point = dynamic_cast<TmodPoint2D*>(object);
    SY_ASSERT(point != nullptr, "PRE: object is TmodPoint2D (Model\\modPoints2D)");
    viewManager.SetCurrentLayer(list.QualifyLayerName(point->Layer));
    try
    {
        const TgeoPoint2D& p = point->GetPoint();
        const TvisSingleCrayon* crayon = point->GetFillCrayon();
        viewManager.AddObject(std::make_unique<Tv2DPoint>(true, p.X, p.Y), owner,
                              crayon ? crayon->GetHandleName() : std::string(), 3, -1);
    }
    catch (...)
    {
        // The layer is state of the view manager; left set, it would pass to whatever is drawn
        // next.
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ClearCurrentLayer();
}

std::unique_ptr<TmodGeometry2DReader> CreatePoint2DReader()
{
    return std::make_unique<TmodGeometry2DReader>(TmodPoint2D::StaticClass(), "modPoint2D", 1, 0);
}

// Name and version have to match those in CreatePoint2DReader.
std::unique_ptr<TmodGeometry2DWriter> CreatePoint2DWriter()
{
    return std::make_unique<TmodGeometry2DWriter>(TmodPoint2D::StaticClass(), "modPoint2D", 1, 0);
}

} // namespace sy
