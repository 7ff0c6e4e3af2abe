#pragma once
// The relations module's start and end: the rule lock, the finder registry,
// the option clusters, the record filers, the painters and the seams through
// which the building model reaches its floors' relations.

namespace sy
{

class TspFilerHierarchy;

void RegisterRelations(TspFilerHierarchy& hierarchy);
void UnregisterRelations();

} // namespace sy
