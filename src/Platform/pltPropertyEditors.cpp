#include "Platform/pltPropertyEditors.h"

#include "Framework/UpdateLocks.h"
#include "Platform/pltOptionEditors.h"
#include "Platform/pltPropertyComboBox.h"
#include "Platform/pltPropertyView.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Utils/utlMessageSink.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace sy
{

namespace
{

TPropertyTransactionFactory& TransactionFactory()
{
    static TPropertyTransactionFactory factory;
    return factory;
}

std::unique_ptr<TStdPropertyEditor> gStdEditor;
std::unique_ptr<TEllipsePropertyEditor> gEllipseEditor;
std::unique_ptr<TComboPropertyEditor> gComboEditor;

QString EditorQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void SetPropertyTransactionFactory(TPropertyTransactionFactory factory)
{
    TransactionFactory() = std::move(factory);
}

// ---------------------------------------------------------------------------
// TPropertyEditor

void TPropertyEditor::Paint(TPropertyView&, QPainter&, TPropertyProxy*, bool, const QRect&) {}

int TPropertyEditor::GetRowHeight(TPropertyView& view, bool, TPropertyProxy*)
{
    return view.GetRowHeight();
}

QRect TPropertyEditor::GetValueRect(TPropertyView& view, const QRect& row)
{
    return QRect(row.left() + view.CaptionWidth(), row.top(), view.ValueWidth(), row.height());
}

// ---------------------------------------------------------------------------
// TStdPropertyEditor

TStdPropertyEditor::~TStdPropertyEditor()
{
    if (Editing())
        FinishEdit();
}

QRect TStdPropertyEditor::GetCaptionRect(TPropertyView& view, const QRect& row)
{
    return QRect(row.left(), row.top(), view.CaptionWidth(), row.height());
}

QRect TStdPropertyEditor::GetValueRect(TPropertyView& view, const QRect& row)
{
    return TPropertyEditor::GetValueRect(view, row);
}

QRect TStdPropertyEditor::GetUnitRect(TPropertyView& view, const QRect& row)
{
    return QRect(row.left() + view.CaptionWidth() + view.ValueWidth(), row.top(), view.UnitWidth(),
                 row.height());
}

void TStdPropertyEditor::MouseDown(TPropertyView& view, TPropertyProxy* proxy, QPoint point,
                                   Qt::KeyboardModifiers, Qt::MouseButton, const QRect& row)
{
    const QRect value = GetValueRect(view, row);
    if (point.x() > value.left() && point.x() < value.right())
        BeginEdit(view, proxy, row);
    else
        view.CommitEditor();
}

void TStdPropertyEditor::Activate(TPropertyView& view, const QRect& row, TPropertyProxy* proxy)
{
    BeginEdit(view, proxy, row);
}

void TStdPropertyEditor::BeginEdit(TPropertyView& view, TPropertyProxy* proxy, const QRect&)
{
    TRefPtr<TPropertyProxy> hold(proxy);
    view.CommitEditor();
    // The editor is shared: an edit it still has open in another view ends
    // before it takes this one.
    if (Editing() && fView && fView.data() != &view)
        fView->CommitEditor();
    if (Editing())
        FinishEdit();
    auto* stdProxy = dynamic_cast<TStdPropertyProxy*>(proxy);
    if (!stdProxy || proxy->GetReadOnly())
        return;
    // The commit may have rebuilt the tree (a holder asked for it while the
    // value was written): a row that is no longer shown is not edited.
    const QRect row = view.GetRowRect(proxy);
    if (!row.isValid())
        return;
    fProxy = TRefPtr<TStdPropertyProxy>(stdProxy);
    fView = &view;
    view.SetActiveEditor(this);
    CreateControl(view, stdProxy, row);
}

void TStdPropertyEditor::CreateControl(TPropertyView& view, TStdPropertyProxy* proxy, const QRect& row)
{
    auto* edit = new TStdInplaceEdit(&view, this, view.viewport());
    fControl = edit;
    PlaceControl(view, row);
    edit->setFont(view.font());
    edit->setFrame(false);
    edit->setText(EditorQString(proxy->GetText()));
    edit->selectAll();
    edit->OnExit = [this] { Commit(); };
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
}

void TStdPropertyEditor::PlaceControl(TPropertyView& view, const QRect& row)
{
    if (fControl)
        fControl->setGeometry(row.left() + view.CaptionWidth() + 1, row.top() + 2, view.ValueWidth() - 2,
                              row.height() - 3);
}

void TStdPropertyEditor::ViewGeometryChanged()
{
    if (!fControl || !fView || !fProxy)
        return;
    const QRect row = fView->GetRowRect(fProxy.get());
    if (row.isValid())
        PlaceControl(*fView, row);
}

void TStdPropertyEditor::DestroyControl()
{
    QWidget* control = fControl;
    fControl = nullptr;
    if (!control)
        return;
    if (auto* edit = dynamic_cast<TStdInplaceEdit*>(control))
        edit->OnExit = nullptr;
    if (control->hasFocus() && fView)
        fView->setFocus(Qt::OtherFocusReason);
    control->hide();
    // the control's own key or focus handler may be running: it goes once
    // that handler has returned
    control->deleteLater();
}

QString TStdPropertyEditor::ControlText() const
{
    if (auto* edit = dynamic_cast<QLineEdit*>(fControl.data()))
        return edit->text();
    return QString();
}

void TStdPropertyEditor::ApplyText()
{
    if (fControl && fProxy)
        fProxy->SetText(ControlText().toStdString());
}

void TStdPropertyEditor::RunInTransaction(TPropertyView* view, const std::string& caption,
                                          const std::function<void()>& action)
{
    std::unique_ptr<IPropertyTransaction> transaction;
    if (TransactionFactory())
        transaction = TransactionFactory()();
    TCustomPropertyProvider* provider = view ? view->GetProvider() : nullptr;
    if (provider)
        provider->BeginUpdate();
    std::string name;
    if (transaction && provider && provider->GetSelectionList())
    {
        transaction->Collect(*provider->GetSelectionList());
        name = caption;
    }
    auto end = [&]
    {
        if (transaction)
            transaction->EndTransaction();
        // a rebuild a holder asked for during the write runs here
        if (provider)
            provider->EndUpdate();
    };
    try
    {
        if (transaction)
            transaction->BeginTransaction(name);
        action();
    }
    catch (...)
    {
        end();
        throw;
    }
    end();
}

void TStdPropertyEditor::Commit()
{
    if (!Editing() || fCommitting)
        return;
    // a message shown during the write takes the focus from the edit, whose
    // exit handler would commit again
    fCommitting = true;
    struct TReset
    {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{fCommitting};
    TPropertyView* view = fView;
    const std::string caption = fProxy->Caption();
    try
    {
        RunInTransaction(view, caption,
                         [&]
                         {
                             ApplyText();
                             if (view)
                                 view->Changed();
                             FinishEdit();
                         });
    }
    catch (...)
    {
        // the edit ends in any case; the error goes on to the caller
        if (Editing())
            FinishEdit();
        throw;
    }
}

void TStdPropertyEditor::Cancel()
{
    if (Editing())
        FinishEdit();
}

void TStdPropertyEditor::FinishEdit()
{
    DestroyControl();
    fProxy.reset();
    if (fView && fView->ActiveEditor() == this)
        fView->SetActiveEditor(nullptr);
}

// ---------------------------------------------------------------------------
// TStdInplaceEdit

TStdInplaceEdit::TStdInplaceEdit(TPropertyView* view, TStdPropertyEditor* editor, QWidget* parent)
    : QLineEdit(parent), fView(view), fEditor(editor)
{
    TLockedFocus::Instance()->Lock();
}

TStdInplaceEdit::~TStdInplaceEdit()
{
    TLockedFocus::Instance()->Unlock();
}

bool TStdInplaceEdit::event(QEvent* event)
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

void TStdInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    QPointer<TPropertyView> view = fView;
    TStdPropertyEditor* editor = fEditor;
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
        RunGuarded([&] { view ? view->SelectNext() : void(); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        RunGuarded([&] { editor->Commit(); });
        break;
    case Qt::Key_Escape:
        RunGuarded([&] { editor->Cancel(); });
        break;
    default:
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TStdInplaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // leaving the program's window or opening a popup is not leaving the edit
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (OnExit)
    {
        auto exit = OnExit;
        RunGuarded(exit);
    }
}

// ---------------------------------------------------------------------------
// TPropertyButton

void TPropertyButton::PaintFrame(QPainter& painter, const QRect& rect, bool selected)
{
    QStyleOptionButton option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    if (selected)
        option.state |= QStyle::State_HasFocus;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter);
}

int TPropertyButton::GetWidth(QPainter& painter)
{
    const int glyph = fGlyph == TGlyph::None ? 0 : painter.fontMetrics().height() + 6;
    return std::max({fMinWidth, glyph, painter.fontMetrics().horizontalAdvance(EditorQString(fCaption))});
}

void TPropertyButton::Paint(QPainter& painter, const QRect& rect, bool selected)
{
    painter.save();
    PaintFrame(painter, rect, selected);
    painter.setPen(QApplication::palette().color(QPalette::ButtonText));
    switch (fGlyph)
    {
    case TGlyph::Ellipsis:
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("..."));
        break;
    case TGlyph::DropDown:
    {
        QStyleOption arrow;
        arrow.rect =
            rect.adjusted(rect.width() / 4, rect.height() / 4, -rect.width() / 4, -rect.height() / 4);
        arrow.palette = QApplication::palette();
        arrow.state = QStyle::State_Enabled;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter);
        break;
    }
    case TGlyph::None:
        break;
    }
    if (!fCaption.empty())
        painter.drawText(rect.adjusted(2, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop, EditorQString(fCaption));
    painter.restore();
}

// ---------------------------------------------------------------------------
// TButtonedPropertyEditor

QRect TButtonedPropertyEditor::GetValueRect(TPropertyView& view, const QRect& row)
{
    QRect value = TStdPropertyEditor::GetValueRect(view, row);
    value.setWidth(value.width() - GetButtonCount() * row.height());
    return value;
}

QRect TButtonedPropertyEditor::ButtonRect(TPropertyView& view, const QRect& row, int index)
{
    const QRect value = GetValueRect(view, row);
    return QRect(value.right() + 1 + index * row.height(), row.top() + 1, row.height(), row.height() - 2);
}

void TButtonedPropertyEditor::Paint(TPropertyView& view, QPainter& painter, TPropertyProxy*, bool selected,
                                    const QRect& row)
{
    painter.save();
    painter.setFont(view.font());
    for (int i = 0; i < GetButtonCount(); ++i)
        GetButton(i).Paint(painter, ButtonRect(view, row, i), selected);
    painter.restore();
}

void TButtonedPropertyEditor::MouseDown(TPropertyView& view, TPropertyProxy* proxy, QPoint point,
                                        Qt::KeyboardModifiers shift, Qt::MouseButton button, const QRect& row)
{
    TRefPtr<TPropertyProxy> hold(proxy);
    TStdPropertyEditor::MouseDown(view, proxy, point, shift, button, row);
    for (int i = 0; i < GetButtonCount(); ++i)
        if (ButtonRect(view, row, i).contains(point))
            ButtonClick(i, view, row, proxy);
}

void TButtonedPropertyEditor::PlaceControl(TPropertyView& view, const QRect& row)
{
    if (fControl)
        fControl->setGeometry(row.left() + view.CaptionWidth() + 1, row.top() + 2,
                              view.ValueWidth() - 2 - GetButtonCount() * row.height(), row.height() - 3);
}

void TButtonedPropertyEditor::ButtonClick(int, TPropertyView&, const QRect&, TPropertyProxy*) {}

// ---------------------------------------------------------------------------
// TEllipsePropertyEditor

void TEllipsePropertyEditor::ButtonClick(int, TPropertyView& view, const QRect&, TPropertyProxy* proxy)
{
    auto* stdProxy = dynamic_cast<TStdPropertyProxy*>(proxy);
    if (!stdProxy)
        return;
    TRefPtr<TStdPropertyProxy> hold(stdProxy);
    // only the first selected object's action runs
    RunInTransaction(&view, stdProxy->Caption(),
                     [&]
                     {
                         if (stdProxy->NodeCount() > 0)
                             if (auto* node =
                                     dynamic_cast<TEllipsePropertyNode*>(stdProxy->Nodes().GetNode(0)))
                                 node->Click(stdProxy);
                     });
}

// ---------------------------------------------------------------------------
// TComboPropertyEditor

TComboPropertyEditor::~TComboPropertyEditor()
{
    // here, where the box's own clean-up is still reached
    if (Editing())
        FinishEdit();
}

TPropertyComboBox* TComboPropertyEditor::ComboBox() const
{
    return dynamic_cast<TPropertyComboBox*>(fControl.data());
}

QRect TComboPropertyEditor::GetButtonRect(TPropertyView& view, const QRect& row)
{
    return ButtonRect(view, row, 0);
}

void TComboPropertyEditor::MouseDown(TPropertyView& view, TPropertyProxy* proxy, QPoint point,
                                     Qt::KeyboardModifiers shift, Qt::MouseButton button, const QRect& row)
{
    if (GetButtonRect(view, row).contains(point))
    {
        // edit and drop down in one step; dragged on into the list, the
        // list follows the pointer while the button is held
        BeginEdit(view, proxy, row);
        if (TPropertyComboBox* box = ComboBox())
        {
            box->DropDown();
            if (box->DroppedDown())
                box->List()->BeginTracking();
        }
        return;
    }
    TButtonedPropertyEditor::MouseDown(view, proxy, point, shift, button, row);
}

void TComboPropertyEditor::PlaceControl(TPropertyView& view, const QRect& row)
{
    TStdPropertyEditor::PlaceControl(view, row);
}

void TComboPropertyEditor::CreateControl(TPropertyView& view, TStdPropertyProxy* proxy, const QRect& row)
{
    TPropertyComboBoxStyle style = pcsDropDown;
    if (auto* combo = dynamic_cast<TComboPropertyProxy*>(proxy))
        style = combo->GetStyle() == TComboStyle::DropDownList ? pcsDropDownList : pcsDropDown;
    auto* box = new TPropertyComboBox(view.viewport(), style, &view);
    fControl = box;
    box->SetComboWidth(view.CaptionWidth() + view.ValueWidth() - 20);
    box->SetComboHeight(250);
    PlaceControl(view, row);
    box->setFont(view.font());
    box->OnDropDown = [this](TPropertyComboBox*) { FillItems(); };
    box->OnExit = [this](TPropertyComboBox*) { Commit(); };
    box->SetText(EditorQString(proxy->GetText()));
    box->show();
    box->setFocus(Qt::OtherFocusReason);
}

void TComboPropertyEditor::DestroyControl()
{
    if (TPropertyComboBox* box = ComboBox())
    {
        box->OnExit = nullptr;
        box->OnDropDown = nullptr;
        box->CloseQuietly();
    }
    TStdPropertyEditor::DestroyControl();
}

void TComboPropertyEditor::FillItems()
{
    TPropertyComboBox* box = ComboBox();
    if (!box || !fProxy || fProxy->GetReadOnly())
        return;
    box->Items.clear();
    if (auto* combo = dynamic_cast<TComboPropertyProxy*>(fProxy.get()))
        for (const std::string& item : combo->GetItems())
            box->Items.append(EditorQString(item));
}

QString TComboPropertyEditor::ControlText() const
{
    if (TPropertyComboBox* box = ComboBox())
        return box->Text();
    return QString();
}

// ---------------------------------------------------------------------------
// The shared editors

void RegisterPropertyEditors()
{
    if (!gStdEditor)
        gStdEditor = std::make_unique<TStdPropertyEditor>();
    if (!gEllipseEditor)
        gEllipseEditor = std::make_unique<TEllipsePropertyEditor>();
    if (!gComboEditor)
        gComboEditor = std::make_unique<TComboPropertyEditor>();
    SetSharedPropertyEditor(TPropertyEditorKind::Standard, gStdEditor.get());
    SetSharedPropertyEditor(TPropertyEditorKind::Ellipsis, gEllipseEditor.get());
    SetSharedPropertyEditor(TPropertyEditorKind::Combo, gComboEditor.get());
    RegisterOptionEditors();
}

void UnregisterPropertyEditors()
{
    UnregisterOptionEditors();
    SetSharedPropertyEditor(TPropertyEditorKind::Standard, nullptr);
    SetSharedPropertyEditor(TPropertyEditorKind::Ellipsis, nullptr);
    SetSharedPropertyEditor(TPropertyEditorKind::Combo, nullptr);
    gComboEditor.reset();
    gEllipseEditor.reset();
    gStdEditor.reset();
}

TStdPropertyEditor* StdPropertyEditor()
{
    return gStdEditor.get();
}

TEllipsePropertyEditor* EllipsePropertyEditor()
{
    return gEllipseEditor.get();
}

TComboPropertyEditor* ComboPropertyEditor()
{
    return gComboEditor.get();
}

} // namespace sy
