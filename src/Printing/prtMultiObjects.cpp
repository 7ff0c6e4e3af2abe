/*
 * Prints several objects in one document by running a wrapped layouter once per selected object.
 * Selections live in object-item lists, which TprtObjectItemSet gathers from the print items and
 * the selection sheet edits through a check list. For a run the selected entries are regrouped
 * from lists into one printable object per caption, whose items then become the document's items
 * in turn. A template keeps the lists it adopted until CreateDocument passes them to the document,
 * because the items refer to them by plain pointer.
 */
#include "Printing/prtMultiObjects.h"

#include "Utils/utlFormat.h"

namespace sy
{

namespace
{

// Not owned; null means that runs report nothing. A run picks the pointer up once at its start, so
// the object must outlive that run.
IprtProgress* gProgress = nullptr;

const char* const kProgressCaption = "Seiten werden erzeugt";
const char* const kProgressText = "Objekt %d von %d wird erzeugt";

// Opens the progress window and closes it on every exit.
class TProgressBracket
{
public:
    explicit TProgressBracket(IprtProgress* progress) : fProgress(progress)
    {
        if (fProgress)
            fProgress->Show(kProgressCaption);
    }
    ~TProgressBracket()
    {
        if (fProgress)
            fProgress->Close();
    }
    // A copy would close the same progress window a second time.
    TProgressBracket(const TProgressBracket&) = delete;
    TProgressBracket& operator=(const TProgressBracket&) = delete;

    void Step(int index, int count)
    {
        if (!fProgress)
            return;
        // The index counts from 0 and the text from 1, while the position shows finished work:
        // index 2 of 4 reads "3 von 4" at 50 percent. A count of 0 gives position 0 instead of a
        // division by zero.
        fProgress->SetText(Format(kProgressText, {index + 1, count}));
        fProgress->SetPosition(count > 0 ? double(index) / count * 100 : 0);
    }

private:
    IprtProgress* fProgress;
};

} // namespace

IprtProgress* prtGetProgress()
{
    return gProgress;
}

void prtSetProgress(IprtProgress* progress)
{
    gProgress = progress;
}

// ---------------------------------------------------------------- object items

TprtObjectItem* TprtObjectItemList::Add(const std::string& caption, TObject* object, bool marked)
{
    // The caption is the key within a list. Adding it again returns the first entry and ignores
    // the new object and mark.
    for (const auto& item : fItems)
        if (item->GetCaption() == caption)
            return item.get();
    fItems.push_back(std::make_unique<TprtObjectItem>(*this, caption, object, marked));
    return fItems.back().get();
}

// An index without an item is ignored, which the set relies on when it passes one index to lists
// of different lengths.
void TprtObjectItemList::Select(int index)
{
    if (TprtObjectItem* item = GetItem(index))
        item->Selected = true;
}

void TprtObjectItemList::Deselect(int index)
{
    if (TprtObjectItem* item = GetItem(index))
        item->Selected = false;
}

void TprtObjectItemList::FillCheckList(IprtCheckList& checkList) const
{
    for (const auto& item : fItems)
        checkList.Add(item->GetCaption(), item->Selected);
}

TprtObjectItemSet::~TprtObjectItemSet() = default;

void TprtObjectItemSet::Collect(const TprtItemList& printItems)
{
    // Only the borrowed pointers are dropped; lists made by FindOrAdd stay owned in fCreated but
    // are no longer listed unless the print items contain them.
    fLists.clear();
    // Print items holding some other kind of object, or none, fail the cast and are passed over.
    for (int i = 0; i < printItems.Count(); ++i)
        if (auto* list = dynamic_cast<TprtObjectItemList*>(printItems.GetItem(i)->Object))
            fLists.push_back(list);
}

// Lists are matched by name alone, so the caption matters only when a new one is created.
TprtObjectItemList* TprtObjectItemSet::FindOrAdd(const std::string& name, const std::string& caption)
{
    for (TprtObjectItemList* list : fLists)
        if (list->GetName() == name)
            return list;
    fCreated.push_back(std::make_unique<TprtObjectItemList>(name, caption));
    // The pointer stays valid while fCreated grows, because the list itself is on the heap and
    // only its owner moves.
    fLists.push_back(fCreated.back().get());
    return fLists.back();
}

std::vector<std::unique_ptr<TprtObjectItemList>> TprtObjectItemSet::TakeCreated()
{
    // fLists keeps pointing at the lists given away, so the caller must keep them alive for as
    // long as this set is used.
    return std::move(fCreated);
}

void TprtObjectItemSet::SelectAll()
{
    for (TprtObjectItemList* list : fLists)
        for (int i = 0; i < list->Count(); ++i)
            list->Select(i);
}

void TprtObjectItemSet::DeselectAll()
{
    for (TprtObjectItemList* list : fLists)
        for (int i = 0; i < list->Count(); ++i)
            list->Deselect(i);
}

void TprtObjectItemSet::SelectMarked()
{
    for (TprtObjectItemList* list : fLists)
        for (int i = 0; i < list->Count(); ++i)
            list->GetItem(i)->SelectMarked();
}

// One index addresses the same position in every list. This works only if the lists hold their
// objects in the same order, since the sheet shows the captions of the first list alone.
void TprtObjectItemSet::Select(int index)
{
    for (TprtObjectItemList* list : fLists)
        list->Select(index);
}

void TprtObjectItemSet::Deselect(int index)
{
    for (TprtObjectItemList* list : fLists)
        list->Deselect(index);
}

void TprtObjectItemSet::FillCheckList(IprtCheckList& checkList) const
{
    if (!fLists.empty())
        fLists.front()->FillCheckList(checkList);
}

// Builds one item per list with its first entry as the sample object, whether selected or not; an
// empty list yields a null object.
std::unique_ptr<TprtItemList> TprtObjectItemSet::CreateItemList() const
{
    auto items = std::make_unique<TprtItemList>();
    for (TprtObjectItemList* list : fLists)
    {
        TprtObjectItem* first = list->GetItem(0);
        items->SetItem(list->GetName(), first ? first->GetObject() : nullptr, true, list->GetCaption());
    }
    return items;
}

// ---------------------------------------------------------------- printable objects

TprtPrintableObject* TprtPrintableObjectList::FindOrAdd(const std::string& caption)
{
    for (const auto& object : fObjects)
        if (object->GetCaption() == caption)
            return object.get();
    fObjects.push_back(std::make_unique<TprtPrintableObject>(caption));
    return fObjects.back().get();
}

// Turns lists of objects into objects with items. If lists "A" and "B" both have "Room 1"
// selected, the result is a single object "Room 1" with an item named "A" and one named "B".
// Objects keep the order in which their captions first appear.
void TprtPrintableObjectList::Collect(const TprtItemList& printItems)
{
    for (int i = 0; i < printItems.Count(); ++i)
    {
        const TprtItem& item = *printItems.GetItem(i);
        // An unticked list contributes nothing, even if entries in it are selected.
        auto* list = item.Ticked ? dynamic_cast<TprtObjectItemList*>(item.Object) : nullptr;
        if (!list)
            continue;
        for (int j = 0; j < list->Count(); ++j)
        {
            TprtObjectItem& entry = *list->GetItem(j);
            if (entry.Selected)
                FindOrAdd(entry.GetCaption())
                    ->GetItems()
                    .SetItem(list->GetName(), entry.GetObject(), true, list->GetCaption());
        }
    }
}

// ---------------------------------------------------------------- the layouter

TprtMultiObjectLayouter::TprtMultiObjectLayouter(std::string name, std::string selectionCaption)
    : TprtLayouter(std::move(name)), fSelectionCaption(std::move(selectionCaption))
{
}

// Takes ownership; a second call fails the assertion rather than replacing a layouter that may be
// in use.
void TprtMultiObjectLayouter::SetLayouter(std::unique_ptr<TprtLayouter> layouter)
{
    SY_ASSERT(!fLayouter, "TprtMultiObjectLayouter: the wrapped layouter is set once");
    fLayouter = std::move(layouter);
}

ToptCluster* TprtMultiObjectLayouter::GetConfig()
{
    return fLayouter ? fLayouter->GetConfig() : nullptr;
}

void TprtMultiObjectLayouter::CreateOptionPages(IprtPageControl& pages, TprtItemList& items)
{
    // The set is filled before the selection page is added, as that page works on this layouter's
    // set.
    fSet.Collect(items);
    pages.AddFramePage("prtObjectSelection", *this, fSelectionCaption);
    if (fLayouter)
    {
        // The wrapped layouter gets ordinary items with one sample object per list, not the lists
        // themselves. This item list exists only until the end of the block.
        std::unique_ptr<TprtItemList> first = fSet.CreateItemList();
        fLayouter->CreateOptionPages(pages, *first);
    }
}

// The selection is copied out before the items are cleared, as each run needs the document's item
// list for its own object. The document is left with no items afterwards.
void TprtMultiObjectLayouter::Layout(TprtDocument& document)
{
    SY_ASSERT(fLayouter, "TprtMultiObjectLayouter: no layouter to wrap");
    TprtPrintableObjectList objects;
    TProgressBracket progress(prtGetProgress());
    objects.Collect(document.GetItems());
    // The object-item lists stay with whoever owns them (the document, for
    // a multi-object template); the runs only see the printable objects.
    document.GetItems().Clear();

    TprtPageList& pages = document.GetPages();
    const int n = objects.Count();
    for (int i = 0; i < n; ++i)
    {
        TprtPrintableObject& object = *objects.GetObject(i);
        progress.Step(i, n);
        // Marks where this object's pages begin: with 3 pages before and 2 added, indices 3 and 4
        // receive its caption and earlier pages keep theirs.
        const int before = pages.Count();
        document.GetItems() = object.GetItems();
        fLayouter->Layout(document);
        for (int p = before; p < pages.Count(); ++p)
            pages.GetPage(p)->SetCaptionPattern(object.GetCaption());
        document.GetItems().Clear();
    }
    // Done once after the last object, so the numbering runs through all pages instead of starting
    // again with each object.
    pages.NumberPages();
}

// ---------------------------------------------------------------- the selection sheet

void TprtObjectSelection::SetLayouter(TprtLayouter* layouter)
{
    // Any other kind of layouter gives null here, and the handlers below then leave the selection
    // alone.
    fLayouter = dynamic_cast<TprtMultiObjectLayouter*>(layouter);
}

// Cleared before the test, so the sheet ends up empty when there is no layouter.
void TprtObjectSelection::Refresh()
{
    fCheckList.Clear();
    if (fLayouter)
        fLayouter->GetObjectItems().FillCheckList(fCheckList);
}

// Writes the state of every row back to the set, not just the row clicked, so the selection
// matches the sheet whatever changed.
void TprtObjectSelection::CheckListClicked()
{
    if (!fLayouter)
        return;
    TprtObjectItemSet& set = fLayouter->GetObjectItems();
    for (int i = 0; i < fCheckList.Count(); ++i)
        if (fCheckList.IsChecked(i))
            set.Select(i);
        else
            set.Deselect(i);
}

// The set is changed first and the check list rebuilt from it, so the ticks show what was really
// selected.
void TprtObjectSelection::SelectAll()
{
    if (fLayouter)
        fLayouter->GetObjectItems().SelectAll();
    Refresh();
}

void TprtObjectSelection::DeselectAll()
{
    if (fLayouter)
        fLayouter->GetObjectItems().DeselectAll();
    Refresh();
}

void TprtObjectSelection::SelectMarked()
{
    if (fLayouter)
        fLayouter->GetObjectItems().SelectMarked();
    Refresh();
}

// ---------------------------------------------------------------- multi-object templates

TprtMultiObjectTemplate::~TprtMultiObjectTemplate() = default;

std::unique_ptr<TprtDocument> TprtMultiObjectTemplate::CreateDocument(Tv2dDeviceCanvas& canvas,
                                                                      const std::string& title)
{
    // the document takes the lists over before the base clears the items
    std::vector<std::unique_ptr<TprtObjectItemList>> lists = std::move(fLists);
    // Leaves the member definitely empty after the move, so that ClearItems finds nothing to free.
    fLists.clear();
    std::unique_ptr<TprtDocument> document = TprtTemplate::CreateDocument(canvas, title);
    // The document's items point into these lists, so it has to own them for as long as it exists.
    for (auto& list : lists)
        document->AddOwnedObject(std::move(list));
    return document;
}

void TprtMultiObjectTemplate::ClearItems()
{
    // The items go first because they point at the lists freed on the next line.
    TprtTemplate::ClearItems();
    fLists.clear();
}

// Every list in the set becomes a print item, but only those the set created itself are taken
// over. The others remain with their present owner, who must keep them alive while the items are
// in use.
void TprtMultiObjectTemplate::AdoptLists(TprtObjectItemSet& set)
{
    for (int i = 0; i < set.Count(); ++i)
    {
        TprtObjectItemList* list = set.GetList(i);
        SetItem(list->GetName(), list, true, list->GetCaption());
    }
    for (auto& list : set.TakeCreated())
        fLists.push_back(std::move(list));
}

} // namespace sy
