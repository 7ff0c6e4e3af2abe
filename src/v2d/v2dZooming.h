#pragma once
// The engine side of two view interactions: panning by shifting a picture
// of the scene rendered once at the press, and zooming to the dense part of
// the drawing's extents.

#include "v2d/Render/v2dDevice.h"

#include <functional>
#include <memory>

namespace sy
{

class Tv2dViewManager;

class Tv2dZoomTool
{
public:
    explicit Tv2dZoomTool(Tv2dViewManager& manager) : Manager(&manager) {}
    virtual ~Tv2dZoomTool() = default;

    bool Active = false;
    Tv2dViewManager* Manager;

    virtual void MouseDown(int32_t, int32_t) { Active = true; }
    virtual void MouseMove(int32_t, int32_t) {}
    virtual void MouseUp(int32_t, int32_t) { Active = false; }
};

// While a drag runs, the window shows Bitmap at DrawPosition (set at every
// move) in its paint event; RequestPaint asks the window for that paint.
class Tv2dPanTool : public Tv2dZoomTool
{
public:
    explicit Tv2dPanTool(Tv2dViewManager& manager);
    ~Tv2dPanTool() override;

    Tv2dDevicePoint LastPoint;
    Tv2dDevicePoint StartPoint;
    Tv2dDevicePoint BitmapOrigin;
    std::unique_ptr<Tv2dDeviceBitmap> Bitmap;
    Tv2dDevicePoint DrawPosition;
    // The screen size the prepared picture reaches beyond the window.
    int32_t ScreenWidth = 1920;
    int32_t ScreenHeight = 1080;
    std::function<void()> RequestPaint;

    void MouseDown(int32_t x, int32_t y) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;
};

class Tv2dZoomer
{
public:
    explicit Tv2dZoomer(Tv2dViewManager& manager) : Manager(&manager) {}
    Tv2dViewManager* Manager;
    void ZoomToExtents();
};

} // namespace sy
