#pragma once
// The model dump: opens a plan file the way the viewer opens it and prints
// the model tree, one line per model object, for tests and for comparing
// files by eye.

#include <functional>
#include <iosfwd>
#include <string>

namespace sy
{

class TModel;
class TwObject;

// The keys of one record family: appends " key=value" pairs to the line of
// an object it knows and leaves the others alone. Families are printed after
// the keys every line has had so far (ident, role, box, cut, layers), in the
// order they were added, so that older dumps stay a prefix of newer ones.
using TDumpFields = std::function<void(TwObject& object, std::string& line)>;
void AddDumpFields(TDumpFields fields);
// Forgets every family added (tests).
void ClearDumpFields();

// A number as dumps print them: "." and 4 decimals ("0.0000" for -0,
// "nan", "inf", "-inf").
std::string DumpNumber(double value);
// " key=value" with the value as DumpNumber gives it.
std::string DumpKey(const std::string& key, double value);

// One line per object of the tree below `root` (depth 0), depth first along
// the child lists in list order, then "objects=<count>". Answers the count.
int DumpModelTree(TwObject& root, std::ostream& out);

// Opens the file through the application object (reader, root choice, the
// model attached to a new document), dumps the model and closes the
// document again. The application object must exist (the core's start list
// registered). False with the system's message when the file did not open.
bool DumpPlanFile(const std::string& fileName, std::ostream& out, std::string& error);
// The same, handing the opened model to visit before the document closes.
bool DumpPlanFile(const std::string& fileName, std::ostream& out, std::string& error,
                  const std::function<void(TModel&)>& visit);

} // namespace sy
