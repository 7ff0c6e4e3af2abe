#pragma once
// Materials as the material database describes them, the common base of all
// material-database objects with their typed weak references, and the list
// machinery shared by material, material reference and material system lists
// (entries in order plus a case-insensitive name index).

#include "Material/matAttribs.h"
#include "Material/matExtents.h"
#include "Material/matNameIndex.h"
#include "Persistence/spManagedObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

// A profile is milled millimetres to centimetres into a brick's end, never a
// metre. A material's stored depth, or a brick's joints' that copy it, beyond
// this or no number widens the brick's raw box by as much and overflows the
// depth in tenths of a millimetre that the properties show: it reads as no
// profiling.
constexpr double kMaxProfileDepth = 1.0;

class TspWriter;
class TspBlockWriter;
class TspRefBlock;
class TMaterialBaseProxy;

class TMaterialBaseClass : public TManagedObject
{
    SY_CLASS(TMaterialBaseClass, TManagedObject)
public:
    TMaterialBaseClass() = default;

    TManagedRef* CreateManagedRef() override;
    virtual std::string GetName() const { return {}; }
    virtual void SetName(const std::string&) {}
    // A weak reference of the class's own proxy class (count 0).
    virtual TMaterialBaseProxy* CreateReference() = 0;
    // Writes the object (and what it owns) through the writer.
    virtual void WriteObjects(TspWriter& writer);
    // A copy, or none for classes that are not copied.
    virtual std::unique_ptr<TMaterialBaseClass> Clone() const { return nullptr; }

    // The weak reference with its count raised; the caller releases it.
    TMaterialBaseProxy* GetProxy();
};

class TMaterialBaseProxy : public TManagedRef
{
    SY_CLASS(TMaterialBaseProxy, TManagedRef)
public:
    explicit TMaterialBaseProxy(TMaterialBaseClass* object) : TManagedRef(object) {}
    // The target while alive and of the proxy's target class.
    bool IsAlive() const override;
    TMaterialBaseClass* GetTarget() const noexcept;

protected:
    virtual const TClassInfo& TargetClass() const noexcept { return TMaterialBaseClass::StaticClass(); }
};

// Counted weak reference to a proxy, released on destruction.
template <class P> class TProxyHolder
{
public:
    TProxyHolder() = default;
    explicit TProxyHolder(P* counted) noexcept : fProxy(counted) {}
    ~TProxyHolder() { Reset(); }
    TProxyHolder(const TProxyHolder&) = delete;
    TProxyHolder& operator=(const TProxyHolder&) = delete;
    TProxyHolder(TProxyHolder&& o) noexcept : fProxy(o.fProxy) { o.fProxy = nullptr; }
    TProxyHolder& operator=(TProxyHolder&& o) noexcept
    {
        if (this != &o)
        {
            Reset();
            fProxy = o.fProxy;
            o.fProxy = nullptr;
        }
        return *this;
    }
    // Takes over a reference that carries its count.
    void Reset(P* counted = nullptr) noexcept
    {
        if (fProxy)
            fProxy->Release();
        fProxy = counted;
    }
    P* Get() const noexcept { return fProxy; }
    P* operator->() const noexcept { return fProxy; }
    explicit operator bool() const noexcept { return fProxy != nullptr; }

private:
    P* fProxy = nullptr;
};

class TMaterial;

class TMaterialReference : public TMaterialBaseProxy
{
    SY_CLASS(TMaterialReference, TMaterialBaseProxy)
public:
    using TMaterialBaseProxy::TMaterialBaseProxy;
    TMaterial* GetMaterial() const noexcept;

protected:
    const TClassInfo& TargetClass() const noexcept override;
};

// Conduit values of a material.
class TConduits
{
public:
    // The most conduits a material may carry; a stored count beyond it is damage.
    static constexpr int32_t kMaxCount = 4096;

    int32_t Count() const noexcept { return static_cast<int32_t>(fValues.size()); }
    double GetValue(int32_t index) const;
    void SetValue(int32_t index, double value);
    // New values are 0; a count outside 0 .. kMaxCount raises EListError.
    void SetCount(int32_t count);

private:
    void Check(int32_t index) const;
    std::vector<double> fValues;
};

class TMaterial : public TMaterialBaseClass
{
    SY_CLASS(TMaterial, TMaterialBaseClass)
public:
    TMaterial() = default;

    std::string GetName() const override { return MaterialID; }
    void SetName(const std::string& name) override { MaterialID = name; }
    TMaterialBaseProxy* CreateReference() override;

    double GetLength() const noexcept { return Extents.GetLength(); }
    double GetThickness() const noexcept { return Extents.GetThickness(); }
    double GetHeight() const noexcept { return Extents.GetHeight(); }
    double GetGridLength() const noexcept { return GetLength() + VertGap; }
    double GetGridHeight() const noexcept { return GetHeight() + HorzGap; }
    double GetLayerHeight(bool withJoint) const noexcept { return withJoint ? GetGridHeight() : GetHeight(); }
    double GetFaceArea() const noexcept { return GetLength() * GetHeight(); }
    double GetVolume() const noexcept { return GetLength() * GetThickness() * GetHeight(); }

    std::string GetMaterialAttribs() const { return Attribs.GetText(matcatMaterial); }
    std::string GetReportAttribs() const { return Attribs.GetText(matcatReport); }
    std::string GetEngineAttribs() const { return Attribs.GetText(matcatEngine); }
    std::string GetDialogAttribs() const { return Attribs.GetText(matcatDialog); }
    // Completes the engine properties with their defaults and stores their
    // text as the "EngineAttribs" category.
    void UpdateEngineAttribs();
    // Keeps the longest material (on equal length within 1e-4 the higher).
    void KeepLargest(std::string& name, double& bestLength, double& bestHeight) const;

    std::string MaterialID;
    std::string MGroup;
    std::string Descript;
    std::string Label;
    std::string Alias;
    int32_t FormatKey = 0;
    int32_t Color = 0;
    std::string ItemNo;
    int32_t QtyPerUnit = 0;
    TMaterialExtents Extents;
    double HorzGap = 0;
    double VertGap = 0;
    int32_t ProfileKind = 1;
    double ProfileDepth = 0;
    double CompStrength = 0;
    double RawDensity = 0;
    double Weight = 0;
    double ReservedValue = 0;
    std::string ReservedText;
    TConduits Conduits;
    TMaterialAttribSet Attribs;
    TmatDepiction Depiction;
    std::string Feature;
    std::string PalletType;
    TmatEngineProps EngineProps;
};

// ---------------------------------------------------------------- list machinery

class TMaterialEntry
{
public:
    virtual ~TMaterialEntry() = default;
    virtual bool IsValid() const = 0;
    virtual std::unique_ptr<TMaterialEntry> Clone() const = 0;
    virtual TMaterialBaseClass* GetObject() const = 0;
    // The weak reference the entry holds (not counted for the caller).
    virtual TMaterialBaseProxy* GetLink() const = 0;
};

// Holds (owns) the object.
class TMaterialBaseEntry : public TMaterialEntry
{
public:
    explicit TMaterialBaseEntry(std::unique_ptr<TMaterialBaseClass> object);
    ~TMaterialBaseEntry() override;
    TMaterialBaseEntry(const TMaterialBaseEntry&) = delete;
    TMaterialBaseEntry& operator=(const TMaterialBaseEntry&) = delete;

    bool IsValid() const override { return GetObject() != nullptr; }
    std::unique_ptr<TMaterialEntry> Clone() const override;
    TMaterialBaseClass* GetObject() const override;
    TMaterialBaseProxy* GetLink() const override { return fObject.Get(); }

private:
    // the reference tells whether someone else freed the object meanwhile
    // (a failed read frees what it created, oldest first)
    TProxyHolder<TMaterialBaseProxy> fObject;
};

// Holds a counted weak reference.
class TMaterialProxyEntry : public TMaterialEntry
{
public:
    explicit TMaterialProxyEntry(TMaterialBaseClass* object);
    bool IsValid() const override { return fProxy && fProxy->IsAlive(); }
    std::unique_ptr<TMaterialEntry> Clone() const override;
    TMaterialBaseClass* GetObject() const override { return IsValid() ? fProxy->GetTarget() : nullptr; }
    TMaterialBaseProxy* GetLink() const override { return fProxy.Get(); }

private:
    TProxyHolder<TMaterialBaseProxy> fProxy;
};

class TMaterialBaseList
{
public:
    explicit TMaterialBaseList(bool owning);
    ~TMaterialBaseList();
    TMaterialBaseList(const TMaterialBaseList&) = delete;
    TMaterialBaseList& operator=(const TMaterialBaseList&) = delete;

    bool Owning() const noexcept { return fOwning; }
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }
    TMaterialEntry* GetEntry(int index) const;
    TMaterialBaseClass* GetObject(int index) const;
    // Case-insensitive, through the name index; nil when absent or invalid.
    TMaterialBaseClass* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    void Clear();
    void Assign(const TMaterialBaseList& other);
    void Purge();
    void Reindex();
    void RemoveAt(int index);
    void RemoveByName(const std::string& name);
    // An owning list takes the object; a non-owning one refers to it.
    void Add(std::unique_ptr<TMaterialBaseClass> object);
    void AddReference(TMaterialBaseClass* object);
    // Replaces the entries by the objects of the reference block that are
    // of entryClass, in order. An owning list adopts each for owner; an
    // object of another class, or one another owner holds, is left out and
    // makes the answer false.
    bool ReadReferences(TspRefBlock& block, const TClassInfo& entryClass, const TObject* owner);
    // Whether an owning list holds the object.
    bool Holds(const TMaterialBaseClass* object) const noexcept;
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;
    void WriteObjects(TspWriter& writer) const;

private:
    void IndexEntry(TMaterialEntry* entry);
    void Append(std::unique_ptr<TMaterialEntry> entry);

    bool fOwning;
    std::vector<std::unique_ptr<TMaterialEntry>> fEntries;
    // newest entry of a name first (it shadows older duplicates)
    TMaterialNameIndex fIndex;
};

// The object as a T when it is one (the exact class is asked first, which
// is the common case and cheaper than a cast through the class tree).
template <class T> T* MaterialObjectAs(TMaterialBaseClass* object) noexcept
{
    if (object && (&object->ClassType() == &T::StaticClass() || object->InheritsFrom(T::StaticClass())))
        return static_cast<T*>(object);
    return nullptr;
}

class TMaterialList : public TManagedObject
{
    SY_CLASS(TMaterialList, TManagedObject)
public:
    explicit TMaterialList(bool owning = true);
    ~TMaterialList() override;
    TMaterialList(const TMaterialList&) = delete;
    TMaterialList& operator=(const TMaterialList&) = delete;

    int Count() const noexcept { return fList.Count(); }
    TMaterial* GetMaterial(int index) const;
    TMaterial* FindByID(std::string_view id) const;
    void WriteObjects(TspWriter& writer);
    TMaterialBaseList& List() noexcept { return fList; }
    const TMaterialBaseList& List() const noexcept { return fList; }

private:
    TMaterialBaseList fList;
};

} // namespace sy
