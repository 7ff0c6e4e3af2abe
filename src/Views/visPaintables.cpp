#include "Views/visPaintables.h"

#include "Views/visPainters.h"
#include "v2d/v2dViewManager.h"

#include "Utils/utlAssert.h"

#include <exception>
#include <functional>

namespace sy
{

void TvisPaintable::SetChange(uint8_t kind)
{
    switch (kind)
    {
    case pcRemoved:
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
    if (fList.IsLocked())
    {
        fDeferred.push_back({object, pcNone});
        return false;
    }
    if (TvisPaintable* p = Find(object))
    {
        p->SetChange(pcRepaint);
        return false;
    }
    fList.Items.push_back(std::make_unique<TvisPaintable>(object));
    fIndex[object] = fList.Items.back().get();
    return true;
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
        if (kind == pcRemoved)
            fIndex.erase(object);
        p->SetChange(kind);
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
    for (const auto& p : fList.Items)
        if (p->Change != pcNone)
            return true;
    return false;
}

void TvisPaintableTable::Forget(TvisPaintable& p)
{
    if (p.Object != nullptr)
    {
        auto it = fIndex.find(p.Object);
        if (it != fIndex.end() && it->second == &p)
            fIndex.erase(it);
    }
}

// A painter that fails leaves its object undrawn (what it added so far goes
// too) and the batch goes on.
void TvisPaintableTable::Paint(TvisPaintable& p, TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    try
    {
        painters.Paint(p.Object, viewManager);
    }
    catch (const std::exception& e)
    {
        viewManager.DeleteOwner(p.OwnerKey);
        visPainting::ReportError(std::string(p.Object->ClassType().Name) + ": " + e.what());
        return;
    }
    if (p.Pale)
        viewManager.PaleOwner(p.OwnerKey);
}

void TvisPaintableTable::Replay()
{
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
    TListLock lock(fList, [this] { Replay(); });
    std::vector<std::unique_ptr<TvisPaintable>> kept;
    kept.reserve(fList.Items.size());
    for (size_t i = 0; i < fList.Items.size(); ++i)
    {
        std::unique_ptr<TvisPaintable>& item = fList.Items[i];
        TvisPaintable& p = *item;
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
                if (p.Pale)
                    p.Change = pcSelect; // waits like any select on a pale object
                else
                    viewManager.SelectOwner(p.Object);
            }
            break;
        case pcRemoved:
            viewManager.DeleteOwner(p.OwnerKey);
            item.reset();
            continue;
        case pcSelect:
            if (!p.Pale)
            {
                viewManager.SelectOwner(p.Object);
                p.Change = pcNone;
            }
            break;
        case pcNormal:
            viewManager.SetOwnerNormal(p.Object);
            if (p.Pale)
                viewManager.PaleOwner(p.Object);
            p.Change = pcNone;
            break;
        default:
            break;
        }
        kept.push_back(std::move(item));
    }
    fList.Items = std::move(kept);
}

void TvisPaintableTable::RepaintAll(TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    if (fList.IsLocked())
        return;
    TListLock lock(fList, [this] { Replay(); });
    std::vector<std::unique_ptr<TvisPaintable>> kept;
    for (auto& item : fList.Items)
    {
        if (item->Change == pcRemoved || item->Object == nullptr)
        {
            Forget(*item);
            continue;
        }
        Paint(*item, painters, viewManager);
        kept.push_back(std::move(item));
    }
    fList.Items = std::move(kept);
}

void TvisPaintableTable::PaleAll(Tv2dViewManager& viewManager)
{
    if (fList.IsLocked())
        return;
    TListLock lock(fList, [this] { Replay(); });
    for (const auto& p : fList.Items)
        if (p->Change != pcRemoved)
            viewManager.PaleOwner(p->OwnerKey);
}

void TvisPaintableTable::RemoveAll(Tv2dViewManager& viewManager)
{
    if (fList.IsLocked())
        return;
    TListLock lock(fList, [this] { Replay(); });
    std::vector<std::unique_ptr<TvisPaintable>> kept;
    for (auto& item : fList.Items)
    {
        viewManager.DeleteOwner(item->OwnerKey);
        if (item->Change == pcRemoved || item->Object == nullptr)
        {
            Forget(*item);
            continue;
        }
        item->Change = pcRepaint;
        kept.push_back(std::move(item));
    }
    fList.Items = std::move(kept);
}

void TvisPaintableTable::CollectObjects(std::vector<TObject*>& objects) const
{
    for (const auto& p : fList.Items)
        if (p->Change != pcRemoved && p->Object != nullptr)
            objects.push_back(p->Object);
}

void TvisPaintableTable::SetPaleFlags()
{
    for (const auto& p : fList.Items)
        p->Pale = true;
}

void TvisPaintableTable::ClearPaleFlags()
{
    for (const auto& p : fList.Items)
        p->Pale = false;
}

void TvisPaintableTable::ClearPaleFlagsFor(const std::vector<TObject*>& objects)
{
    for (TObject* o : objects)
        if (TvisPaintable* p = Find(o))
            p->Pale = false;
}

void TvisPaintableTable::Clear()
{
    fIndex.clear();
    fList.Items.clear();
}

} // namespace sy
