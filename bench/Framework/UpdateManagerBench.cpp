// The update manager's filing of who observes what, at the sizes an open
// building brings:
//   (a) many observers of one subject (a wall observed by each of its
//       bricks): subscribing 100 and 10,000 observers to one subject and
//       freeing them again, per observer;
//   (b) one observer of many subjects (the document observes every object
//       of its model): subscribing it to 10,000 and to 1,000,000 subjects
//       and freeing them again, per subject, with as many objects freed that
//       nobody observed.
// Goals: both about linear, per item at the larger size at most 1.5 x the
// smaller. The ratios are printed at the end.

#include "Framework/UpdateManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{

class TBenchSubject : public TObject
{
    SY_CLASS(TBenchSubject, TObject)
public:
    TBenchSubject() = default;
    TBenchSubject(const TBenchSubject&) = delete;
    ~TBenchSubject() override
    {
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
};

class TBenchObserver : public UpdateManager::TObserver
{
    SY_CLASS(TBenchObserver, UpdateManager::TObserver)
};

// seconds per item of the best run, by benchmark and size
std::map<std::string, std::map<long, double>> gPerItem;

void NotePerItem(const char* name, long items, double seconds)
{
    double& best = gPerItem[name][items];
    const double perItem = seconds / static_cast<double>(items);
    if (best == 0 || perItem < best)
        best = perItem;
}

double SecondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ObserversOfOneSubject(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    TUpdateManager& um = *TUpdateManager::Instance();
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        {
            TBenchSubject subject;
            std::vector<std::unique_ptr<TBenchObserver>> observers;
            observers.reserve(n);
            for (std::size_t i = 0; i < n; ++i)
            {
                observers.push_back(std::make_unique<TBenchObserver>());
                um.Subscribe(&subject, observers.back().get(), false);
            }
            // the bricks leave their wall before it goes
            for (auto& o : observers)
                um.Unsubscribe(&subject, o.get());
        }
        NotePerItem("ObserversOfOneSubject", state.range(0), SecondsSince(t0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SubjectsOfOneObserver(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    TUpdateManager& um = *TUpdateManager::Instance();
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        {
            TBenchObserver document;
            std::vector<std::unique_ptr<TBenchSubject>> subjects;
            subjects.reserve(n * 2);
            for (std::size_t i = 0; i < n; ++i)
            {
                subjects.push_back(std::make_unique<TBenchSubject>());
                um.Subscribe(subjects.back().get(), &document, false);
                // an object nobody observes, freed at close all the same
                subjects.push_back(std::make_unique<TBenchSubject>());
            }
            subjects.clear();
        }
        NotePerItem("SubjectsOfOneObserver", state.range(0), SecondsSince(t0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ObserversOfOneSubject)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubjectsOfOneObserver)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

double Ratio(const char* name, long large, long small)
{
    const auto& sizes = gPerItem[name];
    const auto l = sizes.find(large), s = sizes.find(small);
    return l == sizes.end() || s == sizes.end() || s->second == 0 ? 0 : l->second / s->second;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("per observer, 10,000 / 100 observers of one subject: %.2f\n",
                Ratio("ObserversOfOneSubject", 10000, 100));
    std::printf("per subject, 1,000,000 / 10,000 subjects of one observer: %.2f\n",
                Ratio("SubjectsOfOneObserver", 1000000, 10000));
    TUpdateManager::DestroySingleton();
    return 0;
}
