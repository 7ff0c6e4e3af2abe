// Registering and freeing lockables by the thousands, as floors make and
// free their relations: (a) the global lock's registrations alone, 1,000 to
// 32,000 lockables among the program's own, registered and freed in the
// order they were made, with the complexity fitted over the sizes (goal:
// about linear); (b) opening a plan file of 30,000 floors each under the one
// before (every floor refused and freed; goal: under 2 s), the same with
// 15,000 and 60,000 floors for the growth (goal: linear, 60,000 under 2 s),
// and one of 30,000 floors side by side on a site, as the viewer opens a
// file and closes it again. Before the registrations were filed by priority
// and found by lockable, the nested file took about a minute, nearly all of
// it spent searching the registrations; before the wall-joint options filed
// their clients by address, every floor's relations searched the list of
// all the others as they came and went.

#include "App/syApp.h"
#include "Controllers/ctrlDocuments.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Persistence/spFilers.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Samples/smpSamples.h"
#include "Utils/utlMessageSink.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sy;

namespace
{

constexpr int kFloors = 30000;

// --- (a) the registrations alone ------------------------------------------------------

class TBenchLockable : public TUpdateLockable
{
    SY_CLASS(TBenchLockable, TUpdateLockable)
public:
    void BeginUpdate() override { Lock(); }
    void EndUpdate() override { Unlock(); }
};

void BM_RegisterAndFree(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    TUpdateLocks& locks = *TUpdateLocks::Instance();
    // the program's own lockables around the floors' priorities
    TBenchLockable program[4];
    const int32_t programPriorities[] = {10, 500, 700, 1000};
    for (int i = 0; i < 4; ++i)
        locks.Register(&program[i], programPriorities[i]);
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<TBenchLockable>> floors(n);
        for (size_t i = 0; i < n; ++i)
        {
            floors[i] = std::make_unique<TBenchLockable>();
            // a floor's relations: the floor relations and the block relation
            locks.Register(floors[i].get(), i % 2 == 0 ? 100 : 150);
        }
        // freed in the order they were made, each leaving the lock
        for (auto& floor : floors)
            floor.reset();
        benchmark::DoNotOptimize(locks.Count());
    }
    for (auto& lockable : program)
        locks.Unregister(&lockable);
    state.SetComplexityN(static_cast<int64_t>(n));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

// --- (b) opening files of 30,000 floors ------------------------------------------------

// The block layout of a plan-file stream, for the nested floors no model
// can hold and so no writer writes.
struct TStreamBytes
{
    std::vector<uint8_t> v;
    void Raw(const void* p, size_t n)
    {
        const size_t at = v.size();
        v.resize(at + n);
        std::memcpy(v.data() + at, p, n);
    }
    void I32(int32_t x) { Raw(&x, 4); }
    void U32(uint32_t x) { Raw(&x, 4); }
    void Block(int32_t type, uint32_t id, uint32_t tag, int32_t level, int32_t major, int32_t minor,
               const std::vector<uint8_t>& payload)
    {
        I32(type);
        I32(25 + static_cast<int32_t>(payload.size()));
        U32(id);
        U32(tag);
        I32(level);
        I32(major);
        I32(minor);
        const uint8_t flag = 0;
        Raw(&flag, 1);
        I32(static_cast<int32_t>(payload.size()));
        Raw(payload.data(), payload.size());
    }
    void ClassBlock(uint32_t id, int32_t level, int32_t major, int32_t minor, const std::string& signature)
    {
        TStreamBytes p;
        p.I32(static_cast<int32_t>(signature.size()));
        p.Raw(signature.data(), signature.size());
        Block(0, id, 0, level, major, minor, p.v);
    }
    void RefBlock(uint32_t id, uint32_t tag, int32_t level, int32_t major, int32_t minor, uint32_t kind,
                  const std::vector<uint32_t>& ids)
    {
        TStreamBytes p;
        p.U32(kind);
        p.I32(major);
        p.I32(minor);
        p.I32(static_cast<int32_t>(ids.size()));
        for (uint32_t i : ids)
            p.U32(i);
        Block(2, id, tag, level, major, minor, p.v);
    }
};

class TQuietSink : public IMessageSink
{
public:
    void ShowMessage(const std::string&) override {}
};

struct TFloorFiles
{
    TspFilerHierarchy Filers;
    std::unique_ptr<TSampleSession> Session;
    std::string Dir, Flat;
    std::map<int, std::string> Nested; // by the number of floors

    TFloorFiles()
    {
        Session = std::make_unique<TSampleSession>(Filers);
        char pattern[] = "/tmp/sy-bench-locks-XXXXXX";
        Dir = mkdtemp(pattern);
        Flat = Dir + "/flat.SYM";
        WriteFlat();
    }

    const std::string& NestedFile(int floors)
    {
        auto it = Nested.find(floors);
        if (it == Nested.end())
        {
            it = Nested.emplace(floors, Dir + "/nested" + std::to_string(floors) + ".SYM").first;
            WriteNested(it->second, floors);
        }
        return it->second;
    }
    ~TFloorFiles()
    {
        std::filesystem::remove_all(Dir);
        Session.reset();
    }
    TFloorFiles(const TFloorFiles&) = delete;
    TFloorFiles& operator=(const TFloorFiles&) = delete;

    static void Save(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Every floor in the child list of the one before, the first the root.
    void WriteNested(const std::string& name, int floors)
    {
        auto probe = wCreate<TFloor>();
        TspObjectWriter* writer = Filers.FindWriterFor(probe.get());
        const int32_t level = writer ? writer->Level() : 0;
        const int32_t major = writer ? writer->Major() : 0;
        const int32_t minor = writer ? writer->Minor() : 0;
        const std::string signature = writer ? writer->Signature() : std::string("wFloor");
        TStreamBytes b;
        const auto count = static_cast<uint32_t>(floors);
        for (uint32_t id = 1; id <= count; ++id)
            b.ClassBlock(id, level, major, minor, signature);
        for (uint32_t id = 1; id < count; ++id)
            b.RefBlock(id, kwObjTag, 1, major, 0, kwChildrenKind, {id + 1});
        b.RefBlock(0, 0, -1, -1, -1, 0, {1});
        Save(name, b.v);
    }

    // A model with one site holding every floor, written by the writers.
    void WriteFlat()
    {
        auto model = wCreate<TModel>();
        auto site = wCreate<TSite>();
        site->SetIdent("GER");
        for (int i = 0; i < kFloors; ++i)
        {
            auto floor = wCreate<TFloor>();
            floor->SetIdent("E" + std::to_string(i));
            site->GetChildren().Add(floor.release());
        }
        model->GetChildren().Add(site.release());
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &Filers);
            model->WriteTree(writer);
            writer.WriteReferenced(true);
            writer.AddRoot(model.get());
            writer.Flush();
        }
        Save(Flat, out.Memory()->Bytes());
    }
};

std::unique_ptr<TFloorFiles> gFiles;

TFloorFiles& Files()
{
    if (!gFiles)
        gFiles = std::make_unique<TFloorFiles>();
    return *gFiles;
}

void Open(benchmark::State& state, bool nested, int floors)
{
    TFloorFiles& files = Files();
    const std::string& name = nested ? files.NestedFile(floors) : files.Flat;
    TQuietSink sink;
    IMessageSink* previous = SetMessageSink(&sink);
    TSYApp app(&files.Filers);
    // closing is part of it: the floors leave the lock as they are freed
    auto openAndClose = [&]() -> bool
    {
        TModel* root = nullptr;
        TDocument* document = nullptr;
        try
        {
            document = app.OpenFile(name, root);
        }
        catch (const std::exception&)
        {
            document = nullptr;
        }
        if (document)
            app.RemoveDocument(document);
        return document || nested;
    };
    // One opening first, not timed: the sizes run in turn in one process, and
    // each would otherwise pay for growing the heap beyond what the sizes
    // before it (and the files' setup) left, so that the growth from one size
    // to the next measured the process's history as well as the opening.
    if (!openAndClose())
    {
        state.SkipWithError("the flat file did not open");
        SetMessageSink(previous);
        return;
    }
    for (auto _ : state)
    {
        if (!openAndClose())
        {
            state.SkipWithError("the flat file did not open");
            break;
        }
    }
    SetMessageSink(previous);
    state.counters["floors"] = floors;
    state.SetComplexityN(floors);
}

void BM_OpenNestedFloors(benchmark::State& state)
{
    Open(state, true, static_cast<int>(state.range(0)));
}

void BM_OpenFlatFloors(benchmark::State& state)
{
    Open(state, false, kFloors);
}

BENCHMARK(BM_RegisterAndFree)
    ->RangeMultiplier(2)
    ->Range(1000, 32000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenNestedFloors)
    ->Arg(kFloors / 2)
    ->Arg(kFloors)
    ->Arg(2 * kFloors)
    ->Complexity()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OpenFlatFloors)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gFiles.reset();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
