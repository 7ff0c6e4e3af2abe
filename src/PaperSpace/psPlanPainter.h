#pragma once
// The painter of a plan on its own view tab: for a paper plan the white sheet
// with its shadow, the outline of the printable area and the punch marks;
// for a model plan of a floor the floor's extent.

#include "Model/modElementPainter.h"

namespace sy
{

class TpsPlan;

constexpr const char* kpsFrameCrayon = "PS_FRAMECRAYON";
constexpr const char* kpsPaperCrayon = "PS_PAPERCRAYON";
constexpr const char* kpsLineCrayon = "PS_LINECRAYON";
void DefinePlanCrayons();

class TpsPlanPainter : public TwElementPainter
{
    SY_CLASS(TpsPlanPainter, TwElementPainter)
public:
    TpsPlanPainter();

    void PaintElement(TwElement* element, Tv2dViewManager& viewManager, TwVisual* owner) override;

    void PaintSheet(TpsPlan& plan, Tv2dViewManager& viewManager, TObject* owner);
    void PaintPrintableArea(TpsPlan& plan, Tv2dViewManager& viewManager, TObject* owner);
    void PaintPunchMarks(TpsPlan& plan, Tv2dViewManager& viewManager, TObject* owner);
    // Fold marks are not drawn.
    void PaintFoldMarks(TpsPlan&, Tv2dViewManager&, TObject*) {}
    static uint32_t GetShadowColor() { return 0; }
    // Where the punch holes go, on the sheet seen with y up; false when the
    // sheet gets none. top: on the top edge (else the left edge).
    static bool GetPunchPosition(const TpsPlan& plan, double& x, double& y, bool& top);
};

} // namespace sy
