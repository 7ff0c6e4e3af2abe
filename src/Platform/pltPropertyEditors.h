#pragma once
// The editors of the property view's rows. Three shared editors serve every
// row: text entry, drop-down choice and text with an action button. An editor
// is idle between edits; while a row is edited it holds the proxy, the view
// and the edit control, and it is the view's active editor. Committing writes
// the typed text into every selected object with the provider locked, inside
// the property transaction the program supplies.

#include "Properties/propEditors.h"
#include "Properties/propStdProperties.h"

#include <QLineEdit>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <string>

class QPainter;

namespace sy
{

class TPropertyView;
class TSelectionList;
class TPropertyComboBox;

// One commit's bracket of named changes over the selected objects. The
// command stack of the model core implements it; until the program installs
// a factory, a commit just writes inside the provider's lock.
class IPropertyTransaction
{
public:
    virtual ~IPropertyTransaction() = default;
    // Gathers the selected objects (called only when the provider has a
    // selection list).
    virtual void Collect(TSelectionList& selection) = 0;
    virtual void BeginTransaction(const std::string& caption) = 0;
    // Runs also when the write failed.
    virtual void EndTransaction() = 0;
};

using TPropertyTransactionFactory = std::function<std::unique_ptr<IPropertyTransaction>()>;

// Installs the factory (an empty function removes it).
void SetPropertyTransactionFactory(TPropertyTransactionFactory factory);

class TPropertyEditor : public IPropertyEditor
{
public:
    // Paints what the editor adds to a row (its buttons); the view paints
    // caption and value.
    virtual void Paint(TPropertyView& view, QPainter& painter, TPropertyProxy* proxy, bool selected,
                       const QRect& row);
    virtual void MouseDown(TPropertyView& view, TPropertyProxy* proxy, QPoint point,
                           Qt::KeyboardModifiers shift, Qt::MouseButton button, const QRect& row) = 0;
    virtual void MouseMove(TPropertyView&, TPropertyProxy*, QPoint, Qt::KeyboardModifiers, const QRect&) {}
    virtual void MouseUp(TPropertyView&, TPropertyProxy*, QPoint, Qt::KeyboardModifiers, Qt::MouseButton,
                         const QRect&)
    {
    }
    // Starts editing from the keyboard.
    virtual void Activate(TPropertyView& view, const QRect& row, TPropertyProxy* proxy) = 0;
    virtual void Commit() = 0;
    virtual void Cancel() = 0;
    virtual int GetRowHeight(TPropertyView& view, bool selected, TPropertyProxy* proxy);
    // The view scrolled or changed its size: the edit control follows its row.
    virtual void ViewGeometryChanged() {}
    // The value area of a row, where a press starts the edit.
    virtual QRect GetValueRect(TPropertyView& view, const QRect& row);
};

class TStdPropertyEditor : public TPropertyEditor
{
public:
    TStdPropertyEditor() = default;
    TStdPropertyEditor(const TStdPropertyEditor&) = delete;
    TStdPropertyEditor& operator=(const TStdPropertyEditor&) = delete;
    ~TStdPropertyEditor() override;

    void MouseDown(TPropertyView& view, TPropertyProxy* proxy, QPoint point, Qt::KeyboardModifiers shift,
                   Qt::MouseButton button, const QRect& row) override;
    void Activate(TPropertyView& view, const QRect& row, TPropertyProxy* proxy) override;
    void Commit() override;
    void Cancel() override;
    void ViewGeometryChanged() override;

    virtual void PlaceControl(TPropertyView& view, const QRect& row);
    virtual QRect GetCaptionRect(TPropertyView& view, const QRect& row);
    virtual QRect GetUnitRect(TPropertyView& view, const QRect& row);
    QRect GetValueRect(TPropertyView& view, const QRect& row) override;
    virtual void CreateControl(TPropertyView& view, TStdPropertyProxy* proxy, const QRect& row);
    virtual void DestroyControl();
    // Writes the control's text through the proxy.
    virtual void ApplyText();

    // The edited proxy, the control and the view while editing.
    TStdPropertyProxy* Proxy() const noexcept { return fProxy.get(); }
    QWidget* EditControl() const noexcept { return fControl; }
    TPropertyView* View() const noexcept { return fView; }
    bool Editing() const noexcept { return fProxy.get() != nullptr; }

protected:
    void BeginEdit(TPropertyView& view, TPropertyProxy* proxy, const QRect& row);
    void FinishEdit();
    virtual QString ControlText() const;
    // Opens the caller's transaction, runs the action with the provider
    // locked, and closes the transaction on every exit path.
    void RunInTransaction(TPropertyView* view, const std::string& caption,
                          const std::function<void()>& action);

    TRefPtr<TStdPropertyProxy> fProxy;
    QPointer<QWidget> fControl;
    QPointer<TPropertyView> fView;

private:
    bool fCommitting = false;
};

// The single-line edit of the standard and ellipsis editors. It holds the
// focus lock while it exists and hands the navigation keys to the view.
class TStdInplaceEdit : public QLineEdit
{
public:
    TStdInplaceEdit(TPropertyView* view, TStdPropertyEditor* editor, QWidget* parent);
    ~TStdInplaceEdit() override;

    TPropertyView* PropertyView() const noexcept { return fView; }
    TStdPropertyEditor* PropertyEditor() const noexcept { return fEditor; }
    // Runs when the focus goes elsewhere in the window.
    std::function<void()> OnExit;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<TPropertyView> fView;
    TStdPropertyEditor* fEditor;
};

// A button beside a row's value.
class TPropertyButton
{
public:
    enum class TGlyph
    {
        None,
        Ellipsis,
        DropDown,
    };

    TPropertyButton(std::string caption, int minWidth, TGlyph glyph)
        : fCaption(std::move(caption)), fMinWidth(minWidth), fGlyph(glyph)
    {
    }
    virtual ~TPropertyButton() = default;

    virtual void PaintFrame(QPainter& painter, const QRect& rect, bool selected);
    // The largest of the minimum width, the glyph's width plus 6 and the
    // caption's width.
    virtual int GetWidth(QPainter& painter);
    virtual void Paint(QPainter& painter, const QRect& rect, bool selected);

private:
    std::string fCaption;
    int fMinWidth;
    TGlyph fGlyph;
};

// Buttons are squares of the row height right of the value area.
class TButtonedPropertyEditor : public TStdPropertyEditor
{
public:
    void Paint(TPropertyView& view, QPainter& painter, TPropertyProxy* proxy, bool selected,
               const QRect& row) override;
    void MouseDown(TPropertyView& view, TPropertyProxy* proxy, QPoint point, Qt::KeyboardModifiers shift,
                   Qt::MouseButton button, const QRect& row) override;
    void PlaceControl(TPropertyView& view, const QRect& row) override;
    QRect GetValueRect(TPropertyView& view, const QRect& row) override;

    virtual void ButtonClick(int index, TPropertyView& view, const QRect& row, TPropertyProxy* proxy);
    virtual TPropertyButton& GetButton(int index) = 0;
    virtual int GetButtonCount() const = 0;
    // Where button i is drawn in a row.
    QRect ButtonRect(TPropertyView& view, const QRect& row, int index);
};

// Runs the first selected object's action.
class TEllipsePropertyEditor : public TButtonedPropertyEditor
{
public:
    TEllipsePropertyEditor() : fButton("", 0, TPropertyButton::TGlyph::Ellipsis) {}

    void ButtonClick(int index, TPropertyView& view, const QRect& row, TPropertyProxy* proxy) override;
    TPropertyButton& GetButton(int) override { return fButton; }
    int GetButtonCount() const override { return 1; }

private:
    TPropertyButton fButton;
};

// Edits with a TPropertyComboBox whose items are filled anew at every drop-down.
class TComboPropertyEditor : public TButtonedPropertyEditor
{
public:
    TComboPropertyEditor() : fButton("", 0, TPropertyButton::TGlyph::DropDown) {}
    ~TComboPropertyEditor() override;

    void MouseDown(TPropertyView& view, TPropertyProxy* proxy, QPoint point, Qt::KeyboardModifiers shift,
                   Qt::MouseButton button, const QRect& row) override;
    // The combo box brings its own button: the standard placement.
    void PlaceControl(TPropertyView& view, const QRect& row) override;
    void CreateControl(TPropertyView& view, TStdPropertyProxy* proxy, const QRect& row) override;
    void DestroyControl() override;
    TPropertyButton& GetButton(int) override { return fButton; }
    int GetButtonCount() const override { return 1; }
    QRect GetButtonRect(TPropertyView& view, const QRect& row);
    void FillItems();

    TPropertyComboBox* ComboBox() const;

protected:
    QString ControlText() const override;

private:
    TPropertyButton fButton;
};

// Creates the three shared editors and installs them in the core's slots,
// and registers the option page editors (pltOptionEditors); the program
// calls it at start, the other at its end.
void RegisterPropertyEditors();
void UnregisterPropertyEditors();

TStdPropertyEditor* StdPropertyEditor();
TEllipsePropertyEditor* EllipsePropertyEditor();
TComboPropertyEditor* ComboPropertyEditor();

} // namespace sy
