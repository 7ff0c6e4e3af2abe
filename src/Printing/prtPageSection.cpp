/*
 * Holds the state of the page section in a print dialog and passes the user's changes straight to
 * the page defaults. Changes of printer or orientation can alter other settings too, so their
 * handlers write first, then reload the printer section from the defaults and finally have the
 * form redrawn. The form comes from DialogForm() and may be absent; the logic then works without
 * it.
 */
#include "Printing/prtPageSection.h"

#include "Printing/prtPageDefaults.h"
#include "Printing/prtPrinters.h"

#include "Utils/utlAssert.h"
#include "Utils/utlServices.h"

#include <cmath>

namespace sy
{

namespace
{

// The dialogs' margin edits are left, right, top, bottom; the page
// defaults count left, top, right, bottom.
constexpr int kDefaultsSide[4] = {0, 2, 1, 3};

} // namespace

double TprtPageSection::RoundMargin(double value)
{
    // A value that is not finite becomes 0. Others go to one decimal, 1.27 to 1.3; under the usual
    // rounding mode a tie goes to the even digit, so 1.25 gives 1.2.
    if (!std::isfinite(value))
        return 0;
    return std::nearbyint(value * 10) / 10;
}

void TprtPageSection::EnableButtons(int flags, bool printIsDefault)
{
    // Printing and preview need a current printer; export does not.
    const bool printer = TutlPrinters::GetPrinterIndex() >= 0;
    PrintEnabled = (flags & pfPrint) != 0 && printer;
    ExportEnabled = (flags & pfExport) != 0;
    PreviewEnabled = (flags & pfPreview) != 0 && printer;
    PrintButtonDefault = printIsDefault;
}

TprtPageSection::TResult TprtPageSection::ShowForm()
{
    IprtDialogForm* form = DialogForm();
    switch (form ? form->ShowModal() : 0)
    {
    case mrPrint:
        return prPrint;
    case mrPreview:
        return prPreview;
    case mrExport:
        return prExport;
    default:
        return prCancel;
    }
}

void TprtPageSection::Changed()
{
    if (IprtDialogForm* form = DialogForm())
        form->UpdateControls();
}

void TprtPageSection::RunPrinterSetup()
{
    if (IprtDialogForm* form = DialogForm())
        form->RunPrinterSetup();
}

void TprtPageSection::RefreshFrameOptions()
{
    DrawFrame = fDefaults->GetFrameVisible();
    DrawPunchmarks = fDefaults->GetPunchmarks();
    DrawFoldmarks = fDefaults->GetFoldmarks();
    // The dialog works in millimetres, the defaults in centimetres; FrameWidthChanged divides by
    // 10 again.
    FrameWidth = fDefaults->GetFrameLineWidth() * 10;
}

void TprtPageSection::RefreshPrinterSection()
{
    // A call made while a refresh is running returns at once, so the lists are not rebuilt halfway
    // through.
    if (fPrinterRefresh > 0)
        return;
    ++fPrinterRefresh;
    PrinterNames.clear();
    PrinterIndex = -1;
    IprtPrinter* printer = prtGetPrinter();
    if (printer && !printer->GetPrinterNames().empty())
    {
        PrinterNames = printer->GetPrinterNames();
        PrinterIndex = TutlPrinters::GetPrinterIndex();
        if (fFirstPrinterWhenNone && (PrinterIndex < 0 || PrinterIndex >= int(PrinterNames.size())))
            PrinterIndex = 0;
        // While this is set, OrientationChanged ignores the change of the radio buttons; otherwise
        // showing the orientation would store it again and reset the margins.
        fUpdating = true;
        Portrait = printer->GetOrientation() != 1;
        // cleared, not restored: the radio buttons' handlers act again
        fUpdating = false;
    }
    RefreshMargins();
    SY_ASSERT(fPrinterRefresh > 0, "PRE: fPrinterRefresh > 0");
    --fPrinterRefresh;
}

void TprtPageSection::RefreshMargins()
{
    double offsets[4] = {0, 0, 0, 0};
    // Offsets are filled by the defaults' side numbers, hence 3 before 2: the call delivers bottom
    // before right. Below, dialog edit 1 (right) reads side 2 through kDefaultsSide.
    fDefaults->GetPrinterOffsets(offsets[0], offsets[1], offsets[3], offsets[2]);
    for (int i = 0; i < 4; ++i)
    {
        Margins[i] = RoundMargin(fDefaults->GetMargin(kDefaultsSide[i]));
        MarginMinimums[i] = RoundMargin(offsets[kDefaultsSide[i]]);
    }
}

void TprtPageSection::PrinterChanged(const std::string& name)
{
    fDefaults->SetPrinter(name);
    RefreshPrinterSection();
    Changed();
}

void TprtPageSection::PrinterSettingsClicked()
{
    if (PrinterNames.empty())
        return;
    RunPrinterSetup();
    // Must follow the set-up dialog, as it reads the printer state the dialog left behind.
    fDefaults->TakeSystemPrinter();
    RefreshPrinterSection();
    Changed();
}

void TprtPageSection::OrientationChanged(bool portrait)
{
    if (fUpdating)
        return;
    fDefaults->SetOrientation(portrait ? 0 : 1);
    RefreshPrinterSection();
    Changed();
}

void TprtPageSection::MarginChanged(int side, double value)
{
    if (side < 0 || side > 3 || !std::isfinite(value))
        return;
    // Kept unrounded, as entered; only the next RefreshMargins shows it rounded to one decimal.
    Margins[side] = value;
    fDefaults->SetMargin(kDefaultsSide[side], value);
}

void TprtPageSection::DrawFrameChanged(bool checked)
{
    DrawFrame = checked;
    fDefaults->SetFrameVisible(checked);
    Changed();
}

void TprtPageSection::PunchmarksChanged(bool checked)
{
    DrawPunchmarks = checked;
    fDefaults->SetPunchmarks(checked);
}

void TprtPageSection::FoldmarksChanged(bool checked)
{
    DrawFoldmarks = checked;
    fDefaults->SetFoldmarks(checked);
}

void TprtPageSection::FrameWidthChanged(double millimetres)
{
    if (!std::isfinite(millimetres))
        return;
    FrameWidth = millimetres;
    // For example, 0.25 mm is stored as 0.025 cm.
    fDefaults->SetFrameLineWidth(millimetres / 10);
}

void TprtPageSection::CopiesChanged(int copies)
{
    Copies = copies < CopiesMin ? CopiesMin : copies > CopiesMax ? CopiesMax : copies;
}

} // namespace sy
