#pragma once
// The bases the interactive tools stand on: object controllers (with their
// list and their registry in a category tree), the chain of locked
// selections, the state-information tree of tools, the tools' pop-up menu and
// the tool-action registry.

#include "Persistence/spManagedObjects.h"
#include "Utils/utlObjects.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TDocumentNode;
class TToolActionBase;

// The controller of one object in one context (a view node). It holds an
// exclusive lock on the object for as long as it lives.
class TObjectController : public TObject
{
    SY_CLASS(TObjectController, TObject)
public:
    ~TObjectController() override;
    TObjectController(const TObjectController&) = delete;
    TObjectController& operator=(const TObjectController&) = delete;

    // Constructs, locks the object and runs Initialize.
    template <class T> static std::unique_ptr<T> Create(TObject* object, TObject* context)
    {
        std::unique_ptr<T> controller(new T(object, context));
        controller->Initialize();
        return controller;
    }

    virtual void Initialize() {}
    virtual void Lock() {}
    virtual void Unlock() {}
    virtual int GetPriority() { return 0; }

    TObject* GetObject() const noexcept { return fObject; }
    TObject* GetContext() const noexcept { return fContext; }
    // Whether the lock table gave this controller the lock.
    bool HoldsLock() const noexcept { return fLocked; }

protected:
    TObjectController(TObject* object, TObject* context);

private:
    TObject* fObject;
    TObject* fContext;
    bool fLocked = false;
};

// Owning, ascending by priority; a new controller goes behind those of equal
// priority.
class TObjectControllerList
{
public:
    void Add(std::unique_ptr<TObjectController> controller);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TObjectController* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    std::unique_ptr<TObjectController> Extract(int index);

private:
    std::vector<std::unique_ptr<TObjectController>> fItems;
};

// Controller providers in a category tree under the root "~". A provider
// creates its controller for objects of its model class or a class derived
// from it.
class TObjectControllers
{
public:
    using TFactory = std::function<std::unique_ptr<TObjectController>(TObject* object, TObject* context)>;

    TObjectControllers();
    virtual ~TObjectControllers();
    TObjectControllers(const TObjectControllers&) = delete;
    TObjectControllers& operator=(const TObjectControllers&) = delete;

    // The path is split at '.', '/' and '\'; a leading "~" names the root.
    virtual void Register(const std::string& path, const TClassInfo& modelClass,
                          const TClassInfo& controllerClass, TFactory factory);
    // The controllers of the deepest category of the path and of its
    // ancestors, added to the list.
    void CollectControllers(TObject* object, const std::string& categoryPath, TObject* context,
                            TObjectControllerList& list) const;
    // The exact class before derived classes, the deepest category before
    // its ancestors; none when nothing applies.
    std::unique_ptr<TObjectController> FindController(TObject* object, const std::string& categoryPath,
                                                      TObject* context) const;
    static std::vector<std::string> SplitPath(const std::string& path);

protected:
    struct TProvider
    {
        const TClassInfo* ModelClass;
        const TClassInfo* ControllerClass;
        TFactory Factory;
    };
    struct TCategory
    {
        std::string Name;
        std::vector<TProvider> Providers;
        std::map<std::string, std::unique_ptr<TCategory>> Children;
    };
    // The categories along the path that exist, deepest first, root last.
    std::vector<const TCategory*> CategoriesOf(const std::string& path) const;
    TCategory fRoot;
};

// The locked selections of tools: which objects a tool holds locked.
class TLockedSelectionList
{
public:
    void Add(TObject* tool, TObject* object);
    void RemoveTool(const TObject* tool);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    bool Contains(const TObject* tool, const TObject* object) const;

private:
    struct TEntry
    {
        TObject* Tool;
        TObject* Object;
    };
    std::vector<TEntry> fItems;
};

// An entry of a tool's state-information tree.
class TToolStateInfo
{
public:
    TToolStateInfo(std::string text, int style) : Text(std::move(text)), Style(style) {}
    std::string Text;
    int Style;
};

class TToolStateInfoNode
{
public:
    explicit TToolStateInfoNode(std::unique_ptr<TToolStateInfo> entry) : fEntry(std::move(entry)) {}
    TToolStateInfo& Entry() const noexcept { return *fEntry; }
    TToolStateInfoNode* Parent() const noexcept { return fParent; }
    int GetChildCount() const noexcept { return static_cast<int>(fChildren.size()); }
    TToolStateInfoNode* GetChild(int index) const { return fChildren.at(static_cast<size_t>(index)).get(); }

private:
    friend class TToolStateInfoTree;
    std::unique_ptr<TToolStateInfo> fEntry;
    TToolStateInfoNode* fParent = nullptr;
    std::vector<std::unique_ptr<TToolStateInfoNode>> fChildren;
};

class TToolStateInfoTree
{
public:
    // Beside the current node (or the root of an empty tree); it becomes
    // current. Raises "Current undefiniert!" with a root but no current node.
    TToolStateInfoNode* AddSibling(std::unique_ptr<TToolStateInfoNode> node);
    // Below the current node; it becomes current. Raises "Root undefiniert!"
    // without a current node.
    TToolStateInfoNode* AddChild(std::unique_ptr<TToolStateInfoNode> node);
    TToolStateInfoNode* Root() const noexcept { return fRoots.empty() ? nullptr : fRoots.front().get(); }
    int GetRootCount() const noexcept { return static_cast<int>(fRoots.size()); }
    TToolStateInfoNode* GetRootItem(int index) const { return fRoots.at(static_cast<size_t>(index)).get(); }
    TToolStateInfoNode* Current() const noexcept { return fCurrent; }
    void SetCurrent(TToolStateInfoNode* node) noexcept { fCurrent = node; }

private:
    std::vector<std::unique_ptr<TToolStateInfoNode>> fRoots;
    TToolStateInfoNode* fCurrent = nullptr;
};

// A tool's pop-up menu: items with a caption, an image and an action.
class TToolPopupMenu
{
public:
    struct TItem
    {
        TItem() = default;
        TItem(std::string caption, int imageIndex, std::function<void()> action)
            : Caption(std::move(caption)), ImageIndex(imageIndex), Action(std::move(action))
        {
        }
        std::string Caption;
        int ImageIndex = -1;
        std::function<void()> Action;
        // A key code (TToolKey) shown as the item's short cut (0: none), with the
        // Control modifier when ShortCutCtrl is set.
        int ShortCut = 0;
        bool ShortCutCtrl = false;
        // A single letter that starts the item's action while the menu is
        // closed (the one-letter tool actions).
        std::string KeyText;
        bool Checkable = false;
        bool Checked = false;
        // A separator line; it has no action.
        bool Separator = false;
    };
    explicit TToolPopupMenu(TObject* owner) : fOwner(owner) {}
    void AddItem(TItem item) { fItems.push_back(std::move(item)); }
    void AddSeparator()
    {
        TItem line;
        line.Separator = true;
        fItems.push_back(std::move(line));
    }
    // A key pressed (isDown) while no one else took it: the first item
    // whose key text is that key's letter runs its action. Handled is left
    // as it is.
    void DispatchKey(int key, bool isDown, bool& handled);
    // Runs the action of the item at the index (the platform's click).
    void Click(int index);
    int GetItemCount() const noexcept { return static_cast<int>(fItems.size()); }
    const TItem& GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }
    // The image list of the menu (the shared tool pop-up images).
    void SetImages(const void* images) noexcept { fImages = images; }
    const void* Images() const noexcept { return fImages; }
    TObject* Owner() const noexcept { return fOwner; }
    // The controller that filled the menu; the menu frees it.
    void TakeController(std::unique_ptr<TObjectController> controller) { fController = std::move(controller); }
    TObjectController* Controller() const noexcept { return fController.get(); }

private:
    TObject* fOwner;
    std::unique_ptr<TObjectController> fController;
    const void* fImages = nullptr;
    std::vector<TItem> fItems;
};

// The registry of tool actions; its default action, when set, starts the
// default tool of a window.
class TToolActions
{
public:
    static TToolActions& Instance();
    static void ReleaseInstance();
    TToolActions() = default;
    TToolActions(const TToolActions&) = delete;
    TToolActions& operator=(const TToolActions&) = delete;

    ~TToolActions();
    void SetDefaultAction(TToolActionBase* action) noexcept { fDefault = action; }
    TToolActionBase* GetDefaultAction() const noexcept { return fDefault; }

    // The main window's own image list holds this many images; the images
    // of the registry follow them.
    static constexpr int MainImageCount = 137;
    // The registry keeps the actions (in registration order) until its
    // module ends; the main window makes their buttons.
    void Add(std::unique_ptr<TToolActionBase> action);
    int Count() const noexcept { return static_cast<int>(fActions.size()); }
    TToolActionBase* Items(int index) const { return fActions.at(static_cast<size_t>(index)).get(); }
    // Appends an image (encoded bytes, magenta transparent) and answers its
    // index in the main window's list.
    int AddImage(std::vector<uint8_t> bitmap);
    const std::vector<std::vector<uint8_t>>& Images() const noexcept { return fImages; }

private:
    TToolActionBase* fDefault = nullptr;
    std::vector<std::unique_ptr<TToolActionBase>> fActions;
    std::vector<std::vector<uint8_t>> fImages;
};

} // namespace sy
