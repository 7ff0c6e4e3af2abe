#pragma once
// The drawing engine's canvas on a QPrinter: device kind 1 (printer) or 2
// (a preview page drawn through a printer). Painting starts with the canvas
// and the document ends with EndDoc or the canvas's end. Coordinates are
// printer pixels with the origin at the printable area's top left corner.

#include "Platform/pltPainterCanvas.h"

class QPrinter;

namespace sy
{

class TpltPrinterCanvas : public TpltPainterCanvas
{
public:
    explicit TpltPrinterCanvas(QPrinter& printer, int32_t deviceKind = dkPrinter,
                               std::shared_ptr<TpltTextMetric> metric = pltSharedTextMetric());
    ~TpltPrinterCanvas() override;

    Tv2dDeviceCaps GetDeviceCaps() const override;

    // Starts the next sheet; false when the printer refuses.
    bool NewPage();
    // Finishes the document (the canvas draws nothing afterwards).
    void EndDoc();

protected:
    QRect SurfaceRect() const override;
    QSize BitmapResolution() const override;

private:
    QPrinter& fPrinter;
};

} // namespace sy
