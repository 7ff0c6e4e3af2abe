#pragma once
// The drawing surface of the 2D engine: one device canvas plus the view
// (transform, history of earlier views, margins, extents), the background
// and outline colours, and the renders. Display objects draw only through
// it; crayons set its pen, brush and font.

#include "v2d/Render/v2dDevice.h"
#include "v2d/Render/v2dRenders.h"
#include "v2d/Render/v2dTransform.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

class TgeoBoundingBox2D;
class TgeoLine2D;
class TgeoCircle2D;
class TgeoArc2D;
class TgeoPolygon2D;

// Companion of a drag zoom: vertical movement zooms by 1.005 steps per pixel
// relative to the view at the start of the drag.
class Tv2dPanZoomer
{
public:
    Tv2dPanZoomer(Tv2dDevicePoint start, const Tv2dTransform& transform);
    std::unique_ptr<Tv2dTransform> StartTransform;
    Tv2dDevicePoint StartPoint;
    int32_t LastY;
    void Update(Tv2dDevicePoint point, Tv2dTransform& transform);
};

class Tv2dCanvas
{
public:
    static constexpr size_t MaxTextLength = 255;

    // The device canvas is not owned.
    Tv2dCanvas(Tv2dDeviceCanvas& canvas, int32_t deviceKind);
    ~Tv2dCanvas();
    Tv2dCanvas(const Tv2dCanvas&) = delete;
    Tv2dCanvas& operator=(const Tv2dCanvas&) = delete;

    int32_t OutlineDepth = 0;
    TColorRef SavedPenColor = 0;
    TColorRef OutlineColor = 0;
    int32_t CharSet = 1;

    Tv2dDeviceCanvas& Device() const noexcept { return *fCanvas; }
    int32_t GetDeviceKind() const noexcept { return fDeviceKind; }
    bool IsPrinting() const noexcept { return fDeviceKind == dkPrinter || fDeviceKind == dkPreview; }
    Tv2dTransform& GetTransform() noexcept { return *fTransform; }
    const Tv2dTransform& GetTransform() const noexcept { return *fTransform; }
    Tv2dTransformStack& GetHistory() noexcept { return fHistory; }
    Tv2dLineRender& GetLineRender() noexcept { return fLineRender; }
    Tv2dCircleRender& GetCircleRender() noexcept { return fCircleRender; }
    Tv2dTextRender& GetTextRender() noexcept { return fTextRender; }
    Tv2dHatchRender& GetHatchRender() noexcept { return fHatchRender; }
    Tv2dPanZoomer* GetPanZoomer() const noexcept { return fPanZoomer.get(); }
    bool IsHistoryArmed() const noexcept { return fHistoryArmed; }
    const std::array<int32_t, 4>& GetMargins() const noexcept { return fMargins; }
    const Tv2dWorldBox& GetExtents() const noexcept { return fExtents; }

    // Settings
    void SetMargin(int index, int32_t pixels);
    void SetExtents(const TgeoBoundingBox2D& box);
    void SetBackgroundColor(TColorRef color);
    TColorRef GetBackgroundColor() const noexcept { return fBackgroundColor; }
    void SetOutlineColor(TColorRef color);
    void SetViewport(const Tv2dDeviceRect& rect);
    const Tv2dDeviceRect& GetViewport() const noexcept { return fTransform->Viewport; }
    void SetAxisDirections(int xDir, int yDir);
    void GetAxisDirections(int& xDir, int& yDir) const { fTransform->GetAxisDirections(xDir, yDir); }
    void SetTransform(const Tv2dTransform& transform);
    void ResetTransform() { fTransform->Reset(); }
    void SetScale(double scale) { fTransform->SetScale(scale); }
    double GetScale() const noexcept { return fTransform->Scale; }

    // Coordinates
    void WorldToDevice(double x, double y, int32_t& px, int32_t& py) const
    {
        fTransform->WorldToDevice(x, y, px, py);
    }
    Tv2dDevicePoint WorldToDevicePoint(double x, double y) const
    {
        return fTransform->WorldToDevicePoint(x, y);
    }
    void DeviceToWorld(double px, double py, double& x, double& y) const
    {
        fTransform->DeviceToWorld(px, py, x, y);
    }
    int32_t WorldToDeviceLength(double d) const { return fTransform->WorldToDeviceLength(d); }
    double DeviceToWorldLength(double n) const { return fTransform->DeviceToWorldLength(n); }
    void GetVisibleRange(double& minX, double& minY, double& maxX, double& maxY) const;
    std::unique_ptr<TgeoBoundingBox2D> GetVisibleBox() const;
    bool IntersectsViewport(const Tv2dDeviceRect& rect) const;
    // The part of the viewport a partial redraw draws (device coordinates
    // like the viewport's): objects outside it are skipped, while device
    // coordinates and the clipping of endless lines stay those of the whole
    // viewport, so that what is drawn lands on the same pixels.
    void SetDrawArea(const Tv2dDeviceRect& rect)
    {
        fDrawArea = rect;
        fHasDrawArea = true;
    }
    void ClearDrawArea() noexcept { fHasDrawArea = false; }
    // The world box of the draw area, or of the viewport without one.
    std::unique_ptr<TgeoBoundingBox2D> GetDrawBox() const;

    // View changes and history
    void SaveView();
    void ArmViewHistory() { fHistoryArmed = true; }
    void PreviousView();
    void ClearViewHistory() { fHistory.Clear(); }
    void SaveViewHistory(Tv2dTransformStack& stack) const;
    void RestoreViewHistory(const Tv2dTransformStack& stack);
    void ZoomToExtents();
    void ZoomToDeviceRect(const Tv2dDeviceRect& rect);
    void ZoomIn(double factor);
    void ZoomOut(double factor);
    void CenterOn(int32_t px, int32_t py);
    void Pan(double dx, double dy) { fTransform->Pan(dx, dy); }
    void BeginPanZoom(int32_t px, int32_t py);
    void PanZoomTo(int32_t px, int32_t py);
    void EndPanZoom();

    // Drawing
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void DrawLineXY(double x1, double y1, double x2, double y2);
    void DrawLine(const TgeoLine2D& line);
    void DrawCircle(const TgeoCircle2D& circle);
    void DrawArc(const TgeoArc2D& arc);
    void DrawRectangle(double x1, double y1, double x2, double y2);
    void FillPolygon(const TgeoPolygon2D& polygon);
    void DrawPolygonEdges(const TgeoPolygon2D& polygon, bool closed);
    void DrawPolygon(const TgeoPolygon2D& polygon, bool withOutline);
    void DrawHorizontalBar(double x, double y, double length);
    void DrawVerticalBar(double x, double y, double length);
    void FillBackground();
    void DrawAxisSymbol(double x, double y, double angle);
    void AddAxisSymbolBounds(TgeoBoundingBox2D& box, double x, double y) const;
    void DrawZoomIndicator(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void BeginOutline();
    void EndOutline();
    bool IsOutlineActive() const noexcept { return OutlineDepth > 0; }

    // Pen, brush and font of the device (shortcuts for crayons)
    const Tv2dDevicePen& GetPen() const { return fCanvas->GetPen(); }
    void SetPen(const Tv2dDevicePen& pen) { fCanvas->SetPen(pen); }
    void SetPenColor(TColorRef color);
    void SetPenWidth(int32_t width);
    void SetPenStyle(uint8_t style);
    const Tv2dDeviceBrush& GetBrush() const { return fCanvas->GetBrush(); }
    void SetBrush(const Tv2dDeviceBrush& brush) { fCanvas->SetBrush(brush); }
    void SetBrushColor(TColorRef color);
    const Tv2dDeviceFont& GetFont() const { return fCanvas->GetFont(); }
    void SetFont(const Tv2dDeviceFont& font) { fCanvas->SetFont(font); }

    // Texts (at most 255 code points are measured and drawn)
    Tv2dDeviceFont SelectFont(double height, double angle);
    void RestoreFont(const Tv2dDeviceFont& previous);
    int32_t TextHeightPixels(double height) const;
    Tv2dDeviceSize TextExtent(std::string_view text, double height, double angle);
    void GetAscentDescent(double height, double angle, int32_t& ascent, int32_t& descent);
    void TextOut(std::string_view text, uint32_t alignment, double x, double y, double height, double angle);
    void LayoutText(std::string_view text, int horizontal, double x, double y, int vertical, double height,
                    double angle);
    // As LayoutText, in the given font; the canvas's font stays.
    void LayoutTextIn(const Tv2dDeviceFont& font, std::string_view text, int horizontal, double x, double y,
                      int vertical, double height, double angle);
    void DrawLaidOutText()
    {
        fTextRender.Transform = fTransform.get(); // the view may have changed since the layout
        fTextRender.Draw();
    }
    void ResetText() { fTextRender.Reset(); }
    Tv2dTextMetric& GetTextMetric() { return fTextRender.Metric; }

    // Render pass-throughs
    void ResetDashes();
    void SetDashPattern(const std::string& pattern);
    void SetDashLength(double worldLength);
    void SetDashPixels(int32_t pixels);
    void ResetHatch() { fHatchRender.Reset(); }
    void SetHatchAngle(double angle) { fHatchRender.Angle = angle; }
    void SetHatchSpacing(double spacing) { fHatchRender.Spacing = spacing; }
    void SetHatchMode(uint8_t mode) { fHatchRender.Mode = mode; }
    void SetHatchKind(uint8_t kind) { fHatchRender.Kind = kind; }

private:
    void SaveIfArmed();
    std::vector<Tv2dDevicePoint> DevicePoints(const TgeoPolygon2D& polygon) const;
    void DrawBar(double x, double y, double length, bool horizontal);

    Tv2dLineRender fLineRender;
    Tv2dCircleRender fCircleRender;
    Tv2dTextRender fTextRender;
    Tv2dHatchRender fHatchRender;
    std::unique_ptr<Tv2dPanZoomer> fPanZoomer;
    int32_t fDeviceKind;
    std::array<int32_t, 4> fMargins{0, 0, 0, 0};
    Tv2dDeviceCanvas* fCanvas;
    std::unique_ptr<Tv2dTransform> fTransform;
    Tv2dTransformStack fHistory;
    Tv2dWorldBox fExtents;
    bool fHistoryArmed = true;
    bool fHasDrawArea = false;
    Tv2dDeviceRect fDrawArea;
    TColorRef fBackgroundColor;
};

} // namespace sy
