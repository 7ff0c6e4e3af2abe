#include "Platform/pltRubberCanvas.h"

#include "Platform/pltWidgetCanvas.h"

#include <QPainter>

namespace sy
{

void TpltRubberCanvas::Frame(int left, int top, int right, int bottom, bool dotted)
{
    QImage& image = fWidget.MutableBacking();
    if (image.isNull())
        return;
    const QRect r = QRect(QPoint(left, top), QPoint(right, bottom)).normalized();
    {
        QPainter painter(&image);
        // a focus frame and an XOR frame both vanish when drawn again
        if (dotted || fMode == pmXor)
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QColor color = dotted ? QColor(Qt::white)
                                    : QColor(int(fColor & 0xFF), int((fColor >> 8) & 0xFF),
                                             int((fColor >> 16) & 0xFF));
        QPen pen(fMode == pmXor && !dotted ? QColor(Qt::white) : color);
        pen.setStyle(dotted ? Qt::DotLine : Qt::SolidLine);
        pen.setWidth(1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    fWidget.update(r.adjusted(-1, -1, 1, 1));
}

void TpltRubberCanvas::FrameRect(int left, int top, int right, int bottom)
{
    Frame(left, top, right, bottom, false);
}

void TpltRubberCanvas::DrawFocusRect(int left, int top, int right, int bottom)
{
    Frame(left, top, right, bottom, true);
}

} // namespace sy
