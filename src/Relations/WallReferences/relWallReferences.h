#pragma once
// A wall reference shows a wall of the floor a second time at another place
// without copying it: the plan keeps one wall and references that place it
// elsewhere through their placement line. The reference's shell and
// interlocks are moved copies of the wall's, rebuilt from the wall whenever
// it changes; the reference has its own height level and wall-number
// position, and walls can be joined to it. It never changes its own shell:
// everything a joint or mitre would do to it through the shell-object
// interface is ignored.
//
// Lifetime of the copies: a shell or interlock list handed out stays valid
// as long as the reference, as a wall's own do: a change of the wall marks
// them stale, and the next ask renews them in place, so that a joint or
// painter that holds one across change messages never reads freed memory.
// (What the copies hand out, an outline or an interlock, lives as long as
// the same of a wall: until the copy is renewed.)

#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Model/modShellObjects.h"
#include "Model/modWallProvider.h"
#include "Relations/relReferences.h"
#include "Root/wCapabilities.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoBoundingBox2D;
class TgeoInterlockList2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TgeoTransform2D;
class TspFilerHierarchy;
class TWall;

class TrelWallReference : public TrelReference,
                          public IgeoShellBearing2D,
                          public IsyOutlinedObject,
                          public IgeoLevelBearing,
                          public ImodShellObject,
                          public IsyWallProvider
{
    SY_CLASS(TrelWallReference, TrelReference)
public:
    TrelWallReference();
    ~TrelWallReference() override;

    // --- inherited ---
    void Relocate(const TspRelocationTable& table) override;
    void SetOwner(TwObject* owner) override;
    void InsertInto(TwObject* owner) override;
    std::unique_ptr<TwObject> Clone(TspRelocationTable* map) override;
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* newOwner) override;
    void GetDescription(std::string& text) override;
    void WriteTree(TspWriter& writer) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root) override;
    void Select() override;
    void Deselect() override;
    void Initialize() override;
    void ReceiveMessage(TMessage* message) override;
    void Apply(TObject* cause) override;
    bool Check() override;
    void UpdateTransform() override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Reset() override;

    // IgeoShellBearing2D, ImodShellObject, IsyWallProvider: the moved copy of
    // the wall's shell; none without a wall.
    TgeoShell2D* GetShell() override;
    // ImodShellObject: the moved copy of the wall's interlocks, owned by the
    // reference; none without a wall.
    TgeoInterlockList2D* GetInterlocks() override;
    void InvalidateShell() override {}
    void DisconnectFrom(TObject*) override {}
    bool IsConnectedTo(TObject*) override { return false; }
    void CommitShellUpdate() override {}
    void SetEndConnection(int, uint8_t, TObject*) override {}
    bool IsOriginal() override { return false; }
    bool NeedsFloorObservation() override { return true; }
    // IsyOutlinedObject
    void GetOwnerCaption(std::string& text) override;
    bool HasOutline() override { return true; }
    std::unique_ptr<TgeoPolygon2D> GetViewOutline(const std::string& viewKey, bool grow) override
    {
        return GetOutline(viewKey, grow);
    }
    // IgeoLevelBearing, IsyWallProvider
    TgeoLevel* GetLevel() override { return fLevel.get(); }
    // IsyWallProvider
    TWall* GetWall() override;
    bool IsReference() override { return true; }
    double GetNumberPosition() override { return NumberPosition; }
    std::unique_ptr<TgeoTransform2D> GetPlanToLocal() override;
    std::unique_ptr<TgeoTransform2D> GetLocalToPlan() override;

    // --- own operations ---
    TWall* GetReferencedWall() const;
    // The wall's shell frame (corner 0 at the origin, x along the axis)
    // followed by the placement: wall plan to reference plan.
    std::unique_ptr<TgeoTransform2D> GetWallToReferenceTransform() const;
    // A new copy of the reference shell's outline for "~.Floor" (grown by
    // 0.05 when asked), none for any other key or without a wall.
    std::unique_ptr<TgeoPolygon2D> GetOutline(const std::string& viewKey, bool grow);
    // Whether a joint may take the referenced wall's end (0 start, 1 end)
    // here: the wall's own connection at that end decides.
    bool CanJoinAtEnd(int end);
    // A detached copy whose reset line is this reference's placement now;
    // none without a wall.
    std::unique_ptr<TrelWallReference> CreateCopy();
    // Elevation coordinates of the wall into those of the reference: the
    // position along the wall is carried over, the height stays.
    std::unique_ptr<TgeoPolygon2D> MapElevationPolygon(const TgeoPolygon2D& polygon);
    std::unique_ptr<TgeoBoundingBox2D> MapElevationBox(const TgeoBoundingBox2D& box);
    // Marks both copies stale: the next ask renews them in place.
    void DropCaches();
    void LevelChanged();

    const TgeoLine2D& GetResetLine() const { return *ResetLine; }
    void SetResetLine(const TgeoLine2D& line);
    std::unique_ptr<TgeoLevel>& LevelSlot() { return fLevel; }
    // Wires a level taken from a file: owned by the reference, relative to
    // its owner.
    void WireLevel();

    int32_t FirstExtra = 0;
    int32_t SecondExtra = 1;
    double NumberPosition = 0.5;

private:
    std::unique_ptr<TgeoLine2D> ResetLine;
    std::unique_ptr<TgeoLevel> fLevel;
    std::unique_ptr<TgeoShell2D> fShell;
    std::unique_ptr<TgeoInterlockList2D> fInterlocks;
    bool fShellStale = false;
    bool fInterlocksStale = false;
    // A copy of another class than the wall's present one, kept until the
    // next such change.
    std::unique_ptr<TgeoShell2D> fRetiredShell;
    std::unique_ptr<TgeoInterlockList2D> fRetiredInterlocks;
};

constexpr uint32_t kWallRefNumberTag = 0x10000000;
constexpr uint32_t kWallRefExtraTag = 0x10000003;
constexpr uint32_t kWallRefLevelTag = 0x10000003;
constexpr uint32_t kWallRefLevelKind = 0x2000001a;

class TrelWallReferenceReader : public TrelReferenceReader
{
    SY_CLASS(TrelWallReferenceReader, TrelReferenceReader)
public:
    TrelWallReferenceReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TrelWallReferenceWriter : public TrelReferenceWriter
{
    SY_CLASS(TrelWallReferenceWriter, TrelReferenceWriter)
public:
    TrelWallReferenceWriter();
    void Write(TObject* object) override;
};

// The wall references a floor holds of the wall.
int CountWallReferences(TwObject& floor, TObject& wall);

void RegisterWallReferences(TspFilerHierarchy& hierarchy);
void UnregisterWallReferences();

} // namespace sy
