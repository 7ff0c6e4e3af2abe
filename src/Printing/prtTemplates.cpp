/*
 * Keeps, for each model class, the templates that can be printed and the layouters that build
 * their pages, and runs the steps that turn a new page into a resolved and captioned one. A
 * template has to be registered for a class before layouters can be added to it by name. Printing
 * then selects a template, calls Prepare for its items, creates a document from them and looks up
 * a layouter to build the pages. The registry sits in a singleton slot and owns the document
 * types, these own their templates, and these own their layouters; the raw pointers handed out are
 * borrowed from those owners.
 */
#include "Printing/prtTemplates.h"

#include "Printing/prtPrinters.h"
#include "Printing/prtTranslations.h"

#include "Utils/utlFormat.h"
#include "Utils/utlServices.h"
#include "Utils/utlSingleton.h"

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------- layouter lists

void TprtLayouter::CreateConfigPage(IprtPageControl& pages)
{
    // A layouter without an option cluster, which is the base class's answer, adds no sheet.
    if (ToptCluster* config = GetConfig())
        pages.AddConfigPages(*config);
}

void TprtLayouterList::Add(std::unique_ptr<TprtLayouter> layouter)
{
    if (!layouter)
        return;
    for (auto& l : fItems)
        if (l->GetName() == layouter->GetName())
        {
            // Assigning into the existing slot keeps the position in the chain but destroys the
            // old layouter, so a pointer from an earlier Find of this name dangles afterwards.
            l = std::move(layouter);
            return;
        }
    fItems.push_back(std::move(layouter));
}

void TprtLayouterList::AddFirst(std::unique_ptr<TprtLayouter> layouter)
{
    if (!layouter)
        return;
    const std::string name = layouter->GetName();
    // The purge has to come before the insert: done afterwards, it would also delete the new
    // layouter, which bears the same name.
    fItems.erase(std::remove_if(fItems.begin(), fItems.end(), [&](const auto& l) { return l->GetName() == name; }),
                 fItems.end());
    fItems.insert(fItems.begin(), std::move(layouter));
}

TprtLayouter* TprtLayouterList::Find(const std::string& name) const
{
    for (const auto& l : fItems)
        if (l->GetName() == name)
            return l.get();
    return nullptr;
}

void TprtLayouterList::Remove(const std::string& name)
{
    auto it = std::find_if(fItems.begin(), fItems.end(), [&](const auto& l) { return l->GetName() == name; });
    if (it != fItems.end())
        fItems.erase(it);
}

// Appends to the caller's list and does not clear it first.
void TprtLayouterList::GetNames(std::vector<std::string>& names) const
{
    for (const auto& l : fItems)
        names.push_back(l->GetName());
}

// ---------------------------------------------------------------- templates

void TprtTemplate::Prepare(TObject* /*object*/)
{
    ClearItems();
}

std::unique_ptr<TprtDocument> TprtTemplate::CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title)
{
    auto document = std::make_unique<TprtDocument>(canvas, nullptr, &fItems, fName, title);
    // The items go only after the document was constructed from them. Prepare has to run again
    // before the next document, which would otherwise start with an empty item list.
    ClearItems();
    return document;
}

TprtTemplate* TprtDocumentType::GetTemplate(int index) const
{
    // The sign is tested before the cast to size_t, where -1 would become a huge index.
    // GetSelected relies on this to give null while nothing is selected.
    return index >= 0 && index < Count() ? fTemplates[size_t(index)].get() : nullptr;
}

TprtTemplate* TprtDocumentType::FindTemplate(const std::string& name) const
{
    for (const auto& t : fTemplates)
        if (t->GetName() == name)
            return t.get();
    return nullptr;
}

TprtTemplate* TprtDocumentType::AddTemplate(std::unique_ptr<TprtTemplate> t)
{
    // Names stay unique because a duplicate is refused. The refused template is freed on return,
    // and null tells the caller not to go on using it.
    if (!t || FindTemplate(t->GetName()))
        return nullptr;
    fTemplates.push_back(std::move(t));
    return fTemplates.back().get();
}

TprtTemplate* TprtDocumentType::AddTemplateFirst(std::unique_ptr<TprtTemplate> t)
{
    if (!t || FindTemplate(t->GetName()))
        return nullptr;
    fTemplates.insert(fTemplates.begin(), std::move(t));
    // Inserting at the front moves every template back by one, so the selection follows its
    // template: with index 0 selected it becomes 1. With -1 nothing is selected and nothing
    // shifts.
    if (fSelected >= 0)
        ++fSelected;
    return fTemplates.front().get();
}

void TprtDocumentType::AddLayouter(const std::string& templateName, std::unique_ptr<TprtLayouter> layouter)
{
    if (TprtTemplate* t = FindTemplate(templateName))
        t->GetLayouters().Add(std::move(layouter));
}

void TprtDocumentType::AddLayouterFirst(const std::string& templateName, std::unique_ptr<TprtLayouter> layouter)
{
    if (TprtTemplate* t = FindTemplate(templateName))
        t->GetLayouters().AddFirst(std::move(layouter));
}

// Templates without layouters are skipped, so a position in this list need not match an index into
// fTemplates. Select by name, not by position.
void TprtDocumentType::GetTemplateNames(std::vector<std::string>& names) const
{
    for (const auto& t : fTemplates)
        if (!t->GetLayouters().IsEmpty())
            names.push_back(t->GetName());
}

void TprtDocumentType::SelectTemplate(const std::string& name)
{
    // The old selection is dropped first, so an unknown name leaves nothing selected; the lookups
    // for layouters, items and documents then yield nothing.
    fSelected = -1;
    for (size_t i = 0; i < fTemplates.size(); ++i)
        if (fTemplates[i]->GetName() == name)
        {
            fSelected = int(i);
            return;
        }
}

void TprtDocumentType::GetLayouterNames(std::vector<std::string>& names) const
{
    if (TprtTemplate* t = GetSelected())
        t->GetLayouters().GetNames(names);
}

TprtLayouter* TprtDocumentType::FindLayouter(const std::string& name) const
{
    TprtTemplate* t = GetSelected();
    return t ? t->GetLayouters().Find(name) : nullptr;
}

TprtItemList* TprtDocumentType::GetItems() const
{
    TprtTemplate* t = GetSelected();
    return t ? &t->GetItems() : nullptr;
}

void TprtDocumentType::Prepare(TObject* object)
{
    // Every template is prepared, not just the selected one, so the selection can change
    // afterwards without preparing again.
    for (auto& t : fTemplates)
        t->Prepare(object);
}

std::unique_ptr<TprtDocument> TprtDocumentType::CreateDocument(Tv2dDeviceCanvas& canvas, const std::string& title)
{
    TprtTemplate* t = GetSelected();
    return t ? t->CreateDocument(canvas, title) : nullptr;
}

// ---------------------------------------------------------------- registry

namespace
{
TSingletonSlot<TprtDocumentTemplates> gTemplates;
}

TprtDocumentTemplates& TprtDocumentTemplates::Instance()
{
    // Created on first use. After Release the slot is empty, and the next call makes a new
    // registry without any registrations.
    if (!gTemplates)
        gTemplates.Set(std::make_unique<TprtDocumentTemplates>());
    return *gTemplates.Get();
}

// Lets a caller test for the registry without creating it, which Instance would do.
bool TprtDocumentTemplates::Exists()
{
    return bool(gTemplates);
}

void TprtDocumentTemplates::Release()
{
    gTemplates.Release();
}

TprtDocumentType* TprtDocumentTemplates::Get(int index) const
{
    return index >= 0 && index < Count() ? fTypes[size_t(index)].get() : nullptr;
}

TprtDocumentType* TprtDocumentTemplates::FindByClass(const TClassInfo& modelClass) const
{
    // Classes are compared by the address of their class info, so there must be one such object
    // per class.
    for (const auto& t : fTypes)
        if (&t->GetModelClass() == &modelClass)
            return t.get();
    return nullptr;
}

TprtDocumentType& TprtDocumentTemplates::FindOrAdd(const TClassInfo& modelClass)
{
    if (TprtDocumentType* t = FindByClass(modelClass))
        return *t;
    fTypes.push_back(std::make_unique<TprtDocumentType>(modelClass));
    return *fTypes.back();
}

TprtTemplate* TprtDocumentTemplates::RegisterTemplate(const TClassInfo& modelClass, std::unique_ptr<TprtTemplate> t)
{
    return FindOrAdd(modelClass).AddTemplate(std::move(t));
}

TprtTemplate* TprtDocumentTemplates::RegisterReportTemplate(const TClassInfo& modelClass,
                                                            std::unique_ptr<TprtTemplate> t)
{
    return FindOrAdd(modelClass).AddTemplateFirst(std::move(t));
}

void TprtDocumentTemplates::RegisterLayouter(const TClassInfo& modelClass, const std::string& templateName,
                                             std::unique_ptr<TprtLayouter> layouter)
{
    // Uses FindByClass and not FindOrAdd: a layouter registered before any template of its class
    // is dropped without notice.
    if (TprtDocumentType* t = FindByClass(modelClass))
        t->AddLayouter(templateName, std::move(layouter));
}

void TprtDocumentTemplates::RegisterLayouterFirst(const TClassInfo& modelClass, const std::string& templateName,
                                                  std::unique_ptr<TprtLayouter> layouter)
{
    if (TprtDocumentType* t = FindByClass(modelClass))
        t->AddLayouterFirst(templateName, std::move(layouter));
}

// ---------------------------------------------------------------- page template layouts

TprtView* TprtCustomPageTemplateLayout::AddView(TprtDocument& /*document*/, TprtPage& page,
                                                std::unique_ptr<TprtView> view)
{
    if (!view)
        return nullptr;
    // The scale is set before the view is handed over and replaces any zoom mode the factory
    // chose, so a different zoom has to be set after this call.
    view->SetScale(1);
    return page.AddView(std::move(view));
}

TprtPage* TprtCustomPageTemplateLayout::CreatePage(TprtDocument& document)
{
    TprtPage* page = document.AddPage();
    BuildPage(document, *page);
    return page;
}

// The order is fixed: constraints name views, so the views must exist first, and the frames are
// resolved once both are in place. FillPage comes last and can work with resolved frames.
void TprtCustomPageTemplateLayout::BuildPage(TprtDocument& document, TprtPage& page)
{
    CreateViews(document, page);
    AddConstraints(page);
    page.ResolveAtPrinter(prtGetPrinter());
    ResolveFrames(page);
    if (TprtPaperFrameView* frame = page.GetPaperFrameView())
    {
        std::string caption = "Stavoryn Viewer";
        const std::string version = GetSoftwareVersion();
        if (!version.empty())
            caption += " " + version;
        // Version and part are each appended only when present, so the caption has no dangling
        // separator: version "2" and part "A" add " 2 - A" to the name.
        const std::string part = GetPageCaptionPart();
        if (!part.empty())
            caption += " - " + part;
        frame->SetTopCaption(caption);
    }
    FillPage(document, page);
}

void TprtPageTemplateLayout::SetPlanInfoScale(TprtDocument& document, double scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(scale > 0))
        return;
    TprtPageList& pages = document.GetPages();
    for (int i = 0; i < pages.Count(); ++i)
        if (TprtView* info = pages.GetPage(i)->FindView("PlanInfo"))
            info->SetScaleText(scale);
}

void TprtPageTemplateLayout::NumberPlanInfos(TprtDocument& document, int first, int last)
{
    const int count = document.PageCount(true);
    if (last < first)
        return;
    TprtPageList& pages = document.GetPages();
    int n = 0;
    for (int i = 1; i <= pages.Count(); ++i)
    {
        if (i < first || i > last)
            continue;
        // Counts pages in the range, whether or not they have plan information: for pages 3 to 5
        // the numbers are 1, 2 and 3, and if page 4 has none, page 5 still gets 3.
        ++n;
        if (TprtView* info = pages.GetPage(i - 1)->FindView("PlanInfo"))
            info->SetPageNumber(n, count);
    }
}

void TprtPageTemplateLayout::CreateViews(TprtDocument& document, TprtPage& page)
{
    if (document.GetItems().HasItem("PlanTitle"))
        AddView(document, page, CreatePlanTitleView(document));
    if (document.GetItems().HasItem("PlanInfo"))
        AddView(document, page, CreatePlanInfoView(document));
}

void TprtPageTemplateLayout::AddConstraints(TprtPage& page)
{
    // The title is moved to the paper's top-left corner, then its right edge is stretched to the
    // paper's, so it spans the width. The plan information is only shifted and keeps its size.
    page.AddConstraint2("ConnectVertices: PlanTitle.TopLeft(shift) := Paper.TopLeft(shift)", 0, 0);
    page.AddConstraint("ConnectEdges: PlanTitle.Right(resize) := Paper.Right(shift)", 0);
    page.AddConstraint2("ConnectVertices: PlanInfo.BottomRight(shift) := Paper.BottomRight(shift)", 0, 0);
}

TprtPage* TprtPageTemplateLayout::CreatePage(TprtDocument& document)
{
    TprtPage* page = TprtCustomPageTemplateLayout::CreatePage(document);
    if (TprtPaperFrameView* frame = page->GetPaperFrameView())
    {
        std::string caption;
        // An empty Language switches the disclaimer off; the empty caption is still set below,
        // replacing any earlier one.
        if (!Language.empty())
        {
            const std::string reference = GetReferenceNumber();
            TprtTranslationTable& labels = TprtTranslationTable::Instance();
            if (!reference.empty())
                caption = Format(labels.Lookup(prtLabelDisclaimerWithPlan, Language),
                                 {reference, GetReferenceDate()});
            else
                caption = labels.Lookup(prtLabelDisclaimer, Language);
        }
        frame->SetBottomCaption(caption);
    }
    return page;
}

} // namespace sy
