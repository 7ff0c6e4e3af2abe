#pragma once
// SY_BENCH_ITERATIONS=n runs each benchmark given this exactly n times. Two
// runs under callgrind (n and m iterations) then give the instructions of
// one iteration without what the benchmark prepares before its loop.

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace sy::bench
{

inline void IterationsFromEnvironment(benchmark::internal::Benchmark* b)
{
    if (const char* n = std::getenv("SY_BENCH_ITERATIONS"))
        if (const long count = std::strtol(n, nullptr, 10); count > 0)
            b->Iterations(count);
}

} // namespace sy::bench
