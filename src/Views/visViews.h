#pragma once
// The 2D view of a document node and the registry of open views. A view
// wraps the window's canvas, owns a view manager, the foils of the view and
// the painter list of its view key. Model changes are recorded per foil and
// reach the view manager when the view is flushed; inside an update bracket
// (the view's own or the global update lock, through the registry) flushes
// wait for the outermost end.

#include "Framework/UpdateLocks.h"
#include "Root/wRootSeams.h"
#include "Views/visFoils.h"
#include "Views/visPainters.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dDeviceCanvas;
class Tv2dViewManager;
class TvisView2D;

// A cache of object views of views; told when a view dies.
class IvisViewTable
{
public:
    virtual void ForgetView(TvisView2D* view) = 0;

protected:
    ~IvisViewTable() = default;
};

enum TvisNotificationKind : int
{
    nkRebuilt = 0,
    nkCleared = 1,
    nkObjectsChanged = 2,
    nkKeyChanged = 3
};

enum TvisNotificationWhat : int
{
    nwAdded = 1,
    nwRemoved = 2,
    nwChanged = 3
};

struct TvisNotificationEntry
{
    TObject* Object;
    int What;
};

// What changed in a view since its last flush.
struct TvisNotification
{
    TvisView2D* View = nullptr;
    int Kind = nkRebuilt;
    std::vector<TvisNotificationEntry> Entries;
    void Reset(int kind)
    {
        Entries.clear();
        Kind = kind;
    }
};

class TvisViewObserver
{
public:
    virtual void Notify(const TvisNotification& notification) = 0;

protected:
    ~TvisViewObserver() = default;
};

class TvisView2D : public IvisVisibilityOwner
{
public:
    // The window's canvas is not owned; the folder outlives the view.
    TvisView2D(Tv2dDeviceCanvas& windowCanvas, TvisFoilFolder& folder);
    TvisView2D(const TvisView2D&) = delete;
    TvisView2D& operator=(const TvisView2D&) = delete;
    virtual ~TvisView2D();

    void AddObject(TObject* object, const std::string& foilName);
    void NoteAdded(TObject* object) override;
    void RemoveObject(TObject* object);
    void ObjectChanged(TObject* object);
    void Select(TObject* object);
    void Deselect(TObject* object);
    // The old display objects go at once, even while the view is locked.
    void MoveObjectToFoil(TObject* object, const std::string& foilName);

    // Deferred while the view is locked.
    void Flush();
    void Rebuild();
    // Paints again the objects whose painting placed objects for the
    // canvas's scale (after a change of the scale that did not rebuild the
    // view), also where another object's painter painted them.
    void RepaintPlacedByScale();
    // The same when the canvas's scale is not the one they were painted at:
    // for the end of a zoom by hand.
    void RepaintIfScaleChanged();
    void BeginUpdate(uint8_t mode = 0);
    void EndUpdate();
    bool IsLocked() const noexcept { return fLockCount > 0; }
    bool IsDirty() const noexcept { return fDirty; }

    // Fills the painter list for the key and clears the view manager; paints nothing.
    void SetCategory(const std::string& viewKey);
    void Clear();
    const std::string& ViewKey() const noexcept { return fViewKey; }
    TvisViewDefinition2D& Definition() noexcept { return fPainters->Definition(); }
    void AddViewTable(IvisViewTable* table) { fViewTables.push_back(table); }
    // A table that goes before the view.
    void RemoveViewTable(IvisViewTable* table) { std::erase(fViewTables, table); }

    Tv2dCanvas& Canvas() const noexcept { return *fCanvas; }
    Tv2dViewManager& ViewManager() const noexcept { return *fViewManager; }
    TvisVisibility& Visibility() const noexcept { return *fVisibility; }
    TvisPainterList& PainterList() const noexcept { return *fPainters; }
    const TvisNotification& Notification() const noexcept { return fNotification; }

private:
    void NoteEntry(TObject* object, int what);
    void Finish(int kind);

    std::vector<IvisViewTable*> fViewTables;
    bool fDirty = true;
    TvisNotification fNotification;
    int32_t fLockCount = 0;
    std::unique_ptr<Tv2dCanvas> fCanvas;
    std::unique_ptr<Tv2dViewManager> fViewManager;
    std::unique_ptr<TvisVisibility> fVisibility;
    std::unique_ptr<TvisPainterList> fPainters;
    std::string fViewKey;
    bool fRebuildRequested = false;
    // The canvas's scale when what is placed by scale was painted last.
    double fPaintedAtScale = 0;
};

// The open views; a lockable of the global update lock (priority 500).
class TvisAppViews : public TUpdateLockable, public IwViewRegistry
{
    SY_CLASS(TvisAppViews, TUpdateLockable)

    static TvisAppViews& Instance();
    static bool Exists() noexcept;
    static void DestroySingleton();

    TvisAppViews();
    ~TvisAppViews() override;

    // A view added while the registry is locked joins the bracket, so that
    // the closing EndUpdate it receives has its BeginUpdate.
    void AddView(TvisView2D* view);
    void RemoveView(TvisView2D* view);
    int ViewCount() const noexcept { return static_cast<int>(fViews.size()); }
    TvisView2D* GetView(int index) const;
    void AddObserver(TvisViewObserver* observer) { fObservers.push_back(observer); }
    void RemoveObserver(TvisViewObserver* observer);
    int ObserverCount() const noexcept { return static_cast<int>(fObservers.size()); }
    void NotifyObservers(const TvisNotification& notification);

    void BeginUpdate() override;
    void EndUpdate() override;

private:
    std::vector<TvisView2D*> fViews;
    std::vector<TvisViewObserver*> fObservers;
    uint8_t fUpdateMode = 0;
};

constexpr uint32_t kvisViewsLocked = 0x50000005;
constexpr uint32_t kvisViewsReleased = 0x50000006;

} // namespace sy
