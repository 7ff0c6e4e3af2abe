// Paper-space plans in the running program: they carry help lines as walls
// and floors do.

#include "prtPlansTestSupport.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modHelpLines.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "PaperSpace/psBlockViews.h"
#include "PaperSpace/psPlans.h"
#include "PaperSpace/psViews.h"
#include "Printing/prtViews.h"
#include "Root/wRepresentations.h"
#include "v2d/v2dMultiView.h"

namespace sy
{
namespace
{

using plnTest::TPlansEnvironment;

int HelpLineCount(TwElement& element)
{
    int n = 0;
    for (TwRepresentation* r : element.Representations().Items())
        n += r->Name() == TmodHelpLines::RepresentationName && dynamic_cast<TmodHelpLines*>(r) ? 1 : 0;
    return n;
}

TEST(PaperPlans, APlanGetsItsHelpLinesOnce)
{
    auto plan = wCreate<TpsPlan>();
    EXPECT_EQ(HelpLineCount(*plan), 1);
    TwElementUpdaters::Instance().Run(plan.get(), usCreated);
    EXPECT_EQ(HelpLineCount(*plan), 1) << "a second run adds none";
}

TpsPlan* FindPaperPlan(TwObject& node, const std::string& name, int depth = 0)
{
    if (auto* plan = dynamic_cast<TpsPlan*>(&node); plan && plan->Name == name)
        return plan;
    if (TwObjectList* children = depth < 16 ? node.ChildrenIfAny() : nullptr)
        for (TwObject* child : children->Items())
            if (TpsPlan* found = child ? FindPaperPlan(*child, name, depth + 1) : nullptr)
                return found;
    return nullptr;
}

class PaperPlanPrints : public plnTest::PlanTest
{
protected:
    // The first page of the template's layout "Standardlayout" for the plan.
    std::unique_ptr<TprtDocument> LayOutPlan(TpsPlan& plan)
    {
        TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(TpsPlan::StaticClass());
        EXPECT_NE(type, nullptr);
        if (!type)
            return nullptr;
        type->Prepare(&plan);
        type->SelectTemplate("Standardpl\xC3\xA4ne");
        TprtLayouter* layouter = type->FindLayouter("Standardlayout");
        EXPECT_NE(layouter, nullptr);
        if (!layouter)
            return nullptr;
        std::unique_ptr<TprtDocument> document = type->CreateDocument(fDevice, "");
        layouter->Layout(*document);
        document->GetPages().LayoutPages();
        return document;
    }
};

// Regression: the house's paper plan showed the ground floor upside down
// against the floor's own print (its view did not turn the floor's y axis,
// which points down the page), and ran past the drawing frame.
TEST_F(PaperPlanPrints, TheHousesPaperPlanShowsTheGroundFloorAsItsFloorPrintDoesInsideItsFrame)
{
    TModel& model = *TPlansEnvironment::Plan.Model;
    auto* ground = dynamic_cast<TFloor*>(plnTest::Find(model, "EG"));
    ASSERT_NE(ground, nullptr);
    TpsPlan* plan = FindPaperPlan(model, "Grundriss EG");
    ASSERT_NE(plan, nullptr);
    TpsView* sheetView = nullptr;
    for (TwObject* child : plan->GetChildren().Items())
        if (auto* v = dynamic_cast<TpsView*>(child); v && !dynamic_cast<TpsBlockView*>(v))
            sheetView = v;
    ASSERT_NE(sheetView, nullptr);

    std::unique_ptr<TprtDocument> floorPrint = LayOut(*ground, "Standard Grundrissdruck");
    std::unique_ptr<TprtDocument> planPrint = LayOutPlan(*plan);
    ASSERT_TRUE(floorPrint && planPrint);
    TprtView* floorView = floorPrint->GetPages().GetPage(0)->FindView("Model");
    TprtView* sheet = planPrint->GetPages().GetPage(0)->FindView("Custom");
    ASSERT_TRUE(floorView && sheet);
    TgeoTransform2D* floorToPage = floorView->GetWindow().GetTransform();
    TgeoTransform2D* sheetToPage = sheet->GetWindow().GetTransform();
    ASSERT_TRUE(floorToPage && sheetToPage);
    auto onFloorPrint = [&](double x, double y)
    {
        floorToPage->TransformPoint(x, y);
        return TgeoPoint2D(x, y);
    };
    auto onPlanPrint = [&](double x, double y)
    {
        sheetView->Transformation().TransformPoint(x, y);
        sheetToPage->TransformPoint(x, y);
        return TgeoPoint2D(x, y);
    };
    // the east wing (around (11, 3)) against the north-west rooms (around
    // (4, 9)): the same side of each other on both pages
    const TgeoPoint2D wingF = onFloorPrint(11, 3), roomsF = onFloorPrint(4, 9);
    const TgeoPoint2D wingP = onPlanPrint(11, 3), roomsP = onPlanPrint(4, 9);
    EXPECT_EQ(wingF.X > roomsF.X, wingP.X > roomsP.X);
    EXPECT_EQ(wingF.Y > roomsF.Y, wingP.Y > roomsP.Y) << "the plan is turned against the floor print";

    // every wall of the floor lies inside the frame's inner box
    std::unique_ptr<TgeoBoundingBox2D> inner = plan->GetContentBox();
    ASSERT_NE(inner, nullptr);
    int walls = 0;
    for (TwObject* child : ground->GetChildren().Items())
        if (auto* wall = dynamic_cast<TWall*>(child))
        {
            std::unique_ptr<TgeoPolygon2D> outline = wall->GetFloorOutline("~.Floor", false);
            ASSERT_NE(outline, nullptr);
            for (int i = 0; i < outline->GetCount(); ++i)
            {
                double x = outline->Vertex(i).X, y = outline->Vertex(i).Y;
                sheetView->Transformation().TransformPoint(x, y);
                EXPECT_GE(x, inner->MinX) << wall->Ident();
                EXPECT_LE(x, inner->MaxX) << wall->Ident();
                EXPECT_GE(y, inner->MinY) << wall->Ident();
                EXPECT_LE(y, inner->MaxY) << wall->Ident();
            }
            ++walls;
        }
    EXPECT_GT(walls, 10);
}

// Regression: a block view found no painter on paper (painters are looked
// up by exact class, and only the plain view had one), so the east wing's
// block outline and label were missing from the printed plan and its tab.
TEST_F(PaperPlanPrints, TheHousesPaperPlanDrawsItsBlockViewsOutlineAndLabel)
{
    TModel& model = *TPlansEnvironment::Plan.Model;
    TpsPlan* plan = FindPaperPlan(model, "Grundriss EG");
    ASSERT_NE(plan, nullptr);
    TpsBlockView* blockView = nullptr;
    for (TwObject* child : plan->GetChildren().Items())
        if (auto* v = dynamic_cast<TpsBlockView*>(child))
            blockView = v;
    ASSERT_NE(blockView, nullptr);
    std::unique_ptr<TprtDocument> planPrint = LayOutPlan(*plan);
    ASSERT_TRUE(planPrint);
    TprtView* sheet = planPrint->GetPages().GetPage(0)->FindView("Custom");
    ASSERT_NE(sheet, nullptr);
    int ofBlockView = 0;
    for (Tv2dObject* o : plnTest::ObjectsOf<Tv2dObject>(sheet->GetViewManager()))
        ofBlockView += o->Owner == blockView;
    EXPECT_GE(ofBlockView, 2) << "the block's outline and its label";
}

// Regression guard: the house's plan was seen drawn at twice its scale
// (1:50, past the frame's bottom) while its view held 1:100; the drawn
// walls, not only the view's transformation, must keep to 1:100.
TEST_F(PaperPlanPrints, TheHousesPaperPlanDrawsTheGroundFloorAtOneToHundredInsideItsFrame)
{
    TModel& model = *TPlansEnvironment::Plan.Model;
    TpsPlan* plan = FindPaperPlan(model, "Grundriss EG");
    ASSERT_NE(plan, nullptr);
    TpsView* sheetView = nullptr;
    for (TwObject* child : plan->GetChildren().Items())
        if (auto* v = dynamic_cast<TpsView*>(child); v && !dynamic_cast<TpsBlockView*>(v))
            sheetView = v;
    ASSERT_NE(sheetView, nullptr);
    std::unique_ptr<TprtDocument> planPrint = LayOutPlan(*plan);
    ASSERT_TRUE(planPrint);
    TprtView* sheet = planPrint->GetPages().GetPage(0)->FindView("Custom");
    ASSERT_NE(sheet, nullptr);
    Tv2dViewManager& vm = sheet->GetViewManager();
    TgeoBoundingBox2D drawn;
    for (Tv2dObject* o : plnTest::ObjectsOf<Tv2dObject>(vm))
        if (o->Owner == sheetView)
            o->AddBounds(drawn, vm.Canvas);
    ASSERT_TRUE(drawn.Valid);
    // laid out, the page's objects stand in page centimetres; the house with
    // its outer walls' faces is 14.73 m by 12.73 m: 14.73 cm by 12.73 cm
    EXPECT_NEAR(drawn.MaxX - drawn.MinX, 14.73, 0.3);
    EXPECT_NEAR(drawn.MaxY - drawn.MinY, 12.73, 0.3);
    // and inside the frame's inner box, taken to the page as the sheet is
    std::unique_ptr<TgeoBoundingBox2D> inner = plan->GetContentBox();
    TgeoTransform2D* sheetToPage = sheet->GetWindow().GetTransform();
    ASSERT_TRUE(inner && sheetToPage);
    double x0 = inner->MinX, y0 = inner->MinY, x1 = inner->MaxX, y1 = inner->MaxY;
    sheetToPage->TransformPoint(x0, y0);
    sheetToPage->TransformPoint(x1, y1);
    EXPECT_GE(drawn.MinX, std::min(x0, x1));
    EXPECT_LE(drawn.MaxX, std::max(x0, x1));
    EXPECT_GE(drawn.MinY, std::min(y0, y1));
    EXPECT_LE(drawn.MaxY, std::max(y0, y1));
}

} // namespace
} // namespace sy
