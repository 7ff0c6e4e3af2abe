// Opens any bytes as a plan file the way the viewer does, then lays out the
// cut list of every wall of the first floor (the first few walls), the wall
// plan of the first wall, the floor plan of the first floor and the block
// plan of its first block (by their layout scripts) on a recording printer, as the print dialog would: a
// print document from the template, its pages built, resolved and laid out.
// Nothing may crash, loop, leak, take unbounded memory or free twice; a
// layout that cannot be made stops with its message.

#include "App/syApp.h"
#include "App/syStartModules.h"
#include "Blocks/blkPolygons.h"
#include "Controllers/ctrlDocuments.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Plans/prtBlockPlans.h"
#include "Plans/prtFloorPlans.h"
#include "Plans/prtWallPlans.h"
#include "Printing/prtCutListLayouter.h"
#include "Printing/prtMultiObjects.h"
#include "Printing/prtPrinters.h"
#include "ReportData/rptScriptErrors.h"
#include "Root/wModel.h"
#include "Root/wProjectsDispatcher.h"
#include "Utils/utlMessageSink.h"
#include "../fuzzPlanFiles.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sy;

namespace
{

constexpr int kMaxWalls = 3;

const std::string& PlanFileName()
{
    static const std::string name = []
    {
        // singletons the layout makes on first use get their static slots
        // before the exit handler below is registered, so that they outlive
        // the start list's release
        TUpdateManager::Instance();
        TUpdateLocks::Instance();
        TsgmBrickUpdaterList::Exists();
        TsgmBrickCutDetermination::Exists();
        TsgmJointSystems::Exists();
        TProjectsDispatcherProxy::Instance();
        static auto* filers = new TspFilerHierarchy;
        static auto* start = new TStartList;
        BuildCoreStartList(*start, *filers);
        start->Register();
        std::atexit(
            []
            {
                start->Release();
                TUpdateLocks::DestroySingleton();
                TUpdateManager::DestroySingleton();
            });
        static fuzz::TQuietSink sink;
        SetMessageSink(&sink);
        prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
        return fuzz::TempPlanFileName("sy-print-plans-fuzz", ".SYV");
    }();
    return name;
}

void Walls(TwObject& object, std::vector<TWall*>& walls)
{
    if (auto* wall = dynamic_cast<TWall*>(&object))
    {
        walls.push_back(wall);
        return;
    }
    if (TwObjectList* children = object.ChildrenIfAny())
        for (TwObject* child : std::vector<TwObject*>(children->Items()))
            if (walls.size() < size_t(kMaxWalls))
                Walls(*child, walls);
}

TFloor* FirstFloor(TwObject& object, int depth = 0)
{
    if (auto* floor = dynamic_cast<TFloor*>(&object))
        return floor;
    if (TwObjectList* children = depth < 8 ? object.ChildrenIfAny() : nullptr)
        for (TwObject* child : std::vector<TwObject*>(children->Items()))
            if (TFloor* floor = child ? FirstFloor(*child, depth + 1) : nullptr)
                return floor;
    return nullptr;
}

// The template's document for the object, laid out; a layout that stops
// with its message (or a script error) is what damaged data may give.
void LayOut(TprtTemplate& plan, TprtLayouter& layouter, TObject& object)
{
    Tv2dRecordingCanvas device(dkPrinter, 3508, 2480);
    plan.Prepare(&object);
    std::unique_ptr<TprtDocument> document = plan.CreateDocument(device, "");
    try
    {
        layouter.Layout(*document);
        document->GetPages().LayoutPages();
    }
    catch (const EprtAbort&)
    {
    }
    catch (const EXMLScriptError&)
    {
    }
}

void PrintWithTemplate(TWall& wall, const char* name)
{
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(TWall::StaticClass());
    TprtTemplate* plan = type ? type->FindTemplate(name) : nullptr;
    TprtLayouter* layouter = plan ? plan->GetLayouters().Find("Standard Layout") : nullptr;
    if (layouter)
        LayOut(*plan, *layouter, wall);
}

// The floor plan as the drawing folder offers it: the floor's report item
// as "PlanInfo", "Report" and "Floor", with the legend.
struct TFloorPlanTemplate : TprtCommonReportPageTemplate
{
    TFloorPlanTemplate() : TprtCommonReportPageTemplate("Grundriss") {}
    void Prepare(TObject* object) override
    {
        TprtCommonReportPageTemplate::Prepare(object);
        SetItem("Floor", GetItems().GetObject("PlanInfo"), true, "Geschoss");
        SetItem("FloorLegend", nullptr, true, "Legende");
    }
};

void PrintFloorPlan(TFloor& floor)
{
    TFloorPlanTemplate plan;
    TprtFloorPlanLayouter layouter("Standard Layout", "Floorplan.xml");
    LayOut(plan, layouter, floor);
}

// The block plan of the floor's first block, as the drawing folder's
// block-plan element hands it over.
void PrintBlockPlan(TFloor& floor)
{
    TblockPlanReportTemplate plan;
    plan.Prepare(&floor);
    auto* blocks = dynamic_cast<TprtObjectItemList*>(plan.GetItems().GetObject("BlockPolygon"));
    if (!blocks || blocks->Count() == 0)
        return;
    plan.SetItem("BlockPolygon", blocks->GetItem(0)->GetObject(), true);
    Tv2dRecordingCanvas device(dkPrinter, 3508, 2480);
    std::unique_ptr<TprtDocument> document = plan.CreateDocument(device, "");
    TblockPlanReportLayouter layouter(prtBlockPlanName);
    try
    {
        layouter.Layout(*document);
        document->GetPages().LayoutPages();
    }
    catch (const EprtAbort&)
    {
    }
    catch (const EXMLScriptError&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunOnPlanFile(PlanFileName(), data, size,
                          [](TModel& model)
                          {
                              std::vector<TWall*> walls;
                              Walls(model, walls);
                              for (TWall* wall : walls)
                                  PrintWithTemplate(*wall, prtCutListName);
                              if (!walls.empty())
                                  PrintWithTemplate(*walls.front(), prtWallPlanName);
                              if (TFloor* floor = FirstFloor(model))
                              {
                                  PrintFloorPlan(*floor);
                                  PrintBlockPlan(*floor);
                              }
                          });
    return 0;
}
