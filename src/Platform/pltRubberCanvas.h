#pragma once
// The canvas rubber bands draw on: the paint box's backing image, drawn with
// XOR so that drawing a frame twice leaves no trace.

#include "Controllers/ctrlSeams.h"

namespace sy
{

class TpltCanvasWidget;

class TpltRubberCanvas final : public IctrlRubberCanvas
{
public:
    explicit TpltRubberCanvas(TpltCanvasWidget& widget) : fWidget(widget) {}
    virtual ~TpltRubberCanvas() = default;
    TpltRubberCanvas(const TpltRubberCanvas&) = delete;
    TpltRubberCanvas& operator=(const TpltRubberCanvas&) = delete;

    uint32_t GetPenColor() override { return fColor; }
    void SetPenColor(uint32_t color) override { fColor = color; }
    int GetPenMode() override { return fMode; }
    void SetPenMode(int mode) override { fMode = mode; }
    void FrameRect(int left, int top, int right, int bottom) override;
    void DrawFocusRect(int left, int top, int right, int bottom) override;

private:
    void Frame(int left, int top, int right, int bottom, bool dotted);
    TpltCanvasWidget& fWidget;
    uint32_t fColor = 0;
    int fMode = pmCopy;
};

} // namespace sy
