/*
 * A press renders one picture with room around it. Moves shift that picture and pan the canvas in
 * step, and the release drops it and invalidates the view. Zooming to extents instead reduces the
 * view's boxes to one with a quad tree and fits the view to it.
 */
#include "v2d/v2dZooming.h"

#include "v2d/v2dViewManager.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoDistributionQuadTrees.h"

namespace sy
{

Tv2dPanTool::Tv2dPanTool(Tv2dViewManager& manager) : Tv2dZoomTool(manager) {}

Tv2dPanTool::~Tv2dPanTool() = default;

void Tv2dPanTool::MouseDown(int32_t x, int32_t y)
{
    Active = true;
    Tv2dCanvas& canvas = *Manager->Canvas;
    canvas.SaveView();
    LastPoint = StartPoint = {x, y};
    int32_t left = 0, top = 0;
    Bitmap = Manager->RenderRect({-ScreenWidth, -ScreenHeight, x + ScreenWidth, y + ScreenHeight}, left, top,
                                 false, true);
    BitmapOrigin = {left, top};
    DrawPosition = BitmapOrigin;
}

void Tv2dPanTool::MouseMove(int32_t x, int32_t y)
{
    if (!Active || !Bitmap)
        return;
    Manager->Canvas->Pan(double(x - LastPoint.X), double(y - LastPoint.Y));
    LastPoint = {x, y};
    // Measured from the press, not from the last move: with an origin of -1920, a press at x 400
    // and a move to 430 give -1890.
    DrawPosition = {x + BitmapOrigin.X - StartPoint.X, y + BitmapOrigin.Y - StartPoint.Y};
    if (RequestPaint)
        RequestPaint();
}

void Tv2dPanTool::MouseUp(int32_t, int32_t)
{
    if (!Active)
        return;
    Manager->Canvas->ArmViewHistory();
    Bitmap.reset();
    Manager->Invalidate(false);
    Active = false;
}

void Tv2dZoomer::ZoomToExtents()
{
    Tv2dCanvas& canvas = *Manager->Canvas;
    auto boxes = Manager->GetBoundsList(&canvas);
    TgeoBoundingBox2D all;
    for (int i = 0; boxes && i < boxes->GetCount(); ++i)
        all.IncludeBox(*boxes->GetBox(i));
    // Stays null without a list of boxes, and the manager's ZoomToExtents then gets no box.
    std::unique_ptr<TgeoBoundingBox2D> dense;
    if (boxes)
    {
        TgeoDistributionQuadTree tree;
        dense = tree.Build(*boxes, all, 0.005);
    }
    Manager->ZoomToExtents(canvas.GetViewport(), dense.get());
    Manager->Redraw(nullptr, 2, false);
}

} // namespace sy
