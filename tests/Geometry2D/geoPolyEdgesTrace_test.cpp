// The edge graph traced against a plain transcription of its rules: the
// recursive walk with path copies, the one-pass clean-up and the exchange
// sorts, with a linear vertex search. The graph's own tracer works on an
// explicit stack, sorts its vertices without the quadratic search and keeps
// an index of the loops it holds; on the same pieces it must close the same
// loops, from the same start vertices, in the same order.

#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoPolyEdges2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace sy
{
namespace
{

// The graph's rules written out directly, for the comparison only.
struct TTraceReference
{
    struct V
    {
        double X, Y;
        std::vector<int> in, out;
    };
    struct E
    {
        int s, e;
        bool used = false, visited = false, alive = true;
        bool flagged() const { return used || visited; }
    };
    std::vector<V> vs;
    std::vector<E> es;
    TgeoPolyLoops2D loops;
    // The nearest vertex within the merge distance (the first of equally
    // near ones), else a new one.
    int Find(double x, double y, double tol)
    {
        int best = -1;
        double bd = 0;
        for (size_t i = 0; i < vs.size(); ++i)
        {
            double d = std::hypot(vs[i].X - x, vs[i].Y - y);
            if (d <= tol && (best < 0 || d < bd))
                best = (int)i, bd = d;
        }
        if (best >= 0)
            return best;
        vs.push_back({x, y, {}, {}});
        return (int)vs.size() - 1;
    }
    // Pieces inside (1) or on the boundary the same way (0); no loops of one
    // vertex and no second edge between the same two vertices.
    void Add(const TgeoLine2D& l, double tol)
    {
        if (l.Kind != 1 && l.Kind != 0)
            return;
        int s = Find(l.P1.X, l.P1.Y, tol), e = Find(l.P2.X, l.P2.Y, tol);
        if (s == e)
            return;
        for (int o : vs[s].out)
            if (es[o].e == e)
                return;
        es.push_back({s, e});
        vs[s].out.push_back((int)es.size() - 1);
        vs[e].in.push_back((int)es.size() - 1);
    }
    static void Rm(std::vector<int>& l, int x) { l.erase(std::remove(l.begin(), l.end(), x), l.end()); }
    int Deg(const V& v) { return v.out.size() == v.in.size() ? (int)v.out.size() : -1; }
    // Higher degree first, unbalanced vertices last, then the smaller Y.
    bool Less(int a, int b)
    {
        int da = Deg(vs[a]), db = Deg(vs[b]);
        int ka = da < 0 ? 1 << 30 : -da, kb = db < 0 ? 1 << 30 : -db;
        if (ka != kb)
            return ka < kb;
        return vs[a].Y < vs[b].Y;
    }
    // The recursive walk: closes at the start vertex, otherwise tries the
    // outgoing edges sharpest left turn first, each on a copy of the path.
    bool Trace(int start, int vertex, std::vector<int> path)
    {
        int prev = path.empty() ? start : path.back();
        if (vertex == start)
        {
            auto p = TgeoPolygon2D::Create();
            p->AppendXY(vs[start].X, vs[start].Y);
            for (int v : path)
                p->AppendXY(vs[v].X, vs[v].Y);
            int a = start;
            auto mark = [&](int x, int y)
            {
                for (int o : vs[x].out)
                    if (es[o].e == y)
                        es[o].used = true;
            };
            for (int v : path)
            {
                mark(a, v);
                a = v;
            }
            mark(a, start);
            loops.AddLoop(std::move(p), 1e-6);
            return true;
        }
        path.push_back(vertex);
        auto& out = vs[vertex].out;
        auto meas = [&](int e)
        {
            const V& en = vs[es[e].e];
            return (en.X - vs[prev].X) * (vs[vertex].Y - vs[prev].Y) -
                   (en.Y - vs[prev].Y) * (vs[vertex].X - vs[prev].X);
        };
        for (size_t k = 0; k + 1 < out.size(); ++k)
        {
            size_t m = k;
            for (size_t j = k + 1; j < out.size(); ++j)
                if (meas(out[j]) < meas(out[m]))
                    m = j;
            std::swap(out[k], out[m]);
        }
        for (size_t i = 0; i < vs[vertex].out.size(); ++i)
        {
            int e = vs[vertex].out[i];
            if (es[e].flagged())
                continue;
            es[e].visited = true;
            if (Trace(start, es[e].e, path))
                return true;
            es[e].visited = false;
        }
        return false;
    }
    void Build()
    {
        // Clean-up: open ends (counted before any edge goes), the edges that
        // lost an end, then antiparallel pairs between the same vertices.
        std::vector<bool> gone(vs.size(), false);
        for (size_t i = vs.size(); i-- > 0;)
            if (vs[i].in.empty() || vs[i].out.empty())
            {
                for (int e : vs[i].in)
                    es[e].e = -1;
                for (int e : vs[i].out)
                    es[e].s = -1;
                gone[i] = true;
            }
        for (size_t i = es.size(); i-- > 0;)
            if (es[i].alive && (es[i].s < 0 || es[i].e < 0))
            {
                if (es[i].s >= 0)
                    Rm(vs[es[i].s].out, (int)i);
                if (es[i].e >= 0)
                    Rm(vs[es[i].e].in, (int)i);
                es[i].alive = false;
            }
        for (auto& e : es)
            e.visited = false;
        for (size_t i = 0; i < es.size(); ++i)
        {
            if (!es[i].alive || es[i].flagged())
                continue;
            for (size_t j = i + 1; j < es.size(); ++j)
                if (es[j].alive && !es[j].flagged() &&
                    ((es[j].s == es[i].s && es[j].e == es[i].e) ||
                     (es[j].s == es[i].e && es[j].e == es[i].s)))
                    es[j].visited = es[i].visited = true;
        }
        for (size_t i = es.size(); i-- > 0;)
            if (es[i].alive && es[i].visited)
            {
                Rm(vs[es[i].s].out, (int)i);
                Rm(vs[es[i].e].in, (int)i);
                es[i].alive = false;
            }
        // Vertex order by the exchange sort, then one trace per unflagged
        // outgoing edge in the lists' current order.
        std::vector<int> order;
        for (size_t i = 0; i < vs.size(); ++i)
            if (!gone[i])
                order.push_back((int)i);
        for (size_t k = 0; k < order.size(); ++k)
        {
            size_t m = k;
            for (size_t j = k + 1; j < order.size(); ++j)
                if (Less(order[j], order[m]))
                    m = j;
            std::swap(order[k], order[m]);
        }
        for (auto& e : es)
            e.used = e.visited = false;
        for (int v : order)
            for (size_t i = 0; i < vs[v].out.size(); ++i)
            {
                int e = vs[v].out[i];
                if (es[e].flagged())
                    continue;
                Trace(v, es[e].e, {});
            }
    }
};

std::unique_ptr<TgeoPolygon2D> TraceGridPolygon(std::mt19937& rng)
{
    // Corners on a coarse grid: shared corners, collinear and overlapping
    // edges and self-crossings are common.
    std::uniform_int_distribution<int> c(0, 6), n(3, 9);
    auto p = TgeoPolygon2D::Create();
    int k = n(rng);
    for (int i = 0; i < k; ++i)
        p->AppendXY(c(rng), c(rng));
    return p;
}

std::string TraceLoopsText(const TgeoPolyLoops2D& loops)
{
    std::ostringstream out;
    for (int i = 0; i < loops.GetCount(); ++i)
    {
        for (int k = 0; k < loops.GetLoop(i)->GetCount(); ++k)
            out << " (" << loops.GetLoop(i)->Vertex(k).X << "," << loops.GetLoop(i)->Vertex(k).Y << ")";
        out << ";";
    }
    return out.str();
}

std::string TraceCornersText(const TgeoPolygon2D& p)
{
    std::ostringstream out;
    for (int k = 0; k < p.GetCount(); ++k)
        out << " (" << p.Vertex(k).X << "," << p.Vertex(k).Y << ")";
    return out.str();
}

} // namespace

TEST(geoPolyEdges2D, TracesTheLoopsOfThePlainWalk)
{
    std::mt19937 rng(20261216);
    for (int round = 0; round < 2000; ++round)
    {
        auto a = TraceGridPolygon(rng), b = TraceGridPolygon(rng);
        // All four combinations of orientations: intersections, differences
        // both ways and the complements' intersection of a union.
        const int oa = round % 4 < 2 ? 1 : -1, ob = round % 2 == 0 ? 1 : -1;
        auto pieces = ClassifyPolygonPair(*a->CreateOrientedCopy(oa), *b->CreateOrientedCopy(ob), 1e-6);
        TgeoPolyEdges2D graph(1e-6);
        auto got = graph.LoopsFromEdges(*pieces, 1e-6);
        TTraceReference ref;
        for (int i = 0; i < pieces->GetCount(); ++i)
            ref.Add(*pieces->GetEdge(i), 1e-6);
        ref.Build();
        ASSERT_EQ(TraceLoopsText(*got), TraceLoopsText(ref.loops))
            << "round " << round << ", A" << TraceCornersText(*a) << " turned " << oa << ", B"
            << TraceCornersText(*b) << " turned " << ob;
    }
}

} // namespace sy
