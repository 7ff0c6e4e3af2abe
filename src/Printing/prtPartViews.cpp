/*
 * Measures part drawings in model units, gives them scales and frame sizes, and tiles them in
 * equal cells over the area of a page. A caller adds views with their captions to a part list and
 * sizes them with SetCommonScale, FitEach or FitCommon, which measure the drawings first. TakePage
 * then reads the sizes set there, places what fits and splits those parts off into a second list.
 * The pairs hold bare pointers while the list owns the views, so calls through the pairs have to
 * come before TakeViews. The tiled area records separator positions during TakePage and draws them
 * when its own content is built.
 */
#include "Printing/prtPartViews.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/v2dCells.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dMultiView.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// Content is measured at this canvas scale, so that texts have a size.
constexpr double kMeasuringScale = 10000;
// A scale never reaches 0: the window's transformation must stay invertible.
constexpr double kMinScale = 1e-6;
// Widths and heights up to this count as no extent, so that nothing is divided by them.
constexpr double kEmpty = 1e-9;
// Separator lines lie on top of the parts' drawings.
constexpr int32_t kSeparatorLevel = 101;
// Rows and columns of one page at most.
constexpr int kMaxCells = 200;

// The three variants get the same solid black pen and print width, so a separator looks alike in
// whichever of them is drawn.
std::unique_ptr<Tv2dLineAttrib> SolidPen(double width)
{
    auto a = std::make_unique<Tv2dLineAttrib>("");
    for (int v = 0; v < 3; ++v)
    {
        a->SetVariant(0x000000, 1, v, psSolid);
        a->SetPrintPen(0x000000, v, width);
    }
    return a;
}

void PartViewsAddLine(Tv2dViewManager& vm, TObject* owner, double x1, double y1, double x2, double y2,
                      double width)
{
    auto line = std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, false);
    line->SetAttrib(SolidPen(width));
    line->SetLevel(kSeparatorLevel);
    vm.AddObject(std::move(line), owner, "", 3, -1);
}

} // namespace

// Width and height grow independently and may stem from different parts: 3 x 5 followed by 4 x 2
// gives 4 x 5. A NaN leaves the old value, since std::max keeps its first argument when the
// comparison is false.
void TprtPartExtents::Include(double width, double height)
{
    Width = std::max(Width, width);
    Height = std::max(Height, height);
}

// ---------------------------------------------------------------- part view

TprtPartView::TprtPartView(Tv2dCanvas& canvas, double margin, int axisCode)
    : TprtCustomView(canvas, axisCode, std::string()), fMargin(std::isfinite(margin) ? std::max(margin, 0.0) : 0.0),
      fBounds(TgeoBoundingBox2D::Create())
{
    SetClipped(false);
    GetWindow().SetScale(1);
    GetFrame().SetBounds(0, 0, 0, 0);
}

TprtPartView::~TprtPartView() = default;

void TprtPartView::ApplyFrame()
{
    TWindowUpdate update(GetWindow());
    BuildContent();
    SetWindowRectFromFrame();
}

// Keeps the measured box for AddExtents, FitScale and AlignViews, so it has to run before them.
// The drawn objects stay in the view manager, where CenterContent needs them.
void TprtPartView::RefreshBounds()
{
    Tv2dViewManager& vm = GetViewManager();
    vm.BeginUpdate();
    // Ends the update on the way out even when DrawContent throws, so that BeginUpdate stays
    // paired.
    struct TEnd
    {
        Tv2dViewManager& vm;
        ~TEnd() { vm.EndUpdate(); }
    } end{vm};
    vm.Clear();
    // measured in model units: nothing is transformed while it is drawn
    if (TgeoTransform2D* t = GetWindow().GetTransform())
        t->SetIdentity();
    DrawContent(vm);
    // A null result becomes an empty box, because GetContentBounds dereferences fBounds unchecked.
    fBounds = vm.GetBoundsAtScale(kMeasuringScale);
    if (!fBounds)
        fBounds = TgeoBoundingBox2D::Create();
}

// The paper size is the model size times the scale plus a margin on both sides: 3 m at scale 2
// with a margin of 0.5 takes 3 * 2 + 2 * 0.5 = 7 cm. Without valid bounds the margins alone count.
void TprtPartView::AddExtents(TprtPartExtents& extents, double scale) const
{
    const double w = fBounds->IsValid() ? fBounds->GetWidth() : 0;
    const double h = fBounds->IsValid() ? fBounds->GetHeight() : 0;
    extents.Include(w * scale + 2 * fMargin, h * scale + 2 * fMargin);
}

// The tighter direction decides: content of 4 x 2 m in 10 x 6 cm with a margin of 0.5 gives min(9
// / 4, 5 / 2) = 2.25.
double TprtPartView::FitScale(double width, double height)
{
    const double w = fBounds->IsValid() ? fBounds->GetWidth() : 0;
    const double h = fBounds->IsValid() ? fBounds->GetHeight() : 0;
    double scale = 1e10;
    bool measured = false;
    // A direction without extent sets no limit; a horizontal line is fitted by its width alone.
    if (w > kEmpty)
    {
        scale = std::min(scale, (width - 2 * fMargin) / w);
        measured = true;
    }
    if (h > kEmpty)
    {
        scale = std::min(scale, (height - 2 * fMargin) / h);
        measured = true;
    }
    // With nothing measured the start value 1e10 would come through, so the result is 1 instead.
    if (!measured || !std::isfinite(scale))
        return 1;
    // Margins that use up the whole size make the quotient zero or negative.
    return std::max(scale, kMinScale);
}

void TprtPartView::SetFrameSize(double width, double height)
{
    GetFrame().SetWidth(width);
    GetFrame().SetHeight(height);
}

// NaN, infinite, zero and negative scales all become kMinScale, so SetOrigin can divide by the
// result.
void TprtPartView::SetWindowScale(double scale)
{
    GetWindow().SetScale(std::isfinite(scale) && scale > kMinScale ? scale : kMinScale);
}

void TprtPartView::SetOrigin(double minX, double minY)
{
    // The margin is a paper length and the origin a model length, hence the division. The window's
    // scale must therefore be set before the origin: at scale 2 a margin of 0.5 cm is 0.25 m.
    const double inset = fMargin / GetWindow().Scale;
    GetWindow().SetOrigin(inset - minX, inset - minY);
}

void TprtPartView::CenterContent()
{
    Tv2dMultiViewWindow& w = GetWindow();
    // The window takes its size from the frame, so the frame must have been sized before centring.
    SetWindowRectFromFrame();
    // AlignContent measures the drawn objects untransformed
    w.ViewManager->UntransformAll();
    if (TgeoTransform2D* t = w.GetTransform())
        t->SetIdentity();
    w.AlignContent(16);
}

// ---------------------------------------------------------------- caption

TprtPartCaption::TprtPartCaption(Tv2dCanvas& canvas, double height, std::string text)
    : TprtCustomView(canvas, 0, std::string()), fText(std::move(text))
{
    SetClipped(false);
    TprtView::SetScale(1);
    // The height is fixed from here on, because FitCommon subtracts it before anything is placed;
    // the width stays 0 until SetSize or PlaceInCell gives one.
    GetFrame().SetBounds(0, 0, 0, std::isfinite(height) ? std::max(height, 0.0) : 0.0);
}

void TprtPartCaption::DrawContent(Tv2dViewManager& viewManager)
{
    auto cell = std::make_unique<Tv2dCell>(false);
    cell->SetCell(fText, 0, 0, GetFrame().GetWidth(), GetFrame().GetHeight());
    cell->SetNoBackground(true);
    cell->Margin = fCellMargin;
    viewManager.AddObject(std::move(cell), nullptr, "", 3, -1);
}

// ---------------------------------------------------------------- pairs

double TprtPartViews::CaptionHeight() const
{
    // A part without a caption counts as height 0, which spares the sizing code a null check.
    return fCaption ? fCaption->GetFrame().GetHeight() : 0;
}

// The caption keeps its height and the view takes the rest. With y = 10, height 5 and a caption of
// 1 below, the view spans 10 to 14 and the caption 14 to 15; with the caption above, it spans 10
// to 11 and the view 11 to 15. Scale and origin are left as the sizing set them.
void TprtPartViews::PlaceInCell(double x, double y, double width, double height)
{
    const double ch = CaptionHeight();
    if (!fCaption)
        fView->GetFrame().SetBounds(x, y, width, height);
    else if (fCaption->Below)
    {
        fView->GetFrame().SetBounds(x, y, width, height - ch);
        fCaption->GetFrame().SetBounds(x, y + height - ch, width, ch);
    }
    else
    {
        fView->GetFrame().SetBounds(x, y + ch, width, height - ch);
        fCaption->GetFrame().SetBounds(x, y, width, ch);
    }
}

// The caption enters as a maximum beside the view and is not added to its height; CellHeight adds
// it later.
void TprtPartViews::AddExtents(TprtPartExtents& extents, double scale) const
{
    fView->AddExtents(extents, scale);
    if (fCaption)
        extents.Include(fCaption->GetFrame().GetWidth(), fCaption->GetFrame().GetHeight());
}

double TprtPartViews::CellWidth() const
{
    return fView->GetFrame().GetWidth();
}

double TprtPartViews::CellHeight() const
{
    return fView->GetFrame().GetHeight() + CaptionHeight();
}

// The height is that of the view alone, and the caption takes only the width.
void TprtPartViews::SetSize(double width, double height)
{
    fView->SetFrameSize(width, height);
    if (fCaption)
        fCaption->GetFrame().SetWidth(width);
}

void TprtPartViews::SetClipped(bool flag)
{
    fClipped = flag;
    fView->SetClipped(flag);
    if (fCaption)
        fCaption->SetClipped(flag);
}

void TprtPartViews::ApplyFrames()
{
    fView->ApplyFrame();
    if (fCaption)
        fCaption->ApplyFrame();
}

void TprtPartViews::RefreshBounds()
{
    fView->RefreshBounds();
}

// ---------------------------------------------------------------- part list

TprtPartList::TprtPartList() = default;

TprtPartList::~TprtPartList()
{
    // the pairs point to the views: they go first
    fPairs.clear();
}

// Without a view nothing is added, and a caption passed along is freed.
void TprtPartList::Add(std::unique_ptr<TprtPartView> view, std::unique_ptr<TprtPartCaption> caption)
{
    if (!view)
        return;
    // The bare pointers are read before the moves below empty their owners. A null caption is
    // stored as well, so that the three vectors keep the same length and one index serves them
    // all.
    fPairs.push_back(std::make_unique<TprtPartViews>(view.get(), caption.get()));
    fPairs.back()->SetClipped(fClipped);
    fViews.push_back(std::move(view));
    fCaptions.push_back(std::move(caption));
}

void TprtPartList::SetClipped(bool flag)
{
    fClipped = flag;
    for (auto& p : fPairs)
        p->SetClipped(flag);
}

// Two passes are needed, since the common size is known only after the last part is measured.
// Parts of 3 x 1 and 2 x 4 m at scale 2 without margins all get 6 x 8 cm.
void TprtPartList::SetCommonScale(bool aligned, double scale)
{
    TprtPartExtents extents;
    for (auto& p : fPairs)
    {
        p->RefreshBounds();
        p->AddExtents(extents, scale);
    }
    for (auto& p : fPairs)
    {
        p->GetView()->SetWindowScale(scale);
        p->SetSize(extents.Width, extents.Height);
    }
    AlignViews(aligned);
}

// Here the height is the view's own, so a caption makes the cell taller than the given height;
// FitCommon takes the caption out of it.
void TprtPartList::FitEach(double width, double height)
{
    for (auto& p : fPairs)
    {
        p->RefreshBounds();
        p->GetView()->SetWindowScale(p->GetView()->FitScale(width, height));
        p->SetSize(width, height);
    }
    AlignViews(false);
}

// The smallest of the single fits serves all parts: fits of 2.5 and 1.8 give 1.8 to both. View and
// caption together fill the given height, so cells come out equally high even where captions
// differ.
void TprtPartList::FitCommon(bool aligned, double width, double height)
{
    double scale = 1e10;
    for (auto& p : fPairs)
    {
        p->RefreshBounds();
        scale = std::min(scale, p->GetView()->FitScale(width, height - p->CaptionHeight()));
    }
    for (auto& p : fPairs)
    {
        p->GetView()->SetWindowScale(scale);
        p->SetSize(width, height - p->CaptionHeight());
    }
    AlignViews(aligned);
}

// Aligned views share one origin, so the same model coordinate lands at the same place in each
// cell. With left edges at -1 and 0, the second drawing starts one model metre right of the first.
// Otherwise each drawing is centred by itself.
void TprtPartList::AlignViews(bool aligned)
{
    if (!aligned)
    {
        for (auto& p : fPairs)
            p->GetView()->CenterContent();
        return;
    }
    double minX = 1e10, minY = 1e10;
    for (auto& p : fPairs)
    {
        const TgeoBoundingBox2D& b = p->GetView()->GetContentBounds();
        // An empty drawing has no edge to align and must not shift the others.
        if (!b.IsValid())
            continue;
        minX = std::min(minX, b.MinX);
        minY = std::min(minY, b.MinY);
    }
    for (auto& p : fPairs)
        p->GetView()->SetOrigin(minX, minY);
}

// The windows take their rectangles from the frames, so this belongs after TakePage has placed
// them.
void TprtPartList::ApplyFrames()
{
    for (auto& p : fPairs)
        p->ApplyFrames();
}

// The three vectors move in step. The pairs' pointers stay valid, because only the owners change
// and not the addresses of the views. The erase then removes the emptied slots.
void TprtPartList::MoveFirst(size_t n, TprtPartList& into)
{
    n = std::min(n, fPairs.size());
    for (size_t i = 0; i < n; ++i)
    {
        into.fPairs.push_back(std::move(fPairs[i]));
        into.fViews.push_back(std::move(fViews[i]));
        into.fCaptions.push_back(std::move(fCaptions[i]));
    }
    fPairs.erase(fPairs.begin(), fPairs.begin() + std::ptrdiff_t(n));
    fViews.erase(fViews.begin(), fViews.begin() + std::ptrdiff_t(n));
    fCaptions.erase(fCaptions.begin(), fCaptions.begin() + std::ptrdiff_t(n));
}

// The cell is as large as the largest of the parts still waiting, so the grid may change from page
// to page. An empty result leaves this list as it was.
std::unique_ptr<TprtPartList> TprtPartList::TakePage(TprtPartViewFrame& frame)
{
    auto placed = std::make_unique<TprtPartList>();
    placed->fClipped = fClipped;
    if (fPairs.empty())
        return placed;
    double cellW = 0, cellH = 0;
    for (auto& p : fPairs)
    {
        cellW = std::max(cellW, p->CellWidth());
        cellH = std::max(cellH, p->CellHeight());
    }
    const TprtFrame& f = frame.GetFrame();
    // cells of no size or beyond any size place nothing: the caller then
    // stops with its message instead of making pages without end
    if (!(cellW > kEmpty) || !(cellH > kEmpty) || !std::isfinite(cellW) || !std::isfinite(cellH))
        return placed;
    const double colsD = std::floor(f.GetWidth() / cellW);
    const double rowsD = std::floor(f.GetHeight() / cellH);
    // The negated comparisons also catch NaN and negative sizes.
    if (!(colsD >= 1) || !(rowsD >= 1))
        return placed;
    // The spare room is split evenly before, between and after the cells. A width of 20 with cells
    // of 6 gives 3 columns and gaps of (20 - 18) / 4 = 0.5, so cells start at 0.5, 7 and 13.5 and
    // separators lie at 6.75 and 13.25.
    const double gx = (f.GetWidth() - colsD * cellW) / (colsD + 1);
    const double gy = (f.GetHeight() - rowsD * cellH) / (rowsD + 1);
    // tiny parts on a large area give no more cells than a page can show
    const int cols = int(std::min(colsD, double(kMaxCells)));
    const int rows = int(std::min(rowsD, double(kMaxCells)));
    const double x0 = f.GetLeft() + gx;
    // With separators the first row starts at the top edge, without a gap above it.
    double y = frame.GetTileFrame() ? f.GetTop() : f.GetTop() + gy;
    size_t index = 0;
    for (int r = 0; r < rows; ++r)
    {
        double x = x0;
        for (int j = 0; j < cols; ++j)
        {
            frame.AddColumn(j < cols - 1, x + cellW + gx / 2);
            if (index < fPairs.size())
            {
                fPairs[index]->PlaceInCell(x, y, cellW, cellH);
                x += cellW + gx;
                ++index;
            }
        }
        // The last row gets a line too, unlike the last column: DrawContent ends the vertical
        // lines there.
        frame.AddRow(true, y + cellH + gy / 2);
        y += cellH + gy;
    }
    MoveFirst(index, *placed);
    return placed;
}

std::vector<std::unique_ptr<TprtView>> TprtPartList::TakeViews()
{
    std::vector<std::unique_ptr<TprtView>> views;
    for (size_t i = 0; i < fPairs.size(); ++i)
    {
        if (fViews[i])
            views.push_back(std::move(fViews[i]));
        if (fCaptions[i])
            views.push_back(std::move(fCaptions[i]));
    }
    // The pairs must go with the views, whose lifetime is no longer the list's.
    fPairs.clear();
    fViews.clear();
    fCaptions.clear();
    return views;
}

// ---------------------------------------------------------------- the tiled area

TprtPartViewFrame::TprtPartViewFrame(Tv2dCanvas& canvas, std::string name) : TprtCustomView(canvas, 0, std::move(name))
{
    SetClipped(false);
    TprtView::SetScale(1);
}

// Positions add up over calls and are not cleared here, so a frame serves one tiling.
void TprtPartViewFrame::AddColumn(bool flag, double x)
{
    if (flag)
        fColumns.push_back(x);
}

void TprtPartViewFrame::AddRow(bool flag, double y)
{
    if (flag)
        fRows.push_back(y);
}

void TprtPartViewFrame::ApplyFrame()
{
    TWindowUpdate update(GetWindow());
    BuildContent();
    SetWindowRectFromFrame();
    GetWindow().SetScale(1);
    GetWindow().SetOrigin(0, 0);
}

void TprtPartViewFrame::DrawContent(Tv2dViewManager& viewManager)
{
    // positions are recorded on the paper; the window starts at the frame
    const TprtFrame& f = GetFrame();
    const double left = f.GetLeft(), top = f.GetTop();
    if (fBorder && fBorderWidth > 0)
    {
        const double w = f.GetWidth(), h = f.GetHeight();
        PartViewsAddLine(viewManager, nullptr, 0, 0, w, 0, fBorderWidth);
        PartViewsAddLine(viewManager, nullptr, w, 0, w, h, fBorderWidth);
        PartViewsAddLine(viewManager, nullptr, w, h, 0, h, fBorderWidth);
        PartViewsAddLine(viewManager, nullptr, 0, h, 0, 0, fBorderWidth);
    }
    if (!fTileFrame)
        return;
    // the separator width is a print pen width in millimetres
    const double width = fLineWidth / 10;
    for (double y : fRows)
        PartViewsAddLine(viewManager, nullptr, 0, y - top, f.GetWidth(), y - top, width);
    // Vertical separators stop at the last row line and not at the bottom of the frame. TakePage
    // records a row whenever it records a column, so the large value is not reached that way.
    const double bottom = fRows.empty() ? 1e100 : fRows.back() - top;
    for (double x : fColumns)
        PartViewsAddLine(viewManager, nullptr, x - left, 0, x - left, bottom, width);
}

} // namespace sy
