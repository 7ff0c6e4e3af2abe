/*
 * Turns a plan into printed pages and keeps the registry of print types. Layout takes the plan
 * from the document's item "Plan", which the template has put there, and splits by kind: a paper
 * plan gets one page with one view of the sheet, a model plan goes through the inherited layout
 * with the overrides below. Both ways build their view in CreatePlanView, so they draw the same
 * children with the same painters. The options and the print types are single instances created on
 * first use, and RegisterStandardPlans sets up both at start.
 */
#include "PaperSpace/psLayouters.h"

#include "PaperSpace/psPlanViews.h"
#include "PaperSpace/psPlans.h"

#include "Model/modFloor.h"
#include "Options/optTranslation.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtPages.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtViews.h"
#include "Root/wModel.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Views/visFoils.h"

#include <algorithm>

namespace sy
{

namespace
{

// Owns the registry until Free; Instance would create a new, empty one after that.
std::unique_ptr<TpsPrintTypes> gPrintTypes;
// Does not own the cluster: the constructor sets the pointer and the destructor clears it.
TpsLayoutOptions* gLayoutOptions = nullptr;

const char* const kTemplateName = "Standardpläne";
const char* const kLayouterName = "Standardlayout";

// The orientation code of the multi-view windows for a plan's axes.
int WindowAxisCode(TpsPlan& plan)
{
    // The codes by direction (x, y) are (+, +) 1, (+, -) 0, (-, +) 2 and (-, -) 3. A zero counts
    // as negative.
    int x = 1, y = 1;
    plan.GetAxisDirections(x, y);
    if (x > 0)
        return y > 0 ? 1 : 0;
    return y > 0 ? 2 : 3;
}

TvisFoilFolder* FoilFolderOf(TpsPlan& plan)
{
    // Gives null when the plan's root is no model, the model has no document or the document's
    // folder is of another class; CreatePlanView then falls back to the spare folder.
    auto* model = dynamic_cast<TModel*>(plan.GetRoot());
    IwDocument* document = model ? model->GetModelDocument() : nullptr;
    return document ? dynamic_cast<TvisFoilFolder*>(document->GetFoilFolder()) : nullptr;
}

// A plan outside a document prints with the foils of a folder of its own.
TvisFoilFolder& SpareFolder()
{
    // One static folder serves all such plans, so the returned reference outlives the call.
    static TvisFoilFolder folder;
    return folder;
}

} // namespace

// ---------------------------------------------------------------- options

TpsLayoutOptions& TpsLayoutOptions::Instance()
{
    // CreateCluster runs the constructor, which stores the new object in gLayoutOptions; that is
    // why the pointer can be dereferenced right after.
    if (!gLayoutOptions)
        ToptAppBase::Instance().CreateCluster<TpsLayoutOptions>();
    return *gLayoutOptions;
}

bool TpsLayoutOptions::Exists()
{
    return gLayoutOptions != nullptr;
}

TpsLayoutOptions::TpsLayoutOptions() : TprtModelLayoutConfig("Printing.StdPlans")
{
    SY_ASSERT(gLayoutOptions == nullptr, "TpsLayoutOptions is singleton");
    gLayoutOptions = this;
}

TpsLayoutOptions::~TpsLayoutOptions()
{
    // Once cleared, Exists reports false and the next Instance creates the cluster again instead
    // of returning a dead object.
    if (gLayoutOptions == this)
        gLayoutOptions = nullptr;
}

// ---------------------------------------------------------------- template

void TpsTemplate::Prepare(TObject* object)
{
    TprtTemplate::Prepare(object);
    auto* plan = dynamic_cast<TpsPlan*>(object);
    if (!plan)
        return;
    // Every plan gets this item, and GetPlan and TakesModelScale look it up by exactly this name.
    // The two items below need an owning floor, so a plan elsewhere has neither.
    SetItem("Plan", plan, true, "Plan");
    if (auto* floor = dynamic_cast<TFloor*>(plan->GetOwner()))
    {
        SetItem("PlanNameInfo", plan, true, "Planinformation");
        SetItem("PlanInfo", floor, true, "Spiegel");
    }
}

// ---------------------------------------------------------------- layouter

TpsLayouter::TpsLayouter(std::string name) : TprtModelLayouter(std::move(name))
{
    // the sheets carry no disclaimer line
    Language.clear();
}

TpsPlan* TpsLayouter::GetPlan(TprtDocument& document) const
{
    return dynamic_cast<TpsPlan*>(document.GetItems().GetObject("Plan"));
}

bool TpsLayouter::TakesModelScale(const TprtItemList& items) const
{
    // HasItem is asked first so that a list without a plan gives false.
    auto* plan = items.HasItem("Plan") ? dynamic_cast<TpsPlan*>(items.GetObject("Plan")) : nullptr;
    return plan && !plan->IsPaperPlan();
}

void TpsLayouter::CreateOptionPages(IprtPageControl& pages, TprtItemList&)
{
    CreateConfigPage(pages);
}

void TpsLayouter::Layout(TprtDocument& document)
{
    TpsPlan* plan = GetPlan(document);
    if (!plan)
        return;
    const std::string name = plan->Name;
    if (plan->IsPaperPlan())
        LayoutPaperPlan(document, *plan);
    else
    {
        // Read at each layout, so a changed scale option counts from the next print on. A paper
        // plan ignores it and keeps its fixed scale.
        ScaleFactor = TpsLayoutOptions::Instance().GetScaleFactor();
        LayoutObject(document, plan);
    }
    // Only the last page gets the plan's name as caption, and a layout that made no page is left
    // alone.
    if (TprtPage* last = document.GetPages().GetLast())
        last->SetCaptionPattern(Format("Plan %s", {name}));
}

void TpsLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    // A paper plan gets no views here, since LayoutPaperPlan adds its single view itself.
    TpsPlan* plan = GetPlan(document);
    if (plan && !plan->IsPaperPlan())
        TprtModelLayouter::CreateViews(document, page);
}

void TpsLayouter::AddConstraints(TprtPage& page)
{
    TprtModelLayouter::AddConstraints(page);
    page.AddConstraint2("ConnectVertices: PlanNameView.BottomLeft(shift) := Paper.BottomLeft(shift)", 0, 0);
    page.AddConstraint2("ConnectVertices: PlanNameView.TopRight(resize) := PlanInfo.TopLeft(shift)", -0.3, 0);
    page.AddConstraint("ConnectEdges: ModelView.Bottom(resize) :- PlanNameView.Top(shift)", -0.3);
}

void TpsLayouter::AddModelConstraints(TprtPage& page)
{
    // "Model" is the name CreateModelView gives its view; renaming one without the other would
    // leave these constraints without their view.
    page.AddConstraint2("ConnectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)", 0, 0);
    page.AddConstraint("ConnectEdges: Model.Right(resize) := Paper.Right(shift)", 0);
    page.AddConstraint("ConnectEdges: Model.Bottom(resize) := Paper.Bottom(shift)", 0);
    page.AddConstraint("ConnectEdges: Model.Bottom(resize) :- PlanInfo.Top(shift)", -0.3);
}

void TpsLayouter::ResolveFrames(TprtPage& page)
{
    TprtModelLayouter::ResolveFrames(page);
    page.ResolveFrame("PlanInfo");
    page.ResolveFrame("PlanNameView");
}

std::unique_ptr<TprtObjectView> TpsLayouter::CreatePlanView(TprtDocument& document, TpsPlan& plan,
                                                            const std::string& name)
{
    TvisFoilFolder* folder = FoilFolderOf(plan);
    auto view = std::make_unique<TprtObjectView>(document.GetCanvas(), WindowAxisCode(plan),
                                                 folder ? *folder : SpareFolder(), name);
    // The key selects the painters registered for paper space, so print and screen share them.
    // Painters that test for a screen device, as the frame painter does, add nothing here.
    view->SetViewKey(kpsPaperKey);
    // Only direct children that are visuals enter the view, each under the foil it names itself. A
    // plan without a child list gives an empty view.
    if (TwObjectList* children = plan.ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
            if (auto* visual = dynamic_cast<TwVisual*>(children->GetItem(i)))
            {
                std::string foil;
                visual->GetFoilName(foil);
                view->GetVisibility().AddObject(visual, foil);
            }
    return view;
}

std::unique_ptr<TprtView> TpsLayouter::CreateModelView(TprtDocument& document, TprtPage&)
{
    TpsPlan* plan = GetPlan(document);
    // A paper plan returns no model view, so its sheet cannot appear a second time beside
    // "Custom".
    if (!plan || plan->IsPaperPlan())
        return nullptr;
    return CreatePlanView(document, *plan, "Model");
}

void TpsLayouter::LayoutPaperPlan(TprtDocument& document, TpsPlan& plan)
{
    TprtPage* page = CreatePage(document);
    std::unique_ptr<TprtObjectView> view = CreatePlanView(document, plan, "Custom");
    // one metre on the sheet is 100 cm on the page: the sheet prints one to one
    view->SetScale(100);
    // the printer takes the plan's own sheet where it can
    const double width = plan.Page().Width() * 1000, height = plan.Page().Height() * 1000;
    page->SetOrientation(plan.Page().Orientation);
    page->SetSheetSize(std::min(width, height), std::max(width, height));
    page->ResolveAtPrinter(prtGetPrinter());
    // the sheet's origin on the paper's physical corner, whatever part of
    // the paper the printer reaches
    const Tv2dPaper& paper = page->GetPaper();
    TprtFrame& frame = view->GetFrame();
    // The paper's offsets are read after the page was resolved at the printer. An offset of 0.5
    // puts the frame at -0.5, which cancels the shift of the printable area. Width and height are
    // in centimetres here, so 0.42 becomes 42.
    frame.SetLeft(-paper.OffsetX);
    frame.SetTop(-paper.OffsetY);
    frame.SetWidth(plan.Page().Width() * 100);
    frame.SetHeight(plan.Page().Height() * 100);
    // The content is built once scale and frame are set, and before the move below, which leaves
    // view empty.
    view->BuildContent();
    page->AddView(std::move(view));
}

// ---------------------------------------------------------------- print types

TpsPrintTypes& TpsPrintTypes::Instance()
{
    if (!gPrintTypes)
        gPrintTypes = std::make_unique<TpsPrintTypes>();
    return *gPrintTypes;
}

bool TpsPrintTypes::Exists() noexcept
{
    return gPrintTypes != nullptr;
}

void TpsPrintTypes::Free()
{
    gPrintTypes.reset();
}

const TpsPrintType* TpsPrintTypes::GetItem(int index) const
{
    // An index outside 0 to Count() - 1 gives null.
    return index >= 0 && index < Count() ? fList[static_cast<size_t>(index)].get() : nullptr;
}

const TpsPrintType* TpsPrintTypes::Find(uint32_t key) const
{
    // An unknown key falls back to the default, so a result does not prove that the key is
    // registered; Contains answers that.
    for (const auto& type : fList)
        if (type->Key == key)
            return type.get();
    return fDefault;
}

bool TpsPrintTypes::Contains(uint32_t key) const
{
    for (const auto& type : fList)
        if (type->Key == key)
            return true;
    return false;
}

void TpsPrintTypes::Register(uint32_t key, const std::string& name, bool makeDefault,
                             std::unique_ptr<TprtLayouter> layouter,
                             std::unique_ptr<TprtTemplate> printTemplate)
{
    // Both names are copied here, before layouter and template are moved away and their pointers
    // become null.
    auto type = std::make_unique<TpsPrintType>(key, layouter->GetName(), printTemplate->GetName(), name);
    const std::string templateName = printTemplate->GetName();
    TprtDocumentTemplates& templates = TprtDocumentTemplates::Instance();
    if (makeDefault)
    {
        // The default template goes in front of those already known for plans; if plans have no
        // document type yet, plain registration is used. The template is registered before the
        // layouter, which refers to it by name.
        if (TprtDocumentType* plans = templates.FindByClass(TpsPlan::StaticClass()))
            plans->AddTemplateFirst(std::move(printTemplate));
        else
            templates.RegisterTemplate(TpsPlan::StaticClass(), std::move(printTemplate));
        templates.RegisterLayouterFirst(TpsPlan::StaticClass(), templateName, std::move(layouter));
    }
    else
    {
        templates.RegisterTemplate(TpsPlan::StaticClass(), std::move(printTemplate));
        templates.RegisterLayouter(TpsPlan::StaticClass(), templateName, std::move(layouter));
    }
    // The variant name joins both names, for the standard type "Standardpläne, Standardlayout". It
    // is used before the type is moved into the list.
    TprtPageDefaults::Instance().SelectVariant(type->GetPageVariantName(), false);
    Add(std::move(type), makeDefault);
}

void TpsPrintTypes::Add(std::unique_ptr<TpsPrintType> type, bool makeDefault)
{
    SY_ASSERT(type && !Contains(type->Key), "TpsPrintTypes.Add: print type key already registered");
    fList.push_back(std::move(type));
    // The pointer goes to the object on the heap, not to the list slot, so it stays valid when the
    // list grows. A later default replaces an earlier one.
    if (makeDefault)
        fDefault = fList.back().get();
}

// ---------------------------------------------------------------- start

void RegisterStandardPlans()
{
    RegisterOptionTranslation("StdPlans", kTemplateName);
    // Called for its effect alone: the option cluster exists from start on, not just from the
    // first print.
    TpsLayoutOptions::Instance();
    TpsPrintTypes::Instance().Register(kpsStandardPrintType, "Standard", true,
                                       std::make_unique<TpsLayouter>(kLayouterName),
                                       std::make_unique<TpsTemplate>(kTemplateName));
}

} // namespace sy
