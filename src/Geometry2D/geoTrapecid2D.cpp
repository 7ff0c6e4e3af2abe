/*
 * Keeps a four-cornered plan shape and builds it from a rectangle, a corner with a direction, a
 * pair of its points, or four edges. Corners 0 and 1 form one long side, 3 and 2 the other, and
 * the axis runs from 0 to 1. Points 4 and 5 are the middles of the start and end edges, shifted
 * along the axis by the offsets; GetPoint computes them on demand and caches them, so methods that
 * change corners or offsets call DropCache. SetFromPoints leads each pair of points back to
 * SetFromCorner and, for points 4 and 5, moves the ends with ApplyOffsets. A list of parameter
 * values compared within a tolerance follows at the end.
 */
#include "Geometry2D/geoTrapecid2D.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoVectors2D.h"
#include "Persistence/spInterfaced.h"

#include <algorithm>
#include <cmath>

namespace sy
{

void TgeoTrapecid2D::DropCache() const
{
    fStartPointKnown = false;
    fEndPointKnown = false;
}

void TgeoTrapecid2D::UnitAxis(double& ux, double& uy) const
{
    // Without a usable axis the direction is zero, so that offsets along it have no effect.
    if (!GetAxisDirection(ux, uy))
        ux = uy = 0;
}

void TgeoTrapecid2D::AssignTrapezoid(const TgeoTrapecid2D& source)
{
    for (size_t i = 0; i < 4; ++i)
        fCorners[i].AssignPoint(source.fCorners[i]);
    StartOffset = source.StartOffset;
    EndOffset = source.EndOffset;
    DropCache();
}

bool TgeoTrapecid2D::IsEqualTrapezoid(const TgeoTrapecid2D& other, double tol) const
{
    // Corners are compared index by index, so the same outline starting at another corner is not
    // equal. The offsets take no part.
    for (size_t i = 0; i < 4; ++i)
        if (!fCorners[i].IsEqualPoint(other.fCorners[i], tol))
            return false;
    return true;
}

bool TgeoTrapecid2D::IsEqual(const TgeoObject2D& other, double tol) const
{
    const auto* t = dynamic_cast<const TgeoTrapecid2D*>(&other);
    return t && IsEqualTrapezoid(*t, tol);
}

void TgeoTrapecid2D::Assign(const TgeoObject2D& source)
{
    // A source of another type leaves this shape as it is.
    if (const auto* t = dynamic_cast<const TgeoTrapecid2D*>(&source))
        AssignTrapezoid(*t);
}

void TgeoTrapecid2D::Translate(double dx, double dy)
{
    for (auto& c : fCorners)
        c.Translate(dx, dy);
    DropCache();
}

void TgeoTrapecid2D::Rotate(double angle, double cx, double cy)
{
    for (auto& c : fCorners)
        c.Rotate(angle, cx, cy);
    DropCache();
}

void TgeoTrapecid2D::ScaleXY(double sx, double sy)
{
    for (auto& c : fCorners)
        c.ScaleXY(sx, sy);
    DropCache();
}

void TgeoTrapecid2D::Transform(const TgeoTransform2D& t)
{
    for (auto& c : fCorners)
        c.Transform(t);
    DropCache();
}

void TgeoTrapecid2D::MirrorAtPoint(double x, double y)
{
    for (auto& c : fCorners)
        c.MirrorAtPoint(x, y);
    DropCache();
}

void TgeoTrapecid2D::MirrorAtLine(double x1, double y1, double x2, double y2)
{
    // Indices stay with their corners, so the turning sense reverses: a body to the left of the
    // axis lies to its right afterwards.
    for (auto& c : fCorners)
        c.MirrorAtLine(x1, y1, x2, y2);
    DropCache();
}

void TgeoTrapecid2D::WriteData(int32_t key, IspFieldWriter& writer) const
{
    // Only the corners are written. ReadData expects them in this order and leaves the offsets at
    // their present values.
    for (const auto& c : fCorners)
        c.WriteData(key, writer);
}

bool TgeoTrapecid2D::ReadData(IspDataBlockReader& reader)
{
    // Dropped before reading, because a failure part way leaves the earlier corners already
    // changed.
    DropCache();
    for (auto& c : fCorners)
        if (!c.ReadData(reader))
            return false;
    return true;
}

void TgeoTrapecid2D::SetRect(double x, double y, double length, double width)
{
    fCorners[0].SetXY(x, y);
    fCorners[1].SetXY(x + length, y);
    fCorners[2].SetXY(x + length, y + width);
    fCorners[3].SetXY(x, y + width);
    DropCache();
}

void TgeoTrapecid2D::SetFromCorner(int cornerIndex, const TgeoPoint2D& base, double dirX, double dirY,
                                   double length, double thickness)
{
    double ux = dirX, uy = dirY;
    if (!NormalizeXY(ux, uy))
        ux = uy = 0;
    // The axis direction turned a quarter to the left; a positive thickness goes from side 0-1 to
    // side 3-2 along it.
    const double nx = -uy, ny = ux;
    // Corner 0 from the given corner, then the others from corner 0.
    double x0 = base.X, y0 = base.Y;
    // Corners 1 and 2 lie at the end, 2 and 3 across the thickness, so corner 2 needs both steps
    // back. With base (10, 3), direction (1, 0), length 10 and thickness 3, corner 0 comes to (0,
    // 0).
    if (cornerIndex == 1 || cornerIndex == 2)
    {
        x0 -= length * ux;
        y0 -= length * uy;
    }
    if (cornerIndex == 2 || cornerIndex == 3)
    {
        x0 -= thickness * nx;
        y0 -= thickness * ny;
    }
    fCorners[0].SetXY(x0, y0);
    fCorners[1].SetXY(x0 + length * ux, y0 + length * uy);
    fCorners[2].SetXY(x0 + length * ux + thickness * nx, y0 + length * uy + thickness * ny);
    fCorners[3].SetXY(x0 + thickness * nx, y0 + thickness * ny);
    // Going to corner 0 and back can leave rounding errors, hence the exact copy. An index outside
    // 0 to 3 has placed the base as corner 0 and passes on no tag.
    if (cornerIndex >= 0 && cornerIndex < 4)
    {
        // The given corner takes the base's coordinates exactly, and its tag.
        fCorners[static_cast<size_t>(cornerIndex)].SetXY(base.X, base.Y);
        fCorners[static_cast<size_t>(cornerIndex)].Tag = base.Tag;
    }
    DropCache();
}

bool TgeoTrapecid2D::SetFromPoints(int role1, const TgeoPoint2D& p1, double thickness, const TgeoPoint2D& p2,
                                   int role2)
{
    DropCache();
    const double t = thickness;
    // P has the role written first in the pair, Q the other one.
    auto pick = [&](int first, int second, const TgeoPoint2D*& p, const TgeoPoint2D*& q, bool bothOrders)
    {
        // Roles are point indices as in GetPoint. Pairs picked without bothOrders match only when
        // role1 is the first of them.
        if (role1 == first && role2 == second)
        {
            p = &p1;
            q = &p2;
            return true;
        }
        if (bothOrders && role1 == second && role2 == first)
        {
            p = &p2;
            q = &p1;
            return true;
        }
        return false;
    };
    // The constructions with a square root: L = sqrt(D2 - h²); sign +1 turns
    // d to the right (the far point is on the left of the axis), -1 to the left.
    auto rooted = [&](const TgeoPoint2D& p, const TgeoPoint2D& q, double h, double sign, double& l,
                      double& ux, double& uy)
    {
        const double dx = q.X - p.X, dy = q.Y - p.Y;
        const double d2 = dx * dx + dy * dy;
        // The distance of the points is the hypotenuse, h the leg across the axis and l the leg
        // along it. For p (0, 0), q (4, 3), h = 3 and sign 1, d2 is 25, l is 4 and the direction
        // is (1, 0). Points no farther apart than h give no solution, and the negated test also
        // rejects NaN.
        const double radicand = d2 - h * h;
        if (!(radicand > 0) || d2 == 0)
            return false;
        l = std::sqrt(radicand);
        ux = (l * dx + sign * h * dy) / d2;
        uy = (l * dy - sign * h * dx) / d2;
        return true;
    };
    const TgeoPoint2D *p = nullptr, *q = nullptr;
    double l = 0, ux = 0, uy = 0;
    // Both points lie on one long side, so their connection is the axis direction and their
    // distance the length.
    if (pick(0, 1, p, q, true))
    {
        SetFromCorner(0, *p, q->X - p->X, q->Y - p->Y, p->DistanceTo(*q), t);
        return true;
    }
    if (pick(3, 2, p, q, true))
    {
        SetFromCorner(3, *p, q->X - p->X, q->Y - p->Y, p->DistanceTo(*q), t);
        return true;
    }
    if (pick(0, 2, p, q, true))
    {
        if (!rooted(*p, *q, t, 1, l, ux, uy))
            return false;
        SetFromCorner(0, *p, ux, uy, l, t);
        return true;
    }
    // Seen from corner 3, corner 1 lies to the right of the axis, hence the sign -1.
    if (pick(3, 1, p, q, true))
    {
        if (!rooted(*p, *q, t, -1, l, ux, uy))
            return false;
        SetFromCorner(3, *p, ux, uy, l, t);
        return true;
    }
    if (pick(4, 2, p, q, true))
    {
        // Point 4 lies halfway across the start edge, so only half the thickness separates it from
        // corner 2.
        if (!rooted(*p, *q, t / 2, 1, l, ux, uy))
            return false;
        SetFromCorner(2, *q, ux, uy, l, t);
        // So far the start edge passes through p. Moving it back by StartOffset makes GetPoint(4)
        // land on p: with p at x = 0 and offset 1 the edge goes to -1, and -1 + 1 is 0 again.
        ApplyOffsets(true, false);
        return true;
    }
    if (pick(4, 1, p, q, true))
    {
        if (!rooted(*p, *q, t / 2, -1, l, ux, uy))
            return false;
        SetFromCorner(1, *q, ux, uy, l, t);
        ApplyOffsets(true, false);
        return true;
    }
    if (pick(0, 5, p, q, false))
    {
        if (!rooted(*p, *q, t / 2, 1, l, ux, uy))
            return false;
        SetFromCorner(0, *p, ux, uy, l, t);
        // Moves the end edge out by EndOffset, so that point 5 falls on q instead of the edge
        // itself.
        ApplyOffsets(false, true);
        return true;
    }
    if (pick(3, 5, p, q, false))
    {
        if (!rooted(*p, *q, t / 2, -1, l, ux, uy))
            return false;
        SetFromCorner(3, *p, ux, uy, l, t);
        ApplyOffsets(false, true);
        return true;
    }
    if (pick(4, 5, p, q, false))
    {
        // Both points lie on the centre line, so corner 0 is half a thickness to the right of p.
        // For p (0, 0), q (10, 0) and thickness 2 the base is (0, -1).
        const double dx = q->X - p->X, dy = q->Y - p->Y;
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len == 0)
            return false;
        ux = dx / len;
        uy = dy / len;
        TgeoPoint2D base(p->X + (t / 2) * uy, p->Y - (t / 2) * ux); // P - (T/2)·n
        base.Tag = p->Tag;
        SetFromCorner(0, base, ux, uy, len, t);
        ApplyOffsets(true, true);
        return true;
    }
    // Other pairs, such as 0 and 3 at the same end, are refused. Every refusal comes before
    // SetFromCorner, so the corners are unchanged.
    return false;
}

bool TgeoTrapecid2D::SetFromEdges(const TgeoEdgeList2D& edges, double tol)
{
    DropCache();
    if (edges.GetCount() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        // Edge i runs from corner i to the next, so edges 0 and 1 meet in corner 1, and edges 3
        // and 0 in corner 0.
        const int k = (i + 1) % 4;
        if (auto p = edges.GetEdge(i)->CreateIntersectionPoint(*edges.GetEdge(k), tol))
        {
            fCorners[static_cast<size_t>(k)].SetXY(p->X, p->Y);
            fCorners[static_cast<size_t>(k)].Tag = k;
        }
    }
    return true;
}

void TgeoTrapecid2D::SwapSides()
{
    // Start stays start and end stays end; only the long sides change places, and the axis then
    // follows the former side 3-2.
    std::swap(fCorners[0], fCorners[3]);
    std::swap(fCorners[1], fCorners[2]);
    DropCache();
}

const TgeoPoint2D* TgeoTrapecid2D::GetPoint(int index) const
{
    if (index >= 0 && index < 4)
        return &fCorners[static_cast<size_t>(index)];
    double ux = 0, uy = 0;
    if (index == 4)
    {
        // The flag holds until DropCache, so a corner or offset changed without it would still
        // yield the old point. The returned pointer refers to storage inside this object, which a
        // later recalculation overwrites.
        if (!fStartPointKnown)
        {
            UnitAxis(ux, uy);
            // as a new point: no tag, unmarked
            fStartPoint = TgeoPoint2D((fCorners[0].X + fCorners[3].X) / 2 + StartOffset * ux,
                                      (fCorners[0].Y + fCorners[3].Y) / 2 + StartOffset * uy);
            fStartPointKnown = true;
        }
        return &fStartPoint;
    }
    if (index == 5)
    {
        if (!fEndPointKnown)
        {
            UnitAxis(ux, uy);
            // The axis points towards the end, so a positive offset is subtracted to go inwards.
            // Corners (10, 0) and (10, 2) with EndOffset 1 and axis (1, 0) give (9, 1).
            fEndPoint = TgeoPoint2D((fCorners[1].X + fCorners[2].X) / 2 - EndOffset * ux,
                                    (fCorners[1].Y + fCorners[2].Y) / 2 - EndOffset * uy);
            fEndPointKnown = true;
        }
        return &fEndPoint;
    }
    return nullptr;
}

double TgeoTrapecid2D::GetPointX(int index) const
{
    const TgeoPoint2D* p = GetPoint(index);
    // 1e10 marks an index that has no point.
    return p ? p->X : 1e10;
}

double TgeoTrapecid2D::GetPointY(int index) const
{
    const TgeoPoint2D* p = GetPoint(index);
    return p ? p->Y : 1e10;
}

bool TgeoTrapecid2D::GetAxisDirection(double& dx, double& dy) const
{
    // Side 0-1 alone defines the axis; side 3-2 may run in another direction.
    dx = fCorners[1].X - fCorners[0].X;
    dy = fCorners[1].Y - fCorners[0].Y;
    return NormalizeXY(dx, dy);
}

std::unique_ptr<TgeoLine2D> TgeoTrapecid2D::GetSideLine(int index, bool straight) const
{
    if (index < 0 || index > 3)
        return nullptr;
    const TgeoPoint2D& a = fCorners[static_cast<size_t>(index)];
    // The remainder closes the outline: side 3 runs from corner 3 back to corner 0.
    const TgeoPoint2D& b = fCorners[static_cast<size_t>((index + 1) % 4)];
    if (straight)
        return TgeoStraightLine2D::CreateFromCoords(-1, a.X, a.Y, b.X, b.Y);
    return TgeoLine2D::CreateFromCoords(-1, a.X, a.Y, b.X, b.Y);
}

void TgeoTrapecid2D::GetCenter(double& x, double& y) const
{
    // This is the mean of the corners, which differs from the centre of area when the long sides
    // are unequal.
    x = y = 0;
    for (const auto& c : fCorners)
    {
        x += c.X / 4;
        y += c.Y / 4;
    }
}

std::unique_ptr<TgeoStraightLine2D> TgeoTrapecid2D::GetAxisLine() const
{
    double cx = 0, cy = 0, ux = 0, uy = 0;
    GetCenter(cx, cy);
    UnitAxis(ux, uy);
    return TgeoStraightLine2D::CreateFromCoords(-1, cx, cy, cx + ux, cy + uy);
}

std::unique_ptr<TgeoLine2D> TgeoTrapecid2D::GetMidLine() const
{
    auto axis = GetAxisLine();
    // Side 3 is the start edge and side 1 the end edge, so the line found runs from start to end
    // and follows slanted ends.
    auto startEdge = GetSideLine(3, true);
    auto endEdge = GetSideLine(1, true);
    auto a = axis->CreateIntersectionPoint(*startEdge, 1e-6);
    auto b = axis->CreateIntersectionPoint(*endEdge, 1e-6);
    if (!a || !b)
        return nullptr;
    return TgeoLine2D::CreateFromCoords(-1, a->X, a->Y, b->X, b->Y);
}

double TgeoTrapecid2D::GetThickness() const
{
    const TgeoPoint2D &a = fCorners[0], &b = fCorners[1], &c = fCorners[3];
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0)
        return a.DistanceTo(c);
    // The cross product divided by the base length is the distance of corner 3 from the line
    // through 0 and 1. For (0, 0), (4, 0) and (1, 3) it is 12 / 4 = 3.
    return std::fabs(dx * (c.Y - a.Y) - dy * (c.X - a.X)) / len;
}

double TgeoTrapecid2D::GetLength() const
{
    double ux = 0, uy = 0;
    if (!GetAxisDirection(ux, uy))
        return 0;
    double lo = 1e300, hi = -1e300;
    for (const auto& c : fCorners)
    {
        // Each corner is projected on the axis, and the spread counts, so slanted ends are
        // included up to their farthest corner. Positions 0, 10, 12 and -1 give 13.
        const double t = (c.X - fCorners[0].X) * ux + (c.Y - fCorners[0].Y) * uy;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    return hi - lo;
}

void TgeoTrapecid2D::FillPolygon(TgeoPolygon2D& polygon, int tagBase) const
{
    polygon.Clear();
    for (int i = 0; i < 4; ++i)
    {
        polygon.AppendXY(fCorners[static_cast<size_t>(i)].X, fCorners[static_cast<size_t>(i)].Y);
        // A tagBase of 10 gives tags 10 to 13; a negative one gives 0 to 3.
        polygon.SetPointTag(i, tagBase < 0 ? i : i + tagBase);
    }
}

std::unique_ptr<TgeoPolygon2D> CreatePolygon(const TgeoTrapecid2D& trapezoid, int tagBase)
{
    auto polygon = TgeoPolygon2D::Create();
    trapezoid.FillPolygon(*polygon, tagBase);
    return polygon;
}

double TgeoTrapecid2D::GetOffset(int index) const
{
    if (index == 0)
        return StartOffset;
    if (index == 1)
        return EndOffset;
    return 0;
}

void TgeoTrapecid2D::SetOffsets(double start, double end)
{
    StartOffset = start;
    EndOffset = end;
    DropCache();
}

void TgeoTrapecid2D::ApplyOffsets(bool atStart, bool atEnd)
{
    double ux = 0, uy = 0;
    UnitAxis(ux, uy);
    // Positive offsets move both ends outwards and lengthen the shape. The direction was taken
    // before any corner moved and serves both ends.
    if (atStart)
        for (size_t i : {size_t{0}, size_t{3}})
            fCorners[i].Translate(-StartOffset * ux, -StartOffset * uy);
    if (atEnd)
        for (size_t i : {size_t{1}, size_t{2}})
            fCorners[i].Translate(EndOffset * ux, EndOffset * uy);
    DropCache();
}

int GetTrapezoidPointEnd(int index)
{
    // Gives 0 for points at the start, 1 for points at the end and -1 for an index without a
    // point.
    switch (index)
    {
    case 0:
    case 3:
    case 4:
        return 0;
    case 1:
    case 2:
    case 5:
        return 1;
    default:
        return -1;
    }
}

// --- TgeoParameters ---

bool TgeoParameters::Contains(double value, double tol) const
{
    return std::any_of(fValues.begin(), fValues.end(), [&](double v) { return std::fabs(v - value) <= tol; });
}

void TgeoParameters::Insert(int index, double value)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount())
        return;
    fValues.insert(fValues.begin() + index, value);
}

void TgeoParameters::AddUnique(double value, double tol)
{
    if (Contains(value, tol))
        return;
    // Goes before the first value that is not smaller, so 2 added to 1 and 3 lands between them.
    // This keeps ascending order only if the list had it, which Insert does not ensure.
    const auto pos = std::find_if(fValues.begin(), fValues.end(), [&](double v) { return !(v < value); });
    fValues.insert(pos, value);
}

double TgeoParameters::Get(int index) const
{
    return index < 0 || index >= GetCount() ? 1e10 : fValues[static_cast<size_t>(index)];
}

} // namespace sy
