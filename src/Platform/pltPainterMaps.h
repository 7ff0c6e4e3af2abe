#pragma once
// How the drawing engine's device settings become QPainter settings. Each
// engine value is mapped explicitly here, so that the tables can be checked
// one by one and the canvases stay free of switch statements.

#include "v2d/Render/v2dDevice.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QVector>

#include <optional>

namespace sy
{

QColor pltQColor(TColorRef color);
TColorRef pltColorRef(const QColor& color);

// Pen styles. Styled pens use the dash lengths of the classic one-pixel
// device styles (dash 18 on 6 off, dot 3 on 3 off ...) in pixels; wider
// styled pens keep the proportions in pen widths. Clear is no pen; inside
// frame draws solid (the canvas shrinks framed shapes by half the width).
Qt::PenStyle pltQtPenStyle(uint8_t style);
// The dash pattern of a styled pen in pen widths (empty for unstyled ones).
QVector<qreal> pltDashPattern(uint8_t style, int32_t width);
// The whole QPen for an engine pen: width 0 is Qt's cosmetic pen; one-pixel
// pens leave out their end pixel (flat caps), wider solid pens have round
// caps and joins, wider styled pens flat caps so that dots stay dots.
QPen pltQPen(const Tv2dDevicePen& pen);

// Pen modes: the sixteen binary raster operations. Copy is plain
// source-over; Nop leaves the destination; the others are Qt's raster
// operations (which the raster engine applies to QImage targets; devices
// without them, such as PDF printers, draw as copy).
QPainter::CompositionMode pltQtCompositionMode(uint8_t penMode);

// Brush styles: solid, none, and the six hatches.
Qt::BrushStyle pltQtBrushStyle(uint8_t style);
QBrush pltQBrush(const Tv2dDeviceBrush& brush);

// Region operations: the region so far combined with a new shape; nullopt
// for an operation outside 1..5 (the clip then stays as it was).
std::optional<QRegion> pltCombineRegion(const QRegion& sofar, const QRegion& shape, int32_t operation);

// Escapement (tenths of a degree, counter-clockwise on the device) as the
// angle QPainter::rotate takes (degrees, clockwise on the device).
qreal pltRotationDegrees(int32_t escapement);

// Bitmap copy modes. Copy, AND, OR and XOR are raster operations of the
// source; whiteness and blackness fill the target; nullopt for a mode this
// canvas does not know (the copy is then a plain copy).
struct TpltCopyOp
{
    QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
    // For masked (transparent) copies: what the transparent pixels of the
    // source become so that the operation leaves the destination alone;
    // nullopt means they are left out by an alpha mask instead.
    std::optional<QRgb> Identity;
    // Whiteness and blackness ignore the source.
    std::optional<QRgb> Fill;
};
std::optional<TpltCopyOp> pltCopyOp(uint32_t copyMode);
// The copy a device can do: devices without raster operations (PDF and
// other printers) copy plainly, and leave the transparent pixels of a
// masked copy out by the alpha mask (a substituted white would cover what
// lies below). Unknown modes copy plainly as well.
TpltCopyOp pltDeviceCopyOp(uint32_t copyMode, bool rasterOps);
// The composition of a pen mode on a device without raster operations:
// copy for every mode that needs one.
QPainter::CompositionMode pltDeviceCompositionMode(uint8_t penMode, bool rasterOps);

} // namespace sy
