#pragma once
// "Mappe drucken": the dialog of drawing folders. It lists the composite
// templates that accept the print context, makes an instance of the chosen
// one, shows its item tree for ticking objects and its elements with their
// eight per-copy switches, the printer and page settings and the copies,
// and answers the user's choice; the caller then asks for the document.
// This is the dialog's logic; the platform's form shows it modally and
// hands every user change to the handlers.

#include "Printing/Composite/prtCompositeTemplates.h"
#include "Printing/prtPageSection.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// What the dialog needs of its window.
// ShowModal: any other result than print, preview or export is cancelled.
// UpdateControls: the template combo, the item tree with its check states,
// the element table, the page section. RemoveOptionSheets: every sheet
// after the third ("Allgemein", "Objektauswahl", "Elemente") goes.
class IprtCompositeDialogForm : public IprtDialogForm
{
public:
    // The check states of the item tree only.
    virtual void UpdateItemStates() = 0;
};

class TprtCompositePrintDialog : public TprtPageSection
{
public:
    // Execute's modes.
    static constexpr int emPrint = 0;
    static constexpr int emExport = 1;
    static constexpr int emPreview = 2;
    static constexpr int emShow = 3;
    // The form's modal result of the cancel button.
    static constexpr int mrCancel = 2;

    // The page defaults are fetched here, once.
    TprtCompositePrintDialog();
    ~TprtCompositePrintDialog() override;

    void SetForm(IprtCompositeDialogForm* form) { fForm = form; }

    // False unless a caller sets it: the preview button is the default one.
    bool PrintIsDefault = false;

    // Mode 0 prints, 1 exports, 2 previews without showing the dialog, 3
    // shows it; any other mode reverts the page defaults and cancels. The
    // context is kept only while Execute runs; the template made for it
    // stays until the next Execute, for BuildDocument.
    TResult Execute(TprtContext& context, int flags, int mode);
    // The current template's document with the copies of the dialog (all of
    // them, or one for a preview); none without a template.
    std::unique_ptr<TprtDocument> BuildDocument(Tv2dDeviceCanvas& canvas, const std::string& title,
                                                bool allCopies);
    TprtCompositeTemplate* GetTemplate() const { return fTemplate.get(); }
    // Frees the template (the form is destroyed, the model goes away).
    void ReleaseTemplate();
    void CommitDefaults();
    void RevertDefaults();

    // --- what the controls show
    std::vector<std::string> TemplateNames;
    int TemplateIndex = -1;
    // One row per element of the current template, in element order.
    struct TElementRow
    {
        std::string Element;
        bool Copies[TprtElement::kCopySwitches] = {};
        TprtElement* Ref = nullptr;
    };
    std::vector<TElementRow> Elements;

    // --- the handlers of the controls
    void TemplateChanged(int index);
    // The node's state image was clicked: its item's selection toggles (and
    // with it its descendants' and, for blocks, the sibling walls').
    void ItemClicked(TprtItemNode& node);
    // A row of the element table was posted: its element takes the
    // switches.
    void ElementPosted(int row);
    void SelectAllElementsClicked();
    void DeselectAllElementsClicked();
    void RevertClicked();

private:
    void SelectTemplate();
    void FillElements();
    void ApplyTemplateVariant();
    std::string SelectedTemplate() const;
    IprtDialogForm* DialogForm() const override { return fForm; }

    IprtCompositeDialogForm* fForm = nullptr;
    TprtContext* fContext = nullptr;
    std::unique_ptr<TprtCompositeTemplate> fTemplate;
    std::string fTemplateName;
};

} // namespace sy
