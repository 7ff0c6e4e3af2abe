/*
 * Derives the face lines, outline and trapezoid of a wall body from its axis, a thickness and two
 * end lines. An outline comes from crossing the start, left, end and right lines in a ring.
 * PlaceOutline tries the route on plain coordinates first and falls back on the polygon route when
 * that one returns false. The two routes repeat each other's arithmetic and tolerances, so a
 * change to one has to be made in the other as well. Direction is stored as given, and methods
 * that need a unit vector normalise it on use.
 */
#include "Geometry2D/geoShellAxis2D.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoPolygonCorners2D.h"
#include "Geometry2D/geoShellFaceLines2D.h"
#include "Geometry2D/geoShellOutline2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Geometry2D/geoVectors2D.h"
#include "Persistence/spInterfaced.h"

#include <algorithm>
#include <cmath>

namespace sy
{

void TgeoShellAxis2D::Reset()
{
    Origin.SetXY(0, 0);
    Direction.SetXY(1, 0);
    Alignment = 1;
}

void TgeoShellAxis2D::Assign(const TgeoShellAxis2D& other)
{
    Origin.SetXY(other.Origin.X, other.Origin.Y);
    Direction.SetXY(other.Direction.X, other.Direction.Y);
    Alignment = other.Alignment;
}

void TgeoShellAxis2D::SwapAlignment()
{
    if (Alignment == 0)
        Alignment = 2;
    else if (Alignment == 2)
        Alignment = 0;
}

// The length of Direction cancels out in atan2, so it needs no normalising here.
double TgeoShellAxis2D::GetAngle() const
{
    return std::atan2(Direction.Y, Direction.X);
}

// On false the two outputs are no usable direction; UnitOrZero and FindQuadOutline then set both
// to zero.
bool TgeoShellAxis2D::GetUnitDirection(double& dx, double& dy) const
{
    dx = Direction.X;
    dy = Direction.Y;
    return NormalizeXY(dx, dy);
}

// With a zero vector the dot and cross products built on it become 0, so GetTurn returns 0 and
// PlaceEndLine leaves the line as it runs.
void TgeoShellAxis2D::UnitOrZero(double& dx, double& dy) const
{
    if (!GetUnitDirection(dx, dy))
        dx = dy = 0;
}

std::unique_ptr<TgeoStraightLine2D> TgeoShellAxis2D::GetAxisLine() const
{
    double ux = 0, uy = 0;
    UnitOrZero(ux, uy);
    // The line is one unit long; without a usable direction both its points are the origin.
    return TgeoStraightLine2D::CreateFromCoords(-1, Origin.X, Origin.Y, Origin.X + ux, Origin.Y + uy);
}

void TgeoShellAxis2D::PlaceFaceLine(TgeoStraightLine2D& line, bool right, double extra,
                                    double thickness) const
{
    // the axis line moved by Offset, on plain coordinates
    const TgeoLineXY face = PlaceFaceLineXY(*this, right, extra, thickness);
    line.Tag = -1;
    line.Kind = 0;
    line.P1.SetXY(face.X1, face.Y1);
    line.P2.SetXY(face.X2, face.Y2);
}

std::unique_ptr<TgeoStraightLine2D> TgeoShellAxis2D::GetRightFaceLine(double extra, double thickness) const
{
    auto line = std::make_unique<TgeoStraightLine2D>(-1);
    PlaceFaceLine(*line, true, extra, thickness);
    return line;
}

std::unique_ptr<TgeoStraightLine2D> TgeoShellAxis2D::GetLeftFaceLine(double extra, double thickness) const
{
    auto line = std::make_unique<TgeoStraightLine2D>(-1);
    PlaceFaceLine(*line, false, extra, thickness);
    return line;
}

std::unique_ptr<TgeoStraightLine2D> TgeoShellAxis2D::GetFaceLine(bool right, double extra,
                                                                 double thickness) const
{
    return right ? GetRightFaceLine(extra, thickness) : GetLeftFaceLine(extra, thickness);
}

// Direction (1, 0) gives (0, -1). The result is as long as Direction, not normalised.
void TgeoShellAxis2D::GetRightNormal(double& x, double& y) const
{
    x = Direction.Y;
    y = -Direction.X;
}

// The sign tells the side: for an axis along (1, 0), a line running (0, 1) gives 1 because it
// heads to the left, and (0, -1) gives -1.
double TgeoShellAxis2D::GetTurn(const TgeoLine2D& line) const
{
    double ux = 0, uy = 0, lx = 0, ly = 0;
    UnitOrZero(ux, uy);
    line.GetDirection(lx, ly, true);
    return ux * ly - uy * lx;
}

// The negated cosine between the two: 1 where the line runs against the axis, -1 where it runs
// along it, 0 at a right angle.
double TgeoShellAxis2D::GetFacing(const TgeoLine2D& line) const
{
    double ux = 0, uy = 0, lx = 0, ly = 0;
    UnitOrZero(ux, uy);
    line.GetDirection(lx, ly, true);
    return -(ux * lx + uy * ly);
}

void TgeoShellAxis2D::PlaceEndLine(TgeoStraightLine2D& copy, const TgeoLine2D& line, bool atEnd) const
{
    copy.Tag = 0;
    copy.AssignPoints(line);
    copy.Kind = atEnd ? 1 : 0;
    const double turn = GetTurn(line);
    // With the axis along (1, 0), an end line from (5, -1) to (5, 1) has turn 1 and is reversed,
    // so it runs from left to right; a start line of that direction stays. The limits differ near
    // zero: a turn of -5e-7 leaves a start line alone, while 5e-7 reverses an end line. EndLineXY
    // has to use the same limits.
    if (atEnd ? turn > 0 : turn < -1e-6)
        copy.Reverse();
}

std::unique_ptr<TgeoStraightLine2D> TgeoShellAxis2D::OrientStartLine(const TgeoLine2D& line) const
{
    auto copy = std::make_unique<TgeoStraightLine2D>(0);
    PlaceEndLine(*copy, line, false);
    return copy;
}

std::unique_ptr<TgeoStraightLine2D> TgeoShellAxis2D::OrientEndLine(const TgeoLine2D& line) const
{
    auto copy = std::make_unique<TgeoStraightLine2D>(0);
    PlaceEndLine(*copy, line, true);
    return copy;
}

std::unique_ptr<TgeoPolygon2D> TgeoShellAxis2D::CreateOutline(const TgeoLine2D& startLine,
                                                              const TgeoLine2D& endLine, double extra,
                                                              double thickness) const
{
    auto outline = TgeoPolygon2D::Create();
    PlaceOutline(*outline, startLine, endLine, extra, thickness);
    return outline;
}

void TgeoShellAxis2D::PlaceOutline(TgeoPolygon2D& outline, const TgeoLine2D& startLine, const TgeoLine2D& endLine,
                                   double extra, double thickness) const
{
    // built often (every change of a joined wall): the direct route where it
    // answers
    if (!PlaceQuadOutline(outline, *this, startLine, endLine, extra, thickness))
        PlaceNormalisedOutline(outline, *this, startLine, endLine, extra, thickness);
}

void PlaceNormalisedOutline(TgeoPolygon2D& outline, const TgeoShellAxis2D& axis, const TgeoLine2D& startLine,
                            const TgeoLine2D& endLine, double extra, double thickness)
{
    // the four lines on the stack
    TgeoStraightLine2D start(0), left(-1), end(0), right(-1);
    axis.PlaceEndLine(start, startLine, false);
    axis.PlaceFaceLine(left, false, extra, thickness);
    axis.PlaceEndLine(end, endLine, true);
    axis.PlaceFaceLine(right, true, extra, thickness);
    const TgeoLine2D* lines[4] = {&start, &left, &end, &right};
    // The corners are gathered and normalised in a polygon kept for the
    // purpose, and the result is its copy: at most one block of the final
    // size instead of a vertex list grown corner by corner. (The copy takes
    // no edge tags; normalising has dropped them already.)
    thread_local TgeoPolygon2D corners;
    // The polygon outlives the call, so the corners of the previous outline on this thread must go
    // first.
    corners.Clear();
    for (int k = 0; k < 4; ++k)
    {
        // The ring gives the corners start-left, left-end, end-right and right-start; the modulo
        // closes it.
        const TgeoLine2D& next = *lines[(k + 1) % 4];
        double t = 0, u = 0;
        // A pair without a crossing adds no corner and the loop goes on, so fewer than four
        // corners can reach Normalize.
        if (lines[k]->GetIntersectionParams(next, t, 1e-6, u))
        {
            double x = 0, y = 0;
            lines[k]->GetPointAt(x, y, true, t);
            corners.AppendXY(x, y);
            corners.SetPointTag(corners.GetCount() - 1, next.Kind);
        }
    }
    corners.Normalize(1e-6);
    outline.AssignPolygon(corners);
}

namespace
{

// TgeoShellAxis2D::PlaceEndLine: the line turned so that a start line runs
// from the right face to the left one, an end line the other way (ux, uy:
// the unit axis direction, or zero).
TgeoLineXY EndLineXY(const TgeoLineXY& line, bool atEnd, double ux, double uy)
{
    double lx = line.X2 - line.X1, ly = line.Y2 - line.Y1;
    NormalizeXY(lx, ly);
    const double turn = ux * ly - uy * lx;
    // Same limits as in PlaceEndLine; if they drift apart, the two outline routes can order their
    // corners differently.
    if (atEnd ? turn > 0 : turn < -1e-6)
        return {line.X2, line.Y2, line.X1, line.Y1};
    return line;
}

// TgeoLine2D::Offset: moved to the right by the distance.
void OffsetXY(TgeoLineXY& line, double distance)
{
    double ux = line.X2 - line.X1, uy = line.Y2 - line.Y1;
    NormalizeXY(ux, uy);
    // The right normal of (ux, uy) is (uy, -ux): a line along (1, 0) moved by 2 shifts by (0, -2),
    // and a negative distance moves it to the left.
    const double dx = distance * uy, dy = -distance * ux;
    line.X1 += dx;
    line.Y1 += dy;
    line.X2 += dx;
    line.Y2 += dy;
}

// The crossing of two straight lines as GetIntersectionParams (tolerance
// 1e-6) and GetPointAt find it on the first.
bool CrossingXY(const TgeoLineXY& a, const TgeoLineXY& b, TgeoCornerXY& p)
{
    const double d1x = a.X2 - a.X1, d1y = a.Y2 - a.Y1;
    const double d2x = b.X2 - b.X1, d2y = b.Y2 - b.Y1;
    const double wx = b.X1 - a.X1, wy = b.Y1 - a.Y1;
    // The determinant of the two direction vectors. It scales with both lengths, so the limit
    // below is not a pure angle limit.
    const double e = d1x * -d2y - d1y * -d2x;
    if (std::abs(e) <= 1e-6)
        return false;
    // Not limited to 0..1, so the lines count as endless. For a from (0, 0) to (1, 0) and b from
    // (3, -1) to (3, 1), e is -2 and t is -6 / -2 = 3, which puts the crossing at (3, 0).
    const double t = (wx * -d2y - wy * -d2x) / e;
    p.X = a.X1 + t * d1x;
    p.Y = a.Y1 + t * d1y;
    return true;
}

} // namespace

TgeoLineXY PlaceFaceLineXY(const TgeoShellAxis2D& axis, bool right, double extra, double thickness)
{
    // The second point is one Direction away, so the face line is as long as the stored vector.
    TgeoLineXY line{axis.Origin.X, axis.Origin.Y, axis.Origin.X + axis.Direction.X,
                    axis.Origin.Y + axis.Direction.Y};
    // For a thickness of 0.3 the right and left offsets are 0.3 and 0 with alignment 0, 0.15 and
    // -0.15 with 1, 0 and -0.3 with 2: the faces always lie one thickness apart. Any other value
    // leaves both on the axis.
    const int a = axis.Alignment;
    if (right)
        OffsetXY(line, a == 0 ? thickness : (a == 1 ? thickness / 2 : 0));
    else
        OffsetXY(line, a == 1 ? -thickness / 2 : (a == 2 ? -thickness : 0));
    // Moves either face to the right, so it shifts the body instead of widening it: thickness 0.3,
    // alignment 1 and extra 0.1 give offsets of 0.25 and -0.05. It stays a second step because
    // adding it to the first distance could change the last bits of the result.
    if (extra != 0)
        OffsetXY(line, extra);
    return line;
}

// An extra offset is taken along each moved line, as PlaceFaceLineXY takes
// it.
void PlaceFaceLinesXY(const TgeoShellAxis2D& axis, double extra, double thickness, TgeoLineXY& left,
                      TgeoLineXY& right)
{
    const TgeoLineXY line{axis.Origin.X, axis.Origin.Y, axis.Origin.X + axis.Direction.X,
                          axis.Origin.Y + axis.Direction.Y};
    // Taken from the difference of the two points and not from Direction itself: adding the origin
    // may round, and PlaceFaceLineXY works from the same rounded difference.
    double ux = line.X2 - line.X1, uy = line.Y2 - line.Y1;
    NormalizeXY(ux, uy);
    const int a = axis.Alignment;
    const auto moved = [&](double distance)
    {
        // OffsetXY with the shared direction
        const double dx = distance * uy, dy = -distance * ux;
        return TgeoLineXY{line.X1 + dx, line.Y1 + dy, line.X2 + dx, line.Y2 + dy};
    };
    left = moved(a == 1 ? -thickness / 2 : (a == 2 ? -thickness : 0));
    right = moved(a == 0 ? thickness : (a == 1 ? thickness / 2 : 0));
    if (extra != 0)
    {
        // OffsetXY normalises each moved line anew, as the one-line version does, so the shared
        // direction is not used for this step.
        OffsetXY(left, extra);
        OffsetXY(right, extra);
    }
}

bool PlaceQuadOutline(TgeoPolygon2D& outline, const TgeoShellAxis2D& axis, const TgeoLine2D& startLine,
                      const TgeoLine2D& endLine, double extra, double thickness)
{
    return PlaceQuadOutline(outline, axis, {startLine.P1.X, startLine.P1.Y, startLine.P2.X, startLine.P2.Y},
                            {endLine.P1.X, endLine.P1.Y, endLine.P2.X, endLine.P2.Y}, extra, thickness);
}

bool PlaceQuadOutline(TgeoPolygon2D& outline, const TgeoShellAxis2D& axis, const TgeoLineXY& startLine,
                      const TgeoLineXY& endLine, double extra, double thickness)
{
    TgeoQuadOutline quad;
    if (!FindQuadOutline(quad, axis, startLine, endLine, extra, thickness))
        return false;
    // Reached only once all corners are known, so on false the fallback finds the caller's polygon
    // untouched.
    WriteQuadOutline(outline, quad);
    return true;
}

bool FindQuadOutline(TgeoQuadOutline& quad, const TgeoShellAxis2D& axis, const TgeoLineXY& startLine,
                     const TgeoLineXY& endLine, double extra, double thickness)
{
    double ux = 0, uy = 0;
    // A zero direction also shrinks both face lines to points; the first crossing then has
    // determinant 0 and the function returns false.
    if (!axis.GetUnitDirection(ux, uy))
        ux = uy = 0;
    TgeoLineXY left, right;
    PlaceFaceLinesXY(axis, extra, thickness, left, right);
    const TgeoLineXY lines[4] = {EndLineXY(startLine, false, ux, uy), left, EndLineXY(endLine, true, ux, uy), right};
    TgeoCornerXY q[4];
    for (int k = 0; k < 4; ++k)
        if (!CrossingXY(lines[k], lines[(k + 1) % 4], q[k]))
            return false;
    // Has to be the tolerance PlaceNormalisedOutline gives to Normalize, or this route would
    // answer where normalising drops a corner.
    if (!KeepsEveryCorner(q, 1e-6))
        return false;
    // normalised: counter-clockwise, the orientation telling how it ran
    const bool clockwise = IsClockwiseWalk(4, [&q](int i) -> const TgeoCornerXY& { return q[i]; });
    // An axis from (0, 0) along (1, 0) with alignment 1, thickness 2 and upright end lines at x =
    // 0 and x = 5 gives (0, 1), (5, 1), (5, -1), (0, -1). That runs clockwise, so the orientation
    // is -1 and the corners are stored backwards, from (0, -1) to (0, 1).
    quad.Orientation = clockwise ? -1 : 1;
    for (int i = 0; i < 4; ++i)
        quad.Corners[i] = q[clockwise ? 3 - i : i];
    return true;
}

void WriteQuadOutline(TgeoPolygon2D& outline, const TgeoQuadOutline& quad)
{
    // An outline rebuilt at every refit of its wall holds four corners
    // already: new vertices are written over them. With an attached object
    // it is cleared as a whole, which drops the object.
    if (outline.GetCount() == 4 && !outline.GetAttachedObject())
    {
        // Overwriting the vertices does not touch these two, so they are set by hand to match a
        // freshly built outline.
        outline.Orientation = quad.Orientation;
        outline.Mark = 0;
        for (int i = 0; i < 4; ++i)
            *outline.GetPoint(i) = TgeoPoint2D(quad.Corners[i].X, quad.Corners[i].Y);
        return;
    }
    outline.Clear();
    outline.Reserve(4);
    outline.Orientation = quad.Orientation;
    outline.Mark = 0;
    for (const TgeoCornerXY& p : quad.Corners)
        outline.AppendXY(p.X, p.Y);
}

std::unique_ptr<TgeoTrapecid2D> TgeoShellAxis2D::CreateTrapezoid(const TgeoLine2D& startLine,
                                                                 const TgeoLine2D& endLine, double extra,
                                                                 double thickness) const
{
    TgeoEdgeList2D edges;
    // The same ring as for the outline, but beginning with the left face. The edges must be
    // appended in this order, each following on from the one before.
    edges.Append(GetLeftFaceLine(extra, thickness));
    edges.Append(OrientEndLine(endLine));
    edges.Append(GetRightFaceLine(extra, thickness));
    edges.Append(OrientStartLine(startLine));
    auto trapezoid = TgeoTrapecid2D::Create();
    trapezoid->SetFromEdges(edges, 1e-6);
    return trapezoid;
}

// A line from (2, 1) to (2, 5) gives origin (2, 1) and direction (0, 1); the line's length is not
// kept.
void TgeoShellAxis2D::SetFromLine(const TgeoLine2D& line, int alignment)
{
    Reset();
    double dx = 0, dy = 0;
    line.GetDirection(dx, dy, true);
    Direction.SetXY(dx, dy);
    Alignment = alignment;
    Origin.SetXY(line.P1.X, line.P1.Y);
}

// Direction is a free vector, so only the origin moves.
void TgeoShellAxis2D::Translate(double dx, double dy)
{
    Origin.Translate(dx, dy);
}

void TgeoShellAxis2D::Rotate(double angle)
{
    Origin.Rotate(angle, 0, 0);
    // Turned about (0, 0) as a vector, which keeps its length.
    Direction.Rotate(angle, 0, 0);
}

void TgeoShellAxis2D::Transform(const TgeoTransform2D& t)
{
    double ux = 0, uy = 0;
    UnitOrZero(ux, uy);
    // The axis goes through the transformation as two points. Their difference afterwards is free
    // of any translation, and normalising it takes out a scale.
    TgeoLine2D axis(-1, Origin.X, Origin.Y, Origin.X + ux, Origin.Y + uy);
    axis.Transform(t);
    Origin.SetXY(axis.P1.X, axis.P1.Y);
    double dx = 0, dy = 0;
    axis.GetDirection(dx, dy, true);
    Direction.SetXY(dx, dy);
    // Mirroring exchanges left and right. An axis along (1, 0) with alignment 0 has its body below
    // it; mirrored at the x axis the body lies above while the direction stays, which is alignment
    // 2.
    if (t.IsMirroring())
        SwapAlignment();
}

void TgeoShellAxis2D::MirrorAtLine(const TgeoLine2D& line)
{
    Origin.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    SwapAlignment();
}

bool TgeoShellAxis2D::HasSameDirection(const TgeoShellAxis2D& other, double tol) const
{
    // Compares the stored vectors, so length counts as well: (1, 0) and (2, 0) are 1 apart, and
    // opposite directions are not the same.
    return Direction.DistanceTo(other.Direction) < tol;
}

double TgeoShellAxis2D::GetAngleToLine(const TgeoLine2D& line) const
{
    double ux = 0, uy = 0, lx = 0, ly = 0;
    UnitOrZero(ux, uy);
    line.GetDirection(lx, ly, true);
    // Rounding can take the product of two unit vectors just past 1, where acos returns NaN. The
    // absolute value below makes the line's sense irrelevant.
    const double dot = std::clamp(ux * lx + uy * ly, -1.0, 1.0);
    return std::acos(std::fabs(dot));
}

double TgeoShellAxis2D::GetAngleToAxis(const TgeoShellAxis2D& other) const
{
    double ux = 0, uy = 0, vx = 0, vy = 0;
    UnitOrZero(ux, uy);
    other.UnitOrZero(vx, vy);
    // the acute angle: opposite directions meet at none, also where the
    // rounding of the unit vectors takes the product beyond -1
    return std::acos(std::min(1.0, std::fabs(ux * vx + uy * vy)));
}

void TgeoShellAxis2D::GetAngleRange(const TgeoShellAxis2D& other, double& small, double& large) const
{
    double ux = 0, uy = 0, vx = 0, vy = 0;
    UnitOrZero(ux, uy);
    other.UnitOrZero(vx, vy);
    const bool same = std::fabs(ux - vx) < 1e-6 && std::fabs(uy - vy) < 1e-6;
    const bool opposite = std::fabs(ux + vx) < 1e-6 && std::fabs(uy + vy) < 1e-6;
    if (same || opposite)
    {
        // Parallel axes report pi for both values, not 0 and pi; callers have to expect this jump.
        small = large = geoPi;
        return;
    }
    // Turns the other direction into a frame where this axis is the x axis, so its angle can be
    // read off directly.
    RotateXY(vx, vy, 0, 0, -GetAngle());
    if (std::fabs(vx) <= 1e-6)
    {
        small = large = geoHalfPi;
        return;
    }
    // An axis and its reverse lie on the same line, so the vector is flipped into the right
    // half-plane. At 120 degrees it becomes -60, a is 60 degrees, and the results are 60 and 120
    // degrees.
    if (vx < -1e-6)
    {
        vx = -vx;
        vy = -vy;
    }
    const double a = std::fabs(std::atan2(vy, vx));
    small = std::min(a, geoPi - a);
    large = std::max(a, geoPi - a);
}

// Positive where the other axis heads to the right of this one: (0, -1) against (1, 0) gives 1. It
// is the sine of the angle between them, 0 for parallel axes.
double TgeoShellAxis2D::GetSideComponent(const TgeoShellAxis2D& other) const
{
    double ux = 0, uy = 0, vx = 0, vy = 0;
    UnitOrZero(ux, uy);
    other.UnitOrZero(vx, vy);
    return vx * uy + vy * -ux; // with the right normal (uy, -ux)
}

// Takes over the origin only; the system's axes stay parallel to the plan whatever Direction is.
std::unique_ptr<TgeoSystem2D> TgeoShellAxis2D::CreatePlanSystem() const
{
    auto system = std::make_unique<TgeoSystem2D>();
    system->Origin.SetXY(Origin.X, Origin.Y);
    system->Axis1.SetXY(1, 0);
    system->Axis2.SetXY(0, 1);
    return system;
}

std::unique_ptr<TgeoHNFLine2D> TgeoShellAxis2D::CreateFaceHNFLine(bool right, double extra,
                                                                  double thickness) const
{
    auto face = GetFaceLine(right, extra, thickness);
    auto hnf = std::make_unique<TgeoHNFLine2D>();
    // Both face lines run along the axis, so the right one is handed over backwards to turn its
    // normal against the left one's.
    if (right)
        hnf->SetFromPoints(face->P2, face->P1);
    else
        hnf->SetFromPoints(face->P1, face->P2);
    return hnf;
}

void TgeoShellAxis2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // A leading 1 that ReadData takes as the version. The order of version, origin, direction and
    // alignment has to stay the same in both methods.
    writer.WriteInteger(tag, 1, x);
    Origin.WriteData(static_cast<int32_t>(tag), writer);
    Direction.WriteData(static_cast<int32_t>(tag), writer);
    writer.WriteInteger(tag, Alignment, x);
}

bool TgeoShellAxis2D::ReadData(IspDataBlockReader& reader)
{
    int32_t version = 0, alignment = 0;
    // Reading stops at the first field that fails. Origin and Direction may have been replaced by
    // then, while Alignment keeps its old value.
    if (!(reader.ReadInteger(version) && Origin.ReadData(reader) && Direction.ReadData(reader) &&
          reader.ReadInteger(alignment)))
        return false;
    Alignment = alignment;
    return true;
}

} // namespace sy
