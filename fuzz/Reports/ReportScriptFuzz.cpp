// Any bytes as a report script: the script is read (running its data
// elements) with the roots of a plan of the sample house (model, site,
// floor, wall, users, materials), a template folder holding an include and
// an external database, and an export folder of its own; its report tables
// are rendered, and it is freed; then it is laid out as a report on a
// document and its pages are drawn. A damaged or hostile script ends with
// the system's error message; never a crash, a hang or unbounded memory.
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Material/matDatabase.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPages.h"
#include "Printing/prtPrinters.h"
#include "ReportData/rptMemoryTables.h"
#include "ReportData/rptResultTables.h"
#include "Reports/rptContext.h"
#include "Reports/rptExports.h"
#include "Reports/rptModule.h"
#include "Reports/rptParameters.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptReportLayouters.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptScripts.h"
#include "Reports/rptTableRenderers.h"
#include "Root/wModel.h"
#include "Samples/smpSamples.h"
#include "Users/usrUsers.h"
#include "Utils/utlAssert.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlTranslation.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

namespace
{

class TSilentSink : public sy::IMessageSink
{
public:
    void ShowMessage(const std::string&) override {}
};

// The roots a plan of the sample house gives a script.
struct TFuzzWorld
{
    std::unique_ptr<sy::TModel> Model;
    sy::TSite* Site = nullptr;
    sy::TFloor* Floor = nullptr;
    sy::TWall* Wall = nullptr;
    sy::TMaterialDatabase* Materials = nullptr;
    std::string Folder; // templates below it, exports in it
};

template <class T> T* FirstOf(sy::TwObject& root, int depth = 0)
{
    if (auto* t = dynamic_cast<T*>(&root))
        return t;
    if (sy::TwObjectList* children = root.ChildrenIfAny(); children && depth < 16)
        for (sy::TwObject* child : children->Items())
            if (T* found = FirstOf<T>(*child, depth + 1))
                return found;
    return nullptr;
}

void AddRootsOf(TFuzzWorld& w, sy::TrptContext& context);

TFuzzWorld& World()
{
    static TFuzzWorld* world = []
    {
        static TSilentSink sink;
        sy::SetMessageSink(&sink);
        // singletons the scripts make on first use get their static slots
        // before the exit handler is registered, so that they outlive the
        // start list's release
        sy::TUpdateManager::Instance();
        sy::TUpdateLocks::Instance();
        sy::TsgmBrickUpdaterList::Exists();
        sy::TsgmBrickCutDetermination::Exists();
        sy::TsgmJointSystems::Exists();
        static auto* filers = new sy::TspFilerHierarchy;
        // the program's start list, with the report entities
        static auto* session = new sy::TSampleSession(*filers);
        auto* w = new TFuzzWorld;
        sy::TSampleOptions options;
        w->Model = sy::BuildSampleModel(options);
        w->Site = FirstOf<sy::TSite>(*w->Model);
        w->Floor = FirstOf<sy::TFloor>(*w->Model);
        w->Wall = FirstOf<sy::TWall>(*w->Model);
        w->Materials = dynamic_cast<sy::TMaterialDatabase*>(w->Model->GetMaterialDatabase());
        const char* tmp = std::getenv("TMPDIR");
        w->Folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/sy-fuzz-report-" + std::to_string(getpid());
        std::filesystem::create_directories(w->Folder + "/templates/sub");
        std::filesystem::create_directories(w->Folder + "/export");
        // an include and an external database the seeds name
        std::ofstream(w->Folder + "/templates/inc.xml")
            << "<includescript name=\"inc\"><define name=\"INC\" value=\"1\"/>"
               "<dbquery name=\"qinc\" fielddefs=\"X:TEXT\">SELECT 'inc'</dbquery></includescript>";
        std::ofstream(w->Folder + "/templates/sub/self.xml")
            << "<includescript name=\"self\"><include filename=\"sub/self.xml\"/></includescript>";
        sqlite3* db = nullptr;
        if (sqlite3_open((w->Folder + "/templates/ext.db").c_str(), &db) == SQLITE_OK)
            sqlite3_exec(
                db,
                "CREATE TABLE IF NOT EXISTS w (n INTEGER, name TEXT, len REAL, ok BOOLEAN, at DATETIME, "
                "data BLOB); DELETE FROM w; INSERT INTO w VALUES (1, 'W;1', 2.5, 1, '2026-12-13 10:00:00', "
                "x'00FF'), (2, 'W2', 0.5, 0, NULL, NULL);",
                nullptr, nullptr, nullptr);
        sqlite3_close(db);
        sy::SetExportFolderSource([w] { return w->Folder + "/export"; });
        // one run of every enumerator on the house before the exit handler is
        // registered: the singletons they make on first use (the project-key
        // dispatcher, the calculation's cache ...) get their static slots
        // first and outlive the handler
        {
            sy::TrptContextBasedScript warm;
            AddRootsOf(*w, warm.GetContext());
            std::string body;
            const char* const enumerators[][3] = {
                {"ProjectsEnumerator", "File", "ProjectNo,SiteEmail,CreationDate"},
                {"SitesEnumerator", "File", "Description,PreliminaryDate"},
                {"FloorsEnumerator", "File", "FloorID,FloorAddr,PlanID"},
                {"VeltoWallsEnumerator", "File",
                 "WallID,WallAddr,MaterialID,Area,AreaWithOpenings,Amount,VOBArea,ChangedDate,CalcCutLength"},
                {"SegmentsEnumerator", "File",
                 "SegmentID,SegmentAddr,WallID,CutType,CutArea,Weight,SortKey,CombinationID,"
                 "CombinationRemainder,"
                 "AliasMaterialID,RoleName"},
                {"WallCombinationsEnumerator", "File", "WallCombinationID,PrintLabel,Pallets,Material"},
                {"WallCombinationMembersEnumerator", "File", "WallCombinationAddr,WallAddr"},
                {"MaterialsEnumerator", "Materials", "MaterialID,ReportAttribs"},
                {"MaterialSystemsEnumerator", "MaterialSystems", "MaterialSystemID,ButtJoint"},
                {"UsersEnumerator", "Users", "UserID,Email"}};
            int i = 0;
            for (const auto& e : enumerators)
            {
                if (std::string(e[1]) == "Users")
                    warm.GetContext().AddItem(
                        std::make_unique<sy::TrptRootContextItem>("Users", &sy::TSYUsers::Instance()));
                if (std::string(e[1]).rfind("Material", 0) == 0 && !w->Materials)
                    continue;
                const std::string n = "e" + std::to_string(i++);
                body += "<dbenumerator name=\"" + n + "\" class=\"" + e[0] + "\" root=\"" + e[1] +
                        "\" fields=\"" + e[2] + "\"/><dbtable name=\"" + n + "\" enumerator=\"" + n + "\"/>";
            }
            warm.LoadFromText("<reportscript>" + body + "</reportscript>");
        }
        sy::TReportDataModule::Release();
        sy::TTranslationTable::Instance();
        sy::TrptParameters::Instance();
        sy::TrptMemoryTable::SetLimits(10000, 16 << 20);
        // a table's cells cost some hundred bytes each: the full bound would
        // let one input take gigabytes
        sy::TrptResultTable::SetMaxCells(size_t(1) << 17);
        sy::TrptCustomReportLayouter::SetMaxPages(40);
        sy::prtSetPrinter(std::make_unique<sy::TprtRecordingPrinter>());
        std::atexit(
            []
            {
                std::error_code ec;
                std::filesystem::remove_all(World().Folder, ec);
                sy::SetExportFolderSource({});
                sy::prtSetPrinter(nullptr);
                World().Model.reset();
                sy::TSYUsers::ReleaseInstance();
                delete session;
                sy::TTranslationTable::ReleaseInstance();
                sy::TUpdateLocks::DestroySingleton();
                sy::TUpdateManager::DestroySingleton();
            });
        return w;
    }();
    return *world;
}

void AddRootsOf(TFuzzWorld& w, sy::TrptContext& context)
{
    context.SetTemplateFolder(w.Folder + "/templates");
    context.Variables().SetArgument("TEMPLATEPATH", w.Folder + "/templates/");
    context.AddItem(std::make_unique<sy::TrptRootContextItem>("File", w.Model.get()));
    context.AddItem(std::make_unique<sy::TrptRootContextItem>("Site", w.Site));
    context.AddItem(std::make_unique<sy::TrptRootContextItem>("Floor", w.Floor));
    context.AddItem(std::make_unique<sy::TrptRootContextItem>("Wall", w.Wall));
    if (w.Materials)
    {
        context.AddItem(std::make_unique<sy::TrptRootContextItem>("Materials", &w.Materials->Materials()));
        context.AddItem(
            std::make_unique<sy::TrptRootContextItem>("MaterialSystems", &w.Materials->Systems()));
    }
}

void AddRoots(sy::TrptContext& context)
{
    AddRootsOf(World(), context);
}

// Lays the fuzzer's bytes out instead of a file's.
class TBytesLayouter : public sy::TrptReportLayouter
{
public:
    explicit TBytesLayouter(std::string_view bytes) : TrptReportLayouter("Fuzz", "fuzz.xml"), fBytes(bytes) {}
    void GetTemplatePath(std::string& path) override { path = World().Folder + "/templates/"; }
    bool RunScript(sy::TrptContextBasedScript& script, const std::string&) override
    {
        AddRoots(script.GetContext());
        script.LoadFromText(fBytes);
        return true;
    }

private:
    std::string_view fBytes;
};

} // namespace

// The house and the warm-up run are built before the first input, outside
// the time one input may take: on a loaded machine they alone take seconds.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    World();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    World();
    // every input starts from an empty database and parameter list
    sy::TReportDataModule::Instance().SetTimeOut(1000);
    {
        sy::TrptContextBasedScript script;
        AddRoots(script.GetContext());
        try
        {
            script.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
        }
        catch (const sy::EAssertionFailed&)
        {
            throw; // a broken invariant is a finding
        }
        catch (const sy::Exception&)
        {
            // the script's own error message: loading ends
        }
        // every report table read, rendered as a page would do it
        auto tables = script.FindElements(sy::TrptReportTable::StaticClass(), nullptr);
        for (int i = 0; i < tables->Count(); ++i)
            try
            {
                auto* table = static_cast<sy::TrptReportTable*>(tables->Items(i));
                if (sy::TrptTableRenderer* renderer = sy::TrptTableRenderers::Instance().Find(table->RendererName))
                    renderer->Render(*table, nullptr);
            }
            catch (const sy::EAssertionFailed&)
            {
                throw;
            }
            catch (const sy::Exception&)
            {
            }
    }
    sy::TrptParameters::Instance().Clear();
    sy::TReportDataModule::Release();
    // the same bytes as a report laid out on a document and drawn
    {
        static sy::Tv2dRecordingCanvas device{sy::dkPreview, 400, 400};
        sy::TprtDocument document(device, nullptr, nullptr, "Fuzz", "");
        TBytesLayouter layouter(std::string_view(reinterpret_cast<const char*>(data), size));
        try
        {
            layouter.Layout(document);
            document.GetPages().LayoutPages();
        }
        catch (const sy::EAssertionFailed&)
        {
            throw;
        }
        catch (const sy::Exception&)
        {
        }
    }
    sy::TrptParameters::Instance().Clear();
    sy::TReportDataModule::Release();
    return 0;
}
