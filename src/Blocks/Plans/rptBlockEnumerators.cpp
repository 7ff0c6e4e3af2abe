/*
 * Supplies the report tables for blocks and their members, and lists group members for model
 * queries. An enumerator decides which objects count, and the attribute provider attached to it
 * declares the fields and turns one object into a record. For member lists, an iterator first
 * wraps the entries in objects of its own, which the provider then unwraps.
 * RegisterBlockReportEnumerators ties these parts together and has to run before reports can find
 * them in the registries.
 */
#include "Blocks/Plans/rptBlockEnumerators.h"

#include "Blocks/blkGeometry.h"
#include "Blocks/blkPolygons.h"
#include "Groups/grpGroups.h"
#include "ReportData/rptRecords.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
std::unique_ptr<TrptField> Text(const std::string& name, int length)
{
    return std::make_unique<TrptField>(name, "text", length, -1);
}

std::unique_ptr<TrptField> Integer(const std::string& name)
{
    return std::make_unique<TrptField>(name, "integer", -1, -1);
}

// A null object gives an empty key, which lets the member provider ask for the key of an object
// that is gone.
std::string ProjectKeyOf(TwObject* object)
{
    std::string key;
    if (object)
        object->GetProjectKey(key);
    return key;
}

// The provider has to be attached before Prepare is called, and registering comes last because it
// gives the enumerator away.
template <class T> void Register(std::unique_ptr<TrptExtensibleEnumerator> enumerator)
{
    enumerator->AddProvider(std::make_unique<T>());
    enumerator->Prepare();
    TrptEnumerators::Instance().Register(std::move(enumerator));
}
} // namespace

TrptBlockMembersIterator::TrptBlockMembersIterator(TObject* root)
{
    auto* members = dynamic_cast<TrptBlockMemberList*>(root);
    if (!members || !members->List)
        return;
    // Null entries are left out, so positions here can differ from those in the list: with entries
    // A, null, B the count is 2 and index 1 is B. The wrappers point at the entries, which must
    // outlive this iterator.
    for (int i = 0; i < members->List->Count(); ++i)
        if (TblockEntry* entry = members->List->GetItem(i))
            fMembers.push_back(std::make_unique<TrptBlockMember>(*entry));
}

TObject* TrptBlockMembersIterator::GetItem(int index) const
{
    // An index out of range gives null. The returned object stays owned by the iterator and dies
    // with it.
    if (index < 0 || index >= Count())
        return nullptr;
    return fMembers[static_cast<size_t>(index)].get();
}

bool TrptBlockPolygonEnumerator::AcceptsObject(TObject* object)
{
    return object && object->InheritsFrom(TblockPolygon::StaticClass());
}

std::unique_ptr<TrptCustomListIterator> TrptBlockMembersEnumerator::CreateIterator(TObject* root)
{
    return std::make_unique<TrptBlockMembersIterator>(root);
}

bool TrptBlockMembersEnumerator::AcceptsItem(TObject* item)
{
    return dynamic_cast<TrptBlockMember*>(item) != nullptr;
}

// The names must match those used in CreateRecord, which fills the values by name.
void TrptCommonBlockPolygonAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Text("BlockID", 20));
    f.Add(Integer("BlockAddr"));
    f.Add(Text("BlockLabel", 40));
    f.Add(Text("RoleName", 40));
    f.Add(Text("GroupID", 20));
}

std::unique_ptr<TrptTableRecord>
TrptCommonBlockPolygonAttributeProvider::CreateRecord(TObject* object, const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* block = dynamic_cast<TblockPolygon*>(object);
    // An object that is no block gives an empty record rather than null, so callers can use the
    // result without a check.
    if (!block)
        return record;
    TrptTableRecord& r = *record;
    AddValue("BlockID", ProjectKeyOf(block), r, requested);
    AddValue("BlockAddr", ReportObjectAddr(block), r, requested);
    AddValue("BlockLabel", block->GetLabel(), r, requested);
    AddValue("RoleName", block->GetRoleName(), r, requested);
    // a block without a group gives an empty identifier, not a missing one
    TgrpGroup* group = block->GetGroup();
    AddValue("GroupID", group ? group->GetProjectKey() : std::string(), r, requested);
    return record;
}

void TrptBlockMembersAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Integer("ItemAddr"));
    f.Add(Text("ItemID", 12));
    f.Add(Integer("Valid"));
}

std::unique_ptr<TrptTableRecord>
TrptBlockMembersAttributeProvider::CreateRecord(TObject* object, const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* member = dynamic_cast<TrptBlockMember*>(object);
    // Without an entry the record stays empty, unlike an entry whose object is gone: that one
    // still gets an empty ItemID and Valid 0.
    if (!member || !member->Entry)
        return record;
    // a member whose object is gone still gives its record
    TwObject* item = member->Entry->GetObject();
    TrptTableRecord& r = *record;
    AddValue("ItemAddr", ReportObjectAddr(item), r, requested);
    AddValue("ItemID", ProjectKeyOf(item), r, requested);
    AddValue("Valid", int64_t{item != nullptr ? 1 : 0}, r, requested);
    return record;
}

void TGroupMemberEnumerator::AddChildren(TObject* object, TModelObjectList& list)
{
    auto* group = dynamic_cast<TgrpGroup*>(object);
    // The enumerator is registered for the group class, so anything else here is a programming
    // error. Members are appended, and what the list already holds is kept.
    SY_ASSERT(group != nullptr, "grpChildrenEnumerators");
    for (int i = 0; i < group->GetMemberCount(); ++i)
        if (TManagedObject* member = group->GetMember(i))
            list.push_back(member);
}

void RegisterBlockReportEnumerators()
{
    Register<TrptCommonBlockPolygonAttributeProvider>(std::make_unique<TrptBlockPolygonEnumerator>());
    Register<TrptBlockMembersAttributeProvider>(std::make_unique<TrptBlockMembersEnumerator>());
    TChildrenEnumeratorProvider::Instance().Register(TgrpGroup::StaticClass(),
                                                     std::make_unique<TGroupMemberEnumerator>());
}

} // namespace sy
