// Wall segments read and painted, on samples the sample generator builds
// through the model classes and writes with the real writers:
//   (a) read a wall of 10,000 bricks from its block stream, and free it;
//   (b) paint that wall: the elevation painters fill a screen view manager
//       ("build"), then the QPainter backend draws the same display objects
//       on a 1920 x 1080 QImage ("draw");
//   (c) read a building from its "ZL" container and free it: 700 walls of
//       1,000 bricks, as many as the container takes (it holds at most 1 GiB
//       of stream, and a brick writes about 1.5 kB: 1,000,000 do not fit).
//       The container is made once into the build folder when
//       SY_BENCH_MAKE_BUILDING=1 is set (never in CI); without it the
//       benchmark is skipped with a message.
// Beside them, in the same program, the bare three-pass read of the
// persistence benchmark: 1,000,000 plain objects of one class, one data and
// one reference block each, from the inflated stream ("bare") and from the
// container ("bare+inflate").
// Figures: MB/s of block stream, bricks per second, and the heap held and
// the peak heap per brick (counted by the program's own operator new). A
// table at the end gives the ratios the goals are stated in.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spCompress.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Platform/pltPainterCanvas.h"
#include "Samples/smpSamples.h"
#include "../Support/benchBareStream.h"
#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/Render/v2dTransform.h"
#include "v2d/v2dViewManager.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifndef SY_BENCH_DATA_DIR
#define SY_BENCH_DATA_DIR "."
#endif

// --- heap accounting ------------------------------------------------------------------

namespace
{
std::atomic<int64_t> gHeapNow{0};
std::atomic<int64_t> gHeapPeak{0};

void* Allocate(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const int64_t now = gHeapNow.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed) +
                        int64_t(malloc_usable_size(p));
    int64_t peak = gHeapPeak.load(std::memory_order_relaxed);
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
    return p;
}

void Free(void* p) noexcept
{
    if (!p)
        return;
    gHeapNow.fetch_sub(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

// Peak and held heap of a stretch of the program, relative to its start.
struct THeapWindow
{
    int64_t Base = gHeapNow.load();
    THeapWindow() { gHeapPeak.store(Base); }
    int64_t Held() const { return gHeapNow.load() - Base; }
    int64_t Peak() const { return gHeapPeak.load() - Base; }
};
} // namespace

void* operator new(size_t size)
{
    return Allocate(size);
}
void* operator new[](size_t size)
{
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    Free(p);
}
void operator delete[](void* p) noexcept
{
    Free(p);
}
void operator delete(void* p, size_t) noexcept
{
    Free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    Free(p);
}

using namespace sy;

namespace
{

// The figures of the table are CPU seconds of the process: on a shared
// machine the wall clock mostly measures the neighbours.
struct TClock
{
    using time_point = double;
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
};

double Seconds(TClock::time_point from)
{
    return TClock::now() - from;
}

// What each run measured last, for the closing table.
struct TFigures
{
    double MBps = 0;
    double BricksPerSecond = 0;
    double SecondsPerRun = 0;
    double HeldPerBrick = 0;
    double PeakPerBrick = 0;
};
std::map<std::string, TFigures> gFigures;

// --- the bare three-pass read ------------------------------------------------------------

using bench::BareHierarchy;
using bench::BareSample;
using bench::TBareSample;

void ReadBare(benchmark::State& state, bool inflate)
{
    const TBareSample& s = BareSample();
    double timed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<uint8_t> bytes = inflate ? s.Container : s.Stream;
        state.ResumeTiming();
        const TClock::time_point t0 = TClock::now();
        if (inflate)
            bytes = TCompress_ZLIB::Decode(bytes.data(), bytes.size());
        TspReader reader(std::make_unique<TspMemoryStream>(std::move(bytes)), "bench", &BareHierarchy());
        reader.Read(false);
        std::vector<TObject*> roots = reader.GetRootObjects();
        benchmark::DoNotOptimize(roots.data());
        timed += Seconds(t0);
        state.PauseTiming();
        for (TObject* o : reader.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(s.Stream.size()));
    TFigures& f = gFigures[inflate ? "bare+inflate" : "bare"];
    f.SecondsPerRun = timed / n;
    f.MBps = double(s.Stream.size()) / f.SecondsPerRun / 1e6;
}

// --- the samples with bricks -------------------------------------------------------------

TspFilerHierarchy* gHierarchy = nullptr;

std::vector<uint8_t> ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a read built: the objects that no owner took (the file's root among
// them), freed with the result.
struct TReadResult
{
    std::vector<std::unique_ptr<TObject>> Owned;
    std::vector<TsgmSegment*> Segments;
    TWall* Wall = nullptr;
    int Bricks = 0;

    void Take(TspReader& reader, bool survey)
    {
        for (TObject* o : reader.CreatedObjects())
        {
            auto* child = dynamic_cast<TwObject*>(o);
            if (!IsPartClaimed(o) && !(child && child->Holder()))
                Owned.emplace_back(o);
            if (!survey)
                continue;
            if (auto* segment = dynamic_cast<TsgmSegment*>(o))
            {
                Segments.push_back(segment);
                if (!Wall)
                    Wall = segment->GetWall();
                if (dynamic_cast<TsgmBrick*>(segment->GetRole()))
                    ++Bricks;
            }
        }
    }
    void Free()
    {
        for (auto it = Owned.rbegin(); it != Owned.rend(); ++it)
            it->reset();
        Owned.clear();
        Segments.clear();
        Wall = nullptr;
    }
};

std::unique_ptr<TReadResult> ReadStream(std::unique_ptr<TspStream> stream, bool survey)
{
    auto result = std::make_unique<TReadResult>();
    TspReader reader(std::move(stream), "bench", gHierarchy);
    reader.Read(false);
    result->Take(reader, survey);
    return result;
}

const std::vector<uint8_t>& WallStream()
{
    static const std::vector<uint8_t> stream = []
    {
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = 1;
        options.BricksPerWall = 10000;
        return BuildSampleStream(options, *gHierarchy);
    }();
    return stream;
}

int WallBricks()
{
    static const int bricks = []
    {
        auto r = ReadStream(std::make_unique<TspMemoryStream>(WallStream()), true);
        const int n = r->Bricks;
        r->Free();
        return n;
    }();
    return bricks;
}

// Reads and frees, timed together; the heap window spans the read and the
// free, the held heap is taken before the free.
template <class Open>
void ReadAndFree(benchmark::State& state, const char* name, int64_t streamSize, int bricks, Open open)
{
    double timed = 0, held = 0, peak = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // the input counts to the peak, not to what the model holds
        THeapWindow heap;
        std::unique_ptr<TspStream> stream = open();
        state.ResumeTiming();
        const TClock::time_point t0 = TClock::now();
        std::unique_ptr<TReadResult> r = ReadStream(std::move(stream), false);
        double t = Seconds(t0);
        state.PauseTiming();
        held = double(heap.Held());
        state.ResumeTiming();
        const TClock::time_point t1 = TClock::now();
        r->Free();
        r.reset();
        t += Seconds(t1);
        timed += t;
        peak = double(heap.Peak());
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(state.iterations() * streamSize);
    state.counters["bricks/s"] = benchmark::Counter(double(bricks) * n, benchmark::Counter::kIsRate);
    state.counters["held B/brick"] = held / bricks;
    state.counters["peak B/brick"] = peak / bricks;
    TFigures& f = gFigures[name];
    f.SecondsPerRun = timed / n;
    f.MBps = double(streamSize) / f.SecondsPerRun / 1e6;
    f.BricksPerSecond = bricks / f.SecondsPerRun;
    f.HeldPerBrick = held / bricks;
    f.PeakPerBrick = peak / bricks;
}

void BM_ReadWall(benchmark::State& state)
{
    const std::vector<uint8_t>& stream = WallStream();
    const int bricks = WallBricks();
    ReadAndFree(state, "(a) wall", int64_t(stream.size()), bricks,
                [&] { return std::make_unique<TspMemoryStream>(stream); });
}

// --- painting ----------------------------------------------------------------------------

constexpr int kWidth = 1920, kHeight = 1080;

struct TPaintScene
{
    std::unique_ptr<TReadResult> Model;
    TpltImageCanvas Device{kWidth, kHeight};
    Tv2dCanvas Canvas{Device, dkScreen};
    std::unique_ptr<TvisPainterList> Painters;

    TPaintScene()
    {
        Model = ReadStream(std::make_unique<TspMemoryStream>(WallStream()), true);
        Canvas.SetViewport({0, 0, kWidth, kHeight});
        // the 5 m x 2.5 m wall filling the width, a margin around it
        const double scale = (kWidth - 40) / 5.0;
        Canvas.GetTransform().SetScale(scale);
        Canvas.GetTransform().SetOffsetX(20 / scale);
        Canvas.GetTransform().SetOffsetY((kHeight - 20) / scale);
        Painters = TvisPainterManager::Instance().CreatePainterList("~.Elevation");
    }
    ~TPaintScene()
    {
        Painters.reset();
        Model->Free();
    }
    std::unique_ptr<Tv2dViewManager> Build()
    {
        auto manager = Tv2dViewManager::CreateForScreen(Canvas);
        manager->BeginUpdate(5);
        for (TsgmSegment* segment : Model->Segments)
            Painters->PaintObject(segment, *manager, segment);
        manager->EndUpdate();
        return manager;
    }
    void Draw(Tv2dViewManager& manager)
    {
        Canvas.SetBackgroundColor(clWhite);
        Canvas.FillBackground();
        manager.Redraw(nullptr, 2, false);
    }
};

TPaintScene* gScene = nullptr;

TPaintScene& PaintScene()
{
    if (!gScene)
        gScene = new TPaintScene;
    return *gScene;
}

void BM_PaintWallBuild(benchmark::State& state)
{
    TPaintScene& scene = PaintScene();
    double timed = 0;
    for (auto _ : state)
    {
        const TClock::time_point t0 = TClock::now();
        std::unique_ptr<Tv2dViewManager> manager = scene.Build();
        timed += Seconds(t0);
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["bricks/s"] = benchmark::Counter(double(scene.Model->Bricks) * n, benchmark::Counter::kIsRate);
    gFigures["(b) build"].SecondsPerRun = timed / n;
}

void BM_PaintWallDraw(benchmark::State& state)
{
    TPaintScene& scene = PaintScene();
    std::unique_ptr<Tv2dViewManager> manager = scene.Build();
    double timed = 0;
    for (auto _ : state)
    {
        const TClock::time_point t0 = TClock::now();
        scene.Draw(*manager);
        timed += Seconds(t0);
    }
    const double n = double(state.iterations());
    state.counters["bricks/s"] = benchmark::Counter(double(scene.Model->Bricks) * n, benchmark::Counter::kIsRate);
    gFigures["(b) draw"].SecondsPerRun = timed / n;
    manager.reset();
}

// --- the building ------------------------------------------------------------------------

std::string BuildingFile()
{
    return std::string(SY_BENCH_DATA_DIR) + "/segments-building-700k.SYM";
}

bool EnsureBuilding(std::string& message)
{
    const std::string file = BuildingFile();
    if (std::filesystem::exists(file))
        return true;
    const char* make = std::getenv("SY_BENCH_MAKE_BUILDING");
    if (!make || std::string(make) != "1")
    {
        message = "no building sample at " + file + "; run once with SY_BENCH_MAKE_BUILDING=1 to make it";
        return false;
    }
    TSampleOptions options;
    options.Kind = TSampleKind::Scaled;
    options.Walls = 700;
    options.BricksPerWall = 1000;
    const std::string part = file + ".part";
    WriteSampleFile(part, options, *gHierarchy);
    std::filesystem::rename(part, file);
    return true;
}

void BM_ReadBuilding(benchmark::State& state)
{
    std::string message;
    if (!EnsureBuilding(message))
    {
        state.SkipWithError(message.c_str());
        for (auto _ : state)
        {
        }
        return;
    }
    static int64_t streamSize = 0;
    static int bricks = 0;
    if (bricks == 0)
    {
        const std::vector<uint8_t> raw = ReadFile(BuildingFile());
        streamSize = int64_t(TCompress_ZLIB::Decode(raw.data(), raw.size()).size());
        auto r = ReadStream(OpenPlanFile(BuildingFile()), true);
        bricks = r->Bricks;
        r->Free();
    }
    ReadAndFree(state, "(c) building", streamSize, bricks,
                [] { return std::unique_ptr<TspStream>(OpenPlanFile(BuildingFile())); });
}

void PrintTable()
{
    auto get = [](const char* name) -> const TFigures* {
        auto it = gFigures.find(name);
        return it == gFigures.end() ? nullptr : &it->second;
    };
    std::printf("\n%-14s %10s %12s %14s %14s %12s\n", "run", "MB/s", "bricks/s", "held B/brick", "peak B/brick",
                "ms per run");
    for (const auto& [name, f] : gFigures)
        std::printf("%-14s %10.1f %12.0f %14.0f %14.0f %12.2f\n", name.c_str(), f.MBps, f.BricksPerSecond,
                    f.HeldPerBrick, f.PeakPerBrick, f.SecondsPerRun * 1e3);
    const TFigures* bare = get("bare");
    const TFigures* bareInflate = get("bare+inflate");
    const TFigures* wall = get("(a) wall");
    const TFigures* building = get("(c) building");
    const TFigures* build = get("(b) build");
    const TFigures* draw = get("(b) draw");
    std::printf("\nGoals\n");
    if (bare && wall)
        std::printf("(a) MB/s / bare MB/s                      %6.2f  (goal >= 0.5)\n", wall->MBps / bare->MBps);
    if (bare && building)
        std::printf("(c) MB/s / bare MB/s                      %6.2f  (goal >= 0.5)\n", building->MBps / bare->MBps);
    if (bareInflate && building)
        std::printf("(c) MB/s / bare+inflate MB/s              %6.2f\n", building->MBps / bareInflate->MBps);
    if (wall && building && building->BricksPerSecond > 0)
        std::printf("(c) time per brick / (a) time per brick   %6.2f  (goal <= 1.25)\n",
                    wall->BricksPerSecond / building->BricksPerSecond);
    if (build && draw && draw->SecondsPerRun > 0)
        std::printf("(b) build / draw                          %6.2f  (goal <= 1)\n",
                    build->SecondsPerRun / draw->SecondsPerRun);
}

} // namespace

BENCHMARK_CAPTURE(ReadBare, bare, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(ReadBare, bare_inflate, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadWall)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PaintWallBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PaintWallDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadBuilding)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        TspFilerHierarchy hierarchy;
        gHierarchy = &hierarchy;
        {
            TSampleSession session(hierarchy);
            benchmark::RunSpecifiedBenchmarks();
            PrintTable();
            delete gScene;
            gScene = nullptr;
        }
        gHierarchy = nullptr;
    }
    benchmark::Shutdown();
    // the framework's singletons go before the program's statics do
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
