#pragma once
// "define": sets a variable of the script's context while the script is read.

#include "Reports/rptScripts.h"

namespace sy
{

class TrptDefine : public TXMLScriptElement
{
    SY_CLASS(TrptDefine, TXMLScriptElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    void Execute(TReportScriptScanner& scanner) override;

private:
    std::string fValue;
    std::string fIfNotAssigned;
    bool fHasValue = false;
    bool fHasIfNotAssigned = false;
};

} // namespace sy
