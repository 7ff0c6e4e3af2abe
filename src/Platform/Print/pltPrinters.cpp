/*
 * Drives a QPrinter through two states: idle, when the page geometry comes from a recording
 * canvas, and printing, when canvas and page size come from an engine on the real QPrinter.
 * CurrentLayout feeds both, so a document measured while idle fits the job that follows. BeginDoc
 * enters the printing state and EndDoc leaves it, but the PDF printer's engine stays open after
 * EndDoc until EndRun, a change of printer or the destructor closes it. Printer, orientation and
 * paper cannot change while a job runs.
 */
#include "Platform/Print/pltPrinters.h"

#include "Platform/pltPrintPreview.h"
#include "Printing/prtPageDefaults.h"
#include "Utils/utlAssert.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace sy
{

// IsPdf goes by index 0 and not by this name, so a queue that is also called PDF stays a queue.
const char* const TpltSystemPrinter::PdfPrinterName = "PDF";

namespace
{

// Shared by the measuring canvas and the QPrinter; if the two differed, pixel positions laid out
// before a job would miss on the page.
constexpr int kPrintersResolution = 600;

} // namespace

TpltSystemPrinter::TpltSystemPrinter()
{
    fNames.push_back(PdfPrinterName);
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        fNames.push_back(name.toStdString());
    const std::string standard = QPrinterInfo::defaultPrinterName().toStdString();
    // The search starts behind the PDF entry. When no queue bears the default name, fIndex stays 0
    // and the PDF printer is current.
    for (size_t i = 1; i < fNames.size(); ++i)
        if (fNames[i] == standard)
            fIndex = int(i);
    fMeasure = std::make_unique<Tv2dRecordingCanvas>(dkPrinter);
    UpdateMeasure();
}

TpltSystemPrinter::~TpltSystemPrinter()
{
    Close();
}

bool TpltSystemPrinter::SetPrinterIndex(int index)
{
    if (index < 0 || index >= int(fNames.size()) || fPrinting)
        return false;
    // The run ends while the old index still holds. Otherwise a switch from the PDF printer to a
    // queue and back would let the next BeginDoc go on in the old file.
    if (index != fIndex)
        EndRun();
    fIndex = index;
    UpdateMeasure();
    return true;
}

void TpltSystemPrinter::SetOrientation(int orientation)
{
    if (fPrinting)
        return;
    fOrientation = orientation == 1 ? 1 : 0;
    UpdateMeasure();
}

bool TpltSystemPrinter::SetPaperSize(double widthMM, double heightMM)
{
    if (fPrinting)
        return false;
    // Zero by zero means the printer's own paper. Any other pair needs both sides in range, so 210
    // by 0 is refused and the old size stays.
    const bool own = widthMM == 0 && heightMM == 0;
    const auto side = [](double mm) { return std::isfinite(mm) && mm >= 1 && mm <= 10000; };
    if (!own && !(side(widthMM) && side(heightMM)))
        return false;
    if (widthMM != fPaperWidth || heightMM != fPaperHeight)
    {
        // the next job's sheet (a PDF run takes it for its next page)
        fPaperWidth = widthMM;
        fPaperHeight = heightMM;
        UpdateMeasure();
    }
    return true;
}

void TpltSystemPrinter::GetPaperSize(double& widthMM, double& heightMM) const
{
    widthMM = fPaperWidth;
    heightMM = fPaperHeight;
}

// A set paper size wins over the printer's own; after that the PDF printer takes A4 and a queue
// its default size.
QPageLayout TpltSystemPrinter::CurrentLayout() const
{
    QPageLayout layout;
    if (fPaperWidth > 0 && fPaperHeight > 0)
        layout = QPageLayout(QPageSize(QSizeF(fPaperWidth, fPaperHeight), QPageSize::Millimeter),
                             QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    else if (IsPdf())
        layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                             QPageLayout::Millimeter);
    else
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(fNames[size_t(fIndex)]));
        QPageSize size = info.defaultPageSize();
        if (!size.isValid())
            size = QPageSize(QPageSize::A4);
        layout = QPageLayout(size, QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    }
    // Sizes are given upright and turned here: 210 x 297 mm with orientation 1 becomes a sheet 297
    // mm wide.
    layout.setOrientation(fOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    return layout;
}

void TpltSystemPrinter::UpdateMeasure()
{
    const QPageLayout layout = CurrentLayout();
    const QRect paint = layout.paintRectPixels(kPrintersResolution);
    const QRect full = layout.fullRectPixels(kPrintersResolution);
    const QRectF paintMM = layout.paintRect(QPageLayout::Millimeter);
    // Width and height cover the area inside the margins, the physical values the whole sheet. The
    // offsets are the margins in pixels: 5 mm at 600 dpi is 5 / 25.4 * 600, about 118.
    Tv2dDeviceCaps& c = fMeasure->Caps;
    c.PixelsPerInchX = c.PixelsPerInchY = kPrintersResolution;
    c.WidthPixels = paint.width();
    c.HeightPixels = paint.height();
    c.WidthMM = paintMM.width();
    c.HeightMM = paintMM.height();
    c.PhysicalWidth = full.width();
    c.PhysicalHeight = full.height();
    c.PhysicalOffsetX = paint.left();
    c.PhysicalOffsetY = paint.top();
}

void TpltSystemPrinter::BeginDoc()
{
    SY_ASSERT(!fPrinting, "PRE: no job is running");
    const QPageLayout layout = CurrentLayout();
    if (IsPdf() && fRunOpen && fPrinter && fEngine)
    {
        // the next job of a PDF run: a new page with its own layout
        fPrinter->setPageLayout(layout);
        // The layout is set before this call because QPrinter applies a layout changed during
        // painting from the next page on.
        fEngine->NewPage();
        fPrinting = true;
        return;
    }
    Close();
    fPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fPrinter->setResolution(kPrintersResolution);
    if (IsPdf())
    {
        // Neither flag is set yet, so after this exception the next BeginDoc starts afresh.
        if (fPdfFileName.empty())
            throw Exception("Für den PDF-Druck ist keine Datei gewählt");
        fPrinter->setOutputFormat(QPrinter::PdfFormat);
        fPrinter->setOutputFileName(QString::fromStdString(fPdfFileName));
    }
    else
    {
        fPrinter->setPrinterName(QString::fromStdString(fNames[size_t(fIndex)]));
        fPrinter->setCopyCount(fCopies);
    }
    fPrinter->setDocName(QString::fromStdString(fTitle));
    fPrinter->setPageLayout(layout);
    fEngine = std::make_unique<TpltPrinter>(*fPrinter);
    // painting starts here: a printer that cannot start reports it now
    fEngine->GetCanvas();
    if (!fPrinter->isValid())
    {
        Close();
        throw Exception("Der Drucker " + fNames[size_t(fIndex)] + " kann nicht drucken");
    }
    fPrinting = true;
    fRunOpen = true;
}

void TpltSystemPrinter::EndDoc()
{
    if (!fPrinting)
        return;
    // From here GetCanvas answers with the measuring canvas again, even if a PDF engine is still
    // open.
    fPrinting = false;
    // a PDF run goes on in the same file; a print queue gets its job
    if (!IsPdf())
        Close();
}

void TpltSystemPrinter::NewPage()
{
    if (fPrinting && fEngine)
        fEngine->NewPage();
}

void TpltSystemPrinter::EndRun()
{
    fPrinting = false;
    Close();
}

void TpltSystemPrinter::Close()
{
    if (fEngine)
        fEngine->EndDoc();
    // The engine was built on the QPrinter, so it is finished and destroyed first.
    fEngine.reset();
    fPrinter.reset();
    fRunOpen = false;
}

// The canvas changes with the state: a reference taken before BeginDoc is the measuring canvas and
// does not draw on the job's page.
Tv2dDeviceCanvas& TpltSystemPrinter::GetCanvas()
{
    if (fPrinting && fEngine)
        return fEngine->GetCanvas();
    return *fMeasure;
}

bool TpltSystemPrinter::GetPageSize(int32_t& width, int32_t& height) const
{
    if (fPrinting && fEngine)
        return fEngine->GetPageSize(width, height);
    width = fMeasure->Caps.WidthPixels;
    height = fMeasure->Caps.HeightPixels;
    return width > 0 && height > 0;
}

void InstallPrinters()
{
    prtSetPrinter(std::make_unique<TpltSystemPrinter>());
    if (TprtPageDefaults::Exists())
        TprtPageDefaults::Instance().SelectPrinter(false);
}

void UninstallPrinters()
{
    prtSetPrinter(nullptr);
}

} // namespace sy
