#pragma once
// Directions, homogeneous 4 by 4 matrices and chains of rotations and
// translations: the arithmetic under every 3D class of the geometry library.
// Matrices are stored row by row (element (i, j) at 4i + j) and act on column
// vectors, so M maps v to M·v.

#include "Utils/utlRtti.h"

#include <array>
#include <cstdint>
#include <memory>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;

using TgeoVector4 = std::array<double, 4>;
using TgeoMatrix4 = std::array<double, 16>;

// Coordinate rotations by an angle, in place.
void RotateAboutX(double& x, double& y, double& z, double angle);
void RotateAboutY(double& x, double& y, double& z, double angle);
void RotateAboutZ(double& x, double& y, double& z, double angle);

void CopyVector4(const TgeoVector4& source, TgeoVector4& dest);
void CopyMatrix4(const TgeoMatrix4& source, TgeoMatrix4& dest);
double Vector4Length(const TgeoVector4& v);
void NormalizeVector4(TgeoVector4& v);
// c = a·b; c may be a or b.
void MultiplyMatrix4(const TgeoMatrix4& a, const TgeoMatrix4& b, TgeoMatrix4& c);
// r = m·v; r may be v.
void TransformVector4(const TgeoMatrix4& m, const TgeoVector4& v, TgeoVector4& r);
void IdentityMatrix4(TgeoMatrix4& m);
void RotationMatrixX(double angle, TgeoMatrix4& m);
void RotationMatrixY(double angle, TgeoMatrix4& m);
void RotationMatrixZ(double angle, TgeoMatrix4& m);
void TranslationMatrix(double tx, double ty, double tz, TgeoMatrix4& m);
// Rows 0..2 of the upper-left block are the three axes (W dropped, normalised).
void AxesMatrix(const TgeoVector4& xAxis, const TgeoVector4& yAxis, const TgeoVector4& zAxis, TgeoMatrix4& m);

class TgeoMatrix3D;

class TgeoVector3D : public TObject
{
    SY_CLASS(TgeoVector3D, TObject)
public:
    TgeoVector3D() = default;
    TgeoVector3D(double x, double y, double z) : X(x), Y(y), Z(z) {}

    double X = 0;
    double Y = 0;
    double Z = 0;

    void SetXYZ(double x, double y, double z);
    void Assign(const TgeoVector3D& source);
    std::unique_ptr<TgeoVector3D> Clone() const;
    void GetXYZ(double& x, double& y, double& z) const;

    std::unique_ptr<TgeoVector3D> CrossProduct(const TgeoVector3D& other) const;
    std::unique_ptr<TgeoVector3D> CrossProductXYZ(double x, double y, double z) const;
    double DotProduct(const TgeoVector3D& other) const;
    double DotProductXYZ(double x, double y, double z) const;

    double GetLength() const;
    void Normalize();
    void Negate();

    bool IsEqual(const TgeoVector3D& other, double tolerance) const;
    bool IsEqualXYZ(double x, double y, double z, double tolerance) const;
    bool IsZero(double tolerance) const;

    TgeoVector4 ToVector4() const;
    // Transformed as a direction: the image of the origin is subtracted and
    // the result normalised.
    void Transform(const TgeoMatrix3D& matrix);

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);
};

class TgeoMatrix3D : public TObject
{
    SY_CLASS(TgeoMatrix3D, TObject)
public:
    TgeoMatrix3D();

    TgeoMatrix4 M;

    void TransformPoint(double& x, double& y, double& z) const;
    void SetMatrix(const TgeoMatrix4& values);
    void SetElement(int row, int column, double value);
    double GetElement(int row, int column) const { return M[4 * row + column]; }

    // Each builds the operation's matrix Op and makes the matrix Op·M, so a
    // later operation acts after the earlier ones.
    void RotateX(double angle);
    void RotateY(double angle);
    void RotateZ(double angle);
    void Translate(double tx, double ty, double tz);
    void SetAxes(const TgeoVector3D& xAxis, const TgeoVector3D& yAxis, const TgeoVector3D& zAxis);

private:
    void Premultiply(const TgeoMatrix4& op);
};

// A link of a chain of transformations; the chain is held by its newest link,
// whose next is the one applied before it. A link owns the rest of its chain.
class TgeoTransformation3D : public TObject
{
    SY_CLASS(TgeoTransformation3D, TObject)
public:
    TgeoTransformation3D() = default;
    TgeoTransformation3D(const TgeoTransformation3D&) = delete;
    TgeoTransformation3D& operator=(const TgeoTransformation3D&) = delete;
    ~TgeoTransformation3D() override;

    virtual std::unique_ptr<TgeoMatrix3D> GetMatrix() const = 0;
    virtual void Apply(double& x, double& y, double& z) const = 0;

    // Makes older the link applied before newer and returns newer, the new
    // head, which takes ownership of older's chain.
    static std::unique_ptr<TgeoTransformation3D> Chain(std::unique_ptr<TgeoTransformation3D> older,
                                                       std::unique_ptr<TgeoTransformation3D> newer);
    // The oldest link acts first, this one last.
    void ApplyAll(double& x, double& y, double& z) const;

    TgeoTransformation3D* Next() const { return fNext.get(); }

private:
    std::unique_ptr<TgeoTransformation3D> fNext;
};

// A rotation constructed with angle a turns by -a: the negated angle is kept
// and used both to apply and to build the matrix.
class TgeoRotation3D : public TgeoTransformation3D
{
    SY_CLASS(TgeoRotation3D, TgeoTransformation3D)
public:
    TgeoRotation3D(int axis, double angle) : Axis(axis), Angle(-angle) {}

    int Axis;     // 0 about X, 1 about Y, anything else about Z
    double Angle; // as applied

    std::unique_ptr<TgeoMatrix3D> GetMatrix() const override;
    void Apply(double& x, double& y, double& z) const override;
};

// A translation constructed with (DX, DY, DZ) moves by (-DX, -DY, -DZ); the
// 3D painters pass negated values.
class TgeoTranslation3D : public TgeoTransformation3D
{
    SY_CLASS(TgeoTranslation3D, TgeoTransformation3D)
public:
    TgeoTranslation3D(double dx, double dy, double dz) : DX(-dx), DY(-dy), DZ(-dz) {}

    double DX, DY, DZ; // as applied

    std::unique_ptr<TgeoMatrix3D> GetMatrix() const override;
    void Apply(double& x, double& y, double& z) const override;
};

// Keeps the newest link of a chain; destroying it destroys the whole chain.
class TgeoTransformationHolder3D
{
public:
    void AddTransformation(std::unique_ptr<TgeoTransformation3D> transformation);
    void AddTranslation(double dx, double dy, double dz);
    void AddRotationY(double angle);
    void ApplyTransformations(double& x, double& y, double& z) const;
    TgeoTransformation3D* Head() const { return fHead.get(); }

private:
    std::unique_ptr<TgeoTransformation3D> fHead;
};

} // namespace sy
