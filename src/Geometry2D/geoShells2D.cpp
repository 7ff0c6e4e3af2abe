#include "Geometry2D/geoShells2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellFaceLines2D.h"
#include "Geometry2D/geoShellOutline2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Geometry2D/geoVectors2D.h"
#include "Persistence/spInterfaced.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSanitizers.h"
#include "Utils/utlStoredLengths.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace sy
{

namespace
{

constexpr double kShells2DTol = 1e-6;

int gShellUpdateSuspension = 0;

// Connection lines that resets and replaced connections gave up, for the
// next connection to take: a floor's rebuild resets every wall and joins it
// again, each reset freeing a line and each join making one. Kept for the
// whole process (like the suspension count, on the one thread that edits
// shells), at most kSpareLines of them: room for the lines of a large
// floor's walls, which a rebuild gives up all before its joins take them
// again (with less, a rebuild of 10,000 walls freed and made anew more
// than half of its lines).
constexpr size_t kSpareLines = 65536;

// Sizes of a stored shell that no plan comes near: shells are centimetres to
// a few metres thick, a storey or a gable high, and their ends lie a joint's
// gap (millimetres, at most a metre) before or past the end lines. A stored
// size beyond these, or no number, would make the shell's body and every
// extent that takes it that large or no number: a thickness or height is
// not taken (the shell keeps what it has), an end offset reads as none.
constexpr double kMaxStoredThickness = 100.0;
constexpr double kMaxStoredHeight = 1000.0;
constexpr double kMaxStoredEndOffset = 10.0;

std::vector<std::unique_ptr<TgeoStraightLine2D>>& SpareLines()
{
    static std::vector<std::unique_ptr<TgeoStraightLine2D>> lines;
    return lines;
}

// Empties the slot of a connection line, its line kept for TakeLine where
// there is room. A connection line is of that very class (TakeLine,
// CopyStraight and the reader make each one), so its class is not asked: a
// reset would read each line, long unread in a large floor, for that alone.
void GiveUpLine(std::unique_ptr<TgeoStraightLine2D>& slot)
{
    if (!slot)
        return;
    auto& spare = SpareLines();
    // none kept under the address sanitizer: a line used after it was given
    // up is then caught as on the heap
    if (!kAddressSanitizer && spare.size() < kSpareLines)
        spare.push_back(std::move(slot));
    else
        slot.reset();
}

// A line as TgeoStraightLine2D(tag) makes it, in a kept one where any is left.
std::unique_ptr<TgeoStraightLine2D> TakeLine(int tag)
{
    auto& spare = SpareLines();
    if (spare.empty())
        return std::make_unique<TgeoStraightLine2D>(tag);
    std::unique_ptr<TgeoStraightLine2D> line = std::move(spare.back());
    spare.pop_back();
    *line = TgeoStraightLine2D(tag);
    return line;
}

std::unique_ptr<TgeoStraightLine2D> CopyStraight(const TgeoLine2D& line)
{
    auto copy = TgeoStraightLine2D::CreateCopy(line);
    copy->Tag = line.Tag;
    copy->Kind = line.Kind;
    return copy;
}

std::unique_ptr<TgeoPoint2D> Crossing(const TgeoLine2D& a, const TgeoLine2D& b, double tol)
{
    return a.CreateIntersectionPoint(b, tol);
}

// The parameter on a of its crossing with b; false when they do not cross.
bool CrossingParam(const TgeoLine2D& a, const TgeoLine2D& b, double tol, double& t)
{
    double other = 0;
    return a.GetIntersectionParams(b, t, tol, other);
}

std::unique_ptr<TgeoPoint2D> PointAt(const TgeoLine2D& line, double t)
{
    double x = 0, y = 0;
    line.GetPointAt(x, y, true, t);
    return TgeoPoint2D::Create(x, y);
}

// A straight line through p perpendicular to a line of direction (dx, dy).
std::unique_ptr<TgeoStraightLine2D> PerpendicularThrough(double px, double py, double dx, double dy)
{
    return TgeoStraightLine2D::CreateFromCoords(-1, px, py, px - dy, py + dx);
}

// Four vertices, each edge parallel to an axis (exactly) and the two kinds
// alternating, every edge longer than 1e-3: a rectangle whose vertices lie
// far apart from each other and from the other edges.
bool IsPlainRectangle(const TgeoPolygon2D& polygon)
{
    if (polygon.GetCount() != 4)
        return false;
    bool horizontal[4] = {false, false, false, false};
    for (int i = 0; i < 4; ++i)
    {
        const TgeoPoint2D& a = polygon.Vertex(i);
        const TgeoPoint2D& b = polygon.Vertex((i + 1) % 4);
        if (!std::isfinite(a.X) || !std::isfinite(a.Y))
            return false;
        if (a.Y == b.Y && std::fabs(b.X - a.X) > 1e-3)
            horizontal[i] = true;
        else if (!(a.X == b.X && std::fabs(b.Y - a.Y) > 1e-3))
            return false;
    }
    return horizontal[0] != horizontal[1] && horizontal[1] != horizontal[2] && horizontal[2] != horizontal[3];
}

// The extent of a polygon's vertices, as TgeoBoundingBox2D::IncludeXY
// gathers it.
struct TRectExtent
{
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    double Width() const { return std::abs(MaxX - MinX); }
    double Height() const { return std::abs(MaxY - MinY); }
};

// A plain rectangle that normalising leaves as it is: counter-clockwise,
// and with coordinates small enough that no rounding of the cleaning's
// distances (its corners lie at least 7e-4 off the diagonals) can drop a
// corner. Normalised, it keeps every coordinate; only its tags are cleared
// and its orientation set. Where it is one, the extent of its corners is
// taken in the same walk (asked at every join, reset and squaring of a
// wall); otherwise the extent is left unspecified.
bool IsNormalRectangle(const TgeoPolygon2D& polygon, TRectExtent& extent)
{
    if (polygon.GetCount() != 4)
        return false;
    bool horizontal[4] = {false, false, false, false};
    for (int i = 0; i < 4; ++i)
    {
        const TgeoPoint2D& a = polygon.Vertex(i);
        const TgeoPoint2D& b = polygon.Vertex((i + 1) % 4);
        if (!std::isfinite(a.X) || !std::isfinite(a.Y) || std::fabs(a.X) > 1e6 || std::fabs(a.Y) > 1e6)
            return false;
        if (a.Y == b.Y && std::fabs(b.X - a.X) > 1e-3)
            horizontal[i] = true;
        else if (!(a.X == b.X && std::fabs(b.Y - a.Y) > 1e-3))
            return false;
        extent.MinX = i == 0 ? a.X : std::min(extent.MinX, a.X);
        extent.MaxX = i == 0 ? a.X : std::max(extent.MaxX, a.X);
        extent.MinY = i == 0 ? a.Y : std::min(extent.MinY, a.Y);
        extent.MaxY = i == 0 ? a.Y : std::max(extent.MaxY, a.Y);
    }
    if (horizontal[0] == horizontal[1] || horizontal[1] == horizontal[2] || horizontal[2] == horizontal[3])
        return false;
    // The turn IsClockwise finds (at the first of the lowest corners) is the
    // same at every corner of a rectangle: one edge runs along, the other
    // across, so their dot product is zero and the sign of their cross
    // product, of two differences above 1e-3, tells the turn.
    const TgeoPoint2D& o = polygon.Vertex(0);
    const TgeoPoint2D& next = polygon.Vertex(1);
    const TgeoPoint2D& prev = polygon.Vertex(3);
    const double ux = next.X - o.X, uy = next.Y - o.Y;
    const double vx = o.X - prev.X, vy = o.Y - prev.Y;
    return !(ux * vy - uy * vx > 0);
}

using TEndLines = std::array<std::unique_ptr<TgeoStraightLine2D>, 2>;
using TEndModes = std::array<int16_t, 2>;

// The line an end is built from: its connection line while attached in mode
// 0, else its own line.
const TgeoStraightLine2D& EffectiveEndLine(const TEndLines& connections, const TEndModes& modes,
                                           const TEndLines& bases, size_t end)
{
    return connections[end] && modes[end] == 0 ? *connections[end] : *bases[end];
}

// A copy of the line (with its tag and kind) in a line of the caller's,
// moved along the axis by the signed offset when asked.
void PlaceLine(TgeoStraightLine2D& line, const TgeoStraightLine2D& source, const TgeoShellAxis2D& axis,
               double offset, bool withOffset)
{
    line.AssignPoints(source);
    line.Tag = source.Tag;
    line.Kind = source.Kind;
    if (withOffset)
    {
        double ux = 0, uy = 0;
        if (axis.GetUnitDirection(ux, uy))
            line.Translate(offset * ux, offset * uy);
    }
}

// True when building the outline with and without end offsets gives the same
// polygon: no offsets, no clip lines, and no end-line coordinate of -0 (which
// adding a zero offset would turn into +0). Then either outline is a copy of
// the other (a built outline carries no edge tags without clip lines).
bool OutlinesAgree(const std::array<double, 2>& offsets, const TEndModes& modes, const TEndLines& connections,
                   const TEndLines& bases)
{
    if (offsets[0] != 0 || offsets[1] != 0)
        return false;
    for (size_t e = 0; e < 2; ++e)
    {
        if (modes[e] == 1 && connections[e])
            return false;
        const TgeoStraightLine2D& line = EffectiveEndLine(connections, modes, bases, e);
        for (double c : {line.P1.X, line.P1.Y, line.P2.X, line.P2.Y})
            if (c == 0 && std::signbit(c))
                return false;
    }
    return true;
}

// The line GetEndLineOf hands out, placed in a line of the caller's.
void PlaceEndLineOf(TgeoStraightLine2D& line, const TEndLines& connections, const TEndModes& modes,
                    const TEndLines& bases, const TgeoShellAxis2D& axis, const std::array<double, 2>& offsets,
                    bool atEnd, bool withOffset)
{
    const size_t i = atEnd ? 1 : 0;
    PlaceLine(line, EffectiveEndLine(connections, modes, bases, i), axis, atEnd ? -offsets[1] : offsets[0],
              withOffset);
}

// The lines of GetLeftFaceLine(true) and GetRightFaceLine(true), placed in
// lines of the caller's: the axis direction normalised once for both.
void PlaceFaceLines(const TgeoShell2D& shell, TgeoStraightLine2D& left, TgeoStraightLine2D& right)
{
    TgeoLineXY l, r;
    PlaceFaceLinesXY(shell.GetAxis(), 0, shell.GetThickness(), l, r);
    for (auto [line, xy] : {std::pair{&left, &l}, std::pair{&right, &r}})
    {
        line->Tag = -1;
        line->Kind = 0;
        line->P1.SetXY(xy->X1, xy->Y1);
        line->P2.SetXY(xy->X2, xy->Y2);
    }
}

// Smallest and largest relative parameters of count points, given by
// their x and y, on the line from (x1, y1) to (x2, y2); false for none.
template <typename TPointXY>
bool PointRangeOf(int count, TPointXY pointXY, double x1, double y1, double x2, double y2, double& lo,
                  double& hi)
{
    if (count == 0)
        return false;
    lo = 1e300;
    hi = -1e300;
    // GetParameterOfXY(true, ...) for every point, the line's part taken once
    const double dx = x2 - x1, dy = y2 - y1;
    const double l = VectorLengthXY(dx, dy);
    const double ll = l * l;
    for (int i = 0; i < count; ++i)
    {
        double x = 0, y = 0;
        pointXY(i, x, y);
        const double t = l == 0 ? 0 : (dx * (x - x1) + dy * (y - y1)) / ll;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    return true;
}

// Smallest and largest relative parameters of the outline's vertices on
// the line from (x1, y1) to (x2, y2); false for an empty outline.
bool OutlineRangeOf(const TgeoPolygon2D& outline, double x1, double y1, double x2, double y2, double& lo,
                    double& hi)
{
    const auto vertexXY = [&outline](int i, double& x, double& y)
    {
        const TgeoPoint2D& v = outline.Vertex(i);
        x = v.X;
        y = v.Y;
    };
    return PointRangeOf(outline.GetCount(), vertexXY, x1, y1, x2, y2, lo, hi);
}

// The same range over the outline WriteQuadOutline writes from the quad,
// which holds its corners in this order.
bool QuadRangeOf(const TgeoCornerXY (&corners)[4], double x1, double y1, double x2, double y2, double& lo,
                 double& hi)
{
    const auto cornerXY = [&corners](int i, double& x, double& y)
    {
        x = corners[i].X;
        y = corners[i].Y;
    };
    return PointRangeOf(4, cornerXY, x1, y1, x2, y2, lo, hi);
}

bool OutlineRangeOf(const TgeoPolygon2D& outline, const TgeoLine2D& line, double& lo, double& hi)
{
    return OutlineRangeOf(outline, line.P1.X, line.P1.Y, line.P2.X, line.P2.Y, lo, hi);
}

// The mid line GetMidLine hands out, placed in a line of the caller's (a
// join asks for it): the axis, over the outline's range on it, moved into
// the middle of the wall.
void PlaceMidLineOf(TgeoLine2D& mid, const TgeoShell2D& shell)
{
    const TgeoShellAxis2D& axis = shell.GetAxis();
    const double thickness = shell.GetThickness();
    // the axis line of GetAxisLine(), on plain coordinates
    double ux = 0, uy = 0;
    const bool directed = axis.GetUnitDirection(ux, uy);
    if (!directed)
        ux = uy = 0;
    const double x1 = axis.Origin.X, y1 = axis.Origin.Y, x2 = axis.Origin.X + ux, y2 = axis.Origin.Y + uy;
    // A join asks before it sets its connection line, which drops the
    // outline: where it is not at hand, the range is taken over the corners
    // it would be written from, and the polygon left to its first reader.
    TgeoShellFaces2D& faces = shell.GetFaces();
    TgeoQuadOutline quad;
    double lo = 0, hi = 0;
    const bool found = faces.FindOutlineCorners(quad, true)
                           ? QuadRangeOf(quad.Corners, x1, y1, x2, y2, lo, hi)
                           : OutlineRangeOf(faces.GetOutline(), x1, y1, x2, y2, lo, hi);
    if (!found)
        lo = hi = 0;
    // GetPointAt at both ends of the range
    const double dx = x2 - x1, dy = y2 - y1;
    mid.P1.X = x1 + lo * dx;
    mid.P1.Y = y1 + lo * dy;
    mid.P2.X = x1 + hi * dx;
    mid.P2.Y = y1 + hi * dy;
    // Moved from the face the axis lies on into the middle of the wall,
    // along the axis's own normal (the line may have length 0).
    if (directed)
    {
        const double shift = axis.Alignment == 0 ? thickness / 2 : (axis.Alignment == 2 ? -thickness / 2 : 0);
        mid.Translate(shift * uy, -shift * ux);
    }
}

// Makes an outline slot valid: a copy of the other outline where that one
// is built and comes out the same (agreeing), else built anew.
template <class TBuild>
const TgeoPolygon2D& ValidOutline(std::unique_ptr<TgeoPolygon2D>& slot, bool& valid,
                                  const TgeoPolygon2D* agreeing, TBuild&& build)
{
    if (!valid)
    {
        if (agreeing)
        {
            if (!slot)
                slot = TgeoPolygon2D::Create();
            slot->AssignPolygon(*agreeing);
        }
        else
            build(slot);
        valid = true;
    }
    return *slot;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// The one counter every shell's unjoined generation is taken from: a
// generation is never handed out twice while the program runs.
std::atomic<uint64_t> gUnjoinedGenerations{0};

// The elevations as a copy of each would hold it (AssignPolygon): the
// vertices' coordinates bit for bit, orientation and mark; one with a user
// object is taken for another.
bool SameElevation(const TgeoPolygon2D& a, const TgeoPolygon2D& b)
{
    if (a.GetCount() != b.GetCount() || a.Orientation != b.Orientation || a.Mark != b.Mark ||
        a.HasUserObject() || b.HasUserObject())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
    {
        const TgeoPoint2D& p = *a.GetPoint(i);
        const TgeoPoint2D& q = *b.GetPoint(i);
        if (!SameBits(p.X, q.X) || !SameBits(p.Y, q.Y))
            return false;
    }
    return true;
}

// An end cut by a clip line: its connection line in mode 1.
bool HasClipLines(const TEndModes& modes, const TEndLines& connections)
{
    return (modes[0] == 1 && connections[0]) || (modes[1] == 1 && connections[1]);
}

// Corner by corner: a copy of the whole array was a call of memmove at
// every copy of a wall a pair makes.
void CopyCorners(const TgeoCornerXY (&from)[4], TgeoCornerXY (&to)[4])
{
    for (int k = 0; k < 4; ++k)
        to[k] = from[k];
}

// The polygon holds the corners, bit for bit, in their order.
bool IsWrittenFrom(const TgeoPolygon2D& polygon, const TgeoCornerXY (&corners)[4])
{
    if (polygon.GetCount() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!SameBits(polygon.Vertex(i).X, corners[i].X) || !SameBits(polygon.Vertex(i).Y, corners[i].Y))
            return false;
    return true;
}

std::unique_ptr<TgeoPolygon2D> Rectangle(double x1, double y1, double x2, double y2)
{
    auto p = TgeoPolygon2D::Create();
    p->SetRect(x1, y1, x2, y2);
    return p;
}

// Whether CalcElevationOutline keeps a plain rectangle of this width and
// height for a wall of this length and height.
bool KeepsRectangle(double width, double rectangleHeight, double length, double height)
{
    return !(width < 1e-4 || length < 1e-4) && std::fabs(width - length) <= 1e-4 &&
           std::fabs(rectangleHeight - height) <= 1e-4;
}

// A plain rectangle kept as CalcElevationOutline keeps it: as its copy
// (whose vertices carry no tags or marks) turned to orientation 1.
void TurnKeptRectangle(TgeoPolygon2D& elevation)
{
    elevation.Orientation = 1;
    for (int i = 0; i < elevation.GetCount(); ++i)
    {
        TgeoPoint2D& v = *elevation.GetPoint(i);
        v.Tag = -1;
        v.Marked = false;
    }
}

// A plain rectangle not kept: a new polygon's state with the wall's
// rectangle, as CalcElevationOutline makes it.
void RewriteRectangle(TgeoPolygon2D& elevation, double length, double height)
{
    elevation.Orientation = 0;
    elevation.Mark = 0;
    // (clears the vertices and any user object, as a new polygon has none)
    elevation.SetRect(0, 0, length, height);
}

// RewriteRectangle(elevation, length, height) on the rectangle it wrote
// before with this height and a length of over 1e-3 (or kept since, which
// leaves the vertices as new ones): the far corners' x alone differ. The
// length is over SetRect's tolerance, so it writes the vertices in place
// in that order too. A refit at every join and reset of a large floor's
// walls writes two of the four corners' lines.
void RewriteFarCorners(TgeoPolygon2D& elevation, double length)
{
    elevation.Orientation = 0;
    elevation.GetPoint(1)->X = length;
    elevation.GetPoint(2)->X = length;
}
} // namespace

// --- suspension of refits ---

void SuspendShellUpdates()
{
    ++gShellUpdateSuspension;
}

void ResumeShellUpdates()
{
    SY_ASSERT(gShellUpdateSuspension > 0, "ResumeShellUpdates without SuspendShellUpdates");
    --gShellUpdateSuspension;
}

bool IsShellUpdateSuspended()
{
    return gShellUpdateSuspension > 0;
}

// --- TgeoShellFaces2D ---

// The inputs of two direct-route outlines are the same bit for bit (a -0
// where the other has +0 can turn a corner's coordinate). The end lines
// first: the outlines a shell remembers differ mostly in those.
bool TgeoShellFaces2D::SameQuadInputs(const TQuadMemo& a, const TQuadMemo& b)
{
    const auto same = SameBits;
    for (size_t e = 0; e < 2; ++e)
        if (!same(a.Ends[e].X1, b.Ends[e].X1) || !same(a.Ends[e].Y1, b.Ends[e].Y1) ||
            !same(a.Ends[e].X2, b.Ends[e].X2) || !same(a.Ends[e].Y2, b.Ends[e].Y2))
            return false;
    for (size_t i = 0; i < 4; ++i)
        if (!same(a.Axis[i], b.Axis[i]))
            return false;
    return a.Alignment == b.Alignment && same(a.Thickness, b.Thickness);
}

void TgeoShellFaces2D::CopyQuadMemos(const TgeoShellFaces2D& from)
{
    std::copy(std::begin(from.fQuads), std::end(from.fQuads), std::begin(fQuads));
    for (int i = 0; i < kQuadMemos; ++i)
        CopyCorners(from.fQuadCorners[i], fQuadCorners[i]);
    std::copy(std::begin(from.fQuadUsed), std::end(from.fQuadUsed), std::begin(fQuadUsed));
    fQuadValid = from.fQuadValid;
    fQuadClock = from.fQuadClock;
    fOutlineSlot = -1;
    // (the base lines are the source's, bit for bit)
    fPlainSlot = from.fPlainSlot;
}

namespace
{
// (bit for bit: four doubles, no padding)
bool SameEnd(const TgeoLineXY& a, const TgeoLineXY& b)
{
    static_assert(sizeof(TgeoLineXY) == 4 * sizeof(double));
    return std::memcmp(&a, &b, sizeof(TgeoLineXY)) == 0;
}
} // namespace

void TgeoShellFaces2D::CopyUnjoinedQuadMemos(const TgeoShellFaces2D& from)
{
    // A pair joins its copies at one end each: an outline joined at both
    // ends (the source's own, mostly) would be copied only to give way.
    // Each memo passed over costs the line of its end lines alone.
    const int plain = from.fPlainSlot;
    if (plain < 0)
    {
        CopyQuadMemos(from);
        return;
    }
    const TgeoLineXY(&ends)[2] = from.fQuads[plain].Ends;
    fQuadValid = 0;
    fOutlineSlot = -1;
    fQuadClock = from.fQuadClock;
    for (int i = 0; i < kQuadMemos; ++i)
    {
        fQuadUsed[i] = from.fQuadUsed[i];
        const TQuadMemo& memo = from.fQuads[i];
        if (!(from.fQuadValid & (1u << i)) ||
            (i != plain && !SameEnd(memo.Ends[0], ends[0]) && !SameEnd(memo.Ends[1], ends[1])))
            continue;
        fQuads[i] = memo;
        CopyCorners(from.fQuadCorners[i], fQuadCorners[i]);
        fQuadValid = static_cast<uint8_t>(fQuadValid | (1u << i));
    }
    // (the base lines are the source's, bit for bit)
    fPlainSlot = static_cast<int8_t>(plain);
}

bool TgeoShellFaces2D::GetRememberedEnds(int slot, TgeoLineXY& start, TgeoLineXY& end) const
{
    if (slot < 0 || slot >= kQuadMemos || !(fQuadValid & (1u << slot)))
        return false;
    start = fQuads[slot].Ends[0];
    end = fQuads[slot].Ends[1];
    return true;
}

TgeoQuadOutline TgeoShellFaces2D::QuadOf(int slot) const
{
    TgeoQuadOutline quad;
    CopyCorners(fQuadCorners[slot], quad.Corners);
    quad.Orientation = fQuads[slot].Orientation;
    return quad;
}

void TgeoShellFaces2D::RememberQuad(int slot, const TQuadMemo& key, const TgeoQuadOutline& quad) const
{
    TQuadMemo& memo = fQuads[slot];
    memo = key;
    memo.HasLength[0] = memo.HasLength[1] = false;
    memo.Orientation = static_cast<int8_t>(quad.Orientation);
    CopyCorners(quad.Corners, fQuadCorners[slot]);
    fQuadValid = static_cast<uint8_t>(fQuadValid | (1u << slot));
}

bool TgeoShellFaces2D::IsPlain() const
{
    const TgeoShell2D& s = fShell;
    return !s.fConnection[0] && !s.fConnection[1] && SameBits(s.fOffset[0], 0) && SameBits(s.fOffset[1], 0);
}

int TgeoShellFaces2D::TakePlainSlot() const
{
    const TgeoShell2D& s = fShell;
    const int slot = fPlainSlot;
    if (slot < 0 || !(fQuadValid & (1u << slot)) || !IsPlain())
        return -1;
    // the rest of the inputs, in the memo's second line
    const TQuadMemo& memo = fQuads[slot];
    if (memo.Alignment != s.fAxis.Alignment || !SameBits(memo.Thickness, s.fThickness) ||
        !SameBits(memo.Axis[0], s.fAxis.Origin.X) || !SameBits(memo.Axis[1], s.fAxis.Origin.Y) ||
        !SameBits(memo.Axis[2], s.fAxis.Direction.X) || !SameBits(memo.Axis[3], s.fAxis.Direction.Y))
        return -1;
    fQuadUsed[slot] = ++fQuadClock;
    return slot;
}

TgeoShellFaces2D::TgeoShellFaces2D(TgeoShell2D& shell) : fShell(shell) {}

TgeoShellFaces2D::~TgeoShellFaces2D() = default;

bool TgeoShellFaces2D::PlaceQuadInputs(TQuadMemo& key, bool withOffset) const
{
    // the end lines as PlaceLine places them, on plain coordinates
    const TgeoShell2D& s = fShell;
    double ux = 0, uy = 0;
    const bool moved = withOffset && s.fAxis.GetUnitDirection(ux, uy);
    for (size_t e : {0, 1})
    {
        const TgeoStraightLine2D& line = EffectiveEndLine(s.fConnection, s.fMode, s.fBase, e);
        TgeoLineXY& end = key.Ends[e];
        end = {line.P1.X, line.P1.Y, line.P2.X, line.P2.Y};
        if (moved)
        {
            const double offset = e == 0 ? s.fOffset[0] : -s.fOffset[1];
            const double dx = offset * ux, dy = offset * uy;
            end.X1 += dx;
            end.Y1 += dy;
            end.X2 += dx;
            end.Y2 += dy;
        }
    }
    key.Axis[0] = s.fAxis.Origin.X;
    key.Axis[1] = s.fAxis.Origin.Y;
    key.Axis[2] = s.fAxis.Direction.X;
    key.Axis[3] = s.fAxis.Direction.Y;
    key.Alignment = s.fAxis.Alignment;
    key.Thickness = s.fThickness;
    return !HasClipLines(s.fMode, s.fConnection);
}

int TgeoShellFaces2D::FindQuadMemo(const TQuadMemo& key) const
{
    // (the end lines first: a memo passed over is read no further)
    for (int i = 0; i < kQuadMemos; ++i)
        if (SameQuadInputs(fQuads[i], key) && (fQuadValid & (1u << i)))
        {
            fQuadUsed[i] = ++fQuadClock;
            return i;
        }
    return -1;
}

int TgeoShellFaces2D::TakeQuadMemo(const TQuadMemo& key) const
{
    if (const int found = FindQuadMemo(key); found >= 0)
        return found;
    const TgeoShell2D& s = fShell;
    TgeoQuadOutline quad;
    if (!FindQuadOutline(quad, s.fAxis, key.Ends[0], key.Ends[1], 0, s.fThickness))
        return -1;
    // in place of an empty slot, else of the least recently used one
    const auto valid = [this](int i) { return (fQuadValid & (1u << i)) != 0; };
    int oldest = 0;
    for (int i = 0; i < kQuadMemos; ++i)
        if (!valid(i) || (valid(oldest) && fQuadUsed[i] < fQuadUsed[oldest]))
            oldest = i;
    if (oldest == fOutlineSlot)
        fOutlineSlot = -1;
    if (oldest == fPlainSlot)
        fPlainSlot = -1;
    RememberQuad(oldest, key, quad);
    fQuadUsed[oldest] = ++fQuadClock;
    return oldest;
}

int TgeoShellFaces2D::FindOutlineMemo(bool withOffset) const
{
    const TgeoShell2D& s = fShell;
    // at hand, or copied from the other outline as GetOutline and
    // GetBaseOutline copy it
    if (withOffset ? fOutlineValid : fBaseOutlineValid)
        return -1;
    if ((withOffset ? fBaseOutlineValid : fOutlineValid) &&
        OutlinesAgree(s.fOffset, s.fMode, s.fConnection, s.fBase))
        return -1;
    if (withOffset && fOutlineSlot >= 0)
    {
        // found before, since when nothing dropped the outline
        fQuadUsed[fOutlineSlot] = ++fQuadClock;
        return fOutlineSlot;
    }
    if (withOffset)
        if (const int plain = TakePlainSlot(); plain >= 0)
        {
            // a reset's refit: the end lines not read again
            fOutlineSlot = static_cast<int8_t>(plain);
            return plain;
        }
    TQuadMemo key;
    if (!PlaceQuadInputs(key, withOffset))
        return -1;
    const int slot = TakeQuadMemo(key);
    if (withOffset)
    {
        fOutlineSlot = static_cast<int8_t>(slot);
        if (slot >= 0 && IsPlain())
            fPlainSlot = static_cast<int8_t>(slot);
    }
    return slot;
}

bool TgeoShellFaces2D::FindOutlineCorners(TgeoQuadOutline& quad, bool withOffset) const
{
    const int slot = FindOutlineMemo(withOffset);
    if (slot < 0)
        return false;
    quad = QuadOf(slot);
    return true;
}

void TgeoShellFaces2D::BuildOutline(std::unique_ptr<TgeoPolygon2D>& outline, bool withOffset) const
{
    // built at every refit of a joined wall
    const TgeoShell2D& s = fShell;
    if (!outline)
        outline = TgeoPolygon2D::Create();
    if (withOffset && fOutlineSlot >= 0)
    {
        // from the corners found while it was not at hand (no clip line
        // cuts it: a change of those would have dropped them)
        fQuadUsed[fOutlineSlot] = ++fQuadClock;
        WriteQuadOutline(*outline, QuadOf(fOutlineSlot));
        return;
    }
    if (withOffset)
        if (const int plain = TakePlainSlot(); plain >= 0)
        {
            WriteQuadOutline(*outline, QuadOf(plain));
            return;
        }
    TQuadMemo key;
    const bool unclipped = PlaceQuadInputs(key, withOffset);
    if (const int slot = TakeQuadMemo(key); slot >= 0)
    {
        if (withOffset && IsPlain())
            fPlainSlot = static_cast<int8_t>(slot);
        WriteQuadOutline(*outline, QuadOf(slot));
    }
    else
    {
        TgeoStraightLine2D start(0), end(0);
        PlaceLine(start, EffectiveEndLine(s.fConnection, s.fMode, s.fBase, 0), s.fAxis, s.fOffset[0],
                  withOffset);
        PlaceLine(end, EffectiveEndLine(s.fConnection, s.fMode, s.fBase, 1), s.fAxis, -s.fOffset[1],
                  withOffset);
        PlaceNormalisedOutline(*outline, s.fAxis, start, end, 0, s.fThickness);
    }
    for (size_t e : {0, 1})
    {
        // the clip lines of GetStartClipLine and GetEndClipLine
        if (unclipped || s.fMode[e] != 1 || !s.fConnection[e])
            continue;
        TgeoStraightLine2D clip(0);
        PlaceLine(clip, *s.fConnection[e], s.fAxis, 0, false);
        clip.Reverse();
        auto loops = outline->CutAtLine(clip, kShells2DTol);
        if (loops && loops->GetCount() == 1)
            outline = loops->ExtractLoop(0);
    }
}

const TgeoPolygon2D& TgeoShellFaces2D::GetOutline()
{
    const TgeoShell2D& s = fShell;
    const bool copyBase =
        !fOutlineValid && fBaseOutlineValid && OutlinesAgree(s.fOffset, s.fMode, s.fConnection, s.fBase);
    return ValidOutline(fOutline, fOutlineValid, copyBase ? fBaseOutline.get() : nullptr,
                        [this](std::unique_ptr<TgeoPolygon2D>& slot) { BuildOutline(slot, true); });
}

const TgeoPolygon2D& TgeoShellFaces2D::GetBaseOutline()
{
    const TgeoShell2D& s = fShell;
    const bool copyOutline =
        !fBaseOutlineValid && fOutlineValid && OutlinesAgree(s.fOffset, s.fMode, s.fConnection, s.fBase);
    return ValidOutline(fBaseOutline, fBaseOutlineValid, copyOutline ? fOutline.get() : nullptr,
                        [this](std::unique_ptr<TgeoPolygon2D>& slot) { BuildOutline(slot, false); });
}

const TgeoTrapecid2D& TgeoShellFaces2D::GetTrapezoid()
{
    if (!fTrapezoid)
    {
        fTrapezoid = fShell.fAxis.CreateTrapezoid(*fShell.fBase[0], *fShell.fBase[1], 0, fShell.fThickness);
        fTrapezoid->SetOffsets(TrapezoidStartOffset, TrapezoidEndOffset);
    }
    return *fTrapezoid;
}

std::unique_ptr<TgeoBoundingBox2D> TgeoShellFaces2D::GetLocalBox()
{
    auto local = GetBaseOutline().CreateCopy();
    auto system = fShell.GetLocalSystem();
    auto box = TgeoBoundingBox2D::Create();
    for (int i = 0; i < local->GetCount(); ++i)
    {
        double u = 0, v = 0;
        system->GlobalToLocalXY(u, v, local->Vertex(i).X, local->Vertex(i).Y);
        box->IncludeXY(u, v);
    }
    return box;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoShellFaces2D::BandLoops(const TgeoLine2D& line, bool& facing,
                                                             bool intersectWithElevation, double tol)
{
    auto band = fShell.GetEndBand(line, facing, tol);
    if (band && intersectWithElevation)
        return band->Intersect(*fShell.fElevation, kShells2DTol, tol);
    auto loops = TgeoPolyLoops2D::Create();
    if (band)
        loops->AddLoop(std::move(band), kShells2DTol);
    return loops;
}

std::unique_ptr<TgeoPolyLoops2D>
TgeoShellFaces2D::GetStartBandLoops(bool& facing, bool intersectWithElevation, bool withOffset, double tol)
{
    return BandLoops(*fShell.GetStartLine(withOffset), facing, intersectWithElevation, tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoShellFaces2D::GetEndBandLoops(bool& facing, bool intersectWithElevation,
                                                                   bool withOffset, double tol)
{
    return BandLoops(*fShell.GetEndLine(withOffset), facing, intersectWithElevation, tol);
}

bool TgeoShellFaces2D::GetHeightsAt(double& lowest, double& highest, double x) const
{
    return fShell.GetElevationSpanAt(x, lowest, highest);
}

void TgeoShellFaces2D::InvalidateAll()
{
    InvalidateOutlines();
    fTrapezoid.reset();
    // (the base lines may change)
    fPlainSlot = -1;
}

void TgeoShellFaces2D::InvalidateOffsets()
{
    fOutlineValid = false;
    fOutlineSlot = -1;
}

void TgeoShellFaces2D::InvalidateOutlines()
{
    fOutlineValid = false;
    fBaseOutlineValid = false;
    fOutlineSlot = -1;
}

void TgeoShellFaces2D::CopyTrapezoidOffsets(const TgeoTrapecid2D& trapezoid)
{
    if (!SameBits(TrapezoidStartOffset, trapezoid.StartOffset) ||
        !SameBits(TrapezoidEndOffset, trapezoid.EndOffset))
        fShell.Renew();
    TrapezoidStartOffset = trapezoid.StartOffset;
    TrapezoidEndOffset = trapezoid.EndOffset;
    fTrapezoid.reset();
}

// --- TgeoShell2D: construction and state ---

// Takes the values an unjoined copy keeps (and, where asked, the elevation)
// at its start and gives the shell a new generation at its end where any of
// them changed bit for bit, however the operation left (a read may stop
// half way).
class TgeoShell2D::TUnjoinedWatch
{
public:
    explicit TUnjoinedWatch(TgeoShell2D& shell, bool elevation = false)
        : fShell(shell), fBefore(shell.UnjoinedBits()),
          fElevation(elevation ? shell.fElevation->CreateCopy() : nullptr)
    {
    }
    ~TUnjoinedWatch()
    {
        if (fShell.UnjoinedBits() != fBefore ||
            (fElevation && !SameElevation(*fElevation, *fShell.fElevation)))
            fShell.Renew();
    }
    TUnjoinedWatch(const TUnjoinedWatch&) = delete;
    TUnjoinedWatch& operator=(const TUnjoinedWatch&) = delete;

private:
    TgeoShell2D& fShell;
    const TUnjoinedBits fBefore;
    const std::unique_ptr<TgeoPolygon2D> fElevation;
};

void TgeoShell2D::Renew()
{
    fUnjoinedGeneration = gUnjoinedGenerations.fetch_add(1, std::memory_order_relaxed) + 1;
}

TgeoShell2D::TUnjoinedBits TgeoShell2D::UnjoinedBits() const
{
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    const TgeoStraightLine2D& start = *fBase[0];
    const TgeoStraightLine2D& end = *fBase[1];
    return {bits(fThickness),
            bits(fHeight),
            fSideFlag ? 1u : 0u,
            bits(fAxis.Origin.X),
            bits(fAxis.Origin.Y),
            bits(fAxis.Direction.X),
            bits(fAxis.Direction.Y),
            static_cast<uint64_t>(static_cast<int64_t>(fAxis.Alignment)),
            bits(fFaces->TrapezoidStartOffset),
            bits(fFaces->TrapezoidEndOffset),
            bits(start.P1.X),
            bits(start.P1.Y),
            bits(start.P2.X),
            bits(start.P2.Y),
            bits(end.P1.X),
            bits(end.P1.Y),
            bits(end.P2.X),
            bits(end.P2.Y)};
}

TgeoShell2D::TgeoShell2D(TObject* owner, bool sideFlag)
    : fFaces(std::make_unique<TgeoShellFaces2D>(*this)), fOwner(owner), fSideFlag(sideFlag),
      fElevation(TgeoPolygon2D::Create())
{
    Renew();
    fBase[0] = std::make_unique<TgeoStraightLine2D>(-1, 0, 0, 0, 0);
    fBase[1] = std::make_unique<TgeoStraightLine2D>(-1, 0, 0, 0, 0);
}

TgeoShell2D::~TgeoShell2D() = default;

std::unique_ptr<TgeoShell2D> TgeoShell2D::CreateSame(TObject* owner) const
{
    return std::make_unique<TgeoShell2D>(owner, true);
}

std::unique_ptr<TgeoShell2D> TgeoROShell2D::CreateSame(TObject* owner) const
{
    return std::make_unique<TgeoROShell2D>(owner, true);
}

std::unique_ptr<TgeoShell2D> TgeoShell2D::Clone(TObject* owner) const
{
    auto copy = CreateSame(owner);
    copy->Assign(*this);
    return copy;
}

void TgeoShell2D::SetMode(int end, int mode)
{
    fMode[Idx(end)] = static_cast<int16_t>(mode);
    fFaces->InvalidateOutlines();
    fModified = true;
}

void TgeoShell2D::EndUpdate()
{
    SY_ASSERT(fLockCount > 0, ClassName() + ".invariant: fLockCount >= 0");
    --fLockCount;
}

void TgeoShell2D::Assign(const TgeoShell2D& source)
{
    if (&source == this)
        return;
    ResetConnections();
    fThickness = source.fThickness;
    fAxis.Assign(source.fAxis);
    for (size_t e = 0; e < 2; ++e)
    {
        fBase[e]->AssignPoints(*source.fBase[e]);
        fConnection[e] = source.fConnection[e] ? CopyStraight(*source.fConnection[e]) : nullptr;
        fConnectionOwner[e] = source.fConnectionOwner[e];
        fOffset[e] = source.fOffset[e];
    }
    fElevation = source.fElevation->CreateCopy();
    fElevationPlain = false;
    fHeight = source.fHeight;
    fSideFlag = source.fSideFlag;
    // Everything derived from the lines is stale, also on a shell whose
    // ResetConnections does nothing; the trapezoid is the source's (it
    // depends on the axis, the base lines and the thickness only).
    fFaces->InvalidateAll();
    fFaces->CopyQuadMemos(*source.fFaces);
    fFaces->TrapezoidStartOffset = source.fFaces->TrapezoidStartOffset;
    fFaces->TrapezoidEndOffset = source.fFaces->TrapezoidEndOffset;
    if (source.fFaces->fTrapezoid)
        fFaces->fTrapezoid = source.fFaces->fTrapezoid->CreateCopy();
    fModified = true;
    Renew();
}

void TgeoShell2D::AssignUnjoined(const TgeoShell2D& source, TObject* owner)
{
    SY_ASSERT(typeid(*this) == typeid(TgeoShell2D), "AssignUnjoined on a shell of another class");
    if (&source == this)
        return;
    // as a new shell would be: unlocked, no connections, modes or flags
    fOwner = owner;
    fLockCount = 0;
    fThickness = source.fThickness;
    fAxis.Assign(source.fAxis);
    for (size_t e = 0; e < 2; ++e)
    {
        // the base lines of a new shell, whose points alone Assign copies
        if (fBase[e]->Tag != -1 || fBase[e]->Kind != 0 || fBase[e]->Marked)
            fBase[e] = std::make_unique<TgeoStraightLine2D>(-1, 0, 0, 0, 0);
        fBase[e]->AssignPoints(*source.fBase[e]);
        GiveUpLine(fConnection[e]);
        fConnectionOwner[e] = nullptr;
        fConnectionFlag[e] = 0;
        fMode[e] = 0;
        fOffset[e] = 0;
    }
    if (source.fElevationPlain && source.fElevationAtOrigin)
    {
        // The rectangle a refit wrote, as a copy of its polygon holds it
        // (new vertices, no user object), written from its extent without
        // reading the source's.
        RewriteRectangle(*fElevation, source.fElevationWidth, source.fElevationHeight);
        if (source.fElevationTurned)
            fElevation->Orientation = 1;
        fElevationWidth = source.fElevationWidth;
        fElevationHeight = source.fElevationHeight;
        fElevationTurned = source.fElevationTurned;
        fElevationAtOrigin = fElevationPlain = true;
    }
    else
    {
        fElevation->AssignPolygon(*source.fElevation);
        fElevationPlain = false;
    }
    fHeight = source.fHeight;
    fSideFlag = source.fSideFlag;
    TgeoShellFaces2D& faces = *fFaces;
    const TgeoShellFaces2D& from = *source.fFaces;
    // the trapezoid held is filled with the source's instead of a new copy
    std::unique_ptr<TgeoTrapecid2D> held = std::move(faces.fTrapezoid);
    faces.InvalidateAll();
    faces.CopyUnjoinedQuadMemos(from);
    faces.TrapezoidStartOffset = from.TrapezoidStartOffset;
    faces.TrapezoidEndOffset = from.TrapezoidEndOffset;
    if (from.fTrapezoid)
    {
        if (held)
        {
            // as the copy a new shell takes: its corners unmarked
            held->AssignTrapezoid(*from.fTrapezoid);
            for (int i = 0; i < 4; ++i)
                held->Corner(i).Marked = false;
            faces.fTrapezoid = std::move(held);
        }
        else
            faces.fTrapezoid = from.fTrapezoid->CreateCopy();
    }
    // With the source unjoined, resetting changes none of the lines an
    // outline is built from.
    if (!source.HasConnectionLines() && source.fOffset[0] == 0 && source.fOffset[1] == 0)
    {
        const auto take = [](std::unique_ptr<TgeoPolygon2D>& slot, bool& valid, const TgeoPolygon2D* built)
        {
            if (!built)
                return;
            if (!slot)
                slot = TgeoPolygon2D::Create();
            slot->AssignPolygon(*built);
            valid = true;
        };
        take(faces.fOutline, faces.fOutlineValid, from.fOutlineValid ? from.fOutline.get() : nullptr);
        take(faces.fBaseOutline, faces.fBaseOutlineValid,
             from.fBaseOutlineValid ? from.fBaseOutline.get() : nullptr);
    }
    fModified = true;
    Renew();
    UpdateElevationOutline();
}

// --- setters ---

void TgeoShell2D::SetEndLineOf(int end, const TgeoLine2D& line)
{
    const size_t e = Idx(end);
    TUnjoinedWatch watch(*this);
    BeginUpdate();
    fFaces->InvalidateAll();
    fBase[e] = e == 0 ? fAxis.OrientStartLine(line) : fAxis.OrientEndLine(line);
    fConnection[e].reset();
    fModified = true;
    EndUpdate();
    UpdateElevationOutline();
}

void TgeoShell2D::SetStartLine(const TgeoLine2D& line)
{
    SetEndLineOf(0, line);
}

void TgeoShell2D::SetEndLine(const TgeoLine2D& line)
{
    SetEndLineOf(1, line);
}

void TgeoShell2D::SetHeight(double value)
{
    TUnjoinedWatch watch(*this);
    BeginUpdate();
    fHeight = value;
    EndUpdate();
    UpdateElevationOutline();
}

void TgeoShell2D::SetAxisAlignment(int code)
{
    TUnjoinedWatch watch(*this);
    fAxis.SetAlignment(code);
    // the faces move: the trapezoid, built between them, too
    fFaces->InvalidateAll();
    ResetConnections();
}

void TgeoShell2D::SetOffsetOf(int end, double value)
{
    const size_t e = Idx(end);
    if (std::fabs(value - fOffset[e]) <= 1e-6)
        return;
    BeginUpdate();
    fFaces->InvalidateOffsets();
    fOffset[e] = value;
    fModified = true;
    EndUpdate();
    UpdateElevationOutline();
}

void TgeoShell2D::SetStartOffset(double value)
{
    SetOffsetOf(0, value);
}

void TgeoShell2D::SetEndOffset(double value)
{
    SetOffsetOf(1, value);
}

void TgeoShell2D::SetThickness(double value)
{
    TUnjoinedWatch watch(*this);
    fFaces->InvalidateAll();
    fThickness = value;
    fModified = true;
}

void TgeoShell2D::SetFromTrapezoid(const TgeoTrapecid2D& trapezoid, int alignment)
{
    TUnjoinedWatch watch(*this);
    BeginUpdate();
    ResetConnections();
    std::unique_ptr<TgeoLine2D> reference;
    if (alignment == 0)
        reference = TgeoStraightLine2D::CreateFromCoords(-1, trapezoid.Corner(0).X, trapezoid.Corner(0).Y,
                                                         trapezoid.Corner(1).X, trapezoid.Corner(1).Y);
    else if (alignment == 1)
        reference = trapezoid.GetMidLine();
    else
        reference = TgeoStraightLine2D::CreateFromCoords(-1, trapezoid.Corner(3).X, trapezoid.Corner(3).Y,
                                                         trapezoid.Corner(2).X, trapezoid.Corner(2).Y);
    if (reference && reference->GetLength() > 0)
    {
        double lo = 1e300, hi = -1e300;
        for (int i = 0; i < 4; ++i)
        {
            const double t = reference->GetParameterOfXY(true, trapezoid.Corner(i).X, trapezoid.Corner(i).Y);
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        double dx = 0, dy = 0;
        reference->GetDirection(dx, dy, true);
        auto pMin = PointAt(*reference, lo);
        auto pMax = PointAt(*reference, hi);
        SetStartLine(*PerpendicularThrough(pMin->X, pMin->Y, dx, dy));
        SetEndLine(*PerpendicularThrough(pMax->X, pMax->Y, dx, dy));
        fThickness = trapezoid.GetThickness();
        fAxis.SetFromLine(*reference, alignment);
        fFaces->InvalidateAll();
        fFaces->CopyTrapezoidOffsets(trapezoid);
    }
    EndUpdate();
    fModified = true;
    UpdateElevationOutline();
}

bool TgeoShell2D::IsWellFormed() const
{
    auto start = GetStartLine(true);
    auto end = GetEndLine(true);
    for (bool right : {false, true})
    {
        auto face = GetFaceLine(right, true);
        double ts = 0, te = 0;
        if (!CrossingParam(*face, *start, kShells2DTol, ts) ||
            !CrossingParam(*face, *end, kShells2DTol, te) || !(ts < te))
            return false;
    }
    return true;
}

// --- derived plan geometry ---

std::unique_ptr<TgeoStraightLine2D> TgeoShell2D::GetStartLine(bool withOffset) const
{
    return GetEndLineOf(false, withOffset);
}

std::unique_ptr<TgeoStraightLine2D> TgeoShell2D::GetEndLine(bool withOffset) const
{
    return GetEndLineOf(true, withOffset);
}

// The end's connection line while it is attached in mode 0, else its own
// line; the offsets move each end inwards along the axis.
std::unique_ptr<TgeoStraightLine2D> TgeoShell2D::GetEndLineOf(bool atEnd, bool withOffset) const
{
    auto copy = std::make_unique<TgeoStraightLine2D>(0);
    PlaceEndLineOf(*copy, fConnection, fMode, fBase, fAxis, fOffset, atEnd, withOffset);
    return copy;
}

std::unique_ptr<TgeoLine2D> TgeoShell2D::GetFaceLine(bool right, bool unbounded) const
{
    auto straight = fAxis.GetFaceLine(right, 0, fThickness);
    if (unbounded)
        return straight;
    auto atStart = Crossing(*straight, *fBase[0], kShells2DTol);
    auto atEnd = Crossing(*straight, *fBase[1], kShells2DTol);
    if (!atStart || !atEnd)
        return TgeoLine2D::CreateCopy(*straight);
    if (right)
        return TgeoLine2D::CreateFromCoords(-1, atEnd->X, atEnd->Y, atStart->X, atStart->Y);
    return TgeoLine2D::CreateFromCoords(-1, atStart->X, atStart->Y, atEnd->X, atEnd->Y);
}

std::unique_ptr<TgeoLine2D> TgeoShell2D::GetRightFaceLine(bool unbounded) const
{
    return GetFaceLine(true, unbounded);
}

std::unique_ptr<TgeoLine2D> TgeoShell2D::GetLeftFaceLine(bool unbounded) const
{
    return GetFaceLine(false, unbounded);
}

bool TgeoShell2D::OutlineRange(const TgeoLine2D& line, double& lo, double& hi) const
{
    return OutlineRangeOf(fFaces->GetOutline(), line, lo, hi);
}

std::unique_ptr<TgeoLine2D> TgeoShell2D::GetMidLine(bool unbounded) const
{
    std::unique_ptr<TgeoLine2D> mid;
    if (unbounded)
        mid = std::make_unique<TgeoStraightLine2D>(-1);
    else
        mid = std::make_unique<TgeoLine2D>(-1);
    PlaceMidLineOf(*mid, *this);
    return mid;
}

void TgeoShell2D::PlaceMidLine(TgeoStraightLine2D& line) const
{
    // as GetMidLine(true) makes it, whatever the line held before
    line.Marked = false;
    line.Tag = -1;
    line.Kind = 0;
    line.P1 = TgeoPoint2D();
    line.P2 = TgeoPoint2D();
    PlaceMidLineOf(line, *this);
}

std::unique_ptr<TgeoPoint2D> TgeoShell2D::ReferencePointAt(bool last) const
{
    TgeoStraightLine2D face(-1);
    fAxis.PlaceFaceLine(face, !fSideFlag, 0, fThickness);
    double lo = 0, hi = 0;
    if (!OutlineRange(face, lo, hi))
        lo = hi = 0;
    return PointAt(face, last ? hi : lo);
}

std::unique_ptr<TgeoPoint2D> TgeoShell2D::GetFirstPoint() const
{
    return ReferencePointAt(false);
}

std::unique_ptr<TgeoPoint2D> TgeoShell2D::GetLastPoint() const
{
    return ReferencePointAt(true);
}

std::unique_ptr<TgeoPoint2D> TgeoShell2D::GetElevationOrigin() const
{
    return fSideFlag ? GetFirstPoint() : GetLastPoint();
}

std::unique_ptr<TgeoStraightLine2D> TgeoShell2D::GetReferenceFaceLine() const
{
    if (!fSideFlag)
        return fAxis.GetRightFaceLine(0, fThickness);
    auto left = fAxis.GetLeftFaceLine(0, fThickness);
    left->Reverse();
    return left;
}

double TgeoShell2D::GetLength() const
{
    // Asked at every refit of the elevation: at a reset, of the plain
    // outline, which the first join drops again unread, and after a join,
    // mostly of an outline just found from remembered corners. Where the
    // outline is not at hand and the direct route makes it, the length is
    // taken from its corners, remembered with them, and the polygon is left
    // to its first reader.
    TgeoShellFaces2D& faces = *fFaces;
    const size_t side = fSideFlag ? 1 : 0;
    // the first and the last point of ReferencePointAt, from one walk, on
    // plain coordinates: the face line, GetPointAt and DistanceToXY
    const auto lengthOver = [this](const auto& range)
    {
        const TgeoLineXY face = PlaceFaceLineXY(fAxis, !fSideFlag, 0, fThickness);
        double lo = 0, hi = 0;
        if (!range(face, lo, hi))
            lo = hi = 0;
        const double dx = face.X2 - face.X1, dy = face.Y2 - face.Y1;
        const double x0 = face.X1 + lo * dx, y0 = face.Y1 + lo * dy;
        const double x1 = face.X1 + hi * dx, y1 = face.Y1 + hi * dy;
        return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    };
    if (const int slot = faces.FindOutlineMemo(true); slot >= 0)
    {
        // (the outline would be written from these corners, in this order)
        TgeoShellFaces2D::TQuadMemo& memo = faces.fQuads[slot];
        if (!memo.HasLength[side])
        {
            const TgeoCornerXY(&corners)[4] = faces.fQuadCorners[slot];
            memo.Length[side] = lengthOver([&corners](const TgeoLineXY& f, double& lo, double& hi)
                                           { return QuadRangeOf(corners, f.X1, f.Y1, f.X2, f.Y2, lo, hi); });
            memo.HasLength[side] = true;
        }
        return memo.Length[side];
    }
    const uint32_t clock = faces.fQuadClock;
    const TgeoPolygon2D& outline = faces.GetOutline();
    // The length follows from the outline's corners, the axis and the
    // thickness alone.
    const auto agrees = [&](int slot)
    {
        const TgeoShellFaces2D::TQuadMemo& m = faces.fQuads[slot];
        return IsWrittenFrom(outline, faces.fQuadCorners[slot]) && m.Alignment == fAxis.Alignment &&
               SameBits(m.Axis[0], fAxis.Origin.X) && SameBits(m.Axis[1], fAxis.Origin.Y) &&
               SameBits(m.Axis[2], fAxis.Direction.X) && SameBits(m.Axis[3], fAxis.Direction.Y) &&
               SameBits(m.Thickness, fThickness);
    };
    int slot = -1;
    if (faces.fQuadClock == clock + 1)
    {
        // the corners the outline was written from: touched by this build alone
        if (!HasClipLines(fMode, fConnection))
            for (int i = 0; i < TgeoShellFaces2D::kQuadMemos; ++i)
                if ((faces.fQuadValid & (1u << i)) && faces.fQuadUsed[i] == faces.fQuadClock)
                    slot = i;
        if (slot >= 0 && !agrees(slot))
            slot = -1;
    }
    else
    {
        // The outline was at hand (a squaring that changed nothing asks
        // right after a join): a length remembered on the same corners,
        // axis and thickness is the one it gives.
        for (int i = 0; i < TgeoShellFaces2D::kQuadMemos; ++i)
            if ((faces.fQuadValid & (1u << i)) && faces.fQuads[i].HasLength[side] && agrees(i))
                return faces.fQuads[i].Length[side];
    }
    if (slot >= 0 && faces.fQuads[slot].HasLength[side])
        return faces.fQuads[slot].Length[side];
    const double length = lengthOver([&outline](const TgeoLineXY& f, double& lo, double& hi)
                                     { return OutlineRangeOf(outline, f.X1, f.Y1, f.X2, f.Y2, lo, hi); });
    if (slot >= 0)
    {
        faces.fQuads[slot].Length[side] = length;
        faces.fQuads[slot].HasLength[side] = true;
    }
    return length;
}

std::unique_ptr<TgeoPoint2D> TgeoShell2D::GetTrapezoidPoint(int index) const
{
    const TgeoPoint2D* p = fFaces->GetTrapezoid().GetPoint(index);
    if (!p)
        return nullptr;
    auto copy = TgeoPoint2D::Create(p->X, p->Y);
    copy->Tag = p->Tag;
    return copy;
}

std::unique_ptr<TgeoOBB2D> TgeoShell2D::GetOrientedBox(double margin) const
{
    auto box = std::make_unique<TgeoOBB2D>();
    // a fresh copy's base outline is not at hand, its corners mostly are
    TgeoQuadOutline quad;
    if (fFaces->FindOutlineCorners(quad, false))
    {
        // as fitting along the axis over the polygon these corners make
        box->Box.Reset(0, 0, fAxis.Direction.X, fAxis.Direction.Y);
        for (const TgeoCornerXY& c : quad.Corners)
            box->Box.AddXY(c.X, c.Y);
    }
    else
        box->Fit(fFaces->GetBaseOutline(), &fAxis.Direction);
    for (int i : {4, 5})
        if (const TgeoPoint2D* p = fFaces->GetTrapezoid().GetPoint(i))
            box->Box.AddPoint(*p);
    box->Inflate(margin);
    return box;
}

std::unique_ptr<TgeoSystem2D> TgeoShell2D::GetLocalSystem() const
{
    auto first = GetFirstPoint();
    auto last = GetLastPoint();
    const TgeoPoint2D& from = fSideFlag ? *first : *last;
    const TgeoPoint2D& to = fSideFlag ? *last : *first;
    auto system = std::make_unique<TgeoSystem2D>();
    system->SetOriginAndDirection(from.X, from.Y, to.X - from.X, to.Y - from.Y);
    system->FlipSecondAxis();
    return system;
}

std::unique_ptr<TgeoTransform2D> TgeoShell2D::GetLocalToPlanTransform() const
{
    auto point = fSideFlag ? GetFirstPoint() : GetLastPoint();
    auto t = std::make_unique<TgeoTransform2D>();
    t->Rotate(fSideFlag ? fAxis.GetAngle() : fAxis.GetAngle() - geoPi);
    t->Translate(point->X, point->Y);
    return t;
}

std::unique_ptr<TgeoTransform2D> TgeoShell2D::GetPlanToLocalTransform() const
{
    auto point = fSideFlag ? GetFirstPoint() : GetLastPoint();
    auto t = std::make_unique<TgeoTransform2D>();
    t->Translate(-point->X, -point->Y);
    t->Rotate(fSideFlag ? -fAxis.GetAngle() : geoPi - fAxis.GetAngle());
    return t;
}

std::unique_ptr<TgeoTransform2D> TgeoShell2D::GetElevationToPlanTransform() const
{
    auto face = fAxis.GetFaceLine(fSideFlag, 0, fThickness);
    double lo = 0, hi = 0;
    if (!OutlineRange(*face, lo, hi))
        lo = hi = 0;
    auto p = PointAt(*face, fSideFlag ? lo : hi);
    double dx = 0, dy = 0;
    face->GetDirection(dx, dy, true);
    auto t = std::make_unique<TgeoTransform2D>();
    if (fSideFlag)
    {
        t->SetElement(0, 0, dx);
        t->SetElement(0, 1, -dy);
        t->SetElement(1, 0, dy);
        t->SetElement(1, 1, dx);
    }
    else
    {
        t->SetElement(0, 0, -dx);
        t->SetElement(0, 1, dy);
        t->SetElement(1, 0, -dy);
        t->SetElement(1, 1, -dx);
    }
    t->Translate(p->X, p->Y);
    return t;
}

std::unique_ptr<TgeoTransform2D> TgeoShell2D::GetPlanToElevationTransform() const
{
    auto t = GetElevationToPlanTransform();
    t->Invert();
    return t;
}

std::unique_ptr<TgeoSystem2D> TgeoShell2D::GetElevationSystem() const
{
    auto system = std::make_unique<TgeoSystem2D>();
    if (fSideFlag)
    {
        system->Origin.SetXY(0, 0);
        system->Axis1.SetXY(1, 0);
    }
    else
    {
        system->Origin.SetXY(GetLength(), 0);
        system->Axis1.SetXY(-1, 0);
    }
    system->Axis2.SetXY(0, 1);
    return system;
}

std::unique_ptr<TgeoTransform2D> TgeoShell2D::GetTrapezoidTransform() const
{
    const TgeoPoint2D& c0 = fFaces->GetTrapezoid().Corner(0);
    auto t = std::make_unique<TgeoTransform2D>();
    t->Translate(-c0.X, -c0.Y);
    t->Rotate(-fAxis.GetAngle());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(t->GetElement(r, c)) < 1e-13)
                t->SetElement(r, c, 0);
    return t;
}

std::unique_ptr<TgeoPolygon2D> TgeoShell2D::GetElevationOutline() const
{
    return fElevation->CreateCopy();
}

bool TgeoShell2D::GetElevationSpanAt(double x, double& minY, double& maxY) const
{
    auto c = fElevation->CreateCopy();
    TgeoBoundingBox2D box;
    box.IncludePolygon(*c);
    // At the ends the vertical edges are pushed out a little, so that the
    // line through them still finds the end's span.
    int code = -1;
    if (x < box.MinX + 1e-6)
        code = 3;
    else if (x > box.MaxX - 1e-6)
        code = 1;
    if (code >= 0)
    {
        std::vector<int> edges;
        for (int i = 0; i < c->GetCount(); ++i)
            if (c->GetEdgeDirectionCode(i, kShells2DTol) == code)
                edges.push_back(i);
        for (int i : edges)
            c->OffsetEdge(i, true, 0.0005);
    }
    TgeoStraightLine2D vertical(-1, x, 0, x, 1);
    TgeoEdgeList2D pieces;
    c->GetPartsInside(vertical, pieces, kShells2DTol);
    minY = 1e10;
    maxY = -1e10;
    for (int i = 0; i < pieces.GetCount(); ++i)
    {
        const TgeoLine2D& piece = *pieces.GetEdge(i);
        minY = std::min({minY, piece.P1.Y, piece.P2.Y});
        maxY = std::max({maxY, piece.P1.Y, piece.P2.Y});
    }
    return pieces.GetCount() > 0;
}

// --- elevation ---

void TgeoShell2D::SetElevationOutline(const TgeoPolygon2D& polygon)
{
    TUnjoinedWatch watch(*this, true);
    fHeight = polygon.GetHeightSpan();
    fElevation = polygon.CreateCopy();
    fElevation->Normalize(kShells2DTol);
    fElevationPlain = false;
    FitEndsToElevation();
}

void TgeoShell2D::SetLineAtLocalX(int end, const TgeoSystem2D& system, double x)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    system.LocalToGlobalXY(x1, y1, x, 0);
    system.LocalToGlobalXY(x2, y2, x, 1);
    TgeoStraightLine2D line(-1, x1, y1, x2, y2);
    if (end == 0)
        SetStartLine(line);
    else
        SetEndLine(line);
}

void TgeoShell2D::FitEndsToElevation()
{
    TUnjoinedWatch watch(*this, true);
    BeginUpdate();
    TgeoBoundingBox2D box;
    box.IncludePolygon(*fElevation);
    // An empty outline has no extent to fit the ends to.
    if (box.IsValid())
    {
        auto system = GetLocalSystem();
        auto first = GetFirstPoint();
        auto last = GetLastPoint();
        double fx = 0, fy = 0, lx = 0, ly = 0;
        system->GlobalToLocalXY(fx, fy, first->X, first->Y);
        system->GlobalToLocalXY(lx, ly, last->X, last->Y);
        if (fSideFlag)
        {
            if (std::fabs(fx - box.MinX) > 0.001)
                SetLineAtLocalX(0, *system, box.MinX);
            if (std::fabs(lx - box.MaxX) > 0.001)
                SetLineAtLocalX(1, *system, box.MaxX);
        }
        else
        {
            if (std::fabs(lx - box.MinX) > 0.001)
                SetLineAtLocalX(1, *system, box.MinX);
            if (std::fabs(fx - box.MaxX) > 0.001)
                SetLineAtLocalX(0, *system, box.MaxX);
        }
        fElevation->Translate(-box.MinX, -box.MinY);
        fElevationPlain = false;
    }
    EndUpdate();
    UpdateElevationOutline();
}

void TgeoShell2D::UpdateElevationOutline()
{
    if (IsLocked() || IsShellUpdateSuspended())
        return;
    // Refitted at every join, reset and squaring: the usual plain rectangle
    // in its own storage, any other outline by CalcElevationOutline's copy.
    const double length = GetLength();
    // The usual elevation is the plain rectangle a refit found or wrote,
    // untouched since: whether it is one, and its extent, are known without
    // walking its corners again, and one that a refit kept since is as it
    // would be kept again.
    TRectExtent extent;
    if (fElevationPlain || IsNormalRectangle(*fElevation, extent))
    {
        const double width = fElevationPlain ? fElevationWidth : extent.Width();
        const double height = fElevationPlain ? fElevationHeight : extent.Height();
        // (a rectangle a refit wrote from (0, 0) has the vertices of a new
        // polygon, no mark and no user object: see RewriteFarCorners)
        const bool written = fElevationPlain && fElevationAtOrigin;
        if (KeepsRectangle(width, height, length, fHeight))
        {
            if (written && !fElevationTurned)
                fElevation->Orientation = 1;
            else if (!fElevationPlain || !fElevationTurned)
                TurnKeptRectangle(*fElevation);
            // (one found by the walk just now lies anywhere)
            fElevationAtOrigin = written;
            fElevationPlain = fElevationTurned = true;
            fElevationWidth = width;
            fElevationHeight = height;
            return;
        }
        if (written && SameBits(height, fHeight) && length > 1e-3 && length <= 1e6)
        {
            // The wall's new length on the rectangle written before, of the
            // same height: only the two far corners move, and the rectangle
            // is a plain one of this extent without a walk.
            RewriteFarCorners(*fElevation, length);
            fElevationTurned = false;
            fElevationWidth = length;
            return;
        }
        RewriteRectangle(*fElevation, length, fHeight);
        // (walked while just written. From the corner (0, 0) and of a length
        // not below 0, a rectangle is counter-clockwise only with a positive
        // height: its extent is its width and height, bit for bit)
        fElevationPlain = IsNormalRectangle(*fElevation, extent);
        fElevationAtOrigin = fElevationPlain;
        fElevationTurned = false;
        fElevationWidth = extent.Width();
        fElevationHeight = extent.Height();
        return;
    }
    fElevation = CalcElevationOutline();
}

std::unique_ptr<TgeoPolygon2D> TgeoShell2D::CalcElevationOutline() const
{
    const double length = GetLength();
    const double height = fHeight;
    // Refitted at every join and squaring: the usual outline, a plain
    // counter-clockwise rectangle, is kept as it stands by normalising, so
    // it is copied only where it is the result.
    TRectExtent extent;
    if (IsNormalRectangle(*fElevation, extent))
    {
        const double width = extent.Width();
        if (width < 1e-4 || length < 1e-4)
            return Rectangle(0, 0, length, height);
        if (std::fabs(width - length) <= 1e-4 && std::fabs(extent.Height() - height) <= 1e-4)
        {
            auto kept = fElevation->CreateCopy();
            kept->Orientation = 1;
            return kept;
        }
        return Rectangle(0, 0, length, height);
    }
    TgeoBoundingBox2D box;
    box.IncludePolygon(*fElevation);
    const double width = box.IsValid() ? box.GetWidth() : 0;
    auto c = fElevation->CreateCopy();
    c->Normalize(kShells2DTol);
    // A plain rectangle has no duplicate vertices, does not cross itself, is
    // convex and has right angles: those tests are answered without walking
    // its edges.
    const bool rectangle = IsPlainRectangle(*c);
    if ((!rectangle && (!c->HasNoDuplicateVertices(kShells2DTol) || c->IsSelfIntersecting(kShells2DTol))) ||
        width < 1e-4 || length < 1e-4)
        return Rectangle(0, 0, length, height);
    if (std::fabs(width - length) <= 1e-4 && std::fabs(box.GetHeight() - height) <= 1e-4)
        return c;
    if (rectangle || (c->HasRightAngles(1e-4) && c->IsConvex(kShells2DTol)))
        return Rectangle(0, 0, length, height);
    const double oldHeight = box.GetHeight();
    for (int i = 0; i < c->GetCount(); ++i)
    {
        TgeoPoint2D& v = *c->GetPoint(i);
        if (std::fabs(v.Y - oldHeight) < 1e-4)
            v.Y = height;
        if (std::fabs(v.X - width / 2) < 1e-4)
            v.X = length / 2;
        else if (v.X - width / 2 > 1e-4)
            v.X = length - width + v.X;
    }
    c->Normalize(kShells2DTol);
    if (!c->HasNoDuplicateVertices(kShells2DTol) || c->IsSelfIntersecting(kShells2DTol))
        return Rectangle(0, 0, length, height);
    return c;
}

void TgeoShell2D::SetSideFlag(bool value)
{
    if (value == fSideFlag)
        return;
    const double length = GetLength();
    for (int i = 0; i < fElevation->GetCount(); ++i)
    {
        TgeoPoint2D& v = *fElevation->GetPoint(i);
        v.X = length - v.X;
    }
    fElevation->Normalize(kShells2DTol);
    fElevationPlain = false;
    fSideFlag = value;
    Renew();
}

void TgeoShell2D::MirrorAxisAtLine(const TgeoLine2D& line)
{
    TUnjoinedWatch watch(*this);
    fAxis.MirrorAtLine(line);
}

// --- geometric changes ---

void TgeoShell2D::Translate(double dx, double dy)
{
    TUnjoinedWatch watch(*this);
    fAxis.Translate(dx, dy);
    for (size_t e = 0; e < 2; ++e)
    {
        fBase[e]->Translate(dx, dy);
        if (fConnection[e])
            fConnection[e]->Translate(dx, dy);
    }
    fFaces->InvalidateAll();
    fModified = true;
}

void TgeoShell2D::Rotate(double angle)
{
    TUnjoinedWatch watch(*this);
    fAxis.Rotate(angle);
    for (size_t e = 0; e < 2; ++e)
    {
        fBase[e]->Rotate(angle, 0, 0);
        if (fConnection[e])
            fConnection[e]->Rotate(angle, 0, 0);
    }
    fFaces->InvalidateAll();
    fModified = true;
}

void TgeoShell2D::RotateAbout(double x, double y, double angle)
{
    Translate(-x, -y);
    Rotate(angle);
    Translate(x, y);
}

void TgeoShell2D::Transform(const TgeoTransform2D& t)
{
    TUnjoinedWatch watch(*this);
    fAxis.Transform(t);
    for (size_t e = 0; e < 2; ++e)
    {
        fBase[e]->Transform(t);
        if (fConnection[e])
            fConnection[e]->Transform(t);
    }
    fFaces->InvalidateAll();
    fModified = true;
    UpdateElevationOutline();
}

void TgeoShell2D::MirrorAtLine(const TgeoLine2D& line)
{
    TUnjoinedWatch watch(*this);
    fAxis.MirrorAtLine(line);
    for (size_t e = 0; e < 2; ++e)
    {
        fBase[e]->MirrorAt(line);
        if (fConnection[e])
            fConnection[e]->MirrorAt(line);
    }
    fFaces->InvalidateAll();
    fModified = true;
    UpdateElevationOutline();
}

// --- stored form ---

void TgeoShell2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, 1, kFieldX);
    writer.WriteDouble(tag, fThickness, kFieldX);
    writer.WriteDouble(tag, fHeight, kFieldX);
    fAxis.WriteData(tag, writer);
    fBase[0]->WriteData(static_cast<int32_t>(tag), writer);
    fBase[1]->WriteData(static_cast<int32_t>(tag), writer);
    for (size_t e = 0; e < 2; ++e)
    {
        writer.WriteBoolean(tag, fConnection[e] != nullptr, kFieldX);
        if (fConnection[e])
            fConnection[e]->WriteData(static_cast<int32_t>(tag), writer);
    }
    writer.WriteDouble(tag, fOffset[0], kFieldX);
    writer.WriteDouble(tag, fOffset[1], kFieldX);
    writer.WriteBoolean(tag, true, kFieldX);
    fElevation->WriteData(static_cast<int32_t>(tag), writer);
    writer.WriteBoolean(tag, fSideFlag, kFieldX);
}

bool TgeoShell2D::ReadData(IspDataBlockReader& reader)
{
    TUnjoinedWatch watch(*this, true);
    // whatever was derived from the shell before is stale
    fFaces->InvalidateAll();
    int32_t version = 0;
    double thickness = 0, height = 0;
    if (!reader.ReadInteger(version) || !reader.ReadDouble(thickness))
        return false;
    if (IsStoredLengthWithin(thickness, kMaxStoredThickness))
        fThickness = thickness;
    if (!reader.ReadDouble(height))
        return false;
    if (IsStoredLengthWithin(height, kMaxStoredHeight))
        fHeight = height;
    if (!fAxis.ReadData(reader) || !fBase[0]->ReadData(reader) || !fBase[1]->ReadData(reader))
        return false;
    for (size_t e = 0; e < 2; ++e)
    {
        bool present = false;
        if (!reader.ReadBoolean(present))
            return false;
        if (present)
        {
            auto line = std::make_unique<TgeoStraightLine2D>(-1, 0, 0, 0, 0);
            if (!line->ReadData(reader))
                return false;
            fConnection[e] = std::move(line);
        }
    }
    for (double& offset : fOffset)
    {
        double stored = 0;
        if (!reader.ReadDouble(stored))
            return false;
        offset = StoredLengthOrNone(stored, kMaxStoredEndOffset);
    }
    bool hasOutline = false;
    if (!reader.ReadBoolean(hasOutline))
        return false;
    if (hasOutline)
    {
        auto outline = TgeoPolygon2D::Create();
        if (!outline->ReadData(reader))
            return false;
        fElevation = std::move(outline);
        fElevationPlain = false;
    }
    bool side = false;
    if (!reader.ReadBoolean(side))
        return false;
    fSideFlag = side;
    return true;
}

// --- end connections ---

void TgeoShell2D::ResetConnections()
{
    BeginUpdate();
    for (size_t e = 0; e < 2; ++e)
    {
        GiveUpLine(fConnection[e]);
        fConnectionOwner[e] = nullptr;
        fOffset[e] = 0;
        fConnectionFlag[e] = 0;
    }
    fFaces->InvalidateOutlines();
    fModified = true;
    EndUpdate();
    UpdateElevationOutline();
}

void TgeoShell2D::RemoveConnectionsOf(const TObject* owner)
{
    for (size_t e = 0; e < 2; ++e)
        if (fConnectionOwner[e] == owner)
        {
            fConnection[e].reset();
            fConnectionOwner[e] = nullptr;
            fOffset[e] = 0;
            fModified = true;
        }
    if (fModified)
    {
        // the refit measures the wall without the connections just dropped
        fFaces->InvalidateOutlines();
        UpdateElevationOutline();
    }
}

bool TgeoShell2D::IsStartLine(const TgeoLine2D* line) const
{
    // GetStartLine(false), on the stack: asked at every join
    TgeoStraightLine2D start(0);
    return line && (PlaceEndLineOf(start, fConnection, fMode, fBase, fAxis, fOffset, false, false),
                    start.IsCollinear(*line, kShells2DTol));
}

bool TgeoShell2D::IsEndLine(const TgeoLine2D* line) const
{
    TgeoStraightLine2D end(0);
    return line && (PlaceEndLineOf(end, fConnection, fMode, fBase, fAxis, fOffset, true, false),
                    end.IsCollinear(*line, kShells2DTol));
}

TgeoShell2D* TgeoShell2D::SetConnectionOf(int end, const TgeoLine2D* line, TObject* owner, uint8_t flag)
{
    const size_t e = Idx(end);
    const bool current = e == 0 ? IsStartLine(line) : IsEndLine(line);
    if (!current || (fConnection[e] && owner != fConnectionOwner[e]))
    {
        BeginUpdate();
        fFaces->InvalidateOutlines();
        // placed before the old line is given up: the line may be that one
        std::unique_ptr<TgeoStraightLine2D> oriented;
        if (line && fAxis.IsOblique(*line, 0.08))
        {
            // as OrientStartLine and OrientEndLine make it
            oriented = TakeLine(0);
            fAxis.PlaceEndLine(*oriented, *line, e == 1);
        }
        GiveUpLine(fConnection[e]);
        if (oriented)
        {
            fConnection[e] = std::move(oriented);
            fMode[e] = 0;
            fModified = true;
        }
        EndUpdate();
        UpdateElevationOutline();
    }
    fConnectionOwner[e] = owner;
    fConnectionFlag[e] = flag;
    return this;
}

TgeoShell2D* TgeoShell2D::SetStartConnection(const TgeoLine2D* line, TObject* owner, uint8_t flag)
{
    return SetConnectionOf(0, line, owner, flag);
}

TgeoShell2D* TgeoShell2D::SetEndConnection(const TgeoLine2D* line, TObject* owner, uint8_t flag)
{
    return SetConnectionOf(1, line, owner, flag);
}

TgeoShell2D* TgeoShell2D::SetEndLineAtOf(int end, const TgeoLine2D& line)
{
    BeginUpdate();
    fConnection[Idx(end)].reset();
    // the end without its connection line, also where the line given
    // crosses no mid line and the end stays where it is
    fFaces->InvalidateOutlines();
    auto mid = GetMidLine(true);
    if (auto p = Crossing(line, *mid, kShells2DTol))
    {
        double dx = 0, dy = 0;
        mid->GetDirection(dx, dy, true);
        auto across = PerpendicularThrough(p->X, p->Y, dx, dy);
        if (end == 0)
            SetStartLine(*across);
        else
            SetEndLine(*across);
    }
    EndUpdate();
    UpdateElevationOutline();
    fFaces->InvalidateAll();
    fModified = true;
    return this;
}

TgeoShell2D* TgeoShell2D::SetStartLineAt(const TgeoLine2D& line)
{
    return SetEndLineAtOf(0, line);
}

TgeoShell2D* TgeoShell2D::SetEndLineAt(const TgeoLine2D& line)
{
    return SetEndLineAtOf(1, line);
}

bool TgeoShell2D::JoinWith(const TgeoShell2D& other, bool atEnd, bool toFarFace, double offset,
                           TObject* owner, double tol)
{
    BeginUpdate();
    // the lines of GetLeftFaceLine(true), GetRightFaceLine(true) and
    // GetMidLine(true), on the stack: a floor's rebuild joins thousands of times
    TgeoStraightLine2D a(-1), b(-1), mid(-1);
    PlaceFaceLines(other, a, b);
    PlaceMidLineOf(mid, *this);
    const bool farther = atEnd ? toFarFace : !toFarFace;
    const TgeoLine2D* face = farther ? ChooseFartherLine(mid, a, b, tol) : ChooseNearerLine(mid, a, b, tol);
    if (face)
    {
        if (atEnd)
        {
            SetEndConnection(face, owner, 0);
            SetEndOffset(offset);
        }
        else
        {
            SetStartConnection(face, owner, 0);
            SetStartOffset(offset);
        }
    }
    EndUpdate();
    UpdateElevationOutline();
    return face != nullptr;
}

bool TgeoShell2D::IsConnectedTo(const TObject* object) const
{
    return fConnectionOwner[0] == object || fConnectionOwner[1] == object;
}

std::unique_ptr<TgeoStraightLine2D> TgeoShell2D::GetStartClipLine() const
{
    return fMode[0] == 1 && fConnection[0] ? CopyStraight(*fConnection[0]) : nullptr;
}

std::unique_ptr<TgeoStraightLine2D> TgeoShell2D::GetEndClipLine() const
{
    return fMode[1] == 1 && fConnection[1] ? CopyStraight(*fConnection[1]) : nullptr;
}

void TgeoShell2D::SquareInside(int end, const TgeoLine2D& line)
{
    BeginUpdate();
    fConnection[Idx(end)].reset();
    // the end without its connection line, also where the line given runs
    // along the faces and the end stays where it is
    fFaces->InvalidateOutlines();
    auto left = GetLeftFaceLine(true);
    auto right = GetRightFaceLine(true);
    const double tL = left->GetIntersectionParamWith(line, kShells2DTol);
    const double tR = right->GetIntersectionParamWith(line, kShells2DTol);
    const bool onLeft = end == 0 ? tL > tR : !(tL >= tR);
    const TgeoLine2D& face = onLeft ? *left : *right;
    const double t = onLeft ? tL : tR;
    if (t < geoInfinite)
    {
        auto p = PointAt(face, t);
        auto mid = GetMidLine(true);
        double dx = 0, dy = 0;
        mid->GetDirection(dx, dy, true);
        auto across = PerpendicularThrough(p->X, p->Y, dx, dy);
        if (end == 0)
            SetStartLine(*across);
        else
            SetEndLine(*across);
    }
    EndUpdate();
    UpdateElevationOutline();
    fFaces->InvalidateAll();
    fModified = true;
}

void TgeoShell2D::SquareStartInside(const TgeoLine2D& line)
{
    SquareInside(0, line);
}

void TgeoShell2D::SquareEndInside(const TgeoLine2D& line)
{
    SquareInside(1, line);
}

double TgeoShell2D::GetCrossingWidth(const TgeoLine2D& line) const
{
    // asked for both ends at every commit of a joined wall: the faces of
    // GetLeftFaceLine(true) and GetRightFaceLine(true) and their crossings
    // with the line (as CreateIntersectionPoint finds them) on the stack
    TgeoStraightLine2D left(-1), right(-1);
    PlaceFaceLines(*this, left, right);
    double tp = 0, tq = 0, other = 0;
    if (!left.GetIntersectionParams(line, tp, kShells2DTol, other) ||
        !right.GetIntersectionParams(line, tq, kShells2DTol, other))
        return 0;
    double px = 0, py = 0, qx = 0, qy = 0;
    left.GetPointAt(px, py, true, tp);
    right.GetPointAt(qx, qy, true, tq);
    // the line of GetAxisLine(), on the stack
    double ux = 0, uy = 0;
    if (!fAxis.GetUnitDirection(ux, uy))
        ux = uy = 0;
    const TgeoStraightLine2D axis(-1, fAxis.Origin.X, fAxis.Origin.Y, fAxis.Origin.X + ux,
                                  fAxis.Origin.Y + uy);
    return std::fabs(axis.GetParameterOfXY(false, px, py) - axis.GetParameterOfXY(false, qx, qy));
}

std::unique_ptr<TgeoStraightLine2D> TgeoShell2D::CreateSquaredLine(const TgeoLine2D& line,
                                                                   double direction) const
{
    auto left = GetLeftFaceLine(true);
    auto p = Crossing(*left, line, kShells2DTol);
    auto q = Crossing(*GetRightFaceLine(true), line, kShells2DTol);
    if (!p || !q)
        return nullptr;
    const double tP = left->GetParameterOfXY(true, p->X, p->Y);
    const double tQ = left->GetParameterOfXY(true, q->X, q->Y);
    const bool takeQ = direction > 0 ? tQ <= tP : tQ > tP;
    const TgeoPoint2D& at = takeQ ? *q : *p;
    double nx = 0, ny = 0;
    fAxis.GetRightNormal(nx, ny);
    return TgeoStraightLine2D::CreateFromCoords(-1, at.X, at.Y, at.X + nx, at.Y + ny);
}

void TgeoShell2D::SquareConnections(double minWidth, double maxWidth, double tol)
{
    BeginUpdate();
    for (int end : {0, 1})
    {
        const size_t e = Idx(end);
        if (!fConnection[e])
            continue;
        const double w = GetCrossingWidth(*fConnection[e]);
        if (w < minWidth - tol || w > maxWidth + tol)
        {
            auto squared = CreateSquaredLine(*fConnection[e], end == 0 ? -1 : 1);
            SetConnectionOf(end, squared.get(), fConnectionOwner[e], 0);
        }
    }
    EndUpdate();
    UpdateElevationOutline();
}

std::unique_ptr<TgeoPolygon2D> TgeoShell2D::GetEndBand(const TgeoLine2D& line, bool& facing, double tol) const
{
    const double f = fAxis.GetFacing(line);
    facing = fSideFlag ? f > 0 : f < 0;
    auto p1 = Crossing(*fAxis.GetLeftFaceLine(0, fThickness), line, tol);
    auto p2 = Crossing(*fAxis.GetRightFaceLine(0, fThickness), line, tol);
    if (!p1 || !p2)
        return nullptr;
    auto system = GetLocalSystem();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    system->GlobalToLocalXY(x1, y1, p1->X, p1->Y);
    system->GlobalToLocalXY(x2, y2, p2->X, p2->Y);
    if (!(std::fabs(x2 - x1) > 5e-4))
        return nullptr;
    auto band = TgeoPolygon2D::Create();
    band->AppendXY(x1, -1000000);
    band->AppendXY(x2, -1000000);
    band->AppendXY(x2, 1000000);
    band->AppendXY(x1, 1000000);
    band->Mark = facing ? 1 : 0;
    return band;
}

std::unique_ptr<TgeoPolygon2D> TgeoShell2D::GetSlantStrip(const TgeoLine2D& line, bool& direction,
                                                          double tol) const
{
    return GetEndBand(line, direction, tol);
}

std::unique_ptr<TgeoStraightLine2D> TgeoShell2D::GetSquareEndLine(const TgeoLine2D& line,
                                                                  double direction) const
{
    return CreateSquaredLine(line, direction);
}

void TgeoShell2D::AddOffsetIntervals(TgeoIntervallList2D& list, double tol) const
{
    auto box = fFaces->GetLocalBox();
    const double x0 = box->MinX, x1 = box->MaxX;
    const double start = fOffset[0], end = fOffset[1];
    if (fSideFlag)
    {
        if (start > 0)
            list.Add(x0, x0 + start, tol);
        if (end > 0)
            list.Add(x1 - end, x1, tol);
    }
    else
    {
        if (start > 0)
            list.Add(x1 - start, x1, tol);
        if (end > 0)
            list.Add(x0, x0 + end, tol);
    }
}

// --- relations ---

bool TgeoShell2D::FindCommonCorner(const TgeoShell2D& other, int& index, int& otherIndex, double tol) const
{
    index = otherIndex = -1;
    const TgeoTrapecid2D& mine = fFaces->GetTrapezoid();
    const TgeoTrapecid2D& theirs = other.fFaces->GetTrapezoid();
    if (!(mine.GetLength() > 0) || !(theirs.GetLength() > 0))
        return false;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            if (mine.GetPoint(i)->IsEqualPoint(*theirs.GetPoint(j), tol))
            {
                index = i;
                otherIndex = j;
                return true;
            }
    int corner = -1;
    if (FindCornerOnEnds(other, index, tol, corner))
    {
        otherIndex = corner;
        return true;
    }
    if (other.FindCornerOnEnds(*this, otherIndex, tol, corner))
    {
        index = corner;
        return true;
    }
    index = otherIndex = -1;
    return false;
}

bool TgeoShell2D::FindCornerOnEnds(const TgeoShell2D& other, int& index, double tol, int& otherCorner) const
{
    const TgeoTrapecid2D& mine = fFaces->GetTrapezoid();
    const TgeoTrapecid2D& theirs = other.fFaces->GetTrapezoid();
    const TgeoPoint2D &c0 = theirs.Corner(0), &c1 = theirs.Corner(1), &c2 = theirs.Corner(2),
                      &c3 = theirs.Corner(3);
    const TgeoLine2D startEdge(-1, c3.X, c3.Y, c0.X, c0.Y);
    const TgeoLine2D endEdge(-1, c1.X, c1.Y, c2.X, c2.Y);
    for (int i = 0; i < 6; ++i)
    {
        const TgeoPoint2D& p = *mine.GetPoint(i);
        if (startEdge.ContainsPoint(p, tol))
        {
            index = i;
            otherCorner = p.DistanceTo(c0) > p.DistanceTo(c3) ? 3 : 0;
            return true;
        }
        if (endEdge.ContainsPoint(p, tol))
        {
            index = i;
            otherCorner = p.DistanceTo(c1) > p.DistanceTo(c2) ? 2 : 1;
            return true;
        }
    }
    return false;
}

bool TgeoShell2D::ProjectCornerAcross(const TgeoShell2D& other, int index, double& x, double& y) const
{
    const TgeoPoint2D* p = fFaces->GetTrapezoid().GetPoint(index);
    if (!p)
        return false;
    if (fAxis.HasSameDirection(other.fAxis, kShells2DTol))
    {
        x = p->X;
        y = p->Y;
        return true;
    }
    // Along the other wall's direction to this wall's opposite face.
    double dx = 0, dy = 0;
    if (!other.fAxis.GetUnitDirection(dx, dy))
        return false;
    const bool towardRight = index == 0 || index == 1 || index == 4 || index == 5;
    auto face = fAxis.GetFaceLine(towardRight, 0, fThickness);
    TgeoStraightLine2D along(-1, p->X, p->Y, p->X + dx, p->Y + dy);
    auto hit = Crossing(along, *face, kShells2DTol);
    if (!hit)
        return false;
    x = hit->X;
    y = hit->Y;
    return true;
}

bool TgeoShell2D::FindCornerOnFacesEx(const TgeoShell2D& other, int& index, double tol,
                                      bool& oppositeFacesCross, int& face) const
{
    index = -1;
    const TgeoTrapecid2D& mine = fFaces->GetTrapezoid();
    for (int f : {0, 1})
    {
        auto segment = other.GetFaceLine(f == 1, false);
        for (int i = 0; i < 6; ++i)
        {
            double x = 0, y = 0;
            if (segment->ContainsPoint(*mine.GetPoint(i), tol) && ProjectCornerAcross(other, i, x, y) &&
                segment->ContainsXY(x, y, tol))
            {
                index = i;
                face = f;
                // Found on the other's left face: this wall's left face against
                // the other's right face; on the right face the other way round.
                auto mineFace = GetFaceLine(f == 1, false);
                auto theirFace = other.GetFaceLine(f == 0, false);
                oppositeFacesCross = mineFace->IntersectsWith(*theirFace, tol);
                return true;
            }
        }
    }
    return false;
}

bool TgeoShell2D::FindCornerOnFaces(const TgeoShell2D& other, int& index, double tol,
                                    bool& oppositeFacesCross) const
{
    int face = -1;
    return FindCornerOnFacesEx(other, index, tol, oppositeFacesCross, face);
}

bool TgeoShell2D::FacesCross(const TgeoShell2D& other, double tol) const
{
    auto sl = GetLeftFaceLine(false), sr = GetRightFaceLine(false);
    auto ol = other.GetLeftFaceLine(false), orr = other.GetRightFaceLine(false);
    double m = 1e10;
    for (const TgeoLine2D* l : {sl.get(), sr.get(), ol.get(), orr.get()})
        m = std::min(m, l->GetLength());
    const double t = m > 0 ? tol / m : tol;
    return sl->IntersectsWith(*ol, t) && sl->IntersectsWith(*orr, t) && sr->IntersectsWith(*ol, t) &&
           sr->IntersectsWith(*orr, t);
}

uint8_t TgeoShell2D::ClassifyConnection(const TgeoShell2D& other, double tol) const
{
    int i = -1, j = -1;
    if (FindCommonCorner(other, i, j, tol))
        return static_cast<uint8_t>(GetTrapezoidPointSide(i) * 2 + GetTrapezoidPointSide(j));
    bool opposite = false;
    if (FindCornerOnFaces(other, i, tol, opposite))
        return GetTrapezoidPointSide(i) == 0 ? 4 : 5;
    if (other.FindCornerOnFaces(*this, j, tol, opposite))
        return GetTrapezoidPointSide(j) == 0 ? 6 : 7;
    if (FacesCross(other, tol))
        return 8;
    return 9;
}

int TgeoShell2D::ClassifySides(const TgeoShell2D& other, double tol) const
{
    int i = -1, j = -1;
    FindCommonCorner(other, i, j, tol);
    const int jEnd = GetTrapezoidPointEnd(j);
    auto left = fAxis.CreateFaceHNFLine(false, 0, fThickness);
    auto right = fAxis.CreateFaceHNFLine(true, 0, fThickness);
    bool beyondLeft = false, beyondRight = false;
    const TgeoTrapecid2D& theirs = other.fFaces->GetTrapezoid();
    for (int k = 0; k < 6; ++k)
    {
        if (j >= 0 && GetTrapezoidPointEnd(k) == jEnd)
            continue;
        const TgeoPoint2D& p = *theirs.GetPoint(k);
        beyondLeft = beyondLeft || left->SignedDistance(p) > tol;
        beyondRight = beyondRight || right->SignedDistance(p) > tol;
    }
    if (beyondLeft && !beyondRight)
        return 1;
    if (beyondLeft && beyondRight)
        return 2;
    if (beyondRight)
        return 3;
    return 0;
}

uint8_t TgeoShell2D::GetConnectionCode(const TgeoShell2D& other, double tol) const
{
    const uint8_t c = ClassifyConnection(other, tol);
    const int d = ClassifySides(other, tol);
    if (c == 9 || d == 0)
        return 9;
    // Columns D = 3, 1, 2.
    auto pick = [d](uint8_t for3, uint8_t for1, uint8_t for2)
    { return d == 3 ? for3 : (d == 1 ? for1 : for2); };
    switch (c)
    {
    case 0:
    case 1:
    case 4:
        return pick(0, 1, 2);
    case 2:
    case 3:
    case 5:
        return pick(6, 7, 8);
    default:
        return pick(4, 3, 5);
    }
}

std::unique_ptr<TgeoPolygon2D> TgeoShell2D::GetCrossingArea(const TgeoShell2D& other, double tol) const
{
    // the unbounded face lines of GetLeftFaceLine(true) and
    // GetRightFaceLine(true), on the stack: asked for every pair a floor's
    // rebuild makes
    TgeoStraightLine2D sl(-1), sr(-1), ol(-1), orr(-1);
    PlaceFaceLines(*this, sl, sr);
    PlaceFaceLines(other, ol, orr);
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    if (!CrossingParam(sl, ol, tol, t1) || !CrossingParam(sl, orr, tol, t2) ||
        !CrossingParam(sr, orr, tol, t3) || !CrossingParam(sr, ol, tol, t4))
        return nullptr;
    if (t1 > t2)
        SwapDoubles(t1, t2);
    if (t4 > t3)
        SwapDoubles(t3, t4);
    auto area = TgeoPolygon2D::Create();
    area->Reserve(4);
    for (auto [line, t] : {std::pair{&sl, t1}, std::pair{&sl, t2}, std::pair{&sr, t3}, std::pair{&sr, t4}})
    {
        double x = 0, y = 0;
        line->GetPointAt(x, y, true, t);
        area->AddPoint(x, y, kShells2DTol);
    }
    return area;
}

bool TgeoShell2D::SharesEndWith(const TgeoShell2D& other, int& end, int& otherEnd, double tol) const
{
    for (int e : {0, 1})
        for (int oe : {0, 1})
        {
            auto mine = GetEndLineOf(e == 1, false);
            auto theirs = other.GetEndLineOf(oe == 1, false);
            if (!mine->IsCollinear(*theirs, tol))
                continue;
            end = e;
            otherEnd = oe;
            auto p = Crossing(*GetMidLine(true), *mine, tol);
            auto q = Crossing(*other.GetMidLine(true), *theirs, tol);
            return p && q && p->IsEqualPoint(*q, tol);
        }
    return false;
}

bool TgeoShell2D::FaceLiesOnEndOf(const TgeoShell2D& other, bool atEnd, double tol) const
{
    auto endLine = other.GetEndLineOf(atEnd, false);
    return GetLeftFaceLine(true)->IsCollinear(*endLine, tol) ||
           GetRightFaceLine(true)->IsCollinear(*endLine, tol);
}

bool TgeoShell2D::StartMeetsFace(const TgeoShell2D& other, double tol) const
{
    auto mid = GetMidLine(true);
    auto left = other.GetLeftFaceLine(true), right = other.GetRightFaceLine(true);
    double t1 = 0, t2 = 0;
    if (!CrossingParam(*mid, *left, tol, t1) || !CrossingParam(*mid, *right, tol, t2))
        return false;
    return GetStartLine(false)->IsCollinear(t1 > t2 ? *left : *right, tol);
}

bool TgeoShell2D::EndMeetsFace(const TgeoShell2D& other, double tol) const
{
    auto mid = GetMidLine(true);
    auto left = other.GetLeftFaceLine(true), right = other.GetRightFaceLine(true);
    double t1 = 0, t2 = 0;
    if (!CrossingParam(*mid, *left, tol, t1) || !CrossingParam(*mid, *right, tol, t2))
        return false;
    return GetEndLine(false)->IsCollinear(t1 >= t2 ? *right : *left, tol);
}

bool TgeoShell2D::MidLineCrossesFaces(const TgeoShell2D& other, double tol) const
{
    auto mid = GetMidLine(true);
    return mid->IntersectsWith(*other.GetLeftFaceLine(true), tol) ||
           mid->IntersectsWith(*other.GetRightFaceLine(true), tol);
}

// --- routines of the shell support unit ---

int GetTrapezoidPointSide(int index)
{
    return index == 0 || index == 3 || index == 4 ? 0 : 1;
}

bool IsTrapezoidPointAtEnd(bool atEnd, int index)
{
    if (atEnd)
        return index == 1 || index == 2 || index == 5;
    return index == 0 || index == 3 || index == 4;
}

const TgeoLine2D* ChooseNearerLine(const TgeoLine2D& r, const TgeoLine2D& a, const TgeoLine2D& b, double tol)
{
    double ta = 0, tb = 0;
    if (!CrossingParam(r, a, tol, ta) || !CrossingParam(r, b, tol, tb))
        return nullptr;
    return ta < tb ? &a : &b;
}

const TgeoLine2D* ChooseFartherLine(const TgeoLine2D& r, const TgeoLine2D& a, const TgeoLine2D& b, double tol)
{
    double ta = 0, tb = 0;
    if (!CrossingParam(r, a, tol, ta) || !CrossingParam(r, b, tol, tb))
        return nullptr;
    return ta > tb ? &a : &b;
}

std::unique_ptr<TgeoPoint2D> GetNearerCrossing(const TgeoLine2D& r, const TgeoLine2D& a, const TgeoLine2D& b,
                                               double tol)
{
    double ta = 0, tb = 0;
    if (!CrossingParam(a, r, tol, ta) || !CrossingParam(b, r, tol, tb))
        return nullptr;
    return ta >= tb ? PointAt(b, tb) : PointAt(a, ta);
}

std::unique_ptr<TgeoPoint2D> GetFartherCrossing(const TgeoLine2D& r, const TgeoLine2D& a, const TgeoLine2D& b,
                                                double tol)
{
    double ta = 0, tb = 0;
    if (!CrossingParam(a, r, tol, ta) || !CrossingParam(b, r, tol, tb))
        return nullptr;
    return ta > tb ? PointAt(a, ta) : PointAt(b, tb);
}

void SwapDoubles(double& a, double& b)
{
    std::swap(a, b);
}

std::unique_ptr<TgeoPolyLoops2D> CutCornerArc(const TgeoPolygon2D& polygon, double size)
{
    if (polygon.IsEmpty())
        return nullptr;
    TgeoBoundingBox2D box;
    box.IncludePolygon(polygon);
    if (!box.IsValid())
        return nullptr;
    const TgeoCircle2D circle(box.MinX + size, box.MaxY - size, size / 2);
    auto t1 = circle.GetTangentPoints(box.MinX, box.MinY);
    auto t2 = circle.GetTangentPoints(box.MaxX, box.MaxY);
    if (!t1 || !t2)
        return nullptr;
    const TgeoPoint2D& a = t1->P1.X <= t1->P2.X ? t1->P1 : t1->P2;
    const TgeoPoint2D& z = t2->P1.Y >= t2->P2.Y ? t2->P1 : t2->P2;
    const double cx = circle.Center.X, cy = circle.Center.Y, r = circle.Radius;
    const double aA = std::atan2(a.Y - cy, a.X - cx);
    const double aZ = std::atan2(z.Y - cy, z.X - cx);
    const double d = std::fabs(aA - aZ) / 4;
    TgeoPolygon2D cut;
    cut.AddPoint(box.MinX, box.MinY, kShells2DTol);
    cut.AddPoint(a.X, a.Y, kShells2DTol);
    for (int k = 1; k <= 3; ++k)
        cut.AddPoint(cx + r * std::cos(aA - k * d), cy + r * std::sin(aA - k * d), kShells2DTol);
    cut.AddPoint(z.X, z.Y, kShells2DTol);
    cut.AddPoint(box.MaxX, box.MaxY, kShells2DTol);
    cut.AddPoint(box.MinX, box.MaxY, kShells2DTol);
    return polygon.Intersect(cut, kShells2DTol, kShells2DTol);
}

bool IsEndConnectionOblique(const TgeoShell2D& shell, int end, double tol)
{
    const TgeoStraightLine2D* line = shell.GetConnectionLine(end);
    return line && std::fabs(shell.GetAxis().GetAngleToLine(*line) - geoHalfPi) > tol;
}

} // namespace sy
