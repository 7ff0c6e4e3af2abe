#pragma once
// Groups: named sets of model objects (walls, segments, wall references and
// whatever else offers an outline) with a display label and roles. Every
// model has one group table that owns its groups, hands out their ids and
// keeps, for each grouped object, the groups it belongs to. Roles attach
// behaviour to a group and decide which groups may share members.
//
// Members are held weakly: a member that dies drops out of its groups
// through the table's deletion observer, and whatever was missed is swept
// by Cleanup. Lists keyed by object check the object's identity, since
// registry handles and addresses are reused after a free.

#include "Persistence/spManagedObjects.h"
#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TgrpGroup;
class TgrpGroupList;
class TgrpGroupTable;
class TgrpRole;
class TspWriter;

class TgrpGroupProxy : public TManagedRef
{
    SY_CLASS(TgrpGroupProxy, TManagedRef)
public:
    using TManagedRef::TManagedRef;
};

class TgrpRoleProxy : public TManagedRef
{
    SY_CLASS(TgrpRoleProxy, TManagedRef)
public:
    using TManagedRef::TManagedRef;
};

// A role of a group. The concrete roles (delivery lots ...) fill in what
// they do to the group's objects.
class TgrpRole : public TManagedObject
{
    SY_CLASS(TgrpRole, TManagedObject)
public:
    TgrpRole() = default;
    ~TgrpRole() override;

    TManagedRef* CreateManagedRef() override;
    virtual void ApplyToObjects(const std::vector<TManagedObject*>& objects, TObject* context) = 0;
    // Copies the name.
    virtual void AssignFrom(const TgrpRole& role);
    virtual bool Absorbs(const TgrpGroup& group) const;
    // Applies the role to the group's distinct members.
    virtual void ApplyToGroup(TgrpGroup& group, TObject* context);
    virtual void GetName(std::string& text) const { text = Name; }

    // Fetched once from the projects dispatcher.
    const std::string& GetProjectKey();
    void SetProjectKey(const std::string& key) { ProjectKey = key; fProjectKeyFetched = true; }

    std::string ProjectKey;
    std::string Value;
    std::string Name;
    TgrpGroup* Group = nullptr; // not owned

private:
    bool fProjectKeyFetched = false;
};

class TgrpRoleList : public TObject
{
    SY_CLASS(TgrpRoleList, TObject)
public:
    explicit TgrpRoleList(TgrpGroup* group) : fGroup(group) {}
    ~TgrpRoleList() override;
    TgrpRoleList(const TgrpRoleList&) = delete;
    TgrpRoleList& operator=(const TgrpRoleList&) = delete;

    // False (the caller keeps the role) when a role of that name is there.
    bool Add(std::unique_ptr<TgrpRole>& role);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TgrpRole* GetItem(int index) const;
    bool HasName(const std::string& name) const;
    // A role of exactly the same class is in the list.
    bool HasRoleOfClass(const TgrpRole& role) const;
    virtual bool IsFixed() const { return false; }
    // Subscribes every role to the model of the group's table.
    void SubscribeAll();

private:
    void Subscribe(TgrpRole& role);
    TgrpGroup* fGroup;
    std::vector<std::unique_ptr<TgrpRole>> fItems;
};

class TgrpGroup : public TManagedObject
{
    SY_CLASS(TgrpGroup, TManagedObject)
public:
    TgrpGroup(TgrpGroupTable* table = nullptr, std::string name = std::string());
    ~TgrpGroup() override;

    TManagedRef* CreateManagedRef() override;
    virtual bool Absorbs(const TgrpGroup& group) const;

    // Admits the object when CanAdd holds, it offers an outline and it is no
    // member yet.
    bool AddMember(TObject* object);
    bool CanAdd(TObject* object);
    bool HasRoleConflict(TObject* object);
    bool Contains(const TObject* object) const;
    int GetMemberCount() const noexcept { return static_cast<int>(fMembers.size()); }
    TManagedObject* GetMember(int index) const;
    // Drops members that left the registry.
    void Pack();
    void RemoveMember(const TObject* object);
    // All members in order, or (distinct) the members no other group of the
    // current traversal has yielded yet.
    std::vector<TManagedObject*> CreateMemberList(bool distinct);
    void CollectMembers(std::vector<TManagedObject*>& list);

    const std::string& GetProjectKey();
    void SetProjectKey(const std::string& key) { ProjectKey = key; fProjectKeyFetched = true; }
    void SetBlockBound(bool value) { BlockBound = value; }
    std::string DisplayName() const;

    TgrpRoleList& GetRoles() { return *fRoles; }
    const TgrpRoleList& GetRoles() const { return *fRoles; }

    // Members named by a file wait here until the table has its groups.
    void AddPendingMember(TManagedObject* object);
    void AdmitPendingMembers();

    uint32_t Id = 0;
    TgrpGroupTable* Table = nullptr; // not owned
    std::string Name;
    std::string Label;
    std::string ProjectKey;
    bool BlockBound = false;
    bool SecondFlag = false;

private:
    TManagedObject* Live(size_t index) const;
    std::unique_ptr<TgrpRoleList> fRoles;
    std::vector<TManagedRef*> fMembers;
    std::unordered_map<const TObject*, TManagedRef*> fMemberIndex;
    std::vector<TManagedRef*> fPending;
    bool fProjectKeyFetched = false;
};

class TgrpGroupList : public TObject
{
    SY_CLASS(TgrpGroupList, TObject)
public:
    // A list that a file may name is registered with the object registry.
    explicit TgrpGroupList(bool ownsItems, bool registered = true);
    ~TgrpGroupList() override;
    TgrpGroupList(const TgrpGroupList&) = delete;
    TgrpGroupList& operator=(const TgrpGroupList&) = delete;

    bool OwnsItems() const noexcept { return fOwnsItems; }
    TgrpGroup* GetOrAdd(const std::string& name, TgrpGroupTable* table);
    // Appends a group (an owning list takes it).
    void Add(TgrpGroup* group);
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TgrpGroup* FindByName(const std::string& name) const;
    TgrpGroup* GetItem(int index) const;
    int IndexOf(const TgrpGroup* group) const;
    void RemoveByName(const std::string& name);
    void Remove(const TgrpGroup* group);
    void RemoveMemberFromAll(const TObject* object);
    // Not added when the group is there or a group of the list absorbs it.
    bool AddUnique(TgrpGroup* group);
    bool IsEmpty() const noexcept { return fItems.empty(); }
    void PackAll();
    // This list becomes non-owning and holds the other's groups.
    void AssignShallow(const TgrpGroupList& other);
    bool HasRoleNamed(const std::string& name) const;
    // Drops every group with a role of exactly the role's class, taking the
    // object out of them.
    void RemoveGroupsWithRoleClass(const TObject* object, const TgrpRole& role);
    // The groups, each followed by its roles.
    void WriteObjects(TspWriter& writer);
    void Clear();

private:
    friend class TgrpGroupTable;
    void Free(TgrpGroup* group);
    std::vector<TgrpGroup*> fItems;
    bool fOwnsItems;
    // the table whose groups an owning list holds: told before a group is freed
    TgrpGroupTable* fTable = nullptr;
};

// Tells its table about every object that leaves the registry.
class TgrpTableDeletionObserver : public TspDeletionObserver
{
public:
    explicit TgrpTableDeletionObserver(TgrpGroupTable& table) : Table(table) {}
    void ObjectDeleted(TObject* object) override;
    TgrpGroupTable& Table;
};

class TgrpGroupTable : public TObject
{
    SY_CLASS(TgrpGroupTable, TObject)
public:
    using TGroupChanged = std::function<void(TgrpGroup& group, uint8_t code)>;

    explicit TgrpGroupTable(TObject* model = nullptr);
    ~TgrpGroupTable() override;
    TgrpGroupTable(const TgrpGroupTable&) = delete;
    TgrpGroupTable& operator=(const TgrpGroupTable&) = delete;

    // The model while it lives (held weakly).
    TObject* GetModel() const;
    void SetModel(TObject* model);

    TgrpGroupList* GetGroupsOf(const TObject* object) const;
    TgrpGroupList& GetOrCreateGroupsOf(const TObject* object);
    void RegisterMember(const TObject* object);
    bool AddToGroup(TObject* object, TgrpGroup* group);
    TgrpGroup* FindGroup(const std::string& name) const;
    TgrpGroup* GetOrAddGroup(const std::string& name);
    // Runs Cleanup, then a new non-owning list of the object's groups.
    std::unique_ptr<TgrpGroupList> CreateGroupsOfCopy(const TObject* object);
    void RemoveRoleGroups(const TObject* object, const TgrpRole& role);
    // Takes the object out of this one group; its other groups keep it.
    void RemoveFromGroup(const TObject* object, TgrpGroup* group);
    void ObjectDeleted(const TObject* object);
    void DeleteGroup(const std::string& name);
    void Rebuild();
    // Takes the list (an owning one) as the table's groups and rebuilds.
    void SetGroups(std::unique_ptr<TgrpGroupList> list);
    void AddGroupNames(const TObject* object, std::vector<std::string>& names) const;
    void BeginUpdate() { ++fUpdateLevel; }
    void EndUpdate() { --fUpdateLevel; }
    bool IsUpdating() const noexcept { return fUpdateLevel > 0; }
    void Cleanup();
    uint32_t TakeNextId() { return NextId++; }
    int GetGroupCount() const noexcept { return fGroups->GetCount(); }
    TgrpGroup* GetGroup(int index) const { return fGroups->GetItem(index); }
    TgrpGroupList& GetGroups() const noexcept { return *fGroups; }
    std::unique_ptr<TgrpGroupList>& GroupsSlot() noexcept { return fGroups; }
    void NotifyGroupChanged(TgrpGroup& group, uint8_t code);
    // The table, its group list, and each group followed by its roles.
    void WriteObjects(TspWriter& writer);

    // Marks of the traversal of distinct members.
    bool IsMarked(const TObject* object) const;
    void Mark(const TObject* object);
    void ClearMarks();
    bool IsGrouped(const TObject* object) const;
    int GetGroupedCount() const noexcept { return static_cast<int>(fGroupedObjects.size()); }

    TGroupChanged OnGroupChanged;
    uint32_t NextId = 1;

private:
    struct TGrouped
    {
        TspId Id = 0; // the handle the object had when it was grouped
    };
    friend class TgrpGroupList;
    bool IsLive(const TObject* object, TspId id) const;
    void DropObject(const TObject* object);
    // A group about to be freed leaves every object's list.
    void ForgetGroup(const TgrpGroup* group);

public:
    // An owning group list tells this table before it frees a group.
    void AttachGroups();

private:

    TManagedRef* fModel = nullptr;
    std::unique_ptr<TgrpTableDeletionObserver> fDeletionObserver;
    std::unique_ptr<TgrpGroupList> fGroups;
    std::unordered_map<const TObject*, std::unique_ptr<TgrpGroupList>> fGroupsByObject;
    std::unordered_map<const TObject*, TGrouped> fGroupedObjects;
    // marks of a traversal (groups and members), kept apart from the set of
    // grouped objects
    std::unordered_map<const TObject*, bool> fMarks;
    int fUpdateLevel = 0;
};

namespace grpGroups
{
// The prototype roles of the program, by name.
class TgrpRoleProvider
{
public:
    static TgrpRoleProvider& Instance();
    static void Release();
    bool Register(std::unique_ptr<TgrpRole> role);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TgrpRole* GetItem(int index) const;

private:
    std::vector<std::unique_ptr<TgrpRole>> fItems;
};
} // namespace grpGroups

// The role level, "grpGRPRLE"; the concrete roles' filers derive from these
// and make the instances.
class TgrpRoleReader : public TspObjectReader
{
    SY_CLASS(TgrpRoleReader, TspObjectReader)
public:
    TgrpRoleReader();
    using TspObjectReader::TspObjectReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TgrpRoleWriter : public TspObjectWriter
{
    SY_CLASS(TgrpRoleWriter, TspObjectWriter)
public:
    TgrpRoleWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

// Filers of "grpGRPTBL", "grpGRPLST", "grpGRP" and "grpGRPRLE".
void RegisterGroupFilers(TspFilerHierarchy& hierarchy);
// The filers and the model's group table.
void RegisterGroups(TspFilerHierarchy& hierarchy);
void UnregisterGroups();

} // namespace sy
