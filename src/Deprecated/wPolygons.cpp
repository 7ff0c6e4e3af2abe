/*
 * Keeps a polygon as whole-number vertices and converts it to and from the floating-point geometry
 * polygon by a factor the caller gives. Rotation and mirroring compute in long double and pass
 * their results through RoundToInt, so stored coordinates stay within 32 bits. On reading, the
 * vertex array is sized first and then filled by index; the writer emits the same sequence of
 * count and coordinate pairs.
 */
#include "Deprecated/wPolygons.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

#include <climits>
#include <cmath>

namespace sy
{

namespace
{
int32_t RoundToInt(long double v)
{
    // half to the even neighbour, clamped to the stored range
    const long double r = std::nearbyint(v);
    // The clamp comes before the cast because converting a value outside the int32_t range is
    // undefined. A product of 3e9 ends as 2147483647.
    if (r >= static_cast<long double>(INT32_MAX))
        return INT32_MAX;
    if (r <= static_cast<long double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(r);
}
} // namespace

TwIntPoint TwPolygon::GetPoint(int index) const
{
    SY_ASSERT(index >= 0 && index < GetCount(), "GetPts");
    return fPoints[static_cast<size_t>(index)];
}

void TwPolygon::SetPoint(int index, const TwIntPoint& point)
{
    SY_ASSERT(index >= 0 && index < GetCount(), "SetPts");
    fPoints[static_cast<size_t>(index)] = point;
}

// Unlike GetPoint and SetPoint, which assert, a bad index is dropped silently here. An index equal
// to the count appends, which AddPoint relies on.
void TwPolygon::InsertPoint(int index, const TwIntPoint& point)
{
    if (index < 0 || index > GetCount())
        return;
    fPoints.insert(fPoints.begin() + index, point);
}

void TwPolygon::GetBounds(TwIntRect& rect) const
{
    // Starting inverted lets the first vertex set all four sides. An empty polygon returns this
    // inverted rectangle, with Left greater than Right.
    rect = {INT32_MAX, -INT32_MAX, -INT32_MAX, INT32_MAX};
    for (const TwIntPoint& p : fPoints)
    {
        rect.Left = std::min(rect.Left, p.X);
        rect.Right = std::max(rect.Right, p.X);
        rect.Top = std::max(rect.Top, p.Y);
        rect.Bottom = std::min(rect.Bottom, p.Y);
    }
}

void TwPolygon::SetFromPolygon(const TgeoPolygon2D& polygon, double factor)
{
    Reset();
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        const TgeoPoint2D& v = polygon.Vertex(i);
        AddPoint({RoundToInt(static_cast<long double>(factor) * v.X),
                  RoundToInt(static_cast<long double>(factor) * v.Y)});
    }
}

void TwPolygon::ToPolygon(TgeoPolygon2D& polygon, double factor) const
{
    polygon.Clear();
    for (const TwIntPoint& p : fPoints)
        polygon.AddPoint(factor * p.X, factor * p.Y, 0);
}

std::unique_ptr<TgeoPolygon2D> TwPolygon::GetPolygon() const
{
    auto polygon = TgeoPolygon2D::Create();
    // 0.0001 turns tenths of a millimetre into metres: 3650 becomes 0.365.
    ToPolygon(*polygon, 0.0001);
    polygon->Normalize(1e-6);
    return polygon;
}

void TwPolygon::Rotate(const TwIntPoint& centre, double angle)
{
    const long double c = std::cos(static_cast<long double>(angle));
    const long double s = std::sin(static_cast<long double>(angle));
    for (TwIntPoint& p : fPoints)
    {
        // The differences are taken in long double, since two distant int32_t values would
        // overflow. A quarter turn about (0,0) takes (10,0) to (0,10). Each call rounds again, so
        // many small turns can drift from one large turn.
        const long double dx = static_cast<long double>(p.X) - centre.X;
        const long double dy = static_cast<long double>(p.Y) - centre.Y;
        p = {RoundToInt(centre.X + c * dx - s * dy), RoundToInt(centre.Y + s * dx + c * dy)};
    }
}

void TwPolygon::MirrorAtLine(const TwIntPoint& p1, const TwIntPoint& p2)
{
    const long double ux = static_cast<long double>(p2.X) - p1.X;
    const long double uy = static_cast<long double>(p2.Y) - p1.Y;
    const long double len2 = ux * ux + uy * uy;
    for (TwIntPoint& p : fPoints)
    {
        // The foot of the vertex on the line is p1 + t * u, and the image lies as far beyond it.
        // For the line (0,0)-(10,0) and the vertex (3,4), t is 30 / 100 = 0.3, the foot (3,0) and
        // the result (3,-4). If p1 equals p2, the vertex is mirrored through that point.
        long double fx = p1.X, fy = p1.Y;
        if (len2 > 0)
        {
            const long double t =
                ((p.X - static_cast<long double>(p1.X)) * ux + (p.Y - static_cast<long double>(p1.Y)) * uy) /
                len2;
            fx = p1.X + t * ux;
            fy = p1.Y + t * uy;
        }
        p = {RoundToInt(2 * fx - p.X), RoundToInt(2 * fy - p.Y)};
    }
}

void TwPolygon::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    if (auto* other = dynamic_cast<TwPolygon*>(source))
        AssignPoints(*other);
}

// --- filers

TPolygonReader::TPolygonReader() : TwVisualReader(TwPolygon::StaticClass(), "wPoly", 1, 0) {}

bool TPolygonReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* polygon = dynamic_cast<TwPolygon*>(object);
    SY_ASSERT(polygon, "Assertion fehlgeschlagen");
    if (block.GetTag() != kwPolyTag)
        return false;
    int32_t n = 0;
    if (!block.ReadInteger(n) || n < 0)
        return false;
    // A count the payload cannot hold is refused before anything is sized:
    // a damaged file must not make us allocate without bound.
    if (static_cast<int64_t>(n) * 8 > static_cast<int64_t>(block.PayloadSize()))
        return false;
    // The old points are gone from here on. If a read fails in the loop, the polygon keeps n
    // entries, the unread ones at zero.
    polygon->ResizePoints(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        TwIntPoint p;
        if (!block.ReadInteger(p.X) || !block.ReadInteger(p.Y))
            return false;
        polygon->LoadPoint(static_cast<size_t>(i), p);
    }
    return true;
}

TPolygonWriter::TPolygonWriter() : TwVisualWriter(TwPolygon::StaticClass(), "wPoly", 1, 0) {}

void TPolygonWriter::Write(TObject* object)
{
    auto* polygon = dynamic_cast<TwPolygon*>(object);
    SY_ASSERT(polygon, "Assertion fehlgeschlagen");
    // Order and tag must match ReadData: the count, then x and y for each vertex.
    BlockWriter->WriteInteger(kwPolyTag, polygon->GetCount(), IspFieldWriter::DefaultX);
    for (const TwIntPoint& p : polygon->Points())
    {
        BlockWriter->WriteInteger(kwPolyTag, p.X, IspFieldWriter::DefaultX);
        BlockWriter->WriteInteger(kwPolyTag, p.Y, IspFieldWriter::DefaultX);
    }
}

void RegisterDeprecated(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterWriter(std::make_unique<TPolygonWriter>());
    hierarchy.RegisterReader(std::make_unique<TPolygonReader>());
    TwClassFactories::Register<TwPolygon>();
}

} // namespace sy
