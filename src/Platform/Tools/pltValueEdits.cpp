#include "Platform/Tools/pltValueEdits.h"

#include "Platform/Tools/pltToolSeams.h"
#include "Platform/pltForms.h"
#include "Tools/tlToolSettings.h"
#include "Tools/tlValueEditItems.h"
#include "Utils/utlMessageSink.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidgetAction>

#include <algorithm>

namespace sy
{

namespace
{
// Gives the keyboard back to the drawing of the active window, where the
// tool that owns the field reads its keys.
void KeyboardBackToTheDrawing()
{
    TMainBaseForm* main = TMainBaseForm::Main();
    TViewerBaseForm* form = main ? main->ActiveViewerForm() : nullptr;
    if (!form)
        return;
    QWidget* drawing = form->GetPaintBox();
    if (drawing && drawing->isVisible())
        drawing->setFocus(Qt::OtherFocusReason);
    else
        form->setFocus(Qt::OtherFocusReason);
}

// Return takes what was typed and Escape drops it; either way the keyboard
// goes back to the drawing, so that the next Return or Escape reaches the
// tool again instead of staying in the field for good.
class TpltFieldKeys final : public QObject
{
public:
    TpltFieldKeys(QLineEdit& edit, std::function<void()> take)
        : QObject(&edit), fEdit(&edit), fTake(std::move(take))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != fEdit || event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            fTake();
            KeyboardBackToTheDrawing();
            return true;
        }
        if (key == Qt::Key_Escape)
        {
            // back to what the field showed before the typing
            while (fEdit->isUndoAvailable())
                fEdit->undo();
            KeyboardBackToTheDrawing();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* fEdit;
    std::function<void()> fTake;
};
} // namespace

// --- TpltValueField

TpltValueField::TpltValueField(const QString& caption, bool showCaption, int width, TtlEditKind kind,
                               const QString& unit, QWidget* parent)
    : QWidget(parent), fEdit(new QLineEdit(this)), fUnit(new QLabel(this)), fKind(kind)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(3);
    fEdit->setObjectName(caption);
    // as wide as the digits of a length need, never narrower than asked
    // (and no wider: on a bar a field would take every pixel left over)
    fEdit->setFixedWidth(std::max(width, fEdit->fontMetrics().horizontalAdvance(QStringLiteral("-1234567"))));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (showCaption)
    {
        fCaption = new QLabel(caption, this);
        fCaption->setBuddy(fEdit);
        layout->addWidget(fCaption);
    }
    layout->addWidget(fEdit);
    layout->addWidget(fUnit);
    SetUnit(unit);
    pltInstallEditFilter(*fEdit, kind);
    // One text is taken once. A refused text opens its message box while
    // the field still shows it, and the box takes the keyboard: the field
    // then reports that it was left, which must not take the same text
    // again and open a second box on top of the first.
    const auto take = [this]
    {
        if (!Typed || fTaking)
            return;
        const QScopedValueRollback taking(fTaking, true);
        Typed(fEdit->text().toStdString());
    };
    fEdit->installEventFilter(new TpltFieldKeys(*fEdit, take));
    QObject::connect(fEdit, &QLineEdit::editingFinished, this, take);
}

void TpltValueField::SetUnit(const QString& unit)
{
    fUnit->setText(unit);
    fUnit->setVisible(!unit.isEmpty());
}

// --- TdxValueEdit

// The value's parsing, display and change report; the user's changes go to
// the widget.
class TdxValueEdit::TCore final : public TtlValueEdit
{
public:
    TCore(TdxValueEdit& owner, std::unique_ptr<TEditValue> value, TtlEditKind kind)
        : TtlValueEdit(std::move(value), kind), fOwner(&owner)
    {
        // a value set by the program shows at once, without a user change
        Value().OnChange = [this]
        {
            Display();
            fOwner->ShowValue();
        };
    }

protected:
    void UserChanged() override { fOwner->UserChanged(); }

private:
    TdxValueEdit* fOwner;
};

TdxValueEdit::TdxValueEdit(std::unique_ptr<TEditValue> value, TtlEditKind kind, const QString& caption,
                           bool showCaption, int width, QWidget* parent)
    : TpltValueField(caption, showCaption, width, kind, QString::fromStdString(value->GetUnitText()), parent)
{
    fCore = std::make_unique<TCore>(*this, std::move(value), kind);
    Typed = [this](const std::string& text)
    {
        // a slot must not raise: what the parsing raised is shown instead
        try
        {
            fCore->Typed(text);
        }
        catch (const std::exception& e)
        {
            ShowValue();
            MessageSink().ShowError(e.what());
        }
        ShowValue();
    };
    ShowValue();
}

TdxValueEdit::~TdxValueEdit()
{
    Typed = nullptr;
}

void TdxValueEdit::SetText(const std::string& text)
{
    try
    {
        fCore->SetText(text);
    }
    catch (...)
    {
        ShowValue();
        throw;
    }
    ShowValue();
}

std::string TdxValueEdit::Text() const
{
    return Edit()->text().toStdString();
}

TEditValue& TdxValueEdit::Value() noexcept
{
    return fCore->Value();
}

const TEditValue& TdxValueEdit::Value() const noexcept
{
    return fCore->Value();
}

void TdxValueEdit::ShowValue()
{
    const QString shown = QString::fromStdString(fCore->DisplayedText());
    if (Edit()->text() != shown)
        Edit()->setText(shown);
}

void TdxValueEdit::UserChanged()
{
    if (OnChange)
        OnChange();
}

bool TdxValueEdit::PlaceOnToolOptions(int index, bool beginGroup)
{
    TMainBaseForm* main = TMainBaseForm::Main();
    if (!main)
        return false;
    // the bar's action owns the widget from now on (closing the main window
    // frees both); freeing the widget takes its action off the bar
    auto* action = new QWidgetAction(main);
    action->setDefaultWidget(this);
    action->setText(Edit()->objectName());
    QObject::connect(this, &QObject::destroyed, action, &QObject::deleteLater);
    main->AddToolOptionItem(action, index, beginGroup);
    return true;
}

// --- the kinds

TdxCalculatingEdit::TdxCalculatingEdit(const QString& caption, bool showCaption, int width, QWidget* parent)
    : TdxCalculatingEdit(TtlEditKind::Calculating, caption, showCaption, width, parent)
{
}

TdxCalculatingEdit::TdxCalculatingEdit(TtlEditKind kind, const QString& caption, bool showCaption, int width,
                                       QWidget* parent)
    : TdxValueEdit(std::make_unique<TCalculatingEditValue>(), kind, caption, showCaption, width, parent)
{
}

TCalculatingEditValue& TdxCalculatingEdit::Calculating() noexcept
{
    return static_cast<TCalculatingEditValue&>(Value());
}

double TdxCalculatingEdit::GetValue() const
{
    return static_cast<const TCalculatingEditValue&>(Value()).GetValue();
}

TdxMetricEdit::TdxMetricEdit(const QString& caption, bool showCaption, int width, QWidget* parent)
    : TdxMetricEdit(std::make_unique<TMetricEditValue>(1, 0), caption, showCaption, width, parent)
{
}

TdxMetricEdit::TdxMetricEdit(std::unique_ptr<TMetricEditValue> value, const QString& caption,
                             bool showCaption, int width, QWidget* parent)
    : TdxValueEdit(std::move(value), TtlEditKind::Metric, caption, showCaption, width, parent)
{
}

TMetricEditValue& TdxMetricEdit::Metric() noexcept
{
    return static_cast<TMetricEditValue&>(Value());
}

const TMetricEditValue& TdxMetricEdit::Metric() const noexcept
{
    return static_cast<const TMetricEditValue&>(Value());
}

TdxAngleEdit::TdxAngleEdit(const QString& caption, bool showCaption, int width, QWidget* parent)
    : TdxMetricEdit(std::make_unique<TMetricEditValue>(kDegrees, 1), caption, showCaption, width, parent)
{
}

TdxAutoFillCalculatingEdit::TdxAutoFillCalculatingEdit(std::string key, const QString& caption,
                                                       bool showCaption, int width, bool focus,
                                                       QWidget* parent)
    : TdxCalculatingEdit(TtlEditKind::AutoFillCalculating, caption, showCaption, width, parent),
      fKey(std::move(key))
{
    const bool autoFill = TtlToolSettings::Get().GetAutoFillControls();
    if (!autoFill)
        return;
    if (const TBoxed* stored = TAutoFillRepository::Instance().Get(fKey))
        SetText(stored->ToString());
    // taken once the bar shows the widget
    if (focus)
        Edit()->setFocus(Qt::OtherFocusReason);
}

void TdxAutoFillCalculatingEdit::UserChanged()
{
    const double value = IsEmpty() ? 0.0 : GetValue();
    TAutoFillRepository::Instance().Put(fKey, std::make_unique<TBoxedDouble>(value));
    TdxCalculatingEdit::UserChanged();
}

} // namespace sy
