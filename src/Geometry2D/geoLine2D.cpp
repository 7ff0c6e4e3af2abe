/*
 * Computes with 2D lines given by two points, P1 and P2, as plain segments, rays and straight
 * lines, and with lines in normal form. Most queries work on a relative parameter t along P1 to
 * P2, 0 at P1 and 1 at P2: a point or crossing is turned into t, ContainsParam says whether t
 * belongs to the line, and GetPointAt turns t back into coordinates. To ignore the bounds of the
 * other line, callers first make a straight line of it or use GetIntersectionParamWith. Splitting,
 * extending and offsetting change the points in place, while overlaps and crossings come back as
 * new objects, null when there is none.
 */
#include "Geometry2D/geoLine2D.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoVectors2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// The sign gives the turn from a to b, positive for counterclockwise, and 0 means parallel, so
// swapping the arguments flips the sign.
double Line2DCross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}
} // namespace

std::unique_ptr<TgeoLine2D> TgeoLine2D::CreateFromPoints(const TgeoPoint2D& A, const TgeoPoint2D& B, int Tag)
{
    auto l = std::make_unique<TgeoLine2D>(Tag);
    l->SetPoints(A, B);
    return l;
}

// Any kind of line may be the source, but the result is always a plain segment; a ray's two points
// simply become its ends.
std::unique_ptr<TgeoLine2D> TgeoLine2D::CreateCopy(const TgeoLine2D& Source)
{
    auto l = std::make_unique<TgeoLine2D>(0);
    l->AssignPoints(Source);
    return l;
}

std::unique_ptr<TgeoRay2D> TgeoRay2D::CreateCopy(const TgeoLine2D& Source)
{
    auto l = std::make_unique<TgeoRay2D>(0);
    l->AssignPoints(Source);
    return l;
}

std::unique_ptr<TgeoStraightLine2D> TgeoStraightLine2D::CreateCopy(const TgeoLine2D& Source)
{
    auto l = std::make_unique<TgeoStraightLine2D>(0);
    l->AssignPoints(Source);
    return l;
}

// The cast also lets rays and straight lines through, as they derive from this class; the class
// comparison in IsSameLine is what tells them from a segment.
bool TgeoLine2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* l = dynamic_cast<const TgeoLine2D*>(&Other);
    return l && IsSameLine(*l, Tol);
}

bool TgeoRay2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* l = dynamic_cast<const TgeoRay2D*>(&Other);
    return l && IsSameLine(*l, Tol);
}

bool TgeoStraightLine2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* l = dynamic_cast<const TgeoStraightLine2D*>(&Other);
    return l && IsSameLine(*l, Tol);
}

// A source that is no line is ignored without notice and leaves the points as they were.
void TgeoLine2D::Assign(const TgeoObject2D& Source)
{
    if (auto* l = dynamic_cast<const TgeoLine2D*>(&Source))
        AssignPoints(*l);
}

void TgeoLine2D::Translate(double DX, double DY)
{
    P1.Translate(DX, DY);
    P2.Translate(DX, DY);
}

void TgeoLine2D::Rotate(double Angle, double CX, double CY)
{
    P1.Rotate(Angle, CX, CY);
    P2.Rotate(Angle, CX, CY);
}

void TgeoLine2D::Scale(double F)
{
    P1.Scale(F);
    P2.Scale(F);
}

void TgeoLine2D::ScaleXY(double SX, double SY)
{
    P1.ScaleXY(SX, SY);
    P2.ScaleXY(SX, SY);
}

void TgeoLine2D::Transform(const TgeoTransform2D& T)
{
    P1.Transform(T);
    P2.Transform(T);
}

void TgeoLine2D::MirrorAtPoint(double X, double Y)
{
    P1.MirrorAtPoint(X, Y);
    P2.MirrorAtPoint(X, Y);
}

void TgeoLine2D::MirrorAtLine(double X1, double Y1, double X2, double Y2)
{
    P1.MirrorAtLine(X1, Y1, X2, Y2);
    P2.MirrorAtLine(X1, Y1, X2, Y2);
}

void TgeoLine2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    P1.WriteData(Key, Writer);
    P2.WriteData(Key, Writer);
}

// The points must be read in the order WriteData writes them; when P1 fails, P2 is not read.
bool TgeoLine2D::ReadData(IspDataBlockReader& Reader)
{
    return P1.ReadData(Reader) && P2.ReadData(Reader);
}

// In radians from -pi to pi, measured from P1 towards P2, so reversing the line changes the result
// by pi.
double TgeoLine2D::GetAngle() const
{
    return std::atan2(P2.Y - P1.Y, P2.X - P1.X);
}

double TgeoLine2D::GetLength() const
{
    return VectorLengthXY(P2.X - P1.X, P2.Y - P1.Y);
}

// Every negative ATag ends as -1 here, whereas the ray and straight line versions leave the copy's
// tag alone for a negative value.
std::unique_ptr<TgeoLine2D> TgeoLine2D::CloneWithTag(int ATag) const
{
    auto l = std::make_unique<TgeoLine2D>();
    l->AssignPoints(*this);
    l->Tag = ATag >= 0 ? ATag : -1;
    return l;
}

std::unique_ptr<TgeoLine2D> TgeoRay2D::CloneWithTag(int ATag) const
{
    auto l = TgeoRay2D::CreateCopy(*this);
    if (ATag >= 0)
        l->Tag = ATag;
    return l;
}

std::unique_ptr<TgeoLine2D> TgeoStraightLine2D::CloneWithTag(int ATag) const
{
    auto l = TgeoStraightLine2D::CreateCopy(*this);
    if (ATag >= 0)
        l->Tag = ATag;
    return l;
}

// X and Y are both the query point and the result. At equal distances P2 wins, because the
// comparison is strict.
bool TgeoLine2D::GetNearestEndPoint(double& X, double& Y) const
{
    if (P1.DistanceToXY(X, Y) < P2.DistanceToXY(X, Y))
    {
        X = P1.X;
        Y = P1.Y;
    }
    else
    {
        X = P2.X;
        Y = P2.Y;
    }
    return true;
}

bool TgeoRay2D::GetNearestEndPoint(double& X, double& Y) const
{
    X = P1.X;
    Y = P1.Y;
    return true;
}

std::unique_ptr<TgeoStraightLine2D> TgeoLine2D::CreateStraightLine() const
{
    return TgeoStraightLine2D::CreateCopy(*this);
}

std::unique_ptr<TgeoRay2D> TgeoLine2D::CreateRay() const
{
    return TgeoRay2D::CreateCopy(*this);
}

std::unique_ptr<TgeoPoint2D> TgeoLine2D::CreateIntersectionPoint(const TgeoLine2D& Other, double Tol) const
{
    double t1, t2;
    if (!GetIntersectionParams(Other, t1, Tol, t2))
        return nullptr;
    return CreatePointAt(true, t1);
}

// Solves P1 + T1 * d1 = Other.P1 + T2 * d2 by Cramer's rule. For (0,0)-(4,0) and (1,-1)-(1,1), e
// is -8, T1 = -2 / -8 = 0.25 and T2 = -4 / -8 = 0.5. Nearly parallel lines return false with T1
// and T2 unset; a crossing outside either line also returns false, but with both set.
bool TgeoLine2D::GetIntersectionParams(const TgeoLine2D& Other, double& T1, double Tol, double& T2) const
{
    double d1x = P2.X - P1.X, d1y = P2.Y - P1.Y;
    double d2x = Other.P2.X - Other.P1.X, d2y = Other.P2.Y - Other.P1.Y;
    double wx = Other.P1.X - P1.X, wy = Other.P1.Y - P1.Y;
    double e = Line2DCross(d1x, d1y, -d2x, -d2y);
    if (std::abs(e) <= std::abs(Tol))
        return false;
    T1 = Line2DCross(wx, wy, -d2x, -d2y) / e;
    T2 = Line2DCross(d1x, d1y, wx, wy) / e;
    return ContainsParam(T1, Tol) && Other.ContainsParam(T2, Tol);
}

// Collects the end points of each line that lie on the other; exactly two distinct ones bound the
// common stretch. The result carries tag -1.
std::unique_ptr<TgeoLine2D> TgeoLine2D::GetOverlap(const TgeoLine2D& Other, double Tol) const
{
    if (!IsCollinear(Other, Tol))
        return nullptr;
    if (Other.IsStraightLine())
        return CloneWithTag(-1);
    const TgeoPoint2D* pts[4];
    int n = 0;
    if (ContainsPoint(Other.P1, Tol))
        pts[n++] = &Other.P1;
    if (ContainsPoint(Other.P2, Tol))
        pts[n++] = &Other.P2;
    if (Other.ContainsPoint(P1, Tol))
        pts[n++] = &P1;
    if (Other.ContainsPoint(P2, Tol))
        pts[n++] = &P2;
    // More than two points come from end points both segments share (up to
    // identical segments): those count once, the first of them kept, so the
    // common stretch is found there too.
    if (n > 2)
    {
        int kept = 0;
        for (int i = 0; i < n; ++i)
        {
            bool repeated = false;
            for (int j = 0; j < kept && !repeated; ++j)
                repeated = pts[j]->IsEqualPoint(*pts[i], Tol);
            if (!repeated)
                pts[kept++] = pts[i];
        }
        n = kept;
    }
    if (n != 2)
        return nullptr;
    return std::make_unique<TgeoLine2D>(-1, pts[0]->X, pts[0]->Y, pts[1]->X, pts[1]->Y);
}

std::unique_ptr<TgeoLine2D> TgeoRay2D::GetOverlap(const TgeoLine2D& Other, double Tol) const
{
    if (!IsCollinear(Other, Tol))
        return nullptr;
    if (Other.IsStraightLine())
        return CloneWithTag(-1);
    // Two collinear rays that contain each other's start face one another, so starts at 0 and 5
    // give the segment between them. If only one start is contained, that ray lies wholly within
    // the other and is itself the overlap.
    if (Other.IsRay())
    {
        bool a = ContainsPoint(Other.P1, Tol);
        bool b = Other.ContainsPoint(P1, Tol);
        if (a && b)
            return std::make_unique<TgeoLine2D>(-1, Other.P1.X, Other.P1.Y, P1.X, P1.Y);
        if (a)
            return Other.CloneWithTag(-1);
        if (b)
            return CloneWithTag(-1);
        return nullptr;
    }
    return Other.GetOverlap(*this, Tol);
}

std::unique_ptr<TgeoLine2D> TgeoStraightLine2D::GetOverlap(const TgeoLine2D& Other, double Tol) const
{
    if (!IsCollinear(Other, Tol))
        return nullptr;
    if (Other.IsStraightLine())
        return CloneWithTag(-1);
    // Swapping the roles cannot go round in circles: the segment and ray versions answer a
    // straight line at once with their own copy.
    return Other.GetOverlap(*this, Tol);
}

// Measures how far both points of Other lie from the unbounded line through this one, so a gap
// along the line does not matter. Tol is a distance and must be above 0, since the comparison is
// strict.
bool TgeoLine2D::IsCollinear(const TgeoLine2D& Other, double Tol) const
{
    double nx, ny, d;
    GetNormalForm(nx, ny, d);
    return std::abs(SnapZero(nx * Other.P1.X + ny * Other.P1.Y - d)) < Tol &&
           std::abs(SnapZero(nx * Other.P2.X + ny * Other.P2.Y - d)) < Tol;
}

// Projects the point onto the line's direction. On (0,0)-(4,0) the point (1,3) has dot 4, which
// gives 0.25 when relative and the length 1 otherwise. A line of no length gives 0 instead of
// dividing by zero.
double TgeoLine2D::GetParameterOfXY(bool Relative, double X, double Y) const
{
    double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    double l = VectorLengthXY(dx, dy);
    if (l == 0)
        return 0;
    double dot = dx * (X - P1.X) + dy * (Y - P1.Y);
    return Relative ? dot / (l * l) : dot / l;
}

// The inverse of GetParameterOfXY for points on the line: T counts in line lengths when Relative,
// otherwise in units of distance from P1. T is not limited to the line's extent.
void TgeoLine2D::GetPointAt(double& X, double& Y, bool Relative, double T) const
{
    double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    if (!Relative)
        NormalizeXY(dx, dy);
    X = P1.X + T * dx;
    Y = P1.Y + T * dy;
}

std::unique_ptr<TgeoPoint2D> TgeoLine2D::CreatePointAt(bool Relative, double T) const
{
    double x, y;
    GetPointAt(x, y, Relative, T);
    return std::make_unique<TgeoPoint2D>(x, y);
}

// Returns geoInfinite when the foot of the perpendicular falls outside the line or the line has no
// length; GetDistanceTo relies on that value to fall back to the end points.
double TgeoLine2D::GetPerpendicularDistance(double X, double Y) const
{
    double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    double dd = dx * dx + dy * dy;
    if (dd == 0)
        return geoInfinite;
    double t = (dx * (X - P1.X) + dy * (Y - P1.Y)) / dd;
    if (!ContainsParam(t, 0))
        return geoInfinite;
    return VectorLengthXY(X - (P1.X + t * dx), Y - (P1.Y + t * dy));
}

double TgeoLine2D::GetDistanceTo(double X, double Y) const
{
    double d = GetPerpendicularDistance(X, Y);
    if (d >= geoInfinite)
        return std::min(P1.DistanceToXY(X, Y), P2.DistanceToXY(X, Y));
    return d;
}

// Only P1 serves as the fallback, because P2 merely gives the direction of a ray and does not end
// it.
double TgeoRay2D::GetDistanceTo(double X, double Y) const
{
    double d = GetPerpendicularDistance(X, Y);
    if (d >= geoInfinite)
        return P1.DistanceToXY(X, Y);
    return d;
}

// Both orders of the end points count as the same segment, so direction plays no part.
bool TgeoLine2D::IsSameLine(const TgeoLine2D& Other, double Tol) const
{
    if (&ClassType() != &Other.ClassType())
        return false;
    return (P1.IsEqualPoint(Other.P1, Tol) && P2.IsEqualPoint(Other.P2, Tol)) ||
           (P1.IsEqualPoint(Other.P2, Tol) && P2.IsEqualPoint(Other.P1, Tol));
}

// P2 may differ: after the start only the unit directions are compared, so a ray through (1,0)
// equals one through (5,0) from the same start.
bool TgeoRay2D::IsSameLine(const TgeoLine2D& Other, double Tol) const
{
    if (!Other.IsRay() || !P1.IsEqualPoint(Other.P1, Tol))
        return false;
    double ax, ay, bx, by;
    GetDirection(ax, ay, true);
    Other.GetDirection(bx, by, true);
    return std::abs(ax - bx) < Tol && std::abs(ay - by) < Tol;
}

bool TgeoStraightLine2D::IsSameLine(const TgeoLine2D& Other, double Tol) const
{
    return Other.IsStraightLine() && IsCollinear(Other, Tol);
}

// The cross product is not normalised, so Tol scales with both lengths: directions (10,0) and
// (10,0.01) give 0.1. A line of no length is parallel to everything.
bool TgeoLine2D::IsParallel(const TgeoLine2D& Other, double Tol) const
{
    double d1x = P2.X - P1.X, d1y = P2.Y - P1.Y;
    double d2x = Other.P2.X - Other.P1.X, d2y = Other.P2.Y - Other.P1.Y;
    return std::abs(d1x * d2y - d1y * d2x) <= Tol;
}

// Only Other is taken as unbounded; the crossing must still lie on this line.
bool TgeoLine2D::IntersectsLineOf(const TgeoLine2D& Other, double Tol) const
{
    auto s = Other.CreateStraightLine();
    double t1, t2;
    return GetIntersectionParams(*s, t1, Tol, t2);
}

// This line keeps the part from P1 to the crossing, and the part from there to the old P2 is
// returned. The copy has to be made before P2 moves, or the far end would be lost.
std::unique_ptr<TgeoLine2D> TgeoLine2D::SplitAt(const TgeoLine2D& Other, double Tol)
{
    auto s = Other.CreateStraightLine();
    double t1, t2;
    if (!GetIntersectionParams(*s, t1, Tol, t2))
        return nullptr;
    auto r = CloneWithTag(-1);
    double x, y;
    GetPointAt(x, y, true, t1);
    r->P1.SetXY(x, y);
    P2.SetXY(x, y);
    return r;
}

// Returns the segment from the old start to the crossing and moves the ray's start there. Other
// counts as unbounded, and the crossing must lie strictly ahead of the start. The caller's
// tolerance is not used; 1e-6 is.
std::unique_ptr<TgeoLine2D> TgeoRay2D::SplitAt(const TgeoLine2D& Other, double)
{
    double t = GetIntersectionParamWith(Other, 1e-6);
    if (!(t < geoInfinite && t > 0))
        return nullptr;
    double x, y;
    GetPointAt(x, y, true, t);
    auto r = CreateSegment();
    r->P2.SetXY(x, y);
    // Moving P2 by the same vector keeps the ray's direction and the length that relative
    // parameters are measured in.
    double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    SetCoords(x, y, x + dx, y + dy);
    return r;
}

// Can shorten as well as lengthen, since any t from 0 up moves P2. For (0,0)-(4,0), a line at x =
// 6 gives t = 1.5 and moves P2 to 6, one at x = 3 pulls P2 back to 3, and one at x = -2 gives t =
// -0.5 and moves P1. Parallel lines change nothing.
void TgeoLine2D::ExtendToLine(const TgeoLine2D& Other)
{
    double t = GetIntersectionParamWith(Other, 1e-6);
    if (!(t < geoInfinite))
        return;
    double x, y;
    GetPointAt(x, y, true, t);
    if (t >= 0)
        P2.SetXY(x, y);
    else
        P1.SetXY(x, y);
}

// Only a crossing behind the start has an effect, as the ray already reaches everything ahead. The
// new start lies on the same line, so the direction stays.
void TgeoRay2D::ExtendToLine(const TgeoLine2D& Other)
{
    double t = GetIntersectionParamWith(Other, 1e-6);
    if (!(t < geoInfinite) || !(t < 0))
        return;
    double x, y;
    GetPointAt(x, y, true, t);
    P1.SetXY(x, y);
}

void TgeoLine2D::GetDirection(double& DX, double& DY, bool Normalize) const
{
    DX = P2.X - P1.X;
    DY = P2.Y - P1.Y;
    if (Normalize)
        NormalizeXY(DX, DY);
}

void TgeoLine2D::GetNormal(double& NX, double& NY, bool LeftSide, bool Normalize) const
{
    double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    if (LeftSide)
    {
        NX = -dy;
        NY = dx;
    }
    else
    {
        NX = dy;
        NY = -dx;
    }
    if (Normalize)
        NormalizeXY(NX, NY);
}

// Points on the line satisfy NX * x + NY * y = D. The normal points to the left of P1 to P2, so
// larger values lie on the left.
void TgeoLine2D::GetNormalForm(double& NX, double& NY, double& D) const
{
    GetNormal(NX, NY, true, true);
    D = NX * P1.X + NY * P1.Y;
}

// A line whose X extent is within Tol has no usable slope: it returns false and leaves M and C
// untouched.
bool TgeoLine2D::GetSlopeIntercept(double& M, double& C, double Tol) const
{
    double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    if (std::abs(dx) <= Tol)
        return false;
    M = dy / dx;
    C = P1.Y - M * P1.X;
    return true;
}

bool TgeoLine2D::ContainsXY(double X, double Y, double Tol) const
{
    // The ends are tested first because the range check below allows no tolerance; a point just
    // beyond an end would otherwise be refused.
    if (P1.IsEqualXY(X, Y, Tol) || P2.IsEqualXY(X, Y, Tol))
        return true;
    double DX = P2.X - P1.X, DY = P2.Y - P1.Y;
    double dx = X - P1.X, dy = Y - P1.Y;
    // t is taken from one axis and then checked on both. If neither extent exceeds Tol, t stays 0
    // and the point is compared with P1.
    double t = 0;
    if (std::abs(DX) > Tol)
        t = dx / DX;
    else if (std::abs(DY) > Tol)
        t = dy / DY;
    return std::abs(t * DX - dx) < Tol && std::abs(t * DY - dy) < Tol && ContainsParam(t, 0);
}

// Only end points are tested, so two segments that cross in their interiors like a plus sign do
// not touch.
bool TgeoLine2D::Touches(const TgeoLine2D& Other, double Tol) const
{
    return ContainsPoint(Other.P1, Tol) || ContainsPoint(Other.P2, Tol) || Other.ContainsPoint(P1, Tol) ||
           Other.ContainsPoint(P2, Tol);
}

// The foot is written even when it lies outside the line and the result is false. Only a line of
// no length leaves FX and FY unset.
bool TgeoLine2D::ProjectXY(double& FX, double& FY, double X, double Y, double Tol) const
{
    double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    double dd = dx * dx + dy * dy;
    if (!(std::abs(dd) > 0))
        return false;
    double t = (dx * (X - P1.X) + dy * (Y - P1.Y)) / dd;
    GetPointAt(FX, FY, true, t);
    return ContainsParam(t, Tol);
}

std::unique_ptr<TgeoPoint2D> TgeoLine2D::CreateFootPointXY(double X, double Y, double Tol) const
{
    double fx, fy;
    if (!ProjectXY(fx, fy, X, Y, Tol))
        return nullptr;
    return std::make_unique<TgeoPoint2D>(fx, fy);
}

double TgeoLine2D::GetUnboundedDistance(double X, double Y) const
{
    double nx, ny;
    GetNormal(nx, ny, true, true);
    return std::abs((X - P1.X) * nx + (Y - P1.Y) * ny);
}

double TgeoLine2D::GetParameterOf(const TgeoPoint2D& P, bool Relative) const
{
    double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    double l = VectorLengthXY(dx, dy);
    double dot = dx * (P.X - P1.X) + dy * (P.Y - P1.Y);
    double div = Relative ? l * l : l;
    return div > 0 ? dot / div : dot;
}

// Gives the crossing as a parameter of this line without checking the extent of either line, so
// callers judge the range themselves. Parallel lines give geoInfinite, which callers must test
// before using the value.
double TgeoLine2D::GetIntersectionParamWith(const TgeoLine2D& Other, double Tol) const
{
    double d1x = P2.X - P1.X, d1y = P2.Y - P1.Y;
    double d2x = Other.P2.X - Other.P1.X, d2y = Other.P2.Y - Other.P1.Y;
    double e = Line2DCross(d1x, d1y, -d2x, -d2y);
    if (std::abs(Line2DCross(d1x, d1y, d2x, d2y)) <= std::abs(Tol))
        return geoInfinite;
    double wx = Other.P1.X - P1.X, wy = Other.P1.Y - P1.Y;
    return Line2DCross(wx, wy, -d2x, -d2y) / e;
}

bool TgeoLine2D::IsPerpendicular(const TgeoLine2D& Other, double Tol) const
{
    double ax, ay, bx, by;
    GetDirection(ax, ay, true);
    Other.GetDirection(bx, by, true);
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give no
    // number. Tol below is an angle in radians.
    double c = std::clamp(ax * bx + ay * by, -1.0, 1.0);
    return std::abs(std::acos(c) - geoHalfPi) < Tol;
}

bool TgeoLine2D::HasSameDirection(const TgeoLine2D& Other, double Tol) const
{
    double ax, ay, bx, by;
    GetDirection(ax, ay, true);
    Other.GetDirection(bx, by, true);
    return std::abs(ax - bx) < Tol && std::abs(ay - by) < Tol;
}

bool TgeoLine2D::OverlapsSegment(const TgeoPoint2D& A, const TgeoPoint2D& B, double Tol) const
{
    double nx, ny, d;
    GetNormalForm(nx, ny, d);
    if (!(std::abs(SnapZero(nx * A.X + ny * A.Y - d)) < Tol &&
          std::abs(SnapZero(nx * B.X + ny * B.Y - d)) < Tol))
        return false;
    // From here on Tol is a fraction of this line's length, while above it was a distance. This
    // line spans 0 to 1; on a length of 10, A at 12 and B at 15 give 1.2 and 1.5, a gap of 0.2.
    // Mere touching counts as overlap.
    double s1 = GetParameterOfXY(true, P1.X, P1.Y), s2 = GetParameterOfXY(true, P2.X, P2.Y);
    double a1 = GetParameterOfXY(true, A.X, A.Y), a2 = GetParameterOfXY(true, B.X, B.Y);
    if (std::min(s1, s2) - std::max(a1, a2) > Tol)
        return false;
    if (std::min(a1, a2) - std::max(s1, s2) > Tol)
        return false;
    return true;
}

// Intersects the parameter ranges of both lines, measured on this one, and the result runs in this
// line's direction. (0,0)-(10,0) and (4,0)-(14,0) give 0..1 and 0.4..1.4, so the part is
// (4,0)-(10,0). Unlike OverlapsSegment, mere touching gives nothing, and SameDirection must match
// the actual orientation.
std::unique_ptr<TgeoLine2D> TgeoLine2D::GetCommonPart(const TgeoLine2D& Other, bool SameDirection,
                                                      double Tol) const
{
    if (!IsCollinear(Other, Tol) || HasSameDirection(Other, Tol) != SameDirection)
        return nullptr;
    double s1 = GetParameterOfXY(true, P1.X, P1.Y), s2 = GetParameterOfXY(true, P2.X, P2.Y);
    double o1 = GetParameterOfXY(true, Other.P1.X, Other.P1.Y);
    double o2 = GetParameterOfXY(true, Other.P2.X, Other.P2.Y);
    double lo = std::max(std::min(s1, s2), std::min(o1, o2));
    double hi = std::min(std::max(s1, s2), std::max(o1, o2));
    if (!(hi - lo > Tol))
        return nullptr;
    double x1, y1, x2, y2;
    GetPointAt(x1, y1, true, lo);
    GetPointAt(x2, y2, true, hi);
    return std::make_unique<TgeoLine2D>(-1, x1, y1, x2, y2);
}

void TgeoLine2D::OrientByQuadrant(double VX, double VY, double Tol)
{
    int c = CalcOctantCode(P2.X - P1.X, P2.Y - P1.Y, Tol);
    if (c < 0)
        return;
    // VX decides codes 3, 4, 5 against 7, 0, 1, and VY decides 6 against 2, so four of the eight
    // codes reverse for any VX and VY. A value of 0 counts as negative.
    bool rev = false;
    if (VX > 0)
        rev = c == 3 || c == 4 || c == 5;
    else
        rev = c == 7 || c == 0 || c == 1;
    if (VY > 0)
        rev = rev || c == 6;
    else
        rev = rev || c == 2;
    if (rev)
        Reverse();
}

// Moves each real end outwards by Distance, a negative one inwards. A straight line has no ends to
// move, and P2 stays where the line has no end point.
void TgeoLine2D::Extend(double Distance)
{
    if (IsStraightLine())
        return;
    double ux, uy;
    GetDirection(ux, uy, true);
    P1.Translate(-Distance * ux, -Distance * uy);
    if (HasEndPoint())
        P2.Translate(Distance * ux, Distance * uy);
}

// A positive Distance moves to the right of P1 to P2: a line heading along (1,0) with Distance 2
// moves by (0,-2).
void TgeoLine2D::Offset(double Distance)
{
    double ux, uy;
    GetDirection(ux, uy, true);
    Translate(Distance * uy, -Distance * ux);
}

void TgeoLine2D::GlobalToLocal(const TgeoSystem2D& System)
{
    System.GlobalToLocal(P1);
    System.GlobalToLocal(P2);
}

void TgeoHNFLine2D::SetFromLine(const TgeoLine2D& Line)
{
    double nx, ny;
    Line.GetNormal(nx, ny, true, true);
    Normal.SetXY(nx, ny);
    Distance = nx * Line.P1.X + ny * Line.P1.Y;
}

// Points too close together to give a direction leave the former normal and distance in place. For
// (0,3)-(4,3) the normal is (0,1) and the distance 3.
void TgeoHNFLine2D::SetFromCoords(double X1, double Y1, double X2, double Y2)
{
    double l = VectorLengthXY(X2 - X1, Y2 - Y1);
    if (!(l > geoZeroSnap))
        return;
    Normal.SetXY(-(Y2 - Y1) / l, (X2 - X1) / l);
    Distance = Normal.X * X1 + Normal.Y * Y1;
}

// The distance must be taken before X changes, as both corrections need the original point.
void TgeoHNFLine2D::ProjectXY(double& X, double& Y) const
{
    double d = SignedDistanceXY(X, Y);
    X -= d * Normal.X;
    Y -= d * Normal.Y;
}

// Signed distances of 2 at A and -6 at B give t = 2 / 8 = 0.25. The range of t is not checked, so
// with both points on one side the result lies beyond A to B. Equal distances mean parallel and
// give null.
std::unique_ptr<TgeoPoint2D> TgeoHNFLine2D::IntersectSegment(const TgeoPoint2D& A, const TgeoPoint2D& B) const
{
    double da = SignedDistance(A), db = SignedDistance(B);
    if (std::abs(da - db) <= geoZeroSnap)
        return nullptr;
    double t = da / (da - db);
    return std::make_unique<TgeoPoint2D>(A.X + t * (B.X - A.X), A.Y + t * (B.Y - A.Y));
}

// Files the line under the side it lies on and cuts it only when its ends are on opposite sides.
// An end on the dividing line takes the side of the other end, so sides 1 and 0 give one uncut
// edge with side 1, and a line lying on it gets 0.
void TgeoHNFLine2D::SplitLine(const TgeoLine2D& Line, TgeoEdgeList2D& Edges, double Tol) const
{
    int a = Side(Line.P1, Tol), b = Side(Line.P2, Tol);
    if (a == 0)
    {
        Edges.AddEdgeCopy(&Line, b);
        return;
    }
    if (b != -a)
    {
        Edges.AddEdgeCopy(&Line, a);
        return;
    }
    auto x = IntersectLine(Line);
    if (!x)
        return;
    // Both pieces keep the direction of the line and meet in the same point, so the edges still
    // join.
    Edges.AddEdgeBetween(Line.P1, *x, a);
    Edges.AddEdgeBetween(*x, Line.P2, b);
}

} // namespace sy
