/*
 * Decides whether two polygons keep clear by measuring their common area first and, only when
 * there is practically none, the distance between their outlines. The order matters: a polygon
 * lying wholly inside another crosses none of its edges, so the distance alone would take it for a
 * separate neighbour.
 */
#include "Geometry2D/geoClearance2D.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// Whether a zero-area overlap is only touching.
constexpr double kAreaEpsilon = 1e-12;

double PointSegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // A segment of no length has no direction to project on; t = 0 then measures to its single
    // point.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    // Keeps the foot within the segment: for (0,0)-(4,0) and the point (6,0), t is 1.5 and becomes
    // 1, giving the distance 2.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double Clearance2DCross(double ax, double ay, double bx, double by, double cx, double cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool SegmentsCross(const TgeoPoint2D& a, const TgeoPoint2D& b, const TgeoPoint2D& c, const TgeoPoint2D& d)
{
    const double d1 = Clearance2DCross(c.X, c.Y, d.X, d.Y, a.X, a.Y);
    const double d2 = Clearance2DCross(c.X, c.Y, d.X, d.Y, b.X, b.Y);
    const double d3 = Clearance2DCross(a.X, a.Y, b.X, b.Y, c.X, c.Y);
    const double d4 = Clearance2DCross(a.X, a.Y, b.X, b.Y, d.X, d.Y);
    // A zero means that an end lies on the other line. Such touching is no crossing here; the end
    // point distances in EdgeDistance bring it to 0.
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}
} // namespace

double OverlapArea(const TgeoPolygon2D& a, const TgeoPolygon2D& b, double tol)
{
    if (a.GetCount() < 3 || b.GetCount() < 3)
        return 0;
    std::unique_ptr<TgeoPolyLoops2D> common = a.Intersect(b, tol, tol);
    if (!common)
        return 0;
    double area = 0;
    for (int i = 0; i < common->GetCount(); ++i)
        area += std::fabs(common->GetLoop(i)->GetArea());
    return area;
}

double EdgeDistance(const TgeoPolygon2D& a, const TgeoPolygon2D& b)
{
    const int n = a.GetCount(), m = b.GetCount();
    if (n == 0 || m == 0)
        return 1e10;
    double best = 1e10;
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = a.Vertex(i);
        const TgeoPoint2D& q = a.Vertex((i + 1) % n);
        for (int j = 0; j < m; ++j)
        {
            const TgeoPoint2D& r = b.Vertex(j);
            const TgeoPoint2D& s = b.Vertex((j + 1) % m);
            if (SegmentsCross(p, q, r, s))
                return 0;
            // Two segments that do not cross are closest at an end of one of them, so these four
            // distances suffice.
            best = std::min({best, PointSegmentDistance(p.X, p.Y, r.X, r.Y, s.X, s.Y),
                             PointSegmentDistance(q.X, q.Y, r.X, r.Y, s.X, s.Y),
                             PointSegmentDistance(r.X, r.Y, p.X, p.Y, q.X, q.Y),
                             PointSegmentDistance(s.X, s.Y, p.X, p.Y, q.X, q.Y)});
        }
    }
    return best;
}

bool PolygonsKeepClear(const TgeoPolygon2D& a, const TgeoPolygon2D& b, double tol, double allowedOverlap,
                       double minDistance)
{
    const double area = OverlapArea(a, b, tol);
    // A real overlap is judged by its area alone, and minDistance plays no part. An area equal to
    // allowedOverlap already fails, whereas a distance equal to minDistance passes.
    if (area > kAreaEpsilon)
        return area < allowedOverlap;
    return !(EdgeDistance(a, b) < minDistance);
}

} // namespace sy
