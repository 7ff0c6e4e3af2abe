#include "Printing/prtMultiObjects.h"

#include "prtTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace sy
{
namespace
{

struct TThing : TObject
{
    explicit TThing(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

struct TMultiObjectsCheckList : IprtCheckList
{
    std::vector<std::pair<std::string, bool>> Entries;
    void Clear() override { Entries.clear(); }
    void Add(const std::string& text, bool checked) override { Entries.emplace_back(text, checked); }
    int Count() const override { return int(Entries.size()); }
    bool IsChecked(int index) const override { return Entries[size_t(index)].second; }
};

// Positions are cut to whole numbers before they are logged, so the expected texts need no
// decimals.
struct TProgressLog : IprtProgress
{
    std::vector<std::string> Log;
    void Show(const std::string& caption) override { Log.push_back("show " + caption); }
    void SetText(const std::string& text) override { Log.push_back(text); }
    void SetPosition(double percent) override { Log.push_back(std::to_string(int(percent))); }
    void Close() override { Log.push_back("close"); }
};

// Records, per run, the print items it was given ("WallView=W1 Report=W1")
// and adds one page per run, or as many as Pages says.
struct TRunLayouter : TprtLayouter
{
    TRunLayouter() : TprtLayouter("Standard Layout") {}
    std::vector<std::string> Runs;
    int Pages = 1;
    bool Fail = false;
    void Layout(TprtDocument& document) override
    {
        std::string run;
        TprtItemList& items = document.GetItems();
        for (int i = 0; i < items.Count(); ++i)
        {
            const TprtItem& item = *items.GetItem(i);
            if (!run.empty())
                run += ' ';
            // The cast relies on the items of these tests holding TThing objects; an item without
            // an object is written as "-".
            run += item.Name + "=" + (item.Object ? static_cast<TThing*>(item.Object)->Name : "-");
        }
        Runs.push_back(run);
        // The run is logged before the exception, and no page has been added by then.
        if (Fail)
            throw EprtAbort("kaputt");
        for (int p = 0; p < Pages; ++p)
            document.AddPage();
    }
};

struct TSheets : IprtPageControl
{
    std::vector<std::string> Sheets;
    TprtLayouter* Bound = nullptr;
    void AddConfigPages(ToptCluster&) override { Sheets.push_back("config"); }
    void AddFramePage(const std::string& kind, TprtLayouter& layouter, const std::string& caption) override
    {
        Sheets.push_back(kind + ":" + caption);
        Bound = &layouter;
    }
};

// Walls W1, W2, W3 in the lists "WallView", "PlanInfo", "Report"; W2 is
// marked (selected in the view).
struct TWallsTemplate : TprtMultiObjectTemplate
{
    using TprtMultiObjectTemplate::TprtMultiObjectTemplate;
    // Owns the walls, because the lists refer to them by plain pointers. A second Prepare adds
    // three more and leaves the earlier ones alive.
    std::vector<std::unique_ptr<TThing>> Walls;
    void Prepare(TObject*) override
    {
        ClearItems();
        TprtObjectItemSet set;
        for (const char* name : {"W1", "W2", "W3"})
        {
            Walls.push_back(std::make_unique<TThing>(name));
            // FindOrAdd creates a list for the first wall and returns the same one for the next
            // two, which gives three lists of three entries.
            for (auto [list, caption] : {std::pair{"WallView", "Wandansicht"}, std::pair{"PlanInfo", "Spiegel"},
                                         std::pair{"Report", "Materialtabelle"}})
                set.FindOrAdd(list, caption)
                    ->Add(std::string("Wand ") + name, Walls.back().get(), std::string(name) == "W2");
        }
        // The set is local to this method, so its lists have to pass to the template before it
        // goes.
        AdoptLists(set);
    }
};

struct prtMultiObjects : ::testing::Test
{
    prtTest::TPageCanvas Canvas;
    TWallsTemplate Template{"Verlegepläne"};
    TprtMultiObjectLayouter Layouter{"Standard Layout", "Wandauswahl"};
    TRunLayouter* Run = nullptr;
    TProgressLog Progress;
    void SetUp() override
    {
        auto run = std::make_unique<TRunLayouter>();
        Run = run.get();
        Layouter.SetLayouter(std::move(run));
        prtSetProgress(&Progress);
        Template.Prepare(nullptr);
    }
    // The progress pointer is global and Progress dies with the fixture, so the pointer must be
    // cleared after each test.
    void TearDown() override { prtSetProgress(nullptr); }
    // Dereferences the lookup without a check: the name must exist, and the call must come before
    // CreateDocument, which empties the template's items.
    TprtObjectItemList& List(const std::string& name)
    {
        return *dynamic_cast<TprtObjectItemList*>(Template.GetItems().GetObject(name));
    }
    std::vector<std::string> Captions(TprtDocument& document)
    {
        std::vector<std::string> out;
        for (int i = 0; i < document.GetPages().Count(); ++i)
        {
            TprtPage* page = document.GetPages().GetPage(i);
            out.push_back(page->GetCaptionPattern() + "#" + std::to_string(page->GetPageNumber()));
        }
        return out;
    }
};

TEST_F(prtMultiObjects, ListsAreUniqueByCaptionAndIgnoreIndexesOutOfRange)
{
    TprtObjectItemList list("WallView", "Wandansicht");
    TThing a("a"), b("b");
    TprtObjectItem* first = list.Add("Wand 1", &a, false);
    // The caption is the key. A second Add under it returns the first entry with its object, mark
    // and selection unchanged; the new object is ignored.
    EXPECT_EQ(list.Add("Wand 1", &b, true), first);
    EXPECT_EQ(first->GetObject(), &a);
    EXPECT_FALSE(first->IsMarked());
    EXPECT_TRUE(first->Selected);
    EXPECT_EQ(&first->GetList(), &list);
    list.Deselect(5);
    list.Select(-1);
    list.Deselect(0);
    EXPECT_FALSE(first->Selected);
    EXPECT_EQ(list.GetItem(1), nullptr);
    // SelectMarked copies the mark into the selection, so an unmarked entry ends up deselected.
    first->SelectMarked();
    EXPECT_FALSE(first->Selected);
}

TEST_F(prtMultiObjects, TheSetActsOnOneObjectAcrossAllElements)
{
    TprtObjectItemSet set;
    set.Collect(Template.GetItems());
    ASSERT_EQ(set.Count(), 3);
    // print items come in name order
    EXPECT_EQ(set.GetList(0)->GetName(), "PlanInfo");
    EXPECT_EQ(set.GetList(1)->GetName(), "Report");
    EXPECT_EQ(set.GetList(2)->GetName(), "WallView");

    struct TCase
    {
        const char* what;
        std::function<void(TprtObjectItemSet&)> act;
        std::vector<bool> selected;
    };
    // The steps run one after another on the same set, and each expectation builds on the last:
    // after "marked" only W2 is on, "select 2" adds W3, and index 7 changes nothing.
    const TCase cases[] = {
        {"deselect 0", [](TprtObjectItemSet& s) { s.Deselect(0); }, {false, true, true}},
        {"deselect all", [](TprtObjectItemSet& s) { s.DeselectAll(); }, {false, false, false}},
        {"marked", [](TprtObjectItemSet& s) { s.SelectMarked(); }, {false, true, false}},
        {"select 2", [](TprtObjectItemSet& s) { s.Select(2); }, {false, true, true}},
        {"out of range", [](TprtObjectItemSet& s) { s.Deselect(7); }, {false, true, true}},
        {"all", [](TprtObjectItemSet& s) { s.SelectAll(); }, {true, true, true}},
    };
    for (const TCase& c : cases)
    {
        c.act(set);
        for (int l = 0; l < set.Count(); ++l)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(set.GetList(l)->GetItem(i)->Selected, c.selected[size_t(i)]) << c.what << " list " << l;
    }

    TMultiObjectsCheckList box;
    set.Deselect(1);
    set.FillCheckList(box);
    EXPECT_EQ(box.Entries, (std::vector<std::pair<std::string, bool>>{
                               {"Wand W1", true}, {"Wand W2", false}, {"Wand W3", true}}));

    // W1 is the first object still selected, and its list has one ticked item per element. An
    // empty set gives an empty list, not null.
    std::unique_ptr<TprtItemList> first = set.CreateItemList();
    ASSERT_EQ(first->Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(first->GetItem(i)->Ticked);
        EXPECT_EQ(static_cast<TThing*>(first->GetItem(i)->Object)->Name, "W1");
    }
    EXPECT_TRUE(TprtObjectItemSet().CreateItemList()->Count() == 0);
}

TEST_F(prtMultiObjects, EachSelectedObjectIsOneRunWithItsCaption)
{
    // Each list keeps a selection of its own, so W2, at index 1, is switched off in all three.
    List("WallView").Deselect(1);
    List("PlanInfo").Deselect(1);
    List("Report").Deselect(1);
    Run->Pages = 2;
    std::unique_ptr<TprtDocument> document = Template.CreateDocument(Canvas.Device, "");
    // the document keeps the lists alive: the template no longer holds them
    EXPECT_EQ(Template.GetItems().Count(), 0);
    EXPECT_EQ(document->OwnedObjectCount(), 3);
    Layouter.Layout(*document);
    EXPECT_EQ(Run->Runs, (std::vector<std::string>{"PlanInfo=W1 Report=W1 WallView=W1",
                                                   "PlanInfo=W3 Report=W3 WallView=W3"}));
    // Two runs of two pages make four. The caption comes from the wall of the run, while the page
    // numbers go on through the document.
    EXPECT_EQ(Captions(*document), (std::vector<std::string>{"Wand W1#1", "Wand W1#2", "Wand W3#3", "Wand W3#4"}));
    EXPECT_EQ(document->GetItems().Count(), 0);
    // The position is the share done before the run starts: 0 of 2 gives 0, 1 of 2 gives 50. No
    // 100 is logged before the close.
    EXPECT_EQ(Progress.Log, (std::vector<std::string>{"show Seiten werden erzeugt", "Objekt 1 von 2 wird erzeugt", "0",
                                                      "Objekt 2 von 2 wird erzeugt", "50", "close"}));
}

TEST_F(prtMultiObjects, AnUntickedElementIsLeftOutOfEveryRun)
{
    // Setting the item again under its name replaces the tick. The walls stay selected, so there
    // are still three runs, just without the Report entry.
    Template.SetItem("Report", &List("Report"), false, "Materialtabelle");
    std::unique_ptr<TprtDocument> document = Template.CreateDocument(Canvas.Device, "");
    Layouter.Layout(*document);
    ASSERT_EQ(Run->Runs.size(), 3u);
    EXPECT_EQ(Run->Runs[1], "PlanInfo=W2 WallView=W2");
}

TEST_F(prtMultiObjects, NoObjectSelectedGivesNoPagesButOpensAndClosesTheProgress)
{
    // The set works on the template's own lists, so deselecting here reaches the document created
    // from them afterwards.
    TprtObjectItemSet set;
    set.Collect(Template.GetItems());
    set.DeselectAll();
    std::unique_ptr<TprtDocument> document = Template.CreateDocument(Canvas.Device, "");
    Layouter.Layout(*document);
    EXPECT_TRUE(Run->Runs.empty());
    EXPECT_TRUE(document->GetPages().IsEmpty());
    EXPECT_EQ(Progress.Log, (std::vector<std::string>{"show Seiten werden erzeugt", "close"}));
}

TEST_F(prtMultiObjects, TwoObjectsOfOneCaptionMakeOneRunWithTheLaterObject)
{
    TprtItemList items;
    TprtObjectItemList view("WallView", "Wandansicht");
    TThing first("first"), second("second");
    view.Add("Wand 1", &first, false);
    // another list of the same element name offers a second object of that caption
    TprtObjectItemList view2("WallView", "Wandansicht");
    // Objects are merged by caption, and within one object the list's name is the key, not the
    // item names A and B. Both lists are called WallView, so the second object replaces the first.
    view2.Add("Wand 1", &second, false);
    items.SetItem("A", &view, true);
    items.SetItem("B", &view2, true);
    TprtPrintableObjectList objects;
    objects.Collect(items);
    ASSERT_EQ(objects.Count(), 1);
    EXPECT_EQ(objects.GetObject(0)->GetItems().GetObject("WallView"), &second);
}

// The exception must reach the caller, and the progress window must not stay open behind it.
TEST_F(prtMultiObjects, AFailingRunStillClosesTheProgress)
{
    Run->Fail = true;
    std::unique_ptr<TprtDocument> document = Template.CreateDocument(Canvas.Device, "");
    EXPECT_THROW(Layouter.Layout(*document), EprtAbort);
    EXPECT_EQ(Progress.Log.back(), "close");
}

TEST_F(prtMultiObjects, TheSelectionSheetDrivesTheSet)
{
    TSheets sheets;
    TprtItemList& items = Template.GetItems();
    Layouter.CreateOptionPages(sheets, items);
    EXPECT_EQ(sheets.Sheets, (std::vector<std::string>{"prtObjectSelection:Wandauswahl"}));
    EXPECT_EQ(sheets.Bound, &Layouter);

    TMultiObjectsCheckList box;
    TprtObjectSelection frame(box);
    frame.SetLayouter(&Layouter);
    EXPECT_EQ(frame.GetLayouter(), &Layouter);
    frame.Refresh();
    ASSERT_EQ(box.Count(), 3);
    // Stands for the user's click: the box changes first, then CheckListClicked carries its state
    // into the lists. The buttons below work the other way and refresh the box from the lists.
    box.Entries[0].second = false;
    frame.CheckListClicked();
    EXPECT_FALSE(List("Report").GetItem(0)->Selected);
    EXPECT_FALSE(List("WallView").GetItem(0)->Selected);
    frame.SelectMarked();
    EXPECT_EQ(box.Entries, (std::vector<std::pair<std::string, bool>>{
                               {"Wand W1", false}, {"Wand W2", true}, {"Wand W3", false}}));
    frame.SelectAll();
    EXPECT_TRUE(box.IsChecked(0) && box.IsChecked(2));
    frame.DeselectAll();
    EXPECT_FALSE(box.IsChecked(1));

    // a single-object layouter leaves the sheet empty
    TRunLayouter other;
    // Refresh has to clear the three old entries, since this layouter has no objects to offer.
    frame.SetLayouter(&other);
    frame.Refresh();
    EXPECT_EQ(box.Count(), 0);
}

TEST_F(prtMultiObjects, ClearingTheTemplateFreesItsListsOnce)
{
    // Prepared twice: the first lists are freed with the second Prepare
    // (the sanitizer build sees a leak or a double free otherwise).
    Template.Prepare(nullptr);
    // Three lists and not six: the second Prepare replaces the first.
    EXPECT_EQ(Template.GetItems().Count(), 3);
    Template.ClearItems();
    EXPECT_EQ(Template.GetItems().Count(), 0);
}

} // namespace
} // namespace sy
