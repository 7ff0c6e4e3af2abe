/*
 * Runs the engine's painter canvas on a QPrinter. Constructing the canvas begins painting, and
 * EndDoc, called at the latest by the destructor, ends it. Sizes and resolution are read from the
 * printer's current page layout at every call, so they follow a changed layout.
 */
#include "Platform/pltPrinterCanvas.h"

#include <QPageLayout>
#include <QPrinter>

#include <cmath>

namespace sy
{

TpltPrinterCanvas::TpltPrinterCanvas(QPrinter& printer, int32_t deviceKind,
                                     std::shared_ptr<TpltTextMetric> metric)
    : TpltPainterCanvas(deviceKind, std::move(metric)), fPrinter(printer)
{
    BeginPainting(&fPrinter);
}

TpltPrinterCanvas::~TpltPrinterCanvas()
{
    EndDoc();
}

bool TpltPrinterCanvas::NewPage()
{
    // The printer is asked for a sheet only while painting is active, so after EndDoc the result
    // is false.
    return IsPainting() && fPrinter.newPage();
}

void TpltPrinterCanvas::EndDoc()
{
    EndPainting();
}

QRect TpltPrinterCanvas::SurfaceRect() const
{
    // Only the size of the printable area is used; its offset on the sheet is dropped because
    // canvas coordinates start at that area's corner.
    const QRect paint = fPrinter.pageLayout().paintRectPixels(fPrinter.resolution());
    return QRect(0, 0, paint.width(), paint.height());
}

QSize TpltPrinterCanvas::BitmapResolution() const
{
    return {fPrinter.resolution(), fPrinter.resolution()};
}

Tv2dDeviceCaps TpltPrinterCanvas::GetDeviceCaps() const
{
    const int dpi = fPrinter.resolution();
    const QPageLayout layout = fPrinter.pageLayout();
    const QRect paint = layout.paintRectPixels(dpi);
    const QRect full = layout.fullRectPixels(dpi);
    const QRectF paintMM = layout.paintRect(QPageLayout::Millimeter);
    Tv2dDeviceCaps caps;
    caps.PixelsPerInchX = caps.PixelsPerInchY = dpi;
    caps.WidthPixels = paint.width();
    caps.HeightPixels = paint.height();
    caps.WidthMM = paintMM.width();
    caps.HeightMM = paintMM.height();
    caps.PhysicalWidth = full.width();
    caps.PhysicalHeight = full.height();
    // The distance from the sheet's corner to the printable area, in pixels: a left margin of one
    // inch at 300 dpi gives 300.
    caps.PhysicalOffsetX = paint.left() - full.left();
    caps.PhysicalOffsetY = paint.top() - full.top();
    return caps;
}

} // namespace sy
