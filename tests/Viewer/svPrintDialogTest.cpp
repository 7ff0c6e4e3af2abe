// The print dialog "Drucken" of the program on the sample house, driven as
// the user drives it: sheets chosen, scales, orientation, margins and copies
// set, then "PDF Export" or "Drucken" on the PDF printer; the PDF file is
// read back with poppler's tools. A scale chosen on the wall plan's sheet
// "Standard Layout" printed the wall fitted ("Maßstab 1 : 63" for 1:50)
// until the dialog was opened again.

#include "svProgramFixture.h"

#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Platform/Print/pltPrintDialog.h"
#include "Platform/Print/pltViewerPrinting.h"
#include "Platform/pltViewerForm.h"
#include "Printing/prtPlanOptions.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"

#include "syPdfPages.h"
#include "syRunCommand.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <unistd.h>

using namespace sy;

namespace svprint
{

std::string PrintDir()
{
    static const std::string dir = std::string("/tmp/sy-print-dialog-").append(std::to_string(::getpid()));
    return dir;
}

// The dialog is shown, the user's steps are taken, then the button is
// clicked; every file chooser answers the test's file.
struct TPrintDialogs : IpltDialogs
{
    std::function<void(TpltPrintDialog&)> Steps;
    QPushButton* TpltPrintDialog::*Button = &TpltPrintDialog::PDFExportButton;
    QString File;
    std::vector<std::string> Messages;

    int ExecModal(QDialog& dialog) override
    {
        auto* d = dynamic_cast<TpltPrintDialog*>(&dialog);
        if (!d)
            return 0;
        d->show();
        QCoreApplication::processEvents();
        if (Steps)
            Steps(*d);
        (d->*Button)->click();
        QCoreApplication::processEvents();
        return d->result();
    }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool) override
    {
        Messages.push_back(text.toStdString());
    }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseFile(QWidget*, const QString&, const QString&, const QString&, bool) override
    {
        return File;
    }
};

std::string Shell(const std::string& command)
{
    return test::RunCommand(command + " 2>&1").Output;
}

// The left edge of the leftmost word of the first page, in points.
double LeftmostWord(const std::string& file)
{
    const std::string boxes = Shell("pdftotext -f 1 -l 1 -bbox '" + file + "' -");
    const std::regex word("<word xMin=\"([0-9.]+)\"");
    double left = 1e9;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
        left = std::min(left, std::stod((*it)[1].str()));
    return left;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class PrintDialogTest : public test::TsvProgramFixture
{
public:
    static void SetUpTestSuite() { test::WriteSampleHouse(PrintDir() + "/house.SYV", true); }
    static void TearDownTestSuite() { std::filesystem::remove_all(PrintDir()); }

    void SetUp() override
    {
        StartProgram(Dialogs, {}, 1200, 800);
        ASSERT_TRUE(Main->OpenFile(PrintDir() + "/house.SYV"));
        QCoreApplication::processEvents();
        auto* form = dynamic_cast<TsvViewerForm*>(Main->ActiveViewerForm());
        ASSERT_NE(form, nullptr);
        Floor = form->NavSelection().GetFloor();
        ASSERT_NE(Floor, nullptr);
        ASSERT_EQ(Floor->Ident(), "EG");
    }

    TwObject* Object(const std::string& ident)
    {
        if (ident == Floor->Ident())
            return Floor;
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* wall = dynamic_cast<TWall*>(child); wall && wall->Ident() == ident)
                return wall;
        return nullptr;
    }

    // The object printed through the dialog into the file; the file's text.
    std::string Print(const std::string& ident, const std::string& file,
                      std::function<void(TpltPrintDialog&)> steps,
                      QPushButton* TpltPrintDialog::*button = &TpltPrintDialog::PDFExportButton)
    {
        TwObject* object = Object(ident);
        EXPECT_NE(object, nullptr) << ident;
        std::filesystem::remove(file);
        Dialogs.File = QString::fromStdString(file);
        Dialogs.Button = button;
        Dialogs.Steps = std::move(steps);
        pltViewerPrinting()->PrintOrPreview(Main.get(), object, false);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        return Shell("pdftotext -layout '" + file + "' -");
    }

    TPrintDialogs Dialogs;
    TFloor* Floor = nullptr;
};

// The sheet of that caption made current, as a click on its tab does.
QWidget* ShowSheet(TpltPrintDialog& d, const std::string& caption)
{
    for (int i = 0; i < d.cxPageControl->count(); ++i)
        if (d.cxPageControl->tabText(i).toStdString() == caption)
        {
            d.cxPageControl->setCurrentIndex(i);
            QCoreApplication::processEvents();
            return d.cxPageControl->widget(i);
        }
    ADD_FAILURE() << "no sheet " << caption;
    return nullptr;
}

// The scale drop-down of a sheet: the layout options' one or the model
// frame's "ScaleEdit".
QComboBox* ScaleBox(QWidget* sheet)
{
    if (!sheet)
        return nullptr;
    if (auto* combo = sheet->findChild<TprtScaleComboBox*>())
        return combo;
    return sheet->findChild<QComboBox*>(QStringLiteral("ScaleEdit"));
}

// The entry chosen from the drop-down's list.
void Choose(QComboBox* combo, const std::string& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    QCoreApplication::processEvents();
}

// The check box on the row of the caption on an option sheet.
QCheckBox* BoxBeside(QWidget* sheet, const char* caption)
{
    for (QLabel* label : sheet->findChildren<QLabel*>(QStringLiteral("CaptionLabel")))
        if (label->text().trimmed() == QString::fromUtf8(caption))
            for (QCheckBox* box : label->parentWidget()->findChildren<QCheckBox*>())
                if (box->parentWidget() == label->parentWidget() &&
                    box->geometry().top() <= label->geometry().center().y() &&
                    label->geometry().center().y() <= box->geometry().bottom())
                    return box;
    return nullptr;
}

// The captions of the dialog's sheets.
std::vector<std::string> Sheets(TpltPrintDialog& d)
{
    std::vector<std::string> captions;
    for (int i = 0; i < d.cxPageControl->count(); ++i)
        captions.push_back(d.cxPageControl->tabText(i).toStdString());
    return captions;
}

void ChooseTemplate(TpltPrintDialog& d, const std::string& name)
{
    const int index = d.TemplateEdit->findText(QString::fromStdString(name));
    ASSERT_GE(index, 0) << name;
    d.TemplateEdit->setCurrentIndex(index);
    QCoreApplication::processEvents();
}

// A scale chosen on any sheet of the dialog prints at once, and the sheet
// beside it that edits the same scale shows it when it is shown.
TEST_F(PrintDialogTest, TheScaleChosenOnAnySheetIsTheScaleOfThePrint)
{
    struct Case
    {
        const char* object;
        const char* templateName;
        const char* sheet;
        const char* scale;
        const char* otherSheet; // also showing the scale; empty when none
        const char* printed;
    } cases[] = {
        {"W1", "Verlegeplan", "Standard Layout", "1:50", "Wandansicht", "Maßstab 1 : 50"},
        {"W2", "Verlegeplan", "Standard Layout", "1:100", "Wandansicht", "Maßstab 1 : 100"},
        {"W2", "Verlegeplan", "Wandansicht", "1:75", "Standard Layout", "Maßstab 1 : 75"},
        {"EG", "Standard Grundrissdruck", "Geschoss", "1:200", "", "Maßstab 1 : 200"},
        {"EG", "Verlegepläne", "Standard Layout", "1:50", "Wandansicht", "Maßstab 1 : 50"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.object) + " " + c.sheet + " " + c.scale);
        std::string shownBeside;
        std::string file = PrintDir();
        file.append("/scale-").append(std::to_string(++n)).append(".pdf");
        const std::string text = Print(c.object, file,
                                       [&](TpltPrintDialog& d)
                                       {
                                           ChooseTemplate(d, c.templateName);
                                           // fresh settings: what an earlier print chose is taken back
                                           d.RevertButton->click();
                                           Choose(ScaleBox(ShowSheet(d, c.sheet)), c.scale);
                                           if (*c.otherSheet)
                                               if (QComboBox* other = ScaleBox(ShowSheet(d, c.otherSheet)))
                                                   shownBeside = other->currentText().toStdString();
                                       });
        EXPECT_NE(text.find(c.printed), std::string::npos) << text;
        // every page of the template names the chosen scale
        EXPECT_EQ(Count(text, "Maßstab 1 :"), Count(text, c.printed)) << text;
        if (*c.otherSheet)
        {
            EXPECT_EQ(shownBeside, c.scale);
        }
    }
}

// Unticking "Wandansicht" in the wall plan's print dialog took away the
// sheets "Standard Layout" and "Layout" with it, though the title block and
// the material table print what they set (the material text, the thickness
// hint, the saw-cut length). They stay; the wall view's own sheet goes.
TEST_F(PrintDialogTest, TheLayoutSheetsStayWhenTheWallViewIsUnticked)
{
    std::vector<std::string> ticked, unticked;
    const std::string file = PrintDir() + "/W1-without-view.pdf";
    const std::string text =
        Print("W1", file,
              [&](TpltPrintDialog& d)
              {
                  ChooseTemplate(d, "Verlegeplan");
                  d.RevertButton->click();
                  ticked = Sheets(d);
                  const QList<QListWidgetItem*> view =
                      d.ViewCheckList->findItems("Wandansicht", Qt::MatchExactly);
                  ASSERT_EQ(view.size(), 1);
                  view[0]->setCheckState(Qt::Unchecked);
                  QCoreApplication::processEvents();
                  unticked = Sheets(d);
                  QWidget* layout = ShowSheet(d, "Layout");
                  ASSERT_NE(layout, nullptr);
                  QCheckBox* cut = BoxBeside(layout, "Sägelänge drucken");
                  ASSERT_NE(cut, nullptr);
                  QTest::mouseClick(cut, Qt::LeftButton, {}, QPoint(6, cut->height() / 2));
                  ASSERT_TRUE(cut->isChecked());
              });
    // the next prints cut no lengths
    TprtWallPlanConfig::Instance().SetPrintCutLength(false);
    const auto has = [](const std::vector<std::string>& captions, const char* caption)
    { return std::find(captions.begin(), captions.end(), caption) != captions.end(); };
    for (const char* sheet : {"Standard Layout", "Layout", "Wandansicht"})
        EXPECT_TRUE(has(ticked, sheet)) << sheet;
    EXPECT_TRUE(has(unticked, "Standard Layout"));
    EXPECT_TRUE(has(unticked, "Layout"));
    EXPECT_FALSE(has(unticked, "Wandansicht"));
    // the material table prints the saw-cut length chosen on "Layout"
    EXPECT_NE(text.find("Sägelänge [m]"), std::string::npos) << text;
    EXPECT_NE(text.find("Material / Bauteil"), std::string::npos) << text;
}

// Orientation, margins, copies and the template chosen on the dialog are
// those of the print made from it.
TEST_F(PrintDialogTest, EveryChoiceOfTheDialogReachesThePrint)
{
    const std::string fitted = PrintDir() + "/W1.pdf";
    const std::string text = Print("W1", fitted, [](TpltPrintDialog& d) { d.RevertButton->click(); });
    EXPECT_NE(text.find("Wand W1"), std::string::npos) << text;
    EXPECT_EQ(sy::test::PdfOrientations(fitted), "L");

    const std::string portrait = PrintDir() + "/W1-portrait.pdf";
    Print("W1", portrait, [](TpltPrintDialog& d) { d.PortraitRadioButton->click(); });
    const std::string sheets = sy::test::PdfOrientations(portrait);
    EXPECT_FALSE(sheets.empty());
    EXPECT_EQ(sheets.find('L'), std::string::npos) << sheets;

    // the left margin from 1,2 to 3,0 cm moves the page's content 1,8 cm
    const std::string margin = PrintDir() + "/W1-margin.pdf";
    Print("W1", margin,
          [](TpltPrintDialog& d)
          {
              d.LandscapeRadioButton->click();
              ASSERT_DOUBLE_EQ(d.dxSpinEditLeftMargin->value(), 1.2);
              d.dxSpinEditLeftMargin->setValue(3.0);
          });
    EXPECT_EQ(sy::test::PdfOrientations(margin), "L");
    EXPECT_NEAR(LeftmostWord(margin) - LeftmostWord(fitted), 1.8 / 2.54 * 72, 1.0);

    const std::string cut = PrintDir() + "/W1-cut.pdf";
    const std::string cutText =
        Print("W1", cut, [](TpltPrintDialog& d) { ChooseTemplate(d, "Schnittsteinliste"); });
    EXPECT_NE(cutText.find("Schnittsteinliste"), std::string::npos) << cutText;
    EXPECT_EQ(cutText.find("Materialtabelle"), std::string::npos) << cutText;

    const std::string copies = PrintDir() + "/W1-copies.pdf";
    Print(
        "W1", copies,
        [](TpltPrintDialog& d)
        {
            d.RevertButton->click();
            d.dxSpinEdit->setValue(2);
        },
        &TpltPrintDialog::PrintButton);
    // the PDF printer writes each copy
    EXPECT_EQ(sy::test::PdfOrientations(copies), "LL");
}

// Regression: "Hochformat" chosen for one template was carried into the
// next one the dialog opened with (and "Zurücksetzen" kept it). Each
// template and layout keeps the orientation chosen for it, the others
// print in their own; "Zurücksetzen" takes the choice back.
TEST_F(PrintDialogTest, EachTemplateKeepsTheOrientationChosenForIt)
{
    // the floor plan upright; the wall plan opened next is across
    bool portraitShown = true;
    const std::string floor = PrintDir() + "/EG-portrait.pdf";
    Print("EG", floor,
          [](TpltPrintDialog& d)
          {
              ChooseTemplate(d, "Standard Grundrissdruck");
              d.PortraitRadioButton->click();
          });
    EXPECT_EQ(sy::test::PdfOrientations(floor), "P");
    const std::string wall = PrintDir() + "/W1-after-floor.pdf";
    Print("W1", wall, [&](TpltPrintDialog& d) { portraitShown = d.PortraitRadioButton->isChecked(); });
    EXPECT_FALSE(portraitShown);
    EXPECT_EQ(sy::test::PdfOrientations(wall), "L");

    // within one dialog: upright for the wall plan, the cut list shows and
    // prints across, the wall plan shows upright again
    struct Shown
    {
        bool WallPlan = false, CutList = true, WallPlanAgain = false, AfterRevert = true;
    } shown;
    const std::string cut = PrintDir() + "/W1-cut-after-wallplan.pdf";
    const std::string text = Print("W1", cut,
                                   [&](TpltPrintDialog& d)
                                   {
                                       ChooseTemplate(d, "Verlegeplan");
                                       d.PortraitRadioButton->click();
                                       shown.WallPlan = d.PortraitRadioButton->isChecked();
                                       ChooseTemplate(d, "Schnittsteinliste");
                                       shown.CutList = d.PortraitRadioButton->isChecked();
                                       ChooseTemplate(d, "Verlegeplan");
                                       shown.WallPlanAgain = d.PortraitRadioButton->isChecked();
                                       d.RevertButton->click();
                                       shown.AfterRevert = d.PortraitRadioButton->isChecked();
                                       ChooseTemplate(d, "Schnittsteinliste");
                                   });
    EXPECT_TRUE(shown.WallPlan);
    EXPECT_FALSE(shown.CutList);
    EXPECT_TRUE(shown.WallPlanAgain);
    EXPECT_FALSE(shown.AfterRevert);
    EXPECT_NE(text.find("Schnittsteinliste"), std::string::npos) << text;
    EXPECT_EQ(sy::test::PdfOrientations(cut).find('P'), std::string::npos) << sy::test::PdfOrientations(cut);

    // the wall plan upright holds its material table whole on one page
    const std::string upright = PrintDir() + "/W1-upright.pdf";
    const std::string plan = Print("W1", upright,
                                   [](TpltPrintDialog& d)
                                   {
                                       ChooseTemplate(d, "Verlegeplan");
                                       d.PortraitRadioButton->click();
                                   });
    EXPECT_EQ(sy::test::PdfOrientations(upright), "P");
    for (const char* head : {"Material / Bauteil", "Anzahl", "Länge [mm]"})
        EXPECT_NE(plan.find(head), std::string::npos) << head << "\n" << plan;
}

} // namespace svprint
