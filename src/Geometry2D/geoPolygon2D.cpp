/*
 * Represents a closed polygon as a list of vertices in which the last one joins back to the first,
 * so the closing edge is never stored. Edges are made on demand and take their Tag from the vertex
 * they start at. Normalize is the central step: it has TgeoPolyNormalizer2D drop repeated and
 * collinear vertices, turns the polygon counter-clockwise and keeps the former winding in
 * Orientation. Signed area and centroid depend on that winding, so callers normalise first where
 * the direction matters.
 */
#include "Geometry2D/geoPolygon2D.h"

#include "Geometry2D/geoPolygonCorners2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoVectors2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

TgeoPolygon2D::TgeoPolygon2D() = default;
TgeoPolygon2D::~TgeoPolygon2D() = default;

std::unique_ptr<TgeoPolygon2D> TgeoPolygon2D::CreateRect(double X1, double Y1, double X2, double Y2)
{
    auto p = std::make_unique<TgeoPolygon2D>();
    p->SetRect(X1, Y1, X2, Y2);
    return p;
}

bool TgeoPolygon2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* p = dynamic_cast<const TgeoPolygon2D*>(&Other);
    return p && IsEqualPolygon(*p, Tol);
}

void TgeoPolygon2D::Assign(const TgeoObject2D& Source)
{
    if (auto* p = dynamic_cast<const TgeoPolygon2D*>(&Source))
        AssignPolygon(*p);
}

void TgeoPolygon2D::Translate(double DX, double DY)
{
    for (auto& v : fVertices)
        v.Translate(DX, DY);
}

void TgeoPolygon2D::Rotate(double Angle, double CX, double CY)
{
    for (auto& v : fVertices)
        v.Rotate(Angle, CX, CY);
}

void TgeoPolygon2D::ScaleXY(double SX, double SY)
{
    for (auto& v : fVertices)
        v.ScaleXY(SX, SY);
}

void TgeoPolygon2D::Transform(const TgeoTransform2D& T)
{
    for (auto& v : fVertices)
        v.Transform(T);
}

void TgeoPolygon2D::MirrorAtPoint(double X, double Y)
{
    for (auto& v : fVertices)
        v.MirrorAtPoint(X, Y);
}

// A reflection flips the winding, but vertex order and Orientation stay as they are. GetArea
// changes its sign until Normalize is run.
void TgeoPolygon2D::MirrorAtLine(double X1, double Y1, double X2, double Y2)
{
    for (auto& v : fVertices)
        v.MirrorAtLine(X1, Y1, X2, Y2);
}

// ReadData expects the same order: Mark, vertex count, then the vertices.
void TgeoPolygon2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    WriteGeoInteger(Writer, Key, Mark);
    WriteGeoInteger(Writer, Key, GetCount());
    for (auto& v : fVertices)
        v.WriteData(Key, Writer);
}

// Orientation is not part of the stored form and keeps its earlier value until Normalize derives
// it. A failed read returns false with the vertices read so far still held.
bool TgeoPolygon2D::ReadData(IspDataBlockReader& Reader)
{
    Clear();
    int32_t mark = 0, count = 0;
    if (!Reader.ReadInteger(mark) || !Reader.ReadInteger(count))
        return false;
    Mark = mark;
    for (int32_t i = 0; i < count; ++i)
    {
        double x = 0, y = 0;
        if (!Reader.ReadDouble(x) || !Reader.ReadDouble(y))
            return false;
        fVertices.emplace_back(x, y);
    }
    return true;
}

void TgeoPolygon2D::SetRect(double X1, double Y1, double X2, double Y2)
{
    // Sorting the coordinates lets the caller give any two opposite corners; the result starts at
    // the smallest x and y and runs counter-clockwise.
    const double x0 = std::min(X1, X2), x1 = std::max(X1, X2), y0 = std::min(Y1, Y2), y1 = std::max(Y1, Y2);
    const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    // An elevation refitted at every join of its wall holds four corners
    // already: where none of the new ones repeats the one before (the test
    // below), they are written over the old ones as new vertices.
    const auto repeats = [&xs, &ys](size_t i)
    { return std::abs(xs[i] - xs[i - 1]) <= 1e-6 && std::abs(ys[i] - ys[i - 1]) <= 1e-6; };
    if (fVertices.size() == 4 && !repeats(1) && !repeats(2) && !repeats(3))
    {
        for (size_t i = 0; i < 4; ++i)
            fVertices[i] = TgeoPoint2D(xs[i], ys[i]);
        // The other path drops the attached object through Clear, so it has to go here too.
        fUserObject.reset();
        return;
    }
    Clear();
    // one block for the corners, not one per growth step (elevation refits
    // make a rectangle at every join), and AddPoint's test against the
    // vertex before written out
    fVertices.reserve(4);
    for (size_t i = 0; i < 4; ++i)
    {
        if (!fVertices.empty())
        {
            // Only the vertex before is compared, not the first one. SetRect(0, 0, 0, 5) leaves
            // two vertices, (0,0) and (0,5), while SetRect(0, 0, 5, 0) leaves three, as the last
            // (0,0) differs from (5,0) before it.
            const TgeoPoint2D& last = fVertices.back();
            if (std::abs(xs[i] - last.X) <= 1e-6 && std::abs(ys[i] - last.Y) <= 1e-6)
                continue;
        }
        fVertices.emplace_back(xs[i], ys[i]);
    }
}

// Builds a rectangle that reaches Distance to both sides of the line and beyond both ends. For a
// line from (0,0) to (10,0) and Distance 1 the direction is (1,0) and the normal (0,1), which
// gives (-1,-1), (11,-1), (11,1), (-1,1), counter-clockwise.
void TgeoPolygon2D::SetAroundLine(const TgeoLine2D& Line, double Distance)
{
    Clear();
    // A line without length has no direction, so the polygon stays empty. The negated test also
    // catches a length that is not a number.
    if (!(Line.GetLength() > 0))
        return;
    double ux, uy;
    Line.GetDirection(ux, uy, true);
    double nx = -uy, ny = ux;
    double D = Distance;
    const TgeoPoint2D &a = Line.P1, &b = Line.P2;
    AddPoint(a.X - ux * D - nx * D, a.Y - uy * D - ny * D, 1e-6);
    AddPoint(b.X + ux * D - nx * D, b.Y + uy * D - ny * D, 1e-6);
    AddPoint(b.X + ux * D + nx * D, b.Y + uy * D + ny * D, 1e-6);
    AddPoint(a.X - ux * D + nx * D, a.Y - uy * D + ny * D, 1e-6);
}

void TgeoPolygon2D::AddPoint(double X, double Y, double Tol)
{
    // Compares with the last vertex only, so a point that repeats the first one is still added.
    if (!fVertices.empty() && fVertices.back().IsEqualXY(X, Y, Tol))
        return;
    fVertices.emplace_back(X, Y);
}

int TgeoPolygon2D::GetPointTag(int Index) const
{
    auto* p = GetPoint(Index);
    return p ? p->Tag : -1;
}

void TgeoPolygon2D::SetPointTag(int Index, int Tag)
{
    if (auto* p = GetPoint(Index))
        p->Tag = Tag;
}

void TgeoPolygon2D::DeletePoint(int Index)
{
    if (Index < 0 || Index >= GetCount())
        return;
    fVertices.erase(fVertices.begin() + Index);
}

void TgeoPolygon2D::Clear()
{
    fVertices.clear();
    fUserObject.reset();
}

std::unique_ptr<TgeoPolygon2D> TgeoPolygon2D::CreateCopy() const
{
    auto p = std::make_unique<TgeoPolygon2D>();
    p->AssignPolygon(*this);
    return p;
}

void TgeoPolygon2D::AssignPolygon(const TgeoPolygon2D& Source)
{
    // Self-assignment would drop the attached object below before it could be cloned.
    if (&Source == this)
        return;
    Orientation = Source.Orientation;
    Mark = Source.Mark;
    // new vertices written over the old ones: a wall's copies are assigned
    // again at every rebuild, mostly with as many corners as before
    fVertices.resize(Source.fVertices.size());
    // Only X and Y are taken over; the Tags of the source vertices are not.
    for (size_t i = 0; i < fVertices.size(); ++i)
        fVertices[i] = TgeoPoint2D(Source.fVertices[i].X, Source.fVertices[i].Y);
    fUserObject.reset();
    if (Source.fUserObject)
        fUserObject = Source.fUserObject->Clone();
}

std::unique_ptr<TgeoPolygon2D> TgeoPolygon2D::CreateNormalizedCopy(double Tol) const
{
    auto p = CreateCopy();
    p->Normalize(Tol);
    return p;
}

std::unique_ptr<TgeoPolygon2D> TgeoPolygon2D::CreateReversedCopy() const
{
    auto p = CreateCopy();
    p->Reverse();
    return p;
}

// Vertices are compared index by index, so the same outline with another start vertex or the
// opposite direction is unequal.
bool TgeoPolygon2D::IsEqualPolygon(const TgeoPolygon2D& Other, double Tol) const
{
    if (GetCount() != Other.GetCount())
        return false;
    for (size_t i = 0; i < fVertices.size(); ++i)
        if (!fVertices[i].IsEqualPoint(Other.fVertices[i], Tol))
            return false;
    return true;
}

// Tags travel with their vertices, and an edge takes the Tag of its start. The edge between A and
// B therefore carries A's Tag before and B's Tag after. Orientation is left alone.
void TgeoPolygon2D::Reverse()
{
    std::reverse(fVertices.begin(), fVertices.end());
}

void TgeoPolygon2D::SnapCoordinates()
{
    for (auto& v : fVertices)
    {
        v.X = SnapZero(v.X);
        v.Y = SnapZero(v.Y);
    }
}

void TgeoPolygon2D::GlobalToLocal(const TgeoSystem2D& System)
{
    for (auto& v : fVertices)
        System.GlobalToLocal(v);
}

void TgeoPolygon2D::LocalToGlobal(const TgeoSystem2D& System)
{
    for (auto& v : fVertices)
        System.LocalToGlobal(v);
}

// Vertex i is the meeting point of edge i and edge i + 1, with the last edge meeting the first.
// Pairs without an intersection point are skipped, so there can be fewer vertices than edges.
void TgeoPolygon2D::SetFromEdgeIntersections(const TgeoEdgeList2D& Edges, bool TagFromFirst, double Tol)
{
    Clear();
    int n = Edges.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoLine2D* a = Edges.GetEdge(i);
        const TgeoLine2D* b = Edges.GetEdge((i + 1) % n);
        auto x = a->CreateIntersectionPoint(*b, Tol);
        if (!x)
            continue;
        fVertices.emplace_back(x->X, x->Y);
        // The side from vertex i to the next one lies on b, so with TagFromFirst false CreateEdge
        // hands back the Tag of the edge that side came from.
        fVertices.back().Tag = TagFromFirst ? a->Tag : b->Tag;
    }
}

size_t TgeoPolygon2D::GetMemorySize() const
{
    return sizeof(TgeoPolygon2D) + fVertices.size() * sizeof(TgeoPoint2D);
}

// The holder is made on first use and replaced in content afterwards. Clear, SetRect and
// AssignPolygon discard it.
void TgeoPolygon2D::AttachObject(TObject* Object)
{
    if (!fUserObject)
        fUserObject = std::make_unique<TgeoUserObject>();
    fUserObject->SetData(Object);
}

TObject* TgeoPolygon2D::GetAttachedObject() const
{
    return fUserObject ? fUserObject->GetData() : nullptr;
}

std::unique_ptr<TgeoLine2D> TgeoPolygon2D::CreateEdge(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    // NextIndex wraps, so the last index yields the closing edge back to vertex 0.
    const TgeoPoint2D &a = Vertex(Index), &b = Vertex(NextIndex(Index));
    return std::make_unique<TgeoLine2D>(a.Tag, a.X, a.Y, b.X, b.Y);
}

std::unique_ptr<TgeoStraightLine2D> TgeoPolygon2D::GetEdgeStraightLine(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    const TgeoPoint2D &a = Vertex(Index), &b = Vertex(NextIndex(Index));
    return std::make_unique<TgeoStraightLine2D>(a.Tag, a.X, a.Y, b.X, b.Y);
}

std::unique_ptr<TgeoEdgeList2D> TgeoPolygon2D::CreateEdgeList() const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    r->Reserve(fVertices.size());
    for (int i = 0; i < GetCount(); ++i)
        r->AddEdge(CreateEdge(i), 0, 1e-6);
    return r;
}

std::unique_ptr<TgeoEdgeList2D> TgeoPolygon2D::CreateEdgeListReversed() const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    r->Reserve(fVertices.size());
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        // Walks from each vertex to the one before it, with the Tag of the vertex it starts from.
        // Vertex 0 closes back to the last one.
        const TgeoPoint2D &a = Vertex(i), &b = Vertex(PrevIndex(i));
        r->AddEdge(std::make_unique<TgeoLine2D>(a.Tag, a.X, a.Y, b.X, b.Y), 0, 1e-6);
    }
    return r;
}

bool TgeoPolygon2D::GetEdgeVector(int Index, double& DX, double& DY, bool Normalize) const
{
    // an edge that is not there is the zero vector, never what the caller's
    // variables held before
    DX = 0.0;
    DY = 0.0;
    if (Index < 0 || Index >= GetCount())
        return false;
    const TgeoPoint2D &a = Vertex(Index), &b = Vertex(NextIndex(Index));
    DX = b.X - a.X;
    DY = b.Y - a.Y;
    if (Normalize)
        return NormalizeXY(DX, DY);
    return true;
}

// Codes count quarter turns counter-clockwise: 0 for +x, 1 for +y, 2 for -x, 3 for -y, so a proper
// rectangle from SetRect gives 0, 1, 2, 3. With Tol 0.01 an edge vector (5, 0.005) is 0 and (5, 5)
// is -1. Missing edges also give -1.
int TgeoPolygon2D::GetEdgeDirectionCode(int Index, double Tol) const
{
    double dx, dy;
    if (!GetEdgeVector(Index, dx, dy, false))
        return -1;
    if (dx > Tol && std::abs(dy) < Tol)
        return 0;
    if (dx < -Tol && std::abs(dy) < Tol)
        return 2;
    if (std::abs(dx) < Tol && dy > Tol)
        return 1;
    if (std::abs(dx) < Tol && dy < -Tol)
        return 3;
    return -1;
}

// The strict comparison keeps the first of several equally low vertices. An empty polygon gives
// -1.
int TgeoPolygon2D::IndexOfLowestVertex() const
{
    int best = -1;
    for (int i = 0; i < GetCount(); ++i)
        if (best < 0 || Vertex(i).Y < Vertex(best).Y)
            best = i;
    return best;
}

// Skips vertices at exactly the same place, without a tolerance, so the result can be used for a
// direction. If all vertices coincide, Index itself comes back. Index is not range-checked here.
int TgeoPolygon2D::GetNeighbourIndex(int Index, bool Forward) const
{
    int n = GetCount();
    const TgeoPoint2D& v = Vertex(Index);
    int i = Index;
    for (int k = 1; k < n; ++k)
    {
        i = Forward ? NextIndex(i) : PrevIndex(i);
        if (Vertex(i).X != v.X || Vertex(i).Y != v.Y)
            return i;
    }
    return Index;
}

bool TgeoPolygon2D::IsClockwise() const
{
    return IsClockwiseWalk(GetCount(), [this](int i) -> const TgeoPoint2D& { return Vertex(i); });
}

// Orientation tells how the polygon ran when this call began, not how it runs now. A second call
// on a loop that was clockwise finds it already turned and overwrites -1 with 1, so read
// Orientation before normalising again.
void TgeoPolygon2D::Normalize(double Tol)
{
    TgeoPolyNormalizer2D::Instance().CleanPolygon(*this, Tol);
    if (IsClockwise())
    {
        Orientation = -1;
        Reverse();
    }
    else
        Orientation = 1;
}

// Sums a fan of triangles from vertex 0: positive for counter-clockwise, negative for clockwise.
// For (0,0), (4,0), (4,3), (0,3) the triangles add 12 and 12, and 24 / 2 = 12. Offsets from vertex
// 0 keep the products small for a polygon far from the origin.
double TgeoPolygon2D::GetArea() const
{
    int n = GetCount();
    if (n < 3)
        return 0;
    const TgeoPoint2D& o = Vertex(0);
    double s = 0;
    for (int i = 1; i <= n - 2; ++i)
    {
        const TgeoPoint2D &a = Vertex(i), &b = Vertex(i + 1);
        s += (a.X - o.X) * (b.Y - o.Y) - (b.X - o.X) * (a.Y - o.Y);
    }
    return s / 2;
}

bool TgeoPolygon2D::GetCentroid(double& X, double& Y) const
{
    double A6 = 6 * GetArea();
    X = 0;
    Y = 0;
    // Only a counter-clockwise polygon with area has a result; otherwise X and Y stay 0. For the
    // corners (0,0), (4,0), (4,3), (0,3) A6 is 72, sx is 144 and sy is 108, giving (2, 1.5).
    if (!(A6 > 0))
        return false;
    double sx = 0, sy = 0;
    int n = GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D &a = Vertex(i), &b = Vertex(NextIndex(i));
        double c = a.X * b.Y - b.X * a.Y;
        sx += (a.X + b.X) * c;
        sy += (a.Y + b.Y) * c;
    }
    X = sx / A6;
    Y = sy / A6;
    return true;
}

// An empty polygon returns geoInfinite, and the maximum methods return -geoInfinite, so callers
// that cannot have that must test the count first.
double TgeoPolygon2D::GetMinX() const
{
    double r = geoInfinite;
    for (auto& v : fVertices)
        r = std::min(r, v.X);
    return r;
}

double TgeoPolygon2D::GetMinY() const
{
    double r = geoInfinite;
    for (auto& v : fVertices)
        r = std::min(r, v.Y);
    return r;
}

double TgeoPolygon2D::GetMaxX() const
{
    double r = -geoInfinite;
    for (auto& v : fVertices)
        r = std::max(r, v.X);
    return r;
}

double TgeoPolygon2D::GetMaxY() const
{
    double r = -geoInfinite;
    for (auto& v : fVertices)
        r = std::max(r, v.Y);
    return r;
}

double TgeoPolygon2D::GetHeightSpan() const
{
    if (fVertices.empty())
        return 0;
    double lo = GetMinY(), r = 0;
    for (auto& v : fVertices)
        r = std::max(r, std::abs(v.Y - lo));
    return r;
}

TgeoQuadrantSet TgeoPolygon2D::GetQuadrants(double X, double Y, double Tol) const
{
    TgeoQuadrantSet r = ClearQuadrants();
    for (int i = 0; i < GetCount(); ++i)
    {
        const TgeoPoint2D &a = Vertex(i), &b = Vertex(NextIndex(i));
        r = MergeQuadrants(r, QuadrantsOfSegment(X, Y, a.X, a.Y, b.X, b.Y, Tol));
    }
    return r;
}

// Adds up the signed angles under which the edges are seen from the point. Returns 1 inside, 0 on
// a vertex, 2 on an edge and -1 outside. From (1,1) in the square (0,0) to (2,2) each edge spans a
// quarter turn, together a full one; from outside the angles cancel out.
int TgeoPolygon2D::GetPointPosition(double X, double Y, double Tol) const
{
    int code = -1;
    double sum = 0;
    int n = GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = Vertex(i);
        // Tested before the angle, which has no meaning when one of its arms has zero length.
        if (a.IsEqualXY(X, Y, Tol))
        {
            code = 0;
            break;
        }
        const TgeoPoint2D& b = Vertex(NextIndex(i));
        double ux = a.X - X, uy = a.Y - Y, vx = b.X - X, vy = b.Y - Y;
        double ang = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        // A point on the edge sees its ends in opposite directions. The limit is an angle, so the
        // band widens with the edge: beside the middle of an edge 10 long it reaches about 0.025
        // to each side.
        if (std::abs(std::abs(ang) - geoPi) <= 0.01)
        {
            code = 2;
            break;
        }
        sum += ang;
    }
    // The sum is negative for a clockwise polygon, hence the absolute value. Tol, a distance
    // above, is used here as an angle in radians.
    if (std::abs(std::abs(sum) - geoTwoPi) < Tol)
        return 1;
    return code;
}

// True only if CleanPolygon would keep all four corners, so the walk can be skipped without
// changing the result. A change to the tests in either place has to be made in both.
bool KeepsEveryCorner(const TgeoCornerXY (&q)[4], double Tol)
{
    // The tests of the cleaning walk (TgeoPolyNormalizer2D::CleanPolygon),
    // with its arithmetic: the first pass compares each vertex with the
    // first and the last kept one, then the rebuild with the one before ...
    const auto equal = [](const TgeoCornerXY& a, const TgeoCornerXY& b, double T)
    { return std::abs(b.X - a.X) <= T && std::abs(b.Y - a.Y) <= T; };
    // Corners 1 and 3 are not compared, because the walk tests corner 3 only against the first
    // kept (0) and the last kept (2).
    bool keepsAll = !equal(q[0], q[1], Tol) && !equal(q[0], q[2], Tol) && !equal(q[1], q[2], Tol) &&
                    !equal(q[0], q[3], Tol) && !equal(q[2], q[3], Tol);
    // The fixed 1e-6 of the rebuild matters only where Tol is smaller.
    for (size_t i = 1; keepsAll && i < 4; ++i)
        keepsAll = !equal(q[i - 1], q[i], 1e-6);
    // ... and the second pass each vertex with the line through its neighbours
    for (size_t i = 0; keepsAll && i < 4; ++i)
    {
        const TgeoCornerXY& prev = q[(i + 3) % 4];
        const TgeoCornerXY& next = q[(i + 1) % 4];
        const double l = VectorLengthXY(next.X - prev.X, next.Y - prev.Y);
        // Here the walk would go on with the line of an earlier vertex, which this test does not
        // imitate, so the case is left to it.
        if (!(l > geoZeroSnap))
            return false;
        const double nx = -(next.Y - prev.Y) / l;
        const double ny = (next.X - prev.X) / l;
        const double d = nx * prev.X + ny * prev.Y;
        keepsAll = std::abs(nx * q[i].X + ny * q[i].Y - d) > Tol;
    }
    return keepsAll;
}

TgeoPolyNormalizer2D& TgeoPolyNormalizer2D::Instance()
{
    // Never destroyed by anyone but the process exit: the destructor is private.
    static TgeoPolyNormalizer2D* instance = []
    {
        // A local static is initialised once even when several threads arrive together.
        static TgeoPolyNormalizer2D object;
        return &object;
    }();
    return *instance;
}

// Removes vertices in two passes, repeated ones first and then those on the line through their
// neighbours. The second pass needs the first, as coinciding neighbours define no line. All
// vertices are built anew from their coordinates, so Tags do not survive.
void TgeoPolyNormalizer2D::CleanPolygon(TgeoPolygon2D& Polygon, double Tol) const
{
    // Worked on plain coordinates: the arithmetic is that of the point and
    // line operations (IsEqualXY, TgeoHNFLine2D::SetFromCoords and
    // SignedDistanceXY), without building objects for every vertex.
    struct XY
    {
        double X, Y;
    };
    auto equal = [](const XY& a, const XY& b, double T) { return std::abs(b.X - a.X) <= T && std::abs(b.Y - a.Y) <= T; };
    // The buffers keep their capacity between calls, and each thread has its own, so the one
    // shared instance carries no state.
    thread_local std::vector<XY> kept, rebuilt;
    auto rebuild = [](const std::vector<XY>& from, std::vector<XY>& to, const auto& eq)
    {
        // The target is emptied before the source is read, so the two must be different vectors.
        to.clear();
        for (const XY& p : from)
            if (to.empty() || !eq(to.back(), p, 1e-6))
                to.push_back(p);
    };
    auto& v = Polygon.fVertices;
    // A quadrangle that keeps every vertex (the outline of a straight wall,
    // built at every change of a joined wall) is taken as it stands: the
    // tests of the walk below, without its copies. Whatever would go takes
    // the walk.
    if (v.size() == 4)
    {
        // The coordinates are saved first because v is cleared before it is refilled.
        const TgeoCornerXY q[4] = {{v[0].X, v[0].Y}, {v[1].X, v[1].Y}, {v[2].X, v[2].Y}, {v[3].X, v[3].Y}};
        if (KeepsEveryCorner(q, Tol))
        {
            v.clear();
            for (const TgeoCornerXY& p : q)
                v.emplace_back(p.X, p.Y);
            return;
        }
    }
    // First pass: repeated vertices.
    kept.clear();
    kept.reserve(v.size());
    for (const auto& q : v)
    {
        XY p{q.X, q.Y};
        // Comparing with the first kept vertex removes a repeated closing point: (0,0), (4,0),
        // (4,3), (0,0) loses its last entry. It also removes a vertex that touches the start
        // midway.
        if (!kept.empty() && (equal(kept.front(), p, Tol) || equal(kept.back(), p, Tol)))
            continue;
        kept.push_back(p);
    }
    rebuild(kept, rebuilt, equal);
    // Second pass: vertices on the line through their neighbours. The line
    // stays from the previous vertex when the neighbours coincide (before any
    // line is set it has a zero normal and distance 0).
    kept.clear();
    size_t n = rebuilt.size();
    double nx = 0, ny = 0, d = 0;
    for (size_t i = 0; i < n; ++i)
    {
        // Neighbours come from rebuilt, not from kept, so dropping one vertex does not change the
        // test of the next.
        const XY& prev = rebuilt[i == 0 ? n - 1 : i - 1];
        const XY& next = rebuilt[(i + 1) % n];
        double l = VectorLengthXY(next.X - prev.X, next.Y - prev.Y);
        if (l > geoZeroSnap)
        {
            nx = -(next.Y - prev.Y) / l;
            ny = (next.X - prev.X) / l;
            d = nx * prev.X + ny * prev.Y;
        }
        // The value is the distance from the line, and a vertex exactly Tol away goes too. In
        // (0,0), (2,0), (4,0), (4,3) the vertex (2,0) has distance 0 and is dropped, while (4,0)
        // lies about 1.66 off its line and stays. With one or two vertices no line is ever set, so
        // for a Tol of 0 or more the polygon ends empty.
        if (std::abs(nx * rebuilt[i].X + ny * rebuilt[i].Y - d) > Tol)
            kept.push_back(rebuilt[i]);
    }
    rebuild(kept, rebuilt, equal);
    v.clear();
    v.reserve(rebuilt.size());
    for (const XY& p : rebuilt)
        v.emplace_back(p.X, p.Y);
}

// Recognises axis-parallel right turns only: 0 is right then down, 1 up then right, 2 left then
// up, 3 down then left. These are the outer corners of a clockwise loop and the inward ones of a
// counter-clockwise loop. (0,2), (2,2), (2,0) with Tol 0.01 has steps (2,0) and (0,-2) and gives
// 0. Left turns, slanted edges and steps no longer than Tol give -1.
int GetCornerCode(const TgeoPoint2D& Prev, const TgeoPoint2D& Vertex, const TgeoPoint2D& Next, double Tol)
{
    double d1x = Vertex.X - Prev.X, d1y = Vertex.Y - Prev.Y;
    double d2x = Next.X - Vertex.X, d2y = Next.Y - Vertex.Y;
    if (d1x > Tol && std::abs(d1y) < Tol && std::abs(d2x) < Tol && d2y < -Tol)
        return 0;
    if (std::abs(d1x) < Tol && d1y > Tol && d2x > Tol && std::abs(d2y) < Tol)
        return 1;
    if (d1x < -Tol && std::abs(d1y) < Tol && std::abs(d2x) < Tol && d2y > Tol)
        return 2;
    if (std::abs(d1x) < Tol && d1y < -Tol && d2x < -Tol && std::abs(d2y) < Tol)
        return 3;
    return -1;
}

} // namespace sy
