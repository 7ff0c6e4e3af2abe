#pragma once
// 3D points and point lists, coordinate systems, segments and planes: the
// primitives under the 3D polygons, meshes and boundary representations.
// Tolerances are explicit; the callers pass 1e-6.

#include "Geometry3D/geoVector3D.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoLine2D;

class TgeoPoint3D : public TObject
{
    SY_CLASS(TgeoPoint3D, TObject)
public:
    TgeoPoint3D() = default;
    TgeoPoint3D(double x, double y, double z) : X(x), Y(y), Z(z) {}

    double X = 0;
    double Y = 0;
    double Z = 0;

    void SetXYZ(double x, double y, double z);
    void Assign(const TgeoPoint3D& source) { SetXYZ(source.X, source.Y, source.Z); }
    std::unique_ptr<TgeoPoint3D> Clone() const { return std::make_unique<TgeoPoint3D>(X, Y, Z); }
    void GetXYZ(double& x, double& y, double& z) const;
    bool IsEqual(const TgeoPoint3D& other, double tolerance) const;
    bool IsEqualXYZ(double x, double y, double z, double tolerance) const;
    void Translate(double dx, double dy, double dz);
    void Transform(const TgeoMatrix3D& matrix) { matrix.TransformPoint(X, Y, Z); }
    double DotProduct(const TgeoVector3D& v) const { return X * v.X + Y * v.Y + Z * v.Z; }

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);
};

// A list of points that owns them or not, as chosen at creation.
class TgeoPointList3D : public TObject
{
    SY_CLASS(TgeoPointList3D, TObject)
public:
    explicit TgeoPointList3D(bool ownsPoints) : fOwnsPoints(ownsPoints) {}
    ~TgeoPointList3D() override;
    TgeoPointList3D(const TgeoPointList3D&) = delete;
    TgeoPointList3D& operator=(const TgeoPointList3D&) = delete;

    // Appends the point unless one within the tolerance is held; then answers
    // false and, in an owning list, frees the point.
    bool AddUnique(TgeoPoint3D* point, double tolerance);
    int Count() const { return static_cast<int>(fPoints.size()); }
    TgeoPoint3D* GetPoint(int index) const { return fPoints.at(static_cast<size_t>(index)); }
    bool OwnsPoints() const { return fOwnsPoints; }

private:
    bool fOwnsPoints;
    std::vector<TgeoPoint3D*> fPoints;
};

// Origin and three axes.
class TgeoSystem3D : public TObject
{
    SY_CLASS(TgeoSystem3D, TObject)
public:
    // All four at (0, 0, 0); Reset makes it the global system.
    TgeoSystem3D() = default;

    TgeoPoint3D Origin;
    TgeoVector3D XAxis;
    TgeoVector3D YAxis;
    TgeoVector3D ZAxis;

    // Copies both, Z := X × Y, then normalises all three.
    void SetAxes(const TgeoVector3D& xAxis, const TgeoVector3D& yAxis);
    void NormalizeAxes();
    void Reset();
    void Translate(double dx, double dy, double dz) { Origin.Translate(dx, dy, dz); }
    // Maps local (x, y, z) to origin + x·X + y·Y + z·Z.
    std::unique_ptr<TgeoMatrix3D> GetLocalToGlobal() const;
    // Maps a global point to its dot products with the axes, from the origin.
    std::unique_ptr<TgeoMatrix3D> GetGlobalToLocal() const;
    // The axes follow the images of origin + axis; they are not normalised.
    void Transform(const TgeoMatrix3D& matrix);

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);
};

class TgeoLine3D : public TObject
{
    SY_CLASS(TgeoLine3D, TObject)
public:
    TgeoLine3D() = default;
    TgeoLine3D(const TgeoPoint3D& start, const TgeoPoint3D& end) { SetPoints(start, end); }

    int Tag = 0;
    TgeoPoint3D Start;
    TgeoPoint3D End;

    std::unique_ptr<TgeoLine3D> Clone() const;
    void SetPoints(const TgeoPoint3D& start, const TgeoPoint3D& end);
    void SetPointDirection(double x, double y, double z, double dx, double dy, double dz);
    void SetTag(int tag) { Tag = tag; }
    double GetDX() const { return End.X - Start.X; }
    double GetDY() const { return End.Y - Start.Y; }
    double GetDZ() const { return End.Z - Start.Z; }
    void GetDirection(double& dx, double& dy, double& dz, bool normalize) const;
    // start + value·direction; the raw direction when asParameter (1 is the
    // end), the unit direction otherwise (value is a distance).
    std::unique_ptr<TgeoPoint3D> PointAt(bool asParameter, double value) const;
    // Both ends transformed, z dropped; tag -1.
    std::unique_ptr<TgeoLine2D> Project(const TgeoMatrix3D& matrix) const;
};

class TgeoLineList3D : public TObject
{
    SY_CLASS(TgeoLineList3D, TObject)
public:
    void Add(std::unique_ptr<TgeoLine3D> line) { fLines.push_back(std::move(line)); }
    int Count() const { return static_cast<int>(fLines.size()); }
    TgeoLine3D* GetLine(int index) const { return fLines.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TgeoLine3D>> fLines;
};

// The points p with N·p = D.
class TgeoPlane3D : public TObject
{
    SY_CLASS(TgeoPlane3D, TObject)
public:
    double D = 0;
    TgeoVector3D N;

    // N := U × V normalised, D := N·P.
    void SetFromPointAndVectors(const TgeoPoint3D& p, const TgeoVector3D& u, const TgeoVector3D& v);
    void SetDistance(double d) { D = d; }
    std::unique_ptr<TgeoPoint3D> GetPointOnPlane() const;
    void Flip();
    double SignedDistance(const TgeoPoint3D& p) const { return SignedDistanceXYZ(p.X, p.Y, p.Z); }
    double SignedDistanceXYZ(double x, double y, double z) const;
    int Side(const TgeoPoint3D& p, double tolerance) const;
    bool IsEqual(const TgeoPlane3D& other, double tolerance) const;
    bool IsCoplanar(const TgeoPlane3D& other, double tolerance) const;
    // Where the infinite line through the segment meets the plane; null when
    // it runs parallel.
    std::unique_ptr<TgeoPoint3D> IntersectLine(const TgeoLine3D& line) const;
    std::unique_ptr<TgeoLine3D> IntersectPlane(const TgeoPlane3D& other, double tolerance) const;
    // The part of P1-P2 on the positive side. code: -1 whole or nothing,
    // 0 start cut, 1 end cut, 2 the segment lies in the plane.
    std::unique_ptr<TgeoLine3D> ClipSegment(const TgeoPoint3D& p1, const TgeoPoint3D& p2, int& code,
                                            double tolerance) const;
};

} // namespace sy
