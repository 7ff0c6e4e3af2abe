#include "v3d/v3dTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sy
{

namespace
{

struct TNode
{
    Tv3dPoint2 P;
    uint32_t Index;
};

// The work a face may take, counted in point and segment tests, for joining
// its holes and for clipping its ears each: a face of a real plan takes a
// small part of it; one of tens of thousands of corners or holes from a
// damaged file keeps unfilled what lies beyond it instead of taking minutes.
constexpr size_t kTriangulatorWorkBudget = 10'000'000;

double Cross(const Tv3dPoint2& o, const Tv3dPoint2& a, const Tv3dPoint2& b)
{
    return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

bool Same(const Tv3dPoint2& a, const Tv3dPoint2& b)
{
    return a.X == b.X && a.Y == b.Y;
}

// Proper crossing of the open segments ab and cd (touching ends do not count).
bool SegmentsCross(const Tv3dPoint2& a, const Tv3dPoint2& b, const Tv3dPoint2& c, const Tv3dPoint2& d)
{
    if (Same(a, c) || Same(a, d) || Same(b, c) || Same(b, d))
        return false;
    const double d1 = Cross(a, b, c), d2 = Cross(a, b, d);
    const double d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool InTriangle(const Tv3dPoint2& p, const Tv3dPoint2& a, const Tv3dPoint2& b, const Tv3dPoint2& c)
{
    // inclusive of the edges: a vertex on an ear's edge blocks the ear
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Whether the direction from ring vertex a to b leaves a into the face: the
// face lies left of a ring (the outline counter-clockwise, the holes
// clockwise), so that b must lie in the angle left of prev -> a -> next.
bool LeavesIntoTheFace(const Tv3dPoint2& prev, const Tv3dPoint2& a, const Tv3dPoint2& next,
                       const Tv3dPoint2& b)
{
    const bool leftOfOut = Cross(a, next, b) > 0, leftOfIn = Cross(prev, a, b) > 0;
    return Cross(prev, a, next) < 0 ? leftOfOut || leftOfIn : leftOfOut && leftOfIn;
}

// Whether ab crosses the outline so far or one of the holes from `first` on
// (those not yet joined), or runs through one of their vertices.
bool CrossesAny(const Tv3dPoint2& a, const Tv3dPoint2& b, const std::vector<TNode>& outline,
                const std::vector<std::vector<TNode>>& holes, size_t first, size_t& work)
{
    const double minX = std::min(a.X, b.X), maxX = std::max(a.X, b.X);
    const double minY = std::min(a.Y, b.Y), maxY = std::max(a.Y, b.Y);
    auto crossesRing = [&](const std::vector<TNode>& ring)
    {
        work += ring.size();
        for (size_t i = 0; i < ring.size(); ++i)
        {
            const Tv3dPoint2& p = ring[i].P;
            if (SegmentsCross(a, b, p, ring[(i + 1) % ring.size()].P))
                return true;
            // a vertex on the bridge: the bridge would pass between rings
            // where they touch, or through a hole along its diagonal
            if (!Same(p, a) && !Same(p, b) && Cross(a, b, p) == 0 && p.X >= minX && p.X <= maxX &&
                p.Y >= minY && p.Y <= maxY)
                return true;
        }
        return false;
    };
    if (crossesRing(outline))
        return true;
    for (size_t g = first; g < holes.size(); ++g)
        if (crossesRing(holes[g]))
            return true;
    return false;
}

} // namespace

double SignedArea2(const std::vector<Tv3dPoint2>& ring)
{
    double a = 0;
    for (size_t i = 0, n = ring.size(); i < n; ++i)
    {
        const Tv3dPoint2& p = ring[i];
        const Tv3dPoint2& q = ring[(i + 1) % n];
        a += p.X * q.Y - q.X * p.Y;
    }
    return a;
}

std::vector<uint32_t> TriangulatePolygon(const std::vector<std::vector<Tv3dPoint2>>& contours)
{
    std::vector<uint32_t> out;
    if (contours.empty() || contours[0].size() < 3)
        return out;
    for (const auto& c : contours)
        for (const auto& p : c)
            if (!std::isfinite(p.X) || !std::isfinite(p.Y))
                return out;

    // rings with their global indices: the outline counter-clockwise, the
    // holes clockwise
    std::vector<std::vector<TNode>> rings;
    uint32_t base = 0;
    for (size_t k = 0; k < contours.size(); ++k)
    {
        const auto& c = contours[k];
        std::vector<TNode> ring;
        for (size_t i = 0; i < c.size(); ++i)
            ring.push_back({c[i], base + static_cast<uint32_t>(i)});
        base += static_cast<uint32_t>(c.size());
        if (ring.size() < 3 && k > 0)
            continue;
        const double area = SignedArea2(c);
        if (area == 0)
        {
            if (k == 0)
                return out;
            continue;
        }
        if ((k == 0) != (area > 0))
            std::reverse(ring.begin(), ring.end());
        rings.push_back(std::move(ring));
    }

    // holes in order of their rightmost point, rightmost first
    std::vector<TNode> poly = rings[0];
    std::vector<std::vector<TNode>> holes(rings.begin() + 1, rings.end());
    auto maxX = [](const std::vector<TNode>& r)
    {
        double m = -std::numeric_limits<double>::infinity();
        for (const auto& n : r)
            m = std::max(m, n.P.X);
        return m;
    };
    std::sort(holes.begin(), holes.end(),
              [&](const std::vector<TNode>& a, const std::vector<TNode>& b) { return maxX(a) > maxX(b); });
    size_t work = 0;
    for (size_t h = 0; h < holes.size() && work < kTriangulatorWorkBudget; ++h)
    {
        const auto& hole = holes[h];
        size_t m = 0;
        for (size_t i = 1; i < hole.size(); ++i)
            if (hole[i].P.X > hole[m].P.X)
                m = i;
        // the nearest outline vertex the hole's point sees (the first of
        // equally near ones): the bridge crosses neither the outline so far
        // nor any hole not yet joined. The nearest is tried first, and mostly
        // taken; the others only when it is hidden, nearest first.
        std::vector<std::pair<double, size_t>> candidates;
        candidates.reserve(poly.size());
        for (size_t i = 0; i < poly.size(); ++i)
        {
            const double dx = poly[i].P.X - hole[m].P.X, dy = poly[i].P.Y - hole[m].P.Y;
            candidates.push_back({dx * dx + dy * dy, i});
        }
        work += poly.size();
        std::iter_swap(candidates.begin(), std::min_element(candidates.begin(), candidates.end()));
        size_t best = poly.size();
        for (size_t k = 0; k < candidates.size() && work < kTriangulatorWorkBudget; ++k)
        {
            if (k == 1)
            {
                std::sort(candidates.begin() + 1, candidates.end());
                work += candidates.size() * 16;
            }
            const size_t i = candidates[k].second;
            // the bridge leaves both its ends into the face, and crosses
            // nothing on its way
            const size_t n = poly.size(), hn = hole.size();
            if (LeavesIntoTheFace(hole[(m + hn - 1) % hn].P, hole[m].P, hole[(m + 1) % hn].P, poly[i].P) &&
                LeavesIntoTheFace(poly[(i + n - 1) % n].P, poly[i].P, poly[(i + 1) % n].P, hole[m].P) &&
                !CrossesAny(hole[m].P, poly[i].P, poly, holes, h, work))
            {
                best = i;
                break;
            }
        }
        if (best == poly.size())
            continue; // a hole no vertex sees (damaged input) stays closed
        std::vector<TNode> joined(poly.begin(), poly.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        for (size_t i = 0; i <= hole.size(); ++i)
            joined.push_back(hole[(m + i) % hole.size()]);
        joined.insert(joined.end(), poly.begin() + static_cast<std::ptrdiff_t>(best), poly.end());
        poly = std::move(joined);
    }

    // ear clipping; a point in line with its neighbours is kept as long as
    // ears are left, so that the triangles meet the outline's edges where
    // they are split (no T-junctions where the sides of a body join its caps)
    std::vector<TNode> v = std::move(poly);
    out.reserve(3 * (v.size() - 2));
    size_t guard = 0;
    size_t i = 0;
    work = 0;
    while (v.size() > 3 && work < kTriangulatorWorkBudget)
    {
        const size_t n = v.size();
        work += n;
        if (guard >= n)
        {
            // a whole round without an ear: collinear or doubled points go
            // without a triangle; with none of them the rest is damaged
            size_t k = 0;
            while (k < n && Cross(v[(k + n - 1) % n].P, v[k].P, v[(k + 1) % n].P) != 0)
                ++k;
            if (k == n)
                break;
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(k));
            guard = 0;
            i = k < v.size() ? k : 0;
            continue;
        }
        const size_t ip = (i + n - 1) % n, in = (i + 1) % n;
        const Tv3dPoint2 &a = v[ip].P, &b = v[i].P, &c = v[in].P;
        bool ear = Cross(a, b, c) > 0;
        if (ear)
            for (size_t j = 0; j < n && ear; ++j)
            {
                if (j == ip || j == i || j == in)
                    continue;
                const Tv3dPoint2& p = v[j].P;
                if (Same(p, a) || Same(p, b) || Same(p, c))
                    continue;
                if (InTriangle(p, a, b, c))
                    ear = false;
            }
        if (ear)
        {
            out.insert(out.end(), {v[ip].Index, v[i].Index, v[in].Index});
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            guard = 0;
            if (i >= v.size())
                i = 0;
        }
        else
        {
            i = (i + 1) % n;
            ++guard;
        }
    }
    if (v.size() == 3 && Cross(v[0].P, v[1].P, v[2].P) > 0)
        out.insert(out.end(), {v[0].Index, v[1].Index, v[2].Index});
    return out;
}

} // namespace sy
