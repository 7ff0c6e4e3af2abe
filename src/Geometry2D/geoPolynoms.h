#pragma once
// Exact volume and centre of mass of a wall segment's body, described by two
// polygons over the same x axis: its elevation outline (height over x) and its
// plan footprint (depth over x). Each polygon becomes a linear boundary (for
// every stretch of x its lower and upper edge as straight lines); on each
// stretch the cross-section is the product of the two heights, a quadratic
// polynomial that is integrated exactly.

#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

class TBoxedArray;
class TgeoPoint2D;
class TgeoPolygon2D;

// Coefficients highest power first: [c0, ..., c(n-1)] is
// c0·x^(n-1) + ... + c(n-1). No coefficients is the zero polynomial.
class TgeoPolynom : public TObject
{
    SY_CLASS(TgeoPolynom, TObject)
public:
    TgeoPolynom() = default;

    std::unique_ptr<TgeoPolynom> Clone() const;
    void Assign(const TgeoPolynom& other) { fCoefficients = other.fCoefficients; }
    int Count() const { return static_cast<int>(fCoefficients.size()); }
    double GetCoefficient(int index) const { return fCoefficients.at(static_cast<size_t>(index)); }
    // The coefficients become values[0..n] (n + 1 values).
    void SetCoefficients(const double* values, int n);
    // a·x + b.
    void SetLinear(double a, double b);
    void Scale(double factor);
    void MultiplyBy(const TgeoPolynom& other);
    std::unique_ptr<TgeoPolynom> Multiply(const TgeoPolynom& other) const;
    // The definite integral from from to to.
    double Integrate(double from, double to) const;

private:
    std::vector<double> fCoefficients;
};

// The integral of the product of factors[0] .. factors[count]; 0 for a
// negative count.
double IntegrateProduct(const TgeoPolynom* const* factors, int count, double from, double to);

// One non-vertical polygon edge as a straight line y = Slope·x + Intercept
// over [MinX, MaxX]; Sign +1 for a lower edge, -1 for an upper edge.
class TgeoLinear : public TObject
{
    SY_CLASS(TgeoLinear, TObject)
public:
    TgeoLinear(const TgeoPoint2D& p, const TgeoPoint2D& q, double sign);

    double MinX, MaxX, Sign, Slope, Intercept;

    bool Covers(double from, double to, double tol) const { return MinX - tol < from && MaxX + tol > to; }
};

class TgeoLinearBoundary : public TObject
{
    SY_CLASS(TgeoLinearBoundary, TObject)
public:
    // One piece per edge of the polygon whose x extent exceeds tol.
    TgeoLinearBoundary(const TgeoPolygon2D* polygon, double tol);

    int Count() const { return static_cast<int>(fItems.size()); }
    TgeoLinear* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }

    void AddBreakpoints(TBoxedArray& values, double tol) const;
    // True only when exactly one lower and exactly one upper piece cover the
    // stretch.
    bool FindBounds(double from, double to, double tol, double& upperSlope, double& upperIntercept,
                    double& lowerSlope, double& lowerIntercept) const;
    std::unique_ptr<TgeoPolynom> HeightPolynom(double from, double to, double tol) const;
    // Twice the middle line.
    std::unique_ptr<TgeoPolynom> MidSumPolynom(double from, double to, double tol) const;
    bool SlabVolume(const TgeoLinearBoundary& other, double& v, double from, double to, double tol) const;
    bool SlabMoments(const TgeoLinearBoundary& other, double& v, double from, double to, double tol,
                     double& mx, double& ma, double& mb) const;
    bool Volume(const TgeoLinearBoundary& other, double& v, double tol) const;
    bool Centroid(const TgeoLinearBoundary& other, double& x, double& ya, double& yb, double tol) const;

    // Both normalise the polygons in place; an axis-parallel rectangle on
    // either side takes a shortcut.
    static bool ComputeVolume(TgeoPolygon2D& a, TgeoPolygon2D& b, double tol, double& v);
    static bool ComputeCentroid(TgeoPolygon2D& a, TgeoPolygon2D& b, double tol, double& yb, double& ya,
                                double& x);

private:
    std::vector<double> Breakpoints(const TgeoLinearBoundary& other) const;

    std::vector<std::unique_ptr<TgeoLinear>> fItems;
};

} // namespace sy
