#pragma once
// Printing and previewing pages of the drawing engine on Qt: the engine's
// printer on a QPrinter (a printer canvas of device kind 1 on the current
// sheet), and the preview surface that draws a page through the engine's
// adapters onto an image of the whole sheet (device kind 2) and shows it
// scaled into a widget.
//
// Units of the preview surface: 0 millimetre, 1 inch, 2 point, 3 centimetre;
// the base unit is the inch. The engine attaches its pages in centimetres.

#include "Platform/pltPrinterCanvas.h"
#include "v2d/v2dMultiView.h"

#include <QImage>
#include <QPageLayout>
#include <QWidget>

#include <memory>
#include <vector>

class QPrinter;

namespace sy
{

class TpltPrinter : public Iv2dPrinter
{
public:
    // The printer must outlive this object; painting starts with the first
    // GetCanvas and the document ends with EndDoc or this object's end.
    explicit TpltPrinter(QPrinter& printer);
    ~TpltPrinter() override;

    Tv2dDeviceCanvas& GetCanvas() override;
    int GetOrientation() const override;
    bool GetPageSize(int32_t& width, int32_t& height) const override;
    bool NewPage();
    void EndDoc();

private:
    QPrinter& fPrinter;
    std::unique_ptr<TpltPrinterCanvas> fCanvas;
};

class TpltPreviewSurface : public QWidget, public Iv2dPreviewSurface
{
public:
    explicit TpltPreviewSurface(QWidget* parent = nullptr);
    ~TpltPreviewSurface() override;

    // Iv2dPreviewSurface
    void SetCanvasOption(int option) override { fCanvasOption = option; }
    void GetMargins(double& x, double& y) const override;
    double UnitConversion(int previewUnit) const override;
    // Takes the adapter's offsets as margins in preview units and turns them
    // into the page's unit.
    void AddAdapter(std::unique_ptr<Tv2dToGmAdapter> adapter) override;

    int CanvasOption() const { return fCanvasOption; }
    int AdapterCount() const { return static_cast<int>(fAdapters.size()); }
    // The sheet and its margins (A4 portrait with 10 mm margins at first).
    void SetPageLayout(const QPageLayout& layout);
    const QPageLayout& PageLayout() const { return fLayout; }
    // Pixels per inch of the rendered sheet (150 at first; at least 150,
    // below which the adapters would take 300).
    void SetResolution(int dpi);
    int Resolution() const { return fResolution; }
    // The whole sheet drawn by every adapter at zoom 1 (white paper);
    // a null image when the sheet would exceed the bitmap limits.
    QImage RenderPage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::unique_ptr<Tv2dToGmAdapter>> fAdapters;
    QPageLayout fLayout;
    int fResolution = 150;
    int fCanvasOption = 0;
    QImage fPage;
    bool fPageValid = false;
};

} // namespace sy
