/*
 * Lays out floor plans of the two sample houses and measures the result, then drives the option
 * frames and configuration that steer such a layout. The layout tests go through LayOutFloor: a
 * template prepares the items, creates the document, and a layouter places the views before the
 * pages are laid out. The scale, the print frame and the cut length live in shared configuration
 * objects that outlast a test. SetUp therefore resets the floor plan's scale, and tests that
 * change other values set them back.
 */
#include "prtPlansTestSupport.h"

#include "Plans/prtFloorPlans.h"
#include "Plans/prtWallPlans.h"

#include "Calculation/cmbWallCombinations.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modFloor.h"
#include "Model/modFrames.h"
#include "Model/modSite.h"
#include "Printing/prtFloorLegend.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPolygons.h"

#include <cmath>

namespace sy
{
namespace
{

using plnTest::Find;
using plnTest::Joined;
using plnTest::ObjectsOf;
using plnTest::Texts;
using plnTest::TPlansEnvironment;

// What the drawing folder's floor-plan element offers: the floor's report
// item as "PlanInfo", "Report" and "Floor", and the legend when asked.
struct TFloorPlanTemplate : TprtCommonReportPageTemplate
{
    TFloorPlanTemplate() : TprtCommonReportPageTemplate("Grundriss") {}
    // Has to be set before Prepare, which reads it once to decide whether the legend item is
    // added.
    bool Legend = true;
    void Prepare(TObject* object) override
    {
        // The base class goes first because it provides "PlanInfo", which the next line reads.
        // "Floor" then refers to the same object under a second name.
        TprtCommonReportPageTemplate::Prepare(object);
        SetItem("Floor", GetItems().GetObject("PlanInfo"), true, "Geschoss");
        // The legend item carries no object. Its presence alone decides whether the page gets a
        // "FloorLegend" view.
        if (Legend)
            SetItem("FloorLegend", nullptr, true, "Legende");
    }
};

class FloorPlans : public plnTest::PlanTest
{
protected:
    void SetUp() override
    {
        plnTest::PlanTest::SetUp();
        // "Angepasst" stands for the fitted scale, which the layouter knows as 0. The
        // configuration is shared, so a fixed scale left by an earlier test would otherwise change
        // the layout.
        TprtFloorPlanConfig::Instance().SetScale("Angepasst");
    }
    // Returns a finished document that outlives the template and the layouter, both local to this
    // function. The default scale 0 lets the drawing be fitted to the sheet.
    std::unique_ptr<TprtDocument> LayOutFloor(TObject& floor, bool legend, double scale = 0)
    {
        TFloorPlanTemplate plan;
        plan.Legend = legend;
        plan.Prepare(&floor);
        std::unique_ptr<TprtDocument> document = plan.CreateDocument(fDevice, "");
        TprtFloorPlanLayouter layouter("Standard Layout", "Floorplan.xml");
        layouter.SetModelScale(scale);
        // Order matters: the layouter first puts the views on the document's page, then the pages
        // are laid out with those views. Positions are read by the tests after both steps.
        layouter.Layout(*document);
        document->GetPages().LayoutPages();
        return document;
    }
    static TFloor& Floor(plnTest::THouse& house, const char* ident)
    {
        auto* floor = dynamic_cast<TFloor*>(Find(*house.Model, ident));
        EXPECT_NE(floor, nullptr);
        return *floor;
    }
};

TEST_F(FloorPlans, TheGroundFloorWithItsLegendInTheTopRightCorner)
{
    // The same floor comes from two different files, and both must give the same arrangement.
    // SCOPED_TRACE names the file in a failure message.
    for (plnTest::THouse* house : {&TPlansEnvironment::Plan, &TPlansEnvironment::Viewer})
    {
        SCOPED_TRACE(house == &TPlansEnvironment::Plan ? "plan file" : "viewer file");
        std::unique_ptr<TprtDocument> document = LayOutFloor(Floor(*house, "EG"), true);
        ASSERT_EQ(document->GetPages().Count(), 1);
        TprtPage& page = *document->GetPages().GetPage(0);
        EXPECT_EQ(page.GetCaption(), "Geschoss EG");
        EXPECT_EQ(page.GetIndexItem().Title, "Geschoss Geschoss EG");
        EXPECT_EQ(page.GetIndexItem().Kind, "floorplan");
        // rfind with position 0 tests for a prefix. The site's value is left open, so both files
        // can satisfy the same check.
        EXPECT_EQ(page.GetIndexItem().Properties.rfind("floor=EG;site=", 0), 0u)
            << page.GetIndexItem().Properties;
        for (const char* name : {"Model", "PlanInfo", "FloorLegend"})
            ASSERT_TRUE(page.HasView(name)) << name;
        ExpectViewsInsideThePaperApart(page);

        TprtFrame& paper = page.GetPaperFrame();
        TprtFrame& legend = page.FindView("FloorLegend")->GetFrame();
        TprtFrame& model = page.FindView("Model")->GetFrame();
        // paper y points down: 0.3 left of and 0.3 below the paper's corner
        EXPECT_NEAR(legend.GetLeft() + legend.GetWidth(), paper.GetLeft() + paper.GetWidth() - 0.3, 1e-6);
        EXPECT_NEAR(legend.GetTop(), paper.GetTop() + 0.3, 1e-6);
        // The drawing has to end 0.3 before the legend begins. With the paper's right edge at 20
        // and a legend 3 wide, the legend spans 16.7 to 19.7 and the drawing may reach 16.4 at
        // most; 1e-6 absorbs rounding.
        EXPECT_LE(model.GetLeft() + model.GetWidth(), legend.GetLeft() - 0.3 + 1e-6);
        EXPECT_FALSE(ObjectsOf<Tv2dObject>(page.FindView("Model")->GetViewManager()).empty());

        const std::string info = Joined(Texts(*page.FindView("PlanInfo")));
        EXPECT_EQ(info.find('%'), std::string::npos) << info;
        for (const char* text : {"Geschoss", "EG", "Seite 1 / 1"})
            EXPECT_NE(info.find(text), std::string::npos) << text << "\n" << info;
    }
    // Neither layout may have reported a message. The collected texts are printed on failure,
    // which shows what was reported.
    EXPECT_TRUE(TPlansEnvironment::Sink.Texts.empty()) << Joined(TPlansEnvironment::Sink.Texts);
}

TEST_F(FloorPlans, WithoutTheLegendItemTheModelKeepsItsRightEdge)
{
    std::unique_ptr<TprtDocument> document = LayOutFloor(Floor(TPlansEnvironment::Viewer, "OG"), false);
    ASSERT_EQ(document->GetPages().Count(), 1);
    TprtPage& page = *document->GetPages().GetPage(0);
    EXPECT_FALSE(page.HasView("FloorLegend"));
    ASSERT_TRUE(page.HasView("Model"));
    ExpectViewsInsideThePaperApart(page);
    // the script's: the paper's, with the title block in the model's corner
    TprtFrame& model = page.FindView("Model")->GetFrame();
    TprtFrame& info = page.FindView("PlanInfo")->GetFrame();
    // With no legend to make room for, the drawing reaches as far right as the title block, within
    // 0.1.
    EXPECT_NEAR(model.GetLeft() + model.GetWidth(), info.GetLeft() + info.GetWidth(), 0.1);
    EXPECT_EQ(page.GetCaption(), "Geschoss OG");
}

TEST_F(FloorPlans, TheLegendDrawsItsThreeSymbolsWithTheirTexts)
{
    Tv2dCanvas canvas(fDevice, dkPreview);
    TprtFloorLegend legend(canvas, "GER", "FloorLegend");
    EXPECT_EQ(legend.Strings().GetString("FloorLegend"), "Legende");
    // The legend stands alone here, without page or layouter, so the test has to build its content
    // itself before counting lines and texts.
    legend.BuildContent();
    Tv2dViewManager& vm = legend.GetViewManager();
    // Counts the segments of all three symbols together, so a change to one symbol's drawing
    // changes this number.
    EXPECT_EQ(ObjectsOf<Tv2dLine>(vm).size(), 14u);
    // "Legende" is defined but not drawn
    EXPECT_EQ(Joined(Texts(legend)), "Türöffnung\nFensteröffnung\nAnsichtsrichtung\n");
    EXPECT_GT(legend.GetFrame().GetWidth(), 1.2);
    EXPECT_GT(legend.GetFrame().GetHeight(), 2.0 - 1.6);
}

// A floor plan draws the building: every line it draws ends within the
// extent the print fits to the sheet, where a ray or a straight line would
// run on across the sheet past the house; and the leader a wall combination
// draws between its walls' numbers runs by the corner of the walls, where a
// planner puts their numbers, not across the rooms.
TEST_F(FloorPlans, TheFloorPlanDrawsTheBuildingAndLeadsShortlyToItsWallNumbers)
{
    // the longest leader a planner draws between two walls' numbers
    constexpr double kLongestLeader = 2.0;
    struct TCase
    {
        const char* Floor;
        size_t Leaders;
    };
    // EG has one wall combination leader and OG has none. The numbers hold for both files.
    const TCase cases[] = {{"EG", 1}, {"OG", 0}};
    for (plnTest::THouse* house : {&TPlansEnvironment::Plan, &TPlansEnvironment::Viewer})
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(std::string(house == &TPlansEnvironment::Plan ? "plan file " : "viewer file ") +
                         c.Floor);
            TFloor& floor = Floor(*house, c.Floor);
            std::unique_ptr<TprtDocument> document = LayOutFloor(floor, true);
            ASSERT_EQ(document->GetPages().Count(), 1);
            TprtView* model = document->GetPages().GetPage(0)->FindView("Model");
            ASSERT_NE(model, nullptr);
            // the drawing in floor coordinates, measured as the print fits it
            Tv2dViewManager& vm = model->GetViewManager();
            // The layout has moved and scaled the drawing onto the sheet. Undoing that brings back
            // floor coordinates; otherwise the lengths below would depend on the sheet's scale and
            // could not be compared with kLongestLeader. A view manager without a transform is
            // left as it is.
            vm.UntransformAll();
            if (TgeoTransform2D* t = vm.GetTransform())
                t->SetIdentity();
            std::unique_ptr<TgeoBoundingBox2D> extent = vm.GetBoundsAtScale(10000);
            ASSERT_TRUE(extent && extent->IsValid());
            // A ray or straight line has no end point and fails the first half of the condition.
            // The second half catches segments that leave the extent by more than 1e-6.
            for (Tv2dLine* line : ObjectsOf<Tv2dLine>(vm))
                EXPECT_TRUE(line->Line->HasEndPoint() && extent->ContainsLine(*line->Line, 1e-6))
                    << "a line from (" << line->Line->P1.X << ", " << line->Line->P1.Y << ") through ("
                    << line->Line->P2.X << ", " << line->Line->P2.Y << ") runs past the drawing";

            size_t leaders = 0;
            for (TwObject* child : floor.GetChildren().Items())
            {
                auto* combination = dynamic_cast<TcmbWallCombination*>(child);
                if (!combination)
                    continue;
                // Asks for the polylines that belong to this combination, so lines of walls or
                // dimensions are not mistaken for leaders.
                for (Tv2dPolyline* line :
                     test::DisplayObjectsOf<Tv2dPolyline>(vm, combination, test::TDisplayPart::Shown))
                {
                    if (line->Closed)
                        continue; // the combination's outline
                    ++leaders;
                    // Adds up the pieces between neighbouring points. For (0, 0), (0.3, 0.4),
                    // (0.3, 1.4) that is 0.5 + 1.0 = 1.5, which is within the limit of 2.0. The
                    // loop starts at 1 because each step looks back to the previous point.
                    double length = 0;
                    for (int i = 1; i < line->Points->GetCount(); ++i)
                        length += std::hypot(line->Points->GetPoint(i)->X - line->Points->GetPoint(i - 1)->X,
                                             line->Points->GetPoint(i)->Y - line->Points->GetPoint(i - 1)->Y);
                    EXPECT_LE(length, kLongestLeader) << combination->GetWallNames();
                }
            }
            // Without this count the length check would pass just as well if no leader were drawn
            // at all.
            EXPECT_EQ(leaders, c.Leaders);
        }
}

// The option frame's controls as its logic sets them.
struct TControls : IprtModelOptionControls
{
    std::vector<std::string> Scales;
    std::string Scale;
    // Everything starts as true, so a false seen after Refresh must have been set by the logic and
    // cannot be a leftover default.
    bool FrameEnabled = true, FrameChecked = true, CutVisible = true, CutChecked = true;
    void SetScales(const std::vector<std::string>& items, const std::string& current) override
    {
        Scales = items;
        Scale = current;
    }
    void SetPrintFrame(bool enabled, bool checked) override
    {
        FrameEnabled = enabled;
        FrameChecked = checked;
    }
    // Gives back the last state, whether the logic set it or a test changed it to play the user's
    // click.
    bool IsPrintFrameChecked() const override { return FrameChecked; }
    void SetCutLength(bool visible, bool checked) override
    {
        CutVisible = visible;
        CutChecked = checked;
    }
};

TEST_F(FloorPlans, TheOptionFramesSetScaleAndPrintBoxOfEitherLayouter)
{
    TprtFloorPlanLayouter floorLayouter("Standard Layout", "Floorplan.xml");
    TprtDefaultWallPlanLayouter wallLayouter("Standard Layout", "WallPlan.xml");
    auto frame = wCreate<TFrame>();
    // The arguments are two corners, not a corner and a size: the checks below expect MinX 1 and
    // MaxY 7, where a height of 7 would give 9.
    frame->SetRect(1, 2, 5, 7);
    for (bool wall : {false, true})
    {
        SCOPED_TRACE(wall ? "wall plan" : "floor plan");
        TControls controls;
        std::unique_ptr<TprtModelOptionFrame> logic;
        // Both passes check the same behaviour through these base pointers, so the rest of the
        // loop need not know which plan it is testing.
        TprtModelLayoutConfig* config = nullptr;
        IprtModelLayout* layout = nullptr;
        if (wall)
        {
            logic = std::make_unique<TprtWallPlanOptionFrame>(controls);
            logic->SetLayouter(&wallLayouter);
            config = &TprtWallPlanConfig::Instance();
            layout = &wallLayouter;
        }
        else
        {
            logic = std::make_unique<TprtFloorPlanOptionFrame>(controls);
            logic->SetLayouter(&floorLayouter);
            config = &TprtFloorPlanConfig::Instance();
            layout = &floorLayouter;
        }
        config->SetPrintFrame(true);
        config->SetScale("1:50");
        // Gives the layouter a valid box beforehand. The invalid box expected after Refresh then
        // proves that the logic cleared it, not that it was never set.
        layout->SetModelBox(prtFrameBox(frame.get()));
        // no active frame: the box is off whatever "PrintFrame" holds
        layout->SetActiveFrame(nullptr);
        logic->Refresh();
        EXPECT_EQ(controls.Scales.size(), 8u);
        EXPECT_EQ(controls.Scale, "1:50");
        // The scale text becomes a factor: "1:50" gives 1 / 50 = 0.02.
        EXPECT_DOUBLE_EQ(layout->GetModelScale(), 0.02);
        EXPECT_FALSE(controls.FrameEnabled);
        EXPECT_FALSE(controls.FrameChecked);
        EXPECT_FALSE(layout->GetModelBox().IsValid());
        // with one, the box is the frame's rectangle
        layout->SetActiveFrame(frame.get());
        // Setting the active frame is not enough for the controls to follow; Refresh reads it and
        // updates both the controls and the box.
        logic->Refresh();
        EXPECT_TRUE(controls.FrameEnabled);
        EXPECT_TRUE(controls.FrameChecked);
        ASSERT_TRUE(layout->GetModelBox().IsValid());
        EXPECT_DOUBLE_EQ(layout->GetModelBox().MinX, 1);
        EXPECT_DOUBLE_EQ(layout->GetModelBox().MaxY, 7);
        // Plays the user's click in two steps: first the control changes, then the handler reads
        // it back, stores it and removes the box.
        controls.FrameChecked = false;
        logic->PrintFrameClicked();
        EXPECT_FALSE(config->GetPrintFrame());
        EXPECT_FALSE(layout->GetModelBox().IsValid());
        // the user's scales
        logic->ScaleChanged("1:100");
        EXPECT_EQ(config->GetScaleText(), "1:100");
        EXPECT_DOUBLE_EQ(layout->GetModelScale(), 0.01);
        // The fitted scale is passed on as 0, not as a factor, the same value LayOutFloor uses by
        // default.
        logic->ScaleChanged("Angepasst");
        EXPECT_DOUBLE_EQ(layout->GetModelScale(), 0);
        // The configuration is shared, so the print frame is switched on again for whatever runs
        // next.
        config->SetPrintFrame(true);
    }
    // the wall plan's frame resets the cut length and hides its box
    TControls controls;
    TprtWallPlanOptionFrame logic(controls);
    logic.SetLayouter(&wallLayouter);
    // Set to true so that the reset by Refresh can be seen. With false the check would hold
    // without the logic doing anything.
    TprtWallPlanConfig::Instance().SetPrintCutLength(true);
    logic.Refresh();
    EXPECT_FALSE(TprtWallPlanConfig::Instance().GetPrintCutLength());
    EXPECT_FALSE(controls.CutVisible);
    EXPECT_FALSE(controls.CutChecked);
    logic.CutLengthClicked(true);
    EXPECT_TRUE(TprtWallPlanConfig::Instance().GetPrintCutLength());
    // The click above really changed the shared configuration, so the value is put back here.
    TprtWallPlanConfig::Instance().SetPrintCutLength(false);
}

// The floor plan's print dialog showed the cluster's own sheet beside the
// "Geschoss" frame: a second scale chooser that the print never read. The
// floor plan offers the frame alone, bound to the floor's selected frame.
TEST_F(FloorPlans, TheFloorPlanOffersOnlyItsGeschossFrame)
{
    struct TPages : IprtPageControl
    {
        std::vector<std::string> Sheets;
        TprtLayouter* Bound = nullptr;
        // Writes an entry starting with "config" for each cluster sheet. The expected list has no
        // such entry, so a cluster sheet offered beside the frame makes the comparison fail.
        void AddConfigPages(ToptCluster& cluster) override { Sheets.push_back("config " + cluster.Path()); }
        void AddFramePage(const std::string& kind, TprtLayouter& layouter, const std::string& caption) override
        {
            Sheets.push_back(kind + " " + caption);
            Bound = &layouter;
        }
    };
    TFloor& floor = Floor(TPlansEnvironment::Viewer, "EG");
    TprtFloorPlanLayouter layouter("Standard Layout", "Floorplan.xml");
    TprtReportItem report(prtSiteOf(&floor), nullptr, &floor);
    // The "Floor" item may hold the floor itself or a report item that wraps it. Both must lead to
    // the same single sheet.
    for (TObject* object : {static_cast<TObject*>(&floor), static_cast<TObject*>(&report)})
    {
        TprtItemList items;
        items.SetItem("Floor", object, true);
        TPages pages;
        layouter.CreateOptionPages(pages, items);
        EXPECT_EQ(pages.Sheets, std::vector<std::string>{"prtFloorPlanOptionFrame Geschoss"});
        // The frame has to work on the very layouter that offered it, or its settings would not
        // reach the print.
        EXPECT_EQ(pages.Bound, &layouter);
    }
    // without the floor item there is nothing to offer
    TprtItemList none;
    TPages pages;
    // An empty item list must be accepted quietly: no sheet is added and no floor is needed.
    layouter.CreateOptionPages(pages, none);
    EXPECT_TRUE(pages.Sheets.empty());
}

TEST_F(FloorPlans, AFreshWallPlanClusterReadsItsDefaults)
{
    // what the user changed goes back to the cluster's defaults
    TprtWallPlanConfig& fresh = TprtWallPlanConfig::Instance();
    fresh.SetScale("1:20");
    fresh.SetPrintCutLength(true);
    // Scale and cut length were changed just before, so their defaults can only come back through
    // Revert. The other values are read along to fix the complete set of defaults.
    fresh.Revert();
    EXPECT_EQ(fresh.GetScaleText(), "Angepasst");
    EXPECT_TRUE(fresh.GetPrintFrame());
    EXPECT_FALSE(fresh.GetThicknessHint());
    EXPECT_FALSE(fresh.GetPrintCutLength());
    EXPECT_EQ(fresh.GetMaterialInfo(), 0);
    TprtMaterialInfoEntry entry("MaterialInfo");
    // Index 2, the third text "Hauptsteinbezeichnung", differs from the default 0. A clone that
    // forgot the choice would therefore be noticed.
    entry.SetItemIndex(2);
    std::unique_ptr<ToptEntry> copy = entry.Clone();
    // Clone returns the base type, so the cast also checks that the copy has kept its own class
    // and with it the list of items.
    auto* clone = dynamic_cast<TprtMaterialInfoEntry*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetItemIndex(), 2);
    EXPECT_EQ(clone->Items(),
              (std::vector<std::string>{"(Leer)", "Systeminformation", "Hauptsteinbezeichnung"}));
}

} // namespace
} // namespace sy
