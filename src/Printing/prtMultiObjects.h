#pragma once
// Printing one plan for many objects at once: all walls of a floor, all
// blocks of a floor. The print items of such a template are object-item
// lists (one per print element, one entry per object); the user picks the
// objects on a selection sheet, and the multi-object layouter runs a wrapped
// single-object layouter once per chosen object, captioning its pages with
// the object's caption.

#include "Printing/prtTemplates.h"

#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TprtObjectItemList;

// The progress window a long layout shows; the platform installs it, none
// in plain tests (then nothing is shown).
class IprtProgress
{
public:
    virtual ~IprtProgress() = default;
    virtual void Show(const std::string& caption) = 0;
    virtual void SetText(const std::string& text) = 0;
    // 0 to 100.
    virtual void SetPosition(double percent) = 0;
    virtual void Close() = 0;
};
IprtProgress* prtGetProgress();
void prtSetProgress(IprtProgress* progress);

class TprtObjectItem
{
public:
    TprtObjectItem(TprtObjectItemList& list, std::string caption, TObject* object, bool marked)
        : fList(&list), fCaption(std::move(caption)), fObject(object), fMarked(marked)
    {
    }

    TprtObjectItemList& GetList() const { return *fList; }
    const std::string& GetCaption() const { return fCaption; }
    // Not owned.
    TObject* GetObject() const { return fObject; }
    bool IsMarked() const { return fMarked; }
    bool Selected = true;
    void SelectMarked() { Selected = fMarked; }

private:
    TprtObjectItemList* fList;
    std::string fCaption;
    TObject* fObject;
    bool fMarked;
};

// The entries of one print element ("WallView", captioned "Wandansicht"),
// one per object, unique by caption.
class TprtObjectItemList : public TObject
{
    SY_CLASS(TprtObjectItemList, TObject)

public:
    TprtObjectItemList(std::string name, std::string caption)
        : fName(std::move(name)), fCaption(std::move(caption))
    {
    }

    const std::string& GetName() const { return fName; }
    const std::string& GetCaption() const { return fCaption; }
    // The item of that caption unchanged, else a new one appended.
    TprtObjectItem* Add(const std::string& caption, TObject* object, bool marked);
    int Count() const { return int(fItems.size()); }
    TprtObjectItem* GetItem(int index) const
    {
        return index >= 0 && index < Count() ? fItems[size_t(index)].get() : nullptr;
    }
    // Ignored outside the range.
    void Select(int index);
    void Deselect(int index);
    void FillCheckList(IprtCheckList& checkList) const;

private:
    std::string fName, fCaption;
    std::vector<std::unique_ptr<TprtObjectItem>> fItems;
};

// The object-item lists of a template's print items. All lists hold the
// same objects in the same order, so an index picks one object across all
// print elements. The set owns only the lists it created itself, until
// they are taken.
class TprtObjectItemSet
{
public:
    TprtObjectItemSet() = default;
    ~TprtObjectItemSet();
    TprtObjectItemSet(const TprtObjectItemSet&) = delete;
    TprtObjectItemSet& operator=(const TprtObjectItemSet&) = delete;

    // Empties the set, then adds every print item's object-item list in
    // print-item order, ticked or not.
    void Collect(const TprtItemList& printItems);
    // The list of that name, or a new one with the caption, appended.
    TprtObjectItemList* FindOrAdd(const std::string& name, const std::string& caption);
    // The lists FindOrAdd created, for whoever keeps them from now on (the
    // print items of a template).
    std::vector<std::unique_ptr<TprtObjectItemList>> TakeCreated();

    int Count() const { return int(fLists.size()); }
    TprtObjectItemList* GetList(int index) const
    {
        return index >= 0 && index < Count() ? fLists[size_t(index)] : nullptr;
    }
    void SelectAll();
    void DeselectAll();
    void SelectMarked();
    // That index in every list.
    void Select(int index);
    void Deselect(int index);
    // From the first list only.
    void FillCheckList(IprtCheckList& checkList) const;
    // One ticked item per list, named after it, holding the object of the
    // list's first entry.
    std::unique_ptr<TprtItemList> CreateItemList() const;

private:
    std::vector<TprtObjectItemList*> fLists;
    std::vector<std::unique_ptr<TprtObjectItemList>> fCreated;
};

// One object to print: its caption and the print items of its run.
class TprtPrintableObject
{
public:
    explicit TprtPrintableObject(std::string caption) : fCaption(std::move(caption)) {}
    const std::string& GetCaption() const { return fCaption; }
    TprtItemList& GetItems() { return fItems; }

private:
    std::string fCaption;
    TprtItemList fItems;
};

class TprtPrintableObjectList
{
public:
    // Exact caption.
    TprtPrintableObject* FindOrAdd(const std::string& caption);
    int Count() const { return int(fObjects.size()); }
    TprtPrintableObject* GetObject(int index) const
    {
        return index >= 0 && index < Count() ? fObjects[size_t(index)].get() : nullptr;
    }
    // For every ticked print item holding an object-item list, for every
    // selected entry: the printable object of the entry's caption gets a
    // ticked print item named after the list holding the entry's object.
    void Collect(const TprtItemList& printItems);

private:
    std::vector<std::unique_ptr<TprtPrintableObject>> fObjects;
};

class TprtMultiObjectLayouter : public TprtLayouter
{
public:
    TprtMultiObjectLayouter(std::string name, std::string selectionCaption);

    // Set once; the layouter that prints one object.
    void SetLayouter(std::unique_ptr<TprtLayouter> layouter);
    TprtLayouter* GetLayouter() const { return fLayouter.get(); }
    const std::string& GetSelectionCaption() const { return fSelectionCaption; }
    TprtObjectItemSet& GetObjectItems() { return fSet; }

    void Layout(TprtDocument& document) override;
    ToptCluster* GetConfig() override;
    // The selection sheet ("prtObjectSelection"), then the wrapped
    // layouter's sheets for the first object.
    void CreateOptionPages(IprtPageControl& pages, TprtItemList& items) override;

private:
    std::string fSelectionCaption;
    TprtObjectItemSet fSet;
    std::unique_ptr<TprtLayouter> fLayouter;
};

// The selection sheet's logic: a check list over the layouter's set.
class TprtObjectSelection : public IprtLayouterFrame
{
public:
    explicit TprtObjectSelection(IprtCheckList& checkList) : fCheckList(checkList) {}
    virtual ~TprtObjectSelection() = default;
    TprtObjectSelection(const TprtObjectSelection&) = delete;
    TprtObjectSelection& operator=(const TprtObjectSelection&) = delete;

    TprtLayouter* GetLayouter() override { return fLayouter; }
    // Only a multi-object layouter is taken; others leave the sheet empty.
    void SetLayouter(TprtLayouter* layouter) override;
    void Refresh() override;
    // The check list was clicked: every entry selects or deselects its
    // object.
    void CheckListClicked();
    void SelectAll();
    void DeselectAll();
    void SelectMarked();

private:
    IprtCheckList& fCheckList;
    TprtMultiObjectLayouter* fLayouter = nullptr;
};

// A template whose print items are object-item lists it creates in
// Prepare. It owns them until a document is created, which takes them over
// (the lists live as long as the document); ClearItems frees them.
class TprtMultiObjectTemplate : public TprtTemplate
{
public:
    using TprtTemplate::TprtTemplate;
    ~TprtMultiObjectTemplate() override;

    std::unique_ptr<TprtDocument> CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title) override;
    void ClearItems() override;

protected:
    // Every list of the set becomes a ticked print item under its name,
    // captioned with the list's caption; the template keeps the lists.
    void AdoptLists(TprtObjectItemSet& set);

private:
    std::vector<std::unique_ptr<TprtObjectItemList>> fLists;
};

} // namespace sy
