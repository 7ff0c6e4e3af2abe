#include "Relations/WallJoints/relWallJointRecipes.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "relTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sy::test
{
namespace
{

class WallJointRecipeTest : public RelationsTest
{
};

// The square around where the two mid lines cross, taken with the crossing
// point on the stack, is the one made from the crossing point as a handed
// out object, bit for bit, in either order of the walls, at corners, tees,
// slanted walls of different thickness, and none where the mid lines are
// parallel or too close to parallel to cross.
TEST_F(WallJointRecipeTest, TheAreaAroundTheMidLinesCrossingIsTheOneMadeFromAHandedOutPoint)
{
    struct TWallAt
    {
        double X0, Y0, X1, Y1, Thickness;
    };
    struct TCase
    {
        const char* Name;
        TWallAt First, Second;
        bool Crosses;
    };
    const TCase cases[] = {
        {"corner", {0, 0, 4, 0, 0.24}, {4, 0, 4, 4, 0.24}, true},
        {"tee", {0, 0, 6, 0, 0.3}, {3, 0, 3, 4, 0.175}, true},
        {"slanted, thicker first", {0.3, 0.1, 5.7, 2.9, 0.365}, {5.7, 2.9, 3.1, 7.3, 0.24}, true},
        {"far from the origin", {1e5 + 0.1, -2e5, 1e5 + 3.7, -2e5 + 1.3, 0.115}, {1e5 + 3.7, -2e5 + 1.3, 1e5 + 2.2, -2e5 + 5, 0.49}, true},
        {"parallel", {0, 0, 4, 0, 0.24}, {0, 1, 4, 1, 0.24}, false},
        {"all but parallel", {0, 0, 4, 0, 0.24}, {0, 1, 4, 1 + 1e-7, 0.24}, false},
    };
    MakeFloor();
    std::unique_ptr<TrelWallJointRecipe> recipe = CreateJointRecipe(9);
    ASSERT_TRUE(recipe);
    int floors = 0;
    for (const TCase& c : cases)
    {
        TFloor* floor = AddFloor("F" + std::to_string(++floors));
        const TWallAt& f = c.First;
        const TWallAt& s = c.Second;
        TWall* a = AddWall(*floor, "A", f.X0, f.Y0, f.X1, f.Y1, f.Thickness);
        TWall* b = AddWall(*floor, "B", s.X0, s.Y0, s.X1, s.Y1, s.Thickness);
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(std::string(c.Name) + (swapped ? ", swapped" : ""));
            const TgeoShell2D& s0 = *(swapped ? b : a)->GetShell();
            const TgeoShell2D& s1 = *(swapped ? a : b)->GetShell();
            // as the crossing point was taken before: handed out
            TgeoStraightLine2D m0(-1), m1(-1);
            s0.PlaceMidLine(m0);
            s1.PlaceMidLine(m1);
            std::unique_ptr<TgeoPolygon2D> expected;
            if (auto p = m0.CreateIntersectionPoint(m1, 1e-6))
            {
                const double h = 1.5 * std::max(s0.GetThickness(), s1.GetThickness());
                expected = TgeoPolygon2D::CreateRect(p->X - h, p->Y - h, p->X + h, p->Y + h);
            }
            ASSERT_EQ(expected != nullptr, c.Crosses);
            std::unique_ptr<TgeoPolygon2D> area = recipe->GetAreaPolygon(s0, s1);
            ASSERT_EQ(area != nullptr, c.Crosses);
            if (!area)
                continue;
            ASSERT_EQ(area->GetCount(), expected->GetCount());
            for (int i = 0; i < area->GetCount(); ++i)
            {
                EXPECT_EQ(std::memcmp(&area->Vertex(i).X, &expected->Vertex(i).X, sizeof(double)), 0) << i;
                EXPECT_EQ(std::memcmp(&area->Vertex(i).Y, &expected->Vertex(i).Y, sizeof(double)), 0) << i;
            }
        }
    }
}

} // namespace
} // namespace sy::test
