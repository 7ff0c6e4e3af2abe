/*
 * Takes drawing calls without painting: they are stored as records that can be queried or printed
 * as text. Each drawing call goes through Record, which copies the pen, brush, font and clip of
 * that moment, and then adds its own points, values or text. Clip calls make no record of their
 * own; they show up in the state of later records. Text sizes come from a text metric, by default
 * a fake one that works only from the font's height and boldness and the number of characters.
 */
#include "v2d/Render/v2dRecordingCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace sy
{

// Counts the bytes that are not continuation bytes (binary 10xxxxxx), so a two-byte letter counts
// once. Whether the text is valid UTF-8 is not checked.
size_t Utf8CodePointCount(std::string_view text) noexcept
{
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

int32_t Tv2dFakeTextMetric::EmOf(const Tv2dDeviceFont& font) noexcept
{
    // INT32_MIN has no positive counterpart in 32 bits, so it becomes INT32_MAX.
    if (font.Height < 0)
        return font.Height == INT32_MIN ? INT32_MAX : -font.Height;
    // GetMetrics makes the cell height the em plus a fifth of it, so 5/6 leads back: cell height
    // 24 gives em 20, and em 20 gives height 24.
    if (font.Height > 0)
        return std::max<int32_t>(1, int32_t((int64_t(font.Height) * 5) / 6));
    return 12;
}

int32_t Tv2dFakeTextMetric::AdvanceOf(const Tv2dDeviceFont& font) noexcept
{
    // Six tenths of the em, rounded down, plus one for bold: em 11 gives 6, or 7 in bold. The
    // minimum of 1 keeps tiny fonts from having no width.
    int64_t a = std::max<int64_t>(1, int64_t(EmOf(font)) * 6 / 10);
    if (font.IsBold())
        ++a;
    return int32_t(std::min<int64_t>(a, INT32_MAX));
}

Tv2dDeviceSize Tv2dFakeTextMetric::TextExtent(const Tv2dDeviceFont& font, std::string_view text)
{
    // All characters are equally wide, so "abc" in a plain font of Height -11 is 18 wide and 13
    // high. The product is taken in 64 bits and capped instead of overflowing.
    const int64_t w = int64_t(Utf8CodePointCount(text)) * AdvanceOf(font);
    return {int32_t(std::min<int64_t>(w, INT32_MAX)), GetMetrics(font).Height};
}

Tv2dFontMetrics Tv2dFakeTextMetric::GetMetrics(const Tv2dDeviceFont& font)
{
    // The cap keeps Height, about 1.2 times the em, within 32 bits. Em 20 gives Descent 5,
    // InternalLeading 4, Ascent 19 and Height 24.
    const int32_t em = std::min<int32_t>(EmOf(font), 1 << 24);
    Tv2dFontMetrics m;
    m.Descent = em / 4;
    m.InternalLeading = em / 5;
    m.Ascent = em - m.Descent + m.InternalLeading;
    m.Height = m.Ascent + m.Descent;
    m.ExternalLeading = 0;
    m.AveCharWidth = AdvanceOf(font);
    return m;
}

std::string ColorText(TColorRef color)
{
    char buf[16];
    // Red sits in the lowest byte of the packed value but is printed first, so 0x0000FF becomes
    // #FF0000. Bits 24 to 31 are dropped.
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", ColorRed(color), ColorGreen(color), ColorBlue(color));
    return buf;
}

std::string PenStyleName(uint8_t style)
{
    static const char* const names[] = {"solid",      "dash",  "dot",        "dashdot",
                                        "dashdotdot", "clear", "insideframe"};
    // Values past the table are printed as a number, such as style7, instead of reading beyond the
    // array.
    return style < 7 ? names[style] : "style" + std::to_string(style);
}

std::string BrushStyleName(uint8_t style)
{
    static const char* const names[] = {"solid",     "clear",     "horizontal", "vertical",
                                        "fdiagonal", "bdiagonal", "cross",      "diagcross"};
    return style < 8 ? names[style] : "style" + std::to_string(style);
}

namespace
{

// Built by appending: GCC 12 at -O3 reports a false overlap (-Wrestrict)
// for a literal added in front of a temporary string.
std::string JoinedNumbers(std::initializer_list<long long> values)
{
    std::string s = "(";
    for (long long v : values)
    {
        // Before the first number only the opening bracket is there, so a longer string means a
        // comma is due.
        if (s.size() > 1)
            s += ',';
        s += std::to_string(v);
    }
    s += ')';
    return s;
}

std::string PointText(const Tv2dDevicePoint& p)
{
    return JoinedNumbers({p.X, p.Y});
}

std::string RectText(const Tv2dDeviceRect& r)
{
    return JoinedNumbers({r.Left, r.Top, r.Right, r.Bottom});
}

const char* OperationName(int32_t op)
{
    switch (op)
    {
    case rgnAnd:
        return "and";
    case rgnOr:
        return "or";
    case rgnXor:
        return "xor";
    case rgnDiff:
        return "diff";
    case rgnCopy:
        return "copy";
    default:
        return "?";
    }
}

Tv2dDeviceRect Normalised(const Tv2dDeviceRect& r)
{
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

} // namespace

Tv2dRecordingCanvas::Tv2dRecordingCanvas(int32_t deviceKind, int32_t width, int32_t height,
                                         std::shared_ptr<Iv2dTextMetric> metric)
    : fDeviceKind(deviceKind), fMetric(metric ? std::move(metric) : std::make_shared<Tv2dFakeTextMetric>())
{
    Caps.WidthPixels = width;
    Caps.HeightPixels = height;
    Caps.PhysicalWidth = width;
    Caps.PhysicalHeight = height;
    // At 96 pixels per inch, 960 pixels make 254 mm.
    Caps.WidthMM = width * 25.4 / Caps.PixelsPerInchX;
    Caps.HeightMM = height * 25.4 / Caps.PixelsPerInchY;
    fClipBox = {0, 0, width, height};
}

// The clip is kept as the operations since the last RemoveClip, for example copy
// rect(0,0,10,10);and rect(5,5,20,20), not as the resulting shape; a replacing operation does not
// shorten the list. Callers fill in the returned entry at once, before another is added.
Tv2dRecordedCall& Tv2dRecordingCanvas::Record(const char* op)
{
    Tv2dRecordedCall& c = fCalls.emplace_back();
    c.Op = op;
    c.Pen = fPen;
    c.Brush = fBrush;
    c.Font = fFont;
    c.TextAlign = fTextAlign;
    c.CopyMode = fCopyMode;
    if (fClipOps.empty())
        c.Clip = "none";
    else
    {
        for (const std::string& s : fClipOps)
        {
            if (!c.Clip.empty())
                c.Clip += ";";
            c.Clip += s;
        }
    }
    return c;
}

void Tv2dRecordingCanvas::MoveTo(int32_t x, int32_t y)
{
    Record("MoveTo").Points = {{x, y}};
    fPenPos = {x, y};
}

void Tv2dRecordingCanvas::LineTo(int32_t x, int32_t y)
{
    // The start point has to be stored before the pen position moves on.
    Record("LineTo").Points = {fPenPos, {x, y}};
    fPenPos = {x, y};
}

void Tv2dRecordingCanvas::Polyline(const std::vector<Tv2dDevicePoint>& points)
{
    Record("Polyline").Points = points;
}

void Tv2dRecordingCanvas::Arc(const Tv2dDeviceRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Record("Arc").Points = {{r.Left, r.Top}, {r.Right, r.Bottom}, {x1, y1}, {x2, y2}};
}

void Tv2dRecordingCanvas::AngleArc(int32_t x, int32_t y, uint32_t radius, double startDegrees,
                                   double sweepDegrees)
{
    Tv2dRecordedCall& c = Record("AngleArc");
    c.Points = {fPenPos, {x, y}};
    // Angles are kept as whole thousandths of a degree, so 45.5 becomes 45500.
    c.Values = {int32_t(std::min<uint32_t>(radius, INT32_MAX)), int32_t(std::lround(startDegrees * 1000)),
                int32_t(std::lround(sweepDegrees * 1000))};
    const double end = (startDegrees + sweepDegrees) * 3.14159265358979323846 / 180;
    // Device y grows downwards, hence the minus for counter-clockwise angles: centre (100,100),
    // radius 10, start 0 and sweep 90 leave the pen at (100,90).
    fPenPos = {int32_t(std::lround(x + radius * std::cos(end))),
               int32_t(std::lround(y - radius * std::sin(end)))};
}

void Tv2dRecordingCanvas::Rectangle(const Tv2dDeviceRect& r)
{
    Record("Rectangle").Points = {{r.Left, r.Top}, {r.Right, r.Bottom}};
}

void Tv2dRecordingCanvas::Ellipse(const Tv2dDeviceRect& r)
{
    Record("Ellipse").Points = {{r.Left, r.Top}, {r.Right, r.Bottom}};
}

void Tv2dRecordingCanvas::Pie(const Tv2dDeviceRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Record("Pie").Points = {{r.Left, r.Top}, {r.Right, r.Bottom}, {x1, y1}, {x2, y2}};
}

void Tv2dRecordingCanvas::Polygon(const std::vector<Tv2dDevicePoint>& points, bool winding)
{
    Tv2dRecordedCall& c = Record("Polygon");
    c.Points = points;
    c.Values = {winding ? 1 : 0};
}

void Tv2dRecordingCanvas::PolyPolygon(const std::vector<Tv2dDevicePoint>& points,
                                      const std::vector<int32_t>& counts, bool winding)
{
    Tv2dRecordedCall& c = Record("PolyPolygon");
    c.Points = points;
    c.Values = counts;
    // The last value is the fill rule, not a count: loops of 4 and 3 points with winding give
    // 4,3,1.
    c.Values.push_back(winding ? 1 : 0);
}

void Tv2dRecordingCanvas::FillRect(const Tv2dDeviceRect& r)
{
    Record("FillRect").Points = {{r.Left, r.Top}, {r.Right, r.Bottom}};
}

void Tv2dRecordingCanvas::TextOut(int32_t x, int32_t y, std::string_view text)
{
    Tv2dRecordedCall& c = Record("TextOut");
    c.Points = {{x, y}};
    c.Text = std::string(text);
}

Tv2dDeviceSize Tv2dRecordingCanvas::TextExtent(std::string_view text)
{
    return fMetric->TextExtent(fFont, text);
}

Tv2dFontMetrics Tv2dRecordingCanvas::GetTextMetrics()
{
    return fMetric->GetMetrics(fFont);
}

void Tv2dRecordingCanvas::RemoveClip()
{
    // An empty list is what marks the canvas as unclipped; the box then spans the whole surface.
    fClipOps.clear();
    fClipBox = {0, 0, Caps.WidthPixels, Caps.HeightPixels};
}

// Learns from fClipOps whether a clip exists, so it must run before the caller appends the new
// operation. Without a clip the region so far is the whole surface, so a union or exclusive or
// keeps the box as it is.
void Tv2dRecordingCanvas::CombineClipBox(const Tv2dDeviceRect& box, int32_t operation)
{
    // Bounding rectangle only: exact enough for what tests ask of it.
    const bool had = !fClipOps.empty();
    const Tv2dDeviceRect cur = fClipBox;
    switch (operation)
    {
    case rgnCopy:
        fClipBox = box;
        break;
    case rgnAnd:
        fClipBox = {std::max(cur.Left, box.Left), std::max(cur.Top, box.Top), std::min(cur.Right, box.Right),
                    std::min(cur.Bottom, box.Bottom)};
        // Shapes that do not meet leave crossed sides: (0,0,10,10) and (20,20,30,30) give Left 20
        // and Right 10, which becomes the zero box.
        if (fClipBox.Left > fClipBox.Right || fClipBox.Top > fClipBox.Bottom)
            fClipBox = {0, 0, 0, 0};
        break;
    case rgnOr:
    case rgnXor:
        fClipBox = had ? Tv2dDeviceRect{std::min(cur.Left, box.Left), std::min(cur.Top, box.Top),
                                        std::max(cur.Right, box.Right), std::max(cur.Bottom, box.Bottom)}
                       : cur;
        break;
    // A difference can only shrink the region, so the old bounds still enclose it, though they may
    // be too wide.
    default:
        break;
    }
}

bool Tv2dRecordingCanvas::CombineClipRect(const Tv2dDeviceRect& r, int32_t operation)
{
    // Refused before anything changes, so a failure leaves the box and the list as they were.
    if (FailClipCalls || operation < rgnAnd || operation > rgnCopy)
        return false;
    const Tv2dDeviceRect n = Normalised(r);
    CombineClipBox(n, operation);
    fClipOps.push_back(std::string(OperationName(operation)) + " rect" + RectText(n));
    return true;
}

bool Tv2dRecordingCanvas::CombineClipPolygon(const std::vector<Tv2dDevicePoint>& points, bool winding,
                                             int32_t operation)
{
    if (FailClipCalls || operation < rgnAnd || operation > rgnCopy)
        return false;
    std::string s = std::string(OperationName(operation)) + (winding ? " wpoly" : " poly");
    // Starts inside out so that the first point sets all four sides: (5,5), (15,5) and (5,25) end
    // as (5,5,15,25).
    Tv2dDeviceRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const Tv2dDevicePoint& p : points)
    {
        s += PointText(p);
        box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X),
               std::max(box.Bottom, p.Y)};
    }
    if (points.empty())
        box = {0, 0, 0, 0};
    CombineClipBox(box, operation);
    fClipOps.push_back(s);
    return true;
}

std::unique_ptr<Tv2dDeviceBitmap> Tv2dRecordingCanvas::CreateBitmap(int32_t width, int32_t height)
{
    if (!IsBitmapSizeAllowed(width, height))
        return nullptr;
    // Refused sizes are not counted. The new bitmap shares this canvas's metric, so texts measure
    // the same on both.
    ++fBitmapsCreated;
    return std::make_unique<Tv2dRecordingBitmap>(width, height, fMetric);
}

void Tv2dRecordingCanvas::Draw(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap)
{
    Tv2dRecordedCall& c = Record("Draw");
    c.Points = {{x, y}};
    c.Values = {bitmap.GetWidth(), bitmap.GetHeight()};
    c.Text = bitmap.GetTransparent() ? "masked " + ColorText(bitmap.GetTransparentColor()) : "opaque";
}

void Tv2dRecordingCanvas::DrawPart(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap,
                                   const Tv2dDeviceRect& source)
{
    // Recorded under Draw, so CallsOf("Draw") finds whole and partial copies alike. The values are
    // the size of the part; its position in the bitmap is not kept.
    Tv2dRecordedCall& c = Record("Draw");
    c.Points = {{x, y}};
    c.Values = {std::abs(source.Right - source.Left), std::abs(source.Bottom - source.Top)};
    c.Text = bitmap.GetTransparent() ? "masked " + ColorText(bitmap.GetTransparentColor()) : "opaque";
}

void Tv2dRecordingCanvas::StretchDraw(const Tv2dDeviceRect& r, Tv2dDeviceBitmap& bitmap)
{
    Tv2dRecordedCall& c = Record("StretchDraw");
    c.Points = {{r.Left, r.Top}, {r.Right, r.Bottom}};
    c.Values = {bitmap.GetWidth(), bitmap.GetHeight()};
    c.Text = bitmap.GetTransparent() ? "masked " + ColorText(bitmap.GetTransparentColor()) : "opaque";
}

std::vector<Tv2dRecordedCall> Tv2dRecordingCanvas::CallsOf(const std::string& op) const
{
    std::vector<Tv2dRecordedCall> out;
    for (const Tv2dRecordedCall& c : fCalls)
        if (c.Op == op)
            out.push_back(c);
    return out;
}

// Turns each record into one line: name, points, values in square brackets, quoted text, then on
// request the state stored with the call. A text call reads TextOut (10,20) "Hi"; a winding
// polygon ends its plain line in [1].
std::vector<std::string> Tv2dRecordingCanvas::Lines(bool withState) const
{
    std::vector<std::string> lines;
    lines.reserve(fCalls.size());
    for (const Tv2dRecordedCall& c : fCalls)
    {
        std::string s = c.Op;
        for (const Tv2dDevicePoint& p : c.Points)
        {
            s += ' ';
            s += PointText(p);
        }
        if (!c.Values.empty())
        {
            s += " [";
            for (size_t i = 0; i < c.Values.size(); ++i)
            {
                if (i)
                    s += ',';
                s += std::to_string(c.Values[i]);
            }
            s += "]";
        }
        // TextOut keeps its quotes even when the text is empty.
        if (!c.Text.empty() || c.Op == "TextOut")
            s += " \"" + c.Text + "\"";
        if (withState)
        {
            s += " | pen " + ColorText(c.Pen.Color) + " w" + std::to_string(c.Pen.Width) + " " +
                 PenStyleName(c.Pen.Style) + " m" + std::to_string(c.Pen.Mode);
            s += " | brush " + ColorText(c.Brush.Color) + " " + BrushStyleName(c.Brush.Style);
            s += " | font " + c.Font.Name + " h" + std::to_string(c.Font.Height) + " e" +
                 std::to_string(c.Font.Escapement) + " " + ColorText(c.Font.Color);
            if (c.Op == "TextOut")
                s += " a" + std::to_string(c.TextAlign);
            if (c.Op == "Draw" || c.Op == "StretchDraw")
            {
                char buf[16];
                // Padded to six hex digits, so cmSrcCopy prints as ropCC0020.
                std::snprintf(buf, sizeof buf, " rop%06X", c.CopyMode);
                s += buf;
            }
            s += " | clip " + c.Clip;
        }
        lines.push_back(std::move(s));
    }
    return lines;
}

std::string Tv2dRecordingCanvas::Text(bool withState) const
{
    std::string out;
    // Line breaks go only between lines, so the text has none at its end and is empty when nothing
    // was recorded.
    for (const std::string& l : Lines(withState))
    {
        if (!out.empty())
            out += "\n";
        out += l;
    }
    return out;
}

// The bitmap's canvas is of kind dkScreen whatever device the bitmap was made for, and has the
// bitmap's size as its surface.
Tv2dRecordingBitmap::Tv2dRecordingBitmap(int32_t width, int32_t height,
                                         std::shared_ptr<Iv2dTextMetric> metric)
    : fWidth(width), fHeight(height), fCanvas(dkScreen, width, height, std::move(metric))
{
}

} // namespace sy
