/*
 * Keeps a plan coordinate pair with an edge tag and a walk mark, and a list that owns such points
 * on the heap. Calls that compare, measure or look up by a point pass its X and Y to the matching
 * call with bare coordinates, so the tolerance rules stand in one place. How much a copy carries
 * depends on the route: the copy constructor takes all fields, AssignPoint leaves out Marked, and
 * CreateCopy takes only the coordinates.
 */
#pragma once
// The plan point (polygon vertices, line ends, centres, axes) and an owning
// list of loose points.

#include "Geometry2D/geoBase2D.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoPoint2D : public TgeoObject2D
{
    SY_CLASS(TgeoPoint2D, TgeoObject2D)
    // Set by walks over vertex lists; never copied or stored.
    bool Marked = false;
    double X = 0;
    double Y = 0;
    // For a polygon vertex: the tag of the edge that starts here; -1 none.
    int Tag = -1;

    TgeoPoint2D() = default;
    TgeoPoint2D(double AX, double AY) : X(AX), Y(AY) {}
    TgeoPoint2D(const TgeoPoint2D&) = default;
    TgeoPoint2D& operator=(const TgeoPoint2D&) = default;

    static std::unique_ptr<TgeoPoint2D> Create(double X, double Y)
    {
        return std::make_unique<TgeoPoint2D>(X, Y);
    }
    // Builds from X and Y alone, so the copy starts with Tag -1 and Marked false. Clone goes
    // through here and drops the tag too; use AssignPoint when the tag must follow.
    std::unique_ptr<TgeoPoint2D> CreateCopy() const { return std::make_unique<TgeoPoint2D>(X, Y); }
    TgeoPoint2D& SetXY(double AX, double AY)
    {
        X = AX;
        Y = AY;
        return *this;
    }
    // Marked keeps its value on this point, so an assignment in the middle of a vertex walk does
    // not disturb the walk.
    void AssignPoint(const TgeoPoint2D& P)
    {
        X = P.X;
        Y = P.Y;
        Tag = P.Tag;
    }
    bool IsEqualXY(double AX, double AY, double Tol) const;
    bool IsEqualPoint(const TgeoPoint2D& P, double Tol) const { return IsEqualXY(P.X, P.Y, Tol); }
    double DistanceToXY(double AX, double AY) const;
    double DistanceTo(const TgeoPoint2D& P) const { return DistanceToXY(P.X, P.Y); }
    double DotXY(double AX, double AY) const { return X * AX + Y * AY; }
    double DotPoint(const TgeoPoint2D& P) const { return DotXY(P.X, P.Y); }
    double GetLength() const;
    bool Normalize();
    void Mark() { Marked = true; }
    void Unmark() { Marked = false; }
    TgeoQuadrantSet GetQuadrantFlags(double RX, double RY, double Tol) const
    {
        return QuadrantsOfPoint(RX, RY, X, Y, Tol);
    }

    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    std::unique_ptr<TgeoObject2D> Clone() const override { return CreateCopy(); }
    void Assign(const TgeoObject2D& Source) override;
    void Translate(double DX, double DY) override
    {
        X += DX;
        Y += DY;
    }
    void Rotate(double Angle, double CX, double CY) override;
    // Scales about the origin, so the point itself moves: (3, 4) with F = 2 becomes (6, 8).
    void Scale(double F) override
    {
        X *= F;
        Y *= F;
    }
    void ScaleXY(double SX, double SY) override
    {
        X *= SX;
        Y *= SY;
    }
    void Transform(const TgeoTransform2D& T) override;
    // The mirror point is the midpoint of the old and new positions, so X = 3 at PX = 5 becomes 2
    // * 5 - 3 = 7.
    void MirrorAtPoint(double PX, double PY) override
    {
        X = 2 * PX - X;
        Y = 2 * PY - Y;
    }
    void MirrorAtLine(double X1, double Y1, double X2, double Y2) override;
    void WriteData(int32_t Key, IspFieldWriter& Writer) const override;
    bool ReadData(IspDataBlockReader& Reader) override;
};

void GetPointXY(const TgeoPoint2D& P, double& X, double& Y);
void PointDifference(const TgeoPoint2D& A, const TgeoPoint2D& B, double& DX, double& DY);
void PointDirection(const TgeoPoint2D& A, const TgeoPoint2D& B, double& DX, double& DY, bool Normalize);
double SquaredDistance(const TgeoPoint2D& A, const TgeoPoint2D& B);
void AddToPoint(TgeoPoint2D& A, const TgeoPoint2D& B);
double CrossXY(const TgeoPoint2D& A, double X, double Y);
double CrossPoints(const TgeoPoint2D& A, const TgeoPoint2D& B);

// Owning list of loose points.
class TgeoPointList2D : public TspInterfacedBase, public IgeoPersistent
{
    SY_CLASS(TgeoPointList2D, TspInterfacedBase)
    int GetCount() const { return static_cast<int>(fPoints.size()); }
    TgeoPoint2D* GetPoint(int Index) const;
    TgeoPoint2D* GetFirst() const { return GetPoint(0); }
    // On an empty list this asks for index -1, as GetFirst asks for index 0, so both rest on how
    // GetPoint treats an index outside the list.
    TgeoPoint2D* GetLast() const { return GetPoint(GetCount() - 1); }
    bool IsEmpty() const { return fPoints.empty(); }
    TgeoPoint2D* AddPoint(double X, double Y, int Tag);
    TgeoPoint2D* AddPointAt(const TgeoPoint2D& P, int Tag) { return AddPoint(P.X, P.Y, Tag); }
    bool ContainsXY(double X, double Y, double Tol) const;
    bool ContainsPoint(const TgeoPoint2D& P, double Tol) const { return ContainsXY(P.X, P.Y, Tol); }
    bool AddUniqueXY(double X, double Y, double Tol);
    bool AddUnique(const TgeoPoint2D& P, double Tol) { return AddUniqueXY(P.X, P.Y, Tol); }
    void Clear() { fPoints.clear(); }
    void Delete(int Index);
    void AssignList(const TgeoPointList2D& Source);
    void Translate(double DX, double DY);
    void Rotate(double Angle, double CX, double CY);
    void MirrorAtPoint(double X, double Y);
    void MirrorAtLine(double X1, double Y1, double X2, double Y2);
    void SortByX(bool Ascending);
    void SortByY(bool Ascending);
    void ClearMarks();
    // The count, then X and Y of every point; tags and marks are not stored.
    void WriteData(int32_t Key, IspFieldWriter& Writer) const override;
    bool ReadData(IspDataBlockReader& Reader) override;

private:
    void SortBy(bool ByX, bool Ascending);
    // Each point has its own heap block, so a pointer to it stays valid while the vector grows; it
    // dies when the point is deleted or the list is cleared.
    std::vector<std::unique_ptr<TgeoPoint2D>> fPoints;
};

} // namespace sy
