#pragma once
// Plain report pages (the cover page, the overview): a report layouter
// whose report item is the document's "PlanInfo", a common report item
// with the site, the floor and its drawing state.

#include "Printing/prtReportTemplates.h"
#include "Reports/rptReportLayouters.h"

#include <string>

namespace sy
{

class TprtCommonReportPageLayouter : public TrptReportLayouter
{
public:
    using TrptReportLayouter::TrptReportLayouter;

    // The object of "PlanInfo" when it is a common report item.
    TprtCommonReportItem* GetPlanInfoItem() const;
    // The index entry: "report", the script's name without extension,
    // "floor" (the element's designation) and "site" (the site's caption).
    void FillPage(TprtDocument& document, TprtPage& page) override;
    // "Floor", "Site" and "File" (the site's model) as root items and the
    // variable "DrawingState".
    void SetupReportContext(TrptContextBasedScript& script) override;
    // The site's country code; empty without a site.
    void GetLanguage(std::string& code) override;
};

} // namespace sy
