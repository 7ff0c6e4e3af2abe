/*
 * Adds to a report layouter what pages about a site and a floor need: index properties, script
 * context and language, all read from the document's "PlanInfo" item. Each override looks that
 * item up anew and has an answer for its absence. Filling the page and setting up the context call
 * the base class first and then add to or replace its result.
 */
#include "Velto/Printing/prtCommonReportPages.h"

#include "Model/modSite.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPages.h"
#include "Reports/rptContext.h"
#include "Reports/rptScripts.h"

namespace sy
{

TprtCommonReportItem* TprtCommonReportPageLayouter::GetPlanInfoItem() const
{
    TprtDocument* document = GetDocument();
    return document ? dynamic_cast<TprtCommonReportItem*>(document->GetItems().GetObject("PlanInfo"))
                    : nullptr;
}

void TprtCommonReportPageLayouter::FillPage(TprtDocument& document, TprtPage& page)
{
    TrptReportLayouter::FillPage(document, page);
    TprtPageIndexItem& index = page.GetIndexItem();
    index.Kind = "report";
    std::string name = GetScriptFileName();
    // The folder goes first, so that a dot in a folder name cannot cut the title:
    // "reports/cover.v2.xml" becomes "cover.v2".
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    index.Title = name;
    // Cleared before the early return, so a page without the item keeps no properties from the
    // base class or an earlier fill.
    index.Properties.clear();
    TprtCommonReportItem* item = GetPlanInfoItem();
    if (!item)
        return;
    if (item->GetElement())
        index.AddProperty("floor", item->GetElementIdent());
    if (item->GetSite())
        index.AddProperty("site", item->GetSiteCaption());
}

void TprtCommonReportPageLayouter::SetupReportContext(TrptContextBasedScript& script)
{
    TrptReportLayouter::SetupReportContext(script);
    TrptContext& context = script.GetContext();
    TprtCommonReportItem* item = GetPlanInfoItem();
    if (!item)
    {
        // The variable is set on both paths, while the three root items are added only when the
        // item exists.
        context.SetVariable("DrawingState", "");
        return;
    }
    context.AddItem(std::make_unique<TrptRootContextItem>("Floor", item->GetElement()));
    context.AddItem(std::make_unique<TrptRootContextItem>("Site", item->GetSite()));
    context.AddItem(std::make_unique<TrptRootContextItem>("File", prtModelOf(item->GetSite())));
    context.SetVariable("DrawingState", item->DrawingState);
}

void TprtCommonReportPageLayouter::GetLanguage(std::string& code)
{
    TprtCommonReportItem* item = GetPlanInfoItem();
    code = item ? item->GetCountryCode() : std::string();
}

} // namespace sy
