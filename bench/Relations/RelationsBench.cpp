// Rebuilding a floor's relations on grids of rooms (four walls each, every
// corner joined by an end joint), against regenerating the same walls
// without rules, in one run; the ratio is printed after the runs (goal: at
// most 8), and the rebuild per wall of 10,000 walls against 1,000 (goal:
// within 1.5).

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Model/modModel.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spFilers.h"
#include "ProjectData/modProjectData.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relRegistration.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Root/wRoot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace sy;

namespace
{

TspFilerHierarchy& Hierarchy()
{
    static TspFilerHierarchy* hierarchy = []
    {
        THiveLocations::SetUserHive("/nonexistent/sy-bench/user.reg");
        THiveLocations::SetMachineHive("/nonexistent/sy-bench/machine.reg");
        THiveLocations::SetMachineHiveWritable(0);
        auto* h = new TspFilerHierarchy;
        RegisterPersistence(*h);
        RegisterProjectData(*h);
        RegisterRoot(*h);
        RegisterGeoLevelFilers(*h);
        RegisterGeoInterlockFilers(*h);
        RegisterModel(*h);
        RegisterRelations(*h);
        return h;
    }();
    return *hierarchy;
}

// A model whose one floor holds rooms of 4 m x 3 m, a metre apart, in rows
// of 20; the floor joins every corner as the walls come in.
struct TGrid
{
    std::unique_ptr<TModel> Model;
    TFloor* Floor = nullptr;
    int Walls = 0;
};

TGrid& Grid(int walls)
{
    static std::map<int, std::unique_ptr<TGrid>> grids;
    auto& slot = grids[walls];
    if (slot)
        return *slot;
    Hierarchy();
    slot = std::make_unique<TGrid>();
    slot->Model = wCreate<TModel>();
    auto site = wCreate<TSite>();
    TSite* s = site.get();
    slot->Model->GetChildren().Add(site.release());
    auto floor = wCreate<TFloor>();
    slot->Floor = floor.get();
    s->GetChildren().Add(floor.release());
    const int rooms = walls / 4;
    for (int r = 0; r < rooms; ++r)
    {
        const double x = (r % 20) * 5.0, y = (r / 20) * 4.0;
        const double corners[5][2] = {{x, y}, {x + 4, y}, {x + 4, y + 3}, {x, y + 3}, {x, y}};
        for (int i = 0; i < 4; ++i)
        {
            auto wall = wCreate<TWall>();
            wall->GetPosition().SetThickness(i % 2 ? 0.24 : 0.365);
            wall->GetPosition().SetBasePoint(0, corners[i][0], corners[i][1]);
            wall->GetPosition().SetBasePoint(1, corners[i + 1][0], corners[i + 1][1]);
            wall->RebuildShell();
            wall->GetShell()->SetHeight(2.5);
            slot->Floor->GetChildren().Add(wall.release());
            ++slot->Walls;
        }
    }
    return *slot;
}

void BM_RebuildRelations(benchmark::State& state)
{
    TGrid& grid = Grid(static_cast<int>(state.range(0)));
    TrelFloorRelations* relations = TrelFloorRelations::Of(grid.Floor);
    int joints = 0;
    for (TwObject* child : grid.Floor->GetChildren().Items())
        joints += dynamic_cast<TrelRule*>(child) != nullptr;
    for (auto _ : state)
        relations->Rebuild();
    state.counters["walls"] = grid.Walls;
    state.counters["joints"] = joints;
    state.counters["per_wall_us"] =
        benchmark::Counter(static_cast<double>(grid.Walls), benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

// The same walls regenerated without any rule.
void BM_RegenerateWalls(benchmark::State& state)
{
    TGrid& grid = Grid(static_cast<int>(state.range(0)));
    TUpdateManager* um = TUpdateManager::Instance();
    for (auto _ : state)
    {
        um->Suspend();
        for (TwObject* child : grid.Floor->GetChildren().Items())
            if (auto* wall = dynamic_cast<TWall*>(child))
                wall->ResetShell();
        um->Resume();
    }
    state.counters["walls"] = grid.Walls;
}

std::map<std::string, double> gTimes;

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            gTimes[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_RebuildRelations)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegenerateWalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    TUpdateManager::Instance();
    TUpdateLocks::Instance();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double rebuild1k = gTimes["BM_RebuildRelations/1000"], rebuild10k = gTimes["BM_RebuildRelations/10000"];
    const double regen1k = gTimes["BM_RegenerateWalls/1000"];
    if (regen1k > 0)
        std::printf("rebuild / regenerate (1,000 walls): %.2f x (goal: at most 8 x)\n", rebuild1k / regen1k);
    if (rebuild1k > 0)
        std::printf("per wall, 10,000 / 1,000 walls: %.2f x (goal: within 1.5 x)\n", (rebuild10k / 10) / rebuild1k);
    benchmark::Shutdown();
    return 0;
}
