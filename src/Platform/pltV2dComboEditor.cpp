/*
 * Binds a QComboBox to an option of the core and paints its items with the option's own samples.
 * The delegate paints the popup list and paintEvent the closed field, both through
 * pltDrawComboItem. Reload copies the option's state into the box; a change of the index goes back
 * to the option unless a reload is running.
 */
#include "Platform/pltV2dComboEditor.h"

#include "Platform/pltPainterCanvas.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QStylePainter>

namespace sy
{

void pltDrawComboItem(QPainter& painter, Tv2dComboOption& option, int index, const QRect& rect, bool selected)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The sample is drawn into an image of its own with the origin at 0,0, so the option needs to
    // know nothing of the item's place in the list.
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(selected ? QColor(0, 0, 128) : QColor(Qt::white));
    {
        // The inner scope ends the canvas before the image is drawn to the painter.
        TpltImageCanvas canvas(image);
        Tv2dDeviceBrush brush;
        brush.Color = selected ? ColorRef(0, 0, 128) : clWhite;
        canvas.SetBrush(brush);
        option.DrawItem(canvas, index, {0, 0, rect.width(), rect.height()}, selected);
    }
    painter.drawImage(rect.topLeft(), image);
}

void TpltV2dComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& style,
                                 const QModelIndex& index) const
{
    pltDrawComboItem(*painter, *fOption, index.row(), style.rect,
                     (style.state & QStyle::State_Selected) != 0);
}

QSize TpltV2dComboDelegate::sizeHint(const QStyleOptionViewItem& style, const QModelIndex& index) const
{
    const QSize s = QStyledItemDelegate::sizeHint(style, index);
    // Short captions still leave room for a sample: a hint of 50 x 14 becomes 80 x 18.
    return {std::max(s.width(), 80), std::max(s.height(), 18)};
}

TpltV2dComboEditor::TpltV2dComboEditor(Tv2dComboOption& option, QWidget* parent)
    : QComboBox(parent), fOption(&option)
{
    setItemDelegate(new TpltV2dComboDelegate(option, this));
    Reload();
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                if (!fLoading)
                    fOption->SetItemIndex(index < 0 ? 0 : index);
            });
}

TpltV2dComboEditor* TpltV2dComboEditor::CreateEditor(Tv2dComboOption& option, QRect& rect, QWidget* parent)
{
    auto* editor = new TpltV2dComboEditor(option, parent);
    // The height is the box's own, not the rectangle's: with top 10 and a hint of 24 the bottom
    // handed back is 33, as QRect counts its last row in.
    editor->setGeometry(rect.left(), rect.top(), std::abs(rect.width()), editor->sizeHint().height());
    rect.setBottom(editor->geometry().bottom());
    return editor;
}

void TpltV2dComboEditor::Reload()
{
    // clear, addItem and setCurrentIndex emit currentIndexChanged; without the flag the emptied
    // box would write index 0 into the option before its real index is read.
    fLoading = true;
    clear();
    for (int i = 0; i < fOption->GetItemCount(); ++i)
        addItem(QString::fromStdString(fOption->GetItemCaption(i)));
    setCurrentIndex(fOption->GetItemIndex());
    setEnabled(fOption->IsEnabled());
    fLoading = false;
}

void TpltV2dComboEditor::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox style;
    initStyleOption(&style);
    style.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, style);
    const QRect field =
        this->style()->subControlRect(QStyle::CC_ComboBox, &style, QStyle::SC_ComboBoxEditField, this);
    // The closed field is painted unselected, and an empty box gets its frame alone.
    if (currentIndex() >= 0)
        pltDrawComboItem(painter, *fOption, currentIndex(), field, false);
}

std::vector<std::string> TpltFontSource::ScreenFonts()
{
    std::vector<std::string> names;
    for (const QString& f : QFontDatabase::families())
        names.push_back(f.toStdString());
    return names;
}

std::vector<std::string> TpltFontSource::PrinterFonts()
{
    return ScreenFonts();
}

std::string TpltFontSource::ResolvedFamily(const std::string& name)
{
    return QFontInfo(QFont(QString::fromStdString(name))).family().toStdString();
}

} // namespace sy
