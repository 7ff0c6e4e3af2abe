/*
 * Turns a model object and a view kind into the current context of a viewer window and lays out
 * the window's extra tabs from it. SetContext asks the provider registry for a context, which
 * takes a counted object view from the view builders; the context it replaces moves to the back
 * stack. Contexts hold their object and object view only through references, so both are looked up
 * again at each use and may have become null. The notification proxy makes the view table forget
 * removed objects. Registry and proxy are singletons created on first Instance call, which is why
 * callers test Exists when they must not create one.
 */
#include "ViewContexts/syViewContexts.h"

#include "Root/wObjects.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"
#include "Views/visObjectViews.h"

#include <algorithm>

namespace sy
{

namespace
{
TSingletonSlot<TsyViewContextProviders>& ProvidersSlot()
{
    static TSingletonSlot<TsyViewContextProviders> slot;
    return slot;
}
TSingletonSlot<TsyNotificationProxy>& ProxySlot()
{
    static TSingletonSlot<TsyNotificationProxy> slot;
    return slot;
}
} // namespace

// --- providers

bool TsyViewContextProvider::Accepts(TObject* object)
{
    // Class infos are compared by address, so an object of a derived class is refused and needs a
    // provider of its own.
    return object && &object->ClassType() == fModelClass;
}

std::unique_ptr<TsyViewContext> TsyViewContextProvider::MakeContext(TvisView2D& view, TObject* object,
                                                                    int32_t kind)
{
    auto* model = dynamic_cast<TwObject*>(object);
    if (!model || !Accepts(object) || !wCapabilities::VisibleObjectOf(object))
        return nullptr;
    return std::make_unique<TsyViewContext>(view, kind, model);
}

TsyViewContextProviders& TsyViewContextProviders::Instance()
{
    if (!ProvidersSlot())
        ProvidersSlot().Set(std::make_unique<TsyViewContextProviders>());
    return *ProvidersSlot().Get();
}

bool TsyViewContextProviders::Exists() noexcept
{
    return ProvidersSlot().Get() != nullptr;
}

void TsyViewContextProviders::ReleaseInstance()
{
    ProvidersSlot().Release();
}

TsyViewContextProviders::~TsyViewContextProviders()
{
    // Passes while the slot is releasing, and also for an instance the slot never held.
    SY_ASSERT_NOTHROW(ProvidersSlot().Releasing() || ProvidersSlot().Get() != this,
                      "TsyViewContextProviders is singleton");
}

void TsyViewContextProviders::Add(std::unique_ptr<TsyViewContextProvider> provider)
{
    if (provider)
        fProviders.push_back(std::move(provider));
}

TsyViewContextProvider* TsyViewContextProviders::FindProvider(const TClassInfo& modelClass) const
{
    // With two providers for the same class the earlier one wins and the later is never reached.
    for (const auto& p : fProviders)
        if (&p->ModelClass() == &modelClass)
            return p.get();
    return nullptr;
}

TsyViewContextProvider* TsyViewContextProviders::FindProvider(const TObject* object) const
{
    return object ? FindProvider(object->ClassType()) : nullptr;
}

bool TsyViewContextProviders::HasProvider(TObject* object) const
{
    TsyViewContextProvider* p = FindProvider(object);
    return p && p->Accepts(object);
}

std::unique_ptr<TsyViewContext> TsyViewContextProviders::MakeContext(TvisView2D& view, TObject* object,
                                                                     int32_t kind) const
{
    TsyViewContextProvider* p = FindProvider(object);
    return p ? p->MakeContext(view, object, kind) : nullptr;
}

// --- a context

TsyViewContext::TsyViewContext(TvisView2D& view, int32_t kind, TwObject* object)
    : fView(&view), fViewKind(kind)
{
    if (object)
        fObjectRef = object->GetReference();
    // The count that comes with this reference is given back in the destructor.
    fViewReference = TvisViewBuilders::Instance().GetObjectView(view, object, kind);
    // The builders may answer with a view of another kind: asked for kind 3 and given a view of
    // kind 5, the context reports 5. Without a view the requested kind stays.
    if (TvisObjectView* ov = GetObjectView())
        fViewKind = ov->Kind();
}

TsyViewContext::~TsyViewContext()
{
    if (fViewReference)
        fViewReference->Release();
    ReleaseObjectReference(fObjectRef);
}

TwObject* TsyViewContext::GetObject() const
{
    return ReferencedObject(fObjectRef);
}

TwObject* TsyViewContext::GetParent() const
{
    TwObject* object = GetObject();
    return object ? object->GetOwner() : nullptr;
}

bool TsyViewContext::IsValid() const
{
    return GetObject() != nullptr && GetObjectView() != nullptr;
}

TvisObjectView* TsyViewContext::GetObjectView() const
{
    return fViewReference ? fViewReference->Get() : nullptr;
}

bool TsyViewContext::HasParentContext()
{
    TwObject* parent = GetParent();
    // Exists is tested first because Instance would create an empty registry just to answer this
    // question.
    return parent && TsyViewContextProviders::Exists() &&
           TsyViewContextProviders::Instance().FindProvider(parent);
}

std::string TsyViewContext::GetObjectCaption()
{
    IsyVisibleObject* visible = wCapabilities::VisibleObjectOf(GetObject());
    return visible ? visible->GetViewCaption() : std::string();
}

std::string TsyViewContext::GetTitle()
{
    if (TvisObjectView* ov = GetObjectView())
        return ov->GetCaption().append(" ").append(GetObjectCaption());
    return GetObjectCaption();
}

int TsyViewContext::AddTabs(IsyViewTabControl& tabs, int index, TwObject* object)
{
    IsyVisibleObject* visible = wCapabilities::VisibleObjectOf(object);
    TvisViewBuilderSet* set = object && TvisViewBuilders::Exists()
                                  ? TvisViewBuilders::Instance().FindSet(object->ClassType())
                                  : nullptr;
    if (!set || !visible)
        return index;
    const std::string objectCaption = visible->GetViewCaption();
    for (int i = 0; i < set->Count(); ++i)
    {
        // Example with two builders, index 2 and four tabs, of which tab 2 is a view tab and tab 3
        // is fixed: the first builder fills tab 2, the second finds tab 3 blocked and gets the
        // appended tab 4, and the answer is 5.
        TvisViewBuilder* builder = set->GetItem(i);
        // only free view-context tabs are reused; a fixed tab in the way
        // means the new tab goes to the end
        if (index >= tabs.GetTabCount() || !tabs.IsViewTab(index))
            index = tabs.AddViewTab();
        tabs.SetViewTab(index, object, builder->Kind(),
                        builder->GetCaption().append(" ").append(objectCaption), builder->GetImageIndexOf(object));
        ++index;
    }
    return index;
}

void TsyViewContext::BuildTabs(IsyViewTabControl& tabs)
{
    TwObject* object = GetObject();
    TwObject* parent = GetParent();
    for (int i = 0; i < tabs.GetTabCount(); ++i)
    {
        if (!tabs.IsViewTab(i))
            continue;
        TwObject* tabObject = tabs.GetTabObject(i);
        // A tab whose object is gone reads as null and is freed too. A null parent matches no tab
        // here, since tabObject is already known to be set.
        if (!tabObject || (tabObject != object && tabObject != parent))
            tabs.ClearViewTab(i);
    }
    // Filling starts at the first hidden view tab, otherwise behind the last tab. With a fixed, a
    // visible and a hidden view tab start is 2; without the hidden one it would be 2 as the tab
    // count, and AddTabs appends.
    int start = tabs.GetTabCount();
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        if (tabs.IsViewTab(i) && !tabs.IsTabVisible(i))
        {
            start = i;
            break;
        }
    // With the object gone the stale tabs have still been cleared above, but there is nothing to
    // list.
    if (!object)
        return;

    std::vector<std::pair<int, TwObject*>> list;
    auto collect = [&list](TwObject& owner, const TwObject* except)
    {
        TwObjectList* children = owner.ChildrenIfAny();
        for (int i = 0; children && i < children->GetCount(); ++i)
        {
            TwObject* child = children->GetItem(i);
            if (!child || child == except)
                continue;
            IsyVisibleObject* visible = wCapabilities::VisibleObjectOf(child);
            if (visible && !visible->IsShownInParentView())
                list.emplace_back(visible->GetViewOrder(), child);
        }
    };
    collect(*object, nullptr);
    // The shown object is left out of its own siblings. An override of HasParentContext must
    // answer false when there is no owner, because parent is dereferenced here.
    if (HasParentContext())
        collect(*parent, object);
    // The sort has to be stable so that equal orders keep children before siblings, and each group
    // in its list order. Children with orders 2 and 1 and a sibling with order 1 come out as child
    // 1, sibling 1, child 2.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : list)
        start = AddTabs(tabs, start, entry.second);
}

// --- stacks

void TsyViewStack::Push(std::unique_ptr<TsyViewContext> context)
{
    if (!context || !context->IsValid())
        return;
    // IsValid has just confirmed the object view, so it can be used without another test.
    context->GetObjectView()->SaveView();
    fContexts.push_back(std::move(context));
    // One push adds one context, so dropping the single oldest is enough: with capacity 10 the
    // eleventh push removes the first. The newest context stays even at capacity 0.
    if (static_cast<int>(fContexts.size()) > fCapacity && fContexts.size() > 1)
        fContexts.erase(fContexts.begin());
}

TsyViewerContext::~TsyViewerContext()
{
    fCurrent.reset();
    fBackStack.Clear();
    fForwardStack.Clear();
}

bool TsyViewerContext::SetContext(TvisView2D& view, TObject* object, int32_t kind)
{
    if (!dynamic_cast<TwObject*>(object) || !TsyViewContextProviders::Exists())
        return false;
    std::unique_ptr<TsyViewContext> context =
        TsyViewContextProviders::Instance().MakeContext(view, object, kind);
    if (!context)
        return false;
    // Reached only once the new context exists, so a failed request leaves the current context and
    // the back stack untouched. Push may free the old context instead of keeping it.
    if (fCurrent)
        fBackStack.Push(std::move(fCurrent));
    fCurrent = std::move(context);
    return true;
}

void TsyViewerContext::BuildTabs(IsyViewTabControl& tabs)
{
    if (fCurrent)
    {
        fCurrent->BuildTabs(tabs);
        return;
    }
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        if (tabs.IsViewTab(i))
            tabs.ClearViewTab(i);
}

void TsyViewerContext::EndBusy()
{
    // Tested before the decrement, so each EndBusy needs an earlier BeginBusy; TsyBusyScope pairs
    // them.
    SY_ASSERT(fBusyCount > 0, "TsyViewerContext inv.: fLockCount >= 0");
    --fBusyCount;
}

// --- the notification proxy

TsyNotificationProxy& TsyNotificationProxy::Instance()
{
    if (!ProxySlot())
        ProxySlot().Set(std::make_unique<TsyNotificationProxy>());
    return *ProxySlot().Get();
}

bool TsyNotificationProxy::Exists() noexcept
{
    return ProxySlot().Get() != nullptr;
}

void TsyNotificationProxy::ReleaseInstance()
{
    ProxySlot().Release();
}

TsyNotificationProxy::~TsyNotificationProxy()
{
    SY_ASSERT_NOTHROW(ProxySlot().Releasing() || ProxySlot().Get() != this,
                      "TsyNotificationProxy is singleton");
}

void TsyNotificationProxy::WatchIfExists(TObject* subject)
{
    // Without this test Instance would create the proxy; an object watched while there is none is
    // simply not subscribed.
    if (Exists())
        Instance().Watch(subject);
}

void TsyNotificationProxy::Watch(TObject* subject)
{
    // Without an update manager or a subject nothing is subscribed, and the caller is not told.
    if (TUpdateManager* um = TUpdateManager::Instance(); um && subject)
        um->Subscribe(subject, this, false);
}

void TsyNotificationProxy::Update(TMessage* message)
{
    // Other message codes are ignored. The subject serves as the key for the cached views to drop,
    // and without a view table there are none.
    if (message && message->Code == wmRemoved && message->Subject && TvisViewTable::Exists())
        TvisViewTable::Instance().ForgetObject(message->Subject);
}

} // namespace sy
