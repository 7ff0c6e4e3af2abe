/*
 * Checks how blocks and block plans are read from a byte stream and written back, and how plans
 * get their angle, number and labels. TBlockRecord holds the fields of one record and Emit turns
 * them into bytes; ReadBlock adds a root list and reads the model, so a test changes a field and
 * looks at the resulting object. For writing, BlocksAt cuts an object's blocks out of the written
 * stream, to be compared with bytes built in the test. Objects that were read belong to
 * TModelRead::Objects, so a test must release one there before a floor takes it.
 */
#include "blkTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"

#include <cmath>
#include <set>

namespace sy::test
{
namespace
{

// The blocks of one object at the given class levels, in stream order.
std::vector<uint8_t> BlocksAt(const std::vector<uint8_t>& stream, uint32_t id, std::set<int32_t> levels)
{
    std::vector<uint8_t> out;
    for (const TBlockHeader& h : BlockHeaders(stream))
    {
        // Type 0 marks the class block, which is left out here; expected bytes must therefore be
        // built without it.
        if (h.Id != id || h.Type == 0 || !levels.count(h.Level))
            continue;
        uint32_t size = 0;
        // The size at offset 4 counts only what follows the first eight bytes, so a block with
        // size 20 takes up 28 bytes. memcpy is used because a block may start at an address not
        // aligned for uint32_t.
        std::memcpy(&size, stream.data() + h.Offset + 4, 4);
        out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(h.Offset),
                   stream.begin() + static_cast<std::ptrdiff_t>(h.Offset + 8 + size));
    }
    return out;
}

// The fields of a "BLOCK_POLYGON" record at its level 4; empty parts are left out.
struct TBlockRecord
{
    uint32_t Id = 10;
    int32_t Major = 1, Minor = 1;
    // The vertices run counter-clockwise. The same rectangle given clockwise leaves the geometry
    // unbuilt, see DamagedFieldsLeaveTheDefaults.
    std::vector<std::pair<double, double>> Outline{{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    bool WithLabel = true;
    double LabelAngle = 0.5, LabelX = 2, LabelY = 1.5;
    double Origin[2] = {0, 0}, Axis1[2] = {1, 0}, Axis2[2] = {0, 1};
    bool WithGrouping = true;
    int32_t Grouping = 1; // as stored (minor >= 1)
    bool Automatic = true; // as stored (minor 0)
    std::string Depiction = "Fein";
    std::vector<int32_t> Aligns{1, 0}; // horizontal, vertical as stored; fewer: a cut block
    std::vector<uint32_t> Entries, Group, Plan;

    // The order of the blocks matters: WritesTheBlockLevelByteForByte compares this output with
    // the writer's, so moving a block here breaks that test even if reading still works. Pass
    // classBlock = false when comparing with BlocksAt.
    void Emit(Bytes& b, bool classBlock = true) const
    {
        const int32_t L = 4;
        if (classBlock)
            b.ClassBlock(Id, L, Major, Minor, "BLOCK_POLYGON");
        Bytes polygon;
        polygon.I32(0).I32(static_cast<int32_t>(Outline.size()));
        for (auto [x, y] : Outline)
            polygon.F64(x).F64(y);
        b.DataBlock(Id, 0x10000003, L, Major, Minor, polygon);
        if (WithLabel)
            b.DataBlock(Id, 0x10000018, L, Major, Minor,
                        Bytes()
                            .F64(LabelAngle)
                            .F64(LabelX)
                            .F64(LabelY)
                            .F64(Origin[0])
                            .F64(Origin[1])
                            .F64(Axis1[0])
                            .F64(Axis1[1])
                            .F64(Axis2[0])
                            .F64(Axis2[1]));
        // The payload depends on the minor version: a single byte from Automatic at minor 0, a
        // 32-bit number from Grouping from minor 1 on. The field that does not apply is ignored.
        if (WithGrouping)
            b.DataBlock(Id, 0x10000019, L, Major, Minor,
                        Minor < 1 ? Bytes().U8(Automatic ? 1 : 0) : Bytes().I32(Grouping));
        Bytes main;
        main.Str(Depiction);
        for (int32_t a : Aligns)
            main.I32(a);
        b.DataBlock(Id, 0x10000000, L, Major, Minor, main);
        // An empty list writes no reference block at all, rather than one with a count of zero.
        if (!Entries.empty())
            b.RefBlock(Id, 0x10000000, L, Major, Minor, 0x20000014, Entries);
        if (!Group.empty())
            b.RefBlock(Id, 0x10000019, L, Major, Minor, 0x20000001, Group);
        if (!Plan.empty())
            b.RefBlock(Id, 0x10000001, L, Major, Minor, 0x20000000, Plan);
    }
};

class BlockRecordsTest : public BlocksTest
{
protected:
    // The returned pointer is owned by read and is valid only as long as read keeps the object.
    // Blocks in extra come first in the stream, and only the record's own id is put in the root
    // list.
    TblockPolygon* ReadBlock(const TBlockRecord& record, TModelRead& read, Bytes extra = Bytes())
    {
        Bytes b;
        b.Append(extra);
        record.Emit(b);
        b.RootList({record.Id});
        read = Read(b);
        return read.First<TblockPolygon>();
    }
};

TEST_F(BlockRecordsTest, ReadsEveryMinorsGrouping)
{
    struct TCase
    {
        int32_t Minor;
        int32_t Stored;
        bool Automatic;
        uint8_t Expected;
    };
    // At minor 0 only the flag counts: true gives bgAutomatic, false bgExternal. At minor 1 the
    // number counts: 1 is automatic, 0 external, and numbers outside these two, here -1 and 9,
    // become bgUndecided instead of being cast into the field.
    const TCase cases[] = {{0, 0, true, bgAutomatic}, {0, 0, false, bgExternal},   {1, 1, false, bgAutomatic},
                           {1, 0, false, bgExternal}, {1, -1, false, bgUndecided}, {1, 9, false, bgUndecided}};
    MakeFloor();
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Minor) + "/" + std::to_string(c.Stored));
        TBlockRecord r;
        r.Minor = c.Minor;
        r.Grouping = c.Stored;
        r.Automatic = c.Automatic;
        TModelRead read;
        TblockPolygon* block = ReadBlock(r, read);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->Grouping, c.Expected);
    }
}

TEST_F(BlockRecordsTest, ReadsOutlineLabelSystemAndAnchors)
{
    MakeFloor();
    TBlockRecord r;
    // Turns the first axis from (1, 0) to (0, 1), a quarter turn, hence the expected angle of pi /
    // 2.
    r.Axis1[0] = 0;
    r.Axis1[1] = 1;
    // Stored anchors are not the field values. The horizontal 5 is out of the ordinary and must
    // arrive as 2; the vertical 1 also arrives as 2, and the writing test shows the counterpart,
    // where a field value of 1 is stored as 2.
    r.Aligns = {5, 1};
    TModelRead read;
    TblockPolygon* block = ReadBlock(r, read);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->GetGeometry().IsBuilt());
    EXPECT_EQ(block->GetPolygon().GetCount(), 4);
    EXPECT_DOUBLE_EQ(block->LabelAngle, 0.5);
    EXPECT_DOUBLE_EQ(block->GetLabelPosition().X, 2);
    EXPECT_NEAR(block->GetAngle(), M_PI / 2, 1e-12);
    EXPECT_EQ(block->LabelHorzAlign, 2);
    EXPECT_EQ(block->LabelVertAlign, 2);
    std::string depiction;
    block->GetDepictionName(depiction);
    EXPECT_EQ(depiction, "Fein");
}

TEST_F(BlockRecordsTest, DamagedFieldsLeaveTheDefaults)
{
    MakeFloor();
    struct TCase
    {
        const char* Name;
        std::vector<std::pair<double, double>> Outline;
        std::vector<int32_t> Aligns;
        bool Built;
    };
    const TCase cases[] = {
        {"clockwise outline", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}, {1, 0}, false},
        {"infinite vertex", {{0, 0}, {INFINITY, 0}, {4, 3}, {0, 3}}, {1, 0}, false},
        {"two vertices", {{0, 0}, {4, 0}}, {1, 0}, false},
        {"the last anchor missing", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {2}, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TBlockRecord r;
        r.Outline = c.Outline;
        r.Aligns = c.Aligns;
        TModelRead read;
        TblockPolygon* block = ReadBlock(r, read);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetGeometry().IsBuilt(), c.Built);
        // an unbuilt block contains and collects nothing
        TblockPolygon& other = *block;
        // The block is tested against itself: a built one contains itself, an unbuilt one must
        // answer false.
        EXPECT_EQ(block->Contains(other), c.Built);
        // The vertices are kept even when no geometry could be built from them, so the count
        // follows the record and not IsBuilt.
        EXPECT_EQ(block->GetPolygon().GetCount(), static_cast<int>(c.Outline.size()));
        // The horizontal anchor 2 is present in the cut record, yet 1 is expected: the two anchors
        // are taken together or not at all.
        if (c.Aligns.size() < 2)
        {
            EXPECT_EQ(block->LabelHorzAlign, 1);
            EXPECT_EQ(block->LabelVertAlign, 0);
        }
    }
}

// Regression: the group and the plan were taken as whatever object the
// file named, and kept as plain pointers.
TEST_F(BlockRecordsTest, ReferencesAreTakenOnlyByClass)
{
    MakeFloor();
    // another block stands for a model object of the wrong class
    TBlockRecord other;
    other.Id = 20;
    TBlockRecord r;
    r.Group = {20};
    r.Plan = {20};
    // The second 20 stands behind the unknown 21 to tell stopping from skipping: it would be
    // reached only if reading went on past the gap.
    r.Entries = {20, 21, 20};
    Bytes extra;
    other.Emit(extra);
    TModelRead read;
    TblockPolygon* block = nullptr;
    {
        Bytes b;
        b.Append(extra);
        r.Emit(b);
        b.RootList({r.Id, other.Id});
        read = Read(b);
        // Both records give a TblockPolygon, so First could return the wrong one. Only the record
        // under test names entries, which makes the pending count tell them apart.
        for (TblockPolygon* candidate : read.All<TblockPolygon>())
            if (candidate->GetEntries().PendingCount() > 0)
                block = candidate;
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetGroup(), nullptr);
    EXPECT_EQ(block->GetFloorPlan(), nullptr);
    // the model object is kept pending; the unknown id stops the list
    EXPECT_EQ(block->GetEntries().PendingCount(), 1);

    // a group outside the model's table is dropped when the block is inserted
    TFloor* floor = MakeFloor();
    TgrpGroupTable foreign;
    TgrpGroup* stranger = foreign.GetOrAddGroup("Fremd");
    block->LoadGroup(stranger);
    block->Grouping = bgExternal;
    // Ownership has to leave the read before the floor's children take the block, or it would be
    // freed twice.
    for (auto& o : read.Objects)
        if (o.get() == block)
            o.release();
    // as a model read from a file is inserted: the read state gives way
    block->SetState(osDetached);
    floor->GetChildren().Add(block);
    EXPECT_NE(block->GetGroup(), stranger);
}

TEST_F(BlockRecordsTest, PendingEntriesHeldWeaklyResolveAtInsertion)
{
    TFloor* floor = MakeFloor();
    TWall32Record kept, gone;
    kept.Id = 11;
    gone.Id = 12;
    gone.Ident = "W2";
    TBlockRecord r;
    r.Entries = {11, 12};
    Bytes b;
    kept.Emit(b);
    gone.Emit(b);
    r.Emit(b);
    b.RootList({11, 12, 10});
    TModelRead read = Read(b);
    TblockPolygon* block = read.First<TblockPolygon>();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetEntries().PendingCount(), 2);
    std::vector<TWall*> walls = read.All<TWall>();
    ASSERT_EQ(walls.size(), 2u);
    // Picked by name, so the test does not depend on the order in which All returns the walls. The
    // record kept at its defaults is "W1".
    TWall* keptWall = walls[0]->Ident() == "W1" ? walls[0] : walls[1];
    TWall* goneWall = keptWall == walls[0] ? walls[1] : walls[0];
    // the wall is freed while the block still waits for insertion
    for (auto& o : read.Objects)
        if (o.get() == goneWall)
            o.reset();
    for (auto& o : read.Objects)
        if (o.get() == block)
            o.release();
    // The lock keeps the collation queued, as ChangesWhileLockedAreQueuedAndCollatedOnce shows.
    // The members seen before EndUpdate therefore come from the pending entries and not from the
    // geometry; checking after it would no longer prove that.
    TUpdateLocks::Instance()->BeginUpdate();
    block->SetState(osDetached);
    floor->GetChildren().Add(block);
    // restored without a geometry test, and the freed wall is skipped
    EXPECT_EQ(Members(*block), std::vector<TWall*>{keptWall});
    TUpdateLocks::Instance()->EndUpdate();
}

TEST_F(BlockRecordsTest, WritesTheBlockLevelByteForByte)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 1, 1, 2, 1);
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 4, 3));
    block->LabelAngle = 0.5;
    block->GetLabelPosition() = TgeoPoint2D(2, 1.5);
    block->LabelVertAlign = 1;
    block->LabelHorzAlign = 0;
    block->SetDepiction("Fein");
    auto plan = wCreate<TblockFloorPlan>();
    TblockFloorPlan* p = plan.get();
    floor->GetChildren().Add(plan.release());
    p->AddBlock(block);
    // The expected record names this wall as its only entry, so the comparison makes sense only
    // once the block has collected it.
    ASSERT_EQ(Members(*block), std::vector<TWall*>{wall});

    const std::vector<uint8_t> stream = Written({block});
    TBlockRecord r;
    r.Id = IdOf(block);
    r.LabelAngle = 0.5;
    r.Grouping = 1;
    // Horizontal 0 is stored as it is, while the vertical field value 1 is stored as 2.
    r.Aligns = {0, 2};
    r.Entries = {IdOf(wall)};
    r.Group = {IdOf(block->GetGroup())};
    r.Plan = {IdOf(p)};
    r.Outline.clear();
    // The corners are taken from the block itself, so the expected bytes follow its own starting
    // vertex and order, whatever Rect delivers.
    for (int i = 0; i < block->GetPolygon().GetCount(); ++i)
        r.Outline.emplace_back(block->GetPolygon().GetPoint(i)->X, block->GetPolygon().GetPoint(i)->Y);
    Bytes expected;
    r.Emit(expected, false);
    EXPECT_EQ(BlocksAt(stream, r.Id, {4}), expected.v);
    // BlocksAt drops the class block, so its version and level are checked here separately.
    for (const TBlockHeader& h : BlockHeaders(stream))
        if (h.Id == r.Id && h.Type == 0)
        {
            EXPECT_EQ(h.Major, 1);
            EXPECT_EQ(h.Minor, 1);
            EXPECT_EQ(h.Level, 4);
        }
}

// ---------------------------------------------------------------- block plans

TEST_F(BlocksTest, APlanKeepsTheFirstDirectionUnlessOneDiffers)
{
    struct TCase
    {
        double Second;
        double Expected;
    };
    const double a = 0.3;
    // Angles are in radians. A difference of 0.0171 still keeps the first block's 0.3, one of
    // 0.0173 resets the plan to 0, so the limit lies between them. The second block's angle is
    // never adopted, nor is a mean formed.
    const TCase cases[] = {{a, a}, {a + 0.01, a}, {a - 0.0171, a}, {a + 0.0173, 0}, {a + 0.02, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Second);
        TFloor* floor = MakeFloor();
        TblockPolygon* first = AddBlock(*floor, *Rect(0, 0, 2, 2));
        TblockPolygon* second = AddBlock(*floor, *Rect(4, 0, 6, 2));
        first->GetSystem().SetOriginAndAngle(0, 0, a);
        second->GetSystem().SetOriginAndAngle(0, 0, c.Second);
        auto plan = wCreate<TblockFloorPlan>();
        plan->AddBlock(first);
        plan->AddBlock(second);
        EXPECT_NEAR(plan->Angle, c.Expected, 1e-12);
        std::unique_ptr<TgeoOBB2D> area = plan->CreatePrintArea();
        // The area may be turned by the plan's angle, so its upright bounding box is compared, and
        // only as a lower limit: it must reach at least from x = 0 of the first block to x = 6 of
        // the second.
        std::unique_ptr<TgeoBoundingBox2D> box = area->GetBoundingBox();
        EXPECT_LE(box->MinX, 1e-9);
        EXPECT_GE(box->MaxX, 6 - 1e-9);
    }
}

TEST_F(BlocksTest, PastedPlansNumberOnFromTheGreatest)
{
    struct TCase
    {
        std::vector<std::string> Numbers;
        const char* Expected;
    };
    // the greatest 32-bit number goes on instead of wrapping round
    const TCase cases[] = {{{"1", "2", "7"}, "8"}, {{"A", "B"}, "1"}, {{"Plan 3b"}, "4"}, {{}, "2"},
                           {{"2147483647"}, "2147483648"}};
    for (const TCase& c : cases)
    {
        TFloor* floor = MakeFloor();
        for (const std::string& n : c.Numbers)
        {
            auto plan = wCreate<TblockFloorPlan>();
            plan->Number = n;
            floor->GetChildren().Add(plan.release());
        }
        auto pasted = wCreate<TblockFloorPlan>();
        // With other plans present the pasted one carries "0" and cannot be the greatest itself.
        // On an empty floor its own "1" is the start, which gives "2".
        pasted->Number = c.Numbers.empty() ? "1" : "0";
        pasted->PastedInto(floor);
        EXPECT_EQ(pasted->Number, c.Expected);
    }
}

TEST_F(BlocksTest, PlanLabelsFollowTheGroupNameOrder)
{
    TFloor* floor = MakeFloor();
    // Numbers within names are compared as numbers: "B 9" comes before "B 10". Plain text order
    // would put "B 10" first and give "A, C, B".
    Table().GetOrAddGroup("B 10")->Label = "C";
    Table().GetOrAddGroup("B 9")->Label = "B";
    Table().GetOrAddGroup("A")->Label = "A";
    TblockPolygon* c = AddBlock(*floor, *Rect(0, 0, 1, 1), bgExternal, "C");
    TblockPolygon* b = AddBlock(*floor, *Rect(2, 0, 3, 1), bgExternal, "B");
    TblockPolygon* a = AddBlock(*floor, *Rect(4, 0, 5, 1), bgExternal, "A");
    auto plan = wCreate<TblockFloorPlan>();
    // Added in reverse, so that keeping the order of insertion would show up as "C, B, A".
    for (TblockPolygon* block : {c, b, a})
        plan->AddBlock(block);
    EXPECT_EQ(plan->GetBlockLabels(), "A, B, C");
    EXPECT_EQ(plan->GetFirstGroupName(), "A");
    EXPECT_EQ(c->GetFloorPlan(), plan.get());
    // The blocks stay on the floor and outlive the plan, so its destruction must clear their
    // pointers back to it.
    plan.reset();
    EXPECT_EQ(c->GetFloorPlan(), nullptr);
}

TEST_F(BlocksTest, PlanRecordsReadHiddenAndTakeOnlyBlocks)
{
    MakeFloor();
    TBlockRecord block;
    block.Id = 10;
    const uint32_t id = 30;
    Bytes b;
    block.Emit(b);
    b.ClassBlock(id, 3, 1, 0, "BLOCK_FLOORPLAN");
    b.DataBlock(id, 0x10000000, 3, 1, 0, Bytes().Str("4").Str("Druck"));
    // The fifth number is the angle, read back below as 0.25.
    b.DataBlock(id, 0x10000003, 3, 1, 0, Bytes().F64(0).F64(0).F64(2).F64(2).F64(0.25));
    // the plan itself is no block: it is skipped
    b.RefBlock(id, 0x10000000, 3, 1, 0, 0x20000001, {10, 30});
    b.RootList({10, id});
    TModelRead read = Read(b);
    auto* plan = read.First<TblockFloorPlan>();
    auto* polygon = read.First<TblockPolygon>();
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(plan->Number, "4");
    EXPECT_EQ(plan->Depiction, "Druck");
    EXPECT_DOUBLE_EQ(plan->Angle, 0.25);
    EXPECT_FALSE(plan->IsShown());
    ASSERT_EQ(plan->BlockCount(), 1);
    EXPECT_EQ(plan->GetBlock(0), polygon);
    // The block's own record names no plan, so this link can only come from reading the plan's
    // list.
    EXPECT_EQ(polygon->GetFloorPlan(), plan);

    // written back field by field
    const std::vector<uint8_t> stream = Written({plan});
    Bytes expected;
    // The written stream uses the ids that IdOf gives, not the 30 and 10 of the stream that was
    // read.
    const uint32_t pid = IdOf(plan);
    expected.DataBlock(pid, 0x10000000, 3, 1, 0, Bytes().Str("4").Str("Druck"));
    expected.DataBlock(pid, 0x10000003, 3, 1, 0, Bytes().F64(0).F64(0).F64(2).F64(2).F64(0.25));
    // Only the block is listed: the plan's reference to itself was dropped on reading and must not
    // come back on writing.
    expected.RefBlock(pid, 0x10000000, 3, 1, 0, 0x20000001, {IdOf(polygon)});
    EXPECT_EQ(BlocksAt(stream, pid, {3}), expected.v);
}

} // namespace
} // namespace sy::test
