#pragma once
// Zoom settings and the mouse-wheel zoom of the viewer windows. The drawing
// engine's canvas and view manager are reached through IsyZoomView, which
// the 2D view implements once it exists.

#include "Options/optClusters.h"

namespace sy
{

// Option cluster "Tools.ZoomTools".
class TZoomToolSettings : public ToptSYCluster
{
    SY_CLASS(TZoomToolSettings, ToptSYCluster)

public:
    explicit TZoomToolSettings(TAccessControl* control = nullptr);
    ~TZoomToolSettings() override;
    static TZoomToolSettings& Instance();

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    double GetMouseWheelZoomFactor() const { return GetDouble("MouseWheelZoomFactor"); }
    bool GetUseFocusZoom() const { return GetBoolean("UseFocusZoom"); }
    bool GetPanOnShift() const { return GetBoolean("PanOnShift"); }
};

// Start code: the caption "Zoomwerkzeuge" and the cluster.
void RegisterZoomToolSettings();

struct TZoomPoint
{
    double X = 0;
    double Y = 0;
};

struct TZoomRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// What the zoom needs of a view: its canvas (transform, view history) and
// its view manager (invalidate, redraw, extents).
class IsyZoomView
{
public:
    virtual ~IsyZoomView() = default;
    virtual void SaveView() = 0;
    virtual void ArmViewHistory() = 0;
    virtual TZoomPoint DeviceToWorld(double x, double y) const = 0;
    // +1 or -1 per axis: the world direction of growing device coordinates.
    virtual void GetAxisDirections(int& x, int& y) const = 0;
    virtual double GetScale() const = 0;
    virtual void SetScale(double scale) = 0;
    // Shifts the transform: afterwards every device point maps to the world
    // point (dx * x direction, dy * y direction) less than before.
    virtual void Translate(double dx, double dy) = 0;
    virtual void InvalidateAndRedraw() = 0;
    // ZoomAll: within an update of the view manager, the node's tool display
    // refreshed, the viewport set, zoomed to the extents and redrawn.
    virtual void ZoomToExtents(const TZoomRect& viewport) = 0;
};

// The wheel zoom. Nothing (false: the message stays unhandled) when the
// cursor lies outside the paint box. A forward turn zooms in by the factor
// (0 reads as 1.2); the world point under the cursor stays there.
bool MouseWheelZoom(IsyZoomView& view, const TZoomRect& paintBox, int cursorX, int cursorY, int wheelDelta,
                    double factor);

} // namespace sy
