/*
 * Loads a report script whose query and formats fill a report table, renders it with the "simple"
 * renderer and checks the cells a table painter draws from it. The painter gets its size context,
 * the table and its column and row sizes before Recalculate; after that ComputeRange picks the
 * rows of one page and PaintRange puts them into a view manager. The second page starts one row
 * after the first range's last row, so the two pages together show what is repeated and what is
 * not.
 */
#include "rptTestSupport.h"

#include "Reports/rptPrintedTables.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptTableRenderers.h"
#include "syDisplayObjects.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dReportTableCells.h"
#include "v2d/v2dViewManager.h"

namespace sy
{
namespace
{

using test::Script;

class PrintedTables : public test::ReportTest
{
protected:
    void TearDown() override
    {
        // The crayon collection is a singleton that outlives the test, so the script's two format
        // names are taken out again. Exists is asked first, so Instance is not called when there
        // is no collection.
        for (const char* name : {"tf", "lf"})
            if (Tv2dCrayons::Exists() && Tv2dCrayons::Instance().Find(name))
                Tv2dCrayons::Instance().RemoveCrayon(name);
        test::ReportTest::TearDown();
    }
    std::vector<Tv2dReportTableCell*> Cells(Tv2dViewManager& vm)
    {
        return test::ShownObjectsOfAllGroups<Tv2dReportTableCell>(vm);
    }
    // Must stand before fCanvas, whose initializer takes it: members are built in this order and
    // destroyed in reverse.
    Tv2dRecordingCanvas fDevice{dkPreview, 2000, 2000};
    Tv2dCanvas fCanvas{fDevice, dkPreview};
};

// One reading of a report table from script to drawn cells: the script's
// rows and formats, the painter's ranges, header rows on every page.
TEST_F(PrintedTables, ScriptTableIsPaintedWithItsFormatsPageByPage)
{
    TrptContextBasedScript script;
    // The recursive query counts x from 1 to 6 (&lt; is the XML spelling of <), which gives the
    // records W1 to W6.
    script.LoadFromText(Script(
        "<dbquery name=\"q\" fielddefs=\"N:TEXT\">"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x &lt; 6) SELECT 'W' || x FROM c"
        "</dbquery>"
        "<textformat name=\"tf\" height=\"0.35\" color=\"blue\"/><lineformat name=\"lf\" width=\"0.25\"/>"
        "<cellformat name=\"head\" textformat=\"tf\" borderbottom=\"lf\" horzalign=\"center\"/>"
        "<cellformat name=\"body\" textformat=\"tf\" horzalign=\"right\"/>"
        "<reporttable name=\"t\" columns=\"1\" cellformat=\"body\" height=\"1\">"
        "<titlerow cellformat=\"head\">Wände</titlerow>"
        "<headerrow cellformat=\"head\"><column>Name</column></headerrow>"
        "<datarow query=\"q\"><datacolumn>N</datacolumn></datarow></reporttable>"));
    auto* element = script.GetScanner().References().Find<TrptReportTable>("t");
    ASSERT_NE(element, nullptr);
    auto printed = std::make_unique<TrptPrintedResultTable>(
        TrptTableRenderers::Instance().Find("simple")->Render(*element, nullptr));
    // Row 0 is the header "Name" and row 1 the first record. The title is not counted among these
    // rows and is asked for separately.
    EXPECT_TRUE(printed->IsRepeatedRow(0));
    EXPECT_FALSE(printed->IsRepeatedRow(1));
    EXPECT_TRUE(printed->HasTitle());

    TprtTablePainter painter;
    TrptSizeContext context;
    context.SetExtent(4.5, 17.0);
    painter.SetSizeContext(&context);
    painter.SetTable(std::move(printed));
    // At 1.5 a row the height of 4.5 has room for three rows. Title, header and six records are
    // eight, so a second page is certain to be needed.
    painter.SetAllColumnWidths(8.0);
    painter.SetAllRowHeights(1.5);
    painter.Recalculate();

    // first page: title and header above the first rows
    double usedHeight = 0, usedWidth = 0;
    auto first = painter.ComputeRange(nullptr, 0, 4.5, 17.0, 0, usedHeight, usedWidth);
    ASSERT_GE(first->LastRow, 1);
    auto page1 = Tv2dViewManager::CreateForScreen(fCanvas);
    painter.PaintRange(nullptr, TprtTableViewBounds{0, 0, 17.0, 4.5, 0, 0}, *first, *page1);
    std::vector<std::string> texts;
    for (auto* c : Cells(*page1))
        texts.push_back(c->Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Wände"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Name"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "W1"), texts.end());
    for (auto* c : Cells(*page1))
    {
        // Holds for every cell because both cell formats name "tf". Its "blue" arrives as
        // 0xFF0000, so blue is the highest of the three colour bytes.
        EXPECT_EQ(c->Attribs->GetCrayon(5), "tf") << c->Text;
        EXPECT_EQ(c->Attribs->TextColor, 0xFF0000) << c->Text;
        if (c->Text == "Name")
        {
            // 1 is the "center" of the format "head", which alone has the border "lf"; the 2
            // expected for W1 is the "right" of "body".
            EXPECT_EQ(c->HorzAlign, 1);
            EXPECT_EQ(c->Attribs->GetCrayon(3), "lf");
        }
        if (c->Text == "W1")
        {
            EXPECT_EQ(c->HorzAlign, 2);
        }
    }

    // the next page repeats the header row above the following records
    auto second = painter.ComputeRange(nullptr, first->LastRow + 1, 4.5, 17.0, 0, usedHeight, usedWidth);
    auto page2 = Tv2dViewManager::CreateForScreen(fCanvas);
    painter.PaintRange(nullptr, TprtTableViewBounds{0, 0, 17.0, 4.5, 0, 0}, *second, *page2);
    // Without clearing, the first page's texts would satisfy the check for "Name" and break the
    // two checks for absence.
    texts.clear();
    for (auto* c : Cells(*page2))
        texts.push_back(c->Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Name"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "W1"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Wände"), texts.end());
}

} // namespace
} // namespace sy
