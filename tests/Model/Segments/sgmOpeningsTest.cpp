/*
 * Checks wall openings from their stored record up to the wall's areas and the popup menu. The
 * record tests build bytes with a segment emitter and an opening emitter, read them into a model
 * and inspect the role that hangs on the first segment. The other tests create openings in memory,
 * most of them as the role of a segment that a wall owns, because thickness limits, consistency
 * and areas depend on that wall. The fixture registers solids and openings before each test.
 * Expected numbers follow from the bounds given in each test, in metres, while the wall thickness
 * preset is in millimetres.
 */
#include "Model/Segments/sgmOpenings.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmSegmentsSeams.h"
#include "Model/modVOBArea.h"
#include "Properties/propSelection.h"
#include "Utils/utlTraceLog.h"
#include "sgmTestSupport.h"

#include <functional>
#include <limits>

namespace sy::test
{
namespace
{

class OpeningTest : public SegmentTest
{
protected:
    // The base fixture runs first because the registrations below use its Hierarchy; solids go in
    // before the openings. TearDown takes the openings off before the base fixture is torn down.
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterSolids(Hierarchy);
        RegisterOpenings(Hierarchy);
    }
    void TearDown() override
    {
        UnregisterOpenings();
        SegmentTest::TearDown();
    }
};

// The opening level (3, "SGM_OPENING" 1.minor) of an opening record, with
// the role level before it; the solid level is left out (an empty body).
struct TOpeningBytes
{
    // Id must equal the Role that the segment's bytes name, which is why the record tests set
    // s.Role = 11; Segment is the reference back to that segment.
    uint32_t Id = 11, Segment = 10;
    // The minor is written into the block headers of the opening level, but it does not choose
    // which items are emitted. An old minor therefore still carries the newer values, and the
    // tests can see that the reader ignores them.
    int32_t Minor = 4;
    bool RoleDimensioned = true; // the role level's Boolean
    bool FirstBoolean = true;
    int32_t Hinge = 4;
    int32_t Kind = 1, KindDetail = 2;
    bool Intrusion = false, Secondary = true;
    // A reference of 0 stands for no object; the blocks are written all the same.
    uint32_t Bearing = 0, Owner = 0;
    bool OwnerFirst = false;
    int32_t Rotation = 1;
    int32_t Rebate = 1;
    double UpperReveal = 0.05, LowerReveal = 0.02;
    bool Dimensions = true;
    // Appends the class block, then the role level's items (level 1), then those of the opening
    // level (level 3). The segment's own bytes must be emitted separately. Both link blocks share
    // one item number and differ by their tag, 0x20000014 for Bearing and 0x20000015 for Owner.
    void Emit(Bytes& b) const
    {
        const int32_t m = Minor;
        b.ClassBlock(Id, 3, 1, m, "SGM_OPENING");
        b.DataBlock(Id, 0x10000001, 1, 1, 0, Bytes().U8(RoleDimensioned ? 1 : 0));
        b.RefBlock(Id, 0x10000000, 1, 1, 0, 0x20000011, {Segment});
        b.DataBlock(Id, 0x10000000, 3, 1, m, Bytes().U8(FirstBoolean ? 1 : 0).I32(Hinge));
        b.DataBlock(Id, 0x10000012, 3, 1, m, Bytes().Str("Fenster").I32(Kind).I32(KindDetail));
        b.DataBlock(Id, 0x10000021, 3, 1, m, Bytes().U8(Intrusion ? 1 : 0).U8(Secondary ? 1 : 0));
        // The owner's block is written exactly once, either here before the bearing or at the very
        // end, so one record can be produced in both orders.
        if (OwnerFirst)
            b.RefBlock(Id, 0x10000001, 3, 1, m, 0x20000015, {Owner});
        b.RefBlock(Id, 0x10000001, 3, 1, m, 0x20000014, {Bearing});
        b.DataBlock(Id, 0x10000002, 3, 1, m, Bytes().U8(0));
        b.DataBlock(Id, 0x10000013, 3, 1, m, Bytes().I32(Rotation));
        b.DataBlock(Id, 0x10000003, 3, 1, m, Bytes().F64(UpperReveal).F64(LowerReveal).I32(Rebate));
        // Leaving this item out lets a test see the dimensioning as it is made by the defaults and
        // the first Boolean alone.
        if (Dimensions)
            b.DataBlock(Id, 0x10000001, 3, 1, m, DimensionBytes(3, false));
        if (!OwnerFirst)
            b.RefBlock(Id, 0x10000001, 3, 1, m, 0x20000015, {Owner});
    }
};

// Gives null both when no segment was read and when its role is missing or of another kind, so one
// ASSERT_TRUE in the caller covers all of these. Callers keep the read result in a local for as
// long as they use the pointer.
TsgmOpening* ReadOpening(const TModelRead& read)
{
    auto* segment = read.First<TsgmSegment>();
    return segment ? dynamic_cast<TsgmOpening*>(segment->GetRole()) : nullptr;
}

// The same values are stored under every minor; what differs in the result shows from which minor
// on a value is taken.
TEST_F(OpeningTest, RecordMinorVersions)
{
    struct Case
    {
        int32_t Minor;
        bool FirstBoolean;
        bool BothDimensioned; // after the first Boolean (the data item comes later)
        int32_t Kind, KindDetail;
        bool Secondary;
    } cases[] = {
        {0, true, true, 0, 0, false},  {0, false, false, 0, 0, false}, {1, false, true, 0, 0, false},
        {2, false, true, 1, 0, false}, {3, false, true, 1, 0, false},  {4, false, true, 1, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Minor) + (c.FirstBoolean ? " true" : " false"));
        TSegmentBytes s;
        s.Role = 11;
        TOpeningBytes o;
        o.Minor = c.Minor;
        o.FirstBoolean = c.FirstBoolean;
        // Without the dimension item nothing overwrites the switches that the first Boolean may
        // have set.
        o.Dimensions = false;
        Bytes b;
        s.Emit(b);
        o.Emit(b);
        auto read = Read(b);
        TsgmOpening* opening = ReadOpening(read);
        ASSERT_TRUE(opening);
        EXPECT_EQ(opening->Hinge, 4);
        EXPECT_EQ(opening->Label, "Fenster");
        // The bytes hold kind 1 each time, but it is taken from minor 2 on; minors 0 and 1 leave
        // it 0.
        EXPECT_EQ(opening->Kind, c.Kind);
        // The detail came one minor later than the kind: the stored 2 arrives from minor 3 on, and
        // minors 0 to 2 give 0.
        EXPECT_EQ(opening->KindDetail, c.Minor > 2 ? 2 : 0);
        EXPECT_FALSE(opening->ShowAsIntrusion);
        // before minor 4 the second flag follows the first
        EXPECT_EQ(opening->SecondaryIntrusion, c.Minor > 3);
        EXPECT_FALSE(opening->FullDepth);
        EXPECT_EQ(opening->TextRotation, 1);
        EXPECT_EQ(opening->UpperFaceReveal, 0.05);
        EXPECT_EQ(opening->LowerFaceReveal, 0.02);
        EXPECT_EQ(opening->RebateMode, 1);
        const TsgmDimensioning* d = opening->GetDimensioning();
        ASSERT_TRUE(d);
        // the defaults of "Common.AutoDimensioning.NOpenings" are both on;
        // minor 0 switches them with its first Boolean
        EXPECT_EQ(d->HorzDimensioned && d->VertDimensioned, c.BothDimensioned);
        // No group name is in the bytes, so this one comes from the defaults.
        EXPECT_EQ(d->HorzGroup, "Ausparungen");
    }
}

// Codes outside the known range fall back to a fixed one, and the fallback differs by field: a
// text rotation such as 7 or -5 becomes 3, while a rebate such as 3 or -1 becomes 0. Codes within
// the range pass unchanged.
TEST_F(OpeningTest, StoredCodesAreMapped)
{
    struct Case
    {
        int32_t Rotation, Rebate;
        uint8_t TextRotation, RebateMode;
    } cases[] = {{0, 0, 0, 0}, {2, 2, 2, 2}, {3, 3, 3, 0}, {7, -1, 3, 0}, {-5, 1, 3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Rotation);
        TSegmentBytes s;
        s.Role = 11;
        TOpeningBytes o;
        o.Rotation = c.Rotation;
        o.Rebate = c.Rebate;
        Bytes b;
        s.Emit(b);
        o.Emit(b);
        auto read = Read(b);
        TsgmOpening* opening = ReadOpening(read);
        ASSERT_TRUE(opening);
        EXPECT_EQ(opening->TextRotation, c.TextRotation);
        EXPECT_EQ(opening->RebateMode, c.RebateMode);
    }
}

// A stored reveal depth was taken as it stood: 1e6 moved the reveal outline's
// face edges a thousand kilometres, no number put NaN into its corners.
TEST_F(OpeningTest, RevealDepthsBeyondTheThickestWallReadAsNone)
{
    // Not a number fails every ordered comparison, so a limit check written as "greater than 10"
    // would let it pass. It has its own case beside the infinities for that reason.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        // The limit is 10 and belongs to the valid range on both sides: 10.0 and -10.0 are kept,
        // 10.0001 and -10.0001 become 0. Negative depths within it keep their sign.
        double Stored, Read;
    } cases[] = {{nan, 0},      {inf, 0},     {-inf, 0},      {-1e300, 0},    {1e6, 0},      {10.0001, 0},
                 {-10.0001, 0}, {10.0, 10.0}, {-10.0, -10.0}, {0.375, 0.375}, {-0.02, -0.02}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        // Each face takes the odd value in turn while the other keeps its default from
        // TOpeningBytes, 0.05 above or 0.02 below. This shows that one refused depth does not
        // disturb its neighbour in the same item.
        for (const bool upper : {true, false})
        {
            TSegmentBytes s;
            s.Role = 11;
            TOpeningBytes o;
            (upper ? o.UpperReveal : o.LowerReveal) = c.Stored;
            Bytes b;
            s.Emit(b);
            o.Emit(b);
            auto read = Read(b);
            TsgmOpening* opening = ReadOpening(read);
            ASSERT_TRUE(opening);
            // the other face and the rebate are read as stored
            EXPECT_EQ(opening->UpperFaceReveal, upper ? c.Read : 0.05);
            EXPECT_EQ(opening->LowerFaceReveal, upper ? 0.02 : c.Read);
            EXPECT_EQ(opening->RebateMode, 1);
        }
    }
}

// The role level's false must not take the opening's dimensioning: its own
// level reads into it afterwards.
TEST_F(OpeningTest, RoleLevelFalseKeepsTheDimensioning)
{
    TSegmentBytes s;
    s.Role = 11;
    TOpeningBytes o;
    // The role level's item precedes the dimension item in the record. If this false removed the
    // dimensioning, the later item would have nothing to read into.
    o.RoleDimensioned = false;
    Bytes b;
    s.Emit(b);
    o.Emit(b);
    auto read = Read(b);
    TsgmOpening* opening = ReadOpening(read);
    ASSERT_TRUE(opening);
    const TsgmDimensioning* d = opening->GetDimensioning();
    ASSERT_TRUE(d);
    // These three values come from the dimension item of the opening level, so they prove that it
    // was read after the role level's false.
    EXPECT_EQ(d->VertGroup, "V1");
    EXPECT_EQ(d->HorzPosition, 1);
    EXPECT_TRUE(d->HorzSuppressed);
}

// A bearing owner named before the bearing was dropped by linking the
// bearing; it must hold whatever the order of the blocks.
TEST_F(OpeningTest, BearingAndOwnerInEitherOrder)
{
    for (bool ownerFirst : {false, true})
    {
        SCOPED_TRACE(ownerFirst);
        TSegmentBytes s, bearing;
        s.Role = 11;
        // A second segment under its own id serves as the link target; it must not share id 10
        // with the segment that holds the opening.
        bearing.Id = 30;
        TOpeningBytes o;
        o.Bearing = 30;
        o.Owner = 30; // any model object
        o.OwnerFirst = ownerFirst;
        o.Intrusion = true;
        Bytes b;
        s.Emit(b);
        bearing.Emit(b);
        o.Emit(b);
        auto read = Read(b);
        TsgmOpening* opening = ReadOpening(read);
        ASSERT_TRUE(opening);
        // The record stores kind 1; linking the bearing turns it into 2.
        EXPECT_EQ(opening->Kind, 2);
        ASSERT_TRUE(opening->GetBearingSegment());
        // Both references name id 30, so they must resolve to the same object.
        EXPECT_EQ(opening->GetBearingOwner(), opening->GetBearingSegment());
        // The flags precede the links in the record and must survive the linking that follows.
        EXPECT_TRUE(opening->ShowAsIntrusion);
        EXPECT_TRUE(opening->SecondaryIntrusion);
    }
}

TEST_F(OpeningTest, BearingOfTheWrongClassIsRefused)
{
    TSegmentBytes s;
    s.Role = 11;
    // Gives the segment a state with id 12, so that the bearing reference below finds an existing
    // object of the wrong class and not just a missing one.
    s.State = 12;
    TOpeningBytes o;
    o.Bearing = 12; // a state, no segment
    o.Owner = 0;
    Bytes b;
    s.Emit(b);
    EmitState(b, 12, 10, "SGM_LOCKEDSTATE");
    o.Emit(b);
    auto read = Read(b);
    TsgmOpening* opening = ReadOpening(read);
    ASSERT_TRUE(opening);
    // A refused bearing must not count as linked: the stored kind 1 stays and is not raised to 2.
    EXPECT_EQ(opening->Kind, 1);
    EXPECT_EQ(opening->GetBearingSegment(), nullptr);
}

// Values set in memory are written, read into a fresh model and compared. The chosen values differ
// from one another where they could be mixed up, such as the two flags.
TEST_F(OpeningTest, RoundTripThroughTheWriter)
{
    auto bearing = wCreate<TsgmSegment>();
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TsgmOpening::CreateRole(nullptr));
    auto* opening = static_cast<TsgmOpening*>(segment->GetRole());
    opening->SetBounds(1, 0.8, 2.25, 2.0);
    opening->Hinge = 3;
    opening->Label = "T1";
    // The arguments are the owner, the bearing, then the values for ShowAsIntrusion and
    // SecondaryIntrusion. The bearing segment serves as its own owner here, which also sets Kind
    // to 2.
    opening->LinkBearing(bearing.get(), bearing.get(), false, true);
    opening->KindDetail = 1;
    // Deliberately outside the range 0 to 3; after the round trip it is 3.
    opening->TextRotation = 9;
    opening->LowerFaceReveal = 0.03;
    opening->RebateMode = 1;
    opening->GetDimensioning()->VertGroup = "12";
    Bytes bytes;
    // The bearing is listed beside the opening because the links can be restored only if their
    // target is part of the same bytes.
    bytes.v = Written({segment.get(), segment->SegmentState(), opening, bearing.get(), bearing->SegmentState()});
    auto read = Read(bytes);
    std::vector<TsgmSegment*> segments = read.All<TsgmSegment>();
    ASSERT_EQ(segments.size(), 2u);
    // The test does not rely on the order in which the segments come back. The bearing was given
    // no role, so the segment without one is moved to the second place.
    if (!segments[0]->GetRole())
        std::swap(segments[0], segments[1]);
    TsgmOpening* back = dynamic_cast<TsgmOpening*>(segments[0]->GetRole());
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->GetX(), 1.0);
    // SetBounds takes two corners, not a size: from x = 1 to x = 2.25 the width is 1.25.
    EXPECT_DOUBLE_EQ(back->GetWidth(), 1.25);
    EXPECT_EQ(back->Hinge, 3);
    EXPECT_EQ(back->Label, "T1");
    EXPECT_EQ(back->Kind, 2);
    EXPECT_EQ(back->KindDetail, 1);
    EXPECT_EQ(back->GetBearingSegment(), segments[1]);
    EXPECT_EQ(back->GetBearingOwner(), segments[1]);
    EXPECT_FALSE(back->ShowAsIntrusion);
    EXPECT_TRUE(back->SecondaryIntrusion);
    EXPECT_EQ(back->TextRotation, 3);
    EXPECT_EQ(back->LowerFaceReveal, 0.03);
    EXPECT_EQ(back->RebateMode, 1);
    EXPECT_EQ(back->GetDimensioning()->GetVertGroupNumber(), 12);
}

// Walks one opening through linking, loss of its bearing, unlinking and assignment. The steps
// build on each other, so their order matters.
TEST_F(OpeningTest, BearingLinksHingesAndConsistency)
{
    auto wall = wCreate<TWall>();
    auto owned = wCreate<TsgmSegment>();
    TsgmSegment* segment = owned.get();
    // The wall takes over ownership here; segment stays usable as a plain pointer for as long as
    // the wall lives.
    wall->GetChildren().Add(owned.release());
    segment->SetOwner(wall.get());
    segment->SetRole(TsgmOpening::CreateRole(nullptr));
    auto* opening = static_cast<TsgmOpening*>(segment->GetRole());
    opening->SetBounds(0, 0, 1, 2);
    opening->Solid().SetThickness(0.2);
    EXPECT_TRUE(opening->CheckConsistency(nullptr));
    // hinges mirror in pairs; twice restores
    for (int32_t h : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(TsgmOpening::MirroredHinge(TsgmOpening::MirroredHinge(h)), h);
    // The codes 0 and 4 swap, as do 1 and 3, and 2 is its own mirror.
    EXPECT_EQ(TsgmOpening::MirroredHinge(0), 4);
    EXPECT_EQ(TsgmOpening::MirroredHinge(1), 3);
    EXPECT_EQ(TsgmOpening::MirroredHinge(2), 2);
    // an automatic breakthrough needs a living bearing of another wall
    TutlTraceLog report;
    {
        // The bearing lives only in this block, so that its destruction can be observed from the
        // opening afterwards.
        auto bearing = wCreate<TsgmSegment>();
        opening->LinkBearing(wall.get(), bearing.get(), true, true);
        EXPECT_EQ(opening->Kind, 2);
        EXPECT_FALSE(opening->CheckConsistency(&report)); // its own wall
        // A missing owner is accepted as long as the bearing itself lives; it was the opening's
        // own wall as owner that failed the check.
        opening->SetBearingOwner(nullptr);
        EXPECT_TRUE(opening->CheckConsistency(nullptr));
    }
    // The opening does not own its bearing. Freeing the bearing must clear the link, or a dangling
    // pointer would remain here.
    EXPECT_EQ(opening->GetBearingSegment(), nullptr); // freed
    // Kind is still 2, and a kind 2 without a bearing is inconsistent.
    EXPECT_FALSE(opening->CheckConsistency(&report));
    // unlinking keeps the kind
    opening->LinkBearing(nullptr, nullptr, false, true);
    EXPECT_EQ(opening->Kind, 2);
    // With no bearing given, the flags passed to LinkBearing are not taken over: false and true
    // went in, yet ShowAsIntrusion keeps its earlier true and SecondaryIntrusion is dropped.
    EXPECT_TRUE(opening->ShowAsIntrusion);
    EXPECT_FALSE(opening->SecondaryIntrusion);
    // assigning from one without bearing
    TsgmOpening source;
    // The source has neither a segment nor a wall, so assigning must work without them.
    source.Create(nullptr);
    source.Kind = 1;
    opening->Assign(source);
    EXPECT_EQ(opening->Kind, 1);
    EXPECT_FALSE(opening->SecondaryIntrusion);
    // the role level never frees it
    opening->SetDimensioned(false);
    EXPECT_TRUE(opening->HasDimensioning());
    EXPECT_TRUE(TsgmOpening::IsOpeningSegment(segment));
    // An object that is no opening segment gives null, so callers can pass any model object and
    // test the result.
    EXPECT_EQ(TsgmOpening::AsOpening(wall.get()), nullptr);
}

TEST_F(OpeningTest, SetterKeepsTheOpeningInsideTheWall)
{
    // The preset is in millimetres and the geometry in metres, so 300 becomes the 0.3 checked
    // below. The limits in this test all follow from that thickness.
    SetPreset("WallThickness", 300.0);
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 4, 0);
    wall->RebuildShell();
    ASSERT_NEAR(wall->GetShell()->GetThickness(), 0.3, 1e-9);
    auto owned = wCreate<TsgmSegment>();
    TsgmSegment* segment = owned.get();
    wall->GetChildren().Add(owned.release());
    segment->SetOwner(wall.get());
    segment->SetRole(TsgmOpening::CreateRole(nullptr));
    auto* opening = static_cast<TsgmOpening*>(segment->GetRole());
    opening->SetBounds(0, 0, 1, 2);
    opening->Solid().SetThickness(0.25);
    // The segment hands out the setter that fits its current role, so the role must be set before
    // it is asked for.
    TsgmPropertySetter* setter = segment->GetPropertySetter();
    ASSERT_TRUE(dynamic_cast<TsgmOpeningPropSetter*>(setter));
    setter->SetZ(0.00005); // too small: nothing
    EXPECT_TRUE(opening->FullDepth);
    // Starting 0.1 deep in a wall of 0.3 leaves 0.2, so the thickness of 0.25 is cut down to 0.2
    // and the opening no longer goes through the full depth.
    setter->SetZ(0.1);
    EXPECT_FALSE(opening->FullDepth);
    EXPECT_NEAR(opening->GetThickness(), 0.2, 1e-9);
    EXPECT_NEAR(opening->GetZ(), 0.1, 1e-9);
    // From z = 0.1 a thickness of 0.3 would end at 0.4, outside the wall; the setter limits it to
    // the remaining 0.2.
    setter->SetThickness(0.3);
    EXPECT_NEAR(opening->GetThickness(), 0.2, 1e-9);
}

// The wall deducts its openings' bodies and hands them to the area rule.
TEST_F(OpeningTest, WallAreaKnowsItsOpenings)
{
    SetPreset("WallThickness", 300.0);
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 4, 0);
    wall->RebuildShell();
    wall->GetShell()->UpdateElevationOutline();
    const double gross = wall->GetArea(false);
    // Guards the comparisons below: with an area of 0 the net value would say nothing.
    ASSERT_GT(gross, 0.0);
    EXPECT_DOUBLE_EQ(wall->GetArea(true), gross); // no openings yet
    auto owned = wCreate<TsgmSegment>();
    TsgmSegment* segment = owned.get();
    wall->GetChildren().Add(owned.release());
    segment->SetOwner(wall.get());
    segment->SetRole(TsgmOpening::CreateRole(nullptr));
    auto* opening = static_cast<TsgmOpening*>(segment->GetRole());
    opening->SetBounds(1, 0, 2, 2);
    opening->Solid().SetThickness(0.3);
    opening->KindDetail = 300; // any other value: never deducted
    // The body is 1 wide and 2 high. The wall's own net area takes off these 2.0 regardless of
    // KindDetail; that value matters only to the area rule below.
    EXPECT_NEAR(wall->GetArea(true), gross - 2.0, 1e-9);
    TVOBItem item;
    ASSERT_TRUE(opening->GetVOBItem(item));
    EXPECT_EQ(item.Kind, TVOBItem::Opening);
    // 300 must end up as mode 2 by a mapping, not by cutting it to a byte, which would give 44.
    EXPECT_EQ(item.Mode, 2);
    EXPECT_NEAR(item.Area, 2.0, 1e-9);
    EXPECT_FALSE(TVOBArea::IsDeducted(item));
    opening->KindDetail = 1;
    ASSERT_TRUE(opening->GetVOBItem(item));
    // Mode 1 deducts at any size; the item's 2.0 alone would not pass the threshold of 2.5 that
    // applies in mode 0.
    EXPECT_TRUE(TVOBArea::IsDeducted(item));
}

// The area rule took nothing off for special parts, and measured openings
// with their gaps, which can push a small opening over the threshold.
TEST_F(OpeningTest, AreaByTheVOBRuleTakesOffOpeningsAndSpecialPartsByTheirBodies)
{
    SetPreset("WallThickness", 300.0);
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 8, 0);
    wall->RebuildShell();
    wall->GetShell()->UpdateElevationOutline();
    const double gross = wall->GetArea(false);
    // Puts a role into a new segment of the wall and gives it bounds and the wall's full thickness
    // of 0.3. The returned reference belongs to the wall's segment, so it is valid while the wall
    // lives.
    auto add = [&](std::unique_ptr<TsgmRole> role, double x0, double y0, double x1, double y1) -> TsgmSolid&
    {
        auto owned = wCreate<TsgmSegment>();
        TsgmSegment* segment = owned.get();
        wall->GetChildren().Add(owned.release());
        segment->SetOwner(wall.get());
        segment->SetRole(std::move(role));
        // Holds because both kinds passed in below, openings and special parts, are solids.
        auto* solid = static_cast<TsgmSolid*>(segment->GetRole());
        solid->SetBounds(x0, y0, x1, y1);
        solid->Solid().SetThickness(0.3);
        return *solid;
    };
    struct Case
    {
        bool Opening;
        double X0, Y0, X1, Y1;
        uint8_t Mode;
        double Deducted;
    };
    // In mode 0 a body counts only if it is larger than its threshold, 2.5 for an opening and 0.5
    // for a special part. For example 1.6 by 1.6 is 2.56 and comes off, 1.55 by 1.6 is 2.48 and
    // stays. The bodies lie side by side without overlap, so their deductions simply add up.
    const Case cases[] = {
        {true, 0.2, 0.5, 1.8, 2.1, 0, 2.56},  // 2.56 over 2.5: off, without its gaps
        {true, 2.0, 0.5, 3.55, 2.1, 0, 0.0},  // 2.48 stays, though 2.64 with its gaps
        {false, 4.0, 0, 4.9, 0.75, 0, 0.675}, // a pillar of 0.675: off
        {false, 5.0, 0, 5.5, 1.0, 0, 0.0},    // 0.5 is not over 0.5
        {false, 6.0, 0, 6.2, 0.2, 1, 0.04},   // mode 1: always
        {false, 6.5, 0, 7.5, 1.0, 2, 0.0},    // any other mode: never
    };
    RegisterWallSegmentSeams();
    double deducted = 0;
    for (const Case& c : cases)
    {
        if (c.Opening)
        {
            auto& opening =
                static_cast<TsgmOpening&>(add(TsgmOpening::CreateRole(nullptr), c.X0, c.Y0, c.X1, c.Y1));
            // An opening carries its mode in KindDetail, a special part in Kind.
            opening.KindDetail = c.Mode;
            // The gaps are there to be ignored: if they were measured too, the second opening
            // would pass the threshold and the sum would be off.
            opening.Solid().GetGaps().SetSideWidths(0.05, 0.05, 0.05, 0.05);
        }
        else
        {
            auto& part = static_cast<TsgmSpecialPart&>(
                add(TsgmSpecialPart::CreateRole(nullptr), c.X0, c.Y0, c.X1, c.Y1));
            part.Kind = c.Mode;
        }
        deducted += c.Deducted;
    }
    // The area is computed here, while the wall segment seams are registered; they are taken off
    // before the result is compared.
    const TVOBArea area(wall.get());
    UnregisterWallSegmentSeams();
    // The deductions add up to 2.56 + 0.675 + 0.04 = 3.275.
    EXPECT_NEAR(static_cast<double>(area.Value), gross - deducted, 1e-9);
}

// Copies relocate their bearing links to the copied objects; links to
// objects the copy did not take stay.
TEST_F(OpeningTest, RelocationMovesTheBearingLinks)
{
    auto bearing = wCreate<TsgmSegment>();
    auto copiedBearing = wCreate<TsgmSegment>();
    auto owner = wCreate<TWall>();
    auto opening = TsgmOpening::CreateRole(nullptr);
    auto* o = static_cast<TsgmOpening*>(opening.get());
    o->LinkBearing(owner.get(), bearing.get(), true, false);
    TspRelocationTable table;
    table.SetStrict(true);
    // The bearing is mapped and the owner deliberately is not, so one call shows both a link that
    // moves and one that stays.
    table.AddObjectMapping(bearing.get(), copiedBearing.get());
    o->Relocate(table);
    EXPECT_EQ(o->GetBearingSegment(), copiedBearing.get());
    EXPECT_EQ(o->GetBearingOwner(), owner.get());
    // a mapping to an object of another class leaves the bearing segment
    TspRelocationTable other;
    other.SetStrict(true);
    // The bearing link needs a segment, but this table maps it to a wall. Taking that target over
    // would leave a pointer of the wrong class.
    other.AddObjectMapping(copiedBearing.get(), owner.get());
    o->Relocate(other);
    EXPECT_EQ(o->GetBearingSegment(), copiedBearing.get());
}

TEST_F(OpeningTest, RevealOutline)
{
    auto opening = TsgmOpening::CreateRole(nullptr);
    auto* o = static_cast<TsgmOpening*>(opening.get());
    o->SetBounds(0, 0, 1, 2);
    o->Solid().SetThickness(0.3);
    auto plain = o->GetFaces(true).GetPlanPolygon().CreateCopy();
    auto same = o->GetRevealOutline(true);
    // With both reveals at 0 the outline must be the plan polygon itself, point by point and
    // exactly, hence the comparison without a tolerance.
    ASSERT_EQ(same->GetCount(), plain->GetCount());
    for (int i = 0; i < plain->GetCount(); ++i)
    {
        EXPECT_EQ(same->GetPoint(i)->X, plain->GetPoint(i)->X);
        EXPECT_EQ(same->GetPoint(i)->Y, plain->GetPoint(i)->Y);
    }
    o->LowerFaceReveal = 0.05;
    o->UpperFaceReveal = 0.1;
    auto cut = o->GetRevealOutline(true);
    // The two reveals shorten the depth from both faces: 0.3 - 0.05 - 0.1 leaves 0.15 over a width
    // of 1. The absolute value makes the check independent of the polygon's direction.
    EXPECT_NEAR(std::abs(cut->GetArea()), 1.0 * (0.3 - 0.15), 1e-9);
}

// Stands in for a popup menu: caption and command of an item share one index, so a test can check
// the order of the captions and then run a command by its caption. Separators arrive as items with
// the caption "-".
struct TMenuRecorder : IsgmMenuOwner
{
    virtual ~TMenuRecorder() = default;
    void AddMenuItem(const std::string& caption, int, std::function<void()> command, bool) override
    {
        Captions.push_back(caption);
        Commands.push_back(std::move(command));
    }
    // Returns the first match, or an empty function when the caption is unknown; test the result
    // before calling it, since calling an empty one throws.
    std::function<void()> CommandOf(const std::string& caption) const
    {
        for (size_t i = 0; i < Captions.size(); ++i)
            if (Captions[i] == caption)
                return Commands[i];
        return nullptr;
    }
    std::vector<std::string> Captions;
    std::vector<std::function<void()>> Commands;
};

// An opening selected in the wall view offers the cut menu of every solid
// (and no slot items: openings take no slots), and its commands reach the
// opening through its own setter.
TEST_F(OpeningTest, ControllerOffersTheSolidMenu)
{
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 4, 0);
    wall->RebuildShell();
    auto owned = wCreate<TsgmSegment>();
    TsgmSegment* segment = owned.get();
    wall->GetChildren().Add(owned.release());
    segment->SetOwner(wall.get());
    segment->SetRole(TsgmOpening::CreateRole(nullptr));
    auto* opening = static_cast<TsgmOpening*>(segment->GetRole());
    // a gable: the top edge falls from 2.5 to 2
    auto gable = TgeoPolygon2D::Create();
    const std::pair<double, double> corners[] = {{1, 0}, {2, 0}, {2, 2}, {1, 2.5}};
    for (auto [x, y] : corners)
        gable->AppendXY(x, y);
    ASSERT_TRUE(opening->SetOutline(*gable));

    // The segment's state chooses the controller by the role, so the opening must be in place
    // before this call.
    std::unique_ptr<TsgmModelController> controller = segment->SegmentState()->CreateModelController(wall.get());
    ASSERT_TRUE(dynamic_cast<TsgmOpeningModelController*>(controller.get()));
    EXPECT_TRUE(dynamic_cast<TsgmSolidController*>(controller.get()));
    EXPECT_TRUE(controller->HasMenuItems());
    TSelectionList selection;
    selection.Add(segment);
    TMenuRecorder menu;
    controller->FillPopupMenu(menu, &selection);
    // The whole list is compared, so an additional item, such as one for slots, fails the test as
    // much as a missing one.
    EXPECT_EQ(menu.Captions, (std::vector<std::string>{"Mit Gehrung verschneiden", "Gehrungsschnitte l\xC3\xB6schen",
                                                       "-", "Mit Giebel verschneiden",
                                                       "Giebelschnitte l\xC3\xB6schen", "-"}));
    auto removeGable = menu.CommandOf("Giebelschnitte l\xC3\xB6schen");
    ASSERT_TRUE(removeGable);
    removeGable();
    auto outline = opening->GetPolygon(0);
    EXPECT_EQ(outline->GetCount(), 4);
    // Without the gable cut the top edge is level at 2.5 again, so the area grows from the gable's
    // 2.25 to 1 by 2.5.
    EXPECT_NEAR(std::abs(outline->GetArea()), 2.5, 1e-9);
    EXPECT_NEAR(opening->GetHeight(), 2.5, 1e-9);
}

// A copy of a segment's role is made without touching the role it copies,
// and a segment turned into an opening gives the opening its wall's
// thickness, whatever kind it was before.
TEST_F(OpeningTest, CopiesLeaveTheirSourceAndNewKindsTakeTheWallThickness)
{
    SetPreset("WallThickness", 300.0);
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 4, 0);
    wall->RebuildShell();
    auto owned = wCreate<TsgmSegment>();
    TsgmSegment* segment = owned.get();
    wall->GetChildren().Add(owned.release());
    segment->SetOwner(wall.get());
    segment->SetRole(TsgmOpening::CreateRole(nullptr));
    auto* opening = static_cast<TsgmOpening*>(segment->GetRole());
    opening->SetBounds(1, 0, 2, 2);
    // Differs from the wall's 0.3 on purpose: a copy that took the wall's thickness, or a source
    // changed by the copying, would show.
    opening->Solid().SetThickness(0.1);

    TCodeLog log;
    log.Watch(segment);
    // The clone is made for the same segment but is not set as its role. The empty log afterwards
    // shows that the segment sent no change messages.
    std::unique_ptr<TsgmRole> copy = opening->Clone(segment);
    EXPECT_NEAR(opening->GetThickness(), 0.1, 1e-9);
    EXPECT_TRUE(log.Codes.empty());
    ASSERT_TRUE(dynamic_cast<TsgmOpening*>(copy.get()));
    EXPECT_NEAR(static_cast<TsgmOpening&>(*copy).GetThickness(), 0.1, 1e-9);
    EXPECT_NEAR(copy->GetWidth(), 1, 1e-9);

    // Replaces the opening by a role of another kind; the pointer opening is not used after this
    // line.
    segment->SetRole(TTestRole::CreateRole(segment));
    segment->GetRole()->SetBounds(1, 0, 2, 2);
    // The kind is chosen by its caption. The new opening takes the bounds of the role it replaces,
    // but its thickness of 0.3 comes from the wall.
    ASSERT_TRUE(segment->SegmentState()->SetRoleByCaption(TsgmOpening::TypeCaption()));
    auto* opened = dynamic_cast<TsgmOpening*>(segment->GetRole());
    ASSERT_TRUE(opened);
    EXPECT_NEAR(opened->GetThickness(), 0.3, 1e-9);
    EXPECT_NEAR(opened->GetX(), 1, 1e-9);
    EXPECT_NEAR(opened->GetHeight(), 2, 1e-9);
}

} // namespace
} // namespace sy::test
