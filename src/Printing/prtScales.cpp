#include "Printing/prtScales.h"

#include <charconv>

namespace sy
{

const char* const prtFittedScaleText = "Angepasst";
const char* const prtAutoScaleText = "auto";

std::vector<std::string> prtOfferedScales(bool withFitted)
{
    std::vector<std::string> scales{"1:10", "1:20", "1:25", "1:50", "1:75", "1:100", "1:200"};
    if (withFitted)
        scales.emplace_back(prtFittedScaleText);
    return scales;
}

namespace
{

bool ToInteger(const std::string& text, int32_t& value)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

void TprtScale::Parse(const std::string& text)
{
    Numerator = 0;
    Denominator = 0;
    if (text == prtFittedScaleText)
        return;
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return;
    int32_t n = 0, d = 0;
    if (!ToInteger(text.substr(0, colon), n) || !ToInteger(text.substr(colon + 1, 255), d))
        return;
    Numerator = n;
    Denominator = d;
}

double TprtScale::GetFactor() const
{
    if (IsFitted() || Denominator <= 0 || Numerator <= 0)
        return 0;
    return double(Numerator) / double(Denominator);
}

double prtScaleFactor(const std::string& text)
{
    if (text == prtAutoScaleText)
        return 0;
    TprtScale s;
    s.Parse(text);
    return s.GetFactor();
}

std::unique_ptr<ToptEntry> TprtScaleEntry::Clone() const
{
    auto e = std::make_unique<TprtScaleEntry>(Value);
    e->CopyControl(*this);
    return e;
}

std::string TprtScaleEntry::GetDisplayText() const
{
    return Value == prtAutoScaleText ? std::string(prtFittedScaleText) : Value;
}

} // namespace sy
