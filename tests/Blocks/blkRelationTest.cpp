#include "blkTestSupport.h"

#include "Framework/UpdateLocks.h"
#include "Geometry2D/geoBoundingBox2D.h"

namespace sy::test
{
namespace
{

class BlockRelationTest : public BlocksTest
{
protected:
    TblockRelation& Relation(TFloor& floor)
    {
        TblockRelation* r = TblockRelation::Of(&floor);
        EXPECT_NE(r, nullptr);
        return *r;
    }
    static std::vector<TblockPolygon*> Roots(TblockRelation& relation)
    {
        std::vector<TblockPolygon*> roots;
        for (TblockNode* n : relation.GetForest().Roots())
            roots.push_back(n->GetBlock());
        return roots;
    }
};

TEST_F(BlockRelationTest, AWallJoinsTheInnermostBlockWhicheverComesFirst)
{
    for (bool wallsFirst : {true, false})
    {
        SCOPED_TRACE(wallsFirst ? "walls first" : "blocks first");
        TFloor* floor = MakeFloor();
        TWall* inner = nullptr;
        TWall* outer = nullptr;
        if (wallsFirst)
        {
            inner = AddWall(*floor, "W1", 2, 2, 3, 2);
            outer = AddWall(*floor, "W2", 6, 6, 8, 6);
        }
        TblockPolygon* big = AddBlock(*floor, *Rect(0, 0, 10, 10));
        TblockPolygon* small = AddBlock(*floor, *Rect(1, 1, 4, 4));
        if (!wallsFirst)
        {
            inner = AddWall(*floor, "W1", 2, 2, 3, 2);
            outer = AddWall(*floor, "W2", 6, 6, 8, 6);
        }
        EXPECT_EQ(Members(*small), std::vector<TWall*>{inner});
        EXPECT_EQ(Members(*big), std::vector<TWall*>{outer});
        EXPECT_TRUE(small->GetGroup()->Contains(inner));
        EXPECT_FALSE(big->GetGroup()->Contains(inner));
        EXPECT_EQ(Roots(Relation(*floor)), std::vector<TblockPolygon*>{big});
        auto nested = big->GetNestedBlocks();
        ASSERT_NE(nested, nullptr);
        ASSERT_EQ(nested->Count(), 1);
        EXPECT_EQ(nested->GetItem(0), small);
    }
}

TEST_F(BlockRelationTest, OverlappingBlocksGiveAWallToTheEarlierOne)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* first = AddBlock(*floor, *Rect(0, 0, 5, 5));
    TblockPolygon* second = AddBlock(*floor, *Rect(3, 0, 8, 5));
    TWall* shared = AddWall(*floor, "W1", 3.5, 2, 4.5, 2);
    EXPECT_EQ(Members(*first), std::vector<TWall*>{shared});
    EXPECT_TRUE(Members(*second).empty());
    // the earlier block goes: the wall is collected again into the other
    first->Delete();
    EXPECT_EQ(Members(*second), std::vector<TWall*>{shared});
}

TEST_F(BlockRelationTest, ABlockAroundTwoRootsTakesOnlyTheFirstBelowIt)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* a = AddBlock(*floor, *Rect(1, 1, 2, 2));
    TblockPolygon* b = AddBlock(*floor, *Rect(3, 3, 4, 4));
    TblockPolygon* big = AddBlock(*floor, *Rect(0, 0, 5, 5));
    EXPECT_EQ(Roots(Relation(*floor)), (std::vector<TblockPolygon*>{big, b}));
    auto nested = big->GetNestedBlocks();
    ASSERT_EQ(nested->Count(), 1);
    EXPECT_EQ(nested->GetItem(0), a);
    // removing the outer block lifts the nested one to its place
    big->Delete();
    EXPECT_EQ(Roots(Relation(*floor)), (std::vector<TblockPolygon*>{a, b}));
}

TEST_F(BlockRelationTest, TheAreaRuleCollectsWallsMostlyInside)
{
    // a wall from x = 0 to 10 against blocks ending at x = 8.94 (89.4 %,
    // rounded 89) or 8.96 (89.6 %, rounded 90)
    struct TCase
    {
        bool Rule;
        int Percent;
        double BlockEnd;
        bool Member;
    };
    const TCase cases[] = {
        {false, 90, 9.05, false}, {true, 90, 8.94, false}, {true, 90, 8.96, true}, {true, 50, 5.1, true},
        {true, 50, 4.9, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.BlockEnd);
        TFloor* floor = MakeFloor();
        auto& settings = TblockSelectorSettings::Instance();
        static_cast<ToptBooleanEntry*>(settings.FindEntry("SelectWallIfIntersected"))->Value = c.Rule;
        static_cast<ToptIntegerEntry*>(settings.FindEntry("PercentageOfWallArea"))->Value = c.Percent;
        TWall* wall = AddWall(*floor, "W1", 0, 0, 10, 0);
        const TgeoPolygon2D& outline = wall->GetShell()->GetFaces().GetOutline();
        TblockPolygon* block =
            AddBlock(*floor, *Rect(-1, outline.GetMinY() - 1, c.BlockEnd, outline.GetMaxY() + 1));
        EXPECT_EQ(Members(*block).size(), c.Member ? 1u : 0u);
    }
}

TEST_F(BlockRelationTest, TheWideningTakesWallsOnTheOutlineButNotBesideIt)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 0, 0, 4, 0);
    const TgeoPolygon2D& o = wall->GetShell()->GetFaces().GetOutline();
    TblockPolygon* exact = AddBlock(*floor, *Rect(o.GetMinX(), o.GetMinY(), o.GetMaxX(), o.GetMaxY()));
    EXPECT_EQ(Members(*exact), std::vector<TWall*>{wall});
    TFloor* other = MakeFloor();
    TWall* beside = AddWall(*other, "W2", 0, 0, 4, 0);
    const TgeoPolygon2D& b = beside->GetShell()->GetFaces().GetOutline();
    TblockPolygon* next = AddBlock(*other, *Rect(b.GetMinX(), b.GetMaxY() + 0.0001, b.GetMaxX(), b.GetMaxY() + 1));
    EXPECT_TRUE(Members(*next).empty());
}

TEST_F(BlockRelationTest, ChangesWhileLockedAreQueuedAndCollatedOnce)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 10, 10));
    TUpdateLocks::Instance()->BeginUpdate();
    TWall* wall = AddWall(*floor, "W1", 2, 2, 3, 2);
    EXPECT_TRUE(Members(*block).empty());
    EXPECT_EQ(Relation(*floor).PendingObjectCount(), 1);
    TUpdateLocks::Instance()->EndUpdate();
    EXPECT_EQ(Members(*block), std::vector<TWall*>{wall});
    EXPECT_EQ(Relation(*floor).PendingObjectCount(), 0);
}

TEST_F(BlockRelationTest, MovingABlockCollectsItsWallsAgain)
{
    TFloor* floor = MakeFloor();
    TWall* left = AddWall(*floor, "W1", 1, 1, 2, 1);
    TWall* right = AddWall(*floor, "W2", 21, 1, 22, 1);
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 5, 5));
    EXPECT_EQ(Members(*block), std::vector<TWall*>{left});
    block->Translate(20, 0);
    EXPECT_EQ(Members(*block), std::vector<TWall*>{right});
    EXPECT_FALSE(block->GetGroup()->Contains(left));
    EXPECT_TRUE(block->GetGroup()->Contains(right));
}

TEST_F(BlockRelationTest, SelectedBlocksColourTheFloorsGroupableObjects)
{
    TFloor* floor = MakeFloor();
    TWall* in = AddWall(*floor, "W1", 1, 1, 2, 1);
    TWall* out = AddWall(*floor, "W2", 21, 1, 22, 1);
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 5, 5));
    TblockRelation& relation = Relation(*floor);
    EXPECT_EQ(relation.GetCollation(), nullptr);
    block->Select();
    ASSERT_TRUE(relation.HasSelectedBlocks());
    TblockCollation* collation = relation.GetCollation();
    ASSERT_NE(collation, nullptr);
    std::map<TObject*, int> codes;
    for (int i = 0; i < collation->Count(); ++i)
        codes[collation->GetObject(i)] = collation->GetCode(i);
    EXPECT_EQ(codes[in], 0);
    // without roles every group has the common (empty) role name
    EXPECT_EQ(codes.count(out), 1u);
    EXPECT_NE(codes[out], 0);
    EXPECT_EQ(codes.count(block), 0u);
    block->Deselect();
    EXPECT_FALSE(relation.HasSelectedBlocks());
    EXPECT_EQ(relation.GetCollation(), nullptr);
}

} // namespace
} // namespace sy::test
