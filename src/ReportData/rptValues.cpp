/*
 * Turns a report value of any kind into text by handing it to the overload for its type.
 */
#include "ReportData/rptValues.h"

#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"

namespace sy
{

std::string ValueToText(const TrptValue& v)
{
    struct TVisitor
    {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(TrptNull) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int64_t i) const { return IntToStr(i); }
        std::string operator()(double d) const { return FloatToStr(d); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        // In this pattern "nn" stands for the minutes, since "mm" is already the month.
        std::string operator()(TrptDateTime d) const { return FormatDateTime("yyyy-mm-dd hh:nn:ss", d.Value); }
    };
    return std::visit(TVisitor{}, v);
}

} // namespace sy
