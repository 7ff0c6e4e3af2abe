#include "Reports/rptReportLayouters.h"

#include "Options/optPathSettings.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPageGrids.h"
#include "Printing/prtPages.h"
#include "Printing/prtViews.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptReportViews.h"
#include "Reports/rptScripts.h"
#include "Reports/rptViews.h"
#include "Users/usrUsers.h"
#include "Utils/utlFormat.h"
#include "Utils/utlMessageSink.h"
#include "v2d/v2dMultiView.h"
#include "v2d/v2dViewManager.h"

#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace sy
{

// --- custom report layouter ---------------------------------------------------------------

TrptCustomReportLayouter::TrptCustomReportLayouter(std::string name, std::string scriptFileName)
    : TprtCustomPageTemplateLayout(std::move(name)), fScriptFileName(std::move(scriptFileName))
{
}

TrptCustomReportLayouter::~TrptCustomReportLayouter() = default;

std::unique_ptr<TrptContextBasedScript> TrptCustomReportLayouter::CreateScript()
{
    return std::make_unique<TrptContextBasedScript>();
}

bool TrptCustomReportLayouter::LoadScript(const std::string& fileName)
{
    std::string name = fileName;
    if (name.find_first_of("/\\") == std::string::npos)
    {
        std::string folder;
        GetTemplatePath(folder);
        if (!folder.empty())
            name = folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + name;
    }
    fScript = CreateScript();
    fScript->SetDocument(fDocument);
    SetupReportContext(*fScript);
    if (!RunScript(*fScript, name))
        return false;
    fViews = fScript->FindElements(TrptView::StaticClass(), nullptr);
    return true;
}

bool TrptCustomReportLayouter::RunScript(TrptContextBasedScript& script, const std::string& fileName)
{
    return script.Load(fileName);
}

void TrptCustomReportLayouter::CountPage()
{
    ++fPageCounter;
    if (fPageCounter > sMaxPages)
        throw EXMLScriptError(Format("Der Bericht würde mehr als %d Seiten belegen!", {sMaxPages}));
}

void TrptCustomReportLayouter::Layout(TprtDocument& document)
{
    fScript.reset();
    fDocument = &document;
    struct TForget
    {
        TrptCustomReportLayouter& l;
        ~TForget()
        {
            l.fGrid.reset();
            l.fViews.reset();
            l.fBand = nullptr;
            l.fPage = nullptr;
            l.fScript.reset();
            l.fDocument = nullptr;
        }
    } forget{*this};
    if (!LoadScript(fScriptFileName))
        return;
    int pageNumber = document.GetPages().Count();
    int bandNumber = 0;
    fPageCounter = 0;
    fGrid = std::make_unique<TprtPageGrid>(document);
    try
    {
        do
        {
            int column = 1;
            ++pageNumber;
            ++bandNumber;
            CountPage();
            fBand = fGrid->AddBand();
            LayoutBand(pageNumber, column, bandNumber);
        } while (HasMoreBands());
    }
    catch (...)
    {
        // Pages built so far hold views into the script, which goes now: a
        // failed layout leaves no pages behind.
        std::unordered_set<const TprtPage*> built;
        for (int b = 0; b < fGrid->BandCount(); ++b)
            for (int p = 0; p < fGrid->GetBand(b)->Count(); ++p)
                built.insert(fGrid->GetBand(b)->GetPage(p));
        TprtPageList& pages = document.GetPages();
        pages.First();
        while (!pages.Eof())
            if (built.count(pages.Current()))
                pages.DeleteCurrent();
            else
                pages.Next();
        pages.NumberPages();
        throw;
    }
    fGrid.reset();
    fViews.reset();
    fScript->GetContext().SetVariable("PAGECOUNT", std::to_string(pageNumber));
    // the document keeps the script as long as its pages may be drawn
    document.AddOwnedObject(std::move(fScript));
}

void TrptCustomReportLayouter::LayoutBand(int& pageNumber, int& column, int& bandNumber)
{
    fPage = fBand->FirstPage();
    fPage->SetPageNumber(pageNumber);
    fPage->SetGridPosition(column, bandNumber);
    BuildPage(*fDocument, *fPage);
    while (HasMorePages())
    {
        ++pageNumber;
        ++column;
        CountPage();
        fPage = fBand->AddPage();
        fPage->SetPageNumber(pageNumber);
        fPage->SetGridPosition(column, bandNumber);
        BuildPage(*fDocument, *fPage);
    }
}

bool TrptCustomReportLayouter::HasMorePages()
{
    if (!fPage)
        return false;
    for (int i = 0; i < fPage->ViewCount(); ++i)
        if (auto* view = dynamic_cast<TrptReportView*>(fPage->GetView(i)))
            if (view->NeedsNextPage())
                return true;
    return false;
}

bool TrptCustomReportLayouter::HasMoreBands()
{
    if (!fBand)
        return false;
    for (int p = 0; p < fBand->Count(); ++p)
    {
        TprtPage* page = fBand->GetPage(p);
        for (int i = 0; i < page->ViewCount(); ++i)
            if (auto* view = dynamic_cast<TrptReportView*>(page->GetView(i)))
                if (view->NeedsNextBand())
                    return true;
    }
    return false;
}

template <class F> void TrptCustomReportLayouter::ForApplyingViews(TprtPage& page, F&& f)
{
    if (!fViews)
        return;
    for (int i = 0; i < fViews->Count(); ++i)
    {
        auto* view = static_cast<TrptView*>(fViews->Items(i));
        if (view->AppliesToPage(page.GetPageNumber(), page.GetColumn(), page.GetRow()))
            f(*view);
    }
}

void TrptCustomReportLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    TprtCustomPageTemplateLayout::CreateViews(document, page);
    ForApplyingViews(page,
                     [&](TrptView& element)
                     {
                         AddView(document, page,
                                 std::make_unique<TrptReportView>(document.GetCanvas(), page, *fScript, element));
                     });
}

void TrptCustomReportLayouter::AddConstraints(TprtPage& page)
{
    TprtCustomPageTemplateLayout::AddConstraints(page);
    ForApplyingViews(page,
                     [&](TrptView& element)
                     {
                         auto rules = fScript->FindElements(TrptViewConstraintRule::StaticClass(), &element);
                         for (int i = 0; i < rules->Count(); ++i)
                         {
                             auto* rule = static_cast<TrptViewConstraintRule*>(rules->Items(i));
                             page.AddConstraint2(rule->Text, rule->Value1, rule->Value2);
                         }
                     });
}

void TrptCustomReportLayouter::ResolveFrames(TprtPage& page)
{
    TprtCustomPageTemplateLayout::ResolveFrames(page);
    ForApplyingViews(page, [&](TrptView& element) { page.ResolveFrame(element.GetName()); });
}

// --- report layouter ------------------------------------------------------------------------

void TrptReportLayouter::GetTemplatePath(std::string& path)
{
    path.clear();
    if (TPathSettings* settings = TPathSettings::Instance())
        settings->GetTemplatePath(path);
}

void TrptReportLayouter::SetupReportContext(TrptContextBasedScript& script)
{
    TrptContext& context = script.GetContext();
    std::string language;
    GetLanguage(language);
    context.SetLanguage(language);
    std::string folder;
    GetTemplatePath(folder);
    context.SetTemplateFolder(folder);
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    context.SetVariable("TEMPLATEPATH", folder);
    context.AddItem(std::make_unique<TrptRootContextItem>("Users", &TSYUsers::Instance()));
}

// --- model layouter --------------------------------------------------------------------------

namespace
{

const char* const kModelView = "Model";

// The extent of the view's drawing in model coordinates: the engine keeps
// display objects transformed into the page, so they are taken back first.
std::unique_ptr<TgeoBoundingBox2D> DrawingExtent(TprtView& view)
{
    Tv2dViewManager& vm = view.GetViewManager();
    vm.UntransformAll();
    if (TgeoTransform2D* t = vm.GetTransform())
        t->SetIdentity();
    return vm.GetBoundsAtScale(10000);
}

} // namespace

TrptModelLayouter::TrptModelLayouter(std::string name, std::string scriptFileName)
    : TrptReportLayouter(std::move(name), std::move(scriptFileName))
{
}

namespace
{
// "1 : n" of a ratio; a scale that is no positive ratio names no scale
// rather than nonsense.
std::string ModelScaleText(double ratio)
{
    if (!std::isfinite(ratio) || !(ratio > 0))
        return std::string();
    const double n = std::nearbyint(1.0 / ratio);
    if (!(n >= 0 && n <= 4294967295.0))
        return std::string();
    return Format("1 : %u", {static_cast<unsigned long long>(n)});
}
} // namespace

void TrptModelLayouter::SetupReportContext(TrptContextBasedScript& script)
{
    TrptReportLayouter::SetupReportContext(script);
    script.GetContext().SetVariable("SCALE", ModelScaleText(Scale));
}

void TrptModelLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    TrptReportLayouter::CreateViews(document, page);
    std::string item;
    GetModelViewName(item);
    if (fPageCounter != 1 || !document.GetItems().HasItem(item))
        return;
    std::unique_ptr<TprtView> view = CreateModelView(document);
    if (!view)
        return;
    view->SetScale(1);
    view->GetFrame().SetBounds(0, 0, 100, 100);
    view->BuildContent();
    AddView(document, page, std::move(view));
}

namespace
{
// Half the paper frame's line, when the page draws one; a width that is no
// sensible length counts as none.
double FrameLineInset(TprtPage& page)
{
    const TprtPaperFrameView* frame = page.GetPaperFrameView();
    if (!frame || !frame->GetFrameVisible())
        return 0;
    const double width = frame->GetFrameLineWidth();
    return std::isfinite(width) && width > 0 && width < 1 ? width / 2 : 0;
}
} // namespace

void TrptModelLayouter::AddConstraints(TprtPage& page)
{
    // The model is tied to the paper first: the script's rules that keep it
    // clear of their views ("Model.Bottom(resize) :- PlanInfo.Top(shift)")
    // apply after the ties, which would otherwise override them. It stands
    // inside the frame's line: the frame is drawn under everything, and a
    // drawing cut at the model's edge would cover the line's inner half.
    const double inset = FrameLineInset(page);
    page.AddConstraint2("ConnectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)", inset, inset);
    page.AddConstraint("ConnectEdges: Model.Right(resize) := Paper.Right(shift)", -inset);
    page.AddConstraint("ConnectEdges: Model.Bottom(resize) := Paper.Bottom(shift)", -inset);
    TrptReportLayouter::AddConstraints(page);
}

void TrptModelLayouter::ResolveFrames(TprtPage& page)
{
    TrptReportLayouter::ResolveFrames(page);
    page.ResolveFrame(kModelView);
}

void TrptModelLayouter::BuildPage(TprtDocument& document, TprtPage& page)
{
    TrptReportLayouter::BuildPage(document, page);
    if (!page.HasView(kModelView))
        return;
    if (Scale == 0)
    {
        FitModel(page);
        NameFittedScale(page);
    }
    else
        PlaceModelAtScale(page);
}

void TrptModelLayouter::NameFittedScale(TprtPage& page)
{
    // The fitted scale is known once the model's frame is: the title block
    // names it, since its texts are drawn with the page, after this.
    TprtView* view = page.FindView(kModelView);
    TrptContextBasedScript* script = GetScript();
    if (!view || !script)
        return;
    const TprtFrame& frame = view->GetFrame();
    view->GetWindow().SetRect(frame.GetLeft(), frame.GetTop(), frame.GetWidth(), frame.GetHeight());
    view->ApplyZoom(true);
    // the view's scale is paper centimetres per model metre
    const std::string text = ModelScaleText(view->GetWindow().Scale / 100);
    if (!text.empty())
        script->GetContext().SetVariable("SCALE", text);
}

void TrptModelLayouter::FitModel(TprtPage& page)
{
    TprtView* view = page.FindView(kModelView);
    if (!view)
        return;
    view->SetAlignment(16);
    if (ModelBox.IsValid())
        view->SetZoomRect(ModelBox.MinX, ModelBox.MinY, ModelBox.GetWidth(), ModelBox.GetHeight());
    else
        view->SetFitMargin(0);
}

void TrptModelLayouter::PlaceModelAtScale(TprtPage& page)
{
    TprtView* view = page.FindView(kModelView);
    if (!view || !std::isfinite(Scale) || !(Scale > 0))
        return;
    const double scale = Scale * 100;
    view->SetAlignment(0);
    view->SetScale(scale);
    TgeoBoundingBox2D content;
    if (ModelBox.IsValid())
        content.AssignBox(ModelBox);
    else if (auto extent = DrawingExtent(*view))
        content.AssignBox(*extent);
    Tv2dMultiViewWindow& window = view->GetWindow();
    if (!content.IsValid())
    {
        window.SetOrigin(0, 0);
        return;
    }
    const TprtFrame& frame = view->GetFrame();
    const double frameWidth = frame.GetWidth() / scale;
    const double frameHeight = frame.GetHeight() / scale;
    if (content.GetHeight() > frameHeight || content.GetWidth() > frameWidth)
    {
        MessageSink().ShowMessage("Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!");
        // The box's corner goes to the frame's corner and what does not fit
        // runs off the far sides, where the frame clips it. Left at the
        // model's own origin instead, whatever lies before that origin (a
        // floor's name and dimension chain) would be cut off while the far
        // sides stayed empty.
        window.SetOrigin(-content.MinX, -content.MinY);
        return;
    }
    const double dx = frameWidth - content.GetWidth();
    const double dy = frameHeight - content.GetHeight();
    window.SetOrigin(dx / 2 - content.MinX, dy / 2 - content.MinY);
}

} // namespace sy
