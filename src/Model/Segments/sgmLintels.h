#pragma once
// Lintels span the openings of their wall; a roller shutter is a lintel with
// a type and a label of its own. Both always carry a dimensioning with the
// defaults of "Common.AutoDimensioning.Lintels". The start code here is the
// one of the special parts module: it registers every prefabricated kind.

#include "Model/Segments/sgmDimensioning.h"
#include "Model/Segments/sgmPrefabParts.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TspFilerHierarchy;

// "Common.AutoDimensioning.Lintels": both directions on, group "Stürze",
// vertical on the left, horizontal above.
class TsgmLintelDimensionOptions : public TsgmDimensionOptions
{
    SY_CLASS(TsgmLintelDimensionOptions, TsgmDimensionOptions)
public:
    explicit TsgmLintelDimensionOptions(TAccessControl* control = nullptr);
    ~TsgmLintelDimensionOptions() override;
    static TsgmLintelDimensionOptions& Instance();
    void SetDefaults() override;
};

class TsgmLintel : public TsgmPrefabPart
{
    SY_CLASS(TsgmLintel, TsgmPrefabPart)
public:
    TsgmDimensionOptions* GetDimensionOptions() override;
    void Initialize() override;
    bool IsDimensioned() const override { return true; }
    // The lintel keeps its dimensioning.
    void SetDimensioned(bool) override {}
    bool IsLintel() const override { return true; }
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override;
    void ResetHorzDimensioning() override;
    void ResetVertDimensioning() override;
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void Assign(TsgmRole& source) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    int GetPartTypeCode() const override { return 1; }
    int GetPartSubTypeCode() const override { return 1; }

    // The segments of the wall, in child order, whose role is an opening
    // touching or overlapping the lintel (outlines with gaps, within 1 mm);
    // empty without segment or wall.
    std::unique_ptr<TsgmSegmentList> GetCoveredOpenings() const;

    // Four flags, all set by default; stored and copied only.
    uint8_t FlagSet = 0x0F;
    // Stored and copied only (the part's own text is TsgmPart::Text).
    std::string Text;

    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Sturz"; }
    static int TypeCode() { return 2; }
};

class TsgmRollerShutter : public TsgmLintel
{
    SY_CLASS(TsgmRollerShutter, TsgmLintel)
public:
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    int GetPartTypeCode() const override { return 2; }
    int GetPartSubTypeCode() const override { return 2; }

    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Rollladen"; }
    static int TypeCode() { return 6; }
};

// The object is a segment whose role is a lintel (roller shutters included).
bool IsLintelSegment(const TObject* object);
TsgmLintel* LintelOfObject(TObject* object);
// Bit 0x01: the stock is longer than the lintel, 0x02: higher (each by more
// than 1e-6); 0 without material.
int32_t GetLintelCutType(const TsgmLintel& lintel);

class TsgmLintelReader : public TsgmPrefabPartReader
{
    SY_CLASS(TsgmLintelReader, TsgmPrefabPartReader)
public:
    TsgmLintelReader();
    using TsgmPrefabPartReader::TsgmPrefabPartReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TsgmLintelWriter : public TsgmPrefabPartWriter
{
    SY_CLASS(TsgmLintelWriter, TsgmPrefabPartWriter)
public:
    TsgmLintelWriter();
    using TsgmPrefabPartWriter::TsgmPrefabPartWriter;
    void Write(TObject* object) override;
};

class TsgmRollerShutterReader : public TsgmLintelReader
{
    SY_CLASS(TsgmRollerShutterReader, TsgmLintelReader)
public:
    TsgmRollerShutterReader();
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
};

class TsgmRollerShutterWriter : public TsgmLintelWriter
{
    SY_CLASS(TsgmRollerShutterWriter, TsgmLintelWriter)
public:
    TsgmRollerShutterWriter();
    void Write(TObject*) override {}
};

// Start code of the special parts module: option captions, the dimension
// defaults of the four kinds, their filers and their role kinds.
void RegisterSpecialParts(TspFilerHierarchy& hierarchy);
void UnregisterSpecialParts();

} // namespace sy
