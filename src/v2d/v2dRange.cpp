#include "v2d/v2dRange.h"

#include "v2d/v2dObjects.h"
#include "v2d/v2dQueries.h"

#include <algorithm>

namespace sy
{

namespace
{
constexpr int kRangeSplit = 2000;
constexpr int kRangeMerge = kRangeSplit / 2;

// The owner's union of filed boxes grown by one more (a valid one), in line:
// a view files every object it shows. Both corners of the box go in, as
// IncludeBox takes them.
void IncludeFiled(TgeoBoundingBox2D& filed, const TgeoBoundingBox2D& box)
{
    const double minX = std::min(box.MinX, box.MaxX), maxX = std::max(box.MinX, box.MaxX);
    const double minY = std::min(box.MinY, box.MaxY), maxY = std::max(box.MinY, box.MaxY);
    if (!filed.Valid)
    {
        filed.MinX = minX;
        filed.MinY = minY;
        filed.MaxX = maxX;
        filed.MaxY = maxY;
        filed.Valid = true;
        return;
    }
    filed.MinX = std::min(filed.MinX, minX);
    filed.MinY = std::min(filed.MinY, minY);
    filed.MaxX = std::max(filed.MaxX, maxX);
    filed.MaxY = std::max(filed.MaxY, maxY);
}
} // namespace

Tv2dQuadEntry::Tv2dQuadEntry(Tv2dObjectNode* node) : TgeoQuadEntry(node->Object->Owner), fNode(node->GetNode())
{
    node->Object->AddBounds(Box, nullptr);
}

Tv2dQuadEntry::Tv2dQuadEntry(Tv2dObjectNode* node, const TgeoBoundingBox2D& box)
    : TgeoQuadEntry(node->Object->Owner), fNode(node, TEntryNode::TPlainTarget{})
{
    Box = box;
}

Tv2dQuadEntry::~Tv2dQuadEntry() = default;

Tv2dObjectNode* Tv2dRangeTable::Register(Tv2dObjectNode* node)
{
    // what CreateRef makes, in the store of the node it stands for (texts
    // are entered here by the thousand)
    Tv2dObjectNode* target = node->GetNode();
    Tv2dObjectNode* ref = new (Tv2dNodeStore::StoreOf(target)) Tv2dObjectRefNode(target);
    const TObject* owner = node->Object->Owner;
    if (!fLastNodes || owner != fLastOwner)
    {
        fLastNodes = &fTable[owner];
        fLastOwner = owner;
    }
    fLastNodes->push_back(ref);
    return ref;
}

void Tv2dRangeTable::RemoveOwner(const TObject* owner)
{
    auto it = fTable.find(owner);
    if (it == fTable.end())
        return;
    std::vector<Tv2dObjectNode*> nodes = std::move(it->second);
    fTable.erase(it);
    if (owner == fLastOwner)
        fLastNodes = nullptr;
    for (Tv2dObjectNode* n : nodes)
        n->Remove();
}

void Tv2dRangeTable::Clear()
{
    fTable.clear();
    fLastNodes = nullptr;
}

Tv2dRange::Tv2dRange()
{
    Recreate();
}

Tv2dRange::~Tv2dRange()
{
    Drop();
}

void Tv2dRange::Drop()
{
    if (Table)
        Table->Clear();
    Tree.reset();
    Table.reset();
    Unbounded.reset();
    Snappable.reset();
    fFiledBoxes.clear();
    fLastFiled = nullptr;
    fTreeUpdates = 0;
}

void Tv2dRange::Recreate()
{
    if (IsActive())
        return;
    // A node splits above kRangeSplit entries but merges only below half of
    // that: with one threshold for both, a view near it split and merged
    // again on every added or removed object, each time moving thousands of
    // entries.
    Tree = std::make_unique<TgeoQuadTree2D>(kRangeMerge, kRangeSplit, 4);
    // A view filled as a whole is drawn from its display lists: its entries
    // are filed into the nodes at the first pick or partial redraw, not one
    // by one as the painters add them.
    Tree->SetDeferredFiling(true);
    Table = std::make_unique<Tv2dRangeTable>();
    Unbounded = std::make_unique<Tv2dObjectList>();
    Snappable = std::make_unique<Tv2dObjectList>();
    fTreeUpdates = 0;
}

void Tv2dRange::Add(Tv2dObjectNode* node)
{
    if (!IsActive() || IsSuspended())
        return;
    Tv2dObject* obj = node->Object;
    if (obj->HasExtent())
    {
        File(new (Store) Tv2dQuadEntry(node), obj->Owner);
        return;
    }
    Tv2dObjectNode* ref = Table->Register(node);
    if (obj->CanSnap(127))
        Snappable->AddLast(ref);
    else
        Unbounded->AddLast(ref);
}

void Tv2dRange::AddFixed(Tv2dObjectNode* node, const TgeoBoundingBox2D& box)
{
    if (!IsActive() || IsSuspended())
        return;
    File(new (Store) Tv2dQuadEntry(node, box), node->Object->Owner);
}

void Tv2dRange::File(Tv2dQuadEntry* entry, const TObject* owner)
{
    if (entry->Box.Valid || entry->Box.IsValid())
    {
        if (!fLastFiled || owner != fLastFiledOwner)
        {
            fLastFiled = &fFiledBoxes[owner];
            fLastFiledOwner = owner;
        }
        IncludeFiled(*fLastFiled, entry->Box);
    }
    Tree->Add(entry);
}

void Tv2dRange::Reserve(size_t count)
{
    if (IsActive() && !IsSuspended())
        Tree->Reserve(count);
}

void Tv2dRange::RemoveOwner(const TObject* owner, const TgeoBoundingBox2D& box)
{
    if (!IsActive())
        return;
    TgeoBoundingBox2D where(box);
    auto filed = fFiledBoxes.find(owner);
    if (filed != fFiledBoxes.end())
    {
        if (filed->second.IsValid())
            where.IncludeBox(filed->second);
        fFiledBoxes.erase(filed);
        if (owner == fLastFiledOwner)
            fLastFiled = nullptr;
    }
    Tree->RemoveOwner(owner, where);
    Table->RemoveOwner(owner);
}

void Tv2dRange::Clear()
{
    if (!IsActive())
        return;
    Table->Clear();
    Tree->Clear();
    Unbounded->Clear();
    Snappable->Clear();
    fFiledBoxes.clear();
    fLastFiled = nullptr;
}

void Tv2dRange::Query(Tv2dQuery& query)
{
    if (!IsActive())
        return;
    query.BeginQuery();
    struct TEnd
    {
        Tv2dQuery& q;
        ~TEnd() { q.EndQuery(); }
    } end{query};
    Tree->Search(query);
    Snappable->ForEachNode(
        [&](Tv2dObjectNode& n)
        {
            if ((n.Object->State == 0 || n.Object->State == 1) && n.Object->IntersectsBox(query.GetBox()))
            {
                query.Explode(&n);
                query.Visit(&n);
            }
        });
    if (!query.IsComplete())
        Unbounded->ForEachNode(
            [&](Tv2dObjectNode& n)
            {
                if (n.Object->State == 0 || n.Object->State == 1)
                {
                    query.Visit(&n);
                    query.Explode(&n);
                }
            });
    query.VisitParts();
}

void Tv2dRange::BeginTreeUpdate(bool rebuild)
{
    if (!IsActive())
        return;
    Tree->BeginUpdate(rebuild);
    ++fTreeUpdates;
}

void Tv2dRange::EndTreeUpdate()
{
    // A tree made anew inside a bracket has no update of its own to close.
    if (!IsActive() || fTreeUpdates <= 0)
        return;
    --fTreeUpdates;
    Tree->EndUpdate();
}

} // namespace sy
