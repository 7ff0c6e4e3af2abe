/*
 * Measures overlap area, edge distance and the combined clearance verdict for axis-parallel
 * rectangles against a 2 by 2 square at the origin.
 */
#include "Geometry2D/geoClearance2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy
{
namespace
{

TEST(Clearance, OverlapAreaAndEdgeDistance)
{
    auto a = TgeoPolygon2D::CreateRect(0, 0, 2, 2);
    struct TCase
    {
        const char* Name;
        double X1, Y1, X2, Y2;
        double Area, Distance;
    };
    // Distance runs between edges, not areas: the inner square overlaps fully with area 1 yet
    // reports 0.5, its gap to the outline. The diagonal case measures corner (2, 2) to corner (3,
    // 3).
    const TCase cases[] = {
        {"overlapping", 1, 1, 3, 3, 1.0, 0.0},
        {"touching", 2, 0, 4, 2, 0.0, 0.0},
        {"apart", 2.5, 0, 4, 2, 0.0, 0.5},
        {"diagonally apart", 3, 3, 4, 4, 0.0, std::sqrt(2.0)},
        {"inside", 0.5, 0.5, 1.5, 1.5, 1.0, 0.5},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto b = TgeoPolygon2D::CreateRect(c.X1, c.Y1, c.X2, c.Y2);
        EXPECT_NEAR(OverlapArea(*a, *b, 1e-9), c.Area, 1e-9);
        EXPECT_NEAR(EdgeDistance(*a, *b), c.Distance, 1e-9);
    }
}

TEST(Clearance, IntrusionAllowanceAndMinimumDistance)
{
    auto a = TgeoPolygon2D::CreateRect(0, 0, 2, 2);
    auto overlap = TgeoPolygon2D::CreateRect(1.9, 0, 3, 2); // 0.2 in common
    auto apart = TgeoPolygon2D::CreateRect(2.1, 0, 3, 2);   // 0.1 away
    EXPECT_FALSE(PolygonsKeepClear(*a, *overlap, 1e-9, 0.0, 0.0));
    // An allowance of 0.2, nominally the whole overlap, is still refused; 0.25 passes.
    EXPECT_FALSE(PolygonsKeepClear(*a, *overlap, 1e-9, 0.2, 0.0));
    EXPECT_TRUE(PolygonsKeepClear(*a, *overlap, 1e-9, 0.25, 0.0));
    EXPECT_TRUE(PolygonsKeepClear(*a, *apart, 1e-9, 0.0, 0.05));
    EXPECT_FALSE(PolygonsKeepClear(*a, *apart, 1e-9, 0.0, 0.15));
    // An empty polygon has no edge to come near, so it keeps any minimum distance.
    TgeoPolygon2D empty;
    EXPECT_TRUE(PolygonsKeepClear(*a, empty, 1e-9, 0.0, 0.15));
}

} // namespace
} // namespace sy
