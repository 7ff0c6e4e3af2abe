#pragma once
// Value units convert between the text a holder's getter produces (the model
// text) and the text the property view shows and the user types (the display
// text). Lengths are held as integer tenths of millimetres and shown in
// millimetres; typed lengths may carry a unit suffix and be arithmetic
// expressions. The units keep no state after construction; three shared
// instances serve every property.

#include "Utils/utlRtti.h"

#include <cstdint>
#include <string>

namespace sy
{

class TPropertyUnit : public TObject
{
    SY_CLASS(TPropertyUnit, TObject)

    // The suffix shown beside the value; empty here.
    virtual std::string GetUnitText() const { return std::string(); }
    // Model text to display text; a copy here.
    virtual std::string Format(const std::string& modelText) const { return modelText; }
    // Display text to model text; a copy here.
    virtual std::string Parse(const std::string& displayText) const { return displayText; }
};

// Parse accepts numbers and arithmetic expressions (evaluated with x = 0).
// Anything else is reported to the user with "Eingebener Ausdruck ungültig!"
// and gives an empty model text.
class TCalculatingUnit : public TPropertyUnit
{
    SY_CLASS(TCalculatingUnit, TPropertyUnit)

    std::string Parse(const std::string& displayText) const override;
};

class TMetricPropertyUnit : public TCalculatingUnit
{
    SY_CLASS(TMetricPropertyUnit, TCalculatingUnit)

    static constexpr int UnitCount = 5;
    // Suffixes and their factors in tenths of millimetres, by unit index.
    static const char* const Suffixes[UnitCount];
    static const double Factors[UnitCount];

    std::string GetUnitText() const override { return Suffixes[UnitIndex(DisplayUnit)]; }
    std::string Format(const std::string& modelText) const override;
    std::string Parse(const std::string& displayText) const override;

    std::uint8_t ModelUnit = 0;
    std::uint8_t DisplayUnit = 1;
    std::int32_t ParseDecimals = 0;
    std::int32_t FormatDecimals = 0;

private:
    static int UnitIndex(std::uint8_t index) noexcept { return index < UnitCount ? index : 0; }
};

class TDegreePropertyUnit : public TCalculatingUnit
{
    SY_CLASS(TDegreePropertyUnit, TCalculatingUnit)

    std::string GetUnitText() const override { return "\xC2\xB0"; }
    // Two decimals.
    std::string Format(const std::string& modelText) const override;
    // The typed text unchanged.
    std::string Parse(const std::string& displayText) const override { return displayText; }
};

// The shared units, created on first use and freed by UnregisterProperties.
TPropertyUnit* DefaultPropertyUnit();
TMetricPropertyUnit* MetricPropertyUnit();
TDegreePropertyUnit* DegreePropertyUnit();
void CreatePropertyUnits();
void FreePropertyUnits() noexcept;

} // namespace sy
