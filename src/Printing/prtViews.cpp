/*
 * Implements the views that make up a printed page, each pairing a window that shows the content
 * with a frame that says where it goes. Constraints place the frames first; ApplyFrame then copies
 * the frame's rectangle to the window, and the object and custom views also build their content
 * and zoom there. Object views paint model objects through painters chosen by a view key, while
 * custom views draw primitives such as the paper border, marks and captions. A multi-view owns its
 * views, finds them by name and turns constraint texts into links between their frames.
 */
#include "Printing/prtViews.h"

#include "Printing/prtConstraintTexts.h"

#include "Root/wVisuals.h"
#include "Views/visFoils.h"
#include "Views/visPainters.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dMultiView.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// ---------------------------------------------------------------- view

TprtView::TWindowUpdate::TWindowUpdate(Tv2dMultiViewWindow& window) : fWindow(window)
{
    // Paired with the EndUpdate in the destructor, so an early return or an exception cannot leave
    // the window in its update state.
    fWindow.BeginUpdate();
}

TprtView::TWindowUpdate::~TWindowUpdate()
{
    fWindow.EndUpdate();
}

// The name is moved into fName, so the window and the frame read fName and not the emptied
// parameter. This requires fName to be declared before them in the class.
TprtView::TprtView(Tv2dCanvas& canvas, int axisCode, std::string name)
    : fName(std::move(name)), fCanvas(&canvas),
      fWindow(std::make_unique<Tv2dMultiViewWindow>(canvas, fName, nullptr, axisCode, false)), fFrame(fName)
{
}

TprtView::~TprtView()
{
    // A window still on a page must leave it before it dies.
    if (fWindow && fWindow->Page)
    {
        // The page lists windows by plain pointer, so without this erase it would keep a pointer
        // to a destroyed window.
        auto& windows = fWindow->Page->Windows;
        windows.erase(std::remove(windows.begin(), windows.end(), fWindow.get()), windows.end());
        fWindow->Page = nullptr;
    }
}

Tv2dViewManager& TprtView::GetViewManager() const
{
    return *fWindow->ViewManager;
}

void TprtView::AttachTo(Tv2dMultiViewManager& manager)
{
    manager.BeginUpdate(0);
    // Closes the manager's update even if AddWindow throws. The manager gets a plain pointer; the
    // view goes on owning the window.
    struct TEnd
    {
        Tv2dMultiViewManager& m;
        ~TEnd() { m.EndUpdate(); }
    } end{manager};
    manager.AddWindow(fWindow.get());
}

void TprtView::SetFixedSize(double width, double height)
{
    // Old constraints go first, so repeated calls do not pile up conflicting sizes. The size is
    // also set directly, which makes it readable before the constraints are applied.
    fFrame.ClearOwnConstraints();
    fFrame.AddConstraint(TprtFixedSizeConstraint::CreateWidth(width));
    fFrame.AddConstraint(TprtFixedSizeConstraint::CreateHeight(height));
    fFrame.SetWidth(width);
    fFrame.SetHeight(height);
}

// Copies the frame as it stands, so its constraints must have been applied before. Callers hold
// the window update.
void TprtView::SetWindowRectFromFrame()
{
    fWindow->SetRect(fFrame.GetLeft(), fFrame.GetTop(), fFrame.GetWidth(), fFrame.GetHeight());
}

void TprtView::ApplyFrame()
{
    TWindowUpdate update(*fWindow);
    SetWindowRectFromFrame();
}

void TprtView::SetFitMargin(double margin)
{
    fZoomMode = zmFit;
    fFitMargin = margin;
}

void TprtView::SetScale(double factor)
{
    fZoomMode = zmScale;
    fScale = factor;
}

void TprtView::SetZoomRect(double x, double y, double width, double height)
{
    fZoomMode = zmRect;
    fZoomX = x;
    fZoomY = y;
    fZoomW = width;
    fZoomH = height;
    // Alignment is reset because the rectangle alone decides what is shown. It stays 0 after a
    // later switch to another zoom mode until it is set again.
    fAlignment = 0;
}

void TprtView::SetClipped(bool on)
{
    fWindow->SetClipToBounds(on);
}

// Pass false when the caller already holds a TWindowUpdate on this window, as the ApplyFrame
// methods do; with true the method opens its own.
void TprtView::ApplyZoom(bool bracketed)
{
    std::unique_ptr<TWindowUpdate> update;
    if (bracketed)
        update = std::make_unique<TWindowUpdate>(*fWindow);
    switch (fZoomMode)
    {
    case zmFit:
        fWindow->FitToContent(fFitMargin);
        break;
    case zmScale:
        fWindow->SetScale(fScale);
        break;
    case zmRect:
        fWindow->FitToRect(fZoomX, fZoomY, fZoomW, fZoomH);
        // Returns past the alignment step, which would shift the chosen rectangle.
        return;
    default:
        return;
    }
    if (fAlignment != 0)
        fWindow->AlignContent(fAlignment);
}

// ---------------------------------------------------------------- object views

TprtObjectView::TprtObjectView(Tv2dCanvas& canvas, int axisCode, TvisFoilFolder& folder, std::string name)
    : TprtView(canvas, axisCode, std::move(name)), fVisibility(std::make_unique<TvisVisibility>(folder, nullptr)),
      fPainters(std::make_unique<TvisPainterList>())
{
}

TprtObjectView::~TprtObjectView() = default;

void TprtObjectView::SetViewKey(const std::string& key)
{
    // Content painted with the old key's painters no longer counts, so the next ApplyFrame
    // rebuilds it.
    fFresh = false;
    fViewKey = key;
    fPainters = TvisPainterManager::Instance().CreatePainterList(key);
    // A key without a painter list gets an empty one, so fPainters can be dereferenced here and in
    // PaintObjects.
    if (!fPainters)
        fPainters = std::make_unique<TvisPainterList>();
    fPainters->Definition().ViewKey = key;
    fPainters->Definition().Printing = true;
}

void TprtObjectView::PaintObjects()
{
    fVisibility->Rebuild(*fPainters, GetViewManager());
}

void TprtObjectView::BuildContent()
{
    TWindowUpdate update(GetWindow());
    // Cleared before painting and set after it, so an exception in PaintObjects leaves the content
    // marked as stale.
    fFresh = false;
    PaintObjects();
    fFresh = true;
}

void TprtObjectView::ApplyFrame()
{
    TWindowUpdate update(GetWindow());
    // Content from a BuildContent call just before is used once instead of being painted twice.
    // The flag is then cleared, so each further ApplyFrame paints the objects anew.
    if (!fFresh)
        BuildContent();
    fFresh = false;
    SetWindowRectFromFrame();
    ApplyZoom(false);
}

void TprtObjectView::MarkPrinted(double time)
{
    std::vector<TObject*> objects;
    fVisibility->CollectObjects(objects);
    // Objects that do not implement IwPrintStamp are passed over.
    for (TObject* o : objects)
        if (auto* stamp = dynamic_cast<IwPrintStamp*>(o))
            stamp->SetPrintTime(time);
}

TprtRotatedObjectView::TprtRotatedObjectView(Tv2dCanvas& canvas, int axisCode, TvisFoilFolder& folder,
                                             double angle, std::string name)
    : TprtObjectView(canvas, axisCode, folder, std::move(name)), fAngle(angle)
{
}

// Called by the base class's BuildContent. The rotation is on the view manager's transform stack
// only while the objects are painted, and the guard pops it even when painting throws.
void TprtRotatedObjectView::PaintObjects()
{
    TgeoTransform2D rotation;
    rotation.Rotate(fAngle);
    Tv2dViewManager& vm = GetViewManager();
    vm.PushTransform(rotation);
    struct TPop
    {
        Tv2dViewManager& vm;
        ~TPop() { vm.PopTransform(); }
    } pop{vm};
    TprtObjectView::PaintObjects();
}

// ---------------------------------------------------------------- custom views

TprtCustomView::TprtCustomView(Tv2dCanvas& canvas, int axisCode, std::string name)
    : TprtView(canvas, axisCode, std::move(name))
{
}

void TprtCustomView::BuildContent()
{
    // Only Prepare sets fBuilt. A prepared view keeps its drawing through later ApplyFrame calls,
    // while one that was not prepared is cleared and redrawn each time.
    if (fBuilt)
        return;
    Tv2dViewManager& vm = GetViewManager();
    vm.Clear();
    TWindowUpdate update(GetWindow());
    DrawContent(vm);
}

void TprtCustomView::ApplyFrame()
{
    TWindowUpdate update(GetWindow());
    BuildContent();
    SetWindowRectFromFrame();
    ApplyZoom(false);
}

// Draws the content ahead of the layout, so that the frame can take its size from what was drawn
// before constraints are resolved. Does nothing on a view already built; call Invalidate first to
// redraw it.
void TprtCustomView::Prepare(bool fitFrame, bool useExtents)
{
    if (fBuilt)
        return;
    Tv2dViewManager& vm = GetViewManager();
    {
        // The inner block ends the manager's update before the bounds are read below.
        vm.BeginUpdate();
        struct TEnd
        {
            Tv2dViewManager& vm;
            ~TEnd() { vm.EndUpdate(); }
        } end{vm};
        vm.Clear();
        BuildContent();
    }
    if (fitFrame)
    {
        auto box = useExtents ? vm.GetBounds(nullptr, true) : vm.GetBoundsAtScale(10000);
        // Without a valid box, for example when nothing was drawn, the frame keeps its present
        // size and constraints.
        if (box && box->IsValid())
            SetFixedSize(box->GetWidth(), box->GetHeight());
    }
    // Set last: BuildContent above would return at once if it were already true, and an exception
    // leaves the view unbuilt.
    fBuilt = true;
}

void TprtCustomView::Invalidate(bool clearConstraints)
{
    // A view that is not built keeps its constraints even when clearConstraints is true.
    if (!fBuilt)
        return;
    fBuilt = false;
    if (clearConstraints)
        GetFrame().ClearOwnConstraints();
}

void TprtPaperSpaceView::ApplyFrame()
{
    Tv2dMultiViewWindow& w = GetWindow();
    w.SetFrozen(true);
    // Content is drawn in the window's own coordinates, so the transform is reset and ApplyZoom is
    // not called; scale, fit and alignment settings have no effect in this view.
    if (TgeoTransform2D* t = w.GetTransform())
        t->SetIdentity();
    TWindowUpdate update(w);
    BuildContent();
    SetWindowRectFromFrame();
}

// ---------------------------------------------------------------- paper frame

namespace
{

constexpr TColorRef kBlack = 0x000000;
constexpr TColorRef kWhite = 0xFFFFFF;

// Gives all three variants the same black pen. The width goes only to the print pen.
std::unique_ptr<Tv2dLineAttrib> ThinPen(double width)
{
    auto a = std::make_unique<Tv2dLineAttrib>("");
    for (int v = 0; v < 3; ++v)
    {
        a->SetVariant(kBlack, 1, v, psSolid);
        a->SetPrintPen(kBlack, v, width);
    }
    return a;
}

void ViewsAddLine(Tv2dViewManager& vm, double x1, double y1, double x2, double y2, double width)
{
    auto line = std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, false);
    line->SetAttrib(ThinPen(width));
    vm.AddObject(std::move(line), nullptr, "", 3, -1);
}

void AddCircle(Tv2dViewManager& vm, double x, double y, double r, double width)
{
    auto c = std::make_unique<Tv2dCircle>(false);
    c->SetCircle(x, y, r);
    c->SetFilled(false);
    c->SetAttrib(ThinPen(width));
    vm.AddObject(std::move(c), nullptr, "", 3, -1);
}

void AddCaption(Tv2dViewManager& vm, const std::string& text, double x, double y, uint8_t horz, uint8_t vert)
{
    auto t = std::make_unique<Tv2dNewText>(false);
    t->SetText(text, x, y, 0, 1);
    t->SetHorzAlign(horz);
    t->SetVertAlign(vert);
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.211, 0.211, 0.211);
    t->SetFontHeight(std::move(height));
    auto font = std::make_unique<Tv2dTextAttrib>("");
    for (int v = 0; v < 3; ++v)
        font->SetVariant(kBlack, v, 0.211, "Arial", 0);
    t->SetAttrib(std::move(font));
    vm.AddObject(std::move(t), nullptr, "", 3, -1);
}

} // namespace

TprtPaperFrameView::TprtPaperFrameView(Tv2dCanvas& canvas) : TprtCustomView(canvas, "PaperFrame")
{
    // The captions lie just outside the frame rectangle, where clipping could cut them off.
    SetClipped(false);
}

void TprtPaperFrameView::SetFrameRect(double x, double y, double width, double height)
{
    fX = x;
    fY = y;
    fW = width;
    fH = height;
}

void TprtPaperFrameView::SetPunchMarks(bool alongTop, double x, double y)
{
    fPunchAlongTop = alongTop;
    fPunchX = x;
    fPunchY = y;
}

// Takes both x values first and then both y values, not point after point: p1 belongs with q1 and
// p2 with q2.
void TprtPaperFrameView::SetFoldMarks(bool alongX, double p1, double p2, double q1, double q2)
{
    fFoldAlongX = alongX;
    fFoldX1 = p1;
    fFoldX2 = p2;
    fFoldY1 = q1;
    fFoldY2 = q2;
}

void TprtPaperFrameView::DrawContent(Tv2dViewManager& vm)
{
    vm.Clear();
    if (fFrameVisible)
    {
        TgeoPolygon2D poly;
        poly.AddPoint(fX, fY, 0);
        poly.AddPoint(fX + fW, fY, 0);
        poly.AddPoint(fX + fW, fY + fH, 0);
        poly.AddPoint(fX, fY + fH, 0);
        auto p = std::make_unique<Tv2dPolygon>(poly, false);
        auto fill = std::make_unique<Tv2DFillAttrib>("");
        // The three variants are filled alike; fLineWidth affects only the printed border.
        for (int v = 0; v < 3; ++v)
        {
            fill->SetVariant(1, kBlack, kWhite, v, psSolid, bsSolid);
            fill->SetPrintVariant(kBlack, kWhite, fLineWidth, v);
        }
        p->SetAttrib(std::move(fill));
        vm.AddObject(std::move(p), nullptr, "", 3, -1);
    }
    if (fPunchmarks)
    {
        // Two circles stand 4 units either side of the centre, with a short line through it at
        // right angles to their row. With the centre at (10, 1) along the top, the circles are at
        // x 6 and 14 and the line runs from y 0.5 to 1.5.
        const double w = 0.01;
        if (fPunchAlongTop)
        {
            AddCircle(vm, fPunchX - 4, fPunchY, 0.25, w);
            AddCircle(vm, fPunchX + 4, fPunchY, 0.25, w);
            ViewsAddLine(vm, fPunchX, fPunchY - 0.5, fPunchX, fPunchY + 0.5, w);
        }
        else
        {
            AddCircle(vm, fPunchX, fPunchY - 4, 0.25, w);
            AddCircle(vm, fPunchX, fPunchY + 4, 0.25, w);
            ViewsAddLine(vm, fPunchX - 0.5, fPunchY, fPunchX + 0.5, fPunchY, w);
        }
    }
    if (fFoldmarks)
    {
        // Each mark is half a unit long and centred on its point: (1, 10) along x gives a line
        // from x 0.75 to 1.25 at y 10.
        for (const auto& [p, q] : {std::pair{fFoldX1, fFoldY1}, std::pair{fFoldX2, fFoldY2}})
        {
            if (fFoldAlongX)
                ViewsAddLine(vm, p - 0.25, q, p + 0.25, q, 0.01);
            else
                ViewsAddLine(vm, p, q - 0.25, p, q + 0.25, 0.01);
        }
    }
    // y grows downwards, so subtracting puts the top caption above the frame. With fY 1 and fH 28
    // the captions sit at y 0.95 and 29.05, the lower one placed from the middle of the width.
    if (!fTopCaption.empty())
        AddCaption(vm, fTopCaption, fX, fY - 0.05, 0, 0);
    if (!fBottomCaption.empty())
        AddCaption(vm, fBottomCaption, fX + fW / 2, fY + fH + 0.05, 1, 3);
}

// ---------------------------------------------------------------- multi-view

TprtMultiView::~TprtMultiView()
{
    // Destroys the views while the other members still exist; each view takes its window off its
    // page as it goes.
    fViews.clear();
}

TprtFrame* TprtMultiView::GetFrame(const std::string& name)
{
    TprtView* v = FindView(name);
    return v ? &v->GetFrame() : nullptr;
}

void TprtMultiView::AttachAll(Tv2dMultiViewManager& manager)
{
    for (auto& v : fViews)
        v->AttachTo(manager);
}

// Resolves no constraints itself, so the frames must have their final rectangles by now.
void TprtMultiView::UpdateLayout()
{
    for (auto& v : fViews)
        v->ApplyFrame();
}

void TprtMultiView::ClearViews()
{
    fViews.clear();
}

TprtView* TprtMultiView::AddView(std::unique_ptr<TprtView> view, std::unique_ptr<TprtView>* rejected)
{
    if (!view)
        return nullptr;
    // Names must be unique here, as constraints address frames by name. A refused view goes back
    // through rejected, or is freed on return when the caller passed none.
    if (FindView(view->GetName()))
    {
        if (rejected)
            *rejected = std::move(view);
        return nullptr;
    }
    fViews.push_back(std::move(view));
    return fViews.back().get();
}

TprtView* TprtMultiView::AppendView(std::unique_ptr<TprtView> view)
{
    if (!view)
        return nullptr;
    // No name check, so a second view of the same name can get in; FindView then keeps returning
    // the first one.
    fViews.push_back(std::move(view));
    return fViews.back().get();
}

std::unique_ptr<TprtView> TprtMultiView::Extract(TprtView* view)
{
    // A null or foreign pointer matches nothing, because the add methods refuse null views, so
    // callers can pass FindView's result directly.
    auto it = std::find_if(fViews.begin(), fViews.end(), [&](const auto& p) { return p.get() == view; });
    if (it == fViews.end())
        return nullptr;
    std::unique_ptr<TprtView> owned = std::move(*it);
    fViews.erase(it);
    return owned;
}

void TprtMultiView::RemoveView(const std::string& name)
{
    std::unique_ptr<TprtView> v = Extract(FindView(name));
    // Connections to other frames are cut while the extracted view is still alive; it is freed at
    // the end of this method.
    if (v)
        v->GetFrame().ClearConnections();
}

void TprtMultiView::DeleteView(TprtView* view)
{
    Extract(view);
}

TprtView* TprtMultiView::FindView(const std::string& name) const
{
    for (const auto& v : fViews)
        if (v->GetName() == name)
            return v.get();
    return nullptr;
}

void TprtMultiView::TakeViews(TprtMultiView& other)
{
    // The list is emptied first, so refused views can be put back into other without disturbing
    // the loop. If this holds A and other offers A and B, B moves over and A stays with other.
    std::vector<std::unique_ptr<TprtView>> offered = std::move(other.fViews);
    other.fViews.clear();
    for (auto& v : offered)
    {
        std::unique_ptr<TprtView> refused;
        AddView(std::move(v), &refused);
        if (refused)
            other.fViews.push_back(std::move(refused));
    }
}

TprtFrame* TprtMultiView::ResolveFrame(const std::string& name)
{
    TprtFrame* f = GetFrame(name);
    if (f)
        f->ApplyConstraints();
    return f;
}

TprtView* TprtMultiView::GetView(int index) const
{
    return index >= 0 && index < ViewCount() ? fViews[size_t(index)].get() : nullptr;
}

void TprtMultiView::MarkPrinted(double time)
{
    for (auto& v : fViews)
        v->MarkPrinted(time);
}

// Parses the text and attaches the constraint to the named frames, whose views must already be in
// this multi-view. Null means that the text gave no constraint or a frame was not found, and then
// nothing is attached. The returned pointer is borrowed from the frames.
TprtConstraint* TprtMultiView::ParseConstraint(const std::string& text)
{
    TprtConstraintParser parser;
    parser.Parse(text);
    if (!parser.GetConstraint())
        return nullptr;
    if (parser.IsConnection())
    {
        TprtFrame* left = GetFrame(parser.GetFrameName(0));
        TprtFrame* right = GetFrame(parser.GetFrameName(1));
        if (!left || !right)
            return nullptr;
        // The cast relies on IsConnection being true, so it must stay inside this branch.
        std::unique_ptr<TprtConnectedConstraint> c(
            static_cast<TprtConnectedConstraint*>(parser.TakeConstraint().release()));
        TprtConnectedConstraint* raw = c.get();
        // A reversed text swaps the two frames' roles in Connect, although their names were read
        // in written order.
        if (parser.IsReversed())
            TprtFrame::Connect(*right, *left, std::move(c));
        else
            TprtFrame::Connect(*left, *right, std::move(c));
        return raw;
    }
    TprtFrame* frame = GetFrame(parser.GetFrameName(0));
    if (!frame)
        return nullptr;
    std::unique_ptr<TprtConstraint> c = parser.TakeConstraint();
    TprtConstraint* raw = c.get();
    frame->AddConstraint(std::move(c));
    return raw;
}

TprtConstraint* TprtMultiView::AddConstraint2(const std::string& text, double first, double second)
{
    // Checked before parsing, so that a NaN or infinite value leaves no constraint attached
    // without its values.
    if (!std::isfinite(first) || !std::isfinite(second))
        return nullptr;
    TprtConstraint* c = ParseConstraint(text);
    if (c)
    {
        const double values[2] = {first, second};
        c->SetValues(values, 2);
    }
    return c;
}

} // namespace sy
