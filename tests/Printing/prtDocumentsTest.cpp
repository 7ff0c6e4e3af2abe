/*
 * Tests the checkable item list of a document, how documents hold pages and owned objects, and the
 * page defaults that supply printer and pages. The list and document tests work on local objects;
 * the page default tests share a fixture that points the settings at a temporary directory and
 * installs a recording printer. There values run from the selected variant's entries through
 * TprtPageDefaults to the printer and, after RegisterPageDefaults, into the pages a document adds.
 * Printer, options and access controls are global, so teardown has to undo them before the next
 * test.
 */
#include "Printing/prtDocuments.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtPrinters.h"

#include "prtTestSupport.h"

#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Options/optPages.h"
#include "Options/optHive.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Users/usrRights.h"
#include "Utils/utlServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace sy
{
namespace
{

// A plain object to tell pointers apart. It does not implement IprtDocumentOwned, which the test
// of moved objects relies on.
struct TNamed : TObject
{
    explicit TNamed(int id) : Id(id) {}
    int Id;
};

// Keeps the rows in memory so that a test can prepare and edit them directly. IsChecked expects an
// index from 0 to Count() - 1.
struct TDocumentsCheckList : IprtCheckList
{
    std::vector<std::pair<std::string, bool>> Rows;
    void Clear() override { Rows.clear(); }
    void Add(const std::string& text, bool checked) override { Rows.emplace_back(text, checked); }
    int Count() const override { return int(Rows.size()); }
    bool IsChecked(int index) const override { return Rows[size_t(index)].second; }
};

// The list refers to its objects by pointer and hands back the same pointer, so they are declared
// before it and outlive it.
TEST(prtItemList, OrderedByNameWithUniqueNames)
{
    TNamed a(1), b(2), c(3);
    TprtItemList items;
    items.SetItem("PlanInfo", &a, true);
    items.SetItem("Floor", &b, false, "Grundriss");
    items.SetItem("PlanTitle", &c, true);
    // The name is the key: setting PlanInfo again replaces its object and check mark, and the
    // count stays at 3.
    items.SetItem("PlanInfo", &c, false, "Planinfo");
    ASSERT_EQ(items.Count(), 3);
    std::vector<std::string> names;
    for (items.First(); !items.Eof(); items.Next())
        names.push_back(items.CurrentName());
    EXPECT_EQ(names, (std::vector<std::string>{"Floor", "PlanInfo", "PlanTitle"}));
    // HasItem tells whether an item is checked, not whether it exists: Floor is in the list and
    // GetObject finds it, yet HasItem is false. Names are compared by case.
    EXPECT_FALSE(items.HasItem("Floor"));
    EXPECT_EQ(items.GetObject("Floor"), &b);
    EXPECT_FALSE(items.HasItem("PlanInfo"));
    EXPECT_EQ(items.GetObject("PlanInfo"), &c);
    EXPECT_TRUE(items.HasItem("PlanTitle"));
    EXPECT_FALSE(items.HasItem("planTitle"));
    EXPECT_EQ(items.GetObject("Missing"), nullptr);

    TDocumentsCheckList box;
    // A row left over from earlier use must be gone after FillCheckList, which shows an item's
    // caption where it has one and its name otherwise.
    box.Rows.emplace_back("stale", true);
    items.FillCheckList(box);
    ASSERT_EQ(box.Count(), 3);
    EXPECT_EQ(box.Rows[0], (std::pair<std::string, bool>{"Grundriss", false}));
    EXPECT_EQ(box.Rows[2], (std::pair<std::string, bool>{"PlanTitle", true}));
    box.Rows[0].second = true;
    box.Rows.pop_back(); // the shorter of the two decides
    box.Rows[1].second = true;
    // Two rows meet three items: Floor and PlanInfo become checked, and PlanTitle, whose row was
    // removed, keeps its mark instead of losing it.
    items.ReadCheckList(box);
    EXPECT_TRUE(items.HasItem("Floor"));
    EXPECT_TRUE(items.HasItem("PlanInfo"));
    EXPECT_TRUE(items.HasItem("PlanTitle"));
}

// A nested document shares the attribute scope of its parent, and its page count is that of the
// topmost document.
TEST(prtDocument, KeepsACopyOfTheItemsAndCountsTheTopDocumentsPages)
{
    prtTest::TPageCanvas canvas;
    TprtItemList offered;
    TNamed wall(7);
    offered.SetItem("Wall", &wall, true);
    TprtDocument top(canvas.Device, nullptr, &offered, "Verlegeplan", "");
    offered.Clear();
    EXPECT_TRUE(top.GetItems().HasItem("Wall"));
    EXPECT_EQ(top.GetTemplateName(), "Verlegeplan");

    TprtDocument inner(canvas.Device, &top, nullptr, "Inner", "");
    EXPECT_EQ(&inner.GetAttribScope(), &top.GetAttribScope());
    top.AddPage();
    top.AddPage();
    inner.AddPage();
    // True counts afresh. The two pages of top are counted, the one added to inner is not.
    EXPECT_EQ(inner.PageCount(true), 2);
    EXPECT_EQ(top.PageCount(false), 2);
    top.AddPage();
    EXPECT_EQ(inner.PageCount(false), 2); // cached
    EXPECT_EQ(inner.PageCount(true), 3);
}

TEST(prtDocument, PagesGoBeforeTheObjectsTheirViewsUse)
{
    // the regression: owned scripts were freed before the pages whose views
    // still use them
    struct TScript : TObject
    {
        explicit TScript(bool& alive) : Alive(alive) { Alive = true; }
        ~TScript() override { Alive = false; }
        bool& Alive;
    };
    // The view notes at its destruction whether the script still lived. It refers to the test's
    // flags and not to the script, so the check itself stays valid in either order of destruction.
    struct TScriptView : TprtCustomView
    {
        TScriptView(Tv2dCanvas& c, const bool& alive, bool& seen) : TprtCustomView(c, "Report"), Alive(alive), Seen(seen)
        {
        }
        ~TScriptView() override { Seen = Alive; }
        const bool& Alive;
        bool& Seen;
    };
    prtTest::TPageCanvas canvas;
    // Both flags stand outside the block because the destructors of the script and the view still
    // write to them when doc goes.
    bool alive = false, seenAlive = false;
    {
        TprtDocument doc(canvas.Device, nullptr, nullptr, "T", "");
        doc.AddOwnedObject(std::make_unique<TScript>(alive));
        doc.AddPage()->AddView(std::make_unique<TScriptView>(doc.GetCanvas(), alive, seenAlive));
    }
    EXPECT_TRUE(seenAlive);
    EXPECT_FALSE(alive);
}

// Moving owned objects empties the giving document. An object that implements IprtDocumentOwned is
// told its new document; a plain one, like the TNamed added here, moves along without notice.
TEST(prtDocument, TakeOwnedObjectsTellsTheMovedObjects)
{
    struct TOwned : TObject, IprtDocumentOwned
    {
        void SetDocument(TprtDocument* d) override { Document = d; }
        TprtDocument* Document = nullptr;
    };
    prtTest::TPageCanvas canvas;
    TprtDocument a(canvas.Device, nullptr, nullptr, "A", ""), b(canvas.Device, nullptr, nullptr, "B", "");
    auto owned = std::make_unique<TOwned>();
    // The pointer stays good after the moves, since passing a unique_ptr on does not relocate the
    // object.
    TOwned* raw = owned.get();
    b.AddOwnedObject(std::move(owned));
    b.AddOwnedObject(std::make_unique<TNamed>(1));
    a.TakeOwnedObjects(b);
    EXPECT_EQ(a.OwnedObjectCount(), 2);
    EXPECT_EQ(b.OwnedObjectCount(), 0);
    EXPECT_EQ(raw->Document, &a);
}

// Gives a test its own settings files and a recording printer with two names, Laser being the
// current one. Both hives are redirected before anything else is registered, so that settings are
// looked up in the temporary directory.
struct prtPageDefaultsTest : ::testing::Test
{
    std::string Dir;
    // Not owned: the printer belongs to prtSetPrinter's side. A test that installs another one
    // must renew this pointer.
    TprtRecordingPrinter* Printer = nullptr;
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the generated name in place of the X characters.
        char pattern[] = "/tmp/sy-prt-XXXXXX";
        Dir = mkdtemp(pattern);
        THiveLocations::SetUserHive(Dir + "/user.reg");
        THiveLocations::SetMachineHive(Dir + "/machine.reg");
        RegisterUserRights();
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
        auto printer = std::make_unique<TprtRecordingPrinter>(std::vector<std::string>{"PDF", "Laser"}, 1);
        Printer = printer.get();
        prtSetPrinter(std::move(printer));
    }
    void TearDown() override
    {
        prtSetPrinter(nullptr);
        if (ToptAppBase::Exists())
        {
            // Has to be set while the instance still exists, hence before its release. The hive
            // locations are reset and the directory removed after that.
            ToptAppBase::Instance().WriteBack = false;
            ToptAppBase::ReleaseInstance();
        }
        TAccessControls::ReleaseInstance();
        UnregisterUserRights();
        if (ToptTranslation::Exists())
            ToptTranslation::ReleaseInstance();
        THiveLocations::Reset();
        std::filesystem::remove_all(Dir);
    }
    TprtPageDefaults& Defaults() { return TprtPageDefaults::Instance(); }
};

// Orientation 1 is landscape and 0 portrait. In landscape the wider margin of 2.2 lies at the top,
// the edge that is punched.
TEST_F(prtPageDefaultsTest, DefaultsAndTheSystemPrinter)
{
    TprtPageDefaults& d = Defaults();
    EXPECT_EQ(d.Path(), "Printing.Page");
    EXPECT_EQ(d.GetAccessControl(), TAccessControls::Instance().FindControl("ACAnonymous"));
    EXPECT_EQ(d.GetOrientation(), 1);
    double l, t, b, r;
    d.GetMargins(l, t, b, r);
    EXPECT_EQ(l, 1.2);
    EXPECT_EQ(t, 2.2);
    EXPECT_EQ(b, 1.2);
    EXPECT_EQ(r, 1.2);
    EXPECT_TRUE(d.GetFoldmarks());
    EXPECT_TRUE(d.GetPunchmarks());
    EXPECT_TRUE(d.GetFrameVisible());
    EXPECT_EQ(d.GetFrameLineWidth(), 0.025);
    EXPECT_EQ(d.GetPrinterName(), "Laser");
    EXPECT_EQ(Printer->GetOrientation(), 1);
    ASSERT_TRUE(d.HasPaper());
    d.GetPrinterOffsets(l, t, b, r);
    EXPECT_NEAR(l, 0.4, 0.01);
}

TEST_F(prtPageDefaultsTest, MarginSidesAndStoredNonsense)
{
    TprtPageDefaults& d = Defaults();
    d.SetMargin(2, 3.5);
    EXPECT_EQ(d.WorkList().GetDouble("RightMargin"), 3.5);
    // Sides count 0 left, 1 top, 2 right, 3 bottom. Reading an index outside that range gives the
    // right margin, whereas writing one has no effect.
    EXPECT_EQ(d.GetMargin(7), 3.5);
    d.SetMargin(9, 8); // ignored
    // Values are brought into range for the reader: NaN gives the default 1.2, -2 gives 2 and
    // 1e300 is cut to 50. An infinite line width likewise gives its default 0.025.
    d.SetMargin(0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(d.GetMargin(0), 1.2);
    d.SetMargin(3, -2);
    EXPECT_EQ(d.GetMargin(3), 2);
    d.SetMargin(1, 1e300);
    EXPECT_EQ(d.GetMargin(1), 50);
    d.SetFrameLineWidth(std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.GetFrameLineWidth(), 0.025);
}

TEST_F(prtPageDefaultsTest, APrinterThatIsGoneGivesWayToTheSystemPrinter)
{
    TprtPageDefaults& d = Defaults();
    // Set on the printer directly, so that it differs from the landscape default of the settings
    // and shows where the orientation below comes from.
    Printer->SetOrientation(0);
    d.WorkList().SetString("Printer", "Plotter im Keller");
    // The stored name matches no printer, so the current one is taken over together with its
    // orientation, and the entry is rewritten to portrait.
    d.SelectPrinter(true);
    EXPECT_EQ(d.GetPrinterName(), "Laser");
    EXPECT_EQ(d.GetOrientation(), 0);
    std::string text;
    d.WorkList().GetString("Orientation", text);
    EXPECT_EQ(text, "portrait");
    // a printer that exists is chosen by name
    d.SetPrinter("PDF");
    EXPECT_EQ(Printer->GetPrinterIndex(), 0);
    EXPECT_EQ(TutlPrinters::GetPrinterName(), "PDF");
}

// Regression: settings made before any printer was known name none; each
// variant then took the printer's orientation of the last print, so
// portrait chosen for one template came back in the next, and a revert
// kept it. Such a variant prints on the current printer in its own
// orientation.
TEST_F(prtPageDefaultsTest, AVariantThatNamesNoPrinterKeepsItsOwnOrientation)
{
    // The printer is removed before the defaults are asked for, so that their settings name none;
    // the assertion below makes sure of this.
    prtSetPrinter(nullptr);
    TprtPageDefaults& d = Defaults();
    ASSERT_EQ(d.GetPrinterName(), "");
    auto printer = std::make_unique<TprtRecordingPrinter>(std::vector<std::string>{"PDF", "Laser"}, 0);
    Printer = printer.get();
    prtSetPrinter(std::move(printer));
    const struct
    {
        const char* variant;
        int orientation; // -1: the variant's own, else chosen
        int expected;
    } steps[] = {
        {"Grundriss, Standard", 0, 0},          {"Verlegeplan, Standard", -1, 1},
        {"Grundriss, Standard", -1, 0},         {"Verlegeplan, Standard", 0, 0},
        {"Schnittsteinliste, Standard", -1, 1},
    };
    // The first step leaves the printer in portrait, yet Verlegeplan comes up with its own
    // landscape, and returning to Grundriss brings its portrait back. The last step checks a
    // variant not selected before, right after another portrait choice.
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.variant);
        d.SelectVariant(s.variant, true);
        if (s.orientation >= 0)
            d.SetOrientation(s.orientation);
        EXPECT_EQ(d.GetOrientation(), s.expected);
        EXPECT_EQ(Printer->GetOrientation(), s.expected);
        EXPECT_EQ(Printer->GetPrinterIndex(), 0);
    }
    // the revert takes the choice back, on the printer as well
    d.SelectVariant("Verlegeplan, Standard", true);
    // Verlegeplan still holds the portrait chosen in the fourth step, so there is a change for
    // Revert to undo.
    d.Revert();
    EXPECT_EQ(d.GetOrientation(), 1);
    EXPECT_EQ(Printer->GetOrientation(), 1);
}

// Choosing an orientation sets all four margins anew: 2.2 at the punched edge and 1.2 elsewhere.
// On ordinary paper that edge is the left one in portrait and the top one in landscape; on large
// paper it is the other way round.
TEST_F(prtPageDefaultsTest, OrientationResetsTheMarginsOfThePunchedEdge)
{
    const struct
    {
        bool large;
        int orientation;
        double left, top;
    } cases[] = {{false, 0, 2.2, 1.2}, {false, 1, 1.2, 2.2}, {true, 0, 1.2, 2.2}, {true, 1, 2.2, 1.2}};
    TprtPageDefaults& d = Defaults();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.large << " " << c.orientation);
        // The format has to be known before SetOrientation, which picks the punched edge by it.
        Printer->SetLargeFormat(c.large);
        // A right margin of 5 makes the reset visible; without it the check for 1.2 could pass on
        // an untouched value.
        d.SetMargin(2, 5);
        d.SetOrientation(c.orientation);
        EXPECT_EQ(d.GetOrientation(), c.orientation);
        EXPECT_EQ(Printer->GetOrientation(), c.orientation);
        EXPECT_EQ(d.GetMargin(0), c.left);
        EXPECT_EQ(d.GetMargin(1), c.top);
        EXPECT_EQ(d.GetMargin(2), 1.2);
        EXPECT_EQ(d.GetMargin(3), 1.2);
    }
}

TEST_F(prtPageDefaultsTest, NewPagesOfADocumentTakeTheDefaults)
{
    TprtPageDefaults& d = Defaults();
    // Makes the defaults available to documents through prtGetPageDefaults, which gives null again
    // once they are unregistered. The settings are changed before AddPage, since the new page
    // takes them over then.
    RegisterPageDefaults();
    d.SetMargin(0, 3);
    d.SetPunchmarks(false);
    d.SetFrameLineWidth(0.05);
    prtTest::TPageCanvas canvas;
    TprtDocument doc(canvas.Device, nullptr, nullptr, "T", "");
    TprtPage& page = *doc.AddPage();
    EXPECT_EQ(page.GetOrientation(), 1);
    EXPECT_EQ(page.GetMargin(0), 3);
    EXPECT_EQ(page.GetMargin(1), 2.2);
    EXPECT_FALSE(page.GetPaperFrameView()->GetPunchmarks());
    EXPECT_EQ(page.GetPaperFrameView()->GetFrameLineWidth(), 0.05);
    UnregisterPageDefaults();
    EXPECT_EQ(prtGetPageDefaults(), nullptr);
}

// A page took the punch and fold marks of the defaults before it knew its
// paper, which switched them off for good: no printed page ever showed them.
TEST_F(prtPageDefaultsTest, PunchAndFoldMarksOfTheDefaultsShowOnceThePageKnowsItsPaper)
{
    TprtPageDefaults& d = Defaults();
    RegisterPageDefaults();
    prtTest::TPageCanvas canvas;
    // A new document is made for both settings, because a page takes the marks from the defaults
    // when it is added.
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on);
        d.SetPunchmarks(on);
        TprtDocument doc(canvas.Device, nullptr, nullptr, "T", "");
        TprtPage& page = *doc.AddPage();
        page.ResolveAtPrinter(Printer);
        TprtPaperFrameView& view = *page.GetPaperFrameView();
        EXPECT_EQ(view.GetPunchmarks(), on);
        // landscape A4 punches the top edge, half-way along it
        double x = 0, y = 0;
        bool atTop = false;
        // The position belongs to the paper, so it is there in both rounds; the view's flag alone
        // follows the setting.
        ASSERT_TRUE(page.GetPaper().GetPunchMark(x, y, atTop));
        EXPECT_TRUE(atTop);
        bool viewAtTop = false;
        // Start values that differ from the paper's start values of 0, so that a view leaving them
        // untouched would not match by chance.
        double vx = -1, vy = -1;
        view.GetPunchMarks(viewAtTop, vx, vy);
        EXPECT_TRUE(viewAtTop);
        EXPECT_EQ(vx, x);
        EXPECT_EQ(vy, y);
    }
    // large paper has a fold line: the defaults' fold marks show there
    Printer->SetLargeFormat(true);
    for (bool on : {true, false})
    {
        SCOPED_TRACE(on);
        d.SetFoldmarks(on);
        TprtDocument doc(canvas.Device, nullptr, nullptr, "T", "");
        TprtPage& page = *doc.AddPage();
        page.ResolveAtPrinter(Printer);
        page.UpdateLayout();
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool horizontal = false;
        // Asserted first, so that a false flag in the second round comes from the setting and not
        // from paper without a fold line.
        ASSERT_TRUE(page.GetPaper().GetFoldLine(x1, y1, x2, y2, horizontal));
        EXPECT_EQ(page.GetPaperFrameView()->GetFoldmarks(), on);
    }
    UnregisterPageDefaults();
}

// A margin set in one variant stays there: the default variant still reads 1.2. BuildPages
// describes one page for the default variant and one for the added variant.
TEST_F(prtPageDefaultsTest, OptionPageAndVariants)
{
    TprtPageDefaults& d = Defaults();
    d.SelectVariant("A3 Plotter", false);
    d.SetMargin(0, 4);
    EXPECT_EQ(d.GetMargin(0), 4);
    d.SelectDefaultVariant();
    EXPECT_EQ(d.GetMargin(0), 1.2);
    ToptPageDescriptions pages;
    d.BuildPages(pages);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].Variant, "A3 Plotter");
    std::vector<std::string> entries;
    for (const auto& o : pages[0].Options)
        entries.push_back(o.Entry);
    // The order matters beyond the display: the chooser tests below take the printer option at
    // position 0 and the orientation option at position 1.
    EXPECT_EQ(entries, (std::vector<std::string>{"Printer", "Orientation", "LeftMargin", "RightMargin", "TopMargin",
                                                 "BottomMargin", "Foldmarks", "Punchmarks", "FrameVisible",
                                                 "FrameLineWidth"}));
    EXPECT_EQ(pages[0].Options[0].Group, "Druckeinstellungen");
    EXPECT_EQ(pages[0].Options[1].Group, "Druckeinstellungen");
    EXPECT_EQ(pages[0].Options[2].Group, "Seitenränder");
}

TEST_F(prtPageDefaultsTest, OrientationChooserReadsAndWritesTheEntry)
{
    TprtPageDefaults& d = Defaults();
    RegisterPageDefaults();
    ToptPageDescriptions pages;
    d.BuildPages(pages);
    std::unique_ptr<ToptOption> option = CreateOption(pages[0].Options[1]);
    auto* orientation = dynamic_cast<TprtOrientationOption*>(option.get());
    ASSERT_NE(orientation, nullptr);
    EXPECT_EQ(orientation->Caption(), "Seitenausrichtung");
    // The chooser's positions run opposite to GetOrientation: landscape is item 0 here but
    // orientation 1 there.
    EXPECT_EQ(TprtOrientationOption::GetItems(), (std::vector<std::string>{"Querformat", "Hochformat"}));

    ToptGroup group("Default");
    orientation->BindGroup(&group);
    // without an entry the chooser reads portrait
    EXPECT_EQ(orientation->GetValue(), "portrait");
    EXPECT_EQ(orientation->GetItemIndex(), 1);
    struct TCase
    {
        const char* chosen;
        const char* stored;
        int index;
    };
    // Captions are compared by case, so querformat and an empty text are stored as portrait like
    // any choice other than Querformat.
    for (const TCase& c : {TCase{"Querformat", "landscape", 0}, TCase{"Hochformat", "portrait", 1},
                           TCase{"querformat", "portrait", 1}, TCase{"", "portrait", 1}})
    {
        orientation->Choose(c.chosen);
        auto* entry = dynamic_cast<ToptStringEntry*>(group.FindEntry("Orientation"));
        ASSERT_NE(entry, nullptr) << c.chosen;
        EXPECT_EQ(entry->Value, c.stored) << c.chosen;
        EXPECT_EQ(orientation->GetItemIndex(), c.index) << c.chosen;
    }
    // a stored text other than "portrait" shows as landscape
    group.AddEntry(std::make_unique<ToptStringEntry>("Orientation", "sideways"));
    EXPECT_EQ(orientation->GetItemIndex(), 0);
    // the page defaults read what the chooser wrote into their working group
    std::unique_ptr<ToptOption> bound = CreateOption(pages[0].Options[1]);
    // Bound to the working group itself, so the choice reaches GetOrientation without another
    // call: Hochformat is item 1 and reads back as orientation 0.
    bound->BindGroup(&d.WorkList().Selected());
    dynamic_cast<TprtOrientationOption&>(*bound).Choose("Hochformat");
    EXPECT_EQ(d.GetOrientation(), 0);
    UnregisterPageDefaults();
}

// The list is the printer's own, in its order. Neither a missing entry nor an unknown name leaves
// the chooser without a selection as long as there are printers: both give item 0.
TEST_F(prtPageDefaultsTest, PrinterChooserListsTheSystemPrinters)
{
    TprtPageDefaults& d = Defaults();
    RegisterPageDefaults();
    ToptPageDescriptions pages;
    d.BuildPages(pages);
    std::unique_ptr<ToptOption> option = CreateOption(pages[0].Options[0]);
    auto* printer = dynamic_cast<TprtPrinterOption*>(option.get());
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->Caption(), "Drucker");
    EXPECT_EQ(TprtPrinterOption::GetItems(), (std::vector<std::string>{"PDF", "Laser"}));
    ToptGroup group("Default");
    printer->BindGroup(&group);
    EXPECT_EQ(printer->GetItemIndex(), 0); // no entry: the first item
    printer->Choose("Laser");
    EXPECT_EQ(printer->GetItemIndex(), 1);
    group.AddEntry(std::make_unique<ToptStringEntry>("Printer", "Gone"));
    EXPECT_EQ(printer->GetItemIndex(), 0);
    // The same chooser is asked again after the printer is gone, which shows that it looks the
    // names up anew; with an empty list the index is -1.
    prtSetPrinter(nullptr);
    EXPECT_TRUE(TprtPrinterOption::GetItems().empty());
    EXPECT_EQ(printer->GetItemIndex(), -1);
    UnregisterPageDefaults();
}

} // namespace
} // namespace sy
