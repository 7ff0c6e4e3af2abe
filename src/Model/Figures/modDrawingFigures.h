#pragma once
// Start and end code of the drawing figures that come from plan files
// beside the building: lines, points, polylines, circles, arcs, dimension
// lines, angle dimensions, view splitters and the figure objects, with
// their depiction clusters, filers, painters and grip controllers.

namespace sy
{

class TspFilerHierarchy;

// Depiction clusters, filers and class factories.
void RegisterDrawingFigures(TspFilerHierarchy& hierarchy);
// Painters and grip controllers.
void RegisterDrawingFigurePainters();
void UnregisterDrawingFigures();

} // namespace sy
