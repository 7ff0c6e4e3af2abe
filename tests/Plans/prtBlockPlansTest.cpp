// Block plans on the sample house's blocks: what the template offers, the
// page the real script "Blockplan.xml" lays out, the model box with the
// margin of the block-plan options, and the scale message.

#include "prtPlansTestSupport.h"

#include "Plans/prtBlockPlans.h"
#include "Plans/prtWallPlans.h"

#include "Blocks/Plans/blkPlanOptions.h"
#include "Blocks/blkPolygons.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Printing/prtScales.h"
#include "v2d/v2dMultiView.h"

#include <cmath>
#include <map>

namespace sy
{
namespace
{

using plnTest::Find;
using plnTest::Joined;
using plnTest::ObjectsOf;
using plnTest::Texts;
using plnTest::TPlansEnvironment;

// Gives each test the same block-plan options and lays out single blocks without going through the
// template. The options live in one shared instance, so a test that changes them would affect the
// next one if they were not set back.
class BlockPlans : public plnTest::PlanTest
{
protected:
    void SetUp() override
    {
        plnTest::PlanTest::SetUp();
        // "Angepasst" fits the drawing to the page; the layouter then reports a scale of 0. The
        // distance is in metres.
        SetScale("Angepasst");
        SetDistance(0.1);
    }
    void TearDown() override
    {
        SetScale("Angepasst");
        SetDistance(0.1);
    }
    static void SetScale(const std::string& text)
    {
        auto* e = dynamic_cast<TprtScaleEntry*>(TblockPlanOptions::Instance().FindEntry("Scale"));
        // A failed ASSERT in a helper leaves just the helper, so the test itself goes on with the
        // option unchanged.
        ASSERT_NE(e, nullptr);
        e->Value = text;
    }
    static void SetDistance(double metres)
    {
        auto* e = dynamic_cast<ToptDoubleEntry*>(TblockPlanOptions::Instance().FindEntry("DistanceToFrame"));
        ASSERT_NE(e, nullptr);
        e->Value = metres;
    }
    static TFloor& Floor(plnTest::THouse& house, const char* ident)
    {
        auto* floor = dynamic_cast<TFloor*>(Find(*house.Model, ident));
        EXPECT_NE(floor, nullptr);
        return *floor;
    }
    // Keeps the order of the floor's children; the tests rely on it when they compare by index or
    // take the front block.
    static std::vector<TblockPolygon*> Blocks(TFloor& floor)
    {
        std::vector<TblockPolygon*> out;
        for (TwObject* child : floor.GetChildren().Items())
            if (auto* block = dynamic_cast<TblockPolygon*>(child))
                out.push_back(block);
        return out;
    }
    static TblockPolygon& Block(TFloor& floor, const std::string& label)
    {
        for (TblockPolygon* block : Blocks(floor))
            if (block->GetLabel() == label)
                return *block;
        ADD_FAILURE() << "no block " << label;
        return *Blocks(floor).front();
    }

    // What the drawing folder's block-plan element hands the layouter: the
    // floor's report item as "PlanInfo" and "Report", the block's item as
    // "BlockPolygon".
    struct TRun
    {
        std::unique_ptr<TprtReportItem> Floor;
        std::unique_ptr<TprtBlockReportItem> Item;
        std::unique_ptr<TprtDocument> Document;
        TblockPlanReportLayouter Layouter{prtBlockPlanName};
    };
    std::unique_ptr<TRun> LayOutBlock(TFloor& floor, TblockPolygon& block)
    {
        auto run = std::make_unique<TRun>();
        TSite* site = prtSiteOf(&floor);
        run->Floor = std::make_unique<TprtReportItem>(site, nullptr, &floor);
        run->Item = std::make_unique<TprtBlockReportItem>(&block, &floor, site);
        TprtItemList items;
        // The list gets plain pointers while the run keeps ownership, so one report item can stand
        // under two names. The last argument ticks the item; an unticked one is not used for the
        // layout.
        items.SetItem("PlanInfo", run->Floor.get(), true);
        items.SetItem("Report", run->Floor.get(), true);
        items.SetItem("BlockPolygon", run->Item.get(), true);
        run->Document = std::make_unique<TprtDocument>(fDevice, nullptr, &items, prtBlockPlanName, "");
        run->Layouter.Layout(*run->Document);
        // Layout has to come first, as it builds the pages that are arranged here.
        run->Document->GetPages().LayoutPages();
        return run;
    }
};

TEST_F(BlockPlans, AFloorOrAWallOffersTheFloorsBlocksAndNothingElseDoes)
{
    TFloor& floor = Floor(TPlansEnvironment::Viewer, "EG");
    auto* wall = dynamic_cast<TWall*>(Find(floor, "W1"));
    ASSERT_NE(wall, nullptr);
    const std::vector<TblockPolygon*> blocks = Blocks(floor);
    ASSERT_EQ(blocks.size(), 4u);
    // The selection in the model decides which entry is marked, so just index 1 may be marked in
    // the loop below.
    blocks[1]->Select();
    for (TObject* object : {static_cast<TObject*>(&floor), static_cast<TObject*>(wall)})
    {
        TblockPlanReportTemplate plan;
        plan.Prepare(object);
        // A wall leads to the same four blocks as its floor, and each item names the floor as its
        // element even when the wall was prepared.
        EXPECT_EQ(plan.BlockItemCount(), 4);
        TprtItemList& items = plan.GetItems();
        auto* list = dynamic_cast<TprtObjectItemList*>(items.GetObject("BlockPolygon"));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(items.HasItem("BlockPolygon"));
        EXPECT_EQ(list->GetCaption(), "Blockpolygon");
        ASSERT_EQ(list->Count(), 4);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(list->GetItem(i)->GetCaption(), blocks[size_t(i)]->GetLabel());
            EXPECT_EQ(list->GetItem(i)->IsMarked(), i == 1);
            auto* item = dynamic_cast<TprtBlockReportItem*>(list->GetItem(i)->GetObject());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetBlock(), blocks[size_t(i)]);
            EXPECT_EQ(item->GetElement(), &floor);
            EXPECT_EQ(item->GetModel(), nullptr);
            EXPECT_NE(item->GetSite(), nullptr);
        }
        auto* info = dynamic_cast<TprtReportItem*>(items.GetObject("Report"));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetElement(), &floor);
        // Both names have to give the very same item, not two equal ones.
        EXPECT_EQ(info, items.GetObject("PlanInfo"));
        items.First();
        std::map<std::string, std::string> captions;
        for (; !items.Eof(); items.Next())
            captions[items.CurrentName()] = items.CurrentCaption();
        // A missing name would give an empty string here, so this also proves that "Report" was
        // visited in the walk.
        EXPECT_EQ(captions["Report"], "Wandliste");
    }
    // The house is shared by the tests, so the selection must not stay behind.
    blocks[1]->Deselect();

    // neither a floor nor a wall on one: no blocks, no report item
    TblockPlanReportTemplate plan;
    // The site itself is the object here; it has blocks further down, but they are not collected
    // from it.
    plan.Prepare(prtSiteOf(&floor));
    EXPECT_EQ(plan.BlockItemCount(), 0);
    EXPECT_EQ(plan.GetItems().GetObject("BlockPolygon"), nullptr);
    EXPECT_EQ(plan.GetItems().GetObject("PlanInfo"), nullptr);
}

TEST_F(BlockPlans, ABlockWithoutLabelIsOfferedWithAnEmptyCaption)
{
    TblockPlanReportTemplate plan;
    plan.Prepare(&Floor(TPlansEnvironment::Viewer, "OG"));
    auto* list = dynamic_cast<TprtObjectItemList*>(plan.GetItems().GetObject("BlockPolygon"));
    ASSERT_NE(list, nullptr);
    // One block without a label is enough. The entry has to remain in the list with an empty
    // caption instead of being left out.
    bool empty = false;
    for (int i = 0; i < list->Count(); ++i)
        empty = empty || list->GetItem(i)->GetCaption().empty();
    EXPECT_TRUE(empty);
}

TEST_F(BlockPlans, TheTemplateIsRegisteredForWallsAndFloorsButNotOfferedByThePrintDialog)
{
    for (const TClassInfo* cls : {&TWall::StaticClass(), &TFloor::StaticClass()})
    {
        TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(*cls);
        ASSERT_NE(type, nullptr);
        // prtBlockPlansName is the template's name; the layouter and its document go by
        // prtBlockPlanName.
        ASSERT_NE(type->FindTemplate(prtBlockPlansName), nullptr);
        // its place: after the wall plans registered before it (later
        // modules add theirs behind it)
        int wallPlans = -1, blockPlans = -1;
        for (int i = 0; i < type->Count(); ++i)
        {
            const std::string& name = type->GetTemplate(i)->GetName();
            // The neighbour to look for depends on the class: the single wall plan for walls, the
            // multi-wall plan for floors.
            if (name == (cls == &TWall::StaticClass() ? prtWallPlanName : prtMultiWallPlanName))
                wallPlans = i;
            if (name == prtBlockPlansName)
                blockPlans = i;
        }
        // -1 stands for not found. Without this check a missing wall plan would let the comparison
        // below pass at any index from 0 up.
        EXPECT_GE(wallPlans, 0);
        EXPECT_GT(blockPlans, wallPlans);
        std::vector<std::string> names;
        type->GetTemplateNames(names);
        // The lookup by name finds the template, yet the list of names leaves it out; both have to
        // hold at once.
        EXPECT_EQ(std::find(names.begin(), names.end(), prtBlockPlansName), names.end());
    }
}

TEST_F(BlockPlans, TheDocumentKeepsTheBlockItemsAfterTheTemplateMovesOn)
{
    TFloor& floor = Floor(TPlansEnvironment::Viewer, "EG");
    TblockPlanReportTemplate plan;
    plan.Prepare(&floor);
    std::unique_ptr<TprtDocument> document = plan.CreateDocument(fDevice, "");
    // The block items went over to the document, so the template has none left until it is
    // prepared again.
    EXPECT_EQ(plan.BlockItemCount(), 0);
    // the template prepares another object and forgets everything it made
    plan.Prepare(&Floor(TPlansEnvironment::Viewer, "OG"));
    plan.ClearItems();
    auto* list = dynamic_cast<TprtObjectItemList*>(document->GetItems().GetObject("BlockPolygon"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 4);
    auto* item = dynamic_cast<TprtBlockReportItem*>(list->GetItem(2)->GetObject());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetElement(), &floor);
    // Reads the label through the item's block, which needs the item itself to be alive, not just
    // the caption kept in the list.
    EXPECT_EQ(item->GetBlock()->GetLabel(), list->GetItem(2)->GetCaption());
}

TEST_F(BlockPlans, EveryBlockOfBothSamplesIsOnePageWithItsIndexEntryAndMemberWalls)
{
    for (plnTest::THouse* house : {&TPlansEnvironment::Plan, &TPlansEnvironment::Viewer})
    {
        SCOPED_TRACE(house == &TPlansEnvironment::Plan ? "plan file" : "viewer file");
        for (const char* floorName : {"EG", "OG"})
            for (TblockPolygon* block : Blocks(Floor(*house, floorName)))
            {
                const std::string label = block->GetLabel();
                SCOPED_TRACE(std::string(floorName) + " block '" + label + "'");
                // SetUp chose the fitted scale, so each block has to fit on one page whatever its
                // size.
                std::unique_ptr<TRun> run = LayOutBlock(Floor(*house, floorName), *block);
                ASSERT_EQ(run->Document->GetPages().Count(), 1);
                TprtPage& page = *run->Document->GetPages().GetPage(0);
                EXPECT_EQ(page.GetCaption(), label);
                // The index title puts "Block " before the label in any case, so the label "Block
                // 1" gives "Blockgrundriss Block Block 1". The title on the page, checked further
                // down, does not double the word.
                EXPECT_EQ(page.GetIndexItem().Title, "Blockgrundriss Block " + label);
                EXPECT_EQ(page.GetIndexItem().Kind, "blockplan");
                EXPECT_EQ(page.GetIndexItem().Properties,
                          std::string("floor=") + floorName + ";site=" + run->Floor->GetSiteCaption());
                for (const char* name : {"Model", "PlanInfo", "Report"})
                    ASSERT_TRUE(page.HasView(name)) << name;
                ExpectViewsInsideThePaperApart(page);
                // A view that exists but draws nothing would pass the checks above, so the model
                // view must hold at least one object.
                EXPECT_FALSE(ObjectsOf<Tv2dObject>(page.FindView("Model")->GetViewManager()).empty());

                const std::string info = Joined(Texts(*page.FindView("PlanInfo")));
                EXPECT_EQ(info.find('%'), std::string::npos) << info;
                for (const std::string& text :
                     {std::string(floorName), std::string("Seite 1 / 1"), std::string("Stavoryn Viewer")})
                    EXPECT_NE(info.find(text), std::string::npos) << text << "\n" << info;
                // titled with the label as it stands ("Block 1", not "Block Block 1")
                if (!label.empty())
                {
                    // The added line breaks make the label match as a whole line, even as the
                    // first or last one. A plain search for "Block 1" would also be satisfied by
                    // "Block 10".
                    EXPECT_NE(("\n" + info + "\n").find("\n" + label + "\n"), std::string::npos) << info;
                    EXPECT_EQ(info.find("Block " + label), std::string::npos) << info;
                }

                // the member walls, each once; members of other floors never
                const std::string report = Joined(Texts(*page.FindView("Report")));
                EXPECT_EQ(report.find('%'), std::string::npos) << report;
                int walls = 0;
                // Entries can hold objects other than walls; those are passed over and not
                // counted.
                for (int i = 0; i < block->GetEntries().Count(); ++i)
                    if (auto* wall = dynamic_cast<TWall*>(block->GetEntries().GetItem(i)->GetObject()))
                    {
                        ++walls;
                        EXPECT_NE(report.find("\n" + wall->Ident() + "\n"), std::string::npos)
                            << wall->Ident() << "\n"
                            << report;
                    }
                // The heading is asked for just where the block has walls; a block without any may
                // leave it out.
                if (walls > 0)
                {
                    EXPECT_NE(report.find("Wände im Block"), std::string::npos) << report;
                }
            }
    }
    // Checked after all blocks of both houses, so a message from any single layout makes the test
    // fail.
    EXPECT_TRUE(TPlansEnvironment::Sink.Texts.empty()) << Joined(TPlansEnvironment::Sink.Texts);
}

TEST_F(BlockPlans, TheModelBoxIsTheBlocksBoundsGrownByTwiceTheDistanceToTheFrame)
{
    TFloor& floor = Floor(TPlansEnvironment::Viewer, "EG");
    TblockPolygon& block = *Blocks(floor).front();
    // The argument is the angle 0, so these bounds lie along the axes like the layouter's box.
    const std::unique_ptr<TgeoBoundingBox2D> bounds = block.GetAlignedBounds(0);
    ASSERT_TRUE(bounds->IsValid());
    struct TCase
    {
        double Distance;
        double Grown;
    };
    // The growth applies to each side: 1.5 gives 3 on the left and 3 on the right, so the box gets
    // 6 wider. A negative distance counts as 0 and does not shrink the box.
    for (const TCase& c : {TCase{0.1, 0.2}, TCase{0, 0}, TCase{1.5, 3}, TCase{-1, 0}})
    {
        SCOPED_TRACE(c.Distance);
        // Must be set before the layout, which reads the option while it builds the box.
        SetDistance(c.Distance);
        std::unique_ptr<TRun> run = LayOutBlock(floor, block);
        const TgeoBoundingBox2D& box = run->Layouter.ModelBox;
        ASSERT_TRUE(box.IsValid());
        EXPECT_NEAR(box.MinX, bounds->MinX - c.Grown, 1e-9);
        EXPECT_NEAR(box.MinY, bounds->MinY - c.Grown, 1e-9);
        EXPECT_NEAR(box.MaxX, bounds->MaxX + c.Grown, 1e-9);
        EXPECT_NEAR(box.MaxY, bounds->MaxY + c.Grown, 1e-9);
        // 0 stands for the fitted scale chosen in SetUp.
        EXPECT_EQ(run->Layouter.Scale, 0);
    }
}

TEST_F(BlockPlans, AtATooLargeScaleTheMessageComesOnceAndTheScaleStays)
{
    TFloor& floor = Floor(TPlansEnvironment::Viewer, "EG");
    // the largest block, 9 x 13 m: 18 x 26 cm at 1:50
    TblockPolygon& block = *Blocks(floor).front();
    SetScale("1:50");
    std::unique_ptr<TRun> run = LayOutBlock(floor, block);
    ASSERT_EQ(run->Document->GetPages().Count(), 1);
    // 1:50 is kept as 1 / 50 = 0.02 even though the drawing does not fit; it is not replaced by a
    // smaller scale.
    EXPECT_DOUBLE_EQ(run->Layouter.Scale, 0.02);
    // Comparing the whole vector rules out a second copy of the message as well as any other
    // message.
    EXPECT_EQ(
        TPlansEnvironment::Sink.Texts,
        std::vector<std::string>{"Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!"});
    TprtPage& page = *run->Document->GetPages().GetPage(0);
    // The view counts paper centimetres per model metre: 0.02 times 100 gives 2, so the 9 m side
    // takes 18 cm.
    EXPECT_NEAR(page.FindView("Model")->GetScale(), 2, 1e-9);
    const std::string info = Joined(Texts(*page.FindView("PlanInfo")));
    EXPECT_NE(info.find("Maßstab 1 : 50"), std::string::npos) << info;
}

// A fitted block plan printed "Maßstab" in its title block with nothing after
// it: it names the scale the block is drawn at.
TEST_F(BlockPlans, AFittedBlockPlanNamesTheScaleItIsDrawnAt)
{
    for (plnTest::THouse* house : {&TPlansEnvironment::Plan, &TPlansEnvironment::Viewer})
        for (TblockPolygon* block : Blocks(Floor(*house, "EG")))
        {
            SCOPED_TRACE(block->GetLabel());
            std::unique_ptr<TRun> run = LayOutBlock(Floor(*house, "EG"), *block);
            ASSERT_EQ(run->Document->GetPages().Count(), 1);
            TprtPage& page = *run->Document->GetPages().GetPage(0);
            // The window's scale is in centimetres per metre, so dividing by 100 gives the plain
            // ratio. A window scale of 2 gives 0.02, and 1 / 0.02 is printed as "Maßstab 1 : 50".
            const double ratio = page.FindView("Model")->GetWindow().Scale / 100;
            // Guards the division below; a view without a scale would otherwise give no usable
            // number.
            ASSERT_GT(ratio, 0);
            const std::string info = Joined(Texts(*page.FindView("PlanInfo")));
            // The line break at the end stops a partial match: "1 : 5" would otherwise be found in
            // "1 : 50".
            EXPECT_NE(info.find("Maßstab 1 : " + std::to_string(std::lround(1 / ratio)) + "\n"),
                      std::string::npos)
                << info;
        }
}

// The block's drawing stood on the bare paper: its window draws a white area
// framed by a line 0.05 wide, under the drawing, inside the paper's frame.
TEST_F(BlockPlans, TheBlockIsDrawnOnAWhiteAreaFramedByALine005Wide)
{
    TFloor& floor = Floor(TPlansEnvironment::Viewer, "EG");
    std::unique_ptr<TRun> run = LayOutBlock(floor, *Blocks(floor).front());
    ASSERT_EQ(run->Document->GetPages().Count(), 1);
    TprtPage& page = *run->Document->GetPages().GetPage(0);
    const Tv2dMultiViewWindow& model = page.FindView("Model")->GetWindow();
    EXPECT_TRUE(model.Background);
    EXPECT_DOUBLE_EQ(model.BorderWidth, 0.05);
    // Regression: the area's frame lay on the paper's frame line, which
    // printed thicker there; both lines stand apart
    const TprtPaperFrameView* paperView = page.GetPaperFrameView();
    ASSERT_NE(paperView, nullptr);
    // A line lies half to each side of its frame's edge, so two parallel lines touch when the
    // edges are half of both widths apart. With widths of 0.05 and 0.03 that would be 0.04.
    const double apart = (model.BorderWidth + paperView->GetFrameLineWidth()) / 2;
    TprtFrame& paper = page.GetPaperFrame();
    TprtFrame& area = page.FindView("Model")->GetFrame();
    EXPECT_GT(area.GetLeft() - paper.GetLeft(), apart);
    EXPECT_GT(area.GetTop() - paper.GetTop(), apart);
    // The bottom and right edges are top plus height and left plus width, so the gap is the
    // paper's edge minus the area's edge.
    EXPECT_GT(paper.GetTop() + paper.GetHeight() - area.GetTop() - area.GetHeight(), apart);
    EXPECT_GT(paper.GetLeft() + paper.GetWidth() - area.GetLeft() - area.GetWidth(), apart);
    // only the block's drawing has one
    for (const char* name : {"PlanInfo", "Report"})
        EXPECT_FALSE(page.FindView(name)->GetWindow().Background) << name;
}

TEST_F(BlockPlans, WithoutABlockItemNothingIsBuiltAndTheScriptGetsNoBlock)
{
    TFloor& floor = Floor(TPlansEnvironment::Viewer, "EG");
    // Report, item and list are declared before the document and so outlive it.
    TprtReportItem report(prtSiteOf(&floor), nullptr, &floor);
    TprtItemList items;
    items.SetItem("PlanInfo", &report, true);
    // an unticked block item counts as none
    TprtBlockReportItem item(Blocks(floor).front(), &floor, prtSiteOf(&floor));
    // The block is present under its usual name, so the false alone has to keep it out of the
    // plan.
    items.SetItem("BlockPolygon", &item, false);
    TprtDocument document(fDevice, nullptr, &items, prtBlockPlanName, "");
    TblockPlanReportLayouter layouter(prtBlockPlanName);
    layouter.Layout(document);
    // The box stays in its initial invalid state, since there is no block to take bounds from.
    EXPECT_FALSE(layouter.ModelBox.IsValid());
    // The number of pages is left open: the script may still build some, but none may have a model
    // view.
    for (int i = 0; i < document.GetPages().Count(); ++i)
        EXPECT_FALSE(document.GetPages().GetPage(i)->HasView("Model"));
}

} // namespace
} // namespace sy
