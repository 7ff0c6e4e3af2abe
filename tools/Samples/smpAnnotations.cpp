#include "Samples/smpAnnotations.h"
#include "Samples/smpSamples.h"

#include "Blocks/blkPolygons.h"
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimGableDimensions.h"
#include "Dimensions/dimGapDimensions.h"
#include "Dimensions/dimLevelDimensions.h"
#include "Dimensions/dimPolygons.h"
#include "Dimensions/dimShellGapDimensions.h"
#include "Model/Figures/modAnnotations.h"
#include "Model/Figures/modBlocks2D.h"
#include "Model/Figures/modHeightIndications.h"
#include "Model/Figures/modLines2D.h"
#include "Model/Figures/modPolylines2D.h"
#include "Model/Figures/modTexts2D.h"
#include "Model/modExpansionJoints.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "PaperSpace/psBlockViews.h"
#include "PaperSpace/psFrames.h"
#include "PaperSpace/psPlans.h"
#include "PaperSpace/psViews.h"
#include "Relations/relPolygons.h"

#include <string>
#include <utility>

namespace sy::smp
{

TDimLine* AddChain(TwObject& owner, uint8_t kind, double x1, double y1, double x2, double y2,
                   std::vector<std::unique_ptr<TrelPolygon2D>> polygons)
{
    auto chain = wCreate<TDimLine>();
    TDimLine* raw = chain.get();
    owner.GetChildren().Add(chain.release());
    raw->Kind = kind;
    raw->SetDirection(x1, y1, x2, y2);
    for (auto& p : polygons)
        raw->GetPolygons().Add(std::move(p));
    return raw;
}

void DimensionElevation(TWall& wall)
{
    std::vector<std::unique_ptr<TrelPolygon2D>> heights;
    heights.push_back(std::make_unique<TdimWallElevation>(&wall, true, 0, 3));
    heights.push_back(std::make_unique<TdimWallLayer>(&wall, true, true, 3));
    AddChain(wall, 0, -0.6, 0, -0.6, 1, std::move(heights));
    std::vector<std::unique_ptr<TrelPolygon2D>> length;
    length.push_back(std::make_unique<TdimWallElevation>(&wall, true, 3, 3));
    AddChain(wall, 3, 0, -0.6, 1, -0.6, std::move(length));
}

void AnnotateElevation(TWall& wall)
{
    auto gable = wCreate<TdimGableDimension>();
    gable->Height = 2.9;
    gable->GableTops = {3.5};
    gable->AddValue(1.0, 1, 0.0);
    gable->AddValue(2.0, 1, 0.0);
    gable->AddValue(5.0, -1, 7.0);
    wall.GetChildren().Add(gable.release());

    auto level = wCreate<TdimLevelDimension>();
    level->SetFreePoints(true);
    level->X = -1.2;
    for (double h : {0.0, 1.25, 2.5})
        level->AddPointXY(0, h);
    level->TextsOnLeft = true;
    wall.GetChildren().Add(level.release());

    auto joints = wCreate<TdimShellGapDimension>();
    joints->Height = -0.3;
    joints->Chained = true;
    joints->GetGaps().Add(4.0, 4.01, 1e-6);
    joints->GetGaps().Add(8.0, 8.012, 1e-6);
    wall.GetChildren().Add(joints.release());

    auto gap = wCreate<TdimGapDimension>();
    gap->Position = TgeoPoint2D(6.0, 1.0);
    gap->Width = 0.012;
    wall.GetChildren().Add(gap.release());

    auto joint = wCreate<TmodExpansionJoint>();
    joint->GapWidth = 0.02;
    auto lower = std::make_unique<TmodJointSection>(0, 10.0, 0.0, 10.0, 1.2);
    lower->SetSide(1);
    lower->JoinedToNext = true;
    auto upper = std::make_unique<TmodJointSection>(0, 10.5, 1.2, 10.5, 2.5);
    joint->AddSection(std::move(lower));
    joint->AddSection(std::move(upper));
    wall.GetChildren().Add(joint.release());

    // the wall's top and, hanging below the foot, its base
    for (auto [y, flipped] : {std::pair{2.5, false}, std::pair{0.0, true}})
    {
        auto mark = wCreate<THeightIndication>();
        mark->Point = TgeoPoint2D(13.0, y);
        mark->Flipped = flipped;
        wall.GetChildren().Add(mark.release());
    }
}

void AnnotateFloor(TFloor& floor)
{
    auto name = wCreate<TmodText2D>();
    name->Text = "Erdgeschoss";
    name->Anchor.SetXY(1.0, -2.5);
    name->SetTextHeight(0.4);
    floor.GetChildren().Add(name.release());

    auto note = wCreate<TmodMultiLineText>();
    // right of the tail of the pointer that leads from it to W4, clear of
    // the line: the note stands where the pointer ends, not on it
    note->Anchor.SetXY(9.6, 10.4);
    note->Lines = {"Mauerwerk KS 20-2,0", "Fugen 10 mm"};
    note->LineSpacing = 0.05;
    floor.GetChildren().Add(note.release());

    auto box = wCreate<TAnnotation>();
    box->Box.IncludeXY(15.5, 7.0);
    box->Box.IncludeXY(19.5, 8.5);
    box->Lines = {"Anschluss an Bestand prüfen"};
    box->Pointers = {TgeoPoint2D(14.0, 6.0)};
    floor.GetChildren().Add(box.release());
}

namespace
{
// A text of the title block, in sheet metres.
std::unique_ptr<TmodText2D> TitleText(const std::string& text, double x, double y, double height)
{
    auto t = wCreate<TmodText2D>();
    t->Text = text;
    t->Anchor.SetXY(x, y);
    t->SetTextHeight(height);
    return t;
}

// The title block a planner puts in the lower right corner of a sheet's
// frame, as the DXF block "Plankopf": a box of three rows (the project, the
// plan's name, its scale and sheet number) with their texts. The sheet's y
// axis runs down the page, so the block's bottom is its greatest y.
std::unique_ptr<TmodBlock2D> TitleBlock(const TgeoBoundingBox2D& box, const std::string& planName,
                                        const std::string& scale, const std::string& sheet)
{
    auto block = wCreate<TmodBlock2D>();
    block->Name = TSampleFacts::TitleBlockName;
    const double x0 = box.MinX, y0 = box.MinY, x1 = box.MaxX, y1 = box.MaxY;
    const double row = (y1 - y0) / 3, middle = (x0 + x1) / 2;
    std::vector<std::unique_ptr<TmodFigure2D>> figures;
    auto outline = wCreate<TmodPolyline2D>();
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        outline->GetPolygon().AddPoint(x, y, 0);
    outline->Closed = true;
    figures.push_back(std::move(outline));
    auto line = [&figures](double ax, double ay, double bx, double by)
    {
        auto l = wCreate<TmodLine2D>();
        l->GetLine().SetCoords(ax, ay, bx, by);
        figures.push_back(std::move(l));
    };
    line(x0, y0 + row, x1, y0 + row);
    line(x0, y0 + 2 * row, x1, y0 + 2 * row);
    line(middle, y0 + 2 * row, middle, y1);
    // each text sits on the lower line of its row, a little in
    const double in = 0.003, small = 0.0035, large = 0.006;
    figures.push_back(
        TitleText(std::string("Projekt ") + TSampleFacts::ProjectNo, x0 + in, y0 + row - in, small));
    figures.push_back(TitleText(planName, x0 + in, y0 + 2 * row - in, large));
    figures.push_back(TitleText("Maßstab " + scale, x0 + in, y1 - in, small));
    figures.push_back(TitleText(sheet, middle + in, y1 - in, small));
    for (auto& figure : figures)
        block->AddFigure(figure.release());
    block->RecalcBounds();
    return block;
}
} // namespace

void AddHousePlans(TSite& site, TFloor& ground)
{
    std::vector<TWall*> walls;
    std::vector<TblockPolygon*> blocks;
    for (int i = 0; i < ground.GetChildCount(); ++i)
    {
        TwObject* child = ground.GetChildren().GetItem(i);
        if (auto* wall = dynamic_cast<TWall*>(child))
            walls.push_back(wall);
        if (auto* block = dynamic_cast<TblockPolygon*>(child))
            blocks.push_back(block);
    }

    auto plan = wCreate<TpsPlan>();
    plan->Name = TSampleFacts::PaperPlanName;
    plan->Number = 1;
    plan->Page().SetPaperSize(0.42, 0.297);
    plan->Page().LargeFormat = pslfLarge;
    TpsPlan* p = plan.get();
    ground.GetChildren().Add(plan.release());

    auto frame = wCreate<TpsFrame>();
    frame->Rectangle().SetCoords(0.02, 0.03, 0.40, 0.28);
    frame->Margin = 0.005;
    p->GetChildren().Add(frame.release());

    // model to sheet: 1:100, the house (its outer walls' faces included,
    // 14.73 m x 12.73 m) in the middle of the frame; at 1:50 it would not fit
    // the frame of an A3 sheet. The sheet of a floor's plan has the floor's
    // axes (y down the page), so the floor shows as its own print shows it.
    auto placeAt100 = [](TpsView& view)
    {
        view.Transformation().ScaleUniform(0.01);
        view.Transformation().Translate(0.14, 0.095);
        view.Boundary().SetRect(-0.5, -0.5, 14.5, 12.5);
        view.SetPainterKey("~.Floor");
    };
    auto view = wCreate<TpsView>();
    placeAt100(*view);
    for (TWall* wall : walls)
        view->AddReference(std::make_unique<TpsViewRef>(wall));
    p->GetChildren().Add(view.release());

    if (blocks.size() >= 2)
    {
        auto blockView = wCreate<TpsBlockView>();
        placeAt100(*blockView);
        blockView->SetBlockRef(std::make_unique<TpsBlockViewRef>(blocks[1]));
        p->GetChildren().Add(blockView.release());
    }

    // the title block below the house, in the frame's lower right corner
    TgeoBoundingBox2D titleBox;
    titleBox.IncludeXY(0.395 - TSampleFacts::TitleBlockWidth, 0.275 - TSampleFacts::TitleBlockHeight);
    titleBox.IncludeXY(0.395, 0.275);
    p->GetChildren().Add(TitleBlock(titleBox, TSampleFacts::PaperPlanName, TSampleFacts::PaperPlanScale,
                                    TSampleFacts::PaperPlanSheet)
                             .release());

    // the site plan shows the ground floor's walls in the site's own
    // coordinates; the print fits it or scales it as asked
    auto sitePlan = wCreate<TpsPlan>();
    sitePlan->Name = TSampleFacts::SitePlanName;
    sitePlan->Kind = pskModelPlan;
    auto footprint = wCreate<TpsView>();
    footprint->Boundary().SetRect(-0.5, -0.5, 14.5, 12.5);
    footprint->SetPainterKey("~.Floor");
    for (TWall* wall : walls)
        footprint->AddReference(std::make_unique<TpsViewRef>(wall));
    sitePlan->GetChildren().Add(footprint.release());
    sitePlan->GetChildren().Add(TitleText(TSampleFacts::SitePlanName, -0.5, -1.5, 0.5).release());
    site.GetChildren().Add(sitePlan.release());
}

} // namespace sy::smp

namespace sy
{

void DimensionSampleElevation(TWall& wall)
{
    smp::DimensionElevation(wall);
}

void AddSampleChain(TwObject& owner, uint8_t kind, double x1, double y1, double x2, double y2,
                    std::vector<std::unique_ptr<TrelPolygon2D>> polygons)
{
    smp::AddChain(owner, kind, x1, y1, x2, y2, std::move(polygons));
}

} // namespace sy
