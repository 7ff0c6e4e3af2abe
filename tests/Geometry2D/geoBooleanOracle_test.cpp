// Boolean operations against an independent implementation: areas of union,
// intersection and difference, and the inside/outside answer for points well
// away from all edges, on random simple polygons, polygons with holes and a
// share of degenerate pairs (shared edges, touching vertices, collinear runs,
// zero-width slivers).

// Without rescaling to integers the oracle computes its crossing points in
// plain doubles (with rescaling its areas drift by about 1e-7).
#define BOOST_GEOMETRY_NO_ROBUSTNESS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#pragma GCC diagnostic pop

#include "Geometry2D/geoPolyLoops2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace sy;
namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>; // clockwise, closed
using BMulti = bg::model::multi_polygon<BPolygon>;

namespace
{

struct Shape
{
    std::vector<std::pair<double, double>> Outer;              // counter-clockwise
    std::vector<std::vector<std::pair<double, double>>> Holes; // counter-clockwise as drawn
};

BPolygon ToBoost(const Shape& s)
{
    BPolygon p;
    for (auto it = s.Outer.rbegin(); it != s.Outer.rend(); ++it)
        bg::append(p.outer(), BPoint(it->first, it->second));
    for (auto& h : s.Holes)
    {
        p.inners().emplace_back();
        for (auto& v : h)
            bg::append(p.inners().back(), BPoint(v.first, v.second));
    }
    bg::correct(p);
    return p;
}

std::unique_ptr<TgeoPolygon2D> ToPolygon(const std::vector<std::pair<double, double>>& pts)
{
    auto p = TgeoPolygon2D::Create();
    for (auto& v : pts)
        p->AppendXY(v.first, v.second);
    return p;
}

std::vector<std::pair<double, double>> StarPolygon(std::mt19937& rng, int n, double cx, double cy,
                                                   double rmin, double rmax, double grid)
{
    std::uniform_real_distribution<double> ang(0, geoTwoPi), rad(rmin, rmax);
    std::vector<double> a(static_cast<size_t>(n));
    for (auto& x : a)
        x = ang(rng);
    std::sort(a.begin(), a.end());
    std::vector<std::pair<double, double>> pts;
    for (double t : a)
    {
        double r = rad(rng);
        double x = cx + r * std::cos(t), y = cy + r * std::sin(t);
        if (grid > 0)
        {
            x = std::round(x / grid) * grid;
            y = std::round(y / grid) * grid;
        }
        if (pts.empty() || pts.back() != std::make_pair(x, y))
            pts.emplace_back(x, y);
    }
    while (pts.size() > 1 && pts.front() == pts.back())
        pts.pop_back();
    return pts;
}

std::vector<std::pair<double, double>> Rect(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Area of a normalised result: holes are marked by Orientation -1.
double SignedArea(const TgeoPolyLoops2D& loops)
{
    double a = 0;
    for (int i = 0; i < loops.GetCount(); ++i)
        a += (loops.GetLoop(i)->Orientation == -1 ? -1 : 1) * std::abs(loops.GetLoop(i)->GetArea());
    return a;
}

bool InsideLoops(const TgeoPolyLoops2D& loops, double x, double y)
{
    int w = 0;
    for (int i = 0; i < loops.GetCount(); ++i)
        if (loops.GetLoop(i)->ContainsXY(x, y, 1e-9))
            w += loops.GetLoop(i)->Orientation == -1 ? -1 : 1;
    return w > 0;
}

double DistanceToBoundaries(const BPolygon& a, const BPolygon& b, const BPoint& p)
{
    double d = 1e300;
    auto ringDist = [&](const auto& ring)
    {
        bg::model::linestring<BPoint> ls(ring.begin(), ring.end());
        d = std::min(d, bg::distance(p, ls));
    };
    ringDist(a.outer());
    for (auto& r : a.inners())
        ringDist(r);
    ringDist(b.outer());
    for (auto& r : b.inners())
        ringDist(r);
    return d;
}

struct Case
{
    Shape A, B;
    std::string What;
};

void CheckCase(const Case& c, std::mt19937& rng, int& checkedPoints)
{
    BPolygon ba = ToBoost(c.A), bb = ToBoost(c.B);
    std::string why;
    if (!bg::is_valid(ba, why) || !bg::is_valid(bb, why))
        return;
    BMulti bInter, bUnion, bDiff;
    bg::intersection(ba, bb, bInter);
    bg::union_(ba, bb, bUnion);
    bg::difference(ba, bb, bDiff);

    std::unique_ptr<TgeoPolyLoops2D> inter, uni, diff;
    if (c.A.Holes.empty() && c.B.Holes.empty())
    {
        auto pa = ToPolygon(c.A.Outer), pb = ToPolygon(c.B.Outer);
        inter = pa->Intersect(*pb, 1e-6, 1e-6);
        uni = pa->Unite(*pb, 1e-6, 1e-6);
        diff = pa->Subtract(*pb, 1e-6, 1e-6);
    }
    else
    {
        // Shapes with holes travel as loop sets (holes clockwise, Orientation -1).
        // The running set is combined with the other set loop by loop, so a
        // clockwise hole in the second operand acts as its complement: that
        // is the intersection with the holed shape, while union and difference
        // are only those of a holed first operand with a simple second one.
        auto toLoops = [](const Shape& s)
        {
            auto outer = ToPolygon(s.Outer);
            TgeoPolyLoops2D holes;
            for (auto& h : s.Holes)
                holes.AddLoop(ToPolygon(h), 1e-6);
            return outer->SubtractLoops(holes, 1e-6);
        };
        auto la = toLoops(c.A), lb = toLoops(c.B);
        inter = la->CombineLoops(*lb, '&', 1e-6);
        uni = la->CombineLoops(*lb, '+', 1e-6);
        diff = la->CombineLoops(*lb, '-', 1e-6);
        // Loop sets keep holes clockwise: their plain signed area is the area.
        for (auto* l : {inter.get(), uni.get(), diff.get()})
            l->NormalizeAll(1e-6);
    }
    double scale = std::max(1.0, bg::area(ba) + bg::area(bb));
    std::ostringstream msg;
    msg << c.What << " A=" << bg::wkt(ba) << " B=" << bg::wkt(bb);
    EXPECT_NEAR(SignedArea(*inter), bg::area(bInter), 1e-9 * scale) << "intersection " << msg.str();
    bool all = c.B.Holes.empty();
    if (all)
    {
        EXPECT_NEAR(SignedArea(*uni), bg::area(bUnion), 1e-9 * scale) << "union " << msg.str();
        EXPECT_NEAR(SignedArea(*diff), bg::area(bDiff), 1e-9 * scale) << "difference " << msg.str();
    }

    bg::model::box<BPoint> box;
    bg::envelope(bUnion, box);
    std::uniform_real_distribution<double> ux(box.min_corner().x() - 1, box.max_corner().x() + 1);
    std::uniform_real_distribution<double> uy(box.min_corner().y() - 1, box.max_corner().y() + 1);
    double margin = 0.02 * std::sqrt(scale);
    for (int k = 0; k < 20; ++k)
    {
        const double py = uy(rng); // (drawn first: the cases stay those the suite has always run)
        const double px = ux(rng);
        BPoint p(px, py);
        if (DistanceToBoundaries(ba, bb, p) < margin)
            continue;
        ++checkedPoints;
        EXPECT_EQ(InsideLoops(*inter, p.x(), p.y()), bg::within(p, bInter))
            << "intersection at " << bg::wkt(p) << " " << msg.str();
        if (!all)
            continue;
        EXPECT_EQ(InsideLoops(*uni, p.x(), p.y()), bg::within(p, bUnion))
            << "union at " << bg::wkt(p) << " " << msg.str();
        EXPECT_EQ(InsideLoops(*diff, p.x(), p.y()), bg::within(p, bDiff))
            << "difference at " << bg::wkt(p) << " " << msg.str();
    }
}

} // namespace

TEST(geoBooleanOracle, RandomSimplePolygonsInGeneralPosition)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> off(-4, 4);
    int points = 0;
    for (int i = 0; i < 150; ++i)
    {
        Case c;
        c.What = "general " + std::to_string(i);
        c.A.Outer = StarPolygon(rng, 3 + i % 20, 0, 0, 2, 10, 0);
        const double by = off(rng), bx = off(rng);
        c.B.Outer = StarPolygon(rng, 3 + (i * 7) % 20, bx, by, 2, 10, 0);
        CheckCase(c, rng, points);
    }
    EXPECT_GT(points, 1000);
}

TEST(geoBooleanOracle, DegenerateGridPolygons)
{
    // Coordinates on a coarse grid: shared edges, touching vertices and
    // collinear runs are frequent.
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> g(0, 6);
    int points = 0;
    for (int i = 0; i < 200; ++i)
    {
        Case c;
        c.What = "grid " + std::to_string(i);
        c.A.Outer = StarPolygon(rng, 4 + i % 8, 5, 5, 1, 6, 1);
        const int gy = g(rng), gx = g(rng);
        c.B.Outer = StarPolygon(rng, 4 + (i * 3) % 8, 5 + gx - 3, 5 + gy - 3, 1, 6, 1);
        if (c.A.Outer.size() < 3 || c.B.Outer.size() < 3)
            continue;
        CheckCase(c, rng, points);
    }
    EXPECT_GT(points, 500);
}

TEST(geoBooleanOracle, RectanglesSharingEdgesAndCorners)
{
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> g(0, 4);
    int points = 0;
    for (int i = 0; i < 200; ++i)
    {
        int x0 = g(rng), y0 = g(rng), x1 = x0 + 1 + g(rng), y1 = y0 + 1 + g(rng);
        int u0 = g(rng), v0 = g(rng), u1 = u0 + 1 + g(rng), v1 = v0 + 1 + g(rng);
        Case c;
        c.What = "rects " + std::to_string(i);
        c.A.Outer = Rect(x0, y0, x1, y1);
        c.B.Outer = Rect(u0, v0, u1, v1);
        CheckCase(c, rng, points);
    }
    EXPECT_GT(points, 500);
}

TEST(geoBooleanOracle, ZeroWidthSliversAndCollinearRuns)
{
    // Pairs whose result would carry a zero-width spike or a run of collinear
    // vertices along a shared edge.
    std::vector<Case> cases;
    Case c1;
    c1.What = "comb touching bar";
    c1.A.Outer = {{0, 0}, {6, 0}, {6, 2}, {4, 2}, {4, 1}, {2, 1}, {2, 2}, {0, 2}};
    c1.B.Outer = Rect(0, 2, 6, 3);
    cases.push_back(c1);
    Case c2;
    c2.What = "collinear run";
    c2.A.Outer = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}};
    c2.B.Outer = {{1, -1}, {2, -1}, {2, 0}, {2, 1}, {1, 1}, {1, 0}};
    cases.push_back(c2);
    Case c3;
    c3.What = "slit";
    c3.A.Outer = Rect(0, 0, 4, 4);
    c3.B.Outer = {{2, 4}, {2, 2}, {2, 4}, {3, 4}, {3, 5}, {2, 5}};
    cases.push_back(c3);
    Case c4;
    c4.What = "corner touch";
    c4.A.Outer = Rect(0, 0, 2, 2);
    c4.B.Outer = Rect(2, 2, 4, 4);
    cases.push_back(c4);
    Case c5;
    c5.What = "identical";
    c5.A.Outer = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    c5.B.Outer = c5.A.Outer;
    cases.push_back(c5);
    std::mt19937 rng(99);
    int points = 0;
    for (auto& c : cases)
        CheckCase(c, rng, points);
    EXPECT_GT(points, 20);
}

TEST(geoBooleanOracle, PolygonsWithHoles)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> off(-3, 3);
    int points = 0;
    for (int i = 0; i < 80; ++i)
    {
        Case c;
        c.What = "holes " + std::to_string(i);
        c.A.Outer = StarPolygon(rng, 6 + i % 10, 0, 0, 8, 12, 0);
        const double hy = off(rng) * 0.5, hx = off(rng) * 0.5;
        c.A.Holes.push_back(StarPolygon(rng, 3 + i % 5, hx, hy, 1, 4, 0));
        const double oy = off(rng) * 3, ox = off(rng) * 3;
        c.B.Outer = StarPolygon(rng, 4 + i % 12, ox, oy, 3, 9, 0);
        if (i % 2 == 0)
        {
            const double ky = off(rng) * 0.2;
            const double kx = c.B.Outer.empty() ? 0 : off(rng) * 3;
            c.B.Holes.push_back(StarPolygon(rng, 3 + i % 4, kx, ky, 0.5, 1.5, 0));
        }
        CheckCase(c, rng, points);
    }
    EXPECT_GT(points, 300);
}

TEST(geoBooleanOracle, WavyOutlinesCrossingAtShallowAngles)
{
    // Two wavy circles of many short edges, shifted against each other: the
    // outlines cross at shallow angles, where the two operands' split points
    // of one crossing can lie farther apart than the merge distance.
    auto wavy = [](int n, double cx, double cy)
    {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < n; ++i)
        {
            double t = i * geoTwoPi / n;
            double r = 90 + 5 * std::sin(5 * t);
            pts.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
        }
        return pts;
    };
    std::mt19937 rng(99);
    int points = 0;
    for (int n : {100, 150, 200, 250, 300, 400, 600})
        for (auto [dx, dy] : {std::pair{30.0, 20.0}, std::pair{7.0, -3.0}, std::pair{-45.0, 12.5}})
        {
            Case c;
            c.What = "wavy " + std::to_string(n) + " shifted " + std::to_string(dx) + "," + std::to_string(dy);
            c.A.Outer = wavy(n, 0, 0);
            c.B.Outer = wavy(n, dx, dy);
            CheckCase(c, rng, points);
            c.B.Outer = wavy(n + n % 7, dx, dy);
            CheckCase(c, rng, points);
        }
    EXPECT_GT(points, 200);
}
