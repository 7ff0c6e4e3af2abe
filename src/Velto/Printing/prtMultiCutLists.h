#pragma once
// Cut lists for many walls at once ("Schnittlisten"): for a floor, one cut
// list per wall that has a cut brick, the walls chosen on the print dialog's
// wall selection sheet.

#include "Plans/prtWallPlans.h"

namespace sy
{

extern const char* const prtMultiCutListName; // "Schnittlisten"

class TprtMultiCutListTemplate : public TprtMultiWallTemplate
{
public:
    TprtMultiCutListTemplate();

    // True when a brick segment of the wall (direct children, in order) has
    // any cut flag.
    static bool HasCutBricks(TWall& wall);
    // A wall with a cut brick gets "Wand <identifier>" in "CutViews"
    // ("Schnittsteine", the wall) and "PlanInfo" ("Spiegel", the wall's
    // site), selected as the wall is selected in the model.
    void AddWall(TWall& wall, TprtObjectItemSet& set) override;
};

// The template and its multi-object layouter for floors.
void RegisterMultiCutLists();

} // namespace sy
