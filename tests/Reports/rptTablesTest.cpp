/*
 * Exercises report tables defined in script text, from the parsing of single attribute words up to
 * the finished grid of cells. Most cases hand a script fragment to the fixture's Render or
 * RenderError, which load it behind predefined formats and render the table named "t"; the checks
 * then read the result table or the error text. The format tests load scripts directly and follow
 * a cell format into drawn cells and into the crayons. Those live in one registry shared by the
 * scripts, so crayons made here are removed by name, either in the test or by the fixture.
 */
#include "rptTestSupport.h"

#include "ReportData/rptResultTables.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptTableFormats.h"
#include "Reports/rptTableRenderers.h"
#include "Utils/utlFormatSettings.h"
#include "v2d/Attribs/v2dAttribScopes.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/v2dReportTableCells.h"

namespace sy
{
namespace
{

using test::ReportTest;
using test::Script;

using ReportTables = test::TableTest;

TEST(TableAttributes, ColoursStylesAndAlignments)
{
    struct TColor
    {
        const char* Text;
        TrptColor Value;
    };
    // Hex digits are taken as the number they spell, while colour names put blue in the high byte.
    // So "#0000FF" gives 0xFF, the value the name "red" has further down, and "blue" gives
    // 0xFF0000. Names ignore case, and an empty text is 0 rather than an error.
    const TColor colors[] = {{"", 0},           {"#0000FF", 0xFF},        {"blue", 0xFF0000},
                             {"BLUE", 0xFF0000}, {"none", 0x1FFFFFFF},    {"btnface", 0xFF00000F},
                             {"menubar", 0xFF00001E}, {"#12345678", 0x12345678}};
    for (const auto& c : colors)
        EXPECT_EQ(ParseScriptColor(c.Text), c.Value) << c.Text;
    // One case each for an unknown name, no digits, letters that are not hex, nine digits where 32
    // bits hold eight, and a German colour name.
    for (const char* bad : {"clBlue", "#", "#GG", "#123456789", "rot"})
    {
        try
        {
            // If the call returns, control reaches ADD_FAILURE. Without that line an accepted bad
            // colour would pass, since the message is compared only in the handler.
            ParseScriptColor(bad);
            ADD_FAILURE() << bad;
        }
        catch (const EXMLScriptError& e)
        {
            EXPECT_EQ(e.Message(), std::string("Ungültige Farbe \"") + bad + "\" im color-Attribut angegeben");
        }
    }
    // Styles are a bit set and the words are found anywhere in the text, in any case: "BOLDITALIC"
    // gives 3 with no separator, and underline with strikeout gives 12.
    EXPECT_EQ(ParseTextStyle("BOLDITALIC"), 3);
    EXPECT_EQ(ParseTextStyle("underline, strikeout"), 12);
    EXPECT_EQ(ParseFillStyle("solid"), 0);
    EXPECT_EQ(ParseFillStyle(""), 0);
    EXPECT_EQ(ParseFillStyle("DiagCross"), 7);
    // The trailing blank makes the word unknown, and an unknown fill style is 0, the same as
    // "solid". Without the blank "cross" is 6, as the cell format test shows.
    EXPECT_EQ(ParseFillStyle("cross "), 0);
    EXPECT_EQ(ParseHorzAlign("center"), 2);
    EXPECT_EQ(ParseVertAlign("Bottom"), 3);
    // An unknown alignment word gives 0 and raises no error, unlike an unknown colour.
    EXPECT_EQ(ParseVertAlign("middle"), 0);
}

// Follows one format through inheritance, through a copy into another scope, and on into a table
// cell and a cell frame.
TEST_F(ReportTables, CellFormatsInheritAndApplyToDrawnCells)
{
    TrptContextBasedScript script;
    // "child" sets only two attributes of its own, so whatever else it shows must come from
    // "base". The values in "base" differ from the defaults to make a copied attribute visible.
    script.LoadFromText(Script(
        "<textformat name=\"tf\" height=\"0.35\" color=\"#FF0000\"/>"
        "<fillformat name=\"ff\" style=\"cross\" color=\"yellow\"/>"
        "<lineformat name=\"lf\" color=\"black\" width=\"0.25\"/>"
        "<cellformat name=\"base\" textformat=\"tf\" fillformat=\"ff\" borderleft=\"lf\" bordertop=\"lf\""
        " horzalign=\"center\" vertalign=\"top\" wrap=\"nowrap\" transparent=\"yes\"/>"
        "<cellformat name=\"child\" basedon=\"base\" bordertop=\"missing\" vertalign=\"bottom\"/>"));
    auto* child = script.GetScanner().References().Find<TrptCellFormat>("child");
    ASSERT_NE(child, nullptr);
    const TrptCellFormatAttribs& a = child->GetAttribs();
    // borders and alignments copied, the top border removed by a missing name
    ASSERT_NE(a.Borders.Left, nullptr);
    EXPECT_EQ(a.Borders.Top, nullptr);
    EXPECT_EQ(a.HorzAlign, 2);
    EXPECT_EQ(a.VertAlign, 3);
    // text and fill through the base; wrap and transparency never inherited
    EXPECT_EQ(a.TextFormat, nullptr);
    // The field stays null while the getter looks the format up through the base, so code that
    // reads the field directly misses inherited text formats.
    ASSERT_NE(a.GetTextFormat(), nullptr);
    EXPECT_DOUBLE_EQ(a.GetTextFormat()->Height, 0.35);
    EXPECT_TRUE(a.WordWrap);
    EXPECT_FALSE(a.Transparent);

    // The prefix of the scope goes in front of crayon names with a "|", which is how "lf" becomes
    // "doc7|lf" below.
    Tv2dAttribScope scope;
    scope.Prefix = "doc7";
    TrptCellFormatAttribs copy(&scope);
    // Assign takes over the format values but leaves the target's own scope in place; otherwise
    // the prefix would be lost with the copy.
    copy.Assign(a);
    EXPECT_EQ(copy.GetScope(), &scope);
    Tv2dReportTableCell cell;
    copy.ApplyTo(cell);
    // The drawn cell numbers its alignments differently from the format: centre is 2 in the format
    // and 1 here, bottom is 3 there and 0 here.
    EXPECT_EQ(cell.HorzAlign, 1);
    EXPECT_EQ(cell.VertAlign, 0);
    EXPECT_TRUE(cell.WordWrap);
    // The text colour was written in hex and arrives unchanged, whereas the fill colour comes from
    // the name "yellow", which is 0xFFFF.
    EXPECT_EQ(cell.Attribs->TextColor, 0xFF0000);
    EXPECT_EQ(cell.Attribs->FillStyle, 6);
    EXPECT_EQ(cell.Attribs->FillColor, 0xFFFF);
    // Crayon slots are 0 for the left border, 1 for the top border, 5 for the text and 6 for the
    // fill. Slot 1 is empty because "child" dropped its top border.
    EXPECT_EQ(cell.Attribs->GetCrayon(0), "doc7|lf");
    EXPECT_EQ(cell.Attribs->GetCrayon(1), "");
    EXPECT_EQ(cell.Attribs->GetCrayon(5), "doc7|tf");
    EXPECT_EQ(cell.Attribs->GetCrayon(6), "doc7|ff");
    // the frame takes the crayons, not the cell's alignment
    Tv2dReportTableCellFrame frame;
    // "base" still has its top border, and no scope was given to its attributes, so the name
    // appears without a prefix.
    script.GetScanner().References().Find<TrptCellFormat>("base")->GetAttribs().ApplyTo(frame);
    EXPECT_EQ(frame.Attribs->GetCrayon(1), "lf");
    // The fixture's TearDown removes "tf" only, so the other two crayons have to go here.
    for (const char* name : {"ff", "lf"})
        Tv2dCrayons::Instance().RemoveCrayon(name);
}

TEST_F(ReportTables, FormatElementErrorsAndSharedCrayons)
{
    struct TCase
    {
        const char* Body;
        const char* Message;
    };
    const TCase cases[] = {
        {"<cellformat name=\"a\" basedon=\"b\"/>", "Ungültiges cellformat-Element \"b\" im basedon-Attribut von \"a\" angegeben"},
        // based on itself would make the format look-ups endless
        {"<cellformat name=\"a\" basedon=\"a\"/>", "Ungültiges cellformat-Element \"a\" im basedon-Attribut von \"a\" angegeben"},
        {"<lineformat name=\"l\" color=\"clRed\"/>", "Ungültige Farbe \"clRed\" im color-Attribut angegeben"},
    };
    for (const auto& c : cases)
    {
        // A fresh script for each case keeps elements of the previous one from resolving a name
        // that should be missing.
        TrptContextBasedScript script;
        EXPECT_EQ(LoadError(script, Script(c.Body)), c.Message) << c.Body;
    }
    // The missing height is expected as an EConvertError, not as the EXMLScriptError that
    // LoadError turns into text, hence the separate check.
    TrptContextBasedScript noHeight;
    EXPECT_THROW(noHeight.LoadFromText(Script("<textformat name=\"x\"/>")), EConvertError);

    // the crayon is made by the first script that names it: none named it
    // before (another test's script may have left its own "tf" behind)
    if (Tv2dCrayons::Instance().Find("tf"))
        Tv2dCrayons::Instance().RemoveCrayon("tf");
    TrptContextBasedScript first;
    first.LoadFromText(Script("<textformat name=\"tf\" height=\"0.3\" color=\"red\"/>"));
    Tv2dTextAttrib* crayon = Tv2dCrayons::Instance().FindTextCrayon("tf");
    ASSERT_NE(crayon, nullptr);
    EXPECT_EQ(crayon->Color->PrintColor, 0xFFu);
    TrptContextBasedScript second;
    second.LoadFromText(Script("<textformat name=\"tf\" height=\"0.5\" font=\"Courier\" color=\"red\"/>"));
    // The second script reuses the crayon object of the first, and the pointer comparison proves
    // it. The object's font does change, so the later script also affects whoever holds the crayon
    // already.
    EXPECT_EQ(Tv2dCrayons::Instance().FindTextCrayon("tf"), crayon);
    EXPECT_EQ(crayon->GetFontName(0), "Courier");
    Tv2dCrayons::Instance().RemoveCrayon("tf");
}

TEST_F(ReportTables, RowsColumnsFormatsAndTitle)
{
    auto t = Render("<reporttable name=\"t\" columns=\"2\" cellformat=\"plain\" altcellformat=\"alt\">"
                    "<titlerow>Titel %X%</titlerow>"
                    "<headerrow><column>A</column><column/></headerrow>"
                    "<row><column>\n  b\n</column><column>c</column></row>"
                    "<row><column/></row>"
                    "</reporttable>");
    // White space inside a column is kept, line breaks included. An empty column element makes a
    // cell with empty text, whereas the column left out of the last row never gets a cell and
    // shows as "-".
    EXPECT_EQ(Texts(*t), "A|\n\n  b\n|c\n|-\n");
    ASSERT_NE(t->GetTitle(), nullptr);
    EXPECT_EQ(t->GetTitle()->Text, "Titel %X%");
    EXPECT_TRUE(t->GetRow(0).IsHeader);
    EXPECT_FALSE(t->GetRow(1).IsHeader);
    // a title is no row: the first row uses the plain format, the next the alternate one
    EXPECT_EQ(t->GetCell(0, 0).FormatAttribs.HorzAlign, 0);
    // Alignment tells the two formats apart: "plain" leaves it at 0 and "alt" sets right, which is
    // 3. The header row counts in the alternation, so rows 0, 1 and 2 are plain, alternate, plain.
    EXPECT_EQ(t->GetCell(0, 1).FormatAttribs.HorzAlign, 3);
    EXPECT_EQ(t->GetCell(0, 2).FormatAttribs.HorzAlign, 0);
    EXPECT_EQ(std::get<std::string>(t->GetCell(1, 1).Value), "c");
}

TEST_F(ReportTables, TableStructureErrors)
{
    struct TCase
    {
        const char* Body;
        const char* Message;
    };
    // Each case holds one mistake that decides the message, even where a cellformat is missing
    // too: a bad column count or an unknown query is reported first. The missing format itself
    // shows up in the last case, once there is a cell to format. Row numbers in messages count
    // from 1.
    const TCase cases[] = {
        {"<reporttable name=\"t\" cellformat=\"plain\"/>", "Ungültige Angabe für columns-Attribut (\"\") im reporttable-Element"},
        {"<reporttable name=\"t\" columns=\"-1\"/>", "Ungültige Angabe für columns-Attribut (\"-1\") im reporttable-Element"},
        {"<reporttable name=\"t\" columns=\"99999999\"/>",
         "Ungültige Angabe für columns-Attribut (\"99999999\") im reporttable-Element"},
        {"<reporttable name=\"t\" columns=\"1\"><row><column></column></row></reporttable>",
         "Leere Spalte muss als EmptyTag (<column />) notiert werden!"},
        {"<reporttable name=\"t\" columns=\"1\" cellformat=\"none\"/>",
         "Element \"t\" referenziert ungültiges cellformat-Element \"none\""},
        {"<reporttable name=\"t\" columns=\"1\"><datarow query=\"q\"/></reporttable>",
         "DataRow Element referenziert ungültiges Abfrage-Element (query) \"q\""},
        // the grid has no room for surplus columns
        {"<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\"><row><column/><column/></row></reporttable>",
         "Zeile 1 enthält mehr Spalten, als das columns-Attribut angibt (1)"},
        {"<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\"><column/></reporttable>",
         "Spalte \"\" steht außerhalb einer Zeile ihres reporttable-Elements"},
        {"<reporttable name=\"t\" columns=\"1\"><row><column/></row></reporttable>",
         "Fehler beim Zuweisen des Zellformats - Attribut cellformat evtl. nicht definiert? (Element \"\" hat kein "
         "Zellformat)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderError(c.Body), c.Message) << c.Body;
}

TEST_F(ReportTables, DataRowsAndValueFormatting)
{
    // Sets the decimal comma for the whole test: zero prints as "0,00", and the text "12,5" can be
    // read as a number.
    TFormatSettingsScope german(TFormatSettings::German());
    // x runs from 1 to 5, so the first record is N "n1", F 0, I 10, B 1 and S "12,5"; the column
    // cases below rely on these values. The "less than" sign is escaped because the query stands
    // inside XML.
    const std::string query =
        "<dbquery name=\"q\" fielddefs=\"N:TEXT,F:FLOAT,I:INTEGER,B:BOOL,S:TEXT\">"
        "SELECT 'n' || x, x - 1, x * 10, x % 2, CASE x WHEN 1 THEN '12,5' ELSE 'abc' END "
        "FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x &lt; 5) SELECT x FROM c)"
        "</dbquery>";
    // Three data rows share one query, and each starts again at its first record. A maxrows of 3
    // gives three rows, 0 gives none and a missing one gives all five, eight in total.
    auto limited = Render(query + "<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\">"
                                  "<datarow query=\"q\" maxrows=\"3\"><datacolumn>N</datacolumn></datarow>"
                                  "<datarow query=\"q\" maxrows=\"0\"><datacolumn>N</datacolumn></datarow>"
                                  "<datarow query=\"q\"><datacolumn>N</datacolumn></datarow></reporttable>");
    EXPECT_EQ(Texts(*limited), "n1\nn2\nn3\nn1\nn2\nn3\nn4\nn5\n");

    struct TCase
    {
        const char* Column;
        const char* FirstRow;
    };
    // The first case takes the zero format because F is x - 1, which is 0 for x = 1. The last two
    // show that B prints as "True" without a format but as empty text under "%d".
    const TCase cases[] = {
        {"<datacolumn format=\"%.2f\" zeroformat=\"-\">F</datacolumn>", "-"},
        {"<datacolumn format=\"%.2f\">F</datacolumn>", "0,00"},
        {"<datacolumn format=\"%d Stk\">I</datacolumn>", "10 Stk"},
        // a text holding a number is formatted as one
        {"<datacolumn format=\"%.1f\">S</datacolumn>", "12,5"},
        {"<datacolumn format=\"%s/%s\">N,S</datacolumn>", "n1/12,5"},
        // a doubled percent sign counts as two
        {"<datacolumn format=\"%s %%\">N,S</datacolumn>", "n1 %"},
        {"<datacolumn format=\"%d\">B</datacolumn>", ""},
        {"<datacolumn>B</datacolumn>", "True"},
    };
    for (const auto& c : cases)
    {
        auto t = Render(query + "<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\">"
                                "<datarow query=\"q\" maxrows=\"1\">" +
                        c.Column + "</datarow></reporttable>");
        // Must stop the case here when no row came out, as the next line reads cell (0, 0).
        ASSERT_EQ(t->RowCount(), 1) << c.Column;
        EXPECT_EQ(t->GetCell(0, 0).Text, c.FirstRow) << c.Column;
    }
    EXPECT_EQ(RenderError(query + "<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\">"
                                  "<datarow query=\"q\"><datacolumn format=\"%s%s\">N,S,F</datacolumn></datarow>"
                                  "</reporttable>"),
              "Momentan nur 2 Felder unterstüzt! (N,S,F)");
    // the field name is taken exactly as written
    EXPECT_EQ(RenderError(query + "<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\">"
                                  "<datarow query=\"q\"><datacolumn> N </datacolumn></datarow></reporttable>"),
              "Fehler beim Zugriff auf Feld \" N \": Das Feld ' N ' wurde nicht gefunden");
    // letters under a number format fail with the field error
    EXPECT_NE(RenderError(query + "<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\">"
                                  "<datarow query=\"q\"><datacolumn format=\"%.2f\">N</datacolumn></datarow>"
                                  "</reporttable>")
                  .find("Fehler beim Zugriff auf Feld \"N\""),
              std::string::npos);
}

TEST_F(ReportTables, BreaksMarkTheCellsBeforeThem)
{
    // Level 5 stands before any column and level 6 before any earlier row, so neither may show up
    // in a cell. The level "x" is no number and must not stop the rendering.
    auto t = Render("<reporttable name=\"t\" columns=\"2\" cellformat=\"plain\">"
                    "<row><columnbreak level=\"5\"/><rowbreak level=\"6\"/><column>a</column>"
                    "<columnbreak level=\"2\"/><column>b</column></row>"
                    "<rowbreak level=\"x\"/>"
                    "<row><rowbreak level=\"3\"/><column>c</column><column>d<columnbreak level=\"4\"/></column></row>"
                    "</reporttable>");
    // Level 2 follows column "a" and marks it; level 4 stands inside column "d" and marks that
    // very cell.
    EXPECT_EQ(t->GetCell(0, 0).ColumnBreakLevel, 2);
    EXPECT_EQ(t->GetCell(1, 1).ColumnBreakLevel, 4);
    // a break inside the first row, or after it at table level, has no row above it
    EXPECT_EQ(t->GetCell(0, 0).RowBreakLevel, 3);
    EXPECT_EQ(t->GetCell(1, 0).RowBreakLevel, 3);
    // -1 means no break: no row break follows the second row.
    EXPECT_EQ(t->GetCell(0, 1).RowBreakLevel, -1);
}

TEST_F(ReportTables, TransposedAndSizes)
{
    auto t = Render("<reporttable name=\"t\" columns=\"3\" cellformat=\"plain\" width=\"2\">"
                    "<headerrow height=\"1\"><column>a</column><column width=\"5MM\">b</column><column>c</column>"
                    "</headerrow><row><column>d</column><column>e</column><column>f</column></row></reporttable>",
                    "transposed");
    ASSERT_EQ(t->ColumnCount(), 2);
    ASSERT_EQ(t->RowCount(), 3);
    // Three columns by two rows become two by three, so the header texts now run down the first
    // column.
    EXPECT_EQ(Texts(*t), "a|d\nb|e\nc|f\n");
    // row flags stay with the row numbers
    EXPECT_TRUE(t->GetRow(0).IsHeader);
    // an empty width comes from the row, then the table; height from the row only
    EXPECT_DOUBLE_EQ(t->GetCell(0, 0).Width.GetValue(), 2.0);
    // Cell (0, 1) is "b" after the swap. Its own "5MM" wins over the table's width and reads as
    // 0.5, so sizes are kept in centimetres.
    EXPECT_DOUBLE_EQ(t->GetCell(0, 1).Width.GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(t->GetCell(0, 0).Height.GetValue(), 1.0);
    // This is "d", whose row gave no height; the header row's height does not spread to it.
    EXPECT_TRUE(t->GetCell(1, 0).Height.IsEmpty());
}

// The limit applies to the number of cells, not to one side: 1000 by 5000 is refused while 1 by
// 1,000,000 is accepted. A transposition that went through a square of the longer side would need
// 10^12 cells.
TEST(ResultTables, GridIsBoundedAndTransposesWithoutSquaring)
{
    TrptResultTable t(nullptr);
    t.SetColumnCount(1000);
    EXPECT_THROW(t.SetRowCount(5000), EXMLScriptError);
    TrptResultTable tall(nullptr);
    tall.SetColumnCount(1);
    tall.SetRowCount(1000000);
    tall.GetCell(0, 999999).Text = "last";
    tall.Transpose();
    EXPECT_EQ(tall.ColumnCount(), 1000000);
    EXPECT_EQ(tall.RowCount(), 1);
    // Indices are column first, then row, so (0, 999999) must turn into (999999, 0).
    EXPECT_EQ(tall.GetCell(999999, 0).Text, "last");
    tall.SetColumnCount(2);
    // Column 1 is still within the two remaining columns, but its cell was never made, and
    // CellIfAny reports that instead of making one.
    EXPECT_EQ(tall.CellIfAny(1, 0), nullptr);
}

} // namespace
} // namespace sy
