#pragma once
// Sort keys of designation texts (part labels, wall numbers), so that report
// tables can order by a column: numbered labels after lettered ones, "12"
// after "3", an "r" variant right after its base number.

#include <string>

namespace sy
{

// The sort key of a label, as NumberSortKey builds it: "12" gives "zz120",
// "A" gives "   A0", "3r" gives "zzz31".
void MakeSortKey(const std::string& label, std::string& key);
std::string MakeSortKey(const std::string& label);

// A number that orders designations: an all-digit text gives its integer
// value; any other text a number from its leading letters, its first digit
// run and the letters after it ("W2" before "W10", "W10" before "W10a",
// "A" walls before "B" walls); 0 when the text holds no letter or digit.
double DesignationToSortNumber(const std::string& text);

} // namespace sy
