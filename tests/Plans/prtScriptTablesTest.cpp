// A report table of a layout script, from the script to the printer's
// canvas: laid out by a report layouter into pages, printed sheet by sheet,
// every row once and in order, the header repeated on every sheet, each
// text in the format the script gave it.

#include "prtPlansTestSupport.h"

#include "Reports/rptReportLayouters.h"
#include "v2d/v2dTextUtils.h"

#include <filesystem>
#include <fstream>

namespace sy
{
namespace
{

using plnTest::TPlansEnvironment;

class TFolderLayouter : public TrptReportLayouter
{
public:
    explicit TFolderLayouter(std::string folder)
        : TrptReportLayouter("Test", "table.xml"), fFolder(std::move(folder))
    {
    }
    void GetTemplatePath(std::string& path) override { path = fFolder; }

private:
    std::string fFolder;
};

TEST(ScriptTables, AScriptsTableIsPrintedSheetBySheetWithItsFormats)
{
    // Report cells lay their texts out through the annotation layer's text
    // service; until the program installs one they draw no text at all.
    if (!v2dGetTextLayout())
        GTEST_SKIP() << "no text layout service installed: report cells draw no text yet";
    const std::string folder = TPlansEnvironment::Dir + "/scripts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/table.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><reportscript>"
           "<dbquery name=\"q\" fielddefs=\"N:TEXT\">WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
           "FROM c WHERE x &lt; 70) SELECT 'W' || x FROM c</dbquery>"
           "<textformat name=\"head\" height=\"0.4\" color=\"blue\" style=\"bold\"/>"
           "<textformat name=\"body\" height=\"0.3\" color=\"red\"/>"
           "<lineformat name=\"lf\" width=\"0.02\"/>"
           "<cellformat name=\"cHead\" textformat=\"head\" borderbottom=\"lf\"/>"
           "<cellformat name=\"cBody\" textformat=\"body\"/>"
           "<reporttable name=\"t\" columns=\"1\" renderer=\"simple\" cellformat=\"cBody\" width=\"6\" "
           "height=\"0.8\">"
           "<titlerow cellformat=\"cHead\">Wände</titlerow>"
           "<headerrow cellformat=\"cHead\"><column>Name</column></headerrow>"
           "<datarow query=\"q\"><datacolumn>N</datacolumn></datarow></reporttable>"
           "<layout><view name=\"Report\">"
           "<constraintrule>ConnectVertices: Report.TopLeft(resize) := Paper.TopLeft(shift)</constraintrule>"
           "<constraintrule>ConnectVertices: Report.BottomRight(resize) := "
           "Paper.BottomRight(shift)</constraintrule>"
           "<content><text x=\"1\" y=\"0.5\" text=\"Seite %PAGE% / %PAGECOUNT%\"/>"
           "<table reporttable=\"t\" top=\"1\"/></content></view></layout></reportscript>";

    auto* printer = dynamic_cast<TprtRecordingPrinter*>(prtGetPrinter());
    ASSERT_NE(printer, nullptr);
    const size_t before = printer->Sheets().size();
    TprtItemList items;
    TprtDocument document(printer->GetCanvas(), nullptr, &items, "Test", "");
    TFolderLayouter layouter(folder);
    layouter.Layout(document);
    document.GetPages().LayoutPages();
    const int pages = document.GetPages().Count();
    ASSERT_GE(pages, 2);
    document.GetPages().Print(printer, "Liste");
    const std::vector<TprtRecordingPrinter::TSheet> sheets(printer->Sheets().begin() + long(before),
                                                           printer->Sheets().end());
    ASSERT_EQ(int(sheets.size()), pages);

    int next = 1;
    TColorRef headColor = 0, bodyColor = 0;
    int headHeight = 0, bodyHeight = 0;
    for (size_t s = 0; s < sheets.size(); ++s)
    {
        SCOPED_TRACE("sheet " + std::to_string(s + 1));
        int headers = 0, rows = 0;
        bool numbered = false;
        for (const Tv2dRecordedCall& call : sheets[s].Texts)
        {
            numbered =
                numbered || call.Text == "Seite " + std::to_string(s + 1) + " / " + std::to_string(pages);
            EXPECT_NE(call.Text.find('%'), 0u) << call.Text;
            if (call.Text == "Name")
            {
                ++headers;
                headColor = call.Font.Color;
                headHeight = call.Font.Height;
                EXPECT_TRUE(call.Font.Weight >= 700 || call.Font.Weight == 0) << call.Font.Weight;
            }
            else if (call.Text.size() > 1 && call.Text[0] == 'W' &&
                     std::isdigit(static_cast<unsigned char>(call.Text[1])))
            {
                // the rows continue where the sheet before stopped
                EXPECT_EQ(call.Text, "W" + std::to_string(next));
                next = std::stoi(call.Text.substr(1)) + 1;
                ++rows;
                bodyColor = call.Font.Color;
                bodyHeight = call.Font.Height;
            }
        }
        EXPECT_EQ(headers, 1);
        EXPECT_GT(rows, 0);
        EXPECT_TRUE(numbered);
        // the script's colours: blue header, red rows; the header's font is larger
        EXPECT_EQ(headColor, ColorRef(0, 0, 255));
        EXPECT_EQ(bodyColor, ColorRef(255, 0, 0));
        EXPECT_GT(std::abs(headHeight), std::abs(bodyHeight));
        EXPECT_NE(bodyHeight, 0);
    }
    EXPECT_EQ(next, 71);
}

} // namespace
} // namespace sy
