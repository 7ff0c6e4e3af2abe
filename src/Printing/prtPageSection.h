#pragma once
// The page section both print dialogs share ("Drucken" and "Mappe
// drucken"): printer, orientation, margins, frame and marks, and the number
// of copies. It shows the working copy of the page defaults and hands every
// change to them; the dialogs decide when that copy is committed or
// reverted. It also holds what both dialogs do alike with their form: the
// buttons that end the dialog and what the form's modal result means.

#include <string>
#include <vector>

namespace sy
{

class IprtPageControl;
class TprtPageDefaults;

// What the logic of either print dialog asks of its form.
class IprtDialogForm
{
public:
    virtual ~IprtDialogForm() = default;
    // Shows the dialog modally and answers its modal result: 1 the print
    // button, 6 preview, 8 export; the dialogs tell the others apart.
    virtual int ShowModal() = 0;
    // The controls show the dialog's state again (without calling back).
    virtual void UpdateControls() = 0;
    // The option sheets go (which sheets the dialog keeps, it says).
    virtual void RemoveOptionSheets() = 0;
    virtual IprtPageControl& PageControl() = 0;
    // The platform printer set-up dialog, whatever the user answers.
    virtual void RunPrinterSetup() = 0;
};

class TprtPageSection
{
public:
    // Execute's flags: the buttons the caller offers.
    static constexpr int pfPrint = 1;
    static constexpr int pfExport = 2;
    static constexpr int pfPreview = 4;
    // Execute's results.
    enum TResult
    {
        prPrint = 0,
        prPreview = 1,
        prExport = 2,
        prCancel = 3
    };
    // The form's modal results of the buttons that end the dialog.
    static constexpr int mrPrint = 1;
    static constexpr int mrPreview = 6;
    static constexpr int mrExport = 8;

    explicit TprtPageSection(TprtPageDefaults& defaults) : fDefaults(&defaults) {}
    virtual ~TprtPageSection() = default;
    TprtPageSection(const TprtPageSection&) = delete;
    TprtPageSection& operator=(const TprtPageSection&) = delete;

    // --- what the controls show
    std::vector<std::string> PrinterNames;
    int PrinterIndex = -1;
    bool Portrait = true;
    // Left, right, top, bottom in cm, rounded to one decimal; the minimums
    // are the paper's unprintable margins.
    double Margins[4] = {0, 0, 0, 0};
    double MarginMinimums[4] = {0, 0, 0, 0};
    bool DrawFrame = true;
    bool DrawPunchmarks = true;
    bool DrawFoldmarks = true;
    // In mm (the page defaults store cm).
    double FrameWidth = 0.1;
    int Copies = 1;
    static constexpr int CopiesMin = 1;
    static constexpr int CopiesMax = 20;
    static constexpr double MarginMax = 10.0;
    static constexpr double FrameWidthMin = 0.1;
    static constexpr double FrameWidthMax = 2.0;

    bool PrintEnabled = false;
    bool ExportEnabled = false;
    bool PreviewEnabled = false;
    // Which button is the default one: print, else the preview.
    bool PrintButtonDefault = true;

    int GetCopies() const { return Copies; }

    // --- the handlers of the controls
    void PrinterChanged(const std::string& name);
    // Only with printers: the platform's set-up dialog, then the page
    // defaults take the platform printer.
    void PrinterSettingsClicked();
    void OrientationChanged(bool portrait);
    // Side 0 left, 1 right, 2 top, 3 bottom (the edits' order).
    void MarginChanged(int side, double value);
    void DrawFrameChanged(bool checked);
    void PunchmarksChanged(bool checked);
    void FoldmarksChanged(bool checked);
    void FrameWidthChanged(double millimetres);
    void CopiesChanged(int copies);

    bool IsUpdating() const { return fUpdating; }

    // Round to one decimal, halves to the even neighbour.
    static double RoundMargin(double value);

protected:
    void RefreshFrameOptions();
    // Printer names and index, orientation and margins; not while a refresh
    // is under way.
    void RefreshPrinterSection();
    void RefreshMargins();
    // The buttons the flags offer: printing and the preview need a printer.
    void EnableButtons(int flags, bool printIsDefault);
    // Shows the form modally and answers what its result asks for: any
    // result but print, preview or export (or no form) cancels.
    TResult ShowForm();
    // The controls show the state again.
    void Changed();
    // The platform printer set-up dialog, whatever the user answers.
    void RunPrinterSetup();
    // The dialog's window, none while it has none.
    virtual IprtDialogForm* DialogForm() const = 0;

    TprtPageDefaults* fDefaults;
    // The printer list shows its first printer when the system has none
    // current (the print dialog shows none chosen then).
    bool fFirstPrinterWhenNone = false;
    bool fUpdating = false;
    int fPrinterRefresh = 0;
};

} // namespace sy
