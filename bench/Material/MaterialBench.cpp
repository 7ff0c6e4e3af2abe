// (a) Finding 2,000 materials by identifier in a material base list against
// std::unordered_map look-ups of the same keys, in one run (goal: within
// 2 x). (b) Normalising a database (engine texts of every material, then
// the references of its systems) at 1 x and 10 x size (goal: time ratio at
// most 12), once from cold caches (as after reading a file) and once right
// after building. The databases are built through the model classes.

#include "Material/matDatabase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace sy;

namespace
{
constexpr int kMaterials = 2000;
const char* const kEngineTexts[] = {"BASE",      "MAIN", "LEVL", "ISO;STD=4;GROUP=A",
                                    "LEVL=EXCL", "",     "STRP", "LNTL"};

std::string IdOf(int i)
{
    return "MZ-" + std::to_string(100000 + i * 7);
}

// n materials in 20 systems of n / 20 references each; every fifth
// reference overrides the engine text.
std::unique_ptr<TMaterialDatabase> BuildDatabase(int n)
{
    auto db = std::make_unique<TMaterialDatabase>();
    for (int i = 0; i < n; ++i)
    {
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = IdOf(i);
        m->Descript = "Planziegel " + std::to_string(i);
        m->Extents.Set(0.2 + (i % 40) * 0.0125, 0.115 + (i % 7) * 0.02, 0.249);
        m->Attribs.SetText(matcatEngine, kEngineTexts[i % 8]);
        m->Attribs.SetText(matcatReport, "KIND=Z;USAGE=Wand");
        db->Materials().List().Add(std::move(m));
    }
    const int systems = 20;
    for (int s = 0; s < systems; ++s)
    {
        auto sys = std::make_unique<TMaterialSystem>();
        sys->Name = "System " + std::to_string(s);
        for (int i = s; i < n; i += systems)
        {
            auto r = std::make_unique<TMaterialRef>();
            r->MaterialIDText = IdOf(i);
            r->Availability = 2;
            if (i % 5 == 0)
                r->Attribs.SetText(matcatEngine, "MAIN;PRIO=2");
            sys->Refs().List().Add(std::move(r));
        }
        db->Systems().List().Add(std::move(sys));
    }
    return db;
}

std::vector<std::string> Keys()
{
    std::vector<std::string> keys;
    for (int i = 0; i < kMaterials; ++i)
        keys.push_back(IdOf((i * 997) % kMaterials)); // visited out of list order
    return keys;
}

void BM_ListFind(benchmark::State& state)
{
    TMaterialList list;
    for (int i = 0; i < kMaterials; ++i)
    {
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = IdOf(i);
        list.List().Add(std::move(m));
    }
    const std::vector<std::string> keys = Keys();
    for (auto _ : state)
        for (const std::string& k : keys)
            benchmark::DoNotOptimize(list.List().Find(k));
    state.SetItemsProcessed(state.iterations() * kMaterials);
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    std::vector<std::unique_ptr<TMaterial>> owned;
    std::unordered_map<std::string, TMaterial*> map;
    for (int i = 0; i < kMaterials; ++i)
    {
        owned.push_back(std::make_unique<TMaterial>());
        owned.back()->MaterialID = IdOf(i);
        map.emplace(owned.back()->MaterialID, owned.back().get());
    }
    const std::vector<std::string> keys = Keys();
    for (auto _ : state)
        for (const std::string& k : keys)
            benchmark::DoNotOptimize(map.find(k)->second);
    state.SetItemsProcessed(state.iterations() * kMaterials);
}

// Normalising follows the read of a whole plan file, so the database is
// not in the caches then, whatever its size: each run starts cold.
void EvictCaches()
{
    static std::vector<char> sweep(256u << 20);
    for (size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = static_cast<char>(sweep[i] + 1);
    benchmark::DoNotOptimize(sweep.data());
}

void BM_Normalize(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto db = BuildDatabase(n);
        if (cold)
            EvictCaches();
        state.ResumeTiming();
        db->Normalize();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_ListFind);
BENCHMARK(BM_UnorderedMapFind);
BENCHMARK(BM_Normalize)
    ->ArgNames({"materials", "cold"})
    ->Args({kMaterials, 1})
    ->Args({10 * kMaterials, 1})
    ->Args({kMaterials, 0})
    ->Args({10 * kMaterials, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
