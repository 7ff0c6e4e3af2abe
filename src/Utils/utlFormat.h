#pragma once
// Number rounding and text formatting with the semantics the stored files and
// printed texts depend on: banker's rounding, Format-style directives and
// fixed-point texts of doubles limited to 15 significant digits.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace sy
{

// Round half to even, as the file formats and texts expect (2.5 -> 2, 3.5 -> 4).
int64_t DelphiRound(double value);
// Truncate towards zero.
int64_t Trunc(double value);

// One argument of Format.
using TFormatArg = std::variant<int64_t, uint64_t, double, std::string, const void*>;

struct FormatArg
{
    TFormatArg Value;
    FormatArg(int v) : Value(int64_t(v)) {}
    FormatArg(long v) : Value(int64_t(v)) {}
    FormatArg(long long v) : Value(int64_t(v)) {}
    FormatArg(unsigned v) : Value(uint64_t(v)) {}
    FormatArg(unsigned long v) : Value(uint64_t(v)) {}
    FormatArg(unsigned long long v) : Value(uint64_t(v)) {}
    FormatArg(double v) : Value(v) {}
    FormatArg(const char* v) : Value(std::string(v)) {}
    FormatArg(std::string v) : Value(std::move(v)) {}
    FormatArg(std::string_view v) : Value(std::string(v)) {}
    FormatArg(const void* v) : Value(v) {}
};

// Directives: "%" ["index:"] ["-"] [width] ["." precision] type, with "*" for
// width or precision taken from the arguments and "%%" for a percent sign.
// Types: d (integer, precision = minimum digits), u, x (upper-case hex),
// s, f (fixed, precision default 2), e (scientific, precision default 15,
// exponent at least 3 digits), g (general, precision default 15),
// n (as f with thousand separators), p (pointer, 8 hex digits at least).
// The decimal and thousand separators come from FormatSettings().
// A directive that does not fit its argument raises EConvertError.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

std::string IntToStr(int64_t value);
// Upper-case hex with at least `digits` digits.
std::string IntToHex(uint64_t value, int digits);

// Fixed-point text with `decimals` digits after the separator, the value first
// rounded to `precision` significant digits (15 for doubles).
std::string FloatToStrFixed(double value, int decimals, int precision = 15, char decimalSeparator = 0);
// General text: the shortest of fixed and scientific for `precision`
// significant digits, trailing zeros removed (1.5, 0.001, 1E20).
std::string FloatToStrGeneral(double value, int precision = 15, char decimalSeparator = 0);
// FloatToStrGeneral with 15 digits and the current decimal separator.
std::string FloatToStr(double value);

// Removes trailing zeros after the decimal separator and then a trailing
// separator ("2.500" -> "2.5", "3.000" -> "3"). Texts without a separator are
// left alone.
std::string TrimFractionZeros(std::string text, char decimalSeparator);

} // namespace sy
