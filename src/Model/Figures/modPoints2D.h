#pragma once
// The point figure: a point symbol in the fill crayon of its choice, with its
// painter and its record (the geometry record under its own tag).

#include "Model/Figures/modGeometry2D.h"
#include "Views/visPainters.h"

#include <string>

namespace sy
{

class TgeoPoint2D;
class TvisSingleCrayon;

class TmodPoint2D : public TmodGeometry2D
{
    SY_CLASS(TmodPoint2D, TmodGeometry2D)
public:
    TgeoPoint2D& GetPoint() const;
    TvisSingleCrayon* GetFillCrayon() const;

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Punkt"; }
    void GetDefaultLayer(std::string& text) override { text = "Punkte"; }
    void Initialize() override;
    bool LiesInBox(const TgeoBoundingBox2D& box) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject, TwVisual
    void GetDescription(std::string& text) override { text = "Punkt"; }
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;
};

class TmodPoint2DPainter : public TvisPainter
{
    SY_CLASS(TmodPoint2DPainter, TvisPainter)
public:
    TmodPoint2DPainter() : TvisPainter(TmodPoint2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "modPoint2D" 1.0: the geometry filers under their own tag, so the level
// sits beside "modGeo2D", directly below "modFig2D".
std::unique_ptr<TmodGeometry2DReader> CreatePoint2DReader();
std::unique_ptr<TmodGeometry2DWriter> CreatePoint2DWriter();

} // namespace sy
