#pragma once
// Slots: rectangular recesses cut into one face of a wall for pipes and
// cables. A slot is a segment role of its own kind; it displaces nothing and
// is no material body. Its rectangle lies in the wall elevation (x along the
// wall, y up); the sign of its depth says which face it is cut into: 0 or
// more the front face (lateral position 0, the one the elevation shows),
// negative the back face (lateral position -T).

#include "Model/Segments/sgmDimensioning.h"
#include "Model/Segments/sgmSegmentFilers.h"
#include "Model/Segments/sgmSegments.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TgeoSlot2D;
class IspDataBlockReader;
class TspFilerHierarchy;

// The check a size change of a slot runs first. It may refuse the change
// (0) or accept it with a code of its own, and it may adjust the width and
// height it is given. No check is installed in this program: every change is
// then accepted with code 1 and an empty message.
class IsgmSlotSizeCheck
{
public:
    virtual ~IsgmSlotSizeCheck() = default;
    // materialSystem: the one of the slot's wall, none without wall.
    virtual uint8_t CheckSize(const std::string* materialSystem, double& width, double& height,
                              std::string& message) = 0;
};

// Replaces the module's size check (none allowed); the previous one is freed.
void SetSlotSizeCheck(std::unique_ptr<IsgmSlotSizeCheck> check);
IsgmSlotSizeCheck* GetSlotSizeCheck() noexcept;

class TsgmSlotPropSetter : public TsgmPropertySetter
{
    SY_CLASS(TsgmSlotPropSetter, TsgmPropertySetter)
public:
    using TsgmPropertySetter::TsgmPropertySetter;
};

class TsgmSlot : public TsgmRole
{
    SY_CLASS(TsgmSlot, TsgmRole)
public:
    TsgmSlot();
    ~TsgmSlot() override;

    TsgmDimensionOptions* GetDimensionOptions() override;
    void Initialize() override;
    double GetX() const override;
    double GetY() const override;
    double GetHeight() const override;
    double GetWidth() const override;
    void SetBounds(double x1, double y1, double x2, double y2) override;
    void SetX(double value) override;
    void SetY(double value) override;
    void SetWidth(double value) override;
    void SetHeight(double value) override;
    bool IsDimensioned() const override { return true; }
    // A slot always keeps its dimensioning.
    void SetDimensioned(bool) override {}
    void ResetHorzDimensioning() override;
    void ResetVertDimensioning() override;
    size_t GetMemorySize() const override { return sizeof(TsgmSlot); }
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void Assign(TsgmRole& source) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    // The slot painters reach the slot cluster directly.
    IsgmDepictionCluster* GetDepictions() override { return nullptr; }
    void AddDepictionNames(std::vector<std::string>& names) override;
    void UpdateDependents() override;
    void Mirror() override;
    bool IsDisplacing() const override { return false; }
    bool IsMaterialBody() const override { return false; }
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override;
    void Transform(const TgeoTransform2D& system) override;
    // The slot rectangle, for every kind.
    std::unique_ptr<TgeoPolygon2D> GetPolygon(int kind) const override;

    // Translates the position inside the segment's change bracket.
    void MoveBy(double dx, double dy);

    double GetDepth() const;
    double GetSignedDepth() const;
    void SetDepth(double depth);
    bool IsFrontSide() const { return GetSignedDepth() >= 0; }
    // The thickness of the wall's shell, 0 without wall.
    double GetWallThickness() const;
    // The slot across the wall in plan (x along the wall), side true for the
    // section painter; none when the depth is 0.
    std::unique_ptr<TgeoPolygon2D> GetPlanPolygon(bool side) const;
    // Same left and right, same across range and this slot reaching over the
    // other's height, each within tol. Without wall the thickness is 0.1.
    bool MatchesSlot(const TgeoSlot2D& other, double tolerance) const;
    const TgeoSlot2D& GetSlot() const noexcept { return *fSlot; }
    // The geometry item of the record; fields read before a short end stay.
    bool ReadGeometry(IspDataBlockReader& reader);
    // Redraws the first shell view among the wall's children, if any.
    void RedrawShellView() const;

    std::string CheckMessage;
    uint8_t CheckResult = 1;
    std::string Label;
    // 0 horizontal, 1 vertical, anything else automatic.
    uint8_t TextRotation = 3;

    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Schlitz"; }
    static int TypeCode() { return 3; }

private:
    // Runs the size check; false when it refuses.
    bool CheckSize(double& width, double& height);

    std::unique_ptr<TgeoSlot2D> fSlot;
};

// The segments of a wall whose role is a slot; it owns none of them.
class TsgmSlotList
{
public:
    void Clear() { fSegments.Clear(); }
    // The wall's slot segments in child order.
    void FillFromWall(TWall& wall);
    int Count() const noexcept { return fSegments.GetCount(); }
    // None when the segment is gone or no longer a slot.
    TsgmSlot* GetItem(int index) const;
    bool AnyMatches(const TgeoSlot2D& slot, double tolerance) const;

private:
    TwReferenceList fSegments;
};

// The stored codes of the slot record.
int32_t EncodeSlotCheckResult(uint8_t result) noexcept;
uint8_t DecodeSlotCheckResult(int32_t code) noexcept;
uint8_t NormalizeTextRotation(int32_t code) noexcept;

class TsgmSlotReader : public TsgmRoleReader
{
    SY_CLASS(TsgmSlotReader, TsgmRoleReader)
public:
    TsgmSlotReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TsgmSlotWriter : public TsgmRoleWriter
{
    SY_CLASS(TsgmSlotWriter, TsgmRoleWriter)
public:
    TsgmSlotWriter();
    void Write(TObject* object) override;
};

void RegisterSlotFilers(TspFilerHierarchy& hierarchy);
// Start code of the slot module (after the segment module).
void RegisterSlots(TspFilerHierarchy& hierarchy);
void UnregisterSlots();

} // namespace sy
