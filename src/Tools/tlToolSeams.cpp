/*
 * Keeps the three hooks through which the tools reach the program's windows: the source of the
 * active view, the redraw function and the option bar. Each setter swaps its hook and returns the
 * old one, so a caller can put it back. With no hook set, the view is empty, the redraw goes
 * directly to the node's view manager and the bar is null.
 */
#include "Tools/tlToolSeams.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "v2d/v2dViewManager.h"

namespace sy::tl
{

namespace
{
TActiveViewSource gActive;
TViewRefresh gRefresh;
ItlToolOptionBar* gBar = nullptr;
} // namespace

ItlToolOptionBar* SetToolOptionBar(ItlToolOptionBar* bar)
{
    std::swap(gBar, bar);
    return bar;
}

ItlToolOptionBar* ToolOptionBar()
{
    return gBar;
}

TActiveViewSource SetActiveViewSource(TActiveViewSource source)
{
    std::swap(gActive, source);
    return source;
}

TViewRefresh SetViewRefresh(TViewRefresh refresh)
{
    std::swap(gRefresh, refresh);
    return refresh;
}

TtlActiveView ActiveView()
{
    return gActive ? gActive() : TtlActiveView{};
}

void RefreshView(TDocumentNode* node)
{
    // A registered refresh replaces the direct redraw below altogether and gets the node even when
    // it is null.
    if (gRefresh)
    {
        gRefresh(node);
        return;
    }
    Tv2dViewManager* vm = node && node->View() ? node->View()->GetViewManager() : nullptr;
    if (!vm)
        return;
    vm->Invalidate(true);
    vm->RedrawUnlessUpdating(nullptr, 3, false);
}

void EraseFeedback(Tv2dViewManager* viewManager, TObject* owner) noexcept
{
    if (!viewManager)
        return;
    try
    {
        // An update that failed to begin has no end to pair with, so the removal is skipped too.
        viewManager->BeginUpdate();
    }
    catch (...)
    {
        return;
    }
    // the bracket closes also when the removal fails, or the view would
    // wait for its end for good
    try
    {
        viewManager->DeleteOwner(owner);
    }
    catch (...)
    {
    }
    try
    {
        viewManager->EndUpdate();
    }
    catch (...)
    {
    }
}

void ResetSeams()
{
    gActive = nullptr;
    gRefresh = nullptr;
    gBar = nullptr;
}

} // namespace sy::tl
