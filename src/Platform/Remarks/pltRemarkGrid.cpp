/*
 * Builds a table view from the remark field registry and fills it with rows. The registry adds
 * dataset fields, which become model columns, and creates grid columns, which just record their
 * settings; Apply then joins the two by field name and sets up the view. A column therefore has
 * two numbers, its place in the model and its place among the grid columns, and FieldColumn leads
 * from the second to the first. Rows come last, since AddRow makes one item for each field known
 * by then.
 */
#include "Platform/Remarks/pltRemarkGrid.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace sy
{

QIcon RemarkImageIcon(const TremImage& image)
{
    QImage picture(image.Width, image.Height, QImage::Format_ARGB32);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
        {
            // Pixels lie row by row: with a width of 16, x = 3 and y = 2 read entry 35. The mask
            // colour must match exactly to become transparent; any other value gets full alpha, so
            // 0x112233 becomes 0xFF112233.
            const uint32_t p = image.Pixels[size_t(y * image.Width + x)];
            picture.setPixel(x, y, p == TremImage::kMaskColor ? 0u : (0xFF000000u | p));
        }
    return QIcon(QPixmap::fromImage(picture));
}

TpltRemarkImageDelegate::TpltRemarkImageDelegate(std::vector<TremImageComboItem> items, QObject* parent)
    : QStyledItemDelegate(parent), fItems(std::move(items))
{
    const std::vector<TremImage>& images = TremDataFields::Instance().Images();
    // Each item gets an entry, an empty icon if its image index is out of range, because IconOf
    // uses one index for both lists.
    for (const TremImageComboItem& item : fItems)
        fIcons.push_back(item.ImageIndex >= 0 && item.ImageIndex < static_cast<int>(images.size())
                             ? RemarkImageIcon(images[size_t(item.ImageIndex)])
                             : QIcon());
}

QIcon TpltRemarkImageDelegate::IconOf(const QString& value) const
{
    // The first item with the value wins.
    for (size_t i = 0; i < fItems.size(); ++i)
        if (value == QString::fromStdString(fItems[i].Value))
            return fIcons[i];
    return {};
}

void TpltRemarkImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    initStyleOption(&plain, index);
    plain.text.clear();
    // The base class fills the option again from the index it is given. The invalid index keeps it
    // from bringing back the text just cleared, so a value without an icon shows an empty cell.
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const QIcon icon = IconOf(index.data(Qt::DisplayRole).toString());
    if (!icon.isNull())
        icon.paint(painter, option.rect, Qt::AlignCenter);
}

// Holds what the registry sets on a column. Caption, width, sizing and delegate reach the view in
// Apply, while Editable is read by AddRow for each new row.
class TpltRemarkGrid::TColumn : public IremGridColumn
{
public:
    void SetCaption(const std::string& caption) override { Caption = QString::fromStdString(caption); }
    void BindField(const std::string& fieldName) override { Field = fieldName; }
    void SetImageComboItems(const std::vector<TremImageComboItem>& items) override
    {
        // Made without a parent, so that this pointer is its one owner.
        Delegate = std::make_unique<TpltRemarkImageDelegate>(items, nullptr);
    }
    void SetEditable(bool editable) override { Editable = editable; }
    void SetHorzSizable(bool sizable) override { Sizable = sizable; }
    void SetWidth(int pixels) override { Width = pixels; }

    QString Caption;
    std::string Field;
    std::unique_ptr<TpltRemarkImageDelegate> Delegate;
    bool Editable = true;
    bool Sizable = true;
    // Negative leaves the width to the view.
    int Width = -1;
};

TpltRemarkGrid::TpltRemarkGrid(QWidget* parent) : QTableView(parent)
{
    setModel(&fModel);
}

TpltRemarkGrid::~TpltRemarkGrid()
{
    // the delegates go before the view that uses them
    for (int c = 0; c < fModel.columnCount(); ++c)
        setItemDelegateForColumn(c, nullptr);
}

void TpltRemarkGrid::AddField(const std::string& name, TremFieldKind, const std::string& displayLabel)
{
    // The position in fFieldNames is the model column number, so both must grow together.
    fFieldNames.push_back(name);
    const int column = fModel.columnCount();
    fModel.setColumnCount(column + 1);
    fModel.setHeaderData(column, Qt::Horizontal, QString::fromStdString(displayLabel));
}

IremGridColumn& TpltRemarkGrid::CreateColumn()
{
    // Held by pointer, so the returned reference stays valid when the vector grows.
    fColumns.push_back(std::make_unique<TColumn>());
    return *fColumns.back();
}

// With the fields A, B and C, a grid column bound to C gives 2. An index outside the grid columns
// throws, because of at().
int TpltRemarkGrid::FieldColumn(int gridColumn) const
{
    const std::string& field = fColumns.at(size_t(gridColumn))->Field;
    for (size_t i = 0; i < fFieldNames.size(); ++i)
        if (fFieldNames[i] == field)
            return static_cast<int>(i);
    return -1;
}

QString TpltRemarkGrid::Caption(int gridColumn) const
{
    return fColumns.at(size_t(gridColumn))->Caption;
}

TpltRemarkImageDelegate* TpltRemarkGrid::ImageDelegate(int gridColumn) const
{
    return fColumns.at(size_t(gridColumn))->Delegate.get();
}

bool TpltRemarkGrid::IsEditable(int gridColumn) const
{
    return fColumns.at(size_t(gridColumn))->Editable;
}

void TpltRemarkGrid::BuildFromRegistry()
{
    // The grid is passed twice, as the dataset that takes the fields and as the view that takes
    // the columns.
    TremDataFields::Instance().Build(*this, *this);
    Apply();
}

// The view shows the model columns the grid columns are bound to, in grid
// order, with the grid columns' captions, widths and editors.
void TpltRemarkGrid::Apply()
{
    QHeaderView* header = horizontalHeader();
    // Everything is hidden first, so that fields without a grid column stay out of sight.
    for (int c = 0; c < fModel.columnCount(); ++c)
        setColumnHidden(c, true);
    int visual = 0;
    for (int g = 0; g < GridColumnCount(); ++g)
    {
        const int column = FieldColumn(g);
        if (column < 0)
            continue;
        const TColumn& col = *fColumns[size_t(g)];
        setColumnHidden(column, false);
        fModel.setHeaderData(column, Qt::Horizontal, col.Caption);
        // Each move shifts other sections, so the current position is looked up anew. For model
        // columns A, B, C and grid columns C, A: C moves from 2 to 0, which leaves A at 1, already
        // its target. The counter skips unbound columns and leaves no gaps.
        header->moveSection(header->visualIndex(column), visual++);
        if (col.Delegate)
            setItemDelegateForColumn(column, col.Delegate.get());
        if (!col.Sizable)
            header->setSectionResizeMode(column, QHeaderView::Fixed);
        if (col.Width >= 0)
        {
            // a narrow image column is narrower than the header's default minimum
            if (col.Width < header->minimumSectionSize())
                header->setMinimumSectionSize(col.Width);
            setColumnWidth(column, col.Width);
        }
    }
}

void TpltRemarkGrid::AddRow(const std::vector<std::pair<std::string, QString>>& values)
{
    QList<QStandardItem*> row;
    for (size_t c = 0; c < fFieldNames.size(); ++c)
    {
        auto* item = new QStandardItem;
        // Names that are no field are ignored, and of two values for one field the later stays.
        for (const auto& [name, value] : values)
            if (name == fFieldNames[c])
                item->setText(value);
        // One read-only grid column on the field is enough to lock the item. The flag is set when
        // the row is made, so a later SetEditable does not reach existing rows.
        for (const auto& col : fColumns)
            if (col->Field == fFieldNames[c] && !col->Editable)
                item->setEditable(false);
        row.push_back(item);
    }
    // The model takes ownership of the items.
    fModel.appendRow(row);
}

} // namespace sy
