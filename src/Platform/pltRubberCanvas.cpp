/*
 * Draws frames and focus rectangles alike through one toggle on a single QRubberBand, made at the
 * first call; pen colour and mode do not reach it.
 */
#include "Platform/pltRubberCanvas.h"

#include "Platform/pltWidgetCanvas.h"

#include <QRubberBand>

namespace sy
{

TpltRubberCanvas::TpltRubberCanvas(TpltCanvasWidget& widget) : fWidget(widget) {}

TpltRubberCanvas::~TpltRubberCanvas()
{
    // The widget, as parent, may have deleted the band already; the QPointer is then null.
    if (fBand)
        delete fBand.data();
}

void TpltRubberCanvas::Toggle(int left, int top, int right, int bottom)
{
    const QRect r = QRect(QPoint(left, top), QPoint(right, bottom)).normalized();
    if (!fBand)
        fBand = new QRubberBand(QRubberBand::Rectangle, &fWidget);
    // Drawing A, A, B shows A, hides it, then shows B.
    if (fBand->isVisible() && fBand->geometry() == r)
    {
        fBand->hide();
        return;
    }
    fBand->setGeometry(r);
    fBand->show();
}

void TpltRubberCanvas::FrameRect(int left, int top, int right, int bottom)
{
    Toggle(left, top, right, bottom);
}

void TpltRubberCanvas::DrawFocusRect(int left, int top, int right, int bottom)
{
    Toggle(left, top, right, bottom);
}

QRect TpltRubberCanvas::Shown() const
{
    return fBand && fBand->isVisible() ? fBand->geometry() : QRect();
}

} // namespace sy
