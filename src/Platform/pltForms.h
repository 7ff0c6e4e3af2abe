#pragma once
// The forms framework of the viewer: TwForm tells the main window which
// child became active, TCommandForm owns named commands, TViewerBaseForm
// and TMainBaseForm fix what the main window and the tools expect of a
// viewer window and of the main window.

#include "Controllers/ctrlSeams.h"
#include "Shell/syCommands.h"
#include "Shell/syMainBaseForm.h"
#include "Shell/syZoom.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <map>

class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QDockWidget;
class QMenu;

namespace sy
{

class TDocument;
class TDocumentNode;
class TMainBaseForm;
class TObject;
class TSelectionList;
class TToolStack;
class Tv2dViewManager;
class TViewerBaseForm;
class TvisView2D;
class TWall;
class TwObject;
class TwVisual;

// The program's images by the numbers the forms and the view builders give
// them: 66 floor plan, 67 wall view, 68 3D view, 69 file information, 70 a
// floor, 71 a site. Another number shows a plain sheet; a negative one none.
QIcon ProgramImage(int index);

// The cursor table the tools' cursor numbers are bound in at start (the
// program's cursors 131 to 145 as 1 to 15). A number that is not bound, and
// the tools' -2, is the arrow. The cursors are drawn when asked for, so the
// table can be filled before the application object exists.
class TpltCursorTable final : public IctrlCursorTable
{
public:
    TpltCursorTable() = default;
    virtual ~TpltCursorTable() = default;
    static TpltCursorTable& Instance();
    void BindCursor(int number, int resource) override;
    void Clear() { fResources.clear(); }
    // The program cursor bound to the number, 0 when none.
    int ResourceOf(int number) const;
    QCursor CursorOf(int number) const;

private:
    std::map<int, int> fResources;
};

// A QAction as the item of a command trigger.
class TpltActionItem : public QObject, public IsyCommandItem
{
    Q_OBJECT

public:
    explicit TpltActionItem(QAction* action);
    void SetItemEnabled(bool enabled) override;
    void SetItemVisible(bool visible) override;
    void BindClick(std::function<void()> click) override;
    QAction* Action() const { return fAction; }

private:
    QPointer<QAction> fAction;
    std::function<void()> fClick;
};

class TwForm
{
public:
    virtual ~TwForm() = default;
    // Any form but the main window forwards to the main window.
    virtual void SetActiveForm(TwForm* form);
};

class TCommandForm : public TwForm
{
public:
    TCommandList& GetCommands() noexcept { return fCommands; }
    // Runs once after the form was first shown; descendants create their
    // commands here.
    virtual void AfterShow() {}

protected:
    TCommandList fCommands;
};

// A window of one open document. What depends on the model and the drawing
// engine is abstract here and filled in by the viewer window.
class TViewerBaseForm : public QWidget, public TCommandForm, public IViewerBaseForm
{
    Q_OBJECT

public:
    explicit TViewerBaseForm(QWidget* parent = nullptr);
    ~TViewerBaseForm() override;

    // The navigation of the window (nullptr: none).
    virtual INavigation* GetNavigation() { return nullptr; }
    // The widget the 2D view paints on, and the view's zoom (nullptr until
    // the window shows a 2D view).
    virtual QWidget* GetPaintBox() { return nullptr; }
    virtual IsyZoomView* GetZoomView() { return nullptr; }
    virtual void AfterOpen() {}
    virtual bool HandleShortCut(QKeyEvent*) { return false; }

    // What the window shows; none where a window has no such part.
    virtual TDocument* GetDocument() { return nullptr; }
    virtual TDocumentNode* GetDocumentNode() { return nullptr; }
    virtual TvisView2D* GetView() { return nullptr; }
    // The selection the property view shows.
    virtual TSelectionList* GetSelection() { return nullptr; }
    virtual TToolStack* GetToolStack() { return nullptr; }
    virtual TwObject* GetRootObject() { return nullptr; }
    virtual TwVisual* GetShownObject() { return nullptr; }
    virtual Tv2dViewManager* GetViewManager() { return nullptr; }
    // The navigation's lists after the model changed.
    virtual void RefreshNavigation() {}
    virtual void RefreshFloors() {}
    virtual void RefreshWalls() {}
    virtual void RefreshBlocks() {}
    virtual void RepaintView() {}
    virtual void InvalidatePaintBox() {}
    // A wall changed its designation or was added: the wall list follows.
    virtual void WallHook1(TObject*) {}
    virtual void WallHook2(TObject*) {}
    // Shows the object through the view kind when a view context takes it.
    virtual void SetView(TObject*, int32_t) {}
    // IViewerBaseForm: through SetView, for visual model objects only.
    void OpenView(TObject* object, int32_t kind) override;
    // The window's own menu, shown in the main window's menu bar while the
    // window is active (none: no menu of its own).
    virtual QMenu* GetMergeMenu() { return nullptr; }
    // Zooms the 2D view to its extents; nothing without a view.
    void ZoomAll() override;

    // The wheel zoom over the paint box; false when the wheel was not taken.
    bool HandleWheel(int wheelDelta, const QPoint& globalPos);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

class TMainBaseForm : public QMainWindow, public TCommandForm, public IMainBaseForm
{
    Q_OBJECT

public:
    explicit TMainBaseForm(QWidget* parent = nullptr);
    ~TMainBaseForm() override;

    // The main window of the program (the last one created and not gone).
    static TMainBaseForm* Main() noexcept;

    void SetActiveForm(TwForm* form) override;
    virtual void AfterShowHook() {}
    virtual QWidget* GetFoilCombo() = 0;
    virtual QWidget* GetPropertyFrame() = 0;
    IViewerBaseForm* GetActiveViewerForm() override;
    TViewerBaseForm* ActiveViewerForm();
    virtual QWidget* GetBottomDockSite() = 0;
    void RefreshActiveForm() override;
    // Inside Begin/EndToolOptions: inserts the item into bar "ToolOptions" at
    // the index (at the end when negative).
    virtual QAction* AddToolOptionItem(QAction* item, int index, bool beginGroup) = 0;
    bool OpenFile(const std::string& fileName) override = 0;
    virtual void AfterFormShow() {}
    virtual void MoveMenusLast() {}
    QMdiArea* MdiArea() const noexcept { return fMdiArea; }
    TCommandMapper& CommandMapper() noexcept { return fMapper; }

    // A viewer window is going: its commands leave the mapper before they die.
    void ViewerFormDestroying(TViewerBaseForm* form);

protected:
    void showEvent(QShowEvent* event) override;
    virtual void FormShow() {}

    QMdiArea* fMdiArea;
    TCommandMapper fMapper;
    bool fShown = false;
};

} // namespace sy
