/*
 * Checks wall layer lists in two ways: lists built in memory through Add, and byte records built
 * by ListRecord and run through Read. In memory the tests pin how a layer's position follows from
 * its neighbours, its mode and the total height, and which intervals and material ids the list
 * derives. For records they pin how minor versions 0 to 4 differ, how state codes pass through a
 * lookup table and which heights are refused. Writing a list out and assigning one list to another
 * are covered last.
 */
#include "Geometry2D/geoIntervalls2D.h"
#include "Model/modWallLayers.h"
#include "modTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sy::test
{
namespace
{

class WallLayersTest : public ModelTest
{
protected:
    // The list owns the layer. Tests keep using the returned reference after adding more layers,
    // so AddLayer must not move the existing ones.
    static TWallLayer& Add(TWallLayerList& list, double height, bool gap = false, uint8_t mode = 0)
    {
        TWallLayer& l = list.AddLayer();
        l.Height = height;
        l.Gap = gap;
        l.PositionMode = mode;
        return l;
    }
    // A list record of the given minor version: layers, then the extension
    // as far as the minor version carries it.
    static Bytes ListRecord(uint32_t id, int minor, const std::vector<TLayerBytes>& layers,
                            const std::vector<std::pair<int32_t, int32_t>>& codes = {},
                            double totalHeight = 3.0)
    {
        Bytes b;
        b.ClassBlock(id, 1, 1, minor, "WallLayerList");
        b.DataBlock(id, kLayerNumberTag, 1, 1, minor, Bytes().U32(7));
        Bytes items;
        items.I32(static_cast<int32_t>(layers.size()));
        for (size_t i = 0; i < layers.size(); ++i)
        {
            // Format 2, which carries the second material id, starts with minor version 1. The
            // extension fields after it accumulate, so the order of these writes is the order the
            // reader has to consume them in.
            layers[i].Emit(items, minor >= 1);
            if (minor >= 2)
                items.I32(99);
            if (minor >= 3)
                items.U8(1).U8(0).I32(5).I32(2).Str("a").Str("b");
            // Codes go out for minor version 4 alone. A non-empty codes list needs a pair for each
            // layer, since it is indexed by layer; an empty one writes zeros.
            if (minor == 4)
                items.I32(codes.empty() ? 0 : codes[i].first).I32(codes.empty() ? 0 : codes[i].second);
        }
        b.DataBlock(id, kLayerItemsTag, 1, 1, minor, items);
        b.DataBlock(id, kLayerTotalHeightTag, 1, 1, minor, Bytes().F64(totalHeight));
        return b;
    }
};

TEST_F(WallLayersTest, PositionsStackFromTheBottomOrTheTop)
{
    TWallLayerList list;
    TWallLayer& a = Add(list, 0.2);
    TWallLayer& b = Add(list, 0.5);
    TWallLayer& c = Add(list, 0.3);
    EXPECT_DOUBLE_EQ(a.GetPosition(), 0.0);
    EXPECT_DOUBLE_EQ(b.GetPosition(), 0.2);
    EXPECT_DOUBLE_EQ(c.GetPosition(), 0.7);
    list.TotalHeight = 3.0;
    for (TWallLayer* l : {&a, &b, &c})
        l->PositionMode = 1;
    // The heights add up to 1.0, so a stack hanging from 3.0 starts at 3.0 - 1.0 = 2.0 and goes on
    // at 2.2 and 2.7.
    EXPECT_DOUBLE_EQ(a.GetPosition(), 2.0);
    EXPECT_DOUBLE_EQ(b.GetPosition(), 2.2);
    EXPECT_DOUBLE_EQ(c.GetPosition(), 2.7);
    c.PositionMode = 2;
    EXPECT_EQ(c.GetPosition(), 0.0);
}

// The layers span 0 to 0.25, the gap ends at 0.26, then come 0.26 to 0.51 and 0.51 to 0.76. b is a
// bottom course although it is not the lowest, because a gap lies directly beneath it; c rests on
// b and is none.
TEST_F(WallLayersTest, BottomCoursesAndAlternateIntervals)
{
    TWallLayerList list;
    TWallLayer& a = Add(list, 0.25);
    Add(list, 0.01, true);
    TWallLayer& b = Add(list, 0.25);
    TWallLayer& c = Add(list, 0.25);
    EXPECT_TRUE(a.IsBottomCourse());
    EXPECT_TRUE(b.IsBottomCourse());
    EXPECT_FALSE(c.IsBottomCourse());
    a.Kind = 0;
    EXPECT_FALSE(a.IsBottomCourse());
    // The gap does not take part in the alternation, so the odd layers are a and c. The second
    // argument shifts the result, which puts b at 1.0 + 0.26 = 1.26.
    auto odd = list.GetAlternateIntervals(true, 0);
    ASSERT_EQ(odd->GetCount(), 2);
    EXPECT_NEAR(odd->GetItem(0)->Min, 0.0, 1e-9);
    EXPECT_NEAR(odd->GetItem(1)->Min, 0.51, 1e-9);
    auto even = list.GetAlternateIntervals(false, 1.0);
    ASSERT_EQ(even->GetCount(), 1);
    EXPECT_NEAR(even->GetItem(0)->Min, 1.26, 1e-9);
    EXPECT_EQ(list.GetIntervals(false)->GetCount(), 3);
    EXPECT_EQ(list.GetIntervals(true)->GetCount(), 4);
}

TEST_F(WallLayersTest, MaterialIdsDistinctInLayerOrder)
{
    TWallLayerList list;
    TWallLayer& a = Add(list, 0.2);
    a.SetMaterialID(0, "A");
    a.SetMaterialID(1, "B");
    TWallLayer& g = Add(list, 0.01, true);
    g.SetMaterialID(0, "G");
    TWallLayer& b = Add(list, 0.2);
    b.SetMaterialID(0, "B");
    b.SetMaterialID(1, "C");
    // G is missing because it belongs to a gap, and the second B is dropped, so the first
    // occurrence fixes the place.
    EXPECT_EQ(list.GetMaterialIDs(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(WallLayersTest, StateCodesAreReadThroughTheTable)
{
    for (int32_t code = -2; code < 9; ++code)
    {
        static const uint8_t expected[] = {0, 1, 3, 2, 4, 5};
        // A code outside the table reads as "none needed" instead of indexing past it.
        EXPECT_EQ(WallLayerStateFromCode(code), code >= 0 && code < 6 ? expected[code] : 2) << code;
    }
}

TEST_F(WallLayersTest, Version14RecordFieldByField)
{
    TLayerBytes l;
    l.Flag = true;
    l.Value0 = 1.5;
    l.Thick1 = 0.115;
    l.Id1 = "KS 2DF";
    l.Value1 = 2.5;
    // The bits above the low byte show that Mode and Kind are cut to one byte: 0x102 becomes 2 and
    // 0x100 becomes 0.
    l.Mode = 0x102;
    l.SecondFlag = 0x101;
    l.Kind = 0x100;
    // Codes 2 and 3 come back as states 3 and 2. In the second layer 9 lies outside the table and
    // gives 2, while 0 stays 0.
    auto read = Read(ListRecord(40, 4, {l, l}, {{2, 3}, {9, 0}}));
    auto* list = read.First<TWallLayerList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->StoredNumber, 7u);
    EXPECT_EQ(list->TotalHeight, 3.0);
    ASSERT_EQ(list->Count(), 2);
    const TWallLayer& a = *list->GetItem(0);
    EXPECT_TRUE(a.StoredFlag);
    EXPECT_EQ(a.StoredValues[0], 1.5);
    EXPECT_EQ(a.StoredValues[1], 2.5);
    EXPECT_EQ(a.GetMaterialThickness(0), 0.24);
    EXPECT_EQ(a.GetMaterialThickness(1), 0.115);
    EXPECT_EQ(a.MaterialSystem, "KS");
    EXPECT_EQ(a.GetMaterialID(0), "KS 8DF");
    EXPECT_EQ(a.GetMaterialID(1), "KS 2DF");
    EXPECT_EQ(a.PositionMode, 2);
    EXPECT_TRUE(a.SecondFlag);
    EXPECT_EQ(a.Kind, 0);
    EXPECT_EQ(a.Height, 0.25);
    EXPECT_EQ(a.GetMaterialState(0), 3);
    EXPECT_EQ(a.GetMaterialState(1), 2);
    EXPECT_EQ(list->GetItem(1)->GetMaterialState(0), 2);
    EXPECT_EQ(list->GetItem(1)->GetMaterialState(1), 0);
}

TEST_F(WallLayersTest, OlderRecordsGoToTheirReaders)
{
    TLayerBytes l;
    l.Id1 = "second";
    struct Case
    {
        int Minor;
        const char* Id1;
    };
    // 1.0 has format 1; 1.1 to 1.3 go to the 1.4 reader, format 2 with the
    // extension as far as their minor version carries it.
    const Case cases[] = {{0, ""}, {1, "second"}, {2, "second"}, {3, "second"}};
    for (const Case& c : cases)
    {
        auto read = Read(ListRecord(41, c.Minor, {l, l}));
        auto* list = read.First<TWallLayerList>();
        ASSERT_TRUE(list) << c.Minor;
        ASSERT_EQ(list->Count(), 2) << c.Minor;
        // The second layer is checked because a first one read too short or too long would shift
        // it. Without codes in the record the state is 2.
        EXPECT_EQ(list->GetItem(1)->GetMaterialID(1), c.Id1) << c.Minor;
        EXPECT_EQ(list->GetItem(1)->GetMaterialState(0), 2) << c.Minor;
        EXPECT_EQ(list->TotalHeight, 3.0);
    }
}

TEST_F(WallLayersTest, LayersOutsideTheirHeightRangeAreDroppedAfterReading)
{
    std::vector<TLayerBytes> layers(5);
    // Both limits are inclusive: 0.001 and 100 stay, 0.0005 and 150 go. NaN compares false with
    // everything, so looking merely for too small or too large would let it through.
    layers[0].Height = 0.0005;
    layers[1].Height = 150;
    layers[2].Height = std::nan("");
    layers[3].Height = 0.001;
    layers[4].Height = 100;
    auto read = Read(ListRecord(42, 4, layers, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    auto* list = read.First<TWallLayerList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(0)->Height, 0.001);
    EXPECT_EQ(list->GetItem(1)->Height, 100.0);
}

// A list's stored total height was taken as it stood: the layers positioned
// from the top hang from it, so that 1e6 lifted them, and the intervals the
// wall's interlocks alternate in, a thousand kilometres, no number made them
// no number.
TEST_F(WallLayersTest, TotalHeightsNoWallComesNearAreNotTaken)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double Stored;
        bool Taken;
    } cases[] = {{std::nan(""), false}, {inf, false},   {-inf, false},   {-1e300, false}, {1e6, false},
                 {1000.001, false},     {1000.0, true}, {-1000.0, true}, {2.75, true}};
    // The limit is on the magnitude, 1000 inclusive, so -1000 is accepted too. A refused value
    // leaves the total at 0 and the 0.25 high layer at -0.25; a stored 2.75 puts it at 2.5.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        TLayerBytes top;
        top.Mode = 1;
        auto read = Read(ListRecord(44, 4, {top}, {{0, 0}}, c.Stored));
        auto* list = read.First<TWallLayerList>();
        ASSERT_TRUE(list);
        // a list made for reading has no total height
        EXPECT_EQ(list->TotalHeight, c.Taken ? c.Stored : 0.0);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->GetItem(0)->GetPosition(), (c.Taken ? c.Stored : 0.0) - 0.25);
    }
}

TEST_F(WallLayersTest, AHugeCountWithFewLayersFailsWithoutReserving)
{
    Bytes b;
    b.ClassBlock(43, 1, 1, 0, "WallLayerList");
    Bytes items;
    // The count claims 2147483647 layers but the bytes hold one. Reading has to end with the data
    // and keep the layer already read.
    items.I32(0x7FFFFFFF);
    TLayerBytes().Emit(items, false);
    b.DataBlock(43, kLayerItemsTag, 1, 1, 0, items);
    auto read = Read(b);
    auto* list = read.First<TWallLayerList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(WallLayersTest, WriterWritesStatesAsCodesAndTheTableSwapsTwoAndThree)
{
    TWallLayerList list;
    TWallLayer& l = Add(list, 0.3);
    // States go out unchanged as codes and come back through the table, which maps 3 to 2 and 2 to
    // 3. One round trip therefore exchanges them.
    l.SetMaterialState(0, 3);
    l.SetMaterialState(1, 2);
    list.TotalHeight = 2.0;
    list.StoredNumber = 9;
    Bytes written;
    written.v = Written({&list});
    // Per layer: format 2, then 0, false, false and the two codes.
    Bytes tail;
    tail.I32(0).U8(0).U8(0).I32(3).I32(2);
    EXPECT_NE(std::search(written.v.begin(), written.v.end(), tail.v.begin(), tail.v.end()), written.v.end());
    auto read = Read(written);
    auto* back = read.First<TWallLayerList>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->StoredNumber, 9u);
    EXPECT_EQ(back->TotalHeight, 2.0);
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->GetItem(0)->GetMaterialState(0), 2);
    EXPECT_EQ(back->GetItem(0)->GetMaterialState(1), 3);
}

TEST_F(WallLayersTest, AssignClonesLayersButNotTheTotalHeight)
{
    TWallLayerList a, b;
    Add(a, 0.2).SetMaterialID(0, "X");
    a.TotalHeight = 4.0;
    a.StoredNumber = 3;
    // b gets its own copy of the layer, with List pointing to b; left on a, it would tie the copy
    // to a list that may go away first.
    b.Assign(a);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_NE(b.GetItem(0), a.GetItem(0));
    EXPECT_EQ(b.GetItem(0)->List, &b);
    EXPECT_EQ(b.GetItem(0)->GetMaterialID(0), "X");
    EXPECT_EQ(b.StoredNumber, 3u);
    EXPECT_EQ(b.TotalHeight, 0.0);
}

} // namespace
} // namespace sy::test
