// Pick and range queries of a screen view manager over 1,000 to 100,000
// lines, through its range index against a brute-force scan of every node
// with the same acceptance (the query's own Visit on each drawable node).
// Each run asks 200 picks (3 pixel tolerance) or 50 range boxes (120 x 120
// world units, crossing) at fixed random places. After the runs the speed-up
// of the index over the scan is printed (the goal is at least 10 at
// 100,000), with a check that both found the same number of objects.

#include "Platform/pltPainterCanvas.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dQueries.h"
#include "v2d/v2dViewManager.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

using namespace sy;

namespace
{

constexpr int Width = 1920, Height = 1080;
constexpr int Picks = 200, Boxes = 50;

class TBenchOwner : public TObject
{
    SY_CLASS(TBenchOwner, TObject)
};

struct Fixture
{
    TpltImageCanvas Device{Width, Height};
    Tv2dCanvas Canvas{Device, dkScreen};
    std::unique_ptr<Tv2dViewManager> Manager;
    std::vector<std::unique_ptr<TBenchOwner>> Owners;
    std::vector<std::pair<double, double>> PickPoints;
    std::vector<TgeoBoundingBox2D> RangeBoxes;

    explicit Fixture(int n)
    {
        Canvas.SetViewport({0, 0, Width, Height});
        Canvas.GetTransform().SetOffsetY(Height);
        Manager = Tv2dViewManager::CreateForScreen(Canvas);
        std::mt19937 rng(777u + unsigned(n));
        // The lines spread over a world that grows with their number, so that
        // the density stays that of a plan.
        const double side = std::sqrt(double(n)) * 20;
        std::uniform_real_distribution<double> u(0, side), len(5, 60), ang(0, 6.283185307179586);
        Manager->BeginUpdate(5);
        for (int i = 0; i < n; ++i)
        {
            const double x = u(rng), y = u(rng), a = ang(rng), l = len(rng);
            Owners.push_back(std::make_unique<TBenchOwner>());
            Manager->AddObject(
                std::make_unique<Tv2dLine>(lkSegment, x, y, x + l * std::cos(a), y + l * std::sin(a), true),
                Owners.back().get(), "", 3, 0);
        }
        Manager->EndUpdate();
        for (int i = 0; i < Picks; ++i)
            PickPoints.emplace_back(u(rng), u(rng));
        for (int i = 0; i < Boxes; ++i)
        {
            const double x = u(rng), y = u(rng);
            RangeBoxes.emplace_back(x, y, x + 120, y + 120);
        }
    }

    // Every drawable node, visited as the range index visits its entries.
    void Scan(Tv2dQuery& query)
    {
        query.BeginQuery();
        for (const auto& list : Manager->DisplayList.ViewLists)
            list->ForEachNode(
                [&](Tv2dObjectNode& n)
                {
                    if (n.Object->State == 0 || n.Object->State == 1)
                    {
                        query.Visit(&n);
                        query.Explode(&n);
                    }
                });
        query.VisitParts();
        query.EndQuery();
    }
};

Fixture& FixtureFor(int n)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[n];
    if (!f)
        f = std::make_unique<Fixture>(n);
    return *f;
}

std::map<std::tuple<std::string, std::string, int>, double> gTimes; // seconds per run
std::map<std::tuple<std::string, std::string, int>, long> gFound;   // objects found per run

template <class Fn> void Measure(benchmark::State& state, const char* query, const char* path, Fn&& run)
{
    const int n = int(state.range(0));
    Fixture& f = FixtureFor(n);
    double total = 0;
    long found = 0;
    int64_t runs = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        found = run(f);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    {
        // With repetitions the least disturbed run counts (the machine is shared).
        const double t = total / double(std::max<int64_t>(runs, 1));
        auto it = gTimes.find({query, path, n});
        if (it == gTimes.end() || t < it->second)
            gTimes[{query, path, n}] = t;
    }
    gFound[{query, path, n}] = found;
}

long Pick(Fixture& f, bool indexed)
{
    long found = 0;
    Tv2dSingleQuery q(0xFFFF, &f.Canvas);
    for (const auto& [x, y] : f.PickPoints)
    {
        q.SetWorldPoint(x, y, 3);
        if (indexed)
            f.Manager->RunQuery(q);
        else
            f.Scan(q);
        found += q.Candidates.Count();
    }
    return found;
}

long Range(Fixture& f, bool indexed)
{
    long found = 0;
    Tv2dRangeQuery q(0xFFFF, &f.Canvas);
    for (const auto& box : f.RangeBoxes)
    {
        q.SetWorldBox(box, true);
        if (indexed)
            f.Manager->RunQuery(q);
        else
            f.Scan(q);
        found += q.Found.Count();
    }
    return found;
}

void PickIndexed(benchmark::State& s)
{
    Measure(s, "pick", "index", [](Fixture& f) { return Pick(f, true); });
}
void PickScan(benchmark::State& s)
{
    Measure(s, "pick", "scan", [](Fixture& f) { return Pick(f, false); });
}
void RangeIndexed(benchmark::State& s)
{
    Measure(s, "range", "index", [](Fixture& f) { return Range(f, true); });
}
void RangeScan(benchmark::State& s)
{
    Measure(s, "range", "scan", [](Fixture& f) { return Range(f, false); });
}

void Register()
{
    using TFn = void (*)(benchmark::State&);
    const std::pair<const char*, TFn> runs[] = {{"pick/index", PickIndexed},
                                                {"pick/scan", PickScan},
                                                {"range/index", RangeIndexed},
                                                {"range/scan", RangeScan}};
    for (const auto& [name, fn] : runs)
        benchmark::RegisterBenchmark(name, fn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(
            benchmark::kMicrosecond);
}

void PrintRatios()
{
    std::printf("\nIndex against brute-force scan (scan time / index time; goal >= 10 at 100,000)\n");
    std::printf("%-6s %8s %12s %12s %9s %10s\n", "query", "n", "index us", "scan us", "speed-up",
                "same hits");
    for (const char* q : {"pick", "range"})
        for (int n : {1000, 10000, 100000})
        {
            auto i = gTimes.find({q, "index", n}), s = gTimes.find({q, "scan", n});
            if (i == gTimes.end() || s == gTimes.end())
                continue;
            const bool same = gFound[{q, "index", n}] == gFound[{q, "scan", n}];
            std::printf("%-6s %8d %12.1f %12.1f %9.1f %10s (%ld / %ld)\n", q, n, i->second * 1e6,
                        s->second * 1e6, i->second > 0 ? s->second / i->second : 0.0, same ? "yes" : "NO",
                        gFound[{q, "index", n}], gFound[{q, "scan", n}]);
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RegisterV2d();
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    UnregisterV2d();
    return 0;
}
