#pragma once
// Blocks: named polygonal regions of a floor. A block collects the walls
// that lie inside its outline into its own group of the model's group table,
// is named and labelled through that group, and carries a coordinate system
// and a label placement. Which walls belong to which block is decided by the
// floor's block relation with the tests of the block geometry.

#include "Blocks/blkGeometry.h"
#include "Geometry2D/geoPolygon2D.h"
#include "CmdStacks/cmdMementoes.h"
#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Root/wCapabilities.h"
#include "Root/wElements.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TgeoPoint2D;
class TgeoSystem2D;
class TgrpGroup;
class TgrpGroupTable;
class TgrpRole;
class TwSpatialEntryTest;
class TwSpatialObjectEntry;
class TwSpatialObjectTree;
class TwSpatialQuery;
class TblockPolygonList;

enum : uint32_t
{
    // a changed wall reference; the geometry of a block changed
    blkMsgReferenceStamp = 0x10000007,
    blkMsgGeometry = 0x30000000
};

// Groupings of a block.
enum : uint8_t
{
    bgAutomatic = 0,
    bgExternal = 1,
    bgUndecided = 2
};

class TblockPolygon : public TwStructuralElement,
                      public IPolygonShape,
                      public IRotatable,
                      public IMovable,
                      public IMirrorable
{
    SY_CLASS(TblockPolygon, TwStructuralElement)
public:
    TblockPolygon();
    ~TblockPolygon() override;

    // TwObject, TwVisual, TwElement
    void Initialize() override;
    void InsertInto(TwObject* owner) override;
    void RemoveFromModel(bool takeOutOfOwnerList) override;
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* newOwner) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void SetTimeStamp(double time) override;
    void Delete() override;
    void GetDescription(std::string& text) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;
    void Select() override;
    void Deselect() override;
    void ReceiveMessage(TMessage* message) override;
    int GetStructureLevel() override { return 40; }

    // IPolygonShape: the outline as the polygon source of editing tools
    std::unique_ptr<TgeoPolygon2D> GetEditOutline() override { return GetPolygonCopy(); }
    void SetEditOutline(const TgeoPolygon2D& outline) override { SetPolygon(outline); }
    bool AcceptsOutlineOwner(TObject*) override { return true; }
    // IRotatable, IMovable, IMirrorable
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MoveBy(double dx, double dy) override { Translate(dx, dy); }
    void MirrorAtLine(const TgeoLine2D& line) override;

    // Group, name and label
    std::string GetGroupName() const;
    std::string GetLabel() const;
    TgrpRole* GetRole() const;
    std::string GetRoleName() const;
    bool HasAutomaticGroup() const noexcept { return Grouping == bgAutomatic; }
    void AssignGroupByName(const std::string& name);
    TgrpGroup* GetGroup() const;

    // Geometry
    std::unique_ptr<TgeoPolygon2D> GetPolygonCopy() const;
    const TgeoPolygon2D& GetPolygon() const;
    const TgeoOBB2D& GetOBB() const;
    const TblockGeometry& GetGeometry() const noexcept { return *Geometry; }
    TblockGeometry& GetGeometry() noexcept { return *Geometry; }
    double GetAngle() const;
    // Nothing changes for an outline that fails the check (the message is shown).
    void SetPolygon(const TgeoPolygon2D& polygon);
    void Translate(double dx, double dy);
    void SetLabelHorzAlign(uint8_t code);
    void SetLabelVertAlign(uint8_t code);
    void UpdateGeometry();
    std::unique_ptr<TgeoBoundingBox2D> GetAlignedBounds(double angle) const;

    // Containment and entries
    bool Contains(const TblockPolygon& other) const;
    bool Overlaps(const TblockPolygon& other) const;
    bool IsMemberCandidate(const TblockEntry& entry) const;
    // Without the containment test when the caller found the entry a member
    // candidate of this block already.
    bool TryAddEntry(std::unique_ptr<TblockEntry> entry, bool candidate = false);
    // An object that leaves the model leaves every group of the table; one
    // that stays (its shape regenerated) leaves this block's group only.
    void RemoveEntryObject(TObject* object, bool leavesModel = true);
    void ClearEntries();
    void CollectMembers(TwReferenceList& list) const;
    TblockEntryList& GetEntries() noexcept { return *Entries; }

    // The objects drawn on the block (nested blocks' objects first when
    // embedded), each once.
    std::unique_ptr<TVisualObjectList> GetObjectsOnBlock(bool embedded);
    void CollectObjectsOnBlock(TwReferenceList& list, bool embedded);
    std::unique_ptr<TblockPolygonList> GetNestedBlocks();
    TwSpatialObjectTree* GetFloorSpatialIndex();

    // Block plan (weak) and time stamps
    void SetFloorPlan(TwVisual* plan);
    TwVisual* GetFloorPlan();
    TwSpatialQuery& GetPolygonQuery();
    bool IntersectsEntry(TwSpatialObjectEntry& entry);
    void TouchIfIntersects(TwSpatialObjectEntry& entry);

    // Reader's access
    void LoadGroup(TgrpGroup* group);
    void LoadGrouping(uint8_t grouping) noexcept { Grouping = grouping; }

    TgeoSystem2D& GetSystem() noexcept { return *System; }
    const TgeoSystem2D& GetSystem() const noexcept { return *System; }
    TgeoPoint2D& GetLabelPosition() noexcept { return *LabelPosition; }
    const TgeoPoint2D& GetLabelPosition() const noexcept { return *LabelPosition; }

    double LabelAngle = 0;
    uint8_t LabelVertAlign = 0;
    uint8_t LabelHorzAlign = 1;
    uint8_t Grouping = bgUndecided;
    std::string GroupKey;

private:
    template <class F> void Changing(F&& change);
    void GeometryChanged();
    void CreateAutomaticGroup();
    void AssignExternalGroup();
    void GiveUpAutomaticGroup();
    void ObserveGroup();
    void StopObservingGroup();
    TgrpGroupTable* GetTable();
    std::vector<TblockPolygon*> GetOtherBlocks();
    void AddOwnObjectsOnBlock(TVisualObjectList& list);

    std::unique_ptr<TgeoSystem2D> System;
    std::unique_ptr<TgeoPoint2D> LabelPosition;
    std::unique_ptr<TblockGeometry> Geometry;
    std::unique_ptr<TblockEntryList> Entries;
    // weak: the group may leave the table at any time
    TManagedRef* Group = nullptr;
    std::unique_ptr<TwSpatialQuery> PolygonQuery;
    TwReference* FloorPlan = nullptr;
    TgrpGroup* fObservedGroup = nullptr;

    friend class TblockMemento;
};

// Weak references to blocks; dead ones are tolerated and counted.
class TblockPolygonList
{
public:
    bool Add(TblockPolygon* block);
    bool Remove(TblockPolygon* block);
    bool Contains(const TblockPolygon* block) const { return fRefs.Contains(block); }
    void Clear() { fRefs.Clear(); }
    int Count() const noexcept { return fRefs.GetCount(); }
    TblockPolygon* GetItem(int index) const;
    TblockPolygon* First() const { return GetItem(0); }
    bool IsEmpty() const noexcept { return fRefs.IsEmpty(); }
    void Pack() { fRefs.Pack(); }
    // False and empty for an empty list; else the first block's role name,
    // true when every block has exactly that name.
    bool GetCommonRoleName(std::string& name);

private:
    TwReferenceList fRefs;
};

// The outline check: 3 vertices or more, box width and height above
// "MinExtents", a counter-clockwise area above "MinArea", every edge longer
// than "MinEdgeLength", every vertex finite. When it fails and report is
// set, "Unzulässige Blockgeometrie" is shown.
bool CheckBlockGeometry(const TgeoPolygon2D& polygon, bool report);

// Combo entries of the defaults; each clones as its own class.
class TblockPolygonRoles : public ToptComboEntry
{
    SY_CLASS(TblockPolygonRoles, ToptComboEntry)
public:
    explicit TblockPolygonRoles(std::string name);
    void FillItems() override;
    std::unique_ptr<ToptEntry> Clone() const override;
};

class TblockPolygonNumbering : public ToptComboEntry
{
    SY_CLASS(TblockPolygonNumbering, ToptComboEntry)
public:
    explicit TblockPolygonNumbering(std::string name);
    void FillItems() override;
    std::unique_ptr<ToptEntry> Clone() const override;
};

class TblockGrouping : public ToptComboEntry
{
    SY_CLASS(TblockGrouping, ToptComboEntry)
public:
    explicit TblockGrouping(std::string name);
    void FillItems() override;
    std::unique_ptr<ToptEntry> Clone() const override;
};

// "BlockPolygons.Defaults".
class TblockPolygonDefaults : public ToptSYCluster
{
    SY_CLASS(TblockPolygonDefaults, ToptSYCluster)
public:
    explicit TblockPolygonDefaults(TAccessControl* control = nullptr);
    ~TblockPolygonDefaults() override;
    static TblockPolygonDefaults& Instance();
    static TblockPolygonDefaults* InstanceIfAny() noexcept;

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    bool IsAutomaticGrouping() const;
    // 0 numbers, 1 upper-case letters, 2 lower-case letters.
    int GetNumbering() const;
    std::string GetDefaultName() const;
    std::string GetDefaultRole() const;
    double GetMinArea() const;
    double GetMinExtents() const;
    double GetMinEdgeLength() const;
};

// The undo state of a block: the object, its group and role names and its plan.
class TblockMemento : public TcmdObjectMemento
{
    SY_CLASS(TblockMemento, TcmdObjectMemento)
public:
    explicit TblockMemento(TblockPolygon* block);
    ~TblockMemento() override;
    void Restore(TblockPolygon* block);

    std::string GroupName;
    std::string RoleName;

private:
    TwReference* fPlan = nullptr;
};

class TblockOriginator : public TcmdOriginator
{
    SY_CLASS(TblockOriginator, TcmdOriginator)
public:
    TblockOriginator() : TcmdOriginator(&TblockPolygon::StaticClass()) {}
    std::unique_ptr<TcmdMemento> CreateMemento(TwObject* object, int32_t kind) override;
    void RestoreMemento(TwObject* object, TcmdMemento* memento) override;
};

// Tags and kinds of "BLOCK_POLYGON".
constexpr uint32_t kblkMainTag = 0x10000000;
constexpr uint32_t kblkPolygonTag = 0x10000003;
constexpr uint32_t kblkLabelTag = 0x10000018;
constexpr uint32_t kblkGroupingTag = 0x10000019;
constexpr uint32_t kblkEntriesTag = 0x10000000;
constexpr uint32_t kblkEntriesKind = 0x20000014;
constexpr uint32_t kblkGroupTag = 0x10000019;
constexpr uint32_t kblkGroupKind = 0x20000001;
constexpr uint32_t kblkPlanTag = 0x10000001;
constexpr uint32_t kblkPlanKind = 0x20000000;

// Stored forms of the grouping and the label anchors.
int32_t StoredGrouping(uint8_t grouping) noexcept;
uint8_t GroupingFromStored(int32_t stored) noexcept;
int32_t StoredHorzAlign(uint8_t code) noexcept;
uint8_t HorzAlignFromStored(int32_t stored) noexcept;
int32_t StoredVertAlign(uint8_t code) noexcept;
uint8_t VertAlignFromStored(int32_t stored) noexcept;

// "BLOCK_POLYGON": reads 1.0 (minors 0 and 1), writes 1.1; level 4 below "ELEMENT".
class TblockPolygonReader : public TwElementReader
{
    SY_CLASS(TblockPolygonReader, TwElementReader)
public:
    TblockPolygonReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TblockPolygonWriter : public TwElementWriter
{
    SY_CLASS(TblockPolygonWriter, TwElementWriter)
public:
    TblockPolygonWriter();
    void Write(TObject* object) override;
};

} // namespace sy
