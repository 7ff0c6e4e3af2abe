/*
 * Shows a document as preview pages, with a thumbnail list on the left and a zoomable view of one
 * page on the right. BuildPreview lets the document draw into the form, where NewPage adds a
 * surface and the other page methods act on the last one; the surfaces are then rendered to images
 * for the list and the view. Page changes from the list or the navigation methods meet in
 * GoToPage, and fCurrent, counted from 0, keeps list and view together. Mouse events of the view
 * are caught by the form's event filter, which pans or draws a zoom rectangle.
 */
#include "Platform/Print/pltPreviewForm.h"

#include "Platform/pltPrintPreview.h"
#include "Printing/prtDocuments.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QSplitter>
#include <QStackedLayout>

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// ZoomOut uses the reciprocal, so one step in and one step out restore the scale unless a limit
// was hit.
constexpr double kZoomStep = 1.5;
constexpr int kThumbnailWidth = 120;
// Sheets are rendered at this many pixels per inch.
constexpr int kPreviewFormResolution = 150;

} // namespace

// ---------------------------------------------------------------- page view

TpltPreviewPageView::TpltPreviewPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Preview"));
    setAutoFillBackground(false);
    setMouseTracking(false);
}

// Zoom and offset stay as they were for the previous image, so ShowCurrent calls FitPage right
// after this.
void TpltPreviewPageView::SetPage(QImage page)
{
    fPage = std::move(page);
    update();
}

// Gives the page's place in the view. Throughout the class a view point is fOffset plus the sheet
// point times fZoom, with sheet points counted in image pixels.
QRectF TpltPreviewPageView::SheetRect() const
{
    return QRectF(fOffset, QSizeF(fPage.width() * fZoom, fPage.height() * fZoom));
}

// The earlier zoom steps are dropped, even when there is no page to fit, so PopHistory cannot go
// back beyond a fit.
void TpltPreviewPageView::FitPage()
{
    fHistory.clear();
    if (fPage.isNull() || width() <= 0 || height() <= 0)
        return;
    const double margin = 8;
    // The tighter direction decides. An image of 1000 x 1500 in a view of 516 x 616 gives min(0.5,
    // 0.4) = 0.4, so the sheet is 400 x 600 and its offset becomes (58, 8).
    fZoom = std::min((width() - 2 * margin) / fPage.width(), (height() - 2 * margin) / fPage.height());
    // A view no larger than the two margins would give a scale of zero or less, which the zoom
    // methods could not divide by.
    if (!(fZoom > 0))
        fZoom = 1;
    fOffset = QPointF((width() - fPage.width() * fZoom) / 2, (height() - fPage.height() * fZoom) / 2);
    update();
}

// Unlike FitPage this is a step that PopHistory can undo. The sheet starts at the top margin and
// may run past the lower edge.
void TpltPreviewPageView::FitWidth()
{
    if (fPage.isNull() || width() <= 0)
        return;
    PushHistory();
    const double margin = 8;
    fZoom = (width() - 2 * margin) / fPage.width();
    if (!(fZoom > 0))
        fZoom = 1;
    fOffset = QPointF(margin, margin);
    update();
}

void TpltPreviewPageView::ZoomBy(double factor)
{
    if (!(factor > 0) || fPage.isNull())
        return;
    PushHistory();
    const QPointF centre(width() / 2.0, height() / 2.0);
    // the sheet point in the middle stays in the middle
    const QPointF sheet = (centre - fOffset) / fZoom;
    // The offset below uses the clamped scale, so the middle holds at the limits too. With the
    // centre at x = 200, offset 100 and zoom 1, the sheet point is 100; a factor of 1.5 moves the
    // offset to 200 - 150 = 50.
    fZoom = std::clamp(fZoom * factor, 0.01, 50.0);
    fOffset = centre - sheet * fZoom;
    update();
}

// Saves no history, because a drag calls this for many small moves; PreviewMouseDown saves the
// view once before the drag begins.
void TpltPreviewPageView::ScrollBy(double dx, double dy)
{
    fOffset += QPointF(dx, dy);
    update();
}

void TpltPreviewPageView::ZoomToRect(const QRect& rect)
{
    // A click or a tiny jerk of the mouse also arrives as a rectangle and must not zoom.
    if (rect.width() < 3 || rect.height() < 3 || fPage.isNull())
        return;
    PushHistory();
    const QPointF topLeft = (QPointF(rect.topLeft()) - fOffset) / fZoom;
    // The smaller ratio keeps the whole rectangle visible. In a view of 400 x 300 at zoom 1 and
    // offset 0, a rectangle of 100 x 100 at (100, 50) gives factor 3, its middle lands at (450,
    // 300), and the offset becomes (-250, -150).
    const double factor = std::min(double(width()) / rect.width(), double(height()) / rect.height());
    fZoom = std::clamp(fZoom * factor, 0.01, 50.0);
    const QPointF shown(rect.width() * factor, rect.height() * factor);
    // the rectangle's middle goes to the window's middle
    const QPointF middle = topLeft * fZoom + shown / 2;
    fOffset = QPointF(width() / 2.0, height() / 2.0) - middle;
    update();
}

// Has to be called before zoom or offset change, since it stores the values in force.
void TpltPreviewPageView::PushHistory()
{
    fHistory.push_back({fZoom, fOffset});
}

// Returns false and leaves the view alone when no step is stored.
bool TpltPreviewPageView::PopHistory()
{
    if (fHistory.empty())
        return false;
    fZoom = fHistory.back().Zoom;
    fOffset = fHistory.back().Offset;
    fHistory.pop_back();
    update();
    return true;
}

void TpltPreviewPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (fPage.isNull())
        return;
    const QRectF sheet = SheetRect();
    // The black copy, moved by 3 pixels, shows as a shadow at the right and lower edges once the
    // page is drawn over it.
    painter.fillRect(sheet.translated(3, 3), Qt::black);
    // Smoothing is used for a reduced page; at zoom 1 and above the image is drawn without it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fZoom < 1);
    painter.drawImage(sheet, fPage);
}

// ---------------------------------------------------------------- form

struct TprtPreviewForm::TPage
{
    std::string Title;
    // 1 is landscape, 0 portrait.
    int Orientation = 0;
    // A sheet of the page's own (cm, as the page lies), else the form's paper.
    bool OwnPaper = false;
    // Width, height, left, top, right, bottom, in the same order as fPaper; read just when
    // OwnPaper is set.
    double Paper[6] = {0, 0, 0, 0, 0, 0};
    // Holds what the document drew; RenderPage turns it into an image on request.
    std::unique_ptr<TpltPreviewSurface> Surface;
};

TprtPreviewForm::TprtPreviewForm(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("prtPreviewForm"));
    setWindowTitle(QStringLiteral("Druckvorschau"));
    // Closing deletes the form, so it must be created with new and pointers to it end with the
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(688, 453);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PreviewSplitter = new QSplitter(Qt::Horizontal, this);
    PreviewSplitter->setObjectName(QStringLiteral("PreviewSplitter"));
    PreviewSplitter->setHandleWidth(3);
    PreviewSplitter->setChildrenCollapsible(false);
    layout->addWidget(PreviewSplitter);

    ThumbnailPanel = new QWidget(PreviewSplitter);
    ThumbnailPanel->setObjectName(QStringLiteral("ThumbnailPanel"));
    auto* tl = new QHBoxLayout(ThumbnailPanel);
    tl->setContentsMargins(0, 0, 0, 0);
    Thumbnails = new QListWidget(ThumbnailPanel);
    Thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    Thumbnails->setViewMode(QListView::IconMode);
    Thumbnails->setFlow(QListView::TopToBottom);
    Thumbnails->setWrapping(false);
    Thumbnails->setMovement(QListView::Static);
    Thumbnails->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth * 3 / 2));
    Thumbnails->setAutoScroll(false);
    tl->addWidget(Thumbnails);
    ThumbnailPanel->setMinimumWidth(60);

    PreviewPanel = new QWidget(PreviewSplitter);
    PreviewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    auto* stack = new QStackedLayout(PreviewPanel);
    // Both layers stay visible together, so the caption can be seen while BuildPreview hides the
    // view.
    stack->setStackingMode(QStackedLayout::StackAll);
    Preview = new TpltPreviewPageView(PreviewPanel);
    PreviewPanelCaption = new QLabel(PreviewPanel);
    PreviewPanelCaption->setAlignment(Qt::AlignCenter);
    stack->addWidget(Preview);
    stack->addWidget(PreviewPanelCaption);
    PreviewSplitter->setSizes({161, 688 - 161 - 3});
    PreviewSplitter->setStretchFactor(1, 1);

    // The view's mouse and resize events reach this form's eventFilter before the view itself.
    Preview->installEventFilter(this);
    fRubberBand = new QRubberBand(QRubberBand::Rectangle, Preview);
    connect(Thumbnails, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                // ShowCurrent sets fCurrent before it selects the row, so the signal it causes
                // ends here instead of turning the page again. An emptied list reports -1, which
                // is skipped as well. Rows count from 0, GoToPage from 1.
                if (row >= 0 && row != fCurrent)
                {
                    GoToPage(row + 1);
                    DoChange();
                }
            });
    // Creates the first page, so fPages.back() is valid from the constructor on.
    Clear();
    UpdateCursor();
}

TprtPreviewForm::~TprtPreviewForm()
{
    // the main window no longer maps this form's commands
    if (TMainBaseForm* main = TMainBaseForm::Main())
        if (main->CommandMapper().SecondList() == &GetCommands())
            main->SetActiveForm(nullptr);
    fPages.clear();
    fDocument.reset();
}

// Takes ownership and destroys a document set earlier. The pages stay unchanged until BuildPreview
// is called.
void TprtPreviewForm::SetDocument(std::unique_ptr<TprtDocument> document)
{
    fDocument = std::move(document);
}

void TprtPreviewForm::BuildPreview()
{
    if (!fDocument)
        return;
    Preview->setVisible(false);
    Thumbnails->setVisible(false);
    // Its destructor clears the caption and brings view and list back on leaving the function,
    // also when rendering throws.
    struct TShowAgain
    {
        TprtPreviewForm& f;
        ~TShowAgain()
        {
            f.PreviewPanelCaption->setText(QString());
            f.Preview->setVisible(true);
            f.Thumbnails->setVisible(true);
        }
    } showAgain{*this};
    PreviewPanelCaption->setText(QStringLiteral("Seiten werden aufgebaut..."));
    PreviewPanelCaption->setVisible(true);
    // The document calls back into this form's page methods, so fPages is filled when this
    // returns.
    fDocument->GetPages().RenderToPreview(*this);

    Thumbnails->clear();
    for (int i = 1; i <= PageCount(); ++i)
    {
        const QImage sheet = RenderPage(i);
        QPixmap thumb;
        // A page without an image still gets its entry, with an empty icon, because list rows must
        // match page indexes.
        if (!sheet.isNull())
            thumb = QPixmap::fromImage(sheet.scaled(Thumbnails->iconSize(), Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
        auto* item = new QListWidgetItem(QIcon(thumb), QStringLiteral("Seite %1").arg(i), Thumbnails);
        item->setToolTip(QString::fromStdString(PageTitle(i)));
    }
    // GoToPage returns early for the page already current. With fCurrent at 0 from an earlier
    // build, page 1 would keep its old image; -1 makes it render.
    fCurrent = -1;
    GoToPage(1);
    DoChange();
}

// Does nothing without a document or a handler; the printing itself is left to PrintHandler.
void TprtPreviewForm::Print()
{
    if (fDocument && PrintHandler)
        PrintHandler(*this);
}

void TprtPreviewForm::AfterShow()
{
    // The look-up keeps a second call from adding the command twice.
    if (!FindCommand(fCommands, "Print"))
        fCommands.push_back(std::make_unique<TCommandExecutor>("Print", csEnabled, [this](TCommand*) { Print(); }));
    // Comes after the command is added, so that it is in the list when the main form refreshes.
    if (TMainBaseForm* main = TMainBaseForm::Main())
        main->RefreshActiveForm();
}

const std::string& TprtPreviewForm::PageTitle(int page) const
{
    // The static string gives page numbers out of range something lasting to refer to. For a valid
    // page the reference ends when its page is cleared.
    static const std::string none;
    return page >= 1 && page <= PageCount() ? fPages[size_t(page - 1)]->Title : none;
}

int TprtPreviewForm::PageOrientation(int page) const
{
    return page >= 1 && page <= PageCount() ? fPages[size_t(page - 1)]->Orientation : 0;
}

// Renders afresh on each call and keeps no image. A page number out of range gives a null image,
// which the view and the thumbnails accept.
QImage TprtPreviewForm::RenderPage(int page) const
{
    if (page < 1 || page > PageCount())
        return QImage();
    return fPages[size_t(page - 1)]->Surface->RenderPage();
}

void TprtPreviewForm::GoToPage(int page)
{
    if (PageCount() == 0)
        return;
    // Out-of-range numbers go to the nearest page: 9 of 5 pages shows page 5 and sets fCurrent to
    // 4. DoChange is left to the callers.
    page = std::clamp(page, 1, PageCount());
    if (page - 1 == fCurrent)
        return;
    fCurrent = page - 1;
    ShowCurrent();
}

// Expects fCurrent to be set already. Fitting the new page also discards the zoom steps of the one
// before.
void TprtPreviewForm::ShowCurrent()
{
    Preview->SetPage(RenderPage(CurrentPage()));
    Preview->FitPage();
    if (Thumbnails->currentRow() != fCurrent)
        Thumbnails->setCurrentRow(fCurrent);
    setWindowTitle(QStringLiteral("Druckvorschau - %1").arg(QString::fromStdString(PageTitle(CurrentPage()))));
}

void TprtPreviewForm::DoChange()
{
    if (fOnChange)
        fOnChange(*this);
}

// ---------------------------------------------------------------- IprtPreview

void TprtPreviewForm::Hide()
{
    Preview->setVisible(false);
    Thumbnails->setVisible(false);
}

void TprtPreviewForm::Show()
{
    Preview->setVisible(true);
    Thumbnails->setVisible(true);
}

// Leaves one blank page rather than none, because the page methods and CurrentSurface use
// fPages.back() unchecked. The form's paper is kept, while list and view are not touched.
void TprtPreviewForm::Clear()
{
    fPages.clear();
    fCurrent = -1;
    NewPage();
}

namespace
{
// A sheet (width, height and the four margins in cm) the preview can lay a
// page on: sizes and margins are numbers from 0 to 10 m, the sheet not empty.
bool IsSaneSheet(const double (&values)[6])
{
    // The test for finite values is needed for NaN, which would pass both comparisons.
    for (double v : values)
        if (!std::isfinite(v) || v < 0 || v > 1000)
            return false;
    return values[0] > 0 && values[1] > 0;
}
} // namespace

// Unusable values leave the former paper in force. Otherwise all present pages are laid out again,
// though those with their own paper keep it.
void TprtPreviewForm::SetPaper(double width, double height, double left, double top, double right, double bottom)
{
    const double values[6] = {width, height, left, top, right, bottom};
    if (!IsSaneSheet(values))
        return;
    std::copy(values, values + 6, fPaper);
    // 21 x 29.7 gives 0 and 29.7 x 21 gives 1; a square sheet counts as portrait.
    fPaperOrientation = width > height ? 1 : 0;
    for (auto& p : fPages)
        ApplyLayout(*p);
}

void TprtPreviewForm::ApplyLayout(TPage& page)
{
    const double* paper = page.OwnPaper ? page.Paper : fPaper;
    double w = paper[0], h = paper[1];
    double l = paper[2], t = paper[3], r = paper[4], b = paper[5];
    // A page's own paper is given as the page lies, so it is not turned. The form's paper is
    // turned when the page lies the other way.
    if (!page.OwnPaper && page.Orientation != fPaperOrientation)
    {
        // the same sheet turned a quarter
        std::swap(w, h);
        // The margins turn with the sheet. Left 2, top 1, right 1.5 and bottom 0.5 become left 1,
        // top 1.5, right 0.5 and bottom 2.
        const double ol = l;
        l = t;
        t = r;
        r = b;
        b = ol;
    }
    // Centimetres times 10 give millimetres. The layout is portrait even for a wide page, because
    // w and h are already as the page lies and landscape would swap them again.
    const QPageLayout layout(QPageSize(QSizeF(w * 10, h * 10), QPageSize::Millimeter), QPageLayout::Portrait,
                             QMarginsF(l * 10, t * 10, r * 10, b * 10), QPageLayout::Millimeter);
    page.Surface->SetPageLayout(layout);
}

void TprtPreviewForm::SetPageTitle(const std::string& title)
{
    fPages.back()->Title = title;
}

void TprtPreviewForm::SetPageOrientation(int orientation)
{
    // Values other than 1 are stored as 0. On a page with its own paper this changes the stored
    // orientation but not the layout.
    fPages.back()->Orientation = orientation == 1 ? 1 : 0;
    ApplyLayout(*fPages.back());
}

void TprtPreviewForm::SetPagePaper(double width, double height, double left, double top, double right,
                                   double bottom)
{
    const double values[6] = {width, height, left, top, right, bottom};
    if (!IsSaneSheet(values))
        return;
    TPage& page = *fPages.back();
    std::copy(values, values + 6, page.Paper);
    // From here on SetPaper and SetPageOrientation no longer alter this page's layout. A rejected
    // sheet does not get this far and leaves the page as it was.
    page.OwnPaper = true;
    ApplyLayout(page);
}

void TprtPreviewForm::NewPage()
{
    auto page = std::make_unique<TPage>();
    // Starting with the paper's own orientation means the sheet is not turned unless
    // SetPageOrientation asks for it.
    page->Orientation = fPaperOrientation;
    page->Surface = std::make_unique<TpltPreviewSurface>();
    page->Surface->SetResolution(kPreviewFormResolution);
    // the unit setting under which the page renderer draws into it
    page->Surface->SetCanvasOption(3);
    ApplyLayout(*page);
    fPages.push_back(std::move(page));
}

// The surface belongs to the last page. It is held by pointer, so the reference survives later
// NewPage calls and ends with Clear.
Iv2dPreviewSurface& TprtPreviewForm::CurrentSurface()
{
    return *fPages.back()->Surface;
}

// ---------------------------------------------------------------- navigation

void TprtPreviewForm::FirstPage()
{
    GoToPage(1);
    DoChange();
}

void TprtPreviewForm::PrevPage()
{
    if (CurrentPage() > 1)
        GoToPage(CurrentPage() - 1);
    // Called on the first page too, where nothing moves.
    DoChange();
}

void TprtPreviewForm::NextPage()
{
    if (CurrentPage() < PageCount())
        GoToPage(CurrentPage() + 1);
    DoChange();
}

void TprtPreviewForm::LastPage()
{
    GoToPage(PageCount());
    DoChange();
}

// The two modes exclude each other. PreviewMouseDown looks at fPanMode alone, so leaving it is
// what makes a left drag draw a zoom rectangle.
void TprtPreviewForm::SetZoomMode()
{
    fPanMode = false;
    fZoomMode = true;
    DoChange();
    UpdateCursor();
}

void TprtPreviewForm::SetPanMode()
{
    fPanMode = true;
    fZoomMode = false;
    DoChange();
    UpdateCursor();
}

void TprtPreviewForm::FitPage()
{
    Preview->FitPage();
}

void TprtPreviewForm::FitWidth()
{
    Preview->FitWidth();
}

void TprtPreviewForm::PreviousZoom()
{
    Preview->PopHistory();
}

void TprtPreviewForm::ZoomIn()
{
    Preview->ZoomBy(kZoomStep);
}

void TprtPreviewForm::ZoomOut()
{
    Preview->ZoomBy(1 / kZoomStep);
}

void TprtPreviewForm::UpdateCursor()
{
    // the program's cursors: 7 pans, 1 zooms; zoom wins when both are set
    if (fZoomMode)
        Preview->setCursor(TpltCursorTable::Instance().CursorOf(1));
    else if (fPanMode)
        Preview->setCursor(TpltCursorTable::Instance().CursorOf(7));
}

// ---------------------------------------------------------------- mouse

bool TprtPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Preview)
        switch (event->type())
        {
        case QEvent::MouseButtonPress:
            PreviewMouseDown(static_cast<QMouseEvent*>(event));
            // Returning true stops the event here, so the view gets no mouse presses, moves or
            // releases.
            return true;
        case QEvent::MouseMove:
            PreviewMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            PreviewMouseUp(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::Resize:
            // The view already has its new size at this point. Fitting replaces the user's zoom
            // and clears its history; the event then goes on to the view.
            Preview->FitPage();
            break;
        default:
            break;
        }
    return QWidget::eventFilter(watched, event);
}

void TprtPreviewForm::PreviewMouseDown(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && fPanMode)
    {
        // Saved once per drag, so PreviousZoom goes back to where the drag began.
        Preview->PushHistory();
        fPanning = true;
        fStart = pos;
    }
    else if (event->button() == Qt::LeftButton)
    {
        fRubberBanding = true;
        fStart = fEnd = pos;
        fRubberBand->setGeometry(QRect(fStart, fEnd).normalized());
        fRubberBand->show();
    }
    else if (event->button() == Qt::RightButton)
        FitPage();
}

void TprtPreviewForm::PreviewMouseMove(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (fPanning)
    {
        Preview->ScrollBy(pos.x() - fStart.x(), pos.y() - fStart.y());
        // Moving the start along makes each step relative to the last one. Going from 10 to 14 to
        // 20 scrolls by 4 and 6; with a fixed start it would be 4 and 10.
        fStart = pos;
    }
    else if (fRubberBanding)
    {
        fEnd = pos;
        fRubberBand->setGeometry(QRect(fStart, fEnd).normalized());
    }
}

void TprtPreviewForm::PreviewMouseUp(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (fRubberBanding)
    {
        fRubberBand->hide();
        // Sorted corners allow a drag in any direction. QRect includes both corners, so a click
        // without movement is 1 x 1, which ZoomToRect ignores.
        const QRect r(QPoint(std::min(fStart.x(), pos.x()), std::min(fStart.y(), pos.y())),
                      QPoint(std::max(fStart.x(), pos.x()), std::max(fStart.y(), pos.y())));
        Preview->ZoomToRect(r);
    }
    // A release of whichever button ends both kinds of drag.
    fPanning = false;
    fRubberBanding = false;
}

void TprtPreviewForm::closeEvent(QCloseEvent* event)
{
    // The form is deleted after closing; cutting the list's signals first keeps row changes during
    // that time from reaching GoToPage.
    Thumbnails->disconnect(this);
    event->accept();
}

} // namespace sy
