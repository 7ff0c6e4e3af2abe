#pragma once
// The axis of a wall body: a point, a direction and an alignment saying
// whether the axis lies on the left face (0), in the middle (1) or on the
// right face (2), seen along the direction. With a thickness it derives the
// face lines, the outline and the trapezoid from two end lines. Every line
// handed out is a new object owned by the caller.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"

#include <cstdint>
#include <memory>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoPolygon2D;
class TgeoSystem2D;
class TgeoTransform2D;
class TgeoTrapecid2D;

class TgeoShellAxis2D
{
public:
    TgeoShellAxis2D() = default;
    TgeoShellAxis2D(const TgeoShellAxis2D&) = delete;
    TgeoShellAxis2D& operator=(const TgeoShellAxis2D&) = delete;

    TgeoPoint2D Origin{0, 0};
    // Normally of unit length, but not renormalised on storage.
    TgeoPoint2D Direction{1, 0};
    int Alignment = 1;

    void Reset();
    void Assign(const TgeoShellAxis2D& other);
    void SetAlignment(int code) { Alignment = code; }
    // 0 and 2 exchange, 1 stays.
    void SwapAlignment();

    double GetAngle() const;
    bool GetUnitDirection(double& dx, double& dy) const;
    std::unique_ptr<TgeoStraightLine2D> GetAxisLine() const;
    std::unique_ptr<TgeoStraightLine2D> GetRightFaceLine(double extra, double thickness) const;
    std::unique_ptr<TgeoStraightLine2D> GetLeftFaceLine(double extra, double thickness) const;
    std::unique_ptr<TgeoStraightLine2D> GetFaceLine(bool right, double extra, double thickness) const;
    void GetRightNormal(double& x, double& y) const;
    // Cross product of the unit axis direction and the line's unit direction.
    double GetTurn(const TgeoLine2D& line) const;
    double GetFacing(const TgeoLine2D& line) const;
    // A start line runs from the right face to the left face (Kind 0), an end
    // line from the left face to the right face (Kind 1).
    std::unique_ptr<TgeoStraightLine2D> OrientStartLine(const TgeoLine2D& line) const;
    std::unique_ptr<TgeoStraightLine2D> OrientEndLine(const TgeoLine2D& line) const;
    // The same lines made in place (no allocation): the face line, and the
    // start (atEnd false) or end line oriented as above.
    void PlaceFaceLine(TgeoStraightLine2D& line, bool right, double extra, double thickness) const;
    void PlaceEndLine(TgeoStraightLine2D& copy, const TgeoLine2D& line, bool atEnd) const;
    std::unique_ptr<TgeoPolygon2D> CreateOutline(const TgeoLine2D& startLine, const TgeoLine2D& endLine,
                                                 double extra, double thickness) const;
    // The same outline placed in a polygon of the caller's, whose vertex
    // storage is reused (no allocation once it has held an outline).
    void PlaceOutline(TgeoPolygon2D& outline, const TgeoLine2D& startLine, const TgeoLine2D& endLine,
                      double extra, double thickness) const;
    std::unique_ptr<TgeoTrapecid2D> CreateTrapezoid(const TgeoLine2D& startLine, const TgeoLine2D& endLine,
                                                    double extra, double thickness) const;
    void SetFromLine(const TgeoLine2D& line, int alignment);

    void Translate(double dx, double dy);
    // About the plan origin.
    void Rotate(double angle);
    void Transform(const TgeoTransform2D& t);
    // Mirrors the origin and swaps alignments 0 and 2; the direction stays.
    void MirrorAtLine(const TgeoLine2D& line);

    bool HasSameDirection(const TgeoShellAxis2D& other, double tol) const;
    // 0..pi/2.
    double GetAngleToLine(const TgeoLine2D& line) const;
    bool IsOblique(const TgeoLine2D& line, double limit) const { return GetAngleToLine(line) >= limit; }
    double GetAngleToAxis(const TgeoShellAxis2D& other) const;
    void GetAngleRange(const TgeoShellAxis2D& other, double& small, double& large) const;
    double GetSideComponent(const TgeoShellAxis2D& other) const;
    std::unique_ptr<TgeoSystem2D> CreatePlanSystem() const;
    // Both normals point away from the shell.
    std::unique_ptr<TgeoHNFLine2D> CreateFaceHNFLine(bool right, double extra, double thickness) const;

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

private:
    void UnitOrZero(double& dx, double& dy) const;
};

} // namespace sy
