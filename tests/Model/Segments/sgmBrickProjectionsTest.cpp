/*
 * Checks the front, top and side views that a projection derives from a brick, along with the raw
 * box the brick is cut from. Each test sets up a brick inside a segment, adds cut position, joints
 * or slots, and calls Build only after that, so the results reflect the finished brick.
 * Rectangular bricks are checked by box sizes, a slanted and slotted one by edge and loop counts.
 */
#include "Model/Segments/sgmBrickProjections.h"
#include "sgmJointTestSupport.h"

namespace sy::test
{
namespace
{

using BrickProjectionTest = JointAttribTest;

TEST_F(BrickProjectionTest, RectangularBricks)
{
    struct Case
    {
        const char* Name;
        const char* Material;
        double Width;
        double LeftCut; // < 0: no cut position
        bool Joints;
        // Expected results. With "NF" a 0.3 wide brick still gets a raw width of 0.5; without a
        // material the raw width is the brick's own 0.3.
        double RawWidth, FrontMinX;
    } cases[] = {
        {"full brick", "NF", 0.5, -1, false, 0.5, 0},
        {"no material", "", 0.3, -1, false, 0.3, 0},
        {"offcut 0.1", "NF", 0.3, 0.1, false, 0.5, 0.1},
        // joints widen the raw brick of an uncut length only
        {"full brick with joints", "NF", 0.5, -1, true, 0.52, 0},
        {"cut brick with joints", "NF", 0.3, -1, true, 0.5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto segment = Brick(c.Material, c.Width);
        TsgmBrick& brick = BrickOf(*segment);
        if (c.LeftCut >= 0)
        {
            auto cut = std::make_unique<TsgmBrickCutPosition>(7);
            cut->SetOwner(&brick);
            // The offset goes in negated: a LeftCut of 0.1 gives an origin at -0.1, and the front
            // box then starts at +0.1 within the raw box.
            cut->Origin.SetXY(-c.LeftCut, 0);
            brick.Attributes().Add(std::move(cut));
        }
        if (c.Joints)
        {
            auto joints = std::make_unique<TsgmBrickJoints>();
            // Joints sit on both ends, so the full brick's raw width grows by twice the depth: 0.5
            // + 2 * 0.01 = 0.52.
            joints->Depth = 0.01;
            TgeoPoint2D a(0, 0.25), b(0, 0), d(c.Width, 0), e(c.Width, 0.25);
            joints->Joints.push_back(std::make_unique<TsgmBrickJoint>(joints.get(), &a, &b, 0x10000012));
            joints->Joints.push_back(std::make_unique<TsgmBrickJoint>(joints.get(), &d, &e, 0x10000012));
            brick.Attributes().Add(std::move(joints));
        }
        TsgmBrickProjection p;
        p.Build(brick, 0);
        EXPECT_NEAR(p.RawBox.GetWidth(), c.RawWidth, 1e-9);
        EXPECT_NEAR(p.Front.Box.MinX, c.FrontMinX, 1e-9);
        EXPECT_NEAR(p.Top.Box.GetHeight(), 0.24, 1e-9);
        EXPECT_NEAR(p.Side.Box.GetWidth(), 0.24, 1e-9);
        EXPECT_NEAR(p.Side.Box.GetHeight(), 0.25, 1e-9);
        // Neither a cut position nor joints may add slanted edges or face loops to a rectangular
        // outline.
        for (TsgmBrickFaces* f : {&p.Front, &p.Top, &p.Side})
        {
            EXPECT_EQ(f->SlantedEdges.GetCount(), 0);
            EXPECT_EQ(f->FaceLoopsA.GetCount(), 0);
            EXPECT_EQ(f->FaceLoopsB.GetCount(), 0);
        }
        EXPECT_EQ(&p.GetFaces(5), &p.Front);
        EXPECT_EQ(&p.GetFaces(1), &p.Top);
        EXPECT_EQ(&p.GetFaces(2), &p.Side);
    }
}

TEST_F(BrickProjectionTest, SlotsAndSlantedEnds)
{
    auto trapezoid = TgeoPolygon2D::Create();
    // Only the right side, from (0.45, 0) to (0.5, 0.25), is off-axis, hence exactly one slanted
    // edge.
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.45, 0}, {0.5, 0.25}, {0, 0.25}})
        trapezoid->AddPoint(x, y, 0);
    auto segment = Brick("NF", 0.5, trapezoid.get());
    TsgmBrick& brick = BrickOf(*segment);
    auto slot = std::make_unique<TgeoSlot2D>();
    slot->SetSize(0.05, 0.05, 0.02);
    // Well clear of the slanted end, so the two features stay separate.
    slot->SetPosition(0.1, 0.1);
    brick.Slots().Add(std::move(slot));
    TsgmBrickProjection p;
    p.Build(brick, 0);
    // the slanted right end: one edge of kind 1 in the front view, its faces
    // in the top and side views
    ASSERT_EQ(p.Front.SlantedEdges.GetCount(), 1);
    EXPECT_EQ(p.Front.SlantedEdges.GetEdge(0)->Kind, 1);
    EXPECT_EQ(p.Top.FaceLoopsA.GetCount(), 1);
    // Only the sum is fixed; how the two loops split between A and B is left open.
    EXPECT_EQ(p.Side.FaceLoopsA.GetCount() + p.Side.FaceLoopsB.GetCount(), 2);
    // the slot from the reference face: front faces B, a notch in the top
    EXPECT_EQ(p.Front.FaceLoopsB.GetCount(), 1);
    EXPECT_EQ(p.Front.SlotLoops.GetCount(), 1);
    EXPECT_EQ(p.Top.SlotLoops.GetCount(), 1);
    EXPECT_EQ(p.Top.SlotLoops.GetLoop(0)->Orientation, -1);
    EXPECT_EQ(p.Side.SlotLoops.GetCount(), 1);
}

} // namespace
} // namespace sy::test
