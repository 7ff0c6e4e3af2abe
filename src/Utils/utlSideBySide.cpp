#include "Utils/utlSideBySide.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace sy
{

namespace
{

// Runs Job and hands back what it threw, if anything.
std::exception_ptr Capture(const std::function<void()>& Job)
{
    try
    {
        Job();
    }
    catch (...)
    {
        return std::current_exception();
    }
    return nullptr;
}

class THelperThread
{
public:
    // Hands Job to the helper; false when the helper is busy or unavailable.
    bool TryStart(const std::function<void()>& Job)
    {
        if (fBusy.exchange(true))
            return false;
        if (!fStarted && !Launch())
        {
            fBusy = false;
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fJob = &Job;
            fDone = false;
            fError = nullptr;
        }
        fWake.notify_one();
        return true;
    }

    // Waits for the job handed over by TryStart; returns its exception.
    std::exception_ptr Finish()
    {
        std::exception_ptr error;
        {
            std::unique_lock<std::mutex> lock(fMutex);
            fWake.wait(lock, [this] { return fDone; });
            error = fError;
            fError = nullptr;
        }
        fBusy = false;
        return error;
    }

private:
    bool Launch()
    {
        try
        {
            // The helper lives as long as the process: callers may still run
            // Boolean operations while static objects are being destroyed.
            std::thread(&THelperThread::Loop, this).detach();
        }
        catch (const std::system_error&)
        {
            return false;
        }
        fStarted = true;
        return true;
    }

    void Loop()
    {
        std::unique_lock<std::mutex> lock(fMutex);
        for (;;)
        {
            fWake.wait(lock, [this] { return fJob != nullptr; });
            const std::function<void()>* job = fJob;
            lock.unlock();
            std::exception_ptr error = Capture(*job);
            lock.lock();
            fJob = nullptr;
            fError = error;
            fDone = true;
            fWake.notify_all();
        }
    }

    // Set while a caller's job is with the helper (also when that caller or
    // the job itself asks again: they run their halves themselves).
    std::atomic<bool> fBusy{false};
    std::mutex fMutex;
    std::condition_variable fWake;
    const std::function<void()>* fJob = nullptr;
    bool fDone = false, fStarted = false;
    std::exception_ptr fError;
};

THelperThread& Helper()
{
    // Never destroyed, like the thread it serves.
    static THelperThread* helper = new THelperThread;
    return *helper;
}

} // namespace

void RunSideBySide(const std::function<void()>& First, const std::function<void()>& Second)
{
    THelperThread& helper = Helper();
    bool helped = helper.TryStart(Second);
    std::exception_ptr error = Capture(First);
    std::exception_ptr second = helped ? helper.Finish() : Capture(Second);
    if (!error)
        error = second;
    if (error)
        std::rethrow_exception(error);
}

} // namespace sy
