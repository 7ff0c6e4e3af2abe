#pragma once
// Property holders describe one model object each: they build its tree of
// categories, groups and nodes and watch the object through the update
// manager. The provider creates one holder per selected object at every
// rebuild, choosing the holder class by the object's exact class in its
// holder map.

#include "Framework/ObservedSubjects.h"
#include "Framework/UpdateManager.h"
#include "Properties/propModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TCustomPropertyProvider;
class TCustomPropertyHolder;

// Sent by the provider when the shown values may have changed but the
// structure of the merged tree has not.
class TObservedSubjectUpdateValues : public TObservedSubjectNotification
{
    SY_CLASS(TObservedSubjectUpdateValues, TObservedSubjectNotification)
    using TObservedSubjectNotification::TObservedSubjectNotification;
};

// A holder class as the registry keeps it: its descriptor and its
// constructor.
struct TPropertyHolderClass
{
    const TClassInfo* Info;
    std::unique_ptr<TCustomPropertyHolder> (*Create)(TObject* object, TCustomPropertyProvider* provider);
};

// The class reference of a holder class H with the constructor (object, provider).
template <class H> const TPropertyHolderClass* PropertyHolderClass()
{
    static const TPropertyHolderClass info{
        &H::StaticClass(), [](TObject* object, TCustomPropertyProvider* provider)
        { return std::unique_ptr<TCustomPropertyHolder>(std::make_unique<H>(object, provider)); }};
    return &info;
}

class TCustomPropertyHolder : public UpdateManager::TObserver
{
    SY_CLASS(TCustomPropertyHolder, UpdateManager::TObserver)

    // Model messages about the object's removal.
    static constexpr std::uint32_t ObjectRemovedCode = 0x10000002u;
    static constexpr std::uint32_t ObjectRemovingCode = 0x10000009u;

    // Observes the object through the update manager when there is one.
    TCustomPropertyHolder(TObject* object, TCustomPropertyProvider* provider);

    // A removal message detaches the holder from its object and takes the
    // object out of the provider's selection; any other message refreshes
    // the shown values.
    void Update(TMessage* message) override;
    // Builds (once) and answers the tree.
    virtual TCategoryList& GetCategories();
    // Builds the tree unless it is built already.
    virtual void BuildCategories() = 0;
    virtual TCategoryList& GetCategoryList() = 0;
    virtual void UpdateValues() = 0;

    // nullptr once the object left the model.
    TObject* Object() const noexcept { return fObject; }
    TCustomPropertyProvider* Provider() const noexcept { return fProvider; }

protected:
    TObject* fObject;
    TCustomPropertyProvider* fProvider;
};

class TPropertyHolder : public TCustomPropertyHolder
{
    SY_CLASS(TPropertyHolder, TCustomPropertyHolder)

    using TCustomPropertyHolder::TCustomPropertyHolder;
    // Detaches the nodes of its tree from itself.
    ~TPropertyHolder() override;

    TCategoryList& GetCategoryList() override { return fCategories; }
    // Asks the provider to broadcast a value refresh.
    void UpdateValues() override;

    bool Built() const noexcept { return fBuilt; }

protected:
    TCategoryList fCategories;
    // Set by BuildCategories; a holder clears it to have its tree extended
    // at the next rebuild.
    bool fBuilt = false;
};

class TCustomExtensiblePropertyHolder : public TPropertyHolder
{
    SY_CLASS(TCustomExtensiblePropertyHolder, TPropertyHolder)

    using TPropertyHolder::TPropertyHolder;

    TCategoryList& GetCategories() override;
    virtual void ApplyExtensions() = 0;
};

class TPropertyHolderExtension;
using TExtensionList = std::vector<std::unique_ptr<TPropertyHolderExtension>>;

class TExtensiblePropertyHolder : public TCustomExtensiblePropertyHolder
{
    SY_CLASS(TExtensiblePropertyHolder, TCustomExtensiblePropertyHolder)

    using TCustomExtensiblePropertyHolder::TCustomExtensiblePropertyHolder;
    ~TExtensiblePropertyHolder() override;

    // Applies every extension registered for the holder's class, in order.
    void ApplyExtensions() override;
    // The extensions of this holder.
    const TExtensionList& Extensions();

private:
    // Filled on first use rather than in the constructor: only then does the
    // holder know its own most derived class, which the registry matches.
    std::unique_ptr<TExtensionList> fExtensions;
};

class TPropertyHolderExtension : public TObject
{
    SY_CLASS(TPropertyHolderExtension, TObject)

    explicit TPropertyHolderExtension(TCustomPropertyHolder* holder) : fHolder(holder) {}
    TPropertyHolderExtension(const TPropertyHolderExtension&) = delete;
    TPropertyHolderExtension& operator=(const TPropertyHolderExtension&) = delete;

    virtual void Apply(TCustomPropertyHolder* holder) = 0;

    TCustomPropertyHolder* Holder() const noexcept { return fHolder; }
    bool Active = false;

private:
    TCustomPropertyHolder* fHolder;
};

using TPropertyHolderExtensionClass =
    std::unique_ptr<TPropertyHolderExtension> (*)(TCustomPropertyHolder* holder);

struct TExtensionHolderAssociation
{
    const TClassInfo* HolderClass;
    TPropertyHolderExtensionClass ExtensionClass;
};

class TPropertyHolderExtensionRegistry : public TObject
{
    SY_CLASS(TPropertyHolderExtensionRegistry, TObject)

    static TPropertyHolderExtensionRegistry& Instance();
    static void ReleaseInstance();

    TPropertyHolderExtensionRegistry() = default;
    TPropertyHolderExtensionRegistry(const TPropertyHolderExtensionRegistry&) = delete;
    TPropertyHolderExtensionRegistry& operator=(const TPropertyHolderExtensionRegistry&) = delete;
    ~TPropertyHolderExtensionRegistry() override;

    void Register(const TClassInfo& holderClass, TPropertyHolderExtensionClass extensionClass);
    // One new extension per association whose holder class the holder is an
    // instance of (inherited classes match), in registration order.
    std::unique_ptr<TExtensionList> CreateExtensions(TCustomPropertyHolder* holder) const;

private:
    std::vector<TExtensionHolderAssociation> fAssociations;
};

struct TPropertyHolderMapEntry
{
    const TClassInfo* ModelClass;
    const TPropertyHolderClass* HolderClass;
};

// The holder registry of one provider.
class TPropertyHolderMap : public TObject
{
    SY_CLASS(TPropertyHolderMap, TObject)

    // A second registration of a class is kept but never found.
    void Add(const TClassInfo& modelClass, const TPropertyHolderClass* holderClass);
    // By exact class: a descendant of a registered class does not match.
    const TPropertyHolderClass* FindHolderClass(const TClassInfo& modelClass) const noexcept;
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }

private:
    std::vector<TPropertyHolderMapEntry> fEntries;
};

} // namespace sy
