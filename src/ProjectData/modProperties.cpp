/*
 * Keeps the persistent property classes in step with the project object registry: each constructor
 * enters the new object and each destructor takes it out again. The list of additional objects
 * also owns what it holds, remembers the class of each, and hands the objects to the writer in
 * order.
 */
#include "ProjectData/modProperties.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modObjects.h"
#include "Utils/utlAssert.h"

namespace sy
{

TmodProperty::TmodProperty(std::string name, std::unique_ptr<TBoxed> value)
    : TutlProperty(std::move(name), std::move(value))
{
    RegisterProjectObject(this);
}

TmodProperty::~TmodProperty()
{
    UnregisterProjectObject(this);
}

TmodPropertySet::TmodPropertySet()
{
    RegisterProjectObject(this);
}

TmodPropertySet::~TmodPropertySet()
{
    UnregisterProjectObject(this);
}

std::unique_ptr<TutlProperty> TmodPropertySet::CreateProperty(const std::string& name,
                                                              std::unique_ptr<TBoxed> value)
{
    // TmodPropertySetWriter skips a property that is not a TmodProperty, so a factory making plain
    // ones would lose them on saving.
    return std::make_unique<TmodProperty>(name, std::move(value));
}

// ---------------------------------------------------------------------------

TAdditionalPropertiesList::TAdditionalPropertiesList()
{
    RegisterProjectObject(this);
}

TAdditionalPropertiesList::~TAdditionalPropertiesList()
{
    // the held objects may be of any class: each leaves the registry (and
    // the claim table) before it is destroyed, whether or not its class
    // sees to that itself
    for (auto& o : fObjects)
        FreePart(std::move(o));
    UnregisterProjectObject(this);
}

TObject* TAdditionalPropertiesList::Add(std::unique_ptr<TObject> object)
{
    SY_ASSERT(object != nullptr, "PRE: TAdditionalPropertiesList.Add: object assigned");
    // The class must be taken before the move, which leaves the parameter null. Both lists grow
    // together, so one index serves Items and Classes.
    fClasses.push_back(&object->ClassType());
    fObjects.push_back(std::move(object));
    return fObjects.back().get();
}

void TAdditionalPropertiesList::WriteObjects(TspWriter& writer)
{
    for (auto& o : fObjects)
        WritePart(writer, o.get());
}

} // namespace sy
