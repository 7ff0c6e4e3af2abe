#pragma once
// Tools and the tool stack of a document node. The top tool receives the
// mouse and key input of the node's window, paints its feedback, shows its
// options on the main window's "ToolOptions" bar and reports its cursor and
// state. A sentinel at the bottom marks the empty stack.

#include "Controllers/ctrlDocumentNodes.h"
#include "v2d/v2dViewManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TTool;
class TToolActionProxy;
class TToolStack;

// Mouse buttons as the stack receives them.
enum TMouseButton : int
{
    mbLeft = 0,
    mbRight = 1,
    mbMiddle = 2
};
// Shift, alt, control and the mouse buttons, as the platform delivers them.
using TShiftState = uint32_t;
// The bits of the three keys in a shift state.
enum TToolShift : uint32_t
{
    tsShift = 0x01,
    tsAlt = 0x02,
    tsCtrl = 0x04
};

// The codes the tools know keys by, whatever keyboard the platform reads:
// a letter or a digit is its upper-case character ('A', '7'), the other
// keys have the codes below. The platform translates every key it hands to
// a tool onto these; a key without a code here never reaches a tool.
enum TToolKey : int
{
    tkBackspace = 8,
    tkTab = 9,
    tkEnter = 13,
    tkShift = 16,
    tkControl = 17,
    tkAlt = 18,
    tkEscape = 27,
    tkPageUp = 33,
    tkPageDown = 34,
    tkEnd = 35,
    tkHome = 36,
    tkLeft = 37,
    tkUp = 38,
    tkRight = 39,
    tkDown = 40,
    tkInsert = 45,
    tkDelete = 46,
    tkF1 = 112, // F2 to F12 follow in order
    tkF12 = 123
};

// Whether a code is that of a letter or a digit key.
constexpr bool IsCharacterKey(int key) noexcept
{
    return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

class TToolOption : public TObject
{
    SY_CLASS(TToolOption, TObject)
public:
    explicit TToolOption(TTool* tool) : fTool(tool) {}
    virtual void Show() {}
    virtual void Hide() {}
    virtual void HandleKey(TObject* sender, int& key, bool isDown, bool& handled);
    TTool* Tool() const noexcept { return fTool; }

private:
    TTool* fTool;
};

class TToolOptionList
{
public:
    void Add(std::unique_ptr<TToolOption> option);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TToolOption* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    void ShowAll();
    void HideAll();
    // Every option is asked, whether or not an earlier one handled the key.
    void HandleKey(TObject* sender, int& key, bool isDown, bool& handled);

private:
    std::vector<std::unique_ptr<TToolOption>> fItems;
};

// Starts tools; its weak proxy lets holders see whether it still exists.
class TToolActionBase : public TObject
{
    SY_CLASS(TToolActionBase, TObject)
public:
    TToolActionBase() = default;
    ~TToolActionBase() override;
    TToolActionBase(const TToolActionBase&) = delete;
    TToolActionBase& operator=(const TToolActionBase&) = delete;

    virtual std::string GetText() = 0;
    virtual bool IsEnabled() = 0;
    // Creates the tool and pushes it on the active window's stack.
    virtual void Execute() = 0;
    virtual void Run();
    virtual void AfterExecute() {}
    virtual void Stop() {}
    virtual bool IsActive() { return false; }

    // Created on first call; one count added for the caller.
    TToolActionProxy* GetProxy();
    TToolActionProxy* Proxy() const noexcept { return fProxy; }

private:
    friend class TToolActionProxy;
    TToolActionProxy* fProxy = nullptr;
};

class TToolActionProxy
{
public:
    explicit TToolActionProxy(TToolActionBase* action) : fAction(action) {}
    TToolActionProxy(const TToolActionProxy&) = delete;
    TToolActionProxy& operator=(const TToolActionProxy&) = delete;
    void AddRef() noexcept { ++fCount; }
    // Frees the proxy when the count drops to 0 or below.
    void Release();
    int Count() const noexcept { return fCount; }
    TToolActionBase* Action() const noexcept { return fAction; }

private:
    friend class TToolActionBase;
    ~TToolActionProxy();
    int fCount = 0;
    TToolActionBase* fAction;
};

// The image list shared by the tools' pop-up menus: 16 x 16, magenta
// transparent.
class TToolPopupImages
{
public:
    static constexpr uint32_t TransparentColor = 0xFF00FF;
    static TToolPopupImages& Instance();
    static void ReleaseInstance();
    TToolPopupImages() = default;
    ~TToolPopupImages();
    TToolPopupImages(const TToolPopupImages&) = delete;
    TToolPopupImages& operator=(const TToolPopupImages&) = delete;

    // The index of the added bitmap (its encoded bytes).
    int AddImage(std::vector<uint8_t> bitmap);
    int GetCount() const noexcept { return static_cast<int>(fImages.size()); }
    const std::vector<uint8_t>& GetImage(int index) const { return fImages.at(static_cast<size_t>(index)); }

private:
    std::vector<std::vector<uint8_t>> fImages;
};

class TTool : public TObject
{
    SY_CLASS(TTool, TObject)
public:
    ~TTool() override;
    TTool(const TTool&) = delete;
    TTool& operator=(const TTool&) = delete;

    // Constructs, then Initialize and AfterCreate.
    template <class T, class... A> static std::unique_ptr<T> Create(TObject* owner, A&&... args)
    {
        std::unique_ptr<T> tool(new T(owner, std::forward<A>(args)...));
        tool->Initialize();
        tool->AfterCreate();
        return tool;
    }

    virtual TTool* GetBelow() { return fBelow.get(); }
    virtual void Initialize() {}
    virtual void Finalize() { fOptions.reset(); }
    virtual void Finish();
    virtual void CursorChanged();
    virtual void ShowOptions();
    virtual void HideOptions();
    virtual bool CanAccept() { return true; }
    virtual void Terminate(bool, int) {}
    virtual void Cancel() { Deactivate(); }
    virtual void Accept() { Terminate(true, 1); }
    virtual void AfterCreate() {}
    virtual TDocumentNode* GetDocumentNode() { return nullptr; }
    virtual void ShowPopupMenu();
    virtual void HandleOption(TObject* sender, int& key, bool isDown, bool& handled, TShiftState shift);
    virtual void DblClick(TObject*) {}
    virtual void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y);
    virtual void MouseMove(TObject*, TShiftState, int, int) {}
    virtual void MouseUp(TObject*, int, TShiftState, int, int) { Finish(); }
    virtual void KeyDown(TObject*, int&, TShiftState) { Finish(); }
    virtual void KeyUp(TObject*, int&, TShiftState) { Finish(); }
    virtual void Click(TObject*) { Finish(); }
    virtual void FillPopupMenu(TToolPopupMenu&) {}
    virtual void Deactivate();
    // Takes the tool off its stack and frees it.
    virtual void Remove();
    virtual void AddStateInfo(TToolStateInfoTree& tree, bool asChild, bool current);
    virtual void GetStateText(std::string& text) { text.clear(); }
    virtual int GetCursor() { return -2; }
    virtual bool GetCurrentPoint(double&, double&) { return false; }
    virtual TSelectionList* GetSelectionList() { return nullptr; }
    virtual bool IsSentinel() { return false; }
    // The receiver takes the object; the base frees it.
    virtual void AcceptResult(TObject*, std::unique_ptr<TObject> object) { object.reset(); }
    virtual void AcceptPick(TObject*, std::unique_ptr<TObject> object) { object.reset(); }
    // Removes the tool's display objects; tools that draw feedback add
    // theirs afterwards with themselves as owner.
    virtual void Paint(Tv2dViewManager& viewManager) { viewManager.DeleteOwner(this); }

    TToolStack* GetToolStack() const;
    TTool* GetParentTool() const;
    TToolOptionList& GetOptions();
    bool HasOptions() const noexcept { return fOptions && fOptions->GetCount() > 0; }
    void AddOption(std::unique_ptr<TToolOption> option) { GetOptions().Add(std::move(option)); }
    void Arm(TToolActionBase* action);
    void Disarm();
    bool Armed() const noexcept { return fArmed; }
    TToolActionBase* Action() const noexcept { return fAction; }
    TObject* Owner() const noexcept { return fOwner; }

protected:
    explicit TTool(TObject* owner) : fOwner(owner) {}

private:
    friend class TToolStack;
    template <class F> void OptionsBracket(F each);

    TObject* fOwner;
    std::unique_ptr<TTool> fBelow;
    std::unique_ptr<TToolOptionList> fOptions;
    bool fArmed = false;
    TToolActionBase* fAction = nullptr;
};

// The bottom of every stack: its Below is itself.
class TToolSentinel : public TTool
{
    SY_CLASS(TToolSentinel, TTool)
public:
    explicit TToolSentinel(TObject* owner) : TTool(owner) {}
    TTool* GetBelow() override { return this; }
    void FillPopupMenu(TToolPopupMenu&) override {}
    void Remove() override {}
    void GetStateText(std::string& text) override { text.clear(); }
    bool IsSentinel() override { return true; }
};

class TToolStack : public TController
{
    SY_CLASS(TToolStack, TController)
public:
    using TNotifyEvent = std::function<void(TToolStack* sender)>;

    TToolStack(TDocumentNode* node, TwObject* model);
    ~TToolStack() override;
    TToolStack(const TToolStack&) = delete;
    TToolStack& operator=(const TToolStack&) = delete;

    virtual void Clear();
    virtual void Push(std::unique_ptr<TTool> tool);
    // The old top, unlinked but not freed; none when the stack was empty.
    virtual std::unique_ptr<TTool> Pop();
    virtual void PopAndRelease();
    virtual void PopAll();
    virtual TTool* GetTop() { return fTop.get(); }
    virtual bool IsEmpty() { return !fTop || fTop->IsSentinel(); }
    virtual void HandleOptionKey(TObject* sender, int& key, bool isDown, bool& handled, TShiftState shift);
    virtual void DblClick(TObject* sender);
    virtual void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y);
    virtual void MouseMove(TObject* sender, TShiftState shift, int x, int y);
    virtual void MouseUp(TObject* sender, int button, TShiftState shift, int x, int y);
    virtual void Click(TObject* sender);
    virtual void KeyDown(TObject* sender, int& key, TShiftState shift);
    virtual void KeyUp(TObject* sender, int& key, TShiftState shift);

    // Unlinks the tool (not freed); none when it is not on the stack.
    std::unique_ptr<TTool> Remove(TTool* tool);
    // Frees a removed tool, or, while an event is being handled, keeps it
    // until the outermost event returns: a tool that ends during its own
    // event is still running code of its own.
    void Release(std::unique_ptr<TTool> tool);
    bool InEvent() const noexcept { return fEventDepth > 0; }
    int ParkedCount() const noexcept { return static_cast<int>(fParked.size()); }
    void CheckEmpty();
    void NotifyToolStateChanged();
    void NotifyToolCursorChanged();
    void GetStateText(std::string& text);
    int GetCursor();
    TSelectionList* GetSelectionList();
    bool GetCurrentPoint(double& x, double& y);
    void PaintAll(Tv2dViewManager& viewManager);
    TToolActionBase* GetLastAction() const;
    void RepeatLastAction();

    void SetOnEmpty(TNotifyEvent handler) { fOnEmpty = std::move(handler); }
    bool SuppressMouseDown() const noexcept { return fSuppressMouseDown; }
    int Depth();

private:
    class TEventScope;
    bool fSuppressMouseDown = false;
    int fEventDepth = 0;
    std::vector<std::unique_ptr<TTool>> fParked;
    TToolActionProxy* fLastAction = nullptr;
    std::unique_ptr<TTool> fTop;
    TNotifyEvent fOnEmpty;
};

} // namespace sy
