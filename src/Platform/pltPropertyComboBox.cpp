#include "Platform/pltPropertyComboBox.h"

#include "Platform/pltPropertyView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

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
    QPointer<TBasicPropertyView> view = fView;
    switch (event->key())
    {
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        RunGuarded([&] { view ? view->SelectPrevious() : void(); });
        break;
    case Qt::Key_Tab:
        RunGuarded([&] { view ? (shift ? view->SelectPrevious() : view->SelectNext()) : void(); });
        break;
    case Qt::Key_Down:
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
    event->accept();
    return true;
}

void TPropertyComboBoxEdit::keyPressEvent(QKeyEvent* event)
{
    if (!HandleViewKey(event))
        QLineEdit::keyPressEvent(event);
}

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
    event->accept();
}

void TPropertyComboBoxEditList::AutoComplete()
{
    if (!fBox)
        return;
    fBox->FireDropDown();
    const QStringList& items = fBox->Items;
    auto find = [&items](const QString& prefix) -> qsizetype
    {
        const QString upper = prefix.toUpper();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (prefix.isEmpty() ? items[i].isEmpty() : items[i].toUpper().startsWith(upper))
                return i;
        return -1;
    };
    qsizetype found = find(fPrefix);
    while (found < 0 && !fPrefix.isEmpty())
    {
        fPrefix.chop(1);
        found = find(fPrefix);
    }
    if (found >= 0)
    {
        setText(items[found]);
        setSelection(0, static_cast<int>(fPrefix.size()));
    }
    else if (!items.isEmpty())
    {
        setText(items.first());
        deselect();
    }
}

// ---------------------------------------------------------------------------
// TPropertyComboBox

TPropertyComboBox::TPropertyComboBox(QWidget* parent, TPropertyComboBoxStyle style, TBasicPropertyView* view)
    : QComboBox(parent), fStyle(style), fView(view)
{
    setEditable(true);
    if (style == pcsDropDownList)
        fEdit = new TPropertyComboBoxEditList(this, view);
    else
        fEdit = new TPropertyComboBoxEdit(this, view);
    setLineEdit(fEdit);
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(30);
    // the popup's container: told about presses on our own button and about
    // its closing
    fPopup = QComboBox::view()->parentWidget();
    if (fPopup)
        fPopup->installEventFilter(this);
}

TPropertyComboBox::~TPropertyComboBox()
{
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
        auto dropDown = OnDropDown;
        dropDown(this);
    }
}

void TPropertyComboBox::FillFromItems()
{
    const QString text = Text();
    QSignalBlocker block(this);
    clear();
    addItems(Items);
    setCurrentIndex(findText(text, Qt::MatchExactly));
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
    if (!fPopup || !fPopup->isVisible())
    {
        fDroppedDown = false;
        return;
    }
    PlacePopup();
}

void TPropertyComboBox::hidePopup()
{
    QComboBox::hidePopup();
}

void TPropertyComboBox::PlacePopup()
{
    if (!fPopup)
        return;
    // right-aligned under the box, at most ComboHeight high
    const QPoint bottomRight = mapToGlobal(QPoint(width(), height()));
    const int popupHeight = std::min(fComboHeight, fPopup->height());
    fPopup->setGeometry(bottomRight.x() - fComboWidth, bottomRight.y(), std::max(fComboWidth, 20),
                        std::max(popupHeight, 1));
}

void TPropertyComboBox::PopupHidden()
{
    if (!fDroppedDown)
        return;
    fDroppedDown = false;
    if (fQuietClose)
    {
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
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason ||
        fDroppedDown)
        return;
    // the focus went into our own list
    QWidget* focus = QApplication::focusWidget();
    if (focus && fPopup && (focus == fPopup || fPopup->isAncestorOf(focus)))
        return;
    if (OnExit)
    {
        auto exit = OnExit;
        RunGuarded([&] { exit(this); });
    }
}

} // namespace sy
