/*
 * Keeps a widget's picture in a backing image that the engine can draw on outside paint events.
 * The canvas holds painting open on that image, so a resize has to end it before the image is
 * swapped and begin it again on the new one. Touched rectangles are united into one pending area,
 * and a single queued Flush turns them into a widget update.
 */
#include "Platform/pltWidgetCanvas.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>

namespace sy
{

namespace
{

// The backing image of a widget size, cut to the bitmap limits.
QImage NewBacking(QSize size)
{
    // An empty size still gives a 1 x 1 image, since a null image cannot be painted on. Over the
    // pixel limit the width stays and the height gives way; the product is taken in 64 bits
    // against overflow.
    const int w = std::clamp(size.width(), 1, int(v2dMaxBitmapSide));
    int h = std::clamp(size.height(), 1, int(v2dMaxBitmapSide));
    if (int64_t(w) * h > v2dMaxBitmapPixels)
        h = int(v2dMaxBitmapPixels / w);
    QImage image(w, h, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(Qt::white);
    return image;
}

} // namespace

TpltCanvasWidget::TpltCanvasWidget(QWidget* parent, std::shared_ptr<TpltTextMetric> metric)
    : QWidget(parent), fBacking(NewBacking(size()))
{
    // The backing image covers the whole widget: Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fCanvas.reset(new TpltWidgetCanvas(*this, fBacking, std::move(metric)));
}

TpltCanvasWidget::~TpltCanvasWidget() = default;

void TpltCanvasWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect r = event->rect();
    // Where the backing image was cut to the limits, the widget reaches beyond it, and this fill
    // is all that paints the rest.
    painter.fillRect(r, Qt::white);
    painter.drawImage(r.topLeft(), fBacking, r);
}

void TpltCanvasWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() == fBacking.size())
        return;
    QImage next = NewBacking(event->size());
    {
        QPainter copy(&next);
        // Painting on the old image ends before it is copied and replaced.
        fCanvas->EndPainting();
        copy.drawImage(0, 0, fBacking);
    }
    fBacking = std::move(next);
    fCanvas->Rebind(fBacking);
    if (OnResized)
        OnResized(fBacking.size());
}

TpltWidgetCanvas::TpltWidgetCanvas(TpltCanvasWidget& widget, QImage& backing,
                                   std::shared_ptr<TpltTextMetric> metric)
    : TpltPainterCanvas(dkScreen, std::move(metric)), fWidget(widget), fImage(&backing)
{
    fTrackTouched = true;
    BeginPainting(fImage);
}

TpltWidgetCanvas::~TpltWidgetCanvas()
{
    EndPainting();
}

void TpltWidgetCanvas::Rebind(QImage& backing)
{
    EndPainting();
    fImage = &backing;
    BeginPainting(fImage);
    fPending = fImage->rect();
    Flush();
}

Tv2dDeviceCaps TpltWidgetCanvas::GetDeviceCaps() const
{
    Tv2dDeviceCaps caps;
    caps.PixelsPerInchX = fWidget.logicalDpiX();
    caps.PixelsPerInchY = fWidget.logicalDpiY();
    caps.WidthPixels = caps.PhysicalWidth = fImage->width();
    caps.HeightPixels = caps.PhysicalHeight = fImage->height();
    // For example, 1920 pixels at 96 per inch give 508 mm; a resolution of 0 counts as 1, so the
    // division holds.
    caps.WidthMM = fImage->width() * 25.4 / std::max(caps.PixelsPerInchX, 1);
    caps.HeightMM = fImage->height() * 25.4 / std::max(caps.PixelsPerInchY, 1);
    return caps;
}

void TpltWidgetCanvas::Touched(const QRect& r)
{
    fPending = fPending.united(r);
    if (!fFlushPosted)
    {
        fFlushPosted = true;
        QMetaObject::invokeMethod(
            &fWidget, [this] { Flush(); }, Qt::QueuedConnection);
    }
}

void TpltWidgetCanvas::Flush()
{
    fFlushPosted = false;
    // A direct Flush leaves an already posted one in the queue, which may then find nothing
    // pending.
    if (fPending.isEmpty())
        return;
    fWidget.update(fPending);
    fPending = QRect();
}

} // namespace sy
