#pragma once
// The viewer's print commands: "Drucken" and "Vorschau" run the print
// dialog for the shown object, then print the laid-out document with the
// dialog's copies, show it in a preview window, or export it to a PDF file
// the user chooses ("&PDF Export").

#include "Platform/Print/pltPreviewForm.h"
#include "Platform/pltViewerForm.h"

#include <QPointer>

#include <memory>
#include <string>

class QWidget;

namespace sy
{

class TprtDocument;
class TprtPageList;
class TpltPrintDialog;

class TpltViewerPrinting : public IsvPrinting
{
public:
    TpltViewerPrinting();
    ~TpltViewerPrinting() override;

    // IsvPrinting
    void PrintOrPreview(QWidget* owner, TObject* shown, bool preview) override;
    // The drawing folders come with their own dialog; none is registered yet.
    void PrintBooklet(QWidget* owner, TObject* root) override;
    bool CanPrint(TObject* shown) override;
    bool CanPrintBooklet(TObject* root) override;

    // The dialog, created on first use and kept to the end.
    TpltPrintDialog& Dialog();
    // The preview window last opened (tests look at it).
    TprtPreviewForm* LastPreview() const { return fLastPreview; }

private:
    std::unique_ptr<TpltPrintDialog> fDialog;
    QPointer<TprtPreviewForm> fLastPreview;
};

// Prints the pages on the installed printer: grouped by orientation (one
// job per orientation) or in page order (a new job at every change). The
// PDF printer asks for its file first; false when the user cancelled or
// the printer failed (the user was told).
bool pltPrintPages(QWidget* owner, TprtPageList& pages, int copies, bool byOrientation, const std::string& title);

// Lays the document of the print dialog's choice out on the PDF printer and
// writes it to the file; false when nothing was written.
bool pltExportPdf(QWidget* owner, TpltPrintDialog& dialog, const std::string& fileName);

// Start code: the viewer windows print through this.
void InstallViewerPrinting();
void UninstallViewerPrinting();
TpltViewerPrinting* pltViewerPrinting();

} // namespace sy
