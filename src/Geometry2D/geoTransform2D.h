#pragma once
// Affine plan transformations, the transformation stack of the drawing scene
// and local coordinate systems.

#include "Geometry2D/geoPoint2D.h"

#include <memory>

namespace sy
{

// Every building operation acts after the ones applied so far (M := E * M).
class TgeoTransform2D
{
public:
    TgeoMatrix33 M;

    TgeoTransform2D() { IdentityMatrix33(M); }
    std::unique_ptr<TgeoTransform2D> Clone() const { return std::make_unique<TgeoTransform2D>(*this); }
    void Assign(const TgeoTransform2D& Other) { M = Other.M; }
    void SetIdentity() { IdentityMatrix33(M); }
    double GetElement(int Row, int Column) const;
    void SetElement(int Row, int Column, double Value);
    void TransformPoint(double& X, double& Y) const;
    double TransformAngle(double A) const;
    double GetAngle() const;
    double GetScale() const;
    bool IsMirroring() const { return M[0][0] * M[1][1] < 0; }
    double MirroredSign(double X) const { return IsMirroring() ? -SignOf(X) : SignOf(X); }
    void Translate(double DX, double DY);
    void Rotate(double Angle);
    void RotateAbout(double Angle, double CX, double CY);
    void Scale(double SX, double SY);
    void ScaleUniform(double F) { Scale(F, F); }
    void MirrorAtLine(double X1, double Y1, double X2, double Y2);
    void FlipY();
    void ApplyBasis(const TgeoVector3& U, const TgeoVector3& V);
    // Other acts after this one.
    void Append(const TgeoTransform2D* Other);
    // Other acts before this one.
    void Prepend(const TgeoTransform2D* Other);
    bool Invert() { return InvertMatrix33(M); }
    void SnapCoefficients();
    // The nine elements row by row.
    void WriteData(int32_t Key, IspFieldWriter& Writer) const;
    // Straight into the matrix; elements read before a failure stay changed.
    bool ReadData(IspDataBlockReader& Reader);

private:
    void PutInFront(const TgeoMatrix33& E);
};

std::unique_ptr<TgeoTransform2D> CreateInverse(const TgeoTransform2D& T);
// B acts first, then A.
std::unique_ptr<TgeoTransform2D> CreateProduct(const TgeoTransform2D& A, const TgeoTransform2D& B);

class TgeoTransformStack2D
{
public:
    TgeoTransformStack2D() = default;
    TgeoTransformStack2D(const TgeoTransformStack2D&) = delete;
    TgeoTransformStack2D& operator=(const TgeoTransformStack2D&) = delete;
    ~TgeoTransformStack2D() { Clear(); }

    // The current transform then applies T first and everything pushed before after it.
    void Push(const TgeoTransform2D& T);
    void Pop();
    TgeoTransform2D* GetCurrent() const { return fTop ? fTop->Transform.get() : nullptr; }
    TgeoTransform2D* Top() const { return GetCurrent(); }
    bool IsEmpty() const { return !fTop; }
    void Clear();

private:
    struct TgeoTransformNode2D
    {
        std::unique_ptr<TgeoTransform2D> Transform;
        std::unique_ptr<TgeoTransformNode2D> Below;
    };
    std::unique_ptr<TgeoTransformNode2D> fTop;
};

// A local coordinate system: origin and two axes (unit length after every setter).
class TgeoSystem2D
{
public:
    TgeoPoint2D Origin{0, 0};
    TgeoPoint2D Axis1{1, 0};
    TgeoPoint2D Axis2{0, 1};

    TgeoSystem2D() = default;
    static std::unique_ptr<TgeoSystem2D> CreateAt(double X, double Y, double DX, double DY);
    void Reset();
    void Assign(const TgeoSystem2D& Other);
    void SetOriginAndAngle(double X, double Y, double Angle);
    void SetOriginAndDirection(double X, double Y, double DX, double DY);
    double GetAngle() const;
    void LocalToGlobalXY(double& X, double& Y, double U, double V) const;
    void LocalToGlobal(TgeoPoint2D& P) const;
    void GlobalToLocalXY(double& U, double& V, double X, double Y) const;
    void GlobalToLocal(TgeoPoint2D& P) const;
    void FlipSecondAxis();
    bool IsMirrored() const;
    void ConvertToLocalOf(const TgeoSystem2D& Other);
    std::unique_ptr<TgeoTransform2D> CreateGlobalToLocalTransform() const;
    // Origin, Axis1, Axis2 as points.
    void WriteData(int32_t Key, IspFieldWriter& Writer) const;
    bool ReadData(IspDataBlockReader& Reader);
};

} // namespace sy
