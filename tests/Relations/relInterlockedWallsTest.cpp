#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relPolygons.h"
#include "relTestSupport.h"

#include <string>

namespace sy::test
{
namespace
{

class InterlockedWallsTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
    }
    TrelWallJoint* OnlyJoint() const
    {
        TrelWallJoint* found = nullptr;
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* j = dynamic_cast<TrelWallJoint*>(child))
            {
                EXPECT_EQ(found, nullptr) << "more than one joint";
                found = j;
            }
        return found;
    }
    TFloor* Floor = nullptr;
};

// A corner or a T toothed by its joint gives its walls start and end
// interlocks; their faces threw, and with them the wall's outline with the
// toothing, every dimension polygon over it and the wall's mitre lines.
TEST_F(InterlockedWallsTest, ToothedJointsGiveOutlinesDimensionPolygonsAndMitreLines)
{
    struct Case
    {
        const char* What;
        double X0, Y0, X1, Y1; // the second wall; the first runs from (0, 0) to (4, 0)
        int Code;
    };
    const Case cases[] = {
        {"corner, first wall's layer", 4, 0, 4, 4, 11},
        {"corner, second wall's layer", 4, 0, 4, 4, 12},
        {"T, first layer", 2, 0, 2, 4, 13},
        {"T, second layer", 2, 0, 2, 4, 14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        Floor = MakeFloor();
        TWall* walls[2] = {AddWall(*Floor, "A", 0, 0, 4, 0, 0.3),
                           AddWall(*Floor, "B", c.X0, c.Y0, c.X1, c.Y1, 0.24)};
        TrelWallJoint* joint = OnlyJoint();
        ASSERT_NE(joint, nullptr);
        joint->SetJointCode(c.Code);
        TrelRule::Evaluate(joint, joint);
        ASSERT_EQ(joint->JointCode, c.Code);
        int endInterlocks = 0;
        for (TWall* wall : walls)
        {
            SCOPED_TRACE(wall->Ident());
            TgeoInterlockList2D& interlocks = *wall->GetInterlocks();
            ASSERT_EQ(interlocks.Count(), 1);
            endInterlocks += interlocks.HasStartInterlock() || interlocks.HasEndInterlock() ? 1 : 0;
            const int plain = wall->GetShell()->GetFaces().GetOutline().GetCount();
            for (uint8_t side : {0, 1})
                for (uint32_t kind : {0x70000000u, 0x80000000u})
                {
                    SCOPED_TRACE(testing::Message() << "side " << int(side) << " kind " << std::hex << kind);
                    wall->LoadViewSide(side);
                    std::unique_ptr<TgeoPolygon2D> outline;
                    ASSERT_NO_THROW(outline = wall->GetOutlinePolygon(kind));
                    ASSERT_TRUE(outline);
                    // the toothing's two corners on the face the wall is seen from
                    ASSERT_EQ(outline->GetCount(), plain + 2);
                    auto face = side == 0 ? wall->GetShell()->GetLeftFaceLine(true)
                                          : wall->GetShell()->GetRightFaceLine(true);
                    for (int i = plain; i < plain + 2; ++i)
                        EXPECT_NEAR(
                            face->GetPerpendicularDistance(outline->Vertex(i).X, outline->Vertex(i).Y), 0,
                            1e-9);
                    // a dimension polygon over the toothing measures the same points
                    TrelPolygon2D measured(wall, 0, nullptr, relPolyMeasured, kind);
                    const TgeoPolygon2D* polygon = nullptr;
                    ASSERT_NO_THROW(polygon = &measured.GetPolygon());
                    EXPECT_TRUE(polygon->IsEqualPolygon(*outline, 1e-9));
                }
            wall->LoadViewSide(0);
            // the interlock's stored boundary is one of the wall's mitre lines
            std::unique_ptr<TsgmIntersection> cuts;
            ASSERT_NO_THROW(cuts = std::make_unique<TsgmIntersection>(wall));
            EXPECT_EQ(cuts->InterlockLines->GetCount(), interlocks.GetInterlock(0)->IsInner() ? 2 : 1);
        }
        // a corner toothes both walls at their ends, a T the abutting one
        EXPECT_EQ(endInterlocks, c.Code <= 12 ? 2 : 1);
    }
}

} // namespace
} // namespace sy::test
