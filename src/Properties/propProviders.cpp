/*
 * Builds one merged property tree for a whole selection and keeps its observers informed. A change
 * in the selection list, or an update request, clears the old tree, creates a holder for each
 * selected object whose class has one registered, and merges the holders' categories, groups and
 * nodes by key. During the merge a tree node carries a sentinel that collects the matching nodes;
 * afterwards the sentinel gives way to the property it creates, or its node is dropped. Updates
 * requested under a lock are remembered and run once when the last lock ends.
 */
#include "Properties/propProviders.h"

#include "Properties/propSelection.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

// ---------------------------------------------------------------------------
// TCustomPropertyProvider

TCustomPropertyProvider::TCustomPropertyProvider()
    : fSubscribed(std::make_unique<TObservedSubjectsList>(this))
{
}

TCustomPropertyProvider::~TCustomPropertyProvider()
{
    Shutdown();
}

// The flag makes a second call harmless: the derived destructor calls this while its tree and
// holders still exist, and the base destructor calls it again. Observers hear of the end before
// the selection list is let go.
void TCustomPropertyProvider::Shutdown()
{
    if (fShutDown)
        return;
    fShutDown = true;
    fSubject.NotifyDestroying(this);
    // detaches from the selection list
    fSubscribed.reset();
    fSelectionList = nullptr;
}

void TCustomPropertyProvider::SetSelectionList(TSelectionList* list)
{
    if (list == fSelectionList)
        return;
    if (fSelectionList)
    {
        IObservedSubject* old = ObservedSubjectOf(fSelectionList);
        if (old)
        {
            old->RemoveObserver(this);
            fSubscribed->Remove(old);
        }
    }
    fSelectionList = list;
    if (list)
    {
        IObservedSubject* subject = ObservedSubjectOf(list);
        subject->AddObserver([this](TObject*, TObservedSubjectNotification& n) { Notify(n); }, this);
        fSubscribed->Add(subject);
    }
    // fSelectionList must already hold the new value here, because TPropertyProvider's Notify
    // rebuilds from it at once. With nullptr that rebuild leaves the tree empty.
    TObservedSubjectChanged changed(this);
    Notify(changed);
}

void TCustomPropertyProvider::Notify(TObservedSubjectNotification& notification)
{
    if (notification.InheritsFrom(TObservedSubjectDestroying::StaticClass()))
        if (IObservedSubject* subject = ObservedSubjectOf(notification.Object()))
            fSubscribed->Remove(subject);
    // Whatever arrived, observers get a fresh change notice that names this provider, not the
    // selection list, as its object.
    TObservedSubjectChanged changed(this);
    NotifyObservers(changed);
}

void TCustomPropertyProvider::UpdateValues()
{
    TObservedSubjectUpdateValues values(this);
    NotifyObservers(values);
}

// Only the outermost call runs the pending update: with fLockCount 2 the first call just lowers it
// to 1, the second reaches 0 and updates.
void TCustomPropertyProvider::EndUpdate()
{
    SY_ASSERT(fLockCount > 0, "TCustomPropertyProvider invariant: fLockCount >= 0");
    --fLockCount;
    if (fLockCount == 0 && fPending)
    {
        fPending = false;
        Update();
    }
}

void TCustomPropertyProvider::RequestUpdate()
{
    if (IsLocked())
    {
        fPending = true;
        return;
    }
    fPending = false;
    Update();
}

// Needs a lock held by the caller. The request then only sets fPending, and EndUpdate turns it
// into a single update, or leaves it to the outer lock when nested.
void TCustomPropertyProvider::EndUpdateAndRefresh()
{
    RequestUpdate();
    EndUpdate();
}

// ---------------------------------------------------------------------------
// Sentinels

TPropertyAddSentinel::TPropertyAddSentinel(TPropertyNode* node)
    : TPropertySentinel(node && node->Property() ? node->Property()->Key() : std::string(), TPropertyHint(""))
{
    fNodes.Add(node);
}

// The count must equal the number of holders, so a key found in 2 of 3 holders yields nullptr.
// Otherwise the first holder's property decides how the nodes merge, and it may still answer
// nullptr, as a plain TProperty does.
TPropertyBase* TPropertyAddSentinel::CreateProperty(const THolderList& holders)
{
    if (NodeCount() != static_cast<int>(holders.size()))
        return nullptr;
    auto* property = dynamic_cast<TProperty*>(fNodes.GetNode(0)->Property());
    SY_ASSERT(property != nullptr, "PRE: the first collected node's property is a TProperty");
    return property->CreateProxy(fNodes);
}

// ---------------------------------------------------------------------------
// TPropertyProvider

TPropertyProvider::TPropertyProvider() = default;

// The tree goes before the holders because its merged nodes carry plain pointers to them.
TPropertyProvider::~TPropertyProvider()
{
    Shutdown();
    fCategories.reset();
    // holders go from the last to the first
    while (!fHolders.empty())
        fHolders.pop_back();
}

// Rebuilds before the base class tells the observers, so that they read the new tree. Under a lock
// they are told at once but the rebuild waits, and Update tells them again afterwards. When the
// list ends, SetSelectionList comes back here with a change and so empties the tree.
void TPropertyProvider::Notify(TObservedSubjectNotification& notification)
{
    if (notification.InheritsFrom(TObservedSubjectChanged::StaticClass()))
        Rebuild();
    else if (notification.InheritsFrom(TObservedSubjectDestroying::StaticClass()))
        SetSelectionList(nullptr);
    TCustomPropertyProvider::Notify(notification);
}

void TPropertyProvider::Update()
{
    Rebuild();
    TObservedSubjectChanged changed(this);
    NotifyObservers(changed);
}

void TPropertyProvider::RegisterHolderClass(const TClassInfo& modelClass,
                                            const TPropertyHolderClass* holderClass)
{
    fHolderMap.Add(modelClass, holderClass);
}

void TPropertyProvider::Rebuild()
{
    // A rebuild skipped here must not be lost: a selection change during a
    // commit would otherwise never reach the view, which would go on showing
    // the holder of an object that left the selection.
    if (IsLocked())
    {
        fPending = true;
        return;
    }
    if (!fCategories)
        fCategories = std::make_unique<TPropProvCategoryList>();
    fCategories->Clear();
    CreateHolders();
    if (!fHolders.empty())
    {
        MergeHolders();
        RemoveEmptyGroups();
    }
}

// Holders keep the selection order, but null entries and objects without a registered class are
// skipped. A selection of A, null, B gives holders 0 and 1, and these positions and their count
// are what the merge compares with.
void TPropertyProvider::CreateHolders()
{
    // The new list replaces the old before the old holders go, so that a
    // holder's end never sees a half-built list.
    THolderList old = std::move(fHolders);
    fHolders.clear();
    while (!old.empty())
        old.pop_back();
    TSelectionList* selection = GetSelectionList();
    if (!selection)
        return;
    for (int i = 0; i < selection->GetCount(); ++i)
    {
        TObject* object = selection->GetItem(i);
        if (!object)
            continue;
        if (const TPropertyHolderClass* holderClass = fHolderMap.FindHolderClass(object->ClassType()))
            fHolders.push_back(holderClass->Create(object, this));
    }
}

// The holders must be taken in order, since MergeNode compares a holder's index with the nodes
// collected so far. The first holder to bring a category or group supplies its texts; the copied
// group starts without nodes. Finalizing waits until the last holder is merged, as the counts are
// complete only then.
void TPropertyProvider::MergeHolders()
{
    SY_ASSERT(fCategories && GetSelectionList(), "PRE: categories, selection list and holders exist");
    const int holderCount = static_cast<int>(fHolders.size());
    for (int i = 0; i < holderCount; ++i)
    {
        TCategoryList& categories = fHolders[static_cast<std::size_t>(i)]->GetCategories();
        for (int c = 0; c < categories.Count(); ++c)
        {
            TPropertyGroupCategory* category = categories.GetCategory(c);
            TPropertyGroupCategory* merged = fCategories->Find(*category);
            if (!merged)
                merged = fCategories->Add(std::make_unique<TPropertyGroupCategory>(*category));
            for (int g = 0; g < category->Groups().Count(); ++g)
            {
                TPropertyGroup* group = category->Groups().GetGroup(g);
                TPropertyGroup* mergedGroup = merged->Groups().Find(*group);
                if (!mergedGroup)
                    mergedGroup = merged->Groups().Add(
                        std::make_unique<TPropertyGroup>(*group, &THashedPropertyNodeList::Create));
                auto& nodes = group->Nodes();
                for (int n = 0; n < nodes.Count(); ++n)
                    MergeNode(nodes.GetNode(n), i, holderCount, *mergedGroup);
            }
        }
    }
    FinalizeNodes();
}

// Decides by the low seven bits of the visibility whether the node joins the collection for its
// key or takes the key out of the group. Joining is not enough to survive: FinalizeNodes still
// asks the sentinel for a property.
void TPropertyProvider::MergeNode(TPropertyNode* node, int index, int holderCount, TPropertyGroup& group)
{
    TPropertyBase* property = node->Property();
    SY_ASSERT(property != nullptr, "PRE: the node has a property");
    switch (property->GetVisibility() & 0x7F)
    {
    case 0:
        MarkRemoved(node, group);
        break;
    case 1:
        if (holderCount <= 1)
            AddToSentinel(node, group);
        else
            MarkRemoved(node, group);
        break;
    // Requires a node from each earlier holder. At index 2 the sentinel must hold 2 nodes; if
    // holder 1 lacked the key it holds only 1, and the key is removed.
    case 2:
        if (CommonCount(*property, group) == index)
            AddToSentinel(node, group);
        else
            MarkRemoved(node, group);
        break;
    // Same test as above, but a single holder never shows the property.
    case 3:
        if (holderCount > 1 && CommonCount(*property, group) == index)
            AddToSentinel(node, group);
        else
            MarkRemoved(node, group);
        break;
    // Skips the index test, yet CreateProperty still demands as many nodes as there are holders.
    case 4:
        AddToSentinel(node, group);
        break;
    default:
        AssertionFailed("Unsupported Visibility-Flag", __FILE__, __LINE__);
    }
}

int TPropertyProvider::CommonCount(TPropertyBase& property, TPropertyGroup& group)
{
    TPropertyNode* merged = group.Nodes().FindByKey(property.Key());
    if (!merged)
        return 0;
    auto* sentinel = dynamic_cast<TPropertySentinel*>(merged->Property());
    SY_ASSERT(sentinel != nullptr, "PRE: a merged node holds a sentinel");
    return sentinel->NodeCount();
}

// Leaves a marker under the key instead of just deleting the entry, so that later holders find it
// and do not start a new collection. The old entry goes first to keep one entry per key.
void TPropertyProvider::MarkRemoved(TPropertyNode* node, TPropertyGroup& group)
{
    auto& nodes = group.Nodes();
    const std::string key = node->Property()->Key();
    const int index = nodes.IndexOfKey(key);
    if (index >= 0)
    {
        SY_ASSERT(dynamic_cast<TPropertySentinel*>(nodes.GetNode(index)->Property()) != nullptr,
                  "PRE: a merged node holds a sentinel");
        nodes.Delete(index);
    }
    nodes.Add(new TPropertyNode(new TPropertyRemoveSentinel(key), nullptr));
}

// The first node for a key creates the entry and lends it its holder; later ones join its
// sentinel. New objects start with count 0: the merged node counts the sentinel and the list
// counts the node, so nothing is released here.
void TPropertyProvider::AddToSentinel(TPropertyNode* node, TPropertyGroup& group)
{
    auto& nodes = group.Nodes();
    if (TPropertyNode* merged = nodes.FindByKey(node->Property()->Key()))
    {
        auto* sentinel = dynamic_cast<TPropertySentinel*>(merged->Property());
        SY_ASSERT(sentinel != nullptr, "PRE: a merged node holds a sentinel");
        sentinel->AddNode(node);
        return;
    }
    nodes.Add(new TPropertyNode(new TPropertyAddSentinel(node), node->Holder()));
}

void TPropertyProvider::FinalizeNodes()
{
    SY_ASSERT(fCategories && GetSelectionList(), "PRE: categories, selection list and holders exist");
    for (int c = 0; c < fCategories->Count(); ++c)
    {
        TPropertyGroupList& groups = fCategories->GetCategory(c)->Groups();
        for (int g = 0; g < groups.Count(); ++g)
        {
            auto& nodes = groups.GetGroup(g)->Nodes();
            // Runs backwards because deleting shifts the later entries down.
            for (int n = nodes.Count() - 1; n >= 0; --n)
            {
                TPropertyNode* node = nodes.GetNode(n);
                auto* sentinel = dynamic_cast<TPropertySentinel*>(node->Property());
                SY_ASSERT(sentinel != nullptr, "PRE: a merged node holds a sentinel");
                // SetProperty releases the sentinel, so it must not be used after this point.
                if (TPropertyBase* property = sentinel->CreateProperty(fHolders))
                    node->SetProperty(property);
                else
                    nodes.Delete(n);
            }
        }
    }
}

// Drops groups left without nodes after finalizing; a category stays even when its last group
// goes.
void TPropertyProvider::RemoveEmptyGroups()
{
    SY_ASSERT(fCategories != nullptr, "PRE: categories exist");
    for (int c = 0; c < fCategories->Count(); ++c)
    {
        TPropertyGroupList& groups = fCategories->GetCategory(c)->Groups();
        for (int g = groups.Count() - 1; g >= 0; --g)
            if (groups.GetGroup(g)->Nodes().Count() == 0)
                groups.Delete(g);
    }
}

// ---------------------------------------------------------------------------
// TPropertyProviders

namespace
{
TSingletonSlot<TPropertyProviders> gProviders;
} // namespace

TPropertyProviders& TPropertyProviders::Instance()
{
    if (!gProviders)
        gProviders.Set(std::make_unique<TPropertyProviders>());
    return *gProviders.Get();
}

void TPropertyProviders::ReleaseInstance()
{
    gProviders.Release();
}

TPropertyProviders::TPropertyProviders() : fProvider(std::make_unique<TPropertyProvider>()) {}

// The instance may be destroyed only through the slot's release; the check must not throw out of a
// destructor.
TPropertyProviders::~TPropertyProviders()
{
    SY_ASSERT_NOTHROW(gProviders.Releasing(), "TPropertyProviders is singleton");
}

// Creates the owning TPropertyProviders on first use. The caller does not own the result, which
// ends with that object.
TPropertyProvider* TPropertyProvider::Instance()
{
    return &TPropertyProviders::Instance().Provider();
}

} // namespace sy
