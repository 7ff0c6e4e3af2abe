// The quantity overview of a floor of 100 walls of 100 bricks each: the
// walk over the site collecting the rows per thickness and quality (the
// calculated values of every wall and brick, the material's quality text)
// and the tables drawn as cells, against a plain loop over the same walls
// and bricks asking the same calculated values and summing them. The
// calculated values are cached before either runs. Goal: at most 1.5 times
// the plain loop.
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoShells2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modGeometryValues.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Printing/prtTablePainters.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Samples/smpSamples.h"
#include "Users/usrUsers.h"
#include "Velto/Printing/prtVeltoOverview.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using namespace sy;

struct TBenchWorld
{
    std::unique_ptr<TModel> Model;
    std::unique_ptr<TMaterialDatabase> Materials;
    TSite* Site = nullptr;
    TFloor* Floor = nullptr;
};

std::unique_ptr<TMaterial> Brick(const char* id, double strength, double density)
{
    auto m = std::make_unique<TMaterial>();
    m->MaterialID = id;
    m->CompStrength = strength;
    m->RawDensity = density;
    return m;
}

TBenchWorld& World()
{
    static TBenchWorld* world = []
    {
        TUpdateManager::Instance();
        TUpdateLocks::Instance();
        TsgmBrickUpdaterList::Exists();
        TsgmBrickCutDetermination::Exists();
        TsgmJointSystems::Exists();
        static auto* filers = new TspFilerHierarchy;
        static auto* session = new TSampleSession(*filers);
        auto* w = new TBenchWorld;
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = 100;
        options.BricksPerWall = 100;
        w->Model = BuildSampleModel(options);
        // the two bricks of the scaled walls, so that every row has a quality
        w->Materials = std::make_unique<TMaterialDatabase>();
        w->Materials->Materials().List().Add(Brick("PZ 36,5", 12, 0.8));
        w->Materials->Materials().List().Add(Brick("PZ 17,5", 20, 1.4));
        w->Materials->Normalize();
        wRoot::SetMaterialDatabaseSource([w] { return w->Materials.get(); });
        for (TwObject* child : w->Model->GetChildren().Items())
            if ((w->Site = dynamic_cast<TSite*>(child)) != nullptr)
                break;
        for (TwObject* child : w->Site->GetChildren().Items())
            if ((w->Floor = dynamic_cast<TFloor*>(child)) != nullptr)
                break;
        std::atexit(
            []
            {
                wRoot::SetMaterialDatabaseSource({});
                World().Model.reset();
                World().Materials.reset();
                TSYUsers::ReleaseInstance();
                delete session;
                TUpdateLocks::DestroySingleton();
                TUpdateManager::DestroySingleton();
            });
        return w;
    }();
    return *world;
}

// A part as the geometry values see it: its values are stored on the segment.
class TPart final : public IsgmPartGeometry
{
public:
    TPart(TsgmSegment& segment, TsgmPart& part) : fSegment(segment), fPart(part) {}
    virtual ~TPart() = default;
    TObject* GetValueCarrier() override { return &fSegment; }
    double GetThickness() override { return fPart.GetThickness(); }

private:
    TsgmSegment& fSegment;
    TsgmPart& fPart;
};

template <class T> T* As(TObject* object)
{
    return object && object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}

// Every value the overview asks, asked and summed; objects told apart by
// the class registry, as the overview does.
double PlainLoop(TFloor& floor, int& bricks)
{
    double sum = 0;
    bricks = 0;
    for (TwObject* child : floor.GetChildren().Items())
    {
        auto* wall = As<TWall>(child);
        if (!wall)
            continue;
        double levelling = 0;
        TWallGeometry::GetLowerLevelGap(wall, levelling);
        sum += levelling + wall->GetShell()->GetThickness();
        for (TwObject* part : wall->GetChildren().Items())
        {
            auto* segment = As<TsgmSegment>(part);
            auto* brick = segment ? As<TsgmBrick>(segment->GetRole()) : nullptr;
            if (!brick)
                continue;
            TPart values(*segment, *brick);
            sum += TPartGeometry::GetArea(values) + TPartGeometry::GetCutLength(values, ckAll) +
                   TPartGeometry::GetVolume(values) + brick->GetThickness();
            ++bricks;
        }
    }
    return sum;
}

void Warm()
{
    int bricks = 0;
    benchmark::DoNotOptimize(PlainLoop(*World().Floor, bricks));
}

void BM_Overview(benchmark::State& state)
{
    World();
    Warm();
    Tv2dRecordingCanvas device(dkPreview, 2000, 2000);
    Tv2dCanvas canvas(device, dkPreview);
    size_t cells = 0;
    for (auto _ : state)
    {
        TOverviewSettingsInfo settings;
        TprtOverviewPainter painter("GER", nullptr, settings, World().Site);
        painter.CollectTables();
        TprtReportView view(canvas);
        for (auto& table : painter.GetTables())
        {
            double y = 0.5;
            table->Draw(view, 1.0, y, 0, table->Count() - 1, "GER");
        }
        cells = view.Objects().size();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["objects"] = double(cells);
}
BENCHMARK(BM_Overview)->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state)
{
    World();
    Warm();
    int bricks = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainLoop(*World().Floor, bricks));
    state.counters["bricks"] = double(bricks);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
