#pragma once
// Clipboard groups: self-contained copies of model objects taken from a
// floor or a wall, with a base point, the view key they are previewed in and
// a name. A group is copied, narrowed to what fits a target, and inserted
// into a target, where numbers are adjusted and brick pair numbers shifted so
// that pasted pairs do not collide with the target's.

#include "Clipboard/clpObjects.h"
#include "Geometry2D/geoPoint2D.h"
#include "Model/modShellObjects.h"
#include "Persistence/spFilers.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TspFilerHierarchy;
class TwObject;
class TwReferenceList;

class TclpGroup : public TObject
{
    SY_CLASS(TclpGroup, TObject)
public:
    // Groups are made through Create, which runs Initialize.
    TclpGroup();
    ~TclpGroup() override;
    TclpGroup(const TclpGroup&) = delete;
    TclpGroup& operator=(const TclpGroup&) = delete;

    template <class T> static std::unique_ptr<T> Create()
    {
        auto group = std::make_unique<T>();
        group->Initialize();
        return group;
    }

    virtual void Initialize();
    // The class an object's owner must have to be the owner stored from.
    virtual const TClassInfo& GetOwnerClass() const;
    virtual void BeforeInsert(TwObject* target);
    virtual void AfterInsert(TwObject* target, TwReferenceList& inserted);
    // A new group of the same kind holding copies of this one's objects.
    virtual std::unique_ptr<TclpGroup> Clone();
    virtual void GetPlacementScale(TwObject* target, double& sx, double& sy);
    virtual void Assign(const TclpGroup& source);
    // Copies of the picked objects (the selected visuals among them), or of
    // what the selectors pick from their owner, appended to the objects.
    virtual void StoreObjects(const TwReferenceList& objects, bool selfContained);
    virtual bool CanInsertInto(TwObject* target);
    // Places every object into the target; the list of placed objects when
    // asked to keep it, else none.
    virtual std::unique_ptr<TwReferenceList> InsertInto(TwObject* target, bool keepList);
    virtual std::unique_ptr<TclpGroup> ExtractFor(TwObject* target);
    virtual std::unique_ptr<TclpGroup> CreateSameKind() const { return Create<TclpGroup>(); }

    TObject* GetSourceObject() const;
    void SetSourceObject(TObject* object);

    std::string Name = "Neues Objekt";
    bool FlipY = false;
    TclpObjectList Objects;
    TgeoPoint2D BasePoint;
    std::string ViewKey;
    // The filers whose writers tell the copies' references (the program's
    // when none).
    TspFilerHierarchy* Filers = nullptr;

protected:
    // Copies of the objects that fit (all without a target test), with one
    // relocation table shared by all.
    void CloneObjectsFrom(const TclpGroup& source, TwObject* onlyFitting);
    void CopyFields(const TclpGroup& source);

private:
    TmodWeakRef fSourceObject;
};

class TclpFloorGroup : public TclpGroup
{
    SY_CLASS(TclpFloorGroup, TclpGroup)
public:
    void Initialize() override;
    void BeforeInsert(TwObject* target) override;
    void AfterInsert(TwObject* target, TwReferenceList& inserted) override;
    void GetPlacementScale(TwObject* target, double& sx, double& sy) override;
    std::unique_ptr<TclpGroup> ExtractFor(TwObject* target) override;
    std::unique_ptr<TclpGroup> CreateSameKind() const override { return Create<TclpFloorGroup>(); }

private:
    TwObjectList* fDeferred = nullptr;
};

class TclpWallGroup : public TclpGroup
{
    SY_CLASS(TclpWallGroup, TclpGroup)
public:
    void Initialize() override;
    void BeforeInsert(TwObject* target) override;
    void AfterInsert(TwObject* target, TwReferenceList& inserted) override;
    void GetPlacementScale(TwObject* target, double& sx, double& sy) override;
    void StoreObjects(const TwReferenceList& objects, bool selfContained) override;
    std::unique_ptr<TclpGroup> ExtractFor(TwObject* target) override;
    std::unique_ptr<TclpGroup> CreateSameKind() const override { return Create<TclpWallGroup>(); }

    // Shifts the pair numbers of the group's bricks past the wall's largest.
    void OffsetPairNumbers(TwObject* wall);
    // A brick of the group whose partner was not copied is unpaired.
    void UnpairSingles();

private:
    TwObjectList* fDeferred = nullptr;
};

// Keys to chains of values; a value added to a known key goes in front of
// its chain; keys keep their first-seen order.
class TPairTable
{
public:
    void Add(uint32_t key, TObject* value);
    int KeyCount() const noexcept { return static_cast<int>(fKeys.size()); }
    uint32_t Key(int index) const { return fKeys.at(static_cast<size_t>(index)).Key; }
    const std::vector<TObject*>& Chain(int index) const
    {
        return fKeys.at(static_cast<size_t>(index)).Values;
    }

private:
    struct TPairChain
    {
        uint32_t Key;
        std::vector<TObject*> Values;
    };
    std::vector<TPairChain> fKeys;
    // key -> its place in fKeys: a wall group pastes thousands of bricks
    std::unordered_map<uint32_t, size_t> fIndex;
};

// Picks further objects to store from the owner of the stored ones.
class TclpGroupSelector : public TObject
{
    SY_CLASS(TclpGroupSelector, TObject)
public:
    TclpGroupSelector(std::string name, int priority, const TClassInfo* ownerClass)
        : Name(std::move(name)), Priority(priority), OwnerClass(ownerClass)
    {
    }
    virtual void Select(TwObject* owner, TwReferenceList& objects) = 0;
    virtual bool Accepts(TwObject* owner) const;

    std::string Name;
    int Priority;
    const TClassInfo* OwnerClass;
};

// "SELECTED": with nothing picked, the owner's selected visuals.
class TclpSelectionSelector : public TclpGroupSelector
{
    SY_CLASS(TclpSelectionSelector, TclpGroupSelector)
public:
    TclpSelectionSelector() : TclpGroupSelector("SELECTED", 0, nullptr) {}
    void Select(TwObject* owner, TwReferenceList& objects) override;
};

// "CONNECTORS": the rules copied along whose connected objects are all picked.
class TclpConnectorSelector : public TclpGroupSelector
{
    SY_CLASS(TclpConnectorSelector, TclpGroupSelector)
public:
    explicit TclpConnectorSelector(const TClassInfo* ownerClass)
        : TclpGroupSelector("CONNECTORS", 1000, ownerClass)
    {
    }
    void Select(TwObject* owner, TwReferenceList& objects) override;
};

class TclpGroupSelectors
{
public:
    static TclpGroupSelectors& Instance();
    static void Release();

    // Kept in ascending priority; equal priorities keep their order.
    void Add(std::unique_ptr<TclpGroupSelector> selector);
    void Apply(TwObject* owner, TwReferenceList& objects);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TclpGroupSelector* Items(int index) const;

private:
    TclpGroupSelectors() = default;
    ~TclpGroupSelectors() = default;
    friend struct std::default_delete<TclpGroupSelectors>;
    std::vector<std::unique_ptr<TclpGroupSelector>> fItems;
};

constexpr uint32_t kclpGroupTag = 0x10000000;
constexpr uint32_t kclpGroupPointTag = 0x10000018;
constexpr uint32_t kclpSourceKind = 0x20000000;
constexpr uint32_t kclpObjectsKind = 0x20000001;

// "CLP_GROUP" 1.0 and its two kinds below it.
class TclpGroupReader : public TspObjectReader
{
    SY_CLASS(TclpGroupReader, TspObjectReader)
public:
    TclpGroupReader();
    using TspObjectReader::TspObjectReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TclpGroupWriter : public TspObjectWriter
{
    SY_CLASS(TclpGroupWriter, TspObjectWriter)
public:
    TclpGroupWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

class TclpKindGroupReader : public TclpGroupReader
{
    SY_CLASS(TclpKindGroupReader, TclpGroupReader)
public:
    TclpKindGroupReader(const TClassInfo& cls, const std::string& signature);
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TclpKindGroupWriter : public TclpGroupWriter
{
    SY_CLASS(TclpKindGroupWriter, TclpGroupWriter)
public:
    TclpKindGroupWriter(const TClassInfo& cls, const std::string& signature);
    void Write(TObject*) override {}
};

// The crayon "CLP_BASE_CRYN", the three group records and the selectors.
void RegisterClipboardGroups(TspFilerHierarchy& hierarchy);
void UnregisterClipboardGroups();

} // namespace sy
