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

bool CrossesAny(const Tv3dPoint2& a, const Tv3dPoint2& b, const std::vector<std::vector<TNode>>& rings)
{
    for (const auto& ring : rings)
        for (size_t i = 0; i < ring.size(); ++i)
            if (SegmentsCross(a, b, ring[i].P, ring[(i + 1) % ring.size()].P))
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
    for (size_t h = 0; h < holes.size(); ++h)
    {
        const auto& hole = holes[h];
        size_t m = 0;
        for (size_t i = 1; i < hole.size(); ++i)
            if (hole[i].P.X > hole[m].P.X)
                m = i;
        // the nearest outline vertex the hole's point sees: the bridge
        // crosses neither the outline so far nor any hole not yet joined
        std::vector<std::vector<TNode>> obstacles{poly};
        for (size_t g = h; g < holes.size(); ++g)
            obstacles.push_back(holes[g]);
        size_t best = poly.size();
        double bestDistance = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < poly.size(); ++i)
        {
            const double dx = poly[i].P.X - hole[m].P.X, dy = poly[i].P.Y - hole[m].P.Y;
            const double d = dx * dx + dy * dy;
            if (d < bestDistance && !CrossesAny(hole[m].P, poly[i].P, obstacles))
            {
                best = i;
                bestDistance = d;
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

    // ear clipping
    std::vector<TNode> v = std::move(poly);
    out.reserve(3 * (v.size() - 2));
    size_t guard = 0;
    size_t i = 0;
    while (v.size() > 3 && guard < v.size())
    {
        const size_t n = v.size();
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
            // collinear or doubled points go without a triangle
            if (Cross(a, b, c) == 0)
            {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                guard = 0;
                if (i >= v.size())
                    i = 0;
                continue;
            }
            i = (i + 1) % n;
            ++guard;
        }
    }
    if (v.size() == 3 && Cross(v[0].P, v[1].P, v[2].P) > 0)
        out.insert(out.end(), {v[0].Index, v[1].Index, v[2].Index});
    return out;
}

} // namespace sy
