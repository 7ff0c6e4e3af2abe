#include "rptTestSupport.h"

#include "ReportData/rptResultTables.h"

namespace sy
{
namespace
{

using GroupTables = test::TableTest;

// A query of the rows given as SQL values "('A', 1), ..." with the fields
// G (text), H (text) and N (integer).
std::string Query(const std::string& values)
{
    return "<dbquery name=\"q\" fielddefs=\"G:TEXT,H:TEXT,N:INTEGER\">SELECT column1, column2, column3 FROM "
           "(VALUES " +
           values + ")</dbquery>";
}

const char* const kOneLevel =
    "<reporttable name=\"t\" columns=\"2\" cellformat=\"plain\" altcellformat=\"alt\">"
    "<groupdatarow query=\"q\" maxrows=\"1\"><group column=\"G\">"
    "<grouptitle format=\"Gruppe %s\">G</grouptitle>"
    "<groupheader><column>h</column></groupheader>"
    "<groupdetails><datacolumn>G</datacolumn><datacolumn>N</datacolumn></groupdetails>"
    "<groupfooter><datacolumn>N</datacolumn></groupfooter>"
    "</group></groupdatarow></reporttable>";

TEST_F(GroupTables, RunsOfEqualValuesInQueryOrder)
{
    // A, A, B, A: three groups; a footer reads the next group's first record,
    // the last footer the last record; "maxrows" has no effect
    auto t = Render(Query("('A','',1), ('A','',2), ('B','',3), ('A','',4)") + kOneLevel);
    EXPECT_EQ(Texts(*t), "Gruppe A|-\nh|-\nA|1\nA|2\n3|-\n"
                         "Gruppe B|-\nh|-\nB|3\n4|-\n"
                         "Gruppe A|-\nh|-\nA|4\n4|-\n");
    for (int r : {0, 5, 9})
        EXPECT_TRUE(t->GetRow(r).IsGroupTitle) << r;
    EXPECT_FALSE(t->GetRow(2).IsGroupTitle);
    // the header resets the alternation: every group's first detail row is
    // plain, the second alternate
    const int plain = t->GetCell(0, 2).FormatAttribs.HorzAlign;
    EXPECT_NE(t->GetCell(0, 3).FormatAttribs.HorzAlign, plain);
    EXPECT_EQ(t->GetCell(0, 7).FormatAttribs.HorzAlign, plain);
    EXPECT_EQ(t->GetCell(0, 11).FormatAttribs.HorzAlign, plain);
}

TEST_F(GroupTables, NestedGroupsEndWithEitherValue)
{
    auto t = Render(Query("('A','x',1), ('A','x',2), ('A','y',3), ('B','y',4)") +
                    "<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\">"
                    "<groupdatarow query=\"q\"><group column=\"G\">"
                    "<grouptitle format=\"%s\">G</grouptitle>"
                    "<groupdetails><group column=\"H\"><grouptitle format=\"-%s\">H</grouptitle>"
                    "<groupdetails><datacolumn>N</datacolumn></groupdetails></group></groupdetails>"
                    "</group></groupdatarow></reporttable>");
    EXPECT_EQ(Texts(*t), "A\n-x\n1\n2\n-y\n3\nB\n-y\n4\n");
}

TEST_F(GroupTables, EmptyResultsAndBrokenGroups)
{
    // no records: the group loop does not run, no title is made
    auto empty = Render("<dbquery name=\"q\" fielddefs=\"G:TEXT,H:TEXT,N:INTEGER\">SELECT 'A', '', 1 WHERE 0"
                        "</dbquery>" +
                        std::string(kOneLevel));
    EXPECT_EQ(empty->RowCount(), 0);

    // a group whose children never move to the next record ends after one
    // round instead of printing titles for ever
    auto stuck =
        Render(Query("('A','',1), ('B','',2)") +
               "<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\"><groupdatarow query=\"q\">"
               "<group column=\"G\"><grouptitle format=\"%s\">G</grouptitle></group>"
               "</groupdatarow></reporttable>");
    EXPECT_EQ(Texts(*stuck), "A\n");

    EXPECT_EQ(RenderError(Query("('A','',1)") +
                          "<reporttable name=\"t\" columns=\"1\" cellformat=\"plain\">"
                          "<groupdatarow query=\"q\"><group column=\"\"/></groupdatarow>"
                          "</reporttable>"),
              "Für group-Element muss column angegeben sein");
    // a title without cell format fails as every cell does
    EXPECT_EQ(RenderError(Query("('A','',1)") +
                          "<reporttable name=\"t\" columns=\"1\"><groupdatarow query=\"q\">"
                          "<group column=\"G\"><grouptitle format=\"%s\">G</grouptitle>"
                          "<groupdetails><column>x</column></groupdetails></group>"
                          "</groupdatarow></reporttable>")
                  .rfind("Fehler beim Zuweisen des Zellformats", 0),
              0u);
}

TEST_F(GroupTables, RowInsideARowOfTheSameQueryIsRefused)
{
    // An inner row over the query its outer row walks rewound the outer walk
    // on every record: the outer row never ended and filled the table up to
    // its bound (gigabytes of cells at the full bound).
    struct TCellBound
    {
        TCellBound() { TrptResultTable::SetMaxCells(20000); }
        ~TCellBound() { TrptResultTable::SetMaxCells(TrptResultTable::kMaxCells); }
    } bound;
    const std::string rows = "('A','',1), ('A','',2), ('B','',3)";
    const std::string q2 = "<dbquery name=\"q2\" fielddefs=\"N:INTEGER\">SELECT 7 UNION ALL SELECT 8</dbquery>";
    const std::string refused = "Eine Zeile durchläuft die Abfrage \"q\" innerhalb einer Zeile, die sie schon durchläuft";
    struct TCase
    {
        const char* What;
        const char* Table;
    };
    const TCase cases[] = {
        {"data row in a data row, one record each",
         "<datarow query=\"q\"><datacolumn>N</datacolumn><column>x<datarow query=\"q\" maxrows=\"1\">"
         "<datacolumn>N</datacolumn></datarow></column></datarow>"},
        {"data row in a data row",
         "<datarow query=\"q\"><column>x<datarow query=\"q\"><datacolumn>N</datacolumn></datarow></column>"
         "</datarow>"},
        {"group data row without groups in a data row",
         "<datarow query=\"q\"><datacolumn>N</datacolumn><column>x<groupdatarow query=\"q\"/></column>"
         "</datarow>"},
        {"data row in group details",
         "<groupdatarow query=\"q\"><group column=\"G\"><groupdetails><datacolumn>N</datacolumn>"
         "<column>x<datarow query=\"q\" maxrows=\"1\"><datacolumn>N</datacolumn></datarow></column>"
         "</groupdetails></group></groupdatarow>"},
        {"group data row in group details, deeper down",
         "<groupdatarow query=\"q\"><group column=\"G\"><groupdetails><datacolumn>N</datacolumn>"
         "<column>x<row><column>y<groupdatarow query=\"q\"><group column=\"G\"><grouptitle format=\"%s\">G"
         "</grouptitle></group></groupdatarow></column></row></column></groupdetails></group></groupdatarow>"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RenderError(Query(rows) + q2 + "<reporttable name=\"t\" columns=\"2\" cellformat=\"plain\">" +
                              c.Table + "</reporttable>"),
                  refused)
            << c.What;

    // a row over another query inside walks that query on every record of
    // the outer one, which goes on to its next record
    auto t = Render(Query(rows) + q2 +
                    "<reporttable name=\"t\" columns=\"2\" cellformat=\"plain\"><datarow query=\"q\">"
                    "<datacolumn>N</datacolumn><column>x<datarow query=\"q2\"><datacolumn>N</datacolumn>"
                    "</datarow></column></datarow></reporttable>");
    EXPECT_EQ(Texts(*t), "1|x\n7|-\n8|-\n2|x\n7|-\n8|-\n3|x\n7|-\n8|-\n");
}

} // namespace
} // namespace sy
