/*
 * Resolves the texts of a site, keeps its floors in order and moves it to and from its stored
 * record. Each text getter prefers the site's own field and otherwise asks the info provider,
 * which reads the model's project information. The child list notes floors as weak references
 * beside the ordinary children, and floor indices count only those still held. Initialize has to
 * run before the getters, because it creates the provider. The writer stores the effective texts,
 * and the reader takes them back in the same order before it adopts the referenced parts.
 */
#include "Model/modSite.h"

#include "Model/modFloor.h"
#include "Model/modSiteTypes.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectInfo.h"
#include "ProjectData/modProperties.h"
#include "ProjectData/modTransitions.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Users/usrUsers.h"

namespace sy
{

// --- info providers -------------------------------------------------------------------

namespace
{
TCommonProjectInformation* ProjectInformationOf(TwObject* model)
{
    auto* m = model ? model->AsModel() : nullptr;
    return m ? dynamic_cast<TCommonProjectInformation*>(m->GetProjectInformation()) : nullptr;
}

// Fills the first four of the ten lines and leaves the rest as they were. With neither ZIP nor
// city the third line becomes a single space, which HasOwnLines does not count as text.
void FillAddress(const TAddress& a, TSiteLines& lines)
{
    lines[0] = a.Name;
    lines[1] = a.Street;
    lines[2] = a.ZIP + " " + a.City;
    lines[3] = a.Country;
}

std::string FirstNonEmpty(std::initializer_list<const std::string*> texts)
{
    for (const std::string* t : texts)
        if (!t->empty())
            return *t;
    return std::string();
}
} // namespace

TwObject* TDefaultSiteInfoProvider::GetModel() const
{
    return fSite ? fSite->GetRoot() : nullptr;
}

// Looks only at the model's first child. The result is null when that child is this very site or
// no site at all.
TSite* TDefaultSiteInfoProvider::GetFirstOtherSite() const
{
    TwObject* model = GetModel();
    TwObjectList* children = model ? model->ChildrenIfAny() : nullptr;
    if (!children || children->GetCount() == 0)
        return nullptr;
    auto* first = dynamic_cast<TSite*>(children->GetItem(0));
    return first != fSite ? first : nullptr;
}

void TDefaultSiteInfoProvider::GetAddressLines(TSiteLines& lines)
{
    if (TCommonProjectInformation* p = ProjectInformationOf(GetModel()))
        FillAddress(p->Address(TProjectParty::Site), lines);
}

void TDefaultSiteInfoProvider::GetBuildingFirmLines(TSiteLines& lines)
{
    if (TCommonProjectInformation* p = ProjectInformationOf(GetModel()))
        FillAddress(p->Address(TProjectParty::BuildingFirm), lines);
}

void TDefaultSiteInfoProvider::GetBuildingOwner(std::string& text)
{
    if (TCommonProjectInformation* p = ProjectInformationOf(GetModel()))
        text = p->Contact(TProjectParty::Site).Name;
}

void TDefaultSiteInfoProvider::GetCaption(std::string& text)
{
    text.clear();
    if (TCommonProjectInformation* p = ProjectInformationOf(GetModel()))
        text = FirstNonEmpty({&p->DrawingJob, &p->Section, &p->Descript});
}

// Tries three sources in turn: the user named in the project information, the model's first site,
// the current user. An ID that finds no user ends the search with an empty text and does not lead
// on to the other two.
void TDefaultSiteInfoProvider::GetDrawer(std::string& text)
{
    text.clear();
    TwObject* model = GetModel();
    if (!model || !model->AsModel())
        return;
    TUser* user = nullptr;
    TCommonProjectInformation* p = ProjectInformationOf(model);
    if (p && !p->DrawerUserID.empty())
        user = TUsersProxy::Instance().FindById(p->DrawerUserID);
    else if (TSite* first = GetFirstOtherSite())
    {
        // Runs the other site's full lookup, its own Drawer field included. The recursion goes one
        // step deep, since the first site gets null from GetFirstOtherSite and falls through to
        // the current user.
        text = first->GetDrawer();
        return;
    }
    else
        user = TSYUsers::Instance().GetCurrentUser();
    if (user)
        text = user->FullName;
}

void TDefaultSiteInfoProvider::GetExtMemoLines(TSiteLines& lines)
{
    if (TCommonProjectInformation* p = ProjectInformationOf(GetModel()))
        lines[0] = FirstNonEmpty({&p->DrawingJobExtMemo, &p->SubProjectExtMemo, &p->ExtMemo});
}

void TDefaultSiteInfoProvider::GetProjectNo(std::string& text)
{
    if (TCommonProjectInformation* p = ProjectInformationOf(GetModel()))
        text = p->ProjectNo;
}

// --- child list -----------------------------------------------------------------------

std::vector<TFloor*> TSiteChildren::LiveFloors() const
{
    std::vector<TFloor*> floors;
    for (const auto& r : fFloors)
        if (auto* f = dynamic_cast<TFloor*>(r.Get()); f && Contains(f))
            floors.push_back(f);
    return floors;
}

void TSiteChildren::ForgetFloor(const TwObject* object)
{
    for (size_t i = 0; i < fFloors.size(); ++i)
        if (fFloors[i].Get() == object)
        {
            fFloors.erase(fFloors.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Children of other kinds go straight to the base list, so floor indices and child indices differ
// once the site holds more than floors.
void TSiteChildren::Add(TwObject* object)
{
    if (auto* floor = dynamic_cast<TFloor*>(object))
    {
        TmodWeakRef r;
        r.Set(floor);
        fFloors.push_back(r);
    }
    TwObjectList::Add(object);
}

// The index places the object among the children only. In the floor order an inserted floor comes
// first: with floors F1 and F2, inserting F3 at child index 2 makes GetFloor(0) return F3.
void TSiteChildren::Insert(int index, TwObject* object)
{
    if (auto* floor = dynamic_cast<TFloor*>(object))
    {
        TmodWeakRef r;
        r.Set(floor);
        fFloors.insert(fFloors.begin(), r);
    }
    TwObjectList::Insert(index, object);
}

// The floor is looked up before the base call, because afterwards the index names another child or
// none. An index out of range skips the lookup and is passed on as it is.
void TSiteChildren::Delete(int index)
{
    if (TwObject* o = index >= 0 && index < GetCount() ? GetItem(index) : nullptr)
        ForgetFloor(o);
    TwObjectList::Delete(index);
}

int TSiteChildren::Remove(TwObject* object)
{
    ForgetFloor(object);
    return TwObjectList::Remove(object);
}

void TSiteChildren::Clear()
{
    TwObjectList::Clear();
    fFloors.clear();
}

TFloor* TSiteChildren::GetFloor(int i) const
{
    auto floors = LiveFloors();
    return i >= 0 && i < static_cast<int>(floors.size()) ? floors[static_cast<size_t>(i)] : nullptr;
}

// Gives the position in the same live order that GetFloor uses. With duplicate idents the first
// floor wins; -1 means none.
int TSiteChildren::IndexOfIdent(const std::string& ident) const
{
    auto floors = LiveFloors();
    for (size_t i = 0; i < floors.size(); ++i)
        if (floors[i]->Ident() == ident)
            return static_cast<int>(i);
    return -1;
}

// --- site -----------------------------------------------------------------------------

TSite::TSite() = default;

// Frees the parts in a set order, where the members by themselves would go in reverse order of
// declaration. The null checks cover a site destroyed before Initialize ran.
TSite::~TSite()
{
    if (fLevel)
        FreePart(std::move(fLevel));
    fInfoProvider.reset();
    if (fAdditionalProperties)
        FreePart(std::move(fAdditionalProperties));
    if (fTransitions)
        FreePart(std::move(fTransitions));
}

// The constructor leaves the parts null, and the getters call fInfoProvider without a check, so a
// site must pass through here before it is asked for a fallback text.
void TSite::Initialize()
{
    TwStructuralElement::Initialize();
    fInfoProvider = std::make_unique<TSiteInfoProvider>(this);
    fLevel = std::make_unique<TgeoLevel>(nullptr);
    WireLevel();
    DateOfCreation = wRoot::Now();
    fAdditionalProperties = std::make_unique<TAdditionalPropertiesList>();
    fTransitions = std::make_unique<TModelTransitionList>(this);
    Country = "GER";
    BuildingType.clear();
    MaterialType.clear();
}

// Must run again each time the level object is replaced, as ReadReferences does, since reference
// and callback sit in the level and not in the site.
void TSite::WireLevel()
{
    if (!fLevel)
        return;
    fLevel->SetReference(GetOwner());
    fLevel->OnChange = [this] { LevelChanged(); };
}

void TSite::LevelChanged()
{
    BeginChange(0);
    EndChange();
}

std::unique_ptr<TwObjectList> TSite::CreateChildList()
{
    return std::make_unique<TSiteChildren>(this);
}

// WireLevel takes the owner of the moment, so a later change of owner is passed on to the level
// here. The level is still null before Initialize.
void TSite::SetOwner(TwObject* owner)
{
    TwStructuralElement::SetOwner(owner);
    if (fLevel)
        fLevel->SetReference(owner);
}

void TSite::WriteTree(TspWriter& writer)
{
    TwStructuralElement::WriteTree(writer);
    if (fLevel)
        writer.WriteObject(fLevel.get());
    if (fAdditionalProperties)
        fAdditionalProperties->WriteObjects(writer);
    if (fTransitions)
        fTransitions->WriteObjects(writer);
}

void TSite::GetCaption(std::string& text)
{
    text = Caption;
    if (text.empty())
        fInfoProvider->GetCaption(text);
}

// A line counts only if it holds a character above the space, so blanks, tabs and line ends are
// not text. The cast keeps bytes from 128 up on the text side where char is signed.
bool TSite::HasOwnLines(const TSiteLines& lines)
{
    for (const std::string& l : lines)
        for (char c : l)
            if (static_cast<unsigned char>(c) > ' ')
                return true;
    return false;
}

// The block is chosen as a whole: one filled line among the ten is enough to keep the provider
// out, and its lines are not mixed in. Memo and building firm lines work the same way.
void TSite::GetAddressLines(TSiteLines& lines)
{
    if (HasOwnLines(AddressLines))
        lines = AddressLines;
    else
        fInfoProvider->GetAddressLines(lines);
}

void TSite::GetExtMemoLines(TSiteLines& lines)
{
    if (HasOwnLines(MemoLines))
        lines = MemoLines;
    else
        fInfoProvider->GetExtMemoLines(lines);
}

void TSite::GetBuildingFirmLines(TSiteLines& lines)
{
    if (HasOwnLines(BuildingFirmLines))
        lines = BuildingFirmLines;
    else
        fInfoProvider->GetBuildingFirmLines(lines);
}

std::string TSite::GetBuildingOwner()
{
    std::string text = BuildingOwner;
    if (text.empty())
        fInfoProvider->GetBuildingOwner(text);
    return text;
}

std::string TSite::GetDrawer()
{
    std::string text = Drawer;
    if (text.empty())
        fInfoProvider->GetDrawer(text);
    return text;
}

std::string TSite::GetCustomer()
{
    std::string text = Customer;
    if (text.empty())
        fInfoProvider->GetCustomer(text);
    return text;
}

std::string TSite::GetProjectNo()
{
    std::string text = ProjectNo;
    if (text.empty())
        fInfoProvider->GetProjectNo(text);
    return text;
}

TSiteChildren* TSite::GetSiteChildren()
{
    return dynamic_cast<TSiteChildren*>(&GetChildren());
}

TFloor* TSite::GetFloor(int i)
{
    TSiteChildren* c = GetSiteChildren();
    return c ? c->GetFloor(i) : nullptr;
}

int TSite::GetFloorCount()
{
    TSiteChildren* c = GetSiteChildren();
    return c ? c->GetFloorCount() : 0;
}

// The index is a position and not tied to a floor: with index 1 selected, removing floor 0 makes
// the former floor 2 current. A negative or outdated index gives null.
TFloor* TSite::GetCurrentFloor()
{
    return CurrentFloorIndex < 0 ? nullptr : GetFloor(CurrentFloorIndex);
}

void TSite::SelectFloor(const std::string& ident)
{
    TSiteChildren* c = GetSiteChildren();
    CurrentFloorIndex = c ? c->IndexOfIdent(ident) : -1;
}

std::vector<std::pair<std::string, TFloor*>> TSite::GetFloorIdents()
{
    std::vector<std::pair<std::string, TFloor*>> result;
    for (int i = 0; i < GetFloorCount(); ++i)
        result.emplace_back(GetFloor(i)->Ident(), GetFloor(i));
    return result;
}

// --- record ---------------------------------------------------------------------------

TSiteReader::TSiteReader() : TwVisualReader(TSite::StaticClass(), "wSite", 1, 0) {}

// All plain values share one tag, so the reading order must match Write: caption, three blocks of
// ten lines, five texts, the date, seven integers and three texts, 47 items in all. A new field
// belongs at the end of both, so that records without it still line up.
bool TSiteReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* site = static_cast<TSite*>(object);
    if (block.GetTag() != 0x10000001)
        return false;
    // A value that cannot be read leaves its field; the item is accepted.
    [&]
    {
        // Leaving the lambda stops at the first item that fails. Everything after it keeps its
        // earlier value, while the ID checks below still run.
        if (!block.ReadString(site->Caption))
            return;
        for (TSiteLines* lines : {&site->AddressLines, &site->MemoLines, &site->BuildingFirmLines})
            for (std::string& l : *lines)
                if (!block.ReadString(l))
                    return;
        for (std::string* t : {&site->BuildingOwner, &site->Drawer, &site->Customer, &site->ProjectNo,
                               &site->ExtraText})
            if (!block.ReadString(*t))
                return;
        if (!block.ReadDouble(site->DateOfCreation))
            return;
        for (int32_t& n : site->Numbers)
            if (!block.ReadInteger(n))
                return;
        if (block.ReadString(site->Country) && block.ReadString(site->BuildingType))
            block.ReadString(site->MaterialType);
    }();
    if (!TBuildingTypes::Instance().FindById(site->BuildingType))
        site->BuildingType.clear();
    if (!TMaterialTypes::Instance().FindById(site->MaterialType))
        site->MaterialType.clear();
    return true;
}

bool TSiteReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* site = static_cast<TSite*>(object);
    block.First();
    TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
    if (block.Tag == 0x10000000 && block.Kind == 0x2000001F)
        return AdoptPart(candidate, site, site->AdditionalPropertiesSlot());
    if (block.Tag == 0x10000003)
    {
        // Replacing the level by itself keeps it.
        if (!AdoptPart(candidate, site, site->LevelSlot()))
            return false;
        site->WireLevel();
        return true;
    }
    if (block.Tag == 0x10000025 && block.Kind == 0x20000019)
    {
        // An object that is no transition list is accepted but not adopted, so the present list
        // stays.
        if (dynamic_cast<TModelTransitionList*>(candidate))
            return AdoptPart(candidate, site, site->TransitionsSlot());
        return true;
    }
    return false;
}

TSiteWriter::TSiteWriter() : TwVisualWriter(TSite::StaticClass(), "wSite", 1, 0) {}

// Since fallbacks are written too, a text taken from the project information comes back as the
// site's own and no longer follows later changes there.
void TSiteWriter::Write(TObject* object)
{
    auto* site = static_cast<TSite*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr uint32_t tag = 0x10000001;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // The effective texts, fallbacks included.
    w.WriteString(tag, site->GetCaptionText(), x);
    TSiteLines lines;
    site->GetAddressLines(lines);
    for (const auto& l : lines)
        w.WriteString(tag, l, x);
    lines = TSiteLines{};
    site->GetExtMemoLines(lines);
    for (const auto& l : lines)
        w.WriteString(tag, l, x);
    lines = TSiteLines{};
    site->GetBuildingFirmLines(lines);
    for (const auto& l : lines)
        w.WriteString(tag, l, x);
    w.WriteString(tag, site->GetBuildingOwner(), x);
    w.WriteString(tag, site->GetDrawer(), x);
    w.WriteString(tag, site->GetCustomer(), x);
    w.WriteString(tag, site->GetProjectNo(), x);
    w.WriteString(tag, site->ExtraText, x);
    w.WriteDouble(tag, site->DateOfCreation, x);
    for (int32_t n : site->Numbers)
        w.WriteInteger(tag, n, x);
    w.WriteString(tag, site->Country, x);
    w.WriteString(tag, site->BuildingType, x);
    w.WriteString(tag, site->MaterialType, x);
    WriteObjectReference(w, 0x10000000, 0x2000001F, site->GetAdditionalProperties());
    WriteObjectReference(w, 0x10000003, 0x20000000, site->GetLevel());
    WriteObjectReference(w, 0x10000025, 0x20000019, site->GetTransitions());
}

void RegisterSiteFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TSiteReader>());
    hierarchy.RegisterWriter(std::make_unique<TSiteWriter>());
}

} // namespace sy
