#include "blkTestSupport.h"

#include "Blocks/blkWallSelectors.h"
#include "Framework/UpdateLocks.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modWallProvider.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relRegistration.h"
#include "Views/visModule.h"
#include "v2d/v2dModule.h"

#include <algorithm>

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

// A floor is collated again after every block move with the entries kept
// from the collation before, each while its wall reads the same: a wall
// changed in between joins the blocks its new outline and axis give, as a
// floor collated from fresh entries gives them.
TEST_F(BlockRelationTest, KeptEntriesFollowEveryChangeOfTheirWall)
{
    struct Case
    {
        const char* Name;
        double X0, Y0, X1, Y1, Thickness;
        bool InHome, InOther;
    };
    const Case cases[] = {
        {"unchanged", 2, 5, 8, 5, 0.2, true, false},
        {"shortened", 3, 5, 7, 5, 0.2, true, false},
        {"turned within its block", 5, 2, 5, 8, 0.2, true, false},
        {"lengthened past the edge", 2, 5, 12, 5, 0.2, false, false},
        {"thickened past the edge", 8, 9.5, 2, 9.5, 1.5, false, false},
        {"moved into the other block", 22, 5, 28, 5, 0.2, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TFloor* floor = MakeFloor();
        TWall* wall = AddWall(*floor, "W1", 2, 5, 8, 5);
        if (std::string(c.Name) == "thickened past the edge")
        {
            // along the edge, its thickness growing towards it
            wall->GetPosition().SetBasePoint(0, 8, 9.5);
            wall->GetPosition().SetBasePoint(1, 2, 9.5);
            wall->RebuildShell();
        }
        TWall* fixed = AddWall(*floor, "W2", 1, 1, 4, 1);
        TblockPolygon* home = AddBlock(*floor, *Rect(0, 0, 10, 10));
        TblockPolygon* other = AddBlock(*floor, *Rect(20, 0, 30, 10));
        ASSERT_EQ(Members(*home), (std::vector<TWall*>{wall, fixed}));
        // the floor collated again: the entries are kept from here
        other->Translate(0.25, 0);
        other->Translate(-0.25, 0);

        wall->GetPosition().SetThickness(c.Thickness);
        wall->GetPosition().SetBasePoint(0, c.X0, c.Y0);
        wall->GetPosition().SetBasePoint(1, c.X1, c.Y1);
        wall->RebuildShell();
        // both blocks moved there and back: every wall collated again
        for (TblockPolygon* b : {home, other})
        {
            b->Translate(0.25, 0);
            b->Translate(-0.25, 0);
        }
        auto holds = [&](TblockPolygon& b)
        {
            const std::vector<TWall*> members = Members(b);
            return std::find(members.begin(), members.end(), wall) != members.end();
        };
        EXPECT_EQ(holds(*home), c.InHome);
        EXPECT_EQ(holds(*other), c.InOther);
        const std::vector<TWall*> kept[] = {Members(*home), Members(*other)};
        EXPECT_EQ(std::count(kept[0].begin(), kept[0].end(), fixed), 1);

        // the same floor collated from fresh entries
        Relation(*floor).Rebuild();
        for (TblockPolygon* b : {home, other})
        {
            b->Translate(0.25, 0);
            b->Translate(-0.25, 0);
        }
        EXPECT_EQ(Members(*home), kept[0]);
        EXPECT_EQ(Members(*other), kept[1]);
    }
}

// Roles of two classes; what they do to objects does not matter here.
class TBlockRoleA : public TgrpRole
{
    SY_CLASS(TBlockRoleA, TgrpRole)
public:
    explicit TBlockRoleA(std::string name) { Name = std::move(name); }
    void ApplyToObjects(const std::vector<TManagedObject*>&, TObject*) override {}
};

class TBlockRoleB : public TBlockRoleA
{
    SY_CLASS(TBlockRoleB, TBlockRoleA)
public:
    using TBlockRoleA::TBlockRoleA;
};

// Nested blocks: a wall joins the innermost block of each role class around
// it, and no other block of that class; blocks without a role count as one
// class.
TEST_F(BlockRelationTest, AWallJoinsTheInnermostBlockOfEachRoleClass)
{
    struct Case
    {
        const char* Name;
        int Outer, Middle, Inner; // role class: 0 none, 1 A, 2 B
        std::vector<int> Holding; // 0 outer, 1 middle, 2 inner
    };
    const Case cases[] = {
        {"one class", 1, 1, 1, {2}},
        {"A around B around A", 1, 2, 1, {1, 2}},
        {"B around A around A", 2, 1, 1, {0, 2}},
        {"none around A around B", 0, 1, 2, {0, 1, 2}},
        {"no roles", 0, 0, 0, {2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TFloor* floor = MakeFloor();
        TWall* wall = AddWall(*floor, "W1", 2, 2, 3, 2);
        TblockPolygon* blocks[] = {AddBlock(*floor, *Rect(0, 0, 10, 10)), AddBlock(*floor, *Rect(0.5, 0.5, 6, 6)),
                                   AddBlock(*floor, *Rect(1, 1, 4, 4))};
        const int classes[] = {c.Outer, c.Middle, c.Inner};
        for (int i = 0; i < 3; ++i)
        {
            if (classes[i] == 0)
                continue;
            std::unique_ptr<TgrpRole> role;
            if (classes[i] == 1)
                role = std::make_unique<TBlockRoleA>("A" + std::to_string(i));
            else
                role = std::make_unique<TBlockRoleB>("B" + std::to_string(i));
            ASSERT_NE(blocks[i]->GetGroup(), nullptr);
            ASSERT_TRUE(blocks[i]->GetGroup()->GetRoles().Add(role));
        }
        // moved there and back: collated again with the roles
        blocks[2]->Translate(0.25, 0);
        blocks[2]->Translate(-0.25, 0);
        std::vector<int> holding;
        for (int i = 0; i < 3; ++i)
            if (Members(*blocks[i]) == std::vector<TWall*>{wall})
                holding.push_back(i);
            else
                EXPECT_TRUE(Members(*blocks[i]).empty()) << i;
        EXPECT_EQ(holding, c.Holding);
    }
}

// A block collated again took its walls out of every group of the table, so
// that groups of no block at all (a delivery batch) lost them for good. It
// gives up its own group only.
TEST_F(BlockRelationTest, ABlockCollatedAgainLeavesTheOtherGroupsOfItsWalls)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 2, 2, 3, 2);
    TblockPolygon* outer = AddBlock(*floor, *Rect(0, 0, 10, 10));
    TblockPolygon* inner = AddBlock(*floor, *Rect(1, 1, 4, 4));
    std::unique_ptr<TgrpRole> a = std::make_unique<TBlockRoleA>("A");
    std::unique_ptr<TgrpRole> b = std::make_unique<TBlockRoleB>("B");
    ASSERT_TRUE(outer->GetGroup()->GetRoles().Add(a));
    ASSERT_TRUE(inner->GetGroup()->GetRoles().Add(b));
    TgrpGroup* batch = Table().GetOrAddGroup("Charge 1");
    ASSERT_TRUE(Table().AddToGroup(wall, batch));
    // collated with the roles: each block holds the wall in its group
    inner->Translate(0.25, 0);
    inner->Translate(-0.25, 0);
    ASSERT_EQ(Members(*outer), std::vector<TWall*>{wall});
    ASSERT_EQ(Members(*inner), std::vector<TWall*>{wall});
    ASSERT_TRUE(outer->GetGroup()->Contains(wall));
    ASSERT_TRUE(inner->GetGroup()->Contains(wall));

    for (TblockPolygon* moved : {outer, inner})
    {
        SCOPED_TRACE(moved == outer ? "outer moved" : "inner moved");
        moved->Translate(0.25, 0);
        moved->Translate(-0.25, 0);
        EXPECT_TRUE(outer->GetGroup()->Contains(wall));
        EXPECT_TRUE(inner->GetGroup()->Contains(wall));
        EXPECT_TRUE(batch->Contains(wall)) << "the delivery batch lost the wall";
        std::unique_ptr<TgrpGroupList> groups = Table().CreateGroupsOfCopy(wall);
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(groups->GetCount(), 3);
    }
    // moved off the wall, a block lets it go from its group, and only from it
    outer->Translate(20, 0);
    EXPECT_FALSE(outer->GetGroup()->Contains(wall));
    EXPECT_TRUE(inner->GetGroup()->Contains(wall));
    EXPECT_TRUE(batch->Contains(wall));
}

// A wall that regenerated its shape left every group of the table on its
// way out of its block, and the collation that followed gave it back to the
// block's group only: its delivery batch lost it.
TEST_F(BlockRelationTest, AWallRegeneratedKeepsItsOtherGroups)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 2, 2, 3, 2);
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 10, 10));
    TgrpGroup* batch = Table().GetOrAddGroup("Charge 1");
    ASSERT_TRUE(Table().AddToGroup(wall, batch));
    ASSERT_EQ(Members(*block), std::vector<TWall*>{wall});
    wall->GetPosition().SetBasePoint(1, 4, 2);
    wall->RebuildShell();
    wall->Notify(0x30000000);
    EXPECT_TRUE(batch->Contains(wall)) << "the delivery batch lost the wall";
    // the block's group follows its entries
    EXPECT_EQ(block->GetGroup()->Contains(wall), Members(*block) == std::vector<TWall*>{wall});
    block->Translate(0.25, 0);
    block->Translate(-0.25, 0);
    EXPECT_EQ(Members(*block), std::vector<TWall*>{wall});
    EXPECT_TRUE(block->GetGroup()->Contains(wall));
    EXPECT_TRUE(batch->Contains(wall));
}

// A regenerated wall was collated by the relation before its block dropped
// the entry for the new shape, so walls whose shells were rebuilt after a read
// fell out of their blocks: they stay in the block that holds them, nested or
// not, whichever hears the regeneration first.
TEST_F(BlockRelationTest, AWallRegeneratedStaysInItsBlock)
{
    for (bool nested : {false, true})
    {
        SCOPED_TRACE(nested ? "nested" : "alone");
        TFloor* floor = MakeFloor();
        TWall* wall = AddWall(*floor, "W1", 2, 2, 3, 2);
        TblockPolygon* outer = AddBlock(*floor, *Rect(0, 0, 10, 10));
        TblockPolygon* inner = nested ? AddBlock(*floor, *Rect(1, 1, 5, 5)) : outer;
        ASSERT_EQ(Members(*inner), std::vector<TWall*>{wall});
        for (uint32_t code : {0x30000000u, 0x30000001u, 0x30000002u, 0x30000003u})
        {
            wall->Notify(code);
            EXPECT_EQ(Members(*inner), std::vector<TWall*>{wall}) << std::hex << code;
            EXPECT_TRUE(inner->GetGroup()->Contains(wall));
            if (nested)
            {
                EXPECT_TRUE(Members(*outer).empty());
            }
        }
        // a shape that left the block still leaves it
        wall->GetPosition().SetBasePoint(1, 14, 2);
        wall->RebuildShell();
        wall->Notify(0x30000000);
        EXPECT_TRUE(Members(*inner).empty());
        EXPECT_TRUE(Members(*outer).empty());
    }
}

// A floor of many blocks: each wall goes to the block it stands in, also
// to a long block over the whole row and to the earlier of two overlapping
// blocks, and after a move to the block that now holds it.
TEST_F(BlockRelationTest, ManyBlocksEachCollectTheWallsStandingInThem)
{
    TFloor* floor = MakeFloor();
    std::vector<TblockPolygon*> blocks;
    std::vector<TWall*> walls;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
        {
            const double x = i * 6.0, y = j * 6.0;
            blocks.push_back(AddBlock(*floor, *Rect(x, y, x + 4, y + 4)));
            std::string name = "W";
            name += std::to_string(walls.size() + 1);
            walls.push_back(AddWall(*floor, name, x + 1, y + 2, x + 3, y + 2));
        }
    TblockPolygon* row = AddBlock(*floor, *Rect(-1, -4, 29, -1));
    TWall* inRow = AddWall(*floor, "R1", 20, -3, 27, -3);
    TblockPolygon* first = AddBlock(*floor, *Rect(40, 0, 45, 5));
    TblockPolygon* second = AddBlock(*floor, *Rect(43, 0, 48, 5));
    TWall* shared = AddWall(*floor, "S1", 43.5, 2, 44.5, 2);
    TWall* outside = AddWall(*floor, "O1", 60, 60, 62, 60);
    ASSERT_GE(Roots(Relation(*floor)).size(), 20u);
    for (size_t k = 0; k < blocks.size(); ++k)
        EXPECT_EQ(Members(*blocks[k]), std::vector<TWall*>{walls[k]}) << "block " << k;
    EXPECT_EQ(Members(*row), std::vector<TWall*>{inRow});
    EXPECT_EQ(Members(*first), std::vector<TWall*>{shared});
    EXPECT_TRUE(Members(*second).empty());
    for (TblockPolygon* b : blocks)
        EXPECT_FALSE(b->GetGroup()->Contains(outside));
    // the block of the first wall moves over the wall outside
    blocks.front()->Translate(59, 58);
    EXPECT_EQ(Members(*blocks.front()), std::vector<TWall*>{outside});
    EXPECT_FALSE(blocks.front()->GetGroup()->Contains(walls.front()));
    EXPECT_EQ(Members(*blocks[1]), std::vector<TWall*>{walls[1]});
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

// The quick box test once dropped blocks whose oriented box is turned: the
// box around a turned block must be taken from all four corners.
TEST_F(BlockRelationTest, TurnedBlocksCollectTheWallsInEachOfTheirCorners)
{
    TFloor* floor = MakeFloor();
    // a square turned by 45 degrees with a smaller one nested in its west
    // corner; walls lie in each corner and outside beside the corners
    TblockPolygon* diamond = AddBlock(*floor, *Poly({{5, 0}, {10, 5}, {5, 10}, {0, 5}}));
    TblockPolygon* west = AddBlock(*floor, *Poly({{1, 5}, {2.5, 3.5}, {4, 5}, {2.5, 6.5}}));
    TWall* inWest = AddWall(*floor, "W1", 2, 5, 3, 5, 0.1);
    TWall* inEast = AddWall(*floor, "W2", 8, 5, 9, 5, 0.1);
    TWall* inSouth = AddWall(*floor, "W3", 5, 1, 5, 2, 0.1);
    TWall* inNorth = AddWall(*floor, "W4", 5, 8, 5, 9, 0.1);
    TWall* outside = AddWall(*floor, "W5", 0.5, 0.5, 1.5, 0.5, 0.1);
    EXPECT_EQ(Members(*west), std::vector<TWall*>{inWest});
    EXPECT_EQ(Members(*diamond), (std::vector<TWall*>{inEast, inSouth, inNorth}));
    // moved away the outer block holds nothing; moved back it collects the
    // same walls again, around the nested block
    diamond->Translate(100, 0);
    EXPECT_TRUE(Members(*diamond).empty());
    EXPECT_EQ(Members(*west), std::vector<TWall*>{inWest});
    diamond->Translate(-100, 0);
    EXPECT_EQ(Members(*west), std::vector<TWall*>{inWest});
    EXPECT_EQ(Members(*diamond), (std::vector<TWall*>{inEast, inSouth, inNorth}));
    EXPECT_EQ(Roots(Relation(*floor)), std::vector<TblockPolygon*>{diamond});
    EXPECT_FALSE(diamond->GetGroup()->Contains(outside));
}

// A file decides how deep blocks nest: every walk over the nesting must stay
// iterative and the innermost block must win at any depth.
TEST_F(BlockRelationTest, DeeplyNestedBlocksGiveAWallToTheInnermost)
{
    constexpr int kDepth = 120;
    for (bool outerFirst : {true, false})
    {
        SCOPED_TRACE(outerFirst ? "outer first" : "inner first");
        TFloor* floor = MakeFloor();
        TWall* wall = AddWall(*floor, "W1", -0.2, 0, 0.2, 0, 0.1);
        std::vector<TblockPolygon*> blocks(kDepth);
        for (int k = 0; k < kDepth; ++k)
        {
            const int i = outerFirst ? k : kDepth - 1 - k;
            const double r = 1.0 + 0.5 * (kDepth - 1 - i);
            blocks[static_cast<size_t>(i)] = AddBlock(*floor, *Rect(-r, -r, r, r));
        }
        TblockRelation& relation = Relation(*floor);
        EXPECT_EQ(Roots(relation), std::vector<TblockPolygon*>{blocks.front()});
        EXPECT_EQ(relation.GetForest().AllNodes().size(), static_cast<size_t>(kDepth));
        EXPECT_EQ(blocks.front()->GetNestedBlocks()->Count(), kDepth - 1);
        EXPECT_EQ(Members(*blocks.back()), std::vector<TWall*>{wall});
        for (size_t i = 0; i + 1 < blocks.size(); ++i)
            EXPECT_TRUE(Members(*blocks[i]).empty()) << i;
        // the innermost goes: the next one out takes the wall
        blocks.back()->Delete();
        blocks.pop_back();
        EXPECT_EQ(Members(*blocks.back()), std::vector<TWall*>{wall});
        EXPECT_EQ(blocks.front()->GetNestedBlocks()->Count(), kDepth - 2);
    }
}

// Entries are found by the object's handle: an entry of a freed object names
// nothing, and another object is never mistaken for it.
TEST_F(BlockRelationTest, EntriesAreFoundOnlyForTheirLivingObject)
{
    std::unique_ptr<TWall> first = wCreate<TWall>();
    std::unique_ptr<TWall> second = wCreate<TWall>();
    TblockEntryList list;
    ASSERT_TRUE(list.Add(TblockSelectors::Instance().CreateEntry(first.get())));
    EXPECT_FALSE(list.Add(TblockSelectors::Instance().CreateEntry(first.get())));
    EXPECT_NE(list.Find(first.get()), nullptr);
    EXPECT_NE(list.Find(static_cast<TObject*>(first.get())), nullptr);
    EXPECT_EQ(list.Find(second.get()), nullptr);
    TObject plain;
    EXPECT_EQ(list.Find(&plain), nullptr);
    list.RemoveObject(second.get());
    EXPECT_EQ(list.Count(), 1);
    first.reset();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.GetItem(0)->IsAlive());
    // a new object, perhaps at the freed address, is not the freed one
    std::unique_ptr<TWall> third = wCreate<TWall>();
    EXPECT_EQ(list.Find(third.get()), nullptr);
    EXPECT_EQ(list.Find(second.get()), nullptr);
    EXPECT_TRUE(list.Add(TblockSelectors::Instance().CreateEntry(second.get())));
    EXPECT_EQ(list.Find(second.get()), list.GetItem(1));
    list.RemoveObject(second.get());
    EXPECT_EQ(list.Count(), 1);
}

// Wall references join blocks by their own place, with their own pair of
// area-rule settings.
class BlockReferenceTest : public BlockRelationTest
{
protected:
    void SetUp() override
    {
        BlockRelationTest::SetUp();
        RegisterRelations(Hierarchy);
    }
    void TearDown() override
    {
        Model.reset();
        UnregisterRelations();
        BlockRelationTest::TearDown();
    }
    static TrelWallReference* AddReference(TFloor& floor, TWall* wall, double x1, double y1, double x2,
                                           double y2)
    {
        auto r = wCreate<TrelWallReference>();
        r->AddObject(wall);
        r->LoadPlacementLine(TgeoLine2D(-1, x1, y1, x2, y2));
        TrelWallReference* raw = r.get();
        r.release()->InsertInto(&floor);
        return raw;
    }
    static std::vector<TObject*> Objects(TblockPolygon& block)
    {
        std::vector<TObject*> objects;
        for (int i = 0; i < block.GetEntries().Count(); ++i)
            objects.push_back(block.GetEntries().GetItem(i)->GetObject());
        return objects;
    }
};

TEST_F(BlockReferenceTest, AReferenceJoinsTheBlockWhereItStandsNotWhereItsWallIs)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 0, 0, 3, 0);
    TblockPolygon* block = AddBlock(*floor, *Rect(10, -2, 20, 5));
    TrelWallReference* reference = AddReference(*floor, wall, 12, 1, 13, 1);
    ASSERT_NE(reference->GetShell(), nullptr);
    EXPECT_EQ(Objects(*block), std::vector<TObject*>{reference});
    EXPECT_TRUE(block->GetGroup()->Contains(reference));
    // exactly the two classes: a reference's entry is made by its own selector
    std::unique_ptr<TblockEntry> entry = TblockSelectors::Instance().CreateEntry(reference);
    ASSERT_NE(dynamic_cast<TRefEntry*>(entry.get()), nullptr);
    EXPECT_NE(dynamic_cast<TRefEntry*>(entry->Clone().get()), nullptr);
    // the block moved off the reference gives it up, moved onto the wall takes the wall
    block->Translate(-11, 0);
    EXPECT_EQ(Objects(*block), std::vector<TObject*>{wall});
}

// A wall reference's own change (0x10000003) was taken for a new shape like
// an insertion: every change of a reference queued a collation of the floor.
// A wall reference that only reached onto a block was listed among the
// objects on it: the block chosen in the navigation showed its neighbour's
// reference (and stamped it).
TEST_F(BlockReferenceTest, ObjectsOnABlockLeaveOutForeignWallsAndReferences)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 0, 0, 3, 0);
    TblockPolygon* block = AddBlock(*floor, *Rect(10, -2, 20, 5));
    TrelWallReference* inside = AddReference(*floor, wall, 12, 1, 13, 1);
    TrelWallReference* across = AddReference(*floor, wall, 19, 3, 22, 3);
    TWall* crossing = AddWall(*floor, "W2", 19, -1, 22, -1);
    ASSERT_NE(across->GetShell(), nullptr);
    std::unique_ptr<TVisualObjectList> objects = block->GetObjectsOnBlock(false);
    EXPECT_TRUE(objects->Contains(inside));
    EXPECT_TRUE(objects->Contains(block));
    EXPECT_FALSE(objects->Contains(across));
    EXPECT_FALSE(objects->Contains(crossing));
}

TEST_F(BlockReferenceTest, ChangesOfWallsAndReferencesAreNoNewShapes)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 0, 0, 3, 0);
    TrelWallReference* reference = AddReference(*floor, wall, 12, 1, 13, 1);
    AddBlock(*floor, *Rect(-1, -2, 20, 5));
    ASSERT_EQ(Relation(*floor).PendingObjectCount(), 0);
    TUpdateLocks::Instance()->BeginUpdate();
    for (TwObject* object : {static_cast<TwObject*>(wall), static_cast<TwObject*>(reference)})
    {
        object->Notify(wmChanged);
        EXPECT_EQ(Relation(*floor).PendingObjectCount(), 0) << object->ClassName();
    }
    // their regeneration is a new shape
    reference->Notify(0x30000000);
    EXPECT_EQ(Relation(*floor).PendingObjectCount(), 1);
    TUpdateLocks::Instance()->EndUpdate();
}

TEST_F(BlockReferenceTest, WallsAndReferencesFollowTheirOwnAreaRule)
{
    struct TCase
    {
        bool WallRule, RefRule;
        bool WallJoins, RefJoins;
    };
    const TCase cases[] = {{false, false, false, false},
                           {true, false, true, false},
                           {false, true, false, true},
                           {true, true, true, true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.WallRule << c.RefRule);
        auto& settings = TblockSelectorSettings::Instance();
        static_cast<ToptBooleanEntry*>(settings.FindEntry("SelectWallIfIntersected"))->Value = c.WallRule;
        static_cast<ToptBooleanEntry*>(settings.FindEntry("SelectRefIfIntersected"))->Value = c.RefRule;
        static_cast<ToptIntegerEntry*>(settings.FindEntry("PercentageOfWallArea"))->Value = 50;
        static_cast<ToptIntegerEntry*>(settings.FindEntry("PercentageOfRefArea"))->Value = 50;
        TFloor* floor = MakeFloor();
        // each lies 70 % inside the block that ends at x = 7
        TWall* wall = AddWall(*floor, "W1", 0, 0, 10, 0);
        TrelWallReference* reference = AddReference(*floor, wall, 0, 20, 1, 20);
        TblockPolygon* block = AddBlock(*floor, *Rect(-1, -5, 7, 25));
        std::vector<TObject*> expected;
        if (c.WallJoins)
            expected.push_back(wall);
        if (c.RefJoins)
            expected.push_back(reference);
        std::vector<TObject*> joined = Objects(*block);
        std::sort(joined.begin(), joined.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(joined, expected);
    }
}

// A block plan is fitted around its blocks and their members as drawn: a
// wall's number label reaches beyond the wall's outline.
TEST_F(BlockReferenceTest, AMembersBoundsHoldItsWallNumberLabel)
{
    RegisterV2d();
    RegisterViews();
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 0, 0, 4, 0, 0.2);
    TrelWallReference* reference = AddReference(*floor, wall, 0, 10, 1, 10);
    for (TwObject* object : {static_cast<TwObject*>(wall), static_cast<TwObject*>(reference)})
    {
        std::unique_ptr<TblockEntry> entry = TblockSelectors::Instance().CreateEntry(object);
        ASSERT_NE(entry, nullptr);
        TgeoBoundingBox2D outline;
        outline.IncludePolygon(dynamic_cast<IsyWallProvider*>(object)->GetShell()->GetFaces().GetOutline());
        TgeoBoundingBox2D bounds;
        entry->AddBounds(bounds, TgeoTransform2D());
        EXPECT_TRUE(bounds.ContainsBox(outline, 1e-9));
        // the label stands beside the wall, not within its 20 cm
        EXPECT_GT(bounds.GetHeight(), outline.GetHeight() + 1e-3);
        // moved with the box's transform
        TgeoTransform2D shift;
        shift.Translate(100, 0);
        TgeoBoundingBox2D moved;
        entry->AddBounds(moved, shift);
        EXPECT_NEAR(moved.MinX, bounds.MinX + 100, 1e-9);
        EXPECT_NEAR(moved.MaxY, bounds.MaxY, 1e-9);
    }
    Model.reset();
    UnregisterViews();
    UnregisterV2d();
}

} // namespace
} // namespace sy::test
