/*
 * Keeps material database objects in lists that either own them or merely refer to them. Each
 * entry reaches its object through the object's proxy, which is detached when the object dies, so
 * a dead entry yields null. Two structures are kept in step: the vector of entries, which gives
 * the order, and a name index that refers to the entries by plain pointer. Append fills only the
 * vector, so IndexEntry or Purge must follow before a new entry can be found by name.
 * TMaterialList puts a typed face on such a list.
 */
#include "Material/matMaterials.h"

#include "Material/matText.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr const char* kIndexError = "Index überschreitet das Maximum der Liste";
}

// ---------------------------------------------------------------- base class

TManagedRef* TMaterialBaseClass::CreateManagedRef()
{
    return CreateReference();
}

void TMaterialBaseClass::WriteObjects(TspWriter& writer)
{
    writer.WriteObject(this);
}

TMaterialBaseProxy* TMaterialBaseClass::GetProxy()
{
    return static_cast<TMaterialBaseProxy*>(TutlObject::GetProxy());
}

bool TMaterialBaseProxy::IsAlive() const
{
    // A material-database object detaches its reference when it dies and
    // never leaves the registry before that, so the reference alone tells;
    // systems resolve thousands of these, a registry look-up each would
    // dominate.
    const TManagedObject* o = GetObject();
    return o != nullptr && (&o->ClassType() == &TargetClass() || o->InheritsFrom(TargetClass()));
}

TMaterialBaseClass* TMaterialBaseProxy::GetTarget() const noexcept
{
    return static_cast<TMaterialBaseClass*>(GetObject());
}

TMaterial* TMaterialReference::GetMaterial() const noexcept
{
    return IsAlive() ? static_cast<TMaterial*>(GetObject()) : nullptr;
}

const TClassInfo& TMaterialReference::TargetClass() const noexcept
{
    return TMaterial::StaticClass();
}

// ---------------------------------------------------------------- conduits

void TConduits::Check(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw EListError(kIndexError);
}

double TConduits::GetValue(int32_t index) const
{
    Check(index);
    return fValues[static_cast<size_t>(index)];
}

void TConduits::SetValue(int32_t index, double value)
{
    Check(index);
    fValues[static_cast<size_t>(index)] = value;
}

void TConduits::SetCount(int32_t count)
{
    if (count < 0 || count > kMaxCount)
        throw EListError(kIndexError);
    // Growing keeps the present values and fills up with 0.0; shrinking drops the tail.
    fValues.resize(static_cast<size_t>(count), 0.0);
}

// ---------------------------------------------------------------- material

TMaterialBaseProxy* TMaterial::CreateReference()
{
    return new TMaterialReference(this);
}

void TMaterial::UpdateEngineAttribs()
{
    // The stored text is regenerated from the completed properties, so the order matters: setting
    // it before ApplyDefaults would leave it without what the defaults change.
    EngineProps.Parse(GetEngineAttribs());
    EngineProps.ApplyDefaults();
    Attribs.SetText(matcatEngine, EngineProps.Format());
}

// Compares this material with the best so far, which the caller keeps; an empty name marks the
// start and lets the first one win whatever its size. Lengths within 1e-4 count as equal and the
// height decides. Against 2800 x 2070, a sheet of 2799.99995 x 2100 is not longer, but differs by
// only 0.00005 and is higher, so it wins.
void TMaterial::KeepLargest(std::string& name, double& bestLength, double& bestHeight) const
{
    const double l = GetLength();
    const double h = GetHeight();
    if (name.empty() || l > bestLength || (std::fabs(l - bestLength) < 1e-4 && h > bestHeight))
    {
        name = MaterialID;
        bestLength = l;
        bestHeight = h;
    }
}

// ---------------------------------------------------------------- entries

TMaterialBaseEntry::TMaterialBaseEntry(std::unique_ptr<TMaterialBaseClass> object)
    : fObject(object ? object.release()->GetProxy() : nullptr)
{
}

TMaterialBaseEntry::~TMaterialBaseEntry()
{
    // Once the object has died elsewhere, Referent is null and nothing is left to free.
    if (fObject && fObject->Referent())
    {
        auto* object = static_cast<TMaterialBaseClass*>(fObject->GetObject());
        fObject.Reset(); // the proxy must not outlive our count
        TManagedObject::SafeFree(object);
    }
}

TMaterialBaseClass* TMaterialBaseEntry::GetObject() const
{
    // the proxy is detached when the object dies, so an owned object needs
    // no registry look-up to tell whether it lives
    return fObject && fObject->Referent() ? static_cast<TMaterialBaseClass*>(fObject->GetObject()) : nullptr;
}

std::unique_ptr<TMaterialEntry> TMaterialBaseEntry::Clone() const
{
    // An entry whose object has died clones to an empty entry, not to a null pointer.
    TMaterialBaseClass* o = GetObject();
    return std::make_unique<TMaterialBaseEntry>(o ? o->Clone() : nullptr);
}

TMaterialProxyEntry::TMaterialProxyEntry(TMaterialBaseClass* object)
    : fProxy(object ? object->GetProxy() : nullptr)
{
}

std::unique_ptr<TMaterialEntry> TMaterialProxyEntry::Clone() const
{
    return std::make_unique<TMaterialProxyEntry>(GetObject());
}

// ---------------------------------------------------------------- list machinery

TMaterialBaseList::TMaterialBaseList(bool owning) : fOwning(owning) {}

TMaterialBaseList::~TMaterialBaseList()
{
    Clear();
}

TMaterialEntry* TMaterialBaseList::GetEntry(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(kIndexError);
    return fEntries[static_cast<size_t>(index)].get();
}

TMaterialBaseClass* TMaterialBaseList::GetObject(int index) const
{
    return GetEntry(index)->GetObject();
}

TMaterialBaseClass* TMaterialBaseList::Find(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    const TMaterialNameIndex::TItem* item = fIndex.Find(name);
    // a dead object has been detached from its reference: none
    TutlObject* o = item && item->Link ? item->Link->Referent() : nullptr;
    return static_cast<TMaterialBaseClass*>(static_cast<TManagedObject*>(o));
}

// An entry without a live object gets no index item. The key is the upper-case name as it stands
// at this moment.
void TMaterialBaseList::IndexEntry(TMaterialEntry* entry)
{
    if (TMaterialBaseClass* o = entry->GetObject())
        fIndex.Insert(MatUpper(o->GetName()), entry->GetLink(), entry);
}

void TMaterialBaseList::Clear()
{
    // The index goes first, as it refers to the entries destroyed below.
    fIndex.Clear();
    // entries go one by one: an object freed here may look into this list
    while (!fEntries.empty())
    {
        // The entry dies at the end of the loop body, after pop_back, so a look-up made during its
        // destruction no longer meets it.
        std::unique_ptr<TMaterialEntry> e = std::move(fEntries.back());
        fEntries.pop_back();
    }
}

void TMaterialBaseList::Append(std::unique_ptr<TMaterialEntry> entry)
{
    fEntries.push_back(std::move(entry));
}

void TMaterialBaseList::Assign(const TMaterialBaseList& other)
{
    if (&other == this)
        return;
    Clear();
    for (const auto& e : other.fEntries)
    {
        if (!e->IsValid())
            continue;
        // Cloning or referring depends on this list's own mode, not on the other's.
        if (fOwning)
            Append(std::make_unique<TMaterialBaseEntry>(e->GetObject()->Clone()));
        else
            Append(std::make_unique<TMaterialProxyEntry>(e->GetObject()));
    }
    // Append does not index; the Reindex inside Purge makes the new entries findable.
    Purge();
}

void TMaterialBaseList::Purge()
{
    // Running backwards keeps the indices still to come valid: when entry 1 of 3 is erased, the
    // old entry 2 moves to 1, but it has been checked already and the loop goes on with 0.
    for (size_t i = fEntries.size(); i-- > 0;)
        if (!fEntries[i]->IsValid())
        {
            std::unique_ptr<TMaterialEntry> e = std::move(fEntries[i]);
            fEntries.erase(fEntries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    Reindex();
}

void TMaterialBaseList::Reindex()
{
    fIndex.Clear();
    for (const auto& e : fEntries)
        IndexEntry(e.get());
}

// An index out of range is ignored, where GetEntry throws. Removal goes by name, so entries
// sharing that name go as well: with A, B, B, removing index 1 leaves only A. An entry whose
// object is dead stays until Purge.
void TMaterialBaseList::RemoveAt(int index)
{
    if (index < 0 || index >= Count())
        return;
    TMaterialBaseClass* o = fEntries[static_cast<size_t>(index)]->GetObject();
    if (o)
        RemoveByName(o->GetName());
}

void TMaterialBaseList::RemoveByName(const std::string& name)
{
    fIndex.RemoveNewest(name);
    for (size_t i = fEntries.size(); i-- > 0;)
    {
        TMaterialBaseClass* o = fEntries[i]->GetObject();
        if (o && o->GetName() == name)
        {
            // the entry's own index items go before it does
            fIndex.RemoveEntry(name, fEntries[i].get());
            std::unique_ptr<TMaterialEntry> e = std::move(fEntries[i]);
            fEntries.erase(fEntries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void TMaterialBaseList::Add(std::unique_ptr<TMaterialBaseClass> object)
{
    if (!object)
        return;
    std::unique_ptr<TMaterialEntry> entry;
    if (fOwning)
        entry = std::make_unique<TMaterialBaseEntry>(std::move(object));
    else
    {
        entry = std::make_unique<TMaterialProxyEntry>(object.get());
        object.reset();
    }
    // Append takes the unique_ptr away, so the plain pointer is fetched first. It stays valid when
    // the vector grows, since the entries themselves do not move.
    TMaterialEntry* e = entry.get();
    Append(std::move(entry));
    IndexEntry(e);
}

void TMaterialBaseList::AddReference(TMaterialBaseClass* object)
{
    SY_ASSERT(!fOwning, "TMaterialBaseList: an owning list takes objects, not references");
    if (!object)
        return;
    auto entry = std::make_unique<TMaterialProxyEntry>(object);
    TMaterialEntry* e = entry.get();
    Append(std::move(entry));
    IndexEntry(e);
}

// Returns false if an object had the wrong class or could not be claimed, yet reads on to the end
// and keeps the good ones. A null reference is skipped without counting as a failure. An owning
// list takes an object only after ClaimPart has granted it, since two owners would both free it.
bool TMaterialBaseList::ReadReferences(TspRefBlock& block, const TClassInfo& entryClass, const TObject* owner)
{
    Clear();
    bool all = true;
    for (block.First(); !block.Eof(); block.Next())
    {
        TObject* o = block.ReadObject();
        if (!o)
            continue;
        auto* object = o->InheritsFrom(entryClass) ? dynamic_cast<TMaterialBaseClass*>(o) : nullptr;
        if (!object)
            all = false;
        else if (!fOwning)
            AddReference(object);
        else if (ClaimPart(object, owner))
            Add(std::unique_ptr<TMaterialBaseClass>(object));
        else
            all = false;
    }
    Purge();
    return all;
}

// Only an owning list can answer true. The given pointer is compared, not dereferenced.
bool TMaterialBaseList::Holds(const TMaterialBaseClass* object) const noexcept
{
    if (!fOwning || !object)
        return false;
    for (const auto& e : fEntries)
        if (e->GetObject() == object)
            return true;
    return false;
}

void TMaterialBaseList::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    for (const auto& e : fEntries)
        WriteObjectReference(writer, tag, kind, e->GetObject());
}

void TMaterialBaseList::WriteObjects(TspWriter& writer) const
{
    for (const auto& e : fEntries)
        if (TMaterialBaseClass* o = e->GetObject())
            o->WriteObjects(writer);
}

// ---------------------------------------------------------------- material list

TMaterialList::TMaterialList(bool owning) : fList(owning) {}

TMaterialList::~TMaterialList() = default;

TMaterial* TMaterialList::GetMaterial(int index) const
{
    return MaterialObjectAs<TMaterial>(fList.GetObject(index));
}

TMaterial* TMaterialList::FindByID(std::string_view id) const
{
    return MaterialObjectAs<TMaterial>(fList.Find(id));
}

void TMaterialList::WriteObjects(TspWriter& writer)
{
    // The list's own record is handed to the writer before its materials.
    writer.WriteObject(this);
    fList.WriteObjects(writer);
}

} // namespace sy
