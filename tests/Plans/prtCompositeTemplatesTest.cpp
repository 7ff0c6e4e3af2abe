// Drawing folders: elements applied to the ticked items, the part
// documents merged into one and numbered per copy, the per-copy switches,
// the item tree's selection rules on the sample house's blocks.

#include "prtPlansTestSupport.h"

#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkPolygons.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Printing/Composite/prtCompositePrintDialog.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Reports/rptModelQueries.h"
#include "v2d/v2dLines.h"

#include <algorithm>
#include <functional>
#include <map>

namespace sy
{
namespace
{

using plnTest::Find;
using plnTest::TPlansEnvironment;

// A view that remembers the page numbers it was told and draws a line.
class TNumberedView : public TprtCustomView
{
public:
    // The name "Body" is what Pages() later passes to FindView. Change one without the other and
    // the view's numbers turn into "-" in the expected strings.
    explicit TNumberedView(Tv2dCanvas& canvas) : TprtCustomView(canvas, "Body") {}
    // Only stores what the numbering hands over, so a test can compare it with the page's own
    // index item. A view that was never told keeps 0/0.
    void SetPageNumber(int page, int count) override
    {
        Page = page;
        Count = count;
    }
    void DrawContent(Tv2dViewManager& vm) override
    {
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 1, 1, false), nullptr, "", 3, -1);
    }
    int Page = 0, Count = 0;
};

// "Pages" pages per object, captioned with the element's name and the
// object's identifier; nothing for objects it refuses.
class TTestElement : public TprtElement
{
public:
    TTestElement(std::string name, int pages) : fName(std::move(name)), fPages(pages) {}
    std::string GetName() const override { return fName; }
    // Returns one part document for one item. A null result means that this element has no part
    // for that object, and the folder's page count then has to come out without it.
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, TObject* object,
                                                 TprtDocument* parent, TprtCompositeTemplate&) override
    {
        ++Calls;
        // With NothingFor left null this refuses a null object and nothing else. Pointing it at W1
        // makes the element skip that wall.
        if (NothingFor == object)
            return nullptr;
        auto document = std::make_unique<TprtDocument>(canvas, parent, nullptr, fName, fName);
        std::string ident;
        // An object that is no TwElement leaves the identifier empty. The caption then ends in a
        // blank, which is why the expected strings for the project read "Grundriss  1/1/14" with
        // two blanks.
        if (auto* e = dynamic_cast<TwElement*>(object))
            ident = e->Ident();
        for (int i = 0; i < fPages; ++i)
        {
            TprtPage* page = document->AddPage();
            page->SetCaptionPattern(fName + " " + ident);
            // The view is built on the part document's own canvas, not on the one passed in. After
            // merging, the pages still refer to that canvas, so the merged document has to keep it
            // alive; the AdoptedCanvasCount check rests on this.
            page->AddView(std::make_unique<TNumberedView>(document->GetCanvas()));
        }
        return document;
    }
    TObject* NothingFor = nullptr;
    int Calls = 0;

private:
    std::string fName;
    int fPages;
};

// The floors of the viewer house's site with their walls.
class TTestFolder : public TprtCompositeTemplate
{
public:
    // Filling the folder in the constructor gives a complete template at once. A virtual call from
    // a constructor runs this class's Initialize, so an override in a class derived from this one
    // would not be reached here.
    explicit TTestFolder(TprtContext& context) : TprtCompositeTemplate(context) { Initialize(); }
    void Initialize() override
    {
        // The order is fixed: tests address "Grundriss" as element 0 with one page and
        // "Verlegeplan" as element 1 with two pages per item. One ticked item therefore yields
        // three pages.
        GetElements().Add(std::make_unique<TTestElement>("Grundriss", 1));
        GetElements().Add(std::make_unique<TTestElement>("Verlegeplan", 2));
        // A context without a model ends Initialize early: the two elements exist, but the item
        // tree stays empty. With several models the first one is taken.
        auto list = GetContext().GetItemsOfClass(TModel::StaticClass());
        if (list->Count() == 0)
            return;
        auto* model = static_cast<TModel*>(list->GetItem(0)->GetObject());
        TprtItemNode* project = GetItemTree().AddRoot(std::make_unique<TprtProjectItem>(model));
        // The item nodes mirror the model's own nesting, and children of other classes are passed
        // over. Selection and page order both follow from this nesting.
        for (TwObject* site : model->GetChildren().Items())
            if (dynamic_cast<TSite*>(site))
            {
                TprtItemNode* s = project->AddChild(std::make_unique<TprtSiteItem>(site));
                for (TwObject* floor : site->GetChildren().Items())
                    if (dynamic_cast<TFloor*>(floor))
                    {
                        TprtItemNode* f = s->AddChild(std::make_unique<TprtFloorItem>(floor));
                        // A single wall is enough to test the level below a floor. Find has to
                        // return the child itself, so a wall that is not named W1 gets no node.
                        // The tree then holds project, site, EG, W1 and OG, five items in that
                        // order.
                        for (TwObject* child : floor->GetChildren().Items())
                            if (dynamic_cast<TWall*>(child) && Find(*child, "W1") == child)
                                f->AddChild(std::make_unique<TprtWallItem>(child));
                    }
            }
    }
    // The downcast holds because Initialize adds nothing but TTestElement objects. It gives tests
    // access to NothingFor, which the base class does not have.
    TTestElement& Element(int i) { return static_cast<TTestElement&>(*GetElements().GetElement(i)); }
};

class CompositeTemplates : public plnTest::PlanTest
{
protected:
    void SetUp() override
    {
        plnTest::PlanTest::SetUp();
        // The base SetUp runs first, then the viewer house's model goes into the context. Without
        // this item the folder finds no model and would build no tree.
        fContext.GetItems().Add(std::make_unique<TprtContextItem>(TPlansEnvironment::Viewer.Model, false));
    }
    // Every page's caption and number.
    static std::vector<std::string> Pages(TprtDocument& document)
    {
        std::vector<std::string> out;
        for (int i = 0; i < document.GetPages().Count(); ++i)
        {
            TprtPage& page = *document.GetPages().GetPage(i);
            auto* view = dynamic_cast<TNumberedView*>(page.FindView("Body"));
            // The three numbers are the page number in the index item, the page number told to the
            // view, and the count told to the view. "Verlegeplan W1 10/10/14" thus says that index
            // and view agree on page 10 of 14.
            out.push_back(page.GetCaption() + " " + std::to_string(page.GetIndexItem().PageNumber) + "/" +
                          (view ? std::to_string(view->Page) + "/" + std::to_string(view->Count) : "-"));
        }
        return out;
    }
    TprtContext fContext;
};

TEST_F(CompositeTemplates, EveryCopyIsNumberedOneToPAndSwitchesAboveEightReadFalse)
{
    TTestFolder folder(fContext);
    // the tree: project, site, floors EG and OG, wall W1 below EG
    ASSERT_EQ(folder.GetItemTree().Count(), 1);
    TprtElement& plan = *folder.GetElements().GetElement(1);
    // Switch indexes run from 0 to 7, one for each of eight copies. Reading outside that range
    // answers false instead of failing, and the write to 8 below must leave no trace.
    for (int i : {8, 9, -1})
        EXPECT_FALSE(plan.GetCopySwitch(i)) << i;
    plan.SetCopySwitch(8, true);
    EXPECT_FALSE(plan.GetCopySwitch(8));
    // the wall plan only for walls
    folder.Element(0).NothingFor = Find(*TPlansEnvironment::Viewer.Model, "W1");
    // The index counts from zero, so 1 is the second copy. The first and third copies keep the
    // wall plans.
    plan.SetCopySwitch(1, false);

    // Three copies are asked for, but the last argument false asks for a single one, so the page
    // count must be that of the first copy alone.
    std::unique_ptr<TprtDocument> one = folder.CreateDocument(fDevice, "Mappe", 3, false);
    // five items, two elements: 10 parts, one without document; P = 5 x 1 + 4 x 2 - 0
    const std::vector<std::string> first = Pages(*one);
    // "Grundriss" gives one page for the four items other than W1, and "Verlegeplan" gives two
    // pages for all five: 4 + 10 = 14.
    ASSERT_EQ(first.size(), 4u * 1 + 5u * 2);
    EXPECT_EQ(first.front(), "Grundriss  1/1/14");
    // This pins the order: items outside, elements inside. Project, site and EG take three pages
    // each, indexes 0 to 8. W1 has no "Grundriss" page, so index 9 is its first "Verlegeplan"
    // page, number 10.
    EXPECT_EQ(first[9], "Verlegeplan W1 10/10/14");
    EXPECT_EQ(first.back(), "Verlegeplan OG 14/14/14");

    std::unique_ptr<TprtDocument> all = folder.CreateDocument(fDevice, "Mappe", 3, true);
    const std::vector<std::string> pages = Pages(*all);
    // the second copy leaves the wall plans out: 14 + 4 + 14, each copy
    // numbered through its own pages
    ASSERT_EQ(pages.size(), 32u);
    // Indexes 0 to 13 are the first copy, 14 to 17 the second and 18 to 31 the third. Both the
    // number and the count start afresh at 14 and 18, so the short second copy counts to 4 and not
    // to 14.
    EXPECT_EQ(pages[13], "Verlegeplan OG 14/14/14");
    EXPECT_EQ(pages[14], "Grundriss  1/1/4");
    EXPECT_EQ(pages[17], "Grundriss OG 4/4/4");
    EXPECT_EQ(pages[18], "Grundriss  1/1/14");
    EXPECT_EQ(pages[31], "Verlegeplan OG 14/14/14");
    // every merged page still draws: the part documents' canvases live on
    EXPECT_EQ(all->AdoptedCanvasCount(), 9 + 4 + 9);
    // The pages are laid out before they go to the printer, the same order a real print run takes.
    all->GetPages().LayoutPages();
    auto* printer = dynamic_cast<TprtRecordingPrinter*>(prtGetPrinter());
    ASSERT_NE(printer, nullptr);
    // The recording printer is shared and may already hold sheets from elsewhere, so the test
    // compares the growth and not the total.
    const size_t before = printer->Sheets().size();
    all->GetPages().Print(printer, "Mappe");
    EXPECT_EQ(printer->Sheets().size() - before, 32u);

    // copies beyond the eighth contain nothing
    folder.SelectAllElements();
    // SelectAllElements has just switched the second copy's wall plans on again, so each of the
    // first eight copies has 14 pages. Copies nine and ten read switches 8 and 9, which are false:
    // 8 x 14 = 112.
    std::unique_ptr<TprtDocument> ten = folder.CreateDocument(fDevice, "Mappe", 10, true);
    EXPECT_EQ(ten->GetPages().Count(), 8 * 14);
    folder.DeselectAllElements();
    // With every switch off the result is still a document, just one without pages, so callers can
    // read its page list.
    EXPECT_EQ(folder.CreateDocument(fDevice, "Mappe", 1, true)->GetPages().Count(), 0);
}

TEST_F(CompositeTemplates, UntickingAFloorSkipsItsPartsAndTheCaptionsNameTheObjects)
{
    TTestFolder folder(fContext);
    TprtItemNode& project = *folder.GetItemTree().GetNode(0);
    EXPECT_EQ(project.GetItem().GetCaption(), "Projekt Einfamilienhaus");
    TprtItemNode& site = *project.GetChildren().GetNode(0);
    EXPECT_EQ(site.GetItem().GetCaption().rfind("Bauabschnitt ", 0), 0u);
    TprtItemNode& eg = *site.GetChildren().GetNode(0);
    EXPECT_EQ(eg.GetItem().GetCaption(), "Geschoss EG");
    EXPECT_EQ(eg.GetChildren().GetNode(0)->GetItem().GetCaption(), "Wand W1");
    // Toggling goes through the item, and the change must travel down the tree: W1 is never
    // touched directly, yet the next line expects it to be unticked.
    eg.GetItem().ToggleSelected();
    EXPECT_FALSE(eg.GetChildren().GetNode(0)->GetItem().IsSelected());
    std::unique_ptr<TprtDocument> document = folder.CreateDocument(fDevice, "", 1, true);
    // project, site and OG remain: 3 x (1 + 2)
    EXPECT_EQ(document->GetPages().Count(), 9);
    // The count alone would not show which parts were dropped, so the captions are searched as
    // well. "Grundriss W1" or "Verlegeplan W1" would both be caught.
    for (const std::string& page : Pages(*document))
        EXPECT_EQ(page.find("W1"), std::string::npos) << page;
    // a model without project information gives the bare caption
    TprtProjectItem none(nullptr);
    // The item must cope with a null model: the prefix stays, with its trailing blank, and nothing
    // follows it.
    EXPECT_EQ(none.GetCaption(), "Projekt ");
}

TEST_F(CompositeTemplates, UntickingABlockReDerivesTheSiblingWalls)
{
    auto* floor = dynamic_cast<TFloor*>(Find(*TPlansEnvironment::Viewer.Model, "EG"));
    ASSERT_NE(floor, nullptr);
    TprtItemTree tree;
    TprtItemNode* f = tree.AddRoot(std::make_unique<TprtFloorItem>(floor));
    // Holds pointers to items that the tree's nodes own, so they are valid only while the local
    // tree lives. The downcast further down is sound because the item was created as a
    // TprtBlockItem in the same expression.
    std::vector<TprtBlockItem*> blocks;
    TblockFloorPlan* plan = nullptr;
    for (TwObject* child : floor->GetChildren().Items())
        if (auto* block = dynamic_cast<TblockPolygon*>(child))
            blocks.push_back(
                static_cast<TprtBlockItem*>(&f->AddChild(std::make_unique<TprtBlockItem>(block))->GetItem()));
        else if (auto* p = dynamic_cast<TblockFloorPlan*>(child))
            plan = p;
    ASSERT_EQ(blocks.size(), 4u);
    ASSERT_NE(plan, nullptr);
    // Maps each wall of the floor to its item in the tree. Blocks and walls are siblings below the
    // floor node, so unticking a block has to reach across to its neighbours and not down to
    // children.
    std::map<TWall*, TprtCompositeItem*> walls;
    for (TwObject* child : floor->GetChildren().Items())
        if (auto* wall = dynamic_cast<TWall*>(child))
            walls[wall] = &f->AddChild(std::make_unique<TprtWallItem>(wall))->GetItem();
    // Makes sure the rule below is tested on real data: blocks without walls would let the later
    // loops pass without showing anything.
    for (TprtBlockItem* b : blocks)
        EXPECT_FALSE(b->GetWalls().empty()) << b->GetCaption();

    // This item stands outside the tree and serves the caption alone: it must start with "Blöcke "
    // and contain a comma-separated list.
    TprtBlockItem planItem(plan);
    EXPECT_EQ(planItem.GetCaption().rfind("Blöcke ", 0), 0u);
    EXPECT_NE(planItem.GetCaption().find(", "), std::string::npos) << planItem.GetCaption();

    // unticking one block: its walls go unless another ticked block lists them
    TprtBlockItem& first = *blocks[0];
    first.ToggleSelected();
    for (auto& [wall, item] : walls)
    {
        // Works out the expected state from the block lists. A wall listed by blocks[0] and by a
        // ticked blocks[1] stays ticked, one listed by blocks[0] alone goes, and one listed by no
        // block stays, since blocks have no say over it.
        bool listedByTicked = false, listed = false;
        for (TprtBlockItem* b : blocks)
            if (b->ListsWall(wall))
            {
                listed = true;
                listedByTicked = listedByTicked || b->IsSelected();
            }
        EXPECT_EQ(item->IsSelected(), listedByTicked || !listed) << wall->Ident();
    }
    // all blocks unticked: only walls no block lists stay
    for (TprtBlockItem* b : blocks)
        b->SetSelected(false);
    // Counts the walls still ticked, a true adding 1. The comparison after the loop demands that
    // at least one wall was unticked, so the test cannot pass on a floor whose walls belong to no
    // block.
    int kept = 0;
    for (auto& [wall, item] : walls)
    {
        bool listed = false;
        for (TprtBlockItem* b : blocks)
            listed = listed || b->ListsWall(wall);
        EXPECT_EQ(item->IsSelected(), !listed) << wall->Ident();
        kept += item->IsSelected();
    }
    EXPECT_LT(kept, int(walls.size()));
    // the children enumerators walk the tree as report scripts do
    TChildrenEnumerator* nodes =
        TChildrenEnumeratorProvider::Instance().FindEnumerator(TprtItemNode::StaticClass());
    ASSERT_NE(nodes, nullptr);
    // The floor node must give its blocks and walls together, as both were added as direct
    // children.
    EXPECT_EQ(nodes->GetChildren(f).size(), blocks.size() + walls.size());
    TChildrenEnumerator* roots =
        TChildrenEnumeratorProvider::Instance().FindEnumerator(TprtItemNodeList::StaticClass());
    ASSERT_NE(roots, nullptr);
    EXPECT_EQ(roots->GetChildren(&tree), TModelObjectList{f});
}

TEST_F(CompositeTemplates, TheRegistryNamesTheTemplatesThatAcceptTheContext)
{
    // A registry of its own, not the shared Instance(), so templates registered elsewhere cannot
    // add to the exact list of names expected here.
    TprtCompositeTemplates registry;
    registry.Register({"Mappe",
                       [](TprtContext& c) { return c.GetItemsOfClass(TModel::StaticClass())->Count() > 0; },
                       [](TprtContext& c) { return std::make_unique<TTestFolder>(c); }});
    // "Leer" has an empty factory, which must never be called. As its condition refuses every
    // context, the name is not listed either.
    registry.Register({"Leer", [](TprtContext&) { return false; }, {}});
    std::vector<std::string> names;
    registry.FillNames(fContext, names);
    EXPECT_EQ(names, std::vector<std::string>{"Mappe"});
    EXPECT_NE(registry.CreateByName("Mappe", fContext), nullptr);
    EXPECT_EQ(registry.CreateByName("Anders", fContext), nullptr);
    TprtContext empty;
    names.clear();
    // The same registry with an empty context: "Mappe" finds no model and drops out. The list was
    // cleared first, so a leftover name cannot blur the result.
    registry.FillNames(empty, names);
    EXPECT_TRUE(names.empty());
}

// The form of "Mappe drucken" as the dialog's logic drives it.
struct TFolderForm : IprtCompositeDialogForm, IprtPageControl
{
    // Stands in for the user: whatever this function does happens while the dialog is open, and
    // its return value is the button pressed. Unless a test replaces it, the dialog is cancelled.
    std::function<int()> Modal = [] { return TprtCompositePrintDialog::mrCancel; };
    int Shown = 0, Updates = 0, StateUpdates = 0, Removed = 0, Setups = 0;
    int ShowModal() override
    {
        ++Shown;
        return Modal();
    }
    void UpdateControls() override { ++Updates; }
    void UpdateItemStates() override { ++StateUpdates; }
    void RemoveOptionSheets() override { ++Removed; }
    // The form is its own page control, so option pages offered by the dialog end in the empty
    // functions below and need no second object.
    IprtPageControl& PageControl() override { return *this; }
    void RunPrinterSetup() override { ++Setups; }
    void AddConfigPages(ToptCluster&) override {}
    void AddFramePage(const std::string&, TprtLayouter&, const std::string&) override {}
};

class CompositePrintDialog : public CompositeTemplates
{
protected:
    static void SetUpTestSuite()
    {
        // Goes into the shared registry, where the dialog looks for its templates. GoogleTest runs
        // this once per suite, and therefore again for the suite derived from this fixture.
        TprtCompositeTemplates::Instance().Register(
            {"Testmappe",
             [](TprtContext& c) { return c.GetItemsOfClass(TModel::StaticClass())->Count() > 0; },
             [](TprtContext& c) { return std::make_unique<TTestFolder>(c); }});
    }
    void SetUp() override
    {
        CompositeTemplates::SetUp();
        fDialog.SetForm(&fForm);
    }
    void TearDown() override
    {
        // The template was built on fContext, so it is given up here while the context still
        // exists. After that the dialog is detached from fForm.
        fDialog.ReleaseTemplate();
        fDialog.SetForm(nullptr);
    }
    TprtCompositePrintDialog::TResult Run(int mode) { return fDialog.Execute(fContext, 5, mode); }
    // Shows the dialog, where the user chooses the test folder and asks for
    // the preview.
    void RunWithTestFolder()
    {
        // The choice has to be made from inside ShowModal, because the list of template names
        // belongs to the run in progress. The dialog then returns with the chosen template still
        // in place, ready for the test to use.
        fForm.Modal = [this]
        {
            ChooseTestFolder();
            return TprtCompositePrintDialog::mrPreview;
        };
        ASSERT_EQ(Run(TprtCompositePrintDialog::emShow), TprtCompositePrintDialog::prPreview);
        // Checked again although ChooseTestFolder did so: a failed ASSERT leaves only the helper
        // it stands in, and the run would go on.
        ASSERT_NE(fDialog.GetTemplate(), nullptr);
    }
    void ChooseTestFolder()
    {
        // The position is looked up by name, since other templates in the shared registry may come
        // before "Testmappe".
        auto it = std::find(fDialog.TemplateNames.begin(), fDialog.TemplateNames.end(), "Testmappe");
        ASSERT_NE(it, fDialog.TemplateNames.end());
        fDialog.TemplateChanged(int(it - fDialog.TemplateNames.begin()));
        ASSERT_NE(fDialog.GetTemplate(), nullptr);
    }
    TFolderForm fForm;
    TprtCompositePrintDialog fDialog;
};

TEST_F(CompositePrintDialog, TheModesAnswerWithoutShowingAndTheModalResultsMapToResults)
{
    struct TCase
    {
        int Mode;
        int Modal;
        TprtCompositePrintDialog::TResult Result;
        int Shown;
    };
    using D = TprtCompositePrintDialog;
    // Modes 0 to 2 answer at once and leave the form closed. Mode 3 shows it once and translates
    // the button, where an unknown result such as 0 counts as cancel. Mode 7 is no known mode: it
    // cancels without showing, although the form would have answered print.
    for (const TCase& c :
         {TCase{0, 0, D::prPrint, 0}, TCase{1, 0, D::prExport, 0}, TCase{2, 0, D::prPreview, 0},
          TCase{3, D::mrPrint, D::prPrint, 1}, TCase{3, D::mrPreview, D::prPreview, 1},
          TCase{3, D::mrExport, D::prExport, 1}, TCase{3, D::mrCancel, D::prCancel, 1},
          TCase{3, 0, D::prCancel, 1}, TCase{7, D::mrPrint, D::prCancel, 0}})
    {
        SCOPED_TRACE("mode " + std::to_string(c.Mode) + " modal " + std::to_string(c.Modal));
        fForm.Shown = 0;
        fForm.Modal = [&] { return c.Modal; };
        EXPECT_EQ(Run(c.Mode), c.Result);
        EXPECT_EQ(fForm.Shown, c.Shown);
        // the first accepting template is chosen and its elements are listed
        ASSERT_FALSE(fDialog.TemplateNames.empty());
        // Holds for each mode, even the ones that never show the form, so a direct print has a
        // template to work with.
        EXPECT_EQ(fDialog.TemplateIndex, 0);
        EXPECT_NE(fDialog.GetTemplate(), nullptr);
    }
    // the viewer passes flags 5: print and preview, no export button
    EXPECT_FALSE(fDialog.ExportEnabled);
    EXPECT_FALSE(fDialog.PrintButtonDefault);
}

// A dialog test that installs printers of its own: the page defaults and the
// printer are put back afterwards.
class CompositePrintDialogPrinters : public CompositePrintDialog
{
protected:
    void TearDown() override
    {
        CompositePrintDialog::TearDown();
        // The saved state was taken when the fixture was constructed, before a test could install
        // a printer. It is put back last, after the dialog has dropped its template.
        fSaved.reset();
    }
    std::unique_ptr<plnTest::TSavedPageDefaults> fSaved = std::make_unique<plnTest::TSavedPageDefaults>();
};

// With printers but none of them current the printer list of "Mappe drucken"
// showed no printer chosen; it shows the first one.
TEST_F(CompositePrintDialogPrinters, WithoutACurrentPrinterTheFirstIsShown)
{
    // The last argument is the index of the current printer, and -1 means none. The direct print
    // mode is enough here, since the printer list is filled without showing the form.
    prtSetPrinter(std::make_unique<TprtRecordingPrinter>(std::vector<std::string>{"Plotter", "Laser"}, -1));
    Run(TprtCompositePrintDialog::emPrint);
    EXPECT_EQ(fDialog.PrinterNames, (std::vector<std::string>{"Plotter", "Laser"}));
    EXPECT_EQ(fDialog.PrinterIndex, 0);
    // with a current printer that one is shown
    prtSetPrinter(std::make_unique<TprtRecordingPrinter>(std::vector<std::string>{"Plotter", "Laser"}, 1));
    Run(TprtCompositePrintDialog::emPrint);
    EXPECT_EQ(fDialog.PrinterIndex, 1);
}

TEST_F(CompositePrintDialog, TheElementTableSetsTheCopySwitchesAndPreviewBuildsOneCopy)
{
    RunWithTestFolder();
    ASSERT_EQ(fDialog.Elements.size(), 2u);
    EXPECT_EQ(fDialog.Elements[0].Element, "Grundriss");
    EXPECT_EQ(fDialog.Elements[1].Element, "Verlegeplan");
    for (const auto& row : fDialog.Elements)
        EXPECT_EQ(std::count(std::begin(row.Copies), std::end(row.Copies), true), 8);
    // "K2" of the wall plan unticked: the second copy leaves it out only
    fDialog.Elements[1].Copies[1] = false;
    fDialog.ElementPosted(1);
    EXPECT_FALSE(fDialog.GetTemplate()->GetElements().GetElement(1)->GetCopySwitch(1));
    EXPECT_TRUE(fDialog.GetTemplate()->GetElements().GetElement(1)->GetCopySwitch(2));
    // Row 9 does not exist in a table of two rows. The call must be ignored, and the page counts
    // below would show a stray change.
    fDialog.ElementPosted(9);
    fDialog.CopiesChanged(3);
    std::unique_ptr<TprtDocument> all = fDialog.BuildDocument(fDevice, "", true);
    ASSERT_NE(all, nullptr);
    // five items: 5 + 5 x 2 pages, the second copy without wall plans
    EXPECT_EQ(all->GetPages().Count(), 15 + 5 + 15);
    std::unique_ptr<TprtDocument> preview = fDialog.BuildDocument(fDevice, "", false);
    // One copy has 5 x 1 + 5 x 2 = 15 pages, as no element refuses W1 here. The copy count of 3
    // set above does not matter for the preview.
    EXPECT_EQ(preview->GetPages().Count(), 15);

    // The buttons have to keep both sides in step: the rows shown in the table and the switches in
    // the template. An empty choice still builds a document, with no pages.
    fDialog.DeselectAllElementsClicked();
    for (const auto& row : fDialog.Elements)
        EXPECT_EQ(std::count(std::begin(row.Copies), std::end(row.Copies), true), 0);
    EXPECT_EQ(fDialog.BuildDocument(fDevice, "", true)->GetPages().Count(), 0);
    fDialog.SelectAllElementsClicked();
    EXPECT_TRUE(fDialog.GetTemplate()->GetElements().GetElement(1)->GetCopySwitch(1));
    EXPECT_EQ(fDialog.Elements[1].Copies[1], true);
}

TEST_F(CompositePrintDialog, ClickingAFloorsStateImageUnticksItsWallsAndPrintingSkipsThem)
{
    RunWithTestFolder();
    TprtItemNode& project = *fDialog.GetTemplate()->GetItemTree().GetNode(0);
    TprtItemNode& eg = *project.GetChildren().GetNode(0)->GetChildren().GetNode(0);
    ASSERT_EQ(eg.GetItem().GetCaption(), "Geschoss EG");
    // The counter may already have moved while the dialog was running, so one further update is
    // expected and not a fixed total.
    const int before = fForm.StateUpdates;
    fDialog.ItemClicked(eg);
    EXPECT_EQ(fForm.StateUpdates, before + 1);
    EXPECT_FALSE(eg.GetItem().IsSelected());
    EXPECT_FALSE(eg.GetChildren().GetNode(0)->GetItem().IsSelected());
    std::unique_ptr<TprtDocument> document = fDialog.BuildDocument(fDevice, "", true);
    // Project, site and OG are left, each with 1 + 2 pages, so 3 x 3 = 9. The dialog builds from
    // the very tree that was clicked.
    EXPECT_EQ(document->GetPages().Count(), 9);
    fDialog.ItemClicked(eg);
    EXPECT_TRUE(eg.GetChildren().GetNode(0)->GetItem().IsSelected());
}

TEST_F(CompositePrintDialog, WithoutAnAcceptingTemplateNothingIsOfferedOrBuilt)
{
    TprtContext empty;
    // Preview mode answers prPreview even when no template accepts the context, so a caller has to
    // be ready for a null document.
    EXPECT_EQ(fDialog.Execute(empty, 5, TprtCompositePrintDialog::emPreview),
              TprtCompositePrintDialog::prPreview);
    EXPECT_EQ(std::find(fDialog.TemplateNames.begin(), fDialog.TemplateNames.end(), "Testmappe"),
              fDialog.TemplateNames.end());
    // The registry is shared, and another template might accept an empty context. These checks
    // therefore apply only when the list is really empty.
    if (fDialog.TemplateNames.empty())
    {
        EXPECT_EQ(fDialog.TemplateIndex, -1);
        EXPECT_EQ(fDialog.GetTemplate(), nullptr);
        EXPECT_TRUE(fDialog.Elements.empty());
        EXPECT_EQ(fDialog.BuildDocument(fDevice, "", true), nullptr);
    }
    // the next run frees the template of the last one
    RunWithTestFolder();
    fDialog.ReleaseTemplate();
    EXPECT_EQ(fDialog.GetTemplate(), nullptr);
    // Without a template the result is null, unlike the document without pages that comes back
    // when a template exists but nothing is ticked.
    EXPECT_EQ(fDialog.BuildDocument(fDevice, "", true), nullptr);
}

} // namespace
} // namespace sy
