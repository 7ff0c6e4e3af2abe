/*
 * Maps world coordinates to the device as (sign * value + offset) * scale and changes offset and
 * scale to pan and zoom. Offsets are world units added before scaling, so pixel distances are
 * divided by the scale first. Both fitting calls share one ratio calculation and keep the scale
 * when the ratio is unusable. The stack owns its transforms, newest in slot 0, and shifts the
 * others at each push and pop.
 */
#include "v2d/Render/v2dTransform.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPoint2D.h"

#include <cmath>
#include <cstdlib>

namespace sy
{

Tv2dWorldBox Tv2dWorldBox::Of(const TgeoBoundingBox2D& box)
{
    return {box.MinX, box.MinY, box.MaxX, box.MaxY};
}

void Tv2dTransform::SetScale(double value)
{
    // Infinity falls back to 1.0 too, because panning and the inverse mapping divide by the scale.
    Scale = value > 0 && std::isfinite(value) ? value : 1.0;
}

void Tv2dTransform::Reset()
{
    OffsetX = 0;
    OffsetY = 0;
    Scale = 1.0;
}

void Tv2dTransform::SetAxisDirections(int xDir, int yDir)
{
    XSign = xDir < 0 ? -1.0 : 1.0;
    // Device y grows downwards, so world y pointing up needs the factor -1.
    YSign = yDir < 0 ? 1.0 : -1.0;
}

void Tv2dTransform::GetAxisDirections(int& xDir, int& yDir) const
{
    xDir = XSign < 0 ? -1 : 1;
    yDir = YSign > 0 ? -1 : 1;
}

void Tv2dTransform::WorldPointToDevice(const TgeoPoint2D& p, Tv2dDevicePoint& d) const
{
    WorldToDevice(p.X, p.Y, d.X, d.Y);
}

void Tv2dTransform::DeviceToWorld(double px, double py, double& x, double& y) const
{
    x = (px / Scale - OffsetX) * XSign;
    y = (py / Scale - OffsetY) * YSign;
}

void Tv2dTransform::Translate(double dx, double dy)
{
    OffsetX += dx;
    OffsetY += dy;
}

void Tv2dTransform::Pan(double dx, double dy)
{
    OffsetX += dx / Scale;
    OffsetY += dy / Scale;
}

void Tv2dTransform::CenterOn(int32_t px, int32_t py)
{
    // The 64-bit sums cannot overflow. With edges 0 and 800, px = 300 pans by +100.
    const int64_t cx = (int64_t(Viewport.Left) + Viewport.Right) / 2;
    const int64_t cy = (int64_t(Viewport.Top) + Viewport.Bottom) / 2;
    Pan(double(cx - px), double(cy - py));
}

double Tv2dTransform::FitScale(const Tv2dWorldBox& box, const Tv2dDeviceRect& margins) const
{
    const int64_t availableWidth = std::llabs(int64_t(Viewport.Right) - Viewport.Left) -
                                   std::llabs(int64_t(margins.Left) + margins.Right);
    const int64_t availableHeight = std::llabs(int64_t(Viewport.Bottom) - Viewport.Top) -
                                    std::llabs(int64_t(margins.Top) + margins.Bottom);
    const double dx = std::fabs(box.X2 - box.X1);
    const double dy = std::fabs(box.Y2 - box.Y1);
    // The smaller ratio wins so that both sides fit: 100 x 50 units in 800 x 600 pixels give 8 and
    // 12, hence 8. An axis without extent counts as 1.0.
    const double fx = dx > 0 ? double(availableWidth) / dx : 1.0;
    const double fy = dy > 0 ? double(availableHeight) / dy : 1.0;
    return fx >= fy ? fy : fx;
}

void Tv2dTransform::ZoomToBox(const Tv2dWorldBox& box, const Tv2dDeviceRect& margins)
{
    const double fit = FitScale(box, margins);
    if (!(fit > 0) || !std::isfinite(fit))
        return;
    // The edge with the smallest device coordinate goes to 0: with YSign -1 and y from 10 to 60,
    // the offset is 60.
    OffsetX = XSign > 0 ? -std::min(box.X1, box.X2) : std::max(box.X1, box.X2);
    OffsetY = YSign > 0 ? -std::min(box.Y1, box.Y2) : std::max(box.Y1, box.Y2);
    Scale = fit;
    // Margins are pixels, so this division needs the new scale.
    OffsetY += (YSign > 0 ? margins.Top : margins.Bottom) / Scale;
    OffsetX += (XSign > 0 ? margins.Left : margins.Right) / Scale;
}

void Tv2dTransform::ZoomToDeviceRect(const Tv2dDeviceRect& rect)
{
    const double fit =
        FitScale({double(rect.Left), double(rect.Top), double(rect.Right), double(rect.Bottom)},
                 Tv2dDeviceRect{0, 0, 0, 0});
    // The band was given at the old scale, so the offsets must move before it changes. A 200 x 150
    // band in an 800 x 600 viewport then multiplies the scale by 4.
    OffsetX -= rect.Left / Scale;
    OffsetY -= rect.Top / Scale;
    if (fit > 0 && std::isfinite(fit) && std::isfinite(Scale * fit) && Scale * fit > 0)
        Scale = Scale * fit;
}

void Tv2dTransform::ZoomOutStep()
{
    const double w = std::fabs(double(Viewport.Right) - Viewport.Left) / Scale;
    const double h = std::fabs(double(Viewport.Bottom) - Viewport.Top) / Scale;
    // At scale 1 a 1005-pixel width moves the offset by (1005 - 1000) / 2 = 2.5.
    OffsetX += (w - w / ZoomStep) / 2;
    OffsetY += (h - h / ZoomStep) / 2;
    Scale = Scale / ZoomStep;
}

void Tv2dTransform::ZoomInStep()
{
    const double w = std::fabs(double(Viewport.Right) - Viewport.Left) / Scale;
    const double h = std::fabs(double(Viewport.Bottom) - Viewport.Top) / Scale;
    OffsetX -= (w * ZoomStep - w) / 2;
    OffsetY -= (h * ZoomStep - h) / 2;
    Scale = Scale * ZoomStep;
}

void Tv2dTransformStack::Push(const Tv2dTransform* transform)
{
    if (transform)
        PushOwned(transform->Clone());
}

void Tv2dTransformStack::PushOwned(std::unique_ptr<Tv2dTransform> transform)
{
    if (!transform)
        return;
    // Runs from the far end so that no view is overwritten before it has moved; the oldest of a
    // full stack is destroyed.
    for (int i = Capacity - 1; i > 0; --i)
        fItems[size_t(i)] = std::move(fItems[size_t(i - 1)]);
    fItems[0] = std::move(transform);
    fCount = std::min(fCount + 1, Capacity);
}

std::unique_ptr<Tv2dTransform> Tv2dTransformStack::Pop()
{
    std::unique_ptr<Tv2dTransform> top = std::move(fItems[0]);
    for (int i = 0; i < Capacity - 1; ++i)
        fItems[size_t(i)] = std::move(fItems[size_t(i + 1)]);
    fItems[Capacity - 1].reset();
    // Popping an empty stack only shifts nulls, so the count must stop at 0.
    fCount = std::max(fCount - 1, 0);
    return top;
}

void Tv2dTransformStack::Clear()
{
    for (auto& item : fItems)
        item.reset();
    fCount = 0;
}

void Tv2dTransformStack::Assign(const Tv2dTransformStack& source)
{
    // Clearing would empty the source in a self-assignment.
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.fCount; ++i)
        if (source.fItems[size_t(i)])
            fItems[size_t(i)] = source.fItems[size_t(i)]->Clone();
    fCount = source.fCount;
}

void Tv2dTransformStack::SetViewport(const Tv2dDeviceRect& rect)
{
    for (auto& item : fItems)
        if (item)
            item->SetViewport(rect);
}

void Tv2dTransformStack::SetAxisDirections(int xDir, int yDir)
{
    for (auto& item : fItems)
        if (item)
            item->SetAxisDirections(xDir, yDir);
}

} // namespace sy
