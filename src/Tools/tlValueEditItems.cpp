/*
 * Ties an edit value to a field on the edit bar, in both directions. A change from the program
 * reaches the field through the value's OnChange and Display; text typed by the user comes in
 * through Typed, which parses it and reports to the edit's own OnChange only if the value really
 * changed. The metric edits build on this, and the last one also remembers what was typed under a
 * key.
 */
#include "Tools/tlValueEditItems.h"

#include "Tools/tlToolSettings.h"

#include <cmath>

namespace sy
{

namespace
{
ItlEditBar* gEditBar = nullptr;
// Metres, as the unit index of a metric value.
constexpr int kMetres = 4;
} // namespace

namespace tl
{
ItlEditBar* SetEditBar(ItlEditBar* bar)
{
    ItlEditBar* old = gEditBar;
    gEditBar = bar;
    return old;
}

ItlEditBar* EditBar()
{
    return gEditBar;
}
} // namespace tl

// --- TtlValueEdit

TtlValueEdit::TtlValueEdit(std::unique_ptr<TEditValue> value, TtlEditKind kind)
    : fValue(std::move(value)), fKind(kind)
{
    // a value changed from the program shows at once
    fValue->OnChange = [this] { Display(); };
}

TtlValueEdit::~TtlValueEdit()
{
    // Both the value and the bar item hold callbacks that point to this object, so they are cut
    // off before the members go.
    fValue->OnChange = nullptr;
    fItem.reset();
}

bool TtlValueEdit::Place(const std::string& caption, bool showCaption, int width, int position,
                         bool beginGroup)
{
    ItlEditBar* bar = tl::EditBar();
    if (!bar)
        return false;
    fItem = bar->AddEdit(caption, showCaption, width, fKind, position, beginGroup,
                         [this](const std::string& typed) { Typed(typed); });
    Display();
    return fItem != nullptr;
}

void TtlValueEdit::Display()
{
    // The text is kept even without an item, so DisplayedText also works when there is no bar.
    fShown = fValue->GetText();
    if (fItem)
        fItem->SetText(fShown);
}

std::string TtlValueEdit::DisplayedText() const
{
    return fShown;
}

void TtlValueEdit::SetText(const std::string& text)
{
    // the value's own text is not parsed again (it may be rounded)
    if (fValue->GetText() != text)
    {
        try
        {
            fValue->SetText(text);
        }
        catch (...)
        {
            // Text that cannot be taken is replaced in the field by the value's own text, then the
            // caller gets the error.
            Display();
            throw;
        }
    }
    Display();
}

void TtlValueEdit::Typed(const std::string& text)
{
    const std::string before = fValue->GetText();
    // Emptiness is compared separately, because an empty value and a filled one may show the same
    // text. If SetText throws, nothing is reported.
    const bool wasEmpty = fValue->IsEmpty();
    SetText(text);
    if (fValue->GetText() != before || fValue->IsEmpty() != wasEmpty)
        UserChanged();
}

void TtlValueEdit::UserChanged()
{
    if (OnChange)
        OnChange();
}

// --- TtlMetricEdit

TtlMetricEdit::TtlMetricEdit(TtlEditKind kind) : TtlValueEdit(std::make_unique<TMetricEditValue>(1, 0), kind)
{
}

TMetricEditValue& TtlMetricEdit::Metric() noexcept
{
    // The constructor always makes a TMetricEditValue, which is what allows the unchecked cast.
    return static_cast<TMetricEditValue&>(Value());
}

const TMetricEditValue& TtlMetricEdit::Metric() const noexcept
{
    return static_cast<const TMetricEditValue&>(Value());
}

double TtlMetricEdit::Metres() const
{
    return Metric().Metres();
}

void TtlMetricEdit::SetMetres(double metres)
{
    // NaN and infinity are ignored and the old value stays.
    if (std::isfinite(metres))
        Metric().SetValue(kMetres, metres);
}

void TtlMetricEdit::Clear()
{
    Metric().Clear();
    Display();
}

// --- TtlAutoFillMetricEdit

TtlAutoFillMetricEdit::TtlAutoFillMetricEdit(std::string key, const std::string& caption, bool showCaption,
                                             int width, bool focus, std::function<void()> changed)
    : TtlMetricEdit(TtlEditKind::AutoFillMetric), fKey(std::move(key))
{
    const bool autoFill = TtlToolSettings::Get().GetAutoFillControls();
    if (autoFill)
        if (const TBoxed* stored = TAutoFillRepository::Instance().Get(fKey))
            SetText(stored->ToString());
    Place(caption, showCaption, width, 0, true);
    // the main window never announces when its tool options are shown, so
    // the field takes the keyboard as soon as it is placed
    if (autoFill && focus && Item())
        Item()->SetFocus();
    // Assigned last, so that neither the filling nor the placing above can call it.
    OnChange = std::move(changed);
}

void TtlAutoFillMetricEdit::UserChanged()
{
    // Stored before the callback runs, and also while automatic filling is off, so the text is
    // there once the option is switched on.
    TAutoFillRepository::Instance().Put(fKey, std::make_unique<TBoxedString>(DisplayedText()));
    TtlMetricEdit::UserChanged();
}

} // namespace sy
