// What the report benchmarks share: the raw SQLite loops the report
// database is held against (prepared inserts of given rows, a SELECT that
// formats every cell), a report layouter that runs a script's text instead
// of a file, and the one-view page layout of a table that fills the paper.
#pragma once

#include "ReportData/rptValues.h"
#include "Reports/rptContext.h"
#include "Reports/rptReportLayouters.h"
#include "Reports/rptScripts.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sy::bench
{

// A database of the report database's kind (":memory:") with one table and
// one prepared INSERT of all its columns; rows are bound by value kind.
class TRawInserter
{
public:
    // `columns`: the quoted column names joined by ", "; `declarations`:
    // the same with their SQL types (empty: the names alone).
    TRawInserter(const std::string& table, const std::string& columns, const std::string& declarations,
                 int columnCount)
    {
        sqlite3_open(":memory:", &fDb);
        sqlite3_exec(
            fDb,
            ("CREATE TABLE " + table + " (" + (declarations.empty() ? columns : declarations) + ")").c_str(),
            nullptr, nullptr, nullptr);
        std::string marks;
        for (int i = 0; i < columnCount; ++i)
            marks += i ? ", ?" : "?";
        sqlite3_prepare_v2(fDb,
                           ("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")").c_str(), -1,
                           &fStatement, nullptr);
    }
    ~TRawInserter()
    {
        sqlite3_finalize(fStatement);
        sqlite3_close(fDb);
    }
    TRawInserter(const TRawInserter&) = delete;
    TRawInserter& operator=(const TRawInserter&) = delete;

    void Bind(int index, const TrptValue& value)
    {
        if (const auto* s = std::get_if<std::string>(&value))
            sqlite3_bind_text(fStatement, index, s->data(), int(s->size()), SQLITE_TRANSIENT);
        else if (const auto* d = std::get_if<double>(&value))
            sqlite3_bind_double(fStatement, index, *d);
        else if (const auto* n = std::get_if<int64_t>(&value))
            sqlite3_bind_int64(fStatement, index, *n);
        else
            sqlite3_bind_null(fStatement, index);
    }
    // The bound row inserted.
    void Insert()
    {
        sqlite3_step(fStatement);
        sqlite3_reset(fStatement);
    }

private:
    sqlite3* fDb = nullptr;
    sqlite3_stmt* fStatement = nullptr;
};

// Runs the query and formats every cell of its `columns` first columns as a
// table shows it: floats by `floatFormat`, integers in decimal, texts as they
// are. Answers the bytes formatted.
inline size_t RawSelectFormatted(sqlite3* db, const char* sql, int columns, const char* floatFormat)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    size_t bytes = 0;
    char buf[64];
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int f = 0; f < columns; ++f)
            switch (sqlite3_column_type(stmt, f))
            {
            case SQLITE_FLOAT:
                bytes += size_t(std::snprintf(buf, sizeof buf, floatFormat, sqlite3_column_double(stmt, f)));
                break;
            case SQLITE_INTEGER:
                bytes += size_t(std::snprintf(buf, sizeof buf, "%lld", sqlite3_column_int64(stmt, f)));
                break;
            default:
                bytes += size_t(sqlite3_column_bytes(stmt, f));
            }
    sqlite3_finalize(stmt);
    return bytes;
}

// A report layout of the script's text instead of a file's; the root items
// given are added to the script's context before it runs.
class TTextLayouter : public TrptReportLayouter
{
public:
    explicit TTextLayouter(std::string text, std::vector<std::pair<std::string, TObject*>> roots = {})
        : TrptReportLayouter("Bench", "bench.xml"), fText(std::move(text)), fRoots(std::move(roots))
    {
    }
    bool RunScript(TrptContextBasedScript& script, const std::string&) override
    {
        for (const auto& [name, root] : fRoots)
            script.GetContext().AddItem(std::make_unique<TrptRootContextItem>(name, root));
        script.LoadFromText(fText);
        return true;
    }

private:
    std::string fText;
    std::vector<std::pair<std::string, TObject*>> fRoots;
};

// A layout of one view over the whole paper showing the report table.
inline std::string PaperTableLayout(const std::string& reportTable)
{
    return "<layout><view name=\"R\">"
           "<constraintrule>ConnectVertices: R.TopLeft(resize) := Paper.TopLeft(shift)</constraintrule>"
           "<constraintrule>ConnectVertices: R.BottomRight(resize) := "
           "Paper.BottomRight(shift)</constraintrule>"
           "<content><table reporttable=\"" +
           reportTable + "\"/></content></view></layout>";
}

} // namespace sy::bench
