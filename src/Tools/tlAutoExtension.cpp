/*
 * Grows temporary help lines from the line or point under a resting cursor. A mouse move drops
 * what waits, notes the pixel and restarts the delay; when the timer fires, Draw first has the
 * extension look up the hit and schedule its candidates, then puts them into the view within one
 * update. Drawn objects are owned by the extension, which lets the query skip them and Reset
 * delete them, and clones of them are kept so that later look-ups can compute perpendicular feet.
 * Starts and stops of the timer are counted and have to stay paired.
 */
#include "Tools/tlAutoExtension.h"

#include "Geometry2D/geoLine2D.h"
#include "Tools/tlConstraintSettings.h"
#include "Utils/utlUiTimer.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <cstdlib>

namespace sy
{

namespace
{
// Display-object kinds the help lines grow from.
constexpr uint16_t kExtensionKinds = 4671;
// The view list of help lines: the top one.
constexpr int kHelpLineList = 100;
constexpr double kFootTolerance = 1e-6;
const char* const kAutoLineCrayon = "TL_AUTOLINE_CRYN";

// The view manager's update bracket, closed also when the work raises.
template <class F> void InUpdate(Tv2dViewManager& vm, F work)
{
    vm.BeginUpdate();
    try
    {
        work();
    }
    catch (...)
    {
        vm.EndUpdate();
        throw;
    }
    vm.EndUpdate();
}

// True for coordinates that are not finite, or when both axes differ by less than the tolerance. A
// vertical line from (0, 0) to (0, 5) passes, since its Y values differ.
bool Degenerate(const TgeoLine2D& line)
{
    return !(std::isfinite(line.P1.X) && std::isfinite(line.P1.Y) && std::isfinite(line.P2.X) &&
             std::isfinite(line.P2.Y)) ||
           (std::fabs(line.P1.X - line.P2.X) < kFootTolerance &&
            std::fabs(line.P1.Y - line.P2.Y) < kFootTolerance);
}

std::unique_ptr<Tv2dLine> AutoExtensionStraightLine(double x1, double y1, double x2, double y2)
{
    return std::make_unique<Tv2dLine>(uint8_t(lkStraight), x1, y1, x2, y2, true);
}
} // namespace

bool TtlAutoExtensionQuery::Accepts(Tv2dObject& object)
{
    // help lines never make further help lines
    if (Extension && object.Owner == Extension)
        return false;
    return Tv2dSingleQuery::Accepts(object);
}

// --- TtlDrawThread

TtlDrawThread::TtlDrawThread(TtlAutoExtension& extension, Tv2dViewManager* viewManager)
    : fExtension(extension), fViewManager(viewManager), fTimer(CreateUiTimer())
{
    fTimer->SetHandler([this] { Draw(); });
    Start();
}

TtlDrawThread::~TtlDrawThread()
{
    // The handler captures this object, so it is taken off the timer before the object goes.
    fTimer->Stop();
    fTimer->SetHandler(nullptr);
}

void TtlDrawThread::Start()
{
    // Only the step from 0 to 1 starts the countdown. A mouse move normally stops from 1 to 0 and
    // starts again, which renews the delay; with a nested start the count goes 2, 1, 2 and the
    // timer runs on.
    if (fStartCount == 0)
        fTimer->Start(TtlConstraintSettings::Get().GetDelayTime());
    ++fStartCount;
}

void TtlDrawThread::Stop()
{
    // more stops than starts (a tool that ends and then resets) must not
    // leave the count below zero: the next start would then never run the
    // timer again
    if (fStartCount > 0)
        --fStartCount;
    if (fStartCount > 0)
        return;
    fTimer->Stop();
    fPending.clear();
    fExtension.DropLookUp();
}

void TtlDrawThread::Draw()
{
    if (!fViewManager)
        return;
    // Must come before the test for pending objects, because the look-up is what schedules them;
    // its lines are thus drawn in the same tick.
    fExtension.LookUp();
    if (fPending.empty())
        return;
    // The list is taken over first, so anything scheduled while the objects are being added waits
    // for a later tick instead of changing the list under the loop.
    std::vector<std::unique_ptr<Tv2dObject>> pending = std::move(fPending);
    fPending.clear();
    InUpdate(*fViewManager,
             [&]
             {
                 for (std::unique_ptr<Tv2dObject>& object : pending)
                 {
                     std::string crayon = kAutoLineCrayon;
                     if (dynamic_cast<Tv2DPoint*>(object.get()))
                     {
                         // a foot point shows solid in the help lines' colour
                         if (Tv2dCrayons::Exists())
                             if (std::unique_ptr<Tv2dAttrib> attrib =
                                     Tv2dCrayons::Instance().CloneCrayon(kAutoLineCrayon))
                                 if (auto* line = dynamic_cast<Tv2dLineAttrib*>(attrib.get()))
                                 {
                                     line->Pen.Style[0] = 0;
                                     object->SetAttrib(std::move(attrib));
                                     crayon.clear();
                                 }
                     }
                     // Cloned before the next line moves the object away.
                     fExtension.MarkDrawn(*object);
                     fViewManager->AddObjectOnTop(std::move(object), &fExtension, crayon, 0, kHelpLineList);
                 }
             });
}

// --- TtlAutoExtension

TtlAutoExtension::TtlAutoExtension(Tv2dViewManager* viewManager) : fViewManager(viewManager)
{
    fQuery =
        std::make_unique<TtlAutoExtensionQuery>(kExtensionKinds, viewManager ? viewManager->Canvas : nullptr);
    fQuery->Extension = this;
    fThread = std::make_unique<TtlDrawThread>(*this, viewManager);
}

TtlAutoExtension::~TtlAutoExtension()
{
    Reset();
    // Reset ends with a start of the timer, which this stop takes back.
    fThread->Stop();
    fThread.reset();
}

// Afterwards Draw and LookUp return early, and Reset only empties the extension's own lists.
void TtlAutoExtension::Detach() noexcept
{
    fViewManager = nullptr;
    fThread->Detach();
}

void TtlAutoExtension::ExcludeOwner(const TObject* owner)
{
    fQuery->ExcludeOwner(owner);
}

void TtlAutoExtension::Stop()
{
    fThread->Stop();
}

void TtlAutoExtension::Clear()
{
    fThread->Stop();
    // Repeated here because a nested start makes Stop return before it drops anything. The drawn
    // lines are kept: a move of the cursor does not remove them.
    fThread->ClearPending();
    fLookUpPending = false;
    fHits.clear();
    fCandidates.clear();
    fFeet.clear();
}

void TtlAutoExtension::MarkDrawn(const Tv2dObject& object)
{
    std::unique_ptr<Tv2dObject> copy = object.Clone();
    copy->Owner = this;
    fDrawn.push_back(std::move(copy));
}

// Pairs each usable line drawn so far with each point hit; the candidates of the current look-up
// are not drawn yet and so take no part. A drawn line along y = 0 and a hit at (3, 4) give the
// foot (3, 0).
void TtlAutoExtension::AddFeet()
{
    fFeet.clear();
    for (const std::unique_ptr<Tv2dObject>& drawn : fDrawn)
    {
        auto* line = dynamic_cast<const Tv2dLine*>(drawn.get());
        if (!line || !line->Line || Degenerate(*line->Line))
            continue;
        for (const std::unique_ptr<Tv2dObject>& hit : fHits)
            if (auto* point = dynamic_cast<const Tv2DPoint*>(hit.get()))
                if (std::unique_ptr<TgeoPoint2D> foot =
                        line->Line->CreateFootPointXY(point->GetX(), point->GetY(), kFootTolerance))
                    fFeet.push_back(std::make_unique<Tv2DPoint>(true, foot->X, foot->Y));
    }
}

void TtlAutoExtension::MouseMove(int x, int y)
{
    // Measured from the last accepted pixel, so slow drift adds up: after 100, a move to 101 is
    // ignored but 102 counts.
    if (std::abs(x - fLastX) <= 1 && std::abs(y - fLastY) <= 1)
        return;
    fLastX = x;
    fLastY = y;
    Clear();
    if (!fViewManager || !fViewManager->Canvas)
        return;
    fLookUpPending = true;
    fThread->Start();
}

void TtlAutoExtension::LookUp()
{
    if (!fLookUpPending)
        return;
    // Cleared before the query, so one accepted move leads to at most one look-up, however often
    // the timer fires.
    fLookUpPending = false;
    if (!fViewManager || !fViewManager->Canvas)
        return;
    ++fLookUps;
    fHits.clear();
    fCandidates.clear();
    fFeet.clear();
    // Taken anew each time, since the constructor may have had no canvas to pass.
    fQuery->Canvas = fViewManager->Canvas;
    fQuery->Reset();
    fQuery->SetPoint(fLastX, fLastY, TtlConstraintSettings::Get().GetExtendRadius());
    fViewManager->RunQuery(*fQuery);
    TtlConstraintSettings& settings = TtlConstraintSettings::Get();
    if (std::unique_ptr<Tv2dObject> hit = fQuery->GetResult())
    {
        if (auto* point = dynamic_cast<Tv2DPoint*>(hit.get()))
        {
            if (settings.GetExtendOrthogonal() && std::isfinite(point->GetX()) &&
                std::isfinite(point->GetY()))
            {
                // The offset of 10 only gives the direction, as a straight line has no ends: (3,
                // 4) yields the lines through (13, 4) and (3, 14).
                const double px = point->GetX(), py = point->GetY();
                fCandidates.push_back(AutoExtensionStraightLine(px, py, px + 10, py));
                fCandidates.push_back(AutoExtensionStraightLine(px, py, px, py + 10));
            }
            fHits.push_back(std::move(hit));
        }
        else if (auto* line = dynamic_cast<Tv2dLine*>(hit.get()))
        {
            // a line of no length has no direction to extend in
            if (settings.GetExtendEdges() && line->Line && !Degenerate(*line->Line))
            {
                // The hit itself goes unchanged into fHits, so the changes of kind, owner and
                // pickability are made on a clone.
                std::unique_ptr<Tv2dObject> copy = line->Clone();
                auto* straight = static_cast<Tv2dLine*>(copy.get());
                straight->SetKind(lkStraight);
                straight->Owner = nullptr;
                straight->SetPickable(true);
                fCandidates.push_back(std::move(copy));
            }
            fHits.push_back(std::move(hit));
        }
        if (settings.GetExtendPerpendicular())
            AddFeet();
    }
    fQuery->Reset();
    // The new result replaces whatever still waited. Clones are scheduled because the draw thread
    // gives its objects away, while the lists here stay filled until the next move or look-up.
    fThread->ClearPending();
    for (const std::unique_ptr<Tv2dObject>& candidate : fCandidates)
        fThread->Schedule(candidate->Clone());
    for (const std::unique_ptr<Tv2dObject>& foot : fFeet)
        fThread->Schedule(foot->Clone());
}

void TtlAutoExtension::Reset()
{
    fThread->Stop();
    fThread->ClearPending();
    fCandidates.clear();
    fFeet.clear();
    fHits.clear();
    fDrawn.clear();
    // Removes the help lines from the view by their owner, without needing the clones in fDrawn,
    // which are already gone.
    if (fViewManager)
        InUpdate(*fViewManager, [this] { fViewManager->DeleteOwner(this); });
    fThread->Start();
}

} // namespace sy
