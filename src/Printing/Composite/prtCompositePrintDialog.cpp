/*
 * Runs the choice of a composite template and its options, and builds the document from it.
 * Execute lists the templates for the context, takes the first, applies its page variant and then
 * answers at once or shows the form. While the form is up, the handlers change the template, its
 * elements or the page defaults and refresh what is shown. The template outlives Execute so that
 * BuildDocument can use it afterwards; the context does not.
 */
#include "Printing/Composite/prtCompositePrintDialog.h"

#include "Options/optClusters.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtPrinters.h"
#include "Utils/utlServices.h"

namespace sy
{

TprtCompositePrintDialog::TprtCompositePrintDialog() : TprtPageSection(TprtPageDefaults::Instance())
{
    PrintButtonDefault = PrintIsDefault;
    fFirstPrinterWhenNone = true;
}

TprtCompositePrintDialog::~TprtCompositePrintDialog() = default;

// Answers an empty name for an index outside the list: with three names, -1 and 3 both give one,
// and SelectTemplate then makes no template.
std::string TprtCompositePrintDialog::SelectedTemplate() const
{
    return TemplateIndex >= 0 && TemplateIndex < int(TemplateNames.size())
               ? TemplateNames[size_t(TemplateIndex)]
               : std::string();
}

void TprtCompositePrintDialog::ReleaseTemplate()
{
    // The rows point at elements of the template, so they go before it does; the option sheets it
    // created leave the form while it still exists.
    Elements.clear();
    if (fForm && fTemplate)
        fForm->RemoveOptionSheets();
    fTemplate.reset();
    fTemplateName.clear();
}

TprtCompositePrintDialog::TResult TprtCompositePrintDialog::Execute(TprtContext& context, int flags, int mode)
{
    ReleaseTemplate();
    fPrinterRefresh = 0;
    fContext = &context;
    // Clears fContext on every way out, exceptions included; it refers to the member itself, not
    // to a copy of the pointer.
    struct TForget
    {
        TprtContext*& context;
        ~TForget() { context = nullptr; }
    } forget{fContext};

    EnableButtons(flags, PrintIsDefault);

    TemplateNames.clear();
    TemplateIndex = -1;
    if (TprtCompositeTemplates::Exists())
        TprtCompositeTemplates::Instance().FillNames(context, TemplateNames);
    if (!TemplateNames.empty())
        TemplateIndex = 0;
    SelectTemplate();
    if (fTemplate)
        fDefaults->SelectDefaultVariant();
    ApplyTemplateVariant();
    Changed();

    // The direct modes answer even when no template was found, so the caller must expect
    // BuildDocument to return null. Only a cancelled form or an unknown mode reaches the revert
    // below.
    switch (mode)
    {
    case emPrint:
        return prPrint;
    case emExport:
        return prExport;
    case emPreview:
        return prPreview;
    case emShow:
        if (const TResult result = ShowForm(); result != prCancel)
            return result;
        break;
    default:
        break;
    }
    RevertDefaults();
    return prCancel;
}

void TprtCompositePrintDialog::SelectTemplate()
{
    ReleaseTemplate();
    const std::string name = SelectedTemplate();
    // Needs the context, so a template can be made only while Execute runs.
    if (!name.empty() && fContext && TprtCompositeTemplates::Exists())
    {
        fTemplate = TprtCompositeTemplates::Instance().CreateByName(name, *fContext);
        if (fTemplate)
            fTemplateName = name;
    }
    FillElements();
    if (fForm)
    {
        // ReleaseTemplate removes sheets only if it held a template; here they go in either case
        // before new ones are added.
        fForm->RemoveOptionSheets();
        if (fTemplate)
            fTemplate->CreateOptionPages(fForm->PageControl());
    }
}

void TprtCompositePrintDialog::ApplyTemplateVariant()
{
    if (fTemplate)
        fDefaults->SelectVariant(fTemplateName, true);
    RefreshFrameOptions();
    RefreshPrinterSection();
}

void TprtCompositePrintDialog::FillElements()
{
    Elements.clear();
    if (!fTemplate)
        return;
    TprtElementList& elements = fTemplate->GetElements();
    for (int i = 0; i < elements.Count(); ++i)
    {
        TprtElement* element = elements.GetElement(i);
        TElementRow row;
        row.Element = element->GetName();
        // The row holds copies of the switches; edits reach the element only through
        // ElementPosted.
        for (int c = 0; c < TprtElement::kCopySwitches; ++c)
            row.Copies[c] = element->GetCopySwitch(c);
        row.Ref = element;
        Elements.push_back(std::move(row));
    }
}

void TprtCompositePrintDialog::TemplateChanged(int index)
{
    if (fUpdating)
        return;
    // An index outside the list becomes -1, which leaves the dialog without a template and with an
    // empty element table.
    TemplateIndex = index >= 0 && index < int(TemplateNames.size()) ? index : -1;
    SelectTemplate();
    ApplyTemplateVariant();
    Changed();
}

void TprtCompositePrintDialog::ItemClicked(TprtItemNode& node)
{
    node.GetItem().ToggleSelected();
    if (fForm)
        fForm->UpdateItemStates();
}

void TprtCompositePrintDialog::ElementPosted(int row)
{
    if (row < 0 || row >= int(Elements.size()) || !Elements[size_t(row)].Ref)
        return;
    const TElementRow& r = Elements[size_t(row)];
    for (int c = 0; c < TprtElement::kCopySwitches; ++c)
        r.Ref->SetCopySwitch(c, r.Copies[c]);
}

void TprtCompositePrintDialog::SelectAllElementsClicked()
{
    if (!fTemplate)
        return;
    fTemplate->SelectAllElements();
    // The template changed its elements directly, so the rows are read again to match them.
    FillElements();
    Changed();
}

void TprtCompositePrintDialog::DeselectAllElementsClicked()
{
    if (!fTemplate)
        return;
    fTemplate->DeselectAllElements();
    FillElements();
    Changed();
}

void TprtCompositePrintDialog::RevertClicked()
{
    // The defaults go back first, because both refreshes are there to show the restored values.
    RevertDefaults();
    RefreshFrameOptions();
    RefreshPrinterSection();
    Changed();
}

void TprtCompositePrintDialog::CommitDefaults()
{
    fDefaults->Commit();
    // the template's own options are the user's choice as well
    if (fTemplate)
        if (ToptCluster* config = fTemplate->GetConfig())
            config->Commit();
    // Saving comes last, after the page defaults and the template's options have both been
    // committed.
    ToptAppBase::Instance().SaveUser();
}

void TprtCompositePrintDialog::RevertDefaults()
{
    fDefaults->Revert();
}

std::unique_ptr<TprtDocument>
TprtCompositePrintDialog::BuildDocument(Tv2dDeviceCanvas& canvas, const std::string& title, bool allCopies)
{
    if (!fTemplate)
        return nullptr;
    return fTemplate->CreateDocument(canvas, title, Copies, allCopies);
}

} // namespace sy
