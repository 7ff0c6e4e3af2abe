#pragma once
// The format elements of report scripts: "textformat", "fillformat" and
// "lineformat" each define a crayon of their name (in the print document's
// scope when the script has a document), "cellformat" combines them with
// borders, alignment, word wrap and transparency, optionally based on an
// earlier cell format.

#include "ReportData/rptTableAttributes.h"
#include "Reports/rptScripts.h"

#include <memory>

namespace sy
{

class TrptTextFormat : public TXMLScriptElement, public TrptTextFormatInfo
{
    SY_CLASS(TrptTextFormat, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void DefineCrayon(TReportScriptScanner& scanner);
};

class TrptFillFormat : public TXMLScriptElement, public TrptFillFormatInfo
{
    SY_CLASS(TrptFillFormat, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void DefineCrayon(TReportScriptScanner& scanner);
};

class TrptLineFormat : public TXMLScriptElement, public TrptLineFormatInfo
{
    SY_CLASS(TrptLineFormat, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void DefineCrayon(TReportScriptScanner& scanner);
};

class TrptCellFormat : public TXMLScriptElement
{
    SY_CLASS(TrptCellFormat, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    TrptCellFormatAttribs& GetAttribs() { return *fAttribs; }

private:
    std::unique_ptr<TrptCellFormatAttribs> fAttribs;
};

void RegisterTableFormatEntities();

} // namespace sy
