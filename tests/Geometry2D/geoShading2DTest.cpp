/*
 * Checks the shaded area that TgeoShading2D derives from an outline and a depth, through both
 * GetShadeArea and GetSlotShading. One table holds outlines that give a shade, compared by total
 * area and by probe points; the other holds input for which both functions return null. A last
 * test compares the outline passed in with a copy made before the call.
 */
#include "Geometry2D/geoShading2D.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace sy
{
namespace
{

std::unique_ptr<TgeoPolygon2D> Shading2DPoly(const std::vector<std::pair<double, double>>& points)
{
    auto p = TgeoPolygon2D::Create();
    for (auto [x, y] : points)
        p->AppendXY(x, y);
    return p;
}

// The sum equals the shaded area only while the loops do not overlap, since shared parts would
// count twice.
double AreaOf(const TgeoPolyLoops2D& loops)
{
    double area = 0;
    for (int i = 0; i < loops.GetCount(); ++i)
        area += loops.GetLoop(i)->GetArea();
    return area;
}

// Position 1 is taken as inside. The probes in the table keep clear of the edges, so the tolerance
// does not decide them.
bool Shaded(const TgeoPolyLoops2D& loops, double x, double y)
{
    for (int i = 0; i < loops.GetCount(); ++i)
        if (loops.GetLoop(i)->GetPointPosition(x, y, 1e-9) == 1)
            return true;
    return false;
}

const std::vector<std::pair<double, double>> kRect = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
// An L: the lower bar 2 by 1 and a column 1 by 1 above its left half.
const std::vector<std::pair<double, double>> kEll = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TEST(geoShading2D, ShadesTheBandsBelowTheUpperAndLeftEdges)
{
    struct Probe
    {
        double x, y;
        bool shaded;
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> outline;
        // The expected area is the outline minus its lit part. For the L of area 3 at depth 0.5,
        // the lit part is the L moved by (0.5, -0.5) and cut with itself: 0.75 + 0.5 + 0.25 = 1.5,
        // which leaves 1.5.
        double depth, area;
        std::vector<Probe> probes;
    } cases[] = {
        // Lit: [0.25, 2] x [0, 0.75].
        {"rectangle", kRect, 0.25, 2 - 1.75 * 0.75, {{0.1, 0.5, true}, {1, 0.9, true}, {1.9, 0.1, false}}},
        {"clockwise rectangle", {{0, 0}, {0, 1}, {2, 1}, {2, 0}}, 0.25, 2 - 1.75 * 0.75, {{0.1, 0.1, true}}},
        // The column's lower right corner shades the bar's inner corner.
        {"concave",
         kEll,
         0.5,
         1.5,
         {{1.75, 0.75, true}, {1.25, 0.75, false}, {0.25, 1.75, true}, {0.75, 1.25, false}}},
        // Deeper than the outline is wide: nothing is lit.
        {"deep", kRect, 2, 2, {{1.9, 0.1, true}}},
        {"far too deep", kRect, 1e300, 2, {{1.9, 0.1, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The polygon is a temporary that is gone after this statement, so the loops returned must
        // not refer to it.
        auto shade = TgeoShading2D::GetShadeArea(*Shading2DPoly(c.outline), c.depth);
        ASSERT_NE(shade, nullptr);
        EXPECT_NEAR(AreaOf(*shade), c.area, 1e-9);
        for (const Probe& p : c.probes)
            EXPECT_EQ(Shaded(*shade, p.x, p.y), p.shaded) << p.x << ", " << p.y;
        auto slot = TgeoShading2D::GetSlotShading(*Shading2DPoly(c.outline), c.depth);
        ASSERT_NE(slot, nullptr);
        // For a positive depth the slot shading has to cover the same area as the plain shade.
        EXPECT_NEAR(AreaOf(*slot), c.area, 1e-9);
    }
}

TEST(geoShading2D, NothingShadedWithoutDepthOrArea)
{
    // NaN fails every ordered comparison, so a check such as depth <= 0 lets it through; infinity
    // passes it as well. Both need their own cases.
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, double>> outline;
        double depth;
    } cases[] = {
        {"zero depth", kRect, 0},
        {"back face slot", kRect, -0.25},
        {"depth below tolerance", kRect, 1e-7},
        {"no number", kRect, nan},
        {"infinite", kRect, inf},
        {"empty outline", {}, 0.25},
        {"two points", {{0, 0}, {1, 0}}, 0.25},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, 0.25},
        {"vertex not a number", {{0, 0}, {nan, 0}, {1, 1}, {0, 1}}, 0.25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Nothing shaded is reported as null and not as an empty set of loops, so a caller has to
        // test the pointer first.
        EXPECT_EQ(TgeoShading2D::GetShadeArea(*Shading2DPoly(c.outline), c.depth), nullptr);
        EXPECT_EQ(TgeoShading2D::GetSlotShading(*Shading2DPoly(c.outline), c.depth), nullptr);
    }
}

TEST(geoShading2D, LeavesTheOutlineUnchanged)
{
    auto outline = Shading2DPoly(kEll);
    auto before = outline->CreateCopy();
    ASSERT_NE(TgeoShading2D::GetShadeArea(*outline, 0.5), nullptr);
    // With tolerance 0 not even a rounding difference from moving the points and moving them back
    // would pass.
    EXPECT_TRUE(outline->IsEqualPolygon(*before, 0));
}

} // namespace
} // namespace sy
