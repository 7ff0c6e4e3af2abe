/*
 * Drives TprtPrintDialog without a window: a test stores a lambda in Form.Modal, Execute runs it
 * through ShowModal, and the number it returns decides between print, preview, export and cancel.
 * The fixture registers templates and layouters for one object class and supplies a recording
 * printer and temporary hives. A choice can so be followed from the dialog's fields into the page
 * defaults, the hive and the document. BuildDocument comes after an Execute, whose template,
 * layouter and ticks it uses. The later tests add a configuration with a scale and a frame option
 * and check that its values reach the layouter at build time.
 */
#include "Printing/prtPrintDialog.h"
#include "Printing/prtMultiObjects.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtPlanOptions.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtScales.h"

#include "prtTestSupport.h"

#include "Model/modFrames.h"
#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Root/wObjects.h"
#include "Users/usrRights.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sy
{
namespace
{

// The class under which the fixture registers its templates and layouters.
struct TPrintedWall : TObject
{
    SY_CLASS(TPrintedWall, TObject)
};
// Nothing is registered for this derived class itself, so a test can show that its base's
// templates are not inherited.
struct TSpecialWall : TPrintedWall
{
    SY_CLASS(TSpecialWall, TPrintedWall)
};

// A layouter that adds one page per ticked item, offers a sheet per item
// and can be told to fail.
struct TSheetLayouter : TprtLayouter
{
    using TprtLayouter::TprtLayouter;
    // A text here makes Layout throw before it adds a page; the text becomes the exception's
    // message.
    std::string Abort;
    // Looked at only after Abort, so Abort has to be empty for this one to take effect.
    bool Throw = false;
    void Layout(TprtDocument& document) override
    {
        if (!Abort.empty())
            throw EprtAbort(Abort);
        if (Throw)
            throw std::runtime_error("script error");
        // Walks the document's own list. With the ticks TWallTemplate sets, two of three items
        // count and the document gets two pages.
        TprtItemList& items = document.GetItems();
        for (items.First(); !items.Eof(); items.Next())
            if (items.CurrentTicked())
                document.AddPage();
    }
    void CreateOptionPages(IprtPageControl& pages, TprtItemList& items) override
    {
        // Unticked items get a sheet too, in list order. As the form has one fixed sheet in front,
        // item i ends up on sheet i + 1.
        for (items.First(); !items.Eof(); items.Next())
            pages.AddFramePage("test", *this, items.CurrentCaption());
    }
};

struct TWallTemplate : TprtTemplate
{
    using TprtTemplate::TprtTemplate;
    void Prepare(TObject* object) override
    {
        // Emptied first, so that preparing the same template again leaves exactly these three
        // items.
        ClearItems();
        // The third argument is the initial tick and the fourth the caption. "PlanInfo" goes
        // without a caption to cover the fallback to the item's name.
        SetItem("WallView", object, true, "Wandansicht");
        SetItem("Report", object, false, "Bericht");
        SetItem("PlanInfo", object, true);
    }
};

// Form and page control in one object: PageControl returns the form itself, so the sheets a
// layouter adds land in the list that SheetCaptions reports.
struct TForm : IprtPrintDialogForm, IprtPageControl
{
    // Plays the user while the dialog is open. It stays in place until a test replaces it and runs
    // again on each Execute, so whatever it captures by reference must live as long.
    std::function<int()> Modal = [] { return TprtPrintDialog::mrCancel; };
    // Entry 0 is the fixed sheet; option sheets are appended behind it.
    std::vector<std::string> Sheets{"Allgemein"};
    int Active = 0;
    std::vector<std::string> Infos;
    // Counts the calls only; a test that needs a changed printer sets the change on the printer
    // itself.
    int Setups = 0;

    int ShowModal() override { return Modal(); }
    void UpdateControls() override {}
    // Keeps the fixed sheet and drops the option sheets, so rebuilding does not pile them up.
    void RemoveOptionSheets() override { Sheets.resize(1); }
    IprtPageControl& PageControl() override { return *this; }
    std::vector<std::string> SheetCaptions() override { return Sheets; }
    int GetActiveSheet() override { return Active; }
    void SetActiveSheet(int index) override { Active = index; }
    void ShowInformation(const std::string& text) override { Infos.push_back(text); }
    void RunPrinterSetup() override { ++Setups; }
    void AddConfigPages(ToptCluster& cluster) override { Sheets.push_back(cluster.Path()); }
    void AddFramePage(const std::string&, TprtLayouter&, const std::string& caption) override
    {
        Sheets.push_back(caption);
    }
};

struct prtPrintDialogTest : ::testing::Test
{
    std::string Dir;
    // Not owned. It points at the printer handed over last and is renewed by UsePrinter.
    TprtRecordingPrinter* Printer = nullptr;
    // Not owned. The template registry holds this layouter until TearDown releases it.
    TSheetLayouter* Standard = nullptr;
    // Declared before Dialog, which gets a pointer to it, so the form is destroyed after the
    // dialog.
    TForm Form;
    std::unique_ptr<TprtPrintDialog> Dialog;
    TPrintedWall Wall;

    void SetUp() override
    {
        // mkdtemp writes the final name over the six X, so this must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/sy-prtdlg-XXXXXX";
        Dir = mkdtemp(pattern);
        // Both hives are redirected before the options are first used, which keeps the tests off
        // the user's real settings.
        THiveLocations::SetUserHive(Dir + "/user.reg");
        THiveLocations::SetMachineHive(Dir + "/machine.reg");
        RegisterUserRights();
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
        // Index 1 preselects "Laser", so a later change to "PDF" is a real one.
        UsePrinter(1);
        ToptAppBase::Instance().AppKey = "Viewer/Velto";
        auto& r = TprtDocumentTemplates::Instance();
        // This template gets no layouter below, which is why the dialog has to leave it out of its
        // list.
        r.RegisterTemplate(TPrintedWall::StaticClass(), std::make_unique<TprtTemplate>("Leer"));
        r.RegisterTemplate(TPrintedWall::StaticClass(), std::make_unique<TWallTemplate>("Verlegeplan"));
        r.RegisterTemplate(TPrintedWall::StaticClass(), std::make_unique<TWallTemplate>("Schnittplan"));
        auto standard = std::make_unique<TSheetLayouter>("Standard Layout");
        // Taken before the move, after which the local pointer is empty.
        Standard = standard.get();
        r.RegisterLayouter(TPrintedWall::StaticClass(), "Verlegeplan", std::move(standard));
        r.RegisterLayouter(TPrintedWall::StaticClass(), "Verlegeplan", std::make_unique<TSheetLayouter>("Kompakt"));
        r.RegisterLayouter(TPrintedWall::StaticClass(), "Schnittplan", std::make_unique<TSheetLayouter>("Schnitte"));
        Dialog = std::make_unique<TprtPrintDialog>();
        Dialog->SetForm(&Form);
    }
    void TearDown() override
    {
        // The dialog goes first, while the templates, printer and options it worked with still
        // exist. The directory goes last, after the hive paths no longer point into it.
        Dialog.reset();
        TprtDocumentTemplates::Release();
        prtSetPrinter(nullptr);
        if (ToptAppBase::Exists())
        {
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
    // -1: a system without printers
    void UsePrinter(int index)
    {
        auto printer = std::make_unique<TprtRecordingPrinter>(
            index < 0 ? std::vector<std::string>{} : std::vector<std::string>{"PDF", "Laser"}, index);
        // Remembered before ownership passes on. A pointer kept from an earlier call must not be
        // used after this.
        Printer = printer.get();
        prtSetPrinter(std::move(printer));
    }
    TprtPageDefaults& Defaults() { return TprtPageDefaults::Instance(); }
    // Reads the file and not the options in memory, so it shows only what was really written. A
    // file that does not exist gives an empty string.
    std::string UserHive() const
    {
        std::ifstream in(Dir + "/user.reg");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(prtPrintDialogTest, ListsTemplatesWithLayoutersAndSelectsTheirVariant)
{
    // The default Modal cancels at once, yet the lists the dialog filled stay readable afterwards.
    EXPECT_EQ(Dialog->Execute(&Wall, 5), TprtPrintDialog::prCancel);
    EXPECT_EQ(Dialog->TemplateNames, (std::vector<std::string>{"Verlegeplan", "Schnittplan"}));
    EXPECT_EQ(Dialog->TemplateIndex, 0);
    EXPECT_EQ(Dialog->LayoutNames, (std::vector<std::string>{"Standard Layout", "Kompakt"}));
    EXPECT_EQ(Dialog->LayoutIndex, 0);
    ASSERT_EQ(Dialog->Elements.size(), 3u);
    // in the order of the item names; the caption, else the name
    EXPECT_EQ(Dialog->Elements[0].Text, "PlanInfo");
    EXPECT_EQ(Dialog->Elements[1].Text, "Bericht");
    EXPECT_FALSE(Dialog->Elements[1].Checked);
    EXPECT_EQ(Dialog->Elements[2].Text, "Wandansicht");
    EXPECT_TRUE(Dialog->Elements[2].Checked);
    // A variant's name is the template's name and the layouter's name joined by a comma and a
    // space; other tests select variants by this text.
    EXPECT_EQ(Defaults().WorkList().Selected().Name(), "Verlegeplan, Standard Layout");
    // the layouter's sheets follow "Allgemein", the first sheet is active
    EXPECT_EQ(Form.Sheets, (std::vector<std::string>{"Allgemein", "PlanInfo", "Bericht", "Wandansicht"}));
    EXPECT_EQ(Form.Active, 0);
    // The layouter registered first for the template is the one preselected.
    EXPECT_EQ(Dialog->GetLayouter(), Standard);

    Form.Modal = [&]
    {
        // Changing the template has to refill the layout list and move the selected variant along
        // with it.
        Dialog->TemplateChanged(1);
        return TprtPrintDialog::mrPreview;
    };
    EXPECT_EQ(Dialog->Execute(&Wall, 5), TprtPrintDialog::prPreview);
    EXPECT_EQ(Dialog->LayoutNames, (std::vector<std::string>{"Schnitte"}));
    EXPECT_EQ(Defaults().WorkList().Selected().Name(), "Schnittplan, Schnitte");
}

// An object without templates of its own does not stop the dialog: the lists stay empty, there is
// no layouter, and BuildDocument answers null.
TEST_F(prtPrintDialogTest, ABaseClassRegistrationOffersNothing)
{
    TSpecialWall special;
    prtTest::TPageCanvas canvas;
    EXPECT_EQ(Dialog->Execute(&special, 5), TprtPrintDialog::prCancel);
    EXPECT_TRUE(Dialog->TemplateNames.empty());
    EXPECT_TRUE(Dialog->LayoutNames.empty());
    EXPECT_TRUE(Dialog->Elements.empty());
    EXPECT_EQ(Dialog->GetLayouter(), nullptr);
    EXPECT_EQ(Dialog->BuildDocument(canvas.Device, ""), nullptr);
    // A null object is accepted and ends the same way.
    EXPECT_EQ(Dialog->Execute(nullptr, 5), TprtPrintDialog::prCancel);
    EXPECT_TRUE(Dialog->TemplateNames.empty());
}

TEST_F(prtPrintDialogTest, ModalResultsButtonsAndDefaults)
{
    // Plain numbers and not the dialog's constants, so a constant that changes its value is
    // noticed. Both 3 and 2 have to end as a cancel.
    const struct
    {
        int modal;
        TprtPrintDialog::TResult result;
    } results[] = {{1, TprtPrintDialog::prPrint},
                   {6, TprtPrintDialog::prPreview},
                   {8, TprtPrintDialog::prExport},
                   {3, TprtPrintDialog::prCancel},
                   {2, TprtPrintDialog::prCancel}};
    for (const auto& c : results)
    {
        // The lambda from the last round stays set, so the button cases below all run with modal
        // result 2.
        Form.Modal = [&] { return c.modal; };
        EXPECT_EQ(Dialog->Execute(&Wall, 5), c.result) << c.modal;
    }

    // Flags 5 offers print and preview, 2 only the export, 7 all three and 0 none. Without a
    // printer, 7 leaves just the export.
    const struct
    {
        int flags;
        int printer;
        bool printIsDefault;
        bool print, exportPdf, preview;
    } buttons[] = {
        {5, 1, true, true, false, true},   {7, 0, false, true, true, true}, {2, 1, true, false, true, false},
        {7, -1, true, false, true, false}, {0, 1, true, false, false, false},
    };
    for (const auto& c : buttons)
    {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.printer);
        // Replaced before Execute, which fills the printer names and enables the buttons.
        UsePrinter(c.printer);
        Dialog->PrintIsDefault = c.printIsDefault;
        Dialog->Execute(&Wall, c.flags);
        EXPECT_EQ(Dialog->PrintEnabled, c.print);
        EXPECT_EQ(Dialog->ExportEnabled, c.exportPdf);
        EXPECT_EQ(Dialog->PreviewEnabled, c.preview);
        // The default mark follows PrintIsDefault even where printing itself is disabled, as with
        // flags 2.
        EXPECT_EQ(Dialog->PrintButtonDefault, c.printIsDefault);
        EXPECT_EQ(Dialog->PrinterNames.empty(), c.printer < 0);
    }
}

TEST_F(prtPrintDialogTest, MarginsFrameWidthAndRounding)
{
    // One decimal is kept and a tie goes to the even digit: 1.25 is 12.5 tenths and becomes 1.2,
    // 1.75 is 17.5 tenths and becomes 1.8.
    const struct
    {
        double stored, shown;
    } rounding[] = {{1.25, 1.2}, {1.75, 1.8}, {2.25, 2.2}, {0.05, 0.0}, {3.0, 3.0}};
    for (const auto& c : rounding)
        EXPECT_DOUBLE_EQ(TprtPrintDialog::RoundMargin(c.stored), c.shown) << c.stored;

    Form.Modal = [&]
    {
        // the edits are left, right, top, bottom
        Dialog->MarginChanged(1, 3.4);
        Dialog->FrameWidthChanged(0.5);
        return TprtPrintDialog::mrPrint;
    };
    Dialog->Execute(&Wall, 5);
    // The page defaults number the margins differently from the edits: the right margin is edit 1
    // but margin 2 here.
    EXPECT_DOUBLE_EQ(Defaults().GetMargin(2), 3.4);
    // The edit shows ten times the stored width, so 0.5 is kept as 0.05 and comes back as 0.5 on
    // the next run.
    EXPECT_DOUBLE_EQ(Defaults().GetFrameLineWidth(), 0.05);
    // Changes nothing, so the values checked next were loaded from the defaults.
    Form.Modal = [] { return TprtPrintDialog::mrPrint; };
    Dialog->Execute(&Wall, 5);
    EXPECT_DOUBLE_EQ(Dialog->Margins[1], 3.4);
    EXPECT_DOUBLE_EQ(Dialog->FrameWidth, 0.5);
    // the unprintable margins of the recording printer's paper bound the edits
    EXPECT_DOUBLE_EQ(Dialog->MarginMinimums[0], 0.4);

    // Set past the dialog, so the stored value has two decimals; the edit shows it rounded.
    Defaults().SetMargin(0, 1.25);
    Dialog->Execute(&Wall, 5);
    EXPECT_DOUBLE_EQ(Dialog->Margins[0], 1.2);
}

TEST_F(prtPrintDialogTest, CancelRevertsAndOnlyAlsStandardWritesTheUserHive)
{
    Form.Modal = [&]
    {
        Dialog->MarginChanged(0, 4.5);
        return TprtPrintDialog::mrCancel;
    };
    Dialog->Execute(&Wall, 5);
    // The value from before the change is back, and the file must not hold the cancelled one
    // either.
    EXPECT_DOUBLE_EQ(Defaults().GetMargin(0), 1.2);
    // 4.5 as the hive stores a double
    const std::string stored = "LeftMargin=binary:0000000000001240";
    EXPECT_EQ(UserHive().find(stored), std::string::npos);

    Form.Modal = [&]
    {
        Dialog->MarginChanged(0, 4.5);
        // Commits while the dialog is still open, so the value survives a close that is not a
        // print.
        Dialog->CommitDefaults();
        return TprtPrintDialog::mrClosed;
    };
    Dialog->Execute(&Wall, 5);
    EXPECT_DOUBLE_EQ(Defaults().GetMargin(0), 4.5);
    EXPECT_NE(UserHive().find(stored), std::string::npos) << UserHive();

    // cancelling takes back the changes of every variant the dialog visited,
    // not only of the one it ends on
    Form.Modal = [&]
    {
        Dialog->DrawFrameChanged(false);
        // Switches to "Verlegeplan, Kompakt": the frame change before this line belongs to one
        // variant, the punchmarks change after it to the other.
        Dialog->LayoutChanged(1);
        Dialog->PunchmarksChanged(false);
        return TprtPrintDialog::mrCancel;
    };
    Dialog->Execute(&Wall, 5);
    // The getters answer for the selected variant, so each one is selected before it is read.
    Defaults().SelectVariant("Verlegeplan, Standard Layout", true);
    EXPECT_TRUE(Defaults().GetFrameVisible());
    Defaults().SelectVariant("Verlegeplan, Kompakt", true);
    EXPECT_TRUE(Defaults().GetPunchmarks());

    // "Zurücksetzen" takes back what was not committed
    Form.Modal = [&]
    {
        Dialog->MarginChanged(0, 6);
        // Goes back to 4.5, committed in an earlier step. The 6 is lost although the dialog then
        // ends with print.
        Dialog->RevertClicked();
        return TprtPrintDialog::mrPrint;
    };
    Dialog->Execute(&Wall, 5);
    EXPECT_DOUBLE_EQ(Defaults().GetMargin(0), 4.5);
    EXPECT_DOUBLE_EQ(Dialog->Margins[0], 4.5);
}

TEST_F(prtPrintDialogTest, OrientationAndPrinterChoices)
{
    Form.Modal = [&]
    {
        Dialog->OrientationChanged(true);
        EXPECT_TRUE(Dialog->Portrait);
        // Orientation 0 is portrait and 1 landscape. The choice reaches the printer at once, not
        // when the dialog closes.
        EXPECT_EQ(Printer->GetOrientation(), 0);
        // portrait punches the left edge
        EXPECT_DOUBLE_EQ(Dialog->Margins[0], 2.2);
        EXPECT_DOUBLE_EQ(Dialog->Margins[2], 1.2);
        // The printer is chosen by name and the index has to follow: "PDF" is entry 0.
        Dialog->PrinterChanged("PDF");
        EXPECT_EQ(Dialog->PrinterIndex, 0);
        // Stands for a change made in the printer's own set-up. It comes before the click because
        // the form only counts the call, after which the dialog takes the orientation over from
        // the printer.
        Printer->SetOrientation(1);
        Dialog->PrinterSettingsClicked();
        EXPECT_FALSE(Dialog->Portrait);
        return TprtPrintDialog::mrPrint;
    };
    Dialog->Execute(&Wall, 5);
    EXPECT_EQ(Form.Setups, 1);
    EXPECT_EQ(Defaults().GetPrinterName(), "PDF");
    EXPECT_EQ(Defaults().GetOrientation(), 1);

    // without printers the set-up dialog is not offered
    Form.Modal = [] { return TprtPrintDialog::mrPrint; };
    UsePrinter(-1);
    Dialog->Execute(&Wall, 5);
    Dialog->PrinterSettingsClicked();
    // Still the one call from the first run.
    EXPECT_EQ(Form.Setups, 1);
}

TEST_F(prtPrintDialogTest, ElementListAndSheetsFollowEachOther)
{
    Form.Modal = [&]
    {
        // an unchecked element rebuilds the sheets but selects none
        Form.Active = 2;
        Dialog->ElementClicked(1);
        EXPECT_EQ(Form.Active, 0);
        // A ticked element i brings up sheet i + 1, as sheet 0 belongs to no element: element 2
        // leads to sheet 3.
        Dialog->ElementClicked(2);
        EXPECT_EQ(Form.Active, 3);
        // Ticking an element brings its sheet up as well, here sheet 2 for element 1.
        Dialog->ElementChecked(1, true);
        EXPECT_EQ(Form.Active, 2);
        // The way back subtracts one: sheet 1 selects element 0, and sheet 0 clears the selection
        // with -1.
        Dialog->SheetChanged(1);
        EXPECT_EQ(Dialog->ElementIndex, 0);
        Dialog->SheetChanged(0);
        EXPECT_EQ(Dialog->ElementIndex, -1);
        return TprtPrintDialog::mrPrint;
    };
    Dialog->Execute(&Wall, 5);
    prtTest::TPageCanvas canvas;
    std::unique_ptr<TprtDocument> doc = Dialog->BuildDocument(canvas.Device, "");
    ASSERT_NE(doc, nullptr);
    // PlanInfo, Bericht (ticked in the dialog) and Wandansicht
    EXPECT_EQ(doc->GetPages().Count(), 3);
}

TEST_F(prtPrintDialogTest, BuildDocumentLaysOutCountsAndForgetsTheObject)
{
    Form.Modal = [&]
    {
        Dialog->CopiesChanged(3);
        return TprtPrintDialog::mrPrint;
    };
    Dialog->Execute(&Wall, 5);
    prtTest::TPageCanvas canvas;
    std::unique_ptr<TprtDocument> doc = Dialog->BuildDocument(canvas.Device, "Titel");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Copies, 3);
    EXPECT_EQ(doc->GetTitle(), "Titel");
    EXPECT_EQ(doc->GetTemplateName(), "Verlegeplan");
    // "Report" is not ticked, so only "PlanInfo" and "WallView" give a page.
    EXPECT_EQ(doc->GetPages().Count(), 2);
    EXPECT_EQ(doc->PageCount(false), 2);
    // The document has items of its own, which still refer to the wall after the templates have
    // let go of it.
    EXPECT_EQ(doc->GetItems().GetObject("WallView"), &Wall);
    // no template keeps the printed object once the document is built
    TprtDocumentType* type = Dialog->GetDocumentType();
    // Goes through the templates not chosen as well, since one of them could also keep a pointer
    // to the object.
    for (int i = 0; i < type->Count(); ++i)
        EXPECT_EQ(type->GetTemplate(i)->GetItems().Count(), 0) << i;

    // Copies are held between 1 and 20: 99 becomes 20 and 0 becomes 1.
    Dialog->CopiesChanged(99);
    EXPECT_EQ(Dialog->GetCopies(), 20);
    Dialog->CopiesChanged(0);
    EXPECT_EQ(Dialog->GetCopies(), 1);
}

// No document is built here, so the cancelled Execute itself has to empty the templates. Otherwise
// they would point at an object that may be gone before the next run.
TEST_F(prtPrintDialogTest, CancellingForgetsTheObjectToo)
{
    Dialog->Execute(&Wall, 5);
    TprtDocumentType* type = Dialog->GetDocumentType();
    ASSERT_NE(type, nullptr);
    for (int i = 0; i < type->Count(); ++i)
        EXPECT_EQ(type->GetTemplate(i)->GetItems().Count(), 0) << i;
}

TEST_F(prtPrintDialogTest, AnAbortingLayouterIsReportedOtherFailuresPassOn)
{
    Form.Modal = [] { return TprtPrintDialog::mrPrint; };
    Dialog->Execute(&Wall, 5);
    // Set after Execute and still in time, because Layout runs only in BuildDocument.
    Standard->Abort = "Die Teileansicht passt nicht auf die Seite";
    prtTest::TPageCanvas canvas;
    EXPECT_EQ(Dialog->BuildDocument(canvas.Device, ""), nullptr);
    // An abort gives a null document and one message, made of the template's name and the
    // exception's text in brackets.
    ASSERT_EQ(Form.Infos.size(), 1u);
    EXPECT_EQ(Form.Infos[0],
              "Verlegeplan konnte nicht erstellt werden! (Die Teileansicht passt nicht auf die Seite)");

    // the document goes with the exception (the sanitizer sees a leak otherwise)
    Standard->Abort.clear();
    Standard->Throw = true;
    // Run again so that the second build starts from freshly prepared items.
    Dialog->Execute(&Wall, 5);
    EXPECT_THROW(Dialog->BuildDocument(canvas.Device, ""), std::runtime_error);
    // The count is unchanged: a failure of another type reaches the caller without a message
    // through the form.
    EXPECT_EQ(Form.Infos.size(), 1u);

    // the abort is a silent one
    EXPECT_THROW(throw EprtAbort("x"), EAbort);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// The constructor takes no arguments, so CreateCluster can make it from the type alone.
struct TFloorLayoutConfig : TprtModelLayoutConfig
{
    TFloorLayoutConfig() : TprtModelLayoutConfig("Printing.TestFloor") {}
};

TEST_F(prtPrintDialogTest, ScaleOptionsOfModelLayouts)
{
    auto* config = ToptAppBase::Instance().CreateCluster<TFloorLayoutConfig>();
    EXPECT_EQ(config->GetScaleText(), "Angepasst");
    // A fitted scale has no ratio and answers 0; "1:50" below gives 1 / 50 = 0.02.
    EXPECT_EQ(config->GetScaleFactor(), 0);
    EXPECT_TRUE(config->GetPrintFrame());
    config->SetScale("1:50");
    config->SetPrintFrame(false);
    EXPECT_DOUBLE_EQ(config->GetScaleFactor(), 0.02);
    EXPECT_FALSE(config->GetPrintFrame());

    ToptPageDescriptions pages;
    config->BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Caption, "Standard Layout");
    ASSERT_EQ(pages[0].Options.size(), 2u);
    EXPECT_EQ(pages[0].Options[0].Editor, ToptEditorKind::Scale);
    EXPECT_EQ(pages[0].Options[0].Caption, "Maßstab");
    EXPECT_EQ(pages[0].Options[0].Group, "Layout");
    EXPECT_EQ(pages[0].Options[1].Caption, "Nur Inhalt des aktiven Rahmens");

    // the option made from the description edits the group's scale entry
    RegisterScaleOptions();
    // CreateOption yields a scale option only while the scale options are registered, hence the
    // call before it.
    std::unique_ptr<ToptOption> made = CreateOption(pages[0].Options[0]);
    // Taken back right away so that it does not reach other tests; the option already made keeps
    // working.
    UnregisterScaleOptions();
    auto* option = dynamic_cast<TprtScaleOption*>(made.get());
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->OffersFitted());
    EXPECT_EQ(option->GetText(), "1:50"); // no group: the default text
    option->BindGroup(&config->WorkingGroup());
    // The group holds the same text as the unbound default, so only the "1:30" set next proves
    // that the option works on the group.
    EXPECT_EQ(option->GetText(), "1:50");
    option->SetText("1:30");
    EXPECT_EQ(config->GetScaleText(), "1:30");
    // Neither scale was committed, so the text returns to the initial one and not to "1:50".
    config->Revert();
    EXPECT_EQ(config->GetScaleText(), "Angepasst");
}

// A layouter that draws the model: what it lays out with is kept.
struct TModelSheetLayouter : TSheetLayouter, IprtModelLayout
{
    TModelSheetLayouter(std::string name, ToptCluster* config)
        : TSheetLayouter(std::move(name)), Config(config)
    {
    }
    // Not owned: several layouters in one test share the same configuration.
    ToptCluster* Config;
    // -1 means that no scale was set; 0 cannot serve for that, as it stands for a fitted one.
    double Scale = -1;
    TgeoBoundingBox2D Box;
    TObject* Frame = nullptr;
    // This and the box below are copied inside Layout, so they show what was set by then and miss
    // a value that comes too late.
    double LaidOutScale = -1;
    TgeoBoundingBox2D LaidOutBox;

    ToptCluster* GetConfig() override { return Config; }
    void Layout(TprtDocument& document) override
    {
        LaidOutScale = Scale;
        LaidOutBox.AssignBox(Box);
        TSheetLayouter::Layout(document);
    }
    void SetModelScale(double factor) override { Scale = factor; }
    double GetModelScale() const override { return Scale; }
    void SetModelBox(const TgeoBoundingBox2D& box) override { Box.AssignBox(box); }
    const TgeoBoundingBox2D& GetModelBox() const override { return Box; }
    void SetActiveFrame(TObject* frame) override { Frame = frame; }
    TObject* GetActiveFrame() const override { return Frame; }
};

// The scale and "Nur Inhalt des aktiven Rahmens" are written into the
// layouter's options by whichever sheet the user chose them on; the wall
// plan's layout sheet did not hand its scale on to the layouter, which
// printed at the scale its frame sheet had given it when the dialog opened.
TEST_F(prtPrintDialogTest, TheDocumentIsLaidOutWithTheOptionsAsTheyStand)
{
    auto* config = ToptAppBase::Instance().CreateCluster<TFloorLayoutConfig>();
    auto frame = wCreate<TFrame>();
    // The arguments are two corners and not a corner with a size: the checks below expect a
    // largest Y of 7, not 2 + 7.
    frame->SetRect(1, 2, 5, 7);
    // A box is expected only where the option is on and a frame is active; either one alone gives
    // none. The factor follows the text, so "1:20" gives 0.05.
    struct Case
    {
        bool multi; // wrapped in a layouter of several objects
        const char* scale;
        bool printFrame;
        bool activeFrame;
        double factor;
        bool boxed;
    } cases[] = {
        {false, "1:50", true, false, 0.02, false},   {false, "Angepasst", true, true, 0, true},
        {false, "1:100", false, true, 0.01, false},  {true, "1:20", true, true, 0.05, true},
        {true, "Angepasst", false, false, 0, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.multi ? "multi " : "") + c.scale);
        // appended, not joined: GCC 12 at -O3 reports a false overlap for a
        // literal joined to a number's text
        std::string name("Modell ");
        name.append(std::to_string(++n));
        auto layouter = std::make_unique<TModelSheetLayouter>(name, config);
        // Stays valid through the moves below, since only the ownership changes.
        TModelSheetLayouter* model = layouter.get();
        std::unique_ptr<TprtLayouter> registered = std::move(layouter);
        if (c.multi)
        {
            auto multi = std::make_unique<TprtMultiObjectLayouter>(name, "Wandauswahl");
            multi->SetLayouter(std::move(registered));
            registered = std::move(multi);
        }
        // Put in front of the layouters already there, so that Execute preselects it without a
        // LayoutChanged. Those of earlier cases remain, which is why the names are numbered.
        TprtDocumentTemplates::Instance().RegisterLayouterFirst(TPrintedWall::StaticClass(), "Verlegeplan",
                                                                std::move(registered));
        // The 0.5 set first is none of the expected factors, so a scale left over from it is
        // noticed.
        Form.Modal = [&]
        {
            // what the frame sheet gave the layouter when the dialog opened
            model->SetModelScale(0.5);
            model->SetActiveFrame(c.activeFrame ? frame.get() : nullptr);
            // then the layout sheet writes the options
            config->SetScale(c.scale);
            config->SetPrintFrame(c.printFrame);
            return TprtPrintDialog::mrPrint;
        };
        Dialog->Execute(&Wall, 5);
        // With no layout selected, the index -1 becomes a huge number and at throws, so the case
        // cannot pass by accident.
        ASSERT_EQ(Dialog->LayoutNames.at(size_t(Dialog->LayoutIndex)), name);
        prtTest::TPageCanvas canvas;
        Dialog->BuildDocument(canvas.Device, "");
        EXPECT_DOUBLE_EQ(model->Scale, c.factor);
        EXPECT_EQ(model->Box.IsValid(), c.boxed);
        if (c.boxed)
        {
            EXPECT_DOUBLE_EQ(model->Box.MinX, 1);
            EXPECT_DOUBLE_EQ(model->Box.MaxY, 7);
        }
        // a layouter of one object lays out with them (the other one has
        // no object chosen here)
        if (!c.multi)
        {
            EXPECT_DOUBLE_EQ(model->LaidOutScale, c.factor);
            EXPECT_EQ(model->LaidOutBox.IsValid(), c.boxed);
        }
    }
}

TEST(prtScaleCombo, ItemsForTheCurrentText)
{
    // Seven ratios are offered, and the fitted entry at the end makes eight. "1:50" is the fourth
    // and has index 3; "1:30" is added as the ninth and has index 8.
    const struct
    {
        bool fitted;
        const char* current;
        size_t count;
        int index;
    } cases[] = {
        {true, "1:50", 8, 3},
        {true, "Angepasst", 8, 7},
        // a ratio that is not offered is appended and chosen
        {true, "1:30", 9, 8},
        // without the fitted entry a stored "auto" still shows, appended
        {false, "Angepasst", 8, 7},
        {false, "1:200", 7, 6},
    };
    for (const auto& c : cases)
    {
        // Starts invalid, so a function that leaves it unset does not pass.
        int index = -1;
        const auto items = prtScaleComboItems(c.fitted, c.current, index);
        EXPECT_EQ(items.size(), c.count) << c.current;
        EXPECT_EQ(index, c.index) << c.current;
        EXPECT_EQ(items[size_t(index)], c.current);
    }
}

} // namespace
} // namespace sy
