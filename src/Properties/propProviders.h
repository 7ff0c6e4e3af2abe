#pragma once
// The property provider turns a selection into one merged tree: a holder per
// selected object of a registered class, their trees merged node by node by
// the visibility flags, and a proxy per surviving node that reads the values
// of all merged nodes and writes an edited value into all of them. The
// property view observes the provider.

#include "Framework/ObservedSubjects.h"
#include "Properties/propHolders.h"
#include "Properties/propModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TSelectionList;

using THolderList = std::vector<std::unique_ptr<TCustomPropertyHolder>>;

class TCustomPropertyProvider : public TObject, public IObservedSubjectAggregate
{
    SY_CLASS(TCustomPropertyProvider, TObject)

    TCustomPropertyProvider();
    TCustomPropertyProvider(const TCustomPropertyProvider&) = delete;
    TCustomPropertyProvider& operator=(const TCustomPropertyProvider&) = delete;
    ~TCustomPropertyProvider() override;

    // Observes the list (nullptr: none) and rebuilds; nothing when it is the
    // current one.
    virtual void SetSelectionList(TSelectionList* list);
    virtual TCategoryList* GetCategories() = 0;
    // The callback registered on the selection list.
    virtual void Notify(TObservedSubjectNotification& notification);
    virtual void Update() {}
    // Tells the observers to re-read the shown values.
    virtual void UpdateValues();
    virtual void RegisterHolderClass(const TClassInfo& modelClass,
                                     const TPropertyHolderClass* holderClass) = 0;

    void BeginUpdate() { ++fLockCount; }
    // Runs the update requested while locked once the last lock goes.
    void EndUpdate();
    void RequestUpdate();
    void EndUpdateAndRefresh();
    bool IsLocked() const noexcept { return fLockCount > 0; }
    bool UpdatePending() const noexcept { return fPending; }

    TSelectionList* GetSelectionList() const noexcept { return fSelectionList; }
    IObservedSubject* GetObservedSubject() override { return fSubject.Get(); }

protected:
    // Sends a notification about the provider to its observers.
    void NotifyObservers(TObservedSubjectNotification& notification) { fSubject.Notify(notification); }
    // Announces the provider's end and detaches from the selection list;
    // the most derived destructor calls it while its own parts still exist.
    void Shutdown();

    bool fPending = false;

private:
    std::int32_t fLockCount = 0;
    TAggregatedSubject fSubject;
    std::unique_ptr<TObservedSubjectsList> fSubscribed;
    TSelectionList* fSelectionList = nullptr;
    bool fShutDown = false;
};

// The property of a merged node while the merge runs.
class TPropertySentinel : public TPropertyBase
{
    SY_CLASS(TPropertySentinel, TPropertyBase)

    using TPropertyBase::TPropertyBase;

    virtual void AddNode(TPropertyNode* node) = 0;
    virtual int NodeCount() const = 0;
    // The merged property, or nullptr when the node does not survive.
    virtual TPropertyBase* CreateProperty(const THolderList& holders) = 0;

protected:
    ~TPropertySentinel() override = default;
};

// A key that was removed and stays removed.
class TPropertyRemoveSentinel : public TPropertySentinel
{
    SY_CLASS(TPropertyRemoveSentinel, TPropertySentinel)

    explicit TPropertyRemoveSentinel(std::string key) : TPropertySentinel(std::move(key), TPropertyHint(""))
    {
    }

    void AddNode(TPropertyNode*) override {}
    int NodeCount() const override { return -1; }
    TPropertyBase* CreateProperty(const THolderList&) override { return nullptr; }
};

// Collects the holder nodes of one key.
class TPropertyAddSentinel : public TPropertySentinel
{
    SY_CLASS(TPropertyAddSentinel, TPropertySentinel)

    explicit TPropertyAddSentinel(TPropertyNode* node);

    void AddNode(TPropertyNode* node) override { fNodes.Add(node); }
    int NodeCount() const override { return fNodes.Count(); }
    // The first node's proxy over the collected nodes when every holder
    // contributed one.
    TPropertyBase* CreateProperty(const THolderList& holders) override;

private:
    TPropertyNodeList fNodes;
};

class TPropProvCategoryList : public TCategoryList
{
    SY_CLASS(TPropProvCategoryList, TCategoryList)
};

class TPropertyProvider : public TCustomPropertyProvider
{
    SY_CLASS(TPropertyProvider, TCustomPropertyProvider)

    // The one provider of the program, held by TPropertyProviders.
    static TPropertyProvider* Instance();

    TPropertyProvider();
    ~TPropertyProvider() override;

    // nullptr before the first rebuild.
    TCategoryList* GetCategories() override { return fCategories.get(); }
    void Notify(TObservedSubjectNotification& notification) override;
    // Rebuild, then tell the observers.
    void Update() override;
    void RegisterHolderClass(const TClassInfo& modelClass, const TPropertyHolderClass* holderClass) override;
    // A rebuild asked for while locked is remembered and runs at the last
    // EndUpdate.
    void Rebuild();

    const THolderList& Holders() const noexcept { return fHolders; }
    TPropertyHolderMap& HolderMap() noexcept { return fHolderMap; }

private:
    void CreateHolders();
    void MergeHolders();
    void MergeNode(TPropertyNode* node, int index, int holderCount, TPropertyGroup& group);
    int CommonCount(TPropertyBase& property, TPropertyGroup& group);
    void MarkRemoved(TPropertyNode* node, TPropertyGroup& group);
    void AddToSentinel(TPropertyNode* node, TPropertyGroup& group);
    void FinalizeNodes();
    void RemoveEmptyGroups();

    std::unique_ptr<TPropProvCategoryList> fCategories;
    TPropertyHolderMap fHolderMap;
    THolderList fHolders;
};

// Owns the one provider.
class TPropertyProviders : public TObject
{
    SY_CLASS(TPropertyProviders, TObject)

    static TPropertyProviders& Instance();
    // Module end.
    static void ReleaseInstance();

    TPropertyProviders();
    TPropertyProviders(const TPropertyProviders&) = delete;
    TPropertyProviders& operator=(const TPropertyProviders&) = delete;
    ~TPropertyProviders() override;

    TPropertyProvider& Provider() noexcept { return *fProvider; }

private:
    std::unique_ptr<TPropertyProvider> fProvider;
};

} // namespace sy
