#pragma once
// Bricks: the role of a segment that is one masonry element of the wall,
// laid by the laying engine (automatic) or placed by hand (a manual
// element). A brick may be paired, may belong to a combination shared with
// other bricks, and carries its attributes; its cut flags are derived on
// demand and never stored. A wall holds thousands of bricks: keep what each
// one carries small.

#include "Model/Segments/sgmBrickAttribs.h"
#include "Model/Segments/sgmPairs.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Model/Segments/sgmSolids.h"
#include "Options/optClusters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TsgmBrick;
class TsgmBrickCombination;
class TWall;
class TMaterialRef;

// What the segment asks of a role that is a brick (section object, wall
// relevant part); a role without it is no brick.
class IsgmBrickRole
{
public:
    virtual TsgmBrick* AsBrick() = 0;
    virtual bool IsBrickRole() const = 0;

protected:
    ~IsgmBrickRole() = default;
};

class TsgmBrick : public TsgmPart, public IsgmBrickRole, public IsgmSectionPart
{
    SY_CLASS(TsgmBrick, TsgmPart)
public:
    TsgmBrick();
    ~TsgmBrick() override;

    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Element"; }
    static int TypeCode() { return 5; }

    // role
    void Relocate(const TspRelocationTable& table) override;
    void Initialize() override;
    void SetBounds(double x1, double y1, double x2, double y2) override;
    void SetX(double value) override;
    void SetY(double value) override;
    void SetZ(double value) override;
    void SetWidth(double value) override;
    void SetHeight(double value) override;
    void UpdateLinks() override;
    TsgmRole* BeforeRemove() override;
    void Notify(TMessage* message) override;
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void Assign(TsgmRole& source) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    bool HasZPosition() const override { return true; }
    void WriteOwnedObjects(TspWriter& writer) override;
    bool IsVisibleInViews() const override { return !Automatic; }
    bool IsDisplacing() const override { return false; }
    bool IsPassive() const override { return Automatic; }
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override;
    // A brick controller in a wall, else none.
    std::unique_ptr<TsgmModelController> CreateModelController(TWall* wall) override;
    void Transform(const TgeoTransform2D& system) override;
    size_t GetMemorySize() const override;
    // solid
    double GetThickness() const override;
    void Move(double dx, double dy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAt(const TgeoLine2D& line) override;
    bool SetOutline(const TgeoPolygon2D& polygon) override;
    // rigid solid
    void SetMaterial(const std::string& key) override;
    void SetMaterialSystem(const std::string& key) override;
    bool AcceptsSlots() const override { return true; }
    // part
    int GetPartTypeCode() const override { return 6; }
    int GetPartSubTypeCode() const override { return 6; }
    TsgmBrick* AsBrick() override { return this; }
    bool IsBrickRole() const override { return true; }
    // A brick shows in the wall's partial floor plans (drawn by its section
    // painter) and its selection redraws them.
    TObject* GetSectionObject() override { return this; }
    bool IsWallRelevantPart() override { return true; }
    // The stored flag (the part base answers true).
    bool GetPartFlag() const override { return PartFlag != 0; }

    // Both bricks in one combination; false when the other is none or both
    // belong to one already.
    bool AddToCombination(TsgmBrick* other);
    TsgmBrickCombination* GetCombination() const noexcept { return fCombination; }
    bool HasCombination() const noexcept { return fCombination != nullptr; }
    // Leaves the combination (and gives up the pair); nothing without one.
    void LeaveCombination();
    // Every change of shape: out of the combination, attributes refitted,
    // cut flags cleared.
    void ShapeChanged();
    uint8_t GetCutFlags();
    void UpdateCutFlags();
    bool IsRotated();
    int32_t GetStartJointKind() const { return GetJointKind(0); }
    int32_t GetEndJointKind() const { return GetJointKind(1); }
    bool HasSpecialEndJoint() const;
    bool UsesWallThickness() const noexcept { return !Automatic && AutoThickness; }
    void SetAutoThickness(bool on);
    void AdaptToWallThickness();
    TWall* GetWall() const;
    double GetBottomGap() const { return GetGap(0); }
    double GetRightGap() const { return GetGap(1); }
    double GetTopGap() const { return GetGap(2); }
    double GetLeftGap() const { return GetGap(3); }
    void ClearPair();

    TSegmentPair* GetPair() const noexcept { return fPair.get(); }
    // Takes the pair (none allowed); the old one is freed.
    void SetPair(std::unique_ptr<TSegmentPair> pair);
    std::unique_ptr<TSegmentPair>& PairSlot() noexcept { return fPair; }
    TsgmBrickAttribList& Attributes() noexcept { return fAttributes; }
    const TsgmBrickAttribList& Attributes() const noexcept { return fAttributes; }

    // The combination pointer, kept in step with the combination's list of
    // the bricks that point to it.
    void SetCombinationLink(TsgmBrickCombination* combination);

    bool Automatic = false;
    bool AutoThickness = false;
    uint8_t CutFlags = 0;

private:
    int32_t GetJointKind(int side) const;
    void SubscribeToWall(bool on);

    TsgmBrickCombination* fCombination = nullptr;
    std::unique_ptr<TSegmentPair> fPair;
    TsgmBrickAttribList fAttributes;
};

// The segment is a TsgmSegment whose role is a brick.
bool IsBrickSegment(const TObject* object);
TsgmBrick* BrickOfSegment(TObject* object);

// Same category, equal attributes, height and length within 1e-4 and the
// candidate as thick as the given thickness.
bool MatchesMaterialRef(const TMaterialRef& current, const TMaterialRef& candidate, double thickness);

class TsgmBrickPropSetter : public TsgmPartSetter
{
    SY_CLASS(TsgmBrickPropSetter, TsgmPartSetter)
public:
    using TsgmPartSetter::TsgmPartSetter;
    TsgmBrick* GetBrick() const;

    // A manual element thinner than 0.1 mm follows the wall's thickness.
    void SetThickness(double value) override;
    // The cuts change the shape: the brick leaves its combination.
    void SetStartCut(const TgeoLine2D* line) override;
    void SetEndCut(const TgeoLine2D* line) override;
    void RemoveCutLines() override;
    void CutWithMitre() override;
    void CutWithGable() override;
    // The material setters change the shape and tell the brick updaters.
    void SetMaterialKey(const std::string& key) override;
    void SetSecondMaterialKey(const std::string& key) override;
    void SetMaterialSystemKey(const std::string& key) override;
    // The wall's material system, then its material.
    void AdaptToWall(TWall& wall) override;
    void SetPair(std::unique_ptr<TSegmentPair> pair);
    void AddAttribute(std::unique_ptr<TsgmBrickAttrib> attribute);
    bool Combine(TsgmBrick* other);
    void LeaveCombination();
};

class TsgmBrickUpdater
{
public:
    explicit TsgmBrickUpdater(int priority) : Priority(priority) {}
    virtual ~TsgmBrickUpdater() = default;
    virtual void BrickChanged(TsgmBrick& brick, TsgmBrickPropSetter& setter) = 0;
    const int Priority;
};

class TsgmBrickUpdaterList
{
public:
    static TsgmBrickUpdaterList& Instance();
    static bool Exists();
    static void ReleaseInstance();

    // By priority, equal priorities in registration order.
    void Register(std::unique_ptr<TsgmBrickUpdater> updater);
    // Only for a brick whose segment's setter is a brick setter.
    void NotifyAll(TsgmBrick& brick);
    int Count() const noexcept { return static_cast<int>(fUpdaters.size()); }

private:
    std::vector<std::unique_ptr<TsgmBrickUpdater>> fUpdaters;
};

// The brick options of the product: "AutoThickness" is the default the
// planning system offers for manual elements; nothing here reads it.
class TsgmBrickOptions : public ToptSYCluster
{
    SY_CLASS(TsgmBrickOptions, ToptSYCluster)
public:
    explicit TsgmBrickOptions(TAccessControl* control = nullptr);
    ~TsgmBrickOptions() override;
    static TsgmBrickOptions& Instance();
    static bool Exists();
    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
};

// --- record --------------------------------------------------------------------------

constexpr uint32_t kSgmBrickAttribsTag = 0x10000012;
constexpr uint32_t kSgmBrickAttribsKind = 0x20000001;
constexpr uint32_t kSgmBrickAutoThicknessTag = 0x10000001;
constexpr uint32_t kSgmBrickAutomaticTag = 0x10000000;
constexpr uint32_t kSgmBrickPairTag = 0x10000001;
constexpr uint32_t kSgmBrickPairKind = 0x20000014;
constexpr uint32_t kSgmBrickCombinationTag = 0x10000009;
constexpr uint32_t kSgmBrickCombinationKind = 0x20000000;
constexpr uint32_t kSgmBrickOldJointTag = 0x10000022;

// Converts an older brick joint object into an attribute of the brick; the
// module of the joints installs it. Without one the older joint is dropped.
using TsgmLegacyJointConverter = bool (*)(TsgmBrick& brick, TObject& oldJoint);
void SetLegacyJointConverter(TsgmLegacyJointConverter converter, const TClassInfo* oldJointClass);

class TsgmBrickReader : public TsgmPartReader
{
    SY_CLASS(TsgmBrickReader, TsgmPartReader)
public:
    TsgmBrickReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TsgmBrickWriter : public TsgmPartWriter
{
    SY_CLASS(TsgmBrickWriter, TsgmPartWriter)
public:
    TsgmBrickWriter();
    void Write(TObject* object) override;
};

} // namespace sy

namespace sy
{
// Start code of the brick module (after the segments): the solid levels, the
// attribute level, bricks and combinations, the brick role kind.
void RegisterBricks(TspFilerHierarchy& hierarchy);
void UnregisterBricks();
} // namespace sy
