#pragma once
// The three-valued logical type, strict literal tests and locale-independent
// parsers for the literal texts of boxed values and rule expressions.

#include <cstdint>
#include <string>
#include <string_view>

namespace sy
{

// One byte; the order is fixed because boxed logicals and the block format
// rely on it.
enum class TLogical : uint8_t
{
    True = 0,
    False = 1,
    Undefined = 2
};

bool LogicalIsTrue(TLogical value) noexcept;
// True -> 1, False -> -1, Undefined -> 0 (the stored form).
int LogicalToInt(TLogical value) noexcept;
// Above 0 -> True, below 0 -> False, 0 -> Undefined.
TLogical IntToLogical(int value) noexcept;

bool IsDigitChar(char c) noexcept;
// An optional sign followed by digits up to the end; a one-character text
// must be a digit.
bool IsIntegerLiteral(std::string_view text) noexcept;
// Optional sign, digits, an optional ".", digits, and then the end or "e"/"E"
// with an optional sign and digits. Digits may be missing in each place, so
// texts such as "1e" or "-." pass here and fail in TryParseFloat.
bool IsFloatLiteral(std::string_view text) noexcept;

// A signed 32-bit integer literal; values out of range fail.
bool TryParseInteger(std::string_view text, int32_t& value) noexcept;
// A float literal with "." as decimal separator whatever the user's locale.
// Needs at least one digit before the exponent and, with an exponent, at
// least one exponent digit; out-of-range values fail.
bool TryParseFloat(std::string_view text, double& value) noexcept;
// Exact, case-sensitive comparison with the two words.
bool TryParseBoolean(std::string_view text, std::string_view trueWord, std::string_view falseWord,
                     bool& value) noexcept;
// The text must have exactly one character.
bool TryParseChar(std::string_view text, char& value) noexcept;
// "..." -> the characters between the quotes, taken as they are (no escapes).
// `value` is emptied first.
bool TryParseQuotedString(std::string_view text, std::string& value);

} // namespace sy
