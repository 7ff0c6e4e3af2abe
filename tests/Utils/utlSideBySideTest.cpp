/*
 * Checks RunSideBySide, which runs its first half on the calling thread and hands the second to a
 * helper, returning once both have finished. The tests cover the threads used, the passing on of
 * exceptions, and calls made while the helper is busy. Results are collected in captured locals,
 * which is possible because no half outlives its call.
 */
#include "Utils/utlSideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace sy;

TEST(utlSideBySide, RunsBothHalvesTheSecondOnTheHelper)
{
    std::thread::id first, second;
    // Each half fills a vector of its own, so no lock is needed, and both may be read after the
    // call returns.
    std::vector<int> a, b;
    RunSideBySide(
        [&]
        {
            first = std::this_thread::get_id();
            for (int i = 0; i < 1000; ++i)
                a.push_back(i);
        },
        [&]
        {
            second = std::this_thread::get_id();
            for (int i = 0; i < 1000; ++i)
                b.push_back(2 * i);
        });
    EXPECT_EQ(first, std::this_thread::get_id());
    EXPECT_NE(second, std::this_thread::get_id());
    ASSERT_EQ(a.size(), 1000u);
    ASSERT_EQ(b.size(), 1000u);
    EXPECT_EQ(b[999], 1998);
}

TEST(utlSideBySide, ExceptionsArePassedOnAfterBothFinished)
{
    struct Case
    {
        bool ThrowFirst, ThrowSecond;
        const char* Expected; // message of the exception passed on, or null
    };
    // When both halves throw, the first half's exception is the one passed on.
    for (Case c : {Case{false, false, nullptr}, Case{true, false, "first"}, Case{false, true, "second"},
                   Case{true, true, "first"}})
    {
        std::atomic<bool> firstDone{false}, secondDone{false};
        const char* caught = nullptr;
        try
        {
            RunSideBySide(
                [&]
                {
                    firstDone = true;
                    if (c.ThrowFirst)
                        throw std::runtime_error("first");
                },
                [&]
                {
                    // Slow enough that a caller not waiting for it would notice.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    secondDone = true;
                    if (c.ThrowSecond)
                        throw std::runtime_error("second");
                });
        }
        catch (const std::runtime_error& e)
        {
            // Stores a literal rather than e.what(), whose text may be gone once the handler is
            // left.
            caught = e.what() == std::string("first") ? "first" : "second";
        }
        EXPECT_TRUE(firstDone);
        EXPECT_TRUE(secondDone);
        if (c.Expected)
        {
            ASSERT_NE(caught, nullptr);
            EXPECT_STREQ(caught, c.Expected);
        }
        else
            EXPECT_EQ(caught, nullptr);
    }
}

TEST(utlSideBySide, NestedAndConcurrentCallersRunTheirHalvesThemselves)
{
    // A half that asks again, from either thread, finds the helper busy.
    std::atomic<int> inner{0};
    // Two outer halves with two inner halves each make four increments. If an inner call waited
    // for the busy helper instead of running its halves itself, the outer call could never finish.
    RunSideBySide([&] { RunSideBySide([&] { ++inner; }, [&] { ++inner; }); },
                  [&] { RunSideBySide([&] { ++inner; }, [&] { ++inner; }); });
    EXPECT_EQ(inner.load(), 4);

    // Several threads at once: each call still runs both of its halves.
    std::atomic<long> sum{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back(
            [&sum]
            {
                for (int i = 0; i < 200; ++i)
                    RunSideBySide([&sum] { sum += 1; }, [&sum] { sum += 1000; });
            });
    for (auto& t : callers)
        t.join();
    // Each call adds 1 + 1000, so the total of 800800 would reveal a half that was lost or run
    // twice.
    EXPECT_EQ(sum.load(), 4 * 200 * 1001);
}
