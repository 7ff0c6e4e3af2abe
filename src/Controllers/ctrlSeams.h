#pragma once
// What the document, its nodes and the tools need of the views, the drawing
// engine and the program's main window. Each is a small interface that the
// view layer, the drawing engine and the platform implement and register at
// start. Unregistered, a node has no view (its handlers only keep the
// selection), a document has no foils, pop-up menus are not shown and no
// cursor is bound.

#include "Root/wRootSeams.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TToolPopupMenu;
class Tv2dViewManager;
class TwVisual;

// The object view that fills a node's view (the plan of a floor, the
// elevation of a wall).
class IvisObjectView
{
public:
    virtual bool ContainsObject(TObject* object) = 0;
    // Rebuilds itself as a whole.
    virtual void Update() = 0;
    virtual void ObjectAdded(TwVisual* object, const std::string& foilName) = 0;
    // The objects it shows, in its order.
    virtual std::vector<TObject*> CreateRelatedObjects() = 0;
    // The object the node subscribes as a suspendable observer of itself.
    virtual TObject* GetObserverObject() = 0;

protected:
    ~IvisObjectView() = default;
};

// A counted reference to an object view.
class IvisViewReference
{
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual IvisObjectView* GetObjectView() = 0;

protected:
    ~IvisViewReference() = default;
};

// The foils of a document, shared by all its views.
class IvisFoilFolder : public IwFoilFolder
{
public:
    virtual ~IvisFoilFolder() = default;
    virtual std::vector<std::string> GetFoilNames() = 0;
};

// The 2D view of a node on its window canvas.
class IvisView2D
{
public:
    virtual ~IvisView2D() = default;
    virtual void SetDefaultRedrawMode(int mode) = 0;
    virtual void SetCategory(const std::string& category) = 0;
    virtual std::string GetCategory() = 0;
    // The key of the view definition, for filters.
    virtual std::string GetViewKey() = 0;
    virtual void BeginUpdate(int mode) = 0;
    virtual void EndUpdate() = 0;
    virtual void ShowSelected(TObject* object) = 0;
    virtual void ShowDeselected(TObject* object) = 0;
    virtual void ObjectRemoved(TObject* object) = 0;
    virtual void ObjectChanged(TObject* object) = 0;
    virtual void MoveToFoil(TObject* object, const std::string& foilName) = 0;
    virtual void Flush() = 0;
    // The view manager's bracket for tool painting: opened with the default
    // redraw mode and without rebuilding the index, closed on the view's own
    // canvas clipped to its bounds.
    virtual void BeginToolPaint() = 0;
    virtual void EndToolPaint() = 0;
    virtual Tv2dViewManager* GetViewManager() = 0;
};

// A filter offered to ShowRootSelected.
class IctrlViewFilter
{
public:
    virtual bool IsActive() = 0;
    // Negative when the filter does not list the key.
    virtual int IndexOfKey(const std::string& key) = 0;

protected:
    ~IctrlViewFilter() = default;
};

// The platform canvas a rubber band draws on, in device pixels.
class IctrlRubberCanvas
{
public:
    enum TPenMode : int
    {
        pmCopy = 0,
        pmXor = 1
    };
    virtual uint32_t GetPenColor() = 0;
    virtual void SetPenColor(uint32_t color) = 0;
    virtual int GetPenMode() = 0;
    virtual void SetPenMode(int mode) = 0;
    virtual void FrameRect(int left, int top, int right, int bottom) = 0;
    virtual void DrawFocusRect(int left, int top, int right, int bottom) = 0;

protected:
    ~IctrlRubberCanvas() = default;
};

// The main window's pop-up menus for tools (the tool-options bar is the
// shell's main window interface).
class IctrlMainWindow
{
public:
    // Shows the menu at the mouse cursor and processes pending messages.
    virtual void ShowPopupMenu(TToolPopupMenu& menu) = 0;

protected:
    ~IctrlMainWindow() = default;
};

// The platform's cursor table.
class IctrlCursorTable
{
public:
    virtual void BindCursor(int number, int resource) = 0;

protected:
    ~IctrlCursorTable() = default;
};

namespace ctrl
{
using TViewFactory = std::function<std::unique_ptr<IvisView2D>(TObject* canvas, IvisFoilFolder* foils)>;
using TFoilFolderFactory = std::function<std::unique_ptr<IvisFoilFolder>()>;
// The screen colour options: the schema in use and its screen colour 6.
struct TColorOptions
{
    int Schema = 0;
    uint32_t ScreenColor6 = 0;
};
using TColorOptionsSource = std::function<TColorOptions()>;
// Run first when a document closes: the calculated values it cached go.
using TDocumentClosing = std::function<void(TObject& document)>;
// The material database of a viewer file's additional data.
using TViewerDataMaterials = std::function<TObject*(TObject& viewerData)>;

TViewFactory SetViewFactory(TViewFactory factory);
std::unique_ptr<IvisView2D> CreateView(TObject* canvas, IvisFoilFolder* foils);
TFoilFolderFactory SetFoilFolderFactory(TFoilFolderFactory factory);
std::unique_ptr<IvisFoilFolder> CreateFoilFolder();
TColorOptionsSource SetColorOptionsSource(TColorOptionsSource source);
TColorOptions ColorOptions();
TViewerDataMaterials SetViewerDataMaterials(TViewerDataMaterials source);
TDocumentClosing SetDocumentClosing(TDocumentClosing hook);
void DocumentClosing(TObject& document);
TObject* ViewerDataMaterials(TObject& viewerData);
IctrlMainWindow* SetMainWindow(IctrlMainWindow* window);
IctrlMainWindow* MainWindow();
void ResetSeams();
} // namespace ctrl

} // namespace sy
