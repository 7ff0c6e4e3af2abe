/*
 * Runs object selection as a state machine of a tool and its current context. Sub tool results go
 * to the context's Accept, which takes them in; Complete then calls Step, which acts on them and
 * may return the context to follow. A picked grip leads to a context that adds a snap sub tool for
 * the target point and applies the drag in a transaction. Alt and Ctrl are noted from mouse
 * presses and releases, since Accept and Step get no shift state. Panning with Shift is handled
 * before the sub tools see the mouse.
 */
#include "Tools/tlSelectionTool.h"

#include "Controllers/ctrlGripControllers.h"
#include "Controllers/ctrlModelControllers.h"
#include "Root/wDisplayReferences.h"
#include "Root/wVisuals.h"
#include "Shell/syMainBaseForm.h"
#include "Shell/syZoom.h"
#include "Tools/tlConstraints.h"
#include "Tools/tlRangeSelectTool.h"
#include "Tools/tlSnapTools.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlZoomTools.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{
// The pick flag of display objects that highlight like grips.
constexpr uint32_t kGripLikeFlag = 4;
// Display-object kinds a rectangle selects.
constexpr uint16_t kRangeKinds = 738;

Tv2dViewManager* ManagerOf(TDocumentNode* node)
{
    return node && node->View() ? node->View()->GetViewManager() : nullptr;
}

// What a pick of the owner's drawing selects. A view draws the parts of
// some objects under the parts' own owners without showing the parts as
// objects of their own (the floor plan draws a wall's openings, the wall
// alone is its object): a part the view does not show stands for the
// nearest of its owners that the view shows below its shown object, so
// that the selection is marked and listed where it was made.
TwVisual* SelectedFor(TDocumentNode* node, TObject* owner)
{
    auto* visual = dynamic_cast<TwVisual*>(owner);
    // Gives null for an owner that is not a visual. Without a node or an object view there is
    // nothing to check against, so the visual stands for itself.
    if (!visual || !node || !node->GetObjectView() || node->ContainsObject(visual))
        return visual;
    // Stops below the root, so a pick does not climb to the root itself. If no owner on the way is
    // shown, the part is returned after all.
    for (TwObject* up = visual->GetOwner(); up && up != node->GetRoot(); up = up->GetOwner())
        if (auto* shown = dynamic_cast<TwVisual*>(up); shown && node->ContainsObject(shown))
            return shown;
    return visual;
}
} // namespace

// --- TSelectionContext

void TSelectionContext::SetCursor(int cursor)
{
    if (fCursor == cursor)
        return;
    fCursor = cursor;
    if (fTool)
        fTool->CursorChanged();
}

// --- TSelectObjectContext

TSelectObjectContext::~TSelectObjectContext()
{
    // The mark is filed under this context's address, so it has to go while the context still
    // exists.
    RemoveFeedback();
}

void TSelectObjectContext::RemoveFeedback()
{
    // The flag saves an update of the view when nothing was drawn.
    if (!fFeedback)
        return;
    fFeedback = false;
    tl::EraseFeedback(ManagerOf(Tool()->GetDocumentNode()), this);
}

void TSelectObjectContext::Accept(TObject* result)
{
    // A null result, or one of another type, leaves no candidate; Step takes that as a click on
    // empty space.
    fCandidate.reset();
    // Cloned because the tool frees the result as soon as Accept returns.
    if (auto* object = dynamic_cast<Tv2dObject*>(result))
        fCandidate = object->Clone();
    else if (auto* range = dynamic_cast<TRangeResult*>(result))
        fCandidate = std::make_unique<TSelectionRect>(range->Left, range->Top, range->Right, range->Bottom);
    SetCursor(-2);
    Tv2dViewManager* vm = ManagerOf(Tool()->GetDocumentNode());
    if (!vm)
        return;
    vm->BeginUpdate();
    vm->DefaultViewList = 4;
    vm->SuspendRange(true);
    // Undoes the three settings above in reverse order however the function is left, also when a
    // call below raises.
    struct TRestore
    {
        Tv2dViewManager& Vm;
        ~TRestore()
        {
            Vm.ResumeRange();
            Vm.ResetDefaultViewList();
            Vm.EndUpdate();
        }
    } restore{*vm};
    // Removes the mark of an earlier result, so that at most one is shown.
    vm->DeleteOwner(this);
    fFeedback = false;
    auto* shown = dynamic_cast<Tv2dObject*>(result);
    // Marks just grips and objects flagged to behave like them; for other results the old mark
    // goes and no new one comes.
    if (shown && (dynamic_cast<Tv2dGrip*>(shown) || (shown->GetReferenceFlags() & kGripLikeFlag)))
    {
        std::unique_ptr<Tv2dObject> copy = shown->Clone();
        // Unpickable, so that the next pick finds the grip itself and not the mark lying over it.
        copy->SetPickable(false);
        vm->AddObjectOnTop(std::move(copy), this, "GRIP_HILIGHT_CRYN", 0, -1);
        fFeedback = true;
    }
}

std::unique_ptr<TSelectionContext> TSelectObjectContext::Step()
{
    RemoveFeedback();
    TSelectionTool* tool = Tool();
    TDocumentNode* node = tool->GetDocumentNode();
    if (auto* rect = dynamic_cast<TSelectionRect*>(fCandidate.get()))
    {
        SelectRect(*rect);
        return std::make_unique<TIdleSelectionContext>(tool);
    }
    // A grip is held as a Tv2dObject too, so this test must come before the general one, or the
    // grip would be selected like an ordinary object.
    if (auto* grip = dynamic_cast<Tv2dGrip*>(fCandidate.get()))
    {
        // The grip's owner becomes the sole selection before the drag starts.
        if (node)
            node->DeselectAll();
        if (auto* owner = dynamic_cast<TwVisual*>(grip->Owner))
            owner->Select();
        // The grip belongs to this context's candidate. That is fine for the constructor, because
        // Complete replaces this context after Step has returned.
        return std::make_unique<TGripControlContext>(tool, *grip);
    }
    auto* object = dynamic_cast<Tv2dObject*>(fCandidate.get());
    if (!object)
    {
        // A click on empty space clears the selection, but with Ctrl it is kept. Null leaves this
        // context in place.
        if (!tool->ControlHeld() && node)
            node->DeselectAll();
        return nullptr;
    }
    SelectObject(*object);
    // With Alt the context stays, ready for the next object of the cycle.
    if (tool->AltHeld())
        return nullptr;
    return std::make_unique<TIdleSelectionContext>(tool);
}

void TSelectObjectContext::SelectObject(Tv2dObject& display)
{
    TSelectionTool* tool = Tool();
    TDocumentNode* node = tool->GetDocumentNode();
    TwVisual* object = SelectedFor(node, display.Owner);
    // An owner that is no visual leaves the selection as it was.
    if (!object)
        return;
    const bool control = tool->ControlHeld();
    // Skipped if the object is already the sole selection, which saves deselecting and selecting
    // it again.
    if (!control && node && node->SelectionList().GetSingle() != object)
        node->DeselectAll();
    // With Ctrl this toggles: an unselected object is added, a selected one removed. Without Ctrl
    // the object ends up as the sole selection.
    if (!object->IsSelected())
        object->Select();
    else if (control)
        object->Deselect();
}

void TSelectObjectContext::SelectRect(const TSelectionRect& rect)
{
    TSelectionTool* tool = Tool();
    TDocumentNode* node = tool->GetDocumentNode();
    Tv2dViewManager* vm = ManagerOf(node);
    if (!node || !vm || !vm->Canvas)
        return;
    node->BeginUpdate();
    // Closes the node's update on every way out, so clearing and selecting fall into one update.
    struct TEnd
    {
        TDocumentNode& Node;
        ~TEnd() { Node.EndUpdate(); }
    } end{*node};
    if (!tool->ControlHeld())
        node->DeselectAll();
    Tv2dRangeQuery query(kRangeKinds, vm->Canvas);
    query.SetRect(Tv2dDeviceRect{rect.Left, rect.Top, rect.Right, rect.Bottom}, true);
    vm->RunQuery(query);
    // Several hits can stand for one visual: two openings of a wall and the wall itself give one
    // entry. The query is read to its end before anything is selected.
    std::vector<TwVisual*> found;
    for (query.First(); !query.Eof(); query.Next())
        if (TwVisual* visual = SelectedFor(node, query.CurrentOwner()))
            if (std::find(found.begin(), found.end(), visual) == found.end())
                found.push_back(visual);
    // A rectangle adds and does not toggle: with Ctrl, objects already selected stay selected.
    for (TwVisual* visual : found)
        visual->Select();
}

// --- TGripControlContext

TGripControlContext::TGripControlContext(TSelectionTool* tool, const Tv2dGrip& grip) : TSelectionContext(tool)
{
    TDocumentNode* node = tool->GetDocumentNode();
    TGripControllers& registry = TGripControllers::Instance();
    // The model object the grip refers to is asked first; the grip's owner is the fallback.
    if (TwObject* referenced = ReferencedModelObject(grip))
        fController = registry.Find(referenced, node);
    if (!fController && grip.Owner)
        fController = registry.Find(grip.Owner, node);
    // Without a controller no snap tool is added, and Step goes straight to the idle context.
    if (!fController)
        return;
    const TgeoPoint2D position(grip.GetX(), grip.GetY());
    fController->StartDrag(grip.GripId, position, nullptr);
    // Id 1 sets this step apart from picking, which has id 0: the tool's own handling of Escape
    // and double click applies to id 0.
    auto snap =
        TTool::Create<TGeoSnapTool>(tool, 1, std::string("Zielpunkt bestimmen"), TGeoPickTool::AllKinds);
    // Keeps the target point from snapping to the object being dragged.
    if (fController->ExcludeOwnObject())
        snap->ExcludeOwner(grip.Owner);
    snap->Constraints().Add(std::make_unique<TYConstraint>(snap.get()));
    snap->Constraints().Add(std::make_unique<TXConstraint>(snap.get()));
    if (fController->WantsOrtho())
    {
        // The ortho constraint works from the controller's reference point or, if it has none,
        // from where the grip stood at the start.
        std::unique_ptr<TgeoPoint2D> reference = fController->GetReferencePoint();
        if (!reference)
            reference = std::make_unique<TgeoPoint2D>(position);
        snap->Constraints().Add(std::make_unique<TOrthoConstraint>(
            snap.get(), TStdToolSettings::Get().GetUseOrtho(), *reference));
    }
    // The constraints hold plain pointers to the snap tool. They stay valid, since the move hands
    // over ownership and not the object's place in memory.
    tool->AddSubTool(std::move(snap));
}

TGripControlContext::~TGripControlContext() = default;

void TGripControlContext::Accept(TObject* result)
{
    // A result that is not a point is ignored, so the controller keeps the last position it was
    // given.
    auto* point = dynamic_cast<Tv2DPoint*>(result);
    if (!fController || !point)
        return;
    fController->SetGripPoint(TgeoPoint2D(point->GetX(), point->GetY()));
    fController->ShowGrips();
}

std::unique_ptr<TSelectionContext> TGripControlContext::Step()
{
    if (!fController)
        return std::make_unique<TIdleSelectionContext>(Tool());
    TDocumentNode* node = Tool()->GetDocumentNode();
    // The general name is used if the controller has no model object. With a description such as
    // "Wand 3" it becomes "Griff von Wand 3 verschieben".
    std::string name = "Griff verschieben";
    if (auto* object = dynamic_cast<TwObject*>(fController->GetObject()))
    {
        std::string description;
        object->GetDescription(description);
        name = "Griff von " + description + " verschieben";
    }
    if (node)
        node->BeginTransaction(name);
    // Ends the transaction also if ApplyDrag raises. Without a node none was begun and none is
    // ended.
    struct TEnd
    {
        TDocumentNode* Node;
        ~TEnd()
        {
            if (Node)
                Node->EndTransaction();
        }
    } end{node};
    fController->ApplyDrag();
    return std::make_unique<TIdleSelectionContext>(Tool());
}

int TGripControlContext::GetCursor()
{
    // The snap tool chooses the cursor during the drag.
    TSubTool* current = Tool()->CurrentSubTool();
    return current ? current->GetCursor() : -2;
}

// --- TSelectionTool

TSelectionTool::TSelectionTool(TObject* owner, IViewerBaseForm* form, TDocumentNode* node)
    : TStateTool(owner, node), fForm(form)
{
}

TSelectionTool::~TSelectionTool()
{
    // the stack frees tools through their destructors
    fPan.reset();
    // Freed here by hand, because the context's destructor still asks this tool for its document
    // node.
    fContext.reset();
    if (TDocumentNode* node = GetDocumentNode())
        node->ReleaseToolLocks(this);
}

void TSelectionTool::Initialize()
{
    TStateTool::Initialize();
    fContext = std::make_unique<TSelectObjectContext>(this);
    SetPrompt("Objektauswahl");
}

void TSelectionTool::CreateSubTools()
{
    // Id 0 marks the picking step, which KeyDown and DblClick test for.
    auto range = TTool::Create<TGeoRangeSelectTool>(this, 0, std::string("Objekt oder Griff wählen"),
                                                    TGeoPickTool::AllKinds);
    // Limits picks to display objects whose model owner is a TwVisual, the type SelectedFor can
    // select.
    range->SetOwnerClassFilter(&TwVisual::StaticClass());
    AddSubTool(std::move(range));
}

bool TSelectionTool::PansOnShift(TShiftState shift) const
{
    return (shift & tsShift) && TZoomToolSettings::Instance().GetPanOnShift();
}

void TSelectionTool::MouseDown(TObject* sender, int button, TShiftState shift, int x, int y)
{
    fDownX = x;
    fDownY = y;
    // Noted before the sub tools run, since their results may reach a context that asks for
    // AltHeld or ControlHeld.
    fAlt = (shift & tsAlt) != 0;
    fControl = (shift & tsCtrl) != 0;
    if (button == mbMiddle)
        return;
    // A panning press does not reach the sub tools, so no band starts. It is swallowed even if
    // there is no canvas to pan.
    if (PansOnShift(shift))
    {
        if (Tv2dViewManager* vm = ViewManager(); vm && vm->Canvas)
        {
            fPan = std::make_unique<TtlViewPan>(*vm, GetDocumentNode(), x, y);
            CursorChanged();
        }
        return;
    }
    TStateTool::MouseDown(sender, button, shift, x, y);
}

void TSelectionTool::MouseMove(TObject* sender, TShiftState shift, int x, int y)
{
    if (PansOnShift(shift))
    {
        // Moves with Shift down are swallowed even when no pan is running, so no candidate is
        // sought meanwhile.
        if (fPan)
            fPan->MoveTo(x, y);
        return;
    }
    TStateTool::MouseMove(sender, shift, x, y);
}

void TSelectionTool::MouseUp(TObject* sender, int button, TShiftState shift, int x, int y)
{
    // The release overrides the press: Ctrl let go before the button means a plain click.
    fAlt = (shift & tsAlt) != 0;
    fControl = (shift & tsCtrl) != 0;
    if (PansOnShift(shift))
    {
        if (fPan)
        {
            fPan->MoveTo(x, y);
            fPan->End();
            fPan.reset();
            CursorChanged();
        }
        return;
    }
    if (fPan)
    {
        // Shift let go during the pan: the pan ends where the mouse is
        fPan->End();
        fPan.reset();
        CursorChanged();
    }
    // After a pan cut short this way the sub tool gets a release without a press. The range tool
    // then has no band and delivers nothing, unless Alt is held.
    TStateTool::MouseUp(sender, button, shift, x, y);
}

void TSelectionTool::KeyDown(TObject* sender, int& key, TShiftState shift)
{
    // Escape ends the tool while it is picking. During a grip drag the current id is not 0, and
    // the base handles the key.
    if (key == tkEscape && CurrentSubToolId() == 0)
    {
        Terminate(false, 2);
        return;
    }
    // Enter is swallowed and does not reach the base or the sub tools.
    if (key == tkEnter)
        return;
    TStateTool::KeyDown(sender, key, shift);
}

void TSelectionTool::DblClick(TObject* sender)
{
    TDocumentNode* node = GetDocumentNode();
    if (CurrentSubToolId() == 0 && node)
    {
        TwVisual* selected = node->GetSelectedVisual();
        // InstanceIfAny comes first, so that a double click does not create the registry just to
        // find it empty.
        if (selected && TModelControllers::InstanceIfAny())
        {
            // the controller is freed before the tool reports its change
            if (std::unique_ptr<TModelController> c =
                    TModelControllers::Instance().GetController(selected, node))
                c->DoubleClick(this);
            Finish();
        }
    }
    TStateTool::DblClick(sender);
}

int TSelectionTool::GetCursor()
{
    if (fPan)
        return 7;
    return fContext ? fContext->GetCursor() : -2;
}

void TSelectionTool::AcceptResult(TObject*, std::unique_ptr<TObject> result)
{
    // The result is lent to the context and freed on return, so what the context wants to keep it
    // has to copy.
    if (fContext)
        fContext->Accept(result.get());
}

void TSelectionTool::TakeSubToolResult(TObject*, std::unique_ptr<TObject> result)
{
    if (fContext)
        fContext->Accept(result.get());
}

void TSelectionTool::Complete()
{
    // The old context is destroyed by the assignment, after its Step has returned and not while it
    // runs. Null keeps the current one.
    if (fContext)
        if (std::unique_ptr<TSelectionContext> next = fContext->Step())
            fContext = std::move(next);
    if (fForm)
        fForm->UpdateCommands();
    // Tested after Step, which may have added a sub tool: a grip drag goes on with its snap tool,
    // while a finished selection has none left and ends.
    if (!CurrentSubTool())
        Terminate(true, 0);
}

void TSelectionTool::FillPopupMenu(TToolPopupMenu& menu)
{
    TDocumentNode* node = GetDocumentNode();
    if (node && TModelControllers::InstanceIfAny())
    {
        TSelectionList& selection = node->SelectionList();
        std::unique_ptr<TModelController> chosen;
        // A single selected object brings its own controller. With several, the first item whose
        // controller accepts the whole selection supplies the menu; if none does, just the cancel
        // entry is added.
        if (TwVisual* single = node->GetSelectedVisual())
            chosen = TModelControllers::Instance().GetController(single, node);
        else if (!selection.IsEmpty())
            for (int i = 0; i < selection.GetCount() && !chosen; ++i)
            {
                std::unique_ptr<TModelController> c =
                    TModelControllers::Instance().GetController(selection.GetItem(i), node);
                if (c && c->AcceptsSelection(&selection))
                    chosen = std::move(c);
            }
        if (chosen)
        {
            chosen->FillPopupMenu(menu, &selection);
            // Handed over after filling. The menu then owns the controller, which would otherwise
            // be freed at the end of this block.
            menu.TakeController(std::move(chosen));
        }
    }
    TToolPopupMenu::TItem cancel{"Werkzeug &abbrechen", -1, [this] { Cancel(); }};
    cancel.ShortCut = tkEscape;
    menu.AddItem(std::move(cancel));
}

} // namespace sy
