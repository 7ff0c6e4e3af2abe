#pragma once
// Object views say what a 2D view shows for one model object: the view key
// its painters come from, which objects belong in it, how its axes run and
// how it is fitted into the window. View builders, registered per exact
// model class with a view kind, make them; the view table caches them per
// (2D view, model object, kind), so that returning to a view of an object
// finds it again with its zoom state. Callers hold object views through
// counted weak handles that survive them.

#include "Root/wObjects.h"
#include "Views/visViews.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/Render/v2dTransform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class TvisObjectView;

// View kinds of the system.
constexpr int32_t kvisFloorView = 0x10000000;
constexpr int32_t kvisWallView = 0x20000000;
constexpr int32_t kvisSegmentView = 0x20000001;
constexpr int32_t kvisOpeningView = 0x20000002;

// The saved zoom and pan state of one object view.
class TvisViewTransformation
{
public:
    void Save(Tv2dCanvas& canvas);
    // False when nothing is saved.
    bool Restore(Tv2dCanvas& canvas);
    void ClearSaved() { fSaved.reset(); }
    bool IsSaved() const noexcept { return fSaved != nullptr; }
    void SetViewport(const Tv2dDeviceRect& rect);
    void SetAxisDirections(int xDir, int yDir);

private:
    std::unique_ptr<Tv2dTransformStack> fSaved;
};

// Weak counted handle of an object view.
class TvisViewReference
{
public:
    explicit TvisViewReference(TvisObjectView* view) : fView(view) {}
    TvisViewReference(const TvisViewReference&) = delete;
    TvisViewReference& operator=(const TvisViewReference&) = delete;

    TvisViewReference* AddRef()
    {
        ++fCount;
        return this;
    }
    // The last release detaches the handle and frees it.
    void Release();
    bool IsValid() const noexcept { return fView != nullptr; }
    TvisObjectView* Get() const noexcept { return fView; }
    int Count() const noexcept { return fCount; }

private:
    friend class TvisObjectView;
    ~TvisViewReference() = default;
    TvisObjectView* fView;
    int fCount = 0;
};

class TvisObjectView
{
public:
    TvisObjectView(TvisView2D& view, TObject* object, int32_t kind, std::string viewKey, bool yAxisDown);
    TvisObjectView(const TvisObjectView&) = delete;
    TvisObjectView& operator=(const TvisObjectView&) = delete;
    // Detaches the handle: holders then see it invalid.
    virtual ~TvisObjectView();

    virtual void InitView();
    virtual void AddObjects() {}
    virtual void UpdateObjects() {}
    virtual void FitView();
    virtual bool ContainsObject(TObject*) { return false; }
    virtual std::vector<TObject*> CreateRelatedObjects(bool /*includeSelf*/) { return {}; }
    virtual std::string GetCaption() { return ""; }
    virtual void Update() { UpdateObjects(); }
    virtual void Rebuild(uint8_t mode);
    virtual void ObjectAdded(TObject* object, const std::string& foilName);
    virtual void SetViewRect(const Tv2dDeviceRect& rect);

    // The handle with one more count, made on first request.
    TvisViewReference* GetReference();
    void SaveView();
    void ClearSavedView() { fTransformation.ClearSaved(); }
    void SetPaleFlags() { fView->Visibility().SetPaleFlags(); }
    void ClearPaleFlags() { fView->Visibility().ClearPaleFlags(); }
    void ClearPaleFlagsFor(const std::vector<TObject*>& objects)
    {
        fView->Visibility().ClearPaleFlagsFor(objects);
    }
    // Shows some of the view's objects alone (a block of a floor): only the
    // objects given are drawn, at the next rebuild and every one after it
    // until ShowAllObjects. The others are out of the view: nothing of them
    // is drawn or found by a pick, and no select, deselect or repaint of
    // theirs brings them back. Objects added between rebuilds are drawn.
    void ShowAlone(const std::vector<TObject*>& objects);
    void ShowAllObjects() { fShownAlone.reset(); }
    bool ShowsAllObjects() const noexcept { return fShownAlone == nullptr; }

    TvisView2D& View() const noexcept { return *fView; }
    Tv2dCanvas& Canvas() const noexcept { return fView->Canvas(); }
    Tv2dViewManager& ViewManager() const noexcept { return fView->ViewManager(); }
    TObject* Object() const noexcept { return fObject; }
    int32_t Kind() const noexcept { return fKind; }
    const std::string& ViewKey() const noexcept { return fViewKey; }
    bool YAxisDown() const noexcept { return fYAxisDown; }
    TvisViewTransformation& Transformation() noexcept { return fTransformation; }
    const Tv2dDeviceRect& Viewport() const noexcept { return fViewport; }

    bool FitToExtents = true;

private:
    friend class TvisViewReference;
    TvisViewReference* fReference = nullptr;
    TvisView2D* fView;
    TvisViewTransformation fTransformation;
    TObject* fObject;
    std::string fViewKey;
    int32_t fKind;
    bool fYAxisDown;
    Tv2dDeviceRect fViewport{};
    // Rebuild is adding the objects: FitView paints them all.
    bool fAddingForRebuild = false;
    // The objects shown alone (weakly: one may go meanwhile); none when
    // every object is shown.
    std::unique_ptr<TwReferenceList> fShownAlone;
    void HideObjectsNotShownAlone();
};

class TvisViewBuilder
{
public:
    TvisViewBuilder(int32_t kind, int32_t priority, bool isDefault)
        : fKind(kind), fDefault(isDefault), fPriority(priority)
    {
    }
    TvisViewBuilder(const TvisViewBuilder&) = delete;
    TvisViewBuilder& operator=(const TvisViewBuilder&) = delete;
    virtual ~TvisViewBuilder() = default;

    virtual std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) = 0;
    virtual std::string GetCaption() const { return ""; }
    virtual int GetImageIndex() const { return -1; }
    // The picture of the tab that shows this object; the builder's own
    // unless the object tells its kind apart.
    virtual int GetImageIndexOf(TObject* /*object*/) const { return GetImageIndex(); }
    virtual bool HasMenuItem() const { return false; }
    virtual bool GetShortCut(std::string& /*shortCut*/) const { return false; }

    // The cached object view of this builder's kind, else a new one (cached).
    TvisViewReference* GetObjectView(TvisView2D& view, TObject* object);
    int32_t Kind() const noexcept { return fKind; }
    bool IsDefault() const noexcept { return fDefault; }
    int32_t Priority() const noexcept { return fPriority; }

private:
    int32_t fKind;
    bool fDefault;
    int32_t fPriority;
};

// The builders of one exact model class by ascending priority (stable).
class TvisViewBuilderSet
{
public:
    explicit TvisViewBuilderSet(const TClassInfo& modelClass) : fModelClass(&modelClass) {}
    const TClassInfo& ModelClass() const noexcept { return *fModelClass; }
    void Add(std::unique_ptr<TvisViewBuilder> builder);
    int Count() const noexcept { return static_cast<int>(fBuilders.size()); }
    TvisViewBuilder* GetItem(int index) const;
    // The first builder of the kind, else the first default one.
    TvisViewBuilder* FindBuilder(int32_t kind) const;
    TvisViewReference* GetObjectView(TvisView2D& view, TObject* object, int32_t kind);

private:
    const TClassInfo* fModelClass;
    std::vector<std::unique_ptr<TvisViewBuilder>> fBuilders;
};

class TvisViewBuilders
{
public:
    static TvisViewBuilders& Instance();
    static bool Exists() noexcept;
    static void DestroySingleton();

    TvisViewBuilders() = default;
    TvisViewBuilders(const TvisViewBuilders&) = delete;
    TvisViewBuilders& operator=(const TvisViewBuilders&) = delete;
    ~TvisViewBuilders();

    void Register(const TClassInfo& modelClass, std::unique_ptr<TvisViewBuilder> builder);
    TvisViewBuilderSet* FindSet(const TClassInfo& modelClass) const;
    // A counted handle (the receiver releases it), or none.
    TvisViewReference* GetObjectView(TvisView2D& view, TObject* object, int32_t kind);

private:
    std::vector<std::unique_ptr<TvisViewBuilderSet>> fSets;
};

// The cached object views of every 2D view.
class TvisViewTable : public IvisViewTable
{
public:
    static TvisViewTable& Instance();
    static bool Exists() noexcept;
    static void DestroySingleton();

    TvisViewTable() = default;
    TvisViewTable(const TvisViewTable&) = delete;
    TvisViewTable& operator=(const TvisViewTable&) = delete;
    virtual ~TvisViewTable();

    // Counted handles of cached object views, or none.
    TvisViewReference* Find(TvisView2D& view, TObject* object, int32_t kind) const;
    TvisViewReference* FindAny(TvisView2D& view, TObject* object) const;
    TvisViewReference* Add(std::unique_ptr<TvisObjectView> objectView);
    // A dying view: its object views go.
    void ForgetView(TvisView2D* view) override;
    // A removed model object: its object views go from every view.
    void ForgetObject(TObject* object);
    int TableCount() const noexcept { return static_cast<int>(fTables.size()); }

private:
    struct TTable
    {
        TvisView2D* View;
        std::map<TObject*, std::vector<std::unique_ptr<TvisObjectView>>> Objects;
    };
    TTable* FindTable(const TvisView2D& view) const;
    TvisObjectView* Lookup(TvisView2D& view, TObject* object, const int32_t* kind) const;

    std::vector<std::unique_ptr<TTable>> fTables;
};

} // namespace sy
