#pragma once
// The building model's part in the viewer's view contexts: floors get tabs
// and views of their own, walls and 2D shells are seen inside their floor's
// plan. Registered at start after the building model.

namespace sy
{

void RegisterModelViewContexts();

} // namespace sy
