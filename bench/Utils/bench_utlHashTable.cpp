// Look-ups in the pointer hash table (update manager, object registry) and
// in the boxed-key table, with keys as the callers produce them: addresses of
// heap objects and 32-bit object handles.

#include "Utils/utlBoxed.h"
#include "Utils/utlClasses.h"
#include "Utils/utlHashTable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{
class TItem : public TObject
{
    SY_CLASS(TItem, TObject)

public:
    double Payload[10] = {}; // about the size of a small model object
};

// Heap objects keyed by their address.
void BM_HashTable_FindByAddress(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<std::unique_ptr<TItem>> items;
    for (size_t i = 0; i < n; ++i)
        items.push_back(std::make_unique<TItem>());
    auto table = TutlHashTable::CreateForPointers();
    for (auto& item : items)
        table->Add(reinterpret_cast<uintptr_t>(item.get()), item.get());
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table->Find(reinterpret_cast<uintptr_t>(items[i].get())));
        if (++i == n)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashTable_FindByAddress)->Arg(1000)->Arg(100000)->Arg(1000000);

// Consecutive handles from a counter, as the object registry hands them out.
void BM_HashTable_FindByHandle(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    TItem item;
    TutlHashTable table(&HashPointerKey, 16384);
    for (uint32_t h = 1; h <= n; ++h)
        table.Add(h, &item);
    uint32_t h = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.Find(h));
        if (++h > n)
            h = 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashTable_FindByHandle)->Arg(1000)->Arg(100000)->Arg(1000000);

void BM_HashTable_AddRemove(benchmark::State& state)
{
    TItem item;
    TutlHashTable table(&HashPointer, 16384);
    uintptr_t key = 0;
    for (auto _ : state)
    {
        table.Add(key, &item);
        benchmark::DoNotOptimize(table.Remove(key));
        key += 96;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashTable_AddRemove);

// Name look-ups in a table of 2048 buckets (function and variable tables).
void BM_Table_FindString(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    TItem item;
    TutlTable table(false, nullptr, 2048);
    std::vector<std::unique_ptr<TBoxedString>> keys;
    for (int i = 0; i < n; ++i)
    {
        std::string name = "Variable" + std::to_string(i);
        table.Add(BoxString(name), &item);
        keys.push_back(BoxString(name));
    }
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.Find(*keys[static_cast<size_t>(i)]));
        if (++i == n)
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Table_FindString)->Arg(100)->Arg(10000);
} // namespace

BENCHMARK_MAIN();
