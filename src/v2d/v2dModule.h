#pragma once
// Start and end of the drawing engine: its singletons (engine globals,
// rasterizer settings, crayon registry, clipping, colour schemas) are made
// by RegisterV2d and released, in reverse order, by UnregisterV2d.

namespace sy
{

void RegisterV2d();
void UnregisterV2d();

} // namespace sy
