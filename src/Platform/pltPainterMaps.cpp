/*
 * Turns the drawing engine's colours, pens, brushes, pen modes, clip operations, text angles and
 * copy modes into their Qt counterparts. The functions can be called in any order, since the only
 * data kept between calls is the constant dash tables. pltQPen builds a whole pen from the colour,
 * style and dash mappings, and the two pltDevice functions wrap a plain mapping with a fallback
 * for devices without raster operations. An unknown pen style, brush style or pen mode becomes
 * solid or copy, while an unknown region operation or copy mode gives nullopt, so that the caller
 * decides.
 */
#include "Platform/pltPainterMaps.h"

#include <algorithm>

namespace sy
{

QColor pltQColor(TColorRef color)
{
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

// Alpha is dropped, as pltQColor makes opaque colours only.
TColorRef pltColorRef(const QColor& color)
{
    return ColorRef(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

// The four styled pens become custom dashes so that their lengths come from pltDashPattern and not
// from Qt. Both switches must list the same styles: one missing there would get an empty pattern.
Qt::PenStyle pltQtPenStyle(uint8_t style)
{
    switch (style)
    {
    case psDash:
    case psDot:
    case psDashDot:
    case psDashDotDot:
        return Qt::CustomDashLine;
    case psClear:
        return Qt::NoPen;
    case psSolid:
    case psInsideFrame:
    default:
        return Qt::SolidLine;
    }
}

// Entries alternate between on and off, and Qt counts them in pen widths. A wide dash {3, 1} at
// width 4 is thus 12 on, 4 off.
QVector<qreal> pltDashPattern(uint8_t style, int32_t width)
{
    // One-pixel device styles, in pixels. The dash is short enough that a
    // hidden edge of the thinnest wall's joint (some 15 pixels at the zoom a
    // plan opens with) shows a gap inside it wherever the pattern meets it.
    static const QVector<qreal> thinDash{6, 3}, thinDot{3, 3}, thinDashDot{9, 6, 3, 6},
        thinDashDotDot{9, 3, 3, 3, 3, 3};
    // Wide styled pens, in pen widths.
    static const QVector<qreal> wideDash{3, 1}, wideDot{1, 1}, wideDashDot{3, 1, 1, 1},
        wideDashDotDot{3, 1, 1, 1, 1, 1};
    // Width 0 counts as thin too, since Qt draws it one pixel wide.
    const bool thin = width <= 1;
    switch (style)
    {
    case psDash:
        return thin ? thinDash : wideDash;
    case psDot:
        return thin ? thinDot : wideDot;
    case psDashDot:
        return thin ? thinDashDot : wideDashDot;
    case psDashDotDot:
        return thin ? thinDashDotDot : wideDashDotDot;
    default:
        return {};
    }
}

QPen pltQPen(const Tv2dDevicePen& pen)
{
    const int32_t width = std::max<int32_t>(pen.Width, 0);
    QPen q(pltQColor(pen.Color));
    q.setWidth(width);
    Qt::PenStyle style = pltQtPenStyle(pen.Style);
    // setDashPattern also switches the pen to the custom dash style, so setStyle is needed only
    // for the other styles.
    if (style == Qt::CustomDashLine)
        q.setDashPattern(pltDashPattern(pen.Style, width));
    else
        q.setStyle(style);
    if (width <= 1)
    {
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
    }
    else if (style == Qt::CustomDashLine)
    {
        // Round caps would lengthen each dash by half the width at both ends. Dots at width 4 are
        // 4 on, 4 off, and 2 more from either side would close the gap.
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    else
    {
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

// The source is the pen and the destination the pixel already there. The negated modes are written
// out by De Morgan: not (pen or pixel) is the same as not pen and not pixel.
QPainter::CompositionMode pltQtCompositionMode(uint8_t penMode)
{
    switch (penMode)
    {
    case pmBlack:
        return QPainter::RasterOp_ClearDestination;
    case pmWhite:
        return QPainter::RasterOp_SetDestination;
    case pmNop:
        return QPainter::CompositionMode_Destination;
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case pmCopy:
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

Qt::BrushStyle pltQtBrushStyle(uint8_t style)
{
    switch (style)
    {
    case bsClear:
        return Qt::NoBrush;
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern; // "\": downward from left to right
    case bsBDiagonal:
        return Qt::BDiagPattern; // "/": upward from left to right
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    case bsSolid:
    default:
        return Qt::SolidPattern;
    }
}

QBrush pltQBrush(const Tv2dDeviceBrush& brush)
{
    return QBrush(pltQColor(brush.Color), pltQtBrushStyle(brush.Style));
}

// An empty region means no pixels, not an absent clip: rgnAnd on an empty sofar stays empty, so a
// caller without a clip must pass the whole surface. For rgnDiff the order counts, as shape is cut
// out of sofar.
std::optional<QRegion> pltCombineRegion(const QRegion& sofar, const QRegion& shape, int32_t operation)
{
    switch (operation)
    {
    case rgnAnd:
        return sofar.intersected(shape);
    case rgnOr:
        return sofar.united(shape);
    case rgnXor:
        return sofar.xored(shape);
    case rgnDiff:
        return sofar.subtracted(shape);
    case rgnCopy:
        return shape;
    default:
        return std::nullopt;
    }
}

qreal pltRotationDegrees(int32_t escapement)
{
    // Dividing by 10.0 keeps the tenths: 455 gives -45.5.
    return -escapement / 10.0;
}

std::optional<TpltCopyOp> pltCopyOp(uint32_t copyMode)
{
    switch (copyMode)
    {
    case cmSrcCopy:
        return TpltCopyOp{QPainter::CompositionMode_SourceOver, std::nullopt, std::nullopt};
    case cmSrcAnd:
        // Each identity leaves the pixel below unchanged: d and 255 is d, while d or 0 and d xor 0
        // are d as well.
        return TpltCopyOp{QPainter::RasterOp_SourceAndDestination, qRgb(255, 255, 255), std::nullopt};
    case cmSrcPaint:
        return TpltCopyOp{QPainter::RasterOp_SourceOrDestination, qRgb(0, 0, 0), std::nullopt};
    case cmSrcInvert:
        return TpltCopyOp{QPainter::RasterOp_SourceXorDestination, qRgb(0, 0, 0), std::nullopt};
    case cmWhiteness:
        return TpltCopyOp{QPainter::CompositionMode_SourceOver, std::nullopt, qRgb(255, 255, 255)};
    case cmBlackness:
        return TpltCopyOp{QPainter::CompositionMode_SourceOver, std::nullopt, qRgb(0, 0, 0)};
    default:
        return std::nullopt;
    }
}

TpltCopyOp pltDeviceCopyOp(uint32_t copyMode, bool rasterOps)
{
    TpltCopyOp op = pltCopyOp(copyMode).value_or(TpltCopyOp{});
    // Qt numbers its raster operations after all blending modes, beginning with
    // RasterOp_SourceOrDestination, so one comparison finds them. The fills use source-over and
    // pass through untouched.
    if (!rasterOps && op.Mode >= QPainter::RasterOp_SourceOrDestination)
    {
        op.Mode = QPainter::CompositionMode_SourceOver;
        op.Identity.reset();
    }
    return op;
}

QPainter::CompositionMode pltDeviceCompositionMode(uint8_t penMode, bool rasterOps)
{
    const QPainter::CompositionMode mode = pltQtCompositionMode(penMode);
    // pmNop maps to a blending mode below this limit, so it still draws nothing on such devices.
    if (!rasterOps && mode >= QPainter::RasterOp_SourceOrDestination)
        return QPainter::CompositionMode_SourceOver;
    return mode;
}

} // namespace sy
