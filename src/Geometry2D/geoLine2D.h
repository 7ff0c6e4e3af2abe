/*
 * Holds segments, rays and infinite lines as the same two points, with P1 at parameter 0 and P2 at
 * parameter 1. What differs by kind sits in virtual methods: how far the parameter may run, the
 * length, cloning, splitting and overlap. Factories, clones and splits return a unique_ptr, so the
 * caller owns the result, while the list takes ownership and lends raw pointers. The normal form
 * stores just a normal and a distance, with no link to the line it came from, so it has to be set
 * again after that line moves.
 */
#pragma once
// Segments, rays and straight lines (one class family that differs only in
// the parameter range), the Hesse normal form and an owning list of lines.

#include "Geometry2D/geoPoint2D.h"

#include <memory>
#include <vector>

namespace sy
{

// Declarations are enough here: these types appear below only as references or inside returned
// smart pointers. The ray and the straight line cannot be defined first, because both derive from
// TgeoLine2D.
class TgeoEdgeList2D;
class TgeoSystem2D;
class TgeoRay2D;
class TgeoStraightLine2D;

// The segment from P1 to P2. Points on it are P1 + t*D with D = P2 - P1.
class TgeoLine2D : public TgeoObject2D
{
    // The members below are used from outside the class, for instance P1 and P2 by TgeoHNFLine2D,
    // so the macro has to leave public access in force.
    SY_CLASS(TgeoLine2D, TgeoObject2D)
    bool Marked = false;
    // Starts at -1, and Clone passes -1 too, whereas CreateCopy gives 0. Code that finds lines by
    // tag has to set it after either.
    int Tag = -1;
    // P1 is also the start of a ray. For rays and straight lines P2 is no end: it fixes the
    // direction and, by its distance from P1, the unit of the relative parameter.
    TgeoPoint2D P1;
    TgeoPoint2D P2;
    // Set by the edge lists: inside, outside, on a boundary ...
    int Kind = 0;

    TgeoLine2D() = default;
    explicit TgeoLine2D(int ATag) : Tag(ATag) {}
    TgeoLine2D(int ATag, double X1, double Y1, double X2, double Y2) : Tag(ATag), P1(X1, Y1), P2(X2, Y2) {}

    static std::unique_ptr<TgeoLine2D> Create() { return std::make_unique<TgeoLine2D>(); }
    static std::unique_ptr<TgeoLine2D> CreateWithTag(int Tag) { return std::make_unique<TgeoLine2D>(Tag); }
    static std::unique_ptr<TgeoLine2D> CreateFromCoords(int Tag, double X1, double Y1, double X2, double Y2)
    {
        return std::make_unique<TgeoLine2D>(Tag, X1, Y1, X2, Y2);
    }
    static std::unique_ptr<TgeoLine2D> CreateFromPoints(const TgeoPoint2D& A, const TgeoPoint2D& B, int Tag);
    // Converts between the kinds: the copy has Tag 0 and Kind 0.
    static std::unique_ptr<TgeoLine2D> CreateCopy(const TgeoLine2D& Source);

    // TgeoObject2D
    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    // Goes through the virtual CloneWithTag, so a derived kind overrides that method alone and
    // still gets a Clone of its own type.
    std::unique_ptr<TgeoObject2D> Clone() const override { return CloneWithTag(-1); }
    void Assign(const TgeoObject2D& Source) override;
    void Translate(double DX, double DY) override;
    void Rotate(double Angle, double CX, double CY) override;
    void Scale(double F) override;
    void ScaleXY(double SX, double SY) override;
    void Transform(const TgeoTransform2D& T) override;
    void MirrorAtPoint(double X, double Y) override;
    void MirrorAtLine(double X1, double Y1, double X2, double Y2) override;
    void WriteData(int32_t Key, IspFieldWriter& Writer) const override;
    bool ReadData(IspDataBlockReader& Reader) override;

    double GetAngle() const;
    // Rays and straight lines return geoInfinite, so code that needs the spacing of P1 and P2 for
    // those kinds has to measure the points itself.
    virtual double GetLength() const;
    virtual std::unique_ptr<TgeoLine2D> CloneWithTag(int ATag) const;
    // Copies the points alone: Tag, Kind and Marked stay, and so does the kind of line. A segment
    // given the points of a ray is still a segment. TgeoPseudoRadius::SetAxis relies on this to
    // take over any line as its axis.
    void AssignPoints(const TgeoLine2D& Line)
    {
        P1.AssignPoint(Line.P1);
        P2.AssignPoint(Line.P2);
    }
    virtual bool GetNearestEndPoint(double& X, double& Y) const;
    virtual bool HasEndPoint() const { return true; }
    virtual bool IsStraightLine() const { return false; }
    virtual bool IsRay() const { return false; }
    virtual bool IsSegment() const { return true; }
    std::unique_ptr<TgeoStraightLine2D> CreateStraightLine() const;
    std::unique_ptr<TgeoLine2D> CreateSegment() const { return TgeoLine2D::CreateCopy(*this); }
    std::unique_ptr<TgeoRay2D> CreateRay() const;
    // Looks at the stretch from P1 to P2 whatever the kind, since it is not virtual and hands over
    // just the two points. A ray's part beyond P2 does not count.
    TgeoQuadrantSet GetQuadrantFlags(double X, double Y, double Tol) const
    {
        return QuadrantsOfSegment(X, Y, P1.X, P1.Y, P2.X, P2.Y, Tol);
    }
    std::unique_ptr<TgeoPoint2D> CreateIntersectionPoint(const TgeoLine2D& Other, double Tol) const;
    bool GetIntersectionParams(const TgeoLine2D& Other, double& T1, double Tol, double& T2) const;
    // Tol is in parameter units here, not in length. On a segment 10 long, Tol 0.01 accepts T =
    // 1.005, which lies 0.05 beyond P2.
    virtual bool ContainsParam(double T, double Tol) const { return -Tol <= T && T <= 1 + Tol; }
    // S and Tol are lengths measured from P1, so the slack is the same for short and long
    // segments: length 10 with Tol 0.01 accepts S from -0.01 to 10.01.
    virtual bool ContainsDistance(double S, double Tol) const { return -Tol <= S && S <= GetLength() + Tol; }
    virtual std::unique_ptr<TgeoLine2D> GetOverlap(const TgeoLine2D& Other, double Tol) const;
    bool IsCollinear(const TgeoLine2D& Other, double Tol) const;
    double GetParameterOfXY(bool Relative, double X, double Y) const;
    void GetPointAt(double& X, double& Y, bool Relative, double T) const;
    std::unique_ptr<TgeoPoint2D> CreatePointAt(bool Relative, double T) const;
    double GetPerpendicularDistance(double X, double Y) const;
    virtual double GetDistanceTo(double X, double Y) const;
    virtual bool IsSameLine(const TgeoLine2D& Other, double Tol) const;
    bool IsParallel(const TgeoLine2D& Other, double Tol) const;
    // Passes on the two defining points of Other, so a ray or straight line given as Other is
    // taken as the segment between them.
    bool OverlapsLine(const TgeoLine2D& Other, double Tol) const
    {
        return OverlapsSegment(Other.P1, Other.P2, Tol);
    }
    void SetCoords(double X1, double Y1, double X2, double Y2)
    {
        P1.SetXY(X1, Y1);
        P2.SetXY(X2, Y2);
    }
    void SetPoints(const TgeoPoint2D& A, const TgeoPoint2D& B)
    {
        P1.AssignPoint(A);
        P2.AssignPoint(B);
    }
    bool IntersectsLineOf(const TgeoLine2D& Other, double Tol) const;
    // Cuts this line at Other's carrier line; returns the far part (or nothing).
    virtual std::unique_ptr<TgeoLine2D> SplitAt(const TgeoLine2D& Other, double Tol);
    virtual void ExtendToLine(const TgeoLine2D& Other);

    // Swaps whole points. Parameter t becomes 1 - t, left and right change places, and a ray is no
    // longer the same set of points: it now starts at the old P2 and runs through the old P1.
    void Reverse() { std::swap(P1, P2); }
    void GetDirection(double& DX, double& DY, bool Normalize) const;
    void GetNormal(double& NX, double& NY, bool LeftSide, bool Normalize) const;
    void GetNormalForm(double& NX, double& NY, double& D) const;
    bool GetSlopeIntercept(double& M, double& C, double Tol) const;
    bool ContainsXY(double X, double Y, double Tol) const;
    bool ContainsPoint(const TgeoPoint2D& P, double Tol) const { return ContainsXY(P.X, P.Y, Tol); }
    bool Touches(const TgeoLine2D& Other, double Tol) const;
    bool ProjectXY(double& FX, double& FY, double X, double Y, double Tol) const;
    std::unique_ptr<TgeoPoint2D> CreateFootPointXY(double X, double Y, double Tol) const;
    std::unique_ptr<TgeoPoint2D> GetFootPoint(const TgeoPoint2D& P, double Tol) const
    {
        return CreateFootPointXY(P.X, P.Y, Tol);
    }
    double GetPerpendicularDistanceTo(const TgeoPoint2D& P) const
    {
        return GetPerpendicularDistance(P.X, P.Y);
    }
    double GetUnboundedDistance(double X, double Y) const;
    double GetParameterOf(const TgeoPoint2D& P, bool Relative) const;
    // For callers that need only the yes or no; the two parameters are computed and dropped, so
    // call GetIntersectionParams directly when the place matters as well.
    bool IntersectsWith(const TgeoLine2D& Other, double Tol) const
    {
        double t1, t2;
        return GetIntersectionParams(Other, t1, Tol, t2);
    }
    double GetIntersectionParamWith(const TgeoLine2D& Other, double Tol) const;
    bool IsPerpendicular(const TgeoLine2D& Other, double Tol) const;
    bool HasSameDirection(const TgeoLine2D& Other, double Tol) const;
    bool OverlapsSegment(const TgeoPoint2D& A, const TgeoPoint2D& B, double Tol) const;
    std::unique_ptr<TgeoLine2D> GetCommonPart(const TgeoLine2D& Other, bool SameDirection, double Tol) const;
    void OrientByQuadrant(double VX, double VY, double Tol);
    void Extend(double Distance);
    void Offset(double Distance);
    // The coordinates are passed by value, so P may even be one of this line's own points.
    void TranslateBy(const TgeoPoint2D& P) { Translate(P.X, P.Y); }
    void GlobalToLocal(const TgeoSystem2D& System);
    // Mirrors at the line through both points of Line, whose kind plays no part. The four values
    // are copied before anything moves.
    void MirrorAt(const TgeoLine2D& Line) { MirrorAtLine(Line.P1.X, Line.P1.Y, Line.P2.X, Line.P2.Y); }
    void SetTag(int ATag) { Tag = ATag; }
    void Mark() { Marked = true; }
    void Unmark() { Marked = false; }

protected:
    // Which kind of line a derived class is; decides the class compared by IsSameLine.
    virtual int LineKind() const { return 0; }
};

// From P1 through P2 without end.
class TgeoRay2D : public TgeoLine2D
{
    SY_CLASS(TgeoRay2D, TgeoLine2D)
    using TgeoLine2D::TgeoLine2D;
    // Hides the base factory of the same name, so the call through TgeoRay2D yields a ray and the
    // call through TgeoLine2D a segment.
    static std::unique_ptr<TgeoRay2D> CreateFromCoords(int Tag, double X1, double Y1, double X2, double Y2)
    {
        return std::make_unique<TgeoRay2D>(Tag, X1, Y1, X2, Y2);
    }
    static std::unique_ptr<TgeoRay2D> CreateCopy(const TgeoLine2D& Source);

    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    double GetLength() const override { return geoInfinite; }
    std::unique_ptr<TgeoLine2D> CloneWithTag(int ATag) const override;
    bool GetNearestEndPoint(double& X, double& Y) const override;
    // False although a ray does begin at P1: the answer speaks of an end at P2. Use the range
    // tests to find out whether a place lies before the start.
    bool HasEndPoint() const override { return false; }
    bool IsRay() const override { return true; }
    bool IsSegment() const override { return false; }
    // Only the start limits a ray. With Tol 0.01, T = 7 is on it and T = -0.5 is not.
    bool ContainsParam(double T, double Tol) const override { return T >= -Tol; }
    // Overridden as well, so that the test never needs the length, which is geoInfinite here.
    bool ContainsDistance(double S, double Tol) const override { return S >= -Tol; }
    std::unique_ptr<TgeoLine2D> GetOverlap(const TgeoLine2D& Other, double Tol) const override;
    double GetDistanceTo(double X, double Y) const override;
    bool IsSameLine(const TgeoLine2D& Other, double Tol) const override;
    std::unique_ptr<TgeoLine2D> SplitAt(const TgeoLine2D& Other, double Tol) override;
    void ExtendToLine(const TgeoLine2D& Other) override;

protected:
    int LineKind() const override { return 1; }
};

// The infinite line through P1 and P2.
class TgeoStraightLine2D : public TgeoLine2D
{
    SY_CLASS(TgeoStraightLine2D, TgeoLine2D)
    using TgeoLine2D::TgeoLine2D;
    static std::unique_ptr<TgeoStraightLine2D> CreateFromCoords(int Tag, double X1, double Y1, double X2,
                                                                double Y2)
    {
        return std::make_unique<TgeoStraightLine2D>(Tag, X1, Y1, X2, Y2);
    }
    static std::unique_ptr<TgeoStraightLine2D> CreateCopy(const TgeoLine2D& Source);

    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    double GetLength() const override { return geoInfinite; }
    std::unique_ptr<TgeoLine2D> CloneWithTag(int ATag) const override;
    // Leaves X and Y as they were, so a caller must check the result before using them.
    bool GetNearestEndPoint(double&, double&) const override { return false; }
    bool HasEndPoint() const override { return false; }
    bool IsStraightLine() const override { return true; }
    bool IsSegment() const override { return false; }
    bool ContainsParam(double, double) const override { return true; }
    bool ContainsDistance(double, double) const override { return true; }
    std::unique_ptr<TgeoLine2D> GetOverlap(const TgeoLine2D& Other, double Tol) const override;
    // With no ends to be nearest, the distance to the unbounded line is the whole answer.
    double GetDistanceTo(double X, double Y) const override { return GetUnboundedDistance(X, Y); }
    bool IsSameLine(const TgeoLine2D& Other, double Tol) const override;
    // Cuts nothing and ignores Other: this line stays whole and the caller receives a second,
    // equally infinite line with tag -1. Code that expects two halves has to handle this kind
    // separately.
    std::unique_ptr<TgeoLine2D> SplitAt(const TgeoLine2D&, double) override { return CloneWithTag(-1); }
    // Already reaches every line it could be extended to, so the points must stay as they are.
    void ExtendToLine(const TgeoLine2D&) override {}

protected:
    // TgeoMiterLine2D derives from this class without overriding the method, so it reports 2 as
    // well and counts as a straight line.
    int LineKind() const override { return 2; }
};

// A straight line as unit left normal and distance: Normal . P - Distance is
// the signed distance, positive on the left of the defining direction.
class TgeoHNFLine2D
{
public:
    // The zero normal marks a form not yet set. With Distance 0 it gives signed distance 0 for
    // each finite point, so SideXY answers 0 everywhere.
    TgeoPoint2D Normal{0, 0};
    double Distance = 0;

    TgeoHNFLine2D() = default;
    // Null is allowed and leaves the unset form described at Normal.
    explicit TgeoHNFLine2D(const TgeoLine2D* Line)
    {
        if (Line)
            SetFromLine(*Line);
    }
    std::unique_ptr<TgeoHNFLine2D> Clone() const { return std::make_unique<TgeoHNFLine2D>(*this); }
    void Assign(const TgeoHNFLine2D& Other) { *this = Other; }
    void SetFromLine(const TgeoLine2D& Line);
    // The order of A and B matters: exchanging them turns the normal round and with it the sign of
    // each distance and side.
    void SetFromPoints(const TgeoPoint2D& A, const TgeoPoint2D& B) { SetFromCoords(A.X, A.Y, B.X, B.Y); }
    void SetFromCoords(double X1, double Y1, double X2, double Y2);
    double SignedDistance(const TgeoPoint2D& P) const { return SignedDistanceXY(P.X, P.Y); }
    // Needs a unit normal to give a true length. For the line from (0,2) to (1,2) the left normal
    // is (0,1) and Distance is 2, so the point (5,5) gives 0*5 + 1*5 - 2 = 3.
    double SignedDistanceXY(double X, double Y) const { return Normal.X * X + Normal.Y * Y - Distance; }
    int Side(const TgeoPoint2D& P, double Tol) const { return SideXY(P.X, P.Y, Tol); }
    // Returns 1 for left, -1 for right and 0 for the band on the line, whose edges at exactly Tol
    // belong to the band. With Tol 0.001, a distance of 0.0005 gives 0.
    int SideXY(double X, double Y, double Tol) const
    {
        double d = SignedDistanceXY(X, Y);
        return d > Tol ? 1 : (d < -Tol ? -1 : 0);
    }
    void ProjectXY(double& X, double& Y) const;
    std::unique_ptr<TgeoPoint2D> IntersectSegment(const TgeoPoint2D& A, const TgeoPoint2D& B) const;
    // Hands over only P1 and P2, so Line is treated as the segment between them even if it is a
    // ray or a straight line.
    std::unique_ptr<TgeoPoint2D> IntersectLine(const TgeoLine2D& Line) const
    {
        return IntersectSegment(Line.P1, Line.P2);
    }
    // Adds Line (whole or cut in two at this line) to Edges with the side as Kind.
    void SplitLine(const TgeoLine2D& Line, TgeoEdgeList2D& Edges, double Tol) const;
};

// Lines are added at the end and cannot be taken out singly, so an index stays valid. Pointers
// handed out survive growth of the vector, because it moves the owning pointers and not the lines,
// but they end with the list.
class TgeoLineList2D
{
public:
    void Add(std::unique_ptr<TgeoLine2D> Line) { fLines.push_back(std::move(Line)); }
    void AddLine(std::unique_ptr<TgeoLine2D> Line) { Add(std::move(Line)); }
    int GetCount() const { return static_cast<int>(fLines.size()); }
    // An index out of range throws std::out_of_range. A negative one does so too, since the cast
    // turns it into a huge value.
    TgeoLine2D* GetLine(int Index) const { return fLines.at(static_cast<size_t>(Index)).get(); }
    // Unlike GetLine, this reports an empty list by null instead of an exception.
    TgeoLine2D* GetFirst() const { return fLines.empty() ? nullptr : fLines.front().get(); }
    bool IsEmpty() const { return fLines.empty(); }

private:
    std::vector<std::unique_ptr<TgeoLine2D>> fLines;
};

} // namespace sy
