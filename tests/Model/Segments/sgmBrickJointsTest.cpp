/*
 * Tests the attribute that keeps a brick's joints: a mode, a profile depth and a list of joint
 * lines lying on the brick's edges. The record tests assemble a brick and its joints from bytes,
 * read them, and check how unusual modes, depths, counts and older records are taken. The other
 * tests work on objects in memory, where the updater, a rotation or a new outline may remove
 * joints that no longer fit. No test here has a joint system available, so captions and the
 * updater take their fallback paths.
 */
#include "sgmJointTestSupport.h"

#include <limits>

namespace sy::test
{
namespace
{

class BrickJointsTest : public JointAttribTest
{
protected:
    // A brick-joints record (level 2 "SGM_BRICKJOINTS" 1.0) with two joints.
    static void EmitBrickJoints(Bytes& b, uint32_t id, uint32_t owner, int32_t storedMode,
                                double depth = 0.012)
    {
        // Record id must also be listed in the attributes of the brick owner, or the reader has no
        // link from the brick to it.
        b.ClassBlock(id, 2, 1, 0, "SGM_BRICKJOINTS");
        b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().U32(10000));
        b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000011, {owner});
        b.DataBlock(id, 0x10000000, 2, 1, 0, Bytes().I32(0x20000001).F64(depth));
        b.DataBlock(id, 0x10000001, 2, 1, 0, Bytes().I32(storedMode));
        Bytes list;
        // The leading count must match the entries that follow. The left joint runs down from (0,
        // 0.25) to (0, 0) and the right one up from (0.5, 0) to (0.5, 0.25), which follows the
        // outline counterclockwise.
        list.I32(2);
        list.I32(1).F64(0).F64(0.25).F64(0).F64(0).U32(0x10000012);
        list.I32(1).F64(0.5).F64(0).F64(0.5).F64(0.25).U32(0x10000013);
        b.DataBlock(id, 0x10000022, 2, 1, 0, list);
    }
    TsgmBrickJoints* JointsOf(TsgmBrick& brick)
    {
        // The result is null both when the brick has no attribute under this ID and when the one
        // found is of another class.
        return dynamic_cast<TsgmBrickJoints*>(brick.Attributes().Find(kBrickJointsID));
    }
};

TEST(BrickJointModeTest, StoredModes)
{
    // The stored number is the mode minus one, so 0, 1, 2 become -1, 0, 1. A mode outside that
    // range, such as 7, is stored like mode 1.
    const std::pair<uint8_t, int32_t> written[] = {{0, -1}, {1, 0}, {2, 1}, {7, 0}};
    for (auto [mode, stored] : written)
        EXPECT_EQ(TsgmBrickJoints::StoredMode(mode), stored) << int(mode);
    // Reading reverses the shift, and an unknown number such as 5 falls back to mode 1.
    const std::pair<int32_t, uint8_t> read[] = {{-1, 0}, {1, 2}, {0, 1}, {5, 1}};
    for (auto [stored, mode] : read)
        EXPECT_EQ(TsgmBrickJoints::ModeFromStored(stored), mode) << stored;
}

TEST_F(BrickJointsTest, ReadWithoutSystemAndDroppedByTheUpdater)
{
    // Stored 1 and -1 are regular values, while 5 shows the fallback to mode 1 within a complete
    // record.
    struct Case
    {
        int32_t Stored;
        uint8_t Mode;
    } cases[] = {{1, 2}, {5, 1}, {-1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        TBrickBytes brick;
        brick.Id = 11;
        brick.Attributes = {20};
        brick.Material = "NF";
        Bytes b;
        brick.Emit(b);
        EmitBrickJoints(b, 20, 11, c.Stored);
        auto read = Read(b);
        auto* role = read.First<TsgmBrick>();
        ASSERT_TRUE(role);
        TsgmBrickJoints* joints = JointsOf(*role);
        ASSERT_TRUE(joints);
        EXPECT_EQ(joints->Mode, c.Mode);
        EXPECT_EQ(joints->System, nullptr);
        EXPECT_DOUBLE_EQ(joints->Depth, 0.012);
        ASSERT_EQ(joints->Joints.size(), 2u);
        EXPECT_EQ(joints->GetLeftCode(), 0x10000012);
        EXPECT_EQ(joints->GetRightCode(), 0x10000013);
        // Without a system the caption falls back to the word for unknown, while the side captions
        // still resolve.
        EXPECT_EQ(joints->GetSystemCaption(), "Unbekannt");
        EXPECT_EQ(joints->GetLeftCaption(), "Flach");
        EXPECT_EQ(joints->GetRightCaption(), "Flach");
        // The value counts tenths of a millimetre: 0.012 m gives 120.
        EXPECT_EQ(joints->GetDepthValue(), 120);
        // it draws nothing
        vm->Clear();
        TsgmBrickJointPainter().PaintObject(joints, *vm, joints, list);
        EXPECT_TRUE(Painted(joints).empty());
        // the written record keeps the mode
        if (c.Stored == 1)
        {
            auto [reread, joints2] = RoundTrip<TsgmBrickJoints>(*joints);
            ASSERT_TRUE(joints2);
            EXPECT_EQ(joints2->Mode, 2);
            EXPECT_EQ(joints2->Joints.size(), 2u);
            EXPECT_DOUBLE_EQ(joints2->Depth, 0.012);
        }
    }
    // the updater finds no system for the material: the attribute goes
    auto segment = Brick("NF");
    BrickOf(*segment).Attributes().Add(std::make_unique<TsgmBrickJoints>());
    // The attribute is added by hand first, so that its absence afterwards is the updater's doing.
    RunUpdater<TsgmBrickJointUpdater>(*segment);
    EXPECT_EQ(JointsOf(BrickOf(*segment)), nullptr);
    // and creates none
    RunUpdater<TsgmBrickJointUpdater>(*segment);
    EXPECT_EQ(JointsOf(BrickOf(*segment)), nullptr);
}

// A stored profile depth was taken as it stood: 1e6 widened the brick's raw
// box by two thousand kilometres, and no number or 1e300 overflowed the depth
// in tenths of a millimetre that the properties show.
TEST_F(BrickJointsTest, DepthsBeyondAMetreReadAsAFlatJoint)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The limit is a magnitude of 1 and includes it: 1.0 and -1.0 survive with their sign, 1.0001
    // becomes 0. NaN needs its own case because each ordered comparison with it is false, so a
    // plain "greater than 1" test would let it through.
    struct Case
    {
        double Stored, Depth;
        int32_t Value;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0, 0},
                 {inf, 0, 0},
                 {-inf, 0, 0},
                 {-1e300, 0, 0},
                 {1e6, 0, 0},
                 {1.0001, 0, 0},
                 {-1.0001, 0, 0},
                 {1.0, 1.0, 10000},
                 {-1.0, -1.0, -10000},
                 {0.0075, 0.0075, 75}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        TBrickBytes brick;
        brick.Id = 11;
        brick.Attributes.push_back(20);
        brick.Material = "NF";
        Bytes b;
        brick.Emit(b);
        EmitBrickJoints(b, 20, 11, 1, c.Stored);
        auto read = Read(b);
        auto* role = read.First<TsgmBrick>();
        ASSERT_TRUE(role);
        TsgmBrickJoints* joints = JointsOf(*role);
        ASSERT_TRUE(joints);
        // Exact equality is intended: a depth is either kept as stored or replaced by 0, never
        // rounded or clamped to the limit.
        EXPECT_EQ(joints->Depth, c.Depth);
        EXPECT_EQ(joints->GetDepthValue(), c.Value);
        // the rest of the record reads as stored
        EXPECT_EQ(joints->Mode, 2);
        EXPECT_EQ(joints->Joints.size(), 2u);
    }
}

TEST_F(BrickJointsTest, ShortJointListStopsReading)
{
    TBrickBytes brick;
    brick.Id = 11;
    brick.Attributes = {20};
    Bytes b;
    brick.Emit(b);
    b.ClassBlock(20, 2, 1, 0, "SGM_BRICKJOINTS");
    b.DataBlock(20, 0x10000000, 1, 1, 0, Bytes().U32(10000));
    b.RefBlock(20, 0x10000000, 1, 1, 0, 0x20000011, {11});
    // a count of a million joints with one joint in the block
    b.DataBlock(20, 0x10000022, 2, 1, 0, Bytes().I32(1000000).I32(1).F64(0).F64(0.25).F64(0).F64(0).U32(0x10000012));
    auto read = Read(b);
    auto* role = read.First<TsgmBrick>();
    ASSERT_TRUE(role);
    // The test accepts either outcome for the damaged record: the attribute may be missing, but if
    // it is there it holds just the one joint that was complete.
    if (TsgmBrickJoints* joints = JointsOf(*role))
    {
        EXPECT_EQ(joints->Joints.size(), 1u);
    }
}

TEST_F(BrickJointsTest, OlderJointObjectIsFreedWithoutBrickJoints)
{
    TBrickBytes brick;
    brick.Id = 11;
    // The brick refers to the older joint through a field of its own, not through its attribute
    // list.
    brick.OldJoint = 30;
    brick.Material = "NF";
    Bytes b;
    brick.Emit(b);
    b.ClassBlock(30, 1, 1, 1, "ChgBrickJoint");
    b.DataBlock(30, 0x10000022, 1, 1, 1, Bytes().I32(0x20000002).I32(0x10000001).I32(0x10000004));
    auto read = Read(b);
    auto* role = read.First<TsgmBrick>();
    ASSERT_TRUE(role);
    EXPECT_EQ(JointsOf(*role), nullptr);
    // The older object must not linger among the objects read, even though nothing was made from
    // it.
    EXPECT_TRUE(read.All<TBrickJoint>().empty());
}

TEST_F(BrickJointsTest, RotationWithoutSystem)
{
    auto segment = Brick("NF");
    auto joints = std::make_unique<TsgmBrickJoints>();
    TgeoPoint2D a(0, 0.25), b(0, 0), c(0.5, 0), d(0.5, 0.25);
    joints->Joints.push_back(std::make_unique<TsgmBrickJoint>(joints.get(), &a, &b, 0x10000012));
    joints->Joints.push_back(std::make_unique<TsgmBrickJoint>(joints.get(), &c, &d, 0x10000012));
    // After a turn by 0.01 both joints still count as upright. The next turn by 0.02 tilts them
    // too far and empties the list, yet Rotate still reports success.
    EXPECT_TRUE(joints->Rotate(0, 0, 0.01));
    EXPECT_EQ(joints->Joints.size(), 2u);
    EXPECT_TRUE(joints->Rotate(0, 0, 0.02));
    EXPECT_TRUE(joints->Joints.empty());
    // a flat or slanted joint is obsolete
    TsgmBrickJoint flat(nullptr, &a, &b, 0x10000003);
    TgeoPoint2D e(0.1, 0);
    TsgmBrickJoint slanted(nullptr, &a, &e, 0x10000012);
    TsgmBrickJoint none(nullptr, nullptr, &e, 0x10000012);
    EXPECT_TRUE(flat.IsObsolete());
    EXPECT_TRUE(slanted.IsObsolete());
    EXPECT_FALSE(none.IsObsolete());
    EXPECT_FALSE(none.IsLeft() || none.IsRight());
}

TEST_F(BrickJointsTest, FitToOutlineKeepsJointsOnEdges)
{
    auto joints = std::make_unique<TsgmBrickJoints>();
    // The joints belong to a brick 0.3 long, but the outline is 0.5 long. The left joint still
    // lies on the edge x = 0; the one at x = 0.3 is now inside the outline and is dropped rather
    // than moved to x = 0.5.
    TgeoPoint2D a(0, 0.25), b(0, 0), c(0.3, 0), d(0.3, 0.25);
    joints->Joints.push_back(std::make_unique<TsgmBrickJoint>(joints.get(), &a, &b, 0x10000012));
    joints->Joints.push_back(std::make_unique<TsgmBrickJoint>(joints.get(), &c, &d, 0x10000012));
    auto outline = TgeoPolygon2D::CreateRect(0, 0, 0.5, 0.25);
    joints->FitToOutline(*outline);
    ASSERT_EQ(joints->Joints.size(), 1u);
    EXPECT_TRUE(joints->Joints[0]->IsLeft());
}

} // namespace
} // namespace sy::test
