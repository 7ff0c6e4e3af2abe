#pragma once
// Oriented boxes fitted to polygons and tested against each other and against
// lines by separating axes.

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"

#include <memory>

namespace sy
{

class TgeoPolygon2D;

// The interval of relative projection parameters of a point set on an axis.
class TgeoPseudoRadius
{
public:
    double Min = geoInfinite;
    double Max = -geoInfinite;
    TgeoLine2D Axis{-1, 0, 0, 1, 0};

    void SetAxis(const TgeoLine2D& Line);
    void AddXY(double X, double Y);
    static bool Separated(const TgeoPseudoRadius& A, const TgeoPseudoRadius& B, double Tol);
};

class TgeoOBB2D
{
public:
    TgeoOBB2D();
    TgeoOBB2D(const TgeoOBB2D&) = delete;
    TgeoOBB2D& operator=(const TgeoOBB2D&) = delete;
    ~TgeoOBB2D();

    static std::unique_ptr<TgeoOBB2D> CreateFor(const TgeoPolygon2D& Polygon, const TgeoPoint2D* Direction);

    TgeoRelBBox2D Box;

    // Along Direction, or (nothing) along the hull edge giving the least area.
    void Fit(const TgeoPolygon2D& Polygon, const TgeoPoint2D* Direction = nullptr);
    void FitMinArea(const TgeoPolygon2D& Polygon);
    void AddPolygonPoints(const TgeoPolygon2D& Polygon);
    void Inflate(double D);
    void InflateSides(double DMinU, double DMinV, double DMaxU, double DMaxV);
    void Assign(const TgeoOBB2D& Other);
    // Owned by the box; rebuilt after every change.
    const TgeoPolygon2D& GetPolygon() const;
    std::unique_ptr<TgeoBoundingBox2D> GetBoundingBox() const;
    void IncludeInBox(TgeoBoundingBox2D& Box) const;
    bool ContainsPoint(const TgeoPoint2D& P, double Tol) const;
    std::unique_ptr<TgeoLine2D> GetAxis1Line(bool Straight) const;
    std::unique_ptr<TgeoLine2D> GetAxis2Line(bool Straight) const;
    void ProjectCorners(TgeoPseudoRadius& PR) const;
    bool Intersects(const TgeoOBB2D& Other) const;
    bool IntersectsLine(const TgeoLine2D& Line) const;
    double GetHeight() const { return Box.GetHeight(); }

private:
    mutable std::unique_ptr<TgeoPolygon2D> fPolygon;
};

std::unique_ptr<TgeoOBB2D> CreateForPolygon(const TgeoPolygon2D& Polygon);

} // namespace sy
