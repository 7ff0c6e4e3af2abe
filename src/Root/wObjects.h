#pragma once
// The persistent model object and its containers. Every object of a model
// (sites, floors, walls, rules, drawing objects, the model root itself) is a
// TwObject: it has a serial handed out by the model root, an owner and an
// owned child list, relations, a life-cycle state, a time stamp and a change
// bracket through which every modification is announced.
//
// Ownership: a child list owns its children; an object is held by at most one
// child list at a time, and never by a list below itself. Both are checked
// wherever a list takes an object, so that a damaged file cannot make the
// tree loop or free an object twice.
//
// Construction: C++ constructors cannot call overrides, so every object is
// made through its class's factory (wCreate, TwClassFactories), which runs
// the constructor and then AfterConstruction: the object table, the relation
// builders of the exact class and, for elements, Initialize. Readers, Clone,
// CreateSameClass and CreateBare all go through the same factory.

#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"
#include "Root/wRootSeams.h"
#include "Root/wTimeStamps.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TModel;
class TspBlockWriter;
class TspRefBlock;
class TspRelocationTable;
class TspWriter;
class TwInverseRelation;
class TwObject;
class TwObjectList;
class TwReferenceList;
class TwRelationList;

// Model message codes.
enum : uint32_t
{
    wmSelected = 0x10000000,
    wmDeselected = 0x10000001,
    wmRemoved = 0x10000002,
    wmChanged = 0x10000003,
    wmInserted = 0x10000004,
    wmRemovedFromDocument = 0x10000005,
    wmFoilChanged = 0x10000006,
    wmBeforeRemoval = 0x10000009,
    wmShow = 0x20000000,
    wmHide = 0x20000001,
    wmRedraw = 0x20000002,
};

// Life-cycle states.
enum TwObjectState : uint8_t
{
    osInModel = 0,
    osPending = 1,
    osLoaded = 2,
    osDetached = 3,
    osDeleted = 4
};

// How many levels an object tree may have below its root. Plans nest a
// handful of levels (model, site, floor, wall, segment ...); a file that nests
// deeper is damaged or hostile, and the bound keeps every walk over the
// owner chain and every recursion over the tree short.
constexpr int kwMaxTreeDepth = 64;

// Command transactions of an object's document.
class IcmdTransactional
{
public:
    virtual void BeginTransaction(const std::string& name) = 0;
    virtual bool EndTransaction() = 0;
    virtual IwDocument* GetTransactionDocument() = 0;
    virtual void GetTransactionCaption(std::string& caption) = 0;

protected:
    ~IcmdTransactional() = default;
};

// A weak, counted handle on a model object.
class TwReference final : public TManagedRef
{
    SY_CLASS(TwReference, TManagedRef)
public:
    explicit TwReference(TwObject* object);
    TwObject* GetObject() const noexcept;
};

// Releases the handle and clears the variable.
void ReleaseObjectReference(TwReference*& reference);
// The object of a handle; none for none or a dead handle.
TwObject* ReferencedObject(const TwReference* reference);

class TwObject : public TManagedObject, public IcmdTransactional
{
    SY_CLASS(TwObject, TManagedObject)
public:
    TwObject();
    ~TwObject() override;

    // Run once by the factory after the constructor.
    virtual void AfterConstruction(bool initialize);

    // TManagedObject
    TManagedRef* CreateManagedRef() override;
    void Relocate(const TspRelocationTable& table) override;
    std::unique_ptr<TManagedIterator> CreateIterator() override;

    virtual void SetOwner(TwObject* owner);
    virtual void AttachToModel();
    virtual std::unique_ptr<TwObjectList> CreateChildList();
    virtual TwObject* GetRoot();
    virtual TObject* GetMaterialDatabase();
    virtual void SetProjectKey(const std::string& key);
    virtual void Touch();
    virtual void DeleteObject();
    virtual bool IsValid() { return true; }
    virtual size_t GetMemorySize();
    virtual void MarkPending();
    virtual void InsertInto(TwObject* owner);
    virtual void ClearPending();
    virtual bool IsInModel();
    virtual void RemoveFromModel(bool takeOutOfOwnerList);
    virtual void Activate();
    virtual void PrepareForOwner(TwObject*) {}
    // A detached copy (state 3, serial 0) with cloned children; the pair
    // (this, copy) is entered in the map when one is given.
    virtual std::unique_ptr<TwObject> Clone(TspRelocationTable* map);
    virtual std::unique_ptr<TwObject> CreateSameClass();
    virtual void AssignFrom(TwObject*) {}
    virtual bool CanMoveTo(TwObject* newOwner) { return newOwner != nullptr; }
    virtual TwObject* AcceptOwner(TwObject* newOwner);
    virtual void MoveTo(TwObject* newOwner);
    virtual TObject* QueryFacet(int kind, TObject* argument);
    virtual void SetTimeStamp(double time);
    virtual void BeginChange(uint32_t kind);
    virtual void Changed();
    virtual void EndChange();
    virtual void BeforeUndoStep() {}
    virtual void AfterUndoStep() {}
    virtual void DeleteRecorded(TObject*& undoRecord);
    virtual TwConfirmAnswer ConfirmDelete();
    // Takes the object out of the model and frees it (at once, or through the
    // command stack of its document): the caller must not use it afterwards.
    virtual void Delete();
    virtual int GetBasePriority() { return 50; }
    virtual int GetInsertPriority() { return 50; }
    virtual void GetDescription(std::string& text);
    virtual void GetCaption(std::string& text) { GetDescription(text); }
    virtual void WriteTree(TspWriter& writer);
    virtual void SetState(uint8_t state);
    virtual TObject* GetGroupTable();
    // The model root behind this object, none for every other object.
    virtual TModel* AsModel() { return nullptr; }

    // IcmdTransactional
    void BeginTransaction(const std::string& name) override;
    bool EndTransaction() override;
    IwDocument* GetTransactionDocument() override;
    void GetTransactionCaption(std::string& caption) override { GetDescription(caption); }

    TwObjectList& GetChildren();
    TwObjectList* ChildrenIfAny() const noexcept { return fChildren.get(); }
    int GetChildCount() const noexcept;
    TwRelationList& GetRelations();
    TwRelationList* RelationsIfAny() const noexcept { return fRelations.get(); }
    int GetRelationCount() const noexcept;
    // Counted; give it back with ReleaseObjectReference.
    TwReference* GetReference();
    static TwReference* GetReferenceOrNil(TwObject* object);
    IwDocument* GetDocument();
    IwCommandStack* GetCommandStack();
    void Notify(uint32_t code);
    void GetProjectKey(std::string& key);
    bool ContainsObject(const TwObject* object) const;
    std::unique_ptr<TwReferenceList> CollectChildReferences();
    // mode bit 0: depth first (else breadth first); bit 1: children from the
    // last to the first. Mode 1 walks the tree in list order, depth first.
    std::unique_ptr<TManagedIterator> CreateTreeIterator(int mode);
    std::unique_ptr<TwReferenceList> CollectObjects(int mode);
    void SaveUndoState(uint32_t kind);
    void RemoveObserverNodes();

    void AddInverseRelation(TwObject* referrer, const std::string& linkName);
    void RemoveInverseRelation(TwObject* referrer);
    bool HasInverseRelation(const std::string& linkName) const;
    std::unique_ptr<TwReferenceList> GetInverseObjects(const std::string& linkName);
    TwInverseRelation* InverseRelationIfAny() const noexcept { return fInverse.get(); }

    int64_t GetSerial() const noexcept { return fSerial; }
    void SetSerial(int64_t serial) noexcept { fSerial = serial; }
    uint8_t GetState() const noexcept { return fState; }
    TwTimeStamp& GetTimeStamp() const noexcept { return *fTimeStamp; }
    int32_t ChangeLockCount() const noexcept { return fChangeLockCount; }
    uint32_t GetFileId() const noexcept { return fFileId; }
    void SetFileId(uint32_t id) noexcept { fFileId = id; }
    TwObject* GetOwner() const noexcept { return fOwner; }
    // The child list holding this object, none when no list holds it.
    TwObjectList* Holder() const noexcept { return fHolder; }
    const std::string& StoredProjectKey() const noexcept { return fProjectKey; }

    // Whether the object may become a child of the owner: not held by another
    // list, not the owner itself and not one of the owner's ancestors, and the
    // tree no deeper than kwMaxTreeDepth levels with it. The reason is set
    // when it may not.
    bool CanBeChildOf(const TwObject* owner, std::string* reason = nullptr) const;
    // Whether the owner may become this object's owner pointer without a
    // loop in the owner chain and without a chain deeper than kwMaxTreeDepth.
    bool CanTakeOwner(const TwObject* owner) const;

protected:
    // The plain change bracket, for classes that route theirs elsewhere.
    void BeginChangeBase(uint32_t kind);
    void EndChangeBase();
    // The plain insertion and deletion.
    void InsertIntoBase(TwObject* owner);
    void DeleteBase();
    void FailLockInvariant();

    int32_t fChangeLockCount = 0;

private:
    friend class TwObjectList;
    friend class TwTimeStamp;
    void ApplyState(uint8_t state) noexcept { fState = state; }
    // What a touch of the object's own stamp would do, as a touch last saw
    // it: unknown until then, and again once the stamp was written otherwise
    // (the stamp tells its owner whenever it records a change).
    enum : uint8_t
    {
        kStampUnknown = 0,
        // locked or new: a touch leaves it alone
        kStampQuiet = 1,
        // touched: a touch only records it, where a recorder listens
        kStampTouched = 2
    };
    void ForgetStampTouch() noexcept { fStampTouch = kStampUnknown; }

    int64_t fSerial = 0;
    std::string fProjectKey;
    std::unique_ptr<TwObjectList> fChildren;
    std::unique_ptr<TwRelationList> fRelations;
    uint8_t fState = osDetached;
    // beside the stamp's pointer: a change of a large floor's object reads
    // this line anyway, its stamp is a block of its own
    uint8_t fStampTouch = kStampUnknown;
    std::unique_ptr<TwTimeStamp> fTimeStamp;
    uint32_t fFileId = 0;
    std::unique_ptr<TwInverseRelation> fInverse;
    TwObject* fOwner = nullptr;
    TwObjectList* fHolder = nullptr;
    // GetRoot's answer while no owner pointer of any object has changed
    // since (the generation counts those changes).
    TwObject* fRootCache = nullptr;
    uint64_t fRootGeneration = 0;
};

// Makes an object of class T through its factory path.
template <class T, class... A> std::unique_ptr<T> wCreate(A&&... args)
{
    auto object = std::make_unique<T>(std::forward<A>(args)...);
    object->AfterConstruction(true);
    return object;
}

// The factory of each model class, by exact class.
class TwClassFactories
{
public:
    using TConstruct = std::function<std::unique_ptr<TwObject>()>;
    static void Register(const TClassInfo& cls, TConstruct construct);
    template <class T> static void Register()
    {
        Register(T::StaticClass(), [] { return std::unique_ptr<TwObject>(std::make_unique<T>()); });
    }
    static bool IsRegistered(const TClassInfo& cls);
    // Constructed and initialised; none for a class without factory.
    static std::unique_ptr<TwObject> Create(const TClassInfo& cls);
    // Constructed without Initialize (attribute copies of elements).
    static std::unique_ptr<TwObject> CreateBare(const TClassInfo& cls);
    static void Clear();
};

inline TwObject* TwReference::GetObject() const noexcept
{
    return IsAlive() ? static_cast<TwObject*>(TManagedRef::GetObject()) : nullptr;
}

// The children of an object: ordered, owning, knowing its owner.
class TwObjectList
{
public:
    explicit TwObjectList(TwObject* owner);
    virtual ~TwObjectList();
    TwObjectList(const TwObjectList&) = delete;
    TwObjectList& operator=(const TwObjectList&) = delete;

    virtual void Clear();
    // Takes the object. Inserts it into the model when the owner is live.
    virtual void Add(TwObject* object);
    virtual int Remove(TwObject* object);
    virtual void Delete(int index);
    virtual void Insert(int index, TwObject* object);

    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TwObject* GetItem(int index) const;
    bool Contains(const TwObject* object) const noexcept { return object && object->fHolder == this; }
    int IndexOf(const TwObject* object) const noexcept;
    TwObject* Extract(TwObject* object);
    TwObject* GetOwner() const noexcept { return fOwner; }

    void BeginUpdate() { ++fUpdateLockCount; }
    void EndUpdate();
    bool IsLocked() const noexcept { return fUpdateLockCount > 0; }
    void SortByInsertPriority();
    std::vector<TwObject*> GetItemsOfClass(const TClassInfo& cls) const;
    std::unique_ptr<TwReferenceList> CollectReferences() const;
    std::unique_ptr<TwObjectList> CloneFor(TwObject* newOwner, TspRelocationTable* map) const;
    void AssignClones(const TwObjectList& source, TspRelocationTable* map);
    // Adds the objects named by the block. An id that is no model object, or
    // names an object held by another owner or above this list's owner, is
    // skipped with an error and the answer is false; the others are added.
    bool ReadReferences(TspRefBlock& block);
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;

    const std::vector<TwObject*>& Items() const noexcept { return fItems; }

protected:
    friend class TwObject;
    // Puts the object at the index and marks it as held (no checks).
    void PlaceAt(size_t index, TwObject* object);
    TwObject* TakeAt(size_t index);

private:
    void CheckAdoptable(TwObject* object) const;

    int fUpdateLockCount = 0;
    std::vector<TwObject*> fItems;
    TwObject* fOwner;
};

// Weak handles on model objects, in order; never owns the objects. Dead
// handles stay until the list is packed.
class TwReferenceList
{
public:
    using TCompare = std::function<int(TwObject* a, TwObject* b)>;

    TwReferenceList() = default;
    ~TwReferenceList();
    TwReferenceList(const TwReferenceList&) = delete;
    TwReferenceList& operator=(const TwReferenceList&) = delete;

    void Add(TwObject* object);
    // Appends the object's handle without asking whether the list holds it,
    // for a caller that knows it does not (the children of one owner are each
    // listed once). The index by handle is made again only when an Add needs
    // it: a list filled this way and only read never makes it.
    void AddUnlisted(TwObject* object);
    void AddAll(const TwReferenceList& other);
    void AddAllAndFree(std::unique_ptr<TwReferenceList> other);
    void Remove(TwObject* object);
    void Delete(int index);
    void Clear();
    void Pack();
    int GetCount() const noexcept { return static_cast<int>(fRefs.size()); }
    bool IsEmpty() const noexcept { return fRefs.empty(); }
    TwReference* GetReference(int index) const noexcept
    {
        return index < 0 || index >= GetCount() ? nullptr : fRefs[static_cast<size_t>(index)];
    }
    TwObject* GetObject(int index) const noexcept
    {
        TwReference* ref = GetReference(index);
        return ref ? ref->GetObject() : nullptr;
    }
    TwObject* First() const noexcept { return GetObject(0); }
    int IndexOf(const TwObject* object) const noexcept;
    bool Contains(const TwObject* object) const noexcept { return IndexOf(object) >= 0; }
    bool AllAlive() const noexcept;
    void Assign(const TwReferenceList& other);
    void Exchange(int i, int j);
    void Sort(const TCompare& compare, bool ascending);
    // Adds the objects of the block; an id that is no model object is skipped
    // and the answer is false. The observer (when given and not the object)
    // is subscribed to each object.
    bool ReadFromBlock(TspRefBlock& block, TObject* observer);
    void WriteToBlock(uint32_t tag, uint32_t kind, TspBlockWriter& writer);
    void Relocate(const TspRelocationTable& table, bool keepUnresolved);
    void RelocateObjects(const TspRelocationTable& table);
    // A list of copies of the live objects; the copies belong to the caller.
    std::unique_ptr<TwReferenceList> CloneAll(TspRelocationTable* map) const;

private:
    void Append(TwReference* reference);
    void Drop(size_t index);
    // Makes the index by handle when it is not kept.
    void EnsureIndexed();
    std::vector<TwReference*> fRefs;
    // handles by identity: a handle stays allocated while it is listed, so
    // its address names its object for as long; kept only while fIndexed
    std::unordered_map<const TwReference*, int> fIndex;
    bool fIndexed = true;
};

// Brackets file loads. The optional per-object table of the original design
// is never created; Register and Unregister therefore do nothing.
class TwObjectTable
{
public:
    static TwObjectTable& Instance();
    static void ReleaseInstance();
    TwObjectTable() = default;
    ~TwObjectTable();
    TwObjectTable(const TwObjectTable&) = delete;
    TwObjectTable& operator=(const TwObjectTable&) = delete;

    void BeginLoad() { ++fLoadCount; }
    void EndLoad();
    bool IsLoading() const noexcept { return fLoadCount > 0; }
    void Register(TwObject*) {}
    void Unregister(TwObject*) {}

private:
    int fLoadCount = 0;
};

// Walks an object's subtree.
class TwObjectIterator : public TManagedTreeIterator
{
    SY_CLASS(TwObjectIterator, TManagedTreeIterator)
public:
    TwObjectIterator(TwObject* root, int mode);
    TwObject* CurrentObject() const;

protected:
    void EnumerateChildren(TObject* node, const std::function<void(TObject*)>& addChild) override;

private:
    bool fReverse;
};

// Tags of "wObj".
constexpr uint32_t kwObjTag = 0x10000000;
constexpr uint32_t kwObjProjectKeyTag = 0x10000020;
constexpr uint32_t kwObjStampTag = 0x10000023;
constexpr uint32_t kwOwnerKind = 0x20000000;
constexpr uint32_t kwChildrenKind = 0x20000001;

// The reader of "wObj" 1.0; the readers of derived classes derive from it,
// so that their levels follow the class tree.
class TwObjectReader : public TspObjectReader
{
    SY_CLASS(TwObjectReader, TspObjectReader)
public:
    TwObjectReader();
    using TspObjectReader::TspObjectReader;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    void ObjectCreated(TObject* object) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TwObjectWriter : public TspObjectWriter
{
    SY_CLASS(TwObjectWriter, TspObjectWriter)
public:
    TwObjectWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

} // namespace sy
