// The model enumerators on the scaled sample (100 walls of 100 bricks):
// "dbtable" from "SegmentsEnumerator" (root "File", 30 fields, the
// calculated values already cached) against prepared SQLite inserts of the
// same rows collected beforehand; and a cut list (a grouped query of the
// parts) rendered and laid out on report pages against a raw SELECT of the
// same query that formats every cell.
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Persistence/spFilers.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPrinters.h"
#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptEnumerators.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptReportLayouters.h"
#include "Reports/rptScripts.h"
#include "Root/wModel.h"
#include "Samples/smpSamples.h"
#include "Users/usrUsers.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include "../Support/benchIterations.h"
#include "../Support/benchReportFixture.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Spliced unchanged into the fields attribute by SegmentsTable(). The literals are joined by the
// compiler, so the comma ending a line is what separates its last name from the first of the next.
const char* const kFields =
    "SegmentAddr,SegmentID,WallAddr,WallID,SegmentNo,SegmentType,PartType,MaterialSystemID,MaterialID,"
    "Material2ID,Qty,Length,Thickness,Height,HorzGap,VertGap,Label,SText,SPosition,CutType,CutLength,CutArea,"
    "SlotLength,SlotArea,Area,Volume,Weight,SortKey,ReportGroup,SortSegmentNo";

struct TBenchWorld
{
    std::unique_ptr<sy::TModel> Model;
};

// Both pointers stay null until World() first runs, which lets main tell whether there is anything
// to release.
TBenchWorld* gWorld = nullptr;
void (*gReleaseWorld)() = nullptr;

// The first call builds the sample, later calls return the same one, so the benchmarks share a
// single model. After gReleaseWorld has run the static pointer here still holds the deleted world,
// so World() must not be called again.
TBenchWorld& World()
{
    static TBenchWorld* world = []
    {
        // Created before the session and the model, and destroyed after them in the release below.
        sy::TUpdateManager::Instance();
        sy::TUpdateLocks::Instance();
        sy::TsgmBrickUpdaterList::Exists();
        sy::TsgmBrickCutDetermination::Exists();
        sy::TsgmJointSystems::Exists();
        static auto* filers = new sy::TspFilerHierarchy;
        // Static so that the release lambda can use it without a capture; a lambda with captures
        // would not convert to the plain function pointer gReleaseWorld.
        static auto* session = new sy::TSampleSession(*filers);
        auto* w = new TBenchWorld;
        sy::TSampleOptions options;
        options.Kind = sy::TSampleKind::Scaled;
        // 100 walls of 100 bricks ask for 10,000 bricks; the benchmarks count the rows they really
        // get instead of relying on that number.
        options.Walls = 100;
        options.BricksPerWall = 100;
        w->Model = sy::BuildSampleModel(options);
        sy::prtSetPrinter(std::make_unique<sy::TprtRecordingPrinter>());
        // released by main after the runs, while every singleton still
        // lives (an exit handler would run after the statics made later
        // were gone)
        gWorld = w;
        // Takes things down roughly in reverse: printer and model first, then the session the
        // model was built under, and last the update singletons, locks before manager, as the
        // manager was created first.
        gReleaseWorld = []
        {
            sy::prtSetPrinter(nullptr);
            gWorld->Model.reset();
            sy::TSYUsers::ReleaseInstance();
            delete session;
            sy::TUpdateLocks::DestroySingleton();
            sy::TUpdateManager::DestroySingleton();
            delete gWorld;
            gWorld = nullptr;
        };
        return w;
    }();
    return *world;
}

// Gives only the elements, without the reportscript root, which Load() wraps around them. The
// dbtable finds its source by the enumerator's name "e".
std::string SegmentsTable()
{
    return std::string("<dbenumerator name=\"e\" class=\"SegmentsEnumerator\" root=\"File\" fields=\"") +
           kFields + "\"/><dbtable name=\"S\" enumerator=\"e\"/>";
}

void Load(sy::TrptContextBasedScript& script, const std::string& body)
{
    // The item must be in the context before the text is loaded: loading already fills the tables,
    // and their enumerators start from the root called "File". The item gets a plain pointer; the
    // world keeps owning the model.
    script.GetContext().AddItem(std::make_unique<sy::TrptRootContextItem>("File", World().Model.get()));
    script.LoadFromText("<reportscript>" + body + "</reportscript>");
}

void BM_SegmentsDbTable(benchmark::State& state)
{
    World();
    {
        // the calculated values cached once
        sy::TrptContextBasedScript warm;
        // Loaded in a scope of its own, so this script is gone before the timed loop starts.
        Load(warm, SegmentsTable());
    }
    int64_t rows = 0;
    for (auto _ : state)
    {
        sy::TrptContextBasedScript script;
        Load(script, SegmentsTable());
        // Counts in the shared report database, where loading the script has put S. This small
        // query is part of the measured time.
        auto q = sy::TReportDataModule::Instance().CreateQuery("SELECT count(*) FROM S");
        q->Step();
        // Column 0 must hold an int64_t, as count(*) does; std::get throws on another type. The
        // last iteration's count then stands for all of them in the items processed.
        rows = std::get<int64_t>(q->Column(0));
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SegmentsDbTable)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

// The rows the enumerator gave, read back once, then inserted by a prepared
// statement on a database of the same kind.
void BM_SegmentsRawInsert(benchmark::State& state)
{
    World();
    sy::TrptContextBasedScript source;
    Load(source, SegmentsTable());
    std::vector<std::vector<sy::TrptValue>> rows;
    std::string columns;
    {
        // The block ends the reading statement before the timed loop; the rows live on as copies
        // in memory.
        auto q = sy::TReportDataModule::Instance().CreateQuery("SELECT * FROM S");
        for (int c = 0; c < q->ColumnCount(); ++c)
            columns += (c ? ", " : "") + sy::QuoteIdentifier(q->ColumnName(c));
        while (q->Step())
        {
            // Values are kept in column order, so position f in a row belongs to name f in the
            // columns string.
            rows.emplace_back();
            for (int c = 0; c < q->ColumnCount(); ++c)
                rows.back().push_back(q->Column(c));
        }
    }
    // Taken from the first row, as every row has the query's column count; with no rows it is 0
    // and front() is not touched.
    const int columnCount = rows.empty() ? 0 : int(rows.front().size());
    for (auto _ : state)
    {
        // Made anew in each iteration, so its setup and teardown are timed along with the inserts.
        sy::bench::TRawInserter insert("S", columns, "", columnCount);
        for (const auto& row : rows)
        {
            // SQLite numbers parameters from 1, hence f + 1: the first value of a row goes to
            // parameter 1.
            for (size_t f = 0; f < row.size(); ++f)
                insert.Bind(int(f) + 1, row[f]);
            insert.Insert();
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}
BENCHMARK(BM_SegmentsRawInsert)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

// One row per wall and distinct combination of key, length, height and cut symbol: three equal
// parts in a wall with Qty 1 each give one row with count 3 and sum 3. The seven result columns
// must stay in step with the fielddefs in BM_CutListLaidOut and the 7 in BM_CutListRawSelect.
const char* const kCutListSql = "SELECT w.WallNo, s.SortKey, s.Length, s.Height, s.CutTypeSymbol, count(*), "
                                "sum(s.Qty) FROM S s JOIN W w ON "
                                "s.WallAddr = w.WallAddr GROUP BY w.WallNo, s.SortKey, s.Length, s.Height, "
                                "s.CutTypeSymbol ORDER BY w.WallNo, "
                                "s.SortKey";

// Only the columns that kCutListSql reads. WallAddr is in both tables because the join needs it.
// This S has CutTypeSymbol, which kFields lacks, so SegmentsTable() cannot stand in for it.
std::string CutListTables()
{
    return "<dbenumerator name=\"e\" class=\"SegmentsEnumerator\" root=\"File\" "
           "fields=\"WallAddr,SortKey,Length,Height,CutTypeSymbol,Qty\"/><dbtable name=\"S\" "
           "enumerator=\"e\"/>"
           "<dbenumerator name=\"w\" class=\"WallsEnumerator\" root=\"File\" fields=\"WallAddr,WallNo\"/>"
           "<dbtable name=\"W\" enumerator=\"w\"/>";
}

// The cut list's query ("dbquery", typed result set), rendered "simple" and
// laid out in ranges on report pages; the tables are made once before.
void BM_CutListLaidOut(benchmark::State& state)
{
    World();
    sy::TrptContextBasedScript tables;
    Load(tables, CutListTables());
    // The fielddefs follow the order of the SELECT: W is WallNo, K SortKey, L Length, H Height, C
    // CutTypeSymbol, N count(*) and Q sum(s.Qty). The data columns then use these short names.
    const std::string script =
        std::string(
            "<reportscript><dbquery name=\"q\" fielddefs=\"W:TEXT,K:TEXT,L:FLOAT,H:FLOAT,C:TEXT,N:INTEGER,"
            "Q:FLOAT\">") +
        kCutListSql +
        "</dbquery><cellformat name=\"c\"/>"
        "<reporttable name=\"t\" columns=\"7\" cellformat=\"c\" width=\"2\" height=\"0.4\">"
        "<headerrow><column>Wand</column><column>Pos</column><column>L</column><column>H</column>"
        "<column>S</column><column>Anz</column><column>Menge</column></headerrow>"
        "<datarow query=\"q\"><datacolumn>W</datacolumn><datacolumn>K</datacolumn>"
        "<datacolumn format=\"%.3f\">L</datacolumn><datacolumn format=\"%.3f\">H</datacolumn>"
        "<datacolumn>C</datacolumn><datacolumn format=\"%d\">N</datacolumn><datacolumn "
        "format=\"%.1f\">Q</datacolumn>"
        "</datarow></reporttable>" +
        sy::bench::PaperTableLayout("t") + "</reportscript>";
    sy::Tv2dRecordingCanvas device{sy::dkPreview, 400, 400};
    int pages = 0;
    for (auto _ : state)
    {
        // A new document per iteration, so the page count is that of one layout and does not add
        // up over the runs.
        sy::TprtDocument document(device, nullptr, nullptr, "Bench", "");
        sy::bench::TTextLayouter layouter(script, {{"File", World().Model.get()}});
        layouter.Layout(document);
        pages = document.GetPages().Count();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_CutListLaidOut)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

// Runs the same SQL on the same tables as BM_CutListLaidOut, so the times per iteration compare
// directly.
void BM_CutListRawSelect(benchmark::State& state)
{
    World();
    sy::TrptContextBasedScript tables;
    Load(tables, CutListTables());
    // The report database's own connection, on which the script has just made S and W; it is
    // borrowed and not closed here.
    sqlite3* db = sy::TReportDataModule::Instance().Handle();
    for (auto _ : state)
        benchmark::DoNotOptimize(sy::bench::RawSelectFormatted(db, kCutListSql, 7, "%.3f"));
}
BENCHMARK(BM_CutListRawSelect)->Unit(benchmark::kMillisecond)->Apply(sy::bench::IterationsFromEnvironment);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Leaves before any benchmark has run, so no world exists yet that would need releasing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Null when no benchmark that uses the world was run, for instance under a filter that matches
    // none.
    if (gReleaseWorld)
        gReleaseWorld();
    benchmark::Shutdown();
    return 0;
}
