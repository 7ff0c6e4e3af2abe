#pragma once
// Lengths read from a plan file are applied to geometry, so a damaged file
// could make a wall a thousand kilometres long or no number at all. A reader
// takes a stored length only within a bound far beyond any plan's, and a
// value that is no number never passes.

namespace sy
{

// The value is a number within [-limit, limit].
constexpr bool IsStoredLengthWithin(double value, double limit) noexcept
{
    return value >= -limit && value <= limit;
}

// The stored length, or none (0) when it lies beyond the limit or is no
// number: what the readers answer for a length that is missing.
constexpr double StoredLengthOrNone(double value, double limit) noexcept
{
    return IsStoredLengthWithin(value, limit) ? value : 0.0;
}

} // namespace sy
