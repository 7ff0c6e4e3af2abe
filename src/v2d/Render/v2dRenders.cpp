/*
 * Draws lines, circles, arcs and texts given in world coordinates on a device canvas, dashing
 * strokes itself where the device's own pen styles are not used. A stroke render takes pen, dash
 * length and pattern from the canvas in Prepare, then either passes the whole shape to the device
 * or cuts it into solid pieces. Texts are laid out first, as a grid of points around an anchor,
 * and drawn from the left end of their baseline. Measured grids are kept in each text render and
 * in a table per thread, so a repeated label need not be measured again. The rasterizer settings,
 * a singleton made on first use, choose between device and software dashing and the text quality.
 */
#include "v2d/Render/v2dRenders.h"

#include "v2d/Render/v2dTextDrawing.h"
#include "v2d/Render/v2dTransform.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoHatch2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <unordered_map>

namespace sy
{

// ---------------------------------------------------------------- settings

namespace
{
TSingletonSlot<Tv2dRasterizerSettings> gRasterizerSettings;
} // namespace

// The object held by the slot may die only while the slot is releasing it; deleting it by any
// other way trips the assertion. Other instances of the class are free to go. The non-throwing
// assertion is used because this is a destructor.
Tv2dRasterizerSettings::~Tv2dRasterizerSettings()
{
    SY_ASSERT_NOTHROW(gRasterizerSettings.Get() != this || gRasterizerSettings.Releasing(),
                      "Tv2dRasterizerSettings is singleton!");
}

// The settings are created at the first request and again at the first one after ReleaseInstance,
// so a reference obtained here must not be kept across a release.
Tv2dRasterizerSettings& Tv2dRasterizerSettings::Instance()
{
    if (!gRasterizerSettings)
        gRasterizerSettings.Set(std::make_unique<Tv2dRasterizerSettings>());
    return *gRasterizerSettings.Get();
}

// Asks without creating, unlike Instance.
bool Tv2dRasterizerSettings::Exists() noexcept
{
    return static_cast<bool>(gRasterizerSettings);
}

void Tv2dRasterizerSettings::ReleaseInstance()
{
    gRasterizerSettings.Release();
}

// Only checks that the object is not the shared one, which goes through ReleaseInstance instead.
void Tv2dRasterizerSettings::Destroy()
{
    SY_ASSERT(gRasterizerSettings.Get() != this, "Tv2dRasterizerSettings is singleton!");
}

// ---------------------------------------------------------------- patterns

std::string v2dPatternOfPenStyle(uint8_t style)
{
    // In a pattern '-' is a dash, '.' a dot and a blank a gap. Styles without a pattern give an
    // empty text, which DashLine and DashArc take as "draw in one piece"; they index the pattern
    // and could not run on an empty one.
    switch (style)
    {
    case psSolid:
        return "-";
    case psDash:
        return "- ";
    case psDot:
        return ". ";
    case psDashDot:
        return "- . ";
    case psDashDotDot:
        return "- . .";
    default:
        return "";
    }
}

namespace
{

// Restores the device pen when a drawing call leaves, also by an exception.
class TPenRestorer
{
public:
    // The pen is copied, not referenced: GetPen returns a reference, and the pen behind it changes
    // with the next SetPen.
    explicit TPenRestorer(Tv2dDeviceCanvas& canvas) : fCanvas(canvas), fPen(canvas.GetPen()) {}
    ~TPenRestorer() { fCanvas.SetPen(fPen); }
    TPenRestorer(const TPenRestorer&) = delete;
    TPenRestorer& operator=(const TPenRestorer&) = delete;
    const Tv2dDevicePen& Saved() const { return fPen; }

private:
    Tv2dDeviceCanvas& fCanvas;
    Tv2dDevicePen fPen;
};

bool IsStyledPen(uint8_t style)
{
    return style == psDash || style == psDot || style == psDashDot || style == psDashDotDot;
}

} // namespace

// ---------------------------------------------------------------- base

void Tv2dRender::Reset()
{
    // PenWidth, DashLength and Pattern are left alone because Prepare works them out anew for each
    // canvas. With the pointers cleared, nothing that uses Canvas or Transform may run before the
    // next Prepare.
    FixedDashPixels = 0;
    FixedDashLength = 0;
    FixedPattern.clear();
    Canvas = nullptr;
    Transform = nullptr;
}

// The two fixed dash settings exclude each other: each setter clears the other, so the last one
// called wins. Setting 0 returns to the dash length derived from the pen.
void Tv2dRender::SetDashLength(double worldLength)
{
    FixedDashLength = worldLength;
    FixedDashPixels = 0;
}

void Tv2dRender::SetDashPixels(int32_t pixels)
{
    FixedDashPixels = pixels;
    FixedDashLength = 0;
}

void Tv2dRender::Prepare(Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform)
{
    // Canvas and transform are kept by address and have to outlive the drawing call.
    Canvas = &canvas;
    Transform = &transform;
    PenWidth = transform.DeviceToWorldLength(canvas.GetPen().Width);
    // A fixed pixel length comes first, then a fixed world length, then four pen widths: a pen 3
    // pixels wide gives dashes of 12 pixels, expressed in world units.
    if (FixedDashPixels > 0)
        DashLength = transform.DeviceToWorldLength(FixedDashPixels);
    else if (FixedDashLength > 0)
        DashLength = FixedDashLength;
    else
        DashLength = 4 * PenWidth;
    // A fixed pattern overrides the style of the pen, so even a solid pen can be dashed.
    Pattern = !FixedPattern.empty() ? FixedPattern : v2dPatternOfPenStyle(canvas.GetPen().Style);
}

bool Tv2dRender::NeedsSoftwareDashing() const
{
    // Any fixed dash setting is beyond what a device pen style can express. Otherwise only a
    // styled pen wider than one pixel counts; thinner ones are left to the device. Prepare must
    // have set Canvas before this is asked.
    if (FixedDashPixels > 0 || FixedDashLength > 0 || !FixedPattern.empty())
        return true;
    const Tv2dDevicePen& pen = Canvas->GetPen();
    return IsStyledPen(pen.Style) && pen.Width > 1;
}

double Tv2dRender::MinStep() const
{
    return Transform->DeviceToWorldLength(1);
}

// Runs draw with a pen one pixel wide and the style unchanged, so that DrawPlain leaves the dashes
// to the device. The old pen returns when draw ends or throws.
template <class F> void Tv2dRender::DrawThin(F&& draw)
{
    TPenRestorer restore(*Canvas);
    Tv2dDevicePen pen = restore.Saved();
    pen.Width = 1;
    Canvas->SetPen(pen);
    draw();
}

// ---------------------------------------------------------------- lines

void Tv2dLineRender::DrawLine(const TgeoLine2D& line, Tv2dDeviceCanvas& canvas,
                              const Tv2dTransform& transform)
{
    // Plain lines, by far the most, need none of the dash settings nor the
    // render's state: they go to the device at once, and the settings are
    // worked out only for lines dashed here.
    if (FixedDashPixels <= 0 && FixedDashLength <= 0 && FixedPattern.empty())
    {
        // This test is NeedsSoftwareDashing turned round, written out because Canvas is not set
        // yet. The two conditions have to change together.
        const Tv2dDevicePen& pen = canvas.GetPen();
        if (!IsStyledPen(pen.Style) || pen.Width <= 1)
        {
            const Tv2dDevicePoint a = transform.WorldToDevicePoint(line.P1.X, line.P1.Y);
            const Tv2dDevicePoint b = transform.WorldToDevicePoint(line.P2.X, line.P2.Y);
            canvas.MoveTo(a.X, a.Y);
            canvas.LineTo(b.X, b.Y);
            return;
        }
    }
    Canvas = &canvas;
    Transform = &transform;
    // Only the address of the line is kept, for DrawPlain and DashLine within this call; it must
    // not be used once the call has returned.
    Geometry = &line;
    Prepare(canvas, transform);
    if (Tv2dRasterizerSettings::Instance().SoftwareLineDashes || DeviceKind == dkPrinter ||
        DeviceKind == dkPreview)
        DashLine();
    else
        DrawThin([this] { DrawPlain(); });
}

void Tv2dLineRender::DrawPlain()
{
    const Tv2dDevicePoint a = Transform->WorldToDevicePoint(Geometry->P1.X, Geometry->P1.Y);
    const Tv2dDevicePoint b = Transform->WorldToDevicePoint(Geometry->P2.X, Geometry->P2.Y);
    Canvas->MoveTo(a.X, a.Y);
    Canvas->LineTo(b.X, b.Y);
}

void Tv2dLineRender::DashLine()
{
    const double x1 = Geometry->P1.X, y1 = Geometry->P1.Y;
    const double length = Geometry->P1.DistanceTo(Geometry->P2);
    // Written as a negation so that a NaN length is caught too. A line of no length is still
    // handed to the device; NaN and infinite lengths draw nothing.
    if (!(length > 0) || !std::isfinite(length))
    {
        if (length == 0)
            DrawPlain();
        return;
    }
    // A dash or dot shorter than a pixel would not advance the loop (a
    // length of 0 never would); both are held at one pixel at least.
    const double dash = std::max(DashLength, MinStep());
    const double dot = std::max(PenWidth, MinStep());
    // Every pattern character advances by at least the smaller of dash and dot, so this quotient
    // bounds the number of steps. Above MaxDashPieces the line is drawn whole instead of looping
    // for very long.
    if (Pattern.empty() || !std::isfinite(dash) || length / std::min(dash, dot) > double(MaxDashPieces))
    {
        DrawPlain();
        return;
    }
    const double dx = (Geometry->P2.X - x1) / length;
    const double dy = (Geometry->P2.Y - y1) / length;
    // The end is converted once from P2 itself, so the last piece stops on the same pixel as an
    // undashed line, whatever rounding x1 + length * dx brings.
    const Tv2dDevicePoint end = Transform->WorldToDevicePoint(Geometry->P2.X, Geometry->P2.Y);
    auto piece = [&](double from, double to)
    {
        const Tv2dDevicePoint a = Transform->WorldToDevicePoint(x1 + from * dx, y1 + from * dy);
        const Tv2dDevicePoint b =
            to >= length ? end : Transform->WorldToDevicePoint(x1 + to * dx, y1 + to * dy);
        Canvas->MoveTo(a.X, a.Y);
        Canvas->LineTo(b.X, b.Y);
    };
    TPenRestorer restore(*Canvas);
    Tv2dDevicePen pen = restore.Saved();
    // The pieces need a solid pen, or the device would apply its own dashes within each of them.
    pen.Style = psSolid;
    Canvas->SetPen(pen);
    double p = 0;
    size_t i = 0;
    // A dash or gap advances by dash, a dot by its own length, and the last piece is cut at the
    // end. With "- . ", dash 4, dot 1 and length 12: a dash from 0 to 4, a gap to 8, a dot from 8
    // to 9, and a gap to 13, which ends the loop.
    while (p < length)
    {
        const char ch = Pattern[i];
        if (ch == '-' || ch == '.')
        {
            const double to = std::min(p + (ch == '-' ? dash : dot), length);
            piece(p, to);
            p = to;
        }
        else
            p += dash;
        i = (i + 1) % Pattern.size();
    }
}

// ---------------------------------------------------------------- circles and arcs

void Tv2dCircleRender::DrawCircle(const TgeoCircle2D& circle, Tv2dDeviceCanvas& canvas,
                                  const Tv2dTransform& transform)
{
    Prepare(canvas, transform);
    // Also true for a NaN radius. DashArc divides by the radius, so nothing but a positive one may
    // pass.
    if (!(circle.Radius > 0))
        return;
    Draw(circle.Center.X, circle.Center.Y, circle.Radius, 0, geoTwoPi, true);
}

void Tv2dCircleRender::DrawArc(const TgeoArc2D& arc, Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform)
{
    Prepare(canvas, transform);
    if (!(arc.GetRadius() > 0))
        return;
    Draw(arc.GetCenterX(), arc.GetCenterY(), arc.GetRadius(), arc.GetStartAngle(), arc.GetEndAngle(), false);
}

void Tv2dCircleRender::Draw(double cx, double cy, double r, double s, double e, bool full)
{
    // Angles are in radians from here on. The full flag matters only to DashArc, for a dot that
    // would run past the end.
    if (!NeedsSoftwareDashing())
        DrawSegment(cx, cy, r, s, e);
    else if (DeviceKind == dkPrinter || DeviceKind == dkPreview ||
             Tv2dRasterizerSettings::Instance().SoftwareCircleDashes)
        DashArc(cx, cy, r, s, e, full);
    else
        DrawThin([&] { DrawSegment(cx, cy, r, s, e); });
}

void Tv2dCircleRender::DashArc(double cx, double cy, double r, double s, double e, bool full)
{
    // The angle advances by the dash angle for every character; held at one
    // pixel's angle at least so that a dash length of 0 cannot stall it.
    const double dashAngle = std::max(DashLength, MinStep()) / r;
    // Lengths along the arc become angles by dividing by the radius: a dash of 2 on a radius of 10
    // spans 0.2 radians.
    const double dotAngle = PenWidth / r;
    if (Pattern.empty() || !(dashAngle > 0) || !std::isfinite(dashAngle) ||
        (e - s) / dashAngle > double(MaxDashPieces))
    {
        DrawSegment(cx, cy, r, s, e);
        return;
    }
    TPenRestorer restore(*Canvas);
    Tv2dDevicePen pen = restore.Saved();
    pen.Style = psSolid;
    Canvas->SetPen(pen);
    double a = s;
    size_t i = 0;
    // Unlike in DashLine, a dot also takes up a whole dash angle. With "- . ", a dash angle of 0.2
    // and a dot angle of 0.05, a dash runs from 0 to 0.2, a dot from 0.4 to 0.45, and the pattern
    // starts again at 0.8.
    while (a <= e)
    {
        const char ch = Pattern[i];
        if (ch == '-')
            DrawSegment(cx, cy, r, a, std::min(a + dashAngle, e));
        else if (ch == '.')
        {
            // On a full circle the end is also the start, where the pattern begins anew, so a dot
            // that does not fit is dropped. On an arc it is shortened to the end angle.
            if (full)
            {
                if (a + dotAngle <= e)
                    DrawSegment(cx, cy, r, a, a + dotAngle);
            }
            else
                DrawSegment(cx, cy, r, a, std::min(a + dotAngle, e));
        }
        a += dashAngle;
        i = (i + 1) % Pattern.size();
    }
}

void Tv2dCircleRender::DrawSegment(double cx, double cy, double r, double s, double e)
{
    if (e < s)
        std::swap(s, e);
    int xDir = 1, yDir = 1;
    Transform->GetAxisDirections(xDir, yDir);
    // When just one axis runs the other way, the picture is mirrored and the world's end angle
    // becomes the device's start.
    const bool positive = xDir * yDir > 0;
    const Tv2dDevicePoint c = Transform->WorldToDevicePoint(cx, cy);
    const int32_t radius = std::abs(Transform->WorldToDeviceLength(r));
    const double first = positive ? s : e;
    const Tv2dDevicePoint p =
        Transform->WorldToDevicePoint(cx + r * std::cos(first), cy + r * std::sin(first));
    const double w = positive ? s : -e;
    // Negative angles are brought up by a full turn. A mirrored arc from 0 to a quarter turn has w
    // = -pi/2, giving (-0.5 + 2) * 180 = 270 degrees, and its sweep of 90 ends at 360.
    const double startDegrees = w >= 0 ? w * 180 / geoPi : (w / geoPi + 2) * 180;
    const double sweep = std::fabs(e - s) * 180 / geoPi;
    // Position and pen are both put back, so arcs, unlike lines, leave the caller's current point
    // where it was.
    const Tv2dDevicePoint savedPos = Canvas->GetPenPos();
    TPenRestorer restore(*Canvas);
    Tv2dDevicePen pen = restore.Saved();
    pen.Style = psInsideFrame;
    Canvas->SetPen(pen);
    // The Windows AngleArc joins the current position to the start of the arc with a line;
    // standing on the start point first keeps that line from showing.
    Canvas->MoveTo(p.X, p.Y);
    Canvas->AngleArc(c.X, c.Y, uint32_t(radius), startDegrees, sweep);
    Canvas->MoveTo(savedPos.X, savedPos.Y);
}

// ---------------------------------------------------------------- texts

int32_t v2dTextHeightPixels(const Tv2dDeviceFont& font, const Tv2dTransform& transform, double height)
{
    // The result is never 0 and lies within this limit on either side. Without a positive world
    // height the font's point size counts: 9 points at 96 pixels per inch give 9 / 72 * 96 = 12
    // pixels.
    constexpr int32_t maxPixels = 100000; // beyond any screen or sheet; keeps font engines sane
    int64_t n;
    if (height > 0)
        n = transform.WorldToDeviceLength(height);
    else
    {
        const int32_t ppi = font.PixelsPerInch > 0 ? font.PixelsPerInch : 96;
        n = v2dRoundToDevice(double(font.GetSize()) / 72 * ppi);
    }
    // In a Windows font a height of 0 means a default size, not a tiny one, so texts that shrink
    // to nothing are held at one pixel.
    if (n == 0)
        n = 1;
    return int32_t(std::clamp<int64_t>(n, -maxPixels, maxPixels));
}

int32_t v2dEscapementOf(double angle)
{
    // Radians become tenths of a degree, the unit of font escapements: pi / 4 gives 450.
    return v2dRoundToDevice(angle / geoPi * 1800);
}

Tv2dDeviceFont v2dMakeTextFont(const Tv2dDeviceFont& base, int32_t heightPixels, double angle,
                               int32_t charSet, uint8_t quality)
{
    Tv2dDeviceFont f;
    f.Name = base.Name;
    f.Color = base.Color;
    f.PixelsPerInch = base.PixelsPerInch;
    // A negative height asks for the character height rather than the cell height. Callers pass
    // the plain pixel count and the sign is turned here.
    f.Height = -heightPixels;
    f.Width = 0;
    f.Escapement = f.Orientation = v2dEscapementOf(angle);
    // Weight and the bold flag are both derived from IsBold, so they agree however the base font
    // expressed boldness. Equal looks then give equal fonts, which the comparison of kept shapes
    // relies on.
    f.Weight = base.IsBold() ? 700 : 0;
    f.Style = uint8_t(base.Style & (fsItalic | fsUnderline | fsStrikeOut));
    if (f.Weight == 700)
        f.Style |= fsBold;
    f.CharSet = charSet;
    f.Quality = quality;
    f.Pitch = 0;
    return f;
}

std::string_view v2dClipText(std::string_view text)
{
    size_t points = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Bytes of the form 10xxxxxx continue a UTF-8 character; all others start one. The cut
        // falls before the 256th start, never inside a character: 300 two-byte letters are cut at
        // byte 510. The result points into the caller's text.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
        {
            if (points == 255)
                return text.substr(0, i);
            ++points;
        }
    }
    return text;
}

namespace
{

// A laid-out text in its own frame: the columns (left, centre, right) and
// rows (top, middle, baseline, bottom as the axes run) of its grid, the
// anchor cell's corner and the turn of the frame.
struct TTextFrame
{
    double Cols[3];
    double Rows[4];
    double AnchorX, AnchorY;
    double Cos, Sin;

    TTextFrame(const Tv2dTransform& transform, const Tv2dDeviceSize& extent, const Tv2dFontMetrics& fm,
               int horizontal, int vertical, double angle)
    {
        const double W = transform.DeviceToWorldLength(extent.Width);
        const double H = transform.DeviceToWorldLength(extent.Height);
        const double A = transform.DeviceToWorldLength(fm.Ascent);
        const double D = transform.DeviceToWorldLength(fm.Descent);
        int xDir = 1, yDir = 1;
        transform.GetAxisDirections(xDir, yDir);
        Cols[0] = xDir >= 0 ? 0 : W;
        Cols[1] = W / 2;
        Cols[2] = xDir >= 0 ? W : 0;
        // Rows are heights in world units above or below the frame's zero, depending on the y
        // axis. For height 10, ascent 8 and descent 2 they are 10, 5, 2, 0 with y upwards and 0,
        // 5, 8, 10 with y downwards.
        Rows[0] = yDir > 0 ? H : 0;
        Rows[1] = H / 2;
        Rows[2] = yDir > 0 ? D : A;
        Rows[3] = yDir > 0 ? 0 : H;
        AnchorX = Cols[v2dColumnOfHorizontal(horizontal)];
        AnchorY = Rows[v2dRowOfVertical(vertical)];
        // Mirrored axes reverse the sense of a turn, so the angle changes sign with them.
        const double rot = double(xDir * yDir) * angle;
        Cos = std::cos(rot);
        Sin = std::sin(rot);
    }

    // Where a grid cell of the text lies from its anchor.
    void Offset(int col, int row, double& ox, double& oy) const
    {
        // The turn is about the anchor cell, which itself gets offset 0, 0 and so lands exactly on
        // the point the caller names.
        const double dx = Cols[col] - AnchorX, dy = Rows[row] - AnchorY;
        ox = SnapZero(dx * Cos - dy * Sin);
        oy = SnapZero(dx * Sin + dy * Cos);
    }
};

} // namespace

uint8_t Tv2dTextRender::Quality() const
{
    // Draft quality is used only on the screen, and only while DefaultQualityText is off; other
    // devices never consult the settings.
    return DeviceKind != dkScreen || Tv2dRasterizerSettings::Instance().DefaultQualityText ? fqDefault
                                                                                           : fqDraft;
}

void Tv2dTextRender::Layout(Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform, double x, double y,
                            std::string_view text, int horizontal, int vertical, double height, double angle,
                            int32_t charSet)
{
    LayoutIn(canvas.GetFont(), canvas, transform, x, y, text, horizontal, vertical, height, angle, charSet);
}

void Tv2dTextRender::LayoutIn(const Tv2dDeviceFont& base, Tv2dDeviceCanvas& canvas,
                              const Tv2dTransform& transform, double x, double y, std::string_view text,
                              int horizontal, int vertical, double height, double angle, int32_t charSet)
{
    // A disabled render keeps its previous layout untouched.
    if (!Enabled)
        return;
    Canvas = &canvas;
    Transform = &transform;
    CharSet = charSet;
    // The text is copied because Draw needs it later, whereas canvas and transform are kept by
    // address and must still exist then. It is stored whole and clipped again when drawn.
    Text = std::string(text);
    Angle = angle;
    // base may be the canvas's own font: read before the canvas changes it
    FontHeight = -v2dTextHeightPixels(base, transform, height);
    const Tv2dDeviceFont made = v2dMakeTextFont(base, -FontHeight, angle, charSet, Quality());
    const TShape& shape =
        ShapeOf(canvas, transform, made, v2dClipText(text), horizontal, vertical, angle, false);
    for (int col = 0; col < Tv2dTextMetric::ColumnCount; ++col)
        for (int row = 0; row < Tv2dTextMetric::RowCount; ++row)
        {
            const size_t i = size_t(col * Tv2dTextMetric::RowCount + row);
            // A shape holds offsets from the anchor only, which lets one measurement serve the
            // same label at any position.
            Metric.At(col, row).SetXY(shape.Dx[i] + x, shape.Dy[i] + y);
        }
    Metric.Canvas = &canvas;
    Metric.Transform = &transform;
    Metric.Origin.AssignPoint(Metric.At(0, 2));
    LaidOut = true;
}

namespace
{
// The shapes measured on devices whose measurer is known
// (Tv2dDeviceCanvas::TextMeasurer), by every input of a shape. A view culls
// and draws each of its labels at every redraw, each on a canvas of its own
// making (the whole redraw's bitmap): the two shapes a render keeps hold for
// a run of one label, this table for all the labels of a plan, across
// redraws, pans, and zooms of texts of a world size (measured at one scale).
struct TShapeKey
{
    // 0 stands for a device whose measurer is unknown; such shapes never enter the shared table.
    uint64_t Measurer = 0;
    Tv2dDeviceFont Font;
    std::string Text;
    double Scale = 0, Angle = 0;
    int XDir = 0, YDir = 0, Horizontal = 0, Vertical = 0;

    bool operator==(const TShapeKey& o) const
    {
        return Measurer == o.Measurer && Scale == o.Scale && Angle == o.Angle && XDir == o.XDir &&
               YDir == o.YDir && Horizontal == o.Horizontal && Vertical == o.Vertical && Text == o.Text &&
               Font == o.Font;
    }
};

struct TShapeKeyHash
{
    // Only some of the font's fields are mixed in. Fonts differing elsewhere share a hash and are
    // told apart by the equality test; a field mixed in here must also be one that equality
    // compares.
    size_t operator()(const TShapeKey& k) const noexcept
    {
        size_t h = std::hash<std::string>()(k.Text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<uint64_t>()(k.Measurer));
        mix(std::hash<double>()(k.Scale));
        mix(std::hash<double>()(k.Angle));
        mix(size_t(k.Font.Height) * 31 + size_t(k.Font.Weight) * 7 + k.Font.Style);
        mix(std::hash<std::string>()(k.Font.Name));
        mix(size_t(k.Horizontal * 16 + k.Vertical * 4 + (k.XDir + 1) * 2 + (k.YDir + 1)));
        return h;
    }
};

struct TShapeGrid
{
    // Cells lie column by column at col * RowCount + row, so with four rows the left end of the
    // baseline is cell 2. Writers and readers of the grid share this order.
    double Dx[Tv2dTextMetric::ColumnCount * Tv2dTextMetric::RowCount];
    double Dy[Tv2dTextMetric::ColumnCount * Tv2dTextMetric::RowCount];
};

// Emptied when full: a plan's labels fit many times over.
constexpr size_t kMaxSharedShapes = size_t(1) << 16;

std::unordered_map<TShapeKey, TShapeGrid, TShapeKeyHash>& SharedShapes()
{
    // One table for each thread needs no lock, but the forgetting and counting functions below
    // reach only the table of the thread that calls them.
    thread_local std::unordered_map<TShapeKey, TShapeGrid, TShapeKeyHash> shapes;
    return shapes;
}
} // namespace

void v2dForgetTextMeasurer(uint64_t measurer)
{
    // a closed plan's labels went with its last canvas: they would stay
    // until the table filled up, tens of megabytes after a large floor
    auto& shapes = SharedShapes();
    for (auto it = shapes.begin(); it != shapes.end();)
        it = it->first.Measurer == measurer ? shapes.erase(it) : std::next(it);
    if (shapes.empty())
        // the buckets of a large plan's labels too
        std::unordered_map<TShapeKey, TShapeGrid, TShapeKeyHash>().swap(shapes);
}

void v2dForgetTextShapes()
{
    std::unordered_map<TShapeKey, TShapeGrid, TShapeKeyHash>().swap(SharedShapes());
}

size_t v2dKeptTextShapeCount()
{
    return SharedShapes().size();
}

// Looks for the shape among the render's own two, then in the shared table, and measures only if
// both fail. With fontSet the canvas must already carry made; otherwise it is set for the
// measuring and put back. The result refers to a slot of this render that a later call may
// overwrite, so it has to be used before then.
const Tv2dTextRender::TShape&
Tv2dTextRender::ShapeOf(Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform, const Tv2dDeviceFont& made,
                        std::string_view shown, int horizontal, int vertical, double angle, bool fontSet)
{
    int xDir = 1, yDir = 1;
    transform.GetAxisDirections(xDir, yDir);
    const bool own = &canvas == OwnDevice;
    // The slot used last is tried first. Two labels drawn in turn both stay kept; a third replaces
    // the one not used last.
    if (own)
        // every input of the shape is compared (a NaN never matches)
        for (size_t k : {fLastShape, 1 - fLastShape})
        {
            const TShape& s = fShapes[k];
            if (s.Kept && s.Scale == transform.Scale && s.Angle == angle && s.XDir == xDir &&
                s.YDir == yDir && s.Horizontal == horizontal && s.Vertical == vertical && s.Text == shown &&
                s.Font == made)
            {
                fLastShape = k;
                return s;
            }
        }
    // the kept shape not used last makes room
    TShape& shape = own ? fShapes[1 - fLastShape] : fShapes[2];
    shape.Kept = false; // until measured whole
    // a NaN would never be found again
    const uint64_t measurer =
        std::isnan(transform.Scale) || std::isnan(angle) ? uint64_t{0} : canvas.TextMeasurer();
    TShapeKey key;
    const TShapeGrid* known = nullptr;
    if (measurer != 0)
    {
        key.Measurer = measurer;
        key.Font = made;
        key.Text.assign(shown);
        key.Scale = transform.Scale;
        key.Angle = angle;
        key.XDir = xDir;
        key.YDir = yDir;
        key.Horizontal = horizontal;
        key.Vertical = vertical;
        const auto found = SharedShapes().find(key);
        if (found != SharedShapes().end())
            known = &found->second;
    }
    if (known)
    {
        std::copy(std::begin(known->Dx), std::end(known->Dx), std::begin(shape.Dx));
        std::copy(std::begin(known->Dy), std::end(known->Dy), std::begin(shape.Dy));
    }
    else
    {
        Tv2dDeviceSize extent;
        Tv2dFontMetrics fm;
        if (fontSet)
        {
            extent = canvas.TextExtent(shown);
            fm = canvas.GetTextMetrics();
        }
        else
        {
            // A copy is needed here, as SetFont changes the font that GetFont refers to.
            const Tv2dDeviceFont saved = canvas.GetFont();
            canvas.SetFont(made);
            extent = canvas.TextExtent(shown);
            fm = canvas.GetTextMetrics();
            canvas.SetFont(saved);
        }
        const TTextFrame frame(transform, extent, fm, horizontal, vertical, angle);
        for (int col = 0; col < Tv2dTextMetric::ColumnCount; ++col)
            for (int row = 0; row < Tv2dTextMetric::RowCount; ++row)
            {
                const size_t i = size_t(col * Tv2dTextMetric::RowCount + row);
                frame.Offset(col, row, shape.Dx[i], shape.Dy[i]);
            }
        if (measurer != 0)
        {
            auto& shapes = SharedShapes();
            // Clearing comes before the insertion, so the shape just measured survives it. No
            // pointer into the table is held on this path, since known is null.
            if (shapes.size() >= kMaxSharedShapes)
                shapes.clear();
            // The key is moved away here; the render's own slot below is therefore filled from
            // made and shown.
            TShapeGrid& grid = shapes[std::move(key)];
            std::copy(std::begin(shape.Dx), std::end(shape.Dx), std::begin(grid.Dx));
            std::copy(std::begin(shape.Dy), std::end(shape.Dy), std::begin(grid.Dy));
        }
    }
    // The third slot, for canvases other than OwnDevice, receives its offsets only and is never
    // marked as kept, so it cannot be matched later.
    if (own)
    {
        shape.Font = made;
        shape.Text.assign(shown);
        shape.Scale = transform.Scale;
        shape.Angle = angle;
        shape.XDir = xDir;
        shape.YDir = yDir;
        shape.Horizontal = horizontal;
        shape.Vertical = vertical;
        shape.Kept = true;
        fLastShape = 1 - fLastShape;
    }
    return shape;
}

void Tv2dTextRender::Draw()
{
    if (!Enabled || !LaidOut || !Canvas || !Transform)
        return;
    // The font is rebuilt from the one the canvas holds now, with the height, angle and character
    // set of the layout. The canvas must therefore carry the same face and style as at layout time
    // for the measured grid to fit.
    const Tv2dDeviceFont saved = Canvas->GetFont();
    const uint32_t savedAlign = Canvas->GetTextAlign();
    Canvas->SetFont(v2dMakeTextFont(saved, -FontHeight, Angle, CharSet, Quality()));
    Canvas->SetBackgroundMode(true);
    // The alignment matches Metric.Origin, the left end of the baseline, about which the font's
    // escapement turns the text.
    Canvas->SetTextAlign(taBaseline | taLeft);
    const Tv2dDevicePoint p = Transform->WorldToDevicePoint(Metric.Origin.X, Metric.Origin.Y);
    Canvas->TextOut(p.X, p.Y, v2dClipText(Text));
    Canvas->SetTextAlign(savedAlign);
    Canvas->SetFont(saved);
}

void v2dDrawTextAt(Tv2dTextRender& render, Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform, double x,
                   double y, std::string_view text, int horizontal, int vertical, double height, double angle,
                   int32_t charSet)
{
    // Lays out and draws in one step, setting the font once for both measuring and drawing. It
    // leaves Metric and LaidOut alone, so an earlier Layout of the same render can still be drawn;
    // only the kept shapes change.
    if (!render.Enabled)
        return;
    const Tv2dDeviceFont saved = canvas.GetFont();
    const uint32_t savedAlign = canvas.GetTextAlign();
    const int32_t pixels = v2dTextHeightPixels(saved, transform, height);
    const Tv2dDeviceFont made = v2dMakeTextFont(saved, pixels, angle, charSet, render.Quality());
    canvas.SetFont(made);
    const std::string_view shown = v2dClipText(text);
    // the origin of the layout: the left end of the baseline
    const size_t origin = 0 * Tv2dTextMetric::RowCount + 2;
    const Tv2dTextRender::TShape& shape =
        render.ShapeOf(canvas, transform, made, shown, horizontal, vertical, angle, true);
    const double ox = shape.Dx[origin] + x, oy = shape.Dy[origin] + y;
    canvas.SetBackgroundMode(true);
    canvas.SetTextAlign(taBaseline | taLeft);
    const Tv2dDevicePoint p = transform.WorldToDevicePoint(ox, oy);
    canvas.TextOut(p.X, p.Y, shown);
    canvas.SetTextAlign(savedAlign);
    canvas.SetFont(saved);
}

void Tv2dTextRender::Reset()
{
    // Draw does nothing until the next Layout. The kept shapes remain, as each is compared with
    // all its inputs before use.
    LaidOut = false;
    Metric.Reset();
}

// ---------------------------------------------------------------- hatch settings

Tv2dHatchRender::Tv2dHatchRender() : Angle(geoPi / 4), Hatch(std::make_unique<TgeoHatch2D>()) {}

// Defined here, where the header of TgeoHatch2D is included, because deleting the owned hatch
// needs its complete type.
Tv2dHatchRender::~Tv2dHatchRender() = default;

void Tv2dHatchRender::Reset()
{
    // Returns to the constructor's 45 degrees; the Hatch object itself is not touched.
    Angle = geoPi / 4;
    Spacing = 0.1;
    Mode = 0;
    Kind = 0;
}

} // namespace sy
