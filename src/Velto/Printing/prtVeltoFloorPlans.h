#pragma once
// The floor plan the print dialog offers first for a floor ("Standard
// Grundrissdruck", also offered for a wall: its floor), and the calculatory
// wall plan: a wall plan whose elevation shows the wall with its openings,
// lintels, the layers inside it, its shell view and expansion joints, drawn
// by the painters of "~.Elevation.Calculation" that mark the height cut.

#include "Calculation/clcPainter.h"
#include "Model/Segments/sgmSolidPainters.h"
#include "Plans/prtWallPlans.h"
#include "Printing/prtReportTemplates.h"
#include "Views/visFoils.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TsgmLayer;
class TsgmSegment;
class TWall;

extern const char* const prtVeltoFloorPlanName;           // "Standard Grundrissdruck"
extern const char* const prtCalculatoryWallPlanName;      // "Kalkulatorischer Verlegeplan"
extern const char* const prtCalculatoryMultiWallPlanName; // "Kalkulatorische Verlegepläne"
extern const char* const prtCalculationPainterKey;        // "~.Elevation.Calculation"

// Items "Floor" ("Geschoss") and "PlanInfo" ("Spiegel"): the floor (or the
// wall's floor) with its site; no "Report".
class TprtVeltoFloorPlanTemplate : public TprtReportTemplate
{
public:
    TprtVeltoFloorPlanTemplate();
    std::unique_ptr<TprtReportItem> CreateReportItem(TObject* object) override;
    std::string GetReportItemName() override { return {}; }
};

class TprtVeltoCalculatoryWallPlanLayouter : public TprtDefaultWallPlanLayouter
{
public:
    using TprtDefaultWallPlanLayouter::TprtDefaultWallPlanLayouter;

    // The wall's segments whose role is an opening, a lintel, or a layer
    // reaching out of the wall's shell, in child order.
    static std::vector<TsgmSegment*> CollectSegments(TWall& wall);
    // "Model" drawn with "~.Elevation.Calculation": the wall, its
    // calculation segments, its shell view and its expansion joints.
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document) override;

private:
    TvisFoilFolder fFolder;
};

// The wall's height cut as a dimension along its top edge, from its left
// end.
class TprtVeltoCalculatoryWallPainter : public TclcPainter
{
    SY_CLASS(TprtVeltoCalculatoryWallPainter, TclcPainter)

public:
    TprtVeltoCalculatoryWallPainter();
    void PaintExtras(TObject* object, Tv2dViewManager& viewManager, TObject* owner) override;
};

// A layer inside the wall drawn with the wall's elevation crayons: the body
// hatched, its cut faces hatched and bordered, hidden cut lines as hidden
// edges, the outline bordered.
class TprtVeltoCalculatorySegmentPainter : public TsgmRolePainter
{
    SY_CLASS(TprtVeltoCalculatorySegmentPainter, TsgmRolePainter)

public:
    TprtVeltoCalculatorySegmentPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    void PaintSolid(TsgmLayer& layer, Tv2dViewManager& viewManager, TObject* owner);
};

// The floor plan template first for floors and for walls with its layouter;
// the calculatory painters and layouters.
void RegisterVeltoFloorPlans();

} // namespace sy
