/*
 * Lays out and fills the page of a single floor's plan. The layouter keeps no floor of its own:
 * page index, language and script context reach it through the report item found among the
 * document's print items, while the model view reads the entry "Floor" directly. That view copies
 * its objects and foils from a temporary floor view, so the print shows what the floor plan shows.
 * The legend is created after the base class has made its views, because it depends on the model
 * view being there.
 */
#include "Plans/prtFloorPlans.h"

#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modViewBuilders.h"
#include "Printing/prtFloorLegend.h"
#include "Printing/prtPages.h"
#include "Reports/rptContext.h"
#include "Reports/rptScripts.h"
#include "Root/wModel.h"
#include "Views/visObjectViews.h"
#include "Views/visPainters.h"
#include "Views/visViews.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <vector>

namespace sy
{

namespace
{

const char* const kLegend = "FloorLegend";

// A null item and an element that is no floor both give null, so callers need a single check.
TFloor* FloorOf(TprtReportItem* item)
{
    return item ? dynamic_cast<TFloor*>(item->GetElement()) : nullptr;
}

} // namespace

TprtReportItem* TprtFloorPlanLayouter::GetReportItem() const
{
    TprtDocument* document = GetDocument();
    if (!document)
        return nullptr;
    if (TprtReportItem* item = prtFindReportItem(document->GetItems()))
        return item;
    // The cast also turns a missing entry, or one that holds a bare floor, into null.
    return dynamic_cast<TprtReportItem*>(document->GetItems().GetObject("Floor"));
}

ToptCluster* TprtFloorPlanLayouter::GetConfig()
{
    return &TprtFloorPlanConfig::Instance();
}

void TprtFloorPlanLayouter::CreateOptionPages(IprtPageControl& pages, TprtItemList& items)
{
    if (!items.HasItem("Floor"))
        return;
    // The entry may hold the floor itself or a report item wrapping it; both lead to the floor
    // whose selected frame is wanted.
    TObject* object = items.GetObject("Floor");
    TObject* floor = dynamic_cast<TFloor*>(object);
    if (!floor)
        floor = FloorOf(dynamic_cast<TprtReportItem*>(object));
    // the frame is the floor plan's one sheet: the cluster holds nothing
    // but the scale and the print box, which the frame sets
    SetActiveFrame(prtFindSelectedFrame(floor));
    pages.AddFramePage(prtFloorPlanFrameKind, *this, "Geschoss");
}

void TprtFloorPlanLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    // The base class goes first: the check for "Model" below asks for a view it has to have added
    // already.
    TrptModelLayouter::CreateViews(document, page);
    // the legend belongs to the one floor the model view shows
    if (!document.GetItems().HasItem(kLegend) || !page.HasView("Model"))
        return;
    std::string language;
    GetLanguage(language);
    auto legend = std::make_unique<TprtFloorLegend>(document.GetCanvas(), language, kLegend);
    legend->SetClipped(false);
    AddView(document, page, std::move(legend));
}

void TprtFloorPlanLayouter::AddConstraints(TprtPage& page)
{
    TrptModelLayouter::AddConstraints(page);
    // The legend is moved into the paper's corner and keeps its size; the model's right edge is
    // then resized to end beside it, so the model gives up the width. Both constraints are added
    // whether or not a legend was created.
    page.AddConstraint2("ConnectVertices: FloorLegend.TopRight(shift) := Paper.TopRight(shift)", -0.3, 0.3);
    page.AddConstraint("ConnectEdges: Model.Right(resize) :- FloorLegend.Left(shift)", -0.3);
}

void TprtFloorPlanLayouter::ResolveFrames(TprtPage& page)
{
    TrptModelLayouter::ResolveFrames(page);
    page.ResolveFrame(kLegend);
}

void TprtFloorPlanLayouter::FillPage(TprtDocument& document, TprtPage& page)
{
    TrptModelLayouter::FillPage(document, page);
    TprtReportItem* item = GetReportItem();
    if (!item)
        return;
    const std::string floor = item->GetElementIdent();
    TprtPageIndexItem& index = page.GetIndexItem();
    index.Title = "Geschoss Geschoss " + floor;
    index.Kind = "floorplan";
    // Clearing first keeps a repeated fill from appending floor and site a second time.
    index.Properties.clear();
    index.AddProperty("floor", floor);
    index.AddProperty("site", item->GetSiteCaption());
    page.SetCaptionPattern("Geschoss " + floor);
}

void TprtFloorPlanLayouter::SetupReportContext(TrptContextBasedScript& script)
{
    TrptModelLayouter::SetupReportContext(script);
    TprtReportItem* item = GetReportItem();
    if (!item)
        return;
    TrptContext& context = script.GetContext();
    context.AddItem(std::make_unique<TrptRootContextItem>("Floor", item->GetElement()));
    context.AddItem(std::make_unique<TrptRootContextItem>("Site", item->GetSite()));
    context.AddItem(std::make_unique<TrptRootContextItem>("File", prtModelOf(item->GetSite())));
}

void TprtFloorPlanLayouter::GetLanguage(std::string& code)
{
    TprtReportItem* item = GetReportItem();
    code = item ? item->GetCountryCode() : std::string();
}

std::unique_ptr<TprtView> TprtFloorPlanLayouter::CreateModelView(TprtDocument& document)
{
    TObject* object = document.GetItems().GetObject("Floor");
    // Only a report item whose element is a floor yields a view here; anything else returns null.
    TFloor* floor = FloorOf(dynamic_cast<TprtReportItem*>(object));
    if (!floor)
        return nullptr;
    // Any missing link from the floor's root over its document to the foil folder leaves this
    // null, and the layouter's own folder steps in.
    TvisFoilFolder* folder = nullptr;
    if (auto* model = dynamic_cast<TModel*>(floor->GetRoot()))
        if (IwDocument* owner = model->GetModelDocument())
            folder = dynamic_cast<TvisFoilFolder*>(owner->GetFoilFolder());
    TvisFoilFolder& foils = folder ? *folder : fOwnFolder;
    auto view = std::make_unique<TprtObjectView>(document.GetCanvas(), 0, foils, "Model");
    view->SetViewKey("~.Floor");
    // the floor's own choice of objects and foils, as its plan shows them
    Tv2dRecordingCanvas window(dkScreen, 1000, 1000);
    // This plan only collects objects; it draws on a recording canvas and ends with the method.
    TvisView2D plan(window, foils);
    {
        TmodFloorView floorView(plan, floor, kvisFloorView);
        floorView.AddObjects();
    }
    TvisVisibility& shown = plan.Visibility();
    // Each object is added under the name of the foil it was found on, so one lying on two foils
    // is added for both.
    for (int i = 0; i < shown.FoilCount(); ++i)
        if (TvisFoil* foil = shown.GetFoil(i))
        {
            std::vector<TObject*> objects;
            foil->CollectObjects(objects);
            for (TObject* o : objects)
                view->GetVisibility().AddObject(o, foil->GetName());
        }
    if (TvisPainterList* painters = view->GetPainterList())
    {
        // The second axis is reversed here, unlike in the wall elevation, which keeps both signs
        // positive.
        painters->Definition().SetAxisSigns(1, -1);
        painters->Definition().Printing = true;
    }
    return view;
}

} // namespace sy
