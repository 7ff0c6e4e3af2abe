#pragma once
// How openings are drawn: their depiction cluster
// "Depiction.Segments.NOpenings" with its default crayons, the elevation
// painter (body, crosses, label, grips), the floor-plan painter (sections,
// outline, reveals, crossing or centre line, door hinge) and the shell
// section painter (the floor plan without hinges and automatic breakthroughs).

#include "Model/Segments/sgmDepictions.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSolidPainters.h"
#include "Views/visPainters.h"

#include <string>

namespace sy
{

class Tv2dObject;
class Tv2dViewManager;

class TsgmOpeningDepictions : public TsgmDepictions
{
    SY_CLASS(TsgmOpeningDepictions, TsgmDepictions)
public:
    explicit TsgmOpeningDepictions(TAccessControl* control = nullptr);
    ~TsgmOpeningDepictions() override;
    static TsgmOpeningDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;
    // An opening client redraws its segment and the segment's owner, without
    // an update bracket.
    void NotifyClient(TObject* client) override;

    void ApplyCrossLineCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyFloorLineCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyCrossSectionCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyAutoIntrusionCrayon(const std::string& variant, Tv2dObject& object);
    // The crayon of the cut facets of the body (hatch of a hole loop).
    void ApplyCutFacetCrayon(const std::string& variant, Tv2dObject& object);
    std::string GetDoorRadiusCrayon(const std::string& variant);
    std::string GetRevealCrayon(const std::string& variant);
    std::string GetOpeningTextCrayon(const std::string& variant);

    bool GetCrossedOpenings(const std::string& variant);
    bool GetCrossedDoorOpenings(const std::string& variant);
    bool GetDepictDoorHinges(const std::string& variant);
    bool GetDepictAutoByRole(const std::string& variant);
    bool GetDepictAutoInFloor(const std::string& variant);
    bool GetMarkCrossSections(const std::string& variant);
    bool GetIndicateAutoIntrusions(const std::string& variant);
    bool GetDepictBreakThroughs(const std::string& variant);
    // 0 top, 1 middle, 2 bottom; 0 when the entry is missing or no combo.
    int GetOpeningTextPos(const std::string& variant);
    // The stored rotation code of the item; 0 when the entry is missing.
    uint8_t GetOpeningTextRotation(const std::string& variant);

protected:
    // The cut-facet crayon belongs to every solid's cluster; openings name
    // their own default.
    std::string fDefaultCutFacetCrayon;

private:
    void Apply(const std::string& variant, const std::string& entry, int list, Tv2dObject& object);
    std::string Resolve(const std::string& variant, const std::string& entry, int list);
};

// The shade area of an elevation outline for a body of the given thickness
// (the loops of its shadow). The painters' start code installs the
// geometry's shading; none installed: openings draw no shading.
using TsgmShadeAreaService = std::unique_ptr<TgeoPolyLoops2D> (*)(const TgeoPolygon2D& outline, double thickness);
void SetShadeAreaService(TsgmShadeAreaService service);

class TsgmOpeningPainter : public TsgmRolePainter
{
    SY_CLASS(TsgmOpeningPainter, TsgmRolePainter)
public:
    TsgmOpeningPainter() : TsgmRolePainter(TsgmOpening::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

class TsgmFloorOpeningPainter : public TvisPainter
{
    SY_CLASS(TsgmFloorOpeningPainter, TvisPainter)
public:
    TsgmFloorOpeningPainter() : TvisPainter(TsgmOpening::StaticClass(), true) {}
    // The model is never changed: a full-depth opening is drawn from a copy
    // that spans the wall.
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    virtual void PaintDoorHinge(TsgmOpening& opening, Tv2dViewManager& viewManager, TObject* owner);
};

class TsgmShellSectionOpeningPainter : public TsgmFloorOpeningPainter
{
    SY_CLASS(TsgmShellSectionOpeningPainter, TsgmFloorOpeningPainter)
public:
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    void PaintDoorHinge(TsgmOpening&, Tv2dViewManager&, TObject*) override {}
};

// The default crayons of openings (line, fill and hatch crayons).
void RegisterOpeningCrayons();
// The crayons, the three painters, the cluster and the shading.
void RegisterOpeningPainters();
void UnregisterOpeningPainters();

} // namespace sy
