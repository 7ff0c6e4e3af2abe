/*
 * Keeps options in a tree of nodes and moves them between memory, the stores and editing copies. A
 * node owns a default group, named groups and child nodes; a group owns its entries, and an entry
 * decides from the store's kind and its access control whether it is loaded or saved. Load and
 * Save walk down the tree, and a group opens its own section before touching values, since the
 * store has one current section. A workgroup is an editing copy whose changes reach the tree at
 * Commit. Names of deleted groups wait in the node until Save erases their sections.
 */
#include "Options/optEntries.h"

#include "Utils/utlAssert.h"
#include "Utils/utlTypes.h"

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------- entries

ToptEntry::ToptEntry(std::string name, TAccessControl* control) : fName(std::move(name))
{
    // Without a control of its own an entry takes the shared fallback, because CanLoadFrom and
    // CanSaveTo use the control without a null check.
    fControl.Set(control ? control : TAccessControls::Instance().GetFallback());
}

// Reading the machine hive is open to every entry, while writing it needs CanPublish (see
// CanSaveTo). The user hive asks the same question in both directions, so a value that may not be
// set personally is neither read from there nor written there.
bool ToptEntry::CanLoadFrom(const ToptConfigFile& store) const
{
    switch (store.Kind())
    {
    case ckUnspecified:
    case ckIniFile:
    case ckMachineHive:
        return true;
    case ckUserHive:
        return GetAccessControl()->CanSetPersonally();
    case ckPublish:
        return GetAccessControl()->CanPublish();
    // A kind outside the enum is refused here and in CanSaveTo, so a new store kind moves no
    // values until both switches know it.
    default:
        return false;
    }
}

bool ToptEntry::CanSaveTo(const ToptConfigFile& store) const
{
    switch (store.Kind())
    {
    case ckUnspecified:
    case ckIniFile:
        return true;
    case ckUserHive:
        return GetAccessControl()->CanSetPersonally();
    case ckMachineHive:
    case ckPublish:
        return GetAccessControl()->CanPublish();
    default:
        return false;
    }
}

void ToptEntry::BindAccessControl(TObject* cluster)
{
    if (TAccessControl* control = fControl.Get())
        control->Bind(cluster);
}

// The shared body of the entries that hold a plain Value. Read and Write must be a matching pair
// of store methods. Assign ignores a source of another class. Clone passes no control, which gives
// the copy the fallback, and CopyControl then replaces that with the control of the original.
// LoadFrom hands Value over by reference: a name the store does not have leaves the value as it
// was, which is how defaults survive a load.
#define SY_OPT_ENTRY_COMMON(Class, Code, Read, Write)                                                        \
    void Class::Assign(const ToptEntry& source)                                                              \
    {                                                                                                        \
        if (auto* s = dynamic_cast<const Class*>(&source))                                                   \
        {                                                                                                    \
            Value = s->Value;                                                                                \
            CopyControl(*s);                                                                                 \
        }                                                                                                    \
    }                                                                                                        \
    int32_t Class::GetValueType() const                                                                      \
    {                                                                                                        \
        return Code;                                                                                         \
    }                                                                                                        \
    std::unique_ptr<ToptEntry> Class::Clone() const                                                          \
    {                                                                                                        \
        auto e = std::make_unique<Class>(fName, Value, nullptr);                                             \
        e->CopyControl(*this);                                                                               \
        return e;                                                                                            \
    }                                                                                                        \
    void Class::LoadFrom(ToptConfigFile& store)                                                              \
    {                                                                                                        \
        if (CanLoadFrom(store))                                                                              \
            store.Read(fName, Value);                                                                        \
    }                                                                                                        \
    void Class::SaveTo(ToptConfigFile& store) const                                                          \
    {                                                                                                        \
        if (CanSaveTo(store))                                                                                \
            store.Write(fName, Value);                                                                       \
    }

// Dates go through the same floating-point calls as doubles; in the store the two look alike, and
// only GetValueType tells them apart.
SY_OPT_ENTRY_COMMON(ToptIntegerEntry, ovtInteger, ReadInteger, WriteInteger)
SY_OPT_ENTRY_COMMON(ToptBooleanEntry, ovtBoolean, ReadBool, WriteBool)
SY_OPT_ENTRY_COMMON(ToptDoubleEntry, ovtDouble, ReadFloat, WriteFloat)
SY_OPT_ENTRY_COMMON(ToptStringEntry, ovtString, ReadString, WriteString)
SY_OPT_ENTRY_COMMON(ToptDateTimeEntry, ovtDateTime, ReadFloat, WriteFloat)
#undef SY_OPT_ENTRY_COMMON

std::unique_ptr<TBoxed> ToptIntegerEntry::CreateBoxedValue() const
{
    return std::make_unique<TBoxedInteger>(Value);
}

std::unique_ptr<TBoxed> ToptBooleanEntry::CreateBoxedValue() const
{
    return std::make_unique<TBoxedBoolean>(Value);
}

std::unique_ptr<TBoxed> ToptDoubleEntry::CreateBoxedValue() const
{
    return std::make_unique<TBoxedDouble>(Value);
}

std::unique_ptr<TBoxed> ToptStringEntry::CreateBoxedValue() const
{
    return std::make_unique<TBoxedString>(Value);
}

// ---------------------------------------------------------------- combos

ToptComboEntry::ToptComboEntry(std::string name, TAccessControl* control)
    : ToptCustomComboEntry(std::move(name), control)
{
}

void ToptComboEntry::Assign(const ToptEntry& source)
{
    // The item list is not copied, so the index taken over counts in this entry's own fItems.
    if (auto* s = dynamic_cast<const ToptComboEntry*>(&source))
    {
        fIndex = s->GetItemIndex();
        CopyControl(*s);
    }
}

// The store holds the position, not the text: reordering the items changes what an already saved
// number selects. The number is taken as it comes; GetItemText does the range check.
void ToptComboEntry::LoadFrom(ToptConfigFile& store)
{
    if (CanLoadFrom(store))
        store.ReadInteger(fName, fIndex);
}

void ToptComboEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteInteger(fName, fIndex);
}

void ToptComboEntry::GetItemText(std::string& text) const
{
    // With three items the indexes 0 to 2 give a text; -1 or 3 gives an empty one.
    text = fIndex >= 0 && fIndex < static_cast<int32_t>(fItems.size()) ? fItems[static_cast<size_t>(fIndex)]
                                                                       : std::string();
}

ToptValueComboEntry::ToptValueComboEntry(std::string name, TAccessControl* control)
    : ToptCustomComboEntry(std::move(name), control)
{
}

void ToptValueComboEntry::Assign(const ToptEntry& source)
{
    if (auto* s = dynamic_cast<const ToptValueComboEntry*>(&source))
    {
        s->GetItemText(fText);
        CopyControl(*s);
    }
}

// Here the text itself is stored. A text that is not among the items is kept and saved back
// unchanged; it only has no index.
void ToptValueComboEntry::LoadFrom(ToptConfigFile& store)
{
    if (CanLoadFrom(store))
        store.ReadString(fName, fText);
}

void ToptValueComboEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteString(fName, fText);
}

// The index is not stored but searched for on each call, ignoring case. With the items "Red" and
// "Green" and the text "GREEN", both sides are lowered, "green" matches at 1 and 1 is returned.
// The first match wins, and -1 means the text is not in the list.
int32_t ToptValueComboEntry::GetItemIndex() const
{
    auto lower = [](std::string s)
    {
        // Only A to Z are changed; bytes of other characters stay as they are, so accented letters
        // must match exactly.
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    std::string text = lower(fText);
    for (size_t i = 0; i < fItems.size(); ++i)
        if (lower(fItems[i]) == text)
            return static_cast<int32_t>(i);
    return -1;
}

// Takes over the spelling of the list. An index outside it, such as -1, clears the text.
void ToptValueComboEntry::SetItemIndex(int32_t index)
{
    fText = index >= 0 && index < static_cast<int32_t>(fItems.size()) ? fItems[static_cast<size_t>(index)]
                                                                      : std::string();
}

// ---------------------------------------------------------------- version

std::string ToptVersion::ToText() const
{
    return std::to_string(Major) + "." + std::to_string(Minor);
}

// Splits at the first dot: "12.3" gives Major 12 and Minor 3, the reverse of ToText. With "1.2.3"
// the text tried for Minor is "2.3". A part that does not parse becomes -1, so bad text still
// yields a version and no error.
ToptVersion ToptVersion::Parse(const std::string& text)
{
    size_t dot = text.find('.');
    std::string major = dot == std::string::npos ? text : text.substr(0, dot);
    std::string minor = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    ToptVersion v;
    if (!TryParseInteger(major, v.Major))
        v.Major = -1;
    if (!TryParseInteger(minor, v.Minor))
        v.Minor = -1;
    return v;
}

// ---------------------------------------------------------------- groups

ToptGroup::ToptGroup(std::string name) : fName(std::move(name)) {}

// The node destroys the group during this call, so neither the caller nor code added after the
// call may use it again. A group without a node is left alone, and so is the default group, which
// DeleteGroup refuses.
void ToptGroup::Delete()
{
    if (fNode)
        fNode->DeleteGroup(this); // destroys this group
}

ToptEntry* ToptGroup::GetEntry(int index) const
{
    return index >= 0 && index < Count() ? fEntries[static_cast<size_t>(index)].get() : nullptr;
}

// Names are compared exactly, case included.
ToptEntry* ToptGroup::FindEntry(const std::string& name) const
{
    for (const auto& e : fEntries)
        if (e->Name() == name)
            return e.get();
    return nullptr;
}

// Gives the section the group is stored in: group "Default" in a node with path "A.B" gives
// "A.B.Default". Without a node the path starts with the dot.
std::string ToptGroup::GetPath() const
{
    ToptNode* node = GetNode();
    return (node ? node->GetPath() : std::string()) + "." + fName;
}

// Entry names stay unique within the group: for a known name the held entry takes over the value
// and the new object is dropped. Callers must therefore go on with the returned pointer, not with
// the one they passed in.
ToptEntry* ToptGroup::AddEntry(std::unique_ptr<ToptEntry> entry)
{
    SY_ASSERT(entry != nullptr, "ToptGroup.AddEntry: entry missing");
    ToptEntry* held = FindEntry(entry->Name());
    if (held)
        held->Assign(*entry);
    else
    {
        fEntries.push_back(std::move(entry));
        held = fEntries.back().get();
    }
    TAccessControl* control = held->GetAccessControl();
    // An entry that has only the fallback control inherits the one of the node; a control set on
    // purpose is kept.
    if (!control || control->Name == "ACFallback")
    {
        ToptNode* node = GetNode();
        TAccessControl* nodeControl = node ? node->GetAccessControl() : nullptr;
        held->SetAccessControl(nodeControl ? nodeControl : TAccessControls::Instance().GetFallback());
    }
    fModified = true;
    return held;
}

// The copy has no node yet and is not marked modified; AppendGroup ties it to its node.
std::unique_ptr<ToptGroup> ToptGroup::CloneAs(const std::string& name) const
{
    auto g = std::make_unique<ToptGroup>(name);
    g->Version = Version;
    for (const auto& e : fEntries)
        g->fEntries.push_back(e->Clone());
    return g;
}

void ToptGroup::CopyFrom(const ToptGroup& group)
{
    fModified = true;
    // Copying a group onto itself still marks it modified but must stop here, as there is nothing
    // to copy.
    if (&group == this)
        return;
    Version = group.Version;
    // The clones are collected first and swapped in together. This frees the old entries, so
    // pointers got earlier from GetEntry or FindEntry are no longer valid.
    std::vector<std::unique_ptr<ToptEntry>> entries;
    for (const auto& e : group.fEntries)
        entries.push_back(e->Clone());
    fEntries = std::move(entries);
}

void ToptGroup::WriteValues(ToptConfigFile& store) const
{
    // The result is not needed: opening makes the section current even when it does not exist, and
    // the writes then create it.
    store.OpenSection(GetPath());
    store.WriteString("Version", Version.ToText());
    for (const auto& e : fEntries)
        e->SaveTo(store);
}

void ToptGroup::Save(ToptConfigFile& store)
{
    WriteValues(store);
    fModified = false;
}

// Writes the same values as Save but leaves fModified alone, since a copy written elsewhere does
// not settle the changes still to be saved.
void ToptGroup::Export(ToptConfigFile& store) const
{
    WriteValues(store);
}

void ToptGroup::Load(ToptConfigFile& store)
{
    // A missing section leaves the values, the version and fModified as they are. For a group
    // freshly cloned from the default group that means it keeps the default values.
    if (!store.OpenSection(GetPath()))
        return;
    std::string version;
    if (store.ReadString("Version", version))
        Version = ToptVersion::Parse(version);
    for (const auto& e : fEntries)
        e->LoadFrom(store);
    fModified = false;
}

// Lays stored values over the present ones as an edit: unlike Load it leaves the version alone and
// ends with fModified set, so that Commit on an existing workgroup copies them to its source.
void ToptGroup::LoadChanges(ToptConfigFile& store)
{
    store.OpenSection(GetPath());
    for (const auto& e : fEntries)
        e->LoadFrom(store);
    fModified = true;
}

void ToptGroup::BindAccessControls(TObject* cluster)
{
    for (const auto& e : fEntries)
        e->BindAccessControl(cluster);
}

// ---------------------------------------------------------------- workgroups

ToptWorkgroup::ToptWorkgroup(ToptGroup* source, std::string name)
    : ToptGroup(std::move(name)), fSource(source)
{
    SY_ASSERT(source != nullptr, "ToptWorkgroup.Create: source missing");
    CopyFrom(*source);
    // CopyFrom has just set the flag, but a fresh copy holds no edits yet.
    fModified = false;
}

ToptNode* ToptWorkgroup::GetNode() const
{
    // Asked of the source on each call, so the answer stays right after Commit has moved fSource
    // to another group.
    return fSource ? fSource->GetNode() : nullptr;
}

// Carries the edits into the tree as Mode says: copy to the source, delete the source, or create a
// group under the workgroup's name. The source must still be alive.
void ToptWorkgroup::Commit()
{
    switch (Mode)
    {
    case wmExisting:
        if (fModified)
            fSource->CopyFrom(*this);
        break;
    case wmDeleted:
        // The node is fetched before the deletion, because afterwards fSource points to a
        // destroyed group and cannot be asked.
        if (ToptNode* node = fSource->GetNode())
        {
            if (fSource != &node->DefaultGroup())
                fSource->Delete();
            // Moves off the destroyed group. Mode stays wmDeleted, so a second Commit comes here
            // again, finds the default group as source and deletes nothing.
            fSource = &node->DefaultGroup();
        }
        break;
    case wmNew:
        if (fName != fSource->Name())
            if (ToptNode* node = fSource->GetNode())
            {
                // A group of that name may have been added since the workgroup was made; it is
                // then reused and overwritten, not doubled.
                ToptGroup* group = node->FindOrAddGroup(fName);
                group->CopyFrom(*this);
                fSource = group;
            }
        // From now on the workgroup edits the group it created: a later
        // commit must copy its changes there.
        Mode = wmExisting;
        break;
    default:
        break;
    }
    fModified = false;
}

void ToptWorkgroup::Revert()
{
    CopyFrom(*fSource);
    fModified = false;
}

// Deletes the object itself, so it must be on the heap, must not be owned by a unique_ptr at the
// same time, and must not be used by the caller after its own release.
void ToptWorkgroup::Release() noexcept
{
    if (--fRefCount <= 0)
        delete this; // counted sharing: the last holder frees it
}

ToptWorkgroup* ToptWorkgroupList::Items(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

// Hands the workgroup to the caller and closes the gap, so later items move down by one index. An
// index out of range gives null.
std::unique_ptr<ToptWorkgroup> ToptWorkgroupList::Extract(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    auto w = std::move(fItems[static_cast<size_t>(index)]);
    fItems.erase(fItems.begin() + index);
    return w;
}

// ---------------------------------------------------------------- iterator

ToptGroupIterator::ToptGroupIterator(const ToptNode& node)
{
    // The iterator holds a snapshot of plain pointers: groups added later are missing, and
    // deleting a group while the iterator is in use leaves a dangling pointer. The default group
    // is not among them.
    for (int i = 0; i < node.GroupCount(); ++i)
        fGroups.push_back(node.GetGroup(i));
    // Selection sort by name (ordinal): stable enough for unique names.
    for (size_t i = 0; i + 1 < fGroups.size(); ++i)
    {
        // Example: Zeta, Alpha, Mid becomes Alpha, Zeta, Mid after the first round and Alpha, Mid,
        // Zeta after the second. Capitals sort before small letters, so "Zeta" comes before
        // "alpha".
        size_t min = i;
        for (size_t j = i + 1; j < fGroups.size(); ++j)
            if (fGroups[j]->Name() < fGroups[min]->Name())
                min = j;
        std::swap(fGroups[i], fGroups[min]);
    }
}

std::string ToptGroupIterator::GetName() const
{
    return IsDone() ? std::string() : fGroups[static_cast<size_t>(fPosition)]->Name();
}

std::unique_ptr<ToptWorkgroup> ToptGroupIterator::CreateWorkgroup() const
{
    if (IsDone())
        return nullptr;
    ToptGroup* g = fGroups[static_cast<size_t>(fPosition)];
    return std::make_unique<ToptWorkgroup>(g, g->Name());
}

ToptGroup* ToptGroupIterator::GetGroup(int index) const
{
    return index >= 0 && index < Count() ? fGroups[static_cast<size_t>(index)] : nullptr;
}

// ---------------------------------------------------------------- nodes

ToptNode::ToptNode(std::string name, ToptNode* parent)
    : fName(std::move(name)), fParent(parent), fDefault(std::make_unique<ToptGroup>("Default"))
{
    // Set by hand because the default group does not go through AppendGroup; it stays out of
    // fGroups and so out of GroupCount and the stored name list.
    fDefault->fNode = this;
}

ToptNode::~ToptNode() = default;

std::string ToptNode::GetPath() const
{
    // Climbs to the root, whose name comes first: root "A" with child "B" gives "A.B".
    return fParent ? fParent->GetPath() + "." + fName : fName;
}

// The way into fGroups: it sets the back pointer that Delete and GetPath depend on.
ToptGroup* ToptNode::AppendGroup(std::unique_ptr<ToptGroup> group)
{
    group->fNode = this;
    fGroups.push_back(std::move(group));
    return fGroups.back().get();
}

void ToptNode::DeleteCurrent()
{
    ToptGroup* g = Current();
    if (!g)
        return;
    // The group at the cursor goes; the one after it moves up to the cursor.
    g->Delete();
}

void ToptNode::DeleteGroup(ToptGroup* group)
{
    if (!group || group == fDefault.get())
        return;
    for (size_t i = 0; i < fGroups.size(); ++i)
        if (fGroups[i].get() == group)
        {
            // The name must be noted before the erase, which destroys the group that holds it.
            AddDeletedName(group->Name());
            fGroups.erase(fGroups.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

ToptGroup* ToptNode::GetGroup(int index) const
{
    return index >= 0 && index < GroupCount() ? fGroups[static_cast<size_t>(index)].get() : nullptr;
}

ToptGroup* ToptNode::FindGroup(const std::string& name) const
{
    for (const auto& g : fGroups)
        if (g->Name() == name)
            return g.get();
    return nullptr;
}

ToptGroup* ToptNode::FindOrAddGroup(const std::string& name)
{
    if (ToptGroup* g = FindGroup(name))
        return g;
    // A new group starts as a copy of the default group, with its entries, values, controls and
    // version.
    return AppendGroup(fDefault->CloneAs(name));
}

void ToptNode::ClearGroups()
{
    // Going through Delete notes each name, so the next Save erases the sections too. The loop
    // ends because each Delete removes the front group, which needs the node pointer set by
    // AppendGroup.
    while (!fGroups.empty())
        fGroups.front()->Delete();
    fCursor = 0;
}

ToptNode* ToptNode::GetChild(int index) const
{
    return index >= 0 && index < ChildCount() ? fChildren[static_cast<size_t>(index)].get() : nullptr;
}

ToptNode* ToptNode::FindChild(const std::string& name) const
{
    for (const auto& c : fChildren)
        if (c->Name() == name)
            return c.get();
    return nullptr;
}

// Uses up the path one name per level. For A then B, node A matches its own name, steps on, finds
// or creates B and passes the path down; B matches, reaches the end and returns itself. Null comes
// back only when the first name is not that of the node asked.
ToptNode* ToptNode::FindOrCreateNode(TutlPath& path)
{
    if (path.Current() != fName)
        return nullptr;
    path.Next();
    if (path.AtEnd())
        return this;
    std::string next = path.Current();
    ToptNode* child = FindChild(next);
    if (!child)
    {
        fChildren.push_back(std::make_unique<ToptNode>(next, this));
        child = fChildren.back().get();
    }
    return child->FindOrCreateNode(path);
}

std::unique_ptr<ToptWorkgroup> ToptNode::CreateDefaultWorkgroup()
{
    return std::make_unique<ToptWorkgroup>(fDefault.get(), "Default");
}

std::unique_ptr<ToptWorkgroup> ToptNode::CreateWorkgroup(const std::string& name)
{
    if (ToptGroup* g = FindGroup(name))
        return std::make_unique<ToptWorkgroup>(g, name);
    // The name is free, so the workgroup starts from the default group, and wmNew makes Commit
    // create the real group. Until then the node does not change.
    auto w = std::make_unique<ToptWorkgroup>(fDefault.get(), name);
    w->Mode = ToptWorkgroup::wmNew;
    return w;
}

std::unique_ptr<ToptGroupIterator> ToptNode::CreateGroupIterator() const
{
    return std::make_unique<ToptGroupIterator>(*this);
}

void ToptNode::AssignFrom(const ToptNode& node)
{
    if (&node == this)
        return;
    // The default group is copied first, because FindOrAddGroup clones new groups from it.
    // CopyFrom then replaces the cloned entries with those of the other node. Child nodes are not
    // touched.
    fDefault->CopyFrom(*node.fDefault);
    ClearGroups();
    for (const auto& g : node.fGroups)
        FindOrAddGroup(g->Name())->CopyFrom(*g);
}

void ToptNode::BindAccessControls(TObject* cluster)
{
    fDefault->BindAccessControls(cluster);
    for (const auto& g : fGroups)
        g->BindAccessControls(cluster);
}

void ToptNode::AddDeletedName(const std::string& name)
{
    fDeletedNames.push_back(name);
}

void ToptNode::Save(ToptConfigFile& store)
{
    std::string path = GetPath();
    // Erasing comes before writing: a group deleted and added again under the same name would
    // otherwise lose its newly written section.
    for (const auto& name : fDeletedNames)
        store.EraseSection(path + "." + name);
    fDeletedNames.clear();
    store.OpenSection(path);
    // Two groups give Count 2, Group1 and Group2, numbered from 1 as Load expects. The list is
    // finished before the groups are saved, since they make their own sections current.
    store.WriteInteger("Count", GroupCount());
    for (int i = 0; i < GroupCount(); ++i)
        store.WriteString("Group" + std::to_string(i + 1), fGroups[static_cast<size_t>(i)]->Name());
    for (const auto& g : fGroups)
        g->Save(store);
    fDefault->Save(store);
    for (const auto& c : fChildren)
        c->Save(store);
}

void ToptNode::Load(ToptConfigFile& store)
{
    // Loading drops pending deletions: sections of groups deleted before this call are no longer
    // erased by a later Save.
    fDeletedNames.clear();
    // The default group goes first so that groups created below are cloned with the values just
    // loaded. It also moves the current section, which is why the node's own is opened after it.
    fDefault->Load(store);
    store.OpenSection(GetPath());
    int32_t count = 0;
    if (store.ReadInteger("Count", count) && count > 0)
    {
        // The names are read before any group section is opened: the store
        // has one current section.
        std::vector<std::string> names;
        for (int32_t i = 1; i <= count; ++i)
        {
            std::string name;
            if (!store.ReadString("Group" + std::to_string(i), name))
            {
                // A damaged count must not make us probe millions of names.
                if (i > GroupCount() + 1024)
                    break;
            }
            names.push_back(std::move(name));
        }
        // Groups already held are kept, and those the store does not list are not removed. The
        // check runs again for each name, so a name listed twice adds one group.
        for (const auto& name : names)
            if (!HasGroup(name))
                AppendGroup(fDefault->CloneAs(name));
    }
    for (const auto& g : fGroups)
        g->Load(store);
    for (const auto& c : fChildren)
        c->Load(store);
}

// Writes the same layout as Save but erases nothing and keeps fDeletedNames, so deletions still
// wait for the next Save.
void ToptNode::Export(ToptConfigFile& store)
{
    store.OpenSection(GetPath());
    store.WriteInteger("Count", GroupCount());
    for (int i = 0; i < GroupCount(); ++i)
        store.WriteString("Group" + std::to_string(i + 1), fGroups[static_cast<size_t>(i)]->Name());
    fDefault->Export(store);
    for (const auto& g : fGroups)
        g->Export(store);
    for (const auto& c : fChildren)
        c->Export(store);
}

// Offers the groups that the store lists and this node does not hold as workgroups, leaving the
// node itself unchanged; a group enters the tree when its workgroup is committed.
std::unique_ptr<ToptWorkgroupList> ToptNode::ReadNewWorkgroups(ToptConfigFile& store)
{
    auto list = std::make_unique<ToptWorkgroupList>();
    store.OpenSection(GetPath());
    int32_t count = 0;
    std::vector<std::string> names;
    if (store.ReadInteger("Count", count))
        for (int32_t i = 1; i <= count; ++i)
        {
            std::string name;
            // Past 1024 the first missing name ends the reading, so a damaged count does not cause
            // a long run of failing reads.
            if (!store.ReadString("Group" + std::to_string(i), name) && i > 1024)
                break;
            names.push_back(std::move(name));
        }
    for (const auto& name : names)
    {
        if (HasGroup(name))
            continue;
        bool listed = false;
        // A name that occurs twice in the store gets one workgroup.
        for (int i = 0; i < list->Count(); ++i)
            listed = listed || list->Items(i)->Name() == name;
        if (!listed)
            list->Add(CreateWorkgroup(name));
    }
    // Each workgroup starts with the default values and takes on what the store has. This runs
    // after all names are read, because LoadChanges switches the current section.
    for (int i = 0; i < list->Count(); ++i)
        list->Items(i)->LoadChanges(store);
    return list;
}

} // namespace sy
