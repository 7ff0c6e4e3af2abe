#pragma once
// The wall: one straight wall of a floor with its shell, base line, height
// level, layers, state, material system and base brick, attributes, the
// record of its brick layout and its children (the segments of its
// elevation). Floors own walls.

#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/modShellObjects.h"
#include "Model/modWallAttribs.h"
#include "Persistence/spWallInterfaces.h"
#include "Model/modWallProvider.h"
#include "Root/wCapabilities.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TAdditionalPropertiesList;
class TgeoInterlockList2D;
class TgeoIntervallList2D;
class TgeoShell2D;
class TMaterial;
class TMaterialRef;
class TMaterialSystem;
class TmatHistogram;
class TMessage;
class TModelTransitionList;
class TWallLayerList;
class TWallPropertyController;
class TWallState;

// Whether the wall's brick layout is current.
class TParquetryInformation
{
public:
    TParquetryInformation();

    void Invalidate();
    bool IsLocked() const { return fLockCount > 0; }
    void Lock() { ++fLockCount; }
    void Unlock();
    bool IsValid() const;
    void MarkFresh();
    void Assign(const TParquetryInformation& other);
    // Parquetry time, valid flag, change time.
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    // The time and the flag decide the result; a missing change time keeps
    // the current one.
    bool ReadData(IspDataBlockReader& reader);

    bool Valid = false;
    double ParquetryTime = 0;
    double ChangeTime = 0;

private:
    int32_t fLockCount = 0;
};

// Notification codes of walls.
enum : uint32_t
{
    wmShellRegenerated = 0x30000000,
    wmShellCommitted = 0x30000001,
    wmLevelChanged = 0x30000002,
    wmShellUndone = 0x30000003,
    wmPresetsChanged = 0x30000004,
    wmShellViewChanged = 0x30000005,
    wmThicknessChanged = 0x3000000F,
    wmIdentChanged = 0x10000008,
    wmIdentChangedView = 0x60000001,
    wmMaterialChanged = 0x60000011,
    wmDeleting = 0x60000012,
    wmViewSideChanged = 0x60000013
};

class TWall : public TmodShellObject,
              public IWallState,
              public IWallShellReset,
              public IgeoLevelBearing,
              public IsyVisibleObject,
              public IsyWallProvider,
              public IsyOutlinedObject,
              public IPolygonProvider,
              public ISystemProvider,
              public IPolygonShape,
              public IDeletable
{
    SY_CLASS(TWall, TmodShellObject)
public:
    TWall();
    ~TWall() override;

    void Initialize() override;

    // --- reading ---
    TgeoLevel* GetLevel() override { return fLevel.get(); }
    // IsyVisibleObject: walls are seen in their floor's plan and have the
    // elevation of their own
    bool IsShownInParentView() override { return true; }
    std::string GetViewCaption() override { return Ident(); }
    void GetAxisFactors(double& x, double& y) override
    {
        x = 1.0;
        y = 1.0;
    }
    int GetViewOrder() override { return 1000; }
    std::string GetViewDepictionName() override { return {}; }
    bool IsElevation() override { return true; }
    bool IsPaperView() override { return false; }
    bool IsFloorPlan() override { return false; }
    // IsyWallProvider: the wall itself
    TWall* GetWall() override { return this; }
    bool IsReference() override { return false; }
    double GetNumberPosition() override { return FloorNumberPosition; }
    std::unique_ptr<TgeoTransform2D> GetPlanToLocal() override;
    std::unique_ptr<TgeoTransform2D> GetLocalToPlan() override;
    // IsyOutlinedObject: the floor's ident, the plan outline
    void GetOwnerCaption(std::string& text) override { text = GetFloorIdent(); }
    bool HasOutline() override { return true; }
    std::unique_ptr<TgeoPolygon2D> GetViewOutline(const std::string& viewKey, bool grow) override
    {
        return GetFloorOutline(viewKey, grow);
    }
    // IPolygonProvider, ISystemProvider
    std::unique_ptr<TgeoPolygon2D> GetProvidedPolygon(uint32_t kind) override { return GetOutlinePolygon(kind); }
    std::unique_ptr<TgeoSystem2D> GetProvidedSystem() override;
    // IPolygonShape: the elevation outline, changed through the state's
    // property controller (a locked wall ignores it)
    std::unique_ptr<TgeoPolygon2D> GetEditOutline() override;
    void SetEditOutline(const TgeoPolygon2D& outline) override;
    bool AcceptsOutlineOwner(TObject* object) override;
    // IDeletable
    void DeleteObject() override { TmodShellObject::DeleteObject(); }
    TwConfirmAnswer ConfirmDelete() override { return TmodShellObject::ConfirmDelete(); }
    TObjectState* GetState() override;
    TWallState* GetWallState() const { return fState.get(); }
    TWallPropertyController* GetPropertyController();
    void GetDescription(std::string& text) override;
    void GetTypeName(std::string& name) override { name = "Wand"; }
    double GetArea(bool excludeOpenings);
    double GetAxisAngle() const;
    std::string GetFloorIdent();
    int GetAmount();
    bool HasWallReferences();
    bool IsParquetryValid() const { return fParquetry.IsValid(); }
    bool IsChangePending() const;
    double GetFirstLayerHeight() const;
    double GetBaseHeight() const;
    double GetStaircaseLevel(double maxLength, double minHeight, double maxHeight) const;
    // A new polygon of the kind, none for an unknown kind.
    std::unique_ptr<TgeoPolygon2D> GetOutlinePolygon(uint32_t kind) const;
    // A copy of the plan outline for "~.Floor", none for any other key.
    std::unique_ptr<TgeoPolygon2D> GetFloorOutline(const std::string& viewKey, bool grow) const;
    // The system of the wall's material system name in the model's material
    // database; none without database or system.
    TMaterialSystem* GetMaterialSystem();
    // The material of the wall: the most used of its layer roles, else of
    // its layers, else the largest fitting material of its system.
    TMaterialRef* GetMaterialRef();
    TMaterial* GetMaterial();
    std::string GetMaterialID();
    // The intervals along the axis taken by the end offsets and by the
    // interlocks' widths (a new list).
    std::unique_ptr<TgeoIntervallList2D> GetEndGapIntervals() const;
    void ReceiveMessage(TMessage* message) override;

    uint8_t GetEndKind(int end) override;
    uint8_t GetStartKind() override { return GetEndKind(0); }
    uint8_t GetEndKindAtEnd() override { return GetEndKind(1); }

    // --- changes (through the property controller) ---
    void SetIdentText(const std::string& text);
    void SetMaterialSystem(const std::string& name);
    void SetBaseBrick(const std::string& id);
    void SetViewSide(uint8_t side);
    void SetEndKindOverride(int end, uint8_t value);

    // --- shell ---
    void RebuildShell() override;
    void UpdatePosition() override;
    void ResetShell() override;
    void Regenerate() override;
    void SelectBasePoint(int pointNumber) override;
    void SetStartLine(const TgeoLine2D& line) override;
    void SetEndLine(const TgeoLine2D& line) override;
    TgeoInterlockList2D* GetInterlocks() override { return fInterlocks.get(); }
    TgeoShell2D* GetShell() override { return fShell.get(); }
    void InvalidateShell() override;
    void CommitShellUpdate() override;
    void DisconnectFrom(TObject* object) override;
    bool IsConnectedTo(TObject* object) override;

    // IWallState
    void SetState(TObjectState* state) override;
    // IWallShellReset: the presets changed.
    void ResetShellConnections() override;

    // --- model object ---
    void SetState(uint8_t state) override { TmodShellObject::SetState(state); }
    std::unique_ptr<TwObject> Clone(TspRelocationTable* map) override;
    void AssignFrom(TwObject* source) override;
    void InsertInto(TwObject* owner) override;
    void AttachToModel() override;
    void SetOwner(TwObject* owner) override;
    void Relocate(const TspRelocationTable& table) override;
    void Activate() override;
    void BeforeUndoStep() override;
    void AfterUndoStep() override;
    void Delete() override;
    void RemoveFromModel(bool takeOutOfOwnerList) override;
    void WriteTree(TspWriter& writer) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void SetTimeStamp(double time) override;
    size_t GetMemorySize() override;

    void LevelChanged();
    // The time stamp's commit callback: a shell change since the last
    // stamping redraws the wall once.
    void StampCommitted();

    // --- visual ---
    // Floor views place the wall alone (its segments are drawn with it).
    void AddToVisibility(IwVisibility& visibility, TwVisual* object, const std::string& viewKey) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root) override;

    // --- parts and stored fields ---
    TWallLayerList& GetLayers() { return *fLayers; }
    TmodWallAttribList& GetAttributes() { return *fAttributes; }
    // None before the wall is initialised (asked ahead of use).
    const TmodWallAttribList* AttributesIfAny() const noexcept { return fAttributes.get(); }
    TParquetryInformation& Parquetry() { return fParquetry; }
    TModelTransitionList* GetTransitions() const { return fTransitions.get(); }
    TAdditionalPropertiesList* GetAdditionalProperties() const { return fAdditionalProperties.get(); }
    uint8_t GetViewSide() const { return fViewSide; }
    uint8_t GetEndKindOverride(int end) const { return fEndKindOverrides[Idx(end)]; }
    const std::string& MaterialSystemName() const { return fMaterialSystem; }
    const std::string& BaseBrick() const { return fBaseBrick; }
    bool ChangeMarker() const { return fChangeMarker; }

    bool MarkerFlag = false;
    double FloorNumberPosition = 0.5;
    double ElevationNumberPosition = 0.5;
    double MinMitreDeviation = 0.0;
    double MaxMitreDeviation = 1.0;

    // Slots for the readers (adoption through the persistence helper).
    std::unique_ptr<TWallState>& StateSlot() { return fState; }
    std::unique_ptr<TgeoLevel>& LevelSlot() { return fLevel; }
    std::unique_ptr<TWallLayerList>& LayersSlot() { return fLayers; }
    std::unique_ptr<TModelTransitionList>& TransitionsSlot() { return fTransitions; }
    std::unique_ptr<TgeoInterlockList2D>& InterlocksSlot() { return fInterlocks; }
    std::unique_ptr<TAdditionalPropertiesList>& AdditionalPropertiesSlot() { return fAdditionalProperties; }
    // Stored fields set by the readers without brackets or notifications.
    void LoadViewSide(uint8_t side) { fViewSide = side; }
    void LoadMaterialSystem(const std::string& name) { fMaterialSystem = name; }
    void LoadBaseBrick(const std::string& id) { fBaseBrick = id; }
    void LoadEndKindOverride(int end, uint8_t value) { fEndKindOverrides[Idx(end)] = value; }
    // Wires an adopted level to this wall.
    void WireLevel();
    // Wires adopted layers to this wall.
    void WireLayers();

private:
    void RedrawShellView();
    void RunAttributeUpdaters();

    std::unique_ptr<TWallState> fState;
    std::unique_ptr<TModelTransitionList> fTransitions;
    std::unique_ptr<TgeoLevel> fLevel;
    bool fChangeMarker = false;
    std::string fMaterialSystem;
    std::string fBaseBrick;
    uint8_t fViewSide = 0;
    std::unique_ptr<TWallLayerList> fLayers;
    std::unique_ptr<TgeoShell2D> fShell;
    std::unique_ptr<TgeoInterlockList2D> fInterlocks;
    std::array<uint8_t, 2> fEndKindOverrides{0, 0};
    std::unique_ptr<TAdditionalPropertiesList> fAdditionalProperties;
    std::unique_ptr<TmodWallAttribList> fAttributes;
    TParquetryInformation fParquetry;
    void LeavePresetClients() noexcept;
    bool fPresetClient = false;
};

// A plain list of weak references to walls.
class TWallList
{
public:
    void Add(TWall* wall);
    void Remove(TWall* wall);
    void Clear() { fItems.clear(); }
    void Exchange(int i, int j);
    int Count() const { return static_cast<int>(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    TWall* GetWall(int i) const;
    TWall* First() const { return IsEmpty() ? nullptr : GetWall(0); }
    TWall* Last() const { return IsEmpty() ? nullptr : GetWall(Count() - 1); }
    void Fill(TwObject* owner, bool onlySelected);

private:
    std::vector<TmodWeakRef> fItems;
};

// The shell view of a wall (a child of class TmodShellView) and its redraw
// belong to the part views; until they are registered a wall has none.
using TShellViewSource = std::function<TwObject*(TWall& wall, bool create)>;
void SetShellViewSource(TShellViewSource source);
TwObject* GetShellView(TWall& wall, bool create);

// The opening area the wall deducts from its elevation area and the material
// usage of its layer roles come from the segments module; none registered:
// no openings, an empty usage.
struct TWallSegmentSeams
{
    std::function<double(TWall& wall)> OpeningArea;
    // Counts (material system, material) of every kind-1 layer role of the
    // wall's segments.
    std::function<void(TWall& wall, TmatHistogram& histogram)> LayerRoleHistogram;
    // Segment branches of ReceiveMessage; answers whether it handled it.
    std::function<bool(TWall& wall, TMessage* message)> ReceiveSegmentMessage;
    // A child's cross section follows a change of the view side (shell
    // thickness, shell length).
    std::function<void(TObject& child, double thickness, double length)> TransformCrossSection;
};
void SetWallSegmentSeams(const TWallSegmentSeams& seams);
const TWallSegmentSeams& WallSegmentSeams();

} // namespace sy
