/*
 * Supplies the numeric routines the plan geometry rests on: interval and sector classification,
 * angle and vector arithmetic, 3x3 matrices for plane transformations, quadrant flags and the
 * holder for a user datum. The matrices act on column vectors, so in a product the right-hand
 * factor takes effect first. The quadrant functions reduce a point or a square to a box, and a
 * segment to its two ends plus the quadrant its line crosses between them. The datum holder keeps
 * at most one of an owned, a shared or a plain object, because each change clears the old one
 * first.
 */
#include "Geometry2D/geoBase2D.h"
#include "Geometry2D/geoVectors2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// The ends of each interval may come in either order. The shared length must exceed Tol: 0..4 and
// 6..3 share min(4, 6) - max(0, 3) = 1, while intervals that merely touch share 0 and do not
// overlap at Tol 0.
bool IntervalsOverlap(double A1, double A2, double B1, double B2, double Tol)
{
    return std::min(std::max(A1, A2), std::max(B1, B2)) - std::max(std::min(A1, A2), std::min(B1, B2)) > Tol;
}

// Not the negation of IntervalsOverlap: 0..1 and 1..2 with Tol 0.1 have neither a shared length
// nor a gap above 0.1, so both functions return false.
bool IntervalsSeparated(double A1, double A2, double B1, double B2, double Tol)
{
    return std::min(B1, B2) - std::max(A1, A2) > Tol || std::min(A1, A2) - std::max(B1, B2) > Tol;
}

namespace
{
// Codes run counterclockwise from 0 at the right to 7 at the lower right; adding 1 turns the flags
// into table indexes.
int OctantFromFlags(int sx, int sy)
{
    // sx, sy in {-1, 0, 1}; (0, 0) is inside.
    static const int codes[3][3] = {
        // sy = -1, 0, 1
        {5, 4, 3},  // sx = -1
        {6, -1, 2}, // sx = 0
        {7, 0, 1},  // sx = 1
    };
    return codes[sx + 1][sy + 1];
}
} // namespace

int CalcOctantCode(double X, double Y, double R)
{
    int sx = X > R ? 1 : (X < -R ? -1 : 0);
    int sy = Y > R ? 1 : (Y < -R ? -1 : 0);
    return OctantFromFlags(sx, sy);
}

// Differs from CalcOctantCode only for a negative R, where Y can pass both tests: Y = 0 with R =
// -1 is flagged below here and above there.
int CalcOctantCodeLowFirst(double X, double Y, double R)
{
    int sx = X > R ? 1 : (X < -R ? -1 : 0);
    int sy = Y < -R ? -1 : (Y > R ? 1 : 0);
    return OctantFromFlags(sx, sy);
}

// Codes are 0 right, 1 above, 2 left and 3 below. The inside, the corner regions and points
// exactly on the border give -1.
int CalcSideCode(double X, double Y, double R)
{
    if (std::abs(X) >= R && std::abs(Y) < R)
    {
        if (X > R)
            return 0;
        if (X < -R)
            return 2;
    }
    if (std::abs(X) < R)
    {
        if (Y > R)
            return 1;
        if (Y < -R)
            return 3;
    }
    return -1;
}

// Expects an angle in -pi..pi. Even codes are closed bands of half-width D around the axis
// directions, odd codes the open ranges between them.
int CalcAngleSector(double Angle, double D)
{
    if (-D <= Angle && Angle <= D)
        return 0;
    if (D < Angle && Angle < geoHalfPi - D)
        return 1;
    if (geoHalfPi - D <= Angle && Angle <= geoHalfPi + D)
        return 2;
    if (geoHalfPi + D < Angle && Angle < geoPi - D)
        return 3;
    // The band around the negative X axis lies at both ends of the angle range: with D = 0.1 both
    // 3.1 and -3.1 belong to it.
    if (Angle >= geoPi - D || Angle <= D - geoPi)
        return 4;
    if (D - geoPi < Angle && Angle < -D - geoHalfPi)
        return 5;
    if (-D - geoHalfPi <= Angle && Angle <= D - geoHalfPi)
        return 6;
    return 7;
}

// Zero counts as positive, so the result is usable as a factor without cancelling a product.
double SignOf(double X)
{
    return X >= 0 ? 1.0 : -1.0;
}

double SnapZero(double X)
{
    return std::abs(X) < geoZeroSnap ? 0.0 : X;
}

// Adds a single turn, so the result is non-negative only for angles not below -geoTwoPi.
double PositiveAngle(double A)
{
    return A >= 0 ? A : A + geoTwoPi;
}

double NormalizeAngleSigned(double A)
{
    return A <= geoPi ? A : A - geoTwoPi;
}

// An angle of exactly geoTwoPi stays as it is, and negative angles pass through unchanged.
double ReduceAngle(double A)
{
    while (A > geoTwoPi)
        A -= geoTwoPi;
    return A;
}

double VectorLength(double A, double B)
{
    return VectorLengthXY(A, B);
}

bool NormalizeVector2(double& X, double& Y)
{
    return NormalizeXY(X, Y);
}

bool NormalizeVector3(TgeoVector3& V)
{
    double l = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
    // The negated test also catches a NaN length; V is left untouched when false is returned.
    if (!(l > 0))
        return false;
    for (double& c : V)
        c /= l;
    return true;
}

double DotProduct(double AX, double AY, double BX, double BY)
{
    return AX * BX + AY * BY;
}

double CrossProduct(double AX, double AY, double BX, double BY)
{
    return AX * BY - AY * BX;
}

double QuadraticRoots(double& R1, double& R2, double A, double B, double C)
{
    double p = B / A;
    // This is the discriminant of the equation divided by A, over 4, not B*B - 4*A*C. For A = 2, B
    // = -12, C = 10 it is 36 / 4 - 5 = 4, which gives the roots 3 - 2 = 1 and 3 + 2 = 5.
    double D = p * p / 4 - C / A;
    if (D >= 0)
    {
        double s = std::sqrt(D);
        R1 = -B / (2 * A) - s;
        R2 = -B / (2 * A) + s;
    }
    return D;
}

void RotateXY(double& X, double& Y, double CX, double CY, double Angle)
{
    double c = std::cos(Angle), s = std::sin(Angle);
    // Both offsets are taken before X is overwritten, since the new Y needs the old X as well.
    double dx = X - CX, dy = Y - CY;
    X = CX + c * dx - s * dy;
    Y = CY + s * dx + c * dy;
}

void IdentityMatrix33(TgeoMatrix33& M)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[i][j] = i == j ? 1.0 : 0.0;
}

void CopyMatrix33(const TgeoMatrix33& Src, TgeoMatrix33& Dst)
{
    Dst = Src;
}

// C must be a different object from A and B, because its elements are written while the factors
// are still being read.
void MultiplyMatrix33(const TgeoMatrix33& A, const TgeoMatrix33& B, TgeoMatrix33& C)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            C[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
}

void TransformVector3(const TgeoMatrix33& M, const TgeoVector3& V, TgeoVector3& W)
{
    // The temporary lets W be the same vector as V.
    TgeoVector3 r;
    for (int i = 0; i < 3; ++i)
        r[i] = M[i][0] * V[0] + M[i][1] * V[1] + M[i][2] * V[2];
    W = r;
}

void MakeVector3(TgeoVector3& V, double X, double Y)
{
    V = {X, Y, 1.0};
}

void VectorToXY(const TgeoVector3& V, double& X, double& Y)
{
    X = V[0];
    Y = V[1];
}

void GetMatrixColumn33(const TgeoMatrix33& M, int Col, TgeoVector3& V)
{
    for (int i = 0; i < 3; ++i)
        V[i] = M[i][Col];
}

void TranslationMatrix33(TgeoMatrix33& M, double DX, double DY)
{
    M = {{{1, 0, DX}, {0, 1, DY}, {0, 0, 1}}};
}

void RotationMatrix33(TgeoMatrix33& M, double Angle)
{
    double c = std::cos(Angle), s = std::sin(Angle);
    M = {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

void ScaleMatrix33(TgeoMatrix33& M, double SX, double SY)
{
    M = {{{SX, 0, 0}, {0, SY, 0}, {0, 0, 1}}};
}

// Moves P1 to the origin, reflects at the line direction and moves back. The reflection uses twice
// the line's angle: at 45 degrees c is 0 and s is 1, which swaps x and y.
void MirrorMatrix33(double P1X, double P1Y, double P2X, double P2Y, TgeoMatrix33& M)
{
    double a = std::atan2(P2Y - P1Y, P2X - P1X);
    double c = std::cos(2 * a), s = std::sin(2 * a);
    TgeoMatrix33 back, refl, there, tmp;
    TranslationMatrix33(there, -P1X, -P1Y);
    TranslationMatrix33(back, P1X, P1Y);
    refl = {{{c, s, 0}, {s, -c, 0}, {0, 0, 1}}};
    MultiplyMatrix33(refl, there, tmp);
    MultiplyMatrix33(back, tmp, M);
}

// The unit vectors become rows, so multiplying a vector by M yields its components along U and V.
// Their third components are dropped before normalizing so that only the plan part counts for the
// length.
void BasisMatrix33(const TgeoVector3& U, const TgeoVector3& V, TgeoMatrix33& M)
{
    IdentityMatrix33(M);
    TgeoVector3 u{U[0], U[1], 0}, v{V[0], V[1], 0};
    NormalizeVector3(u);
    NormalizeVector3(v);
    M[0][0] = u[0];
    M[0][1] = u[1];
    M[1][0] = v[0];
    M[1][1] = v[1];
}

double Determinant33(const TgeoMatrix33& M)
{
    return M[0][0] * M[1][1] * M[2][2] + M[0][1] * M[1][2] * M[2][0] + M[0][2] * M[1][0] * M[2][1] -
           M[2][2] * M[0][1] * M[1][0] - M[2][1] * M[0][0] * M[1][2] - M[2][0] * M[1][1] * M[0][2];
}

// Only a determinant of exactly zero or NaN is refused, and M then keeps its value; a nearly
// singular matrix is still inverted.
bool InvertMatrix33(TgeoMatrix33& M)
{
    double det = Determinant33(M);
    if (!(std::abs(det) > 0))
        return false;
    TgeoMatrix33 inv;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Cramer's rule: replacing column j by unit vector i solves for element j of column i
            // of the inverse. M must stay intact until all nine elements are found.
            TgeoMatrix33 r = M;
            for (int k = 0; k < 3; ++k)
                r[k][j] = k == i ? 1.0 : 0.0;
            inv[j][i] = Determinant33(r) / det;
        }
    M = inv;
    return true;
}

TgeoQuadrantSet ClearQuadrants()
{
    return {false, false, false, false};
}

TgeoQuadrantSet MergeQuadrants(const TgeoQuadrantSet& A, const TgeoQuadrantSet& B)
{
    return {A[0] || B[0], A[1] || B[1], A[2] || B[2], A[3] || B[3]};
}

namespace
{
// sx: -1 left, 0 level, 1 right; sy: -1 below, 0 level, 1 above.
TgeoQuadrantSet QuadrantsOfSides(int sx, int sy)
{
    // A level position belongs to both sides, so (0, -1) sets lower-left and lower-right, and (0,
    // 0) sets all four flags.
    bool left = sx <= 0, right = sx >= 0, below = sy <= 0, above = sy >= 0;
    return {left && above, left && below, right && below, right && above};
}
} // namespace

// The flags tell where the box lies as seen from the point. A box that spans the point's X or Y
// within Tol is level in that direction and reaches the quadrants on both sides.
TgeoQuadrantSet QuadrantsOfBox(double X, double Y, double MinX, double MinY, double MaxX, double MaxY,
                               double Tol)
{
    int sx = X - Tol > MaxX ? -1 : (X + Tol < MinX ? 1 : 0);
    int sy = Y - Tol > MaxY ? -1 : (Y + Tol < MinY ? 1 : 0);
    return QuadrantsOfSides(sx, sy);
}

TgeoQuadrantSet QuadrantsOfPoint(double X, double Y, double PX, double PY, double Tol)
{
    return QuadrantsOfBox(X, Y, PX, PY, PX, PY, Tol);
}

TgeoQuadrantSet QuadrantsOfSquare(double X, double Y, double CX, double CY, double R, double Tol)
{
    return QuadrantsOfBox(X, Y, CX - R, CY - R, CX + R, CY + R, Tol);
}

TgeoQuadrantSet QuadrantsOfSegment(double X, double Y, double X1, double Y1, double X2, double Y2, double Tol)
{
    TgeoQuadrantSet r =
        MergeQuadrants(QuadrantsOfPoint(X, Y, X1, Y1, 1e-6), QuadrantsOfPoint(X, Y, X2, Y2, 1e-6));
    // Segments parallel to an axis within Tol need no further step, as their ends already name the
    // quadrants they touch.
    if (std::abs(X2 - X1) > Tol && std::abs(Y2 - Y1) > Tol)
    {
        double M = SnapZero((Y2 - Y1) / (X2 - X1));
        double C = SnapZero(Y1 - X1 * M);
        // The segment crosses the horizontal through the point at XC and the
        // vertical through it at height H; the quadrant between the two
        // crossings is the one it passes through. (H is the intercept C when
        // the point lies at x = 0; taking C elsewhere would name a quadrant
        // by the line's height at x = 0.)
        double H = SnapZero(M * X + C);
        // A line through the point itself has no quadrant between its crossings, and the test for
        // M == 0 protects the division below. Otherwise, for the point (0, 0) and the segment (-4,
        // -1) to (1, 4), H is 3 and XC is -3, which adds upper-left.
        if (std::abs(H - Y) <= Tol || M == 0)
            return r;
        double XC = (SnapZero(Y) - C) / M;
        if (XC < X - Tol)
        {
            if (H > Y + Tol)
                r[0] = true;
            else if (H < Y - Tol)
                r[1] = true;
        }
        else if (XC > X + Tol)
        {
            if (H > Y + Tol)
                r[3] = true;
            else if (H < Y - Tol)
                r[2] = true;
        }
    }
    return r;
}

// The count starts at 1 for the creator. The object may be gone on return, so the caller must drop
// its pointer.
void TgeoSharedUserData::Release()
{
    --fRefCount;
    if (fRefCount <= 0)
        delete this; // intrusive count: the last holder frees the datum
}

// A shared datum is stored without AddRef: the caller's own reference passes to this holder, which
// releases it in Clear.
void TgeoUserObject::SetData(TObject* Obj)
{
    Clear();
    if (auto* shared = dynamic_cast<TgeoSharedUserData*>(Obj))
        fShared = shared;
    else
        fPlain = Obj;
}

void TgeoUserObject::SetOwnedData(std::unique_ptr<TgeoUserData> Obj)
{
    Clear();
    fOwned = std::move(Obj);
}

// The owned datum is destroyed and the shared one loses a reference, while a plain object is
// merely forgotten, as it belongs to someone else.
void TgeoUserObject::Clear()
{
    fOwned.reset();
    if (fShared)
        fShared->Release();
    fShared = nullptr;
    fPlain = nullptr;
}

void TgeoUserObject::Assign(const TgeoUserObject& Source)
{
    // Without this test Clear would destroy the very datum that is about to be copied.
    if (&Source == this)
        return;
    Clear();
    if (Source.fOwned)
        fOwned = Source.fOwned->Copy();
    else if (Source.fShared)
        fShared = Source.fShared->AddRef();
}

std::unique_ptr<TgeoUserObject> TgeoUserObject::Clone() const
{
    auto r = std::make_unique<TgeoUserObject>();
    r->Assign(*this);
    return r;
}

TObject* TgeoUserObject::GetData() const
{
    if (fOwned)
        return fOwned.get();
    if (fShared)
        return fShared;
    return fPlain;
}

} // namespace sy
