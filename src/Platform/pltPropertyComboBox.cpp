/*
 * Provides the combo box that edits a row of the property view, with its edit and its own
 * drop-down list. Opening asks OnDropDown for Items, fills the box while keeping the edit's text,
 * and places the popup beneath. While it is open, the list filters the events of itself, its
 * viewport and the popup, and writes a choice into the edit. Closing ends in PopupHidden, where
 * fQuietClose decides whether a queued commit to the view follows. fDroppedDown must be set before
 * the popup shows, because the focus handling and the closing paths test it.
 */
#include "Platform/pltPropertyComboBox.h"

#include "Platform/pltPropertyView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------------------
// TPropertyComboBoxEdit

TPropertyComboBoxEdit::TPropertyComboBoxEdit(TPropertyComboBox* box, TBasicPropertyView* view)
    : QLineEdit(box), fBox(box), fView(view)
{
}

bool TPropertyComboBoxEdit::event(QEvent* event)
{
    // QWidget::event would use Tab and Backtab to move the focus, and keyPressEvent might not see
    // them; so they are passed on here first.
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

bool TPropertyComboBoxEdit::HandleViewKey(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    // A local copy, so the lambdas do not depend on this edit's member while the view works. It
    // reads as null once the view is gone, and the call is then skipped.
    QPointer<TBasicPropertyView> view = fView;
    switch (event->key())
    {
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        RunGuarded([&] { view ? view->SelectPrevious() : void(); });
        break;
    case Qt::Key_Tab:
        // Shift with Tab normally arrives as Backtab; the test covers a Tab that comes with the
        // modifier instead.
        RunGuarded([&] { view ? (shift ? view->SelectPrevious() : view->SelectNext()) : void(); });
        break;
    case Qt::Key_Down:
        // Alt+Down opens the list, while Down alone leaves for the next row of the view.
        if (alt)
            RunGuarded([&] { fBox->DropDown(); });
        else
            RunGuarded([&] { view ? view->SelectNext() : void(); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RunGuarded([&] { view ? view->CommitEditor() : void(); });
        break;
    case Qt::Key_Escape:
        RunGuarded([&] { view ? view->CancelEditor() : void(); });
        break;
    default:
        return false;
    }
    // Handled keys are accepted even when there is no view, so they do not travel on to the parent
    // widgets.
    event->accept();
    return true;
}

void TPropertyComboBoxEdit::keyPressEvent(QKeyEvent* event)
{
    if (!HandleViewKey(event))
        QLineEdit::keyPressEvent(event);
}

// The commit for a list closed by the user; PopupHidden queues this call.
void TPropertyComboBoxEdit::CommitFromList()
{
    QPointer<TBasicPropertyView> view = fView;
    RunGuarded([&] { view ? view->CommitEditor() : void(); });
}

// ---------------------------------------------------------------------------
// TPropertyComboBoxEditList

void TPropertyComboBoxEditList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    // These keys shorten the search prefix, not the shown text: after typing "Ber", Backspace
    // searches again for "Be".
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        if (!fPrefix.isEmpty())
            fPrefix.chop(1);
        AutoComplete();
        break;
    case Qt::Key_Home:
    case Qt::Key_Delete:
        fPrefix.clear();
        AutoComplete();
        break;
    // These keys steer the view or the list and leave the prefix as it is. The base edit handles
    // them, and its own accept or ignore stands, hence the return instead of the break.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        TPropertyComboBoxEdit::keyPressEvent(event);
        return;
    default:
    {
        // typed characters search; the edit itself never inserts them
        const QString text = event->text();
        // One printable character without Ctrl or Alt extends the prefix. Other keys that reach
        // this branch do nothing, yet are accepted below, so neither the edit nor a parent acts on
        // them.
        if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() <= 254 &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        {
            fPrefix += text;
            AutoComplete();
        }
        break;
    }
    }
    event->accept();
}

void TPropertyComboBoxEditList::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed input is swallowed, since text from an input method would otherwise be inserted
    // into the edit past the key handling.
    event->accept();
}

void TPropertyComboBoxEditList::AutoComplete()
{
    if (!fBox)
        return;
    // The handler may refill Items, so it runs before they are searched.
    fBox->FireDropDown();
    const QStringList& items = fBox->Items;
    auto find = [&items](const QString& prefix) -> qsizetype
    {
        const QString upper = prefix.toUpper();
        // The comparison ignores case and the first match in list order wins. An empty prefix
        // matches only an empty item, not every item.
        for (qsizetype i = 0; i < items.size(); ++i)
            if (prefix.isEmpty() ? items[i].isEmpty() : items[i].toUpper().startsWith(upper))
                return i;
        return -1;
    };
    qsizetype found = find(fPrefix);
    // Characters that lead nowhere are dropped from the end. With the items "Holz" and "Stahl",
    // the prefix "Stx" shrinks to "St" and finds "Stahl"; "x" shrinks to nothing and, without an
    // empty item, the first item is shown below.
    while (found < 0 && !fPrefix.isEmpty())
    {
        fPrefix.chop(1);
        found = find(fPrefix);
    }
    if (found >= 0)
    {
        setText(items[found]);
        // The selected part shows how much of the item the typed prefix covers.
        setSelection(0, static_cast<int>(fPrefix.size()));
    }
    else if (!items.isEmpty())
    {
        setText(items.first());
        deselect();
    }
}

// ---------------------------------------------------------------------------
// TDropDownStringsListBox

namespace
{

// The box's list is a plain list below the box, not a menu over it: no
// scroll arrows in place of the scroll bar.
class TDropDownListStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Rows one text line and two pixels high.
class TDropDownItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Must stay equal to GetItemHeight, because hit testing, paging and the popup height all
        // count in rows of that size.
        size.setHeight(option.fontMetrics.height() + 2);
        return size;
    }
};

} // namespace

// The corner below the scroll bar: the diagonal grip lines; dragging it
// makes the list larger or smaller.
class TDropDownGrip final : public QWidget
{
public:
    explicit TDropDownGrip(TDropDownStringsListBox* list) : QWidget(list), fList(list)
    {
        setObjectName(QStringLiteral("DropDownSizeGrip"));
        setFixedSize(TDropDownStringsListBox::GripSize, TDropDownStringsListBox::GripSize);
        setCursor(Qt::SizeFDiagCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), TDropDownStringsListBox::ListColor());
        // the client rectangle moved up and left by one pixel
        const int right = width() - 2, bottom = height() - 2;
        auto lines = [&](const QColor& color, std::initializer_list<int> ks)
        {
            p.setPen(color);
            // Each k is a diagonal from k pixels left of the corner on the bottom edge to k pixels
            // above it on the right edge.
            for (int k : ks)
                p.drawLine(right - k, bottom, right, bottom - k);
        };
        lines(palette().color(QPalette::Light), {15, 11, 7, 3});
        lines(palette().color(QPalette::Dark), {14, 10, 6, 2, 13, 9, 5});
        // Drawn with the dark pen that the last call of lines left set, so it has to follow the
        // dark lines.
        p.drawPoint(right, bottom);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        fList->fResizing = true;
        // Global coordinates, because the grip itself moves while the list is resized and local
        // positions would shift with it.
        fList->fLastDrag = event->globalPosition().toPoint();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!fList->fResizing)
            return QWidget::mouseMoveEvent(event);
        const QPoint now = event->globalPosition().toPoint();
        fList->Resize(now - fList->fLastDrag);
        // Each move passes on only the distance since the previous one, so the reference point
        // advances every time.
        fList->fLastDrag = now;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && fList->fResizing)
        {
            fList->fResizing = false;
            event->accept();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    TDropDownStringsListBox* fList;
};

TDropDownStringsListBox::TDropDownStringsListBox(TPropertyComboBox* box) : fBox(box)
{
    setObjectName(QStringLiteral("DropDownList"));
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, ListColor());
    colors.setColor(QPalette::Window, ListColor());
    colors.setColor(QPalette::Text, colors.color(QPalette::WindowText));
    setPalette(colors);
    // the scroll bar ends above the grip; the strip below it is grey
    fStrip = new QWidget;
    fStrip->setObjectName(QStringLiteral("DropDownStrip"));
    fStrip->setFixedHeight(GripSize);
    fStrip->setAutoFillBackground(true);
    fStrip->setPalette(colors);
    addScrollBarWidget(fStrip, Qt::AlignBottom);
    // The grip is a child of the list, placed by hand over its lower right corner and not managed
    // by a layout.
    fGrip = new TDropDownGrip(this);
}

TDropDownStringsListBox::~TDropDownStringsListBox()
{
    StopAutoScroll();
}

void TDropDownStringsListBox::AttachToPopup(QWidget* popup)
{
    // the popup's own filters are in place: ours come after them and so
    // see the events first
    if (popup && popup != fPopup)
    {
        fPopup = popup;
        popup->installEventFilter(this);
        viewport()->installEventFilter(this);
        installEventFilter(this);
    }
    // Set at every attachment, whatever policy the popup's set-up left on the list.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PlaceGrip();
}

int TDropDownStringsListBox::GetItemHeight() const
{
    return fontMetrics().height() + 2;
}

int TDropDownStringsListBox::GetItemCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int TDropDownStringsListBox::ItemIndex() const
{
    const QModelIndex current = currentIndex();
    // -1 means that no row is highlighted; ListKey counts on this value when it moves from nothing
    // to the first row.
    return current.isValid() ? current.row() : -1;
}

void TDropDownStringsListBox::SetItemIndex(int index)
{
    // An index outside the list removes the highlight instead of being clamped.
    if (index >= 0 && index < GetItemCount())
        setCurrentIndex(model()->index(index, modelColumn(), rootIndex()));
    else
        setCurrentIndex(QModelIndex());
    viewport()->update();
}

int TDropDownStringsListBox::TopItem() const
{
    // With scrolling per item the bar's value is the number of the top row. A maximum of 0 means
    // that there is nothing to scroll.
    return verticalScrollBar()->maximum() > 0 ? verticalScrollBar()->value() : 0;
}

int TDropDownStringsListBox::VisibleCount() const
{
    // Only whole rows count: 100 pixels with rows of 18 give 5.
    return viewport()->height() / GetItemHeight();
}

int TDropDownStringsListBox::GetMaxHeight() const
{
    // One row high even when the list is empty, so the popup keeps a usable height.
    return std::max(GetItemHeight(), GetItemHeight() * GetItemCount());
}

void TDropDownStringsListBox::Select()
{
    const int index = ItemIndex();
    // Without a highlighted row, or when the list is not inside its popup, the edit keeps its
    // text.
    if (index < 0 || index >= GetItemCount() || !fPopup || !fPopup->isAncestorOf(this))
        return;
    // Only the text changes here. The commit comes with the closing, so callers that want the
    // choice to take effect call CloseUp afterwards.
    fBox->SetText(model()->index(index, modelColumn(), rootIndex()).data().toString());
    fBox->Edit()->selectAll();
}

void TDropDownStringsListBox::BeginTracking()
{
    fTracking = true;
}

void TDropDownStringsListBox::EndTracking()
{
    fTracking = false;
    StopAutoScroll();
}

// Highlights the row under the pointer and scrolls while the pointer is above or below the list.
// With rows 18 high and item 4 on top, y = 40 gives 40 / 18 + 4 = 6.
void TDropDownStringsListBox::TrackMove(QPoint pos)
{
    // integer division towards zero: a little above the list is still its
    // top item, farther above highlights nothing
    SetItemIndex(pos.y() / GetItemHeight() + TopItem());
    const int height = viewport()->height();
    if (pos.y() < 0)
        AutoScroll(-1, -pos.y());
    else if (pos.y() > height)
        AutoScroll(1, pos.y() - height);
    else
        StopAutoScroll();
}

void TDropDownStringsListBox::TrackRelease(QPoint pos)
{
    const bool inside = viewport()->rect().contains(pos);
    // Tracking and its timer end in either case. After a release outside the list the popup stays
    // open and nothing is chosen.
    EndTracking();
    if (!inside)
        return;
    Select();
    fBox->CloseUp();
}

void TDropDownStringsListBox::AutoScroll(int direction, int distance)
{
    const int interval = AutoScrollInterval(distance);
    // The timer exists only while scrolling is under way, so a null pointer stands for standing
    // still. The first call starts it, and later ones adjust its speed or direction.
    if (!fTimer)
    {
        fTimer = new QTimer(this);
        QObject::connect(fTimer, &QTimer::timeout, this, [this] { ScrollStep(); });
        fScrollDirection = direction;
        fTimer->start(interval);
        return;
    }
    // coming back towards the list never slows the scrolling down
    if (direction == fScrollDirection)
    {
        // Setting the interval of a running timer restarts its wait, so doing it at every mouse
        // move could put off the next step again and again.
        if (interval < fTimer->interval())
            fTimer->setInterval(interval);
        return;
    }
    fScrollDirection = direction;
    fTimer->setInterval(interval);
}

void TDropDownStringsListBox::StopAutoScroll()
{
    // Deleting the timer also drops its connection, so no further step comes after this.
    delete fTimer;
    fTimer = nullptr;
    fScrollDirection = 0;
}

void TDropDownStringsListBox::ScrollStep()
{
    // the bar keeps its position within its range; the highlight stays
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + fScrollDirection);
    viewport()->update();
}

bool TDropDownStringsListBox::ListKey(QKeyEvent* key)
{
    int move = 0;
    switch (key->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The text has to be in the edit before the closing queues the commit.
        Select();
        fBox->CloseUp();
        return true;
    case Qt::Key_Escape:
        // Closes without taking the highlighted row, though the commit of the edit's current text
        // still follows.
        fBox->CloseUp();
        return true;
    case Qt::Key_PageUp:
        // At least one row, since a list lower than a row has a VisibleCount of 0.
        move = -std::max(1, VisibleCount());
        break;
    case Qt::Key_PageDown:
        move = std::max(1, VisibleCount());
        break;
    case Qt::Key_Up:
        move = -1;
        break;
    case Qt::Key_Down:
        move = 1;
        break;
    default:
        return false;
    }
    const int count = GetItemCount();
    // The key counts as handled even in an empty list, so nobody else acts on it.
    if (count == 0)
        return true;
    int index = ItemIndex() + move;
    // Only the end in the direction of the move needs a limit. Without a highlight, Down gives -1
    // + 1 = 0, and Up gives -2, which becomes 0.
    index = move < 0 ? std::max(index, 0) : std::min(index, count - 1);
    SetItemIndex(index);
    // the highlighted item comes into view
    const int top = TopItem(), visible = std::max(1, VisibleCount());
    if (index < top)
        verticalScrollBar()->setValue(index);
    else if (index > top + visible - 1)
        verticalScrollBar()->setValue(index - visible + 1);
    return true;
}

void TDropDownStringsListBox::PlaceGrip()
{
    if (!fGrip)
        return;
    const int frame = frameWidth();
    fGrip->move(width() - frame - GripSize, height() - frame - GripSize);
    // Raised above the scroll bar and the strip, which share this corner.
    fGrip->raise();
    fGrip->show();
}

void TDropDownStringsListBox::Resize(QPoint delta)
{
    if (!fPopup)
        return;
    // Leaves room for two grips side by side and for one grip within the frame's height, so the
    // grip stays reachable.
    const QSize min = fPopup->minimumSize().expandedTo(QSize(2 * GripSize, GripSize + 2 * frameWidth()));
    const int width = std::max(fPopup->width() + delta.x(), min.width());
    // The upper limit is the height all rows need, but no less than the lower limit, because
    // std::clamp requires its bounds in order.
    const int height = std::clamp(fPopup->height() + delta.y(), min.height(),
                                  std::max(min.height(), fBox->MaxPopupHeight()));
    fPopup->resize(width, height);
}

bool TDropDownStringsListBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == this)
    {
        // List keys are taken here before the popup's own handling sees them. Unknown keys go on
        // as usual.
        if (type == QEvent::KeyPress && ListKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (type == QEvent::Resize)
            PlaceGrip();
        return QListView::eventFilter(watched, event);
    }
    const bool onList = watched == viewport();
    if (!onList && watched != fPopup)
        return QListView::eventFilter(watched, event);
    switch (type)
    {
    case QEvent::MouseButtonPress:
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // presses outside the list close it as a click elsewhere does
        if (!onList || mouse->button() != Qt::LeftButton)
            break;
        BeginTracking();
        // The row under the pointer is highlighted at the press, without waiting for a move.
        // Returning true keeps the normal handling of the press from running too.
        TrackMove(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove:
    {
        if (!fTracking)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The event may belong to the popup or to the viewport, so its global position is mapped
        // to the viewport, where the rows are counted.
        TrackMove(viewport()->mapFromGlobal(mouse->globalPosition().toPoint()));
        return true;
    }
    case QEvent::MouseButtonRelease:
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!fTracking || mouse->button() != Qt::LeftButton)
            break;
        TrackRelease(viewport()->mapFromGlobal(mouse->globalPosition().toPoint()));
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Swallowed on the list, because the press and release before it have already made the
        // choice.
        return onList;
    case QEvent::Hide:
        // Ends a drag however the popup was closed, so the scroll timer does not run on for a
        // hidden list.
        if (!onList)
            EndTracking();
        break;
    default:
        break;
    }
    return QListView::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// TPropertyComboBox

TPropertyComboBox::TPropertyComboBox(QWidget* parent, TPropertyComboBoxStyle style, TBasicPropertyView* view)
    : QComboBox(parent), fStyle(style), fView(view)
{
    // the style goes with the box (a child); the list below the box is ours
    auto* listStyle = new TDropDownListStyle;
    listStyle->setParent(this);
    setStyle(listStyle);
    fList = new TDropDownStringsListBox(this);
    // Our list has to be set before the popup's container is looked up below, since the container
    // is found as the list's parent.
    setView(fList);
    setEditable(true);
    if (style == pcsDropDownList)
        fEdit = new TPropertyComboBoxEditList(this, view);
    else
        fEdit = new TPropertyComboBoxEdit(this, view);
    setLineEdit(fEdit);
    // Without this, Qt's built-in completion would change the typed text beside the edit's own
    // search.
    setCompleter(nullptr);
    setItemDelegate(new TDropDownItemDelegate(fList));
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(30);
    // the popup's container: told about presses on our own button and about
    // its closing
    fPopup = QComboBox::view()->parentWidget();
    // This filter goes in before the list's. Qt calls the filter installed last first, so the list
    // can take a press or release before the box sees it.
    if (fPopup)
        fPopup->installEventFilter(this);
    fList->AttachToPopup(fPopup);
}

TPropertyComboBox::~TPropertyComboBox()
{
    // Taken off first, so hiding the popup below no longer reports to a box that is being
    // destroyed and no commit is queued.
    if (fPopup)
        fPopup->removeEventFilter(this);
    if (fDroppedDown)
    {
        fQuietClose = true;
        QComboBox::hidePopup();
    }
}

void TPropertyComboBox::SetComboWidth(int width)
{
    fComboWidth = width;
    if (fDroppedDown)
        PlacePopup();
}

void TPropertyComboBox::SetComboHeight(int height)
{
    fComboHeight = height;
    if (fDroppedDown)
        PlacePopup();
}

QString TPropertyComboBox::Text() const
{
    return fEdit->text();
}

void TPropertyComboBox::SetText(const QString& text)
{
    fEdit->setText(text);
}

void TPropertyComboBox::FireDropDown()
{
    if (OnDropDown)
    {
        // A copy is called, so the handler may replace OnDropDown while it runs.
        auto dropDown = OnDropDown;
        dropDown(this);
    }
}

void TPropertyComboBox::FillFromItems()
{
    const QString text = Text();
    // Keeps the box's signals quiet while the items are exchanged, as the user has chosen nothing.
    QSignalBlocker block(this);
    clear();
    addItems(Items);
    setCurrentIndex(findText(text, Qt::MatchExactly));
    // Comes last, because clear and setCurrentIndex both change the text of the edit. A text that
    // is not among the items gives index -1 and is still shown.
    fEdit->setText(text);
}

void TPropertyComboBox::SetDroppedDown(bool value)
{
    if (value)
        DropDown();
    else
        CloseQuietly();
}

void TPropertyComboBox::DropDown()
{
    if (!fDroppedDown)
        showPopup();
}

// Closes without a commit. Hiding normally reaches PopupHidden through the event filter; the
// direct call after it covers a filter that did not see it, and a second report does nothing.
void TPropertyComboBox::CloseQuietly()
{
    if (!fDroppedDown)
        return;
    fQuietClose = true;
    QComboBox::hidePopup();
    // a style that hides the popup later still reports it through the filter
    if (fPopup && !fPopup->isVisible())
        PopupHidden();
}

void TPropertyComboBox::CloseUp()
{
    if (!fDroppedDown)
        return;
    // Differs from CloseQuietly in this flag only: here PopupHidden queues the commit.
    fQuietClose = false;
    QComboBox::hidePopup();
    if (fPopup && !fPopup->isVisible())
        PopupHidden();
}

int TPropertyComboBox::MaxPopupHeight() const
{
    // the popup's frame around the list's rows
    const int frame = fPopup ? std::max(0, fPopup->height() - fList->viewport()->height()) : 0;
    return fList->GetMaxHeight() + frame;
}

void TPropertyComboBox::mousePressEvent(QMouseEvent* event)
{
    const bool wasDown = fDroppedDown;
    QComboBox::mousePressEvent(event);
    // pressed and dragged into the list, the list follows the pointer
    if (!wasDown && fDroppedDown && event->button() == Qt::LeftButton)
        fList->BeginTracking();
}

void TPropertyComboBox::showPopup()
{
    if (fDroppedDown)
        return;
    // the items are asked for anew at every drop-down
    FireDropDown();
    FillFromItems();
    fQuietClose = false;
    // set first: opening moves the focus into the list, which is no exit
    fDroppedDown = true;
    QComboBox::showPopup();
    // Qt opens no popup for an empty box. The flag is taken back then, or the box would count as
    // open and later calls would not open it.
    if (!fPopup || !fPopup->isVisible())
    {
        fDroppedDown = false;
        return;
    }
    PlacePopup();
}

void TPropertyComboBox::hidePopup()
{
    // Does nothing beyond the base class; the commit belongs to PopupHidden, which also learns of
    // closings that do not come through here.
    QComboBox::hidePopup();
}

void TPropertyComboBox::PlacePopup()
{
    if (!fPopup)
        return;
    // right-aligned under the box, ComboHeight high unless all items need
    // less; the size grip never makes it higher than they need either
    const QPoint bottomRight = mapToGlobal(QPoint(width(), height()));
    const int maxHeight = MaxPopupHeight();
    // The limit from the previous opening is lifted first, or it would cut the new height when
    // there are more items now.
    fPopup->setMaximumHeight(QWIDGETSIZE_MAX);
    const int popupHeight = std::min(fComboHeight, maxHeight);
    // The left edge is derived from the right one: a box ending at x = 500 with a ComboWidth of
    // 200 gets its list from 300 to 500.
    fPopup->setGeometry(bottomRight.x() - fComboWidth, bottomRight.y(), std::max(fComboWidth, 20),
                        std::max(popupHeight, 1));
    // Set after the geometry, it also stops a later resize from going beyond the rows.
    fPopup->setMaximumHeight(std::max(maxHeight, 1));
    fList->AttachToPopup(fPopup);
}

void TPropertyComboBox::PopupHidden()
{
    // The event filter and the closing methods can both report the same closing; the flag makes
    // only the first one count.
    if (!fDroppedDown)
        return;
    fDroppedDown = false;
    if (fQuietClose)
    {
        // Reset here, so a quiet closing does not silence the next one.
        fQuietClose = false;
        return;
    }
    // Closed by the list (a choice, Enter, Escape) or by a click elsewhere:
    // the edit commits the text it shows, once the closing is over.
    QPointer<TPropertyComboBoxEdit> edit = fEdit;
    QMetaObject::invokeMethod(
        fEdit,
        [edit]
        {
            if (edit)
                edit->CommitFromList();
        },
        Qt::QueuedConnection);
}

bool TPropertyComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fPopup)
    {
        if (event->type() == QEvent::MouseButtonPress)
        {
            // a press on our own button closes without committing
            auto* mouse = static_cast<QMouseEvent*>(event);
            QStyleOptionComboBox option;
            initStyleOption(&option);
            // The press arrives at the popup, so its position is mapped back to the box to find
            // out whether it hit the arrow button.
            const QStyle::SubControl hit = style()->hitTestComplexControl(
                QStyle::CC_ComboBox, &option, mapFromGlobal(mouse->globalPosition().toPoint()), this);
            if (hit == QStyle::SC_ComboBoxArrow)
                fQuietClose = true;
        }
        else if (event->type() == QEvent::MouseButtonRelease)
        {
            // The press that opened the list may have come from elsewhere
            // (the row's button in the view): letting go outside the list
            // only ends the drag, it neither takes an item nor closes.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!fPopup->rect().contains(mouse->position().toPoint()))
                return true;
        }
        else if (event->type() == QEvent::Hide)
            PopupHidden();
    }
    return QComboBox::eventFilter(watched, event);
}

bool TPropertyComboBox::event(QEvent* event)
{
    // Tab and Backtab go to the edit's key handling instead of the focus chain
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        {
            keyPressEvent(key);
            return true;
        }
    }
    return QComboBox::event(event);
}

void TPropertyComboBox::keyPressEvent(QKeyEvent* event)
{
    // The box holds the focus for its edit: the edit's key handling decides,
    // not the box's own moves through the items.
    static_cast<QObject*>(fEdit)->event(event);
}

void TPropertyComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Switching windows, opening a popup or having the list open does not count as leaving the
    // box, so the editor stays.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason ||
        fDroppedDown)
        return;
    // the focus went into our own list
    QWidget* focus = QApplication::focusWidget();
    if (focus && fPopup && (focus == fPopup || fPopup->isAncestorOf(focus)))
        return;
    if (OnExit)
    {
        // A copy, so the running handler does not depend on the member OnExit, which it may
        // replace.
        auto exit = OnExit;
        RunGuarded([&] { exit(this); });
    }
}

} // namespace sy
