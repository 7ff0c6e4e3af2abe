#pragma once
// The program's printer on Qt: the print system's queues (CUPS) and a PDF
// printer that is always in the list, so that printing and the preview
// stay possible on a machine without any queue.
//
// A PDF run writes one file: a new job inside the run (the page list starts
// one at every change of orientation) becomes a new page with its own page
// layout in the same file, never a new file over the old one. The run ends
// with EndRun.

#include "Printing/prtPrinters.h"

#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QPageLayout;

namespace sy
{

class TpltPrinter;

class TpltSystemPrinter : public IprtPrinter, public Iv2dPrinter
{
public:
    // The name of the PDF printer, first in the list.
    static const char* const PdfPrinterName; // "PDF"

    TpltSystemPrinter();
    ~TpltSystemPrinter() override;

    // Where the PDF printer writes (set before a run).
    void SetPdfFileName(const std::string& fileName) { fPdfFileName = fileName; }
    const std::string& GetPdfFileName() const { return fPdfFileName; }
    bool IsPdf() const { return fIndex == 0; }
    // Ends the run: a PDF file is finished and closed.
    void EndRun();

    // IprtPrinter
    std::vector<std::string> GetPrinterNames() override { return fNames; }
    int GetPrinterIndex() override { return fIndex; }
    bool SetPrinterIndex(int index) override;
    int GetOrientation() const override { return fOrientation; }
    void SetOrientation(int orientation) override;
    bool IsPrinting() const override { return fPrinting; }
    void BeginDoc() override;
    void EndDoc() override;
    void NewPage() override;
    void SetTitle(const std::string& title) override { fTitle = title; }
    std::string GetTitle() const override { return fTitle; }
    void SetCopies(int copies) override { fCopies = copies < 1 ? 1 : copies; }
    int GetCopies() const override { return fCopies; }
    // Any sheet of 1 mm to 10 m a side; a print queue gets the nearest
    // size it knows.
    bool SetPaperSize(double widthMM, double heightMM) override;
    void GetPaperSize(double& widthMM, double& heightMM) const override;
    Iv2dPrinter& GetEngine() override { return *this; }

    // Iv2dPrinter: while no job runs, a measuring canvas that answers the
    // page geometry without starting a job.
    Tv2dDeviceCanvas& GetCanvas() override;
    bool GetPageSize(int32_t& width, int32_t& height) const override;

private:
    QPageLayout CurrentLayout() const;
    void UpdateMeasure();
    void Close();

    std::vector<std::string> fNames;
    int fIndex = 0;
    int fOrientation = 0;
    double fPaperWidth = 0, fPaperHeight = 0;
    bool fPrinting = false;
    bool fRunOpen = false;
    std::string fTitle;
    int fCopies = 1;
    std::string fPdfFileName;
    std::unique_ptr<QPrinter> fPrinter;
    std::unique_ptr<TpltPrinter> fEngine;
    std::unique_ptr<Tv2dRecordingCanvas> fMeasure;
};

// Start code: the program prints on the system printer; the page defaults
// take its current printer.
void InstallPrinters();
void UninstallPrinters();

} // namespace sy
