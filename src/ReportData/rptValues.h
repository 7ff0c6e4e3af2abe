#pragma once
// The values of report records and result sets: unassigned (never given),
// null, text, integer, floating point, Boolean or date-time (days since
// 1899-12-30, as everywhere in the system).

#include <cstdint>
#include <string>
#include <variant>

namespace sy
{

struct TrptNull
{
    bool operator==(const TrptNull&) const = default;
};

struct TrptDateTime
{
    double Value = 0.0;
    bool operator==(const TrptDateTime&) const = default;
};

using TrptValue = std::variant<std::monostate, TrptNull, std::string, int64_t, double, bool, TrptDateTime>;

inline bool IsUnassigned(const TrptValue& v) noexcept
{
    return std::holds_alternative<std::monostate>(v);
}
inline bool IsNull(const TrptValue& v) noexcept
{
    return std::holds_alternative<TrptNull>(v);
}

// The value's text: unassigned and null give the empty text, numbers are
// written with the process's decimal separator, Booleans "True"/"False",
// date-times "YYYY-MM-DD hh:mm:ss".
std::string ValueToText(const TrptValue& v);

} // namespace sy
