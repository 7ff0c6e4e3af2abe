/*
 * Collects change requests per model object and carries them out later against the view manager. A
 * request finds its paintable through the index, merges with the change already pending and puts
 * the paintable in the queue once; Flush then works through the queue. Bulk operations lock the
 * list while they run, and requests arriving meanwhile are deferred and replayed when the lock
 * goes. The list owns the paintables, while the index and the queue hold plain pointers into it,
 * so freeing one has to keep all three in step.
 */
#include "Views/visPaintables.h"

#include "Views/visPainters.h"
#include "v2d/v2dViewManager.h"

#include "Utils/utlAssert.h"
#include "Utils/utlLongWork.h"

#include <algorithm>
#include <exception>
#include <functional>

namespace sy
{

// Merges a new request into the pending one. For example, a select arriving over a pending repaint
// leaves Change at pcRepaint and sets SelectAfterPaint, so that the flush paints first and selects
// afterwards.
void TvisPaintable::SetChange(uint8_t kind)
{
    switch (kind)
    {
    case pcRemoved:
        // OwnerKey keeps the old pointer, because the flush still needs it to delete the display
        // objects.
        Object = nullptr;
        Change = kind;
        SelectAfterPaint = false;
        break;
    case pcSelect:
        if (Change == pcNone || Change == pcNormal)
            Change = kind;
        else if (Change == pcRepaint)
            SelectAfterPaint = true;
        break;
    case pcNormal:
        SelectAfterPaint = false;
        if (Change == pcNone)
            Change = kind;
        break;
    default:
        Change = kind;
        break;
    }
}

void TvisPaintableList::Unlock()
{
    --LockCount;
    SY_ASSERT(LockCount >= 0, "TvisPaintableList.invariant: fLockCount >= 0");
}

TvisPaintable* TvisPaintableTable::Find(const TObject* object) const
{
    auto it = fIndex.find(object);
    return it != fIndex.end() ? it->second : nullptr;
}

bool TvisPaintableTable::Add(TObject* object)
{
    if (object == nullptr)
        return false;
    // The request is only noted here, so the answer is false even for an object that is new to the
    // table.
    if (fList.IsLocked())
    {
        fDeferred.push_back({object, pcNone});
        return false;
    }
    if (TvisPaintable* p = Find(object))
    {
        p->SetChange(pcRepaint);
        Enqueue(*p);
        return false;
    }
    // A new paintable starts with Change at pcRepaint, so queueing it is enough to have it painted
    // by the next flush.
    auto created = std::make_unique<TvisPaintable>(object);
    TvisPaintable& p = *created;
    p.Slot = fList.Items.size();
    fList.Items.push_back(std::move(created));
    ++fCount;
    fIndex[object] = &p;
    Enqueue(p);
    return true;
}

void TvisPaintableTable::Enqueue(TvisPaintable& p)
{
    if (!p.Queued)
    {
        p.Queued = true;
        fPending.push_back(&p);
    }
}

void TvisPaintableTable::Free(TvisPaintable& p)
{
    // Forget has to come first: the reset destroys p. Callers must not touch p afterwards, and
    // must see to it that the queue no longer holds it.
    Forget(p);
    fList.Items[p.Slot].reset();
    --fCount;
    ++fHoles;
}

void TvisPaintableTable::CompactIfSparse()
{
    // Closes holes at once when no paintable is left, otherwise only when there are at least 16
    // and they fill a quarter of the list. With 16 holes, a list of 64 slots is compacted (16 * 4
    // is not below 64) and one of 65 is not.
    if (fHoles == 0 || (fCount > 0 && (fHoles < 16 || fHoles * 4 < fList.Items.size())))
        return;
    std::erase(fList.Items, nullptr);
    // Free and the sorting in Flush rely on Slot being the true position, so it is renumbered
    // after the shift.
    for (size_t i = 0; i < fList.Items.size(); ++i)
        fList.Items[i]->Slot = i;
    fHoles = 0;
}

void TvisPaintableTable::RequeueFromFlags()
{
    // The old entries may point to freed paintables; they are dropped without being looked at.
    fPending.clear();
    for (const auto& p : fList.Items)
        if (p && p->Queued)
            fPending.push_back(p.get());
}

void TvisPaintableTable::SetChange(TObject* object, uint8_t kind)
{
    if (fList.IsLocked())
    {
        fDeferred.push_back({object, kind});
        return;
    }
    if (TvisPaintable* p = Find(object))
    {
        // The index entry goes at once, not at the flush. If the same address is added again
        // before then, it gets a paintable of its own while the old one waits for its removal.
        if (kind == pcRemoved)
            fIndex.erase(object);
        p->SetChange(kind);
        Enqueue(*p);
    }
}

void TvisPaintableTable::MarkChanged(TObject* object)
{
    SetChange(object, pcRepaint);
}

bool TvisPaintableTable::MarkRemoved(TObject* object)
{
    if (Find(object) == nullptr)
        return false;
    SetChange(object, pcRemoved);
    return true;
}

void TvisPaintableTable::MarkSelected(TObject* object)
{
    SetChange(object, pcSelect);
}

void TvisPaintableTable::MarkDeselected(TObject* object)
{
    SetChange(object, pcNormal);
}

bool TvisPaintableTable::HasPending() const
{
    // Every paintable with a change is queued.
    for (const TvisPaintable* p : fPending)
        if (p->Change != pcNone)
            return true;
    // A select waiting on a pale or hidden object stays queued and counts as pending, so a flush
    // does not necessarily make this false.
    return false;
}

void TvisPaintableTable::Forget(TvisPaintable& p)
{
    if (p.Object != nullptr)
    {
        auto it = fIndex.find(p.Object);
        // The entry is erased only if it leads to this very paintable, not to another one under
        // the same address.
        if (it != fIndex.end() && it->second == &p)
            fIndex.erase(it);
    }
}

// A painter that fails leaves its object undrawn (what it added so far goes
// too) and the batch goes on.
void TvisPaintableTable::Paint(TvisPaintable& p, TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    if (p.Hidden)
        return;
    // The placed-by-scale note is shared between paintings. What was noted before is set aside
    // here, so that this paintable records only its own, and is noted again afterwards.
    const bool outer = visPainting::TakePlacedByScale();
    try
    {
        painters.Paint(p.Object, viewManager);
        p.PlacedByScale = visPainting::TakePlacedByScale();
    }
    catch (const std::exception& e)
    {
        p.PlacedByScale = visPainting::TakePlacedByScale();
        if (outer)
            visPainting::NotePlacedByScale();
        viewManager.DeleteOwner(p.OwnerKey);
        visPainting::ReportError(std::string(p.Object->ClassType().Name) + ": " + e.what());
        return;
    }
    if (outer)
        visPainting::NotePlacedByScale();
    // Paling comes after painting because it has to reach the display objects just added.
    if (p.Pale)
        viewManager.PaleOwner(p.OwnerKey);
}

void TvisPaintableTable::Replay()
{
    // Requests are applied in the order they arrived: an addition followed by a select becomes a
    // repaint with SelectAfterPaint set.
    while (!fList.IsLocked() && !fDeferred.empty())
    {
        std::vector<TDeferred> requests = std::move(fDeferred);
        fDeferred.clear();
        for (const TDeferred& r : requests)
        {
            if (r.Kind == pcNone)
                Add(r.Object);
            else
                SetChange(r.Object, r.Kind);
        }
    }
}

namespace
{
// Locks the list for the duration of a bulk operation, unlocking on every
// exit path; then the requests kept meanwhile are applied.
struct TListLock
{
    TListLock(TvisPaintableList& list, std::function<void()> replay) : List(list), Replay(std::move(replay))
    {
        List.Lock();
    }
    ~TListLock()
    {
        // Lowered before the replay, which does nothing on a locked list. Exceptions from the
        // replay are swallowed, since one leaving a destructor during unwinding would end the
        // program.
        --List.LockCount;
        try
        {
            Replay();
        }
        catch (...)
        {
        }
    }
    TListLock(const TListLock&) = delete;
    TListLock& operator=(const TListLock&) = delete;
    TvisPaintableList& List;
    std::function<void()> Replay;
};
} // namespace

void TvisPaintableTable::Flush(TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    if (fList.IsLocked())
        return;
    // Declared before the other locals and so destroyed last: deferred requests are applied after
    // the queue is rebuilt and the list compacted, and wait for the next flush.
    TListLock lock(fList, [this] { Replay(); });
    // Only the queued paintables, in the order they were added; requests
    // made meanwhile wait in the deferred list, so the queue stays ours.
    std::vector<TvisPaintable*> batch = std::move(fPending);
    fPending.clear();
    std::sort(batch.begin(), batch.end(),
              [](const TvisPaintable* a, const TvisPaintable* b) { return a->Slot < b->Slot; });
    std::vector<TvisPaintable*> waiting; // selects on pale objects
    size_t done = 0;
    try
    {
        for (; done < batch.size(); ++done)
        {
            TvisPaintable& p = *batch[done];
            p.Queued = false;
            switch (p.Change)
            {
            case pcRepaint:
                viewManager.DeleteOwner(p.OwnerKey);
                p.Change = pcNone;
                if (p.Object != nullptr)
                    Paint(p, painters, viewManager);
                if (p.SelectAfterPaint && p.Object != nullptr)
                {
                    p.SelectAfterPaint = false;
                    if (p.Pale || p.Hidden)
                        p.Change = pcSelect; // waits like any select on a pale object
                    else
                        viewManager.SelectOwner(p.Object);
                }
                break;
            case pcRemoved:
                viewManager.DeleteOwner(p.OwnerKey);
                Free(p);
                // Skips the check after the switch, because p no longer exists.
                continue;
            case pcSelect:
                // nothing of a hidden object is drawn to be shown selected
                if (!p.Pale && !p.Hidden)
                {
                    viewManager.SelectOwner(p.Object);
                    p.Change = pcNone;
                }
                break;
            case pcNormal:
                viewManager.SetOwnerNormal(p.Object);
                // Setting the owner back to normal would leave a pale object in full colour, so it
                // is paled again.
                if (p.Pale)
                    viewManager.PaleOwner(p.Object);
                p.Change = pcNone;
                break;
            default:
                break;
            }
            if (p.Change != pcNone)
                waiting.push_back(&p);
        }
    }
    catch (...)
    {
        // what was not reached stays queued for the next flush
        for (TvisPaintable* p : waiting)
            Enqueue(*p);
        for (size_t i = done; i < batch.size(); ++i)
        {
            // Unreached paintables still carry the Queued flag although the queue was moved away;
            // Enqueue would skip them unless it is cleared first.
            batch[i]->Queued = false;
            Enqueue(*batch[i]);
        }
        CompactIfSparse();
        throw;
    }
    for (TvisPaintable* p : waiting)
        Enqueue(*p);
    CompactIfSparse();
}

void TvisPaintableTable::RepaintAll(TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    if (fList.IsLocked())
        return;
    TListLock lock(fList, [this] { Replay(); });
    for (size_t i = 0; i < fList.Items.size(); ++i)
    {
        TvisPaintable* item = fList.Items[i].get();
        if (item == nullptr)
            continue;
        if (item->Change == pcRemoved || item->Object == nullptr)
        {
            item->Queued = false;
            Free(*item);
            continue;
        }
        // Unlike Flush, this deletes no display objects before painting, so those of earlier
        // paintings should be gone by now, as they are after RemoveAll.
        Paint(*item, painters, viewManager);
        TutlLongWork::Step();
        // painted now: a pending repaint or deselect is done with, so the
        // next flush does not paint it again; a select still waits for it
        if (item->Change == pcRepaint || item->Change == pcNormal)
            item->Change = pcNone;
        if (item->SelectAfterPaint)
        {
            // The paintable is already painted, so the remembered select becomes an ordinary one
            // for the next flush.
            item->SelectAfterPaint = false;
            item->Change = pcSelect;
        }
        item->Queued = item->Change != pcNone;
    }
    RequeueFromFlags();
    CompactIfSparse();
}

// Pales what is drawn now but leaves the Pale flags alone, so a later repaint shows an object in
// full unless its flag is set too.
void TvisPaintableTable::PaleAll(Tv2dViewManager& viewManager)
{
    if (fList.IsLocked())
        return;
    TListLock lock(fList, [this] { Replay(); });
    for (const auto& p : fList.Items)
        if (p && p->Change != pcRemoved)
            viewManager.PaleOwner(p->OwnerKey);
}

// Empties the drawing but not the table: objects still in the model stay members and are queued
// for repainting, while removed ones are freed.
void TvisPaintableTable::RemoveAll(Tv2dViewManager& viewManager)
{
    if (fList.IsLocked())
        return;
    TListLock lock(fList, [this] { Replay(); });
    for (size_t i = 0; i < fList.Items.size(); ++i)
    {
        TvisPaintable* item = fList.Items[i].get();
        if (item == nullptr)
            continue;
        viewManager.DeleteOwner(item->OwnerKey);
        if (item->Change == pcRemoved || item->Object == nullptr)
        {
            item->Queued = false;
            Free(*item);
            continue;
        }
        item->Change = pcRepaint;
        item->Queued = true;
    }
    RequeueFromFlags();
    CompactIfSparse();
}

// Appends in insertion order without clearing the vector first. Hidden objects are included, as
// they are still members.
void TvisPaintableTable::CollectObjects(std::vector<TObject*>& objects) const
{
    for (const auto& p : fList.Items)
        if (p && p->Change != pcRemoved && p->Object != nullptr)
            objects.push_back(p->Object);
}

void TvisPaintableTable::CollectPlacedByScale(std::vector<TObject*>& objects) const
{
    for (const auto& p : fList.Items)
        if (p && p->PlacedByScale && p->Change != pcRemoved && p->Object != nullptr)
            objects.push_back(p->Object);
}

// The member pointer lets one loop serve both Pale and Hidden. Nothing is queued here, so the
// caller has to bring about the repaint.
void TvisPaintableTable::SetFlags(bool TvisPaintable::*flag, bool value)
{
    for (const auto& p : fList.Items)
        if (p)
            (*p).*flag = value;
}

void TvisPaintableTable::ClearFlagFor(bool TvisPaintable::*flag, const std::vector<TObject*>& objects)
{
    // Objects that this table does not hold are skipped, so a list covering several foils can be
    // passed.
    for (TObject* o : objects)
        if (TvisPaintable* p = Find(o))
            (*p).*flag = false;
}

// The view manager is not told, so display objects already drawn stay there. Deferred requests are
// kept as well.
void TvisPaintableTable::Clear()
{
    fIndex.clear();
    fPending.clear();
    fList.Items.clear();
    fCount = 0;
    fHoles = 0;
}

} // namespace sy
