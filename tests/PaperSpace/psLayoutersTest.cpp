/*
 * Prints a paper plan through the layouter into a document on a recording printer and checks the
 * pages that come out. The fixture's Print chains the steps: the template is prepared with the
 * plan, its items go into the document, the layouter fills the document, and its pages are then
 * laid out. Setup and teardown install and release global state (painters, translations, the
 * printer), so their order matters.
 */
#include "psTestSupport.h"

#include "../Printing/prtTestSupport.h"

#include "PaperSpace/psLayouters.h"
#include "PaperSpace/psPlanViews.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPages.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtTranslations.h"
#include "Printing/prtViews.h"
#include "Views/visModule.h"
#include "v2d/v2dModule.h"

namespace sy::test
{
namespace
{

class PaperSpaceLayouterTest : public PaperSpaceTest
{
protected:
    void SetUp() override
    {
        PaperSpaceTest::SetUp();
        RegisterV2d();
        RegisterViews();
        TprtTranslationTable::Instance().FillDefaults();
        auto printer = std::make_unique<TprtRecordingPrinter>();
        // Taken before the move below, which hands the printer over and leaves the local pointer
        // empty.
        Printer = printer.get();
        prtSetPrinter(std::move(printer));
    }
    void TearDown() override
    {
        prtSetPrinter(nullptr);
        TprtTranslationTable::Release();
        // The model goes while the views and v2d are still registered; they are unregistered after
        // it.
        Model.reset();
        UnregisterViews();
        UnregisterV2d();
        PaperSpaceTest::TearDown();
    }

    std::unique_ptr<TprtDocument> Print(TpsPlan& plan)
    {
        TpsTemplate printTemplate("Standardpläne");
        printTemplate.Prepare(&plan);
        auto document = std::make_unique<TprtDocument>(Canvas.Device, nullptr, &printTemplate.GetItems(),
                                                       "Standardpläne", "");
        TpsLayouter layouter("Standardlayout");
        layouter.Layout(*document);
        document->GetPages().LayoutPages();
        return document;
    }

    prtTest::TPageCanvas Canvas;
    TprtRecordingPrinter* Printer = nullptr;
};

TEST_F(PaperSpaceLayouterTest, TemplateOffersThePlanAndForAFloorItsInformation)
{
    TFloor* floor = MakeFloor();
    TpsTemplate printTemplate("Standardpläne");
    TpsPlan* floorPlan = AddPlan(*floor);
    printTemplate.Prepare(floorPlan);
    EXPECT_EQ(printTemplate.GetItems().GetObject("Plan"), floorPlan);
    EXPECT_EQ(printTemplate.GetItems().GetObject("PlanNameInfo"), floorPlan);
    EXPECT_EQ(printTemplate.GetItems().GetObject("PlanInfo"), floor);

    TpsPlan* modelPlan = AddPlan(*Model);
    // The same template is prepared again, so the checks below also show that the floor's extra
    // items do not linger from the first plan.
    printTemplate.Prepare(modelPlan);
    EXPECT_EQ(printTemplate.GetItems().GetObject("Plan"), modelPlan);
    EXPECT_FALSE(printTemplate.GetItems().HasItem("PlanNameInfo"));
    EXPECT_FALSE(printTemplate.GetItems().HasItem("PlanInfo"));
}

TEST_F(PaperSpaceLayouterTest, APaperPlanPrintsOneSheetOneToOne)
{
    TFloor* floor = MakeFloor();
    TpsPlan* plan = AddPlan(*floor, "Ansicht #");
    plan->Page().SetPaperSize(0.21, 0.297);
    plan->Page().Orientation = 0;
    AddVisual<TpsFrame>(*plan)->Rectangle().SetCoords(0.02, 0.02, 0.19, 0.27);
    std::unique_ptr<TprtDocument> document = Print(*plan);
    ASSERT_EQ(document->GetPages().Count(), 1);
    TprtPage& page = *document->GetPages().GetFirst();
    EXPECT_EQ(page.GetCaptionPattern(), "Plan Ansicht #");
    TprtView* view = page.FindView("Custom");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(page.FindView("Model"), nullptr);
    auto* objects = dynamic_cast<TprtObjectView*>(view);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->GetViewKey(), kpsPaperKey);
    // the sheet's corner on the paper's physical corner, 21 x 29.7 cm
    TprtFrame& frame = view->GetFrame();
    // The page is given in metres (0.21 by 0.297), the view's frame comes out in centimetres, so
    // the factor is 100: 0.21 becomes 21.
    EXPECT_DOUBLE_EQ(frame.GetWidth(), 21);
    EXPECT_DOUBLE_EQ(frame.GetHeight(), 29.7);
    EXPECT_DOUBLE_EQ(frame.GetLeft(), -page.GetPaper().OffsetX);
    EXPECT_DOUBLE_EQ(frame.GetTop(), -page.GetPaper().OffsetY);
}

TEST_F(PaperSpaceLayouterTest, WithoutAPlanNothingIsLaidOut)
{
    TprtItemList items;
    // The item exists but holds null. The layouter has to cope with that by adding no page.
    items.SetItem("Plan", nullptr, true);
    TprtDocument document(Canvas.Device, nullptr, &items, "Standardpläne", "");
    TpsLayouter layouter("Standardlayout");
    layouter.Layout(document);
    EXPECT_EQ(document.GetPages().Count(), 0);
}

} // namespace
} // namespace sy::test
