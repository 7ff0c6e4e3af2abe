/*
 * Lays out the model drawing page by page, either fitted into its view or at a fixed scale.
 * LayoutObject creates the first page, then hands its "Model" view to Fit when ScaleFactor is 0
 * and to PlaceAtScale otherwise. PlaceAtScale compares the drawing with the part of the model the
 * frame can show, and goes on to Centre or to Tile, which adds pages. The document and object are
 * held only while a run lasts, and the plan information is numbered last, when the page count is
 * final.
 */
#include "Printing/prtModelLayouters.h"

#include "v2d/v2dMultiView.h"
#include "v2d/v2dViewManager.h"

#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// The extent of the view's content in model coordinates. The engine keeps
// display objects transformed into the page; they are taken back first, and
// the window's next update transforms them again.
std::unique_ptr<TgeoBoundingBox2D> ModelExtent(TprtView& view)
{
    Tv2dViewManager& vm = view.GetViewManager();
    vm.UntransformAll();
    if (TgeoTransform2D* t = vm.GetTransform())
        t->SetIdentity();
    return vm.GetBoundsAtScale(10000);
}

// Holds references to the layouter's own pointers, so both are reset on every exit, including the
// EprtAbort thrown by Tile.
struct TForget
{
    TprtDocument*& document;
    TObject*& object;
    ~TForget()
    {
        document = nullptr;
        object = nullptr;
    }
};

} // namespace

void TprtCustomModelLayouter::Layout(TprtDocument& document)
{
    LayoutObject(document, nullptr);
}

// The model constraints go in ahead of the template's, because the order of adding decides the
// outcome of the layout.
void TprtCustomModelLayouter::AddConstraints(TprtPage& page)
{
    AddModelConstraints(page);
    TprtPageTemplateLayout::AddConstraints(page);
}

void TprtCustomModelLayouter::AddModelConstraints(TprtPage& page)
{
    // Page y runs downwards, so positive offsets at the top left and negative ones at the bottom
    // right both inset the model by 0.3.
    page.AddConstraint2("ConnectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)", 0.3, 0.3);
    page.AddConstraint2("ConnectVertices: Model.BottomRight(resize) := Paper.BottomRight(shift)", -0.3, -0.3);
    page.AddConstraint("ConnectEdges: Model.Bottom(resize) :- PlanInfo.Top(shift)", -0.3);
    page.AddConstraint("ConnectEdges: Model.Top(resize) :- PlanTitle.Bottom(shift)", 0.3);
}

void TprtCustomModelLayouter::LayoutObject(TprtDocument& document, TObject* object)
{
    fDocument = &document;
    fObject = object;
    TForget forget{fDocument, fObject};
    // Taken before CreatePage, so numbering covers the pages of this run only: with 4 pages
    // already present it starts at 5.
    fFirstPage = document.PageCount(true) + 1;
    TprtPage* page = CreatePage(document);
    if (TprtView* model = page->FindView("Model"))
    {
        if (ScaleFactor != 0)
            PlaceAtScale(document, *page, *model);
        else
            Fit(*model);
    }
    NumberPlanInfos(document, fFirstPage, document.PageCount(true));
}

// A valid print box limits the fit to that region; without one the whole content is fitted with no
// margin.
void TprtCustomModelLayouter::Fit(TprtView& model)
{
    model.SetCentered();
    if (PrintBox.IsValid())
        model.SetZoomRect(PrintBox.MinX, PrintBox.MinY, PrintBox.GetWidth(), PrintBox.GetHeight());
    else
        model.SetFitMargin(0);
}

void TprtCustomModelLayouter::PlaceAtScale(TprtDocument& document, TprtPage& page, TprtView& model)
{
    // Zero never gets here from LayoutObject, as it selects Fit; a negative, infinite or NaN
    // factor stops here, before it is used as a divisor.
    SY_ASSERT(std::isfinite(ScaleFactor) && ScaleFactor > 0, "PRE: a positive scale factor");
    // Page units per model unit: 1:50 is 0.02 and gives 2, so a frame 18 wide shows 9 model units.
    const double scale = ScaleFactor * 100;
    model.SetAlignment(0);
    model.SetScale(scale);
    TgeoBoundingBox2D box;
    if (PrintBox.IsValid())
    {
        model.GetWindow().SetOrigin(PrintBox.MinX, PrintBox.MinY);
        box.AssignBox(PrintBox);
    }
    else if (auto extent = ModelExtent(model))
        box.AssignBox(*extent);
    const TprtFrame& frame = model.GetFrame();
    const double w = frame.GetWidth() / scale;
    const double h = frame.GetHeight() / scale;
    // A drawing exactly as large as the frame still counts as fitting. An invalid box, from a view
    // without extent, goes to Centre, which puts the origin at zero.
    if (box.IsValid() && (box.GetHeight() > h || box.GetWidth() > w))
        Tile(document, page, model, box, w, h);
    else
        Centre(model, box);
}

void TprtCustomModelLayouter::Centre(TprtView& model, const TgeoBoundingBox2D& box)
{
    const double scale = ScaleFactor * 100;
    model.SetScale(scale);
    Tv2dMultiViewWindow& window = model.GetWindow();
    if (!box.IsValid())
    {
        window.SetOrigin(0, 0);
        return;
    }
    const TprtFrame& frame = model.GetFrame();
    // With 9 model units visible and a box 5 wide starting at 10, the free width is 4 and the
    // origin becomes 2 - 10 = -8. The clamp keeps the margin from turning negative.
    const double freeW = std::max(frame.GetWidth() / scale - box.GetWidth(), 0.0);
    const double freeH = std::max(frame.GetHeight() / scale - box.GetHeight(), 0.0);
    window.SetOrigin(freeW / 2 - box.MinX, freeH / 2 - box.MinY);
}

void TprtCustomModelLayouter::Tile(TprtDocument& document, TprtPage& page, TprtView& model,
                                   const TgeoBoundingBox2D& box, double w, double h)
{
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes,
    // before the divisions below.
    if (!(w > 0) || !(h > 0))
        return;
    const double columns = std::ceil(box.GetWidth() / w);
    const double rows = std::ceil(box.GetHeight() / h);
    // Checked while the counts are still doubles, since converting a huge value to int is
    // undefined, and before any further page is created. The negated form refuses NaN too.
    if (!(columns * rows <= prtMaxTilePages))
        throw EprtAbort("Beim gewählten Maßstab würde die Zeichnung mehr als " + std::to_string(prtMaxTilePages) +
                        " Seiten belegen!");
    const int n = int(columns), m = int(rows);
    const double scale = ScaleFactor * 100;
    // Half of the unused grid width lies before the drawing: a box 20 wide with tiles of 9 needs 3
    // columns, 27 in all, so x starts 3.5 left of MinX.
    double x = box.MinX - std::max(n * w - box.GetWidth(), 0.0) / 2;
    for (int i = 0; i < n; ++i)
    {
        double y = box.MinY - std::max(m * h - box.GetHeight(), 0.0) / 2;
        for (int j = 0; j < m; ++j)
        {
            // The first tile reuses the page and view already made by LayoutObject; the others get
            // a page of their own, down each column in turn.
            TprtPage* tilePage = (i == 0 && j == 0) ? &page : CreatePage(document);
            TprtView* tileModel = (i == 0 && j == 0) ? &model : tilePage->FindView("Model");
            if (tileModel)
            {
                tileModel->SetAlignment(0);
                tileModel->SetScale(scale);
                // Called for its side effect of taking the new view's objects back to model
                // coordinates; the returned box is not needed.
                if (tileModel != &model)
                    ModelExtent(*tileModel);
                tileModel->GetWindow().SetOrigin(-x, -y);
            }
            y += h;
        }
        x += w;
    }
}

// Without the print item, or when CreateModelView returns null, no model view is added here.
// LayoutObject allows for that by testing what FindView returns.
void TprtModelLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    TprtCustomModelLayouter::CreateViews(document, page);
    const std::string item = GetModelItemName();
    if (!document.GetItems().HasItem(item))
        return;
    std::unique_ptr<TprtView> view = CreateModelView(document, page);
    if (!view)
        return;
    // Scale and frame get provisional values before the content is built, and the view is handed
    // over only once it is complete.
    view->SetScale(1);
    view->GetFrame().SetBounds(0, 0, 100, 100);
    view->BuildContent();
    AddView(document, page, std::move(view));
}

} // namespace sy
