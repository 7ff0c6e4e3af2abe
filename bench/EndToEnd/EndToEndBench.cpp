// The program end to end on scaled sample files of 100 walls x 100 bricks,
// 10,000 walls x 1 brick (a floor of many objects: opening it must stay
// linear in the walls, with no walk to the root per object) and, when asked
// for, a building of walls of 1,000 bricks, made once by the sample
// generator into the build folder:
//   (a) opening to the first floor plan on screen (offscreen platform, the
//       view drawing on its QImage), held against inflating the container
//       alone and against the bare read (inflation plus the three passes);
//   (b) the peak memory of opening against the size of the inflated block
//       stream;
//   (c) a full repaint of the floor plan and of the first wall's view, held
//       against raw QPainter drawing of the same primitives.
//   (d) closing the document (its window closed, everything the open made
//       freed) against opening it to its first floor plan.
// Ratios are reported as counters ("x_inflation", "peak_over_stream",
// "raw_over_repaint", "close_over_open"). The building is skipped with a message where memory
// is short, and in CI.

#include "../Support/benchViewerProgram.h"

#include "App/syApp.h"
#include "Controllers/ctrlDocuments.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modFloor.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spCompress.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltPainterCanvas.h"
#include "Platform/pltPainterMaps.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Shell/syMainBaseForm.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dViewManager.h"
#include "Views/visViews.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace sy;
using namespace sy::benchViewer;

namespace
{


std::vector<TSample> gSamples;
TspFilerHierarchy* gFilers = nullptr;

std::vector<uint8_t> ReadBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
int64_t StatusBytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + key.size()) * 1024;
    return -1;
}

int64_t AvailableBytes()
{
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("MemAvailable:", 0) == 0)
            return std::atoll(line.c_str() + 13) * 1024;
    return -1;
}

template <class F> double SecondsOf(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best of a few runs: the figure a ratio is taken against.
template <class F> double BestSecondsOf(F&& f, int runs = 3)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, SecondsOf(f));
    return best;
}

double InflationSeconds(const std::vector<uint8_t>& container)
{
    return BestSecondsOf(
        [&]
        {
            std::vector<uint8_t> raw = TCompress_ZLIB::Decode(container.data(), container.size());
            benchmark::DoNotOptimize(raw.data());
        });
}

// The three passes on the file as the viewer loads it, without the
// application's brackets; whatever the read made is freed again.
void BareRead(const std::string& file)
{
    std::vector<TObject*> orphans;
    {
        TspReader reader(OpenPlanFile(file), "bench", gFilers);
        reader.Read();
        benchmark::DoNotOptimize(FindFileRoot(reader.GetRootObjects()));
        for (TObject* o : reader.CreatedObjects())
        {
            auto* child = dynamic_cast<TwObject*>(o);
            if (!IsPartClaimed(o) && !(child && child->Holder()))
                orphans.push_back(o);
        }
    }
    for (TObject* o : orphans)
        delete o;
}

// Opens the file in the main window and shows its first floor plan.
TsvViewerForm* OpenToFloorPlan(const std::string& file)
{
    if (!MainForm()->OpenFile(file))
        return nullptr;
    TsvViewerForm* form = ActiveViewer();
    if (!form)
        return nullptr;
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    return form;
}

// (a)

// A figure per brick of the file: a large file is held against a small one.
double PerBrick(double value, const TSample& sample)
{
    return value / static_cast<double>(int64_t{sample.Walls} * sample.Bricks);
}

void BM_Inflation(benchmark::State& state, const TSample& sample)
{
    const std::vector<uint8_t> container = ReadBytes(sample.File);
    size_t size = 0;
    for (auto _ : state)
    {
        std::vector<uint8_t> raw = TCompress_ZLIB::Decode(container.data(), container.size());
        size = raw.size();
        benchmark::DoNotOptimize(raw.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["stream_MB"] = static_cast<double>(size) / 1e6;
}

void BM_BareRead(benchmark::State& state, const TSample& sample)
{
    const double inflation = InflationSeconds(ReadBytes(sample.File));
    double total = 0;
    for (auto _ : state)
        total += SecondsOf([&] { BareRead(sample.File); });
    state.counters["x_inflation"] = total / static_cast<double>(state.iterations()) / inflation;
    state.counters["us_per_brick"] = PerBrick(total / static_cast<double>(state.iterations()), sample) * 1e6;
}

void BM_OpenToFloorPlan(benchmark::State& state, const TSample& sample)
{
    const double inflation = InflationSeconds(ReadBytes(sample.File));
    double total = 0;
    int failed = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        TsvViewerForm* form = OpenToFloorPlan(sample.File);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        failed += form == nullptr;
        state.PauseTiming();
        CloseViewer();
        state.ResumeTiming();
    }
    if (failed)
        state.SkipWithError("the file did not open");
    state.counters["x_inflation"] = total / static_cast<double>(state.iterations()) / inflation;
    state.counters["us_per_brick"] = PerBrick(total / static_cast<double>(state.iterations()), sample) * 1e6;
}

// (d)

void BM_CloseDocument(benchmark::State& state, const TSample& sample)
{
    double opening = 0, closing = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        TsvViewerForm* form = OpenToFloorPlan(sample.File);
        opening += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
        if (!form)
        {
            state.SkipWithError("the file did not open");
            return;
        }
        closing += SecondsOf([] { CloseViewer(); });
        if (TSYApp::Instance().GetDocumentCount() != 0)
        {
            state.SkipWithError("the document outlived its window");
            return;
        }
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["open_ms"] = opening / runs * 1e3;
    state.counters["close_over_open"] = closing / opening;
}

// (b)

void BM_OpenPeakMemory(benchmark::State& state, const TSample& sample)
{
    const std::vector<uint8_t> container = ReadBytes(sample.File);
    const double stream = static_cast<double>(TCompress_ZLIB::Decode(container.data(), container.size()).size());
    double peak = 0, held = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        malloc_trim(0);
        const int64_t before = StatusBytes("VmRSS");
        // the peak so far is forgotten: from here VmHWM is this open's peak
        std::ofstream("/proc/self/clear_refs") << "5";
        state.ResumeTiming();
        TModel* root = nullptr;
        TDocument* document = TSYApp::Instance().OpenFile(sample.File, root);
        state.PauseTiming();
        if (!document)
        {
            state.SkipWithError("the file did not open");
            break;
        }
        peak = static_cast<double>(StatusBytes("VmHWM") - before);
        held = static_cast<double>(StatusBytes("VmRSS") - before);
        TSYApp::Instance().RemoveDocument(document);
        state.ResumeTiming();
    }
    state.counters["stream_MB"] = stream / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["held_MB"] = held / 1e6;
    state.counters["peak_over_stream"] = peak / stream;
}

// (c)

// The primitives a full repaint of the view draws, as device calls.
std::vector<Tv2dRecordedCall> RecordRepaint(TvisView2D& view, int width, int height)
{
    Tv2dRecordingCanvas device(dkScreen, width, height);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetTransform(view.Canvas().GetTransform());
    view.ViewManager().Redraw(&canvas, 1, false);
    return device.Calls();
}

QPolygon ToQPolygon(const std::vector<Tv2dDevicePoint>& points, size_t from, size_t count)
{
    QPolygon polygon(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
        polygon.setPoint(static_cast<int>(i), points[from + i].X, points[from + i].Y);
    return polygon;
}

// The same primitives drawn straight with QPainter: pens and brushes
// mapped as the canvas maps them, without the engine between.
void DrawRaw(QImage& image, const std::vector<Tv2dRecordedCall>& calls)
{
    QPainter p(&image);
    for (const Tv2dRecordedCall& c : calls)
    {
        p.setPen(pltQPen(c.Pen));
        p.setBrush(pltQBrush(c.Brush));
        const auto& pts = c.Points;
        if (c.Op == "LineTo" && pts.size() == 2)
            p.drawLine(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
        else if (c.Op == "Polyline")
            p.drawPolyline(ToQPolygon(pts, 0, pts.size()));
        else if (c.Op == "Polygon")
            p.drawPolygon(ToQPolygon(pts, 0, pts.size()), c.Values.empty() || c.Values[0] == 0
                                                               ? Qt::OddEvenFill
                                                               : Qt::WindingFill);
        else if (c.Op == "PolyPolygon")
        {
            QPainterPath path;
            size_t at = 0;
            for (size_t i = 0; i + 1 < c.Values.size() && at < pts.size(); ++i)
            {
                const size_t n = std::min(static_cast<size_t>(std::max(c.Values[i], 0)), pts.size() - at);
                path.addPolygon(ToQPolygon(pts, at, n));
                path.closeSubpath();
                at += n;
            }
            p.drawPath(path);
        }
        else if ((c.Op == "Rectangle" || c.Op == "FillRect" || c.Op == "Ellipse") && pts.size() == 2)
        {
            const QRect r(QPoint(pts[0].X, pts[0].Y), QPoint(pts[1].X - 1, pts[1].Y - 1));
            if (c.Op == "FillRect")
                p.fillRect(r, pltQBrush(c.Brush));
            else if (c.Op == "Ellipse")
                p.drawEllipse(r);
            else
                p.drawRect(r);
        }
        else if (c.Op == "TextOut" && pts.size() == 1)
            p.drawText(pts[0].X, pts[0].Y, QString::fromStdString(c.Text));
    }
}

// The view's display lists drawn whole onto an image of the paint box's size.
void BM_Repaint(benchmark::State& state, const TSample& sample, bool wallView)
{
    TsvViewerForm* form = OpenToFloorPlan(sample.File);
    if (!form)
    {
        state.SkipWithError("the file did not open");
        return;
    }
    if (wallView)
    {
        const std::vector<std::string>& walls = form->GetNavigation()->GetWalls();
        if (!walls.empty())
            form->GetNavigation()->SelectWall(walls.front());
        form->ViewTabControl->setCurrentWidget(form->WallSheet);
        QCoreApplication::processEvents();
    }
    TvisView2D* view = form->GetView();
    if (!view)
    {
        CloseViewer();
        state.SkipWithError("no view");
        return;
    }
    const QSize size = form->PaintBox->size();
    QImage image(size, QImage::Format_RGB32);
    TpltImageCanvas device(image);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetTransform(view->Canvas().GetTransform());
    const std::vector<Tv2dRecordedCall> calls = RecordRepaint(*view, size.width(), size.height());
    QImage rawImage(size, QImage::Format_RGB32);
    const double raw = BestSecondsOf(
        [&]
        {
            rawImage.fill(Qt::white);
            DrawRaw(rawImage, calls);
        });
    double total = 0;
    for (auto _ : state)
    {
        image.fill(Qt::white);
        total += SecondsOf([&] { view->ViewManager().Redraw(&canvas, 1, false); });
    }
    const double repaint = total / static_cast<double>(state.iterations());
    state.counters["primitives"] = static_cast<double>(calls.size());
    state.counters["raw_ms"] = raw * 1e3;
    state.counters["raw_over_repaint"] = raw / repaint;
    CloseViewer();
}

void Register(const TSample& s)
{
    const std::string n = std::to_string(s.Walls) + "x" + std::to_string(s.Bricks);
    const bool large = int64_t{s.Walls} * s.Bricks > 100000;
    auto time = [&](benchmark::internal::Benchmark* b)
    {
        b->Unit(benchmark::kMillisecond);
        if (large)
            b->Iterations(1);
    };
    time(benchmark::RegisterBenchmark(("OpenPeakMemory/" + n).c_str(), BM_OpenPeakMemory, s)->Iterations(1));
    time(benchmark::RegisterBenchmark(("Inflation/" + n).c_str(), BM_Inflation, s));
    time(benchmark::RegisterBenchmark(("BareRead/" + n).c_str(), BM_BareRead, s));
    time(benchmark::RegisterBenchmark(("OpenToFloorPlan/" + n).c_str(), BM_OpenToFloorPlan, s));
    time(benchmark::RegisterBenchmark(("CloseDocument/" + n).c_str(), BM_CloseDocument, s));
    time(benchmark::RegisterBenchmark(("RepaintFloorPlan/" + n).c_str(), BM_Repaint, s, false));
    time(benchmark::RegisterBenchmark(("RepaintWallView/" + n).c_str(), BM_Repaint, s, true));
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string dir = SY_BENCH_DATA_DIR;
    UseDataFolder(dir);

    benchmark::Initialize(&argc, argv);
    TViewerProgram program(argc, argv);
    gFilers = &program.Filers();

    TSample small{100, 100, {}};
    if (!MakeSample(small, dir))
    {
        std::fprintf(stderr, "sy-makesample failed; nothing measured\n");
        return 1;
    }
    gSamples.push_back(small);
    TSample many{10000, 1, {}};
    if (MakeSample(many, dir))
        gSamples.push_back(many);
    else
        std::fprintf(stderr, "sy-makesample failed on the 10000x1 file: skipped\n");
    // the building of some 700,000 bricks (walls of 1,000 bricks), made
    // only when asked for with SY_BENCH_MAKE_BUILDING=1 and never in CI: as
    // many walls as its stream may hold within the reader's limit, and as
    // the memory free allows (about three times the stream while it opens)
    const std::vector<uint8_t> smallFile = ReadBytes(small.File);
    const int64_t smallStream =
        static_cast<int64_t>(TCompress_ZLIB::Decode(smallFile.data(), smallFile.size()).size());
    // the small file holds 100 walls of 100 bricks: a wall of 1,000 bricks
    // takes about a tenth of its stream
    const int64_t perWall = smallStream / 10;
    const char* makeBuilding = std::getenv("SY_BENCH_MAKE_BUILDING");
    if (!makeBuilding || std::string(makeBuilding) != "1")
        std::fprintf(stderr,
                     "the building of 700,000 bricks is made with SY_BENCH_MAKE_BUILDING=1 only: skipped\n");
    else if (std::getenv("CI"))
        std::fprintf(stderr, "the building of 700,000 bricks is not made in CI: skipped\n");
    else
    {
        // a little room for the site, floor and lists beside the walls
        const int64_t fitting = (TCompress_ZLIB::kMaxDecodedSize - smallStream) / perWall;
        TSample building{static_cast<int>(std::min<int64_t>(700, fitting)), 1000, {}};
        const int64_t needed = perWall * building.Walls * 4;
        if (building.Walls < 700)
            std::fprintf(stderr,
                         "a plan file holds at most %lld MB of stream: the building has %d walls of 1,000 "
                         "bricks\n",
                         static_cast<long long>(TCompress_ZLIB::kMaxDecodedSize >> 20), building.Walls);
        if (AvailableBytes() < needed)
            std::fprintf(stderr, "the building needs about %lld MB, %lld MB are free: skipped\n",
                         static_cast<long long>(needed >> 20),
                         static_cast<long long>(AvailableBytes() >> 20));
        else if (!MakeSample(building, dir))
            std::fprintf(stderr, "sy-makesample failed on the building: skipped\n");
        else
            gSamples.push_back(building);
    }

    program.Run(
        [&]
        {
            for (const TSample& s : gSamples)
                Register(s);
        });
    return 0;
}
