#pragma once
// A clock of the process's CPU time for benchmarks: other programs on the
// machine do not count, the painting threads Qt may start do.

#include <chrono>
#include <time.h>

struct TCpuClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<TCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return time_point(duration(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
    }
};
