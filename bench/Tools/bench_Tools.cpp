// Mouse moves through a document node's real tool stack over 100,000
// display objects: the selection tool's hover pick and a snap tool's snap in
// all its modes, each at the zoom of a plan (about a hundred candidates
// under the cursor's box) and zoomed to fit (thousands). Each run moves
// 1,000 times along a fixed random path; the bare pick and snap queries on
// the same points are measured beside them. The repaint a move causes is
// measured against a full repaint of the view.
//
// Goals: at plan zoom a move costs at most 1 ms and at most 1.5 x the bare
// query; zoomed to fit at most 16 ms; the repaint after a move at most 0.1 x
// a full repaint. The ratios are printed after the runs.

#include "../Support/benchCpuClock.h"
#include "Controllers/ctrlDocumentNodes.h"
#include "Controllers/ctrlSeams.h"
#include "Controllers/ctrlTools.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Platform/pltPainterCanvas.h"
#include "Shell/syZoom.h"
#include "Tools/tlRegistration.h"
#include "Tools/tlSelectionTool.h"
#include "Tools/tlSnapTools.h"
#include "Tools/tlToolSettings.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dQueries.h"
#include "v2d/v2dViewManager.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <time.h>
#include <vector>

using namespace sy;

namespace
{

constexpr int Width = 1920, Height = 1080;
constexpr int Objects = 100000;
constexpr int Moves = 1000;

class TBenchOwner : public TObject
{
    SY_CLASS(TBenchOwner, TObject)
};

class TBenchView : public IvisView2D
{
public:
    explicit TBenchView(Tv2dViewManager* vm) : fVm(vm) {}
    void SetDefaultRedrawMode(int) override {}
    void SetCategory(const std::string&) override {}
    std::string GetCategory() override { return "~"; }
    std::string GetViewKey() override { return "Grundriss"; }
    void BeginUpdate(int) override {}
    void EndUpdate() override {}
    void ShowSelected(TObject*) override {}
    void ShowDeselected(TObject*) override {}
    void ObjectRemoved(TObject*) override {}
    void ObjectChanged(TObject*) override {}
    void MoveToFoil(TObject*, const std::string&) override {}
    void Flush() override {}
    void BeginToolPaint() override {}
    void EndToolPaint() override {}
    Tv2dViewManager* GetViewManager() override { return fVm; }

private:
    Tv2dViewManager* fVm;
};

// A tool of one snap step, kept running for the whole benchmark.
class TSnapStep : public TStateTool
{
    SY_CLASS(TSnapStep, TStateTool)
public:
    TSnapStep(TObject* owner, TDocumentNode* node) : TStateTool(owner, node) {}
    void CreateSubTools() override
    {
        AddSubTool(TTool::Create<TGeoSnapTool>(this, 0, std::string("Punkt"), TGeoPickTool::AllKinds));
    }
    void TakeSubToolResult(TObject*, std::unique_ptr<TObject>) override {}
};

struct TWorld
{
    TpltImageCanvas Device{Width, Height};
    Tv2dCanvas Canvas{Device, dkScreen};
    std::unique_ptr<Tv2dViewManager> Manager;
    std::vector<std::unique_ptr<TBenchOwner>> Owners;
    std::unique_ptr<TDocumentNode> Node;
    std::vector<std::pair<int, int>> Path;
    double Side = 0;

    TWorld()
    {
        THiveLocations::SetUserHive("/nonexistent/sy-bench/user.reg");
        THiveLocations::SetMachineHive("/nonexistent/sy-bench/machine.reg");
        RegisterV2d();
        RegisterTools();
        TZoomToolSettings::Instance();
        Canvas.SetViewport({0, 0, Width, Height});
        Manager = Tv2dViewManager::CreateForScreen(Canvas);
        std::mt19937 rng(4711u);
        // a plan's density: the world grows with the number of lines
        Side = std::sqrt(double(Objects)) * 20;
        std::uniform_real_distribution<double> u(0, Side), len(5, 60), ang(0, 6.283185307179586);
        Manager->BeginUpdate(5);
        for (int i = 0; i < Objects; ++i)
        {
            if (i % 4 == 0)
                Owners.push_back(std::make_unique<TBenchOwner>());
            const double x = u(rng), y = u(rng), l = len(rng), a = ang(rng);
            Manager->AddObject(std::make_unique<Tv2dLine>(0, x, y, x + l * std::cos(a), y + l * std::sin(a), true),
                               Owners.back().get(), std::string(), 3, 0);
        }
        Manager->EndUpdate();
        ctrl::SetViewFactory([this](TObject*, IvisFoilFolder*)
                             { return std::make_unique<TBenchView>(Manager.get()); });
        Node = std::make_unique<TDocumentNode>(nullptr, nullptr, nullptr);
        std::uniform_int_distribution<int> px(0, Width - 1), py(0, Height - 1);
        for (int i = 0; i < Moves; ++i)
            Path.emplace_back(px(rng), py(rng));
    }

    // Plan zoom: the middle of the plan at about 2 pixels a world unit (a
    // window of about 1,000 x 500 units).
    void PlanZoom()
    {
        ZoomToExtents();
        const double factor = 2.0 / Canvas.GetScale();
        if (factor > 1)
            Canvas.ZoomIn(factor);
    }
    void ZoomToExtents() { Manager->ZoomToExtents(Canvas.GetViewport(), nullptr); }
    void ZoomToFit() { ZoomToExtents(); }
};

// Made on first use, released by main before the registries go.
std::unique_ptr<TWorld> gWorld;

TWorld& World()
{
    if (!gWorld)
        gWorld = std::make_unique<TWorld>();
    return *gWorld;
}

// The world (its node with the tool stack first, then the view), then the
// registries in the reverse order of their start, then the update
// singletons: released at exit as statics, they would go in no order and
// while still installed.
void Stop()
{
    if (gWorld)
    {
        gWorld->Node.reset();
        ctrl::SetViewFactory({});
        gWorld.reset();
        UnregisterTools();
        UnregisterV2d();
    }
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
}

// Every run's figure, for the medians over repetitions.
std::map<std::string, std::vector<double>> gPerMove;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Record(benchmark::State& state, const std::string& name, TCpuClock::duration total, long long moves)
{
    const double ms = std::chrono::duration<double, std::milli>(total).count() / double(moves);
    gPerMove[name].push_back(ms);
    state.counters["ms_per_move"] = ms;
}

template <class F> void Run(benchmark::State& state, const std::string& name, F perMove)
{
    long long moves = 0;
    TCpuClock::duration total{};
    for (auto _ : state)
    {
        const auto start = TCpuClock::now();
        for (const auto& [x, y] : World().Path)
            perMove(x, y);
        total += TCpuClock::now() - start;
        moves += Moves;
    }
    Record(state, name, total, moves);
}

void SetZoom(bool fit)
{
    if (fit)
        World().ZoomToFit();
    else
        World().PlanZoom();
}

void BM_HoverThroughStack(benchmark::State& state)
{
    TWorld& w = World();
    SetZoom(state.range(0) != 0);
    TToolStack& stack = w.Node->ToolStack();
    stack.PopAll();
    stack.Push(TTool::Create<TSelectionTool>(&stack, nullptr, w.Node.get()));
    Run(state, std::string("hover/") + (state.range(0) ? "fit" : "plan"),
        [&](int x, int y) { stack.MouseMove(w.Node.get(), 0, x, y); });
    stack.PopAll();
}

void BM_BarePick(benchmark::State& state)
{
    TWorld& w = World();
    SetZoom(state.range(0) != 0);
    const int radius = TtlToolSettings::Get().GetPickRadius();
    Tv2dSingleQuery query(TGeoPickTool::AllKinds, &w.Canvas);
    Run(state, std::string("pick/") + (state.range(0) ? "fit" : "plan"),
        [&](int x, int y)
        {
            query.Reset();
            query.SetPoint(x, y, radius);
            w.Manager->RunQuery(query);
            benchmark::DoNotOptimize(query.GetResult());
        });
}

void BM_SnapThroughStack(benchmark::State& state)
{
    TWorld& w = World();
    SetZoom(state.range(0) != 0);
    TToolStack& stack = w.Node->ToolStack();
    stack.PopAll();
    stack.Push(TTool::Create<TSnapStep>(&stack, w.Node.get()));
    Run(state, std::string("snap/") + (state.range(0) ? "fit" : "plan"),
        [&](int x, int y) { stack.MouseMove(w.Node.get(), 0, x, y); });
    stack.PopAll();
}

void BM_BareSnap(benchmark::State& state)
{
    TWorld& w = World();
    SetZoom(state.range(0) != 0);
    const int radius = TtlToolSettings::Get().GetFreeSnapRadius(); // all modes on: mode 4 included
    Tv2dSnapQuery query(TGeoPickTool::AllKinds, &w.Canvas);
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
        query.SetSnapKind(m, true);
    Run(state, std::string("baresnap/") + (state.range(0) ? "fit" : "plan"),
        [&](int x, int y)
        {
            query.Reset();
            query.SetPoint(x, y, radius);
            w.Manager->RunQuery(query);
            benchmark::DoNotOptimize(query.GetResult());
        });
}

void BM_FullRepaint(benchmark::State& state)
{
    TWorld& w = World();
    w.PlanZoom();
    long long n = 0;
    TCpuClock::duration total{};
    for (auto _ : state)
    {
        const auto start = TCpuClock::now();
        w.Manager->Invalidate(true);
        w.Manager->Redraw(nullptr, 2, false);
        total += TCpuClock::now() - start;
        ++n;
    }
    Record(state, "repaint/full", total, n);
}

// A move's own repaint: the snap feedback changes inside the move's update
// bracket, whose end redraws only what changed.
void BM_RepaintAfterMove(benchmark::State& state)
{
    TWorld& w = World();
    w.PlanZoom();
    TToolStack& stack = w.Node->ToolStack();
    stack.PopAll();
    stack.Push(TTool::Create<TSnapStep>(&stack, w.Node.get()));
    TtlToolSettings& settings = TtlToolSettings::Get();
    // the cross hair is drawn at every move
    static_cast<ToptCustomComboEntry*>(settings.FindEntry("CrossHair"))->SetItemIndex(1);
    Run(state, "repaint/move", [&](int x, int y) { stack.MouseMove(w.Node.get(), 0, x, y); });
    static_cast<ToptCustomComboEntry*>(settings.FindEntry("CrossHair"))->SetItemIndex(0);
    stack.PopAll();
}

BENCHMARK(BM_BarePick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverThroughStack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSnap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapThroughStack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterMove)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto ratio = [](const char* a, const char* b)
    {
        if (!gPerMove.count(a) || !gPerMove.count(b))
            return;
        const double ma = Median(gPerMove[a]), mb = Median(gPerMove[b]);
        if (mb > 0)
            std::printf("%-14s %8.4f ms/move  %-14s %8.4f  ratio %.2f  (medians of %zu runs)\n", a, ma, b, mb,
                        ma / mb, gPerMove[a].size());
    };
    ratio("hover/plan", "pick/plan");
    ratio("hover/fit", "pick/fit");
    ratio("snap/plan", "baresnap/plan");
    ratio("snap/fit", "baresnap/fit");
    ratio("repaint/move", "repaint/full");
    benchmark::Shutdown();
    Stop();
    return 0;
}
