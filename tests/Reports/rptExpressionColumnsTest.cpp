#include "rptTestSupport.h"

#include "ReportData/rptResultTables.h"
#include "Utils/utlFormatSettings.h"

namespace sy
{
namespace
{

using ExpressionColumns = test::TableTest;

// A row of the numbers 1 to n in columns 0 to n-1, then the expression
// column (and a row break above the row when rowBreak is given).
std::string Row(int n, const std::string& expression, const std::string& extra = {})
{
    std::string row = "<row>";
    for (int i = 1; i <= n; ++i)
        row += "<expressioncolumn>" + std::to_string(i) + "</expressioncolumn>" + (i == 1 ? extra : "");
    return row + "<expressioncolumn>" + expression + "</expressioncolumn></row>";
}

std::string Table(int columns, const std::string& rows)
{
    return "<reporttable name=\"t\" columns=\"" + std::to_string(columns) + "\" cellformat=\"plain\">" +
           rows + "</reporttable>";
}

TEST_F(ExpressionColumns, SumsToTheLeftUpToBreaks)
{
    struct TCase
    {
        int Numbers;
        const char* Expression;
        const char* Extra; // after the first number
        double Value;
    };
    const TCase cases[] = {
        {3, "LeftSum(0)", "", 6},
        {3, "LeftSum(1)", "<columnbreak level=\"1\"/>", 5},
        {3, "LeftSum(2)", "<columnbreak level=\"1\"/>", 6},
        // every break ends a level-0 sum
        {3, "LeftSum(0)", "<columnbreak level=\"0\"/>", 5},
        {5, "LeftSumStep(0;1;2)", "", 5 + 3 + 1},
        {5, "LeftSumStep(0;0;1)", "", 15},
        {5, "LeftSumStep(0;2;3)", "", 4 + 1},
        {2, "Col()*10+Row()", "", 20},
        {3, "Cell(1;0)*2", "", 4},
        {0, "Round(2,5)+Perc(200;50)+Abs(-1)", "", 28},
        // names that no function has read 0, a text that does not compile 0
        {0, "Nope(3)+1", "", 1},
        {0, "1+*2", "", 0},
        {0, "1\n+2", "", 0},
    };
    for (const auto& c : cases)
    {
        auto t = Render(Table(c.Numbers + 1, Row(c.Numbers, c.Expression, c.Extra)));
        ASSERT_TRUE(t) << c.Expression;
        const TrptResultCell& cell = t->GetCell(c.Numbers, 0);
        ASSERT_TRUE(std::holds_alternative<double>(cell.Value)) << c.Expression;
        EXPECT_DOUBLE_EQ(std::get<double>(cell.Value), c.Value) << c.Expression << " " << c.Extra;
    }
}

TEST_F(ExpressionColumns, TopSumsOverRowsUpToARowBreakAndFormattedTexts)
{
    TFormatSettingsScope german(TFormatSettings::German());
    // rows 1 and 2, a break of level 1 (it marks the row above the last one
    // made: the row of 1), rows 3 and 4, then the sums
    auto t = Render(Table(1, "<row><column>x</column></row>"
                             "<row><expressioncolumn>1</expressioncolumn></row>"
                             "<row><expressioncolumn>2</expressioncolumn></row><rowbreak level=\"1\"/>"
                             "<row><expressioncolumn>3</expressioncolumn></row>"
                             "<row><expressioncolumn>4</expressioncolumn></row>"
                             "<row><expressioncolumn format=\"%.2f EUR\">TopSum(1)</expressioncolumn></row>"
                             "<row><expressioncolumn>TopSum(2)</expressioncolumn></row>"
                             "<row><expressioncolumn>TopSumStep(0;1;2)</expressioncolumn></row>"));
    EXPECT_EQ(t->GetCell(0, 5).Text, "9,00 EUR");
    // the formatted cell still counts as its number in a sum
    EXPECT_DOUBLE_EQ(std::get<double>(t->GetCell(0, 6).Value), 1 + 2 + 3 + 4 + 9);
    EXPECT_DOUBLE_EQ(std::get<double>(t->GetCell(0, 7).Value), 19 + 4 + 2);
    EXPECT_EQ(t->GetCell(0, 6).Text, "19");
}

TEST_F(ExpressionColumns, CellsOutsideTheTableOrWithoutANumberFail)
{
    EXPECT_EQ(RenderError(Table(2, Row(1, "Cell(5;0)"))),
              "Cell(5; 0) liegt außerhalb der Tabelle (2 Spalten, 1 Zeilen)");
    EXPECT_EQ(RenderError(Table(2, Row(1, "Cell(-1;0)"))),
              "Cell(-1; 0) liegt außerhalb der Tabelle (2 Spalten, 1 Zeilen)");
    EXPECT_NE(RenderError(Table(2, Row(1, "LeftSumStep(0;0;0)"))).find("Schrittweite (0)"),
              std::string::npos);
    EXPECT_NE(RenderError(Table(2, Row(1, "TopSumStep(0;-1;1)"))).find("Versatz (-1)"), std::string::npos);
    // a text cell is no number for Cell: the conversion error ends the rendering
    EXPECT_THROW(
        Render(Table(2, "<row><column>abc</column><expressioncolumn>Cell(0;0)</expressioncolumn></row>")),
        EConvertError);
}

} // namespace
} // namespace sy
