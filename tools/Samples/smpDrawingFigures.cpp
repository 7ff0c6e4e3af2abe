/*
 * Places a fixed set of drawing figures on a floor, from lines, curves and dimensions to filled
 * shapes and an overlay of grouped entities. Each figure goes into the floor's children as soon as
 * it is created and gets its geometry afterwards through a plain pointer. The overlay comes last:
 * it is built in its own coordinates and then shifted into the plan. The numbers of lines, points,
 * layers and overlay entities have to agree with TDrawingFigureFacts.
 */
#include "Samples/smpDrawingFigures.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/figBaseEntities.h"
#include "Model/Figures/figCircles.h"
#include "Model/Figures/figEntities.h"
#include "Model/Figures/figOverlays.h"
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
// The floor receives the figure through release(), which empties the smart pointer, so the plain
// pointer is fetched first. Callers go on filling in the figure but must not delete it.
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
    // in the open corner of the L (8 to 14, 6 to 12), so that the plan
    // keeps its extent; each ends there: a ray or a straight line would run
    // across the sheet, past the drawing of the house
    TmodLine2D* segment = AddTo<TmodLine2D>(floor);
    // At y 11 this is the upper limit of the figures; AddReferences in smpHouse.cpp places its
    // wall copies north of it.
    segment->GetLine().SetCoords(8.5, 11, 12.5, 11);
    segment->StartArrow = TDrawingFigureFacts::ArrowName;
    segment->EndArrow = TDrawingFigureFacts::ArrowName;
    TmodLine2D* pointer = AddTo<TmodLine2D>(floor);
    pointer->GetLine().SetCoords(8.5, 10.5, 9.5, 10);
    pointer->StartArrow = TDrawingFigureFacts::ArrowName;

    AddTo<TmodPoint2D>(floor)->GetPoint().SetXY(13, 11);
    TmodPolyline2D* polyline = AddTo<TmodPolyline2D>(floor);
    // Only the first pair names its type, and the list's element type is deduced from it. Four
    // points make up PolylineVertices.
    for (const auto& [x, y] : {std::pair{8.5, 9.5}, {9.5, 9.5}, {9.5, 8.5}, {9.0, 8.0}})
        polyline->GetPolygon().AddPoint(x, y, 0);
    polyline->EndArrow = TDrawingFigureFacts::ArrowName;
    polyline->ArrowMode = TmodPolyline2D::amEnds;
    AddTo<TmodCircle2D>(floor)->GetCircle().Set(10.5, 9, 0.5);
    AddTo<TmodArc2D>(floor)->GetArc().Set(12, 9, 0.5, 0, M_PI);

    TmodDimLine2D* dimension = AddTo<TmodDimLine2D>(floor);
    dimension->GetLine().SetCoords(8.5, 7, 9.5, 7);
    // The points stand 0.5 above the dimension line and reach past its end at x 9.5. They lie 1.5
    // and 3 apart.
    for (double x : {8.5, 10.0, 13.0})
        dimension->GetPoints().AddPoint(x, 7.5, 0);
    TmodAngleDim2D* angle = AddTo<TmodAngleDim2D>(floor);
    angle->GetArc().Set(10, 8, 1, 0, M_PI / 4);
    angle->Radius = 0.8;
    TmodSplitter2D* splitter = AddTo<TmodSplitter2D>(floor);
    splitter->GetPosition().SetXY(8.5, 6.8);
    splitter->Horizontal = true;

    // the figure objects: a filled circle, a rectangle turned a little and a
    // polygon with its arrows at the corners
    auto* circle = AddTo<figCircles::TfigCircle>(floor);
    circle->GetCircle().Set(13, 8, 0.4);
    auto* rectangle = AddTo<TfigRectangle>(floor);
    rectangle->GetBox().SetCoords(11, 7.6, 12, 8.4);
    // The middle of the box, (11 + 12) / 2 and (7.6 + 8.4) / 2, so the turn leaves the rectangle
    // in its place; a moved box needs a new centre.
    const TgeoPoint2D centre(11.5, 8);
    rectangle->Rotate(&centre, 0.1);
    auto* polygon = AddTo<TfigPolygon>(floor);
    for (const auto& [x, y] : {std::pair{12.6, 6.6}, {13.4, 6.6}, {13.0, 7.4}})
        polygon->GetPolygon().AddPoint(x, y, 0);
    polygon->ArrowsFromDepiction = false;
    polygon->ArrowKind = 3;
    polygon->LayerCode = 8;

    AddDrawingOverlay(floor);
}

void AddDrawingOverlay(TFloor& floor)
{
    // a survey of one metre by 0.8 in its own coordinates, placed at the
    // east end of the open corner: every entity kind on two layers
    auto* overlay = AddTo<TfigOverlay>(floor);
    overlay->Name = TDrawingFigureFacts::OverlayName;
    overlay->OriginText = "Vermessung 2025";
    auto construction = std::make_unique<TfigEntityGroup>();
    construction->Name = "Konstruktion";
    auto point = std::make_unique<TfigPoint>();
    point->Position.SetXY(0, 0);
    construction->Entities.Add(std::move(point));
    auto line = std::make_unique<TfigLine>();
    line->Line.SetCoords(0, 0, 1, 0);
    construction->Entities.Add(std::move(line));
    auto polyline = std::make_unique<TfigPolyline>();
    for (const auto& [x, y] : {std::pair{0.0, 0.2}, {0.4, 0.2}, {0.4, 0.5}})
        polyline->Polygon.AddPoint(x, y, 0);
    polyline->Closed = false;
    construction->Entities.Add(std::move(polyline));
    // Qualified because figCircles has a TfigCircle too, the floor figure used above; this one is
    // an entity for a group.
    auto circle = std::make_unique<figBaseEntities::TfigCircle>();
    circle->Circle.Set(0.7, 0.4, 0.15);
    construction->Entities.Add(std::move(circle));
    auto arc = std::make_unique<TfigArc>();
    arc->Arc.Set(0.7, 0.4, 0.25, 0, M_PI / 2);
    construction->Entities.Add(std::move(arc));
    // Five entities here and two in the labels group add up to OverlayEntities, 7. The moved
    // pointer is empty from here on.
    overlay->GetGroups().Add(std::move(construction));

    auto labels = std::make_unique<TfigEntityGroup>();
    labels->Name = "Beschriftung";
    auto dimension = std::make_unique<TfigDimLine>();
    dimension->DirectionLine.SetCoords(0, -0.1, 1, -0.1);
    dimension->Points.AddPoint(0, 0, 0);
    dimension->Points.AddPoint(1, 0, 0);
    labels->Entities.Add(std::move(dimension));
    auto text = std::make_unique<TfigText>();
    text->Text = "Bestand";
    text->Anchor.SetXY(0.5, 0.7);
    labels->Entities.Add(std::move(text));
    overlay->GetGroups().Add(std::move(labels));

    overlay->UpdateBounds();
    // Shifts x 0 to 1 and y -0.1 to 0.7 to x 12.9 to 13.9 and y 9.5 to 10.3. An entity above y 1.4
    // in the overlay's own coordinates would pass the figures' limit at y 11.
    overlay->MoveBy(12.9, 9.6);
}

} // namespace sy
