/*
 * Keeps named groups of model objects together with the roles that act on them, and reads and
 * writes them with the model. The table owns the group list, the list owns its groups, and a group
 * holds counted references to its members plus a list of roles. Beside that the table keeps lists
 * by object, which own nothing and answer which groups an object is in; additions through the
 * table and deletions must change both sides. Reading only gathers parts: members wait as pending
 * until the table rebuilds, which numbers the groups, admits the members, subscribes the roles and
 * fills the lists by object. The role provider at the end holds prototype roles, one for each
 * name.
 */
#include "Groups/grpGroups.h"

#include "Framework/UpdateManager.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wCapabilities.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Root/wProjectsDispatcher.h"
#include "Root/wRootSeams.h"
#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

namespace
{
// Tags and kinds are part of the stored format: the writers below put them in the blocks and the
// readers choose by them, so a changed value makes existing files unreadable.
constexpr uint32_t kTagMain = 0x10000000;
constexpr uint32_t kTagModel = 0x10000001;
constexpr uint32_t kTagProjectKey = 0x10000020;
constexpr uint32_t kKindTable = 0x20000000;
constexpr uint32_t kKindItems = 0x20000001;
constexpr uint32_t kKindModel = 0x20000011;
constexpr uint32_t kKindRoles = 0x20000013;
// Sent to the observers of a group from its destructor; it is not part of the stored format.
constexpr uint32_t kMessageGroupRemoved = 0x10000002;

// Groups take what can show an outline: walls, segments, wall references.
bool OffersOutline(TObject* object)
{
    return Supports<IsyOutlinedObject>(object) != nullptr;
}

// The key stays empty when the dispatcher fills in nothing; the callers remember that they have
// asked and do not ask again.
std::string FetchProjectKey()
{
    std::string key;
    TProjectsDispatcherProxy::Instance().GetProjectValue(kProjectKeyRequest, key);
    return key;
}

// The filers in this unit are each registered for one class, so an object of another class is an
// error in the program and not in the file.
template <class T> T* CheckedGroupObject(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "Groups\\grpGroups: object of the wrong class");
    return typed;
}
} // namespace

// ---------------------------------------------------------------- roles

TgrpRole::~TgrpRole()
{
    // The manager may already be gone when late roles are destroyed, hence the test.
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

TManagedRef* TgrpRole::CreateManagedRef()
{
    return new TgrpRoleProxy(this);
}

// Takes over the name only; value, project key and group of this role stay as they are.
void TgrpRole::AssignFrom(const TgrpRole& role)
{
    Name = role.Name;
}

// A plain role absorbs nothing. A derived role that returns true here makes
// TgrpGroupList::AddUnique refuse the given group wherever a group with that role is already
// listed.
bool TgrpRole::Absorbs(const TgrpGroup&) const
{
    return false;
}

void TgrpRole::ApplyToGroup(TgrpGroup& group, TObject* context)
{
    // The distinct list clears and uses the marks of the table, so a live member is handed over
    // once and dead ones are left out.
    ApplyToObjects(group.CreateMemberList(true), context);
}

const std::string& TgrpRole::GetProjectKey()
{
    // A key that was set beforehand, for instance by the reader, is kept and no fetch takes place.
    if (!fProjectKeyFetched && ProjectKey.empty())
    {
        ProjectKey = FetchProjectKey();
        // Set even when the fetch gave an empty key, so the dispatcher is asked once at most.
        fProjectKeyFetched = true;
    }
    return ProjectKey;
}

TgrpRoleList::~TgrpRoleList() = default;

// Takes the role over only on success. When it returns false for a null role or a name already in
// the list, the pointer still belongs to the caller, which the group reader relies on to free a
// refused role.
bool TgrpRoleList::Add(std::unique_ptr<TgrpRole>& role)
{
    if (!role || HasName(role->Name))
        return false;
    role->Group = fGroup;
    // Done before Subscribe below, so that the role starts its observing for this group afresh.
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObserverNode(role.get());
    fItems.push_back(std::move(role));
    // The parameter is empty after the move, so the role is reached through the list.
    Subscribe(*fItems.back());
    return true;
}

// Does nothing while the group has no table or the table no live model, as is the case for a group
// still being read. TgrpGroupTable::Rebuild calls SubscribeAll to make up for it.
void TgrpRoleList::Subscribe(TgrpRole& role)
{
    if (!fGroup || !fGroup->Table)
        return;
    TObject* model = fGroup->Table->GetModel();
    TUpdateManager* um = TUpdateManager::Instance();
    if (model && um && TUpdateManager::SupportsObserver(&role))
        um->Subscribe(model, &role, false);
}

void TgrpRoleList::SubscribeAll()
{
    for (auto& role : fItems)
        Subscribe(*role);
}

TgrpRole* TgrpRoleList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

bool TgrpRoleList::HasName(const std::string& name) const
{
    return std::any_of(fItems.begin(), fItems.end(), [&](const auto& r) { return r->Name == name; });
}

// Compares the exact class: a role derived from the class of the given one does not count as a
// match.
bool TgrpRoleList::HasRoleOfClass(const TgrpRole& role) const
{
    return std::any_of(fItems.begin(), fItems.end(),
                       [&](const auto& r) { return &r->ClassType() == &role.ClassType(); });
}

// ---------------------------------------------------------------- group

TgrpGroup::TgrpGroup(TgrpGroupTable* table, std::string name)
    : Id(table ? table->TakeNextId() : 0), Table(table), Name(std::move(name)),
      fRoles(std::make_unique<TgrpRoleList>(this))
{
}

// Observers are told first, while members and roles can still be looked at. Only then does the
// group leave the update manager and release its references, those of members still pending
// included.
TgrpGroup::~TgrpGroup()
{
    if (TUpdateManager* um = TUpdateManager::Instance())
    {
        um->Notify(this, kMessageGroupRemoved, mfSubjectObservers, false);
        um->RemoveObject(this);
    }
    for (TManagedRef*& ref : fMembers)
        ReleaseManagedRef(ref);
    for (TManagedRef*& ref : fPending)
        ReleaseManagedRef(ref);
    // Ends the roles here, while the rest of the group they point to still exists.
    fRoles.reset();
}

TManagedRef* TgrpGroup::CreateManagedRef()
{
    return new TgrpGroupProxy(this);
}

// One absorbing role is enough; a group without roles absorbs nothing.
bool TgrpGroup::Absorbs(const TgrpGroup& group) const
{
    for (int i = 0; i < fRoles->Count(); ++i)
        if (fRoles->GetItem(i)->Absorbs(group))
            return true;
    return false;
}

// A dead member keeps its place in the list until Pack, so a valid index can still give null.
TManagedObject* TgrpGroup::Live(size_t index) const
{
    TManagedRef* ref = fMembers[index];
    return ref && ref->IsAlive() ? ref->GetObject() : nullptr;
}

bool TgrpGroup::Contains(const TObject* object) const
{
    // The index is keyed by address, and a new object can get the address of a deleted one. The
    // reference must therefore be alive and lead to this very object before the entry counts.
    auto it = fMemberIndex.find(object);
    return it != fMemberIndex.end() && it->second->IsAlive() && it->second->GetObject() == object;
}

// Accepts a live managed object with an outline that is not yet a member and passes the role rules
// of CanAdd. It changes the group only; TgrpGroupTable::AddToGroup also updates the lists by
// object.
bool TgrpGroup::AddMember(TObject* object)
{
    auto* managed = dynamic_cast<TManagedObject*>(object);
    if (!managed || !managed->IsAlive() || !OffersOutline(object) || Contains(object) || !CanAdd(object))
        return false;
    // an entry of a dead member at the same address goes first
    RemoveMember(object);
    // One reference serves both the list and the index, so it is released once when the member
    // goes.
    TManagedRef* ref = managed->GetRef();
    fMembers.push_back(ref);
    fMemberIndex[object] = ref;
    return true;
}

// True when the object is already in a group having a role with the same name as one of this
// group. If both groups carry a role "Afroep", for example, the object cannot join the second.
// Without roles or without a table there is no conflict, so the table must be set before members
// are admitted.
bool TgrpGroup::HasRoleConflict(TObject* object)
{
    if (fRoles->Count() == 0 || !Table)
        return false;
    // the object's current groups; no sweep of the table here, so that
    // grouping many objects stays linear
    TgrpGroupList* groups = Table->GetGroupsOf(object);
    if (!groups)
        return false;
    for (int g = 0; g < groups->GetCount(); ++g)
    {
        // This group itself may turn up here when an owner or child of a new member is tested. Its
        // role names then match themselves, so an object and its direct owner cannot both be in
        // one group with roles.
        TgrpGroup* other = groups->GetItem(g);
        for (int r = 0; r < fRoles->Count(); ++r)
            if (other->GetRoles().HasName(fRoles->GetItem(r)->Name))
                return true;
    }
    return false;
}

// A group without roles takes anything. Otherwise the object, its direct owner and its direct
// children must all be free of a conflict; owners and children further away are not looked at. An
// object that is no TwObject is tested on its own.
bool TgrpGroup::CanAdd(TObject* object)
{
    if (fRoles->Count() == 0)
        return true;
    auto* w = dynamic_cast<TwObject*>(object);
    if (!w)
        return !HasRoleConflict(object);
    if (HasRoleConflict(w))
        return false;
    if (TwObject* owner = w->GetOwner(); owner && HasRoleConflict(owner))
        return false;
    if (TwObjectList* children = w->ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
            if (HasRoleConflict(children->GetItem(i)))
                return false;
    return true;
}

TManagedObject* TgrpGroup::GetMember(int index) const
{
    return index >= 0 && index < GetMemberCount() ? Live(static_cast<size_t>(index)) : nullptr;
}

// Drops dead members and releases their references. The index is built anew from the survivors,
// since its keys for the dead are addresses that other objects may have taken meanwhile.
void TgrpGroup::Pack()
{
    std::vector<TManagedRef*> kept;
    for (TManagedRef*& ref : fMembers)
        if (ref->IsAlive())
            kept.push_back(ref);
        else
            ReleaseManagedRef(ref);
    fMembers = std::move(kept);
    fMemberIndex.clear();
    for (TManagedRef* ref : fMembers)
        fMemberIndex[ref->GetObject()] = ref;
}

// Works on the address alone, so it can also be called for an object that is being deleted or
// already dead. An object that is not listed is ignored.
void TgrpGroup::RemoveMember(const TObject* object)
{
    auto it = fMemberIndex.find(object);
    if (it == fMemberIndex.end())
        return;
    TManagedRef* ref = it->second;
    // The entry is erased from index and list before the release, so neither holds a reference
    // that has been given up.
    fMemberIndex.erase(it);
    auto pos = std::find(fMembers.begin(), fMembers.end(), ref);
    if (pos != fMembers.end())
        fMembers.erase(pos);
    ReleaseManagedRef(ref);
}

// Both forms leave out dead members. The distinct form clears the marks of the whole table, so it
// must not be called while another collection over the same table is still running.
std::vector<TManagedObject*> TgrpGroup::CreateMemberList(bool distinct)
{
    std::vector<TManagedObject*> list;
    if (distinct && Table)
    {
        Table->ClearMarks();
        CollectMembers(list);
        return list;
    }
    for (size_t i = 0; i < fMembers.size(); ++i)
        if (TManagedObject* m = Live(i))
            list.push_back(m);
    return list;
}

// Appends to the list, so several groups can be gathered into one without repeats, provided the
// caller cleared the marks beforehand. The group is marked as well: a second call for it adds
// nothing.
void TgrpGroup::CollectMembers(std::vector<TManagedObject*>& list)
{
    if (!Table)
    {
        // Without a table there are no marks, and the list itself is searched for repeats.
        for (size_t i = 0; i < fMembers.size(); ++i)
            if (TManagedObject* m = Live(i); m && std::find(list.begin(), list.end(), m) == list.end())
                list.push_back(m);
        return;
    }
    if (Table->IsMarked(this))
        return;
    Table->Mark(this);
    for (size_t i = 0; i < fMembers.size(); ++i)
        if (TManagedObject* m = Live(i); m && !Table->IsMarked(m))
        {
            list.push_back(m);
            Table->Mark(m);
        }
}

const std::string& TgrpGroup::GetProjectKey()
{
    if (!fProjectKeyFetched && ProjectKey.empty())
    {
        ProjectKey = FetchProjectKey();
        fProjectKeyFetched = true;
    }
    return ProjectKey;
}

// A label of blanks only counts as empty and gives the name. Otherwise the label is returned
// untrimmed: "  North" keeps its two leading blanks.
std::string TgrpGroup::DisplayName() const
{
    const auto first = Label.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? Name : Label;
}

// Holds a reference of its own until AdmitPendingMembers or the destructor releases it. Null and
// dead objects are ignored, so the reader can pass on the result of a failed cast.
void TgrpGroup::AddPendingMember(TManagedObject* object)
{
    if (object && object->IsAlive())
        fPending.push_back(object->GetRef());
}

void TgrpGroup::AdmitPendingMembers()
{
    std::vector<TManagedRef*> pending;
    // The swap empties the waiting list before members are added, so a second call finds nothing
    // left to admit.
    pending.swap(fPending);
    for (TManagedRef*& ref : pending)
    {
        // A member refused by the role rules is dropped without a message. AddMember takes its own
        // reference, so the pending one is released in either case.
        if (ref->IsAlive())
            AddMember(ref->GetObject());
        ReleaseManagedRef(ref);
    }
}

// ---------------------------------------------------------------- group list

TgrpGroupList::TgrpGroupList(bool ownsItems, bool registered) : fOwnsItems(ownsItems)
{
    if (registered)
        TspRefManager::Instance().Register(this);
}

TgrpGroupList::~TgrpGroupList()
{
    // The groups are freed while the list is still registered.
    Clear();
    TspRefManager::Instance().Unregister(this);
}

// Ends a group of an owning list; for other lists it does nothing. The table first drops its raw
// pointers to the group, and the group loses its pointer to the table, so that neither side can
// reach the other while the group is destroyed.
void TgrpGroupList::Free(TgrpGroup* group)
{
    if (!fOwnsItems || !group)
        return;
    if (fTable)
        fTable->ForgetGroup(group);
    if (group->Table == fTable)
        group->Table = nullptr;
    FreePart(std::unique_ptr<TgrpGroup>(group));
}

void TgrpGroupList::Clear()
{
    // The items are moved out first, so the list is already empty when the groups are destroyed
    // and their observers are told.
    std::vector<TgrpGroup*> items;
    items.swap(fItems);
    for (TgrpGroup* g : items)
        Free(g);
}

// Returns the first group of that name or appends a new one, which takes its id from the table.
TgrpGroup* TgrpGroupList::GetOrAdd(const std::string& name, TgrpGroupTable* table)
{
    if (TgrpGroup* g = FindByName(name))
        return g;
    auto group = std::make_unique<TgrpGroup>(table, name);
    TgrpGroup* raw = group.get();
    Add(group.release());
    return raw;
}

// Appends without looking for repeats or absorption; AddUnique does both.
void TgrpGroupList::Add(TgrpGroup* group)
{
    if (group)
        fItems.push_back(group);
}

TgrpGroup* TgrpGroupList::FindByName(const std::string& name) const
{
    auto it = std::find_if(fItems.begin(), fItems.end(), [&](TgrpGroup* g) { return g->Name == name; });
    return it == fItems.end() ? nullptr : *it;
}

TgrpGroup* TgrpGroupList::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? fItems[static_cast<size_t>(index)] : nullptr;
}

int TgrpGroupList::IndexOf(const TgrpGroup* group) const
{
    auto it = std::find(fItems.begin(), fItems.end(), group);
    return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

void TgrpGroupList::RemoveByName(const std::string& name)
{
    if (TgrpGroup* g = FindByName(name))
    {
        Remove(g);
    }
}

// The argument is only compared and never followed, so a pointer that is not in the list does no
// harm. The group leaves the list before it is freed, and in a list that owns nothing it lives on.
void TgrpGroupList::Remove(const TgrpGroup* group)
{
    auto it = std::find(fItems.begin(), fItems.end(), group);
    if (it == fItems.end())
        return;
    TgrpGroup* g = *it;
    fItems.erase(it);
    Free(g);
}

void TgrpGroupList::RemoveMemberFromAll(const TObject* object)
{
    for (TgrpGroup* g : fItems)
        g->RemoveMember(object);
}

// Refuses null, a group already listed and a group that a listed one absorbs. The order of adding
// matters: a group that would absorb an earlier one does not push it out.
bool TgrpGroupList::AddUnique(TgrpGroup* group)
{
    if (!group || IndexOf(group) >= 0)
        return false;
    for (TgrpGroup* g : fItems)
        if (g->Absorbs(*group))
            return false;
    fItems.push_back(group);
    return true;
}

void TgrpGroupList::PackAll()
{
    for (TgrpGroup* g : fItems)
        g->Pack();
}

// Turns this list into a view of the other's groups. The pointers are good only as long as the
// owner keeps the groups.
void TgrpGroupList::AssignShallow(const TgrpGroupList& other)
{
    if (&other == this)
        return;
    // Must come before the ownership flag is cleared, or groups owned until now would never be
    // freed.
    Clear();
    fOwnsItems = false;
    fTable = nullptr;
    fItems = other.fItems;
}

bool TgrpGroupList::HasRoleNamed(const std::string& name) const
{
    return std::any_of(fItems.begin(), fItems.end(), [&](TgrpGroup* g) { return g->GetRoles().HasName(name); });
}

void TgrpGroupList::RemoveGroupsWithRoleClass(const TObject* object, const TgrpRole& role)
{
    // Runs from the end so that an erased item does not shift those still to be visited.
    for (size_t i = fItems.size(); i-- > 0;)
    {
        TgrpGroup* g = fItems[i];
        if (!g->GetRoles().HasRoleOfClass(role))
            continue;
        g->RemoveMember(object);
        fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
        // In an owning list this destroys the whole group, other members included, and not just
        // the tie with the object.
        Free(g);
    }
}

// Writes a group followed directly by its roles. Both are registered first, because parts adopted
// by a read are no longer in the registry.
void TgrpGroupList::WriteObjects(TspWriter& writer)
{
    TspRefManager& rm = TspRefManager::Instance();
    for (TgrpGroup* g : fItems)
    {
        rm.Register(g);
        writer.WriteObject(g);
        for (int r = 0; r < g->GetRoles().Count(); ++r)
        {
            rm.Register(g->GetRoles().GetItem(r));
            writer.WriteObject(g->GetRoles().GetItem(r));
        }
    }
}

// ---------------------------------------------------------------- table

void TgrpTableDeletionObserver::ObjectDeleted(TObject* object)
{
    Table.ObjectDeleted(object);
}

// A null model is allowed: the reader creates the table that way and sets the model when its
// reference is read.
TgrpGroupTable::TgrpGroupTable(TObject* model)
    : fDeletionObserver(std::make_unique<TgrpTableDeletionObserver>(*this)),
      fGroups(std::make_unique<TgrpGroupList>(true))
{
    TspRefManager::Instance().Register(this);
    SetModel(model);
    AttachGroups();
}

TgrpGroupTable::~TgrpGroupTable()
{
    // The observer goes first, so that no deletion is passed to a table whose maps are being taken
    // down.
    fDeletionObserver.reset();
    fGroupsByObject.clear();
    fGroupedObjects.clear();
    fMarks.clear();
    if (fGroups)
    {
        // Cuts the way back, so that freeing the groups does not call ForgetGroup on a table that
        // is ending.
        fGroups->fTable = nullptr;
        fGroups.reset();
    }
    ReleaseManagedRef(fModel);
    TspRefManager::Instance().Unregister(this);
}

// The held reference can outlast the model, so a deleted model gives null.
TObject* TgrpGroupTable::GetModel() const
{
    return fModel && fModel->IsAlive() ? fModel->GetObject() : nullptr;
}

void TgrpGroupTable::SetModel(TObject* model)
{
    ReleaseManagedRef(fModel);
    auto* managed = dynamic_cast<TManagedObject*>(model);
    if (managed && managed->IsAlive())
        fModel = managed->GetRef();
}

// Gives the table a list when it has none. Only an owning list points back to the table, since
// only such a list frees groups and has to report it.
void TgrpGroupTable::AttachGroups()
{
    if (!fGroups)
        fGroups = std::make_unique<TgrpGroupList>(true);
    fGroups->fTable = fGroups->OwnsItems() ? this : nullptr;
}

// The id noted at grouping must still lead to the same address. The address alone proves nothing,
// as a new object may have taken the place of a deleted one. Id 0 is never live.
bool TgrpGroupTable::IsLive(const TObject* object, TspId id) const
{
    return id != 0 && TspRefManager::Instance().Lookup(id) == object;
}

TgrpGroupList* TgrpGroupTable::GetGroupsOf(const TObject* object) const
{
    auto it = fGroupsByObject.find(object);
    return it == fGroupsByObject.end() ? nullptr : it->second.get();
}

TgrpGroupList& TgrpGroupTable::GetOrCreateGroupsOf(const TObject* object)
{
    auto& slot = fGroupsByObject[object];
    if (!slot)
    {
        // the lists by object are the table's own memory, never named by a file
        slot = std::make_unique<TgrpGroupList>(false, false);
    }
    return *slot;
}

void TgrpGroupTable::RegisterMember(const TObject* object)
{
    // The id is noted when the object is first grouped and kept for its later groups; IsLive
    // compares with it.
    if (fGroupedObjects.find(object) == fGroupedObjects.end())
        fGroupedObjects[object] = TGrouped{TspRefManager::Instance().GetId(object)};
}

// The group decides first, and the list by object is extended only afterwards: with the group
// already listed there, the conflict test would meet the group's own roles.
bool TgrpGroupTable::AddToGroup(TObject* object, TgrpGroup* group)
{
    if (!group || !group->AddMember(object))
        return false;
    GetOrCreateGroupsOf(object).AddUnique(group);
    RegisterMember(object);
    return true;
}

TgrpGroup* TgrpGroupTable::FindGroup(const std::string& name) const
{
    return fGroups->FindByName(name);
}

TgrpGroup* TgrpGroupTable::GetOrAddGroup(const std::string& name)
{
    return fGroups->GetOrAdd(name, this);
}

// Sweeps the table first, then hands out a copy that stays unchanged while the caller removes the
// object from groups. The copy is unknown to the table, so ForgetGroup does not take a deleted
// group out of it.
std::unique_ptr<TgrpGroupList> TgrpGroupTable::CreateGroupsOfCopy(const TObject* object)
{
    Cleanup();
    auto copy = std::make_unique<TgrpGroupList>(false, false);
    if (TgrpGroupList* groups = GetGroupsOf(object))
        copy->AssignShallow(*groups);
    return copy;
}

void TgrpGroupTable::DropObject(const TObject* object)
{
    fGroupsByObject.erase(object);
    fGroupedObjects.erase(object);
    fMarks.erase(object);
}

// Takes the object out of its groups that have a role of this class. The groups themselves stay,
// even when they have no members left.
void TgrpGroupTable::RemoveRoleGroups(const TObject* object, const TgrpRole& role)
{
    TgrpGroupList* groups = GetGroupsOf(object);
    if (!groups)
        return;
    // From the end to the start, with three groups 2, 1, 0, so that an erase leaves the indexes
    // still to come unchanged.
    for (int i = groups->GetCount(); i-- > 0;)
    {
        TgrpGroup* g = groups->GetItem(i);
        if (!g->GetRoles().HasRoleOfClass(role))
            continue;
        g->RemoveMember(object);
        groups->fItems.erase(groups->fItems.begin() + i);
    }
    if (groups->IsEmpty())
        DropObject(object);
}

void TgrpGroupTable::RemoveFromGroup(const TObject* object, TgrpGroup* group)
{
    if (!group)
        return;
    group->RemoveMember(object);
    TgrpGroupList* groups = GetGroupsOf(object);
    if (!groups)
        return;
    // A list by object owns nothing, so this removes the entry and leaves the group alive.
    groups->Remove(group);
    if (groups->IsEmpty())
        DropObject(object);
}

void TgrpGroupTable::ObjectDeleted(const TObject* object)
{
    auto it = fGroupsByObject.find(object);
    if (it != fGroupsByObject.end())
    {
        // The list is taken out of the map before the groups are changed, so the table no longer
        // knows the object while its memberships are undone.
        std::unique_ptr<TgrpGroupList> groups = std::move(it->second);
        fGroupsByObject.erase(it);
        for (int i = 0; i < groups->GetCount(); ++i)
            groups->GetItem(i)->RemoveMember(object);
    }
    fGroupedObjects.erase(object);
    fMarks.erase(object);
}

// Goes through the lists of all grouped objects, so its cost grows with their number. Lists left
// empty stay until the next Cleanup.
void TgrpGroupTable::ForgetGroup(const TgrpGroup* group)
{
    for (auto& [object, list] : fGroupsByObject)
    {
        auto& items = list->fItems;
        items.erase(std::remove(items.begin(), items.end(), group), items.end());
    }
    // A group is an object too and can have entries of its own; CollectMembers, for one, marks
    // groups.
    fGroupedObjects.erase(group);
    fMarks.erase(group);
}

void TgrpGroupTable::DeleteGroup(const std::string& name)
{
    TgrpGroup* group = FindGroup(name);
    if (!group)
        return;
    // Called here although Free does so too, because a list that does not own its groups frees
    // nothing and would not report back.
    ForgetGroup(group);
    // Only the newest number is given back. With NextId at 4, deleting group 3 sets it to 3, while
    // deleting group 2 leaves it at 4 and the gap remains until Rebuild numbers anew.
    if (group->Id == NextId - 1)
        --NextId;
    fGroups->Remove(group);
}

// Brings ids and lists by object in line with the group list. Ids are given out again from 1 in
// list order, so those read from a file do not last.
void TgrpGroupTable::Rebuild()
{
    fGroups->PackAll();
    NextId = 1;
    for (int i = 0; i < fGroups->GetCount(); ++i)
    {
        TgrpGroup* g = fGroups->GetItem(i);
        // All groups get their table before the second loop, since both the conflict test and the
        // subscription of roles do nothing without one.
        g->Table = this;
        g->Id = TakeNextId();
    }
    fGroupsByObject.clear();
    fGroupedObjects.clear();
    fMarks.clear();
    for (int i = 0; i < fGroups->GetCount(); ++i)
    {
        TgrpGroup* g = fGroups->GetItem(i);
        // members a file named are admitted now that every earlier group is
        // in place, so that the role rules see the same table in any order
        g->AdmitPendingMembers();
        g->GetRoles().SubscribeAll();
        // every member of every group: marks shared across the groups would
        // leave an object of two groups listed under the first only
        for (TManagedObject* m : g->CreateMemberList(false))
        {
            GetOrCreateGroupsOf(m).AddUnique(g);
            RegisterMember(m);
        }
    }
}

void TgrpGroupTable::SetGroups(std::unique_ptr<TgrpGroupList> list)
{
    if (!list || list.get() == fGroups.get())
        return;
    // The maps hold pointers to the old groups, so they are emptied before the assignment below
    // destroys those groups.
    fGroupsByObject.clear();
    fGroupedObjects.clear();
    fMarks.clear();
    fGroups = std::move(list);
    AttachGroups();
    Rebuild();
}

void TgrpGroupTable::AddGroupNames(const TObject* object, std::vector<std::string>& names) const
{
    if (TgrpGroupList* groups = GetGroupsOf(object))
        for (int i = 0; i < groups->GetCount(); ++i)
            names.push_back(groups->GetItem(i)->Name);
}

// Sweeps out what has died: members in the groups, then objects whose id no longer leads to them,
// then lists that are empty or have no grouped object.
void TgrpGroupTable::Cleanup()
{
    // While the table is being read its lists are incomplete, and a sweep could drop entries too
    // early.
    if (IsUpdating())
        return;
    fGroups->PackAll();
    for (auto it = fGroupedObjects.begin(); it != fGroupedObjects.end();)
    {
        if (IsLive(it->first, it->second.Id))
        {
            ++it;
            continue;
        }
        // Erased before the next line, which invalidates the iterator that the key comes from.
        fGroupsByObject.erase(it->first);
        it = fGroupedObjects.erase(it);
    }
    for (auto it = fGroupsByObject.begin(); it != fGroupsByObject.end();)
        if (it->second->IsEmpty() || fGroupedObjects.find(it->first) == fGroupedObjects.end())
            it = fGroupsByObject.erase(it);
        else
            ++it;
}

void TgrpGroupTable::NotifyGroupChanged(TgrpGroup& group, uint8_t code)
{
    if (OnGroupChanged)
        OnGroupChanged(group, code);
}

bool TgrpGroupTable::IsMarked(const TObject* object) const
{
    auto it = fMarks.find(object);
    return it != fMarks.end() && it->second;
}

void TgrpGroupTable::Mark(const TObject* object)
{
    fMarks[object] = true;
}

void TgrpGroupTable::ClearMarks()
{
    fMarks.clear();
}

// Does not sweep: an entry left by a dead object is still there but counts as not grouped.
bool TgrpGroupTable::IsGrouped(const TObject* object) const
{
    auto it = fGroupedObjects.find(object);
    return it != fGroupedObjects.end() && IsLive(object, it->second.Id);
}

// Sweeps first, so that no dead members are referred to, then writes the table, its list and the
// groups with their roles, in that order.
void TgrpGroupTable::WriteObjects(TspWriter& writer)
{
    Cleanup();
    TspRefManager& rm = TspRefManager::Instance();
    // parts adopted by a read left the registry when the read ended
    rm.Register(this);
    rm.Register(fGroups.get());
    writer.WriteObject(this);
    writer.WriteObject(fGroups.get());
    fGroups->WriteObjects(writer);
}

// ---------------------------------------------------------------- role provider

namespace grpGroups
{
// A plain pointer instead of a static object, so that Release decides when the prototypes end.
TgrpRoleProvider*& ProviderSlot()
{
    static TgrpRoleProvider* provider = nullptr;
    return provider;
}

TgrpRoleProvider& TgrpRoleProvider::Instance()
{
    TgrpRoleProvider*& slot = ProviderSlot();
    if (!slot)
        slot = new TgrpRoleProvider();
    return *slot;
}

// The slot is cleared before the old provider is destroyed at the end of the function. A later
// call of Instance creates a new one.
void TgrpRoleProvider::Release()
{
    std::unique_ptr<TgrpRoleProvider> old(ProviderSlot());
    ProviderSlot() = nullptr;
}

// Takes the role by value: unlike with TgrpRoleList::Add, a role refused for its name is
// destroyed.
bool TgrpRoleProvider::Register(std::unique_ptr<TgrpRole> role)
{
    if (!role)
        return false;
    for (const auto& r : fItems)
        if (r->Name == role->Name)
            return false;
    fItems.push_back(std::move(role));
    return true;
}

TgrpRole* TgrpRoleProvider::GetItem(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}
} // namespace grpGroups

// ---------------------------------------------------------------- filers

namespace
{
// Creates the table without a model, collects its list and model from the reference blocks, and
// puts everything in order in Loaded.
class TgrpGroupTableReader : public TspObjectReader
{
    SY_CLASS(TgrpGroupTableReader, TspObjectReader)
public:
    TgrpGroupTableReader() : TspObjectReader(TgrpGroupTable::StaticClass(), "grpGRPTBL", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        auto table = std::make_unique<TgrpGroupTable>(nullptr);
        // Holds back Cleanup during the read; Loaded ends the update.
        table->BeginUpdate();
        return table;
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* t = CheckedGroupObject<TgrpGroupTable>(object);
        // The number read serves only until Loaded, where Rebuild counts again from 1.
        return block.GetTag() == kTagMain && block.ReadCardinal(t->NextId);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* t = CheckedGroupObject<TgrpGroupTable>(object);
        block.First();
        // Only the first object of the block is used; an empty block gives null and is refused by
        // both branches.
        TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
        if (block.Tag == kTagMain && block.Kind == kKindItems)
        {
            auto* list = dynamic_cast<TgrpGroupList*>(candidate);
            // the table's groups are an owning list of its own
            if (!list || !list->OwnsItems())
                return false;
            const bool adopted = AdoptPart(candidate, t, t->GroupsSlot());
            // Needed after the adoption, as the list put in the slot does not yet point back to
            // this table.
            t->AttachGroups();
            return adopted;
        }
        if (block.Tag == kTagModel && block.Kind == kKindModel)
        {
            if (!dynamic_cast<TModel*>(candidate))
                return false;
            t->SetModel(candidate);
            return true;
        }
        return false;
    }
    void Loaded(TObject* object) override
    {
        auto* t = CheckedGroupObject<TgrpGroupTable>(object);
        // Before EndUpdate, so that the lists by object are complete when sweeps are allowed
        // again.
        t->Rebuild();
        t->EndUpdate();
    }
};

class TgrpGroupTableWriter : public TspObjectWriter
{
    SY_CLASS(TgrpGroupTableWriter, TspObjectWriter)
public:
    TgrpGroupTableWriter() : TspObjectWriter(TgrpGroupTable::StaticClass(), "grpGRPTBL", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* t = CheckedGroupObject<TgrpGroupTable>(object);
        BlockWriter->WriteCardinal(kTagMain, t->NextId, kFieldX);
        WriteObjectReference(*BlockWriter, kTagMain, kKindItems, &t->GetGroups());
        // A model that no longer lives is left out, and the table is then read back without one.
        if (TObject* model = t->GetModel())
            WriteObjectReference(*BlockWriter, kTagModel, kKindModel, model);
    }
};

class TgrpGroupListReader : public TspObjectReader
{
    SY_CLASS(TgrpGroupListReader, TspObjectReader)
public:
    TgrpGroupListReader() : TspObjectReader(TgrpGroupList::StaticClass(), "grpGRPLST", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        // Owning, because the table reader refuses any other list.
        return std::make_unique<TgrpGroupList>(true);
    }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* list = CheckedGroupObject<TgrpGroupList>(object);
        if (block.Tag != kTagMain || block.Kind != kKindItems)
            return false;
        for (block.First(); !block.Eof(); block.Next())
            if (auto* g = ClaimPartAs<TgrpGroup>(block.ReadObject(), list))
                list->Add(g);
        return true;
    }
};

class TgrpGroupListWriter : public TspObjectWriter
{
    SY_CLASS(TgrpGroupListWriter, TspObjectWriter)
public:
    TgrpGroupListWriter() : TspObjectWriter(TgrpGroupList::StaticClass(), "grpGRPLST", 1, 0) {}
    void Write(TObject* object) override
    {
        auto* list = CheckedGroupObject<TgrpGroupList>(object);
        for (int i = 0; i < list->GetCount(); ++i)
            WriteObjectReference(*BlockWriter, kTagMain, kKindItems, list->GetItem(i));
    }
};

// Reads a group in pieces: name and flags at once, roles as they come, members only noted until
// the table rebuilds.
class TgrpGroupReader : public TspObjectReader
{
    SY_CLASS(TgrpGroupReader, TspObjectReader)
public:
    TgrpGroupReader() : TspObjectReader(TgrpGroup::StaticClass(), "grpGRP", 1, 1) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgrpGroup>(nullptr, std::string());
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* g = CheckedGroupObject<TgrpGroup>(object);
        if (block.GetTag() == kTagProjectKey)
        {
            std::string key;
            if (!block.ReadString(key))
                return false;
            g->SetProjectKey(key);
            return true;
        }
        if (block.GetTag() != kTagMain)
            return false;
        if (!(block.ReadString(g->Name) && block.ReadCardinal(g->Id)))
            return false;
        // Records of minor version 0 end after name and id; flags and label then keep the values
        // of a new group.
        if (block.Minor < 1)
            return true;
        return block.ReadBoolean(g->BlockBound) && block.ReadBoolean(g->SecondFlag) && block.ReadString(g->Label);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* g = CheckedGroupObject<TgrpGroup>(object);
        if (block.Tag != kTagMain)
            return false;
        switch (block.Kind)
        {
        case kKindTable:
        {
            block.First();
            auto* table = block.Eof() ? nullptr : dynamic_cast<TgrpGroupTable*>(block.ReadObject());
            if (!table)
                return false;
            g->Table = table;
            return true;
        }
        case kKindItems:
            // admitted when the table rebuilds, with every earlier group in place
            for (block.First(); !block.Eof(); block.Next())
                g->AddPendingMember(dynamic_cast<TManagedObject*>(block.ReadObject()));
            return true;
        case kKindRoles:
            for (block.First(); !block.Eof(); block.Next())
            {
                auto* claimed = ClaimPartAs<TgrpRole>(block.ReadObject(), g);
                if (!claimed)
                    continue;
                std::unique_ptr<TgrpRole> role(claimed);
                // Add leaves a refused role, such as one with a repeated name, in the local
                // pointer, so it is freed here.
                if (!g->GetRoles().Add(role))
                    FreePart(std::move(role));
            }
            return true;
        default:
            return false;
        }
    }
};

class TgrpGroupWriter : public TspObjectWriter
{
    SY_CLASS(TgrpGroupWriter, TspObjectWriter)
public:
    TgrpGroupWriter() : TspObjectWriter(TgrpGroup::StaticClass(), "grpGRP", 1, 1) {}
    void Write(TObject* object) override
    {
        auto* g = CheckedGroupObject<TgrpGroup>(object);
        // May fetch the key at this moment if the group has none yet. It goes under its own tag,
        // apart from the main data.
        BlockWriter->WriteString(kTagProjectKey, g->GetProjectKey(), kFieldX);
        // Name, id, both flags and label must keep this order, since the reader takes them from
        // the main block one after another.
        BlockWriter->WriteString(kTagMain, g->Name, kFieldX);
        BlockWriter->WriteCardinal(kTagMain, g->Id, kFieldX);
        BlockWriter->WriteBoolean(kTagMain, g->BlockBound, kFieldX);
        BlockWriter->WriteBoolean(kTagMain, g->SecondFlag, kFieldX);
        BlockWriter->WriteString(kTagMain, g->Label, kFieldX);
        if (g->Table)
            WriteObjectReference(*BlockWriter, kTagMain, kKindTable, g->Table);
        // Leaves out dead members and does not touch the marks of the table.
        for (TManagedObject* m : g->CreateMemberList(false))
            WriteObjectReference(*BlockWriter, kTagMain, kKindItems, m);
        for (int i = 0; i < g->GetRoles().Count(); ++i)
            WriteObjectReference(*BlockWriter, kTagMain, kKindRoles, g->GetRoles().GetItem(i));
    }
};

} // namespace

TgrpRoleReader::TgrpRoleReader() : TspObjectReader(TgrpRole::StaticClass(), "grpGRPRLE", 1, 0) {}

// Tells the blocks apart by tag: the project key alone, or name followed by value. An unknown tag
// or an object that is no role gives false.
bool TgrpRoleReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* r = dynamic_cast<TgrpRole*>(object);
    if (!r)
        return false;
    if (block.GetTag() == kTagProjectKey)
    {
        std::string key;
        if (!block.ReadString(key))
            return false;
        r->SetProjectKey(key);
        return true;
    }
    return block.GetTag() == kTagMain && block.ReadString(r->Name) && block.ReadString(r->Value);
}

TgrpRoleWriter::TgrpRoleWriter() : TspObjectWriter(TgrpRole::StaticClass(), "grpGRPRLE", 1, 0) {}

// Value follows name under the main tag, in the order in which the reader takes them.
void TgrpRoleWriter::Write(TObject* object)
{
    auto* r = dynamic_cast<TgrpRole*>(object);
    if (!r)
        return;
    BlockWriter->WriteString(kTagProjectKey, r->GetProjectKey(), kFieldX);
    BlockWriter->WriteString(kTagMain, r->Name, kFieldX);
    BlockWriter->WriteString(kTagMain, r->Value, kFieldX);
}

void RegisterGroupFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TgrpGroupTableReader>());
    hierarchy.RegisterWriter(std::make_unique<TgrpGroupTableWriter>());
    hierarchy.RegisterReader(std::make_unique<TgrpGroupListReader>());
    hierarchy.RegisterWriter(std::make_unique<TgrpGroupListWriter>());
    hierarchy.RegisterReader(std::make_unique<TgrpGroupReader>());
    hierarchy.RegisterWriter(std::make_unique<TgrpGroupWriter>());
    hierarchy.RegisterReader(std::make_unique<TgrpRoleReader>());
    hierarchy.RegisterWriter(std::make_unique<TgrpRoleWriter>());
}

void RegisterGroups(TspFilerHierarchy& hierarchy)
{
    RegisterGroupFilers(hierarchy);
    // The present parts are fetched, changed and set again, so that entries made by other units
    // are kept.
    TwModelParts parts = wRoot::ModelParts();
    parts.GroupTable = {&TgrpGroupTable::StaticClass(),
                        [](TwObject& model) { return std::make_unique<TgrpGroupTable>(&model); }};
    // A table of another class has no groups to write along and goes out as a single object.
    parts.WriteGroupTable = [](TObject& table, TspWriter& writer)
    {
        if (auto* t = dynamic_cast<TgrpGroupTable*>(&table))
            t->WriteObjects(writer);
        else
            writer.WriteObject(&table);
    };
    wRoot::SetModelParts(parts);
}

// Empties the two entries for the group table and ends the prototype roles; the filers stay with
// the hierarchy they were given to.
void UnregisterGroups()
{
    TwModelParts parts = wRoot::ModelParts();
    parts.GroupTable = {};
    parts.WriteGroupTable = {};
    wRoot::SetModelParts(parts);
    grpGroups::TgrpRoleProvider::Release();
}

} // namespace sy
