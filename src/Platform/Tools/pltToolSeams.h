#pragma once
// The Qt side of the interactive tools: check buttons on the main window's
// tool-option bar, the tools' pop-up menus, the system beep, the active
// viewer window and the redraw of a window whose view moved. Registered at
// start, released at the end.

#include "Tools/tlValueEdits.h"

#include <functional>

class QMenu;
class QAction;
class QLineEdit;

namespace sy
{

class TToolPopupMenu;

// Fills a Qt menu with a tool menu's items: captions with their "&" keys,
// separators, check marks, images of the tools' image list and the short
// cuts as text; each action's index in the tool menu is its data. Items
// run nothing here: the caller clicks the chosen index on the tool menu.
void pltFillToolMenu(const TToolPopupMenu& menu, QMenu& target);

// Chooses an action of a shown menu: by default the user at the mouse
// cursor (QMenu::exec); tests answer instead. Answers the previous one.
using TpltMenuChooser = std::function<QAction*(QMenu& menu)>;
TpltMenuChooser SetToolMenuChooser(TpltMenuChooser chooser);

// The key filter and focus lock of a value edit's field: the upper-case
// letters the kind leaves to the tools go to the active view's tools
// instead of the text, and while the field has the keyboard the views do
// not take it. The filter goes with the field.
void pltInstallEditFilter(QLineEdit& edit, TtlEditKind kind);

void RegisterPlatformTools();
void UnregisterPlatformTools();

} // namespace sy
