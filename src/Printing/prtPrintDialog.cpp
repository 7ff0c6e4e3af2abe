/*
 * Drives the print dialog from the choice of template, elements and layout to the finished
 * document. Execute finds the document type by the object's class, fills the lists, applies the
 * first template and layout and shows the form; user actions then come in through the handlers,
 * which move the indexes and rebuild the option sheets. Each template and layout pair has its own
 * variant of the page defaults, and the visited ones are remembered so that a cancel can revert
 * them. BuildDocument works on the selection that Execute and the handlers left behind. Saving the
 * options takes a separate call of CommitDefaults.
 */
#include "Printing/prtPrintDialog.h"

#include "Printing/prtPageDefaults.h"
#include "Printing/prtPlanOptions.h"
#include "Printing/prtPrinters.h"

#include "Options/optClusters.h"
#include "Options/optWorkList.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlServices.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// Sets the updating flag for its lifetime and restores the previous state.
class TprtPrintDialog::TUpdating
{
public:
    // The old state is kept before the body sets the flag, so guards can nest: an inner one
    // restores true, and only the outermost brings back false.
    explicit TUpdating(TprtPrintDialog& dialog) : fDialog(dialog), fOld(dialog.fUpdating)
    {
        dialog.fUpdating = true;
    }
    ~TUpdating() { fDialog.fUpdating = fOld; }
    TUpdating(const TUpdating&) = delete;
    TUpdating& operator=(const TUpdating&) = delete;

private:
    TprtPrintDialog& fDialog;
    bool fOld;
};

// The element list as the print items' check list.
class TprtPrintDialog::TCheckList : public IprtCheckList
{
public:
    // Works directly on the dialog's vector: Clear and Add change what the dialog shows, and a new
    // wrapper keeps the elements already there.
    explicit TCheckList(std::vector<TElement>& elements) : fElements(elements) {}
    void Clear() override { fElements.clear(); }
    void Add(const std::string& text, bool checked) override { fElements.push_back({text, checked}); }
    int Count() const override { return int(fElements.size()); }
    bool IsChecked(int index) const override
    {
        // An index outside the list counts as unchecked.
        return index >= 0 && index < Count() && fElements[size_t(index)].Checked;
    }

private:
    std::vector<TElement>& fElements;
};

TprtPrintDialog::TprtPrintDialog() : TprtPageSection(TprtPageDefaults::Instance()) {}

TprtPrintDialog::~TprtPrintDialog() = default;

std::string TprtPrintDialog::SelectedTemplate() const
{
    // An index of -1 means no choice and gives an empty name.
    return TemplateIndex >= 0 && TemplateIndex < int(TemplateNames.size()) ? TemplateNames[size_t(TemplateIndex)]
                                                                            : std::string();
}

std::string TprtPrintDialog::SelectedLayout() const
{
    return LayoutIndex >= 0 && LayoutIndex < int(LayoutNames.size()) ? LayoutNames[size_t(LayoutIndex)]
                                                                      : std::string();
}

void TprtPrintDialog::FillElements()
{
    TCheckList list(Elements);
    // Cleared before the type is asked, so no old elements remain when there is no type or it has
    // no items.
    list.Clear();
    ElementIndex = -1;
    if (TprtItemList* items = fType ? fType->GetItems() : nullptr)
        items->FillCheckList(list);
}

TprtPrintDialog::TResult TprtPrintDialog::Execute(TObject* object, int flags)
{
    fPrinterRefresh = 0;
    fDefaults->SelectDefaultVariant();
    fVariants.clear();
    // The default variant has to be the first one remembered; otherwise changes made before a
    // template and layout apply would escape RevertDefaults.
    RememberVariant();
    {
        // Keeps TemplateChanged and LayoutChanged out while the lists are half filled. The block
        // ends before Changed, which thus runs with the flag restored.
        TUpdating updating(*this);
        EnableButtons(flags, PrintIsDefault);

        TemplateNames.clear();
        TemplateIndex = -1;
        Elements.clear();
        ElementIndex = -1;
        LayoutNames.clear();
        LayoutIndex = -1;
        fElementClick = false;
        fType = nullptr;

        // An object of an unknown class leaves the type null: the lists stay empty and the form is
        // shown all the same.
        if (object && TprtDocumentTemplates::Exists())
            fType = TprtDocumentTemplates::Instance().FindByClass(object->ClassType());
        if (fType)
        {
            fType->Prepare(object);
            fType->GetTemplateNames(TemplateNames);
            if (!TemplateNames.empty())
                TemplateIndex = 0;
            // Elements and layouts are read only after the template is selected, here as in
            // TemplateChanged.
            fType->SelectTemplate(SelectedTemplate());
            FillElements();
            fType->GetLayouterNames(LayoutNames);
            if (!LayoutNames.empty())
                LayoutIndex = 0;
        }
        ApplyTemplateAndLayout();
    }
    Changed();

    const TResult result = ShowForm();
    // With any other result the changed options and the prepared items stay as they are, for
    // CommitDefaults and BuildDocument.
    if (result == prCancel)
    {
        RevertDefaults();
        // nothing is built: the templates let go of the object now, not
        // when the next print comes (the object may be gone by then)
        if (fType)
            for (int i = 0; i < fType->Count(); ++i)
                fType->GetTemplate(i)->ClearItems();
    }
    return result;
}

void TprtPrintDialog::ApplyTemplateAndLayout()
{
    if (TemplateIndex >= 0 && LayoutIndex >= 0)
    {
        // Template "A" with layout "B" selects the variant "A, B". If either is missing, the
        // variant selected before stays. The selection comes first because the sections below are
        // refreshed from the defaults.
        fDefaults->SelectVariant(SelectedTemplate() + ", " + SelectedLayout(), true);
        RememberVariant();
    }
    RefreshFrameOptions();
    RefreshPrinterSection();
    RebuildOptionPages();
}

void TprtPrintDialog::RememberVariant()
{
    const std::string name = fDefaults->WorkList().Selected().Name();
    // Each name is kept once, however often the user returns to it.
    if (std::find(fVariants.begin(), fVariants.end(), name) == fVariants.end())
        fVariants.push_back(name);
}

void TprtPrintDialog::RebuildOptionPages()
{
    if (!fForm)
        return;
    // The old sheets go even when no layouter follows to create new ones.
    fForm->RemoveOptionSheets();
    if (fType && !LayoutNames.empty())
        if (TprtLayouter* layouter = fType->FindLayouter(SelectedLayout()))
            if (TprtItemList* items = fType->GetItems())
                layouter->CreateOptionPages(fForm->PageControl(), *items);
    // Goes back to the first sheet; ElementClicked moves on to the element's own sheet afterwards.
    fForm->SetActiveSheet(0);
}

TprtLayouter* TprtPrintDialog::GetLayouter() const
{
    if (!fType || LayoutIndex < 0)
        return nullptr;
    return fType->FindLayouter(SelectedLayout());
}

void TprtPrintDialog::TemplateChanged(int index)
{
    if (fUpdating)
        return;
    {
        TUpdating updating(*this);
        TemplateIndex = index >= 0 && index < int(TemplateNames.size()) ? index : -1;
        Elements.clear();
        ElementIndex = -1;
        LayoutNames.clear();
        LayoutIndex = -1;
        if (fType)
        {
            // The object is still the one given to Execute, so Prepare is not called again; only
            // what follows from the template is read anew.
            fType->SelectTemplate(SelectedTemplate());
            FillElements();
            fType->GetLayouterNames(LayoutNames);
            if (!LayoutNames.empty())
                LayoutIndex = 0;
        }
        ApplyTemplateAndLayout();
    }
    Changed();
}

void TprtPrintDialog::LayoutChanged(int index)
{
    if (fUpdating)
        return;
    {
        TUpdating updating(*this);
        // Template, elements and their check marks stay; a layout change affects just the variant,
        // the sections and the option sheets.
        LayoutIndex = index >= 0 && index < int(LayoutNames.size()) ? index : -1;
        ApplyTemplateAndLayout();
    }
    Changed();
}

void TprtPrintDialog::ElementChecked(int index, bool checked)
{
    if (index >= 0 && index < int(Elements.size()))
        Elements[size_t(index)].Checked = checked;
    if (fType)
        if (TprtItemList* items = fType->GetItems())
        {
            TCheckList list(Elements);
            // Hands the check marks back to the print items. This must come before ElementClicked,
            // which rebuilds the option sheets from those items.
            items->ReadCheckList(list);
        }
    ElementClicked(index);
}

void TprtPrintDialog::ElementClicked(int index)
{
    if (!fType)
        return;
    // Removing and activating sheets can report a sheet change; the flag makes SheetChanged ignore
    // it, which would otherwise reset the ElementIndex set below.
    fElementClick = true;
    ElementIndex = index >= 0 && index < int(Elements.size()) ? index : -1;
    RebuildOptionPages();
    if (ElementIndex >= 0 && Elements[size_t(ElementIndex)].Checked && fForm)
    {
        const std::vector<std::string> captions = fForm->SheetCaptions();
        // A sheet belongs to an element when its caption equals the element's text; an unchecked
        // element leaves the first sheet active.
        for (size_t i = 0; i < captions.size(); ++i)
            if (captions[i] == Elements[size_t(ElementIndex)].Text)
            {
                fForm->SetActiveSheet(int(i));
                break;
            }
    }
    fElementClick = false;
    Changed();
}

void TprtPrintDialog::SheetChanged(int index)
{
    if (fElementClick || !fForm)
        return;
    // Reset first, so that a sheet that belongs to no element leaves none selected.
    ElementIndex = -1;
    const std::vector<std::string> captions = fForm->SheetCaptions();
    if (index < 0 || index >= int(captions.size()))
        return;
    for (size_t i = 0; i < Elements.size(); ++i)
        if (Elements[i].Text == captions[size_t(index)])
            ElementIndex = int(i);
    Changed();
}

void TprtPrintDialog::RevertClicked()
{
    {
        TUpdating updating(*this);
        RevertDefaults();
        // The same refreshes as in ApplyTemplateAndLayout, but without selecting a variant: the
        // current one stays and shows its reverted values.
        RefreshFrameOptions();
        RefreshPrinterSection();
        RebuildOptionPages();
    }
    Changed();
}

void TprtPrintDialog::CommitDefaults()
{
    fDefaults->Commit();
    if (TprtLayouter* layouter = GetLayouter())
        if (ToptCluster* config = layouter->GetConfig())
            config->Commit();
    // Saved last, so that it covers both commits above. Of the layouters only the selected one has
    // its options committed.
    ToptAppBase::Instance().SaveUser();
}

void TprtPrintDialog::RevertDefaults()
{
    ToptWorkList& variants = fDefaults->WorkList();
    // Copied, because the loop below changes the selection.
    const std::string current = variants.Selected().Name();
    // With "A, B" and "A, C" visited and "A, C" current, "A, B" is selected and reverted, then "A,
    // C" is selected again and left to fDefaults->Revert. Names that can no longer be selected are
    // skipped.
    for (const std::string& name : fVariants)
        if (name != current && variants.TrySelect(name))
            variants.Selected().Revert();
    variants.TrySelect(current);
    fDefaults->Revert();
    if (TprtLayouter* layouter = GetLayouter())
        if (ToptCluster* config = layouter->GetConfig())
            config->Revert();
}

std::unique_ptr<TprtDocument> TprtPrintDialog::BuildDocument(Tv2dDeviceCanvas& canvas, const std::string& title)
{
    if (!fType)
        return nullptr;
    const std::string templateText = SelectedTemplate();
    // Has to come before the loop below, which empties the templates of their items.
    std::unique_ptr<TprtDocument> document = fType->CreateDocument(canvas, title);
    // the other templates of the type let go of the object as well
    for (int i = 0; i < fType->Count(); ++i)
        fType->GetTemplate(i)->ClearItems();
    if (!document)
        return nullptr;
    document->Copies = GetCopies();
    TprtLayouter* layouter = GetLayouter();
    // Without a layouter the document is returned with its copies set but not laid out.
    if (!layouter)
        return document;
    // The scale and the print box may have been chosen on any sheet: every
    // sheet writes them into the layouter's options, not every sheet hands
    // them on to the layouter.
    prtApplyModelLayoutOptions(layouter);
    try
    {
        layouter->Layout(*document);
        // Inside the try block, so an abort while counting the pages is handled like one during
        // the layout.
        document->PageCount(true);
    }
    catch (const EprtAbort& e)
    {
        if (fForm)
            fForm->ShowInformation(Format("%s konnte nicht erstellt werden! (%s)", {templateText, e.Message()}));
        // The half-built document is destroyed here; callers get null, as they do without a type.
        // Exceptions other than EprtAbort pass through to them.
        return nullptr;
    }
    return document;
}

} // namespace sy
