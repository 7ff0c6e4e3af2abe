/*
 * Turns projects, sites, floors, users and groups into table records for reports. An enumerator
 * picks the objects, and the provider registered with it describes the columns in DefineFields and
 * fills them in CreateRecord. Those two methods are tied together by field names alone, so a
 * column renamed in one must be renamed in the other. The CreateRecord methods cast the object
 * they get and hand back an empty record, not null, when the cast fails. RegisterCommonEnumerators
 * makes the pairs and hands them over.
 */
#include "Reports/rptCommonEnumerators.h"

#include "Groups/grpGroups.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Persistence/spRefManager.h"
#include "ProjectData/modProjectInfo.h"
#include "ProjectData/modTransitions.h"
#include "Reports/rptCombinationEnumerators.h"
#include "Reports/rptContext.h"
#include "Reports/rptModelEnumerators.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Users/usrUsers.h"
#include "Utils/utlFormat.h"

namespace sy
{

namespace
{

using rptFields::DateTime;
using rptFields::Integer;
using rptFields::Text;

// Pairs one enumerator with a newly made provider of type T and gives up ownership of both. T
// needs a default constructor; those written out in the header call Define(), so such a provider
// has gone through it before it is handed over.
template <class T> void CommonEnumeratorsRegister(std::unique_ptr<TrptExtensibleEnumerator> enumerator)
{
    RegisterEnumeratorWith(std::move(enumerator), std::make_unique<T>());
}

// Reads the key through the out-parameter of GetProjectKey. A null pointer and an object that is
// no TwObject both give an empty string, since dynamic_cast yields null for either.
std::string CommonEnumeratorsProjectKeyOf(TObject* object)
{
    std::string key;
    if (auto* w = dynamic_cast<TwObject*>(object))
        w->GetProjectKey(key);
    return key;
}

} // namespace

// --- enumerators -------------------------------------------------------------------------

std::unique_ptr<TutlChildrenEnumerator> TrptModelEnumerator::CreateChildrenEnumerator()
{
    // The enumerators for projects, sites and floors inherit this walk and, apart from their
    // names, differ in AcceptsObject alone. A change here shifts what all three can reach.
    return std::make_unique<TModelTreeChildrenEnumerator>();
}

// Descendants of TModel are accepted as well as TModel itself. The null test has to come first
// because InheritsFrom is called through the pointer.
bool TrptProjectsEnumerator::AcceptsObject(TObject* object)
{
    return object && object->InheritsFrom(TModel::StaticClass());
}

bool TrptSitesEnumerator::AcceptsObject(TObject* object)
{
    return object && object->InheritsFrom(TSite::StaticClass());
}

// Lets through the objects that the floor provider can cast to TFloor. A looser test here would
// produce empty records instead of fewer ones.
bool TrptFloorsEnumerator::AcceptsObject(TObject* object)
{
    return object && object->InheritsFrom(TFloor::StaticClass());
}

namespace
{

// Adapts the user container to the list iterator interface, so that it can be stepped through by
// index. The pointer is borrowed: the container must outlive the iterator.
class TUsersIterator : public TrptCustomListIterator
{
public:
    explicit TUsersIterator(TSYUsers* users) : fUsers(users) {}
    // A null container counts as empty. GetItem makes no such test, so a caller has to keep its
    // index below Count().
    int Count() const override { return fUsers ? fUsers->Count() : 0; }
    TObject* GetItem(int index) const override { return fUsers->Items(index); }

private:
    TSYUsers* fUsers;
};

// The same adapter for a general object list. It holds a reference, so there is no null case to
// handle, but the list must outlive the iterator.
class TObjectListIterator : public TrptCustomListIterator
{
public:
    explicit TObjectListIterator(IrptObjectList& list) : fList(list) {}
    int Count() const override { return fList.Count(); }
    TObject* GetItem(int index) const override { return fList.GetItem(index); }

private:
    IrptObjectList& fList;
};

} // namespace

// The root's type decides the iterator. The user container is tried first, so a root that was both
// would be listed through its users. Any other root, null included, gives no iterator, and the
// caller has to cope with the null result.
std::unique_ptr<TrptCustomListIterator> TrptUserEnumerator::CreateIterator(TObject* root)
{
    if (auto* users = dynamic_cast<TSYUsers*>(root))
        return std::make_unique<TUsersIterator>(users);
    if (auto* list = dynamic_cast<IrptObjectList*>(root))
        return std::make_unique<TObjectListIterator>(*list);
    return nullptr;
}

// A general object list may mix types, so the items are filtered one by one. Null entries are
// dropped here too.
bool TrptUserEnumerator::AcceptsItem(TObject* item)
{
    return item && item->InheritsFrom(TSYUser::StaticClass());
}

// Takes the table from the context's root object instead of walking a tree, and passes the groups
// on one at a time through EnumerateRecord. A null entry in the table is skipped and does not end
// the loop.
void TrptGroupEnumerator::EnumerateObjects()
{
    auto* table = dynamic_cast<TgrpGroupTable*>(GetContext()->GetRootObject());
    if (!table)
        return;
    for (int i = 0; i < table->GetGroupCount(); ++i)
        if (TgrpGroup* group = table->GetGroup(i))
            EnumerateRecord(group);
}

// --- projects ------------------------------------------------------------------------------

namespace
{

// Ties a column prefix to the party whose address and contact fill those columns. The prefix
// "Delivery" gives DeliveryName, DeliveryStreet and so on up to DeliveryMobile.
struct TPartyBlock
{
    const char* Prefix;
    TProjectParty Party;
};
// the order of the blocks in the schema and the record
constexpr TPartyBlock kPartyBlocks[] = {{"Site", TProjectParty::Site},
                                        {"Delivery", TProjectParty::Delivery},
                                        {"BuildingFirm", TProjectParty::BuildingFirm},
                                        {"Supplier", TProjectParty::Supplier},
                                        {"Verifier", TProjectParty::Verifier}};

} // namespace

// Defines 20 fixed columns and then ten for each of the five party blocks, 70 in all. CreateRecord
// loops over the same kPartyBlocks, so a new entry there reaches the schema and the record
// together.
void TrptCommonProjectAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Text("ProjectNo", 40));
    f.Add(Text("Descript", 80));
    f.Add(Text("Section", 80));
    f.Add(Text("Memo", 80));
    f.Add(Text("ExtMemo", 600));
    f.Add(Text("PlantID", 12));
    f.Add(Text("ExtState", 20));
    f.Add(Text("ResponsibleUserID", 12));
    f.Add(Text("DrawerUserID", 12));
    f.Add(Text("ExtReference", 40));
    f.Add(Text("DrawingJob", 80));
    f.Add(Text("DrawingJobNo", 80));
    f.Add(Text("SubProjectNo", 80));
    f.Add(Text("SubProjectExtMemo", 600));
    f.Add(Text("DrawingJobExtMemo", 600));
    f.Add(Text("ReferenceDrawings", 300));
    f.Add(DateTime("DraftingDate"));
    f.Add(DateTime("RevisionDate"));
    f.Add(DateTime("ReturnDate"));
    f.Add(DateTime("CreationDate"));
    for (const TPartyBlock& block : kPartyBlocks)
    {
        // The prefix must become a std::string first: adding "Name" to a plain char pointer would
        // not compile.
        const std::string p = block.Prefix;
        f.Add(Text(p + "Name", 80));
        f.Add(Text(p + "Street", 80));
        f.Add(Text(p + "ZIP", 20));
        f.Add(Text(p + "City", 80));
        f.Add(Text(p + "Country", 40));
        // The contact's name needs a column name of its own because the address already uses
        // "Name": SiteName comes from the address, SiteCName from the contact.
        f.Add(Text(p + "CName", 80));
        f.Add(Text(p + "Phone", 40));
        f.Add(Text(p + "Fax", 40));
        f.Add(Text(p + "Email", 40));
        f.Add(Text(p + "Mobile", 120));
    }
}

std::unique_ptr<TrptTableRecord>
TrptCommonProjectAttributeProvider::CreateRecord(TObject* object, const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* model = dynamic_cast<TModel*>(object);
    // Two casts must succeed, the object to TModel and its information to
    // TCommonProjectInformation. A null model stops the chain before GetProjectInformation is
    // called, and a model with another kind of information ends at the same early return.
    auto* info = model ? dynamic_cast<TCommonProjectInformation*>(model->GetProjectInformation()) : nullptr;
    if (!info)
        return record;
    TrptTableRecord& r = *record;
    AddValue("ProjectNo", info->ProjectNo, r, requested);
    AddValue("Descript", info->Descript, r, requested);
    AddValue("Section", info->Section, r, requested);
    AddValue("Memo", info->Memo, r, requested);
    AddValue("ExtMemo", info->ExtMemo, r, requested);
    AddValue("PlantID", info->PlantID, r, requested);
    AddValue("ExtState", info->ExtState, r, requested);
    AddValue("ResponsibleUserID", info->ResponsibleUserID, r, requested);
    AddValue("DrawerUserID", info->DrawerUserID, r, requested);
    AddValue("ExtReference", info->ExtReference, r, requested);
    AddValue("DrawingJob", info->DrawingJob, r, requested);
    AddValue("DrawingJobNo", info->DrawingJobNo, r, requested);
    AddValue("SubProjectNo", info->SubProjectNo, r, requested);
    AddValue("SubProjectExtMemo", info->SubProjectExtMemo, r, requested);
    AddValue("DrawingJobExtMemo", info->DrawingJobExtMemo, r, requested);
    AddValue("ReferenceDrawings", info->ReferenceDrawings, r, requested);
    // The wrapper marks a plain number as a date. Report values keep TrptDateTime and double
    // apart, and these columns are declared as DateTime.
    AddValue("DraftingDate", TrptDateTime{info->DraftingDate}, r, requested);
    AddValue("RevisionDate", TrptDateTime{info->RevisionDate}, r, requested);
    AddValue("ReturnDate", TrptDateTime{info->ReturnDate}, r, requested);
    AddValue("CreationDate", TrptDateTime{info->CreationDate}, r, requested);
    for (const TPartyBlock& block : kPartyBlocks)
    {
        const std::string p = block.Prefix;
        const TAddress& a = info->Address(block.Party);
        const TContact& c = info->Contact(block.Party);
        AddValue(p + "Name", a.Name, r, requested);
        AddValue(p + "Street", a.Street, r, requested);
        AddValue(p + "ZIP", a.ZIP, r, requested);
        AddValue(p + "City", a.City, r, requested);
        AddValue(p + "Country", a.Country, r, requested);
        AddValue(p + "CName", c.Name, r, requested);
        AddValue(p + "Phone", c.Phone, r, requested);
        AddValue(p + "Fax", c.Fax, r, requested);
        AddValue(p + "Email", c.Email, r, requested);
        AddValue(p + "Mobile", c.Mobile, r, requested);
    }
    return record;
}

// --- sites ---------------------------------------------------------------------------------

void TrptCommonSiteAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Text("Description", 80));
    // The three groups are interleaved and counted from 0: Address0, ExtMemo0, BuildingFirm0, then
    // Address1 and so on up to BuildingFirm2. CreateRecord uses the same bound of 3, and the two
    // must change together.
    for (int i = 0; i < 3; ++i)
    {
        f.Add(Text(Format("Address%d", {i}), 80));
        f.Add(Text(Format("ExtMemo%d", {i}), 80));
        f.Add(Text(Format("BuildingFirm%d", {i}), 80));
    }
    f.Add(Text("BuildingOwner", 80));
    f.Add(Text("Drawer", 80));
    f.Add(Text("Customer", 80));
    f.Add(Text("ProjectNo", 40));
    f.Add(DateTime("DateOfCreation"));
    f.Add(Text("BuildingType", 40));
    f.Add(Integer("SectionNo"));
    f.Add(DateTime("PreliminaryDate"));
    f.Add(DateTime("CorrectedDate"));
    f.Add(DateTime("FinalDate"));
    f.Add(DateTime("ModifiedDate"));
}

// An object that is no site, a site without a transition list and a list without a match all end
// in 0.0, so CreateRecord can wrap the result without a check of its own.
double TrptCommonSiteAttributeProvider::GetTransitionDate(TObject* object, const std::string& kind)
{
    TModelTransitionList* list = nullptr;
    if (auto* site = dynamic_cast<TSite*>(object))
        list = site->GetTransitions();
    const TModelTransition* t = list ? list->FindByKind(kind, true) : nullptr;
    return t ? t->TimeStamp : 0.0;
}

std::unique_ptr<TrptTableRecord> TrptCommonSiteAttributeProvider::CreateRecord(TObject* object,
                                                                              const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* site = dynamic_cast<TSite*>(object);
    if (!site)
        return record;
    TrptTableRecord& r = *record;
    AddValue("Description", site->GetCaptionText(), r, requested);
    // The getters fill whole sets of lines, so they run once before the loop and not once per
    // line.
    TSiteLines address, memo, firm;
    site->GetAddressLines(address);
    site->GetExtMemoLines(memo);
    site->GetBuildingFirmLines(firm);
    for (int i = 0; i < 3; ++i)
    {
        AddValue(Format("Address%d", {i}), address[size_t(i)], r, requested);
        AddValue(Format("ExtMemo%d", {i}), memo[size_t(i)], r, requested);
        AddValue(Format("BuildingFirm%d", {i}), firm[size_t(i)], r, requested);
    }
    AddValue("BuildingOwner", site->GetBuildingOwner(), r, requested);
    AddValue("Drawer", site->GetDrawer(), r, requested);
    AddValue("Customer", site->GetCustomer(), r, requested);
    AddValue("ProjectNo", site->GetProjectNo(), r, requested);
    AddValue("DateOfCreation", TrptDateTime{site->DateOfCreation}, r, requested);
    AddValue("BuildingType", site->BuildingType, r, requested);
    // Integer values are carried as int64_t, hence the cast. The section number is the sixth entry
    // of Numbers, at index 5.
    AddValue("SectionNo", int64_t(site->Numbers[5]), r, requested);
    // These four dates differ in the transition kind alone, which is passed as text and not as a
    // number. A kind without a transition leaves a date of 0.0 in the record rather than a null
    // value.
    AddValue("PreliminaryDate", TrptDateTime{GetTransitionDate(site, "2")}, r, requested);
    AddValue("CorrectedDate", TrptDateTime{GetTransitionDate(site, "4")}, r, requested);
    AddValue("FinalDate", TrptDateTime{GetTransitionDate(site, "5")}, r, requested);
    AddValue("ModifiedDate", TrptDateTime{GetTransitionDate(site, "8")}, r, requested);
    return record;
}

// --- floors ---------------------------------------------------------------------------------

void TrptCommonFloorAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Text("FloorID", 12));
    f.Add(Integer("FloorAddr"));
    f.Add(Integer("FloorIndex"));
    f.Add(Text("Descript", 80));
    f.Add(Text("PlanID", 100));
    // PlanID and PlanIDAll are two views of one text: PlanID takes its first line, PlanIDAll the
    // whole of it.
    f.Add(Text("PlanIDAll", 800));
    f.Add(Text("PlanDate", 80));
}

// For "A1\r\nB2" the search returns 2 and the result is "A1". A lone line feed does not end the
// line, and a text that begins with CR LF gives an empty string.
std::string TrptCommonFloorAttributeProvider::GetFirstLine(const std::string& text)
{
    const size_t end = text.find("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

std::unique_ptr<TrptTableRecord> TrptCommonFloorAttributeProvider::CreateRecord(TObject* object,
                                                                               const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* floor = dynamic_cast<TFloor*>(object);
    if (!floor)
        return record;
    TrptTableRecord& r = *record;
    AddValue("FloorID", CommonEnumeratorsProjectKeyOf(floor), r, requested);
    // GroupAddr is made by the same function, so the address columns of floors and groups have the
    // same form.
    AddValue("FloorAddr", ReportObjectAddr(floor), r, requested);
    AddValue("FloorIndex", int64_t(floor->GetIndex()), r, requested);
    AddValue("Descript", floor->Ident(), r, requested);
    AddValue("PlanID", GetFirstLine(floor->PlanID), r, requested);
    AddValue("PlanIDAll", floor->PlanID, r, requested);
    AddValue("PlanDate", floor->PlanDate, r, requested);
    return record;
}

// --- users ----------------------------------------------------------------------------------

void TrptCommonUserAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Text("UserID", 20));
    f.Add(Text("FullName", 80));
    f.Add(Text("LogonName", 40));
    f.Add(Text("Email", 120));
    f.Add(Text("Phone", 40));
    f.Add(Text("Fax", 40));
    f.Add(Text("WebSite", 120));
}

std::unique_ptr<TrptTableRecord> TrptCommonUserAttributeProvider::CreateRecord(TObject* object,
                                                                              const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* user = dynamic_cast<TSYUser*>(object);
    if (!user)
        return record;
    TrptTableRecord& r = *record;
    std::string email;
    // The address comes back through an out-parameter, so it is fetched up front, whether or not
    // the field was requested.
    user->GetEmail(email);
    AddValue("UserID", user->Id, r, requested);
    AddValue("FullName", user->FullName, r, requested);
    AddValue("LogonName", user->LogonName, r, requested);
    AddValue("Email", email, r, requested);
    AddValue("Phone", user->Phone, r, requested);
    AddValue("Fax", user->Fax, r, requested);
    AddValue("WebSite", user->WebSite, r, requested);
    return record;
}

// --- groups ---------------------------------------------------------------------------------

void TrptCommonGroupAttributeProvider::DefineFields(TrptTableSchema& schema)
{
    TrptFieldList& f = schema.Fields();
    f.Add(Integer("GroupAddr"));
    f.Add(Text("GroupID", 20));
    f.Add(Text("GroupName", 40));
    f.Add(Text("GroupDescript", 80));
}

std::unique_ptr<TrptTableRecord> TrptCommonGroupAttributeProvider::CreateRecord(TObject* object,
                                                                               const TrptFieldNames& requested)
{
    auto record = std::make_unique<TrptTableRecord>();
    auto* group = dynamic_cast<TgrpGroup*>(object);
    if (!group)
        return record;
    TrptTableRecord& r = *record;
    AddValue("GroupAddr", ReportObjectAddr(group), r, requested);
    AddValue("GroupID", group->GetProjectKey(), r, requested);
    // The members behind these two columns have other names: GroupName is filled from Name,
    // GroupDescript from Label.
    AddValue("GroupName", group->Name, r, requested);
    AddValue("GroupDescript", group->Label, r, requested);
    return record;
}

// The template argument names the provider and the function argument the enumerator, and nothing
// in the types checks that they belong together. A floor enumerator paired with the site provider
// would compile, yet give empty records, because the cast to TSite fails for a floor.
void RegisterCommonEnumerators()
{
    CommonEnumeratorsRegister<TrptCommonSegmentAttributeProvider>(std::make_unique<TrptSegmentsEnumerator>());
    CommonEnumeratorsRegister<TrptCommonWallAttributeProvider>(std::make_unique<TrptWallsEnumerator>());
    CommonEnumeratorsRegister<TrptCommonFloorAttributeProvider>(std::make_unique<TrptFloorsEnumerator>());
    CommonEnumeratorsRegister<TrptCommonProjectAttributeProvider>(std::make_unique<TrptProjectsEnumerator>());
    CommonEnumeratorsRegister<TrptCommonSiteAttributeProvider>(std::make_unique<TrptSitesEnumerator>());
    CommonEnumeratorsRegister<TrptCommonMaterialAttributeProvider>(
        std::make_unique<TrptMaterialsEnumerator>());
    CommonEnumeratorsRegister<TrptCommonMaterialSystemAttributeProvider>(
        std::make_unique<TrptMaterialSystemsEnumerator>());
    CommonEnumeratorsRegister<TrptCommonUserAttributeProvider>(std::make_unique<TrptUserEnumerator>());
    CommonEnumeratorsRegister<TrptCommonGroupAttributeProvider>(std::make_unique<TrptGroupEnumerator>());
    RegisterCombinationEnumerators();
}

} // namespace sy
