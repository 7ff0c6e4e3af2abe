/*
 * Runs a stack of interactive tools: input goes from the stack to its top tool, and a tool's state
 * changes go back along its owners to the document node. A tool on the stack owns the one below
 * it, down to a sentinel that ends the walks. Popping swaps the displayed options, runs the action
 * the tool was armed with and reports an empty stack. Tools released while an event is running are
 * parked and freed when the outermost event scope closes. Actions are reached through counted
 * proxies that may outlive them.
 */
#include "Controllers/ctrlTools.h"

#include "Shell/syMainBaseForm.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TToolPopupImages>& ImagesSlot()
{
    static TSingletonSlot<TToolPopupImages> slot;
    return slot;
}
} // namespace

// --- options

void TToolOption::HandleKey(TObject*, int&, bool, bool&) {}

void TToolOptionList::Add(std::unique_ptr<TToolOption> option)
{
    if (option)
        fItems.push_back(std::move(option));
}

void TToolOptionList::ShowAll()
{
    for (const auto& o : fItems)
        o->Show();
}

void TToolOptionList::HideAll()
{
    for (const auto& o : fItems)
        o->Hide();
}

void TToolOptionList::HandleKey(TObject* sender, int& key, bool isDown, bool& handled)
{
    for (const auto& o : fItems)
        o->HandleKey(sender, key, isDown, handled);
}

// --- actions and their proxies

TToolActionBase::~TToolActionBase()
{
    // Holders may keep the proxy longer than the action lives; clearing its pointer lets them read
    // null from Action() instead of a dangling address.
    if (fProxy)
        fProxy->fAction = nullptr;
}

void TToolActionBase::Run()
{
    Execute();
    AfterExecute();
}

// A new proxy starts at count 0 and the AddRef below makes it 1; a second call returns the same
// proxy at 2. Each call needs one matching Release.
TToolActionProxy* TToolActionBase::GetProxy()
{
    if (!fProxy)
        fProxy = new TToolActionProxy(this); // counted: frees itself at 0
    fProxy->AddRef();
    return fProxy;
}

void TToolActionProxy::Release()
{
    if (--fCount <= 0)
        delete this;
}

TToolActionProxy::~TToolActionProxy()
{
    if (fAction)
        fAction->fProxy = nullptr;
}

// --- pop-up images

TToolPopupImages& TToolPopupImages::Instance()
{
    if (!ImagesSlot())
        ImagesSlot().Set(std::make_unique<TToolPopupImages>());
    return *ImagesSlot().Get();
}

void TToolPopupImages::ReleaseInstance()
{
    ImagesSlot().Release();
}

TToolPopupImages::~TToolPopupImages()
{
    SY_ASSERT_NOTHROW(ImagesSlot().Releasing() || ImagesSlot().Get() != this, "Assertion fehlgeschlagen");
}

int TToolPopupImages::AddImage(std::vector<uint8_t> bitmap)
{
    fImages.push_back(std::move(bitmap));
    return static_cast<int>(fImages.size()) - 1;
}

// --- TTool

TTool::~TTool()
{
    // In a destructor the virtual call reaches only TTool's own version, since the derived part is
    // already gone; an override of Finalize does not run from here.
    Finalize();
    // a long chain below goes step by step
    std::unique_ptr<TTool> below = std::move(fBelow);
    // Detaching the next tool before the current one is deleted keeps the destructors from
    // recursing: with A over B over C, B is freed with nothing below it, then C.
    while (below)
    {
        std::unique_ptr<TTool> next = std::move(below->fBelow);
        below = std::move(next);
    }
}

// Climbs the owners: a tool owned by a stack gets that stack, a tool nested in other tools gets
// the stack of its outermost parent, and any other owner ends the search with null.
TToolStack* TTool::GetToolStack() const
{
    if (auto* stack = dynamic_cast<TToolStack*>(fOwner))
        return stack;
    if (auto* parent = dynamic_cast<TTool*>(fOwner))
        return parent->GetToolStack();
    return nullptr;
}

TTool* TTool::GetParentTool() const
{
    return dynamic_cast<TTool*>(fOwner);
}

TToolOptionList& TTool::GetOptions()
{
    if (!fOptions)
        fOptions = std::make_unique<TToolOptionList>();
    return *fOptions;
}

void TTool::Finish()
{
    if (auto* stack = dynamic_cast<TToolStack*>(fOwner))
        stack->NotifyToolStateChanged();
    else if (TToolStack* s = GetToolStack())
        s->NotifyToolStateChanged();
    else if (TTool* parent = GetParentTool())
        parent->Finish();
}

void TTool::CursorChanged()
{
    if (TToolStack* stack = GetToolStack())
        stack->NotifyToolCursorChanged();
    else if (TTool* parent = GetParentTool())
        parent->CursorChanged();
}

// Runs a step over the option list between BeginToolOptions and EndToolOptions, and closes the
// bracket on an exception too before passing it on. Without a main window the step still runs,
// only unbracketed; a tool with no options does nothing.
template <class F> void TTool::OptionsBracket(F each)
{
    if (!HasOptions())
        return;
    IMainBaseForm* window = GetMainBaseForm();
    if (window)
        window->BeginToolOptions();
    try
    {
        each(*fOptions);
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

void TTool::ShowOptions()
{
    OptionsBracket([](TToolOptionList& options) { options.ShowAll(); });
}

void TTool::HideOptions()
{
    OptionsBracket([](TToolOptionList& options) { options.HideAll(); });
}

void TTool::ShowPopupMenu()
{
    IctrlMainWindow* window = ctrl::MainWindow();
    TToolPopupMenu menu(dynamic_cast<TObject*>(window));
    menu.SetImages(&TToolPopupImages::Instance());
    FillPopupMenu(menu);
    if (menu.GetItemCount() > 0 && window)
        window->ShowPopupMenu(menu);
}

void TTool::HandleOption(TObject* sender, int& key, bool isDown, bool& handled, TShiftState)
{
    if (fOptions)
        fOptions->HandleKey(sender, key, isDown, handled);
}

void TTool::MouseDown(TObject*, int button, TShiftState, int, int)
{
    if (button == mbRight)
        ShowPopupMenu();
    else if (button == mbMiddle)
        Accept();
}

void TTool::Deactivate()
{
    // Disarming comes first: if Terminate takes the tool off the stack, Pop would otherwise run
    // its armed action.
    Disarm();
    Terminate(false, 2);
}

void TTool::Remove()
{
    if (TToolStack* stack = GetToolStack())
    {
        // the stack hands the tool back unlinked and frees it once no event
        // runs any more
        stack->Release(stack->Remove(this));
    }
}

void TTool::AddStateInfo(TToolStateInfoTree& tree, bool asChild, bool current)
{
    std::string text;
    GetStateText(text);
    auto node = std::make_unique<TToolStateInfoNode>(std::make_unique<TToolStateInfo>(text, current ? 4 : 0));
    if (asChild)
        tree.AddChild(std::move(node));
    else
        tree.AddSibling(std::move(node));
}

void TTool::Arm(TToolActionBase* action)
{
    fAction = action;
    fArmed = true;
}

void TTool::Disarm()
{
    // Clears the flag along the whole parent chain, because Pop looks only at the tool being
    // popped, which may be a parent of the one that ends. The action pointer stays set, but Pop
    // ignores it without the flag.
    for (TTool* t = this; t; t = t->GetParentTool())
        t->fArmed = false;
}

// --- TToolStack

// Counts the events in progress; the outermost one frees the tools that
// ended meanwhile.
class TToolStack::TEventScope
{
public:
    explicit TEventScope(TToolStack& stack) : fStack(stack) { ++fStack.fEventDepth; }
    ~TEventScope()
    {
        // With a KeyDown raised inside a Click the depth goes 1, 2, 1, 0, and the parked tools are
        // freed only at 0.
        if (--fStack.fEventDepth == 0)
        {
            std::vector<std::unique_ptr<TTool>> parked = std::move(fStack.fParked);
            fStack.fParked.clear();
            parked.clear();
        }
    }
    TEventScope(const TEventScope&) = delete;
    TEventScope& operator=(const TEventScope&) = delete;

private:
    TToolStack& fStack;
};

void TToolStack::Release(std::unique_ptr<TTool> tool)
{
    if (!tool)
        return;
    if (fEventDepth > 0)
        fParked.push_back(std::move(tool));
    else
        tool.reset();
}

TToolStack::TToolStack(TDocumentNode* node, TwObject* model) : TController(node, model)
{
    SY_ASSERT(node != nullptr, "Assertion fehlgeschlagen");
    fTop = TTool::Create<TToolSentinel>(this);
}

TToolStack::~TToolStack()
{
    if (fLastAction)
    {
        fLastAction->Release();
        fLastAction = nullptr;
    }
    // Dropped before Clear, since a handler that pushes a default tool would otherwise refill a
    // stack that is being destroyed.
    fOnEmpty = nullptr;
    Clear();
    fParked.clear();
}

void TToolStack::Clear()
{
    PopAll();
    fTop.reset();
}

void TToolStack::Push(std::unique_ptr<TTool> tool)
{
    if (!tool)
        return;
    // a cleared stack has lost its sentinel: every walk down the chain
    // ends at one, so a stack used again gets a new one first
    if (!fTop)
        fTop = TTool::Create<TToolSentinel>(this);
    fTop->HideOptions();
    tool->fBelow = std::move(fTop);
    fTop = std::move(tool);
    fTop->ShowOptions();
    NotifyToolStateChanged();
}

std::unique_ptr<TTool> TToolStack::Pop()
{
    if (IsEmpty())
        return nullptr;
    std::unique_ptr<TTool> old = std::move(fTop);
    fTop = std::move(old->fBelow);
    old->HideOptions();
    if (fTop)
        fTop->ShowOptions();
    // The tool is already unlinked here, so an action that pushes another one puts it on the
    // remaining stack. CheckEmpty comes later for the same reason: if the last tool is popped and
    // its action pushes a new one, the stack is not empty and the handler stays silent.
    if (old->Armed() && old->Action())
        old->Action()->Run();
    NotifyToolStateChanged();
    CheckEmpty();
    return old;
}

void TToolStack::PopAndRelease()
{
    Release(Pop());
    if (fTop)
        fTop->ShowOptions();
}

void TToolStack::PopAll()
{
    // The window's default tool comes back when the stack is empty; while
    // this clears the stack it must not be pushed again after every pop, or
    // the loop would never end. The notification fires once at the end.
    TNotifyEvent held = std::move(fOnEmpty);
    fOnEmpty = nullptr;
    try
    {
        while (!IsEmpty())
        {
            // Without this, Pop would run each armed action, which may push a new tool and keep
            // the loop going.
            fTop->Disarm();
            PopAndRelease();
        }
    }
    catch (...)
    {
        fOnEmpty = std::move(held);
        throw;
    }
    fOnEmpty = std::move(held);
    // Also notifies when the stack was empty from the start.
    CheckEmpty();
}

// Takes out a tool at any depth. The top one goes through Pop, with its options, armed action and
// notifications; a lower one is only unlinked, so A over B over C becomes A over C and B's action
// does not run. The sentinel cannot be removed.
std::unique_ptr<TTool> TToolStack::Remove(TTool* tool)
{
    if (!tool || !fTop || tool->IsSentinel())
        return nullptr;
    if (tool == fTop.get())
        return Pop();
    for (TTool* upper = fTop.get(); upper && !upper->IsSentinel(); upper = upper->GetBelow())
    {
        if (upper->fBelow.get() == tool)
        {
            std::unique_ptr<TTool> removed = std::move(upper->fBelow);
            upper->fBelow = std::move(removed->fBelow);
            CheckEmpty();
            return removed;
        }
    }
    CheckEmpty();
    return nullptr;
}

void TToolStack::CheckEmpty()
{
    if (IsEmpty() && fOnEmpty)
        fOnEmpty(this);
}

void TToolStack::NotifyToolStateChanged()
{
    if (Node())
        Node()->NotifyToolStateChanged();
}

void TToolStack::NotifyToolCursorChanged()
{
    if (Node())
        Node()->NotifyToolCursorChanged();
}

void TToolStack::GetStateText(std::string& text)
{
    text.clear();
    if (fTop)
        fTop->GetStateText(text);
}

int TToolStack::GetCursor()
{
    return fTop ? fTop->GetCursor() : -2;
}

TSelectionList* TToolStack::GetSelectionList()
{
    return fTop ? fTop->GetSelectionList() : nullptr;
}

bool TToolStack::GetCurrentPoint(double& x, double& y)
{
    return fTop && fTop->GetCurrentPoint(x, y);
}

void TToolStack::PaintAll(Tv2dViewManager& viewManager)
{
    // The sentinel is painted too and then ends the walk: its GetBelow returns itself, so
    // following it would loop forever.
    for (TTool* t = fTop.get(); t; t = t->IsSentinel() ? nullptr : t->GetBelow())
        t->Paint(viewManager);
}

TToolActionBase* TToolStack::GetLastAction() const
{
    return fLastAction ? fLastAction->Action() : nullptr;
}

void TToolStack::RepeatLastAction()
{
    if (TToolActionBase* action = GetLastAction())
        action->Run();
}

int TToolStack::Depth()
{
    int n = 0;
    for (TTool* t = fTop.get(); t && !t->IsSentinel(); t = t->GetBelow())
        ++n;
    return n;
}

void TToolStack::HandleOptionKey(TObject* sender, int& key, bool isDown, bool& handled, TShiftState shift)
{
    TEventScope scope(*this);
    if (fTop)
        fTop->HandleOption(sender, key, isDown, handled, shift);
}

void TToolStack::DblClick(TObject* sender)
{
    TEventScope scope(*this);
    if (fTop)
        fTop->DblClick(sender);
    // Set after the tool has handled the double click; the next MouseDown, whatever its button,
    // clears it and goes no further.
    fSuppressMouseDown = true;
}

void TToolStack::MouseDown(TObject* sender, int button, TShiftState shift, int x, int y)
{
    TEventScope scope(*this);
    if (fSuppressMouseDown)
    {
        fSuppressMouseDown = false;
        return;
    }
    if (fTop)
        fTop->MouseDown(sender, button, shift, x, y);
}

void TToolStack::MouseMove(TObject* sender, TShiftState shift, int x, int y)
{
    TEventScope scope(*this);
    if (fTop)
        fTop->MouseMove(sender, shift, x, y);
}

void TToolStack::MouseUp(TObject* sender, int button, TShiftState shift, int x, int y)
{
    TEventScope scope(*this);
    if (fTop)
        fTop->MouseUp(sender, button, shift, x, y);
}

void TToolStack::Click(TObject* sender)
{
    TEventScope scope(*this);
    if (fTop)
        fTop->Click(sender);
}

void TToolStack::KeyDown(TObject* sender, int& key, TShiftState shift)
{
    TEventScope scope(*this);
    if (fTop)
        fTop->KeyDown(sender, key, shift);
}

void TToolStack::KeyUp(TObject* sender, int& key, TShiftState shift)
{
    TEventScope scope(*this);
    if (fTop)
        fTop->KeyUp(sender, key, shift);
}

} // namespace sy
