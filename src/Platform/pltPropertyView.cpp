/*
 * Shows the properties of a provider's current category as a flat two-column list and routes keys
 * and mouse to the rows' editors. The model flattens groups into header rows and property rows and
 * holds a reference on each shown proxy; the delegate paints from it, and the view keeps its
 * selection as a property number, which skips headers. Notifications from the provider either
 * refresh values in place or cancel the open edit and rebuild the rows. An edit has to be
 * cancelled before its rows are replaced, since the editor works on a proxy and a row rectangle of
 * the old list.
 */
#include "Platform/pltPropertyView.h"

#include "Platform/pltPropertyEditors.h"
#include "Properties/propHolders.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlMessageSink.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace sy
{

namespace
{

// The length is passed along, so the text needs no terminator and may contain null characters.
QString ViewQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The input handlers wrap their editor calls in this. An empty function also ends as a message,
// since calling it throws std::bad_function_call; exceptions not derived from std::exception end
// silently.
void RunGuarded(const std::function<void()>& action) noexcept
{
    // Exceptions must not unwind through the event loop: they end as a
    // message to the user, as the handlers of the platform's loop would.
    try
    {
        action();
    }
    catch (const std::exception& e)
    {
        // Showing the message can throw as well, and an exception leaving a noexcept function
        // would terminate the program.
        try
        {
            MessageSink().ShowMessage(e.what());
        }
        catch (...)
        {
        }
    }
    catch (...)
    {
    }
}

// ---------------------------------------------------------------------------
// TPropertyItemModel

TPropertyItemModel::TPropertyItemModel(QObject* parent) : QAbstractItemModel(parent) {}

TPropertyItemModel::~TPropertyItemModel() = default;

// Flattens the category into rows and numbers the properties separately. Group A with two
// properties and group B with one give the rows A, a1, a2, B, b1, and fPropertyRows becomes 1, 2,
// 4. A null category leaves the list empty; a group without properties still gets its header.
void TPropertyItemModel::Reset(const TPropertyGroupCategory* category)
{
    beginResetModel();
    // the old rows go after the new list is in place, so that whatever a
    // released proxy's end runs never sees a half-built list
    std::vector<TRow> old = std::move(fRows);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
    // before being filled again.
    fRows.clear();
    fPropertyRows.clear();
    if (category)
    {
        const TPropertyGroupList& groups = category->Groups();
        for (int g = 0; g < groups.Count(); ++g)
        {
            const TPropertyGroup* group = groups.GetGroup(g);
            TRow header;
            header.Group = true;
            header.Caption = group->Caption();
            fRows.push_back(std::move(header));
            const TPropertyNodeListBase& nodes = group->Nodes();
            for (int n = 0; n < nodes.Count(); ++n)
            {
                TPropertyNode* node = nodes.GetNode(n);
                auto* proxy = node ? dynamic_cast<TPropertyProxy*>(node->Property()) : nullptr;
                // Nodes without a property proxy get neither a row nor a number, so property
                // numbers stay without gaps.
                if (!proxy)
                    continue;
                TRow row;
                row.Proxy = TRefPtr<TPropertyProxy>(proxy);
                row.PropertyRow = static_cast<int>(fPropertyRows.size());
                // The size of fRows before the push is the index this row is about to get, so this
                // line has to come before the next one.
                fPropertyRows.push_back(static_cast<int>(fRows.size()));
                fRows.push_back(std::move(row));
            }
        }
    }
    endResetModel();
    old.clear();
}

// Reports all cells as changed while rows, numbers and selection stay as they are. With no rows
// there is no valid index to report, hence the check.
void TPropertyItemModel::RefreshValues()
{
    if (!fRows.empty())
        emit dataChanged(index(0, CaptionColumn), index(static_cast<int>(fRows.size()) - 1, ValueColumn));
}

// Returns null for any number outside the list, -1 included; SelectNext relies on this to stop at
// the last row. The pointer is borrowed from the row, so a caller that runs code which may rebuild
// the list must hold its own reference.
TPropertyProxy* TPropertyItemModel::PropertyProxy(int propertyRow) const
{
    if (propertyRow < 0 || propertyRow >= PropertyCount())
        return nullptr;
    return fRows[static_cast<std::size_t>(fPropertyRows[static_cast<std::size_t>(propertyRow)])].Proxy.get();
}

int TPropertyItemModel::PropertyRowOf(const TPropertyProxy* proxy) const
{
    // Header rows carry no proxy, so a null argument would otherwise match the first header.
    if (!proxy)
        return -1;
    for (const TRow& row : fRows)
        if (row.Proxy.get() == proxy)
            return row.PropertyRow;
    return -1;
}

// Turns a property number into a model row, the reverse of PropertyRowOfModelRow: with headers at
// rows 0 and 3, property 2 is model row 4.
int TPropertyItemModel::ModelRowOfProperty(int propertyRow) const
{
    if (propertyRow < 0 || propertyRow >= PropertyCount())
        return -1;
    return fPropertyRows[static_cast<std::size_t>(propertyRow)];
}

// Reset numbers property rows only, so a header answers with the value a fresh TRow starts with.
// HitTest passes the result straight to PropertyProxy and depends on a header's value not being a
// property number.
int TPropertyItemModel::PropertyRowOfModelRow(int modelRow) const
{
    if (modelRow < 0 || modelRow >= static_cast<int>(fRows.size()))
        return -1;
    return fRows[static_cast<std::size_t>(modelRow)].PropertyRow;
}

// A row out of range counts as no group row, so callers need no range check of their own.
bool TPropertyItemModel::IsGroupRow(int modelRow) const
{
    return modelRow >= 0 && modelRow < static_cast<int>(fRows.size()) &&
           fRows[static_cast<std::size_t>(modelRow)].Group;
}

// The pointers come in display order without the headers and are borrowed: they last as long as
// the rows do.
std::vector<TPropertyProxy*> TPropertyItemModel::Proxies() const
{
    std::vector<TPropertyProxy*> result;
    for (int row : fPropertyRows)
        result.push_back(fRows[static_cast<std::size_t>(row)].Proxy.get());
    return result;
}

// A proxy that is not a standard one has no caption to offer and shows its key; null gives an
// empty text.
std::string TPropertyItemModel::CaptionOf(TPropertyProxy* proxy)
{
    if (auto* stdProxy = dynamic_cast<TStdPropertyProxy*>(proxy))
        return stdProxy->Caption();
    return proxy ? proxy->Key() : std::string();
}

// Text and unit are joined without a separator: "12" with the unit text " mm" gives "12 mm", so
// any space has to come from the unit. Proxies that are not standard ones show an empty value.
std::string TPropertyItemModel::ValueTextOf(TPropertyProxy* proxy)
{
    auto* stdProxy = dynamic_cast<TStdPropertyProxy*>(proxy);
    if (!stdProxy)
        return std::string();
    std::string text = stdProxy->GetText();
    // an empty value is what objects that differ show: a unit alone would read
    // as a number gone missing
    if (stdProxy->Unit() && !text.empty())
        text += stdProxy->Unit()->GetUnitText();
    return text;
}

// The list is flat, so a valid parent has no children. The index carries just row and column, and
// data finds the row again by its position.
QModelIndex TPropertyItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= static_cast<int>(fRows.size()) || column < 0 ||
        column >= ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TPropertyItemModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

// Zero for a valid parent tells the tree view that no row has children.
int TPropertyItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(fRows.size());
}

int TPropertyItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Texts are asked of the proxy on each call and not stored in the model, which is why
// RefreshValues only has to signal the change.
QVariant TPropertyItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(fRows.size()))
        return QVariant();
    const TRow& row = fRows[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole)
    {
        if (row.Group)
            return index.column() == CaptionColumn ? ViewQString(row.Caption) : QVariant();
        if (index.column() == CaptionColumn)
            return ViewQString(CaptionOf(row.Proxy.get()));
        return ViewQString(ValueTextOf(row.Proxy.get()));
    }
    return QVariant();
}

// Headers stay enabled, so they are not drawn as disabled, but cannot be selected.
Qt::ItemFlags TPropertyItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (IsGroupRow(index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---------------------------------------------------------------------------
// TPropertyItemDelegate

TPropertyItemDelegate::TPropertyItemDelegate(TPropertyView* view) : QStyledItemDelegate(view), fView(view) {}

// Paints one cell: a header, a caption or a value with the editor's buttons. The painter's state
// is saved at the start and must be restored on both ways out.
void TPropertyItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    TPropertyItemModel& model = fView->Rows();
    const QPalette& palette = option.palette;
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->save();
    if (model.IsGroupRow(index.row()))
    {
        // the header spans the row: bold caption on the caption colour
        painter->fillRect(rect, palette.color(QPalette::Active, QPalette::Highlight));
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(rect.adjusted(3, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
        return;
    }
    const int propertyRow = model.PropertyRowOfModelRow(index.row());
    TPropertyProxy* proxy = model.PropertyProxy(propertyRow);
    // Selection is read from the view's own row number and not from the style option. The test for
    // a non-negative number matters because the view's -1 for no selection would otherwise match a
    // row without a number.
    const bool selected = propertyRow >= 0 && propertyRow == fView->SelectedRow();
    QFont font = option.font;
    if (auto* stdProxy = dynamic_cast<TStdPropertyProxy*>(proxy))
    {
        const TFontStyles style = stdProxy->GetFontStyle();
        font.setBold((style & propStdProperties::fsBold) != 0);
        font.setItalic((style & propStdProperties::fsItalic) != 0);
        font.setUnderline((style & propStdProperties::fsUnderline) != 0);
        font.setStrikeOut((style & propStdProperties::fsStrikeOut) != 0);
    }
    painter->setFont(font);
    if (index.column() == TPropertyItemModel::CaptionColumn)
    {
        if (selected)
        {
            painter->fillRect(rect, palette.color(QPalette::Active, QPalette::Highlight));
            painter->setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
        }
        else
        {
            painter->fillRect(rect, palette.color(QPalette::Base));
            painter->setPen(palette.color(QPalette::Text));
        }
        painter->drawText(rect.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    else
    {
        painter->fillRect(rect, palette.color(QPalette::Base));
        // the value area: a light field between two grooves
        QRect value = rect.adjusted(1, 1, -1, -1);
        TPropertyEditor* editor = TPropertyView::EditorOf(proxy);
        // The field ends before the buttons, each of which is a square of the row height. With a
        // value right edge of 298, one button and a row height of 20, the field ends at 278.
        if (auto* buttoned = dynamic_cast<TButtonedPropertyEditor*>(editor))
            value.setRight(value.right() - buttoned->GetButtonCount() * fView->GetRowHeight());
        painter->fillRect(value, palette.color(QPalette::Midlight));
        painter->setPen(palette.color(QPalette::Mid));
        painter->drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(value.adjusted(3, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (editor)
        {
            // the editor's buttons, in a row rectangle across the view
            const QRect row(0, rect.top(), fView->viewport()->width(), rect.height());
            // The rectangle has the shape GetRowRect hands out for the mouse and for placing
            // controls, starting at 0 and as wide as the viewport, so buttons are painted where
            // presses look for them.
            editor->Paint(*fView, *painter, proxy, selected, row);
        }
    }
    // a dotted line between rows
    QPen pen(palette.color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter->restore();
}

// The width comes from the base class, the height from the view for headers and from the editor
// for properties. An editor may give a selected row another height; rows without an editor use the
// view's row height.
QSize TPropertyItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TPropertyItemModel& model = fView->Rows();
    const int width = QStyledItemDelegate::sizeHint(option, index).width();
    if (model.IsGroupRow(index.row()))
        return QSize(width, fView->GetGroupHeight());
    const int propertyRow = model.PropertyRowOfModelRow(index.row());
    TPropertyProxy* proxy = model.PropertyProxy(propertyRow);
    if (TPropertyEditor* editor = TPropertyView::EditorOf(proxy))
        return QSize(width, editor->GetRowHeight(*fView, propertyRow == fView->SelectedRow(), proxy));
    return QSize(width, fView->GetRowHeight());
}

// ---------------------------------------------------------------------------
// TCustomPropertyView

TCustomPropertyView::TCustomPropertyView(QWidget* parent) : QTreeView(parent)
{
    // A click takes the focus only where no edit is open (see the mouse
    // handling): a click that selects nothing must not end an edit.
    setFocusPolicy(Qt::TabFocus);
}

// A positive fixed height wins; otherwise the height follows the font, so 13 pixels give a row of
// 19. QFontInfo reports pixels even when the font was set in points.
int TCustomPropertyView::GetRowHeight() const
{
    if (fRowHeight > 0)
        return fRowHeight;
    return std::abs(QFontInfo(font()).pixelSize()) + 6;
}

void TCustomPropertyView::SetCaptionWidth(int width)
{
    fCaptionWidth = width;
    header()->resizeSection(0, width);
}

// The value column is what caption and unit leave over: a viewport of 300 with a caption of 90 and
// a unit of 40 leaves 170.
int TCustomPropertyView::ValueWidth() const
{
    return viewport()->width() - fUnitWidth - fCaptionWidth;
}

// ---------------------------------------------------------------------------
// TPropertyView

TPropertyView::TPropertyView(QWidget* parent)
    : TBasicPropertyView(parent), fSubscribed(std::make_unique<TObservedSubjectsList>(&fObserverKey)),
      fModel(new TPropertyItemModel(this))
{
    // The model comes first because the header has no section to resize until a model supplies the
    // columns.
    setModel(fModel);
    setItemDelegate(new TPropertyItemDelegate(this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The item view's own in-place editing stays off; edits are started by the key and mouse
    // handlers through the property editors.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(true);
    header()->setMinimumSectionSize(1);
    header()->resizeSection(0, CaptionWidth());
}

TPropertyView::~TPropertyView()
{
    // The edit ends first, while rows, model and provider are still there for the editor to use;
    // then the proxies are released, and the subscription goes last.
    CancelEditor();
    fModel->Reset(nullptr);
    // removes our registration from the provider's subject
    fSubscribed.reset();
    fProvider = nullptr;
}

// Null when there is no proxy, no editor, or an editor of another kind than this view can drive.
// The row is then shown but cannot be edited.
TPropertyEditor* TPropertyView::EditorOf(const TPropertyProxy* proxy)
{
    return proxy ? dynamic_cast<TPropertyEditor*>(proxy->GetEditor()) : nullptr;
}

// Moves the subscription to the new provider, where null just detaches the view. Setting the same
// provider again does nothing, so it does not disturb an open edit.
void TPropertyView::SetProvider(TCustomPropertyProvider* provider)
{
    if (provider == fProvider)
        return;
    if (fProvider)
    {
        if (IObservedSubject* old = fProvider->GetObservedSubject())
        {
            // The key passed at registration identifies this view's callback, so other observers
            // of the subject are not touched. fSubscribed is kept in step because it undoes what
            // is left when the view is destroyed.
            old->RemoveObserver(&fObserverKey);
            fSubscribed->Remove(old);
        }
    }
    fProvider = provider;
    if (provider)
    {
        IObservedSubject* subject = provider->GetObservedSubject();
        subject->AddObserver([this](TObject*, TObservedSubjectNotification& n) { ProviderNotify(n); },
                             &fObserverKey);
        fSubscribed->Add(subject);
    }
    // A change notification made by hand sends the swap through the same steps as a change inside
    // a provider: the edit is cancelled, the selection dropped and the rows rebuilt, also for
    // null.
    TObservedSubjectChanged changed(provider);
    ProviderNotify(changed);
}

// A value update keeps rows, selection and an open edit. Any other notification cancels the edit
// first, even one that leaves the rows alone.
void TPropertyView::ProviderNotify(TObservedSubjectNotification& notification)
{
    if (notification.InheritsFrom(TObservedSubjectUpdateValues::StaticClass()))
    {
        // Values are invalidated before the refresh is signalled, because the repaint reads its
        // texts through the proxies.
        InvalidateValues();
        fModel->RefreshValues();
        viewport()->update();
        return;
    }
    CancelEditor();
    if (notification.InheritsFrom(TObservedSubjectDestroying::StaticClass()) && fProvider &&
        notification.Object() == fProvider)
    {
        // the provider goes: forget it and the proxies of its tree
        fSubscribed->Remove(fProvider->GetObservedSubject());
        // This has to be cleared before ResetRows, which then finds no category and empties the
        // list instead of reading a provider that is going away.
        fProvider = nullptr;
        fSelectedRow = -1;
        ResetRows();
        return;
    }
    if (notification.InheritsFrom(TObservedSubjectChanged::StaticClass()))
    {
        // The number counts rows of the old list and could point at a different property in the
        // new one.
        fSelectedRow = -1;
        ResetRows();
    }
}

void TPropertyView::SetCategoryKey(const std::string& key)
{
    if (key == fCategoryKey)
        return;
    fCategoryKey = key;
    // other rows: an edit or a selection of the old ones makes no sense
    CancelEditor();
    fSelectedRow = -1;
    ResetRows();
}

// Null without a provider, a selection list or categories. A key that matches nothing shows the
// first category, but fCategoryKey keeps its value, so the wanted category returns once it exists
// again.
TPropertyGroupCategory* TPropertyView::CurrentCategory() const
{
    if (!fProvider || !fProvider->GetSelectionList())
        return nullptr;
    TCategoryList* categories = fProvider->GetCategories();
    if (!categories || categories->Count() == 0)
        return nullptr;
    for (int i = 0; i < categories->Count(); ++i)
        if (categories->GetCategory(i)->Key() == fCategoryKey)
            return categories->GetCategory(i);
    return categories->GetCategory(0);
}

void TPropertyView::ResetRows()
{
    fModel->Reset(CurrentCategory());
    // The caption column is as wide as its longest caption in this font
    // (bold, the widest a row draws it), never below its 70 pixels and never
    // over half the view: a fixed width cut "Anzahl Objekte" to "Anzahl Obj".
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    fWidestCaption = kMinCaptionWidth;
    for (int row = 0; row < fModel->rowCount(); ++row)
    {
        // The tree view forgets its spanned rows when the model is reset, so they are set anew for
        // each row.
        setFirstColumnSpanned(row, QModelIndex(), fModel->IsGroupRow(row));
        if (!fModel->IsGroupRow(row))
            fWidestCaption = std::max(
                fWidestCaption, metrics.horizontalAdvance(
                                    fModel->index(row, TPropertyItemModel::CaptionColumn).data().toString()) +
                                    kCaptionPadding);
    }
    FitCaptionColumn();
    SyncSelection();
    viewport()->update();
}

// Goes through all categories and not just the shown one, so that switching category later does
// not bring up old values. A shown proxy still in the tree is invalidated twice.
void TPropertyView::InvalidateValues()
{
    if (fProvider)
        if (TCategoryList* categories = fProvider->GetCategories())
            for (int c = 0; c < categories->Count(); ++c)
            {
                TPropertyGroupList& groups = categories->GetCategory(c)->Groups();
                for (int g = 0; g < groups.Count(); ++g)
                {
                    TPropertyNodeListBase& nodes = groups.GetGroup(g)->Nodes();
                    for (int n = 0; n < nodes.Count(); ++n)
                        if (auto* proxy = dynamic_cast<TPropertyProxy*>(nodes.GetNode(n)->Property()))
                            proxy->InvalidateValue();
                }
            }
    // the shown proxies may outlive the tree they came from
    for (TPropertyProxy* proxy : fModel->Proxies())
        proxy->InvalidateValue();
}

TPropertyProxy* TPropertyView::SelectedProxy() const
{
    return fModel->PropertyProxy(fSelectedRow);
}

// The rectangle is in viewport coordinates and spans the whole width; only top and height come
// from the cell. It is empty for null, for a proxy not in the list and for a row that has no
// visible rectangle.
QRect TPropertyView::GetRowRect(const TPropertyProxy* proxy) const
{
    const int row = fModel->ModelRowOfProperty(fModel->PropertyRowOf(proxy));
    if (row < 0)
        return QRect();
    const QRect cell = visualRect(fModel->index(row, TPropertyItemModel::ValueColumn));
    if (!cell.isValid())
        return QRect();
    return QRect(0, cell.top(), viewport()->width(), cell.height());
}

// Null over empty space and over headers. The row rectangle is written only on a hit, so the
// caller's value stays otherwise.
TPropertyProxy* TPropertyView::HitTest(int x, int y, QRect* rowRect) const
{
    const QModelIndex index = indexAt(QPoint(x, y));
    if (!index.isValid())
        return nullptr;
    TPropertyProxy* proxy = fModel->PropertyProxy(fModel->PropertyRowOfModelRow(index.row()));
    if (proxy && rowRect)
        *rowRect = GetRowRect(proxy);
    return proxy;
}

// A proxy that is not shown has the number -1 and therefore clears the selection.
void TPropertyView::Select(const TPropertyProxy* proxy)
{
    SelectRow(fModel->PropertyRowOf(proxy));
}

void TPropertyView::SelectRow(int row)
{
    fSelectedRow = row >= 0 && row < fModel->PropertyCount() ? row : -1;
    SyncSelection();
    viewport()->update();
}

// fSelectedRow is the master and Qt's selection follows it. The number has to be converted to a
// model row first, as headers count there.
void TPropertyView::SyncSelection()
{
    if (fSelectedRow < 0)
    {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = fModel->index(fModel->ModelRowOfProperty(fSelectedRow), 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void TPropertyView::ActivateRow(int row)
{
    TPropertyProxy* proxy = fModel->PropertyProxy(row);
    if (!proxy)
        return;
    // the row may go while the edit moves: hold it for the call
    TRefPtr<TPropertyProxy> hold(proxy);
    SelectRow(row);
    // Taken only after SelectRow, which may scroll the view to show the row; an earlier rectangle
    // would put the edit control in the old place.
    const QRect rect = GetRowRect(proxy);
    if (TPropertyEditor* editor = EditorOf(proxy))
        editor->Activate(*this, rect, proxy);
}

// Without a selection the number is -1, so this starts at the first property. On the last one
// nothing happens and the selection stays.
void TPropertyView::SelectNext()
{
    if (fModel->PropertyProxy(fSelectedRow + 1))
        ActivateRow(fSelectedRow + 1);
}

void TPropertyView::SelectPrevious()
{
    if (fSelectedRow - 1 >= 0 && fModel->PropertyProxy(fSelectedRow - 1))
        ActivateRow(fSelectedRow - 1);
}

// Ends the active edit by writing it, inside an update bracket of the provider. fActiveEditor
// stays set while Commit runs, so a notification during the write can still cancel the edit.
// Exceptions are passed on to the caller after the bracket is closed.
void TPropertyView::CommitEditor()
{
    TPropertyEditor* editor = fActiveEditor;
    if (!editor)
        return;
    // Kept to compare later: the write may make the view drop or change its provider, and the old
    // pointer must not be used then.
    TCustomPropertyProvider* provider = fProvider;
    if (provider)
        provider->BeginUpdate();
    try
    {
        editor->Commit();
    }
    catch (...)
    {
        // Cleared only if it is still this editor, since the commit may already have led to
        // another one becoming active.
        if (fActiveEditor == editor)
            fActiveEditor = nullptr;
        if (provider && provider == fProvider)
            provider->EndUpdate();
        throw;
    }
    // Cleared before EndUpdate, so that a rebuild started there finds no finished edit to cancel.
    if (fActiveEditor == editor)
        fActiveEditor = nullptr;
    // may run the rebuild a holder asked for during the write
    if (provider && provider == fProvider)
        provider->EndUpdate();
}

void TPropertyView::CancelEditor()
{
    TPropertyEditor* editor = fActiveEditor;
    if (!editor)
        return;
    // Cleared before the call, so that a CancelEditor reached again from within Cancel finds
    // nothing to do.
    fActiveEditor = nullptr;
    editor->Cancel();
}

bool TPropertyView::event(QEvent* event)
{
    // Tab and Backtab move between rows instead of leaving the view
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        {
            // Handled here because Qt's default event handling would use these keys to move the
            // focus before keyPressEvent saw them.
            keyPressEvent(key);
            return true;
        }
    }
    return TBasicPropertyView::event(event);
}

void TPropertyView::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key())
    {
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        RunGuarded([this] { SelectPrevious(); });
        break;
    case Qt::Key_Tab:
        // Shift+Tab can arrive as Backtab or as Tab with the shift modifier; both go back one row.
        RunGuarded([this, shift] { shift ? SelectPrevious() : SelectNext(); });
        break;
    case Qt::Key_Down:
        RunGuarded([this] { SelectNext(); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (TPropertyProxy* proxy = SelectedProxy())
        {
            // Activating may commit another edit and rebuild the rows, which would release the
            // proxy during the call.
            TRefPtr<TPropertyProxy> hold(proxy);
            if (TPropertyEditor* editor = EditorOf(proxy))
                RunGuarded([&] { editor->Activate(*this, GetRowRect(proxy), proxy); });
        }
        break;
    case Qt::Key_Escape:
        SelectRow(-1);
        if (fEscapeFocusHook)
            fEscapeFocusHook();
        break;
    default:
        // no keyboard search or cursor moves of the item view
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The item view's own press handling is not called; selection and focus are set here. A press on a
// header or on empty space leaves the selection as it is.
void TPropertyView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!fActiveEditor)
        setFocus(Qt::MouseFocusReason);
    QRect row;
    TPropertyProxy* proxy = HitTest(point.x(), point.y(), &row);
    if (!proxy)
        return;
    TRefPtr<TPropertyProxy> hold(proxy);
    SelectRow(fModel->PropertyRowOf(proxy));
    if (TPropertyEditor* editor = EditorOf(proxy))
        RunGuarded([&] { editor->MouseDown(*this, proxy, point, event->modifiers(), event->button(), row); });
    // the press ended the edit without starting another: the keys come here
    if (!fActiveEditor)
        setFocus(Qt::MouseFocusReason);
}

// Qt delivers the second press of a double click as this event, so it is passed on as an ordinary
// press and a quick second click on a button still counts.
void TPropertyView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void TPropertyView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    QRect row;
    if (TPropertyProxy* proxy = HitTest(point.x(), point.y(), &row))
        if (TPropertyEditor* editor = EditorOf(proxy))
            RunGuarded([&] { editor->MouseMove(*this, proxy, point, event->modifiers(), row); });
}

// The release goes to the editor of the row under the pointer, not to the one that got the press;
// over a header or empty space no editor hears of it.
void TPropertyView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    QRect row;
    if (TPropertyProxy* proxy = HitTest(point.x(), point.y(), &row))
        if (TPropertyEditor* editor = EditorOf(proxy))
            RunGuarded([&]
                       { editor->MouseUp(*this, proxy, point, event->modifiers(), event->button(), row); });
}

void TPropertyView::resizeEvent(QResizeEvent* event)
{
    TBasicPropertyView::resizeEvent(event);
    // The column is fitted after the base class has laid out the new size, and the edit control is
    // moved last, when its row has its final place.
    FitCaptionColumn();
    Reposition();
}

void TPropertyView::FitCaptionColumn()
{
    // The minimum wins over the half-view limit. A widest caption of 120 gets 120 in a viewport of
    // 300, but in one of 100 the limit of 50 is raised to the minimum of 70.
    const int width = std::max(kMinCaptionWidth, std::min(fWidestCaption, viewport()->width() / 2));
    if (width != CaptionWidth())
        SetCaptionWidth(width);
}

void TPropertyView::scrollContentsBy(int dx, int dy)
{
    TBasicPropertyView::scrollContentsBy(dx, dy);
    // The base class has moved the rows by now, so the editor finds its row's new position when it
    // places the control.
    Reposition();
}

void TPropertyView::Reposition()
{
    if (fActiveEditor)
        fActiveEditor->ViewGeometryChanged();
}

} // namespace sy
