/*
 * Checks how paper plans, their views, frames and site axis references behave once they hang in a
 * model, and what their painters put on the screen. Painters run against a recording view manager,
 * and the display objects filed under an owner are then fetched by type and compared with
 * coordinates worked out by hand. Because display objects stay filed until the view manager is
 * cleared, tests that paint repeatedly clear it between rounds. A second fixture adds a site axis
 * with its slave on a floor and a view that refers to it. The last tests cover the print tree's
 * plan nodes and the table of print types.
 */
#include "psTestSupport.h"

#include "../Model/Segments/sgmPaintTestSupport.h"
#include "syDisplayObjects.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Model/modSiteAxes.h"
#include "PaperSpace/prtPlanItems.h"
#include "PaperSpace/psLayouters.h"
#include "PaperSpace/psPlanPainter.h"
#include "PaperSpace/psPlanViews.h"
#include "Views/visModule.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"

#include <cmath>

namespace sy::test
{
namespace
{

class PaperSpaceBehaviourTest : public PaperSpaceTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        PaperSpaceTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterSiteAxes();
        OpenScreen();
    }
    void TearDown() override
    {
        // Teardown mirrors SetUp: the screen closes first, then the model is freed, and the
        // registrations are undone last.
        CloseScreen();
        Model.reset();
        // The settings are a singleton that a test may or may not have touched. Destroying them
        // keeps a wall number switch set in one test from leaking into the next.
        if (TWallPainterSettings::Exists())
            TWallPainterSettings::DestroySingleton();
        UnregisterSiteAxes();
        UnregisterViews();
        UnregisterV2d();
        PaperSpaceTest::TearDown();
    }

    // Fetches the display objects of type T filed under the owner. With handles it asks for the
    // decorations too, without them for the shown part alone, so the difference of two counts
    // gives the decorations.
    template <class T = Tv2dObject> std::vector<T*> Of(TObject* owner, bool handles = true)
    {
        return DisplayObjectsOf<T>(*vm, owner, handles ? TDisplayPart::All : TDisplayPart::Shown);
    }
    std::vector<Tv2dObject*> Painted(TObject* owner, bool handles = true) { return Of(owner, handles); }
};

TEST_F(PaperSpaceBehaviourTest, CaptionsSortKeysAndAxesFollowTheOwner)
{
    TFloor* floor = MakeFloor();
    auto loose = wCreate<TpsPlan>();
    loose->Name = "Lose";
    loose->Number = 4;
    EXPECT_EQ(loose->GetPlanCaption(), "Lose");
    EXPECT_EQ(loose->GetPlanCount(), 0);
    // A plan without an owner sorts by its bare number, and its y axis points up.
    EXPECT_EQ(loose->GetSortKey(), 4);
    int x = 0, y = 0;
    loose->GetAxisDirections(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);

    TpsPlan* first = AddPlan(*floor, "Grundriss");
    EXPECT_EQ(first->GetPlanCaption(), "Grundriss");
    TpsPlan* second = AddPlan(*floor, "Grundriss");
    second->Number = 2;
    // The suffix is number and count. The first plan stood alone on the floor when it was asked
    // and got no suffix; now there are two plans, and number 2 gives "(2/2)".
    EXPECT_EQ(second->GetPlanCaption(), "Grundriss (2/2)");
    // The owner's kind shifts the key: here 103 for number 2, while the model's plan further down
    // keeps its bare number 1. Plans therefore sort by owner first and by number within it.
    EXPECT_EQ(second->GetSortKey(), 103);
    second->GetAxisDirections(x, y);
    EXPECT_EQ(y, -1); // the floor's own plan axes

    TSite* site = dynamic_cast<TSite*>(floor->GetOwner());
    TpsPlan* sitePlan = AddPlan(*site, "Lageplan");
    EXPECT_EQ(sitePlan->GetSortKey(), 11);
    TpsPlan* modelPlan = AddPlan(*Model, "Modell");
    modelPlan->Number = 1;
    EXPECT_EQ(modelPlan->GetSortKey(), 1);
    for (TpsPlan* p : {sitePlan, modelPlan})
    {
        p->GetAxisDirections(x, y);
        EXPECT_EQ(y, -1);
        // with y down, the printable area runs from the top margin
        std::unique_ptr<TgeoPolygon2D> area = p->Page().GetPrintableArea(y);
        TgeoBoundingBox2D box;
        box.IncludePolygon(*area);
        // The default sheet is 0.21 high with 0.022 at the top and 0.012 at the bottom. With y
        // down the area runs from 0.022 to 0.198; with y up the two margins would change places.
        EXPECT_DOUBLE_EQ(box.MinY, 0.022);
        EXPECT_DOUBLE_EQ(box.MaxY, 0.21 - 0.012);
    }

    TpsPlanList list;
    list.AddPlansOf(floor);
    // Adding the same owner a second time must not double its plans: the count stays at 2 and the
    // order is kept.
    list.AddPlansOf(floor);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetPlan(0), first);
    EXPECT_EQ(list.GetPlan(1), second);
}

// The tabs took the builder's one picture for every plan.
TEST_F(PaperSpaceBehaviourTest, ThePlanTabsPictureTellsTheOwnersKind)
{
    TFloor* floor = MakeFloor();
    TSite* site = dynamic_cast<TSite*>(floor->GetOwner());
    ASSERT_TRUE(site);
    auto loose = wCreate<TpsPlan>();
    // The given index 40 is the first of four neighbouring pictures: model 40, site 41, floor 42,
    // and 43 for whatever has no such owner, which includes a floor passed in place of a plan and
    // a null pointer.
    TpsPlanViewBuilder plans(40);
    const TvisViewBuilder& builder = plans; // as the view tabs ask it
    struct Case
    {
        const char* Name;
        TObject* Object;
        int Image;
    } const cases[] = {
        {"plan of the model", AddPlan(*Model, "Modell"), 40},
        {"plan of a site", AddPlan(*site, "Lageplan"), 41},
        {"plan of a floor", AddPlan(*floor, "Grundriss"), 42},
        {"plan without owner", loose.get(), 43},
        {"not a plan", floor, 43},
        {"nothing", nullptr, 43},
    };
    for (const Case& c : cases)
        EXPECT_EQ(builder.GetImageIndexOf(c.Object), c.Image) << c.Name;
    EXPECT_EQ(builder.GetImageIndex(), 43);
    // without its picture strip every plan has none
    EXPECT_EQ(TpsPlanViewBuilder(-1).GetImageIndexOf(cases[2].Object), -1);
}

TEST_F(PaperSpaceBehaviourTest, DepictionNameAndContentBox)
{
    TFloor* floor = MakeFloor();
    TpsPlan* plan = AddPlan(*floor);
    EXPECT_EQ(plan->GetViewDepictionName(), "Papierplan");
    plan->SetPlanDepiction("Fein");
    EXPECT_EQ(plan->GetViewDepictionName(), "Fein");

    // without frame: the printable area (y down on a floor) shrunk by the inset
    plan->SetInset(0.002);
    std::unique_ptr<TgeoBoundingBox2D> box = plan->GetContentBox();
    // The inset comes on top of the page margin: 0.012 + 0.002 = 0.014 on the left, and 0.297 -
    // 0.014 = 0.283 on the right.
    EXPECT_DOUBLE_EQ(box->MinX, 0.012 + 0.002);
    EXPECT_DOUBLE_EQ(box->MinY, 0.022 + 0.002);
    EXPECT_DOUBLE_EQ(box->MaxX, 0.297 - 0.012 - 0.002);

    // the first frame's inner box wins; a margin over half the width crosses
    TpsFrame* frame = AddVisual<TpsFrame>(*plan);
    frame->Rectangle().SetCoords(0.02, 0.03, 0.12, 0.2);
    frame->Margin = 0.06;
    box = plan->GetContentBox();
    // The frame runs from 0.02 to 0.12 in x. Moving both sides in by 0.06 gives 0.08 and 0.06,
    // which have passed each other; the box puts them back in order, so MinX is 0.06 and MaxX
    // 0.08. In y, 0.03 and 0.2 give 0.09 and 0.14 without crossing.
    EXPECT_DOUBLE_EQ(box->MinX, 0.06);
    EXPECT_DOUBLE_EQ(box->MaxX, 0.08);
    EXPECT_DOUBLE_EQ(box->MinY, 0.09);
    EXPECT_DOUBLE_EQ(box->MaxY, 0.14);

    // Moving shifts the rectangle and must leave the margin alone, since that is a distance and
    // not a position.
    frame->MoveBy(0.01, -0.01);
    EXPECT_DOUBLE_EQ(frame->Rectangle().MinX, 0.03);
    EXPECT_DOUBLE_EQ(frame->Rectangle().MinY, 0.02);
    EXPECT_DOUBLE_EQ(frame->Margin, 0.06);
}

TEST_F(PaperSpaceBehaviourTest, CornerMarksLieOutsideByTheOffset)
{
    TgeoBoundingBox2D box(0, 0, 1, 2);
    std::unique_ptr<Tv2dList> marks = CreateCornerMarks(box, 0.1, 0.01);
    ASSERT_EQ(marks->Count(), 4);
    // Points of the four marks, going round the box from its minimum corner. A mark bends at the
    // corner pushed out by the offset 0.01, and its arms end 0.1 along the sides, measured from
    // the box's corner and not from the bend. At (0, 0) that gives the bend (-0.01, -0.01) and the
    // ends (0.1, -0.01) and (-0.01, 0.1).
    const double expected[4][3][2] = {
        {{0.1, -0.01}, {-0.01, -0.01}, {-0.01, 0.1}},
        {{0.9, -0.01}, {1.01, -0.01}, {1.01, 0.1}},
        {{0.9, 2.01}, {1.01, 2.01}, {1.01, 1.9}},
        {{0.1, 2.01}, {-0.01, 2.01}, {-0.01, 1.9}},
    };
    int i = 0;
    for (marks->First(); !marks->Eof(); marks->Next(), ++i)
    {
        auto* mark = dynamic_cast<Tv2dPolyline*>(marks->Current());
        ASSERT_NE(mark, nullptr);
        // A closed mark would draw a third line across the corner.
        EXPECT_FALSE(mark->Closed);
        ASSERT_EQ(mark->Points->GetCount(), 3);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(mark->Points->GetPoint(k)->X, expected[i][k][0], 1e-12) << i << "/" << k;
            EXPECT_NEAR(mark->Points->GetPoint(k)->Y, expected[i][k][1], 1e-12) << i << "/" << k;
        }
    }
}

TEST_F(PaperSpaceBehaviourTest, FramesShowOnScreenOnPaperPlansOnly)
{
    DefineFrameCrayons();
    TFloor* floor = MakeFloor();
    TpsPlan* plan = AddPlan(*floor);
    TpsFrame* frame = AddVisual<TpsFrame>(*plan);
    frame->Rectangle().SetCoords(0.02, 0.02, 0.2, 0.15);
    TpsFramePainter painter;
    painter.PaintObject(frame, *vm, frame, list);
    // outline, four outer marks, fill; inner marks and four grips as decorations
    EXPECT_EQ(Of<Tv2dPolyline>(frame, false).size(), 5u);
    EXPECT_EQ(Of<Tv2dPolygon>(frame, false).size(), 1u);
    EXPECT_EQ(Of<Tv2dGrip>(frame).size(), 4u);
    // Nine is the five shown polylines plus the four inner marks, which appear when decorations
    // are asked for.
    EXPECT_EQ(Of<Tv2dPolyline>(frame).size(), 9u);

    // Without this the objects of the first painting would still be filed under the frame and the
    // check for an empty result would fail.
    vm->Clear();
    plan->Kind = pskModelPlan;
    painter.PaintObject(frame, *vm, frame, list);
    EXPECT_TRUE(Painted(frame).empty());

    Tv2dRecordingCanvas printerDevice{dkPrinter, 1000, 1000};
    Tv2dCanvas printer{printerDevice, dkPrinter};
    auto printVm = Tv2dViewManager::CreateForPrint(printer);
    // The plan is turned back into a paper plan so that the print view manager is the sole reason
    // for the frame to stay away. Not even an empty group may be filed for it.
    plan->Kind = pskPaperPlan;
    painter.PaintObject(frame, *printVm, frame, list);
    EXPECT_EQ(printVm->Groups.Find(frame), nullptr);
}

TEST_F(PaperSpaceBehaviourTest, PunchMarksByFormatAndOrientation)
{
    DefinePlanCrayons();
    TFloor* floor = MakeFloor();
    TpsPlan* plan = AddPlan(*floor);
    struct TCase
    {
        uint8_t Format, Orientation;
        bool Punch;
        int Holes;
        bool Top;
    };
    // A large format swaps the punched edge: a normal sheet has its holes at the top with
    // orientation 1 and at the left with orientation 0, a large one the other way round. An
    // undetermined format gets no holes even with punch marks on, and neither does a normal one
    // with them off.
    const TCase cases[] = {
        {pslfNormal, 1, true, 2, true},        {pslfNormal, 0, true, 2, false},
        {pslfLarge, 0, true, 2, true},         {pslfLarge, 1, true, 2, false},
        {pslfUndetermined, 1, true, 0, false}, {pslfNormal, 1, false, 0, false},
    };
    TpsPlanPainter painter;
    int x = 0, y = 0;
    // Where the top edge lies depends on the canvas' y direction, so the test asks for it instead
    // of assuming one.
    canvas.GetAxisDirections(x, y);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Format) + "/" + std::to_string(c.Orientation) +
                     (c.Punch ? "" : " off"));
        plan->Page().LargeFormat = c.Format;
        plan->Page().Orientation = c.Orientation;
        plan->Page().Punchmarks = c.Punch;
        // The same plan is painted in each round, so the last round's holes have to go before the
        // new ones are counted.
        vm->Clear();
        painter.PaintElement(plan, *vm, plan);
        std::vector<Tv2dCircle*> holes = Of<Tv2dCircle>(plan);
        ASSERT_EQ(static_cast<int>(holes.size()), c.Holes);
        // The sheet itself is drawn once in each case, with or without holes.
        EXPECT_EQ(Of<Tv2dPaperPoly>(plan).size(), 1u);
        if (c.Holes == 0)
            continue;
        const double w = plan->Page().Width(), h = plan->Page().Height();
        for (Tv2dCircle* hole : holes)
            EXPECT_DOUBLE_EQ(hole->Circle.Radius, 0.0025);
        if (c.Top)
        {
            // 10.5 mm from the top edge, 40 mm either side of the middle
            const double edgeY = y > 0 ? h - 0.0105 : 0.0105;
            EXPECT_NEAR(holes[0]->Circle.Center.X, w / 2 - 0.04, 1e-12);
            EXPECT_NEAR(holes[1]->Circle.Center.X, w / 2 + 0.04, 1e-12);
            EXPECT_NEAR(holes[0]->Circle.Center.Y, edgeY, 1e-12);
        }
        else
        {
            // At the left edge the holes are 10.5 mm in from x = 0 and 40 mm either side of half
            // the height, which holds whichever way y points.
            EXPECT_NEAR(holes[0]->Circle.Center.X, 0.0105, 1e-12);
            EXPECT_NEAR(holes[0]->Circle.Center.Y, h / 2 - 0.04, 1e-12);
            EXPECT_NEAR(holes[1]->Circle.Center.Y, h / 2 + 0.04, 1e-12);
        }
    }
}

TEST_F(PaperSpaceBehaviourTest, ModelPlanOfAFloorDrawsTheFloorsExtent)
{
    DefinePlanCrayons();
    TFloor* floor = MakeFloor();
    floor->Origin = TgeoPoint2D(1, 2);
    floor->Size = TgeoPoint2D(10, 7);
    TpsPlan* plan = AddPlan(*floor);
    plan->Kind = pskModelPlan;
    TpsPlanPainter painter;
    painter.PaintElement(plan, *vm, plan);
    std::vector<Tv2dPolyline*> lines = Of<Tv2dPolyline>(plan);
    ASSERT_EQ(lines.size(), 1u);
    TgeoBoundingBox2D box;
    box.IncludePolygon(*lines[0]->Points);
    // The extent starts at the origin (1, 2) and adds the size (10, 7), so it ends at y = 2 + 7 =
    // 9. No paper sheet is drawn for a model plan.
    EXPECT_DOUBLE_EQ(box.MinX, 1);
    EXPECT_DOUBLE_EQ(box.MaxY, 9);
    EXPECT_TRUE(Of<Tv2dPaperPoly>(plan).empty());

    vm->Clear();
    // A site's model plan draws nothing, unlike the floor's above.
    TSite* site = dynamic_cast<TSite*>(floor->GetOwner());
    TpsPlan* sitePlan = AddPlan(*site);
    sitePlan->Kind = pskModelPlan;
    painter.PaintElement(sitePlan, *vm, sitePlan);
    EXPECT_TRUE(Painted(sitePlan).empty());
}

// A painter that counts what it is asked to paint and checks that the view's
// transformation is pushed and wall numbers are off meanwhile.
class TProbePainter : public TvisPainter
{
public:
    explicit TProbePainter(const TClassInfo& cls) : TvisPainter(cls, true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject*, TvisPainterList&) override
    {
        Painted.push_back(object);
        Pushed = viewManager.HasTransform();
        WallNumbers = TWallPainterSettings::Instance().ShowWallNumbers();
        // The state is recorded before the throw, so the test can still read it after a failed
        // painting.
        if (Throw)
            throw std::runtime_error("probe");
    }
    // Static because the painter itself is given away to the painter manager. The values outlive
    // one painting and have to be reset by the test.
    static inline std::vector<TObject*> Painted;
    static inline bool Pushed = false;
    static inline bool WallNumbers = true;
    static inline bool Throw = false;
};

TEST_F(PaperSpaceBehaviourTest, PaintingAViewPushesItsTransformAndTurnsWallNumbersOnAfter)
{
    TFloor* floor = MakeFloor();
    TWall* w1 = AddWall(*floor, "W1", 0, 0, 5, 0);
    TWall* w2 = AddWall(*floor, "W2", 0, 0, 0, 4);
    // The view finds this painter by the key it is given below; the painter is made for walls, the
    // class of the two referenced objects.
    TvisPainterManager::Instance().RegisterPainter("~.Probe",
                                                   std::make_unique<TProbePainter>(TWall::StaticClass()));
    TpsPlan* plan = AddPlan(*floor);
    TpsView* view = AddVisual<TpsView>(*plan);
    view->SetPainterKey("~.Probe");
    view->AddReference(std::make_unique<TpsViewRef>(w1));
    view->AddReference(std::make_unique<TpsViewRef>(w2));
    view->AddReference(std::make_unique<TpsViewRef>(plan)); // never painted: paper space
    // The second round makes the painter throw at the first wall, so one object is recorded
    // instead of two. The transformation has to be popped and the wall numbers switched on again
    // on that path as well.
    for (bool fails : {false, true})
    {
        SCOPED_TRACE(fails ? "painter fails" : "plain");
        TProbePainter::Painted.clear();
        TProbePainter::Throw = fails;
        // Wall numbers start switched off here and are expected on afterwards: the view turns them
        // on at the end and does not restore the earlier setting.
        TWallPainterSettings::Instance().SetShowWallNumbers(false);
        if (fails)
            EXPECT_ANY_THROW(view->Paint(*vm, view));
        else
            view->Paint(*vm, view);
        EXPECT_EQ(TProbePainter::Painted.size(), fails ? 1u : 2u);
        EXPECT_TRUE(TProbePainter::Pushed);
        EXPECT_FALSE(TProbePainter::WallNumbers);
        EXPECT_FALSE(vm->HasTransform());
        EXPECT_TRUE(TWallPainterSettings::Instance().ShowWallNumbers());
    }
    // The flag is static and would make a later painting with this painter throw too.
    TProbePainter::Throw = false;
}

TEST_F(PaperSpaceBehaviourTest, RemovingAReferencedWallDropsItsReferences)
{
    TFloor* floor = MakeFloor();
    TWall* w1 = AddWall(*floor, "W1", 0, 0, 5, 0);
    TpsPlan* plan = AddPlan(*floor);
    TpsView* view = AddVisual<TpsView>(*plan);
    view->Marker = 3;
    view->AddReference(std::make_unique<TpsViewRef>(w1));
    // The view is attached before the wall is deleted. The deletion then reaches it, drops the
    // reference and sets the marker back to 0 once the view is empty, while the view itself stays.
    view->AttachToModel();
    w1->Delete();
    EXPECT_TRUE(view->IsEmpty());
    EXPECT_EQ(view->Marker, 0u);
}

TEST_F(PaperSpaceBehaviourTest, ViewOperationsActAfterTheTransformation)
{
    TFloor* floor = MakeFloor();
    TpsPlan* plan = AddPlan(*floor);
    TpsView* view = AddVisual<TpsView>(*plan);
    // The order matters: a move before the scaling would itself be scaled by 0.02. Each step acts
    // on the result of those before it, in sheet coordinates.
    view->Transformation().ScaleUniform(0.02);
    view->MoveBy(0.1, 0.05);
    TgeoPoint2D centre(0.1, 0.05);
    view->Rotate(&centre, M_PI / 2);
    // the model origin went to the centre and stays there
    double x = 0, y = 0;
    view->Transformation().TransformPoint(x, y);
    EXPECT_NEAR(x, 0.1, 1e-12);
    EXPECT_NEAR(y, 0.05, 1e-12);
    // The model point (1, 0) is scaled to (0.02, 0), moved to (0.12, 0.05), and then a quarter
    // turn about (0.1, 0.05) takes its offset (0.02, 0) to (0, 0.02). The result is (0.1, 0.07).
    double ux = 1, uy = 0;
    view->Transformation().TransformPoint(ux, uy);
    EXPECT_NEAR(ux, 0.1, 1e-12);
    EXPECT_NEAR(uy, 0.07, 1e-12);

    // cloning drops references whose object is gone
    TWall* w1 = AddWall(*floor, "W1", 0, 0, 5, 0);
    auto gone = wCreate<TWall>();
    view->AddReference(std::make_unique<TpsViewRef>(w1));
    view->AddReference(std::make_unique<TpsViewRef>(gone.get()));
    // The wall dies while the view still refers to it. The copy below takes over the reference to
    // w1 alone.
    gone.reset();
    auto copy = wCreate<TpsView>();
    copy->AssignFrom(view);
    ASSERT_EQ(copy->References().Count(), 1);
    EXPECT_EQ(copy->References().GetRef(0)->GetObject(), w1);
    // The copied reference must point back to the copy; a back link to the source would tie it to
    // the wrong view.
    EXPECT_EQ(copy->References().GetRef(0)->GetView(), copy.get());
    // A plan on a floor accepts the view. The floor itself is no plan, and a plan without an owner
    // is refused as well.
    EXPECT_TRUE(copy->CanMoveTo(plan));
    EXPECT_FALSE(copy->CanMoveTo(floor));
    auto loosePlan = wCreate<TpsPlan>();
    EXPECT_FALSE(copy->CanMoveTo(loosePlan.get()));
}

TEST_F(PaperSpaceBehaviourTest, ABlockViewGoesWithItsBlock)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 4, 3));
    TpsPlan* plan = AddPlan(*floor);
    auto* view = AddVisual<TpsBlockView>(*plan);
    // The view takes ownership of the reference. Losing its block removes the whole view from the
    // plan, whereas a plain view that loses its wall merely becomes empty.
    view->SetBlockRef(std::make_unique<TpsBlockViewRef>(block));
    EXPECT_EQ(view->GetBlockRef()->GetBlock(), block);
    view->AttachToModel();
    block->Delete();
    // taken out of the plan (the document's command stack keeps it for undo)
    EXPECT_EQ(plan->GetChildCount(), 0);
}

class PaperSpaceSiteAxisTest : public PaperSpaceBehaviourTest
{
protected:
    // Builds the chain a site axis reference needs: the axis belongs to the site, its slave
    // belongs to the floor, and the view's reference names the slave. The returned pointer and the
    // member view are borrowed; the view owns the reference, and a further call sets view to the
    // new one.
    TpsSiteAxisViewRef* MakeRef(double x1, double y1, double x2, double y2)
    {
        TFloor* floor = MakeFloor();
        TSite* site = dynamic_cast<TSite*>(floor->GetOwner());
        auto axis = wCreate<TmodSiteAxis2D>();
        axis->Line().SetCoords(x1, y1, x2, y2);
        axis->SetName("A");
        // The raw pointer is kept because the next line releases the axis to the site's children,
        // and the slave is made from it afterwards.
        TmodSiteAxis2D* a = axis.get();
        site->GetChildren().Add(axis.release());
        std::unique_ptr<TwObject> slave = a->CreateSlave();
        auto* ref2D = dynamic_cast<TmodSiteAxisRef2D*>(slave.get());
        floor->GetChildren().Add(slave.release());
        TpsPlan* plan = AddPlan(*floor);
        view = AddVisual<TpsView>(*plan);
        view->SetPainterKey("~.Floor");
        auto ref = std::make_unique<TpsSiteAxisViewRef>(ref2D);
        TpsSiteAxisViewRef* r = ref.get();
        view->AddReference(std::move(ref));
        return r;
    }
    // Null until MakeRef has run, so a test calls that first.
    TpsView* view = nullptr;
};

TEST_F(PaperSpaceSiteAxisTest, RangeIsThePartInsideTheBoundary)
{
    TpsSiteAxisViewRef* ref = MakeRef(0, 0, 10, 0);
    ref->Update();
    EXPECT_DOUBLE_EQ(ref->StartParam, 0); // no boundary: unchanged
    // The axis runs from x = 0 to 10 and the rectangle covers 2.5 to 7.5, so the parameters are
    // 2.5 / 10 = 0.25 and 7.5 / 10 = 0.75.
    view->Boundary().SetRect(2.5, -1, 7.5, 1);
    ref->Update();
    EXPECT_NEAR(ref->StartParam, 0.25, 1e-9);
    EXPECT_NEAR(ref->EndParam, 0.75, 1e-9);
    // The rectangle lies at y 5 to 6, beside the axis at y = 0. The range falls back to 0 to 1 and
    // does not keep the earlier 0.25 to 0.75.
    view->Boundary().SetRect(2.5, 5, 7.5, 6); // missed: the whole axis
    ref->Update();
    EXPECT_DOUBLE_EQ(ref->StartParam, 0);
    EXPECT_DOUBLE_EQ(ref->EndParam, 1);
}

TEST_F(PaperSpaceSiteAxisTest, HeadTouchesTheStartAndItsNameStandsUpright)
{
    TpsSiteAxisViewRef* ref = MakeRef(0, 0, 10, 0);
    view->Transformation().Rotate(M_PI / 2);
    TpsSiteAxisViewPainter painter;
    painter.PaintObject(ref, *vm, view, list);
    std::vector<Tv2dCircle*> circles = Of<Tv2dCircle>(view);
    ASSERT_EQ(circles.size(), 1u);
    const double r = ref->GetHeadRadius();
    // With a radius of 0 the centre check below would pass even if the head sat right on the
    // start.
    ASSERT_GT(r, 0);
    EXPECT_NEAR(circles[0]->Circle.Center.X, -r, 1e-12);
    EXPECT_NEAR(circles[0]->Circle.Center.Y, 0, 1e-12);
    std::vector<Tv2dNewText*> names = Of<Tv2dNewText>(view);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0]->GetText(), "A");
    // The view turns the sheet by a quarter, and the name is turned by the opposite angle, so the
    // two cancel out.
    EXPECT_NEAR(names[0]->Angle, -M_PI / 2, 1e-12);
    EXPECT_EQ(Of<Tv2dGrip>(view).size(), 2u);
}

// The head of a site axis on a paper view: a circle of half the depiction's
// "FloorDiameter" (0.4 by default) whose edge touches the start of the shown
// range on the axis' own line, the name at its centre turned back by the
// view's rotation so that it stands upright on the sheet, and a grip at
// either end of the range. The view's transformation is the view's own: the
// head is painted in model coordinates.
TEST_F(PaperSpaceSiteAxisTest, HeadGeometryFollowsTheShownRangeAndTheViewsRotation)
{
    constexpr double r = 0.2;
    struct Case
    {
        const char* What;
        double X1, Y1, X2, Y2;
        double Start, End;
        double Rotation;
        double CentreX, CentreY;
        double FromX, FromY, ToX, ToY;
    };
    // The centre is the start of the shown range minus r times the axis' direction. Slanted: (3,
    // 4) / 5 = (0.6, 0.8), so from (1, 1) it is (0.88, 0.84). Range from the middle: 0.5 of 10 is
    // x = 5, so the centre is 4.8, and the end 0.8 gives 8. Turned back an eighth: -2 + 0.2 * 10 =
    // 0, so the centre is at -0.2. The view's rotation changes the name's angle and leaves the
    // positions alone.
    const Case cases[] = {
        {"along x", 0, 0, 10, 0, 0, 1, 0, -r, 0, 0, 0, 10, 0},
        {"along y", 0, 0, 0, 10, 0, 1, 0, 0, -r, 0, 0, 0, 10},
        {"drawn backwards", 10, 0, 0, 0, 0, 1, 0, 10 + r, 0, 10, 0, 0, 0},
        {"slanted 3-4-5", 1, 1, 4, 5, 0, 1, 0, 1 - 0.6 * r, 1 - 0.8 * r, 1, 1, 4, 5},
        {"range from the middle", 0, 0, 10, 0, 0.5, 0.8, 0, 5 - r, 0, 5, 0, 8, 0},
        {"view turned a quarter", 0, 0, 0, 10, 0, 1, M_PI / 2, 0, -r, 0, 0, 0, 10},
        {"view turned back an eighth", -2, 3, 8, 3, 0.2, 1, -M_PI / 4, 0 - r, 3, 0, 3, 8, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        // each case makes a new model and frees the last one: the new view
        // may take the freed view's address, under which the last case's
        // display objects are still filed
        vm->Clear();
        TpsSiteAxisViewRef* ref = MakeRef(c.X1, c.Y1, c.X2, c.Y2);
        // The range is set directly and Update is not called, so the painter has to use these
        // parameters as they stand.
        ref->StartParam = c.Start;
        ref->EndParam = c.End;
        view->Transformation().Rotate(c.Rotation);
        TpsSiteAxisViewPainter painter;
        painter.PaintObject(ref, *vm, view, list);

        EXPECT_DOUBLE_EQ(ref->GetHeadRadius(), r);
        std::vector<Tv2dCircle*> circles = Of<Tv2dCircle>(view);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_NEAR(circles[0]->Circle.Radius, r, 1e-12);
        EXPECT_NEAR(circles[0]->Circle.Center.X, c.CentreX, 1e-12);
        EXPECT_NEAR(circles[0]->Circle.Center.Y, c.CentreY, 1e-12);
        std::vector<Tv2dNewText*> names = Of<Tv2dNewText>(view);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_NEAR(names[0]->Anchor.X, c.CentreX, 1e-12);
        EXPECT_NEAR(names[0]->Anchor.Y, c.CentreY, 1e-12);
        // the same direction, whichever turn the angle is given in
        EXPECT_NEAR(std::cos(names[0]->Angle), std::cos(-c.Rotation), 1e-12);
        EXPECT_NEAR(std::sin(names[0]->Angle), std::sin(-c.Rotation), 1e-12);
        std::vector<Tv2dGrip*> grips = Of<Tv2dGrip>(view);
        ASSERT_EQ(grips.size(), 2u);
        for (Tv2dGrip* g : grips)
        {
            // Grip 0 sits at the start and the other at the end. Going by the id keeps the check
            // free of the order in which the grips were filed.
            const bool start = g->GripId == 0;
            EXPECT_NEAR(g->GetX(), start ? c.FromX : c.ToX, 1e-12) << g->GripId;
            EXPECT_NEAR(g->GetY(), start ? c.FromY : c.ToY, 1e-12) << g->GripId;
        }
    }
}

// Regression: an axis of length 0 divided by its length for the head's
// direction and the range's parameters.
TEST_F(PaperSpaceSiteAxisTest, AnAxisOfNoLengthDividesByNothing)
{
    TpsSiteAxisViewRef* ref = MakeRef(3, 4, 3, 4);
    // The rectangle contains the point (3, 4), so the boundary gives no reason to reject the axis;
    // the full range 0 to 1 comes from its having no length.
    view->Boundary().SetRect(0, 0, 10, 10);
    ref->Update();
    EXPECT_DOUBLE_EQ(ref->StartParam, 0);
    EXPECT_DOUBLE_EQ(ref->EndParam, 1);
    // Dragging the start grip has no direction to be measured along, so the parameter stays at 0.
    ref->MoveGrip(0, TgeoPoint2D(5, 5));
    EXPECT_DOUBLE_EQ(ref->StartParam, 0);
    TpsSiteAxisViewPainter painter;
    painter.PaintObject(ref, *vm, view, list);
    std::vector<Tv2dCircle*> circles = Of<Tv2dCircle>(view);
    ASSERT_EQ(circles.size(), 1u);
    // Without a direction the head is not pushed back by its radius: its centre is the axis' point
    // itself.
    EXPECT_DOUBLE_EQ(circles[0]->Circle.Center.X, 3);
    EXPECT_DOUBLE_EQ(circles[0]->Circle.Center.Y, 4);
    TgeoBoundingBox2D box;
    ref->AddBounds(box);
    EXPECT_TRUE(std::isfinite(box.MinX) && std::isfinite(box.MaxY));
}

TEST_F(PaperSpaceBehaviourTest, PlanNodesInChildOrderWithTheirCaptions)
{
    TFloor* floor = MakeFloor();
    TpsPlan* a = AddPlan(*floor, "Ansicht");
    // The wall stands between the two plans among the floor's children. It must get no node and
    // must not disturb the order of the plans.
    AddWall(*floor, "W1", 0, 0, 5, 0);
    TpsPlan* b = AddPlan(*floor, "Ansicht");
    b->Number = 2;
    TprtItemNode root(std::make_unique<TprtFloorItem>(floor), nullptr);
    AddPlanNodes(root, floor);
    ASSERT_EQ(root.GetChildren().Count(), 2);
    EXPECT_EQ(root.GetChildren().GetNode(0)->GetItem().GetObject(), a);
    EXPECT_EQ(root.GetChildren().GetNode(1)->GetItem().GetObject(), b);
    EXPECT_EQ(root.GetChildren().GetNode(1)->GetItem().GetCaption(), "Plan Ansicht (2/2)");
    // A new plan node starts out selected.
    EXPECT_TRUE(root.GetChildren().GetNode(0)->GetItem().IsSelected());
    // An item built on something other than a plan still gives a caption: the prefix with nothing
    // after it.
    TprtPlanItem notAPlan(floor);
    EXPECT_EQ(notAPlan.GetCaption(), "Plan ");
}

TEST(PaperSpacePrintTypes, FindFallsBackToTheDefaultAndKeysAreUnique)
{
    TpsPrintTypes types;
    // With no default added yet there is nothing to fall back to, and the result is null.
    EXPECT_EQ(types.Find(0x1000000), nullptr);
    // The last argument marks the default, which Find returns for the unknown key 99 below.
    types.Add(std::make_unique<TpsPrintType>(0x1000000, "Standardlayout", "Standardpläne", "Standard"), true);
    types.Add(std::make_unique<TpsPrintType>(7, "L", "T", "Other"), false);
    EXPECT_EQ(types.Find(7)->Name, "Other");
    EXPECT_EQ(types.Find(99)->Name, "Standard");
    // The variant name puts the template before the layout, the reverse of the constructor's
    // argument order.
    EXPECT_EQ(types.Find(0x1000000)->GetPageVariantName(), "Standardpläne, Standardlayout");
    // Key 7 is taken, so the second type is refused with an assertion, and the count stays at 2.
    EXPECT_THROW(types.Add(std::make_unique<TpsPrintType>(7, "L", "T", "Again"), false), EAssertionFailed);
    EXPECT_EQ(types.Count(), 2);
}

} // namespace
} // namespace sy::test
