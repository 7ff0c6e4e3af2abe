// "Mappe drucken" with the Velto drawing folder on the sample house, into
// one PDF file through the program's PDF printer: the cover page first with
// the project's texts, the floor and wall plans in the order of the walk,
// the overview tables last with their page numbers.

#ifdef SY_VELTO_PDF

#include "syRunCommand.h"
#include "veltoTestSupport.h"

#include "PaperSpace/psPlans.h"
#include "Platform/Print/pltPrinters.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtTemplates.h"
#include "Velto/Printing/prtVeltoProject.h"

#include <QApplication>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

namespace sy
{
namespace
{

using plnTest::TPlansEnvironment;

std::string Shell(const std::string& command)
{
    return sy::test::RunCommand(command + " 2>&1").Output;
}

// The program's application, made once: the PDF printer draws with Qt. It
// goes before the other environments tear the program down, and with it
// what the font libraries keep.
QApplication*& AppSlot()
{
    static QApplication* app = nullptr;
    return app;
}

class TAppEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete AppSlot();
        AppSlot() = nullptr;
    }
};

QApplication& App()
{
    if (!AppSlot())
    {
        ::testing::AddGlobalTestEnvironment(new TAppEnvironment);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_Velto_Printing";
        static char* argv[] = {name, nullptr};
        AppSlot() = new QApplication(argc, argv);
    }
    return *AppSlot();
}

// The PDF printer made the program's printer for one test, as the program
// has it when it prints to a PDF file: pages are laid out at the printer
// they are printed on. The recording printer comes back afterwards.
class TPdfPrinterInUse
{
public:
    explicit TPdfPrinterInUse(const std::string& file)
    {
        auto owned = std::make_unique<TpltSystemPrinter>();
        fPrinter = owned.get();
        prtSetPrinter(std::move(owned));
        fPrinter->SetPdfFileName(file);
    }
    ~TPdfPrinterInUse() { prtSetPrinter(std::make_unique<TprtRecordingPrinter>()); }
    TPdfPrinterInUse(const TPdfPrinterInUse&) = delete;
    TPdfPrinterInUse& operator=(const TPdfPrinterInUse&) = delete;

    TpltSystemPrinter& Printer() { return *fPrinter; }

private:
    TpltSystemPrinter* fPrinter;
};

// The sheet sizes of the pages of a PDF file in points, as pdfinfo gives
// them ("Page    4 size: 1190.55 x 841.89 pts (A3)").
std::vector<std::pair<double, double>> SheetSizes(const std::string& file, int count)
{
    std::vector<std::pair<double, double>> sizes;
    std::istringstream lines(Shell("pdfinfo -f 1 -l " + std::to_string(count) + " '" + file + "'"));
    const std::regex size("^Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts");
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, m, size))
            sizes.emplace_back(std::stod(m[1]), std::stod(m[2]));
    return sizes;
}

struct TWord
{
    double XMin, YMin, XMax;
    std::string Text;
};

// The words of a page as pdftotext -bbox gives them.
std::vector<TWord> Words(const std::string& bbox)
{
    std::vector<TWord> words;
    // clang-format off
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>");
    // clang-format on
    for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
    return words;
}

// Regression: the overview's quality column was 1.5 cm whatever it held, and
// the printed page showed "fk 0/Rd 0," for "Sfk 0/Rd 0,0". On the printed
// page every quality text lies inside its column's margins. The column's
// edges come from the texts around it: "Dicke" stands at the table's left
// margin in a 1.5 cm column, "Kimmlänge" and "Wandfläche" at the right
// margins of the 2.2 cm columns after the quality column.
void ExpectQualitiesInsideTheirColumn(const std::string& bbox)
{
    const std::vector<TWord> words = Words(bbox);
    auto first = [&words](const std::string& text) -> const TWord*
    {
        for (const TWord& w : words)
            if (w.Text == text)
                return &w;
        return nullptr;
    };
    const TWord* thickness = first("Dicke");
    const TWord* levelling = first("Kimml&#228;nge") ? first("Kimml&#228;nge") : first("Kimmlänge");
    const TWord* area = first("Wandfl&#228;che") ? first("Wandfl&#228;che") : first("Wandfläche");
    ASSERT_TRUE(thickness && levelling && area) << bbox;
    const double cm = (area->XMax - levelling->XMax) / 2.2, margin = 0.05 * cm, tolerance = 0.5;
    ASSERT_GT(cm, 1.0);
    const double left = thickness->XMin - margin + 1.5 * cm;
    const double right = levelling->XMax + margin - 2.2 * cm;
    int qualities = 0;
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i].Text == "Sfk")
        {
            ++qualities;
            // "Sfk 0/Rd 0,0": three words on one line
            ASSERT_LT(i + 2, words.size());
            ASSERT_LT(std::abs(words[i + 2].YMin - words[i].YMin), 0.5);
            const double end = words[i + 2].XMax;
            EXPECT_GE(words[i].XMin, left + margin - tolerance) << "column " << left << " to " << right;
            EXPECT_LE(end, right - margin + tolerance) << "column " << left << " to " << right;
        }
    EXPECT_GT(qualities, 0) << bbox;
}

int PageCount(const std::string& info)
{
    const size_t at = info.find("\nPages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 8);
}

TEST(VeltoFolderPdf, CoverPlansAndTheOverviewLastInOneFile)
{
    App();
    TModel& model = *TPlansEnvironment::Viewer.Model;
    TprtContext context;
    context.GetItems().Add(std::make_unique<TprtContextItem>(&model, false));
    std::unique_ptr<TprtCompositeTemplate> folder =
        TprtCompositeTemplates::Instance().CreateByName("Velto Zeichenmappe", context);
    ASSERT_NE(folder, nullptr);

    const std::string file = TPlansEnvironment::Dir + "/mappe.pdf";
    TPdfPrinterInUse pdf(file);
    TpltSystemPrinter& printer = pdf.Printer();
    ASSERT_TRUE(printer.SetPrinterIndex(0));
    std::unique_ptr<TprtDocument> document =
        folder->CreateDocument(printer.GetCanvas(), "Velto Zeichenmappe", 1, false);
    ASSERT_NE(document, nullptr);
    TprtPageList& pages = document->GetPages();
    const int count = pages.Count();
    ASSERT_GT(count, 4);
    // the page list as the folder made it: its captions in order
    std::vector<std::string> captions;
    for (int i = 0; i < count; ++i)
        captions.push_back(pages.GetPage(i)->GetCaption());
    pages.LayoutPages();
    pages.Print(&printer, "Velto Zeichenmappe");
    printer.EndRun();
    ASSERT_TRUE(std::filesystem::exists(file));

    const std::string info = Shell("pdfinfo '" + file + "'");
    EXPECT_EQ(PageCount(info), count) << info;

    // Regression: the folder was laid out at another printer than the one
    // it printed on, so that the paper plan's A3 sheet came out with the
    // frame of an A4 page and the plan's drawing ran out of it. Every page
    // is printed on the paper it was laid out on: the paper plan on its own
    // sheet, the other pages on the printer's paper.
    const std::vector<std::pair<double, double>> sheets = SheetSizes(file, count);
    ASSERT_EQ(int(sheets.size()), count) << Shell("pdfinfo -f 1 -l 3 '" + file + "'");
    const double cm = 72 / 2.54;
    bool ownSheet = false;
    for (int i = 0; i < count; ++i)
    {
        const Tv2dPaper& paper = pages.GetPage(i)->GetPaper();
        EXPECT_NEAR(paper.PhysicalWidth * cm, sheets[i].first, 1) << "page " << i + 1 << " " << captions[i];
        EXPECT_NEAR(paper.PhysicalHeight * cm, sheets[i].second, 1) << "page " << i + 1 << " " << captions[i];
        if (captions[i] == "Plan Grundriss EG")
        {
            ownSheet = true;
            // A3 landscape
            EXPECT_NEAR(sheets[i].first, 42 * cm, 1);
            EXPECT_NEAR(sheets[i].second, 29.7 * cm, 1);
        }
    }
    EXPECT_TRUE(ownSheet);

    // Regression: the preview showed every page on the printer's paper, the
    // paper plan's A3 sheet too, so that its drawing ran off the previewed
    // page. Each page is previewed on the sheet it prints on.
    {
        TprtRecordingPreview preview;
        pages.RenderToPreview(preview);
        ASSERT_EQ(int(preview.Pages.size()), count);
        for (int i = 0; i < count; ++i)
        {
            const TprtRecordingPreview::TPage& shown = *preview.Pages[size_t(i)];
            const auto [w, h] = sheets[size_t(i)];
            EXPECT_NEAR(std::max(shown.PaperWidth, shown.PaperHeight) * cm, std::max(w, h), 1)
                << "page " << i + 1 << " " << captions[size_t(i)];
            EXPECT_NEAR(std::min(shown.PaperWidth, shown.PaperHeight) * cm, std::min(w, h), 1)
                << "page " << i + 1 << " " << captions[size_t(i)];
        }
    }

    auto page = [&file](int n)
    {
        return Shell("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + file +
                     "' -");
    };

    // the cover: the project's texts from the report script, the status
    // dates empty in the folder
    const std::string cover = page(1);
    for (const char* text : {"Einfamilienhaus", "Projekt 2026-0815", "Werkplanung", "74321 Musterstadt",
                             "Vorabzug: Freigabe: Änderung:"})
        EXPECT_NE(cover.find(text), std::string::npos) << text << "\n" << cover;

    // then the plans of the walk: every floor plan before the wall plans of
    // its floor's blocks, the overview pages last, numbered from 1
    int lastPlan = 0, firstOverview = 0, overviewPages = 0;
    for (int n = 2; n <= count; ++n)
    {
        const std::string text = page(n);
        const size_t seite = text.find("Seite " + std::to_string(overviewPages + 1));
        if (text.find("Dicke") != std::string::npos && seite != std::string::npos)
        {
            if (!firstOverview)
                firstOverview = n;
            ++overviewPages;
        }
        else
            lastPlan = n;
    }
    ASSERT_GT(firstOverview, 0) << Shell("pdftotext -layout '" + file + "' -");
    EXPECT_LT(lastPlan, firstOverview);
    EXPECT_EQ(firstOverview + overviewPages - 1, count);
    const std::string overview = page(firstOverview);
    for (const char* text : {"Seite 1", "Kimmlänge", "BWF", "[mm]"})
        EXPECT_NE(overview.find(text), std::string::npos) << text << "\n" << overview;
    ExpectQualitiesInsideTheirColumn(Shell("pdftotext -bbox -f " + std::to_string(firstOverview) + " -l " +
                                           std::to_string(firstOverview) + " '" + file + "' -"));

    // the captions the walk made: the floor plans ("Geschoss") come before
    // the wall plans of their floor
    const auto eg = std::find(captions.begin(), captions.end(), "Geschoss EG");
    const auto og = std::find(captions.begin(), captions.end(), "Geschoss OG");
    ASSERT_NE(eg, captions.end());
    ASSERT_NE(og, captions.end());
    EXPECT_LT(eg, og);
    int wallsBetween = 0;
    for (auto it = eg + 1; it != og; ++it)
        wallsBetween += it->rfind("Wand ", 0) == 0 ? 1 : 0;
    EXPECT_GT(wallsBetween, 0);
}

TpsPlan* FindPlan(TwObject& node, const std::string& name, int depth = 0)
{
    if (auto* plan = dynamic_cast<TpsPlan*>(&node); plan && plan->Name == name)
        return plan;
    if (TwObjectList* children = depth < 16 ? node.ChildrenIfAny() : nullptr)
        for (TwObject* child : children->Items())
            if (TpsPlan* found = child ? FindPlan(*child, name, depth + 1) : nullptr)
                return found;
    return nullptr;
}

// The house's paper plan "Grundriss EG" printed alone through the program's
// PDF printer: one sheet of the plan's own size, A3 landscape, the drawing
// one to one on it.
TEST(VeltoFolderPdf, ThePaperPlanPrintsOnItsOwnSheetOneToOne)
{
    App();
    TpsPlan* plan = FindPlan(*TPlansEnvironment::Plan.Model, "Grundriss EG");
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(plan->IsPaperPlan());
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(TpsPlan::StaticClass());
    ASSERT_NE(type, nullptr);
    type->Prepare(plan);
    type->SelectTemplate("Standardpl\xC3\xA4ne");
    TprtLayouter* layouter = type->FindLayouter("Standardlayout");
    ASSERT_NE(layouter, nullptr);

    // the layout reads the sheet at the program's printer
    const std::string file = TPlansEnvironment::Dir + "/plan.pdf";
    TPdfPrinterInUse pdf(file);
    TpltSystemPrinter& printer = pdf.Printer();
    ASSERT_TRUE(printer.SetPrinterIndex(0));
    std::unique_ptr<TprtDocument> document = type->CreateDocument(printer.GetCanvas(), "");
    layouter->Layout(*document);
    TprtPageList& pages = document->GetPages();
    ASSERT_EQ(pages.Count(), 1);
    pages.LayoutPages();
    pages.Print(&printer, plan->Name);
    printer.EndRun();
    ASSERT_TRUE(std::filesystem::exists(file));

    const std::string info = Shell("pdfinfo '" + file + "'");
    EXPECT_EQ(PageCount(info), 1) << info;
    // A3 landscape: 420 x 297 mm
    const size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos) << info;
    double w = 0, h = 0;
    std::string x;
    std::istringstream(info.substr(size + 10)) >> w >> x >> h;
    EXPECT_NEAR(w, 420 / 25.4 * 72, 1) << info;
    EXPECT_NEAR(h, 297 / 25.4 * 72, 1) << info;
    // the printer went back to its own paper
    double width = -1, height = -1;
    printer.GetPaperSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

} // namespace
} // namespace sy

#endif
