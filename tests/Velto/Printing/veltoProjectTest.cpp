// The drawing folder: its tree of printable objects, its elements and the
// order of their pages, its options.

#include "veltoTestSupport.h"

#include "Blocks/blkFloorPlans.h"
#include "Options/optEntries.h"
#include "PaperSpace/psPlans.h"
#include "Plans/prtBlockPlans.h"
#include "Plans/prtFloorPlans.h"
#include "Plans/prtWallPlans.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Velto/Printing/prtVeltoOverview.h"
#include "Velto/Printing/prtVeltoProject.h"

namespace sy
{
namespace
{

using plnTest::Find;
using plnTest::TPlansEnvironment;
using veltoTest::TSmallModel;

// The tree as lines "<depth blanks><kind> <name>": kinds P, S, F, B, W and
// L (a paper-space plan).
std::vector<std::string> Tree(TprtItemNodeList& nodes, int depth = 0)
{
    // Each node adds its own line and then its children's lines, so the result is the tree in walk
    // order with parents first. The depth becomes the number of leading blanks: a wall in a block
    // of a floor stands at depth 4, after model 0, site 1, floor 2 and block 3. An empty list
    // gives an empty vector.
    std::vector<std::string> out;
    for (int i = 0; i < nodes.Count(); ++i)
    {
        TprtItemNode& node = *nodes.GetNode(i);
        TObject* object = node.GetItem().GetObject();
        std::string line(size_t(depth), ' ');
        // The kind is found by trying one cast after the other. A null object fails all of them
        // and ends as "?", like an object of an unexpected kind.
        if (dynamic_cast<TModel*>(object))
            line += "P";
        else if (auto* site = dynamic_cast<TSite*>(object))
            line += "S " + site->Ident();
        else if (auto* floor = dynamic_cast<TFloor*>(object))
            line += "F " + floor->Ident();
        else if (auto* block = dynamic_cast<TblockPolygon*>(object))
            line += "B " + block->GetGroupName();
        else if (dynamic_cast<TblockFloorPlan*>(object))
            line += "B plan";
        else if (auto* wall = dynamic_cast<TWall*>(object))
            line += "W " + wall->Ident();
        else if (auto* plan = dynamic_cast<TpsPlan*>(object))
            line += "L " + plan->Name;
        else
            line += "?";
        // A "?" line is pushed too, so an unexpected node makes the comparison with the expected
        // tree fail instead of going unnoticed.
        out.push_back(line);
        // The recursive call returns a temporary that lives as long as the loop, which is why its
        // strings can be moved out.
        for (std::string& child : Tree(node.GetChildren(), depth + 1))
            out.push_back(std::move(child));
    }
    return out;
}

// Gives each test a fresh model whose site is called "S", and a context with that model as its one
// item. The tests add floors, walls and blocks themselves and then make a folder from the context.
class VeltoFolderTree : public ::testing::Test
{
protected:
    // Hangs a new named plan below the given object and returns a reference for later comparisons.
    // The children list holds the plan afterwards, so the caller must not delete it.
    static TpsPlan& AddPlan(TwObject& owner, const std::string& name)
    {
        auto plan = wCreate<TpsPlan>();
        plan->Name = name;
        // The reference has to be taken before release(), which leaves the smart pointer null.
        TpsPlan& raw = *plan;
        owner.GetChildren().Add(plan.release());
        return raw;
    }
    void SetUp() override
    {
        fModel.Site->SetIdent("S");
        // The item gets a bare pointer to the model, so the model must be there as long as the
        // context is used.
        fContext.GetItems().Add(std::make_unique<TprtContextItem>(fModel.Model.get(), false));
    }
    // Declared before the context, so it is destroyed after it: the context's item never outlives
    // the model it points to.
    TSmallModel fModel;
    TprtContext fContext;
};

// Blocks, walls and collected walls are all added out of order here, so an expected tree in
// natural order can only come from sorting. Natural order compares the numbers in the names: B2
// stands before B10, and W1, W3, W10 would follow each other in that order.
TEST_F(VeltoFolderTree, BlocksInNaturalOrderWithTheirWallsAndTheLooseWallsUnderTheFloor)
{
    TFloor& ground = fModel.AddFloor("EG");
    TWall& w1 = TSmallModel::AddWallAt(ground, "W1", 0, 0);
    TWall& w10 = TSmallModel::AddWallAt(ground, "W10", 0, 1);
    TWall& w3 = TSmallModel::AddWallAt(ground, "W3", 10, 0);
    TSmallModel::AddWallAt(ground, "W5", 20, 0);
    // The four numbers are two opposite corners. B10 spans x from 9 to 12 around W3 at x 10, B2
    // spans -1 to 2 around W1 and W10 at x 0, and W5 at x 20 lies in neither.
    TblockPolygon& b10 = fModel.AddBlock(ground, "B10", 9, -1, 12, 2);
    TblockPolygon& b2 = fModel.AddBlock(ground, "B2", -1, -1, 2, 3);
    // W10 is collected before W1, yet the tree must show W1 first.
    TSmallModel::Collect(b2, w10);
    TSmallModel::Collect(b2, w1);
    TSmallModel::Collect(b10, w3);
    // a later floor without blocks: its walls belong to that floor, not to
    // the block the walk met last on the floor before
    TFloor& upper = fModel.AddFloor("OG");
    TSmallModel::AddWallAt(upper, "X2", 0, 0);
    TSmallModel::AddWallAt(upper, "X1", 0, 1);
    // paper-space plans hang below the model, site or floor they belong
    // to, in child order
    AddPlan(*fModel.Model, "Projektplan");
    AddPlan(*fModel.Site, "Lageplan");
    AddPlan(upper, "OG 1");
    AddPlan(upper, "OG 2");

    TprtVeltoProjectTemplate folder(fContext);
    // Paper-space plans stand before the other children of their owner, although they were added
    // last. W5 belongs to no block and therefore has three blanks, the depth of the blocks, while
    // the walls in blocks have four.
    EXPECT_EQ(Tree(folder.GetItemTree()),
              (std::vector<std::string>{"P", " L Projektplan", " S S", "  L Lageplan", "  F EG", "   B B2",
                                        "    W W1", "    W W10", "   B B10", "    W W3", "   W W5", "  F OG",
                                        "   L OG 1", "   L OG 2", "   W X1", "   W X2"}));
    // every item starts selected
    std::function<void(TprtItemNodeList&)> selected = [&](TprtItemNodeList& nodes)
    {
        // The check recurses through a std::function because a lambda has no name of its own to
        // call; the captured reference supplies one.
        for (int i = 0; i < nodes.Count(); ++i)
        {
            EXPECT_TRUE(nodes.GetNode(i)->GetItem().IsSelected());
            selected(nodes.GetNode(i)->GetChildren());
        }
    };
    selected(folder.GetItemTree());
}

// Covers the floor without block nodes, where the walls hang directly below the floor and are
// still sorted by name, and a context from which no tree can be made.
TEST_F(VeltoFolderTree, AFloorWithoutBlocksHoldsItsWallsAndOtherChildrenAreLeftOut)
{
    TFloor& ground = fModel.AddFloor("EG");
    TSmallModel::AddWallAt(ground, "W2", 0, 0);
    TSmallModel::AddWallAt(ground, "W1", 0, 1);
    // a context item that is no model gives no tree
    TprtContext floorOnly;
    // The floor is handed over as a context item itself. The tree starts at a model, so the
    // floor's walls do not appear either and the count is 0.
    floorOnly.GetItems().Add(std::make_unique<TprtContextItem>(&ground, false));
    EXPECT_EQ(TprtVeltoProjectTemplate(floorOnly).GetItemTree().Count(), 0);

    TprtVeltoProjectTemplate folder(fContext);
    EXPECT_EQ(Tree(folder.GetItemTree()),
              (std::vector<std::string>{"P", " S S", "  F EG", "   W W1", "   W W2"}));
}

// Regression: the walls of no block hung below the floor's last block node,
// so unticking that block dropped them too.
TEST_F(VeltoFolderTree, UntickingABlockDropsItsOwnWallsOnly)
{
    TFloor& ground = fModel.AddFloor("EG");
    TWall& w1 = TSmallModel::AddWallAt(ground, "W1", 0, 0);
    TWall& w2 = TSmallModel::AddWallAt(ground, "W2", 10, 0);
    TSmallModel::AddWallAt(ground, "W3", 20, 0);
    TSmallModel::AddWallAt(ground, "W4", 30, 0);
    // Block 1 spans x from -1 to 2 and takes W1, Block 2 spans 9 to 12 and takes W2. W3 at x 20
    // and W4 at x 30 stay loose, and they come after the last block in the tree, which is the
    // position this test is about.
    TblockPolygon& first = fModel.AddBlock(ground, "Block 1", -1, -1, 2, 2);
    TblockPolygon& last = fModel.AddBlock(ground, "Block 2", 9, -1, 12, 2);
    TSmallModel::Collect(first, w1);
    TSmallModel::Collect(last, w2);
    TprtVeltoProjectTemplate folder(fContext);
    ASSERT_EQ(Tree(folder.GetItemTree()),
              (std::vector<std::string>{"P", " S S", "  F EG", "   B Block 1", "    W W1", "   B Block 2",
                                        "    W W2", "   W W3", "   W W4"}));
    // the walls as the dialog leaves them ticked
    auto ticked = [&]
    {
        // Lists the walls whose own item is selected. The walk also goes below unticked nodes, so
        // a wall is missing from the list only if unticking its block has reached the wall's item
        // itself.
        std::vector<std::string> out;
        std::function<void(TprtItemNodeList&)> walk = [&](TprtItemNodeList& nodes)
        {
            for (int i = 0; i < nodes.Count(); ++i)
            {
                TprtCompositeItem& item = nodes.GetNode(i)->GetItem();
                if (auto* wall = dynamic_cast<TWall*>(item.GetObject()); wall && item.IsSelected())
                    out.push_back(wall->Ident());
                walk(nodes.GetNode(i)->GetChildren());
            }
        };
        walk(folder.GetItemTree());
        return out;
    };
    // Goes from the model to its site and on to the floor. Index 0 is right at each level because
    // this model has no paper-space plans, which would come first; the tree comparison above has
    // already confirmed the shape.
    TprtItemNode& floorNode =
        *folder.GetItemTree().GetNode(0)->GetChildren().GetNode(0)->GetChildren().GetNode(0);
    TprtCompositeItem& lastBlock = floorNode.GetChildren().GetNode(1)->GetItem();
    // Makes sure that the node at index 1 is Block 2 before it is unticked, as the lists below
    // depend on it.
    ASSERT_EQ(lastBlock.GetObject(), &last);
    lastBlock.SetSelected(false);
    EXPECT_EQ(ticked(), (std::vector<std::string>{"W1", "W3", "W4"}));
    floorNode.GetChildren().GetNode(0)->GetItem().SetSelected(false);
    EXPECT_EQ(ticked(), (std::vector<std::string>{"W3", "W4"}));
    // Ticking a block again brings back its own walls: W2 returns, while W1 stays out because
    // Block 1 is still unticked.
    lastBlock.SetSelected(true);
    EXPECT_EQ(ticked(), (std::vector<std::string>{"W2", "W3", "W4"}));
}

// Regression: two blocks with the same outline each held the other, so both
// had a master and neither block plan was printed.
TEST_F(VeltoFolderTree, OfTwoCoincidentBlocksExactlyOneIsTheMaster)
{
    TFloor& ground = fModel.AddFloor("EG");
    TblockPolygon& a = fModel.AddBlock(ground, "A", 0, 0, 4, 4);
    TblockPolygon& b = fModel.AddBlock(ground, "B", 0, 0, 4, 4);
    TblockPolygon& c = fModel.AddBlock(ground, "C", 0, 0, 4, 4);
    // a block inside the three
    TblockPolygon& inner = fModel.AddBlock(ground, "D", 1, 1, 2, 2);
    // a block apart from the others
    TblockPolygon& apart = fModel.AddBlock(ground, "E", 10, 10, 12, 12);
    // Equal outlines contain each other in both directions. Containment alone would therefore give
    // A and B a master each, and a further rule has to choose one of them.
    ASSERT_TRUE(a.Contains(b));
    ASSERT_TRUE(b.Contains(a));
    // Of the three equal blocks A is the one without a master. D has one because it lies inside
    // them, and E has none because nothing surrounds it.
    EXPECT_FALSE(TprtVeltoBlockPlanElement::HasMasterPolygon(a));
    EXPECT_TRUE(TprtVeltoBlockPlanElement::HasMasterPolygon(b));
    EXPECT_TRUE(TprtVeltoBlockPlanElement::HasMasterPolygon(c));
    EXPECT_TRUE(TprtVeltoBlockPlanElement::HasMasterPolygon(inner));
    EXPECT_FALSE(TprtVeltoBlockPlanElement::HasMasterPolygon(apart));
    // the block plan element prints the first and the one apart
    TprtVeltoProjectTemplate folder(fContext);
    // Index 2 is the block plan element, in the order that the test of the elements checks.
    TprtElement& blockPlan = *folder.GetElements().GetElement(2);
    std::vector<std::string> printed;
    // A block with a master is refused, so of the five blocks only A and E are left to print.
    for (TblockPolygon* block : {&a, &b, &c, &inner, &apart})
        if (blockPlan.AcceptsObject(block, folder))
            printed.push_back(block->GetGroupName());
    EXPECT_EQ(printed, (std::vector<std::string>{"A", "E"}));
}

// ---------------------------------------------------------------- elements

TEST_F(VeltoFolderTree, TheElementsInOrderWithTheirPageDefaultsAndObjects)
{
    // One object of each kind is made, plus a nested block, and each is offered to each of the six
    // elements. With eight objects that is 48 answers, of which 7 must be yes.
    TFloor& ground = fModel.AddFloor("EG");
    TWall& wall = TSmallModel::AddWallAt(ground, "W1", 0, 0);
    TblockPolygon& block = fModel.AddBlock(ground, "B1", -1, -1, 5, 5);
    // a block inside another block of its floor has that one as master
    TblockPolygon& nested = fModel.AddBlock(ground, "B2", 0, 0, 2, 2);
    auto floorPlan = wCreate<TblockFloorPlan>();
    TblockFloorPlan& blockPlan = *floorPlan;
    ground.GetChildren().Add(floorPlan.release());
    TpsPlan& paper = AddPlan(ground, "EG");
    TprtVeltoProjectTemplate folder(fContext);
    TprtElementList& elements = folder.GetElements();
    struct TRow
    {
        const char* Name;
        // The template's name and the layout's name, joined by a comma and a blank as
        // GetTemplateName() returns them.
        const char* Defaults;
        // The objects this element must take; all the others in the list below must be refused.
        std::vector<TObject*> Accepted;
    };
    // The rows stand in the order of the folder's elements, as they are compared by index. The
    // nested block is in no row: it has a master, so no element takes it.
    const std::vector<TRow> rows = {
        {"Deckblatt", "Deckblatt, Standardlayout", {fModel.Site}},
        {"Plan", "Standardpläne, Standardlayout", {&paper}},
        {"Blockgrundriss", "Blockgrundrisse, Standardlayout", {&block, &blockPlan}},
        {"Grundriss", "Standard Grundrissdruck, Standardlayout", {&ground}},
        {"Wandansicht", "Verlegepläne, Standardlayout", {&wall}},
        {"Übersicht", "Übersicht, Standard Übersicht", {fModel.Model.get()}},
    };
    // Must stop the test on a mismatch, because the loop below uses the element's index to read
    // the rows.
    ASSERT_EQ(elements.Count(), int(rows.size()));
    EXPECT_TRUE(TprtVeltoBlockPlanElement::HasMasterPolygon(nested));
    EXPECT_FALSE(TprtVeltoBlockPlanElement::HasMasterPolygon(block));
    const std::vector<TObject*> objects = {fModel.Model.get(), fModel.Site, &ground, &wall, &block, &nested,
                                           &blockPlan,         &paper};
    for (int e = 0; e < elements.Count(); ++e)
    {
        TprtElement& element = *elements.GetElement(e);
        const TRow& row = rows[size_t(e)];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(element.GetName(), row.Name);
        EXPECT_EQ(element.GetTemplateName(), row.Defaults);
        // each element takes exactly its kinds of object
        for (TObject* object : objects)
            EXPECT_EQ(element.AcceptsObject(object, folder),
                      std::find(row.Accepted.begin(), row.Accepted.end(), object) != row.Accepted.end());
    }
}

// AddItems() looks up what a page needs from the object it is given and files it under fixed
// names, by which the test fetches it again. It returns false if the object does not suit the
// element. The items are cleared between most calls so that a lookup cannot find what an earlier
// call left behind.
TEST_F(VeltoFolderTree, TheElementsItemsNameTheSiteFloorAndWall)
{
    TFloor& ground = fModel.AddFloor("EG");
    TWall& wall = TSmallModel::AddWallAt(ground, "W1", 0, 0);
    TprtVeltoProjectTemplate folder(fContext);
    // The static casts are unchecked and rely on the order of the elements: indices 0 to 4 are
    // cover, paper plan, block plan, floor plan and wall plan.
    auto& cover = static_cast<TprtVeltoReportElement&>(*folder.GetElements().GetElement(0));
    auto& paperPlan = static_cast<TprtVeltoReportElement&>(*folder.GetElements().GetElement(1));
    auto& blockPlan = static_cast<TprtVeltoReportElement&>(*folder.GetElements().GetElement(2));
    auto& floorPlan = static_cast<TprtVeltoReportElement&>(*folder.GetElements().GetElement(3));
    auto& wallPlan = static_cast<TprtVeltoReportElement&>(*folder.GetElements().GetElement(4));

    // from a wall the site is found up the owners, the floor remembered
    ASSERT_TRUE(cover.AddItems(&wall, folder));
    auto* item = dynamic_cast<TprtCommonReportItem*>(cover.GetItems().GetObject("PlanInfo"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSite(), fModel.Site);
    EXPECT_EQ(item->GetElement(), &ground);
    EXPECT_EQ(item->GetModel(), nullptr);
    // One item is filed under two names, so "Report" and "PlanInfo" give the same pointer.
    EXPECT_EQ(cover.GetItems().GetObject("Report"), item);
    // from the model its first site, no floor
    cover.GetItems().Clear();
    ASSERT_TRUE(cover.AddItems(fModel.Model.get(), folder));
    item = dynamic_cast<TprtCommonReportItem*>(cover.GetItems().GetObject("PlanInfo"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSite(), fModel.Site);
    EXPECT_EQ(item->GetElement(), nullptr);
    // an object outside any site: nothing to print
    std::unique_ptr<TFloor> owned = wCreate<TFloor>();
    TFloor& orphan = *owned;
    cover.GetItems().Clear();
    EXPECT_FALSE(cover.AddItems(&orphan, folder));
    EXPECT_EQ(cover.GetItems().Count(), 0);

    // a paper-space plan is its only item
    TpsPlan& paper = AddPlan(ground, "EG");
    ASSERT_TRUE(paperPlan.AddItems(&paper, folder));
    EXPECT_EQ(paperPlan.GetItems().Count(), 1);
    EXPECT_EQ(paperPlan.GetItems().GetObject("Plan"), &paper);
    paperPlan.GetItems().Clear();
    // The floor owns a paper-space plan at this point, but it is not a plan itself and is refused.
    EXPECT_FALSE(paperPlan.AddItems(&ground, folder));

    // a block plan names the block with its floor and site
    TblockPolygon& block = fModel.AddBlock(ground, "B1", -1, -1, 5, 5);
    ASSERT_TRUE(blockPlan.AddItems(&block, folder));
    auto* blockItem = dynamic_cast<TprtBlockReportItem*>(blockPlan.GetItems().GetObject("BlockPolygon"));
    ASSERT_NE(blockItem, nullptr);
    EXPECT_EQ(blockItem->GetBlock(), &block);
    // Only the block was passed in; its floor and its site are found from it.
    EXPECT_EQ(blockItem->GetElement(), &ground);
    EXPECT_EQ(blockItem->GetSite(), fModel.Site);
    EXPECT_NE(blockPlan.GetItems().GetObject("PlanInfo"), nullptr);

    ASSERT_TRUE(floorPlan.AddItems(&ground, folder));
    auto* floorItem = dynamic_cast<TprtReportItem*>(floorPlan.GetItems().GetObject("Floor"));
    ASSERT_NE(floorItem, nullptr);
    EXPECT_EQ(floorItem->GetElement(), &ground);
    EXPECT_EQ(floorItem->GetSite(), fModel.Site);
    floorPlan.GetItems().Clear();
    EXPECT_FALSE(floorPlan.AddItems(&wall, folder));

    ASSERT_TRUE(wallPlan.AddItems(&wall, folder));
    // The wall itself is filed as "WallView", while "PlanInfo" and "Report" share a separate
    // report item that refers to the wall.
    EXPECT_EQ(wallPlan.GetItems().GetObject("WallView"), &wall);
    auto* wallItem = dynamic_cast<TprtWallReportItem*>(wallPlan.GetItems().GetObject("PlanInfo"));
    ASSERT_NE(wallItem, nullptr);
    EXPECT_EQ(wallItem->GetWall(), &wall);
    EXPECT_EQ(wallPlan.GetItems().GetObject("Report"), wallItem);
    wallPlan.GetItems().Clear();
    EXPECT_FALSE(wallPlan.AddItems(&ground, folder));
}

// ---------------------------------------------------------------- order of the parts

// An element that is none of the folder's.
class TOtherElement : public TprtElement
{
public:
    std::string GetName() const override { return "Andere"; }
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas&, TObject*, TprtDocument*,
                                                 TprtCompositeTemplate&) override
    {
        // The sorting test needs this class only as an element of a foreign type, so there is no
        // document to make.
        return nullptr;
    }
};

// SortParts() is checked on parts put together by hand, without a model or a tree. Each part
// carries its place in the walk as its index, so the sorted indices show both the order of the
// groups and the order within them.
TEST(VeltoFolderParts, TheOverviewComesAfterEveryOtherFolderPartAndForeignElementsLast)
{
    TprtVeltoCoverElement cover;
    TprtVeltoPlanElement paperPlan;
    TprtVeltoBlockPlanElement blockPlan;
    TprtVeltoFloorPlanElement floorPlan;
    TprtVeltoWallPlanElement wallPlan;
    TprtVeltoOverviewElement overview;
    TOtherElement other;
    struct TItem : prtCompositeTemplates::TprtItem
    {
        using prtCompositeTemplates::TprtItem::TprtItem;
        // An empty caption is enough to make the item a concrete class; the parts all share this
        // one item.
        std::string GetCaption() const override { return {}; }
    } item(nullptr);
    // in walk order: overview of the model first, then a cover, a foreign
    // part, a wall plan, a floor plan, a block plan, a paper-space plan
    TprtPrintPartList parts;
    // The walk gives overview 0, cover 1, foreign part 2, wall plan 3, floor plan 4, block plan 5
    // and paper-space plan 6.
    int index = 0;
    for (TprtElement* e :
         std::vector<TprtElement*>{&overview, &cover, &other, &wallPlan, &floorPlan, &blockPlan, &paperPlan})
        parts.push_back(std::make_unique<TprtPrintPart>(*e, item, nullptr, index++));
    TprtContext context;
    TprtVeltoProjectTemplate folder(context);
    folder.SortParts(parts);
    std::vector<int> order;
    for (auto& part : parts)
        order.push_back(part->GetIndex());
    // The plans 3, 4, 5, 6 keep their walk order and are not regrouped by kind, which would tear a
    // floor's plans away from its walls. Only the overview 0 moves behind them, and the foreign
    // part 2 goes to the end.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 5, 6, 0, 2}));
}

// ---------------------------------------------------------------- options

TEST(VeltoFolderOptions, ThreeStatusDatesOnOnePageAndUnsavedEditsGoWithTheFolder)
{
    // The options are one shared instance, so a value left behind here would be seen by later
    // tests. The checks at the end confirm that the edit is gone.
    TprtVeltoPrintOptions& options = TprtVeltoPrintOptions::Instance();
    EXPECT_EQ(options.Path(), "Printing.VeltoTemplate");
    ToptPageDescriptions pages;
    options.BuildPages(pages);
    // Stops the test before pages[0] is read from an empty list.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Caption, "");
    ASSERT_EQ(pages[0].Options.size(), 3u);
    const char* entries[] = {"PreliminaryDate", "FinalDate", "ModifiedDate"};
    const char* captions[] = {"Voorlopig", "Definitief", "Wijziging"};
    for (size_t i = 0; i < 3; ++i)
    {
        const ToptOptionDescription& o = pages[0].Options[i];
        EXPECT_EQ(o.Editor, ToptEditorKind::DateTime);
        EXPECT_EQ(o.Entry, entries[i]);
        EXPECT_EQ(o.Caption, captions[i]);
        EXPECT_EQ(o.Group, "Status");
        EXPECT_EQ(o.Sheet, "Velto Zeichenmappe");
        auto* entry = dynamic_cast<ToptDateTimeEntry*>(options.FindEntry(entries[i]));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Value, 0);
    }
    {
        // The block limits the folder's life. While the folder exists the options count as in use;
        // when it is destroyed at the closing brace, the edit that was never saved is dropped.
        TprtContext context;
        TprtVeltoProjectTemplate folder(context);
        EXPECT_EQ(folder.GetConfig(), &options);
        EXPECT_TRUE(options.InUse());
        auto* entry = dynamic_cast<ToptDateTimeEntry*>(options.FindEntry("FinalDate"));
        ASSERT_NE(entry, nullptr);
        // Written straight into the entry without saving. The getter sees it at once, so both work
        // on the same value.
        entry->Value = 46000;
        EXPECT_EQ(options.GetFinalDate(), 46000);
    }
    // Back at 0, the value the entry had before the folder was made.
    EXPECT_EQ(options.GetFinalDate(), 0);
    EXPECT_FALSE(options.InUse());
}

// The context stays empty throughout, so listing and creating the folder must not depend on a
// model being there.
TEST(VeltoFolderRegistry, TheFolderIsRegisteredForEveryContext)
{
    TprtCompositeTemplates& registry = TprtCompositeTemplates::Instance();
    TprtContext empty;
    std::vector<std::string> names;
    registry.FillNames(empty, names);
    EXPECT_NE(std::find(names.begin(), names.end(), "Velto Zeichenmappe"), names.end());
    std::unique_ptr<TprtCompositeTemplate> folder = registry.CreateByName("Velto Zeichenmappe", empty);
    // The cast gives null both for a folder that was not created and for one of another class, so
    // this one check covers both.
    EXPECT_NE(dynamic_cast<TprtVeltoProjectTemplate*>(folder.get()), nullptr);
}

} // namespace
} // namespace sy
