#pragma once
// Start and end of the paper-space module: the records of plans, views,
// view references and frames, the plan's view tab, the painters of "~.Paper"
// and the two reference painters of "~.Floor", the print types.

namespace sy
{

class TspFilerHierarchy;

// Records and class factories (what a reader of plan files needs).
void RegisterPaperSpace(TspFilerHierarchy& hierarchy);
// Crayons, painters, the view builder and the view-context provider of plans.
void RegisterPaperSpaceViews();
void UnregisterPaperSpace();

} // namespace sy
