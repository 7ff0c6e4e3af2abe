#include "Platform/pltForms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWheelEvent>

namespace sy
{

namespace
{
TMainBaseForm* gMain = nullptr;
}

TpltActionItem::TpltActionItem(QAction* action) : fAction(action)
{
    connect(action, &QAction::triggered, this,
            [this]
            {
                if (fClick)
                    fClick();
            });
}

void TpltActionItem::SetItemEnabled(bool enabled)
{
    if (fAction)
        fAction->setEnabled(enabled);
}

void TpltActionItem::SetItemVisible(bool visible)
{
    if (fAction)
        fAction->setVisible(visible);
}

void TpltActionItem::BindClick(std::function<void()> click)
{
    fClick = std::move(click);
}

void TwForm::SetActiveForm(TwForm* form)
{
    if (TMainBaseForm* main = TMainBaseForm::Main(); main && main != this)
        main->SetActiveForm(form);
}

TViewerBaseForm::TViewerBaseForm(QWidget* parent) : QWidget(parent) {}

TViewerBaseForm::~TViewerBaseForm()
{
    if (TMainBaseForm* main = TMainBaseForm::Main())
        main->ViewerFormDestroying(this);
}

void TViewerBaseForm::ZoomAll()
{
    IsyZoomView* view = GetZoomView();
    QWidget* box = GetPaintBox();
    if (!view || !box)
        return;
    view->ZoomToExtents(TZoomRect{0, 0, box->width(), box->height()});
}

bool TViewerBaseForm::HandleWheel(int wheelDelta, const QPoint& globalPos)
{
    QWidget* box = GetPaintBox();
    IsyZoomView* view = GetZoomView();
    if (!box || !view)
        return false;
    const QPoint topLeft = box->mapToGlobal(QPoint(0, 0));
    const TZoomRect rect{topLeft.x(), topLeft.y(), topLeft.x() + box->width() - 1,
                         topLeft.y() + box->height() - 1};
    return MouseWheelZoom(*view, rect, globalPos.x(), globalPos.y(), wheelDelta,
                          TZoomToolSettings::Instance().GetMouseWheelZoomFactor());
}

void TViewerBaseForm::wheelEvent(QWheelEvent* event)
{
    if (HandleWheel(event->angleDelta().y(), event->globalPosition().toPoint()))
        event->accept();
    else
        QWidget::wheelEvent(event);
}

TMainBaseForm::TMainBaseForm(QWidget* parent) : QMainWindow(parent)
{
    fMdiArea = new QMdiArea(this);
    fMdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(fMdiArea);
    fMapper.SetFirstList(&fCommands);
    gMain = this;
    SetMainBaseForm(this);
    connect(fMdiArea, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* window)
            {
                auto* form = window ? dynamic_cast<TwForm*>(window->widget()) : nullptr;
                SetActiveForm(form);
            });
}

TMainBaseForm::~TMainBaseForm()
{
    // The children go first, while the main window is still known to them.
    // also the windows that were closed and wait for their deferred deletion
    for (QMdiSubWindow* w : fMdiArea->findChildren<QMdiSubWindow*>())
        delete w;
    fMapper.SetSecondList(nullptr);
    fMapper.SetFirstList(nullptr);
    if (gMain == this)
    {
        gMain = nullptr;
        SetMainBaseForm(nullptr);
    }
}

TMainBaseForm* TMainBaseForm::Main() noexcept
{
    return gMain;
}

void TMainBaseForm::SetActiveForm(TwForm* form)
{
    auto* commands = dynamic_cast<TCommandForm*>(form);
    fMapper.SetSecondList(commands ? &commands->GetCommands() : nullptr);
}

IViewerBaseForm* TMainBaseForm::GetActiveViewerForm()
{
    return ActiveViewerForm();
}

TViewerBaseForm* TMainBaseForm::ActiveViewerForm()
{
    QMdiSubWindow* w = fMdiArea->activeSubWindow();
    return w ? dynamic_cast<TViewerBaseForm*>(w->widget()) : nullptr;
}

void TMainBaseForm::RefreshActiveForm()
{
    QMdiSubWindow* w = fMdiArea->activeSubWindow();
    SetActiveForm(w ? dynamic_cast<TwForm*>(w->widget()) : nullptr);
}

void TMainBaseForm::ViewerFormDestroying(TViewerBaseForm* form)
{
    if (fMapper.SecondList() == &form->GetCommands())
        SetActiveForm(nullptr);
}

void TMainBaseForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (fShown)
        return;
    fShown = true;
    FormShow();
    AfterShow();
}

} // namespace sy
