#pragma once
// Runs a report script on a plan file as a wall or floor plan would and
// prints what it made: every table of the report database and every
// report table rendered.

#include <ostream>
#include <string>

namespace sy
{

class TModel;
class TObject;
class TrptContext;

struct TReportDumpRequest
{
    std::string Script;
    std::string File;
    std::string Wall;  // ident of the wall printed
    std::string Floor; // ident of the floor printed
};

// The roots and variables of a plan of the object (a wall or a floor; the
// first floor when none): "File", "Site", "Floor", "Wall" (walls only),
// "Users", and "Materials" and "MaterialSystems" of a viewer file's
// material database; "TEMPLATEPATH" the folder given.
void SetPlanRoots(TrptContext& context, TModel& model, TObject* object, TObject* viewerData,
                  const std::string& templateFolder);

// The report database's tables (name, columns, rows) and the rendered
// report tables (cell texts, "|" between columns), in the order made.
void DumpReportDatabase(std::ostream& out);

// Opens the file as the viewer does and dumps the script's results. False
// with the message (the script's error, or that the file or object cannot
// be found).
bool DumpReport(const TReportDumpRequest& request, std::ostream& out, std::string& error);

} // namespace sy
