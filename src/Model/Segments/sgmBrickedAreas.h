#pragma once
// Bricked areas ("Gemauert") are regions of a wall to be bricked, counted in
// stock pieces; a bricked layer ("Schicht") is a bricked area laid as one
// course and counts its pieces along the layer; a special part ("Sonder") is
// a part of any other kind. All three carry a dimensioning of their own
// kind's defaults. They register with the special parts module.

#include "Model/Segments/sgmDimensioning.h"
#include "Model/Segments/sgmPrefabParts.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

// "Common.AutoDimensioning.BrickedArea": both off, group "Gemauert".
class TsgmBrickedAreaDimOptions : public TsgmDimensionOptions
{
    SY_CLASS(TsgmBrickedAreaDimOptions, TsgmDimensionOptions)
public:
    explicit TsgmBrickedAreaDimOptions(TAccessControl* control = nullptr);
    ~TsgmBrickedAreaDimOptions() override;
    static TsgmBrickedAreaDimOptions& Instance();
    void SetDefaults() override;
};

// "Common.AutoDimensioning.BrickedLayers": both on, group "Schichten (Ringanker)".
class TsgmBrickedLayerDimensionOptions : public TsgmDimensionOptions
{
    SY_CLASS(TsgmBrickedLayerDimensionOptions, TsgmDimensionOptions)
public:
    explicit TsgmBrickedLayerDimensionOptions(TAccessControl* control = nullptr);
    ~TsgmBrickedLayerDimensionOptions() override;
    static TsgmBrickedLayerDimensionOptions& Instance();
    void SetDefaults() override;
};

// "Common.AutoDimensioning.SpecialParts": both off, group "Sonderbauteile".
class TsgmSpecialPartDimensionOptions : public TsgmDimensionOptions
{
    SY_CLASS(TsgmSpecialPartDimensionOptions, TsgmDimensionOptions)
public:
    explicit TsgmSpecialPartDimensionOptions(TAccessControl* control = nullptr);
    ~TsgmSpecialPartDimensionOptions() override;
    static TsgmSpecialPartDimensionOptions& Instance();
    void SetDefaults() override;
};

class TsgmBrickedArea : public TsgmPrefabPart
{
    SY_CLASS(TsgmBrickedArea, TsgmPrefabPart)
public:
    TsgmDimensionOptions* GetDimensionOptions() override;
    void Initialize() override;
    bool IsDimensioned() const override { return true; }
    bool HasDimensioning() const override { return true; }
    // A bricked area keeps its dimensioning.
    void SetDimensioned(bool) override {}
    // Both reset to the bricked area defaults, also for bricked layers.
    void ResetHorzDimensioning() override;
    void ResetVertDimensioning() override;
    void UpdateDependents() override;
    double GetQuantity() const override;
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    int GetPartTypeCode() const override { return 3; }
    int GetPartSubTypeCode() const override { return 3; }
    bool IsSinglePiece() const override { return false; }

    // An area spanning the whole wall length as a rectangle is not
    // dimensioned horizontally: it works on a copy of its dimensioning with
    // the horizontal direction suppressed, and gets the original back when
    // it no longer spans the wall.
    virtual void UpdateWallSpanDimensioning();
    // Whether the area covers the wall's length as an axis-parallel rectangle.
    bool SpansWall() const;

    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Gemauert"; }
    static int TypeCode() { return 8; }

protected:
    void ResetFromAreaOptions(bool horizontal);
    // Stock pieces of the outline's area; 1 without material or stock face.
    double AreaQuantity() const;
};

class TsgmBrickedLayer : public TsgmBrickedArea
{
    SY_CLASS(TsgmBrickedLayer, TsgmBrickedArea)
public:
    TsgmDimensionOptions* GetDimensionOptions() override;
    void Initialize() override;
    void Assign(TsgmRole& source) override;
    // The layer keeps its dimensioning either way; the flag says whether it
    // is dimensioned.
    bool IsDimensioned() const override { return Dimensioned; }
    bool HasDimensioning() const override { return Dimensioned; }
    bool IsDisplacing() const override { return !Passive; }
    bool IsPassive() const override { return Passive; }
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override
    {
        return std::make_unique<TsgmBrickedLayerPropSetter>(state.GetSegment());
    }
    // The stored position value.
    bool GetPartFlag() const override { return PartFlag != 0; }
    void UpdateWallSpanDimensioning() override;
    double GetQuantity() const override;
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    int GetPartTypeCode() const override { return 4; }
    int GetPartSubTypeCode() const override { return 8; }

    bool Passive = true;
    // Set only while GetQuantity runs: a rule that asks for the quantity
    // while the calculation value is computed gets the plain count.
    mutable bool InQuantity = false;
    // Whether the layer takes part in automatic dimensioning.
    bool Dimensioned = false;

    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Schicht"; }
    static int TypeCode() { return 8; }
};

class TsgmSpecialPart : public TsgmPrefabPart
{
    SY_CLASS(TsgmSpecialPart, TsgmPrefabPart)
public:
    TsgmDimensionOptions* GetDimensionOptions() override;
    void Initialize() override;
    bool IsDimensioned() const override { return true; }
    void SetDimensioned(bool) override {}
    void ResetHorzDimensioning() override;
    void ResetVertDimensioning() override;
    void Assign(TsgmRole& source) override;
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    int GetPartTypeCode() const override { return 4; }
    int GetPartSubTypeCode() const override { return 4; }

    // The deduction mode of the wall area: 0 by size, 1 always, else never.
    uint8_t Kind = 0;

    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Sonder"; }
    static int TypeCode() { return 7; }
};

bool IsBrickedLayerSegment(const TObject* object);
TsgmBrickedLayer* BrickedLayerOfObject(TObject* object);

// Stock pieces for an area (face area of the stock) and along a length
// (gross length of the stock); a divisor of 0 or less gives 1.
int32_t PiecesForArea(double area, double faceArea) noexcept;
int32_t PiecesAlong(double length, double grossLength) noexcept;

class TsgmBrickedAreaReader : public TsgmPrefabPartReader
{
    SY_CLASS(TsgmBrickedAreaReader, TsgmPrefabPartReader)
public:
    TsgmBrickedAreaReader();
    using TsgmPrefabPartReader::TsgmPrefabPartReader;
};

class TsgmBrickedAreaWriter : public TsgmPrefabPartWriter
{
    SY_CLASS(TsgmBrickedAreaWriter, TsgmPrefabPartWriter)
public:
    TsgmBrickedAreaWriter();
    using TsgmPrefabPartWriter::TsgmPrefabPartWriter;
};

class TsgmBrickedLayerReader : public TsgmBrickedAreaReader
{
    SY_CLASS(TsgmBrickedLayerReader, TsgmBrickedAreaReader)
public:
    TsgmBrickedLayerReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TsgmBrickedLayerWriter : public TsgmBrickedAreaWriter
{
    SY_CLASS(TsgmBrickedLayerWriter, TsgmBrickedAreaWriter)
public:
    TsgmBrickedLayerWriter();
    void Write(TObject* object) override;
};

class TsgmSpecialPartReader : public TsgmPrefabPartReader
{
    SY_CLASS(TsgmSpecialPartReader, TsgmPrefabPartReader)
public:
    TsgmSpecialPartReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TsgmSpecialPartWriter : public TsgmPrefabPartWriter
{
    SY_CLASS(TsgmSpecialPartWriter, TsgmPrefabPartWriter)
public:
    TsgmSpecialPartWriter();
    void Write(TObject* object) override;
};

} // namespace sy
