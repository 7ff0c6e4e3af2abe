#pragma once
// Openings: holes in a wall's elevation (windows and doors, breakthroughs,
// and automatic breakthroughs that a part of another wall, the bearing, cuts
// through this wall). The body comes from the solid role.

#include "Model/Segments/sgmSegmentsSeams.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Model/Segments/sgmSolids.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TwReference;

class TsgmOpening : public TsgmSolid, public IsgmSectionPart, public IsgmVOBItem
{
    SY_CLASS(TsgmOpening, TsgmSolid)
public:
    TsgmOpening();
    ~TsgmOpening() override;

    // 0 and 1 hinged at the left end (towards +Y, -Y), 3 and 4 at the right
    // end; 2 and anything else: no hinge.
    int32_t Hinge = 2;
    std::string Label;
    // 0 window or door, 1 breakthrough, 2 automatic breakthrough.
    int32_t Kind = 0;
    bool ShowAsIntrusion = true;
    bool SecondaryIntrusion = true;
    // 0 horizontal, 1 vertical, 2 automatic, 3 as the depiction says.
    uint8_t TextRotation = 3;
    bool FullDepth = true;
    // The deduction mode of the wall area: 0 by size, 1 always, else never.
    int32_t KindDetail = 0;
    double LowerFaceReveal = 0;
    double UpperFaceReveal = 0;
    uint8_t RebateMode = 2;

    TsgmDimensionOptions* GetDimensionOptions() override;
    void Initialize() override;
    bool IsDimensioned() const override { return true; }
    // An opening always keeps its dimensioning.
    void SetDimensioned(bool) override {}
    void ResetHorzDimensioning() override { ResetDimensioningFromOptions(true, false); }
    void ResetVertDimensioning() override { ResetDimensioningFromOptions(false, true); }
    bool CheckConsistency(TutlTraceLog* report) override;
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void Assign(TsgmRole& source) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    bool HasZPosition() const override { return false; }
    bool IsMaterialBody() const override { return false; }
    void Mirror() override;
    std::unique_ptr<TsgmModelController> CreateModelController(TWall* wall) override;
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override;
    void Transform(const TgeoTransform2D& system) override;
    void Relocate(const TspRelocationTable& table) override;
    size_t GetMemorySize() const override { return TsgmSolid::GetMemorySize() - sizeof(TsgmSolid) + sizeof(*this); }

    // Section part: the opening itself, never relevant for the wall.
    TObject* GetSectionObject() override { return this; }
    bool IsWallRelevantPart() override { return false; }
    // Exactly openings count; the mode is KindDetail, the area that of the
    // body with its gaps.
    bool GetVOBItem(TVOBItem& item) override;

    // Drops both bearing references; with a bearing segment the opening
    // becomes an automatic breakthrough of it.
    void LinkBearing(TwObject* bearingOwner, TsgmSegment* bearingSegment, bool intrusion, bool secondary);
    // Without changing the bearing segment.
    void SetBearingOwner(TwObject* owner);
    // 0 and 4, 1 and 3 exchange.
    void MirrorHinge();
    static int32_t MirroredHinge(int32_t hinge);

    TsgmSegment* GetBearingSegment() const;
    TwObject* GetBearingOwner() const;
    bool IsCrossSection() const { return !ShowAsIntrusion; }
    bool HasReveals() const;
    // The depiction's rotation stands in for 3; none registered: horizontal.
    uint8_t GetEffectiveTextRotation() const;
    double GetParapetHeight() const { return Bottom(); }
    double GetTopEdgeHeight() const { return Top(); }
    double GetBottomGap() const { return GetGap(0); }
    double GetRightGap() const { return GetGap(1); }
    double GetLeftGap() const { return GetGap(3); }
    // The body's plan section at the section height of the wall's floor
    // (1000 without floor); empty for a body of 0.001 or less.
    std::unique_ptr<TgeoPolyLoops2D> GetFloorSections(bool gapMode) const;
    // The plan polygon with the reveals cut back from the two faces.
    std::unique_ptr<TgeoPolygon2D> GetRevealOutline(bool gapMode) const;

    static bool IsOpeningSegment(const TObject* object);
    static TsgmOpening* AsOpening(TObject* object);
    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Aussparung"; }
    static int TypeCode() { return 1; }

private:
    TwReference* fBearingSegment = nullptr; // counted weak handles
    TwReference* fBearingOwner = nullptr;
};

// The depiction's text rotation of openings; none registered: 0.
using TsgmOpeningTextRotationSource = uint8_t (*)();
void SetOpeningTextRotationSource(TsgmOpeningTextRotationSource source);

// Lateral position and thickness of openings, kept within the wall.
class TsgmOpeningPropSetter : public TsgmSolidSetter
{
    SY_CLASS(TsgmOpeningPropSetter, TsgmSolidSetter)
public:
    using TsgmSolidSetter::TsgmSolidSetter;
    void SetZ(double value) override;
    void SetThickness(double value) override;
};

// The opening's controller in the wall view: the solid's menu.
class TsgmOpeningModelController : public TsgmSolidController
{
    SY_CLASS(TsgmOpeningModelController, TsgmSolidController)
public:
    using TsgmSolidController::TsgmSolidController;
};

constexpr uint32_t kSgmOpeningRefGroup = 0x10000001;
constexpr uint32_t kSgmBearingKind = 0x20000014;
constexpr uint32_t kSgmBearingOwnerKind = 0x20000015;

class TsgmOpeningReader : public TsgmSolidReader
{
    SY_CLASS(TsgmOpeningReader, TsgmSolidReader)
public:
    TsgmOpeningReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TsgmOpeningWriter : public TsgmSolidWriter
{
    SY_CLASS(TsgmOpeningWriter, TsgmSolidWriter)
public:
    TsgmOpeningWriter();
    void Write(TObject* object) override;
};

// Start code of openings: dimension defaults with their caption, the
// record, the role kind, and the wall's opening area and area items.
void RegisterOpenings(TspFilerHierarchy& hierarchy);
void UnregisterOpenings();

} // namespace sy
