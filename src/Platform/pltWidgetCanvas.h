#pragma once
// The drawing engine's canvas on a widget. A widget may only be painted in
// its paint event, while the engine draws whenever its view changes; so the
// canvas draws into a backing image of the widget's size and asks the widget
// to repaint the rectangles it touched. The paint event copies the backing
// image. Repaint requests are gathered and sent once control returns to the
// event loop (or at Flush).

#include "Platform/pltPainterCanvas.h"

#include <QWidget>

#include <functional>

namespace sy
{

class TpltWidgetCanvas;

class TpltCanvasWidget : public QWidget
{
public:
    explicit TpltCanvasWidget(QWidget* parent = nullptr,
                              std::shared_ptr<TpltTextMetric> metric = pltSharedTextMetric());
    ~TpltCanvasWidget() override;

    TpltWidgetCanvas& Canvas() { return *fCanvas; }
    const QImage& Backing() const { return fBacking; }
    // Called after the backing image took a new size (the owner redraws).
    std::function<void(QSize)> OnResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage fBacking;
    std::unique_ptr<TpltWidgetCanvas> fCanvas;
};

class TpltWidgetCanvas : public TpltPainterCanvas
{
public:
    ~TpltWidgetCanvas() override;
    Tv2dDeviceCaps GetDeviceCaps() const override;
    // Sends the gathered repaint request now.
    void Flush();
    // What is waiting to be repainted (empty after Flush).
    QRect PendingRect() const { return fPending; }

protected:
    QRect SurfaceRect() const override { return fImage->rect(); }
    void Touched(const QRect& r) override;

private:
    friend class TpltCanvasWidget;
    TpltWidgetCanvas(TpltCanvasWidget& widget, QImage& backing, std::shared_ptr<TpltTextMetric> metric);
    // The backing image was replaced: paint on the new one.
    void Rebind(QImage& backing);

    TpltCanvasWidget& fWidget;
    QImage* fImage;
    QRect fPending;
    bool fFlushPosted = false;
};

} // namespace sy
