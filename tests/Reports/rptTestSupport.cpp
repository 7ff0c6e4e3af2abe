#include "rptTestSupport.h"

#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptReportDatabase.h"

namespace sy::test
{

std::vector<std::string> EnumeratorRows(const std::string& root, TObject* object, const std::string& cls,
                                        const std::string& fields, const std::string& types)
{
    TrptContextBasedScript script;
    script.GetContext().AddItem(std::make_unique<TrptRootContextItem>(root, object));
    std::string select;
    size_t from = 0;
    while (from <= fields.size())
    {
        const size_t comma = fields.find(',', from);
        select += (select.empty() ? "\"" : ", \"") + fields.substr(from, comma - from) + "\"";
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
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
        for (int f = 0; f < t.FieldCount(); ++f)
            row += (f ? "|" : "") + (IsNull(t.Value(f)) ? std::string("NULL") : t.Text(f));
        rows.push_back(row);
    }
    return rows;
}

} // namespace sy::test
