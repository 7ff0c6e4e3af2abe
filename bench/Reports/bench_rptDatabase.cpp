// The report database against raw SQLite: 10,000 records of 30 fields
// through "dbtable" (schema, records from an enumerator element, bound
// values on one cached statement) against a prepared INSERT loop of the
// same rows; and a "dbquery" of them into the typed result set against a
// raw SELECT that formats every cell; and the same query rendered "simple"
// and laid out in page ranges by a report layout.
#include "Printing/prtDocuments.h"
#include "Printing/prtPrinters.h"
#include "ReportData/rptRecords.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptEnumeratorInstances.h"
#include "Reports/rptModule.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptReportLayouters.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptScripts.h"
#include "Reports/rptTableRenderers.h"
#include "Users/usrUsers.h"
#include "Utils/utlTranslation.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include "../Support/benchIterations.h"
#include "../Support/benchReportFixture.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace
{

constexpr int kRecords = 10000;
constexpr int kFields = 30;

// Field i: text for i % 3 == 0, float for 1, integer for 2.
const char* TypeOf(int i)
{
    return i % 3 == 0 ? "text" : i % 3 == 1 ? "float" : "integer";
}

sy::TrptValue ValueOf(int record, int field)
{
    switch (field % 3)
    {
    case 0:
        return std::string("Wand ") + std::to_string(record) + "/" + std::to_string(field);
    case 1:
        // metres to the millimetre, as plan lengths are: most have no exact
        // binary form, so each takes the full six-decimal rounding
        return record * 0.001 + field;
    default:
        return int64_t(record * kFields + field);
    }
}

class TBenchRecords : public sy::TrptCustomEnumeratorInstance
{
    SY_CLASS(TBenchRecords, sy::TrptCustomEnumeratorInstance)

    TBenchRecords()
    {
        for (int i = 0; i < kFields; ++i)
            fSchema.Fields().Add(std::make_unique<sy::TrptField>("F" + std::to_string(i), TypeOf(i), 40));
    }
    std::unique_ptr<sy::TrptTableSchema> GetSchema() override
    {
        auto s = std::make_unique<sy::TrptTableSchema>();
        s->AddFields(fSchema);
        return s;
    }
    void Enumerate(const sy::TrptRecordCallback& callback) override
    {
        for (int r = 0; r < kRecords; ++r)
        {
            auto rec = std::make_unique<sy::TrptTableRecord>();
            rec->Fields().Reserve(kFields);
            for (int f = 0; f < kFields; ++f)
                rec->Fields().Add(&fSchema.Fields().Items(f), ValueOf(r, f));
            callback(std::move(rec));
        }
    }

private:
    sy::TrptTableSchema fSchema;
};

void Start()
{
    static bool started = []
    {
        sy::RegisterReportEntities();
        sy::TrptScriptEntityFactories::Instance().Register(
            std::make_unique<sy::TrptSimpleEntityFactory<TBenchRecords>>("benchrecords"));
        sy::TTranslationTable::Instance();
        // released before the singletons' slots are destroyed as statics:
        // the slots were made first
        std::atexit(
            []
            {
                sy::UnregisterReportEntities();
                sy::TTranslationTable::ReleaseInstance();
            });
        return true;
    }();
    (void)started;
}

std::string Columns(bool withTypes)
{
    std::string s;
    for (int i = 0; i < kFields; ++i)
    {
        s += (i ? ", " : "") + std::string("\"F") + std::to_string(i) + "\"";
        if (withTypes)
            s += i % 3 == 0 ? " varchar(40)" : i % 3 == 1 ? " float" : " int";
    }
    return s;
}

const char* const kWallsTable =
    "<reportscript><benchrecords name=\"e\"/><dbtable name=\"walls\" enumerator=\"e\"/></reportscript>";

// The "fielddefs" of a query of every field.
std::string FieldDefs()
{
    std::string defs;
    for (int i = 0; i < kFields; ++i)
        defs += (i ? "," : "") + std::string("F") + std::to_string(i) +
                (i % 3 == 0   ? ":TEXT"
                 : i % 3 == 1 ? ":FLOAT"
                              : ":INTEGER");
    return defs;
}

// A data column per field, floats with two decimals.
std::string DataColumns()
{
    std::string columns;
    for (int i = 0; i < kFields; ++i)
        columns += "<datacolumn" + std::string(i % 3 == 1 ? " format=\"%.2f\"" : "") + ">F" +
                   std::to_string(i) + "</datacolumn>";
    return columns;
}

void BM_DbTable(benchmark::State& state)
{
    Start();
    for (auto _ : state)
    {
        sy::TrptContextBasedScript script;
        script.LoadFromText(kWallsTable);
        benchmark::DoNotOptimize(script.GetRoot());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DbTable)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

// The same rows as the enumerator makes them, inserted by a prepared
// statement in a loop on the same kind of database.
void BM_RawInsert(benchmark::State& state)
{
    Start();
    for (auto _ : state)
    {
        sy::bench::TRawInserter insert("walls", Columns(false), Columns(true), kFields);
        for (int r = 0; r < kRecords; ++r)
        {
            for (int f = 0; f < kFields; ++f)
                insert.Bind(f + 1, ValueOf(r, f));
            insert.Insert();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

// "dbquery" of all rows into the typed result set, every cell then read as
// text (what a "simple" rendering of the rows asks of it).
void BM_DbQueryCells(benchmark::State& state)
{
    Start();
    sy::TrptContextBasedScript source;
    source.LoadFromText(kWallsTable);
    const std::string defs = FieldDefs();
    const std::string script = "<reportscript><dbquery name=\"q\" fielddefs=\"" + defs +
                               "\">SELECT * FROM walls</dbquery></reportscript>";
    for (auto _ : state)
    {
        sy::TrptContextBasedScript s;
        s.LoadFromText(script);
        sy::TrptMemoryTable& r = s.GetScanner().References().Find<sy::TrptQuery>("q")->GetResultSet();
        size_t bytes = 0;
        r.First();
        do
            for (int f = 0; f < r.FieldCount(); ++f)
                bytes += r.Text(f).size();
        while (r.Next());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DbQueryCells)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

// The same query rendered "simple" into a result table: one row per record,
// one data column per field, every cell formatted.
void BM_DbQueryRendered(benchmark::State& state)
{
    Start();
    sy::TrptContextBasedScript source;
    source.LoadFromText(kWallsTable);
    const std::string defs = FieldDefs();
    const std::string columns = DataColumns();
    sy::TrptContextBasedScript s;
    s.LoadFromText("<reportscript><dbquery name=\"q\" fielddefs=\"" + defs +
                   "\">SELECT * FROM walls</dbquery><cellformat name=\"c\"/>"
                   "<reporttable name=\"t\" columns=\"30\" cellformat=\"c\" renderer=\"simple\">"
                   "<datarow query=\"q\">" +
                   columns + "</datarow></reporttable></reportscript>");
    auto* table = s.GetScanner().References().Find<sy::TrptReportTable>("t");
    for (auto _ : state)
    {
        auto result = sy::TrptTableRenderers::Instance().Find("simple")->Render(*table, nullptr);
        benchmark::DoNotOptimize(result->RowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DbQueryRendered)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

// The query run by the script, rendered "simple" and laid out in ranges on
// the pages of a report (A4 portrait; 0.6 x 0.3 cm cells: one page per band,
// about a hundred bands), not drawn.
void BM_DbQueryLaidOut(benchmark::State& state)
{
    Start();
    sy::prtSetPrinter(std::make_unique<sy::TprtRecordingPrinter>());
    sy::TrptContextBasedScript source;
    source.LoadFromText(kWallsTable);
    const std::string defs = FieldDefs();
    const std::string columns = DataColumns();
    const std::string script = "<reportscript><dbquery name=\"q\" fielddefs=\"" + defs +
                               "\">SELECT * FROM walls</dbquery><cellformat name=\"c\"/>"
                               "<reporttable name=\"t\" columns=\"30\" cellformat=\"c\" renderer=\"simple\" "
                               "width=\"0.6\" height=\"0.3\">"
                               "<datarow query=\"q\">" +
                               columns + "</datarow></reporttable>" + sy::bench::PaperTableLayout("t") +
                               "</reportscript>";
    sy::Tv2dRecordingCanvas device{sy::dkPreview, 400, 400};
    int pages = 0;
    for (auto _ : state)
    {
        sy::TprtDocument document(device, nullptr, nullptr, "Bench", "");
        sy::bench::TTextLayouter layouter(script);
        layouter.Layout(document);
        pages = document.GetPages().Count();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * kRecords);
    sy::prtSetPrinter(nullptr);
    sy::TSYUsers::ReleaseInstance();
}
BENCHMARK(BM_DbQueryLaidOut)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

void BM_RawSelectCells(benchmark::State& state)
{
    Start();
    sy::TrptContextBasedScript source;
    source.LoadFromText(kWallsTable);
    sqlite3* db = sy::TReportDataModule::Instance().Handle();
    for (auto _ : state)
        benchmark::DoNotOptimize(sy::bench::RawSelectFormatted(db, "SELECT * FROM walls", kFields, "%.15g"));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RawSelectCells)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

} // namespace

BENCHMARK_MAIN();
