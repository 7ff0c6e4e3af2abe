#pragma once
// The value edits of the tool bars as widgets: a caption, the field and the
// unit beside it. The field leaves the upper-case letters its kind does not
// need to the active view's tools, and holds the views' focus lock while it
// has the keyboard. What was typed is taken on Enter or when the field is
// left, and the field then shows the value's own text: "2,5m" in an "mm"
// edit shows "2500", "1200+300" shows "1500", "abc" is refused with a
// message and leaves the edit empty.

#include "Tools/tlValueEdits.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;

namespace sy
{

// Caption, field and unit. `Typed` runs with the field's text when the user
// is done with it (Enter, or the field left after a change).
class TpltValueField : public QWidget
{
public:
    TpltValueField(const QString& caption, bool showCaption, int width, TtlEditKind kind, const QString& unit,
                   QWidget* parent = nullptr);

    QLineEdit* Edit() const noexcept { return fEdit; }
    // None when the caption is not shown.
    QLabel* CaptionLabel() const noexcept { return fCaption; }
    QLabel* UnitLabel() const noexcept { return fUnit; }
    // An empty unit hides its label.
    void SetUnit(const QString& unit);
    TtlEditKind Kind() const noexcept { return fKind; }

    std::function<void(const std::string& typed)> Typed;

private:
    QLineEdit* fEdit;
    QLabel* fCaption = nullptr;
    QLabel* fUnit;
    TtlEditKind fKind;
    // while `Typed` runs with the field's text
    bool fTaking = false;
};

// A field with a value of its own: the value parses and formats, the field
// shows it.
class TdxValueEdit : public TpltValueField
{
public:
    ~TdxValueEdit() override;

    // Parses the text unless it is the value's own text, then shows the
    // value's text (also when parsing raised).
    void SetText(const std::string& text);
    // What the field shows.
    std::string Text() const;
    TEditValue& Value() noexcept;
    const TEditValue& Value() const noexcept;
    bool IsEmpty() const { return Value().IsEmpty(); }

    // Puts the widget on the main window's bar "ToolOptions" (at the index,
    // at the end when negative): the bar owns it from then on (hold it by a
    // QPointer), and freeing it takes it off the bar. False without a main
    // window.
    bool PlaceOnToolOptions(int index, bool beginGroup);

    // Runs after the user changed the value.
    std::function<void()> OnChange;

protected:
    TdxValueEdit(std::unique_ptr<TEditValue> value, TtlEditKind kind, const QString& caption,
                 bool showCaption, int width, QWidget* parent);
    // The user changed the value: runs OnChange.
    virtual void UserChanged();
    void ShowValue();

private:
    class TCore;
    std::unique_ptr<TCore> fCore;
};

// A plain number with four decimals; arithmetic is evaluated. Every
// upper-case letter goes to the tools.
class TdxCalculatingEdit : public TdxValueEdit
{
public:
    explicit TdxCalculatingEdit(const QString& caption = {}, bool showCaption = false, int width = 50,
                                QWidget* parent = nullptr);
    TCalculatingEditValue& Calculating() noexcept;
    double GetValue() const;

protected:
    TdxCalculatingEdit(TtlEditKind kind, const QString& caption, bool showCaption, int width,
                       QWidget* parent);
};

// A length in "mm" without decimals; C and M stay in the field ("cm", "mm").
class TdxMetricEdit : public TdxValueEdit
{
public:
    explicit TdxMetricEdit(const QString& caption = {}, bool showCaption = false, int width = 50,
                           QWidget* parent = nullptr);
    TMetricEditValue& Metric() noexcept;
    const TMetricEditValue& Metric() const noexcept;
    // The value in the unit; setting it shows it without a user change.
    double GetValue(int unit) const { return Metric().GetValue(unit); }
    void SetValue(int unit, double value) { Metric().SetValue(unit, value); }
    void Clear() { Metric().Clear(); }

protected:
    TdxMetricEdit(std::unique_ptr<TMetricEditValue> value, const QString& caption, bool showCaption,
                  int width, QWidget* parent);
};

// An angle in degrees ("°") with one decimal.
class TdxAngleEdit : public TdxMetricEdit
{
public:
    explicit TdxAngleEdit(const QString& caption = {}, bool showCaption = false, int width = 50,
                          QWidget* parent = nullptr);
    double Degrees() const { return GetValue(kDegrees); }
    static constexpr int kDegrees = 5;
};

// A calculating edit that remembers its last value under a key for this
// program run: with "AutoFillControls" on, a new edit of the same key starts
// with it (and takes the keyboard when asked to). It keeps every letter.
class TdxAutoFillCalculatingEdit : public TdxCalculatingEdit
{
public:
    TdxAutoFillCalculatingEdit(std::string key, const QString& caption, bool showCaption, int width,
                               bool focus, QWidget* parent = nullptr);
    const std::string& Key() const noexcept { return fKey; }

protected:
    void UserChanged() override;

private:
    std::string fKey;
};

} // namespace sy
