// The clipboard on the scaled sample's wall with 10,000 bricks: a
// self-contained copy of the selected wall into a group (StoreObjects:
// copies, both reference passes, the check of every copy) against the plain
// copy of the same objects (goal: at most 3 x). The ratio is printed after
// the runs. And the pasted bricks of a wall group unpaired where their
// partner was not copied, at 1,000 and 10,000 bricks (linear in bricks).

#include "Clipboard/Store/clpGroups.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmPairs.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Root/wModel.h"
#include "Samples/smpSamples.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

using namespace sy;

namespace
{

constexpr int kBricks = 10000;

struct TScene
{
    TspFilerHierarchy Filers;
    std::unique_ptr<TSampleSession> Session;
    std::unique_ptr<TModel> Model;
    TWall* Wall = nullptr;

    TScene()
    {
        Session = std::make_unique<TSampleSession>(Filers);
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = 1;
        options.BricksPerWall = kBricks;
        Model = BuildSampleModel(options);
        auto* site = dynamic_cast<TSite*>(Model->GetChildren().GetItem(0));
        auto* floor = dynamic_cast<TFloor*>(site->GetChildren().GetItem(0));
        for (TwObject* child : floor->GetChildren().Items())
            if ((Wall = dynamic_cast<TWall*>(child)) != nullptr)
                break;
        Wall->Select();
    }
    ~TScene()
    {
        Model.reset();
        Session.reset();
        // the singletons the model made are released in order, before their
        // slots go as statics
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};

// Destroyed at exit before the singletons its start list made.
TScene& Scene()
{
    static TScene scene;
    return scene;
}

std::map<std::string, double> gTimes;
std::map<std::string, double> gCpuTimes;

// This thread's processor time: on a loaded machine the wall time of one
// run says little.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Store(benchmark::State& state, bool selfContained)
{
    TScene& s = Scene();
    TwReferenceList picked;
    picked.Add(s.Wall);
    double total = 0;
    double cpu = 0;
    int copies = 0;
    for (auto _ : state)
    {
        auto group = TclpGroup::Create<TclpFloorGroup>();
        group->Filers = &s.Filers;
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuSeconds();
        group->StoreObjects(picked, selfContained);
        cpu += CpuSeconds() - c0;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        copies = group->Objects.Count() > 0 && group->Objects.Items(0)->GetModelObject()
                     ? group->Objects.Items(0)->GetModelObject()->GetChildCount()
                     : 0;
        state.PauseTiming();
        group.reset();
        state.ResumeTiming();
    }
    if (state.iterations() > 0)
    {
        gTimes[selfContained ? "self" : "plain"] = total / static_cast<double>(state.iterations());
        gCpuTimes[selfContained ? "self" : "plain"] = cpu / static_cast<double>(state.iterations());
    }
    state.counters["parts"] = copies;
}

void BM_StoreSelfContained(benchmark::State& state)
{
    Store(state, true);
}

void BM_StorePlainCopy(benchmark::State& state)
{
    Store(state, false);
}

BENCHMARK(BM_StoreSelfContained)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorePlainCopy)->Unit(benchmark::kMillisecond);

// A wall group of pasted bricks, most paired two by two, one in four
// without its partner; each run pairs the singles again outside the timing.
void BM_UnpairSingles(benchmark::State& state)
{
    Scene();
    const int bricks = static_cast<int>(state.range(0));
    auto group = TclpGroup::Create<TclpWallGroup>();
    std::vector<std::pair<TSegmentPair*, uint32_t>> singles;
    for (int i = 0; i < bricks; ++i)
    {
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TsgmBrick::CreateRole(segment.get()));
        auto pair = std::make_unique<TSegmentPair>();
        // of every eight: three pairs, then two bricks of their own number
        const bool single = i % 8 >= 6;
        const uint32_t id = single ? uint32_t(bricks + i + 1) : uint32_t(i / 2 + 1);
        pair->PairId = id;
        if (single)
            singles.emplace_back(pair.get(), id);
        static_cast<TsgmBrick*>(segment->GetRole())->SetPair(std::move(pair));
        group->Objects.Add(std::make_unique<TclpObject>(segment.release()));
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        for (auto& [pair, number] : singles)
            pair->PairId = number;
        state.ResumeTiming();
        group->UnpairSingles();
    }
    int unpaired = 0;
    for (auto& [pair, number] : singles)
        unpaired += pair->PairId == 0;
    state.counters["unpaired"] = unpaired;
    state.SetItemsProcessed(state.iterations() * bricks);
    state.SetComplexityN(bricks);
}
BENCHMARK(BM_UnpairSingles)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const auto ratio = [](std::map<std::string, double>& times)
    {
        return times.count("self") && times.count("plain") && times["plain"] > 0
                   ? times["self"] / times["plain"]
                   : -1.0;
    };
    std::printf(
        "self-contained copy / plain copy of a wall with %d bricks: %.2f x real time, %.2f x processor "
        "time (goal at most 3)\n",
        kBricks, ratio(gTimes), ratio(gCpuTimes));
    benchmark::Shutdown();
    return 0;
}
