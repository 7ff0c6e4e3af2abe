// Blocks on the scaled sample of 2,000 walls with 100 blocks (20 nested):
// collating the floor again after one block moved, against building the
// 2,000 wall entries alone (goal: at most 3 x); and opening the scaled file
// with these blocks against the same file without them (goal: at most
// 1.2 x). The ratios are printed after the runs.

#include "../Support/benchScaledFloor.h"
#include "App/syApp.h"
#include "Blocks/blkGeometry.h"
#include "Blocks/blkPolygons.h"
#include "Blocks/blkRelation.h"
#include "Controllers/ctrlDocuments.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Samples/smpSamples.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sy;

namespace
{

constexpr int kWalls = 2000;
constexpr int kBlocks = 100;

// The floor and the filers come from the base. Walls and Moved only point at children of that
// floor, so they hold no longer than its model.
struct TScene : bench::TScaledFloor
{
    std::vector<TWall*> Walls;
    // The first block among the floor's children. It stays null on a floor without blocks, and the
    // move benchmark uses it unchecked, so kBlocks must give at least one.
    TblockPolygon* Moved = nullptr;
    std::string Dir;
    std::string WithBlocks, WithoutBlocks;

    TScene() : TScaledFloor(Options(kWalls, 0, kBlocks))
    {
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* wall = dynamic_cast<TWall*>(child))
                Walls.push_back(wall);
            else if (auto* block = dynamic_cast<TblockPolygon*>(child); block && !Moved)
                Moved = block;

        // mkdtemp writes the directory's name over the X characters, so the pattern has to be a
        // writable array and not a literal.
        char pattern[] = "/tmp/sy-bench-blocks-XXXXXX";
        Dir = mkdtemp(pattern);
        WithBlocks = Dir + "/blocks.SYM";
        WithoutBlocks = Dir + "/plain.SYM";
        // The two files differ in the number of blocks alone, so the ratio of their opening times
        // shows what the blocks cost.
        WriteSampleFile(WithBlocks, Options(kWalls, 0, kBlocks), Filers);
        WriteSampleFile(WithoutBlocks, Options(kWalls, 0, 0), Filers);
    }
    ~TScene() override { std::filesystem::remove_all(Dir); }
};

// Made on first use, released by main: the scene's model and start list go
// before the update singletons, which are released last.
std::unique_ptr<TScene> gScene;

TScene& Scene()
{
    if (!gScene)
        gScene = std::make_unique<TScene>();
    return *gScene;
}

// Mean seconds of one iteration under each benchmark's short name, read by main for the ratios.
std::map<std::string, double> gTimes;

// Stores the mean of a run. No iteration count is fixed here, so the library may call a benchmark
// several times with growing counts; each call replaces the value before it, and the last one
// stays. A run without iterations is passed over, as it would divide by zero.
void Note(benchmark::State& state, const std::string& name, double total)
{
    if (state.iterations() > 0)
        gTimes[name] = total / static_cast<double>(state.iterations());
}

// Times one move of a block with everything it sets off in the model.
void BM_RecollateAfterMove(benchmark::State& state)
{
    TScene& s = Scene();
    double total = 0;
    double dx = 0.01;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        // the move ends in the block relation collating the floor again
        s.Moved->Translate(dx, 0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Moves forth and back by turns, 0.01 and then -0.01, so that the block stays near its
        // place however many iterations run.
        dx = -dx;
    }
    Note(state, "recollate", total);
    state.counters["entries"] = s.Moved->GetEntries().Count();
}

// The yardstick for the recollation: one entry for each wall of the same floor, with no block
// involved.
void BM_BuildWallEntries(benchmark::State& state)
{
    TScene& s = Scene();
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        int made = 0;
        // Adds 1 for every entry that was made. Handing the sum to DoNotOptimize keeps the
        // compiler from dropping the work.
        for (TWall* wall : s.Walls)
            made += TblockSelectors::Instance().CreateEntry(wall) != nullptr;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(made);
    }
    Note(state, "entries", total);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.Walls.size()));
}

// Shared body of both opening benchmarks, which differ only in the file and in the name the time
// is kept under. The application is made once, outside the timing.
void Open(benchmark::State& state, bool blocks)
{
    TScene& s = Scene();
    const std::string& file = blocks ? s.WithBlocks : s.WithoutBlocks;
    TSYApp app(&s.Filers);
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        TModel* root = nullptr;
        TDocument* document = app.OpenFile(file, root);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The error shows up in the result table. Leaving the loop here keeps a null document from
        // reaching RemoveDocument.
        if (!document)
        {
            state.SkipWithError("the file did not open");
            break;
        }
        // The document is removed after each opening, so that documents don't pile up in the
        // application. The pause keeps this out of the library's time; the own total was closed
        // before.
        state.PauseTiming();
        app.RemoveDocument(document);
        state.ResumeTiming();
    }
    Note(state, blocks ? "open blocks" : "open plain", total);
}

void BM_OpenWithBlocks(benchmark::State& state)
{
    Open(state, true);
}

void BM_OpenWithoutBlocks(benchmark::State& state)
{
    Open(state, false);
}

BENCHMARK(BM_RecollateAfterMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildWallEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithoutBlocks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program before the scene is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Gives -1 when a filter left out one of the two benchmarks or the divisor isn't positive. The
    // counts are asked first because operator[] would add a missing name with a zero.
    auto ratio = [](const char* a, const char* b)
    { return gTimes.count(a) && gTimes.count(b) && gTimes[b] > 0 ? gTimes[a] / gTimes[b] : -1.0; };
    std::printf("recollate after one move / building the wall entries: %.2f x (goal at most 3)\n",
                ratio("recollate", "entries"));
    std::printf("opening with blocks / without: %.2f x (goal at most 1.2)\n", ratio("open blocks", "open plain"));
    benchmark::Shutdown();
    gScene.reset();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
