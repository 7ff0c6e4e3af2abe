#include "Tools/tlZoomTools.h"

#include "Tools/tlToolSeams.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

#include <cstdlib>

namespace sy
{

namespace
{
TStdToolSettings* gStdSettings = nullptr;

void Redraw(TDocumentNode* node)
{
    tl::RefreshView(node);
}
} // namespace

// --- TtlViewTool

Tv2dViewManager* TtlViewTool::ViewManager() const
{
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
    tree.SetCurrent(own);
}

// --- TWindowZoomTool

TWindowZoomTool::TWindowZoomTool(TObject* owner, TDocumentNode* node)
    : TtlViewTool(owner, node, "Fensterzoom", "Klicken und Rahmen aufziehen")
{
}

TWindowZoomTool::~TWindowZoomTool() = default;

void TWindowZoomTool::MouseDown(TObject*, int button, TShiftState, int x, int y)
{
    fBand.reset();
    fBanding = false;
    Tv2dViewManager* vm = ViewManager();
    if (!vm || !vm->Canvas)
        return;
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
    if (viewport.Right <= viewport.Left || viewport.Bottom <= viewport.Top)
        return;
    fBanding = true;
    fAnchorX = fCornerX = x;
    fAnchorY = fCornerY = y;
    if (IctrlRubberCanvas* canvas = GetDocumentNode()->GetRubberCanvas())
        fBand = std::make_unique<TRubberBand>(*canvas, x, y, 0.0);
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
        fBand.reset();
        fBanding = false;
        if (Tv2dViewManager* vm = ViewManager(); vm && vm->Canvas)
        {
            const Tv2dDeviceRect rect{std::min(fAnchorX, fCornerX), std::min(fAnchorY, fCornerY),
                                      std::max(fAnchorX, fCornerX), std::max(fAnchorY, fCornerY)};
            vm->Canvas->ZoomToDeviceRect(rect);
            Redraw(GetDocumentNode());
        }
    }
    Remove();
}

// --- TPanTool

TPanTool::TPanTool(TObject* owner, TDocumentNode* node) : TtlViewTool(owner, node, "Pan", "Klicken und ziehen") {}

void TPanTool::MouseDown(TObject*, int button, TShiftState, int x, int y)
{
    Tv2dViewManager* vm = ViewManager();
    if (button != mbLeft || !vm || !vm->Canvas)
        return;
    fActive = true;
    vm->Canvas->SaveView();
    fLastX = x;
    fLastY = y;
}

void TPanTool::MouseMove(TObject*, TShiftState, int x, int y)
{
    Tv2dViewManager* vm = ViewManager();
    if (!fActive || !vm || !vm->Canvas)
        return;
    // the view is drawn again where it moved to; a picture of its
    // surroundings prepared in advance would take hundreds of megabytes on a
    // large screen
    vm->Canvas->Pan(double(x - fLastX), double(y - fLastY));
    fLastX = x;
    fLastY = y;
    Redraw(GetDocumentNode());
}

void TPanTool::MouseUp(TObject* sender, int button, TShiftState shift, int x, int y)
{
    if (button != mbLeft)
        return;
    if (fActive)
    {
        MouseMove(sender, shift, x, y);
        if (Tv2dViewManager* vm = ViewManager(); vm && vm->Canvas)
            vm->Canvas->ArmViewHistory();
        fActive = false;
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
    vm->Canvas->PanZoomTo(x, y);
    Redraw(GetDocumentNode());
}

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

TStdToolSettings::TStdToolSettings(TAccessControl* control) : ToptSYCluster("Tools.StandardTools", false, control)
{
}

TStdToolSettings::~TStdToolSettings()
{
    if (gStdSettings == this)
        gStdSettings = nullptr;
}

TStdToolSettings& TStdToolSettings::Get()
{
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
    AddInteger("Style", 2);
}

} // namespace sy
