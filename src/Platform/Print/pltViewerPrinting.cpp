/*
 * Takes the viewer's print commands from the dialog to paper, a preview window or a PDF file.
 * PrintOrPreview and PrintBooklet run their dialog, have it build a document on the current
 * printer's canvas, lay out the pages and pass them to pltPrintPages or ShowPreview; for an
 * export, pltExportPdf calls the builder itself once the printer is on PDF. The installed printer
 * is shared state, so TPdfRun and a small copy guard change it for one output and put it back on
 * every way out. InstallViewerPrinting creates the objects behind this and UninstallViewerPrinting
 * takes them down.
 */
#include "Platform/Print/pltViewerPrinting.h"

#include "Platform/Print/pltCompositePrintDialog.h"
#include "Platform/Print/pltObjectSelection.h"
#include "Platform/Print/pltPlanOptionFrames.h"
#include "Platform/Print/pltPrintDialog.h"
#include "Platform/Print/pltPrinters.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltProgressForms.h"
#include "Printing/Composite/prtCompositeTemplates.h"
#include "Printing/prtMultiObjects.h"
#include "Printing/prtPrinters.h"

#include <QApplication>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace sy
{

namespace
{

// Owned here, while TsvViewerForm is handed a plain pointer. It has to be taken back from there
// before this is reset.
std::unique_ptr<TpltViewerPrinting> gPrinting;

// The progress window of long layouts ("Seiten werden erzeugt"), made when
// first shown.
class TPrintProgress : public IprtProgress
{
public:
    void Show(const std::string& caption) override
    {
        if (!fForm)
            fForm = std::make_unique<TwProgressForm>();
        fForm->SetCaption(QString::fromStdString(caption));
        fForm->SetMode(0);
        fForm->SetProgress(0);
        fForm->show();
        // The layout keeps the event loop busy, so the window is painted from here. User input is
        // left out, so that no click or key starts another command in the middle of the layout.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void SetText(const std::string& text) override
    {
        // A text that arrives before the first Show is dropped, as is a position.
        if (fForm)
            fForm->SetMessage(QString::fromStdString(text));
    }
    void SetPosition(double percent) override
    {
        if (!fForm)
            return;
        fForm->SetProgress(percent);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void Close() override
    {
        // The form is only hidden; the next Show uses it again with the bar back at 0.
        if (fForm)
            fForm->hide();
    }

private:
    std::unique_ptr<TwProgressForm> fForm;
};

std::unique_ptr<TPrintProgress> gProgress;

// Puts the installed printer on the PDF printer writing to the file for
// its lifetime, and back on the printer it was on afterwards.
class TPdfRun
{
public:
    // The old index and file are read in the initializer list, before the body overwrites them.
    TPdfRun(TpltSystemPrinter& printer, const std::string& fileName)
        : fPrinter(printer), fOldIndex(printer.GetPrinterIndex()), fOldFile(printer.GetPdfFileName())
    {
        printer.SetPrinterIndex(0);
        printer.SetPdfFileName(fileName);
    }
    ~TPdfRun()
    {
        // This has to come first. It clears the running state that an exception may have left
        // behind, without which SetPrinterIndex would refuse to switch back. It also closes the
        // file when the old printer was the PDF printer itself, since setting the same index ends
        // no run.
        fPrinter.EndRun();
        fPrinter.SetPdfFileName(fOldFile);
        fPrinter.SetPrinterIndex(fOldIndex);
    }
    // A copy's destructor would end the run and switch the printer back while the original is
    // still writing.
    TPdfRun(const TPdfRun&) = delete;
    TPdfRun& operator=(const TPdfRun&) = delete;

private:
    TpltSystemPrinter& fPrinter;
    int fOldIndex;
    std::string fOldFile;
};

// An empty result means that no file was chosen; the callers then write nothing.
std::string ChoosePdfFile(QWidget* owner)
{
    return PlatformDialogs()
        .ChooseFile(owner, QStringLiteral("PDF Export"), pltFileDialogFilter(QStringLiteral("PDF-Dateien (*.pdf)|*.pdf")),
                    QStringLiteral("pdf"), true)
        .toStdString();
}

void ShowError(QWidget* owner, const std::string& text)
{
    PlatformDialogs().ShowMessage(owner, QStringLiteral("Drucken"), QString::fromStdString(text), true);
}

} // namespace

TpltViewerPrinting::TpltViewerPrinting() = default;

TpltViewerPrinting::~TpltViewerPrinting() = default;

TpltPrintDialog& TpltViewerPrinting::Dialog()
{
    if (!fDialog)
        fDialog = std::make_unique<TpltPrintDialog>();
    return *fDialog;
}

// The class of the shown object picks the document type. Without an object, a registry, a matching
// type or at least one template name there is nothing to print.
bool TpltViewerPrinting::CanPrint(TObject* shown)
{
    if (!shown || !TprtDocumentTemplates::Exists())
        return false;
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(shown->ClassType());
    std::vector<std::string> names;
    if (type)
        type->GetTemplateNames(names);
    return !names.empty();
}

TpltCompositePrintDialog& TpltViewerPrinting::BookletDialog()
{
    if (!fBookletDialog)
        fBookletDialog = std::make_unique<TpltCompositePrintDialog>();
    return *fBookletDialog;
}

bool TpltViewerPrinting::CanPrintBooklet(TObject* root)
{
    return root && TprtCompositeTemplates::Exists() && TprtCompositeTemplates::Instance().Count() > 0;
}

void TpltViewerPrinting::PrintBooklet(QWidget* owner, TObject* root)
{
    IprtPrinter* printer = prtGetPrinter();
    if (!printer || !root)
        return;
    TprtContext context;
    context.GetItems().Add(std::make_unique<TprtContextItem>(root, false));
    TprtCompositePrintDialog& dialog = BookletDialog().Logic();
    // the template holds the context and the model's objects: it goes when
    // the folder is built, not with the next run
    struct TRelease
    {
        // Declared after the context, so it is destroyed before it: the template lets go while the
        // context items still exist. It runs on cancel and on exceptions too.
        TprtCompositePrintDialog& dialog;
        ~TRelease() { dialog.ReleaseTemplate(); }
    } release{dialog};
    const TprtCompositePrintDialog::TResult result =
        dialog.Execute(context, TprtCompositePrintDialog::pfPrint | TprtCompositePrintDialog::pfPreview,
                       TprtCompositePrintDialog::emShow);
    // Catches an abort while the folder is built. For the export this includes the builder, which
    // pltExportPdf calls outside its own try block; errors of the printing itself are reported
    // further down.
    try
    {
        switch (result)
        {
        case TprtCompositePrintDialog::prPrint:
        {
            // The last argument puts the copies into the document. With 3 copies chosen it holds
            // the folder three times, so handing 3 on to pltPrintPages as well would give nine.
            std::unique_ptr<TprtDocument> document =
                dialog.BuildDocument(printer->GetEngine().GetCanvas(), "", true);
            if (!document)
                break;
            document->GetPages().LayoutPages();
            // the copies are in the document already
            pltPrintPages(owner, document->GetPages(), 1, false, document->GetTitle());
            break;
        }
        case TprtCompositePrintDialog::prPreview:
        {
            std::unique_ptr<TprtDocument> document =
                dialog.BuildDocument(printer->GetEngine().GetCanvas(), "", false);
            if (!document)
                break;
            document->GetPages().LayoutPages();
            ShowPreview(std::move(document));
            break;
        }
        case TprtCompositePrintDialog::prExport:
        {
            const std::string file = ChoosePdfFile(owner);
            if (!file.empty())
                pltExportPdf(
                    owner, [&](Tv2dDeviceCanvas& canvas) { return dialog.BuildDocument(canvas, "", true); },
                    file);
            break;
        }
        case TprtCompositePrintDialog::prCancel:
            break;
        }
    }
    catch (const EprtAbort& e)
    {
        ShowError(owner, e.Message());
    }
}

// Takes the document over into a new form, which becomes an MDI child of the main window, or a
// window of its own when there is no main window.
void TpltViewerPrinting::ShowPreview(std::unique_ptr<TprtDocument> document)
{
    TMainBaseForm* main = TMainBaseForm::Main();
    auto* form = new TprtPreviewForm();
    // Captures nothing and asks the form for its document at the time of printing, so it holds no
    // pointer that could go stale.
    form->PrintHandler = [](TprtPreviewForm& f)
    {
        if (TprtDocument* d = f.GetDocument())
            pltPrintPages(&f, d->GetPages(), 1, true, d->GetTitle());
    };
    form->SetDocument(std::move(document));
    if (main)
    {
        // The sub-window becomes the form's parent and deletes it with itself.
        QMdiSubWindow* sub = main->MdiArea()->addSubWindow(form);
        sub->show();
        main->MdiArea()->setActiveSubWindow(sub);
    }
    else
        form->show();
    form->BuildPreview();
    form->AfterShow();
    // A QPointer, which turns null by itself when the form is deleted.
    fLastPreview = form;
}

void TpltViewerPrinting::PrintOrPreview(QWidget* owner, TObject* shown, bool preview)
{
    IprtPrinter* printer = prtGetPrinter();
    if (!printer)
        return;
    TprtPrintDialog& dialog = Dialog().Logic();
    dialog.PrintIsDefault = !preview;
    const TprtPrintDialog::TResult result =
        dialog.Execute(shown, TprtPrintDialog::pfPrint | TprtPrintDialog::pfExport | TprtPrintDialog::pfPreview);
    switch (result)
    {
    case TprtPrintDialog::prPrint:
    {
        // No job runs yet, so this is the measuring canvas. It is fetched after the dialog has
        // closed and has the geometry of the printer that is current by then.
        std::unique_ptr<TprtDocument> document = dialog.BuildDocument(printer->GetEngine().GetCanvas(), "");
        if (document)
            document->GetPages().LayoutPages();
        if (document)
            pltPrintPages(owner, document->GetPages(), dialog.GetCopies(), false, document->GetTitle());
        break;
    }
    case TprtPrintDialog::prPreview:
    {
        std::unique_ptr<TprtDocument> document = dialog.BuildDocument(printer->GetEngine().GetCanvas(), "");
        if (!document)
            break;
        document->GetPages().LayoutPages();
        ShowPreview(std::move(document));
        break;
    }
    case TprtPrintDialog::prExport:
    {
        const std::string file = ChoosePdfFile(owner);
        if (file.empty())
        {
            // nothing is built: the templates let go of the object
            if (TprtDocumentType* type = dialog.GetDocumentType())
                for (int i = 0; i < type->Count(); ++i)
                    type->GetTemplate(i)->ClearItems();
            break;
        }
        // The document is not built here as in the other cases, because it must be measured on the
        // PDF printer's paper, which is current only inside pltExportPdf.
        pltExportPdf(owner, Dialog(), file);
        break;
    }
    case TprtPrintDialog::prCancel:
        break;
    }
}

bool pltPrintPages(QWidget* owner, TprtPageList& pages, int copies, bool byOrientation, const std::string& title)
{
    IprtPrinter* printer = prtGetPrinter();
    if (!printer || pages.IsEmpty())
        return false;
    // Null for another kind of printer, which is then treated like a queue.
    auto* system = dynamic_cast<TpltSystemPrinter*>(printer);
    std::unique_ptr<TPdfRun> pdf;
    if (system && system->IsPdf())
    {
        const std::string file = ChoosePdfFile(owner);
        if (file.empty())
            return false;
        // The PDF printer is already current here; the run is needed to close the file at the end
        // and to restore the file name set before.
        pdf = std::make_unique<TPdfRun>(*system, file);
    }
    printer->SetCopies(copies);
    // Puts the count back to 1 on every return, so that a later job does not inherit it. Being
    // declared after pdf, it goes first, and the PDF file is closed after it.
    struct TOneCopy
    {
        IprtPrinter& p;
        ~TOneCopy() { p.SetCopies(1); }
    } oneCopy{*printer};
    // A print queue makes the copies of a job; the PDF printer writes into
    // a file and has no copy count of its own: each copy is written out, one
    // after the other, into the file of the run.
    const int runs = pdf ? std::max(copies, 1) : 1;
    try
    {
        for (int run = 0; run < runs; ++run)
        {
            if (byOrientation)
                pages.PrintAll(printer);
            else
                pages.Print(printer, title);
        }
    }
    catch (const Exception& e)
    {
        ShowError(owner, e.Message());
        return false;
    }
    return true;
}

bool pltExportPdf(QWidget* owner, TpltPrintDialog& dialog, const std::string& fileName)
{
    return pltExportPdf(
        owner, [&](Tv2dDeviceCanvas& canvas) { return dialog.Logic().BuildDocument(canvas, ""); }, fileName);
}

bool pltExportPdf(QWidget* owner,
                  const std::function<std::unique_ptr<TprtDocument>(Tv2dDeviceCanvas&)>& build,
                  const std::string& fileName)
{
    auto* system = dynamic_cast<TpltSystemPrinter*>(prtGetPrinter());
    if (!system || fileName.empty())
        return false;
    // laid out on the PDF printer's paper, written in page order
    TPdfRun pdf(*system, fileName);
    std::unique_ptr<TprtDocument> document = build(system->GetEngine().GetCanvas());
    // No job has begun at this point, so the file is not opened.
    if (!document || document->GetPages().IsEmpty())
        return false;
    document->GetPages().LayoutPages();
    try
    {
        document->GetPages().Print(system, document->GetTitle());
    }
    catch (const Exception& e)
    {
        ShowError(owner, e.Message());
        return false;
    }
    return true;
}

void InstallViewerPrinting()
{
    RegisterScaleEditor();
    RegisterPageOptionChoosers();
    RegisterObjectSelectionFrame();
    RegisterPlanOptionFrames();
    gProgress = std::make_unique<TPrintProgress>();
    // The print system gets a plain pointer; the object stays owned here.
    prtSetProgress(gProgress.get());
    gPrinting = std::make_unique<TpltViewerPrinting>();
    TsvViewerForm::SetPrinting(gPrinting.get());
}

// Pointers held elsewhere are withdrawn before the objects behind them are destroyed. Call it
// while the QApplication still exists, because the resets destroy windows.
void UninstallViewerPrinting()
{
    UnregisterPlanOptionFrames();
    UnregisterObjectSelectionFrame();
    // A progress object that someone else has set in the meantime stays in place.
    if (prtGetProgress() == gProgress.get())
        prtSetProgress(nullptr);
    gProgress.reset();
    UnregisterPageOptionChoosers();
    UnregisterScaleEditor();
    TsvViewerForm::SetPrinting(nullptr);
    gPrinting.reset();
}

// Null before InstallViewerPrinting and after UninstallViewerPrinting.
TpltViewerPrinting* pltViewerPrinting()
{
    return gPrinting.get();
}

} // namespace sy
