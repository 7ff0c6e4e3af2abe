// Painting 2,000 associative chains (each over three rectangles that lend it
// their vertices) with the chain painter, against the drawing engine's chain
// builder given the same points directly and adding the same display objects
// (goal: at most 1.5 x). Grouping objects one by one, 10,000 against 1,000
// (goal: the time per object within 2 x). Sorting 10,000 group names in
// natural order against std::sort of the same strings (goal: at most 10 x).
// The ratios are printed after the runs.

#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimModule.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Groups/grpGroups.h"
#include "Groups/grpNameTokenizer.h"
#include "Model/modFloor.h"
#include "Options/optHive.h"
#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"
#include "ProjectData/modProjectData.h"
#include "Relations/relPolygons.h"
#include "Root/wCapabilities.h"
#include "Root/wObjects.h"
#include "Root/wRoot.h"
#include "Views/dimDepictions.h"
#include "Views/visModule.h"
#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include "../Support/benchIterations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace sy;

namespace
{

constexpr int Chains = 2000;

class TBenchSource : public TwVisual, public IPolygonProvider, public IsyOutlinedObject
{
    SY_CLASS(TBenchSource, TwVisual)
public:
    std::unique_ptr<TgeoPolygon2D> GetProvidedPolygon(uint32_t) override { return Outline.CreateCopy(); }
    void GetOwnerCaption(std::string& text) override { text.clear(); }
    bool HasOutline() override { return true; }
    std::unique_ptr<TgeoPolygon2D> GetViewOutline(const std::string&, bool) override
    {
        return Outline.CreateCopy();
    }
    TgeoPolygon2D Outline;
};

bool gStarted = false;

void Start()
{
    static bool started = []
    {
        gStarted = true;
        THiveLocations::SetUserHive("/nonexistent/sy-bench/user.reg");
        THiveLocations::SetMachineHive("/nonexistent/sy-bench/machine.reg");
        THiveLocations::SetMachineHiveWritable(0);
        static TspFilerHierarchy hierarchy;
        RegisterPersistence(hierarchy);
        RegisterProjectData(hierarchy);
        RegisterRoot(hierarchy);
        RegisterV2d();
        RegisterViews();
        RegisterDimDepictions();
        RegisterRelationPolygons(hierarchy);
        RegisterDimensions(hierarchy);
        return true;
    }();
    (void)started;
}

// A floor with 2,000 chains, each over three rectangles side by side.
struct TChains
{
    std::unique_ptr<TFloor> Floor;
    std::vector<std::unique_ptr<TBenchSource>> Sources;
    std::vector<TDimLine*> Dims;
    TChains()
    {
        Start();
        Floor = wCreate<TFloor>();
        for (int c = 0; c < Chains; ++c)
        {
            const double y = c * 2.0;
            auto* dim = wCreate<TDimLine>().release();
            Floor->GetChildren().Add(dim);
            dim->SetDirection(0, y - 0.5, 1, y - 0.5);
            double x = 0;
            for (double w : {1.25, 2.5, 0.875})
            {
                auto s = wCreate<TBenchSource>();
                s->Outline.SetRect(x, y, x + w, y + 1);
                dim->GetPolygons().Add(std::make_unique<TrelPolygon2D>(s.get(), 0, nullptr, 1, 0));
                Sources.push_back(std::move(s));
                x += w;
            }
            Dims.push_back(dim);
        }
    }
};

// Made on first use, released by main before the registries go.
std::unique_ptr<TChains> gScene;

TChains& Scene()
{
    if (!gScene)
        gScene = std::make_unique<TChains>();
    return *gScene;
}

// The objects first, then the registries in the reverse order of Start, then
// the update singletons: released at exit as statics, they would go in no
// order and while still installed.
void Stop()
{
    gScene.reset();
    if (gStarted)
    {
        UnregisterDimensions();
        UnregisterDimDepictions();
        UnregisterViews();
        UnregisterV2d();
        UnregisterRoot();
    }
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
}

struct TScreen
{
    Tv2dRecordingCanvas device{dkScreen, 1920, 1080};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;
    TScreen()
    {
        canvas.SetViewport({0, 0, 1920, 1080});
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
};

void BM_PaintAssociativeChains(benchmark::State& state)
{
    TChains& scene = Scene();
    TScreen screen;
    TDimLinePainter painter;
    for (auto _ : state)
    {
        screen.vm->Clear();
        for (TDimLine* dim : scene.Dims)
            painter.PaintObject(dim, *screen.vm, dim, screen.list);
    }
    state.SetItemsProcessed(state.iterations() * Chains);
}
BENCHMARK(BM_PaintAssociativeChains)
    ->Unit(benchmark::kMillisecond)
    ->Apply(sy::bench::IterationsFromEnvironment);

// The builder alone, given the same points as the chains measure and set up
// from the same depiction as the painter sets it up (marks, overhang, text
// style, texts measured to move them off crowded segments), so that both
// build the same kinds and numbers of display objects.
void BM_BuildChainsDirectly(benchmark::State& state)
{
    TChains& scene = Scene();
    std::vector<std::vector<TgeoPoint2D>> points;
    for (TDimLine* dim : scene.Dims)
    {
        auto list = dim->CreatePointList();
        std::vector<TgeoPoint2D> p;
        for (int i = 0; i < list->GetCount(); ++i)
            p.push_back(*list->GetPoint(i));
        points.push_back(std::move(p));
    }
    TDimDepictions& depictions = TDimDepictions::Instance();
    const std::string variant = "Standard";
    const std::string text = depictions.GetFloorFont(variant);
    const std::string line = depictions.GetDimLineCrayon(variant);
    const uint8_t bounds = depictions.GetDimBounds(variant);
    const bool millimetres = depictions.GetDimensionInMM(variant);
    const double overhang = depictions.GetExtensionLength(variant, true);
    const double markSize = depictions.GetBoundsLength(variant, true);
    const bool shiftTexts = depictions.GetMoveOutDimTexts(variant);
    TScreen screen;
    for (auto _ : state)
    {
        screen.vm->Clear();
        for (size_t c = 0; c < points.size(); ++c)
        {
            TDimLine* dim = scene.Dims[c];
            Tv2dDimLine builder(-1.0, 1.0);
            builder.SetDirection(0, dim->GetOwnLine().P1.Y, 1, dim->GetOwnLine().P2.Y);
            for (const TgeoPoint2D& p : points[c])
                builder.AddPoint(p);
            builder.SetForcedBounds(false);
            builder.SetBoundStyle(bounds);
            builder.SetValueFactor(1000.0);
            builder.SetTextStyle(millimetres ? 1 : 0);
            builder.SetDecimals(millimetres ? 0 : 3);
            builder.SetOverhang(overhang);
            builder.SetMarkSize(markSize);
            builder.SetShiftTexts(shiftTexts);
            builder.AddToView(*screen.vm, line, text, -1, 1, dim, 80, nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations() * Chains);
}
BENCHMARK(BM_BuildChainsDirectly)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

// Objects grouped one by one into ten groups (no roles), per object.
void BM_AddToGroup(benchmark::State& state)
{
    Start();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<TBenchSource>> objects;
    for (int i = 0; i < n; ++i)
        objects.push_back(wCreate<TBenchSource>());
    for (auto _ : state)
    {
        state.PauseTiming();
        auto table = std::make_unique<TgrpGroupTable>();
        std::vector<TgrpGroup*> groups;
        for (int g = 0; g < 10; ++g)
            groups.push_back(table->GetOrAddGroup("G" + std::to_string(g)));
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            table->AddToGroup(objects[static_cast<size_t>(i)].get(), groups[static_cast<size_t>(i % 10)]);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddToGroup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::vector<std::string> Names()
{
    std::mt19937 random(7);
    std::vector<std::string> names;
    const char* prefixes[] = {"A", "B", "EG ", "OG", "Haus", "BA", "W"};
    for (int i = 0; i < 10000; ++i)
        names.push_back(std::string(prefixes[random() % 7]) + std::to_string(random() % 120) +
                        (random() % 3 == 0 ? " Nord" : ""));
    return names;
}

void BM_SortGroupNames(benchmark::State& state)
{
    const std::vector<std::string> names = Names();
    for (auto _ : state)
    {
        std::vector<std::string> copy = names;
        SortGroupNames(copy);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SortGroupNames)->Unit(benchmark::kMillisecond);

void BM_StdSortNames(benchmark::State& state)
{
    const std::vector<std::string> names = Names();
    for (auto _ : state)
    {
        std::vector<std::string> copy = names;
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdSortNames)->Unit(benchmark::kMillisecond);

// Prints the ratios the goals are about after the table.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            fTimes[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* a, const char* b, double perA, double perB)
        {
            if (fTimes.count(a) && fTimes.count(b) && fTimes[b] > 0)
                std::printf("%s / %s = %.2f\n", a, b, (fTimes[a] / perA) / (fTimes[b] / perB));
        };
        ratio("BM_PaintAssociativeChains", "BM_BuildChainsDirectly", 1, 1);
        ratio("BM_AddToGroup/10000", "BM_AddToGroup/1000", 10000, 1000);
        ratio("BM_SortGroupNames", "BM_StdSortNames", 1, 1);
    }

private:
    std::map<std::string, double> fTimes;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Stop();
    return 0;
}
