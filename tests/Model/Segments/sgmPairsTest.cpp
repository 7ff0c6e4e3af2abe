/*
 * Checks the record that marks two segments as a pair: reading it in both minors and from short
 * data, refusing foreign items, and creating, comparing, copying and clearing pairs in memory. The
 * reading tests wrap a payload with one helper and look at the first pair in the model. An
 * identity number decides whether two pairs belong together, and 0 means none.
 */
#include "Model/Segments/sgmPairs.h"
#include "sgmTestSupport.h"

namespace sy::test
{
namespace
{

// Wraps the payload as the single data item of a pair record. The signature can be replaced to see
// whether a similar name is refused.
Bytes PairBytes(uint32_t id, int32_t minor, const Bytes& payload, const std::string& sig = "SEGMENT_PAIR")
{
    Bytes b;
    b.ClassBlock(id, 1, 1, minor, sig);
    b.DataBlock(id, 0x10000022, 1, 1, minor, payload);
    return b;
}

TEST_F(SegmentTest, PairRecordVersions)
{
    struct Case
    {
        const char* Name;
        int32_t Minor;
        Bytes Payload;
        uint32_t PairId;
        bool Kind;
    } cases[] = {
        {"1.1", 1, Bytes().U32(4711).U8(1), 4711, true},
        {"1.0 has no kind", 0, Bytes().U32(4711), 4711, false},
        {"1.0 ignores a trailing value", 0, Bytes().U32(9).U8(1), 9, false},
        {"1.1 short: the identity stays", 1, Bytes().U32(12), 12, false},
        {"too short for the identity", 1, Bytes().U8(1).U8(2), 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto read = Read(PairBytes(20, c.Minor, c.Payload));
        auto* pair = read.First<TSegmentPair>();
        ASSERT_TRUE(pair);
        EXPECT_EQ(pair->PairId, c.PairId);
        EXPECT_EQ(pair->Kind, c.Kind);
        // The record holds no partner, so it is null after reading.
        EXPECT_EQ(pair->Partner, nullptr);
    }
}

TEST_F(SegmentTest, PairReaderRefusesOtherItemsAndTags)
{
    Bytes b;
    b.ClassBlock(20, 1, 1, 1, "SEGMENT_PAIR");
    // A well-formed payload under a neighbouring item number must leave the pair at its defaults.
    b.DataBlock(20, 0x10000021, 1, 1, 1, Bytes().U32(5).U8(1));
    b.RefBlock(20, 0x10000000, 1, 1, 1, 0x20000011, {20});
    auto read = Read(b);
    auto* pair = read.First<TSegmentPair>();
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->PairId, 0u);
    EXPECT_FALSE(pair->Kind);
    // One additional letter in the signature is enough for no pair to be created.
    auto other = Read(PairBytes(21, 1, Bytes().U32(5).U8(1), "SEGMENT_PAIRS"));
    EXPECT_EQ(other.First<TSegmentPair>(), nullptr);
}

TEST_F(SegmentTest, PairRoundTripAndPairing)
{
    auto a = wCreate<TsgmSegment>();
    auto b = wCreate<TsgmSegment>();
    auto c = wCreate<TsgmSegment>();
    // The identity depends on the segment: two pairs made for the same one match, and a pair made
    // for another does not.
    auto first = TSegmentPair::CreateFor(a.get(), true);
    auto second = TSegmentPair::CreateFor(a.get(), true);
    auto third = TSegmentPair::CreateFor(c.get(), true);
    EXPECT_NE(first->PairId, 0u);
    EXPECT_TRUE(first->PairsWith(*second));
    EXPECT_FALSE(first->PairsWith(*third));
    TSegmentPair empty;
    EXPECT_FALSE(empty.PairsWith(empty)); // identity 0 pairs with nothing
    first->Flag = 3;
    first->Value = -7;
    first->Partner = b.get();
    TSegmentPair copy;
    copy.Assign(*first);
    EXPECT_EQ(copy.PairId, first->PairId);
    EXPECT_EQ(copy.Flag, 3);
    EXPECT_EQ(copy.Value, -7);
    EXPECT_EQ(copy.Partner, b.get());
    // Clear resets the identity, kind, flag and partner but leaves Value alone.
    copy.Clear();
    EXPECT_EQ(copy.Partner, nullptr);
    EXPECT_EQ(copy.PairId, 0u);
    EXPECT_FALSE(copy.Kind);
    EXPECT_EQ(copy.Flag, 0);
    EXPECT_EQ(copy.Value, -7); // only Assign copies the integer

    Bytes bytes;
    bytes.v = Written({first.get()});
    auto read = Read(bytes);
    auto* back = read.First<TSegmentPair>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PairId, first->PairId);
    EXPECT_TRUE(back->Kind);
}

} // namespace
} // namespace sy::test
