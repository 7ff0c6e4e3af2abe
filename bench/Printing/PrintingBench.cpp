// Printing a laid-out page to PDF: the sample house's ground floor through
// the floor test template (fitted, one landscape A4 page), printed by the
// page list on the program's PDF printer, held against raw QPainter on a
// QPdfWriter replaying the same drawing calls (recorded once into a
// QPicture through the same engine canvas). Both in pages per second
// (items_per_second); the goal is at least 0.8 times the raw rate.

#include "Print/ptPrintTool.h"
#include "Viewer/svStartList.h"

#include "App/syApp.h"
#include "Controllers/ctrlDocuments.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modModel.h"
#include "Platform/Print/pltPrinters.h"
#include "Platform/pltPainterCanvas.h"
#include "Printing/prtModelLayouters.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtTemplates.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace sy;

namespace
{

constexpr int kDpi = 600;

// The engine canvas on a QPicture with the geometry of the PDF printer.
class TPictureCanvas : public TpltPainterCanvas
{
public:
    TPictureCanvas(QPicture& picture, const QPageLayout& layout)
        : TpltPainterCanvas(dkPrinter, pltSharedTextMetric()), fLayout(layout)
    {
        // an empty picture has no size, and a device without one is not painted on
        picture.setBoundingRect(SurfaceRect());
        BeginPainting(&picture);
    }
    ~TPictureCanvas() override { EndPainting(); }
    void End() { EndPainting(); }
    Tv2dDeviceCaps GetDeviceCaps() const override
    {
        const QRect paint = fLayout.paintRectPixels(kDpi);
        const QRect full = fLayout.fullRectPixels(kDpi);
        const QRectF mm = fLayout.paintRect(QPageLayout::Millimeter);
        Tv2dDeviceCaps caps;
        caps.PixelsPerInchX = caps.PixelsPerInchY = kDpi;
        caps.WidthPixels = paint.width();
        caps.HeightPixels = paint.height();
        caps.WidthMM = mm.width();
        caps.HeightMM = mm.height();
        caps.PhysicalWidth = full.width();
        caps.PhysicalHeight = full.height();
        caps.PhysicalOffsetX = paint.left();
        caps.PhysicalOffsetY = paint.top();
        return caps;
    }

protected:
    QRect SurfaceRect() const override
    {
        const QRect paint = fLayout.paintRectPixels(kDpi);
        return QRect(0, 0, paint.width(), paint.height());
    }
    QSize BitmapResolution() const override { return {kDpi, kDpi}; }

private:
    QPageLayout fLayout;
};

// A printer of one sheet that records what is drawn on it.
class TPicturePrinter : public IprtPrinter, public Iv2dPrinter
{
public:
    TPicturePrinter(QPicture& picture, const QPageLayout& layout) : fPicture(picture), fLayout(layout) {}
    std::vector<std::string> GetPrinterNames() override { return {"Picture"}; }
    int GetPrinterIndex() override { return 0; }
    bool SetPrinterIndex(int index) override { return index == 0; }
    int GetOrientation() const override { return fLayout.orientation() == QPageLayout::Landscape ? 1 : 0; }
    void SetOrientation(int) override {}
    bool IsPrinting() const override { return fCanvas != nullptr; }
    void BeginDoc() override { fCanvas = std::make_unique<TPictureCanvas>(fPicture, fLayout); }
    void EndDoc() override { fCanvas.reset(); }
    void NewPage() override {}
    void SetTitle(const std::string&) override {}
    std::string GetTitle() const override { return {}; }
    void SetCopies(int) override {}
    int GetCopies() const override { return 1; }
    Iv2dPrinter& GetEngine() override { return *this; }
    Tv2dDeviceCanvas& GetCanvas() override { return *fCanvas; }
    bool GetPageSize(int32_t& width, int32_t& height) const override
    {
        const QRect paint = fLayout.paintRectPixels(kDpi);
        width = paint.width();
        height = paint.height();
        return true;
    }

private:
    QPicture& fPicture;
    QPageLayout fLayout;
    std::unique_ptr<TPictureCanvas> fCanvas;
};

struct TSetup
{
    std::string Dir;
    TStartList Start;
    TDocument* Opened = nullptr;
    std::unique_ptr<TprtDocument> Document;
    QPicture Picture;
    QPageLayout Layout;
    std::string Error;
};

TSetup* gSetup = nullptr;

bool Prepare(TSetup& s)
{
    char pattern[] = "/tmp/sy-bench-print-XXXXXX";
    s.Dir = mkdtemp(pattern);
    const std::string house = s.Dir + "/house.SYM";
    const std::string make = std::string(SY_BIN_DIR) + "/sy-makesample house '" + house + "' >/dev/null";
    if (std::system(make.c_str()) != 0)
    {
        s.Error = "sy-makesample failed";
        return false;
    }
    BuildStartList(s.Start);
    s.Start.Register();
    RegisterTestPrintTemplate();
    TModel* model = nullptr;
    s.Opened = TSYApp::Instance().OpenFile(house, model);
    TwObject* floor = model ? ptFindObject(*model, "EG") : nullptr;
    auto* printer = dynamic_cast<TpltSystemPrinter*>(prtGetPrinter());
    if (!floor || !printer)
    {
        s.Error = "the house or the printer is missing";
        return false;
    }
    printer->SetPrinterIndex(0);
    printer->SetOrientation(1);
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(floor->ClassType());
    type->Prepare(floor);
    type->SelectTemplate(ptTestTemplate);
    auto* layouter = dynamic_cast<TprtCustomModelLayouter*>(type->FindLayouter(ptTestLayout));
    layouter->ScaleFactor = 0;
    s.Document = type->CreateDocument(printer->GetCanvas(), "");
    layouter->Layout(*s.Document);
    s.Document->GetPages().LayoutPages();
    // the PDF printer's sheet: A4 landscape, 5 mm unprintable
    s.Layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                           QPageLayout::Millimeter);
    TPicturePrinter recorder(s.Picture, s.Layout);
    s.Document->GetPages().Print(&recorder, "EG");
    return s.Document->GetPages().Count() == 1;
}

void BM_PrintPageToPdf(benchmark::State& state)
{
    if (!gSetup->Error.empty())
    {
        state.SkipWithError(gSetup->Error.c_str());
        return;
    }
    auto* printer = dynamic_cast<TpltSystemPrinter*>(prtGetPrinter());
    const std::string file = gSetup->Dir + "/engine.pdf";
    for (auto _ : state)
    {
        printer->SetPdfFileName(file);
        gSetup->Document->GetPages().Print(printer, "EG");
        printer->EndRun();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file));
}
BENCHMARK(BM_PrintPageToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawQPainterToPdf(benchmark::State& state)
{
    if (!gSetup->Error.empty())
    {
        state.SkipWithError(gSetup->Error.c_str());
        return;
    }
    const QString file = QString::fromStdString(gSetup->Dir + "/raw.pdf");
    for (auto _ : state)
    {
        QPdfWriter writer(file);
        writer.setResolution(kDpi);
        writer.setPageLayout(gSetup->Layout);
        QPainter painter(&writer);
        painter.drawPicture(0, 0, gSetup->Picture);
        painter.end();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(file.toStdString()));
    state.counters["picture_bytes"] = double(gSetup->Picture.size());
}
BENCHMARK(BM_RawQPainterToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto setup = std::make_unique<TSetup>();
    gSetup = setup.get();
    try
    {
        if (!Prepare(*setup) && setup->Error.empty())
            setup->Error = "the ground floor did not give one page";
    }
    catch (const std::exception& e)
    {
        setup->Error = e.what();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setup->Document.reset();
    if (setup->Opened)
        TSYApp::Instance().RemoveDocument(setup->Opened);
    setup->Start.Release();
    std::filesystem::remove_all(setup->Dir);
    setup.reset();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
