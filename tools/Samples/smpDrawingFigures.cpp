#include "Samples/smpDrawingFigures.h"

#include "Geometry2D/geoLine2D.h"
#include "Model/Figures/modLines2D.h"
#include "Model/modFloor.h"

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
}

} // namespace sy
