#pragma once
// The scale texts the property view of a drawing overlay offers: "1:50"
// for a scale of 0.02, and back.

#include <string>
#include <vector>

namespace sy
{

constexpr const char* kfigAutoScale = "Auto";

// "1:10" to "1:200", and "Auto" when asked.
void AddScaleTexts(std::vector<std::string>& strings, bool withAuto);
// "1:%d" when 1 / scale is whole (within 0.001), else "1:%f"; empty for a
// scale that has no ratio (zero or not finite).
std::string FormatScale(double scale);
// The scale of a text: 1 / the number after the last ":" (the whole text
// without one), read with the user's decimal separator and made positive; 0
// for "Auto", for a text without a number and for a number that is not
// positive.
double ParseScale(const std::string& text);

} // namespace sy
