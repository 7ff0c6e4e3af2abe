#include "Relations/Connectors/relConnectedPairs.h"
#include "Model/modWall.h"
#include "Relations/relCasts.h"

#include "Geometry2D/geoClearance2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Relations/Connectors/relConnectors.h"
#include "Relations/relOptions.h"
#include "Relations/relPrefetch.h"
#include "Utils/utlPrefetch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sy
{

namespace
{
constexpr double kConnectedPairsTol = 1e-6;

// Allowed intrusion (area) and minimum distance for thickness t.
void Thresholds(double t, double& intrusion, double& distance)
{
    double maxIntrusion = 0.0005, minDistance = 0;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
    {
        maxIntrusion = o->GetMaxIntrusion();
        minDistance = o->GetMinCollisionDistance();
    }
    intrusion = (maxIntrusion + 0.0001) * t;
    distance = minDistance - 0.0001;
}

bool Collide(const TgeoPolygon2D& a, const TgeoPolygon2D& b, double t)
{
    double intrusion = 0, distance = 0;
    Thresholds(t, intrusion, distance);
    return !PolygonsKeepClear(a, b, kConnectedPairsTol, intrusion, distance);
}

struct TBox
{
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// The box of a polygon of at least three finite points. Asked for each
// shell near a pair, its points are taken as x and y at once: min_pd(p, lo)
// is std::min(lo, p) and max_pd(p, hi) std::max(hi, p) for every value
// (the first of equal ones and of a pair with no number kept alike), and a
// point that is not finite ends the box as at once, as nothing is written
// before the last point.
bool BoxOfPolygon(const TgeoPolygon2D& polygon, TBox& box)
{
    const int n = polygon.GetCount();
    if (n < 3)
        return false;
#if defined(__SSE2__)
    __m128d lo = _mm_set1_pd(1e300), hi = _mm_set1_pd(-1e300);
    __m128d notFinite = _mm_setzero_pd();
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max());
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = polygon.Vertex(i);
        const __m128d xy = _mm_set_pd(p.Y, p.X);
        // above the largest double, or unordered: infinite or no number
        notFinite = _mm_or_pd(notFinite, _mm_cmpnle_pd(_mm_and_pd(xy, magnitude), largest));
        lo = _mm_min_pd(xy, lo);
        hi = _mm_max_pd(xy, hi);
    }
    if (_mm_movemask_pd(notFinite) != 0)
        return false;
    box.MinX = _mm_cvtsd_f64(lo), box.MinY = _mm_cvtsd_f64(_mm_unpackhi_pd(lo, lo));
    box.MaxX = _mm_cvtsd_f64(hi), box.MaxY = _mm_cvtsd_f64(_mm_unpackhi_pd(hi, hi));
#else
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = polygon.Vertex(i);
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return false;
        minX = std::min(minX, p.X), minY = std::min(minY, p.Y);
        maxX = std::max(maxX, p.X), maxY = std::max(maxY, p.Y);
    }
    box.MinX = minX, box.MinY = minY, box.MaxX = maxX, box.MaxY = maxY;
#endif
    return true;
}

// Polygons in boxes this far apart neither overlap (not even after the
// boolean's snapping by its tolerance) nor come closer than the distance:
// Collide says no without cutting them.
bool KeepsClear(const TBox& a, const TBox& b, double distance)
{
    const double gap = std::max({b.MinX - a.MaxX, a.MinX - b.MaxX, b.MinY - a.MaxY, a.MinY - b.MaxY});
    const double scale =
        std::max({std::fabs(a.MinX), std::fabs(a.MaxX), std::fabs(a.MinY), std::fabs(a.MaxY)});
    return gap > std::max(distance, 0.0) + 10 * kConnectedPairsTol + 1e-12 * scale;
}

// The shell of an object that bears one; a wall's (the object's class
// itself) asked of the wall (ShellOfWall).
TgeoShell2D* ShellOfBearer(TObject* object, bool isWall, IgeoShellBearing2D* bearer)
{
    if (isWall)
        return ShellOfWall(static_cast<TWall*>(object));
    return bearer ? bearer->GetShell() : nullptr;
}

bool SideRange(const TrelConnectedWall& side, double& bottom, double& top)
{
    return side.GetHeightRange(bottom, top);
}

const TrelConnectedWall& Partner(const TrelConnectedWall& w)
{
    return w.Pair->First.get() == &w ? *w.Pair->Second : *w.Pair->First;
}

bool HasAnyInterlocks(const TrelConnectedPair& p)
{
    return p.First->HasInterlocks || p.Second->HasInterlocks;
}

// Oriented boxes whose corners' plan boxes lie apart by more than rounding
// can reach: no axis of either box finds them overlapping.
bool BoxesKeepApart(const TrelConnectedWall& a, const TrelConnectedWall& b)
{
    TBox boxes[2];
    if (!a.GetPlanBox(boxes[0].MinX, boxes[0].MinY, boxes[0].MaxX, boxes[0].MaxY) ||
        !b.GetPlanBox(boxes[1].MinX, boxes[1].MinY, boxes[1].MaxX, boxes[1].MaxY))
        return false;
    return KeepsClear(boxes[0], boxes[1], 0);
}

bool WallsCollide(const TrelConnectedWall& w1, const TrelConnectedWall& w2)
{
    if (!w1.Box || !w2.Box || BoxesKeepApart(w1, w2) || !w1.Box->Intersects(*w2.Box))
        return false;
    if (!w1.Pair->CrossingArea || !w2.Pair->CrossingArea)
        return false;
    const TrelConnectedWall& p1 = Partner(w1);
    const TrelConnectedWall& p2 = Partner(w2);
    const TgeoPolygon2D* a = w1.Pair->CrossingArea.get();
    const TgeoPolygon2D* b = w2.Pair->CrossingArea.get();
    auto n1 = p1.GetOutline().CreateNormalizedCopy(0.001);
    auto n2 = p2.GetOutline().CreateNormalizedCopy(0.001);
    if (n1->IsEqualPolygon(*n2, 0.001))
    {
        a = HasAnyInterlocks(*w1.Pair) ? w1.Pair->CrossingArea.get() : &w1.GetOutline();
        b = HasAnyInterlocks(*w2.Pair) ? w2.Pair->CrossingArea.get() : &w2.GetOutline();
    }
    const double t = std::max(w1.Shell->GetThickness(), w2.Shell->GetThickness());
    return Collide(*a, *b, t);
}
} // namespace

TrelConnectedWall::TrelConnectedWall(TrelConnectedPair& pair, TObject* object, const TgeoShell2D& shell,
                                     bool hasInterlocks)
    : TrelConnectedWall(pair, object, shell.Clone(object), hasInterlocks)
{
}

TrelConnectedWall::TrelConnectedWall(TrelConnectedPair& pair, TObject* object,
                                     std::unique_ptr<TgeoShell2D> shell, bool hasInterlocks)
    : Shell(std::move(shell)), Object(object), HasInterlocks(hasInterlocks), Pair(&pair)
{
    Box = Shell->GetOrientedBox(0.1);
    if (pair.CrossingArea)
        Box->AddPolygonPoints(*pair.CrossingArea);
    HasConnectionLines = Shell->HasConnectionLines();
    fHasHeightRange = HeightRangeOf(object, fBottom, fTop);
}

const TgeoPolygon2D& TrelConnectedWall::GetOutline() const
{
    if (!fOutline)
    {
        fOutline = Shell->GetFaces().GetOutline().CreateCopy();
        if (const TgeoPolygon2D* area = Pair->GetConnectionArea())
        {
            std::unique_ptr<TgeoPolyLoops2D> clipped =
                fOutline->Intersect(*area, kConnectedPairsTol, kConnectedPairsTol);
            // kept whole unless the clip is exactly one loop
            if (clipped && clipped->GetCount() == 1)
                fOutline = clipped->GetLoop(0)->CreateCopy();
        }
    }
    return *fOutline;
}

bool TrelConnectedWall::GetHeightRange(double& bottom, double& top) const
{
    bottom = fBottom;
    top = fTop;
    return fHasHeightRange;
}

bool TrelConnectedWall::GetPlanBox(double& minX, double& minY, double& maxX, double& maxY) const
{
    if (fPlanBoxState == 0)
    {
        fPlanBoxState = -1;
        if (!Box || !Box->Box.IsValid())
            return false;
        // each corner mapped once for both coordinates (GetCornerX and
        // GetCornerY map it each), by the system's own sums in its order,
        // written here: the call for each corner cost more than its sums
        const TgeoRelBBox2D& relative = Box->Box;
        const TgeoSystem2D& system = relative.System;
        const double us[4] = {relative.MinU, relative.MaxU, relative.MaxU, relative.MinU};
        const double vs[4] = {relative.MinV, relative.MinV, relative.MaxV, relative.MaxV};
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        for (int i = 0; i < 4; ++i)
        {
            const double x = system.Origin.X + us[i] * system.Axis1.X + vs[i] * system.Axis2.X;
            const double y = system.Origin.Y + us[i] * system.Axis1.Y + vs[i] * system.Axis2.Y;
            if (!std::isfinite(x) || !std::isfinite(y))
                return false;
            box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
        std::copy(box, box + 4, fPlanBox);
        fPlanBoxState = 1;
    }
    if (fPlanBoxState < 0)
        return false;
    minX = fPlanBox[0], minY = fPlanBox[1], maxX = fPlanBox[2], maxY = fPlanBox[3];
    return true;
}

TrelConnectedWall::~TrelConnectedWall() = default;

TrelConnectedPair::TrelConnectedPair(TObject* firstObject, TrelWallConnector* connector,
                                     const TgeoPolygon2D* crossingArea, const TgeoPolygon2D* connectionArea,
                                     const TgeoShell2D& firstShell, bool firstInterlocks,
                                     const TgeoShell2D& secondShell, TObject* secondObject, bool secondInterlocks)
    : Connector(connector)
{
    if (crossingArea)
        CrossingArea = crossingArea->CreateCopy();
    if (connectionArea)
        fConnectionArea = connectionArea->CreateCopy();
    First.emplace(*this, firstObject, firstShell, firstInterlocks);
    Second.emplace(*this, secondObject, secondShell, secondInterlocks);
}

TrelConnectedPair::TrelConnectedPair(TObject* firstObject, TrelWallConnector* connector,
                                     const TgeoPolygon2D* crossingArea, const TgeoPolygon2D* connectionArea,
                                     std::unique_ptr<TgeoShell2D> firstShell, bool firstInterlocks,
                                     std::unique_ptr<TgeoShell2D> secondShell, TObject* secondObject,
                                     bool secondInterlocks, bool clipToCrossing)
    : Connector(connector)
{
    if (crossingArea)
        CrossingArea = crossingArea->CreateCopy();
    if (connectionArea)
        fConnectionArea = connectionArea->CreateCopy();
    fClipPending = clipToCrossing && fConnectionArea && CrossingArea;
    First.emplace(*this, firstObject, std::move(firstShell), firstInterlocks);
    Second.emplace(*this, secondObject, std::move(secondShell), secondInterlocks);
}

namespace
{
// What a copy of the polygon would hold: its points without their tags and
// marks.
std::unique_ptr<TgeoPolygon2D> AsCopied(std::unique_ptr<TgeoPolygon2D> polygon)
{
    if (polygon)
        for (int i = 0; i < polygon->GetCount(); ++i)
        {
            TgeoPoint2D* p = polygon->GetPoint(i);
            p->Tag = -1;
            p->Marked = false;
        }
    return polygon;
}
} // namespace

TrelConnectedPair::TrelConnectedPair(TObject* firstObject, TrelWallConnector* connector,
                                     std::unique_ptr<TgeoPolygon2D> crossingArea,
                                     std::unique_ptr<TgeoPolygon2D> connectionArea,
                                     std::unique_ptr<TgeoShell2D> firstShell, bool firstInterlocks,
                                     std::unique_ptr<TgeoShell2D> secondShell, TObject* secondObject,
                                     bool secondInterlocks, bool clipToCrossing)
    : Connector(connector), CrossingArea(AsCopied(std::move(crossingArea))),
      fConnectionArea(AsCopied(std::move(connectionArea)))
{
    fClipPending = clipToCrossing && fConnectionArea && CrossingArea;
    First.emplace(*this, firstObject, std::move(firstShell), firstInterlocks);
    Second.emplace(*this, secondObject, std::move(secondShell), secondInterlocks);
}

TrelConnectedPair::~TrelConnectedPair() = default;

void* TrelBlockShelf::Take(size_t size)
{
    if (size != fBlockSize || !fHead)
        return ::operator new(size);
    TLink* block = fHead;
    fHead = block->Next;
    --fCount;
    return block;
}

void TrelBlockShelf::Put(void* block, size_t size)
{
    if (!block)
        return;
    if (!kKeeps || size != fBlockSize || size < sizeof(TLink) || fCount >= fLimit)
    {
        ::operator delete(block);
        return;
    }
    fHead = new (block) TLink{fHead};
    ++fCount;
}

namespace
{
// a cache's worth and some: a rebuild frees its pairs as the cache makes
// room and when it closes
constinit thread_local TrelBlockShelf gPairBlocks(sizeof(TrelConnectedPair), 2 * TrelPairCache::kCapacity);
} // namespace

void* TrelConnectedPair::operator new(size_t size)
{
    return gPairBlocks.Take(size);
}

void TrelConnectedPair::operator delete(void* block, size_t size)
{
    gPairBlocks.Put(block, size);
}

void TrelConnectedPair::SetConnectionRect(double x0, double y0, double x1, double y1, bool clipToCrossing)
{
    fConnectionArea.reset();
    fRect[0] = x0, fRect[1] = y0, fRect[2] = x1, fRect[3] = y1;
    fRectPending = true;
    fClipPending = clipToCrossing && CrossingArea;
}

bool TrelConnectedPair::GetCrossingBox(double& minX, double& minY, double& maxX, double& maxY) const
{
    if (fCrossingBoxState == 0)
    {
        TBox box;
        fCrossingBoxState = CrossingArea && BoxOfPolygon(*CrossingArea, box) ? 1 : -1;
        fCrossingBox[0] = box.MinX, fCrossingBox[1] = box.MinY, fCrossingBox[2] = box.MaxX, fCrossingBox[3] = box.MaxY;
    }
    if (fCrossingBoxState < 0)
        return false;
    minX = fCrossingBox[0], minY = fCrossingBox[1], maxX = fCrossingBox[2], maxY = fCrossingBox[3];
    return true;
}

const TgeoPolygon2D* TrelConnectedPair::GetConnectionArea() const
{
    if (fRectPending)
    {
        fRectPending = false;
        fConnectionArea = AsCopied(TgeoPolygon2D::CreateRect(fRect[0], fRect[1], fRect[2], fRect[3]));
    }
    if (fClipPending)
    {
        fClipPending = false;
        fConnectionArea->IntersectWith(*CrossingArea, kConnectedPairsTol);
    }
    return fConnectionArea.get();
}

TrelConnectionTie::TrelConnectionTie() : Hull(TgeoPolygon2D::Create()) {}

TrelConnectionTie::~TrelConnectionTie() = default;

void TrelConnectionTie::Assign(TObject* firstObject, const TgeoShell2D& firstShell, int kind,
                               const std::vector<TgeoPoint2D>& grips, const TgeoShell2D& secondShell,
                               TObject* secondObject)
{
    Kind = kind;
    double dx = 0, dy = 0;
    if (firstShell.GetAxis().GetUnitDirection(dx, dy))
        FirstDirection.SetXY(dx, dy);
    if (secondShell.GetAxis().GetUnitDirection(dx, dy))
        SecondDirection.SetXY(dx, dy);
    GripPoints = grips;
    FirstObject = firstObject;
    SecondObject = secondObject;
    TgeoPointList2D points;
    for (const TgeoShell2D* shell : {&firstShell, &secondShell})
    {
        const TgeoPolygon2D& outline = shell->GetFaces().GetOutline();
        for (int i = 0; i < outline.GetCount(); ++i)
            points.AddPointAt(outline.Vertex(i), -1);
    }
    Hull = TgeoPolygon2D::Create();
    Hull->SetConvexHull(points, kConnectedPairsTol);
}

bool GetHeightRange(const TrelConnectedPair& pair, double& bottom, double& top)
{
    double b0 = 0, t0 = 0, b1 = 0, t1 = 0;
    if (!SideRange(*pair.First, b0, t0) || !SideRange(*pair.Second, b1, t1))
        return false;
    bottom = std::max(b0, b1);
    top = std::min(t0, t1);
    return true;
}

bool PairsCollide(const TrelConnectedPair& a, const TrelConnectedPair& b)
{
    double ab = 0, at = 0, bb = 0, bt = 0;
    if (!GetHeightRange(a, ab, at) || !GetHeightRange(b, bb, bt))
        return false;
    if (bb > at + 0.0001 || ab > bt + 0.0001)
        return false;
    const TrelConnectedWall &a1 = *a.First, &a2 = *a.Second, &b1 = *b.First, &b2 = *b.Second;
    if (b1.Object == a1.Object)
        return b2.Object == a2.Object || WallsCollide(b2, a2);
    if (b2.Object == a2.Object)
        return WallsCollide(b1, a1);
    if (b1.Object == a2.Object)
        return b2.Object == a1.Object || WallsCollide(b2, a1);
    if (b2.Object == a1.Object)
        return WallsCollide(b1, a2);
    return false;
}

bool CollidesWithShells(const TrelConnectedPair& pair, const std::vector<TObject*>& shellObjects)
{
    double bottom = 0, top = 0;
    if (!GetHeightRange(pair, bottom, top) || !pair.CrossingArea)
        return false;
    const double t = std::max(pair.First->Shell->GetThickness(), pair.Second->Shell->GetThickness());
    TBox area;
    const bool hasArea = pair.GetCrossingBox(area.MinX, area.MinY, area.MaxX, area.MaxY);
    double intrusion = 0, distance = 0;
    Thresholds(t, intrusion, distance);
    for (TObject* object : shellObjects)
    {
        if (object == pair.First->Object || object == pair.Second->Object)
            continue;
        TgeoShell2D* shell = ShellOf(object);
        if (!shell)
            continue;
        const TgeoPolygon2D& outline = shell->GetFaces().GetOutline();
        TBox box;
        if (hasArea && BoxOfPolygon(outline, box) && KeepsClear(area, box, distance))
            continue;
        double ob = 0, ot = 0;
        if (!HeightRangeOf(object, ob, ot))
            continue;
        if (!(std::min(ot, top) - 0.0001 > std::max(ob, bottom)))
            continue;
        if (Collide(*pair.CrossingArea, outline, t))
            return true;
    }
    return false;
}

// --- the pair cache -------------------------------------------------------------------

bool AppendUnjoinedShell(const TgeoShell2D& shell, std::vector<double>& values)
{
    // only a plain shell's copy drops its joins on reset
    if (typeid(shell) != typeid(TgeoShell2D))
        return false;
    // Both from the shell's first line: the values the copy keeps lay on
    // some eight lines of the shell, its faces and its base lines, and the
    // key of a neighbour's pair read them all for its far wall, which the
    // check reads nothing else of where the pair is found. Each as two
    // halves of 32 bits: every bit counts, and no half is a number that
    // matches nothing or equals another.
    const uint64_t address = reinterpret_cast<std::uintptr_t>(&shell);
    const uint64_t generation = shell.GetUnjoinedGeneration();
    const double v[] = {static_cast<double>(static_cast<uint32_t>(address >> 32)),
                        static_cast<double>(static_cast<uint32_t>(address)),
                        static_cast<double>(static_cast<uint32_t>(generation >> 32)),
                        static_cast<double>(static_cast<uint32_t>(generation))};
    values.insert(values.end(), std::begin(v), std::end(v));
    return true;
}

namespace
{
// the shells a closed cache left for the next one
std::vector<std::unique_ptr<TgeoShell2D>>& PooledShells()
{
    static std::vector<std::unique_ptr<TgeoShell2D>> pool;
    return pool;
}

// the size of height table that the objects of the last closed cache
// needed: a floor is rebuilt again and again, and its table would grow step
// by step each time
size_t gHeightTableSize = 64;

// the high bits of the address times 2^64 over the golden ratio: walls lie
// at even strides in memory, and their low bits would share slots
size_t HeightHash(const TObject* object)
{
    const auto bits = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32);
}
} // namespace

std::vector<TrelPairCache::THeight>& TrelPairCache::PooledHeights()
{
    static std::vector<THeight> pool;
    return pool;
}

TrelPairCache::TEntriesRoom& TrelPairCache::PooledEntries()
{
    static TEntriesRoom room;
    return room;
}

TrelPairCache::TrelPairCache() : fHeightMask(gHeightTableSize - 1)
{
    // in the room the last cache left: a large block taken and freed at
    // every rebuild made the allocator sort its freed small blocks each time
    fHeights.swap(PooledHeights());
    fHeights.assign(gHeightTableSize, THeight{});
    fSpareShells.swap(PooledShells());
    TEntriesRoom& room = PooledEntries();
    fEntries.swap(room.Table);
    fSpareNodes.swap(room.Nodes);
    fKeyRooms.swap(room.KeyRooms);
}

TrelPairCache::~TrelPairCache()
{
    size_t size = 64;
    while (2 * (fHeightCount + 1) > size)
        size *= 2;
    gHeightTableSize = size;
    PooledHeights().swap(fHeights);
    std::vector<std::unique_ptr<TgeoShell2D>>& pool = PooledShells();
    const auto keep = [&pool](std::unique_ptr<TgeoShell2D>& shell)
    {
        // a plain pointer to ask the class: typeid would evaluate the
        // smart pointer's dereference
        const TgeoShell2D* plain = shell.get();
        if (plain && typeid(*plain) == typeid(TgeoShell2D) && pool.size() < kPooledShells)
            pool.push_back(std::move(shell));
    };
    // the spare shells (all plain, never more than the pool takes) go with
    // their list's room, which the pool gave this cache (a large block taken
    // anew at each close); one by one where another cache filled the pool
    if (pool.empty())
        pool.swap(fSpareShells);
    else
        for (std::unique_ptr<TgeoShell2D>& shell : fSpareShells)
            keep(shell);
    for (auto& [connector, entries] : fEntries)
        for (TEntry& entry : entries)
            if (TrelConnectedPair* pair = entry.Pair.get())
                for (TrelConnectedWall* side : {pair->First.get(), pair->Second.get()})
                    if (side)
                        keep(side->Shell);
    // the nodes go emptied (their pairs freed now, in the table's order, as
    // the table's end frees them), as many as a cache keeps connectors;
    // the table goes empty with its buckets where the pool has none
    TEntriesRoom& room = PooledEntries();
    if (room.Nodes.empty())
        room.Nodes.swap(fSpareNodes);
    if (room.KeyRooms.empty())
        room.KeyRooms.swap(fKeyRooms);
    while (!fEntries.empty())
    {
        TEntries::node_type node = fEntries.extract(fEntries.begin());
        for (TEntry& entry : node.mapped())
            if (entry.Key.Values.capacity() > 0 && room.KeyRooms.size() < kCapacity)
            {
                entry.Key.Values.clear();
                room.KeyRooms.push_back(std::move(entry.Key.Values));
            }
        node.mapped().clear();
        if (room.Nodes.size() < kCapacity)
            room.Nodes.push_back(std::move(node));
    }
    if (room.Table.bucket_count() <= 1)
        room.Table.swap(fEntries);
}

bool TrelPairKey::operator==(const TrelPairKey& other) const
{
    if (Connector != other.Connector || First != other.First || Second != other.Second ||
        Values.size() != other.Values.size())
        return false;
    const double* a = Values.data();
    const double* b = other.Values.data();
    const size_t n = Values.size();
    size_t i = 0;
#if defined(__SSE2__)
    // two values a compare, eight a step and no branch per value: most keys
    // compared are equal, and all of their values are read
    __m128d equal = _mm_castsi128_pd(_mm_set1_epi32(-1));
    __m128d equal2 = equal;
    for (; i + 8 <= n; i += 8)
    {
        equal = _mm_and_pd(equal, _mm_cmpeq_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
        equal2 = _mm_and_pd(equal2, _mm_cmpeq_pd(_mm_loadu_pd(a + i + 2), _mm_loadu_pd(b + i + 2)));
        equal = _mm_and_pd(equal, _mm_cmpeq_pd(_mm_loadu_pd(a + i + 4), _mm_loadu_pd(b + i + 4)));
        equal2 = _mm_and_pd(equal2, _mm_cmpeq_pd(_mm_loadu_pd(a + i + 6), _mm_loadu_pd(b + i + 6)));
    }
    for (; i + 2 <= n; i += 2)
        equal = _mm_and_pd(equal, _mm_cmpeq_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
    if (_mm_movemask_pd(_mm_and_pd(equal, equal2)) != 3)
        return false;
#endif
    for (; i < n; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}

const TrelConnectedPair* TrelPairCache::Find(const TrelPairKey& key) const
{
    auto it = fEntries.find(key.Connector);
    if (it == fEntries.end())
        return nullptr;
    for (const TEntry& entry : it->second)
        if (entry.Key == key)
            return entry.Pair.get();
    return nullptr;
}

namespace
{
// The slot of the object in an open-addressed table: its own, or the empty
// one where it goes (linear probes from its hash; the table is never full).
template <class THeightSlot>
size_t ProbeHeight(const std::vector<THeightSlot>& table, size_t mask, const TObject* object)
{
    size_t i = HeightHash(object) & mask;
    while (table[i].Object && table[i].Object != object)
        i = (i + 1) & mask;
    return i;
}
} // namespace

// a slot keeps whether its object has a level in its class's lowest bit
static_assert(alignof(std::type_info) >= 2);

TrelPairCache::THeight& TrelPairCache::HeightSlotOf(const TObject* object)
{
    const size_t i = ProbeHeight(fHeights, fHeightMask, object);
    if (fHeights[i].Object || 2 * (fHeightCount + 1) <= fHeights.size())
        return fHeights[i];
    // a new object would fill the table over half: it doubles first
    std::vector<THeight> old(2 * fHeights.size());
    old.swap(fHeights);
    fHeightMask = fHeights.size() - 1;
    for (const THeight& h : old)
        if (h.Object)
            fHeights[ProbeHeight(fHeights, fHeightMask, h.Object)] = h;
    return fHeights[ProbeHeight(fHeights, fHeightMask, object)];
}

bool TrelPairCache::HeightRangeOf(TObject* object, double& bottom, double& top)
{
    if (!object)
        return false;
    const std::type_info* type = &typeid(*object);
    // the object's own slot probed here (most asks find it); an empty one
    // is left to HeightSlotOf, which may double the table first
    const size_t i = ProbeHeight(fHeights, fHeightMask, object);
    THeight& slot = fHeights[i].Object ? fHeights[i] : HeightSlotOf(object);
    // the object is a wall (of that class itself): its shell is read
    // without going through the bearer's interface
    const bool isWall = type == &typeid(TWall);
    if (slot.Object != object || slot.Type() != type)
    {
        if (!slot.Object)
            ++fHeightCount;
        THeight h;
        h.Object = object;
        h.TypeAndLevel = reinterpret_cast<std::uintptr_t>(type);
        h.Shell = CastExpecting<IgeoShellBearing2D, TWall>(object);
        TgeoLevel* level = nullptr;
        if (isWall)
            level = static_cast<TWall*>(object)->TWall::GetLevel();
        else if (auto* levelBearer = CastExpecting<IgeoLevelBearing, TWall>(object))
            level = levelBearer->GetLevel();
        if (level)
        {
            h.TypeAndLevel |= 1;
            h.LevelHeight = fLevelHeights.GetAbsoluteHeight(level);
        }
        slot = h;
    }
    const THeight& h = slot;
    TgeoShell2D* shell = ShellOfBearer(object, isWall, h.Shell);
    if (!shell || !h.HasLevel())
        return false;
    bottom = h.LevelHeight;
    top = bottom + shell->GetHeight();
    return std::isfinite(bottom) && std::isfinite(top);
}

const TrelConnectedPair* TrelPairCache::Add(TrelPairKey key, std::unique_ptr<TrelConnectedPair> pair)
{
    if (!pair)
        return nullptr;
    // the oldest pair goes: a connector's entries are in the order made; a
    // held one moves behind the latest with its place among its connector's
    // entries (each held pair is passed over once at most)
    for (size_t passed = 0; fOrder.size() >= kCapacity && passed <= fHeld.size(); ++passed)
    {
        const TrelWallConnector* oldest = fOrder.front();
        auto it = fEntries.find(oldest);
        fOrder.pop_front();
        if (it != fEntries.end() && !it->second.empty() &&
            std::find(fHeld.begin(), fHeld.end(), it->second.front().Pair.get()) != fHeld.end())
        {
            fOrder.push_back(oldest);
            std::rotate(it->second.begin(), it->second.begin() + 1, it->second.end());
            continue;
        }
        if (it != fEntries.end() && !it->second.empty())
        {
            // its plain shells serve the next pairs' copies
            if (TrelConnectedPair* leaving = it->second.front().Pair.get())
                for (TrelConnectedWall* side : {leaving->First.get(), leaving->Second.get()})
                {
                    const TgeoShell2D* shell = side ? side->Shell.get() : nullptr;
                    if (shell && typeid(*shell) == typeid(TgeoShell2D) && fSpareShells.size() < kSpareShells)
                        fSpareShells.push_back(std::move(side->Shell));
                }
            // the key's room serves the next ask's key, once the scratch
            // key was taken away (never a key being described)
            std::vector<double>& values = it->second.front().Key.Values;
            if (fScratchKey.Values.capacity() == 0)
            {
                values.clear();
                std::swap(values, fScratchKey.Values);
                fScratchKey.Values.clear();
            }
            it->second.erase(it->second.begin());
            --fCount;
            if (it->second.empty())
            {
                // its node and its list's room serve the next connector
                if (fSpareNodes.size() < kCapacity)
                    fSpareNodes.push_back(fEntries.extract(it));
                else
                    fEntries.erase(it);
            }
        }
        break;
    }
    // no pair left (the cache fills): a closed cache's key room serves
    if (fScratchKey.Values.capacity() == 0 && !fKeyRooms.empty())
    {
        fScratchKey.Values.swap(fKeyRooms.back());
        fKeyRooms.pop_back();
    }
    const TrelConnectedPair* kept = pair.get();
    fOrder.push_back(key.Connector);
    auto it = fEntries.find(key.Connector);
    if (it == fEntries.end())
    {
        if (fSpareNodes.empty())
            it = fEntries.try_emplace(key.Connector).first;
        else
        {
            TEntries::node_type node = std::move(fSpareNodes.back());
            fSpareNodes.pop_back();
            node.key() = key.Connector;
            it = fEntries.insert(std::move(node)).position;
        }
    }
    it->second.push_back(TEntry{std::move(key), std::move(pair)});
    ++fCount;
    return kept;
}

std::unique_ptr<TgeoShell2D> TrelPairCache::UnjoinedCopy(const TgeoShell2D& shell, TObject* owner)
{
    if (fSpareShells.empty() || typeid(shell) != typeid(TgeoShell2D))
    {
        std::unique_ptr<TgeoShell2D> copy = shell.Clone(owner);
        copy->ResetConnections();
        return copy;
    }
    std::unique_ptr<TgeoShell2D> copy = std::move(fSpareShells.back());
    fSpareShells.pop_back();
    copy->AssignUnjoined(shell, owner);
    return copy;
}

namespace
{
// a plain wall's outlines have four to six points
void PrefetchVertices(const TgeoPolygon2D& polygon)
{
    if (polygon.GetCount() > 0)
        PrefetchBytes<6 * sizeof(TgeoPoint2D)>(&polygon.Vertex(0));
}
} // namespace

void PrefetchShells(const TgeoShell2D& first, const TgeoShell2D& second)
{
    const TgeoShell2D* shells[2] = {&first, &second};
    for (const TgeoShell2D* s : shells)
        PrefetchObject(s);
    for (const TgeoShell2D* s : shells)
    {
        PrefetchObject(&s->GetFaces());
        PrefetchObject(&s->GetBaseStartLine());
        PrefetchObject(&s->GetBaseEndLine());
        PrefetchObject(&s->ElevationOutline());
    }
    for (const TgeoShell2D* s : shells)
    {
        PrefetchVertices(s->ElevationOutline());
        // what is built is handed back as it is; nothing is built here
        TgeoShellFaces2D& faces = s->GetFaces();
        if (faces.HasTrapezoid())
            PrefetchObject(&faces.GetTrapezoid());
        if (faces.HasOutline())
            PrefetchObject(&faces.GetOutline());
        if (faces.HasBaseOutline())
            PrefetchObject(&faces.GetBaseOutline());
    }
    for (const TgeoShell2D* s : shells)
    {
        TgeoShellFaces2D& faces = s->GetFaces();
        if (faces.HasOutline())
            PrefetchVertices(faces.GetOutline());
        if (faces.HasBaseOutline())
            PrefetchVertices(faces.GetBaseOutline());
    }
}

std::unique_ptr<TgeoShell2D> UnjoinedCopy(const TgeoShell2D& shell, TObject* owner)
{
    if (TrelPairCache* cache = TrelPairCache::Active())
        return cache->UnjoinedCopy(shell, owner);
    std::unique_ptr<TgeoShell2D> copy = shell.Clone(owner);
    copy->ResetConnections();
    return copy;
}

TrelPairCacheScope::TrelPairCacheScope()
{
    if (!TrelPairCache::sActive)
    {
        fCache = std::make_unique<TrelPairCache>();
        TrelPairCache::sActive = fCache.get();
    }
}

TrelPairCacheScope::~TrelPairCacheScope()
{
    if (fCache && TrelPairCache::sActive == fCache.get())
        TrelPairCache::sActive = nullptr;
}

} // namespace sy
