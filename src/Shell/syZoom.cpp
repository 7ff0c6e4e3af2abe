/*
 * Defines the zoom options with their settings page and turns wheel steps into a scale change
 * about the cursor. The settings are one shared cluster, created on first use and held in a
 * file-wide pointer that its destructor clears. The zoom function does not read them: its caller
 * passes the factor in.
 */
#include "Shell/syZoom.h"

#include "Options/optTranslation.h"

#include <cmath>

namespace sy
{

namespace
{
TZoomToolSettings* gZoomSettings = nullptr;
}

TZoomToolSettings::TZoomToolSettings(TAccessControl* control)
    : ToptSYCluster("Tools.ZoomTools", false, control)
{
}

TZoomToolSettings::~TZoomToolSettings()
{
    // Another object of this type may go without disturbing the shared one; once cleared,
    // Instance() creates a new cluster.
    if (gZoomSettings == this)
        gZoomSettings = nullptr;
}

TZoomToolSettings& TZoomToolSettings::Instance()
{
    if (!gZoomSettings)
        gZoomSettings = ToptAppBase::Instance().CreateCluster<TZoomToolSettings>();
    return *gZoomSettings;
}

void TZoomToolSettings::DefineEntries()
{
    AddDouble("MouseWheelZoomFactor", 1.2);
    AddBoolean("UseFocusZoom", false);
    AddBoolean("PanOnShift", true);
}

void TZoomToolSettings::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    ToptOptionDescription factor;
    factor.Editor = ToptEditorKind::Double;
    factor.Entry = "MouseWheelZoomFactor";
    factor.Caption = "Mausrad-Zoom-Faktor";
    factor.Group = "Zoom-Faktoren";
    factor.Min = 1.0;
    factor.Max = 5.0;
    factor.Step = 0.1;
    factor.Decimals = 1;
    page.Options.push_back(factor);
    ToptOptionDescription focus;
    focus.Editor = ToptEditorKind::CheckBox;
    focus.Entry = "UseFocusZoom";
    focus.Caption = "Vollbild auf relevante Bereiche anpassen";
    focus.Group = "Vollbild";
    page.Options.push_back(focus);
    ToptOptionDescription pan;
    pan.Editor = ToptEditorKind::CheckBox;
    pan.Entry = "PanOnShift";
    pan.Caption = "Pan auf [Umschalt]-Taste";
    pan.Group = "Schnellzoom";
    page.Options.push_back(pan);
    pages.push_back(std::move(page));
}

void RegisterZoomToolSettings()
{
    RegisterOptionTranslation("ZoomTools", "Zoomwerkzeuge");
    TZoomToolSettings::Instance();
}

bool MouseWheelZoom(IsyZoomView& view, const TZoomRect& paintBox, int cursorX, int cursorY, int wheelDelta,
                    double factor)
{
    if (cursorX < paintBox.Left || cursorX > paintBox.Right || cursorY < paintBox.Top ||
        cursorY > paintBox.Bottom)
        return false;
    view.SaveView();
    // Its destructor arms the view history on every way out from here, also when a later call
    // raises.
    struct TRearm
    {
        IsyZoomView& View;
        ~TRearm() { View.ArmViewHistory(); }
    } rearm{view};
    const double px = cursorX - paintBox.Left;
    const double py = cursorY - paintBox.Top;
    const TZoomPoint w1 = view.DeviceToWorld(px, py);
    const double f = factor == 0 ? 1.2 : factor;
    // Only the sign counts: deltas of 120 and 240 with factor 1.2 both scale by 1.2 once. A
    // negative factor reverses the direction.
    const double product = wheelDelta * f;
    if (product < 0)
        view.SetScale(view.GetScale() / std::fabs(f));
    else if (product > 0)
        view.SetScale(view.GetScale() * std::fabs(f));
    const TZoomPoint w2 = view.DeviceToWorld(px, py);
    int ax = 1, ay = 1;
    view.GetAxisDirections(ax, ay);
    // Moves the world point under the cursor back to w1. With w1.X = 10, w2.X = 12 and ax = -1, dx
    // is -2, and Translate lowers the mapping by -2 * -1 = 2, back to 10.
    view.Translate((w2.X - w1.X) * ax, (w2.Y - w1.Y) * ay);
    view.InvalidateAndRedraw();
    return true;
}

} // namespace sy
