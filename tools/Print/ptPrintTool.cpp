#include "Print/ptPrintTool.h"

#include "App/syApp.h"
#include "Blocks/Plans/blkPlanOptions.h"
#include "Controllers/ctrlDocuments.h"
#include "Model/modFloor.h"
#include "Model/modModel.h"
#include "Model/modViewBuilders.h"
#include "PaperSpace/psPlans.h"
#include "Plans/prtBlockPlans.h"
#include "Platform/Print/pltPrinters.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Printing/prtModelLayouters.h"
#include "Printing/prtMultiObjects.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtPlanOptions.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtScales.h"
#include "Views/visFoils.h"
#include "Views/visObjectViews.h"
#include "Views/visPainters.h"
#include "Views/visViews.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace sy
{

const char* const ptTestTemplate = "Testvorlage";
const char* const ptTestLayout = "Modell";

namespace
{

// The floor's objects as the floor plan shows them, drawn by "~.Floor".
class TptFloorLayouter : public TprtModelLayouter
{
public:
    TptFloorLayouter() : TprtModelLayouter(ptTestLayout) {}

    std::string GetModelItemName() override { return "Floor"; }

    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document, TprtPage&) override
    {
        // oriented as the floor plan prints it: the plan's y axis down the page
        auto view = std::make_unique<TprtObjectView>(document.GetCanvas(), 0, fFolder, "Model");
        view->SetViewKey("~.Floor");
        auto* floor = dynamic_cast<TFloor*>(document.GetItems().GetObject(GetModelItemName()));
        if (!floor)
            return view;
        // the floor plan's own choice of objects and foils
        Tv2dRecordingCanvas window(dkScreen, 1000, 1000);
        TvisView2D plan(window, fFolder);
        {
            TmodFloorView floorView(plan, floor, kvisFloorView);
            floorView.AddObjects();
        }
        TvisVisibility& shown = plan.Visibility();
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
            painters->Definition().SetAxisSigns(1, -1);
            painters->Definition().Printing = true;
        }
        return view;
    }

private:
    TvisFoilFolder fFolder;
};

class TptFloorTemplate : public TprtTemplate
{
public:
    TptFloorTemplate() : TprtTemplate(ptTestTemplate) {}
    void Prepare(TObject* object) override
    {
        ClearItems();
        SetItem("Floor", object, true, "Grundriss");
    }
};

TwObject* Find(TwObject& node, const std::string& ident, int depth)
{
    if (depth > 64)
        return nullptr;
    if (auto* e = dynamic_cast<TwElement*>(&node); e && e->Ident() == ident)
        return &node;
    // a plan has no designation: it is found by its name
    if (auto* plan = dynamic_cast<TpsPlan*>(&node); plan && plan->Name == ident)
        return &node;
    if (TwObjectList* children = node.ChildrenIfAny())
        for (TwObject* child : children->Items())
            if (child)
                if (TwObject* found = Find(*child, ident, depth + 1))
                    return found;
    return nullptr;
}

// Whether the text names a scale: a ratio, or fitted.
bool IsScaleText(const std::string& text)
{
    return text == prtFittedScaleText || text == prtAutoScaleText || prtScaleFactor(text) > 0;
}

// The orientation the request names as the page settings hold it (0
// portrait, 1 landscape); -1 for none, -2 with a message for a word that
// names none.
int ChosenOrientation(const TptPrintRequest& request, std::string& error)
{
    if (request.Orientation.empty())
        return -1;
    if (request.Orientation == "portrait" || request.Orientation == "landscape")
        return request.Orientation == "landscape" ? 1 : 0;
    error = "Keine Seitenausrichtung \"" + request.Orientation + "\" (portrait oder landscape)";
    return -2;
}

// The scale chosen as the print dialog chooses it: into the options that
// hold it (their working copy, which the tool never stores) and into the
// layout that draws the model. Layouts that read their options when they
// lay out (paper-space model plans, block plans) take it from there.
void ChooseScale(ToptCluster* options, IprtModelLayout* layout, const std::string& text)
{
    const std::string scale = text.empty() ? prtFittedScaleText : text;
    if (options && dynamic_cast<TprtScaleEntry*>(options->FindEntry("Scale")))
        options->WorkingGroup().AddEntry(std::make_unique<TprtScaleEntry>(scale));
    if (layout)
        layout->SetModelScale(prtScaleFactor(scale));
}

// The walls a template of several walls prints, chosen as its selection
// sheet chooses them: "all", or the identifiers joined by commas. False
// with a message for a template without a selection or a wall it does not
// offer.
bool ChooseWalls(TprtTemplate& chosen, const std::string& walls, std::string& error)
{
    TprtObjectItemSet set;
    set.Collect(chosen.GetItems());
    TprtObjectItemList* first = set.GetList(0);
    if (!first)
    {
        error = "Die Vorlage \"" + chosen.GetName() + "\" hat keine Wandauswahl";
        return false;
    }
    if (walls == "all")
    {
        set.SelectAll();
        return true;
    }
    set.DeselectAll();
    size_t from = 0;
    while (from <= walls.size())
    {
        const size_t comma = std::min(walls.find(',', from), walls.size());
        const std::string ident = walls.substr(from, comma - from);
        const std::string caption = "Wand " + ident;
        int index = -1;
        for (int i = 0; i < first->Count() && index < 0; ++i)
            if (first->GetItem(i)->GetCaption() == caption)
                index = i;
        if (index < 0)
        {
            error = "Keine Wand \"" + ident + "\" in \"" + chosen.GetName() + "\"";
            return false;
        }
        set.Select(index);
        from = comma + 1;
    }
    return true;
}

// How many objects a template of several objects prints; -1 for a template
// of one object.
int ChosenObjects(TprtTemplate& chosen)
{
    TprtObjectItemSet set;
    set.Collect(chosen.GetItems());
    TprtObjectItemList* first = set.GetList(0);
    if (!first)
        return -1;
    int count = 0;
    for (int i = 0; i < first->Count(); ++i)
        count += first->GetItem(i)->Selected ? 1 : 0;
    return count;
}

// The printer the request names: the PDF printer writing the file (0), or
// a queue by name; -1 with a message when there is no such queue.
int PrinterIndex(const TptPrintRequest& request, TpltSystemPrinter& printer, std::string& error)
{
    if (!request.Pdf.empty())
        return 0;
    const std::vector<std::string> names = printer.GetPrinterNames();
    auto it = std::find(names.begin(), names.end(), request.Printer);
    if (request.Printer.empty() || it == names.end() || it == names.begin())
    {
        error = "Drucker \"" + request.Printer + "\" nicht gefunden";
        return -1;
    }
    return int(it - names.begin());
}

// The plan file opened as the viewer opens it, closed at the end of the
// scope; no model when it cannot be read.
class TptOpenFile
{
public:
    // The file's reader message goes to the error when it does not open.
    TptOpenFile(const std::string& file, std::string& error) : fApp(TSYApp::Instance())
    {
        fDocument = OpenFileOrMessage(fApp, file, fModel, error);
    }
    ~TptOpenFile()
    {
        if (fDocument)
            fApp.RemoveDocument(fDocument);
    }
    TptOpenFile(const TptOpenFile&) = delete;
    TptOpenFile& operator=(const TptOpenFile&) = delete;

    TModel* Model() const { return fModel; }

private:
    TSYApp& fApp;
    TDocument* fDocument = nullptr;
    TModel* fModel = nullptr;
};

// "Mappe drucken" on the whole file: the folder's documents of every object
// of the model, merged and numbered, printed in one run.
bool PrintFolder(const TptPrintRequest& request, TpltSystemPrinter& printer, TModel& model, int& pages,
                 std::string& error)
{
    TprtContext context;
    context.GetItems().Add(std::make_unique<TprtContextItem>(&model, false));
    std::unique_ptr<TprtCompositeTemplate> folder =
        TprtCompositeTemplates::Instance().CreateByName(request.Folder, context);
    if (!folder)
    {
        error = "Keine Mappe \"" + request.Folder + "\"";
        return false;
    }
    // every page of the folder prints with its own template's settings: a
    // choice meant for one template is refused, not dropped
    const std::string named = "Die Mappe \"" + request.Folder + "\"";
    if (!request.Scale.empty())
        error = IsScaleText(request.Scale) ? named + " hat keinen Maßstab"
                                           : "Kein Maßstab \"" + request.Scale + "\"";
    else if (!request.Walls.empty())
        error = named + " hat keine Wandauswahl";
    else if (!request.Orientation.empty() && ChosenOrientation(request, error) >= 0)
        error = named + " hat keine Seitenausrichtung";
    if (!error.empty())
        return false;
    const int index = PrinterIndex(request, printer, error);
    if (index < 0)
        return false;
    printer.SetPdfFileName(request.Pdf);
    printer.SetPrinterIndex(index);
    try
    {
        std::unique_ptr<TprtDocument> document =
            folder->CreateDocument(printer.GetCanvas(), request.Folder, 1, true);
        if (!document)
        {
            error = "Die Mappe \"" + request.Folder + "\" hat keine Seiten";
            return false;
        }
        pages = document->GetPages().Count();
        document->GetPages().LayoutPages();
        document->GetPages().Print(&printer, document->GetTitle());
        printer.EndRun();
    }
    catch (const std::exception& e)
    {
        printer.EndRun();
        error = e.what();
        return false;
    }
    return true;
}

} // namespace

void RegisterTestPrintTemplate()
{
    TprtDocumentTemplates& r = TprtDocumentTemplates::Instance();
    if (TprtDocumentType* type = r.FindByClass(TFloor::StaticClass());
        type && type->FindTemplate(ptTestTemplate))
        return;
    r.RegisterTemplate(TFloor::StaticClass(), std::make_unique<TptFloorTemplate>());
    r.RegisterLayouter(TFloor::StaticClass(), ptTestTemplate, std::make_unique<TptFloorLayouter>());
}

TwObject* ptFindObject(TwObject& root, const std::string& ident)
{
    return Find(root, ident, 0);
}

namespace
{

// The file a PDF path names: a link is followed to the file it names (which
// need not exist yet), so that the print replaces that file and the link
// stays; a loop of links ends after as many steps as the system follows.
std::filesystem::path NamedFile(std::filesystem::path path)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    for (int step = 0; step < 40 && fs::is_symlink(path, failed); ++step)
    {
        const fs::path to = fs::read_symlink(path, failed);
        if (failed)
            break;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return path;
}

bool PrintRequest(const TptPrintRequest& request, int& pages, std::string& error)
{
    pages = 0;
    auto* printer = dynamic_cast<TpltSystemPrinter*>(prtGetPrinter());
    if (!printer)
    {
        error = "Kein Drucker installiert";
        return false;
    }
    TptOpenFile file(request.File, error);
    TModel* model = file.Model();
    if (!model)
        return false;
    if (!request.Folder.empty())
        return PrintFolder(request, *printer, *model, pages, error);

    TwObject* object = ptFindObject(*model, request.Object);
    if (!object)
    {
        error = "Objekt \"" + request.Object + "\" nicht gefunden";
        return false;
    }
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(object->ClassType());
    TprtTemplate* chosen = type ? type->FindTemplate(request.Template) : nullptr;
    if (!chosen)
    {
        error = "Keine Vorlage \"" + request.Template + "\" für \"" + request.Object + "\"";
        return false;
    }
    type->Prepare(object);
    // the items point into the file: they go before it closes, whether
    // the template printed or was refused
    struct TClearItems
    {
        TprtTemplate& Template;
        ~TClearItems() { Template.ClearItems(); }
    } clearItems{*chosen};
    type->SelectTemplate(request.Template);
    TprtLayouter* layouter = type->FindLayouter(request.Layout);
    // block plans have no layouter in the template: the tool makes the one
    // the drawing folder makes and hands it the chosen block
    std::unique_ptr<TblockPlanReportLayouter> blockLayouter;
    auto* blocks = chosen->GetItems().HasItem("BlockPolygon")
                       ? dynamic_cast<TprtObjectItemList*>(chosen->GetItems().GetObject("BlockPolygon"))
                       : nullptr;
    if (blocks && !request.BlockGiven)
    {
        error = "Die Vorlage \"" + request.Template + "\" druckt einen Block, der mit --block zu wählen ist";
        return false;
    }
    if (request.BlockGiven)
    {
        // a template that prints no block would find none of the floor's;
        // the block plans of a floor without blocks have none to find
        if (!blocks)
        {
            error = dynamic_cast<TblockPlanReportTemplate*>(chosen)
                        ? "Block \"" + request.Block + "\" nicht gefunden"
                        : "Die Vorlage \"" + request.Template + "\" druckt keinen Block";
            return false;
        }
        TObject* block = nullptr;
        for (int i = 0; i < blocks->Count() && !block; ++i)
            if (blocks->GetItem(i)->GetCaption() == request.Block)
                block = blocks->GetItem(i)->GetObject();
        if (!block)
        {
            error = "Block \"" + request.Block + "\" nicht gefunden";
            return false;
        }
        // the block plans' own layout prints it: a layout named beside it
        // would be dropped unseen
        if (request.LayoutGiven)
        {
            error = "Ein Block wird mit dem Layout der Blockgrundrisse gedruckt: "
                    "\"--layout\" gilt nicht mit --block";
            return false;
        }
        chosen->SetItem("BlockPolygon", block, true);
        blockLayouter = std::make_unique<TblockPlanReportLayouter>(prtBlockPlanName);
        layouter = blockLayouter.get();
    }
    if (!layouter)
    {
        error = "Kein Layout \"" + request.Layout + "\" in \"" + request.Template + "\"";
        return false;
    }
    if (!request.Scale.empty() && !IsScaleText(request.Scale))
    {
        error = "Kein Maßstab \"" + request.Scale + "\"";
        return false;
    }
    const std::string named = "Das Layout \"" + request.Layout + "\" von \"" + request.Template + "\"";
    // a cover or an overview draws no model, a paper plan its sheet one to
    // one: a scale given for them would be dropped
    if (IprtModelLayout* model = prtModelLayoutOf(layouter);
        !request.Scale.empty() && !blockLayouter && !(model && model->TakesModelScale(chosen->GetItems())))
    {
        error = named + " hat keinen Maßstab";
        return false;
    }
    const int orientation = ChosenOrientation(request, error);
    // a paper plan prints on its own sheet, in the sheet's orientation
    auto* plan = dynamic_cast<TpsPlan*>(object);
    if (orientation == -2 || (orientation >= 0 && plan && plan->IsPaperPlan()))
    {
        if (orientation >= 0)
            error = named + " hat keine Seitenausrichtung: es druckt das Blatt des Plans";
        return false;
    }
    if (blockLayouter)
        ChooseScale(&TblockPlanOptions::Instance(), nullptr, request.Scale);
    else
        ChooseScale(layouter->GetConfig(), prtModelLayoutOf(layouter), request.Scale);
    if (!request.Walls.empty() && !ChooseWalls(*chosen, request.Walls, error))
        return false;
    const int objects = ChosenObjects(*chosen);

    const int index = PrinterIndex(request, *printer, error);
    if (index < 0)
        return false;
    TprtPageDefaults& defaults = TprtPageDefaults::Instance();
    defaults.SelectVariant(request.Template + ", " + request.Layout, true);
    // as the dialog's "Hochformat" and "Querformat" set it: for this
    // template and layout, the margins reset to the orientation's own
    if (orientation >= 0)
        defaults.SetOrientation(orientation);
    printer->SetPdfFileName(request.Pdf);
    printer->SetPrinterIndex(index);
    printer->SetOrientation(defaults.GetOrientation());

    try
    {
        std::unique_ptr<TprtDocument> document = type->CreateDocument(printer->GetCanvas(), "");
        layouter->Layout(*document);
        pages = document->PageCount(true);
        if (pages == 0)
        {
            // nothing is written: a print without a page says why
            error =
                "Die Vorlage \"" + request.Template + "\" ergibt für \"" + request.Object + "\" keine Seite";
            if (objects == 0)
                error += " (keine Wand gewählt: --walls all oder --walls W1,W2)";
            printer->EndRun();
            return false;
        }
        document->GetPages().LayoutPages();
        document->GetPages().Print(printer, request.Object);
        printer->EndRun();
    }
    catch (const std::exception& e)
    {
        printer->EndRun();
        error = e.what();
        return false;
    }
    return true;
}

} // namespace

bool ptPrint(const TptPrintRequest& request, int& pages, std::string& error)
{
    if (request.Pdf.empty())
        return PrintRequest(request, pages, error);
    // The PDF file is written beside its place and put there when the print
    // succeeds: a refused or failed print leaves no file, nor half a file
    // over the one that was there, and a file the printer could not write
    // is told, not counted as printed.
    namespace fs = std::filesystem;
    const fs::path target = NamedFile(request.Pdf);
    TptPrintRequest staged = request;
    staged.Pdf = target.string() + ".sy-print-" + std::to_string(::getpid());
    const std::string unwritable = "Die Datei \"" + request.Pdf + "\" kann nicht geschrieben werden";
    if (!std::ofstream(staged.Pdf, std::ios::binary))
    {
        error = unwritable;
        return false;
    }
    // gone however the print ends; once moved into place there is none
    struct TRemoveStaged
    {
        const std::string& File;
        ~TRemoveStaged()
        {
            std::error_code ignored;
            fs::remove(File, ignored);
        }
    } removeStaged{staged.Pdf};
    if (!PrintRequest(staged, pages, error))
        return false;
    std::error_code failed;
    const std::uintmax_t size = fs::file_size(staged.Pdf, failed);
    if (!failed && size > 0)
        fs::rename(staged.Pdf, target, failed);
    if (failed || size == 0)
    {
        error = unwritable;
        return false;
    }
    return true;
}

bool ptList(const TptPrintRequest& request, std::vector<std::string>& lines, std::string& error)
{
    lines.clear();
    TptOpenFile file(request.File, error);
    TModel* model = file.Model();
    if (!model)
        return false;
    TwObject* object = ptFindObject(*model, request.Object);
    if (!object)
    {
        error = "Objekt \"" + request.Object + "\" nicht gefunden";
        return false;
    }
    if (TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(object->ClassType()))
    {
        type->Prepare(object);
        std::vector<std::string> templates;
        type->GetTemplateNames(templates);
        for (const std::string& name : templates)
        {
            // the tool's test template draws the floor without title block
            // or page numbers: it serves the tests, the dialog never offers
            // it, and neither does the list
            if (name == ptTestTemplate)
                continue;
            lines.push_back("template: " + name);
            type->SelectTemplate(name);
            std::vector<std::string> layouts;
            type->GetLayouterNames(layouts);
            for (const std::string& layout : layouts)
            {
                IprtModelLayout* model = prtModelLayoutOf(type->FindLayouter(layout));
                TprtItemList* items = type->GetItems();
                const bool scaled = model && items && model->TakesModelScale(*items);
                lines.push_back("layout: " + layout + (scaled ? "\tscaled" : ""));
            }
        }
        if (TprtTemplate* blocks = type->FindTemplate(prtBlockPlansName))
        {
            TprtItemList& items = blocks->GetItems();
            auto* list = items.HasItem("BlockPolygon")
                             ? dynamic_cast<TprtObjectItemList*>(items.GetObject("BlockPolygon"))
                             : nullptr;
            // the block plans print a block rather than a layout: their
            // template is offered with the blocks it prints
            if (list && list->Count() > 0)
                lines.push_back(std::string("template: ") + prtBlockPlansName);
            for (int i = 0; list && i < list->Count(); ++i)
                lines.push_back("block: " + list->GetItem(i)->GetCaption());
        }
        for (int i = 0; i < type->Count(); ++i)
            type->GetTemplate(i)->ClearItems();
    }
    TprtContext context;
    context.GetItems().Add(std::make_unique<TprtContextItem>(model, false));
    std::vector<std::string> folders;
    if (TprtCompositeTemplates::Exists())
        TprtCompositeTemplates::Instance().FillNames(context, folders);
    for (const std::string& name : folders)
        lines.push_back("folder: " + name);
    return true;
}

} // namespace sy
