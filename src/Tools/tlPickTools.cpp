/*
 * Picks the display object under the cursor and hands it on as the result of a step. A mouse move
 * drops the old candidate, runs a pick query around the position, keeps the hit and marks it with
 * a copy drawn on top; a left press delivers a clone of it. Marks are added with the tool as
 * owner, so a delete by owner clears them. The constrained layer underneath takes constraints that
 * arrive as picks into its list and shows their options together with the tool's own.
 */
#include "Tools/tlPickTools.h"

#include "Shell/syMainBaseForm.h"
#include "Tools/tlConstraints.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlToolSettings.h"
#include "Views/visColorOptions.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{
// The view manager's update bracket, closed also when the work raises.
template <class F> void PickInUpdate(Tv2dViewManager& vm, F work)
{
    // Stays outside the try: if it raises, no bracket is open and EndUpdate must not run.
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
} // namespace

bool TtlPickQuery::Accepts(Tv2dObject& object)
{
    // The class filter narrows the pick and the base test still decides. With a filter set, an
    // object without an owner is refused; a null filter skips the check.
    if (OwnerClass && (!object.Owner || !object.Owner->InheritsFrom(*OwnerClass)))
        return false;
    return Tv2dSingleQuery::Accepts(object);
}

// --- TConstrainedTool

TConstrainedTool::TConstrainedTool(TObject* owner, int32_t id, std::string prompt)
    : TSubTool(owner, id, std::move(prompt)), fConstraints(std::make_unique<TToolConstraintList>(this))
{
}

TConstrainedTool::~TConstrainedTool() = default;

bool TConstrainedTool::ApplyConstraints(double x, double y, double& outX, double& outY)
{
    return fConstraints->Constrain(TgeoPoint2D(x, y), outX, outY);
}

void TConstrainedTool::ShowOptions()
{
    // Without constraints there is nothing to group, so the base runs without the window's
    // bracket.
    if (fConstraints->Count() == 0)
    {
        TSubTool::ShowOptions();
        return;
    }
    // Fetched once, so that Begin and End reach the same window on both the normal and the raising
    // path. Without a window the options are still shown, just without the bracket.
    IMainBaseForm* window = GetMainBaseForm();
    if (window)
        window->BeginToolOptions();
    try
    {
        TSubTool::ShowOptions();
        fConstraints->ShowAll();
    }
    catch (...)
    {
        if (window)
            window->EndToolOptions();
        throw;
    }
    if (window)
        window->EndToolOptions();
}

void TConstrainedTool::HideOptions()
{
    if (fConstraints->Count() == 0)
    {
        TSubTool::HideOptions();
        return;
    }
    IMainBaseForm* window = GetMainBaseForm();
    if (window)
        window->BeginToolOptions();
    try
    {
        // The reverse of ShowOptions: the constraints go first, then the tool's own options.
        fConstraints->HideAll();
        TSubTool::HideOptions();
    }
    catch (...)
    {
        if (window)
            window->EndToolOptions();
        throw;
    }
    if (window)
        window->EndToolOptions();
}

void TConstrainedTool::HandleOption(TObject* sender, int& key, bool isDown, bool& handled, TShiftState shift)
{
    TSubTool::HandleOption(sender, key, isDown, handled, shift);
    // Runs even if the base has set handled. The constraints get that flag and the possibly
    // changed key, as both are passed by reference.
    fConstraints->HandleKey(sender, key, isDown, handled, shift);
}

void TConstrainedTool::AcceptPick(TObject* sender, std::unique_ptr<TObject> result)
{
    if (auto* constraint = dynamic_cast<TToolConstraint*>(result.get()))
    {
        // every construction is kept, a second one of a kind as well: each
        // shows its own edit or button while the step shows
        (void)result.release();
        // Ownership passes from the general pointer to a typed one. The release above has to come
        // first, or two owners would delete the same constraint.
        fConstraints->Add(std::unique_ptr<TToolConstraint>(constraint));
        return;
    }
    TSubTool::AcceptPick(sender, std::move(result));
}

// --- TGeoPickTool

TGeoPickTool::TGeoPickTool(TObject* owner, int32_t id, std::string prompt, uint16_t kindMask)
    : TConstrainedTool(owner, id, std::move(prompt)), fKindMask(kindMask)
{
}

TGeoPickTool::~TGeoPickTool()
{
    // the stack frees tools through their destructors; the highlight, the
    // cross hair and the snap area go with the tool, also from the screen
    tl::EraseFeedback(ViewManager(), this);
    // The member is reset directly, because a virtual FreeCandidate called from a destructor would
    // not reach a derived override.
    fCandidate.reset();
}

void TGeoPickTool::Initialize()
{
    TConstrainedTool::Initialize();
    // Done here and not in the constructor, where the virtual call would not reach an override.
    CreateQuery();
}

void TGeoPickTool::HideOptions()
{
    TConstrainedTool::HideOptions();
    EraseCandidate();
}

void TGeoPickTool::EraseCandidate()
{
    // For callers outside an update of the view. MouseMove already holds a bracket and uses
    // ClearCandidate instead.
    FreeCandidate();
    tl::EraseFeedback(ViewManager(), this);
}

Tv2dViewManager* TGeoPickTool::ViewManager()
{
    // Climbs from this tool through its parents to the first one that has a node. The result is
    // null if none has, or if the node has no view.
    TDocumentNode* node = nullptr;
    for (TTool* t = this; t && !node; t = t->GetParentTool())
        node = t->GetDocumentNode();
    return node && node->View() ? node->View()->GetViewManager() : nullptr;
}

void TGeoPickTool::SetCursor(int cursor)
{
    if (fCursor == cursor)
        return;
    fCursor = cursor;
    CursorChanged();
}

void TGeoPickTool::SetOwnerClassFilter(const TClassInfo* ownerClass)
{
    // Kept in a field as well as in the query, because CreateQuery builds a fresh query and would
    // otherwise lose the filter.
    fOwnerClass = ownerClass;
    if (auto* q = dynamic_cast<TtlPickQuery*>(fQuery.get()))
        q->OwnerClass = ownerClass;
}

void TGeoPickTool::CreateQuery()
{
    Tv2dViewManager* vm = ViewManager();
    auto query = std::make_unique<TtlPickQuery>(fKindMask, vm ? vm->Canvas : nullptr);
    query->OwnerClass = fOwnerClass;
    fQuery = std::move(query);
}

void TGeoPickTool::SetupQuery(int x, int y)
{
    // A query without a canvas gets no point.
    auto* q = dynamic_cast<Tv2dSingleQuery*>(fQuery.get());
    if (q && q->Canvas)
        q->SetPoint(x, y, TtlToolSettings::Get().GetPickRadius());
}

std::unique_ptr<Tv2dObject> TGeoPickTool::GetQueryResult()
{
    return fQuery ? fQuery->GetResult() : nullptr;
}

void TGeoPickTool::ClearCandidate()
{
    FreeCandidate();
    if (Tv2dViewManager* vm = ViewManager())
        vm->DeleteOwner(this);
}

void TGeoPickTool::Highlight(const Tv2dObject& object, TColorRef color, int width)
{
    Tv2dViewManager* vm = ViewManager();
    if (!fHighlight || !vm)
        return;
    // The mark is a copy, made unpickable so that the next query finds the object and not its
    // mark. It is added with this tool as owner, which is what ClearCandidate deletes by.
    std::unique_ptr<Tv2dObject> copy = object.Clone();
    copy->SetPickable(false);
    auto fill = std::make_unique<Tv2DFillAttrib>(std::string());
    fill->SetVariant(width, color, 0, 0, 0, 1);
    copy->SetAttrib(std::move(fill));
    vm->AddObjectOnTop(std::move(copy), this, std::string(), 0, 4);
}

void TGeoPickTool::MouseMove(TObject* sender, TShiftState shift, int x, int y)
{
    TConstrainedTool::MouseMove(sender, shift, x, y);
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    // A query is tied to the canvas it was built with, so another canvas needs a new one.
    if (!fQuery || fQuery->Canvas != vm->Canvas)
        CreateQuery();
    // Filled inside the bracket but reported after it has closed, so receivers run outside this
    // update.
    std::unique_ptr<Tv2dObject> preview;
    PickInUpdate(*vm,
                 [&]
                 {
                     // The old mark and candidate go before the query runs. If nothing is hit or
                     // the hit is refused, no candidate remains and a left press delivers nothing.
                     ClearCandidate();
                     fQuery->Reset();
                     fLastX = x;
                     fLastY = y;
                     SetupQuery(x, y);
                     vm->RunQuery(*fQuery);
                     std::unique_ptr<Tv2dObject> result = GetQueryResult();
                     if (result && AcceptsCandidate(*result))
                     {
                         TvisColorOptions* colors = TvisColorOptions::Instance();
                         Highlight(*result, colors ? colors->GetHilightColor() : 0x0000FF, 3);
                         // Must follow Highlight, which still reads the result that is moved away
                         // here.
                         fCandidate = std::move(result);
                     }
                     if (fCandidate)
                         preview = fCandidate->Clone();
                 });
    ReportPreview(std::move(preview));
}

void TGeoPickTool::MouseDown(TObject* sender, int button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        AcceptCandidate();
    else
        TConstrainedTool::MouseDown(sender, button, shift, x, y);
}

void TGeoPickTool::AcceptCandidate()
{
    if (!fCandidate)
        return;
    // Cloned first, since EraseCandidate frees the candidate.
    std::unique_ptr<Tv2dObject> copy = fCandidate->Clone();
    // taken off the screen too: a pick that ends a construction leaves no
    // view that draws over the mark of its candidate
    EraseCandidate();
    // Counted before delivery, so CanAccept already answers true while the receiver runs.
    ++fAccepted;
    DeliverResult(std::move(copy));
    // The first delivery ends the step. If the tool stays in use, a second one makes the count 2
    // and does not terminate again.
    if (fAccepted == 1)
        Terminate(true, 0);
}

bool TGeoPickTool::GetCurrentPoint(double& x, double& y)
{
    // Succeeds for a candidate that is a point; otherwise x and y are left untouched.
    if (auto* p = dynamic_cast<Tv2DPoint*>(fCandidate.get()))
    {
        x = p->GetX();
        y = p->GetY();
        return true;
    }
    return false;
}

} // namespace sy
