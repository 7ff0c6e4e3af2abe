#pragma once
// The report enumerators of blocks: "BlockPolyonEnumerator" (so the scripts
// spell it) over the blocks reached while walking the model, and
// "BlockMembersEnumerator" over the member list of one block. Identities
// handed to scripts are registry handles, never addresses.

#include "Reports/rptCommonEnumerators.h"
#include "Reports/rptEnumerators.h"
#include "Reports/rptModelQueries.h"

#include <memory>
#include <vector>

namespace sy
{

class TblockEntry;
class TblockEntryList;

// The member list of a block as a report root (the block plan layouter puts
// one under "BlockMembers"); the list belongs to its block.
class TrptBlockMemberList : public TObject
{
    SY_CLASS(TrptBlockMemberList, TObject)
public:
    explicit TrptBlockMemberList(const TblockEntryList& list) : List(&list) {}
    const TblockEntryList* List;
};

// One member of the walked list, as a record's object.
class TrptBlockMember : public TObject
{
    SY_CLASS(TrptBlockMember, TObject)
public:
    explicit TrptBlockMember(const TblockEntry& entry) : Entry(&entry) {}
    const TblockEntry* Entry;
};

class TrptBlockMembersIterator : public TrptCustomListIterator
{
public:
    // No members for a root that is no block member list.
    explicit TrptBlockMembersIterator(TObject* root);
    int Count() const override { return static_cast<int>(fMembers.size()); }
    TObject* GetItem(int index) const override;

private:
    std::vector<std::unique_ptr<TrptBlockMember>> fMembers;
};

class TrptBlockPolygonEnumerator : public TrptModelEnumerator
{
    SY_CLASS(TrptBlockPolygonEnumerator, TrptModelEnumerator)

    void GetName(std::string& name) const override { name = "BlockPolyonEnumerator"; }
    bool AcceptsObject(TObject* object) override;
};

class TrptBlockMembersEnumerator : public TrptCustomListEnumerator
{
    SY_CLASS(TrptBlockMembersEnumerator, TrptCustomListEnumerator)

    void GetName(std::string& name) const override { name = "BlockMembersEnumerator"; }
    std::unique_ptr<TrptCustomListIterator> CreateIterator(TObject* root) override;
    bool AcceptsItem(TObject* item) override;
};

class TrptCommonBlockPolygonAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptCommonBlockPolygonAttributeProvider, TrptCustomAttributeProvider)

    TrptCommonBlockPolygonAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

class TrptBlockMembersAttributeProvider : public TrptCustomAttributeProvider
{
    SY_CLASS(TrptBlockMembersAttributeProvider, TrptCustomAttributeProvider)

    TrptBlockMembersAttributeProvider() { Define(); }
    std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) override;

protected:
    void DefineFields(TrptTableSchema& schema) override;
};

// The members of a group, in member order, for the report model queries.
class TGroupMemberEnumerator : public TChildrenEnumerator
{
public:
    void AddChildren(TObject* object, TModelObjectList& list) override;
};

// The two block enumerators and the group members' children enumerator.
void RegisterBlockReportEnumerators();

} // namespace sy
