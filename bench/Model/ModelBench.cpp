// Reading 2,000 walls with their layers, states and levels, against the bare
// three-pass walk of the same bytes with readers that create bare objects and
// read nothing; the ratio is printed after the runs (goal: at most 3).
// The data is built here: the sample generator does not exist yet.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modModel.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Model/modWallStates.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectData.h"
#include "Root/wObjects.h"
#include "Root/wRoot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{

// Compares two ways of reading one byte stream. Stream builds the walls once, writes them through
// the model's own filers and keeps the bytes. BM_ReadWalls reads them with ModelHierarchy and
// BM_BareWalk with BareHierarchy, so the two differ in the registered readers and in how the
// created objects are freed. TRatioReporter copies the two times into globals, from which main
// prints the ratio before it takes the registrations and singletons down.
constexpr int kWalls = 2000;
// Per wall, so the stream carries 24,000 layers in all.
constexpr int kLayers = 12;

// --- bare readers: one class per level, objects that read nothing ---------------------

class TBare : public TObject
{
    SY_CLASS(TBare, TObject)
};
// This class and the three after it add nothing to TBare. They exist for their class identity, by
// which TBare1::CreateInstance decides what to create.
class TBareWall : public TBare
{
    SY_CLASS(TBareWall, TBare)
};
class TBareLayers : public TBare
{
    SY_CLASS(TBareLayers, TBare)
};
class TBareLevel : public TBare
{
    SY_CLASS(TBareLevel, TBare)
};
class TBareState : public TBare
{
    SY_CLASS(TBareState, TBare)
};

// One reader class serves several signatures: the persisted class and the signature come in
// through the inherited constructor, and CreateInstance branches on them.
class TBare1 : public TspObjectReader
{
    SY_CLASS(TBare1, TspObjectReader)
public:
    using TspObjectReader::TspObjectReader;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        // A reader creates objects only for blocks that carry its own signature.
        if (block.Signature != Signature())
            return nullptr;
        if (&PersistedClass() == &TBareWall::StaticClass())
            return std::make_unique<TBareWall>();
        if (&PersistedClass() == &TBareLayers::StaticClass())
            return std::make_unique<TBareLayers>();
        if (&PersistedClass() == &TBareLevel::StaticClass())
            return std::make_unique<TBareLevel>();
        if (&PersistedClass() == &TBareState::StaticClass())
            return std::make_unique<TBareState>();
        // Reached by the readers registered for TBare itself: wObj, ObjState and wVis.
        return std::make_unique<TBare>();
    }
    // Reports success without touching the block, so no field is decoded; ReadReferences does the
    // same.
    bool ReadData(TspDataBlock&, TObject*) override { return true; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return true; }
};
// Inherits all its behaviour. It puts wVis and CWState one step below wObj and ObjState in the
// inheritance of the readers, and TBare3 puts wWall one step below that.
class TBare2 : public TBare1
{
    SY_CLASS(TBare2, TBare1)
public:
    using TBare1::TBare1;
};
class TBare3 : public TBare2
{
    SY_CLASS(TBare3, TBare2)
public:
    using TBare2::TBare2;
};

TspFilerHierarchy& BareHierarchy()
{
    // The benchmark functions can be entered several times, but the initialiser of a local static
    // runs once, so each reader is registered a single time. The hierarchy is itself static, which
    // keeps the returned pointer valid.
    static TspFilerHierarchy* h = []
    {
        static TspFilerHierarchy hierarchy;
        hierarchy.RegisterReader(std::make_unique<TBare1>(TBare::StaticClass(), "wObj", 1, 0));
        hierarchy.RegisterReader(std::make_unique<TBare1>(TBare::StaticClass(), "ObjState", 1, 0));
        hierarchy.RegisterReader(std::make_unique<TBare1>(TBareLayers::StaticClass(), "WallLayerList", 1, 4));
        hierarchy.RegisterReader(std::make_unique<TBare1>(TBareLevel::StaticClass(), "GEO_LEVEL", 1, 0));
        hierarchy.RegisterReader(std::make_unique<TBare2>(TBare::StaticClass(), "wVis", 1, 0));
        hierarchy.RegisterReader(std::make_unique<TBare2>(TBareState::StaticClass(), "CWState", 1, 0));
        hierarchy.RegisterReader(std::make_unique<TBare3>(TBareWall::StaticClass(), "wWall", 3, 2));
        return &hierarchy;
    }();
    return *h;
}

TspFilerHierarchy& ModelHierarchy()
{
    static TspFilerHierarchy* h = []
    {
        // The hive locations are set before any registration, so that options used from here on
        // are looked up under these paths and not in the settings of the machine.
        THiveLocations::SetUserHive("/nonexistent/sy-bench/user.reg");
        THiveLocations::SetMachineHive("/nonexistent/sy-bench/machine.reg");
        THiveLocations::SetMachineHiveWritable(0);
        static TspFilerHierarchy hierarchy;
        RegisterPersistence(hierarchy);
        RegisterProjectData(hierarchy);
        RegisterRoot(hierarchy);
        RegisterGeoLevelFilers(hierarchy);
        RegisterGeoInterlockFilers(hierarchy);
        RegisterModel(hierarchy);
        return &hierarchy;
    }();
    return *h;
}

const std::vector<uint8_t>& Stream()
{
    static const std::vector<uint8_t> bytes = []
    {
        // Called for its side effect: the hive paths and registrations are in place before the
        // first wall is created.
        ModelHierarchy();
        // Declared outside the writer's block, so all written walls stay alive until the writer is
        // flushed and gone.
        std::vector<std::unique_ptr<TWall>> walls;
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &ModelHierarchy());
            for (int i = 0; i < kWalls; ++i)
            {
                auto wall = wCreate<TWall>();
                std::string ident = std::to_string(i);
                ident.insert(ident.begin(), 'W');
                wall->SetIdent(ident);
                // Wall i runs from (0.5 i, 0) to (0.5 i + 4, 1); wall 3, for example, from (1.5,
                // 0) to (5.5, 1). The shell is rebuilt only after both points are set, and the
                // outline is updated on the rebuilt shell.
                wall->GetPosition().SetBasePoint(0, i * 0.5, 0);
                wall->GetPosition().SetBasePoint(1, i * 0.5 + 4.0, 1.0);
                wall->RebuildShell();
                wall->GetShell()->UpdateElevationOutline();
                for (int l = 0; l < kLayers; ++l)
                {
                    TWallLayer& layer = wall->GetLayers().AddLayer();
                    layer.Height = 0.25;
                    layer.SetMaterialID(0, "KS 8DF");
                    layer.MaterialSystem = "KS";
                }
                wall->GetLevel()->LoadOffset(0.1 * i);
                // The wall's level, layer list and state are written as objects of their own,
                // which makes four calls per wall and 8,000 in total.
                writer.WriteObject(wall.get());
                writer.WriteObject(wall->GetLevel());
                writer.WriteObject(&wall->GetLayers());
                writer.WriteObject(wall->GetWallState());
                walls.push_back(std::move(wall));
            }
            writer.Flush();
        }
        // The lambda returns by value, so the bytes outlive the local stream.
        return out.Memory()->Bytes();
    }();
    return bytes;
}

// Both times are in milliseconds, the unit of both registrations; 0 means that the benchmark has
// not reported.
double gModelTime = 0;
double gBareTime = 0;

void BM_ReadWalls(benchmark::State& state)
{
    // Fetched before the loop, so building the walls is not timed even when this is the first
    // call.
    const std::vector<uint8_t>& bytes = Stream();
    int walls = 0;
    for (auto _ : state)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(bytes), "bench", &ModelHierarchy());
        reader.Read();
        walls = 0;
        std::vector<std::unique_ptr<TObject>> owned;
        // Claimed parts belong to another object and would be deleted twice if they were taken
        // here; the rest have no owner yet. The vector is declared after the reader, so the
        // objects are freed first, within the timed iteration.
        for (TObject* o : reader.CreatedObjects())
            if (!IsPartClaimed(o))
            {
                walls += dynamic_cast<TWall*>(o) != nullptr;
                owned.emplace_back(o);
            }
    }
    state.counters["walls"] = walls;
}

void BM_BareWalk(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = Stream();
    int objects = 0;
    for (auto _ : state)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(bytes), "bench", &BareHierarchy());
        reader.Read();
        auto created = reader.CreatedObjects();
        objects = static_cast<int>(created.size());
        // The bare readers connect nothing, so no object owns another and each one is deleted
        // here. It is taken out of the reference manager first, so that no entry for a freed
        // object remains there.
        for (TObject* o : created)
        {
            TspRefManager::Instance().Unregister(o);
            std::unique_ptr<TObject> owned(o);
        }
    }
    state.counters["objects"] = objects;
}

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
        {
            // The function name carries no arguments or other suffixes, so the comparison holds
            // whatever options are added to the run.
            if (r.run_name.function_name == "BM_ReadWalls")
                gModelTime = r.GetAdjustedRealTime();
            if (r.run_name.function_name == "BM_BareWalk")
                gBareTime = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_ReadWalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    TUpdateManager::Instance();
    TUpdateLocks::Instance();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (gBareTime > 0)
        std::printf("reading walls / bare walk: %.2f x (goal: at most 3 x)\n", gModelTime / gBareTime);
    benchmark::Shutdown();
    UnregisterModel();
    if (ToptAppBase::Exists())
    {
        // Must be switched off before the release, so that the options of this run are not written
        // back.
        ToptAppBase::Instance().WriteBack = false;
        ToptAppBase::ReleaseInstance();
    }
    // Destroyed in the reverse order of their creation above, after the model is unregistered and
    // the options are released.
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
