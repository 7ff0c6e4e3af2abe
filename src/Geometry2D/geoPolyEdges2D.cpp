#include "Geometry2D/geoPolyEdges2D.h"

#include "Geometry2D/geoBSPTree2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sy
{

namespace
{

std::uint64_t CellKey(std::int64_t ix, std::int64_t iy)
{
    return static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(iy);
}

// The cell of a coordinate; far-out or non-finite ones share the border cells
// instead of overflowing the integer (the distance test stays exact).
std::int64_t CellIndex(double V)
{
    double q = std::floor(V);
    if (!(q > -4e18))
        q = -4e18;
    if (!(q < 4e18))
        q = 4e18;
    return static_cast<std::int64_t>(q);
}

// Finds, from position k on, the first position holding the smallest key: a
// segment tree so that the exchange sort of many vertices stays n log n.
template <class Key> class TMinTree
{
public:
    explicit TMinTree(std::vector<Key> keys) : fKeys(std::move(keys))
    {
        fSize = 1;
        while (fSize < fKeys.size())
            fSize <<= 1;
        fTree.assign(2 * fSize, npos);
        for (size_t i = 0; i < fKeys.size(); ++i)
            fTree[fSize + i] = i;
        for (size_t i = fSize - 1; i >= 1; --i)
            fTree[i] = Better(fTree[2 * i], fTree[2 * i + 1]);
    }
    // First position >= k with the smallest key.
    size_t FirstMinFrom(size_t k) const
    {
        // Ties are decided by position inside Better, so the order in which
        // the covering nodes are combined does not matter.
        size_t best = npos;
        size_t lo = k + fSize, hi = fKeys.size() - 1 + fSize;
        while (lo <= hi)
        {
            if (lo & 1)
                best = Better(best, fTree[lo++]);
            if (!(hi & 1))
                best = Better(best, fTree[hi--]);
            lo >>= 1;
            hi >>= 1;
        }
        return best;
    }
    void Swap(size_t a, size_t b)
    {
        std::swap(fKeys[a], fKeys[b]);
        Update(a);
        Update(b);
    }

private:
    static constexpr size_t npos = std::numeric_limits<size_t>::max();
    size_t Better(size_t a, size_t b) const
    {
        if (a == npos)
            return b;
        if (b == npos)
            return a;
        // Positions in a and b: a is left of b when a < b; keep the earlier on ties.
        if (fKeys[b] < fKeys[a])
            return b;
        if (fKeys[a] < fKeys[b])
            return a;
        return std::min(a, b);
    }
    void Update(size_t i)
    {
        size_t n = i + fSize;
        fTree[n] = i;
        for (n >>= 1; n >= 1; n >>= 1)
            fTree[n] = Better(fTree[2 * n], fTree[2 * n + 1]);
    }
    std::vector<Key> fKeys;
    size_t fSize;
    std::vector<size_t> fTree;
};

} // namespace

// Cell key to first vertex of the cell's chain: open addressing with linear
// probing (the look-up runs once or twice per piece end).
class TCellTable
{
public:
    void Clear()
    {
        fKeys.clear();
        fValues.clear();
        fUsed = 0;
    }
    void Reserve(size_t n)
    {
        size_t cap = 16;
        while (cap < 2 * n)
            cap <<= 1;
        if (cap > fKeys.size())
            Rehash(cap);
    }
    // The slot's value, -1 when the key is absent.
    int Find(std::uint64_t key) const
    {
        if (fKeys.empty())
            return -1;
        size_t mask = fKeys.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            if (fValues[i] < 0)
                return -1;
            if (fKeys[i] == key)
                return fValues[i];
        }
    }
    // Sets the value of key and returns the previous one (-1 when new).
    int Exchange(std::uint64_t key, int value)
    {
        if (2 * (fUsed + 1) > fKeys.size())
            Rehash(fKeys.empty() ? 16 : 2 * fKeys.size());
        size_t mask = fKeys.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            if (fValues[i] < 0)
            {
                fKeys[i] = key;
                fValues[i] = value;
                ++fUsed;
                return -1;
            }
            if (fKeys[i] == key)
            {
                int old = fValues[i];
                fValues[i] = value;
                return old;
            }
        }
    }

private:
    static size_t Hash(std::uint64_t k)
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        return static_cast<size_t>(k);
    }
    void Rehash(size_t cap)
    {
        if (fUsed == 0)
        {
            // Nothing to carry over: refill in place, keeping the capacity.
            fKeys.assign(cap, 0);
            fValues.assign(cap, -1);
            return;
        }
        std::vector<std::uint64_t> keys(cap);
        std::vector<int> values(cap, -1);
        size_t mask = cap - 1;
        for (size_t j = 0; j < fKeys.size(); ++j)
            if (fValues[j] >= 0)
            {
                size_t i = Hash(fKeys[j]) & mask;
                while (values[i] >= 0)
                    i = (i + 1) & mask;
                keys[i] = fKeys[j];
                values[i] = fValues[j];
            }
        fKeys.swap(keys);
        fValues.swap(values);
    }
    std::vector<std::uint64_t> fKeys;
    std::vector<int> fValues;
    size_t fUsed = 0;
};

// Receives the traced loops. A loop equal to one already held (same count,
// same start, same direction within 1e-6) is dropped; the candidates are
// found by count and start cell instead of comparing with every loop.
class TLoopCollector
{
public:
    explicit TLoopCollector(TgeoPolyLoops2D& Result) : fResult(Result) {}
    void Offer(std::unique_ptr<TgeoPolygon2D> Loop)
    {
        const double cell = 1e-6;
        int n = Loop->GetCount();
        double x = n ? Loop->Vertex(0).X : 0, y = n ? Loop->Vertex(0).Y : 0;
        const std::int64_t ix = CellIndex(x / cell);
        const std::int64_t iy = CellIndex(y / cell);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
            {
                auto it = fIndex.find(Key(n, ix + dx, iy + dy));
                if (it == fIndex.end())
                    continue;
                for (int held : it->second)
                    if (Loop->IsEqualPolygon(*fResult.GetLoop(held), 1e-6))
                        return;
            }
        fIndex[Key(n, ix, iy)].push_back(fResult.GetCount());
        fResult.AppendLoop(std::move(Loop));
    }

private:
    static std::uint64_t Key(int n, std::int64_t ix, std::int64_t iy)
    {
        return (CellKey(ix, iy) * 31) ^ static_cast<std::uint64_t>(n);
    }
    TgeoPolyLoops2D& fResult;
    std::unordered_map<std::uint64_t, std::vector<int>> fIndex;
};

void TgeoPolyEdges2D::Clear()
{
    fVertices.clear();
    fEdges.clear();
    fGrid->Clear();
    fNextInCell.clear();
    fCell = 0;
    fExpected = 0;
    fLastVertex = -1;
    fNoCoincidentVertices = true;
    fMergeTol = 0;
}

namespace
{
// Emptied graph arrays kept per thread: the next graph starts with their
// capacity instead of fetching (and faulting in) fresh memory for every
// operation.
struct TGraphSpare
{
    std::vector<TgeoPolyVertex2D> Vertices;
    std::vector<TgeoPolyEdge2D> Edges;
    std::vector<int> NextInCell;
    std::unique_ptr<TCellTable> Grid;
};

TGraphSpare& GraphSpare()
{
    thread_local TGraphSpare spare;
    return spare;
}

template <class T> void KeepLarger(std::vector<T>& Own, std::vector<T>& Spare)
{
    Own.clear();
    if (Own.capacity() > Spare.capacity())
        Own.swap(Spare);
}
} // namespace

TgeoPolyEdges2D::TgeoPolyEdges2D(double AEdgeTol) : EdgeTol(AEdgeTol)
{
    auto& spare = GraphSpare();
    fVertices.swap(spare.Vertices);
    fEdges.swap(spare.Edges);
    fNextInCell.swap(spare.NextInCell);
    fGrid = spare.Grid ? std::move(spare.Grid) : std::make_unique<TCellTable>();
}

TgeoPolyEdges2D::~TgeoPolyEdges2D()
{
    auto& spare = GraphSpare();
    KeepLarger(fVertices, spare.Vertices);
    KeepLarger(fEdges, spare.Edges);
    KeepLarger(fNextInCell, spare.NextInCell);
    if (fGrid && !spare.Grid)
    {
        fGrid->Clear();
        spare.Grid = std::move(fGrid);
    }
}

int TgeoPolyEdges2D::FindOrAddVertex(double X, double Y, double Tol)
{
    // Consecutive pieces share their end points exactly, so the vertex just
    // found or added is asked for again most of the time. While no two
    // vertices coincide it is then the unique vertex at distance 0, which is
    // what the search would return; a vertex added with a negative merge
    // distance may coincide with an older one, and ends the shortcut.
    if (fNoCoincidentVertices && Tol >= 0 && fLastVertex >= 0)
    {
        const TgeoPolyVertex2D& last = fVertices[static_cast<size_t>(fLastVertex)];
        if (last.X == X && last.Y == Y)
            return fLastVertex;
    }
    // Cells four times the merge distance: the square around a point then
    // reaches one to four cells instead of four to nine.
    double cell = 4 * std::max(Tol, 1e-6);
    auto link = [this](size_t i)
    {
        std::int64_t kx = CellIndex(fVertices[i].X / fCell), ky = CellIndex(fVertices[i].Y / fCell);
        fNextInCell[i] = fGrid->Exchange(CellKey(kx, ky), static_cast<int>(i));
    };
    if (cell > fCell)
    {
        // Re-bucket everything for the larger merge distance.
        fCell = cell;
        fGrid->Clear();
        fGrid->Reserve(std::max(fVertices.size(), fExpected));
        fNextInCell.assign(fVertices.size(), -1);
        for (size_t i = 0; i < fVertices.size(); ++i)
            link(i);
    }
    // Only the cells that the square of side 2 Tol around the point reaches.
    std::int64_t x0 = CellIndex((X - Tol) / fCell), x1 = CellIndex((X + Tol) / fCell);
    std::int64_t y0 = CellIndex((Y - Tol) / fCell), y1 = CellIndex((Y + Tol) / fCell);
    int best = -1;
    double bestD = 0;
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy)
        {
            for (int v = fGrid->Find(CellKey(cx, cy)); v >= 0; v = fNextInCell[static_cast<size_t>(v)])
            {
                double d = VectorLength(fVertices[static_cast<size_t>(v)].X - X,
                                        fVertices[static_cast<size_t>(v)].Y - Y);
                if (d > Tol)
                    continue;
                if (best < 0 || d < bestD || (d == bestD && v < best))
                {
                    best = v;
                    bestD = d;
                }
            }
        }
    if (best >= 0)
        return fLastVertex = best;
    if (!(Tol >= 0))
        fNoCoincidentVertices = false;
    fVertices.push_back({X, Y, {}, {}});
    fNextInCell.push_back(-1);
    link(fVertices.size() - 1);
    return fLastVertex = static_cast<int>(fVertices.size()) - 1;
}

void TgeoPolyEdges2D::AddGraphEdgeXY(double X1, double Y1, double X2, double Y2, int Kind, double Tol)
{
    if (Kind != 1 && Kind != 0)
        return;
    if (Tol > fMergeTol)
        fMergeTol = Tol;
    int s = FindOrAddVertex(X1, Y1, Tol);
    int e = FindOrAddVertex(X2, Y2, Tol);
    if (s == e)
        return;
    for (int o : fVertices[static_cast<size_t>(s)].Outgoing)
        if (fEdges[static_cast<size_t>(o)].End == e)
            return;
    TgeoPolyEdge2D edge;
    edge.Start = s;
    edge.End = e;
    fEdges.push_back(edge);
    int idx = static_cast<int>(fEdges.size()) - 1;
    fVertices[static_cast<size_t>(s)].Outgoing.push_back(idx);
    fVertices[static_cast<size_t>(e)].Incoming.push_back(idx);
}

void TgeoPolyEdges2D::AddEdges(const TgeoEdgeList2D& EdgeList, double Tol)
{
    for (int i = 0; i < EdgeList.GetCount(); ++i)
        AddGraphEdge(*EdgeList.GetEdge(i), Tol);
}

void TgeoPolyEdges2D::AddPieces(const std::vector<TgeoBSPPiece2D>& Pieces, double Tol)
{
    fExpected = std::max(fExpected, fVertices.size() + Pieces.size());
    fVertices.reserve(fExpected);
    fEdges.reserve(fEdges.size() + Pieces.size());
    fGrid->Reserve(fExpected);
    for (auto& p : Pieces)
        AddGraphEdgeXY(p.X1, p.Y1, p.X2, p.Y2, p.Kind, Tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyEdges2D::LoopsFromEdges(const TgeoEdgeList2D& EdgeList, double Tol)
{
    Clear();
    AddEdges(EdgeList, Tol);
    return BuildLoops();
}

void TgeoPolyEdges2D::Cleanup()
{
    // a. Open ends of dangling chains: counts are those before any edge goes.
    thread_local std::vector<bool> vertexGone;
    vertexGone.assign(fVertices.size(), false);
    for (size_t i = fVertices.size(); i-- > 0;)
    {
        auto& v = fVertices[i];
        if (!v.Incoming.empty() && !v.Outgoing.empty())
            continue;
        for (int e : v.Incoming)
            fEdges[static_cast<size_t>(e)].End = -1;
        for (int e : v.Outgoing)
            fEdges[static_cast<size_t>(e)].Start = -1;
        vertexGone[i] = true;
    }
    // b. Edges that lost an end.
    for (size_t i = fEdges.size(); i-- > 0;)
    {
        auto& e = fEdges[i];
        if (!e.Alive || (e.Start >= 0 && e.End >= 0))
            continue;
        if (e.Start >= 0)
            fVertices[static_cast<size_t>(e.Start)].Outgoing.Remove(static_cast<int>(i));
        if (e.End >= 0)
            fVertices[static_cast<size_t>(e.End)].Incoming.Remove(static_cast<int>(i));
        e.Alive = false;
    }
    // c. Antiparallel pairs between the same two vertices (zero-width slivers).
    for (auto& e : fEdges)
        e.Visited = 0;
    for (size_t i = 0; i < fEdges.size(); ++i)
    {
        auto& e = fEdges[i];
        if (!e.Alive || e.Flagged())
            continue;
        bool any = false;
        // Later edges with the same ends, or the ends exchanged.
        for (int o : fVertices[static_cast<size_t>(e.End)].Outgoing)
        {
            auto& f = fEdges[static_cast<size_t>(o)];
            if (static_cast<size_t>(o) > i && f.Alive && !f.Flagged() && f.End == e.Start)
            {
                f.Visited = 1;
                any = true;
            }
        }
        for (int o : fVertices[static_cast<size_t>(e.Start)].Outgoing)
        {
            auto& f = fEdges[static_cast<size_t>(o)];
            if (static_cast<size_t>(o) > i && f.Alive && !f.Flagged() && f.End == e.End)
            {
                f.Visited = 1;
                any = true;
            }
        }
        if (any)
            e.Visited = 1;
    }
    for (size_t i = fEdges.size(); i-- > 0;)
    {
        auto& e = fEdges[i];
        if (!e.Alive || !e.Visited)
            continue;
        fVertices[static_cast<size_t>(e.Start)].Outgoing.Remove(static_cast<int>(i));
        fVertices[static_cast<size_t>(e.End)].Incoming.Remove(static_cast<int>(i));
        e.Alive = false;
    }
    // Freed vertices leave the vertex list (the order of the others is kept).
    thread_local std::vector<int> newIndex;
    thread_local std::vector<TgeoPolyVertex2D> kept;
    newIndex.assign(fVertices.size(), -1);
    kept.clear();
    kept.reserve(fVertices.size());
    for (size_t i = 0; i < fVertices.size(); ++i)
        if (!vertexGone[i])
        {
            newIndex[i] = static_cast<int>(kept.size());
            kept.push_back(std::move(fVertices[i]));
        }
    fVertices.swap(kept);
    kept.clear();
    for (auto& e : fEdges)
        if (e.Alive)
        {
            e.Start = newIndex[static_cast<size_t>(e.Start)];
            e.End = newIndex[static_cast<size_t>(e.End)];
        }
    fGrid->Clear();
    fNextInCell.clear();
    fCell = 0;
    fLastVertex = -1;
}

// Where two outlines cross at a shallow angle, each operand's pieces end at a
// split point of its own, and the two points can lie farther apart than the
// merge distance: the crossing then leaves one vertex with an edge going out
// and none coming in, and another nearby with one coming in and none going
// out. The cleanup would cut the whole boundary there as a dangling chain
// and the trace would lose the loop. The two ends are joined first: every
// vertex with more edges coming in than going out takes the nearest vertex
// with more going out than coming in, within a thousand times the larger of
// the two tolerances. A graph whose vertices all balance is left as it is.
void TgeoPolyEdges2D::CloseGaps()
{
    double reach = 1000 * std::max(EdgeTol, fMergeTol);
    if (!(reach > 0))
        return;
    thread_local std::vector<int> needIn, needOut;
    needIn.clear();
    needOut.clear();
    auto excess = [this](int v)
    {
        const auto& vx = fVertices[static_cast<size_t>(v)];
        return static_cast<long>(vx.Outgoing.size()) - static_cast<long>(vx.Incoming.size());
    };
    for (size_t i = 0; i < fVertices.size(); ++i)
    {
        long d = excess(static_cast<int>(i));
        if (d > 0)
            needIn.push_back(static_cast<int>(i));
        else if (d < 0)
            needOut.push_back(static_cast<int>(i));
    }
    // Tangled graphs with many open ends are left to the cleanup.
    if (needIn.empty() || needOut.empty() || needIn.size() * needOut.size() > 1000000)
        return;
    for (int q : needOut)
    {
        while (excess(q) < 0)
        {
            int best = -1;
            double bestD = 0;
            const auto& qv = fVertices[static_cast<size_t>(q)];
            for (int p : needIn)
            {
                if (p == q || excess(p) <= 0)
                    continue;
                const auto& pv = fVertices[static_cast<size_t>(p)];
                double d = VectorLength(pv.X - qv.X, pv.Y - qv.Y);
                if (d <= reach && (best < 0 || d < bestD))
                {
                    best = p;
                    bestD = d;
                }
            }
            if (best < 0)
                break;
            // The older vertex stays where it is.
            if (best < q)
            {
                MergeVertex(q, best);
                break;
            }
            MergeVertex(best, q);
        }
    }
}

// Moves every edge of vertex From to vertex Into; edges that would then start
// and end at Into, or repeat an edge Into already has, go.
void TgeoPolyEdges2D::MergeVertex(int From, int Into)
{
    auto drop = [&](int e)
    {
        auto& edge = fEdges[static_cast<size_t>(e)];
        edge.Alive = false;
        fVertices[static_cast<size_t>(edge.Start)].Outgoing.Remove(e);
        fVertices[static_cast<size_t>(edge.End)].Incoming.Remove(e);
    };
    auto& from = fVertices[static_cast<size_t>(From)];
    TgeoEdgeIndexList outgoing = from.Outgoing, incoming = from.Incoming;
    for (int e : outgoing)
    {
        auto& edge = fEdges[static_cast<size_t>(e)];
        const auto& into = fVertices[static_cast<size_t>(Into)].Outgoing;
        bool repeated = std::any_of(into.begin(), into.end(),
                                    [&](int o) { return fEdges[static_cast<size_t>(o)].End == edge.End; });
        if (edge.End == Into || repeated)
        {
            drop(e);
            continue;
        }
        from.Outgoing.Remove(e);
        edge.Start = Into;
        fVertices[static_cast<size_t>(Into)].Outgoing.push_back(e);
    }
    for (int e : incoming)
    {
        auto& edge = fEdges[static_cast<size_t>(e)];
        if (!edge.Alive)
            continue;
        const auto& into = fVertices[static_cast<size_t>(Into)].Incoming;
        bool repeated = std::any_of(into.begin(), into.end(),
                                    [&](int o) { return fEdges[static_cast<size_t>(o)].Start == edge.Start; });
        if (edge.Start == Into || repeated)
        {
            drop(e);
            continue;
        }
        from.Incoming.Remove(e);
        edge.End = Into;
        fVertices[static_cast<size_t>(Into)].Incoming.push_back(e);
    }
}

std::vector<int> TgeoPolyEdges2D::OrderVertices() const
{
    // Higher degree first (unbalanced vertices last), then the smaller Y.
    thread_local std::vector<std::pair<int, double>> keys;
    keys.resize(fVertices.size());
    for (size_t i = 0; i < fVertices.size(); ++i)
    {
        int d = fVertices[i].Degree();
        keys[i] = {d < 0 ? std::numeric_limits<int>::max() : -d, fVertices[i].Y};
    }
    return ExchangeSortOrder(keys);
}

std::vector<int> ExchangeSortOrder(const std::vector<std::pair<int, double>>& Keys)
{
    // Simulated exactly, without the quadratic search.
    size_t n = Keys.size();
    std::vector<int> order(n);
    bool comparable = true;
    for (size_t i = 0; i < n; ++i)
    {
        order[i] = static_cast<int>(i);
        comparable = comparable && !std::isnan(Keys[i].second);
    }
    if (n == 0)
        return order;
    // With all keys distinct the exchange sort yields the plain sorted order;
    // only equal keys make its exchanges visible. The keys travel with their
    // positions so the sort compares without looking them up. A NaN would
    // break the ordering a sort relies on; the exchange sort below takes it.
    if (comparable)
    {
        struct Entry
        {
            std::pair<int, double> Key;
            int Index;
        };
        thread_local std::vector<Entry> entries;
        entries.resize(n);
        for (size_t i = 0; i < n; ++i)
            entries[i] = {Keys[i], static_cast<int>(i)};
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
        bool distinct = true;
        for (size_t i = 1; i < n && distinct; ++i)
            distinct = entries[i - 1].Key < entries[i].Key;
        if (distinct)
        {
            for (size_t i = 0; i < n; ++i)
                order[i] = entries[i].Index;
            return order;
        }
        // Position k always receives the next key in sorted order; among
        // equal keys the exchange sort takes the one standing first at that
        // moment, and the exchange moves the entry it displaces to the
        // place left free. Following the places of all entries gives the
        // exact outcome; small groups of equal keys are searched directly,
        // large ones are left to the minimum tree.
        thread_local std::vector<int> place;
        thread_local std::vector<char> placed;
        place.resize(n);
        placed.assign(n, 0);
        for (size_t i = 0; i < n; ++i)
            place[i] = static_cast<int>(i);
        bool small = true;
        for (size_t g = 0, k = 0; g < n;)
        {
            size_t h = g + 1;
            while (h < n && !(entries[g].Key < entries[h].Key))
                ++h;
            if (h - g > 32)
            {
                small = false;
                break;
            }
            for (size_t r = g; r < h; ++r, ++k)
            {
                size_t best = h;
                for (size_t s = g; s < h; ++s)
                    if (!placed[s] && (best == h || place[static_cast<size_t>(entries[s].Index)] <
                                                        place[static_cast<size_t>(entries[best].Index)]))
                        best = s;
                placed[best] = 1;
                int x = entries[best].Index;
                auto m = static_cast<size_t>(place[static_cast<size_t>(x)]);
                if (m != k)
                {
                    int y = order[k];
                    order[m] = y;
                    place[static_cast<size_t>(y)] = static_cast<int>(m);
                    order[k] = x;
                    place[static_cast<size_t>(x)] = static_cast<int>(k);
                }
            }
            g = h;
        }
        if (small)
            return order;
        for (size_t i = 0; i < n; ++i)
            order[i] = static_cast<int>(i);
    }
    TMinTree<std::pair<int, double>> tree(Keys);
    for (size_t k = 0; k + 1 < n; ++k)
    {
        size_t m = tree.FirstMinFrom(k);
        if (m != k)
        {
            std::swap(order[k], order[m]);
            tree.Swap(k, m);
        }
    }
    return order;
}

void TgeoPolyEdges2D::SortOutgoing(int Vertex, int Prev)
{
    auto& out = fVertices[static_cast<size_t>(Vertex)].Outgoing;
    if (out.size() < 2)
        return;
    const auto& v = fVertices[static_cast<size_t>(Vertex)];
    const auto& p = fVertices[static_cast<size_t>(Prev)];
    auto measure = [&](int e)
    {
        const auto& end = fVertices[static_cast<size_t>(fEdges[static_cast<size_t>(e)].End)];
        return (end.X - p.X) * (v.Y - p.Y) - (end.Y - p.Y) * (v.X - p.X);
    };
    for (size_t k = 0; k + 1 < out.size(); ++k)
    {
        size_t m = k;
        double mv = measure(out[k]);
        for (size_t j = k + 1; j < out.size(); ++j)
        {
            double jv = measure(out[j]);
            if (jv < mv)
            {
                m = j;
                mv = jv;
            }
        }
        if (m != k)
            std::swap(out[k], out[m]);
    }
}

bool TgeoPolyEdges2D::TraceLoop(int Start, int FirstEnd, TLoopCollector& Result)
{
    // Depth-first search on an explicit stack; trial order and flag handling
    // are those of the recursive walk (one path, extended and cut back).
    struct Frame
    {
        int Vertex;
        size_t Next; // next outgoing position to try
        int Current; // edge being tried, -1 none
    };
    // Scratch kept per thread; a trace never starts another one.
    thread_local std::vector<int> path;
    thread_local std::vector<Frame> stack;
    path.clear();
    stack.clear();

    auto closeLoop = [&]()
    {
        // Gathered in a scratch polygon that keeps its capacity, then copied
        // once at its final size instead of growing step by step.
        thread_local TgeoPolygon2D gather;
        gather.Clear();
        const auto& s = fVertices[static_cast<size_t>(Start)];
        gather.AppendXY(s.X, s.Y);
        for (int v : path)
            gather.AppendXY(fVertices[static_cast<size_t>(v)].X, fVertices[static_cast<size_t>(v)].Y);
        auto poly = std::make_unique<TgeoPolygon2D>();
        poly->AssignPolygon(gather);
        int prev = Start;
        auto markUsed = [&](int a, int b)
        {
            for (int o : fVertices[static_cast<size_t>(a)].Outgoing)
                if (fEdges[static_cast<size_t>(o)].End == b)
                    fEdges[static_cast<size_t>(o)].Used = 1;
        };
        for (int v : path)
        {
            markUsed(prev, v);
            prev = v;
        }
        markUsed(prev, Start);
        Result.Offer(std::move(poly));
    };
    // Enter a vertex: returns true when it closed the loop.
    auto enter = [&](int v)
    {
        int prev = path.empty() ? Start : path.back();
        if (v == Start)
        {
            closeLoop();
            return true;
        }
        path.push_back(v);
        SortOutgoing(v, prev);
        stack.push_back({v, 0, -1});
        return false;
    };

    // The search may run into dead ends and back out again, and on tangled
    // graphs (self-crossing or snapped outlines) the detours multiply beyond
    // any time a user would wait. Every trace may enter a few times as many
    // vertices as there are edges, and all traces together a budget that
    // ordinary results never come near; once that is spent, a trace gets
    // only enough steps for a walk without detours. A trace that runs out
    // gives up like one that found no way back, so the result lacks that
    // loop instead of never coming.
    size_t limit = fTraceBudget > 0 ? std::min(fTraceBudget, 4 * fTraceEdges + 4096) : fTraceEdges + 1;
    size_t steps = 0;
    auto giveUp = [&]()
    {
        for (const Frame& f : stack)
            if (f.Current >= 0)
                fEdges[static_cast<size_t>(f.Current)].Visited = 0;
        fTraceBudget -= std::min(fTraceBudget, steps);
        return false;
    };

    ++steps;
    if (enter(FirstEnd))
        return true;
    while (!stack.empty())
    {
        if (steps >= limit)
            return giveUp();
        Frame& f = stack.back();
        auto& out = fVertices[static_cast<size_t>(f.Vertex)].Outgoing;
        if (f.Current >= 0)
        {
            // The trial through f.Current failed.
            fEdges[static_cast<size_t>(f.Current)].Visited = 0;
            f.Current = -1;
        }
        bool advanced = false;
        while (f.Next < out.size())
        {
            int e = out[f.Next++];
            auto& edge = fEdges[static_cast<size_t>(e)];
            if (edge.Flagged())
                continue;
            edge.Visited = 1;
            f.Current = e;
            ++steps;
            if (enter(edge.End))
            {
                fTraceBudget -= std::min(fTraceBudget, steps);
                return true;
            }
            advanced = true;
            break;
        }
        if (!advanced)
        {
            stack.pop_back();
            path.pop_back();
        }
    }
    fTraceBudget -= std::min(fTraceBudget, steps);
    return false;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyEdges2D::BuildLoops()
{
    auto result = std::make_unique<TgeoPolyLoops2D>();
    TLoopCollector collector(*result);
    CloseGaps();
    Cleanup();
    std::vector<int> order = OrderVertices();
    fTraceEdges = 0;
    for (auto& e : fEdges)
    {
        e.Used = 0;
        e.Visited = 0;
        fTraceEdges += e.Alive ? 1 : 0;
    }
    fTraceBudget = 64 * fTraceEdges + 65536;
    for (int v : order)
    {
        for (size_t i = 0; i < fVertices[static_cast<size_t>(v)].Outgoing.size(); ++i)
        {
            int e = fVertices[static_cast<size_t>(v)].Outgoing[i];
            if (fEdges[static_cast<size_t>(e)].Flagged())
                continue;
            TraceLoop(v, fEdges[static_cast<size_t>(e)].End, collector);
        }
    }
    return result;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyEdges2D::Combine(int OrientationA, const TgeoPolygon2D& A,
                                                          double Tol, const TgeoPolygon2D& B,
                                                          int OrientationB)
{
    auto a = A.CreateOrientedCopy(OrientationA);
    auto b = B.CreateOrientedCopy(OrientationB);
    thread_local std::vector<TgeoBSPPiece2D> pieces;
    pieces.clear();
    ClassifyPolygonPairPieces(*a, *b, EdgeTol, pieces);
    return LoopsOfPieces(pieces, Tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyEdges2D::LoopsOfPieces(const std::vector<TgeoBSPPiece2D>& Pieces,
                                                                double Tol)
{
    Clear();
    AddPieces(Pieces, Tol);
    return BuildLoops();
}

namespace
{
// A union is traced as the intersection of the complements: turn its loops back.
std::unique_ptr<TgeoPolyLoops2D> Reversed(std::unique_ptr<TgeoPolyLoops2D> r)
{
    for (int i = 0; i < r->GetCount(); ++i)
        r->GetLoop(i)->Reverse();
    return r;
}
} // namespace

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyEdges2D::Unite(const TgeoPolygon2D& A, const TgeoPolygon2D& B,
                                                        double Tol)
{
    return Reversed(Combine(-1, A, Tol, B, -1));
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyEdges2D::CombineEdgeLists(int OrientationA, const TgeoEdgeList2D& A,
                                                                   double Tol, const TgeoEdgeList2D& B,
                                                                   int OrientationB)
{
    auto a = A.CreateOrientedCopy(OrientationA);
    auto b = B.CreateOrientedCopy(OrientationB);
    thread_local std::vector<TgeoBSPPiece2D> pieces;
    pieces.clear();
    ClassifyEdgeListPairPieces(*a, *b, EdgeTol, pieces);
    return LoopsOfPieces(pieces, Tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyEdges2D::UniteEdges(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B,
                                                             double Tol)
{
    return Reversed(CombineEdgeLists(-1, A, Tol, B, -1));
}

std::unique_ptr<TgeoPolyLoops2D>
TgeoPolyEdges2D::CombineEdgesByOperator(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B, double Tol, char Op)
{
    if (Op == '&')
        return IntersectEdges(A, B, Tol);
    if (Op == '-')
        return SubtractEdges(A, B, Tol);
    return UniteEdges(A, B, Tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyEdges2D::LeftOfLine(const TgeoPolygon2D& Polygon,
                                                             const TgeoLine2D& Line, double Extension,
                                                             double Tol)
{
    Clear();
    auto ext = TgeoLine2D::CreateCopy(Line);
    ext->Extend(Extension);
    TgeoBSPTree2D tree;
    tree.SetSplitter(Line);
    auto pieces = tree.ClassifyPolygonEdges(Polygon, EdgeTol);
    AddEdges(*pieces, Tol);
    tree.AddPolygon(Polygon, EdgeTol);
    TgeoEdgeList2D clipped;
    tree.ClipLine(*ext, clipped, EdgeTol);
    double dx, dy;
    Line.GetDirection(dx, dy, false);
    for (int i = 0; i < clipped.GetCount(); ++i)
    {
        TgeoLine2D* e = clipped.GetEdge(i);
        double ex, ey;
        e->GetDirection(ex, ey, false);
        if (ex * dx + ey * dy < 0)
            e->Reverse();
    }
    AddEdges(clipped, Tol);
    return BuildLoops();
}

} // namespace sy
