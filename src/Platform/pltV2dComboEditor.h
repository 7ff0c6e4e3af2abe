#pragma once
// The combo box editors of the crayon options (pen style, fill style,
// dimension bound, font, font style, text alignment): a QComboBox bound to
// the option's core, each item painted by the core's sample drawing through
// the QPainter canvas; and the screen and printer font lists of the font
// option.

#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dOptionEditors.h"

#include <QComboBox>
#include <QStyledItemDelegate>

namespace sy
{

class TpltV2dComboEditor : public QComboBox
{
public:
    // The option must outlive the editor.
    TpltV2dComboEditor(Tv2dComboOption& option, QWidget* parent = nullptr);
    // The editor placed in the rectangle; the rectangle's bottom becomes the
    // editor's bottom.
    static TpltV2dComboEditor* CreateEditor(Tv2dComboOption& option, QRect& rect, QWidget* parent);

    Tv2dComboOption& Option() const { return *fOption; }
    // Re-reads items, selection and the enabled state from the option.
    void Reload();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tv2dComboOption* fOption;
    bool fLoading = false;
};

// Paints the items of a TpltV2dComboEditor through the option's samples.
class TpltV2dComboDelegate : public QStyledItemDelegate
{
public:
    explicit TpltV2dComboDelegate(Tv2dComboOption& option, QObject* parent)
        : QStyledItemDelegate(parent), fOption(&option)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& style, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& style, const QModelIndex& index) const override;

private:
    Tv2dComboOption* fOption;
};

// Draws one item sample of the option into a rectangle of a painter.
void pltDrawComboItem(QPainter& painter, Tv2dComboOption& option, int index, const QRect& rect,
                      bool selected);

// Fonts of the screen and of the printer as Qt sees them. Qt prints with
// the fonts it shows, so both lists are the font database's families;
// "Arial" resolves to the family the system draws it with.
class TpltFontSource : public Iv2dFontSource
{
public:
    std::vector<std::string> ScreenFonts() override;
    std::vector<std::string> PrinterFonts() override;
    std::string ResolvedFamily(const std::string& name) override;
};

} // namespace sy
