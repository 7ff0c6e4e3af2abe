#pragma once
// Material references and material systems: a system names the materials
// that may be laid together (through references that may override the
// material's attribute texts and depiction) and carries the brick-laying
// engine's settings for it.

#include "Material/matMaterials.h"
#include "Options/optParameters.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class ToptBase;
class TMaterialSystem;
class TMaterialSystemList;
class TMaterialRef;

class TMaterialRefProxy : public TMaterialBaseProxy
{
    SY_CLASS(TMaterialRefProxy, TMaterialBaseProxy)
public:
    using TMaterialBaseProxy::TMaterialBaseProxy;
    TMaterialRef* GetRef() const noexcept;
    TMaterial* GetMaterial() const noexcept;

protected:
    const TClassInfo& TargetClass() const noexcept override;
};

class TMaterialSystemProxy : public TMaterialBaseProxy
{
    SY_CLASS(TMaterialSystemProxy, TMaterialBaseProxy)
public:
    using TMaterialBaseProxy::TMaterialBaseProxy;
    TMaterialSystem* GetSystem() const noexcept;

protected:
    const TClassInfo& TargetClass() const noexcept override;
};

class TMaterialRef : public TMaterialBaseClass
{
    SY_CLASS(TMaterialRef, TMaterialBaseClass)
public:
    TMaterialRef() = default;

    std::string GetName() const override { return MaterialIDText; }
    void SetName(const std::string& name) override { MaterialIDText = name; }
    TMaterialBaseProxy* CreateReference() override;
    std::unique_ptr<TMaterialBaseClass> Clone() const override;

    TMaterial* GetMaterial() const noexcept;
    std::string GetMaterialID() const;
    void SetMaterial(TMaterial* material);
    void Resolve(TMaterialSystem* system, const TMaterialList* materials);
    std::string GetEngineAttribs() const { return Attribs.GetText(matcatEngine); }
    // Own engine properties, else (for an own category-2 text that differs
    // from the material's) new own ones, else the material's; none without.
    const TmatEngineProps* GetEngineProps();
    bool HasAttribute(int32_t category, int32_t id) const;
    std::string GetFeatureName() const;
    bool HasOwnEngineProps() const noexcept { return fEngineProps != nullptr; }

    TMaterialSystem* System = nullptr;
    std::string MaterialIDText;
    std::string FeatureOverride;
    TmatDepiction Depiction;
    // A code 0 to 7; kept whole, so that a damaged value is never taken for
    // a valid code.
    int32_t Availability = 0;
    TMaterialAttribSet Attribs;
    std::string ExtraText;

private:
    TProxyHolder<TMaterialReference> fMaterial;
    std::unique_ptr<TmatEngineProps> fEngineProps;
};

class TMaterialRefList : public TManagedObject
{
    SY_CLASS(TMaterialRefList, TManagedObject)
public:
    TMaterialRefList();
    ~TMaterialRefList() override;
    TMaterialRefList(const TMaterialRefList&) = delete;
    TMaterialRefList& operator=(const TMaterialRefList&) = delete;

    int Count() const noexcept { return fList.Count(); }
    TMaterialRef* GetRef(int index) const;
    TMaterialRef* FindByID(std::string_view id) const;
    void Assign(const TMaterialRefList& other) { fList.Assign(other.fList); }
    void Resolve(TMaterialSystem* system, const TMaterialList* materials);
    void WriteObjects(TspWriter& writer);
    TMaterialBaseList& List() noexcept { return fList; }
    const TMaterialBaseList& List() const noexcept { return fList; }

    TMaterialSystem* System = nullptr;

private:
    TMaterialBaseList fList;
};

class TMaterialSystem : public TMaterialBaseClass
{
    SY_CLASS(TMaterialSystem, TMaterialBaseClass)
public:
    TMaterialSystem();
    ~TMaterialSystem() override;

    std::string GetName() const override { return Name; }
    void SetName(const std::string& name) override { Name = name; }
    TMaterialBaseProxy* CreateReference() override;
    std::unique_ptr<TMaterialBaseClass> Clone() const override;
    void WriteObjects(TspWriter& writer) override;

    int Count() const noexcept { return fRefs->Count(); }
    TMaterialRef* GetRef(int index) const { return fRefs->GetRef(index); }
    TMaterialRef* FindReference(std::string_view id) const { return fRefs->FindByID(id); }
    bool HasMaterial(std::string_view id) const { return FindReference(id) != nullptr; }
    // The longest (then highest) material among the references, in up to
    // three passes; empty when none qualifies.
    void PickMainMaterial(const std::vector<std::string>& names, std::string& name) const;

    TMaterialRefList& Refs() const noexcept { return *fRefs; }
    // The owned parts, for readers that adopt replacements; the slots never
    // stay empty.
    std::unique_ptr<TMaterialRefList>& RefsSlot() noexcept { return fRefs; }
    ToptBase& EngineOptions() const noexcept { return *fEngineOptions; }
    std::unique_ptr<ToptBase>& EngineOptionsSlot() noexcept { return fEngineOptions; }
    ToptParameterSetList& ParameterSets() noexcept { return fParameterSets; }
    const ToptParameterSetList& ParameterSets() const noexcept { return fParameterSets; }

    bool Flag = true;
    std::string Name;
    std::string Description;
    std::string Engine;
    std::string EngineVariant;
    std::string Info;
    std::string ExtraText;
    double Quality = 0;
    TMaterialSystemList* OwnerList = nullptr;

private:
    std::unique_ptr<TMaterialRefList> fRefs;
    std::unique_ptr<ToptBase> fEngineOptions;
    ToptParameterSetList fParameterSets;
};

class TMaterialSystemList : public TManagedObject
{
    SY_CLASS(TMaterialSystemList, TManagedObject)
public:
    explicit TMaterialSystemList(bool owning = true);
    ~TMaterialSystemList() override;
    TMaterialSystemList(const TMaterialSystemList&) = delete;
    TMaterialSystemList& operator=(const TMaterialSystemList&) = delete;

    int Count() const noexcept { return fList.Count(); }
    TMaterialSystem* GetSystem(int index) const;
    TMaterialSystem* FindByName(std::string_view name) const;
    bool Contains(std::string_view name) const { return FindByName(name) != nullptr; }
    void ResolveAll(const TMaterialList* materials);
    void WriteObjects(TspWriter& writer);
    // An owning list makes itself the owner list of every system.
    void TakeSystems();
    TMaterialBaseList& List() noexcept { return fList; }
    const TMaterialBaseList& List() const noexcept { return fList; }

private:
    TMaterialBaseList fList;
};

class TMaterialSystemUpdater
{
public:
    virtual ~TMaterialSystemUpdater() = default;
    virtual void Update(TMaterialSystem& system) = 0;
};

// Updaters run on every loaded system before its references are resolved;
// the program registers none.
class TMaterialSystemUpdaters
{
public:
    static TMaterialSystemUpdaters& Instance();
    static void ReleaseInstance();
    ~TMaterialSystemUpdaters();
    TMaterialSystemUpdaters(const TMaterialSystemUpdaters&) = delete;
    TMaterialSystemUpdaters& operator=(const TMaterialSystemUpdaters&) = delete;

    void Add(std::unique_ptr<TMaterialSystemUpdater> updater) { fUpdaters.push_back(std::move(updater)); }
    int Count() const noexcept { return static_cast<int>(fUpdaters.size()); }
    void UpdateAll(TMaterialSystem& system);

private:
    TMaterialSystemUpdaters() = default;
    std::vector<std::unique_ptr<TMaterialSystemUpdater>> fUpdaters;
};

} // namespace sy
