/*
 * Keeps earlier states of objects so that they can be put back. RecordMemento picks an originator
 * for the object, lets it build a memento and files that under the object's caretaker, which the
 * caretaker list finds or creates. A data memento is a byte stream with a read position of its
 * own, so values must be read in the order they were written; an object memento holds a detached
 * copy instead. Caretakers hold a reference that yields null once their object is gone, and the
 * list uses this to spot dead entries.
 */
#include "CmdStacks/cmdMementoes.h"

#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

#include <algorithm>

namespace sy
{

namespace
{
// The function-local static is built on first use, so the slot is ready for every caller whatever
// the order of static initialisation.
TSingletonSlot<TcmdObtainer>& ObtainerSlot()
{
    static TSingletonSlot<TcmdObtainer> slot;
    return slot;
}
} // namespace

// --- TcmdDataMemento

TcmdDataMemento::TcmdDataMemento(int32_t kind)
    : TcmdMemento(kind), fStream(std::make_unique<TspMemoryStream>())
{
}

void TcmdDataMemento::WriteByte(uint32_t, uint8_t value, int32_t)
{
    // Reads move the position of the same stream, so each write goes back to the end first. After
    // one ReadInteger from the start the stream stands at 4, and writing there would overwrite
    // stored data.
    fStream->SeekEnd();
    fStream->WriteByte(value);
}

void TcmdDataMemento::WriteBoolean(uint32_t, bool value, int32_t)
{
    fStream->SeekEnd();
    fStream->WriteBoolean(value);
}

void TcmdDataMemento::WriteInteger(uint32_t, int32_t value, int32_t)
{
    fStream->SeekEnd();
    fStream->WriteInteger(value);
}

void TcmdDataMemento::WriteCardinal(uint32_t, uint32_t value, int32_t)
{
    fStream->SeekEnd();
    fStream->WriteCardinal(value);
}

void TcmdDataMemento::WriteDouble(uint32_t, double value, int32_t)
{
    fStream->SeekEnd();
    fStream->WriteDouble(value);
}

void TcmdDataMemento::WriteExtended(uint32_t, long double value, int32_t)
{
    fStream->SeekEnd();
    fStream->WriteExtended(value);
}

void TcmdDataMemento::WriteEightBytes(uint32_t, uint64_t value, int32_t)
{
    fStream->SeekEnd();
    fStream->WriteEightBytes(value);
}

void TcmdDataMemento::WriteString(uint32_t, const std::string& value, int32_t)
{
    fStream->SeekEnd();
    fStream->WriteString(value);
}

// Reads run at their own position (writes always append), and never past
// the end: a short memento answers false and keeps its position.
template <class F> bool TcmdDataMemento::Guarded(int64_t need, F read)
{
    // The size is taken anew for each read, because writes may have appended since the last one.
    // With 6 bytes stored and fReadPos at 4, a need of 4 would end at 8 and fails, while a need of
    // 2 just fits.
    const int64_t size = fStream->GetSize();
    if (need < 0 || fReadPos + need > size)
        return false;
    try
    {
        fStream->SetPosition(fReadPos);
        read();
        // Advances only after read() has returned, so an Exception leaves fReadPos where it was.
        fReadPos = fStream->GetPosition();
        return true;
    }
    catch (const Exception&)
    {
        return false;
    }
}

bool TcmdDataMemento::ReadByte(uint8_t& value)
{
    return Guarded(1, [&] { value = fStream->ReadByte(); });
}

bool TcmdDataMemento::ReadBoolean(bool& value)
{
    return Guarded(1, [&] { value = fStream->ReadBoolean(); });
}

bool TcmdDataMemento::ReadInteger(int32_t& value)
{
    return Guarded(4, [&] { value = fStream->ReadInteger(); });
}

bool TcmdDataMemento::ReadCardinal(uint32_t& value)
{
    return Guarded(4, [&] { value = fStream->ReadCardinal(); });
}

bool TcmdDataMemento::ReadDouble(double& value)
{
    return Guarded(8, [&] { value = fStream->ReadDouble(); });
}

bool TcmdDataMemento::ReadExtended(long double& value)
{
    // The need is the 10 bytes of the stored form, not sizeof(long double), which differs between
    // platforms.
    return Guarded(10, [&] { value = fStream->ReadExtended(); });
}

bool TcmdDataMemento::ReadEightBytes(uint64_t& value)
{
    return Guarded(8, [&] { value = fStream->ReadEightBytes(); });
}

bool TcmdDataMemento::ReadInt64(int64_t& value)
{
    uint64_t raw = 0;
    if (!ReadEightBytes(raw))
        return false;
    // Undoes the cast in WriteInt64: -1 is stored with all 64 bits set and comes back as -1. After
    // a failed read the caller's value is untouched.
    value = static_cast<int64_t>(raw);
    return true;
}

bool TcmdDataMemento::ReadString(std::string& value)
{
    // the length first, so a damaged length cannot ask for more than is there
    int32_t length = 0;
    const int64_t start = fReadPos;
    if (!ReadInteger(length))
        return false;
    // The length is part of what the stream's ReadString consumes, so the position goes back in
    // front of it. A length of 5 at position 10 needs 4 + 5 = 9 bytes, a stream of at least 19; if
    // that fails, the position stays at 10.
    fReadPos = start;
    std::string text;
    if (!Guarded(4 + static_cast<int64_t>(length), [&] { text = fStream->ReadString(); }))
        return false;
    value = std::move(text);
    return true;
}

bool TcmdDataMemento::Eof()
{
    // True at once for an empty memento, and false again when data is appended after the last
    // read.
    return fReadPos >= fStream->GetSize();
}

void TcmdDataMemento::Rewind()
{
    fReadPos = 0;
}

size_t TcmdDataMemento::GetMemorySize()
{
    return static_cast<size_t>(fStream->GetSize()) + sizeof(*this) + sizeof(TspMemoryStream);
}

// --- TcmdObjectMemento

TcmdObjectMemento::TcmdObjectMemento(TwObject* object) : TcmdMemento(0)
{
    if (!object)
        return;
    std::unique_ptr<TwObject> copy = object->CreateSameClass();
    if (copy)
    {
        // The unique_ptr keeps ownership during AssignFrom, so a copy that throws halfway is still
        // freed. Only a finished copy passes to fCopy, which the destructor frees.
        copy->AssignFrom(object);
        fCopy = copy.release();
    }
}

TcmdObjectMemento::~TcmdObjectMemento()
{
    TManagedObject::SafeFree(fCopy);
}

size_t TcmdObjectMemento::GetMemorySize()
{
    return fCopy ? fCopy->GetMemorySize() : sizeof(*this);
}

void TcmdObjectMemento::RestoreTo(TwObject* target)
{
    // Without a copy, because the object was null or CreateSameClass gave none, restoring leaves
    // the target as it is.
    if (fCopy && target)
        target->AssignFrom(fCopy);
}

// --- TcmdCaretaker

TcmdCaretaker::TcmdCaretaker(TwObject* object) : fSubject(TwObject::GetReferenceOrNil(object)) {}

TcmdCaretaker::~TcmdCaretaker()
{
    // Destroys the mementoes while the reference to the subject is still held; left to the member
    // destructors, they would go after it.
    fMementoes.clear();
    ReleaseObjectReference(fSubject);
}

void TcmdCaretaker::Add(std::unique_ptr<TcmdMemento> memento)
{
    if (memento)
        fMementoes.push_back(std::move(memento));
}

bool TcmdCaretaker::HasKind(int32_t kind) const
{
    return std::any_of(fMementoes.begin(), fMementoes.end(),
                       [kind](const auto& m) { return m->GetKind() == kind; });
}

TwObject* TcmdCaretaker::GetObject() const
{
    return ReferencedObject(fSubject);
}

size_t TcmdCaretaker::GetMemorySize() const
{
    size_t size = sizeof(*this);
    for (const auto& m : fMementoes)
        size += m->GetMemorySize();
    return size;
}

// --- TcmdCaretakerList

TcmdCaretaker* TcmdCaretakerList::Find(const TwObject* object) const
{
    // A caretaker whose object has gone also answers null from GetObject, so a null argument would
    // otherwise match a dead entry.
    if (!object)
        return nullptr;
    for (const auto& c : fItems)
        if (c->GetObject() == object)
            return c.get();
    return nullptr;
}

TcmdCaretaker& TcmdCaretakerList::GetOrCreate(TwObject* object)
{
    if (TcmdCaretaker* found = Find(object))
        return *found;
    // The list owns caretakers through pointers, so the returned reference survives later growth
    // of the vector. It ends when Compact or Clear drops the caretaker.
    fItems.push_back(std::make_unique<TcmdCaretaker>(object));
    return *fItems.back();
}

bool TcmdCaretakerList::HasMemento(const TwObject* object, int32_t kind) const
{
    const TcmdCaretaker* c = Find(object);
    return c && c->HasKind(kind);
}

bool TcmdCaretakerList::AllValid() const
{
    // all_of answers true for an empty range, so the empty list needs its own answer.
    if (fItems.empty())
        return false;
    return std::all_of(fItems.begin(), fItems.end(), [](const auto& c) { return c->IsValid(); });
}

void TcmdCaretakerList::Compact()
{
    fItems.erase(std::remove_if(fItems.begin(), fItems.end(), [](const auto& c) { return !c->IsValid(); }),
                 fItems.end());
}

size_t TcmdCaretakerList::GetMemorySize() const
{
    size_t size = sizeof(*this);
    for (const auto& c : fItems)
        size += c->GetMemorySize();
    return size;
}

// --- originators

bool TcmdOriginator::Handles(const TwObject* object) const
{
    // Compares the class info by address, so a derived object does not match. An originator
    // without a class matches nothing here.
    return object && fObjectClass && &object->ClassType() == fObjectClass;
}

std::unique_ptr<TcmdMemento> TcmdFallbackOriginator::CreateMemento(TwObject* object, int32_t)
{
    return std::make_unique<TcmdObjectMemento>(object);
}

void TcmdFallbackOriginator::RestoreMemento(TwObject* object, TcmdMemento* memento)
{
    if (auto* m = dynamic_cast<TcmdObjectMemento*>(memento))
        m->RestoreTo(object);
}

// --- TcmdObtainer

TcmdObtainer::TcmdObtainer() : fFallback(std::make_unique<TcmdFallbackOriginator>()) {}

TcmdObtainer::~TcmdObtainer()
{
    // Passes while the slot is releasing its instance, or for an obtainer that was never the one
    // in the slot.
    SY_ASSERT_NOTHROW(ObtainerSlot().Releasing() || ObtainerSlot().Get() != this,
                      ClassName() + " is singleton!");
}

TcmdObtainer& TcmdObtainer::Instance()
{
    if (!ObtainerSlot())
        ObtainerSlot().Set(std::make_unique<TcmdObtainer>());
    return *ObtainerSlot().Get();
}

TcmdObtainer* TcmdObtainer::InstanceIfAny() noexcept
{
    return ObtainerSlot().Get();
}

void TcmdObtainer::ReleaseInstance()
{
    ObtainerSlot().Release();
}

void TcmdObtainer::AddOriginator(std::unique_ptr<TcmdOriginator> originator)
{
    if (originator)
        fOriginators.push_back(std::move(originator));
}

TcmdOriginator& TcmdObtainer::FindOriginator(const TwObject* object) const
{
    // The first match in registration order wins, so a later originator for the same class is not
    // reached. The fallback stands outside this list and is not part of Count().
    for (const auto& o : fOriginators)
        if (o->Handles(object))
            return *o;
    return *fFallback;
}

void TcmdObtainer::RecordMemento(TwObject* object, int32_t kind, TcmdCaretakerList& caretakers)
{
    if (!object)
        return;
    TcmdOriginator& originator = FindOriginator(object);
    if (caretakers.HasMemento(object, kind))
        return;
    // The caretaker is looked up only once a memento exists, so an originator that returns none
    // leaves no empty caretaker in the list.
    if (std::unique_ptr<TcmdMemento> memento = originator.CreateMemento(object, kind))
        caretakers.GetOrCreate(object).Add(std::move(memento));
}

} // namespace sy
