#pragma once
// What one joint would make of its two walls, built on copies of their
// shells: the connected pair on which collisions with other joints and with
// nearby shell objects are tested, and the tie that painting and picking use
// (grip points, axis directions, the hull of both shells). Transient.

#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPoint2D.h"
#include "Utils/utlSanitizers.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace sy
{

class TgeoIntervall2D;
class TgeoOBB2D;
class TgeoPolygon2D;
class IgeoShellBearing2D;
class TgeoShell2D;
class TObject;
class TrelConnectedPair;
class TrelWallConnector;

// Freed blocks of one size kept for the next of their kind: a rebuild makes
// and frees a pair and a recipe for every joint. The blocks are linked
// through themselves, so a shelf needs no storage of its own and may live
// in static or thread storage (it never frees what it keeps). A size other
// than the shelf's passes through to the global operators; sanitizer builds
// keep nothing, so that a use after free is still found. A shelf is used by
// one thread only: the blocks of a thread's pairs are kept for that thread.
class TrelBlockShelf
{
public:
    static constexpr bool kKeeps = !kAddressSanitizer;

    constexpr TrelBlockShelf(size_t blockSize, size_t limit) : fBlockSize(blockSize), fLimit(limit) {}

    void* Take(size_t size);
    void Put(void* block, size_t size);
    size_t GetCount() const { return fCount; }

private:
    struct TLink
    {
        TLink* Next;
    };
    TLink* fHead = nullptr;
    size_t fCount = 0;
    size_t fBlockSize;
    size_t fLimit;
};

class TrelConnectedWall
{
public:
    TrelConnectedWall(TrelConnectedPair& pair, TObject* object, const TgeoShell2D& shell, bool hasInterlocks);
    // Takes the shell itself: a joined copy that nobody else holds.
    TrelConnectedWall(TrelConnectedPair& pair, TObject* object, std::unique_ptr<TgeoShell2D> shell,
                      bool hasInterlocks);
    ~TrelConnectedWall();
    TrelConnectedWall(const TrelConnectedWall&) = delete;
    TrelConnectedWall& operator=(const TrelConnectedWall&) = delete;

    // The joined outline clipped to the pair's connection area; made when
    // first asked for (a pair whose boxes miss never needs it).
    const TgeoPolygon2D& GetOutline() const;
    // The object's height range, taken once when the pair is made.
    bool GetHeightRange(double& bottom, double& top) const;
    // The plan box of Box's corners, taken when first asked for (each pair
    // is tested against several neighbours); false without a box, or with
    // an invalid one or a corner that is not finite.
    bool GetPlanBox(double& minX, double& minY, double& maxX, double& maxY) const;

    std::unique_ptr<TgeoShell2D> Shell;
    TObject* Object;
    std::unique_ptr<TgeoOBB2D> Box;
    bool HasInterlocks;
    TrelConnectedPair* Pair;
    bool HasConnectionLines;

private:
    mutable std::unique_ptr<TgeoPolygon2D> fOutline;
    bool fHasHeightRange = false;
    double fBottom = 0, fTop = 0;
    // 0 not taken yet, 1 taken, -1 none
    mutable signed char fPlanBoxState = 0;
    mutable double fPlanBox[4] = {0, 0, 0, 0};
};

// One side of a pair, kept in the pair itself (each pair made two more
// allocations for its sides) and read as a pointer to it: null until made.
// Like a pointer held by the pair, a const pair hands out its side to change.
class TrelPairSide
{
public:
    TrelConnectedWall* get() const { return fWall ? &*fWall : nullptr; }
    TrelConnectedWall* operator->() const { return get(); }
    TrelConnectedWall& operator*() const { return *fWall; }
    explicit operator bool() const { return fWall.has_value(); }
    template <class... TArgs> void emplace(TArgs&&... args) { fWall.emplace(std::forward<TArgs>(args)...); }

private:
    mutable std::optional<TrelConnectedWall> fWall;
};

class TrelConnectedPair
{
public:
    TrelConnectedPair(TObject* firstObject, TrelWallConnector* connector, const TgeoPolygon2D* crossingArea,
                      const TgeoPolygon2D* connectionArea, const TgeoShell2D& firstShell, bool firstInterlocks,
                      const TgeoShell2D& secondShell, TObject* secondObject, bool secondInterlocks);
    ~TrelConnectedPair();
    // Takes both shells: the joined copies that only the pair will hold (no
    // shell is cloned again). With clipToCrossing the connection area is the
    // given area within the crossing area.
    TrelConnectedPair(TObject* firstObject, TrelWallConnector* connector, const TgeoPolygon2D* crossingArea,
                      const TgeoPolygon2D* connectionArea, std::unique_ptr<TgeoShell2D> firstShell,
                      bool firstInterlocks, std::unique_ptr<TgeoShell2D> secondShell, TObject* secondObject,
                      bool secondInterlocks, bool clipToCrossing = false);
    // Takes the areas as well, made for the pair only; they are kept as
    // copies of them would be (without vertex tags and marks).
    TrelConnectedPair(TObject* firstObject, TrelWallConnector* connector, std::unique_ptr<TgeoPolygon2D> crossingArea,
                      std::unique_ptr<TgeoPolygon2D> connectionArea, std::unique_ptr<TgeoShell2D> firstShell,
                      bool firstInterlocks, std::unique_ptr<TgeoShell2D> secondShell, TObject* secondObject,
                      bool secondInterlocks, bool clipToCrossing);
    TrelConnectedPair(const TrelConnectedPair&) = delete;
    TrelConnectedPair& operator=(const TrelConnectedPair&) = delete;
    // made in the blocks of freed pairs where there are any
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // Where the outlines are looked at; null when there is none. Clipped to
    // the crossing area when first asked for: most pairs are judged by their
    // crossing areas and boxes alone.
    const TgeoPolygon2D* GetConnectionArea() const;
    // Makes the connection area the rectangle with these corners (as
    // TgeoPolygon2D::CreateRect makes it, kept as its copy would be), within
    // the crossing area with clipToCrossing; made when first asked for.
    void SetConnectionRect(double x0, double y0, double x1, double y1, bool clipToCrossing);
    // The box of CrossingArea's points, taken when first asked for (a pair
    // is tested against the shells near it at every check that asks for
    // it); false without an area, for one of fewer than three points or with
    // a point that is not finite.
    bool GetCrossingBox(double& minX, double& minY, double& maxX, double& maxY) const;

    TrelWallConnector* Connector;
    std::unique_ptr<TgeoPolygon2D> CrossingArea;
    TrelPairSide First;
    TrelPairSide Second;

private:
    mutable std::unique_ptr<TgeoPolygon2D> fConnectionArea;
    mutable bool fClipPending = false;
    mutable bool fRectPending = false;
    double fRect[4] = {0, 0, 0, 0};
    // 0 not taken yet, 1 taken, -1 none
    mutable signed char fCrossingBoxState = 0;
    mutable double fCrossingBox[4] = {0, 0, 0, 0};
};

class TrelConnectionTie
{
public:
    TrelConnectionTie();
    ~TrelConnectionTie();
    TrelConnectionTie(const TrelConnectionTie&) = delete;
    TrelConnectionTie& operator=(const TrelConnectionTie&) = delete;

    void Assign(TObject* firstObject, const TgeoShell2D& firstShell, int kind, const std::vector<TgeoPoint2D>& grips,
                const TgeoShell2D& secondShell, TObject* secondObject);

    std::unique_ptr<TgeoPolygon2D> Hull;
    TgeoPoint2D FirstDirection{0, 0};
    TgeoPoint2D SecondDirection{0, 0};
    std::vector<TgeoPoint2D> GripPoints;
    int Kind = 0;
    TObject* FirstObject = nullptr;
    TObject* SecondObject = nullptr;
};

// The common height range of the two sides (empty when they do not
// overlap: lower bound above the upper); false when a side has none.
bool GetHeightRange(const TrelConnectedPair& pair, double& bottom, double& top);
bool PairsCollide(const TrelConnectedPair& a, const TrelConnectedPair& b);
bool CollidesWithShells(const TrelConnectedPair& pair, const std::vector<TObject*>& shellObjects);

// What a connector's pair is made from: the connector, its two objects in
// order, and the values its joining reads (code, gaps, ends, sides, options
// and both shells as the pair copies them). Equal keys make equal pairs.
struct TrelPairKey
{
    const TrelWallConnector* Connector = nullptr;
    TObject* First = nullptr;
    TObject* Second = nullptr;
    std::vector<double> Values;

    // Value by value as doubles compare (a value that is no number matches
    // nothing). Most asks find their pair, so every value is compared
    // without stopping at the first that differs.
    bool operator==(const TrelPairKey& other) const;
};

// Appends what names the state a pair's copy of the shell keeps once its
// joins are reset (thickness, height, side flag, axis, base end lines, the
// trapezoid's offsets, the elevation): the shell's address and its unjoined
// generation. False for a shell whose copy keeps its joins (a read-only
// shell): its pair is not described by these.
bool AppendUnjoinedShell(const TgeoShell2D& shell, std::vector<double>& values);

// A copy of the shell with its connections reset (Clone, then
// ResetConnections), in reused storage while a pair cache is open.
std::unique_ptr<TgeoShell2D> UnjoinedCopy(const TgeoShell2D& shell, TObject* owner);

// Asks the memory for the lines of both shells that a joint's check is
// about to read (the shell, its faces, base lines, elevation, trapezoid
// and the outlines built): in a large floor they are cold, and the check
// read them one after the other (each through a pointer read before).
// Asked for level by level, the misses of both shells overlap. A hint
// only: nothing is built or changed.
void PrefetchShells(const TgeoShell2D& first, const TgeoShell2D& second);

// While one is open, each connector's pair is made once: a floor's rebuild
// checks every joint against its neighbours, and each check asked again for
// the same pairs. Entries are found by their whole key, so a pair is reused
// only where a new one would be made from the same values. The cache keeps
// the latest pairs only: neighbours are checked close to each other, and
// pairs kept to the end would be freed from cold memory.
class TrelPairCache
{
public:
    // A rebuild of a grid of rooms asks again for a pair within the next
    // four pairs made. The next pairs' copies are made in the shells of
    // the pair that leaves, the oldest: with a few dozen kept, its lines
    // were written a moment ago and are still near (with hundreds kept,
    // each copy wrote into memory long gone from the nearer caches).
    static constexpr size_t kCapacity = 32;
    // a pair takes two shells, and one leaves for each made
    static constexpr size_t kSpareShells = 4;
    // The plain shells of the pairs a closed cache kept (and its spare ones)
    // serve the next cache's first copies: a floor is rebuilt again and
    // again, and its first pairs would clone every shell that the closing
    // cache had just freed. At most this many wait between caches.
    static constexpr size_t kPooledShells = 2 * kCapacity;

    // Starts with the shells the last closed cache left.
    TrelPairCache();
    // Leaves its plain shells to the next cache.
    ~TrelPairCache();
    TrelPairCache(const TrelPairCache&) = delete;
    TrelPairCache& operator=(const TrelPairCache&) = delete;

    // The open cache; none outside of a scope. Asked at every pair, key,
    // height and check of a rebuild: read where it is asked.
    static TrelPairCache* Active() { return sActive; }

    const TrelConnectedPair* Find(const TrelPairKey& key) const;
    // HeightRangeOf with the object's interfaces and its level's height
    // looked up once: while a floor rebuilds, joins change, levels do not.
    // The shell's height is read each time (a reference takes its wall's).
    bool HeightRangeOf(TObject* object, double& bottom, double& top);
    // Keeps the pair under the key and hands it back. The oldest pair makes
    // room, unless it is held: a held pair counts as the latest.
    const TrelConnectedPair* Add(TrelPairKey key, std::unique_ptr<TrelConnectedPair> pair);
    // A check holds the pairs it was handed (its own) while it asks for its
    // neighbours': each ask may make room. Holds nest; null is ignored.
    void Hold(const TrelConnectedPair* pair)
    {
        if (pair)
            fHeld.push_back(pair);
    }
    void Release(const TrelConnectedPair* pair)
    {
        if (!pair)
            return;
        auto it = std::find(fHeld.begin(), fHeld.end(), pair);
        if (it != fHeld.end())
            fHeld.erase(it);
    }
    // What shell.Clone(owner) gives once its connections are reset, made in
    // the storage of a shell of a pair that left the cache where there is one.
    std::unique_ptr<TgeoShell2D> UnjoinedCopy(const TgeoShell2D& shell, TObject* owner);
    // A key to describe the pair asked for, kept with its room from ask to
    // ask (most asks find their pair); taken away, it starts empty again,
    // and the next pair that leaves hands it its key's room (while none
    // leaves, the room of a key a closed cache kept).
    TrelPairKey& ScratchKey() { return fScratchKey; }
    // Shells kept for reuse now (those left by the last closed cache too).
    int GetSpareShellCount() const { return static_cast<int>(fSpareShells.size()); }
    // The pairs kept now.
    int GetCount() const { return fCount; }

private:
    struct TEntry
    {
        TrelPairKey Key;
        std::unique_ptr<TrelConnectedPair> Pair;
    };
    // Two to a cache line, none across two: a floor's rebuild first asks
    // for each wall's slot long after the table was cleared, and every
    // second slot of 40 bytes lay on two lines.
    struct alignas(32) THeight
    {
        const TObject* Object = nullptr;
        // the object's class, its lowest bit set where the object has a
        // level (a class's type_info lies on whole words)
        std::uintptr_t TypeAndLevel = 0;
        IgeoShellBearing2D* Shell = nullptr;
        double LevelHeight = 0;

        const std::type_info* Type() const
        {
            return reinterpret_cast<const std::type_info*>(TypeAndLevel & ~std::uintptr_t{1});
        }
        bool HasLevel() const { return (TypeAndLevel & 1) != 0; }
    };
    static_assert(sizeof(THeight) == 32);
    // The object's slot in fHeights: its own, or the empty one where it
    // goes (the table doubles first when it would be over half full).
    THeight& HeightSlotOf(const TObject* object);
    // the height table's room that the last closed cache left
    static std::vector<THeight>& PooledHeights();
    using TEntries = std::unordered_map<const TrelWallConnector*, std::vector<TEntry>>;
    // The entries' table with its buckets, and empty nodes with their lists'
    // room, that the last closed cache left: its kept pairs' nodes were
    // freed at each close and as many taken anew by the next cache's first
    // pairs, a node and a list a connector.
    struct TEntriesRoom
    {
        TEntries Table;
        std::vector<TEntries::node_type> Nodes;
        // the kept pairs' keys' room, empty: for the scratch key taken
        // while no pair leaves
        std::vector<std::vector<double>> KeyRooms;
    };
    static TEntriesRoom& PooledEntries();
    TEntries fEntries;
    // the nodes of connectors whose pairs all left, empty, kept for the
    // next connectors (most connectors have one pair at a time)
    std::vector<TEntries::node_type> fSpareNodes;
    // room for the scratch key once taken, when no leaving pair hands it its key's
    std::vector<std::vector<double>> fKeyRooms;
    // by object, open addressed (a power of two, linear probes, never
    // erased): asked for each side of each pair and by each level test, and
    // a node per wall was allocated and freed at each rebuild. An entry of
    // another class at the same address is made anew.
    std::vector<THeight> fHeights;
    size_t fHeightMask = 0;
    size_t fHeightCount = 0;
    // the walls share few levels: their references are resolved once
    TgeoLevelHeights fLevelHeights;
    // the connectors of the kept pairs, oldest first
    std::deque<const TrelWallConnector*> fOrder;
    // plain shells of pairs that left, for the next pairs' copies
    std::vector<std::unique_ptr<TgeoShell2D>> fSpareShells;
    TrelPairKey fScratchKey;
    int fCount = 0;
    // the pairs held now, once per hold
    std::vector<const TrelConnectedPair*> fHeld;
    // the open cache (a scope opens and closes it)
    static inline TrelPairCache* sActive = nullptr;
    friend class TrelPairCacheScope;
};

// Opens a pair cache for its lifetime, unless one is open already (the outer
// scope keeps it).
class TrelPairCacheScope
{
public:
    TrelPairCacheScope();
    ~TrelPairCacheScope();
    TrelPairCacheScope(const TrelPairCacheScope&) = delete;
    TrelPairCacheScope& operator=(const TrelPairCacheScope&) = delete;

private:
    std::unique_ptr<TrelPairCache> fCache;
};

} // namespace sy
