#pragma once
// The pending changes of the objects of one foil. Model notifications only
// record what still has to reach the view manager (repaint, removal, select,
// deselect); a flush applies them in one batch, so the display objects of an
// object are replaced once however often it changed. The table is also the
// foil's membership list. Paintables are kept in the order they were added,
// which is the order they are painted in: the drawing does not depend on
// where objects happen to lie in memory. A flush visits only the paintables
// that were asked to change, so one changed object costs the same in a
// small view and in a large one.

#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sy
{

class Tv2dViewManager;
class TvisPainterList;

enum TvisPendingChange : uint8_t
{
    pcNone = 0,
    pcRepaint = 1,
    pcRemoved = 2,
    pcSelect = 3,
    pcNormal = 6
};

class TvisPaintable
{
public:
    explicit TvisPaintable(TObject* object) : Object(object), OwnerKey(object) {}

    bool Pale = false;
    // Out of the view (the view shows some of its objects alone): never
    // painted, so nothing of it is drawn or found, whatever selects,
    // deselects or repaints it.
    bool Hidden = false;
    // Cleared when the object is removed.
    TObject* Object;
    // Display objects are found in the view manager by this owner.
    TObject* OwnerKey;
    uint8_t Change = pcRepaint;
    // A select asked for while a repaint is pending: applied after the
    // repaint instead of being lost; a later deselect or removal drops it.
    bool SelectAfterPaint = false;
    // Waiting in the table's queue of paintables the next flush visits.
    bool Queued = false;
    // The position in the table's list (insertion order).
    size_t Slot = 0;
    // Its last painting placed objects for the canvas's scale.
    bool PlacedByScale = false;

    // Removal and repaint always apply; select only over none or a
    // deselect; deselect only over none.
    void SetChange(uint8_t kind);
};

// The paintables in insertion order with a lock count: no operation changes
// a locked list (the table keeps such requests for later). A paintable freed
// by a flush leaves a hole (null) until the holes are many.
class TvisPaintableList
{
public:
    int32_t LockCount = 0;
    std::vector<std::unique_ptr<TvisPaintable>> Items;

    bool IsLocked() const noexcept { return LockCount > 0; }
    void Lock() { ++LockCount; }
    // Fails "TvisPaintableList.invariant: fLockCount >= 0" when not locked.
    void Unlock();
};

class TvisPaintableTable
{
public:
    TvisPaintableTable() = default;
    TvisPaintableTable(const TvisPaintableTable&) = delete;
    TvisPaintableTable& operator=(const TvisPaintableTable&) = delete;

    // False when the object was there already (it then gets a repaint).
    bool Add(TObject* object);
    void MarkChanged(TObject* object);
    bool MarkRemoved(TObject* object);
    void MarkSelected(TObject* object);
    void MarkDeselected(TObject* object);
    bool HasPending() const;
    int Count() const noexcept { return fCount; }
    bool IsEmpty() const noexcept { return fCount == 0; }
    // The live paintable of an object, or none.
    TvisPaintable* Find(const TObject* object) const;

    void Flush(TvisPainterList& painters, Tv2dViewManager& viewManager);
    void RepaintAll(TvisPainterList& painters, Tv2dViewManager& viewManager);
    void PaleAll(Tv2dViewManager& viewManager);
    void RemoveAll(Tv2dViewManager& viewManager);
    void CollectObjects(std::vector<TObject*>& objects) const;
    // The objects whose last painting placed objects for the canvas's scale.
    void CollectPlacedByScale(std::vector<TObject*>& objects) const;
    // The flags take effect at the next repaint of the objects.
    void SetPaleFlags() { SetFlags(&TvisPaintable::Pale, true); }
    void ClearPaleFlags() { SetFlags(&TvisPaintable::Pale, false); }
    void ClearPaleFlagsFor(const std::vector<TObject*>& objects)
    {
        ClearFlagFor(&TvisPaintable::Pale, objects);
    }
    void SetHiddenFlags() { SetFlags(&TvisPaintable::Hidden, true); }
    void ClearHiddenFlagsFor(const std::vector<TObject*>& objects)
    {
        ClearFlagFor(&TvisPaintable::Hidden, objects);
    }
    void Clear();

    TvisPaintableList& List() noexcept { return fList; }

private:
    // Requests that arrive while a bulk operation holds the list (a painter
    // changing the model, say) are kept and applied when it lets go.
    struct TDeferred
    {
        TObject* Object;
        uint8_t Kind; // pcNone: an addition
    };
    void Replay();
    std::vector<TDeferred> fDeferred;

    void SetFlags(bool TvisPaintable::*flag, bool value);
    void ClearFlagFor(bool TvisPaintable::*flag, const std::vector<TObject*>& objects);
    void SetChange(TObject* object, uint8_t kind);
    void Paint(TvisPaintable& p, TvisPainterList& painters, Tv2dViewManager& viewManager);
    void Forget(TvisPaintable& p);
    void Enqueue(TvisPaintable& p);
    // Frees the paintable at its slot, leaving a hole.
    void Free(TvisPaintable& p);
    // Closes the holes when they are many, keeping the order.
    void CompactIfSparse();
    // The queue anew from the queued flags, in list order (after a bulk
    // operation freed paintables).
    void RequeueFromFlags();

    TvisPaintableList fList;
    int fCount = 0;
    size_t fHoles = 0;
    // The paintables a flush has to visit, each once (its Queued flag).
    std::vector<TvisPaintable*> fPending;
    // Live paintables (object set) by object.
    std::unordered_map<const TObject*, TvisPaintable*> fIndex;
};

} // namespace sy
