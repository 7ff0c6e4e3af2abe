#pragma once
// The value edits of the tool-option bar: an edit value (plain or metric,
// Part of the tools' value parsing) shown by an edit field of the platform.
// What the user typed is parsed when the field is left or Enter is pressed;
// the field then shows the value's own text ("2,5m" in an "mm" edit shows
// "2500"). Remembering edits restore the last text typed under their key
// in this program run when "AutoFillControls" is on.

#include "Tools/tlValueEdits.h"

#include <functional>
#include <memory>
#include <string>

namespace sy
{

// An edit field on the tool-option bar; freeing it takes it off the bar.
class ItlEditItem
{
public:
    virtual ~ItlEditItem() = default;
    virtual std::string GetText() const = 0;
    // Shows the text; it is not parsed again.
    virtual void SetText(const std::string& text) = 0;
    // The keyboard goes to the field.
    virtual void SetFocus() = 0;
};

// Where edit fields are placed: the main window's bar "ToolOptions". The
// field calls `typed` with its text when the user is done with it, and
// drops the upper-case letters the kind leaves to the tools.
class ItlEditBar
{
public:
    virtual std::unique_ptr<ItlEditItem> AddEdit(const std::string& caption, bool showCaption, int width,
                                                 TtlEditKind kind, int position, bool beginGroup,
                                                 std::function<void(const std::string& typed)> typed) = 0;

protected:
    ~ItlEditBar() = default;
};

namespace tl
{
// None: value edits have no field and keep their value to themselves.
ItlEditBar* SetEditBar(ItlEditBar* bar);
ItlEditBar* EditBar();
} // namespace tl

class TtlValueEdit
{
public:
    TtlValueEdit(std::unique_ptr<TEditValue> value, TtlEditKind kind);
    virtual ~TtlValueEdit();
    TtlValueEdit(const TtlValueEdit&) = delete;
    TtlValueEdit& operator=(const TtlValueEdit&) = delete;

    // Puts a field on the bar; false without a bar.
    bool Place(const std::string& caption, bool showCaption, int width, int position, bool beginGroup);
    // Parses the text unless it is the value's own, then shows the value.
    void SetText(const std::string& text);
    // The user finished typing: the text is taken and the change reported.
    void Typed(const std::string& text);
    // What the field shows (the value's text without a field).
    std::string DisplayedText() const;
    TEditValue& Value() noexcept { return *fValue; }
    const TEditValue& Value() const noexcept { return *fValue; }
    ItlEditItem* Item() const noexcept { return fItem.get(); }
    TtlEditKind Kind() const noexcept { return fKind; }
    // Runs after the user changed the value.
    std::function<void()> OnChange;

protected:
    virtual void UserChanged();
    void Display();

private:
    std::unique_ptr<TEditValue> fValue;
    std::unique_ptr<ItlEditItem> fItem;
    TtlEditKind fKind;
    std::string fShown;
};

// A length in "mm" without decimals.
class TtlMetricEdit : public TtlValueEdit
{
public:
    explicit TtlMetricEdit(TtlEditKind kind = TtlEditKind::Metric);
    TMetricEditValue& Metric() noexcept;
    const TMetricEditValue& Metric() const noexcept;
    bool IsEmpty() const { return Value().IsEmpty(); }
    double Metres() const;
    // Shows a length (metres) without reporting a change.
    void SetMetres(double metres);
    void Clear();
};

// A metric edit that remembers its last text under a key.
class TtlAutoFillMetricEdit : public TtlMetricEdit
{
public:
    // Placed on the bar at once (in front); `changed` runs after each
    // change the user makes.
    TtlAutoFillMetricEdit(std::string key, const std::string& caption, bool showCaption, int width,
                          bool focus, std::function<void()> changed);
    const std::string& Key() const noexcept { return fKey; }

protected:
    void UserChanged() override;

private:
    std::string fKey;
};

} // namespace sy
