#include "Platform/pltPainterCanvas.h"

#include "Platform/pltPainterMaps.h"
#include "v2d/v2dMeasuring.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sy
{

namespace
{

QRect NormalRect(const Tv2dDeviceRect& r)
{
    const int l = std::min(r.Left, r.Right), rr = std::max(r.Left, r.Right);
    const int t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
    // Covers l <= x < rr and t <= y < b.
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

QPolygon ToPolygon(const std::vector<Tv2dDevicePoint>& points)
{
    QPolygon poly(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        poly.setPoint(static_cast<int>(i), points[i].X, points[i].Y);
    return poly;
}

// Fills a polygon buffer that keeps its memory from call to call.
const QPolygon& FillPolygonBuffer(QPolygon& buffer, const std::vector<Tv2dDevicePoint>& points)
{
    buffer.resize(static_cast<qsizetype>(points.size()));
    QPoint* out = buffer.data();
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = QPoint(points[i].X, points[i].Y);
    return buffer;
}

// Angle in degrees, counter-clockwise on the device, of the ray from the
// centre to the point.
qreal RayAngle(const QPointF& centre, int32_t x, int32_t y)
{
    const qreal dx = x - centre.x(), dy = centre.y() - y;
    if (dx == 0 && dy == 0)
        return 0;
    return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

// Sweep from the first ray to the second, counter-clockwise, in (0, 360];
// equal rays give the whole ellipse.
qreal CounterClockwiseSweep(qreal start, qreal end)
{
    qreal sweep = std::fmod(end - start, 360.0);
    if (sweep <= 0)
        sweep += 360.0;
    return sweep;
}

} // namespace

TpltPainterCanvas::TpltPainterCanvas(int32_t deviceKind, std::shared_ptr<TpltTextMetric> metric)
    : fDeviceKind(deviceKind), fMetric(metric ? std::move(metric) : pltSharedTextMetric())
{
}

TpltPainterCanvas::~TpltPainterCanvas()
{
    EndPainting();
}

bool TpltPainterCanvas::BeginPainting(QPaintDevice* device)
{
    if (!device || device->width() <= 0 || device->height() <= 0)
        return false;
    if (!fPainter.begin(device))
        return false;
    // The engine draws in whole device pixels: no antialiasing of shapes,
    // which would also switch the raster operations of the pen modes off.
    fPainter.setRenderHint(QPainter::Antialiasing, false);
    fRasterOps = fPainter.paintEngine() && fPainter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    fRasterEngine = fPainter.paintEngine() && fPainter.paintEngine()->type() == QPaintEngine::Raster;
    fPainter.setBackgroundMode(fBackgroundTransparent ? Qt::TransparentMode : Qt::OpaqueMode);
    fPainter.setBackground(pltQColor(fBackgroundColor));
    fPenApplied = fBrushApplied = false;
    fPainterFont = nullptr;
    fPainterTextColor = 0xFFFFFFFF;
    fComposition = QPainter::CompositionMode_SourceOver;
    fPainter.setCompositionMode(fComposition);
    if (fHasClip)
        fPainter.setClipRegion(fClip);
    return true;
}

void TpltPainterCanvas::EndPainting()
{
    if (fPainter.isActive())
        fPainter.end();
}

void TpltPainterCanvas::SetPen(const Tv2dDevicePen& pen)
{
    if (pen == fPen)
        return;
    fPen = pen;
    fPenApplied = false;
}

void TpltPainterCanvas::SetBrush(const Tv2dDeviceBrush& brush)
{
    if (brush == fBrush)
        return;
    fBrush = brush;
    fBrushApplied = false;
}

namespace
{

// Texts switch fonts several times each (a crayon's, the one made for the
// text's pixel height, the ones restored after them), nearly always within
// one family: the name, the one field whose copy costs, is copied only when
// it changes. The bindings take every field of the font in its order, so a
// field added to it stops the build here until it is copied too.
void AssignFont(Tv2dDeviceFont& to, const Tv2dDeviceFont& from, bool sameName)
{
    auto& [name, height, width, escapement, orientation, weight, style, charSet, quality, pitch, color, ppi] = to;
    const auto& [fromName, fromHeight, fromWidth, fromEscapement, fromOrientation, fromWeight, fromStyle,
                 fromCharSet, fromQuality, fromPitch, fromColor, fromPpi] = from;
    if (!sameName)
        name = fromName;
    height = fromHeight;
    width = fromWidth;
    escapement = fromEscapement;
    orientation = fromOrientation;
    weight = fromWeight;
    style = fromStyle;
    charSet = fromCharSet;
    quality = fromQuality;
    pitch = fromPitch;
    color = fromColor;
    ppi = fromPpi;
}

} // namespace

void TpltPainterCanvas::SetFont(const Tv2dDeviceFont& font)
{
    // Colour, escapement and orientation are not part of the cached font.
    const bool sameName = font.Name == fFont.Name;
    const bool sameFace = sameName && font.Height == fFont.Height && font.Width == fFont.Width &&
                          font.Weight == fFont.Weight && font.Style == fFont.Style &&
                          font.Quality == fFont.Quality;
    AssignFont(fFont, font, sameName);
    // A text switches fonts several times (its crayon's, the one made for
    // its pixel height, the ones restored after them) and is measured or
    // drawn in one of them: the cached font is looked up when a call needs
    // it, not at every switch.
    if (!sameFace)
        fFontResolved = false;
}

void TpltPainterCanvas::ResolveFont()
{
    if (fFontResolved && fCachedFont)
        return;
    fFontResolved = true;
    // Texts switch between a few fonts (a crayon's and the one restored after
    // it): those are found again without asking the metric's cache.
    for (const auto& [key, cached] : fRecentFonts)
        if (cached && key.Height == fFont.Height && key.Width == fFont.Width && key.Weight == fFont.Weight &&
            key.Style == fFont.Style && key.Quality == fFont.Quality && key.Name == fFont.Name)
        {
            fCachedFont = cached;
            return;
        }
    fCachedFont = fMetric->FontFor(fFont);
    fRecentFonts[fNextRecentFont] = {fFont, fCachedFont};
    fNextRecentFont = (fNextRecentFont + 1) % fRecentFonts.size();
}

void TpltPainterCanvas::SetBackgroundMode(bool transparent)
{
    fBackgroundTransparent = transparent;
    if (fPainter.isActive())
        fPainter.setBackgroundMode(transparent ? Qt::TransparentMode : Qt::OpaqueMode);
}

void TpltPainterCanvas::SetBackgroundColor(TColorRef color)
{
    fBackgroundColor = color & 0xFFFFFF;
    if (fPainter.isActive())
        fPainter.setBackground(pltQColor(fBackgroundColor));
}

void TpltPainterCanvas::SetComposition(QPainter::CompositionMode mode)
{
    if (mode == fComposition)
        return;
    fComposition = mode;
    fPainter.setCompositionMode(mode);
}

bool TpltPainterCanvas::Prepare(TUse use)
{
    switch (use)
    {
    case TUse::Shape:
        // The pen mode that leaves every pixel as it is: nothing to draw (and
        // devices without composition modes would draw it plainly).
        if (fPen.Mode == pmNop)
            return false;
        if (!fPenApplied)
        {
            fPainter.setPen(fRecentPens.Get(fPen, [](const Tv2dDevicePen& p) { return pltQPen(p); }));
            fPenApplied = true;
            fPainterTextColor = 0xFFFFFFFF;
            // Pens and brushes draw through the pen mode: worked out once
            // per pen handed to the painter, not for every line.
            fPenComposition = pltDeviceCompositionMode(fPen.Mode, fRasterOps);
        }
        if (!fBrushApplied)
        {
            fPainter.setBrush(
                fRecentBrushes.Get(fBrush, [](const Tv2dDeviceBrush& b) { return pltQBrush(b); }));
            fBrushApplied = true;
        }
        SetComposition(fPenComposition);
        break;
    case TUse::Text:
        // Texts are drawn plainly, whatever the pen mode.
        SetComposition(QPainter::CompositionMode_SourceOver);
        ResolveFont();
        break;
    case TUse::Copy:
        break;
    }
    return true;
}

int TpltPainterCanvas::PenReach() const
{
    return fPen.Style == psClear ? 1 : std::max(fPen.Width, 1) / 2 + 2;
}

void TpltPainterCanvas::Touch(QRect r)
{
    if (!fTrackTouched)
        return;
    r = r.intersected(SurfaceRect());
    if (fHasClip)
        r = r.intersected(fClip.boundingRect());
    if (!r.isEmpty())
        Touched(r);
}

void TpltPainterCanvas::TouchPoints(const QPolygon& points)
{
    if (!fTrackTouched || points.isEmpty())
        return;
    const int m = PenReach();
    Touch(points.boundingRect().adjusted(-m, -m, m, m));
}

QRect TpltPainterCanvas::OutlineRect(const Tv2dDeviceRect& r) const
{
    // A one-pixel outline of QRect(x, y, w, h) covers w + 1 columns: the
    // rectangle whose pixels run from Left to Right - 1.
    QRect n = NormalRect(r);
    QRect outline(n.topLeft(), QSize(n.width() - 1, n.height() - 1));
    if (fPen.Style == psInsideFrame && fPen.Width > 1)
    {
        // Inside-frame pens keep the whole pen inside the shape.
        const int half = fPen.Width / 2;
        outline.adjust(half, half, -half, -half);
    }
    return outline;
}

void TpltPainterCanvas::MoveTo(int32_t x, int32_t y)
{
    fPenPos = {x, y};
}

void TpltPainterCanvas::LineTo(int32_t x, int32_t y)
{
    const Tv2dDevicePoint from = fPenPos;
    fPenPos = {x, y};
    if (!fPainter.isActive() || fPen.Style == psClear || fPen.Mode == pmNop)
        return;
    // Runs of lines in one pen find the painter ready: nothing to hand over.
    if (!fPenApplied || !fBrushApplied || fComposition != fPenComposition)
        Prepare(TUse::Shape);
    fPainter.drawLine(QPoint(from.X, from.Y), QPoint(x, y));
    // Hatches draw thousands of single lines: the two-point polygon (a heap
    // allocation) is made only when touched areas are tracked.
    if (fTrackTouched)
        TouchPoints(QPolygon({QPoint(from.X, from.Y), QPoint(x, y)}));
}

void TpltPainterCanvas::Polyline(const std::vector<Tv2dDevicePoint>& points)
{
    if (!fPainter.isActive() || points.size() < 2 || fPen.Style == psClear)
        return;
    if (!Prepare(TUse::Shape))
        return;
    const QPolygon& poly = FillPolygonBuffer(fPolygonBuffer, points);
    fPainter.drawPolyline(poly);
    TouchPoints(poly);
}

void TpltPainterCanvas::Arc(const Tv2dDeviceRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!fPainter.isActive() || fPen.Style == psClear)
        return;
    if (!Prepare(TUse::Shape))
        return;
    const QRect box = OutlineRect(r);
    const QPointF centre = QRectF(NormalRect(r)).adjusted(0, 0, 1, 1).center();
    const qreal start = RayAngle(centre, x1, y1);
    const qreal sweep = CounterClockwiseSweep(start, RayAngle(centre, x2, y2));
    fPainter.drawArc(QRectF(box), static_cast<int>(std::lround(start * 16)),
                     static_cast<int>(std::lround(sweep * 16)));
    Touch(NormalRect(r).adjusted(-PenReach(), -PenReach(), PenReach(), PenReach()));
}

void TpltPainterCanvas::AngleArc(int32_t x, int32_t y, uint32_t radius, double startDegrees,
                                 double sweepDegrees)
{
    const double r = std::min<double>(radius, 1e7);
    const double endRad = (startDegrees + sweepDegrees) * std::numbers::pi / 180.0;
    const double startRad = startDegrees * std::numbers::pi / 180.0;
    const QPointF first(x + r * std::cos(startRad), y - r * std::sin(startRad));
    const QPointF last(x + r * std::cos(endRad), y - r * std::sin(endRad));
    const Tv2dDevicePoint from = fPenPos;
    fPenPos = {static_cast<int32_t>(std::lround(last.x())), static_cast<int32_t>(std::lround(last.y()))};
    if (!fPainter.isActive() || fPen.Style == psClear || !std::isfinite(startDegrees) ||
        !std::isfinite(sweepDegrees))
        return;
    if (!Prepare(TUse::Shape))
        return;
    QPainterPath path(QPointF(from.X, from.Y));
    path.lineTo(first);
    path.arcTo(QRectF(x - r, y - r, 2 * r, 2 * r), startDegrees, sweepDegrees);
    const QBrush saved = fPainter.brush();
    fPainter.setBrush(Qt::NoBrush);
    fPainter.drawPath(path);
    fPainter.setBrush(saved);
    const int m = PenReach();
    Touch(path.boundingRect().toAlignedRect().adjusted(-m, -m, m, m));
}

void TpltPainterCanvas::Rectangle(const Tv2dDeviceRect& r)
{
    if (!fPainter.isActive())
        return;
    if (!Prepare(TUse::Shape))
        return;
    const QRect area = NormalRect(r);
    if (area.isEmpty())
        return;
    const bool outlined = fPen.Style != psClear;
    if (fBrush.Style != bsClear)
    {
        // The fill leaves out the pixels the outline covers, so that pen
        // modes such as XOR do not combine them twice.
        const int inset = outlined ? std::max(fPen.Width, 1) / 2 + (fPen.Width <= 1 ? 1 : 0) : 0;
        const QRect inner = area.adjusted(inset, inset, -inset, -inset);
        if (!inner.isEmpty())
            fPainter.fillRect(inner, fPainter.brush());
    }
    if (outlined)
    {
        const QBrush saved = fPainter.brush();
        fPainter.setBrush(Qt::NoBrush);
        fPainter.drawRect(OutlineRect(r));
        fPainter.setBrush(saved);
    }
    const int m = PenReach();
    Touch(area.adjusted(-m, -m, m, m));
}

void TpltPainterCanvas::Ellipse(const Tv2dDeviceRect& r)
{
    if (!fPainter.isActive())
        return;
    if (!Prepare(TUse::Shape))
        return;
    fPainter.drawEllipse(OutlineRect(r));
    const int m = PenReach();
    Touch(NormalRect(r).adjusted(-m, -m, m, m));
}

void TpltPainterCanvas::Pie(const Tv2dDeviceRect& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!fPainter.isActive())
        return;
    if (!Prepare(TUse::Shape))
        return;
    const QPointF centre = QRectF(NormalRect(r)).adjusted(0, 0, 1, 1).center();
    const qreal start = RayAngle(centre, x1, y1);
    const qreal sweep = CounterClockwiseSweep(start, RayAngle(centre, x2, y2));
    fPainter.drawPie(QRectF(OutlineRect(r)), static_cast<int>(std::lround(start * 16)),
                     static_cast<int>(std::lround(sweep * 16)));
    const int m = PenReach();
    Touch(NormalRect(r).adjusted(-m, -m, m, m));
}

void TpltPainterCanvas::Polygon(const std::vector<Tv2dDevicePoint>& points, bool winding)
{
    if (!fPainter.isActive() || points.size() < 2)
        return;
    if (!Prepare(TUse::Shape))
        return;
    const QPolygon& poly = FillPolygonBuffer(fPolygonBuffer, points);
    fPainter.drawPolygon(poly, winding ? Qt::WindingFill : Qt::OddEvenFill);
    TouchPoints(poly);
}

void TpltPainterCanvas::PolyPolygon(const std::vector<Tv2dDevicePoint>& points,
                                    const std::vector<int32_t>& counts, bool winding)
{
    if (!fPainter.isActive())
        return;
    QPainterPath path;
    path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
    size_t at = 0;
    for (int32_t count : counts)
    {
        // Counts that run past the points end the shape there.
        if (count <= 0)
            continue;
        const size_t n = std::min<size_t>(static_cast<size_t>(count), points.size() - at);
        if (n >= 2)
        {
            QPolygonF loop;
            loop.reserve(static_cast<qsizetype>(n) + 1);
            for (size_t i = at; i < at + n; ++i)
                loop.append(QPointF(points[i].X, points[i].Y));
            loop.append(loop.front());
            path.addPolygon(loop);
            path.closeSubpath();
        }
        at += n;
        if (at >= points.size())
            break;
    }
    if (path.isEmpty())
        return;
    if (!Prepare(TUse::Shape))
        return;
    fPainter.drawPath(path);
    const int m = PenReach();
    Touch(path.boundingRect().toAlignedRect().adjusted(-m, -m, m, m));
}

void TpltPainterCanvas::FillRect(const Tv2dDeviceRect& r)
{
    if (!fPainter.isActive())
        return;
    const QRect area = NormalRect(r);
    if (area.isEmpty() || fBrush.Style == bsClear)
        return;
    // A plain fill with the brush; the pen mode does not apply.
    SetComposition(QPainter::CompositionMode_SourceOver);
    fPainter.fillRect(area, pltQBrush(fBrush));
    Touch(area);
}

void TpltPainterCanvas::TextOut(int32_t x, int32_t y, std::string_view text)
{
    if (!fPainter.isActive() || text.empty())
        return;
    if (!Prepare(TUse::Text))
        return;
    const TpltCachedFont& font = *fCachedFont;
    const uint32_t horizontal = fTextAlign & taHorizontalMask;
    // The advance is measured only where it is needed.
    const bool needWidth =
        horizontal == taCenter || horizontal == taRight || !fBackgroundTransparent || fTrackTouched;
    const qreal width = needWidth ? font.Advance(text) : 0;

    // The reference point in the text's own frame: the text's left end on
    // the baseline is moved so that the aligned point lies at (0, 0).
    qreal dx = 0, dy = 0;
    if (horizontal == taCenter)
        dx = -std::round(width / 2);
    else if (horizontal == taRight)
        dx = -width;
    if ((fTextAlign & taVerticalMask) == taBaseline)
        dy = 0;
    else if ((fTextAlign & taVerticalMask) == taBottom)
        dy = -font.Descent;
    else
        dy = font.Ascent;

    const bool rotated = fFont.Escapement % 3600 != 0;
    // Plain texts on images are drawn from their shaped runs (the same
    // pixels as drawText, without shaping the text again); an opaque
    // background is left to drawText, which fills behind the text itself.
    const TpltShapedText* shaped = nullptr;
    if (fRasterEngine && !rotated && fBackgroundTransparent &&
        fPainter.deviceTransform().type() == QTransform::TxNone)
    {
        shaped = &font.Shaped(text);
        if (!shaped->Drawable)
            shaped = nullptr;
    }
    QPointF at(dx, dy);
    if (rotated)
    {
        fPainter.translate(x, y);
        fPainter.rotate(pltRotationDegrees(fFont.Escapement));
    }
    else
        at += QPointF(x, y);
    const QRectF cell(at.x(), at.y() - font.Ascent, width, font.Ascent + font.Descent);
    if (!fBackgroundTransparent)
        fPainter.fillRect(cell, pltQColor(fBackgroundColor));
    if (fPainterFont != fCachedFont)
    {
        fPainter.setFont(font.Font);
        fPainterFont = fCachedFont;
    }
    const TColorRef color = fFont.Color & 0xFFFFFF;
    if (fPainterTextColor != color)
    {
        fPainter.setPen(pltQColor(color));
        fPainterTextColor = color;
        fPenApplied = false;
    }
    if (shaped)
        for (const QGlyphRun& run : shaped->Runs)
            fPainter.drawGlyphRun(at, run);
    else
        fPainter.drawText(at, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (rotated)
    {
        const QRect touched = fPainter.transform().mapRect(cell).toAlignedRect().adjusted(-2, -2, 2, 2);
        fPainter.resetTransform();
        Touch(touched);
    }
    else if (fTrackTouched)
        Touch(cell.toAlignedRect().adjusted(-2, -2, 2, 2));
}

Tv2dDeviceSize TpltPainterCanvas::TextExtent(std::string_view text)
{
    ResolveFont();
    return Tv2dDeviceSize{fCachedFont->Advance(text), fCachedFont->Ascent + fCachedFont->Descent};
}

Tv2dFontMetrics TpltPainterCanvas::GetTextMetrics()
{
    ResolveFont();
    return pltFontMetrics(*fCachedFont);
}

void TpltPainterCanvas::RemoveClip()
{
    fHasClip = false;
    fClip = QRegion();
    if (fPainter.isActive())
        fPainter.setClipping(false);
}

bool TpltPainterCanvas::ApplyClip(const QRegion& shape, int32_t operation)
{
    const QRegion sofar = fHasClip ? fClip : QRegion(SurfaceRect());
    const std::optional<QRegion> combined = pltCombineRegion(sofar, shape, operation);
    if (!combined)
        return false;
    fClip = *combined;
    fHasClip = true;
    if (fPainter.isActive())
        fPainter.setClipRegion(fClip);
    return true;
}

bool TpltPainterCanvas::CombineClipRect(const Tv2dDeviceRect& r, int32_t operation)
{
    return ApplyClip(QRegion(NormalRect(r)), operation);
}

bool TpltPainterCanvas::CombineClipPolygon(const std::vector<Tv2dDevicePoint>& points, bool winding,
                                           int32_t operation)
{
    QRegion shape;
    if (points.size() >= 3)
        shape = QRegion(ToPolygon(points), winding ? Qt::WindingFill : Qt::OddEvenFill);
    return ApplyClip(shape, operation);
}

Tv2dDeviceRect TpltPainterCanvas::GetClipBox() const
{
    const QRect r = fHasClip ? fClip.boundingRect() : SurfaceRect();
    if (r.isEmpty())
        return {};
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

std::unique_ptr<Tv2dDeviceBitmap> TpltPainterCanvas::CreateBitmap(int32_t width, int32_t height)
{
    return TpltImageBitmap::Create(width, height, BitmapResolution(), fMetric);
}

void TpltPainterCanvas::Draw(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap)
{
    auto* image = dynamic_cast<TpltImageBitmap*>(&bitmap);
    if (!image)
        return;
    DrawImage(QRect(x, y, image->GetWidth(), image->GetHeight()), *image, image->Image().rect());
}

void TpltPainterCanvas::DrawPart(int32_t x, int32_t y, Tv2dDeviceBitmap& bitmap, const Tv2dDeviceRect& source)
{
    auto* image = dynamic_cast<TpltImageBitmap*>(&bitmap);
    if (!image)
        return;
    const QRect part = NormalRect(source).intersected(image->Image().rect());
    if (part.isEmpty())
        return;
    DrawImage(QRect(x + part.left() - std::min(source.Left, source.Right),
                    y + part.top() - std::min(source.Top, source.Bottom), part.width(), part.height()),
              *image, part);
}

void TpltPainterCanvas::StretchDraw(const Tv2dDeviceRect& r, Tv2dDeviceBitmap& bitmap)
{
    auto* image = dynamic_cast<TpltImageBitmap*>(&bitmap);
    if (!image)
        return;
    DrawImage(NormalRect(r), *image, image->Image().rect());
}

void TpltPainterCanvas::DrawImage(QRect target, TpltImageBitmap& bitmap, QRect source)
{
    if (!fPainter.isActive() || target.isEmpty() || source.isEmpty() || &bitmap.GetCanvas() == this)
        return;
    const TpltCopyOp op = pltDeviceCopyOp(fCopyMode, fRasterOps);
    if (op.Fill)
    {
        SetComposition(QPainter::CompositionMode_SourceOver);
        fPainter.fillRect(target, QColor::fromRgb(*op.Fill));
        Touch(target);
        return;
    }
    if (target.size() == source.size())
    {
        // An unscaled copy touches only what the surface and the clip let
        // through: a masked copy converts and scans only those pixels.
        QRect shown = target.intersected(SurfaceRect());
        if (fHasClip)
            shown = shown.intersected(fClip.boundingRect());
        if (shown.isEmpty())
            return;
        source = QRect(source.topLeft() + (shown.topLeft() - target.topLeft()), shown.size());
        target = shown;
    }
    const QImage& whole = bitmap.Image();
    if (!bitmap.GetTransparent())
    {
        SetComposition(op.Mode);
        fPainter.drawImage(target, whole, source);
        Touch(target);
        return;
    }
    // A masked copy: the pixels of the transparent colour leave the
    // destination alone, whatever the copy mode.
    const QRgb key = pltQColor(bitmap.GetTransparentColor()).rgb();
    QImage part =
        op.Identity ? whole.copy(source) : whole.copy(source).convertToFormat(QImage::Format_ARGB32);
    const QRgb replacement = op.Identity ? *op.Identity : 0;
    for (int row = 0; row < part.height(); ++row)
    {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col)
            if ((line[col] | 0xFF000000u) == key)
                line[col] = replacement;
    }
    SetComposition(op.Mode);
    fPainter.drawImage(target, part);
    Touch(target);
}

// --- image canvas ---------------------------------------------------------

TpltImageCanvas::TpltImageCanvas(QImage& image, int32_t deviceKind, std::shared_ptr<TpltTextMetric> metric)
    : TpltPainterCanvas(deviceKind, std::move(metric)), fImage(&image)
{
    BeginPainting(fImage);
}

TpltImageCanvas::TpltImageCanvas(int32_t width, int32_t height, int32_t deviceKind,
                                 std::shared_ptr<TpltTextMetric> metric)
    : TpltPainterCanvas(deviceKind, std::move(metric)), fImage(&fOwnImage)
{
    if (IsBitmapSizeAllowed(width, height))
    {
        fOwnImage = QImage(width, height, QImage::Format_RGB32);
        if (!fOwnImage.isNull())
            fOwnImage.fill(Qt::white);
    }
    BeginPainting(fImage);
}

TpltImageCanvas::~TpltImageCanvas()
{
    EndPainting();
}

Tv2dDeviceCaps TpltImageCanvas::GetDeviceCaps() const
{
    Tv2dDeviceCaps caps;
    caps.PixelsPerInchX = fPpiX;
    caps.PixelsPerInchY = fPpiY;
    caps.WidthPixels = caps.PhysicalWidth = fImage->width();
    caps.HeightPixels = caps.PhysicalHeight = fImage->height();
    caps.WidthMM = fImage->width() * 25.4 / fPpiX;
    caps.HeightMM = fImage->height() * 25.4 / fPpiY;
    return caps;
}

void TpltImageCanvas::SetPixelsPerInch(int32_t x, int32_t y)
{
    fPpiX = std::clamp(x, 1, 100000);
    fPpiY = std::clamp(y, 1, 100000);
}

// --- bitmaps ----------------------------------------------------------------

std::unique_ptr<TpltImageBitmap> TpltImageBitmap::Create(int32_t width, int32_t height, QSize ppi,
                                                         std::shared_ptr<TpltTextMetric> metric)
{
    if (!IsBitmapSizeAllowed(width, height))
        return nullptr;
    std::unique_ptr<TpltImageBitmap> bitmap(new TpltImageBitmap());
    bitmap->fCanvas = std::make_unique<TpltImageCanvas>(width, height, dkScreen, std::move(metric));
    if (bitmap->fCanvas->Image().isNull() || !bitmap->fCanvas->IsPainting())
        return nullptr;
    bitmap->fCanvas->SetPixelsPerInch(ppi.width(), ppi.height());
    return bitmap;
}

TpltImageBitmap::~TpltImageBitmap() = default;

void RegisterMeasuringCanvas()
{
    SetMeasuringDeviceFactory([] { return std::make_unique<TpltMeasureCanvas>(); });
}

void UnregisterMeasuringCanvas()
{
    SetMeasuringDeviceFactory({});
}

} // namespace sy
