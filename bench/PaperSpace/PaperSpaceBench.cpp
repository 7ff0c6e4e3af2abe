// Paper space on the scaled sample of 100 walls with 100 bricks each: the
// whole floor painted through a paper-space view at 1:50 (references, the
// view's transformation pushed, wall numbers off) against the floor view's
// painting of the same walls (goal: at most 1.3 x).

#include "../Support/benchScaledFloor.h"
#include "../Support/benchScreenCanvas.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modWall.h"
#include "PaperSpace/psPlans.h"
#include "PaperSpace/psViews.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dViewManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{

// Paints the same walls in two ways and compares the best times. Both benchmarks share one lazily
// built TScene, which holds the floor, its walls and a plan with a single view referring to those
// walls. Each iteration paints into a new view manager, and Note keeps the shortest time per
// benchmark. At the end main prints the ratio and frees the scene before the singletons.
constexpr int kWalls = 100;
constexpr int kBricks = 100;

struct TScene : bench::TScaledFloor
{
    std::vector<TObject*> Shown;
    TpsPlan* Plan = nullptr;
    TpsView* View = nullptr;

    TScene() : TScaledFloor(Options(kWalls, kBricks, 0))
    {
        for (TwObject* child : Floor->GetChildren().Items())
            if (dynamic_cast<TWall*>(child))
                Shown.push_back(child);
        auto plan = wCreate<TpsPlan>();
        // The raw pointer is taken before ownership passes to the floor's children; Plan and View
        // do not own what they point to.
        Plan = plan.get();
        Floor->GetChildren().Add(plan.release());
        auto view = wCreate<TpsView>();
        View = view.get();
        // The same key as the canvas of BM_FloorView.
        View->SetPainterKey("~.Floor");
        // 0.02 is 1 / 50, so a wall 5 units long appears 0.1 long in the view.
        View->Transformation().ScaleUniform(0.02);
        View->Transformation().Translate(0.02, 0.02);
        for (TObject* o : Shown)
            View->AddReference(std::make_unique<TpsViewRef>(o));
        Plan->GetChildren().Add(view.release());
    }
};

// Held by pointer so that main can free it at a chosen moment instead of leaving it to static
// destruction.
std::unique_ptr<TScene> gScene;
// The best time of one paint per benchmark, in seconds.
std::map<std::string, double> gTimes;

// Built on first use, which both benchmarks do before their timed loops.
TScene& Scene()
{
    if (!gScene)
        gScene = std::make_unique<TScene>();
    return *gScene;
}

// Keeps the minimum over all iterations: times of 4, 3 and 5 ms leave 3 ms. A missing entry, not a
// zero, marks the first time.
void Note(const char* name, std::chrono::steady_clock::duration elapsed)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    auto it = gTimes.find(name);
    if (it == gTimes.end() || seconds < it->second)
        gTimes[name] = seconds;
}

void BM_FloorView(benchmark::State& state)
{
    TScene& scene = Scene();
    bench::TScreenCanvas screen("~.Floor");
    size_t objects = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Tv2dViewManager> manager = Tv2dViewManager::CreateForScreen(screen.Canvas);
        // A new manager for each pass, so no groups are left over from the previous paint;
        // creating it counts towards the time.
        for (TObject* o : scene.Shown)
            screen.Painters->PaintObject(o, *manager, o);
        // Noted before the objects are counted, so the printed ratio leaves out the counting,
        // while the console time includes it.
        Note("floor", std::chrono::steady_clock::now() - start);
        objects = 0;
        for (TObject* o : scene.Shown)
            if (Tv2dGroup* g = manager->Groups.Find(o))
                objects += g->Objects.size();
        benchmark::DoNotOptimize(manager.get());
    }
    state.counters["walls"] = static_cast<double>(scene.Shown.size());
    state.counters["objects"] = static_cast<double>(objects);
}

void BM_PaperView(benchmark::State& state)
{
    TScene& scene = Scene();
    bench::TScreenCanvas screen("~.Paper");
    size_t objects = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Tv2dViewManager> manager = Tv2dViewManager::CreateForScreen(screen.Canvas);
        // One call paints all walls through the view's references. Their objects are then looked
        // up in the view's single group, not in one group per wall as in BM_FloorView.
        screen.Painters->PaintObject(scene.View, *manager, scene.View);
        Note("paper", std::chrono::steady_clock::now() - start);
        Tv2dGroup* g = manager->Groups.Find(scene.View);
        objects = g ? g->Objects.size() : 0;
        benchmark::DoNotOptimize(manager.get());
    }
    state.counters["walls"] = static_cast<double>(scene.View->References().Count());
    state.counters["objects"] = static_cast<double>(objects);
}

} // namespace

BENCHMARK(BM_FloorView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaperView)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Stops on an unknown argument before the scene is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Tests with count first, because operator[] would insert a zero for a benchmark that was
    // filtered out.
    if (gTimes.count("floor") && gTimes.count("paper") && gTimes["floor"] > 0)
        std::printf("paper view of the floor / floor view (best runs): %.2f x (goal at most 1.3)\n",
                    gTimes["paper"] / gTimes["floor"]);
    benchmark::Shutdown();
    // The scene's objects must go while the update manager and locks still exist.
    gScene.reset();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
