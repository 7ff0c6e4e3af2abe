#include "Model/Figures/figScaleTexts.h"

#include "Utils/utlFormat.h"
#include "Utils/utlUnits.h"

#include <cmath>

namespace sy
{

void AddScaleTexts(std::vector<std::string>& strings, bool withAuto)
{
    for (const char* text : {"1:10", "1:20", "1:25", "1:50", "1:75", "1:100", "1:200"})
        strings.emplace_back(text);
    if (withAuto)
        strings.emplace_back(kfigAutoScale);
}

std::string FormatScale(double scale)
{
    // a placement read from a file may carry no scale: there is no ratio
    // to show, and dividing by it would give none either
    if (!std::isfinite(scale) || std::fabs(scale) < 1e-12)
        return std::string();
    const double ratio = 1.0 / scale;
    if (!std::isfinite(ratio) || std::fabs(ratio) > 1e15)
        return std::string();
    const double whole = std::nearbyint(ratio);
    if (std::fabs(ratio - whole) <= 0.001)
        return Format("1:%d", {static_cast<int64_t>(whole)});
    return Format("1:%f", {ratio});
}

double ParseScale(const std::string& text)
{
    if (text == kfigAutoScale)
        return 0;
    const size_t colon = text.rfind(':');
    const std::string number = colon == std::string::npos ? text : text.substr(colon + 1);
    double value = 0;
    if (!TryStrToFloat(number, value) || !std::isfinite(value))
        return 0;
    value = std::fabs(value);
    return value > 0 ? 1.0 / value : 0;
}

} // namespace sy
