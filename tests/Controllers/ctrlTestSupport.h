#pragma once
// Fakes of the view layer, the main window and the canvas, and a fixture
// with the option root, the model core and the command stacks registered.

#include "../CmdStacks/cmdTestSupport.h"
#include "Controllers/ctrlCursors.h"
#include "Controllers/ctrlDocuments.h"
#include "Controllers/ctrlModelControllers.h"
#include "Controllers/ctrlRegistration.h"
#include "Controllers/ctrlSeams.h"
#include "Controllers/ctrlTools.h"
#include "Persistence/spLockTable.h"
#include "Root/wVisuals.h"
#include "Shell/syMainBaseForm.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace sy::test
{

// Records every message it hears, as (subject, code).
class TMessageRecorder : public TObject, public IObserver
{
    SY_CLASS(TMessageRecorder, TObject)
public:
    ~TMessageRecorder() override
    {
        // The update manager may be gone before the recorder, hence the check. Removing the
        // observer keeps the manager from calling Update on a destroyed object.
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    void Update(TMessage* message) override { Codes.push_back(message->Code); }
    // Codes in order of arrival, repeats included; the subject of a message is not kept.
    std::vector<uint32_t> Codes;
};

// Object and tool-paint calls go into Log as short strings, in the order they came, while update
// brackets and flushes are only counted. A null object is logged as "nil".
class TFakeView : public IvisView2D
{
public:
    void SetDefaultRedrawMode(int mode) override { RedrawMode = mode; }
    void SetCategory(const std::string& category) override { Category = category; }
    std::string GetCategory() override { return Category; }
    std::string GetViewKey() override { return "Grundriss"; }
    void BeginUpdate(int) override { ++Updates; }
    void EndUpdate() override { --Updates; }
    void ShowSelected(TObject* o) override { Log.push_back("sel " + Name(o)); }
    void ShowDeselected(TObject* o) override { Log.push_back("desel " + Name(o)); }
    void ObjectRemoved(TObject* o) override { Log.push_back("removed " + Name(o)); }
    void ObjectChanged(TObject* o) override { Log.push_back("changed " + Name(o)); }
    void MoveToFoil(TObject* o, const std::string& foil) override
    {
        Log.push_back("foil " + Name(o) + " " + foil);
    }
    void Flush() override { ++Flushes; }
    void BeginToolPaint() override { Log.push_back("paint("); }
    void EndToolPaint() override { Log.push_back(")"); }
    Tv2dViewManager* GetViewManager() override { return Manager; }
    static std::string Name(TObject* o) { return o ? o->ClassName() : "nil"; }

    int RedrawMode = 0;
    std::string Category;
    // Number of open BeginUpdate calls: back at 0 once each has met its EndUpdate, negative after
    // an EndUpdate too many.
    int Updates = 0;
    int Flushes = 0;
    std::vector<std::string> Log;
    // Not owned; the fixture's view factory points it at the shared view manager.
    Tv2dViewManager* Manager = nullptr;
};

// The two Update overloads come from different bases: the one without arguments counts a rebuild,
// the one with a message is the observer side and stores the code.
class TFakeObjectView : public TObject, public IvisObjectView, public IObserver
{
    SY_CLASS(TFakeObjectView, TObject)
public:
    ~TFakeObjectView() override
    {
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    bool ContainsObject(TObject* object) override
    {
        return std::count(Objects.begin(), Objects.end(), object) > 0;
    }
    void Update() override { ++Rebuilds; }
    void ObjectAdded(TwVisual* object, const std::string& foil) override { Added.emplace_back(object, foil); }
    std::vector<TObject*> CreateRelatedObjects() override { return Objects; }
    TObject* GetObserverObject() override { return this; }
    void Update(TMessage* message) override { Heard.push_back(message->Code); }

    std::vector<TObject*> Objects;
    int Rebuilds = 0;
    std::vector<std::pair<TwVisual*, std::string>> Added;
    std::vector<uint32_t> Heard;
};

class TFakeViewReference : public IvisViewReference
{
public:
    virtual ~TFakeViewReference() = default;
    void AddRef() override { ++Count; }
    void Release() override { --Count; }
    IvisObjectView* GetObjectView() override { return &View; }
    // Plain balance of AddRef and Release. Reaching 0 frees nothing, so a test can still read it
    // after the last Release.
    int Count = 0;
    TFakeObjectView View;
};

class TFakeMainWindow : public IMainBaseForm, public IctrlMainWindow
{
public:
    IViewerBaseForm* GetActiveViewerForm() override { return nullptr; }
    void RefreshActiveForm() override {}
    void BeginToolOptions() override
    {
        // Logs on each call, nested or not, while EndToolOptions logs only when the outermost pair
        // closes. Two nested pairs therefore give "hide bar", "hide bar", "show bar".
        ++Nesting;
        Log.push_back("hide bar");
    }
    void EndToolOptions() override
    {
        if (--Nesting == 0)
            Log.push_back("show bar");
    }
    void SetStatusText(int, const std::string&) override {}
    bool OpenFile(const std::string&) override { return false; }
    // One entry per menu shown, holding its item count; a menu that is not shown leaves no entry.
    void ShowPopupMenu(TToolPopupMenu& menu) override { MenuItems.push_back(menu.GetItemCount()); }
    int Nesting = 0;
    std::vector<std::string> Log;
    std::vector<int> MenuItems;
};

class ControllersFixture : public CmdFixture
{
protected:
    void SetUp() override
    {
        CmdFixture::SetUp();
        TwClassFactories::Register<TwVisual>();
        RegisterV2d();
        Canvas.SetViewport({0, 0, 1000, 1000});
        ViewManager = Tv2dViewManager::CreateForScreen(Canvas);
        ctrl::SetViewFactory(
            [this](TObject*, IvisFoilFolder*)
            {
                auto view = std::make_unique<TFakeView>();
                view->Manager = ViewManager.get();
                // The caller owns the view, so this plain pointer is valid only while that owner
                // keeps it.
                Views.push_back(view.get());
                return view;
            });
        ctrl::SetMainWindow(&Window);
        SetMainBaseForm(&Window);
        RegisterControllers();
    }
    void TearDown() override
    {
        UnregisterControllers();
        SetMainBaseForm(nullptr);
        // The view manager goes while v2d is still registered and before the canvas it was created
        // for.
        ViewManager.reset();
        UnregisterV2d();
        CmdFixture::TearDown();
    }
    TwVisual* AddVisual(TwObject& owner)
    {
        auto v = wCreate<TwVisual>();
        TwVisual* raw = v.get();
        // The child list takes over the released pointer; the caller gets raw only to work with
        // and must not delete it.
        owner.GetChildren().Add(v.release());
        return raw;
    }

    // The order of these members matters: Canvas is constructed from Device, and destruction runs
    // in reverse, so Device outlives Canvas.
    Tv2dRecordingCanvas Device{dkScreen, 1000, 1000};
    Tv2dCanvas Canvas{Device, dkScreen};
    std::unique_ptr<Tv2dViewManager> ViewManager;
    std::vector<TFakeView*> Views;
    TFakeMainWindow Window;
};

} // namespace sy::test
