#pragma once
// The small legend beside a printed floor plan: a crossed box for door
// openings, a box with a middle line for windows and an arrow for the view
// direction, each with its text from the legend's string table.

#include "Printing/prtStringTables.h"
#include "Printing/prtViews.h"

#include <memory>
#include <string>

namespace sy
{

// "DoorOpening", "FloorLegend", "ViewPlane", "WindowOpening".
class TprtFloorLegendStrings : public TprtSpecificStringTable
{
public:
    void DefineDefaults() override;
};

class TprtFloorLegend : public TprtCustomView
{
public:
    // Scale 1; the content is built once and its extent (measured at the
    // fixed measuring scale) becomes the frame's size.
    TprtFloorLegend(Tv2dCanvas& canvas, std::string language, std::string name);
    ~TprtFloorLegend() override;

    void DrawContent(Tv2dViewManager& viewManager) override;
    const TprtFloorLegendStrings& Strings() const { return *fStrings; }

private:
    std::string fLanguage;
    std::unique_ptr<TprtFloorLegendStrings> fStrings;
};

// Start code: "LegendLines" and "LegendText".
void RegisterFloorLegendCrayons();

} // namespace sy
