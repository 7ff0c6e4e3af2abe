#pragma once
// The depiction clusters of the segment kinds that draw a body (bricks,
// parts, layers, openings) share this base: the line, hidden-edge and fill
// crayons, the 3D colour and outline, the shading of the elevation and the
// look of locked segments. Every kind's cluster lives under
// "Depiction.Segments.N..." and answers the role factory's questions about
// its variants.

#include "Model/Segments/sgmSegments.h"
#include "Options/optPageDescriptions.h"
#include "Views/visDepictions.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dPolyline;
class TgeoPolygon2D;

class Tv2dColorBlend;
class Tv2dNewText;
class Tv2dObject;
class Tv2dViewManager;

class TsgmDepictions : public TDepictions, public IsgmDepictionCluster
{
    SY_CLASS(TsgmDepictions, TDepictions)
public:
    explicit TsgmDepictions(std::string path, TAccessControl* control = nullptr);

    // A derived cluster sets the default crayon names before calling this.
    void DefineEntries() override;
    // Only roles redraw: their segment, inside one global update bracket.
    void NotifyClient(TObject* client) override;
    void FillDepictionPage(ToptPageDescription& page) override;
    // After the variants were reloaded the material depictions list them.
    void Reload(bool notify) override;

    // The last component of the key, as the option captions show it
    // ("NOpenings" gives "Ausparungen"); empty without caption.
    void GetKindCaption(std::string& text) const override;
    std::vector<std::string> GetVariantNames() const override;

    // Each gives the object the crayon the variant names and writes the
    // resolved name back into the variant.
    void ApplyLineCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyHiddenCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyFillCrayon(const std::string& variant, Tv2dObject& object);

    bool GetDepictShadows(const std::string& variant);
    bool GetV3DOutline(const std::string& variant);
    double GetV3DLineWidth(const std::string& variant);
    // In metres (stored in millimetres).
    double GetV3DFaceDistance(const std::string& variant);
    // White when the entry is missing or no colour.
    TColorRef GetV3DColor(const std::string& variant);

    // New blends, or none when they would change nothing (the locked blend
    // is given whenever one of its switches is on).
    std::unique_ptr<Tv2dColorBlend> GetHilightBlend(const std::string& variant);
    std::unique_ptr<Tv2dColorBlend> GetShadeBlend(const std::string& variant);
    std::unique_ptr<Tv2dColorBlend> GetLockedBlend(const std::string& variant);
    // What the segment painter asks for locked segments: the locked blend.
    std::unique_ptr<Tv2dColorBlend> CreateLockedColorBlend(const std::string& depictionName) const override;

protected:
    // Set by a derived cluster's DefineEntries before this one's.
    std::string fDefaultFillCrayon;
    std::string fDefaultLineCrayon;
    std::string fDefaultHiddenCrayon;
    TColorRef fDefault3DColor;

private:
    void ApplyCrayon(const std::string& variant, const std::string& entry, int list, Tv2dObject& object);
    std::unique_ptr<Tv2dColorBlend> GetBlend(const std::string& variant, const char* color, const char* value,
                                             const char* saturation, const char* transparency);
};

// Helpers of the segment painters and their option pages.
ToptOptionDescription DepictionOption(ToptEditorKind editor, const std::string& entry, const std::string& caption,
                                      const std::string& group, const std::string& sheet);
// The depiction variant the role is drawn with.
std::string DepictionVariantOf(const TsgmRole& role);
// A closed, pickable outline at the draw level.
std::unique_ptr<Tv2dPolyline> ClosedOutline(const TgeoPolygon2D& polygon, int32_t level);
// Sets the label into the role's box, centred across it, at level 75:
// upright for rotation 1, across for 0, otherwise upright only where the
// text is wider than a box that is taller than wide (so the text's crayon
// is applied before); at the top for position 0, in the middle for 1,
// otherwise at the bottom.
void PlaceRoleLabel(Tv2dNewText& text, const TsgmRole& role, const std::string& label, uint8_t rotation,
                    int position, Tv2dViewManager& viewManager);
// A depiction of the segment's role changed: the segment and the object
// holding it paint again (nothing without a segment or an update manager).
void RedrawSegmentAndOwner(TsgmSegment* segment);

// Start code of the depiction base: the caption of "Segments".
void RegisterSegmentDepictions();

} // namespace sy
