// Calculated values of 1,000 walls, each 5 m long and 2.5 m high with a
// window and its lintel, a door with its lintel and a top layer standing
// out, built through the model classes with the program's registrations:
//   (a) cold: "wall.cutlength" of every wall after the cache was cleared,
//       beside the bare work: every leaf rule the query reaches (the six
//       cut-length rules, the wall area of the "calculation" function, the
//       wall's volume and its two gap values) computed directly on a
//       scratch item, without function, result, tuple or cache;
//   (b) cached: the same query a second time, beside a
//       std::unordered_map from registry handle to the value.
// Goals: (a) at most 1.5 times the bare work, (b) at most 20 times the map.

#include "Calculation/clcCache.h"
#include "Calculation/clcCutLengthRules.h"
#include "Calculation/clcRules.h"
#include "Calculation/clcWallRules.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modGeometryValues.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Samples/smpSamples.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace sy;

namespace
{

constexpr int kWalls = 1000;

struct TWalls
{
    TspFilerHierarchy Filers;
    std::unique_ptr<TSampleSession> Session;
    std::vector<std::unique_ptr<TWall>> Walls;

    TWalls()
    {
        Session = std::make_unique<TSampleSession>(Filers);
        for (int i = 0; i < kWalls; ++i)
            Walls.push_back(MakeWall());
    }
    ~TWalls()
    {
        TclcCache::Instance().Clear();
        Walls.clear();
        Session.reset();
    }

    template <class T> static void Add(TWall& wall, double x1, double y1, double x2, double y2)
    {
        TsgmSegment* segment = wCreate<TsgmSegment>().release();
        wall.GetChildren().Insert(wall.GetChildCount(), segment);
        segment->SetRole(T::CreateRole(segment));
        segment->GetRole()->SetBounds(x1, y1, x2, y2);
    }

    static std::unique_ptr<TWall> MakeWall()
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(0.3);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 5.0, 0);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        TgeoPolygon2D rect;
        rect.SetRect(0, 0, 5.0, 2.5);
        wall->GetShell()->SetElevationOutline(rect);
        Add<TsgmOpening>(*wall, 1.0, 1.0, 2.0, 2.1);
        Add<TsgmLintel>(*wall, 0.75, 2.1, 2.25, 2.35);
        Add<TsgmOpening>(*wall, 3.0, 0.0, 4.0, 2.1);
        Add<TsgmLintel>(*wall, 2.75, 2.1, 4.25, 2.35);
        Add<TsgmLayer>(*wall, 0.0, 2.4, 1.3, 2.65);
        return wall;
    }
};

TWalls& Walls()
{
    static TWalls walls;
    return walls;
}

double Query(TWall& wall)
{
    double v = 0;
    modCalc::GetCalcValueDouble(&wall, "wall.cutlength", v);
    return v;
}

void BM_ColdQuery(benchmark::State& state)
{
    TWalls& w = Walls();
    for (auto _ : state)
    {
        TclcCache::Instance().Clear();
        double sum = 0;
        for (auto& wall : w.Walls)
            sum += Query(*wall);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWalls);
}

void BM_ColdBareRules(benchmark::State& state)
{
    TWalls& w = Walls();
    std::vector<std::unique_ptr<TclcRule>> rules;
    for (const char* name : {"Calc:cutlength.segments", "Calc:cutlength.joints", "Calc:cutlength.miters",
                             "Calc:cutlength.gables", "Calc:cutlength.openings", "Calc:cutlength.common",
                             "Calc:cutlength.area", "Std:wall.volume", "Std:wall.lolevgaplen", "Std:wall.lolevgapvol"})
        rules.push_back(TclcClasses::Instance().CreateRule(name));
    for (auto _ : state)
    {
        for (auto& wall : w.Walls)
        {
            TclcItem scratch("scratch");
            for (auto& rule : rules)
                rule->ComputeInto(wall.get(), scratch);
            benchmark::DoNotOptimize(scratch.Tuple().Count());
        }
    }
    state.SetItemsProcessed(state.iterations() * kWalls);
}

void BM_CachedQuery(benchmark::State& state)
{
    TWalls& w = Walls();
    TclcCache::Instance().Clear();
    for (auto& wall : w.Walls)
        Query(*wall);
    for (auto _ : state)
    {
        double sum = 0;
        for (auto& wall : w.Walls)
            sum += Query(*wall);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWalls);
}

void BM_CachedMap(benchmark::State& state)
{
    TWalls& w = Walls();
    std::unordered_map<TspId, double> map;
    for (auto& wall : w.Walls)
        map[TspRefManager::Instance().GetId(wall.get())] = Query(*wall);
    for (auto _ : state)
    {
        double sum = 0;
        for (auto& wall : w.Walls)
        {
            auto it = map.find(TspRefManager::Instance().GetId(wall.get()));
            sum += it == map.end() ? 0 : it->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWalls);
}

} // namespace

BENCHMARK(BM_ColdQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdBareRules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedMap)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
