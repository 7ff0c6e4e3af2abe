/*
 * Finds the floor, site and model around a printed object and supplies them to report layouts as a
 * report item. Prepare makes the item and offers it under its names, while the template owns it.
 * CreateDocument then passes the ownership to the new document, so each document needs a Prepare
 * of its own. The lookups walk up the owners and give null as soon as a link is missing.
 */
#include "Printing/prtReportTemplates.h"

#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"

namespace sy
{

// ---------------------------------------------------------------- report items

TprtReportItem::TprtReportItem(TSite* site, TObject* model, TwObject* element)
    : fSite(site), fModel(model), fElement(element)
{
}

std::string TprtReportItem::GetElementIdent() const
{
    auto* element = dynamic_cast<TwElement*>(fElement);
    return element ? element->Ident() : std::string();
}

std::string TprtReportItem::GetSiteCaption() const
{
    return fSite ? fSite->GetCaptionText() : std::string();
}

std::string TprtReportItem::GetCountryCode() const
{
    return fSite ? fSite->Country : std::string();
}

TwObject* prtFloorOf(TObject* object)
{
    if (auto* floor = dynamic_cast<TFloor*>(object))
        return floor;
    if (auto* wall = dynamic_cast<TWall*>(object))
        return dynamic_cast<TFloor*>(wall->GetFloor());
    return nullptr;
}

TSite* prtSiteOf(TwObject* floor)
{
    return floor ? dynamic_cast<TSite*>(floor->GetOwner()) : nullptr;
}

TObject* prtModelOf(TSite* site)
{
    // the site's owner is the model root; a detached site has none
    return site ? dynamic_cast<TModel*>(site->GetOwner()) : nullptr;
}

TprtReportItem* prtFindReportItem(const TprtItemList& items)
{
    // The first name that has an object decides: if that object is not a report item, the result
    // is null and the second name is not tried.
    for (const char* name : {"PlanInfo", "Report"})
        if (TObject* object = items.GetObject(name))
            return dynamic_cast<TprtReportItem*>(object);
    return nullptr;
}

// ---------------------------------------------------------------- report templates

TprtReportTemplate::~TprtReportTemplate() = default;

TprtReportItem* TprtReportTemplate::KeepReportItem(std::unique_ptr<TprtReportItem> item)
{
    if (!item)
        return nullptr;
    fReportItems.push_back(std::move(item));
    // The pointer outlasts growth of the vector, because the items themselves do not move.
    return fReportItems.back().get();
}

void TprtReportTemplate::Prepare(TObject* object)
{
    TprtTemplate::Prepare(object);
    // Null when the object yields no report item, as for one without a floor; the names are then
    // set to null.
    TprtReportItem* item = KeepReportItem(CreateReportItem(object));
    SetItem("PlanInfo", item, true, "Spiegel");
    const std::string name = GetReportItemName();
    if (!name.empty())
        SetItem(name, item, true, GetReportItemCaption());
}

std::unique_ptr<TprtDocument> TprtReportTemplate::CreateDocument(Tv2dDeviceCanvas& canvas,
                                                                 const std::string& title)
{
    // The document's print items point at the report items: they live as
    // long as the document, not only until the template is cleared.
    std::vector<std::unique_ptr<TprtReportItem>> items = std::move(fReportItems);
    fReportItems.clear();
    // The items are already out of the template here, so clearing it cannot destroy them. If this
    // call throws, they go with the local vector.
    std::unique_ptr<TprtDocument> document = TprtTemplate::CreateDocument(canvas, title);
    for (auto& item : items)
        document->AddOwnedObject(std::move(item));
    return document;
}

void TprtReportTemplate::ClearItems()
{
    // The print items go first, then the report items they point at.
    TprtTemplate::ClearItems();
    fReportItems.clear();
}

std::unique_ptr<TprtReportItem> TprtCommonReportPageTemplate::CreateReportItem(TObject* object)
{
    TwObject* floor = prtFloorOf(object);
    if (!floor)
        return nullptr;
    TSite* site = prtSiteOf(floor);
    // For a wall the element is its floor, not the wall. Site and model may be null; the item is
    // made all the same.
    return std::make_unique<TprtCommonReportItem>(site, prtModelOf(site), floor);
}

} // namespace sy
