/*
 * Callers fetch one shared proxy through a static accessor, and each operation passes through it
 * to a sentinel that the proxy owns. Proxy and sentinel implement the same abstract interface, so
 * code written against that interface works with either. The sentinel's only state is the progress
 * display, which it makes on demand and keeps until it is released or the sentinel itself is
 * destroyed.
 */
#pragma once
// The projects dispatcher: the single point through which model objects ask
// the surrounding application for project-wide values. The proxy forwards to
// a sentinel that answers neutral values; only the project key (request 50)
// is asked in this program, and the sentinel answers it with an empty text.

#include "Utils/utlRtti.h"

#include <memory>
#include <string>

namespace sy
{

// Both operations are empty here, so a caller can report progress without any visible display
// behind it.
class TpmProgressDisplay : public TObject
{
    SY_CLASS(TpmProgressDisplay, TObject)
public:
    virtual void Operation1(int) {}
    virtual void Operation2(int) {}
};

// The request code of the project key.
constexpr int kProjectKeyRequest = 50;

// The 21 operations keep their positions; only position 3 and the progress
// display (16, 17) have callers, the others keep the sentinel's fixed answers.
class TProjectsDispatcher : public TObject
{
    SY_CLASS(TProjectsDispatcher, TObject)
public:
    virtual bool Operation1() = 0;
    virtual void Operation2() = 0;
    // The text is purely an output: the sentinel clears it, so a default the caller put there does
    // not survive the call.
    virtual void GetProjectValue(int request, std::string& text) = 0;
    virtual void Operation4() = 0;
    virtual void Operation5(int) = 0;
    virtual void Operation6(int) = 0;
    virtual bool Operation7() = 0;
    virtual bool Operation8(int) = 0;
    virtual bool Operation9(int) = 0;
    virtual void Operation10(int, int) = 0;
    virtual void Operation11(int, int) = 0;
    virtual void Operation12(int, int) = 0;
    virtual void Operation13(int, int) = 0;
    virtual void Operation14(int) = 0;
    virtual void Operation15(int, int) = 0;
    // The pointer is borrowed. The sentinel keeps ownership and ignores the argument, so different
    // values yield the same display until ReleaseProgressDisplay() invalidates it.
    virtual TpmProgressDisplay* GetProgressDisplay(int) = 0;
    virtual void ReleaseProgressDisplay() = 0;
    virtual void Operation18(int, int) = 0;
    virtual bool Operation19(int, int) = 0;
    virtual bool Operation20(int, int) = 0;
    virtual bool Operation21(int, int) = 0;
};

// Of the bool operations, 1 and 9 answer true and the others false.
class TProjectsDispatcherSentinel : public TProjectsDispatcher
{
    SY_CLASS(TProjectsDispatcherSentinel, TProjectsDispatcher)
public:
    bool Operation1() override { return true; }
    void Operation2() override {}
    void GetProjectValue(int, std::string& text) override { text.clear(); }
    void Operation4() override {}
    void Operation5(int) override {}
    void Operation6(int) override {}
    bool Operation7() override { return false; }
    bool Operation8(int) override { return false; }
    bool Operation9(int) override { return true; }
    void Operation10(int, int) override {}
    void Operation11(int, int) override {}
    void Operation12(int, int) override {}
    void Operation13(int, int) override {}
    void Operation14(int) override {}
    void Operation15(int, int) override {}
    TpmProgressDisplay* GetProgressDisplay(int) override;
    // Without a display this does nothing; after it, the next GetProgressDisplay() makes a new
    // one.
    void ReleaseProgressDisplay() override { fProgress.reset(); }
    void Operation18(int, int) override {}
    bool Operation19(int, int) override { return false; }
    bool Operation20(int, int) override { return false; }
    bool Operation21(int, int) override { return false; }

private:
    std::unique_ptr<TpmProgressDisplay> fProgress;
};

// The constructor sets fImpl and nothing here replaces it, so the forwarding methods need no null
// test.
class TProjectsDispatcherProxy : public TProjectsDispatcher
{
    SY_CLASS(TProjectsDispatcherProxy, TProjectsDispatcher)
public:
    static TProjectsDispatcherProxy& Instance();
    static void ReleaseInstance();
    // Public because std::make_unique in Instance() has to call it. A proxy constructed directly
    // gets its own sentinel and is not the one Instance() returns.
    TProjectsDispatcherProxy();

    bool Operation1() override { return fImpl->Operation1(); }
    void Operation2() override { fImpl->Operation2(); }
    void GetProjectValue(int request, std::string& text) override { fImpl->GetProjectValue(request, text); }
    void Operation4() override { fImpl->Operation4(); }
    void Operation5(int a) override { fImpl->Operation5(a); }
    void Operation6(int a) override { fImpl->Operation6(a); }
    bool Operation7() override { return fImpl->Operation7(); }
    bool Operation8(int a) override { return fImpl->Operation8(a); }
    bool Operation9(int a) override { return fImpl->Operation9(a); }
    void Operation10(int a, int b) override { fImpl->Operation10(a, b); }
    void Operation11(int a, int b) override { fImpl->Operation11(a, b); }
    void Operation12(int a, int b) override { fImpl->Operation12(a, b); }
    void Operation13(int a, int b) override { fImpl->Operation13(a, b); }
    void Operation14(int a) override { fImpl->Operation14(a); }
    void Operation15(int a, int b) override { fImpl->Operation15(a, b); }
    TpmProgressDisplay* GetProgressDisplay(int a) override { return fImpl->GetProgressDisplay(a); }
    void ReleaseProgressDisplay() override { fImpl->ReleaseProgressDisplay(); }
    void Operation18(int a, int b) override { fImpl->Operation18(a, b); }
    bool Operation19(int a, int b) override { return fImpl->Operation19(a, b); }
    bool Operation20(int a, int b) override { return fImpl->Operation20(a, b); }
    bool Operation21(int a, int b) override { return fImpl->Operation21(a, b); }

private:
    // Held as the concrete sentinel, not as the interface, so forwarding to another implementation
    // means changing this type as well.
    std::unique_ptr<TProjectsDispatcherSentinel> fImpl;
};

} // namespace sy
