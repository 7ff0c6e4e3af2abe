#pragma once
// Numeric helpers shared by the whole plan geometry, the quadrant
// classification used by hit tests and spatial indexes, and the abstract base
// class of the 2D geometry objects.

#include "Persistence/spInterfaced.h"
#include "Utils/utlRtti.h"

#include <array>
#include <memory>

namespace sy
{

class TgeoTransform2D;

constexpr double geoPi = 3.1415926535897932385;
constexpr double geoHalfPi = 1.5707963267948966193;
constexpr double geoTwoPi = 6.283185307179586477;
constexpr double geoThreeHalfPi = 4.712388980384689858;
// Stands for "infinite" or "undefined" throughout the geometry.
constexpr double geoInfinite = 1e10;
constexpr double geoZeroSnap = 1e-13;

using TgeoMatrix33 = std::array<std::array<double, 3>, 3>;
using TgeoVector3 = std::array<double, 3>;

// Flags in the order upper-left, lower-left, lower-right, upper-right.
using TgeoQuadrantSet = std::array<bool, 4>;

bool IntervalsOverlap(double A1, double A2, double B1, double B2, double Tol);
bool IntervalsSeparated(double A1, double A2, double B1, double B2, double Tol);
int CalcOctantCode(double X, double Y, double R);
int CalcOctantCodeLowFirst(double X, double Y, double R);
int CalcSideCode(double X, double Y, double R);
int CalcAngleSector(double Angle, double D);
double SignOf(double X);
double SnapZero(double X);
double PositiveAngle(double A);
double NormalizeAngleSigned(double A);
double ReduceAngle(double A);
double VectorLength(double A, double B);
bool NormalizeVector2(double& X, double& Y);
bool NormalizeVector3(TgeoVector3& V);
double DotProduct(double AX, double AY, double BX, double BY);
double CrossProduct(double AX, double AY, double BX, double BY);
// Solves A*t*t + B*t + C = 0 (A not 0). Returns the discriminant value; the
// roots are written (R1 <= R2) only when it is not negative.
double QuadraticRoots(double& R1, double& R2, double A, double B, double C);
void RotateXY(double& X, double& Y, double CX, double CY, double Angle);

void IdentityMatrix33(TgeoMatrix33& M);
void CopyMatrix33(const TgeoMatrix33& Src, TgeoMatrix33& Dst);
void MultiplyMatrix33(const TgeoMatrix33& A, const TgeoMatrix33& B, TgeoMatrix33& C);
void TransformVector3(const TgeoMatrix33& M, const TgeoVector3& V, TgeoVector3& W);
void MakeVector3(TgeoVector3& V, double X, double Y);
void VectorToXY(const TgeoVector3& V, double& X, double& Y);
void GetMatrixColumn33(const TgeoMatrix33& M, int Col, TgeoVector3& V);
void TranslationMatrix33(TgeoMatrix33& M, double DX, double DY);
void RotationMatrix33(TgeoMatrix33& M, double Angle);
void ScaleMatrix33(TgeoMatrix33& M, double SX, double SY);
void MirrorMatrix33(double P1X, double P1Y, double P2X, double P2Y, TgeoMatrix33& M);
void BasisMatrix33(const TgeoVector3& U, const TgeoVector3& V, TgeoMatrix33& M);
double Determinant33(const TgeoMatrix33& M);
bool InvertMatrix33(TgeoMatrix33& M);

TgeoQuadrantSet ClearQuadrants();
TgeoQuadrantSet MergeQuadrants(const TgeoQuadrantSet& A, const TgeoQuadrantSet& B);
TgeoQuadrantSet QuadrantsOfBox(double X, double Y, double MinX, double MinY, double MaxX, double MaxY,
                               double Tol);
TgeoQuadrantSet QuadrantsOfPoint(double X, double Y, double PX, double PY, double Tol);
TgeoQuadrantSet QuadrantsOfSquare(double X, double Y, double CX, double CY, double R, double Tol);
TgeoQuadrantSet QuadrantsOfSegment(double X, double Y, double X1, double Y1, double X2, double Y2,
                                   double Tol);

// Stored form of a geometry value inside the data block of its owner: a run
// of field writes under the owner's tag, read back in the same order.
// Identifier {3E3D03C2-4FFD-41B4-B629-1D48D7C8CA86}.
class IgeoPersistent
{
public:
    static constexpr const char* IID = "{3E3D03C2-4FFD-41B4-B629-1D48D7C8CA86}";
    // False as soon as one value cannot be read.
    virtual bool ReadData(IspDataBlockReader& Reader) = 0;
    virtual void WriteData(int32_t Key, IspFieldWriter& Writer) const = 0;

protected:
    ~IgeoPersistent() = default;
};

// Abstract base of the plan geometry objects.
class TgeoObject2D : public TspInterfacedBase, public IgeoPersistent
{
    SY_CLASS(TgeoObject2D, TspInterfacedBase)
    virtual bool IsEqual(const TgeoObject2D& Other, double Tol) const = 0;
    virtual std::unique_ptr<TgeoObject2D> Clone() const = 0;
    virtual void Assign(const TgeoObject2D& Source) = 0;
    virtual void Translate(double DX, double DY) = 0;
    virtual void Rotate(double Angle, double CX, double CY) = 0;
    virtual void Scale(double F) { ScaleXY(F, F); }
    virtual void ScaleXY(double SX, double SY) = 0;
    virtual void Transform(const TgeoTransform2D& T) = 0;
    virtual void MirrorAtPoint(double X, double Y) = 0;
    virtual void MirrorAtLine(double X1, double Y1, double X2, double Y2) = 0;
};

// Field helpers shared by the stored forms.
inline void WriteGeoDouble(IspFieldWriter& Writer, int32_t Key, double Value)
{
    Writer.WriteDouble(static_cast<uint32_t>(Key), Value, IspFieldWriter::DefaultX);
}
inline void WriteGeoInteger(IspFieldWriter& Writer, int32_t Key, int32_t Value)
{
    Writer.WriteInteger(static_cast<uint32_t>(Key), Value, IspFieldWriter::DefaultX);
}

// A datum the holder owns: copied through its first virtual operation.
class TgeoUserData : public TObject
{
    SY_CLASS(TgeoUserData, TObject)
    virtual std::unique_ptr<TgeoUserData> Copy() const = 0;
};

// A datum shared by several holders through an intrusive reference count.
class TgeoSharedUserData : public TObject
{
    SY_CLASS(TgeoSharedUserData, TObject)
    TgeoSharedUserData* AddRef()
    {
        ++fRefCount;
        return this;
    }
    // Drops one reference; destroys the object when none is left.
    void Release();
    bool IsReferenced() const { return fRefCount > 0; }
    int RefCount() const { return fRefCount; }

private:
    int fRefCount = 1;
};

// Optional user datum attached to polygons. An owned datum is copied with the
// holder, a shared one is referenced once more, a plain model-object reference
// is never carried over (the copy describes a different outline).
class TgeoUserObject
{
public:
    TgeoUserObject() = default;
    TgeoUserObject(const TgeoUserObject&) = delete;
    TgeoUserObject& operator=(const TgeoUserObject&) = delete;
    ~TgeoUserObject() { Clear(); }

    // Plain reference, or a shared datum whose reference the holder takes over.
    void SetData(TObject* Obj);
    void SetOwnedData(std::unique_ptr<TgeoUserData> Obj);
    void Clear();
    void Assign(const TgeoUserObject& Source);
    std::unique_ptr<TgeoUserObject> Clone() const;
    TObject* GetData() const;

private:
    std::unique_ptr<TgeoUserData> fOwned;
    TgeoSharedUserData* fShared = nullptr;
    TObject* fPlain = nullptr;
};

} // namespace sy
