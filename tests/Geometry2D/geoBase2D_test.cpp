#include "Geometry2D/geoBase2D.h"
#include "Geometry2D/geoVectors2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace sy;

TEST(geoBase2D, IntervalTestsAreStrictAboutTheTolerance)
{
    EXPECT_FALSE(IntervalsOverlap(0, 1, 1, 2, 0));
    EXPECT_TRUE(IntervalsOverlap(0, 1, 1, 2, -1e-6));
    EXPECT_TRUE(IntervalsOverlap(1, 0, 2, 0.5, 0)); // unordered bounds
    EXPECT_FALSE(IntervalsSeparated(0, 1, 1, 2, 0));
    EXPECT_TRUE(IntervalsSeparated(0, 1, 1.5, 2, 0.1));
    EXPECT_TRUE(IntervalsSeparated(1.5, 2, 0, 1, 0.1));
}

TEST(geoBase2D, OctantAndSideCodes)
{
    struct Case
    {
        double X, Y;
        int Octant;
    } cases[] = {{0, 0, -1}, {1, 0, -1}, {1 + 1e-9, 0, 0}, {2, 2, 1},  {0, 2, 2},
                 {-2, 2, 3}, {-2, 0, 4}, {-2, -2, 5},      {0, -2, 6}, {2, -2, 7}};
    for (auto& c : cases)
        EXPECT_EQ(CalcOctantCode(c.X, c.Y, 1), c.Octant) << c.X << "," << c.Y;
    // Only a negative R tells the two orders apart: both Y tests then hold.
    EXPECT_EQ(CalcOctantCode(0, 0, -1), 1);
    EXPECT_EQ(CalcOctantCodeLowFirst(0, 0, -1), 7);
    EXPECT_EQ(CalcSideCode(2, 0, 1), 0);
    EXPECT_EQ(CalcSideCode(-2, 0, 1), 2);
    EXPECT_EQ(CalcSideCode(0, 2, 1), 1);
    EXPECT_EQ(CalcSideCode(0, -2, 1), 3);
    EXPECT_EQ(CalcSideCode(2, 2, 1), -1);
    EXPECT_EQ(CalcSideCode(0, 0, 1), -1);
}

TEST(geoBase2D, AngleSectors)
{
    struct Case
    {
        double A;
        int Sector;
    } cases[] = {{0, 0},    {0.5, 1},        {geoHalfPi, 2}, {2.0, 3}, {geoPi, 4}, {-geoPi + 1e-7, 4},
                 {-2.0, 5}, {-geoHalfPi, 6}, {-0.5, 7}};
    for (auto& c : cases)
        EXPECT_EQ(CalcAngleSector(c.A, 1e-6), c.Sector) << c.A;
}

TEST(geoBase2D, SmallNumericHelpers)
{
    EXPECT_EQ(SnapZero(1e-13), 1e-13);
    EXPECT_EQ(SnapZero(-9.9e-14), 0.0);
    EXPECT_EQ(SignOf(0), 1.0);
    EXPECT_EQ(SignOf(-1e-300), -1.0);
    EXPECT_NEAR(PositiveAngle(-3 * geoPi), -geoPi, 1e-12); // one turn only
    EXPECT_NEAR(ReduceAngle(5 * geoPi), geoPi, 1e-12);
    EXPECT_NEAR(NormalizeAngleSigned(1.5 * geoPi), -0.5 * geoPi, 1e-12);
    double x = 3, y = 4;
    EXPECT_TRUE(NormalizeVector2(x, y));
    EXPECT_DOUBLE_EQ(x, 0.6);
    double zx = 0, zy = 0;
    EXPECT_FALSE(NormalizeVector2(zx, zy));
}

TEST(geoBase2D, QuadraticRoots)
{
    double r1 = -99, r2 = -99;
    EXPECT_DOUBLE_EQ(QuadraticRoots(r1, r2, 1, -3, 2), 0.25);
    EXPECT_DOUBLE_EQ(r1, 1);
    EXPECT_DOUBLE_EQ(r2, 2);
    r1 = r2 = -99;
    EXPECT_LT(QuadraticRoots(r1, r2, 1, 0, 1), 0);
    EXPECT_EQ(r1, -99); // untouched
    EXPECT_EQ(r2, -99);
}

TEST(geoBase2D, MatricesComposeInvertAndMirror)
{
    TgeoMatrix33 t, r, m;
    TranslationMatrix33(t, 1, 0);
    RotationMatrix33(r, geoHalfPi);
    MultiplyMatrix33(r, t, m); // translate first, then rotate
    TgeoVector3 v, w;
    MakeVector3(v, 0, 0);
    TransformVector3(m, v, w);
    EXPECT_NEAR(w[0], 0, 1e-12);
    EXPECT_NEAR(w[1], 1, 1e-12);

    TgeoMatrix33 inv = m;
    ASSERT_TRUE(InvertMatrix33(inv));
    TgeoMatrix33 id;
    MultiplyMatrix33(inv, m, id);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(id[i][j], i == j ? 1 : 0, 1e-12);

    TgeoMatrix33 singular = {{{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}}, keep = singular;
    EXPECT_FALSE(InvertMatrix33(singular));
    EXPECT_EQ(singular, keep);

    TgeoMatrix33 mirror;
    MirrorMatrix33(0, 1, 1, 2, mirror); // the line y = x + 1
    MakeVector3(v, 1, 0);
    TransformVector3(mirror, v, w);
    EXPECT_NEAR(w[0], -1, 1e-12);
    EXPECT_NEAR(w[1], 2, 1e-12);
    EXPECT_NEAR(Determinant33(mirror), -1, 1e-12);
}

TEST(geoBase2D, QuadrantsOfBoxesPointsAndSegments)
{
    auto all = TgeoQuadrantSet{true, true, true, true};
    EXPECT_EQ(QuadrantsOfBox(1, 1, 0, 0, 2, 2, 1e-6), all);
    // Exactly Tol beyond MaxX still counts as level in x.
    EXPECT_EQ(QuadrantsOfBox(2 + 1e-6, 1, 0, 0, 2, 2, 1e-6), all);
    EXPECT_EQ(QuadrantsOfBox(3, 1, 0, 0, 2, 2, 1e-6), (TgeoQuadrantSet{true, true, false, false}));
    EXPECT_EQ(QuadrantsOfPoint(0, 0, 1, 1, 1e-6), (TgeoQuadrantSet{false, false, false, true}));
    EXPECT_EQ(QuadrantsOfPoint(0, 0, -1, -1, 1e-6), (TgeoQuadrantSet{false, true, false, false}));
    // A sloped segment from lower-left to upper-left of the origin passes through nothing more.
    auto s = QuadrantsOfSegment(0, 0, -2, -1, -1, 1, 1e-6);
    EXPECT_TRUE(s[0] && s[1]);
    EXPECT_FALSE(s[2] || s[3]);
    EXPECT_EQ(MergeQuadrants(ClearQuadrants(), QuadrantsOfPoint(0, 0, 1, -1, 1e-6)),
              (TgeoQuadrantSet{false, false, true, false}));
}

TEST(geoBase2D, SegmentQuadrantsDoNotDependOnWhereThePointLies)
{
    // Each segment, relative to its point, passes through the quadrants given;
    // moving point and segment together must not change them.
    struct Case
    {
        double X1, Y1, X2, Y2;
        TgeoQuadrantSet Expected; // upper-left, lower-left, lower-right, upper-right
    };
    const Case cases[] = {
        {1, 2, -3, -1, {true, true, false, true}},   // upper-right to lower-left, above the point
        {3, 1, -1, -2, {false, true, true, true}},   // upper-right to lower-left, below it
        {-1, 2, 3, -1, {true, false, true, true}},   // upper-left to lower-right, above it
        {-3, 1, 1, -2, {true, true, true, false}},   // upper-left to lower-right, below it
        {-2, -1, -1, 1, {true, true, false, false}}, // stays left of the point
        {-1, -1, 1, 1, {false, true, false, true}},  // through the point
    };
    for (const Case& c : cases)
        for (auto [dx, dy] : {std::pair{0.0, 0.0}, std::pair{10.0, 10.0}, std::pair{-37.5, 4.25}, std::pair{0.0, 8.0}})
            EXPECT_EQ(QuadrantsOfSegment(dx, dy, c.X1 + dx, c.Y1 + dy, c.X2 + dx, c.Y2 + dy, 1e-6), c.Expected)
                << c.X1 << "," << c.Y1 << " - " << c.X2 << "," << c.Y2 << " moved by " << dx << "," << dy;
}

namespace
{
struct TOwnedDatum : TgeoUserData
{
    SY_CLASS(TOwnedDatum, TgeoUserData)
    explicit TOwnedDatum(int v) : Value(v) {}
    int Value;
    std::unique_ptr<TgeoUserData> Copy() const override { return std::make_unique<TOwnedDatum>(Value); }
};
struct TShared : TgeoSharedUserData
{
    SY_CLASS(TShared, TgeoSharedUserData)
};
} // namespace

TEST(geoBase2D, UserObjectCopiesOwnedSharesSharedDropsPlain)
{
    TgeoUserObject a;
    a.SetOwnedData(std::make_unique<TOwnedDatum>(7));
    auto b = a.Clone();
    auto* copy = dynamic_cast<TOwnedDatum*>(b->GetData());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a.GetData());
    EXPECT_EQ(copy->Value, 7);

    TObject plain;
    TgeoUserObject c;
    c.SetData(&plain);
    EXPECT_EQ(c.GetData(), &plain);
    EXPECT_EQ(c.Clone()->GetData(), nullptr);

    auto* shared = new TShared; // count 1, taken over by d
    {
        TgeoUserObject d;
        d.SetData(shared);
        auto e = d.Clone();
        EXPECT_EQ(shared->RefCount(), 2);
        EXPECT_EQ(e->GetData(), shared);
    }
    // Both holders released their references; the datum is gone (ASan would
    // report a leak otherwise).
}

// The inline length and normalisation the wall body's hot paths take are
// the library's VectorLength and NormalizeVector2, bit for bit, also where
// the squares under- or overflow, at -0, for infinite and NaN components:
// compiled into another unit, they must not round differently (a contracted
// multiply-add would).
TEST(geoBase2D, InlineVectorHelpersAreTheLibraryOnes)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double vectors[][2] = {
        {1, 0},           {0, -1},          {3, 4},
        {0.1, 0.2},       {-0.0, 0},        {0, 0},
        {-0.0, -0.0},     {1e-200, 3e-201}, {1e200, -3e200},
        {1e-160, 1e-160}, {inf, 1},         {1, -inf},
        {nan, 1},         {0.6, 0.8},       {12.5 - 12.4, 7.3},
        {-1e-3, 2e-3},    {5e-324, 0},      {1.0000000000000002, 0.9999999999999999}};
    const auto bits = [](double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; };
    for (const auto& v : vectors)
    {
        SCOPED_TRACE(testing::Message() << v[0] << "," << v[1]);
        const double length = VectorLength(v[0], v[1]);
        const double inlined = VectorLengthXY(v[0], v[1]);
        EXPECT_TRUE(bits(inlined, length) || (std::isnan(inlined) && std::isnan(length)));
        double x = v[0], y = v[1], ix = v[0], iy = v[1];
        const bool normalised = NormalizeVector2(x, y);
        EXPECT_EQ(NormalizeXY(ix, iy), normalised);
        EXPECT_TRUE(bits(ix, x) || (std::isnan(ix) && std::isnan(x)));
        EXPECT_TRUE(bits(iy, y) || (std::isnan(iy) && std::isnan(y)));
        // by hand: what is normalised (squares neither under- nor
        // overflowing) has the length 1 within rounding, what is not is
        // untouched
        if (normalised && length > 1e-150 && length < 1e150)
        {
            EXPECT_NEAR(std::sqrt(x * x + y * y), 1.0, 1e-15);
        }
        else if (!normalised)
        {
            EXPECT_TRUE((bits(x, v[0]) || std::isnan(v[0])) && (bits(y, v[1]) || std::isnan(v[1])));
        }
    }
}
