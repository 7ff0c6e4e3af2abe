#pragma once
// A remark list on Qt: a table view over an item model. The model's
// columns are the dataset fields, the view's columns the grid columns the
// remark data fields make; an image column shows the registry's status
// images by the field's value.

#include "Remarks/remDataFields.h"

#include <QIcon>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// The status images as icons: pixels of the mask colour transparent.
QIcon RemarkImageIcon(const TremImage& image);

// Draws a column's values as the image of its combo items.
class TpltRemarkImageDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TpltRemarkImageDelegate(std::vector<TremImageComboItem> items, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The icon of a value, null when no item has it.
    QIcon IconOf(const QString& value) const;
    const std::vector<TremImageComboItem>& Items() const noexcept { return fItems; }

private:
    std::vector<TremImageComboItem> fItems;
    std::vector<QIcon> fIcons;
};

class TpltRemarkGrid : public QTableView, public IremDataset, public IremGridTableView
{
    Q_OBJECT
public:
    explicit TpltRemarkGrid(QWidget* parent = nullptr);
    ~TpltRemarkGrid() override;

    // IremDataset: a column of the item model.
    void AddField(const std::string& name, TremFieldKind kind, const std::string& displayLabel) override;
    // IremGridTableView
    IremGridColumn& CreateColumn() override;

    // The registry's fields on this grid (dataset fields first).
    void BuildFromRegistry();
    // Appends a row of values by field name (missing fields empty).
    void AddRow(const std::vector<std::pair<std::string, QString>>& values);

    QStandardItemModel& Model() noexcept { return fModel; }
    int GridColumnCount() const noexcept { return static_cast<int>(fColumns.size()); }
    // The model column a grid column shows, -1 when unbound.
    int FieldColumn(int gridColumn) const;
    QString Caption(int gridColumn) const;
    TpltRemarkImageDelegate* ImageDelegate(int gridColumn) const;
    bool IsEditable(int gridColumn) const;

private:
    class TColumn;
    void Apply();

    QStandardItemModel fModel;
    std::vector<std::string> fFieldNames;
    std::vector<std::unique_ptr<TColumn>> fColumns;
};

} // namespace sy
