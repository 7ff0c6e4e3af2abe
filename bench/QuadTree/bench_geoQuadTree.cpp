// Range searches over many small boxes: the quad tree against a brute-force
// scan of the same boxes. Entries are boxes of up to 2 x 2 scattered over a
// square whose side grows with the count, so the density (and so the number
// of hits per query) stays the same for every size.
//
//   Tree       the thin layer (2000 entries per leaf, depth 4)
//   TreeDeep   the core with the same thresholds and depth 12
//   ClearAll   the thin layer with every entry unmarked before each search,
//              the cost that the generation counter of the marks avoids
//   LeafChurn  one crowded leaf's list (the size of a leaf at the depth limit
//              with 1,000,000 entries): remove an entry, add it back, search;
//              the search rebuilds the leaf's index. With plain = 1 the
//              query is a descendant without a filter box (the plain walk).
//   Brute      a scan over a vector of the boxes
//   Churn      the thin layer: remove an entry, add it back and search a
//              window at its place, so that the leaf searched has changed
//              (a removal costs a walk over every leaf and the flat list)

#include "Geometry2D/geoQuadTrees2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace sy;

namespace
{

class TOwner : public TObject
{
    SY_CLASS(TOwner, TObject)
};

class TBoxEntry : public TgeoQuadEntry
{
    SY_CLASS(TBoxEntry, TgeoQuadEntry)
public:
    TBoxEntry(TObject* owner, const TgeoBoundingBox2D& box) : TgeoQuadEntry(owner) { Box.AssignBox(box); }
};

struct TData
{
    double Side = 0;
    std::vector<TgeoBoundingBox2D> Boxes;
    std::vector<TOwner> Owners;
};

TData& DataFor(int n)
{
    static std::map<int, std::unique_ptr<TData>> cache;
    auto& slot = cache[n];
    if (!slot)
    {
        slot = std::make_unique<TData>();
        slot->Side = std::sqrt(static_cast<double>(n)) * 10; // one box per 100 square units
        slot->Owners.resize(static_cast<size_t>(n));
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> pos(0, slot->Side), size(0, 2);
        slot->Boxes.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
        {
            const double x = pos(rng), y = pos(rng);
            slot->Boxes.emplace_back(x, y, x + size(rng), y + size(rng));
        }
    }
    return *slot;
}

// Query windows of 30 x 30: about 9 hits each.
std::vector<TgeoBoundingBox2D> Windows(const TData& data)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, data.Side - 30);
    std::vector<TgeoBoundingBox2D> windows;
    for (int i = 0; i < 1024; ++i)
    {
        const double x = pos(rng), y = pos(rng);
        windows.emplace_back(x, y, x + 30, y + 30);
    }
    return windows;
}

void Fill(TgeoQuadTree2D& tree, TData& data)
{
    tree.BeginUpdate(true);
    for (size_t i = 0; i < data.Boxes.size(); ++i)
        tree.Add(new TBoxEntry(&data.Owners[i], data.Boxes[i]));
    tree.EndUpdate();
}

void RunTree(benchmark::State& state, int maxDepth, bool clearAll)
{
    TData& data = DataFor(static_cast<int>(state.range(0)));
    TgeoQuadTree2D tree(2000, 2000, maxDepth);
    Fill(tree, data);
    const auto windows = Windows(data);
    size_t w = 0, hits = 0, searches = 0;
    for (auto _ : state)
    {
        TgeoQuadQuery query;
        query.GetBox().AssignBox(windows[w++ % windows.size()]);
        if (clearAll)
            tree.GetEntries().ClearMarks();
        tree.Search(query);
        hits += static_cast<size_t>(query.Results.Count());
        ++searches;
        benchmark::DoNotOptimize(query.Results.Count());
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(searches);
}

void BM_Tree(benchmark::State& state)
{
    RunTree(state, 4, false);
}

void BM_TreeDeep(benchmark::State& state)
{
    RunTree(state, 12, false);
}

void BM_ClearAll(benchmark::State& state)
{
    RunTree(state, 4, true);
}

void BM_Churn(benchmark::State& state)
{
    TData& data = DataFor(static_cast<int>(state.range(0)));
    TgeoQuadTree2D tree(2000, 2000, 4);
    Fill(tree, data);
    std::mt19937 rng(3);
    std::uniform_int_distribution<size_t> pick(0, data.Boxes.size() - 1);
    size_t hits = 0, searches = 0;
    for (auto _ : state)
    {
        const size_t i = pick(rng);
        const TgeoBoundingBox2D& box = data.Boxes[i];
        tree.Remove(&data.Owners[i]);
        tree.Add(new TBoxEntry(&data.Owners[i], box));
        TgeoQuadQuery query;
        query.GetBox().SetCoords(box.MinX - 15, box.MinY - 15, box.MinX + 15, box.MinY + 15);
        tree.Search(query);
        hits += static_cast<size_t>(query.Results.Count());
        ++searches;
        benchmark::DoNotOptimize(query.Results.Count());
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(searches);
}

class TPlainQuery : public TgeoQuadQuery
{
    SY_CLASS(TPlainQuery, TgeoQuadQuery)
};

void BM_LeafChurn(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool plain = state.range(1) != 0;
    TData& data = DataFor(n);
    TgeoQuadList2D list;
    for (size_t i = 0; i < data.Boxes.size(); ++i)
        list.Add(new TBoxEntry(&data.Owners[i], data.Boxes[i]));
    std::mt19937 rng(3);
    std::uniform_int_distribution<size_t> pick(0, data.Boxes.size() - 1);
    size_t hits = 0, searches = 0;
    for (auto _ : state)
    {
        const size_t i = pick(rng);
        const TgeoBoundingBox2D& box = data.Boxes[i];
        list.Remove(&data.Owners[i]);
        list.Add(new TBoxEntry(&data.Owners[i], box));
        std::unique_ptr<TgeoQuadQuery> query =
            plain ? std::make_unique<TPlainQuery>() : std::make_unique<TgeoQuadQuery>();
        query->GetBox().SetCoords(box.MinX - 15, box.MinY - 15, box.MinX + 15, box.MinY + 15);
        TgeoQuadEntry2D::ClearAllMarks();
        list.VisitUnmarked(*query, 2000);
        hits += static_cast<size_t>(query->Results.Count());
        ++searches;
        benchmark::DoNotOptimize(query->Results.Count());
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(searches);
}

void BM_Brute(benchmark::State& state)
{
    const TData& data = DataFor(static_cast<int>(state.range(0)));
    const auto windows = Windows(data);
    size_t w = 0, hits = 0, searches = 0;
    for (auto _ : state)
    {
        const TgeoBoundingBox2D& window = windows[w++ % windows.size()];
        std::vector<const TgeoBoundingBox2D*> found;
        for (const TgeoBoundingBox2D& box : data.Boxes)
            if (box.Overlaps(window, 1e-6))
                found.push_back(&box);
        hits += found.size();
        ++searches;
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(searches);
}

} // namespace

BENCHMARK(BM_Tree)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeDeep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearAll)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Churn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LeafChurn)->Args({16000, 0})->Args({16000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Brute)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
