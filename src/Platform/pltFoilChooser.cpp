/*
 * Shows foils and their layers as a tree in the drop-down of a combo box and turns clicks on it
 * into calls of fChooser. Bind gives the chooser a view's visibility; when the chooser reports a
 * change, FillModel copies its nodes into the item model and stores the text and image that
 * paintEvent draws. Mouse events of the tree are caught in eventFilter, which finds the foil and
 * layer names in the item's data roles and tells a click on the icon from one on the text.
 */
#include "Platform/pltFoilChooser.h"

#include "Views/visFoils.h"
#include "Views/visViews.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTreeView>

namespace sy
{

namespace
{

// Each item carries its foil and layer names under these roles, so that a row can be traced back
// to the chooser's terms without a pointer to its node.
constexpr int kFoilRole = Qt::UserRole + 1;
constexpr int kLayerRole = Qt::UserRole + 2;
constexpr int kIconSize = 16;

// A foil: a sheet lying slanted in the lower half of the icon.
void DrawSheet(QPainter& p, double y, const QColor& fill, const QColor& line)
{
    QPolygonF sheet;
    sheet << QPointF(4.5, y) << QPointF(15.5, y) << QPointF(11.5, y + 4) << QPointF(0.5, y + 4);
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    p.drawPolygon(sheet);
}

void DrawEye(QPainter& p, const QColor& line, const QColor& pupil)
{
    // A quadratic curve reaches only halfway to its control point: with ends at y 5.5 and controls
    // at -1.5 and 12.5 the eye spans y 2 to 9 and stays clear of the sheet starting at 11.
    QPainterPath eye;
    eye.moveTo(1.5, 5.5);
    eye.quadTo(8, -1.5, 14.5, 5.5);
    eye.quadTo(8, 12.5, 1.5, 5.5);
    p.setPen(QPen(line, 1));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(pupil);
    p.drawEllipse(QPointF(8, 5.5), 2.2, 2.2);
}

void DrawPadlock(QPainter& p, const QColor& line, const QColor& body)
{
    p.setPen(QPen(line, 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the ellipse. It
    // ends at y 4.25, where the two short lines take over down to the body at 5.5.
    p.drawArc(QRectF(5, 0.75, 6, 7), 0, 180 * 16);
    p.drawLine(QPointF(5, 4.25), QPointF(5, 5.5));
    p.drawLine(QPointF(11, 4.25), QPointF(11, 5.5));
    p.setPen(QPen(line, 1));
    p.setBrush(body);
    p.drawRect(QRectF(3.5, 5.5, 9, 5));
}

} // namespace

QPixmap pltFoilChooserIcon(int index)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    // An index without a picture gives a fully transparent pixmap of the usual size, not a null
    // one.
    if (index < 0 || index >= TvisFoilChooser::ImageCount)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // 3 to 5: the same pictures in grey, for a foil whose layers differ
    const bool gray = index >= 3 && index <= 5;
    const QColor line = gray ? QColor(128, 128, 128) : QColor(0, 0, 128);
    const QColor sheet = gray ? QColor(224, 224, 224) : QColor(255, 255, 200);
    // The grey pictures fold onto the coloured ones: 4 % 3 is 1, the padlock again. 6 % 3 would be
    // 0, the visible foil, so 6 gets 3 added and lands in the default case.
    switch (index % 3 + (index == 6 ? 3 : 0))
    {
    case 0: // visible
        DrawSheet(p, 11, sheet, line);
        DrawEye(p, line, gray ? QColor(96, 96, 96) : QColor(0, 128, 0));
        break;
    case 1: // locked
        DrawSheet(p, 11, sheet, line);
        DrawPadlock(p, line, gray ? QColor(160, 160, 160) : QColor(200, 160, 0));
        break;
    case 2: // hidden
        DrawSheet(p, 11, gray ? QColor(240, 240, 240) : QColor(230, 230, 230), line);
        DrawEye(p, line, gray ? QColor(96, 96, 96) : QColor(0, 128, 0));
        p.setPen(QPen(gray ? QColor(96, 96, 96) : QColor(200, 0, 0), 2));
        p.drawLine(QPointF(2, 10), QPointF(14, 1));
        break;
    default: // a layer: three sheets in a stack
        DrawSheet(p, 2.5, QColor(255, 255, 255), line);
        DrawSheet(p, 6.5, QColor(230, 240, 255), line);
        DrawSheet(p, 10.5, QColor(200, 220, 255), line);
        break;
    }
    return pixmap;
}

TpltFoilChooser::TpltFoilChooser(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QString::fromUtf8(TvisFoilChooser::Caption));
    setToolTip(QString::fromUtf8(TvisFoilChooser::Caption));
    setMinimumContentsLength(16);
    for (int i = 0; i < TvisFoilChooser::ImageCount; ++i)
        fIcons[i] = QIcon(pltFoilChooserIcon(i));
    fModel = new QStandardItemModel(this);
    setModel(fModel);
    fTree = new QTreeView;
    fTree->setHeaderHidden(true);
    fTree->setIconSize(QSize(kIconSize, kIconSize));
    fTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setView(fTree); // the combo box owns it
    // Mouse events of an item view arrive at its viewport, not at the view itself. Qt runs the
    // filter installed last first, so this stays after setView to see clicks ahead of the combo
    // box's own handling.
    fTree->viewport()->installEventFilter(this);
    fChooser.OnChanged = [this] { FillModel(); };
    // Stays disabled until Bind gets a view.
    setEnabled(false);
}

TpltFoilChooser::~TpltFoilChooser()
{
    // fChooser is destroyed after this body; a change it reported from then on would call
    // FillModel on a widget already being taken apart.
    fChooser.OnChanged = nullptr;
}

// Null unbinds: the chooser is left without a visibility and the box is disabled.
void TpltFoilChooser::Bind(TvisView2D* view)
{
    fView = view;
    fChooser.SetVisibility(view != nullptr ? &view->Visibility() : nullptr);
    fChooser.AddView(view);
    setEnabled(view != nullptr);
}

// Follows the active view on demand: showPopup and the click handling call it so that they act on
// the view the source names now. Without a source the view given to Bind stays.
void TpltFoilChooser::CheckSource()
{
    if (!fViewSource)
        return;
    TvisView2D* active = fViewSource();
    if (active != fView)
        Bind(active);
}

void TpltFoilChooser::FillModel()
{
    // Changing the model or the current index can lead back here through signals; the nested call
    // returns at once instead of clearing the model in the middle of the fill.
    if (fFilling)
        return;
    fFilling = true;
    // Deletes all items, so a pointer got from FindItem or itemFromIndex must not be used after a
    // refill.
    fModel->clear();
    const auto& nodes = fChooser.Nodes();
    auto makeItem = [this](const TvisChooserNode& node)
    {
        auto* item = new QStandardItem(QString::fromStdString(node.Text()));
        item->setEditable(false);
        item->setData(QString::fromStdString(node.Foil), kFoilRole);
        item->setData(QString::fromStdString(node.Layer), kLayerRole);
        // A node whose image index is out of range gets no icon; IconRect is then empty and the
        // whole row counts as text.
        if (node.ImageIndex >= 0 && node.ImageIndex < TvisFoilChooser::ImageCount)
            item->setIcon(fIcons[node.ImageIndex]);
        return item;
    };
    for (const TvisChooserNode& node : nodes)
    {
        QStandardItem* item = makeItem(node);
        for (const TvisChooserNode& child : node.Children)
            item->appendRow(makeItem(child));
        fModel->appendRow(item);
    }
    const int selected = fChooser.SelectedIndex();
    // The combo box counts top-level rows only, so its current index is always a foil, never a
    // layer; -1 clears the choice.
    setCurrentIndex(selected);
    if (selected >= 0)
        fTree->setCurrentIndex(fModel->index(selected, 0));
    // New items start collapsed, so expanding has to follow the fill.
    fTree->expandAll();
    // painting must not reach into the visibility: its view may be gone
    // before the next binding
    fShownText = CurrentText();
    fShownImage = selected >= 0 ? nodes[static_cast<size_t>(selected)].ImageIndex : -1;
    fFilling = false;
    update();
}

// An empty layer asks for the foil's own row. The result is nullptr when no row matches and is
// valid only until the next refill.
QStandardItem* TpltFoilChooser::FindItem(const std::string& foil, const std::string& layer) const
{
    const QString f = QString::fromStdString(foil);
    const QString l = QString::fromStdString(layer);
    for (int i = 0; i < fModel->rowCount(); ++i)
    {
        QStandardItem* top = fModel->item(i);
        if (top->data(kFoilRole).toString() != f)
            continue;
        if (layer.empty())
            return top;
        for (int j = 0; j < top->rowCount(); ++j)
            if (top->child(j)->data(kLayerRole).toString() == l)
                return top->child(j);
    }
    return nullptr;
}

QRect TpltFoilChooser::IconRect(const QStandardItem* item) const
{
    if (item == nullptr || item->icon().isNull())
        return {};
    // For a row starting at x 20 the icon zone is 22 wide and covers 20 to 41; TextRect then
    // starts at 42, so the two zones neither overlap nor leave a gap.
    const QRect row = fTree->visualRect(item->index());
    // the icon and the margins the style keeps around it
    return {row.left(), row.top(), kIconSize + 6, row.height()};
}

QRect TpltFoilChooser::TextRect(const QStandardItem* item) const
{
    if (item == nullptr)
        return {};
    QRect row = fTree->visualRect(item->index());
    const QRect icon = IconRect(item);
    if (!icon.isNull())
        row.setLeft(icon.right() + 1);
    return row;
}

void TpltFoilChooser::showPopup()
{
    // Comes before the rebuild, so that the tree is built for the view active now.
    CheckSource();
    // the drop-down shows the tree as it is now, fully expanded
    fChooser.Rebuild();
    QComboBox::showPopup();
}

bool TpltFoilChooser::eventFilter(QObject* watched, QEvent* event)
{
    // True ends an event here, false lets the tree handle it as usual; events of other objects go
    // to the base class.
    if (watched != fTree->viewport())
        return QComboBox::eventFilter(watched, event);
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = fTree->indexAt(pos);
        QStandardItem* item = fModel->itemFromIndex(index);
        if (item == nullptr)
            return true;
        // The row's rectangle starts after the indentation, so a position left of it lies in the
        // branch area and only folds or unfolds the row.
        if (pos.x() < fTree->visualRect(index).left())
        {
            // the branch mark
            fTree->setExpanded(index, !fTree->isExpanded(index));
            return true;
        }
        CheckSource();
        const std::string foil = item->data(kFoilRole).toString().toStdString();
        const std::string layer = item->data(kLayerRole).toString().toStdString();
        // the item is gone once the chooser rebuilds the tree
        if (IconRect(item).contains(pos))
            fChooser.ClickIcon(foil, layer);
        else
            fChooser.ClickText(foil, layer);
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // the drop-down stays open and no row becomes the combo's choice
        return true;
    default:
        return false;
    }
}

// With a visibility bound, the folder's current foil is named, whichever row is selected; the
// chooser's own text serves only without one.
QString TpltFoilChooser::CurrentText() const
{
    if (TvisVisibility* visibility = fChooser.Visibility())
        return QString::fromStdString(visibility->Folder().GetCurrentFoilName());
    return QString::fromStdString(fChooser.Text());
}

void TpltFoilChooser::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // initStyleOption takes text and icon from the current item; both are replaced by what
    // FillModel stored, and an image of -1 leaves the icon empty.
    option.currentText = fShownText;
    option.currentIcon =
        fShownImage >= 0 && fShownImage < TvisFoilChooser::ImageCount ? fIcons[fShownImage] : QIcon();
    option.iconSize = QSize(kIconSize, kIconSize);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace sy
