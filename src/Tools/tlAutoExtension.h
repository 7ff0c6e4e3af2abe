#pragma once
// Automatic help lines: while a snap tool waits for a point and the cursor
// rests near a line or a point of the view, temporary straight lines appear
// after a short delay ("DelayTime" of "Tools.Constraints"): the line under
// the cursor extended without ends, the vertical and the horizontal line
// through a point, and optionally the perpendicular feet of points on the
// help lines already drawn. They snap like any line of the drawing and stay
// until the extension is reset.

#include "Utils/utlRtti.h"
#include "v2d/v2dQueries.h"

#include <memory>
#include <vector>

namespace sy
{

class IUiTimer;
class Tv2dObject;
class Tv2dViewManager;
class TtlAutoExtension;

// The help-line pick: it never takes what the extension drew itself, nor
// the display objects of an owner its snap tool leaves out.
class TtlAutoExtensionQuery : public Tv2dSingleQuery
{
    SY_CLASS(TtlAutoExtensionQuery, Tv2dSingleQuery)
public:
    using Tv2dSingleQuery::Tv2dSingleQuery;
    const TObject* Extension = nullptr;
    bool Accepts(Tv2dObject& object) override;
};

// The delay of the help lines: the pending objects go into the view when
// the UI timer fires (no thread is involved).
class TtlDrawThread
{
public:
    TtlDrawThread(TtlAutoExtension& extension, Tv2dViewManager* viewManager);
    ~TtlDrawThread();
    TtlDrawThread(const TtlDrawThread&) = delete;
    TtlDrawThread& operator=(const TtlDrawThread&) = delete;

    // The first start (re)starts the countdown with "DelayTime"; nested
    // starts are counted.
    void Start();
    // Undoes one start; the last stop disables the timer and drops what
    // waits, the look-up included.
    void Stop();
    void Schedule(std::unique_ptr<Tv2dObject> object) { fPending.push_back(std::move(object)); }
    void ClearPending() { fPending.clear(); }
    int PendingCount() const noexcept { return static_cast<int>(fPending.size()); }
    int StartCount() const noexcept { return fStartCount; }
    IUiTimer& Timer() noexcept { return *fTimer; }
    void Detach() noexcept { fViewManager = nullptr; }

private:
    void Draw();
    TtlAutoExtension& fExtension;
    Tv2dViewManager* fViewManager;
    std::unique_ptr<IUiTimer> fTimer;
    std::vector<std::unique_ptr<Tv2dObject>> fPending;
    int fStartCount = 0;
};

class TtlAutoExtension : public TObject
{
    SY_CLASS(TtlAutoExtension, TObject)
public:
    explicit TtlAutoExtension(Tv2dViewManager* viewManager);
    ~TtlAutoExtension() override;
    TtlAutoExtension(const TtlAutoExtension&) = delete;
    TtlAutoExtension& operator=(const TtlAutoExtension&) = delete;

    // The cursor at a pixel: moves of at most one pixel each way are
    // ignored; otherwise what waits is dropped and the delay starts anew.
    // What to extend is looked up when the delay is over, at the last
    // pixel: a moving hand costs no query.
    void MouseMove(int x, int y);
    // Removes every help line and what waits; the timer starts anew.
    void Reset();
    void Stop();
    // The snap tool's own filter: its excluded owner is left out here too.
    void ExcludeOwner(const TObject* owner);
    // The view is going: nothing is removed from it any more.
    void Detach() noexcept;

    // Whether a look-up waits for the delay; how many ran.
    bool LookUpPending() const noexcept { return fLookUpPending; }
    int LookUpCount() const noexcept { return fLookUps; }
    int CandidateCount() const noexcept { return static_cast<int>(fCandidates.size()); }
    int FootCount() const noexcept { return static_cast<int>(fFeet.size()); }
    int DrawnCount() const noexcept { return static_cast<int>(fDrawn.size()); }
    const Tv2dObject& Drawn(int index) const { return *fDrawn.at(static_cast<size_t>(index)); }
    TtlDrawThread& DrawThread() noexcept { return *fThread; }

private:
    friend class TtlDrawThread;
    void Clear();
    // The delay is over: the candidates under the last pixel are looked up
    // and handed to the draw thread.
    void LookUp();
    void DropLookUp() noexcept { fLookUpPending = false; }
    void AddFeet();
    void MarkDrawn(const Tv2dObject& object);
    int fLastX = -10000;
    int fLastY = -10000;
    bool fLookUpPending = false;
    int fLookUps = 0;
    Tv2dViewManager* fViewManager;
    std::unique_ptr<TtlAutoExtensionQuery> fQuery;
    std::vector<std::unique_ptr<Tv2dObject>> fCandidates;
    std::vector<std::unique_ptr<Tv2dObject>> fFeet;
    std::vector<std::unique_ptr<Tv2dObject>> fHits;
    std::vector<std::unique_ptr<Tv2dObject>> fDrawn;
    std::unique_ptr<TtlDrawThread> fThread;
};

} // namespace sy
