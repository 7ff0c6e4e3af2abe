#pragma once
// Free data next to the fixed fields of the model: persistent named
// properties with boxed values, their sets, and lists of additional
// persistent objects that the viewer keeps without interpreting them.

#include "Utils/utlBoxed.h"
#include "Utils/utlStringLists.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TspWriter;

// A named property with an owned value (none possible); registered with the
// object registry while it lives.
class TmodProperty : public TutlProperty
{
    SY_CLASS(TmodProperty, TutlProperty)
public:
    TmodProperty(std::string name = std::string(), std::unique_ptr<TBoxed> value = nullptr);
    ~TmodProperty() override;
    TmodProperty(const TmodProperty&) = delete;
    TmodProperty& operator=(const TmodProperty&) = delete;
};

// An owning list of properties in order; its factory makes TmodProperty.
class TmodPropertySet : public TutlPropertySet
{
    SY_CLASS(TmodPropertySet, TutlPropertySet)
public:
    TmodPropertySet();
    ~TmodPropertySet() override;
    TmodPropertySet(const TmodPropertySet&) = delete;
    TmodPropertySet& operator=(const TmodPropertySet&) = delete;

    std::unique_ptr<TutlProperty> CreateProperty(const std::string& name,
                                                 std::unique_ptr<TBoxed> value) override;
};

// Objects of any class kept for data the viewer does not interpret, with the
// class of each in a list of the same order. Registered while it lives.
class TAdditionalPropertiesList : public TObject
{
    SY_CLASS(TAdditionalPropertiesList, TObject)
public:
    TAdditionalPropertiesList();
    ~TAdditionalPropertiesList() override;
    TAdditionalPropertiesList(const TAdditionalPropertiesList&) = delete;
    TAdditionalPropertiesList& operator=(const TAdditionalPropertiesList&) = delete;

    // Appends the object and its class; null is refused.
    TObject* Add(std::unique_ptr<TObject> object);
    int Count() const noexcept { return static_cast<int>(fObjects.size()); }
    TObject* Items(int index) const { return fObjects.at(static_cast<size_t>(index)).get(); }
    const TClassInfo& Classes(int index) const { return *fClasses.at(static_cast<size_t>(index)); }
    // Every held object in order; the list itself is written by its owner.
    void WriteObjects(TspWriter& writer);

private:
    std::vector<const TClassInfo*> fClasses;
    std::vector<std::unique_ptr<TObject>> fObjects;
};

// The same structure under a record of its own; no model class holds one.
class TProjectPropertiesList : public TAdditionalPropertiesList
{
    SY_CLASS(TProjectPropertiesList, TAdditionalPropertiesList)
public:
    TProjectPropertiesList() = default;
};

} // namespace sy
