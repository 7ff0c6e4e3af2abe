#pragma once
// The spatial index of a screen view manager: pickable objects with finite
// bounds sit in a quad tree, filed under the box they had when they were
// entered; objects without (texts, infinite help lines) in two flat lists.
// Every entry can be removed by owner.

#include "v2d/v2dLists.h"

#include "Geometry2D/geoQuadTrees2D.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace sy
{

class Tv2dQuery;

// A tree entry: a reference node of the object's plain node, keyed by the
// object's owner, filed under the object's bounds at insertion. The
// reference node lives inside the entry (a view files every object it
// shows, and one block an entry halves what filing allocates): searches
// read it and make references of their own from it, none keeps or frees it.
class Tv2dQuadEntry : public TgeoQuadEntry, public Tv2dStoredBlock
{
    SY_CLASS(Tv2dQuadEntry, TgeoQuadEntry)

    class TEntryNode : public Tv2dObjectRefNode
    {
    public:
        explicit TEntryNode(Tv2dObjectNode* target) : Tv2dObjectRefNode(target) {}
        TEntryNode(Tv2dObjectNode* target, TPlainTarget plain) : Tv2dObjectRefNode(target, plain) {}
        ~TEntryNode() override = default;
        // Freed with its entry only.
        void Release() override {}
    };
    TEntryNode fNode;

public:
    explicit Tv2dQuadEntry(Tv2dObjectNode* node);
    // The entry of the plain node of a view list (see CountPlain) whose
    // object's bounds are known: box is what its AddBounds gives.
    Tv2dQuadEntry(Tv2dObjectNode* node, const TgeoBoundingBox2D& box);
    ~Tv2dQuadEntry() override;
    Tv2dObjectNode* const Node = &fNode;
};

// The unbounded reference nodes by owner.
class Tv2dRangeTable
{
public:
    Tv2dRangeTable() = default;
    ~Tv2dRangeTable() { Clear(); }
    Tv2dRangeTable(const Tv2dRangeTable&) = delete;
    Tv2dRangeTable& operator=(const Tv2dRangeTable&) = delete;

    Tv2dObjectNode* Register(Tv2dObjectNode* node);
    void RemoveOwner(const TObject* owner);
    void Clear();

private:
    std::unordered_map<const TObject*, std::vector<Tv2dObjectNode*>> fTable;
    // The nodes of the owner registered last (a painter registers all of
    // its objects in a row); forgotten when the owner's entry goes.
    const TObject* fLastOwner = nullptr;
    std::vector<Tv2dObjectNode*>* fLastNodes = nullptr;
};

class Tv2dRange
{
public:
    Tv2dRange();
    ~Tv2dRange();
    Tv2dRange(const Tv2dRange&) = delete;
    Tv2dRange& operator=(const Tv2dRange&) = delete;

    int32_t SuspendCount = 0;
    // Where the entries are made (nullptr: the heap).
    Tv2dNodeStore* Store = nullptr;
    std::unique_ptr<Tv2dObjectList> Unbounded;
    std::unique_ptr<Tv2dObjectList> Snappable;
    std::unique_ptr<Tv2dRangeTable> Table;
    std::unique_ptr<TgeoQuadTree2D> Tree;

    bool IsActive() const { return Unbounded != nullptr; }
    void Drop();
    void Recreate();
    void Suspend() { ++SuspendCount; }
    void Resume() { SuspendCount = SuspendCount > 0 ? SuspendCount - 1 : 0; }
    bool IsSuspended() const { return SuspendCount > 0; }
    void Add(Tv2dObjectNode* node);
    // What Add does for the plain node of a view list (see CountPlain)
    // whose object has fixed bounds (Tv2dObject::AddFixedBounds), given:
    // the objects of a drawing are measured once for the dirty area and
    // the index.
    void AddFixed(Tv2dObjectNode* node, const TgeoBoundingBox2D& box);
    // Room for about this many more tree entries.
    void Reserve(size_t count);
    // Removes the owner's entries: from the tree under the given box and
    // the boxes its entries were filed under, and the unbounded ones.
    void RemoveOwner(const TObject* owner, const TgeoBoundingBox2D& box);
    void Clear();
    void Query(Tv2dQuery& query);
    void BeginTreeUpdate(bool rebuild);
    void EndTreeUpdate();
    bool IsTreeUpdating() const { return fTreeUpdates > 0; }
    int TreeEntryCount() const { return Tree ? Tree->GetEntries().Count() : 0; }

private:
    // Union of the boxes under which each owner's entries were filed.
    std::unordered_map<const TObject*, TgeoBoundingBox2D> fFiledBoxes;
    // The union of the owner filed last (a painter files all of its objects
    // in a row); forgotten when the owner's union goes.
    const TObject* fLastFiledOwner = nullptr;
    TgeoBoundingBox2D* fLastFiled = nullptr;
    int fTreeUpdates = 0;
    // The entry filed under the owner's union and in the tree.
    void File(Tv2dQuadEntry* entry, const TObject* owner);
};

} // namespace sy
