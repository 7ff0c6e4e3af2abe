/*
 * Builds small scripts around the caller's text, runs them and turns the outcome into plain
 * strings that tests can compare. EnumeratorRows sends an object's data through a database table
 * and a query and reads the query's result set. The table helpers work as a chain: Render loads
 * and renders, RenderError wraps it to get the message, and Texts flattens the grid. Render leaves
 * its script in the fixture, and TearDown releases it before the report entities are unregistered.
 */
#include "rptTestSupport.h"

#include "ReportData/rptResultTables.h"
#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptTableRenderers.h"
#include "v2d/Attribs/v2dCrayons.h"

namespace sy::test
{

std::vector<std::string> EnumeratorRows(const std::string& root, TObject* object, const std::string& cls,
                                        const std::string& fields, const std::string& types)
{
    TrptContextBasedScript script;
    // The root item has to be in the context before the script loads, because the enumerator
    // refers to it by name.
    script.GetContext().AddItem(std::make_unique<TrptRootContextItem>(root, object));
    std::string select;
    size_t from = 0;
    // Quotes each name for the SELECT: "Id,Name" becomes "Id", "Name" with the quotes kept. The
    // "<=" lets an empty list or a trailing comma still yield one empty name.
    while (from <= fields.size())
    {
        const size_t comma = fields.find(',', from);
        select += (select.empty() ? "\"" : ", \"") + fields.substr(from, comma - from) + "\"";
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // The table is dropped by the same script after the query; the rows are read afterwards from
    // the query's in-memory result set.
    script.LoadFromText(Script("<dbenumerator name=\"e\" class=\"" + cls + "\" root=\"" + root +
                               "\" fields=\"" + fields +
                               "\"/><dbtable name=\"t\" enumerator=\"e\"/>"
                               "<dbquery name=\"q\" fielddefs=\"" +
                               types + "\">SELECT " + select +
                               " FROM t ORDER BY rowid</dbquery><dbcommand>DROP TABLE t</dbcommand>"));
    TrptMemoryTable& t = script.GetScanner().References().Find<TrptQuery>("q")->GetResultSet();
    std::vector<std::string> rows;
    t.First();
    for (int r = 0; r < t.RecordCount(); ++r, t.Next())
    {
        std::string row;
        // NULL is tested before the text is read, so that it stays distinct from an empty string.
        for (int f = 0; f < t.FieldCount(); ++f)
            row += (f ? "|" : "") + (IsNull(t.Value(f)) ? std::string("NULL") : t.Text(f));
        rows.push_back(row);
    }
    return rows;
}

const char* const TableTest::kFormats =
    "<textformat name=\"tf\" font=\"Arial\" height=\"0.35\" style=\"bold\" color=\"red\"/>"
    "<cellformat name=\"plain\" textformat=\"tf\"/>"
    "<cellformat name=\"alt\" basedon=\"plain\" horzalign=\"right\"/>";

// The script goes first, then its "tf" crayon, and the base class unregisters the entities last.
// Exists is asked before Instance so that a registry is used only if there is one.
void TableTest::TearDown()
{
    fScript.reset();
    if (Tv2dCrayons::Exists() && Tv2dCrayons::Instance().FindTextCrayon("tf"))
        Tv2dCrayons::Instance().RemoveCrayon("tf");
    ReportTest::TearDown();
}

// The script stays in fScript after the return; a second call replaces it and destroys the earlier
// one.
std::unique_ptr<TrptResultTable> TableTest::Render(const std::string& body, const char* renderer)
{
    fScript = std::make_unique<TrptContextBasedScript>();
    fScript->LoadFromText(Script(kFormats + body));
    auto* table = fScript->GetScanner().References().Find<TrptReportTable>("t");
    // ASSERT_NE would need a void function, so the failure is recorded here and the null check
    // leaves by hand.
    EXPECT_NE(table, nullptr);
    if (!table)
        return nullptr;
    return TrptTableRenderers::Instance().Find(renderer)->Render(*table, nullptr);
}

// Only script errors become text; any other exception passes through and fails the test.
std::string TableTest::RenderError(const std::string& body)
{
    try
    {
        Render(body);
    }
    catch (const EXMLScriptError& e)
    {
        return e.Message();
    }
    return {};
}

std::string TableTest::Texts(const TrptResultTable& t)
{
    std::string out;
    for (int r = 0; r < t.RowCount(); ++r)
    {
        for (int c = 0; c < t.ColumnCount(); ++c)
        {
            // CellIfAny keeps a missing cell apart from an empty one: a row with "a" and no second
            // cell gives "a|-".
            const TrptResultCell* cell = t.CellIfAny(c, r);
            out += (c ? "|" : "") + (cell ? cell->Text : std::string("-"));
        }
        out += "\n";
    }
    return out;
}

} // namespace sy::test
