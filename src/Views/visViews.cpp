/*
 * Carries changes of a document's objects to the display objects of a view manager. A change is
 * marked in the visibility and makes the view dirty; a flush then has the visibility paint through
 * the painter list, and Finish tells the observers. fLockCount covers update brackets as well as
 * running flushes and rebuilds, so a flush requested during either returns without painting. The
 * registry opens and closes the brackets of its views together and passes their notifications on.
 */
#include "Views/visViews.h"

#include "Framework/UpdateManager.h"
#include "Utils/utlAssert.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>

namespace sy
{

TvisView2D::TvisView2D(Tv2dDeviceCanvas& windowCanvas, TvisFoilFolder& folder)
    : fCanvas(std::make_unique<Tv2dCanvas>(windowCanvas, dkScreen))
{
    for (int i = 0; i < 4; ++i)
        fCanvas->SetMargin(i, 10);
    fViewManager = Tv2dViewManager::CreateForScreen(*fCanvas);
    fVisibility = std::make_unique<TvisVisibility>(folder, this);
    fPainters = std::make_unique<TvisPainterList>();
    fNotification.View = this;
    // Comes last because a locked registry calls BeginUpdate on the view at once, and that needs
    // the view manager.
    TvisAppViews::Instance().AddView(this);
}

TvisView2D::~TvisView2D()
{
    // a table may hold this view more than once; each entry is told
    const std::vector<IvisViewTable*> tables = std::move(fViewTables);
    // The list was moved out first, so a table that calls RemoveViewTable from ForgetView does not
    // disturb this loop.
    for (IvisViewTable* t : tables)
        t->ForgetView(this);
    if (TvisAppViews::Exists())
        TvisAppViews::Instance().RemoveView(this);
    // The view manager goes before the canvas it was created on. Plain reverse declaration order
    // would destroy the visibility before the view manager rather than last.
    fPainters.reset();
    fViewManager.reset();
    fCanvas.reset();
    fVisibility.reset();
}

// Entries gather until Finish and are not merged: an object changed twice is listed twice.
void TvisView2D::NoteEntry(TObject* object, int what)
{
    fNotification.Kind = nkObjectsChanged;
    fNotification.Entries.push_back({object, what});
}

// Adds no entry itself; nwAdded entries come in through NoteAdded.
void TvisView2D::AddObject(TObject* object, const std::string& foilName)
{
    fVisibility->AddObject(object, foilName);
    fDirty = true;
    fNotification.Kind = nkObjectsChanged;
}

void TvisView2D::NoteAdded(TObject* object)
{
    fDirty = true;
    NoteEntry(object, nwAdded);
}

void TvisView2D::RemoveObject(TObject* object)
{
    fDirty = true;
    fVisibility->RemoveObject(object);
    NoteEntry(object, nwRemoved);
}

void TvisView2D::ObjectChanged(TObject* object)
{
    fDirty = true;
    fVisibility->MarkChanged(object);
    NoteEntry(object, nwChanged);
}

// Makes the view dirty without adding an entry, so observers are not told which object was
// selected.
void TvisView2D::Select(TObject* object)
{
    fDirty = true;
    fVisibility->MarkSelected(object);
}

void TvisView2D::Deselect(TObject* object)
{
    fDirty = true;
    fVisibility->MarkDeselected(object);
}

void TvisView2D::MoveObjectToFoil(TObject* object, const std::string& foilName)
{
    fVisibility->RemoveObject(object);
    // Goes straight to the visibility, past the lock check in Flush, while only the removal of
    // this object is pending. Its painting on the new foil waits for the next flush.
    fVisibility->Flush(*fPainters, *fViewManager);
    fPainters->SetFoilName("");
    fVisibility->AddObject(object, foilName);
    fDirty = true;
}

// A kind of 0 or more drops the gathered entries and reports that kind alone; -1 sends them as
// they are.
void TvisView2D::Finish(int kind)
{
    if (kind >= 0)
        fNotification.Reset(kind);
    if (TvisAppViews::Exists())
        TvisAppViews::Instance().NotifyObservers(fNotification);
    fNotification.Entries.clear();
}

void TvisView2D::Flush()
{
    if (IsLocked())
    {
        fPainters->SetFoilName("");
        return;
    }
    // Held while painting, so a Flush or Rebuild called from a painter returns early instead of
    // nesting.
    ++fLockCount;
    fViewManager->BeginUpdate(0, false);
    try
    {
        fVisibility->Flush(*fPainters, *fViewManager);
    }
    catch (...)
    {
        fViewManager->EndUpdate(nullptr, true);
        fDirty = false;
        --fLockCount;
        fPainters->SetFoilName("");
        throw;
    }
    fViewManager->EndUpdate(nullptr, true);
    // changes noted while painting wait for the next flush
    fDirty = fVisibility->NeedsFlush();
    --fLockCount;
    fPainters->SetFoilName("");
    // Runs after the lock is released, so a Rebuild called by an observer is not deferred by this
    // flush. A failed flush never gets here and keeps its entries for a later Finish.
    Finish(-1);
}

void TvisView2D::Rebuild()
{
    if (IsLocked())
    {
        // Makes the outermost EndUpdate rebuild instead of flush.
        fRebuildRequested = true;
        fPainters->SetFoilName("");
        return;
    }
    ++fLockCount;
    fViewManager->BeginUpdate(0, false);
    try
    {
        fViewManager->Clear();
        fPaintedAtScale = fCanvas->GetScale();
        fVisibility->Rebuild(*fPainters, *fViewManager);
    }
    catch (...)
    {
        fViewManager->EndUpdate(nullptr, true);
        --fLockCount;
        fPainters->SetFoilName("");
        throw;
    }
    fViewManager->EndUpdate(nullptr, true);
    --fLockCount;
    fDirty = false;
    fPainters->SetFoilName("");
    Finish(nkRebuilt);
}

// Marks the visibility directly, not through ObjectChanged, so no nwChanged entries arise. In a
// locked view the marks wait for EndUpdate, which flushes whatever fDirty says.
void TvisView2D::RepaintPlacedByScale()
{
    fPaintedAtScale = fCanvas->GetScale();
    std::vector<TObject*> objects;
    fVisibility->CollectPlacedByScale(objects);
    for (TObject* object : objects)
        fVisibility->MarkChanged(object);
    if (!objects.empty())
        Flush();
}

void TvisView2D::RepaintIfScaleChanged()
{
    // Painted at 0.5 and now at 0.8, the objects are painted again; a zoom that ends back at 0.5
    // costs nothing.
    if (fCanvas->GetScale() != fPaintedAtScale)
        RepaintPlacedByScale();
}

// Only the outermost call reaches the view manager; the mode of a nested one is ignored.
void TvisView2D::BeginUpdate(uint8_t mode)
{
    if (!IsLocked())
    {
        fViewManager->BeginUpdate(mode, false);
        fRebuildRequested = false;
    }
    ++fLockCount;
}

void TvisView2D::EndUpdate()
{
    SY_ASSERT(fLockCount > 0, "TvisView2D.EndUpdate: not locked");
    // The count must be 0 before Flush or Rebuild runs, or they would defer again. After two
    // BeginUpdate calls the first end goes from 2 to 1 and returns, the second reaches 0 and
    // paints.
    if (--fLockCount > 0)
        return;
    try
    {
        if (fRebuildRequested)
        {
            fRebuildRequested = false;
            Rebuild();
        }
        else
            Flush();
    }
    catch (...)
    {
        // Closes the bracket opened by BeginUpdate; Flush and Rebuild have closed only their own.
        fViewManager->EndUpdate(nullptr, true);
        throw;
    }
    fViewManager->EndUpdate(nullptr, true);
}

// Acts at once even in a locked view. The visibility is left as it is, and entries gathered so far
// are dropped.
void TvisView2D::SetCategory(const std::string& viewKey)
{
    fDirty = true;
    TvisPainterManager::Instance().FillPainterList(viewKey, *fPainters);
    fViewManager->Clear();
    fViewKey = viewKey;
    Definition().ViewKey = viewKey;
    Definition().Printing = false;
    Finish(nkKeyChanged);
}

// Empties the painter list too but keeps the view key, so SetCategory has to fill the list before
// objects can be painted again.
void TvisView2D::Clear()
{
    fDirty = true;
    fPainters->Clear();
    fVisibility->Clear();
    fViewManager->Clear();
    Finish(nkCleared);
}

// --- the registry of views

namespace
{
TvisAppViews* gAppViews = nullptr;
}

TvisAppViews& TvisAppViews::Instance()
{
    if (gAppViews == nullptr)
        gAppViews = new TvisAppViews();
    return *gAppViews;
}

bool TvisAppViews::Exists() noexcept
{
    return gAppViews != nullptr;
}

// The pointer is cleared first to satisfy the destructor's assertion. Views destroyed later ask
// Exists and so do not create a new registry.
void TvisAppViews::DestroySingleton()
{
    TvisAppViews* v = gAppViews;
    gAppViews = nullptr;
    delete v;
}

TvisAppViews::TvisAppViews()
{
    TUpdateLocks::Instance()->Register(this, 500);
}

TvisAppViews::~TvisAppViews()
{
    SY_ASSERT_NOTHROW(gAppViews != this, "SINGLETON");
}

void TvisAppViews::AddView(TvisView2D* view)
{
    fViews.push_back(view);
    if (IsLocked())
        view->BeginUpdate(fUpdateMode);
}

void TvisAppViews::RemoveView(TvisView2D* view)
{
    std::erase(fViews, view);
}

TvisView2D* TvisAppViews::GetView(int index) const
{
    return index >= 0 && index < ViewCount() ? fViews[size_t(index)] : nullptr;
}

void TvisAppViews::RemoveObserver(TvisViewObserver* observer)
{
    std::erase(fObservers, observer);
}

void TvisAppViews::NotifyObservers(const TvisNotification& notification)
{
    // A copy lets observers add or remove themselves while being told. One removed during the
    // round is still called, so it must live until the round ends.
    const std::vector<TvisViewObserver*> observers = fObservers;
    for (TvisViewObserver* o : observers)
        o->Notify(notification);
}

void TvisAppViews::BeginUpdate()
{
    if (!IsLocked())
    {
        // The views are locked before Lock, and the update manager hears of it only at the
        // outermost level.
        for (TvisView2D* v : fViews)
            v->BeginUpdate(fUpdateMode);
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Notify(this, kvisViewsLocked, mfSubjectObservers, false);
    }
    Lock();
}

void TvisAppViews::EndUpdate()
{
    Unlock();
    if (IsLocked())
        return;
    // a view may go while another one flushes
    const std::vector<TvisView2D*> views = fViews;
    // A view added during this loop is not in the copy and, with the registry already unlocked,
    // got no BeginUpdate, so brackets stay paired.
    for (TvisView2D* v : views)
        if (std::find(fViews.begin(), fViews.end(), v) != fViews.end())
            v->EndUpdate();
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Notify(this, kvisViewsReleased, mfSubjectObservers, false);
}

} // namespace sy
