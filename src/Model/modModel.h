#pragma once
// Start and end code of the building model.

namespace sy
{

class TspFilerHierarchy;

// The model's filers, factories and seams closed by this module, in the
// order of its units. The hierarchy is the program's unless one is given.
void RegisterModel(TspFilerHierarchy& hierarchy);
void RegisterModel();
void UnregisterModel();

// The crayons and painters of the building model (floors, 2D shells); needs
// the drawing engine and the painter registry.
void RegisterModelPainters();
void UnregisterModelPainters();

// The wall transitions ("Saw" and the generic kinds) on the real wall and
// its states; needs the project data's transition registries.
void RegisterWallStateTransitions(TspFilerHierarchy& hierarchy);
void UnregisterWallStateTransitions();

} // namespace sy
