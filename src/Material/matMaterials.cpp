#include "Material/matMaterials.h"

#include "Material/matText.h"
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
    return TManagedRef::IsAlive() && GetObject()->InheritsFrom(TargetClass());
}

TMaterialBaseClass* TMaterialBaseProxy::GetTarget() const noexcept
{
    return TManagedRef::IsAlive() ? static_cast<TMaterialBaseClass*>(GetObject()) : nullptr;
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
    fValues.resize(static_cast<size_t>(count), 0.0);
}

// ---------------------------------------------------------------- material

TMaterialBaseProxy* TMaterial::CreateReference()
{
    return new TMaterialReference(this);
}

void TMaterial::UpdateEngineAttribs()
{
    EngineProps.Parse(GetEngineAttribs());
    EngineProps.ApplyDefaults();
    Attribs.SetText(matcatEngine, EngineProps.Format());
}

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
    if (fObject && fObject->Referent())
    {
        auto* object = static_cast<TMaterialBaseClass*>(fObject->GetObject());
        fObject.Reset(); // the proxy must not outlive our count
        TManagedObject::SafeFree(object);
    }
}

TMaterialBaseClass* TMaterialBaseEntry::GetObject() const
{
    return fObject ? fObject->GetTarget() : nullptr;
}

std::unique_ptr<TMaterialEntry> TMaterialBaseEntry::Clone() const
{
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

TMaterialBaseList::TMaterialBaseList(bool owning) : fOwning(owning), fBuckets(kBucketCount) {}

TMaterialBaseList::~TMaterialBaseList()
{
    Clear();
}

uint32_t TMaterialBaseList::Hash(std::string_view name) noexcept
{
    // FNV-1a over the upper-cased bytes, so that no upper-cased copy is made
    uint32_t h = 2166136261u;
    for (char c : name)
    {
        const auto u = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        h = (h ^ u) * 16777619u;
    }
    return h % kBucketCount;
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
    for (const TIndexItem& item : fBuckets[Hash(name)])
        if (MatSameText(item.Key, name))
            return item.Entry->IsValid() ? item.Entry->GetObject() : nullptr;
    return nullptr;
}

void TMaterialBaseList::IndexEntry(TMaterialEntry* entry)
{
    TMaterialBaseClass* o = entry->GetObject();
    if (!o)
        return;
    const std::string key = MatUpper(o->GetName());
    auto& bucket = fBuckets[Hash(key)];
    bucket.insert(bucket.begin(), TIndexItem{key, entry});
}

void TMaterialBaseList::Clear()
{
    for (auto& b : fBuckets)
        b.clear();
    // entries go one by one: an object freed here may look into this list
    while (!fEntries.empty())
    {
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
        if (fOwning)
            Append(std::make_unique<TMaterialBaseEntry>(e->GetObject()->Clone()));
        else
            Append(std::make_unique<TMaterialProxyEntry>(e->GetObject()));
    }
    Purge();
}

void TMaterialBaseList::Purge()
{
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
    for (auto& b : fBuckets)
        b.clear();
    for (const auto& e : fEntries)
        IndexEntry(e.get());
}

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
    auto& bucket = fBuckets[Hash(name)];
    for (auto it = bucket.begin(); it != bucket.end(); ++it)
        if (MatSameText(it->Key, name))
        {
            bucket.erase(it);
            break;
        }
    for (size_t i = fEntries.size(); i-- > 0;)
    {
        TMaterialBaseClass* o = fEntries[i]->GetObject();
        if (o && o->GetName() == name)
        {
            // drop every index item of the entry before it goes
            TMaterialEntry* dying = fEntries[i].get();
            std::erase_if(bucket, [dying](const TIndexItem& item) { return item.Entry == dying; });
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

TMaterialList::TMaterialList(bool owning) : fList(owning)
{
}

TMaterialList::~TMaterialList() = default;

TMaterial* TMaterialList::GetMaterial(int index) const
{
    return dynamic_cast<TMaterial*>(fList.GetObject(index));
}

TMaterial* TMaterialList::FindByID(std::string_view id) const
{
    return dynamic_cast<TMaterial*>(fList.Find(id));
}

void TMaterialList::WriteObjects(TspWriter& writer)
{
    writer.WriteObject(this);
    fList.WriteObjects(writer);
}

} // namespace sy
