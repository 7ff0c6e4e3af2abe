/*
 * Computes the volume and centroid of the body whose cross-section at x is the height of one
 * polygon times the height of another. ComputeVolume and ComputeCentroid normalise both polygons
 * first, because edge direction then tells lower bounds from upper ones, and take a shortcut when
 * one is an axis-parallel rectangle. Otherwise the edges become straight lines over x, and the
 * edge ends of both outlines cut the axis into slabs. Within a slab the heights are linear, so
 * their product is a polynomial that is integrated exactly and summed.
 */
#include "Geometry2D/geoPolynoms.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlBoxed.h"

#include <cmath>

namespace sy
{

// --- TgeoPolynom ---

std::unique_ptr<TgeoPolynom> TgeoPolynom::Clone() const
{
    auto copy = std::make_unique<TgeoPolynom>();
    copy->Assign(*this);
    return copy;
}

// Here n is the degree, so n + 1 values are read, highest power first. A negative n leaves the
// list empty, which acts as the zero polynomial.
void TgeoPolynom::SetCoefficients(const double* values, int n)
{
    fCoefficients.assign(values, values + (n + 1 > 0 ? n + 1 : 0));
}

void TgeoPolynom::SetLinear(double a, double b)
{
    fCoefficients = {a, b};
}

void TgeoPolynom::Scale(double factor)
{
    for (double& c : fCoefficients)
        c *= factor;
}

// The product is gathered in a separate vector because the old coefficients are read until the
// last step, even when a polynomial is multiplied by itself. For example {1, 2} times {3, 1} gives
// {3, 7, 2}, the 7 being 1·1 + 2·3.
void TgeoPolynom::MultiplyBy(const TgeoPolynom& other)
{
    if (fCoefficients.empty() || other.fCoefficients.empty())
    {
        fCoefficients.clear();
        return;
    }
    std::vector<double> product(fCoefficients.size() + other.fCoefficients.size() - 1, 0.0);
    for (size_t i = 0; i < fCoefficients.size(); ++i)
        for (size_t j = 0; j < other.fCoefficients.size(); ++j)
            product[i + j] += fCoefficients[i] * other.fCoefficients[j];
    fCoefficients = std::move(product);
}

std::unique_ptr<TgeoPolynom> TgeoPolynom::Multiply(const TgeoPolynom& other) const
{
    auto product = Clone();
    product->MultiplyBy(other);
    return product;
}

double TgeoPolynom::Integrate(double from, double to) const
{
    const size_t n = fCoefficients.size();
    if (n == 0)
        return 0;
    // F(x) = x · (c0/n · x^(n-1) + ... + c(n-1)/1), by Horner's scheme.
    auto antiderivative = [&](double x)
    {
        double g = 0;
        // For {3, 7, 2} at x = 1, g goes through 1, 4.5 and 6.5, which is the integral from 0 to
        // 1.
        for (size_t i = 0; i < n; ++i)
            g = g * x + fCoefficients[i] / static_cast<double>(n - i);
        return g * x;
    };
    return antiderivative(to) - antiderivative(from);
}

// Here count is the index of the last factor, not their number: 1 multiplies two factors, 0
// integrates the first alone, and a negative value gives 0.
double IntegrateProduct(const TgeoPolynom* const* factors, int count, double from, double to)
{
    if (count < 0)
        return 0;
    auto product = factors[0]->Clone();
    for (int i = 1; i <= count; ++i)
        product->MultiplyBy(*factors[i]);
    return product->Integrate(from, to);
}

// --- TgeoLinear ---

TgeoLinear::TgeoLinear(const TgeoPoint2D& p, const TgeoPoint2D& q, double sign)
    : MinX(std::min(p.X, q.X)), MaxX(std::max(p.X, q.X)), Sign(sign), Slope((q.Y - p.Y) / (q.X - p.X)),
      Intercept(p.Y - Slope * p.X)
{
}

// --- TgeoLinearBoundary ---

TgeoLinearBoundary::TgeoLinearBoundary(const TgeoPolygon2D* polygon, double tol)
{
    if (!polygon)
        return;
    const int n = polygon->GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = polygon->Vertex(i);
        const TgeoPoint2D& q = polygon->Vertex((i + 1) % n);
        const double dx = q.X - p.X;
        // On a counter-clockwise outline an edge running left has the interior below it and is an
        // upper bound, marked -1; one running right is a lower bound. The edge from (4,3) to (0,3)
        // is stored from x 0 to 4 with sign -1. Edges no wider than tol are left out, since the
        // slope divides by the width.
        if (dx < -tol)
            fItems.push_back(std::make_unique<TgeoLinear>(q, p, -1));
        else if (dx > tol)
            fItems.push_back(std::make_unique<TgeoLinear>(p, q, 1));
    }
}

void TgeoLinearBoundary::AddBreakpoints(TBoxedArray& values, double tol) const
{
    for (const auto& item : fItems)
    {
        values.AddDoubleIfNew(item->MinX, tol);
        values.AddDoubleIfNew(item->MaxX, tol);
    }
}

// Succeeds only when exactly one lower and one upper line cover the slab. Where a C-shaped outline
// has its gap there are two of each, and the height is no longer a single linear function. The
// outputs may be written even when the result is false.
bool TgeoLinearBoundary::FindBounds(double from, double to, double tol, double& upperSlope,
                                    double& upperIntercept, double& lowerSlope, double& lowerIntercept) const
{
    int lower = 0, upper = 0;
    for (const auto& item : fItems)
    {
        if (!item->Covers(from, to, tol))
            continue;
        if (item->Sign >= 0)
        {
            lowerSlope = item->Slope;
            lowerIntercept = item->Intercept;
            ++lower;
        }
        else
        {
            upperSlope = item->Slope;
            upperIntercept = item->Intercept;
            ++upper;
        }
    }
    return lower == 1 && upper == 1;
}

std::unique_ptr<TgeoPolynom> TgeoLinearBoundary::HeightPolynom(double from, double to, double tol) const
{
    double us = 0, ui = 0, ls = 0, li = 0;
    if (!FindBounds(from, to, tol, us, ui, ls, li))
        return nullptr;
    auto p = std::make_unique<TgeoPolynom>();
    // Upper line minus lower line: with y = 3 above y = 0.5x + 1 the height is -0.5x + 2.
    p->SetLinear(us - ls, ui - li);
    return p;
}

std::unique_ptr<TgeoPolynom> TgeoLinearBoundary::MidSumPolynom(double from, double to, double tol) const
{
    double us = 0, ui = 0, ls = 0, li = 0;
    if (!FindBounds(from, to, tol, us, ui, ls, li))
        return nullptr;
    auto p = std::make_unique<TgeoPolynom>();
    // This is twice the mid-height; SlabMoments halves it.
    p->SetLinear(us + ls, ui + li);
    return p;
}

bool TgeoLinearBoundary::SlabVolume(const TgeoLinearBoundary& other, double& v, double from, double to,
                                    double tol) const
{
    auto a = HeightPolynom(from, to, tol);
    auto b = other.HeightPolynom(from, to, tol);
    if (!a || !b)
        return false;
    const TgeoPolynom* factors[] = {a.get(), b.get()};
    v = IntegrateProduct(factors, 1, from, to);
    return true;
}

bool TgeoLinearBoundary::SlabMoments(const TgeoLinearBoundary& other, double& v, double from, double to,
                                     double tol, double& mx, double& ma, double& mb) const
{
    auto a = HeightPolynom(from, to, tol);
    auto b = other.HeightPolynom(from, to, tol);
    if (!a || !b)
        return false;
    // The product is the cross-section area at x, the weight for the volume and the three moments.
    auto p = a->Multiply(*b);
    v = p->Integrate(from, to);
    TgeoPolynom x;
    x.SetLinear(1, 0);
    auto midA = MidSumPolynom(from, to, tol);
    auto midB = other.MidSumPolynom(from, to, tol);
    // A slab without volume counts as a failure here, while SlabVolume accepts it.
    if (!midA || !midB || !(std::fabs(v) > 0))
        return false;
    midA->Scale(0.5);
    midB->Scale(0.5);
    mx = x.Multiply(*p)->Integrate(from, to);
    ma = midA->Multiply(*p)->Integrate(from, to);
    mb = midB->Multiply(*p)->Integrate(from, to);
    return true;
}

// Merges edge ends closer than 1e-6, whatever tolerance the caller works with. The values must
// come out in order, because neighbours serve as the limits of a slab.
std::vector<double> TgeoLinearBoundary::Breakpoints(const TgeoLinearBoundary& other) const
{
    TBoxedDoubleArray values;
    AddBreakpoints(values, 1e-6);
    other.AddBreakpoints(values, 1e-6);
    values.SortDoubles(true);
    std::vector<double> result;
    for (int i = 0; i < values.Count(); ++i)
        result.push_back(values.GetDouble(i));
    return result;
}

bool TgeoLinearBoundary::Volume(const TgeoLinearBoundary& other, double& v, double tol) const
{
    v = 0;
    const std::vector<double> xs = Breakpoints(other);
    if (xs.empty())
        return false;
    bool ok = true;
    // Breakpoints 0, 2 and 5 give the slabs 0 to 2 and 2 to 5. A failed slab makes the result
    // false but the rest are still added, so v is then a partial sum.
    for (size_t k = 0; k + 1 < xs.size(); ++k)
    {
        double slab = 0;
        if (SlabVolume(other, slab, xs[k], xs[k + 1], tol))
            v += slab;
        else
            ok = false;
    }
    return ok;
}

bool TgeoLinearBoundary::Centroid(const TgeoLinearBoundary& other, double& x, double& ya, double& yb,
                                  double tol) const
{
    const std::vector<double> xs = Breakpoints(other);
    if (xs.empty())
        return false;
    bool ok = true;
    double sv = 0, smx = 0, sma = 0, smb = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k)
    {
        double v = 0, mx = 0, ma = 0, mb = 0;
        if (SlabMoments(other, v, xs[k], xs[k + 1], tol, mx, ma, mb))
        {
            sv += v;
            smx += mx;
            sma += ma;
            smb += mb;
        }
        else
            ok = false;
    }
    // The moments are summed before dividing, so larger slabs weigh more. On failure or a zero
    // total the caller's x, ya and yb stay as they were.
    if (ok && std::fabs(sv) > 0)
    {
        x = smx / sv;
        ya = sma / sv;
        yb = smb / sv;
    }
    return ok;
}

bool TgeoLinearBoundary::ComputeVolume(TgeoPolygon2D& a, TgeoPolygon2D& b, double tol, double& v)
{
    a.Normalize(tol);
    b.Normalize(tol);
    // A constant height leaves the other polygon's area as the only integral: area 10 and height 3
    // give 30. This presumes that both polygons span the same x range.
    if (b.IsAxisParallelQuad(tol))
    {
        v = a.GetArea() * b.GetHeightSpan();
        return true;
    }
    if (a.IsAxisParallelQuad(tol))
    {
        v = b.GetArea() * a.GetHeightSpan();
        return true;
    }
    return TgeoLinearBoundary(&a, tol).Volume(TgeoLinearBoundary(&b, tol), v, tol);
}

// The outputs come in the order yb, ya, x, the reverse of Centroid; being plain doubles, they can
// be swapped without a compile error.
bool TgeoLinearBoundary::ComputeCentroid(TgeoPolygon2D& a, TgeoPolygon2D& b, double tol, double& yb,
                                         double& ya, double& x)
{
    a.Normalize(tol);
    b.Normalize(tol);
    if (b.IsAxisParallelQuad(tol))
    {
        // A rectangle's mid-height is the same at every x, so its y is known at once and the other
        // polygon's centroid supplies the remaining two values.
        yb = (b.GetMinY() + b.GetMaxY()) / 2;
        return a.GetCentroid(x, ya);
    }
    if (a.IsAxisParallelQuad(tol))
    {
        ya = (a.GetMinY() + a.GetMaxY()) / 2;
        return b.GetCentroid(x, yb);
    }
    return TgeoLinearBoundary(&a, tol).Centroid(TgeoLinearBoundary(&b, tol), x, ya, yb, tol);
}

} // namespace sy
