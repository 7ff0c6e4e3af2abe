// A wall seen from its other side: its bricks keep their place in the plan
// and their heights, on walls whose joins carry their outlines beyond their
// base points.

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegmentFilers.h"
#include "Model/Segments/sgmSegments.h"
#include "relTestSupport.h"

#include <cmath>
#include <map>
#include <utility>

namespace sy::test
{
namespace
{

class WallViewSideTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        if (HasFatalFailure())
            return;
        // (the segments' part of a wall's change of side among them)
        RegisterSegments(Hierarchy);
        Floor = MakeFloor();
    }
    void TearDown() override
    {
        Model.reset();
        UnregisterSegments();
        RelationsTest::TearDown();
    }

    // Courses of bricks over the wall's whole length, every second one
    // starting with a half brick, the last brick of a course cut to what is
    // left; the first brick has a slot cut from the reference face.
    static std::vector<TsgmBrick*> LayBricks(TWall& wall)
    {
        std::vector<TsgmBrick*> bricks;
        const double length = wall.GetShell()->GetLength();
        for (int course = 0; course < 3; ++course)
        {
            const double bottom = 0.125 + 0.25 * course;
            double x = 0;
            double piece = course % 2 ? 0.125 : 0.25;
            while (x < length - 1e-9)
            {
                const double right = std::min(length, x + piece);
                auto role = TsgmBrick::CreateRole(nullptr);
                auto* brick = static_cast<TsgmBrick*>(role.get());
                brick->SetBounds(x, bottom, right, bottom + 0.25);
                auto segment = wCreate<TsgmSegment>();
                segment->SetRole(std::move(role));
                wall.GetChildren().Add(segment.release());
                bricks.push_back(brick);
                x = right;
                piece = 0.25;
            }
        }
        auto slot = std::make_unique<TgeoSlot2D>();
        slot->SetPosition(0.05, 0.2);
        slot->SetSize(0.1, 0.1, 0.05);
        bricks.front()->Slots().Add(std::move(slot));
        return bricks;
    }

    // The stretch of the wall's axis a stretch of the elevation covers in
    // the plan, seen from the wall's present side.
    static std::pair<double, double> AlongAxis(const TgeoShell2D& shell, double x0, double x1)
    {
        auto toPlan = shell.GetElevationToPlanTransform();
        double dx = 0, dy = 0;
        shell.GetAxis().GetUnitDirection(dx, dy);
        double ax = x0, ay = 0, bx = x1, by = 0;
        toPlan->TransformPoint(ax, ay);
        toPlan->TransformPoint(bx, by);
        const double a = ax * dx + ay * dy, b = bx * dx + by * dy;
        return {std::min(a, b), std::max(a, b)};
    }

    // The same of the wall's plan outline.
    static std::pair<double, double> OutlineAlongAxis(const TgeoShell2D& shell)
    {
        double dx = 0, dy = 0;
        shell.GetAxis().GetUnitDirection(dx, dy);
        const TgeoPolygon2D& outline = shell.GetFaces().GetOutline();
        double lo = 1e300, hi = -1e300;
        for (int i = 0; i < outline.GetCount(); ++i)
        {
            const double t = outline.Vertex(i).X * dx + outline.Vertex(i).Y * dy;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        return {lo, hi};
    }

    TFloor* Floor = nullptr;
};

// Seen from the other side, a wall mirrors its elevation outline; its bricks
// stayed where they were in the elevation, so each moved to the mirrored
// place in the plan.
TEST_F(WallViewSideTest, BricksKeepTheirPlaceInThePlanFromEitherSide)
{
    // the outline of an L-shaped house, its thickness outside, two inner
    // walls butting into it: joins carry outlines beyond the base points
    struct TPlan
    {
        const char* Ident;
        double X0, Y0, X1, Y1, Thickness;
    };
    const TPlan plans[] = {
        {"W1", 0, 0, 14, 0, 0.365}, {"W2", 14, 0, 14, 6, 0.365}, {"W3", 14, 6, 8, 6, 0.365},
        {"W4", 8, 6, 8, 12, 0.365}, {"W5", 8, 12, 0, 12, 0.365}, {"W6", 0, 12, 0, 0, 0.365},
        {"W7", 5, 0, 5, 6, 0.175},  {"W8", 0, 6, 8, 6, 0.175},
    };
    std::vector<TWall*> walls;
    for (const TPlan& p : plans)
        walls.push_back(AddWall(*Floor, p.Ident, p.X0, p.Y0, p.X1, p.Y1, p.Thickness));
    std::map<TWall*, std::vector<TsgmBrick*>> bricks;
    for (TWall* wall : walls)
        bricks[wall] = LayBricks(*wall);
    int beyond = 0;
    for (size_t w = 0; w < walls.size(); ++w)
    {
        TWall* wall = walls[w];
        SCOPED_TRACE(wall->Ident());
        TgeoShell2D& shell = *wall->GetShell();
        const std::pair<double, double> outline = OutlineAlongAxis(shell);
        // (the outline runs beyond the base points on several walls)
        const TPlan& plan = plans[w];
        beyond += outline.second - outline.first > std::hypot(plan.X1 - plan.X0, plan.Y1 - plan.Y0) + 0.1;
        struct TPlace
        {
            std::pair<double, double> Plan;
            double Left, Bottom, Top, SlotY, SlotTop, SlotDepth;
        };
        auto placeOf = [&shell](TsgmBrick* b)
        {
            TPlace p{AlongAxis(shell, b->Left(), b->Right()), b->Left(), b->Bottom(), b->Top(), 0, 0, 0};
            if (b->Slots().Count() > 0)
            {
                const TgeoSlot2D& slot = *b->Slots().GetItem(0);
                p.SlotY = slot.GetY();
                p.SlotTop = slot.GetY() + slot.GetHeight();
                p.SlotDepth = slot.GetDepth();
            }
            return p;
        };
        std::vector<TPlace> first;
        for (TsgmBrick* b : bricks[wall])
            first.push_back(placeOf(b));
        for (const uint8_t side : {uint8_t{1}, uint8_t{0}, uint8_t{1}, uint8_t{0}})
        {
            SCOPED_TRACE(static_cast<int>(side));
            wall->SetViewSide(side);
            ASSERT_EQ(wall->GetViewSide(), side);
            const std::vector<TsgmBrick*>& laid = bricks[wall];
            for (size_t i = 0; i < laid.size(); ++i)
            {
                SCOPED_TRACE(i);
                const TPlace now = placeOf(laid[i]);
                EXPECT_NEAR(now.Plan.first, first[i].Plan.first, 1e-9);
                EXPECT_NEAR(now.Plan.second, first[i].Plan.second, 1e-9);
                EXPECT_GE(now.Plan.first, outline.first - 1e-9);
                EXPECT_LE(now.Plan.second, outline.second + 1e-9);
                EXPECT_NEAR(now.Bottom, first[i].Bottom, 1e-9);
                EXPECT_NEAR(now.Top, first[i].Top, 1e-9);
                // back on the first side the elevation is the first one
                if (side == 0)
                {
                    EXPECT_NEAR(now.Left, first[i].Left, 1e-9);
                }
                // a slot keeps its heights and is cut from the face it was
                // cut from, which is the reference face on one side only
                EXPECT_NEAR(now.SlotY, first[i].SlotY, 1e-9);
                EXPECT_NEAR(now.SlotTop, first[i].SlotTop, 1e-9);
                EXPECT_NEAR(now.SlotDepth, side == 0 ? first[i].SlotDepth : -first[i].SlotDepth, 1e-12);
            }
        }
    }
    EXPECT_GT(beyond, 1);
}

} // namespace
} // namespace sy::test
