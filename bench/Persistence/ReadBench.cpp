// Reading a generated plan stream of 1,000,000 objects (one class, one data
// and one reference block each, inside the "ZL" container): (a) inflation
// alone, (b) inflation plus the three passes with readers that read every
// field. Both report MB/s of block stream (bytes_per_second).

#include "../Support/benchBareStream.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace sy;

namespace
{
using bench::BareHierarchy;
using bench::BareSample;
using bench::kBareObjects;
using bench::TBareSample;

void BM_Inflate(benchmark::State& state)
{
    const TBareSample& s = BareSample();
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes = TCompress_ZLIB::Decode(s.Container.data(), s.Container.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s.Stream.size()));
    state.counters["objects"] = kBareObjects;
}

void BM_InflateAndRead(benchmark::State& state)
{
    const TBareSample& s = BareSample();
    for (auto _ : state)
    {
        std::vector<uint8_t> bytes = TCompress_ZLIB::Decode(s.Container.data(), s.Container.size());
        TspReader reader(std::make_unique<TspMemoryStream>(std::move(bytes)), "bench", &BareHierarchy());
        reader.Read(false);
        std::vector<TObject*> roots = reader.GetRootObjects();
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        for (TObject* o : reader.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s.Stream.size()));
    state.counters["objects"] = kBareObjects;
}
// The three passes alone, on the inflated stream (what (b) adds to (a)).
void BM_ReadOnly(benchmark::State& state)
{
    const TBareSample& s = BareSample();
    const std::vector<uint8_t> inflated = TCompress_ZLIB::Decode(s.Container.data(), s.Container.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        auto stream = std::make_unique<TspMemoryStream>(inflated);
        state.ResumeTiming();
        TspReader reader(std::move(stream), "bench", &BareHierarchy());
        reader.Read(false);
        std::vector<TObject*> roots = reader.GetRootObjects();
        benchmark::DoNotOptimize(roots.data());
        state.PauseTiming();
        for (TObject* o : reader.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(s.Stream.size()));
}
} // namespace

BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InflateAndRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
