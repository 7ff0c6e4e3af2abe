#pragma once
// Long work on the UI thread (a large floor's view being built) lets the
// windows paint while it runs. The work opens a TutlLongWork for its span and
// calls TutlLongWork::Step() between two of its pieces; the program installs
// a pacer that, every so often, paints the windows and shows that the program
// is busy, and delivers no user input until the work is over, so that no
// click reaches a half-built view. Without a pacer (tests, tools) a step costs
// a test of a counter.

namespace sy
{

class IutlWorkPacer
{
public:
    // The outermost span of a work begins and ends; steps come in between.
    virtual void BeginWork() = 0;
    virtual void Step() = 0;
    virtual void EndWork() noexcept = 0;

protected:
    ~IutlWorkPacer() = default;
};

// Installs the pacer (nullptr: none) and answers the previous one. A work
// that runs keeps the pacer it began with.
IutlWorkPacer* SetWorkPacer(IutlWorkPacer* pacer) noexcept;
IutlWorkPacer* WorkPacer() noexcept;

// The span of one long work; spans opened inside it belong to it.
class TutlLongWork
{
public:
    TutlLongWork();
    // A span of a work that shows a progress of its own (a file's read with
    // its bars): the windows paint at its steps, and no busy window of the
    // pacer's comes up over that progress while the span runs.
    struct TOwnProgress
    {
    };
    explicit TutlLongWork(TOwnProgress);
    ~TutlLongWork();
    TutlLongWork(const TutlLongWork&) = delete;
    TutlLongWork& operator=(const TutlLongWork&) = delete;

    // Between two pieces of a work; nothing outside one.
    static void Step();
    static bool Running() noexcept;
    // whether a span that shows its own progress is open and its progress
    // still on the screen
    static bool ShowsOwnProgress() noexcept;
    // The own progress has left the screen while its span runs on (a read
    // that hides its bars and then settles what it read): the busy window
    // stands in for it until the span ends.
    static void OwnProgressHidden() noexcept;

private:
    bool fOwnProgress = false;
};

} // namespace sy
