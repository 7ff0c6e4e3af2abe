/*
 * Moves the view of a 2D window by mouse gestures and single zoom steps, and keeps two clusters of
 * tool settings. A tool starts its gesture at the left press, follows the mouse moves, and takes
 * itself off with Remove at the left release; Terminate gives the gesture up first. TPanTool
 * leaves the drag itself to TtlViewPan, which shows a ready picture or, without one, pans the
 * canvas move by move. The settings create their colours in DefineEntries and read them again in
 * Reload, and the standard settings pass theirs on to a shared crayon.
 */
#include "Tools/tlZoomTools.h"

#include "Tools/tlConstraintSettings.h"
#include "Tools/tlToolSeams.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"
#include "v2d/v2dZooming.h"

#include <algorithm>
#include <cstdlib>

namespace sy
{

namespace
{
// Get fills these pointers on first use and SetInstance replaces them. Nothing here deletes what
// they point to; a cluster clears its own pointer when it is destroyed.
TStdToolSettings* gStdSettings = nullptr;
TBuilderToolSettings* gBuilderSettings = nullptr;

// The values hold blue in the high byte and red in the low byte, the reverse of the usual RRGGBB
// notation.
constexpr TColorRef kToolBlue = 0xFF0000;
constexpr TColorRef kToolAqua = 0xFFFF00;
constexpr TColorRef kToolRed = 0x0000FF;
constexpr TColorRef kToolSilver = 0xC0C0C0;
const char* const kConstructionCrayon = "STD_TL_CONSTRUCTION_CRYN";

std::unique_ptr<Tv2dColor> ToolSettingsColor(TColorRef every)
{
    auto color = std::make_unique<Tv2dColor>(true);
    color->SetColors(every, every, every, "", true);
    return color;
}

void Redraw(TDocumentNode* node)
{
    tl::RefreshView(node);
}
} // namespace

// --- TtlViewTool

Tv2dViewManager* TtlViewTool::ViewManager() const
{
    // Null when the tool has no node, or the node no view. The mouse handlers ask anew at each
    // event and test the result, so a view manager that is no longer there ends in no action.
    return fNode && fNode->View() ? fNode->View()->GetViewManager() : nullptr;
}

void TtlViewTool::GetStateText(std::string& text)
{
    text = fName + ": " + fInstruction;
}

void TtlViewTool::AddStateInfo(TToolStateInfoTree& tree, bool asChild, bool)
{
    auto name = std::make_unique<TToolStateInfoNode>(std::make_unique<TToolStateInfo>(fName, 0));
    TToolStateInfoNode* own = asChild ? tree.AddChild(std::move(name)) : tree.AddSibling(std::move(name));
    tree.AddChild(std::make_unique<TToolStateInfoNode>(std::make_unique<TToolStateInfo>(fInstruction, 0)));
    // The tool's own node becomes current again, so that what is added next is placed relative to
    // the tool and not to its instruction.
    tree.SetCurrent(own);
}

void TtlViewTool::KeyDown(TObject* sender, int& key, TShiftState shift)
{
    if (key == tkEscape)
        Cancel();
    else
        TTool::KeyDown(sender, key, shift);
}

void TtlViewTool::Terminate(bool, int)
{
    // The gesture is given up while the tool is still in place. Remove is the last step in the
    // handlers here too, with no member used after it.
    GiveUpGesture();
    Remove();
}

// --- TWindowZoomTool

TWindowZoomTool::TWindowZoomTool(TObject* owner, TDocumentNode* node)
    : TtlViewTool(owner, node, "Fensterzoom", "Klicken und Rahmen aufziehen")
{
}

// Defined here because the header only declares TRubberBand, and unique_ptr needs the full type to
// delete it.
TWindowZoomTool::~TWindowZoomTool() = default;

void TWindowZoomTool::MouseDown(TObject*, int button, TShiftState, int x, int y)
{
    // Any press, whatever its button, drops a frame still being drawn, so two frames never run at
    // once.
    fBand.reset();
    fBanding = false;
    Tv2dViewManager* vm = ViewManager();
    if (!vm || !vm->Canvas)
        return;
    // The right button is a shortcut: it shows the whole extents and ends the tool without a
    // frame.
    if (button == mbRight)
    {
        vm->ZoomToExtents(vm->Canvas->GetViewport(), nullptr);
        Redraw(GetDocumentNode());
        Remove();
        return;
    }
    if (button != mbLeft)
        return;
    const Tv2dDeviceRect& viewport = vm->Canvas->GetViewport();
    // A viewport without width or height has nothing to zoom into, so no frame is started.
    if (viewport.Right <= viewport.Left || viewport.Bottom <= viewport.Top)
        return;
    fBanding = true;
    fAnchorX = fCornerX = x;
    fAnchorY = fCornerY = y;
    // The node is not null here, since ViewManager found a view through it. Without a rubber
    // canvas the frame is not visible, but the zoom still works from the stored corners.
    if (IctrlRubberCanvas* canvas = GetDocumentNode()->GetRubberCanvas())
        fBand = std::make_unique<TRubberBand>(*canvas, x, y, 0.0);
}

void TWindowZoomTool::GiveUpGesture()
{
    fBand.reset();
    fBanding = false;
}

void TWindowZoomTool::MouseMove(TObject*, TShiftState, int x, int y)
{
    if (!fBanding)
        return;
    fCornerX = x;
    fCornerY = y;
    if (fBand)
        fBand->MoveTo(x, y);
}

void TWindowZoomTool::MouseUp(TObject*, int button, TShiftState, int x, int y)
{
    if (button != mbLeft)
        return;
    if (fBanding)
    {
        fCornerX = x;
        fCornerY = y;
        // The frame goes before the zoom and the redraw, so it does not outlast the view it was
        // drawn on.
        fBand.reset();
        fBanding = false;
        if (Tv2dViewManager* vm = ViewManager(); vm && vm->Canvas)
        {
            // The drag may run in any direction, so the corners are sorted: from (300, 200) to
            // (100, 50) gives the rectangle 100, 50, 300, 200.
            const Tv2dDeviceRect rect{std::min(fAnchorX, fCornerX), std::min(fAnchorY, fCornerY),
                                      std::max(fAnchorX, fCornerX), std::max(fAnchorY, fCornerY)};
            vm->Canvas->ZoomToDeviceRect(rect);
            Redraw(GetDocumentNode());
        }
    }
    // A left release ends the tool even when no frame was started, for example after a press on an
    // empty viewport.
    Remove();
}

// --- TtlViewPan

TtlViewPan::TtlViewPan(Tv2dViewManager& viewManager, TDocumentNode* node, int x, int y)
    : fViewManager(viewManager), fNode(node), fPan(std::make_unique<Tv2dPanTool>(viewManager)), fLastX(x),
      fLastY(y)
{
    // A drag inside the window brings at most the window's width and height
    // into it on either side
    const Tv2dDeviceRect& viewport = viewManager.Canvas->GetViewport();
    fPan->ScreenWidth = std::abs(viewport.Right - viewport.Left);
    fPan->ScreenHeight = std::abs(viewport.Bottom - viewport.Top);
    fPan->RequestPaint = [this] { ShowPicture(); };
    fPan->MouseDown(x, y);
}

// Does not end the drag: whoever owns the object calls End before dropping it.
TtlViewPan::~TtlViewPan() = default;

bool TtlViewPan::HasPicture() const noexcept
{
    return fPan->Bitmap != nullptr;
}

void TtlViewPan::MoveTo(int x, int y)
{
    if (fEnded)
        return;
    if (HasPicture())
        fPan->MouseMove(x, y);
    else
    {
        // Without a picture the canvas moves by the step since the last position: from x = 100 to
        // x = 130 it pans by 30. The last position must therefore be updated after each move; End
        // needs it as well.
        fViewManager.Canvas->Pan(double(x - fLastX), double(y - fLastY));
        Redraw(fNode);
    }
    fLastX = x;
    fLastY = y;
}

// Paints for the pan tool through RequestPaint, and needs its bitmap to exist.
void TtlViewPan::ShowPicture()
{
    Tv2dCanvas& canvas = *fViewManager.Canvas;
    Tv2dDeviceBitmap& picture = *fPan->Bitmap;
    const Tv2dDevicePoint at = fPan->DrawPosition;
    const Tv2dDeviceRect& v = canvas.GetViewport();
    // beyond the picture (the mouse left the window) the view is empty
    // until the drag ends
    if (at.X > std::min(v.Left, v.Right) || at.Y > std::min(v.Top, v.Bottom) ||
        at.X + picture.GetWidth() < std::max(v.Left, v.Right) ||
        at.Y + picture.GetHeight() < std::max(v.Top, v.Bottom))
        canvas.FillBackground();
    Tv2dDeviceCanvas& device = canvas.Device();
    // The device is shared with other drawing, so its copy mode is put back after the picture is
    // drawn.
    const uint32_t mode = device.GetCopyMode();
    device.SetCopyMode(cmSrcCopy);
    device.Draw(at.X, at.Y, picture);
    device.SetCopyMode(mode);
}

void TtlViewPan::End()
{
    // A second call does nothing, and once the flag is set MoveTo ignores further moves.
    if (fEnded)
        return;
    fEnded = true;
    // the picture goes and the view is drawn where the drag left it
    fPan->MouseUp(fLastX, fLastY);
    Redraw(fNode);
}

// --- TPanTool

TPanTool::TPanTool(TObject* owner, TDocumentNode* node)
    : TtlViewTool(owner, node, "Pan", "Klicken und ziehen")
{
}

TPanTool::~TPanTool() = default;

void TPanTool::MouseDown(TObject*, int button, TShiftState, int x, int y)
{
    Tv2dViewManager* vm = ViewManager();
    if (button != mbLeft || !vm || !vm->Canvas)
        return;
    fPan = std::make_unique<TtlViewPan>(*vm, GetDocumentNode(), x, y);
}

void TPanTool::MouseMove(TObject*, TShiftState, int x, int y)
{
    if (fPan)
        fPan->MoveTo(x, y);
}

void TPanTool::GiveUpGesture()
{
    // the view stays where the drag moved it, as a step of its own
    if (fPan)
        fPan->End();
    fPan.reset();
}

void TPanTool::MouseUp(TObject*, int button, TShiftState, int x, int y)
{
    if (button != mbLeft)
        return;
    if (fPan)
    {
        // The release point may differ from the last move, so the drag is taken there before it
        // ends.
        fPan->MoveTo(x, y);
        fPan->End();
        fPan.reset();
    }
    Remove();
}

// --- TPanZoomTool

TPanZoomTool::TPanZoomTool(TObject* owner, TDocumentNode* node)
    : TtlViewTool(owner, node, "Panzoom", "Klicken und ziehen")
{
}

void TPanZoomTool::MouseDown(TObject*, int button, TShiftState, int x, int y)
{
    Tv2dViewManager* vm = ViewManager();
    if (button != mbLeft || !vm || !vm->Canvas)
        return;
    fActive = true;
    vm->Canvas->BeginPanZoom(x, y);
    fStartX = x;
    fStartY = y;
    Redraw(GetDocumentNode());
}

void TPanZoomTool::MouseMove(TObject*, TShiftState, int x, int y)
{
    Tv2dViewManager* vm = ViewManager();
    if (!fActive || !vm || !vm->Canvas)
        return;
    // The view is redrawn first and the line drawn after it, so that the line lies on top of the
    // new picture.
    vm->Canvas->PanZoomTo(x, y);
    Redraw(GetDocumentNode());
    // the line from the press says how far the drag zooms
    vm->Canvas->DrawZoomIndicator(fStartX, fStartY, x, y);
}

void TPanZoomTool::GiveUpGesture()
{
    // EndPanZoom must only follow a BeginPanZoom, which fActive stands for. The redraw also clears
    // the line of the last move.
    if (!fActive)
        return;
    fActive = false;
    if (Tv2dViewManager* vm = ViewManager(); vm && vm->Canvas)
        vm->Canvas->EndPanZoom();
    Redraw(GetDocumentNode());
}

// The release position is not used: the view stays where the last MouseMove put it.
void TPanZoomTool::MouseUp(TObject*, int button, TShiftState, int, int)
{
    if (button != mbLeft)
        return;
    if (fActive)
    {
        if (Tv2dViewManager* vm = ViewManager(); vm && vm->Canvas)
            vm->Canvas->EndPanZoom();
        Redraw(GetDocumentNode());
        fActive = false;
    }
    Remove();
}

// --- zoom steps

void ZoomViewIn(TDocumentNode& node)
{
    // Without a view, view manager or canvas the step does nothing, and nothing is redrawn. The
    // other two steps follow the same rule.
    Tv2dViewManager* vm = node.View() ? node.View()->GetViewManager() : nullptr;
    if (!vm || !vm->Canvas)
        return;
    vm->Canvas->ZoomIn(ToolZoomFactor);
    Redraw(&node);
}

void ZoomViewOut(TDocumentNode& node)
{
    Tv2dViewManager* vm = node.View() ? node.View()->GetViewManager() : nullptr;
    if (!vm || !vm->Canvas)
        return;
    vm->Canvas->ZoomOut(ToolZoomFactor);
    Redraw(&node);
}

void ZoomViewBack(TDocumentNode& node)
{
    Tv2dViewManager* vm = node.View() ? node.View()->GetViewManager() : nullptr;
    if (!vm || !vm->Canvas)
        return;
    vm->Canvas->PreviousView();
    Redraw(&node);
}

// --- TStdToolSettings

TStdToolSettings::TStdToolSettings(TAccessControl* control)
    : ToptSYCluster("Tools.StandardTools", false, control)
{
    // As a client of the screen colours the cluster gets ColorsChanged, which defines the crayon
    // again. The destructor must sign off, or a later colour change would call a destroyed object.
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->AddClient(this);
}

TStdToolSettings::~TStdToolSettings()
{
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->RemoveClient(this);
    // Another cluster may have been installed with SetInstance meanwhile; its pointer must stay.
    if (gStdSettings == this)
        gStdSettings = nullptr;
}

TStdToolSettings& TStdToolSettings::Get()
{
    // After SetInstance(nullptr) the next call creates a new cluster.
    if (!gStdSettings)
        gStdSettings = ToptAppBase::Instance().CreateCluster<TStdToolSettings>();
    return *gStdSettings;
}

void TStdToolSettings::SetInstance(TStdToolSettings* settings)
{
    gStdSettings = settings;
}

void TStdToolSettings::DefineEntries()
{
    AddBoolean("DoPreview", false);
    AddBoolean("UseOrtho", true);
    // Blue is the general default, and the following call sets aqua under the name "CAD". The
    // crayon is defined last because it reads both this colour and the "Style" entry.
    fColor = ToolSettingsColor(kToolBlue);
    fColor->SetColors(kToolAqua, kToolAqua, kToolAqua, "CAD", false);
    fColor->WriteOptions(WorkingGroup(), "Color");
    AddEntry(std::make_unique<Tv2dPenStyleEntry>("Style", uint8_t(psDot)));
    DefineCrayon();
}

void TStdToolSettings::Reload(bool notify)
{
    // The base class reloads the entries first; then the colour is read from them, and only then
    // can the crayon take over the new colour and style.
    ToptSYCluster::Reload(notify);
    if (fColor)
        fColor->ReadOptions(WorkingGroup(), "Color");
    DefineCrayon();
}

TColorRef TStdToolSettings::GetColor() const
{
    // Blue also serves before DefineEntries has created the colour.
    return fColor ? fColor->GetColor(0) : kToolBlue;
}

int TStdToolSettings::GetStyle() const
{
    return ToolSettingsWord(*this, "Style", psDot, 5);
}

void TStdToolSettings::DefineCrayon()
{
    // A reload or colour change can still arrive while the program ends, so the crayons are not
    // asked for once they are shut down.
    if (Tv2dCrayons::IsShutDown())
        return;
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    // Both variants get the same pen.
    for (int variant = 0; variant < 2; ++variant)
        crayons.DefineLineCrayon(kConstructionCrayon, GetColor(), 1, variant, uint8_t(GetStyle()));
}

void TStdToolSettings::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    page.Options.push_back(
        ToolOptionDescription(ToptEditorKind::CheckBox, "DoPreview", "Vorschau verwenden", "Vorschau"));
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::CheckBox, "UseOrtho",
                                                 "Rechtwinkligen Zwang verwenden", "Objektgriffe"));
    // The option name is the prefix "Color" from DefineEntries with "NormalColor" added; the two
    // must be changed together.
    page.Options.push_back(
        ToolOptionDescription(ToptEditorKind::Color, "ColorNormalColor", "Farbe", "Konstruktionslinien"));
    page.Options.push_back(
        ToolOptionDescription(ToptEditorKind::ToolPenStyle, "Style", "Strichart", "Konstruktionslinien"));
    pages.push_back(std::move(page));
}

// --- TBuilderToolSettings

namespace
{
struct TBuilderColorEntry
{
    const char* Prefix;
    TColorRef Color;
};
// The rows are indexed by TColorIndex and must keep its order. A new index without a row would get
// a null Prefix, as the array takes its size from bcCount.
const TBuilderColorEntry kBuilderColors[TBuilderToolSettings::bcCount] = {
    {"PreviewLineColor", kToolBlue},
    {"PreviewFillColor", kToolSilver},
    {"SelectLineColor", kToolRed},
    {"SelectFillColor", kToolBlue},
};
} // namespace

TBuilderToolSettings::TBuilderToolSettings(TAccessControl* control)
    : ToptSYCluster("Tools.BuilderTools", false, control)
{
}

TBuilderToolSettings::~TBuilderToolSettings()
{
    if (gBuilderSettings == this)
        gBuilderSettings = nullptr;
}

TBuilderToolSettings& TBuilderToolSettings::Get()
{
    if (!gBuilderSettings)
        gBuilderSettings = ToptAppBase::Instance().CreateCluster<TBuilderToolSettings>();
    return *gBuilderSettings;
}

void TBuilderToolSettings::SetInstance(TBuilderToolSettings* settings)
{
    gBuilderSettings = settings;
}

void TBuilderToolSettings::DefineEntries()
{
    // Creates the colour with its default from the table and stores it under the row's prefix;
    // bcSelectLine, for example, writes red as "SelectLineColor".
    auto color = [this](TColorIndex index)
    {
        fColors[index] = ToolSettingsColor(kBuilderColors[index].Color);
        fColors[index]->WriteOptions(WorkingGroup(), kBuilderColors[index].Prefix);
    };
    color(bcPreviewLine);
    AddInteger("PreviewLineWidth", 2);
    AddEntry(std::make_unique<Tv2dPenStyleEntry>("PreviewLineStyle", uint8_t(psSolid)));
    color(bcPreviewFill);
    AddEntry(std::make_unique<Tv2dHatchStyleEntry>("PreviewFillStyle", uint8_t(1)));
    color(bcSelectLine);
    AddInteger("SelectLineWidth", 2);
    AddEntry(std::make_unique<Tv2dPenStyleEntry>("SelectLineStyle", uint8_t(psSolid)));
    color(bcSelectFill);
    AddEntry(std::make_unique<Tv2dHatchStyleEntry>("SelectFillStyle", uint8_t(2)));
}

void TBuilderToolSettings::Reload(bool notify)
{
    ToptSYCluster::Reload(notify);
    // Colours that DefineEntries has not created yet are skipped.
    for (int i = 0; i < bcCount; ++i)
        if (fColors[i])
            fColors[i]->ReadOptions(WorkingGroup(), kBuilderColors[i].Prefix);
}

TColorRef TBuilderToolSettings::GetColor(TColorIndex index) const
{
    // An index outside the table gives 0. A valid index whose colour is not created yet gives the
    // default from the table.
    if (index < 0 || index >= bcCount)
        return 0;
    return fColors[index] ? fColors[index]->GetColor(0) : kBuilderColors[index].Color;
}

void TBuilderToolSettings::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    for (const char* kind : {"Preview", "Select"})
    {
        // Compared as a string, because comparing the two pointers would not compare the text.
        const char* sheet = std::string(kind) == "Preview" ? "Vorschau" : "Auswahl";
        const std::string key(kind);
        // The names are put together from the kind: "Preview" and "LineWidth" give
        // "PreviewLineWidth", the entry added in DefineEntries. Renaming an entry there means
        // changing the matching ending here.
        page.Options.push_back(ToolOptionDescription(ToptEditorKind::Color, key + "LineColorNormalColor",
                                                     "Farbe", "Linie", sheet));
        page.Options.push_back(ToolOptionDescription(ToptEditorKind::Integer, key + "LineWidth",
                                                     "Stichstärke", "Linie", sheet, 0, 100, "Pixel"));
        page.Options.push_back(ToolOptionDescription(ToptEditorKind::ToolPenStyle, key + "LineStyle",
                                                     "Strichart", "Linie", sheet));
        page.Options.push_back(ToolOptionDescription(ToptEditorKind::Color, key + "FillColorNormalColor",
                                                     "Farbe", "Füllung", sheet));
        page.Options.push_back(
            ToolOptionDescription(ToptEditorKind::ToolHatchStyle, key + "FillStyle", "", "Füllung", sheet));
    }
    pages.push_back(std::move(page));
}

} // namespace sy
