/*
 * Turns hand-made bytes of old brick joint records into joint objects and checks what comes out.
 * The fixture fills a class hierarchy, a stream reader creates the joints from a class block and
 * its data items, and the tests compare system code, left type and right type. One test hands
 * single items straight to the joint's reader, another writes a joint and reads it back. The
 * remaining two work in memory: what may be changed on a locked joint, and how a joint system
 * adapts one side to the other.
 */
#include "Deprecated/wBrickJoints.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"
#include "Root/wRoot.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{

class BrickJointTest : public ::testing::Test
{
protected:
    // Every test starts with a fresh hierarchy. The root classes are registered first and the
    // joints second; TearDown takes them back in the opposite order.
    void SetUp() override
    {
        RegisterRoot(Hierarchy);
        RegisterOldBrickJoints(Hierarchy);
    }
    void TearDown() override
    {
        UnregisterOldBrickJoints();
        UnregisterRoot();
    }

    // The reader hands out raw pointers, which are wrapped here at once, so the joints outlive the
    // local reader and are freed with the returned vector.
    std::vector<std::unique_ptr<TObject>> Read(const Bytes& b)
    {
        TspReader reader(StreamOf(b), "test", &Hierarchy);
        reader.Read();
        std::vector<std::unique_ptr<TObject>> r;
        for (TObject* o : reader.CreatedObjects())
            r.emplace_back(o);
        return r;
    }

    TspFilerHierarchy Hierarchy;
};

TEST_F(BrickJointTest, OlderRecordsByMinorVersion)
{
    struct Case
    {
        const char* Name;
        const char* Signature;
        int32_t Minor;
        Bytes Data;  // the 0x10000022 item
        Bytes Sides; // the 0x10000002 item, empty for none
        int32_t System, Left, Right;
        bool Locked;
    };
    std::vector<Case> cases;
    // 1.0 with groove and tongue: no types stored, both stay "no statement"
    cases.push_back({"1.0 groove", "ChgBrickJoint", 0, Bytes().I32(0x20000001), Bytes(), 0x20000001, 0x10000011,
                     0x10000011, false});
    // 1.0 profiled: the types follow
    cases.push_back({"1.0 profiled", "LckBrickJoint", 0, Bytes().I32(0x20000002).I32(0x10000001).I32(0x10000002),
                     Bytes(), 0x20000002, 0x10000001, 0x10000002, true});
    // From minor version 1 the types follow for the groove system too, so the left side is
    // 0x10000012 as stored. The same system in a 1.0 record has nothing after its code.
    cases.push_back({"1.1", "ChgBrickJoint", 1, Bytes().I32(0x20000001).I32(0x10000012).I32(0x10000011), Bytes(),
                     0x20000001, 0x10000012, 0x10000011, false});
    // 1.0 with a sides item: groove on the right, milled on the left
    cases.push_back({"1.0 sides", "ChgBrickJoint", 0, Bytes().I32(0x20000001), Bytes().I32(2).I32(1), 0x20000001,
                     0x10000013, 0x10000012, false});
    // The sides item wins over stored types: the data gives 0x10000011 for both sides, but side
    // values 1 and 0 lead to 0x10000012 on the left and 0x10000011 on the right.
    cases.push_back({"1.1 types after sides", "ChgBrickJoint", 1,
                     Bytes().I32(0x20000001).I32(0x10000011).I32(0x10000011), Bytes().I32(1).I32(0), 0x20000001,
                     0x10000012, 0x10000011, false});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Bytes b;
        b.ClassBlock(5, 1, 1, c.Minor, c.Signature);
        // Sides are written ahead of the data item, so the reader has to hold on to them until the
        // system code and types have been read.
        if (!c.Sides.v.empty())
            b.DataBlock(5, 0x10000002, 1, 1, c.Minor, c.Sides);
        b.DataBlock(5, 0x10000022, 1, 1, c.Minor, c.Data);
        auto objects = Read(b);
        ASSERT_EQ(objects.size(), 1u);
        auto* joint = dynamic_cast<TBrickJoint*>(objects[0].get());
        ASSERT_TRUE(joint);
        // Compared in both directions: the changeable signature must not create a locked joint,
        // nor the locked one a changeable joint.
        EXPECT_EQ(dynamic_cast<TLockedBrickJoint*>(joint) != nullptr, c.Locked);
        EXPECT_EQ(joint->SystemCode, c.System);
        EXPECT_EQ(joint->LeftType, c.Left);
        EXPECT_EQ(joint->RightType, c.Right);
    }
}

TEST_F(BrickJointTest, ReaderRefusesOtherItemsAndShortData)
{
    TBrickJointReader reader(TChangeableBrickJoint::StaticClass(), "ChgBrickJoint");
    TChangeableBrickJoint joint;
    // Builds a single item without any stream around it. Writing moves the position on, hence the
    // Rewind before the reader gets the block.
    auto block = [](uint32_t tag, int32_t minor, const Bytes& data)
    {
        auto b = std::make_unique<TspDataBlock>(1, tag, 1);
        b->SetVersion(1, minor);
        b->WritableData().WriteBuffer(data.v.data(), static_cast<int64_t>(data.v.size()));
        b->Rewind();
        return b;
    };
    EXPECT_FALSE(reader.ReadData(*block(0x10000001, 1, Bytes().I32(1)), &joint));
    // the system code is kept, the missing types are not invented
    EXPECT_FALSE(reader.ReadData(*block(0x10000022, 1, Bytes().I32(0x20000002).I32(0x10000001)), &joint));
    EXPECT_EQ(joint.SystemCode, 0x20000002);
    // The item held one type, 0x10000001, where two are needed. It is not taken over alone: the
    // left side stays at 0x10000011.
    EXPECT_EQ(joint.LeftType, 0x10000011);
    EXPECT_FALSE(reader.ReadData(*block(0x10000002, 1, Bytes()), &joint));
}

TEST_F(BrickJointTest, WrittenRecordReadsBack)
{
    auto joint = std::make_unique<TChangeableBrickJoint>();
    joint->SetTypes(0x10000001, 0x10000004, 0);
    EXPECT_EQ(joint->SystemCode, 0x20000002);
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(joint.get());
        // The bytes are taken from the stream right after this scope, so the writer has to be
        // flushed and gone by then.
        writer.Flush();
    }
    TspReader reader(std::make_unique<TspMemoryStream>(out.Memory()->Bytes()), "test", &Hierarchy);
    reader.Read();
    std::vector<std::unique_ptr<TObject>> objects;
    for (TObject* o : reader.CreatedObjects())
        objects.emplace_back(o);
    ASSERT_EQ(objects.size(), 1u);
    auto* read = dynamic_cast<TChangeableBrickJoint*>(objects[0].get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SystemCode, 0x20000002);
    EXPECT_EQ(read->LeftType, 0x10000001);
    EXPECT_EQ(read->RightType, 0x10000004);
}

TEST_F(BrickJointTest, ChangeableAndLockedKinds)
{
    TChangeableBrickJoint c;
    c.SetTypes(0x10000012, 0x10000001, 3);
    EXPECT_EQ(c.SystemCode, 0x20000001);
    EXPECT_EQ(c.Flag, 3);
    c.Swap();
    EXPECT_EQ(c.LeftType, 0x10000001);
    EXPECT_EQ(c.RightType, 0x10000012);
    // Neither setter shows on a locked joint: the system remains 0x20000001 and the left type
    // 0x10000011. Reading a record does fill one, as the profiled 1.0 case shows.
    TLockedBrickJoint l;
    l.SetTypes(0x10000001, 0x10000001, 1);
    l.SetSystemCode(0x20000002);
    l.Swap();
    EXPECT_EQ(l.SystemCode, 0x20000001);
    EXPECT_EQ(l.LeftType, 0x10000011);
}

TEST_F(BrickJointTest, OlderSystemsAdjustTheOtherSide)
{
    const TBrickJointSystem* profiled = TBrickJointSystems::Instance().Find(0x20000002);
    const TBrickJointSystem* groove = TBrickJointSystems::Instance().Find(0x20000001);
    ASSERT_TRUE(profiled && groove);
    // An unknown code gives null, so a result of Find has to be tested before use.
    EXPECT_EQ(TBrickJointSystems::Instance().Find(0x20000000), nullptr);
    EXPECT_EQ(profiled->CreateTypeList(true).size(), 3u);
    EXPECT_EQ(groove->CreateTypeList(true).size(), 2u);
    EXPECT_EQ(groove->CreateTypeList(false).back().TypeCode, 0x10000013);
    // Expected is the new type of the side being adjusted, given the flag and both present types.
    // The flag can decide alone: groove with 0x10000012 and 0x10000013 keeps 0x10000013 when it is
    // false and falls back to 0x10000011 when it is true.
    struct Case
    {
        const TBrickJointSystem* System;
        bool Flag;
        int32_t Left, Right, Expected;
    } cases[] = {
        {profiled, true, 0x10000001, 0x10000002, 0x10000003},
        {profiled, false, 0x10000001, 0x10000003, 0x10000002},
        {profiled, false, 0x10000002, 0x10000002, 0x10000001},
        {profiled, false, 0x10000002, 0x10000003, 0x10000001},
        {groove, false, 0x10000012, 0x10000012, 0x10000011},
        {groove, false, 0x10000012, 0x10000013, 0x10000013},
        {groove, true, 0x10000012, 0x10000013, 0x10000011},
        {groove, true, 0x10000011, 0x10000012, 0x10000012},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Left) + "/" + std::to_string(c.Right));
        EXPECT_EQ(c.System->AdjustRight(c.Flag, c.Left, c.Right), c.Expected);
        // the mirror image
        EXPECT_EQ(c.System->AdjustLeft(c.Flag, c.Right, c.Left), c.Expected);
    }
}

} // namespace
