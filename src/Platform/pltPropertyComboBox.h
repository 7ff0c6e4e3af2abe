#pragma once
// The combo box of drop-down properties. Its inner edit hands the navigation
// keys to the property view like the plain in-place edit. In the list-only
// style the edit takes no free text: typed characters search the items
// incrementally. The items are asked for anew at every drop-down; closing the
// list in any way except through the box's own button commits the text the
// edit then shows.

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <functional>

class QKeyEvent;
class QTimer;

namespace sy
{

class TBasicPropertyView;

enum TPropertyComboBoxStyle
{
    pcsDropDownList = 0, // a choice from the list only
    pcsDropDown = 1,     // free text as well
};

class TPropertyComboBox;

class TPropertyComboBoxEdit : public QLineEdit
{
public:
    TPropertyComboBoxEdit(TPropertyComboBox* box, TBasicPropertyView* view);

    TPropertyComboBox* Box() const noexcept { return fBox; }
    // What the posted Enter of a closing list does: commit the view's edit.
    void CommitFromList();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The navigation keys of the view; false when the key is not one of them.
    bool HandleViewKey(QKeyEvent* event);

    TPropertyComboBox* fBox;
    QPointer<TBasicPropertyView> fView;
};

class TPropertyComboBoxEditList : public TPropertyComboBoxEdit
{
public:
    using TPropertyComboBoxEdit::TPropertyComboBoxEdit;

    const QString& Prefix() const noexcept { return fPrefix; }
    // Shows the first item that starts with the typed prefix, shortening the
    // prefix until one does.
    void AutoComplete();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString fPrefix;
};

// The drop-down list of the box: grey rows, the highlighted one in the
// selection colours; a size grip in the bottom right corner below the
// scroll bar. While the mouse button is held (after a press in the list,
// or on the button that opened it) the highlight follows the pointer, and
// beyond the list's top or bottom edge it scrolls by one item a tick, the
// faster the farther away. Letting go in the list takes the item under the
// pointer and closes; Enter takes the highlighted item, Escape closes; a
// closing list commits the text the edit shows.
class TDropDownStringsListBox : public QListView
{
public:
    static constexpr int GripSize = 15;
    // The grey of the rows and of the strip below the scroll bar.
    static QColor ListColor() { return QColor(222, 222, 222); }
    // Milliseconds between two scroll steps, the pointer `distance` pixels
    // beyond the list's edge.
    static int AutoScrollInterval(int distance) { return std::max(20, 200 - 3 * distance); }

    explicit TDropDownStringsListBox(TPropertyComboBox* box);
    ~TDropDownStringsListBox() override;

    // Follows the mouse with the button held, as if pressed in the list.
    void BeginTracking();
    bool Tracking() const noexcept { return fTracking; }
    bool Resizing() const noexcept { return fResizing; }
    int GetItemHeight() const;
    int GetItemCount() const;
    // The highlighted item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int TopItem() const;
    int VisibleCount() const;
    // The list is never higher than all of its items.
    int GetMaxHeight() const;
    // Puts the highlighted item into the box's edit, all of it selected.
    void Select();

    // The running auto-scroll: -1 up, 1 down, 0 none; its interval.
    int ScrollDirection() const noexcept { return fScrollDirection; }
    QTimer* AutoScrollTimer() const noexcept { return fTimer; }
    QWidget* SizeGrip() const noexcept { return fGrip; }

    // Called by the box once the popup exists and whenever it opens.
    void AttachToPopup(QWidget* popup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TDropDownGrip;
    // Pointer positions in the list's viewport.
    void TrackMove(QPoint pos);
    void TrackRelease(QPoint pos);
    void AutoScroll(int direction, int distance);
    void StopAutoScroll();
    void ScrollStep();
    bool ListKey(QKeyEvent* key);
    void PlaceGrip();
    void EndTracking();
    void Resize(QPoint globalDelta);

    TPropertyComboBox* fBox;
    QPointer<QWidget> fPopup;
    QWidget* fGrip = nullptr;
    QWidget* fStrip = nullptr;
    QTimer* fTimer = nullptr;
    int fScrollDirection = 0;
    bool fTracking = false;
    bool fResizing = false;
    QPoint fLastDrag;
};

class TPropertyComboBox : public QComboBox
{
public:
    static constexpr int DefaultComboWidth = 150;
    static constexpr int DefaultComboHeight = 250;

    TPropertyComboBox(QWidget* parent, TPropertyComboBoxStyle style, TBasicPropertyView* view);
    ~TPropertyComboBox() override;

    TPropertyComboBoxStyle Style() const noexcept { return fStyle; }
    TBasicPropertyView* PropertyView() const noexcept { return fView; }
    TPropertyComboBoxEdit* Edit() const noexcept { return fEdit; }

    // Size of the drop-down list; also resizes an open one.
    int ComboWidth() const noexcept { return fComboWidth; }
    int ComboHeight() const noexcept { return fComboHeight; }
    void SetComboWidth(int width);
    void SetComboHeight(int height);

    QString Text() const;
    void SetText(const QString& text);

    // The items the next drop-down shows; the drop-down event fills them.
    QStringList Items;
    // Fired before the list opens (and before every incremental search).
    std::function<void(TPropertyComboBox* sender)> OnDropDown;
    // The focus left the box for another control of the window.
    std::function<void(TPropertyComboBox* sender)> OnExit;

    bool DroppedDown() const noexcept { return fDroppedDown; }
    void SetDroppedDown(bool value);
    void DropDown();
    // Closes without committing, as the box's own button does.
    void CloseQuietly();

    void showPopup() override;
    void hidePopup() override;

    // Fires the drop-down event.
    void FireDropDown();

    TDropDownStringsListBox* List() const noexcept { return fList; }
    // Closes through the list (Enter, Escape, an item taken, a click
    // elsewhere): the edit then commits the text it shows.
    void CloseUp();
    // The list's height limit as the popup's: the frame around the list.
    int MaxPopupHeight() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillFromItems();
    void PlacePopup();
    void PopupHidden();

    TPropertyComboBoxStyle fStyle;
    QPointer<TBasicPropertyView> fView;
    TPropertyComboBoxEdit* fEdit;
    TDropDownStringsListBox* fList;
    int fComboWidth = DefaultComboWidth;
    int fComboHeight = DefaultComboHeight;
    bool fDroppedDown = false;
    // the list closes through the box's own button or our own code: no commit
    bool fQuietClose = false;
    QPointer<QWidget> fPopup;
};

} // namespace sy
