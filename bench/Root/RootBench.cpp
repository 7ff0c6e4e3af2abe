// Two figures of the model core, each as a ratio printed after the runs:
// - a polygon query over 100,000 spatial entries, the quad tree against the
//   plain list (the tree must be at least 20 times faster);
// - a model with a child list of 1,000 and of 20,000 objects read from its
//   block stream and attached to a document, as the time per child (20,000
//   may cost at most twice as much per child as 1,000: no quadratic checks).
// The data is built here: the sample generator does not exist yet.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "Root/wRoot.h"
#include "Root/wSpatial.h"
#include "Root/wVisuals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace sy;

namespace
{

// Adds no data to TwObject, so the children of the measured model carry only what the base class
// gives them.
class TBenchObj : public TwObject
{
    SY_CLASS(TBenchObj, TwObject)
};
class TBenchObjReader : public TwObjectReader
{
    SY_CLASS(TBenchObjReader, TwObjectReader)
public:
    TBenchObjReader() : TwObjectReader(TBenchObj::StaticClass(), "BenchObj", 1, 0) {}
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};
class TBenchObjWriter : public TwObjectWriter
{
    SY_CLASS(TBenchObjWriter, TwObjectWriter)
public:
    TBenchObjWriter() : TwObjectWriter(TBenchObj::StaticClass(), "BenchObj", 1, 0) {}
    void Write(TObject*) override {}
};

class TBenchDocument : public IwDocument, public TObject, public IObserver
{
public:
    virtual ~TBenchDocument() = default;
    TObject* GetObserverObject() override { return this; }
    IwCommandStack* GetCommandStack() override { return nullptr; }
    IwFoilFolder* GetFoilFolder() override { return nullptr; }
    TObject* GetMaterialDatabase() override { return nullptr; }
    void Update(TMessage*) override {}
};

// The static is filled on the first call, and each later call returns the same object. ModelBytes
// writes with it and BM_ReadAndAttach reads with it, so a class needs its reader and its writer
// registered here.
TspFilerHierarchy& Hierarchy()
{
    static TspFilerHierarchy* hierarchy = []
    {
        auto* h = new TspFilerHierarchy; // kept to program end
        RegisterRoot(*h);
        h->RegisterReader(std::make_unique<TBenchObjReader>());
        h->RegisterWriter(std::make_unique<TBenchObjWriter>());
        TwClassFactories::Register<TBenchObj>();
        return h;
    }();
    return *hierarchy;
}

// --- spatial query -----------------------------------------------------------------

struct TSpatialData
{
    // Owns the visuals. Tree and List are filled with raw pointers to them, so the visuals must
    // live as long as either container is queried.
    std::vector<std::unique_ptr<TwVisual>> Objects;
    TwSpatialObjectTree Tree;
    TwSpatialObjectList List;
    std::vector<std::unique_ptr<TgeoPolygon2D>> Queries;
};

TSpatialData& SpatialData()
{
    static TSpatialData* data = []
    {
        // Called for its side effect: the root classes are registered before the first wCreate
        // below.
        Hierarchy();
        auto* d = new TSpatialData;
        // The fixed seed gives the same numbers on each run, so figures of two runs with one
        // standard library compare the same layout.
        std::mt19937 random(11);
        std::uniform_real_distribution<double> at(0, 3000);
        d->Tree.BeginUpdate();
        for (int i = 0; i < 100000; ++i)
        {
            d->Objects.push_back(wCreate<TwVisual>());
            TwVisual* v = d->Objects.back().get();
            const double x = at(random), y = at(random);
            // One x and y serve both containers, so tree and list hold the same shapes for the
            // same visual. The remainder of i picks the shape: of 100,000 entries 10,000 are
            // circles, 10,000 points, 20,000 lines and 60,000 boxes; i = 47 leaves 7 and becomes a
            // box.
            for (TwSpatialObjectLocation* l : std::vector<TwSpatialObjectLocation*>{&d->Tree, &d->List})
                switch (i % 10)
                {
                case 0:
                    AddSpatialCircle(*l, v, TgeoCircle2D(x, y, 1.5));
                    break;
                case 1:
                    AddSpatialPoint(*l, v, TgeoPoint2D(x, y));
                    break;
                case 2:
                case 3:
                    AddSpatialLine(*l, v, TgeoLine2D(0, x, y, x + 4, y + 1));
                    break;
                default:
                    AddSpatialBox(*l, v, TgeoBoundingBox2D(x, y, x + 3, y + 2));
                    break;
                }
        }
        // Closes the update opened before the loop. It has to come before the first query, which
        // runs only after this function has returned.
        d->Tree.EndUpdate();
        for (int q = 0; q < 16; ++q)
        {
            auto p = std::make_unique<TgeoPolygon2D>();
            // The centre lies between 200 and 2750 on both axes, so a hexagon of half-width 60
            // stays inside the 3000 x 3000 field. Its area is about 6,235 of 9,000,000, so some 69
            // of the 100,000 entry positions fall inside it.
            const double cx = 200 + at(random) * 0.85, cy = 200 + at(random) * 0.85;
            for (int k = 0; k < 6; ++k)
                p->AddPoint(cx + 60 * std::cos(k * M_PI / 3), cy + 40 * std::sin(k * M_PI / 3), 0);
            d->Queries.push_back(std::move(p));
        }
        return d;
    }();
    return *data;
}

void BM_SpatialQuery(benchmark::State& state)
{
    TSpatialData& d = SpatialData();
    // The cast gives both branches the common base type; without it the conditional would have two
    // unrelated operand types. Argument 0 selects the tree, any other the list.
    TwSpatialObjectLocation& location =
        state.range(0) == 0 ? static_cast<TwSpatialObjectLocation&>(d.Tree) : d.List;
    size_t q = 0;
    int64_t found = 0;
    for (auto _ : state)
    {
        // The modulo walks the 16 polygons in turn: q = 17 uses polygon 1 again.
        auto result = location.Query(*d.Queries[q++ % d.Queries.size()], false, 0.5, nullptr);
        found += result->GetCount();
        benchmark::DoNotOptimize(result);
    }
    // The mean number of hits. Tree and list should come out close; a small difference can arise
    // when the iteration count is no multiple of 16.
    state.counters["found/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// --- read and attach ---------------------------------------------------------------

std::vector<uint8_t> ModelBytes(int children)
{
    auto model = wCreate<TModel>();
    model->GetChildren().BeginUpdate();
    // release() ends the unique_ptr's ownership, so the list receives the only pointer to each
    // child.
    for (int i = 0; i < children; ++i)
        model->GetChildren().Add(wCreate<TBenchObj>().release());
    model->GetChildren().EndUpdate();
    TspMemoryStream out;
    {
        // The inner scope destroys the writer before the stream is read back. AddRoot is what lets
        // BM_ReadAndAttach find the model as root object 0.
        TspStreamWriter writer(out, &Hierarchy());
        model->WriteTree(writer);
        writer.AddRoot(model.get());
        writer.Flush();
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    // Writing has moved the position on, so it goes back to the start before the whole content is
    // copied out.
    out.SetPosition(0);
    out.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

void BM_ReadAndAttach(benchmark::State& state)
{
    const int children = static_cast<int>(state.range(0));
    const std::vector<uint8_t> bytes = ModelBytes(children);
    // Declared outside the loop, so it outlives each model attached to it.
    TBenchDocument document;
    for (auto _ : state)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(bytes), "bench", &Hierarchy());
        reader.Read();
        TModel* model = dynamic_cast<TModel*>(reader.GetRootObjects().at(0));
        model->SetDocument(&document);
        // Still within the timed part, so the cost per child includes this unlocking as well as
        // the read and the attach.
        TwLockedTimeStamps::Instance().UnlockAll();
        // The count check, the detaching and the deletion of the model stay out of the figure. The
        // reader is destroyed at the end of the loop body, after timing has resumed.
        state.PauseTiming();
        if (model->GetChildCount() != children)
            state.SkipWithError("children lost");
        model->SetDocument(nullptr);
        delete model;
        state.ResumeTiming();
    }
    // The rate is children times iterations per second, and kInvert turns it into seconds per
    // child: 1,000 children in 2 ms show as 2 us.
    state.counters["per child"] =
        benchmark::Counter(static_cast<double>(children),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> Times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The time is per iteration, in the unit the benchmark was registered with, and is keyed
        // by name and argument, as in "BM_SpatialQuery/0". main looks up these exact strings.
        for (auto& r : runs)
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// main prints these times as microseconds without converting them, so the unit here and the text
// there must change together.
BENCHMARK(BM_SpatialQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndAttach)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Both singletons are created before any model object and destroyed in the reverse order at
    // the end.
    TUpdateManager::Instance();
    TUpdateLocks::Instance();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that did not run, for example because of a filter on the command line, yields 0;
    // the checks below then avoid dividing by it.
    auto time = [&](const char* name)
    {
        auto it = reporter.Times.find(name);
        return it == reporter.Times.end() ? 0.0 : it->second;
    };
    const double tree = time("BM_SpatialQuery/0"), list = time("BM_SpatialQuery/1");
    if (tree > 0)
        std::printf("\npolygon query over 100,000 entries: list %.1f us, tree %.1f us, tree %.1f x faster\n",
                    list, tree, list / tree);
    // Both are milliseconds for a whole model. With 2 ms and 50 ms the output is 2.000 us and
    // 2.500 us per child, ratio 1.25.
    const double small = time("BM_ReadAndAttach/1000"), large = time("BM_ReadAndAttach/20000");
    if (small > 0)
        std::printf(
            "read and attach per child: 1,000 children %.3f us, 20,000 children %.3f us, ratio %.2f\n",
            small * 1000 / 1000, large * 1000 / 20000, (large / 20000) / (small / 1000));
    benchmark::Shutdown();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    // The ratios are printed, not enforced: the exit code is 0 whatever they are.
    return 0;
}
