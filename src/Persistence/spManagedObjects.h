#pragma once
// Managed objects: the base of every persistent model object. A managed
// object is registered with the object registry from construction to
// destruction, so alive means registered and a stale pointer can be
// recognised instead of being used. Around it: the counted weak reference
// TManagedRef, lists of weak references, iterators over managed objects, the
// tested cast of the model's object lists, and the persistent object state
// ("ObjState").

#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWallInterfaces.h"
#include "Utils/utlClasses.h"
#include "Utils/utlObjects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sy
{

class TManagedRef;
class TManagedIterator;
class TspRelocationTable;

class TManagedObject : public TutlObject
{
    SY_CLASS(TManagedObject, TutlObject)
public:
    TManagedObject();
    // Unregisters (the deletion observers hear of it), then the proxy is
    // detached, so every TManagedRef on the object stops being alive.
    ~TManagedObject() override;
    TManagedObject(const TManagedObject&) = delete;
    TManagedObject& operator=(const TManagedObject&) = delete;

    virtual TManagedRef* CreateManagedRef();
    // Model objects replace their stored references by relocated objects.
    virtual void Relocate(const TspRelocationTable&) {}
    // A new iterator, positioned on its first element.
    virtual std::unique_ptr<TManagedIterator> CreateIterator();
    // Calls the visitor with every element of an iterator.
    virtual void ForEach(const std::function<void(TObject*)>& visitor);

    bool IsAlive() const;
    // Nothing for null; destroys a live object; for a dead or freed one only
    // shows "Object already freed!".
    static void SafeFree(TManagedObject* object);

    // Interface queries; references are not counted (the owner decides).
    template <class I> bool QueryInterface(I*& result) noexcept
    {
        result = dynamic_cast<I*>(this);
        return result != nullptr;
    }
    int32_t AddRef() noexcept { return 1; }
    int32_t Release() noexcept { return 1; }

    // The proxy with its count increased (release with ReleaseManagedRef).
    TManagedRef* GetRef();
    static TManagedRef* GetRefOrNil(TManagedObject* object);

protected:
    TutlObjectProxy* CreateProxy() override;
};

// A context object of the interactive tools.
class TObjectContext : public TManagedObject
{
    SY_CLASS(TObjectContext, TManagedObject)
};

class TManagedRef : public TutlObjectProxy
{
    SY_CLASS(TManagedRef, TutlObjectProxy)
public:
    explicit TManagedRef(TManagedObject* object) : TutlObjectProxy(object) {}
    // The proxy still points to the object and the object is registered.
    // Asked for every reference of every rule again and again while a floor
    // rebuilds, and no object leaves meanwhile: the registry is asked again
    // only once an object left since it was last found there.
    bool IsAlive() const override
    {
        if (!Referent())
            return false;
        return fRegisteredAt == TspRefManager::RemovalCount() + 1 || IsStillRegistered();
    }
    // The object, or null after Detach.
    TManagedObject* GetObject() const noexcept { return static_cast<TManagedObject*>(Referent()); }

private:
    // Asks the registry for the referent and remembers when it was found.
    bool IsStillRegistered() const;

    // The registry's removal count + 1 when the object was last found
    // registered (0: not yet): asked again only once an object left since.
    mutable uint64_t fRegisteredAt = 0;
};

// Gives back one count of a TManagedRef (destroyed at 0); any other object
// in the variable is destroyed. The variable becomes null.
void ReleaseManagedRef(TObject*& reference);
void ReleaseManagedRef(TManagedRef*& reference);

// Yields its start object exactly once.
class TManagedIterator : public TutlIterator
{
    SY_CLASS(TManagedIterator, TutlIterator)
public:
    explicit TManagedIterator(TManagedObject* start);
    ~TManagedIterator() override;

    int GetDepth() const override { return 0; }
    TObject* Current() const override;
    void First() override;
    void Next() override;
    bool Eof() const override { return fCurrent == nullptr; }

private:
    TManagedRef* fStart = nullptr;
    TManagedRef* fCurrent = nullptr;
};

// Walks a tree of managed objects breadth- or depth-first; the model's
// iterator class tells the children.
class TManagedTreeIterator : public TManagedIterator
{
    SY_CLASS(TManagedTreeIterator, TManagedIterator)
public:
    TManagedTreeIterator(TManagedObject* object, bool depthFirst);
    ~TManagedTreeIterator() override;

    int GetDepth() const override;
    TObject* Current() const override;
    void First() override;
    void Next() override;
    bool Eof() const override;

protected:
    // Calls addChild for every child of node; none in the base.
    virtual void EnumerateChildren(TObject* node, const std::function<void(TObject*)>& addChild);

private:
    class TManagedBaseIterator;
    std::unique_ptr<TManagedBaseIterator> fInner;
};

// Weak references to managed objects, in order; holds one count each.
class TManagedList
{
public:
    TManagedList() = default;
    ~TManagedList();
    TManagedList(const TManagedList&) = delete;
    TManagedList& operator=(const TManagedList&) = delete;

    void Add(TManagedObject* object);
    void AddAll(const TManagedList& other);
    void Assign(const TManagedList& other);
    void Clear();
    void Delete(int index);
    void Exchange(int i, int j);
    // Removes every reference that is no longer alive.
    void Pack();
    // Removes every reference that is dead or points to the object.
    void Remove(TManagedObject* object);
    int Count() const noexcept { return static_cast<int>(fRefs.size()); }
    bool IsEmpty() const noexcept { return fRefs.empty(); }
    TManagedObject* First() const;
    TManagedObject* GetItem(int index) const;
    TManagedRef* GetRef(int index) const;
    int IndexOf(const TManagedObject* object) const;
    bool Contains(const TManagedObject* object) const { return IndexOf(object) >= 0; }
    bool AllAlive() const;
    // Each element relocated; an unresolvable one keeps its reference (keep)
    // or becomes a dead reference in the same position.
    void Relocate(const TspRelocationTable& table, bool keep);
    void RelocateAll(const TspRelocationTable& table);

private:
    void CheckIndex(int index) const;
    std::vector<TManagedRef*> fRefs;
};

class EManagedTypeGenFault : public Exception
{
public:
    using Exception::Exception;
};

class TManagedTracking
{
public:
    static TManagedTracking& Instance();
    // The element as a managed object; raises EManagedTypeGenFault otherwise.
    TManagedObject* CheckAccess(TObject* element, const TObject* owner) const;
};

// The persistent state record of one subject object.
class TObjectState : public TObject
{
    SY_CLASS(TObjectState, TObject)
public:
    explicit TObjectState(TObject* subject = nullptr);
    ~TObjectState() override;
    TObjectState(const TObjectState&) = delete;
    TObjectState& operator=(const TObjectState&) = delete;

    // Supplied by each state class; the base is abstract in use.
    virtual void Capture();
    // Hands the target state to the subject's wall-state interface; this
    // state object then ends its life exactly once (by the subject when it
    // was the subject's current state, else here). Needs a subject.
    virtual void Restore(TObjectState* target);
    // A new, empty list of state classes.
    virtual std::vector<const TClassInfo*> GetStateClasses() const { return {}; }

    TObject* Subject() const noexcept { return fSubject; }
    void SetSubject(TObject* subject) noexcept { fSubject = subject; }

private:
    TObject* fSubject;
};

constexpr uint32_t kObjStateTag = 0x10000000;
constexpr uint32_t kObjStateKind = 0x20000000;

class TObjectStateReader : public TspObjectReader
{
    SY_CLASS(TObjectStateReader, TspObjectReader)
public:
    TObjectStateReader();
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TObjectStateWriter : public TspObjectWriter
{
    SY_CLASS(TObjectStateWriter, TspObjectWriter)
public:
    TObjectStateWriter();
    void Write(TObject* object) override;
};

// Start-up of the persistence module: the filers of its own classes
// ("ObjState", "bmp") in the program's filer hierarchy.
void RegisterPersistence(TspFilerHierarchy& hierarchy = TspFilerHierarchy::Instance());

} // namespace sy
