/*
 * Implements circles and the circular arcs built on them. A line is intersected with a circle by
 * solving for the line parameter, and two crossing circles are reduced to that case through their
 * radical line. An arc wraps a circle and two angles, lets the circle find the hits, and then
 * keeps those whose angle lies on the arc. Arcs run counter-clockwise from start to end, and the
 * setters normalise the angles so that the start is not above the end. End points are cached on
 * demand, so code that changes the circle or an angle has to drop them.
 */
#include "Geometry2D/geoCircle2D.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

bool TgeoCircle2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* c = dynamic_cast<const TgeoCircle2D*>(&Other);
    return c && IsEqualCircle(*c, Tol);
}

// An object of another class is ignored without a message, and the circle keeps its values.
void TgeoCircle2D::Assign(const TgeoObject2D& Source)
{
    if (auto* c = dynamic_cast<const TgeoCircle2D*>(&Source))
        AssignCircle(*c);
}

// The radius takes a single factor, so the result is still a circle whatever the transformation
// does to the axes.
void TgeoCircle2D::Transform(const TgeoTransform2D& T)
{
    Center.Transform(T);
    Radius *= T.GetScale();
}

void TgeoCircle2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    Center.WriteData(Key, Writer);
    WriteGeoDouble(Writer, Key, Radius);
}

// Reads in the order in which WriteData writes. The reading stops at the first failure, so a false
// result can leave a new centre beside the old radius.
bool TgeoCircle2D::ReadData(IspDataBlockReader& Reader)
{
    return Center.ReadData(Reader) && Reader.ReadDouble(Radius);
}

// The radius comparison is strict, so a tolerance of 0 makes even identical circles unequal.
bool TgeoCircle2D::IsEqualCircle(const TgeoCircle2D& Other, double Tol) const
{
    return Center.IsEqualPoint(Other.Center, Tol) && std::abs(Radius - Other.Radius) < Tol;
}

// Tests the filled disc, not the outline: the centre itself is contained when the radius is
// positive and Tol is 0.
bool TgeoCircle2D::ContainsPoint(double X, double Y, double Tol) const
{
    return Center.DistanceToXY(X, Y) < Radius + Tol;
}

// The distance is positive on both sides of the outline. With radius 5, a point 3 from the centre
// and one 7 from it both give 2.
double TgeoCircle2D::DistanceToOutline(double X, double Y) const
{
    return std::abs(Center.DistanceToXY(X, Y) - Radius);
}

// The result lies between -pi and pi, while arc angles can reach almost two pi, so arcs have to
// compare it modulo a full turn. The centre itself gives 0.
double TgeoCircle2D::AngleOfXY(double X, double Y) const
{
    return std::atan2(Y - Center.Y, X - Center.X);
}

void TgeoCircle2D::PointAtAngle(double& X, double& Y, double Angle) const
{
    X = Center.X + Radius * std::cos(Angle);
    Y = Center.Y + Radius * std::sin(Angle);
}

// X and Y are input and output. The distance is taken first because PointAtAngle overwrites them.
// For the centre, where the direction is undefined, the angle 0 selects the rightmost point.
double TgeoCircle2D::NearestPoint(double& X, double& Y) const
{
    double d = DistanceToOutline(X, Y);
    PointAtAngle(X, Y, AngleOfXY(X, Y));
    return d;
}

int TgeoCircle2D::IntersectLine(const TgeoLine2D& Line, double& X1, double& Y1, double& X2, double& Y2) const
{
    double dx = Line.P2.X - Line.P1.X, dy = Line.P2.Y - Line.P1.Y;
    double DD = dx * dx + dy * dy;
    // A line without direction has no quadratic to solve.
    if (!(Radius > 0) || !(Line.GetLength() > 0) || DD == 0)
        return 0;
    double ex = Line.P1.X - Center.X, ey = Line.P1.Y - Center.Y;
    double R2 = Radius * Radius;
    double t1 = 0, t2 = 0;
    // Inserting P1 + t * (dx, dy) into the circle equation gives a quadratic in t, here divided by
    // the squared radius. For radius 5 at the origin and a line from (-10, 0) to (10, 0) it is 16
    // t^2 - 16 t + 3 = 0, with roots 0.25 and 0.75, which are the points (-5, 0) and (5, 0).
    double q = QuadraticRoots(t1, t2, DD / R2, 2 * (ex * dx + ey * dy) / R2, (ex * ex + ey * ey) / R2 - 1);
    if (q < 0)
        return 0;
    double ax = Line.P1.X + t1 * dx, ay = Line.P1.Y + t1 * dy;
    double bx = Line.P1.X + t2 * dx, by = Line.P1.Y + t2 * dy;
    if (q == 0)
    {
        X1 = X2 = ax;
        Y1 = Y2 = ay;
        // The line itself decides which parameters belong to it, so the same code serves bounded
        // and unbounded lines.
        return Line.ContainsParam(t1, 0) ? 1 : 0;
    }
    // Both points are written before the parameters are checked. Callers must go by the returned
    // count, since the coordinates can hold rejected hits.
    X1 = ax;
    Y1 = ay;
    X2 = bx;
    Y2 = by;
    bool in1 = Line.ContainsParam(t1, 0), in2 = Line.ContainsParam(t2, 0);
    if (in1 && in2)
        return 2;
    if (in1)
        return 1;
    // A single hit is reported in the first pair, so the second point has to be moved there.
    if (in2)
    {
        X1 = bx;
        Y1 = by;
        return 1;
    }
    return 0;
}

int TgeoCircle2D::IntersectCircle(const TgeoCircle2D& Other, double& X1, double& Y1, double& X2,
                                  double& Y2) const
{
    double d = Center.DistanceTo(Other.Center);
    // Circles with a common centre have no direction between them and no radical line. Identical
    // circles therefore report no hits as well.
    if (!(d > 0))
        return 0;
    if (d < std::abs(Radius + Other.Radius))
    {
        // The common points of both circles lie on the radical line, so cutting it with this
        // circle finds them. If one circle lies inside the other, the line passes outside both and
        // the count is 0.
        auto l = RadicalLine(Other);
        return l ? IntersectLine(*l, X1, Y1, X2, Y2) : 0;
    }
    X1 = X2 = Center.X + Radius * (Other.Center.X - Center.X) / d;
    Y1 = Y2 = Center.Y + Radius * (Other.Center.Y - Center.Y) / d;
    return 1;
}

std::unique_ptr<TgeoStraightLine2D> TgeoCircle2D::RadicalLine(const TgeoCircle2D& Other) const
{
    const TgeoPoint2D &c1 = Center, &c2 = Other.Center;
    double R1 = Radius, R2 = Other.Radius;
    double dx = c1.X - c2.X, dy = c1.Y - c2.Y;
    double K = -(c2.X * c2.X + c2.Y * c2.Y - R2 * R2 - c1.X * c1.X - c1.Y * c1.Y + R1 * R1);
    // Solves for y when the centres differ in y, and for x otherwise, so that the division is
    // never by zero. Equal centres reach the null result.
    if (std::abs(dy) > 0)
    {
        double c = K / (2 * dy);
        return std::make_unique<TgeoStraightLine2D>(-1, 0, c, 1, c - dx / dy);
    }
    if (std::abs(dx) > 0)
    {
        double c = K / (2 * dx);
        return std::make_unique<TgeoStraightLine2D>(-1, c, 0, c - dy / dx, 1);
    }
    return nullptr;
}

namespace
{
// X and Y hold the reference point on entry and the chosen hit on return. With no hit they stay
// unchanged and the result is false. Two hits at equal distance yield the second one.
bool TakeNearest(int n, double x1, double y1, double x2, double y2, double& X, double& Y)
{
    if (n == 1)
    {
        X = x1;
        Y = y1;
        return true;
    }
    if (n == 2)
    {
        double d1 = VectorLength(x1 - X, y1 - Y), d2 = VectorLength(x2 - X, y2 - Y);
        if (d1 < d2)
        {
            X = x1;
            Y = y1;
        }
        else
        {
            X = x2;
            Y = y2;
        }
        return true;
    }
    return false;
}
} // namespace

bool TgeoCircle2D::IntersectLineNearest(const TgeoLine2D& Line, double& X, double& Y) const
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int n = IntersectLine(Line, x1, y1, x2, y2);
    return TakeNearest(n, x1, y1, x2, y2, X, Y);
}

bool TgeoCircle2D::IntersectCircleNearest(const TgeoCircle2D& Other, double& X, double& Y) const
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int n = IntersectCircle(Other, x1, y1, x2, y2);
    return TakeNearest(n, x1, y1, x2, y2, X, Y);
}

// The helper circle has the segment from the centre to the point as its diameter. By Thales'
// theorem it cuts this circle where the tangents from the point touch. For radius 3 at the origin
// and the point (5, 0), the chord is at x = 1.8 with y = 2.4 and -2.4. A point inside the circle
// has no tangents and gives null.
std::unique_ptr<TgeoLine2D> TgeoCircle2D::CreateTangentChord(double X, double Y) const
{
    TgeoCircle2D aux((Center.X + X) / 2, (Center.Y + Y) / 2, Center.DistanceToXY(X, Y) / 2);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (IntersectCircle(aux, x1, y1, x2, y2) != 2)
        return nullptr;
    return std::make_unique<TgeoLine2D>(-1, x1, y1, x2, y2);
}

// Treats the circle as a disc, so a segment wholly inside it counts as a hit. If neither end is
// inside, the point of the segment nearest to the centre decides.
bool TgeoCircle2D::IntersectsSegmentXY(double X1, double Y1, double X2, double Y2, double Tol) const
{
    if (ContainsPoint(X1, Y1, Tol) || ContainsPoint(X2, Y2, Tol))
        return true;
    double dx = X2 - X1, dy = Y2 - Y1;
    double dd = dx * dx + dy * dy;
    // A segment without length is just its end points, which have been tested already; going on
    // would divide by zero.
    if (!(dd > 0))
        return false;
    // Converts the tolerance from a length to a share of the segment: 0.1 on a segment of length
    // 10 becomes 0.01.
    double e = Tol / std::sqrt(dd);
    double t = ((Center.X - X1) * dx + (Center.Y - Y1) * dy) / dd;
    return -e < t && t < 1 + e && ContainsPoint(X1 + t * dx, Y1 + t * dy, Tol);
}

// The corners run counter-clockwise from the lower left. Null is not a possible result, even for
// radius 0.
std::unique_ptr<TgeoPolygon2D> TgeoCircle2D::CreateBoundingSquare() const
{
    auto p = TgeoPolygon2D::Create();
    double R = Radius;
    p->AddPoint(Center.X - R, Center.Y - R, 1e-6);
    p->AddPoint(Center.X + R, Center.Y - R, 1e-6);
    p->AddPoint(Center.X + R, Center.Y + R, 1e-6);
    p->AddPoint(Center.X - R, Center.Y + R, 1e-6);
    return p;
}

std::unique_ptr<TgeoPolygon2D> TgeoCircle2D::ToPolygonStep(bool Inscribed, double Step) const
{
    // A step that does not advance would never end.
    if (!(Radius > 0) || !(Step > 0))
        return nullptr;
    auto p = TgeoPolygon2D::Create();
    // This equals Radius / cos(Step / 2), the distance at which the tangents of two neighbouring
    // touching points meet. For radius 10 and a quarter turn it is about 14.14, the corner of the
    // enclosing square.
    double outer = Radius * std::sqrt(std::tan(Step / 2) * std::tan(Step / 2) + 1);
    double s = Inscribed ? Step : Step / 2;
    int k = 0;
    for (double a = 0; a <= geoTwoPi; a += s, ++k)
    {
        // An enclosing polygon advances by half steps: even points touch the circle and odd ones
        // are the outer corners.
        double r = Inscribed || k % 2 == 0 ? Radius : outer;
        p->AddPoint(Center.X + r * std::cos(a), Center.Y + r * std::sin(a), 1e-6);
    }
    return p;
}

// N is the number of steps in a full turn, so N = 4 gives a step of a quarter turn. The test keeps
// zero out of the division and negative steps out of the loop.
std::unique_ptr<TgeoPolygon2D> TgeoCircle2D::ToPolygon(int N, bool Inscribed) const
{
    if (N <= 0)
        return nullptr;
    return ToPolygonStep(Inscribed, geoTwoPi / N);
}

std::unique_ptr<TgeoArc2D> TgeoArc2D::Copy() const
{
    auto a = std::make_unique<TgeoArc2D>();
    a->AssignArc(*this);
    return a;
}

// Copies the angles as they are, without normalising them again, and drops the cached points
// because they belong to the former arc.
void TgeoArc2D::AssignArc(const TgeoArc2D& Other)
{
    fCircle.Center.AssignPoint(Other.fCircle.Center);
    fCircle.Radius = Other.fCircle.Radius;
    fStartAngle = Other.fStartAngle;
    fEndAngle = Other.fEndAngle;
    DropCachedPoints();
}

void TgeoArc2D::Set(double X, double Y, double R, double AStartAngle, double AEndAngle)
{
    fCircle.Set(X, Y, R);
    // This call normalises against the old end angle and may shift the start down by a turn. The
    // next call normalises both angles again, which undoes a shift that the new end does not need.
    SetStartAngle(AStartAngle);
    SetEndAngle(AEndAngle);
    DropCachedPoints();
}

void TgeoArc2D::SetByPoints(const TgeoPoint2D& Centre, const TgeoPoint2D& StartPoint, double R,
                            const TgeoPoint2D& EndPoint)
{
    // Centre and radius come first because the angles are measured from the centre. The two points
    // supply directions only and need not lie at distance R.
    fCircle.Center.AssignPoint(Centre);
    fCircle.Radius = R;
    SetStartAngleFromPoint(StartPoint);
    SetEndAngleFromPoint(EndPoint);
    DropCachedPoints();
}

void TgeoArc2D::SetStartAngle(double A)
{
    fStartAngle = A;
    NormalizeAngles();
}

void TgeoArc2D::SetEndAngle(double A)
{
    fEndAngle = A;
    NormalizeAngles();
}

// Brings both angles into one positive turn and then lowers the start by a turn if it is above the
// end. An arc from 350 to 10 degrees is thus stored as -10 to 10, so that a range test works
// across angle 0.
void TgeoArc2D::NormalizeAngles()
{
    fStartAngle = PositiveAngle(fStartAngle);
    fEndAngle = PositiveAngle(fEndAngle);
    // A full turn and 0 are the same direction; the snap gives both one stored value, even after
    // rounding. An arc set from 0 to two pi ends with equal angles, which GetBounds reads as a
    // whole circle.
    if (std::abs(fEndAngle - geoTwoPi) < geoZeroSnap)
        fEndAngle = 0;
    if (std::abs(fStartAngle - geoTwoPi) < geoZeroSnap)
        fStartAngle = 0;
    if (fStartAngle > fEndAngle)
        fStartAngle -= geoTwoPi;
    DropCachedPoints();
}

bool TgeoArc2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* a = dynamic_cast<const TgeoArc2D*>(&Other);
    return a && IsEqualArc(*a, Tol);
}

void TgeoArc2D::Assign(const TgeoObject2D& Source)
{
    if (auto* a = dynamic_cast<const TgeoArc2D*>(&Source))
        AssignArc(*a);
}

// Moving the centre leaves the angles alone, but the cached end points would still be at the old
// place.
void TgeoArc2D::Translate(double DX, double DY)
{
    fCircle.Translate(DX, DY);
    DropCachedPoints();
}

void TgeoArc2D::Scale(double F)
{
    fCircle.Scale(F);
    DropCachedPoints();
}

void TgeoArc2D::ScaleXY(double SX, double SY)
{
    fCircle.ScaleXY(SX, SY);
    DropCachedPoints();
}

// Derives the angles from end points that were moved along with the circle, so the circle has to
// be moved first. Swap is for reflections, which reverse the direction of travel. Mirroring the
// arc from 0 to 90 degrees at the Y axis puts its ends at 180 and 90; swapped they give 90 to 180,
// unswapped they would give the remaining three quarters.
void TgeoArc2D::AnglesFromPoints(const TgeoPoint2D& S, const TgeoPoint2D& E, bool Swap)
{
    fStartAngle = fCircle.AngleOfXY(Swap ? E.X : S.X, Swap ? E.Y : S.Y);
    fEndAngle = fCircle.AngleOfXY(Swap ? S.X : E.X, Swap ? S.Y : E.Y);
    NormalizeAngles();
}

void TgeoArc2D::Rotate(double Angle, double CX, double CY)
{
    // The end points must be taken before the circle moves. They are fresh copies, not the cached
    // points, because they are about to be changed.
    auto s = CreateStartPoint(), e = CreateEndPoint();
    fCircle.Rotate(Angle, CX, CY);
    s->Rotate(Angle, CX, CY);
    e->Rotate(Angle, CX, CY);
    AnglesFromPoints(*s, *e, false);
}

void TgeoArc2D::MirrorAtPoint(double X, double Y)
{
    auto s = CreateStartPoint(), e = CreateEndPoint();
    fCircle.MirrorAtPoint(X, Y);
    s->MirrorAtPoint(X, Y);
    e->MirrorAtPoint(X, Y);
    // Reflection at a point is a half turn and keeps the direction of travel, so the ends are not
    // swapped.
    AnglesFromPoints(*s, *e, false);
}

void TgeoArc2D::MirrorAtLine(double X1, double Y1, double X2, double Y2)
{
    auto s = CreateStartPoint(), e = CreateEndPoint();
    fCircle.MirrorAtLine(X1, Y1, X2, Y2);
    s->MirrorAtLine(X1, Y1, X2, Y2);
    e->MirrorAtLine(X1, Y1, X2, Y2);
    AnglesFromPoints(*s, *e, true);
}

void TgeoArc2D::Transform(const TgeoTransform2D& T)
{
    auto s = CreateStartPoint(), e = CreateEndPoint();
    fCircle.Transform(T);
    s->Transform(T);
    e->Transform(T);
    AnglesFromPoints(*s, *e, T.IsMirroring());
}

void TgeoArc2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    fCircle.WriteData(Key, Writer);
    WriteGeoDouble(Writer, Key, fStartAngle);
    WriteGeoDouble(Writer, Key, fEndAngle);
}

bool TgeoArc2D::ReadData(IspDataBlockReader& Reader)
{
    // The angles are stored as read, without normalising, so methods that loop over them or reduce
    // them have to cope with odd values.
    bool ok = fCircle.ReadData(Reader) && Reader.ReadDouble(fStartAngle) && Reader.ReadDouble(fEndAngle);
    // Dropped even after a failed read, since the circle or the start angle may have changed by
    // then.
    DropCachedPoints();
    return ok;
}

double TgeoArc2D::GetSweepAngle() const
{
    return std::abs(PositiveAngle(fEndAngle) - PositiveAngle(fStartAngle));
}

// Looks for the angle in several equivalent forms, because the stored range can begin below 0
// while the caller's angle may come from atan2 or from another turn.
bool TgeoArc2D::ContainsAngle(double Angle, double Tol) const
{
    double a1 = ReduceAngle(Angle);
    if (fStartAngle - Tol <= a1 && a1 <= fEndAngle + Tol)
        return true;
    double a2 = PositiveAngle(Angle);
    if (fStartAngle - Tol <= a2 && a2 <= fEndAngle + Tol)
        return true;
    // An arc across angle 0 that sweeps more than a half turn starts below
    // -pi: the angle is looked for in the turn that begins at the start.
    const double from = fStartAngle - Tol;
    if (!std::isfinite(Angle) || !std::isfinite(from))
        return false;
    // Measures how far the angle lies beyond the start. For an arc from -4 to 2 and the angle 2.5
    // with Tol = 0, the remainder of 6.5 is about 0.217, which is within the sweep of 6. fmod
    // keeps the sign of its first argument, hence the added turn below.
    double a = std::fmod(Angle - from, geoTwoPi);
    if (a < 0)
        a += geoTwoPi;
    return a <= fEndAngle + Tol - from;
}

// Accepts the whole sector between centre and arc, not just the curve. Intersection hits already
// lie on the circle, so for them this amounts to the angle test. Tol serves both as a length and
// as an angle in radians.
bool TgeoArc2D::ContainsXY(double X, double Y, double Tol) const
{
    return fCircle.ContainsPoint(X, Y, Tol) && ContainsAngle(AngleOfXY(X, Y), Tol);
}

void TgeoArc2D::PointAtAngle(double& X, double& Y, double Angle) const
{
    // Angles beyond the arc yield its nearer end in the stored range; Angle is not reduced by full
    // turns first. The inner maximum keeps the upper limit from falling below the lower one, which
    // std::clamp does not allow.
    fCircle.PointAtAngle(X, Y, std::clamp(Angle, fStartAngle, std::max(fStartAngle, fEndAngle)));
}

std::unique_ptr<TgeoPoint2D> TgeoArc2D::CreateStartPoint() const
{
    double x, y;
    fCircle.PointAtAngle(x, y, fStartAngle);
    return std::make_unique<TgeoPoint2D>(x, y);
}

std::unique_ptr<TgeoPoint2D> TgeoArc2D::CreateEndPoint() const
{
    double x, y;
    fCircle.PointAtAngle(x, y, fEndAngle);
    return std::make_unique<TgeoPoint2D>(x, y);
}

// Builds the point on first use and keeps it. The arc owns it, so callers should not hold the
// reference across a change to the arc.
const TgeoPoint2D& TgeoArc2D::GetStartPoint() const
{
    if (!fStartPoint)
        fStartPoint = CreateStartPoint();
    return *fStartPoint;
}

const TgeoPoint2D& TgeoArc2D::GetEndPoint() const
{
    if (!fEndPoint)
        fEndPoint = CreateEndPoint();
    return *fEndPoint;
}

// X and Y receive the nearest point of the full circle even when the result is false, which tells
// that this point is off the arc.
bool TgeoArc2D::ProjectToArc(double& X, double& Y, double PX, double PY, double Tol) const
{
    X = PX;
    Y = PY;
    fCircle.NearestPoint(X, Y);
    return ContainsAngle(AngleOfXY(X, Y), Tol);
}

double TgeoArc2D::DistanceToXY(double X, double Y) const
{
    double nx = X, ny = Y;
    fCircle.NearestPoint(nx, ny);
    if (ContainsAngle(AngleOfXY(nx, ny), 1e-6))
        return VectorLength(nx - X, ny - Y);
    // When the nearest circle point is off the arc, one of the ends is closest. For the arc of
    // radius 1 from 0 to 90 degrees and the point (0, -2), the distances are about 2.24 and 3, so
    // 2.24 is returned.
    return std::min(GetStartPoint().DistanceToXY(X, Y), GetEndPoint().DistanceToXY(X, Y));
}

bool TgeoArc2D::IsEqualArc(const TgeoArc2D& Other, double Tol) const
{
    return fCircle.IsEqualCircle(Other.fCircle, Tol) && std::abs(fStartAngle - Other.fStartAngle) < Tol &&
           std::abs(fEndAngle - Other.fEndAngle) < Tol;
}

// Gives a unit vector that continues the arc past its end: an end at 90 degrees yields (-1, 0).
// StartTangentBackwards is the counterpart that leaves the arc at its start.
void TgeoArc2D::EndTangent(double& DX, double& DY) const
{
    DX = std::cos(fEndAngle + geoHalfPi);
    DY = std::sin(fEndAngle + geoHalfPi);
}

void TgeoArc2D::StartTangentBackwards(double& DX, double& DY) const
{
    DX = std::cos(fStartAngle - geoHalfPi);
    DY = std::sin(fStartAngle - geoHalfPi);
}

// Keeps the hits that lie on By, which may be an arc other than this one, and moves a lone
// survivor into the first pair. When two hits shrink to one, both pairs hold that point.
int TgeoArc2D::FilterHits(int n, double& X1, double& Y1, double& X2, double& Y2, const TgeoArc2D& By,
                          double Tol) const
{
    if (n == 2)
    {
        bool a = By.ContainsXY(X1, Y1, Tol), b = By.ContainsXY(X2, Y2, Tol);
        if (a && b)
            return 2;
        if (a)
        {
            X2 = X1;
            Y2 = Y1;
            return 1;
        }
        if (b)
        {
            X1 = X2;
            Y1 = Y2;
            return 1;
        }
        return 0;
    }
    if (n == 1)
        return By.ContainsXY(X1, Y1, Tol) ? 1 : 0;
    return 0;
}

int TgeoArc2D::IntersectLine(const TgeoLine2D& Line, double& X1, double& Y1, double& X2, double& Y2,
                             double Tol) const
{
    // The coordinates are passed by reference, so the inner call has filled them before FilterHits
    // reads them.
    return FilterHits(fCircle.IntersectLine(Line, X1, Y1, X2, Y2), X1, Y1, X2, Y2, *this, Tol);
}

int TgeoArc2D::IntersectCircle(const TgeoCircle2D& Circle, double& X1, double& Y1, double& X2, double& Y2,
                               double Tol) const
{
    return FilterHits(fCircle.IntersectCircle(Circle, X1, Y1, X2, Y2), X1, Y1, X2, Y2, *this, Tol);
}

int TgeoArc2D::IntersectArc(const TgeoArc2D& Arc, double& X1, double& Y1, double& X2, double& Y2,
                            double Tol) const
{
    // The first pass keeps hits on this arc, the second those that are also on the other one. The
    // returned count, not the circle's, has to go into the second pass.
    int n = IntersectCircle(Arc.fCircle, X1, Y1, X2, Y2, Tol);
    return FilterHits(n, X1, Y1, X2, Y2, Arc, Tol);
}

bool TgeoArc2D::IntersectLineNearest(const TgeoLine2D& Line, double& X, double& Y) const
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int n = IntersectLine(Line, x1, y1, x2, y2, 1e-6);
    return TakeNearest(n, x1, y1, x2, y2, X, Y);
}

bool TgeoArc2D::IntersectCircleNearest(const TgeoCircle2D& Circle, double& X, double& Y) const
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int n = IntersectCircle(Circle, x1, y1, x2, y2, 1e-6);
    return TakeNearest(n, x1, y1, x2, y2, X, Y);
}

bool TgeoArc2D::IntersectArcNearest(const TgeoArc2D& Other, double& X, double& Y) const
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int n = IntersectArc(Other, x1, y1, x2, y2, 1e-6);
    return TakeNearest(n, x1, y1, x2, y2, X, Y);
}

void TgeoArc2D::GetBounds(double& MinX, double& MinY, double& MaxX, double& MaxY) const
{
    double cx = fCircle.Center.X, cy = fCircle.Center.Y, R = fCircle.Radius;
    // Equal angles stand for the full circle here, as they are what normalising leaves of a full
    // turn.
    if (fEndAngle <= fStartAngle)
    {
        MinX = cx - R;
        MinY = cy - R;
        MaxX = cx + R;
        MaxY = cy + R;
        return;
    }
    // Angles from a file can be huge or not finite; such an arc sweeps
    // whole turns (or none can be walked): it takes the circle's box.
    if (!(std::fabs(fStartAngle) < 1e6 && std::fabs(fEndAngle) < 1e6 && fEndAngle - fStartAngle < 4 * geoPi))
    {
        // The condition is negated so that NaN, which fails every comparison, also ends up here.
        // The limits keep the loop below short and its casts to long in range.
        MinX = cx - R;
        MinY = cy - R;
        MaxX = cx + R;
        MaxY = cy + R;
        return;
    }
    auto s = CreateStartPoint(), e = CreateEndPoint();
    // The box of the two ends is the starting point; the loop widens it where the arc passes the
    // right, top, left or bottom of the circle.
    MinX = std::min(s->X, e->X);
    MaxX = std::max(s->X, e->X);
    MinY = std::min(s->Y, e->Y);
    MaxY = std::max(s->Y, e->Y);
    for (long k = static_cast<long>(std::floor(fStartAngle / geoHalfPi));
         k <= static_cast<long>(std::ceil(fEndAngle / geoHalfPi)); ++k)
    {
        double a = k * geoHalfPi;
        // The rounded loop limits can lie outside the arc, so each multiple is checked. From -10
        // to 10 degrees k runs from -1 to 1 and only k = 0 passes, which adds the rightmost point.
        if (!(fStartAngle < a && a < fEndAngle))
            continue;
        // The remainder of a negative number is negative in C++, so k = -1 has to be lifted to 3,
        // the bottom of the circle.
        long q = ((k % 4) + 4) % 4;
        double x = q == 0 ? cx + R : (q == 2 ? cx - R : cx), y = q == 1 ? cy + R : (q == 3 ? cy - R : cy);
        MinX = std::min(MinX, x);
        MaxX = std::max(MaxX, x);
        MinY = std::min(MinY, y);
        MaxY = std::max(MaxY, y);
    }
}

TgeoQuadrantSet TgeoArc2D::QuadrantFlagsXY(double X, double Y, double) const
{
    double x0, y0, x1, y1;
    GetBounds(x0, y0, x1, y1);
    // The quadrants are judged by the bounding box of the arc, so one can be reported that the box
    // reaches but the curve does not.
    return QuadrantsOfBox(X, Y, x0, y0, x1, y1, 1e-6);
}

std::unique_ptr<TgeoEdgeList2D> TgeoArc2D::ToEdgeList(bool Inscribed, double Step) const
{
    double R = fCircle.Radius;
    // A step of zero or less would keep the loop from reaching the end angle. Callers have to
    // expect null.
    if (!(R > 0) || !(Step > 0))
        return nullptr;
    auto r = std::make_unique<TgeoEdgeList2D>();
    double cx = fCircle.Center.X, cy = fCircle.Center.Y;
    double outer = R * std::sqrt(std::tan(Step / 2) * std::tan(Step / 2) + 1);
    double s = Inscribed ? Step : Step / 2;
    int k = 0;
    for (double a = fStartAngle; a <= fEndAngle; a += s, ++k)
    {
        double rr = Inscribed || k % 2 == 0 ? R : outer;
        r->AddEdge(std::make_unique<TgeoLine2D>(-1, cx + rr * std::cos(a), cy + rr * std::sin(a),
                                                cx + rr * std::cos(a + Step), cy + rr * std::sin(a + Step)),
                   0, 1e-6);
    }
    return r;
}

std::unique_ptr<TgeoPolygon2D> TgeoArc2D::CreateSegmentRegion(double Tol) const
{
    // The region is cut from this square, so its outer border follows the square and not the arc;
    // it covers the segment with room to spare.
    auto square = fCircle.CreateBoundingSquare();
    // The arc runs counter-clockwise, so its segment lies right of the chord
    // from start to end: keep the left side of the chord from end to start.
    auto s = CreateStartPoint(), e = CreateEndPoint();
    TgeoStraightLine2D chord(-1, e->X, e->Y, s->X, s->Y);
    auto loops = square->CutAtLine(chord, Tol);
    if (loops->IsEmpty())
        return square;
    // The loops are released on return, so the caller gets a copy of the first one.
    return loops->GetLoop(0)->CreateCopy();
}

} // namespace sy
