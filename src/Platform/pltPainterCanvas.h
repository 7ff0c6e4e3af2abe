#pragma once
// The drawing engine's device canvas on QPainter. The base class draws on any
// paint device and maps pens, brushes, fonts, pen modes, copy modes and clip
// operations through the tables of pltPainterMaps. Derived here: a canvas on a
// QImage (tests, bitmap buffers), the off-screen bitmap with its own canvas,
// and a measuring canvas with a fixed 96 dpi. The widget and printer canvases
// live in their own units.
//
// One QPainter stays active on the device for the canvas's whole life, so
// drawing calls cost no painter set-up; pen, brush and composition mode are
// handed to the painter only when a call needs them changed.

#include "Platform/pltTextMetric.h"
#include "v2d/Render/v2dDevice.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <array>
#include <memory>

namespace sy
{

class TpltPainterCanvas : public Tv2dDeviceCanvas
{
public:
    ~TpltPainterCanvas() override;

    int32_t GetDeviceKind() const override { return fDeviceKind; }

    void SetPen(const Tv2dDevicePen& pen) override;
    const Tv2dDevicePen& GetPen() const override { return fPen; }
    void SetBrush(const Tv2dDeviceBrush& brush) override;
    const Tv2dDeviceBrush& GetBrush() const override { return fBrush; }
    void SetFont(const Tv2dDeviceFont& font) override;
    const Tv2dDeviceFont& GetFont() const override { return fFont; }
    void SetBackgroundMode(bool transparent) override;
    bool GetBackgroundTransparent() const override { return fBackgroundTransparent; }
    void SetBackgroundColor(TColorRef color) override;
    TColorRef GetBackgroundColor() const override { return fBackgroundColor; }
    void SetTextAlign(uint32_t flags) override { fTextAlign = flags; }
    uint32_t GetTextAlign() const override { return fTextAlign; }
    void SetCopyMode(uint32_t mode) override { fCopyMode = mode; }
    uint32_t GetCopyMode() const override { return fCopyMode; }

    void MoveTo(int32_t x, int32_t y) override;
    void LineTo(int32_t x, int32_t y) override;
    Tv2dDevicePoint GetPenPos() const override { return fPenPos; }
    void Polyline(const std::vector<Tv2dDevicePoint>& points) override;
    void Arc(const Tv2dDeviceRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void AngleArc(int32_t x, int32_t y, uint32_t radius, double startDegrees, double sweepDegrees) override;

    void Rectangle(const Tv2dDeviceRect& r) override;
    void Ellipse(const Tv2dDeviceRect& r) override;
    void Pie(const Tv2dDeviceRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void Polygon(const std::vector<Tv2dDevicePoint>& points, bool winding = false) override;
    void PolyPolygon(const std::vector<Tv2dDevicePoint>& points, const std::vector<int32_t>& counts,
                     bool winding = false) override;
    void FillRect(const Tv2dDeviceRect& r) override;

    void TextOut(int32_t x, int32_t y, std::string_view text) override;
    Tv2dDeviceSize TextExtent(std::string_view text) override;
    Tv2dFontMetrics GetTextMetrics() override;
    uint64_t TextMeasurer() const override { return fMetric->Serial(); }

    void RemoveClip() override;
    bool CombineClipRect(const Tv2dDeviceRect& r, int32_t operation) override;
    bool CombineClipPolygon(const std::vector<Tv2dDevicePoint>& points, bool winding,
                            int32_t operation) override;
    bool HasClip() const override { return fHasClip; }
    Tv2dDeviceRect GetClipBox() const override;

    std::unique_ptr<Tv2dDeviceBitmap> CreateBitmap(int32_t width, int32_t height) override;
    void Draw(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap) override;
    void DrawPart(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap, const Tv2dDeviceRect& source) override;
    void StretchDraw(const Tv2dDeviceRect& r, Tv2dDeviceBitmap& bitmap) override;

    // The clip region in force (device pixels); meaningful while HasClip.
    const QRegion& ClipRegion() const { return fClip; }
    TpltTextMetric& TextMetric() { return *fMetric; }
    // Whether the painter is drawing (false when the device refused it).
    bool IsPainting() const { return fPainter.isActive(); }

protected:
    TpltPainterCanvas(int32_t deviceKind, std::shared_ptr<TpltTextMetric> metric);

    // Starts painting on the device and hands it the canvas's state; false
    // when the device cannot be painted on (the canvas then draws nothing).
    bool BeginPainting(QPaintDevice* device);
    void EndPainting();
    // The drawable surface in device pixels (origin at the top left).
    virtual QRect SurfaceRect() const = 0;
    // Resolution given to bitmaps made by this canvas.
    virtual QSize BitmapResolution() const { return {96, 96}; }
    // The device rectangle a drawing call may have touched (already cut to
    // the clip and the surface); only when TrackTouched is set.
    virtual void Touched(const QRect&) {}
    bool fTrackTouched = false;

    QPainter fPainter;

private:
    enum class TUse
    {
        Shape,
        Text,
        Copy
    };
    // False when the call draws nothing (shapes with the no-operation pen mode).
    bool Prepare(TUse use);
    void SetComposition(QPainter::CompositionMode mode);
    void Touch(QRect r);
    void TouchPoints(const QPolygon& points);
    int PenReach() const;
    QRect OutlineRect(const Tv2dDeviceRect& r) const;
    // The part source of the bitmap into target (scaled when their sizes differ).
    void DrawImage(QRect target, class TpltImageBitmap& bitmap, QRect source);
    bool ApplyClip(const QRegion& shape, int32_t operation);
    // Makes fCachedFont the cached font of fFont's face.
    void ResolveFont();

    // QPen and QBrush of the last few engine pens and brushes: drawings
    // switch between a handful of crayons, and building a QPen each time
    // would cost more than the line.
    template <class E, class Q> struct TRecent
    {
        static constexpr int Size = 8;
        E Keys[Size]{};
        Q Values[Size]{};
        int Used = 0, Next = 0;
        template <class Make> const Q& Get(const E& key, Make&& make)
        {
            for (int i = 0; i < Used; ++i)
                if (Keys[i] == key)
                    return Values[i];
            const int at = Next;
            Next = (Next + 1) % Size;
            Used = std::max(Used, at + 1);
            Keys[at] = key;
            Values[at] = make(key);
            return Values[at];
        }
    };
    TRecent<Tv2dDevicePen, QPen> fRecentPens;
    TRecent<Tv2dDeviceBrush, QBrush> fRecentBrushes;
    std::array<std::pair<Tv2dDeviceFont, std::shared_ptr<const TpltCachedFont>>, 4> fRecentFonts;
    size_t fNextRecentFont = 0;
    std::shared_ptr<const TpltCachedFont> fPainterFont; // the font the painter holds (kept alive)
    TColorRef fPainterTextColor = 0xFFFFFFFF;           // the text colour the painter's pen holds, if any

    QPolygon fPolygonBuffer;
    int32_t fDeviceKind;
    std::shared_ptr<TpltTextMetric> fMetric;
    std::shared_ptr<const TpltCachedFont> fCachedFont; // fFont's face while fFontResolved
    bool fFontResolved = false;
    Tv2dDevicePen fPen;
    Tv2dDeviceBrush fBrush;
    Tv2dDeviceFont fFont;
    bool fBackgroundTransparent = true;
    TColorRef fBackgroundColor = clWhite;
    uint32_t fTextAlign = taLeft | taTop;
    uint32_t fCopyMode = cmSrcCopy;
    Tv2dDevicePoint fPenPos;
    QRegion fClip;
    bool fHasClip = false;
    bool fRasterOps = true; // the device combines pixels bit by bit (images do, PDF does not)
    // The raster engine draws glyph runs exactly as the texts they were
    // shaped from; other engines (PDF) need the characters with the glyphs.
    bool fRasterEngine = false;
    bool fPenApplied = false;
    bool fBrushApplied = false;
    QPainter::CompositionMode fComposition = QPainter::CompositionMode_SourceOver;
    // The composition of the pen the painter holds (valid while fPenApplied).
    QPainter::CompositionMode fPenComposition = QPainter::CompositionMode_SourceOver;
};

// A canvas on a QImage: the image given (not owned, which must outlive the
// canvas and keep its size) or one of its own. Images the canvas makes are
// 32-bit RGB, the format the pen modes' raster operations need.
class TpltImageCanvas : public TpltPainterCanvas
{
public:
    TpltImageCanvas(QImage& image, int32_t deviceKind = dkScreen,
                    std::shared_ptr<TpltTextMetric> metric = pltSharedTextMetric());
    // A canvas on an image of its own, filled white; an image of a size
    // IsBitmapSizeAllowed refuses is empty and nothing is drawn.
    TpltImageCanvas(int32_t width, int32_t height, int32_t deviceKind = dkScreen,
                    std::shared_ptr<TpltTextMetric> metric = pltSharedTextMetric());
    ~TpltImageCanvas() override;

    Tv2dDeviceCaps GetDeviceCaps() const override;
    const QImage& Image() const { return *fImage; }
    // The resolution reported in the device caps (96 dpi unless set).
    void SetPixelsPerInch(int32_t x, int32_t y);

protected:
    QRect SurfaceRect() const override { return fImage->rect(); }
    QSize BitmapResolution() const override { return {fPpiX, fPpiY}; }

private:
    QImage fOwnImage;
    QImage* fImage;
    int32_t fPpiX = 96;
    int32_t fPpiY = 96;
};

// The canvas on which texts are measured for layout without drawing: fixed
// 96 dpi whatever the screen, so that layouts do not depend on the monitor.
class TpltMeasureCanvas : public TpltImageCanvas
{
public:
    explicit TpltMeasureCanvas(std::shared_ptr<TpltTextMetric> metric = pltSharedTextMetric())
        : TpltImageCanvas(1, 1, dkScreen, std::move(metric))
    {
    }
};

// The start entry: layouts measure their texts on TpltMeasureCanvas.
void RegisterMeasuringCanvas();
void UnregisterMeasuringCanvas();

// An off-screen bitmap: a 32-bit RGB image with a screen canvas of its own.
class TpltImageBitmap : public Tv2dDeviceBitmap
{
public:
    // Null when the size is refused or the memory cannot be had.
    static std::unique_ptr<TpltImageBitmap> Create(int32_t width, int32_t height, QSize ppi,
                                                   std::shared_ptr<TpltTextMetric> metric);
    ~TpltImageBitmap() override;

    int32_t GetWidth() const override { return fCanvas->Image().width(); }
    int32_t GetHeight() const override { return fCanvas->Image().height(); }
    Tv2dDeviceCanvas& GetCanvas() override { return *fCanvas; }
    void SetTransparentColor(TColorRef color) override { fTransparentColor = color; }
    TColorRef GetTransparentColor() const override { return fTransparentColor; }
    void SetTransparent(bool transparent) override { fTransparent = transparent; }
    bool GetTransparent() const override { return fTransparent; }

    const QImage& Image() const { return fCanvas->Image(); }

private:
    TpltImageBitmap() = default;
    std::unique_ptr<TpltImageCanvas> fCanvas;
    TColorRef fTransparentColor = clWhite;
    bool fTransparent = false;
};

} // namespace sy
