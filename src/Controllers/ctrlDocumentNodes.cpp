/*
 * Turns document messages into updates of one 2D view and keeps the selection list in step with
 * the visuals. The selection handlers first check that the object belongs to the object view
 * behind the view reference, so without a reference they do nothing. Their changes run in brackets
 * that close even when an exception passes through. The root stands in for an empty selection: it
 * enters when the last object leaves and goes when an object is selected. The rubber band draws in
 * XOR mode, so a second drawing of the same rectangle erases the first.
 */
#include "Controllers/ctrlDocumentNodes.h"

#include "Controllers/ctrlTools.h"
#include "Persistence/spLockTable.h"
#include "Root/wVisuals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sy
{

namespace
{
// Runs the work and then the closing step, also when the work fails.
template <class W, class C> void Bracketed(W work, C close)
{
    // close runs once on either path, since the last call is reached only when work returned
    // normally. If close throws inside the handler, its exception replaces the one from work.
    try
    {
        work();
    }
    catch (...)
    {
        close();
        throw;
    }
    close();
}
} // namespace

std::string TDocumentNode::DefaultCategory()
{
    return "~.Floor.QE";
}

TDocumentNode::TDocumentNode(TObject* canvas, IvisFoilFolder* foils, TwObject* model)
    : fLockedSelections(std::make_unique<TLockedSelectionList>())
{
    fView = ctrl::CreateView(canvas, foils);
    if (fView)
    {
        // only the dirty rectangle, through an off-screen bitmap
        fView->SetDefaultRedrawMode(4);
        fView->SetCategory(DefaultCategory());
    }
    fSelectionList = std::make_unique<TSelectionList>();
    // The tool stack is made last, so the node it receives already has its view and both selection
    // lists.
    fToolStack = std::make_unique<TToolStack>(this, model);
}

TDocumentNode::~TDocumentNode()
{
    // the tools go with the stack: nobody hears of the changes they report
    fOnToolStateChanged = nullptr;
    fOnToolCursorChanged = nullptr;
    // Unsubscribes and gives back the reference count while the node is still whole. The tools go
    // next, with the selection list, the view and the locked selections still there for them.
    SetViewReference(nullptr);
    fToolStack.reset();
    fSelectionList.reset();
    fView.reset();
    fLockedSelections.reset();
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

void TDocumentNode::NotifyToolStateChanged()
{
    if (fOnToolStateChanged)
        fOnToolStateChanged(this);
}

void TDocumentNode::NotifyToolCursorChanged()
{
    if (fOnToolCursorChanged)
        fOnToolCursorChanged(this);
}

IvisObjectView* TDocumentNode::GetObjectView() const
{
    return fViewReference ? fViewReference->GetObjectView() : nullptr;
}

void TDocumentNode::SetViewReference(IvisViewReference* reference)
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (fViewReference)
    {
        if (IvisObjectView* view = fViewReference->GetObjectView())
            if (um && view->GetObserverObject())
                um->Unsubscribe(this, view->GetObserverObject());
        IvisViewReference* old = fViewReference;
        // Cleared before Release, so that a call back into this node finds no reference instead of
        // a dying one.
        fViewReference = nullptr;
        old->Release();
    }
    if (!reference)
        return;
    // This count is given back by the next call or by the destructor.
    reference->AddRef();
    fViewReference = reference;
    if (IvisObjectView* view = reference->GetObjectView())
        if (um && view->GetObserverObject())
            um->Subscribe(this, view->GetObserverObject(), true);
}

void TDocumentNode::SetRoot(TwVisual* root)
{
    // The list is left empty here; DeselectAll or AddRootIfEmpty puts the new root in later.
    fSelectionList->Clear();
    if (fRoot)
        fRoot->SetRootFlag(false);
    fRoot = root;
    if (fRoot)
        fRoot->SetRootFlag(true);
}

bool TDocumentNode::ContainsObject(TObject* object) const
{
    IvisObjectView* view = GetObjectView();
    return view && object && view->ContainsObject(object);
}

void TDocumentNode::BeginUpdate()
{
    if (fView)
        fView->BeginUpdate(0);
    fSelectionList->BeginUpdate();
}

void TDocumentNode::EndUpdate()
{
    // Closes in the reverse order of BeginUpdate, and the view's update ends even if ending the
    // list's update throws.
    Bracketed([this] { fSelectionList->EndUpdate(); },
              [this]
              {
                  if (fView)
                      fView->EndUpdate();
              });
}

void TDocumentNode::AddRootIfEmpty()
{
    if (fSelectionList->IsEmpty() && fRoot)
        fSelectionList->Add(fRoot);
}

template <class F> void TDocumentNode::SelectionBracket(F work)
{
    fSelectionList->BeginUpdate();
    // The view is flushed after the list has ended its update, also when the work fails.
    Bracketed(work,
              [this]
              {
                  fSelectionList->EndUpdate();
                  if (fView)
                      fView->Flush();
              });
}

void TDocumentNode::ObjectSelected(TObject* object)
{
    if (!ContainsObject(object))
        return;
    SelectionBracket(
        [&]
        {
            if (fView)
                fView->ShowSelected(object);
            // The root leaves before a real object enters. If object is the root itself, it is
            // taken out and added again, so it stays selected.
            if (fRoot)
                fSelectionList->Remove(fRoot);
            fSelectionList->Add(object);
        });
}

void TDocumentNode::ObjectDeselected(TObject* object)
{
    if (!ContainsObject(object))
        return;
    SelectionBracket(
        [&]
        {
            if (fView)
                fView->ShowDeselected(object);
            fSelectionList->Remove(object);
            AddRootIfEmpty();
        });
}

void TDocumentNode::ObjectRemoved(TObject* object)
{
    // The object must still be in the object view when the message arrives; otherwise neither the
    // 2D view nor the list is touched.
    if (!ContainsObject(object))
        return;
    SelectionBracket(
        [&]
        {
            if (fView)
                fView->ObjectRemoved(object);
            fSelectionList->Remove(object);
            AddRootIfEmpty();
        });
}

void TDocumentNode::ObjectChanged(TObject* object)
{
    IvisObjectView* objectView = GetObjectView();
    // A change of the root goes to the object view's Update; any other contained object goes
    // singly to the 2D view and is flushed at once.
    if (objectView && object && object == fRoot)
        objectView->Update();
    else if (ContainsObject(object) && fView)
    {
        fView->ObjectChanged(object);
        fView->Flush();
    }
}

void TDocumentNode::ObjectInserted(TObject* object)
{
    IvisObjectView* objectView = GetObjectView();
    auto* visual = dynamic_cast<TwVisual*>(object);
    if (objectView && visual && ContainsObject(object))
    {
        std::string foil;
        visual->GetFoilName(foil);
        objectView->ObjectAdded(visual, foil);
    }
}

void TDocumentNode::DeselectAll()
{
    if (!fView || !fRoot)
        return;
    // One update on both view and list encloses all the deselections below, and the bracket ends
    // it even if one of them throws.
    BeginUpdate();
    Bracketed(
        [this]
        {
            fView->ShowDeselected(fRoot);
            if (IvisObjectView* objectView = GetObjectView())
                for (TObject* o : objectView->CreateRelatedObjects())
                    if (auto* visual = dynamic_cast<TwVisual*>(o); visual && visual != fRoot)
                        visual->Deselect();
            fSelectionList->Add(fRoot);
        },
        [this] { EndUpdate(); });
}

TwVisual* TDocumentNode::GetSelectedVisual() const
{
    auto* visual = dynamic_cast<TwVisual*>(fSelectionList->GetSingle());
    return visual && visual != fRoot ? visual : nullptr;
}

void TDocumentNode::SyncSelection()
{
    TObject* single = fSelectionList->GetSingle();
    if (single == fRoot)
        return;
    IvisObjectView* objectView = GetObjectView();
    if (!objectView)
        return;
    // Duplicates are dropped, because the number collected is compared with the list's count
    // below.
    std::vector<TObject*> collected;
    for (TObject* o : objectView->CreateRelatedObjects())
        if (auto* visual = dynamic_cast<TwVisual*>(o); visual && visual->IsSelected())
            if (std::find(collected.begin(), collected.end(), o) == collected.end())
                collected.push_back(o);
    // The collected objects are distinct, so equal counts with each one found in the list prove
    // the same set. Three collected against two listed differ at once; two against two need both
    // lookups to succeed.
    bool differ = static_cast<int>(collected.size()) != fSelectionList->GetCount();
    for (size_t i = 0; !differ && i < collected.size(); ++i)
        differ = !fSelectionList->Contains(collected[i]);
    if (differ)
    {
        fSelectionList->BeginUpdate();
        Bracketed(
            [&]
            {
                fSelectionList->Clear();
                for (TObject* o : collected)
                    if (objectView->ContainsObject(o))
                        fSelectionList->Add(o);
            },
            [this] { fSelectionList->EndUpdate(); });
    }
    // Runs even without a difference, so an empty list still ends up with the root.
    AddRootIfEmpty();
}

void TDocumentNode::ShowRootSelected(IctrlViewFilter* filter)
{
    // An active filter that lacks this view's key suppresses the highlight; an inactive filter, or
    // none, lets it through.
    if (filter && filter->IsActive() && fView && filter->IndexOfKey(fView->GetViewKey()) < 0)
        return;
    if (!fView || !fRoot)
        return;
    fView->ShowSelected(fRoot);
    fView->Flush();
}

void TDocumentNode::BeginTransaction(const std::string& name)
{
    // Without a root, begin and end both do nothing. The root must stay the same between them, or
    // the end goes to an object that had no begin.
    if (fRoot)
        fRoot->BeginTransaction(name);
}

void TDocumentNode::EndTransaction()
{
    if (fRoot)
        fRoot->EndTransaction();
}

void TDocumentNode::ReleaseToolLocks(TObject* tool)
{
    // The tool is the owner key in two places: the node's own locked selections and the shared
    // lock table. Both must be released.
    fLockedSelections->RemoveTool(tool);
    TspLockTable::Instance().ReleaseOwner(tool);
}

void TDocumentNode::PaintTools()
{
    if (!fView)
        return;
    Tv2dViewManager* manager = fView->GetViewManager();
    if (!manager)
        return;
    // Stands outside the bracket: if it throws, EndToolPaint is not called, but once it has
    // succeeded EndToolPaint follows even when a tool fails to paint.
    fView->BeginToolPaint();
    Bracketed([&] { fToolStack->PaintAll(*manager); }, [this] { fView->EndToolPaint(); });
}

void TDocumentNode::ForwardMessage(TMessage* message)
{
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->NotifySubjectObservers(this, message, false);
}

// --- TRubberBand

TRubberBand::TRubberBand(IctrlRubberCanvas& canvas, int x, int y, double ratio)
    : fCanvas(canvas), fAnchorX(x), fAnchorY(y), fCornerX(x), fCornerY(y), fRatio(ratio)
{
    // Puts up a band without extent at the anchor. MoveTo and the destructor count on exactly one
    // drawing standing on the canvas.
    Draw();
}

TRubberBand::~TRubberBand()
{
    try
    {
        Draw();
    }
    catch (...)
    {
        // a canvas that fails while its window closes leaves nothing to erase
    }
}

namespace
{
// Zero gives 0, which keeps a side without extent at the anchor.
int Sign(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
} // namespace

void TRubberBand::MoveTo(int x, int y)
{
    // Erases the band at its old corner, so it must run before the corner changes; otherwise the
    // old rectangle would stay on screen.
    Draw();
    // A ratio near zero means free proportions and also keeps the division below from running.
    if (std::fabs(fRatio) > 1e-6)
    {
        // w is the height that the dragged width allows, and the side that is too long is cut
        // back. With ratio 2 and the anchor at 0,0, the pointer at 100,80 gives w = 50 and h = 80,
        // so y becomes 50. The pointer at 100,30 gives h = 30, so x becomes 60.
        const double w = std::abs(fAnchorX - x) / fRatio;
        const double h = std::abs(fAnchorY - y);
        if (h > w)
            y = static_cast<int>(std::nearbyint(Sign(y - fAnchorY) * w + fAnchorY));
        else
            x = static_cast<int>(std::nearbyint(Sign(x - fAnchorX) * h * fRatio + fAnchorX));
    }
    fCornerX = x;
    fCornerY = y;
    Draw();
}

TRubberBand::TRect TRubberBand::GetRect() const
{
    // Sorts the corners, so a drag to the left or upwards also gives Left <= Right and Top <=
    // Bottom.
    return {std::min(fAnchorX, fCornerX), std::min(fAnchorY, fCornerY), std::max(fAnchorX, fCornerX),
            std::max(fAnchorY, fCornerY)};
}

void TRubberBand::Draw()
{
    // The pen's color and mode are saved first and put back by the closing step, even when drawing
    // fails.
    const uint32_t color = fCanvas.GetPenColor();
    const int mode = fCanvas.GetPenMode();
    Bracketed(
        [&]
        {
            fCanvas.SetPenMode(IctrlRubberCanvas::pmXor);
            const ctrl::TColorOptions options = ctrl::ColorOptions();
            const TRect r = GetRect();
            // Schemas 0 and 2 take the focus rectangle, the others a frame in ScreenColor6. A
            // drawing and its erasure must take the same branch to cancel out.
            if (options.Schema != 0 && options.Schema != 2)
            {
                fCanvas.SetPenColor(options.ScreenColor6);
                fCanvas.FrameRect(r.Left, r.Top, r.Right, r.Bottom);
            }
            else
                fCanvas.DrawFocusRect(r.Left, r.Top, r.Right, r.Bottom);
        },
        [&]
        {
            fCanvas.SetPenMode(mode);
            fCanvas.SetPenColor(color);
        });
}

} // namespace sy
