// Printing laid-out plans to PDF on the program's PDF printer, held against
// raw QPainter on a QPdfWriter replaying the same drawing calls (recorded
// once per page into QPictures through the same engine canvas):
// - "Floor": the sample house's ground floor through the floor test
//   template (fitted, one landscape A4 page);
// - "W1": the wall plan ("Verlegeplan") of the house's wall W1;
// - "EG": the wall plans ("Verlegepläne") of the ground floor's 12 walls;
// - "Wall10000": the wall plan of a scaled wall of 10,000 bricks.
// BM_Print prints the laid-out document, BM_Raw replays the pictures,
// BM_WholeRoad makes the document from the template, runs the layout script
// and the layout, and prints. All in pages per second (items_per_second);
// the goals: print at least 0.8 times the raw rate, the whole road at least
// 0.25 times. At the end the ratios of the CPU times are printed (medians
// when run with --benchmark_repetitions).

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
#include "Printing/prtMultiObjects.h"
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
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

// A printer that records every sheet drawn on it into a picture of its own.
class TPicturePrinter : public IprtPrinter, public Iv2dPrinter
{
public:
    TPicturePrinter(std::vector<QPicture>& pictures, const QPageLayout& layout)
        : fPictures(pictures), fLayout(layout)
    {
    }
    std::vector<std::string> GetPrinterNames() override { return {"Picture"}; }
    int GetPrinterIndex() override { return 0; }
    bool SetPrinterIndex(int index) override { return index == 0; }
    int GetOrientation() const override { return fLayout.orientation() == QPageLayout::Landscape ? 1 : 0; }
    void SetOrientation(int) override {}
    bool IsPrinting() const override { return fCanvas != nullptr; }
    void BeginDoc() override { NextSheet(); }
    void EndDoc() override { fCanvas.reset(); }
    void NewPage() override { NextSheet(); }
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
    void NextSheet()
    {
        fCanvas.reset();
        fPictures.emplace_back();
        fCanvas = std::make_unique<TPictureCanvas>(fPictures.back(), fLayout);
    }

    std::vector<QPicture>& fPictures;
    QPageLayout fLayout;
    std::unique_ptr<TPictureCanvas> fCanvas;
};

// One plan to print: the object of a file, its template and layout.
struct TCase
{
    const char* Name;
    std::string File;
    const char* Object;
    const char* Template;
    const char* Layout;
    TDocument* Opened = nullptr;
    TwObject* Target = nullptr;
    std::unique_ptr<TprtDocument> Document;
    std::vector<QPicture> Pictures;
    std::string Error;
};

struct TSetup
{
    std::string Dir;
    TStartList Start;
    std::vector<std::unique_ptr<TCase>> Cases;
    // the PDF printer's sheet: A4 landscape, 5 mm unprintable
    QPageLayout Layout{QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5),
                       QPageLayout::Millimeter};
};

TSetup* gSetup = nullptr;

TpltSystemPrinter* PdfPrinter()
{
    return dynamic_cast<TpltSystemPrinter*>(prtGetPrinter());
}

// The template's document of the case's object, laid out by its layouter at
// the fitted scale, its pages laid out.
std::unique_ptr<TprtDocument> LayOut(TCase& c)
{
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(c.Target->ClassType());
    if (!type || !type->FindTemplate(c.Template))
        throw std::runtime_error(std::string("no template ") + c.Template);
    type->Prepare(c.Target);
    type->SelectTemplate(c.Template);
    TprtLayouter* layouter = type->FindLayouter(c.Layout);
    if (!layouter)
        throw std::runtime_error(std::string("no layout ") + c.Layout);
    IprtModelLayout* layout = dynamic_cast<IprtModelLayout*>(layouter);
    if (auto* multi = dynamic_cast<TprtMultiObjectLayouter*>(layouter))
        layout = dynamic_cast<IprtModelLayout*>(multi->GetLayouter());
    if (layout)
        layout->SetModelScale(0);
    std::unique_ptr<TprtDocument> document = type->CreateDocument(PdfPrinter()->GetCanvas(), "");
    layouter->Layout(*document);
    document->GetPages().LayoutPages();
    return document;
}

void Prepare(TSetup& s)
{
    char pattern[] = "/tmp/sy-bench-print-XXXXXX";
    s.Dir = mkdtemp(pattern);
    const std::string maker = std::string(SY_BIN_DIR) + "/sy-makesample ";
    const std::string house = s.Dir + "/house.SYV", scaled = s.Dir + "/scaled.SYM";
    for (const std::string& make : {maker + "house --viewer '" + house + "'",
                                    maker + "scaled --walls 1 --bricks-per-wall 10000 '" + scaled + "'"})
        if (std::system((make + " >/dev/null").c_str()) != 0)
            throw std::runtime_error("sy-makesample failed: " + make);
    BuildStartList(s.Start);
    s.Start.Register();
    RegisterTestPrintTemplate();
    TpltSystemPrinter* printer = PdfPrinter();
    if (!printer)
        throw std::runtime_error("no PDF printer");
    printer->SetPrinterIndex(0);
    printer->SetOrientation(1);

    auto add = [&](const char* name, const std::string& file, const char* object, const char* templ,
                   const char* layout)
    {
        auto c = std::make_unique<TCase>();
        c->Name = name;
        c->File = file;
        c->Object = object;
        c->Template = templ;
        c->Layout = layout;
        s.Cases.push_back(std::move(c));
    };
    add("Floor", house, "EG", ptTestTemplate, ptTestLayout);
    add("W1", house, "W1", "Verlegeplan", "Standard Layout");
    add("EG", house, "EG", "Verlegepl\xC3\xA4ne", "Standard Layout");
    add("Wall10000", scaled, "W1", "Verlegeplan", "Standard Layout");

    std::map<std::string, TDocument*> opened;
    for (auto& c : s.Cases)
        try
        {
            TDocument*& document = opened[c->File];
            TModel* model = nullptr;
            if (!document)
            {
                document = TSYApp::Instance().OpenFile(c->File, model);
                c->Opened = document;
            }
            model = document ? dynamic_cast<TModel*>(document->Model()) : nullptr;
            c->Target = model ? ptFindObject(*model, c->Object) : nullptr;
            if (!c->Target)
                throw std::runtime_error(std::string("no ") + c->Object + " in " + c->File);
            c->Document = LayOut(*c);
            TPicturePrinter recorder(c->Pictures, s.Layout);
            c->Document->GetPages().Print(&recorder, c->Name);
            if (int(c->Pictures.size()) != c->Document->GetPages().Count())
                throw std::runtime_error("the pictures do not match the pages");
        }
        catch (const std::exception& e)
        {
            c->Error = e.what();
        }
}

TCase* CaseOf(benchmark::State& state)
{
    if (size_t(state.range(0)) >= gSetup->Cases.size())
    {
        state.SkipWithError("no such plan");
        return nullptr;
    }
    TCase* c = gSetup->Cases[size_t(state.range(0))].get();
    state.SetLabel(c->Name);
    if (!c->Error.empty())
    {
        state.SkipWithError(c->Error.c_str());
        return nullptr;
    }
    return c;
}

void BM_Print(benchmark::State& state)
{
    TCase* c = CaseOf(state);
    if (!c)
        return;
    TpltSystemPrinter* printer = PdfPrinter();
    const std::string file = gSetup->Dir + "/engine.pdf";
    for (auto _ : state)
    {
        printer->SetPdfFileName(file);
        c->Document->GetPages().Print(printer, c->Name);
        printer->EndRun();
    }
    state.SetItemsProcessed(state.iterations() * c->Document->GetPages().Count());
    state.counters["pages"] = c->Document->GetPages().Count();
}

void BM_Raw(benchmark::State& state)
{
    TCase* c = CaseOf(state);
    if (!c)
        return;
    const QString file = QString::fromStdString(gSetup->Dir + "/raw.pdf");
    for (auto _ : state)
    {
        QPdfWriter writer(file);
        writer.setResolution(kDpi);
        writer.setPageLayout(gSetup->Layout);
        QPainter painter(&writer);
        for (size_t i = 0; i < c->Pictures.size(); ++i)
        {
            if (i > 0)
                writer.newPage();
            painter.drawPicture(0, 0, c->Pictures[i]);
        }
        painter.end();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(c->Pictures.size()));
    state.counters["pages"] = double(c->Pictures.size());
}

void BM_WholeRoad(benchmark::State& state)
{
    TCase* c = CaseOf(state);
    if (!c)
        return;
    TpltSystemPrinter* printer = PdfPrinter();
    const std::string file = gSetup->Dir + "/road.pdf";
    int pages = 0;
    for (auto _ : state)
    {
        std::unique_ptr<TprtDocument> document = LayOut(*c);
        pages = document->GetPages().Count();
        printer->SetPdfFileName(file);
        document->GetPages().Print(printer, c->Name);
        printer->EndRun();
    }
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages"] = pages;
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < 4; ++i)
        b->Arg(i);
}

BENCHMARK(BM_Print)->Apply(Cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Raw)->Apply(Cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRoad)->Apply(Cases)->Unit(benchmark::kMillisecond);

// The console report, and at its end the CPU-time ratios against the raw
// replay: the median of the repetitions, or the single run.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string name = run.run_name.str();
            if (median || !fMedian.count(name))
                fCpu[name] = run.GetAdjustedCPUTime();
            fMedian[name] = fMedian[name] || median;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (int i = 0; i < int(gSetup->Cases.size()); ++i)
        {
            // appended piece by piece: GCC 12 at -O3 reports a false overlap for a
            // literal joined to a number's text
            std::string arg("/");
            arg.append(std::to_string(i));
            const auto raw = fCpu.find(std::string("BM_Raw").append(arg));
            if (raw == fCpu.end())
                continue;
            for (const char* kind : {"BM_Print", "BM_WholeRoad"})
                if (const auto it = fCpu.find(std::string(kind).append(arg));
                    it != fCpu.end() && it->second > 0)
                    std::printf("%-10s %-12s rate against raw: %.2f x (CPU %.2f ms against %.2f ms)\n",
                                gSetup->Cases[size_t(i)]->Name, kind + 3, raw->second / it->second,
                                it->second, raw->second);
        }
    }

private:
    std::map<std::string, double> fCpu;
    std::map<std::string, bool> fMedian;
};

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
        Prepare(*setup);
    }
    catch (const std::exception& e)
    {
        for (auto& c : setup->Cases)
            c->Error = e.what();
        std::fprintf(stderr, "%s\n", e.what());
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (auto& c : setup->Cases)
    {
        c->Document.reset();
        if (c->Opened)
            TSYApp::Instance().RemoveDocument(c->Opened);
    }
    setup->Start.Release();
    std::filesystem::remove_all(setup->Dir);
    setup.reset();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
