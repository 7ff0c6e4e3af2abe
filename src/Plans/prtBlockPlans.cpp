/*
 * Offers the block polygons of a floor for printing and lays out the plan page of a block. The
 * template collects the polygons as report items and, when a document is created, hands their
 * ownership to it, since the document's items refer to them by bare pointer. The layouter finds
 * its block by name among those items. Its context, page and view steps each look the block up
 * afresh and share the scale, the rotation angle and the model box.
 */
#include "Plans/prtBlockPlans.h"

#include "Blocks/Plans/blkPlanOptions.h"
#include "Blocks/Plans/rptBlockEnumerators.h"
#include "Blocks/blkGeometry.h"
#include "Blocks/blkPolygons.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Printing/prtMultiObjects.h"
#include "Printing/prtPages.h"
#include "Printing/prtViews.h"
#include "Reports/rptContext.h"
#include "Reports/rptScripts.h"
#include "Root/wModel.h"
#include "Views/visPainters.h"
#include "Views/visViews.h"
#include "v2d/v2dMultiView.h"

#include <cmath>

namespace sy
{

const char* const prtBlockPlansName = "Blockgrundrisse";
const char* const prtBlockPlanName = "Blockgrundriss";

namespace
{

// Prepare files the blocks under this name and GetBlockItem looks them up by it, so both must use
// the same one.
const char* const kBlockItem = "BlockPolygon";

// Coordinates beyond this are no plan a page can show: such a box is left
// empty and the model view fits what it draws.
constexpr double kMaxCoordinate = 1e7;

// The factor of the block-plan options; 0 (fitted) for anything that is no
// positive ratio.
double OptionScale()
{
    const double scale = TblockPlanOptions::Instance().GetScaleFactor();
    return std::isfinite(scale) && scale > 0 ? scale : 0;
}

bool Bounded(const TgeoBoundingBox2D& box)
{
    // The finite test is needed beside the limit because a comparison with NaN is false and would
    // let it through. A coordinate of exactly 1e7 or -1e7 still passes, 2e7 does not.
    for (double v : {box.MinX, box.MinY, box.MaxX, box.MaxY})
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
            return false;
    return box.IsValid();
}

} // namespace

// ---------------------------------------------------------------- report item

TprtBlockReportItem::TprtBlockReportItem(TblockPolygon* block, TwObject* floor, TSite* site)
    : TprtReportItem(site, nullptr, floor), fBlock(block)
{
}

// ---------------------------------------------------------------- template

TblockPlanReportTemplate::TblockPlanReportTemplate() : TprtReportTemplate(prtBlockPlansName) {}

TblockPlanReportTemplate::~TblockPlanReportTemplate() = default;

void TblockPlanReportTemplate::Prepare(TObject* object)
{
    // the block items of an earlier object are no longer offered
    fBlockItems.clear();
    fLists.clear();
    TprtReportTemplate::Prepare(object);
    // The template is registered for walls as well as floors, so the object is first mapped to its
    // floor. Without one, no blocks are offered.
    auto* floor = dynamic_cast<TFloor*>(prtFloorOf(object));
    if (!floor)
        return;
    TSite* site = prtSiteOf(floor);
    TprtObjectItemSet set;
    if (TwObjectList* children = floor->ChildrenIfAny())
        for (TwObject* child : children->Items())
            if (auto* block = dynamic_cast<TblockPolygon*>(child))
            {
                // The report item is stored first because the list entry keeps a bare pointer to
                // it. Polygons selected in the model are passed on as selected.
                fBlockItems.push_back(std::make_unique<TprtBlockReportItem>(block, floor, site));
                set.FindOrAdd(kBlockItem, "Blockpolygon")
                    ->Add(block->GetLabel(), fBlockItems.back().get(), block->IsSelected());
            }
    for (int i = 0; i < set.Count(); ++i)
        if (TprtObjectItemList* list = set.GetList(i))
            SetItem(list->GetName(), list, true, list->GetCaption());
    // The set is local, but SetItem was given pointers to its lists; moving them to fLists keeps
    // them alive after this method returns.
    for (auto& list : set.TakeCreated())
        fLists.push_back(std::move(list));
}

std::unique_ptr<TprtDocument> TblockPlanReportTemplate::CreateDocument(Tv2dDeviceCanvas& canvas,
                                                                       const std::string& title)
{
    // The items are held in locals while the base builds the document, so clearing the template
    // during that call could not destroy them. Afterwards the template is empty, and Prepare has
    // to run again before blocks are offered for another document.
    std::vector<std::unique_ptr<TprtBlockReportItem>> blocks = std::move(fBlockItems);
    std::vector<std::unique_ptr<TprtObjectItemList>> lists = std::move(fLists);
    fBlockItems.clear();
    fLists.clear();
    std::unique_ptr<TprtDocument> document = TprtReportTemplate::CreateDocument(canvas, title);
    // From here the document keeps the block items and lists alive for as long as its own entries
    // may point to them.
    for (auto& block : blocks)
        document->AddOwnedObject(std::move(block));
    for (auto& list : lists)
        document->AddOwnedObject(std::move(list));
    return document;
}

void TblockPlanReportTemplate::ClearItems()
{
    TprtReportTemplate::ClearItems();
    fBlockItems.clear();
    fLists.clear();
}

std::unique_ptr<TprtReportItem> TblockPlanReportTemplate::CreateReportItem(TObject* object)
{
    // This item describes the floor, not a block; the blocks are offered separately by Prepare.
    TwObject* floor = prtFloorOf(object);
    if (!floor)
        return nullptr;
    return std::make_unique<TprtReportItem>(prtSiteOf(floor), nullptr, floor);
}

// ---------------------------------------------------------------- layouter

TblockPlanReportLayouter::TblockPlanReportLayouter(std::string name, std::string scriptFileName)
    : TrptModelLayouter(std::move(name), std::move(scriptFileName))
{
}

TblockPlanReportLayouter::~TblockPlanReportLayouter() = default;

TprtBlockReportItem* TblockPlanReportLayouter::GetBlockItem() const
{
    TprtDocument* document = GetDocument();
    if (!document || !document->GetItems().HasItem(kBlockItem))
        return nullptr;
    // An entry of another type gives null, which the callers treat like a missing block.
    return dynamic_cast<TprtBlockReportItem*>(document->GetItems().GetObject(kBlockItem));
}

TblockPolygon* TblockPlanReportLayouter::GetBlock() const
{
    TprtBlockReportItem* item = GetBlockItem();
    return item ? item->GetBlock() : nullptr;
}

TprtReportItem* TblockPlanReportLayouter::GetReportItem() const
{
    TprtDocument* document = GetDocument();
    if (!document)
        return nullptr;
    // PlanInfo takes precedence over Report. The first name present decides: if its object is not
    // a report item, the result is null and the other name is not tried.
    for (const char* name : {"PlanInfo", "Report"})
        if (document->GetItems().HasItem(name))
            return dynamic_cast<TprtReportItem*>(document->GetItems().GetObject(name));
    return nullptr;
}

void TblockPlanReportLayouter::BuildPage(TprtDocument& document, TprtPage& page)
{
    TblockPolygon* block = GetBlock();
    // Without a block the base is not called either, so nothing is laid out on the page.
    if (!block)
        return;
    TblockPlanOptions& options = TblockPlanOptions::Instance();
    Scale = OptionScale();
    // Cleared first, so that a block without usable bounds does not inherit the box of an earlier
    // page.
    ModelBox.Clear();
    std::unique_ptr<TgeoBoundingBox2D> box = block->GetAlignedBounds(RotationAngle);
    if (box && Bounded(*box))
    {
        // The margin is added on each side. With a frame distance of 0.5 it is 1, and a box from
        // (0, 0) to (10, 6) becomes (-1, -1) to (11, 7). An unusable margin counts as 0 and the
        // bare box is kept.
        double margin = 2 * options.GetDistanceToFrame();
        if (!std::isfinite(margin) || margin < 0 || margin > kMaxCoordinate)
            margin = 0;
        ModelBox.SetCoords(box->MinX - margin, box->MinY - margin, box->MaxX + margin, box->MaxY + margin);
    }
    // The base runs last because Scale and ModelBox have to be set before it builds the page.
    TrptModelLayouter::BuildPage(document, page);
}

void TblockPlanReportLayouter::FillPage(TprtDocument& document, TprtPage& page)
{
    TrptModelLayouter::FillPage(document, page);
    TblockPolygon* block = GetBlock();
    if (!block)
        return;
    const std::string label = block->GetLabel();
    TprtPageIndexItem& index = page.GetIndexItem();
    // Replaces the title of the page's index entry; a block labelled A gives "Blockgrundriss Block
    // A".
    index.Title = std::string(prtBlockPlanName) + " Block " + label;
    index.Kind = "blockplan";
    // Emptied before adding, so that properties set earlier do not remain beside the floor and
    // site below.
    index.Properties.clear();
    TprtReportItem* item = GetReportItem();
    index.AddProperty("floor", item ? item->GetElementIdent() : std::string());
    index.AddProperty("site", item ? item->GetSiteCaption() : std::string());
    page.SetCaptionPattern(label);
}

void TblockPlanReportLayouter::SetupReportContext(TrptContextBasedScript& script)
{
    // The title block's "SCALE" is set here, before any page is built: the
    // scale the pages are drawn at must be the one they name.
    Scale = OptionScale();
    TrptModelLayouter::SetupReportContext(script);
    TprtReportItem* item = GetReportItem();
    // Without a report item the script gets no more than the base context: none of the names added
    // below exist in it.
    if (!item)
        return;
    TrptContext& context = script.GetContext();
    context.AddItem(std::make_unique<TrptRootContextItem>("Floor", item->GetElement()));
    context.AddItem(std::make_unique<TrptRootContextItem>("Site", item->GetSite()));
    context.AddItem(std::make_unique<TrptRootContextItem>("File", prtModelOf(item->GetSite())));
    TblockPolygon* block = GetBlock();
    // The context item takes a bare pointer, so the layouter itself holds the list. A further call
    // replaces the list, and an earlier context must not use its pointer after that.
    fMembers = block ? std::make_unique<TrptBlockMemberList>(block->GetEntries()) : nullptr;
    // Both names are added even when there is no block, then with a null object.
    context.AddItem(std::make_unique<TrptRootContextItem>("Block", block));
    context.AddItem(std::make_unique<TrptRootContextItem>("BlockMembers", fMembers.get()));
}

void TblockPlanReportLayouter::GetLanguage(std::string& code)
{
    TprtReportItem* item = GetReportItem();
    code = item ? item->GetCountryCode() : std::string();
}

std::unique_ptr<TprtView> TblockPlanReportLayouter::CreateModelView(TprtDocument& document)
{
    TblockPolygon* block = GetBlock();
    if (!block)
        return nullptr;
    // The folder of the model's own document is preferred. Each step of the way to it may yield
    // nothing, and the view then uses fOwnFolder, since it needs a folder in any case.
    TvisFoilFolder* folder = nullptr;
    if (auto* model = dynamic_cast<TModel*>(block->GetRoot()))
        if (IwDocument* owner = model->GetModelDocument())
            folder = dynamic_cast<TvisFoilFolder*>(owner->GetFoilFolder());
    // Turned by the negative of the angle that BuildPage passed to GetAlignedBounds, so that the
    // view and the model box agree.
    auto view = std::make_unique<TprtRotatedObjectView>(
        document.GetCanvas(), 0, folder ? *folder : fOwnFolder, -RotationAngle, "Model");
    view->SetViewKey("~.Floor.Blocks");
    std::string foil;
    block->GetFoilName(foil);
    // The block is the one object added here, under its own foil name.
    view->GetVisibility().AddObject(static_cast<TwVisual*>(block), foil);
    if (TvisPainterList* painters = view->GetPainterList())
    {
        // Keeps x and negates y, so the point (2, 3) is drawn at (2, -3).
        painters->Definition().SetAxisSigns(1, -1);
        painters->Definition().Printing = true;
    }
    // the block stands on a white area of its own, framed more boldly than
    // the paper's frame
    view->GetWindow().Background = true;
    view->GetWindow().BorderWidth = 0.05;
    return view;
}

// ---------------------------------------------------------------- start code

void RegisterBlockPlans()
{
    TprtDocumentTemplates& templates = TprtDocumentTemplates::Instance();
    // Walls and floors each get a template of their own, because a template holds the items of the
    // object it was last prepared for.
    templates.RegisterTemplate(TWall::StaticClass(), std::make_unique<TblockPlanReportTemplate>());
    templates.RegisterTemplate(TFloor::StaticClass(), std::make_unique<TblockPlanReportTemplate>());
}

} // namespace sy
