#pragma once
// What a block needs to decide which objects lie inside it: its geometry
// (outline, oriented box, and a classification tree of the outline grown by
// the selection widening), the entries of collected objects with their own
// tests, the entry list of a block, the registry of selectors that say which
// model classes can be collected, and the selection settings
// "BlockPolygons.Selection".

#include "Options/optClusters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoBoundingBox2D;
class TgeoBSPTree2D;
class TgeoEdgeList2D;
class TgeoOBB2D;
class TgeoPolygon2D;
class TgeoTransform2D;
class TspBlockWriter;
class TspRefBlock;
class TutlObject;
class TwObject;
class TwReference;
class TwReferenceList;

class TblockGeometry
{
public:
    TblockGeometry();
    ~TblockGeometry();
    TblockGeometry(const TblockGeometry&) = delete;
    TblockGeometry& operator=(const TblockGeometry&) = delete;

    // A copy of the polygon becomes the outline; then Update.
    void SetPolygon(const TgeoPolygon2D& polygon);
    // Normalises the outline, fits the box and builds the tree from the
    // outline grown by the selection widening.
    void Update();
    // Outline and box copied; the tree is built from the copied outline
    // without widening (until the next Update).
    void Assign(const TblockGeometry& source);
    // The outline rotated about (0, 0) by the angle, its axis-parallel box.
    std::unique_ptr<TgeoBoundingBox2D> GetRotatedBounds(double angle) const;
    // The box and tree exist only after an Update of a valid outline.
    bool IsBuilt() const noexcept { return fBuilt; }
    // Forgets box and tree (an outline that failed the check).
    void Unbuild();

    TgeoPolygon2D& GetPolygon() noexcept { return *Polygon; }
    const TgeoPolygon2D& GetPolygon() const noexcept { return *Polygon; }
    const TgeoOBB2D& GetOBB() const noexcept { return *OBB; }
    // The axis-parallel box around the oriented box, kept with it: the cheap
    // first test before the oriented boxes are compared.
    const TgeoBoundingBox2D& GetOBBBounds() const noexcept { return *OBBBounds; }
    const TgeoBSPTree2D& GetTree() const noexcept { return *Tree; }

private:
    void FitOBBBounds();

    std::unique_ptr<TgeoOBB2D> OBB;
    std::unique_ptr<TgeoBoundingBox2D> OBBBounds;
    std::unique_ptr<TgeoBSPTree2D> Tree;
    std::unique_ptr<TgeoPolygon2D> Polygon;
    bool fBuilt = false;
};

// Pieces of a classified edge list: inside (1) and on the boundary in the
// same direction (0) count as inside, everything else as outside.
void CountEdgeClasses(const TblockGeometry& geometry, const TgeoEdgeList2D& edges, int& inside, int& outside);
// The polygon lies inside the block (no piece of its edges outside). An
// unbuilt geometry holds nothing.
bool ContainsPolygon(const TblockGeometry& geometry, const TgeoPolygon2D& polygon);
// The axis-parallel box around an oriented box (not valid for an empty one).
void IncludeOBB(TgeoBoundingBox2D& bounds, const TgeoOBB2D& box);

// An axis-parallel box taken for the quick test whether two oriented boxes
// can meet; a box that is not valid or not finite rules nothing out.
struct TblockQuickBounds
{
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Usable = false;

    TblockQuickBounds() = default;
    explicit TblockQuickBounds(const TgeoBoundingBox2D& box);
    // Both are usable and lie apart by more than the rounding of the
    // oriented-box test: then the oriented boxes cannot meet.
    bool Apart(const TblockQuickBounds& other) const noexcept
    {
        constexpr double kMargin = 1e-6;
        return Usable && other.Usable &&
               (MaxX + kMargin < other.MinX || other.MaxX + kMargin < MinX || MaxY + kMargin < other.MinY ||
                other.MaxY + kMargin < MinY);
    }
};
bool BoundsApart(const TgeoBoundingBox2D& a, const TgeoBoundingBox2D& b);

// A collected object with the tests its kind defines.
class TblockEntry
{
public:
    explicit TblockEntry(TwObject* object);
    virtual ~TblockEntry();
    TblockEntry(const TblockEntry&) = delete;
    TblockEntry& operator=(const TblockEntry&) = delete;

    virtual std::unique_ptr<TblockEntry> Clone() const = 0;
    // Adds the object's drawn extent, transformed, to the box.
    virtual void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) = 0;
    virtual bool IntersectsOBB(const TgeoOBB2D& box) const = 0;
    virtual bool IsInside(const TblockGeometry& geometry) const = 0;
    // The axis-parallel box around the corners of the entry's oriented box
    // (so its centre is the oriented box's); none when the entry has no such
    // box (then every block is compared exactly).
    virtual const TgeoBoundingBox2D* GetOBBBounds() const { return nullptr; }

    // IntersectsOBB against the block's box, answered early when the
    // axis-parallel boxes around both lie apart or the entry's centre lies
    // inside the block's box: a collation meets most blocks only there.
    bool MeetsBlock(const TblockGeometry& geometry) const;

    // None once the object is gone.
    TwObject* GetObject() const;
    bool IsAlive() const { return GetObject() != nullptr; }
    // The object's handle (one per object), also once the object is gone.
    const TwReference* GetReference() const noexcept { return fObject; }

private:
    TwReference* fObject = nullptr;
};

// The entries of one block (at most one per object) and, after a read, the
// objects the file named that are not yet entries.
class TblockEntryList
{
public:
    TblockEntryList();
    ~TblockEntryList();
    TblockEntryList(const TblockEntryList&) = delete;
    TblockEntryList& operator=(const TblockEntryList&) = delete;

    int Count() const noexcept { return static_cast<int>(Items.size()); }
    TblockEntry* GetItem(int index) const;
    // Appended unless the object has an entry already (then false and the
    // entry is freed).
    bool Add(std::unique_ptr<TblockEntry> entry);
    bool Contains(const TObject* object) const { return Find(object) != nullptr; }
    bool Contains(const TutlObject* object) const { return Find(object) != nullptr; }
    TblockEntry* Find(const TObject* object) const;
    // The same for an object known to have a handle of its own.
    TblockEntry* Find(const TutlObject* object) const;
    void RemoveObject(const TObject* object);
    void Clear();
    // Frees the entries and keeps the named model objects, weakly, until
    // ResolvePending; false at the first object that is no model object.
    bool ReadReferences(TspRefBlock& block);
    // The pending objects that still live become entries of the registered
    // selectors (no geometry test); the observer, when given, observes them.
    void ResolvePending(TObject* observer);
    int PendingCount() const;
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;
    void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const;

private:
    std::vector<std::unique_ptr<TblockEntry>> Items;
    // weak: an object freed before it is resolved is skipped
    std::unique_ptr<TwReferenceList> Pending;
};

// Says which exact model class can be collected and makes its entries.
class TblockSelector
{
public:
    explicit TblockSelector(const TClassInfo& modelClass) : ModelClass(&modelClass) {}
    virtual ~TblockSelector() = default;
    TblockSelector(const TblockSelector&) = delete;
    TblockSelector& operator=(const TblockSelector&) = delete;

    // The exact class, no descendants.
    virtual bool Accepts(const TObject* object) const;
    virtual std::unique_ptr<TblockEntry> CreateEntry(TwObject* object) const = 0;
    // Appends everything CreateEntry reads of the object, bit for bit: the
    // same key now and later means CreateEntry would make the same entry.
    // False where the selector cannot tell (its entries are made anew).
    virtual bool AppendEntryKey(TwObject* object, std::vector<uint64_t>& key) const;

    const TClassInfo* ModelClass;
};

class TblockSelectors
{
public:
    static TblockSelectors& Instance();
    static void ReleaseInstance();
    TblockSelectors(const TblockSelectors&) = delete;
    TblockSelectors& operator=(const TblockSelectors&) = delete;
    ~TblockSelectors();

    void Add(std::unique_ptr<TblockSelector> selector);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TblockSelector* GetItem(int index) const;
    bool Accepts(const TObject* object) const;
    // The entry of the first accepting selector; none when none accepts.
    std::unique_ptr<TblockEntry> CreateEntry(TObject* object) const;
    // The key of that selector (see TblockSelector::AppendEntryKey) in place
    // of the key's contents; false when none accepts or it cannot tell.
    bool GetEntryKey(TwObject* object, std::vector<uint64_t>& key) const;

private:
    TblockSelectors() = default;
    std::vector<std::unique_ptr<TblockSelector>> fItems;
};

// One option row of the blocks' option pages.
struct TblockOptionRow
{
    const char* Group;
    const char* Entry;
    ToptEditorKind Editor;
    const char* Caption;
    double Min, Max, Step;
    int Decimals;
    const char* Unit;
};

// A page of the cluster with the rows on one sheet; enumeration rows offer
// the texts of the cluster's combo entry of that name.
ToptPageDescription BuildBlockOptionPage(const ToptCluster& cluster, const std::string& sheet,
                                         const std::vector<TblockOptionRow>& rows);

// "BlockPolygons.Selection".
class TblockSelectorSettings : public ToptSYCluster
{
    SY_CLASS(TblockSelectorSettings, ToptSYCluster)
public:
    explicit TblockSelectorSettings(TAccessControl* control = nullptr);
    ~TblockSelectorSettings() override;
    static TblockSelectorSettings& Instance();
    static TblockSelectorSettings* InstanceIfAny() noexcept;

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    // In metres (the entry holds millimetres).
    double GetWidening() const;
    // False when the rule is off; else true with the percentage.
    bool GetWallAreaRule(int32_t& percent) const;
    bool GetRefAreaRule(int32_t& percent) const;
};

// The widening when the settings exist, the default 0.05 mm otherwise.
double BlockSelectionWidening();

// The area rule of the outline's kind: inside when round(overlap x 100 /
// area) reaches the percentage, the overlap taken against the unwidened
// block outline. Outlines of area 0 never pass.
bool PassesAreaRule(const TblockGeometry& geometry, const TgeoPolygon2D& outline, int32_t percent);

} // namespace sy
