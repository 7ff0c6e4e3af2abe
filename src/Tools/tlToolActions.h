#pragma once
// Named commands that start tools: caption, hint, image, order and the tool
// bar they belong to. A persistent action keeps its tool running: when the
// tool ends, the stack starts the action again until the user stops it with
// the same button. Pop-up actions live only in a tool's context menu and
// answer a single letter key.

#include "Controllers/ctrlTools.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IViewerBaseForm;

class TCustomToolAction;

// A control that shows an action (a tool-bar button). The window owns its
// controls; an action and its controls let go of each other when either
// goes.
class ItlActionControl
{
public:
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetHint(const std::string& hint) = 0;
    virtual void SetChecked(bool checked) = 0;
    // The action went first.
    virtual void ActionGone() = 0;

protected:
    ~ItlActionControl() = default;
};

class TCustomToolAction : public TToolActionBase
{
    SY_CLASS(TCustomToolAction, TToolActionBase)
public:
    virtual std::string GetName() = 0;
    virtual std::string GetHint() = 0;
    virtual std::string GetCategory() = 0;
    virtual int32_t GetOrder() = 0;
    virtual int32_t GetImageIndex() = 0;
    virtual bool IsVisible() { return true; }
    virtual int GetShortCut() { return 0; }
    virtual void SetHint(const std::string&) {}
    virtual void Registered() {}

    ~TCustomToolAction() override;
    // The controls that show the action (not owned).
    void AddControl(ItlActionControl* control);
    void RemoveControl(ItlActionControl* control);
    const std::vector<ItlActionControl*>& Controls() const noexcept { return fControls; }
    void UpdateControls();
    // A click on one of its buttons: a running persistent tool is stopped,
    // otherwise the action runs once.
    void Click();

private:
    std::vector<ItlActionControl*> fControls;
};

class TToolAction : public TCustomToolAction
{
    SY_CLASS(TToolAction, TCustomToolAction)
public:
    TToolAction(std::string name, std::string caption, std::string hint, std::string category, int32_t imageIndex,
                int32_t order, int shortCut = 0);

    std::string GetText() override { return fCaption; }
    // A viewer window is active and its node shows an object.
    bool IsEnabled() override;
    std::string GetName() override { return fName; }
    std::string GetHint() override { return fHint; }
    std::string GetCategory() override { return fCategory; }
    int32_t GetOrder() override { return fOrder; }
    int32_t GetImageIndex() override { return fImageIndex; }
    int GetShortCut() override { return fShortCut; }
    void SetHint(const std::string& hint) override;
    // The active viewer window, its tool stack and its node all exist.
    virtual bool IsAvailable();

private:
    std::string fName, fCaption, fHint, fCategory;
    int32_t fImageIndex, fOrder;
    int fShortCut;
};

// Starts a tool of one class and keeps it running.
class TPersistentToolAction : public TToolAction
{
    SY_CLASS(TPersistentToolAction, TToolAction)
public:
    using TToolAction::TToolAction;
    virtual const TClassInfo& GetToolClass() = 0;
    void AfterExecute() override;
    bool IsActive() override;
    void Stop() override;
};

// An action of a context menu, started by its item or its letter key.
class TPopupMenuToolAction : public TToolAction
{
    SY_CLASS(TPopupMenuToolAction, TToolAction)
public:
    // Adds its item to the menu.
    TPopupMenuToolAction(TToolPopupMenu& menu, int imageIndex, const std::string& keyText,
                         const std::string& caption, const std::string& name, TTool* tool, TDocumentNode* node);
    TTool* Tool() const noexcept { return fTool; }
    TDocumentNode* Node() const noexcept { return fNode; }

private:
    TTool* fTool;
    TDocumentNode* fNode;
};

// A tool-bar category: its actions and the bar that shows them.
class TToolCategory
{
public:
    explicit TToolCategory(std::string name) : fName(std::move(name)) {}
    virtual ~TToolCategory() = default;
    TToolCategory(const TToolCategory&) = delete;
    TToolCategory& operator=(const TToolCategory&) = delete;

    const std::string& GetName() const noexcept { return fName; }
    // Makes the action's control (the main window's category does).
    virtual void AddAction(TCustomToolAction& action) = 0;
    void UpdateActions();
    void Add(TCustomToolAction& action);
    const std::vector<TCustomToolAction*>& Actions() const noexcept { return fActions; }

private:
    std::string fName;
    std::vector<TCustomToolAction*> fActions;
};

class TToolCategoryCollection
{
public:
    virtual ~TToolCategoryCollection() = default;
    virtual std::unique_ptr<TToolCategory> CreateCategory(const std::string&) { return nullptr; }
    // The first category of exactly that name, created when missing.
    TToolCategory* GetCategory(const std::string& name);
    // Every registered action, in registration order, to its category.
    void AddActions();
    void UpdateAll();
    int Count() const noexcept { return static_cast<int>(fCategories.size()); }

private:
    std::vector<std::unique_ptr<TToolCategory>> fCategories;
};

// Pushes a tool that an action starts. A zoom or pan tool waiting on top for
// its gesture ends first, without starting again: the user chose another
// tool. A measuring tool stays beneath a zoom started over it and goes on
// when the zoom ends.
void PushStartedTool(TToolStack& stack, std::unique_ptr<TTool> tool);

// The actions of the tools, registered at start.
void RegisterToolActions();

} // namespace sy
