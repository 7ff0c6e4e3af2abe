#pragma once
// The combo box of drop-down properties. Its inner edit hands the navigation
// keys to the property view like the plain in-place edit. In the list-only
// style the edit takes no free text: typed characters search the items
// incrementally. The items are asked for anew at every drop-down; closing the
// list in any way except through the box's own button commits the text the
// edit then shows.

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <functional>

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

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillFromItems();
    void PlacePopup();
    void PopupHidden();

    TPropertyComboBoxStyle fStyle;
    QPointer<TBasicPropertyView> fView;
    TPropertyComboBoxEdit* fEdit;
    int fComboWidth = DefaultComboWidth;
    int fComboHeight = DefaultComboHeight;
    bool fDroppedDown = false;
    // the list closes through the box's own button or our own code: no commit
    bool fQuietClose = false;
    QPointer<QWidget> fPopup;
};

} // namespace sy
