#pragma once
// The block relation of a floor: the nesting of the floor's blocks as a
// forest, the collation of walls into blocks whenever blocks or objects
// change, the selected blocks and, on the screen, the colouring of the
// floor's groupable objects by their membership of the selected blocks. It
// also serves the floor's spatial index to the blocks. Never stored: it is
// rebuilt when its floor enters a live model.
//
// The forest is walked without recursion: a file decides how deep blocks
// nest, and every walk over the nesting stays iterative.

#include "Blocks/blkPolygons.h"
#include "Root/wRelations.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TFloor;
class TwSpatialObjectTree;
class TutlObjectProxy;

constexpr const char* kBlockRelationName = "BLOCK_RELATION";
constexpr int32_t kBlockRelationPriority = 150;

class TblockNode;

// Nodes in order; the lists do not own their nodes (the forest frees them).
using TblockList = std::vector<TblockNode*>;

class TblockNode
{
public:
    explicit TblockNode(TblockPolygon* block);
    ~TblockNode();
    TblockNode(const TblockNode&) = delete;
    TblockNode& operator=(const TblockNode&) = delete;

    // None once the block is gone.
    TblockPolygon* GetBlock() const;
    TblockList Children;

private:
    TwReference* fBlock = nullptr;
};

class TblockForest
{
public:
    TblockForest() = default;
    ~TblockForest() = default;
    TblockForest(const TblockForest&) = delete;
    TblockForest& operator=(const TblockForest&) = delete;

    void Insert(TblockPolygon* block);
    void Remove(TblockPolygon* block);
    bool ContainsBlock(const TblockPolygon* block) const;
    void Clear();
    // Offers the object to the innermost accepting block per role class.
    bool Collate(TObject* object);
    void TouchBlocksUnder(TwVisual* visual);
    void CollectOverlapping(const TblockPolygon* block, TblockPolygonList& list) const;
    std::unique_ptr<TblockPolygonList> GetNestedBlocks(const TwVisual* visual) const;

    const TblockList& Roots() const noexcept { return fRoots; }
    // Every node, parents before their children.
    std::vector<TblockNode*> AllNodes() const;
    // Counts the changes of the nesting (insertions, removals, clearing).
    uint64_t ChangeCount() const noexcept { return fChanges; }

private:
    TblockList fRoots;
    uint64_t fChanges = 0;
    // every node, in insertion order; the lists only point into it
    std::vector<std::unique_ptr<TblockNode>> fNodes;
};

// The entries of the objects collated, each kept while its selector reads
// the same key off the object (bit for bit what the entry is made from): a
// floor collated again after one block moved makes entries only for the
// objects that changed since.
class TblockEntryCache
{
public:
    TblockEntryCache();
    ~TblockEntryCache();
    TblockEntryCache(const TblockEntryCache&) = delete;
    TblockEntryCache& operator=(const TblockEntryCache&) = delete;

    // The entry the selectors would make of the object now; none when none
    // accepts it.
    std::shared_ptr<const TblockEntry> GetEntry(TwObject* object);
    // Forgets the entries not asked for since the last sweep (objects gone
    // or no longer collated).
    void Sweep();
    void Clear();
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    struct TItem
    {
        // holds a count on the object's handle: the handle is not reused
        // while the item lives
        std::shared_ptr<const TblockEntry> Entry;
        std::vector<uint64_t> Key;
        uint64_t Round = 0;
    };
    std::unordered_map<const TutlObjectProxy*, TItem> fItems;
    std::vector<uint64_t> fKey;
    uint64_t fRound = 1;
};

// Collates objects one after the other with one look at the forest: the
// nodes in walking order with the boxes around their blocks' oriented boxes,
// taken again when the nesting changed. A block is looked up only where an
// entry's box meets the box kept for it, so an object costs its entry and a
// few comparisons per block (a floor is collated whole after every move).
class TblockCollator
{
public:
    // Entries come from the cache when one is given, else are made anew.
    explicit TblockCollator(TblockForest& forest, TblockEntryCache* entries = nullptr);
    ~TblockCollator();
    TblockCollator(const TblockCollator&) = delete;
    TblockCollator& operator=(const TblockCollator&) = delete;

    // As TblockForest::Collate.
    bool Collate(TObject* object);
    bool Collate(TwObject* object);

private:
    struct TItem;
    void Refresh();
    void IndexRoots();
    // The roots whose boxes may meet the box, in walking order.
    void FindRoots(const TblockQuickBounds& bounds, std::vector<size_t>& roots);

    TblockForest& fForest;
    TblockEntryCache* fEntries = nullptr;
    uint64_t fSeen = 0;
    std::vector<TItem> fItems;
    // a uniform grid of cells over the roots' boxes: an entry looks at the
    // roots of the cells its box covers, not at every root of the floor
    std::vector<size_t> fRoots;
    std::vector<size_t> fLooseRoots;
    std::vector<std::vector<size_t>> fCells;
    std::vector<size_t> fStamps;
    size_t fStamp = 0;
    double fGridX = 0, fGridY = 0, fCellW = 1, fCellH = 1;
    int fGridSize = 0;
    int fLookups = 0;
    // kept from one entry to the next (no allocation per entry)
    std::vector<size_t> fFoundRoots;
    std::vector<std::pair<size_t, TblockPolygon*>> fOpen;
};

// A floor object and its membership code: 0 in a selected block's group, 1
// in a group with the selected blocks' role, 2 neither.
struct TblockCollatedObject
{
    TwReference* Object = nullptr;
    int Code = 2;
};

class TblockCollation
{
public:
    TblockCollation() = default;
    ~TblockCollation();
    TblockCollation(const TblockCollation&) = delete;
    TblockCollation& operator=(const TblockCollation&) = delete;
    void Add(TObject* object, int code);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TObject* GetObject(int index) const;
    int GetCode(int index) const { return fItems.at(static_cast<size_t>(index)).Code; }

private:
    std::vector<TblockCollatedObject> fItems;
};

class TblockRelation : public TwRelation
{
    SY_CLASS(TblockRelation, TwRelation)
public:
    explicit TblockRelation(TwObject* floor);
    ~TblockRelation() override;

    // TUpdateLockable
    void BeginUpdate() override;
    void EndUpdate() override;
    // TwRelation
    void ObjectAdded(TwObject* object) override;
    void Rebuild() override;
    void Notify(TMessage* message) override;
    bool IsPersistent() override { return false; }

    void Recollate();
    void DropCaches();
    TwSpatialObjectTree* GetSpatialIndex();
    TgrpGroupTable* GetGroupTable();
    bool HasSelectedBlocks() const { return !SelectedBlocks.IsEmpty(); }
    TblockCollation* GetCollation();
    std::unique_ptr<TblockPolygonList> GetNestedBlocks(const TwVisual* visual) const
    {
        return Forest.GetNestedBlocks(visual);
    }
    TblockForest& GetForest() noexcept { return Forest; }
    TblockPolygonList& GetSelectedBlocks() noexcept { return SelectedBlocks; }
    int PendingObjectCount() const noexcept { return PendingObjects.GetCount(); }

    // Collates a floor object that a block has just let go (at once, or at
    // the end of the lock).
    void CollateAgain(TwObject* object) { ObjectChanged(object); }

    // The relation of a floor, none without one.
    static TblockRelation* Of(TwObject* floor);

private:
    void ObjectChanged(TwObject* object);
    void BlockInserted(TblockPolygon* block);
    void BlockRemoved(TblockPolygon* block);
    void BlockMoved(TblockPolygon* block);
    void AddOverlappingToPending(TblockPolygon* block);
    void SelectionChanged(TblockPolygon* block, bool selected);

    std::unique_ptr<TwSpatialObjectTree> SpatialIndex;
    TblockForest Forest;
    TblockPolygonList SelectedBlocks;
    std::unique_ptr<TblockCollation> Collation;
    TblockEntryCache Entries;
    TblockPolygonList PendingBlocks;
    TwReferenceList PendingObjects;
};

class TblockRelationBuilder : public TwRelationBuilder
{
public:
    TblockRelationBuilder();
    std::unique_ptr<TwRelation> CreateRelation(TwObject* object) override;
};

// Colours the floor's groupable objects while blocks are selected (screen only).
class TblockRelationPainter : public TvisPainter
{
    SY_CLASS(TblockRelationPainter, TvisPainter)
public:
    TblockRelationPainter() : TvisPainter(TblockRelation::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

} // namespace sy
