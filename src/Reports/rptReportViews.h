#pragma once
// The print views of report scripts: one per "view" element and page on
// which the element applies. The view lays its content parts out while the
// layouter builds the page, sets the page variables and draws the parts
// (or, without parts, a placeholder) when the page is drawn.

#include "Printing/prtViews.h"
#include "Reports/rptViews.h"

#include <vector>

namespace sy
{

class TprtDocument;
class TprtPage;
class TrptScript;
class TrptView;
class TrptViewContentPart;

class TrptScriptBasedView : public TprtCustomView
{
public:
    TrptScriptBasedView(Tv2dCanvas& canvas, TprtPage& page, TrptScript& script, std::string name);

    TrptScript& GetScript() const { return *fScript; }
    TprtPage* GetPage() const { return fPage; }
    TprtDocument* GetDocument() const;
    // The area content is laid out in; unset at first.
    TrptViewWindow& GetViewWindow() { return fViewWindow; }
    // The extent of the view's frame on the page.
    double FrameWidth() { return GetFrame().GetWidth(); }
    double FrameHeight() { return GetFrame().GetHeight(); }

private:
    TrptScript* fScript;
    TprtPage* fPage;
    TrptViewWindow fViewWindow;
};

class TrptReportView : public TrptScriptBasedView
{
public:
    TrptReportView(Tv2dCanvas& canvas, TprtPage& page, TrptScript& script, TrptView& element);

    TrptView& GetElement() const { return *fElement; }
    const std::vector<TrptViewContentPart*>& GetParts() const { return fParts; }
    int GetPageCount() const { return fPageCount; }

    virtual void UpdatePageVariables();
    // Lays the parts out for the page; true when one needs a further page
    // of the band (the parts after it are not asked on this page).
    virtual bool NeedsNextPage();
    // True when a part must go on in a further band.
    virtual bool NeedsNextBand();

    void SetPageNumber(int page, int pageCount) override;
    void DrawContent(Tv2dViewManager& viewManager) override;

private:
    void DrawPlaceholder(Tv2dViewManager& viewManager);

    TrptView* fElement;
    std::vector<TrptViewContentPart*> fParts;
    int fPageCount = 0;
};

} // namespace sy
