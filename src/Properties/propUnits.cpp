/*
 * Converts property values between model text and display text, and owns the shared unit objects
 * that do it. Metric input loses its length suffix, goes through the calculating parse for numbers
 * and expressions, and is then scaled to the model unit; formatting applies the inverse scale. The
 * accessors create missing units on demand, and freeing the units invalidates pointers handed out
 * earlier.
 */
#include "Properties/propUnits.h"

#include "Utils/utlExpression.h"
#include "Utils/utlFormat.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlUnits.h"

#include <memory>

namespace sy
{

namespace
{

constexpr double MaxFloatText = 1.7e308;
// Digits the unit texts are written with.
constexpr int UnitPrecision = 18;

std::unique_ptr<TPropertyUnit> gDefaultUnit;
std::unique_ptr<TMetricPropertyUnit> gMetricUnit;
std::unique_ptr<TDegreePropertyUnit> gDegreeUnit;

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Explicit ranges keep the test independent of the locale and of whether char is signed.
bool IsAsciiLetter(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

std::string TCalculatingUnit::Parse(const std::string& displayText) const
{
    if (Trimmed(displayText).empty())
        return std::string();
    // A plain number goes back exactly as typed, without a round trip through double that could
    // change its digits.
    if (IsFloatTextInRange(displayText, -MaxFloatText, MaxFloatText))
        return displayText;
    if (IsValidExpression(displayText))
    {
        TExpression expression;
        expression.Compile(displayText);
        const double value = expression.Evaluate(0);
        // a text that parses but has no value at x = 0 (1/0) is no input
        // either: writing 0 in its place would change the model silently
        if (!expression.EvaluationFailed())
            return FloatToStr(value);
    }
    MessageSink().ShowError("Eingebener Ausdruck ungültig!");
    return std::string();
}

const char* const TMetricPropertyUnit::Suffixes[UnitCount] = {"1/10mm", "mm", "cm", "dm", "m"};
const double TMetricPropertyUnit::Factors[UnitCount] = {1, 10, 100, 1000, 10000};

std::string TMetricPropertyUnit::Format(const std::string& modelText) const
{
    // With the default units, model text 250 gives 250 / 10 * 1 = 25 millimetres.
    const double x = StrToFloat(modelText) / Factors[UnitIndex(DisplayUnit)] * Factors[UnitIndex(ModelUnit)];
    return FloatToStrFixed(x, FormatDecimals, UnitPrecision);
}

std::string TMetricPropertyUnit::Parse(const std::string& displayText) const
{
    std::string text = Trimmed(displayText);
    // Without a recognised suffix the number counts as being in the display unit.
    int entered = UnitIndex(DisplayUnit);
    std::size_t start = text.size();
    // Only trailing letters are collected, so "1/10mm" matches "mm" and leaves the expression
    // 1/10: 0.1 * 10 / 1 = 1 tenth.
    while (start > 0 && IsAsciiLetter(text[start - 1]))
        --start;
    if (start < text.size())
    {
        const std::string letters = Upper(text.substr(start));
        for (int i = 0; i < UnitCount; ++i)
            if (letters == Upper(Suffixes[i]))
            {
                entered = i;
                // Unmatched letters stay in the text, leaving the base parse to accept or reject
                // them.
                text.erase(start);
                break;
            }
    }
    std::string result = TCalculatingUnit::Parse(text);
    double value = 0;
    // Text that is not a number in range, such as the empty result of a rejected expression, is
    // returned unscaled; NaN fails both comparisons.
    if (TryStrToFloat(result, value) && -MaxFloatText <= value && value <= MaxFloatText)
    {
        // "12cm" gives 12 * 100 / 1 = 1200 model tenths.
        const double x = value * Factors[entered] / Factors[UnitIndex(ModelUnit)];
        result = FloatToStrFixed(x, ParseDecimals, UnitPrecision);
    }
    return result;
}

std::string TDegreePropertyUnit::Format(const std::string& modelText) const
{
    return FloatToStrFixed(StrToFloat(modelText), 2, UnitPrecision);
}

void CreatePropertyUnits()
{
    // Each unit is tested separately, so repeated calls keep existing instances and their
    // settings.
    if (!gDefaultUnit)
        gDefaultUnit = std::make_unique<TPropertyUnit>();
    if (!gMetricUnit)
        gMetricUnit = std::make_unique<TMetricPropertyUnit>();
    if (!gDegreeUnit)
        gDegreeUnit = std::make_unique<TDegreePropertyUnit>();
}

void FreePropertyUnits() noexcept
{
    gDefaultUnit.reset();
    gMetricUnit.reset();
    gDegreeUnit.reset();
}

TPropertyUnit* DefaultPropertyUnit()
{
    CreatePropertyUnits();
    return gDefaultUnit.get();
}

TMetricPropertyUnit* MetricPropertyUnit()
{
    CreatePropertyUnits();
    return gMetricUnit.get();
}

TDegreePropertyUnit* DegreePropertyUnit()
{
    CreatePropertyUnits();
    return gDegreeUnit.get();
}

} // namespace sy
