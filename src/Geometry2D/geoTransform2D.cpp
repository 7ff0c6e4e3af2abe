/*
 * Implements affine plan transforms as 3x3 matrices, a stack of them, and local coordinate
 * systems. Translations, rotations, scalings, mirrorings and basis changes each fill an elementary
 * matrix that PutInFront multiplies on the left, so points undergo them in the order of the calls.
 * The stack keeps in each node its own transform already combined with those below, so reading the
 * current one needs no multiplication. The coordinate systems convert points by dot products with
 * their axes, which undoes the local to global conversion only while the axes are perpendicular
 * unit vectors.
 */
#include "Geometry2D/geoTransform2D.h"

#include <cmath>

namespace sy
{

double TgeoTransform2D::GetElement(int Row, int Column) const
{
    // An index outside the matrix reads as the identity continued beyond it: (3, 3) gives 1 and
    // (3, 0) gives 0.
    if (Row < 0 || Row > 2 || Column < 0 || Column > 2)
        return Row == Column ? 1.0 : 0.0;
    return M[Row][Column];
}

void TgeoTransform2D::SetElement(int Row, int Column, double Value)
{
    if (Row < 0 || Row > 2 || Column < 0 || Column > 2)
        return;
    M[Row][Column] = Value;
}

void TgeoTransform2D::TransformPoint(double& X, double& Y) const
{
    // Both results are formed before either argument is overwritten, since the second row still
    // needs the old X. The bottom row is not read, so there is no perspective division.
    double x = M[0][0] * X + M[0][1] * Y + M[0][2];
    double y = M[1][0] * X + M[1][1] * Y + M[1][2];
    X = x;
    Y = y;
}

double TgeoTransform2D::TransformAngle(double A) const
{
    // Subtracting the image of the origin cancels the translation, which must not turn a
    // direction. The result comes from atan2 and so lies between -pi and pi, whatever range A had.
    double x0 = 0, y0 = 0, x1 = std::cos(A), y1 = std::sin(A);
    TransformPoint(x0, y0);
    TransformPoint(x1, y1);
    return std::atan2(y1 - y0, x1 - x0);
}

double TgeoTransform2D::GetAngle() const
{
    double x0 = 0, y0 = 0, x1 = 1, y1 = 0;
    TransformPoint(x0, y0);
    TransformPoint(x1, y1);
    return std::atan2(y1 - y0, x1 - x0);
}

double TgeoTransform2D::GetScale() const
{
    // Only the x direction is measured: after Scale(2, 3) on the identity the result is 2.
    double x0 = 0, y0 = 0, x1 = 1, y1 = 0;
    TransformPoint(x0, y0);
    TransformPoint(x1, y1);
    return VectorLength(x1 - x0, y1 - y0);
}

void TgeoTransform2D::PutInFront(const TgeoMatrix33& E)
{
    TgeoMatrix33 r;
    MultiplyMatrix33(E, M, r);
    M = r;
}

void TgeoTransform2D::Translate(double DX, double DY)
{
    TgeoMatrix33 e;
    TranslationMatrix33(e, DX, DY);
    PutInFront(e);
}

void TgeoTransform2D::Rotate(double Angle)
{
    TgeoMatrix33 e;
    RotationMatrix33(e, Angle);
    PutInFront(e);
}

void TgeoTransform2D::RotateAbout(double Angle, double CX, double CY)
{
    // The centre has to be at the origin while the rotation acts. Half a turn about (1, 0) takes
    // (2, 0) to (1, 0), then (-1, 0), then (0, 0).
    Translate(-CX, -CY);
    Rotate(Angle);
    Translate(CX, CY);
}

void TgeoTransform2D::Scale(double SX, double SY)
{
    TgeoMatrix33 e;
    ScaleMatrix33(e, SX, SY);
    PutInFront(e);
}

void TgeoTransform2D::MirrorAtLine(double X1, double Y1, double X2, double Y2)
{
    TgeoMatrix33 e;
    MirrorMatrix33(X1, Y1, X2, Y2, e);
    PutInFront(e);
}

void TgeoTransform2D::FlipY()
{
    // Negating the whole second row, translation included, equals a y scaling by -1 applied after
    // everything so far.
    for (double& v : M[1])
        v = -v;
}

void TgeoTransform2D::ApplyBasis(const TgeoVector3& U, const TgeoVector3& V)
{
    TgeoMatrix33 e;
    BasisMatrix33(U, V, e);
    PutInFront(e);
}

void TgeoTransform2D::Append(const TgeoTransform2D* Other)
{
    if (Other)
        PutInFront(Other->M);
}

void TgeoTransform2D::Prepend(const TgeoTransform2D* Other)
{
    if (!Other)
        return;
    // The factors are swapped compared with PutInFront, so Other reaches the points first.
    TgeoMatrix33 r;
    MultiplyMatrix33(M, Other->M, r);
    M = r;
}

void TgeoTransform2D::SnapCoefficients()
{
    for (auto& row : M)
        for (double& v : row)
            v = SnapZero(v);
}

void TgeoTransform2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    for (auto& row : M)
        for (double v : row)
            WriteGeoDouble(Writer, Key, v);
}

bool TgeoTransform2D::ReadData(IspDataBlockReader& Reader)
{
    for (auto& row : M)
        for (double& v : row)
            if (!Reader.ReadDouble(v))
                return false;
    return true;
}

std::unique_ptr<TgeoTransform2D> CreateInverse(const TgeoTransform2D& T)
{
    auto r = T.Clone();
    r->Invert();
    return r;
}

std::unique_ptr<TgeoTransform2D> CreateProduct(const TgeoTransform2D& A, const TgeoTransform2D& B)
{
    auto r = A.Clone();
    r->Prepend(&B);
    return r;
}

void TgeoTransformStack2D::Push(const TgeoTransform2D& T)
{
    auto node = std::make_unique<TgeoTransformNode2D>();
    node->Transform = T.Clone();
    // Must happen before fTop is moved into the new node. With A below and T pushed, the node
    // holds A * T, and Pop needs no inverse to get back to A.
    if (fTop)
        node->Transform->Append(fTop->Transform.get());
    node->Below = std::move(fTop);
    fTop = std::move(node);
}

void TgeoTransformStack2D::Pop()
{
    // The node below is detached before the old top is destroyed, so it survives. Pointers from
    // GetCurrent to the popped transform become invalid.
    if (fTop)
        fTop = std::move(fTop->Below);
}

void TgeoTransformStack2D::Clear()
{
    // Iteratively, so that a deep stack does not recurse on destruction.
    while (fTop)
        fTop = std::move(fTop->Below);
}

std::unique_ptr<TgeoSystem2D> TgeoSystem2D::CreateAt(double X, double Y, double DX, double DY)
{
    auto s = std::make_unique<TgeoSystem2D>();
    s->SetOriginAndDirection(X, Y, DX, DY);
    return s;
}

void TgeoSystem2D::Reset()
{
    Origin.SetXY(0, 0);
    Axis1.SetXY(1, 0);
    Axis2.SetXY(0, 1);
}

void TgeoSystem2D::Assign(const TgeoSystem2D& Other)
{
    Origin.AssignPoint(Other.Origin);
    Axis1.AssignPoint(Other.Axis1);
    Axis2.AssignPoint(Other.Axis2);
}

void TgeoSystem2D::SetOriginAndAngle(double X, double Y, double Angle)
{
    Origin.SetXY(X, Y);
    Axis1.SetXY(std::cos(Angle), std::sin(Angle));
    Axis2.SetXY(-std::sin(Angle), std::cos(Angle));
}

void TgeoSystem2D::SetOriginAndDirection(double X, double Y, double DX, double DY)
{
    Origin.SetXY(X, Y);
    Axis1.SetXY(DX, DY);
    Axis1.Normalize();
    // Taken from the normalized first axis, so it has unit length too: direction (3, 4) gives
    // (0.6, 0.8) and (-0.8, 0.6).
    Axis2.SetXY(-Axis1.Y, Axis1.X);
}

double TgeoSystem2D::GetAngle() const
{
    return std::atan2(Axis1.Y, Axis1.X);
}

void TgeoSystem2D::LocalToGlobalXY(double& X, double& Y, double U, double V) const
{
    X = Origin.X + U * Axis1.X + V * Axis2.X;
    Y = Origin.Y + U * Axis1.Y + V * Axis2.Y;
}

void TgeoSystem2D::LocalToGlobal(TgeoPoint2D& P) const
{
    double x, y;
    LocalToGlobalXY(x, y, P.X, P.Y);
    P.X = x;
    P.Y = y;
}

void TgeoSystem2D::GlobalToLocalXY(double& U, double& V, double X, double Y) const
{
    double dx = X - Origin.X, dy = Y - Origin.Y;
    U = Axis1.X * dx + Axis1.Y * dy;
    V = Axis2.X * dx + Axis2.Y * dy;
}

void TgeoSystem2D::GlobalToLocal(TgeoPoint2D& P) const
{
    double u, v;
    GlobalToLocalXY(u, v, P.X, P.Y);
    P.X = u;
    P.Y = v;
}

void TgeoSystem2D::FlipSecondAxis()
{
    Axis2.X = -Axis2.X;
    Axis2.Y = -Axis2.Y;
}

bool TgeoSystem2D::IsMirrored() const
{
    // The cross product of the axes is 1 for a right-handed system and -1 after FlipSecondAxis.
    return Axis1.X * Axis2.Y - Axis1.Y * Axis2.X < 0;
}

void TgeoSystem2D::ConvertToLocalOf(const TgeoSystem2D& Other)
{
    // Axes are directions, but GlobalToLocal shifts by an origin. So the axis tips are converted
    // as points, and the converted origin is subtracted again.
    TgeoPoint2D o(Origin.X, Origin.Y), a(Origin.X + Axis1.X, Origin.Y + Axis1.Y),
        b(Origin.X + Axis2.X, Origin.Y + Axis2.Y);
    Other.GlobalToLocal(o);
    Other.GlobalToLocal(a);
    Other.GlobalToLocal(b);
    Origin.SetXY(o.X, o.Y);
    Axis1.SetXY(a.X - o.X, a.Y - o.Y);
    Axis1.Normalize();
    Axis2.SetXY(b.X - o.X, b.Y - o.Y);
    Axis2.Normalize();
}

std::unique_ptr<TgeoTransform2D> TgeoSystem2D::CreateGlobalToLocalTransform() const
{
    auto t = std::make_unique<TgeoTransform2D>();
    // The origin must go to (0, 0) first, because the shift is given in global coordinates.
    t->Translate(-Origin.X, -Origin.Y);
    t->ApplyBasis({Axis1.X, Axis1.Y, 0}, {Axis2.X, Axis2.Y, 0});
    return t;
}

void TgeoSystem2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    Origin.WriteData(Key, Writer);
    Axis1.WriteData(Key, Writer);
    Axis2.WriteData(Key, Writer);
}

bool TgeoSystem2D::ReadData(IspDataBlockReader& Reader)
{
    // Stops at the first failure; points read before it stay changed.
    return Origin.ReadData(Reader) && Axis1.ReadData(Reader) && Axis2.ReadData(Reader);
}

} // namespace sy
