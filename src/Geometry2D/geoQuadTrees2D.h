#pragma once
// A quad tree that files objects by their bounding boxes, so that a
// rectangular search visits only the objects near the search box.
//
// The core (TgeoQuadTree2D and its nodes) works on abstract entries and
// queries and takes its tuning numbers from its creator. The thin layer
// (TgeoQuadTree, TgeoQuadEntry, TgeoQuadQuery) gives each entry its own box,
// collects the entries overlapping a search box and fixes the numbers at
// 2000 entries and depth 4.
//
// Quadrants are indexed 0 upper-left, 1 lower-left, 2 lower-right,
// 3 upper-right (upper is larger Y).

#include "Geometry2D/geoBase2D.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Utils/utlClasses.h"
#include "Utils/utlObjects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sy
{

class TgeoQuadEntry;
class TgeoQuadQuery2D;
class TgeoQuadTree2D;

// One filed object. Entries are reference counted: every list that holds an
// entry holds a counted reference, and the entry dies with the last one.
// Create entries with new and hand them to a tree or list at once.
class TgeoQuadEntry2D : public TutlRefCountedObject
{
    SY_CLASS(TgeoQuadEntry2D, TutlRefCountedObject)
public:
    explicit TgeoQuadEntry2D(TObject* object) : fObject(object) {}

    // The entry of the thin layer, or null (a search asks this for every
    // candidate, so it is answered without a dynamic cast).
    TgeoQuadEntry* AsQuadEntry();

    // The key by which entries are removed; several entries may share it.
    TObject* GetObject() const { return fObject; }

    // Centre and area of the entry's bounds (area 0 for invalid bounds).
    virtual void GetCentreAndArea(double& centreX, double& centreY, double& area) const;
    // Extends box by the entry's bounds.
    virtual void GetBounds(TgeoBoundingBox2D& box) const = 0;
    // The quadrants of the entry's bounds around (x, y).
    virtual TgeoQuadrantSet ClassifyBox(double x, double y) const;

    // A search or a merge has dealt with the entry. Marks are kept as the
    // generation of the pass that set them, so that starting a pass unmarks
    // every entry at once instead of walking all of them.
    void Mark() { fMark = sGeneration; }
    void Unmark() { fMark = 0; }
    bool IsMarked() const { return fMark == sGeneration; }
    // Unmarks every entry there is.
    static void ClearAllMarks() { ++sGeneration; }

protected:
    bool fIsQuadEntry = false;

private:
    TObject* fObject;
    uint64_t fMark = 0;
    static inline uint64_t sGeneration = 1;
};

class TgeoQuadIterator2D;
class TgeoQuadBoxIndex;

// An unordered bag of entries keyed by their objects; the newest entry
// comes first in every walk. A plain array of the entries, oldest first,
// holds the counted references and serves the walks, which then cost no
// allocation and no pointer chase per entry. Removing an object leaves holes
// in the array that later changes close; a long list finds an object's
// entries through a map by object instead of walking the array, so that
// removing one object costs its own entries, not the list.
class TgeoQuadList2D : public TObject
{
    SY_CLASS(TgeoQuadList2D, TObject)
public:
    TgeoQuadList2D();
    TgeoQuadList2D(const TgeoQuadList2D&) = delete;
    TgeoQuadList2D& operator=(const TgeoQuadList2D&) = delete;
    ~TgeoQuadList2D() override;

    // In line where nothing but the array and the count change (a list
    // filled from empty: a view files every object it shows here).
    void Add(TgeoQuadEntry2D* entry)
    {
        if (fWalks != 0 || fMapped || (fBoundsKnown && fCount != 0) || fArray.size() >= kNoSlot)
        {
            AddKept(entry);
            return;
        }
        entry->AddRef();
        fArray.push_back(entry);
        fBoundsKnown = false;
        ++fCount;
    }
    // Room for this many more entries.
    void Reserve(size_t count);
    // Adds every entry of other, each at the front (which reverses the order).
    void AddAll(const TgeoQuadList2D& other);
    void Clear();
    int Count() const { return fCount; }
    // Drops every entry of the object.
    void Remove(const TObject* object);
    std::unique_ptr<TgeoQuadIterator2D> CreateIterator() const;
    // A new box: the empty box extended by every entry's bounds.
    std::unique_ptr<TgeoBoundingBox2D> GetBounds() const;
    // Extends box by the union of the entries' bounds, which the list keeps
    // as entries come and go, with the number of entries on each of its
    // edges: only removing the last entry on an edge has the union gathered
    // anew. A list filled from empty gathers it when it is first asked
    // (a view's flat list is filled by the hundred thousand and asked only
    // when its tree is built anew).
    void AddBoundsTo(TgeoBoundingBox2D& box) const;
    // The area-weighted centre of the entries; false when their summed area
    // is not positive.
    bool GetWeightedCentre(double& x, double& y) const;
    void ClearMarks() const;
    // Lets the query visit each unmarked entry once, marking it.
    void VisitUnmarked(TgeoQuadQuery2D& query) const;
    // The same for a list of more than indexFrom entries: when the query has
    // a filter box, a grid over the entries' boxes (built on the first such
    // search, and again after many changes) yields the entries that can
    // overlap it. The entries visited and their order are those of
    // the plain walk, less the ones the query would ignore anyway.
    void VisitUnmarked(TgeoQuadQuery2D& query, int indexFrom) const;

    // The entries, newest first.
    std::vector<TgeoQuadEntry2D*> Entries() const;

private:
    friend class TgeoQuadIterator2D;
    void CheckNotWalked() const;
    // Add where the bounds or the object map are kept up.
    void AddKept(TgeoQuadEntry2D* entry);
    // Closes the holes (keeping the order) when they are many.
    void CompactIfSparse();
    void BuildObjectMap();
    void ReleaseAll() noexcept;

    static constexpr uint32_t kNoSlot = UINT32_MAX;

    // Oldest first; null where an entry was removed. Each live slot holds a
    // counted reference.
    std::vector<TgeoQuadEntry2D*> fArray;
    int fCount = 0;
    size_t fHoles = 0;
    void IncludeInBounds(const TgeoQuadEntry2D& entry) const;
    // False when the entry held the last place on an edge of the union.
    bool LeaveBounds(const TgeoQuadEntry2D& entry);

    mutable TgeoBoundingBox2D fBounds;
    // Entries on the edges MinX, MinY, MaxX, MaxY of fBounds.
    mutable std::array<int, 4> fOnEdge{};
    mutable bool fBoundsKnown = true;
    // Built by the first removal from a long list and kept up from then on:
    // the newest slot of each object, and per slot the next older slot of
    // the same object.
    bool fMapped = false;
    std::unordered_map<const TObject*, uint32_t> fNewestSlot;
    std::vector<uint32_t> fOlderSlot;
    mutable int fWalks = 0;
    // Built lazily over the array's slots; additions (scanned apart) and
    // removals (holes, skipped) leave it valid until they are many.
    mutable std::unique_ptr<TgeoQuadBoxIndex> fIndex;
};

// Walks a list front to back (newest first). The list refuses changes while
// an iterator on it exists.
class TgeoQuadIterator2D : public TObject
{
    SY_CLASS(TgeoQuadIterator2D, TObject)
public:
    explicit TgeoQuadIterator2D(const TgeoQuadList2D& list);
    ~TgeoQuadIterator2D() override;
    TgeoQuadIterator2D(const TgeoQuadIterator2D&) = delete;
    TgeoQuadIterator2D& operator=(const TgeoQuadIterator2D&) = delete;
    bool Eof() const { return fNext == 0; }
    TgeoQuadEntry2D* Current() const { return Eof() ? nullptr : fList.fArray[fNext - 1]; }
    void Next();

private:
    void SkipHoles();

    const TgeoQuadList2D& fList;
    size_t fNext; // one past the current slot; 0 at the end
};

// The abstract search.
class TgeoQuadQuery2D : public TObject
{
    SY_CLASS(TgeoQuadQuery2D, TObject)
public:
    TgeoQuadQuery2D(double x1, double y1, double x2, double y2) : fBox(x1, y1, x2, y2) {}

    TgeoBoundingBox2D& GetBox() { return fBox; }
    const TgeoBoundingBox2D& GetBox() const { return fBox; }

    // The quadrants around a node's split point that the search enters.
    virtual TgeoQuadrantSet ClassifyNode(double x, double y) const;
    // Called once per search for each candidate entry.
    virtual void VisitEntry(TgeoQuadEntry2D& entry) = 0;
    // A box that lets large leaves skip entries: when not null, VisitEntry
    // does nothing for an entry unless it is a TgeoQuadEntry whose Box
    // overlaps this box (tolerance 1e-6), so such entries need no visit.
    // Null (every entry is visited) unless a query promises this.
    virtual const TgeoBoundingBox2D* GetFilterBox() const { return nullptr; }

private:
    TgeoBoundingBox2D fBox;
};

class TgeoQuadInnerNode2D;

class TgeoQuadNode2D : public TObject
{
    SY_CLASS(TgeoQuadNode2D, TObject)
public:
    TgeoQuadNode2D(TgeoQuadInnerNode2D* parent, int index, TgeoQuadTree2D* tree,
                   const TgeoBoundingBox2D& box);
    TgeoQuadNode2D(const TgeoQuadNode2D&) = delete;
    TgeoQuadNode2D& operator=(const TgeoQuadNode2D&) = delete;

    // Both answer the node that takes this node's place, or null when this
    // node stays; the caller frees the old node when it replaces it.
    virtual std::unique_ptr<TgeoQuadNode2D> Insert(TgeoQuadEntry2D* entry) = 0;
    virtual std::unique_ptr<TgeoQuadNode2D> Remove(const TObject* object) = 0;
    // The same, entering only the children whose quadrant the box reaches.
    virtual std::unique_ptr<TgeoQuadNode2D> RemoveInBox(const TObject* object,
                                                        const TgeoBoundingBox2D& box) = 0;
    virtual void Query(TgeoQuadQuery2D& query) = 0;
    virtual void CollectEntries(TgeoQuadList2D& list) const = 0;
    virtual int Count() const = 0;
    // The root takes the given box; any other node its quadrant of its
    // parent's box cut at the parent's split point.
    virtual void SetBox(const TgeoBoundingBox2D& box);

    // 1 for the root, plus 1 for each ancestor.
    int GetDepth() const;
    const TgeoBoundingBox2D& GetBox() const { return fBox; }
    TgeoQuadInnerNode2D* GetParent() const { return fParent; }
    int GetIndex() const { return fIndex; }
    virtual bool IsLeaf() const { return false; }

protected:
    TgeoBoundingBox2D fBox;
    TgeoQuadInnerNode2D* fParent;
    int fIndex;
    TgeoQuadTree2D* fTree;
};

class TgeoQuadInnerNode2D : public TgeoQuadNode2D
{
    SY_CLASS(TgeoQuadInnerNode2D, TgeoQuadNode2D)
public:
    // Creates the four child leaves, each a quadrant of box cut at its centre.
    TgeoQuadInnerNode2D(TgeoQuadInnerNode2D* parent, int index, TgeoQuadTree2D* tree,
                        const TgeoPoint2D& split, const TgeoBoundingBox2D& box);

    std::unique_ptr<TgeoQuadNode2D> Insert(TgeoQuadEntry2D* entry) override;
    std::unique_ptr<TgeoQuadNode2D> Remove(const TObject* object) override;
    std::unique_ptr<TgeoQuadNode2D> RemoveInBox(const TObject* object, const TgeoBoundingBox2D& box) override;
    void Query(TgeoQuadQuery2D& query) override;
    void CollectEntries(TgeoQuadList2D& list) const override;
    // Counts an entry once per leaf that holds it.
    int Count() const override;
    void SetBox(const TgeoBoundingBox2D& box) override;

    // A leaf holding each entry of the subtree once.
    std::unique_ptr<TgeoQuadNode2D> Merge();

    const TgeoPoint2D& GetSplitPoint() const { return fSplit; }
    TgeoQuadNode2D* GetChild(int index) const { return fChildren.at(static_cast<size_t>(index)).get(); }

private:
    std::array<std::unique_ptr<TgeoQuadNode2D>, 4> fChildren;
    TgeoPoint2D fSplit;
};

class TgeoQuadLeaf2D : public TgeoQuadNode2D
{
    SY_CLASS(TgeoQuadLeaf2D, TgeoQuadNode2D)
public:
    using TgeoQuadNode2D::TgeoQuadNode2D;

    std::unique_ptr<TgeoQuadNode2D> Insert(TgeoQuadEntry2D* entry) override;
    std::unique_ptr<TgeoQuadNode2D> Remove(const TObject* object) override;
    std::unique_ptr<TgeoQuadNode2D> RemoveInBox(const TObject* object, const TgeoBoundingBox2D& box) override;
    void Query(TgeoQuadQuery2D& query) override;
    void CollectEntries(TgeoQuadList2D& list) const override;
    int Count() const override { return fEntries.Count(); }
    bool IsLeaf() const override { return true; }

    // The area-weighted centre of the entries, or the centre of the box.
    TgeoPoint2D GetSplitPoint() const;
    std::unique_ptr<TgeoQuadNode2D> Split();

    TgeoQuadList2D& Entries() { return fEntries; }
    const TgeoQuadList2D& Entries() const { return fEntries; }

private:
    TgeoQuadList2D fEntries;
};

class TgeoQuadTree2D : public TObject
{
    SY_CLASS(TgeoQuadTree2D, TObject)
public:
    TgeoQuadTree2D(int mergeThreshold, int splitThreshold, int maxDepth);
    TgeoQuadTree2D(const TgeoQuadTree2D&) = delete;
    TgeoQuadTree2D& operator=(const TgeoQuadTree2D&) = delete;
    ~TgeoQuadTree2D() override;

    // Takes a counted reference to the entry.
    void Add(TgeoQuadEntry2D* entry)
    {
        fEntries.Add(entry);
        if (!fRoot)
            return;
        if (fDeferred)
            fUnfiled.push_back(entry);
        else
            FileIntoRoot(entry);
    }
    // Room for this many more entries.
    void Reserve(size_t count);
    // Removes every entry of the object.
    void Remove(const TObject* object);
    // Removes the entries of the key from the nodes its box reaches (the box
    // the entries were filed under) and from the flat list.
    void RemoveOwner(const TObject* key, const TgeoBoundingBox2D& box);
    // Visits each candidate entry once.
    void Search(TgeoQuadQuery2D& query);
    void Query(TgeoQuadQuery2D& query) { Search(query); }
    // With dropTree at the outermost level the nodes are freed, and only the
    // flat list changes until the outermost EndUpdate rebuilds them.
    void BeginUpdate(bool dropTree);
    void EndUpdate();
    void Rebuild();
    void Clear();
    // The bounds of all entries, as the union of the leaves' bounds (each
    // kept up by its list), so that closing an update costs the leaves a
    // change reached, not the tree.
    std::unique_ptr<TgeoBoundingBox2D> GetBounds() const;
    bool IsLocked() const { return fLockCount > 0; }

    // With deferred filing, Add only lists the entry; the nodes take the
    // entries listed since the last filing at the next search, removal,
    // bounds or root asked for, in the order they came and with the root
    // boxes the updates closed in between set at the same points, so the
    // nodes end up exactly as with filing at once. A view filled as a whole
    // and drawn without a search then never pays for the nodes. Only for
    // entries whose bounds stay fixed while listed (the thin layer's).
    void SetDeferredFiling(bool deferred);
    bool IsDeferredFiling() const { return fDeferred; }
    // Entries listed but not yet in the nodes.
    int UnfiledCount() const { return static_cast<int>(fUnfiled.size()); }

    int GetMergeThreshold() const { return fMergeThreshold; }
    int GetSplitThreshold() const { return fSplitThreshold; }
    int GetMaxDepth() const { return fMaxDepth; }
    // The root, with every listed entry filed.
    TgeoQuadNode2D* GetRoot() const
    {
        FileDeferred();
        return fRoot.get();
    }
    const TgeoQuadList2D& GetEntries() const { return fEntries; }

private:
    std::unique_ptr<TgeoQuadNode2D> NewRootLeaf(const TgeoBoundingBox2D& box);
    // Files the deferred entries (the tree's contents do not change: const).
    void FileDeferred() const;
    void FileIntoRoot(TgeoQuadEntry2D* entry) const;
    void FitRootBox() const;
    void DropDeferred() const;

    TgeoQuadList2D fEntries;
    // Filing the deferred entries changes how the nodes hold the entries,
    // not which entries the tree holds.
    mutable std::unique_ptr<TgeoQuadNode2D> fRoot;
    // Entries listed in fEntries (which holds their references) and not yet
    // filed, oldest first; and the counts of them after which an update
    // closed and fitted the root box to the leaves.
    mutable std::vector<TgeoQuadEntry2D*> fUnfiled;
    mutable std::vector<size_t> fRootFits;
    bool fDeferred = false;
    int fMergeThreshold;
    int fSplitThreshold;
    int fMaxDepth;
    int fLockCount = 0;
};

// --- the thin layer ---

// An entry with its own box; descendants fill the box before the entry is
// added. The box must not change while a tree holds the entry (the tree
// files the entry, and indexes large leaves, by it): to move an object,
// remove it and add a new entry.
class TgeoQuadEntry : public TgeoQuadEntry2D
{
    SY_CLASS(TgeoQuadEntry, TgeoQuadEntry2D)
public:
    explicit TgeoQuadEntry(TObject* object) : TgeoQuadEntry2D(object), Object(object) { fIsQuadEntry = true; }

    TObject* Object;
    TgeoBoundingBox2D Box;

    void GetBounds(TgeoBoundingBox2D& box) const override { AddBoundsTo(box); }
    virtual TgeoQuadrantSet ClassifyPoint(double x, double y) const;
    virtual void AddBoundsTo(TgeoBoundingBox2D& box) const;
    virtual bool IsValid() const { return Box.IsValid(); }
};

// The entries a search found; it holds no references to them, so it is read
// before the tree changes.
class TgeoQuadObjectList : public TObject
{
    SY_CLASS(TgeoQuadObjectList, TObject)
public:
    void Add(TgeoQuadEntry* entry) { fItems.push_back(entry); }
    void Clear() { fItems.clear(); }
    int Count() const { return static_cast<int>(fItems.size()); }
    TgeoQuadEntry* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }

private:
    std::vector<TgeoQuadEntry*> fItems;
};

// Collects the valid entries whose boxes overlap its box (tolerance 1e-6).
// Its box starts as the single point (0, 0); set the search box through
// GetBox before searching. A search does not clear the results.
class TgeoQuadQuery : public TgeoQuadQuery2D
{
    SY_CLASS(TgeoQuadQuery, TgeoQuadQuery2D)
public:
    TgeoQuadQuery() : TgeoQuadQuery2D(0, 0, 0, 0) {}

    TgeoQuadObjectList Results;

    void VisitEntry(TgeoQuadEntry2D& entry) override;
    virtual void AcceptEntry(TgeoQuadEntry& entry);
    virtual TgeoQuadrantSet ClassifyPoint(double x, double y) const;
    // Its box, for a query of exactly this class. A descendant overrides
    // VisitEntry or AcceptEntry with tests of its own, so it visits every
    // candidate unless it answers its box here itself (allowed only when it
    // accepts no entry that the base test refuses).
    const TgeoBoundingBox2D* GetFilterBox() const override;
};

class TgeoQuadTree : public TObject
{
    SY_CLASS(TgeoQuadTree, TObject)
public:
    TgeoQuadTree() : fCore(2000, 2000, 4) {}

    void Add(TgeoQuadEntry* entry) { fCore.Add(entry); }
    void Remove(const TObject* object) { fCore.Remove(object); }
    void Search(TgeoQuadQuery& query) { fCore.Search(query); }
    void BeginUpdate() { fCore.BeginUpdate(true); }
    void EndUpdate() { fCore.EndUpdate(); }
    void Clear() { fCore.Clear(); }
    std::unique_ptr<TgeoBoundingBox2D> GetBounds() const { return fCore.GetBounds(); }
    TgeoQuadTree2D& Core() { return fCore; }

private:
    TgeoQuadTree2D fCore;
};

} // namespace sy
