#include "rptTestSupport.h"

#include "Printing/prtDocuments.h"
#include "Printing/prtPageGrids.h"
#include "Printing/prtPages.h"
#include "Printing/prtPrinters.h"
#include "Reports/rptContentElements.h"
#include "Reports/rptContentLayout.h"
#include "Reports/rptReportLayouters.h"
#include "Reports/rptReportViews.h"
#include "Users/usrUsers.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dBitmaps.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dReportTableCells.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace sy
{
namespace
{

using test::Script;

template <class T> std::vector<T*> ObjectsOf(Tv2dViewManager& vm)
{
    return test::ShownObjectsOfAllGroups<T>(vm);
}

// A view filling the paper, as layout scripts tie their views.
std::string View(const std::string& name, const std::string& content, const std::string& attributes = "")
{
    return "<view name=\"" + name + "\"" + attributes + ">" + "<constraintrule>ConnectVertices: " + name +
           ".TopLeft(resize) := Paper.TopLeft(shift)</constraintrule>" + "<constraintrule>ConnectVertices: " +
           name + ".BottomRight(resize) := Paper.BottomRight(shift)</constraintrule>" + "<content>" + content +
           "</content></view>";
}

// n records "W1" ... "Wn" in query q.
std::string Records(int n)
{
    return "<dbquery name=\"q\" fielddefs=\"N:TEXT\">WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
           "FROM c WHERE x &lt; " +
           std::to_string(n) + ") SELECT 'W' || x FROM c</dbquery><cellformat name=\"cf\"/>";
}

class TScriptLayouter : public TrptReportLayouter
{
public:
    TScriptLayouter(std::string folder, std::string file) : TrptReportLayouter("Test", std::move(file)), fFolder(std::move(folder)) {}
    void GetTemplatePath(std::string& path) override { path = fFolder; }

private:
    std::string fFolder;
};

// A drawing of w x h metres from (x, y) in the "Model" view; with a name,
// the name stands on the drawing's top edge as a floor's name does, 0.5 m
// high, its foot at (x, y).
class TModelView : public TprtCustomView
{
public:
    TModelView(Tv2dCanvas& canvas, double w, double h, double x = 0, double y = 0, std::string name = "")
        : TprtCustomView(canvas, "Model"), fW(w), fH(h), fX(x), fY(y), fName(std::move(name))
    {
    }
    void DrawContent(Tv2dViewManager& vm) override
    {
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, fX, fY, fX + fW, fY + fH, false), nullptr, "", 3,
                     -1);
        if (fName.empty())
            return;
        auto text = std::make_unique<Tv2dNewText>(false);
        text->SetText(fName, fX, fY, 0, 1);
        text->SetVertAlign(0);
        auto height = std::make_unique<Tv2dVectorFontHeight>();
        height->SetHeights(0.5, 0.5, 0.5);
        text->SetFontHeight(std::move(height));
        vm.AddObject(std::move(text), nullptr, "", 3, -1);
    }

private:
    double fW, fH, fX, fY;
    std::string fName;
};

class TTestModelLayouter : public TrptModelLayouter
{
public:
    TTestModelLayouter(std::string folder, std::string file) : TrptModelLayouter("Test", std::move(file)), fFolder(std::move(folder)) {}
    void GetTemplatePath(std::string& path) override { path = fFolder; }
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document) override
    {
        ++Created;
        return std::make_unique<TModelView>(document.GetCanvas(), W, H, X, Y, Name);
    }
    void GetModelViewName(std::string& name) override { name = "Model"; }
    double W = 1, H = 1, X = 0, Y = 0;
    std::string Name;
    int Created = 0;

private:
    std::string fFolder;
};

class ReportLayout : public test::ReportTest
{
protected:
    void SetUp() override
    {
        test::ReportTest::SetUp();
        prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
        fFolder = std::filesystem::temp_directory_path() /
                  ("sy-rptlayout-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(fFolder);
    }
    void TearDown() override
    {
        fDocuments.clear();
        prtSetPrinter(nullptr);
        TSYUsers::ReleaseInstance();
        std::error_code ec;
        std::filesystem::remove_all(fFolder, ec);
        TrptCustomReportLayouter::SetMaxPages(kMaxReportPages);
        test::ReportTest::TearDown();
    }
    std::string Write(const std::string& file, const std::string& body)
    {
        std::ofstream(fFolder / file, std::ios::binary) << Script(body);
        return file;
    }
    TprtDocument& NewDocument()
    {
        fDocuments.push_back(std::make_unique<TprtDocument>(fDevice, nullptr, &fItems, "Test", ""));
        return *fDocuments.back();
    }
    // Lays the script out on a new document and draws its pages.
    TprtDocument& Run(const std::string& body, int existingPages = 0)
    {
        TprtDocument& document = NewDocument();
        for (int i = 0; i < existingPages; ++i)
            document.AddPage();
        TScriptLayouter layouter(fFolder.string(), Write("script.xml", body));
        layouter.Layout(document);
        document.GetPages().LayoutPages();
        return document;
    }
    static TrptReportView* ReportView(TprtPage* page, const std::string& name)
    {
        return page ? dynamic_cast<TrptReportView*>(page->FindView(name)) : nullptr;
    }
    static std::vector<std::string> Texts(TprtView* view)
    {
        std::vector<std::string> out;
        if (!view)
            return out;
        for (auto* t : ObjectsOf<Tv2dText>(view->GetViewManager()))
            out.push_back(t->Text);
        for (auto* c : ObjectsOf<Tv2dReportTableCell>(view->GetViewManager()))
            out.push_back(c->Text);
        return out;
    }
    static bool Has(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::filesystem::path fFolder;
    Tv2dRecordingCanvas fDevice{dkPreview, 2000, 2000};
    TprtItemList fItems;
    std::vector<std::unique_ptr<TprtDocument>> fDocuments;
};

TEST_F(ReportLayout, AViewWithoutContentDrawsItsPlaceholder)
{
    TprtDocument& document = Run("<layout>" + View("Legend", "") + "</layout>");
    ASSERT_EQ(document.GetPages().Count(), 1);
    TrptReportView* view = ReportView(document.GetPages().GetPage(0), "Legend");
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->FrameWidth(), 10);
    Tv2dViewManager& vm = view->GetViewManager();
    auto outlines = ObjectsOf<Tv2dPolyline>(vm);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(outlines[0]->Closed);
    EXPECT_EQ(ObjectsOf<Tv2dLine>(vm).size(), 2u);
    EXPECT_TRUE(Has(Texts(view), "Legend"));
    // the document keeps the script that its pages draw from
    EXPECT_EQ(document.OwnedObjectCount(), 1);
}

TEST_F(ReportLayout, ALongTableContinuesInFurtherBandsWithPageVariables)
{
    TprtDocument& document = Run(
        Records(60) +
        "<reporttable name=\"t\" columns=\"1\" renderer=\"simple\" cellformat=\"cf\" width=\"5\" height=\"1\">"
        "<headerrow><column>Name</column></headerrow><datarow query=\"q\"><datacolumn>N</datacolumn></datarow>"
        "</reporttable><layout>" +
        View("Report", "<table reporttable=\"t\" top=\"1\"/>"
                       "<text x=\"10\" y=\"0\" text=\"Seite %PAGE% / %PAGECOUNT% (%PAGEROW%.%PAGECOL%)\"/>") +
        "</layout>");
    const int pages = document.GetPages().Count();
    ASSERT_GE(pages, 3);
    std::map<std::string, int> seen;
    for (int i = 0; i < pages; ++i)
    {
        TprtPage* page = document.GetPages().GetPage(i);
        EXPECT_EQ(page->GetRow(), i + 1);
        EXPECT_EQ(page->GetColumn(), 1);
        const auto texts = Texts(ReportView(page, "Report"));
        const std::string n = std::to_string(i + 1);
        EXPECT_TRUE(Has(texts, "Seite " + n + " / " + std::to_string(pages) + " (" + n + ".1)")) << n;
        // the header row is repeated at the top of every page
        EXPECT_TRUE(Has(texts, "Name")) << n;
        for (const auto& t : texts)
            if (t.size() > 1 && t[0] == 'W')
                ++seen[t];
    }
    // every record once, none lost between bands
    EXPECT_EQ(seen.size(), 60u);
    for (const auto& [text, count] : seen)
        EXPECT_EQ(count, 1) << text;
}

TEST_F(ReportLayout, AWideTableContinuesOnFurtherPagesOfItsBand)
{
    std::string row = "<row>";
    for (int c = 0; c < 5; ++c)
        row += "<column>C" + std::to_string(c) + "</column>";
    row += "</row>";
    // two documents: one empty, one that already holds three pages
    for (int existing : {0, 3})
    {
        TprtDocument& document =
            Run("<cellformat name=\"cf\"/><reporttable name=\"t\" columns=\"5\" renderer=\"simple\" cellformat=\"cf\" width=\"8\" height=\"1\">" + row +
                    "</reporttable><layout>" +
                    View("Report", "<table reporttable=\"t\"/><text text=\"%PAGE%/%PAGECOUNT% %PAGEROW%.%PAGECOL%\"/>") +
                    "</layout>",
                existing);
        // A4 portrait holds two 8 cm columns: five take three pages in one band
        ASSERT_EQ(document.GetPages().Count(), existing + 3);
        std::vector<std::string> columns;
        for (int i = 0; i < 3; ++i)
        {
            TprtPage* page = document.GetPages().GetPage(existing + i);
            EXPECT_EQ(page->GetPageNumber(), existing + i + 1);
            const auto texts = Texts(ReportView(page, "Report"));
            const std::string n = std::to_string(existing + i + 1);
            EXPECT_TRUE(Has(texts, n + "/" + std::to_string(existing + 3) + " 1." + std::to_string(i + 1)))
                << n;
            for (const auto& t : texts)
                if (t.size() == 2 && t[0] == 'C')
                    columns.push_back(t);
        }
        EXPECT_EQ(columns, (std::vector<std::string>{"C0", "C1", "C2", "C3", "C4"}));
    }
}

TEST_F(ReportLayout, AMissingScriptIsToldAndBuildsNoPages)
{
    test::TRecordingSink sink;
    TprtDocument& document = NewDocument();
    TScriptLayouter layouter(fFolder.string(), "nothere.xml");
    layouter.Layout(document);
    EXPECT_EQ(document.GetPages().Count(), 0);
    EXPECT_EQ(document.OwnedObjectCount(), 0);
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0], "Scriptdatei \"" + (fFolder / "nothere.xml").string() + "\" nicht gefunden!");
}

// A picture outside the template folder was refused as not found, though
// the file is there: the refusal stays, and the message names its reason.
TEST_F(ReportLayout, APictureIsReadOnlyFromTheTemplateFolderAndTheMessageSaysWhy)
{
    const std::filesystem::path outside =
        fFolder.parent_path() / (fFolder.filename().string() + "-outside.bmp");
    std::ofstream(outside, std::ios::binary) << "BM";
    struct Case
    {
        std::string Source, Message;
    };
    const Case cases[] = {
        {outside.string(), "Die Datei liegt nicht im Vorlagenordner"},
        {"../" + outside.filename().string(), "Die Datei liegt nicht im Vorlagenordner"},
        {"missing.bmp", "Die Datei wurde nicht gefunden"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Source);
        TprtDocument& document = Run(
            "<layout>" +
            View("Logo", "<image x=\"0\" y=\"0\" width=\"1\" height=\"1\" source=\"" + c.Source + "\"/>") +
            "</layout>");
        TrptReportView* view = ReportView(document.GetPages().GetPage(0), "Logo");
        ASSERT_NE(view, nullptr);
        // the picture is read when the page is drawn, and a failure is told
        test::TRecordingSink sink;
        view->DrawContent(view->GetViewManager());
        ASSERT_EQ(sink.Messages.size(), 1u);
        const std::string message = sink.Messages[0];
        EXPECT_EQ(message, "Fehler beim Öffnen der Bildquelle \"" + c.Source + "\": " + c.Message);
    }
    std::error_code ec;
    std::filesystem::remove(outside, ec);
}

// A failing layout used to leave its pages behind with views into the
// freed script.
TEST_F(ReportLayout, AFailingLayoutLeavesTheDocumentAsItWas)
{
    TprtDocument& document = NewDocument();
    const int views = document.AddPage()->ViewCount();
    {
        // a sequence may only hold content parts: the second page fails
        TScriptLayouter layouter(fFolder.string(),
                                 Write("bad.xml", Records(60) +
                                                      "<reporttable name=\"t\" columns=\"1\" renderer=\"simple\" cellformat=\"cf\" "
                                                      "height=\"1\"><datarow query=\"q\"><datacolumn>N</datacolumn>"
                                                      "</datarow></reporttable><layout>" +
                                                      View("Report", "<contentsequence><table reporttable=\"t\"/>"
                                                                     "<define name=\"x\" value=\"1\"/>"
                                                                     "</contentsequence>") +
                                                      "</layout>"));
        EXPECT_THROW(layouter.Layout(document), EInvalidCast);
    }
    EXPECT_EQ(document.GetPages().Count(), 1);
    EXPECT_EQ(document.OwnedObjectCount(), 0);
    EXPECT_EQ(document.GetPages().GetPage(0)->ViewCount(), views);
    // the page bound: a layout asking for more pages stops with an error
    TrptCustomReportLayouter::SetMaxPages(2);
    TScriptLayouter layouter(fFolder.string(),
                             Write("long.xml", Records(100) +
                                                   "<reporttable name=\"t\" columns=\"1\" renderer=\"simple\" cellformat=\"cf\" "
                                                   "height=\"1\"><datarow query=\"q\"><datacolumn>N</datacolumn>"
                                                   "</datarow></reporttable><layout>" +
                                                   View("Report", "<table reporttable=\"t\"/>") + "</layout>"));
    EXPECT_THROW(layouter.Layout(document), EXMLScriptError);
    EXPECT_EQ(document.GetPages().Count(), 1);
    EXPECT_EQ(document.OwnedObjectCount(), 0);
}

// A box higher than the page can never be placed whole; the layout asked
// for bands without end.
TEST_F(ReportLayout, ContentThatCannotFitEndsTheLayout)
{
    for (const char* content :
         {"<contentsequence><contentbox height=\"100\"><text text=\"big\"/></contentbox></contentsequence>",
          "<contentcolumns columnwidth=\"5\" columngap=\"1\"><contentbox height=\"100\"><text text=\"big\"/>"
          "</contentbox><contentbox height=\"100\"><text text=\"big\"/></contentbox></contentcolumns>"})
    {
        TprtDocument& document = Run("<layout>" + View("Report", content) + "</layout>");
        EXPECT_EQ(document.GetPages().Count(), 1) << content;
    }
}

TEST_F(ReportLayout, ASequenceStacksBoxesAndCarriesTheRestToTheNextBand)
{
    TprtDocument& document = Run(
        "<layout>" +
        View("Report", "<contentsequence top=\"2\" left=\"1\">"
                       "<contentbox height=\"10\"><text x=\"0.5\" text=\"A\"/></contentbox>"
                       "<contentbox height=\"10\"><text x=\"0.5\" text=\"B\"/></contentbox>"
                       "<contentbox height=\"10\"><text x=\"0.5\" text=\"C\"/></contentbox>"
                       "</contentsequence>") +
        "</layout>");
    ASSERT_EQ(document.GetPages().Count(), 2);
    auto textsOf = [&](int page)
    {
        std::map<std::string, std::pair<double, double>> out;
        TrptReportView* view = ReportView(document.GetPages().GetPage(page), "Report");
        for (auto* t : ObjectsOf<Tv2dText>(view->GetViewManager()))
            out[t->Text] = {t->Position.X, t->Position.Y};
        return out;
    };
    // the page's own coordinates are those of the engine after drawing;
    // compare the texts' places with one another
    auto first = textsOf(0);
    auto second = textsOf(1);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_TRUE(first.count("A") && first.count("B") && second.count("C"));
    EXPECT_NEAR(std::fabs(first["B"].second - first["A"].second), 10, 1e-6);
    EXPECT_NEAR(first["A"].first, first["B"].first, 1e-6);
    // C starts the next band at the sequence's top margin, where A stood
    EXPECT_NEAR(second["C"].second, first["A"].second, 1e-6);
    EXPECT_NEAR(second["C"].first, first["A"].first, 1e-6);
}

// A table that did not fit below a box kept the rows it had laid out on that
// page as printed: the next band went on after them and they were never drawn.
TEST_F(ReportLayout, ATableThatMovesToTheNextBandLosesNoRows)
{
    struct TCase
    {
        const char* Box;  // the box above the table
        const char* Rows; // the table's rows
        std::vector<std::string> Cells;
    };
    const TCase cases[] = {
        // half a centimetre left: not even the first row fits
        {"100%-0.5", "<row><column>A</column></row><row><column>B</column></row><row><column>C</column></row>",
         {"A", "B", "C"}},
        // three rows would fit, the fourth is higher than the space left
        {"100%-4",
         "<row><column>A</column></row><row><column>B</column></row><row><column>C</column></row>"
         "<row height=\"5\"><column>D</column></row><row><column>E</column></row>",
         {"A", "B", "C", "D", "E"}},
    };
    for (const TCase& c : cases)
    {
        TprtDocument& document =
            Run(std::string("<cellformat name=\"cf\"/><reporttable name=\"t\" columns=\"1\" renderer=\"simple\" "
                            "cellformat=\"cf\" width=\"5\" height=\"1\">") +
                c.Rows + "</reporttable><layout>" +
                View("Report", std::string("<contentsequence><contentbox height=\"") + c.Box +
                                   "\"><text text=\"box\"/></contentbox><table reporttable=\"t\"/>"
                                   "</contentsequence>") +
                "</layout>");
        std::vector<std::string> cells;
        for (int i = 0; i < document.GetPages().Count(); ++i)
            for (const std::string& t : Texts(ReportView(document.GetPages().GetPage(i), "Report")))
                if (t != "box")
                    cells.push_back(t);
        EXPECT_EQ(cells, c.Cells) << c.Box;
    }
}

TEST_F(ReportLayout, ScaleVariableAndTheModelView)
{
    struct TCase
    {
        double Scale;
        const char* Text;
    };
    for (const TCase& c : {TCase{0.02, "1 : 50"}, TCase{0.01, "1 : 100"}, TCase{0, ""}, TCase{-1, ""}})
    {
        TTestModelLayouter layouter(fFolder.string(), "x.xml");
        layouter.Scale = c.Scale;
        TrptContextBasedScript script;
        layouter.SetupReportContext(script);
        EXPECT_EQ(script.GetContext().Expand("%SCALE%"), c.Text) << c.Scale;
        EXPECT_EQ(script.GetContext().Expand("%TEMPLATEPATH%"), fFolder.string());
        EXPECT_NE(script.GetContext().FindItem("Users"), nullptr);
    }

    // a model too large for the paper at the scale: told once, page kept
    fItems.SetItem("Model", nullptr, true);
    test::TRecordingSink sink;
    TprtDocument& document = NewDocument();
    TTestModelLayouter layouter(fFolder.string(), Write("model.xml", "<layout>" + View("Legend", "") + "</layout>"));
    layouter.Scale = 0.01;
    layouter.W = 50;
    layouter.H = 1;
    layouter.Layout(document);
    ASSERT_EQ(document.GetPages().Count(), 1);
    EXPECT_EQ(layouter.Created, 1);
    EXPECT_TRUE(document.GetPages().GetPage(0)->HasView("Model"));
    EXPECT_EQ(std::count(sink.Messages.begin(), sink.Messages.end(),
                         "Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!"),
              1);
}

// A drawing too large for the frame at its scale was left at the model's
// origin: what lay left of or above the origin (a floor's name, its
// dimension chain) was cut off while the far sides of the frame stayed
// empty; a print box was put at twice its own corner. And the page's texts
// were measured with y pointing up while the paper's y points down: the
// name over a drawing was placed as if it hung below its foot, and printed
// above the frame.
TEST_F(ReportLayout, AModelAtAFixedScaleIsCentredOrStartsAtItsBoxCorner)
{
    struct TCase
    {
        const char* Label;
        double X, Y, W, H;
        const char* Name;
        // the print box, none when empty
        double BoxX0, BoxY0, BoxX1, BoxY1;
        bool Fits;
        // where the drawing's top-left lands from the frame's top-left, in
        // paper centimetres (1:100: a metre a centimetre); NaN: centred
        double Left, Top;
    };
    const double centred = std::nan("");
    const TCase cases[] = {
        {"fits", -3, -2, 6, 4, "", 0, 0, 0, 0, true, centred, centred},
        {"fits, named", -3, -2, 6, 4, "Erdgeschoss", 0, 0, 0, 0, true, centred, centred},
        {"too wide", -3, -2, 500, 1, "", 0, 0, 0, 0, false, 0, 0},
        {"too wide, named", -3, -2, 500, 1, "Erdgeschoss", 0, 0, 0, 0, false, 0, 0},
        {"too high", -3, -2, 1, 500, "", 0, 0, 0, 0, false, 0, 0},
        // the print box centred, the drawing where it lies in the box
        {"print box fits", -3, -2, 6, 4, "", -4, -3, 4, 3, true, centred, centred},
        {"print box too wide", -3, -2, 500, 1, "", -4, -3, 500, 3, false, 1, 1},
    };
    fItems.SetItem("Model", nullptr, true);
    // the page as the printer draws it: paper y down
    Tv2dCanvas printer(fDevice, dkPrinter);
    printer.SetAxisDirections(1, -1);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Label);
        test::TRecordingSink sink;
        TprtDocument& document = NewDocument();
        TTestModelLayouter layouter(fFolder.string(),
                                    Write("placed.xml", "<layout>" + View("Legend", "") + "</layout>"));
        layouter.Scale = 0.01;
        layouter.X = c.X;
        layouter.Y = c.Y;
        layouter.W = c.W;
        layouter.H = c.H;
        layouter.Name = c.Name;
        const bool boxed = c.BoxX1 > c.BoxX0;
        if (boxed)
            layouter.ModelBox.SetCoords(c.BoxX0, c.BoxY0, c.BoxX1, c.BoxY1);
        layouter.Layout(document);
        document.GetPages().LayoutPages();
        ASSERT_EQ(document.GetPages().Count(), 1);
        TprtView* model = document.GetPages().GetPage(0)->FindView("Model");
        ASSERT_NE(model, nullptr);
        EXPECT_DOUBLE_EQ(model->GetWindow().Scale, 1.0);
        EXPECT_EQ(std::count(sink.Messages.begin(), sink.Messages.end(),
                             "Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!"),
                  c.Fits ? 0 : 1);
        // the drawing as printed, in page coordinates
        auto drawn = model->GetViewManager().GetBounds(&printer, false);
        ASSERT_TRUE(drawn->IsValid());
        const TprtFrame& frame = model->GetFrame();
        ASSERT_GT(frame.GetWidth(), 10);
        ASSERT_GT(frame.GetHeight(), 10);
        if (!std::isnan(c.Left))
        {
            EXPECT_NEAR(drawn->MinX - frame.GetLeft(), c.Left, 1e-6);
            EXPECT_NEAR(drawn->MinY - frame.GetTop(), c.Top, 1e-6);
        }
        else if (boxed)
        {
            EXPECT_NEAR(drawn->MinX - (frame.GetLeft() + frame.GetWidth() / 2), c.X - (c.BoxX0 + c.BoxX1) / 2,
                        1e-6);
            EXPECT_NEAR(drawn->MinY - (frame.GetTop() + frame.GetHeight() / 2), c.Y - (c.BoxY0 + c.BoxY1) / 2,
                        1e-6);
        }
        else
        {
            // as much room on either side
            EXPECT_NEAR(drawn->MinX - frame.GetLeft(), frame.GetRight() - drawn->MaxX, 1e-6);
            EXPECT_NEAR(drawn->MinY - frame.GetTop(), frame.GetBottom() - drawn->MaxY, 1e-6);
        }
    }
}

// A fitted model printed "Maßstab" with no scale after it: the title
// block names the scale the model is printed at, fitted or fixed.
TEST_F(ReportLayout, TheTitleBlockNamesTheScaleTheModelIsPrintedAt)
{
    struct TCase
    {
        double Scale, W, H;
    };
    fItems.SetItem("Model", nullptr, true);
    std::vector<int> fitted;
    for (const TCase& c : {TCase{0, 10, 5}, TCase{0, 40, 1}, TCase{0.02, 1, 1}})
    {
        SCOPED_TRACE(c.W);
        TprtDocument& document = NewDocument();
        TTestModelLayouter layouter(
            fFolder.string(),
            Write("scaled.xml", "<layout>" + View("Title", "<text x=\"1\" y=\"1\" text=\"Maßstab %SCALE%\"/>") +
                                    "</layout>"));
        layouter.Scale = c.Scale;
        layouter.W = c.W;
        layouter.H = c.H;
        layouter.Layout(document);
        document.GetPages().LayoutPages();
        ASSERT_EQ(document.GetPages().Count(), 1);
        TprtPage* page = document.GetPages().GetPage(0);
        TprtView* model = page->FindView("Model");
        ASSERT_NE(model, nullptr);
        // paper centimetres per model metre
        const double printed = model->GetWindow().Scale;
        ASSERT_GT(printed, 0);
        const long n = std::lround(100 / printed);
        if (c.Scale > 0)
        {
            EXPECT_EQ(n, 50);
        }
        else
        {
            fitted.push_back(static_cast<int>(n));
        }
        EXPECT_EQ(Texts(ReportView(page, "Title")), std::vector<std::string>{"Maßstab 1 : " + std::to_string(n)});
    }
    // a model four times as wide is printed at about a quarter of the scale
    ASSERT_EQ(fitted.size(), 2u);
    EXPECT_GT(fitted[1], 3 * fitted[0]);
}

class ReportViewParts : public ReportLayout
{
protected:
    // A report view of the script's view "V" on a page of the given frame.
    TrptReportView& MakeView(TrptScript& script, double width, double height)
    {
        TprtDocument& document = NewDocument();
        TprtPage* page = document.AddPage();
        auto views = script.FindElements(TrptView::StaticClass(), nullptr);
        auto view = std::make_unique<TrptReportView>(document.GetCanvas(), *page, script,
                                                     *static_cast<TrptView*>(views->Items(0)));
        view->GetFrame().SetBounds(0, 0, width, height);
        return *static_cast<TrptReportView*>(page->AddView(std::move(view)));
    }
};

TEST_F(ReportViewParts, ColumnCountsAreBounded)
{
    struct TCase
    {
        const char *Width, *Gap;
        double Frame;
        int Columns;
    };
    const TCase cases[] = {
        {"5", "1", 17, 3},       {"5", "1", 16.9, 2}, {"5", "0", 15, 3}, {"20", "1", 17, 1},
        {"0", "0", 17, 1},       {"-1", "0", 17, 1},  {"-5", "1", 17, 1},
        // tiny columns would ask for a hundred thousand areas per page
        {"0.0001", "0", 17, kMaxContentColumns}, {"0", "0.001", 17, kMaxContentColumns},
    };
    for (const TCase& c : cases)
    {
        TrptContextBasedScript script;
        script.LoadFromText(Script(std::string("<view name=\"V\"><content><contentcolumns columnwidth=\"") +
                                   c.Width + "\" columngap=\"" + c.Gap + "\"/></content></view>"));
        TrptReportView& view = MakeView(script, c.Frame, 20);
        ASSERT_EQ(view.GetParts().size(), 1u);
        auto* columns = dynamic_cast<TrptContentColumns*>(view.GetParts()[0]);
        ASSERT_NE(columns, nullptr);
        EXPECT_EQ(columns->ColumnCount(view), c.Columns) << c.Width << " " << c.Gap << " " << c.Frame;
    }
}

TEST_F(ReportViewParts, PartsOfEveryContentInOrderAndTheirCells)
{
    TrptContextBasedScript script;
    script.LoadFromText(Script(
        "<textformat name=\"tf\" height=\"0.35\"/><cellformat name=\"cf\" textformat=\"tf\"/>"
        "<dbquery name=\"q\" fielddefs=\"F:FLOAT, T:TEXT, L:TEXT, I:INTEGER\">SELECT 2.345, '3,5', 'abc', 42</dbquery>"
        "<view name=\"V\"><content><cell text=\"plain\"/><cell text=\"formatted\" cellformat=\"cf\" "
        "framedistance=\"\"/></content><layout><content><datacell query=\"q\" field=\"F\" format=\"%.2f\"/>"
        "<datacell query=\"q\" field=\"T\" format=\"%.2f\"/><datacell query=\"q\" field=\"L\" format=\"%.2f\"/>"
        "<datacell query=\"q\" field=\"I\" format=\"%d\"/><datacell query=\"q\" field=\"L\"/></content></layout>"
        "</view>"));
    TrptReportView& view = MakeView(script, 17, 20);
    ASSERT_EQ(view.GetParts().size(), 7u);
    auto* plain = dynamic_cast<TrptCellContent*>(view.GetParts()[0]);
    auto* formatted = dynamic_cast<TrptCellContent*>(view.GetParts()[1]);
    ASSERT_TRUE(plain && formatted);
    EXPECT_DOUBLE_EQ(plain->GetFrameDistance(), 0.1);
    EXPECT_DOUBLE_EQ(plain->GetLineDistance(), 0.0);
    EXPECT_DOUBLE_EQ(formatted->GetFrameDistance(), 0.1);
    EXPECT_NEAR(formatted->GetLineDistance(), 0.07, 1e-12);
    std::vector<std::string> texts;
    for (size_t i = 2; i < 7; ++i)
    {
        std::string text;
        static_cast<TrptCustomCellContent*>(view.GetParts()[i])->GetText(text);
        texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"2,35", "3,50", "", "42", "abc"}));
}

// "vertalign" BOTTOM of a text put its baseline on the point, not its bottom.
TEST_F(ReportViewParts, TextAlignmentsTakeTheTextsOwnCodes)
{
    struct TCase
    {
        const char *Horz, *Vert;
        uint8_t HorzCode, VertCode; // 0 left, 1 centre, 2 right; 0 bottom, 2 middle, 3 top
    };
    const TCase cases[] = {{"right", "bottom", 2, 0}, {"Center", "CENTER", 1, 2}, {"LEFT", "Top", 0, 3},
                           {"", "", 0, 3},            {"middle", "baseline", 0, 3}};
    for (const TCase& c : cases)
    {
        TrptContextBasedScript script;
        script.LoadFromText(Script(std::string("<view name=\"V\"><content><text x=\"2\" y=\"3\" text=\"T\" "
                                               "horzalign=\"") +
                                   c.Horz + "\" vertalign=\"" + c.Vert + "\"/></content></view>"));
        TrptReportView& view = MakeView(script, 17, 20);
        ASSERT_EQ(view.GetParts().size(), 1u);
        view.GetParts()[0]->Render(view.GetViewManager(), view);
        auto texts = ObjectsOf<Tv2dText>(view.GetViewManager());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->HorzAlign, c.HorzCode) << c.Horz;
        EXPECT_EQ(texts[0]->VertAlign, c.VertCode) << c.Vert;
    }
}

TEST(PageGrid, BandsStartAfterThePreviousBandsLastPage)
{
    Tv2dRecordingCanvas device{dkPreview, 100, 100};
    TprtDocument document(device, nullptr, nullptr, "T", "");
    document.AddPage();
    TprtPageGrid grid(document);
    TprtPageBand* first = grid.AddBand();
    TprtPage* a = first->FirstPage();
    TprtPage* b = first->AddPage();
    TprtPageBand* second = grid.AddBand();
    TprtPage* c = second->FirstPage();
    EXPECT_EQ(grid.BandCount(), 2);
    EXPECT_EQ(first->Count(), 2);
    ASSERT_EQ(document.GetPages().Count(), 4);
    EXPECT_EQ(document.GetPages().GetPage(1), a);
    EXPECT_EQ(document.GetPages().GetPage(2), b);
    EXPECT_EQ(document.GetPages().GetPage(3), c);
    EXPECT_EQ(c->GetPrevious(), b);
}

} // namespace
} // namespace sy
