/*
 * Tests the slot role itself: reading and writing its records, the size check, its place in the
 * wall and copying. Records are put together byte by byte and read back, including damaged and
 * out-of-range ones, and one round trip goes through the writers. Changes of size pass through a
 * replaceable check that is shared by all slots, so the test that installs one removes it again.
 * Tests that need a wall add slots as child segments, from which a slot learns its wall's
 * thickness and material system.
 */
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/modShellViews.h"
#include "sgmTestSupport.h"

namespace sy::test
{
namespace
{

class SlotTest : public SegmentTest
{
protected:
    // The base fixture comes first, since the registration uses its Hierarchy; TearDown goes the
    // opposite way.
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterSlots(Hierarchy);
    }
    void TearDown() override
    {
        UnregisterSlots();
        SegmentTest::TearDown();
    }

    // A straight wall 5 m long and 0.3 m thick along x.
    static std::unique_ptr<TWall> MakeWall()
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(0.3);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 5, 0);
        // The shell is built from thickness and base points, so it is rebuilt once they are set.
        wall->RebuildShell();
        return wall;
    }

    // A slot segment as a child of the wall (the wall owns it).
    static TsgmSlot* AddSlot(TWall& wall, double x, double y, double w, double h, double depth)
    {
        // Released because the wall's child list takes over the segment. The returned slot
        // therefore lives no longer than the wall.
        TsgmSegment* segment = wCreate<TsgmSegment>().release();
        // Appended before the role gets its size, so that the size check started by SetBounds
        // already sees the wall's material system.
        wall.GetChildren().Insert(wall.GetChildCount(), segment);
        segment->SetRole(TsgmSlot::CreateRole(segment));
        auto* slot = static_cast<TsgmSlot*>(segment->GetRole());
        slot->SetBounds(x, y, x + w, y + h);
        slot->SetDepth(depth);
        return slot;
    }
};

// The slot level (2, "SGM_SLOT" 1.0) of a slot record.
struct TSlotBytes
{
    // The identity of the record, by which the segment record names its role.
    uint32_t Id = 11;
    // The negative depth stands for a slot in the back face.
    double W = 0.1, H = 0.6, Depth = -0.05, X = 1.5, Y = 0.25;
    std::string Message = "zu tief";
    // A stored code, not the value in memory: 1 is read as 2.
    int32_t Result = 1;
    int32_t Rotation = 1;
    std::string Label = "E-Leitung";
    void Emit(Bytes& b) const
    {
        b.ClassBlock(Id, 2, 1, 0, "SGM_SLOT");
        // Refers to record 10. StoredCodesAreMapped emits this without a segment record, and the
        // slot must be readable all the same.
        b.RefBlock(Id, 0x10000000, 1, 1, 0, 0x20000011, {10});
        // After the leading integer the size comes first and the position last, so a block cut
        // short loses the position before the size.
        b.DataBlock(Id, 0x10000003, 2, 1, 0, Bytes().I32(1).F64(W).F64(H).F64(Depth).F64(X).F64(Y));
        b.DataBlock(Id, 0x10000001, 2, 1, 0, DimensionBytes(3, false));
        b.DataBlock(Id, 0x10000000, 2, 1, 0, Bytes().Str(Message));
        b.DataBlock(Id, 0x10000002, 2, 1, 0, Bytes().I32(Result));
        // Rotation and label share one block and are taken over together or not at all.
        b.DataBlock(Id, 0x10000012, 2, 1, 0, Bytes().I32(Rotation).Str(Label));
    }
};

TEST_F(SlotTest, RecordByHand)
{
    TSegmentBytes s;
    // Links the segment record to the slot record, whose Id is 11.
    s.Role = 11;
    Bytes b;
    s.Emit(b);
    TSlotBytes().Emit(b);
    auto read = Read(b);
    auto* segment = read.First<TsgmSegment>();
    ASSERT_TRUE(segment);
    auto* slot = dynamic_cast<TsgmSlot*>(segment->GetRole());
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetSegment(), segment);
    EXPECT_EQ(slot->GetX(), 1.5);
    EXPECT_EQ(slot->GetY(), 0.25);
    EXPECT_EQ(slot->GetWidth(), 0.1);
    EXPECT_EQ(slot->GetHeight(), 0.6);
    // The sign carries the face; GetDepth gives the amount, and IsFrontSide is false for a
    // negative value.
    EXPECT_EQ(slot->GetSignedDepth(), -0.05);
    EXPECT_EQ(slot->GetDepth(), 0.05);
    EXPECT_FALSE(slot->IsFrontSide());
    EXPECT_EQ(slot->CheckMessage, "zu tief");
    EXPECT_EQ(slot->CheckResult, 2);
    EXPECT_EQ(slot->TextRotation, 1);
    EXPECT_EQ(slot->Label, "E-Leitung");
    ASSERT_TRUE(slot->GetDimensioning());
    EXPECT_EQ(slot->GetDimensioning()->VertGroup, "V1");
    EXPECT_TRUE(slot->GetDimensioning()->HorzSuppressed);
    std::string name;
    slot->GetTypeName(name);
    EXPECT_EQ(name, "slot");
}

// The stored codes: check results 0, 1, 2 are the codes 1, 2, 3, everything
// else reads as 0; rotations 0, 1, 2 stay, everything else reads as 3.
TEST_F(SlotTest, StoredCodesAreMapped)
{
    // One stored number is used for both fields. 256 guards against narrowing before the mapping:
    // its low byte is 0, which would wrongly give result 1 and rotation 0.
    struct Case
    {
        int32_t Stored;
        uint8_t Result, Rotation;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {3, 0, 3}, {-1, 0, 3}, {256, 0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        TSlotBytes slotBytes;
        slotBytes.Result = c.Stored;
        slotBytes.Rotation = c.Stored;
        Bytes b;
        slotBytes.Emit(b);
        auto read = Read(b);
        auto* slot = read.First<TsgmSlot>();
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->CheckResult, c.Result);
        EXPECT_EQ(slot->TextRotation, c.Rotation);
    }
    // The way back: 1, 2, 3 become 0, 1, 2, and everything else becomes -1, which reads as 0. A
    // result of 4 thus returns as 0.
    const std::pair<uint8_t, int32_t> written[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {4, -1}, {255, -1}};
    for (const auto& [result, code] : written)
        EXPECT_EQ(EncodeSlotCheckResult(result), code) << int(result);
}

// Cut-off items stop where the data ends: what was read stays, the label
// needs both values, and the next block still arrives.
TEST_F(SlotTest, ShortItems)
{
    Bytes b;
    b.ClassBlock(11, 2, 1, 0, "SGM_SLOT");
    // Ends after width and height; depth and position keep their initial values.
    b.DataBlock(11, 0x10000003, 2, 1, 0, Bytes().I32(1).F64(0.2).F64(0.7));
    // A rotation without its label. It is dropped, which shows because 0 would be a valid rotation
    // and yet 3 remains.
    b.DataBlock(11, 0x10000012, 2, 1, 0, Bytes().I32(0));
    // One byte where four are needed. Had it been taken as code 1, the result would be 2 and not
    // 1.
    b.DataBlock(11, 0x10000002, 2, 1, 0, Bytes().U8(1));
    // Ends after the first group name, which is kept.
    b.DataBlock(11, 0x10000001, 2, 1, 0, Bytes().I32(3).Str("V9"));
    // No expectation belongs to this block; the message in the next one must arrive in spite of
    // it.
    b.DataBlock(11, 0x10000007, 2, 1, 0, Bytes().I32(1));
    b.DataBlock(11, 0x10000000, 2, 1, 0, Bytes().Str("ok"));
    auto read = Read(b);
    auto* slot = read.First<TsgmSlot>();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetWidth(), 0.2);
    EXPECT_EQ(slot->GetHeight(), 0.7);
    EXPECT_EQ(slot->GetSignedDepth(), 0.0);
    EXPECT_EQ(slot->TextRotation, 3);
    EXPECT_EQ(slot->CheckResult, 1);
    ASSERT_TRUE(slot->GetDimensioning());
    EXPECT_EQ(slot->GetDimensioning()->VertGroup, "V9");
    EXPECT_EQ(slot->CheckMessage, "ok");
}

// The role level's "not dimensioned" must not free the dimensioning of a
// slot: its own level reads into it right after.
TEST_F(SlotTest, RoleLevelFalseKeepsTheDimensioning)
{
    Bytes b;
    b.ClassBlock(11, 2, 1, 0, "SGM_SLOT");
    // The third argument is the class level: 1 is the role's block, 2 the slot's own, with the
    // same item number.
    b.DataBlock(11, 0x10000001, 1, 1, 0, Bytes().U8(0));
    b.DataBlock(11, 0x10000001, 2, 1, 0, DimensionBytes(2, false));
    auto read = Read(b);
    auto* slot = read.First<TsgmSlot>();
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->IsDimensioned());
    ASSERT_TRUE(slot->GetDimensioning());
    EXPECT_EQ(slot->GetDimensioning()->HorzGroup, "H1");
    EXPECT_TRUE(slot->GetDimensioning()->VertDimensioned);
}

TEST_F(SlotTest, RoundTripThroughTheWriters)
{
    auto segment = wCreate<TsgmSegment>();
    auto role = TsgmSlot::CreateRole(nullptr);
    auto* slot = static_cast<TsgmSlot*>(role.get());
    // These bounds are exact in binary, so width 0.25 and height 1.5 can be compared without a
    // tolerance.
    slot->SetBounds(0.5, 1.0, 0.75, 2.5);
    slot->SetDepth(0.04);
    slot->CheckMessage = "Hinweis";
    // Set after SetBounds, which runs the size check and overwrites result and message.
    slot->CheckResult = 3;
    slot->Label = "Heizung";
    // Outside the valid range, so it comes back as 3.
    slot->TextRotation = 7;
    slot->GetDimensioning()->VertGroup = "Schlitze";
    // The segment owns the role now; the pointer slot stays valid through it and is used for
    // writing.
    segment->SetRole(std::move(role));
    Bytes copy;
    copy.v = Written({segment.get(), segment->SegmentState(), slot});
    auto read = Read(copy);
    auto* back = read.First<TsgmSegment>();
    ASSERT_TRUE(back);
    auto* s = dynamic_cast<TsgmSlot*>(back->GetRole());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetSegment(), back);
    EXPECT_EQ(s->GetX(), 0.5);
    EXPECT_EQ(s->GetY(), 1.0);
    EXPECT_EQ(s->GetWidth(), 0.25);
    EXPECT_EQ(s->GetHeight(), 1.5);
    EXPECT_EQ(s->GetSignedDepth(), 0.04);
    EXPECT_EQ(s->CheckMessage, "Hinweis");
    EXPECT_EQ(s->CheckResult, 3);
    EXPECT_EQ(s->Label, "Heizung");
    EXPECT_EQ(s->TextRotation, 3);
    ASSERT_TRUE(s->GetDimensioning());
    EXPECT_EQ(s->GetDimensioning()->VertGroup, "Schlitze");
}

// A check whose answer the test dictates. It changes width and height through the references and
// always writes a message, even when refusing, so the test can see whether the slot takes over
// anything then.
class TScriptedCheck : public IsgmSlotSizeCheck
{
public:
    // 0 refuses the change; other codes accept it and become the slot's CheckResult.
    uint8_t Code = 2;
    double MaxWidth = 1e9;
    std::vector<std::string> Systems;
    uint8_t CheckSize(const std::string* system, double& width, double& height, std::string& message) override
    {
        Systems.push_back(system ? *system : "<none>");
        width = std::min(width, MaxWidth);
        height = std::max(height, 0.0);
        message = "geprüft";
        return Code;
    }
};

TEST_F(SlotTest, SizeChangesRunTheCheck)
{
    auto role = TsgmSlot::CreateRole(nullptr);
    auto* slot = static_cast<TsgmSlot*>(role.get());
    // without check: accepted with code 1 and no message
    slot->SetBounds(3, 2, 1, 0);
    // The corners (3, 2) and (1, 0) were given the wrong way round and are put in order: X 1, Y 0,
    // width and height 2.
    EXPECT_EQ(slot->GetX(), 1.0);
    EXPECT_EQ(slot->GetY(), 0.0);
    EXPECT_EQ(slot->GetWidth(), 2.0);
    EXPECT_EQ(slot->GetHeight(), 2.0);
    EXPECT_EQ(slot->CheckResult, 1);
    EXPECT_EQ(slot->CheckMessage, "");

    auto check = std::make_unique<TScriptedCheck>();
    // Kept because the ownership moves on in the next line; it is valid until the check is
    // replaced.
    TScriptedCheck* c = check.get();
    SetSlotSizeCheck(std::move(check));
    c->MaxWidth = 0.5;
    // 0.8 is cut to MaxWidth 0.5, and the slot takes the corrected value.
    slot->SetWidth(0.8);
    EXPECT_EQ(slot->GetWidth(), 0.5);
    EXPECT_EQ(slot->GetHeight(), 2.0);
    EXPECT_EQ(slot->CheckResult, 2);
    EXPECT_EQ(slot->CheckMessage, "geprüft");
    EXPECT_EQ(c->Systems.back(), "<none>");

    // a refusal changes nothing, the message included
    c->Code = 0;
    slot->CheckMessage = "vorher";
    slot->SetHeight(0.3);
    // X would become 0 here, so the check below also shows that a refused size keeps the position
    // from changing.
    slot->SetBounds(0, 0, 0.1, 0.1);
    EXPECT_EQ(slot->GetHeight(), 2.0);
    EXPECT_EQ(slot->GetX(), 1.0);
    EXPECT_EQ(slot->CheckResult, 2);
    EXPECT_EQ(slot->CheckMessage, "vorher");
    // moving is no size change
    slot->SetX(4.0);
    slot->SetY(-1.0);
    // The check still refuses, so the moves can only succeed by not asking it.
    EXPECT_EQ(slot->GetX(), 4.0);
    EXPECT_EQ(slot->GetY(), -1.0);

    // the wall's material system reaches the check
    auto wall = MakeWall();
    wall->LoadMaterialSystem("KS");
    c->Code = 3;
    // Calls the check from within AddSlot, when the segment is already part of the wall.
    TsgmSlot* inWall = AddSlot(*wall, 0, 0, 0.2, 0.2, 0.01);
    EXPECT_EQ(c->Systems.back(), "KS");
    EXPECT_EQ(inWall->CheckResult, 3);
    // Removes the check for the tests that follow; c must not be used after this.
    SetSlotSizeCheck(nullptr);
}

TEST_F(SlotTest, PlanPolygonAndFaces)
{
    auto wall = MakeWall();
    struct Case
    {
        double Depth;
        // false looks from the other side: the range changes sign and order, so -0.3 to -0.25
        // becomes 0.25 to 0.3.
        bool Side;
        // A slot of depth 0 has no extent across the wall and gives no polygon.
        bool None;
        double Low, High;
    } cases[] = {
        {0.05, true, false, -0.05, 0.0},   // front face
        {0.05, false, false, 0.0, 0.05},   // the other side mirrors across
        {-0.05, true, false, -0.3, -0.25}, // back face: -T .. |d| - T
        {-0.05, false, false, 0.25, 0.3},
        {0.0, true, true, 0, 0},
    };
    TsgmSlot* slot = AddSlot(*wall, 1.0, 0.5, 0.2, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(slot->GetWallThickness(), 0.3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Depth << " " << c.Side);
        slot->SetDepth(c.Depth);
        auto plan = slot->GetPlanPolygon(c.Side);
        if (c.None)
        {
            EXPECT_EQ(plan, nullptr);
            continue;
        }
        ASSERT_TRUE(plan);
        EXPECT_NEAR(plan->GetMinX(), 1.0, 1e-12);
        EXPECT_NEAR(plan->GetMaxX(), 1.2, 1e-12);
        EXPECT_NEAR(plan->GetMinY(), c.Low, 1e-12);
        EXPECT_NEAR(plan->GetMaxY(), c.High, 1e-12);
    }
    // mirroring twice restores the face; a mirroring transform flips it
    slot->SetDepth(0.05);
    slot->Mirror();
    EXPECT_EQ(slot->GetSignedDepth(), -0.05);
    slot->Mirror();
    EXPECT_EQ(slot->GetSignedDepth(), 0.05);
    TgeoTransform2D mirror;
    // The mirror line runs along the y axis, so x from 1.0 to 1.2 becomes -1.2 to -1.0. The new X
    // is the lower end, -1.2; Y and the width stay.
    mirror.MirrorAtLine(0, 0, 0, 1);
    slot->Transform(mirror);
    EXPECT_EQ(slot->GetSignedDepth(), -0.05);
    EXPECT_NEAR(slot->GetX(), -1.2, 1e-12);
    EXPECT_NEAR(slot->GetWidth(), 0.2, 1e-12);
    EXPECT_NEAR(slot->GetY(), 0.5, 1e-12);
}

// A brick slot matches a wall slot of the same plan extent when the wall
// slot covers it in height; without wall the thickness is taken as 0.1.
TEST_F(SlotTest, MatchingAndTheSlotList)
{
    auto wall = MakeWall();
    AddSlot(*wall, 1.0, 0.0, 0.2, 2.0, -0.05);
    AddSlot(*wall, 3.0, 0.0, 0.1, 1.0, 0.03);
    // A segment with another role at the front of the child list, which FillFromWall has to pass
    // over.
    auto other = wCreate<TsgmSegment>();
    other->SetRole(TTestRole::CreateRole(other.get()));
    wall->GetChildren().Insert(0, other.release());
    TsgmSlotList list;
    list.FillFromWall(*wall);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->GetX(), 1.0);
    EXPECT_DOUBLE_EQ(list.GetItem(1)->GetX(), 3.0);

    // The wall slots are x 1 to 1.2, height 0 to 2 in the back, and x 3 to 3.1, height 0 to 1 in
    // the front. The offset 0.00005 is within the tolerance 0.0001; "reaching above" ends at 1.5 +
    // 1.0 = 2.5, beyond 2.
    struct Case
    {
        const char* What;
        double X, Y, W, H, Depth;
        bool Matches;
    } cases[] = {
        {"inside the back slot's height", 1.0, 0.5, 0.2, 1.0, -0.05, true},
        {"within the tolerance", 1.00005, 0.0, 0.2, 2.0, -0.05, true},
        {"reaching below", 1.0, -0.1, 0.2, 1.0, -0.05, false},
        {"reaching above", 1.0, 1.5, 0.2, 1.0, -0.05, false},
        {"other face", 1.0, 0.5, 0.2, 1.0, 0.05, false},
        {"deeper", 1.0, 0.5, 0.2, 1.0, -0.06, false},
        {"front slot", 3.0, 0.2, 0.1, 0.5, 0.03, true},
        {"wider", 3.0, 0.2, 0.2, 0.5, 0.03, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        TgeoSlot2D probe;
        probe.SetPosition(c.X, c.Y);
        probe.SetSize(c.W, c.H, c.Depth);
        EXPECT_EQ(list.AnyMatches(probe, 0.0001), c.Matches);
    }

    // a segment whose role changed is no slot any more
    auto* first = static_cast<TsgmSegment*>(list.GetItem(0)->GetSegment());
    // Replaces the slot while the list still has its entry. GetItem must look at the present role
    // and give null; only refilling removes the entry.
    first->SetRole(TTestRole::CreateRole(first));
    EXPECT_EQ(list.GetItem(0), nullptr);
    list.FillFromWall(*wall);
    EXPECT_EQ(list.Count(), 1);

    // a back slot without wall: across range [-0.1, |d| - 0.1]
    auto loose = TsgmSlot::CreateRole(nullptr);
    auto* s = static_cast<TsgmSlot*>(loose.get());
    s->SetBounds(0, 0, 1, 1);
    s->SetDepth(-0.04);
    // The reported thickness is 0 without a wall; the assumed 0.1 is used for matching alone,
    // giving the range -0.1 to -0.06.
    EXPECT_EQ(s->GetWallThickness(), 0.0);
    TgeoSlot2D probe;
    probe.SetSize(1, 1, -0.04);
    EXPECT_TRUE(s->MatchesSlot(probe, 0.0001));
}

TEST_F(SlotTest, AssignAndCloneCopyEverythingButTheMessage)
{
    auto role = TsgmSlot::CreateRole(nullptr);
    auto* slot = static_cast<TsgmSlot*>(role.get());
    slot->SetBounds(1, 2, 1.5, 4);
    slot->SetDepth(-0.02);
    // Result and message are set after SetBounds, whose size check would replace them.
    slot->CheckResult = 3;
    slot->CheckMessage = "nur hier";
    slot->Label = "L";
    slot->TextRotation = 1;
    slot->GetDimensioning()->HorzGroup = "G";
    auto segment = wCreate<TsgmSegment>();
    auto copy = slot->Clone(segment.get());
    auto* c = dynamic_cast<TsgmSlot*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetSegment(), segment.get());
    EXPECT_EQ(c->GetX(), 1.0);
    EXPECT_EQ(c->GetHeight(), 2.0);
    EXPECT_EQ(c->GetSignedDepth(), -0.02);
    EXPECT_EQ(c->CheckResult, 3);
    EXPECT_EQ(c->CheckMessage, "");
    EXPECT_EQ(c->Label, "L");
    EXPECT_EQ(c->TextRotation, 1);
    EXPECT_EQ(c->GetDimensioning()->HorzGroup, "G");
    // A dimensioning of its own, or changing the copy would change the original.
    EXPECT_NE(c->GetDimensioning(), slot->GetDimensioning());
    EXPECT_FALSE(c->IsDisplacing());
    EXPECT_FALSE(c->IsMaterialBody());
    // Even when switched off, a slot keeps its dimensioning object, as in
    // RoleLevelFalseKeepsTheDimensioning.
    c->SetDimensioned(false);
    EXPECT_TRUE(c->HasDimensioning());
}

// Changes of a slot in a wall redraw the wall's shell view.
TEST_F(SlotTest, UpdateDependentsRedrawsTheShellView)
{
    auto wall = MakeWall();
    TsgmSlot* slot = AddSlot(*wall, 0, 0, 0.1, 0.1, 0.01);
    auto view = wCreate<TmodShellView>();
    // Taken before the wall's child list receives the view.
    TmodShellView* v = view.get();
    wall->GetChildren().Insert(0, view.release());
    TCodeLog log;
    // Watching starts after the scene is complete, so codes sent while building it do not count
    // and exactly one is left.
    log.Watch(v);
    slot->UpdateDependents();
    EXPECT_EQ(log.Codes, std::vector<uint32_t>{0x20000002});
}

} // namespace
} // namespace sy::test
