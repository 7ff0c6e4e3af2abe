/*
 * Stores properties as reference-counted nodes in keyed lists inside groups, and lets proxies
 * gather such nodes. A node counts its property and a list counts its nodes, so one node may stand
 * in several groups and goes when its last count is released. A dying node announces this through
 * its observed subject, on which a proxy drops its entry. Lookups by key ignore ASCII case; plain
 * lists search linearly, hashed ones follow a bucket chain.
 */
#include "Properties/propModel.h"

#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

namespace
{

[[noreturn]] void IndexError(int index)
{
    throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
}

} // namespace

std::string UpperKey(const std::string& key)
{
    // Only ASCII a to z is raised, whatever the locale: "Breite" becomes "BREITE", while the bytes
    // of an umlaut stay as they are, so keys differing only in an umlaut's case remain distinct.
    std::string result = key;
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

IObservedSubject* ObservedSubjectOf(TObject* object)
{
    if (!object)
        return nullptr;
    // The aggregate interface goes first: an object that has both answers with the subject it
    // carries.
    if (auto* aggregate = dynamic_cast<IObservedSubjectAggregate*>(object))
        return aggregate->GetObservedSubject();
    return dynamic_cast<IObservedSubject*>(object);
}

// ---------------------------------------------------------------------------
// TAggregatedSubject

IObservedSubject* TAggregatedSubject::Get()
{
    // The subject is made on first request, so an object nobody asked to observe has none; fRef
    // then holds the count that keeps it.
    if (!fSubject)
    {
        fSubject = TObservedSubject::Create(&fSubject);
        fRef = TInterfaceRef<IObservedSubject>(fSubject);
    }
    return fSubject;
}

void TAggregatedSubject::NotifyDestroying(TObject* owner)
{
    // Our counted reference keeps the subject alive through the walk, even
    // when an observer drops the last reference of its own.
    if (fSubject)
        fSubject->NotifyDestroying(owner);
}

void TAggregatedSubject::Notify(TObservedSubjectNotification& notification)
{
    if (fSubject)
        fSubject->Notify(notification);
}

// ---------------------------------------------------------------------------
// TRefCountObject

void TRefCountObject::AddRef(TRefCountObject* object) noexcept
{
    if (object)
        ++object->fRefCount;
}

void TRefCountObject::Release(TRefCountObject* object)
{
    if (!object)
        return;
    if (--object->fRefCount == 0)
        delete object;
}

// ---------------------------------------------------------------------------
// TRefCountList

TRefCountList::~TRefCountList()
{
    Clear();
}

TRefCountObject* TRefCountList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        IndexError(index);
    return fItems[static_cast<std::size_t>(index)];
}

void TRefCountList::Clear()
{
    while (!fItems.empty())
    {
        // out of the list before its release runs
        TRefCountObject* last = fItems.back();
        fItems.pop_back();
        TRefCountObject::Release(last);
    }
}

void TRefCountList::Insert(int index, TRefCountObject* object)
{
    // The end position is allowed here, unlike in GetItem: with 3 items, index 3 appends and 4
    // throws.
    if (index < 0 || index > GetCount())
        IndexError(index);
    fItems.insert(fItems.begin() + index, object);
    TRefCountObject::AddRef(object);
}

int TRefCountList::IndexOf(TRefCountObject* object) const
{
    auto it = std::find(fItems.begin(), fItems.end(), object);
    return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

TRefCountObject* TRefCountList::Extract(int index)
{
    // A negative index gives null, so an IndexOf result of -1 can be passed in directly; one past
    // the end throws in GetItem. The count is not released: it passes to the caller.
    if (index < 0)
        return nullptr;
    TRefCountObject* object = GetItem(index);
    fItems.erase(fItems.begin() + index);
    return object;
}

void TRefCountList::Put(int index, TRefCountObject* object)
{
    TRefCountObject* old = GetItem(index);
    fItems[static_cast<std::size_t>(index)] = object;
    // Counted before the old one is released; putting the same object back would otherwise delete
    // it at a count of 1.
    TRefCountObject::AddRef(object);
    TRefCountObject::Release(old);
}

// ---------------------------------------------------------------------------
// TPropHashList, TRefCountHashList

int TPropHashList::HashOfKey(const std::string& key)
{
    // Raised to upper case like the comparison in IndexOfKey, so that "width" and "WIDTH" land in
    // the same bucket.
    return HashString(UpperKey(key), BucketCount);
}

int TPropHashList::HashOf(TObject* object) const
{
    auto* node = dynamic_cast<TPropertyNode*>(object);
    SY_ASSERT(node != nullptr, "THashedPropertyList kann nur Objekte des Typs TPropertyBase und dessen "
                               "Nachfahren verwalten.");
    return HashOfKey(node->Property() ? node->Property()->Key() : std::string());
}

TRefCountHashList::~TRefCountHashList()
{
    Clear();
}

TRefCountObject* TRefCountHashList::GetItem(int index) const
{
    return static_cast<TRefCountObject*>(fList.GetItem(index));
}

void TRefCountHashList::Clear()
{
    while (fList.Count() > 0)
        Delete(fList.Count() - 1);
}

void TRefCountHashList::Insert(int index, TRefCountObject* object)
{
    SY_ASSERT(index == GetCount(), "PRE: TRefCountHashList.Insert only appends");
    // hashed first: an object that cannot be hashed must not stay in the list
    fList.HashOf(object);
    fList.Add(object);
    TRefCountObject::AddRef(object);
}

int TRefCountHashList::IndexOf(TRefCountObject* object) const
{
    // HashOf asserts on anything but a node, so other objects and null are answered here as not
    // found.
    if (!dynamic_cast<TPropertyNode*>(object))
        return -1;
    return fList.IndexOf(object);
}

TRefCountObject* TRefCountHashList::Extract(int index)
{
    if (index < 0)
        return nullptr;
    auto* object = GetItem(index);
    fList.Delete(index);
    return object;
}

void TRefCountHashList::Put(int index, TRefCountObject* object)
{
    TRefCountObject* old = GetItem(index);
    fList.SetItem(index, object);
    TRefCountObject::AddRef(object);
    TRefCountObject::Release(old);
}

// ---------------------------------------------------------------------------
// TPropertyBase, TProperty

bool TPropertyBase::IsSame(const TPropertyBase& other) const
{
    // The exact class and the key's case both count here, unlike in lookups by key: "Width" and
    // "WIDTH" are found under one key but are not the same property.
    return &ClassType() == &other.ClassType() && fKey == other.fKey;
}

void TProperty::AddToGroups(const std::vector<TPropertyGroup*>& groups, const std::string& insertBefore,
                            TPropertyNode* node)
{
    TRefPtr<TPropertyNode> hold(node);
    for (TPropertyGroup* group : groups)
    {
        if (!group)
            continue;
        auto& nodes = group->Nodes();
        // Looked up anew in each group: the node can go before the named key in one group and to
        // the end in another that lacks it.
        const int at = insertBefore.empty() ? -1 : nodes.IndexOfKey(insertBefore);
        if (at >= 0)
            nodes.Insert(at, node);
        else
            nodes.Add(node);
    }
}

TPropertyProxy* TProperty::CreateProxy(TPropertyNodeList&)
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// TPropertyNode

TPropertyNode::TPropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder) : fHolder(holder)
{
    SetProperty(property);
}

TPropertyNode::~TPropertyNode()
{
    // The property is let go before observers are told, so they meet a node without a property.
    SetProperty(nullptr);
    fSubject.NotifyDestroying(this);
}

void TPropertyNode::SetProperty(TPropertyBase* property)
{
    if (property == fProperty)
        return;
    // The new property is counted first, and the member is switched before the old one is
    // released, so code run by its destructor finds the new one in place.
    TRefCountObject::AddRef(property);
    TRefCountObject::Release(std::exchange(fProperty, property));
}

// ---------------------------------------------------------------------------
// Node lists

TPropertyNode* TPropertyNodeListBase::GetNode(int index) const
{
    auto* node = dynamic_cast<TPropertyNode*>(fList->GetItem(index));
    SY_ASSERT(node != nullptr, "PRE: the entry is a TPropertyNode");
    return node;
}

TPropertyNode* TPropertyNodeListBase::FindByKey(const std::string& key) const
{
    const int index = IndexOfKey(key);
    return index < 0 ? nullptr : GetNode(index);
}

TPropertyNode* TPropertyNodeListBase::FindSame(TPropertyNode* node) const
{
    if (!node || !node->Property())
        return nullptr;
    for (int i = 0; i < Count(); ++i)
    {
        TPropertyNode* candidate = GetNode(i);
        if (candidate->Property() && candidate->Property()->IsSame(*node->Property()))
            return candidate;
    }
    return nullptr;
}

int TPropertyNodeListBase::IndexOfKey(const std::string& key) const
{
    const std::string upper = UpperKey(key);
    for (int i = 0; i < Count(); ++i)
    {
        TPropertyBase* property = GetNode(i)->Property();
        if (property && UpperKey(property->Key()) == upper)
            return i;
    }
    return -1;
}

void TPropertyNodeListBase::Remove(TPropertyNode* node)
{
    const int index = IndexOf(node);
    if (index >= 0)
        Delete(index);
}

TPropertyNode* TPropertyNodeListBase::Extract(int index)
{
    return static_cast<TPropertyNode*>(fList->Extract(index));
}

// The base is given the list; fHashed is a typed view of that same object, which the cast may
// assume since the list was just made as this type.
THashedPropertyNodeList::THashedPropertyNodeList()
    : TPropertyNodeListBase(std::make_unique<TRefCountHashList>()),
      fHashed(static_cast<TRefCountHashList&>(List()))
{
}

int THashedPropertyNodeList::IndexOfKey(const std::string& key) const
{
    const std::string upper = UpperKey(key);
    const auto& list = fHashed.HashList();
    // Different keys can share a bucket, so the full key is compared in each cell visited; Value
    // is the list index. With duplicate keys the first in the chain is found.
    for (const auto* cell = list.ChainOf(TPropHashList::HashOfKey(key)); cell; cell = cell->Next())
    {
        auto* node = static_cast<TPropertyNode*>(list.GetItem(cell->Value));
        if (node->Property() && UpperKey(node->Property()->Key()) == upper)
            return cell->Value;
    }
    return -1;
}

TPropertyNode* THashedPropertyNodeList::FindSame(TPropertyNode* node) const
{
    if (!node || !node->Property())
        return nullptr;
    // Goes by key alone: the class is not compared and case is ignored, where the plain list uses
    // IsSame.
    return FindByKey(node->Property()->Key());
}

// ---------------------------------------------------------------------------
// Groups and categories

TPropertyGroup::TPropertyGroup(std::string key, TPropertyCaption caption, TPropertyHint hint)
    : fKey(std::move(key)), fCaption(std::move(caption.Text)), fHint(std::move(hint.Text)),
      fNodes(TPropertyNodeList::Create())
{
}

// Copies the labels only; the nodes stay with the source, and the new group starts with the list
// nodeListClass makes.
TPropertyGroup::TPropertyGroup(const TPropertyGroup& group, TPropertyNodeListClass nodeListClass)
    : TObject(), fKey(group.fKey), fCaption(group.fCaption), fHint(group.fHint), fNodes(nodeListClass())
{
}

template <class T> T* TKeyedOwningList<T>::Get(int index) const
{
    if (index < 0 || index >= Count())
        IndexError(index);
    return fItems[static_cast<std::size_t>(index)].get();
}

template <class T> T* TKeyedOwningList<T>::Add(std::unique_ptr<T> item)
{
    fItems.push_back(std::move(item));
    return fItems.back().get();
}

template <class T> void TKeyedOwningList<T>::Delete(int index)
{
    if (index < 0 || index >= Count())
        IndexError(index);
    // out of the list before it is freed
    auto item = std::move(fItems[static_cast<std::size_t>(index)]);
    fItems.erase(fItems.begin() + index);
}

template <class T> void TKeyedOwningList<T>::Clear() noexcept
{
    while (!fItems.empty())
    {
        auto item = std::move(fItems.back());
        fItems.pop_back();
    }
}

template <class T> T* TKeyedOwningList<T>::FindByKey(const std::string& key) const
{
    const std::string upper = UpperKey(key);
    for (const auto& item : fItems)
        if (UpperKey(item->Key()) == upper)
            return item.get();
    return nullptr;
}

// The member bodies live in this source only, so a list of another item type needs its own line
// here to link.
template class TKeyedOwningList<TPropertyGroup>;
template class TKeyedOwningList<TPropertyGroupCategory>;

// ---------------------------------------------------------------------------
// TPropertyProxy

TPropertyNodeList& TPropertyProxy::Nodes()
{
    if (!fNodes)
        fNodes = std::make_unique<TPropertyNodeList>();
    return *fNodes;
}

void TPropertyProxy::AddNode(TPropertyNode* node)
{
    if (!node)
        return;
    // A node without a subject is left out, since the proxy could not be told of its destruction.
    if (IObservedSubject* subject = ObservedSubjectOf(node))
    {
        subject->AddObserver([this](TObject*, TObservedSubjectNotification& n) { NodeNotification(n); },
                             this);
        Nodes().Add(node);
    }
}

void TPropertyProxy::RemoveNode(TPropertyNode* node)
{
    if (!node || !fNodes)
        return;
    // Unsubscribes first: Remove may release the last count, and the dying node would then call
    // back into the list being changed.
    if (IObservedSubject* subject = ObservedSubjectOf(node))
        subject->RemoveObserver(this);
    fNodes->Remove(node);
}

void TPropertyProxy::NodeNotification(TObservedSubjectNotification& notification)
{
    if (!notification.InheritsFrom(TObservedSubjectDestroying::StaticClass()) || !fNodes)
        return;
    auto* node = dynamic_cast<TPropertyNode*>(notification.Object());
    const int index = node ? fNodes->IndexOf(node) : -1;
    // The node is already being destroyed: take it out without releasing it
    // a second time.
    if (index >= 0)
        fNodes->Extract(index);
}

TPropertyProxy::~TPropertyProxy()
{
    if (fNodes)
    {
        // The callbacks capture this proxy, so they go before the nodes are released and before
        // the proxy itself dies.
        for (int i = fNodes->Count() - 1; i >= 0; --i)
            if (IObservedSubject* subject = ObservedSubjectOf(fNodes->GetNode(i)))
                subject->RemoveObserver(this);
        fNodes.reset();
    }
    // Observers of the proxy are told last, when it has already let go of its nodes.
    fSubject.NotifyDestroying(this);
}

} // namespace sy
