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
class TgeoPolyHoles2D;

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

    // The device, with a pen left on by a kept crayon given back first (see
    // BeginCrayonRun).
    Tv2dDeviceCanvas& Device() const
    {
        Settle();
        return *fCanvas;
    }
    int32_t GetDeviceKind() const noexcept { return fDeviceKind; }
    bool IsPrinting() const noexcept { return fDeviceKind == dkPrinter || fDeviceKind == dkPreview; }
    Tv2dTransform& GetTransform() noexcept { return *fTransform; }
    const Tv2dTransform& GetTransform() const noexcept { return *fTransform; }
    Tv2dTransformStack& GetHistory() noexcept { return fHistory; }
    Tv2dLineRender& GetLineRender()
    {
        Settle();
        return fLineRender;
    }
    Tv2dCircleRender& GetCircleRender()
    {
        Settle();
        return fCircleRender;
    }
    Tv2dTextRender& GetTextRender()
    {
        Settle();
        return fTextRender;
    }
    Tv2dHatchRender& GetHatchRender()
    {
        Settle();
        return fHatchRender;
    }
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
    // A piece with holes filled as one polygon, the holes joined to its
    // outline; a piece without holes (nearly every brick of a floor) is its
    // outline itself, filled without a copy at each redraw.
    void FillPolyHoles(const TgeoPolyHoles2D& piece);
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
    const Tv2dDevicePen& GetPen() const { return Device().GetPen(); }
    void SetPen(const Tv2dDevicePen& pen) { Device().SetPen(pen); }
    void SetPenColor(TColorRef color);
    void SetPenWidth(int32_t width);
    void SetPenStyle(uint8_t style);
    const Tv2dDeviceBrush& GetBrush() const { return Device().GetBrush(); }
    void SetBrush(const Tv2dDeviceBrush& brush) { Device().SetBrush(brush); }
    void SetBrushColor(TColorRef color);
    const Tv2dDeviceFont& GetFont() const { return Device().GetFont(); }
    void SetFont(const Tv2dDeviceFont& font) { Device().SetFont(font); }

    // Crayons left on between display objects. Drawings are long runs of
    // objects in one crayon, and applying and taking back a crayon around
    // every line costs more than handing the line to the device. Within a
    // run (a display list's draw loop; runs nest) a crayon that only sets
    // the pen is therefore not taken back when its object is done: the next
    // object of the same crayon and variant, at the same scale, finds the
    // pen still on and applies nothing. Whatever else uses the device first
    // (another crayon, any drawing or state call, the run's end) gets the
    // pen from before the crayon back, so what is drawn stays what applying
    // and restoring around each object draws. Objects tell crayons apart by
    // `key`, which the canvas only compares: it must stay the crayon's as
    // long as an object of the run holds it.
    void BeginCrayonRun() noexcept { ++fCrayonRuns; }
    void EndCrayonRun();
    // As an object applies its crayon: true when the crayon is still on for
    // the variant (nothing to apply; CloseCrayon follows as usual).
    bool ResumeCrayon(const void* key, int variant)
    {
        if (fKeptState != ksPending || fKept.Key != key || fKept.Variant != variant ||
            fKept.Scale != fTransform->Scale || !(fCanvas->GetPen() == fKept.After))
            return false;
        fKeptState = ksInUse;
        ++fCrayonDepth;
        return true;
    }
    // Otherwise, before applying it: gives a kept pen back and opens the
    // crayon; true when the crayon, which the caller tells `keepable` (it
    // sets the pen only, from the variant, device kind and scale), may stay
    // on after this apply: then KeepCrayon once it is applied.
    bool OpenCrayon(bool keepable);
    void KeepCrayon(const void* key, int variant);
    // As the object takes its crayon back: false when it stays on (nothing
    // to restore).
    bool CloseCrayon() noexcept
    {
        if (fCrayonDepth > 0)
            --fCrayonDepth;
        if (fCrayonDepth > 0 || fKeptState != ksInUse)
            return true;
        fKeptState = ksPending;
        return false;
    }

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
        Settle();
        fTextRender.Transform = fTransform.get(); // the view may have changed since the layout
        fTextRender.Draw();
    }
    void ResetText()
    {
        Settle();
        fTextRender.Reset();
    }
    Tv2dTextMetric& GetTextMetric()
    {
        Settle();
        return fTextRender.Metric;
    }

    // Render pass-throughs
    void ResetDashes();
    void SetDashPattern(const std::string& pattern);
    void SetDashLength(double worldLength);
    void SetDashPixels(int32_t pixels);
    void ResetHatch() { GetHatchRender().Reset(); }
    void SetHatchAngle(double angle) { GetHatchRender().Angle = angle; }
    void SetHatchSpacing(double spacing) { GetHatchRender().Spacing = spacing; }
    void SetHatchMode(uint8_t mode) { GetHatchRender().Mode = mode; }
    void SetHatchKind(uint8_t kind) { GetHatchRender().Kind = kind; }

private:
    // A kept crayon's pen, and the one it replaced.
    struct TKeptCrayon
    {
        const void* Key = nullptr;
        int Variant = 0;
        double Scale = 0;
        Tv2dDevicePen Before;
        Tv2dDevicePen After;
    };
    enum : uint8_t
    {
        ksNone,    // nothing kept
        ksInUse,   // kept, and its object is drawing
        ksPending  // kept between objects: given back before anything else
    };
    void Settle() const
    {
        if (fKeptState == ksPending)
            GiveBackPen();
    }
    void GiveBackPen() const;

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
    // Giving a pen back changes nothing the canvas's users see: a const
    // call may do it.
    mutable TKeptCrayon fKept;
    mutable uint8_t fKeptState = ksNone;
    int32_t fCrayonDepth = 0; // crayons open (applied and not yet closed)
    int32_t fCrayonRuns = 0;
};

} // namespace sy
