/*
 * Collects the content parts below one view element and drives them in two phases. During layout,
 * NeedsNextPage and NeedsNextBand ask the parts in turn whether more room is needed; when the page
 * is drawn, DrawContent sets the page variables in the script's context and renders the same parts
 * in the same order. The part pointers are gathered once, in the constructor, and stay owned by
 * the script tree, so the script must outlive the view.
 */
#include "Reports/rptReportViews.h"

#include "Printing/prtDocuments.h"
#include "Printing/prtPages.h"
#include "Reports/rptContentLayout.h"
#include "Reports/rptScripts.h"
#include "Utils/utlMessageSink.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <string>

namespace sy
{

TrptScriptBasedView::TrptScriptBasedView(Tv2dCanvas& canvas, TprtPage& page, TrptScript& script,
                                         std::string name)
    : TprtCustomView(canvas, std::move(name)), fScript(&script), fPage(&page)
{
}

TprtDocument* TrptScriptBasedView::GetDocument() const
{
    return fScript->GetDocument();
}

TrptReportView::TrptReportView(Tv2dCanvas& canvas, TprtPage& page, TrptScript& script, TrptView& element)
    : TrptScriptBasedView(canvas, page, script, element.GetName()), fElement(&element)
{
    // content may reach beyond the view's rectangle
    SetClipped(false);
    // The search covers every level below the element, but only the direct children of a content
    // element become parts; children of other types are skipped.
    auto contents = script.FindElements(TrptViewContent::StaticClass(), &element);
    for (int i = 0; i < contents->Count(); ++i)
    {
        const TXMLScriptElementList& children = contents->Items(i)->Children();
        for (int j = 0; j < children.Count(); ++j)
            if (auto* part = dynamic_cast<TrptViewContentPart*>(children.Items(j)))
                fParts.push_back(part);
    }
}

void TrptReportView::SetPageNumber(int page, int pageCount)
{
    if (TprtPage* p = GetPage())
        p->SetPageNumber(page);
    fPageCount = pageCount;
}

void TrptReportView::UpdatePageVariables()
{
    TrptContext& context = GetScript().GetContext();
    TprtPage* page = GetPage();
    context.SetVariable("PAGE", std::to_string(page->GetPageNumber()));
    context.SetVariable("PAGECOL", std::to_string(page->GetColumn()));
    context.SetVariable("PAGEROW", std::to_string(page->GetRow()));
    // A positive count from SetPageNumber wins. With 0 there and a document reporting 12 pages,
    // PAGECOUNT becomes "12"; if neither is positive, the variable is left as it was.
    int count = fPageCount;
    if (count <= 0)
        if (TprtDocument* document = GetDocument())
            count = document->PageCount(false);
    if (count > 0)
        context.SetVariable("PAGECOUNT", std::to_string(count));
}

bool TrptReportView::NeedsNextPage()
{
    for (TrptViewContentPart* part : fParts)
        if (part->LayOutPage(*this))
            return true;
    return false;
}

bool TrptReportView::NeedsNextBand()
{
    for (TrptViewContentPart* part : fParts)
        if (part->NeedsContinuation(*this))
            return true;
    return false;
}

void TrptReportView::DrawPlaceholder(Tv2dViewManager& viewManager)
{
    double w = FrameWidth();
    double h = FrameHeight();
    // Each extent is tested alone, so a frame of 0 by 5 is drawn as a box of 1 by 5 instead of
    // collapsing to a line.
    if (std::fabs(w) < 1e-6)
        w = 1;
    if (std::fabs(h) < 1e-6)
        h = 1;
    auto outline = std::make_unique<Tv2dPolyline>(false);
    outline->AddPoint(0, 0);
    outline->AddPoint(w, 0);
    outline->AddPoint(w, h);
    outline->AddPoint(0, h);
    outline->SetClosed(true);
    viewManager.AddObjectOnTop(std::move(outline), nullptr, "", 3, -1);
    viewManager.AddObjectOnTop(std::make_unique<Tv2dLine>(lkSegment, 0, 0, w, h, false), nullptr, "", 3, -1);
    viewManager.AddObjectOnTop(std::make_unique<Tv2dLine>(lkSegment, 0, h, w, 0, false), nullptr, "", 3, -1);
    auto text = std::make_unique<Tv2dText>(false);
    text->SetText(GetName(), 0, 0, 0);
    viewManager.AddObjectOnTop(std::move(text), nullptr, "PRT_CVK_TEXT", 3, -1);
}

void TrptReportView::DrawContent(Tv2dViewManager& viewManager)
{
    if (fParts.empty())
    {
        DrawPlaceholder(viewManager);
        return;
    }
    // The context belongs to the script and is shared by its views, so the values must be set
    // again before the parts of this page render.
    UpdatePageVariables();
    // The try block sits inside the loop: a part that fails with an Exception ends alone, and the
    // parts after it are still drawn.
    for (TrptViewContentPart* part : fParts)
        try
        {
            part->Render(viewManager, *this);
        }
        catch (const EAssertionFailed&)
        {
            // This handler stands before the general one so that a failed assertion reaches the
            // caller instead of becoming a message.
            throw;
        }
        catch (const Exception& e)
        {
            // pages are drawn in the paint path of the preview and the
            // printer: a script error there is told, not thrown through it
            MessageSink().ShowError(e.Message());
        }
}

} // namespace sy
