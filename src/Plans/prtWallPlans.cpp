/*
 * Prints wall plans, for one wall or for the walls of a floor. The templates wrap each wall in a
 * report item and offer it under the names "WallView", "PlanInfo" and "Report"; the layouter later
 * finds the wall again through those entries of its document. From that item it fills the page
 * index, gives the layout script its context and text variables, and builds the elevation from the
 * wall and its direct children. Lists and documents refer to report items by plain pointer, so
 * whoever owns the items must outlive those users. The start code ties templates and layouters
 * together by class and name.
 */
#include "Plans/prtWallPlans.h"

#include "Geometry2D/geoShells2D.h"
#include "Material/matDatabase.h"
#include "Material/matFilters.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Model/Segments/sgmBrickPainters.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Printing/prtPages.h"
#include "Printing/prtPlanInfo.h"
#include "Reports/rptContext.h"
#include "Reports/rptScripts.h"
#include "Root/wModel.h"
#include "Users/usrUsers.h"
#include "Utils/utlTokens.h"
#include "v2d/v2dCells.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

const char* const prtWallPlanName = "Verlegeplan";
const char* const prtMultiWallPlanName = "Verlegepläne";

namespace
{

const char* const kWallView = "WallView";

// Rounds to whole millimetres, so 0.1754 gives "175". Infinite, undefined or huge values give "0",
// because converting them to an integer type that cannot hold them is undefined.
std::string Millimetres(double metres)
{
    const double mm = std::nearbyint(metres * 1000);
    return std::isfinite(mm) && std::fabs(mm) < 1e15 ? std::to_string(static_cast<long long>(mm)) : "0";
}

// A wall without a shell counts as 0 thick, which prints as "0" and is also the thickness the
// material search then filters by.
double ShellThickness(TWall& wall)
{
    TgeoShell2D* shell = wall.GetShell();
    return shell ? shell->GetThickness() : 0;
}

// Visits the bricks among the wall's direct child segments, in list order; other children and
// segments with another role are passed over. The callback returns false to end the walk early.
template <class F> void ForEachBrick(TWall& wall, F&& f)
{
    TwObjectList& children = wall.GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(children.GetItem(i)))
            if (auto* brick = dynamic_cast<TsgmBrick*>(segment->GetRole()))
                if (!f(*brick))
                    return;
}

// The document's material database of the wall, or none (a plain plan file).
TMaterialDatabase* DatabaseOf(TWall& wall)
{
    return dynamic_cast<TMaterialDatabase*>(wall.GetMaterialDatabase());
}

// Replaces the first "%s" only: the text may come from a file and must not
// act as a format.
std::string FillFirst(const std::string& text, const std::string& value)
{
    // With the value "D", the text "%s = x" becomes "D = x"; a "%s" inside the value itself stays
    // as it is.
    const size_t at = text.find("%s");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + value + text.substr(at + 2);
}

// Without leading and trailing blanks and control characters.
std::string Trim(const std::string& text)
{
    // The bytes are compared as unsigned because the bytes of an umlaut would be negative in a
    // signed char and be cut off as control characters. For a text of blanks only, the first loop
    // runs to the end, the second does nothing and the result is empty.
    size_t from = 0, to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) <= ' ')
        ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) <= ' ')
        --to;
    return text.substr(from, to - from);
}

} // namespace

// ---------------------------------------------------------------- report item

TprtWallReportItem::TprtWallReportItem(TWall& wall)
    : TprtReportItem(prtSiteOf(prtFloorOf(&wall)), nullptr, prtFloorOf(&wall)), fWall(&wall)
{
}

std::string TprtWallReportItem::GetThicknessText() const
{
    // The option is read at each call, so a changed setting shows in the next text asked for.
    return ThicknessText(*fWall, TprtWallPlanConfig::Instance().GetThicknessHint());
}

std::string TprtWallReportItem::GetMaterialInfoText() const
{
    return MaterialInfoText(*fWall, TprtWallPlanConfig::Instance().GetMaterialInfo());
}

// With the hint on, bricks of 0.115, 0.115 and 0.175 give "!". If they all agree, or the hint is
// off, the shell's thickness is printed, not that of the bricks: 0.175 gives "175".
std::string TprtWallReportItem::ThicknessText(TWall& wall, bool hint)
{
    if (hint)
    {
        bool differ = false;
        double reference = 0;
        bool first = true;
        ForEachBrick(wall,
                     [&](TsgmBrick& brick)
                     {
                         const double t = brick.GetThickness();
                         // Written as a negation so that an undefined value is skipped along with
                         // zero and negative ones; as the reference it would make every later
                         // comparison false.
                         if (!(t > 0))
                             return true;
                         if (first)
                         {
                             reference = t;
                             first = false;
                             return true;
                         }
                         // Compares with the first usable brick, not the previous one, so small
                         // steps cannot add up unnoticed. The tolerance of a thousandth of a
                         // millimetre absorbs rounding errors. The walk must end at the first
                         // deviation, since a later matching brick would set the flag back to
                         // false.
                         differ = std::fabs(t - reference) >= 1e-6;
                         return !differ;
                     });
        if (differ)
            return "!";
    }
    return Millimetres(ShellThickness(wall));
}

// Info 1 gives the name of the wall's material system, info 2 the description of its material; any
// other value gives an empty text.
std::string TprtWallReportItem::MaterialInfoText(TWall& wall, int info)
{
    // A plan file without material database (a .SYM) prints no material
    // rather than failing.
    TMaterialDatabase* database = DatabaseOf(wall);
    if (!database || (info != 1 && info != 2))
        return {};
    if (info == 1)
    {
        TMaterialSystem* system = database->FindSystem(wall.MaterialSystemName());
        return system ? system->Name : std::string();
    }
    // The wall's own material takes precedence; the search through its system below runs only when
    // it has none.
    if (TMaterial* material = wall.GetMaterial())
        return material->Descript;
    // Narrows the wall's system down to materials that pass both the "BASE" attribute filter and a
    // thickness filter built from the shell's thickness.
    auto candidates = database->GetSystemMaterials(
        wall.MaterialSystemName(),
        MakeAndMaterialFilter(std::make_unique<TEngineAttribFilter>("BASE"),
                              std::make_unique<TThicknessFilter>(0, 1e-4, ShellThickness(wall))));
    // The result may be null, which the loop condition checks on each pass. The first candidate
    // that at least one brick uses wins, so the order of the list decides between several.
    for (int i = 0; candidates && i < candidates->GetCount(); ++i)
    {
        TMaterial* material = candidates->GetItem(i)->Material;
        bool used = false;
        ForEachBrick(wall,
                     [&](TsgmBrick& brick)
                     {
                         // Without the test for null, a brick without material would match a
                         // candidate without material, and the description would then be read
                         // through a null pointer.
                         used = material && brick.GetMaterial() == material;
                         return !used;
                     });
        if (used)
            return material->Descript;
    }
    // Reached when no candidate is in use: the plan prints no material instead of naming one the
    // wall does not contain.
    return {};
}

// ---------------------------------------------------------------- templates

TprtWallPlanTemplate::TprtWallPlanTemplate() : TprtReportTemplate(prtWallPlanName) {}

std::unique_ptr<TprtReportItem> TprtWallPlanTemplate::CreateReportItem(TObject* object)
{
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall)
        return nullptr;
    auto item = std::make_unique<TprtWallReportItem>(*wall);
    // The entry "WallView" gets a plain pointer to the item, while ownership goes to the caller,
    // who must keep the item alive as long as the entry is used.
    SetItem(kWallView, item.get(), true, "Wandansicht");
    return item;
}

void TprtMultiWallTemplate::Prepare(TObject* object)
{
    TprtTemplate::Prepare(object);
    std::vector<TWall*> walls;
    // Accepts any object that has children, not just a floor, and takes its direct child walls
    // only. Without children the template ends up with an empty set.
    if (auto* node = dynamic_cast<TwObject*>(object))
        if (TwObjectList* children = node->ChildrenIfAny())
            for (TwObject* child : children->Items())
                if (auto* wall = dynamic_cast<TWall*>(child))
                    walls.push_back(wall);
    // Stable, so walls that compare equal by ident keep the order in which the object lists them.
    std::stable_sort(walls.begin(), walls.end(),
                     [](TWall* a, TWall* b) { return CompareNatural(a->Ident(), b->Ident()) < 0; });
    TprtObjectItemSet set;
    // AddWall appends to the lists, so the sorted order of the walls becomes the order of their
    // entries. The set is handed over once, after the last wall.
    for (TWall* wall : walls)
        AddWall(*wall, set);
    AdoptLists(set);
}

TprtMultiWallPlanTemplate::TprtMultiWallPlanTemplate() : TprtMultiWallTemplate(prtMultiWallPlanName) {}

TprtMultiWallPlanTemplate::~TprtMultiWallPlanTemplate() = default;

void TprtMultiWallPlanTemplate::AddWall(TWall& wall, TprtObjectItemSet& set)
{
    // One report item serves all three lists, so view, title block and material table of a wall
    // refer to the same object. The template owns it; the lists receive only the pointer, taken
    // before any further item is added.
    fReportItems.push_back(std::make_unique<TprtWallReportItem>(wall));
    TprtWallReportItem* item = fReportItems.back().get();
    const std::string caption = "Wand " + wall.Ident();
    const bool marked = wall.IsSelected();
    // The list is created with the first wall and found again for the later ones, so its entries
    // line up with those of the other two lists.
    set.FindOrAdd(kWallView, "Wandansicht")->Add(caption, item, marked);
    set.FindOrAdd("PlanInfo", "Spiegel")->Add(caption, item, marked);
    set.FindOrAdd("Report", "Materialtabelle")->Add(caption, item, marked);
}

std::unique_ptr<TprtDocument> TprtMultiWallPlanTemplate::CreateDocument(Tv2dDeviceCanvas& canvas,
                                                                        const std::string& title)
{
    // The items leave the template before the base call, so clearing the template during that call
    // could not destroy them. They then pass to the document, whose entries still point at them,
    // and the template can be prepared anew.
    std::vector<std::unique_ptr<TprtWallReportItem>> items = std::move(fReportItems);
    fReportItems.clear();
    std::unique_ptr<TprtDocument> document = TprtMultiWallTemplate::CreateDocument(canvas, title);
    for (auto& item : items)
        document->AddOwnedObject(std::move(item));
    return document;
}

void TprtMultiWallPlanTemplate::ClearItems()
{
    // The base class clears first; the items are destroyed last because list entries point at
    // them.
    TprtMultiWallTemplate::ClearItems();
    fReportItems.clear();
}

// ---------------------------------------------------------------- layouters

TprtWallReportItem* TprtCustomWallPlanLayouter::GetReportItem() const
{
    TprtDocument* document = GetDocument();
    if (!document)
        return nullptr;
    // The first entry that holds an object decides, even if that object is no wall report item:
    // the result is then null and the later names are not tried.
    for (const char* name : {"PlanInfo", "Report", kWallView})
        if (TObject* object = document->GetItems().GetObject(name))
            return dynamic_cast<TprtWallReportItem*>(object);
    return nullptr;
}

TWall* TprtCustomWallPlanLayouter::GetWall() const
{
    TprtWallReportItem* item = GetReportItem();
    return item ? item->GetWall() : nullptr;
}

void TprtCustomWallPlanLayouter::GetLanguage(std::string& code)
{
    TprtWallReportItem* item = GetReportItem();
    code = item ? item->GetCountryCode() : std::string();
}

void TprtCustomWallPlanLayouter::FillPage(TprtDocument& document, TprtPage& page)
{
    // The base class fills the page first, so that the title, kind and caption set below are the
    // ones that stay.
    TrptModelLayouter::FillPage(document, page);
    TprtWallReportItem* item = GetReportItem();
    if (!item || !item->GetWall())
        return;
    const std::string ident = item->GetWall()->Ident();
    TprtPageIndexItem& index = page.GetIndexItem();
    index.Title = "Wandansicht Wand " + ident;
    index.Kind = "wallplan";
    // Clearing first keeps a repeated fill from doubling the properties. For wall W1 on floor EG
    // they become wall W1, floor EG and the site's caption.
    index.Properties.clear();
    index.AddProperty("wall", ident);
    index.AddProperty("floor", item->GetElementIdent());
    index.AddProperty("site", item->GetSiteCaption());
    page.SetCaptionPattern("Wand " + ident);
}

void TprtCustomWallPlanLayouter::SetupReportContext(TrptContextBasedScript& script)
{
    TrptModelLayouter::SetupReportContext(script);
    TrptContext& context = script.GetContext();
    TprtWallReportItem* item = GetReportItem();
    if (!item)
        return;
    context.AddItem(std::make_unique<TrptRootContextItem>("Floor", item->GetElement()));
    context.AddItem(std::make_unique<TrptRootContextItem>("Site", item->GetSite()));
    context.AddItem(std::make_unique<TrptRootContextItem>("File", prtModelOf(item->GetSite())));
    context.AddItem(std::make_unique<TrptRootContextItem>("Wall", item->GetWall()));
    // Both texts are worked out now and registered as plain strings; an option changed afterwards
    // does not reach this script's variables.
    context.Variables().Register("MATERIALINFO", item->GetMaterialInfoText());
    context.Variables().Register("MATERIALTHICKNESS", item->GetThicknessText());
    // Without viewer data the user and material names below are not registered at all. With it
    // they are: a missing user gives an empty id, a missing material database gives entries
    // holding null.
    TViewerAdditionalData* data = prtViewerDataOf(item->GetSite());
    if (!data)
        return;
    context.Variables().Register("USERID", data->User ? data->User->Id : std::string());
    auto* database = dynamic_cast<TMaterialDatabase*>(data->MaterialDatabase.get());
    context.AddItem(
        std::make_unique<TrptRootContextItem>("Materials", database ? &database->Materials() : nullptr));
    context.AddItem(
        std::make_unique<TrptRootContextItem>("MaterialSystems", database ? &database->Systems() : nullptr));
}

std::unique_ptr<TprtView> TprtCustomWallPlanLayouter::CreateModelView(TprtDocument& document)
{
    TWall* wall = GetWall();
    if (!wall)
        return nullptr;
    // Stays null if the wall's root is no model, the model has no document or the document offers
    // no such folder; the layouter's own folder then takes its place.
    TvisFoilFolder* folder = nullptr;
    if (auto* model = dynamic_cast<TModel*>(wall->GetRoot()))
        if (IwDocument* owner = model->GetModelDocument())
            folder = dynamic_cast<TvisFoilFolder*>(owner->GetFoilFolder());
    auto view =
        std::make_unique<TprtObjectView>(document.GetCanvas(), 1, folder ? *folder : fOwnFolder, "Model");
    view->SetAlignment(16);
    view->SetViewKey("~.Elevation");
    TvisVisibility& shown = view->GetVisibility();
    std::string foil;
    wall->GetFoilName(foil);
    // The wall goes in before its children, each under the foil name it reports itself. Only
    // direct children are visited, so nothing deeper is added here.
    shown.AddObject(static_cast<TwVisual*>(wall), foil);
    TwObjectList& children = wall->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        TwObject* child = children.GetItem(i);
        auto* visual = dynamic_cast<TwVisual*>(child);
        if (!visual)
            continue;
        // layers are the wall's build-up, not part of its elevation
        if (auto* segment = dynamic_cast<TsgmSegment*>(child);
            segment && dynamic_cast<TsgmLayer*>(segment->GetRole()))
            continue;
        visual->GetFoilName(foil);
        shown.AddObject(visual, foil);
    }
    if (TvisPainterList* painters = view->GetPainterList())
    {
        painters->Definition().SetAxisSigns(1, 1);
        painters->Definition().Printing = true;
    }
    return view;
}

ToptCluster* TprtDefaultWallPlanLayouter::GetConfig()
{
    return &TprtWallPlanConfig::Instance();
}

void TprtDefaultWallPlanLayouter::CreateOptionPages(IprtPageControl& pages, TprtItemList& items)
{
    // The cluster's own sheets set what the title block and the material
    // table print (the material text, the thickness hint, the saw-cut
    // length): they stay without the wall's view, whose frame follows.
    CreateConfigPage(pages);
    if (!items.HasItem(kWallView))
        return;
    // Stays null when the entry holds no wall report item; the frame lookup is then asked with
    // null, and the frame page is added all the same.
    TObject* wall = nullptr;
    if (auto* item = dynamic_cast<TprtWallReportItem*>(items.GetObject(kWallView)))
        wall = item->GetWall();
    // The frame is set before the page is added because the page is handed this layouter, from
    // which the active frame can be read.
    SetActiveFrame(prtFindSelectedFrame(wall));
    pages.AddFramePage(prtWallPlanFrameKind, *this, "Wandansicht");
}

void TprtDefaultWallPlanLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    // The legend joins the views of the base class only if the wall's view is printed and an
    // indicator text exists; otherwise there is nothing to explain.
    TprtCustomWallPlanLayouter::CreateViews(document, page);
    if (!document.GetItems().HasItem(kWallView))
        return;
    const std::string indicator = prtRotatedBrickIndicator();
    if (indicator.empty())
        return;
    std::string language;
    GetLanguage(language);
    auto legend = std::make_unique<TprtWallPlanLegend>(document.GetCanvas(), language, indicator, "Legend");
    legend->SetClipped(false);
    AddView(document, page, std::move(legend));
}

void TprtDefaultWallPlanLayouter::SetupReportContext(TrptContextBasedScript& script)
{
    TprtCustomWallPlanLayouter::SetupReportContext(script);
    // Registered even when no report item was found, because the base method's early return does
    // not end this one. The option reaches the script as the text "1" or "0".
    script.GetContext().Variables().Register("PrintCutLength",
                                             TprtWallPlanConfig::Instance().GetPrintCutLength() ? "1" : "0");
}

// ---------------------------------------------------------------- legend

void prtWallPlanViews::TprtPlanCellTitles::DefineDefaults()
{
    // GetText puts the indicator in the place of "%s"; a text without that mark would print
    // unchanged.
    SetString("RotatedBrickIndicator", "%s = gedrehtes Passstück");
}

std::string prtRotatedBrickIndicator()
{
    std::string text;
    // While no brick depictions exist the text stays empty, as it does for an indicator of blanks
    // only, and CreateViews then makes no legend.
    if (TsgmBrickDepictions::Exists())
        TsgmBrickDepictions::Instance().GetRotatedBrickIndicator(text);
    return Trim(text);
}

TprtWallPlanLegend::TprtWallPlanLegend(Tv2dCanvas& canvas, std::string languageCode, std::string indicator,
                                       std::string name)
    : TprtCustomView(canvas, 0, std::move(name)), fLanguageCode(std::move(languageCode)),
      fIndicator(std::move(indicator)),
      fTitles(TprtSpecificStringTable::Create<prtWallPlanViews::TprtPlanCellTitles>())
{
    // the language template provider is never active: the defaults stand
    Prepare(true, true);
    Invalidate(false);
}

TprtWallPlanLegend::~TprtWallPlanLegend() = default;

std::string TprtWallPlanLegend::GetText() const
{
    return FillFirst(fTitles->GetString("RotatedBrickIndicator"), fIndicator);
}

void TprtWallPlanLegend::DrawContent(Tv2dViewManager& viewManager)
{
    // Built anew for each drawing and handed to the view manager at the end, so every setting has
    // to be made before that last call empties the pointer.
    auto cell = std::make_unique<Tv2dCell>(false);
    cell->SetCell(GetText(), 0, 0, 5.75, 0.5);
    cell->SetHorzAlign(2);
    cell->SetVertAlign(2);
    cell->SetNoBackground(true);
    cell->Margin = 0.1;
    viewManager.AddObject(std::move(cell), nullptr, "PRT_CVK_BOLDTEXT", 3, -1);
}

// ---------------------------------------------------------------- start code

void RegisterWallPlans()
{
    // The result is not used; the call makes sure the option cluster exists before a layouter or
    // report item asks for it.
    TprtWallPlanConfig::Instance();
    TprtDocumentTemplates& templates = TprtDocumentTemplates::Instance();
    templates.RegisterReportTemplate(TWall::StaticClass(), std::make_unique<TprtWallPlanTemplate>());
    // The layouter is filed under the same class and name as its template, and both must agree for
    // the two to be paired.
    templates.RegisterLayouter(
        TWall::StaticClass(), prtWallPlanName,
        std::make_unique<TprtDefaultWallPlanLayouter>("Standard Layout", "WallPlan.xml"));
    templates.RegisterTemplate(TFloor::StaticClass(), std::make_unique<TprtMultiWallPlanTemplate>());
    // The floor's layouter wraps a single-wall layouter of its own, so both kinds of print use the
    // same script but share no scale, box or active frame.
    auto multi = std::make_unique<TprtMultiObjectLayouter>("Standard Layout", "Wandauswahl");
    multi->SetLayouter(std::make_unique<TprtDefaultWallPlanLayouter>("Standard Layout", "WallPlan.xml"));
    templates.RegisterLayouter(TFloor::StaticClass(), prtMultiWallPlanName, std::move(multi));
}

} // namespace sy
