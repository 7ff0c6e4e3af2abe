#pragma once
// The system's calculation functions, set up once when the program starts
// after the rule classes: "cutlength", "calculation", "part" and "wall",
// each with its rules in the order of their items and markups, and the
// options of the functions whose rules have parameters.

namespace sy
{

class TspFilerHierarchy;

// The rule classes, the records, the functions and their options.
void RegisterCalculation(TspFilerHierarchy& filers);
void UnregisterCalculation();

} // namespace sy
