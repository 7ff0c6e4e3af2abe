#pragma once
// What printing needs of the system's printers and of the print preview.
// The platform layer fills these interfaces (printers of the print system
// and a PDF printer, the preview window); the recording printer and preview
// let the core be tested without either.

#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dMultiView.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IprtPrinter
{
public:
    virtual ~IprtPrinter() = default;
    virtual std::vector<std::string> GetPrinterNames() = 0;
    // -1 when there is none.
    virtual int GetPrinterIndex() = 0;
    // False for an index outside the list.
    virtual bool SetPrinterIndex(int index) = 0;
    // 0 portrait, 1 landscape.
    virtual int GetOrientation() const = 0;
    // Takes effect for the next job (a running job keeps its orientation).
    virtual void SetOrientation(int orientation) = 0;
    virtual bool IsPrinting() const = 0;
    virtual void BeginDoc() = 0;
    // Nothing when no job runs.
    virtual void EndDoc() = 0;
    virtual void NewPage() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual std::string GetTitle() const = 0;
    virtual void SetCopies(int copies) = 0;
    virtual int GetCopies() const = 0;
    // The sheet of the next job in millimetres, as it stands in portrait;
    // 0 x 0 is the printer's own paper. Like the orientation it takes effect
    // for the next job. False when the printer cannot take the sheet (it
    // keeps its paper then).
    virtual bool SetPaperSize(double widthMM, double heightMM) { return widthMM == 0 && heightMM == 0; }
    virtual void GetPaperSize(double& widthMM, double& heightMM) const
    {
        widthMM = 0;
        heightMM = 0;
    }
    // The engine's printer: the canvas of the current sheet and the page
    // geometry at the current orientation.
    virtual Iv2dPrinter& GetEngine() = 0;
};

// The printer the program prints on, installed by the platform at start;
// none until then (every print operation then does nothing). It also
// answers the system printer list of TutlPrinters.
IprtPrinter* prtGetPrinter();
// Takes the printer; nullptr removes it.
void prtSetPrinter(std::unique_ptr<IprtPrinter> printer);

// The print preview: pages with a title and an orientation, each drawn by
// the engine's adapters on a preview surface.
class IprtPreview
{
public:
    virtual ~IprtPreview() = default;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    // Removes every page; one empty page remains current.
    virtual void Clear() = 0;
    // Paper size and unprintable margins in centimetres.
    virtual void SetPaper(double width, double height, double left, double top, double right,
                          double bottom) = 0;
    virtual void SetPageTitle(const std::string& title) = 0;
    virtual void SetPageOrientation(int orientation) = 0;
    // The current page's own paper (size and margins in centimetres, as the
    // page lies): a page laid out on a sheet of its own is shown on it, the
    // other pages on the paper of SetPaper.
    virtual void SetPagePaper(double width, double height, double left, double top, double right,
                              double bottom) = 0;
    virtual void NewPage() = 0;
    // The surface of the current page.
    virtual Iv2dPreviewSurface& CurrentSurface() = 0;
};

// A printer that records jobs and sheets: one A4 sheet at 300 pixels per
// inch with 4 mm unprintable margins on every side. Printing on it draws
// onto a recording canvas per sheet.
class TprtRecordingPrinter : public IprtPrinter, public Iv2dPrinter
{
public:
    struct TSheet
    {
        int Job = 0;
        int Orientation = 0;
        // Drawing calls of the sheet ("Polyline ...", "TextOut ...").
        std::vector<std::string> Calls;
        // The texts of the sheet with the font, pen and brush they were
        // drawn with, in drawing order.
        std::vector<Tv2dRecordedCall> Texts;
    };
    struct TJob
    {
        std::string Title;
        int Orientation = 0;
        int Copies = 1;
        int Sheets = 0;
    };

    explicit TprtRecordingPrinter(std::vector<std::string> names = {"Recorder"}, int index = 0);
    ~TprtRecordingPrinter() override;

    // Large-format paper (A3) instead of A4.
    void SetLargeFormat(bool on);

    const std::vector<TJob>& Jobs() const { return fJobs; }
    const std::vector<TSheet>& Sheets();
    // "begin P", "sheet", "end": the order of job events.
    const std::vector<std::string>& Events() const { return fEvents; }
    // The n-th BeginDoc (counting from 1) throws; 0 never.
    int FailOnBegin = 0;

    // IprtPrinter
    std::vector<std::string> GetPrinterNames() override { return fNames; }
    int GetPrinterIndex() override { return fIndex; }
    bool SetPrinterIndex(int index) override;
    // Iv2dPrinter's too.
    int GetOrientation() const override { return fOrientation; }
    void SetOrientation(int orientation) override;
    bool IsPrinting() const override { return fPrinting; }
    void BeginDoc() override;
    void EndDoc() override;
    void NewPage() override;
    void SetTitle(const std::string& title) override { fTitle = title; }
    std::string GetTitle() const override { return fTitle; }
    void SetCopies(int copies) override { fCopies = copies; }
    int GetCopies() const override { return fCopies; }
    Iv2dPrinter& GetEngine() override { return *this; }

    // Iv2dPrinter
    Tv2dDeviceCanvas& GetCanvas() override;
    bool GetPageSize(int32_t& width, int32_t& height) const override;

private:
    void UpdateCaps();
    void CloseSheet();

    std::vector<std::string> fNames;
    int fIndex;
    int fOrientation = 0;
    bool fPrinting = false;
    bool fLarge = false;
    std::string fTitle;
    int fCopies = 1;
    int fBegins = 0;
    std::vector<TJob> fJobs;
    std::vector<TSheet> fSheets;
    std::vector<std::string> fEvents;
    std::unique_ptr<Tv2dRecordingCanvas> fCanvas;
};

// A preview that records its pages.
class TprtRecordingPreview : public IprtPreview
{
public:
    struct TPage : Iv2dPreviewSurface
    {
        std::string Title;
        int Orientation = 0;
        std::vector<std::unique_ptr<Tv2dToGmAdapter>> Adapters;
        void SetCanvasOption(int) override {}
        void GetMargins(double& x, double& y) const override;
        double UnitConversion(int previewUnit) const override;
        void AddAdapter(std::unique_ptr<Tv2dToGmAdapter> adapter) override
        {
            Adapters.push_back(std::move(adapter));
        }
        double MarginLeft = 0, MarginTop = 0;
        // The paper the page is shown on.
        double PaperWidth = 0, PaperHeight = 0;
    };

    TprtRecordingPreview() { Clear(); }

    std::vector<std::unique_ptr<TPage>> Pages;
    double PaperWidth = 0, PaperHeight = 0;
    double Margins[4] = {0, 0, 0, 0};
    bool Visible = true;
    int HideCount = 0;

    void Hide() override
    {
        Visible = false;
        ++HideCount;
    }
    void Show() override { Visible = true; }
    void Clear() override;
    void SetPaper(double width, double height, double left, double top, double right, double bottom) override;
    void SetPageTitle(const std::string& title) override { Pages.back()->Title = title; }
    void SetPageOrientation(int orientation) override { Pages.back()->Orientation = orientation; }
    void SetPagePaper(double width, double height, double left, double top, double right,
                      double bottom) override;
    void NewPage() override;
    Iv2dPreviewSurface& CurrentSurface() override { return *Pages.back(); }
};

} // namespace sy
