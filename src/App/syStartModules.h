#pragma once
// The core's part of the program's start list: every module that needs no
// window system, in dependency order, with its release in reverse. The
// viewer puts the platform's own entries into the slots; the tools (model
// dump, fuzz targets) run the list as it is, so that they read a plan file
// with exactly the registrations the viewer has.

#include "Shell/syStartList.h"

#include <functional>

namespace sy
{

class TspFilerHierarchy;

// Where the platform's entries go, each right after the named point.
enum class TStartSlot
{
    Foundation,   // before the small services: platform information, message sink
    Drawing,      // after the drawing engine's texts: picture converter
    ModelFile,    // after the command stacks: the model's file lock
    PropertyView, // after the model's property holders: editors, transactions
    Application   // after the application object: the document opener
};

using TStartSlotFiller = std::function<void(TStartSlot, TStartList&)>;

// Adds the core's modules to the list; the filers go into `filers`, which
// keeps them to its end (the filer hierarchy has no release).
void BuildCoreStartList(TStartList& list, TspFilerHierarchy& filers, const TStartSlotFiller& platform = {});

} // namespace sy
