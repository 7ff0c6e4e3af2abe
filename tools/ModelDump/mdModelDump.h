#pragma once
// The model dump: opens a plan file the way the viewer opens it and prints
// the model tree, one line per model object, for tests and for comparing
// files by eye.

#include <iosfwd>
#include <string>

namespace sy
{

class TwObject;

// One line per object of the tree below `root` (depth 0), depth first along
// the child lists in list order, then "objects=<count>". Answers the count.
int DumpModelTree(TwObject& root, std::ostream& out);

// Opens the file through the application object (reader, root choice, the
// model attached to a new document), dumps the model and closes the
// document again. The application object must exist (the core's start list
// registered). False with the system's message when the file did not open.
bool DumpPlanFile(const std::string& fileName, std::ostream& out, std::string& error);

} // namespace sy
