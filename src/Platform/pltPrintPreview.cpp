/*
 * Connects the engine's printing and previewing to Qt. The printer side creates its canvas at the
 * first GetCanvas and hands that same canvas out until the printer object ends. The preview side
 * collects adapters, draws them onto an image of the whole sheet and caches it in fPage. A new
 * adapter, layout or resolution clears fPageValid, and the next paint event renders the sheet
 * again before scaling it into the widget.
 */
#include "Platform/pltPrintPreview.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace sy
{

// --- printer -----------------------------------------------------------------

TpltPrinter::TpltPrinter(QPrinter& printer) : fPrinter(printer) {}

TpltPrinter::~TpltPrinter()
{
    EndDoc();
}

Tv2dDeviceCanvas& TpltPrinter::GetCanvas()
{
    if (!fCanvas)
        fCanvas = std::make_unique<TpltPrinterCanvas>(fPrinter, dkPrinter);
    return *fCanvas;
}

int TpltPrinter::GetOrientation() const
{
    return fPrinter.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
}

bool TpltPrinter::GetPageSize(int32_t& width, int32_t& height) const
{
    if (!fPrinter.isValid())
        return false;
    // The printable area in pixels at the printer's own resolution. The output arguments are
    // written only when the result is true.
    const QRect paint = fPrinter.pageLayout().paintRectPixels(fPrinter.resolution());
    if (paint.width() <= 0 || paint.height() <= 0)
        return false;
    width = paint.width();
    height = paint.height();
    return true;
}

bool TpltPrinter::NewPage()
{
    // False as long as no GetCanvas call has started the document.
    return fCanvas && fCanvas->NewPage();
}

void TpltPrinter::EndDoc()
{
    if (fCanvas)
        fCanvas->EndDoc();
}

// --- preview surface -----------------------------------------------------------

TpltPreviewSurface::TpltPreviewSurface(QWidget* parent)
    : QWidget(parent), fLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                               QPageLayout::Millimeter)
{
}

TpltPreviewSurface::~TpltPreviewSurface() = default;

void TpltPreviewSurface::GetMargins(double& x, double& y) const
{
    // In the engine's preview unit, centimetres.
    const QMarginsF m = fLayout.margins(QPageLayout::Millimeter);
    x = m.left() / 10.0;
    y = m.top() / 10.0;
}

double TpltPreviewSurface::UnitConversion(int previewUnit) const
{
    // The factors turn one preview unit into inches: 2.54 centimetres times 1 / 2.54 is one inch.
    // Unknown units count as inches.
    switch (previewUnit)
    {
    case 0:
        return 1.0 / 25.4;
    case 1:
        return 1.0;
    case 2:
        return 1.0 / 72.0;
    case 3:
        return 1.0 / 2.54;
    default:
        return 1.0;
    }
}

void TpltPreviewSurface::AddAdapter(std::unique_ptr<Tv2dToGmAdapter> adapter)
{
    if (!adapter)
        return;
    // The adapter comes with the margins as GetMargins gave them, in preview
    // units; its canvas adds them to page coordinates before scaling, so they
    // are turned into the page's unit (a page in millimetres has
    // UnitFactor 0.1: one centimetre of margin is ten page units).
    if (adapter->UnitFactor > 0)
        adapter->SetOffsets(adapter->OffsetX / adapter->UnitFactor, adapter->OffsetY / adapter->UnitFactor);
    fAdapters.push_back(std::move(adapter));
    fPageValid = false;
    update();
}

void TpltPreviewSurface::SetPageLayout(const QPageLayout& layout)
{
    fLayout = layout;
    fPageValid = false;
    update();
}

void TpltPreviewSurface::SetResolution(int dpi)
{
    // A request for 72 becomes 150 and one for 2400 becomes 1200.
    fResolution = std::clamp(dpi, 150, 1200);
    fPageValid = false;
    update();
}

QImage TpltPreviewSurface::RenderPage()
{
    // The full sheet including its margins, not the printable part; A4 at 150 dpi is about 1240 x
    // 1754 pixels.
    const QRect sheet = fLayout.fullRectPixels(fResolution);
    if (!IsBitmapSizeAllowed(sheet.width(), sheet.height()))
        return QImage();
    QImage page(sheet.size(), QImage::Format_RGB32);
    if (page.isNull())
        return page;
    page.fill(Qt::white);
    {
        // The canvas lives in its own block so that it is destroyed before the image it draws on
        // is returned.
        TpltImageCanvas canvas(page, dkPreview);
        canvas.SetPixelsPerInch(fResolution, fResolution);
        for (const auto& adapter : fAdapters)
            adapter->Draw(canvas, 1.0);
    }
    return page;
}

void TpltPreviewSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (!fPageValid)
    {
        fPage = RenderPage();
        // Set even when the image is null, so a sheet over the limits is not tried again at every
        // paint, only after the next change.
        fPageValid = true;
    }
    if (fPage.isNull())
        return;
    // The sheet scaled to fit, centred, with its proportions.
    const QSize fitted = fPage.size().scaled(size() - QSize(16, 16), Qt::KeepAspectRatio);
    // The 16 pixels taken off leave at least 8 on either side. In a 416 x 616 widget a 1240 x 1754
    // sheet is fitted to 400 x 565 and placed at (8, 25).
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, fPage);
}

} // namespace sy
