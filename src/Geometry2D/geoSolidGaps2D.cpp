/*
 * Moves the edges of a polygon by a width chosen for each edge's direction or position, and keeps
 * the set of such gaps in step with the outline. A gap pairs a width with a directed line: a
 * generic gap serves edges by direction alone, a bound one must also overlap the edge. The list
 * owns its gaps, adds them through a duplicate check, and applies the generic ones before the
 * bound ones. Turning or mirroring changes the line first and then derives the side code from it
 * again. Void and very thin gaps are dropped when the list is applied or transformed, not when
 * they are added.
 */
#include "Geometry2D/geoSolidGaps2D.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spInterfaced.h"
#include "Utils/utlStoredLengths.h"

#include <algorithm>
#include <cmath>

namespace sy
{

double StoredGapWidth(double width) noexcept
{
    // The limit acts where a stored width is read back; SetValues takes a width as given.
    constexpr double maxWidth = 10.0;
    return StoredLengthOrNone(width, maxWidth);
}

// --- TgeoSolidGap2D ---

TgeoSolidGap2D::TgeoSolidGap2D(int side, double width, const TgeoLine2D* line, bool generic)
{
    SetValues(side, line, width, generic);
}

// With a line, the side passed in is overwritten by the one Classify finds, and the generic flag
// is kept. Without a line, the side picks a unit line and the gap becomes generic whatever the
// flag says. Side must therefore be set before the branch. Note that the constructor takes width
// and line in the other order.
void TgeoSolidGap2D::SetValues(int side, const TgeoLine2D* line, double width, bool generic)
{
    Width = width;
    Side = side;
    Generic = generic;
    if (!line)
        SetDefaultLine();
    else
    {
        Line.SetCoords(line->P1.X, line->P1.Y, line->P2.X, line->P2.Y);
        Classify(1e-6);
    }
}

void TgeoSolidGap2D::SetDefaultLine()
{
    // A default line carries a direction but no real position, so it can only be matched by
    // direction.
    Generic = true;
    switch (Side)
    {
    case 0:
        Line.SetCoords(0, 0, 1, 0);
        break;
    case 1:
        Line.SetCoords(0, 0, 0, 1);
        break;
    case 2:
        Line.SetCoords(1, 0, 0, 0);
        break;
    case 3:
        Line.SetCoords(0, 1, 0, 0);
        break;
    default:
        // An unknown side leaves a line without length and code -1, which IsVoid reports as void.
        Line.SetCoords(0, 0, 0, 0);
        Side = -1;
    }
}

// Derives the side from the line's direction: 0 for +x, 1 for +y, 2 for -x, 3 for -y, 5 for
// oblique, -1 for too short. With a tolerance of 1e-6, a step of (3, 0) gives 0, (0, -2) gives 3
// and (1, 1) gives 5.
void TgeoSolidGap2D::Classify(double tol)
{
    Side = -1;
    const double dx = Line.P2.X - Line.P1.X, dy = Line.P2.Y - Line.P1.Y;
    const double ax = std::fabs(dx), ay = std::fabs(dy);
    if (ax >= tol && ay >= tol)
    {
        if (ax > 1e-6 && ay > 1e-6)
            Side = 5;
    }
    else if (ax >= tol)
        Side = dx < -tol ? 2 : (dx > tol ? 0 : -1);
    else if (dy > tol)
        Side = 1;
    else if (dy < -tol)
        Side = 3;
}

// Not a pure query: a line shrunk to a point also sets Side to -1, which is why the matching
// methods that call this are not const.
bool TgeoSolidGap2D::IsVoid()
{
    if (std::fabs(Line.P2.X - Line.P1.X) < 1e-6 && std::fabs(Line.P2.Y - Line.P1.Y) < 1e-6)
        Side = -1;
    return Side == -1;
}

bool TgeoSolidGap2D::HasDirectionOf(const TgeoLine2D& line, double tol) const
{
    double ax = 0, ay = 0, bx = 0, by = 0;
    line.GetDirection(ax, ay, true);
    Line.GetDirection(bx, by, true);
    // The components are compared with their signs, so an edge running the opposite way does not
    // match. The polygon's winding thus decides which edges a gap serves.
    return std::fabs(ax - bx) < tol && std::fabs(ay - by) < tol;
}

bool TgeoSolidGap2D::MatchesEdge(const TgeoPoint2D& p, const TgeoPoint2D& q, double tol)
{
    if (IsVoid())
        return false;
    const TgeoLine2D edge(-1, p.X, p.Y, q.X, q.Y);
    return HasDirectionOf(edge, tol) && (Generic || Line.OverlapsLine(edge, tol));
}

void TgeoSolidGap2D::ApplyTo(TgeoPolygon2D& polygon, double tol)
{
    if (IsVoid() || std::fabs(Width) <= 1e-6)
        return;
    // Vertices are read afresh at each step, so a later edge is tested as the earlier offsets left
    // it. A generic gap can move several edges of one direction.
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        const TgeoPoint2D p = polygon.Vertex(i);
        const TgeoPoint2D q = polygon.Vertex(polygon.NextIndex(i));
        if (MatchesEdge(p, q, tol))
            polygon.OffsetEdge(i, true, Width);
    }
}

// Generic is left out of the comparison, so two gaps differing only in that flag count as equal.
bool TgeoSolidGap2D::IsEqual(const TgeoSolidGap2D& other, double tol) const
{
    return Side == other.Side && std::fabs(Width - other.Width) < tol &&
           Line.P1.IsEqualPoint(other.Line.P1, tol) && Line.P2.IsEqualPoint(other.Line.P2, tol);
}

void TgeoSolidGap2D::Assign(const TgeoSolidGap2D& other)
{
    Width = other.Width;
    Line.SetCoords(other.Line.P1.X, other.Line.P1.Y, other.Line.P2.X, other.Line.P2.Y);
    Side = other.Side;
    Generic = other.Generic;
}

std::unique_ptr<TgeoSolidGap2D> TgeoSolidGap2D::Clone() const
{
    auto copy = std::make_unique<TgeoSolidGap2D>();
    copy->Assign(*this);
    return copy;
}

void TgeoSolidGap2D::Translate(double dx, double dy)
{
    // A shift leaves the direction unchanged, so the side needs no new classification.
    Line.Translate(dx, dy);
}

void TgeoSolidGap2D::Rotate(double angle, double cx, double cy)
{
    Line.Rotate(angle, cx, cy);
    Classify(1e-6);
}

void TgeoSolidGap2D::MirrorAtLine(const TgeoLine2D& line)
{
    Line.MirrorAt(line);
    // Mirroring turns an outline's winding round, so the line is reversed to keep running along
    // with the edges. Mirrored at the y axis, (0,0) to (1,0) becomes (0,0) to (-1,0), and reversed
    // it runs from (-1,0) to (0,0), still side 0.
    Line.Reverse();
    Classify(1e-6);
}

void TgeoSolidGap2D::GlobalToLocal(const TgeoSystem2D& system)
{
    Line.GlobalToLocal(system);
    if (system.IsMirrored())
        Line.Reverse();
    Classify(1e-6);
}

void TgeoSolidGap2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    // ReadData expects exactly this order: version, width, side, generic flag, line.
    constexpr int32_t x = IspFieldWriter::DefaultX;
    writer.WriteInteger(tag, 1, x);
    writer.WriteDouble(tag, Width, x);
    writer.WriteInteger(tag, Side, x);
    writer.WriteBoolean(tag, Generic, x);
    Line.WriteData(static_cast<int32_t>(tag), writer);
}

bool TgeoSolidGap2D::ReadData(IspDataBlockReader& reader)
{
    int32_t version = 0, side = 0;
    bool generic = false;
    double width = 0;
    if (!reader.ReadInteger(version) || !reader.ReadDouble(width) || !reader.ReadInteger(side) ||
        !reader.ReadBoolean(generic))
        return false;
    // The members are written only once all four leading values have been read; a failure in the
    // line after that leaves them changed.
    Width = StoredGapWidth(width);
    Side = side;
    Generic = generic;
    return Line.ReadData(reader);
}

// --- TgeoSolidGapList2D ---

void TgeoSolidGapList2D::Assign(const TgeoSolidGapList2D& other)
{
    // Clearing first would otherwise empty the source as well.
    if (&other == this)
        return;
    fGaps.clear();
    for (const auto& gap : other.fGaps)
        fGaps.push_back(gap->Clone());
}

bool TgeoSolidGapList2D::AddUnique(std::unique_ptr<TgeoSolidGap2D> gap)
{
    for (const auto& held : fGaps)
        if (held->IsEqual(*gap, 1e-6))
        {
            // The held gap takes over the new one's values, including its generic flag, and keeps
            // its place in the list; the new object is discarded.
            held->Assign(*gap);
            return false;
        }
    fGaps.push_back(std::move(gap));
    return true;
}

bool TgeoSolidGapList2D::AddGap(int side, const TgeoLine2D* line, double width, bool generic)
{
    return AddUnique(std::make_unique<TgeoSolidGap2D>(side, width, line, generic));
}

void TgeoSolidGapList2D::Purge()
{
    // Runs backwards so that erasing does not shift the entries still to be visited. The magnitude
    // is tested, so negative widths of 0.001 or more stay.
    for (size_t i = fGaps.size(); i-- > 0;)
        if (fGaps[i]->IsVoid() || std::fabs(fGaps[i]->Width) < 0.001)
            fGaps.erase(fGaps.begin() + static_cast<std::ptrdiff_t>(i));
}

void TgeoSolidGapList2D::ApplyTo(TgeoPolygon2D& polygon, double tol)
{
    Purge();
    for (const auto& gap : fGaps)
        if (gap->Generic)
            gap->ApplyTo(polygon, tol);
    for (const auto& gap : fGaps)
        if (!gap->Generic)
            gap->ApplyTo(polygon, tol);
}

// The parameters start with side 3, not side 0. Zero widths are added too and stay until the next
// Purge.
void TgeoSolidGapList2D::SetSideWidths(double w3, double w0, double w1, double w2)
{
    Clear();
    AddGap(3, nullptr, w3, true);
    AddGap(0, nullptr, w0, true);
    AddGap(1, nullptr, w1, true);
    AddGap(2, nullptr, w2, true);
}

// Looks at generic gaps alone. No match gives width 0 and true; several give the last one's width
// and false, as the side then has no single width.
bool TgeoSolidGapList2D::GetSideWidth(int side, double& width) const
{
    width = 0;
    int found = 0;
    for (const auto& gap : fGaps)
        if (gap->Generic && gap->Side == side)
        {
            width = gap->Width;
            ++found;
        }
    return found <= 1;
}

void TgeoSolidGapList2D::RemoveSide(int side)
{
    std::erase_if(fGaps, [side](const auto& gap) { return gap->Side == side; });
}

int TgeoSolidGapList2D::IndexOfMatching(const TgeoPoint2D& p, const TgeoPoint2D& q, double tol)
{
    for (size_t i = 0; i < fGaps.size(); ++i)
        if (fGaps[i]->MatchesEdge(p, q, tol))
            return static_cast<int>(i);
    return -1;
}

TgeoSolidGap2D* TgeoSolidGapList2D::FindMatching(const TgeoPoint2D& p, const TgeoPoint2D& q, double tol)
{
    const int i = IndexOfMatching(p, q, tol);
    return i < 0 ? nullptr : fGaps[static_cast<size_t>(i)].get();
}

// Binds each gap to the outline edge it matches, drops gaps without an edge, then makes a gap
// generic again where its direction is unambiguous. A rectangle with one gap per side ends with
// four generic gaps; an L-shape has two directions with two edges each, whose gaps stay bound.
void TgeoSolidGapList2D::FitToOutline(const TgeoPolygon2D& polygon, double tol)
{
    std::vector<const TgeoSolidGap2D*> kept;
    const int n = polygon.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = polygon.Vertex(i);
        const TgeoPoint2D& q = polygon.Vertex(polygon.NextIndex(i));
        if (TgeoSolidGap2D* gap = FindMatching(p, q, tol))
        {
            // From here on the gap matches by overlap too, so a later parallel edge elsewhere does
            // not take it as well.
            gap->Generic = false;
            gap->Line.SetCoords(p.X, p.Y, q.X, q.Y);
            gap->Classify(1e-6);
            kept.push_back(gap);
        }
    }
    std::erase_if(fGaps, [&](const auto& gap)
                  { return std::find(kept.begin(), kept.end(), gap.get()) == kept.end(); });
    int edges[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i)
    {
        // Edge direction codes 0 to 3 are used as side numbers; other edges are not counted, so
        // oblique gaps stay bound.
        const int code = polygon.GetEdgeDirectionCode(i, tol);
        if (code >= 0 && code < 4)
            ++edges[code];
    }
    for (int k = 0; k < 4; ++k)
    {
        if (edges[k] == 0)
        {
            RemoveSide(k);
            continue;
        }
        if (edges[k] != 1)
            continue;
        TgeoSolidGap2D* only = nullptr;
        int count = 0;
        for (const auto& gap : fGaps)
            if (gap->Side == k)
            {
                only = gap.get();
                ++count;
            }
        // One edge and one gap in this direction: position no longer matters, so the gap can
        // follow the edge by direction alone.
        if (count == 1)
            only->Generic = true;
    }
}

void TgeoSolidGapList2D::Translate(double dx, double dy)
{
    for (const auto& gap : fGaps)
        gap->Translate(dx, dy);
    Purge();
}

void TgeoSolidGapList2D::Rotate(double angle, double cx, double cy)
{
    for (const auto& gap : fGaps)
        gap->Rotate(angle, cx, cy);
    Purge();
}

void TgeoSolidGapList2D::MirrorAtLine(const TgeoLine2D& line)
{
    for (const auto& gap : fGaps)
        gap->MirrorAtLine(line);
    Purge();
}

void TgeoSolidGapList2D::GlobalToLocal(const TgeoSystem2D& system)
{
    for (const auto& gap : fGaps)
        gap->GlobalToLocal(system);
    Purge();
}

void TgeoSolidGapList2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, 1, IspFieldWriter::DefaultX);
    writer.WriteInteger(tag, Count(), IspFieldWriter::DefaultX);
    for (const auto& gap : fGaps)
        gap->WriteData(tag, writer);
}

bool TgeoSolidGapList2D::ReadData(IspDataBlockReader& reader)
{
    int32_t version = 0, count = 0;
    if (!reader.ReadInteger(version) || !reader.ReadInteger(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto gap = std::make_unique<TgeoSolidGap2D>();
        if (!gap->ReadData(reader))
            return false;
        // Appended without the duplicate check, so the stored order and number are kept.
        fGaps.push_back(std::move(gap));
    }
    return true;
}

} // namespace sy
