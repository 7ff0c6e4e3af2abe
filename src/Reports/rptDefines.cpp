/*
 * Defines a context variable as soon as the element's attributes are read; ifnotassigned counts
 * only while the name is unknown, otherwise value is used if present.
 */
#include "Reports/rptDefines.h"

#include "ReportData/rptScriptErrors.h"

namespace sy
{

void TrptDefine::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    // A variable without a name would match every "%%" of every later text.
    if (fName.empty())
        throw EXMLScriptError("define-Element ohne Variablennamen gefunden");
    fHasValue = scanner.HasAttribute("value");
    fValue = scanner.GetRawAttribute("value");
    fHasIfNotAssigned = scanner.HasAttribute("ifnotassigned");
    fIfNotAssigned = scanner.GetRawAttribute("ifnotassigned");
    Execute(scanner);
}

void TrptDefine::Execute(TReportScriptScanner& scanner)
{
    TrptContext& context = scanner.GetContext();
    // With ifnotassigned "A" and value "B", an unknown name gets A and a known one B; without
    // value, a known name is left alone.
    if (fHasIfNotAssigned && !context.Variables().Contains(fName))
    {
        context.DefineVariable(fName, fIfNotAssigned);
        return;
    }
    if (fHasValue)
        context.DefineVariable(fName, fValue);
}

} // namespace sy
