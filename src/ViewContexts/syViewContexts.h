#pragma once
// View contexts: a model object seen through one kind of view (a floor as a
// floor plan, a wall as an elevation), with the object view a view builder
// made for it. A viewer window keeps one current context, remembers the ones
// it left, and lets the current one lay out the extra tabs of the window: one
// tab per view builder of every object below or beside the shown one that has
// views of its own. Model modules decide which classes take part by
// registering a provider per exact class at start.

#include "Framework/UpdateManager.h"
#include "Root/wCapabilities.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TvisObjectView;
class TvisView2D;
class TvisViewReference;
class TwObject;
class TwReference;
class TsyViewContext;

// The tab control of a viewer window as the contexts lay it out. View-context
// tabs carry an object and a view kind; a free one carries neither and is
// hidden. The control holds its objects weakly: a gone object reads as none.
class IsyViewTabControl
{
public:
    virtual int GetTabCount() = 0;
    virtual bool IsViewTab(int index) = 0;
    virtual bool IsTabVisible(int index) = 0;
    virtual TwObject* GetTabObject(int index) = 0;
    virtual int32_t GetTabViewKind(int index) = 0;
    // Gives a view-context tab its object, kind, caption and image and shows it.
    virtual void SetViewTab(int index, TwObject* object, int32_t kind, const std::string& caption,
                            int imageIndex) = 0;
    // Object none, kind 0, hidden.
    virtual void ClearViewTab(int index) = 0;
    // Appends a new, free view-context tab and answers its index.
    virtual int AddViewTab() = 0;

protected:
    ~IsyViewTabControl() = default;
};

// Makes the contexts of one exact model class; the objects themselves tell,
// as IsyVisibleObject, whether they are shown inside their parent's view (and
// get no tabs of their own), their tab caption and the order of their tabs.
class TsyViewContextProvider
{
public:
    explicit TsyViewContextProvider(const TClassInfo& modelClass) : fModelClass(&modelClass) {}
    TsyViewContextProvider(const TsyViewContextProvider&) = delete;
    TsyViewContextProvider& operator=(const TsyViewContextProvider&) = delete;
    virtual ~TsyViewContextProvider() = default;

    const TClassInfo& ModelClass() const noexcept { return *fModelClass; }
    // The object's class is exactly the provider's.
    virtual bool Accepts(TObject* object);
    // A new context when the provider accepts the object and it is a model
    // object that is a visible object; else none.
    virtual std::unique_ptr<TsyViewContext> MakeContext(TvisView2D& view, TObject* object, int32_t kind);

private:
    const TClassInfo* fModelClass;
};

// The registry of providers, in registration order; owns them.
class TsyViewContextProviders
{
public:
    static TsyViewContextProviders& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();

    TsyViewContextProviders() = default;
    TsyViewContextProviders(const TsyViewContextProviders&) = delete;
    TsyViewContextProviders& operator=(const TsyViewContextProviders&) = delete;
    // Freeing the registry other than by ReleaseInstance fails an assertion.
    ~TsyViewContextProviders();

    void Add(std::unique_ptr<TsyViewContextProvider> provider);
    int Count() const noexcept { return static_cast<int>(fProviders.size()); }
    // The first provider whose class is exactly the object's; none for none.
    TsyViewContextProvider* FindProvider(const TObject* object) const;
    TsyViewContextProvider* FindProvider(const TClassInfo& modelClass) const;
    bool HasProvider(TObject* object) const;
    std::unique_ptr<TsyViewContext> MakeContext(TvisView2D& view, TObject* object, int32_t kind) const;

private:
    std::vector<std::unique_ptr<TsyViewContextProvider>> fProviders;
};

class TsyViewContext
{
public:
    // Keeps a weak handle on the object and takes the object view the view
    // builders offer for (view, object, kind); a view built before for the
    // same triple is reused.
    TsyViewContext(TvisView2D& view, int32_t kind, TwObject* object);
    TsyViewContext(const TsyViewContext&) = delete;
    TsyViewContext& operator=(const TsyViewContext&) = delete;
    virtual ~TsyViewContext();

    // None once the object is gone.
    TwObject* GetObject() const;
    TwObject* GetParent() const;
    // The object still exists and the view reference still has its object view.
    bool IsValid() const;
    TvisObjectView* GetObjectView() const;
    TvisViewReference* GetViewReference() const noexcept { return fViewReference; }
    // The kind of the object view obtained, else the kind asked for.
    int32_t GetViewKind() const noexcept { return fViewKind; }
    TvisView2D& View() const noexcept { return *fView; }

    // The object has an owner whose exact class has a provider.
    virtual bool HasParentContext();
    virtual std::string GetObjectCaption();
    virtual std::string GetTitle();

    // One tab per builder of the object's exact class, from the index on
    // (reusing tabs that exist); answers the index after the last one filled.
    int AddTabs(IsyViewTabControl& tabs, int index, TwObject* object);
    // Lays out the view-context tabs for this context: tabs of objects other
    // than this one's object and its owner are freed, then every child of the
    // object (and every sibling, when the owner has a context) that is not
    // shown in its parent's view gets its tabs, by ascending view order.
    void BuildTabs(IsyViewTabControl& tabs);

private:
    TvisView2D* fView;
    TwReference* fObjectRef = nullptr;
    TvisViewReference* fViewReference = nullptr;
    int32_t fViewKind;
};

// Contexts left behind, newest last, at most `capacity` of them.
class TsyViewStack
{
public:
    explicit TsyViewStack(int capacity) : fCapacity(capacity) {}
    // A context whose object or view is gone is freed at once; the others
    // remember their view's zoom first, so that it comes back as it was left.
    void Push(std::unique_ptr<TsyViewContext> context);
    void Clear() { fContexts.clear(); }
    int Count() const noexcept { return static_cast<int>(fContexts.size()); }
    TsyViewContext* Get(int index) const { return fContexts.at(static_cast<size_t>(index)).get(); }
    int Capacity() const noexcept { return fCapacity; }

private:
    int fCapacity;
    std::vector<std::unique_ptr<TsyViewContext>> fContexts;
};

// The contexts of one viewer window.
class TsyViewerContext
{
public:
    static constexpr int StackCapacity = 10;
    TsyViewerContext() = default;
    TsyViewerContext(const TsyViewerContext&) = delete;
    TsyViewerContext& operator=(const TsyViewerContext&) = delete;
    ~TsyViewerContext();

    // True when a new context became current (the old one goes on the back
    // stack); false for an object that is no model object or has no provider,
    // and the current context stays.
    bool SetContext(TvisView2D& view, TObject* object, int32_t kind);
    bool HasContext() const noexcept { return fCurrent != nullptr; }
    TsyViewContext* GetCurrent() const noexcept { return fCurrent.get(); }
    // The current context builds its tabs; without one every view-context
    // tab is freed and hidden.
    void BuildTabs(IsyViewTabControl& tabs);

    bool IsBusy() const noexcept { return fBusyCount > 0; }
    void BeginBusy() noexcept { ++fBusyCount; }
    // Below zero fails an assertion.
    void EndBusy();
    TsyViewStack& BackStack() noexcept { return fBackStack; }

private:
    int32_t fBusyCount = 0;
    TsyViewStack fBackStack{StackCapacity};
    // kept for a forward walk that the viewer does not offer
    TsyViewStack fForwardStack{StackCapacity};
    std::unique_ptr<TsyViewContext> fCurrent;
};

// Busy for the lifetime of the scope, also when it is left by an exception.
class TsyBusyScope
{
public:
    explicit TsyBusyScope(TsyViewerContext& context) : fContext(context) { fContext.BeginBusy(); }
    ~TsyBusyScope() { fContext.EndBusy(); }
    TsyBusyScope(const TsyBusyScope&) = delete;
    TsyBusyScope& operator=(const TsyBusyScope&) = delete;

private:
    TsyViewerContext& fContext;
};

// Drops the cached object views of a removed object from the view table.
// Walls and floors subscribe it when they join a model, so that a view built
// for one of them goes with it.
class TsyNotificationProxy : public UpdateManager::TObserver
{
    SY_CLASS(TsyNotificationProxy, UpdateManager::TObserver)
public:
    static TsyNotificationProxy& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();

    TsyNotificationProxy() : UpdateManager::TObserver(0) {}
    ~TsyNotificationProxy() override;
    // Subscribes the proxy to the subject when the proxy exists (it is made
    // when the view contexts are registered).
    static void WatchIfExists(TObject* subject);
    void Watch(TObject* subject);
    void Update(TMessage* message) override;
};

} // namespace sy
