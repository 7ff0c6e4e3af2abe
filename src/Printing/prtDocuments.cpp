#include "Printing/prtDocuments.h"

#include "v2d/Attribs/v2dAttribScopes.h"
#include "v2d/Render/v2dCanvas.h"

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------- items

void TprtItemList::SetItem(const std::string& name, TObject* object, bool ticked, const std::string& caption)
{
    auto it = std::lower_bound(fItems.begin(), fItems.end(), name,
                               [](const TprtItem& item, const std::string& n) { return item.Name < n; });
    if (it != fItems.end() && it->Name == name)
    {
        it->Ticked = ticked;
        it->Object = object;
        it->Caption = caption;
        return;
    }
    fItems.insert(it, TprtItem{name, caption, ticked, object});
}

bool TprtItemList::HasItem(const std::string& name) const
{
    for (const auto& i : fItems)
        if (i.Name == name)
            return i.Ticked;
    return false;
}

TObject* TprtItemList::GetObject(const std::string& name) const
{
    for (const auto& i : fItems)
        if (i.Name == name)
            return i.Object;
    return nullptr;
}

void TprtItemList::Assign(const TprtItemList& other)
{
    if (&other == this)
        return;
    fItems = other.fItems;
    fCursor = 0;
}

void TprtItemList::Clear()
{
    fItems.clear();
    fCursor = 0;
}

std::string TprtItemList::CurrentName() const
{
    return Eof() ? std::string() : fItems[fCursor].Name;
}

std::string TprtItemList::CurrentCaption() const
{
    if (Eof())
        return {};
    const TprtItem& i = fItems[fCursor];
    return i.Caption.empty() ? i.Name : i.Caption;
}

bool TprtItemList::CurrentTicked() const
{
    return !Eof() && fItems[fCursor].Ticked;
}

TObject* TprtItemList::CurrentObject() const
{
    return Eof() ? nullptr : fItems[fCursor].Object;
}

void TprtItemList::FillCheckList(IprtCheckList& box) const
{
    box.Clear();
    for (const auto& i : fItems)
        box.Add(i.Caption.empty() ? i.Name : i.Caption, i.Ticked);
}

void TprtItemList::ReadCheckList(const IprtCheckList& box)
{
    const size_t n = std::min(fItems.size(), size_t(std::max(box.Count(), 0)));
    for (size_t i = 0; i < n; ++i)
        fItems[i].Ticked = box.IsChecked(int(i));
}

// ---------------------------------------------------------------- page defaults seam

namespace
{
IprtPageDefaults* gPageDefaults = nullptr;
}

IprtPageDefaults* prtGetPageDefaults()
{
    return gPageDefaults;
}

void prtSetPageDefaults(IprtPageDefaults* defaults)
{
    gPageDefaults = defaults;
}

// ---------------------------------------------------------------- document

TprtDocument::TprtDocument(Tv2dDeviceCanvas& platformCanvas, TprtDocument* parent, const TprtItemList* items,
                           std::string templateName, std::string title)
    : fCanvas(std::make_unique<Tv2dCanvas>(platformCanvas, dkPreview)),
      fParent(parent), fTemplateName(std::move(templateName)), fTitle(std::move(title))
{
    // The pages measure what they lay out on this canvas: its y points down
    // the sheet as the printer's and the preview's do, or a text would be
    // measured on the other side of its anchor than it is printed.
    fCanvas->SetAxisDirections(1, -1);
    if (items)
        fItems.Assign(*items);
    if (parent)
        fScope = &parent->GetAttribScope();
    else
    {
        fOwnScope = std::make_unique<Tv2dAttribScope>();
        fScope = fOwnScope.get();
    }
    fPages = std::make_unique<TprtPageList>(*fCanvas);
}

TprtDocument::~TprtDocument()
{
    // the pages first: their views may still refer to the owned objects
    fPages.reset();
    fOwned.clear();
    fAdoptedCanvases.clear();
}

void TprtDocument::TakeCanvas(TprtDocument& other)
{
    if (&other == this || !other.fCanvas)
        return;
    // the other's pages (none once they were moved) must not outlive it
    other.fPages->Clear();
    fAdoptedCanvases.push_back(std::move(other.fCanvas));
}

TprtPage* TprtDocument::AddPage()
{
    TprtPage* page = fPages->AppendPage();
    if (IprtPageDefaults* defaults = prtGetPageDefaults())
        defaults->ApplyTo(*page);
    return page;
}

void TprtDocument::AddOwnedObject(std::unique_ptr<TObject> object)
{
    if (object)
        fOwned.push_back(std::move(object));
}

void TprtDocument::TakeOwnedObjects(TprtDocument& other)
{
    if (&other == this)
        return;
    while (!other.fOwned.empty())
    {
        std::unique_ptr<TObject> o = std::move(other.fOwned.back());
        other.fOwned.pop_back();
        if (auto* owned = dynamic_cast<IprtDocumentOwned*>(o.get()))
            owned->SetDocument(this);
        fOwned.push_back(std::move(o));
    }
}

int TprtDocument::PageCount(bool recount)
{
    TprtDocument* top = this;
    // a composite print nests documents a few levels deep; a cycle would be
    // a programming error, but must not hang
    for (int depth = 0; top->fParent && depth < 64; ++depth)
        top = top->fParent;
    if (recount)
        top->fPageCount = top->fPages->Count();
    return top->fPageCount;
}

} // namespace sy
