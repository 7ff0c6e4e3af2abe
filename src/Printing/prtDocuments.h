#pragma once
// Print documents and print items. A document is what a print template
// creates and a layouter fills: its page list, the items the user ticked,
// the canvas the pages draw on and the objects that must live as long as
// the pages (report scripts and the like).

#include "Printing/prtPages.h"

#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dAttribScope;
class Tv2dCanvas;
class Tv2dDeviceCanvas;
class TprtDocument;

namespace prtDocuments
{

// One named, checkable entry a template offers ("PlanTitle", "PlanInfo").
struct TprtItem
{
    std::string Name;
    // May be empty: the name is shown then.
    std::string Caption;
    bool Ticked = false;
    // Not owned.
    TObject* Object = nullptr;
};

} // namespace prtDocuments

using prtDocuments::TprtItem;

// What a check list box of the print dialog offers the item list.
class IprtCheckList
{
public:
    virtual ~IprtCheckList() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::string& text, bool checked) = 0;
    virtual int Count() const = 0;
    virtual bool IsChecked(int index) const = 0;
};

// Items in ascending ordinal order of their names; names are unique.
class TprtItemList
{
public:
    TprtItemList() = default;
    TprtItemList(const TprtItemList& other) { Assign(other); }
    TprtItemList& operator=(const TprtItemList& other)
    {
        Assign(other);
        return *this;
    }

    // Updates the item of that name or inserts a new one at its place.
    void SetItem(const std::string& name, TObject* object, bool ticked, const std::string& caption = {});
    // An item of that name exists and is ticked.
    bool HasItem(const std::string& name) const;
    // The object of that item, ticked or not; none when absent.
    TObject* GetObject(const std::string& name) const;
    void Assign(const TprtItemList& other);
    std::unique_ptr<TprtItemList> Clone() const { return std::make_unique<TprtItemList>(*this); }
    void Clear();
    int Count() const { return int(fItems.size()); }
    const TprtItem* GetItem(int index) const
    {
        return index >= 0 && index < Count() ? &fItems[size_t(index)] : nullptr;
    }

    // Cursor.
    void First() { fCursor = 0; }
    bool Eof() const { return fCursor >= fItems.size(); }
    void Next()
    {
        if (!Eof())
            ++fCursor;
    }
    std::string CurrentName() const;
    // The caption, or the name when the caption is empty.
    std::string CurrentCaption() const;
    bool CurrentTicked() const;
    TObject* CurrentObject() const;

    void FillCheckList(IprtCheckList& box) const;
    // Copies the ticks back in order, up to the shorter of the two.
    void ReadCheckList(const IprtCheckList& box);

private:
    std::vector<TprtItem> fItems;
    size_t fCursor = 0;
};

// Objects a document keeps told when they move to another document.
// Identifier {6EA39EF1-8FC6-49A8-80F3-455BBD6FDE00}.
class IprtDocumentOwned
{
public:
    virtual void SetDocument(TprtDocument* document) = 0;

protected:
    ~IprtDocumentOwned() = default;
};

// Applies the page defaults to every new page; the page-defaults cluster
// is one, installed by the module (none in plain tests).
class IprtPageDefaults
{
public:
    virtual ~IprtPageDefaults() = default;
    virtual void ApplyTo(TprtPage& page) = 0;
};
IprtPageDefaults* prtGetPageDefaults();
void prtSetPageDefaults(IprtPageDefaults* defaults);

class TprtDocument
{
public:
    TprtDocument(Tv2dDeviceCanvas& platformCanvas, TprtDocument* parent, const TprtItemList* items,
                 std::string templateName, std::string title);
    ~TprtDocument();
    TprtDocument(const TprtDocument&) = delete;
    TprtDocument& operator=(const TprtDocument&) = delete;

    TprtPageList& GetPages() { return *fPages; }
    TprtItemList& GetItems() { return fItems; }
    Tv2dCanvas& GetCanvas() { return *fCanvas; }
    const std::string& GetTitle() const { return fTitle; }
    const std::string& GetTemplateName() const { return fTemplateName; }
    void SetTemplateName(const std::string& name) { fTemplateName = name; }
    TprtDocument* GetParent() const { return fParent; }
    Tv2dAttribScope& GetAttribScope() { return *fScope; }
    int Copies = 1;

    // Appends a page with the page defaults applied.
    TprtPage* AddPage();
    void AddOwnedObject(std::unique_ptr<TObject> object);
    int OwnedObjectCount() const { return int(fOwned.size()); }
    // Moves the other's owned objects here, last to first.
    void TakeOwnedObjects(TprtDocument& other);
    // Takes over the other's drawing canvas (the other keeps none): pages
    // moved here from the other go on drawing on it, so it must live as
    // long as they do.
    void TakeCanvas(TprtDocument& other);
    int AdoptedCanvasCount() const { return int(fAdoptedCanvases.size()); }
    // The page count of the top document; with recount counted afresh.
    int PageCount(bool recount);

private:
    std::unique_ptr<Tv2dCanvas> fCanvas;
    TprtDocument* fParent;
    std::unique_ptr<Tv2dAttribScope> fOwnScope;
    Tv2dAttribScope* fScope;
    TprtItemList fItems;
    std::string fTemplateName;
    std::string fTitle;
    int fPageCount = 0;
    // Declared before the pages so that the pages go first: their views
    // may use what the document keeps (report scripts).
    std::vector<std::unique_ptr<TObject>> fOwned;
    std::vector<std::unique_ptr<Tv2dCanvas>> fAdoptedCanvases;
    std::unique_ptr<TprtPageList> fPages;
};

} // namespace sy
