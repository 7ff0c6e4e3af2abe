#pragma once
// The Qt side of the interactive tools: check buttons on the main window's
// tool-option bar, the system beep, the active viewer window and the redraw
// of a window whose view moved. Registered at start, released at the end.

namespace sy
{

void RegisterPlatformTools();
void UnregisterPlatformTools();

} // namespace sy
