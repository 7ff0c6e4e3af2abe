/*
 * Tests the attribute that marks whether a brick bears load and names the kind of load. The flag
 * is lasting data, compared and written, while the kind text is a passing note that cloning and
 * moving discard.
 */
#include "sgmJointTestSupport.h"

namespace sy::test
{
namespace
{

using BrickLoadTest = JointAttribTest;

TEST_F(BrickLoadTest, KindTextLastsUntilTheBrickChanges)
{
    TsgmBrickLoadAttrib load;
    EXPECT_EQ(load.ID, 100000);
    EXPECT_EQ(load.GetKindText(), "Unbekannt");
    EXPECT_EQ(load.GetBearingText(), "Tragend");
    load.Kind = "Konsole";
    EXPECT_EQ(load.GetKindText(), "Konsole");
    auto clone = load.Clone();
    EXPECT_TRUE(static_cast<TsgmBrickLoadAttrib&>(*clone).Kind.empty());
    TsgmBrickLoadAttrib other;
    other.Kind = "Wand";
    // The kinds differ here, so equality shows that the comparison leaves the text out; changing
    // the flag below is what breaks it.
    EXPECT_TRUE(load.IsEqual(other, 1e-4));
    other.SetBearingText("Nicht tragend");
    EXPECT_FALSE(other.Bearing);
    EXPECT_FALSE(load.IsEqual(other, 1e-4));
    EXPECT_TRUE(load.Move(0.1, 0, 0));
    EXPECT_TRUE(load.Kind.empty());
}

TEST_F(BrickLoadTest, RecordFromHandBuiltBytes)
{
    TBrickBytes brick;
    brick.Id = 11;
    brick.Attributes = {20};
    Bytes b;
    brick.Emit(b);
    b.ClassBlock(20, 2, 1, 0, "SGM_BRICKLOADATTRIB");
    b.DataBlock(20, 0x10000000, 1, 1, 0, Bytes().U32(100000));
    b.RefBlock(20, 0x10000000, 1, 1, 0, 0x20000011, {11});
    // The flag is stored as 0 because a new attribute is load-bearing by default, so false can
    // only come from the record.
    b.DataBlock(20, 0x10000000, 2, 1, 0, Bytes().U8(0));
    // The record holds the umlaut as the single byte E4; reading converts it to the UTF-8 pair C3
    // A4.
    b.DataBlock(20, 0x10000001, 2, 1, 0, Bytes().Str("Stahltr\xE4ger"));
    auto read = Read(b);
    auto* role = read.First<TsgmBrick>();
    ASSERT_TRUE(role);
    auto* load = dynamic_cast<TsgmBrickLoadAttrib*>(role->Attributes().Find(100000));
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->Bearing);
    EXPECT_EQ(load->Kind, "Stahltr\xC3\xA4ger");
    auto [reread, load2] = RoundTrip<TsgmBrickLoadAttrib>(*load);
    ASSERT_TRUE(load2);
    EXPECT_FALSE(load2->Bearing);
    // the clone that was written left the kind text behind
    EXPECT_TRUE(load2->Kind.empty());
}

} // namespace
} // namespace sy::test
