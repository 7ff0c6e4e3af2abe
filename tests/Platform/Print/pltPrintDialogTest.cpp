/*
 * Tests the print dialog, the booklet dialog and the preview window with real widgets, but without
 * a user. The dialog tests store a callback in Dialogs.Modal, call PrintOrPreview or PrintBooklet,
 * and the callback checks or changes the controls and then clicks one button. What came of it is
 * then read from the preview form, the page defaults or the written PDF. The fixture registers
 * small templates and layouters whose page orientations, such as "PPLP", can be recognised in the
 * output. These registries are shared by the whole process, so SetUp fills them and TearDown
 * empties them for each test. The booklet fixture builds on the first one and adds a folder
 * template.
 */
#include "Platform/Print/pltPrintDialog.h"
#include "Platform/Print/pltCompositePrintDialog.h"
#include "Platform/Print/pltObjectSelection.h"
#include "Platform/Print/pltPrinters.h"
#include "Platform/Print/pltViewerPrinting.h"

#include "pltPrintTestSupport.h"

#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Options/optHive.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Platform/Options/pltOptionPages.h"
#include "Platform/pltOptionEditors.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Printing/prtMultiObjects.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtScales.h"
#include "Users/usrRights.h"
#include "Utils/utlServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <filesystem>

namespace sy
{
namespace
{

using pltPrintTest::App;
using pltPrintTest::PdfOrientations;
using pltPrintTest::RunCommand;
using pltPrintTest::TDialogs;
using pltPrintTest::TTempDir;

// A label's "&" makes a short cut only with a buddy; without one Qt shows the
// ampersand itself.
void ExpectShortCutLabelsHaveBuddies(const QWidget& dialog)
{
    // Counted so that a dialog without any "&" label fails as well; otherwise the loop would have
    // nothing to check and the test would prove nothing.
    int labels = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().contains('&'))
        {
            ++labels;
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    EXPECT_GT(labels, 0);
}

// Templates and layouters are registered under this type's StaticClass(), so it is the key by
// which the dialog finds what can print a floor.
struct TPrintedFloor : TObject
{
    SY_CLASS(TPrintedFloor, TObject)
};

// Pages "Blatt 1" ... in the orientations given, on the installed printer.
struct TSheetsLayouter : TprtLayouter
{
    TSheetsLayouter(std::string name, std::string orientations)
        : TprtLayouter(std::move(name)), Orientations(std::move(orientations))
    {
    }
    // One letter per page: 'L' gives orientation 1 and any other letter 0, so "PPLP" makes four
    // pages with 0, 0, 1, 0. An empty string makes no page.
    std::string Orientations;
    void Layout(TprtDocument& document) override
    {
        for (size_t i = 0; i < Orientations.size(); ++i)
        {
            TprtPage* page = document.AddPage();
            page->SetOrientation(Orientations[i] == 'L' ? 1 : 0);
            // The two captions differ on purpose in the code below: the pattern "Blatt 3" is what
            // the preview returns as page title, while the top caption "Blatt3" has no space and
            // can be searched for as one word in the text taken from the PDF.
            page->SetCaptionPattern("Blatt " + std::to_string(i + 1));
            page->GetPaperFrameView()->SetTopCaption("Blatt" + std::to_string(i + 1));
            // Needs an installed printer, so Layout can only run between the fixture's SetUp and
            // TearDown.
            page->ResolveAtPrinter(prtGetPrinter());
        }
        // Runs once after the loop, when the document holds all its pages with their orientations.
        document.GetPages().LayoutPages();
    }
};

// Offers two items in a fixed order, which the dialog's check list shows as rows 0 and 1. "Floor"
// is switched on and has the caption "Grundriss"; "PlanInfo" is switched off and, having no
// caption, appears under its own name.
struct TFloorTemplate : TprtTemplate
{
    using TprtTemplate::TprtTemplate;
    void Prepare(TObject* object) override
    {
        // Prepare fills the list from scratch, so calling it again for another print leaves two
        // items and not four.
        ClearItems();
        SetItem("Floor", object, true, "Grundriss");
        SetItem("PlanInfo", object, false);
    }
};

// Sets up printers, page defaults, templates and viewer printing afresh for each test. The members
// outlive TearDown, so the temporary directory and the printed floor are still there while the
// registries are being released.
struct pltPrintDialogTest : ::testing::Test
{
    TTempDir Dir;
    TDialogs Dialogs;
    TPrintedFloor Floor;

    void SetUp() override
    {
        App();
        // Both hives are moved into the test's own directory before anything is registered, so
        // that options read or written later do not touch the settings of the account running the
        // tests.
        THiveLocations::SetUserHive(Dir.Path + "/user.reg");
        THiveLocations::SetMachineHive(Dir.Path + "/machine.reg");
        RegisterUserRights();
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
        InstallPrinters();
        // Index 0 is the "PDF" printer, the first one in the dialog's printer list. The page
        // defaults are given the same printer by name below, so the two agree when the dialog
        // opens.
        prtGetPrinter()->SetPrinterIndex(0);
        RegisterPageDefaults();
        TprtPageDefaults::Instance().SetPrinter("PDF");
        auto& r = TprtDocumentTemplates::Instance();
        // The layouters below are attached by the template's name, so the name must match exactly.
        // Template and layouter together also name a variant of the page defaults, as in
        // "Grundriss, Standard Layout".
        r.RegisterTemplate(TPrintedFloor::StaticClass(), std::make_unique<TFloorTemplate>("Grundriss"));
        r.RegisterLayouter(TPrintedFloor::StaticClass(), "Grundriss",
                           std::make_unique<TSheetsLayouter>("Standard Layout", "PPLP"));
        // Registered second, so it is index 1 in the dialog's layout list. Its single landscape
        // page lets a test tell from the output which layouter ran.
        r.RegisterLayouter(TPrintedFloor::StaticClass(), "Grundriss", std::make_unique<TSheetsLayouter>("Eine", "L"));
        // Comes last in SetUp and is undone first in TearDown, so viewer printing never exists
        // without the printers and templates it works with.
        InstallViewerPrinting();
    }
    void TearDown() override
    {
        UninstallViewerPrinting();
        TprtDocumentTemplates::Release();
        UnregisterPageDefaults();
        UninstallPrinters();
        if (ToptAppBase::Exists())
        {
            // Has to be cleared while the instance still exists, just before it is released. The
            // check for Exists() covers a test that ends without an instance.
            ToptAppBase::Instance().WriteBack = false;
            ToptAppBase::ReleaseInstance();
        }
        TAccessControls::ReleaseInstance();
        UnregisterUserRights();
        if (ToptTranslation::Exists())
            ToptTranslation::ReleaseInstance();
        // The hive locations go back only after the options, access controls and translation have
        // been released, so none of them is released with the hives pointing elsewhere.
        THiveLocations::Reset();
    }
    // Dereferences the installed object without a check, so it may only be called after
    // InstallViewerPrinting and before UninstallViewerPrinting.
    TpltViewerPrinting& Printing() { return *pltViewerPrinting(); }
    TpltPrintDialog& Form() { return Printing().Dialog(); }
    // The dialog answers with the button the test clicks after `before`.
    void Answer(QPushButton* TpltPrintDialog::*button, std::function<void(TpltPrintDialog&)> before = {})
    {
        // Button and callback are captured by value, because Answer has long returned when the
        // dialog runs. The handler stays in place until it is replaced, so one Answer serves
        // several PrintOrPreview calls. The QDialog argument is ignored: the form is fetched
        // through Form(), which gives access to its own controls.
        Dialogs.Modal = [this, button, before](QDialog&)
        {
            TpltPrintDialog& d = Form();
            // Must come before the click, since the click ends the dialog and settles the result
            // returned below.
            if (before)
                before(d);
            (d.*button)->click();
            return d.result();
        };
    }
};

TEST_F(pltPrintDialogTest, TheControlsShowTheDialogsState)
{
    // The values are set on the variant that the dialog will open with, and committed, so that
    // they count as the stored state. Cancelling later returns to this state.
    TprtPageDefaults::Instance().SelectVariant("Grundriss, Standard Layout", true);
    TprtPageDefaults::Instance().SetFrameLineWidth(0.05);
    TprtPageDefaults::Instance().SetMargin(0, 1.25);
    TprtPageDefaults::Instance().Commit();
    bool checked = false;
    Answer(&TpltPrintDialog::AbortButton,
           [&](TpltPrintDialog& d)
           {
               // Proves that the dialog was really opened; without the flag the test would pass if
               // the callback never ran. An ASSERT that fails in here leaves only the callback:
               // the button is still clicked and the test goes on.
               checked = true;
               EXPECT_EQ(d.windowTitle(), "Drucken");
               ASSERT_EQ(d.TemplateEdit->count(), 1);
               EXPECT_EQ(d.TemplateEdit->itemText(0), "Grundriss");
               ASSERT_EQ(d.LayoutEdit->count(), 2);
               EXPECT_EQ(d.LayoutEdit->currentText(), "Standard Layout");
               ASSERT_EQ(d.ViewCheckList->count(), 2);
               EXPECT_EQ(d.ViewCheckList->item(0)->text(), "Grundriss");
               EXPECT_EQ(d.ViewCheckList->item(0)->checkState(), Qt::Checked);
               EXPECT_EQ(d.ViewCheckList->item(1)->text(), "PlanInfo");
               EXPECT_EQ(d.ViewCheckList->item(1)->checkState(), Qt::Unchecked);
               EXPECT_EQ(d.PrinterEdit->itemText(0), "PDF");
               EXPECT_EQ(d.PrinterEdit->currentText(), "PDF");
               EXPECT_EQ(d.dxSpinEdit->minimum(), 1);
               EXPECT_EQ(d.dxSpinEdit->maximum(), 20);
               // The page defaults hold centimetres and this box shows millimetres: 0.05 becomes
               // 0.5.
               EXPECT_DOUBLE_EQ(d.dxSpinEditWidth->value(), 0.5);
               // The stored margin is 1.25, but the box shows one decimal, hence 1.2. Margin 0 is
               // the left one; the right one, changed below, is margin 2.
               EXPECT_DOUBLE_EQ(d.dxSpinEditLeftMargin->value(), 1.2);
               EXPECT_DOUBLE_EQ(d.dxSpinEditLeftMargin->maximum(), 10.0);
               // the PDF printer's paper keeps 5 mm
               EXPECT_DOUBLE_EQ(d.dxSpinEditTopMargin->minimum(), 0.5);
               EXPECT_TRUE(d.PrintButton->isEnabled());
               EXPECT_TRUE(d.PreviewButton->isEnabled());
               EXPECT_TRUE(d.PDFExportButton->isEnabled());
               EXPECT_FALSE(d.PrintButton->isDefault());
               EXPECT_TRUE(d.PreviewButton->isDefault());
               EXPECT_EQ(d.cxPageControl->tabText(0), "Allgemein");
               // the user's changes reach the page defaults
               d.dxSpinEditRightMargin->setValue(3.3);
               EXPECT_DOUBLE_EQ(TprtPageDefaults::Instance().GetMargin(2), 3.3);
               d.CheckDrawFrame->setChecked(false);
               EXPECT_FALSE(TprtPageDefaults::Instance().GetFrameVisible());
               // The line width only matters with a frame, so unticking the frame also locks this
               // box.
               EXPECT_FALSE(d.dxSpinEditWidth->isEnabled());
               d.PortraitRadioButton->setChecked(true);
               EXPECT_EQ(TprtPageDefaults::Instance().GetOrientation(), 0);
               d.LayoutEdit->setCurrentIndex(1);
               // Choosing another layouter also switches the selected variant of the page
               // defaults. From here on, values are read from and written to "Grundriss, Eine".
               EXPECT_EQ(TprtPageDefaults::Instance().WorkList().Selected().Name(), "Grundriss, Eine");
           });
    Printing().PrintOrPreview(nullptr, &Floor, true);
    EXPECT_TRUE(checked);
    // cancelled: the changes are taken back
    TprtPageDefaults::Instance().SelectVariant("Grundriss, Standard Layout", true);
    // The variant had to be selected again, because the right margin was changed to 3.3 while
    // "Grundriss, Standard Layout" was current and the dialog switched to "Grundriss, Eine"
    // afterwards.
    EXPECT_DOUBLE_EQ(TprtPageDefaults::Instance().GetMargin(2), 1.2);
    EXPECT_TRUE(TprtPageDefaults::Instance().GetFrameVisible());
    EXPECT_EQ(Printing().LastPreview(), nullptr);
}

TEST_F(pltPrintDialogTest, ItsShortCutLabelsHaveBuddies)
{
    bool checked = false;
    Answer(&TpltPrintDialog::AbortButton,
           [&](TpltPrintDialog& d)
           {
               checked = true;
               ExpectShortCutLabelsHaveBuddies(d);
           });
    Printing().PrintOrPreview(nullptr, &Floor, true);
    EXPECT_TRUE(checked);
}

// A page laid out on a sheet of its own (a paper plan's A3 in a folder of
// A4 pages) is previewed on that sheet; the other pages on the paper of the
// list.
TEST_F(pltPrintDialogTest, PreviewShowsAPageOnItsOwnSheet)
{
    // The form is driven directly here, without dialog or document. Paper is given as width,
    // height and four margins in centimetres.
    TprtPreviewForm form;
    form.SetPaper(29.7, 21, 0.5, 0.5, 0.5, 0.5);
    form.Clear();
    // Page settings go to the current page: this call is for page 1, NewPage starts page 2, and
    // SetPagePaper then changes page 2 alone.
    form.SetPageOrientation(1);
    form.NewPage();
    form.SetPageOrientation(1);
    form.SetPagePaper(42, 29.7, 0.5, 0.5, 0.5, 0.5);
    const QImage paper = form.RenderPage(1), own = form.RenderPage(2);
    ASSERT_FALSE(paper.isNull());
    ASSERT_FALSE(own.isNull());
    // Both pages are rendered at the same scale, so the pixel sizes must stand in the same ratio
    // as the sheets: 42 / 29.7 and 29.7 / 21 are both about 1.414. The tolerance takes up the
    // rounding to whole pixels.
    EXPECT_NEAR(double(own.width()) / paper.width(), 42 / 29.7, 0.02);
    EXPECT_NEAR(double(own.height()) / paper.height(), 29.7 / 21, 0.02);
}

TEST_F(pltPrintDialogTest, PreviewShowsThePagesWithThumbnailsAndNavigation)
{
    Answer(&TpltPrintDialog::PreviewButton);
    Printing().PrintOrPreview(nullptr, &Floor, true);
    TprtPreviewForm* preview = Printing().LastPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->PageCount(), 4);
    EXPECT_EQ(preview->Thumbnails->count(), 4);
    // the page list spoke English ("Page 3") in the German program
    EXPECT_EQ(preview->Thumbnails->item(2)->text(), "Seite 3");
    std::string orientations;
    // The form numbers its pages from 1, while the thumbnail rows start at 0; row 2 above is
    // therefore "Seite 3".
    for (int i = 1; i <= 4; ++i)
        orientations += preview->PageOrientation(i) == 1 ? "L" : "P";
    EXPECT_EQ(orientations, "PPLP");
    EXPECT_EQ(preview->PageTitle(3), "Blatt 3");
    // Page 3 is the only 'L' in "PPLP", so only this page can show that the orientation reaches
    // the rendered image.
    const QImage landscape = preview->RenderPage(3);
    ASSERT_FALSE(landscape.isNull());
    EXPECT_GT(landscape.width(), landscape.height());
    // something is drawn on the white sheet
    bool inked = false;
    // Looks at every second pixel in both directions and stops at the first one that is not white.
    for (int y = 0; y < landscape.height() && !inked; y += 2)
        for (int x = 0; x < landscape.width() && !inked; x += 2)
            inked = landscape.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);

    int changes = 0;
    // The callback holds a reference to the local counter, so the preview must not report changes
    // after this test has ended; it is deleted below.
    preview->SetOnChange([&](IprtPreviewNavigation&) { ++changes; });
    EXPECT_TRUE(preview->IsFirstPage());
    EXPECT_FALSE(preview->IsLastPage());
    // Stepping back from the first page leaves the page at 1, just as NextPage further down stays
    // at 4 on the last page.
    preview->PrevPage();
    EXPECT_EQ(preview->CurrentPage(), 1);
    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->Thumbnails->currentRow(), 1);
    preview->LastPage();
    EXPECT_TRUE(preview->IsLastPage());
    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage(), 4);
    preview->Thumbnails->setCurrentRow(2);
    EXPECT_EQ(preview->CurrentPage(), 3);
    // Five navigation steps were made: PrevPage, NextPage, LastPage, NextPage again and the click
    // on a thumbnail row. The check is a lower bound, so a step may report more than once.
    EXPECT_GE(changes, 5);

    preview->resize(600, 500);
    // The sizes are fixed before FitPage, because the fitted zoom depends on them. The checks
    // below compare only against that fitted value and need no absolute number.
    preview->Preview->resize(400, 500);
    preview->FitPage();
    const double fitted = preview->Preview->Zoom();
    preview->ZoomIn();
    EXPECT_NEAR(preview->Preview->Zoom(), fitted * 1.5, 1e-9);
    // With f as the fitted zoom the steps run f, 1.5f, f, f / 1.5. The two PreviousZoom calls then
    // go back through the history, first to f and then to 1.5f, which shows that more than one
    // earlier zoom is remembered.
    preview->ZoomOut();
    preview->ZoomOut();
    EXPECT_NEAR(preview->Preview->Zoom(), fitted / 1.5, 1e-9);
    preview->PreviousZoom();
    preview->PreviousZoom();
    EXPECT_NEAR(preview->Preview->Zoom(), fitted * 1.5, 1e-9);
    EXPECT_TRUE(preview->IsZoomMode());
    preview->SetPanMode();
    EXPECT_TRUE(preview->IsPanMode());
    EXPECT_FALSE(preview->IsZoomMode());
    preview->SetZoomMode();
    EXPECT_TRUE(preview->IsZoomMode());
    // the form's print command is there for the main window to map
    EXPECT_NE(FindCommand(preview->GetCommands(), "Print"), nullptr);
    // The test disposes of the preview itself; closing the dialog does not do it.
    delete preview;
}

TEST_F(pltPrintDialogTest, PdfExportWritesTheChosenFileInPageOrder)
{
    const std::string file = Dir.Path + "/Grundriss.pdf";
    // Stands for the file the user would pick in the file dialog, so it must be set before the
    // export button is clicked.
    Dialogs.FileAnswer = QString::fromStdString(file);
    Answer(&TpltPrintDialog::PDFExportButton);
    Printing().PrintOrPreview(nullptr, &Floor, false);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(PdfOrientations(file), "PPLP");
    const std::string text = RunCommand("pdftotext -layout '" + file + "' - 2>&1");
    // Each search starts where the previous caption was found. "Blatt2" ahead of "Blatt1" would
    // therefore not be found, and the loop checks the order as well as the presence of the pages.
    size_t at = 0;
    for (int i = 1; i <= 4; ++i)
    {
        const size_t found = text.find("Blatt" + std::to_string(i), at);
        ASSERT_NE(found, std::string::npos) << i << "\n" << text;
        at = found;
    }
    // cancelling the file choice writes nothing
    std::filesystem::remove(file);
    Dialogs.FileAnswer.clear();
    // The handler set by Answer is still in place and clicks the export button again. The old file
    // was removed first, so a file found now could only come from this second run.
    Printing().PrintOrPreview(nullptr, &Floor, false);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(pltPrintDialogTest, PrintingTakesTheCopiesForTheJobOnly)
{
    const std::string file = Dir.Path + "/Kopien.pdf";
    Dialogs.FileAnswer = QString::fromStdString(file);
    Answer(&TpltPrintDialog::PrintButton,
           [](TpltPrintDialog& d)
           {
               // Two copies of the layouter "Eine", which has one landscape page, give the
               // expected "LL".
               d.dxSpinEdit->setValue(2);
               d.LayoutEdit->setCurrentIndex(1);
           });
    Printing().PrintOrPreview(nullptr, &Floor, false);
    ASSERT_TRUE(std::filesystem::exists(file));
    // the PDF printer has no copy count: it writes both copies
    EXPECT_EQ(PdfOrientations(file), "LL");
    // The 2 entered in the dialog must not stay on the shared printer, or the next job would start
    // with two copies.
    EXPECT_EQ(prtGetPrinter()->GetCopies(), 1);
}

TEST_F(pltPrintDialogTest, OnlyClassesWithATemplateCanBePrinted)
{
    struct TOther : TObject
    {
    } other;
    EXPECT_TRUE(Printing().CanPrint(&Floor));
    EXPECT_FALSE(Printing().CanPrint(&other));
    EXPECT_FALSE(Printing().CanPrint(nullptr));
    // The floor has a print template, but this fixture registers no composite template, and a
    // booklet needs one. The booklet fixture further down expects true for the same object.
    EXPECT_FALSE(Printing().CanPrintBooklet(&Floor));
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

struct TFloorConfig : TprtModelLayoutConfig
{
    TFloorConfig() : TprtModelLayoutConfig("Printing.TestFloorplan") {}
};

// A layouter whose options are a model layout cluster.
struct TConfiguredLayouter : TSheetsLayouter
{
    // The single portrait page is of no interest here; the layouter exists for its option page.
    TConfiguredLayouter() : TSheetsLayouter("Mit Maßstab", "P") {}
    // Not owned: the cluster is created by ToptAppBase, and the layouter never deletes it. It must
    // be set before the layouter is registered, since GetConfig hands it out as it is, null
    // included.
    TFloorConfig* Config = nullptr;
    ToptCluster* GetConfig() override { return Config; }
    void CreateOptionPages(IprtPageControl& pages, TprtItemList&) override { CreateConfigPage(pages); }
};

TEST_F(pltPrintDialogTest, ALayoutersOptionsWithTheScaleDropDown)
{
    auto layouter = std::make_unique<TConfiguredLayouter>();
    layouter->Config = ToptAppBase::Instance().CreateCluster<TFloorConfig>();
    // Refers to the cluster and not to the layouter, so it stays usable after the layouter has
    // been moved into the registry below.
    TFloorConfig& config = *layouter->Config;
    // 1:30 is chosen because it is not among the offered scales. The drop-down must add it to its
    // eight, which gives the nine entries checked below.
    config.SetScale("1:30");
    // Placed ahead of the two layouters from SetUp, so the dialog opens with this one selected and
    // shows its option page at once.
    TprtDocumentTemplates::Instance().RegisterLayouterFirst(TPrintedFloor::StaticClass(), "Grundriss",
                                                            std::move(layouter));
    Answer(&TpltPrintDialog::AbortButton,
           [&](TpltPrintDialog& d)
           {
               ASSERT_EQ(d.LayoutEdit->currentText(), "Mit Maßstab");
               ASSERT_GE(d.cxPageControl->count(), 2);
               EXPECT_EQ(d.cxPageControl->tabText(1), "Standard Layout");
               auto* combo = d.cxPageControl->findChild<TprtScaleComboBox*>();
               ASSERT_NE(combo, nullptr);
               // the offered scales with the stored one appended
               EXPECT_EQ(combo->count(), 9);
               EXPECT_EQ(combo->currentText(), "1:30");
               combo->setCurrentIndex(5);
               // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so
               // the test sends it by hand. Without it the choice would not reach the config.
               emit combo->activated(5);
               EXPECT_EQ(config.GetScaleText(), "1:100");
           });
    Printing().PrintOrPreview(nullptr, &Floor, true);
    // cancelled: the layouter's options are taken back as well
    EXPECT_EQ(config.GetScaleText(), "Angepasst");
}

// The layouter's sheets are made before the dialog is first shown: they
// must be built to the width of the tab widget, not to their 200 px
// minimum, so that no caption is cut.
TEST_F(pltPrintDialogTest, TheOptionSheetsAreBuiltToTheTabsWidth)
{
    auto layouter = std::make_unique<TConfiguredLayouter>();
    layouter->Config = ToptAppBase::Instance().CreateCluster<TFloorConfig>();
    TprtDocumentTemplates::Instance().RegisterLayouterFirst(TPrintedFloor::StaticClass(), "Grundriss",
                                                            std::move(layouter));
    // Counts the sheets that were really checked, so that a dialog without any option sheet cannot
    // pass.
    int sheets = 0;
    Answer(&TpltPrintDialog::AbortButton,
           [&](TpltPrintDialog& d)
           {
               const int tabWidth = d.cxPageControl->width();
               // The limits of 350 here and 300 below lie clearly above the 200 px minimum, so a
               // sheet left at its minimum width fails.
               EXPECT_GT(tabWidth, 350);
               // the sheets have no meta-object of their own: found by their C++ class
               for (QWidget* widget : d.cxPageControl->findChildren<QWidget*>())
               {
                   auto* sheet = dynamic_cast<ToptTabSheet*>(widget);
                   if (!sheet)
                       continue;
                   ++sheets;
                   QWidget* content = sheet->Content();
                   EXPECT_GT(content->width(), 300);
                   EXPECT_LE(content->width(), tabWidth);
                   for (QCheckBox* box : content->findChildren<QCheckBox*>())
                   {
                       SCOPED_TRACE(box->text().toStdString());
                       // A box at least as wide as its size hint has room for its whole caption.
                       // The next check makes sure that it also ends inside the sheet and is not
                       // cut there.
                       EXPECT_GE(box->width(), box->sizeHint().width());
                       EXPECT_LE(box->geometry().right(), content->width());
                   }
               }
           });
    Printing().PrintOrPreview(nullptr, &Floor, true);
    EXPECT_GT(sheets, 0);
}

TEST_F(pltPrintDialogTest, ThePageOptionsChooseOrientationAndPrinter)
{
    // The editors work on this group, so it is declared before the parent widget and destroyed
    // after it. The description d is used again for the second editor with another kind and entry
    // name.
    ToptGroup group("Default");
    ToptOptionDescription d;
    d.Editor = ToptEditorKind::PageOrientation;
    d.Entry = "Orientation";
    QWidget parent;
    QRect rect(0, 0, 200, 20);
    auto* orientation = qobject_cast<QComboBox*>(CreateOptionEditor(d, &group, nullptr, rect, &parent));
    ASSERT_NE(orientation, nullptr);
    ASSERT_EQ(orientation->count(), 2);
    EXPECT_EQ(orientation->itemText(0), "Querformat");
    EXPECT_EQ(orientation->currentText(), "Hochformat"); // no entry reads portrait
    orientation->setCurrentIndex(0);
    // Sent by hand because setCurrentIndex does not send it. The group had no "Orientation" entry
    // until now; the editor creates it on this signal.
    emit orientation->activated(0);
    auto* entry = dynamic_cast<ToptStringEntry*>(group.FindEntry("Orientation"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Value, "landscape");

    d.Editor = ToptEditorKind::Printer;
    d.Entry = "Printer";
    auto* printer = qobject_cast<QComboBox*>(CreateOptionEditor(d, &group, nullptr, rect, &parent));
    ASSERT_NE(printer, nullptr);
    ASSERT_GE(printer->count(), 1);
    EXPECT_EQ(printer->itemText(0), "PDF"); // our own PDF printer is always there
    EXPECT_EQ(printer->currentIndex(), 0);
    // Unlike the orientation, this entry is already in the group when the signal arrives, so the
    // editor meets an existing entry here.
    group.AddEntry(std::make_unique<ToptStringEntry>("Printer", "PDF"));
    emit printer->activated(0);
    EXPECT_EQ(dynamic_cast<ToptStringEntry*>(group.FindEntry("Printer"))->Value, "PDF");
}

// A class of its own, so that the multi-object template below does not mix with the templates
// registered for the floor.
struct TPrintedStorey : TObject
{
    SY_CLASS(TPrintedStorey, TObject)
};

// Three walls in the lists "PlanInfo" and "WallView"; "Wand 2" is marked.
struct TStoreyTemplate : TprtMultiObjectTemplate
{
    using TprtMultiObjectTemplate::TprtMultiObjectTemplate;
    // The lists keep pointers to these walls, so the walls live in the template, which stays
    // registered until TearDown releases the registry.
    TPrintedFloor Walls[3];
    void Prepare(TObject*) override
    {
        ClearItems();
        TprtObjectItemSet set;
        // Each wall goes into both lists, six additions in all. FindOrAdd creates a list in the
        // first round and returns the same one afterwards. The last argument marks a wall and is
        // true only for i == 1, which is "Wand 2".
        for (int i = 0; i < 3; ++i)
            for (auto [list, caption] : {std::pair{"PlanInfo", "Spiegel"}, std::pair{"WallView", "Wandansicht"}})
                set.FindOrAdd(list, caption)->Add("Wand " + std::to_string(i + 1), &Walls[i], i == 1);
        AdoptLists(set);
    }
};

TEST_F(pltPrintDialogTest, TheWallSelectionSheetChoosesThePrintedObjects)
{
    TPrintedStorey storey;
    auto& r = TprtDocumentTemplates::Instance();
    r.RegisterTemplate(TPrintedStorey::StaticClass(), std::make_unique<TStoreyTemplate>("Verlegepläne"));
    auto multi = std::make_unique<TprtMultiObjectLayouter>("Standard Layout", "Wandauswahl");
    // The inner layouter lays out a single object and the outer one runs it for each selected
    // wall. With one 'L' page per wall, the page count equals the number of walls chosen.
    multi->SetLayouter(std::make_unique<TSheetsLayouter>("Standard Layout", "L"));
    r.RegisterLayouter(TPrintedStorey::StaticClass(), "Verlegepläne", std::move(multi));
    Answer(&TpltPrintDialog::PreviewButton,
           [&](TpltPrintDialog& d)
           {
               ASSERT_GE(d.cxPageControl->count(), 2);
               EXPECT_EQ(d.cxPageControl->tabText(1), "Wandauswahl");
               auto* sheet = d.cxPageControl->findChild<TpltObjectSelection*>();
               ASSERT_NE(sheet, nullptr);
               ASSERT_EQ(sheet->ObjectCheckList->count(), 3);
               EXPECT_EQ(sheet->ObjectCheckList->item(2)->text(), "Wand 3");
               // Reduces the selection to the marked walls, here "Wand 2" alone, whatever was
               // ticked before.
               sheet->ButtonSelectMarked->click();
               EXPECT_EQ(sheet->ObjectCheckList->item(0)->checkState(), Qt::Unchecked);
               EXPECT_EQ(sheet->ObjectCheckList->item(1)->checkState(), Qt::Checked);
               // the user ticks the third wall as well
               sheet->ObjectCheckList->item(2)->setCheckState(Qt::Checked);
           });
    Printing().PrintOrPreview(nullptr, &storey, true);
    TprtPreviewForm* preview = Printing().LastPreview();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->PageCount(), 2);
    // The title is the name of the wall and not the "Blatt 1" that the inner layouter sets, so the
    // outer layouter puts its own caption on the pages.
    EXPECT_EQ(preview->PageTitle(1), "Wand 2");
    EXPECT_EQ(preview->PageTitle(2), "Wand 3");
    delete preview;
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// A folder over the printed floor: the floor with two parts below it; the
// element "Blätter" prints one page per item, captioned with the item.
struct TFolderItem : TprtCompositeItem
{
    // The three nodes of the folder share one printed object, so the caption is stored here to
    // tell them apart.
    TFolderItem(TObject* object, std::string caption) : TprtCompositeItem(object), Caption(std::move(caption))
    {
    }
    std::string GetCaption() const override { return Caption; }
    std::string Caption;
};

struct TSheetElement : TprtElement
{
    std::string GetName() const override { return "Blätter"; }
    // The printed object is ignored: the pages differ only by the copy index, so the output shows
    // which copy a page belongs to.
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, TObject*, TprtDocument* parent,
                                                 TprtCompositeTemplate& owner) override
    {
        auto document = std::make_unique<TprtDocument>(canvas, parent, nullptr, "Blätter", "Blätter");
        TprtPage* page = document->AddPage();
        // Copy index 0 is landscape and later copies are portrait. The index starts at 0 but the
        // caption at 1, so the first copy reads "Kopie1".
        page->SetOrientation(owner.GetCopyIndex() == 0 ? 1 : 0);
        page->GetPaperFrameView()->SetTopCaption("Kopie" + std::to_string(owner.GetCopyIndex() + 1));
        page->ResolveAtPrinter(prtGetPrinter());
        return document;
    }
};

struct TSheetFolder : TprtCompositeTemplate
{
    // The virtual call runs this class's own Initialize, because during construction the object is
    // not yet of any more derived type.
    explicit TSheetFolder(TprtContext& context) : TprtCompositeTemplate(context) { Initialize(); }
    void Initialize() override
    {
        GetElements().Add(std::make_unique<TSheetElement>());
        // Without a context item the folder keeps its element but has an empty tree. The element
        // is added first because it does not depend on an item.
        TprtContextItem* item = GetContext().GetItems().GetItem(0);
        if (!item)
            return;
        TprtItemNode* floor =
            GetItemTree().AddRoot(std::make_unique<TFolderItem>(item->GetObject(), "Geschoss"));
        // With the root this makes three nodes, and each ticked node gives one page per copy.
        floor->AddChild(std::make_unique<TFolderItem>(item->GetObject(), "Teil 1"));
        floor->AddChild(std::make_unique<TFolderItem>(item->GetObject(), "Teil 2"));
    }
};

struct pltCompositePrintDialogTest : pltPrintDialogTest
{
    void SetUp() override
    {
        // The base fixture must be ready first, and TearDown runs the other way round: the folder
        // templates are released before the base is taken down.
        pltPrintDialogTest::SetUp();
        TprtCompositeTemplates::Instance().Register(
            {"Blattmappe", [](TprtContext& c) { return c.GetItems().Count() > 0; },
             [](TprtContext& c) { return std::make_unique<TSheetFolder>(c); }});
    }
    void TearDown() override
    {
        TprtCompositeTemplates::Release();
        pltPrintDialogTest::TearDown();
    }
    TpltCompositePrintDialog& Folder() { return Printing().BookletDialog(); }
    void AnswerFolder(QPushButton* TpltCompositePrintDialog::*button,
                      std::function<void(TpltCompositePrintDialog&)> before = {})
    {
        // Works like Answer of the base fixture, but reaches the booklet dialog through Folder().
        // Both use the same Dialogs.Modal slot, so the later call replaces the earlier one.
        Dialogs.Modal = [this, button, before](QDialog&)
        {
            TpltCompositePrintDialog& d = Folder();
            if (before)
                before(d);
            (d.*button)->click();
            return d.result();
        };
    }
};

TEST_F(pltCompositePrintDialogTest, TheTreeAndTheElementTableShowTheFolderAndTheirClicksReachIt)
{
    EXPECT_TRUE(Printing().CanPrintBooklet(&Floor));
    EXPECT_FALSE(Printing().CanPrintBooklet(nullptr));
    AnswerFolder(&TpltCompositePrintDialog::PreviewButton,
                 [](TpltCompositePrintDialog& d)
                 {
                     EXPECT_EQ(d.windowTitle(), "Mappe drucken");
                     ASSERT_EQ(d.TemplateComboBox->count(), 1);
                     EXPECT_EQ(d.TemplateComboBox->currentText(), "Blattmappe");
                     QStringList tabs;
                     for (int i = 0; i < d.cxPageControl->count(); ++i)
                         tabs << d.cxPageControl->tabText(i);
                     EXPECT_EQ(tabs, (QStringList{"Allgemein", "Objektauswahl", "Elemente"}));
                     // the tree: the floor ticked with its two parts
                     ASSERT_EQ(d.ItemsTreeView->topLevelItemCount(), 1);
                     QTreeWidgetItem* floor = d.ItemsTreeView->topLevelItem(0);
                     EXPECT_EQ(floor->text(0), "Geschoss");
                     ASSERT_EQ(floor->childCount(), 2);
                     EXPECT_EQ(floor->checkState(0), Qt::Checked);
                     // unticking the floor unticks its parts
                     floor->setCheckState(0, Qt::Unchecked);
                     EXPECT_EQ(floor->child(0)->checkState(0), Qt::Unchecked);
                     EXPECT_EQ(floor->child(1)->checkState(0), Qt::Unchecked);
                     // Ticking works downwards only: the second part is selected again while the
                     // floor above it stays off, as the two checks on the nodes confirm.
                     floor->child(1)->setCheckState(0, Qt::Checked);
                     TprtItemNode& node = *d.Logic().GetTemplate()->GetItemTree().GetNode(0);
                     EXPECT_FALSE(node.GetItem().IsSelected());
                     EXPECT_TRUE(node.GetChildren().GetNode(1)->GetItem().IsSelected());
                     // the element table: "Element", "K1" ... "K8"
                     ASSERT_EQ(d.ElementsView->rowCount(), 1);
                     ASSERT_EQ(d.ElementsView->columnCount(), 9);
                     EXPECT_EQ(d.ElementsView->horizontalHeaderItem(8)->text(), "K8");
                     EXPECT_EQ(d.ElementsView->item(0, 0)->text(), "Blätter");
                     EXPECT_FALSE(d.ElementsView->item(0, 0)->flags() & Qt::ItemIsEditable);
                     // Column 0 holds the element's name, so column 2 is the second copy, "K2",
                     // which has copy index 1.
                     d.ElementsView->item(0, 2)->setCheckState(Qt::Unchecked);
                     TprtElement& element = *d.Logic().GetTemplate()->GetElements().GetElement(0);
                     EXPECT_FALSE(element.GetCopySwitch(1));
                     EXPECT_TRUE(element.GetCopySwitch(0));
                     d.DeselectAllElementsButton->click();
                     EXPECT_EQ(d.ElementsView->item(0, 1)->checkState(), Qt::Unchecked);
                     d.SelectAllElementsButton->click();
                     // This column was switched off one by one above and then again with all the
                     // others, so the button has to restore both.
                     EXPECT_EQ(d.ElementsView->item(0, 2)->checkState(), Qt::Checked);
                     // Three copies are asked for so that the single preview page below shows that
                     // the preview does not repeat copies.
                     d.Page.CopiesEdit->setValue(3);
                 });
    Printing().PrintBooklet(nullptr, &Floor);
    // the preview builds one copy: the one ticked part
    TprtPreviewForm* preview = Printing().LastPreview();
    ASSERT_NE(preview, nullptr);
    // Floor and "Teil 1" are unticked and "Teil 2" is ticked; with one element that makes one
    // page.
    EXPECT_EQ(preview->PageCount(), 1);
    delete preview;
    // the folder lets go of the model once built
    EXPECT_EQ(Folder().Logic().GetTemplate(), nullptr);
}

TEST_F(pltCompositePrintDialogTest, ItsShortCutLabelsHaveBuddies)
{
    bool checked = false;
    AnswerFolder(&TpltCompositePrintDialog::AbortButton,
                 [&](TpltCompositePrintDialog& d)
                 {
                     checked = true;
                     ExpectShortCutLabelsHaveBuddies(d);
                 });
    Printing().PrintBooklet(nullptr, &Floor);
    EXPECT_TRUE(checked);
}

TEST_F(pltCompositePrintDialogTest, PrintingOnThePdfPrinterWritesEveryCopyAndCancellingWritesNothing)
{
    const std::string file = Dir.Path + "/Mappe.pdf";
    Dialogs.FileAnswer = QString::fromStdString(file);
    AnswerFolder(&TpltCompositePrintDialog::PrintButton,
                 [](TpltCompositePrintDialog& d)
                 {
                     // the viewer offers print and preview, no export
                     EXPECT_TRUE(d.PrintButton->isEnabled());
                     EXPECT_FALSE(d.PDFExportButton->isEnabled());
                     EXPECT_TRUE(d.PreviewButton->isDefault());
                     d.Page.CopiesEdit->setValue(2);
                 });
    Printing().PrintBooklet(nullptr, &Floor);
    ASSERT_TRUE(std::filesystem::exists(file));
    // three items, two copies; the first copy landscape
    EXPECT_EQ(PdfOrientations(file), "LLLPPP");
    const std::string text = RunCommand("pdftotext -layout '" + file + "' - 2>&1");
    EXPECT_LT(text.find("Kopie1"), text.find("Kopie2")) << text;

    std::filesystem::remove(file);
    // The file answer is still set, so if no file appears, that is due to the abort button alone.
    AnswerFolder(&TpltCompositePrintDialog::AbortButton);
    Printing().PrintBooklet(nullptr, &Floor);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace sy
