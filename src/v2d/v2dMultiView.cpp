/*
 * Arranges several separately scaled drawings as rectangular windows on one page and sends that
 * page to a screen, a printer or a preview. A window turns its rectangle, scale, origin and
 * quadrant into one transform for its view manager's content, and the page draws its windows in
 * list order. Changes belong between BeginUpdate and EndUpdate: the page passes both calls on to
 * its windows, the windows rebuild their transforms on closing, and only then does the page
 * redraw. The paper data supplies the scale for printing.
 */
#include "v2d/v2dMultiView.h"

#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dPolygons.h"

#include "Geometry2D/geoPolygon2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

double v2dUnitMillimetres(int unitIndex)
{
    switch (unitIndex)
    {
    case 1:
        return 10;
    case 2:
        return 100;
    case 3:
        return 1000;
    default:
        return 1;
    }
}

// Gives the number SetQuadrant understands. Zero counts as negative: (5, 0) gives 0, (5, 2) gives
// 1, (0, 2) gives 2.
int QuadrantOfSigns(double a, double b)
{
    if (a > 0)
        return b > 0 ? 1 : 0;
    return b > 0 ? 2 : 3;
}

// ---------------------------------------------------------------- paper

std::unique_ptr<Tv2dPaper> Tv2dPaper::CreateForPrinter(Iv2dPrinter& printer, int unitIndex)
{
    auto p = std::make_unique<Tv2dPaper>();
    p->UpdateFromPrinter(printer, unitIndex);
    // Set after the update, which may have chosen 0 or 1; with 2 there is neither punch mark nor
    // fold line.
    p->Format = 2;
    return p;
}

void Tv2dPaper::UpdateFromPrinter(Iv2dPrinter& printer, int unitIndex)
{
    int32_t w = 0, h = 0;
    if (!printer.GetPageSize(w, h) || w <= 0 || h <= 0)
        return;
    const double f = v2dUnitMillimetres(unitIndex);
    const Tv2dDeviceCaps caps = printer.GetCanvas().GetDeviceCaps();
    UnitIndex = uint8_t(unitIndex);
    Orientation = uint8_t(printer.GetOrientation());
    PageWidthPixels = w;
    PageHeightPixels = h;
    PrintableWidth = caps.WidthMM / f;
    PrintableHeight = caps.HeightMM / f;
    // Page units per pixel, needed because the sheet size and offsets come in pixels: 4200 pixels
    // over 21 units give 0.005, so an offset of 100 pixels becomes 0.5.
    const double ux = PrintableWidth / PageWidthPixels;
    const double uy = PrintableHeight / PageHeightPixels;
    PhysicalWidth = caps.PhysicalWidth * ux;
    PhysicalHeight = caps.PhysicalHeight * uy;
    OffsetX = caps.PhysicalOffsetX * ux;
    OffsetY = caps.PhysicalOffsetY * uy;
    // Compares the height for orientation 0 and the width for 1, in millimetres: 297 gives 0, 420
    // gives 1. Other orientations leave Format as it was.
    if (Orientation == 0 || Orientation == 1)
        Format = f * (Orientation == 0 ? PhysicalHeight : PhysicalWidth) > 310 ? 1 : 0;
}

double Tv2dPaper::GetMargin(int side) const
{
    switch (side)
    {
    case 0:
        return OffsetX;
    case 1:
        return OffsetY;
    case 2:
        return PhysicalWidth - PrintableWidth - OffsetX;
    case 3:
        return PhysicalHeight - PrintableHeight - OffsetY;
    default:
        return 0;
    }
}

double Tv2dPaper::PixelsPerUnit() const
{
    if (!(PrintableWidth > 0) || !(PrintableHeight > 0))
        return 0;
    return (PageWidthPixels / PrintableWidth + PageHeightPixels / PrintableHeight) / 2;
}

// The mark lies 10.5 mm inside the sheet's edge but is counted from the printable area, hence the
// offsets subtracted: in centimetres with an offset of 0.4 it is 1.05 - 0.4 = 0.65.
bool Tv2dPaper::GetPunchMark(double& x, double& y, bool& atTop) const
{
    if (Format == 2)
        return false;
    const double c = 10.5 / v2dUnitMillimetres(UnitIndex);
    const bool portrait = Orientation != 1;
    const bool large = Format == 1;
    if ((large && portrait) || (!large && !portrait))
    {
        x = PhysicalWidth / 2 - OffsetX;
        y = c - OffsetY;
        atTop = true;
    }
    else
    {
        x = c - OffsetX;
        y = PhysicalHeight / 2 - OffsetY;
        atTop = false;
    }
    return true;
}

bool Tv2dPaper::GetFoldLine(double& x1, double& y1, double& x2, double& y2, bool& horizontal) const
{
    if (Format != 1)
        return false;
    // The fold lies 11 mm past the middle of the sheet: in centimetres and with a width of 42 it
    // is at 1.1 + 21, less the offset.
    const double b = 11.0 / v2dUnitMillimetres(UnitIndex);
    const double q = 0.25;
    if (Orientation == 1)
    {
        x1 = x2 = b + PhysicalWidth / 2 - OffsetX;
        y1 = q;
        y2 = PrintableHeight - q;
        horizontal = false;
    }
    else
    {
        x1 = q;
        x2 = PrintableWidth - q;
        y1 = y2 = b + PhysicalHeight / 2 - OffsetY;
        horizontal = true;
    }
    return true;
}

// ---------------------------------------------------------------- window

Tv2dMultiViewWindow::Tv2dMultiViewWindow(Tv2dCanvas& canvas, std::string name, Tv2dMultiViewManager* creator,
                                         int quadrant, bool withIndex)
    : Creator(creator), ViewManager(Tv2dViewManager::CreateForPrint(canvas)), Canvas(&canvas),
      Name(std::move(name))
{
    SetQuadrant(quadrant);
    if (withIndex)
        ViewManager->ResumeRange();
    if (TgeoTransform2D* t = ViewManager->GetTransform())
        t->SetIdentity();
}

Tv2dMultiViewWindow::~Tv2dMultiViewWindow() = default;

void Tv2dMultiViewWindow::SetQuadrant(int quadrant)
{
    switch (quadrant)
    {
    case 0:
        XDir = 1, YDir = 1;
        break;
    case 1:
        XDir = 1, YDir = -1;
        break;
    case 2:
        XDir = -1, YDir = -1;
        break;
    case 3:
        XDir = -1, YDir = 1;
        break;
    default:
        break;
    }
}

void Tv2dMultiViewWindow::SetRect(double x, double y, double width, double height)
{
    Changed = true;
    X = x;
    Y = y;
    Width = width;
    Height = height;
    // For a mirrored axis the corner is the negated far edge, because UpdateTransform flips the
    // sign after adding it: x = 2 and width = 10 give -12, so content at 0 lands on 12 and grows
    // towards 2. The directions must be set before this is computed.
    CornerX = XDir >= 0 ? x : -x - width;
    CornerY = YDir >= 0 ? y : -y - height;
}

void Tv2dMultiViewWindow::AlignContent(uint32_t flags)
{
    auto box = ViewManager->GetBoundsAtScale(10000);
    if (!box->IsValid())
        return;
    // Free space in content units, as the origin is applied before the scale: width 20 at scale 2
    // with content 6 wide leaves 4. Content larger than the window leaves 0.
    const double roomX = std::max(Width / Scale - box->GetWidth(), 0.0);
    const double roomY = std::max(Height / Scale - box->GetHeight(), 0.0);
    if (TgeoTransform2D* t = GetTransform())
        box->Transform(*t);
    double ox = -box->MinX, oy = -box->MinY;
    // Unshifted content lies at the low end of an unmirrored axis and at the high end of a
    // mirrored one. So flags 1 and 4 need a shift only when their axis is not mirrored, 8 and 2
    // only when it is. Room of 0.1 or less is not used.
    if (roomY > 0.1)
    {
        if ((flags & 1) && YDir > 0)
            oy += roomY;
        if ((flags & 8) && YDir < 0)
            oy += roomY;
    }
    if (roomX > 0.1)
    {
        if ((flags & 4) && XDir > 0)
            ox += roomX;
        if ((flags & 2) && XDir < 0)
            ox += roomX;
    }
    if (flags & 0x10)
    {
        if (roomX > 0.1)
            ox += roomX / 2;
        if (roomY > 0.1)
            oy += roomY / 2;
    }
    SetOrigin(ox, oy);
}

void Tv2dMultiViewWindow::FitToContent(double margin)
{
    if (ViewManager->IsEmpty())
        return;
    Changed = true;
    ViewManager->UntransformAll();
    if (TgeoTransform2D* t = GetTransform())
        t->SetIdentity();
    Tv2dCanvas& c = *Canvas;
    auto fit = [&](const TgeoBoundingBox2D& box)
    {
        // The tighter of the two axes decides; the floor of 1e-6 keeps a flat box from causing a
        // division by zero.
        return std::min((Height - margin) / std::max(box.GetHeight(), 1e-6),
                        (Width - margin) / std::max(box.GetWidth(), 1e-6)) *
               CanvasScalePerCentimetre;
    };
    auto box = ViewManager->GetBounds(nullptr, true);
    c.ResetTransform();
    c.SetScale(fit(*box));
    const double limit = 0.01 * c.GetScale();
    double previous = c.GetScale(), current = previous;
    // Bounds measured on a canvas can depend on its scale, so the fit is repeated while the scale
    // still falls by at least 1 percent of the first one. From 50 the limit is 0.5: 50 to 46 goes
    // on, 46 to 45.8 stops. The pass count bounds the loop.
    for (int pass = 0; pass < 100; ++pass)
    {
        previous = c.GetScale();
        box = ViewManager->GetBounds(&c, false);
        c.SetScale(fit(*box));
        current = c.GetScale();
        if (!(std::fabs(current - previous) >= limit && current <= previous))
            break;
    }
    if (current > previous)
        c.SetScale(previous);
    box = ViewManager->GetBounds(&c, false);
    box->ScaleAboutCenter(FitGrow);
    Scale = fit(*box) / CanvasScalePerCentimetre;
    OriginX = margin - box->MinX;
    OriginY = margin - box->MinY;
}

void Tv2dMultiViewWindow::FitToRect(double x, double y, double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return;
    // Width 20 and height 10 for a 5 by 5 area give min(4, 2) = 2; across the width 20 / 2 - 5 = 5
    // stays free, and half of it, 2.5, centres the area.
    Scale = std::min(Width / width, Height / height);
    if (!(Scale > 0))
        return;
    OriginX = std::max(Width / Scale - width, 0.0) / 2 - x;
    OriginY = std::max(Height / Scale - height, 0.0) / 2 - y;
    Changed = true;
}

void Tv2dMultiViewWindow::BeginUpdate()
{
    if (UpdateCount == 0)
    {
        Changed = false;
        ViewManager->BeginUpdate(5);
    }
    ++UpdateCount;
}

void Tv2dMultiViewWindow::EndUpdate()
{
    // Lowered first because UpdateTransform does nothing while an update is open. A surplus call
    // is brought back to 0 and closes nothing.
    --UpdateCount;
    if (UpdateCount < 0)
        UpdateCount = 0;
    else if (UpdateCount == 0)
    {
        if (Changed || ViewManager->Changed)
            UpdateTransform();
        // The bracket BeginUpdate opened is closed whether or not something
        // changed, so that the view manager does not stay in an update.
        ViewManager->EndUpdate(nullptr, ClipToBounds);
    }
    Changed = false;
}

void Tv2dMultiViewWindow::UpdateTransform()
{
    if (IsUpdating() || Frozen)
        return;
    // Marks the window as updating while it works; the guard lowers the count on every way out,
    // also on the early return without a transform.
    ++UpdateCount;
    struct TLower
    {
        int32_t& n;
        ~TLower() { --n; }
    } lower{UpdateCount};
    // The content still carries the old transform, so it must be undone before the matrix is
    // rebuilt.
    ViewManager->UntransformAll();
    TgeoTransform2D* t = GetTransform();
    if (!t)
        return;
    t->SetIdentity();
    // The steps act in this order: with origin 1, scale 2 and corner 3, content at 4 goes to (4 +
    // 1) * 2 + 3 = 13. The page's own transform comes last and so moves finished page coordinates.
    t->Translate(OriginX, OriginY);
    t->Scale(Scale, Scale);
    t->Translate(CornerX, CornerY);
    t->Scale(XDir, YDir);
    if (Page)
        t->Append(&Page->Transform);
    ViewManager->TransformAll();
}

void Tv2dMultiViewWindow::SetClipBox()
{
    if (!ClipToBounds)
    {
        ViewManager->BoundsBox.Clear();
        return;
    }
    // Content on a framed area stays inside the frame's line: clipped at the
    // line's middle, its white fills would paint over the line's inner half.
    const double inset = Background ? FrameLineWidth() / 2 : 0;
    ViewManager->BoundsBox.SetCoords(X + inset, Y + inset, X + Width - inset, Y + Height - inset);
}

double Tv2dMultiViewWindow::FrameLineWidth() const
{
    return std::isfinite(BorderWidth) && BorderWidth >= 0 ? BorderWidth : 0.025;
}

Tv2dDeviceRect Tv2dMultiViewWindow::GetDeviceRect(const Tv2dCanvas& canvas) const
{
    return {0, 0, canvas.WorldToDeviceLength(X + Width), canvas.WorldToDeviceLength(Y + Height)};
}

void Tv2dMultiViewWindow::Draw(Tv2dCanvas& canvas)
{
    SetClipBox();
    const Tv2dDeviceRect saved = canvas.GetViewport();
    canvas.SetViewport(GetDeviceRect(canvas));
    struct TRestore
    {
        Tv2dCanvas& c;
        Tv2dDeviceRect v;
        ~TRestore() { c.SetViewport(v); }
    } restore{canvas, saved};
    if (Background)
        DrawBackground(canvas);
    ViewManager->Redraw(&canvas, 2, ClipToBounds);
}

void Tv2dMultiViewWindow::DrawBackground(Tv2dCanvas& canvas)
{
    if (!(Width > 0) || !(Height > 0))
        return;
    TgeoPolygon2D area;
    area.AddPoint(X, Y, 0);
    area.AddPoint(X + Width, Y, 0);
    area.AddPoint(X + Width, Y + Height, 0);
    area.AddPoint(X, Y + Height, 0);
    Tv2dPolygon sheet(area, false);
    auto fill = std::make_unique<Tv2DFillAttrib>("");
    const double width = FrameLineWidth();
    for (int v = 0; v < 3; ++v)
    {
        fill->SetVariant(1, 0x000000, 0xFFFFFF, v, psSolid, bsSolid);
        fill->SetPrintVariant(0x000000, 0xFFFFFF, width, v);
    }
    sheet.SetAttrib(std::move(fill));
    sheet.Draw(canvas);
}

// ---------------------------------------------------------------- page

Tv2dMultiViewManager::Tv2dMultiViewManager(Tv2dCanvas& canvas, int unitIndex)
    : UnitIndex(uint8_t(unitIndex)), Canvas(&canvas)
{
}

Tv2dMultiViewManager::~Tv2dMultiViewManager()
{
    Clear();
}

// The page only borrows a window given this way: its owner must keep it alive until it is removed
// or the page is cleared.
void Tv2dMultiViewManager::AddWindow(Tv2dMultiViewWindow* window)
{
    if (!window)
        return;
    Changed = true;
    window->Page = this;
    Windows.push_back(window);
}

void Tv2dMultiViewManager::AddWindow(std::unique_ptr<Tv2dMultiViewWindow> window)
{
    if (!window)
        return;
    Tv2dMultiViewWindow* w = window.get();
    w->Creator = this;
    fOwned.push_back(std::move(window));
    AddWindow(w);
}

void Tv2dMultiViewManager::Release(Tv2dMultiViewWindow* window)
{
    auto it = std::find_if(fOwned.begin(), fOwned.end(), [&](const auto& p) { return p.get() == window; });
    // Erasing destroys the window, so callers take it out of Windows first. A borrowed window
    // lives on: its Page is cleared before UpdateTransform, which then rebuilds the transform
    // without the page's part.
    if (window->Creator == this && it != fOwned.end())
    {
        fOwned.erase(it);
        return;
    }
    window->Page = nullptr;
    window->UpdateTransform();
}

void Tv2dMultiViewManager::RemoveWindow(const std::string& name)
{
    auto it =
        std::find_if(Windows.begin(), Windows.end(), [&](Tv2dMultiViewWindow* w) { return w->Name == name; });
    if (it == Windows.end())
        return;
    Changed = true;
    Tv2dMultiViewWindow* w = *it;
    Windows.erase(it);
    Release(w);
}

void Tv2dMultiViewManager::MoveWindowFirst(const std::string& name)
{
    auto it =
        std::find_if(Windows.begin(), Windows.end(), [&](Tv2dMultiViewWindow* w) { return w->Name == name; });
    // A swap, not a shift: moving C in A, B, C gives C, B, A. The first window is drawn first, so
    // later ones paint over it.
    if (it != Windows.end())
        std::iter_swap(Windows.begin(), it);
}

void Tv2dMultiViewManager::Clear()
{
    Changed = true;
    std::vector<Tv2dMultiViewWindow*> windows = std::move(Windows);
    Windows.clear();
    for (Tv2dMultiViewWindow* w : windows)
        Release(w);
    fOwned.clear();
}

void Tv2dMultiViewManager::ClearForDestruction()
{
    Changed = true;
    for (Tv2dMultiViewWindow* w : Windows)
        w->Page = nullptr;
    Windows.clear();
    fOwned.clear();
}

Tv2dMultiViewWindow* Tv2dMultiViewManager::GetWindow(int index) const
{
    return index >= 0 && index < WindowCount() ? Windows[size_t(index)] : nullptr;
}

void Tv2dMultiViewManager::BeginUpdate(uint8_t mode)
{
    if (UpdateCount == 0)
    {
        Changed = false;
        RedrawMode = mode == 0 ? DefaultRedrawMode : mode;
        for (Tv2dMultiViewWindow* w : Windows)
            w->BeginUpdate();
    }
    ++UpdateCount;
}

void Tv2dMultiViewManager::EndUpdate()
{
    if (UpdateCount <= 0)
        return;
    --UpdateCount;
    if (UpdateCount > 0)
        return;
    // Asked before the windows close their updates, because each EndUpdate clears the window's
    // Changed flag.
    const bool changed = IsChanged();
    for (Tv2dMultiViewWindow* w : Windows)
        w->EndUpdate();
    if (changed)
        Redraw(nullptr, RedrawMode);
    Changed = false;
}

bool Tv2dMultiViewManager::IsChanged()
{
    if (!Changed)
        for (Tv2dMultiViewWindow* w : Windows)
            if (w->Changed || w->ViewManager->Changed)
            {
                Changed = true;
                break;
            }
    return Changed;
}

// Modes 1 and 2 draw the windows straight onto the canvas, 3 and 4 copy a finished bitmap whose
// size and transform come from the page's own canvas, and other modes draw nothing.
void Tv2dMultiViewManager::Redraw(Tv2dCanvas* canvas, uint8_t mode)
{
    Tv2dCanvas& c = canvas ? *canvas : *Canvas;
    if (mode == 1 || mode == 2)
    {
        for (Tv2dMultiViewWindow* w : Windows)
            w->Draw(c);
    }
    else if (mode == 3 || mode == 4)
    {
        std::unique_ptr<Tv2dDeviceBitmap> bitmap = RenderBitmap();
        if (bitmap)
        {
            Tv2dDeviceCanvas& device = c.Device();
            const uint32_t saved = device.GetCopyMode();
            device.SetCopyMode(cmSrcCopy);
            device.Draw(0, 0, *bitmap);
            device.SetCopyMode(saved);
        }
    }
}

std::unique_ptr<Tv2dDeviceBitmap> Tv2dMultiViewManager::RenderBitmap()
{
    const Tv2dDeviceRect& v = Canvas->GetViewport();
    std::unique_ptr<Tv2dDeviceBitmap> bitmap =
        Canvas->Device().CreateBitmap(std::abs(v.Right - v.Left), std::abs(v.Bottom - v.Top));
    if (!bitmap)
        return nullptr;
    {
        // This canvas draws into the bitmap and ends with the block, before the bitmap is handed
        // out. Mode 2 keeps Redraw from coming back here.
        Tv2dCanvas bc(bitmap->GetCanvas(), dkScreen);
        bc.SetTransform(Canvas->GetTransform());
        bc.SetBrush(Canvas->GetBrush());
        Redraw(&bc, 2);
    }
    return bitmap;
}

void Tv2dMultiViewManager::Print(Iv2dPrinter* printer, int unitIndex)
{
    if (!printer)
        return;
    Tv2dCanvas canvas(printer->GetCanvas(), dkPrinter);
    auto paper = Tv2dPaper::CreateForPrinter(*printer, unitIndex);
    canvas.ResetTransform();
    canvas.SetAxisDirections(1, -1);
    canvas.SetScale(paper->PixelsPerUnit());
    Redraw(&canvas, 2);
}

// ---------------------------------------------------------------- preview

int32_t Tv2dToGmAdapter::PreviewResolution(const Tv2dDeviceCanvas& canvas)
{
    const int32_t dpi = canvas.GetDeviceCaps().PixelsPerInchX;
    // Low resolutions are replaced: 96 gives 300, while 200 stays.
    return dpi < 150 ? 300 : dpi;
}

std::unique_ptr<Tv2dCanvas> Tv2dToGmAdapter::CreateCanvas(Tv2dDeviceCanvas& platformCanvas, double zoom)
{
    auto c = std::make_unique<Tv2dCanvas>(platformCanvas, dkPreview);
    const double pixels = std::nearbyint(zoom * PreviewResolution(platformCanvas));
    c->SetAxisDirections(1, -1);
    c->SetScale(Conversion * pixels * zoom * UnitFactor);
    c->GetTransform().SetOffsetX(OffsetX);
    c->GetTransform().SetOffsetY(OffsetY);
    return c;
}

void Tv2dToGmAdapter::Draw(Tv2dDeviceCanvas& platformCanvas, double zoom)
{
    auto c = CreateCanvas(platformCanvas, zoom);
    Page->Redraw(c.get(), 2);
}

void AttachToPreview(Tv2dMultiViewManager& page, Iv2dPreviewSurface& preview)
{
    preview.SetCanvasOption(3);
    // The adapter draws the page it is given here, so the page must outlive the preview's use of
    // it.
    auto adapter = std::make_unique<Tv2dToGmAdapter>(page, 3);
    double x = 0, y = 0;
    preview.GetMargins(x, y);
    adapter->SetOffsets(x, y);
    adapter->Conversion = preview.UnitConversion(3);
    // Centimetres in one page unit: index 0, the millimetre, gives 0.1 and index 2, the decimetre,
    // gives 10.
    switch (page.UnitIndex)
    {
    case 0:
        adapter->SetUnitFactor(0.1);
        break;
    case 1:
        adapter->SetUnitFactor(1.0);
        break;
    case 2:
        adapter->SetUnitFactor(10.0);
        break;
    default:
        adapter->SetUnitFactor(100.0);
        break;
    }
    preview.AddAdapter(std::move(adapter));
}

} // namespace sy
