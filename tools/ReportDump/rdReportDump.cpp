/*
 * Opens a plan file, runs a report script against one wall or floor of it and writes what the
 * script produced as plain text. DumpReport drives the run: it opens the document, looks up the
 * object, has SetPlanRoots fill the script's context and loads the script. The two dump functions
 * then write the results, the first from the shared TReportDataModule instance, the second from
 * the report table elements of the script itself. That shared instance must therefore not be
 * released until the database dump is done, and the document must stay open as long as the
 * script's context points into its model.
 */
#include "ReportDump/rdReportDump.h"

#include "App/syApp.h"
#include "Controllers/ctrlDocuments.h"
#include "Material/matDatabase.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "ReportData/rptResultTables.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptContext.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptScripts.h"
#include "Reports/rptTableRenderers.h"
#include "Root/wModel.h"
#include "Users/usrUsers.h"
#include "Utils/utlMessageSink.h"

#include <filesystem>
#include <vector>

namespace sy
{

namespace
{

// The first object of class T below root (depth first) whose ident is the
// one given (any when empty).
template <class T> T* FindByIdent(TwObject& root, const std::string& ident, int depth = 0)
{
    // The object itself is tested before its children, so a match higher up wins over one nested
    // inside it.
    if (auto* t = dynamic_cast<T*>(&root); t && (ident.empty() || t->Ident() == ident))
        return t;
    // Bounds the recursion: the root has depth 0, so objects down to depth 65 are still tested,
    // but the children of those are not visited.
    if (depth > 64)
        return nullptr;
    if (TwObjectList* children = root.ChildrenIfAny())
        for (TwObject* child : children->Items())
            if (T* found = FindByIdent<T>(*child, ident, depth + 1))
                return found;
    return nullptr;
}

// Walks up the owner chain, beginning with the object itself, for at most 64 objects; a null
// object gives null.
template <class T> T* OwnerOfClass(TObject* object)
{
    auto* w = dynamic_cast<TwObject*>(object);
    for (int depth = 0; w && depth < 64; ++depth, w = w->GetOwner())
        if (auto* t = dynamic_cast<T*>(w))
            return t;
    return nullptr;
}

// Writes a null as the word NULL, which keeps it apart from an empty text in the dump.
std::string Cell(const TrptValue& value)
{
    return IsNull(value) ? "NULL" : ValueToText(value);
}

} // namespace

void SetPlanRoots(TrptContext& context, TModel& model, TObject* object, TObject* viewerData,
                  const std::string& templateFolder)
{
    context.SetTemplateFolder(templateFolder);
    context.SetVariable("TEMPLATEPATH", templateFolder);
    auto* wall = dynamic_cast<TWall*>(object);
    auto* floor = wall ? OwnerOfClass<TFloor>(wall) : dynamic_cast<TFloor*>(object);
    // Reached with no object, and also for a wall that has no floor among its owners.
    if (!floor)
        floor = FindByIdent<TFloor>(model, "");
    // The model is searched for a site only when there is no floor; a floor without an owning site
    // leaves "Site" out.
    TSite* site = floor ? OwnerOfClass<TSite>(floor) : FindByIdent<TSite>(model, "");
    context.AddItem(std::make_unique<TrptRootContextItem>("File", &model));
    if (site)
        context.AddItem(std::make_unique<TrptRootContextItem>("Site", site));
    if (floor)
        context.AddItem(std::make_unique<TrptRootContextItem>("Floor", floor));
    if (wall)
        context.AddItem(std::make_unique<TrptRootContextItem>("Wall", wall));
    context.AddItem(std::make_unique<TrptRootContextItem>("Users", &TSYUsers::Instance()));
    // Null viewer data, or data of another class, casts to null and the two material roots are
    // left out.
    auto* data = dynamic_cast<TViewerAdditionalData*>(viewerData);
    if (auto* db = data ? dynamic_cast<TMaterialDatabase*>(data->MaterialDatabase.get()) : nullptr)
    {
        context.AddItem(std::make_unique<TrptRootContextItem>("Materials", &db->Materials()));
        context.AddItem(std::make_unique<TrptRootContextItem>("MaterialSystems", &db->Systems()));
    }
}

void DumpReportDatabase(std::ostream& out)
{
    TReportDataModule& db = TReportDataModule::Instance();
    // The names are collected first and the query goes out of scope before any table is read; the
    // tables come out sorted by name.
    std::vector<std::string> tables;
    {
        auto q = db.CreateQuery("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (q->Step())
            tables.push_back(ValueToText(q->Column(0)));
    }
    for (const std::string& table : tables)
    {
        auto q = db.CreateQuery("SELECT * FROM " + QuoteIdentifier(table));
        out << "table " << table << '\n';
        // Columns a and b print as "  a|b", and an empty table still gets this line.
        for (int c = 0; c < q->ColumnCount(); ++c)
            out << (c ? "|" : "  ") << q->ColumnName(c);
        out << '\n';
        int rows = 0;
        while (q->Step())
        {
            for (int c = 0; c < q->ColumnCount(); ++c)
                out << (c ? "|" : "  ") << Cell(q->Column(c));
            out << '\n';
            ++rows;
        }
        out << "  rows=" << rows << '\n';
    }
}

namespace
{

void DumpReportTables(TrptScript& script, std::ostream& out)
{
    // The class filter here is what the static_cast below relies on.
    auto tables = script.FindElements(TrptReportTable::StaticClass(), nullptr);
    for (int i = 0; i < tables->Count(); ++i)
    {
        auto* table = static_cast<TrptReportTable*>(tables->Items(i));
        out << "reporttable " << table->GetName();
        TrptTableRenderer* renderer = TrptTableRenderers::Instance().Find(table->RendererName);
        if (!renderer)
        {
            // a page draws nothing of such a table: the rows below are what
            // "simple" would give, and the dump must not pass them off as
            // printed
            out << " (renderer \"" << table->RendererName << "\" unknown: not printed)";
            renderer = TrptTableRenderers::Instance().Find("simple");
        }
        out << '\n';
        std::unique_ptr<TrptResultTable> result = renderer->Render(*table, nullptr);
        for (int r = 0; r < result->RowCount(); ++r)
        {
            for (int c = 0; c < result->ColumnCount(); ++c)
            {
                // A position without a cell prints as empty text, so the "|" separators still line
                // up with the columns.
                const TrptResultCell* cell = result->CellIfAny(c, r);
                out << (c ? "|" : "  ") << (cell ? cell->Text : std::string());
            }
            out << '\n';
        }
        out << "  rows=" << result->RowCount() << '\n';
    }
}

} // namespace

bool DumpReport(const TReportDumpRequest& request, std::ostream& out, std::string& error)
{
    // Handed to nobody, yet its First supplies the message when Load fails, so it must be alive
    // before the script loads.
    TMessageCollector sink;
    TSYApp& app = TSYApp::Instance();
    TModel* model = nullptr;
    TDocument* document = OpenFileOrMessage(app, request.File, model, error);
    if (!document)
        return false;
    // Removes the document on every way out, exceptions included. Declared before the script, it
    // is destroyed after it, while the context's roots still exist.
    struct TClose
    {
        TSYApp& App;
        TDocument* Document;
        ~TClose() { App.RemoveDocument(Document); }
    } close{app, document};
    TObject* object = nullptr;
    if (!request.Wall.empty())
        object = FindByIdent<TWall>(*model, request.Wall);
    else if (!request.Floor.empty())
        object = FindByIdent<TFloor>(*model, request.Floor);
    // With neither ident given, the null object is no error: SetPlanRoots then picks the first
    // floor.
    if ((!request.Wall.empty() || !request.Floor.empty()) && !object)
    {
        error = "Objekt \"" + (request.Wall.empty() ? request.Floor : request.Wall) + "\" nicht gefunden";
        return false;
    }
    std::error_code ec;
    const std::string folder = std::filesystem::absolute(request.Script, ec).parent_path().string() + "/";
    TrptContextBasedScript script;
    SetPlanRoots(script.GetContext(), *model, object, document->ViewerData(), folder);
    script.GetContext().UpdateVariables();
    try
    {
        if (!script.Load(request.Script))
        {
            error = sink.First;
            return false;
        }
        DumpReportDatabase(out);
        DumpReportTables(script, out);
    }
    catch (const Exception& e)
    {
        // Whatever was dumped before the exception stays in out, so a false result can follow
        // partial output.
        error = e.Message();
        TReportDataModule::Release();
        return false;
    }
    TReportDataModule::Release();
    return true;
}

} // namespace sy
