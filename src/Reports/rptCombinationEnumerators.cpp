/*
 * Supplies report tables with wall combinations, their member walls and walls with their cut
 * length. An enumerator picks objects by class, and the attribute provider registered with it
 * turns them into records. The member objects are made during the walk by the children enumerator,
 * which also owns them. Within a provider, DefineFields and CreateRecord are tied together by the
 * field names. RegisterCombinationEnumerators makes the enumerators and providers known and has to
 * run before a report needs them.
 */
#include "Reports/rptCombinationEnumerators.h"

#include "Calculation/cmbCombiPallets.h"
#include "Calculation/cmbWallCombinations.h"
#include "Model/modGeometryValues.h"
#include "Model/modWall.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{

using rptFields::Float;
using rptFields::Integer;
using rptFields::Text;

} // namespace

// The list takes bare pointers, so fMembers owns the members and keeps them alive after this call.
// Each is allocated on its own, so growth of the vector does not move it. A null from GetWall
// still gives a member: a combination with 3 walls lists 3 members. For nodes that are no
// combination only the base call adds children.
void TrptWallCombinationChildrenEnumerator::EnumerateChildren(TObject* node, TutlNodeList& list)
{
    if (auto* combination = dynamic_cast<TcmbWallCombination*>(node))
        for (int i = 0; i < combination->GetCount(); ++i)
        {
            fMembers.push_back(
                std::make_unique<TrptWallCombinationMember>(combination, combination->GetWall(i)));
            list.push_back(fMembers.back().get());
        }
    TModelTreeChildrenEnumerator::EnumerateChildren(node, list);
}

// A null object is refused, and classes derived from TcmbWallCombination are accepted too.
bool TrptWallCombinationsEnumerator::AcceptsObject(TObject* object)
{
    return object && object->InheritsFrom(TcmbWallCombination::StaticClass());
}

bool TrptWallCombinationMembersEnumerator::AcceptsObject(TObject* object)
{
    return object && object->InheritsFrom(TrptWallCombinationMember::StaticClass());
}

// A new enumerator for each call starts without members, so those of one walk do not mix with
// another's.
std::unique_ptr<TutlChildrenEnumerator> TrptWallCombinationMembersEnumerator::CreateChildrenEnumerator()
{
    return std::make_unique<TrptWallCombinationChildrenEnumerator>();
}

// --- combinations --------------------------------------------------------------------------------

void TrptCommonWallCombinationAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    // These names must match the ones passed to AddValue in CreateRecord.
    TrptFieldList& f = schema.Fields();
    f.Add(Integer("WallCombinationAddr"));
    f.Add(Text("WallCombinationID", 12));
    f.Add(Text("Name", 100));
    f.Add(Text("PrintLabel", 100));
    f.Add(Integer("Count"));
    f.Add(Integer("Pallets"));
    f.Add(Integer("Elements"));
    f.Add(Integer("SavedPallets"));
    f.Add(Integer("SavedElements"));
    f.Add(Text("Material", 100));
}

// An object of another class gives a record without values, not a null pointer.
std::unique_ptr<TrptTableRecord>
TrptCommonWallCombinationAttributeProvider::CreateRecord(TObject* object, const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* c = dynamic_cast<TcmbWallCombination*>(object);
    if (!c)
        return record;
    TrptTableRecord& r = *record;
    std::string key, name;
    c->GetProjectKey(key);
    c->GetDescription(name);
    AddValue("WallCombinationAddr", ReportObjectAddr(c), r, requested);
    AddValue("WallCombinationID", key, r, requested);
    AddValue("Name", name, r, requested);
    // A combination without walls gets an empty label, and GetWallNames is not called.
    AddValue("PrintLabel", c->GetCount() ? c->GetWallNames() : std::string(), r, requested);
    AddValue("Count", int64_t(c->GetCount()), r, requested);
    AddValue("Pallets", int64_t(c->Pallets().CountValidPallets()), r, requested);
    AddValue("Elements", int64_t(c->Elements), r, requested);
    AddValue("SavedPallets", int64_t(c->SavedPallets), r, requested);
    AddValue("SavedElements", int64_t(c->SavedElements), r, requested);
    // without a first wall the field stays NULL
    if (c->GetCount() > 0)
        if (TWall* first = c->GetWall(0))
            AddValue("Material", first->GetMaterialID(), r, requested);
    return record;
}

// --- members -------------------------------------------------------------------------------------

void TrptCommonWallCombinationMembersAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Integer("WallCombinationAddr"));
    f.Add(Integer("WallAddr"));
}

std::unique_ptr<TrptTableRecord>
TrptCommonWallCombinationMembersAttributeProvider::CreateRecord(TObject* object,
                                                                const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* member = dynamic_cast<TrptWallCombinationMember*>(object);
    if (!member)
        return record;
    // The address is formed as in the combination records, so both tables can be joined on it.
    AddValue("WallCombinationAddr", ReportObjectAddr(member->Combination), *record, requested);
    // A dead wall reference is written as 0, so the member still has a value in this field.
    AddValue("WallAddr", member->Wall ? ReportObjectAddr(member->Wall) : int64_t(0), *record, requested);
    return record;
}

// --- the variant's walls -------------------------------------------------------------------------

void TrptVeltoWallAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    // the base constructor defined the common fields already
    if (schema.Fields().Find("CalcCutLength"))
        return;
    // A virtual call made during base construction cannot reach this override, so the own
    // constructor calls Define() again. The field lands behind the common ones, and the test above
    // keeps it from being added twice.
    schema.Fields().Add(Float("CalcCutLength"));
}

std::unique_ptr<TrptTableRecord> TrptVeltoWallAttributeProvider::CreateRecord(TObject* object,
                                                                              const TrptFieldNames& requested)
{
    std::unique_ptr<TrptTableRecord> record =
        TrptCommonWallAttributeProvider::CreateRecord(object, requested);
    // Objects that are no walls keep just what the base provider wrote.
    if (dynamic_cast<TWall*>(object))
        AddValue("CalcCutLength", TWallGeometry::GetCutLength(object), *record, requested);
    return record;
}

// --- children of model queries -------------------------------------------------------------------

void TwObjectChildrenEnumerator::AddChildren(TObject* object, TModelObjectList& list)
{
    auto* w = dynamic_cast<TwObject*>(object);
    SY_ASSERT(w, "TwObjectChildrenEnumerator: not a model object");
    // A null child list counts as no children.
    if (!w || !w->ChildrenIfAny())
        return;
    for (TwObject* child : w->ChildrenIfAny()->Items())
        list.push_back(child);
}

void TWallRefChildrenEnumerator::AddChildren(TObject* object, TModelObjectList& list)
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    SY_ASSERT(reference, "TWallRefChildrenEnumerator: not a wall reference");
    if (!reference)
        return;
    // A reference whose wall is gone adds nothing, so the list gets no null entry.
    if (TWall* wall = reference->GetWall())
        list.push_back(wall);
}

// Ownership of the enumerators and providers is handed over on registration. The children
// enumerators are filed under the class whose children they list.
void RegisterCombinationEnumerators()
{
    RegisterEnumeratorWith(std::make_unique<TrptWallCombinationsEnumerator>(),
                           std::make_unique<TrptCommonWallCombinationAttributeProvider>());
    RegisterEnumeratorWith(std::make_unique<TrptWallCombinationMembersEnumerator>(),
                           std::make_unique<TrptCommonWallCombinationMembersAttributeProvider>());
    RegisterEnumeratorWith(std::make_unique<TrptVeltoWallsEnumerator>(),
                           std::make_unique<TrptVeltoWallAttributeProvider>());
    TChildrenEnumeratorProvider& children = TChildrenEnumeratorProvider::Instance();
    children.Register(TwObject::StaticClass(), std::make_unique<TwObjectChildrenEnumerator>());
    children.Register(TrelWallReference::StaticClass(), std::make_unique<TWallRefChildrenEnumerator>());
}

} // namespace sy
