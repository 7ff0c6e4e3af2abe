/*
 * Ties a model object to the tree of categories shown for it. A request for the categories builds
 * the tree through the virtual BuildCategories and, in extensible holders, then lets the
 * registered extensions work on it. Messages from the update manager either refresh the values
 * through the provider or take the object out of the selection. Extensions are matched to holders
 * by inheritance, model classes to holder classes exactly.
 */
#include "Properties/propHolders.h"

#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

// ---------------------------------------------------------------------------
// TCustomPropertyHolder

TCustomPropertyHolder::TCustomPropertyHolder(TObject* object, TCustomPropertyProvider* provider)
    : fObject(object), fProvider(provider)
{
    if (fObject)
        if (auto* manager = TUpdateManager::Instance())
            manager->Subscribe(fObject, this, true);
}

void TCustomPropertyHolder::Update(TMessage* message)
{
    if (!message)
        return;
    if (message->Code == ObjectRemovedCode || message->Code == ObjectRemovingCode)
    {
        if (auto* manager = TUpdateManager::Instance())
            manager->RemoveObserverNode(this);
        // The object goes first and the selection last: taking the object
        // out of the selection may rebuild the provider, which frees this
        // holder, so nothing of it may be touched afterwards.
        fObject = nullptr;
        // Copied into locals, because the last call must not depend on a member; the subject comes
        // from the message since fObject is already null.
        TObject* subject = message->Subject;
        TSelectionList* selection = fProvider ? fProvider->GetSelectionList() : nullptr;
        if (selection && subject)
            selection->Remove(subject);
        return;
    }
    UpdateValues();
}

TCategoryList& TCustomPropertyHolder::GetCategories()
{
    BuildCategories();
    return GetCategoryList();
}

// ---------------------------------------------------------------------------
// TPropertyHolder

TPropertyHolder::~TPropertyHolder()
{
    // Nodes are counted and can outlive this tree, where a Holder() still pointing here would
    // dangle. Nodes that name another holder keep theirs.
    for (int c = 0; c < fCategories.Count(); ++c)
    {
        TPropertyGroupList& groups = fCategories.GetCategory(c)->Groups();
        for (int g = 0; g < groups.Count(); ++g)
        {
            TPropertyNodeListBase& nodes = groups.GetGroup(g)->Nodes();
            for (int n = 0; n < nodes.Count(); ++n)
                if (nodes.GetNode(n)->Holder() == this)
                    nodes.GetNode(n)->DetachHolder();
        }
    }
}

void TPropertyHolder::UpdateValues()
{
    if (fProvider)
        fProvider->UpdateValues();
}

TCategoryList& TCustomExtensiblePropertyHolder::GetCategories()
{
    // Extensions run at every call, even when BuildCategories had nothing left to do, so an
    // extension may meet a tree it has already worked on.
    BuildCategories();
    ApplyExtensions();
    return GetCategoryList();
}

// ---------------------------------------------------------------------------
// TExtensiblePropertyHolder

TExtensiblePropertyHolder::~TExtensiblePropertyHolder()
{
    fBuilt = false;
    // The extensions go while the tree is still whole: fCategories belongs to a base class and is
    // destroyed after this body.
    if (fExtensions)
        for (auto& extension : *fExtensions)
            extension->Active = false;
    fExtensions.reset();
}

const TExtensionList& TExtensiblePropertyHolder::Extensions()
{
    // Created once, so an extension registered after this moment does not reach this holder.
    if (!fExtensions)
        fExtensions = TPropertyHolderExtensionRegistry::Instance().CreateExtensions(this);
    return *fExtensions;
}

void TExtensiblePropertyHolder::ApplyExtensions()
{
    for (auto& extension : Extensions())
        extension->Apply(this);
}

// ---------------------------------------------------------------------------
// TPropertyHolderExtensionRegistry

namespace
{
TSingletonSlot<TPropertyHolderExtensionRegistry> gExtensionRegistry;
} // namespace

TPropertyHolderExtensionRegistry& TPropertyHolderExtensionRegistry::Instance()
{
    if (!gExtensionRegistry)
        gExtensionRegistry.Set(std::make_unique<TPropertyHolderExtensionRegistry>());
    return *gExtensionRegistry.Get();
}

void TPropertyHolderExtensionRegistry::ReleaseInstance()
{
    gExtensionRegistry.Release();
}

TPropertyHolderExtensionRegistry::~TPropertyHolderExtensionRegistry()
{
    // The shared instance may die only while its slot releases it; a separately constructed
    // registry may go at will.
    SY_ASSERT_NOTHROW(gExtensionRegistry.Releasing() || gExtensionRegistry.Get() != this,
                      "TPropertyHolderExtensionRegistry is singleton");
}

void TPropertyHolderExtensionRegistry::Register(const TClassInfo& holderClass,
                                                TPropertyHolderExtensionClass extensionClass)
{
    SY_ASSERT(extensionClass != nullptr, "PRE: extension class");
    // Duplicates are not filtered: the same pair registered twice gives a matching holder two
    // extensions.
    fAssociations.push_back({&holderClass, extensionClass});
}

std::unique_ptr<TExtensionList>
TPropertyHolderExtensionRegistry::CreateExtensions(TCustomPropertyHolder* holder) const
{
    auto list = std::make_unique<TExtensionList>();
    // No holder gives an empty list rather than null, so the result can be walked without a check.
    if (!holder)
        return list;
    for (const auto& association : fAssociations)
        if (holder->InheritsFrom(*association.HolderClass))
            list->push_back(association.ExtensionClass(holder));
    return list;
}

// ---------------------------------------------------------------------------
// TPropertyHolderMap

void TPropertyHolderMap::Add(const TClassInfo& modelClass, const TPropertyHolderClass* holderClass)
{
    SY_ASSERT(holderClass != nullptr, "PRE: holder class");
    fEntries.push_back({&modelClass, holderClass});
}

const TPropertyHolderClass* TPropertyHolderMap::FindHolderClass(const TClassInfo& modelClass) const noexcept
{
    // Compares descriptor addresses front to back, so the first registration wins.
    for (const auto& entry : fEntries)
        if (entry.ModelClass == &modelClass)
            return entry.HolderClass;
    return nullptr;
}

} // namespace sy
