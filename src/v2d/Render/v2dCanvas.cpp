/*
 * Puts world coordinates onto a device canvas through the current view transform and draws there,
 * directly or through line, circle and text renders. View changes replace or step that transform,
 * and a stack of earlier transforms lets them be undone. Drawing methods that change the pen,
 * brush or font for their own use put them back before returning. Device access goes through
 * Device(), which first returns a pen that a finished object left on, so saved and restored state
 * is that of the surrounding code. The crayon methods at the end work on the raw device to manage
 * that kept pen.
 */
#include "v2d/Render/v2dCanvas.h"

#include "v2d/Render/v2dVCSSet.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyUnion2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// ---------------------------------------------------------------- pan-zoomer

Tv2dPanZoomer::Tv2dPanZoomer(Tv2dDevicePoint start, const Tv2dTransform& transform)
    : StartTransform(transform.Clone()), StartPoint(start), LastY(start.Y)
{
}

// Moving down from the start zooms in, moving up zooms out, one step per pixel. Horizontal
// movement has no effect.
void Tv2dPanZoomer::Update(Tv2dDevicePoint point, Tv2dTransform& transform)
{
    if (point.Y != LastY && point.Y != StartPoint.Y)
    {
        // Each update starts again from the view at the beginning of the drag, so steps do not
        // pile up: from Y 100 to 110 and back to 105 gives five steps in, not fifteen.
        transform.Assign(*StartTransform);
        // Beyond some ten thousand steps the scale leaves the range of doubles
        // anyway; a wild position must not keep the loop busy.
        const int64_t steps = std::min<int64_t>(std::llabs(int64_t(StartPoint.Y) - point.Y), 20000);
        for (int64_t i = 0; i < steps; ++i)
        {
            if (point.Y > StartPoint.Y)
                transform.ZoomInStep();
            else
                transform.ZoomOutStep();
        }
    }
    LastY = point.Y;
}

// ---------------------------------------------------------------- canvas

Tv2dCanvas::Tv2dCanvas(Tv2dDeviceCanvas& canvas, int32_t deviceKind)
    : fLineRender(deviceKind), fCircleRender(deviceKind), fTextRender(deviceKind), fDeviceKind(deviceKind),
      fCanvas(&canvas), fTransform(std::make_unique<Tv2dTransform>()),
      fBackgroundColor(canvas.GetBrush().Color)
{
    // the device is this canvas's for its whole life
    fTextRender.OwnDevice = &canvas;
    Tv2dDeviceFont font = canvas.GetFont();
    // Only the name changes; the other font attributes stay as the device had them.
    font.Name = "Arial";
    canvas.SetFont(font);
}

Tv2dCanvas::~Tv2dCanvas() = default;

// Index 0 is the margin at low X, 1 at low Y, 2 at high X and 3 at high Y, as FillBackground
// applies them. Other indexes are ignored.
void Tv2dCanvas::SetMargin(int index, int32_t pixels)
{
    if (index >= 0 && index < 4)
        fMargins[size_t(index)] = pixels;
}

void Tv2dCanvas::SetExtents(const TgeoBoundingBox2D& box)
{
    fExtents = Tv2dWorldBox::Of(box);
}

// The colour is kept apart from the brush, so a later SetBrushColor does not change what
// FillBackground paints.
void Tv2dCanvas::SetBackgroundColor(TColorRef color)
{
    fBackgroundColor = color;
    SetBrushColor(color);
}

void Tv2dCanvas::SetOutlineColor(TColorRef color)
{
    OutlineColor = color;
    SetPenColor(color);
}

// Reads the whole pen, changes one attribute and sets it again, so width and style survive. The
// setters below work the same way.
void Tv2dCanvas::SetPenColor(TColorRef color)
{
    Tv2dDevicePen pen = Device().GetPen();
    pen.Color = color;
    Device().SetPen(pen);
}

void Tv2dCanvas::SetPenWidth(int32_t width)
{
    Tv2dDevicePen pen = Device().GetPen();
    pen.Width = width;
    Device().SetPen(pen);
}

void Tv2dCanvas::SetPenStyle(uint8_t style)
{
    Tv2dDevicePen pen = Device().GetPen();
    pen.Style = style;
    Device().SetPen(pen);
}

void Tv2dCanvas::SetBrushColor(TColorRef color)
{
    Tv2dDeviceBrush brush = Device().GetBrush();
    brush.Color = color;
    Device().SetBrush(brush);
}

void Tv2dCanvas::SetViewport(const Tv2dDeviceRect& rect)
{
    fTransform->SetViewport(rect);
    // The history needs the viewport too: PreviousView replaces the whole transform, viewport
    // included, by a stored one.
    fHistory.SetViewport(rect);
}

void Tv2dCanvas::SetAxisDirections(int xDir, int yDir)
{
    fTransform->SetAxisDirections(xDir, yDir);
    fHistory.SetAxisDirections(xDir, yDir);
}

// Earlier views are dropped, so PreviousView cannot lead back past this call. The canvas keeps its
// own clone, not the caller's object.
void Tv2dCanvas::SetTransform(const Tv2dTransform& transform)
{
    fHistory.Clear();
    fTransform = transform.Clone();
}

void Tv2dCanvas::GetVisibleRange(double& minX, double& minY, double& maxX, double& maxY) const
{
    const Tv2dDeviceRect& v = fTransform->Viewport;
    double x1, y1, x2, y2;
    fTransform->DeviceToWorld(v.Left, v.Top, x1, y1);
    fTransform->DeviceToWorld(v.Right, v.Bottom, x2, y2);
    // An axis direction can make the left or top device edge the larger world value, so the
    // corners are sorted per axis.
    minX = std::min(x1, x2);
    maxX = std::max(x1, x2);
    minY = std::min(y1, y2);
    maxY = std::max(y1, y2);
}

std::unique_ptr<TgeoBoundingBox2D> Tv2dCanvas::GetVisibleBox() const
{
    double minX, minY, maxX, maxY;
    GetVisibleRange(minX, minY, maxX, maxY);
    return TgeoBoundingBox2D::CreateRect(minX, minY, maxX, maxY);
}

// Same corner conversion as GetVisibleRange, but for the draw area when one is set.
std::unique_ptr<TgeoBoundingBox2D> Tv2dCanvas::GetDrawBox() const
{
    if (!fHasDrawArea)
        return GetVisibleBox();
    double x1, y1, x2, y2;
    fTransform->DeviceToWorld(fDrawArea.Left, fDrawArea.Top, x1, y1);
    fTransform->DeviceToWorld(fDrawArea.Right, fDrawArea.Bottom, x2, y2);
    return TgeoBoundingBox2D::CreateRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                                         std::max(y1, y2));
}

bool Tv2dCanvas::IntersectsViewport(const Tv2dDeviceRect& rect) const
{
    const Tv2dDeviceRect& v = fTransform->Viewport;
    // Edges count as inside: a rectangle starting at X 100 still meets a viewport that ends at
    // 100.
    return v.Left <= rect.Right && v.Right >= rect.Left && v.Bottom >= rect.Top && v.Top <= rect.Bottom;
}

// ---------------------------------------------------------------- views

void Tv2dCanvas::SaveIfArmed()
{
    // The flag keeps a compound view change from pushing more than its first view.
    if (fHistoryArmed)
        fHistory.Push(fTransform.get());
}

// Pushes the current view whatever the flag says, then leaves saving off. View changes that follow
// add no entries until ArmViewHistory is called, as ZoomIn, ZoomOut and EndPanZoom do when they
// finish.
void Tv2dCanvas::SaveView()
{
    fHistoryArmed = true;
    SaveIfArmed();
    fHistoryArmed = false;
}

void Tv2dCanvas::PreviousView()
{
    if (fHistory.IsEmpty())
        return;
    std::unique_ptr<Tv2dTransform> previous = fHistory.Pop();
    // A null entry leaves the current view in place, so fTransform is never emptied here.
    if (previous)
        fTransform = std::move(previous);
}

void Tv2dCanvas::SaveViewHistory(Tv2dTransformStack& stack) const
{
    stack.Assign(fHistory);
    // The current view goes on top of the copied history; RestoreViewHistory relies on that,
    // popping it to make it current again.
    stack.Push(fTransform.get());
}

void Tv2dCanvas::RestoreViewHistory(const Tv2dTransformStack& stack)
{
    fHistory.Assign(stack);
    PreviousView();
}

void Tv2dCanvas::ZoomToExtents()
{
    SaveIfArmed();
    fTransform->ZoomToBox(fExtents, {fMargins[0], fMargins[1], fMargins[2], fMargins[3]});
}

void Tv2dCanvas::ZoomToDeviceRect(const Tv2dDeviceRect& rect)
{
    SaveIfArmed();
    fTransform->ZoomToDeviceRect(rect);
}

namespace
{
// Number of 1.005 steps of a zoom factor; 0 for factors that are no zoom.
int64_t ZoomStepsOf(double factor)
{
    // Factor 2 gives ln 2 / ln 1.005 = 138.98, rounded to 139 steps, a true zoom of about 2.0002.
    // Factor 1 gives 0. A factor below 1 gives a negative count, for which the callers' loops do
    // not run.
    const double n = std::nearbyint(std::log(factor) / std::log(Tv2dTransform::ZoomStep));
    // The clamp bounds the callers' loops and keeps the conversion to an integer in range.
    return std::isfinite(n) ? int64_t(std::clamp(n, -1e6, 1e6)) : 0;
}
} // namespace

void Tv2dCanvas::ZoomIn(double factor)
{
    // Written as a negation so that NaN is turned away too. It comes before SaveView, so a
    // rejected factor leaves no history entry.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const int64_t n = ZoomStepsOf(factor);
    SaveView();
    for (int64_t i = 0; i < n; ++i)
        fTransform->ZoomInStep();
    // The steps themselves save nothing, so one PreviousView undoes the whole zoom.
    ArmViewHistory();
}

void Tv2dCanvas::ZoomOut(double factor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const int64_t n = ZoomStepsOf(factor);
    SaveView();
    for (int64_t i = 0; i < n; ++i)
        fTransform->ZoomOutStep();
    ArmViewHistory();
}

void Tv2dCanvas::CenterOn(int32_t px, int32_t py)
{
    SaveIfArmed();
    fTransform->CenterOn(px, py);
}

void Tv2dCanvas::BeginPanZoom(int32_t px, int32_t py)
{
    // Saves the view once and leaves saving off for the drag; EndPanZoom turns it on again.
    SaveView();
    // A second call during a drag keeps the first start point and start view.
    if (!fPanZoomer)
        fPanZoomer = std::make_unique<Tv2dPanZoomer>(Tv2dDevicePoint{px, py}, *fTransform);
}

void Tv2dCanvas::PanZoomTo(int32_t px, int32_t py)
{
    if (fPanZoomer)
        fPanZoomer->Update({px, py}, *fTransform);
}

void Tv2dCanvas::EndPanZoom()
{
    // Runs even when no drag is active, so it also serves to arm the history again.
    ArmViewHistory();
    fPanZoomer.reset();
}

// ---------------------------------------------------------------- drawing

void Tv2dCanvas::MoveTo(double x, double y)
{
    const Tv2dDevicePoint p = WorldToDevicePoint(x, y);
    Device().MoveTo(p.X, p.Y);
}

void Tv2dCanvas::LineTo(double x, double y)
{
    const Tv2dDevicePoint p = WorldToDevicePoint(x, y);
    Device().LineTo(p.X, p.Y);
}

void Tv2dCanvas::DrawLineXY(double x1, double y1, double x2, double y2)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void Tv2dCanvas::DrawLine(const TgeoLine2D& line)
{
    fLineRender.DrawLine(line, Device(), *fTransform);
}

void Tv2dCanvas::DrawCircle(const TgeoCircle2D& circle)
{
    fCircleRender.DrawCircle(circle, Device(), *fTransform);
}

void Tv2dCanvas::DrawArc(const TgeoArc2D& arc)
{
    fCircleRender.DrawArc(arc, Device(), *fTransform);
}

void Tv2dCanvas::DrawRectangle(double x1, double y1, double x2, double y2)
{
    const Tv2dDevicePoint a = WorldToDevicePoint(x1, y1);
    const Tv2dDevicePoint b = WorldToDevicePoint(x2, y2);
    Device().Rectangle({a.X, a.Y, b.X, b.Y});
}

std::vector<Tv2dDevicePoint> Tv2dCanvas::DevicePoints(const TgeoPolygon2D& polygon) const
{
    std::vector<Tv2dDevicePoint> points;
    points.reserve(size_t(polygon.GetCount()));
    for (int i = 0; i < polygon.GetCount(); ++i)
        points.push_back(WorldToDevicePoint(polygon.Vertex(i).X, polygon.Vertex(i).Y));
    return points;
}

// The border is drawn in the brush colour, so the fill shows no outline in the caller's pen
// colour. The pen is back before DrawPolygon adds its edges.
void Tv2dCanvas::FillPolygon(const TgeoPolygon2D& polygon)
{
    const Tv2dDevicePen savedPen = Device().GetPen();
    const Tv2dDeviceBrush savedBrush = Device().GetBrush();
    SetPenColor(savedBrush.Color);
    Device().Polygon(DevicePoints(polygon));
    Device().SetPen(savedPen);
    Device().SetBrush(savedBrush);
}

void Tv2dCanvas::DrawPolygonEdges(const TgeoPolygon2D& polygon, bool closed)
{
    const int n = polygon.GetCount();
    if (n < 2)
        return;
    // With four vertices a closed outline has four edges, the last from vertex 3 back to 0 through
    // the modulo; an open one has three.
    const int edges = closed ? n : n - 1;
    for (int i = 0; i < edges; ++i)
    {
        const TgeoPoint2D& a = polygon.Vertex(i);
        const TgeoPoint2D& b = polygon.Vertex((i + 1) % n);
        const TgeoLine2D edge(-1, a.X, a.Y, b.X, b.Y);
        // Edges go through the line render rather than the device's own polyline, so its dash
        // settings apply to them.
        DrawLine(edge);
    }
}

void Tv2dCanvas::DrawPolygon(const TgeoPolygon2D& polygon, bool withOutline)
{
    FillPolygon(polygon);
    if (withOutline)
        DrawPolygonEdges(polygon, true);
}

void Tv2dCanvas::FillPolyHoles(const TgeoPolyHoles2D& piece)
{
    if (piece.GetHoleCount() == 0)
        FillPolygon(piece.Outer);
    else
        FillPolygon(*piece.CreateJoinedPolygon());
}

// Draws a line as thick as the pen, as a rectangle filled in the pen colour. The length is added
// to device coordinates without an axis sign. Pen width 6 at device point (100, 200) with a device
// length of 50 gives half = 3 and, horizontally, the rectangle 97, 197, 153, 203.
void Tv2dCanvas::DrawBar(double x, double y, double length, bool horizontal)
{
    const int32_t d = WorldToDeviceLength(length);
    const Tv2dDevicePoint p = WorldToDevicePoint(x, y);
    const Tv2dDevicePen savedPen = Device().GetPen();
    const Tv2dDeviceBrush savedBrush = Device().GetBrush();
    const int32_t half = savedPen.Width / 2;
    SetBrushColor(savedPen.Color);
    SetPenWidth(1);
    // Pen widths 0 and 1 give half = 0, which would make a rectangle without thickness, so a plain
    // line is drawn instead.
    if (half > 0)
    {
        if (horizontal)
            Device().Rectangle({p.X - half, p.Y - half, p.X + half + d, p.Y + half});
        else
            Device().Rectangle({p.X - half, p.Y - half, p.X + half, p.Y + half + d});
    }
    else
    {
        Device().MoveTo(p.X, p.Y);
        if (horizontal)
            Device().LineTo(p.X + d, p.Y);
        else
            Device().LineTo(p.X, p.Y + d);
        // Goes back over the line, leaving the current position at its start.
        Device().LineTo(p.X, p.Y);
    }
    Device().SetPen(savedPen);
    Device().SetBrush(savedBrush);
}

void Tv2dCanvas::DrawHorizontalBar(double x, double y, double length)
{
    DrawBar(x, y, length, true);
}

void Tv2dCanvas::DrawVerticalBar(double x, double y, double length)
{
    DrawBar(x, y, length, false);
}

void Tv2dCanvas::FillBackground()
{
    // The background colour, not the brush of the moment: a window may give
    // its canvas a brush of its own (the viewer's button face), and a whole
    // redraw lays its picture on the background colour. Filled with that
    // brush, a zoom to the extents turned the drawing's background grey.
    const TColorRef savedPenColor = Device().GetPen().Color;
    const Tv2dDeviceBrush savedBrush = Device().GetBrush();
    Device().SetBrush(Tv2dDeviceBrush{fBackgroundColor, bsSolid});
    SetPenColor(fBackgroundColor);
    const Tv2dDeviceRect& v = fTransform->Viewport;
    Tv2dDeviceRect r;
    // The viewport may run either way, and the margins must widen it in both cases. With margins 5
    // (low X) and 7 (high X), a viewport from 10 to 110 becomes 5 to 117, and one from 110 to 10
    // becomes 117 to 5.
    if (v.Left < v.Right)
    {
        r.Left = v.Left - fMargins[0];
        r.Right = v.Right + fMargins[2];
    }
    else
    {
        r.Left = v.Left + fMargins[2];
        r.Right = v.Right - fMargins[0];
    }
    if (v.Top < v.Bottom)
    {
        r.Top = v.Top - fMargins[1];
        r.Bottom = v.Bottom + fMargins[3];
    }
    else
    {
        r.Top = v.Top + fMargins[3];
        r.Bottom = v.Bottom - fMargins[1];
    }
    Device().Rectangle(r);
    SetPenColor(savedPenColor);
    Device().SetBrush(savedBrush);
}

// Draws two arrows of fixed device size, whatever the zoom, turned by an angle in radians.
void Tv2dCanvas::DrawAxisSymbol(double x, double y, double angle)
{
    const Tv2dDevicePoint o = WorldToDevicePoint(x, y);
    const Tv2dTransform& t = *fTransform;
    // Mirroring one axis reverses the sense of rotation on the device; mirroring both leaves it as
    // it was.
    const double r = t.XSign * t.YSign * angle;
    // The direction is passed as rounded device values, so it is scaled by 100 first: 30 degrees
    // gives (87, 50), where unscaled values would round to 0 or 1 and lose the angle.
    const Tv2dVCSSet frame(o.X, o.Y, v2dRoundToDevice(std::cos(r) * 100),
                           v2dRoundToDevice(std::sin(r) * 100));
    const int32_t xs = t.XSign >= 0 ? 1 : -1;
    std::vector<Tv2dDevicePoint> xArrow;
    for (const auto& ab : {std::pair{-4, 4}, {14, 4}, {14, 8}, {24, 0}, {14, -8}, {14, -4}, {-4, -4}})
        xArrow.push_back(frame.Map(xs * ab.first, ab.second));
    Device().Polyline(xArrow);
    const bool up = t.YSign > 0;
    // Offsets of the Y arrow's tail, head base and tip, mirrored when the Y axis does not point in
    // the positive sense.
    const int32_t h = up ? -4 : 4, g = up ? 14 : -14, f = up ? 24 : -24;
    std::vector<Tv2dDevicePoint> yArrow;
    for (const auto& ab : {std::pair{4, h}, {4, g}, {8, g}, {0, f}, {-8, g}, {-4, g}, {-4, h}, {4, h}})
        yArrow.push_back(frame.Map(ab.first, ab.second));
    Device().Polyline(yArrow);
}

void Tv2dCanvas::AddAxisSymbolBounds(TgeoBoundingBox2D& box, double x, double y) const
{
    // The arrow tips lie 24 device units from the origin, so 30 on each side covers the symbol at
    // any angle.
    const double c = DeviceToWorldLength(30);
    box.IncludeXY(x - c, y - c);
    box.IncludeXY(x + c, y + c);
}

void Tv2dCanvas::DrawZoomIndicator(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const Tv2dDevicePen saved = Device().GetPen();
    Tv2dDevicePen pen = saved;
    pen.Width = 1;
    pen.Style = psSolid;
    pen.Color = clGray;
    Device().SetPen(pen);
    Device().MoveTo(x1, y1);
    Device().LineTo(x2, y2);
    pen.Color = clBlack;
    Device().SetPen(pen);
    // AngleArc joins the current position to the start of the arc with a line. Starting at angle 0
    // on the circle avoids a stray stroke from the end of the grey line.
    Device().MoveTo(x1 + 4, y1);
    Device().AngleArc(x1, y1, 4, 0, 360);
    Device().MoveTo(x2, y2);
    Device().MoveTo(x2 - 3, y2 - 3);
    Device().LineTo(x2 + 3, y2 - 3);
    Device().LineTo(x2 + 3, y2 + 3);
    Device().LineTo(x2 - 3, y2 + 3);
    Device().LineTo(x2 - 3, y2 - 3);
    Device().SetPen(saved);
}

// Calls nest: only the outermost one saves the pen colour and switches it, and only the matching
// EndOutline puts it back.
void Tv2dCanvas::BeginOutline()
{
    if (OutlineDepth == 0)
    {
        SavedPenColor = Device().GetPen().Color;
        SetPenColor(OutlineColor);
    }
    ++OutlineDepth;
}

void Tv2dCanvas::EndOutline()
{
    SY_ASSERT(OutlineDepth > 0, "Tv2dCanvas.EndOutline: no outline is active");
    --OutlineDepth;
    if (OutlineDepth == 0)
        SetPenColor(SavedPenColor);
}

// ---------------------------------------------------------------- texts

int32_t Tv2dCanvas::TextHeightPixels(double height) const
{
    return v2dTextHeightPixels(Device().GetFont(), *fTransform, height);
}

// Returns the previous font as a copy, which the caller must hand to RestoreFont. The background
// mode set here is not part of that.
Tv2dDeviceFont Tv2dCanvas::SelectFont(double height, double angle)
{
    Tv2dDeviceFont previous = Device().GetFont();
    Device().SetFont(v2dMakeTextFont(previous, TextHeightPixels(height), angle, CharSet, fqDefault));
    Device().SetBackgroundMode(true);
    return previous;
}

void Tv2dCanvas::RestoreFont(const Tv2dDeviceFont& previous)
{
    Device().SetFont(previous);
}

Tv2dDeviceSize Tv2dCanvas::TextExtent(std::string_view text, double height, double angle)
{
    const Tv2dDeviceFont previous = SelectFont(height, angle);
    // Clipped as in TextOut, so the measured size is that of the text drawn.
    const Tv2dDeviceSize size = Device().TextExtent(v2dClipText(text));
    RestoreFont(previous);
    return size;
}

void Tv2dCanvas::GetAscentDescent(double height, double angle, int32_t& ascent, int32_t& descent)
{
    const Tv2dDeviceFont previous = SelectFont(height, angle);
    const Tv2dFontMetrics m = Device().GetTextMetrics();
    RestoreFont(previous);
    ascent = m.Ascent;
    descent = m.Descent;
}

void Tv2dCanvas::TextOut(std::string_view text, uint32_t alignment, double x, double y, double height,
                         double angle)
{
    const Tv2dDeviceFont previous = SelectFont(height, angle);
    // The alignment stays set on the device after the call; only the font is restored.
    Device().SetTextAlign(alignment);
    const Tv2dDevicePoint p = WorldToDevicePoint(x, y);
    Device().TextOut(p.X, p.Y, v2dClipText(text));
    RestoreFont(previous);
}

// Computes the layout only; DrawLaidOutText draws it afterwards with the view current at that
// time.
void Tv2dCanvas::LayoutText(std::string_view text, int horizontal, double x, double y, int vertical,
                            double height, double angle)
{
    fTextRender.Layout(Device(), *fTransform, x, y, text, horizontal, vertical, height, angle, CharSet);
}

void Tv2dCanvas::LayoutTextIn(const Tv2dDeviceFont& font, std::string_view text, int horizontal, double x,
                              double y, int vertical, double height, double angle)
{
    fTextRender.LayoutIn(font, Device(), *fTransform, x, y, text, horizontal, vertical, height, angle,
                         CharSet);
}

// Lines and circles have separate renders, so this and the dash setters below always address both,
// or arcs would stop matching lines. A kept pen is given back before their state changes.
void Tv2dCanvas::ResetDashes()
{
    Settle();
    fLineRender.Reset();
    fCircleRender.Reset();
}

void Tv2dCanvas::SetDashPattern(const std::string& pattern)
{
    Settle();
    fLineRender.SetPattern(pattern);
    fCircleRender.SetPattern(pattern);
}

void Tv2dCanvas::SetDashLength(double worldLength)
{
    Settle();
    fLineRender.SetDashLength(worldLength);
    fCircleRender.SetDashLength(worldLength);
}

void Tv2dCanvas::SetDashPixels(int32_t pixels)
{
    Settle();
    fLineRender.SetDashPixels(pixels);
    fCircleRender.SetDashPixels(pixels);
}

// ---------------------------------------------------------------- kept crayons

void Tv2dCanvas::GiveBackPen() const
{
    // Cleared before the pen is set, and the device is reached through fCanvas, so Settle cannot
    // lead back here.
    fKeptState = ksNone;
    fCanvas->SetPen(fKept.Before);
}

void Tv2dCanvas::EndCrayonRun()
{
    Settle();
    // Runs nest, so only the outermost end resets the state; an end without a begin is ignored.
    if (fCrayonRuns > 0 && --fCrayonRuns == 0)
    {
        // A crayon applied and never taken back (an object left by an
        // exception) stays on, as it would without keeping; the next run
        // starts afresh.
        fCrayonDepth = 0;
        fKeptState = ksNone;
    }
}

// Objects of one crayon in a run go through OpenCrayon, KeepCrayon and CloseCrayon once; the next
// object's ResumeCrayon then succeeds and sets no pen. The first different use returns the pen
// saved here.
bool Tv2dCanvas::OpenCrayon(bool keepable)
{
    Settle();
    // Only an outermost crayon can be kept: there is a single slot, and a nested crayon must give
    // its pen back to the one around it.
    const bool keep = keepable && fCrayonRuns > 0 && fCrayonDepth == 0;
    // Counted for crayons that are not kept too, because CloseCrayon counts each one down.
    ++fCrayonDepth;
    if (keep)
        fKept.Before = fCanvas->GetPen();
    return keep;
}

// Call it after the crayon has set its pen, since the pen read here is what ResumeCrayon later
// expects to find on the device.
void Tv2dCanvas::KeepCrayon(const void* key, int variant)
{
    fKept.Key = key;
    fKept.Variant = variant;
    // A crayon's pen may depend on the scale, so a zoom in between makes ResumeCrayon fail and the
    // crayon is applied again.
    fKept.Scale = fTransform->Scale;
    fKept.After = fCanvas->GetPen();
    // In this state Settle leaves the pen alone, so the object's own drawing calls do not take it
    // off.
    fKeptState = ksInUse;
}

} // namespace sy
