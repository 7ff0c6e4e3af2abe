/*
 * Implements points, frames, segments and planes on top of the vector and matrix classes. A
 * plane's signed distance drives its side test, line intersection and segment clipping, and it is
 * a true distance only while N has unit length. Newly made objects come back as unique_ptr, with
 * null meaning no intersection or nothing left. Points and frames are read back in the same field
 * order in which they are written.
 */
#include "Geometry3D/geoPrimitives3D.h"

#include "Geometry2D/geoLine2D.h"
#include "Persistence/spInterfaced.h"

#include <cmath>

namespace sy
{

// --- TgeoPoint3D ---

void TgeoPoint3D::SetXYZ(double x, double y, double z)
{
    X = x;
    Y = y;
    Z = z;
}

void TgeoPoint3D::GetXYZ(double& x, double& y, double& z) const
{
    x = X;
    y = Y;
    z = Z;
}

bool TgeoPoint3D::IsEqual(const TgeoPoint3D& other, double tolerance) const
{
    return IsEqualXYZ(other.X, other.Y, other.Z, tolerance);
}

// Compares each coordinate separately, so the accepted region is a cube, not a sphere. The test is
// strict: a tolerance of 0 matches nothing, not even identical coordinates.
bool TgeoPoint3D::IsEqualXYZ(double x, double y, double z, double tolerance) const
{
    return std::fabs(X - x) < tolerance && std::fabs(Y - y) < tolerance && std::fabs(Z - z) < tolerance;
}

void TgeoPoint3D::Translate(double dx, double dy, double dz)
{
    X += dx;
    Y += dy;
    Z += dz;
}

void TgeoPoint3D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, 1, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, X, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, Y, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, Z, IspFieldWriter::DefaultX);
}

// Stops at the first read that fails, so a false result can leave the point partly overwritten.
// The leading integer is consumed to reach X but not compared with anything.
bool TgeoPoint3D::ReadData(IspDataBlockReader& reader)
{
    int32_t version = 0;
    return reader.ReadInteger(version) && reader.ReadDouble(X) && reader.ReadDouble(Y) &&
           reader.ReadDouble(Z);
}

// --- TgeoPointList3D ---

TgeoPointList3D::~TgeoPointList3D()
{
    // Each pointer is wrapped in a unique_ptr that dies at the end of its iteration and deletes
    // the point. Points given to an owning list must therefore come from new and have no other
    // owner.
    if (fOwnsPoints)
        for (TgeoPoint3D* p : fPoints)
            std::unique_ptr<TgeoPoint3D> owned(p);
}

bool TgeoPointList3D::AddUnique(TgeoPoint3D* point, double tolerance)
{
    // The search is linear and the earliest point added wins. In a non-owning list a rejected
    // point stays the caller's business.
    for (const TgeoPoint3D* p : fPoints)
        if (p->IsEqual(*point, tolerance))
        {
            if (fOwnsPoints)
                std::unique_ptr<TgeoPoint3D> owned(point);
            return false;
        }
    fPoints.push_back(point);
    return true;
}

// --- TgeoSystem3D ---

void TgeoSystem3D::SetAxes(const TgeoVector3D& xAxis, const TgeoVector3D& yAxis)
{
    XAxis.Assign(xAxis);
    YAxis.Assign(yAxis);
    // X and Y are not made perpendicular to each other. If their cross product is zero, Z stays
    // (0, 0, 0), because Normalize leaves a zero vector alone.
    ZAxis.Assign(*XAxis.CrossProduct(YAxis));
    NormalizeAxes();
}

void TgeoSystem3D::NormalizeAxes()
{
    XAxis.Normalize();
    YAxis.Normalize();
    ZAxis.Normalize();
}

void TgeoSystem3D::Reset()
{
    Origin.SetXYZ(0, 0, 0);
    XAxis.SetXYZ(1, 0, 0);
    YAxis.SetXYZ(0, 1, 0);
    ZAxis.SetXYZ(0, 0, 1);
}

std::unique_ptr<TgeoMatrix3D> TgeoSystem3D::GetLocalToGlobal() const
{
    auto m = std::make_unique<TgeoMatrix3D>();
    const TgeoVector3D* axes[3] = {&XAxis, &YAxis, &ZAxis};
    for (int col = 0; col < 3; ++col)
    {
        // The axes fill the columns and the origin the fourth one. With origin (5, 0, 0) and X
        // axis (0, 1, 0), local (2, 0, 0) maps to (5, 2, 0).
        m->SetElement(0, col, axes[col]->X);
        m->SetElement(1, col, axes[col]->Y);
        m->SetElement(2, col, axes[col]->Z);
    }
    m->SetElement(0, 3, Origin.X);
    m->SetElement(1, 3, Origin.Y);
    m->SetElement(2, 3, Origin.Z);
    return m;
}

std::unique_ptr<TgeoMatrix3D> TgeoSystem3D::GetGlobalToLocal() const
{
    auto m = std::make_unique<TgeoMatrix3D>();
    // Each call premultiplies, so the origin is subtracted first and the axes then act on the
    // difference. The result inverts GetLocalToGlobal only for perpendicular unit axes.
    m->Translate(-Origin.X, -Origin.Y, -Origin.Z);
    m->SetAxes(XAxis, YAxis, ZAxis);
    return m;
}

void TgeoSystem3D::Transform(const TgeoMatrix3D& matrix)
{
    TgeoVector3D* axes[3] = {&XAxis, &YAxis, &ZAxis};
    TgeoPoint3D tips[3];
    for (int i = 0; i < 3; ++i)
    {
        // The tips need the old origin, so they are built before Origin is transformed.
        // Subtracting the new origin later cancels the matrix's translation.
        tips[i].SetXYZ(Origin.X + axes[i]->X, Origin.Y + axes[i]->Y, Origin.Z + axes[i]->Z);
        tips[i].Transform(matrix);
    }
    Origin.Transform(matrix);
    for (int i = 0; i < 3; ++i)
        axes[i]->SetXYZ(tips[i].X - Origin.X, tips[i].Y - Origin.Y, tips[i].Z - Origin.Z);
}

void TgeoSystem3D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, 1, IspFieldWriter::DefaultX);
    Origin.WriteData(tag, writer);
    XAxis.WriteData(tag, writer);
    YAxis.WriteData(tag, writer);
    ZAxis.WriteData(tag, writer);
}

bool TgeoSystem3D::ReadData(IspDataBlockReader& reader)
{
    int32_t version = 0;
    return reader.ReadInteger(version) && Origin.ReadData(reader) && XAxis.ReadData(reader) &&
           YAxis.ReadData(reader) && ZAxis.ReadData(reader);
}

// --- TgeoLine3D ---

std::unique_ptr<TgeoLine3D> TgeoLine3D::Clone() const
{
    // The constructor copies only the end points, so Tag is carried over separately.
    auto line = std::make_unique<TgeoLine3D>(Start, End);
    line->Tag = Tag;
    return line;
}

void TgeoLine3D::SetPoints(const TgeoPoint3D& start, const TgeoPoint3D& end)
{
    Start.Assign(start);
    End.Assign(end);
}

void TgeoLine3D::SetPointDirection(double x, double y, double z, double dx, double dy, double dz)
{
    Start.SetXYZ(x, y, z);
    End.SetXYZ(x + dx, y + dy, z + dz);
}

void TgeoLine3D::GetDirection(double& dx, double& dy, double& dz, bool normalize) const
{
    dx = GetDX();
    dy = GetDY();
    dz = GetDZ();
    if (!normalize)
        return;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A segment of zero length keeps the direction (0, 0, 0), which makes PointAt answer Start.
    if (len > 0)
    {
        dx /= len;
        dy /= len;
        dz /= len;
    }
}

std::unique_ptr<TgeoPoint3D> TgeoLine3D::PointAt(bool asParameter, double value) const
{
    double dx = 0, dy = 0, dz = 0;
    // From (0, 0, 0) to (4, 0, 0), value 0.5 gives (2, 0, 0) as a parameter but (0.5, 0, 0) as a
    // distance.
    GetDirection(dx, dy, dz, !asParameter);
    return std::make_unique<TgeoPoint3D>(Start.X + value * dx, Start.Y + value * dy, Start.Z + value * dz);
}

std::unique_ptr<TgeoLine2D> TgeoLine3D::Project(const TgeoMatrix3D& matrix) const
{
    TgeoPoint3D a(Start.X, Start.Y, Start.Z), b(End.X, End.Y, End.Z);
    a.Transform(matrix);
    b.Transform(matrix);
    return TgeoLine2D::CreateFromCoords(-1, a.X, a.Y, b.X, b.Y);
}

// --- TgeoPlane3D ---

void TgeoPlane3D::SetFromPointAndVectors(const TgeoPoint3D& p, const TgeoVector3D& u, const TgeoVector3D& v)
{
    N.Assign(*u.CrossProduct(v));
    N.Normalize();
    // D is taken after N is normalised, so that both describe the same plane at unit scale.
    D = p.DotProduct(N);
}

std::unique_ptr<TgeoPoint3D> TgeoPlane3D::GetPointOnPlane() const
{
    // This is the foot of the perpendicular from the global origin. It satisfies N·p = D only when
    // N has unit length.
    return std::make_unique<TgeoPoint3D>(D * N.X, D * N.Y, D * N.Z);
}

void TgeoPlane3D::Flip()
{
    N.Negate();
    D = -D;
}

double TgeoPlane3D::SignedDistanceXYZ(double x, double y, double z) const
{
    return N.DotProductXYZ(x, y, z) - D;
}

int TgeoPlane3D::Side(const TgeoPoint3D& p, double tolerance) const
{
    const double d = SignedDistance(p);
    if (d > tolerance)
        return 1;
    if (d < -tolerance)
        return -1;
    return 0;
}

bool TgeoPlane3D::IsEqual(const TgeoPlane3D& other, double tolerance) const
{
    return N.IsEqual(other.N, tolerance) && std::fabs(D - other.D) < tolerance;
}

bool TgeoPlane3D::IsCoplanar(const TgeoPlane3D& other, double tolerance) const
{
    if (IsEqual(other, tolerance))
        return true;
    // The same plane can be stored facing the other way: N (0, 0, 1) with D 2 matches N (0, 0, -1)
    // with D -2.
    TgeoVector3D flipped(-other.N.X, -other.N.Y, -other.N.Z);
    return flipped.IsEqual(N, tolerance) && std::fabs(D + other.D) < tolerance;
}

std::unique_ptr<TgeoPoint3D> TgeoPlane3D::IntersectLine(const TgeoLine3D& line) const
{
    const double d1 = SignedDistance(line.Start);
    const double d2 = SignedDistance(line.End);
    if (std::fabs(d1 - d2) <= 1e-13)
        return nullptr;
    // The distance falls linearly from d1 to d2, so it reaches zero at d1 / (d1 - d2). For d1 = 3
    // and d2 = -1 that is 0.75 of the way; values outside 0 to 1 lie beyond the segment.
    return line.PointAt(true, d1 / (d1 - d2));
}

std::unique_ptr<TgeoLine3D> TgeoPlane3D::IntersectPlane(const TgeoPlane3D& other, double tolerance) const
{
    const std::unique_ptr<TgeoPoint3D> p0 = GetPointOnPlane();
    const std::unique_ptr<TgeoVector3D> dir = other.N.CrossProduct(N);
    if (dir->IsZero(tolerance))
        return nullptr;
    // w lies in this plane at right angles to the common direction, so moving from p0 along it
    // leads to the other plane.
    const std::unique_ptr<TgeoVector3D> w = dir->CrossProduct(N);
    const double a0 = dir->DotProduct(other.N);
    const double b0 = w->DotProduct(other.N);
    const double r = other.D - p0->DotProduct(other.N);
    if (std::fabs(b0) <= tolerance)
        return nullptr;
    // Solves other.N·(p0 + dir + t·w) = other.D for t. For planes z = 2 and x = 3, dir is (0, -1,
    // 0), w is (-1, 0, 0) and t is -3, giving the start point (3, -1, 2).
    const double t = (r - a0) / b0;
    auto line = std::make_unique<TgeoLine3D>();
    line->SetPointDirection(p0->X + dir->X + t * w->X, p0->Y + dir->Y + t * w->Y, p0->Z + dir->Z + t * w->Z,
                            dir->X, dir->Y, dir->Z);
    return line;
}

std::unique_ptr<TgeoLine3D> TgeoPlane3D::ClipSegment(const TgeoPoint3D& p1, const TgeoPoint3D& p2, int& code,
                                                     double tolerance) const
{
    code = -1;
    const double d1 = SignedDistance(p1);
    const double d2 = SignedDistance(p2);
    const bool pos1 = d1 > tolerance, pos2 = d2 > tolerance;
    const bool on1 = std::fabs(d1) < tolerance, on2 = std::fabs(d2) < tolerance;
    const TgeoLine3D whole(p1, p2);
    if (pos1)
    {
        if (pos2 || on2)
            return whole.Clone();
        // P1 is in front and P2 behind, so the part from P1 to the cut is kept.
        auto cut = IntersectLine(whole);
        if (!cut)
            return nullptr;
        code = 1;
        return std::make_unique<TgeoLine3D>(p1, *cut);
    }
    if (on1 && pos2)
        return whole.Clone();
    if (pos2)
    {
        auto cut = IntersectLine(whole);
        if (!cut)
            return nullptr;
        code = 0;
        return std::make_unique<TgeoLine3D>(*cut, p2);
    }
    if (on1 && on2)
    {
        code = 2;
        return whole.Clone();
    }
    // Neither end is in front and at least one is off the plane, so nothing is kept; code stays
    // -1, and only the null result tells this from a whole segment.
    return nullptr;
}

} // namespace sy
