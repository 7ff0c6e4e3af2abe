/*
 * Sets up the calculation registry at program start: rule classes go in by name, then four
 * functions list the classes they use, and at last rules and option clusters are built from those
 * lists. The functions depend on the classes and the options on the functions, so the order of
 * calls in RegisterCalculation matters. A function naming an unregistered class gets no rule for
 * it and reports nothing.
 */
#include "Calculation/clcRegistration.h"

#include "Calculation/clcCache.h"
#include "Calculation/clcCutLengthRules.h"
#include "Calculation/clcDepictions.h"
#include "Calculation/clcFilers.h"
#include "Calculation/clcPartRules.h"
#include "Calculation/clcWallCutValues.h"
#include "Calculation/clcWallCutValuesProps.h"
#include "Calculation/clcWallRules.h"
#include "Calculation/cmbCombiPallets.h"
#include "Calculation/cmbCranes.h"
#include "Calculation/cmbRelations.h"
#include "Calculation/cmbWallCombinations.h"

namespace sy
{

namespace
{
// Meant to run once: AddFunction returns an existing function, but AddRule appends again, so a
// second run would list each class twice and double the summed terms.
void AddFunctions()
{
    TclcCalculation& calc = TclcCalculation::Instance();
    TclcFunction* cutlength = calc.AddFunction("cutlength", "Sägelängen", true);
    cutlength->AddRule<TclcCalcTopSegmentRule>();
    cutlength->AddRule<TclcCalcJointRule>();
    cutlength->AddRule<TclcCalcMiterRule>();
    cutlength->AddRule<TclcCalcGableRule>();
    cutlength->AddRule<TclcCalcOpeningRule>();
    cutlength->AddRule<TclcCalcCommonWallRule>();
    TclcFunction* calculation = calc.AddFunction("calculation", "Sägelängen", true);
    calculation->AddRule<TclcCalcWallArea>();
    calculation->AddRule<TclcCalcCutLength>();
    TclcFunction* part = calc.AddFunction("part", "Bauteile/Segmente", true);
    part->AddRule<TclcRotatedBrick>();
    part->AddRule<TclcPartArea>();
    part->AddRule<TclcPartVolume>();
    part->AddRule<TclcPartQuantity>();
    part->AddRule<TclcPartCutType>();
    part->AddRule<TclcPartCutLength>();
    part->AddRule<TclcPartCutArea>();
    part->AddRule<TclcPartWeight>();
    part->AddRule<TclcPartReportGroup>();
    TclcFunction* wall = calc.AddFunction("wall", "Wände", true);
    wall->AddRule<TclcWallCalcAreaValue>();
    wall->AddRule<TclcWallVolume>();
    wall->AddRule<TclcWallLoLevGapLen>();
    wall->AddRule<TclcWallLoLevGapVol>();
    wall->AddRule<TclcWallCalcCutLengthValue>();
}
} // namespace

void RegisterCalculation(TspFilerHierarchy& filers)
{
    RegisterCalculationCore();
    RegisterCalculationFilers(filers);
    RegisterPartRules();
    RegisterWallRules();
    RegisterCutLengthRules();
    RegisterCalcDepictions();
    RegisterWallCutValues(filers);
    RegisterWallCutValuesProperties();
    // Needs the rule classes in place, since each AddRule makes a temporary rule by name to take
    // its parameter set.
    AddFunctions();
    // AddRule stores only names and parameters; the rules themselves are created here, and until
    // then the functions give empty results.
    TclcCalculation::Instance().CreateOptions();
    RegisterCranes(filers);
    RegisterCombiPallets(filers);
    RegisterWallCombinations(filers);
    RegisterCombinationRelations(filers);
}

void UnregisterCalculation()
{
    // Undone in reverse order of registration, the core last.
    UnregisterWallCombinations();
    UnregisterCranes();
    UnregisterCalcDepictions();
    UnregisterCalculationCore();
}

} // namespace sy
