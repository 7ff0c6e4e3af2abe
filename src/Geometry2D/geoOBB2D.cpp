/*
 * Fits rotated rectangles round polygons and tests them against points, lines and each other.
 * Fitting resets the frame of Box to a direction and then adds the polygon's points; without a
 * given direction, each edge of the convex hull is tried. The intersection tests project both
 * shapes onto the same axes and stop at the first axis that shows a gap. The corner polygon is
 * built on demand, so the methods here that change Box drop it.
 */
#include "Geometry2D/geoOBB2D.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <algorithm>
#include <functional>

namespace sy
{

// Empties the interval as well, since parameters taken on the old axis mean nothing on the new
// one. Call it before AddXY.
void TgeoPseudoRadius::SetAxis(const TgeoLine2D& Line)
{
    Axis.AssignPoints(Line);
    Min = geoInfinite;
    Max = -geoInfinite;
}

// The parameter is in units of the axis length, so two intervals can be compared only if both were
// taken on the same axis.
void TgeoPseudoRadius::AddXY(double X, double Y)
{
    double t = Axis.GetParameterOfXY(true, X, Y);
    Min = std::min(Min, t);
    Max = std::max(Max, t);
}

// A gap must be real at Tol 0: intervals 0 to 1 and 1 to 2 touch and are not separated. A positive
// Tol makes separation easier to reach. Ordering Min and Max first turns an interval without
// points into the full range, which nothing is separated from.
bool TgeoPseudoRadius::Separated(const TgeoPseudoRadius& A, const TgeoPseudoRadius& B, double Tol)
{
    return std::min(A.Min, A.Max) + Tol > std::max(B.Min, B.Max) ||
           std::min(B.Min, B.Max) + Tol > std::max(A.Min, A.Max);
}

// Defined here, where TgeoPolygon2D is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
TgeoOBB2D::TgeoOBB2D() = default;
TgeoOBB2D::~TgeoOBB2D() = default;

std::unique_ptr<TgeoOBB2D> TgeoOBB2D::CreateFor(const TgeoPolygon2D& Polygon, const TgeoPoint2D* Direction)
{
    auto b = std::make_unique<TgeoOBB2D>();
    b->Fit(Polygon, Direction);
    return b;
}

std::unique_ptr<TgeoOBB2D> CreateForPolygon(const TgeoPolygon2D& Polygon)
{
    return TgeoOBB2D::CreateFor(Polygon, nullptr);
}

// Widens the present box and does not start a new one; the fitting methods therefore call
// Box.Reset first.
void TgeoOBB2D::AddPolygonPoints(const TgeoPolygon2D& Polygon)
{
    for (int i = 0; i < Polygon.GetCount(); ++i)
        Box.AddPoint(Polygon.Vertex(i));
    fPolygon.reset();
}

void TgeoOBB2D::Fit(const TgeoPolygon2D& Polygon, const TgeoPoint2D* Direction)
{
    if (Direction)
    {
        Box.Reset(0, 0, Direction->X, Direction->Y);
        AddPolygonPoints(Polygon);
    }
    else
    {
        // A smallest enclosing rectangle has a side along an edge of the convex hull, so trying
        // the hull's edges is enough.
        auto copy = Polygon.CreateNormalizedCopy(1e-6);
        auto hull = copy->CreateConvexHull();
        FitMinArea(*hull);
    }
    fPolygon.reset();
}

// Tries only the directions of the given edges, so pass a convex hull to get the true minimum. An
// empty polygon leaves Box as it was.
void TgeoOBB2D::FitMinArea(const TgeoPolygon2D& Polygon)
{
    int n = Polygon.GetCount();
    if (n == 0)
        return;
    double cx = 0, cy = 0;
    Polygon.GetCentroid(cx, cy);
    double best = geoInfinite;
    int bestIndex = -1;
    for (int i = 0; i < n; ++i)
    {
        double dx, dy;
        Polygon.GetEdgeVector(i, dx, dy, false);
        Box.Reset(cx, cy, dx, dy);
        AddPolygonPoints(Polygon);
        double a = Box.GetArea();
        // Strictly less, so the first of several equally good edges wins.
        if (a < best)
        {
            best = a;
            bestIndex = i;
        }
    }
    // Box still holds the last edge tried, so the best one has to be fitted again.
    if (bestIndex >= 0)
    {
        double dx, dy;
        Polygon.GetEdgeVector(bestIndex, dx, dy, false);
        Box.Reset(cx, cy, dx, dy);
        AddPolygonPoints(Polygon);
    }
    fPolygon.reset();
}

void TgeoOBB2D::Inflate(double D)
{
    Box.Inflate(D);
    fPolygon.reset();
}

void TgeoOBB2D::InflateSides(double DMinU, double DMinV, double DMaxU, double DMaxV)
{
    Box.InflateSides(DMinU, DMinV, DMaxU, DMaxV);
    fPolygon.reset();
}

void TgeoOBB2D::Assign(const TgeoOBB2D& Other)
{
    Box.Assign(Other.Box);
    fPolygon.reset();
}

// The reference stays valid only until the next change through this class, which deletes the
// polygon. Code that alters the public Box directly does not trigger that.
const TgeoPolygon2D& TgeoOBB2D::GetPolygon() const
{
    if (!fPolygon)
    {
        fPolygon = TgeoPolygon2D::Create();
        for (int k = 0; k < 4; ++k)
            fPolygon->AddPoint(Box.GetCornerX(k), Box.GetCornerY(k), 1e-6);
    }
    return *fPolygon;
}

std::unique_ptr<TgeoBoundingBox2D> TgeoOBB2D::GetBoundingBox() const
{
    auto b = TgeoBoundingBox2D::Create();
    IncludeInBox(*b);
    return b;
}

// Extends B and keeps what it already covers, so several boxes can be gathered into one.
void TgeoOBB2D::IncludeInBox(TgeoBoundingBox2D& B) const
{
    for (int k = 0; k < 4; ++k)
        B.IncludeXY(Box.GetCornerX(k), Box.GetCornerY(k));
}

// The point must lie inside by more than Tol: with U from 0 to 10 and Tol 0.1, u = 0.05 is
// rejected. Points on the border fail at Tol 0.
bool TgeoOBB2D::ContainsPoint(const TgeoPoint2D& P, double Tol) const
{
    double u, v;
    Box.System.GlobalToLocalXY(u, v, P.X, P.Y);
    return Box.MinU < u - Tol && u + Tol < Box.MaxU && Box.MinV < v - Tol && v + Tol < Box.MaxV;
}

namespace
{
std::unique_ptr<TgeoLine2D> AxisLine(const TgeoSystem2D& s, const TgeoPoint2D& axis, bool Straight)
{
    double x0 = s.Origin.X, y0 = s.Origin.Y;
    if (Straight)
        return std::make_unique<TgeoStraightLine2D>(-1, x0, y0, x0 + axis.X, y0 + axis.Y);
    return std::make_unique<TgeoLine2D>(-1, x0, y0, x0 + axis.X, y0 + axis.Y);
}

// Both callbacks must add the points of their shape to the interval they are given. One separating
// axis proves the shapes apart, so the rest are skipped.
bool NoAxisSeparates(const TgeoEdgeList2D& axes, const std::function<void(TgeoPseudoRadius&)>& first,
                     const std::function<void(TgeoPseudoRadius&)>& second)
{
    for (int i = 0; i < axes.GetCount(); ++i)
    {
        TgeoPseudoRadius a, b;
        a.SetAxis(*axes.GetEdge(i));
        b.SetAxis(*axes.GetEdge(i));
        first(a);
        second(b);
        if (TgeoPseudoRadius::Separated(a, b, 0))
            return false;
    }
    return true;
}
} // namespace

std::unique_ptr<TgeoLine2D> TgeoOBB2D::GetAxis1Line(bool Straight) const
{
    return AxisLine(Box.System, Box.System.Axis1, Straight);
}

std::unique_ptr<TgeoLine2D> TgeoOBB2D::GetAxis2Line(bool Straight) const
{
    return AxisLine(Box.System, Box.System.Axis2, Straight);
}

void TgeoOBB2D::ProjectCorners(TgeoPseudoRadius& PR) const
{
    for (int k = 0; k < 4; ++k)
        PR.AddXY(Box.GetCornerX(k), Box.GetCornerY(k));
}

// For two rectangles the two axis directions of each are all that need testing. Boxes that just
// touch count as intersecting.
bool TgeoOBB2D::Intersects(const TgeoOBB2D& Other) const
{
    if (!Box.IsValid() || !Other.Box.IsValid())
        return false;
    TgeoEdgeList2D axes;
    axes.AddEdge(GetAxis1Line(false), 0, 1e-6);
    axes.AddEdge(GetAxis2Line(false), 0, 1e-6);
    axes.AddEdge(Other.GetAxis1Line(false), 0, 1e-6);
    axes.AddEdge(Other.GetAxis2Line(false), 0, 1e-6);
    return NoAxisSeparates(
        axes, [this](TgeoPseudoRadius& p) { ProjectCorners(p); },
        [&Other](TgeoPseudoRadius& p) { Other.ProjectCorners(p); });
}

// Tests the piece from P1 to P2, whatever kind Line is. On the normal (-dy, dx) both points fall
// on one value: for (0,0) to (4,0) that is 0, while a box with y from 1 to 3 covers 0.25 to 0.75,
// so they are apart.
bool TgeoOBB2D::IntersectsLine(const TgeoLine2D& Line) const
{
    double dx = Line.P2.X - Line.P1.X, dy = Line.P2.Y - Line.P1.Y;
    TgeoEdgeList2D axes;
    axes.AddEdge(std::make_unique<TgeoLine2D>(-1, 0, 0, -dy, dx), 0, 1e-6);
    axes.AddEdge(std::make_unique<TgeoLine2D>(-1, 0, 0, dx, dy), 0, 1e-6);
    axes.AddEdge(GetAxis1Line(false), 0, 1e-6);
    axes.AddEdge(GetAxis2Line(false), 0, 1e-6);
    return NoAxisSeparates(
        axes, [this](TgeoPseudoRadius& p) { ProjectCorners(p); },
        [&Line](TgeoPseudoRadius& p)
        {
            p.AddXY(Line.P1.X, Line.P1.Y);
            p.AddXY(Line.P2.X, Line.P2.Y);
        });
}

} // namespace sy
