/*
 * Draws the program's icons and tool cursors in code, and ties the viewer windows to the one main
 * window. Activating an MDI child passes its command list to the main window's mapper as the
 * second list, beside the main window's own. A viewer reports its destruction through the same
 * main window pointer, so that the mapper lets go of its list in time. Wheel and zoom requests go
 * from a viewer to its zoom view, measured against its paint box.
 */
#include "Platform/pltForms.h"

#include "Controllers/ctrlCursors.h"

#include <QBitmap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <tuple>

namespace sy
{

namespace
{
// Not owned. The newest main window sets it in its constructor; it is null before the first one
// and after the registered one is destroyed, so callers must test it.
TMainBaseForm* gMain = nullptr;

constexpr int kImageSize = 16;
constexpr int kCursorSize = 32;

// The pictures of the images, drawn in a 16 x 16 square.
void DrawImage(QPainter& p, int index)
{
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1));
    switch (index)
    {
    case 66: // floor plan: outer walls with an inner one and a door gap
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(1, 2, 13, 11);
        p.drawLine(8, 2, 8, 8);
        p.drawLine(8, 11, 8, 13);
        p.drawLine(8, 8, 14, 8);
        break;
    case 67: // wall view: courses of bricks in bond
        p.setBrush(QColor(196, 98, 60));
        for (int row = 0; row < 4; ++row)
        {
            const int y = 2 + row * 3;
            const int shift = row % 2 ? 3 : 0;
            // Both corners are clipped so that the bond stays within x 1 to 14. In row 1 the shift
            // of 3 starts x at -2, which gives bricks from 1 to 3, 4 to 9 and 10 to 14.
            for (int x = 1 - shift; x < 15; x += 6)
                p.drawRect(QRect(QPoint(std::max(x, 1), y), QPoint(std::min(x + 5, 14), y + 2)));
        }
        break;
    case 68: // 3D view: a cube
    {
        p.setBrush(QColor(170, 190, 220));
        const QPolygon front{QPoint(1, 5), QPoint(10, 5), QPoint(10, 14), QPoint(1, 14)};
        const QPolygon top{QPoint(1, 5), QPoint(5, 1), QPoint(14, 1), QPoint(10, 5)};
        const QPolygon side{QPoint(10, 5), QPoint(14, 1), QPoint(14, 10), QPoint(10, 14)};
        p.drawPolygon(front);
        p.setBrush(QColor(210, 225, 245));
        p.drawPolygon(top);
        p.setBrush(QColor(130, 150, 190));
        p.drawPolygon(side);
        break;
    }
    case 69: // file information: a sheet with an "i"
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 13);
        p.setPen(QPen(QColor(30, 80, 170), 2));
        p.drawPoint(8, 4);
        p.drawLine(8, 7, 8, 12);
        break;
    case 70: // a floor: a slab seen from above at an angle
        p.setBrush(QColor(200, 200, 200));
        p.drawPolygon(QPolygon{QPoint(1, 10), QPoint(5, 5), QPoint(15, 5), QPoint(11, 10)});
        p.drawLine(1, 10, 1, 12);
        p.drawLine(11, 10, 11, 12);
        p.drawLine(1, 12, 11, 12);
        break;
    case 71: // a site: a house
        p.setBrush(QColor(230, 220, 190));
        p.drawRect(3, 7, 10, 7);
        p.setBrush(QColor(180, 60, 50));
        p.drawPolygon(QPolygon{QPoint(1, 8), QPoint(8, 1), QPoint(15, 8)});
        break;
    default: // a plain sheet with a folded corner
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon{QPoint(2, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(2, 14)});
        p.drawPolyline(QPolygon{QPoint(10, 1), QPoint(10, 4), QPoint(13, 4)});
        break;
    }
}

// The outline of a cursor in a 32 x 32 square, and its hot spot.
struct TCursorShape
{
    QPainterPath Path;
    QPoint Hot;
};

TCursorShape CursorShape(int resource)
{
    TCursorShape s;
    // Turns the resource into a number counted from 1: the first cursor resource gives case 1, the
    // one six above it case 7.
    switch (resource - kFirstCursorResource + 1)
    {
    case 1: // window zoom: a magnifying glass with a plus
        s.Path.addEllipse(QRectF(2, 2, 16, 16));
        s.Path.moveTo(16, 16);
        s.Path.lineTo(28, 28);
        s.Path.moveTo(6, 10);
        s.Path.lineTo(14, 10);
        s.Path.moveTo(10, 6);
        s.Path.lineTo(10, 14);
        s.Hot = QPoint(10, 10);
        break;
    case 7: // pan: arrows into the four directions
        s.Path.moveTo(16, 2);
        s.Path.lineTo(16, 30);
        s.Path.moveTo(2, 16);
        s.Path.lineTo(30, 16);
        // Each tuple holds the tip of an arrow and the two ends of its barbs, drawn as one stroke
        // from barb to tip to barb.
        for (const auto& [tip, a, b] : {std::tuple{QPoint(16, 2), QPoint(12, 6), QPoint(20, 6)},
                                        std::tuple{QPoint(16, 30), QPoint(12, 26), QPoint(20, 26)},
                                        std::tuple{QPoint(2, 16), QPoint(6, 12), QPoint(6, 20)},
                                        std::tuple{QPoint(30, 16), QPoint(26, 12), QPoint(26, 20)}})
        {
            s.Path.moveTo(a);
            s.Path.lineTo(tip);
            s.Path.lineTo(b);
        }
        s.Hot = QPoint(16, 16);
        break;
    default: // the other tools: a cross hair with a gap at the point
        s.Path.moveTo(16, 2);
        s.Path.lineTo(16, 13);
        s.Path.moveTo(16, 19);
        s.Path.lineTo(16, 30);
        s.Path.moveTo(2, 16);
        s.Path.lineTo(13, 16);
        s.Path.moveTo(19, 16);
        s.Path.lineTo(30, 16);
        s.Hot = QPoint(16, 16);
        break;
    }
    return s;
}
} // namespace

QIcon ProgramImage(int index)
{
    if (index < 0)
        return {};
    QPixmap pixmap(kImageSize, kImageSize);
    // A new pixmap has undefined contents, so it must be cleared before the picture is drawn.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the icon takes the pixmap.
        QPainter p(&pixmap);
        DrawImage(p, index);
    }
    return QIcon(pixmap);
}

TpltCursorTable& TpltCursorTable::Instance()
{
    // Built at the first call, so binding does not depend on the order in which static objects are
    // initialised.
    static TpltCursorTable table;
    return table;
}

void TpltCursorTable::BindCursor(int number, int resource)
{
    // Binding a number again replaces its earlier resource.
    fResources[number] = resource;
}

int TpltCursorTable::ResourceOf(int number) const
{
    const auto it = fResources.find(number);
    return it == fResources.end() ? 0 : it->second;
}

QCursor TpltCursorTable::CursorOf(int number) const
{
    const int resource = ResourceOf(number);
    if (resource == 0)
        return QCursor(Qt::ArrowCursor);
    // black lines with a white rim, so that the cursor shows on any drawing
    const TCursorShape shape = CursorShape(resource);
    // QCursor shows black where both bitmaps are set, white where only the mask is set, and
    // nothing where neither is. The same path is therefore drawn 3 pixels wide into the mask and 1
    // pixel wide into the bits, which leaves a white pixel on either side of the black line.
    QBitmap bits(kCursorSize, kCursorSize);
    QBitmap mask(kCursorSize, kCursorSize);
    bits.fill(Qt::color0);
    mask.fill(Qt::color0);
    {
        QPainter p(&mask);
        p.setPen(QPen(Qt::color1, 3, Qt::SolidLine, Qt::SquareCap));
        p.drawPath(shape.Path);
    }
    {
        QPainter p(&bits);
        p.setPen(QPen(Qt::color1, 1));
        p.drawPath(shape.Path);
    }
    return QCursor(bits, mask, shape.Hot.x(), shape.Hot.y());
}

TpltActionItem::TpltActionItem(QAction* action) : fAction(action)
{
    // The click function is looked up when the action fires, so BindClick may be called later or
    // again. With this item as context, the connection ends when the item is destroyed.
    connect(action, &QAction::triggered, this,
            [this]
            {
                if (fClick)
                    fClick();
            });
}

void TpltActionItem::SetItemEnabled(bool enabled)
{
    // The QPointer turns null when the action is deleted elsewhere; the item may outlive its
    // action.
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
    // Runs before the base class parts are destroyed, so the command list still exists while the
    // main window compares its address.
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
    // The rectangle is in screen coordinates, like the wheel position, with its last pixel
    // included: a box of 800 x 600 at (100, 50) gives 100, 50, 899, 649.
    const TZoomRect rect{topLeft.x(), topLeft.y(), topLeft.x() + box->width() - 1,
                         topLeft.y() + box->height() - 1};
    return MouseWheelZoom(*view, rect, globalPos.x(), globalPos.y(), wheelDelta,
                          TZoomToolSettings::Instance().GetMouseWheelZoomFactor());
}

void TViewerBaseForm::wheelEvent(QWheelEvent* event)
{
    // A wheel that was not taken goes to QWidget, which ignores the event so that the parent can
    // have it.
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
                // The signal carries a null window when no child is active any more; the null form
                // then empties the second command list.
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
    // The viewers deleted above still call ViewerFormDestroying, which uses the mapper, so the
    // lists are detached only after them.
    fMapper.SetSecondList(nullptr);
    fMapper.SetFirstList(nullptr);
    // A main window created later may have taken over the registration, which must then stay.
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
    // A null form, or one without commands, clears the second list. The mapper gets only a pointer
    // to the form's list, so it must be cleared before that form dies.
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
    // Reads the active child directly, for callers that cannot wait for an activation signal.
    QMdiSubWindow* w = fMdiArea->activeSubWindow();
    SetActiveForm(w ? dynamic_cast<TwForm*>(w->widget()) : nullptr);
}

void TMainBaseForm::ViewerFormDestroying(TViewerBaseForm* form)
{
    // Only the viewer whose commands are mapped clears them; closing a window in the background
    // leaves the active one's commands in place.
    if (fMapper.SecondList() == &form->GetCommands())
        SetActiveForm(nullptr);
}

void TMainBaseForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (fShown)
        return;
    // Show events also come when a hidden window is shown again, but the two hooks run once. The
    // flag is set before them, so a show event raised inside a hook does not start them again.
    fShown = true;
    FormShow();
    AfterShow();
}

} // namespace sy

namespace sy
{

void TViewerBaseForm::OpenView(TObject* object, int32_t kind)
{
    // SetView is virtual: a viewer that does not override it shows nothing here.
    SetView(object, kind);
}

} // namespace sy
