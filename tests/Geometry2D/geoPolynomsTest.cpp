/*
 * Checks polynomial arithmetic and the integrals built on it against values worked out by hand.
 * Outlines are split into linear pieces over x, and two outlines are combined by integrating the
 * product of their heights over their shared x range. That gives a volume and the centroid of the
 * resulting solid. The static entry points take polygons directly, while the member functions work
 * on boundaries built beforehand; both must give the same numbers.
 */
#include "Geometry2D/geoPolynoms.h"

#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace sy
{
namespace
{

// Keeps the corners in the order given. The outlines here are listed counter-clockwise, so lower
// edges run towards larger x and upper edges back.
std::unique_ptr<TgeoPolygon2D> PolynomsPoly(std::initializer_list<std::pair<double, double>> points)
{
    auto p = TgeoPolygon2D::Create();
    for (auto [x, y] : points)
        p->AppendXY(x, y);
    return p;
}

TEST(geoPolynom, ArithmeticAndIntegration)
{
    TgeoPolynom p;
    EXPECT_EQ(p.Integrate(0, 5), 0); // the zero polynomial
    p.SetLinear(2, 1);
    EXPECT_DOUBLE_EQ(p.Integrate(0, 1), 2);
    TgeoPolynom x;
    x.SetLinear(1, 0);
    auto xx = x.Multiply(x);
    ASSERT_EQ(xx->Count(), 3);
    // Coefficients run from the highest power down, so x * x is stored as 1, 0, 0.
    EXPECT_EQ(xx->GetCoefficient(0), 1);
    EXPECT_EQ(xx->GetCoefficient(1), 0);
    EXPECT_EQ(xx->GetCoefficient(2), 0);
    EXPECT_DOUBLE_EQ(xx->Integrate(0, 3), 9);

    const double cubic[] = {4, 0, -2, 1}; // 4x^3 - 2x + 1
    TgeoPolynom c;
    // The second argument is the degree, not the number of coefficients: 3 goes with four values.
    c.SetCoefficients(cubic, 3);
    EXPECT_DOUBLE_EQ(c.Integrate(-1, 2), 15 - 3 + 3);
    c.Scale(0.5);
    EXPECT_DOUBLE_EQ(c.Integrate(-1, 2), 7.5);

    const TgeoPolynom* factors[] = {&x, &x, &p};
    // Here too the count argument is the last index, so 2 multiplies all three factors and -1
    // means none.
    EXPECT_DOUBLE_EQ(IntegrateProduct(factors, 2, 0, 1), 2.0 / 4 + 1.0 / 3); // x^2 (2x + 1)
    EXPECT_EQ(IntegrateProduct(factors, -1, 0, 1), 0);
}

TEST(geoLinearBoundary, PiecesSkipVerticalEdges)
{
    // Counter-clockwise: bottom edge lower, top edge upper, sides vertical.
    auto rect = PolynomsPoly({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    TgeoLinearBoundary b(rect.get(), 1e-6);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.GetItem(0)->Sign, 1);
    EXPECT_EQ(b.GetItem(1)->Sign, -1);
    EXPECT_EQ(b.GetItem(1)->Intercept, 1);
    EXPECT_EQ(TgeoLinearBoundary(nullptr, 1e-6).Count(), 0);
}

TEST(geoLinearBoundary, RectangleShortcut)
{
    auto a = PolynomsPoly({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    auto b = PolynomsPoly({{0, -0.24}, {2, -0.24}, {2, 0}, {0, 0}});
    double v = 0;
    ASSERT_TRUE(TgeoLinearBoundary::ComputeVolume(*a, *b, 1e-6, v));
    // Width 2 times height 1 times depth 0.24.
    EXPECT_NEAR(v, 0.48, 1e-12);
    double x = 0, ya = 0, yb = 0;
    // The static call takes yb, ya, x, but the member Centroid below takes x, ya, yb; swapping
    // them would still compile.
    ASSERT_TRUE(TgeoLinearBoundary::ComputeCentroid(*a, *b, 1e-6, yb, ya, x));
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(ya, 0.5, 1e-12);
    EXPECT_NEAR(yb, -0.12, 1e-12);

    // The general path agrees with the shortcut.
    TgeoLinearBoundary ba(a.get(), 1e-6), bb(b.get(), 1e-6);
    ASSERT_TRUE(ba.Volume(bb, v, 1e-6));
    EXPECT_NEAR(v, 0.48, 1e-12);
    ASSERT_TRUE(ba.Centroid(bb, x, ya, yb, 1e-6));
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(ya, 0.5, 1e-12);
    EXPECT_NEAR(yb, -0.12, 1e-12);
}

TEST(geoLinearBoundary, TriangleOverTrapezoid)
{
    auto triangle = PolynomsPoly({{0, 0}, {2, 0}, {0, 1}});
    auto rect = PolynomsPoly({{0, -1}, {2, -1}, {2, 0}, {0, 0}});
    double v = 0;
    ASSERT_TRUE(TgeoLinearBoundary::ComputeVolume(*triangle, *rect, 1e-6, v));
    EXPECT_NEAR(v, 1, 1e-12);

    auto trapezoid = PolynomsPoly({{0, -1}, {2, -1}, {2, 0}, {0, -0.5}});
    triangle = PolynomsPoly({{0, 0}, {2, 0}, {0, 1}});
    ASSERT_TRUE(TgeoLinearBoundary::ComputeVolume(*triangle, *trapezoid, 1e-6, v));
    // The integral of 0.5 - x^2/8 over [0, 2] is 1 - 1/3.
    EXPECT_NEAR(v, 2.0 / 3, 1e-12);

    // Centroid X of (1 - x/2)(0.5 + x/4) = 0.5 - x^2/8 over [0, 2]:
    // integral of x(0.5 - x^2/8) is 1 - 0.5 = 0.5, so X = 0.5 / (2/3) = 0.75.
    double x = 0, ya = 0, yb = 0;
    ASSERT_TRUE(TgeoLinearBoundary::ComputeCentroid(*triangle, *trapezoid, 1e-6, yb, ya, x));
    EXPECT_NEAR(x, 0.75, 1e-12);
}

TEST(geoLinearBoundary, ConcaveOutlineFails)
{
    // A C shape open to the right: two lower and two upper edges over [1, 3].
    auto u = PolynomsPoly({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}});
    auto depth = PolynomsPoly({{0, -1}, {3, -1}, {3, 0}, {0, 0}});
    TgeoLinearBoundary bu(u.get(), 1e-6), bd(depth.get(), 1e-6);
    double v = 0;
    EXPECT_FALSE(bu.Volume(bd, v, 1e-6));
    // Height 3 times depth 1 over width 1. A failed call still writes v, so callers must test the
    // result first.
    EXPECT_NEAR(v, 3, 1e-12); // the stretch [0, 1] that works is still summed
}

} // namespace
} // namespace sy
