#pragma once
// Option entries (named, typed values with an access control), the groups
// that hold them (one variant of a settings cluster), editable copies of
// groups (workgroups) and the option nodes that hang groups in a tree by
// path components.

#include "Options/optAccessControls.h"
#include "Options/optConfigFile.h"
#include "Utils/utlBoxed.h"
#include "Utils/utlPaths.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class ToptNode;
class ToptWorkgroup;

// Value-type codes written into data blocks.
enum ToptValueType : int32_t
{
    ovtInteger = 0,
    ovtBoolean = 1,
    ovtDouble = 2,
    ovtString = 3,
    ovtDateTime = 7
};

class ToptEntry : public TObject
{
    SY_CLASS(ToptEntry, TObject)

public:
    // Without a control the entry holds the registry's fallback.
    ToptEntry(std::string name, TAccessControl* control);
    ToptEntry(const ToptEntry&) = delete;
    ToptEntry& operator=(const ToptEntry&) = delete;

    // Copies value and control from an entry of this class (or a derived one).
    virtual void Assign(const ToptEntry& source) = 0;
    virtual int32_t GetValueType() const = 0;
    virtual void WriteData(uint32_t tag, IspFieldWriter& writer) const = 0;
    virtual bool ReadData(IspDataBlockReader& block) = 0;
    virtual std::unique_ptr<ToptEntry> Clone() const = 0;
    virtual void LoadFrom(ToptConfigFile& store) = 0;
    virtual void SaveTo(ToptConfigFile& store) const = 0;

    const std::string& Name() const noexcept { return fName; }
    // The held control, the fallback when it is gone.
    TAccessControl* GetAccessControl() const { return fControl.GetOrFallback(); }
    void SetAccessControl(TAccessControl* control) { fControl.Set(control); }
    bool CanSaveTo(const ToptConfigFile& store) const;
    bool CanLoadFrom(const ToptConfigFile& store) const;
    void BindAccessControl(TObject* cluster);

protected:
    void CopyControl(const ToptEntry& source) { fControl = source.fControl; }
    std::string fName;
    TAccessControlRef fControl;
};

class ToptBasicEntry : public ToptEntry
{
    SY_CLASS(ToptBasicEntry, ToptEntry)

public:
    using ToptEntry::ToptEntry;
    virtual std::unique_ptr<TBoxed> CreateBoxedValue() const = 0;
};

// The five plain value entries differ only in their value type.
#define SY_OPT_VALUE_ENTRY(Class, Base, Type, ...)                                                           \
    class Class : public Base                                                                                \
    {                                                                                                        \
        SY_CLASS(Class, Base)                                                                                \
                                                                                                             \
    public:                                                                                                  \
        Class(std::string name, Type value, TAccessControl* control = nullptr)                               \
            : Base(std::move(name), control), Value(std::move(value))                                        \
        {                                                                                                    \
        }                                                                                                    \
        void Assign(const ToptEntry& source) override;                                                       \
        int32_t GetValueType() const override;                                                               \
        void WriteData(uint32_t tag, IspFieldWriter& writer) const override;                                 \
        bool ReadData(IspDataBlockReader& block) override;                                                   \
        std::unique_ptr<ToptEntry> Clone() const override;                                                   \
        void LoadFrom(ToptConfigFile& store) override;                                                       \
        void SaveTo(ToptConfigFile& store) const override;                                                   \
        __VA_ARGS__                                                                                          \
        Type Value;                                                                                          \
    };

#define SY_OPT_BOXED std::unique_ptr<TBoxed> CreateBoxedValue() const override;
SY_OPT_VALUE_ENTRY(ToptIntegerEntry, ToptBasicEntry, int32_t, SY_OPT_BOXED)
SY_OPT_VALUE_ENTRY(ToptBooleanEntry, ToptBasicEntry, bool, SY_OPT_BOXED)
SY_OPT_VALUE_ENTRY(ToptDoubleEntry, ToptBasicEntry, double, SY_OPT_BOXED)
SY_OPT_VALUE_ENTRY(ToptStringEntry, ToptBasicEntry, std::string, SY_OPT_BOXED)
// Days since 30 Dec 1899; the fraction is the time of day.
SY_OPT_VALUE_ENTRY(ToptDateTimeEntry, ToptEntry, double)
#undef SY_OPT_BOXED
#undef SY_OPT_VALUE_ENTRY

// An entry choosing among item texts that its subclass fills.
class ToptCustomComboEntry : public ToptEntry
{
    SY_CLASS(ToptCustomComboEntry, ToptEntry)

public:
    using ToptEntry::ToptEntry;
    virtual int32_t GetItemIndex() const = 0;
    virtual void SetItemIndex(int32_t index) = 0;
    virtual void GetItemText(std::string& text) const = 0;
    virtual void FillItems() = 0;

    const std::vector<std::string>& Items() const noexcept { return fItems; }

protected:
    std::vector<std::string> fItems;
};

// The item index is stored (-1: none). Concrete combos fill the items in
// FillItems, call it from their constructor and implement Clone.
class ToptComboEntry : public ToptCustomComboEntry
{
    SY_CLASS(ToptComboEntry, ToptCustomComboEntry)

public:
    ToptComboEntry(std::string name, TAccessControl* control = nullptr);

    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return ovtInteger; }
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;
    int32_t GetItemIndex() const override { return fIndex; }
    void SetItemIndex(int32_t index) override { fIndex = index; }
    void GetItemText(std::string& text) const override;

protected:
    int32_t fIndex = -1;
};

// A combo entry offering a fixed list of texts. Self is the concrete entry
// class: clones are made of it, so that a clone keeps its class. Concrete
// entries name ToptComboEntry as their base in SY_CLASS.
template <class Self> class ToptFixedComboEntry : public ToptComboEntry
{
public:
    ToptFixedComboEntry(std::string name, std::vector<std::string> items, int32_t index = -1)
        : ToptComboEntry(std::move(name)), fFixedItems(std::move(items))
    {
        fItems = fFixedItems;
        fIndex = index;
    }
    void FillItems() override { fItems = fFixedItems; }
    std::unique_ptr<ToptEntry> Clone() const override
    {
        auto copy = std::make_unique<Self>(Name());
        copy->Assign(*this);
        return copy;
    }

private:
    std::vector<std::string> fFixedItems;
};

// The item text is stored.
class ToptValueComboEntry : public ToptCustomComboEntry
{
    SY_CLASS(ToptValueComboEntry, ToptCustomComboEntry)

public:
    ToptValueComboEntry(std::string name, TAccessControl* control = nullptr);

    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return ovtString; }
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;
    int32_t GetItemIndex() const override;
    void SetItemIndex(int32_t index) override;
    void GetItemText(std::string& text) const override { text = fText; }

protected:
    std::string fText;
};

struct ToptVersion
{
    int32_t Major = 1;
    int32_t Minor = 0;
    // "<major>.<minor>"
    std::string ToText() const;
    // Split at the first "."; a part that is no integer becomes -1.
    static ToptVersion Parse(const std::string& text);
    bool operator==(const ToptVersion&) const = default;
};

class ToptGroup : public TObject
{
    SY_CLASS(ToptGroup, TObject)

public:
    explicit ToptGroup(std::string name);
    ToptGroup(const ToptGroup&) = delete;
    ToptGroup& operator=(const ToptGroup&) = delete;

    virtual ToptNode* GetNode() const { return fNode; }
    // Named groups of a node record their name as deleted and are destroyed;
    // workgroups are only marked.
    virtual void Delete();

    const std::string& Name() const noexcept { return fName; }
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }
    ToptEntry* GetEntry(int index) const;
    ToptEntry* FindEntry(const std::string& name) const;
    std::string GetPath() const;

    // An existing entry of that name takes the new one's value (the new one
    // is destroyed); a new one is appended. Answers the entry held.
    ToptEntry* AddEntry(std::unique_ptr<ToptEntry> entry);
    std::unique_ptr<ToptGroup> CloneAs(const std::string& name) const;
    void CopyFrom(const ToptGroup& group);

    void Save(ToptConfigFile& store);
    void Export(ToptConfigFile& store) const;
    void Load(ToptConfigFile& store);
    void LoadChanges(ToptConfigFile& store);

    // Payload: version text, entry count, per entry name, type code, value.
    bool ReadData(IspDataBlockReader& block);
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    void BindAccessControls(TObject* cluster);

    bool Modified() const noexcept { return fModified; }
    void SetModified(bool modified) noexcept { fModified = modified; }
    ToptVersion Version;

protected:
    friend class ToptNode;
    void WriteValues(ToptConfigFile& store) const;
    std::string fName;
    std::vector<std::unique_ptr<ToptEntry>> fEntries;
    ToptNode* fNode = nullptr;
    bool fModified = false;
};

// An editable copy of a stored group.
class ToptWorkgroup : public ToptGroup
{
    SY_CLASS(ToptWorkgroup, ToptGroup)

public:
    enum TMode : int32_t
    {
        wmExisting = 0,
        wmDeleted = 1,
        wmNew = 2
    };

    ToptWorkgroup(ToptGroup* source, std::string name);

    ToptNode* GetNode() const override;
    void Delete() override { Mode = wmDeleted; }

    // Writes the edits back: an existing group copies them, a deleted one is
    // removed from its node, a new one is created in the node (and from then
    // on is an existing one).
    void Commit();
    void Revert();

    void AddRef() noexcept { ++fRefCount; }
    // For holders that share the workgroup through the count; destroys it at
    // a count of 0 or below.
    void Release() noexcept;
    ToptGroup* Source() const noexcept { return fSource; }

    int32_t Mode = wmExisting;

private:
    ToptGroup* fSource;
    int32_t fRefCount = 0;
};

class ToptWorkgroupList
{
public:
    void Add(std::unique_ptr<ToptWorkgroup> workgroup) { fItems.push_back(std::move(workgroup)); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    ToptWorkgroup* Items(int index) const;
    std::unique_ptr<ToptWorkgroup> Extract(int index);

private:
    std::vector<std::unique_ptr<ToptWorkgroup>> fItems;
};

class ToptGroupIterator
{
public:
    explicit ToptGroupIterator(const ToptNode& node);
    void First() noexcept { fPosition = 0; }
    void Next() noexcept
    {
        if (!IsDone())
            ++fPosition;
    }
    bool IsDone() const noexcept { return fPosition < 0 || fPosition >= Count(); }
    std::string GetName() const;
    std::unique_ptr<ToptWorkgroup> CreateWorkgroup() const;
    int Count() const noexcept { return static_cast<int>(fGroups.size()); }
    ToptGroup* GetGroup(int index) const;

private:
    std::vector<ToptGroup*> fGroups;
    int fPosition = 0;
};

class ToptNode : public TObject
{
    SY_CLASS(ToptNode, TObject)

public:
    ToptNode(std::string name, ToptNode* parent);
    ~ToptNode() override;
    ToptNode(const ToptNode&) = delete;
    ToptNode& operator=(const ToptNode&) = delete;

    const std::string& Name() const noexcept { return fName; }
    ToptNode* Parent() const noexcept { return fParent; }
    std::string GetPath() const;
    ToptGroup& DefaultGroup() const noexcept { return *fDefault; }

    // The ring of named groups with one shared cursor: walks must not nest.
    void First() noexcept { fCursor = 0; }
    bool Eof() const noexcept { return fCursor >= GroupCount(); }
    ToptGroup* Current() const { return Eof() ? nullptr : fGroups[static_cast<size_t>(fCursor)].get(); }
    void Next() noexcept
    {
        if (!Eof())
            ++fCursor;
    }
    void DeleteCurrent();

    int GroupCount() const noexcept { return static_cast<int>(fGroups.size()); }
    ToptGroup* GetGroup(int index) const;
    ToptGroup* FindGroup(const std::string& name) const;
    bool HasGroup(const std::string& name) const { return FindGroup(name) != nullptr; }
    ToptGroup* FindOrAddGroup(const std::string& name);
    void ClearGroups();
    // Removes and destroys a named group, recording its name as deleted. The
    // Default group is never removed.
    void DeleteGroup(ToptGroup* group);

    int ChildCount() const noexcept { return static_cast<int>(fChildren.size()); }
    ToptNode* GetChild(int index) const;
    ToptNode* FindChild(const std::string& name) const;
    // `path` positioned at this node's component.
    ToptNode* FindOrCreateNode(TutlPath& path);

    std::unique_ptr<ToptWorkgroup> CreateDefaultWorkgroup();
    std::unique_ptr<ToptWorkgroup> CreateWorkgroup(const std::string& name);
    std::unique_ptr<ToptGroupIterator> CreateGroupIterator() const;
    void AssignFrom(const ToptNode& node);
    void BindAccessControls(TObject* cluster);
    void AddDeletedName(const std::string& name);
    const std::vector<std::string>& DeletedNames() const noexcept { return fDeletedNames; }

    TAccessControl* GetAccessControl() const { return fControl.Get(); }
    void SetAccessControl(TAccessControl* control) { fControl.Set(control); }

    void Save(ToptConfigFile& store);
    void Load(ToptConfigFile& store);
    void Export(ToptConfigFile& store);
    std::unique_ptr<ToptWorkgroupList> ReadNewWorkgroups(ToptConfigFile& store);
    bool ReadDefaultData(IspDataBlockReader& block);
    bool ReadNamedData(IspDataBlockReader& block);
    void WriteDefaultData(uint32_t tag, IspFieldWriter& writer) const;
    void WriteNamedData(uint32_t tag, IspFieldWriter& writer) const;

private:
    ToptGroup* AppendGroup(std::unique_ptr<ToptGroup> group);

    std::string fName;
    ToptNode* fParent;
    std::unique_ptr<ToptGroup> fDefault;
    std::vector<std::unique_ptr<ToptGroup>> fGroups;
    int fCursor = 0;
    std::vector<std::unique_ptr<ToptNode>> fChildren;
    std::vector<std::string> fDeletedNames;
    TAccessControlRef fControl;
};

} // namespace sy
