/*
 * Keeps the one printer the program prints on and implements a printer and a preview that only
 * record. A job runs from BeginDoc through any NewPage calls to EndDoc; drawing collects in the
 * log of one canvas, and the end of a sheet copies that log into the sheet list and empties it.
 * Paper and orientation reach the drawing code as canvas caps, recomputed when either changes. The
 * preview's page setters work on its last page.
 */
#include "Printing/prtPrinters.h"

#include "Utils/utlAssert.h"
#include "Utils/utlServices.h"

namespace sy
{

namespace
{

std::unique_ptr<IprtPrinter>& PrinterSlot()
{
    static std::unique_ptr<IprtPrinter> printer;
    return printer;
}

// A4 and A3 at 300 pixels per inch, 4 mm unprintable on every side.
constexpr int kDpi = 300;
constexpr double kMarginMM = 4;

// Rounds to the nearest pixel: 210 mm is 2480.3 and gives 2480, 4 mm gives 47. Lengths are rounded
// one by one, so 297 mm gives 3508 but the printable 289 mm gives 3413, not 3508 - 2 * 47 = 3414.
int Pixels(double mm)
{
    return int(mm / 25.4 * kDpi + 0.5);
}

// The system printer list that the rest of the program asks (TutlPrinters)
// answered by the installed printer: one list, not two.
class TPrinterListOfPrinter : public IutlPrinterList
{
public:
    explicit TPrinterListOfPrinter(IprtPrinter& printer) : fPrinter(printer) {}
    std::vector<std::string> GetPrinterNames() override { return fPrinter.GetPrinterNames(); }
    int GetCurrentPrinterIndex() override { return fPrinter.GetPrinterIndex(); }

private:
    IprtPrinter& fPrinter;
};

} // namespace

IprtPrinter* prtGetPrinter()
{
    return PrinterSlot().get();
}

void prtSetPrinter(std::unique_ptr<IprtPrinter> printer)
{
    // The new list refers to the printer object, which stays where it is when the pointer moves
    // below. The list is exchanged first, while the old printer still exists.
    SetPrinterList(printer ? std::make_unique<TPrinterListOfPrinter>(*printer) : nullptr);
    PrinterSlot() = std::move(printer);
}

// ---------------------------------------------------------------- recording printer

TprtRecordingPrinter::TprtRecordingPrinter(std::vector<std::string> names, int index)
    : fNames(std::move(names)), fIndex(fNames.empty() ? -1 : index)
{
    UpdateCaps();
}

void TprtRecordingPrinter::SetLargeFormat(bool on)
{
    fLarge = on;
    UpdateCaps();
}

TprtRecordingPrinter::~TprtRecordingPrinter() = default;

bool TprtRecordingPrinter::SetPrinterIndex(int index)
{
    if (index < 0 || index >= int(fNames.size()))
        return false;
    fIndex = index;
    return true;
}

void TprtRecordingPrinter::SetOrientation(int orientation)
{
    if (fPrinting)
        return;
    // Every value but 1 counts as portrait.
    fOrientation = orientation == 1 ? 1 : 0;
    UpdateCaps();
}

void TprtRecordingPrinter::UpdateCaps()
{
    // The canvas is made once and later calls only change its caps, so a reference from GetCanvas
    // survives a change of paper or orientation.
    if (!fCanvas)
        fCanvas = std::make_unique<Tv2dRecordingCanvas>(dkPrinter);
    double w = fLarge ? 297 : 210, h = fLarge ? 420 : 297;
    if (fOrientation == 1)
        std::swap(w, h);
    Tv2dDeviceCaps& c = fCanvas->Caps;
    c.PixelsPerInchX = c.PixelsPerInchY = kDpi;
    c.PhysicalWidth = Pixels(w);
    c.PhysicalHeight = Pixels(h);
    c.PhysicalOffsetX = c.PhysicalOffsetY = Pixels(kMarginMM);
    c.WidthPixels = Pixels(w - 2 * kMarginMM);
    c.HeightPixels = Pixels(h - 2 * kMarginMM);
    c.WidthMM = w - 2 * kMarginMM;
    c.HeightMM = h - 2 * kMarginMM;
}

void TprtRecordingPrinter::CloseSheet()
{
    if (!fPrinting || !fCanvas)
        return;
    TSheet s;
    // Counts from 1, since BeginDoc has already added the running job.
    s.Job = int(fJobs.size());
    s.Orientation = fOrientation;
    s.Calls = fCanvas->Lines();
    s.Texts = fCanvas->CallsOf("TextOut");
    fSheets.push_back(std::move(s));
    fCanvas->ClearLog();
    ++fJobs.back().Sheets;
}

void TprtRecordingPrinter::BeginDoc()
{
    SY_ASSERT(!fPrinting, "PRE: no job is running");
    // The counter rises before the comparison, so it is at least 1 and a FailOnBegin of 0 never
    // matches. A failed begin leaves no job, no event and no running state.
    if (++fBegins == FailOnBegin)
        throw Exception("Der Druckauftrag konnte nicht begonnen werden");
    fPrinting = true;
    fJobs.push_back({fTitle, fOrientation, fCopies, 0});
    fEvents.push_back(fOrientation == 1 ? "begin L" : "begin P");
    fCanvas->ClearLog();
}

void TprtRecordingPrinter::EndDoc()
{
    if (!fPrinting)
        return;
    // Must run while fPrinting is still true, or the last sheet would not be recorded. One NewPage
    // within a job therefore yields two sheets.
    CloseSheet();
    fPrinting = false;
    fEvents.push_back("end");
}

void TprtRecordingPrinter::NewPage()
{
    if (!fPrinting)
        return;
    CloseSheet();
    fEvents.push_back("sheet");
}

const std::vector<TprtRecordingPrinter::TSheet>& TprtRecordingPrinter::Sheets()
{
    return fSheets;
}

Tv2dDeviceCanvas& TprtRecordingPrinter::GetCanvas()
{
    return *fCanvas;
}

bool TprtRecordingPrinter::GetPageSize(int32_t& width, int32_t& height) const
{
    // Without a printer, width and height stay untouched; A4 landscape gives 3413 x 2386.
    if (fIndex < 0)
        return false;
    double w = fLarge ? 297 : 210, h = fLarge ? 420 : 297;
    if (fOrientation == 1)
        std::swap(w, h);
    width = Pixels(w - 2 * kMarginMM);
    height = Pixels(h - 2 * kMarginMM);
    return true;
}

// ---------------------------------------------------------------- recording preview

void TprtRecordingPreview::TPage::GetMargins(double& x, double& y) const
{
    x = MarginLeft;
    y = MarginTop;
}

double TprtRecordingPreview::TPage::UnitConversion(int previewUnit) const
{
    // base unit inch; preview units 0 mm, 1 inch, 2 point, 3 cm
    switch (previewUnit)
    {
    case 0:
        return 1 / 25.4;
    case 2:
        return 1 / 72.0;
    case 3:
        return 1 / 2.54;
    default:
        return 1;
    }
}

void TprtRecordingPreview::Clear()
{
    Pages.clear();
    // The page setters and CurrentSurface use Pages.back(), so the list must not stay empty.
    NewPage();
}

// Applies to pages made afterwards; existing ones keep the values NewPage copied into them.
void TprtRecordingPreview::SetPaper(double width, double height, double left, double top, double right,
                                    double bottom)
{
    PaperWidth = width;
    PaperHeight = height;
    Margins[0] = left;
    Margins[1] = top;
    Margins[2] = right;
    Margins[3] = bottom;
}

void TprtRecordingPreview::SetPagePaper(double width, double height, double left, double top, double, double)
{
    TPage& page = *Pages.back();
    page.PaperWidth = width;
    page.PaperHeight = height;
    page.MarginLeft = left;
    page.MarginTop = top;
}

void TprtRecordingPreview::NewPage()
{
    auto p = std::make_unique<TPage>();
    p->MarginLeft = Margins[0];
    p->MarginTop = Margins[1];
    p->PaperWidth = PaperWidth;
    p->PaperHeight = PaperHeight;
    Pages.push_back(std::move(p));
}

} // namespace sy
