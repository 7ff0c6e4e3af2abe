/*
 * Creates, owns and writes plants whose contacts come from a factory registered at run time, so
 * nothing here names the contact class. The registration sits in one shared static that the plant
 * constructor reads, so it has to be made before any plant that should carry contacts. Writing
 * runs from the list to each plant and on to its contacts.
 */
#include "Material/matPlants.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
struct TContactSeam
{
    const TClassInfo* Class = nullptr;
    TPlantContactFactory Create;
};

TContactSeam& Seam()
{
    static TContactSeam seam;
    return seam;
}
} // namespace

void RegisterPlantContactClass(const TClassInfo& contactClass, TPlantContactFactory factory)
{
    Seam().Class = &contactClass;
    Seam().Create = std::move(factory);
}

void UnregisterPlantContactClass()
{
    Seam() = TContactSeam{};
}

const TClassInfo* PlantContactClass()
{
    return Seam().Class;
}

TPlant::TPlant() : fSystems(std::make_unique<TMaterialSystemList>(false))
{
    // A plant built before the registration keeps two empty slots; registering later does not fill
    // them.
    if (Seam().Create)
        for (auto& c : fContacts)
            c = Seam().Create();
}

TPlant::~TPlant()
{
    for (auto& c : fContacts)
        FreePart(std::move(c));
}

void TPlant::WriteObjects(TspWriter& writer)
{
    writer.WriteObjectVersion(this, 1, 0);
    for (auto& c : fContacts)
        if (c)
            writer.WriteObject(c.get());
}

TPlantList::~TPlantList()
{
    while (!fPlants.empty())
    {
        // Taken out of the vector first, so the list no longer holds a plant while its destructor
        // runs.
        std::unique_ptr<TPlant> p = std::move(fPlants.back());
        fPlants.pop_back();
    }
}

TPlant* TPlantList::GetPlant(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Index überschreitet das Maximum der Liste");
    return fPlants[static_cast<size_t>(index)].get();
}

void TPlantList::Add(std::unique_ptr<TPlant> plant)
{
    // Null is dropped here because WriteObjects dereferences each element untested; code that
    // fills Plants() directly must keep to that.
    if (plant)
        fPlants.push_back(std::move(plant));
}

void TPlantList::WriteObjects(TspWriter& writer)
{
    writer.WriteObjectVersion(this, 1, 0);
    for (const auto& p : fPlants)
        p->WriteObjects(writer);
}

} // namespace sy
