#pragma once
// The main window's buttons of the tool actions: one checkable button per
// registered action on the bar whose caption is the action's category, else
// on "ToolsBar" ("Bearbeiten"), sorted by the actions' order. Their enabled
// and checked states follow the actions while the program is idle.

namespace sy
{

class TMainBaseForm;

void BuildToolBars(TMainBaseForm& main);

} // namespace sy
