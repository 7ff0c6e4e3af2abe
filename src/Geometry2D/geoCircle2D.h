/*
 * A circle is a centre and a radius, and an arc is such a circle held as a member together with a
 * start and an end angle. The circle's transformations change those stored numbers directly. The
 * arc keeps its end points as lazily held copies beside the angles, so a change to its circle or
 * angles has to be followed by DropCachedPoints. Many public names are thin forwards to another
 * method of the same class, so a change in behaviour belongs in the method they forward to.
 */
#pragma once
// Circles and counter-clockwise arcs of the plan.

#include "Geometry2D/geoLine2D.h"

#include <memory>

namespace sy
{

// Named only for the unique_ptr return types below. A caller that receives and destroys such a
// result needs the full class definition from its own header.
class TgeoPolygon2D;
class TgeoEdgeList2D;

// Nothing derived is cached here, so Center and Radius can be public and written one by one
// without a refresh.
class TgeoCircle2D : public TgeoObject2D
{
    // No access label follows, so the members below have whatever access the macro leaves in
    // force. It has to be public, because TgeoArc2D reads and writes Center and Radius directly.
    SY_CLASS(TgeoCircle2D, TgeoObject2D)
    TgeoPoint2D Center;
    // Stored as given: the constructor, Set and AssignCircle do not check its sign or size.
    double Radius = 0;

    TgeoCircle2D() = default;
    TgeoCircle2D(double X, double Y, double R) : Center(X, Y), Radius(R) {}
    TgeoCircle2D(const TgeoCircle2D&) = default;
    TgeoCircle2D& operator=(const TgeoCircle2D&) = default;

    static std::unique_ptr<TgeoCircle2D> Create(double X, double Y, double R)
    {
        return std::make_unique<TgeoCircle2D>(X, Y, R);
    }
    void Set(double X, double Y, double R)
    {
        Center.SetXY(X, Y);
        Radius = R;
    }
    // Builds the new circle from three numbers instead of using the copy constructor, so whatever
    // the base class holds starts at its defaults in the copy.
    std::unique_ptr<TgeoCircle2D> Copy() const
    {
        return std::make_unique<TgeoCircle2D>(Center.X, Center.Y, Radius);
    }
    void AssignCircle(const TgeoCircle2D& Other)
    {
        Center.AssignPoint(Other.Center);
        Radius = Other.Radius;
    }

    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    // Clone and Copy exist side by side because a unique_ptr return type cannot be covariant:
    // Clone serves callers that know only the base class, Copy keeps the exact type.
    std::unique_ptr<TgeoObject2D> Clone() const override { return Copy(); }
    void Assign(const TgeoObject2D& Source) override;
    // Moving and turning a circle changes its centre alone. The same holds for the two mirror
    // methods below, so the radius is left untouched in all of them.
    void Translate(double DX, double DY) override { Center.Translate(DX, DY); }
    void Rotate(double Angle, double CX, double CY) override { Center.Rotate(Angle, CX, CY); }
    void Scale(double F) override
    {
        Center.Scale(F);
        Radius *= F;
    }
    // Unequal factors would make an ellipse, which this class cannot hold, so the radius takes
    // their mean: factors 1 and 3 double it, while the centre is still scaled by 1 in X and 3 in
    // Y.
    void ScaleXY(double SX, double SY) override
    {
        Center.ScaleXY(SX, SY);
        Radius *= (SX + SY) / 2;
    }
    void Transform(const TgeoTransform2D& T) override;
    void MirrorAtPoint(double X, double Y) override { Center.MirrorAtPoint(X, Y); }
    void MirrorAtLine(double X1, double Y1, double X2, double Y2) override
    {
        Center.MirrorAtLine(X1, Y1, X2, Y2);
    }
    // Centre X, Y, then the radius.
    void WriteData(int32_t Key, IspFieldWriter& Writer) const override;
    // Has to take the fields in the order in which WriteData puts them out; a change to one needs
    // the same change in the other.
    bool ReadData(IspDataBlockReader& Reader) override;

    double GetCenterX() const { return Center.X; }
    double GetCenterY() const { return Center.Y; }
    double GetRadius() const { return Radius; }
    double GetArea() const { return geoPi * Radius * Radius; }
    bool IsEqualCircle(const TgeoCircle2D& Other, double Tol) const;
    bool ContainsPoint(double X, double Y, double Tol) const;
    double DistanceToOutline(double X, double Y) const;
    double DistanceToCircle(double X, double Y) const { return DistanceToOutline(X, Y); }
    double AngleOfXY(double X, double Y) const;
    void PointAtAngle(double& X, double& Y, double Angle) const;
    double NearestPoint(double& X, double& Y) const;
    int IntersectLine(const TgeoLine2D& Line, double& X1, double& Y1, double& X2, double& Y2) const;
    int IntersectCircle(const TgeoCircle2D& Other, double& X1, double& Y1, double& X2, double& Y2) const;
    std::unique_ptr<TgeoStraightLine2D> RadicalLine(const TgeoCircle2D& Other) const;
    bool IntersectLineNearest(const TgeoLine2D& Line, double& X, double& Y) const;
    bool IntersectCircleNearest(const TgeoCircle2D& Other, double& X, double& Y) const;
    std::unique_ptr<TgeoLine2D> CreateTangentChord(double X, double Y) const;
    std::unique_ptr<TgeoLine2D> GetTangentPoints(double X, double Y) const
    {
        return CreateTangentChord(X, Y);
    }
    bool IntersectsSegmentXY(double X1, double Y1, double X2, double Y2, double Tol) const;
    // The test is made with a square about the centre, not with the round outline, so a quadrant
    // may be reported that only a corner of the square reaches.
    TgeoQuadrantSet QuadrantFlagsXY(double X, double Y, double Tol) const
    {
        return QuadrantsOfSquare(X, Y, Center.X, Center.Y, Radius, Tol);
    }
    TgeoQuadrantSet GetQuadrantFlags(double X, double Y, double Tol) const
    {
        return QuadrantFlagsXY(X, Y, Tol);
    }
    std::unique_ptr<TgeoPolygon2D> CreateBoundingSquare() const;
    std::unique_ptr<TgeoPolygon2D> ToPolygonStep(bool Inscribed, double Step) const;
    std::unique_ptr<TgeoPolygon2D> ToPolygon(int N, bool Inscribed) const;
};

// The arc runs counter-clockwise from the start angle to the end angle, so exchanging the two
// angles gives the rest of the circle and not the same arc.
class TgeoArc2D : public TgeoObject2D
{
    SY_CLASS(TgeoArc2D, TgeoObject2D)
    TgeoArc2D() = default;
    // The cached points are held by unique_ptr and cannot be copied member by member. Copy and
    // AssignArc are the ways to duplicate an arc.
    TgeoArc2D(const TgeoArc2D&) = delete;
    TgeoArc2D& operator=(const TgeoArc2D&) = delete;

    static std::unique_ptr<TgeoArc2D> Create() { return std::make_unique<TgeoArc2D>(); }
    std::unique_ptr<TgeoArc2D> Copy() const;
    void AssignArc(const TgeoArc2D& Other);
    void Set(double X, double Y, double R, double AStartAngle, double AEndAngle);
    void SetArc(double X, double Y, double R, double AStartAngle, double AEndAngle)
    {
        Set(X, Y, R, AStartAngle, AEndAngle);
    }
    // The radius stands between the two points in the argument list, and the end point comes last.
    void SetByPoints(const TgeoPoint2D& Centre, const TgeoPoint2D& StartPoint, double R,
                     const TgeoPoint2D& EndPoint);
    void SetStartAngle(double A);
    void SetEndAngle(double A);
    // Only the direction from the centre counts, so the point need not lie on the circle: seen
    // from a centre at (0, 0), the points (1, 0) and (5, 0) give the same angle. The centre must
    // therefore be set before this is called.
    void SetStartAngleFromPoint(const TgeoPoint2D& P) { SetStartAngle(AngleOfXY(P.X, P.Y)); }
    void SetEndAngleFromPoint(const TgeoPoint2D& P) { SetEndAngle(AngleOfXY(P.X, P.Y)); }
    // The end points depend on the radius, so copies made with the old one are dropped here.
    void SetRadius(double R)
    {
        fCircle.Radius = R;
        DropCachedPoints();
    }

    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    std::unique_ptr<TgeoObject2D> Clone() const override { return Copy(); }
    void Assign(const TgeoObject2D& Source) override;
    void Translate(double DX, double DY) override;
    void Rotate(double Angle, double CX, double CY) override;
    void Scale(double F) override;
    void ScaleXY(double SX, double SY) override;
    void Transform(const TgeoTransform2D& T) override;
    void MirrorAtPoint(double X, double Y) override;
    // A mirror image reverses the sense of turning, so the ends have to change places for the arc
    // to stay counter-clockwise. A quarter from east to north, mirrored at a vertical line,
    // becomes the quarter from north to west.
    void MirrorAtLine(double X1, double Y1, double X2, double Y2) override;
    // The circle's data, then StartAngle and EndAngle as stored.
    void WriteData(int32_t Key, IspFieldWriter& Writer) const override;
    bool ReadData(IspDataBlockReader& Reader) override;

    const TgeoCircle2D& GetCircle() const { return fCircle; }
    // Hands out the stored centre for writing. The arc does not notice a change made through this
    // reference, so the caller has to call DropCachedPoints after it.
    TgeoPoint2D& GetCenter() { return fCircle.Center; }
    double GetCenterX() const { return fCircle.Center.X; }
    double GetCenterY() const { return fCircle.Center.Y; }
    double GetRadius() const { return fCircle.Radius; }
    double GetStartAngle() const { return fStartAngle; }
    double GetEndAngle() const { return fEndAngle; }
    double GetSweepAngle() const;
    bool ContainsAngle(double Angle, double Tol) const;
    double AngleOfXY(double X, double Y) const { return fCircle.AngleOfXY(X, Y); }
    bool ContainsXY(double X, double Y, double Tol) const;
    void PointAtAngle(double& X, double& Y, double Angle) const;
    void GetPointAtAngle(double& X, double& Y, double Angle) const { PointAtAngle(X, Y, Angle); }
    std::unique_ptr<TgeoPoint2D> CreateStartPoint() const;
    std::unique_ptr<TgeoPoint2D> CreateEndPoint() const;
    // Owned by the arc; valid until the next change.
    const TgeoPoint2D& GetStartPoint() const;
    const TgeoPoint2D& GetEndPoint() const;
    // Const because it touches only the mutable cache, not the arc itself. References obtained
    // earlier from GetStartPoint or GetEndPoint dangle after this call.
    void DropCachedPoints() const
    {
        fStartPoint.reset();
        fEndPoint.reset();
    }
    // PX and PY are taken by value while X and Y are references, which lets ProjectXY pass the
    // same two variables as input and output.
    bool ProjectToArc(double& X, double& Y, double PX, double PY, double Tol) const;
    // Moves (X, Y) onto the circle; true when it then lies within the arc.
    bool ProjectXY(double& X, double& Y, double Tol) const { return ProjectToArc(X, Y, X, Y, Tol); }
    double DistanceToXY(double X, double Y) const;
    double DistanceTo(double X, double Y) const { return DistanceToXY(X, Y); }
    bool IsEqualArc(const TgeoArc2D& Other, double Tol) const;
    void EndTangent(double& DX, double& DY) const;
    void StartTangentBackwards(double& DX, double& DY) const;
    void GetEndTangent(double& DX, double& DY) const { EndTangent(DX, DY); }
    void GetStartTangent(double& DX, double& DY) const { StartTangentBackwards(DX, DY); }
    int IntersectLine(const TgeoLine2D& Line, double& X1, double& Y1, double& X2, double& Y2,
                      double Tol) const;
    int IntersectCircle(const TgeoCircle2D& Circle, double& X1, double& Y1, double& X2, double& Y2,
                        double Tol) const;
    int IntersectArc(const TgeoArc2D& Arc, double& X1, double& Y1, double& X2, double& Y2, double Tol) const;
    bool IntersectLineNearest(const TgeoLine2D& Line, double& X, double& Y) const;
    bool IntersectCircleNearest(const TgeoCircle2D& Circle, double& X, double& Y) const;
    bool IntersectArcNearest(const TgeoArc2D& Other, double& X, double& Y) const;
    void GetBounds(double& MinX, double& MinY, double& MaxX, double& MaxY) const;
    TgeoQuadrantSet QuadrantFlagsXY(double X, double Y, double Tol) const;
    // Fixes the tolerance at 1e-6, unlike the circle's method of the same name, which takes it
    // from the caller.
    TgeoQuadrantSet GetQuadrantFlags(double X, double Y) const { return QuadrantFlagsXY(X, Y, 1e-6); }
    std::unique_ptr<TgeoEdgeList2D> ToEdgeList(bool Inscribed, double Step) const;
    std::unique_ptr<TgeoPolygon2D> CreateSegmentRegion(double Tol) const;
    std::unique_ptr<TgeoPolygon2D> CreatePolygon(double Tol) const { return CreateSegmentRegion(Tol); }

private:
    void NormalizeAngles();
    // Takes the angles from the moved end points; Swap for reflections.
    void AnglesFromPoints(const TgeoPoint2D& S, const TgeoPoint2D& E, bool Swap);
    int FilterHits(int n, double& X1, double& Y1, double& X2, double& Y2, const TgeoArc2D& By,
                   double Tol) const;

    // A member and not a base class, so an arc cannot be passed where a full circle is expected;
    // GetCircle gives access to it.
    TgeoCircle2D fCircle;
    double fStartAngle = 0;
    double fEndAngle = 0;
    // Null means that no copy is held. Both pointers are mutable so that const methods can change
    // them.
    mutable std::unique_ptr<TgeoPoint2D> fStartPoint;
    mutable std::unique_ptr<TgeoPoint2D> fEndPoint;
};

} // namespace sy
