#pragma once
// The material database of a viewer file: all materials and material
// systems, found by name, and the process-wide holder of a current database.

#include "Material/matFilters.h"

#include <memory>
#include <string>

namespace sy
{

class TMaterialDatabase;

class TMaterialDBProxy : public TMaterialBaseProxy
{
    SY_CLASS(TMaterialDBProxy, TMaterialBaseProxy)
public:
    using TMaterialBaseProxy::TMaterialBaseProxy;
    TMaterialDatabase* GetDatabase() const noexcept;

protected:
    const TClassInfo& TargetClass() const noexcept override;
};

class TMaterialDatabase : public TMaterialBaseClass
{
    SY_CLASS(TMaterialDatabase, TMaterialBaseClass)
public:
    TMaterialDatabase();
    ~TMaterialDatabase() override;

    TMaterialBaseProxy* CreateReference() override;
    void WriteObjects(TspWriter& writer) override;

    TMaterialSystem* FindSystem(std::string_view name) const { return fSystems->FindByName(name); }
    TMaterial* FindMaterial(std::string_view id) const { return fMaterials->FindByID(id); }
    // One alias step; the given identifier when nothing is found.
    std::string ResolveAlias(const std::string& id) const;
    // The references of the system (with their materials) that the filter
    // accepts; the filter is consumed.
    std::unique_ptr<TMaterialAssociationList>
    GetSystemMaterials(std::string_view systemName, std::unique_ptr<TMaterialFilter> filter) const;
    // Completes every material's engine text, then resolves the systems.
    void Normalize();

    TMaterialList& Materials() const noexcept { return *fMaterials; }
    TMaterialSystemList& Systems() const noexcept { return *fSystems; }
    // The owned lists, for readers that adopt replacements.
    std::unique_ptr<TMaterialList>& MaterialsSlot() noexcept { return fMaterials; }
    std::unique_ptr<TMaterialSystemList>& SystemsSlot() noexcept { return fSystems; }

private:
    std::unique_ptr<TMaterialList> fMaterials;
    std::unique_ptr<TMaterialSystemList> fSystems;
};

// Holder of the current database; nothing in this program assigns one.
class TMaterialDB
{
public:
    static TMaterialDB& Instance();
    static void ReleaseInstance();
    ~TMaterialDB();
    TMaterialDB(const TMaterialDB&) = delete;
    TMaterialDB& operator=(const TMaterialDB&) = delete;

    static TMaterialDatabase* GetCurrentDatabase();
    void SetCurrentDatabase(std::unique_ptr<TMaterialDatabase> database);

private:
    TMaterialDB() = default;
    // owned; the reference tells when someone else freed it
    TProxyHolder<TMaterialDBProxy> fDatabase;
    void FreeDatabase();
};

} // namespace sy
