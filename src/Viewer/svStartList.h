#pragma once
// The program's start: every module's registration in dependency order and
// its release in reverse, the platform's side of the core's interfaces, the
// forms in their order and the message loop.

#include "Shell/syStartList.h"

#include <string>
#include <vector>

namespace sy
{

// "%d.%d.%d.%d" of the program: the project's version.
std::string ProgramVersion();

// Fills the list: foundation modules, persistence, users and rights, access
// controls, option translations, the option root, path settings, presets,
// the filers of options, geometry and the SAT entities, then the shell's
// options and the platform's implementations of the core's interfaces.
// The filers go into `filers` (the program's hierarchy when none), which
// keeps them to its end: the filer hierarchy has no release.
void BuildStartList(TStartList& list, class TspFilerHierarchy* filers = nullptr);

// The entry: runs the start list, creates the forms, runs the message loop
// and releases everything in reverse. Answers the program's exit code.
int RunViewer(int argc, char** argv);

} // namespace sy
