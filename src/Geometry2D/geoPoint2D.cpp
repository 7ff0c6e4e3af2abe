/*
 * Implements point arithmetic and an owning list of points. The list applies moves, rotations and
 * mirroring by calling the same method on each point, so the geometry is written once. Storage is
 * a plain sequence of values, X before Y and the count before the points, which reading has to
 * follow exactly. Tolerance tests compare each coordinate separately.
 */
#include "Geometry2D/geoPoint2D.h"

#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// The tolerance area is a square, border included: with Tol 1 an offset of (0.9, 0.9) is equal
// although the distance is about 1.27.
bool TgeoPoint2D::IsEqualXY(double AX, double AY, double Tol) const
{
    return std::abs(AX - X) <= Tol && std::abs(AY - Y) <= Tol;
}

double TgeoPoint2D::DistanceToXY(double AX, double AY) const
{
    return std::sqrt((AX - X) * (AX - X) + (AY - Y) * (AY - Y));
}

double TgeoPoint2D::GetLength() const
{
    return std::sqrt(X * X + Y * Y);
}

bool TgeoPoint2D::Normalize()
{
    double l = GetLength();
    // Written as a negation so that a NaN length is refused along with zero; the point then stays
    // unchanged.
    if (!(l > 0))
        return false;
    X /= l;
    Y /= l;
    return true;
}

bool TgeoPoint2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* p = dynamic_cast<const TgeoPoint2D*>(&Other);
    return p && IsEqualPoint(*p, Tol);
}

// A source of another type is ignored without notice and the point keeps its values.
void TgeoPoint2D::Assign(const TgeoObject2D& Source)
{
    if (auto* p = dynamic_cast<const TgeoPoint2D*>(&Source))
        AssignPoint(*p);
}

// Angle is in radians. The point (2,1) turned by a quarter about (1,1) moves to (1,0) relative to
// the centre, then to (0,1), and ends at (1,2).
void TgeoPoint2D::Rotate(double Angle, double CX, double CY)
{
    Translate(-CX, -CY);
    double c = std::cos(Angle), s = std::sin(Angle);
    // Both results need the old coordinates, and X is overwritten before Y is computed.
    double x = X, y = Y;
    X = CX + c * x - s * y;
    Y = CY + s * x + c * y;
}

void TgeoPoint2D::Transform(const TgeoTransform2D& T)
{
    T.TransformPoint(X, Y);
}

// Drops a perpendicular onto the unbounded line and mirrors at its foot. For the line (0,0) to
// (2,0) and the point (3,1), L is 4, t is 6/4 = 1.5, the foot is (3,0) and the result (3,-1). If
// the two line points coincide, nothing moves.
void TgeoPoint2D::MirrorAtLine(double X1, double Y1, double X2, double Y2)
{
    double dx = X2 - X1, dy = Y2 - Y1;
    double L = dx * dx + dy * dy;
    if (!(std::abs(L) > 0))
        return;
    double t = (dx * (X - X1) + dy * (Y - Y1)) / L;
    MirrorAtPoint(X1 + t * dx, Y1 + t * dy);
}

void TgeoPoint2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    WriteGeoDouble(Writer, Key, X);
    WriteGeoDouble(Writer, Key, Y);
}

bool TgeoPoint2D::ReadData(IspDataBlockReader& Reader)
{
    return Reader.ReadDouble(X) && Reader.ReadDouble(Y);
}

void GetPointXY(const TgeoPoint2D& P, double& X, double& Y)
{
    X = P.X;
    Y = P.Y;
}

// Gives A minus B, the vector that leads from B to A.
void PointDifference(const TgeoPoint2D& A, const TgeoPoint2D& B, double& DX, double& DY)
{
    DX = A.X - B.X;
    DY = A.Y - B.Y;
}

void PointDirection(const TgeoPoint2D& A, const TgeoPoint2D& B, double& DX, double& DY, bool Normalize)
{
    PointDifference(A, B, DX, DY);
    if (Normalize)
        NormalizeVector2(DX, DY);
}

// Saves the root, so compare it with a squared tolerance.
double SquaredDistance(const TgeoPoint2D& A, const TgeoPoint2D& B)
{
    return (A.X - B.X) * (A.X - B.X) + (A.Y - B.Y) * (A.Y - B.Y);
}

void AddToPoint(TgeoPoint2D& A, const TgeoPoint2D& B)
{
    A.X += B.X;
    A.Y += B.Y;
}

// Positive when (X, Y) lies counterclockwise from A, as 1 for (1,0) and (0,1), and zero when the
// two are parallel.
double CrossXY(const TgeoPoint2D& A, double X, double Y)
{
    return A.X * Y - A.Y * X;
}

double CrossPoints(const TgeoPoint2D& A, const TgeoPoint2D& B)
{
    return CrossXY(A, B.X, B.Y);
}

// The list keeps ownership; a bad index gives null.
TgeoPoint2D* TgeoPointList2D::GetPoint(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    return fPoints[static_cast<size_t>(Index)].get();
}

TgeoPoint2D* TgeoPointList2D::AddPoint(double X, double Y, int Tag)
{
    auto p = std::make_unique<TgeoPoint2D>(X, Y);
    p->Tag = Tag;
    fPoints.push_back(std::move(p));
    return fPoints.back().get();
}

bool TgeoPointList2D::ContainsXY(double X, double Y, double Tol) const
{
    for (auto& p : fPoints)
        if (p->IsEqualXY(X, Y, Tol))
            return true;
    return false;
}

bool TgeoPointList2D::AddUniqueXY(double X, double Y, double Tol)
{
    if (ContainsXY(X, Y, Tol))
        return false;
    AddPoint(X, Y, 0);
    return true;
}

// Later points move down by one, so delete from the end when looping over indices.
void TgeoPointList2D::Delete(int Index)
{
    if (Index < 0 || Index >= GetCount())
        return;
    fPoints.erase(fPoints.begin() + Index);
}

void TgeoPointList2D::AssignList(const TgeoPointList2D& Source)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&Source == this)
        return;
    Clear();
    for (auto& p : Source.fPoints)
        AddPoint(p->X, p->Y, 0);
}

void TgeoPointList2D::Translate(double DX, double DY)
{
    for (auto& p : fPoints)
        p->Translate(DX, DY);
}

void TgeoPointList2D::Rotate(double Angle, double CX, double CY)
{
    for (auto& p : fPoints)
        p->Rotate(Angle, CX, CY);
}

void TgeoPointList2D::MirrorAtPoint(double X, double Y)
{
    for (auto& p : fPoints)
        p->MirrorAtPoint(X, Y);
}

void TgeoPointList2D::MirrorAtLine(double X1, double Y1, double X2, double Y2)
{
    for (auto& p : fPoints)
        p->MirrorAtLine(X1, Y1, X2, Y2);
}

// Exchanges the owning pointers, so pointers to points stay valid. Equal keys may change order:
// 2a, 2b, 1 becomes 1, 2b, 2a, and descending order is that result reversed.
void TgeoPointList2D::SortBy(bool ByX, bool Ascending)
{
    // Selection by exchange; the first of equal minima wins.
    size_t n = fPoints.size();
    auto key = [ByX](const TgeoPoint2D& p) { return ByX ? p.X : p.Y; };
    for (size_t i = 0; i < n; ++i)
    {
        size_t m = i;
        for (size_t j = i + 1; j < n; ++j)
            if (key(*fPoints[j]) < key(*fPoints[m]))
                m = j;
        if (m != i)
            std::swap(fPoints[i], fPoints[m]);
    }
    if (!Ascending)
        std::reverse(fPoints.begin(), fPoints.end());
}

void TgeoPointList2D::SortByX(bool Ascending)
{
    SortBy(true, Ascending);
}

void TgeoPointList2D::SortByY(bool Ascending)
{
    SortBy(false, Ascending);
}

void TgeoPointList2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    WriteGeoInteger(Writer, Key, GetCount());
    for (auto& p : fPoints)
        p->WriteData(Key, Writer);
}

bool TgeoPointList2D::ReadData(IspDataBlockReader& Reader)
{
    int32_t count = 0;
    bool ok = Reader.ReadInteger(count);
    // The old points go even if the count could not be read; a negative count gives an empty list
    // and success.
    Clear();
    // A point whose read failed is kept: what was read of it stays visible.
    for (int32_t i = 0; ok && i < count; ++i)
    {
        auto p = std::make_unique<TgeoPoint2D>(0, 0);
        ok = p->ReadData(Reader);
        fPoints.push_back(std::move(p));
    }
    return ok;
}

void TgeoPointList2D::ClearMarks()
{
    for (auto& p : fPoints)
        p->Unmark();
}

} // namespace sy
