/*
 * Checks block polygons from their outline to their undo state: which outlines are accepted, how
 * codes are stored, how groups are named and assigned, and what moving, copying, deleting and
 * restoring do to a block. Most tests create blocks on a floor and then read the group table,
 * because a block's name, label and walls hang on its group. Automatic groups are made and removed
 * together with their block, while external ones exist beforehand and remain. The default settings
 * are shared objects, so tests that depend on a default choose it before the block or name is
 * made.
 */
#include "blkTestSupport.h"

#include "CmdStacks/cmdMementoes.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <cmath>
#include <limits>

namespace sy::test
{
namespace
{

// A value exactly at a minimum is refused: a box 0.01 wide fails and one 0.011 wide passes. The
// outline must also run counter-clockwise, so the unit square is valid one way round and invalid
// the other. Infinite and undefined coordinates are refused too.
TEST_F(BlocksTest, TheGeometryCheckHoldsEveryMinimumStrictly)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct TCase
    {
        const char* Name;
        std::unique_ptr<TgeoPolygon2D> Polygon;
        bool Valid;
    };
    TCase cases[] = {
        {"unit square", Rect(0, 0, 1, 1), true},
        {"two vertices", Poly({{0, 0}, {1, 0}}), false},
        {"box exactly 0.01 wide", Poly({{0, 0}, {0.01, 0.5}, {0, 1}}), false},
        {"box a little wider", Poly({{0, 0}, {0.011, 0.5}, {0, 1}}), true},
        {"clockwise", Poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), false},
        {"area at the minimum", Poly({{0, 0}, {0.02, 0}, {0.02, 0.005}, {0, 0.005}}), false},
        {"an edge of 0.01", Poly({{0, 0}, {1, 0}, {1, 1}, {0.01, 1}, {0, 1}}), false},
        {"an infinite vertex", Poly({{0, 0}, {inf, 0}, {inf, 1}, {0, 1}}), false},
        {"an undefined vertex", Poly({{0, 0}, {nan, 0}, {1, 1}, {0, 1}}), false},
    };
    MakeFloor();
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The messages accumulate in the sink, so it is emptied for each case. The flag decides
        // about the message and not about the result: the first call must stay silent, and the
        // second reports an invalid outline exactly once.
        Sink.Texts.clear();
        EXPECT_EQ(CheckBlockGeometry(*c.Polygon, false), c.Valid);
        EXPECT_TRUE(Sink.Texts.empty());
        EXPECT_EQ(CheckBlockGeometry(*c.Polygon, true), c.Valid);
        EXPECT_EQ(Sink.Texts, c.Valid ? std::vector<std::string>{}
                                       : std::vector<std::string>{"Unzulässige Blockgeometrie"});
    }
}

TEST_F(BlocksTest, AnInvalidOutlineLeavesTheBlockAsItWas)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 5, 5));
    // This is a unit square given clockwise. It is refused with a message, and the maximum X stays
    // at 5 instead of becoming 1. The valid rectangle afterwards shows that the refusal leaves the
    // block open to further changes.
    block->SetPolygon(*Poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(Sink.Texts, std::vector<std::string>{"Unzulässige Blockgeometrie"});
    EXPECT_DOUBLE_EQ(block->GetPolygon().GetMaxX(), 5);
    block->SetPolygon(*Rect(1, 1, 3, 3));
    EXPECT_DOUBLE_EQ(block->GetPolygon().GetMaxX(), 3);
}

TEST_F(BlocksTest, StoredFormsOfGroupingAndLabelAnchors)
{
    struct TCase
    {
        uint8_t Code;
        int32_t Grouping, Horz, Vert;
    };
    // The vertical value is 3 minus the code, the horizontal one equals the code, and the
    // groupings 0 and 1 change places. Code 7 is outside the range and shows the fallbacks: -1, 2
    // and 3.
    const TCase written[] = {{0, 1, 0, 3}, {1, 0, 1, 2}, {2, -1, 2, 1}, {3, -1, 2, 0}, {7, -1, 2, 3}};
    for (const TCase& c : written)
    {
        // The code is converted to int because an eight-bit value would be printed as a character.
        SCOPED_TRACE(int(c.Code));
        EXPECT_EQ(StoredGrouping(c.Code), c.Grouping);
        EXPECT_EQ(StoredHorzAlign(c.Code), c.Horz);
        EXPECT_EQ(StoredVertAlign(c.Code), c.Vert);
    }
    // On the way back, unknown values fall to a fixed code: 5 becomes grouping 2, -4 becomes
    // vertical 0, and 9 or -1 becomes horizontal 2.
    const std::pair<int32_t, uint8_t> groupings[] = {{1, 0}, {0, 1}, {-1, 2}, {5, 2}};
    for (auto [stored, code] : groupings)
        EXPECT_EQ(GroupingFromStored(stored), code) << stored;
    const std::pair<int32_t, uint8_t> verticals[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {-4, 0}};
    for (auto [stored, code] : verticals)
        EXPECT_EQ(VertAlignFromStored(stored), code) << stored;
    const std::pair<int32_t, uint8_t> horizontals[] = {{0, 0}, {1, 1}, {2, 2}, {9, 2}, {-1, 2}};
    for (auto [stored, code] : horizontals)
        EXPECT_EQ(HorzAlignFromStored(stored), code) << stored;
}

// The configured numbering decides the first name when the table is empty; otherwise the existing
// names set the pattern, so "Block B" leads to "Block C" even with numbering 0. Numbers compare by
// value, making 10 greater than 2, and letters carry over from Z to AA. The prefix is
// case-sensitive: "block 7" does not count.
TEST_F(BlocksTest, NewNamesContinueTheGreatestBlockName)
{
    struct TGroup
    {
        const char* Name;
        bool BlockBound;
    };
    struct TCase
    {
        std::vector<TGroup> Groups;
        int Numbering;
        const char* Expected;
    };
    // A group that is not bound to a block still occupies its name, so "Block 1" leads to "Block
    // 2". Where counting up gives no new name, " 1" is appended: "Block -" becomes "Block - 1",
    // and "Block " with its trailing space becomes "Block  1" with two spaces.
    const TCase cases[] = {
        {{}, 0, "Block 1"},
        {{}, 1, "Block A"},
        {{}, 2, "Block a"},
        {{{"Block 1", true}, {"Block 2", true}, {"Block 10", true}}, 0, "Block 11"},
        {{{"Block B", true}}, 0, "Block C"},
        {{{"Block Z", true}}, 0, "Block AA"},
        {{{"Block Az", true}}, 0, "Block Ba"},
        {{{"Block 007", true}}, 0, "Block 8"},
        {{{"block 7", true}}, 0, "Block 1"},
        {{{"Block 1", false}}, 0, "Block 2"},
        {{{"Blocked 3", true}}, 0, "Blocked 4"},
        {{{"Block 9", true}, {"Block 1 a", true}}, 0, "Block 2 a"},
        // a name that is its own successor: the search still ends
        {{{"Block -", true}}, 0, "Block - 1"},
        {{{"Block", true}, {"Block ", false}}, 0, "Block  1"},
    };
    MakeFloor();
    auto& defaults = TblockPolygonDefaults::Instance();
    auto* numbering = dynamic_cast<ToptComboEntry*>(defaults.FindEntry("DefaultNumbering"));
    ASSERT_NE(numbering, nullptr);
    for (const TCase& c : cases)
    {
        // A fresh table for each case keeps the names of earlier cases out of the search for the
        // greatest one.
        TgrpGroupTable table;
        for (const TGroup& g : c.Groups)
            table.GetOrAddGroup(g.Name)->SetBlockBound(g.BlockBound);
        numbering->SetItemIndex(c.Numbering);
        std::string name;
        TblockNameProvider::Instance().NewName(table, name);
        EXPECT_EQ(name, c.Expected);
    }
}

// The defaults page offers each combo with the texts of its entry, so that
// the dialog's drop-downs list them.
TEST_F(BlocksTest, TheDefaultsPageListsTheItemsOfItsCombos)
{
    auto& defaults = TblockPolygonDefaults::Instance();
    ToptPageDescriptions pages;
    defaults.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    int combos = 0;
    for (const ToptOptionDescription& o : pages[0].Options)
    {
        // Entries with other editors have no list of items to compare. The final count of three
        // makes sure that the loop really met the combos and did not pass by skipping everything.
        if (o.Editor != ToptEditorKind::Enumeration)
            continue;
        ++combos;
        auto* entry = dynamic_cast<ToptCustomComboEntry*>(defaults.FindEntry(o.Entry));
        ASSERT_NE(entry, nullptr) << o.Entry;
        EXPECT_FALSE(o.Items.empty()) << o.Entry;
        EXPECT_EQ(o.Items, entry->Items()) << o.Entry;
    }
    EXPECT_EQ(combos, 3);
}

TEST_F(BlocksTest, AnAutomaticGroupIsNamedMadeAndDeletedWithItsBlock)
{
    TFloor* floor = MakeFloor();
    // The block is created undecided and still gets an automatic group, since that is the default
    // grouping here. The group is bound to the block, which is why it disappears with it below.
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 5, 5), bgUndecided);
    ASSERT_NE(block->GetGroup(), nullptr);
    EXPECT_EQ(block->GetGroupName(), "Block 1");
    EXPECT_TRUE(block->GetGroup()->BlockBound);
    EXPECT_TRUE(block->HasAutomaticGroup());
    EXPECT_EQ(block->GetLabel(), "Block 1");
    // A label of blanks counts as no label, and the block shows the group's name instead.
    block->GetGroup()->Label = "   ";
    EXPECT_EQ(block->GetLabel(), "Block 1");
    block->GetGroup()->Label = "Nordflügel";
    EXPECT_EQ(block->GetLabel(), "Nordflügel");
    std::string text;
    // The description uses the name of the group, so it still says "Block 1" after the label has
    // been changed.
    block->GetDescription(text);
    EXPECT_EQ(text, "Blockpolygon Block 1");

    TblockPolygon* second = AddBlock(*floor, *Rect(6, 0, 9, 5), bgAutomatic);
    EXPECT_EQ(second->GetGroupName(), "Block 2");
    // Deleting the block removes its own automatic group and leaves that of the second block. The
    // block's pointer is not used after this.
    block->Delete();
    EXPECT_EQ(Table().FindGroup("Block 1"), nullptr);
    EXPECT_NE(Table().FindGroup("Block 2"), nullptr);
}

TEST_F(BlocksTest, ExternalBlocksTakeAFreeGroupByLabelOrNameOrder)
{
    TFloor* floor = MakeFloor();
    Table().GetOrAddGroup("Wing 10")->Label = "Ost";
    Table().GetOrAddGroup("Wing 9")->Label = "West";
    Table().GetOrAddGroup("Wing 2");

    // The key is compared with the labels regardless of case, so "oST" finds "Ost". A key that
    // matches no label falls back to the first free group in name order, which is "Wing 2", and
    // the block after it gets "Wing 9".
    TblockPolygon* byLabel = AddBlock(*floor, *Rect(0, 0, 1, 1), bgExternal, "oST");
    EXPECT_EQ(byLabel->GetGroupName(), "Wing 10");
    TblockPolygon* byOrder = AddBlock(*floor, *Rect(2, 0, 3, 1), bgExternal, "Nirgends");
    EXPECT_EQ(byOrder->GetGroupName(), "Wing 2");
    TblockPolygon* next = AddBlock(*floor, *Rect(4, 0, 5, 1), bgExternal);
    EXPECT_EQ(next->GetGroupName(), "Wing 9");
    // nothing left: the block stays without group
    TblockPolygon* none = AddBlock(*floor, *Rect(6, 0, 7, 1), bgExternal);
    EXPECT_EQ(none->GetGroup(), nullptr);
    EXPECT_EQ(none->GetLabel(), "");
    std::string text;
    none->GetDescription(text);
    EXPECT_EQ(text, "Blockpolygon ");
    // an external group outlives its block
    byLabel->Delete();
    EXPECT_NE(Table().FindGroup("Wing 10"), nullptr);
}

TEST_F(BlocksTest, UndecidedBlocksFollowTheDefaultGrouping)
{
    TFloor* floor = MakeFloor();
    auto* grouping = dynamic_cast<ToptComboEntry*>(TblockPolygonDefaults::Instance().FindEntry("DefaultGroup"));
    ASSERT_NE(grouping, nullptr);
    // Item 1 makes undecided blocks external and item 0 automatic. The setting is read when the
    // block is added, so each choice comes before its AddBlock. With no group in the table, the
    // external block ends up without one.
    grouping->SetItemIndex(1);
    TblockPolygon* external = AddBlock(*floor, *Rect(0, 0, 1, 1), bgUndecided);
    EXPECT_EQ(external->GetGroup(), nullptr);
    grouping->SetItemIndex(0);
    TblockPolygon* automatic = AddBlock(*floor, *Rect(2, 0, 3, 1), bgUndecided);
    EXPECT_EQ(automatic->GetGroupName(), "Block 1");
}

TEST_F(BlocksTest, RotatingTurnsLabelAndAxisMirroringKeepsThem)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* block = AddBlock(*floor, *Rect(1, 1, 3, 2));
    block->GetLabelPosition() = TgeoPoint2D(2, 1.5);
    const TgeoPoint2D centre(0, 0);
    // A quarter turn about the origin takes (x, y) to (-y, x). The label at (2, 1.5) moves to
    // (-1.5, 2), and the outline's Y range of 1 to 2 becomes an X range of -2 to -1.
    block->Rotate(&centre, M_PI / 2);
    EXPECT_NEAR(block->LabelAngle, M_PI / 2, 1e-12);
    EXPECT_NEAR(block->GetAngle(), M_PI / 2, 1e-12);
    EXPECT_NEAR(block->GetLabelPosition().X, -1.5, 1e-12);
    EXPECT_NEAR(block->GetPolygon().GetMinX(), -2, 1e-9);
    const TgeoLine2D axis(-1, 0, -10, 0, 10);
    // Mirroring at the line x = 0 brings the label from -1.5 to 1.5 and leaves both angles alone,
    // so the text does not end up turned.
    block->MirrorAtLine(axis);
    EXPECT_NEAR(block->LabelAngle, M_PI / 2, 1e-12);
    EXPECT_NEAR(block->GetAngle(), M_PI / 2, 1e-12);
    EXPECT_NEAR(block->GetLabelPosition().X, 1.5, 1e-12);
    // A reflection reverses the direction of an outline, and a clockwise one is invalid. The
    // outline must therefore have been turned round again as part of mirroring.
    EXPECT_TRUE(CheckBlockGeometry(block->GetPolygon(), false));
}

TEST_F(BlocksTest, ACopyTakesNoEntriesAndNoGroupButItsKey)
{
    TFloor* floor = MakeFloor();
    AddWall(*floor, "W1", 1, 1, 3, 1);
    TblockPolygon* automatic = AddBlock(*floor, *Rect(0, 0, 5, 5));
    ASSERT_EQ(Members(*automatic).size(), 1u);
    Table().GetOrAddGroup("Extern")->Label = "Außen";
    TblockPolygon* external = AddBlock(*floor, *Rect(10, 0, 12, 2), bgExternal, "Außen");
    ASSERT_EQ(external->GetGroupName(), "Extern");
    // The key is what a block can later find its group by: the name for an automatic block, the
    // label for an external one. Hence the copy of the second carries "Außen" and not the group's
    // name "Extern".
    for (auto [source, key] : {std::pair{automatic, "Block 1"}, std::pair{external, "Außen"}})
    {
        auto copy = wCreate<TblockPolygon>();
        copy->AssignFrom(source);
        EXPECT_EQ(copy->GroupKey, key);
        EXPECT_EQ(copy->GetGroup(), nullptr);
        // The first source has a wall as a member, so the empty list shows that members are not
        // copied along.
        EXPECT_EQ(copy->GetEntries().Count(), 0);
        EXPECT_EQ(copy->Grouping, source->Grouping);
        EXPECT_DOUBLE_EQ(copy->GetPolygon().GetMaxX(), source->GetPolygon().GetMaxX());
    }
}

// A group's removal was sent on no route and reached no block: a selected
// block whose group was deleted stayed selected, holding on to nothing.
// Only the blocks of the deleted group hear it.
TEST_F(BlocksTest, ABlockLetsGoAndIsDeselectedWhenItsGroupIsDeleted)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* doomed = AddBlock(*floor, *Rect(0, 0, 5, 5));
    TblockPolygon* other = AddBlock(*floor, *Rect(10, 0, 15, 5));
    ASSERT_EQ(doomed->GetGroupName(), "Block 1");
    ASSERT_EQ(other->GetGroupName(), "Block 2");
    doomed->Select();
    // Both blocks are selected so that the deletion can be seen to affect one and spare the other.
    other->Select();
    ASSERT_TRUE(doomed->IsSelected());

    Table().DeleteGroup("Block 1");
    EXPECT_EQ(doomed->GetGroup(), nullptr);
    EXPECT_FALSE(doomed->IsSelected());
    EXPECT_TRUE(other->IsSelected());
    EXPECT_EQ(other->GetGroup(), Table().FindGroup("Block 2"));
    // the block observes no freed group: deleting the other group later
    // leaves it alone
    Table().DeleteGroup("Block 2");
    EXPECT_FALSE(other->IsSelected());
    EXPECT_EQ(doomed->GetGroup(), nullptr);
}

// Undo brings a block back as it was: outline, the automatic group under its
// old name (made again when it died with the block), an external group by
// its name, and the plan; the walls are collected again.
TEST_F(BlocksTest, AMementoRestoresOutlineGroupAndPlan)
{
    TFloor* floor = MakeFloor();
    TWall* wall = AddWall(*floor, "W1", 1, 1, 3, 1);
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 5, 5));
    ASSERT_EQ(block->GetGroupName(), "Block 1");
    auto plan = wCreate<TblockFloorPlan>();
    TblockFloorPlan* p = plan.get();
    floor->GetChildren().Add(plan.release());
    p->AddBlock(block);
    ASSERT_EQ(block->GetFloorPlan(), p);

    TblockOriginator originator;
    std::unique_ptr<TcmdMemento> memento = originator.CreateMemento(block, 0);
    ASSERT_NE(memento, nullptr);
    EXPECT_EQ(originator.CreateMemento(wall, 0), nullptr);

    // Each of the three steps destroys one part of the recorded state. Moving by 20 also puts the
    // block beyond the wall at x 1 to 3, so it loses its member, and deleting the group forces the
    // restore to make a new one.
    block->Translate(20, 0);
    block->SetFloorPlan(nullptr);
    Table().DeleteGroup("Block 1");
    ASSERT_EQ(Table().FindGroup("Block 1"), nullptr);
    EXPECT_EQ(block->GetGroup(), nullptr);
    EXPECT_TRUE(Members(*block).empty());

    originator.RestoreMemento(block, memento.get());
    EXPECT_NEAR(block->GetPolygon().GetMinX(), 0, 1e-12);
    EXPECT_NEAR(block->GetPolygon().GetMaxX(), 5, 1e-12);
    ASSERT_NE(block->GetGroup(), nullptr);
    EXPECT_EQ(block->GetGroupName(), "Block 1");
    // The group in the table and the one the block holds must be the same object, and it must be
    // bound again, so that it is once more deleted with its block.
    EXPECT_EQ(Table().FindGroup("Block 1"), block->GetGroup());
    EXPECT_TRUE(block->GetGroup()->BlockBound);
    EXPECT_EQ(block->GetFloorPlan(), p);
    // The outline has to be back in place before the wall can be found on the block again. The
    // wall must then appear both among the block's members and in the new group.
    EXPECT_EQ(Members(*block), std::vector<TWall*>{wall});
    EXPECT_TRUE(block->GetGroup()->Contains(wall));

    // an external block takes its group back by name
    Table().GetOrAddGroup("Nord")->Label = "N";
    Table().GetOrAddGroup("Süd")->Label = "S";
    TblockPolygon* external = AddBlock(*floor, *Rect(30, 0, 35, 5), bgExternal, "N");
    ASSERT_EQ(external->GetGroupName(), "Nord");
    std::unique_ptr<TcmdMemento> second = originator.CreateMemento(external, 0);
    // Both external groups stay in the table throughout, so the restore switches back to the
    // existing "Nord" by its name. "Süd" loses its block but remains, as external groups are not
    // removed with their use.
    external->AssignGroupByName("Süd");
    ASSERT_EQ(external->GetGroupName(), "Süd");
    originator.RestoreMemento(external, second.get());
    EXPECT_EQ(external->GetGroupName(), "Nord");
    EXPECT_NE(Table().FindGroup("Süd"), nullptr);
}

} // namespace
} // namespace sy::test
