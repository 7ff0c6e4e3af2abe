/*
 * Lets the user choose a line width as a pair of print width in millimetres and screen width in
 * pixels. Binding the combo box fills its list with the built-in pairs and the option's own; a
 * choice in the list or a pair entered in the dialog is then written back to the option. The two
 * width vectors run parallel to the list items, so one index serves all three and they must grow
 * together. The open list and the closed box share one painting function.
 */
#include "Platform/pltLineWidthEditors.h"

#include "Options/optAccessControls.h"
#include "Utils/utlFormat.h"
#include "v2d/Attribs/v2dAttribScopes.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace sy
{

// --- dialog ------------------------------------------------------------------

TpltLineWidthDialog::TpltLineWidthDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Neue Strichstärke"));
    auto* grid = new QGridLayout;
    fPixels = new QSpinBox(this);
    fPixels->setRange(0, 5);
    fPixels->setValue(1);
    fPrint = new QDoubleSpinBox(this);
    fPrint->setRange(0.1, 2.0);
    fPrint->setSingleStep(0.1);
    fPrint->setDecimals(2);
    fPrint->setValue(0.1);
    grid->addWidget(new QLabel(QStringLiteral("Bildschirmdarstellung"), this), 0, 0);
    grid->addWidget(fPixels, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pixel"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ausdruck"), this), 1, 0);
    grid->addWidget(fPrint, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // A fixed dialog border: the size follows the contents only.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

bool TpltLineWidthDialog::Execute()
{
    // Set anew on each run, so values from an earlier run, or from the constructor, are not
    // offered again.
    fPixels->setValue(1);
    // The range ends at 2.0, so 1000 becomes 2.00.
    fPrint->setValue(1000); // cut to the field's maximum
    // Must come before the move, which centres the dialog by its current size. With 1920 x 1040
    // available from the origin and a dialog of 200 x 100, the centres (959, 519) and (99, 49) put
    // it at (860, 470).
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

double TpltLineWidthDialog::GetPrintWidth() const
{
    return fPrint->value();
}

int TpltLineWidthDialog::GetPixelWidth() const
{
    return fPixels->value();
}

// --- combo box ---------------------------------------------------------------

void pltPaintLineWidthItem(QPainter& painter, const QRect& rect, const QString& text, int pixelWidth)
{
    // The height governs the whole item: it sets the font size and also how far the sample line is
    // indented.
    const int h = std::abs(rect.height());
    painter.save();
    painter.fillRect(rect, Qt::white);
    QFont font = painter.font();
    // Qt needs a pixel size above zero, so very low items still get 1. An item 16 high gets
    // characters of 12.
    font.setPixelSize(std::max(1, h - 4)); // characters 4 pixels lower than the item
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect.adjusted(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    QPen pen(Qt::black);
    // Qt draws a pen of width 0 as a line one pixel wide, so a pair with 0 pixels still shows a
    // sample.
    pen.setWidth(std::max(pixelWidth, 0));
    // A flat cap ends the line exactly at its end points; a square one would lengthen thick
    // samples at both ends.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    const int y = rect.top() + rect.height() / 2;
    // The text keeps the first two item heights, and 4 pixels stay free on the right. In an item
    // 100 wide and 16 high at the origin, the line runs from x = 32 to x = 96 at y = 8.
    painter.drawLine(QPoint(rect.left() + 2 * h, y), QPoint(rect.right() + 1 - 4, y));
    painter.restore();
}

namespace
{

// The pixel width travels with the item under this role, because the item's text holds the print
// width only.
constexpr int PixelRole = Qt::UserRole + 1;

// Paints the rows of the open list with the function that also paints the closed box, so both look
// alike. The pixel width comes from PixelRole, so an item added without that role would be drawn
// with width 0.
class TLineWidthDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        pltPaintLineWidthItem(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                              index.data(PixelRole).toInt());
        if (option.state & QStyle::State_Selected)
        {
            // The choice in the open list shows as an inverted frame.
            painter->save();
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel past the rectangle's width and height; the
            // reduction keeps the frame inside its own row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still follows the text; the height is fixed so that all rows match.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), TpltLineWidthComboBox::ItemHeight);
    }
};

QString WidthText(double printWidth)
{
    return QString::fromStdString(FloatToStrFixed(printWidth, 2));
}

} // namespace

const std::vector<std::pair<double, int>>& TpltLineWidthComboBox::BuiltInWidths()
{
    // Print width first, then pixels. Different print widths may share a pixel width (0.15 and
    // 0.25 both show as 1), so the pixels alone do not identify an entry.
    static const std::vector<std::pair<double, int>> widths{{0.15, 1}, {0.25, 1}, {0.35, 2},
                                                            {0.5, 2},  {0.7, 3},  {1.0, 3}};
    return widths;
}

TpltLineWidthComboBox::TpltLineWidthComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new TLineWidthDelegate(this));
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so filling the list
    // or selecting an item in code does not write to the option.
    connect(this, &QComboBox::activated, this, [this](int index) { Store(index); });
}

TpltLineWidthComboBox::~TpltLineWidthComboBox() = default;

// Rebuilds the list from scratch, so it may be called again for another option. The pointer is
// kept for Store and must stay valid while the box can still write. With null the box shows the
// built-in widths only and stores nothing.
void TpltLineWidthComboBox::Bind(Tv2dLineWidthOption* option)
{
    fOption = option;
    clear();
    fPixelWidths.clear();
    fPrintWidths.clear();
    for (const auto& [print, pixels] : BuiltInWidths())
    {
        fPrintWidths.push_back(print);
        fPixelWidths.push_back(pixels);
        addItem(WidthText(print));
        setItemData(count() - 1, pixels, PixelRole);
    }
    // Index 1 is the 0.25 entry; it stays selected only when there is no option.
    setCurrentIndex(1);
    // The option's pair is appended without a search for an equal one: after the six built-in
    // entries it becomes index 6 and is selected, even if it repeats one of them.
    if (fOption)
        AddWidth(fOption->GetPixelWidth(), fOption->GetPrintWidth());
}

// Extends both vectors and the list in step, then selects the new entry. It does not write to the
// option; a caller who wants that must call Store afterwards.
void TpltLineWidthComboBox::AddWidth(int pixels, double printWidth)
{
    fPixelWidths.push_back(pixels);
    fPrintWidths.push_back(printWidth);
    addItem(WidthText(printWidth));
    setItemData(count() - 1, pixels, PixelRole);
    setCurrentIndex(count() - 1);
}

void TpltLineWidthComboBox::Store(int index)
{
    // Covers a box without an option and the index -1 that Qt uses for no selection.
    if (!fOption || index < 0 || index >= Count())
        return;
    fOption->SetPrintWidth(PrintWidth(index));
    fOption->SetPixelWidth(PixelWidth(index));
}

void TpltLineWidthComboBox::paintEvent(QPaintEvent*)
{
    // The closed box shows its item as the list does.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the box without its text, since the item painter below adds text and sample
    // line itself.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int index = currentIndex();
    if (index >= 0 && index < Count())
    {
        // An item lower than the field is centred in it: with 6 pixels to spare it starts 3 below
        // the field's top. In a lower field the item shrinks to fit.
        const int h = std::min(ItemHeight, field.height());
        const QRect item(field.left(), field.top() + (field.height() - h) / 2, field.width(), h);
        pltPaintLineWidthItem(painter, item, itemText(index), PixelWidth(index));
    }
}

void TpltLineWidthComboBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The context menu asks for a new width pair; handled either way.
    event->accept();
    TpltLineWidthDialog dialog(this);
    // Cancelling leaves the list, the selection and the option as they were.
    if (!dialog.Execute())
        return;
    AddWidth(dialog.GetPixelWidth(), dialog.GetPrintWidth());
    // The selection made by AddWidth emits no activated signal, so the new pair has to be stored
    // here explicitly.
    Store(count() - 1);
}

// Takes position and width from the rectangle but the height from the box, and hands the height
// used back through `rect`. The option must outlive the box's use of it, because Bind keeps its
// address.
TpltLineWidthComboBox* pltCreateLineWidthEditor(Tv2dLineWidthOption& option, QRect& rect, QWidget* parent)
{
    auto* box = new TpltLineWidthComboBox(parent);
    box->Bind(&option);
    box->setGeometry(rect.left(), rect.top(), rect.width(), box->sizeHint().height());
    // QRect's bottom is the last row inside: a top of 10 and a height of 22 give 31.
    rect.setBottom(rect.top() + box->height() - 1);
    TAccessControl* control = option.GetAccessControl();
    // An option without access control counts as writable.
    box->setEnabled(!control || control->CanWrite());
    return box;
}

} // namespace sy
