#pragma once
// Layer segments: a horizontal band of a wall's elevation (a course, the
// part above an opening, a stepped top part of a stair wall). A layer knows
// what kind of band it is from its neighbours in the wall.

#include "Model/Segments/sgmDimensioning.h"
#include "Model/Segments/sgmSolidPainters.h"
#include "Model/Segments/sgmSolids.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sy
{

class TgeoPolygon2D;

// "Common.AutoDimensioning.NLayers": both directions on in the group
// "Segmente", and what makes a layer a staircase part.
class TsgmLayerDimensionOptions : public TsgmDimensionOptions
{
    SY_CLASS(TsgmLayerDimensionOptions, TsgmDimensionOptions)
public:
    explicit TsgmLayerDimensionOptions(TAccessControl* control = nullptr);
    ~TsgmLayerDimensionOptions() override;
    static TsgmLayerDimensionOptions& Instance();
    void SetDefaults() override;
    void DefineEntries() override;
    void FillPage(ToptPageDescription& page) override;

    // A fraction of the wall's length.
    double GetMaxStaircaseLength() const { return GetDouble("MaxStaircaseLength"); }
    // Entered in millimetres, answered in metres.
    double GetMinStaircaseHeight() const { return GetDouble("MinStaircaseHeight") / 1000; }
    double GetMaxStaircaseHeight() const { return GetDouble("MaxStaircaseHeight") / 1000; }
};

class TsgmLayer : public TsgmRigidSolid
{
    SY_CLASS(TsgmLayer, TsgmRigidSolid)
public:
    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment);
    static std::string TypeCaption() { return "Segment"; }
    static int TypeCode() { return 4; }

    void Initialize() override;
    TsgmDimensionOptions* GetDimensionOptions() override { return &TsgmLayerDimensionOptions::Instance(); }
    // The defaults again, and the wall hears of it.
    void ResetHorzDimensioning() override;
    void ResetVertDimensioning() override;
    // Only a staircase part is dimensioned.
    bool IsDimensioned() const override { return GetKind() == 5; }
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override;
    void Assign(TsgmRole& source) override;
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    void MaterialChanged(int) override { LayerSetting = 1; }
    bool AcceptsSlots() const override { return true; }
    // A band of the wall's build-up, not a piece laid in it: the wall and
    // opening views and the wall plans show the wall's own face there; the
    // segment view takes layers by their class.
    bool IsVisibleInViews() const override { return false; }
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override;
    bool IsManual() const { return !Automatic; }
    bool IsAutomatic() const { return Automatic; }

    // 0 undetermined (no segment or wall), 1 ordinary, 2 carries an opening,
    // 3 carries a lintel, 4 stands on a lintel, 5 staircase part; the stored
    // override when it is not 0. Computed on every call.
    int GetKind() const;
    int ComputeKind() const;
    // Whether the layer's outline (with gaps) reaches out of the wall's
    // elevation outline by more than slivers.
    bool OverlapsWallShell() const;

    static bool IsSegmentRole(const TObject* object);
    static TsgmLayer* SegmentRole(TObject* object);

    bool Automatic = false;
    std::string Label;
    bool ExtraFlag = false;
    uint8_t LayerSetting = 2;
    uint8_t LayerMode = 1;
    uint8_t KindOverride = 0;
};

// The direction codes (0 +x, 1 +y, 2 -x, 3 -y) of the edges of a that lie on
// an oppositely directed edge of b and overlap it by more than the tolerance.
std::vector<int> CollectTouchingSides(const TgeoPolygon2D& a, const TgeoPolygon2D& b, double tolerance);

constexpr uint32_t kSgmLayerTag = 0x10000000;
constexpr uint32_t kSgmLayerSettingTag = 0x10000001;
constexpr uint32_t kSgmLayerKindTag = 0x10000002;

// The file code of a layer setting and back: the same table both ways, so a
// value survives a save and a load (codes 2 and 3 are exchanged).
int32_t LayerSettingToCode(uint8_t value);
uint8_t LayerSettingFromCode(int32_t code);

class TsgmLayerReader : public TsgmRigidSolidReader
{
    SY_CLASS(TsgmLayerReader, TsgmRigidSolidReader)
public:
    TsgmLayerReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TsgmLayerWriter : public TsgmRigidSolidWriter
{
    SY_CLASS(TsgmLayerWriter, TsgmRigidSolidWriter)
public:
    TsgmLayerWriter();
    void Write(TObject* object) override;
};

// "Depiction.Segments.NLayers": the crayons of layer segments, with the
// designation text and the outline of manual layers.
class TsgmLayerDepictions : public TsgmSolidDepictions
{
    SY_CLASS(TsgmLayerDepictions, TsgmSolidDepictions)
public:
    explicit TsgmLayerDepictions(TAccessControl* control = nullptr);
    ~TsgmLayerDepictions() override;
    static TsgmLayerDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    void ApplyManualCrayon(const std::string& variant, Tv2dObject& polyline);
    void ApplyIdTextCrayon(const std::string& variant, Tv2dObject& text);
};

// Layers in the wall view: body, slots, grips and the designation.
class TsgmLayerPainter : public TsgmRigidSolidPainter
{
    SY_CLASS(TsgmLayerPainter, TsgmRigidSolidPainter)
public:
    TsgmLayerPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    // "ManualCrayon" for a manual layer.
    void ApplyOutlineCrayon(TsgmSolid& role, Tv2dObject& polyline) override;
    void PaintLabel(TsgmLayer& layer, Tv2dViewManager& viewManager, TObject* owner);
};

// "Segmentbezeichnung", "Segmentfüllung", "Segmentschnittfacetten" and
// "Manuelle Segmente" (an existing crayon of the same name is kept).
void RegisterLayerCrayons();

// Start code of the layer module: "SGM_LAYER", the crayons, clusters and
// painter, and the layer role kind.
void RegisterLayers(TspFilerHierarchy& hierarchy);

} // namespace sy
