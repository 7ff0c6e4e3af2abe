/*
 * Checks a timer that fires only on request, and the replaceable factory behind CreateUiTimer,
 * which is shared state and has to be restored after use.
 */
#include "Utils/utlUiTimer.h"

#include <gtest/gtest.h>

using namespace sy;

TEST(utlUiTimer, ManualTimerFiresOnlyWhileActive)
{
    TManualTimer timer;
    int runs = 0;
    timer.SetHandler([&] { ++runs; });
    EXPECT_FALSE(timer.Fire()) << "a stopped timer does not fire";
    timer.Start(750);
    EXPECT_TRUE(timer.IsActive());
    EXPECT_EQ(timer.Interval(), 750);
    EXPECT_TRUE(timer.Fire());
    EXPECT_TRUE(timer.Fire()) << "it repeats until stopped";
    EXPECT_EQ(runs, 2);
    timer.Stop();
    EXPECT_FALSE(timer.Fire());
    EXPECT_EQ(runs, 2);
    // a handler that stops its own timer (a one-shot delay) runs once
    timer.SetHandler([&] {
        ++runs;
        timer.Stop();
    });
    timer.Start(10);
    EXPECT_TRUE(timer.Fire());
    EXPECT_FALSE(timer.Fire());
    EXPECT_EQ(runs, 3);
    // Counts the starts with 750 and 10; stopping or firing doesn't change it.
    EXPECT_EQ(timer.StartCount(), 2);
}

TEST(utlUiTimer, FactoryMakesTheInstalledKindAndFallsBackToManual)
{
    EXPECT_NE(dynamic_cast<TManualTimer*>(CreateUiTimer().get()), nullptr);
    int made = 0;
    TUiTimerFactory previous = SetUiTimerFactory([&] {
        ++made;
        // The first call yields a timer and the second null, which forces the fallback.
        return made == 1 ? std::make_unique<TManualTimer>() : nullptr;
    });
    EXPECT_TRUE(CreateUiTimer());
    EXPECT_TRUE(CreateUiTimer()) << "a factory that gives nothing still gives a timer";
    EXPECT_EQ(made, 2);
    // The installed lambda refers to the local counter, so it must be removed before the test
    // returns.
    SetUiTimerFactory(std::move(previous));
    CreateUiTimer();
    EXPECT_EQ(made, 2);
}
