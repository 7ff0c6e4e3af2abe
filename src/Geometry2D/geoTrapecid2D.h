#pragma once
// The four-cornered plan shape of a straight wall body, and a small sorted
// set of parameters along a line.
//
// Corner 0 -> corner 1 is the base side and gives the axis direction u;
// corner 3 lies across the start edge from corner 0 and corner 2 across the
// end edge from corner 1, on the left of the axis (n = (-u.Y, u.X)).

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoEdgeList2D;
class TgeoPolygon2D;

// The six points' coordinates together, on as few cache lines as they fit:
// the shell tree takes every wall's box from its shell's trapezoid at each
// rebuild. (Not held on whole lines: the model makes and drops trapezoids at
// every regeneration of a wall, where an aligned block costs several times
// a plain one.)
class TgeoTrapecid2D : public TgeoObject2D
{
    SY_CLASS(TgeoTrapecid2D, TgeoObject2D)
private:
    // (first: asked before the start and end points)
    mutable bool fStartPointKnown = false;
    mutable bool fEndPointKnown = false;

public:
    TgeoTrapecid2D() = default;
    TgeoTrapecid2D(const TgeoTrapecid2D& source) : TgeoObject2D() { AssignTrapezoid(source); }
    TgeoTrapecid2D& operator=(const TgeoTrapecid2D&) = delete;

    static std::unique_ptr<TgeoTrapecid2D> Create() { return std::make_unique<TgeoTrapecid2D>(); }
    std::unique_ptr<TgeoTrapecid2D> CreateCopy() const { return std::make_unique<TgeoTrapecid2D>(*this); }
    void AssignTrapezoid(const TgeoTrapecid2D& source);
    bool IsEqualTrapezoid(const TgeoTrapecid2D& other, double tol) const;

    bool IsEqual(const TgeoObject2D& other, double tol) const override;
    std::unique_ptr<TgeoObject2D> Clone() const override { return CreateCopy(); }
    void Assign(const TgeoObject2D& source) override;
    void Translate(double dx, double dy) override;
    void Rotate(double angle, double cx, double cy) override;
    void ScaleXY(double sx, double sy) override;
    void Transform(const TgeoTransform2D& t) override;
    void MirrorAtPoint(double x, double y) override;
    void MirrorAtLine(double x1, double y1, double x2, double y2) override;
    // The four corners' X and Y in corner order; the offsets are not stored.
    void WriteData(int32_t key, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& reader) override;

    TgeoPoint2D& Corner(int index) { return fCorners.at(static_cast<size_t>(index)); }
    const TgeoPoint2D& Corner(int index) const { return fCorners.at(static_cast<size_t>(index)); }

    void SetRect(double x, double y, double length, double width);
    void SetFromCorner(int cornerIndex, const TgeoPoint2D& base, double dirX, double dirY, double length,
                       double thickness);
    // Roles: 0..3 the corners, 4 the start point, 5 the end point.
    bool SetFromPoints(int role1, const TgeoPoint2D& p1, double thickness, const TgeoPoint2D& p2, int role2);
    bool SetFromEdges(const TgeoEdgeList2D& edges, double tol);
    void SwapSides();

    // 0..3 the corners, 4 the start point, 5 the end point; null otherwise.
    const TgeoPoint2D* GetPoint(int index) const;
    double GetPointX(int index) const;
    double GetPointY(int index) const;
    bool GetAxisDirection(double& dx, double& dy) const;
    std::unique_ptr<TgeoLine2D> GetSideLine(int index, bool straight) const;
    void GetCenter(double& x, double& y) const;
    std::unique_ptr<TgeoStraightLine2D> GetAxisLine() const;
    std::unique_ptr<TgeoLine2D> GetMidLine() const;
    double GetThickness() const;
    double GetLength() const;
    void FillPolygon(TgeoPolygon2D& polygon, int tagBase) const;

    double GetOffset(int index) const;
    void SetOffsets(double start, double end);
    // Moves the start edge back by StartOffset and the end edge forward by
    // EndOffset; the start and end points stay where they were.
    void ApplyOffsets(bool atStart, bool atEnd);

private:
    void DropCache() const;
    void UnitAxis(double& ux, double& uy) const;

    std::array<TgeoPoint2D, 4> fCorners{TgeoPoint2D(0, 0), TgeoPoint2D(0, 0), TgeoPoint2D(0, 0),
                                        TgeoPoint2D(0, 0)};
    // The start and end points, found when first asked, held in the
    // trapezoid itself: every copy of a shell's trapezoid is asked for them
    // (its oriented box), so they cost no allocation.
    mutable TgeoPoint2D fStartPoint;
    mutable TgeoPoint2D fEndPoint;

public:
    // How far the wall's start and end points lie inside the start and end
    // edges along the axis.
    double StartOffset = 0;
    double EndOffset = 0;
};

std::unique_ptr<TgeoPolygon2D> CreatePolygon(const TgeoTrapecid2D& trapezoid, int tagBase);
// 0 for the start roles 0, 3 and 4; 1 for the end roles 1, 2 and 5; -1 otherwise.
int GetTrapezoidPointEnd(int index);

// Doubles kept in ascending order, unique within a tolerance.
class TgeoParameters : public TObject
{
    SY_CLASS(TgeoParameters, TObject)
public:
    explicit TgeoParameters(int capacity = 4)
    {
        fValues.reserve(static_cast<size_t>(capacity < 4 ? 4 : capacity));
    }

    bool Contains(double value, double tol) const;
    void Insert(int index, double value);
    void AddUnique(double value, double tol);
    double Get(int index) const;
    double GetFirst() const { return fValues.empty() ? 1e10 : fValues.front(); }
    double GetMin() const { return GetFirst(); }
    double GetLast() const { return fValues.empty() ? -1e10 : fValues.back(); }
    double GetMax() const { return GetLast(); }
    bool IsEmpty() const { return fValues.empty(); }
    int GetCount() const { return static_cast<int>(fValues.size()); }

private:
    std::vector<double> fValues;
};

} // namespace sy
