#pragma once
// The relations of one floor: it observes the floor's shell objects, finds
// the neighbours of an object that was inserted or changed with a quad tree
// of shell trapezoids, lets the rule finders propose the rules between them,
// gives new joints their defaults and inserts the ones that do not collide.
// During bulk changes it collects the objects and processes them once when
// the last global lock is released (after the rule lock). Never stored: it is
// rebuilt when the floor enters the model.

#include "Framework/UpdateLocks.h"
#include "Relations/relFinders.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sy
{

class TFloor;
class TgeoLine2D;
class TrelConnectedPair;
class TrelFloorRelations;
class TrelWallConnector;
class TrelWallEndJoint;

class TrelShellTree
{
public:
    explicit TrelShellTree(TrelFloorRelations& relations);
    ~TrelShellTree();
    TrelShellTree(const TrelShellTree&) = delete;
    TrelShellTree& operator=(const TrelShellTree&) = delete;

    void Add(TObject* object);
    void Remove(TObject* object);
    // Brings the tree to the floor's shell objects as they stand: entries
    // whose objects are still children with the same box stay where they
    // are (and their objects stay subscribed); the others come anew or go.
    // Searches then hand the objects out in the order of the children, as
    // from a tree made anew. resetShells: each shell object's shell is also
    // reset where the tree meets it, right after its box was read (as a
    // reset of all the shells after the tree's rebuild leaves them, while
    // each object's data is at hand once).
    void Rebuild(bool resetShells = false);
    // Drops the entries of the objects that left the floor or were freed
    // since the last rebuild without a message (while messages were held
    // back): their addresses are only compared, never followed.
    void DropDeparted();
    void Clear();
    // The objects whose grown boxes meet the box, each once.
    void Collect(double minX, double minY, double maxX, double maxY, std::vector<TObject*>& list);
    TrelDisjointPairs FindPairs(TObject* object);
    bool Contains(const TObject* object) const;
    int Count() const noexcept { return static_cast<int>(fBoxes.size()); }
    // The items filed in the grid's cells, a box counted once per cell.
    size_t CellItemCount() const noexcept { return fCells.ItemCount(); }

private:
    // The box of the six trapezoid points grown by the approach distance
    // (the common option's unless given: a rebuild reads it once).
    bool BoxOf(TObject* object, double& minX, double& minY, double& maxX, double& maxY) const;
    bool BoxOf(TObject* object, double approach, double& minX, double& minY, double& maxX, double& maxY) const;
    // The (sequence number, object) of the objects whose grown boxes meet
    // the box, each once, in the order they entered the tree; collectableOnly:
    // only the objects Collect may hand out. Valid until the next search.
    const std::vector<std::pair<long long, TObject*>>& Search(double minX, double minY, double maxX, double maxY,
                                                              bool collectableOnly) const;
    void CollectPairs(TObject* object, TrelDisjointPairs& pairs);
    // Whether a hit may be followed: while a rebuild holds the messages back,
    // a failed rule's wall reference is freed without leaving the tree, and
    // its address must then only be compared (the registry tells).
    bool IsLive(TObject* object) const;

    TrelFloorRelations& fRelations;
    struct TEntry
    {
        double MinX, MinY, MaxX, MaxY;
        long long Seq;
        // a model object with a shell: what Collect hands out (its class
        // does not change, so it is asked once)
        bool Collectable = false;
        // the object's registry handle when it entered: a freed object's
        // address may come back with another object
        uint32_t Id = 0;
        // the last rebuild that found the object among the children
        unsigned Generation = 0;
    };
    // an object in a cell with a copy of what a search reads of its entry:
    // the boxes are read where the objects are found, not through the
    // entries by object (an entry does not change while the object is in
    // the tree: a changed shell is removed and added again)
    // (on a line of its own: a search reads an item's box and number at
    // once)
    struct alignas(64) TCellItem
    {
        TObject* Object;
        double MinX, MinY, MaxX, MaxY;
        long long Seq;
        // the first column and row of the cells the box covers (a placed box
        // lies within 1e9 of the origin: the indices fit)
        int32_t FirstI, FirstJ;
        bool Collectable;
    };
    // Files the entry under the object in its cells (with the next sequence
    // number) and subscribes the relations to the object; answers the entry
    // as filed.
    TEntry* Insert(TObject* object, TEntry entry);
    void EraseCells(TObject* object, const TEntry& entry);

    long long fNextSeq = 0;
    unsigned fGeneration = 0;
    // the room of a rebuild's snapshot of the children, kept for the next
    std::vector<TwObject*> fChildrenRoom;
    // The cells of the grid: a table of slots open by address, each slot
    // naming its cell's items as a run in one pool. A search reads a cell's
    // slot and its items, where a map of lists read a bucket, a node and a
    // list of their own per cell.
    class TCellGrid
    {
    public:
        // The cell's items (none where the cell holds none), valid until
        // the next change.
        const TCellItem* Find(long long key, uint32_t& count) const noexcept;
        void Add(long long key, const TCellItem& item);
        // Takes the object's items out of the cell, keeping the order of
        // the others.
        void Remove(long long key, const TObject* object) noexcept;
        void Clear() noexcept;
        size_t ItemCount() const noexcept;

    private:
        static constexpr long long kNoKey = INT64_MIN;
        struct TSlot
        {
            long long Key = kNoKey;
            uint32_t Begin = 0, Count = 0, Room = 0;
        };
        size_t SlotOf(long long key) const noexcept;
        void Grow();

        std::vector<TSlot> fSlots;
        size_t fUsed = 0;
        std::vector<TCellItem> fPool;
    };
    // entries by object, and a uniform grid of cells over them
    std::unordered_map<TObject*, TEntry> fBoxes;
    TCellGrid fCells;
    static constexpr double kCellSize = 4.0;
    static long long CellKey(long long i, long long j) { return (i << 32) ^ (j & 0xffffffffLL); }
    // A box over more cells than this is kept in a list of its own that
    // every search reads, and a search over more cells reads the entries
    // instead of the cells: a damaged file's wall a few hundred kilometres
    // across filed itself in billions of cells. No planner's wall comes near
    // (64 cells a side).
    static constexpr double kMaxCellsPerBox = 4096;
    static bool CoversManyCells(double minX, double minY, double maxX, double maxY) noexcept;
    // the items of the boxes over many cells, in the order they came
    std::vector<TCellItem> fLarge;
    template <class F> static void ForCells(const TEntry& e, F&& f);
    // The entries the last rebuild found, in the children's order: the next
    // rebuild takes a child's entry from here while the children come in the
    // same order, instead of looking it up by object. Valid while no entry
    // left the tree since (an entry's place in the map stays while it is
    // there).
    std::vector<std::pair<TObject*, TEntry*>> fOrder, fOrderRoom;
    bool fOrderValid = false;
    // The registry's removal count while every entry's id was taken (see
    // StillRegisteredAs); none when objects left the registry during the
    // last rebuild.
    uint64_t fIdsTakenAt = UINT64_MAX;
};

class TrelFloorRelations : public TrelRelations, public IUpdateSuspendable
{
    SY_CLASS(TrelFloorRelations, TrelRelations)
public:
    explicit TrelFloorRelations(TFloor& floor);
    ~TrelFloorRelations() override;

    // TUpdateLockable
    void BeginUpdate() override;
    void EndUpdate() override;
    // TwRelation
    void ObjectAdded(TwObject* object) override;
    void Rebuild() override;
    void Notify(TMessage* message) override;
    // IUpdateSuspendable
    void Suspend() override { ++fSuspendCount; }
    void Resume() override;

    void ObjectInserted(TObject* object);
    void ShellChanged(TObject* object);
    void ObjectRemoved(TObject* object);
    void UpdateRelations(TObject* object);

    TrelRule* GetStartConnection(TObject* object);
    TrelRule* GetEndConnection(TObject* object);
    // Whether the connector's joint (its own pair, made here unless given)
    // meets a nearby shell, or the candidate meets a neighbour's pair.
    bool HasCollision(TrelWallConnector* connector, const TrelConnectedPair* candidate,
                      const std::vector<TObject*>* shells, const TrelConnectedPair* own = nullptr);
    void CollectNearbyShells(TrelWallConnector* connector, std::vector<TObject*>& list);
    // Around the pair's walls within its connection area; whole: around the
    // whole joined walls (more objects, but no cut of the outlines).
    void CollectNearbyShells(const TrelConnectedPair& pair, std::vector<TObject*>& list, bool whole = false);
    // The box CollectNearbyShells looks in (min x, min y, max x, max y);
    // false where the pair's outlines have no point.
    static bool NearbyBox(const TrelConnectedPair& pair, bool whole, double (&box)[4]);
    bool IsRuleForbidden(TrelRule* rule, const std::vector<TObject*>& shells);
    void AlignEndJoint(TrelWallEndJoint* joint);

    TFloor& GetFloor() const noexcept { return fFloor; }
    TrelShellTree& GetShellTree() noexcept { return *fShellTree; }
    int PendingCount() const noexcept { return static_cast<int>(fPending.size()); }
    int SuspendCount() const noexcept { return fSuspendCount; }

    // The relations of a floor, none when it has none.
    static TrelFloorRelations* Of(TwObject* floor);

private:
    TrelRule* GetConnectionAt(TObject* object, int end);
    // The floor's rules of the rule's kind and count that share an object
    // with it, in the order of the floor's children.
    std::vector<TrelRule*> FloorRulesSharingObjects(TrelRule& rule);
    void Observe(TObject* object);

    // The lists a collision check fills, kept from check to check (a
    // rebuild checks every joint); a check made while one runs gets lists
    // of its own.
    struct TCollisionLists
    {
        std::vector<TrelRule*> Neighbours;
        std::vector<uint32_t> NeighbourIds;
        std::vector<TObject*> NearWhole;
        std::vector<TObject*> Near;
        bool Busy = false;
    };

    TFloor& fFloor;
    TCollisionLists fCollisionLists;
    int32_t fSuspendCount = 0;
    std::unique_ptr<TrelShellTree> fShellTree;
    // weak: an object that dies while pending is forgotten
    std::vector<TmodWeakRef> fPending;
};

// The floor seams of the building model: every floor gets its relations.
void RegisterFloorRelations();
void UnregisterFloorRelations();

} // namespace sy
