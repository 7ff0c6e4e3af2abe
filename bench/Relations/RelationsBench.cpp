// Rebuilding a floor's relations on grids of rooms (four walls each, every
// corner joined by an end joint), against regenerating the same walls
// without rules, in one run; the ratio is printed after the runs (goal: at
// most 8), and the rebuild per wall of 10,000 walls against 1,000 (goal:
// within 1.5); inserting the walls one by one, per wall, 10,000 against
// 1,000 (goal: within 1.5).
// Wall references: painting 500 walls and 500 references of them against
// the same 1,000 walls painted as walls (goal: at most 1.3), and evaluating
// every reference joint of a floor when the update lock is released, per
// joint, 10,000 joints against 1,000 (goal: within 2). The ratios printed
// after the runs are of CPU time (of the medians when the runs are repeated:
// --benchmark_repetitions=5).

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/WallPainters.h"
#include "Model/modFloor.h"
#include "Model/modModel.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spFilers.h"
#include "ProjectData/modProjectData.h"
#include "Relations/WallReferences/relWallRefJoints.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relRegistration.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Root/wRoot.h"
#include "Views/visDepictions.h"
#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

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
        RegisterV2d();
        RegisterDepictions();
        RegisterWallPainters();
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

std::unique_ptr<TGrid> BuildGrid(int walls)
{
    Hierarchy();
    auto slot = std::make_unique<TGrid>();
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
    return slot;
}

// The scenes of the runs, released in order before the registries at exit.
std::map<int, std::unique_ptr<TGrid>> gGrids;

TGrid& Grid(int walls)
{
    auto& slot = gGrids[walls];
    if (!slot)
        slot = BuildGrid(walls);
    return *slot;
}

// Inserting the walls of the grid one by one, each joined to its neighbours
// as it comes in.
void BM_InsertWalls(benchmark::State& state)
{
    const int walls = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        std::unique_ptr<TGrid> grid = BuildGrid(walls);
        benchmark::DoNotOptimize(grid.get());
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
    state.counters["per_wall_us"] =
        benchmark::Counter(static_cast<double>(walls),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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

// The same walls regenerated without any rule: reset and rebuilt from
// their positions.
void BM_RegenerateWalls(benchmark::State& state)
{
    TGrid& grid = Grid(static_cast<int>(state.range(0)));
    TUpdateManager* um = TUpdateManager::Instance();
    for (auto _ : state)
    {
        um->Suspend();
        for (TwObject* child : grid.Floor->GetChildren().Items())
            if (auto* wall = dynamic_cast<TWall*>(child))
            {
                wall->ResetShell();
                wall->RebuildShell();
            }
        um->Resume();
    }
    state.counters["walls"] = grid.Walls;
}

// A model with one floor, for walls and references placed by hand.
struct TFloorModel
{
    std::unique_ptr<TModel> Model;
    TFloor* Floor = nullptr;

    TFloorModel()
    {
        Hierarchy();
        Model = wCreate<TModel>();
        auto site = wCreate<TSite>();
        TSite* s = site.get();
        Model->GetChildren().Add(site.release());
        auto floor = wCreate<TFloor>();
        Floor = floor.get();
        s->GetChildren().Add(floor.release());
    }
    TWall* AddWall(double x0, double y0, double x1, double y1, double thickness)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(thickness);
        wall->GetPosition().SetBasePoint(0, x0, y0);
        wall->GetPosition().SetBasePoint(1, x1, y1);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        TWall* raw = wall.get();
        Floor->GetChildren().Add(wall.release());
        return raw;
    }
    // A reference of the wall whose placement starts at (x, y) along +x.
    TrelWallReference* AddReference(TWall* wall, double x, double y)
    {
        auto r = wCreate<TrelWallReference>();
        r->AddObject(wall);
        r->LoadPlacementLine(TgeoLine2D(-1, x, y, x + 1, y));
        TwReference* ref = r->GetReference();
        r.release()->InsertInto(Floor);
        auto* alive = static_cast<TrelWallReference*>(ReferencedObject(ref));
        ReleaseObjectReference(ref);
        // the floor relations look for its neighbours as for an inserted wall
        if (alive)
            alive->Notify(0x10000004);
        return alive;
    }
};

// 1,000 walls of 4 m, apart from each other, painted as walls; or the first
// 500 of them and 500 references of those, each standing where the other
// 500 walls stood.
struct TPaintScene
{
    TFloorModel Floor;
    std::vector<TObject*> Shown;
};

std::map<bool, std::unique_ptr<TPaintScene>> gPaintScenes;

TPaintScene& PaintScene(bool references)
{
    auto& slot = gPaintScenes[references];
    if (slot)
        return *slot;
    slot = std::make_unique<TPaintScene>();
    std::vector<TWall*> walls;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = (i % 25) * 6.0, y = (i / 25) * 3.0;
        if (references && i >= 500)
            slot->Shown.push_back(slot->Floor.AddReference(walls[size_t(i - 500)], x, y));
        else
        {
            walls.push_back(slot->Floor.AddWall(x, y, x + 4, y, 0.24));
            slot->Shown.push_back(walls.back());
        }
    }
    return *slot;
}

void BM_PaintFloor(benchmark::State& state)
{
    TPaintScene& scene = PaintScene(state.range(0) != 0);
    Tv2dRecordingCanvas device(dkScreen, 1000, 1000);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetViewport({0, 0, 1000, 1000});
    std::unique_ptr<TvisPainterList> painters = TvisPainterManager::Instance().CreatePainterList("~.Floor");
    size_t objects = 0;
    for (auto _ : state)
    {
        std::unique_ptr<Tv2dViewManager> manager = Tv2dViewManager::CreateForScreen(canvas);
        for (TObject* o : scene.Shown)
            painters->PaintObject(o, *manager, o);
        objects = manager->Groups.Count();
        benchmark::DoNotOptimize(manager.get());
    }
    state.counters["shown"] = static_cast<double>(scene.Shown.size());
    state.counters["groups"] = static_cast<double>(objects);
}

// References of n walls standing apart, each placed elsewhere with a wall
// standing at its end, so that every reference meets that wall in an end
// joint. (One wall referenced n times would put n rules on that wall, which
// every check of its references walks.)
struct TJointScene
{
    TFloorModel Floor;
    std::vector<TrelRule*> Joints;
};

std::map<int, std::unique_ptr<TJointScene>> gJointScenes;

TJointScene& JointScene(int joints)
{
    auto& slot = gJointScenes[joints];
    if (slot)
        return *slot;
    slot = std::make_unique<TJointScene>();
    TFloorModel& f = slot->Floor;
    for (int i = 0; i < joints; ++i)
    {
        const double x = (i % 100) * 8.0, y = (i / 100) * 6.0;
        TWall* referenced = f.AddWall(x, y - 1000, x + 4, y - 1000, 0.24);
        TrelWallReference* r = f.AddReference(referenced, x, y);
        if (!r)
            continue;
        auto axis = r->GetShell()->GetMidLine(false);
        f.AddWall(axis->P2.X, axis->P2.Y, axis->P2.X, axis->P2.Y + 3, 0.24);
    }
    for (TwObject* child : f.Floor->GetChildren().Items())
        if (auto* joint = dynamic_cast<TrelWallRefJoint*>(child))
            slot->Joints.push_back(joint);
    return *slot;
}

void BM_EvaluateRefJoints(benchmark::State& state)
{
    TJointScene& scene = JointScene(static_cast<int>(state.range(0)));
    TUpdateLocks* locks = TUpdateLocks::Instance();
    for (auto _ : state)
    {
        locks->BeginUpdate();
        for (TrelRule* joint : scene.Joints)
            TrelRule::Evaluate(joint, joint);
        locks->EndUpdate();
    }
    state.counters["joints"] = static_cast<double>(scene.Joints.size());
    state.counters["per_joint_us"] =
        benchmark::Counter(static_cast<double>(scene.Joints.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::map<std::string, double> gTimes;

// The scenes first, then the registries in the reverse order of Hierarchy(),
// then the update singletons: released at exit as statics, they would go in
// no order and while still installed.
void Stop()
{
    gJointScenes.clear();
    gPaintScenes.clear();
    gGrids.clear();
    if (TWallPainterSettings::Exists())
    {
        UnregisterWallPainters();
        UnregisterDepictions();
        UnregisterV2d();
        UnregisterRelations();
        UnregisterModel();
        UnregisterRoot();
        ReleaseProjectData();
    }
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
}

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // with repetitions, the ratios are taken of the medians
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                gTimes[r.benchmark_name()] = r.GetAdjustedCPUTime();
            else if (r.aggregate_name == "median")
                gTimes[r.run_name.str()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_RebuildRelations)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertWalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegenerateWalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateRefJoints)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
    const double insert1k = gTimes["BM_InsertWalls/1000"], insert10k = gTimes["BM_InsertWalls/10000"];
    if (insert1k > 0)
        std::printf("inserting per wall, 10,000 / 1,000 walls: %.2f x (goal: within 1.5 x)\n",
                    (insert10k / 10) / insert1k);
    const double walls = gTimes["BM_PaintFloor/0"], withReferences = gTimes["BM_PaintFloor/1"];
    if (walls > 0)
        std::printf("500 walls + 500 references / 1,000 walls painted: %.2f x (goal: at most 1.3 x)\n",
                    withReferences / walls);
    const double joints1k = gTimes["BM_EvaluateRefJoints/1000"],
                 joints10k = gTimes["BM_EvaluateRefJoints/10000"];
    if (joints1k > 0)
        std::printf("reference joints per joint, 10,000 / 1,000: %.2f x (goal: within 2 x)\n",
                    (joints10k / 10) / joints1k);
    std::fflush(stdout);
    benchmark::Shutdown();
    Stop();
    return 0;
}
