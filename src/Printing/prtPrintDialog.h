#pragma once
// The print dialog "Drucken": which template and layout print the shown
// object, which print elements are included, printer, orientation, margins,
// frame and marks, and the number of copies. This is the dialog's logic and
// the state its controls show; the platform's form shows it modally, mirrors
// the state in its controls and hands every user change to the handlers.
//
// Changes stay in the working copies of the page defaults (and of the chosen
// layouter's options) for the rest of the run; cancelling reverts them and
// "Als Standard" is the only way they reach the user's registry hive.

#include "Printing/prtPageSection.h"
#include "Printing/prtTemplates.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TprtPageDefaults;

// What the dialog needs of its window.
// ShowModal: 3 the cancel button, 2 the window closed. RemoveOptionSheets:
// the sheets beside "Allgemein", all of them go; the layouter adds its own.
class IprtPrintDialogForm : public IprtDialogForm
{
public:
    // The captions of the sheets from the left ("Allgemein" first).
    virtual std::vector<std::string> SheetCaptions() = 0;
    virtual int GetActiveSheet() = 0;
    virtual void SetActiveSheet(int index) = 0;
    // An information box with an OK button.
    virtual void ShowInformation(const std::string& text) = 0;
};

class TprtPrintDialog : public TprtPageSection
{
public:
    // The form's modal results besides print, preview and export.
    static constexpr int mrClosed = 2;
    static constexpr int mrCancel = 3;

    // The page defaults are fetched here, once.
    TprtPrintDialog();
    ~TprtPrintDialog() override;
    TprtPrintDialog(const TprtPrintDialog&) = delete;
    TprtPrintDialog& operator=(const TprtPrintDialog&) = delete;

    // The window; the dialog does not own it.
    void SetForm(IprtPrintDialogForm* form) { fForm = form; }

    // Set before Execute: true for the viewer's "Print", false for "Preview".
    bool PrintIsDefault = true;

    TResult Execute(TObject* object, int flags);
    // A laid-out document of the chosen template and layout, or none (no
    // template, or the layouter stopped with a message the user was shown).
    std::unique_ptr<TprtDocument> BuildDocument(Tv2dDeviceCanvas& canvas, const std::string& title);
    TprtLayouter* GetLayouter() const;
    TprtDocumentType* GetDocumentType() const { return fType; }
    void CommitDefaults();
    void RevertDefaults();

    // --- what the controls show
    std::vector<std::string> TemplateNames;
    int TemplateIndex = -1;
    std::vector<std::string> LayoutNames;
    int LayoutIndex = -1;
    struct TElement
    {
        std::string Text;
        bool Checked = false;
    };
    std::vector<TElement> Elements;
    int ElementIndex = -1;

    // --- the handlers of the controls
    void TemplateChanged(int index);
    void LayoutChanged(int index);
    void ElementChecked(int index, bool checked);
    void ElementClicked(int index);
    void SheetChanged(int index);
    void RevertClicked();

private:
    class TUpdating;
    class TCheckList;
    void ApplyTemplateAndLayout();
    void RebuildOptionPages();
    void FillElements();
    std::string SelectedTemplate() const;
    std::string SelectedLayout() const;
    IprtDialogForm* DialogForm() const override { return fForm; }

    void RememberVariant();

    // The page-default variants this run of the dialog selected: cancelling
    // takes back the changes of every one of them, not only the last.
    std::vector<std::string> fVariants;
    IprtPrintDialogForm* fForm = nullptr;
    TprtDocumentType* fType = nullptr;
    bool fElementClick = false;
};

} // namespace sy
