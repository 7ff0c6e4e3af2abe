#pragma once
// The painters of the figure objects: the circle with its centre point and
// grips, the rectangle with its corner grips, the polygon with its fill and
// direction arrows. Each draws at the level and into the view list of the
// figure's layer code, in its variant's crayons.

#include "Model/Figures/figObjects.h"

namespace sy
{

class TfigCirclePainter : public TfigPainter
{
    SY_CLASS(TfigCirclePainter, TfigPainter)
public:
    TfigCirclePainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

class TfigRectanglePainter : public TfigPainter
{
    SY_CLASS(TfigRectanglePainter, TfigPainter)
public:
    TfigRectanglePainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

class TfigPolygonPainter : public TfigPainter
{
    SY_CLASS(TfigPolygonPainter, TfigPainter)
public:
    TfigPolygonPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

} // namespace sy
