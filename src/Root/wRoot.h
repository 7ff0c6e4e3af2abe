#pragma once
// Start and end of the model core: its filers in the program's filer
// hierarchy, the factories of its classes, its singletons.

namespace sy
{

class TspFilerHierarchy;

// Registers the readers and writers of the model core's records.
void RegisterRootFilers(TspFilerHierarchy& hierarchy);
// Filers, factories and the product dictionary's first category.
void RegisterRoot(TspFilerHierarchy& hierarchy);
void RegisterRoot();
// Releases the singletons in reverse order (rules before builders) and
// forgets the registrations of the upper layers.
void UnregisterRoot();

} // namespace sy
