/*
 * Ties the life of model objects to the object registry: construction registers, destruction
 * unregisters, and being alive means being found there. Lists and iterators hold counted
 * TManagedRefs instead of bare object pointers, so that the death of an element can be noticed. A
 * count taken with GetRef or AddRef is given back through ReleaseManagedRef. Object states enter
 * the registry by themselves and are stored as one reference to their subject, written and read by
 * the two filers that RegisterPersistence installs with the bitmap filers.
 */
#include "Persistence/spManagedObjects.h"

#include "Persistence/spBoxed.h"
#include "Persistence/spNoDestroy.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Utils/utlTraceLog.h"

#include <cstdio>

namespace sy
{

TManagedObject::TManagedObject()
{
    TspRefManager::Instance().Register(this);
}

TManagedObject::~TManagedObject()
{
    TspRefManager::Instance().Unregister(this);
}

TutlObjectProxy* TManagedObject::CreateProxy()
{
    return CreateManagedRef();
}

TManagedRef* TManagedObject::CreateManagedRef()
{
    // owned by its holders through the count (intrusive reference counting)
    return new TManagedRef(this);
}

std::unique_ptr<TManagedIterator> TManagedObject::CreateIterator()
{
    return std::make_unique<TManagedIterator>(this);
}

void TManagedObject::ForEach(const std::function<void(TObject*)>& visitor)
{
    std::unique_ptr<TManagedIterator> it = CreateIterator();
    for (; !it->Eof(); it->Next())
        visitor(it->Current());
}

bool TManagedObject::IsAlive() const
{
    return TspRefManager::Instance().IsRegistered(this);
}

void TManagedObject::SafeFree(TManagedObject* object)
{
    if (!object)
        return;
    // a freed object has left the registry: its pointer is only compared
    if (TspRefManager::Instance().IsRegistered(object))
    {
        std::unique_ptr<TManagedObject> owned(object);
        return;
    }
    ShowDebugMessage("Object already freed!");
}

TManagedRef* TManagedObject::GetRef()
{
    return static_cast<TManagedRef*>(GetProxy());
}

TManagedRef* TManagedObject::GetRefOrNil(TManagedObject* object)
{
    return object ? object->GetRef() : nullptr;
}

bool TManagedRef::IsStillRegistered() const
{
    const TutlObject* referent = Referent();
    if (!referent || !TspRefManager::Instance().IsRegistered(referent))
        return false;
    // Stored plus one so that 0 can mean not yet found: after 7 removals 8 is stored, and IsAlive
    // skips the registry until an eighth removal makes it compare with 9.
    fRegisteredAt = TspRefManager::RemovalCount() + 1;
    return true;
}

void ReleaseManagedRef(TObject*& reference)
{
    if (auto* ref = dynamic_cast<TManagedRef*>(reference))
        ref->Release();
    else if (reference)
        std::unique_ptr<TObject> owned(reference);
    reference = nullptr;
}

void ReleaseManagedRef(TManagedRef*& reference)
{
    if (reference)
        reference->Release();
    reference = nullptr;
}

// ---------------------------------------------------------------------------

TManagedIterator::TManagedIterator(TManagedObject* start) : TutlIterator(nullptr)
{
    fStart = TManagedObject::GetRefOrNil(start);
    // During construction this call reaches TManagedIterator::First even when a derived iterator
    // is being built, so a derived class has to position itself in its own constructor.
    First();
}

TManagedIterator::~TManagedIterator()
{
    ReleaseManagedRef(fCurrent);
    ReleaseManagedRef(fStart);
}

TObject* TManagedIterator::Current() const
{
    return fCurrent ? fCurrent->GetObject() : nullptr;
}

void TManagedIterator::First()
{
    ReleaseManagedRef(fCurrent);
    if (fStart)
    {
        // fCurrent takes a count of its own besides the one fStart holds, so Next can release it
        // and First can start again.
        fStart->AddRef();
        fCurrent = fStart;
    }
}

void TManagedIterator::Next()
{
    // The release also nulls fCurrent, which is what makes Eof true after the single element.
    ReleaseManagedRef(fCurrent);
}

// Lets the general tree walker ask the outer iterator for children, so a model iterator overrides
// EnumerateChildren alone and leaves order and depth to the walker.
class TManagedTreeIterator::TManagedBaseIterator : public TutlTreeIterator
{
    SY_CLASS(TManagedBaseIterator, TutlTreeIterator)
public:
    TManagedBaseIterator(TManagedTreeIterator& outer, TObject* root, bool depthFirst)
        : TutlTreeIterator(root, nullptr, depthFirst), fOuter(outer)
    {
    }

protected:
    void EnumerateChildren(TObject* node, const TAddChildProc& addChild) override
    {
        fOuter.EnumerateChildren(node, addChild);
    }

private:
    TManagedTreeIterator& fOuter;
};

TManagedTreeIterator::TManagedTreeIterator(TManagedObject* object, bool depthFirst)
    : TManagedIterator(object), fInner(std::make_unique<TManagedBaseIterator>(*this, object, depthFirst))
{
    fInner->First();
}

// Defined here because destroying fInner needs the complete TManagedBaseIterator, which the header
// only declares.
TManagedTreeIterator::~TManagedTreeIterator() = default;

int TManagedTreeIterator::GetDepth() const
{
    return fInner->GetDepth();
}

TObject* TManagedTreeIterator::Current() const
{
    return fInner->Current();
}

void TManagedTreeIterator::First()
{
    // called by the base constructor before the walker exists
    if (fInner)
        fInner->First();
}

void TManagedTreeIterator::Next()
{
    fInner->Next();
}

bool TManagedTreeIterator::Eof() const
{
    return fInner->Eof();
}

void TManagedTreeIterator::EnumerateChildren(TObject*, const std::function<void(TObject*)>&) {}

// ---------------------------------------------------------------------------

TManagedList::~TManagedList()
{
    Clear();
}

void TManagedList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
}

// Null and an object already in the list are ignored without an error. The count that GetRef takes
// belongs to the list until Delete or Clear gives it back.
void TManagedList::Add(TManagedObject* object)
{
    if (!object || Contains(object))
        return;
    fRefs.push_back(object->GetRef());
}

void TManagedList::AddAll(const TManagedList& other)
{
    // Works on a copy because Add may grow fRefs while the loop runs when a list is added to
    // itself. Detached references yield null, which Add drops.
    const std::vector<TManagedRef*> refs = other.fRefs;
    for (TManagedRef* r : refs)
        Add(r->GetObject());
}

void TManagedList::Assign(const TManagedList& other)
{
    // Without this test Clear would empty the source before it is copied.
    if (&other == this)
        return;
    Clear();
    AddAll(other);
}

void TManagedList::Clear()
{
    // The member is emptied before the first count is given back, so code reached from a release
    // would find an empty list.
    std::vector<TManagedRef*> refs;
    refs.swap(fRefs);
    for (TManagedRef*& r : refs)
        ReleaseManagedRef(r);
}

void TManagedList::Delete(int index)
{
    CheckIndex(index);
    TManagedRef* r = fRefs[static_cast<size_t>(index)];
    // Erased before the release, which nulls just the local variable and may destroy the
    // reference; the list must not keep a pointer to it.
    fRefs.erase(fRefs.begin() + index);
    ReleaseManagedRef(r);
}

void TManagedList::Exchange(int i, int j)
{
    CheckIndex(i);
    CheckIndex(j);
    std::swap(fRefs[static_cast<size_t>(i)], fRefs[static_cast<size_t>(j)]);
}

void TManagedList::Pack()
{
    // Runs backwards because Delete moves later elements down: removing index 2 leaves 0 and 1,
    // still to be tested, where they were.
    for (int i = Count() - 1; i >= 0; --i)
        if (!fRefs[static_cast<size_t>(i)]->IsAlive())
            Delete(i);
}

void TManagedList::Remove(TManagedObject* object)
{
    for (int i = Count() - 1; i >= 0; --i)
    {
        TManagedRef* r = fRefs[static_cast<size_t>(i)];
        if (!r->IsAlive() || r->GetObject() == object)
            Delete(i);
    }
}

TManagedObject* TManagedList::First() const
{
    return IsEmpty() ? nullptr : GetItem(0);
}

TManagedObject* TManagedList::GetItem(int index) const
{
    CheckIndex(index);
    return fRefs[static_cast<size_t>(index)]->GetObject();
}

// The reference is borrowed, its count unchanged, unlike the one from TManagedObject::GetRef. An
// index out of range gives null where GetItem raises.
TManagedRef* TManagedList::GetRef(int index) const
{
    return index >= 0 && index < Count() ? fRefs[static_cast<size_t>(index)] : nullptr;
}

int TManagedList::IndexOf(const TManagedObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (fRefs[static_cast<size_t>(i)]->GetObject() == object)
            return i;
    return -1;
}

bool TManagedList::AllAlive() const
{
    for (TManagedRef* r : fRefs)
        if (!r->IsAlive())
            return false;
    return true;
}

// Builds one new entry per old one, so count and positions hold. If the list is A, B and only A
// resolves, to C, the result is C, B with keep and C followed by a dead reference without it. Add
// is bypassed, so two elements that resolve to the same object both stay.
void TManagedList::Relocate(const TspRelocationTable& table, bool keep)
{
    std::vector<TManagedRef*> relocated;
    relocated.reserve(fRefs.size());
    for (TManagedRef* r : fRefs)
    {
        TObject* found = r->IsAlive() ? table.Relocate(r->GetObject()) : nullptr;
        if (auto* m = dynamic_cast<TManagedObject*>(found); m && m->IsAlive())
            relocated.push_back(m->GetRef());
        else if (keep)
            relocated.push_back(static_cast<TManagedRef*>(r->AddRef()));
        else
        {
            // a dead reference on no object keeps the position
            auto* dead = new TManagedRef(nullptr);
            // The list owns this count like any other, and Clear or Delete gives it back.
            dead->AddRef();
            relocated.push_back(dead);
        }
    }
    // The old counts go only after the new ones are taken, so a kept reference does not drop to
    // zero in between.
    Clear();
    fRefs.swap(relocated);
}

// Leaves the list's own references as they are and asks each live element to relocate what it
// stores itself.
void TManagedList::RelocateAll(const TspRelocationTable& table)
{
    const std::vector<TManagedRef*> refs = fRefs;
    for (TManagedRef* r : refs)
        if (r->IsAlive())
            r->GetObject()->Relocate(table);
}

// ---------------------------------------------------------------------------

TManagedTracking& TManagedTracking::Instance()
{
    static TspNoDestroy<TManagedTracking> instance;
    return instance.Value;
}

// A null element fails the cast too and raises. Addresses are padded to eight digits, so null
// without an owner reads "00000000 (unknown)"; with an owner, its address and class name come
// first.
TManagedObject* TManagedTracking::CheckAccess(TObject* element, const TObject* owner) const
{
    if (auto* m = dynamic_cast<TManagedObject*>(element))
        return m;
    auto hex = [](const void* p)
    {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%08llX",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
        return std::string(buf);
    };
    std::string message;
    if (owner)
        message = hex(owner) + " (" + owner->ClassName() + ") -> ";
    message += hex(element) + " (unknown)";
    throw EManagedTypeGenFault(message);
}

// ---------------------------------------------------------------------------

TObjectState::TObjectState(TObject* subject) : fSubject(subject)
{
    // The base is TObject, not TManagedObject, so a state has to enter and leave the registry
    // itself.
    TspRefManager::Instance().Register(this);
}

TObjectState::~TObjectState()
{
    TspRefManager::Instance().Unregister(this);
}

void TObjectState::Capture()
{
    SY_ASSERT(false, "Abstract Error");
}

void TObjectState::Restore(TObjectState* target)
{
    SY_ASSERT(fSubject != nullptr, "PRE: TObjectState.Restore: Subject <> nil");
    auto* wall = dynamic_cast<IWallState*>(fSubject);
    if (!wall)
        return;
    // the subject owns its current state and destroys the one it replaces
    const bool current = wall->GetState() == this;
    // Must be read before SetState, which destroys this object when it is the subject's current
    // state. After the call only the local flag may be used.
    wall->SetState(target);
    if (!current)
        std::unique_ptr<TObjectState> owned(this);
}

TObjectStateReader::TObjectStateReader() : TspObjectReader(TObjectState::StaticClass(), "ObjState", 1, 0)
{
    // Created without a subject; ReadReferences sets it once the reference blocks are read.
    SetFactory([] { return std::make_unique<TObjectState>(nullptr); });
}

bool TObjectStateReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    // False tells the caller that the block was not taken. Tag and kind must match what
    // TObjectStateWriter::Write uses.
    if (block.Tag != kObjStateTag || block.Kind != kObjStateKind)
        return false;
    static_cast<TObjectState*>(object)->SetSubject(block.ReadObject());
    return true;
}

TObjectStateWriter::TObjectStateWriter() : TspObjectWriter(TObjectState::StaticClass(), "ObjState", 1, 0) {}

void TObjectStateWriter::Write(TObject* object)
{
    WriteObjectReference(*BlockWriter, kObjStateTag, kObjStateKind,
                         static_cast<TObjectState*>(object)->Subject());
}

void RegisterPersistence(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterWriter(std::make_unique<TObjectStateWriter>());
    hierarchy.RegisterReader(std::make_unique<TObjectStateReader>());
    hierarchy.RegisterReader(std::make_unique<TspBitmapReader>());
    hierarchy.RegisterWriter(std::make_unique<TspBitmapWriter>());
}

} // namespace sy
