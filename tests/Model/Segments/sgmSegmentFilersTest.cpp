#include "sgmTestSupport.h"

namespace sy::test
{
namespace
{

TEST_F(SegmentTest, SegmentRecordWithRoleAndLockedState)
{
    TSegmentBytes s;
    s.Role = 11;
    s.State = 12;
    Bytes b;
    s.Emit(b);
    const Bytes dims = DimensionBytes(3);
    EmitRole(b, 11, 10, &dims);
    EmitState(b, 12, 10, "SGM_LOCKEDSTATE");
    auto read = Read(b);
    auto* segment = read.First<TsgmSegment>();
    ASSERT_TRUE(segment);
    EXPECT_EQ(read.Objects.size(), 1u);
    auto* role = dynamic_cast<TTestRole*>(segment->GetRole());
    ASSERT_TRUE(role);
    EXPECT_EQ(role->GetSegment(), segment);
    EXPECT_EQ(role->GetX(), 0.5);
    EXPECT_EQ(role->GetHeight(), 2.0);
    auto* state = dynamic_cast<TsgmLockedState*>(segment->SegmentState());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->GetSegment(), segment);
    std::string depiction;
    segment->GetDepiction(depiction);
    EXPECT_EQ(depiction, "Rohbau");
    EXPECT_FALSE(segment->PersistentFlag);
    const TsgmDimensioning* d = role->GetDimensioning();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->VertGroup, "V1");
    EXPECT_EQ(d->HorzGroup, "H1");
    EXPECT_EQ(d->VertPosition, -1);
    EXPECT_EQ(d->HorzPosition, 1);
    EXPECT_TRUE(d->VertDimensioned && d->HorzDimensioned && d->VertSuppressed && d->HorzSuppressed);
    // a locked segment hands out no segment and no role that is not a lintel
    EXPECT_EQ(segment->QueryFacet(10, nullptr), nullptr);
    EXPECT_EQ(segment->QueryFacet(5, nullptr), nullptr);
    EXPECT_TRUE(segment->IsValid());
}

TEST_F(SegmentTest, SegmentWithoutRoleKeepsItsInitialState)
{
    Bytes b;
    TSegmentBytes().Emit(b); // references to no object
    auto read = Read(b);
    auto* segment = read.First<TsgmSegment>();
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->GetRole(), nullptr);
    EXPECT_FALSE(segment->IsValid());
    ASSERT_TRUE(dynamic_cast<TsgmChangeableState*>(segment->SegmentState()));
    EXPECT_EQ(segment->SegmentState()->GetSegment(), segment);
    EXPECT_EQ(segment->QueryFacet(10, nullptr), segment);
    std::string text;
    segment->GetDescription(text);
    EXPECT_EQ(text, "Segment");
}

// The flag is written under 0x10000000 but older code read it only from
// 0x10000003: both must reach the segment.
TEST_F(SegmentTest, PersistentFlagFromEitherItem)
{
    for (uint32_t tag : {0x10000000u, 0x10000003u})
    {
        SCOPED_TRACE(tag);
        TSegmentBytes s;
        s.FlagTag = tag;
        Bytes b;
        s.Emit(b);
        auto read = Read(b);
        auto* segment = read.First<TsgmSegment>();
        ASSERT_TRUE(segment);
        EXPECT_FALSE(segment->PersistentFlag);
    }
}

TEST_F(SegmentTest, DimensioningLayouts)
{
    struct Case
    {
        int32_t Layout;
        bool On, Suppressed;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Layout);
        TSegmentBytes s;
        s.Role = 11;
        Bytes b;
        s.Emit(b);
        const Bytes dims = DimensionBytes(c.Layout);
        EmitRole(b, 11, 10, &dims);
        auto read = Read(b);
        auto* segment = read.First<TsgmSegment>();
        ASSERT_TRUE(segment && segment->GetRole());
        const TsgmDimensioning* d = segment->GetRole()->GetDimensioning();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->VertGroup, "V1");
        EXPECT_EQ(d->HorzPosition, 1);
        EXPECT_EQ(d->VertDimensioned, c.On);
        EXPECT_EQ(d->HorzDimensioned, c.On);
        EXPECT_EQ(d->VertSuppressed, c.Suppressed);
        EXPECT_EQ(d->HorzSuppressed, c.Suppressed);
    }
}

// A short dimensioning item stops where the data ends: the fields read stay,
// nothing beyond the block is read, the box of the next block still arrives.
TEST_F(SegmentTest, ShortDimensioningItem)
{
    TSegmentBytes s;
    s.Role = 11;
    Bytes b;
    s.Emit(b);
    Bytes dims;
    dims.U8(1).I32(3).Str("V1");
    EmitRole(b, 11, 10, &dims);
    auto read = Read(b);
    auto* segment = read.First<TsgmSegment>();
    ASSERT_TRUE(segment && segment->GetRole());
    const TsgmDimensioning* d = segment->GetRole()->GetDimensioning();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->VertGroup, "V1");
    EXPECT_EQ(d->HorzGroup, "");
    EXPECT_EQ(d->VertPosition, 1);
    EXPECT_EQ(segment->GetRole()->GetWidth(), 1.0);
}

// The Boolean false frees the dimensioning a role made in its initializer,
// but a kind that must keep one keeps it (its own level reads into it).
TEST_F(SegmentTest, DimensioningFalseFreesOnlyWhereTheKindAllows)
{
    struct Case
    {
        const char* Sig;
        bool Kept;
    } cases[] = {{"TEST_ROLE", false}, {"KEEP_ROLE", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Sig);
        TSegmentBytes s;
        s.Role = 11;
        Bytes b;
        s.Emit(b);
        Bytes off;
        off.U8(0);
        EmitRole(b, 11, 10, &off, c.Sig);
        auto read = Read(b);
        auto* segment = read.First<TsgmSegment>();
        ASSERT_TRUE(segment && segment->GetRole());
        EXPECT_EQ(segment->GetRole()->HasDimensioning(), c.Kept);
    }
}

// References are class-checked: a role slot naming a state, a state slot
// naming a role leave the segment as Initialize made it.
TEST_F(SegmentTest, ReferencesOfTheWrongClassAreRefused)
{
    TSegmentBytes s;
    s.Role = 12;
    s.State = 11;
    Bytes b;
    s.Emit(b);
    EmitRole(b, 11, 10);
    EmitState(b, 12, 10, "SGM_LOCKEDSTATE");
    auto read = Read(b);
    auto* segment = read.First<TsgmSegment>();
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->GetRole(), nullptr);
    EXPECT_TRUE(dynamic_cast<TsgmChangeableState*>(segment->SegmentState()));
    EXPECT_EQ(segment->SegmentState()->GetSegment(), segment);
    // the role and the state nobody took are the reader's to free
    EXPECT_EQ(read.Objects.size(), 3u);
}

// A hostile file names one role and one state from two segments: each part
// gets one owner, and points back to it whatever the part's record says.
TEST_F(SegmentTest, OnePartNamedByTwoSegments)
{
    TSegmentBytes a, c;
    a.Role = c.Role = 11;
    a.State = c.State = 12;
    c.Id = 20;
    Bytes b;
    a.Emit(b);
    c.Emit(b);
    EmitRole(b, 11, 20); // names the segment that does not get it
    EmitState(b, 12, 20, "SGM_LOCKEDSTATE");
    auto read = Read(b);
    auto segments = read.All<TsgmSegment>();
    ASSERT_EQ(segments.size(), 2u);
    TsgmSegment* first = segments[0]->GetRole() ? segments[0] : segments[1];
    TsgmSegment* second = first == segments[0] ? segments[1] : segments[0];
    ASSERT_TRUE(first->GetRole());
    EXPECT_EQ(second->GetRole(), nullptr);
    EXPECT_EQ(first->GetRole()->GetSegment(), first);
    EXPECT_TRUE(dynamic_cast<TsgmLockedState*>(first->SegmentState()));
    EXPECT_EQ(first->SegmentState()->GetSegment(), first);
    EXPECT_TRUE(dynamic_cast<TsgmChangeableState*>(second->SegmentState()));
    EXPECT_EQ(second->SegmentState()->GetSegment(), second);
}

TEST_F(SegmentTest, RoleBackReferenceToANonSegmentIsRefused)
{
    Bytes b;
    EmitState(b, 12, 0, "SGM_CHANGEABLESTATE");
    EmitRole(b, 11, 12);
    auto read = Read(b);
    auto* role = read.First<TTestRole>();
    ASSERT_TRUE(role);
    EXPECT_EQ(role->GetSegment(), nullptr);
}

TEST_F(SegmentTest, ARoleNoSegmentHoldsPointsAtNone)
{
    // Segment 10 holds no role; role 11 and state 12 name it all the same. Had
    // they kept it, freeing the segment would leave them pointing at freed
    // memory.
    Bytes b;
    TSegmentBytes().Emit(b);
    EmitRole(b, 11, 10);
    EmitState(b, 12, 10, "SGM_LOCKEDSTATE");
    auto read = Read(b);
    auto* segment = read.First<TsgmSegment>();
    auto* role = read.First<TTestRole>();
    auto* state = read.First<TsgmLockedState>();
    ASSERT_TRUE(segment && role && state);
    EXPECT_EQ(segment->GetRole(), nullptr);
    EXPECT_EQ(role->GetSegment(), nullptr);
    EXPECT_EQ(state->GetSegment(), nullptr);
}

TEST_F(SegmentTest, WrongTagsCreateNothing)
{
    Bytes b;
    b.ClassBlock(11, 1, 1, 0, "SGM_ROLE"); // the abstract level has no instances
    b.ClassBlock(12, 1, 1, 0, "SGM_STATE");
    auto read = Read(b);
    EXPECT_TRUE(read.Objects.empty());
}

TEST_F(SegmentTest, RoundTripThroughTheWriters)
{
    auto segment = wCreate<TsgmSegment>();
    auto role = TTestRole::CreateRole(nullptr);
    role->SetBounds(1, 2, 4, 3);
    role->GetDimensioning()->VertGroup = "Gruppe";
    role->GetDimensioning()->HorzDimensioned = true;
    role->GetDimensioning()->VertSuppressed = true;
    TsgmRole* rolePtr = role.get();
    segment->SetRole(std::move(role));
    segment->SetSegmentState(std::make_unique<TsgmLockedState>());
    segment->SetDepiction("Bestand");
    segment->PersistentFlag = false;
    Bytes copy;
    copy.v = Written({segment.get(), segment->SegmentState(), rolePtr});
    auto read = Read(copy);
    auto* back = read.First<TsgmSegment>();
    ASSERT_TRUE(back);
    auto* r = dynamic_cast<TTestRole*>(back->GetRole());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetSegment(), back);
    EXPECT_EQ(r->X, 1.0);
    EXPECT_EQ(r->W, 3.0);
    ASSERT_TRUE(r->GetDimensioning());
    EXPECT_EQ(r->GetDimensioning()->VertGroup, "Gruppe");
    EXPECT_TRUE(r->GetDimensioning()->HorzDimensioned);
    EXPECT_TRUE(r->GetDimensioning()->VertSuppressed);
    EXPECT_FALSE(r->GetDimensioning()->VertDimensioned);
    EXPECT_TRUE(dynamic_cast<TsgmLockedState*>(back->SegmentState()));
    std::string depiction;
    back->GetDepiction(depiction);
    EXPECT_EQ(depiction, "Bestand");
    EXPECT_FALSE(back->PersistentFlag);
}

// The dimensioning is always written in the newest layout with all fields.
TEST_F(SegmentTest, DimensioningWrittenInLayout3)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TTestRole::CreateRole(nullptr));
    Bytes copy;
    copy.v = Written({segment->GetRole()});
    Bytes expected;
    expected.U8(1).I32(3).Str("").Str("").I32(1).I32(-1).U8(0).U8(0).U8(0).U8(0);
    EXPECT_NE(std::search(copy.v.begin(), copy.v.end(), expected.v.begin(), expected.v.end()), copy.v.end());
}

// Empty or cut-off items leave the segment as Initialize made it.
TEST_F(SegmentTest, ShortSegmentItems)
{
    const std::pair<uint32_t, Bytes> cases[] = {{0x10000013, Bytes()},
                                                {0x10000013, Bytes().I32(40).Str("ab")},
                                                {0x10000000, Bytes()},
                                                {0x10000003, Bytes()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        Bytes b;
        b.ClassBlock(10, 3, 2, 0, "SGM_SEGMENT");
        b.DataBlock(10, c.first, 3, 2, 0, c.second);
        b.DataBlock(10, 0x10000012, 3, 2, 0, Bytes().Str("unknown item"));
        auto read = Read(b);
        auto* segment = read.First<TsgmSegment>();
        ASSERT_TRUE(segment);
        EXPECT_TRUE(segment->PersistentFlag);
        EXPECT_EQ(segment->GetRole(), nullptr);
        EXPECT_TRUE(dynamic_cast<TsgmChangeableState*>(segment->SegmentState()));
    }
}

} // namespace
} // namespace sy::test
