#include "Samples/smpDrawingFigures.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Figures/figCircles.h"
#include "Model/Figures/figPolygons.h"
#include "Model/Figures/figRectangles.h"
#include "Model/Figures/modAngleDims2D.h"
#include "Model/Figures/modCircles2D.h"
#include "Model/Figures/modDimLines2D.h"
#include "Model/Figures/modLines2D.h"
#include "Model/Figures/modPoints2D.h"
#include "Model/Figures/modPolylines2D.h"
#include "Model/Figures/modSplitters2D.h"
#include "Model/modFloor.h"

#include <cmath>

namespace sy
{

namespace
{
template <class T> T* AddTo(TFloor& floor)
{
    auto figure = wCreate<T>();
    T* raw = figure.get();
    floor.GetChildren().Add(figure.release());
    return raw;
}
} // namespace

void AddDrawingFigures(TFloor& floor)
{
    // in front of the house, below the dimension chain of its outer walls
    TmodLine2D* segment = AddTo<TmodLine2D>(floor);
    segment->GetLine().SetCoords(0, -2.5, 4, -2.5);
    segment->StartArrow = TDrawingFigureFacts::ArrowName;
    segment->EndArrow = TDrawingFigureFacts::ArrowName;
    TmodLine2D* ray = AddTo<TmodLine2D>(floor);
    ray->GetLine().SetCoords(0, -3, 1, -3.5);
    ray->SetKind(TmodLine2D::lkRay);
    ray->StartArrow = TDrawingFigureFacts::ArrowName;

    AddTo<TmodPoint2D>(floor)->GetPoint().SetXY(5, -2.5);
    TmodPolyline2D* polyline = AddTo<TmodPolyline2D>(floor);
    for (const auto& [x, y] : {std::pair{6.0, -2.0}, {7.0, -2.0}, {7.0, -3.0}, {6.5, -3.5}})
        polyline->GetPolygon().AddPoint(x, y, 0);
    polyline->EndArrow = TDrawingFigureFacts::ArrowName;
    polyline->ArrowMode = TmodPolyline2D::amEnds;
    AddTo<TmodCircle2D>(floor)->GetCircle().Set(9, -2.8, 0.5);
    AddTo<TmodArc2D>(floor)->GetArc().Set(11, -2.8, 0.5, 0, M_PI);

    TmodDimLine2D* dimension = AddTo<TmodDimLine2D>(floor);
    dimension->GetLine().SetCoords(0, -4.5, 1, -4.5);
    for (double x : {0.0, 1.75, 4.0})
        dimension->GetPoints().AddPoint(x, -4, 0);
    TmodAngleDim2D* angle = AddTo<TmodAngleDim2D>(floor);
    angle->GetArc().Set(6, -5, 1, 0, M_PI / 4);
    angle->Radius = 0.8;
    TmodSplitter2D* splitter = AddTo<TmodSplitter2D>(floor);
    splitter->GetPosition().SetXY(0, -6);
    splitter->Horizontal = true;

    // the figure objects: a filled circle, a rectangle turned a little and a
    // polygon with its arrows at the corners
    auto* circle = AddTo<figCircles::TfigCircle>(floor);
    circle->GetCircle().Set(13, -2.8, 0.4);
    auto* rectangle = AddTo<TfigRectangle>(floor);
    rectangle->GetBox().SetCoords(14, -3.2, 15, -2.4);
    const TgeoPoint2D centre(14.5, -2.8);
    rectangle->Rotate(&centre, 0.1);
    auto* polygon = AddTo<TfigPolygon>(floor);
    for (const auto& [x, y] : {std::pair{16.0, -3.2}, {17.0, -3.2}, {16.5, -2.4}})
        polygon->GetPolygon().AddPoint(x, y, 0);
    polygon->ArrowsFromDepiction = false;
    polygon->ArrowKind = 3;
    polygon->LayerCode = 8;
}

} // namespace sy
