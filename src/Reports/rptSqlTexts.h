#pragma once
// SQL texts of report scripts with the values that enter them kept apart.
// A script's own text (and the variables it defines from its own text) is
// SQL; everything else that a reference between percent signs brings in -
// database parameters, variables from plan data or set by the program - is
// a value and never becomes SQL: where the reference stands by itself it is
// bound as a parameter of the statement, inside a quoted literal or
// identifier it is quoted as that literal needs, inside a comment it is
// left out.

#include "ReportData/rptValues.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sy
{

struct TrptSqlText
{
    std::string Sql;
    // Bound to the statement's parameters named by SqlValueName.
    std::vector<TrptValue> Values;
};

// While a text is expanded, value i stands in it as this marker; the
// marker's characters are taken out of everything else first.
std::string SqlValueMarker(size_t index);
// The text without the characters markers are made of.
std::string StripSqlValueMarkers(std::string text);
bool HasSqlValueMarker(const std::string& text) noexcept;

// The parameter name value i is bound to (":sy_value_<i+1>").
std::string SqlValueName(size_t index);
// The index of a parameter name made by SqlValueName; false for any other.
bool SqlValueIndex(const char* name, size_t& index) noexcept;

// The value as it is bound: a whole number written plainly (no leading zero,
// within 64 bits) as an integer, a plain decimal fraction as a float, any
// other text as text - as the number would have read pasted into the SQL.
TrptValue SqlBoundValue(const std::string& text);

// The SQL of a marked text: every marker replaced as its place in the SQL
// text needs (see above). False when the result would be longer than
// maxLength.
bool ResolveSqlValueMarkers(const std::string& marked, const std::vector<std::string>& values,
                            size_t maxLength, TrptSqlText& result);

} // namespace sy
