#pragma once
// Unit changes between model units (metres, radians) and display or input
// units (millimetres, degrees), decimal rounding, and checks and conversions
// of number texts under the current format settings.

#include <cstdint>
#include <string>

namespace sy
{

inline double MetersToMillimeters(double x)
{
    return x * 1000;
}
inline double MillimetersToMeters(double x)
{
    return x / 1000;
}
inline double MetersToCentimeters(double x)
{
    return x * 100;
}
inline double CentimetersToMeters(double x)
{
    return x / 100;
}
// Pen widths are given in tenths of a millimetre.
inline double TenthMillimetersToMillimeters(double x)
{
    return x * 0.1;
}
// Rounded half to even; saturates at the 32-bit range, NaN gives 0.
int32_t MetersToTenthMillimeters(double x);
inline double TenthMillimetersToMeters(int32_t n)
{
    return n / 10000.0;
}
double RadToDeg(double x);
double DegToRad(double x);
// The factor the overview table applies to a part's volume (2500/3).
inline double ScaleVolumeForOverview(double x)
{
    return x * (2500.0 / 3.0);
}
void CartesianToPolar(double x, double y, double& angle, double& length);
inline int BoolToInt(bool b)
{
    return b ? 1 : 0;
}

// Rounded to `decimals` digits, halves away from zero.
double RoundToDigits(int decimals, double x);
// Truncated toward zero to `decimals` digits.
double TruncToDigits(int decimals, double x);

// Text to number conversion of the platform: optional blanks around, an
// optional sign, digits with the given decimal separator (0: the one of the
// format settings) and an optional exponent. No thousand separators.
bool TryStrToFloat(const std::string& text, double& value, char decimalSeparator = 0);
// As TryStrToFloat; raises EConvertError for a text that does not convert.
double StrToFloat(const std::string& text, char decimalSeparator = 0);
// Decimal integer text (optional leading blanks and sign) of the 32-bit range.
bool TryStrToInt(const std::string& text, int32_t& value);

bool IsFloatTextInRange(const std::string& text, double minimum, double maximum);
bool IsIntegerTextInRange(const std::string& text, int64_t minimum, int64_t maximum);
// Converts a text written with '.' as the decimal point whatever the format
// settings say: the first '.' becomes the current decimal separator.
double StrToFloatDot(const std::string& text);

} // namespace sy
