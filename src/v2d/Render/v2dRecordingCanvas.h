#pragma once
// A device canvas that draws nothing and records every call instead, with the
// device coordinates and the pen, brush, font and clip in force, and a text
// metric whose answers follow from the font alone. The drawing engine's tests
// (and those of the modules above it) check what was drawn through its log.

#include "v2d/Render/v2dDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// Deterministic font measures: the character height (em) is -Height for a
// negative height, 5/6 of the cell height for a positive one and 12 for 0;
// Descent = em div 4, InternalLeading = em div 5, Ascent = em - Descent +
// InternalLeading; every code point advances max(1, em * 6 div 10) pixels
// (one more when bold).
class Tv2dFakeTextMetric : public Iv2dTextMetric
{
public:
    static int32_t EmOf(const Tv2dDeviceFont& font) noexcept;
    static int32_t AdvanceOf(const Tv2dDeviceFont& font) noexcept;
    Tv2dDeviceSize TextExtent(const Tv2dDeviceFont& font, std::string_view text) override;
    Tv2dFontMetrics GetMetrics(const Tv2dDeviceFont& font) override;
    std::string ResolvedFamily(const Tv2dDeviceFont& font) override { return font.Name; }
};

// Number of code points of a UTF-8 text (bytes that are not continuation bytes).
size_t Utf8CodePointCount(std::string_view text) noexcept;

// One recorded call.
struct Tv2dRecordedCall
{
    std::string Op;                      // "LineTo", "Polygon", "TextOut", ...
    std::vector<Tv2dDevicePoint> Points; // device points the call names, in order
    std::vector<int32_t> Values;         // further integers (counts, modes, angles x 1000)
    std::string Text;                    // text of TextOut, bitmap description of Draw
    Tv2dDevicePen Pen;
    Tv2dDeviceBrush Brush;
    Tv2dDeviceFont Font;
    uint32_t TextAlign = 0;
    uint32_t CopyMode = 0;
    std::string Clip; // "none" or the clip operations in force
};

class Tv2dRecordingBitmap;

class Tv2dRecordingCanvas : public Tv2dDeviceCanvas
{
public:
    // Without a metric the canvas uses a fake metric of its own.
    explicit Tv2dRecordingCanvas(int32_t deviceKind = dkScreen, int32_t width = 1000, int32_t height = 1000,
                                 std::shared_ptr<Iv2dTextMetric> metric = nullptr);

    // What the canvas answers about itself; tests may change it.
    Tv2dDeviceCaps Caps;
    // When set, every clip-combining call fails (as a platform out of regions).
    bool FailClipCalls = false;

    const std::vector<Tv2dRecordedCall>& Calls() const noexcept { return fCalls; }
    void ClearLog() { fCalls.clear(); }
    // The log as lines: "<Op> <points> [values] [\"text\"]", and with state
    // " | pen ... brush ... font ... clip ...". Only the drawing calls are
    // logged; state changes show in the state of the later calls.
    std::vector<std::string> Lines(bool withState = false) const;
    std::string Text(bool withState = false) const; // Lines joined by "\n"
    // Calls of one operation.
    std::vector<Tv2dRecordedCall> CallsOf(const std::string& op) const;
    Iv2dTextMetric& Metric() const noexcept { return *fMetric; }

    // Tv2dDeviceCanvas
    int32_t GetDeviceKind() const override { return fDeviceKind; }
    Tv2dDeviceCaps GetDeviceCaps() const override { return Caps; }
    void SetPen(const Tv2dDevicePen& pen) override { fPen = pen; }
    const Tv2dDevicePen& GetPen() const override { return fPen; }
    void SetBrush(const Tv2dDeviceBrush& brush) override { fBrush = brush; }
    const Tv2dDeviceBrush& GetBrush() const override { return fBrush; }
    void SetFont(const Tv2dDeviceFont& font) override { fFont = font; }
    const Tv2dDeviceFont& GetFont() const override { return fFont; }
    void SetBackgroundMode(bool transparent) override { fBkTransparent = transparent; }
    bool GetBackgroundTransparent() const override { return fBkTransparent; }
    void SetBackgroundColor(TColorRef color) override { fBkColor = color; }
    TColorRef GetBackgroundColor() const override { return fBkColor; }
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
    void RemoveClip() override;
    bool CombineClipRect(const Tv2dDeviceRect& r, int32_t operation) override;
    bool CombineClipPolygon(const std::vector<Tv2dDevicePoint>& points, bool winding,
                            int32_t operation) override;
    bool HasClip() const override { return !fClipOps.empty(); }
    Tv2dDeviceRect GetClipBox() const override { return fClipBox; }
    std::unique_ptr<Tv2dDeviceBitmap> CreateBitmap(int32_t width, int32_t height) override;
    void Draw(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap) override;
    // Recorded as a "Draw" of the part's size.
    void DrawPart(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap, const Tv2dDeviceRect& source) override;
    void StretchDraw(const Tv2dDeviceRect& r, Tv2dDeviceBitmap& bitmap) override;

    // Number of bitmaps this canvas created (refused requests not counted).
    int BitmapsCreated() const noexcept { return fBitmapsCreated; }

private:
    Tv2dRecordedCall& Record(const char* op);
    void CombineClipBox(const Tv2dDeviceRect& box, int32_t operation);

    int32_t fDeviceKind;
    std::shared_ptr<Iv2dTextMetric> fMetric;
    std::vector<Tv2dRecordedCall> fCalls;
    Tv2dDevicePen fPen;
    Tv2dDeviceBrush fBrush;
    Tv2dDeviceFont fFont;
    bool fBkTransparent = true;
    TColorRef fBkColor = clWhite;
    uint32_t fTextAlign = taLeft | taTop;
    uint32_t fCopyMode = cmSrcCopy;
    Tv2dDevicePoint fPenPos;
    std::vector<std::string> fClipOps;
    Tv2dDeviceRect fClipBox;
    int fBitmapsCreated = 0;
};

// A bitmap of the recording canvas: its own recording canvas records what is
// drawn on it.
class Tv2dRecordingBitmap : public Tv2dDeviceBitmap
{
public:
    Tv2dRecordingBitmap(int32_t width, int32_t height, std::shared_ptr<Iv2dTextMetric> metric);
    int32_t GetWidth() const override { return fWidth; }
    int32_t GetHeight() const override { return fHeight; }
    Tv2dDeviceCanvas& GetCanvas() override { return fCanvas; }
    Tv2dRecordingCanvas& GetRecordingCanvas() { return fCanvas; }
    void SetTransparentColor(TColorRef color) override { fTransparentColor = color; }
    TColorRef GetTransparentColor() const override { return fTransparentColor; }
    void SetTransparent(bool transparent) override { fTransparent = transparent; }
    bool GetTransparent() const override { return fTransparent; }

private:
    int32_t fWidth;
    int32_t fHeight;
    Tv2dRecordingCanvas fCanvas;
    TColorRef fTransparentColor = clWhite;
    bool fTransparent = false;
};

// Texts of the state values, as the log prints them.
std::string PenStyleName(uint8_t style);
std::string BrushStyleName(uint8_t style);
std::string ColorText(TColorRef color); // "#RRGGBB"

} // namespace sy
