#pragma once
// Report templates: plans laid out by a report script need, besides the
// printed object, the site, floor and model it belongs to. The template
// makes a report item for the object and offers it to its layouters as the
// print items "PlanInfo" and "Report". The template owns the items it
// made until a document is created, which takes them over: the document's
// print items point at them for as long as its pages may be laid out.

#include "Printing/prtTemplates.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TSite;
class TwObject;

class TprtReportItem : public TObject
{
    SY_CLASS(TprtReportItem, TObject)

public:
    // None of the three is owned; each may be none.
    TprtReportItem(TSite* site, TObject* model, TwObject* element);

    TSite* GetSite() const { return fSite; }
    TObject* GetModel() const { return fModel; }
    TwObject* GetElement() const { return fElement; }
    // The element's identifier; empty without element.
    std::string GetElementIdent() const;
    // The site's caption; empty without site.
    std::string GetSiteCaption() const;
    // The site's country code (the report language); empty without site.
    std::string GetCountryCode() const;

private:
    TSite* fSite;
    TObject* fModel;
    TwObject* fElement;
};

// A report item with the drawing state its creator may set.
class TprtCommonReportItem : public TprtReportItem
{
    SY_CLASS(TprtCommonReportItem, TprtReportItem)

public:
    using TprtReportItem::TprtReportItem;
    std::string DrawingState;
};

class TprtReportTemplate : public TprtTemplate
{
public:
    using TprtTemplate::TprtTemplate;
    ~TprtReportTemplate() override;

    // The print items cleared; the report item of the object offered as
    // "PlanInfo" ("Spiegel") and, when GetReportItemName is not empty,
    // under that name too.
    void Prepare(TObject* object) override;
    // The document takes the report items over.
    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title) override;
    void ClearItems() override;

    virtual std::unique_ptr<TprtReportItem> CreateReportItem(TObject* object) = 0;
    virtual std::string GetReportItemName() { return "Report"; }
    virtual std::string GetReportItemCaption() { return "Bericht"; }

    int ReportItemCount() const { return int(fReportItems.size()); }

protected:
    // Keeps the item until the next document or ClearItems.
    TprtReportItem* KeepReportItem(std::unique_ptr<TprtReportItem> item);

private:
    std::vector<std::unique_ptr<TprtReportItem>> fReportItems;
};

// For a floor (or a wall: its floor) a common report item with the floor,
// its site and the site's model; nothing for other objects.
class TprtCommonReportPageTemplate : public TprtReportTemplate
{
public:
    using TprtReportTemplate::TprtReportTemplate;
    std::unique_ptr<TprtReportItem> CreateReportItem(TObject* object) override;
};

// The report item of a document: the object of "PlanInfo", else of
// "Report", when it is a report item; none otherwise.
TprtReportItem* prtFindReportItem(const TprtItemList& items);

// The floor of a floor or of a wall on a floor; none otherwise.
TwObject* prtFloorOf(TObject* object);
// The site owning the floor; none otherwise.
TSite* prtSiteOf(TwObject* floor);
// The model root above the site; none otherwise.
TObject* prtModelOf(TSite* site);

} // namespace sy
