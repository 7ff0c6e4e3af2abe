#pragma once
// Production plants that a viewer file may carry next to its material
// database: four texts and two contacts each.
//
// Contacts belong to the project information, which lies beside this module
// and above none of it: its start code registers the contact class here
// (RegisterPlantContactClass). Until then plants are created without
// contacts and refuse any object offered as one.

#include "Material/matSystems.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

using TPlantContactFactory = std::function<std::unique_ptr<TObject>()>;

// The class a contact must inherit from, and how an empty one is made.
void RegisterPlantContactClass(const TClassInfo& contactClass, TPlantContactFactory factory);
void UnregisterPlantContactClass();
const TClassInfo* PlantContactClass();

class TPlant : public TManagedObject
{
    SY_CLASS(TPlant, TManagedObject)
public:
    TPlant();
    ~TPlant() override;

    // The plant (version 1.0), then its contacts.
    void WriteObjects(TspWriter& writer);
    // Index 0 or 1; none while no contact class is registered.
    TObject* GetContact(int index) const { return fContacts.at(static_cast<size_t>(index)).get(); }
    std::unique_ptr<TObject>& ContactSlot(int index) { return fContacts.at(static_cast<size_t>(index)); }
    TMaterialSystemList& Systems() const noexcept { return *fSystems; }

    std::string TextA;
    std::string TextB;
    std::string TextC;
    std::string TextD;

private:
    std::unique_ptr<TMaterialSystemList> fSystems;
    std::array<std::unique_ptr<TObject>, 2> fContacts;
};

class TPlantList : public TManagedObject
{
    SY_CLASS(TPlantList, TManagedObject)
public:
    TPlantList() = default;
    ~TPlantList() override;

    int Count() const noexcept { return static_cast<int>(fPlants.size()); }
    TPlant* GetPlant(int index) const;
    void Add(std::unique_ptr<TPlant> plant);
    // The list (version 1.0), then every plant.
    void WriteObjects(TspWriter& writer);
    std::vector<std::unique_ptr<TPlant>>& Plants() noexcept { return fPlants; }

private:
    std::vector<std::unique_ptr<TPlant>> fPlants;
};

} // namespace sy
