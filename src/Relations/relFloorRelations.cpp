#include "Relations/relFloorRelations.h"
#include "Model/modWall.h"
#include "Relations/relCasts.h"

#include "Relations/WallJoints/relWallMitres.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modFloor.h"
#include "Model/modShellObjects.h"
#include "Persistence/spRefManager.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relConnectors.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relOptions.h"
#include "Relations/relPrefetch.h"
#include "Utils/utlAssert.h"
#include "Utils/utlLongWork.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

namespace sy
{

namespace
{
constexpr const char* kRelationName = "REL_FLOOR_RELATION";

double CommonApproachDistance()
{
    return TrelCommonOptions::Instance().GetApproachDistance();
}

TwObject* AsObject(TObject* o)
{
    return CastExpecting<TwObject, TWall>(o);
}
} // namespace

// --- the shell tree -------------------------------------------------------------------

TrelShellTree::TrelShellTree(TrelFloorRelations& relations) : fRelations(relations) {}

TrelShellTree::~TrelShellTree() = default;

namespace
{
// The column (row) of the cells a coordinate falls in.
long long CellIndex(double v, double cellSize)
{
    return static_cast<long long>(std::floor(v / cellSize));
}
} // namespace

template <class F> void TrelShellTree::ForCells(const TEntry& e, F&& f)
{
    const long long i0 = CellIndex(e.MinX, kCellSize), i1 = CellIndex(e.MaxX, kCellSize);
    const long long j0 = CellIndex(e.MinY, kCellSize), j1 = CellIndex(e.MaxY, kCellSize);
    for (long long i = i0; i <= i1; ++i)
        for (long long j = j0; j <= j1; ++j)
            f(CellKey(i, j));
}

bool TrelShellTree::CoversManyCells(double minX, double minY, double maxX, double maxY) noexcept
{
    // counted in doubles: a box far beyond the bound must not wrap
    const double columns = std::floor(maxX / kCellSize) - std::floor(minX / kCellSize) + 1;
    const double rows = std::floor(maxY / kCellSize) - std::floor(minY / kCellSize) + 1;
    return columns * rows > kMaxCellsPerBox;
}

bool TrelShellTree::BoxOf(TObject* object, double& minX, double& minY, double& maxX, double& maxY) const
{
    return BoxOf(object, CommonApproachDistance(), minX, minY, maxX, maxY);
}

bool TrelShellTree::BoxOf(TObject* object, double approach, double& minX, double& minY, double& maxX,
                          double& maxY) const
{
    TgeoShell2D* shell = ShellOf(object);
    if (!shell)
        return false;
    const TgeoTrapecid2D& trapezoid = shell->GetFaces().GetTrapezoid();
    minX = minY = 1e300;
    maxX = maxY = -1e300;
    for (int i = 0; i < 6; ++i)
        if (const TgeoPoint2D* p = trapezoid.GetPoint(i))
        {
            minX = std::min(minX, p->X);
            minY = std::min(minY, p->Y);
            maxX = std::max(maxX, p->X);
            maxY = std::max(maxY, p->Y);
        }
    minX -= approach, minY -= approach, maxX += approach, maxY += approach;
    // a degenerate or far-flung shell gets no place in the grid
    const double span = std::max(maxX - minX, maxY - minY);
    return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY) &&
           span < 1e6 && std::fabs(minX) < 1e9 && std::fabs(minY) < 1e9;
}

void TrelShellTree::Add(TObject* object)
{
    if (!object || fBoxes.count(object))
        return;
    TEntry e{};
    if (!BoxOf(object, e.MinX, e.MinY, e.MaxX, e.MaxY))
        return;
    e.Id = TspRefManager::Instance().GetId(object);
    e.Generation = fGeneration;
    Insert(object, e);
}

TrelShellTree::TEntry* TrelShellTree::Insert(TObject* object, TEntry entry)
{
    entry.Seq = fNextSeq++;
    entry.Collectable = AsObject(object) && CastExpecting<ImodShellObject, TWall>(object);
    TEntry* filed = &fBoxes.emplace(object, entry).first->second;
    const TCellItem item{object,
                         entry.MinX,
                         entry.MinY,
                         entry.MaxX,
                         entry.MaxY,
                         entry.Seq,
                         static_cast<int32_t>(CellIndex(entry.MinX, kCellSize)),
                         static_cast<int32_t>(CellIndex(entry.MinY, kCellSize)),
                         entry.Collectable};
    if (CoversManyCells(entry.MinX, entry.MinY, entry.MaxX, entry.MaxY))
        fLarge.push_back(item);
    else
        ForCells(entry, [&](long long key) { fCells.Add(key, item); });
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Subscribe(object, &fRelations, false);
    return filed;
}

void TrelShellTree::EraseCells(TObject* object, const TEntry& entry)
{
    // the object is only compared: it may have been freed meanwhile
    if (CoversManyCells(entry.MinX, entry.MinY, entry.MaxX, entry.MaxY))
        std::erase_if(fLarge, [object](const TCellItem& item) { return item.Object == object; });
    else
        ForCells(entry, [&](long long key) { fCells.Remove(key, object); });
}

void TrelShellTree::Remove(TObject* object)
{
    auto it = fBoxes.find(object);
    if (it == fBoxes.end())
        return;
    EraseCells(object, it->second);
    fBoxes.erase(it);
    fOrderValid = false;
}

void TrelShellTree::DropDeparted()
{
    TspRefManager& registry = TspRefManager::Instance();
    TwObjectList* children = fRelations.GetFloor().ChildrenIfAny();
    bool dropped = false;
    for (auto it = fBoxes.begin(); it != fBoxes.end();)
    {
        // the registry first: a freed object is not asked for its holder
        TObject* object = it->first;
        const bool stays =
            registry.Lookup(it->second.Id) == object && children && children->Contains(AsObject(object));
        if (stays)
        {
            ++it;
            continue;
        }
        EraseCells(object, it->second);
        it = fBoxes.erase(it);
        dropped = true;
    }
    if (dropped)
        fOrderValid = false;
}

void TrelShellTree::Clear()
{
    fBoxes.clear();
    fCells.Clear();
    fLarge.clear();
    fOrder.clear();
    fOrderValid = false;
}

// --- the grid's cells ------------------------------------------------------------------

size_t TrelShellTree::TCellGrid::SlotOf(long long key) const noexcept
{
    // neighbouring cells differ in the low bits of either half of the key:
    // the top bits of the key times the golden ratio depend on all of them
    const size_t mask = fSlots.size() - 1;
    const int shift = 64 - std::countr_zero(fSlots.size());
    size_t i = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ULL) >> shift);
    while (fSlots[i].Key != kNoKey && fSlots[i].Key != key)
        i = (i + 1) & mask;
    return i;
}

const TrelShellTree::TCellItem* TrelShellTree::TCellGrid::Find(long long key, uint32_t& count) const noexcept
{
    count = 0;
    if (fSlots.empty())
        return nullptr;
    const TSlot& slot = fSlots[SlotOf(key)];
    if (slot.Key != key || slot.Count == 0)
        return nullptr;
    count = slot.Count;
    return fPool.data() + slot.Begin;
}

void TrelShellTree::TCellGrid::Grow()
{
    std::vector<TSlot> old;
    old.swap(fSlots);
    fSlots.assign(old.empty() ? 64 : old.size() * 2, TSlot{});
    for (const TSlot& slot : old)
        if (slot.Key != kNoKey)
            fSlots[SlotOf(slot.Key)] = slot;
}

void TrelShellTree::TCellGrid::Add(long long key, const TCellItem& item)
{
    if ((fUsed + 1) * 2 > fSlots.size())
        Grow();
    TSlot& slot = fSlots[SlotOf(key)];
    if (slot.Key == kNoKey)
    {
        slot.Key = key;
        ++fUsed;
    }
    if (slot.Count == slot.Room)
    {
        // the run moves to the pool's end with twice the room; the room it
        // leaves stays unused (a run never gives room back, so that what is
        // left behind never exceeds the room of the runs themselves)
        const uint32_t room = slot.Room == 0 ? 4 : slot.Room * 2;
        const size_t begin = fPool.size();
        fPool.resize(begin + room, TCellItem{});
        std::copy(fPool.begin() + slot.Begin, fPool.begin() + slot.Begin + slot.Count, fPool.begin() + begin);
        slot.Begin = static_cast<uint32_t>(begin);
        slot.Room = room;
    }
    fPool[slot.Begin + slot.Count++] = item;
}

void TrelShellTree::TCellGrid::Remove(long long key, const TObject* object) noexcept
{
    if (fSlots.empty())
        return;
    TSlot& slot = fSlots[SlotOf(key)];
    if (slot.Key != key)
        return;
    TCellItem* first = fPool.data() + slot.Begin;
    TCellItem* last = std::remove_if(first, first + slot.Count,
                                     [object](const TCellItem& item) { return item.Object == object; });
    slot.Count = static_cast<uint32_t>(last - first);
}

size_t TrelShellTree::TCellGrid::ItemCount() const noexcept
{
    size_t count = 0;
    for (const TSlot& slot : fSlots)
        count += slot.Count;
    return count;
}

void TrelShellTree::TCellGrid::Clear() noexcept
{
    std::fill(fSlots.begin(), fSlots.end(), TSlot{});
    fUsed = 0;
    fPool.clear();
}

bool TrelShellTree::Contains(const TObject* object) const
{
    return fBoxes.count(const_cast<TObject*>(object)) > 0;
}

namespace
{
// The rebuild reads each wall's box through a chain of objects (the wall,
// its shell, the shell's faces, their trapezoid) and resets the shell; once
// the floor is larger than the cache each link is a miss that waits for the
// one before. The chains of the children ahead are asked for, one link per
// stage: the link `stage` children ahead is read from lines asked for a few
// children before, so that only the prefetches go to memory. The children
// (about a joint to a wall) are not freed while the tree rebuilds.
void PrefetchChildrenAhead(const std::vector<TwObject*>& items, size_t current)
{
    const size_t n = items.size();
    auto at = [&](size_t stage) { return current + stage < n ? items[current + stage] : nullptr; };
    // its class, before it is known to be a wall
    PrefetchBytes<sizeof(void*)>(at(12));
    PrefetchObject(AsExactWall(at(9)));
    if (TWall* wall = AsExactWall(at(6)))
    {
        PrefetchObject(ShellOfWall(wall));
        // cleared by the reset
        PrefetchObject(wall->TWall::GetInterlocks());
    }
    if (const TgeoShell2D* shell = ShellOfWall(AsExactWall(at(4))))
        PrefetchObject(&shell->GetFaces());
    if (const TgeoShell2D* shell = ShellOfWall(AsExactWall(at(2))); shell && shell->GetFaces().HasTrapezoid())
        PrefetchObject(&shell->GetFaces().GetTrapezoid());
}
} // namespace

void TrelShellTree::Rebuild(bool resetShells)
{
    // A floor's relations are rebuilt again and again while its walls stay
    // where they are: their entries, cells and subscriptions are kept. An
    // entry is kept only while the sequence numbers of the kept entries rise
    // along the children; once an object came anew (with the highest number),
    // the later ones come anew too, so that searches keep the children's
    // order.
    ++fGeneration;
    long long last = -1;
    TspRefManager& registry = TspRefManager::Instance();
    const uint64_t removals = TspRefManager::RemovalCount();
    const double approach = CommonApproachDistance();
    // a snapshot of the children in room kept from rebuild to rebuild (a
    // rebuild made meanwhile takes room of its own)
    std::vector<TwObject*> items;
    items.swap(fChildrenRoom);
    // The last rebuild's entries are followed while the children come in
    // their order; from the first that does not, each is looked up by
    // object. Until this rebuild is done the list is not valid (it may stop
    // half-way).
    std::vector<std::pair<TObject*, TEntry*>> order;
    order.swap(fOrderRoom);
    order.clear();
    order.reserve(fOrder.size());
    bool follow = fOrderValid;
    fOrderValid = false;
    size_t next = 0;
    // the entries found or filed by this rebuild
    size_t current = 0;
    // a child's entry: kept, filed anew or dropped
    auto refile = [&](TwObject* child)
    {
        TEntry* known = nullptr;
        if (follow && next < fOrder.size() && fOrder[next].first == child)
            known = fOrder[next++].second;
        else
        {
            follow = false;
            if (auto it = fBoxes.find(child); it != fBoxes.end())
                known = &it->second;
        }
        if (known && known->Generation == fGeneration)
            return; // a child listed twice was taken at its first place
        TEntry e{};
        const bool placed = BoxOf(child, approach, e.MinX, e.MinY, e.MaxX, e.MaxY);
        // a kept entry's id is the registry's while it still names the child
        e.Id = known && StillRegisteredAs(known->Id, child, fIdsTakenAt) ? known->Id : registry.GetId(child);
        e.Generation = fGeneration;
        if (known)
        {
            const bool sameBox = known->MinX == e.MinX && known->MinY == e.MinY && known->MaxX == e.MaxX &&
                                 known->MaxY == e.MaxY;
            if (placed && sameBox && known->Id == e.Id && known->Seq > last)
            {
                known->Generation = fGeneration;
                last = known->Seq;
                order.emplace_back(child, known);
                ++current;
                return;
            }
            // only a followed entry (the list's later ones stay), or one
            // looked up once the list is no longer followed, leaves here
            EraseCells(child, *known);
            fBoxes.erase(child);
        }
        if (placed)
        {
            order.emplace_back(child, Insert(child, e));
            ++current;
            last = fNextSeq - 1;
        }
    };
    if (TwObjectList* children = fRelations.GetFloor().ChildrenIfAny())
    {
        items.assign(children->Items().begin(), children->Items().end());
        const size_t n = items.size();
        for (size_t k = 0; k < n; ++k)
        {
            PrefetchChildrenAhead(items, k);
            TwObject* child = items[k];
            if (auto* shellObject = CastExpectingNot<TmodShellObject, TrelWallEndJoint, TWall>(child))
            {
                refile(child);
                // a reset changes only the object's own shell: once its box
                // was read, as often as the object is listed
                if (resetShells)
                    shellObject->ResetShell();
            }
            // Every other bearer of a shell (a wall reference, which shows its
            // wall's shell elsewhere) is an obstacle and a neighbour as much
            // as a wall: it keeps its place, and its shell is not its own to
            // reset.
            else if (CastExpectingNot<IgeoShellBearing2D, TrelWallEndJoint>(child))
                refile(child);
            // a large floor's rebuild takes a while (its model being opened)
            TutlLongWork::Step();
        }
    }
    items.clear();
    fChildrenRoom.swap(items);
    // the objects that left the floor unannounced (while messages were held
    // back): their addresses are not followed; none left when every entry
    // was found among the children
    if (current != fBoxes.size())
    {
        for (auto it = fBoxes.begin(); it != fBoxes.end();)
            if (it->second.Generation != fGeneration)
            {
                EraseCells(it->first, it->second);
                it = fBoxes.erase(it);
            }
            else
                ++it;
    }
    fOrder.swap(order);
    order.clear();
    fOrderRoom.swap(order);
    fOrderValid = true;
    // the ids taken by this rebuild, and those of the entries it kept, hold
    // while nothing leaves the registry
    fIdsTakenAt = TspRefManager::RemovalCount() == removals ? removals : UINT64_MAX;
}

namespace
{
// The (sequence number, object) of the entries of the cells that meet the
// box, each once: an entry that meets the box is filed in the first of the
// searched cells it covers, and taken there only.
template <bool CollectableOnly, class Item, class Cells, class Key>
void FindHits(const Cells& cells, double minX, double minY, double maxX, double maxY, double cellSize, Key cellKey,
              std::vector<std::pair<long long, TObject*>>& hits)
{
    const long long i0 = CellIndex(minX, cellSize), i1 = CellIndex(maxX, cellSize);
    const long long j0 = CellIndex(minY, cellSize), j1 = CellIndex(maxY, cellSize);
    for (long long i = i0; i <= i1; ++i)
        for (long long j = j0; j <= j1; ++j)
        {
            uint32_t count = 0;
            const Item* items = cells.Find(cellKey(i, j), count);
            for (const Item& e : std::span<const Item>(items, count))
                if ((!CollectableOnly || e.Collectable) && e.MaxX >= minX && e.MinX <= maxX && e.MaxY >= minY &&
                    e.MinY <= maxY && i == std::max<long long>(e.FirstI, i0) &&
                    j == std::max<long long>(e.FirstJ, j0))
                    hits.emplace_back(e.Seq, e.Object);
        }
    // in the order the objects entered the tree
    std::sort(hits.begin(), hits.end());
}
} // namespace

const std::vector<std::pair<long long, TObject*>>& TrelShellTree::Search(double minX, double minY, double maxX,
                                                                         double maxY, bool collectableOnly) const
{
    // kept from search to search: a floor's rebuild searches around every
    // joint, and nothing searches while a search runs
    thread_local std::vector<std::pair<long long, TObject*>> hits;
    hits.clear();
    const auto meets = [&](double x0, double y0, double x1, double y1, bool collectable)
    { return (!collectableOnly || collectable) && x1 >= minX && x0 <= maxX && y1 >= minY && y0 <= maxY; };
    if (CoversManyCells(minX, minY, maxX, maxY))
    {
        // fewer entries than cells: each entry once, wherever it is filed
        for (const auto& [object, e] : fBoxes)
            if (meets(e.MinX, e.MinY, e.MaxX, e.MaxY, e.Collectable))
                hits.emplace_back(e.Seq, object);
        std::sort(hits.begin(), hits.end());
        return hits;
    }
    const auto key = [](long long i, long long j) { return CellKey(i, j); };
    if (collectableOnly)
        FindHits<true, TCellItem>(fCells, minX, minY, maxX, maxY, kCellSize, key, hits);
    else
        FindHits<false, TCellItem>(fCells, minX, minY, maxX, maxY, kCellSize, key, hits);
    const size_t inCells = hits.size();
    for (const TCellItem& e : fLarge)
        if (meets(e.MinX, e.MinY, e.MaxX, e.MaxY, e.Collectable))
            hits.emplace_back(e.Seq, e.Object);
    if (hits.size() > inCells)
        std::sort(hits.begin(), hits.end());
    return hits;
}

bool TrelShellTree::IsLive(TObject* object) const
{
    if (TspRefManager::RemovalCount() == fIdsTakenAt)
        return true;
    const auto it = fBoxes.find(object);
    return it != fBoxes.end() && StillRegisteredAs(it->second.Id, object, fIdsTakenAt);
}

void TrelShellTree::Collect(double minX, double minY, double maxX, double maxY, std::vector<TObject*>& list)
{
    const auto& hits = Search(minX, minY, maxX, maxY, true);
    // a search hands out each object once: into an empty list as found
    const bool wasEmpty = list.empty();
    for (const auto& h : hits)
        if (IsLive(h.second) && (wasEmpty || std::find(list.begin(), list.end(), h.second) == list.end()))
            list.push_back(h.second);
}

void TrelShellTree::CollectPairs(TObject* object, TrelDisjointPairs& pairs)
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (!BoxOf(object, minX, minY, maxX, maxY))
        return;
    // the hits are copied out: a pair's check may search again
    std::vector<TObject*> found;
    for (const auto& h : Search(minX, minY, maxX, maxY, false))
        if (IsLive(h.second))
            found.push_back(h.second);
    for (TObject* x : found)
        if (TrelRelations::CanRelate(object, x))
            pairs.AddPair(object, x);
}

TrelDisjointPairs TrelShellTree::FindPairs(TObject* object)
{
    TrelDisjointPairs pairs;
    pairs.ApproachDistance = CommonApproachDistance();
    CollectPairs(object, pairs);
    const int n = pairs.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TrelDisjointPair p = *pairs.GetItem(i);
        if (p.First != object)
            CollectPairs(p.First, pairs);
        else if (p.Second != object)
            CollectPairs(p.Second, pairs);
    }
    return pairs;
}

// --- the floor relations --------------------------------------------------------------

TrelFloorRelations::TrelFloorRelations(TFloor& floor)
    : TrelRelations(&floor, 100, kRelationName), fFloor(floor), fShellTree(std::make_unique<TrelShellTree>(*this))
{
    if (TUpdateLocks* locks = TUpdateLocks::Instance())
        locks->Register(this, 100);
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        o->AddClient(this);
}

TrelFloorRelations::~TrelFloorRelations()
{
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        o->RemoveClient(this);
    if (TUpdateLocks* locks = TUpdateLocks::Instance())
        locks->Unregister(this);
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

TrelFloorRelations* TrelFloorRelations::Of(TwObject* floor)
{
    if (!floor || !floor->RelationsIfAny())
        return nullptr;
    // asked at every check of a joint: the name is made once
    static const std::string name = kRelationName;
    return CastExpecting<TrelFloorRelations, TrelFloorRelations>(floor->RelationsIfAny()->FindByName(name));
}

void TrelFloorRelations::Resume()
{
    SY_ASSERT(fSuspendCount > 0, "relFloorRelations: Resume without Suspend");
    --fSuspendCount;
}

void TrelFloorRelations::BeginUpdate()
{
    if (!IsLocked())
        fPending.clear();
    Lock();
}

void TrelFloorRelations::EndUpdate()
{
    Unlock();
    if (IsLocked())
        return;
    // taken first: processing may bring new objects
    std::vector<TmodWeakRef> pending;
    pending.swap(fPending);
    for (const TmodWeakRef& ref : pending)
        if (TObject* o = ref.Get())
        {
            UpdateRelations(o);
            fShellTree->Add(o);
        }
}

void TrelFloorRelations::ObjectAdded(TwObject* object)
{
    auto* shell = dynamic_cast<ImodShellObject*>(object);
    if (shell && shell->NeedsFloorObservation())
        Observe(object);
}

void TrelFloorRelations::Observe(TObject* object)
{
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Subscribe(object, this, false);
}

void TrelFloorRelations::Notify(TMessage* message)
{
    if (!message || !message->Subject)
        return;
    switch (message->Code)
    {
    case 0x10000002:
        ObjectRemoved(message->Subject);
        break;
    case 0x10000004:
        ObjectInserted(message->Subject);
        break;
    case 0x30000000:
    case 0x30000002:
    case 0x30000003:
        ShellChanged(message->Subject);
        break;
    default:
        break;
    }
}

void TrelFloorRelations::ObjectInserted(TObject* object)
{
    if (IsLocked())
    {
        for (const TmodWeakRef& r : fPending)
            if (r.Get() == object)
                return;
        TmodWeakRef ref;
        ref.Set(object);
        fPending.push_back(ref);
        return;
    }
    UpdateRelations(object);
    fShellTree->Add(object);
}

void TrelFloorRelations::ShellChanged(TObject* object)
{
    if (IsLocked())
    {
        ObjectInserted(object);
        fShellTree->Remove(object);
        return;
    }
    fShellTree->Remove(object);
    UpdateRelations(object);
    fShellTree->Add(object);
}

void TrelFloorRelations::ObjectRemoved(TObject* object)
{
    fShellTree->Remove(object);
    fPending.erase(std::remove_if(fPending.begin(), fPending.end(),
                                  [object](const TmodWeakRef& r) { return !r.Get() || r.Get() == object; }),
                   fPending.end());
}

void TrelFloorRelations::UpdateRelations(TObject* object)
{
    if (!object)
        return;
    TrelDisjointPairs pairs = fShellTree->FindPairs(object);
    TmodShellObjectList shellList;
    TrelNewRules rules = TrelRuleFinders::Instance().FindRules(pairs);
    // the rules of the object itself go last
    std::stable_partition(rules.begin(), rules.end(),
                          [object](const std::unique_ptr<TrelRule>& r) { return !r->HasObject(object); });
    std::reverse(std::find_if(rules.begin(), rules.end(),
                              [object](const std::unique_ptr<TrelRule>& r) { return r->HasObject(object); }),
                 rules.end());
    pairs.CollectObjects(shellList);
    std::vector<TObject*> shells;
    for (int i = 0; i < shellList.Count(); ++i)
        if (TObject* o = shellList.GetObject(i))
            shells.push_back(o);
    for (auto& rule : rules)
        if (auto* joint = dynamic_cast<TrelWallJoint*>(rule.get()))
            joint->ResetDefaults(&fFloor);
    if (fFloor.ChildrenIfAny())
    {
        // every rule of the floor observes its objects: the rules sharing an
        // object are found among the objects' observers, not by walking all
        // the floor's children per new rule (quadratic when walls come in one
        // by one); all looked up before the first adoption, as a snapshot
        std::vector<std::vector<TrelRule*>> siblings;
        siblings.reserve(rules.size());
        for (auto& rule : rules)
            siblings.push_back(FloorRulesSharingObjects(*rule));
        for (size_t i = 0; i < rules.size(); ++i)
            for (TrelRule* s : siblings[i])
                rules[i]->AdoptFrom(s);
    }
    for (auto& rule : rules)
        if (auto* end = dynamic_cast<TrelWallEndJoint*>(rule.get()))
            AlignEndJoint(end);
    for (size_t i = rules.size(); i-- > 0;)
    {
        std::unique_ptr<TrelRule> rule = std::move(rules[i]);
        if (IsRuleForbidden(rule.get(), shells))
            continue; // freed here: it never entered the model
        rule->RestoreMemento();
        TwReference* ref = rule->GetReference();
        rule.release()->InsertInto(&fFloor);
        if (TwObject* inserted = ReferencedObject(ref))
            inserted->Notify(0x10000004);
        ReleaseObjectReference(ref);
    }
}

std::vector<TrelRule*> TrelFloorRelations::FloorRulesSharingObjects(TrelRule& rule)
{
    std::vector<TrelRule*> found;
    TUpdateManager* um = TUpdateManager::Instance();
    TwObjectList* children = fFloor.ChildrenIfAny();
    if (!um || !children)
        return found;
    std::vector<TObject*> observers;
    for (int k = 0; k < rule.Count(); ++k)
        if (TwObject* object = rule.AdjacentObject(k))
        {
            observers.clear();
            um->AppendObservers(object, observers);
            for (TObject* observer : observers)
            {
                auto* s = dynamic_cast<TrelRule*>(observer);
                if (s && s != &rule && children->Contains(s) && s->HasObject(object) &&
                    rule.IsOfSameKind(s) && rule.Count() == s->Count() &&
                    std::find(found.begin(), found.end(), s) == found.end())
                    found.push_back(s);
            }
        }
    // in the order of the floor's children, as the rules were made
    if (found.size() > 1)
    {
        std::vector<std::pair<int, TrelRule*>> ordered;
        for (TrelRule* s : found)
            ordered.emplace_back(children->IndexOf(s), s);
        std::sort(ordered.begin(), ordered.end());
        found.clear();
        for (const auto& entry : ordered)
            found.push_back(entry.second);
    }
    return found;
}

bool TrelFloorRelations::IsRuleForbidden(TrelRule* rule, const std::vector<TObject*>& shells)
{
    if (IsConflicting(rule))
        return true;
    if (auto* connector = dynamic_cast<TrelWallConnector*>(rule))
        if (std::unique_ptr<TrelConnectedPair> pair = connector->CreatePair(connector->GetJointCode()))
            return CollidesWithShells(*pair, shells);
    return false;
}

void TrelFloorRelations::AlignEndJoint(TrelWallEndJoint* joint)
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    if (!joint || !joint->HasBothShells())
        return;
    if (o && !o->IsThickerWallDefault())
    {
        const double t0 = joint->GetShellObject(0)->GetShell()->GetThickness();
        const double t1 = joint->GetShellObject(1)->GetShell()->GetThickness();
        if (std::fabs(t0 - t1) >= 1e-4)
            return;
    }
    TrelWallEndJoint* neighbour = nullptr;
    for (int side = 0; side < 2 && !neighbour; ++side)
        for (int end = 0; end < 2 && !neighbour; ++end)
        {
            auto* n = dynamic_cast<TrelWallEndJoint*>(GetConnectionAt(joint->GetShellObject(side), end));
            if (n && n != joint && n->SharesShellWith(*joint))
                neighbour = n;
        }
    if (!neighbour)
        return;
    joint->SetJointCode(neighbour->JointCode);
    const bool samePlace = neighbour->HasShellInSamePlace(*joint);
    const int side = neighbour->GetSide();
    joint->SetSide(samePlace ? side != 0 : side == 0);
    if (o && o->GetCopyGaps())
        joint->CopyGapsFrom(*neighbour, !samePlace);
}

TrelRule* TrelFloorRelations::GetConnectionAt(TObject* object, int end)
{
    if (!AsObject(object))
        return nullptr;
    std::unique_ptr<TrelRuleList> rules = GetRulesOf(object);
    for (int i = 0; i < rules->GetCount(); ++i)
    {
        TrelRule* rule = rules->GetItem(i);
        if (auto* connector = dynamic_cast<TrelWallConnector*>(rule))
        {
            int at = -1;
            if (connector->GetEndPartner(object, at) && at == end)
                return connector;
        }
        else if (auto* mitre = dynamic_cast<TrelWallMitre*>(rule);
                 mitre && mitre->GetEnd() == end && mitre->GetMitredObject() == object)
            return mitre;
    }
    return nullptr;
}

TrelRule* TrelFloorRelations::GetStartConnection(TObject* object)
{
    return GetConnectionAt(object, 0);
}

TrelRule* TrelFloorRelations::GetEndConnection(TObject* object)
{
    return GetConnectionAt(object, 1);
}

void TrelFloorRelations::CollectNearbyShells(TrelWallConnector* connector, std::vector<TObject*>& list)
{
    if (!connector)
        return;
    if (std::unique_ptr<TrelConnectedPair> pair = connector->CreatePair(connector->GetJointCode()))
        CollectNearbyShells(*pair, list);
}

void TrelFloorRelations::CollectNearbyShells(const TrelConnectedPair& pair, std::vector<TObject*>& list,
                                             bool whole)
{
    double box[4];
    if (NearbyBox(pair, whole, box))
        fShellTree->Collect(box[0], box[1], box[2], box[3], list);
}

bool TrelFloorRelations::NearbyBox(const TrelConnectedPair& pair, bool whole, double (&box)[4])
{
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    const auto include = [&](double x, double y)
    {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    };
    for (const TrelConnectedWall* side : {pair.First.get(), pair.Second.get()})
    {
        // a copy's whole outline is mostly asked for only here: its corners
        // serve, in the order the polygon would hold them
        TgeoQuadOutline quad;
        if (whole && side->Shell->GetFaces().FindOutlineCorners(quad, true))
        {
            for (const TgeoCornerXY& c : quad.Corners)
                include(c.X, c.Y);
            continue;
        }
        const TgeoPolygon2D& outline = whole ? side->Shell->GetFaces().GetOutline() : side->GetOutline();
        for (int i = 0; i < outline.GetCount(); ++i)
            include(outline.Vertex(i).X, outline.Vertex(i).Y);
    }
    if (whole)
    {
        // the cut outlines' points are computed: grown so that they stay inside
        const double margin =
            1e-6 + 1e-12 * std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX), std::fabs(maxY)});
        minX -= margin, minY -= margin, maxX += margin, maxY += margin;
    }
    box[0] = minX, box[1] = minY, box[2] = maxX, box[3] = maxY;
    return minX <= maxX;
}

bool TrelFloorRelations::HasCollision(TrelWallConnector* connector, const TrelConnectedPair* candidate,
                                      const std::vector<TObject*>* shells, const TrelConnectedPair* own)
{
    if (fSuspendCount > 0 || !connector)
        return false;
    TCollisionLists nested;
    TCollisionLists& lists = fCollisionLists.Busy ? nested : fCollisionLists;
    struct TTaken
    {
        TCollisionLists& Lists;
        explicit TTaken(TCollisionLists& lists) : Lists(lists) { Lists.Busy = true; }
        ~TTaken() { Lists.Busy = false; }
    } taken(lists);
    // plain pointers with their registry handles: a rule is used only while
    // its handle still names it (making a pair or asking for a conflict may
    // free rules)
    std::vector<TrelRule*>& others = lists.Neighbours;
    std::vector<uint32_t>& ids = lists.NeighbourIds;
    connector->GetNeighbourRules(others, ids);
    const uint64_t removals = TspRefManager::RemovalCount();
    std::unique_ptr<TrelConnectedPair> made;
    if (!own)
        own = connector->GetPair(connector->GetJointCode(), made);
    // the pairs this check was handed stay while it asks for its neighbours'
    // (each ask may make room in the pair cache)
    struct THeldPairs
    {
        TrelPairCache* Cache;
        const TrelConnectedPair* Pairs[2];
        THeldPairs(const TrelConnectedPair* a, const TrelConnectedPair* b)
            : Cache(TrelPairCache::Active()), Pairs{a, b}
        {
            if (Cache)
                for (const TrelConnectedPair* p : Pairs)
                    Cache->Hold(p);
        }
        ~THeldPairs()
        {
            if (Cache)
                for (const TrelConnectedPair* p : Pairs)
                    Cache->Release(p);
        }
        THeldPairs(const THeldPairs&) = delete;
        THeldPairs& operator=(const THeldPairs&) = delete;
    } held(own, candidate);
    std::vector<TObject*>& list = lists.Near;
    list.clear();
    if (shells)
        list = *shells;
    else if (own)
    {
        // The walls' parts in the connection area lie within the whole joined
        // walls: when nothing near the whole walls collides, nothing near the
        // parts does, and the outlines need not be cut to the area.
        std::vector<TObject*>& nearWhole = lists.NearWhole;
        nearWhole.clear();
        CollectNearbyShells(*own, nearWhole, true);
        if (CollidesWithShells(*own, nearWhole))
            CollectNearbyShells(*own, list);
    }
    if (own && CollidesWithShells(*own, list))
        return true;
    for (size_t i = 0; i < others.size(); ++i)
    {
        TrelRule* rule = others[i];
        if (!StillRegisteredAs(ids[i], rule, removals))
            continue;
        if (auto* other = CastExpecting<TrelWallConnector, TrelWallEndJoint, TrelWallCrossJoint>(rule))
        {
            if (!other->IsSatisfied() || !candidate)
                continue;
            std::unique_ptr<TrelConnectedPair> holder;
            if (const TrelConnectedPair* pair = other->GetPair(other->GetJointCode(), holder))
                if (PairsCollide(*pair, *candidate))
                    return true;
        }
        else if (rule->ConflictsWith(connector) || connector->ConflictsWith(rule))
            return true;
    }
    return false;
}

void TrelFloorRelations::Rebuild()
{
    // every joint's pair is asked for by its own check and by its
    // neighbours': made once while the floor rebuilds; and every check reads
    // the same options
    TrelWallJointOptions::THold options;
    TrelPairCacheScope pairs;
    TUpdateManager* um = TUpdateManager::Instance();
    if (um)
        um->Suspend();
    try
    {
        // the tree takes the boxes of the shells as they stand, and each
        // shell is reset after
        fShellTree->Rebuild(true);
        const uint64_t removals = TspRefManager::RemovalCount();
        std::unique_ptr<TrelRuleList> rules = GetRules();
        rules->SortByPriority();
        rules->EvaluateAll();
        PurgeRules();
        // A rule whose check failed was freed without a message (they are
        // held back here): a wall reference among them is in the tree,
        // which the next joint's check searches.
        if (TspRefManager::RemovalCount() != removals)
            fShellTree->DropDeparted();
    }
    catch (...)
    {
        if (um)
            um->Resume();
        throw;
    }
    if (um)
        um->Resume();
}

// --- the floor seams ------------------------------------------------------------------

void RegisterFloorRelations()
{
    TFloorSeams seams;
    seams.Create = [](TFloor& floor) { floor.GetRelations().Add(new TrelFloorRelations(floor)); };
    seams.Rebuild = [](TFloor& floor)
    {
        if (TrelFloorRelations* relations = TrelFloorRelations::Of(&floor))
        {
            relations->PurgeRules();
            relations->Rebuild();
        }
    };
    seams.Release = [](TFloor&) {};
    SetFloorSeams(seams);
}

void UnregisterFloorRelations()
{
    SetFloorSeams(TFloorSeams{});
}

} // namespace sy
