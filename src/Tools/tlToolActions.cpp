/*
 * Connects buttons to tools. A click runs an action, whose Execute works on the active view: it
 * acts at once or pushes a new tool on the node's stack, after the view tools left on top are
 * gone. A persistent action then arms that tool with itself, and this link is what IsActive and
 * Stop go by later. RegisterToolActions has to fill the registry before AddActions sorts its
 * entries into categories, as later entries are not picked up by themselves.
 */
#include "Tools/tlToolActions.h"

#include "Shell/syMainBaseForm.h"
#include "Shell/syZoom.h"
#include "Tools/tlSelectionTool.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlZoomTools.h"
#include "Utils/utlAssert.h"
#include "v2d/v2dViewManager.h"
#include "v2d/v2dZooming.h"

#include <algorithm>

namespace sy
{

// --- TCustomToolAction

TCustomToolAction::~TCustomToolAction()
{
    // Controls are not owned here; each is told so that it need not keep using this action.
    for (ItlActionControl* c : fControls)
        c->ActionGone();
}

void TCustomToolAction::AddControl(ItlActionControl* control)
{
    // Null and repeated controls are ignored, so the list holds each control once.
    if (control && std::find(fControls.begin(), fControls.end(), control) == fControls.end())
        fControls.push_back(control);
}

void TCustomToolAction::RemoveControl(ItlActionControl* control)
{
    fControls.erase(std::remove(fControls.begin(), fControls.end(), control), fControls.end());
}

void TCustomToolAction::UpdateControls()
{
    // Asked once before the loop, so the controls of one action get the same state.
    const bool enabled = IsEnabled();
    const bool visible = IsVisible();
    const bool active = IsActive();
    for (ItlActionControl* c : fControls)
    {
        c->SetEnabled(enabled);
        c->SetVisible(visible);
        c->SetChecked(active);
    }
}

void TCustomToolAction::Click()
{
    // One click runs the action once: the button's own handling and the
    // window's click event are one path here, so an inactive action is not
    // executed twice.
    if (IsActive())
        Stop();
    else
        Run();
    UpdateControls();
}

// --- TToolAction

TToolAction::TToolAction(std::string name, std::string caption, std::string hint, std::string category,
                         int32_t imageIndex, int32_t order, int shortCut)
    : fName(std::move(name)), fCaption(std::move(caption)), fHint(std::move(hint)), fCategory(std::move(category)),
      fImageIndex(imageIndex), fOrder(order), fShortCut(shortCut)
{
}

// Stricter than IsAvailable, which is content with a node that has no root.
bool TToolAction::IsEnabled()
{
    const TtlActiveView view = tl::ActiveView();
    return view.Form && view.Node && view.Node->GetRoot();
}

bool TToolAction::IsAvailable()
{
    const TtlActiveView view = tl::ActiveView();
    return view.Form && view.Node;
}

void TToolAction::SetHint(const std::string& hint)
{
    fHint = hint;
    for (ItlActionControl* c : Controls())
        c->SetHint(hint);
}

// --- TPersistentToolAction

namespace
{
TTool* CurrentTool()
{
    const TtlActiveView view = tl::ActiveView();
    if (!view.Node)
        return nullptr;
    TToolStack& stack = view.Node->ToolStack();
    return stack.IsEmpty() ? nullptr : stack.GetTop();
}
} // namespace

void TPersistentToolAction::AfterExecute()
{
    TTool* tool = CurrentTool();
    // Execute may have returned without pushing anything; the class test keeps an unrelated tool
    // on top from being armed.
    if (tool && tool->ClassType().InheritsFrom(GetToolClass()))
        tool->Arm(this);
}

bool TPersistentToolAction::IsActive()
{
    TTool* tool = CurrentTool();
    // The class alone is not enough: two actions can start tools of the same class, and only the
    // one stored at arming is active.
    return tool && tool->ClassType().InheritsFrom(GetToolClass()) && tool->Armed() && tool->Action() == this;
}

void TPersistentToolAction::Stop()
{
    if (!IsActive())
        return;
    TTool* tool = CurrentTool();
    // Disarmed while the tool still exists; IsActive has shown just before that node and tool are
    // there.
    tool->Disarm();
    tl::ActiveView().Node->ToolStack().PopAndRelease();
}

// --- TPopupMenuToolAction

TPopupMenuToolAction::TPopupMenuToolAction(TToolPopupMenu& menu, int imageIndex, const std::string& keyText,
                                           const std::string& caption, const std::string& name, TTool* tool,
                                           TDocumentNode* node)
    : TToolAction(name, caption, std::string(), std::string(), -1, 0), fTool(tool), fNode(node)
{
    // The entry calls back into this action, so the action has to live as long as the entry can be
    // chosen.
    TToolPopupMenu::TItem item(caption, imageIndex, [this] { Execute(); });
    item.KeyText = keyText;
    // Longer texts give no shortcut. The cast keeps bytes above 127 positive: "L" gives 76, and
    // byte 0xC4 gives 196 instead of -60 where char is signed.
    if (keyText.size() == 1)
        item.ShortCut = static_cast<unsigned char>(keyText[0]);
    menu.AddItem(std::move(item));
}

// --- categories

void TToolCategory::UpdateActions()
{
    for (TCustomToolAction* a : fActions)
        a->UpdateControls();
}

void TToolCategory::Add(TCustomToolAction& action)
{
    fActions.push_back(&action);
    AddAction(action);
    action.Registered();
}

TToolCategory* TToolCategoryCollection::GetCategory(const std::string& name)
{
    for (const auto& c : fCategories)
        if (c->GetName() == name)
            return c.get();
    // An unknown name makes its category on demand, so categories stand in the order of first use.
    // A null from CreateCategory is not stored.
    std::unique_ptr<TToolCategory> made = CreateCategory(name);
    if (!made)
        return nullptr;
    fCategories.push_back(std::move(made));
    return fCategories.back().get();
}

// Run it once per collection: a second call would add the actions again, since Add does not look
// for duplicates.
void TToolCategoryCollection::AddActions()
{
    TToolActions& registry = TToolActions::Instance();
    for (int i = 0; i < registry.Count(); ++i)
    {
        auto* action = dynamic_cast<TCustomToolAction*>(registry.Items(i));
        SY_ASSERT(action != nullptr, "Assertion fehlgeschlagen");
        TToolCategory* category = GetCategory(action->GetCategory());
        SY_ASSERT(category != nullptr, "Assertion fehlgeschlagen");
        category->Add(*action);
    }
}

void TToolCategoryCollection::UpdateAll()
{
    for (const auto& c : fCategories)
        c->UpdateActions();
}

void PushStartedTool(TToolStack& stack, std::unique_ptr<TTool> tool)
{
    // Clears only the run of view tools on top: with S below V1 and V2, of which only the last two
    // are TtlViewTool, pushing N leaves S and N. The new tool is created before the call, so it
    // exists while the old ones go.
    while (auto* waiting = dynamic_cast<TtlViewTool*>(stack.GetTop()))
    {
        waiting->Disarm();
        stack.PopAndRelease();
    }
    stack.Push(std::move(tool));
}

// --- the actions of the tools

namespace
{
class TSelectionToolAction final : public TToolAction
{
    SY_CLASS(TSelectionToolAction, TToolAction)
public:
    TSelectionToolAction()
        : TToolAction("SelectionTool", "Objektauswahl", "Wählt Objekte und Griffe", "Bearbeiten", 6, 0)
    {
    }
    void Execute() override
    {
        const TtlActiveView view = tl::ActiveView();
        if (!view.Node)
            return;
        TToolStack& stack = view.Node->ToolStack();
        PushStartedTool(stack, TTool::Create<TSelectionTool>(&stack, view.Form, view.Node));
    }
};

template <class TTool_> class TViewToolAction final : public TPersistentToolAction
{
public:
    using TPersistentToolAction::TPersistentToolAction;
    // The same template argument names the class and creates the tool, so the test in AfterExecute
    // matches what Execute pushed.
    const TClassInfo& GetToolClass() override { return TTool_::StaticClass(); }
    void Execute() override
    {
        const TtlActiveView view = tl::ActiveView();
        if (!view.Node)
            return;
        TToolStack& stack = view.Node->ToolStack();
        PushStartedTool(stack, TTool::Create<TTool_>(&stack, view.Node));
    }
};

class TPanZoomToolAction final : public TToolAction
{
public:
    TPanZoomToolAction()
        : TToolAction("PanZoomTool", "Panzoom", "Vergrößert und verkleinert die Darstellung", "Zoom", 45, 400)
    {
    }
    void Execute() override
    {
        const TtlActiveView view = tl::ActiveView();
        if (!view.Node)
            return;
        TToolStack& stack = view.Node->ToolStack();
        PushStartedTool(stack, TTool::Create<TPanZoomTool>(&stack, view.Node));
    }
};

// An action that acts on the active view at once.
class TViewStepAction final : public TToolAction
{
public:
    // The caption is also the hint, hence the copies instead of a move. The step must not be
    // empty, as calling an empty std::function throws.
    TViewStepAction(std::string name, std::string caption, int32_t image, int32_t order,
                    std::function<void(const TtlActiveView&)> step)
        : TToolAction(std::move(name), caption, caption, "Zoom", image, order), fStep(std::move(step))
    {
    }
    void Execute() override
    {
        const TtlActiveView view = tl::ActiveView();
        if (view.Node)
            fStep(view);
    }

private:
    std::function<void(const TtlActiveView&)> fStep;
};

void FullView(const TtlActiveView& view)
{
    Tv2dViewManager* vm = view.Node->View() ? view.Node->View()->GetViewManager() : nullptr;
    // Without a view manager the form zooms even if the setting is on; with neither, nothing
    // happens.
    if (TZoomToolSettings::Instance().GetUseFocusZoom() && vm)
    {
        Tv2dZoomer(*vm).ZoomToExtents();
        tl::RefreshView(view.Node);
    }
    else if (view.Form)
        view.Form->ZoomAll();
}
} // namespace

void RegisterToolActions()
{
    TToolActions& registry = TToolActions::Instance();
    registry.Add(std::make_unique<TViewToolAction<TPanTool>>("PanTool", "Pan", "Verschiebt den sichtbaren Bereich",
                                                             "Zoom", 43, 100));
    registry.Add(std::make_unique<TViewToolAction<TWindowZoomTool>>(
        "WindowZoomTool", "Fensterzoom", "Vergrößert einen Ausschnitt", "Zoom", 12, 200));
    registry.Add(std::make_unique<TViewStepAction>("FullZoomTool", "Vollbild", 13, 300, FullView));
    registry.Add(std::make_unique<TPanZoomToolAction>());
    // This lambda and the two below use Node untested because TViewStepAction::Execute calls them
    // only with one.
    registry.Add(std::make_unique<TViewStepAction>("ZoomInTool", "Vergrößern", 48, 500,
                                                   [](const TtlActiveView& v) { ZoomViewIn(*v.Node); }));
    registry.Add(std::make_unique<TViewStepAction>("ZoomOutTool", "Verkleinern", 47, 600,
                                                   [](const TtlActiveView& v) { ZoomViewOut(*v.Node); }));
    registry.Add(std::make_unique<TViewStepAction>("UnZoomTool", "Vorheriger Ausschnitt", 49, 700,
                                                   [](const TtlActiveView& v) { ZoomViewBack(*v.Node); }));
    // Added last but with order 0, below the 100 to 700 of the others: the order number does not
    // follow the order of the calls.
    registry.Add(std::make_unique<TSelectionToolAction>());
}

} // namespace sy
