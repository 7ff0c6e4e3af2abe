#pragma once
// The property view: one category of the provider's merged tree as a list of
// group sections, each a header row followed by a row per property, in which
// the user selects a row and edits its value in place. The view observes the
// provider: a structural change resets it, a value change re-reads the values.
// Editing is left to the editor each proxy names (pltPropertyEditors); the
// view only decides which row is selected and which editor is active.
//
// Rows are numbered from 0 across all groups of the shown category; group
// header rows take no number.

#include "Framework/ObservedSubjects.h"
#include "Properties/propModel.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TCustomPropertyProvider;
class TPropertyEditor;
class TPropertyView;

// Runs an action from an event handler: exceptions must not unwind through
// the event loop, so they end as a message through the message sink.
void RunGuarded(const std::function<void()>& action) noexcept;

// The rows of one category. The model holds a counted reference on every
// proxy it shows, so that a provider that rebuilds its tree behind the view's
// back never leaves a row pointing at a freed proxy; Reset drops them.
class TPropertyItemModel : public QAbstractItemModel
{
public:
    enum
    {
        CaptionColumn = 0,
        ValueColumn = 1,
        ColumnCount = 2,
    };

    explicit TPropertyItemModel(QObject* parent = nullptr);
    ~TPropertyItemModel() override;

    // Replaces the rows by those of the category (nullptr: no rows).
    void Reset(const TPropertyGroupCategory* category);
    // Tells the views that every value may have changed.
    void RefreshValues();

    int PropertyCount() const noexcept { return static_cast<int>(fPropertyRows.size()); }
    // nullptr out of range.
    TPropertyProxy* PropertyProxy(int propertyRow) const;
    // -1 when the proxy is not shown.
    int PropertyRowOf(const TPropertyProxy* proxy) const;
    int ModelRowOfProperty(int propertyRow) const;
    // -1 for group rows and out of range.
    int PropertyRowOfModelRow(int modelRow) const;
    bool IsGroupRow(int modelRow) const;
    // The proxies shown, for tests and for InvalidateValues.
    std::vector<TPropertyProxy*> Proxies() const;

    // The caption a row shows, and the value with the unit text appended.
    static std::string CaptionOf(TPropertyProxy* proxy);
    static std::string ValueTextOf(TPropertyProxy* proxy);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct TRow
    {
        bool Group = false;
        std::string Caption; // group rows: the group's caption, copied
        TRefPtr<TPropertyProxy> Proxy;
        int PropertyRow = -1;
    };

    std::vector<TRow> fRows;
    std::vector<int> fPropertyRows; // model row of each property row
};

// Paints group headers and property rows; the editor of a row adds its
// buttons.
class TPropertyItemDelegate : public QStyledItemDelegate
{
public:
    explicit TPropertyItemDelegate(TPropertyView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TPropertyView* fView;
};

class TCustomPropertyView : public QTreeView
{
public:
    explicit TCustomPropertyView(QWidget* parent = nullptr);

    // 0: automatic.
    void SetRowHeightOverride(int height) { fRowHeight = height; }
    // The override when above 0, else the font's pixel height plus 6.
    int GetRowHeight() const;
    // A group header is one pixel lower than a row.
    int GetGroupHeight() const { return GetRowHeight() - 1; }

    int CaptionWidth() const noexcept { return fCaptionWidth; }
    void SetCaptionWidth(int width);
    // What remains of the row beside caption and unit column.
    int ValueWidth() const;
    // The unit text is appended to the value while this is at most 1.
    int UnitWidth() const noexcept { return fUnitWidth; }

    // Fired after a value was committed.
    std::function<void(TCustomPropertyView* sender)> OnChange;
    void Changed()
    {
        if (OnChange)
            OnChange(this);
    }

protected:
    // The caption column's narrowest width, and the room a caption's text
    // leaves on its left and right.
    static constexpr int kMinCaptionWidth = 70;
    static constexpr int kCaptionPadding = 6;

private:
    int fRowHeight = 0;
    int fCaptionWidth = kMinCaptionWidth;
    int fUnitWidth = 0;
};

class TBasicPropertyView : public TCustomPropertyView
{
public:
    using TCustomPropertyView::TCustomPropertyView;

    virtual void SelectNext() = 0;
    virtual void SelectPrevious() = 0;
    virtual void SetActiveEditor(TPropertyEditor* editor) = 0;
    virtual void CommitEditor() = 0;
    virtual void CancelEditor() = 0;
    virtual TCustomPropertyProvider* GetProvider() const = 0;
    virtual void SetProvider(TCustomPropertyProvider* provider) = 0;
};

class TPropertyView : public TBasicPropertyView
{
public:
    explicit TPropertyView(QWidget* parent = nullptr);
    ~TPropertyView() override;

    void SelectNext() override;
    void SelectPrevious() override;
    void SetActiveEditor(TPropertyEditor* editor) override { fActiveEditor = editor; }
    // Commits the active edit with the provider locked.
    void CommitEditor() override;
    void CancelEditor() override;
    TCustomPropertyProvider* GetProvider() const override { return fProvider; }
    void SetProvider(TCustomPropertyProvider* provider) override;

    // Value notifications re-read the values and keep the selection and the
    // open edit; anything else cancels the edit, and a structural change also
    // clears the selection and shows the new tree.
    void ProviderNotify(TObservedSubjectNotification& notification);

    // "Std" after construction; a key no category has shows the first.
    void SetCategoryKey(const std::string& key);
    const std::string& CategoryKey() const noexcept { return fCategoryKey; }
    // The shown category, or nullptr.
    TPropertyGroupCategory* CurrentCategory() const;

    // The row of the proxy across the full width in viewport coordinates;
    // empty when the proxy is not shown.
    QRect GetRowRect(const TPropertyProxy* proxy) const;
    // The property row under a viewport point, or nullptr (group headers and
    // the space below the rows hit nothing).
    TPropertyProxy* HitTest(int x, int y, QRect* rowRect = nullptr) const;
    void Select(const TPropertyProxy* proxy);
    // Drops the cached values of every merged proxy.
    void InvalidateValues();

    // -1 when none.
    int SelectedRow() const noexcept { return fSelectedRow; }
    TPropertyProxy* SelectedProxy() const;
    TPropertyEditor* ActiveEditor() const noexcept { return fActiveEditor; }
    TPropertyItemModel& Rows() noexcept { return *fModel; }
    // The editor a proxy names, when it is one of ours.
    static TPropertyEditor* EditorOf(const TPropertyProxy* proxy);

    // Escape moves the keyboard focus to the active child window of the main
    // window; the program installs the hook that does it.
    void SetEscapeFocusHook(std::function<void()> hook) { fEscapeFocusHook = std::move(hook); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString&) override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SelectRow(int row);
    void SyncSelection();
    void ResetRows();
    // The caption column as wide as the widest caption allows.
    void FitCaptionColumn();
    void Reposition();
    void ActivateRow(int row);

    // the user data of our registration with the provider's subject
    TObject fObserverKey;
    std::unique_ptr<TObservedSubjectsList> fSubscribed;
    TCustomPropertyProvider* fProvider = nullptr;
    TPropertyItemModel* fModel;
    TPropertyEditor* fActiveEditor = nullptr;
    std::string fCategoryKey = "Std";
    int fSelectedRow = -1;
    // the room the widest caption of the shown rows needs
    int fWidestCaption = kMinCaptionWidth;
    std::function<void()> fEscapeFocusHook;
};

} // namespace sy
