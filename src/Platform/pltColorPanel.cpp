/*
 * Lets the user pick a colour for an option through Qt's colour dialog and, where the option
 * depends on a schema, through a list of schemas. A click on the panel loads the stored custom
 * colours into the dialog; OK stores them again and passes the chosen colour to panel and option.
 * Choosing a schema sets the option's schema index and has the panel read its colour anew. Panel
 * and box hold the option by reference, so it has to outlive both.
 */
#include "Platform/pltColorPanel.h"

#include "Options/optClusters.h"
#include "Platform/pltPainterMaps.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPalette>

#include <cstdio>

namespace sy
{

std::optional<TColorRef> pltParseCustomColor(const std::string& text)
{
    // "ColorX=" followed by up to eight hex digits.
    const auto eq = text.find('=');
    // One to eight digits are accepted, as many as fit in 32 bits; the name before the sign is not
    // checked.
    if (eq == std::string::npos || eq + 1 >= text.size() || text.size() - eq - 1 > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (size_t i = eq + 1; i < text.size(); ++i)
    {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + uint32_t(digit);
    }
    // Drops a possible fourth byte: ColorA=CF8A00 and ColorA=FFCF8A00 both give CF8A00.
    return value & 0xFFFFFF;
}

std::string pltCustomColorText(int index, TColorRef color)
{
    char buffer[32];
    // Index 0 gives A and 15 gives P. Zeros pad the value to six digits, so 8A00 at index 1
    // becomes ColorB=008A00.
    std::snprintf(buffer, sizeof buffer, "Color%c=%06X", char('A' + index), unsigned(color & 0xFFFFFF));
    return buffer;
}

void pltLoadCustomColors()
{
    std::vector<std::string> list;
    ToptAppBase::Instance().GetCustomColors(list);
    // The position in the list decides the slot, not the letter in the text. An unreadable entry
    // leaves its slot as it was and does not shift the ones after it.
    for (size_t i = 0; i < list.size() && int(i) < QColorDialog::customCount(); ++i)
        if (auto c = pltParseCustomColor(list[i]))
            QColorDialog::setCustomColor(int(i), pltQColor(*c));
}

void pltStoreCustomColors()
{
    std::vector<std::string> list;
    const int n = std::min(QColorDialog::customCount(), 16);
    for (int i = 0; i < n; ++i)
        list.push_back(pltCustomColorText(i, pltColorRef(QColorDialog::customColor(i))));
    ToptAppBase::Instance().SetCustomColors(list);
}

std::optional<TColorRef> pltChooseColor(TColorRef initial, QWidget* parent)
{
    pltLoadCustomColors();
    QColorDialog dialog(pltQColor(initial), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    pltStoreCustomColors();
    return pltColorRef(dialog.selectedColor());
}

TpltColorPanel::TpltColorPanel(Tv2dColorOption& option, QWidget* parent) : QFrame(parent), fOption(option)
{
    // A single border, no caption: the colour is the panel.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString::fromStdString(option.Caption));
    Refresh();
}

void TpltColorPanel::SetColor(TColorRef color)
{
    fColor = color & 0xFFFFFF;
    QPalette p = palette();
    p.setColor(QPalette::Window, pltQColor(fColor));
    setPalette(p);
    update();
}

void TpltColorPanel::Refresh()
{
    SetColor(fOption.GetColor());
}

bool TpltColorPanel::Choose()
{
    const std::optional<TColorRef> chosen = pltChooseColor(fColor, this);
    if (!chosen)
        return false;
    SetColor(*chosen);
    fOption.SetColor(*chosen);
    return true;
}

void TpltColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Moving off the panel before letting go cancels the click, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Choose();
    QFrame::mouseReleaseEvent(event);
}

TpltSchemaBox::TpltSchemaBox(Tv2dColorOption& option, TpltColorPanel* panel, QWidget* parent)
    : QComboBox(parent), fOption(option), fPanel(panel)
{
    setEditable(false); // a fixed list
    setFrame(false);    // flat
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    setPalette(p);
    const Tv2dColorSchema& schema = Tv2dColorSchema::Instance();
    for (const auto& name : schema.Names)
        addItem(QString::fromStdString(name));
    const int current = schema.CurrentSchemaIndex();
    if (current >= 0)
    {
        setCurrentIndex(current);
        // The activated signal reports choices by the user, not setCurrentIndex, so option and
        // panel are brought in line by hand. The index has to be set before Refresh reads the
        // option's colour.
        fOption.SchemaIndex = current;
        if (fPanel)
            fPanel->Refresh();
    }
    connect(this, &QComboBox::activated, this, [this](int index) { Choose(index); });
}

void TpltSchemaBox::Choose(int index)
{
    if (index < 0)
        return;
    fOption.SchemaIndex = index;
    if (fPanel)
        fPanel->Refresh();
}

TpltColorPanel* pltCreateColorEditor(Tv2dColorOption& option, QWidget* parent)
{
    return new TpltColorPanel(option, parent);
}

// The box keeps a plain pointer to the panel, so the panel has to stay alive as long as the box
// can be used.
QWidget* pltCreateColorUnitLabel(Tv2dColorOption& option, TpltColorPanel* panel, QWidget* parent)
{
    if (!option.SchemaDependent)
        return nullptr;
    return new TpltSchemaBox(option, panel, parent);
}

} // namespace sy
