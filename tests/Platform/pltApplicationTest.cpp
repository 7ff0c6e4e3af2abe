#include "Platform/pltApplication.h"

#include "pltTestApp.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace sy::test
{
namespace
{

std::atomic<bool> gSlowEndDone{false};

// Ends after the toolkit has counted its thread as ended: a thread-local
// object is destroyed when the thread leaves, after the pool's own end.
struct TSlowThreadEnd
{
    bool Touched = false;
    ~TSlowThreadEnd()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        gSlowEndDone = true;
    }
};

// A pool whose thread is slow to go: the pool's wait is over long before the
// thread is, and the program's end waits for the thread itself.
TEST(PoolThreadsTest, TheEndWaitsForAPooledThreadThatIsSlowToGo)
{
    (void)TestApp();
    // the shared pool's idle threads go too, so that only this one is awaited
    QThreadPool::globalInstance()->waitForDone();
    gSlowEndDone = false;
    {
        QThreadPool pool;
        pool.start(
            []
            {
                thread_local TSlowThreadEnd slow;
                slow.Touched = true;
            });
        ASSERT_TRUE(pool.waitForDone(10000));
    }
    EXPECT_TRUE(AwaitToolkitPoolThreads());
    EXPECT_TRUE(gSlowEndDone);
    // nothing left: the next wait is over at once
    EXPECT_TRUE(AwaitToolkitPoolThreads());
}

} // namespace
} // namespace sy::test
