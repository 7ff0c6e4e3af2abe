/*
 * Implements the axis-parallel box and its counterpart in a turned local system: growing, moving,
 * containment, intersection and clipping. A cleared box holds inverted bounds at plus and minus
 * geoInfinite; the Include methods funnel into IncludeXY, which turns the first point into a box
 * of zero size and then widens it. Corners and sides are numbered counterclockwise from the lower
 * left, and the intersection and clipping loops rely on that order. The relative box keeps its
 * bounds in local coordinates, so its system must be set before points are added.
 */
#include "Geometry2D/geoBoundingBox2D.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

bool TgeoBoundingBox2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* b = dynamic_cast<const TgeoBoundingBox2D*>(&Other);
    return b && IsEqualBox(*b, Tol);
}

// A source of another class is ignored and leaves the box unchanged.
void TgeoBoundingBox2D::Assign(const TgeoObject2D& Source)
{
    if (auto* b = dynamic_cast<const TgeoBoundingBox2D*>(&Source))
        AssignBox(*b);
}

void TgeoBoundingBox2D::Translate(double DX, double DY)
{
    MinX += DX;
    MaxX += DX;
    MinY += DY;
    MaxY += DY;
}

// The result encloses turned corners, so turning by an angle and back generally leaves a larger
// box than before.
void TgeoBoundingBox2D::Rotate(double Angle, double CX, double CY)
{
    double xs[4] = {MinX, MaxX, MaxX, MinX}, ys[4] = {MinY, MinY, MaxY, MaxY};
    // The corners and the centre must be read before Clear replaces the bounds they come from.
    double mx = GetCenterX(), my = GetCenterY();
    Clear();
    for (int k = 0; k < 4; ++k)
    {
        double ax = xs[k], ay = ys[k];
        RotateXY(ax, ay, CX, CY, Angle);
        double bx = xs[k], by = ys[k];
        RotateXY(bx, by, mx, my, Angle);
        RotateXY(bx, by, CX, CY, Angle);
        IncludeXY(ax, ay);
        IncludeXY(bx, by);
    }
}

// Expects F not to be negative, since the bounds are multiplied in place without being sorted
// again; ScaleXY goes through SetCoords, which does sort them.
void TgeoBoundingBox2D::Scale(double F)
{
    MinX *= F;
    MinY *= F;
    MaxX *= F;
    MaxY *= F;
}

void TgeoBoundingBox2D::ScaleXY(double SX, double SY)
{
    SetCoords(MinX * SX, MinY * SY, MaxX * SX, MaxY * SY);
}

void TgeoBoundingBox2D::Transform(const TgeoTransform2D& T)
{
    double x0 = MinX, y0 = MinY, x1 = MaxX, y1 = MaxY;
    T.TransformPoint(x0, y0);
    T.TransformPoint(x1, y1);
    SetCoords(x0, y0, x1, y1);
}

// Mirroring exchanges the roles of the corners: X bounds 1..3 mirrored at X = 0 become -1 and -3,
// which SetCoords puts back in order as -3..-1.
void TgeoBoundingBox2D::MirrorAtPoint(double X, double Y)
{
    TgeoPoint2D a(MinX, MinY), b(MaxX, MaxY);
    a.MirrorAtPoint(X, Y);
    b.MirrorAtPoint(X, Y);
    SetCoords(a.X, a.Y, b.X, b.Y);
}

void TgeoBoundingBox2D::MirrorAtLine(double X1, double Y1, double X2, double Y2)
{
    TgeoPoint2D a(MinX, MinY), b(MaxX, MaxY);
    a.MirrorAtLine(X1, Y1, X2, Y2);
    b.MirrorAtLine(X1, Y1, X2, Y2);
    SetCoords(a.X, a.Y, b.X, b.Y);
}

// The four values share one key, so only their order tells them apart; ReadData has to follow the
// same order.
void TgeoBoundingBox2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    WriteGeoDouble(Writer, Key, MinX);
    WriteGeoDouble(Writer, Key, MinY);
    WriteGeoDouble(Writer, Key, MaxX);
    WriteGeoDouble(Writer, Key, MaxY);
}

bool TgeoBoundingBox2D::ReadData(IspDataBlockReader& Reader)
{
    // Reading stops at the first failure and the later bounds keep their old values, so the result
    // has to be checked before the box is used.
    bool ok = Reader.ReadDouble(MinX) && Reader.ReadDouble(MinY) && Reader.ReadDouble(MaxX) &&
              Reader.ReadDouble(MaxY);
    Valid = true;
    return ok;
}

// The bounds are inverted on purpose: IsValid recognizes the empty state by them even without the
// flag.
void TgeoBoundingBox2D::Clear()
{
    Valid = false;
    MinX = MinY = geoInfinite;
    MaxX = MaxY = -geoInfinite;
}

// Accepts any two opposite corners and sorts each axis on its own.
void TgeoBoundingBox2D::SetCoords(double X1, double Y1, double X2, double Y2)
{
    MinX = std::min(X1, X2);
    MaxX = std::max(X1, X2);
    MinY = std::min(Y1, Y2);
    MaxY = std::max(Y1, Y2);
    Valid = true;
}

void TgeoBoundingBox2D::IncludeXY(double X, double Y)
{
    // While the flag is unset the stored bounds are discarded rather than merged, so the first
    // point alone defines the box.
    if (!Valid)
    {
        MinX = MaxX = X;
        MinY = MaxY = Y;
        Valid = true;
        return;
    }
    MinX = std::min(MinX, X);
    MaxX = std::max(MaxX, X);
    MinY = std::min(MinY, Y);
    MaxY = std::max(MaxY, Y);
}

void TgeoBoundingBox2D::IncludeLine(const TgeoLine2D& Line)
{
    IncludePoint(Line.P1);
    IncludePoint(Line.P2);
}

// Only vertices contribute; an empty polygon leaves the box as it was.
void TgeoBoundingBox2D::IncludePolygon(const TgeoPolygon2D& Polygon)
{
    for (int i = 0; i < Polygon.GetCount(); ++i)
        IncludePoint(Polygon.Vertex(i));
}

// Other must hold real bounds, because a cleared box would contribute corners at plus and minus
// geoInfinite. The bounds are copied first, so Other may be this box.
void TgeoBoundingBox2D::IncludeBox(const TgeoBoundingBox2D& Other)
{
    double x0 = Other.MinX, y0 = Other.MinY, x1 = Other.MaxX, y1 = Other.MaxY;
    IncludeXY(x0, y0);
    IncludeXY(x1, y0);
    IncludeXY(x1, y1);
    IncludeXY(x0, y1);
}

// Two opposite corners of the enclosing square are enough, as IncludeXY treats each axis
// separately.
void TgeoBoundingBox2D::IncludeCircle(const TgeoCircle2D& Circle)
{
    IncludeXY(Circle.Center.X - Circle.Radius, Circle.Center.Y - Circle.Radius);
    IncludeXY(Circle.Center.X + Circle.Radius, Circle.Center.Y + Circle.Radius);
}

void TgeoBoundingBox2D::IncludeArc(const TgeoArc2D& Arc)
{
    double x0, y0, x1, y1;
    Arc.GetBounds(x0, y0, x1, y1);
    IncludeXY(x0, y0);
    IncludeXY(x1, y1);
}

// Bounds without the flag count as well once all four have left their cleared values. The
// comparisons are strict, so a box fresh from Clear fails them.
bool TgeoBoundingBox2D::IsValid() const
{
    return Valid || (MinX < geoInfinite && MinY < geoInfinite && MaxX > -geoInfinite && MaxY > -geoInfinite);
}

bool TgeoBoundingBox2D::HasFiniteBounds() const
{
    return std::abs(MinX) < geoInfinite && std::abs(MinY) < geoInfinite && std::abs(MaxX) < geoInfinite &&
           std::abs(MaxY) < geoInfinite;
}

// A cleared box reports 2 * geoInfinite here, not 0, so an empty box has to be detected through
// IsValid.
double TgeoBoundingBox2D::GetWidth() const
{
    return std::abs(MaxX - MinX);
}

double TgeoBoundingBox2D::GetHeight() const
{
    return std::abs(MaxY - MinY);
}

void TgeoBoundingBox2D::GetBounds(double& AMinX, double& AMinY, double& AMaxX, double& AMaxY) const
{
    AMinX = MinX;
    AMinY = MinY;
    AMaxX = MaxX;
    AMaxY = MaxY;
}

// Corners are 0 lower left, 1 lower right, 2 upper right and 3 upper left, so side k runs from
// corner k to (k + 1) % 4. Other indexes yield geoInfinite.
double TgeoBoundingBox2D::GetCornerX(int Index) const
{
    switch (Index)
    {
    case 0:
    case 3:
        return MinX;
    case 1:
    case 2:
        return MaxX;
    default:
        return geoInfinite;
    }
}

double TgeoBoundingBox2D::GetCornerY(int Index) const
{
    switch (Index)
    {
    case 0:
    case 1:
        return MinY;
    case 2:
    case 3:
        return MaxY;
    default:
        return geoInfinite;
    }
}

// Tests the two stored points. For a segment that is sufficient, because a box is convex.
bool TgeoBoundingBox2D::ContainsLine(const TgeoLine2D& Line, double Tol) const
{
    return ContainsPoint(Line.P1, Tol) && ContainsPoint(Line.P2, Tol);
}

bool TgeoBoundingBox2D::ContainsPolygon(const TgeoPolygon2D& Polygon, double Tol) const
{
    // Without this test an empty polygon would pass the loop below and count as contained.
    if (Polygon.IsEmpty())
        return false;
    for (int i = 0; i < Polygon.GetCount(); ++i)
        if (!ContainsPoint(Polygon.Vertex(i), Tol))
            return false;
    return true;
}

// The lower-left and upper-right corners carry all four bounds, so the other two corners need no
// test.
bool TgeoBoundingBox2D::ContainsBox(const TgeoBoundingBox2D& Other, double Tol) const
{
    return ContainsXY(Other.MinX, Other.MinY, Tol) && ContainsXY(Other.MaxX, Other.MaxY, Tol);
}

bool TgeoBoundingBox2D::ContainsCircle(const TgeoCircle2D& Circle, double Tol) const
{
    double cx = Circle.Center.X, cy = Circle.Center.Y, r = Circle.Radius;
    return ContainsXY(cx - r, cy - r, Tol) && ContainsXY(cx + r, cy + r, Tol);
}

bool TgeoBoundingBox2D::ContainsArc(const TgeoArc2D& Arc) const
{
    auto region = Arc.CreateSegmentRegion(1e-6);
    return ContainsPolygon(*region, 1e-6);
}

// A positive Tol makes touching boxes overlap, and also boxes with a gap smaller than Tol. At Tol
// 0 the ranges 0..2 and 2..4 do not overlap, since 2 > 2 is false.
bool TgeoBoundingBox2D::Overlaps(const TgeoBoundingBox2D& Other, double Tol) const
{
    return std::min(MaxX, Other.MaxX) > std::max(MinX, Other.MinX) - Tol &&
           std::min(MaxY, Other.MaxY) > std::max(MinY, Other.MinY) - Tol;
}

// Tol works the other way round than in Overlaps: the common part must be wider than Tol in both
// directions. Boxes that merely touch can thus overlap and still give nullptr here.
std::unique_ptr<TgeoBoundingBox2D> TgeoBoundingBox2D::CreateIntersection(const TgeoBoundingBox2D& Other,
                                                                         double Tol) const
{
    double lx = std::max(MinX, Other.MinX), ly = std::max(MinY, Other.MinY);
    double hx = std::min(MaxX, Other.MaxX), hy = std::min(MaxY, Other.MaxY);
    if (lx + Tol >= hx || ly + Tol >= hy)
        return nullptr;
    return CreateRect(lx, ly, hx, hy);
}

// The corners may come in any order. The differences must stay strictly below Tol, so a Tol of 0
// never matches.
bool TgeoBoundingBox2D::SameBounds(double X1, double Y1, double X2, double Y2, double Tol) const
{
    return std::abs(MinX - std::min(X1, X2)) < Tol && std::abs(MinY - std::min(Y1, Y2)) < Tol &&
           std::abs(MaxX - std::max(X1, X2)) < Tol && std::abs(MaxY - std::max(Y1, Y2)) < Tol;
}

// Returns this box's side: 0 bottom, 1 right, 2 top, 3 left, or -1. Only the coordinate across the
// side is compared, so boxes lying apart along it match too, and the first match wins when several
// sides fit.
int TgeoBoundingBox2D::FindTouchingSide(const TgeoBoundingBox2D& Other, double Tol) const
{
    if (std::abs(MinY - Other.MaxY) < Tol)
        return 0;
    if (std::abs(MaxX - Other.MinX) < Tol)
        return 1;
    if (std::abs(MaxY - Other.MinY) < Tol)
        return 2;
    if (std::abs(MinX - Other.MaxX) < Tol)
        return 3;
    return -1;
}

void TgeoBoundingBox2D::Inflate(double DX, double DY)
{
    InflateSides(DX, DY, DX, DY);
}

// Positive amounts move each side outwards, negative ones inwards. Meant for a box that already
// has points, since shifting cleared bounds outwards would make IsValid accept them.
void TgeoBoundingBox2D::InflateSides(double DMinX, double DMinY, double DMaxX, double DMaxY)
{
    MinX -= DMinX;
    MinY -= DMinY;
    MaxX += DMaxX;
    MaxY += DMaxY;
}

// The centre and half sizes are taken before any bound changes. X bounds 2..6 with F = 1.5 have
// centre 4 and half width 3, which gives 1..7.
void TgeoBoundingBox2D::ScaleAboutCenter(double F)
{
    double cx = GetCenterX(), cy = GetCenterY(), hw = (MaxX - MinX) / 2 * F, hh = (MaxY - MinY) / 2 * F;
    MinX = cx - hw;
    MaxX = cx + hw;
    MinY = cy - hh;
    MaxY = cy + hh;
}

std::unique_ptr<TgeoPolygon2D> TgeoBoundingBox2D::CreatePolygon() const
{
    return TgeoPolygon2D::CreateRect(MinX, MinY, MaxX, MaxY);
}

// Edge k runs from corner k to the next one, so the outline is closed and counterclockwise.
std::unique_ptr<TgeoEdgeList2D> TgeoBoundingBox2D::CreateEdgeList() const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    r->AddEdge(std::make_unique<TgeoLine2D>(-1, MinX, MinY, MaxX, MinY), 0, 1e-6);
    r->AddEdge(std::make_unique<TgeoLine2D>(-1, MaxX, MinY, MaxX, MaxY), 0, 1e-6);
    r->AddEdge(std::make_unique<TgeoLine2D>(-1, MaxX, MaxY, MinX, MaxY), 0, 1e-6);
    r->AddEdge(std::make_unique<TgeoLine2D>(-1, MinX, MaxY, MinX, MinY), 0, 1e-6);
    return r;
}

// Treats the box as a filled area: a segment lying wholly inside counts as intersecting, even
// though it crosses no side.
bool TgeoBoundingBox2D::IntersectsSegmentXY(double X1, double Y1, double X2, double Y2, double Tol) const
{
    double dx = X2 - X1, dy = Y2 - Y1;
    double sx0 = std::min(X1, X2), sx1 = std::max(X1, X2), sy0 = std::min(Y1, Y2), sy1 = std::max(Y1, Y2);
    // Nearly vertical and nearly horizontal segments are decided by ranges alone, which keeps tiny
    // values of dx and dy out of the slab divisions.
    if (std::abs(dx) < Tol)
    {
        if (!(MinX - Tol < sx0 && sx1 < MaxX + Tol))
            return false;
        return std::min(sy1, MaxY) > std::max(sy0, MinY) - Tol;
    }
    if (std::abs(dy) < Tol)
    {
        if (!(MinY - Tol < sy0 && sy1 < MaxY + Tol))
            return false;
        return std::min(sx1, MaxX) > std::max(sx0, MinX) - Tol;
    }
    // Quick rejection by the segment's own extent. Passing it is not enough for a sloped segment,
    // which may still run past a corner.
    if (!(std::min(sx1, MaxX) > std::max(sx0, MinX) - Tol && std::min(sy1, MaxY) > std::max(sy0, MinY) - Tol))
        return false;
    // A sloped segment meets the box (grown by Tol) when its parameter
    // ranges inside the x slab and the y slab overlap.
    double t0 = 0, t1 = 1;
    auto slab = [&](double p, double d, double lo, double hi)
    {
        double a = (lo - p) / d, b = (hi - p) / d;
        // A negative direction enters the slab at its high side, so the two parameters have to be
        // put in order.
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    };
    slab(X1, dx, MinX - Tol, MaxX + Tol);
    slab(Y1, dy, MinY - Tol, MaxY + Tol);
    // For a box 0..4 by 0..4, Tol 0 and the segment (-3, 2) to (2, 7), x allows t from 0.6 and y
    // only up to 0.4: the segment passes the upper-left corner outside.
    return t0 <= t1;
}

bool TgeoBoundingBox2D::IntersectsLine(const TgeoLine2D& Line, double Tol) const
{
    if (Line.HasEndPoint())
        return IntersectsSegmentXY(Line.P1.X, Line.P1.Y, Line.P2.X, Line.P2.Y, Tol);
    // An unbounded line cuts the box when it has at least one corner on each side of it; corners
    // that SideXY assigns to neither side do not count.
    if (Line.IsStraightLine())
    {
        TgeoHNFLine2D h(&Line);
        bool plus = false, minus = false;
        for (int k = 0; k < 4; ++k)
        {
            int s = h.SideXY(GetCornerX(k), GetCornerY(k), Tol);
            plus = plus || s == 1;
            minus = minus || s == -1;
        }
        return plus && minus;
    }
    // What remains has a start but no end. Each side is tested against it, and the first hit
    // decides.
    auto edges = CreateEdgeList();
    for (int i = 0; i < edges->GetCount(); ++i)
    {
        double t1, t2;
        if (edges->GetEdge(i)->GetIntersectionParams(Line, t1, Tol, t2))
            return true;
    }
    return false;
}

// An edge lying inside the box counts as a hit, while a polygon that surrounds the box without any
// edge reaching it gives false.
bool TgeoBoundingBox2D::IntersectsPolygonEdges(const TgeoPolygon2D& Polygon, double Tol) const
{
    int n = Polygon.GetCount();
    for (int i = 0; i < n; ++i)
    {
        // The remainder joins the last vertex to the first, so the closing edge is tested too.
        const TgeoPoint2D &a = Polygon.Vertex(i), &b = Polygon.Vertex((i + 1) % n);
        if (IntersectsSegmentXY(a.X, a.Y, b.X, b.Y, Tol))
            return true;
    }
    return false;
}

bool TgeoBoundingBox2D::IntersectsCircle(const TgeoCircle2D& Circle, double Tol) const
{
    double cx = Circle.Center.X, cy = Circle.Center.Y, r = Circle.Radius;
    // Cheap rejection: the circle's enclosing square must not lie Tol or more away from the box on
    // either axis. Only then are the four sides tested against the circle.
    if (std::min(MaxX, cx + r) - std::max(MinX, cx - r) <= -Tol)
        return false;
    if (std::min(MaxY, cy + r) - std::max(MinY, cy - r) <= -Tol)
        return false;
    for (int k = 0; k < 4; ++k)
        if (Circle.IntersectsSegmentXY(GetCornerX(k), GetCornerY(k), GetCornerX((k + 1) % 4),
                                       GetCornerY((k + 1) % 4), Tol))
            return true;
    return false;
}

// Tol applies only to the comparison of the bounds; the arc is then intersected with the sides at
// a fixed 1e-6.
bool TgeoBoundingBox2D::IntersectsArc(const TgeoArc2D& Arc, double Tol) const
{
    TgeoBoundingBox2D ab;
    ab.IncludeArc(Arc);
    if (!Overlaps(ab, Tol))
        return false;
    auto edges = CreateEdgeList();
    for (int i = 0; i < edges->GetCount(); ++i)
    {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (Arc.IntersectLine(*edges->GetEdge(i), x1, y1, x2, y2, 1e-6) > 0)
            return true;
    }
    return false;
}

// Clips the unbounded carrier line, whatever the extent of Line. The result runs from the left
// side to the right, or from bottom to top for a vertical line, regardless of the direction of
// Line.
std::unique_ptr<TgeoLine2D> TgeoBoundingBox2D::ClipStraightLine(const TgeoLine2D& Line, double Tol) const
{
    double dx = Line.P2.X - Line.P1.X, dy = Line.P2.Y - Line.P1.Y;
    std::unique_ptr<TgeoLine2D> r;
    if (std::abs(dx) > Tol && std::abs(dy) > Tol)
    {
        double M = 0, C = 0;
        Line.GetSlopeIntercept(M, C, 1e-6);
        // Finds the line's point at one vertical side, or moves it along the line to the top or
        // bottom if it misses that side. For a box 0..4 by 0..4 and y = 2x - 2, x = 0 gives y =
        // -2, which becomes (1, 0), and x = 4 gives y = 6, which becomes (3, 4).
        auto atSide = [&](double x, double& px, double& py)
        {
            double y = M * x + C;
            if (MinY <= y && y <= MaxY)
            {
                px = x;
                py = y;
                return;
            }
            py = y < MinY ? MinY : MaxY;
            // M cannot be zero here, as this branch requires both dx and dy to exceed Tol.
            px = (py - C) / M;
        };
        double x0, y0, x1, y1;
        atSide(MinX, x0, y0);
        atSide(MaxX, x1, y1);
        // A line that passes above or below the box ends up with both ends
        // moved out of the box along its top or bottom: it has no part inside.
        if (!ContainsXY(x0, y0, Tol) || !ContainsXY(x1, y1, Tol))
            return nullptr;
        r = std::make_unique<TgeoLine2D>(-1, x0, y0, x1, y1);
    }
    else if (std::abs(dx) > Tol)
    {
        if (!ContainsY(Line.P1.Y, Tol))
            return nullptr;
        r = std::make_unique<TgeoLine2D>(-1, MinX, Line.P1.Y, MaxX, Line.P1.Y);
    }
    else
    {
        if (!ContainsX(Line.P1.X, Tol))
            return nullptr;
        r = std::make_unique<TgeoLine2D>(-1, Line.P1.X, MinY, Line.P1.X, MaxY);
    }
    r->Tag = Line.Tag;
    return r;
}

// With the origin inside, the result runs from the origin to the exit point. With the origin
// outside, it keeps the order of ClipStraightLine, so its P1 may be the end farther from the
// origin.
std::unique_ptr<TgeoLine2D> TgeoBoundingBox2D::ClipRay(const TgeoLine2D& Ray, double Tol) const
{
    if (!ContainsPoint(Ray.P1, Tol))
    {
        // The origin lies outside: the part of the carrier line inside the
        // box lies wholly before or wholly behind it, and only the part
        // before it belongs to the ray.
        auto inside = ClipStraightLine(Ray, 1e-6);
        if (!inside)
            return nullptr;
        const double t1 = Ray.GetParameterOfXY(true, inside->P1.X, inside->P1.Y);
        const double t2 = Ray.GetParameterOfXY(true, inside->P2.X, inside->P2.Y);
        if (t1 < 0 && t2 < 0)
            return nullptr;
        // If just one end lies behind the origin, the origin takes its place so that the piece
        // does not extend backwards.
        if (t1 < 0)
            inside->P1.SetXY(Ray.P1.X, Ray.P1.Y);
        else if (t2 < 0)
            inside->P2.SetXY(Ray.P1.X, Ray.P1.Y);
        return inside;
    }
    double DX = Ray.P2.X - Ray.P1.X, DY = Ray.P2.Y - Ray.P1.Y;
    for (int k = 0; k < 4; ++k)
    {
        double cx = GetCornerX(k), cy = GetCornerY(k);
        double ex = cx - GetCornerX((k + 1) % 4), ey = cy - GetCornerY((k + 1) % 4);
        // Solves origin + t * D = corner - s * e by cross products, with s running from 0 at
        // corner k to 1 at the next. A zero divisor means that the side is parallel to the ray.
        double c = DX * ey - ex * DY;
        if (c == 0)
            continue;
        double t = (ey * (cx - Ray.P1.X) - ex * (cy - Ray.P1.Y)) / c;
        // Sides behind the origin are skipped, as is a side on which the origin itself lies, so
        // that the exit side is found instead.
        if (!(t > 0))
            continue;
        double s = (DX * (cy - Ray.P1.Y) - DY * (cx - Ray.P1.X)) / c;
        // For a box 0..4 by 0..4, origin (1, 2) and direction (1, 0), the right side gives c = -4,
        // t = 3 and s = 0.5, so the ray leaves there.
        if (0 <= s && s <= 1)
        {
            double x, y;
            Ray.GetPointAt(x, y, true, t);
            return std::make_unique<TgeoLine2D>(-1, Ray.P1.X, Ray.P1.Y, x, y);
        }
    }
    // Reached when no side is hit ahead, for example when P1 and P2 coincide and each c is 0.
    return nullptr;
}

void TgeoRelBBox2D::Clear()
{
    MinU = MinV = geoInfinite;
    MaxU = MaxV = -geoInfinite;
    System.Reset();
}

void TgeoRelBBox2D::Reset(double X, double Y, double DX, double DY)
{
    // Clear also resets the system, so the new origin and direction have to be set after it.
    Clear();
    System.SetOriginAndDirection(X, Y, DX, DY);
}

void TgeoRelBBox2D::Assign(const TgeoRelBBox2D& Other)
{
    System.Assign(Other.System);
    MinU = Other.MinU;
    MinV = Other.MinV;
    MaxU = Other.MaxU;
    MaxV = Other.MaxV;
}

// The inverted start bounds let the first point set both ends of each range without a flag. Bounds
// gathered earlier are not converted if the system changes.
void TgeoRelBBox2D::AddXY(double X, double Y)
{
    double u, v;
    System.GlobalToLocalXY(u, v, X, Y);
    MinU = std::min(MinU, u);
    MinV = std::min(MinV, v);
    MaxU = std::max(MaxU, u);
    MaxV = std::max(MaxV, v);
}

double TgeoRelBBox2D::GetWidth() const
{
    return std::abs(MaxU - MinU);
}

double TgeoRelBBox2D::GetHeight() const
{
    return std::abs(MaxV - MinV);
}

bool TgeoRelBBox2D::IsValid() const
{
    return MinU < geoInfinite && MinV < geoInfinite && MaxU > -geoInfinite && MaxV > -geoInfinite;
}

// Uses the corner order of TgeoBoundingBox2D, but counterclockwise in local coordinates. On false,
// U and V are not written.
bool TgeoRelBBox2D::LocalCorner(int Index, double& U, double& V) const
{
    if (!IsValid() || Index < 0 || Index > 3)
        return false;
    U = Index == 0 || Index == 3 ? MinU : MaxU;
    V = Index < 2 ? MinV : MaxV;
    return true;
}

// Both local coordinates are needed, since either can contribute to the global X in a turned
// system. An invalid box or index gives 0, not geoInfinite as in TgeoBoundingBox2D.
double TgeoRelBBox2D::GetCornerX(int Index) const
{
    double u, v, x, y;
    if (!LocalCorner(Index, u, v))
        return 0;
    System.LocalToGlobalXY(x, y, u, v);
    return x;
}

double TgeoRelBBox2D::GetCornerY(int Index) const
{
    double u, v, x, y;
    if (!LocalCorner(Index, u, v))
        return 0;
    System.LocalToGlobalXY(x, y, u, v);
    return y;
}

// The amounts are measured along the local axes. Apply it only after points have been added, as
// shifted start values would pass IsValid.
void TgeoRelBBox2D::InflateSides(double DMinU, double DMinV, double DMaxU, double DMaxV)
{
    MinU -= DMinU;
    MinV -= DMinV;
    MaxU += DMaxU;
    MaxV += DMaxV;
}

} // namespace sy
