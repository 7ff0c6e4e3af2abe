#pragma once
// The device canvas: the one surface the drawing engine paints on. The engine
// works in world coordinates and maps them to device pixels itself; a device
// canvas only takes integer device coordinates, a pen, a brush and a font.
// Implementations: the recording canvas of the engine's tests, and the
// platform layer's canvases on images, widgets and printers. Only Tv2dCanvas
// draws on it.
//
// Conventions every implementation keeps:
// - Colours are packed values: red in bits 0..7, green 8..15, blue 16..23;
//   bits 24..31 are ignored.
// - Rectangles run from (Left, Top) to (Right, Bottom) and, as filled shapes,
//   cover Left <= x < Right and Top <= y < Bottom. Shapes given with
//   Left > Right or Top > Bottom are normalised by the canvas.
// - A pen of width 0 is the thinnest line the device can draw (one pixel on
//   screens). Styled pens (dash, dot ...) are drawn styled at any width; the
//   engine dashes wide lines itself where it wants exact patterns.
// - Angles of fonts (escapement, orientation) are tenths of a degree,
//   counter-clockwise on the device; arc angles are degrees, counter-clockwise.
// - Text: UTF-8. Measuring ignores the escapement (extents of the unrotated
//   text). A negative font height is the character height (em) in pixels, a
//   positive one the cell height (ascent + descent); 0 is a default height.
// - No call throws for bad geometry: degenerate shapes draw nothing or a
//   point, empty polygons nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

// A packed colour value (see above).
using TColorRef = uint32_t;

inline constexpr TColorRef ColorRef(uint8_t red, uint8_t green, uint8_t blue) noexcept
{
    return TColorRef(red) | (TColorRef(green) << 8) | (TColorRef(blue) << 16);
}
inline constexpr uint8_t ColorRed(TColorRef c) noexcept
{
    return uint8_t(c & 0xFF);
}
inline constexpr uint8_t ColorGreen(TColorRef c) noexcept
{
    return uint8_t((c >> 8) & 0xFF);
}
inline constexpr uint8_t ColorBlue(TColorRef c) noexcept
{
    return uint8_t((c >> 16) & 0xFF);
}

inline constexpr TColorRef clBlack = 0x000000;
inline constexpr TColorRef clWhite = 0xFFFFFF;
inline constexpr TColorRef clGray = 0x808080;

struct Tv2dDevicePoint
{
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const Tv2dDevicePoint&, const Tv2dDevicePoint&) = default;
};

struct Tv2dDeviceSize
{
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const Tv2dDeviceSize&, const Tv2dDeviceSize&) = default;
};

struct Tv2dDeviceRect
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const Tv2dDeviceRect&, const Tv2dDeviceRect&) = default;
};

// Pen styles; the values are stored in option data and files.
enum : uint8_t
{
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
    psInsideFrame = 6
};

// Pen modes: how the pen colour combines with the pixels below (the sixteen
// binary raster operations). The values are stored in option data.
enum : uint8_t
{
    pmBlack = 0,
    pmWhite = 1,
    pmNop = 2,
    pmNot = 3,
    pmCopy = 4,
    pmNotCopy = 5,
    pmMergePenNot = 6,
    pmMaskPenNot = 7,
    pmMergeNotPen = 8,
    pmMaskNotPen = 9,
    pmMerge = 10,
    pmNotMerge = 11,
    pmMask = 12,
    pmNotMask = 13,
    pmXor = 14,
    pmNotXor = 15
};

// Brush styles; the values are stored in option data. Hatched brushes paint
// their lines in the brush colour; between the lines the background colour
// shows in opaque background mode and the pixels below in transparent mode.
enum : uint8_t
{
    bsSolid = 0,
    bsClear = 1,
    bsHorizontal = 2,
    bsVertical = 3,
    bsFDiagonal = 4,
    bsBDiagonal = 5,
    bsCross = 6,
    bsDiagCross = 7
};

// Font style bits.
enum : uint8_t
{
    fsBold = 0x01,
    fsItalic = 0x02,
    fsUnderline = 0x04,
    fsStrikeOut = 0x08
};

// Font qualities.
enum : uint8_t
{
    fqDefault = 0,
    fqDraft = 1
};

// Text alignment flags of TextOut: one horizontal value plus one vertical.
enum : uint32_t
{
    taLeft = 0,
    taRight = 2,
    taCenter = 6,
    taTop = 0,
    taBottom = 8,
    taBaseline = 24,
    taHorizontalMask = 6,
    taVerticalMask = 24
};

// Region operations: how a new clip shape combines with the clip region so
// far. Where the canvas has no clip region yet, the region so far is the
// whole device surface.
enum : int32_t
{
    rgnAnd = 1,  // intersection
    rgnOr = 2,   // union
    rgnXor = 3,  // exclusive or
    rgnDiff = 4, // region so far minus the new shape
    rgnCopy = 5  // replace
};

// Copy modes of bitmap copies (ternary raster operation codes).
enum : uint32_t
{
    cmSrcCopy = 0x00CC0020,   // destination := source
    cmSrcAnd = 0x008800C6,    // destination := destination and source
    cmSrcPaint = 0x00EE0086,  // destination := destination or source
    cmSrcInvert = 0x00660046, // destination := destination xor source
    cmWhiteness = 0x00FF0062,
    cmBlackness = 0x00000042
};

// Device kinds, as the engine tells screens, printers and preview pages apart.
enum : int32_t
{
    dkScreen = 0,
    dkPrinter = 1,
    dkPreview = 2
};

// The largest bitmap a canvas creates, per side and in total; larger requests
// are refused (CreateBitmap answers nullptr).
inline constexpr int32_t v2dMaxBitmapSide = 16384;
inline constexpr int64_t v2dMaxBitmapPixels = int64_t(8192) * 8192;

inline bool IsBitmapSizeAllowed(int32_t width, int32_t height) noexcept
{
    return width > 0 && height > 0 && width <= v2dMaxBitmapSide && height <= v2dMaxBitmapSide &&
           int64_t(width) * height <= v2dMaxBitmapPixels;
}

struct Tv2dDevicePen
{
    TColorRef Color = clBlack;
    int32_t Width = 1; // pixels; 0 = thinnest
    uint8_t Style = psSolid;
    uint8_t Mode = pmCopy;
    friend bool operator==(const Tv2dDevicePen&, const Tv2dDevicePen&) = default;
};

struct Tv2dDeviceBrush
{
    TColorRef Color = clWhite;
    uint8_t Style = bsSolid;
    friend bool operator==(const Tv2dDeviceBrush&, const Tv2dDeviceBrush&) = default;
};

// A font as a value: selecting a font is assigning it; "restoring" a font is
// assigning the saved value back. Size in points and Height in pixels are
// tied by PixelsPerInch (the resolution the font was made for).
struct Tv2dDeviceFont
{
    std::string Name = "Arial";
    int32_t Height = -11;    // see the conventions above
    int32_t Width = 0;       // average character width; 0 = natural
    int32_t Escapement = 0;  // tenths of a degree, counter-clockwise
    int32_t Orientation = 0; // tenths of a degree (character tilt)
    int32_t Weight = 0;      // 0 = default (normal), 400 normal, 700 bold
    uint8_t Style = 0;       // fsItalic, fsUnderline, fsStrikeOut (fsBold when Weight is 0)
    int32_t CharSet = 1;     // 1 = default character set
    uint8_t Quality = fqDefault;
    uint8_t Pitch = 0; // 0 default, 1 fixed, 2 variable
    TColorRef Color = clBlack;
    int32_t PixelsPerInch = 96;

    bool IsBold() const noexcept { return Weight >= 600 || (Weight == 0 && (Style & fsBold) != 0); }
    // Size in points: |Height| * 72 / PixelsPerInch rounded half away from
    // zero; setting it makes Height the negative (character) height.
    int32_t GetSize() const noexcept
    {
        const int64_t h = Height < 0 ? -int64_t(Height) : int64_t(Height);
        const int64_t ppi = PixelsPerInch > 0 ? PixelsPerInch : 96;
        return int32_t((h * 72 * 2 + ppi) / (2 * ppi));
    }
    void SetSize(int32_t points) noexcept
    {
        const int64_t p = points < 0 ? -int64_t(points) : int64_t(points);
        const int64_t ppi = PixelsPerInch > 0 ? PixelsPerInch : 96;
        Height = -int32_t((p * ppi * 2 + 72) / 144);
    }

    friend bool operator==(const Tv2dDeviceFont&, const Tv2dDeviceFont&) = default;
};

// Metrics of one font, in pixels.
struct Tv2dFontMetrics
{
    int32_t Height = 0; // Ascent + Descent
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t InternalLeading = 0; // Height minus the character height
    int32_t ExternalLeading = 0;
    int32_t AveCharWidth = 0;
    friend bool operator==(const Tv2dFontMetrics&, const Tv2dFontMetrics&) = default;
};

// Measures texts in fonts. The platform layer implements it with the real
// fonts (and caches them); the engine's tests use a deterministic fake.
class Iv2dTextMetric
{
public:
    virtual ~Iv2dTextMetric() = default;
    // Size of the unrotated text in pixels: Width is the advance of the whole
    // text, Height the font's cell height (Ascent + Descent) even for "".
    virtual Tv2dDeviceSize TextExtent(const Tv2dDeviceFont& font, std::string_view text) = 0;
    virtual Tv2dFontMetrics GetMetrics(const Tv2dDeviceFont& font) = 0;
    // The family the font's name resolves to on this system ("Arial" may be
    // drawn with a metric-compatible face).
    virtual std::string ResolvedFamily(const Tv2dDeviceFont& font) = 0;
};

// Resolution and extent of the device behind a canvas. Screens and bitmaps
// fill the physical values with their pixel size and offsets 0.
struct Tv2dDeviceCaps
{
    int32_t PixelsPerInchX = 96;
    int32_t PixelsPerInchY = 96;
    int32_t WidthPixels = 0;   // drawable width in pixels
    int32_t HeightPixels = 0;  // drawable height in pixels
    double WidthMM = 0;        // drawable width in millimetres
    double HeightMM = 0;       // drawable height in millimetres
    int32_t PhysicalWidth = 0; // whole sheet in pixels (printers)
    int32_t PhysicalHeight = 0;
    int32_t PhysicalOffsetX = 0; // left and top unprintable margins in pixels
    int32_t PhysicalOffsetY = 0;
};

class Tv2dDeviceBitmap;

class Tv2dDeviceCanvas
{
public:
    virtual ~Tv2dDeviceCanvas() = default;

    // What the canvas draws on: dkScreen (windows, bitmaps, measuring
    // canvases), dkPrinter or dkPreview.
    virtual int32_t GetDeviceKind() const = 0;
    virtual Tv2dDeviceCaps GetDeviceCaps() const = 0;

    // Drawing state. The getters answer what was last set.
    virtual void SetPen(const Tv2dDevicePen& pen) = 0;
    virtual const Tv2dDevicePen& GetPen() const = 0;
    virtual void SetBrush(const Tv2dDeviceBrush& brush) = 0;
    virtual const Tv2dDeviceBrush& GetBrush() const = 0;
    virtual void SetFont(const Tv2dDeviceFont& font) = 0;
    virtual const Tv2dDeviceFont& GetFont() const = 0;
    // Background of hatched brushes and opaque text: transparent (true, the
    // default) or filled with the background colour.
    virtual void SetBackgroundMode(bool transparent) = 0;
    virtual bool GetBackgroundTransparent() const = 0;
    virtual void SetBackgroundColor(TColorRef color) = 0;
    virtual TColorRef GetBackgroundColor() const = 0;
    // Text alignment flags for TextOut (taLeft | taTop at first).
    virtual void SetTextAlign(uint32_t flags) = 0;
    virtual uint32_t GetTextAlign() const = 0;
    // Raster operation of bitmap copies (cmSrcCopy at first).
    virtual void SetCopyMode(uint32_t mode) = 0;
    virtual uint32_t GetCopyMode() const = 0;

    // Lines with the pen. LineTo draws from the pen position to the point,
    // leaving out the end pixel, and moves the pen position there.
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    virtual void LineTo(int32_t x, int32_t y) = 0;
    virtual Tv2dDevicePoint GetPenPos() const = 0;
    // Open polyline through the points; the pen position is not used or moved.
    virtual void Polyline(const std::vector<Tv2dDevicePoint>& points) = 0;
    // Arc of the ellipse in the rectangle, counter-clockwise from the ray
    // through (x1, y1) to the ray through (x2, y2).
    virtual void Arc(const Tv2dDeviceRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // A straight line from the pen position to the start of the circular arc
    // around (x, y) from startDegrees over sweepDegrees (counter-clockwise
    // when positive), then the arc; the pen position ends at the arc's end.
    virtual void AngleArc(int32_t x, int32_t y, uint32_t radius, double startDegrees,
                          double sweepDegrees) = 0;

    // Filled shapes: outlined with the pen, filled with the brush.
    virtual void Rectangle(const Tv2dDeviceRect& r) = 0;
    virtual void Ellipse(const Tv2dDeviceRect& r) = 0;
    // Pie of the ellipse in the rectangle, counter-clockwise from the ray
    // through (x1, y1) to the ray through (x2, y2); equal rays give the whole
    // ellipse.
    virtual void Pie(const Tv2dDeviceRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // Closed polygon; winding selects the non-zero fill rule, otherwise
    // alternate (even-odd).
    virtual void Polygon(const std::vector<Tv2dDevicePoint>& points, bool winding = false) = 0;
    // Several closed loops filled as one shape (outer loops and holes);
    // counts gives the number of points of each loop in turn.
    virtual void PolyPolygon(const std::vector<Tv2dDevicePoint>& points, const std::vector<int32_t>& counts,
                             bool winding = false) = 0;
    // Fills with the brush only, no outline.
    virtual void FillRect(const Tv2dDeviceRect& r) = 0;

    // Text in the font at the point, placed by the text alignment flags; the
    // escapement rotates it about the point. Colour: the font's colour.
    virtual void TextOut(int32_t x, int32_t y, std::string_view text) = 0;
    virtual Tv2dDeviceSize TextExtent(std::string_view text) = 0;
    virtual Tv2dFontMetrics GetTextMetrics() = 0;
    // Who measures the texts of this device: devices that answer the same
    // non-zero number measure every text in every font alike, all their
    // lives (the canvases of one text metric); 0: nobody else measures alike.
    virtual uint64_t TextMeasurer() const { return 0; }

    // Clipping. RemoveClip leaves the canvas unclipped. The combining calls
    // answer false only when the platform failed to make the region (an
    // empty result is a success); on failure the clip stays as it was.
    virtual void RemoveClip() = 0;
    virtual bool CombineClipRect(const Tv2dDeviceRect& r, int32_t operation) = 0;
    virtual bool CombineClipPolygon(const std::vector<Tv2dDevicePoint>& points, bool winding,
                                    int32_t operation) = 0;
    virtual bool HasClip() const = 0;
    // Bounding rectangle of the clip region (of the whole surface when
    // unclipped).
    virtual Tv2dDeviceRect GetClipBox() const = 0;

    // Bitmaps. A new bitmap of this canvas's kind and resolution, device kind
    // dkScreen, filled white; nullptr when the size is not allowed
    // (IsBitmapSizeAllowed) or the platform cannot make it.
    virtual std::unique_ptr<Tv2dDeviceBitmap> CreateBitmap(int32_t width, int32_t height) = 0;
    // Copies the bitmap with its top left corner at (x, y), combined by the
    // copy mode. A transparent bitmap leaves the pixels under its transparent
    // colour alone (a masked copy). A bitmap of another implementation is
    // ignored.
    virtual void Draw(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap) = 0;
    // As Draw, the part source of the bitmap (bitmap pixels) with its top
    // left corner at (x, y).
    virtual void DrawPart(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap, const Tv2dDeviceRect& source) = 0;
    // The bitmap scaled into the rectangle (masked when transparent).
    virtual void StretchDraw(const Tv2dDeviceRect& r, Tv2dDeviceBitmap& bitmap) = 0;
};

// An off-screen image with a canvas of its own.
class Tv2dDeviceBitmap
{
public:
    virtual ~Tv2dDeviceBitmap() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Drawing on the bitmap; the canvas lives as long as the bitmap.
    virtual Tv2dDeviceCanvas& GetCanvas() = 0;
    virtual void SetTransparentColor(TColorRef color) = 0;
    virtual TColorRef GetTransparentColor() const = 0;
    virtual void SetTransparent(bool transparent) = 0;
    virtual bool GetTransparent() const = 0;
};

} // namespace sy
