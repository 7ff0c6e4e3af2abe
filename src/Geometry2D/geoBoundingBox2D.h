/*
 * Keeps the extents of plane geometry as minimum and maximum coordinates and answers containment,
 * overlap and clipping questions from them. A default box starts inverted, with its minimum above
 * its maximum, and takes on real extents as points, lines, circles or other boxes are included.
 * Queries that create geometry hand the caller a new object and leave the box as it was. The list
 * class owns its boxes and lends out plain pointers. The relative box holds the same kind of
 * extents in a local system, so that system has to be in place before points are added.
 */
#pragma once
// Axis-parallel boxes (extents, hit tests, clipping of unbounded lines) and
// boxes in a local coordinate system.

#include "Geometry2D/geoTransform2D.h"

#include <memory>
#include <vector>

namespace sy
{

// Forward declarations are enough here because these types appear just as references and as
// unique_ptr results. Code that calls a method returning such a pointer needs the full type, since
// destroying the result requires it.
class TgeoLine2D;
class TgeoPolygon2D;
class TgeoCircle2D;
class TgeoArc2D;
class TgeoEdgeList2D;

class TgeoBoundingBox2D : public TgeoObject2D
{
    SY_CLASS(TgeoBoundingBox2D, TgeoObject2D)
    bool Valid = false;
    // The extents start inverted, so that a minimum and maximum comparison with the first point
    // replaces both ends. Including X = 3 in a fresh box that way gives MinX = MaxX = 3, whereas a
    // start at 0 would wrongly keep the origin inside.
    double MinX = geoInfinite;
    double MinY = geoInfinite;
    double MaxX = -geoInfinite;
    double MaxY = -geoInfinite;

    TgeoBoundingBox2D() = default;
    TgeoBoundingBox2D(double X1, double Y1, double X2, double Y2) { SetCoords(X1, Y1, X2, Y2); }
    TgeoBoundingBox2D(const TgeoBoundingBox2D&) = default;
    TgeoBoundingBox2D& operator=(const TgeoBoundingBox2D&) = default;

    static std::unique_ptr<TgeoBoundingBox2D> Create() { return std::make_unique<TgeoBoundingBox2D>(); }
    static std::unique_ptr<TgeoBoundingBox2D> CreateRect(double X1, double Y1, double X2, double Y2)
    {
        return std::make_unique<TgeoBoundingBox2D>(X1, Y1, X2, Y2);
    }
    static std::unique_ptr<TgeoBoundingBox2D> CreateCopyOf(const TgeoBoundingBox2D& Source)
    {
        return std::make_unique<TgeoBoundingBox2D>(Source);
    }
    // Returns the concrete type. Clone has to return a pointer to the base class, because
    // unique_ptr results cannot be covariant, and it relies on this method for the copy.
    std::unique_ptr<TgeoBoundingBox2D> CreateCopy() const
    {
        return std::make_unique<TgeoBoundingBox2D>(*this);
    }

    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    std::unique_ptr<TgeoObject2D> Clone() const override { return CreateCopy(); }
    void Assign(const TgeoObject2D& Source) override;
    void Translate(double DX, double DY) override;
    void Rotate(double Angle, double CX, double CY) override;
    void Scale(double F) override;
    void ScaleXY(double SX, double SY) override;
    void Transform(const TgeoTransform2D& T) override;
    void MirrorAtPoint(double X, double Y) override;
    void MirrorAtLine(double X1, double Y1, double X2, double Y2) override;
    // MinX, MinY, MaxX, MaxY; a read box is valid whatever the reads gave.
    void WriteData(int32_t Key, IspFieldWriter& Writer) const override;
    bool ReadData(IspDataBlockReader& Reader) override;

    void Clear();
    void SetCoords(double X1, double Y1, double X2, double Y2);
    // Copies the Valid flag along with the four extents, so an empty box passes on its empty
    // state.
    void AssignBox(const TgeoBoundingBox2D& Other) { *this = Other; }
    void IncludeXY(double X, double Y);
    void IncludePoint(const TgeoPoint2D& P) { IncludeXY(P.X, P.Y); }
    void IncludeLine(const TgeoLine2D& Line);
    void IncludePolygon(const TgeoPolygon2D& Polygon);
    void IncludeBox(const TgeoBoundingBox2D& Other);
    void IncludeCircle(const TgeoCircle2D& Circle);
    void IncludeArc(const TgeoArc2D& Arc);
    bool IsValid() const;
    bool HasFiniteBounds() const;
    bool IsBounded() const { return Valid || HasFiniteBounds(); }
    double GetWidth() const;
    double GetHeight() const;
    double GetCenterX() const { return (MinX + MaxX) / 2; }
    double GetCenterY() const { return (MinY + MaxY) / 2; }
    // The validity test comes first because an inverted box has two negative sides, whose product
    // would look like a real, positive area.
    double GetArea() const { return IsValid() ? GetWidth() * GetHeight() : 0; }
    void GetBounds(double& AMinX, double& AMinY, double& AMaxX, double& AMaxY) const;
    double GetCornerX(int Index) const;
    double GetCornerY(int Index) const;
    // The axes are tested separately, so the tolerance widens the box to a larger rectangle with
    // square corners, not rounded ones.
    bool ContainsXY(double X, double Y, double Tol) const { return ContainsX(X, Tol) && ContainsY(Y, Tol); }
    // Both comparisons are strict: with Tol = 0 a point exactly on an edge is outside. For MinX =
    // 0 and Tol = 0.01, X = -0.005 is inside and X = -0.01 is not. A NaN coordinate fails both
    // comparisons and is outside.
    bool ContainsX(double X, double Tol) const { return MinX - Tol < X && X < MaxX + Tol; }
    bool ContainsY(double Y, double Tol) const { return MinY - Tol < Y && Y < MaxY + Tol; }
    bool ContainsPoint(const TgeoPoint2D& P, double Tol) const { return ContainsXY(P.X, P.Y, Tol); }
    bool ContainsLine(const TgeoLine2D& Line, double Tol) const;
    bool ContainsPolygon(const TgeoPolygon2D& Polygon, double Tol) const;
    bool ContainsBox(const TgeoBoundingBox2D& Other, double Tol) const;
    bool ContainsCircle(const TgeoCircle2D& Circle, double Tol) const;
    bool ContainsArc(const TgeoArc2D& Arc) const;
    bool Overlaps(const TgeoBoundingBox2D& Other, double Tol) const;
    bool OverlapsBox(const TgeoBoundingBox2D& Other, double Tol) const { return Overlaps(Other, Tol); }
    std::unique_ptr<TgeoBoundingBox2D> CreateIntersection(const TgeoBoundingBox2D& Other, double Tol) const;
    std::unique_ptr<TgeoBoundingBox2D> Intersection(const TgeoBoundingBox2D& Other, double Tol) const
    {
        return CreateIntersection(Other, Tol);
    }
    bool SameBounds(double X1, double Y1, double X2, double Y2, double Tol) const;
    // Hands over just the four extents of the other box; its Valid flag plays no part in the call.
    bool IsEqualBox(const TgeoBoundingBox2D& Other, double Tol) const
    {
        return SameBounds(Other.MinX, Other.MinY, Other.MaxX, Other.MaxY, Tol);
    }
    int FindTouchingSide(const TgeoBoundingBox2D& Other, double Tol) const;
    void Inflate(double DX, double DY);
    void InflateSides(double DMinX, double DMinY, double DMaxX, double DMaxY);
    void ScaleAboutCenter(double F);
    // Uses the same quadrant function as the arcs, which pass in their own bounds, so a change to
    // that function affects both.
    TgeoQuadrantSet QuadrantFlagsXY(double X, double Y, double Tol) const
    {
        return QuadrantsOfBox(X, Y, MinX, MinY, MaxX, MaxY, Tol);
    }
    TgeoQuadrantSet GetQuadrantFlags(double X, double Y, double Tol) const
    {
        return QuadrantFlagsXY(X, Y, Tol);
    }
    std::unique_ptr<TgeoPolygon2D> CreatePolygon() const;
    std::unique_ptr<TgeoEdgeList2D> CreateEdgeList() const;
    bool IntersectsSegmentXY(double X1, double Y1, double X2, double Y2, double Tol) const;
    bool MeetsSegment(double X1, double Y1, double X2, double Y2, double Tol) const
    {
        return IntersectsSegmentXY(X1, Y1, X2, Y2, Tol);
    }
    bool IntersectsLine(const TgeoLine2D& Line, double Tol) const;
    bool IntersectsPolygonEdges(const TgeoPolygon2D& Polygon, double Tol) const;
    bool CrossesPolygon(const TgeoPolygon2D& Polygon, double Tol) const
    {
        return IntersectsPolygonEdges(Polygon, Tol);
    }
    bool IntersectsCircle(const TgeoCircle2D& Circle, double Tol) const;
    bool IntersectsArc(const TgeoArc2D& Arc, double Tol) const;
    std::unique_ptr<TgeoLine2D> ClipStraightLine(const TgeoLine2D& Line, double Tol) const;
    std::unique_ptr<TgeoLine2D> ClipRay(const TgeoLine2D& Ray, double Tol) const;
};

// Owns its boxes through unique_ptr, which also means that the list can be moved but not copied.
class TgeoBoundingBoxList2D
{
public:
    // Takes over ownership. A null pointer is stored like a box and counted, and GetBox later
    // returns it as null.
    void Add(std::unique_ptr<TgeoBoundingBox2D> Box) { fBoxes.push_back(std::move(Box)); }
    // The pointer is lent, not given away. It stays good while the list grows, since the vector
    // moves the owning pointers and not the boxes. A bad index throws std::out_of_range; a
    // negative one becomes a huge size_t and throws too.
    TgeoBoundingBox2D* GetBox(int Index) const { return fBoxes.at(static_cast<size_t>(Index)).get(); }
    int GetCount() const { return static_cast<int>(fBoxes.size()); }

private:
    std::vector<std::unique_ptr<TgeoBoundingBox2D>> fBoxes;
};

// A box in the local coordinates (U along Axis1, V along Axis2) of its system.
class TgeoRelBBox2D
{
public:
    // The four extents below are measured in this system. Replacing it on its own moves the box in
    // the plane, because the numbers are not converted.
    TgeoSystem2D System;
    double MinU = geoInfinite;
    double MinV = geoInfinite;
    double MaxU = -geoInfinite;
    double MaxV = -geoInfinite;

    void Clear();
    void Reset(double X, double Y, double DX, double DY);
    void SetFrame(double X, double Y, double DX, double DY) { Reset(X, Y, DX, DY); }
    void Assign(const TgeoRelBBox2D& Other);
    void AddXY(double X, double Y);
    void AddPoint(const TgeoPoint2D& P) { AddXY(P.X, P.Y); }
    double GetAngle() const { return System.GetAngle(); }
    double GetWidth() const;
    double GetHeight() const;
    double GetArea() const { return GetWidth() * GetHeight(); }
    bool IsValid() const;
    double GetCornerX(int Index) const;
    double GetCornerY(int Index) const;
    void Inflate(double D) { InflateSides(D, D, D, D); }
    void InflateSides(double DMinU, double DMinV, double DMaxU, double DMaxV);

private:
    bool LocalCorner(int Index, double& U, double& V) const;
};

} // namespace sy
