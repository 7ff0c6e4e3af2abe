/*
 * Draws a plan from the data the plan and its page hold; nothing is kept between calls.
 * PaintElement picks the path: a model plan owned by a floor becomes one closed rectangle, while a
 * paper plan runs through sheet, printable area and punch marks in turn. These three measure in
 * metres from the same sheet corner, and the last two ask the canvas for its y direction so that
 * top and bottom land on the right edges. DefinePlanCrayons supplies the crayons that the painted
 * objects refer to by name.
 */
#include "PaperSpace/psPlanPainter.h"

#include "PaperSpace/psPlans.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Model/modFloor.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{

// In metres on the sheet: hole centres lie 10.5 mm from the edge and 80 mm apart, a hole is 5 mm
// wide and the middle tick 10 mm long.
constexpr double kPunchEdgeDistance = 0.0105;
constexpr double kPunchHalfDistance = 0.04;
constexpr double kPunchRadius = 0.0025;
constexpr double kPunchTick = 0.005;

int CanvasYDirection(const Tv2dViewManager& viewManager)
{
    int x = 1, y = 1;
    // Without a canvas the result stays 1, so y counts as running up.
    if (viewManager.Canvas)
        viewManager.Canvas->GetAxisDirections(x, y);
    return y;
}

} // namespace

void DefinePlanCrayons()
{
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    crayons.DefineLineCrayon(kpsFrameCrayon, 0x000000, 1, 0, psSolid);
    crayons.DefineFillCrayon(kpsPaperCrayon, 1, 0x000000, 0xFFFFFF, 0, psSolid, bsSolid);
    crayons.DefineLineCrayon(kpsLineCrayon, 0x808080, 1, 0, psDot);
}

TpsPlanPainter::TpsPlanPainter() : TwElementPainter(TpsPlan::StaticClass(), true) {}

void TpsPlanPainter::PaintElement(TwElement* element, Tv2dViewManager& viewManager, TwVisual* owner)
{
    auto* plan = dynamic_cast<TpsPlan*>(element);
    if (!plan)
        return;
    if (plan->Kind == pskModelPlan)
    {
        auto* floor = dynamic_cast<TFloor*>(plan->GetOwner());
        // A model plan whose owner is not a floor draws nothing, not even a sheet.
        if (!floor)
            return;
        auto extent = std::make_unique<Tv2dPolyline>(true);
        const double x0 = floor->Origin.X, y0 = floor->Origin.Y;
        const double x1 = x0 + floor->Size.X, y1 = y0 + floor->Size.Y;
        extent->AddPoint(x0, y0);
        extent->AddPoint(x1, y0);
        extent->AddPoint(x1, y1);
        extent->AddPoint(x0, y1);
        extent->SetClosed(true);
        extent->SetLevel(10);
        viewManager.AddObject(std::move(extent), owner, kpsLineCrayon, 3, -1);
        return;
    }
    PaintSheet(*plan, viewManager, owner);
    PaintPrintableArea(*plan, viewManager, owner);
    PaintPunchMarks(*plan, viewManager, owner);
    PaintFoldMarks(*plan, viewManager, owner);
}

void TpsPlanPainter::PaintSheet(TpsPlan& plan, Tv2dViewManager& viewManager, TObject* owner)
{
    auto sheet = std::make_unique<Tv2dPaperPoly>(false);
    sheet->SetSheet(0, 0, plan.Page().Width(), plan.Page().Height());
    sheet->SetShadowOffset(3);
    sheet->SetShadowColor(GetShadowColor());
    sheet->SetLevel(1);
    viewManager.AddObject(std::move(sheet), owner, kpsPaperCrayon, 3, -1);
}

void TpsPlanPainter::PaintPrintableArea(TpsPlan& plan, Tv2dViewManager& viewManager, TObject* owner)
{
    std::unique_ptr<TgeoPolygon2D> area = plan.Page().GetPrintableArea(CanvasYDirection(viewManager));
    auto outline = std::make_unique<Tv2dPolyline>(*area, true, false);
    outline->SetLevel(10);
    viewManager.AddObject(std::move(outline), owner, kpsFrameCrayon, 3, -1);
}

// For the top edge, y is the distance down from that edge; PaintPunchMarks mirrors it when the
// canvas has y up. A normal landscape sheet of 0.297 by 0.21 gives top, x 0.1485 and y 0.0105. An
// undetermined format returns false and leaves the outputs untouched.
bool TpsPlanPainter::GetPunchPosition(const TpsPlan& plan, double& x, double& y, bool& top)
{
    const TpsPage& page = plan.Page();
    if (page.LargeFormat == pslfUndetermined)
        return false;
    const bool landscape = page.Orientation != 0;
    // a normal sheet is punched on its long side, a large one on its short side
    top = page.LargeFormat == pslfNormal ? landscape : !landscape;
    if (top)
    {
        x = page.Width() / 2;
        y = kPunchEdgeDistance;
    }
    else
    {
        x = kPunchEdgeDistance;
        y = page.Height() / 2;
    }
    return true;
}

void TpsPlanPainter::PaintPunchMarks(TpsPlan& plan, Tv2dViewManager& viewManager, TObject* owner)
{
    double x = 0, y = 0;
    bool top = false;
    if (!plan.Page().Punchmarks || !GetPunchPosition(plan, x, y, top))
        return;
    // With y up the top edge lies at the sheet's height, so 0.0105 becomes 0.1995 on a sheet 0.21
    // high. The left edge needs no such step, because its holes lie evenly about mid-height.
    if (top && CanvasYDirection(viewManager) > 0)
        y = plan.Page().Height() - y;
    auto add = [&](std::unique_ptr<Tv2dObject> object)
    {
        object->SetLevel(10);
        viewManager.AddObject(std::move(object), owner, kpsFrameCrayon, 3, -1);
    };
    auto hole = [&](double cx, double cy)
    {
        auto circle = std::make_unique<Tv2dCircle>(true);
        circle->SetCircle(cx, cy, kPunchRadius);
        circle->SetFilled(false);
        add(std::move(circle));
    };
    if (top)
    {
        // On a sheet 0.297 wide the hole centres fall at x 0.1085 and 0.1885, with the tick midway
        // between them.
        hole(x - kPunchHalfDistance, y);
        hole(x + kPunchHalfDistance, y);
        add(std::make_unique<Tv2dLine>(0, x, y - kPunchTick, x, y + kPunchTick, true));
    }
    else
    {
        hole(x, y - kPunchHalfDistance);
        hole(x, y + kPunchHalfDistance);
        add(std::make_unique<Tv2dLine>(0, x - kPunchTick, y, x + kPunchTick, y, true));
    }
}

} // namespace sy
