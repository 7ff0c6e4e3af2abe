#pragma once
// The print preview "Druckvorschau": a child window of the main window
// with the pages of a print document, the current page large on the right
// and every page as a thumbnail on the left. The main window's page bar
// pages, zooms and pans it through IprtPreviewNavigation; its command
// "Print" prints the document.

#include "Platform/pltForms.h"
#include "Platform/pltPreviewNavigation.h"
#include "Printing/prtPrinters.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QRubberBand;
class QSplitter;

namespace sy
{

class TprtDocument;
class TpltPreviewSurface;

// The large page: the rendered sheet at a zoom, panned by an offset.
class TpltPreviewPageView : public QWidget
{
    Q_OBJECT

public:
    explicit TpltPreviewPageView(QWidget* parent = nullptr);

    void SetPage(QImage page);
    const QImage& Page() const { return fPage; }
    // Display pixels per sheet pixel.
    double Zoom() const { return fZoom; }
    QPointF Offset() const { return fOffset; }
    // The sheet's rectangle in the widget.
    QRectF SheetRect() const;

    void FitPage();
    void FitWidth();
    // About the middle of the window.
    void ZoomBy(double factor);
    void ScrollBy(double dx, double dy);
    // The widget rectangle fills the window.
    void ZoomToRect(const QRect& rect);
    void PushHistory();
    // False when the history is empty.
    bool PopHistory();
    void ClearHistory() { fHistory.clear(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct TView
    {
        double Zoom;
        QPointF Offset;
    };
    QImage fPage;
    double fZoom = 1;
    QPointF fOffset;
    std::vector<TView> fHistory;
};

class TprtPreviewForm : public QWidget, public TCommandForm, public IprtPreview, public IprtPreviewNavigation
{
    Q_OBJECT

public:
    explicit TprtPreviewForm(QWidget* owner = nullptr);
    ~TprtPreviewForm() override;

    // The form owns the document from here on.
    void SetDocument(std::unique_ptr<TprtDocument> document);
    TprtDocument* GetDocument() const { return fDocument.get(); }
    void BuildPreview();
    // Prints the document; prints nothing without one. Set by whoever
    // shows the form (the PDF printer needs a file chosen first).
    std::function<void(TprtPreviewForm&)> PrintHandler;
    void Print();

    // TCommandForm
    void AfterShow() override;

    int PageCount() const { return int(fPages.size()); }
    // 1-based; 0 without pages.
    int CurrentPage() const { return fCurrent + 1; }
    void GoToPage(int page);
    const std::string& PageTitle(int page) const;
    int PageOrientation(int page) const;
    QImage RenderPage(int page) const;

    // IprtPreview
    void Hide() override;
    void Show() override;
    void Clear() override;
    void SetPaper(double width, double height, double left, double top, double right, double bottom) override;
    void SetPageTitle(const std::string& title) override;
    void SetPageOrientation(int orientation) override;
    void SetPagePaper(double width, double height, double left, double top, double right,
                      double bottom) override;
    void NewPage() override;
    Iv2dPreviewSurface& CurrentSurface() override;

    // IprtPreviewNavigation
    TChangeEvent GetOnChange() const override { return fOnChange; }
    void SetOnChange(TChangeEvent event) override { fOnChange = std::move(event); }
    bool IsFirstPage() const override { return CurrentPage() <= 1; }
    bool IsLastPage() const override { return CurrentPage() >= PageCount(); }
    void FirstPage() override;
    void PrevPage() override;
    void NextPage() override;
    void LastPage() override;
    bool IsZoomMode() const override { return fZoomMode; }
    bool IsPanMode() const override { return fPanMode; }
    void SetZoomMode() override;
    void SetPanMode() override;
    void FitPage() override;
    void FitWidth() override;
    void PreviousZoom() override;
    void ZoomIn() override;
    void ZoomOut() override;

    // Parts of the window.
    QWidget* ThumbnailPanel;
    QListWidget* Thumbnails;
    QSplitter* PreviewSplitter;
    QWidget* PreviewPanel;
    QLabel* PreviewPanelCaption;
    TpltPreviewPageView* Preview;

    void UpdateCursor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct TPage;
    void DoChange();
    void ShowCurrent();
    void ApplyLayout(TPage& page);
    void PreviewMouseDown(QMouseEvent* event);
    void PreviewMouseMove(QMouseEvent* event);
    void PreviewMouseUp(QMouseEvent* event);

    std::unique_ptr<TprtDocument> fDocument;
    std::vector<std::unique_ptr<TPage>> fPages;
    int fCurrent = -1;
    TChangeEvent fOnChange;
    bool fZoomMode = true;
    bool fPanMode = false;
    bool fPanning = false;
    bool fRubberBanding = false;
    QPoint fStart, fEnd;
    QRubberBand* fRubberBand = nullptr;
    // The paper as the page list gives it (cm), for the first page's orientation.
    double fPaper[6] = {21.0, 29.7, 0.5, 0.5, 0.5, 0.5};
    int fPaperOrientation = 0;
};

} // namespace sy
