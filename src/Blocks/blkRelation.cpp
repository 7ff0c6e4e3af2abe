/*
 * Keeps the members of a floor's blocks up to date as blocks and objects change. The relation
 * receives messages, updates a forest of blocks nested by containment and queues the blocks and
 * objects affected. Recollation empties the queued blocks and sends candidates through the
 * collator, which walks a flat list of the forest and offers each entry to the innermost fitting
 * block of each role class. While the relation is locked the queues grow, and the last EndUpdate
 * works them off. A separate collation, built on demand, sorts objects by their relation to the
 * selected blocks for the painter.
 */
#include "Blocks/blkRelation.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Groups/grpGroups.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Root/wCapabilities.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Utils/utlObjects.h"
#include "Views/visViews.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sy
{

namespace
{
// Inserts the node into the list: it takes the place of the first element
// it contains, or sinks below the first element that contains it. Iterative:
// the nesting comes from a file.
bool InsertInto(TblockList& start, TblockNode* node)
{
    // Each turn of the loop deals with one list of siblings: the new block displaces an element
    // there, moves down into a holder's children, or stops. A false result means no list was
    // changed, and Insert then appends the node as a root.
    TblockList* list = &start;
    TblockPolygon* block = node->GetBlock();
    if (!block)
        return false;
    bool placed = false;
    for (;;)
    {
        // 1. the first element the new block contains goes below it
        auto contained = std::find_if(list->begin(), list->end(),
                                      [&](TblockNode* n)
                                      {
                                          TblockPolygon* b = n->GetBlock();
                                          return b && b != block && block->Contains(*b);
                                      });
        if (contained != list->end())
        {
            // The node takes over the slot itself, so the order of the siblings is kept. With A,
            // B, C in the list and a new block N that contains only B, the list becomes A, N, C
            // and B ends up below N.
            TblockNode* moved = *contained;
            *contained = node;
            // the moved element sinks into the new node's children
            TblockList* children = &node->Children;
            TblockNode* sinking = moved;
            for (;;)
            {
                TblockPolygon* sb = sinking->GetBlock();
                auto holder = std::find_if(children->begin(), children->end(),
                                           [&](TblockNode* n)
                                           {
                                               TblockPolygon* b = n->GetBlock();
                                               return b && sb && b->Contains(*sb);
                                           });
                if (holder == children->end())
                {
                    children->push_back(sinking);
                    break;
                }
                children = &(*holder)->Children;
            }
            return true;
        }
        // 2. the first element that contains the new block takes it below
        auto holder = std::find_if(list->begin(), list->end(),
                                   [&](TblockNode* n)
                                   {
                                       TblockPolygon* b = n->GetBlock();
                                       return b && b != block && b->Contains(*block);
                                   });
        if (holder == list->end())
            break;
        list = &(*holder)->Children;
        placed = true;
    }
    if (placed)
    {
        // below a holder, the node is appended where no deeper holder takes it
        list->push_back(node);
        return true;
    }
    return false;
}

// The list holding the block's node and its index there.
bool FindNode(TblockList& roots, const TObject* block, TblockList*& holder, size_t& index)
{
    // The stack holds lists rather than nodes because the caller needs the list and the index to
    // cut a node out. Insert refuses a block that is already present, so the first match is the
    // only one. The index holds only until that list changes, and both outputs stay untouched when
    // nothing is found.
    std::vector<TblockList*> stack{&roots};
    while (!stack.empty())
    {
        TblockList* list = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < list->size(); ++i)
        {
            TblockNode* n = (*list)[i];
            if (n->GetBlock() == block)
            {
                holder = list;
                index = i;
                return true;
            }
            stack.push_back(&n->Children);
        }
    }
    return false;
}

// The innermost block of a role class that takes an entry.
struct TblockGroup
{
    const TClassInfo* RoleClass = nullptr;
    TblockPolygon* Block = nullptr;
};

const TClassInfo* RoleClassOf(const TblockPolygon& block)
{
    // A block without a role yields null, and null is compared like any other class: of several
    // nested blocks without a role, just the innermost one that accepts the entry gets it.
    TgrpRole* role = block.GetRole();
    return role ? &role->ClassType() : nullptr;
}
} // namespace

// ---------------------------------------------------------------- nodes, forest

TblockNode::TblockNode(TblockPolygon* block) : fBlock(TwObject::GetReferenceOrNil(block)) {}

TblockNode::~TblockNode()
{
    ReleaseObjectReference(fBlock);
}

TblockPolygon* TblockNode::GetBlock() const
{
    // The node keeps a handle, not the block itself, so the result can be null while the node is
    // still in the forest. Code that walks the nodes has to test it.
    return dynamic_cast<TblockPolygon*>(ReferencedObject(fBlock));
}

void TblockForest::Clear()
{
    // A collator compares this count with the one it last saw and rebuilds its list when they
    // differ. Its list holds plain node pointers, so each change to the nodes must raise the
    // count, or a collator would go on reading freed nodes.
    ++fChanges;
    fRoots.clear();
    fNodes.clear();
}

bool TblockForest::ContainsBlock(const TblockPolygon* block) const
{
    TblockList* holder = nullptr;
    size_t index = 0;
    return block && FindNode(const_cast<TblockList&>(fRoots), block, holder, index);
}

void TblockForest::Insert(TblockPolygon* block)
{
    // A null or already known block returns before the count is raised, so a repeated insert does
    // not make collators rebuild their lists.
    if (!block || ContainsBlock(block))
        return;
    ++fChanges;
    fNodes.push_back(std::make_unique<TblockNode>(block));
    TblockNode* node = fNodes.back().get();
    if (!InsertInto(fRoots, node))
        fRoots.push_back(node);
}

void TblockForest::Remove(TblockPolygon* block)
{
    TblockList* holder = nullptr;
    size_t index = 0;
    if (!block || !FindNode(fRoots, block, holder, index))
        return;
    ++fChanges;
    TblockNode* node = (*holder)[index];
    // The children move up into the removed node's slot in their old order. With A, B, C in the
    // list and X, Y below B, removing B gives A, X, Y, C. The child list has to be taken out
    // before the node is erased from its owner, since it lives inside the node.
    TblockList children = std::move(node->Children);
    node->Children.clear();
    holder->erase(holder->begin() + static_cast<std::ptrdiff_t>(index));
    holder->insert(holder->begin() + static_cast<std::ptrdiff_t>(index), children.begin(), children.end());
    fNodes.erase(std::find_if(fNodes.begin(), fNodes.end(), [node](const auto& n) { return n.get() == node; }));
}

std::vector<TblockNode*> TblockForest::AllNodes() const
{
    std::vector<TblockNode*> nodes;
    // Pushing in reverse makes the first sibling come off the stack first, so the result lists
    // parents before their children and siblings in forest order.
    std::vector<TblockNode*> stack(fRoots.rbegin(), fRoots.rend());
    while (!stack.empty())
    {
        TblockNode* n = stack.back();
        stack.pop_back();
        nodes.push_back(n);
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it)
            stack.push_back(*it);
    }
    return nodes;
}

void TblockForest::CollectOverlapping(const TblockPolygon* block, TblockPolygonList& list) const
{
    if (!block)
        return;
    for (TblockNode* n : AllNodes())
        if (TblockPolygon* b = n->GetBlock(); b && b->Overlaps(*block))
            list.Add(b);
}

std::unique_ptr<TblockPolygonList> TblockForest::GetNestedBlocks(const TwVisual* visual) const
{
    auto result = std::make_unique<TblockPolygonList>();
    TblockList* holder = nullptr;
    size_t index = 0;
    if (!visual || !FindNode(const_cast<TblockList&>(fRoots), visual, holder, index))
        return result;
    // The walk starts at the children, so the block asked about is not in its own result. An
    // unknown or null visual gives an empty list, not a null pointer.
    std::vector<TblockNode*> stack((*holder)[index]->Children.rbegin(), (*holder)[index]->Children.rend());
    while (!stack.empty())
    {
        TblockNode* n = stack.back();
        stack.pop_back();
        if (TblockPolygon* b = n->GetBlock())
            result->Add(b);
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it)
            stack.push_back(*it);
    }
    return result;
}

bool TblockForest::Collate(TObject* object)
{
    // This collator lives for one object and has no entry cache, so the entry is made afresh from
    // the object's present state.
    return TblockCollator(*this).Collate(object);
}

// ---------------------------------------------------------------- collator

struct TblockCollator::TItem
{
    TblockNode* Node = nullptr;
    // the box around the block's oriented box when the forest was looked at
    TblockQuickBounds Bounds;
    // the index after the node's subtree
    size_t End = 0;
};

TblockEntryCache::TblockEntryCache() = default;
TblockEntryCache::~TblockEntryCache() = default;

std::shared_ptr<const TblockEntry> TblockEntryCache::GetEntry(TwObject* object)
{
    const TblockSelectors& selectors = TblockSelectors::Instance();
    // The key is written into a member buffer that is reused from call to call. An object for
    // which no key can be made gets a new entry that is not stored.
    if (!object || !selectors.GetEntryKey(object, fKey))
        return selectors.CreateEntry(object);
    // by handle, one per object (an object without one has no item yet)
    if (const TutlObjectProxy* handle = object->Proxy())
        if (auto it = fItems.find(handle); it != fItems.end())
        {
            // A stored entry is used only if its key still matches and it still refers to this
            // very object; otherwise it is dropped and made again below. A hit is stamped with the
            // current round, which carries it through the next sweep.
            if (it->second.Key == fKey && it->second.Entry->GetObject() == object)
            {
                it->second.Round = fRound;
                return it->second.Entry;
            }
            fItems.erase(it);
        }
    std::shared_ptr<const TblockEntry> entry = selectors.CreateEntry(object);
    if (!entry || !entry->GetReference())
        return entry;
    TItem& item = fItems[static_cast<const TutlObjectProxy*>(entry->GetReference())];
    item.Entry = entry;
    // Swapping moves the key into the item without copying it; the buffer is filled again by the
    // next lookup.
    item.Key.swap(fKey);
    item.Round = fRound;
    return entry;
}

void TblockEntryCache::Sweep()
{
    // Only entries asked for since the last sweep survive. With the round at 3, an entry stamped 3
    // stays and one stamped 2 goes; the round then becomes 4, so the survivor must be asked for
    // again before the next sweep to stay.
    for (auto it = fItems.begin(); it != fItems.end();)
        it = it->second.Round == fRound ? std::next(it) : fItems.erase(it);
    ++fRound;
}

void TblockEntryCache::Clear()
{
    fItems.clear();
}

TblockCollator::TblockCollator(TblockForest& forest, TblockEntryCache* entries)
    : fForest(forest), fEntries(entries)
{
    Refresh();
}

TblockCollator::~TblockCollator() = default;

void TblockCollator::Refresh()
{
    // Flattens the forest so that a whole subtree can be skipped by jumping to an index. The
    // change count is noted along with it, as the list is valid for that state of the forest only.
    fSeen = fForest.ChangeCount();
    fItems.clear();
    // parents before their children, each subtree a run of the list
    struct TFrame
    {
        TblockNode* Node;
        size_t Index;
    };
    std::vector<TFrame> stack;
    for (auto it = fForest.Roots().rbegin(); it != fForest.Roots().rend(); ++it)
        stack.push_back({*it, SIZE_MAX});
    while (!stack.empty())
    {
        TFrame f = stack.back();
        stack.pop_back();
        // A node is on the stack twice: first to be added, then, below its children, to be closed
        // once they are done. For a root A with children B and C the list is A at 0, B at 1, C at
        // 2; B closes with End 2, C with End 3, and A with End 3.
        if (f.Index != SIZE_MAX)
        {
            fItems[f.Index].End = fItems.size();
            continue;
        }
        TItem item;
        item.Node = f.Node;
        if (TblockPolygon* b = f.Node->GetBlock())
            item.Bounds = TblockQuickBounds(b->GetGeometry().GetOBBBounds());
        fItems.push_back(item);
        stack.push_back({f.Node, fItems.size() - 1});
        for (auto it = f.Node->Children.rbegin(); it != f.Node->Children.rend(); ++it)
            stack.push_back({*it, SIZE_MAX});
    }
    // Any grid belongs to the old list, whose indices no longer hold. Starting the lookups again
    // at zero lets FindRoots build a new one when it is worth it.
    fLookups = 0;
    fGridSize = 0;
    fRoots.clear();
    // End is always past the node's own index, so stepping from End to End visits just the roots
    // and comes to a stop.
    for (size_t i = 0; i < fItems.size(); i = fItems[i].End)
        fRoots.push_back(i);
}

namespace
{
constexpr double kCellMargin = 1e-6;

// The cell of a coordinate, clamped to the grid (also for values far
// outside it).
int CellOf(double value, double origin, double size, int count)
{
    const double t = std::floor((value - origin) / size);
    // The negated test also catches NaN, which goes to cell 0. The upper bound is compared as a
    // double before the cast, because converting a value too large for an int is undefined. With
    // origin 0, size 10 and 4 cells, 25 falls in cell 2, -3 in cell 0 and 95 in cell 3.
    if (!(t >= 0))
        return 0;
    return t >= count - 1 ? count - 1 : static_cast<int>(t);
}
} // namespace

void TblockCollator::IndexRoots()
{
    fRoots.clear();
    fLooseRoots.clear();
    fCells.clear();
    // FindRoots raises the stamp before using it, so a zero means that a root was not met in any
    // lookup yet.
    fStamps.assign(fItems.size(), 0);
    fStamp = 0;
    fGridSize = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (size_t i = 0; i < fItems.size(); i = fItems[i].End)
    {
        fRoots.push_back(i);
        const TblockQuickBounds& b = fItems[i].Bounds;
        if (!b.Usable)
        {
            fLooseRoots.push_back(i);
            continue;
        }
        minX = any ? std::min(minX, b.MinX) : b.MinX;
        minY = any ? std::min(minY, b.MinY) : b.MinY;
        maxX = any ? std::max(maxX, b.MaxX) : b.MaxX;
        maxY = any ? std::max(maxY, b.MaxY) : b.MaxY;
        any = true;
    }
    const size_t usable = fRoots.size() - fLooseRoots.size();
    if (!any || usable < 8)
        return; // few roots: looked at one by one
    // The grid has about as many cells as there are usable roots, up to 64 a side. For 20 roots
    // the square root is about 4.47, which gives 5 by 5 cells.
    fGridSize = static_cast<int>(std::min<double>(64, std::ceil(std::sqrt(static_cast<double>(usable)))));
    fGridX = minX;
    fGridY = minY;
    fCellW = (maxX - minX) / fGridSize;
    fCellH = (maxY - minY) / fGridSize;
    // Roots that all lie on one line, or bounds that are not finite, give no usable cell size. A
    // grid size of 0 sends FindRoots back to the full list of roots.
    if (!(fCellW > 0) || !(fCellH > 0) || !std::isfinite(fCellW) || !std::isfinite(fCellH))
    {
        fGridSize = 0;
        return;
    }
    fCells.assign(static_cast<size_t>(fGridSize) * static_cast<size_t>(fGridSize), {});
    // A 5 by 5 grid gives 25 / 4 = 6, so a root that covers more than 6 cells is kept in the loose
    // list instead of being entered in each of them.
    const int most = std::max(4, fGridSize * fGridSize / 4);
    for (size_t r : fRoots)
    {
        const TblockQuickBounds& b = fItems[r].Bounds;
        if (!b.Usable)
            continue;
        // The margin is applied here and again in FindRoots, so boxes that just touch at a cell
        // border still share a cell.
        const int i0 = CellOf(b.MinX - kCellMargin, fGridX, fCellW, fGridSize);
        const int i1 = CellOf(b.MaxX + kCellMargin, fGridX, fCellW, fGridSize);
        const int j0 = CellOf(b.MinY - kCellMargin, fGridY, fCellH, fGridSize);
        const int j1 = CellOf(b.MaxY + kCellMargin, fGridY, fCellH, fGridSize);
        // a root over much of the floor is looked at by every entry
        if ((i1 - i0 + 1) * (j1 - j0 + 1) > most)
        {
            fLooseRoots.push_back(r);
            continue;
        }
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                fCells[static_cast<size_t>(j) * static_cast<size_t>(fGridSize) + static_cast<size_t>(i)]
                    .push_back(r);
    }
}

void TblockCollator::FindRoots(const TblockQuickBounds& bounds, std::vector<size_t>& roots)
{
    roots.clear();
    // the grid pays from the second entry on: one entry walks the roots
    if (++fLookups == 2)
        IndexRoots();
    if (fGridSize == 0 || !bounds.Usable)
    {
        roots = fRoots;
        return;
    }
    // A root can lie in several of the cells visited; the stamp lets it in once per lookup. Loose
    // roots were never put into cells, so they cannot come up twice either.
    ++fStamp;
    roots = fLooseRoots;
    const int i0 = CellOf(bounds.MinX - kCellMargin, fGridX, fCellW, fGridSize);
    const int i1 = CellOf(bounds.MaxX + kCellMargin, fGridX, fCellW, fGridSize);
    const int j0 = CellOf(bounds.MinY - kCellMargin, fGridY, fCellH, fGridSize);
    const int j1 = CellOf(bounds.MaxY + kCellMargin, fGridY, fCellH, fGridSize);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            for (size_t r :
                 fCells[static_cast<size_t>(j) * static_cast<size_t>(fGridSize) + static_cast<size_t>(i)])
                if (fStamps[r] != fStamp)
                {
                    fStamps[r] = fStamp;
                    roots.push_back(r);
                }
    // Loose roots and cell roots arrive mixed. Sorting by index restores the forest order, which
    // decides between two blocks of one role class that would both take the entry.
    std::sort(roots.begin(), roots.end());
}

bool TblockCollator::Collate(TObject* object)
{
    return Collate(dynamic_cast<TwObject*>(object));
}

bool TblockCollator::Collate(TwObject* object)
{
    if (!object)
        return false;
    // The forest may have changed since the last object, for instance through messages sent while
    // an entry was added, and the list would then point at nodes that are gone.
    if (fSeen != fForest.ChangeCount())
        Refresh();
    // a cached entry is shared: a collation started from within this one
    // (a message while an entry is added) cannot free it
    std::unique_ptr<TblockEntry> made;
    std::shared_ptr<const TblockEntry> cached;
    const TblockEntry* entry = nullptr;
    if (fEntries)
        entry = (cached = fEntries->GetEntry(object)).get();
    else
    {
        made = TblockSelectors::Instance().CreateEntry(object);
        entry = made.get();
    }
    if (!entry)
        return false;
    std::vector<TblockGroup> groups;
    // blocks come innermost first: once a block of a role class took the
    // entry, the blocks around it need no containment test
    auto accept = [&](TblockPolygon* b)
    {
        const TClassInfo* roleClass = RoleClassOf(*b);
        for (const TblockGroup& g : groups)
            if (g.RoleClass == roleClass)
                return;
        if (b->IsMemberCandidate(*entry))
            groups.push_back(TblockGroup{roleClass, b});
    };
    // depth first, children before their parent, siblings in order; a node
    // whose box the entry misses is skipped with its subtree. The nodes met
    // wait on the stack until their subtree is walked.
    const TblockQuickBounds entryBounds =
        entry->GetOBBBounds() ? TblockQuickBounds(*entry->GetOBBBounds()) : TblockQuickBounds();
    // the nodes met, with their blocks: the forest holds its blocks weakly
    // and each is looked up once where needed; nothing is freed while the
    // subtrees are walked
    std::vector<std::pair<size_t, TblockPolygon*>>& open = fOpen;
    open.clear();
    auto closeUpTo = [&](size_t index)
    {
        // A node is closed once the walk has reached the index after its subtree. With A at 0 (End
        // 3), B at 1 (End 2) and C at 2 (End 3), B is closed on reaching 2, and C and then A at
        // the end, so the blocks are offered the entry in the order B, C, A.
        while (!open.empty() && fItems[open.back().first].End <= index)
        {
            TblockPolygon* done = open.back().second;
            open.pop_back();
            accept(done);
        }
    };
    // only the roots whose boxes may meet the entry's: the others would be
    // skipped with their subtrees at once
    std::vector<size_t>& roots = fFoundRoots;
    FindRoots(entryBounds, roots);
    for (size_t root : roots)
    {
        const size_t end = fItems[root].End;
        for (size_t i = root; i < end && i < fItems.size();)
        {
            closeUpTo(i);
            const TItem& item = fItems[i];
            // The cheap box test comes first; the block is looked up and its geometry tested only
            // when the boxes may meet. Either failure jumps past the subtree, as nested blocks lie
            // within the one that holds them.
            if (entryBounds.Apart(item.Bounds))
            {
                i = item.End;
                continue;
            }
            TblockPolygon* b = item.Node->GetBlock();
            if (!b || !b->GetGeometry().IsBuilt() || !entry->MeetsBlock(b->GetGeometry()))
            {
                i = item.End;
                continue;
            }
            open.emplace_back(i, b);
            ++i;
        }
        // Everything still open belongs to the root just walked. It must be closed before the next
        // root, or blocks of a later root could be asked before it.
        closeUpTo(SIZE_MAX);
    }
    // every group is offered a copy; the last takes an entry made here
    bool taken = false;
    for (size_t i = 0; i < groups.size(); ++i)
    {
        // An entry made here can be handed over on the last turn only, because the earlier turns
        // still clone from it. With three groups that means two clones and the original; an entry
        // from the cache is cloned for all three, since the cache keeps it.
        std::unique_ptr<TblockEntry> offered =
            made && i + 1 == groups.size() ? std::move(made) : entry->Clone();
        if (groups[i].Block->TryAddEntry(std::move(offered), true))
            taken = true;
    }
    return taken;
}

void TblockForest::TouchBlocksUnder(TwVisual* visual)
{
    if (!visual)
        return;
    TwSpatialObjectList entries;
    // The visual may stand for several spatial entries, and each one is checked against every
    // block of the forest, not just the roots. This is used for objects that no block took as a
    // member.
    visual->AddSpatialEntries(entries, dynamic_cast<TwVisual*>(visual->GetOwner()));
    for (TwSpatialObjectEntry* e : entries.Entries)
        for (TblockNode* n : AllNodes())
            if (TblockPolygon* b = n->GetBlock())
                b->TouchIfIntersects(*e);
}

// ---------------------------------------------------------------- collation

TblockCollation::~TblockCollation()
{
    // Add takes a reference for each object, and this is where it is given back. The collation
    // does not keep plain pointers, so an object can go away while the collation exists.
    for (TblockCollatedObject& o : fItems)
        ReleaseObjectReference(o.Object);
}

void TblockCollation::Add(TObject* object, int code)
{
    auto* model = dynamic_cast<TwObject*>(object);
    if (!model)
        return;
    fItems.push_back({model->GetReference(), code});
}

TObject* TblockCollation::GetObject(int index) const
{
    // An index out of range, negative ones included, makes at() throw instead of reading past the
    // list.
    return ReferencedObject(fItems.at(static_cast<size_t>(index)).Object);
}

// ---------------------------------------------------------------- relation

TblockRelation::TblockRelation(TwObject* floor) : TwRelation(floor, kBlockRelationPriority, kBlockRelationName)
{
    if (TUpdateLocks* locks = TUpdateLocks::Instance())
        locks->Register(this, kBlockRelationPriority);
}

TblockRelation::~TblockRelation()
{
    if (TUpdateLocks* locks = TUpdateLocks::Instance())
        locks->Unregister(this);
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

TblockRelation* TblockRelation::Of(TwObject* floor)
{
    // Looks the relation up without creating one, so null is an ordinary answer for a floor that
    // has none yet.
    if (!floor || !floor->RelationsIfAny())
        return nullptr;
    return dynamic_cast<TblockRelation*>(floor->RelationsIfAny()->FindByName(kBlockRelationName));
}

void TblockRelation::BeginUpdate()
{
    // Only the outermost call empties the queues. A nested one must leave them alone, or it would
    // lose what was gathered since the first BeginUpdate.
    if (!IsLocked())
    {
        PendingBlocks.Clear();
        PendingObjects.Clear();
    }
    Lock();
}

void TblockRelation::EndUpdate()
{
    Unlock();
    if (!IsLocked())
        Recollate();
}

void TblockRelation::DropCaches()
{
    // Both are built again on the next request. Pointers handed out by GetSpatialIndex and
    // GetCollation belong to the relation and end here, so they must not be kept across a change.
    SpatialIndex.reset();
    Collation.reset();
}

TwSpatialObjectTree* TblockRelation::GetSpatialIndex()
{
    if (!SpatialIndex)
        if (auto* floor = dynamic_cast<TwVisual*>(GetOwner()))
            SpatialIndex = floor->CreateSpatialIndex();
    return SpatialIndex.get();
}

TgrpGroupTable* TblockRelation::GetGroupTable()
{
    return GetOwner() ? dynamic_cast<TgrpGroupTable*>(GetOwner()->GetGroupTable()) : nullptr;
}

void TblockRelation::ObjectAdded(TwObject* object)
{
    if (dynamic_cast<TwVisual*>(object) && object->GetOwner() == GetOwner())
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(object, this, false);
}

void TblockRelation::Rebuild()
{
    // The forest is built anew from the floor's direct children, in their order, and the cached
    // entries go with it. Members are not collated here.
    Forest.Clear();
    Entries.Clear();
    if (TwObject* floor = GetOwner(); floor && floor->ChildrenIfAny())
        for (TwObject* child : floor->ChildrenIfAny()->Items())
            if (auto* b = dynamic_cast<TblockPolygon*>(child))
                Forest.Insert(b);
    DropCaches();
    if (TwObject* floor = GetOwner())
        if (IwDocument* document = floor->GetDocument())
            if (TObject* observer = document->GetObserverObject())
                if (TUpdateManager* um = TUpdateManager::Instance())
                    um->Subscribe(this, observer, false);
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Notify(this, wmInserted, mfSubjectObservers, false);
}

void TblockRelation::Recollate()
{
    // While locked, the queues are left as they are; the last EndUpdate comes back here.
    if (IsLocked())
        return;
    TvisAppViews* views = TvisAppViews::Exists() ? &TvisAppViews::Instance() : nullptr;
    if (views)
        views->BeginUpdate();
    try
    {
        Collation.reset();
        // Queued blocks are emptied before anything is collated, so an object that no longer fits
        // does not linger in them.
        for (int i = 0; i < PendingBlocks.Count(); ++i)
            if (TblockPolygon* b = PendingBlocks.GetItem(i))
                b->ClearEntries();
        TblockCollator collator(Forest, &Entries);
        TwObject* floor = GetOwner();
        // One queued block is enough to ask every acceptable child of the floor again, since any
        // of them may belong to it now. With only objects queued, just those are collated. The
        // answer is kept in a flag because the queue is already empty when the sweep is decided.
        const bool whole = !PendingBlocks.IsEmpty() && floor && floor->ChildrenIfAny();
        if (!PendingBlocks.IsEmpty() && floor && floor->ChildrenIfAny())
        {
            // held by handle: collating one object may free another; only
            // objects a selector takes can join a block
            struct THandles
            {
                std::vector<TwReference*> Items;
                ~THandles()
                {
                    for (TwReference*& r : Items)
                        ReleaseObjectReference(r);
                }
            } handles;
            const TblockSelectors& selectors = TblockSelectors::Instance();
            for (TwObject* c : floor->ChildrenIfAny()->Items())
                if (c && selectors.Accepts(c))
                    handles.Items.push_back(c->GetReference());
            for (TwReference* r : handles.Items)
                if (TwObject* c = ReferencedObject(r))
                    collator.Collate(c);
        }
        // Objects are collated after the blocks were refilled. One that no block takes may still
        // lie over some of them, so those blocks are touched instead.
        for (int i = 0; i < PendingObjects.GetCount(); ++i)
            if (TwObject* o = PendingObjects.GetObject(i))
                if (!collator.Collate(o))
                    if (auto* v = dynamic_cast<TwVisual*>(o))
                        Forest.TouchBlocksUnder(v);
        PendingObjects.Clear();
        PendingBlocks.Clear();
        // a whole floor was asked: what was not asked is gone
        if (whole)
            Entries.Sweep();
    }
    catch (...)
    {
        // The views' update is closed on this path too, so that an exception does not leave it
        // open; the queues keep what had not been cleared.
        if (views)
            views->EndUpdate();
        throw;
    }
    if (views)
        views->EndUpdate();
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Notify(this, wmRedraw, mfSubjectObservers, false);
}

void TblockRelation::AddOverlappingToPending(TblockPolygon* block)
{
    // The callers run this while the block itself is out of the forest, so it finds the neighbours
    // and not the block.
    TblockPolygonList overlapping;
    Forest.CollectOverlapping(block, overlapping);
    for (int i = 0; i < overlapping.Count(); ++i)
        PendingBlocks.Add(overlapping.GetItem(i));
}

void TblockRelation::SelectionChanged(TblockPolygon* block, bool selected)
{
    const bool changed = selected ? SelectedBlocks.Add(block) : SelectedBlocks.Remove(block);
    // Selecting a selected block, or deselecting one that is not selected, ends here without a
    // redraw and keeps the collation.
    if (!changed)
        return;
    Collation.reset();
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Notify(this, wmRedraw, mfSubjectObservers, false);
}

void TblockRelation::BlockInserted(TblockPolygon* block)
{
    DropCaches();
    // The new block can take members from the blocks it overlaps, so those are refilled along with
    // it.
    PendingBlocks.Add(block);
    AddOverlappingToPending(block);
    Forest.Insert(block);
    Recollate();
}

void TblockRelation::BlockRemoved(TblockPolygon* block)
{
    DropCaches();
    // The block leaves the forest first, so the overlap search cannot queue it again. It is then
    // taken out of the queue, where an earlier change may have put it, and out of the selection.
    // The neighbours are refilled because objects may fall back to them.
    Forest.Remove(block);
    AddOverlappingToPending(block);
    PendingBlocks.Remove(block);
    SelectionChanged(block, false);
    Recollate();
}

void TblockRelation::BlockMoved(TblockPolygon* block)
{
    DropCaches();
    // Nesting depends on the shape, so the block is taken out and inserted again to find its new
    // place; its former children move up to its old level in between.
    Forest.Remove(block);
    AddOverlappingToPending(block);
    Forest.Insert(block);
    PendingBlocks.Add(block);
    Recollate();
}

void TblockRelation::ObjectChanged(TwObject* object)
{
    DropCaches();
    if (!object || object->GetOwner() != GetOwner())
        return;
    // During an update an object is queued once, however often it changes. Otherwise it is
    // collated at once, without the entry cache.
    if (IsLocked())
    {
        if (!PendingObjects.Contains(object))
            PendingObjects.Add(object);
        return;
    }
    if (!Forest.Collate(object))
        if (auto* v = dynamic_cast<TwVisual*>(object))
            Forest.TouchBlocksUnder(v);
}

void TblockRelation::Notify(TMessage* message)
{
    if (!message || !message->Subject)
        return;
    const uint32_t code = message->Code;
    // Blocks are handled apart and return below, so a message about a block never sends it through
    // ObjectChanged like an ordinary object.
    if (auto* block = dynamic_cast<TblockPolygon*>(message->Subject))
    {
        switch (code)
        {
        case wmSelected:
            SelectionChanged(block, true);
            break;
        case wmDeselected:
            SelectionChanged(block, false);
            break;
        case wmRemoved:
            BlockRemoved(block);
            break;
        case wmInserted:
            BlockInserted(block);
            break;
        case blkMsgGeometry:
            BlockMoved(block);
            break;
        default:
            break;
        }
        return;
    }
    auto* visual = dynamic_cast<TwVisual*>(message->Subject);
    if (!visual)
        return;
    switch (code)
    {
    case wmRemoved:
    case wmRemovedFromDocument:
        // Nothing is collated for an object on its way out; only the results that may still
        // include it are dropped.
        DropCaches();
        break;
    case wmChanged:
        // a wall's or a wall reference's own change is not a new shape: its
        // regeneration follows
        if (!dynamic_cast<TWall*>(visual) && !dynamic_cast<TrelWallReference*>(visual))
            ObjectChanged(visual);
        break;
    case wmInserted:
    case 0x30000000:
    case 0x30000001:
    case 0x30000002:
    case 0x30000003:
        ObjectChanged(visual);
        break;
    default:
        break;
    }
}

TblockCollation* TblockRelation::GetCollation()
{
    // The result is kept until a selection, a block or an object changes. Without a common role
    // among the selected blocks nothing is stored, so the next call asks again.
    if (Collation)
        return Collation.get();
    std::string role;
    if (!SelectedBlocks.GetCommonRoleName(role))
        return nullptr;
    TgrpGroupTable* table = GetGroupTable();
    TwObject* floor = GetOwner();
    if (!table || !floor || !floor->ChildrenIfAny())
        return nullptr;
    std::vector<TgrpGroup*> selectedGroups;
    for (int i = 0; i < SelectedBlocks.Count(); ++i)
        if (TblockPolygon* b = SelectedBlocks.GetItem(i))
            if (TgrpGroup* g = b->GetGroup())
                selectedGroups.push_back(g);
    Collation = std::make_unique<TblockCollation>();
    for (TwObject* child : floor->ChildrenIfAny()->Items())
    {
        if (!dynamic_cast<IsyOutlinedObject*>(child))
            continue;
        std::unique_ptr<TgrpGroupList> groups = table->CreateGroupsOfCopy(child);
        // The code starts at 2, no group with the role. It becomes 0 if one of the child's groups
        // belongs to a selected block, and 1 if only some other group has the common role. A child
        // in G1 and G2, where G2 belongs to a selected block, gets 0 whatever G1 is.
        int code = 2;
        for (int i = 0; groups && i < groups->GetCount(); ++i)
            if (std::find(selectedGroups.begin(), selectedGroups.end(), groups->GetItem(i)) != selectedGroups.end())
                code = 0;
        if (code != 0 && groups && groups->HasRoleNamed(role))
            code = 1;
        Collation->Add(child, code);
    }
    return Collation.get();
}

TblockRelationBuilder::TblockRelationBuilder() : TwRelationBuilder(TFloor::StaticClass()) {}

std::unique_ptr<TwRelation> TblockRelationBuilder::CreateRelation(TwObject* object)
{
    return std::make_unique<TblockRelation>(object);
}

void TblockRelationPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                        TvisPainterList& list)
{
    auto* relation = dynamic_cast<TblockRelation*>(object);
    // The colouring is a screen aid for selected blocks, so it is left out of print and of other
    // devices. These tests come before GetCollation, which may have to go through all children of
    // the floor.
    if (!relation || list.Definition().Printing || !viewManager.Canvas ||
        viewManager.Canvas->GetDeviceKind() != dkScreen || !relation->HasSelectedBlocks())
        return;
    TblockCollation* collation = relation->GetCollation();
    if (!collation)
        return;
    // The order follows the codes set in GetCollation, which serve as indices here: 0 for a
    // selected block's group, 1 for another group with the role, 2 for neither.
    static const char* const kCrayons[] = {"GRPRLE_CONTAINED", "GRPRLE_INOTHER", "GRPRLE_NOROLE"};
    for (int i = 0; i < collation->Count(); ++i)
    {
        auto* outlined = dynamic_cast<IsyOutlinedObject*>(collation->GetObject(i));
        const int code = collation->GetCode(i);
        // The cast also gives null when the object has gone since the collation was made. The
        // range test guards the index into the crayon names.
        if (!outlined || code < 0 || code > 2)
            continue;
        std::unique_ptr<TgeoPolygon2D> outline = outlined->GetViewOutline("~.Floor", false);
        if (!outline)
            continue;
        viewManager.AddObject(std::make_unique<Tv2dPolygon>(*outline, false), owner, kCrayons[code], 0, 4);
    }
}

} // namespace sy
