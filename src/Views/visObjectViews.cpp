/*
 * Shows one model object in a 2D view and caches the result per view, object and kind. A request
 * goes to the cache first, then to the builder set of the object's class, whose builder creates
 * the object view and stores it in the cache. The cache owns the object views; callers get counted
 * handles that survive them and then point to null. A rebuild clears the view, collects the
 * objects, hides those not wanted and paints once at the final scale.
 */
#include "Views/visObjectViews.h"

#include "Utils/utlAssert.h"
#include "Utils/utlLongWork.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>

namespace sy
{

// --- saved view

void TvisViewTransformation::Save(Tv2dCanvas& canvas)
{
    // The new stack is filled before it replaces the old one, so an exception here keeps the
    // earlier saved view.
    auto saved = std::make_unique<Tv2dTransformStack>();
    canvas.SaveViewHistory(*saved);
    fSaved = std::move(saved);
}

// False means nothing was saved, and FitView then zooms to the extents. The saved history is kept,
// so it can be restored again.
bool TvisViewTransformation::Restore(Tv2dCanvas& canvas)
{
    if (!fSaved)
        return false;
    canvas.RestoreViewHistory(*fSaved);
    return true;
}

// Keeps the saved history in step with the canvas, so that a later Restore does not bring back an
// old window size.
void TvisViewTransformation::SetViewport(const Tv2dDeviceRect& rect)
{
    if (fSaved)
        fSaved->SetViewport(rect);
}

void TvisViewTransformation::SetAxisDirections(int xDir, int yDir)
{
    if (fSaved)
        fSaved->SetAxisDirections(xDir, yDir);
}

// --- handles

void TvisViewReference::Release()
{
    // The last release deletes the handle only, not the object view. The view's back pointer is
    // cleared so that the next GetReference creates a new handle.
    if (--fCount > 0)
        return;
    if (fView != nullptr)
        fView->fReference = nullptr;
    delete this;
}

// --- object views

TvisObjectView::TvisObjectView(TvisView2D& view, TObject* object, int32_t kind, std::string viewKey,
                               bool yAxisDown)
    : fView(&view), fObject(object), fViewKey(std::move(viewKey)), fKind(kind), fYAxisDown(yAxisDown)
{
    fView->Definition().Caption = "";
}

// Handles still held outlive the view; their null pointer tells the holders that it is gone.
TvisObjectView::~TvisObjectView()
{
    if (fReference != nullptr)
        fReference->fView = nullptr;
}

// All callers share one handle, created on first demand. Each call adds a reference that the
// caller has to release.
TvisViewReference* TvisObjectView::GetReference()
{
    if (fReference == nullptr)
        fReference = new TvisViewReference(this);
    return fReference->AddRef();
}

void TvisObjectView::InitView()
{
    // With the y axis down the directions are (1, -1), otherwise (1, 1). The saved history gets
    // them too, because FitView may restore it over the canvas settings.
    const int yDir = fYAxisDown ? -1 : 1;
    Canvas().SetAxisDirections(1, yDir);
    fTransformation.SetAxisDirections(1, yDir);
    fView->Clear();
    fView->SetCategory(fViewKey);
    fView->Definition().Caption = GetCaption();
}

void TvisObjectView::FitView()
{
    Tv2dViewManager& vm = ViewManager();
    vm.BeginUpdate(0);
    try
    {
        // a kept zoom first: some objects are placed for the scale they are
        // painted at
        const bool restored = fTransformation.Restore(Canvas());
        vm.Clear();
        fView->Rebuild();
        if (!restored && FitToExtents)
        {
            // Example: painted at scale 1 and zoomed to 0.5, the objects placed by scale are
            // painted again; if the scale stays 1, the first painting stands.
            const double paintedAt = Canvas().GetScale();
            vm.ZoomToExtents(fViewport, nullptr);
            if (Canvas().GetScale() != paintedAt)
                fView->RepaintPlacedByScale();
        }
    }
    catch (...)
    {
        // BeginUpdate and EndUpdate must stay paired, also when painting throws.
        vm.EndUpdate();
        throw;
    }
    vm.EndUpdate();
}

namespace
{
// Marks the objects' additions of a rebuild, also when one of them throws.
class TAddingForRebuild
{
public:
    // The earlier value is put back at the end, so a nested use does not end the outer one.
    explicit TAddingForRebuild(bool& flag) : fFlag(flag), fWas(flag) { fFlag = true; }
    ~TAddingForRebuild() { fFlag = fWas; }
    TAddingForRebuild(const TAddingForRebuild&) = delete;
    TAddingForRebuild& operator=(const TAddingForRebuild&) = delete;

private:
    bool& fFlag;
    bool fWas;
};
} // namespace

void TvisObjectView::Rebuild(uint8_t mode)
{
    // a large floor takes seconds: the windows paint between its objects
    TutlLongWork work;
    Tv2dViewManager& vm = ViewManager();
    vm.BeginUpdate(mode, true);
    try
    {
        fView->Clear();
        vm.Clear();
        vm.Invalidate(true);
        InitView();
        {
            // what is added now is painted once, by the view's rebuild in
            // FitView at the scale it is shown at: painting each object as it
            // comes would be thrown away there
            const TAddingForRebuild adding(fAddingForRebuild);
            AddObjects();
        }
        // The flags sit on the objects already in the view, so this follows AddObjects; it
        // precedes FitView so that the painting there sees them.
        HideObjectsNotShownAlone();
        FitView();
    }
    catch (...)
    {
        vm.EndUpdate();
        throw;
    }
    vm.EndUpdate();
}

// Only stores the choice; the next Rebuild applies it. Entries that are not a TwObject are
// skipped. An empty list still counts as a choice and hides everything, unlike never calling this.
void TvisObjectView::ShowAlone(const std::vector<TObject*>& objects)
{
    fShownAlone = std::make_unique<TwReferenceList>();
    for (TObject* o : objects)
        if (auto* object = dynamic_cast<TwObject*>(o))
            fShownAlone->Add(object);
}

void TvisObjectView::HideObjectsNotShownAlone()
{
    if (!fShownAlone)
        return;
    std::vector<TObject*> shown;
    shown.reserve(static_cast<size_t>(fShownAlone->GetCount()));
    for (int i = 0; i < fShownAlone->GetCount(); ++i)
        if (TwObject* object = fShownAlone->GetObject(i))
            shown.push_back(object);
    TvisVisibility& visibility = fView->Visibility();
    // Hides all objects first and then uncovers the chosen ones, so objects added since the last
    // rebuild are hidden as well.
    visibility.SetHiddenFlags();
    visibility.ClearHiddenFlagsFor(shown);
}

// Objects that ContainsObject rejects are ignored. Outside a rebuild the addition is flushed at
// once; during one it waits for FitView.
void TvisObjectView::ObjectAdded(TObject* object, const std::string& foilName)
{
    if (!ContainsObject(object))
        return;
    fView->AddObject(object, foilName);
    if (!fAddingForRebuild)
        fView->Flush();
    TutlLongWork::Step();
}

void TvisObjectView::SetViewRect(const Tv2dDeviceRect& rect)
{
    // Three places need the rectangle: the saved history for a later restore, the canvas for
    // drawing now, and fViewport for the zoom to extents.
    fTransformation.SetViewport(rect);
    Canvas().SetViewport(rect);
    fViewport = rect;
}

void TvisObjectView::SaveView()
{
    fTransformation.Save(Canvas());
}

// --- builders

TvisViewReference* TvisViewBuilder::GetObjectView(TvisView2D& view, TObject* object)
{
    if (TvisViewReference* cached = TvisViewTable::Instance().Find(view, object, fKind))
        return cached;
    return TvisViewTable::Instance().Add(CreateObjectView(view, object));
}

void TvisViewBuilderSet::Add(std::unique_ptr<TvisViewBuilder> builder)
{
    // Keeps the builders in ascending priority, equal ones in order of registration: adding a 20
    // to 10, 20, 30 puts it between the old 20 and the 30.
    auto at = std::upper_bound(fBuilders.begin(), fBuilders.end(), builder->Priority(),
                               [](int32_t priority, const auto& b) { return priority < b->Priority(); });
    fBuilders.insert(at, std::move(builder));
}

TvisViewBuilder* TvisViewBuilderSet::GetItem(int index) const
{
    return index >= 0 && index < Count() ? fBuilders[size_t(index)].get() : nullptr;
}

// An exact kind wins over a default builder, even one of lower priority number. Within each pass
// the first in priority order is taken; null when neither exists.
TvisViewBuilder* TvisViewBuilderSet::FindBuilder(int32_t kind) const
{
    for (const auto& b : fBuilders)
        if (b->Kind() == kind)
            return b.get();
    for (const auto& b : fBuilders)
        if (b->IsDefault())
            return b.get();
    return nullptr;
}

TvisViewReference* TvisViewBuilderSet::GetObjectView(TvisView2D& view, TObject* object, int32_t kind)
{
    TvisViewBuilder* b = FindBuilder(kind);
    return b != nullptr ? b->GetObjectView(view, object) : nullptr;
}

namespace
{
TvisViewBuilders* gBuilders = nullptr;
TvisViewTable* gTable = nullptr;
} // namespace

TvisViewBuilders& TvisViewBuilders::Instance()
{
    if (gBuilders == nullptr)
        gBuilders = new TvisViewBuilders();
    return *gBuilders;
}

bool TvisViewBuilders::Exists() noexcept
{
    return gBuilders != nullptr;
}

void TvisViewBuilders::DestroySingleton()
{
    // The global pointer is cleared before the delete because the destructor asserts that it no
    // longer points to this object.
    TvisViewBuilders* b = gBuilders;
    gBuilders = nullptr;
    delete b;
}

TvisViewBuilders::~TvisViewBuilders()
{
    SY_ASSERT_NOTHROW(gBuilders != this, "TvisViewBuilders is singleton");
}

void TvisViewBuilders::Register(const TClassInfo& modelClass, std::unique_ptr<TvisViewBuilder> builder)
{
    TvisViewBuilderSet* set = FindSet(modelClass);
    if (set == nullptr)
    {
        fSets.push_back(std::make_unique<TvisViewBuilderSet>(modelClass));
        set = fSets.back().get();
    }
    set->Add(std::move(builder));
}

// Classes are compared by the address of their class info, so a builder registered for a base
// class does not serve derived classes.
TvisViewBuilderSet* TvisViewBuilders::FindSet(const TClassInfo& modelClass) const
{
    for (const auto& s : fSets)
        if (&s->ModelClass() == &modelClass)
            return s.get();
    return nullptr;
}

TvisViewReference* TvisViewBuilders::GetObjectView(TvisView2D& view, TObject* object, int32_t kind)
{
    if (object == nullptr)
        return nullptr;
    // A cached view is returned before any builder is looked up.
    if (TvisViewReference* cached = TvisViewTable::Instance().Find(view, object, kind))
        return cached;
    TvisViewBuilderSet* set = FindSet(object->ClassType());
    return set != nullptr ? set->GetObjectView(view, object, kind) : nullptr;
}

// --- the cache

TvisViewTable& TvisViewTable::Instance()
{
    if (gTable == nullptr)
        gTable = new TvisViewTable();
    return *gTable;
}

bool TvisViewTable::Exists() noexcept
{
    return gTable != nullptr;
}

void TvisViewTable::DestroySingleton()
{
    TvisViewTable* t = gTable;
    gTable = nullptr;
    delete t;
}

TvisViewTable::~TvisViewTable()
{
    SY_ASSERT_NOTHROW(gTable != this, "TvisViewTable is singleton");
    // views that outlive the cache must not call it back
    for (const auto& t : fTables)
        t->View->RemoveViewTable(this);
}

TvisViewTable::TTable* TvisViewTable::FindTable(const TvisView2D& view) const
{
    for (const auto& t : fTables)
        if (t->View == &view)
            return t.get();
    return nullptr;
}

// A null kind matches any kind; the view added first is then returned.
TvisObjectView* TvisViewTable::Lookup(TvisView2D& view, TObject* object, const int32_t* kind) const
{
    TTable* t = FindTable(view);
    if (t == nullptr)
        return nullptr;
    auto it = t->Objects.find(object);
    if (it == t->Objects.end())
        return nullptr;
    for (const auto& ov : it->second)
        if (kind == nullptr || ov->Kind() == *kind)
            return ov.get();
    return nullptr;
}

TvisViewReference* TvisViewTable::Find(TvisView2D& view, TObject* object, int32_t kind) const
{
    TvisObjectView* ov = Lookup(view, object, &kind);
    return ov != nullptr ? ov->GetReference() : nullptr;
}

TvisViewReference* TvisViewTable::FindAny(TvisView2D& view, TObject* object) const
{
    TvisObjectView* ov = Lookup(view, object, nullptr);
    return ov != nullptr ? ov->GetReference() : nullptr;
}

TvisViewReference* TvisViewTable::Add(std::unique_ptr<TvisObjectView> objectView)
{
    if (!objectView)
        return nullptr;
    TvisView2D& view = objectView->View();
    TTable* t = FindTable(view);
    if (t == nullptr)
    {
        fTables.push_back(std::make_unique<TTable>(TTable{&view, {}}));
        t = fTables.back().get();
    }
    // The raw pointer is taken before ownership moves into the table. It stays valid when the
    // vector grows, since only the owning pointers move.
    TvisObjectView* ov = objectView.get();
    t->Objects[ov->Object()].push_back(std::move(objectView));
    view.AddViewTable(this);
    return ov->GetReference();
}

void TvisViewTable::ForgetView(TvisView2D* view)
{
    for (size_t i = fTables.size(); i-- > 0;)
        if (fTables[i]->View == view)
        {
            // The table is taken out of the list before it is destroyed, so the destructors of its
            // object views run when the list no longer holds it. Counting down keeps the remaining
            // indexes valid after the erase.
            std::unique_ptr<TTable> doomed = std::move(fTables[i]);
            fTables.erase(fTables.begin() + std::ptrdiff_t(i));
        }
}

void TvisViewTable::ForgetObject(TObject* object)
{
    // Destroys the object's views of every kind in all tables; handles still held then point to
    // null.
    for (auto& t : fTables)
        t->Objects.erase(object);
    // Emptied tables sign off from their views first, as the erase below discards the view
    // pointers.
    for (auto& t : fTables)
        if (t->Objects.empty())
            t->View->RemoveViewTable(this);
    std::erase_if(fTables, [](const auto& t) { return t->Objects.empty(); });
}

} // namespace sy
