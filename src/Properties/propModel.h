#pragma once
// The tree a property holder builds for one object and the provider builds
// for a whole selection: categories hold groups, groups hold property nodes,
// and each node links a property (its description) with the holder that
// reads and writes the value. Properties, nodes and merged properties
// (proxies) are shared through an intrusive reference count; groups,
// categories and their lists belong to exactly one container.
//
// Several objects here are observed subjects: they own a TObservedSubject
// created on the first request and hand it out through
// IObservedSubjectAggregate, so that whoever keeps a counted reference on the
// subject never keeps the owner itself alive or dangling.

#include "Framework/ObservedSubjects.h"
#include "Persistence/spRefLists.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TCustomPropertyHolder;
class TPropertyProxy;
class IPropertyEditor;

// An object that keeps its observed subject as an aggregated part.
class IObservedSubjectAggregate
{
public:
    virtual ~IObservedSubjectAggregate() = default;
    // The subject, created on the first request.
    virtual IObservedSubject* GetObservedSubject() = 0;
};

// The observed subject an object offers: its aggregated one, or the object
// itself when it implements the interface directly; nullptr when neither.
IObservedSubject* ObservedSubjectOf(TObject* object);

// The aggregated subject of an owner: created on demand, kept alive by one
// counted reference while the owner lives, told about the owner's end.
class TAggregatedSubject
{
public:
    TAggregatedSubject() = default;
    TAggregatedSubject(const TAggregatedSubject&) = delete;
    TAggregatedSubject& operator=(const TAggregatedSubject&) = delete;
    ~TAggregatedSubject() { fRef.reset(); }

    IObservedSubject* Get();
    // nullptr while nobody asked for it.
    IObservedSubject* Existing() const noexcept { return fSubject; }
    // Announces the owner's end to the observers, when the subject exists.
    void NotifyDestroying(TObject* owner);
    void Notify(TObservedSubjectNotification& notification);

private:
    IObservedSubject* fSubject = nullptr;
    TInterfaceRef<IObservedSubject> fRef;
};

// ---------------------------------------------------------------------------
// Reference counting

class TRefCountObject : public TObject
{
    SY_CLASS(TRefCountObject, TObject)

    TRefCountObject() = default;
    TRefCountObject(const TRefCountObject&) = delete;
    TRefCountObject& operator=(const TRefCountObject&) = delete;

    // Both accept nullptr. Release destroys the object when the count drops
    // to 0; a fresh object has count 0 until its first owner counts it.
    static void AddRef(TRefCountObject* object) noexcept;
    static void Release(TRefCountObject* object);

    std::int32_t RefCount() const noexcept { return fRefCount; }

protected:
    ~TRefCountObject() override = default;

private:
    std::int32_t fRefCount = 0;
};

// A counted reference for code that holds one of these objects for a while.
template <class T> class TRefPtr
{
public:
    TRefPtr() noexcept = default;
    explicit TRefPtr(T* object) noexcept : fObject(object) { TRefCountObject::AddRef(fObject); }
    TRefPtr(const TRefPtr& other) noexcept : TRefPtr(other.fObject) {}
    TRefPtr& operator=(TRefPtr other) noexcept
    {
        std::swap(fObject, other.fObject);
        return *this;
    }
    ~TRefPtr() { reset(); }

    void reset()
    {
        if (T* old = std::exchange(fObject, nullptr))
            TRefCountObject::Release(old);
    }
    T* get() const noexcept { return fObject; }
    T* operator->() const noexcept { return fObject; }
    explicit operator bool() const noexcept { return fObject != nullptr; }

private:
    T* fObject = nullptr;
};

// Lists that hold one reference per entry.
class TRefCountContainer : public TObject
{
    SY_CLASS(TRefCountContainer, TObject)

    TRefCountContainer() = default;
    TRefCountContainer(const TRefCountContainer&) = delete;
    TRefCountContainer& operator=(const TRefCountContainer&) = delete;

    virtual TRefCountObject* GetItem(int index) const = 0;
    virtual int GetCount() const = 0;
    // Releases the entries from the last to the first.
    virtual void Clear() = 0;
};

class TRefCountListBase : public TRefCountContainer
{
    SY_CLASS(TRefCountListBase, TRefCountContainer)

    // Stores, then counts the object.
    virtual void Insert(int index, TRefCountObject* object) = 0;
    virtual int IndexOf(TRefCountObject* object) const = 0;
    // Takes the entry out without releasing it; a negative index answers
    // nullptr and changes nothing.
    virtual TRefCountObject* Extract(int index) = 0;
    // Stores and counts the new object, then releases the replaced one.
    virtual void Put(int index, TRefCountObject* object) = 0;

    void Delete(int index) { TRefCountObject::Release(Extract(index)); }
    void Add(TRefCountObject* object) { Insert(GetCount(), object); }
};

class TRefCountList : public TRefCountListBase
{
    SY_CLASS(TRefCountList, TRefCountListBase)

    TRefCountList() = default;
    ~TRefCountList() override;

    TRefCountObject* GetItem(int index) const override;
    int GetCount() const override { return static_cast<int>(fItems.size()); }
    void Clear() override;
    void Insert(int index, TRefCountObject* object) override;
    int IndexOf(TRefCountObject* object) const override;
    TRefCountObject* Extract(int index) override;
    void Put(int index, TRefCountObject* object) override;

private:
    std::vector<TRefCountObject*> fItems;
};

// The hashed object list of property nodes: 200 buckets by the upper-cased
// key of the node's property.
class TPropHashList : public THashedObjectList
{
    SY_CLASS(TPropHashList, THashedObjectList)

    static constexpr int BucketCount = 200;

    TPropHashList() : THashedObjectList(BucketCount, false) {}
    int HashOf(TObject* object) const override;
    // The bucket of a key.
    static int HashOfKey(const std::string& key);
};

// Appends only: merged groups grow at their end.
class TRefCountHashList : public TRefCountListBase
{
    SY_CLASS(TRefCountHashList, TRefCountListBase)

    TRefCountHashList() = default;
    ~TRefCountHashList() override;

    TRefCountObject* GetItem(int index) const override;
    int GetCount() const override { return fList.Count(); }
    void Clear() override;
    // The index must equal the count.
    void Insert(int index, TRefCountObject* object) override;
    int IndexOf(TRefCountObject* object) const override;
    TRefCountObject* Extract(int index) override;
    void Put(int index, TRefCountObject* object) override;

    const TPropHashList& HashList() const noexcept { return fList; }

private:
    TPropHashList fList;
};

// ---------------------------------------------------------------------------
// Properties and nodes

// The texts of a property's constructor have their own types, so that a
// caption and a hint given the wrong way round do not compile.
struct TPropertyHint
{
    explicit TPropertyHint(std::string text) : Text(std::move(text)) {}
    std::string Text;
};

struct TPropertyCaption
{
    explicit TPropertyCaption(std::string text) : Text(std::move(text)) {}
    std::string Text;
};

class TPropertyBase : public TRefCountObject
{
    SY_CLASS(TPropertyBase, TRefCountObject)

    TPropertyBase(std::string key, TPropertyHint hint) : fKey(std::move(key)), fHint(std::move(hint.Text)) {}

    const std::string& Key() const noexcept { return fKey; }
    const std::string& Hint() const noexcept { return fHint; }

    virtual bool GetReadOnly() const { return fReadOnly; }
    virtual void SetReadOnly(bool value) { fReadOnly = value; }
    // Only the low seven bits take part in the merge.
    virtual std::uint8_t GetVisibility() const { return fVisibility; }
    virtual void SetVisibility(std::uint8_t value) { fVisibility = value; }
    // Same exact class and the same key, case-sensitive.
    virtual bool IsSame(const TPropertyBase& other) const;

protected:
    ~TPropertyBase() override = default;

private:
    std::string fKey;
    std::string fHint;
    bool fReadOnly = false;
    std::uint8_t fVisibility = 2;
};

class TPropertyGroup;
class TPropertyNode;
class TPropertyNodeList;

class TProperty : public TPropertyBase
{
    SY_CLASS(TProperty, TPropertyBase)

    using TPropertyBase::TPropertyBase;

    // Adds the node to every group given (nullptr entries skipped), before
    // the node with the insert-before key where that group has one, else at
    // the end. A node that no group took is freed.
    virtual void AddToGroups(const std::vector<TPropertyGroup*>& groups, const std::string& insertBefore,
                             TPropertyNode* node);
    // The merged property over the nodes of all selected objects, or nullptr:
    // a plain property disappears from a merge.
    virtual TPropertyProxy* CreateProxy(TPropertyNodeList& nodes);

protected:
    ~TProperty() override = default;
};

class TPropertyNode : public TRefCountObject, public IObservedSubjectAggregate
{
    SY_CLASS(TPropertyNode, TRefCountObject)

    // Counts the property.
    TPropertyNode(TPropertyBase* property, TCustomPropertyHolder* holder);

    TPropertyBase* Property() const noexcept { return fProperty; }
    // Counts the new property before releasing the old one.
    void SetProperty(TPropertyBase* property);
    TCustomPropertyHolder* Holder() const noexcept { return fHolder; }
    // Called by the holder when it goes: a merged property may keep the node
    // a while longer, but it must no longer reach the holder or its object.
    void DetachHolder() noexcept
    {
        fHolder = nullptr;
        fHolderGone = true;
    }
    bool HolderGone() const noexcept { return fHolderGone; }

    IObservedSubject* GetObservedSubject() override { return fSubject.Get(); }

protected:
    // Drops the property, then tells the observers (the proxies) that the
    // node is gone.
    ~TPropertyNode() override;

private:
    TPropertyBase* fProperty = nullptr;
    TCustomPropertyHolder* fHolder;
    bool fHolderGone = false;
    TAggregatedSubject fSubject;
};

class TPropertyNodeListBase : public TObject
{
    SY_CLASS(TPropertyNodeListBase, TObject)

    TPropertyNodeListBase() = default;
    TPropertyNodeListBase(const TPropertyNodeListBase&) = delete;
    TPropertyNodeListBase& operator=(const TPropertyNodeListBase&) = delete;

    virtual int Count() const { return fList->GetCount(); }
    virtual TPropertyNode* GetNode(int index) const;
    virtual void Put(int index, TPropertyNode* node) { fList->Put(index, node); }
    virtual void Insert(int index, TPropertyNode* node) { fList->Insert(index, node); }
    virtual void Delete(int index) { fList->Delete(index); }
    virtual int IndexOf(TPropertyNode* node) const { return fList->IndexOf(node); }
    // The node whose property has the key (any case), or nullptr.
    virtual TPropertyNode* FindByKey(const std::string& key) const;
    // The first node whose property IsSame the given node's, or nullptr.
    virtual TPropertyNode* FindSame(TPropertyNode* node) const;
    // Linear search by upper-cased key; the first match wins.
    virtual int IndexOfKey(const std::string& key) const;

    void Add(TPropertyNode* node) { Insert(Count(), node); }
    void DeleteAt(int index) { Delete(index); }
    void Remove(TPropertyNode* node);
    // Takes the node out without releasing it (the node is dying).
    TPropertyNode* Extract(int index);
    void Clear() { fList->Clear(); }

protected:
    explicit TPropertyNodeListBase(std::unique_ptr<TRefCountListBase> list) : fList(std::move(list)) {}
    TRefCountListBase& List() const noexcept { return *fList; }

private:
    std::unique_ptr<TRefCountListBase> fList;
};

// The class of a node list, as a group's copy constructor takes it.
using TPropertyNodeListClass = std::unique_ptr<TPropertyNodeListBase> (*)();

class TPropertyNodeList : public TPropertyNodeListBase
{
    SY_CLASS(TPropertyNodeList, TPropertyNodeListBase)

    TPropertyNodeList() : TPropertyNodeListBase(std::make_unique<TRefCountList>()) {}
    static std::unique_ptr<TPropertyNodeListBase> Create() { return std::make_unique<TPropertyNodeList>(); }
};

class THashedPropertyNodeList : public TPropertyNodeListBase
{
    SY_CLASS(THashedPropertyNodeList, TPropertyNodeListBase)

    THashedPropertyNodeList();
    static std::unique_ptr<TPropertyNodeListBase> Create()
    {
        return std::make_unique<THashedPropertyNodeList>();
    }

    // Walks the key's bucket only.
    int IndexOfKey(const std::string& key) const override;
    // The key alone decides, not the class.
    TPropertyNode* FindSame(TPropertyNode* node) const override;

private:
    TRefCountHashList& fHashed;
};

// ---------------------------------------------------------------------------
// Groups and categories

class TPropertyGroup : public TObject
{
    SY_CLASS(TPropertyGroup, TObject)

    TPropertyGroup(std::string key, TPropertyCaption caption, TPropertyHint hint);
    // Copies the texts; the nodes are a new, empty list of the given class.
    TPropertyGroup(const TPropertyGroup& group, TPropertyNodeListClass nodeListClass);

    const std::string& Key() const noexcept { return fKey; }
    const std::string& Caption() const noexcept { return fCaption; }
    const std::string& Hint() const noexcept { return fHint; }
    TPropertyNodeListBase& Nodes() const noexcept { return *fNodes; }

private:
    std::string fKey;
    std::string fCaption;
    std::string fHint;
    std::unique_ptr<TPropertyNodeListBase> fNodes;
};

// Case-insensitive look-up by key, the first match wins.
template <class T> class TKeyedOwningList : public TObject
{
public:
    TKeyedOwningList() = default;
    TKeyedOwningList(const TKeyedOwningList&) = delete;
    TKeyedOwningList& operator=(const TKeyedOwningList&) = delete;

    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    T* Get(int index) const;
    T* Add(std::unique_ptr<T> item);
    void Delete(int index);
    void Clear() noexcept;
    virtual T* FindByKey(const std::string& key) const;
    virtual T* Find(const T& item) const { return FindByKey(item.Key()); }

private:
    std::vector<std::unique_ptr<T>> fItems;
};

class TPropertyGroupList : public TKeyedOwningList<TPropertyGroup>
{
    SY_CLASS(TPropertyGroupList, TObject)

    TPropertyGroup* GetGroup(int index) const { return Get(index); }
};

class TPropertyGroupCategory : public TObject
{
    SY_CLASS(TPropertyGroupCategory, TObject)

    TPropertyGroupCategory(std::string key, std::string caption, std::string description)
        : fKey(std::move(key)), fCaption(std::move(caption)), fDescription(std::move(description))
    {
    }
    // Copies the texts; the group list starts empty.
    explicit TPropertyGroupCategory(const TPropertyGroupCategory& category)
        : TPropertyGroupCategory(category.fKey, category.fCaption, category.fDescription)
    {
    }
    TPropertyGroupCategory& operator=(const TPropertyGroupCategory&) = delete;

    const std::string& Key() const noexcept { return fKey; }
    const std::string& Caption() const noexcept { return fCaption; }
    const std::string& Description() const noexcept { return fDescription; }
    TPropertyGroupList& Groups() noexcept { return fGroups; }
    const TPropertyGroupList& Groups() const noexcept { return fGroups; }

private:
    std::string fKey;
    std::string fCaption;
    std::string fDescription;
    TPropertyGroupList fGroups;
};

class TCategoryList : public TKeyedOwningList<TPropertyGroupCategory>
{
    SY_CLASS(TCategoryList, TObject)

    TPropertyGroupCategory* GetCategory(int index) const { return Get(index); }
};

// ---------------------------------------------------------------------------
// Merged properties

class TPropertyProxy : public TPropertyBase, public IObservedSubjectAggregate
{
    SY_CLASS(TPropertyProxy, TPropertyBase)

    TPropertyProxy(std::string key, TPropertyHint hint) : TPropertyBase(std::move(key), std::move(hint)) {}

    // Called after a value was written.
    virtual void Changed() {}
    // Drops a node that announces its end.
    virtual void NodeNotification(TObservedSubjectNotification& notification);
    // The shared editor that paints and edits this kind of proxy; nullptr
    // while the view has not installed its editors.
    virtual IPropertyEditor* GetEditor() const = 0;
    // Observes the node and holds a reference on it.
    virtual void AddNode(TPropertyNode* node);
    virtual void RemoveNode(TPropertyNode* node);
    virtual void InvalidateValue() {}

    // The nodes of the merged objects; created on first use.
    TPropertyNodeList& Nodes();
    int NodeCount() const noexcept { return fNodes ? fNodes->Count() : 0; }

    IObservedSubject* GetObservedSubject() override { return fSubject.Get(); }

protected:
    ~TPropertyProxy() override;

private:
    std::unique_ptr<TPropertyNodeList> fNodes;
    TAggregatedSubject fSubject;
};

// Upper-case of the ASCII letters, as keys are compared.
std::string UpperKey(const std::string& key);

} // namespace sy
