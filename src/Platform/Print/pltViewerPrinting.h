#pragma once
// The viewer's print commands: "Drucken" and "Vorschau" run the print
// dialog for the shown object, then print the laid-out document with the
// dialog's copies, show it in a preview window, or export it to a PDF file
// the user chooses ("&PDF Export").

#include "Platform/Print/pltPreviewForm.h"
#include "Platform/pltViewerForm.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace sy
{

class TprtDocument;
class TprtPageList;
class Tv2dDeviceCanvas;
class TpltCompositePrintDialog;
class TpltPrintDialog;

class TpltViewerPrinting : public IsvPrinting
{
public:
    TpltViewerPrinting();
    ~TpltViewerPrinting() override;

    // IsvPrinting
    void PrintOrPreview(QWidget* owner, TObject* shown, bool preview) override;
    // "Mappe drucken" over a print context holding the model root: the
    // folder's document printed with all copies, exported to a PDF file, or
    // one copy shown in a preview window.
    void PrintBooklet(QWidget* owner, TObject* root) override;
    bool CanPrint(TObject* shown) override;
    bool CanPrintBooklet(TObject* root) override;

    // The dialog, created on first use and kept to the end.
    TpltPrintDialog& Dialog();
    TpltCompositePrintDialog& BookletDialog();
    // The preview window last opened (tests look at it).
    TprtPreviewForm* LastPreview() const { return fLastPreview; }

private:
    // The laid-out document in a new preview window.
    void ShowPreview(std::unique_ptr<TprtDocument> document);

    std::unique_ptr<TpltPrintDialog> fDialog;
    std::unique_ptr<TpltCompositePrintDialog> fBookletDialog;
    QPointer<TprtPreviewForm> fLastPreview;
};

// Prints the pages on the installed printer: grouped by orientation (one
// job per orientation) or in page order (a new job at every change). The
// PDF printer asks for its file first and writes every copy into it (a
// queue makes the copies of the job); false when the user cancelled or the
// printer failed (the user was told).
bool pltPrintPages(QWidget* owner, TprtPageList& pages, int copies, bool byOrientation, const std::string& title);

// Lays the document of the print dialog's choice out on the PDF printer and
// writes it to the file; false when nothing was written.
bool pltExportPdf(QWidget* owner, TpltPrintDialog& dialog, const std::string& fileName);
// The same for any document the builder makes on the PDF printer's canvas.
bool pltExportPdf(QWidget* owner,
                  const std::function<std::unique_ptr<TprtDocument>(Tv2dDeviceCanvas&)>& build,
                  const std::string& fileName);

// Start code: the viewer windows print through this.
void InstallViewerPrinting();
void UninstallViewerPrinting();
TpltViewerPrinting* pltViewerPrinting();

} // namespace sy
