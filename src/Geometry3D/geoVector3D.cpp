/*
 * Provides the rotation, vector and matrix arithmetic, and applies transformations either directly
 * to coordinates or through a matrix. The free functions on 4 by 4 arrays do the matrix work, and
 * TgeoMatrix3D accumulates operations by multiplying each new one on the left. A transformation
 * chain instead walks its links from oldest to newest and changes the coordinates in place. Both
 * routes use the same sign conventions, so the rotation functions and the rotation matrices must
 * be changed together.
 */
#include "Geometry3D/geoVector3D.h"

#include "Persistence/spInterfaced.h"

#include <cmath>

namespace sy
{

// A positive angle turns Y towards Z. Both results are computed from the old y and z before either
// is stored; writing y early would spoil nz.
void RotateAboutX(double& x, double& y, double& z, double angle)
{
    (void)x;
    const double c = std::cos(angle), s = std::sin(angle);
    const double ny = y * c - z * s;
    const double nz = y * s + z * c;
    y = ny;
    z = nz;
}

// A positive angle turns Z towards X, so the minus sign sits in the z formula here: a quarter turn
// takes (0, 0, 1) to (1, 0, 0), up to rounding.
void RotateAboutY(double& x, double& y, double& z, double angle)
{
    (void)y;
    const double c = std::cos(angle), s = std::sin(angle);
    const double nx = x * c + z * s;
    const double nz = -x * s + z * c;
    x = nx;
    z = nz;
}

// A positive angle turns X towards Y: a quarter turn takes (1, 0, 0) to (0, 1, 0), up to rounding.
void RotateAboutZ(double& x, double& y, double& z, double angle)
{
    (void)z;
    const double c = std::cos(angle), s = std::sin(angle);
    const double nx = x * c - y * s;
    const double ny = x * s + y * c;
    x = nx;
    y = ny;
}

void CopyVector4(const TgeoVector4& source, TgeoVector4& dest)
{
    dest = source;
}

void CopyMatrix4(const TgeoMatrix4& source, TgeoMatrix4& dest)
{
    dest = source;
}

double Vector4Length(const TgeoVector4& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
}

// The fourth component counts towards the length, so a caller that wants a plain 3D direction must
// clear it first, as AxesMatrix does. A zero vector is left unchanged.
void NormalizeVector4(TgeoVector4& v)
{
    const double len = Vector4Length(v);
    if (len > 0)
        for (double& c : v)
            c /= len;
}

void MultiplyMatrix4(const TgeoMatrix4& a, const TgeoMatrix4& b, TgeoMatrix4& c)
{
    // The product is collected in a local array because c may be one of the inputs; Premultiply
    // passes M as both b and c.
    TgeoMatrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * i + k] * b[4 * k + j];
            r[4 * i + j] = sum;
        }
    c = r;
}

void TransformVector4(const TgeoMatrix4& m, const TgeoVector4& v, TgeoVector4& r)
{
    // The local result keeps v intact until all four rows are done, which is what allows r to be
    // v.
    TgeoVector4 out{};
    for (int i = 0; i < 4; ++i)
        out[i] = m[4 * i] * v[0] + m[4 * i + 1] * v[1] + m[4 * i + 2] * v[2] + m[4 * i + 3] * v[3];
    r = out;
}

void IdentityMatrix4(TgeoMatrix4& m)
{
    m.fill(0);
    m[0] = m[5] = m[10] = m[15] = 1;
}

void RotationMatrixX(double angle, TgeoMatrix4& m)
{
    IdentityMatrix4(m);
    const double c = std::cos(angle), s = std::sin(angle);
    // Indices 5, 6, 9 and 10 are the elements (1, 1), (1, 2), (2, 1) and (2, 2), with the signs of
    // RotateAboutX.
    m[5] = c;
    m[6] = -s;
    m[9] = s;
    m[10] = c;
}

void RotationMatrixY(double angle, TgeoMatrix4& m)
{
    IdentityMatrix4(m);
    const double c = std::cos(angle), s = std::sin(angle);
    m[0] = c;
    // The signs are swapped compared with the X and Z matrices, to agree with RotateAboutY.
    m[2] = s;
    m[8] = -s;
    m[10] = c;
}

void RotationMatrixZ(double angle, TgeoMatrix4& m)
{
    IdentityMatrix4(m);
    const double c = std::cos(angle), s = std::sin(angle);
    m[0] = c;
    m[1] = -s;
    m[4] = s;
    m[5] = c;
}

void TranslationMatrix(double tx, double ty, double tz, TgeoMatrix4& m)
{
    IdentityMatrix4(m);
    // Indices 3, 7 and 11 form the fourth column, which takes effect through the 1 that
    // TransformPoint puts in the fourth component.
    m[3] = tx;
    m[7] = ty;
    m[11] = tz;
}

void AxesMatrix(const TgeoVector4& xAxis, const TgeoVector4& yAxis, const TgeoVector4& zAxis, TgeoMatrix4& m)
{
    IdentityMatrix4(m);
    const TgeoVector4* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (int row = 0; row < 3; ++row)
    {
        TgeoVector4 a = *axes[row];
        // ToVector4 sets the fourth component to 1. Left in place it would enter the length, and
        // (1, 0, 0, 1) would scale to about 0.707 instead of 1.
        a[3] = 0;
        NormalizeVector4(a);
        for (int col = 0; col < 3; ++col)
            m[4 * row + col] = a[col];
    }
}

// --- TgeoVector3D ---

void TgeoVector3D::SetXYZ(double x, double y, double z)
{
    X = x;
    Y = y;
    Z = z;
}

void TgeoVector3D::Assign(const TgeoVector3D& source)
{
    SetXYZ(source.X, source.Y, source.Z);
}

std::unique_ptr<TgeoVector3D> TgeoVector3D::Clone() const
{
    return std::make_unique<TgeoVector3D>(X, Y, Z);
}

void TgeoVector3D::GetXYZ(double& x, double& y, double& z) const
{
    x = X;
    y = Y;
    z = Z;
}

std::unique_ptr<TgeoVector3D> TgeoVector3D::CrossProduct(const TgeoVector3D& other) const
{
    return CrossProductXYZ(other.X, other.Y, other.Z);
}

std::unique_ptr<TgeoVector3D> TgeoVector3D::CrossProductXYZ(double x, double y, double z) const
{
    // The order of the operands sets the sign: X cross Y gives Z, while Y cross X gives the
    // opposite vector.
    return std::make_unique<TgeoVector3D>(Y * z - Z * y, Z * x - X * z, X * y - Y * x);
}

double TgeoVector3D::DotProduct(const TgeoVector3D& other) const
{
    return DotProductXYZ(other.X, other.Y, other.Z);
}

double TgeoVector3D::DotProductXYZ(double x, double y, double z) const
{
    return X * x + Y * y + Z * z;
}

double TgeoVector3D::GetLength() const
{
    return std::sqrt(X * X + Y * Y + Z * Z);
}

// A vector of length zero stays zero instead of being divided by zero, so callers can't count on
// unit length afterwards.
void TgeoVector3D::Normalize()
{
    const double len = GetLength();
    if (len > 0)
    {
        X /= len;
        Y /= len;
        Z /= len;
    }
}

void TgeoVector3D::Negate()
{
    X = -X;
    Y = -Y;
    Z = -Z;
}

bool TgeoVector3D::IsEqual(const TgeoVector3D& other, double tolerance) const
{
    return IsEqualXYZ(other.X, other.Y, other.Z, tolerance);
}

bool TgeoVector3D::IsEqualXYZ(double x, double y, double z, double tolerance) const
{
    return std::fabs(X - x) < tolerance && std::fabs(Y - y) < tolerance && std::fabs(Z - z) < tolerance;
}

bool TgeoVector3D::IsZero(double tolerance) const
{
    return std::fabs(X) < tolerance && std::fabs(Y) < tolerance && std::fabs(Z) < tolerance;
}

TgeoVector4 TgeoVector3D::ToVector4() const
{
    return {X, Y, Z, 1};
}

void TgeoVector3D::Transform(const TgeoMatrix3D& matrix)
{
    // A translation moves the origin and the tip alike, so the difference keeps only the linear
    // part. Normalising then drops any scaling, unlike TgeoSystem3D::Transform, which keeps it.
    double ox = 0, oy = 0, oz = 0;
    matrix.TransformPoint(ox, oy, oz);
    double px = X, py = Y, pz = Z;
    matrix.TransformPoint(px, py, pz);
    SetXYZ(px - ox, py - oy, pz - oz);
    Normalize();
}

// ReadData expects this exact sequence: the integer first, then X, Y and Z.
void TgeoVector3D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, 1, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, X, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, Y, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, Z, IspFieldWriter::DefaultX);
}

bool TgeoVector3D::ReadData(IspDataBlockReader& reader)
{
    int32_t version = 0;
    return reader.ReadInteger(version) && reader.ReadDouble(X) && reader.ReadDouble(Y) &&
           reader.ReadDouble(Z);
}

// --- TgeoMatrix3D ---

TgeoMatrix3D::TgeoMatrix3D()
{
    IdentityMatrix4(M);
}

void TgeoMatrix3D::TransformPoint(double& x, double& y, double& z) const
{
    TgeoVector4 r;
    // The fourth component of the result is dropped without dividing by it, so the outcome is
    // meaningful for matrices whose last row is (0, 0, 0, 1), as the operations here build.
    TransformVector4(M, {x, y, z, 1}, r);
    x = r[0];
    y = r[1];
    z = r[2];
}

void TgeoMatrix3D::SetMatrix(const TgeoMatrix4& values)
{
    M = values;
}

void TgeoMatrix3D::SetElement(int row, int column, double value)
{
    // Row and column must both lie in 0 to 3, since the index is not checked: column 4 of row 0
    // would address element (1, 0).
    M[4 * row + column] = value;
}

void TgeoMatrix3D::Premultiply(const TgeoMatrix4& op)
{
    // The new operation goes on the left, so it acts on points after what M already holds.
    MultiplyMatrix4(op, M, M);
}

void TgeoMatrix3D::RotateX(double angle)
{
    TgeoMatrix4 op;
    RotationMatrixX(angle, op);
    Premultiply(op);
}

void TgeoMatrix3D::RotateY(double angle)
{
    TgeoMatrix4 op;
    RotationMatrixY(angle, op);
    Premultiply(op);
}

void TgeoMatrix3D::RotateZ(double angle)
{
    TgeoMatrix4 op;
    RotationMatrixZ(angle, op);
    Premultiply(op);
}

void TgeoMatrix3D::Translate(double tx, double ty, double tz)
{
    TgeoMatrix4 op;
    TranslationMatrix(tx, ty, tz, op);
    Premultiply(op);
}

void TgeoMatrix3D::SetAxes(const TgeoVector3D& xAxis, const TgeoVector3D& yAxis, const TgeoVector3D& zAxis)
{
    TgeoMatrix4 op;
    AxesMatrix(xAxis.ToVector4(), yAxis.ToVector4(), zAxis.ToVector4(), op);
    Premultiply(op);
}

// --- transformation chain ---

TgeoTransformation3D::~TgeoTransformation3D()
{
    // Unlink iteratively so that a long chain does not recurse once per link.
    std::unique_ptr<TgeoTransformation3D> rest = std::move(fNext);
    // The move detaches the next link before the current one is deleted, so each destructor run
    // from this loop finds its own fNext empty.
    while (rest)
        rest = std::move(rest->fNext);
}

std::unique_ptr<TgeoTransformation3D> TgeoTransformation3D::Chain(std::unique_ptr<TgeoTransformation3D> older,
                                                                  std::unique_ptr<TgeoTransformation3D> newer)
{
    // The assignment replaces whatever newer was linked to, so newer should be a single link. It
    // must not be null.
    newer->fNext = std::move(older);
    return newer;
}

void TgeoTransformation3D::ApplyAll(double& x, double& y, double& z) const
{
    // The recursion reaches the oldest link before anything is applied, and goes one call deeper
    // for each link.
    if (fNext)
        fNext->ApplyAll(x, y, z);
    Apply(x, y, z);
}

std::unique_ptr<TgeoMatrix3D> TgeoRotation3D::GetMatrix() const
{
    auto m = std::make_unique<TgeoMatrix3D>();
    // Axis is mapped as in Apply and the kept Angle is used as it stands, so matrix and direct
    // application agree.
    if (Axis == 0)
        m->RotateX(Angle);
    else if (Axis == 1)
        m->RotateY(Angle);
    else
        m->RotateZ(Angle);
    return m;
}

void TgeoRotation3D::Apply(double& x, double& y, double& z) const
{
    if (Axis == 0)
        RotateAboutX(x, y, z, Angle);
    else if (Axis == 1)
        RotateAboutY(x, y, z, Angle);
    else
        RotateAboutZ(x, y, z, Angle);
}

std::unique_ptr<TgeoMatrix3D> TgeoTranslation3D::GetMatrix() const
{
    auto m = std::make_unique<TgeoMatrix3D>();
    m->Translate(DX, DY, DZ);
    return m;
}

void TgeoTranslation3D::Apply(double& x, double& y, double& z) const
{
    x += DX;
    y += DY;
    z += DZ;
}

void TgeoTransformationHolder3D::AddTransformation(std::unique_ptr<TgeoTransformation3D> transformation)
{
    // The first link becomes the head as it is; a later one is put in front and takes over the
    // existing chain.
    if (!fHead)
        fHead = std::move(transformation);
    else
        fHead = TgeoTransformation3D::Chain(std::move(fHead), std::move(transformation));
}

void TgeoTransformationHolder3D::AddTranslation(double dx, double dy, double dz)
{
    AddTransformation(std::make_unique<TgeoTranslation3D>(dx, dy, dz));
}

void TgeoTransformationHolder3D::AddRotationY(double angle)
{
    // Axis 1 selects Y. After AddTranslation(2, 0, 0) and then this call, the point (5, 0, 0)
    // first becomes (3, 0, 0) and is then turned by -angle.
    AddTransformation(std::make_unique<TgeoRotation3D>(1, angle));
}

void TgeoTransformationHolder3D::ApplyTransformations(double& x, double& y, double& z) const
{
    // With no transformation added, the coordinates are left unchanged.
    if (fHead)
        fHead->ApplyAll(x, y, z);
}

} // namespace sy
