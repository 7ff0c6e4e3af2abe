#include "Reports/rptReportLayouters.h"

#include "Options/optPathSettings.h"
#include "Printing/prtClearPlacement.h"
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
#include "v2d/Render/v2dCanvas.h"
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

namespace
{

// The room a drawing keeps from the views that stand on its frame, as the
// scripts keep it between their views (centimetres).
const double kIslandGap = 0.3;

// A view that stands on the model's frame at its edge or in its corner (a
// title block, a table): its name and its box in centimetres from the
// frame's top-left corner, grown by the gap the drawing keeps from it.
struct TIsland
{
    std::string Name;
    TprtBox Box;
};

std::vector<TIsland> Islands(TprtPage& page, TprtView& model)
{
    std::vector<TIsland> islands;
    const TprtFrame& m = model.GetFrame();
    const TprtBox frame{0, 0, m.GetWidth(), m.GetHeight()};
    for (int i = 0; i < page.ViewCount(); ++i)
    {
        TprtView* view = page.GetView(i);
        if (!view || view == &model || view == page.GetPaperFrameView())
            continue;
        const TprtFrame& f = view->GetFrame();
        if (!(f.GetWidth() > 0) || !(f.GetHeight() > 0))
            continue;
        const TprtBox island{f.GetLeft() - m.GetLeft() - kIslandGap, f.GetTop() - m.GetTop() - kIslandGap,
                             f.GetLeft() + f.GetWidth() - m.GetLeft() + kIslandGap,
                             f.GetTop() + f.GetHeight() - m.GetTop() + kIslandGap};
        // a view over the frame's middle is laid over the drawing by design;
        // those at its edges and corners are kept clear of
        const double mx = frame.X1 / 2, my = frame.Y1 / 2;
        const bool middle = island.X0 < mx && mx < island.X1 && island.Y0 < my && my < island.Y1;
        if (!middle && island.X0 < frame.X1 && frame.X0 < island.X1 && island.Y0 < frame.Y1 && frame.Y0 < island.Y1)
            islands.push_back({view->GetName(), island});
    }
    return islands;
}

std::vector<TprtBox> Boxes(const std::vector<TIsland>& islands)
{
    std::vector<TprtBox> boxes;
    for (const TIsland& i : islands)
        boxes.push_back(i.Box);
    return boxes;
}

// Where the model's frame gives way to an island: it ends before its left
// edge or its top, or starts after its right edge or its bottom.
enum TGiveWay
{
    gwLeftOf,
    gwAbove,
    gwRightOf,
    gwBelow
};

// The model frame cut free of the islands, each given way to as leaves the
// largest frame; the ways by island. Few views stand on a frame: every
// choice is tried.
std::vector<int> GiveWay(const std::vector<TIsland>& islands, double width, double height)
{
    const size_t n = std::min<size_t>(islands.size(), 6);
    std::vector<int> best(islands.size(), gwLeftOf), ways(islands.size(), gwLeftOf);
    double bestArea = -1;
    size_t combinations = 1;
    for (size_t i = 0; i < n; ++i)
        combinations *= 4;
    for (size_t c = 0; c < combinations; ++c)
    {
        TprtBox r{0, 0, width, height};
        size_t code = c;
        for (size_t i = 0; i < n; ++i, code /= 4)
        {
            ways[i] = int(code % 4);
            const TprtBox& b = islands[i].Box;
            if (ways[i] == gwLeftOf)
                r.X1 = std::min(r.X1, b.X0);
            else if (ways[i] == gwAbove)
                r.Y1 = std::min(r.Y1, b.Y0);
            else if (ways[i] == gwRightOf)
                r.X0 = std::max(r.X0, b.X1);
            else
                r.Y0 = std::max(r.Y0, b.Y1);
        }
        const double area = std::max(r.X1 - r.X0, 0.0) * std::max(r.Y1 - r.Y0, 0.0);
        if (area > bestArea)
        {
            bestArea = area;
            best = ways;
        }
    }
    return best;
}

// The boxes of the drawing's objects in model metres at the window's scale
// (paper centimetres per model metre): texts and symbols keep their size on
// paper.
std::vector<TprtBox> DrawingBoxes(TprtView& view, double scale)
{
    std::vector<TprtBox> boxes;
    Tv2dViewManager& vm = view.GetViewManager();
    vm.UntransformAll();
    if (TgeoTransform2D* t = vm.GetTransform())
        t->SetIdentity();
    if (!vm.Canvas)
        return boxes;
    Tv2dCanvas& canvas = *vm.Canvas;
    const double previous = canvas.GetScale();
    canvas.SetScale(scale * Tv2dMultiViewWindow::CanvasScalePerCentimetre);
    std::unique_ptr<TgeoBoundingBoxList2D> list = vm.GetShownBoundsList(&canvas);
    canvas.SetScale(previous);
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (const TgeoBoundingBox2D* b = list->GetBox(i); b && b->IsValid())
            boxes.push_back({b->MinX, b->MinY, b->MaxX, b->MaxY});
    return boxes;
}

} // namespace

void TrptModelLayouter::BuildPage(TprtDocument& document, TprtPage& page)
{
    TrptReportLayouter::BuildPage(document, page);
    if (!page.HasView(kModelView))
        return;
    // A script may let the model take the whole sheet with its title block
    // in a corner: the drawing then takes the room the other views leave.
    const TIslandPlacement around = PlaceAroundIslands(page);
    if (around == ipPlaced)
    {
        if (Scale == 0)
            NameFittedScale(page);
        return;
    }
    if (around == ipNotClear)
    {
        // it stands clear nowhere: the frame gives way to the views on it,
        // and what does not fit is cut at its edge, with the warning
        ShrinkToIslands(page);
    }
    if (Scale == 0)
    {
        FitModel(page);
        NameFittedScale(page);
    }
    else
        PlaceModelAtScale(page);
}

TrptModelLayouter::TIslandPlacement TrptModelLayouter::PlaceAroundIslands(TprtPage& page)
{
    TprtView* view = page.FindView(kModelView);
    if (!view)
        return ipNoIslands;
    const TprtFrame& frame = view->GetFrame();
    // the window counts from the corner its axes start at: an elevation's
    // height runs up the page from the frame's bottom
    const Tv2dMultiViewWindow& window = view->GetWindow();
    std::vector<TprtBox> islands = Boxes(Islands(page, *view));
    if (islands.empty())
        return ipNoIslands;
    for (TprtBox& b : islands)
    {
        if (window.XDir < 0)
            b = {frame.GetWidth() - b.X1, b.Y0, frame.GetWidth() - b.X0, b.Y1};
        if (window.YDir < 0)
            b = {b.X0, frame.GetHeight() - b.Y1, b.X1, frame.GetHeight() - b.Y0};
    }
    // the active frame's box is the drawing, whatever stands beyond it
    auto boxesAt = [&](double scale)
    {
        if (ModelBox.IsValid())
            return std::vector<TprtBox>{{ModelBox.MinX, ModelBox.MinY, ModelBox.MaxX, ModelBox.MaxY}};
        return DrawingBoxes(*view, scale);
    };
    TprtPlacement placement;
    if (Scale == 0)
    {
        // a box of the drawing's own choosing is filled, as the zoom to it does
        const double grow = ModelBox.IsValid() ? 1 : Tv2dMultiViewWindow::FitGrow;
        if (!prtFitClear(boxesAt, islands, frame.GetWidth(), frame.GetHeight(), grow, placement))
            return ipNotClear;
    }
    else
    {
        if (!std::isfinite(Scale) || !(Scale > 0))
            return ipNoIslands;
        const double scale = Scale * 100;
        // The drawing keeps from the frame's edges the gap it keeps from the
        // views, where the frame has the room: put on an edge, it started on
        // the paper's frame line (the house's EG at 1:100, its red
        // combination area over the line).
        std::vector<TprtBox> inner;
        for (const TprtBox& b : islands)
            inner.push_back({b.X0 - kIslandGap, b.Y0 - kIslandGap, b.X1 - kIslandGap, b.Y1 - kIslandGap});
        const double innerW = frame.GetWidth() - 2 * kIslandGap, innerH = frame.GetHeight() - 2 * kIslandGap;
        if (innerW > 0 && innerH > 0 &&
            prtPlaceClear(boxesAt(scale), inner, innerW, innerH, scale, 1, placement))
        {
            placement.OriginX += kIslandGap / scale;
            placement.OriginY += kIslandGap / scale;
        }
        else if (!prtPlaceClear(boxesAt(scale), islands, frame.GetWidth(), frame.GetHeight(), scale, 1,
                                placement))
            return ipNotClear;
    }
    view->SetAlignment(0);
    view->SetScale(placement.Scale);
    view->GetWindow().SetOrigin(placement.OriginX, placement.OriginY);
    return ipPlaced;
}

void TrptModelLayouter::ShrinkToIslands(TprtPage& page)
{
    TprtView* view = page.FindView(kModelView);
    if (!view)
        return;
    const std::vector<TIsland> islands = Islands(page, *view);
    const TprtFrame& frame = view->GetFrame();
    const std::vector<int> ways = GiveWay(islands, frame.GetWidth(), frame.GetHeight());
    // a frame's end gives way to every island before it; its start follows
    // the one that ends last
    const TIsland* rightOf = nullptr;
    const TIsland* below = nullptr;
    for (size_t i = 0; i < islands.size() && i < ways.size(); ++i)
    {
        const TIsland& island = islands[i];
        if (ways[i] == gwLeftOf)
            page.AddConstraint("ConnectEdges: Model.Right(resize) :- " + island.Name + ".Left(shift)", -kIslandGap);
        else if (ways[i] == gwAbove)
            page.AddConstraint("ConnectEdges: Model.Bottom(resize) :- " + island.Name + ".Top(shift)", -kIslandGap);
        else if (ways[i] == gwRightOf && (!rightOf || island.Box.X1 > rightOf->Box.X1))
            rightOf = &island;
        else if (ways[i] == gwBelow && (!below || island.Box.Y1 > below->Box.Y1))
            below = &island;
    }
    if (rightOf)
        page.AddConstraint("ConnectEdges: Model.Left(resize) := " + rightOf->Name + ".Right(shift)", kIslandGap);
    if (below)
        page.AddConstraint("ConnectEdges: Model.Top(resize) := " + below->Name + ".Bottom(shift)", kIslandGap);
    page.ResolveFrame("Paper");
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
