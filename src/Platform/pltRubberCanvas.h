#pragma once
// The canvas rubber bands draw on: a frame over the paint box. A frame drawn
// twice at the same place vanishes, as an XOR frame on the screen does, so
// that the band's own erase-and-redraw works unchanged; the scene below is
// never touched.

#include "Controllers/ctrlSeams.h"

#include <QPointer>
#include <QRect>

class QRubberBand;

namespace sy
{

class TpltCanvasWidget;

class TpltRubberCanvas final : public IctrlRubberCanvas
{
public:
    explicit TpltRubberCanvas(TpltCanvasWidget& widget);
    virtual ~TpltRubberCanvas();
    TpltRubberCanvas(const TpltRubberCanvas&) = delete;
    TpltRubberCanvas& operator=(const TpltRubberCanvas&) = delete;

    uint32_t GetPenColor() override { return fColor; }
    void SetPenColor(uint32_t color) override { fColor = color; }
    int GetPenMode() override { return fMode; }
    void SetPenMode(int mode) override { fMode = mode; }
    void FrameRect(int left, int top, int right, int bottom) override;
    void DrawFocusRect(int left, int top, int right, int bottom) override;
    // The frame on the screen now (empty when none).
    QRect Shown() const;

private:
    void Toggle(int left, int top, int right, int bottom);
    TpltCanvasWidget& fWidget;
    QPointer<QRubberBand> fBand;
    uint32_t fColor = 0;
    int fMode = pmCopy;
};

} // namespace sy
